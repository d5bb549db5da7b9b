#include "genpack1/my_string_functions_locale.h"

#include "platform/rtl/ustring.h"
#include "platform/win/char_classes.h"
#include "platform/win/codepages.h"
#include "platform/win/locale.h"

#include <cstring>
#include <string>
#include <string_view>

namespace kn {
namespace {

using TInPlaceCasing = void (*)(LCID, char16_t*, size_t);

int32_t CasedInPlace(uint32_t locale, void* buffer, bool wide, TInPlaceCasing casing) {
    if (buffer == nullptr)
        return 0;
    if (wide) {
        auto* text = static_cast<char16_t*>(buffer);
        const size_t length = std::char_traits<char16_t>::length(text);
        casing(locale, text, length);
        return static_cast<int32_t>(length);
    }
    auto* bytes = static_cast<char*>(buffer);
    const size_t length = std::strlen(bytes);
    const uint32_t code_page = AnsiCodePageOrSystem(locale);
    UnicodeString text = CodePageToUnicode(code_page, std::string_view(bytes, length));
    casing(locale, text.data(), text.size());
    const std::string cased = UnicodeToCodePage(code_page, text);
    if (cased.size() != length)
        return static_cast<int32_t>(length);
    // A cased character the code page lacks would come back as "?": such a
    // byte keeps its own character instead.
    for (size_t i = 0; i < length; ++i)
        if (cased[i] != '?' || bytes[i] == '?')
            bytes[i] = cased[i];
    return static_cast<int32_t>(length);
}

} // namespace

void WinUpperCased(uint32_t locale, void* buffer, bool wide) {
    CasedInPlace(locale, buffer, wide, LinguisticUpperCaseInPlace);
}

void WinLowerCased(uint32_t locale, void* buffer, bool wide) {
    CasedInPlace(locale, buffer, wide, LinguisticLowerCaseInPlace);
}

int32_t Capitalise(uint32_t locale, void* buffer, bool wide) {
    return CasedInPlace(locale, buffer, wide, LinguisticUpperCaseInPlace);
}

bool GetStringTypeExNT2000(bool wide, uint32_t locale, uint32_t info_type, const void* buffer, int32_t count,
                           uint16_t* types) {
    if (info_type != CT_CTYPE1 || buffer == nullptr || types == nullptr || count < 0)
        return false;
    if (wide) {
        ClassifyUTF16(static_cast<const char16_t*>(buffer), static_cast<size_t>(count), types);
        return true;
    }
    return ClassifyCodePage(AnsiCodePageOrSystem(locale), static_cast<const char*>(buffer),
                            static_cast<size_t>(count), types);
}

} // namespace kn
