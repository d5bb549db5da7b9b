/*
 * Splits text into file-name masks and finds the first mask that a name fits, so the order of the
 * masks decides the index.
 */
#include "genpack1/WideMasks.h"

#include "platform/rtl/sysutils.h"
#include "platform/win/masks.h"

namespace kn {

void BuildAMask(TArray_of_string& mask, std::u16string_view s) {
    mask.clear();
    // Trimming comes first, so CR LF at the ends adds no masks.
    const UnicodeString text = StringReplace(Trim(s), u"\r\n", u";", rfReplaceAll);
    std::u16string_view rest = text;
    while (!rest.empty()) {
        const size_t semicolon = rest.find(u';');
        if (semicolon == std::u16string_view::npos) {
            mask.emplace_back(rest);
            break;
        }
        mask.emplace_back(rest.substr(0, semicolon));
        // The ";" goes too, so after a final one nothing is left and no empty mask is added.
        rest.remove_prefix(semicolon + 1);
    }
}

bool MatchesMask(std::u16string_view name, std::u16string_view mask) {
    return !name.empty() && PathMatchSpecW(name, mask);
}

int32_t WhereInAMask(std::u16string_view name, const TArray_of_string& masks) {
    for (size_t i = 0; i < masks.size(); ++i)
        if (!masks[i].empty() && MatchesMask(name, masks[i]))
            return static_cast<int32_t>(i);
    return -1;
}

} // namespace kn
