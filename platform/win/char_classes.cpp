#include "platform/win/char_classes.h"

#include "platform/rtl/vector_units.h"
#include "platform/win/codepages.h"

#include <array>
#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// The class words of a code page's bytes.
struct ByteTable {
    std::array<uint16_t, 256> classes{};
    // The bytes below 0x80 through the numbers of their classes, when the
    // page gives them at most sixteen classes (a Latin page gives about ten):
    // pair_numbers[p][l] holds the number of byte 32 * p + l in its low half
    // and that of byte 32 * p + 16 + l in its high half; number_low and
    // number_high the low and the high byte of the class of each number.
    // Each table is there twice, as a shuffle looks up within each 128-bit
    // half.
    bool by_numbers = false;
    alignas(32) uint8_t pair_numbers[4][32]{};
    alignas(32) uint8_t number_low[32]{};
    alignas(32) uint8_t number_high[32]{};
};

// The numbers of ByteTable's shuffles, when the classes below 0x80 are few
// enough.
void NumberAsciiClasses(ByteTable& table) {
    std::array<uint16_t, 16> distinct{};
    std::array<uint8_t, 0x80> number{};
    size_t count = 0;
    for (int b = 0; b < 0x80; ++b) {
        const uint16_t cls = table.classes[b];
        size_t n = 0;
        while (n < count && distinct[n] != cls)
            ++n;
        if (n == count) {
            if (count == distinct.size())
                return;
            distinct[count++] = cls;
        }
        number[b] = static_cast<uint8_t>(n);
    }
    for (int half = 0; half < 32; half += 16) {
        for (int p = 0; p < 4; ++p)
            for (int l = 0; l < 16; ++l)
                table.pair_numbers[p][half + l] =
                    static_cast<uint8_t>(number[32 * p + l] | (number[32 * p + 16 + l] << 4));
        for (size_t n = 0; n < count; ++n) {
            table.number_low[half + n] = static_cast<uint8_t>(distinct[n] & 0xFF);
            table.number_high[half + n] = static_cast<uint8_t>(distinct[n] >> 8);
        }
    }
    table.by_numbers = true;
}

std::unique_ptr<ByteTable> MakeByteTable(uint32_t code_page) {
    if (!IsCodePageSupported(code_page))
        return nullptr;
    auto table = std::make_unique<ByteTable>();
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const UnicodeString unit = CodePageToUnicode(code_page, std::string_view(&byte, 1));
        // A lead byte of a double-byte page converts to nothing alone.
        table->classes[b] = unit.empty() ? C1_DEFINED : CharClass(unit[0]);
    }
    NumberAsciiClasses(*table);
    return table;
}

const ByteTable* ByteTableOf(uint32_t code_page) {
    static std::mutex guard;
    static std::map<uint32_t, std::unique_ptr<ByteTable>> tables;
    const uint32_t page = EffectiveCodePage(code_page);
    // Asked for at every chunk and sentence scan, by threads reading texts
    // side by side: the last page's table is kept per thread, so that they
    // do not queue for the lock (a table, once made, stays).
    thread_local uint32_t last_page = 0;
    thread_local const ByteTable* last_table = nullptr;
    thread_local bool last_known = false;
    if (last_known && page == last_page)
        return last_table;
    std::lock_guard<std::mutex> lock(guard);
    auto found = tables.find(page);
    if (found == tables.end())
        found = tables.emplace(page, MakeByteTable(page)).first;
    last_page = page;
    last_table = found->second.get();
    last_known = true;
    return last_table;
}

// Eight bytes read at once and their classes written in turn: byte by byte,
// the loop ran on loads and stores that the compiler had to keep in order,
// as the classes might have been the text.
void ClassifyEightAtATime(const uint16_t* table, const char* text, size_t count, uint16_t* classes) {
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
}

