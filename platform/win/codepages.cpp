#include "platform/win/codepages.h"

#include "platform/rtl/vector_units.h"
#include "platform/win/locale.h"

#include <algorithm>
#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <map>
#include <memory>
#include <mutex>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>
#include <vector>

namespace kn {
namespace {

constexpr char16_t NoByte = 0xFFFF;

// A single-byte page as two tables, so that conversion is a lookup per unit.
struct SingleBytePage {
    std::array<char16_t, 256> to_unicode{};
    std::vector<uint16_t> from_unicode = std::vector<uint16_t>(0x10000, NoByte);
    // Whether every character below U+0080 is the byte of the same value.
    bool ascii_same = false;
};

struct IcuConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, IcuConverterCloser>;

// Windows numbers ICU knows only under another name: the ISO, EUC and
// ISO-2022 pages. The rest are found as "windows-N" or "ibm-N".
struct PageAlias {
    uint32_t code_page;
    const char* icu_name;
};
constexpr PageAlias kPageAliases[] = {
    {20127, "US-ASCII"},    {20866, "KOI8-R"},      {20936, "GB2312"},      {20949, "EUC-KR"},
    {21866, "KOI8-U"},      {28591, "ISO-8859-1"},  {28592, "ISO-8859-2"},  {28593, "ISO-8859-3"},
    {28594, "ISO-8859-4"},  {28595, "ISO-8859-5"},  {28596, "ISO-8859-6"},  {28597, "ISO-8859-7"},
    {28598, "ISO-8859-8"},  {28599, "ISO-8859-9"},  {28600, "ISO-8859-10"}, {28601, "ISO-8859-11"},
    {28603, "ISO-8859-13"}, {28604, "ISO-8859-14"}, {28605, "ISO-8859-15"}, {38598, "ISO-8859-8-I"},
    {50220, "ISO-2022-JP"}, {50225, "ISO-2022-KR"}, {50227, "ISO-2022-CN"}, {51932, "EUC-JP"},
    {51936, "GB2312"},      {51949, "EUC-KR"},      {52936, "HZ"},          {54936, "GB18030"},
    {65000, "UTF-7"},
};

// Johab has no ICU converter: its Hangul is built from jamo numbers and its
// other characters are those of KS X 1001, which the Korean page holds.
constexpr uint32_t kJohab = 1361;

ConverterPtr OpenNamed(const char* name) {
    UErrorCode err = U_ZERO_ERROR;
    ConverterPtr c(ucnv_open(name, &err));
    return U_SUCCESS(err) ? std::move(c) : nullptr;
}

ConverterPtr OpenConverter(uint32_t code_page) {
    for (const PageAlias& alias : kPageAliases)
        if (alias.code_page == code_page)
            return OpenNamed(alias.icu_name);
    if (code_page == kJohab)
        return OpenNamed("windows-949");
    for (const char* prefix : {"windows-", "ibm-"})
        if (ConverterPtr c = OpenNamed((prefix + std::to_string(code_page)).c_str()))
            return c;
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
    page->ascii_same = true;
    for (int c = 0; c < 0x80; ++c)
        page->ascii_same = page->ascii_same && page->from_unicode[c] == c;
    return page;
}

struct PageInfo {
    bool supported = false;
    bool single_byte = false;
    std::unique_ptr<SingleBytePage> table;
};

std::mutex pages_mutex;
std::map<uint32_t, PageInfo> pages;

const PageInfo& PageUnderLock(uint32_t code_page) {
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

// Threads that convert many short texts at once (every word of a word
// list) would wait on the lock in turn for each text: each thread keeps the
// page it found last, which stays where it is, as a page once made is
// never changed, moved or dropped.
const PageInfo& Page(uint32_t code_page) {
    thread_local uint32_t last_code_page = 0;
    thread_local const PageInfo* last_page = nullptr;
    if (last_page == nullptr || last_code_page != code_page) {
        last_page = &PageUnderLock(code_page);
        last_code_page = code_page;
    }
    return *last_page;
}

// A byte sequence the page does not define becomes U+FFFD. ICU's own
// substitute is U+001A for the EUC pages, a control character that the
// readers pass over, so the damage would vanish without a trace.
void ReplacementToUnicode(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                          UConverterCallbackReason reason, UErrorCode* err) {
    if (reason != UCNV_UNASSIGNED && reason != UCNV_ILLEGAL && reason != UCNV_IRREGULAR)
        return;
    *err = U_ZERO_ERROR;
    const UChar replacement = 0xFFFD;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, err);
}

// With offsets, each unit's first byte is noted (both units of a pair share it).
UnicodeString IcuToUnicode(UConverter* c, std::string_view bytes, std::vector<uint32_t>* offsets) {
    if (bytes.empty())
        return {};
    UErrorCode callback_err = U_ZERO_ERROR;
    ucnv_setToUCallBack(c, ReplacementToUnicode, nullptr, nullptr, nullptr, &callback_err);
    UnicodeString out(bytes.size() * 2 + 2, u'\0');
    std::vector<int32_t> from(offsets != nullptr ? out.size() : 0);
    UChar* target = out.data();
    const char* source = bytes.data();
    UErrorCode err = U_ZERO_ERROR;
    ucnv_toUnicode(c, &target, out.data() + out.size(), &source, bytes.data() + bytes.size(),
                   offsets != nullptr ? from.data() : nullptr, true, &err);
    if (U_FAILURE(err))
        return {};
    out.resize(static_cast<size_t>(target - out.data()));
    if (offsets != nullptr)
        offsets->assign(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(out.size()));
    return out;
}

UnicodeString MultiByteToUnicode(uint32_t code_page, std::string_view bytes, std::vector<uint32_t>* offsets) {
    ConverterPtr c = OpenConverter(code_page);
    return c ? IcuToUnicode(c.get(), bytes, offsets) : UnicodeString();
}

// ---------------------------------------------------------------------------
// Johab. A Hangul code is 1 followed by three 5-bit jamo numbers (initial,
// vowel, final), each with a filler number; the other characters are the
// KS X 1001 rows moved to lead bytes D9 to DE (symbols) and E0 to F9 (Hanja).

constexpr int8_t kNo = -1;   // a number no jamo has
constexpr int8_t kFill = -2; // the filler of the field
constexpr int8_t kJohabInitial[32] = {kNo, kFill, 0,   1,   2,   3,   4,   5,   6,   7,  8,
                                      9,   10,    11,  12,  13,  14,  15,  16,  17,  18, kNo,
                                      kNo, kNo,   kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo};
constexpr int8_t kJohabVowel[32] = {kNo, kNo, kFill, 0,  1,  2,  3,  4,  kNo, kNo, 5,  6,  7,  8,  9,   10,
                                    kNo, kNo, 11,    12, 13, 14, 15, 16, kNo, kNo, 17, 18, 19, 20, kNo, kNo};
constexpr int8_t kJohabFinal[32] = {kNo, kFill, 1,   2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,  14,
                                    15,  16,    kNo, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, kNo, kNo};
// The compatibility jamo of a lone initial, and of a lone final (from 1).
constexpr char16_t kLoneInitial[19] = {0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141,
                                       0x3142, 0x3143, 0x3145, 0x3146, 0x3147, 0x3148, 0x3149,
                                       0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
constexpr char16_t kLoneFinal[28] = {0,      0x3131, 0x3132, 0x3133, 0x3134, 0x3135, 0x3136,
                                     0x3137, 0x3139, 0x313A, 0x313B, 0x313C, 0x313D, 0x313E,
                                     0x313F, 0x3140, 0x3141, 0x3142, 0x3144, 0x3145, 0x3146,
                                     0x3147, 0x3148, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
constexpr char16_t kHangulFiller = 0x3164;

template <size_t N> int NumberOf(const int8_t (&table)[N], int8_t value) {
    for (size_t i = 0; i < N; ++i)
        if (table[i] == value)
            return static_cast<int>(i);
    return -1;
}

// The character of a two-byte Hangul code; 0 when the code is unused.
char16_t JohabHangul(uint16_t code) {
    const int8_t l = kJohabInitial[(code >> 10) & 0x1F];
    const int8_t v = kJohabVowel[(code >> 5) & 0x1F];
    const int8_t t = kJohabFinal[code & 0x1F];
    if (l == kNo || v == kNo || t == kNo)
        return 0;
    if (l >= 0 && v >= 0)
        return static_cast<char16_t>(0xAC00 + (l * 21 + v) * 28 + (t == kFill ? 0 : t));
    if (l >= 0)
        return t == kFill ? kLoneInitial[l] : 0;
    if (v >= 0)
        return t == kFill ? static_cast<char16_t>(0x314F + v) : 0;
    return t == kFill ? kHangulFiller : kLoneFinal[t];
}

uint16_t JohabCode(int l, int v, int t) {
    return static_cast<uint16_t>(0x8000 | (NumberOf(kJohabInitial, static_cast<int8_t>(l)) << 10) |
                                 (NumberOf(kJohabVowel, static_cast<int8_t>(v)) << 5) |
                                 NumberOf(kJohabFinal, static_cast<int8_t>(t)));
}

// The Hangul code of a syllable or compatibility jamo; 0 for other characters.
uint16_t JohabHangulCode(char16_t c) {
    if (c >= 0xAC00 && c <= 0xD7A3) {
        const int index = c - 0xAC00;
        return JohabCode(index / 588, index % 588 / 28, index % 28 == 0 ? kFill : index % 28);
    }
    if (c == kHangulFiller)
        return JohabCode(kFill, kFill, kFill);
    if (c >= 0x314F && c <= 0x3163)
        return JohabCode(kFill, c - 0x314F, kFill);
    for (int l = 0; l < 19; ++l)
        if (kLoneInitial[l] == c)
            return JohabCode(l, kFill, kFill);
    for (int t = 1; t < 28; ++t)
        if (kLoneFinal[t] == c)
            return JohabCode(kFill, kFill, t);
    return 0;
}

bool IsJohabSymbolLead(uint8_t b) {
    return (b >= 0xD9 && b <= 0xDE) || (b >= 0xE0 && b <= 0xF9);
}

// The KS X 1001 (EUC-KR) bytes of a Johab symbol or Hanja code; false for a
// pair that names none. Row 4, the modern jamo, is coded as Hangul instead.
bool JohabToKsx(uint8_t lead, uint8_t trail, char (&euc)[2]) {
    if (!IsJohabSymbolLead(lead) || trail < 0x31 || (trail > 0x7E && trail < 0x91) || trail == 0xFF)
        return false;
    const int t1 = lead < 0xE0 ? 2 * (lead - 0xD9) : 2 * lead - 0x197;
    const int t2 = trail < 0x91 ? trail - 0x31 : trail - 0x43;
    const int row = t1 + (t2 < 0x5E ? 0 : 1) + 0x21;
    const int cell = (t2 < 0x5E ? t2 : t2 - 0x5E) + 0x21;
    if (row == 0x24 && cell <= 0x53)
        return false;
    euc[0] = static_cast<char>(row | 0x80);
    euc[1] = static_cast<char>(cell | 0x80);
    return true;
}

UnicodeString JohabToUnicode(std::string_view bytes, std::vector<uint32_t>* offsets) {
    UnicodeString out;
    out.reserve(bytes.size());
    if (offsets != nullptr)
        offsets->clear();
    ConverterPtr ksx = OpenConverter(kJohab);
    for (size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<uint8_t>(bytes[i]);
        const size_t at = out.size();
        size_t used = 1;
        if (lead < 0x80) {
            out.push_back(lead);
        } else if (i + 1 < bytes.size()) {
            const auto trail = static_cast<uint8_t>(bytes[i + 1]);
            char euc[2];
            if (lead >= 0x84 && lead <= 0xD3) {
                if (const char16_t c = JohabHangul(static_cast<uint16_t>(lead << 8 | trail))) {
                    out.push_back(c);
                    used = 2;
                }
            } else if (ksx && JohabToKsx(lead, trail, euc)) {
                const UnicodeString c = IcuToUnicode(ksx.get(), std::string_view(euc, 2), nullptr);
                if (c.size() == 1 && c[0] != 0xFFFD) {
                    out += c;
                    used = 2;
                }
            }
        }
        if (out.size() == at)
            out.push_back(0xFFFD);
        if (offsets != nullptr)
            offsets->push_back(static_cast<uint32_t>(i));
        i += used;
    }
    return out;
}

std::string UnicodeToJohab(std::u16string_view text) {
    ConverterPtr ksx = OpenConverter(kJohab);
    UErrorCode err = U_ZERO_ERROR;
    if (ksx)
        ucnv_setFromUCallBack(ksx.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        if (const uint16_t code = JohabHangulCode(c)) {
            out.push_back(static_cast<char>(code >> 8));
            out.push_back(static_cast<char>(code & 0xFF));
            continue;
        }
        if (U16_IS_LEAD(c) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1]))
            ++i; // no supplementary character is in KS X 1001: one "?"
        char euc[4] = {};
        err = U_ZERO_ERROR;
        const int32_t n = ksx && !U16_IS_SURROGATE(c) ? ucnv_fromUChars(ksx.get(), euc, 4, &c, 1, &err) : 0;
        const int row = static_cast<uint8_t>(euc[0]) - 0x80;
        const int cell = static_cast<uint8_t>(euc[1]) - 0x80;
        if (U_FAILURE(err) || n != 2 || cell < 0x21 || cell > 0x7E ||
            !((row >= 0x21 && row <= 0x2C) || (row >= 0x4A && row <= 0x7D))) {
            out.push_back('?');
            continue;
        }
        const int t1 = row < 0x4A ? row - 0x21 + 0x1B2 : row - 0x21 + 0x197;
        const int t2 = ((t1 & 1) != 0 ? 0x5E : 0) + (cell - 0x21);
        out.push_back(static_cast<char>(t1 >> 1));
        out.push_back(static_cast<char>(t2 < 0x4E ? t2 + 0x31 : t2 + 0x43));
    }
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
    if (code_page == CP_UTF8)
        return true;
    // Asked for every comparison of a sort, on threads side by side: the
    // last answer is kept per thread (a page's support never changes).
    thread_local uint32_t last_page = CP_UTF8;
    thread_local bool last_supported = true;
    if (code_page != last_page) {
        last_supported = Page(code_page).supported;
        last_page = code_page;
    }
    return last_supported;
}

namespace {

UnicodeString ToUnicode(uint32_t code_page, std::string_view bytes, std::vector<uint32_t>* offsets) {
    code_page = EffectiveCodePage(code_page);
    if (code_page == CP_UTF8 && offsets == nullptr)
        return Utf8ToUtf16(bytes);
    if (code_page == CP_UTF8) {
        ConverterPtr utf8 = OpenNamed("UTF-8");
        return utf8 ? IcuToUnicode(utf8.get(), bytes, offsets) : UnicodeString();
    }
    const PageInfo& page = Page(code_page);
    if (!page.supported)
        return {};
    if (code_page == kJohab)
        return JohabToUnicode(bytes, offsets);
    if (!page.single_byte)
        return MultiByteToUnicode(code_page, bytes, offsets);
    UnicodeString out(bytes.size(), u'\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        out[i] = page.table->to_unicode[static_cast<uint8_t>(bytes[i])];
    if (offsets != nullptr) {
        offsets->resize(bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i)
            (*offsets)[i] = static_cast<uint32_t>(i);
    }
    return out;
}

} // namespace

UnicodeString CodePageToUnicode(uint32_t code_page, std::string_view bytes) {
    return ToUnicode(code_page, bytes, nullptr);
}

UnicodeString CodePageToUnicode(uint32_t code_page, std::string_view bytes, std::vector<uint32_t>& offsets) {
    offsets.clear();
    return ToUnicode(code_page, bytes, &offsets);
}

const char16_t* SingleByteCodePageUnits(uint32_t code_page) {
    code_page = EffectiveCodePage(code_page);
    if (code_page == CP_UTF8 || code_page == kJohab)
        return nullptr;
    const PageInfo& page = Page(code_page);
    return page.supported && page.single_byte ? page.table->to_unicode.data() : nullptr;
}

std::string UnicodeToCodePage(uint32_t code_page, std::u16string_view text) {
    code_page = EffectiveCodePage(code_page);
    if (code_page == CP_UTF8)
        return Utf16ToUtf8(text);
    const PageInfo& page = Page(code_page);
    if (!page.supported)
        return {};
    if (code_page == kJohab)
        return UnicodeToJohab(text);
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

bool Utf8ToCodePage(uint32_t code_page, std::string_view utf8, std::string& out) {
    const uint32_t effective = EffectiveCodePage(code_page);
    const PageInfo& page = Page(effective);
    if (effective == CP_UTF8 || !page.supported || effective == kJohab || !page.single_byte) {
        const UnicodeString wide = Utf8ToUtf16(utf8);
        out = UnicodeToCodePage(code_page, wide);
        // Held whole when the page's text reads back as the same characters.
        return ClassifyBytes(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size()) != ByteText::Other &&
               CodePageToUnicode(code_page, out) == wide;
    }
    // One pass, byte for byte as going through UTF-16 would give: each byte
    // of a malformed sequence (kept apart in UTF-16) is one "?", and so is a
    // character beyond the BMP (a surrogate pair). Every byte gives at most
    // one byte, so the caller's memory is reused once it is large enough.
    out.resize(utf8.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const int32_t length = static_cast<int32_t>(utf8.size());
    const uint16_t* from = page.table->from_unicode.data();
    char* w = out.data();
    int32_t i = 0;
    bool held = true;
    const bool ascii_same = page.table->ascii_same;
    while (i < length) {
        // A run of ASCII in a page that keeps it is copied eight bytes at a
        // time.
        if (ascii_same) {
            while (i + 8 <= length) {
                uint64_t eight;
                std::memcpy(&eight, bytes + i, 8);
                if ((eight & 0x8080808080808080ull) != 0)
                    break;
                std::memcpy(w, &eight, 8);
                w += 8;
                i += 8;
            }
            if (i >= length)
                break;
        }
        UChar32 c = bytes[i];
        if (c < 0x80) {
            ++i;
        } else {
            const int32_t start = i;
            U8_NEXT(bytes, i, length, c);
            if (c < 0) {
                w = std::fill_n(w, i - start, '?');
                held = false;
                continue;
            }
        }
        const uint16_t b = c <= 0xFFFF ? from[c] : NoByte;
        const bool lost = b == NoByte || U_IS_SURROGATE(c);
        held = held && !lost;
        *w++ = lost ? '?' : static_cast<char>(b);
    }
    out.resize(static_cast<size_t>(w - out.data()));
    return held;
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

#if defined(__x86_64__)
// Where PastAsciiBlocks goes on: the first block of 128 bytes from i that
// holds a byte from 0x80 up, or where fewer than 128 are left.
__attribute__((target("avx2"))) size_t PastAsciiBlocksOf128(const uint8_t* b, size_t i, size_t n) {
    for (; i + 128 <= n; i += 128) {
        __m256i any = _mm256_setzero_si256();
        for (size_t at = i; at < i + 128; at += 32)
            any = _mm256_or_si256(any, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + at)));
        if (_mm256_movemask_epi8(any) != 0)
            break;
    }
    return i;
}
#endif

} // namespace

size_t PastAsciiBlocks(const uint8_t* b, size_t i, size_t n) {
#if defined(__x86_64__)
    if (n - i >= 256 && Has256BitVectors())
        i = PastAsciiBlocksOf128(b, i, n);
#endif
#if defined(__SSE2__)
    // Four blocks are joined and tested at once, the block that holds a byte
    // from 0x80 up is then found sixteen bytes at a time.
    const auto block = [b](size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at)); };
    while (i + 64 <= n && _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(block(i), block(i + 16)),
                                                         _mm_or_si128(block(i + 32), block(i + 48)))) == 0)
        i += 64;
    while (i + 16 <= n && _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))) == 0)
        i += 16;
