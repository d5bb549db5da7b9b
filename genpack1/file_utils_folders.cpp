/*
 * Tests, names, lists, copies, deletes and dates files and folders. Names may use "/" or "\" and
 * may carry a drive or a macro for the program's folder or drive; helpers at the top split and
 * compare them. Bulk deletion first refuses protected folders, then lets ListOfFilesAndDirs
 * collect every match, then asks the user, and only then moves files or sends them to the trash.
 * Folders are removed children first, because rmdir takes only empty ones. The SetFileDate
 * overloads all end in SetFileLastWriteTime, and failures are mostly reported as false, -1 or an
 * empty result.
 */
#include "genpack1/file_utils_folders.h"

#include "genpack1/bare_assemb.h"
#include "genpack1/my_ruZadav.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"
#include "platform/win/file_services.h"
#include "platform/win/programs.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kn {

namespace {

bool IsDelim(char16_t c) {
    return c == u'/' || c == u'\\';
}

std::string Bytes(std::u16string_view name) {
    return Utf16ToUtf8(UnicodeString(name));
}

// stat follows symbolic links, so a link is judged by its target and a broken link counts as
// missing. An empty name is refused without asking the system.
bool StatOf(std::u16string_view name, struct stat& st) {
    return !name.empty() && stat(Bytes(name).c_str(), &st) == 0;
}

// The delimiter a name uses: "\" for Windows-form names, else "/".
char16_t DelimOf(std::u16string_view name) {
    return name.find(u'\\') != std::u16string_view::npos && name.find(u'/') == std::u16string_view::npos
               ? u'\\'
               : u'/';
}

std::size_t LastDelim(std::u16string_view s) {
    return s.find_last_of(u"/\\");
}

// The delimiter stays on the folder, so FolderPart and LeafPart joined give the name back. A name
// without a delimiter has an empty folder part.
UnicodeString FolderPart(std::u16string_view s) {
    const std::size_t at = LastDelim(s);
    return at == std::u16string_view::npos ? UnicodeString() : UnicodeString(s.substr(0, at + 1));
}

UnicodeString LeafPart(std::u16string_view s) {
    const std::size_t at = LastDelim(s);
    return UnicodeString(at == std::u16string_view::npos ? s : s.substr(at + 1));
}

// An empty name comes back as "/", which is the root and not the current folder.
UnicodeString WithDelim(const UnicodeString& folder) {
    if (!folder.empty() && IsDelim(folder.back()))
        return folder;
    return folder + DelimOf(folder);
}

// Stops at one character, so the root "/" survives while "a//" becomes "a".
UnicodeString WithoutDelim(UnicodeString folder) {
    while (folder.size() > 1 && IsDelim(folder.back()))
        folder.pop_back();
    return folder;
}

// Only the letters a to z are raised; accented letters are compared as they stand.
char16_t UpperAscii(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               return UpperAscii(x) == UpperAscii(y);
           });
}

bool StartsWithMacro(std::u16string_view name) {
    return name.starts_with(user_dir_const) || name.starts_with(user_drive_const);
}

// Whether `name` begins with `head`, the drive compared ignoring case and
// the rest exactly.
bool BeginsWithFolder(std::u16string_view name, std::u16string_view head) {
    if (name.size() < head.size())
        return false;
    // The drive length is taken from the head. With the head "c:\suite\", the name
    // "C:\suite\a.txt" matches, but "C:\Suite\a.txt" does not.
    const std::size_t drive = DriveOfName(head).size();
    return SameIgnoringCase(name.substr(0, drive), head.substr(0, drive)) &&
           name.substr(drive, head.size() - drive) == head.substr(drive);
}

UnicodeString ExpandedFromMacro(const UnicodeString& base, const UnicodeString& name) {
    if (const std::size_t at = name.find(user_dir_const); at != UnicodeString::npos) {
        // Skips the macro and the delimiter after it, because the base brings its own closing
        // delimiter. Whatever stood before the macro is dropped.
        const std::size_t rest = at + user_dir_const.size() + 1;
        return base + (rest < name.size() ? name.substr(rest) : UnicodeString());
    }
    if (const std::size_t at = name.find(user_drive_const); at != UnicodeString::npos) {
        const UnicodeString rest = name.substr(at + user_drive_const.size());
        const UnicodeString drive = DriveOfName(base);
        // The drive carries no delimiter, so one is supplied when the rest lacks it: with the base
        // "c:\suite\", the drive macro followed by "texts" gives "c:\texts".
        if (!rest.empty() && IsDelim(rest.front()))
            return drive + rest;
        return drive + DelimOf(base) + rest;
    }
    return name;
}

UnicodeString AbsolutePath(const UnicodeString& path) {
    // A name with a drive or a leading delimiter of either kind is already anchored and is
    // returned unchanged.
    if (path.empty() || IsDelim(path.front()) || !DriveOfName(path).empty())
        return path;
    // With a null buffer getcwd allocates the result itself, hence the free below. If it fails,
    // the relative name is returned as it came.
    char* cwd = getcwd(nullptr, 0);
    if (cwd == nullptr)
        return path;
    UnicodeString result = Utf8ToUtf16(cwd);
    free(cwd);
    return WithDelim(result) + path;
}

