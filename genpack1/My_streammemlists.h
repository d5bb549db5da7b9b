// Named memory maps shared between the suite's programs, and lists that park
// their items in such a map for another process to pick up.
//
// A map is a named block of shared memory (platform/win/shared_memory.h). Its
// first 4 bytes, the size word, hold the usable size S written by the process
// that created it; users address the block by offsets from 0, so the size
// word is part of what they address. The whole real block is mapped. A
// process that opens an existing block takes MapSize from the size word,
// clamped to what the block really holds (real size - 4), since the users of
// a map may overwrite the word with their own data.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"
#include "platform/win/shared_memory.h"

#include <cstdint>
#include <memory>

namespace kn {

class TMemoryMapFile {
public:
    // Stores the name, then SetupMap(name, size_wanted). Failures raise
    // nothing: the object then has Base() nil and MapSize() 0.
    TMemoryMapFile(const UnicodeString& name, int32_t size_wanted);
    virtual ~TMemoryMapFile();
    TMemoryMapFile(const TMemoryMapFile&) = delete;
    TMemoryMapFile& operator=(const TMemoryMapFile&) = delete;

    // Answers whether a write starting at `address` (offset `index`) may go
    // ahead: true only when index lies below MapSize and the address is the
    // one that offset has in the view.
    virtual bool HandleException(const void* address, int32_t index);

    // Opens the block `name`, or creates it with size + 4 bytes and writes the
    // size word, and maps all of it.
    void SetupMap(const UnicodeString& name, int32_t size);
    // SetupMap(MapName, size) when no block is open; otherwise nothing.
    void Remap(int32_t size);
    // Unmaps and lets go of the block; Base() nil and MapSize() 0 afterwards.
    void Close();

    // The address of `offset` in the view; nullptr when the offset lies outside it.
    uint8_t* ConvertPointer(int32_t offset) const;
    // 32-bit little-endian values at an offset. A read outside the view gives
    // 0; a write outside it raises EWriteError.
    void SetMemL(int32_t offset, int32_t value);
    int32_t GetMemL(int32_t offset) const;

    const UnicodeString& MapName() const { return fMapname; }
    int32_t MapSize() const { return FSize; }
    uint8_t* Base() const { return fBase; }
    // The bytes of the view that offsets may reach (the real block size); 0
    // while no block is open.
    int64_t ViewSize() const { return static_cast<int64_t>(FMapHandle.Size()); }

protected:
    bool InView(int64_t offset, int64_t count) const;

    UnicodeString fMapname;
    int32_t FSize = 0;
    uint8_t* fBase = nullptr;
    uint8_t* FOffset = nullptr;
    SharedMemory FMapHandle;
};

class TFlexibleSizeMap : public TMemoryMapFile {
public:
    // The block named "sharedbuf_compartilhar" followed directly by `name`.
    TFlexibleSizeMap(const UnicodeString& name, int32_t size);

    // Close, then Remap(wanted), when wanted differs from MapSize.
    void Checksize(int32_t wanted);
    int32_t* PositionPtr() { return &FPosition; }
    int32_t Position() const { return FPosition; }
    void SetPosition(int32_t position) { FPosition = position; }

    // Copies up to `count` bytes from offset `index`, never past MapSize;
    // returns how many were copied. Position ends after them.
    int32_t ReadFromMemmap(void* buffer, int32_t index, int32_t count);
    // Copies `count` bytes to offset `index`; raises EWriteError when they do
    // not fit in the view. Position ends at index + count.
    void WriteToMemmap(const void* buffer, int32_t index, int32_t count);

protected:
    int32_t FPosition = 0;
};

// A list that copies its items into a map and reads them back. At offset 0
// the map holds T = 4 + the bytes of all items; from offset 4 each item as
// its WriteHolderToMap writes it: a 4-byte length L, then L bytes. A length
// of 0 or less ends the list early.
class TMyStreamMemList : public TList {
public:
    // Creates its map with the given name and size 4.
    explicit TMyStreamMemList(const UnicodeString& name);
    ~TMyStreamMemList() override;

    // Bytes item i occupies in the map (4 + L).
    virtual int32_t SizeofHolderData(int32_t i) = 0;
    // Writes item i at the map's Position.
    virtual bool WriteHolderToMap(int32_t i) = 0;
    // Reads one item at the map's Position (just after its length word),
    // appends it, and returns the data bytes it consumed (L).
    virtual int32_t ReadHolderFromMap() = 0;

    // Sizes the map to hold every item and writes them; true when every
    // write succeeded (also for an empty list).
    bool CopyToMemmap();
    // CopyToMemmap, then empties the list (freeing nothing) and marks the
    // data as held only in the map.
    bool MoveToMemmap();
    // Empties the list and reads the items back from the map; false when the
    // map holds no list, or when its total names less than a list or more
    // than the block really holds (the block is then left as it is).
    bool LoadFromMemmap();

    bool data_only_in_memmap = false;
    std::unique_ptr<TFlexibleSizeMap> memmap;
};

} // namespace kn
