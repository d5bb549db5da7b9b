// The largest single heap allocation made through operator new on the calling
// thread since a scope began, so that tests can show a reader refuses a
// hostile count before allocating for it. This test program replaces the
// global operator new once, in largest_allocation.cpp; other tests of the
// program share it rather than replacing it again.
#pragma once

#include <cstddef>

namespace kn::test_support {

class LargestAllocationScope {
public:
    LargestAllocationScope();
    ~LargestAllocationScope();
    LargestAllocationScope(const LargestAllocationScope&) = delete;
    LargestAllocationScope& operator=(const LargestAllocationScope&) = delete;
    std::size_t Largest() const;
};

} // namespace kn::test_support
