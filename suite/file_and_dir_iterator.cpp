/*
 * Walks a folder tree on disk, gathers the regular files that fit the masks into one listing per
 * folder, and replays those listings through events or copies them into a sorted list.
 * IterateFindingFiles drops the old listings and starts Walk, which recurses and hands zip
 * archives to AddZipMembers. The listings are the shared state: ProcessAllFilesFound,
 * BuildDetailedList and the getters by index read them, so a walk has to come first. Within a
 * listing, names, records and sizes run in step by index, except that a walk of names only leaves
 * the last two empty. The stop flag serves both the walk and the processing, and both reset it
 * when they start.
 */
#include "suite/file_and_dir_iterator.h"

#include "genpack1/file_utils_folders.h"
#include "genpack1/my_ruZadav.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/file_services.h"
#include "platform/win/masks.h"
#include "platform/zip/zip_archive.h"
#include "platform/zip/zip_member_names.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <system_error>

namespace kn {
namespace {

// Deeper trees than this are not walked: a name chain that long is no
// corpus, and the walk must end.
constexpr int kDeepestFolder = 256;

// Empty parts are dropped, so "a;;b;" gives "a" and "b"; spaces are kept as part of a name.
std::vector<UnicodeString> SplitAtSemicolons(const UnicodeString& text) {
    std::vector<UnicodeString> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(u';', start);
        UnicodeString part =
            text.substr(start, end == UnicodeString::npos ? UnicodeString::npos : end - start);
        if (!part.empty())
            parts.push_back(std::move(part));
        if (end == UnicodeString::npos)
            return parts;
        start = end + 1;
    }
}

// An empty list fits nothing: with no file mask set a walk finds no files, and with no excluded
// mask no folder is skipped by mask.
bool AnyMaskFits(std::u16string_view name, const std::vector<UnicodeString>& masks) {
    return std::any_of(masks.begin(), masks.end(),
                       [&](const UnicodeString& m) { return PathMatchSpecW(name, m); });
}

bool IsZipName(const std::string& name) {
    // The length test asks for more than the four characters of the ending, so a file named just
    // ".zip" is not taken for an archive.
    return name.size() > 4 && SameText(Utf8ToUtf16(name.substr(name.size() - 4)), u".zip");
}

// The search record the suite keeps of a file: its date, the low 32 bits
// of its size, and its name; `size` gets the whole size (-1 when the file
// cannot be looked at).
// As GetFileSizeAndTime gives them, for a name within a folder open as
// `folder_fd`: the folder's path is not looked up again for each file.
void SizeAndTimeAt(int folder_fd, const std::string& name, std::int64_t& size, TDateTime& last_write) {
    // Both results are set before the look at the disk, so an early return leaves -1 in each.
    size = -1;
    last_write = -1;
    struct stat st {};
    if (fstatat(folder_fd, name.c_str(), &st, 0) != 0 || S_ISDIR(st.st_mode))
        return;
    size = st.st_size;
    // Whole seconds are converted first, then the nanoseconds are added as a fraction of a day:
    // 500000000 ns is 0.5 s, about 0.0000058 of a day.
    last_write =
        FileDateToDateTime(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9 / SecsPerDay;
}

TMySimpleSearchRec RecordOf(int folder_fd, const std::string& name, UnicodeString short_name,
                            std::int64_t& size) {
    TMySimpleSearchRec record;
    SizeAndTimeAt(folder_fd, name, size, record.DateTime);
    // The low 32 bits are kept and read as signed: 3 GiB (3221225472) becomes -1073741824, 5 GiB
    // becomes 1 GiB, and the -1 of a failed look stays -1. The whole size goes back through
    // `size`.
    record.Size = static_cast<std::int32_t>(static_cast<std::uint32_t>(size & 0xFFFFFFFF));
    record.ShortName = std::move(short_name);
    return record;
}

// The kind of a folder entry (DT_REG, DT_DIR, DT_LNK...), looked at on disk
// only when the folder's listing does not tell it; DT_UNKNOWN when the
// entry cannot be looked at.
unsigned char KindOf(int folder_fd, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type;
    struct stat st {};
    // Without AT_SYMLINK_NOFOLLOW a link would be reported as its target, and Walk could no longer
    // tell it apart and skip it.
    if (fstatat(folder_fd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return DT_UNKNOWN;
    // IFTODT moves the file type bits of the mode down to the listing's codes: octal 0100000, a
    // regular file, becomes 8, which is DT_REG.
    return static_cast<unsigned char>(IFTODT(st.st_mode));
}

} // namespace

void TFileAndDirIterator::SetExcludedDirs(const UnicodeString& names) {
    fExcluded = SplitAtSemicolons(names);
}

void TFileAndDirIterator::SetExcludedSubFolderMask(const UnicodeString& masks) {
    fExcludedMasks = SplitAtSemicolons(masks);
}

void TFileAndDirIterator::SetFileMask(const UnicodeString& masks) {
    fMaskText = masks;
    fMasks = SplitAtSemicolons(masks);
}

bool TFileAndDirIterator::Excluded(std::u16string_view name) const {
    return std::find(fExcluded.begin(), fExcluded.end(), name) != fExcluded.end() ||
           AnyMaskFits(name, fExcludedMasks);
}

bool TFileAndDirIterator::Matches(std::u16string_view name) const {
    return AnyMaskFits(name, fMasks);
}

std::int32_t TFileAndDirIterator::IterateFindingFiles() {
    // The detailed list is left alone, so it still shows the earlier walk until BuildDetailedList
    // runs again.
    Clear(false);
    fStopped = false;
    fFoldersFound = 0;
    UnicodeString start = fStartFolder.empty() ? UnicodeString(u".") : fStartFolder;
    Walk(Utf16ToUtf8(start), 0);
    // Counted from the listings once the walk is over, so the count stays 0 while folders are
    // being examined, and a stopped walk counts what it had gathered.
    fFilesFound = 0;
    for (const TListing& listing : fListings)
        fFilesFound += static_cast<std::int32_t>(listing.full_names.size());
    return fFilesFound;
}

// The index check behind the three getters that return vectors; a null answer makes them return
// their static empty vector.
const TFileAndDirIterator::TListing* TFileAndDirIterator::Listing(std::int32_t i) const {
    return i >= 0 && i < FolderCount() ? &fListings[static_cast<std::size_t>(i)] : nullptr;
}

// The reference points into the listings, so it must not be kept across Clear or another walk.
const std::vector<UnicodeString>& TFileAndDirIterator::fGetOneFolderful(std::int32_t i) const {
    static const std::vector<UnicodeString> none;
    const TListing* listing = Listing(i);
    return listing != nullptr ? listing->full_names : none;
}

const std::vector<TMySimpleSearchRec>& TFileAndDirIterator::FolderRecords(std::int32_t i) const {
    static const std::vector<TMySimpleSearchRec> none;
    const TListing* listing = Listing(i);
    return listing != nullptr ? listing->records : none;
}

const std::vector<std::int64_t>& TFileAndDirIterator::FolderFileSizes(std::int32_t i) const {
    static const std::vector<std::int64_t> none;
    const TListing* listing = Listing(i);
    return listing != nullptr ? listing->sizes : none;
}

UnicodeString TFileAndDirIterator::FolderName(std::int32_t i) const {
    if (i < 0 || i >= FolderCount())
        return UnicodeString();
    return fListings[static_cast<std::size_t>(i)].folder;
}

void TFileAndDirIterator::Clear(bool detailed_too) {
    fListings.clear();
    fFilesFound = 0;
    fFilesProcessed = 0;
    if (detailed_too)
        fDetailed.Clear();
}

// Adds the fitting members to the listing of the folder that holds the archive; inner folders of
// the archive get no listing of their own.
void TFileAndDirIterator::AddZipMembers(const std::string& archive_path, TListing& listing) const {
    const UnicodeString archive_name = Utf8ToUtf16(archive_path);
    TZipArchive archive;
    try {
        archive.Open(archive_name);
    } catch (const EZipError&) {
        // An archive that cannot be read holds no files for the walk.
        return;
    }
    const std::int64_t count = archive.EntryCount();
    for (std::int64_t i = 0; i < count; ++i) {
        TZipEntryDetails details;
        if (!archive.EntryDetails(i, details) || (details.Attr & faDirectory) != 0)
            continue;
        const UnicodeString stored = archive.EntryName(i);
        if (!StoredNameAcceptable(Utf16ToUtf8(stored)))
            continue;
        // Stored names may use either separator: "docs/a.txt" and "docs\a.txt" both give "a.txt".
        // The masks and the hidden test see this last part alone, and neither the sub-folder
        // setting nor the exclusions are applied to folders inside the archive.
        const std::size_t slash = stored.find_last_of(u"/\\");
        const UnicodeString member_name = slash == UnicodeString::npos ? stored : stored.substr(slash + 1);
        if (!Matches(member_name) || (!fIncludeHidden && member_name.starts_with(u'.')))
            continue;
        listing.full_names.push_back(archive_name + u"\\" + stored);
        if (fNamesOnly)
            continue;
        TMySimpleSearchRec record;
        record.DateTime = details.DateTime;
        record.Size = static_cast<std::int32_t>(static_cast<std::uint32_t>(details.Size & 0xFFFFFFFF));
        // The short name starts with the archive's own name, so that joined to the listing's
        // folder it still leads to the member.
        record.ShortName = ExtractFileName(archive_name) + u"\\" + stored;
        listing.records.push_back(record);
        listing.sizes.push_back(details.Size);
    }
}

// Lists one folder completely and closes it before going down, so the recursion does not hold a
// folder handle open per level.
void TFileAndDirIterator::Walk(const std::string& folder, int depth) {
    ++fFoldersFound;
    if (OnFolderExamined)
        OnFolderExamined(Utf8ToUtf16(folder));
    // One look at the folder lists its entries with their kinds; each file
    // found is then looked at once, by its name within the open folder.
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened has already been counted and announced as examined; it just
    // yields no listing.
    if (dir == nullptr)
        return;
    // The descriptor belongs to `dir` and ends with closedir, so the records have to be made
    // before that call.
    const int fd = dirfd(dir);
    // Each file's name in the folder's bytes (the order of the listing) and
    // as the suite keeps it.
    std::vector<std::pair<std::string, UnicodeString>> files;
    std::vector<std::string> subfolders;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const unsigned char kind = KindOf(fd, *entry);
        // Links to files are passed over as well as links to folders.
        if (kind == DT_LNK)
            continue;
        if (!fIncludeHidden && name.starts_with('.'))
            continue;
        if (kind == DT_DIR) {
            if (fSubfolders && !Excluded(Utf8ToUtf16(name)))
                subfolders.emplace_back(name);
            continue;
        }
        if (kind != DT_REG)
            continue;
        UnicodeString wide = Utf8ToUtf16(name);
        // An archive is taken whatever the masks say about its own name, because they are applied
        // to its members later. With ReadZipfiles off, a zip file has to fit the masks like other
        // files.
        if ((fReadZipfiles && IsZipName(std::string(name))) || Matches(wide))
            files.emplace_back(name, std::move(wide));
    }
    // readdir gives no useful order. The comparison is by bytes, so "B.txt" comes before "a.txt".
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::sort(subfolders.begin(), subfolders.end());
    // A folder that already ends in a slash gets no second one: "/" stays "/", while "data"
    // becomes "data/".
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    // The prefix ends a name's sequences: the names widen apart.
    const UnicodeString wide_prefix = Utf8ToUtf16(prefix);
    TListing listing;
    listing.folder = Utf8ToUtf16(folder);
    listing.full_names.reserve(files.size());
    if (!fNamesOnly) {
        listing.records.reserve(files.size());
        listing.sizes.reserve(files.size());
    }
    for (auto& [f, wide] : files) {
        if (fReadZipfiles && IsZipName(f)) {
            AddZipMembers(prefix + f, listing);
            continue;
        }
        std::int64_t size = -1;
        // Made in one piece: a name is the prefix and the short name.
        UnicodeString full_name;
        full_name.reserve(wide_prefix.size() + wide.size());
        full_name.append(wide_prefix).append(wide);
        listing.full_names.push_back(std::move(full_name));
        if (fNamesOnly)
            continue;
        // The short name is moved away here, so the full name has to be built first. RecordOf also
        // fills `size`, which the next line stores at the same index; a file that has vanished
        // meanwhile keeps its place with size -1.
        listing.records.push_back(RecordOf(fd, f, std::move(wide), size));
        listing.sizes.push_back(size);
    }
    closedir(dir);
    // Folders without matches get no listing, so FolderCount can be smaller than FoldersFound.
    if (!listing.full_names.empty())
        fListings.push_back(std::move(listing));
    // The head folder is depth 0; a folder at depth 256 is still listed, but its sub-folders are
    // not entered.
    if (depth >= kDeepestFolder)
        return;
    for (const std::string& sub : subfolders) {
        // The flag is looked at between sub-folders, so the folder at hand is listed in full; the
        // outer levels then find it set and return too.
        if (fStopped)
            return;
        MyYieldProcess();
        Walk(prefix + sub, depth + 1);
    }
}

void TFileAndDirIterator::ProcessAllFilesFound() {
    fStopped = false;
    fFilesProcessed = 0;
    const std::int32_t total = fFilesFound;
    const TMySimpleSearchRec none;
    for (std::size_t f = 0; f < fListings.size() && !fStopped; ++f) {
        // A reference into the listings: an event handler must not call Clear or start a walk
        // while files are being handed out.
        const TListing& listing = fListings[f];
        if (OnFolderProgress)
            OnFolderProgress(static_cast<std::int32_t>(f));
        if (OnFolderFound)
            OnFolderFound(listing.folder);
        if (OnFolderBeingProcessed)
            OnFolderBeingProcessed(listing.folder, static_cast<std::int32_t>(listing.full_names.size()));
        for (std::size_t i = 0; i < listing.full_names.size() && !fStopped; ++i) {
            MyYieldProcess();
            // After a walk of names only there are no records, so the index test passes the empty
            // one.
            if (OnFile)
                OnFile(listing.full_names[i], i < listing.records.size() ? listing.records[i] : none);
            ++fFilesProcessed;
            // Multiplied in 64 bits, since 30000000 files times 100 would not fit in 32. The
            // division rounds down: 1 of 3 files reports 33, and the last file reports 100.
            if (OnFilesProgress && total > 0)
                OnFilesProgress(
                    static_cast<std::int32_t>(static_cast<std::int64_t>(fFilesProcessed) * 100 / total));
        }
    }
}

// Built from the records, so after a walk of names only the list comes out empty.
void TFileAndDirIterator::BuildDetailedList(TMySimpleSearchRecSort sort_1, TMySimpleSearchRecSort sort_2) {
    fDetailed.Clear();
    for (const TListing& listing : fListings)
        for (const TMySimpleSearchRec& record : listing.records)
            fDetailed.AddOne(listing.folder, record);
    fDetailed.sort_1 = sort_1;
    fDetailed.sort_2 = sort_2;
    fDetailed.DoASort(sort_1, sort_2, true);
}

} // namespace kn