#else
    (void)b;
    (void)n;
#endif
    return i;
}

namespace {

// Length of the well-formed UTF-8 sequence at b[i], or 0 when there is none.
size_t WellFormedUtf8Length(const uint8_t* b, size_t i, size_t n) {
    const uint8_t lead = b[i];
    size_t len = 0;
    uint8_t lo = 0x80, hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        len = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3;
        lo = lead == 0xE0 ? 0xA0 : 0x80;
        hi = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4;
        lo = lead == 0xF0 ? 0x90 : 0x80;
        hi = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + len > n || b[i + 1] < lo || b[i + 1] > hi)
        return 0;
    for (size_t k = 2; k < len; ++k)
        if ((b[i + k] & 0xC0) != 0x80)
            return 0;
    return len;
}

} // namespace

ByteText ClassifyBytes(const uint8_t* b, size_t n) {
    bool ascii = true;
    for (size_t i = 0; (i = PastAsciiBlocks(b, i, n)) < n;) {
        if (b[i] < 0x80) {
            ++i;
            continue;
        }
        const size_t len = WellFormedUtf8Length(b, i, n);
        if (len == 0)
            return ByteText::Other;
        ascii = false;
        i += len;
    }
    return ascii ? ByteText::Ascii : ByteText::Utf8;
}

