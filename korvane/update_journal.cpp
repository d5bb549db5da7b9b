#include "korvane/update_journal.h"

#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kn {

namespace {

constexpr std::string_view kJournalHead = "korvane update journal 1";
constexpr std::string_view kJournalEnd = "end";
// A journal is a few lines a file; anything larger is no journal of ours.
constexpr std::size_t kMostJournalBytes = 4 * 1024 * 1024;

constexpr std::string_view kStateNames[] = {"staging", "moving", "undoing"};

std::function<void()>& StepHook() {
    static std::function<void()> hook;
    return hook;
}

// A name as one field of a line: "%", blanks, control characters and DEL
// as %XX, so that any file name fits.
std::string Escaped(std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F || c == '%') {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool Unescaped(std::string_view field, std::string& name) {
    name.clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            name += field[i];
            continue;
        }
        if (i + 2 >= field.size())
            return false;
        const int high = HexValue(field[i + 1]);
        const int low = HexValue(field[i + 2]);
        // A zero byte would end the name where the system reads it: a
        // staging folder "<folder>%00/.verwatch-staging-xxxxxx" would be
        // <folder> itself, and removing it would empty that folder.
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return false;
        name += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return !name.empty();
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = line.find(' ', start);
        fields.push_back(line.substr(start, blank - start));
        if (blank == std::string_view::npos)
            return fields;
        start = blank + 1;
    }
}

// The folder part of a path, without its last delimiter; "." for a bare
// name.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string LastPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsStagingFolderName(const std::string& folder) {
    const std::string name = LastPart(folder);
    return name.size() == std::string_view(kUpdateStagingPrefix).size() + 6 &&
           name.starts_with(kUpdateStagingPrefix);
}

// "<folder>/<digits><ending>" in one of the journal's staging folders, and
// that folder beside the target.
bool IsSlotOf(const std::string& slot, std::string_view ending, const std::string& target,
              const std::vector<std::string>& folders) {
    const std::string folder = FolderOf(slot);
    const std::string name = LastPart(slot);
    if (name.size() <= ending.size() || !name.ends_with(ending))
        return false;
    for (std::size_t i = 0; i < name.size() - ending.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    return std::find(folders.begin(), folders.end(), folder) != folders.end() &&
           FolderOf(folder) == FolderOf(target);
}

bool IsTargetName(const std::string& target) {
    const std::string name = LastPart(target);
    return !name.empty() && name != "." && name != ".." && target.find('/') != std::string::npos;
}

bool EntryExists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// A copy of a regular file, made where the file system has no hard links;
// false when it could not be made and flushed whole.
bool CopyOldFile(const std::string& from, const std::string& to) {
    const int in = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st {};
    const int out = fstat(in, &st) == 0 && S_ISREG(st.st_mode)
                        ? open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777)
                        : -1;
    bool ok = out >= 0;
    char buffer[64 * 1024];
    while (ok) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = write(out, buffer, static_cast<std::size_t>(n)) == n;
    }
    ok = ok && fsync(out) == 0;
    if (out >= 0)
        ok = close(out) == 0 && ok;
    close(in);
    if (!ok && out >= 0)
        unlink(to.c_str());
    return ok;
}

