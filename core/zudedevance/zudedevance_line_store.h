// The lines of a zudedevance list kept side by side in large blocks instead
// of one heap block each. A long list holds a line per row, most of them the
// full 1,003 characters: in a block such a line takes its 1,004 bytes, where
// the heap rounds it to 1,024 with its header.
//
// A block counts the lines in it and goes back to the system when the last
// of them is freed and no store is filling it any more, whichever thread
// frees it. A line may therefore move from the list that made it (a worker's
// list, say) to another list and outlive the store it came from.
#pragma once

#include <cstddef>

namespace kn {

class TZudedevanceLineStore {
public:
    TZudedevanceLineStore() = default;
    TZudedevanceLineStore(const TZudedevanceLineStore&) = delete;
    TZudedevanceLineStore& operator=(const TZudedevanceLineStore&) = delete;
    // Lets go of the block being filled, giving back its pages past the
    // last line; the lines in it stay.
    ~TZudedevanceLineStore();

    // A copy of the first `bytes` bytes of the line in the store, or nullptr
    // when the store cannot hold it (too long for a block, or no memory for
    // a new block): the caller then keeps its own.
    void* Kept(const void* line, std::size_t bytes);

    // Whether `end` is the store's next free byte in the block it fills.
    bool FillsOnFrom(const void* end) const;
    // Copies `bytes` bytes there when FillsOnFrom(end) and the block has
    // room, and takes a holder of the block for one more line: a line that
    // starts before `end` (in the same block) and ends after the copy,
    // given back by its start with Release. nullptr, doing nothing,
    // otherwise.
    void* KeptAfter(const void* end, const void* tail, std::size_t bytes);

    // Room for an object of `bytes` bytes in the store at an offset that is
    // a multiple of `align` (a power of two, at most that of any type), or
    // nullptr as for Kept. Given back with Release. Objects asking only
    // their own alignment lose fewer bytes between them.
    void* Room(std::size_t bytes, std::size_t align = alignof(std::max_align_t));

    // Frees a line the store gave out; false, doing nothing, for any other
    // pointer (a line on the heap, nullptr).
    static bool Release(const void* line);

    // Room for an object as Room gives it, or from the heap (::operator
    // new) when the store cannot: the rows of a long list. Given back with
    // FreeObject, which takes a row made on the heap alike.
    void* RoomOrHeap(std::size_t bytes, std::size_t align);
    static void FreeObject(void* object);

    // The blocks mapped by all stores now.
    static std::size_t BlocksInUse();

private:
    struct TBlock;
    // `bytes` bytes from an offset in the block that is a multiple of
    // `align` (a power of two), or nullptr.
    void* Take(std::size_t bytes, std::size_t align);

    TBlock* filling_ = nullptr;
    std::size_t used_ = 0;
};

} // namespace kn
