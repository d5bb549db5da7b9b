/*
 * Holds a list of files chosen for work, the folders they lie in and some notes, and saves and
 * restores it all as a stream or reads it from a plain list of names. A file refers to its folder
 * by position in the shared folder list, and its full name is put together when asked for. Files
 * from a folder walk, a single name or another list go through AddedAFile, while those read from a
 * stream are added directly. A file's size and date may be left pending until they are needed;
 * sorting, totals and saving settle them beforehand. Duplicates are found by sorting on size and
 * comparing files within runs of equal size.
 */
#include "core/input/shared_chosen_files.h"

#include "core/input/zip_member.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/convert_old_record_types.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/julian_date_and_time.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_FileStreamU.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions_lists.h"
#include "genpack1/my_types.h"
#include "genpack1/zip_utils.h"
#include "platform/rtl/random.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/file_services.h"
#include "platform/zip/zip_archive.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <unordered_set>

namespace kn {
namespace {

// The fields by which two chosen files are the same, mixed into one hash.
std::size_t HashOf(const UnicodeString& name, std::int32_t folder, std::int32_t zip, double date) {
    std::size_t h = std::hash<std::u16string_view>()(name);
    // Each part is mixed with the running hash shifted both ways, so the order of the fields
    // counts. A plain xor would let an equal folder and zip number cancel each other out.
    for (std::size_t part :
         {std::hash<std::int32_t>()(folder), std::hash<std::int32_t>()(zip), std::hash<double>()(date)})
        h ^= part + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    return h;
}

namespace C1 = GeneralRuntime1Const;
namespace C2 = GeneralRuntime2Const;

constexpr std::int32_t kOldEntryBytes = 50;
// The least an entry takes: the older record, an empty name's count, an empty
// jump-to list's count and sorted byte.
constexpr std::int64_t kLeastEntryBytes = kOldEntryBytes + 4 + 5;

// The shell's signature is used whatever tool owns the list, so the header does not depend on
// which tool saved it.
std::int32_t ShellSignature() {
    return CurrentSignature[tt_shell];
}

// Signature 7 gives "KORVANE_CHOSEN_TEXTS_(7)", 24 characters. The number is part of the text, so
// the writer and the reader must build it from the same signature.
std::string ChosenTextsTypeOfData(std::int32_t signature) {
    return "KORVANE_CHOSEN_TEXTS_(" + std::to_string(signature) + ")";
}

void Log(const UnicodeString& text) {
    if (global_keeping_log)
        AddToLogFile(text, true);
}

// The type text is stored as a counted string: byte 0 holds the length and the characters follow
// without a terminator. The record starts zeroed, so the unused tail of the array goes to the
// stream as zeros. The array needs room for the count and up to 34 characters.
TCheckSignature ChosenTextsHeader(std::int32_t class_version) {
    TCheckSignature sig{};
    sig.signature = ShellSignature();
    sig.save_height = class_version;
    const std::string type = ChosenTextsTypeOfData(sig.signature);
    sig.type_of_data[0] = static_cast<std::uint8_t>(type.size());
    std::memcpy(sig.type_of_data + 1, type.data(), type.size());
    return sig;
}

// The version in save_height is not judged here; ReadFromStream takes it over afterwards.
// Comparing the lengths first means memcmp looks at no more bytes than the expected text has.
bool HeaderIsChosenTexts(const TCheckSignature& sig) {
    if (sig.signature != ShellSignature())
        return false;
    const std::string type = ChosenTextsTypeOfData(sig.signature);
    const std::size_t length = sig.type_of_data[0];
    return length == type.size() && std::memcmp(sig.type_of_data + 1, type.data(), length) == 0;
}

void WriteLines(TStream& stream, const TStringList& lines) {
    const UnicodeString text = lines.Count() == 0 ? UnicodeString() : lines.Text();
    // The count is in UTF-16 units, not bytes: a text of 5 units is written as the number 5 and
    // then 10 bytes. An empty list is just a count of zero, and ReadLines relies on the same
    // layout.
    const std::int32_t n = static_cast<std::int32_t>(text.size());
    stream.WriteBuffer(&n, sizeof n);
    if (n > 0)
        stream.WriteBuffer(text.data(), 2 * static_cast<std::int64_t>(n));
}

TChosenFileRec RecordOfFileOnDisk(const UnicodeString& name) {
    TChosenFileRec rec;
    // A negative index tells AddedAFile to find the folder from the path it is given, or to add
    // it.
    rec.data.FolderIndex = -1;
    // One look at the file for both: a corpus of many small texts is listed
    // file by file.
    std::int64_t size = -1;
    TDateTime written = -1;
    GetFileSizeAndTime(name, size, written);
    rec.data.FileDate = written;
    rec.data.TextualDateAndTime = JulianDateRoutines::DateAndTimeToJulianAddingConst(rec.data.FileDate);
    rec.data.Size = size;
    rec.data.Words = -1;
    rec.data.KindOfFile = fc_Unknown;
    rec.ShortFileName = ExtractFileName(name);
    return rec;
}

std::vector<UnicodeString> TabbedParts(const UnicodeString& line) {
    std::vector<UnicodeString> parts;
    std::size_t start = 0;
    // Two tabs in a row give an empty part, and a line without tabs comes back as one part,
    // because the rest after the last tab is added once the loop ends.
    for (std::size_t tab; (tab = line.find(u'\t', start)) != UnicodeString::npos; start = tab + 1)
        parts.push_back(Trim(line.substr(start, tab - start)));
    parts.push_back(Trim(line.substr(start)));
    return parts;
}

} // namespace

// ---------------------------------------------------------------------------
// Holders

TChosenFileHolder::TChosenFileHolder(TChosenFileRec rec)
    : data(rec.data), ShortFileName(std::move(rec.ShortFileName)), jump_to(std::move(rec.jump_to)),
      details_pending(rec.details_pending) {
    // A holder is given an empty jump-to list when the record brings none, since SaveToStream
    // calls the list without testing it for null.
    if (!jump_to)
        jump_to = std::make_unique<T1LongintList>();
}

// ---------------------------------------------------------------------------
// TSharedChosenFilesClass

TSharedChosenFilesClass::TSharedChosenFilesClass(bool ARestrictTo3LetterExtensions,
                                                 TChosenFilesErrorEvent AOnError, tool_type ATool)
    : RestrictTo3LetterExtensions(ARestrictTo3LetterExtensions), OnError(AOnError), fTool(ATool) {}

TSharedChosenFilesClass::~TSharedChosenFilesClass() {
    ClearThem();
}

void TSharedChosenFilesClass::ClearThem() {
    fNotes.Clear();
    fFiles.Clear();
    fFolders.Clear();
    // With no files left there is nothing to settle, so the flag goes down with them.
    fSomeDetailsPending = false;
}

// A file gone or out of reach since it was listed has no bytes: reading it
// fails and tells why.
void TSharedChosenFilesClass::LookAtFile(TChosenFileHolder& file, std::int32_t index) const {
    if (!file.details_pending)
        return;
    std::int64_t size = -1;
    TDateTime written = -1;
    if (!GetFileSizeAndTime(FullFilename(index), size, written)) {
        // Zeros still count as settled, so a file that cannot be reached is not looked for again
        // on every call.
        size = 0;
        written = 0;
    }
    SettleDetails(file, size, written);
}

// May be called only while the file is pending. Its size was left out of the total when it was
// added and joins it here, so a second call would count it twice; LookAtFile and
// TakeDetailsFoundByReading both test the flag first.
void TSharedChosenFilesClass::SettleDetails(TChosenFileHolder& file, std::int64_t size,
                                            TDateTime written) const {
    file.details_pending = false;
    file.data.Size = size;
    file.data.FileDate = written;
    // A file listed before it was looked at has its date only now.
    if (file.data.TextualDateAndTime == 0)
        file.data.TextualDateAndTime = JulianDateRoutines::DateAndTimeToJulianAddingConst(written);
    fExtraStats.total_bytes += size;
}

void TSharedChosenFilesClass::LookAtPendingFiles() const {
    if (!fSomeDetailsPending)
        return;
    // Lowered before the loop, so that a call coming back here while files are being looked at
    // returns at once. LookAtFile and FullFilename use fFiles and not Files() for the same reason.
    fSomeDetailsPending = false;
    for (std::int32_t i = 0; i < FileCount(); ++i)
        LookAtFile(fFiles.Get(i), i);
}

// Going through Files() may touch the disk for each pending file. Methods that can do with names
// and folders alone use fFiles directly and leave the details pending.
TChosenFilesList& TSharedChosenFilesClass::Files() {
    LookAtPendingFiles();
    return fFiles;
}

const TChosenFilesList& TSharedChosenFilesClass::Files() const {
    LookAtPendingFiles();
    return fFiles;
}

std::int64_t TSharedChosenFilesClass::TotalBytes() const {
    LookAtPendingFiles();
    return fExtraStats.total_bytes;
}

bool TSharedChosenFilesClass::AddedAFile(TChosenFileRec D, const UnicodeString& aPath) {
    MyYieldProcess();
    UnicodeString ext = ExtractFileExt(D.ShortFileName);
    // The size includes the dot, so ".txt" with 4 characters skips these tests, while ".html" with
    // 5 goes through them.
    if (ext.size() > 4) {
        // Compared before the extension is lowered, so only this exact spelling is refused here.
        if (ext == u".KNpreparsed")
            return false;
        ext = LowerCase(ext);
        // The test asks whether the extension occurs inside this text: ".html" and ".knencrypted"
        // do and pass, ".docx" does not and is refused. Without the restriction, long extensions
        // are let in.
        if (RestrictTo3LetterExtensions &&
            UnicodeString(u".html.knencrypted").find(ext) == UnicodeString::npos)
            return false;
        D.data.encrypted = ext == u".knencrypted" ? 1 : 0;
    }
    // An index the caller has already set is kept and aPath is then not looked at. Only a negative
    // one leads to a search, which adds the folder if it is new.
    if (D.data.FolderIndex < 0)
        D.data.FolderIndex = GetFolderInfo(aPath).index;
    // The size of a pending file is not known yet, so it must stay out of the total until
    // SettleDetails adds it.
    if (D.details_pending)
        fSomeDetailsPending = true;
    else
        fExtraStats.total_bytes += D.data.Size;
    fFiles.Add(std::make_unique<TChosenFileHolder>(std::move(D)));
    return true;
}

// A file counts as present when its size, folder and short name all match; the date plays no part.
// The same name with a different size is therefore added as another entry.
bool TSharedChosenFilesClass::AddIfNotInAlready(TChosenFileRec D, const UnicodeString& aPath) {
    if (FileIndex(D.data.Size, aPath, D.ShortFileName) != -1)
        return false;
    return AddedAFile(std::move(D), aPath);
}

bool TSharedChosenFilesClass::ToolAddAFile(const UnicodeString& LongFilename) {
    MyYieldProcess();
    TChosenFileRec rec = RecordOfFileOnDisk(LongFilename);
    // An empty file is turned away here along with one whose size is still -1 after the look at
    // the disk.
    if (rec.data.Size <= 0)
        return false;
    return AddIfNotInAlready(std::move(rec), ExcludeTrailingPathDelimiter(ExtractFilePath(LongFilename)));
}

std::int32_t TSharedChosenFilesClass::AddedFolderContents(const UnicodeString& aPath,
                                                          const UnicodeString& AMask, bool WithSubDirs,
                                                          bool WithinZips) {
    // The result is the change in the count once duplicates are gone, not the number of files
    // found: with 10 files before, and 4 found of which 3 are repeats, it is 1.
    const std::int32_t before = FileCount();
    check_duplicates_needed = false;
    TPeruseDir walker(AMask, u"*.*", u"*.*", u"", u"", false, WithinZips, false, false, false, false);
    walker.OnCheckFileAcceptable =
        TCheckFileAcceptableEvent::Of<&TSharedChosenFilesClass::AddFoundFile>(this);
    walker.OnFoundDir = TFileNameEvent::Of<&TSharedChosenFilesClass::EnterFolder>(this);
    walker.OnDoneZipReading = TDoneZipReadingEvent::Of<&TSharedChosenFilesClass::ZipReadDone>(this);
    // The walker lives on this call's stack, and EnterFolder reaches it through this pointer. It
    // has to be null again on every way out, or a later EnterFolder would use a dead object.
    peruse = &walker;
    // Remembered because ZipReadDone is told how many archives this walk has handled, not how many
    // the list has seen altogether.
    zips_added_before_walk = fExtraStats.zips_added;
    // A stop asked for during an earlier run must not carry over into this one.
    global_panic_state = panic_no_panic;
    try {
        // The starting folder is entered by hand, with its own files; the walker then reports the
        // folders below it through the same method when WithSubDirs is set.
        EnterFolder(aPath);
        if (WithSubDirs)
            walker.ProcessAllSubDirectories(aPath);
    } catch (...) {
        // A failed walk keeps the files it had already added. The pointer is dropped and repeats
        // are removed just as after a good walk, and only then does the error go on to the caller.
        peruse = nullptr;
        if (check_duplicates_needed)
            CheckDuplicates();
        throw;
    }
    peruse = nullptr;
    if (check_duplicates_needed)
        CheckDuplicates();
    return FileCount() - before;
}

void TSharedChosenFilesClass::EnterFolder(const UnicodeString& dir) {
    const TChosenDirRec info = GetFolderInfo(ExcludeTrailingPathDelimiter(dir));
    // AddFoundFile files plain files under this index, so it must be set before the walker handles
    // the files of the folder.
    tempfolderPos = info.index;
    // A folder already in the list may have had its files added before, so this walk could bring
    // them in again. A new folder needs no such check, which spares the sorting when everything is
    // new.
    if (!info.brand_new)
        check_duplicates_needed = true;
    if (OnFolder)
        OnFolder(dir);
    // There is a walker only during AddedFolderContents; otherwise the folder is merely registered
    // and reported.
    if (peruse != nullptr)
        peruse->HandleAllFilesIn(dir, nullptr);
    MyYieldProcess();
}

bool TSharedChosenFilesClass::AddFoundFile(const TMySearchRec& SR, bool InAZip) {
    TChosenFileRec rec;
    if (InAZip) {
        // The walker names a member archive + "\" + member: the archive is
        // the member's folder.
        const UnicodeString archive = ZipFileFullFileName(SR.ShortName, global_current_zip_ext_slash);
        rec.ShortFileName = ZipFileWantedFileNameWithin(SR.ShortName, global_current_zip_ext_slash);
        rec.data.FolderIndex = GetFolderInfo(archive).index;
        rec.data.Zip_Num = SR.Number_Within_Zip;
        // The cast keeps a size above 2 GB from being read as negative: 3,000,000,000 held in a
        // signed 32-bit field reads as -1,294,967,296, and as unsigned it is itself again.
        rec.data.Size = static_cast<std::uint32_t>(SR.Size);
    } else {
        rec.data.FolderIndex = tempfolderPos;
        rec.ShortFileName = SR.ShortName;
        // The search record holds only 32 bits of the size: ask the file.
        const std::int64_t size =
            tempfolderPos >= 0 ? FileSize(fFolders[tempfolderPos] + u"/" + SR.ShortName) : -1;
        // If the file gives no size, or no folder is set, the 32 bits from the search are the best
        // there is.
        rec.data.Size = size >= 0 ? size : static_cast<std::uint32_t>(SR.Size);
    }
    rec.data.FileDate = SR.DateTime;
    rec.data.TextualDateAndTime = JulianDateRoutines::DateAndTimeToJulianAddingConst(SR.DateTime);
    rec.data.Words = -1;
    // Worked out ahead of the call, since rec is moved from there and the arguments of a call may
    // be evaluated in either order.
    const UnicodeString folder = rec.data.FolderIndex >= 0 ? fFolders[rec.data.FolderIndex] : UnicodeString();
    const bool added = AddedAFile(std::move(rec), folder);
    MyYieldProcess();
    return added;
}

void TSharedChosenFilesClass::ZipReadDone(std::int32_t zips_handled) {
    // The number passed in grows during a walk, so it is added to the count from before the walk
    // and not to the current one: with 5 archives before, reports of 1, 2 and 3 give 6, 7 and 8.
    fExtraStats.zips_added = zips_added_before_walk + zips_handled;
    if (OnZipRead)
        OnZipRead(zips_handled);
    MyYieldProcess();
}

void TSharedChosenFilesClass::AdjustDetailsOf(std::int32_t item_num,
                                              const T1ChosenFileAlteredFields& details) {
    if (item_num < 0 || item_num >= FileCount())
        return;
    TChosenFileHolder& file = fFiles.Get(item_num);
    // The file is now taken to lie in a temporary folder beneath its present one. That folder gets
    // its own entry in the folder list, so other files of the old folder are not affected.
    if (details.moved_to_temp)
        file.data.FolderIndex = GetFolderInfo(FolderName(item_num) + u"/" + C1::KNTemp()).index;
    file.data.hits = details.hits;
    file.data.Words = details.wdcount;
    file.data.Wanted = details.Wanted;
    file.data.KindOfFile = details.OriginalFormat;
}

// Files of equal size lie together after a sort by size. Within each run the
// files are put in a hash set by the fields that make them the same, so that a
// duplicate kept apart from its first copy by other files of that size is
// still found, and a run of many files costs no more than its length. The
// first file of each kind stays, in its place; the later ones go.
template <typename Hash, typename Same>
void TSharedChosenFilesClass::RemoveSameInSizeRuns(Hash hash, Same same) {
    auto& items = fFiles.Items();
    const auto by_hash = [&](const TChosenFileHolder* f) { return hash(*f); };
    const auto by_fields = [&](const TChosenFileHolder* a, const TChosenFileHolder* b) {
        return same(*a, *b);
    };
    // The set holds plain pointers to the holders. They stay good while the list is packed,
    // because moving a unique_ptr changes its owner and not the object's address.
    std::unordered_set<const TChosenFileHolder*, decltype(by_hash), decltype(by_fields)> kept(0, by_hash,
                                                                                              by_fields);
    // The place for the next file that stays, never ahead of the file being read. For four files
    // of sizes 5, 5, 5 and 9 where the second repeats the first, places 0, 2 and 3 move to 0, 1
    // and 2 and the tail is cut to leave three.
    std::size_t write = 0;
    std::size_t run = 0;
    while (run < items.size()) {
        // The end of the run is found before anything in it is moved, because a slot that has been
        // moved from is null and has no size to compare.
        std::size_t end = run + 1;
        while (end < items.size() && items[end]->data.Size == items[run]->data.Size)
            ++end;
        kept.clear();
        for (std::size_t i = run; i < end; ++i) {
            // A run of one has nothing to compare.
            if (end - run > 1 && !kept.insert(items[i].get()).second)
                continue;
            if (write != i)
                items[write] = std::move(items[i]);
            ++write;
        }
        run = end;
    }
    // A dropped file is freed either when a later one is moved into its slot or here with the
    // tail. Nothing may keep a pointer to a holder across this call.
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(write), items.end());
}

