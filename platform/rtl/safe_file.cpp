#include "platform/rtl/safe_file.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/whole_transfer.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kn {
namespace {

// The process's file-creation mask, read without changing it (umask() can
// only be read by setting it, which would race with files other threads
// create meanwhile).
mode_t CurrentUmask() {
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return static_cast<mode_t>(mask & 0777);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool CopyFileBytes(const std::string& from, int to_fd) {
    const int from_fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (from_fd < 0)
        return false;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(from_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!FileWriteAll(to_fd, std::string_view(buffer, static_cast<size_t>(n)))) {
            ok = false;
            break;
        }
    }
    ::close(from_fd);
    return ok;
}

// Puts the old file's bytes under the ".bak" name in one step, so that an
// earlier copy is either replaced whole or left as it was. A hard link costs
// nothing; where the folder allows none, the bytes are copied.
bool KeepOldFileAsBak(const std::string& path, const std::string& bak, mode_t mode) {
    std::string temp = bak + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = ::unlink(temp.c_str()) == 0 && ::link(path.c_str(), temp.c_str()) == 0;
    if (ok) {
        ::close(fd);
    } else {
        // The name was given up for the link: taking it again with O_EXCL
        // never writes through an entry planted meanwhile.
        ::close(fd);
        const int copy_fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        ok = copy_fd >= 0 && ::fchmod(copy_fd, mode) == 0 && CopyFileBytes(path, copy_fd) &&
             ::fsync(copy_fd) == 0;
        if (copy_fd >= 0)
            ok = ::close(copy_fd) == 0 && ok;
    }
    ok = ok && ::rename(temp.c_str(), bak.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

// A rename is only lasting once the folder that holds the name is on the
// disk too.
bool FlushFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Some file systems cannot flush a folder; the rename stands there anyway.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    ::close(fd);
    return ok;
}

// As many links as the system itself follows in one path.
constexpr int kMostLinksFollowed = 40;

// Whether the system would follow the link for this process: in a sticky
// folder that anyone may write, only a link of this user's or of the
// folder's owner is followed (links are read here by hand, so the system's
// own rule must be applied here too).
bool SystemFollowsLink(const std::string& link, const struct stat& link_status) {
    struct stat folder {};
    if (::stat(FolderOf(link).c_str(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || link_status.st_uid == ::geteuid() || link_status.st_uid == folder.st_uid;
}

struct TFileBehindLinks {
    // Empty, with errno set, when the links lead to no file a save may replace.
    std::string path;
    // The link that was not followed, when that is why.
    std::string refused_link;
};

// The file a name stands for once its symbolic links are followed: the name
// itself when it is no link (or does not exist); no file when a link may not
// be followed, the links go round in a circle or cannot be read.
TFileBehindLinks FileBehindLinks(std::string path) {
    for (int followed = 0; followed < kMostLinksFollowed; ++followed) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return {path, {}};
        if (!SystemFollowsLink(path, st)) {
            errno = EACCES;
            return {{}, path};
        }
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof target) {
            errno = n < 0 ? errno : ENAMETOOLONG;
            return {};
        }
        const std::string to(target, static_cast<size_t>(n));
        path = to.front() == '/' ? to : FolderOf(path) + "/" + to;
    }
    errno = ELOOP;
    return {};
}

UnicodeString RefusedLinkMessage(const std::string& link) {
    return u"\"" + Utf8ToUtf16(link) +
           u"\" is a link of another user's in a folder that everyone may write; it was not followed and "
           u"nothing was written.";
}

bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
    return RenameAtWithoutReplacing(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str());
}

UnicodeString SystemMessage(int error) {
    char buffer[256];
    return Utf8ToUtf16(strerror_r(error, buffer, sizeof buffer));
}

// The file and the system's error of the last replacement this thread
// began, 0 while it has not failed: a message about a failed save of that
// file can then say why. A failure the system's words alone would tell
// wrongly (they would be taken to be about the name saved) has its sentence.
thread_local UnicodeString last_write_file;
thread_local int last_write_error = 0;
thread_local UnicodeString last_write_reason;

void NoteWriteError(int error) {
    if (last_write_error == 0)
        last_write_error = error != 0 ? error : EIO;
}

// A save through a link that the folder of the file it leads to refused:
// the user knows the link's name, not where the file is.
UnicodeString FolderRefusedMessage(const std::string& file, bool file_exists, int error) {
    const UnicodeString name = Utf8ToUtf16(file);
    return u"The folder \"" + Utf8ToUtf16(FolderOf(file)) + u"\" would not take the new version of \"" +
           name + u"\", the file the link leads to (" + SystemMessage(error) + u"); " +
           (file_exists ? u"\"" + name + u"\" was left as it was." : UnicodeString(u"nothing was written."));
}

// Why a file could not be made, for the messages that raise.
UnicodeString CreateFailure(const UnicodeString& file_name, int error) {
    const UnicodeString reason = LastFileWriteFailure(file_name);
    return reason.empty() ? SystemMessage(error) : reason;
}

} // namespace

unsigned ProcessUmask() {
    return CurrentUmask();
}

UnicodeString FileASaveReplaces(const UnicodeString& file_name, UnicodeString* reason) {
    const TFileBehindLinks found = FileBehindLinks(Utf16ToUtf8(file_name));
    if (found.path.empty()) {
        const int error = errno;
        if (reason != nullptr)
            *reason =
                found.refused_link.empty() ? SystemMessage(error) : RefusedLinkMessage(found.refused_link);
        errno = error;
        return {};
    }
    return Utf8ToUtf16(found.path);
}

UnicodeString LastFileWriteFailure(const UnicodeString& file_name) {
    if (last_write_error == 0 || file_name != last_write_file)
        return {};
    return last_write_reason.empty() ? SystemMessage(last_write_error) : last_write_reason;
}

UnicodeString BakFileName(const UnicodeString& file_name) {
    const size_t slash = file_name.find_last_of(u'/');
    const size_t dot = file_name.find_last_of(u'.');
    const bool has_extension = dot != UnicodeString::npos && (slash == UnicodeString::npos || dot > slash);
    return (has_extension ? file_name.substr(0, dot) : file_name) + u".bak";
}

// ---------------------------------------------------------------------------
// TFileReplacement

TFileReplacement::TFileReplacement(const UnicodeString& file_name, bool keep_time, TOldFileKeeping old_file)
    : file_name_(file_name), path_(Utf16ToUtf8(file_name)), keep_time_(keep_time), old_file_(old_file) {
    last_write_file = file_name;
    last_write_error = 0;
    last_write_reason.clear();
    struct stat st {};
    if (old_file_ == TOldFileKeeping::never_replace && ::lstat(path_.c_str(), &st) == 0) {
        NoteWriteError(EEXIST);
        errno = EEXIST;
        return;
    }
    // The new version goes where the links lead, so that they stay links.
    const TFileBehindLinks found = FileBehindLinks(path_);
    if (found.path.empty()) {
        NoteWriteError(errno);
        if (!found.refused_link.empty())
            last_write_reason = RefusedLinkMessage(found.refused_link);
        return;
    }
    through_link_ = found.path != path_;
    path_ = found.path;
    if (::stat(path_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            NoteWriteError(errno);
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            in_place_ = true;
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd_ < 0)
                NoteFailure(errno);
            return;
        }
        old_valid_ = true;
        old_modified_ = st.st_mtim;
        old_mode_ = st.st_mode & 07777;
    }
    // mkstemp makes the new file with O_EXCL, so an entry planted under the
    // temporary name (a link included) is never written through.
    temp_ = path_ + ".XXXXXX";
    fd_ = ::mkstemp(temp_.data());
    if (fd_ < 0) {
        NoteFailure(errno);
        return;
    }
    // mkstemp makes the file private; a new file gets what creating it
    // directly would have given, an old one keeps its own mode.
    const mode_t mode = old_valid_ ? static_cast<mode_t>(old_mode_) : 0666 & ~CurrentUmask();
    if (::fchmod(fd_, mode) != 0)
        Fail();
}

