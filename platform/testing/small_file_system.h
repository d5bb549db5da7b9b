#pragma once

// A file system of its own, small, on a folder while it lives: a memory file
// system of so many bytes and so many inodes, so that a test meets a full
// disk (or a disk without free inodes) as a user does. Mounting needs root's
// power to mount; without it nothing is mounted and Why says so, for the
// test's skip. Only test programs include this header.

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mount.h>

namespace kn {

class ScopedSmallFileSystem {
public:
    // `options` as mount takes them for a memory file system, such as
    // "size=64k,nr_inodes=32".
    ScopedSmallFileSystem(const std::string& folder, const std::string& options) : folder_(folder) {
        mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
        if (!mounted_)
            why_ = "a small memory file system cannot be mounted here (" + std::string(std::strerror(errno)) +
                   "); it needs root's power to mount";
    }
    ~ScopedSmallFileSystem() {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    ScopedSmallFileSystem(const ScopedSmallFileSystem&) = delete;
    ScopedSmallFileSystem& operator=(const ScopedSmallFileSystem&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }

private:
    std::string folder_;
    std::string why_;
    bool mounted_ = false;
};

} // namespace kn
