// The rules of "Select Only text files containing...": fifteen boxes, each
// stored as the text-selection context of its own number, of the kind its
// number gives, and shown again from that context.
#pragma once

#include "genpack1/Kdef_selection.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>

namespace kn {

inline constexpr std::int32_t kSelectBetweenBoxes = 15;
// What a box takes at most; a longer text is cut.
inline constexpr std::size_t kSelectBetweenBoxLength = 49;

using TSelectBetweenTexts = std::array<UnicodeString, kSelectBetweenBoxes>;

// The context that box n (1 to 15) stores for its text: zeroed and of the
// box's kind when empty, else the text's context with the kind set again.
TSelectTextFile_RecW BetweenContextOfBox(std::int16_t n, const UnicodeString& text);

// What the boxes show: each box the stored context of its number, so that
// OK stores the same again.
TSelectBetweenTexts StoredBetweenBoxTexts();

// OK: contexts 1 to 15 from the boxes, the selecting-between flag on exactly
// when a box held text; answers that flag. Contexts 16 to 28 stay.
bool StoreBetweenBoxTexts(const TSelectBetweenTexts& texts);

// A context holds nothing a text reader would seek.
bool IsEmptySelectContext(const TSelectTextFile_RecW& context);

} // namespace kn
