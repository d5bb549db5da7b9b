// The version checker's decisions, free of its window: where each file of a
// downloaded archive goes, unpacking one archive, emptying the download
// folder, the data folder, the start argument and the status a run ends
// with.
#pragma once

#include "korvane/update_journal.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kn {

// The file the suite never replaces from a download.
inline constexpr char16_t kProtectedFileName[] = u"kn8occasional.dll";

enum class TInstallPlace : std::uint8_t { not_installed, program_folder, data_folder };

// Where a file of that name goes, by the kind of its extension.
TInstallPlace InstallPlaceByKind(const UnicodeString& file_name);

// The name a zip member is installed under: its stored name after the last
// "/" or "\". Empty for a member to skip ("", "." or ".."), and `refused`
// set for a stored name that is absolute or holds a ".." part.
UnicodeString MemberInstallName(const UnicodeString& stored_name, bool& refused);

// Files the suite writes for the user in the settings folder (besides its
// ".ini" files). An update never replaces one: it installs its own copy only
// where none exists, else beside the user's under BesideUsersCopyName.
bool IsUsersOwnFile(const UnicodeString& file_name);
// "history_list.txt" gives "history_list.new.txt".
UnicodeString BesideUsersCopyName(const UnicodeString& file_name);

// An update being installed, all of it or nothing. It takes the program
// folder's lock and recovers an update cut off there before anything else
// (korvane/update_journal.h), and fails, leaving that record alone, when the
// recovery cannot make the folder whole. The files of every archive are
// first written into staging folders made inside their target folders (so
// on the same file system, and moving them into place is a rename); only
// when every file is staged whole are they moved into place. A failed move
// puts every replaced file back; a process ended on the way is recovered
// from the journal at the next start or installation.
//
// Settings files, "settings_folder.txt", the protected file and empty
// members are never installed; the user's own files (IsUsersOwnFile) only
// where none exists or beside (under the first name beside that holds no
// other file of the user's); a name that held no file when it was staged
// never replaces one that appeared since: the new file goes beside it as
// "name.new.ext". A name that is a link stays a link: one that leads to a
// file of the same folder by its bare name has that file replaced; any other
// leads out of the suite's folders and is left alone, the new file going
// beside it, and the notes say so. The version checker's own program goes
// to "temp" of the program folder with its SHA-256 beside it; programs
// become executables of mode 0755 and libraries "libx.so". Missing target
// folders are made.
class TUpdateInstallation {
public:
    // Both folders with a trailing delimiter.
    TUpdateInstallation(const UnicodeString& program_folder, const UnicodeString& data_folder);
    TUpdateInstallation(const TUpdateInstallation&) = delete;
    TUpdateInstallation& operator=(const TUpdateInstallation&) = delete;
    // Removes the staging folders with what they hold, then the journal,
    // unless a replaced file could not be put back (both then stay).
    ~TUpdateInstallation();

    // Stages every member of the archive that is to be installed and
    // answers how many files it gives. An archive that cannot be read
    // whole (a missing one too), a member that cannot be staged (a full
    // disk, a folder in its place) fails the installation, and nothing is
    // staged after that. `yield` lets events through between members.
    std::int32_t StageArchive(const UnicodeString& archive, const std::function<void()>& yield);
    bool Failed() const { return failed_; }
    // Moves every staged file into place and makes the moves last; false
    // when the installation failed or a move did, and then every target is
    // as it was before (or Problem says where the old files are).
    bool Commit();
    // Why the installation cannot go on, when it is more than a file that
    // could not be staged: another installation runs, an earlier one could
    // not be recovered, the journal cannot be written, a replaced file could
    // not be put back. Empty otherwise.
    const UnicodeString& Problem() const { return problem_; }
    // What the user is told besides, one sentence each: the recovery of an
    // earlier installation, links left alone with the files beside them.
    const std::vector<UnicodeString>& Notes() const { return notes_; }
    // The recovery of the folder run first changed program files.
    bool RecoveryChangedProgramFiles() const { return recovery_changed_program_files_; }

private:
    // False, the installation failed, when another installation holds the
    // program folder (or this one failed before).
    bool HoldsProgramFolder();
    bool DataRoot(std::uint32_t& root);
    bool StageFile(std::uint32_t root, std::string name, std::string_view bytes, bool executable);
    bool FollowLinkInFolder(int folder, std::uint32_t root, std::string& name, std::string_view bytes);
    // Names the file kept under the first name beside `name`, and the new
    // one's name, where the new file had to take another.
    void NoteKeptBeside(std::uint32_t root, const std::string& name, const std::string& beside);
    int StagingFor(std::uint32_t root, const std::string& folder);

