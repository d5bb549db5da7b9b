#include "platform/win/codepages.h"

#include "platform/win/locale.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <vector>

namespace kn {
namespace {

constexpr char16_t NoByte = 0xFFFF;

// A single-byte page as two tables, so that conversion is a lookup per unit.
struct SingleBytePage {
    std::array<char16_t, 256> to_unicode{};
    std::vector<uint16_t> from_unicode = std::vector<uint16_t>(0x10000, NoByte);
};

struct IcuConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, IcuConverterCloser>;

// ICU knows the Windows and OEM pages under "windows-N" or "ibm-N".
ConverterPtr OpenConverter(uint32_t code_page) {
    for (const char* prefix : {"windows-", "ibm-"}) {
        const std::string name = prefix + std::to_string(code_page);
        UErrorCode err = U_ZERO_ERROR;
        ConverterPtr c(ucnv_open(name.c_str(), &err));
        if (U_SUCCESS(err) && c)
            return c;
    }
    return nullptr;
}

// Each byte alone, stopping on anything the page leaves undefined: those bytes
// keep their value, as the platform's own tables did. Controls map to
// themselves (ICU's IBM tables swap some of them, Windows does not).
std::unique_ptr<SingleBytePage> BuildSingleBytePage(UConverter* c) {
    auto page = std::make_unique<SingleBytePage>();
    UErrorCode err = U_ZERO_ERROR;
    ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    for (int b = 0; b < 256; ++b) {
        char16_t out[4];
        const char in = static_cast<char>(b);
        err = U_ZERO_ERROR;
        ucnv_reset(c);
        const int32_t n = ucnv_toUChars(c, out, 4, &in, 1, &err);
        const bool control = b < 0x20 || b == 0x7F;
        page->to_unicode[b] = (U_SUCCESS(err) && n == 1 && !control) ? out[0] : static_cast<char16_t>(b);
    }
    for (int b = 255; b >= 0; --b) // the lowest byte wins where two share a character
        page->from_unicode[page->to_unicode[b]] = static_cast<uint16_t>(b);
    return page;
}

struct PageInfo {
    bool supported = false;
    bool single_byte = false;
    std::unique_ptr<SingleBytePage> table;
};

std::mutex pages_mutex;
std::map<uint32_t, PageInfo> pages;

const PageInfo& Page(uint32_t code_page) {
    std::lock_guard<std::mutex> lock(pages_mutex);
    auto it = pages.find(code_page);
    if (it != pages.end())
        return it->second;
    PageInfo info;
    if (ConverterPtr c = OpenConverter(code_page)) {
        info.supported = true;
        info.single_byte = ucnv_getMaxCharSize(c.get()) == 1;
        if (info.single_byte)
            info.table = BuildSingleBytePage(c.get());
    }
    return pages.emplace(code_page, std::move(info)).first->second;
}

UnicodeString MultiByteToUnicode(uint32_t code_page, std::string_view bytes) {
    ConverterPtr c = OpenConverter(code_page);
    if (!c || bytes.empty())
        return {};
    UnicodeString out(bytes.size() * 2 + 2, u'\0');
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(c.get(), out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                    static_cast<int32_t>(bytes.size()), &err);
    if (U_FAILURE(err))
        return {};
    out.resize(n);
    return out;
}

std::string UnicodeToMultiByte(uint32_t code_page, std::u16string_view text) {
    ConverterPtr c = OpenConverter(code_page);
    if (!c || text.empty())
        return {};
    UErrorCode err = U_ZERO_ERROR;
    ucnv_setSubstChars(c.get(), "?", 1, &err);
    std::string out(text.size() * ucnv_getMaxCharSize(c.get()) + 8, '\0');
    err = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(c.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                                      static_cast<int32_t>(text.size()), &err);
    if (U_FAILURE(err))
        return {};
    out.resize(n);
    return out;
}

bool IsCombiningMark(UChar32 c) {
    return u_getCombiningClass(c) != 0 || u_getIntPropertyValue(c, UCHAR_NFC_QUICK_CHECK) == UNORM_MAYBE;
}

} // namespace

uint32_t EffectiveCodePage(uint32_t code_page) {
    return code_page == CP_ACP ? SystemAnsiCodePage() : code_page;
}

bool IsCodePageSupported(uint32_t code_page) {
    code_page = EffectiveCodePage(code_page);
    return code_page == CP_UTF8 || Page(code_page).supported;
}

UnicodeString CodePageToUnicode(uint32_t code_page, std::string_view bytes) {
    code_page = EffectiveCodePage(code_page);
    if (code_page == CP_UTF8)
        return Utf8ToUtf16(bytes);
    const PageInfo& page = Page(code_page);
    if (!page.supported)
        return {};
    if (!page.single_byte)
        return MultiByteToUnicode(code_page, bytes);
    UnicodeString out(bytes.size(), u'\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        out[i] = page.table->to_unicode[static_cast<uint8_t>(bytes[i])];
    return out;
}

std::string UnicodeToCodePage(uint32_t code_page, std::u16string_view text) {
    code_page = EffectiveCodePage(code_page);
    if (code_page == CP_UTF8)
        return Utf16ToUtf8(text);
    const PageInfo& page = Page(code_page);
    if (!page.supported)
        return {};
    if (!page.single_byte)
        return UnicodeToMultiByte(code_page, text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const uint16_t b = page.table->from_unicode[text[i]];
        // A surrogate pair is one character, so it becomes one "?".
        if (U16_IS_LEAD(text[i]) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1]))
            ++i;
        out.push_back(b == NoByte || U16_IS_SURROGATE(text[i]) ? '?' : static_cast<char>(b));
    }
    return out;
}

