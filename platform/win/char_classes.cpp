#include "platform/win/char_classes.h"

#include "platform/win/codepages.h"

#include <array>
#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace kn {
namespace {

bool IsFullWidthHexDigit(uint32_t c) {
    return (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF26) || (c >= 0xFF41 && c <= 0xFF46);
}

bool IsHexDigit(uint32_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f') ||
           IsFullWidthHexDigit(c);
}

uint16_t ClassOfCategory(int8_t category) {
    switch (category) {
    case U_UPPERCASE_LETTER:
        return C1_UPPER | C1_ALPHA;
    case U_LOWERCASE_LETTER:
        return C1_LOWER | C1_ALPHA;
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    // Marks count as letters so that a combining mark never cuts a word.
    case U_NON_SPACING_MARK:
    case U_COMBINING_SPACING_MARK:
        return C1_ALPHA;
    case U_DECIMAL_DIGIT_NUMBER:
        return C1_DIGIT;
    case U_CONTROL_CHAR:
        return C1_CNTRL;
    case U_SPACE_SEPARATOR:
        return C1_BLANK;
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_CONNECTOR_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
    case U_MATH_SYMBOL:
    case U_CURRENCY_SYMBOL:
    case U_MODIFIER_SYMBOL:
    case U_OTHER_SYMBOL:
        return C1_PUNCT;
    default:
        return 0;
    }
}

struct UnitTable {
    std::array<uint16_t, 0x10000> classes{};
    UnitTable() {
        for (uint32_t c = 0; c < 0x10000; ++c)
            classes[c] = (c >= 0xD800 && c <= 0xDFFF) ? C1_DEFINED : CodePointClass(c);
    }
};

const UnitTable& Units() {
    static const UnitTable table;
    return table;
}

using ByteTable = std::array<uint16_t, 256>;

std::unique_ptr<ByteTable> MakeByteTable(uint32_t code_page) {
    if (!IsCodePageSupported(code_page))
        return nullptr;
    auto table = std::make_unique<ByteTable>();
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const UnicodeString unit = CodePageToUnicode(code_page, std::string_view(&byte, 1));
        // A lead byte of a double-byte page converts to nothing alone.
        (*table)[b] = unit.empty() ? C1_DEFINED : CharClass(unit[0]);
    }
    return table;
}

// Gives each unit the type `of_unit` finds for it, except that both units of
// a surrogate pair take the type `of_pair` finds for their code point.
template <class OfUnit, class OfPair>
void ClassifyUnits(const char16_t* text, size_t count, uint16_t* types, OfUnit of_unit, OfPair of_pair) {
    for (size_t i = 0; i < count; ++i) {
        const char16_t unit = text[i];
        if (U16_IS_LEAD(unit) && i + 1 < count && U16_IS_TRAIL(text[i + 1])) {
            const uint16_t both = of_pair(U16_GET_SUPPLEMENTARY(unit, text[i + 1]));
            types[i] = both;
            types[++i] = both;
        } else {
            types[i] = of_unit(unit);
        }
    }
}

} // namespace

uint16_t CodePointClass(uint32_t code_point) {
    const UChar32 c = static_cast<UChar32>(code_point);
    const int8_t category = u_charType(c);
    if (category == U_UNASSIGNED)
        return 0;
    uint16_t result = C1_DEFINED | ClassOfCategory(category);
    if (u_isUWhiteSpace(c))
        result |= C1_SPACE;
    if (c == u'\t')
        result |= C1_BLANK;
    if (IsHexDigit(code_point))
        result |= C1_XDIGIT;
    return result;
}

uint16_t CodePointDirectionClass(uint32_t code_point) {
    switch (u_charDirection(static_cast<UChar32>(code_point))) {
    case U_LEFT_TO_RIGHT:
        return C2_LEFTTORIGHT;
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC:
        return C2_RIGHTTOLEFT;
    case U_EUROPEAN_NUMBER:
        return C2_EUROPENUMBER;
    case U_EUROPEAN_NUMBER_SEPARATOR:
        return C2_EUROPESEPARATOR;
    case U_EUROPEAN_NUMBER_TERMINATOR:
        return C2_EUROPETERMINATOR;
    case U_ARABIC_NUMBER:
        return C2_ARABICNUMBER;
    case U_COMMON_NUMBER_SEPARATOR:
        return C2_COMMONSEPARATOR;
    case U_BLOCK_SEPARATOR:
        return C2_BLOCKSEPARATOR;
    case U_SEGMENT_SEPARATOR:
        return C2_SEGMENTSEPARATOR;
    case U_WHITE_SPACE_NEUTRAL:
        return C2_WHITESPACE;
    case U_OTHER_NEUTRAL:
        return C2_OTHERNEUTRAL;
    default:
        return C2_NOTAPPLICABLE;
    }
}

