// The record an update keeps while it installs, and the recovery of an
// update that was cut off. The version checker stages every file of an
// update in a staging folder (".verwatch-staging-<id>", the installation's
// own id) inside the folder the file goes to, then moves the files into
// place one by one. A journal in the program folder names those staging
// folders before they are made and, before the first move, every file with
// the identity of its new file and of the old file it replaces. A process
// ended anywhere on the way leaves a journal from which the next start of
// the version checker or of the controller, or the next installation,
// finishes the installation or undoes it, then removes the staging folders
// the journal names, and only those.
//
// As simple as it can be kept sound:
// - One installation or recovery at a time per program folder: each takes
//   the folder's lock (an flock on ".verwatch-lock" in it, opened for
//   writing, or for reading by one who may write the folder, so that only
//   someone who may install can take it; made with the folder's group and
//   its write bits) before it
//   looks for a journal, and holds it to its end. An installation recovers
//   the folder first, and never writes over a journal.
// - Names relative to the install folders, one canonical form each (no
//   ".", "..", empty parts, nor names of the update's own); the folders
//   are recorded with their device and inode, and a journal acts only where
//   they are the same. Every step goes through folder handles that never
//   follow a link (openat, renameat, linkat, unlinkat; O_NOFOLLOW per part).
// - A file is known as the update's by its identity (inode and last-write
//   time), never by its name alone: a file the user saved under a name
//   meanwhile is never taken for the update's.
// - No name is ever missing: an old file first gets a second name (a hard
//   link, or a flushed copy) in the staging folder, then the new file is
//   renamed over the name; a name that held no file is taken with a rename
//   that never replaces, and a file that appeared there meanwhile stays,
//   the new one going beside it as "name.new.ext".
//
// Unit of the controller that stands on the platform alone, so that the
// version checker carries it too.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kn {

// The start of a staging folder's name; the installation's id follows.
inline constexpr char kUpdateStagingPrefix[] = ".verwatch-staging-";
// The journal's and the lock's names in the program folder.
inline constexpr char kUpdateJournalName[] = ".verwatch-journal";
inline constexpr char kUpdateLockName[] = ".verwatch-lock";

// One folder an update installs into (the program folder first, then the
// data folder), as it was when the journal was begun.
struct TJournalRoot {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::string path;
};

// A staging folder: ".verwatch-staging-<id>" in the folder `folder` (a
// canonical name relative to the root, "." for the root itself).
struct TJournalFolder {
    std::uint32_t root = 0;
    std::string folder;
};

// Who a file is: a new file keeps its inode and last-write time through the
// rename that puts it in place, and nothing else has both.
struct TFileIdentity {
    std::uint64_t inode = 0;
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    bool operator==(const TFileIdentity&) const = default;
};

// One file of an update: its canonical name relative to its root, in the
// folder of one of the journal's staging folders, whose "<n>.new" holds the
// new file and "<n>.old" the old file's second name (n: its place in the
// list). `old_inode` is 0 where the name held no file.
struct TJournalFile {
    std::uint32_t root = 0;
    std::string target;
    TFileIdentity new_file;
    std::uint64_t old_inode = 0;
};

enum class TJournalState : std::uint8_t {
    // Files are being staged; nothing is moved yet.
    staging,
    // Files are being moved into place: a recovery finishes the moves.
    moving,
    // A move failed and the replaced files are being put back: a recovery
    // puts back the rest. Read from journals of earlier builds; a putting
    // back now leaves the journal as moving.
    undoing,
    // Every file is whole; the staging folders are being removed.
    ending,
};

struct TUpdateJournal {
    // 16 lowercase hex digits, in every staging folder's name.
    std::string id;
    TJournalState state = TJournalState::staging;
    std::vector<TJournalRoot> roots;
    std::vector<TJournalFolder> folders;
    std::vector<TJournalFile> files;
};

// "<program folder>/.verwatch-journal".
UnicodeString UpdateJournalFileName(const UnicodeString& program_folder);
std::string UpdateJournalText(const TUpdateJournal& journal);
// False for a journal that is not whole or names a place it must not; `why`
// then says so in a few words ("written by an earlier version" for the
// earlier format, which is refused).
bool ParseUpdateJournal(std::string_view bytes, TUpdateJournal& journal, std::string* why = nullptr);
// A canonical name relative to an install folder: parts of 1 to 255 bytes
// joined by "/", none ".", "..", holding a zero byte or starting with
// ".verwatch-".
bool IsCanonicalUpdateName(std::string_view name);
// The folder part of a canonical name ("." for a name in the root) and its
// last part.
std::string FolderPart(const std::string& name);
std::string LastPart(const std::string& name);
// "name.new.ext" for "name.ext", in the same folder; "name.new2.ext" and so
// on for a number above 1. A name that would pass 255 bytes is shortened by
// NameWithinLimit (platform/rtl/short_names.h), the same name again for the
// same name and number.
std::string BesideName(const std::string& name, int number = 1);
// "<folder>/.verwatch-staging-<id>", "." folders left out.
std::string StagingFolderName(const TJournalFolder& folder, const std::string& id);

// Called before every change an installation or a recovery makes on the
// disk, and before the lock is taken, so that a test can end the process
// (or run another recovery) at any of them. Empty removes it.
void SetUpdateStepHook(std::function<void()> hook);
void UpdateStep();