// Sorting makes results independent of the order in which the file system lists its entries;
// FolderWithPattern relies on it for its first match.
std::vector<TFolderEntry> SortedEntries(std::u16string_view folder, std::u16string_view mask) {
    std::vector<TFolderEntry> entries = ListFolder(folder, mask);
    std::sort(entries.begin(), entries.end(),
              [](const TFolderEntry& a, const TFolderEntry& b) { return a.Name < b.Name; });
    return entries;
}

bool IsListedFile(const TFolderEntry& e) {
    return (e.Attr & (faDirectory | faHidden | faSysFile)) == 0;
}

// Unlike IsListedFile this does not test the system attribute, so system folders are entered while
// system files are left out.
bool IsListedFolder(const TFolderEntry& e) {
    return (e.Attr & faDirectory) != 0 && (e.Attr & faHidden) == 0;
}

// Sub-folders of `folder` (ending in "/"), each after its own sub-folders;
// links and dot names are not entered.
void CollectDeepestFirst(const UnicodeString& folder, TStringList& dirs) {
    for (const TFolderEntry& e : SortedEntries(folder, u"*")) {
        MyYieldProcess();
        if (!IsListedFolder(e))
            continue;
        const UnicodeString sub = folder + e.Name + u"/";
        // Going down before adding puts children first: a folder "a" holding "b" and "c" yields
        // "a/b/", "a/c/", then "a/". The starting folder itself is not added.
        CollectDeepestFirst(sub, dirs);
        dirs.Add(sub);
    }
}

// Adds the starting folder too, and parents before children; read backwards, the list is in the
// right order for removal.
void CollectParentFirst(const UnicodeString& folder, TStringList& dirs) {
    dirs.Add(folder);
    for (const TFolderEntry& e : SortedEntries(folder, u"*")) {
        MyYieldProcess();
        if (IsListedFolder(e))
            CollectParentFirst(folder + e.Name + u"/", dirs);
    }
}

// True when `inner` is `outer` or lies below it (both canonical).
bool IsWithin(const UnicodeString& inner, const UnicodeString& outer) {
    if (inner.empty() || outer.empty())
        return false;
    if (outer == u"/" || inner == outer)
        return true;
    // The character after the shared part must be "/", or "/data/abc" would pass as lying within
    // "/data/ab".
    return inner.size() > outer.size() && inner.starts_with(outer) && inner[outer.size()] == u'/';
}

// Folders whose contents must never go in one sweep: the root, the home
// folder, the program's folder and any folder holding one of them, and the
// mount point of a fixed device.
bool IsProtectedFolder(const UnicodeString& canonical) {
    if (canonical == u"/")
        return true;
    // The order of the arguments matters: a folder is refused when the guarded one lies in it. If
    // the home folder is "/home/u", clearing "/home" is refused, but "/home/u/texts" may be
    // cleared.
    for (const UnicodeString& guarded : {RealPath(HomeFolder()), RealPath(ProgramFolder())})
        if (IsWithin(guarded, canonical))
            return true;
    return IsMountPoint(canonical) && !IsOnRemovableDevice(canonical);
}

// The folder and mask a mask piece names for one folder of the list; false
// when it would lead outside the folder being cleared.
bool MaskPlace(const UnicodeString& dir, UnicodeString piece, const UnicodeString& canonical_root,
               UnicodeString& place, UnicodeString& mask) {
    std::replace(piece.begin(), piece.end(), u'\\', u'/');
    // A piece with a leading slash is a path below the folder; any other piece is matched at the
    // end of names, so ".txt" becomes "*.txt".
    const UnicodeString pattern = piece.starts_with(u"/") ? dir + piece.substr(1) : dir + u"*" + piece;
    place = FolderPart(pattern);
    mask = LeafPart(pattern);
    // The check is made on the resolved path, since ".." in a piece or a link on the way can lead
    // out of the root without showing in the text. An empty resolved path also gives false.
    return IsWithin(RealPath(place), canonical_root);
}

// A range check only: 31 April passes here and is left to TryEncodeDate to refuse.
bool ValidFileDate(std::int32_t day, std::int32_t month, std::int32_t year) {
    return day >= 1 && day <= 31 && month >= 1 && month <= 12 && year >= 1980 && year <= 2106;
}

// Holds the sort keys, worked out once per entry, so comparing neither converts case nor asks the
// disk again. The object pointer travels with its text.
struct SortEntry {
    UnicodeString text;
    void* object;
    UnicodeString leaf_key, full_key;
    TDateTime accessed;
};

} // namespace

// ---------------------------------------------------------------------------
// Existence and attributes

bool IsNetworkPath(std::u16string_view name) {
    return name.size() >= 2 && IsDelim(name[0]) && IsDelim(name[1]);
}

namespace {

// Whether name is there as a folder (want_folder) or as a file; a network
// path not to be checked gives unchecked_result.
bool DriveAndEntryExist(const UnicodeString& name, bool check_network, bool unchecked_result,
                        bool want_folder) {
    if (name.empty())
        return false;
    // Answered before the disk is touched, so an unreachable server cannot hold up a caller that
    // chose not to check.
    if (IsNetworkPath(name) && !check_network)
        return unchecked_result;
    struct stat st;
    // Whatever is not a folder counts as a file here, devices and pipes included.
    return StatOf(name, st) && S_ISDIR(st.st_mode) == want_folder;
}

} // namespace

