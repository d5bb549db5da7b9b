/*
 * Counts pairs made of a letter and the letter or space after it, then lists them in sorted order
 * with their counts. CountDigraphs walks a text and hands each pair to CountPair, which counts in
 * a flat hash table. MakeResults must be called once the counting is over: it moves the table
 * through the tree, whose walk fills sorted_results with the pairs that are frequent enough. Until
 * then sorted_results holds nothing of the new counts.
 */
#include "tools/corpuslint/DigraphTree.h"

#include "genpack1/my_ruZadav.h"
#include "platform/rtl/character.h"

#include <cstdint>

namespace kn {
namespace {

// Has to be a power of two, since size - 1 is used as a bit mask; doubling in Grow keeps it one.
constexpr std::size_t kFirstTableSize = 256;

// "AB" gives 0x00410042. The first unit must not be zero, so that no pair can equal the zero key
// of a free slot.
std::uint32_t PackPair(char16_t first, char16_t second) {
    return (static_cast<std::uint32_t>(first) << 16) | second;
}

// Fibonacci hashing spreads neighbouring pairs over the table, so that the
// table's order (in which the tree receives its entries) is far from sorted
// and the unbalanced tree stays shallow.
std::size_t SlotOf(std::uint32_t key, std::size_t mask) {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

} // namespace

// The list is created unsorted by this code and sorted only in MakeResults, when it is full.
TDigraphTree::TDigraphTree(TCompare2FunctOfObject, std::int32_t aMinFreq)
    : TGeneral_Tree(nullptr), min_freq(aMinFreq), sorted_results(std::make_unique<TMySaveStringList>(true)) {
    SetTreeCompareFunction(TCompare2FunctOfObject::Of<&TDigraphTree::Compare>(this));
}

TDigraphTree::~TDigraphTree() {
    // Has to happen in this destructor: once the base destructor runs, the override of Do_Deleting
    // can no longer be reached.
    FreeAllNodes();
}

// Orders by the plain values of the units, not by any language's alphabet, and stops at the
// closing zero.
std::int32_t TDigraphTree::Compare(void* a, void* b) {
    const char16_t* x = static_cast<TDigraphEntry*>(a)->digraph;
    const char16_t* y = static_cast<TDigraphEntry*>(b)->digraph;
    for (int i = 0; i < 3; ++i) {
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
        if (x[i] == 0)
            break;
    }
    return 0;
}

// The table holds each pair in one slot, so the entries of one MakeResults are distinct and their
// counts come from the table, not from here.
void TDigraphTree::Do_Found_Match(anything_ptr& item) {
    ++static_cast<TDigraphEntry*>(item->this_)->count;
}

void TDigraphTree::Do_In_Order(anything_ptr& item) {
    const auto* entry = static_cast<TDigraphEntry*>(item->this_);
    // The count itself is stored in the pointer value, so there is nothing to free; ResultCount
    // casts it back.
    if (entry->count >= min_freq)
        sorted_results->AddObject(UnicodeString(entry->digraph, 2),
                                  reinterpret_cast<void*>(static_cast<std::intptr_t>(entry->count)));
}

void TDigraphTree::Do_Deleting(anything_ptr& item) {
    delete static_cast<TDigraphEntry*>(item->this_);
    item->this_ = nullptr;
}

void TDigraphTree::Seed_Tree() {}

// A slot depends on the mask, so each key is placed anew in the larger table. Keys are distinct,
// so a free slot is all the probe has to look for.
void TDigraphTree::Grow() {
    std::vector<std::uint32_t> keys(fKeys.empty() ? kFirstTableSize : fKeys.size() * 2, 0);
    std::vector<std::int32_t> counts(keys.size(), 0);
    const std::size_t mask = keys.size() - 1;
    for (std::size_t i = 0; i < fKeys.size(); ++i) {
        if (fKeys[i] == 0)
            continue;
        std::size_t slot = SlotOf(fKeys[i], mask);
        while (keys[slot] != 0)
            slot = (slot + 1) & mask;
        keys[slot] = fKeys[i];
        counts[slot] = fCounts[i];
    }
    fKeys.swap(keys);
    fCounts.swap(counts);
}

// With 256 slots, the call that finds 128 in use computes 129 * 2 = 258 and grows to 512 first.
// That also keeps free slots in the table, without which the probe for a new pair would never end.
void TDigraphTree::CountPair(char16_t first, char16_t second) {
    // Kept at most half full, so probes stay short; growing doubles, so it
    // happens only a few times per text.
    if ((fUsed + 1) * 2 > fKeys.size())
        Grow();
    const std::uint32_t key = PackPair(first, second);
    const std::size_t mask = fKeys.size() - 1;
    std::size_t slot = SlotOf(key, mask);
    while (fKeys[slot] != 0 && fKeys[slot] != key)
        slot = (slot + 1) & mask;
    if (fKeys[slot] == 0) {
        fKeys[slot] = key;
        ++fUsed;
    }
    ++fCounts[slot];
}

void TDigraphTree::MakeResults() {
    for (std::size_t i = 0; i < fKeys.size(); ++i) {
        if (fKeys[i] == 0)
            continue;
        auto* entry = new TDigraphEntry;
        entry->digraph[0] = static_cast<char16_t>(fKeys[i] >> 16);
        entry->digraph[1] = static_cast<char16_t>(fKeys[i] & 0xFFFF);
        entry->count = fCounts[i];
        current.this_ = entry;
        // An entry the tree doesn't take is still owned here and is deleted at once; one it takes
        // is deleted through Do_Deleting.
        if (!Add_One(current))
            delete entry;
    }
    fKeys.clear();
    fCounts.clear();
    fUsed = 0;
    Traverse();
    // The walk delivers the pairs in unit order, which need not be the order of the list's own
    // comparison, so the list is sorted before it is searched.
    sorted_results->SetSorted(true);
    Clear();
}

std::int32_t TDigraphTree::ResultCount(std::int32_t i) const {
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(sorted_results->Objects(i)));
}

void CountDigraphs(std::u16string_view text, sample_array& profile, const TProgressChangedFunct& OnPercent2,
                   bool yielding) {
    const std::size_t length = text.size();
    for (std::size_t i = 0; i < length; ++i) {
        // Positions count from 1, as the progress is reported.
        const std::size_t position = i + 1;
        // At position 1,024 of 4,096 this reports 25. Texts shorter than 1,024 units report
        // nothing.
        if (OnPercent2 && position % 1024 == 0)
            OnPercent2(static_cast<std::int32_t>(position * 100 / length));
        const char16_t c = text[i];
        if (!IsLetter(c))
            continue;
        if (yielding)
            MyYieldProcess();
        // The last letter of the text has no follower and starts no pair.
        if (i + 1 >= length)
            continue;
        const char16_t next = text[i + 1];
        // Pairs overlap: "AB C" counts "AB" and "B " and nothing for the C, so `digraphs` rises by
        // 2. A letter before a line break or a full stop starts no pair.
        if (next == u' ' || IsLetter(next)) {
            ++profile.digraphs;
            profile.Tree->CountPair(c, next);
        }
    }
}

} // namespace kn
