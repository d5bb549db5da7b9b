// File and folder helpers every program shares: existence tests that leave
// network paths alone when asked, ".bak" backups, copies and moves that keep
// dates or folder structure, guarded mass deletion, file and folder lists,
// file dates, checksums, and the folder macros that make stored file names
// portable between machines.
//
// Names may be Linux paths or Windows-form stored names (drive letter and
// "\"); both "/" and "\" count as path delimiters in the name operations.
// A network path begins with two delimiters. Names are compared exactly
// (drive letters ignoring case); only sorting by name ignores case.
#pragma once

#include "genpack1/JulianDateRoutines.h"
#include "genpack1/basic_types.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace kn {

// Folder macros: a stored file name may begin with one of these instead of
// a real folder.
inline const UnicodeString user_dir_const = u"$userdir";
inline const UnicodeString user_drive_const = u"$user_drive";
// The name of the file being handled, in output-name patterns.
inline const UnicodeString same_file_const = u"$SAME_FILE";

enum TKNFilestatus : std::uint8_t { fs_unknown, fs_exists, fs_moved };

// ---------------------------------------------------------------------------
// Existence and attributes; none of these raises.

bool IsNetworkPath(std::u16string_view name);
// True for a non-empty name of an existing entry that is not a folder; a
// network path gives `unchecked_result` without being looked at unless
// `check_network`.
bool DriveAndFileExist(const UnicodeString& name, bool check_network, bool unchecked_result);
bool DriveAndFileExist(const UnicodeString& name);
bool DriveAndFolderExist(const UnicodeString& name, bool check_network, bool unchecked_result);
bool DriveAndFolderExist(const UnicodeString& name);
TKNFilestatus GetFileStatusOfAFile(const UnicodeString& name, bool check_network);
bool ReadOnlyFileW(const UnicodeString& name);
bool ReadOnlyFolderW(const UnicodeString& name);
// True when a new file can be made in the folder (a unique one is made and
// removed again).
bool IsDirectoryWriteable(const UnicodeString& folder);
// -1 when the name is not an existing file.
std::int64_t FileSize(const UnicodeString& name);
// The last-write date-time; -1 when the file does not exist.
TDateTime GetFileAge(const UnicodeString& name);
// True when the folder holds no entry whose name does not begin with ".".
bool FolderIsEmpty(const UnicodeString& folder);

// ---------------------------------------------------------------------------
// Names

// The name in macro form (to_macro) or expanded, against the base folder
// (which ends in a delimiter). A name already in macro form is not
// converted again.
UnicodeString ConvertedUserFolderInFilename(const UnicodeString& base, const UnicodeString& name,
                                            bool to_macro);
UnicodeString ConvertedFilenameFromUserDirFName(const UnicodeString& base, const UnicodeString& name);
// The same with the running program's folder as base.
UnicodeString ConvertedAppFolderInFilename(const UnicodeString& name, bool to_macro);
// Only the program's drive is converted ("$user_drive").
UnicodeString ConvertedFilenameIfUserDrive(const UnicodeString& name, bool to_macro);
void CheckUserDirConstFolder(TStringList& list, bool to_macro);
// The drive of a name: "C:", the server and share of a network path, or
// empty for Linux paths.
UnicodeString DriveOfName(std::u16string_view name);

UnicodeString CleanedUpFilename(const UnicodeString& path);
UnicodeString RemoveDotsFromFilename(const UnicodeString& text);
UnicodeString FileNameWithParentFolderOnly(const UnicodeString& path);
UnicodeString FileFilterWithinFilterText(const UnicodeString& filter);
UnicodeString FormattedFNAsParameter(const UnicodeString& name);
std::int32_t PathDelimiterCount(std::u16string_view text);
UnicodeString NameUpToXPathDelimiters(const UnicodeString& text, std::int32_t n);
// The leading part of a up to and including its last delimiter before the
// first place where a and b differ; empty when there is none.
UnicodeString CommonDrivePathElements(const UnicodeString& a, const UnicodeString& b);
// The file's folder relative to what it shares with the base folder.
UnicodeString NewSubFolderFrom(const UnicodeString& file_name, const UnicodeString& base);
// The full path, each existing component as stored on disk.
UnicodeString GetLongPathNameW(const UnicodeString& path);
// "full-name|name|name...": the full name, then each name in its folder. A
// last piece of one character is not taken.
std::unique_ptr<TStringList> FoldersFromSameHead(const UnicodeString& text);
bool FolderProposedIsOriginalFolder(const UnicodeString& file_name, const UnicodeString& other);
// The folder (ending in a delimiter) plus the first name, in name order,
// that fits the pattern; empty when none.
UnicodeString FolderWithPattern(const UnicodeString& folder, const UnicodeString& pattern);

// ---------------------------------------------------------------------------
// Copies, backups and deletion

