// Counts heap allocations made through operator new on the calling thread,
// so that tests can show a routine allocates nothing while it runs.
// The genpack1 test program replaces the global operator new once, here;
// other tests of the program share this counter rather than replacing it again.
#pragma once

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

} // namespace kn::test_support
