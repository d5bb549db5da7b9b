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

bool HoldsParentPart(std::u16string_view name) {
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsPathSeparator(name[end]))
            ++end;
        if (name.substr(start, end - start) == u"..")
            return true;
        start = end + 1;
    }
    return false;
}

// $XDG_CACHE_HOME, else $HOME/.cache (made when missing); empty without
// either.
std::string UserCacheFolder() {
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

// The file a member is installed as.
struct TInstallTarget {
    UnicodeString file;
    bool executable = false;
    bool own_program = false;
};

bool EntryExists(const UnicodeString& file) {
    struct stat st {};
    return lstat(Utf16ToUtf8(file).c_str(), &st) == 0;
}

bool TargetOf(const UnicodeString& name, const UnicodeString& program_folder,
              const UnicodeString& data_folder, TInstallTarget& target) {
    const TInstallPlace place = InstallPlaceByKind(name);
    if (place == TInstallPlace::not_installed)
        return false;
    if (ExeTypeFromExtension(ExtractFileExt(name)) == ini || name == kProtectedFileName ||
        SameText(name, kSettingsFolderInfoName))
        return false;
    const bool program = place == TInstallPlace::program_folder;
    target.own_program = name == GetShortToolFilename(tt_version_checker);
    target.executable = ExeTypeFromExtension(ExtractFileExt(name)) == exe;
    if (program) {
        // The running version checker cannot replace itself: the controller
        // puts its new copy in place before it next starts it.
        target.file = SuiteFilePath(program_folder + (target.own_program ? u"temp/" : u"") + name);
        return true;
    }
    target.file = data_folder + name;
    if (IsUsersOwnFile(name) && EntryExists(target.file))
        target.file = data_folder + BesideUsersCopyName(name);
    return true;
}

// Where an update installs the file of that name, taking a link as the safe
// writer takes it: a name that is no link is itself; a link the writer
// follows gives the file it leads to, when that is a file or a new file in a
// folder that exists; any other link stays as it is, and the file goes
// beside it ("name.new.ext", as beside the user's own files). Empty when the
// name beside is such a link too.
UnicodeString FileAnUpdateReplaces(const UnicodeString& file) {
    const UnicodeString beside = ExtractFilePath(file) + BesideUsersCopyName(ExtractFileName(file));
    for (const UnicodeString& name : {file, beside}) {
        struct stat st {};
        if (lstat(Utf16ToUtf8(name).c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return name;
        const UnicodeString followed = FileASaveReplaces(name);
        if (followed.empty())
            continue;
        struct stat leads_to {};
        if (stat(Utf16ToUtf8(followed).c_str(), &leads_to) == 0 ? S_ISREG(leads_to.st_mode)
                                                                : DirectoryExists(ExtractFilePath(followed)))
            return followed;
    }
    return {};
}

} // namespace

TInstallPlace InstallPlaceByKind(const UnicodeString& file_name) {
    const std::uint8_t kind = ExeTypeFromExtension(ExtractFileExt(file_name));
    if (kind == kNoExeType || kind == zipped || kind == res)
        return TInstallPlace::not_installed;
    if (kind == exe || kind == dll || kind == bpl)
        return TInstallPlace::program_folder;
    return TInstallPlace::data_folder;
}

UnicodeString MemberInstallName(const UnicodeString& stored_name, bool& refused) {
    refused = IsAbsoluteName(stored_name) || HoldsParentPart(stored_name);
    if (refused)
        return {};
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
    return file_name.size() > kColumnLayoutEnding.size() &&
           SameText(std::u16string_view(file_name).substr(file_name.size() - kColumnLayoutEnding.size()),
                    kColumnLayoutEnding);
}

UnicodeString BesideUsersCopyName(const UnicodeString& file_name) {
    const UnicodeString extension = ExtractFileExt(file_name);
    return file_name.substr(0, file_name.size() - extension.size()) + u".new" + extension;
}

TUpdateInstallation::TUpdateInstallation(const UnicodeString& program_folder,
                                         const UnicodeString& data_folder)
    : program_folder_(program_folder), data_folder_(data_folder), lock_(program_folder) {
    journal_.program_folder = Utf16ToUtf8(ExcludeTrailingPathDelimiter(program_folder));
}

TUpdateInstallation::~TUpdateInstallation() {
    if (ended_ || !journal_written_)
        return;
    // Nothing was moved: the staged copies and the journal that names them
    // go.
    EndUpdateJournal(program_folder_, journal_);
}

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
            if (name.empty() || !TargetOf(name, program_folder_, data_folder_, target))
                continue;
            const std::string bytes = zip.ReadEntry(i);
            if (bytes.empty())
                continue;
            // The controller checks the new copy of the version checker
            // against this digest before it runs it.
            failed_ =
                !StageFile(target.file, bytes, target.executable) ||
                (target.own_program && !StageFile(target.file + u".sha256", Sha256Hex(bytes) + "\n", false));
            ++given;
        }
    } catch (const EZipError&) {
        failed_ = true;
    }
    return failed_ ? 0 : given;
}

