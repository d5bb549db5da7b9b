/*
 * Provides helpers for character case, paths and files, locale text for numbers and dates, and a
 * reversible XOR scrambling of text. Names are held in UTF-16 and become UTF-8 on the way to the
 * file system. The helpers share little state: the batch counter that ForcedToBeNewFile advances,
 * the user's format settings, the drive bits and the scrambling key. StartZivUdaVu runs by itself
 * while the globals are being initialised.
 */
#include "genpack1/ZivUdaVu.h"

#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "platform/ui/message_box.h"
#include "platform/win/locale.h"
#include "platform/win/programs.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unicode/uchar.h>
#include <vector>

namespace kn {

TWorkAreaRect Work_Area;
TFormatSettings UserDefaultFormatSettings = UserLocaleFormatSettings();
uint32_t DriveBits = 0;

namespace {

namespace fs = std::filesystem;

// Shared by all calls of ForcedToBeNewFile, so the numbering runs on from one file to the next.
int32_t g_batch_counter = 0;

struct ZivUdaVuUnit {
    ~ZivUdaVuUnit() {
        if (global_keeping_log)
            AddToLogFile(u"quit zivudavu, ", false);
    }
};

// Only the side effect counts: initialising this constant calls StartZivUdaVu() during start-up.
const bool g_started = (StartZivUdaVu(), true);

fs::path PathOf(const UnicodeString& name) {
    return fs::path(Utf16ToUtf8(name));
}

bool Exists(const UnicodeString& name) {
    struct stat st {};
    // stat follows links and accepts folders as well as files; a failure of any kind reads as not
    // there.
    return ::stat(Utf16ToUtf8(name).c_str(), &st) == 0;
}

// Windows takes "name." for "name"; here they are two names, so a name with
// a final "." counts as taken when either exists.
bool NameTaken(const UnicodeString& name) {
    if (Exists(name))
        return true;
    // The length test keeps a lone "." from turning into an empty name.
    return name.size() > 1 && name.back() == u'.' && Exists(name.substr(0, name.size() - 1));
}

UnicodeString ThreeDigitsAtLeast(int32_t number) {
    UnicodeString digits = Utf8ToUtf16(std::to_string(number));
    // 7 gives "007" and 1234 stays as it is. A negative number gets no zeros, which would land
    // before its minus sign.
    if (number >= 0 && digits.size() < 3)
        digits.insert(0, 3 - digits.size(), u'0');
    return digits;
}

UnicodeString GroupedDigits(int64_t value, char16_t separator) {
    // Negating as unsigned keeps the smallest int64_t from overflowing.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    UnicodeString reversed;
    int digits = 0;
    // Digits come out from the right: with "," as separator, -1234567 is built as "765,432,1-" and
    // turned round at the end. The loop runs at least once, which gives "0" for 0.
    do {
        if (digits > 0 && digits % 3 == 0)
            reversed.push_back(separator);
        reversed.push_back(static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0);
    if (value < 0)
        reversed.push_back(u'-');
    return UnicodeString(reversed.rbegin(), reversed.rend());
}

// `folder` is the path that is walked and `shown` the text that goes into the list; both grow by
// the same name at each level. A folder is added before its own subfolders. Names that begin with
// "." are left out together with all below them.
void AddSubFolders(const fs::path& folder, const UnicodeString& shown, bool recursive, TStringList& list) {
    std::vector<std::string> names;
    std::error_code error;
    // Errors go to `error` in place of exceptions: a folder that cannot be opened just adds
    // nothing.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Links are not followed: a link to a folder above would never end.
        if (name.empty() || name[0] == '.' || !it->is_directory(error) || it->is_symlink(error))
            continue;
        names.push_back(name);
    }
    // The directory gives its names in no set order. Sorting goes by bytes, so "B" comes before
    // "a".
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const UnicodeString path = IncludeTrailingPathDelimiter(shown) + Utf8ToUtf16(name);
        list.Add(path);
        if (recursive)
            AddSubFolders(folder / name, path, true, list);
    }
}

double Frac(double value) {
    // trunc cuts towards zero, so the sign stays: -1.25 gives -0.25.
    return value - std::trunc(value);
}

} // namespace

void StartZivUdaVu() {
    (void)g_started;
    StartMyRuZadav();
    // A local static is made on the first call and destroyed at exit, where it writes the log
    // entry. It is constructed after StartMyRuZadav() returns, so it is destroyed before any
    // static objects completed during that call.
    static ZivUdaVuUnit unit;
}