void TSharedChosenFilesClass::CheckDuplicates() {
    // Sizes and dates are compared below, and a pending file does not have its real ones yet.
    LookAtPendingFiles();
    const TChosenFileStage kept = CurrentSort;
    const bool resort = CurrentSort[0] != chosen_tamanho;
    if (resort) {
        CurrentSort[0] = chosen_tamanho;
        DoASort(true);
    }
    // The same file here means one with equal name, folder, zip number and date within a run of
    // equal size. A file listed again after its date changed is kept beside the older entry.
    RemoveSameInSizeRuns(
        [](const TChosenFileHolder& f) {
            return HashOf(f.ShortFileName, f.data.FolderIndex, f.data.Zip_Num, f.data.FileDate);
        },
        [](const TChosenFileHolder& a, const TChosenFileHolder& b) {
            return a.data.FileDate == b.data.FileDate && a.data.Zip_Num == b.data.Zip_Num &&
                   a.data.FolderIndex == b.data.FolderIndex && a.ShortFileName == b.ShortFileName;
        });
    if (resort) {
        // Putting the sort levels back does not move the files, so the list is sorted again,
        // ascending on the first level. Under chosen_randomico this means a fresh shuffle and not
        // the former order.
        CurrentSort = kept;
        DoASort(true);
    }
}