std::string TUpdateInstallation::MakeStagingFolder(const std::string& folder) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string staging = folder + kUpdateStagingPrefix;
        for (int i = 0; i < 6; ++i)
            staging += kLetters[random() % (sizeof kLetters - 1)];
        // Named in the journal before it exists, so that no staging folder
        // is ever without a record, wherever it lies.
        journal_.staging_folders.push_back(staging);
        if (!WriteUpdateJournal(program_folder_, journal_)) {
            problem_ = u"the record of the update cannot be written: " +
                       LastFileWriteFailure(UpdateJournalFileName(program_folder_));
            journal_.staging_folders.pop_back();
            return {};
        }
        journal_written_ = true;
        UpdateStep();
        if (mkdir(staging.c_str(), 0700) == 0)
            return staging;
        journal_.staging_folders.pop_back();
        if (errno != EEXIST)
            return {};
    }
    return {};
}

std::string TUpdateInstallation::StagingFolderFor(const UnicodeString& target) {
    // A file without a folder goes to the current folder.
    const UnicodeString folder =
        ExtractFilePath(target).empty() ? UnicodeString(u"./") : ExtractFilePath(target);
    const std::string path = Utf16ToUtf8(IncludeTrailingPathDelimiter(folder));
    for (const std::string& staging : journal_.staging_folders)
        if (staging.starts_with(path) && staging.find('/', path.size()) == std::string::npos)
            return staging;
    if (!DirectoryExists(folder) && !ForceDirectories(folder))
        return {};
    return MakeStagingFolder(path);
}

bool TUpdateInstallation::StageFile(const UnicodeString& name, std::string_view bytes, bool executable) {
    // A link is never replaced by a plain file.
    const UnicodeString target = FileAnUpdateReplaces(name);
    if (target.empty())
        return false;
    const std::string target_path = Utf16ToUtf8(target);
    struct stat old {};
    const bool had_old = lstat(target_path.c_str(), &old) == 0;
    // Only a file gives way.
    if (had_old && !S_ISREG(old.st_mode))
        return false;
    const std::string staging = StagingFolderFor(target);
    if (staging.empty())
        return false;
    std::vector<TJournalFile>& files = journal_.files;
    auto same = std::find_if(files.begin(), files.end(),
                             [&](const TJournalFile& file) { return file.target == target_path; });
    if (same == files.end()) {
        const std::string slot = staging + "/" + std::to_string(files.size());
        files.push_back({target_path, slot + ".new", slot + ".old", had_old});
        same = files.end() - 1;
    }
    if (!SafeReplaceFile(Utf8ToUtf16(same->staged), bytes))
        return false;
    // A replaced file's permissions go on; a program is an executable.
    const bool keep_mode = had_old && S_ISREG(old.st_mode);
    if (executable || keep_mode)
        return chmod(same->staged.c_str(), executable ? 0755 : old.st_mode & 07777) == 0;
    return true;
}