// ---------------------------------------------------------------------------
// Characters and case

bool IsOrdinaryNumberChar(char16_t c) {
    // Takes ASCII digits only, while IsADigitChar also takes decimal digits of other scripts, such
    // as U+0660.
    return c >= u'0' && c <= u'9';
}

bool IsADigitChar(char16_t c) {
    return u_charType(c) == U_DECIMAL_DIGIT_NUMBER;
}

UnicodeString Uppercase(uint32_t lcid, const UnicodeString& text) {
    return LinguisticUpperCase(lcid, text);
}

UnicodeString Lowercase(uint32_t lcid, const UnicodeString& text) {
    return LinguisticLowerCase(lcid, text);
}

UnicodeString Uppercase(const UnicodeString& text) {
    return AnsiUpperCase(text);
}

UnicodeString Lowercase(const UnicodeString& text) {
    return AnsiLowerCase(text);
}

void UppercaseIt(uint32_t lcid, char16_t* text) {
    if (text)
        LinguisticUpperCaseInPlace(lcid, text, std::char_traits<char16_t>::length(text));
}

void LowercaseIt(uint32_t lcid, char16_t* text) {
    if (text)
        LinguisticLowerCaseInPlace(lcid, text, std::char_traits<char16_t>::length(text));
}

UnicodeString DoubleAnyAmpersands(const UnicodeString& text) {
    UnicodeString out;
    out.reserve(text.size() + 4);
    for (size_t i = 0; i < text.size(); ++i) {
        out.push_back(text[i]);
        if (text[i] != u'&')
            continue;
        const bool next_is_ampersand = i + 1 < text.size() && text[i + 1] == u'&';
        const bool last_after_ampersand = i + 1 == text.size() && i > 0 && text[i - 1] == u'&';
        if (!next_is_ampersand && !last_after_ampersand)
            out.push_back(u'&');
    }
    return out;
}

const char16_t* StrLScanW(const char16_t* text, char16_t c, uint32_t count) {
    if (!text || (count & 0xFFFF) == 0)
        return text;
    // The scan goes by count alone and does not stop at a zero unit, so the text must hold count
    // units unless c comes sooner.
    for (uint32_t i = 0; i < count; ++i)
        if (text[i] == c)
            return text + i;
    return nullptr;
}

void StrSwapByteOrder(char16_t* text) {
    if (!text)
        return;
    // 0x1234 becomes 0x3412. A unit that is not zero never becomes zero, so the length stays and a
    // second call restores the text.
    for (; *text != 0; ++text)
        *text = static_cast<char16_t>((*text << 8) | (*text >> 8));
}

// ---------------------------------------------------------------------------
// Paths, drives and files

UnicodeString NormalisedPath(const UnicodeString& path) {
    // Short paths pass unchanged, even relative ones such as "..".
    if (path.size() <= 3)
        return path;
    std::error_code error;
    // A relative path is completed from the current folder, so the result depends on where the
    // process stands.
    fs::path full = fs::absolute(PathOf(path), error);
    if (error)
        return path;
    // The ".." parts are resolved on the text alone, without looking at links: "/a/b/../c/"
    // becomes "/a/c/". The loop then drops the last "/" but keeps a bare root.
    UnicodeString result = Utf8ToUtf16(full.lexically_normal().string());
    while (result.size() > 1 && result.back() == u'/')
        result.pop_back();
    return result;
}

void NormalisedPathW(const UnicodeString& path, char16_t (&out)[261]) {
    // Zeros everywhere first, then at most 260 units: the last place stays zero, so even a path
    // that is cut short is terminated.
    std::fill(std::begin(out), std::end(out), u'\0');
    const UnicodeString normal = NormalisedPath(path);
    std::copy_n(normal.begin(), std::min<size_t>(normal.size(), 260), out);
}

std::unique_ptr<TStringList> ListOfSubFolders(const UnicodeString& folder, bool recursive) {
    auto list = std::make_unique<TStringList>();
    // The folder itself is entry 0, whether or not it can be read.
    list->Add(folder);
    AddSubFolders(PathOf(folder), folder, recursive, *list);
    return list;
}

bool ValidDrive(char16_t) {
    // No drive letter is valid here, and each call leaves the bits at 0.
    DriveBits = 0;
    return false;
}

bool ValidDriveW(char16_t drive_letter) {
    return ValidDrive(drive_letter);
}

bool Fixed_Drive(const UnicodeString&) {
    return false;
}