void TFileReplacement::NoteFailure(int error) {
    // A save through a link fails where the file it leads to lies; the
    // system's words alone would seem to be about the link's own folder.
    if (through_link_ && last_write_error == 0 && last_write_reason.empty())
        last_write_reason = FolderRefusedMessage(path_, old_valid_, error);
    NoteWriteError(error);
    errno = error;
}

void TFileReplacement::Fail() {
    failed_ = true;
    NoteWriteError(errno);
}

TFileReplacement::~TFileReplacement() {
    if (!done_)
        Discard();
}

void TFileReplacement::Discard() {
    done_ = true;
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!in_place_ && !temp_.empty())
        ::unlink(temp_.c_str());
}

bool TFileReplacement::Write(std::string_view bytes) {
    if (fd_ < 0 || failed_ || done_)
        return false;
    if (!FileWriteAll(fd_, bytes))
        Fail();
    return !failed_;
}

bool TFileReplacement::Commit() {
    if (done_ || fd_ < 0)
        return false;
    bool ok = !failed_;
    if (in_place_) {
        done_ = true;
        ok = ::close(fd_) == 0 && ok;
        if (!ok)
            NoteWriteError(errno);
        fd_ = -1;
        return ok;
    }
    // Before the old file is given up, the new bytes must be on the disk:
    // otherwise a crash soon after the rename can leave an empty file.
    ok = ok && ::fsync(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (ok && keep_time_ && old_valid_) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, old_modified_};
        ok = ::utimensat(AT_FDCWD, temp_.c_str(), times, 0) == 0;
    }
    if (ok && old_file_ == TOldFileKeeping::keep_as_bak && old_valid_) {
        const std::string bak = Utf16ToUtf8(BakFileName(Utf8ToUtf16(path_)));
        // A file that is itself named ".bak" has no other copy to keep.
        if (bak != path_)
            ok = KeepOldFileAsBak(path_, bak, static_cast<mode_t>(old_mode_));
    }
    if (old_file_ == TOldFileKeeping::never_replace)
        ok = ok && RenameWithoutReplacing(temp_, path_);
    else
        ok = ok && ::rename(temp_.c_str(), path_.c_str()) == 0;
    if (!ok) {
        NoteFailure(errno);
        Discard();
        return false;
    }
    done_ = true;
    return FlushFolder(FolderOf(path_));
}

