// The eleven word positions L05 to R05 of a zudedevance line as its row
// holds them: a 16-bit code a position where a line's words fit it, the
// whole records on the heap for the rare line whose words do not.
#pragma once

#include "core/zudedevance/zudedevance_line_assembly.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kn {

// A position's code is its start offset from the midpoint (8 bits, -128 to
// 127), its length (5 bits, up to 31 characters) and its barrier (3 bits,
// 0 to 6), with no tag number. A barrier field of 7 marks a position whose
// start stands in one of two 16-bit slots beside the codes, named by the
// start field, with no barrier: the empty positions past a line's ends
// start at its first or last character, which lies far from the hit in a
// long line. The words of nearly every line of a plain text so fit in 26
// bytes where the records took 66; a line that has a longer word, more than
// two starts further away, or a tag keeps its eleven records on the heap.
// Sorting reads a position at every comparison: a code is decoded with a
// few shifts, in line.
//
// A record copied from a row shares the heap block, as it shares the row's
// lists; the row owns it (FreeLineLists frees it), and setting positions
// while there is a block writes over it, so that a copy of the record still
// reads the row's positions.
class TCompactSortPositions {
public:
    static constexpr std::size_t size() { return kFixedSortPositions; }
    // Position L05 + i (0 <= i < size()).
    TSortInfoRec operator[](std::size_t i) const {
        if (OnHeap())
            return (*Heap())[i];
        const unsigned code = Code(i);
        if ((code & kSlotBarrier) != kSlotBarrier)
            return TSortInfoRec{static_cast<std::int16_t>(static_cast<std::int8_t>(code >> 8)),
                                static_cast<std::int16_t>((code >> 3) & kMostLength),
                                static_cast<std::uint8_t>(code & kSlotBarrier), 0};
        return TSortInfoRec{Slot(code >> 8), static_cast<std::int16_t>((code >> 3) & kMostLength), 0, 0};
    }
    TFixedSortPositions Get() const;
    // Throw std::bad_alloc when the positions need the heap and there is no
    // memory for them.
    void Set(const TFixedSortPositions& positions);
    void Set(std::size_t i, const TSortInfoRec& position);
    // The positions from the cutter's records of L05 to R05.
    void SetFrom(const TSortInfoRec* first);
    // Frees the heap block and leaves all zero.
    void Free();
    bool OnHeap() const { return Code(0) == kOnHeap; }

private:
    static constexpr unsigned kMostLength = 31;
    static constexpr unsigned kSlotBarrier = 7;
    static constexpr std::size_t kSlots = 2;
    // In the first code (the first position's own code never is: its slot
    // field would be 255); the block's address follows it.
    static constexpr unsigned kOnHeap = 0xFFFF;

    unsigned Code(std::size_t i) const {
        return codes_[2 * i] | static_cast<unsigned>(codes_[2 * i + 1]) << 8;
    }
    std::int16_t Slot(std::size_t n) const {
        std::int16_t start;
        std::memcpy(&start, slots_ + 2 * n, sizeof start);
        return start;
    }
    // The codes of all positions, false when they do not fit.
    bool Encode(const TSortInfoRec* first, std::uint8_t (&codes)[2 * kFixedSortPositions],
                std::uint8_t (&slots)[2 * kSlots]) const;
    TFixedSortPositions* Heap() const;

    // Little-endian codes, or kOnHeap and the heap block's address.
    std::uint8_t codes_[2 * kFixedSortPositions] = {};
    std::uint8_t slots_[2 * kSlots] = {};
};
static_assert(sizeof(TCompactSortPositions) == 26 && alignof(TCompactSortPositions) == 1);
static_assert(2 + sizeof(void*) <= 2 * kFixedSortPositions);

} // namespace kn
