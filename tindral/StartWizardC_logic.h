// What the start wizard works out without a window: the codes of the
// exact-position list, the horizons an exact position or a span gives, and
// the lines of the list of chosen search words.
#pragma once

#include "genpack1/Kdef.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <vector>

namespace kn {

// The exact list: L30 to L1, then R1 to R30.
inline constexpr int kExactListItems = 60;
// The horizon lists: the centre, then 1 to 30 to their side.
inline constexpr int kHorizonListItems = 31;

// The span position of the exact list's item (20 for L30 ... 80 for R30).
std::int32_t ExactListPosition(int index);
// What the item carries: 550 minus its position (L30 530 ... L1 501, R1
// 499 ... R30 470).
std::int32_t ExactListCode(int index);
// The item's text ("L30" ... "R30").
UnicodeString ExactListText(int index);
// The gap the item's code asks for: negative to the left, positive to the
// right.
std::int32_t ExactGapOfCode(std::int32_t code);
// The item of a gap; -1 for a gap the list does not offer.
int ExactListIndexOfGap(std::int32_t gap);
// An exact gap searches on its own side only, as far as the gap goes.
Tdouble_smallint HorizonsOfExactGap(std::int32_t gap);

// The text of the left or right horizon list's item: the centre, then L1 to
// L30 or R1 to R30.
UnicodeString LeftHorizonText(int index);
UnicodeString RightHorizonText(int index);

// How a context word's horizon is listed: " @ " and the exact position, or
// " " and the span's left and right ends joined by an ellipsis.
UnicodeString HorizonListing(bool exact, std::int32_t gap, const Tdouble_smallint& horizons);

// One search word as listed: its typed text and its own context word
// (empty when it has none).
struct TChosenSearchWord {
    UnicodeString typed;
    UnicodeString own_context;
};

// The chosen list: each search word, followed by its own context word; then,
// when there is a search word, the context word with its horizon and the
// exclusion word in brackets after "excluding:".
std::vector<UnicodeString> ChosenListLines(const std::vector<TChosenSearchWord>& search_words,
                                           const UnicodeString& context_word, const UnicodeString& horizon,
                                           const UnicodeString& exclusion_word);

} // namespace kn
