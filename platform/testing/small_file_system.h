#pragma once

// File systems of a test's own on a folder while they live, so that a test
// meets a full disk, or a FUSE file system such as a home folder often is,
// as a user does. Mounting needs root's power to mount (and, for FUSE, the
// program bindfs); without it nothing is mounted and Why says so, for the
// test's skip. Only test programs include this header.

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/mount.h>
#include <sys/vfs.h>
#include <sys/wait.h>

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

// The folder `source` seen again on `folder` through bindfs, a FUSE file
// system: it refuses a rename that never replaces (RENAME_NOREPLACE) with
// EINVAL, as FUSE file systems commonly do.
class ScopedFuseFolder {
public:
    ScopedFuseFolder(const std::string& source, const std::string& folder) : folder_(folder) {
        constexpr long kFuseMagic = 0x65735546;
        pid_t child = -1;
        char* argv[] = {const_cast<char*>("bindfs"), const_cast<char*>(source.c_str()),
                        const_cast<char*>(folder.c_str()), nullptr};
        int status = -1;
        // bindfs mounts, then leaves its daemon behind and returns.
        if (posix_spawnp(&child, "bindfs", nullptr, nullptr, argv, environ) == 0)
            waitpid(child, &status, 0);
        struct statfs fs {};
        mounted_ = status == 0 && ::statfs(folder.c_str(), &fs) == 0 && fs.f_type == kFuseMagic;
        if (!mounted_)
            why_ =
                "bindfs could not mount a FUSE file system here (it is installed by scripts/install-deps.sh, "
                "and mounting needs root or the fuse device)";
    }
    ~ScopedFuseFolder() {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    ScopedFuseFolder(const ScopedFuseFolder&) = delete;
    ScopedFuseFolder& operator=(const ScopedFuseFolder&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }

private:
    std::string folder_;
    std::string why_;
    bool mounted_ = false;
};

} // namespace kn
