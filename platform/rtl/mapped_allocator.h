// An allocator for large arrays that grow and are freed whole: the slots
// of a hash index, the clusters met in a counting, the row pointers of a
// long list. An array of 128 KB or more (the least glibc's heap maps itself)
// is mapped from the system on its own and unmapped when freed, so that its
// pages go back at once; a smaller one comes from the heap.
//
// glibc's heap maps a large block itself too, but the first time such a
// block is freed it raises the size from which it maps, and twice that the
// free room it leaves at the top of each thread's heap. A list that grows to
// a million rows frees blocks of many megabytes as it grows: from then on a
// counting thread's heap, whose top holds what the counting freed, keeps
// those pages (the trim after a long run reaches no top but
// the main one). Blocks mapped here never move those limits.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <sys/mman.h>

namespace kn {

template <class T> struct TMappedAllocator {
    using value_type = T;
    // Below this many bytes a table comes from the heap, which would not
    // map it either.
    static constexpr std::size_t kLeastMappedBytes = std::size_t{128} << 10;

    TMappedAllocator() = default;
    template <class U> TMappedAllocator(const TMappedAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kLeastMappedBytes)
            return std::allocator<T>{}.allocate(n);
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        // Looked up at random all over, a table of many megabytes in small
        // pages misses the processor's cache of page addresses nearly every
        // time; where the system gives large pages, one covers 512 small
        // ones. Without them the table works as before, so the answer does
        // not matter.
        (void)madvise(p, bytes, MADV_HUGEPAGE);
        return static_cast<T*>(p);
    }

    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kLeastMappedBytes)
            std::allocator<T>{}.deallocate(p, n);
        else
            munmap(p, bytes);
    }

    friend bool operator==(const TMappedAllocator&, const TMappedAllocator&) { return true; }
};

} // namespace kn
