#include "platform/rtl/heap_trim.h"

#include <cstddef>
#include <gtest/gtest.h>

// One of the address sanitizer's own routines: there only when the program
// runs on its allocator.
extern "C" void* __asan_region_is_poisoned(void* start, std::size_t size) __attribute__((weak));

namespace kn {
namespace {

// glibc's trim is left out exactly where the program's blocks come from the
// address sanitizer, whichever compiler built it: each tells of the
// sanitizer in its own way.
TEST(HeapTrim, IsLeftOutExactlyWhereTheAddressSanitizerAllocates) {
#if defined(KN_ADDRESS_SANITIZER)
    constexpr bool left_out = true;
#else
    constexpr bool left_out = false;
#endif
    EXPECT_EQ(left_out, __asan_region_is_poisoned != nullptr);
    GiveFreedHeapPagesBack();
}

} // namespace
} // namespace kn
