// Giving the heaps' free pages back to the system after a run that freed
// much, so that a long run's peak is not kept after it.
#pragma once

#include <malloc.h>

// Whether the address sanitizer is on: GCC defines __SANITIZE_ADDRESS__ for
// it, clang (up to version 14 at least) does not and answers through
// __has_feature instead.
#if defined(__SANITIZE_ADDRESS__)
#define KN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KN_ADDRESS_SANITIZER 1
#endif
#endif

namespace kn {

// Under the address sanitizer the program's blocks come from the
// sanitizer's own allocator, and glibc's trim would walk arenas that were
// never set up (it can fail in them when threads end); there is nothing of
// ours to give back there.
inline void GiveFreedHeapPagesBack() {
#if !defined(KN_ADDRESS_SANITIZER)
    malloc_trim(0);
#endif
}

} // namespace kn
