// The word types that several counting trees counted apart, each tree over
// texts of its own, joined into one: equal words become one type, whose
// counts add up. Plain words (no affix, no tag, all in one text form) are
// equal when their texts are, so they are joined by their texts' hashes,
// with no order needed first: the words are cut into parts by hash, every
// word's records falling into one part, and the parts are joined side by
// side.
#pragma once

#include "core/devodore_stuff/devodore_tree.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kn {

// Adds the counts of `from`, the same word counted by another tree over
// other texts, to `into`.
void SumWordCounts(Devodore_tree_rec& into, const Devodore_tree_rec& from);

// Whether every record is of a plain word: no prefix, no suffix.
bool AllPlainWords(const std::vector<Devodore_tree_rec*>& words);

// A record, the hash of its word's text, and the text's length and first
// bytes, which tell most words apart with no look at the record's text.
struct THashedWord {
    std::uint64_t hash = 0;
    Devodore_tree_rec* rec = nullptr;
    std::uint64_t head = 0; // the first 8 bytes, zero past the end
    std::size_t bytes = 0;  // without the terminator
};

// One tree's records of plain words (zero-terminated texts, UTF-16 when
// wide) cut into `parts` parts by their hashes, each part in the order given.
std::vector<std::vector<THashedWord>> WordsByPart(const std::vector<Devodore_tree_rec*>& words, bool wide,
                                                  std::size_t parts);

// One part of every tree's words, the trees in their order, joined: for
// each word type the record of the first tree that holds it, the counts of
// the others added, in the order the types are first met.
std::vector<Devodore_tree_rec*> JoinedPart(const std::vector<const std::vector<THashedWord>*>& trees);

} // namespace kn
