#include "korvane/update_journal.h"

#include "platform/rtl/short_names.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kn {

namespace {

constexpr std::string_view kJournalHead = "korvane update journal 2";
constexpr std::string_view kEarlierJournalHead = "korvane update journal 1";
constexpr std::string_view kJournalEnd = "end";
constexpr char kJournalTempName[] = ".verwatch-journal.new";
constexpr std::string_view kOwnNamesStart = ".verwatch-";
// A journal is a few lines a file; anything larger is no journal of ours.
constexpr std::size_t kMostJournalBytes = 4 * 1024 * 1024;
constexpr std::size_t kIdDigits = 16;

constexpr std::string_view kStateNames[] = {"staging", "moving", "undoing", "ending"};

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

// A zero byte would end the name where the system reads it, so none is
// ever taken.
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

template <typename T> bool Number(std::string_view field, T& value) {
    if (field.empty() || (field.size() > 1 && field[0] == '0') || field[0] == '-')
        return false;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return error == std::errc() && end == field.data() + field.size();
}

bool IsId(std::string_view id) {
    return id.size() == kIdDigits && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool IsCanonicalFolder(std::string_view folder) {
    return folder == "." || IsCanonicalUpdateName(folder);
}

std::string Slot(std::size_t index, const char* ending) {
    return std::to_string(index) + ending;
}

TFileIdentity IdentityOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_ino), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

// The entry's status without following a link; false when there is none.
bool EntryAt(int folder, const std::string& name, struct stat& st) {
    return folder >= 0 && fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool IsFileOf(int folder, const std::string& name, const TFileIdentity& identity) {
    struct stat st {};
    return EntryAt(folder, name, st) && S_ISREG(st.st_mode) && IdentityOf(st) == identity;
}

bool FlushFolder(int folder) {
    return fsync(folder) == 0 || errno == EINVAL || errno == EROFS;
}

int OpenFolderAt(int folder, const char* name) {
    return openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// A copy of the old file, made where the file system has no hard links;
// false when it could not be made and flushed whole.
bool CopyOldFile(int from_folder, const std::string& from, int to_folder, const std::string& to) {
    const int in = openat(from_folder, from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st {};
    const int out = fstat(in, &st) == 0 && S_ISREG(st.st_mode)
                        ? openat(to_folder, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                 st.st_mode & 07777)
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
        unlinkat(to_folder, to.c_str(), 0);
    return ok;
}

// The journal's bytes, read from the held folder without following a link,
// when it is a regular file of this user's. `exists` tells a missing
// journal from one that cannot be read.
bool ReadJournalAt(int folder, std::string& bytes, bool& exists) {
    const int fd = openat(folder, kUpdateJournalName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    exists = fd >= 0 || errno != ENOENT;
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

bool IsStagingName(const std::string& name) {
    return name.starts_with(kUpdateStagingPrefix);
}

bool HoldsOldFile(int folder, const std::string& name) {
    const int staging = OpenFolderAt(folder, name.c_str());
    if (staging < 0)
        return false;
    bool found = false;
    if (DIR* dir = fdopendir(staging)) {
        while (const dirent* entry = readdir(dir))
            found = found || std::string_view(entry->d_name).ends_with(".old");
        closedir(dir);
    } else {
        close(staging);
    }
    return found;
}

// Staging folders in the program folder and its "temp" that the journal
// does not name (or all, without a journal) and that hold an old file:
// an update of unknown origin replaced it, so it is kept and named.
std::vector<std::string> UnknownStagingFoldersWithOldFiles(const TUpdateFolderLock& lock,
                                                           const TUpdateJournal* journal) {
    std::vector<std::string> found;
    for (const char* folder : {".", "temp"}) {
        const int fd = OpenFolderAt(lock.Folder(), folder);
        if (fd < 0)
            continue;
        std::vector<std::string> names;
        if (DIR* dir = fdopendir(dup(fd))) {
            while (const dirent* entry = readdir(dir))
                if (IsStagingName(entry->d_name))
                    names.emplace_back(entry->d_name);
            closedir(dir);
        }
        for (const std::string& name : names) {
            const bool named =
                journal != nullptr &&
                std::any_of(journal->folders.begin(), journal->folders.end(), [&](const TJournalFolder& f) {
                    return f.root == 0 && f.folder == folder && StagingFolderName(f, journal->id) == name;
                });
            if (!named && HoldsOldFile(fd, name))
                found.push_back(Utf16ToUtf8(ExcludeTrailingPathDelimiter(lock.Path())) +
                                (std::string_view(folder) == "." ? "" : std::string("/") + folder) + "/" +
                                name);
        }
        close(fd);
    }
    return found;
}

std::string JoinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : "; ") + name;
    return text;
}

// The staging folders a journal of the earlier format names ("folder "
// lines, each an absolute name), for the user alone: nothing acts on them.
std::vector<std::string> EarlierStagingFolders(std::string_view bytes) {
    std::vector<std::string> folders;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        const std::vector<std::string_view> fields = Fields(bytes.substr(start, end - start));
        std::string folder;
        if (fields.size() == 2 && fields[0] == "folder" && Unescaped(fields[1], folder) &&
            folder.front() == '/')
            folders.push_back(std::move(folder));
        start = end + 1;
    }
    return folders;
}

// What a user does with the record of an earlier version, which this one
// does not act on: its staging folders, and what is in them.
UnicodeString EarlierJournalAdvice(std::string_view bytes, const UnicodeString& journal_name) {
    const std::vector<std::string> folders = EarlierStagingFolders(bytes);
    if (folders.empty())
        return Format(u" Delete %s to let updates go on.", {journal_name});
    return Format(
        u" Its staging folders: %s. In them, each file ending in \".old\" is a file the update "
        u"replaced, and the \"file\" lines of the record give the name it goes back under; put those "
        u"files back (or install the program anew), then delete the staging folders and %s to let "
        u"updates go on.",
        {Utf8ToUtf16(JoinedNames(folders)), journal_name});
}

} // namespace

UnicodeString UpdateJournalFileName(const UnicodeString& program_folder) {
    return IncludeTrailingPathDelimiter(program_folder) + Utf8ToUtf16(kUpdateJournalName);
}

std::string FolderPart(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string(".") : name.substr(0, slash);
}

std::string LastPart(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool IsCanonicalUpdateName(std::string_view name) {
    if (name.empty())
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = name.find('/', start);
        const std::string_view part = name.substr(start, slash - start);
        if (part.empty() || part == "." || part == ".." || part.size() > kMostNamePartBytes ||
            part.find('\0') != std::string_view::npos || part.starts_with(kOwnNamesStart))
            return false;
        if (slash == std::string_view::npos)
            return true;
        start = slash + 1;
    }
}

std::string BesideName(const std::string& name, int number) {
    const std::string last = LastPart(name);
    const std::size_t dot = last.rfind('.');
    const std::size_t cut = dot == std::string::npos || dot == 0 ? last.size() : dot;
    const std::string mark = number <= 1 ? std::string(".new") : ".new" + std::to_string(number);
    std::string beside = NameWithinLimit(last.substr(0, cut), mark + last.substr(cut), last);
    // An extension too long to keep beside the mark is shortened with the
    // rest of the name.
    if (beside.empty())
        beside = NameWithinLimit(last, mark, last);
    return name.substr(0, name.size() - last.size()) + beside;
}

std::string StagingFolderName(const TJournalFolder& folder, const std::string& id) {
    return (folder.folder == "." ? std::string() : folder.folder + "/") + kUpdateStagingPrefix + id;
}

std::string UpdateJournalText(const TUpdateJournal& journal) {
    std::string text = std::string(kJournalHead) + "\n";
    text += "id " + journal.id + "\n";
    text += "state " + std::string(kStateNames[static_cast<std::size_t>(journal.state)]) + "\n";
    for (const TJournalRoot& root : journal.roots)
        text += "root " + std::to_string(root.device) + " " + std::to_string(root.inode) + " " +
                Escaped(root.path) + "\n";
    for (const TJournalFolder& folder : journal.folders)
        text += "folder " + std::to_string(folder.root) + " " + Escaped(folder.folder) + "\n";
    // Files are named once their new files are whole and known, before the
    // first move; while staging, the staging folders alone are the record.
    if (journal.state != TJournalState::staging)
        for (const TJournalFile& file : journal.files)
            text += "file " + std::to_string(file.root) + " " + Escaped(file.target) + " " +
                    std::to_string(file.new_file.inode) + " " + std::to_string(file.new_file.seconds) + " " +
                    std::to_string(file.new_file.nanoseconds) + " " + std::to_string(file.old_inode) + "\n";
    return text + std::string(kJournalEnd) + "\n";
}

namespace {

bool ParseRoot(const std::vector<std::string_view>& fields, TUpdateJournal& journal) {
    TJournalRoot root;
    if (fields.size() != 4 || !Number(fields[1], root.device) || !Number(fields[2], root.inode) ||
        !Unescaped(fields[3], root.path) || root.path.front() != '/')
        return false;
    journal.roots.push_back(std::move(root));
    return true;
}

bool ParseFolder(const std::vector<std::string_view>& fields, TUpdateJournal& journal) {
    TJournalFolder folder;
    if (fields.size() != 3 || !Number(fields[1], folder.root) || folder.root >= journal.roots.size() ||
        !Unescaped(fields[2], folder.folder) || !IsCanonicalFolder(folder.folder) || !journal.files.empty())
        return false;
    // Each staging folder once: two lines for one would be removed twice,
    // and compared as canonical names they are one.
    for (const TJournalFolder& other : journal.folders)
        if (other.root == folder.root && other.folder == folder.folder)
            return false;
    journal.folders.push_back(std::move(folder));
    return true;
}

bool ParseFile(const std::vector<std::string_view>& fields, TUpdateJournal& journal) {
    TJournalFile file;
    if (fields.size() != 7 || !Number(fields[1], file.root) || file.root >= journal.roots.size() ||
        !Unescaped(fields[2], file.target) || !IsCanonicalUpdateName(file.target) ||
        !Number(fields[3], file.new_file.inode) || file.new_file.inode == 0 ||
        !Number(fields[4], file.new_file.seconds) || !Number(fields[5], file.new_file.nanoseconds) ||
        !Number(fields[6], file.old_inode))
        return false;
    const std::string folder = FolderPart(file.target);
    const bool staged_beside =
        std::any_of(journal.folders.begin(), journal.folders.end(),
                    [&](const auto& f) { return f.root == file.root && f.folder == folder; });
    // One file a name, its name or the name beside it: two would share a
    // second name or put one's old file back under the other's name.
    for (const TJournalFile& other : journal.files)
        if (other.root == file.root &&
            (other.target == file.target || BesideName(other.target) == file.target ||
             other.target == BesideName(file.target)))
            return false;
    if (!staged_beside)
        return false;
    journal.files.push_back(std::move(file));
    return true;
}

} // namespace

bool ParseUpdateJournal(std::string_view bytes, TUpdateJournal& journal, std::string* why) {
    const auto refuse = [why](const char* reason) {
        if (why != nullptr)
            *why = reason;
        return false;
    };
    if (bytes.starts_with(kEarlierJournalHead))
        return refuse("it was written by an earlier version of the version checker, whose record this "
                      "version does not act on");
    if (bytes.size() > kMostJournalBytes || !bytes.ends_with("\n"))
        return refuse("it is not whole");
    TUpdateJournal found;
    bool ended = false;
    std::size_t line_number = 0;
    for (std::size_t start = 0; start < bytes.size(); ++line_number) {
        const std::size_t end = bytes.find('\n', start);
        const std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        const std::vector<std::string_view> fields = Fields(line);
        bool ok = !ended;
        if (!ok) {
        } else if (line_number == 0) {
            ok = line == kJournalHead;
        } else if (line_number == 1) {
            ok = fields.size() == 2 && fields[0] == "id" && IsId(fields[1]);
            if (ok)
                found.id = std::string(fields[1]);
        } else if (line_number == 2) {
            const auto state = std::find(std::begin(kStateNames), std::end(kStateNames),
                                         fields.size() == 2 && fields[0] == "state" ? fields[1] : "");
            ok = state != std::end(kStateNames);
            if (ok)
                found.state = static_cast<TJournalState>(state - std::begin(kStateNames));
        } else if (fields[0] == "root") {
            ok = ParseRoot(fields, found);
        } else if (fields[0] == "folder") {
            ok = ParseFolder(fields, found);
        } else if (fields[0] == "file") {
            ok = ParseFile(fields, found);
        } else {
            ok = line == kJournalEnd;
            ended = true;
        }
        if (!ok)
            return refuse("it is damaged");
    }
    if (!ended || found.roots.empty())
        return refuse("it is not whole");
    journal = std::move(found);
    return true;
}

void SetUpdateStepHook(std::function<void()> hook) {
    StepHook() = std::move(hook);
}

void UpdateStep() {
    if (StepHook())
        StepHook()();
}

// ---------------------------------------------------------------------------
// The lock

TUpdateFolderLock::TUpdateFolderLock(const UnicodeString& program_folder)
    : path_(IncludeTrailingPathDelimiter(program_folder)) {
    UpdateStep();
    const std::string path = Utf16ToUtf8(ExcludeTrailingPathDelimiter(program_folder));
    folder_fd_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat folder {};
    if (folder_fd_ < 0 || fstat(folder_fd_, &folder) != 0) {
        why_ = Utf8ToUtf16(std::strerror(errno));
        return;
    }
    // Writable by those who may write the folder (its owner, its group where
    // the group may), never by everyone: a reader must not hold the lock.
    const mode_t mode = (folder.st_mode & S_IWGRP) != 0 ? 0660 : 0600;
    int fd =
        openat(folder_fd_, kUpdateLockName, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    // A lock file made by another user of the folder for its owner's group
    // to read (as earlier versions made it) is taken as well by one who may
    // write the folder: the lock needs no write to the file.
    if (fd < 0 && errno == EACCES && faccessat(folder_fd_, ".", W_OK, AT_EACCESS) == 0)
        fd = openat(folder_fd_, kUpdateLockName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why_ = fd < 0 ? Utf8ToUtf16(std::strerror(errno)) : UnicodeString(u"the lock is no file");
        if (fd >= 0)
            close(fd);
        return;
    }
    // Made for its owner alone, with the maker's group: its owner gives it
    // the folder's group and then that group's write bit, so that whoever
    // may write the folder may take the lock after it (the maker's own
    // group may hold others who may not write the folder).
    if (st.st_uid == geteuid()) {
        const bool folders_group =
            st.st_gid == folder.st_gid || fchown(fd, static_cast<uid_t>(-1), folder.st_gid) == 0;
        const mode_t wanted = folders_group ? mode : 0600;
        if ((st.st_mode & 07777) != wanted)
            (void)!fchmod(fd, wanted);
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        busy_ = errno == EWOULDBLOCK;
        why_ = Utf8ToUtf16(std::strerror(errno));
        close(fd);
        return;
    }
    lock_fd_ = fd;
}

TUpdateFolderLock::~TUpdateFolderLock() {
    if (lock_fd_ >= 0)
        close(lock_fd_);
    if (folder_fd_ >= 0)
        close(folder_fd_);
}

// ---------------------------------------------------------------------------
// The work

TUpdateWork::TUpdateWork(const TUpdateFolderLock& lock, TUpdateJournal& journal)
    : lock_(lock), journal_(journal) {}

TUpdateWork::~TUpdateWork() {
    for (const int fd : roots_)
        if (fd >= 0 && fd != lock_.Folder())
            close(fd);
    for (const auto& [name, fd] : folders_)
        if (fd >= 0)
            close(fd);
}

std::string TUpdateWork::FullName(std::uint32_t root, const std::string& name) const {
    const std::string base = root < journal_.roots.size() ? journal_.roots[root].path : std::string();
    return name == "." ? base : base + "/" + name;
}

int TUpdateWork::Root(std::uint32_t root) {
    if (root >= journal_.roots.size())
        return -1;
    // -2: not opened yet.
    if (roots_.size() < journal_.roots.size())
        roots_.resize(journal_.roots.size(), -2);
    if (roots_[root] != -2)
        return roots_[root];
    // The program folder is the one held; the data folder is found by its
    // name, whatever links lead to it, and taken only where it is the folder
    // the journal was begun with.
    const int fd = root == 0 ? lock_.Folder()
                             : open(journal_.roots[root].path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    const bool same = fd >= 0 && fstat(fd, &st) == 0 &&
                      static_cast<std::uint64_t>(st.st_dev) == journal_.roots[root].device &&
                      static_cast<std::uint64_t>(st.st_ino) == journal_.roots[root].inode;
    if (!same && fd >= 0 && fd != lock_.Folder())
        close(fd);
    roots_[root] = same ? fd : -1;
    return roots_[root];
}

int TUpdateWork::FolderOf(std::uint32_t root, const std::string& folder, bool make) {
    const std::string key = std::to_string(root) + ":" + folder;
    for (const auto& [name, fd] : folders_)
        if (name == key && fd >= 0)
            return fd;
    int fd = Root(root) >= 0 ? dup(Root(root)) : -1;
    // Part by part, never through a link.
    for (std::size_t start = 0; fd >= 0 && folder != "." && start <= folder.size();) {
        const std::size_t slash = std::min(folder.find('/', start), folder.size());
        const std::string part = folder.substr(start, slash - start);
        int next = OpenFolderAt(fd, part.c_str());
        if (next < 0 && errno == ENOENT && make && mkdirat(fd, part.c_str(), 0755) == 0)
            next = OpenFolderAt(fd, part.c_str());
        close(fd);
        fd = next;
        start = slash + 1;
    }
    if (fd >= 0)
        folders_.emplace_back(key, fd);
    return fd;
}

int TUpdateWork::Staging(std::uint32_t root, const std::string& folder) {
    const int parent = FolderOf(root, folder, false);
    const std::string key = std::to_string(root) + ":" + folder + "//staging";
    for (const auto& [name, fd] : folders_)
        if (name == key && fd >= 0)
            return fd;
    const int fd = parent >= 0 ? OpenFolderAt(parent, (kUpdateStagingPrefix + journal_.id).c_str()) : -1;
    if (fd >= 0)
        folders_.emplace_back(key, fd);
    return fd;
}

int TUpdateWork::MakeStaging(std::uint32_t root, const std::string& folder) {
    const int parent = FolderOf(root, folder, true);
    if (parent < 0)
        return -1;
    // Named in the journal before it exists, so that no staging folder is
    // ever without a record.
    journal_.folders.push_back({root, folder});
    if (!WriteJournal()) {
        journal_.folders.pop_back();
        return -1;
    }
    UpdateStep();
    if (mkdirat(parent, (kUpdateStagingPrefix + journal_.id).c_str(), 0700) != 0)
        return -1;
    return Staging(root, folder);
}

bool TUpdateWork::WriteJournal() {
    const int folder = lock_.Folder();
    const std::string text = UpdateJournalText(journal_);
    UpdateStep();
    // A temporary file left by a write cut off is ours: the lock is held.
    unlinkat(folder, kJournalTempName, 0);
    const int fd =
        openat(folder, kJournalTempName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && renameat(folder, kJournalTempName, folder, kUpdateJournalName) == 0 && FlushFolder(folder);
    if (!ok)
        unlinkat(folder, kJournalTempName, 0);
    return ok;
}

bool TUpdateWork::RemoveJournal() {
    UpdateStep();
    if (unlinkat(lock_.Folder(), kUpdateJournalName, 0) != 0 && errno != ENOENT)
        return false;
    return FlushFolder(lock_.Folder());
}

void TUpdateWork::Changed(std::uint32_t root) {
    changed_program_files_ = changed_program_files_ || root == 0;
}

// The file is the update's new file under its name, or beside it where the
// name held no file and one appeared.
void TUpdateWork::DropRoot(std::uint32_t root) {
    dropped_roots_.resize(journal_.roots.size(), false);
    dropped_roots_[root] = true;
    std::erase_if(journal_.folders, [root](const TJournalFolder& folder) { return folder.root == root; });
}

std::size_t TUpdateWork::FileCount() const {
    return static_cast<std::size_t>(
        std::count_if(journal_.files.begin(), journal_.files.end(),
                      [this](const TJournalFile& file) { return !Dropped(file.root); }));
}

bool TUpdateWork::InPlace(std::size_t index) {
    const TJournalFile& file = journal_.files[index];
    if (Dropped(file.root))
        return true;
    const int folder = FolderOf(file.root, FolderPart(file.target), false);
    const std::string name = LastPart(file.target);
    return IsFileOf(folder, name, file.new_file) ||
           (file.old_inode == 0 && IsFileOf(folder, LastPart(BesideName(file.target)), file.new_file));
}

bool TUpdateWork::KeepOldFile(int folder, const std::string& name, int staging, const std::string& slot) {
    // A second name made by an earlier try stands; anything else under it
    // (a copy cut off halfway) is made again.
    struct stat kept {};
    struct stat old {};
    if (EntryAt(staging, slot, kept) && EntryAt(folder, name, old) && kept.st_ino == old.st_ino)
        return true;
    if (EntryAt(staging, slot, kept)) {
        UpdateStep();
        if (unlinkat(staging, slot.c_str(), 0) != 0)
            return false;
    }
    UpdateStep();
    if (linkat(folder, name.c_str(), staging, slot.c_str(), 0) == 0)
        return true;
    // A file system without hard links (a memory stick's) gets a copy.
    return (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK) &&
           CopyOldFile(folder, name, staging, slot);
}

bool TUpdateWork::MoveIntoPlace(std::size_t index) {
    if (InPlace(index))
        return true;
    const TJournalFile& file = journal_.files[index];
    const int folder = FolderOf(file.root, FolderPart(file.target), false);
    const int staging = Staging(file.root, FolderPart(file.target));
    const std::string name = LastPart(file.target);
    const std::string slot = Slot(index, ".new");
    // A commit whose new file is gone fails, and what it moved is put back.
    if (!IsFileOf(staging, slot, file.new_file))
        return false;
    struct stat old {};
    const bool has_entry = EntryAt(folder, name, old);
    if (file.old_inode != 0) {
        // The old file the journal names, and nothing else, gives way.
        if (!has_entry || !S_ISREG(old.st_mode) || static_cast<std::uint64_t>(old.st_ino) != file.old_inode ||
            !KeepOldFile(folder, name, staging, Slot(index, ".old")))
            return false;
        UpdateStep();
        Changed(file.root);
        return renameat(staging, slot.c_str(), folder, name.c_str()) == 0;
    }
    // A name that held no file is taken only while it holds none; a file
    // that appeared there stays, and the new one goes beside it.
    UpdateStep();
    if (RenameAtWithoutReplacing(staging, slot.c_str(), folder, name.c_str())) {
        Changed(file.root);
        return true;
    }
    if (errno != EEXIST)
        return RefusedBy(file);
    UpdateStep();
    const bool beside =
        RenameAtWithoutReplacing(staging, slot.c_str(), folder, LastPart(BesideName(file.target)).c_str());
    if (beside)
        Changed(file.root);
    return beside || (errno != EEXIST && RefusedBy(file));
}

bool TUpdateWork::RefusedBy(const TJournalFile& file) {
    refusing_folder_ = FullName(file.root, FolderPart(file.target));
    return false;
}

bool TUpdateWork::PutBack(std::size_t index) {
    const TJournalFile& file = journal_.files[index];
    if (Dropped(file.root))
        return true;
    const std::string folder_name = FolderPart(file.target);
    const int folder = FolderOf(file.root, folder_name, false);
    const int staging = Staging(file.root, folder_name);
    const std::string name = LastPart(file.target);
    if (folder < 0)
        return false;
    if (file.old_inode == 0) {
        // Only the update's own new file goes; a file the user saved under
        // the name stays.
        for (const std::string& taken : {name, LastPart(BesideName(file.target))})
            if (IsFileOf(folder, taken, file.new_file)) {
                UpdateStep();
                Changed(file.root);
                if (unlinkat(folder, taken.c_str(), 0) != 0)
                    return false;
            }
        return true;
    }
    struct stat now {};
    const bool has_entry = EntryAt(folder, name, now);
    if (has_entry && static_cast<std::uint64_t>(now.st_ino) == file.old_inode)
        return true;
    struct stat kept {};
    // The old file goes back over the update's new file, or where the name
    // holds nothing; never over a file of the user's.
    if (!EntryAt(staging, Slot(index, ".old"), kept) || (has_entry && !IsFileOf(folder, name, file.new_file)))
        return false;
    UpdateStep();
    Changed(file.root);
    return renameat(staging, Slot(index, ".old").c_str(), folder, name.c_str()) == 0;
}

bool TUpdateWork::FinishMoves() {
    for (std::size_t i = 0; i < journal_.files.size(); ++i)
        if (!MoveIntoPlace(i))
            return false;
    return true;
}

bool TUpdateWork::UndoMoves(std::vector<std::string>& kept) {
    // No record is written first: putting files back needs no room, and a
    // process ended on the way leaves the record as it was, from which the
    // next recovery finishes the moves (when every new file is still
    // there) or undoes them again.
    kept.clear();
    for (std::size_t i = journal_.files.size(); i-- > 0;)
        if (!PutBack(i))
            kept.push_back(
                FullName(journal_.files[i].root, journal_.files[i].target) + " (the old file is kept as " +
                FullName(journal_.files[i].root,
                         StagingFolderName({0, FolderPart(journal_.files[i].target)}, journal_.id)) +
                "/" + Slot(i, ".old") + ")");
    for (const auto& [name, fd] : folders_)
        if (fd >= 0)
            FlushFolder(fd);
    return kept.empty();
}

void TUpdateWork::RemoveStaging(const TJournalFolder& folder) {
    const int parent = FolderOf(folder.root, folder.folder, false);
    const int staging = Staging(folder.root, folder.folder);
    if (staging < 0)
        return;
    // Only the update's own entries ("<n>.new", "<n>.old"); a folder that
    // holds anything else stays.
    std::vector<std::string> names;
    if (DIR* dir = fdopendir(dup(staging))) {
        while (const dirent* entry = readdir(dir))
            if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..")
                names.emplace_back(entry->d_name);
        closedir(dir);
    }
    for (const std::string& name : names) {
        struct stat st {};
        if (EntryAt(staging, name, st) && !S_ISDIR(st.st_mode)) {
            UpdateStep();
            unlinkat(staging, name.c_str(), 0);
        }
    }
    UpdateStep();
    unlinkat(parent, (kUpdateStagingPrefix + journal_.id).c_str(), AT_REMOVEDIR);
    FlushFolder(parent);
}

bool TUpdateWork::End() {
    // Once every file is whole, the journal names the staging folders alone:
    // a later recovery then only removes them, and never takes a file saved
    // meanwhile for one of the update's. A journal that names no file yet
    // (still staging) says that already. The staging folders go whether or
    // not the journal could be written: removing them needs no room, and
    // on a full disk they are what fills it.
    const bool names_files =
        journal_.state == TJournalState::moving || journal_.state == TJournalState::undoing;
    journal_.state = TJournalState::ending;
    journal_.files.clear();
    if (names_files)
        WriteJournal();
    for (const TJournalFolder& folder : journal_.folders)
        RemoveStaging(folder);
    return RemoveJournal();
}

// ---------------------------------------------------------------------------
// The recovery

UnicodeString UpdateRecoveryText(const TUpdateRecovery& recovery) {
    if (!recovery.changed_program_files)
        return recovery.message;
    return recovery.message +
           u" The program that runs is the one from before: close it and start it again before you go on.";
}

TUpdateRecovery RecoverUpdateInHeldFolder(const TUpdateFolderLock& lock) {
    TUpdateRecovery recovery;
    const UnicodeString journal_name = UpdateJournalFileName(lock.Path());
    std::string bytes;
    bool exists = false;
    const bool read = ReadJournalAt(lock.Folder(), bytes, exists);
    TUpdateJournal journal;
    std::string why;
    const bool parsed = read && ParseUpdateJournal(bytes, journal, &why);
    std::vector<std::string> unknown = UnknownStagingFoldersWithOldFiles(lock, parsed ? &journal : nullptr);
    // Those an earlier version's record names are named with it.
    if (bytes.starts_with(kEarlierJournalHead))
        std::erase_if(unknown, [earlier = EarlierStagingFolders(bytes)](const std::string& name) {
            return std::find(earlier.begin(), earlier.end(), name) != earlier.end();
        });
    UnicodeString unknown_text =
        unknown.empty()
            ? UnicodeString()
            : Format(u" A staging folder that no readable record of this folder names holds files an update "
                     u"replaced; it was kept: %s.",
                     {Utf8ToUtf16(JoinedNames(unknown))});
    recovery.found = exists || !unknown.empty();
    if (!exists) {
        recovery.message = unknown_text.empty() ? UnicodeString() : unknown_text.substr(1);
        return recovery;
    }
    const auto refused = [&](const UnicodeString& reason, const UnicodeString& advice = {}) {
        recovery.whole = false;
        recovery.message =
            Format(u"The record of an update that was cut off, %s, %s: nothing was changed, and "
                   u"the update's staging folders are kept.",
                   {journal_name, reason}) +
            advice + unknown_text;
        return recovery;
    };
    if (!parsed && bytes.starts_with(kEarlierJournalHead))
        return refused(u"cannot be read (" + Utf8ToUtf16(why) + u")",
                       EarlierJournalAdvice(bytes, journal_name));
    if (!parsed)
        return refused(u"cannot be read" + (why.empty() ? UnicodeString() : u" (" + Utf8ToUtf16(why) + u")"));
    TUpdateWork work(lock, journal);
    // It acts only in the folders it was begun in: reached by another name
    // (a copy, a memory stick mounted elsewhere) or another folder in their
    // place, none of its files is there.
    if (work.Root(0) < 0)
        return refused(Format(u"was written for the folder %s, which this is not or which is not there",
                              {Utf8ToUtf16(journal.roots[0].path)}));
    // A data folder deleted (or made anew) since holds nothing of the
    // update's any more: the program folder's part is finished or undone
    // alone, and the user is told once. One made anew may have the old
    // one's inode; while files are named, none of its staging folders is
    // in it then.
    const bool names_files =
        journal.state == TJournalState::moving || journal.state == TJournalState::undoing;
    UnicodeString dropped_text;
    for (std::uint32_t root = 1; root < journal.roots.size(); ++root) {
        std::vector<std::string> staging;
        bool staging_there = false;
        for (const TJournalFolder& folder : journal.folders)
            if (folder.root == root) {
                staging.push_back(work.FullName(root, StagingFolderName(folder, journal.id)));
                staging_there = staging_there || work.Staging(root, folder.folder) >= 0;
            }
        if (work.Root(root) < 0 || (names_files && !staging.empty() && !staging_there)) {
            dropped_text +=
                Format(u" The folder %s, which it also installed into, is not there any more or is another "
                       u"folder now: its part there was left out",
                       {Utf8ToUtf16(journal.roots[root].path)}) +
                (staging.empty() ? UnicodeString(u".")
                                 : u" (its staging folder was " + Utf8ToUtf16(JoinedNames(staging)) + u").");
            work.DropRoot(root);
        }
    }
    unknown_text = dropped_text + unknown_text;
    for (const TJournalFolder& folder : journal.folders)
        if (work.FolderOf(folder.root, folder.folder, false) < 0 ||
            (work.Staging(folder.root, folder.folder) < 0 && errno != ENOENT))
            return refused(
                Format(u"names the staging folder %s, which is not a folder of the update's",
                       {Utf8ToUtf16(work.FullName(folder.root, StagingFolderName(folder, journal.id)))}));
    const std::size_t count = work.FileCount();
    if (journal.state == TJournalState::staging || journal.state == TJournalState::ending) {
        work.End();
        recovery.message =
            (journal.state == TJournalState::staging
                 ? UnicodeString(u"An update that was cut off before it changed any file left its "
                                 u"unfinished copy behind; the copy was removed.")
                 : UnicodeString(u"An update that was cut off once every file was in place left "
                                 u"its staging folders behind; they were removed.")) +
            unknown_text;
        return recovery;
    }
    if (journal.state == TJournalState::moving && work.FinishMoves()) {
        recovery.changed_program_files = work.ChangedProgramFiles();
        work.End();
        recovery.message = Format(u"An update that was cut off was finished: its %d files are in place.",
                                  {static_cast<std::int32_t>(count)}) +
                           unknown_text;
        return recovery;
    }
    std::vector<std::string> kept;
    const bool undone = work.UndoMoves(kept);
    recovery.changed_program_files = work.ChangedProgramFiles();
    if (undone) {
        work.End();
        recovery.message =
            u"An update that was cut off could not be finished and was undone: the files it had "
            u"replaced are back." +
            unknown_text;
        return recovery;
    }
    recovery.whole = false;
    recovery.message =
        Format(u"An update that was cut off could not be undone; its record stays as %s. Not put "
               u"back: %s.",
               {journal_name, Utf8ToUtf16(JoinedNames(kept))}) +
        unknown_text;
    return recovery;
}

namespace {

std::string UserName(uid_t uid) {
    char buffer[4096];
    passwd entry{};
    passwd* found = nullptr;
    return getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr
               ? std::string(found->pw_name)
               : "user " + std::to_string(uid);
}

std::string GroupName(gid_t gid) {
    char buffer[4096];
    group entry{};
    group* found = nullptr;
    return getgrgid_r(gid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr
               ? std::string(found->gr_name)
               : "group " + std::to_string(gid);
}

// A journal in a program folder this user may not take the lock of: an
// update another user began there (an administrator's) was cut off, and the
// programs there may be of two builds until one who may write the folder
// starts the suite there.
TUpdateRecovery CutOffUpdateOfAnother(const TUpdateFolderLock& lock) {
    struct stat journal {};
    struct stat folder {};
    if (lock.Folder() < 0 || !EntryAt(lock.Folder(), kUpdateJournalName, journal) ||
        fstat(lock.Folder(), &folder) != 0)
        return {};
    TUpdateRecovery recovery;
    recovery.found = true;
    recovery.whole = false;
    const UnicodeString group =
        (folder.st_mode & S_IWGRP) != 0
            ? Format(u" or a user of its group %s", {Utf8ToUtf16(GroupName(folder.st_gid))})
            : UnicodeString();
    recovery.message = Format(
        u"An update of the suite in %s was cut off, and you may not write that folder: only its owner "
        u"(%s)%s can finish or undo it, by starting Korvane there once. Until then the programs there may "
        u"be of two builds.",
        {ExcludeTrailingPathDelimiter(lock.Path()), Utf8ToUtf16(UserName(folder.st_uid)), group});
    return recovery;
}

} // namespace

TUpdateRecovery RecoverInterruptedUpdate(const UnicodeString& program_folder) {
    const TUpdateFolderLock lock(program_folder);
    if (lock.Held())
        return RecoverUpdateInHeldFolder(lock);
    return lock.Busy() ? TUpdateRecovery() : CutOffUpdateOfAnother(lock);
}

} // namespace kn