// The ".bak" name: the extension replaced (list.txt -> list.bak).
UnicodeString BackupName(const UnicodeString& name);
bool CopyAFileWithBackup(const UnicodeString& name);
bool DeleteFileKeepingBackup(const UnicodeString& name);
// Leaves the file holding only the UTF-16 mark FF FE.
bool EmptyFileKeepingBackup(const UnicodeString& name);
// True when the file is gone: at once when there is none, else after the
// user agrees ("Delete %s?") and the deletion succeeds.
bool OKToDeleteFile(const UnicodeString& name);
bool CopyFileRetainingDate(const UnicodeString& source, const UnicodeString& target,
                           bool fail_if_exists = false);
bool CopyDateOfFile(const UnicodeString& source, const UnicodeString& target);
bool TryToCopyFileToTEMP(const UnicodeString& name);
// Copies (keeping the date) or moves the file below the target folder,
// keeping its folders relative to what it shares with the target, then
// `extra` when given. Never replaces an existing file.
bool CopyOrMoveAFileRetainingDirStructure(const UnicodeString& file_name, const UnicodeString& extra,
                                          const UnicodeString& target, bool copy);
// Deletes (or moves to move_to) the files that fit the masks, after asking.
// Refuses the root folder, the home folder, the program's folder, a folder
// holding one of these, and the mount point of a fixed device; never
// follows links; masks that would lead outside the folder are ignored. A
// move never replaces a file: a second file of the same name stays. Returns
// the number of files deleted or moved.
std::int32_t DeleteAllFilesOn(const UnicodeString& folder, const UnicodeString& mask,
                              const UnicodeString& move_to, bool move, bool recursive, bool remove_empty);
std::int32_t DeleteAllFilesOn(const UnicodeString& folder, const UnicodeString& mask);
bool RemovedEmptyFolder(const UnicodeString& folder);
// Removes every empty folder below and including the folder, deepest first;
// returns the folders visited.
std::unique_ptr<TStringList> RemoveAllEmptyFolders(const UnicodeString& folder);

// ---------------------------------------------------------------------------
// Lists

std::unique_ptr<TStringList> ListOfAllFilesIn(const UnicodeString& folder, const UnicodeString& mask);
std::unique_ptr<TStringList> ListOfAllFilesMatchingExt(const UnicodeString& file_name,
                                                       const UnicodeString& ext, bool include_self);
struct TFilesAndDirs {
    std::unique_ptr<TStringList> files;
    // The folder first, then its sub-folders, each after its own ones.
    std::unique_ptr<TStringList> dirs;
};
// Masks separated by ";": an extension pattern, or a name pattern relative
// to each folder when it begins with "\".
TFilesAndDirs ListOfFilesAndDirs(const UnicodeString& folder, const UnicodeString& masks, bool recursive);
// By file name then full name, ignoring case; or by last-access time,
// ascending oldest first.
void SortListOfFiles(TStringList& list, bool by_date, bool ascending);

// ---------------------------------------------------------------------------
// Drives and volumes: there are no drive letters here.

std::int32_t NumberOfDrives();
std::int32_t NumberOfNetworkDrives();
UnicodeString AllNetworkDrives();
UnicodeString DriveWithMostFreeSpace();
UnicodeString VolumeID(char16_t drive_letter);
UnicodeString NetworkVolume(char16_t drive_letter);

// ---------------------------------------------------------------------------
// Dates and checksums; the SetFileDate forms return false instead of raising.

bool SetFileDate(const UnicodeString& name, TDateTime date_time);
// Day 1 to 31, month 1 to 12, year 1980 to 2106, a date that exists.
bool SetFileDate(const UnicodeString& name, const TYearMonthDay& ymd, std::int32_t hour);
bool SetFileDate(const UnicodeString& name, const TYearMonthDay& ymd);
bool SetFileDate(const UnicodeString& name, std::int32_t hour, std::int32_t day, std::int32_t month,
                 std::int32_t year);
bool SetFileDate(const UnicodeString& name, std::int32_t day, std::int32_t month, std::int32_t year);
bool SetFileDate(const UnicodeString& name, const UnicodeString& day, const UnicodeString& month,
                 const UnicodeString& year);
// "dd/mm/yyyy": exactly 10 characters.
bool SetFileDate(const UnicodeString& name, const UnicodeString& date_text);

// A file stream that sums its contents.
class TMyCheckSumFileStream : public TFileStream {
public:
    using TFileStream::TFileStream;
    // The suite's four-byte checksum over the whole stream.
    std::int32_t Checksum();
};
std::int32_t CheckSumOfAFile(const UnicodeString& name);

// Hands the dates of a list file (lines of name, TAB, date) to the files
// the callbacks name.
class TFileDateUpdater {
public:
    using TGetNumberOfFiles = Delegate<std::int32_t()>;
    using TGetAFilename = Delegate<UnicodeString(std::int32_t)>;
    using TTellAFileDate = Delegate<void(std::int32_t, TDateTime)>;

    TFileDateUpdater(TGetNumberOfFiles get_number, TGetAFilename get_name, TTellAFileDate tell_date)
        : OnGetNumberOfFiles(get_number), OnGetAFilename(get_name), OnTellAFileDate(tell_date) {}

    TGetNumberOfFiles OnGetNumberOfFiles;
    TGetAFilename OnGetAFilename;
    TTellAFileDate OnTellAFileDate;

    void HandleAFileList(const UnicodeString& list_file);
};

} // namespace kn
