/*
 * Turns the clipboard settings record into a fixed array of four switches and back again, so that
 * a choice can be handled by index; a non-zero flag reads as on and is written back as exactly 1,
 * and the record is passed by value, so the caller's own stays as it was.
 */
#include "tindral/frame/clipboard_choose_formatF_logic.h"

namespace kn {

TClipboardIncludeBoxes ClipboardBoxesOf(const TKNClipboardSettings& settings) {
    TClipboardIncludeBoxes boxes{};
    boxes[ci_picture] = settings.include_picture != 0;
    boxes[ci_editable_text] = settings.include_text != 0;
    boxes[ci_number_column] = settings.include_number_column != 0;
    boxes[ci_heading_row] = settings.include_heading_row != 0;
    return boxes;
}

TKNClipboardSettings ClipboardSettingsWith(TKNClipboardSettings settings,
                                           const TClipboardIncludeBoxes& boxes) {
    settings.include_picture = boxes[ci_picture] ? 1 : 0;
    settings.include_text = boxes[ci_editable_text] ? 1 : 0;
    settings.include_number_column = boxes[ci_number_column] ? 1 : 0;
    settings.include_heading_row = boxes[ci_heading_row] ? 1 : 0;
    return settings;
}

bool ClipboardCharactersApply(const TClipboardIncludeBoxes& boxes) {
    return boxes[ci_editable_text];
}

} // namespace kn
