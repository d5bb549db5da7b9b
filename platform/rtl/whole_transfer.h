// Reading or writing a whole count of bytes through calls that may do less.
#pragma once

#include <cerrno>
#include <cstdint>
#include <sys/types.h>

namespace kn {

// Calls transfer(done) (a read or write of what is still to do, from the
// done-th byte) until count bytes are done, the file ends or the call fails;
// an interrupted call is repeated. The bytes done.
template <typename Transfer> int64_t TransferWhole(int64_t count, Transfer transfer) {
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = transfer(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

} // namespace kn
