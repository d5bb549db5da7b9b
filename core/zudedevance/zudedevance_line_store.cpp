#include "core/zudedevance/zudedevance_line_store.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <type_traits>
#include <unistd.h>

namespace kn {

namespace {

// Blocks are mapped from the system at an address that is a multiple of
// their size, so that a line finds its block by its address alone: a line
// needs no header of its own.
//
// A block is the size of a large page. From a store's second block on, it
// is asked to be backed by one and made ready in one call when it is
// mapped: a long list fills hundreds of blocks, and where memory is first
// touched a page at a time (a fault for each, dearest under a virtual
// machine) that costs several times the copying of the lines into them.
// A store's first block is paged as it fills: most lists are short (each
// worker of a search has one, and a rare word's lines spread over them), and
// a block made ready whole costs the zeroing of all its pages, several times
// what such a list writes.
constexpr std::size_t kBlockBytes = std::size_t{2} << 20;
constexpr std::size_t kHeadBytes = 64;

std::uintptr_t BlockAddressOf(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t{kBlockBytes} - 1);
}

// The blocks mapped now, by address: a pointer is a store line only when
// its block is among them (a heap line's masked address never is, as the
// blocks are the store's own mappings).
//
// Every line freed asks, from whichever thread frees it, and the search's
// workers free lines all the time: the question takes no lock. The blocks
// are marked in a table of one bit a block-sized stretch of the address
// space, in leaves of kLeafBlocks bits handed out from a fixed pool as
// blocks first fall in them (under a lock, as rarely as a block is mapped)
// and kept from then on, so that a reader never meets a leaf being given
// back. A bit is cleared before its block is unmapped, so that memory mapped
// there afterwards by anyone else is not taken for a block.
//
// Lists are freed by the destructors of other static objects too (a
// library's state at the program's end), which may run after any static
// object made here would be destroyed, and would then take a store line for
// a heap one. So nothing here has a destructor, and nothing is taken from
// the heap: a library unloaded with no lines left leaves nothing behind.
constexpr unsigned kBlockShift = 21;
static_assert(std::size_t{1} << kBlockShift == kBlockBytes);
// Blocks are looked for in the lowest 2^48 bytes of the address space, where
// the system maps unless asked for higher: a block mapped above is given
// back, and its lines stay with their owners.
constexpr unsigned kAddressBits = 48;
constexpr std::size_t kLeafBits = 13;
constexpr std::size_t kLeafBlocks = std::size_t{1} << kLeafBits;
constexpr std::size_t kLeaves = std::size_t{1} << (kAddressBits - kBlockShift - kLeafBits);
struct TLeaf {
    std::atomic<std::uint64_t> words[kLeafBlocks / 64];
};

// A process maps into a few stretches of its address space, and a leaf
// covers 16 GB of one: the pool is far more than any run takes. A block that
// would need a leaf past it is given back, its lines staying with their
// owners.
constexpr std::size_t kPoolLeaves = 64;

std::mutex leaves_mutex;
static_assert(std::is_trivially_destructible_v<std::mutex>);
TLeaf leaf_pool[kPoolLeaves];
std::size_t leaves_handed_out = 0; // under leaves_mutex
std::atomic<TLeaf*> leaves[kLeaves];
static_assert(std::is_trivially_destructible_v<TLeaf> &&
              std::is_trivially_destructible_v<std::atomic<TLeaf*>>);
std::atomic<std::size_t> blocks_in_use{0};

struct TBlockBit {
    std::size_t leaf;
    std::size_t word;
    std::uint64_t bit;
};

// Where the bit of the block at `address` lies; false beyond the table.
bool BlockBitOf(std::uintptr_t address, TBlockBit& at) {
    const std::uintptr_t block = address >> kBlockShift;
    if (block >= kLeaves * kLeafBlocks)
        return false;
    const std::size_t in_leaf = block % kLeafBlocks;
    at = {block / kLeafBlocks, in_leaf / 64, std::uint64_t{1} << (in_leaf % 64)};
    return true;
}

// False, marking nothing, for a block beyond the table or when the pool has
// no leaf left for it.
bool AddBlock(std::uintptr_t address) {
    TBlockBit at;
    if (!BlockBitOf(address, at))
        return false;
    TLeaf* leaf = leaves[at.leaf].load(std::memory_order_acquire);
    if (leaf == nullptr) {
        std::lock_guard lock(leaves_mutex);
        leaf = leaves[at.leaf].load(std::memory_order_acquire);
        if (leaf == nullptr) {
            if (leaves_handed_out == kPoolLeaves)
                return false;
            leaf = &leaf_pool[leaves_handed_out++];
            leaves[at.leaf].store(leaf, std::memory_order_release);
        }
    }
    leaf->words[at.word].fetch_or(at.bit, std::memory_order_seq_cst);
    blocks_in_use.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void RemoveBlock(std::uintptr_t address) {
    TBlockBit at;
    if (!BlockBitOf(address, at))
        return;
    TLeaf* leaf = leaves[at.leaf].load(std::memory_order_acquire);
    if (leaf == nullptr)
        return;
    leaf->words[at.word].fetch_and(~at.bit, std::memory_order_seq_cst);
    blocks_in_use.fetch_sub(1, std::memory_order_relaxed);
}

bool IsBlock(std::uintptr_t address) {
    TBlockBit at;
    if (!BlockBitOf(address, at))
        return false;
    const TLeaf* leaf = leaves[at.leaf].load(std::memory_order_acquire);
    return leaf != nullptr && (leaf->words[at.word].load(std::memory_order_seq_cst) & at.bit) != 0;
}

// Maps twice the size and gives back what lies outside the aligned block;
// a large block is backed by a large page where it can be and made ready.
void* MapAlignedBlock(bool large) {
    const std::size_t span = 2 * kBlockBytes;
    void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (start + kBlockBytes - 1) & ~(std::uintptr_t{kBlockBytes} - 1);
    if (aligned > start)
        munmap(p, aligned - start);
    const std::uintptr_t tail = start + span - (aligned + kBlockBytes);
    if (tail > 0)
        munmap(reinterpret_cast<void*>(aligned + kBlockBytes), tail);
    if (!large)
        return reinterpret_cast<void*>(aligned);
    // Both only savings: without large pages, or on an older system, the
    // block is paged as any other memory.
    madvise(reinterpret_cast<void*>(aligned), kBlockBytes, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    madvise(reinterpret_cast<void*>(aligned), kBlockBytes, MADV_POPULATE_WRITE);
#endif
    return reinterpret_cast<void*>(aligned);
}

} // namespace

// The head of a block: its lines, plus one while a store fills it.
struct TZudedevanceLineStore::TBlock {
    std::atomic<std::int64_t> holders{1};
};

namespace {

// Drops one holder of the block; the last one unmaps it.
template <class Block> void DropHolder(Block* block) {
    if (block->holders.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    RemoveBlock(reinterpret_cast<std::uintptr_t>(block));
    block->~Block();
    munmap(block, kBlockBytes);
}

} // namespace

TZudedevanceLineStore::~TZudedevanceLineStore() {
    if (filling_ == nullptr)
        return;
    // Nothing is written past the last line any more: the pages there,
    // made ready with the block, go back to the system while the lines
    // before them stay. The block is no longer to be backed by a large page
    // either: the system's collapsing of small pages into large ones, which
    // takes a stretch however few of its pages are in use, would make the
    // whole block resident again a few seconds later.
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t tail = (used_ + page - 1) / page * page;
    if (tail < kBlockBytes) {
        madvise(filling_, kBlockBytes, MADV_NOHUGEPAGE);
        madvise(reinterpret_cast<char*>(filling_) + tail, kBlockBytes - tail, MADV_DONTNEED);
    }
    DropHolder(filling_);
}

void* TZudedevanceLineStore::Kept(const void* line, std::size_t bytes) {
    if (line == nullptr)
        return nullptr;
    // Every line starts at an even place, so that a UTF-16 line after an
    // 8-bit one of odd length is still aligned for its characters.
    void* at = Take(bytes, 2);
    if (at != nullptr)
        std::memcpy(at, line, bytes);
    return at;
}

bool TZudedevanceLineStore::FillsOnFrom(const void* end) const {
    return filling_ != nullptr && end == reinterpret_cast<const char*>(filling_) + used_;
}

void* TZudedevanceLineStore::KeptAfter(const void* end, const void* tail, std::size_t bytes) {
    if (!FillsOnFrom(end) || bytes > kBlockBytes - used_)
        return nullptr;
    char* at = reinterpret_cast<char*>(filling_) + used_;
    if (bytes > 0)
        std::memcpy(at, tail, bytes);
    used_ += bytes;
    filling_->holders.fetch_add(1, std::memory_order_relaxed);
    return at;
}

void* TZudedevanceLineStore::Room(std::size_t bytes, std::size_t align) {
    return Take(bytes, std::min(align, alignof(std::max_align_t)));
}

void* TZudedevanceLineStore::Take(std::size_t bytes, std::size_t align) {
    if (bytes > kBlockBytes - kHeadBytes)
        return nullptr;
    std::size_t from = (used_ + align - 1) & ~(align - 1);
    if (filling_ == nullptr || from + bytes > kBlockBytes) {
        void* mapped = MapAlignedBlock(filling_ != nullptr);
        if (mapped == nullptr)
            return nullptr;
        if (!AddBlock(reinterpret_cast<std::uintptr_t>(mapped))) {
            munmap(mapped, kBlockBytes);
            return nullptr;
        }
        if (filling_ != nullptr)
            DropHolder(filling_);
        filling_ = new (mapped) TBlock;
        from = kHeadBytes;
    }
    used_ = from + bytes;
    filling_->holders.fetch_add(1, std::memory_order_relaxed);
    return reinterpret_cast<char*>(filling_) + from;
}

bool TZudedevanceLineStore::Release(const void* line) {
    if (line == nullptr)
        return false;
    const std::uintptr_t address = BlockAddressOf(line);
    if (!IsBlock(address))
        return false;
    DropHolder(reinterpret_cast<TBlock*>(address));
    return true;
}

void* TZudedevanceLineStore::RoomOrHeap(std::size_t bytes, std::size_t align) {
    if (void* room = Room(bytes, align))
        return room;
    return ::operator new(bytes);
}

void TZudedevanceLineStore::FreeObject(void* object) {
    if (!Release(object))
        ::operator delete(object);
}

std::size_t TZudedevanceLineStore::BlocksInUse() {
    return blocks_in_use.load(std::memory_order_relaxed);
}

} // namespace kn
