// The rules of the relationship choices dialog: its captions, the range of
// start characters, the limits and reading of the eleven thresholds, the
// stop-list option shown.
#pragma once

#include "genpack1/Kdef.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>

namespace kn {

// "Selected (house)" for a selected word, else "selected Words".
UnicodeString RelationSelectedCaption(const UnicodeString& selected_word);

// The upper-cased first character of the edit's text; the fallback when
// the edit is empty.
char16_t RangeCharacter(const UnicodeString& text, char16_t fallback);

// The lowest and highest value of each threshold (indexed by
// TRelationshipStats): Dice runs from -0.1 to 1, the others from -999.999
// to 3.4E38.
float ThresholdMinimum(std::size_t index);
float ThresholdMaximum(std::size_t index);
// The threshold as an edit shows it.
UnicodeString MutualInfoThresholdText(float value);
// Reads the edit's text as threshold `index`, kept within its limits;
// false when the text is no number.
bool ReadThreshold(const UnicodeString& text, std::size_t index, float& value);

// The stop-list radio item for a stored option: a value above 3 shows the
// first item.
int StopListOptionItem(std::uint8_t stored);

} // namespace kn
