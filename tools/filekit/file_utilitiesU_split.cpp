/*
 * Cuts text files into numbered pieces at separator lines and records what it creates, so that a
 * whole run can be taken back. SplitOneFile loads a file into lines_, tests its non-empty lines
 * with IsSeparatorLine and hands each accepted stretch to WriteSplitPiece, which claims the piece
 * folder at first use and writes one new file. The records of folders and pieces grow over all
 * files split by the same object. Finish syncs what they name and Discard deletes it; Finish keeps
 * the records, so a Discard after it still removes everything.
 */
#include "tools/filekit/file_utilitiesU_split.h"

#include "genpack1/file_utils_folders.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/search_parsing.h"
#include "genpack1/user_input_wildcard_parsing.h"
#include "platform/rtl/character.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace kn::file_utilities {
namespace {

// Quoted wildcards are kept out of the translation under these codes.
constexpr char16_t kProtectedBase = 0xE000;
constexpr std::int32_t kProgressEvery = 10000;
constexpr std::size_t kTitleLength = 50;

bool IsWorkCharacter(char16_t c) {
    return c < 32;
}

UnicodeString Counted(std::int64_t n) {
    return Format(u"%.0n", {static_cast<double>(n)});
}

// Reads errno, so it must run before any call that may overwrite it, such as close.
UnicodeString SystemReason() {
    return Utf8ToUtf16(std::strerror(errno));
}

// Works on the text alone: "/a/b" gives "/a", "/a" gives "/" and "a" gives ".". Climbing by it
// therefore ends at "/" or ".", which the loop in ClaimPieceFolder relies on.
std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

} // namespace

UnicodeString PieceFolderName(const UnicodeString& file_name) {
    const UnicodeString ext = ExtractFileExt(file_name);
    const UnicodeString stem = RemoveDotsFromFilename(file_name.substr(0, file_name.size() - ext.size()));
    // An extension that is only a dot adds nothing, not even the underscore.
    return ext.size() > 1 ? stem + u"_" + ext.substr(1) : stem;
}

TSplitSeparator TranslatedSeparator(const UnicodeString& typed) {
    TSplitSeparator separator;
    separator.typed = typed;
    UnicodeString s = typed;
    // The order matters: quoted wildcards must be hidden before the translation, or they would
    // become work characters, and put back after it, so that they count as plain text below.
    Parse_Retain(s, kProtectedBase);
    DoMainParse_Translates(s);
    Parse_Restore(s, kProtectedBase);
    separator.translated = s;
    // "Page # of" gives the prefix "Page " and the rest " of".
    const auto first_wildcard = std::find_if(s.begin(), s.end(), IsWorkCharacter);
    separator.prefix = UnicodeString(s.begin(), first_wildcard);
    for (auto it = first_wildcard; it != s.end(); ++it)
        if (!IsWorkCharacter(*it))
            separator.rest += *it;
    return separator;
}

UnicodeString SeparatorProblem(const UnicodeString& typed) {
    if (typed.empty())
        return u"Choose an end of text separator";
    // A leading wildcard would leave the prefix empty, and each line starts with an empty prefix.
    // A quoted wildcard passes, since the first character is then the quote.
    if (UnicodeString(u"#*?^").find(typed.front()) != UnicodeString::npos)
        return u"The end of text separator may not start with *,#,? or ^";
    return {};
}

// Tests the fixed text first, then walks the wildcards. For "Page # of" and the line "Page 12 of
// 30", the items are "12 of 30": the number is met at place 1, pos moves on to its last digit at
// 2, and the next separator character belongs to place 3. "Page x of" fails at the digit test.
bool IsSeparatorLine(std::u16string_view line, const TSplitSeparator& separator) {
    const UnicodeString& prefix = separator.prefix;
    if (!line.starts_with(prefix))
        return false;
    if (!separator.rest.empty() && line.find(separator.rest) == std::u16string_view::npos)
        return false;
    const std::u16string_view items = line.substr(prefix.size());
    // pos is the 1-based place in items the next wildcard is compared with.
    std::size_t pos = 0;
    for (std::size_t k = prefix.size(); k < separator.translated.size(); ++k) {
        ++pos;
        if (pos > items.size())
            continue; // too short to be tested
        const char16_t at = items[pos - 1];
        switch (separator.translated[k]) {
        case kNumberCode:
            if (!IsDigit(at))
                return false;
            // The next wildcard is compared after the number's last digit.
            while (pos < items.size() && IsDigit(items[pos]))
                ++pos;
            break;
        case kAnyCharCode:
            if (!IsLetterOrDigit(at) && !IsPunctuation(at))
                return false;
            break;
        case kAnyLetterCode:
            if (!IsLetter(at))
                return false;
            break;
        case kAsteriskCode:
            // Whatever follows the asterisk needs no place of its own; its plain characters were
            // already looked for as part of the rest.
            return true;
        default:
            break; // plain characters were tested as the prefix and the rest
        }
    }
    return true;
}