namespace {

bool PrintableAsciiByte(uint8_t b) {
    return (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\n' || b == '\r';
}

#if defined(__SSE2__)
// Each byte of the sixteen that is from 0x20 to 0x7E, a tab or a line end.
__m128i PrintableAsciiBytes(const uint8_t* b) {
    const __m128i below_space = _mm_set1_epi8(0x1F), delete_char = _mm_set1_epi8(0x7F);
    const __m128i tab = _mm_set1_epi8('\t'), line_feed = _mm_set1_epi8('\n'),
                  carriage_return = _mm_set1_epi8('\r');
    // Signed, bytes from 0x80 up are negative and so not above 0x1F.
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    const __m128i visible = _mm_and_si128(_mm_cmpgt_epi8(v, below_space), _mm_cmplt_epi8(v, delete_char));
    const __m128i line_control =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, line_feed)),
                     _mm_cmpeq_epi8(v, carriage_return));
    return _mm_or_si128(visible, line_control);
}
#endif

#if defined(__x86_64__)
// PrintableAsciiBytes over 32 bytes.
__attribute__((target("avx2"))) inline __m256i PrintableAsciiBytesOf32(const uint8_t* b) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
    const __m256i visible = _mm256_and_si256(_mm256_cmpgt_epi8(v, _mm256_set1_epi8(0x1F)),
                                             _mm256_cmpgt_epi8(_mm256_set1_epi8(0x7F), v));
    const __m256i line_control =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\t')),
                                        _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'))),
                        _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r')));
    return _mm256_or_si256(visible, line_control);
}

