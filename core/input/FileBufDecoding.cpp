#include "core/input/FileBufDecoding.h"

#include "platform/win/char_classes.h"
#include "platform/win/codepages.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <string_view>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kn {
namespace {

std::string_view Bytes(const uint8_t* p, const uint8_t* end) {
    return {reinterpret_cast<const char*>(p), static_cast<size_t>(end - p)};
}

// The kinds of all 65,536 units, copied once from the system's
// classification so that the decoding loop reads them without a call.
const uint16_t* UnitKinds() {
    static const std::unique_ptr<uint16_t[]> table = [] {
        std::unique_ptr<uint16_t[]> t(new uint16_t[0x10000]);
        for (uint32_t u = 0; u < 0x10000; ++u)
            t[u] = CharClass(static_cast<char16_t>(u));
        return t;
    }();
    return table.get();
}

// Whether each of the 65,536 units leaves a text in precomposed form
// whatever stands around it: precomposed by the quick check and of combining
// class 0 (surrogates are not). Text made only of such units passes the
// normaliser's check, so the check is skipped for it (most text).
const uint8_t* UnitsInert() {
    static const std::unique_ptr<uint8_t[]> table = [] {
        std::unique_ptr<uint8_t[]> t(new uint8_t[0x10000]);
        for (UChar32 u = 0; u < 0x10000; ++u)
            t[static_cast<size_t>(u)] = !U16_IS_SURROGATE(u) &&
                                        u_getIntPropertyValue(u, UCHAR_NFC_QUICK_CHECK) == UNORM_YES &&
                                        u_getCombiningClass(u) == 0;
        return t;
    }();
    return table.get();
}

// Single-byte code pages whose bytes each stand for one UTF-16 unit whatever
// surrounds them, so a table of 256 units converts them exactly as the
// converter would. Others (double-byte and stateful pages) keep the converter.
bool IsSingleByteCodePage(uint32_t page) {
    static constexpr uint32_t kPages[] = {437,  737,  775,  850,  852,  855,  857,   858,  860,  861,
                                          862,  863,  864,  865,  866,  869,  874,   1250, 1251, 1252,
                                          1253, 1254, 1255, 1256, 1257, 1258, 20866, 21866};
    return std::find(std::begin(kPages), std::end(kPages), page) != std::end(kPages) ||
           (page >= 28591 && page <= 28606);
}

struct UnitTable {
    std::array<char16_t, 256> units;
    std::array<uint16_t, 256> kinds; // of those units
    bool inert = true;               // every unit leaves text precomposed
};

std::unique_ptr<UnitTable> MakeUnitTable(uint32_t page) {
    if (!IsSingleByteCodePage(page) || !IsCodePageSupported(page))
        return nullptr;
    auto table = std::make_unique<UnitTable>();
    std::string all(256, '\0');
    std::u16string joined;
    for (int b = 0; b < 256; ++b) {
        all[static_cast<size_t>(b)] = static_cast<char>(b);
        const char byte = static_cast<char>(b);
        const std::u16string unit = CodePageToUnicode(page, std::string_view(&byte, 1));
        if (unit.size() != 1)
            return nullptr;
        table->units[static_cast<size_t>(b)] = unit[0];
        table->kinds[static_cast<size_t>(b)] = UnitKinds()[unit[0]];
        table->inert = table->inert && UnitsInert()[unit[0]] != 0;
        joined += unit;
    }
    // The table stands only where it gives what the converter gives.
    if (CodePageToUnicode(page, all) != joined)
        return nullptr;
    return table;
}

// The 256 units of a single-byte code page and their kinds; nullptr for any
// other page.
const UnitTable* CodePageUnits(uint16_t code_page) {
    static std::mutex guard;
    static std::map<uint32_t, std::unique_ptr<UnitTable>> tables;
    const uint32_t page = EffectiveCodePage(code_page);
    std::lock_guard<std::mutex> lock(guard);
    auto found = tables.find(page);
    if (found == tables.end())
        found = tables.emplace(page, MakeUnitTable(page)).first;
    return found->second.get();
}

// Widens a run of 7-bit bytes and writes their kinds; returns how many it
// took (a multiple of 16, stopping before the first block holding a byte of
// 0x80 or more).
size_t WidenAsciiRun(const uint8_t* p, size_t n, char16_t* w, uint16_t* kinds, const uint16_t* table) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
#if defined(__SSE2__)
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        if (_mm_movemask_epi8(bytes) != 0)
            break;
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w + i + 8), _mm_unpackhi_epi8(bytes, zero));
#else
        uint64_t a, b;
        std::memcpy(&a, p + i, 8);
        std::memcpy(&b, p + i + 8, 8);
        if (((a | b) & 0x8080808080808080ull) != 0)
            break;
        for (size_t k = 0; k < 16; ++k)
            w[i + k] = p[i + k];
