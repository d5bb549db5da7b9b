// An index that finds the number of an entry kept elsewhere (in a vector,
// by number) from its hash, in one open-addressed table of slots. Counting
// the words and clusters of a million zudedevance lines looks a key up
// many times a line: a table of slots does that without a heap block per
// key and without chasing a list of nodes, and is freed in one piece.
#pragma once

#include "platform/rtl/mapped_allocator.h"

#include <algorithm>
#include <bit>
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

// Doubles a table of slots, or makes its first, and places each slot in use
// again at its home as `home(slot)` gives it for the new size, or in the
// first free slot after. `shift` becomes what takes a 64-bit hash down to
// a slot's index. A slot not in use has the number UINT32_MAX.
template <class TSlot, class Home>
void DoubleSlots(std::vector<TSlot, TMappedAllocator<TSlot>>& table, unsigned& shift, Home&& home) {
    constexpr std::size_t kFirstSlots = 1024;
    std::vector<TSlot, TMappedAllocator<TSlot>> old;
    old.swap(table);
    table.assign(old.empty() ? kFirstSlots : old.size() * 2, TSlot{});
    shift = 64 - static_cast<unsigned>(std::countr_zero(table.size()));
    const std::size_t mask = table.size() - 1;
    for (const TSlot& slot : old) {
        if (slot.number == UINT32_MAX)
            continue;
        std::size_t i = home(slot);
        while (table[i].number != UINT32_MAX)
            i = (i + 1) & mask;
        table[i] = slot;
    }
}

// A table of 64-bit keys, each with a number given when it is added and a
// count, both held in the key's own slot: finding a key and counting it is
// one read of the table, with nothing kept elsewhere to compare against.
class TKeyCountTable {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    struct TSlot {
        std::uint64_t key = 0;
        std::uint32_t number = kNone; // kNone in a slot not in use
        std::uint32_t count = 0;
    };

    // The slot of the key, added with `number` and a count of 0 when it is
    // not there. Valid until the next call.
    TSlot& FindOrAdd(std::uint64_t key, std::uint32_t number) {
        // At most three slots in four in use, so that probes stay short.
        if ((count_ + 1) * 4 > slots_.size() * 3)
            Grow();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Home(key);; i = (i + 1) & mask) {
            TSlot& slot = slots_[i];
            if (slot.number == kNone) {
                slot = TSlot{key, number, 0};
                ++count_;
                return slot;
            }
            if (slot.key == key)
                return slot;
        }
    }

    // Asks the processor to fetch the slot where the key would be looked up
    // first, so that a look-up made a little later does not wait for it.
    void Prefetch(std::uint64_t key) const {
        if (!slots_.empty())
            __builtin_prefetch(&slots_[Home(key)]);
    }

    // Calls `visit(slot)` for every key, in no particular order.
    template <class Visit> void ForEach(Visit&& visit) const {
        for (const TSlot& slot : slots_)
            if (slot.number != kNone)
                visit(slot);
    }

    std::size_t size() const { return count_; }

private:
    // Keys that differ only in their high bits (numbers packed side by
    // side) are folded down before the multiplication spreads them over
    // the bits the table takes.
    std::size_t Home(std::uint64_t key) const {
        key ^= key >> 29;
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    using TSlots = std::vector<TSlot, TMappedAllocator<TSlot>>;

    void Grow() {
        DoubleSlots(slots_, shift_, [this](const TSlot& slot) { return Home(slot.key); });
    }

    TSlots slots_;
    unsigned shift_ = 64;
    std::size_t count_ = 0;
};

// Numbers for texts, given in the order the texts are first met, with the
// texts kept one after another in one pool. A slot holds a text's first
// eight units beside its number, so that a text of up to eight units (most
// words) is found and told apart in one read of the table, and a longer
// one is compared in the pool only when its first units and hash agree.
class TTextNumbers {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    struct TFound {
        std::uint32_t number = kNone;
        bool added = false;
    };

    // The number of the text, given to it now if it was not met before.
    TFound NumberOf(std::u16string_view text) {
        if ((count_ + 1) * 4 > slots_.size() * 3)
            Grow();
        const THead head = HeadOf(text);
        const std::uint64_t hash = Hash(text, head);
        const std::uint32_t check = CheckOf(hash, text.size());
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Home(hash);; i = (i + 1) & mask) {
            TSlot& slot = slots_[i];
            if (slot.number == kNone) {
                slot = TSlot{head, check, static_cast<std::uint32_t>(count_)};
                ++count_;
                pool_.insert(pool_.end(), text.begin(), text.end());
                starts_.push_back(pool_.size());
                return {slot.number, true};
            }
            if (slot.check == check && slot.head.first == head.first && slot.head.second == head.second &&
                (text.size() <= kHeadUnits || Text(slot.number) == text))
                return {slot.number, false};
        }
    }

    // The text of a number given so far; valid until the next text is
    // numbered.
    std::u16string_view Text(std::uint32_t number) const {
        return {pool_.data() + starts_[number], starts_[number + 1] - starts_[number]};
    }

    std::size_t size() const { return count_; }

private:
    static constexpr std::size_t kUnitsAWord = 4; // of 64 bits
    static constexpr std::size_t kHeadUnits = 2 * kUnitsAWord;

    // The first units side by side, zero past the text's end.
    struct THead {
        std::uint64_t first = 0, second = 0;
    };
    struct TSlot {
        THead head;
        std::uint32_t check = 0; // bits of the hash, and the length up to 255
        std::uint32_t number = kNone;
    };

    // Up to four units side by side, zero beyond `count`.
    static std::uint64_t Units(const char16_t* units, std::size_t count) {
        std::uint64_t packed = 0;
        for (std::size_t k = 0; k < count; ++k)
            packed |= std::uint64_t{units[k]} << (16 * k);
        return packed;
    }
    static THead HeadOf(std::u16string_view text) {
        const std::size_t size = text.size();
        THead head;
        head.first = Units(text.data(), std::min(size, kUnitsAWord));
        if (size > kUnitsAWord)
            head.second = Units(text.data() + kUnitsAWord, std::min(size - kUnitsAWord, kUnitsAWord));
        return head;
    }
    // Four units at a time, so that a short word takes one round.
    static std::uint64_t Hash(std::u16string_view text, const THead& head) {
        const std::size_t size = text.size();
        std::uint64_t h = (head.first ^ (size * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
        for (std::size_t i = kUnitsAWord; i < size; i += kUnitsAWord) {
            h ^= h >> 31;
            h ^= i < kHeadUnits ? head.second : Units(text.data() + i, std::min(kUnitsAWord, size - i));
            h *= 0x94D049BB133111EBull;
        }
        return h ^ (h >> 29);
    }
    // The length is part of the check, so that texts of up to eight units
    // that agree in it and their head are the same text.
    static std::uint32_t CheckOf(std::uint64_t hash, std::size_t length) {
        return (static_cast<std::uint32_t>(hash) & ~0xFFu) |
               static_cast<std::uint32_t>(std::min<std::size_t>(length, 0xFF));
    }
    std::size_t Home(std::uint64_t hash) const { return static_cast<std::size_t>(hash >> shift_); }

    using TSlots = std::vector<TSlot, TMappedAllocator<TSlot>>;

    void Grow() {
        DoubleSlots(slots_, shift_,
                    [this](const TSlot& slot) { return Home(Hash(Text(slot.number), slot.head)); });
    }

    TSlots slots_;
    unsigned shift_ = 64;
    std::size_t count_ = 0;
    std::vector<char16_t> pool_;
    std::vector<std::size_t> starts_{0}; // of each number's text in the pool, and the pool's end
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