bool IsPrecomposedText(std::u16string_view text) {
    UErrorCode err = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(err);
    if (U_FAILURE(err) || text.empty())
        return true;
    const icu::UnicodeString whole(false, text.data(), static_cast<int32_t>(text.size()));
    return nfc->quickCheck(whole, err) == UNORM_YES && U_SUCCESS(err);
}

UnicodeString PrecomposedText(std::u16string_view text) {
    UErrorCode err = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(err);
    if (U_FAILURE(err) || text.empty())
        return UnicodeString(text);
    const icu::UnicodeString whole(false, text.data(), static_cast<int32_t>(text.size()));
    if (nfc->quickCheck(whole, err) == UNORM_YES && U_SUCCESS(err))
        return UnicodeString(text);

    UnicodeString out;
    out.reserve(text.size());
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        UChar32 c;
        U16_NEXT(text.data(), i, length, c);
        bool has_mark = IsCombiningMark(c);
        int32_t end = i;
        while (end < length) {
            int32_t next = end;
            U16_NEXT(text.data(), next, length, c);
            if (!IsCombiningMark(c))
                break;
            has_mark = true;
            end = next;
        }
        const std::u16string_view sequence = text.substr(start, end - start);
        i = end;
        if (!has_mark) {
            out += sequence;
            continue;
        }
        err = U_ZERO_ERROR;
        const icu::UnicodeString composed = nfc->normalize(
            icu::UnicodeString(false, sequence.data(), static_cast<int32_t>(sequence.size())), err);
        if (U_SUCCESS(err) && composed.length() <= static_cast<int32_t>(sequence.size()))
            out.append(composed.getBuffer(), composed.length());
        else
            out += sequence;
    }
    return out;
}

namespace {

bool AllPrintableAscii(const uint8_t* b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!((b[i] >= 0x20 && b[i] < 0x7F) || b[i] == '\t' || b[i] == '\n' || b[i] == '\r'))
            return false;
    return true;
}

// Well-formed UTF-8 with at least one sequence of more than one byte.
bool IsMultiByteUtf8(const uint8_t* b, size_t n) {
    bool multi = false;
    for (size_t i = 0; i < n;) {
        const uint8_t lead = b[i];
        size_t len = lead < 0x80                    ? 1
                     : lead >= 0xC2 && lead <= 0xDF ? 2
                     : lead >= 0xE0 && lead <= 0xEF ? 3
                     : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                    : 0;
        if (len == 0 || i + len > n)
            return false;
        for (size_t k = 1; k < len; ++k)
            if ((b[i + k] & 0xC0) != 0x80)
                return false;
        multi = multi || len > 1;
        i += len;
    }
    return multi;
}

bool DisallowedUnit(char16_t u) {
    if (u < 0x20)
        return u != '\t' && u != '\n' && u != '\r' && u != '\f';
    return (u >= 0x7F && u <= 0x9F) || u == 0xFFFE || u == 0xFFFF;
}

} // namespace

bool IsTextUnicode(const void* bytes, size_t size) {
    if (size < 2 || size % 2 != 0 || bytes == nullptr)
        return false;
    const auto* b = static_cast<const uint8_t*>(bytes);
    if (AllPrintableAscii(b, size) || IsMultiByteUtf8(b, size))
        return false;
    size_t units = size / 2;
    auto unit = [b](size_t i) { return static_cast<char16_t>(b[2 * i] | (b[2 * i + 1] << 8)); };
    while (units > 0 && unit(units - 1) == 0) // a terminating zero is allowed
        --units;
    if (units == 0)
        return false;
    // Text of one script lies in few blocks below U+2000 (the letters, with
    // spaces and punctuation in block 0); bytes of 8-bit text, taken in
    // pairs, mostly land at U+2000 and above.
    size_t low = 0;
    for (size_t i = 0; i < units; ++i) {
        const char16_t u = unit(i);
        if (DisallowedUnit(u))
            return false;
        if (U16_IS_LEAD(u)) {
            if (i + 1 >= units || !U16_IS_TRAIL(unit(i + 1)))
                return false;
            ++i;
            continue;
        }
        if (U16_IS_TRAIL(u))
            return false;
        if (u < 0x2000)
            ++low;
    }
    return low * 4 >= units * 3;
}

} // namespace kn