bool SameFolder(const std::string& one, const std::string& other) {
    struct stat a {};
    struct stat b {};
    return stat(one.c_str(), &a) == 0 && stat(other.c_str(), &b) == 0 && S_ISDIR(a.st_mode) &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool SameEntry(const std::string& one, const std::string& other) {
    struct stat a {};
    struct stat b {};
    return lstat(one.c_str(), &a) == 0 && lstat(other.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// The old entry's second name in the staging folder. One made by an earlier
// try stands; anything else under that name (a copy cut off halfway, where
// the file system has no hard links) is made again, as the name still
// holds the old file while its new one is staged.
bool KeepOldEntry(const TJournalFile& file) {
    const auto link = [&file] {
        UpdateStep();
        return linkat(AT_FDCWD, file.target.c_str(), AT_FDCWD, file.backup.c_str(), 0) == 0;
    };
    if (link())
        return true;
    if (errno == EEXIST) {
        if (SameEntry(file.target, file.backup))
            return true;
        UpdateStep();
        if (unlink(file.backup.c_str()) != 0)
            return false;
        if (link())
            return true;
    }
    // A file system without hard links (a memory stick's) gets a copy.
    return (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK) &&
           CopyOldFile(file.target, file.backup);
}

// The staging folders of the folders given.
std::vector<std::string> StagingFoldersIn(const std::vector<UnicodeString>& folders) {
    std::vector<std::string> found;
    for (const UnicodeString& folder : folders) {
        if (folder.empty())
            continue;
        const std::string path = Utf16ToUtf8(ExcludeTrailingPathDelimiter(folder));
        DIR* dir = opendir(path.c_str());
        if (dir == nullptr)
            continue;
        while (const dirent* entry = readdir(dir)) {
            const std::string candidate = path + "/" + entry->d_name;
            struct stat st {};
            if (IsStagingFolderName(candidate) && lstat(candidate.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                found.push_back(candidate);
        }
        closedir(dir);
    }
    return found;
}

// The journal's bytes when it is a regular file of this user's.
bool ReadJournalFile(const UnicodeString& file_name, std::string& bytes) {
    const std::string path = Utf16ToUtf8(file_name);
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
              static_cast<std::size_t>(st.st_size) <= kMostJournalBytes;
    bytes.clear();
    char buffer[64 * 1024];
    while (ok) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
        ok = bytes.size() <= kMostJournalBytes;
    }
    close(fd);
    return ok;
}

void RemoveStagingFolders(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders)
        RemoveStagingFolder(folder);
}

std::vector<std::string> WithoutDoubles(std::vector<std::string> folders) {
    std::vector<std::string> kept;
    std::set<std::string> seen;
    for (std::string& folder : folders)
        if (seen.insert(folder).second)
            kept.push_back(std::move(folder));
    return kept;
}

} // namespace

UnicodeString UpdateJournalFileName(const UnicodeString& program_folder) {
    return IncludeTrailingPathDelimiter(program_folder) + u".verwatch-journal";
}

std::string UpdateJournalText(const TUpdateJournal& journal) {
    std::string text = std::string(kJournalHead) + "\n";
    text += "state " + std::string(kStateNames[static_cast<std::size_t>(journal.state)]) + "\n";
    text += "program " + Escaped(journal.program_folder) + "\n";
    for (const std::string& folder : journal.staging_folders)
        text += "folder " + Escaped(folder) + "\n";
    for (const TJournalFile& file : journal.files)
        text += std::string("file ") + (file.had_old ? "old " : "none ") + Escaped(file.target) + " " +
                Escaped(file.staged) + " " + Escaped(file.backup) + "\n";
    return text + std::string(kJournalEnd) + "\n";
}

bool ParseUpdateJournal(std::string_view bytes, TUpdateJournal& journal) {
    if (bytes.size() > kMostJournalBytes || !bytes.ends_with("\n"))
        return false;
    TUpdateJournal found;
    // Every name a file line gives is its own: two files sharing a second
    // name would have one's old file put back under the other's name.
    std::set<std::string> named;
    const auto unnamed = [&named](const TJournalFile& file) {
        return named.insert(file.target).second && named.insert(file.staged).second &&
               named.insert(file.backup).second;
    };
    bool have_head = false;
    bool ended = false;
    std::size_t line_number = 0;
    for (std::size_t start = 0; start < bytes.size(); ++line_number) {
        const std::size_t end = bytes.find('\n', start);
        const std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        const std::vector<std::string_view> fields = Fields(line);
        if (ended)
            return false;
        if (line_number == 0) {
            if (line != kJournalHead)
                return false;
        } else if (line_number == 1) {
            const auto state = std::find(std::begin(kStateNames), std::end(kStateNames),
                                         fields.size() == 2 && fields[0] == "state" ? fields[1] : "");
            if (state == std::end(kStateNames))
                return false;
            found.state = static_cast<TJournalState>(state - std::begin(kStateNames));
        } else if (line_number == 2) {
            if (fields.size() != 2 || fields[0] != "program" || !Unescaped(fields[1], found.program_folder))
                return false;
            have_head = true;
        } else if (fields.size() == 2 && fields[0] == "folder" && found.files.empty()) {
            std::string folder;
            if (!Unescaped(fields[1], folder) || !IsStagingFolderName(folder))
                return false;
            found.staging_folders.push_back(std::move(folder));
        } else if (fields.size() == 5 && fields[0] == "file" && (fields[1] == "old" || fields[1] == "none")) {
            TJournalFile file;
            file.had_old = fields[1] == "old";
            if (!Unescaped(fields[2], file.target) || !Unescaped(fields[3], file.staged) ||
                !Unescaped(fields[4], file.backup) || !IsTargetName(file.target) ||
                !IsSlotOf(file.staged, ".new", file.target, found.staging_folders) ||
                !IsSlotOf(file.backup, ".old", file.target, found.staging_folders) || !unnamed(file))
                return false;
            found.files.push_back(std::move(file));
        } else if (line == kJournalEnd) {
            ended = true;
        } else {
            return false;
        }
    }
    if (!have_head || !ended)
        return false;
    journal = std::move(found);
    return true;
}

bool WriteUpdateJournal(const UnicodeString& program_folder, const TUpdateJournal& journal) {
    UpdateStep();
    return SafeReplaceFile(UpdateJournalFileName(program_folder), UpdateJournalText(journal));
}

bool RemoveUpdateJournal(const UnicodeString& program_folder) {
    const UnicodeString name = UpdateJournalFileName(program_folder);
    UpdateStep();
    if (unlink(Utf16ToUtf8(name).c_str()) != 0 && errno != ENOENT)
        return false;
    return FlushFolderOfFile(name);
}

bool MoveStagedFileIntoPlace(const TJournalFile& file) {
    struct stat old {};
    const bool has_old = lstat(file.target.c_str(), &old) == 0;
    // The journal must tell the truth about the old file: a putting back
    // tells a file already back from one never replaced by it alone.
    if (has_old != file.had_old || (has_old && (S_ISDIR(old.st_mode) || !KeepOldEntry(file))))
        return false;
    UpdateStep();
    return rename(file.staged.c_str(), file.target.c_str()) == 0;
}

bool PutReplacedFileBack(const TJournalFile& file) {
    if (EntryExists(file.backup)) {
        UpdateStep();
        return rename(file.backup.c_str(), file.target.c_str()) == 0;
    }
    // An old file without its second name was never replaced, or is back
    // already. A staged file still there was never moved; with its staging
    // folder gone nothing tells whether the name holds this update's file,
    // so it stays.
    if (file.had_old || EntryExists(file.staged) || !EntryExists(FolderOf(file.staged)))
        return true;
    UpdateStep();
    return unlink(file.target.c_str()) == 0 || errno == ENOENT;
}

void RemoveStagingFolder(const std::string& folder) {
    struct stat st {};
    if (!IsStagingFolderName(folder) || lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    // Entry by entry, each a step of its own: a removal cut off halfway
    // leaves some staged files and not others.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        UpdateStep();
        std::filesystem::remove_all(entry.path(), ignored);
    }
    UpdateStep();
    std::filesystem::remove_all(folder, ignored);
}

void SetUpdateStepHook(std::function<void()> hook) {
    StepHook() = std::move(hook);
}

void UpdateStep() {
    if (StepHook())
        StepHook()();
}

TUpdateInstallLock::TUpdateInstallLock(const UnicodeString& program_folder) {
    const std::string path = Utf16ToUtf8(ExcludeTrailingPathDelimiter(program_folder));
    fd_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        close(fd_);
        fd_ = -1;
    }
}

TUpdateInstallLock::~TUpdateInstallLock() {
    if (fd_ >= 0)
        close(fd_);
}

namespace {

void FlushFoldersOfFiles(const TUpdateJournal& journal) {
    std::set<std::string> folders;
    for (const TJournalFile& file : journal.files)
        if (folders.insert(FolderOf(file.target)).second)
            FlushFolderOfFile(Utf8ToUtf16(file.target));
}

} // namespace

bool FinishUpdateMoves(const TUpdateJournal& journal) {
    for (const TJournalFile& file : journal.files)
        if (EntryExists(file.staged) && !MoveStagedFileIntoPlace(file))
            return false;
    return true;
}

bool UndoUpdateMoves(const UnicodeString& program_folder, TUpdateJournal& journal,
                     std::vector<TJournalFile>& kept) {
    kept.clear();
    // Once a file is put back its staged file is gone: only a journal that
    // says so keeps a later recovery from taking it for moved.
    journal.state = TJournalState::undoing;
    if (!WriteUpdateJournal(program_folder, journal)) {
        for (const TJournalFile& file : journal.files)
            if (EntryExists(file.backup))
                kept.push_back(file);
        return false;
    }
    for (auto file = journal.files.rbegin(); file != journal.files.rend(); ++file)
        if (!PutReplacedFileBack(*file))
            kept.push_back(*file);
    FlushFoldersOfFiles(journal);
    return kept.empty();
}

UnicodeString KeptOldFilesText(const std::vector<TJournalFile>& kept) {
    UnicodeString text;
    for (const TJournalFile& file : kept)
        text += (text.empty() ? u"" : u"; ") + Utf8ToUtf16(file.target) + u" (the old file is kept as " +
                Utf8ToUtf16(file.backup) + u")";
    return text;
}

bool EndUpdateJournal(const UnicodeString& program_folder, const TUpdateJournal& journal,
                      const std::vector<std::string>& more_staging_folders) {
    FlushFoldersOfFiles(journal);
    std::vector<std::string> folders = journal.staging_folders;
    folders.insert(folders.end(), more_staging_folders.begin(), more_staging_folders.end());
    TUpdateJournal folders_only;
    folders_only.program_folder = journal.program_folder;
    folders_only.staging_folders = WithoutDoubles(std::move(folders));
    // An undone update's staging folder half removed would tell a later
    // undoing that a file new to the update was moved in and must go: the
    // name may by then hold a file of the user's. Once every file is back,
    // the journal names the folders alone.
    if (journal.state == TJournalState::undoing && !journal.files.empty() &&
        !WriteUpdateJournal(program_folder, folders_only))
        return false;
    // The folders before the journal, which names them until they are gone:
    // a folder beside a file a link leads to is found by no later search.
    RemoveStagingFolders(folders_only.staging_folders);
    return RemoveUpdateJournal(program_folder);
}

TUpdateRecovery RecoverInterruptedUpdate(const UnicodeString& program_folder) {
    TUpdateRecovery recovery;
    const UnicodeString program = IncludeTrailingPathDelimiter(program_folder);
    const UnicodeString journal_name = UpdateJournalFileName(program);
    const bool have_journal = EntryExists(Utf16ToUtf8(journal_name));
    const std::vector<std::string> stale = StagingFoldersIn({program, program + u"temp/"});
    if (!have_journal && stale.empty())
        return recovery;
    const TUpdateInstallLock lock(program);
    if (!lock.Held())
        return recovery;
    recovery.found = true;
    std::string bytes;
    TUpdateJournal journal;
    if (have_journal && (!ReadJournalFile(journal_name, bytes) || !ParseUpdateJournal(bytes, journal))) {
        recovery.whole = false;
        recovery.message =
            Format(u"The record of an update that was cut off, %s, cannot be read: nothing was "
                   u"changed, and the update's staging folders are kept.",
                   {journal_name});
        return recovery;
    }
    // Its files are named under the folder it was written in: reached by
    // another name, none is found, and finishing would take every file for
    // moved and remove the staging folders with the old files.
    if (have_journal && journal.state != TJournalState::staging &&
        !SameFolder(journal.program_folder, Utf16ToUtf8(ExcludeTrailingPathDelimiter(program)))) {
        recovery.whole = false;
        recovery.message =
            Format(u"The record of an update that was cut off, %s, was written in the program "
                   u"folder %s: nothing was changed, and the update's staging folders are kept.",
                   {journal_name, Utf8ToUtf16(journal.program_folder)});
        return recovery;
    }
    if (!have_journal || journal.state == TJournalState::staging) {
        EndUpdateJournal(program, journal, stale);
        recovery.message = u"An update that was cut off before it changed any file left its unfinished copy "
                           u"behind; the copy was removed.";
        return recovery;
    }
    if (journal.state == TJournalState::moving && FinishUpdateMoves(journal)) {
        EndUpdateJournal(program, journal, stale);
        recovery.message = Format(u"An update that was cut off was finished: its %d files are in place.",
                                  {static_cast<std::int32_t>(journal.files.size())});
        return recovery;
    }
    std::vector<TJournalFile> kept;
    if (UndoUpdateMoves(program, journal, kept)) {
        EndUpdateJournal(program, journal, stale);
        recovery.message =
            u"An update that was cut off could not be finished and was undone: the files it had "
            u"replaced are back.";
        return recovery;
    }
    recovery.whole = false;
    recovery.message =
        Format(u"An update that was cut off could not be undone; its record stays as %s. Not put "
               u"back: %s.",
               {journal_name, KeptOldFilesText(kept)});
    return recovery;
}

} // namespace kn
