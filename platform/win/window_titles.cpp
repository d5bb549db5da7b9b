/*
 * Publishes the process's application window as a small file named after its pid, and finds other
 * processes' windows by scanning the runtime folder for such files. Publishing allocates a message
 * window, writes its handle and title, and then records both in the shared Publication;
 * withdrawing undoes this. Finding takes no lock and works from the files alone, checking each one
 * before it returns a handle. A request to the front is a posted message, which the publisher's
 * window procedure turns into a call of `raise`.
 */
#include "platform/win/window_titles.h"

#include "platform/rtl/sysutils.h"
#include "platform/win/instance.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kn {
namespace {

constexpr char kTitleSuffix[] = ".title";
// A title file is a handle and one title; anything larger is not ours.
constexpr off_t kMaxTitleFile = 64 * 1024;

// What this process has published. A window of 0 means nothing is; `owner` is the pid that wrote
// the file.
struct Publication {
    std::mutex mutex;
    std::string path;
    HWND window = 0;
    pid_t owner = 0;
};

Publication& Global() {
    // Never deleted, so it is still there when title_file_remover's destructor uses it at process
    // exit.
    static Publication* publication = new Publication;
    return *publication;
}

// Removes the file when the process ends normally; a killed process leaves it,
// and finding skips it because its process is gone.
struct TitleFileRemover {
    ~TitleFileRemover() {
        Publication& p = Global();
        // A forked child inherits the path but has another pid, so its exit leaves the parent's
        // file alone.
        if (p.owner == getpid() && !p.path.empty())
            unlink(p.path.c_str());
    }
} title_file_remover;

std::string TitlePathOf(pid_t pid) {
    return RuntimeFolder() + "/" + std::to_string(pid) + kTitleSuffix;
}

// Written beside and renamed, so a reader never sees half a file.
bool WriteTitleFile(const std::string& path, HWND window, const UnicodeString& title) {
    const std::string part = path + ".part";
    // A part file left by an earlier process with the same pid would make O_EXCL fail, so it goes
    // first.
    unlink(part.c_str());
    const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const bool written = FileWriteAll(fd, std::to_string(window) + "\n" + Utf16ToUtf8(title));
    close(fd);
    if (!written || std::rename(part.c_str(), path.c_str()) != 0) {
        unlink(part.c_str());
        return false;
    }
    return true;
}

bool ReadSmallFile(const std::string& path, std::string& bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // The checks look at the opened descriptor, not the path, so the file checked is the file
    // read. The size is bounded before it sizes the buffer.
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == getuid() &&
              info.st_size <= kMaxTitleFile;
    if (ok) {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (ok && done < bytes.size()) {
            const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            // A read of 0 means the file is now shorter than fstat said; that counts as failure
            // too.
            ok = n > 0;
            if (ok)
                done += static_cast<size_t>(n);
        }
    }
    close(fd);
    return ok;
}

// The pid a title file is named after; 0 for any other name.
pid_t PidOfTitleFile(const std::string& name) {
    const size_t suffix = sizeof kTitleSuffix - 1;
    if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, kTitleSuffix) != 0)
        return 0;
    pid_t pid = 0;
    for (size_t i = 0; i < name.size() - suffix; ++i) {
        // The bound is tested before the multiplication, so the largest result is 100000000 * 10 +
        // 9, which fits a 32-bit pid_t.
        if (name[i] < '0' || name[i] > '9' || pid > 100000000)
            return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

// The handle a title file names, when the file is well formed, its title is
// `title` and the handle belongs to the living process the file is named after.
HWND WindowOfTitleFile(const std::string& path, pid_t pid, const std::string& title) {
    std::string bytes;
    if (!ReadSmallFile(path, bytes))
        return 0;
    const size_t newline = bytes.find('\n');
    // Ten digits are enough for the largest 32-bit handle, 4294967295, and cannot overflow the
    // 64-bit sum below. The title must equal all the bytes after the newline.
    if (newline == std::string::npos || newline == 0 || newline > 10 ||
        bytes.compare(newline + 1, std::string::npos, title) != 0)
        return 0;
    uint64_t window = 0;
    for (size_t i = 0; i < newline; ++i) {
        if (bytes[i] < '0' || bytes[i] > '9')
            return 0;
        window = window * 10 + static_cast<uint64_t>(bytes[i] - '0');
    }
    // A handle carries its process's pid above the low 8 bits and a nonzero number in them. For
    // pid 4711, 4711 * 256 + 1 = 1206017 passes and 1206016 does not.
    if (window > UINT32_MAX || (window >> 8) != static_cast<uint64_t>(pid) || (window & 0xFF) == 0)
        return 0;
    // Signal 0 only tests for the process. Any error but ESRCH, such as EPERM, still means that it
    // exists.
    if (kill(pid, 0) != 0 && errno == ESRCH)
        return 0;
    return static_cast<HWND>(window);
}

} // namespace

HWND PublishApplicationTitle(const UnicodeString& title, std::function<void()> raise) {
    // Called before the lock is taken below, as it locks the same non-recursive mutex. The earlier
    // publication is gone even when the new one fails.
    WithdrawApplicationTitle();
    // Declared outside the try, so that the handler can release a window allocated before the
    // exception.
    HWND window = 0;
    try {
        window = AllocateHWnd([raise = std::move(raise)](TMessage& message) {
            if (message.Msg == WM_SYSCOMMAND && message.WParam == SC_RESTORE && raise)
                raise();
        });
        if (window == 0)
            return 0;
        const std::string path = TitlePathOf(getpid());
        Publication& p = Global();
        std::lock_guard lock(p.mutex);
        if (!WriteTitleFile(path, window, title)) {
            DeallocateHWnd(window);
            return 0;
        }
        p.path = path;
        p.window = window;
        p.owner = getpid();
        return window;
    } catch (const EInstanceError&) {
        if (window != 0)
            DeallocateHWnd(window);
        return 0;
    }
}

void WithdrawApplicationTitle() {
    Publication& p = Global();
    std::lock_guard lock(p.mutex);
    if (p.window == 0)
        return;
    // The file goes before the window, so a search begun later does not find a handle already
    // released.
    unlink(p.path.c_str());
    DeallocateHWnd(p.window);
    p.window = 0;
    p.path.clear();
}

HWND FindApplicationWindow(const UnicodeString& title) {
    std::string folder;
    try {
        folder = RuntimeFolder();
    } catch (const EInstanceError&) {
        return 0;
    }
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return 0;
    const std::string wanted = Utf16ToUtf8(title);
    HWND found = 0;
    while (found == 0) {
        const dirent* entry = readdir(dir);
        if (entry == nullptr)
            break;
        const pid_t pid = PidOfTitleFile(entry->d_name);
        // A file failing any check gives 0 and the scan goes on. readdir promises no order, so of
        // two windows with the same title either may be found.
        if (pid > 0)
            found = WindowOfTitleFile(folder + "/" + entry->d_name, pid, wanted);
    }
    closedir(dir);
    return found;
}

bool RequestWindowToFront(HWND window) {
    return PostMessage(window, WM_SYSCOMMAND, SC_RESTORE, 0);
}

} // namespace kn