#if defined(__x86_64__)
// The class words of 32 bytes, their low bytes in `low` and their high
// bytes in `high`, stored in the order of the bytes.
__attribute__((target("avx2"))) inline void StoreClassWords(__m256i low, __m256i high, uint16_t* classes) {
    // The words of bytes 0-7 and 16-23, then of 8-15 and 24-31.
    const __m256i first = _mm256_unpacklo_epi8(low, high);
    const __m256i second = _mm256_unpackhi_epi8(low, high);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(classes), _mm256_permute2x128_si256(first, second, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(classes + 16),
                        _mm256_permute2x128_si256(first, second, 0x31));
}

__attribute__((target("avx2"))) inline __m256i LoadTable(const uint8_t (&table)[32]) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(table));
}

// The classes of the text's whole blocks of 32 bytes, a block of bytes below
// 0x80 (most of a text in a Latin page) by six shuffles rather than 32
// look-ups; the bytes classified. Four shuffles by a byte's low four bits
// give the numbers of its class for each of the eight rows of sixteen, two
// at a time; its bits 4 to 6 choose among them, and two more shuffles turn
// the number into the class word. A page whose bytes below 0x80 have more
// than sixteen classes is left to the look-ups.
__attribute__((target("avx2"))) size_t ClassifyBlocksOf32(const ByteTable& table, const char* text,
                                                          size_t count, uint16_t* classes) {
    if (!table.by_numbers)
        return 0;
    const __m256i pairs0 = LoadTable(table.pair_numbers[0]), pairs1 = LoadTable(table.pair_numbers[1]),
                  pairs2 = LoadTable(table.pair_numbers[2]), pairs3 = LoadTable(table.pair_numbers[3]);
    const __m256i number_low = LoadTable(table.number_low), number_high = LoadTable(table.number_high);
    const __m256i four_bits = _mm256_set1_epi8(0x0F);
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
        if (_mm256_movemask_epi8(bytes) != 0) {
            ClassifyEightAtATime(table.classes.data(), text + i, 32, classes + i);
            continue;
        }
        const __m256i l = _mm256_and_si256(bytes, four_bits);
        // A blend reads the top bit of each byte: bits 6, 5 and 4 moved there.
        const __m256i bit6 = _mm256_slli_epi16(bytes, 1), bit5 = _mm256_slli_epi16(bytes, 2),
                      bit4 = _mm256_slli_epi16(bytes, 3);
        const __m256i rows_0_to_3 =
            _mm256_blendv_epi8(_mm256_shuffle_epi8(pairs0, l), _mm256_shuffle_epi8(pairs1, l), bit5);
        const __m256i rows_4_to_7 =
            _mm256_blendv_epi8(_mm256_shuffle_epi8(pairs2, l), _mm256_shuffle_epi8(pairs3, l), bit5);
        const __m256i pair = _mm256_blendv_epi8(rows_0_to_3, rows_4_to_7, bit6);
        const __m256i number =
            _mm256_and_si256(_mm256_blendv_epi8(pair, _mm256_srli_epi16(pair, 4), bit4), four_bits);
        StoreClassWords(_mm256_shuffle_epi8(number_low, number), _mm256_shuffle_epi8(number_high, number),
                        classes + i);
    }
    return i;
}
#endif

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
    // The zero-width space parts words without showing (the separator the
    // reader puts between the words of scripts written without spaces).
    if (c == 0x200B)
        result |= C1_SPACE | C1_BLANK;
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
    const ByteTable* table = ByteTableOf(code_page);
    return table != nullptr ? table->classes.data() : nullptr;
}

bool ClassifyCodePage(uint32_t code_page, const char* text, size_t count, uint16_t* classes) {
    const ByteTable* table = ByteTableOf(code_page);
    if (table == nullptr)
        return false;
    size_t i = 0;
#if defined(__x86_64__)
    if (Has256BitVectors())
        i = ClassifyBlocksOf32(*table, text, count, classes);
#endif
    ClassifyEightAtATime(table->classes.data(), text + i, count - i, classes + i);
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