// Looser than CheckDuplicates, as the date and zip number are ignored, and it leaves the list and
// CurrentSort ordered by size instead of going back to the earlier order.
void TSharedChosenFilesClass::RemoveDuplicates() {
    LookAtPendingFiles();
    CurrentSort[0] = chosen_tamanho;
    DoASort(true);
    // The hash gets constants for the two fields that the comparison leaves out. With the real
    // values, files that compare equal could hash differently and the set would miss them.
    RemoveSameInSizeRuns(
        [](const TChosenFileHolder& f) { return HashOf(f.ShortFileName, f.data.FolderIndex, 0, 0.0); },
        [](const TChosenFileHolder& a, const TChosenFileHolder& b) {
            return a.data.FolderIndex == b.data.FolderIndex && a.ShortFileName == b.ShortFileName;
        });
}

void TSharedChosenFilesClass::ReportPercent(std::int32_t index, std::int32_t& last) {
    // The test for an empty list also guards the division below.
    if (!OnFilesPercent || FileCount() == 0)
        return;
    // The product is made in floating point, so a large index cannot overflow. Of 200 files, index
    // 1 gives 0.5, which rounds to 1, and index 2 gives 1 again and is not reported.
    const std::int32_t percent = static_cast<std::int32_t>(std::lround(100.0 * index / FileCount()));
    if (percent != last) {
        last = percent;
        OnFilesPercent(percent);
    }
}

