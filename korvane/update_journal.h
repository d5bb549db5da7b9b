// The record an update keeps while it installs, and the recovery of an
// update that was cut off. The version checker stages every file of an
// update in staging folders (".verwatch-staging-*") inside the folders the
// files go to, then moves them into place one by one. Before the first
// staging folder is made and again before the first move, it writes a small
// journal into the program folder (through the safe writer, so it is whole
// or absent); the journal names the staging folders and every file's three
// places. A process ended anywhere on the way leaves a journal from which
// the next start of the version checker or of the controller finishes the
// installation, or undoes it, and removes the staging folders.
//
// A file is moved so that its name is never missing: the old file first
// gets a second name (a hard link) in the staging folder, then the new file
// is renamed over the name. Putting it back is a rename of that second name
// over the name.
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

// The start of a staging folder's name; mkdtemp adds six characters.
inline constexpr char kUpdateStagingPrefix[] = ".verwatch-staging-";

// One file of an update: its name, the new file staged for it and the
// second name of the old file, both in a staging folder beside the name, and
// whether the name held an old file when the moves began.
struct TJournalFile {
    std::string target;
    std::string staged;
    std::string backup;
    bool had_old = false;
};

enum class TJournalState : std::uint8_t {
    // Files are being staged; nothing is moved yet.
    staging,
    // Files are being moved into place: a recovery finishes the moves.
    moving,
    // A move failed and the replaced files are being put back: a recovery
    // puts back the rest.
    undoing,
};

struct TUpdateJournal {
    TJournalState state = TJournalState::staging;
    // The program folder the journal was written in, without a trailing
    // delimiter: its files' names hold it, and a folder reached by another
    // name since (a memory stick mounted elsewhere) holds none of them.
    std::string program_folder;
    std::vector<std::string> staging_folders;
    std::vector<TJournalFile> files;
};

// "<program folder>.verwatch-journal"; the folder has a trailing delimiter.
UnicodeString UpdateJournalFileName(const UnicodeString& program_folder);
std::string UpdateJournalText(const TUpdateJournal& journal);
// False for a journal that is not whole or names a place it must not: every
// staging folder is named ".verwatch-staging-*", and every file's staged
// and backup names lie in one of them, which lies in the target's folder.
bool ParseUpdateJournal(std::string_view bytes, TUpdateJournal& journal);
// Through the safe writer; false (with the journal as it was) on failure.
bool WriteUpdateJournal(const UnicodeString& program_folder, const TUpdateJournal& journal);
// Removes the journal and flushes the program folder.
bool RemoveUpdateJournal(const UnicodeString& program_folder);

// Gives the old file (when there is one) its second name, then renames the
// new file over the name. False, with the name as it was, when either step
// fails, the name holds a folder, or an old file is there where the journal
// says none was (or the other way round).
bool MoveStagedFileIntoPlace(const TJournalFile& file);
// Puts the file's old entry back under its name, or removes the new file of
// a name that had none. False when the old entry could not be put back.
bool PutReplacedFileBack(const TJournalFile& file);
// Removes the staging folder (a folder named ".verwatch-staging-*" only)
// with what it holds.
void RemoveStagingFolder(const std::string& folder);

// Moves every file whose staged file is still there into place, in order;
// false at the first move that fails.
bool FinishUpdateMoves(const TUpdateJournal& journal);
// Writes the journal as undoing, then puts every file back, last first.
// False, with `kept` holding the files whose old entries are not back under
// their names, when the journal could not be written (nothing is then put
// back) or a file could not be put back.
bool UndoUpdateMoves(const UnicodeString& program_folder, TUpdateJournal& journal,
                     std::vector<TJournalFile>& kept);
// "<name> (the old file is kept as <second name>)", joined by "; ".
UnicodeString KeptOldFilesText(const std::vector<TJournalFile>& kept);
// After a whole installation or undoing: flushes the files' folders, removes
// the staging folders (the journal's and the others given), then the
// journal; false when the journal could not be removed. After an undoing the
// journal is first written as naming the staging folders alone; when that
// fails, nothing is removed (the next recovery ends it).
bool EndUpdateJournal(const UnicodeString& program_folder, const TUpdateJournal& journal,
                      const std::vector<std::string>& more_staging_folders = {});

// Called before every change the installation or a recovery makes on the
// disk (a journal written or removed, a second name made, a rename, a
// removal), so that a test can end the process at any of them. Empty
// removes it.
void SetUpdateStepHook(std::function<void()> hook);
void UpdateStep();

// The installation lock: an exclusive flock on the program folder itself,
// held by an installation from its first staged file to its end and taken
// by a recovery, so that a recovery never works on the files of an
// installation that runs.
class TUpdateInstallLock {
public:
    explicit TUpdateInstallLock(const UnicodeString& program_folder);
    TUpdateInstallLock(const TUpdateInstallLock&) = delete;
    TUpdateInstallLock& operator=(const TUpdateInstallLock&) = delete;
    ~TUpdateInstallLock();
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// What a recovery found and did.
struct TUpdateRecovery {
    // A journal or a staging folder was found.
    bool found = false;
    // Every file is whole again (all of the update, or none of it).
    bool whole = true;
    // For the user and the log; empty when nothing was found.
    UnicodeString message;
};

// Run at every start of the version checker and of the controller: finishes
// the moves of an update cut off while moving, puts back the files of one cut
// off while undoing, and removes the staging folders the journal names and
// those left in the program folder and its "temp". The data folder's are
// left unless the journal names them: other program folders share it, and
// an update of one of those may be cut off or running. The journal goes
// once every file is whole. A put-back that fails keeps the journal and the
// staging folders, and the message names where the old files are. Does
// nothing while another process installs into the program folder (it holds
// the lock).
TUpdateRecovery RecoverInterruptedUpdate(const UnicodeString& program_folder);

} // namespace kn