UnicodeString TTextSplitter::OutputFolder(const UnicodeString& file) const {
    UnicodeString folder = IncludeTrailingPathDelimiter(settings_.destination);
    const UnicodeString sub = NewSubFolderFrom(file, settings_.source_folder);
    if (!sub.empty() && sub != u"/")
        folder += IncludeTrailingPathDelimiter(sub);
    return folder + PieceFolderName(ExtractFileName(file));
}

// Called for each piece, but makes the folder only for the first one of a file, so a file without
// pieces leaves no folder behind.
const UnicodeString& TTextSplitter::ClaimPieceFolder() {
    if (!piece_folder_.empty())
        return piece_folder_;
    // The missing folders above it are made one by one, so that a failed run
    // knows which of them to take back.
    std::vector<std::string> missing;
    struct stat st {};
    for (std::string up = ParentOf(Utf16ToUtf8(wanted_folder_)); stat(up.c_str(), &st) != 0;
         up = ParentOf(up))
        missing.push_back(up);
    // The climb collected the deepest folder first, so they are made in reverse. A folder that
    // turned up in the meantime (EEXIST) is used but not recorded, and Discard leaves it alone.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (mkdir(it->c_str(), 0777) == 0)
            made_folders_.push_back(*it);
        else if (errno != EEXIST)
            throw EInOutError(Format(u"%s could not be created: %s", {Utf8ToUtf16(*it), SystemReason()}));
    }
    // A folder that exists holds another file's pieces, or the user's files.
    for (int n = 1;; ++n) {
        const UnicodeString candidate = n == 1 ? wanted_folder_ : wanted_folder_ + u" (" + IntToStr(n) + u")";
        const std::string path = Utf16ToUtf8(candidate);
        // mkdir both tests the name and claims it in one step, so two runs cannot end up with the
        // same folder.
        if (mkdir(path.c_str(), 0777) == 0) {
            made_folders_.push_back(path);
            piece_folder_ = candidate;
            return piece_folder_;
        }
        if (errno != EEXIST)
            throw EInOutError(Format(u"%s could not be created: %s", {candidate, SystemReason()}));
    }
}

// A piece is a new file in a folder of this run, so no earlier file can be
// lost by writing it in place; it is made durable with the whole run (Finish).
void TTextSplitter::WritePieceFile(const UnicodeString& name, const std::string& bytes) {
    const std::string path = Utf16ToUtf8(name);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        throw EInOutError(Format(u"%s could not be created: %s", {name, SystemReason()}));
    // Recorded before the first byte is written, so that Discard also removes a piece whose
    // writing failed halfway.
    made_pieces_.push_back(path);
    const bool written = FileWriteAll(fd, bytes);
    // Taken before close, which may set errno anew.
    const UnicodeString reason = written ? UnicodeString() : SystemReason();
    if (close(fd) != 0 || !written)
        throw EInOutError(
            Format(u"%s could not be written: %s", {name, reason.empty() ? SystemReason() : reason}));
}

UnicodeString TTextSplitter::Finish() {
    std::set<std::string> folders;
    for (const std::string& folder : made_folders_) {
        folders.insert(folder);
        // The entry of a new folder is stored in its parent, so the parent has to be synced as
        // well, even if it existed before.
        folders.insert(ParentOf(folder));
    }
    std::vector<dev_t> synced;
    for (const std::string& folder : folders) {
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat st {};
        bool ok = fd >= 0 && fstat(fd, &st) == 0;
        // One sync of the file system writes every piece on it; the folder's
        // own sync then holds its entries.
        if (ok && std::find(synced.begin(), synced.end(), st.st_dev) == synced.end()) {
            ok = syncfs(fd) == 0;
            synced.push_back(st.st_dev);
        }
        ok = ok && fsync(fd) == 0;
        const UnicodeString reason = ok ? UnicodeString() : SystemReason();
        if (fd >= 0)
            close(fd);
        if (!ok)
            return Format(u"%s could not be written to the disk: %s", {Utf8ToUtf16(folder), reason});
    }
    return {};
}

