/*
 * Measures a text with the context's font through one Windows call; the width function takes its
 * result from the size function.
 */
#include "genpack1/my_string_functions_ui.h"

namespace kn {

TSize TextSizeOfString(HDC dc, std::u16string_view text) {
    TSize size;
    if (!GetTextExtentPoint32W(dc, text.data(), static_cast<int32_t>(text.size()), &size))
        return TSize{};
    return size;
}

int32_t TextWidthOfString(HDC dc, std::u16string_view text) {
    return TextSizeOfString(dc, text).cx;
}

} // namespace kn
