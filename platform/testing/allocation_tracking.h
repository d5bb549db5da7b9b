// Watches heap allocations made through operator new on the calling thread:
// how many there were, so that tests can show a routine allocates nothing
// while it runs, the largest single one, so that tests can show a reader
// refuses a hostile count before allocating for it, and the most held at
// once, so that tests can show a routine never holds a second copy. A test program that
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

// The most heap this thread held at once, above what it held when the scope
// began, while the scope is alive: a routine that holds a second copy of its
// input for a moment shows here even where no single block is larger than
// the input. Blocks are counted at the size the allocator gave them, and a
// block freed in the scope that was allocated before it lowers the count.
class PeakAllocationScope {
public:
    PeakAllocationScope();
    ~PeakAllocationScope();
    PeakAllocationScope(const PeakAllocationScope&) = delete;
    PeakAllocationScope& operator=(const PeakAllocationScope&) = delete;
    std::size_t Peak() const;
    // What the thread holds now above what it held when the scope began:
    // what the routine left behind (its results).
    std::int64_t Held() const;
};

} // namespace kn::test_support