uint16_t CodePointClass3(uint32_t code_point) {
    switch (u_charType(static_cast<UChar32>(code_point))) {
    case U_NON_SPACING_MARK:
        return C3_NONSPACING;
    case U_MATH_SYMBOL:
    case U_CURRENCY_SYMBOL:
    case U_MODIFIER_SYMBOL:
    case U_OTHER_SYMBOL:
        return C3_SYMBOL;
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
        return C3_ALPHA;
    default:
        return 0;
    }
}

bool ClassifyUTF16Types(uint32_t info_type, const char16_t* text, size_t count, uint16_t* types) {
    uint16_t (*type_of)(uint32_t) = nullptr;
    if (info_type == CT_CTYPE1) {
        ClassifyUTF16(text, count, types);
        return true;
    }
    if (info_type == CT_CTYPE2)
        type_of = &CodePointDirectionClass;
    else if (info_type == CT_CTYPE3)
        type_of = &CodePointClass3;
    else
        return false;
    ClassifyUnits(text, count, types, type_of, type_of);
    return true;
}

uint16_t CharClass(char16_t unit) {
    return Units().classes[unit];
}

void ClassifyUTF16(const char16_t* text, size_t count, uint16_t* classes) {
    const auto& table = Units().classes;
    ClassifyUnits(
        text, count, classes, [&table](char16_t unit) { return table[unit]; }, &CodePointClass);
}

const uint16_t* CodePageClassTable(uint32_t code_page) {
    static std::mutex guard;
    static std::map<uint32_t, std::unique_ptr<ByteTable>> tables;
    const uint32_t page = EffectiveCodePage(code_page);
    std::lock_guard<std::mutex> lock(guard);
    auto found = tables.find(page);
    if (found == tables.end())
        found = tables.emplace(page, MakeByteTable(page)).first;
    return found->second ? found->second->data() : nullptr;
}

bool ClassifyCodePage(uint32_t code_page, const char* text, size_t count, uint16_t* classes) {
    const uint16_t* table = CodePageClassTable(code_page);
    if (table == nullptr)
        return false;
    // Eight bytes read at once and their classes written in turn: a text is
    // classed byte by byte before every count, and the loop ran on loads
    // and stores that the compiler had to keep in order, as the classes
    // might have been the text.
    constexpr bool little = std::endian::native == std::endian::little;
    constexpr unsigned kByteShift[8] = {little ? 0u : 56u,  little ? 8u : 48u,  little ? 16u : 40u,
                                        little ? 24u : 32u, little ? 32u : 24u, little ? 40u : 16u,
                                        little ? 48u : 8u,  little ? 56u : 0u};
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t eight;
        std::memcpy(&eight, text + i, sizeof eight);
        for (size_t k = 0; k < 8; ++k)
            classes[i + k] = table[(eight >> kByteShift[k]) & 0xFF];
    }
    for (; i < count; ++i)
        classes[i] = table[static_cast<unsigned char>(text[i])];
    return true;
}

const char16_t* GeneralCategoryName(char16_t unit) {
    // Indexed by ICU's UCharCategory; the order is ICU's, not the names'.
    static constexpr const char16_t* kNames[U_CHAR_CATEGORY_COUNT] = {u"Unassigned",
                                                                      u"UppercaseLetter",
                                                                      u"LowercaseLetter",
                                                                      u"TitlecaseLetter",
                                                                      u"ModifierLetter",
                                                                      u"OtherLetter",
                                                                      u"NonSpacingMark",
                                                                      u"EnclosingMark",
                                                                      u"CombiningMark",
                                                                      u"DecimalNumber",
                                                                      u"LetterNumber",
                                                                      u"OtherNumber",
                                                                      u"SpaceSeparator",
                                                                      u"LineSeparator",
                                                                      u"ParagraphSeparator",
                                                                      u"Control",
                                                                      u"Format",
                                                                      u"PrivateUse",
                                                                      u"Surrogate",
                                                                      u"DashPunctuation",
                                                                      u"OpenPunctuation",
                                                                      u"ClosePunctuation",
                                                                      u"ConnectPunctuation",
                                                                      u"OtherPunctuation",
                                                                      u"MathSymbol",
                                                                      u"CurrencySymbol",
                                                                      u"ModifierSymbol",
                                                                      u"OtherSymbol",
                                                                      u"InitialPunctuation",
                                                                      u"FinalPunctuation"};
    const int category = u_charType(unit);
    return category >= 0 && category < U_CHAR_CATEGORY_COUNT ? kNames[category] : u"Unassigned";
}

} // namespace kn
