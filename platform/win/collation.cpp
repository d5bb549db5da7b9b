#include "platform/win/collation.h"

#include "platform/win/codepages.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <utility>

namespace kn {

namespace {

std::unique_ptr<icu::Collator> MakeCollator(LCID lcid, bool ignore_case) {
    const std::string tag = LocaleTag(lcid);
    if (tag.empty())
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
    if (U_FAILURE(status))
        return nullptr;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || collator == nullptr)
        return nullptr;
    collator->setStrength(ignore_case ? icu::Collator::SECONDARY : icu::Collator::TERTIARY);
    // Blanks and punctuation count, ahead of digits and letters; only the
    // hyphen and the apostrophe are passed over, by SetAside below. (Shifted
    // handling would pass over every blank and mark: "New York" after "Newark".)
    collator->setAttribute(UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, status);
    if (U_FAILURE(status))
        return nullptr;
    return collator;
}

// The user's locale is read once per thread: comparisons of string lists
// ask for it on every call, and it comes from the environment at start.
LCID ResolvedForCollation(LCID lcid) {
    const LCID lang = lcid & 0xFFFF;
    if (lang == LOCALE_USER_DEFAULT || lang == LOCALE_NEUTRAL) {
        thread_local const LCID user = ResolvedLCID(LOCALE_USER_DEFAULT);
        return user;
    }
    return ResolvedLCID(lcid);
}

// Collators are costly to make and not safe to share between threads, so
// each thread keeps its own, made on first use (failures are kept as null).
// The last one used is remembered, as runs of comparisons share a locale.
icu::Collator* CollatorFor(LCID lcid, uint32_t flags) {
    thread_local std::map<std::pair<LCID, bool>, std::unique_ptr<icu::Collator>> cache;
    thread_local std::pair<LCID, bool> last_key{0xFFFFFFFF, false};
    thread_local icu::Collator* last = nullptr;
    const auto key = std::make_pair(ResolvedForCollation(lcid), (flags & NORM_IGNORECASE) != 0);
    if (key == last_key)
        return last;
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, MakeCollator(key.first, key.second)).first;
    last_key = key;
    last = it->second.get();
    return last;
}

// The word sort passes over hyphens and apostrophes ("co-op" sorts with
// "coop", "don't" with "dont"); U+2019 is taken as an apostrophe, the form
// word processors put in. They still tell apart texts that are otherwise equal.
bool SetAside(char16_t c) {
    return c == u'-' || c == u'\'' || c == u'\u2019';
}

bool HasSetAside(std::u16string_view text) {
    for (const char16_t c : text)
        if (SetAside(c))
            return true;
    return false;
}

// The text without its hyphens and apostrophes, made in the buffer given:
// sorts compare words by the million, and the buffers kept for the thread
// spare an allocation per comparison.
std::u16string_view WithoutSetAside(std::u16string_view text, std::u16string& kept) {
    kept.clear();
    for (const char16_t c : text)
        if (!SetAside(c))
            kept += c;
    return kept;
}

UCollationResult Collate(icu::Collator& collator, std::u16string_view a, std::u16string_view b,
                         UErrorCode& status) {
    return collator.compare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                            static_cast<int32_t>(b.size()), status);
}

// Appends the collator's key of text (which ends in a zero byte and holds no
// other) to key.
bool AppendSortKey(icu::Collator& collator, std::u16string_view text, std::string& key) {
    const auto length = static_cast<int32_t>(text.size());
    const size_t start = key.size();
    key.resize(start + 2 * text.size() + 16);
    int32_t room = static_cast<int32_t>(key.size() - start);
    int32_t needed =
        collator.getSortKey(text.data(), length, reinterpret_cast<uint8_t*>(key.data() + start), room);
    if (needed > room) {
        key.resize(start + static_cast<size_t>(needed));
        room = needed;
        needed =
            collator.getSortKey(text.data(), length, reinterpret_cast<uint8_t*>(key.data() + start), room);
    }
    if (needed <= 0 || needed > room) {
        key.resize(start);
        return false;
    }
    key.resize(start + static_cast<size_t>(needed));
    return true;
}

// The key of no text, twice as AppendCollationSortKey lays it out: lists
// key the empty prefix and suffix of every row, and the collator's answer
// is made once for each of the thread's collators.
bool AppendEmptyTextKey(icu::Collator& collator, std::string& key) {
    thread_local std::map<const icu::Collator*, std::string> made;
    auto it = made.find(&collator);
    if (it == made.end()) {
        std::string once;
        if (!AppendSortKey(collator, u"", once))
            return false;
        it = made.emplace(&collator, once + once).first;
    }
    key += it->second;
    return true;
}

} // namespace

