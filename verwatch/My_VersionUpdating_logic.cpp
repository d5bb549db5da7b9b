/*
 * Takes downloaded zip archives apart, stages their files inside the target folders and moves the
 * whole set into place, putting the old files back when a move fails. Control runs from the
 * TUpdateInstallation constructor, which locks the folder and recovers a cut-off update, through
 * StageArchive for each archive to Commit. These share journal_, where a file's index also names
 * its staged copy, and failed_, which once set stops staging and makes Commit answer false. Around
 * that stand the private download folder with its lock, the comparison of builds and the texts
 * that end a run.
 */
#include "verwatch/My_VersionUpdating_logic.h"

#include "genpack1/my_types_tools.h"
#include "genpack3/KN8_installable_files_types.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sha256.h"
#include "platform/rtl/sysutils.h"
#include "platform/web/web_update.h"
#include "platform/win/file_version.h"
#include "platform/win/instance.h"
#include "platform/win/programs.h"
#include "platform/zip/zip_archive.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kn {

namespace {

using namespace KN8_installable_files_types;

bool IsPathSeparator(char16_t c) {
    return c == u'/' || c == u'\\';
}

// Compares whole parts between separators, so "a/../b" and "..\x" are caught while "a..b" passes.
bool HoldsParentPart(std::u16string_view name) {
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsPathSeparator(name[end]))
            ++end;
        if (name.substr(start, end - start) == u"..")
            return true;
        // After the last part this lies one past the size, which ends the loop; after a trailing
        // separator it equals the size, and the empty part there is looked at once.
        start = end + 1;
    }
    return false;
}

// $XDG_CACHE_HOME, else $HOME/.cache (made when missing); empty without
// either.
std::string UserCacheFolder() {
    // A relative or empty value counts as unset, so the folder never depends on the current
    // directory.
    const auto absolute = [](const char* value) { return value != nullptr && value[0] == '/'; };
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    const std::string folder = absolute(cache)  ? std::string(cache)
                               : absolute(home) ? std::string(home) + "/.cache"
                                                : std::string();
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    return folder;
}

// A colon in second place counts as a drive, so both "C:\x" and "C:x" are absolute here.
bool IsAbsoluteName(std::u16string_view name) {
    const bool drive = name.size() >= 2 && name[1] == u':';
    return (!name.empty() && IsPathSeparator(name[0])) || drive;
}

// The file "settings_folder.txt" that tells every tool where the user's
// settings are: no update writes it.
constexpr char16_t kSettingsFolderInfoName[] = u"settings_folder.txt";

// The files the suite writes for the user in the settings folder.
constexpr std::u16string_view kUsersOwnFiles[] = {
    u"history_list.txt",
    u"downloaded_media_files.txt",
    u"tags_to_keep.dat",
    u"tags_to_exclude.dat",
    u"entity_tags.dat",
    u"html_entities.txt",
    u"custom_tag_settings.xml",
    u"customised deadkeys.dat",
    u"last_scriptfile.txt",
    u"modified_source_texts_log.txt",
    u"dates_listed.txt",
    u"KNlog.txt",
    u"korvane_log.txt",
    u"as_one_text.txt",
    u"set_history.txt",
    u"recent_search_words.txt",
    u"recent_exclusion_words.txt",
    u"recent_context_words.txt",
    u"lost_filename.txt",
    u"favourite_text_files.dat",
};
// A result list's column layout: the list type's name and this.
constexpr std::u16string_view kColumnLayoutEnding = u" customised.dat";

// The file a member is installed as: its name relative to the program
// folder (root 0) or the data folder.
struct TInstallTarget {
    bool program = false;
    std::string name;
    bool executable = false;
    // Set for the version checker itself: its copy goes under "temp/" and StageArchive stages a
    // ".sha256" file with it.
    bool own_program = false;
};

