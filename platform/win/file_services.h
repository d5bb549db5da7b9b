// File services the suite expects of the system, over POSIX: attributes,
// last-write and last-access times as local date-times, folder listings
// with wildcard masks, canonical paths, mount points and removable devices,
// and a probe for whether a folder takes new files.
//
// Copies that fail on an existing target, renames that never replace and
// recursive folder creation are CopyFile, RenameFile and ForceDirectories of
// platform/rtl/sysutils.h.
#pragma once

#include "platform/rtl/dateutils.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kn {

// Attribute bits as the suite tests them. There is no system bit here:
// read-only is an entry nobody may write by its mode bits, hidden a name
// beginning with ".", a folder a directory (a symbolic link is never one).
constexpr uint32_t faReadOnly = 0x01;
constexpr uint32_t faHidden = 0x02;
constexpr uint32_t faSysFile = 0x04;
constexpr uint32_t faDirectory = 0x10;
constexpr uint32_t faArchive = 0x20;
constexpr uint32_t faSymLink = 0x400;
constexpr uint32_t INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// The attributes of an entry (a link itself, not what it points to);
// INVALID_FILE_ATTRIBUTES when there is none.
uint32_t GetFileAttributesW(std::u16string_view name);

// The times of a file as local date-times; false when it cannot be read.
bool GetFileTimes(std::u16string_view name, TDateTime& last_write, TDateTime& last_access);
// The size in bytes and the last-write time (a local date-time) of a file,
// read in one look, for those who need both of many files; false, with
// size -1 and last_write -1, when the name is no file (missing or a folder).
bool GetFileSizeAndTime(std::u16string_view name, int64_t& size, TDateTime& last_write);
// The calendar fields of a last-write time in universal time, as the file
// system keeps it (no local time rules applied).
struct TUtcFileTime {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
};
// False, with errno telling why, when the file's times cannot be read.
bool GetFileLastWriteUtc(std::u16string_view name, TUtcFileTime& last_write);
// Sets the last-write time (a local date-time), leaving the access time.
bool SetFileLastWriteTime(std::u16string_view name, TDateTime last_write);

struct TFolderEntry {
    UnicodeString Name; // the entry's own name, without its folder
    uint32_t Attr = 0;
    int64_t Size = 0;
};

// The entries of a folder whose names fit the mask (PathMatchSpecW),
// without "." and ".."; links are listed as links, never followed. Empty
// when the folder cannot be read.
std::vector<TFolderEntry> ListFolder(std::u16string_view folder, std::u16string_view mask);

// The absolute path with links and "." and ".." resolved; empty when the
// entry does not exist.
UnicodeString RealPath(std::u16string_view name);
// True for a folder that is the root of a mounted file system.
bool IsMountPoint(std::u16string_view folder);
// The mount point of the file system that holds an existing entry; empty
// when it does not exist.
UnicodeString MountPointOf(std::u16string_view name);
// True when the entry lies on a device the system reports as removable.
bool IsOnRemovableDevice(std::u16string_view name);
// The user's home folder: $HOME, else the password database's entry.
UnicodeString HomeFolder();

// Deleting a user's file
// Moves the file to the desktop's trash, where the user can get it back;
// false when it could not be moved (the file then stays). Programs with the
// user-interface library have the desktop's trash (SetMoveToTrashHandler);
// without it the file is unlinked.
bool MoveFileToTrash(const UnicodeString& name);
using TMoveToTrashHandler = bool (*)(const UnicodeString& name);
// Installs the desktop's trash; nullptr goes back to unlinking.
void SetMoveToTrashHandler(TMoveToTrashHandler handler);

// True when a new file can be created in the folder: a uniquely named file
// is made (never through a link) and removed at once.
bool CanCreateFileIn(std::u16string_view folder);

// Moves a file so that the move lasts: a rename, then the target's and the
// source's folders flushed; across file systems a copy, flushed, then the
// source removed. An existing target is never replaced. False, with the
// source left where it was, when nothing was moved.
bool MoveFileWriteThrough(std::u16string_view old_name, std::u16string_view new_name);

// Last-write times in DOS form
// The DOS form holds the date in the high word and the time in the low one.
// Packs a local date-time, the seconds rounded down to even; 0 before 1980,
// after 2107 or for a value that names no date.
uint32_t DateTimeToDosFileTime(TDateTime local);
// Unpacks one; 0 when its fields name no date or time.
TDateTime DosFileTimeToDateTime(uint32_t dos);
// A local date-time as a folder listing shows it: taken through the DOS form
// (two-second steps), 0 when that form cannot hold it.
TDateTime ThroughDosFileTime(TDateTime local);

} // namespace kn