// Where AllPrintableAscii goes on: the first block of 64 bytes that holds a
// byte of another kind, or where fewer than 64 are left.
__attribute__((target("avx2"))) size_t PastPrintableAsciiOf64(const uint8_t* b, size_t n) {
    size_t i = 0;
    for (; i + 64 <= n; i += 64)
        if (_mm256_movemask_epi8(
                _mm256_and_si256(PrintableAsciiBytesOf32(b + i), PrintableAsciiBytesOf32(b + i + 32))) != -1)
            break;
    return i;
}
#endif

// Sixty-four and then sixteen bytes are tested at once: nearly every line
// of plain text puts a line end or a tab inside a block, so those are
// tested in the block too.
bool AllPrintableAscii(const uint8_t* b, size_t n) {
    size_t i = 0;
#if defined(__x86_64__)
    if (Has256BitVectors())
        i = PastPrintableAsciiOf64(b, n);
#endif
#if defined(__SSE2__)
    for (; i + 64 <= n; i += 64) {
        const __m128i all =
            _mm_and_si128(_mm_and_si128(PrintableAsciiBytes(b + i), PrintableAsciiBytes(b + i + 16)),
                          _mm_and_si128(PrintableAsciiBytes(b + i + 32), PrintableAsciiBytes(b + i + 48)));
        if (_mm_movemask_epi8(all) != 0xFFFF)
            return false;
    }
    for (; i + 16 <= n; i += 16)
        if (_mm_movemask_epi8(PrintableAsciiBytes(b + i)) != 0xFFFF)
            return false;
#endif
    for (; i < n; ++i)
        if (!PrintableAsciiByte(b[i]))
            return false;
    return true;
}

// Well-formed UTF-8 with at least one sequence of more than one byte.
bool IsMultiByteUtf8(const uint8_t* b, size_t n) {
    bool multi = false;
    for (size_t i = 0; i < n;) {
        i = PastAsciiBlocks(b, i, n);
        if (i >= n)
            break;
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
    // pairs, mostly land at U+2000 and above. Below U+2000 the letters of
    // one script share their high byte, where 7-bit bytes taken in pairs
    // (a list with a control character) scatter over many.
    size_t low = 0;
    std::array<size_t, 0x20> by_high_byte{};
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
        if (u < 0x2000) {
            ++low;
            ++by_high_byte[u >> 8];
        }
    }
    const size_t script = *std::max_element(by_high_byte.begin() + 1, by_high_byte.end());
    return low * 4 >= units * 3 && (by_high_byte[0] + script) * 4 >= units * 3;
}

} // namespace kn