int CompareStringW(LCID lcid, uint32_t flags, std::u16string_view a, std::u16string_view b) {
    icu::Collator* collator = CollatorFor(lcid, flags);
    if (collator == nullptr)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r;
    if (HasSetAside(a) || HasSetAside(b)) {
        thread_local std::u16string kept_a;
        thread_local std::u16string kept_b;
        r = Collate(*collator, WithoutSetAside(a, kept_a), WithoutSetAside(b, kept_b), status);
        if (r == UCOL_EQUAL)
            r = Collate(*collator, a, b, status);
    } else {
        r = Collate(*collator, a, b, status);
    }
    if (U_FAILURE(status))
        return 0;
    return r == UCOL_LESS ? CSTR_LESS_THAN : r == UCOL_EQUAL ? CSTR_EQUAL : CSTR_GREATER_THAN;
}

namespace {

// Whether the code page reads the bytes below 128 as the same characters,
// asked once per thread for the last page seen.
bool KeepsAscii(uint32_t code_page) {
    thread_local uint32_t last_page = 0;
    thread_local bool last_keeps = false;
    if (code_page != last_page || last_page == 0) {
        std::string ascii(127, '\0');
        for (int c = 1; c < 128; ++c)
            ascii[static_cast<size_t>(c - 1)] = static_cast<char>(c);
        const UnicodeString wide = CodePageToUnicode(code_page, ascii);
        last_keeps = wide.size() == ascii.size() && std::equal(ascii.begin(), ascii.end(), wide.begin());
        last_page = code_page;
    }
    return last_keeps;
}

// Widens a short ASCII text into buffer; false for anything else.
template <size_t N> bool WidenedAscii(std::string_view text, char16_t (&buffer)[N]) {
    if (text.size() > N)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80)
            return false;
        buffer[i] = c;
    }
    return true;
}

} // namespace

namespace {

// The code page CompareStringA reads a locale's 8-bit texts in; 0 when it
// cannot read them.
uint32_t CodePageForComparison(LCID lcid) {
    const uint32_t code_page = AnsiCodePageOrSystem(ResolvedLCID(lcid));
    return IsCodePageSupported(code_page) ? code_page : 0;
}

} // namespace

int CompareStringA(LCID lcid, uint32_t flags, std::string_view a, std::string_view b) {
    const uint32_t code_page = CodePageForComparison(lcid);
    if (code_page == 0)
        return 0;
    // Sorts compare words by the million: short ASCII words are widened
    // on the stack rather than through two conversions of their own.
    char16_t wide_a[64];
    char16_t wide_b[64];
    if (WidenedAscii(a, wide_a) && WidenedAscii(b, wide_b) && KeepsAscii(code_page))
        return CompareStringW(lcid, flags, std::u16string_view(wide_a, a.size()),
                              std::u16string_view(wide_b, b.size()));
    return CompareStringW(lcid, flags, CodePageToUnicode(code_page, a), CodePageToUnicode(code_page, b));
}

// The key of the text without its hyphens and apostrophes, then the key of
// the whole text for the tie: as neither key holds a zero byte before its
// end, the first difference of two such keys lies where CompareStringW
// decides. A text with nothing set aside has the same key twice.
bool AppendCollationSortKey(LCID lcid, uint32_t flags, std::u16string_view text, std::string& key) {
    icu::Collator* collator = CollatorFor(lcid, flags);
    if (collator == nullptr)
        return false;
    if (text.empty())
        return AppendEmptyTextKey(*collator, key);
    const size_t start = key.size();
    if (!HasSetAside(text)) {
        if (!AppendSortKey(*collator, text, key))
            return false;
        const size_t length = key.size() - start;
        key.resize(start + 2 * length);
        std::memcpy(key.data() + start + length, key.data() + start, length);
        return true;
    }
    thread_local std::u16string kept;
    if (AppendSortKey(*collator, WithoutSetAside(text, kept), key) && AppendSortKey(*collator, text, key))
        return true;
    key.resize(start);
    return false;
}

std::string CollationSortKey(LCID lcid, uint32_t flags, std::u16string_view text) {
    // Lists make a key per entry: the key is built in a buffer kept for the
    // thread and copied out at its size, one allocation per key.
    thread_local std::string buffer;
    buffer.clear();
    if (!AppendCollationSortKey(lcid, flags, text, buffer))
        return {};
    return buffer;
}

bool AppendCollationSortKeyA(LCID lcid, uint32_t flags, std::string_view text, std::string& key) {
    const uint32_t code_page = CodePageForComparison(lcid);
    if (code_page == 0)
        return false;
    char16_t wide[64];
    if (WidenedAscii(text, wide) && KeepsAscii(code_page))
        return AppendCollationSortKey(lcid, flags, std::u16string_view(wide, text.size()), key);
    return AppendCollationSortKey(lcid, flags, CodePageToUnicode(code_page, text), key);
}

} // namespace kn
