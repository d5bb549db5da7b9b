#pragma once

// Takes from the calling thread, while it lives, root's power to write and
// search any folder whatever its mode, so that a folder's mode refuses root
// as it refuses any user: tests of a refused write need no second account.
// For a user without that power it changes nothing. Only test programs
// include this header.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kn {

class ScopedModeBitsBindRoot {
public:
    ScopedModeBitsBindRoot() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        saved_ok_ = ::syscall(SYS_capget, &header_, saved_) == 0;
        if (!saved_ok_)
            return;
        __user_cap_data_struct bound[2] = {saved_[0], saved_[1]};
        for (const int power : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            bound[power / 32].effective &= ~(1u << (power % 32));
        ::syscall(SYS_capset, &header_, bound);
    }
    ~ScopedModeBitsBindRoot() {
        if (saved_ok_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    ScopedModeBitsBindRoot(const ScopedModeBitsBindRoot&) = delete;
    ScopedModeBitsBindRoot& operator=(const ScopedModeBitsBindRoot&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool saved_ok_ = false;
};

} // namespace kn