bool DriveAndFileExist(const UnicodeString& name, bool check_network, bool unchecked_result) {
    return DriveAndEntryExist(name, check_network, unchecked_result, false);
}

bool DriveAndFileExist(const UnicodeString& name) {
    return DriveAndFileExist(name, true, false);
}

bool DriveAndFolderExist(const UnicodeString& name, bool check_network, bool unchecked_result) {
    return DriveAndEntryExist(name, check_network, unchecked_result, true);
}

bool DriveAndFolderExist(const UnicodeString& name) {
    return DriveAndFolderExist(name, true, false);
}

// A folder under this name also gives fs_moved, as only a file counts as existing.
TKNFilestatus GetFileStatusOfAFile(const UnicodeString& name, bool check_network) {
    if (IsNetworkPath(name) && !check_network)
        return fs_unknown;
    return DriveAndFileExist(name) ? fs_exists : fs_moved;
}

bool ReadOnlyFileW(const UnicodeString& name) {
    const uint32_t attr = GetFileAttributesW(name);
    // The failure value has all its bits set, so without the first test a missing file would look
    // read-only.
    return attr != INVALID_FILE_ATTRIBUTES && (attr & faReadOnly) != 0;
}

bool ReadOnlyFolderW(const UnicodeString& name) {
    const uint32_t attr = GetFileAttributesW(name);
    return attr != INVALID_FILE_ATTRIBUTES && (attr & faDirectory) != 0 && (attr & faReadOnly) != 0;
}

bool IsDirectoryWriteable(const UnicodeString& folder) {
    return CanCreateFileIn(folder);
}

// Returns -1 for a missing name or a folder, which keeps them apart from an empty file of size 0.
std::int64_t FileSize(const UnicodeString& name) {
    struct stat st;
    if (!StatOf(name, st) || S_ISDIR(st.st_mode))
        return -1;
    return st.st_size;
}

// GetFileTimes delivers both times together; the access time is fetched and ignored. -1 means the
// times could not be read.
TDateTime GetFileAge(const UnicodeString& name) {
    TDateTime written = -1, accessed = -1;
    if (!GetFileTimes(name, written, accessed))
        return -1;
    return written;
}