bool SafeReplaceFile(const UnicodeString& file_name, std::string_view bytes, bool keep_time,
                     TOldFileKeeping old_file) {
    TFileReplacement file(file_name, keep_time, old_file);
    return file.Write(bytes) && file.Commit();
}

void SaveBytesToFile(const UnicodeString& file_name, std::string_view bytes) {
    TFileReplacement file(file_name);
    if (!file.Opened())
        throw EFCreateError(u"Cannot create file \"" + file_name + u"\". " + CreateFailure(file_name, errno));
    if (!file.Write(bytes) || !file.Commit())
        throw EFCreateError(u"Cannot write file \"" + file_name + u"\". " + CreateFailure(file_name, errno));
}

// ---------------------------------------------------------------------------
// TSafeFileStream

TSafeFileStream::TSafeFileStream(const UnicodeString& file_name, bool keep_time, TOldFileKeeping old_file)
    : replacement_(file_name, keep_time, old_file) {
    if (!replacement_.Opened())
        throw EFCreateError(u"Cannot create file \"" + file_name + u"\". " + CreateFailure(file_name, errno));
}

int64_t TSafeFileStream::Read(void* buffer, int64_t count) {
    Flush();
    return TransferWhole(count, [&](int64_t done) {
        return ::read(replacement_.Handle(), static_cast<char*>(buffer) + done,
                      static_cast<size_t>(count - done));
    });
}

int64_t TSafeFileStream::Write(const void* buffer, int64_t count) {
    if (count <= 0)
        return 0;
    const auto bytes = static_cast<size_t>(count);
    if (pending_.size() + bytes <= kBufferBytes) {
        if (pending_.capacity() < kBufferBytes)
            pending_.reserve(kBufferBytes);
        pending_.append(static_cast<const char*>(buffer), bytes);
        return count;
    }
    if (!Flush())
        return 0;
    if (bytes >= kBufferBytes)
        return WriteThrough(buffer, count);
    pending_.append(static_cast<const char*>(buffer), bytes);
    return count;
}

// A short write is remembered: the caller may not check every count, but a
// file that missed bytes is never put in place of the old one.
int64_t TSafeFileStream::WriteThrough(const void* buffer, int64_t count) {
    const int64_t done = TransferWhole(count, [&](int64_t written) {
        return ::write(replacement_.Handle(), static_cast<const char*>(buffer) + written,
                       static_cast<size_t>(count - written));
    });
    if (done != count) {
        write_failed_ = true;
        replacement_.Fail();
    }
    return done;
}

bool TSafeFileStream::Flush() {
    if (pending_.empty())
        return !write_failed_;
    const auto count = static_cast<int64_t>(pending_.size());
    const bool whole = WriteThrough(pending_.data(), count) == count;
    pending_.clear();
    return whole;
}

int64_t TSafeFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    // Asking where the stream stands needs no flush.
    if (origin == soCurrent && offset == 0)
        return ::lseek(replacement_.Handle(), 0, SEEK_CUR) + static_cast<int64_t>(pending_.size());
    Flush();
    const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
    return ::lseek(replacement_.Handle(), offset, whence);
}

int64_t TSafeFileStream::Size() {
    Flush();
    struct stat st {};
    return ::fstat(replacement_.Handle(), &st) == 0 ? st.st_size : TStream::Size();
}

void TSafeFileStream::SetSize(int64_t size) {
    Flush();
    const int64_t position = Position();
    if (::ftruncate(replacement_.Handle(), size) != 0) {
        replacement_.Fail();
        RaiseLastOSError(errno);
    }
    if (position > size)
        Seek(size, soBeginning);
}

bool TSafeFileStream::Commit() {
    return Flush() && !write_failed_ && replacement_.Commit();
}

bool FlushFolderOfFile(std::u16string_view file_name) {
    return FlushFolder(FolderOf(Utf16ToUtf8(UnicodeString(file_name))));
}

} // namespace kn
