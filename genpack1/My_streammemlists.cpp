/*
 * Shares data between processes through a named memory block and packs whole lists into it.
 * TMemoryMapFile opens or creates the block and checks offsets, TFlexibleSizeMap adds copying in
 * and out with a moving Position, and TMyStreamMemList lays its items one after another by means
 * of that Position. Two bounds are at work: writes may use the whole view, while ReadFromMemmap
 * stops at MapSize.
 */
#include "genpack1/My_streammemlists.h"

#include "platform/rtl/exceptions.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace kn {
namespace {

const char16_t kMapPrefix[] = u"sharedbuf_compartilhar";

void PutLong(uint8_t* at, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

int32_t GetLong(const uint8_t* at) {
    return static_cast<int32_t>(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 |
                                uint32_t(at[3]) << 24);
}

[[noreturn]] void RaiseOutsideView(const UnicodeString& name, int64_t index, int64_t count) {
    throw EWriteError(u"Writing " + Utf8ToUtf16(std::to_string(count)) + u" bytes at offset " +
                      Utf8ToUtf16(std::to_string(index)) + u" runs outside the memory map " + name);
}

} // namespace

// ---------------------------------------------------------------------------
// TMemoryMapFile

TMemoryMapFile::TMemoryMapFile(const UnicodeString& name, int32_t size_wanted) : fMapname(name) {
    SetupMap(name, size_wanted);
}

TMemoryMapFile::~TMemoryMapFile() {
    Close();
}

// False while no block is open. The sum is made in 64 bits, so an offset near the 32-bit limit
// cannot wrap round to a small number and pass.
bool TMemoryMapFile::InView(int64_t offset, int64_t count) const {
    return fBase && offset >= 0 && count >= 0 && offset + count <= ViewSize();
}

bool TMemoryMapFile::HandleException(const void* address, int32_t index) {
    return fBase && index >= 0 && index < FSize && address == FOffset + index;
}

void TMemoryMapFile::SetupMap(const UnicodeString& name, int32_t size) {
    Close();
    // The four extra bytes are added after widening, so that a size of INT32_MAX does not
    // overflow. On failure the object stays in the state Close left.
    if (size < 0 || !FMapHandle.Open(Utf16ToUtf8(name), static_cast<size_t>(size) + 4))
        return;
    fBase = FMapHandle.Data();
    FOffset = fBase;
    if (FMapHandle.Created()) {
        SetMemL(0, size);
        FSize = size;
    } else {
        // The word may hold a user's own data by now; never trust it beyond the block.
        const int64_t usable = std::min<int64_t>(ViewSize() - 4, INT32_MAX);
        // With a real block of 32 bytes, a word of 20 gives 20, a word of 500 gives 28 and a
        // negative word gives 0.
        FSize = static_cast<int32_t>(std::clamp<int64_t>(GetMemL(0), 0, std::max<int64_t>(usable, 0)));
    }
}

void TMemoryMapFile::Remap(int32_t size) {
    if (!FMapHandle.IsOpen())
        SetupMap(fMapname, size);
}

void TMemoryMapFile::Close() {
    FMapHandle.Close();
    fBase = nullptr;
    FOffset = nullptr;
    FSize = 0;
}

uint8_t* TMemoryMapFile::ConvertPointer(int32_t offset) const {
    return InView(offset, 1) ? FOffset + offset : nullptr;
}

void TMemoryMapFile::SetMemL(int32_t offset, int32_t value) {
    if (!InView(offset, 4))
        RaiseOutsideView(fMapname, offset, 4);
    PutLong(FOffset + offset, value);
}

int32_t TMemoryMapFile::GetMemL(int32_t offset) const {
    return InView(offset, 4) ? GetLong(FOffset + offset) : 0;
}

// ---------------------------------------------------------------------------
// TFlexibleSizeMap

TFlexibleSizeMap::TFlexibleSizeMap(const UnicodeString& name, int32_t size)
    : TMemoryMapFile(kMapPrefix + name, size) {}

void TFlexibleSizeMap::Checksize(int32_t wanted) {
    if (wanted == FSize)
        return;
    Close();
    Remap(wanted);
}

// Position moves to index even when nothing is copied. With MapSize 28, asking for 10 bytes at
// offset 24 copies 4 and leaves Position at 28.
int32_t TFlexibleSizeMap::ReadFromMemmap(void* buffer, int32_t index, int32_t count) {
    FPosition = index;
    const int64_t available = static_cast<int64_t>(FSize) - index;
    if (count < 0 || index < 0 || available <= 0 || !fBase)
        return 0;
    const auto copied = static_cast<int32_t>(std::min<int64_t>(count, available));
    std::memcpy(buffer, FOffset + index, static_cast<size_t>(copied));
    FPosition += copied;
    return copied;
}

void TFlexibleSizeMap::WriteToMemmap(const void* buffer, int32_t index, int32_t count) {
    FPosition = index;
    const bool fits = count <= 0 || InView(index, count);
    // Position is set before the error is raised, so it moves even for a write that fails. The sum
    // is clamped because it may exceed 32 bits.
    FPosition = static_cast<int32_t>(std::clamp<int64_t>(int64_t(index) + count, INT32_MIN, INT32_MAX));
    if (!fits)
        RaiseOutsideView(fMapname, index, count);
    if (count > 0)
        std::memcpy(FOffset + index, buffer, static_cast<size_t>(count));
}

// ---------------------------------------------------------------------------
// TMyStreamMemList

TMyStreamMemList::TMyStreamMemList(const UnicodeString& name)
    : memmap(std::make_unique<TFlexibleSizeMap>(name, 4)) {}

TMyStreamMemList::~TMyStreamMemList() {
    memmap.reset();
}

bool TMyStreamMemList::CopyToMemmap() {
    int64_t total = 4;
    for (int32_t i = 0; i < Count(); ++i)
        total += SizeofHolderData(i);
    if (total > INT32_MAX)
        RaiseOutsideView(memmap->MapName(), 0, total);
    const auto size = static_cast<int32_t>(total);
    memmap->Checksize(size);
    // Besides storing the total, this leaves Position at 4, where the first WriteHolderToMap has
    // to begin. Items taking 14 and 10 bytes give a total of 28.
    memmap->WriteToMemmap(&size, 0, 4);
    bool written = true;
    for (int32_t i = 0; i < Count() && written; ++i)
        written = WriteHolderToMap(i);
    return written;
}

bool TMyStreamMemList::MoveToMemmap() {
    const bool copied = CopyToMemmap();
    Clear();
    data_only_in_memmap = true;
    return copied;
}

bool TMyStreamMemList::LoadFromMemmap() {
    Clear();
    data_only_in_memmap = false;
    if (memmap->MapSize() < 4)
        return false;
    int32_t total = 0;
    bool result = memmap->ReadFromMemmap(&total, 0, 4) > 0;
    // The total only tells how much of the block the list fills. One that
    // names no list, or more than the block really holds, is damage: taken
    // as a size, it would have the block made anew at that size (up to 2
    // GiB) and lose what it holds.
    if (total < 4 || total > memmap->ViewSize() - 4)
        return false;
    // MapSize may still stem from an earlier total, and it bounds both the reads and the loop
    // below, so it is brought into line first. A total of 4 is an empty list: the first read finds
    // nothing and the answer is true.
    memmap->Checksize(total);
    int64_t p = 4;
    do {
        int32_t length = 0;
        // A length cut short by the end of the map ends the list like a 0.
        if (memmap->ReadFromMemmap(&length, static_cast<int32_t>(p), 4) < 4 || length <= 0)
            break;
        const int64_t n = int64_t(ReadHolderFromMap()) + 4;
        // A reader that gives back more than it took would loop for ever.
        if (n <= 0)
            return false;
        p += n;
        // One item that consumed no data makes the answer false for good, yet the items after it
        // are still read.
        result = result && n > 4;
    } while (p < memmap->MapSize());
    return result;
}

} // namespace kn
