/*
 * Counts one node word's collocates in a search tree keyed by word type, then reports them.
 * AddCollocate takes one word at a time and either updates its record in place or inserts a new
 * one; a later in-order walk sums each record over its distances and calls the owner's handler.
 * The inherited field current carries the record into WhereIs and Add_One_To_Nearest, so it is set
 * before either call and cleared afterwards.
 */
#include "core/devodore_stuff/mutual_info_processing.h"

#include "core/devodore_stuff/devodore_indexer.h"
#include "genpack1/my_ruZadav.h"

#include <numeric>

namespace kn {

namespace {

TIndexCollocatesPairedRec* PairOf(void* item) {
    return static_cast<TIndexCollocatesPairedRec*>(item);
}

} // namespace

TIndexCollocatesPairedTree::TIndexCollocatesPairedTree(
    std::int32_t AMin_MI_Freq, std::int32_t aWord1_freq, std::uint32_t abase_word_type_number, void* aOwner,
    TOnSetOfIndexCollocateTokensHandler AOnIndexCollocatesIdentified, bool astore_all_positions)
    : TGeneral_Tree(nullptr), fOwner(aOwner), OnIndexCollocatesIdentified(AOnIndexCollocatesIdentified),
      base_word_type_number(abase_word_type_number & kTokenTypeMask), word1_freq(aWord1_freq),
      min_Joint_Freq(AMin_MI_Freq), store_all_positions(astore_all_positions) {
    SetTreeCompareFunction(
        TCompare2FunctOfObject::Of<&TIndexCollocatesPairedTree::CompareByWordTypeNumbers>(this));
}

TIndexCollocatesPairedTree::~TIndexCollocatesPairedTree() {
    // Run here because the virtual Do_Deleting can be reached only while this class is still
    // whole; from the base destructor the call would resolve to the base version.
    FreeAllNodes();
}

std::int32_t TIndexCollocatesPairedTree::CompareByWordTypeNumbers(void* a, void* b) {
    const std::uint32_t x = PairOf(a)->word_type_number;
    const std::uint32_t y = PairOf(b)->word_type_number;
    return x < y ? -1 : (x > y ? 1 : 0);
}

void TIndexCollocatesPairedTree::AddCollocate(std::uint32_t c, std::int32_t file_number, std::int32_t d,
                                              std::int32_t span) {
    if (d < 1 || d > span)
        return;
    current_gap = d;
    MyYieldProcess();
    // The key is looked up first, so that a collocate already counted costs
    // no record.
    temp_current.word_type_number = c & kTokenTypeMask;
    current.this_ = &temp_current;
    anything_ptr found = WhereIs(current);
    if (found != nullptr) {
        TIndexCollocatesPairedRec* r = PairOf(found->this_);
        // Compares with the last text alone, so occurrences must arrive grouped by text: texts 1,
        // 2, 1 would count as three.
        if (r->file_number != file_number) {
            ++r->n_files;
            r->file_number = file_number;
        }
        const auto at = static_cast<std::size_t>(d);
        if (at < r->gaps.size()) {
            ++r->gaps[at];
            ++r->joint_freqs[at];
        }
        current.this_ = nullptr;
        return;
    }
    auto* r = new TIndexCollocatesPairedRec;
    r->word_type_number = c & kTokenTypeMask;
    r->file_number = file_number;
    r->n_files = 1;
    // One slot more than span, so that a distance is its own index: span 5 gives slots 0 to 5.
    r->joint_freqs.assign(static_cast<std::size_t>(span) + 1, 0);
    r->joint_freqs[static_cast<std::size_t>(d)] = 1;
    r->gaps = r->joint_freqs;
    current.this_ = r;
    // A record the tree declines is still owned here.
    if (!Add_One_To_Nearest(current))
        delete r;
    current.this_ = nullptr;
}

void TIndexCollocatesPairedTree::Do_In_Order(anything_ptr& item) {
    TIndexCollocatesPairedRec* r = PairOf(item->this_);
    if (r == nullptr)
        return;
    r->joint_freq_over_span = std::accumulate(r->joint_freqs.begin(), r->joint_freqs.end(), 0);
    if (r->joint_freq_over_span >= min_Joint_Freq && OnIndexCollocatesIdentified)
        OnIndexCollocatesIdentified(fOwner, base_word_type_number, word1_freq, *r);
}

void TIndexCollocatesPairedTree::Do_Deleting(anything_ptr& item) {
    delete PairOf(item->this_);
    item->this_ = nullptr;
}

} // namespace kn