// An archive that is missing or cannot be opened gives the same answer as a missing member, so
// CheckFilesExist takes the entry off the list in either case.
bool TSharedChosenFilesClass::ZipMemberExists(const UnicodeString& name) const {
    if (AvoidDodgyRoutine(u"ZipFileExists"))
        return false;
    Log(Format(u"checking zip %s", {name}));
    const UnicodeString archive_name = ZipFileFullFileName(name, global_current_zip_ext_slash);
    if (archive_name.empty() || !FileExists(archive_name))
        return false;
    try {
        TZipArchive archive;
        archive.Open(archive_name);
        return archive.FindEntry(ZipFileWantedFileNameWithin(name, global_current_zip_ext_slash)) >= 0;
    } catch (const std::exception&) {
        return false;
    }
}

std::int32_t TSharedChosenFilesClass::CheckFilesExist() {
    global_panic_state = panic_no_panic;
    std::int32_t last = -1;
    // The index moves on only when a file stays, because after a deletion the next file has slid
    // into the same place. A stop leaves the files not yet reached in the list, unchecked.
    for (std::int32_t i = 0; i < FileCount() && global_panic_state == panic_no_panic;) {
        MyYieldProcess();
        ReportPercent(i, last);
        const bool exists = !IsAZipMember(fFiles.Get(i).data.Zip_Num) ? FileExists(FullFilename(i))
                                                                      : ZipMemberExists(FullFilename(i));
        if (exists)
            ++i;
        else
            fFiles.Delete(i);
    }
    return FileCount();
}

void TSharedChosenFilesClass::NoteFormatOfFile(std::int32_t index, TKNFileFormat format, bool& mixed_formats,
                                               bool& someUTF8, bool& someANSI) {
    fFiles.Get(index).data.KindOfFile = format;
    // Looking at the file before is enough: if a list holds two differing formats, they must meet
    // somewhere between neighbours. Flavours of UTF-16 are treated as one format, and the flags
    // are only ever raised here, so the caller clears them first.
    if (index > 0) {
        const auto previous = static_cast<TKNFileFormat>(fFiles.Get(index - 1).data.KindOfFile);
        if (previous != format && !VariantFlavoursOfUTF16(previous, format))
            mixed_formats = true;
    }
    if (format == fc_ANSI)
        someANSI = true;
    if (format == fc_UTF8)
        someUTF8 = true;
}

void TSharedChosenFilesClass::CheckForUnicode(bool& mixed_formats, bool& someUTF8, bool& someANSI) {
    mixed_formats = someUTF8 = someANSI = false;
    global_panic_state = panic_no_panic;
    std::int32_t last = -1;
    for (std::int32_t i = 0; i < FileCount() && global_panic_state == panic_no_panic; ++i) {
        MyYieldProcess();
        ReportPercent(i, last);
        const UnicodeString name = FullFilename(i);
        // The attempt is made for each file on its own, so one that cannot be read is logged,
        // keeps the format it had and does not end the run.
        try {
            if (IsWithinAZipFile(name, global_current_zip_ext_slash)) {
                if (AvoidDodgyRoutine(u"CheckforUnicode"))
                    continue;
                Log(Format(u"unzipping within %s", {name}));
                const std::string bytes = ContentsOfFileWithinZipFile(name);
                const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
                NoteFormatOfFile(i, FileBufferType(p, static_cast<std::int64_t>(bytes.size())).fmt,
                                 mixed_formats, someUTF8, someANSI);
            } else if (FileExists(name)) {
                NoteFormatOfFile(i, FileContentsFormat(name), mixed_formats, someUTF8, someANSI);
            }
        } catch (const std::exception& e) {
            Log(Format(u"cannot read %s: %s", {name, Utf8ToUtf16(e.what())}));
        }
    }
    // The loop reports the share done before each file, so three files give 0, 33 and 67. The
    // final 100 is sent only when the run was not stopped.
    if (global_panic_state == panic_no_panic && OnFilesPercent)
        OnFilesPercent(100);
}

