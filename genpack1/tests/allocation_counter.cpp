/*
 * Replaces the plain and aligned forms of operator new and delete with ones built on the C
 * allocation functions, raising a count that AllocationsSoFar returns.
 */
#include "genpack1/tests/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {

// One count per thread, so other threads cannot disturb a measurement and no lock is needed.
thread_local uint64_t g_allocations = 0;

void* CountedAllocation(std::size_t size) {
    ++g_allocations;
    // malloc(0) may return null, which would be taken for failure, so one byte is requested
    // instead.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* CountedAlignedAllocation(std::size_t size, std::align_val_t align) {
    ++g_allocations;
    const auto a = static_cast<std::size_t>(align);
    // Rounds up to a multiple of the alignment for aligned_alloc: 20 bytes at 16 become 32.
    const std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded))
        return p;
    throw std::bad_alloc();
}

} // namespace

namespace kn::test_support {

uint64_t AllocationsSoFar() {
    return g_allocations;
}

} // namespace kn::test_support

void* operator new(std::size_t size) {
    return CountedAllocation(size);
}
void* operator new[](std::size_t size) {
    return CountedAllocation(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return CountedAlignedAllocation(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return CountedAlignedAllocation(size, a);
}
// free takes memory from both malloc and aligned_alloc, so every form of delete can use it.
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
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
