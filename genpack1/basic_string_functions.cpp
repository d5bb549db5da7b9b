/*
 * Decodes bytes by classifying the whole input first, then widening or converting it; both
 * converting branches finish in EnsurePrecomposed, which hands the work to PrecomposedText.
 */
#include "genpack1/basic_string_functions.h"

#include "platform/win/codepages.h"

namespace kn {

UnicodeString ConvertedStringToUnicode(std::string_view bytes, uint16_t code_page) {
    switch (ClassifyBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
    case ByteText::Ascii:
        // ASCII holds no combining marks: nothing to compose.
        return UnicodeString(bytes.begin(), bytes.end());
    case ByteText::Utf8:
        return EnsurePrecomposed(Utf8ToUtf16(bytes));
    default:
        // This is the one branch that reads code_page.
        return EnsurePrecomposed(CodePageToUnicode(code_page, bytes));
    }
}

UnicodeString EnsurePrecomposed(std::u16string_view text) {
    return PrecomposedText(text);
}

} // namespace kn