void TSharedChosenFilesClass::ConvertUTF8sToUnicode(std::uint16_t ANSICodepage) {
    global_panic_state = panic_no_panic;
    for (std::int32_t i = 0; i < FileCount() && global_panic_state == panic_no_panic; ++i) {
        TChosenFile_BaseRec& data = fFiles.Get(i).data;
        // Only files already known to be in one of these formats are converted, so the formats
        // have to be found first, for instance by CheckForUnicode. A file of unknown kind is
        // passed over.
        if (data.KindOfFile == fc_ASCII || data.KindOfFile == fc_ANSI || data.KindOfFile == fc_UTF8) {
            // A file that could not be rewritten keeps its format.
            if (ConvertTextFileToUnicode(FullFilename(i), ANSICodepage))
                data.KindOfFile = fc_UTF16;
        }
        MyYieldProcess();
    }
}

// Gives a negative, zero or positive answer for one sort level. A descending level just flips the
// sign, so files that are equal stay equal and DoASort finds the same runs in either direction.
std::int32_t TSharedChosenFilesClass::CompareOnLevel(const TChosenFileHolder& a, const TChosenFileHolder& b,
                                                     int level) const {
    std::int32_t c = 0;
    switch (CurrentSort[level]) {
    case chosen_caminho:
        // Folders are ordered by their place in the folder list, that is by when they were first
        // added, and not by name.
        c = CompareLongints(a.data.FolderIndex, b.data.FolderIndex);
        break;
    case chosen_nome_arquivo:
        c = Compare2StringsCaseInsensitively(a.ShortFileName, b.ShortFileName);
        break;
    case chosen_tamanho:
        c = CompareInt64s(a.data.Size, b.data.Size);
        break;
    case chosen_palavras:
        c = CompareLongints(a.data.Words, b.data.Words);
        break;
    case chosen_tipo_de_arquivo:
        c = FileFormatComparison(static_cast<TKNFileFormat>(a.data.KindOfFile),
                                 static_cast<TKNFileFormat>(b.data.KindOfFile));
        break;
    case chosen_data_textual:
        c = CompareJulianDates(a.data.TextualDateAndTime, b.data.TextualDateAndTime);
        break;
    // The random order is made by DoASort's shuffle and not by comparing. An answer that varied
    // from call to call would break the ordering std::sort depends on, so this kind is compared by
    // Wanted like the others below.
    case chosen_randomico:
    case chosen_whether_unwanted:
    default:
        c = CompareBytes(a.data.Wanted, b.data.Wanted);
        break;
    }
    return SortsAscending[level] ? c : -c;
}

void TSharedChosenFilesClass::SortRange(std::int32_t first, std::int32_t last, int level) {
    auto& items = fFiles.Items();
    // Sorts from first up to but not including last. std::sort does not keep the order of files
    // that are equal on this level.
    std::sort(items.begin() + first, items.begin() + last,
              [this, level](const auto& a, const auto& b) { return CompareOnLevel(*a, *b, level) < 0; });
}

void TSharedChosenFilesClass::DoASort(bool main_sort_ascending) {
    Sorting = true;
    // The caller's direction applies to the first level only; the levels below it run ascending.
    SortsAscending = {main_sort_ascending, true, true};
    SortsWanted = {true, true, false};
    // Must come before any comparison, or pending files would be placed by sizes they do not
    // really have.
    LookAtPendingFiles();
    const std::int32_t count = FileCount();
    if (count >= 2) {
        Has_Sorted = true;
        if (CurrentSort[0] == chosen_randomico) {
            Randomize();
            for (std::int32_t index2 = 0; index2 < count; ++index2) {
                MyYieldProcess();
                const std::int32_t other = Random(count);
                if (other != index2)
                    fFiles.Exchange(index2, other);
            }
        } else {
            SortRange(0, count, 0);
            // Files that tie on the first level are ordered by the second. Sorting by size and
            // then name, sizes 5, 5 and 9 give a run of two that is sorted by name and a run of
            // one that is left alone.
            for (std::int32_t run = 0; run < count && SortsWanted[1];) {
                std::int32_t end = run + 1;
                while (end < count && CompareOnLevel(fFiles.Get(run), fFiles.Get(end), 0) == 0)
                    ++end;
                if (end - run > 1)
                    SortRange(run, end, 1);
                run = end;
            }
        }
    }
    Sorting = false;
}

void TSharedChosenFilesClass::CopyFrom(const TSharedChosenFilesClass& Another) {
    for (std::int32_t i = 0; i < Another.FileCount(); ++i) {
        // Files() settles the other list's pending files, so the copies start with real sizes and
        // dates and need no pending mark.
        const TChosenFileHolder& other = Another.Files().Get(i);
        TChosenFileRec rec;
        rec.data = other.data;
        // The index belongs to the other list's folders and means nothing here. Setting it to -1
        // and passing the path makes AddedAFile find or add the folder in this list. Jump-to
        // positions and notes are not copied.
        rec.data.FolderIndex = -1;
        rec.ShortFileName = other.ShortFileName;
        AddedAFile(std::move(rec), Another.FolderName(i));
    }
}

// The folder entry stays even if this was its last file, since the remaining files refer to
// folders by position and removing one would shift the rest.
void TSharedChosenFilesClass::Delete(std::int32_t index) {
    if (index >= 0 && index < FileCount())
        fFiles.Delete(index);
}

std::int32_t TSharedChosenFilesClass::FileIndex(std::int64_t ASize, const UnicodeString& aPath,
                                                const UnicodeString& AShortname) const {
    for (std::int32_t i = 0; i < FileCount(); ++i) {
        TChosenFileHolder& file = fFiles.Get(i);
        // The name and folder are compared first because they need no disk access. Only a file
        // that matches on both is looked at for its size.
        if (file.ShortFileName != AShortname || FolderName(i) != aPath)
            continue;
        LookAtFile(file, i);
        if (file.data.Size == ASize)
            return i;
    }
    return -1;
}

