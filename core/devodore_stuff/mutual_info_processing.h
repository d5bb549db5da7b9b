// The collocates of one node word of an index: while the index handler
// visits the node's occurrences it adds every word found within the span
// around each one, with its distance; a walk of the tree then reports each
// collocate whose joint frequency over the span is high enough.
//
// One tree lives for one node, so memory holds one node's collocates at a
// time. A collocate already in the tree is counted in place: the only
// allocation is the record of a collocate met for the first time.
#pragma once

#include "genpack1/basic_types.h"
#include "lemmatiser/General_Trees.h"

#include <cstdint>
#include <vector>

namespace kn {

class T1LongintList;

// Per distance 1 .. span (index 0 unused).
using TDynamicArrayOfGaps = std::vector<std::int32_t>;

// One collocate of the current node.
struct TIndexCollocatesPairedRec {
    std::uint32_t word_type_number = 0;    // the collocate's type, markers cleared
    std::int32_t file_number = 0;          // the text where the pair was last seen
    std::int32_t n_files = 0;              // texts in which the pair occurs
    std::int32_t joint_freq_over_span = 0; // set by the walk: the sum of joint_freqs
    TDynamicArrayOfGaps joint_freqs;
    TDynamicArrayOfGaps gaps; // kept equal to joint_freqs
    // Token positions; the index never asks for them, so it stays null.
    T1LongintList* wheres = nullptr;
};

// Sender is the tree's owner; WordInfo lives only during the call.
using TOnSetOfIndexCollocateTokensHandler =
    Delegate<void(void* Sender, std::uint32_t base_word_number, std::int32_t base_freq,
                  TIndexCollocatesPairedRec& WordInfo)>;

class TIndexCollocatesPairedTree : public TGeneral_Tree {
public:
    TIndexCollocatesPairedTree(std::int32_t AMin_MI_Freq, std::int32_t aWord1_freq,
                               std::uint32_t abase_word_type_number, void* aOwner,
                               TOnSetOfIndexCollocateTokensHandler AOnIndexCollocatesIdentified,
                               bool astore_all_positions);
    ~TIndexCollocatesPairedTree() override;

    // Counts collocate c (markers cleared) of text file_number at distance
    // d; d outside 1 .. span counts nothing.
    void AddCollocate(std::uint32_t c, std::int32_t file_number, std::int32_t d, std::int32_t span);

    // The in-order report: the joint frequency over the span, and the
    // handler called when it reaches min_Joint_Freq.
    void Do_In_Order(anything_ptr& item) override;
    void Do_Deleting(anything_ptr& item) override;

    // By word_type_number, unsigned.
    std::int32_t CompareByWordTypeNumbers(void* a, void* b);

    void* fOwner;
    TOnSetOfIndexCollocateTokensHandler OnIndexCollocatesIdentified;
    TIndexCollocatesPairedRec temp_current; // the search key
    std::uint32_t base_word_type_number;
    std::int32_t current_gap = 0;
    std::int32_t word1_freq;
    std::int32_t min_Joint_Freq;
    bool store_all_positions;
};

} // namespace kn
