/*
 * Replaces the global operator new and delete with malloc and free, noting the largest request a
 * thread makes while a scope is open. The constructor zeroes the record and starts the watch, and
 * the destructor stops it.
 */
#include "core/input/tests/largest_allocation.h"

#include <cstdlib>
#include <new>

namespace {

// Both are per thread and not stacked: an inner scope would zero the outer one's record and end
// its watch.
thread_local std::size_t g_largest = 0;
thread_local bool g_watching = false;

void* TrackedAllocation(std::size_t size) {
    if (g_watching && size > g_largest)
        g_largest = size;
    // malloc(0) may return null, which would look like a failure.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

} // namespace

namespace kn::test_support {

LargestAllocationScope::LargestAllocationScope() {
    g_largest = 0;
    g_watching = true;
}
LargestAllocationScope::~LargestAllocationScope() {
    g_watching = false;
}
std::size_t LargestAllocationScope::Largest() const {
    return g_largest;
}

} // namespace kn::test_support

void* operator new(std::size_t size) {
    return TrackedAllocation(size);
}
void* operator new[](std::size_t size) {
    return TrackedAllocation(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
