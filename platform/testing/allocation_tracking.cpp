/*
 * Replaces the global operator new and delete to keep per-thread figures on heap use. The throwing
 * forms of new go through the two Tracked functions, which note the requested size, allocate, and
 * add the block to the bytes held; the forms of delete go through Release, which takes it off
 * again. The scope classes only reset and read these thread-local figures, so they see the work of
 * their own thread, and an inner scope of the same kind resets what an outer one measures.
 */
#include "platform/testing/allocation_tracking.h"

#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

// These start from constants, so operator new can use them before any dynamic initialiser has run
// and without allocating itself.
thread_local uint64_t g_allocations = 0;
thread_local std::size_t g_largest = 0;
thread_local bool g_watching_largest = false;
// The bytes this thread holds (allocated less freed, at the allocator's
// sizes), and the most they came to since the peak's scope began. Signed:
// a thread may free blocks another allocated.
thread_local std::int64_t g_held = 0;
thread_local std::int64_t g_peak_base = 0;
thread_local std::int64_t g_peak = 0;

// Called before the allocation is tried, so a failed one counts too. The largest size is in
// requested bytes, while g_held uses the allocator's sizes.
void Note(std::size_t size) {
    ++g_allocations;
    if (g_watching_largest && size > g_largest)
        g_largest = size;
}

// Adds the same usable size that Release later subtracts, so a block's two entries cancel out.
// Null is passed on uncounted.
void* Held(void* p) {
    if (p != nullptr) {
        g_held += static_cast<std::int64_t>(malloc_usable_size(p));
        g_peak = std::max(g_peak, g_held);
    }
    return p;
}

void Release(void* p) {
    // The size has to be read before free, while the block still exists.
    if (p != nullptr)
        g_held -= static_cast<std::int64_t>(malloc_usable_size(p));
    std::free(p);
}

void* TrackedAllocation(std::size_t size) {
    Note(size);
    // malloc(0) may return null, but operator new must give a real pointer for size 0, so one byte
    // is asked for.
    if (void* p = Held(std::malloc(size == 0 ? 1 : size)))
        return p;
    throw std::bad_alloc();
}

void* TrackedAlignedAllocation(std::size_t size, std::align_val_t align) {
    Note(size);
    const auto a = static_cast<std::size_t>(align);
    // Rounds up to a multiple of the alignment, as C11 asks of aligned_alloc: 20 bytes at 16 give
    // 35 / 16 * 16 = 32. Size 0 stays 0 and becomes one full unit below.
    const std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = Held(std::aligned_alloc(a, rounded == 0 ? a : rounded)))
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

PeakAllocationScope::PeakAllocationScope() {
    // Both start at what is held now: with 1000 bytes held at the start and 1600 at the highest,
    // Peak gives 600.
    g_peak_base = g_held;
    g_peak = g_held;
}
PeakAllocationScope::~PeakAllocationScope() = default;
std::size_t PeakAllocationScope::Peak() const {
    return static_cast<std::size_t>(std::max<std::int64_t>(0, g_peak - g_peak_base));
}
std::int64_t PeakAllocationScope::Held() const {
    // Negative when the thread has freed more than it allocated since the scope began.
    return g_held - g_peak_base;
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
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}
// free also takes blocks from aligned_alloc, so the aligned forms need no release routine of their
// own.
void operator delete(void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    Release(p);
}

// The non-throwing forms too (std::get_temporary_buffer and friends use
// them): every block this file frees must have come from its own malloc, or
// a sanitizer sees a mismatch between allocator and deallocator.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Note(size);
    // A null from malloc goes straight back to the caller, which is how the non-throwing forms
    // report failure.
    return Held(std::malloc(size == 0 ? 1 : size));
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    Note(size);
    return Held(std::malloc(size == 0 ? 1 : size));
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    // The helper throws on failure, and an exception leaving a noexcept function would end the
    // program, so it becomes null here.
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
// The language calls these forms when a constructor throws after a non-throwing new.
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(p);
}