bool FolderIsEmpty(const UnicodeString& folder) {
    // Names beginning with a dot do not count, so a folder can be empty here and still be refused
    // by rmdir.
    for (const TFolderEntry& e : ListFolder(folder, u"*"))
        if (!e.Name.starts_with(u"."))
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// Names

UnicodeString DriveOfName(std::u16string_view name) {
    // Gives "c:" for "c:\texts", "//server/share" for "//server/share/a.txt" and nothing for
    // "/data/a.txt". The result has no closing delimiter.
    if (name.size() >= 2 && name[1] == u':' && UpperAscii(name[0]) >= u'A' && UpperAscii(name[0]) <= u'Z')
        return UnicodeString(name.substr(0, 2));
    if (IsNetworkPath(name)) {
        const std::size_t server_end = name.find_first_of(u"/\\", 2);
        if (server_end == std::u16string_view::npos)
            return UnicodeString(name);
        const std::size_t share_end = name.find_first_of(u"/\\", server_end + 1);
        // When no delimiter follows the share, share_end is npos and substr takes the name to its
        // end.
        return UnicodeString(name.substr(0, share_end));
    }
    return {};
}

UnicodeString ConvertedUserFolderInFilename(const UnicodeString& base, const UnicodeString& name,
                                            bool to_macro) {
    if (!to_macro)
        return ConvertedFilenameFromUserDirFName(base, name);
    // A name that already begins with a macro is left alone, so converting twice does no harm.
    if (name.empty() || base.empty() || StartsWithMacro(name))
        return name;
    if (!SameIgnoringCase(DriveOfName(base), DriveOfName(name)))
        return name;
    // The base must end in a delimiter: taking the name from base.size() - 1 keeps that delimiter
    // behind the macro. With "c:\suite\" (9 characters) and "c:\suite\texts\a.txt", the part kept
    // is "\texts\a.txt". The base itself is not matched here and gets the drive macro below.
    if (name != base && BeginsWithFolder(name, base))
        return user_dir_const + name.substr(base.size() - 1);
    const UnicodeString rest = name.substr(DriveOfName(name).size());
    if (!rest.empty() && IsDelim(rest.front()))
        return user_drive_const + rest;
    // A name relative to the current folder (a script's "in/small") lies on
    // no drive: it is kept as written, as "$user_drive/in/small" would read
    // back as another folder.
    if (DriveOfName(name).empty())
        return name;
    // Reached by a name such as "c:a.txt", which has a drive but no delimiter after it.
    return user_drive_const + DelimOf(base) + rest;
}

UnicodeString ConvertedFilenameFromUserDirFName(const UnicodeString& base, const UnicodeString& name) {
    return ExpandedFromMacro(base, name);
}

UnicodeString ConvertedAppFolderInFilename(const UnicodeString& name, bool to_macro) {
    return ConvertedUserFolderInFilename(ProgramFolder(), name, to_macro);
}

UnicodeString ConvertedFilenameIfUserDrive(const UnicodeString& name, bool to_macro) {
    const UnicodeString drive = DriveOfName(ProgramFolder());
    if (to_macro) {
        // Without a drive in the program folder's name there is nothing to replace, and the name
        // stays as it is.
        if (drive.empty() || StartsWithMacro(name) || !SameIgnoringCase(DriveOfName(name), drive))
            return name;
        return user_drive_const + name.substr(drive.size());
    }
    if (!name.starts_with(user_drive_const))
        return name;
    return drive + name.substr(user_drive_const.size());
}

void CheckUserDirConstFolder(TStringList& list, bool to_macro) {
    for (int i = 0; i < list.Count(); ++i)
        list.SetStrings(i, ConvertedAppFolderInFilename(list[i], to_macro));
}

// Works on the last component only, so "a/b?c*.txt" gives "bc.txt". The result is empty when no
// character is left.
UnicodeString CleanedUpFilename(const UnicodeString& path) {
    static constexpr std::u16string_view refused = u"\\/:|<>^+=?[]\"*";
    UnicodeString result;
    for (char16_t c : LeafPart(path))
        if (c >= 32 && refused.find(c) == std::u16string_view::npos)
            result += c;
    return result;
}

UnicodeString RemoveDotsFromFilename(const UnicodeString& text) {
    UnicodeString result = text;
    std::erase(result, u'.');
    return result;
}

UnicodeString FileNameWithParentFolderOnly(const UnicodeString& path) {
    const std::size_t at = LastDelim(path);
    if (at == UnicodeString::npos)
        return path;
    const UnicodeString folder = path.substr(0, at);
    const UnicodeString parent = LeafPart(folder);
    // A file directly under the root has no parent name and keeps its leading delimiter: "/a.txt"
    // stays "/a.txt", while "/data/texts/a.txt" gives "texts/a.txt".
    if (parent.empty())
        return path.substr(at);
    return parent + path.substr(at);
}

// Takes what stands in the first pair of brackets: "Texts (*.txt)" gives "*.txt". Without a
// complete pair the whole text is the filter, and an empty result becomes "*.*".
UnicodeString FileFilterWithinFilterText(const UnicodeString& filter) {
    UnicodeString result = filter;
    const std::size_t open = filter.find(u'(');
    if (open != UnicodeString::npos) {
        const std::size_t close = filter.find(u')', open + 1);
        if (close != UnicodeString::npos)
            result = filter.substr(open + 1, close - open - 1);
    }
    result = Trim(result);
    return result.empty() ? UnicodeString(u"*.*") : result;
}

// Only the name of an existing file is quoted, so switches and other parameters pass through
// unchanged.
UnicodeString FormattedFNAsParameter(const UnicodeString& name) {
    return DriveAndFileExist(name) ? u"\"" + name + u"\"" : name;
}

std::int32_t PathDelimiterCount(std::u16string_view text) {
    return static_cast<std::int32_t>(std::count_if(text.begin(), text.end(), IsDelim));
}

// The delimiters are counted from the start, a leading one included: "/data/texts/a" with n = 2
// gives "/data". Too few delimiters, or n below 1, give an empty text.
UnicodeString NameUpToXPathDelimiters(const UnicodeString& text, std::int32_t n) {
    std::int32_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (IsDelim(text[i]) && ++seen == n)
            return text.substr(0, i);
    return {};
}

UnicodeString CommonDrivePathElements(const UnicodeString& a, const UnicodeString& b) {
    const std::size_t drive = DriveOfName(a).size();
    std::size_t differ = 0;
    const std::size_t n = std::min(a.size(), b.size());
    // Case is ignored only within a two-character drive such as "c:"; a network drive and the rest
    // of the path must agree exactly. The result is spelled as in the first name.
    while (differ < n && (differ < drive && drive == 2 ? UpperAscii(a[differ]) == UpperAscii(b[differ])
                                                       : a[differ] == b[differ]))
        ++differ;
    // A delimiter at the first difference ends a component that only one of
    // the two has ("/data/ab/" against "/data/abc/"): it is not shared.
    std::size_t last = UnicodeString::npos;
    for (std::size_t i = 0; i < differ; ++i)
        if (IsDelim(a[i]))
            last = i;
    return last == UnicodeString::npos ? UnicodeString() : a.substr(0, last + 1);
}

// Finds the folders of the file that lie below what it shares with the base. For
// "/data/texts/in/a.txt" and the base "/data/out" the shared part is "/data/", and the result is
// "texts/in".
UnicodeString NewSubFolderFrom(const UnicodeString& file_name, const UnicodeString& base) {
    const UnicodeString base_delim = WithDelim(base);
    UnicodeString common = CommonDrivePathElements(file_name, base_delim);
    // Nothing in common can mean different drives, so the paths are compared again without their
    // first three characters. For "c:\texts\in\a.txt" and "d:\texts\" this gives "d:\texts\".
    if (common.empty()) {
        const UnicodeString drive = DriveOfName(base);
        if (drive.empty())
            return {};
        const UnicodeString f = file_name.size() > 3 ? file_name.substr(3) : UnicodeString();
        const UnicodeString b = base_delim.size() > 3 ? base_delim.substr(3) : UnicodeString();
        common = drive + u"\\" + CommonDrivePathElements(f, b);
    }
    // From here only the length of the shared part is used, so it does not matter that it may
    // carry the drive of the base.
    const UnicodeString head = WithDelim(common);
    const UnicodeString folder = FolderPart(file_name);
    UnicodeString result = folder.size() > head.size() ? folder.substr(head.size()) : UnicodeString();
    while (!result.empty() && IsDelim(result.back()))
        result.pop_back();
    return result.size() == 1 ? UnicodeString() : result;
}

// File names are case-sensitive here, so every component found on disk is
// already spelled as stored: the full form is the absolute path with "."
// and ".." resolved.
UnicodeString GetLongPathNameW(const UnicodeString& path) {
    const UnicodeString full = AbsolutePath(path);
    // A Windows-form name is returned as it is; only names from the root are taken apart.
    if (full.empty() || full.front() != u'/')
        return full;
    std::vector<UnicodeString> parts;
    std::size_t from = 1;
    while (from <= full.size()) {
        std::size_t slash = full.find(u'/', from);
        if (slash == UnicodeString::npos)
            slash = full.size();
        const UnicodeString part = full.substr(from, slash - from);
        // ".." is resolved in the text without reading the disk, so a link counts as an ordinary
        // folder, unlike with RealPath. At the root it has no effect: "/../a" gives "/a".
        if (part == u"..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != u".") {
            parts.push_back(part);
        }
        from = slash + 1;
    }
    UnicodeString result;
    for (const UnicodeString& part : parts)
        result += u"/" + part;
    // The closing slash is kept if the path had one, and a path that resolves to nothing becomes
    // the root.
    if (result.empty() || (full.back() == u'/' && !parts.empty()))
        result += u"/";
    return result;
}

// The first piece gives the folder for the others: "/data/aa|bb|cc" yields "/data/aa", "/data/bb"
// and "/data/cc".
std::unique_ptr<TStringList> FoldersFromSameHead(const UnicodeString& text) {
    auto list = std::make_unique<TStringList>();
    std::vector<UnicodeString> pieces;
    std::size_t from = 0;
    while (true) {
        const std::size_t bar = text.find(u'|', from);
        pieces.push_back(Trim(std::u16string_view(text).substr(
            from, bar == UnicodeString::npos ? UnicodeString::npos : bar - from)));
        if (bar == UnicodeString::npos)
            break;
        from = bar + 1;
    }
    // Without a first piece there is no folder to put before the others, so the list stays empty.
    if (pieces.front().empty())
        return list;
    list->Add(pieces.front());
    const UnicodeString head = FolderPart(pieces.front());
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const bool last = i + 1 == pieces.size();
        // Empty pieces are skipped, and so is a last piece of a single character.
        if (pieces[i].empty() || (last && pieces[i].size() == 1))
            continue;
        list->Add(head + pieces[i]);
    }
    return list;
}

