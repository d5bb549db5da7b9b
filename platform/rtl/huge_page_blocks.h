// Blocks for tables read at random all through a run, laid on the system's
// huge pages where it offers them: a huge page is faulted in once where
// 4 KB pages are faulted 512 times, and takes one entry of the processor's
// address cache where they take 512.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kn {

inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Asks the system to back the whole huge pages of the block at p (which
// starts on a huge page's bound) with huge pages; a refusal leaves it on
// small pages, which hold the same bytes.
inline void AskForHugePages(void* p, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (const std::size_t whole = bytes / kHugePageBytes * kHugePageBytes; whole > 0)
        madvise(p, whole, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

// The usual allocator, but a block of a huge page or more starts on a huge
// page's bound and is asked to lie on huge pages.
template <class T> class THugePageAllocator {
public:
    using value_type = T;
    THugePageAllocator() = default;
    template <class U> explicit THugePageAllocator(const THugePageAllocator<U>&) {}

    T* allocate(std::size_t n) {
        if (!Huge(n))
            return std::allocator<T>().allocate(n);
        void* p = ::operator new(n * sizeof(T), kBound);
        AskForHugePages(p, n * sizeof(T));
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) {
        if (!Huge(n))
            std::allocator<T>().deallocate(p, n);
        else
            ::operator delete(p, kBound);
    }
    template <class U> bool operator==(const THugePageAllocator<U>&) const { return true; }

private:
    static constexpr std::align_val_t kBound{kHugePageBytes};
    // n is at most the vector's largest size, whose bytes do not overflow.
    static bool Huge(std::size_t n) { return n >= kHugePageBytes / sizeof(T); }
};

} // namespace kn