#endif
        for (size_t k = 0; k < 16; ++k)
            kinds[i + k] = table[p[i + k]];
    }
    return i;
}

// Decodes UTF-8 into w and its kinds; stops at the first byte that is not
// valid UTF-8. Returns the units written; `consumed` the bytes decoded,
// `may_compose` whether a unit that is not inert was written, `ascii`
// whether every byte was 7-bit.
int32_t DecodeUtf8(const uint8_t* p, int32_t length, char16_t* w, uint16_t* kinds, int32_t& consumed,
                   bool& may_compose, bool& ascii) {
    const uint16_t* table = UnitKinds();
    const uint8_t* inert = UnitsInert();
    int32_t n = 0;
    int32_t i = 0;
    bool composing = false;
    bool only_ascii = true;
    while (i < length) {
        if (p[i] < 0x80) {
            const size_t run = WidenAsciiRun(p + i, static_cast<size_t>(length - i), w + n, kinds + n, table);
            i += static_cast<int32_t>(run);
            n += static_cast<int32_t>(run);
            for (; i < length && p[i] < 0x80; ++i, ++n) {
                w[n] = p[i];
                kinds[n] = table[p[i]];
            }
            continue;
        }
        only_ascii = false;
        const int32_t at = i;
        UChar32 c;
        U8_NEXT(p, i, length, c);
        if (c < 0) {
            i = at;
            break;
        }
        if (c <= 0xFFFF) {
            w[n] = static_cast<char16_t>(c);
            kinds[n++] = table[c];
            composing = composing || inert[c] == 0;
        } else {
            const uint16_t kind = CodePointClass(static_cast<uint32_t>(c));
            w[n] = U16_LEAD(c);
            kinds[n++] = kind;
            w[n] = U16_TRAIL(c);
            kinds[n++] = kind;
            composing = true;
        }
    }
    consumed = i;
    may_compose = composing;
    ascii = only_ascii;
    return n;
}

// One step back over a character of the source text.
const uint8_t* StepBack(TDecodeHow how, const uint8_t* begin, const uint8_t* p) {
    if (how == kHowUtf16Nfc) {
        p -= 2;
        if (p - begin >= 2) {
            const char16_t u = static_cast<char16_t>(p[0] | (p[1] << 8));
            const char16_t before = static_cast<char16_t>(p[-2] | (p[-1] << 8));
            if (u >= 0xDC00 && u <= 0xDFFF && before >= 0xD800 && before <= 0xDBFF)
                p -= 2;
        }
        return p;
    }
    --p;
    if (how == kHowUtf8)
        while (p > begin && (*p & 0xC0) == 0x80)
            --p;
    return p;
}

template <class C> bool AtMostSpace(C c) {
    return static_cast<std::make_unsigned_t<C>>(c) <= 32;
}

template <class C> bool EndsWith(const C* text, int32_t n, std::basic_string_view<C> tail) {
    return static_cast<int32_t>(tail.size()) < n &&
           std::equal(tail.begin(), tail.end(), text + n - static_cast<int32_t>(tail.size()));
}

} // namespace

int Utf8SequenceLength(uint8_t lead) {
    return lead < 0x80                    ? 1
           : lead >= 0xC2 && lead <= 0xDF ? 2
           : lead >= 0xE0 && lead <= 0xEF ? 3
           : lead >= 0xF0 && lead <= 0xF4 ? 4
                                          : 0;
}

int TornUtf8Tail(const uint8_t* p, int64_t n) {
    for (int k = 1; k <= 3 && k <= n; ++k) {
        const uint8_t b = p[n - k];
        if ((b & 0xC0) == 0x80)
            continue;
        const int len = Utf8SequenceLength(b);
        return len > k ? k : 0;
    }
    return 0;
}

bool HoldsBackTornUtf8(TKNFileFormat format) {
    return format == fc_UTF8 || format == fc_ASCII;
}

