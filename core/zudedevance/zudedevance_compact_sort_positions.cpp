/*
 * Packs the eleven positions into small codes and falls back to one heap block when Encode refuses
 * any of them. Writes end in SetFrom, except that a single position goes straight into a block
 * that is already there. Once on the heap, a row stays there until Free, even if later positions
 * would fit the codes again.
 */
#include "core/zudedevance/zudedevance_compact_sort_positions.h"

#include <algorithm>

namespace kn {

bool TCompactSortPositions::Encode(const TSortInfoRec* first, std::uint8_t (&codes)[2 * kFixedSortPositions],
                                   std::uint8_t (&slots)[2 * kSlots]) const {
    std::int16_t slot_starts[kSlots] = {};
    std::size_t slots_used = 0;
    for (std::size_t i = 0; i < size(); ++i) {
        const TSortInfoRec& p = first[i];
        if (p.coll_length < 0 || p.coll_length > static_cast<std::int16_t>(kMostLength) ||
            p.Tag_number_1Based != 0 || p.barrier >= kSlotBarrier)
            return false;
        unsigned code;
        if (p.start_position >= -128 && p.start_position <= 127) {
            // Start -5, length 4, barrier 2 give 0xFB << 8 | 4 << 3 | 2 = 0xFB22, stored as the
            // bytes 0x22, 0xFB.
            code = static_cast<unsigned>(static_cast<std::uint8_t>(p.start_position)) << 8 |
                   static_cast<unsigned>(p.coll_length) << 3 | p.barrier;
        } else {
            if (p.barrier != 0)
                return false;
            // Equal starts share a slot: with far starts -400, -400 and 900 the slots hold -400
            // and 900, and an empty position at 900 gets the code 0x0107.
            std::size_t slot = 0;
            while (slot < slots_used && slot_starts[slot] != p.start_position)
                ++slot;
            if (slot == kSlots)
                return false;
            if (slot == slots_used)
                slot_starts[slots_used++] = p.start_position;
            code =
                static_cast<unsigned>(slot) << 8 | static_cast<unsigned>(p.coll_length) << 3 | kSlotBarrier;
        }
        codes[2 * i] = static_cast<std::uint8_t>(code);
        codes[2 * i + 1] = static_cast<std::uint8_t>(code >> 8);
    }
    std::memcpy(slots, slot_starts, sizeof slots);
    return true;
}

TFixedSortPositions* TCompactSortPositions::Heap() const {
    TFixedSortPositions* heap;
    std::memcpy(&heap, codes_ + 2, sizeof heap);
    return heap;
}

TFixedSortPositions TCompactSortPositions::Get() const {
    TFixedSortPositions positions;
    for (std::size_t i = 0; i < size(); ++i)
        positions[i] = (*this)[i];
    return positions;
}

void TCompactSortPositions::SetFrom(const TSortInfoRec* first) {
    if (OnHeap()) {
        std::copy(first, first + size(), Heap()->begin());
        return;
    }
    std::uint8_t codes[2 * kFixedSortPositions];
    std::uint8_t slots[2 * kSlots];
    if (Encode(first, codes, slots)) {
        std::memcpy(codes_, codes, sizeof codes_);
        std::memcpy(slots_, slots, sizeof slots_);
        return;
    }
    // Allocated before the row is touched, so a std::bad_alloc leaves the old codes readable.
    auto* heap = new TFixedSortPositions;
    std::copy(first, first + size(), heap->begin());
    *this = TCompactSortPositions{};
    codes_[0] = codes_[1] = 0xFF;
    std::memcpy(codes_ + 2, &heap, sizeof heap);
}

void TCompactSortPositions::Set(const TFixedSortPositions& positions) {
    SetFrom(positions.data());
}

void TCompactSortPositions::Set(std::size_t i, const TSortInfoRec& position) {
    if (OnHeap()) {
        (*Heap())[i] = position;
        return;
    }
    // Decodes and encodes all eleven, since one changed start can alter the slots or force the
    // move to the heap.
    TFixedSortPositions positions = Get();
    positions[i] = position;
    SetFrom(positions.data());
}

// Zeroing clears the heap mark, so a second call on the same object frees nothing.
void TCompactSortPositions::Free() {
    if (OnHeap())
        delete Heap();
    *this = TCompactSortPositions{};
}

} // namespace kn