bool FolderProposedIsOriginalFolder(const UnicodeString& file_name, const UnicodeString& other) {
    if (file_name.empty() || other.empty())
        return false;
    // Both names are made absolute first, so a relative and a full name of the same folder agree.
    // The comparison is exact in case and does not follow links.
    return FolderPart(GetLongPathNameW(file_name)) == FolderPart(GetLongPathNameW(other));
}

UnicodeString FolderWithPattern(const UnicodeString& folder, const UnicodeString& pattern) {
    const std::vector<TFolderEntry> entries = SortedEntries(folder, pattern);
    // The name is appended directly, so the folder must be passed with its closing delimiter.
    // Folders matching the pattern count as well as files.
    return entries.empty() ? UnicodeString() : folder + entries.front().Name;
}

// ---------------------------------------------------------------------------
// Copies, backups and deletion

UnicodeString BackupName(const UnicodeString& name) {
    return ChangeFileExt(name, u".bak");
}

bool CopyAFileWithBackup(const UnicodeString& name) {
    // The last argument is false, so an older backup is overwritten.
    return CopyFile(name, BackupName(name), false);
}

// The file is only deleted or emptied once its backup is safe.
bool DeleteFileKeepingBackup(const UnicodeString& name) {
    if (!DriveAndFileExist(name))
        return false;
    // If the copy fails the file stays. The result tells that the file was there, not that it was
    // deleted.
    if (CopyAFileWithBackup(name))
        DeleteFile(name);
    return true;
}

bool EmptyFileKeepingBackup(const UnicodeString& name) {
    if (!DriveAndFileExist(name))
        return false;
    // What remains is the mark FF FE alone, that is, an empty UTF-16 little-endian text.
    if (CopyAFileWithBackup(name))
        SafeReplaceFile(name, "\xFF\xFE");
    return true;
}

bool OKToDeleteFile(const UnicodeString& name) {
    // A missing file needs no question and counts as done. False below means either that the user
    // declined or that the trash did not take the file.
    if (!DriveAndFileExist(name))
        return true;
    if (ShowMessageBox(u"Confirmation", Format(u"Delete %s?", {name}), mbOKCancel, TMsgDlgIcon::Question) !=
        mrOk)
        return false;
    // To the desktop's trash, where the user can get it back.
    return MoveFileToTrash(name);
}

bool CopyFileRetainingDate(const UnicodeString& source, const UnicodeString& target, bool fail_if_exists) {
    if (!DriveAndFileExist(source))
        return false;
    // The date must come second, because writing the copy gives the target a new time. An existing
    // target makes the result false when fail_if_exists is set.
    return CopyFile(source, target, fail_if_exists) && CopyDateOfFile(source, target);
}

