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
    // The operators are called by name: a new-expression paired with its
    // delete may be left out by an optimising compiler.
    const uint64_t before = AllocationsSoFar();
    ::operator delete(::operator new(sizeof(int), std::nothrow), std::nothrow);
    ::operator delete[](::operator new[](16, std::nothrow), std::nothrow);
    ::operator delete (::operator new (64, std::align_val_t{64}, std::nothrow), std::align_val_t{64},
                       std::nothrow);
    ::operator delete(::operator new(sizeof(int)));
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