// False means the member is skipped, and target is then untouched. The name must already be bare,
// as MemberInstallName gives it, because it is compared whole and becomes the path below the root.
bool TargetOf(const UnicodeString& name, const UnicodeString& program_folder, TInstallTarget& target) {
    const TInstallPlace place = InstallPlaceByKind(name);
    if (place == TInstallPlace::not_installed)
        return false;
    // InstallPlaceByKind goes by extension alone and would give settings files a place, so they
    // are held back here.
    if (ExeTypeFromExtension(ExtractFileExt(name)) == ini || name == kProtectedFileName ||
        SameText(name, kSettingsFolderInfoName))
        return false;
    target.program = place == TInstallPlace::program_folder;
    target.own_program = name == GetShortToolFilename(tt_version_checker);
    target.executable = ExeTypeFromExtension(ExtractFileExt(name)) == exe;
    // The running version checker cannot replace itself: the controller
    // puts its new copy in place before it next starts it.
    target.name = Utf16ToUtf8(target.program ? ExtractFileName(SuiteFilePath(program_folder + name)) : name);
    if (target.own_program)
        target.name = "temp/" + target.name;
    return true;
}

// Sixteen hex digits, 64 random bits, name one update.
std::string RandomId() {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::random_device random;
    std::string id;
    for (int i = 0; i < 16; ++i)
        id += kDigits[random() % 16];
    return id;
}

// The trailing delimiter goes first because lexically_normal would keep it: "/a/b/../c/" gives
// "/a/c".
std::string AbsoluteFolder(const UnicodeString& folder) {
    std::error_code ignored;
    const std::filesystem::path path = Utf16ToUtf8(ExcludeTrailingPathDelimiter(folder));
    return std::filesystem::absolute(path, ignored).lexically_normal().string();
}

// Folders are told apart by device and inode, not by path, so a data folder that is the program
// folder under another name shares its root. The descriptor stays the caller's to close.
bool AddRoot(TUpdateJournal& journal, int fd, const std::string& path, std::uint32_t& root) {
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return false;
    // Without a match the loop leaves root at the old size, which is the index of the entry pushed
    // next.
    for (root = 0; root < journal.roots.size(); ++root)
        if (journal.roots[root].device == static_cast<std::uint64_t>(st.st_dev) &&
            journal.roots[root].inode == static_cast<std::uint64_t>(st.st_ino))
            return true;
    journal.roots.push_back(
        {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), path});
    return true;
}

// "." stands for the root itself; leaving it out keeps names in one form, "x.txt" and not
// "./x.txt", as StageFile finds earlier entries by comparing text.
std::string InFolder(const std::string& folder, const std::string& name) {
    return folder == "." ? name : folder + "/" + name;
}

// Whether the regular file of that name in the folder holds exactly these
// bytes.
bool HoldsBytes(int folder, const std::string& name, std::string_view bytes) {
    // O_NONBLOCK keeps the open from waiting on a FIFO of that name, and O_NOFOLLOW makes a link
    // fail, so a link never counts as holding the bytes.
    const int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // A different size settles the answer before anything is read.
    bool same =
        fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) == bytes.size();
    std::string held(bytes.size(), '\0');
    std::size_t got = 0;
    while (same && got < held.size()) {
        const ssize_t n = read(fd, held.data() + got, held.size() - got);
        // An error or an early end leaves got short, and the file then counts as different.
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    return same && got == held.size() && held == bytes;
}