bool CopyDateOfFile(const UnicodeString& source, const UnicodeString& target) {
    TDateTime written, accessed;
    if (!DriveAndFileExist(target) || !GetFileTimes(source, written, accessed))
        return false;
    // Only the last-write time is carried over; the access time is read along with it but not set.
    return SetFileLastWriteTime(target, written);
}

bool TryToCopyFileToTEMP(const UnicodeString& name) {
    if (!DriveAndFileExist(name))
        return false;
    // This is a folder named TEMP beside the file, not the system's temporary folder. An earlier
    // copy in it is overwritten.
    const UnicodeString temp = FolderPart(name) + u"TEMP";
    return ForceDirectories(temp) && CopyFile(name, temp + u"/" + LeafPart(name), false);
}

bool CopyOrMoveAFileRetainingDirStructure(const UnicodeString& file_name, const UnicodeString& extra,
                                          const UnicodeString& target, bool copy) {
    UnicodeString folder = WithoutDelim(target);
    // For "/data/texts/in/a.txt" and the target "/data/out", the file goes to
    // "/data/out/texts/in/a.txt"; a non-empty extra adds one more folder before the leaf name.
    if (const UnicodeString sub = NewSubFolderFrom(file_name, target); !sub.empty())
        folder += u"/" + sub;
    if (!extra.empty())
        folder += u"/" + extra;
    if (!ForceDirectories(folder))
        return false;
    const UnicodeString target_name = folder + u"/" + LeafPart(file_name);
    // The copy refuses to overwrite a file already under the target name.
    if (copy)
        return CopyFileRetainingDate(file_name, target_name, true);
    // Across file systems the copy is whole on the disk before the original
    // goes, and a failed copy leaves nothing under the target's name.
    return MoveFileWriteThrough(file_name, target_name);
}

std::int32_t DeleteAllFilesOn(const UnicodeString& folder, const UnicodeString& mask,
                              const UnicodeString& move_to, bool move, bool recursive, bool remove_empty) {
    const UnicodeString canonical = RealPath(folder);
    // An empty name is refused outright. A folder whose resolved path is empty passes this test,
    // but ListOfFilesAndDirs then returns empty lists for it.
    if (folder.empty() || (!canonical.empty() && IsProtectedFolder(canonical))) {
        ShowMessageBox(u"No Way!", u"Won't delete all files on " + folder, mbOKOnly, TMsgDlgIcon::Warning);
        return 0;
    }
    // All files are listed before the question is asked, so the number the user agrees to is the
    // number of files tried.
    const TFilesAndDirs found = ListOfFilesAndDirs(folder, mask, recursive);
    const int count = found.files->Count();
    std::int32_t done = 0;
    if (count > 0) {
        const UnicodeString question =
            UnicodeString(u"File(s) already found there.\r") +
            (count == 1 ? Format(u"Delete the one %s file in %s?", {mask, folder})
                        : Format(u"Delete all %d %s files in %s?", {count, mask, folder}));
        // Declining ends the whole call, the removal of empty folders included. With no matching
        // files nothing is asked and that removal still runs.
        if (ShowMessageBox(u"Sure?", question, mbOKCancel, TMsgDlgIcon::Question) != mrOk)
            return 0;
        for (int i = 0; i < count; ++i) {
            MyYieldProcess();
            const UnicodeString& file = (*found.files)[i];
            if (move) {
                // Files from all sub-folders land side by side in the one target folder, since
                // only the leaf name is kept.
                if (MoveFileWriteThrough(file, WithDelim(move_to) + LeafPart(file)))
                    ++done;
            } else if (MoveFileToTrash(file)) {
                // A file that cannot go to the trash stays, and is not counted.
                ++done;
            }
        }
    }
    if (remove_empty)
        for (int i = 1; i < found.dirs->Count(); ++i)
            rmdir(Bytes((*found.dirs)[i]).c_str());
    return done;
}

std::int32_t DeleteAllFilesOn(const UnicodeString& folder, const UnicodeString& mask) {
    // The flags mean: to the trash, with sub-folders, and with emptied sub-folders removed.
    return DeleteAllFilesOn(folder, mask, UnicodeString(), false, true, true);
}

bool RemovedEmptyFolder(const UnicodeString& folder) {
    // A folder that is not there counts as removed; one that still holds something gives false.
    if (!DriveAndFolderExist(folder))
        return true;
    return rmdir(Bytes(folder).c_str()) == 0;
}

std::unique_ptr<TStringList> RemoveAllEmptyFolders(const UnicodeString& folder) {
    auto visited = std::make_unique<TStringList>();
    if (!DriveAndFolderExist(folder))
        return visited;
    CollectParentFirst(WithDelim(folder), *visited);
    // Backwards through a parents-first list, so a folder that held only empty folders is empty by
    // its turn. Entry 0, the given folder itself, is tried last.
    for (int i = visited->Count() - 1; i >= 0; --i)
        rmdir(Bytes((*visited)[i]).c_str());
    // The list names every folder visited, whether or not it could be removed.
    return visited;
}

// ---------------------------------------------------------------------------
// Lists

std::unique_ptr<TStringList> ListOfAllFilesIn(const UnicodeString& folder, const UnicodeString& mask) {
    auto list = std::make_unique<TStringList>();
    const UnicodeString head = WithDelim(folder);
    for (const TFolderEntry& e : SortedEntries(folder, mask)) {
        MyYieldProcess();
        if (IsListedFile(e))
            list->Add(head + e.Name);
    }
    return list;
}

