// Giving the heaps' free pages back to the system after a run that freed
// much, so that a long run's peak is not kept after it.
#pragma once

#include <malloc.h>

namespace kn {

// Under the address sanitizer the program's blocks come from the
// sanitizer's own allocator, and glibc's trim would walk arenas that were
// never set up (it can fail in them when threads end); there is nothing of
// ours to give back there.
// (GCC, and clang from version 14, define __SANITIZE_ADDRESS__ there.)
inline void GiveFreedHeapPagesBack() {
#if !defined(__SANITIZE_ADDRESS__)
    malloc_trim(0);
#endif
}

} // namespace kn
