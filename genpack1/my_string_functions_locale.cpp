#include "genpack1/my_string_functions_locale.h"

#include "platform/rtl/ustring.h"
#include "platform/win/char_classes.h"
#include "platform/win/codepages.h"
#include "platform/win/locale.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kn {
namespace {

using TInPlaceCasing = void (*)(LCID, char16_t*, size_t);

// The casing of every byte of a single-byte code page, made once per locale,
// page and direction. In such a page each byte is one character and the
// casing maps each character alone, so casing a text byte by byte gives what
// converting it whole, casing and converting back gives; a page where that
// does not hold (a double-byte page) has no table.
struct TByteCasing {
    TInPlaceCasing casing;
    uint32_t locale;
    uint32_t code_page;
    bool usable;
    std::array<uint8_t, 256> map;
    // Set when the map changes no ASCII character but the letters from
    // ascii_first to ascii_first + 25, each by ascii_shift: such text is
    // cased sixteen bytes at a time.
    bool ascii_letters_only = false;
    uint8_t ascii_first = 0;
    int8_t ascii_shift = 0;
};

const TByteCasing* ByteCasingOf(uint32_t locale, uint32_t code_page, TInPlaceCasing casing) {
    thread_local std::vector<std::unique_ptr<TByteCasing>> tables;
    for (const auto& t : tables)
        if (t->casing == casing && t->locale == locale && t->code_page == code_page)
            return t->usable ? t.get() : nullptr;
    auto table = std::make_unique<TByteCasing>();
    table->casing = casing;
    table->locale = locale;
    table->code_page = code_page;
    table->usable = false;
    std::string all(255, '\0');
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<char>(i + 1);
    UnicodeString text = CodePageToUnicode(code_page, all);
    bool single = text.size() == all.size();
    for (size_t i = 0; single && i < all.size(); ++i)
        single =
            (text[i] < 0xD800 || text[i] > 0xDFFF) &&
            CodePageToUnicode(code_page, std::string_view(&all[i], 1)) == std::u16string_view(&text[i], 1);
    if (single) {
        casing(locale, text.data(), text.size());
        const std::string cased = UnicodeToCodePage(code_page, text);
        if (cased.size() == all.size()) {
            table->map[0] = 0;
            for (size_t i = 0; i < all.size(); ++i)
                table->map[i + 1] =
                    static_cast<uint8_t>(cased[i] != '?' || all[i] == '?' ? cased[i] : all[i]);
            table->usable = true;
            for (const auto& [first, shift] : {std::pair<uint8_t, int8_t>{'a', -32}, {'A', 32}}) {
                bool same = true;
                for (int c = 0; c < 0x80 && same; ++c) {
                    const bool letter = c >= first && c < first + 26;
                    same = table->map[static_cast<size_t>(c)] == (letter ? c + shift : c);
                }
                if (same) {
                    table->ascii_letters_only = true;
                    table->ascii_first = first;
                    table->ascii_shift = shift;
                }
            }
        }
    }
    tables.push_back(std::move(table));
    return tables.back()->usable ? tables.back().get() : nullptr;
}

// The length of a zero-ended buffer, in characters.
size_t EndedLength(const void* buffer, bool wide) {
    if (buffer == nullptr)
        return 0;
    return wide ? std::char_traits<char16_t>::length(static_cast<const char16_t*>(buffer))
                : std::strlen(static_cast<const char*>(buffer));
}

int32_t CasedInPlace(uint32_t locale, void* buffer, size_t length, bool wide, TInPlaceCasing casing) {
    if (buffer == nullptr)
        return 0;
    if (wide) {
        casing(locale, static_cast<char16_t*>(buffer), length);
        return static_cast<int32_t>(length);
    }
    auto* bytes = static_cast<char*>(buffer);
    const uint32_t code_page = AnsiCodePageOrSystem(locale);
    if (const TByteCasing* table = ByteCasingOf(locale, code_page, casing)) {
        size_t i = 0;
#if defined(__SSE2__)
        if (table->ascii_letters_only) {
            // Bytes below 0x80 compare alike signed and unsigned.
            const __m128i below = _mm_set1_epi8(static_cast<char>(table->ascii_first - 1));
            const __m128i above = _mm_set1_epi8(static_cast<char>(table->ascii_first + 26));
            const __m128i shift = _mm_set1_epi8(table->ascii_shift);
            for (; i + 16 <= length; i += 16) {
                auto* at = reinterpret_cast<__m128i*>(bytes + i);
                const __m128i v = _mm_loadu_si128(at);
                if (_mm_movemask_epi8(v) != 0) {
                    for (size_t k = i; k < i + 16; ++k)
                        bytes[k] = static_cast<char>(table->map[static_cast<unsigned char>(bytes[k])]);
                    continue;
                }
                const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(v, below), _mm_cmplt_epi8(v, above));
                _mm_storeu_si128(at, _mm_add_epi8(v, _mm_and_si128(letters, shift)));
            }
        }
#endif
        for (; i < length; ++i)
            bytes[i] = static_cast<char>(table->map[static_cast<unsigned char>(bytes[i])]);
        return static_cast<int32_t>(length);
    }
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

// The direction and further classes of 8-bit text: each byte takes the type
// of the character it stands for in the locale's code page.
bool TypesOfBytes(uint32_t locale, uint32_t info_type, const char* bytes, size_t count, uint16_t* types) {
    const uint32_t code_page = AnsiCodePageOrSystem(locale);
    if (!IsCodePageSupported(code_page))
        return false;
    for (size_t i = 0; i < count; ++i) {
        const UnicodeString unit = CodePageToUnicode(code_page, std::string_view(bytes + i, 1));
        uint16_t type = 0;
        if (!unit.empty())
            ClassifyUTF16Types(info_type, unit.data(), 1, &type);
        types[i] = type;
    }
    return true;
}

} // namespace

void WinUpperCased(uint32_t locale, void* buffer, bool wide) {
    CasedInPlace(locale, buffer, EndedLength(buffer, wide), wide, LinguisticUpperCaseInPlace);
}

void WinLowerCased(uint32_t locale, void* buffer, bool wide) {
    CasedInPlace(locale, buffer, EndedLength(buffer, wide), wide, LinguisticLowerCaseInPlace);
}

int32_t Capitalise(uint32_t locale, void* buffer, bool wide) {
    return CasedInPlace(locale, buffer, EndedLength(buffer, wide), wide, LinguisticUpperCaseInPlace);
}

int32_t Capitalise(uint32_t locale, void* buffer, size_t length, bool wide) {
    return CasedInPlace(locale, buffer, length, wide, LinguisticUpperCaseInPlace);
}

bool GetStringTypeExNT2000(bool wide, uint32_t locale, uint32_t info_type, const void* buffer, int32_t count,
                           uint16_t* types) {
    if (buffer == nullptr || types == nullptr || count < 0)
        return false;
    if (info_type != CT_CTYPE1 && info_type != CT_CTYPE2 && info_type != CT_CTYPE3)
        return false;
    if (wide)
        return ClassifyUTF16Types(info_type, static_cast<const char16_t*>(buffer), static_cast<size_t>(count),
                                  types);
    if (info_type == CT_CTYPE1)
        return ClassifyCodePage(AnsiCodePageOrSystem(locale), static_cast<const char*>(buffer),
                                static_cast<size_t>(count), types);
    return TypesOfBytes(locale, info_type, static_cast<const char*>(buffer), static_cast<size_t>(count),
                        types);
}

} // namespace kn