bool sIsADirectory(const UnicodeString& name) {
    return DirectoryExists(name);
}

bool FileNameHasWildCards(const UnicodeString& name) {
    return name.find_first_of(u"*?") != UnicodeString::npos;
}

UnicodeString AttributesToStr(uint32_t attributes) {
    // The table order sets the letter order: 0x13 gives "rhd". Bits outside the table add nothing.
    static const struct {
        uint32_t bit;
        char16_t letter;
    } kLetters[] = {{0x01, u'r'}, {0x20, u'a'}, {0x04, u's'}, {0x02, u'h'}, {0x10, u'd'}};
    UnicodeString letters;
    for (const auto& entry : kLetters)
        if (attributes & entry.bit)
            letters.push_back(entry.letter);
    return letters;
}

bool ProceedIfLittleDiskSpace(const UnicodeString& path, int64_t minimum) {
    if (path.empty())
        return false;
    struct statvfs disk {};
    // Space that cannot be measured does not stop the caller, whereas an empty path is refused.
    if (::statvfs(Utf16ToUtf8(path).c_str(), &disk) != 0)
        return true;
    // f_bavail is what an ordinary user may fill; f_bfree also counts blocks reserved for the
    // superuser. The larger of the two is tested.
    const int64_t for_caller = static_cast<int64_t>(disk.f_bavail) * static_cast<int64_t>(disk.f_frsize);
    const int64_t total_free = static_cast<int64_t>(disk.f_bfree) * static_cast<int64_t>(disk.f_frsize);
    const int64_t free_bytes = std::max(for_caller, total_free);
    if (free_bytes >= minimum)
        return true;
    // The division drops the remainder: 5,000,000 free bytes are shown as 4.
    const UnicodeString question =
        Format(u"Only %dMb space left on %s -- Proceed?", {free_bytes / 1048576, path});
    return ShowMessageBox(GeneralRuntime1Const::KNConfirmation(), question, mbOKCancel,
                          TMsgDlgIcon::Question) == mrOk;
}

bool CheckedForOverWrite(const UnicodeString& file_name) {
    if (!FileExists(file_name))
        return true;
    const UnicodeString question = Format(GeneralRuntime1Const::KNOverwriteXWithBackupQ(), {file_name});
    if (ShowMessageBox(GeneralRuntime1Const::KNConfirmation(), question, mbYesNo, TMsgDlgIcon::Question) !=
        mrYes)
        return false;
    const UnicodeString backup = ChangeFileExt(file_name, u".bak");
    if (backup == file_name)
        return true; // the file is itself the backup
    // The user was promised a backup: without one the file is not overwritten.
    if (!CopyFile(file_name, backup, false)) {
        // The error text is built before AddToLogFile runs, so the logging itself cannot replace
        // errno first.
        AddToLogFile(u"CheckedForOverWrite: no backup " + backup + u": " + GetLastErrorString());
        return false;
    }
    return true;
}

bool ForcedToBeNewFile(UnicodeString& file_name) {
    // Only the name part may take the number: a "." in a folder name is not
    // an extension.
    const size_t name_start = file_name.rfind(u'/') + 1; // npos + 1 == 0
    // The added "." gives the searches below one to find within the name part. A name that had
    // none therefore comes back with a final ".".
    if (file_name.find(u'.', name_start) == UnicodeString::npos)
        file_name += u'.';
    const UnicodeString extension = file_name.substr(file_name.rfind(u'.'));
    // With the counter at 0, a taken "a.txt" becomes "a_001.txt" and is tested again. Nothing is
    // created here; the name is only found to be free.
    while (NameTaken(file_name)) {
        MyYieldProcess();
        file_name.erase(file_name.rfind(u'.'));
        ++g_batch_counter;
        file_name += u"_" + ThreeDigitsAtLeast(g_batch_counter) + extension;
    }
    return true;
}

void SetBatchFileStartNumberTo(int32_t number) {
    // The counter goes up before it is used, so 10 makes the next number 011.
    g_batch_counter = number < 0 ? 0 : number;
}

int32_t GetBatchFileStartNumber() {
    return g_batch_counter;
}

UnicodeString GetLastErrorString() {
    // errno keeps only the latest failure, so this must be called before other library calls that
    // may set it.
    std::string text = std::strerror(errno);
    if (text.size() > 255)
        text.resize(255);
    return Utf8ToUtf16(text);
}

// ---------------------------------------------------------------------------
// Locale, numbers and time