bool TUpdateInstallation::HoldsProgramFolder() {
    if (!failed_ && !lock_.Held()) {
        failed_ = true;
        problem_ = u"another update is being installed into " + program_folder_;
    }
    return !failed_;
}

bool TUpdateInstallation::Commit() {
    // Even with nothing staged: the journal it writes and removes would be
    // the one of the installation that runs.
    if (!HoldsProgramFolder())
        return false;
    journal_.state = TJournalState::moving;
    for (TJournalFile& file : journal_.files) {
        struct stat old {};
        file.had_old = lstat(file.target.c_str(), &old) == 0;
    }
    if (!WriteUpdateJournal(program_folder_, journal_)) {
        failed_ = true;
        problem_ = u"the record of the update cannot be written: " +
                   LastFileWriteFailure(UpdateJournalFileName(program_folder_));
        journal_.state = TJournalState::staging;
        return false;
    }
    if (FinishUpdateMoves(journal_)) {
        ended_ = true;
        EndUpdateJournal(program_folder_, journal_);
        return true;
    }
    failed_ = true;
    std::vector<TJournalFile> kept;
    ended_ = true;
    if (UndoUpdateMoves(program_folder_, journal_, kept)) {
        EndUpdateJournal(program_folder_, journal_);
        return false;
    }
    // The journal and the staging folders stay for the next start's
    // recovery.
    problem_ = u"The update could not be undone. Not put back: " + KeptOldFilesText(kept) + u".";
    return false;
}

std::int32_t UnzipOneDownload(const UnicodeString& archive, const UnicodeString& program_folder,
                              const UnicodeString& data_folder, const std::function<void()>& yield) {
    TUpdateInstallation installation(program_folder, data_folder);
    const std::int32_t given = installation.StageArchive(archive, yield);
    return installation.Commit() ? given : 0;
}

UnicodeString VersionCheckerDownloadFolder() {
    try {
        const std::string cache = UserCacheFolder();
        if (cache.empty())
            return {};
        const std::string instance = InstanceName();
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
        if (name.size() > 4 && SameText(Utf8ToUtf16(name.substr(name.size() - 4)), u".zip"))
            // unlinkat removes a link itself, never its target, and leaves
            // a folder alone.
            unlinkat(fd, name.c_str(), 0);
    }
    closedir(dir);
}

TDownloadFolderLock::TDownloadFolderLock(const UnicodeString& folder) {
    const std::string path = Utf16ToUtf8(ExcludeTrailingPathDelimiter(folder));
    if (path.empty() || (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST))
        return;
    fd_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    const bool private_folder =
        fd_ >= 0 && fstat(fd_, &st) == 0 && st.st_uid == geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    busy_ = private_folder && flock(fd_, LOCK_EX | LOCK_NB) != 0;
    if (fd_ >= 0 && (!private_folder || busy_)) {
        close(fd_);
        fd_ = -1;
    }
}

TDownloadFolderLock::~TDownloadFolderLock() {
    if (fd_ >= 0)
        close(fd_);
}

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
    return IncludeTrailingPathDelimiter(named_folder.empty() ? documents_kvane_folder : named_folder);
}

void TakeStartArguments(const std::vector<UnicodeString>& arguments) {
    if (!arguments.empty())
        SetUpdateServerBaseAddress(arguments.front());
}

UnicodeString FinalRunStatus(bool downloads_succeeded, bool unzip_succeeded, std::int32_t file_count) {
    if (!downloads_succeeded)
        return u"download problem";
    if (unzip_succeeded)
        return Format(u"No problems. %d files updated today", {file_count});
    return u"problem extracting the download";
}

bool RunEndsTheProgram(bool downloads_succeeded, bool unzip_succeeded, std::int32_t file_count) {
    return downloads_succeeded && unzip_succeeded && file_count > 0;
}

} // namespace kn
