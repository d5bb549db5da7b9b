#include "platform/testing/allocation_tracking.h"

#include <cstdlib>
#include <new>

namespace {

thread_local uint64_t g_allocations = 0;
thread_local std::size_t g_largest = 0;
thread_local bool g_watching_largest = false;

void Note(std::size_t size) {
    ++g_allocations;
    if (g_watching_largest && size > g_largest)
        g_largest = size;
}

void* TrackedAllocation(std::size_t size) {
    Note(size);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* TrackedAlignedAllocation(std::size_t size, std::align_val_t align) {
    Note(size);
    const auto a = static_cast<std::size_t>(align);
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

LargestAllocationScope::LargestAllocationScope() {
    g_largest = 0;
    g_watching_largest = true;
}
LargestAllocationScope::~LargestAllocationScope() {
    g_watching_largest = false;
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
void* operator new(std::size_t size, std::align_val_t a) {
    return TrackedAlignedAllocation(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return TrackedAlignedAllocation(size, a);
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

// The non-throwing forms too (std::get_temporary_buffer and friends use
// them): every block this file frees must have come from its own malloc, or
// a sanitizer sees a mismatch between allocator and deallocator.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Note(size);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    Note(size);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return TrackedAlignedAllocation(size, a);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return TrackedAlignedAllocation(size, a);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
