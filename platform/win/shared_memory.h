// Named blocks of memory shared by the processes of one instance.
//
// A block is a POSIX shared-memory object named from the instance prefix and
// the escaped block name, mode 0600. Every process that has it open holds a
// shared flock on a companion lock file (0600) in the runtime folder; the one
// that closes it last (its exclusive try succeeds) unlinks it, so the block
// lives as long as some program keeps it open. Opening and the last-closer
// test run under one instance-wide guard lock, so nobody unlinks a block that
// another process is opening. A block that no live process holds (its holders
// were killed) is stale: the next opener makes it anew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kn {

class SharedMemory {
public:
    SharedMemory() = default;
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    // Opens the block `name` (UTF-8) of this instance and maps all of it. When
    // no live process holds the block, it is created with `size` zero bytes.
    // An object or lock file not owned by the user, or open to group or
    // others, is refused. Returns false on any failure, leaving the object
    // closed; LastError() then says why. Closes a block already open first.
    bool Open(const std::string& name, size_t size);

    // Unmaps the block and releases this process's hold; the last holder
    // removes the object. Does nothing when closed.
    void Close();

    bool IsOpen() const { return data_ != nullptr; }
    // Start of the mapped block; nullptr while closed.
    uint8_t* Data() const { return data_; }
    // The real size of the block (which may differ from the size asked for
    // when another process created it); 0 while closed.
    size_t Size() const { return size_; }
    // Whether this process created the block in the last Open.
    bool Created() const { return created_; }
    const std::string& LastError() const { return last_error_; }

private:
    bool Fail(const std::string& why);
    // Drops this process's hold; the last holder removes the block. The
    // caller holds the instance guard.
    void ReleaseHold();

    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    bool created_ = false;
    int lock_fd_ = -1;
    std::string object_name_;
    std::string lock_path_;
    std::string guard_path_;
    std::string last_error_;
};

// The POSIX object name ("/kn<uid>[-<instance>]-<escaped name>") of block `name`.
std::string SharedMemoryObjectName(const std::string& name);
// The path of the companion lock file of block `name` in the runtime folder.
std::string SharedMemoryLockPath(const std::string& name);

} // namespace kn