void ClassifyUnicodeUnits(const char16_t* text, size_t count, uint16_t* kinds) {
    const uint16_t* table = UnitKinds();
    size_t i = 0;
    while (i < count) {
        // Runs without surrogates, the bulk of any text, take one look-up a unit.
        for (; i < count && !U16_IS_SURROGATE(text[i]); ++i)
            kinds[i] = table[text[i]];
        if (i == count)
            break;
        const char16_t unit = text[i];
        if (U16_IS_LEAD(unit) && i + 1 < count && U16_IS_TRAIL(text[i + 1])) {
            const uint16_t both = CodePointClass(U16_GET_SUPPLEMENTARY(unit, text[i + 1]));
            kinds[i++] = both;
            kinds[i++] = both;
        } else {
            kinds[i] = table[unit];
            ++i;
        }
    }
}

bool NeedsComposing(std::u16string_view text) {
    const uint8_t* inert = UnitsInert();
    for (const char16_t u : text)
        if (inert[u] == 0)
            return !IsPrecomposedText(text);
    return false;
}

void PrecomposedWithOrigins(std::u16string_view text, std::u16string& out, std::vector<int32_t>& origins) {
    out.clear();
    origins.clear();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    const uint8_t* inert = UnitsInert();
    // Reused, so that composing a long decomposed text does not allocate a
    // string per character.
    thread_local icu::UnicodeString segment, composed;
    const auto append = [&](size_t from, size_t to) {
        bool plain = true;
        for (size_t i = from; i < to && plain; ++i)
            plain = inert[text[i]] != 0;
        if (plain || U_FAILURE(status)) {
            for (size_t i = from; i < to; ++i) {
                out.push_back(text[i]);
                origins.push_back(static_cast<int32_t>(i));
            }
            return;
        }
        segment.setTo(false, reinterpret_cast<const UChar*>(text.data() + from),
                      static_cast<int32_t>(to - from));
        nfc->normalize(segment, composed, status);
        const int32_t units = U_SUCCESS(status) ? composed.length() : 0;
        for (int32_t i = 0; i < units; ++i) {
            out.push_back(static_cast<char16_t>(composed.charAt(i)));
            origins.push_back(static_cast<int32_t>(from));
        }
    };
    // Each run from one character that composes with nothing before it to
    // the next is composed on its own, as the whole text would be.
    size_t start = 0;
    for (size_t i = 0; i < text.size() && U_SUCCESS(status);) {
        const size_t at = i;
        UChar32 c = 0;
        U16_NEXT(text.data(), i, text.size(), c);
        if (at > start && nfc->hasBoundaryBefore(c)) {
            append(start, at);
            start = at;
        }
    }
    append(start, text.size());
    origins.push_back(static_cast<int32_t>(text.size()));
}

int32_t DecodeBytesToUnicode(std::u16string& out, TReusedArray<uint16_t>* kinds, TChunkDecoding& d,
                             uint16_t code_page, const uint8_t* p, const uint8_t* end,
                             std::vector<int32_t>* origins) {
    if (origins != nullptr)
        origins->clear();
    const int32_t length = static_cast<int32_t>(end - p);
    const size_t room = static_cast<size_t>(length) + 2;
    if (out.size() < room) {
        // A fresh string of the exact size: growing this one could double
        // its memory, and what it holds is not needed.
        std::u16string fresh(room, u'\0');
        out.swap(fresh);
    }
    // Kinds go into the caller's array, or into one of our own that is
    // thrown away; either way the decoding loop writes them.
    thread_local TReusedArray<uint16_t> scratch;
    TReusedArray<uint16_t>& k = kinds != nullptr ? *kinds : scratch;
    k.resize(room);
    d.source = p;
    d.source_end = end;
    d.code_page = code_page;
    int32_t consumed = 0;
    bool may_compose = false;
    bool ascii = true;
    bool kinds_stand = true;
    int32_t n = DecodeUtf8(p, length, out.data(), k.data(), consumed, may_compose, ascii);
    if (consumed < length) {
        // Not UTF-8: the whole chunk comes from the code page.
        d.how = kHowCodePage;
        if (const UnitTable* table = CodePageUnits(code_page)) {
            char16_t* w = out.data();
            uint16_t* kind = k.data();
            for (int32_t i = 0; i < length; ++i) {
                w[i] = table->units[p[i]];
                kind[i] = table->kinds[p[i]];
            }
            n = length;
            may_compose = !table->inert;
            d.decoded_units = n;
        } else {
            const std::u16string converted = CodePageToUnicode(code_page, Bytes(p, end));
            if (out.size() < converted.size() + 2)
                out.resize(converted.size() + 2);
            std::copy(converted.begin(), converted.end(), out.begin());
            n = static_cast<int32_t>(converted.size());
            may_compose = true;
            kinds_stand = false;
        }
    } else {
        d.how = ascii ? kHowAscii : kHowUtf8;
        d.decoded_units = n;
    }
    d.precomposed = d.how != kHowAscii;
    const std::u16string_view text(out.data(), static_cast<size_t>(n));
    if (d.precomposed && may_compose && !IsPrecomposedText(text)) {
        thread_local std::u16string with_origins;
        std::u16string without;
        const std::u16string* made = &with_origins;
        if (origins != nullptr && d.decoded_units >= 0) {
            PrecomposedWithOrigins(text, with_origins, *origins);
        } else {
            without = PrecomposedText(text);
            made = &without;
        }
        const std::u16string& composed = *made;
        if (out.size() < composed.size() + 2)
            out.resize(composed.size() + 2);
        std::copy(composed.begin(), composed.end(), out.begin());
        n = static_cast<int32_t>(composed.size());
        kinds_stand = false;
    }
    d.kinds_done = false;
    if (kinds != nullptr) {
        kinds->resize(static_cast<size_t>(n) + 2);
        if (!kinds_stand)
            ClassifyUnicodeUnits(out.data(), static_cast<size_t>(n), kinds->data());
        d.kinds_done = true;
    }
    return n;
}