uint32_t LCIDToCodePage(uint32_t lcid) {
    return AnsiCodePageOrSystem(lcid);
}

int32_t UserDefaultMeasurements(uint32_t lcid) {
    return LocaleUsesUSMeasurement(lcid) ? 0 : 1;
}

// Counts are shown exactly: going through a 32-bit float would show
// 16,777,217 as 16,777,216.
UnicodeString IntToDecStr(int32_t value, const TFormatSettings& settings) {
    return GroupedDigits(value, settings.ThousandSeparator);
}

// The settings come first here, which keeps the 64-bit form apart from the 32-bit one at the call.
UnicodeString IntToDecStr(const TFormatSettings& settings, int64_t value) {
    return GroupedDigits(value, settings.ThousandSeparator);
}

UnicodeString RealToDecStr(const TFormatSettings& settings, float value) {
    try {
        return FormatFloat(u"####,.00", value, settings);
    } catch (const std::exception&) {
        return u"*";
    }
}

float Int64ToSingle(int64_t value) {
    return static_cast<float>(value);
}

UnicodeString BooleanToStr(bool value) {
    return value ? u"true" : u"false";
}

bool StrToBoolean(const UnicodeString& text) {
    // Only "true", in any case, counts; "1" or "yes" gives false.
    return SameText(text, u"true");
}

int32_t TodayAsLongint() {
    // A TDateTime counts days, with the time of day as the fraction that trunc drops.
    return static_cast<int32_t>(std::trunc(Date()));
}

int32_t SecondsElapsedSince(TDateTime moment) {
    // Frac drops whole days, so a moment 1.5 days ago gives 43,200. A moment still to come gives a
    // negative number.
    return static_cast<int32_t>(Round(Frac(Now() - moment) * SecsPerDay));
}

int32_t TodaysTimeInSeconds(TDateTime moment) {
    // 0.25 gives 21,600. Rounding can reach 86,400 in the last half second of a day.
    return static_cast<int32_t>(Round(Frac(moment) * SecsPerDay));
}

TDateTime Compilation_DateTime() {
    struct stat st {};
    // The date is the modification time of the program file, so anything that changes that time
    // changes the answer. When the file cannot be examined, the result is day 0 of TDateTime.
    if (::stat(Utf16ToUtf8(ProgramFileName()).c_str(), &st) != 0)
        return 0;
    return FileDateToDateTime(st.st_mtime);
}

UnicodeString Compilation_Date() {
    // "ddddd" is the short date of the settings, and "c" in the next function adds the time.
    return FormatDateTime(u"ddddd", Compilation_DateTime(), UserDefaultFormatSettings);
}

UnicodeString Compilation_DateAndTime() {
    return FormatDateTime(u"c", Compilation_DateTime(), UserDefaultFormatSettings);
}

UnicodeString Compilation_Year() {
    return FormatDateTime(u"yyyy", Compilation_DateTime(), UserDefaultFormatSettings);
}

// ---------------------------------------------------------------------------
// Scrambling

UnicodeString nunca_muda_senhatory = nunca_muda_senhatory_default;

namespace {

// Applying the rule twice with the same key character gives the character
// back, except for U+001A, which the rule never produces.
inline char16_t Scrambled(char16_t t, char16_t k) {
    // 0x41 with key 0x43 gives 0x02, and 0x02 with 0x43 gives 0x41 again. Equal characters would
    // give 0, which would end the text early, so they stay as they are.
    const char16_t x = static_cast<char16_t>(t ^ k);
    return (t == k || x == 0x1A) ? t : x;
}

} // namespace

void StagedIsIt(char16_t* text, const char16_t* key, int32_t restart) {
    // An empty key has to stop here: the remainder by key_length below would divide by zero.
    if (text == nullptr || key == nullptr || key[0] == 0)
        return;
    const size_t key_length = std::char_traits<char16_t>::length(key);
    for (size_t i = 0; text[i] != 0; ++i) {
        // With restart 4 and a key of 3 characters, the units 0 to 5 take key characters 0, 1, 2,
        // 0, 0, 1. With restart 0 or less the key simply repeats.
        const size_t in_run = restart > 0 ? i % static_cast<size_t>(restart) : i;
        text[i] = Scrambled(text[i], key[in_run % key_length]);
    }
}

void IsItSharedbufNuncaMuda(char16_t* text) {
    // The same call scrambles and restores, as long as nunca_muda_senhatory is the same both
    // times.
    StagedIsIt(text, nunca_muda_senhatory.c_str(), 0);
}

} // namespace kn
