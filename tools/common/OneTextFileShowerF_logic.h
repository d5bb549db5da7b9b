// The rules of the one-text-file viewer that need no window: the order of
// its word list, the report on the hits, the details written above a saved
// text, the name of the RTF file a folder save writes and the line message.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <vector>

namespace kn::one_text_viewer {

// A search word with its hits: `num` is its place in the search-word list.
struct TWordHits {
    std::int32_t num = 0;
    std::int32_t total = 0;
    UnicodeString word;
};

// Most hits first; equal hits in the order of the search-word list, then by
// the word.
void SortWordList(std::vector<TWordHits>& words);
// "%s (%d)" for each word with hits, joined by "," without spaces.
UnicodeString HitItems(const std::vector<TWordHits>& words);
// The items, a carriage return alone, and "total=%d" with the sum of hits.
UnicodeString InfoOnHits(const std::vector<TWordHits>& words);
// The items enclosed in "<" and ">", written above a saved text.
UnicodeString DetailsOfHits(const std::vector<TWordHits>& words);
// folder/<shown name with the extension ".rtf">.
UnicodeString RTFTargetName(const UnicodeString& folder, const UnicodeString& short_filename);
// "item %0.n/%0.n: line %0.n of %0.n" with the item counted from 1.
UnicodeString LineMessage(std::int32_t item_num, std::int32_t items_count, std::int32_t line_number,
                          std::int32_t out_of);

} // namespace kn::one_text_viewer