TDecodeHow OneByteHow(TKNFileFormat source, bool same_code_page, const uint8_t* p, const uint8_t* end) {
    switch (source) {
    case fc_ASCII:
        return ClassifyBytes(p, static_cast<size_t>(end - p)) == ByteText::Utf8 ? kHowUtf8 : kHowInPlace8;
    case fc_ANSI:
        return same_code_page ? kHowInPlace8 : kHowCodePage;
    case fc_UTF8:
        return kHowUtf8;
    default:
        return kHowNothing;
    }
}

std::u16string DecodedToUnicode(TDecodeHow how, uint16_t code_page, bool precomposed, const uint8_t* p,
                                const uint8_t* end) {
    switch (how) {
    case kHowAscii:
        return std::u16string(p, end);
    case kHowUtf8:
        return precomposed ? PrecomposedText(Utf8ToUtf16(Bytes(p, end))) : Utf8ToUtf16(Bytes(p, end));
    case kHowCodePage:
        return precomposed ? PrecomposedText(CodePageToUnicode(code_page, Bytes(p, end)))
                           : CodePageToUnicode(code_page, Bytes(p, end));
    case kHowUtf16Nfc:
        return PrecomposedText(
            std::u16string_view(reinterpret_cast<const char16_t*>(p), static_cast<size_t>(end - p) / 2));
    default:
        return {};
    }
}

int64_t SourceBytesOfDroppedTail(const TChunkDecoding& d, const void* text, bool wide, int32_t n, int32_t& b,
                                 bool at_line_end) {
    const auto* w = static_cast<const char16_t*>(text);
    const auto* a = static_cast<const char*>(text);
    if (d.how == kHowInPlace8)
        return b;
    if (d.how == kHowInPlace16)
        return 2 * static_cast<int64_t>(b);
    if (at_line_end) {
        // A character of code 32 or less stands for one such byte or unit of
        // the source in every encoding read here.
        int32_t k = 0;
        for (int32_t i = n - b; i < n; ++i)
            k += wide ? AtMostSpace(w[i]) : AtMostSpace(a[i]);
        const int step = d.how == kHowUtf16Nfc ? 2 : 1;
        for (const uint8_t* q = d.source_end - step; q >= d.source; q -= step) {
            const unsigned c = step == 2 ? static_cast<unsigned>(q[0] | (q[1] << 8)) : q[0];
            if (c <= 32 && --k == 0)
                return d.source_end - q;
        }
        return -1;
    }
    // The last character, found by decoding ever longer tails of the source.
    const uint8_t* q = d.source_end;
    for (int steps = 0; steps < 16 && q > d.source; ++steps) {
        q = StepBack(d.how, d.source, q);
        const std::u16string tail = DecodedToUnicode(d.how, d.code_page, d.precomposed, q, d.source_end);
        bool matches = false;
        int32_t length = 0;
        if (d.to_one_byte) {
            const std::string narrow = UnicodeToCodePage(CP_ACP, tail);
            length = static_cast<int32_t>(narrow.size());
            matches = EndsWith(a, n, std::string_view(narrow));
        } else {
            length = static_cast<int32_t>(tail.size());
            matches = EndsWith(w, n, std::u16string_view(tail));
        }
        if (length > 0 && matches) {
            b = length;
            return d.source_end - q;
        }
    }
    return -1;
}

} // namespace kn
