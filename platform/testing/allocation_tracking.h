// Watches heap allocations made through operator new on the calling thread:
// how many there were, so that tests can show a routine allocates nothing
// while it runs, and the largest single one, so that tests can show a reader
// refuses a hostile count before allocating for it. A test program that
// links kn_test_allocations gets the one replacement of the global operator
// new that serves both.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kn::test_support {

// Allocations made by this thread since the program started.
uint64_t AllocationsSoFar();

// Counts the allocations made while it is alive.
class AllocationScope {
public:
    AllocationScope() : start_(AllocationsSoFar()) {}
    uint64_t Count() const { return AllocationsSoFar() - start_; }

private:
    uint64_t start_;
};

// The largest single allocation made while it is alive.
class LargestAllocationScope {
public:
    LargestAllocationScope();
    ~LargestAllocationScope();
    LargestAllocationScope(const LargestAllocationScope&) = delete;
    LargestAllocationScope& operator=(const LargestAllocationScope&) = delete;
    std::size_t Largest() const;
};

} // namespace kn::test_support