// Pieces go first because rmdir removes only empty folders, and folders go in reverse order so
// that inner ones precede those around them. A folder that holds anything else stays.
void TTextSplitter::Discard() {
    for (auto it = made_pieces_.rbegin(); it != made_pieces_.rend(); ++it)
        unlink(it->c_str());
    for (auto it = made_folders_.rbegin(); it != made_folders_.rend(); ++it)
        rmdir(it->c_str());
    made_pieces_.clear();
    made_folders_.clear();
    piece_folder_.clear();
}

bool TTextSplitter::WithinLimits(std::int32_t lines) const {
    return lines >= settings_.min_lines && lines <= settings_.max_lines;
}

// Stops at the last line even if that is empty, and gives back unchanged a line already past the
// end.
std::int32_t TTextSplitter::NextNonEmpty(std::int32_t line) const {
    const std::int32_t last = lines_.Count() - 1;
    while (line < last && lines_.IsEmpty(line))
        ++line;
    return line;
}

std::int32_t TTextSplitter::SplitOneFile(const UnicodeString& file, TStringList& results) {
    lines_.LoadFromFile(file);
    unicode_out_ = lines_.Marked();
    wanted_folder_ = OutputFolder(file);
    piece_folder_.clear();
    const std::int32_t count = lines_.Count();
    const UnicodeString head = Format(u"%s: %s lines", {ExtractFileName(file), Counted(count)});
    results.Add(head);
    title_.clear();
    pieces_ = 0;
    std::int32_t start = 0;
    std::int32_t counter = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        // Counts the lines since the last separator line, empty ones included. It restarts at
        // every separator, while start moves only after a written piece. With a minimum of 5,
        // split_after on and separators at indexes 2 and 9, the first stretch has 3 lines and is
        // not cut; the second counts 7, and the piece runs from 0 to 9.
        ++counter;
        if (i % kProgressEvery == 0 && LineProgress)
            LineProgress(i, count);
        MyYieldProcess();
        if (lines_.IsEmpty(i))
            continue;
        const UnicodeString line = lines_.Line(i);
        // The separator line itself resets counter to 0, so with split_after off and title_lines
        // at 3, the title is met at counter 2, the third line of a piece that starts with that
        // separator. An empty line there gives no title.
        if (counter == settings_.title_lines - 1)
            title_ = line;
        if (!IsSeparatorLine(line, settings_.separator))
            continue;
        if (i > 0 && WithinLimits(counter)) {
            if (settings_.split_after) {
                WriteSplitPiece(start, i, results);
                start = NextNonEmpty(i + 1);
            } else {
                WriteSplitPiece(start, i - 1, results);
                start = NextNonEmpty(i);
            }
        }
        counter = 0;
        title_.clear();
    }
    // The text after the last cut becomes a piece only if the file was cut before; a file without
    // a cut is not copied whole.
    if (pieces_ > 0 && WithinLimits(count - start))
        WriteSplitPiece(start, count - 1, results);
    if (pieces_ == 0)
        results.Add(head + u" (" + Format(u"%s not found", {settings_.separator.typed}) + u")");
    return pieces_;
}

void TTextSplitter::WriteSplitPiece(std::int32_t first, std::int32_t last, TStringList& results) {
    const UnicodeString& folder = ClaimPieceFolder();
    TStringList piece;
    for (std::int32_t i = std::max(first, 0); i <= last && i < lines_.Count(); ++i) {
        if (piece.Count() == 0 && settings_.bracket_first_line)
            piece.Add(Angle_Bracketed(Trim(lines_.Line(i))));
        else
            piece.Add(lines_.Line(i));
    }
    // pieces_ is raised only after the write, so the first piece is 0001 with split_after on and
    // 0000 with it off. The number keeps names apart when titles repeat, as WritePieceFile refuses
    // an existing name.
    const std::int32_t number = settings_.split_after ? pieces_ + 1 : pieces_;
    UnicodeString name = IntToStr(number);
    if (name.size() < 4)
        name.insert(0, 4 - name.size(), u'0');
    UnicodeString titled;
    if (!title_.empty())
        titled = Trim(CleanedUpFilename(title_.substr(0, kTitleLength))) + u" ";
    TMemoryStream bytes;
    piece.SaveToStream(bytes, unicode_out_ ? teUnicode : teAnsi);
    WritePieceFile(
        IncludeTrailingPathDelimiter(folder) + titled + name + u".txt",
        std::string(static_cast<const char*>(bytes.Memory()), static_cast<std::size_t>(bytes.Size())));
    ++pieces_;
    results.Add(
        u"Chunk (" + Counted(pieces_) + u") " +
        Format(u"line %s to %s", {Counted(std::int64_t{first} + 1), Counted(std::int64_t{last} + 1)}));
}

} // namespace kn::file_utilities