// The program folder held for one installation or recovery: its handle and
// the lock on ".verwatch-lock" in it.
class TUpdateFolderLock {
public:
    explicit TUpdateFolderLock(const UnicodeString& program_folder);
    TUpdateFolderLock(const TUpdateFolderLock&) = delete;
    TUpdateFolderLock& operator=(const TUpdateFolderLock&) = delete;
    ~TUpdateFolderLock();
    bool Held() const { return lock_fd_ >= 0; }
    // Held by another installation or recovery (else the folder or the
    // lock file could not be opened: Why says why).
    bool Busy() const { return busy_; }
    const UnicodeString& Why() const { return why_; }
    // The program folder's handle while held.
    int Folder() const { return folder_fd_; }
    const UnicodeString& Path() const { return path_; }

private:
    UnicodeString path_;
    UnicodeString why_;
    int folder_fd_ = -1;
    int lock_fd_ = -1;
    bool busy_ = false;
};

// What a recovery found and did.
struct TUpdateRecovery {
    // A journal, or a staging folder of unknown origin, was found.
    bool found = false;
    // Every file is whole again (all of the update, or none of it).
    bool whole = true;
    // A file of the program folder was moved or put back: the program that
    // runs is not the one on the disk any more.
    bool changed_program_files = false;
    // For the user and the log; empty when nothing was found.
    UnicodeString message;
};

// The message, with a request to restart the program where the recovery
// changed program files.
UnicodeString UpdateRecoveryText(const TUpdateRecovery& recovery);

// Finishes or undoes the journal's installation in the folder held, removes
// its staging folders and the journal. A journal that cannot be read, was
// written in another folder (or names a data folder that is not the one it
// was written with), or whose old files cannot all be put back stays with
// the staging folders, and the message says why and where the old files
// are. Staging folders in the program folder and its "temp" that no journal
// names are never removed; one that holds an old file is named.
TUpdateRecovery RecoverUpdateInHeldFolder(const TUpdateFolderLock& lock);
// The same after taking the lock; nothing while another installation or
// recovery holds it. A user who may not take it (nor install) is told of a
// journal there, and who may finish it.
TUpdateRecovery RecoverInterruptedUpdate(const UnicodeString& program_folder);

// The journal's installation carried out in the folder held: writing the
// journal, staging files, moving them into place and undoing. Used by the
// version checker's installation and by the recovery.
class TUpdateWork {
public:
    TUpdateWork(const TUpdateFolderLock& lock, TUpdateJournal& journal);
    TUpdateWork(const TUpdateWork&) = delete;
    TUpdateWork& operator=(const TUpdateWork&) = delete;
    ~TUpdateWork();

    // Through a temporary file in the program folder, never through a link;
    // the folder flushed.
    bool WriteJournal();
    bool RemoveJournal();
    // The handle of the root's folder (checked against its identity), of a
    // folder under it (made when `make`), or of a staging folder; -1 when
    // it cannot be had without following a link.
    int Root(std::uint32_t root);
    int FolderOf(std::uint32_t root, const std::string& folder, bool make);
    int Staging(std::uint32_t root, const std::string& folder);
    // Adds the staging folder to the journal, writes it, then makes the
    // folder. Its handle, or -1.
    int MakeStaging(std::uint32_t root, const std::string& folder);

    // Moves every file not yet in place, in order; false at the first that
    // cannot be moved (its new file gone, its old file not what the journal
    // says).
    bool FinishMoves();
    // Puts every file back, last first, without writing the journal (it
    // needs no room, and the journal as it is says to finish or undo);
    // `kept` names those whose old files could not be put back.
    bool UndoMoves(std::vector<std::string>& kept);
    // Writes the journal as ending where it names files, then removes its
    // staging folders and the journal, whether or not that write could be
    // made (removing needs no room).
    bool End();
    bool ChangedProgramFiles() const { return changed_program_files_; }
    // The folder whose file system took a new file under a free name in
    // neither way (a rename that never replaces, a hard link); empty when
    // none did.
    const std::string& RefusingFolder() const { return refusing_folder_; }
    // Leaves the root's files and staging folders out of the work: a data
    // folder that is gone, or is another folder now, since the journal was
    // begun. Its files count as in place and as put back.
    void DropRoot(std::uint32_t root);
    // The journal's files of the roots not dropped.
    std::size_t FileCount() const;
    // "<root path>/<name>".
    std::string FullName(std::uint32_t root, const std::string& name) const;

private:
    bool InPlace(std::size_t index);
    bool MoveIntoPlace(std::size_t index);
    bool PutBack(std::size_t index);
    // Notes the folder of the file as one that takes no new file; false.
    bool RefusedBy(const TJournalFile& file);
    bool KeepOldFile(int folder, const std::string& name, int staging, const std::string& slot);
    void RemoveStaging(const TJournalFolder& folder);
    void Changed(std::uint32_t root);

    const TUpdateFolderLock& lock_;
    TUpdateJournal& journal_;
    std::vector<int> roots_;
    std::vector<std::pair<std::string, int>> folders_;
    bool changed_program_files_ = false;
    std::vector<bool> dropped_roots_;
    std::string refusing_folder_;
    bool Dropped(std::uint32_t root) const { return root < dropped_roots_.size() && dropped_roots_[root]; }
};

} // namespace kn
