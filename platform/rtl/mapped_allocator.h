// An allocator for large arrays that grow and are freed whole: the slots
// of a hash index, a word list's table of words, the clusters met in a
// counting, the row pointers of a long list. A large array (by default
// 128 KB or more, the least glibc's heap maps itself) is mapped from the
// system on its own and unmapped when freed, so that its pages go back at
// once; a smaller one comes from the heap.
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

// Linux lays a mapping of whole huge pages on a huge page's bound (since
// 6.7), so that a table of that size can lie on huge pages.
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Below least_mapped bytes an array comes from the heap: by default the
// size below which glibc's heap would not map it either; a table that grows
// often while small and is read at random once large (a word list's table
// of words) is mapped from a huge page on, and reuses the heap's memory
// below it.
template <class T, std::size_t least_mapped = std::size_t{128} << 10> struct TMappedAllocator {
    using value_type = T;
    static constexpr std::size_t kLeastMappedBytes = least_mapped;
    template <class U> struct rebind { using other = TMappedAllocator<U, least_mapped>; };

    TMappedAllocator() = default;
    template <class U> TMappedAllocator(const TMappedAllocator<U, least_mapped>&) noexcept {}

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
