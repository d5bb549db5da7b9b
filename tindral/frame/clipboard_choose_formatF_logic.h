// What the "Choose Clipboard Format" dialog decides without its window: the
// four "Include" items as the clipboard settings hold them, and when the
// characters spin applies.
#pragma once

#include "genpack1/Kdef.h"

#include <array>
#include <cstdint>

namespace kn {

inline constexpr std::int32_t kClipboardFormatHelpContext = 1570;

// The items of "Include", in the order shown.
enum TClipboardIncludeItem : std::uint8_t { ci_picture, ci_editable_text, ci_number_column, ci_heading_row };
using TClipboardIncludeBoxes = std::array<bool, 4>;

TClipboardIncludeBoxes ClipboardBoxesOf(const TKNClipboardSettings& settings);
// The record with the four flags set from the boxes; its spare bytes stay.
TKNClipboardSettings ClipboardSettingsWith(TKNClipboardSettings settings,
                                           const TClipboardIncludeBoxes& boxes);
// The characters wanted count only for editable text.
bool ClipboardCharactersApply(const TClipboardIncludeBoxes& boxes);

} // namespace kn