    UnicodeString program_folder_;
    UnicodeString data_folder_;
    TUpdateFolderLock lock_;
    TUpdateJournal journal_;
    TUpdateWork work_;
    // Per file of the journal: whether its name held a file when staged.
    std::vector<bool> had_file_;
    UnicodeString problem_;
    std::vector<UnicodeString> notes_;
    bool failed_ = false;
    bool journal_written_ = false;
    // The journal was ended, or must stay for the next recovery.
    bool ended_ = false;
    bool recovery_changed_program_files_ = false;
};

// Installs one downloaded archive as a TUpdateInstallation of it alone does,
// and answers the number of files it gave (0 when nothing was installed).
std::int32_t UnzipOneDownload(const UnicodeString& archive, const UnicodeString& program_folder,
                              const UnicodeString& data_folder, const std::function<void()>& yield);

// The folder the archives are downloaded into, with a trailing delimiter:
// "updates" in the suite's folder of the user's cache folder
// ($XDG_CACHE_HOME, else $HOME/.cache, + "/korvane/", the instance's name
// added under a named instance), on disk rather than in the runtime folder's
// memory. The folders above it are made, the suite's private; the download
// makes "updates" itself, private, and refuses it otherwise. Empty when
// there is no cache folder.
UnicodeString VersionCheckerDownloadFolder();
// Removes every "*.zip" entry of the folder without following links; a
// folder of that name stays. Run before the downloads and once they are
// installed (or failed), so no archive stays behind.
void CleanDownloadFolder(const UnicodeString& folder);

// The lock that keeps two version checkers of the user from sharing the
// download folder: an exclusive flock on the folder itself, made private
// when missing. Not held when another checker holds it (Busy) or the folder
// cannot be had private; the folder is then left alone.
class TDownloadFolderLock {
public:
    explicit TDownloadFolderLock(const UnicodeString& folder);
    TDownloadFolderLock(const TDownloadFolderLock&) = delete;
    TDownloadFolderLock& operator=(const TDownloadFolderLock&) = delete;
    ~TDownloadFolderLock();
    bool Held() const { return fd_ >= 0; }
    bool Busy() const { return busy_; }

private:
    int fd_ = -1;
    bool busy_ = false;
};

// The build of the suite installed in the program folder (with a trailing
// delimiter): the version note of its controller, "a.b.c.d" as the update
// control file writes builds; empty when it cannot be read.
UnicodeString InstalledOverallBuild(const UnicodeString& program_folder);
// Empty when the update's build is above the build installed in the program
// folder; otherwise the reason not to install it.
UnicodeString ReasonNotToInstall(const UnicodeString& program_folder, const UnicodeString& update_build);

// The data folder, with a trailing delimiter: the folder the settings-folder
// information names ("self" already made the program folder), else the
// suite's folder in the documents.
UnicodeString ChooseDataFolder(const UnicodeString& named_folder,
                               const UnicodeString& documents_kvane_folder);

// Takes the first start argument as the update server's base address when it
// is an https address; anything else leaves the project's default.
void TakeStartArguments(const std::vector<UnicodeString>& arguments);

// The status line at the end of an update run.
UnicodeString FinalRunStatus(bool downloads_succeeded, bool unzip_succeeded, std::int32_t file_count);
// Whether the run ends the program (which then starts the controller).
bool RunEndsTheProgram(bool downloads_succeeded, bool unzip_succeeded, std::int32_t file_count);

} // namespace kn