// The match is exact, so a path with a trailing delimiter would count as a different folder. That
// is why callers strip it before asking.
std::int32_t TSharedChosenFilesClass::GetFolderIndex(const UnicodeString& aPath) const {
    for (std::int32_t i = 0; i < fFolders.Count(); ++i)
        if (fFolders[i] == aPath)
            return i;
    return -1;
}

TChosenDirRec TSharedChosenFilesClass::GetFolderInfo(const UnicodeString& adir) {
    TChosenDirRec info;
    info.index = GetFolderIndex(adir);
    if (info.index < 0) {
        info.index = fFolders.Add(adir);
        // Tells EnterFolder that the folder was not listed before, so its files cannot be repeats
        // of an earlier visit.
        info.brand_new = true;
    }
    return info;
}

TChosenFileDetailsFullRec TSharedChosenFilesClass::GetFullFileDetails(std::int32_t index, bool look_at_file) {
    TChosenFileDetailsFullRec result;
    if (index < 0 || index >= FileCount()) {
        // A bad index is reported to the handler, if there is one, and the caller still gets a
        // record with its default values.
        if (OnError)
            OnError(this);
        return result;
    }
    TChosenFileHolder& file = fFiles.Get(index);
    if (look_at_file)
        LookAtFile(file, index);
    // When the caller asked not to look at the file, this flag tells it that the size and date in
    // basics may not be real yet.
    result.details_pending = file.details_pending;
    result.basics = file.data;
    result.ShortFileName = file.ShortFileName;
    // The list is lent, not copied. It belongs to the holder and is gone once the file is deleted,
    // the list is cleared or duplicates are removed.
    result.jump_to = file.jump_to.get();
    result.Path = FolderName(index);
    // A folder starts or finishes where the neighbour has another folder index, so the two flags
    // mark whole folders only while the files of each folder lie together. They are members and
    // describe the last file asked for.
    starting_a_folder = index == 0 || fFiles.Get(index - 1).data.FolderIndex != file.data.FolderIndex;
    finishing_a_folder =
        index == FileCount() - 1 || fFiles.Get(index + 1).data.FolderIndex != file.data.FolderIndex;
    return result;
}

bool TSharedChosenFilesClass::HasJumpPlaces(std::int32_t index) const {
    if (index < 0 || index >= FileCount())
        return false;
    const TChosenFileHolder& file = fFiles.Get(index);
    return file.jump_to != nullptr && file.jump_to->Count() > 0;
}

// Lets a reader that has already looked at the file hand back what it found, which spares a second
// look. Details that are themselves pending are refused, and a file already settled is left as it
// is so that its size is counted once.
void TSharedChosenFilesClass::TakeDetailsFoundByReading(std::int32_t index,
                                                        const TChosenFileDetailsFullRec& details) {
    if (index < 0 || index >= FileCount() || details.details_pending)
        return;
    TChosenFileHolder& file = fFiles.Get(index);
    if (file.details_pending)
        SettleDetails(file, details.basics.Size, details.basics.FileDate);
}

// An index out of range and a file without a valid folder both give an empty name, so callers
// cannot tell the two apart.
UnicodeString TSharedChosenFilesClass::FolderName(std::int32_t index) const {
    if (index < 0 || index >= FileCount())
        return {};
    const std::int32_t folder = fFiles.Get(index).data.FolderIndex;
    return folder >= 0 && folder < fFolders.Count() ? fFolders[folder] : UnicodeString();
}

UnicodeString TSharedChosenFilesClass::FullFilename(std::int32_t index) const {
    if (index < 0 || index >= FileCount())
        return {};
    const TChosenFileHolder& file = fFiles.Get(index);
    const UnicodeString folder = FolderName(index);
    // A member's name follows its archive's path after a backslash. The
    // chooser files a member under the archive's path, "\" and the member's
    // folder inside the archive, which ends with its delimiter already.
    if (IsAZipMember(file.data.Zip_Num) && !folder.empty() &&
        (folder.back() == u'\\' || folder.back() == u'/'))
        return folder + file.ShortFileName;
    // With "/" as the path delimiter, b.txt in folder /t becomes /t/b.txt, while member b.txt of
    // archive /t/a.zip becomes /t/a.zip\b.txt. The backslash is what later splits the member from
    // its archive again.
    const char16_t delimiter = IsAZipMember(file.data.Zip_Num) ? u'\\' : PathDelim;
    return folder + delimiter + file.ShortFileName;
}

// An empty result means a bad index, a plain file that needs no unpacking or a name without an
// archive in it.
UnicodeString TSharedChosenFilesClass::TempFilewithZipOpened(std::int32_t index) const {
    if (index < 0 || index >= FileCount() || !IsAZipMember(fFiles.Get(index).data.Zip_Num))
        return {};
    const UnicodeString archive = ZipFileFullFileName(FullFilename(index), global_current_zip_ext_slash);
    return archive.empty() ? UnicodeString()
                           : OpenedAZipFileToTempDir(archive, fFiles.Get(index).data.Zip_Num);
}

std::vector<std::int64_t> TSharedChosenFilesClass::ComputedByteDivisions(std::int32_t divs) const {
    // The kn:: is needed, as the method's own name hides the free function and the call would
    // otherwise be looked up in the class.
    return kn::ComputedByteDivisions(TotalBytes(), divs);
}

UnicodeString TSharedChosenFilesClass::SuggestedFilename() const {
    if (FileCount() == 1)
        return ChangeFileExt(fFiles.Get(0).ShortFileName, u"");
    // The cut at 60 characters keeps the suggested name short and may fall just after a delimiter,
    // which the next line takes off.
    const UnicodeString folders = FolderNamesAsText(fFolders, 4).substr(0, 60);
    return Format(C2::KNTheseFiles(), {ExcludeTrailingPathDelimiter(folders)});
}

void TSharedChosenFilesClass::StopCollecting() {
    // Each call goes one step further and stops at panic_stop. The loops in this class end at the
    // first step, since they go on only while the state is panic_no_panic.
    if (global_panic_state < panic_stop)
        global_panic_state = static_cast<Tpanic_mode>(global_panic_state + 1);
    MyYieldProcess();
}

double TSharedChosenFilesClass::TextualDateAndTime(std::int32_t n) const {
    return n >= 0 && n < FileCount() ? fFiles.Get(n).data.TextualDateAndTime : 0;
}

TKNFileFormat TSharedChosenFilesClass::KindOfFile(std::int32_t n) const {
    return n >= 0 && n < FileCount() ? static_cast<TKNFileFormat>(fFiles.Get(n).data.KindOfFile) : fc_Unknown;
}