std::unique_ptr<TStringList> ListOfAllFilesMatchingExt(const UnicodeString& file_name,
                                                       const UnicodeString& ext, bool include_self) {
    const UnicodeString leaf = LeafPart(file_name);
    // Only the extension changes: "a.txt" with ".*" looks for "a.*", which finds the file itself
    // too, hence include_self.
    const UnicodeString mask = ChangeFileExt(leaf, ext);
    auto list = ListOfAllFilesIn(FolderPart(file_name), mask);
    if (!include_self)
        for (int i = list->Count() - 1; i >= 0; --i)
            if ((*list)[i] == FolderPart(file_name) + leaf)
                list->Delete(i);
    return list;
}

TFilesAndDirs ListOfFilesAndDirs(const UnicodeString& folder, const UnicodeString& masks, bool recursive) {
    TFilesAndDirs result{std::make_unique<TStringList>(), std::make_unique<TStringList>()};
    const UnicodeString root = WithoutDelim(folder) + u"/";
    const UnicodeString canonical_root = RealPath(root);
    if (canonical_root.empty())
        return result;
    // The root goes in first and its sub-folders follow; DeleteAllFilesOn counts on it being entry
    // 0.
    result.dirs->Add(root);
    if (recursive)
        CollectDeepestFirst(root, *result.dirs);

    std::vector<UnicodeString> pieces;
    for (std::size_t from = 0;;) {
        const std::size_t semi = masks.find(u';', from);
        const UnicodeString piece = Trim(std::u16string_view(masks).substr(
            from, semi == UnicodeString::npos ? UnicodeString::npos : semi - from));
        // Blank pieces are dropped, so a stray semicolon does not turn into a mask for everything.
        // Masks with no piece left list folders but no files.
        if (!piece.empty())
            pieces.push_back(piece);
        if (semi == UnicodeString::npos)
            break;
        from = semi + 1;
    }
    // Overlapping masks such as "*.txt;a*", or a mask that names a sub-folder also in the list,
    // can meet a file twice; it must be listed and counted once.
    std::set<UnicodeString> seen;
    for (int d = 0; d < result.dirs->Count(); ++d) {
        for (const UnicodeString& piece : pieces) {
            UnicodeString place, mask;
            if (!MaskPlace((*result.dirs)[d], piece, canonical_root, place, mask))
                continue;
            for (const TFolderEntry& e : SortedEntries(place, mask)) {
                MyYieldProcess();
                if (IsListedFile(e) && seen.insert(place + e.Name).second)
                    result.files->Add(place + e.Name);
            }
        }
    }
    return result;
}

void SortListOfFiles(TStringList& list, bool by_date, bool ascending) {
    std::vector<SortEntry> entries;
    entries.reserve(list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        SortEntry e{list[i], list.Objects(i), {}, {}, 0};
        if (by_date) {
            TDateTime written;
            // Sorting by date uses the last-access time, not the last-write time.
            GetFileTimes(e.text, written, e.accessed);
        } else {
            e.leaf_key = AnsiUpperCase(LeafPart(e.text));
            e.full_key = AnsiUpperCase(e.text);
        }
        entries.push_back(std::move(e));
    }
    const auto before = [by_date](const SortEntry& a, const SortEntry& b) {
        if (by_date)
            return a.accessed < b.accessed;
        if (a.leaf_key != b.leaf_key)
            return a.leaf_key < b.leaf_key;
        // Files of the same name in different folders are put in order by their full names.
        return a.full_key < b.full_key;
    };
    std::sort(entries.begin(), entries.end(), [&](const SortEntry& a, const SortEntry& b) {
        // Descending order swaps the arguments. Negating the result would call equal entries
        // smaller than each other, which std::sort does not allow.
        return ascending ? before(a, b) : before(b, a);
    });
    // A sorted list would put the entries back in its own order.
    list.SetSorted(false);
    list.Clear();
    for (SortEntry& e : entries)
        list.AddObject(std::move(e.text), e.object);
}

// ---------------------------------------------------------------------------
// Drives and volumes

std::int32_t NumberOfDrives() {
    // There are no drive letters here, so this and the functions below return fixed answers
    // without asking the system.
    return 0;
}

std::int32_t NumberOfNetworkDrives() {
    return 0;
}

UnicodeString AllNetworkDrives() {
    return {};
}

UnicodeString DriveWithMostFreeSpace() {
    return {};
}

UnicodeString VolumeID(char16_t) {
    return u"[]";
}

UnicodeString NetworkVolume(char16_t drive_letter) {
    return VolumeID(drive_letter);
}

// ---------------------------------------------------------------------------
// Dates and checksums

bool SetFileDate(const UnicodeString& name, TDateTime date_time) {
    return SetFileLastWriteTime(name, date_time);
}