// The first name beside `name` ("name.new.ext", then "name.new2.ext" and on)
// that holds nothing, or holds these very bytes (the update's own copy from
// an earlier run, which it loses nothing to replace); empty when none does.
std::string FreeBesideName(int folder, const std::string& name, std::string_view bytes) {
    constexpr int kMostBesideNames = 99;
    for (int number = 1; number <= kMostBesideNames; ++number) {
        // For "list.txt", when "list.new.txt" holds other bytes, the next try is "list.new2.txt".
        // The descriptor is already that of the name's folder, so only the last part is looked up,
        // while the answer keeps the folder part.
        const std::string beside = BesideName(name, number);
        struct stat st {};
        // Only ENOENT proves the name free; any other error gives the empty answer instead of a
        // guess.
        if (fstatat(folder, LastPart(beside).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? beside : std::string();
        if (HoldsBytes(folder, LastPart(beside), bytes))
            return beside;
    }
    return {};
}

} // namespace

TInstallPlace InstallPlaceByKind(const UnicodeString& file_name) {
    // The kinds left after both tests, settings files among them, fall to the data folder, so a
    // new kind lands there unless it is added to one of the tests.
    const std::uint8_t kind = ExeTypeFromExtension(ExtractFileExt(file_name));
    if (kind == kNoExeType || kind == zipped || kind == res)
        return TInstallPlace::not_installed;
    if (kind == exe || kind == dll || kind == bpl)
        return TInstallPlace::program_folder;
    return TInstallPlace::data_folder;
}

UnicodeString MemberInstallName(const UnicodeString& stored_name, bool& refused) {
    // The whole stored name is tested before its folders are cut off; otherwise "../a.txt" would
    // pass as "a.txt".
    refused = IsAbsoluteName(stored_name) || HoldsParentPart(stored_name);
    if (refused)
        return {};
    // Walks back to just after the last separator: "docs/a.txt" gives start 5 and "a.txt", while
    // "docs/" gives an empty name, which the caller skips.
    std::size_t start = stored_name.size();
    while (start > 0 && !IsPathSeparator(stored_name[start - 1]))
        --start;
    const UnicodeString name = stored_name.substr(start);
    return name == u"." || name == u".." ? UnicodeString() : name;
}

bool IsUsersOwnFile(const UnicodeString& file_name) {
    for (const std::u16string_view own : kUsersOwnFiles)
        if (SameText(file_name, own))
            return true;
    // The name must be longer than the ending, so "x customised.dat" counts as a column layout but
    // the bare ending does not.
    return file_name.size() > kColumnLayoutEnding.size() &&
           SameText(std::u16string_view(file_name).substr(file_name.size() - kColumnLayoutEnding.size()),
                    kColumnLayoutEnding);
}

UnicodeString BesideUsersCopyName(const UnicodeString& file_name) {
    // The extension includes its dot, so "a.b.txt" becomes "a.b.new.txt"; a name without one just
    // gets ".new" at its end.
    const UnicodeString extension = ExtractFileExt(file_name);
    return file_name.substr(0, file_name.size() - extension.size()) + u".new" + extension;
}

TUpdateInstallation::TUpdateInstallation(const UnicodeString& program_folder,
                                         const UnicodeString& data_folder)
    : program_folder_(program_folder), data_folder_(data_folder), lock_(program_folder),
      work_(lock_, journal_) {
    // Nothing is marked failed yet: HoldsProgramFolder finds the missing lock at the first
    // StageArchive or Commit and sets the problem then.
    if (!lock_.Held())
        return;
    // Never two records: an update cut off in this folder is finished or
    // undone first, and one that cannot be is left as it is.
    const TUpdateRecovery recovery = RecoverUpdateInHeldFolder(lock_);
    recovery_changed_program_files_ = recovery.changed_program_files;
    if (!recovery.message.empty())
        notes_.push_back(recovery.message);
    if (!recovery.whole) {
        failed_ = true;
        problem_ = recovery.message;
        return;
    }
    journal_.id = RandomId();
    std::uint32_t root = 0;
    // Added first, the program folder becomes root 0, which StageArchive relies on for program
    // files.
    AddRoot(journal_, lock_.Folder(), AbsoluteFolder(program_folder), root);
}

TUpdateInstallation::~TUpdateInstallation() {
    // Commit sets ended_ just before the moves and from then on decides itself whether the journal
    // goes. Without a written journal there is no record to take away.
    if (ended_ || !journal_written_)
        return;
    // Nothing was moved: the staged copies and the journal that names them
    // go.
    work_.End();
}

bool TUpdateInstallation::DataRoot(std::uint32_t& root) {
    // Runs only once a member for the data folder turns up, so archives of programs alone do not
    // create that folder. Later calls find the same root again through AddRoot.
    if (!DirectoryExists(data_folder_))
        ForceDirectories(data_folder_);
    // The descriptor serves only to read the folder's identity and is closed before returning.
    const int fd = open(Utf16ToUtf8(ExcludeTrailingPathDelimiter(data_folder_)).c_str(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool ok = fd >= 0 && AddRoot(journal_, fd, AbsoluteFolder(data_folder_), root);
    if (fd >= 0)
        close(fd);
    return ok;
}

// May be called for several archives before one Commit. The count is of members, so the digest
// file of the version checker is not included, and a failure answers 0 even when earlier members
// were staged.
std::int32_t TUpdateInstallation::StageArchive(const UnicodeString& archive,
                                               const std::function<void()>& yield) {
    if (!HoldsProgramFolder())
        return 0;
    std::int32_t given = 0;
    try {
        TZipArchive zip;
        zip.Open(archive);
        for (std::int64_t i = 0; i < zip.EntryCount() && !failed_; ++i) {
            if (yield)
                yield();
            bool refused = false;
            const UnicodeString name = MemberInstallName(zip.EntryName(i), refused);
            TInstallTarget target;
            if (name.empty() || !TargetOf(name, program_folder_, target))
                continue;
            const std::string bytes = zip.ReadEntry(i);
            // An empty member is passed over without failing the archive, so it cannot replace a
            // file with nothing.
            if (bytes.empty())
                continue;
            std::uint32_t root = 0;
            if (!target.program && !DataRoot(root)) {
                failed_ = true;
                break;
            }
            // The user's own files are never replaced.
            struct stat st {};
            // Names for the data folder are bare, so the root folder itself is the one to look in.
            const int folder = work_.FolderOf(root, ".", false);
            if (!target.program && IsUsersOwnFile(name) && folder >= 0 &&
                fstatat(folder, target.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
                const std::string own = target.name;
                target.name = FreeBesideName(folder, own, bytes);
                // When every beside name is taken by other content, the whole installation fails,
                // as the user's file may not give way.
                failed_ = target.name.empty();
                if (failed_)
                    break;
                NoteKeptBeside(root, own, target.name);
            }
            // The controller checks the new copy of the version checker
            // against this digest before it runs it.
            failed_ = !StageFile(root, target.name, bytes, target.executable) ||
                      (target.own_program &&
                       !StageFile(root, target.name + ".sha256", Sha256Hex(bytes) + "\n", false));
            ++given;
        }
    } catch (const EZipError&) {
        // A damaged archive fails the whole installation: what was staged before it stays unmoved,
        // since Commit then refuses.
        failed_ = true;
    }
    return failed_ ? 0 : given;
}

void TUpdateInstallation::NoteKeptBeside(std::uint32_t root, const std::string& name,
                                         const std::string& beside) {
    const std::string first = BesideName(name);
    // The first beside name is the usual case and needs no note; only a later one, such as
    // "name.new2.ext", means that another file was in the way.
    if (beside != first)
        notes_.push_back(
            Format(u"%s was there already and was kept as it is; the new file was installed as %s.",
                   {Utf8ToUtf16(work_.FullName(root, first)), Utf8ToUtf16(work_.FullName(root, beside))}));
}

// A link to a file of the same folder, named bare, gives that file; any
// other link leads out of the suite's folders and stays as it is, the new
// file going beside it. False when no name beside is free for it.
bool TUpdateInstallation::FollowLinkInFolder(int folder, std::uint32_t root, std::string& name,
                                             std::string_view bytes) {
    const std::string last = LastPart(name);
    char leads_to[4096];
    // readlinkat writes no closing zero, so the string is built from the returned length; an error
    // gives an empty one and the link is treated as leading out.
    const ssize_t n = readlinkat(folder, last.c_str(), leads_to, sizeof leads_to - 1);
    const std::string to = n > 0 ? std::string(leads_to, static_cast<std::size_t>(n)) : std::string();
    struct stat st {};
    // With "a.txt" linking to "b.txt", the name becomes "b.txt"; a link to "../b.txt" holds a
    // slash, so the new file goes to a beside name such as "a.new.txt". The file led to must
    // itself be regular, so a chain of links is not followed.
    if (!to.empty() && to.find('/') == std::string::npos && IsCanonicalUpdateName(to) &&
        fstatat(folder, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
        // The caller's name is rewritten, so staging and the later move act on the real file and
        // the link remains.
        name = InFolder(FolderPart(name), to);
        return true;
    }
    const std::string link = name;
    name = FreeBesideName(folder, link, bytes);
    if (name.empty())
        return false;
    notes_.push_back(
        Format(u"%s is a link that leads out of the suite's folders: it was left as it is, and the "
               u"new file was installed beside it as %s.",
               {Utf8ToUtf16(work_.FullName(root, link)), Utf8ToUtf16(work_.FullName(root, name))}));
    NoteKeptBeside(root, link, name);
    return true;
}

int TUpdateInstallation::StagingFor(std::uint32_t root, const std::string& folder) {
    // One staging folder serves all files of a target folder; it is made only for the first of
    // them.
    for (const TJournalFolder& staged : journal_.folders)
        if (staged.root == root && staged.folder == folder)
            return work_.Staging(root, folder);
    const int staging = work_.MakeStaging(root, folder);
    // A folder listed in the journal is taken as the sign that the record is on disk, which is
    // what the destructor goes by.
    journal_written_ = journal_written_ || !journal_.folders.empty();
    // Once the record exists, a failure here is an ordinary staging failure and sets no problem
    // text.
    if (staging < 0 && problem_.empty() && !journal_written_)
        problem_ = u"the record of the update cannot be written into " + program_folder_;
    return staging;
}

// The name is taken by value because a link may change it on the way. False leaves it to
// StageArchive to mark the installation failed.
bool TUpdateInstallation::StageFile(std::uint32_t root, std::string name, std::string_view bytes,
                                    bool executable) {
    const int folder = work_.FolderOf(root, FolderPart(name), true);
    if (folder < 0 || !IsCanonicalUpdateName(name))
        return false;
    struct stat old {};
    if (fstatat(folder, LastPart(name).c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(old.st_mode) &&
        !FollowLinkInFolder(folder, root, name, bytes))
        return false;
    // Looked up again because FollowLinkInFolder may have changed the name; the folder stays the
    // same, so its descriptor still fits.
    const bool had_file = fstatat(folder, LastPart(name).c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    // Only a file gives way.
    if (had_file && !S_ISREG(old.st_mode))
        return false;
    const int staging = StagingFor(root, FolderPart(name));
    if (staging < 0)
        return false;
    std::vector<TJournalFile>& files = journal_.files;
    // A target staged before, for example by an earlier archive, keeps its slot and the later
    // bytes overwrite the copy, so one target never has two moves.
    auto same = std::find_if(files.begin(), files.end(), [&](const TJournalFile& file) {
        return file.root == root && file.target == name;
    });
    if (same == files.end()) {
        files.push_back({root, name, {}, 0});
        // Grows together with files, so one index serves both. A target staged again keeps its
        // first answer.
        had_file_.push_back(had_file);
        same = files.end() - 1;
    }
    // The first file gets "0.new", the second "1.new"; Commit builds the same names from the
    // index, so entries must not be removed or reordered in between.
    const std::string slot = std::to_string(same - files.begin()) + ".new";
    // A replaced file's permissions go on; a program is an executable.
    const mode_t mode = executable ? 0755 : had_file ? old.st_mode & 07777 : 0666 & ~ProcessUmask();
    UpdateStep();
    // Created for the owner alone, the copy gets its final mode only after the bytes are written.
    // fchmod is not cut by the umask, so 0755 stays 0755; for a new data file the mask is already
    // in the mode, 0666 with umask 022 giving 0644.
    const int fd = openat(staging, slot.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // A short write, as on a full disk, counts as a failure. fsync puts the bytes on disk before
    // the move can make them the installed file.
    bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
              fchmod(fd, mode) == 0 && fsync(fd) == 0;
    // close stands first so that it runs even after a failure; its own error fails the file too.
    ok = close(fd) == 0 && ok;
    return ok;
}

bool TUpdateInstallation::HoldsProgramFolder() {
    // failed_ is tested first so that an earlier problem text is not overwritten.
    if (!failed_ && !lock_.Held()) {
        failed_ = true;
        problem_ = lock_.Busy() ? u"another update is being installed into " + program_folder_
                                : u"the program folder " + program_folder_ +
                                      u" cannot be locked for the update: " + lock_.Why();
    }
    return !failed_;
}

bool TUpdateInstallation::Commit() {
    // Even with nothing staged: the journal it writes and removes would be
    // the one of the installation that runs.
    if (!HoldsProgramFolder())
        return false;
    // Nothing was staged and no record was made, so this counts as success.
    if (journal_.files.empty() && !journal_written_)
        return true;
    // Each file's new file and the old file it replaces, as they are now;
    // a name that held no file when staged replaces none.
    for (std::size_t i = 0; i < journal_.files.size(); ++i) {
        TJournalFile& file = journal_.files[i];
        struct stat st {};
        const int folder = work_.FolderOf(file.root, FolderPart(file.target), false);
        const int staging = work_.Staging(file.root, FolderPart(file.target));
        if (fstatat(staging, (std::to_string(i) + ".new").c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            failed_ = true;
            return false;
        }
        // Inode and modification time identify this very copy in the journal, so they are read
        // after staging has ended and before the record is written.
        file.new_file = {static_cast<std::uint64_t>(st.st_ino), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
        const bool has_file = fstatat(folder, LastPart(file.target).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        // Both must hold: a file under the name at staging and a regular one now. If the name was
        // free then and now holds inode 812, 0 is recorded and that file is not taken for one to
        // replace.
        file.old_inode =
            had_file_[i] && has_file && S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_ino) : 0;
    }
    // The record must say "moving" on disk before the first file moves; otherwise a process ended
    // midway would leave moved files under a record that speaks of staging only.
    journal_.state = TJournalState::moving;
    if (!work_.WriteJournal()) {
        failed_ = true;
        problem_ = u"the record of the update cannot be written into " + program_folder_;
        // Nothing has moved and ended_ is still false, so the destructor clears the staged copies
        // as for an update never committed.
        journal_.state = TJournalState::staging;
        return false;
    }
    // Set before the first move, so the destructor leaves journal and staging folders alone
    // however the moves end.
    ended_ = true;
    if (work_.FinishMoves()) {
        work_.End();
        return true;
    }
    failed_ = true;
    // Set before the undo, so this reason remains when the undo succeeds; a failed undo replaces
    // it below.
    if (!work_.RefusingFolder().empty())
        problem_ = Format(u"the file system of %s takes a new file neither by a rename that never replaces a "
                          u"file nor by a second name (a hard link): the update cannot be installed there",
                          {Utf8ToUtf16(work_.RefusingFolder())});
    std::vector<std::string> kept;
    // kept collects the names that could not be put back. Only a complete undo may end the
    // journal.
    if (work_.UndoMoves(kept)) {
        work_.End();
        return false;
    }
    // The journal and the staging folders stay for the next start's
    // recovery.
    std::string names;
    for (const std::string& name : kept)
        names += (names.empty() ? "" : "; ") + name;
    problem_ = u"The update could not be undone. Not put back: " + Utf8ToUtf16(names) + u".";
    return false;
}

// Commit runs even after a failed staging and then answers false, so the result is 0 and the
// destructor removes what was staged.
std::int32_t UnzipOneDownload(const UnicodeString& archive, const UnicodeString& program_folder,
                              const UnicodeString& data_folder, const std::function<void()>& yield) {
    TUpdateInstallation installation(program_folder, data_folder);
    const std::int32_t given = installation.StageArchive(archive, yield);
    return installation.Commit() ? given : 0;
}

UnicodeString VersionCheckerDownloadFolder() {
    // A failure while the private folder is made gives the same empty answer as a missing cache
    // folder, so callers have one case to test.
    try {
        const std::string cache = UserCacheFolder();
        if (cache.empty())
            return {};
        const std::string instance = InstanceName();
        // A named instance gets its own folder, its name escaped to serve as one path part, so
        // instances do not share downloads.
        const std::string suite =
            cache + (instance.empty() ? "/korvane" : "/korvane-" + EscapedNamePart(instance));
        EnsurePrivateFolder(suite);
        return Utf8ToUtf16(suite) + u"/updates/";
    } catch (const std::exception&) {
        return {};
    }
}

void CleanDownloadFolder(const UnicodeString& folder) {
    DIR* dir = opendir(Utf16ToUtf8(folder).c_str());
    if (dir == nullptr)
        return;
    const int fd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // The case of the ending does not matter, so "A.ZIP" goes too; a file named just ".zip" is
        // too short and stays.
        if (name.size() > 4 && SameText(Utf8ToUtf16(name.substr(name.size() - 4)), u".zip"))
            // unlinkat removes a link itself, never its target, and leaves
            // a folder alone.
            unlinkat(fd, name.c_str(), 0);
    }
    // Also closes fd, which belongs to the directory stream and must not be closed separately.
    closedir(dir);
}

TDownloadFolderLock::TDownloadFolderLock(const UnicodeString& folder) {
    // The delimiter must go: with a trailing slash the system would follow a link in the last part
    // in spite of O_NOFOLLOW.
    const std::string path = Utf16ToUtf8(ExcludeTrailingPathDelimiter(folder));
    // An existing entry is accepted at this point; whether it is a fitting folder is decided on
    // the opened descriptor.
    if (path.empty() || (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST))
        return;
    fd_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    // Checked on the descriptor that is then locked, so both concern the same folder. It must
    // belong to this user and give group and others nothing: 0700 passes, 0750 does not.
    const bool private_folder =
        fd_ >= 0 && fstat(fd_, &st) == 0 && st.st_uid == geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    // LOCK_NB answers at once instead of waiting for the other checker. The lock is not tried on a
    // folder that is not private, so busy_ stays false there.
    busy_ = private_folder && flock(fd_, LOCK_EX | LOCK_NB) != 0;
    // Held goes by fd_ alone, so a folder that is not private or not locked must give its
    // descriptor up.
    if (fd_ >= 0 && (!private_folder || busy_)) {
        close(fd_);
        fd_ = -1;
    }
}

TDownloadFolderLock::~TDownloadFolderLock() {
    // Closing the descriptor also releases the flock.
    if (fd_ >= 0)
        close(fd_);
}

// The controller's build stands for the whole suite; other programs' versions are not looked at.
UnicodeString InstalledOverallBuild(const UnicodeString& program_folder) {
    TFileVersionParts parts;
    if (!ReadFileVersionNote(SuiteFilePath(program_folder + GetShortToolFilename(tt_shell)), parts))
        return {};
    return Format(u"%d.%d.%d.%d", {parts.major, parts.minor, parts.release, parts.build});
}

UnicodeString ReasonNotToInstall(const UnicodeString& program_folder, const UnicodeString& update_build) {
    const UnicodeString installed = InstalledOverallBuild(program_folder);
    TOverallBuild old_build{};
    TOverallBuild new_build{};
    // Without a readable installed build there is nothing to compare with, so the update is
    // refused.
    if (!ParseOverallBuild(installed, old_build))
        return Format(u"the installed build cannot be read from %s: nothing is installed",
                      {SuiteFilePath(program_folder + GetShortToolFilename(tt_shell))});
    if (!ParseOverallBuild(update_build, new_build) || !(new_build > old_build))
        return Format(u"the build installed in %s is %s, not older than the update's build %s: nothing is "
                      u"installed",
                      {program_folder, installed, update_build});
    return {};
}

UnicodeString ChooseDataFolder(const UnicodeString& named_folder,
                               const UnicodeString& documents_kvane_folder) {
    // Callers join names directly onto the answer, so the delimiter is added whichever folder was
    // chosen.
    return IncludeTrailingPathDelimiter(named_folder.empty() ? documents_kvane_folder : named_folder);
}

void TakeStartArguments(const std::vector<UnicodeString>& arguments) {
    // Later arguments are ignored, and without any the address is left as it is.
    if (!arguments.empty())
        SetUpdateServerBaseAddress(arguments.front());
}

UnicodeString FinalRunStatus(bool downloads_succeeded, bool unzip_succeeded, std::int32_t file_count) {
    // Tested first, as the result of unpacking says nothing when the downloads failed.
    if (!downloads_succeeded)
        return u"download problem";
    if (unzip_succeeded)
        return Format(u"No problems. %d files updated today", {file_count});
    return u"problem extracting the download";
}

bool RunEndsTheProgram(bool downloads_succeeded, bool unzip_succeeded, std::int32_t file_count) {
    // A run that installed 0 files keeps the program open, although FinalRunStatus still reports
    // no problems for it.
    return downloads_succeeded && unzip_succeeded && file_count > 0;
}

} // namespace kn
