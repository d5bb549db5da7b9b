#include "platform/win/shared_memory.h"

#include "platform/win/instance.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace kn {
namespace {

// Longest object or lock-file name we hand to the system (NAME_MAX is 255).
constexpr size_t kMaxName = 240;

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Holds an exclusive flock on a file for the life of the object; released by
// the kernel too when the process dies inside.
class ScopedFileLock {
public:
    explicit ScopedFileLock(int fd) : fd_(fd) {
        if (fd_ < 0)
            return;
        while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~ScopedFileLock() {
        if (fd_ >= 0)
            close(fd_);
    }
    ScopedFileLock(const ScopedFileLock&) = delete;
    ScopedFileLock& operator=(const ScopedFileLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_;
};

// A file we trust holds cross-process state only when it is ours and private.
bool IsPrivateToUser(int fd) {
    struct stat info {};
    return fstat(fd, &info) == 0 && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

// Opens (creating when missing) a private lock file; -1 when it is missing
// and cannot be made, is a link, or is not private to the user.
int OpenLockFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (!IsPrivateToUser(fd)) {
        close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

// The guard serialising every open and last-closer test of this instance.
std::string GuardPath() {
    return RuntimeFolder() + "/shm.guard";
}

// The object of that name opened when a live process holds it (its own
// shared lock on the object); -1 when there is none or nobody holds it.
int HeldObject(const std::string& object_name) {
    const int fd = shm_open(object_name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return fd;
    close(fd);
    return -1;
}

// The object's descriptor of each open block, whose shared lock is the
// block's hold on the object itself; kept beside the blocks so that the
// class, which most of the suite's units see, keeps its layout. Both live
// until the process is gone: blocks held by static objects close at the
// program's end, after a static table here could have been destroyed.
std::mutex& DescriptorsMutex() {
    static auto* const mutex = new std::mutex;
    return *mutex;
}
std::unordered_map<const SharedMemory*, int>& Descriptors() {
    static auto* const descriptors = new std::unordered_map<const SharedMemory*, int>;
    return *descriptors;
}

void KeepObjectDescriptor(const SharedMemory* block, int fd) {
    std::lock_guard lock(DescriptorsMutex());
    Descriptors()[block] = fd;
}

// -1 when the block keeps none.
int ObjectDescriptor(const SharedMemory* block) {
    std::lock_guard lock(DescriptorsMutex());
    const auto found = Descriptors().find(block);
    return found == Descriptors().end() ? -1 : found->second;
}

void CloseObjectDescriptor(const SharedMemory* block) {
    std::lock_guard lock(DescriptorsMutex());
    const auto found = Descriptors().find(block);
    if (found == Descriptors().end())
        return;
    close(found->second);
    Descriptors().erase(found);
}

} // namespace

std::string SharedMemoryObjectName(const std::string& name) {
    return "/" + InstancePrefix() + "-" + EscapedNamePart(name);
}

std::string SharedMemoryLockPath(const std::string& name) {
    return RuntimeFolder() + "/shm-" + EscapedNamePart(name) + ".lock";
}

SharedMemory::~SharedMemory() {
    Close();
}

bool SharedMemory::Fail(const std::string& why) {
    last_error_ = why;
    if (lock_fd_ >= 0)
        close(lock_fd_);
    lock_fd_ = -1;
    CloseObjectDescriptor(this);
    data_ = nullptr;
    size_ = 0;
    created_ = false;
    return false;
}

bool SharedMemory::Open(const std::string& name, size_t size) {
    Close();
    last_error_.clear();
    try {
        object_name_ = SharedMemoryObjectName(name);
        lock_path_ = SharedMemoryLockPath(name);
        guard_path_ = GuardPath();
    } catch (const EInstanceError& error) {
        return Fail(error.what());
    }
    if (object_name_.size() > kMaxName || lock_path_.size() - lock_path_.rfind('/') > kMaxName)
        return Fail("The shared memory name is too long: " + name);

    ScopedFileLock guard(OpenLockFile(guard_path_));
    if (!guard.Held())
        return Fail(SystemError("Can't open the shared memory guard"));
    lock_fd_ = OpenLockFile(lock_path_);
    if (lock_fd_ < 0)
        return Fail(SystemError("Can't open the lock file " + lock_path_));

    // Nobody holds the block when our exclusive try succeeds and nobody
    // holds the object itself: whatever object is left under that name is
    // stale. A program whose runtime folder differs (another XDG_RUNTIME_DIR
    // for the same user and instance) has its lock file elsewhere but holds
    // the same object: its block is joined, never removed.
    const bool no_holder_here = flock(lock_fd_, LOCK_EX | LOCK_NB) == 0;
    int fd = no_holder_here ? HeldObject(object_name_) : -1;
    if (no_holder_here && fd < 0) {
        shm_unlink(object_name_.c_str());
        fd = shm_open(object_name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return Fail(SystemError("Can't create the shared memory " + object_name_));
        created_ = true;
        if (fchmod(fd, 0600) != 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
            const std::string why = SystemError("Can't size the shared memory " + object_name_);
            close(fd);
            shm_unlink(object_name_.c_str());
            return Fail(why);
        }
    } else if (fd < 0) {
        fd = shm_open(object_name_.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0);
        if (fd < 0)
            return Fail(SystemError("Can't open the shared memory " + object_name_));
    }
    if (flock(lock_fd_, LOCK_SH) != 0 || flock(fd, LOCK_SH) != 0) {
        close(fd);
        return Fail(SystemError("Can't lock " + lock_path_));
    }

    struct stat info {};
    if (fstat(fd, &info) != 0 || !IsPrivateToUser(fd)) {
        close(fd);
        return Fail("Refusing the shared memory " + object_name_ + ": it is not private to this user");
    }
    size_ = static_cast<size_t>(info.st_size);
    void* view = size_ == 0 ? MAP_FAILED : mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // Kept open while the block is: its shared lock is this process's hold
    // on the object itself.
    KeepObjectDescriptor(this, fd);
    if (view == MAP_FAILED) {
        const std::string why = SystemError("Can't map the shared memory " + object_name_);
        ReleaseHold();
        return Fail(why);
    }
    data_ = static_cast<uint8_t*>(view);
    return true;
}

void SharedMemory::Close() {
    if (lock_fd_ < 0)
        return;
    if (data_)
        munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
    created_ = false;
    ScopedFileLock guard(OpenLockFile(guard_path_));
    if (guard.Held())
        ReleaseHold();
    close(lock_fd_);
    lock_fd_ = -1;
    CloseObjectDescriptor(this);
}

void SharedMemory::ReleaseHold() {
    // Converting our shared locks to exclusive ones succeeds only when no
    // other process holds the block, through this lock file or through the
    // object (a process of another runtime folder); the caller holds the
    // guard, so nobody of this folder can be opening it meanwhile.
    const int object_fd = ObjectDescriptor(this);
    if (flock(lock_fd_, LOCK_EX | LOCK_NB) == 0) {
        unlink(lock_path_.c_str());
        if (flock(object_fd, LOCK_EX | LOCK_NB) == 0)
            shm_unlink(object_name_.c_str());
    }
    flock(lock_fd_, LOCK_UN);
    flock(object_fd, LOCK_UN);
}

} // namespace kn
