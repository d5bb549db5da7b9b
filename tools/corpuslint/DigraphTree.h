// Letter-pair profiles of texts: which pairs of a letter and the letter or
// space after it occur, and how often.
//
// The tree keeps the shape of the suite's other counting trees (entries in a
// binary tree, an in-order walk filling a sorted result list), but the
// counting itself runs over every letter of every checked file, so it
// allocates nothing per letter: pairs are counted in a flat table keyed by
// the two units, and the tree receives one entry per distinct pair only when
// the results are made.
#pragma once

#include "genpack1/Useful_classes.h"
#include "lemmatiser/General_Trees.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kn {

// One distinct digraph: two UTF-16 units and a zero, then its count.
struct TDigraphEntry {
    char16_t digraph[3] = {0, 0, 0};
    std::int32_t count = 1;
};

class TDigraphTree : public TGeneral_Tree {
public:
    // Compfunct is ignored (every caller passes none): entries compare by
    // their units.
    TDigraphTree(TCompare2FunctOfObject Compfunct, std::int32_t aMinFreq);
    ~TDigraphTree() override;

    // Counts that fall below this are left out of sorted_results.
    std::int32_t min_freq = 0;
    // After MakeResults: one line per digraph with its count as the line's
    // object value; sorted, and searched by the shared list comparison.
    std::unique_ptr<TMySaveStringList> sorted_results;

    // Adds one occurrence of the pair.
    void CountPair(char16_t first, char16_t second);
    // Moves the counted pairs through the tree into sorted_results (those
    // reaching min_freq), sorts the list and empties the tree and the table.
    void MakeResults();
    // The count attached to line i of sorted_results.
    std::int32_t ResultCount(std::int32_t i) const;

    void Do_Found_Match(anything_ptr& item) override;
    void Do_In_Order(anything_ptr& item) override;
    void Do_Deleting(anything_ptr& item) override;
    void Seed_Tree() override;
    std::int32_t Compare(void* a, void* b);

private:
    // Open addressing over the two units packed into 32 bits; a zero key is
    // never a pair (the first unit is a letter), so it marks a free slot.
    std::vector<std::uint32_t> fKeys;
    std::vector<std::int32_t> fCounts;
    std::size_t fUsed = 0;
    void Grow();
};

// A text's profile: its tree and how many pairs were counted (before the
// min_freq cut).
struct sample_array {
    std::unique_ptr<TDigraphTree> Tree;
    std::int32_t digraphs = 0;
};

// Counts the digraphs of `text` (already upper-cased) into `profile`: each
// letter followed by a letter or a space. `OnPercent2`, when set, is told the
// position's share of the text at every 1,024th position; `yielding` lets
// the interface breathe at every letter.
void CountDigraphs(std::u16string_view text, sample_array& profile, const TProgressChangedFunct& OnPercent2,
                   bool yielding);

} // namespace kn
