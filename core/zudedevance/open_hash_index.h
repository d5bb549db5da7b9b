// An index that finds the number of an entry kept elsewhere (in a vector,
// by number) from its hash, in one open-addressed table of slots. Counting
// the words and clusters of a million zudedevance lines looks a key up
// many times a line: a table of slots does that without a heap block per
// key and without chasing a list of nodes, and is freed in one piece.
#pragma once

#include "core/zudedevance/mapped_allocator.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kn {

class TOpenHashIndex {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // The number under the hash that `same(number)` accepts, kNone when
    // there is none.
    template <class Same> std::uint32_t Find(std::uint32_t hash, Same&& same) const {
        if (slots_.empty())
            return kNone;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const TSlot& slot = slots_[i];
            if (slot.number == kNone)
                return kNone;
            if (slot.hash == hash && same(slot.number))
                return slot.number;
        }
    }

    // Asks memory for the slot where a look-up of the hash starts, so that
    // the look-ups of several keys wait for memory together.
    void Prefetch(std::uint32_t hash) const {
        if (!slots_.empty())
            __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    }

    // Adds a number that Find did not find under the hash.
    void Add(std::uint32_t hash, std::uint32_t number) {
        // At most three slots in four in use, so that probes stay short.
        if ((count_ + 1) * 4 > slots_.size() * 3)
            Grow();
        Place(hash, number);
        ++count_;
    }

    std::size_t size() const { return count_; }

private:
    struct TSlot {
        std::uint32_t hash = 0;
        std::uint32_t number = kNone;
    };

    void Place(std::uint32_t hash, std::uint32_t number) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = hash & mask;
        while (slots_[i].number != kNone)
            i = (i + 1) & mask;
        slots_[i] = TSlot{hash, number};
    }

    using TSlots = std::vector<TSlot, TMappedAllocator<TSlot>>;

    void Grow() {
        TSlots old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 1024 : old.size() * 2, TSlot{});
        for (const TSlot& slot : old)
            if (slot.number != kNone)
                Place(slot.hash, slot.number);
    }

    TSlots slots_;
    std::size_t count_ = 0;
};

// A 32-bit hash of a text, mixed so that the table's low bits vary.
inline std::uint32_t TextHash(std::u16string_view text) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const char16_t c : text) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

} // namespace kn