void TSharedChosenFilesClass::SetKindOfFile(std::int32_t n, TKNFileFormat format) {
    if (n >= 0 && n < FileCount())
        fFiles.Get(n).data.KindOfFile = format;
}

// ---------------------------------------------------------------------------
// The chosen-texts stream

bool TSharedChosenFilesClass::SaveToStream(TStream& Stream) {
    try {
        // The stream has no mark for pending files, so sizes, dates and the total must be real
        // before they are written. The order from here on is header, statistics, count, entries,
        // folders and notes, and ReadFromStream depends on it.
        LookAtPendingFiles();
        fCheck = ChosenTextsHeader(version);
        Stream.WriteBuffer(&fCheck, sizeof fCheck);
        // ReadFromStream takes folder names as single bytes when this version is 0, and they are
        // written below as UTF-16, so it must not stay at 0.
        fExtraStats.version = std::max(fExtraStats.version, 2);
        Stream.WriteBuffer(&fExtraStats, sizeof fExtraStats);
        const std::int32_t count = FileCount();
        Stream.WriteBuffer(&count, sizeof count);
        for (std::int32_t i = 0; i < count; ++i) {
            TChosenFileHolder& file = fFiles.Get(i);
            file.data.version = std::max(file.data.version, 2);
            // The changes below are made to a copy, so the list in memory keeps its real folder
            // index. Folder 0 is stored as -1 and folder 3 as -4; the extra one is there because 0
            // has no sign of its own.
            TChosenFile_BaseRec stored = file.data;
            // The sign of the first word tells this layout from the older one.
            stored.FolderIndex =
                -static_cast<std::int32_t>(std::abs(static_cast<std::int64_t>(file.data.FolderIndex))) - 1;
            stored.jump_to = 0;
            Stream.WriteBuffer(&stored, sizeof stored);
            WriteAString(Stream, file.ShortFileName);
            // A failure here leaves a half-written stream behind. SaveAllChosenToFile writes to
            // memory first, so in that case nothing reaches the disk.
            if (!file.jump_to->SaveToStream(Stream))
                return false;
        }
        WriteLines(Stream, fFolders);
        WriteLines(Stream, fNotes);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TSharedChosenFilesClass::ReadEntries(TStream& Stream) {
    std::int32_t count = 0;
    if (!Stream.ReadWhole(&count, sizeof count))
        return false;
    // A damaged or hostile count is refused before anything is made for it.
    if (count < 0 || count > Stream.BytesLeft() / kLeastEntryBytes)
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        MyYieldProcess();
        TChosenFileRec rec;
        if (!TChosenFileRecFromStream(Stream, rec.data))
            return false;
        rec.ShortFileName = ReadAString(Stream);
        rec.jump_to = std::make_unique<T1LongintList>();
        if (!rec.jump_to->ReadFromStream(Stream))
            return false;
        // Added without AddedAFile, so neither the extension rules nor the counting of bytes
        // apply: the total has already come in with the statistics. The folder indexes point into
        // a folder list that is read only after the entries.
        fFiles.Add(std::make_unique<TChosenFileHolder>(std::move(rec)));
    }
    return true;
}

bool TSharedChosenFilesClass::ReadLines(TStream& Stream, bool wide, TStringList& lines) {
    std::int32_t n = 0;
    if (!Stream.ReadWhole(&n, sizeof n))
        return false;
    // Worked out in 64 bits, as 2,000,000,000 units are 4,000,000,000 bytes, more than a 32-bit
    // number can hold. The check that follows keeps a negative or oversized count from being used
    // to size the text.
    const std::int64_t bytes = static_cast<std::int64_t>(n) * (wide ? 2 : 1);
    if (n < 0 || bytes > Stream.BytesLeft())
        return false;
    UnicodeString text;
    if (wide) {
        text.resize(static_cast<std::size_t>(n));
        if (!Stream.ReadWhole(text.data(), bytes))
            return false;
    } else {
        std::string ansi(static_cast<std::size_t>(n), '\0');
        if (!Stream.ReadWhole(ansi.data(), bytes))
            return false;
        text = AnsiBytesToUnicode(ansi);
    }
    lines.SetText(Trim(text));
    return true;
}

bool TSharedChosenFilesClass::ReadFromStream(TStream& Stream) {
    // The old list is gone even when the stream turns out to be unusable, and a failure part-way
    // can leave the entries read so far. Callers have to go by the result.
    ClearThem();
    try {
        TCheckSignature sig{};
        if (!Stream.ReadWhole(&sig, sizeof sig) || !HeaderIsChosenTexts(sig))
            return false;
        fCheck = sig;
        // The version read here is the one SaveToStream puts into the header the next time the
        // list is saved.
        version = sig.save_height;
        if (!ExtraStatsRecFromStream(Stream, fExtraStats))
            return false;
        if (!ReadEntries(Stream))
            return false;
        TStringList folders;
        // Lists with statistics version 0 hold folder names as single bytes and later ones as
        // UTF-16. The notes are read as UTF-16 in either case.
        if (!ReadLines(Stream, fExtraStats.version != 0, folders))
            return false;
        fFolders.Assign(folders);
        return ReadLines(Stream, true, fNotes);
    } catch (const std::exception&) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// TKNFileDetails

TKNFileDetails::TKNFileDetails(bool ARestrictTo3LetterExtensions, tool_type ATool,
                               TChosenFilesErrorEvent AOnError)
    : TSharedChosenFilesClass(ARestrictTo3LetterExtensions, AOnError, ATool) {}

// The tool's name is part of the file name, so tools with different names do not overwrite each
// other's lists.
UnicodeString TKNFileDetails::TempFilename() const {
    return IncludeTrailingPathDelimiter(C1::my_temp_path()) + Tool_Name(Tool()) + u".chosen_texts";
}

bool TKNFileDetails::SavedToTempFile() {
    const UnicodeString name = TempFilename();
    const bool saved = SaveAllChosenToFile(name);
    if (saved)
        Log(Format(u"%s saved %s", {name, u"YES"}));
    return saved;
}

bool TKNFileDetails::LoadedChosenFromTempFile() {
    // The name does not end in ".txt", so the file is read as a stream, and any result other than
    // tvl_KN_Format is a failure.
    return ReadChosenFromFile(TempFilename()) == tvl_KN_Format;
}

// Written whole beside the old file and renamed over it, so that a failed
// write never leaves a reader an empty or half-written choice.
bool TKNFileDetails::SaveAllChosenToFile(const UnicodeString& AFilename) {
    TMemoryStream stream;
    // The list is first built in memory, so if it cannot be put together the old file is not
    // touched at all.
    if (!SaveToStream(stream))
        return false;
    return SafeReplaceFile(AFilename, std::string_view(static_cast<const char*>(stream.Memory()),
                                                       static_cast<std::size_t>(stream.Size())));
}

TVLFileReadMode TKNFileDetails::ReadChosenFromFile(const UnicodeString& AFilename) {
    ClearThem();
    // The extension alone decides, in upper or lower case, whether the file is taken as a list of
    // names or as a chosen-texts stream.
    if (SameText(ExtractFileExt(AFilename), u".txt"))
        return ReadChosenFromPlainTextFile(AFilename);
    if (!FileExists(AFilename))
        return tvl_failed;
    try {
        TFileStream stream(AFilename, fmOpenRead | fmShareDenyNone);
        return ReadFromStream(stream) ? tvl_KN_Format : tvl_failed;
    } catch (const std::exception&) {
        return tvl_failed;
    }
}

TVLFileReadMode TKNFileDetails::ReadChosenFromPlainTextFile(const UnicodeString& AFilename) {
    if (FileExists(AFilename)) {
        TStringList lines;
        try {
            lines.LoadFromFile(AFilename);
        } catch (const std::exception&) {
            return tvl_failed;
        }
        for (std::int32_t i = 0; i < lines.Count(); ++i) {
            const UnicodeString line = Trim(lines[i]);
            if (line.empty())
                continue;
            UnicodeString file_name, date_text;
            // The parts may come in either order: one that exists as a file is the name, and
            // another that is not empty is taken as the date. If a line has several of a kind, the
            // last one counts.
            for (const UnicodeString& part : TabbedParts(line)) {
                if (part.empty())
                    continue;
                if (DriveAndFileExist(part))
                    file_name = part;
                else
                    date_text = part;
            }
            // A line that names no existing file is skipped without ending the load.
            if (file_name.empty())
                continue;
            TChosenFileRec rec = RecordOfFileOnDisk(file_name);
            const UnicodeString folder = ExcludeTrailingPathDelimiter(ExtractFilePath(file_name));
            // An unknown folder gives -1 and is added by AddedAFile only if the file itself is
            // accepted, so a refused file leaves no folder behind.
            rec.data.FolderIndex = GetFolderIndex(folder);
            // A date in the list replaces only the textual date. FileDate keeps what the disk
            // said.
            if (!date_text.empty())
                rec.data.TextualDateAndTime = JulianDateRoutines::UserStrDateAndTimeParsed(date_text);
            MyYieldProcess();
            AddIfNotInAlready(std::move(rec), folder);
        }
        Notes().Add(Format(C2::KNNManyTextFilesLoadedFrom(), {static_cast<double>(FileCount()), AFilename}));
    }
    // A missing list and one that yields no files both count as a failure.
    return FileCount() > 0 ? tvl_txt : tvl_failed;
}

// Only the full names are written, one to a line. Textual dates, notes and jump-to positions are
// lost this way and need SaveAllChosenToFile.
bool TKNFileDetails::WriteAllChosenToFileAsPlainText(const UnicodeString& AFilename) {
    TStringList lines;
    for (std::int32_t i = 0; i < FileCount(); ++i)
        lines.Add(FullFilename(i));
    try {
        lines.SaveToFile(AFilename, teUnicode);
    } catch (const std::exception& e) {
        Log(Format(u"cannot write %s: %s", {AFilename, Utf8ToUtf16(e.what())}));
        return false;
    }
    return true;
}

UnicodeString TKNFileDetails::SizeAsString(std::int64_t ASize) {
    // The format groups thousands and shows no decimals, so 1234567 comes out as 1,234,567 where
    // the comma is the separator.
    return Format(u"%.0n", {static_cast<double>(ASize)});
}

UnicodeString TKNFileDetails::WordsAsString(std::int32_t aWords) {
    // Zero is shown as unknown too, and not only the -1 of a file whose words were never counted.
    return aWords <= 0 ? UnicodeString(u"??") : Format(u"%.0n", {static_cast<double>(aWords)});
}

UnicodeString TKNFileDetails::WantedAsString(TFileWantedType aWanted) {
    switch (aWanted) {
    case cf_wanted:
        return C2::KNOK();
    case cf_unwanted:
        return Format(C2::KNXNotFound(), {u""});
    default:
        return u"??";
    }
}

UnicodeString TKNFileDetails::FormatJulianDateAsString(double aDate, TTimeLinePlotbase Plotbasis) {
    return JulianDateRoutines::JulianToStringRemovingConst(Plotbasis, false, aDate);
}

// ---------------------------------------------------------------------------
// Jump-to positions and Wine

std::int32_t FirstJumpPosition(T1LongintList* list) {
    if (list == nullptr || list->Count() == 0)
        return 0;
    // Zero is the answer for having nowhere to jump, so a stored position below 1 is raised to 1
    // to keep the two apart.
    const std::int32_t position = std::max(list->GetAValue(0), 1);
    Log(Format(u"Jumping to position %d (hex %s)", {position, IntToHex(position, 8)}));
    return position;
}

std::int32_t NextJumpPosition(T1LongintList* list) {
    if (list == nullptr || list->Count() == 0)
        return 0;
    // The entry is freed before it is deleted, because afterwards index 0 is the next one. The
    // list is used up as it goes: 120 and 300 give 300 on this call and 0 on the one after.
    list->FreeAndNilOne(0);
    list->Delete(0);
    return FirstJumpPosition(list);
}

bool RunningUnderWine() {
    // The answer is fixed, so ZipMemberExists and CheckForUnicode go on to open archives and do
    // not take their early way out.
    return false;
}

// Never under Wine, so no routine is avoided.
bool AvoidDodgyRoutine(const UnicodeString&) {
    return RunningUnderWine();
}

// Sets the textual date, by which files are sorted and shown. FileDate, which CheckDuplicates
// compares, is not changed.
void TSharedChosenFilesClass::SetFileDate(std::int32_t index, double date) {
    if (index >= 0 && index < FileCount())
        fFiles.Get(index).data.TextualDateAndTime = date;
}

} // namespace kn
