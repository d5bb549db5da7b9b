// The allocation counter replaces every form of operator new and delete, so
// that a block is always freed by the allocator that made it (sanitizers
// report a mismatch otherwise) and every form is counted.
#include "platform/testing/allocation_tracking.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <new>
#include <vector>

namespace kn::test_support {
namespace {

TEST(AllocationTracking, EveryFormOfNewIsCountedAndFreedByItsOwnAllocator) {
    const uint64_t before = AllocationsSoFar();
    delete new (std::nothrow) int(1);
    delete[] new (std::nothrow) char[16];
    struct alignas(64) Wide {
        char bytes[64];
    };
    delete new (std::nothrow) Wide;
    delete new int(2);
    EXPECT_EQ(AllocationsSoFar() - before, 4u);

    // A stable sort takes its temporary buffer through the non-throwing
    // form and gives it back through the matching delete.
    std::vector<int> values(10000);
    for (int i = 0; i < 10000; ++i)
        values[static_cast<size_t>(i)] = (i * 7919) % 10007;
    std::stable_sort(values.begin(), values.end());
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
}

} // namespace
} // namespace kn::test_support