bool SetFileDate(const UnicodeString& name, const TYearMonthDay& ymd, std::int32_t hour) {
    // Besides refusing impossible dates, this keeps the narrowing to 16 bits below from turning a
    // negative or large number into a plausible one.
    if (!ValidFileDate(ymd.day, ymd.month, ymd.year) || hour < 0 || hour > 23)
        return false;
    TDateTime date, time;
    // Refuses days that a month lacks, such as 31 April or 29 February outside a leap year.
    if (!TryEncodeDate(static_cast<uint16_t>(ymd.year), static_cast<uint16_t>(ymd.month),
                       static_cast<uint16_t>(ymd.day), date) ||
        !TryEncodeTime(static_cast<uint16_t>(hour), 0, 0, 0, time))
        return false;
    // TDateTime counts days with the time as a fraction, so adding joins the two: 12 o'clock adds
    // 0.5.
    return SetFileLastWriteTime(name, date + time);
}

bool SetFileDate(const UnicodeString& name, const TYearMonthDay& ymd) {
    // Without an hour the time is set to noon.
    return SetFileDate(name, ymd, 12);
}

// With four numbers the hour comes first; the three-number form begins with the day. Dropping or
// adding an argument therefore shifts the meaning of all of them.
bool SetFileDate(const UnicodeString& name, std::int32_t hour, std::int32_t day, std::int32_t month,
                 std::int32_t year) {
    return SetFileDate(name, TYearMonthDay{year, month, day}, hour);
}

bool SetFileDate(const UnicodeString& name, std::int32_t day, std::int32_t month, std::int32_t year) {
    return SetFileDate(name, TYearMonthDay{year, month, day}, 12);
}

bool SetFileDate(const UnicodeString& name, const UnicodeString& day, const UnicodeString& month,
                 const UnicodeString& year) {
    std::int32_t d, m, y;
    // All three texts must be numbers before the file is touched.
    if (!TryStrToInt(day, d) || !TryStrToInt(month, m) || !TryStrToInt(year, y))
        return false;
    return SetFileDate(name, d, m, y);
}

bool SetFileDate(const UnicodeString& name, const UnicodeString& date_text) {
    // The layout is fixed as two-digit day, two-digit month and four-digit year: "05.11.1998"
    // gives 5, 11 and 1998. The separators at the third and sixth places are not looked at, so any
    // character will do.
    if (date_text.size() != 10)
        return false;
    return SetFileDate(name, date_text.substr(0, 2), date_text.substr(3, 2), date_text.substr(6, 4));
}

// The sum is taken over whole 4-byte words, so reading in blocks of a
// multiple of 4 bytes gives the sum of the whole file.
std::int32_t TMyCheckSumFileStream::Checksum() {
    // The caller's position is put back at the end, so a sum can be taken in the middle of other
    // reading.
    const std::int64_t saved = Position();
    Seek(0, soBeginning);
    std::vector<std::uint8_t> block(1 << 16);
    std::uint32_t sum = 0;
    while (true) {
        std::int64_t filled = 0;
        // One Read may return less than was asked. Summing after a short read of, say, 6 bytes
        // would split a 4-byte word, so the block is filled before it is summed.
        while (filled < static_cast<std::int64_t>(block.size())) {
            const std::int64_t n =
                Read(block.data() + filled, static_cast<std::int64_t>(block.size()) - filled);
            if (n <= 0)
                break;
            filled += n;
        }
        // The sum is unsigned so that it wraps on overflow, which is well defined.
        sum += My4Checksum(block.data(), static_cast<std::int32_t>(filled));
        // A block that is not full marks the end of the file. If the size is an exact multiple of
        // the block, one more pass with nothing in it ends the loop.
        if (filled < static_cast<std::int64_t>(block.size()))
            break;
    }
    Seek(saved, soBeginning);
    return static_cast<std::int32_t>(sum);
}

// A missing or unreadable file gives 0, which cannot be told from a file whose sum is 0.
std::int32_t CheckSumOfAFile(const UnicodeString& name) {
    if (!DriveAndFileExist(name))
        return 0;
    try {
        TMyCheckSumFileStream stream(name, fmOpenRead | fmShareDenyNone);
        return stream.Checksum();
    } catch (const Exception&) {
        return 0;
    }
}

void TFileDateUpdater::HandleAFileList(const UnicodeString& list_file) {
    // All three callbacks must be set, or nothing is read or reported.
    if (!DriveAndFileExist(list_file) || !OnGetNumberOfFiles || !OnGetAFilename || !OnTellAFileDate)
        return;
    TStringList lines;
    lines.LoadFromFile(list_file);
    std::map<UnicodeString, UnicodeString> dates;
    for (int i = 0; i < lines.Count(); ++i) {
        const UnicodeString& line = lines[i];
        const std::size_t tab = line.find(u'\t');
        if (tab != UnicodeString::npos)
            dates.emplace(line.substr(0, tab), line.substr(tab + 1));
    }
    const std::int32_t n = OnGetNumberOfFiles();
    for (std::int32_t i = 0; i < n; ++i) {
        MyYieldProcess();
        const UnicodeString full = OnGetAFilename(i);
        const UnicodeString leaf = LeafPart(full);
        // The keys are tried in turn and the first hit wins: for "/data/a.txt" they are "a.txt",
        // "/data/a.txt" and "a". Case must agree, and a file with no entry causes no call.
        for (const UnicodeString& key : {leaf, full, ChangeFileExt(leaf, u"")}) {
            if (const auto found = dates.find(key); found != dates.end()) {
                OnTellAFileDate(i, JulianDateRoutines::UserStrDateAndTimeParsed(found->second));
                break;
            }
        }
    }
}

} // namespace kn
