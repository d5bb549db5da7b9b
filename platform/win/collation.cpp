#include "platform/win/collation.h"

#include "platform/win/codepages.h"

#include <map>
#include <memory>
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
    collator->setAttribute(UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED, status);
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

} // namespace

int CompareStringW(LCID lcid, uint32_t flags, std::u16string_view a, std::u16string_view b) {
    icu::Collator* collator = CollatorFor(lcid, flags);
    if (collator == nullptr)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = collator->compare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                                 static_cast<int32_t>(b.size()), status);
    if (U_FAILURE(status))
        return 0;
    return r == UCOL_LESS ? CSTR_LESS_THAN : r == UCOL_EQUAL ? CSTR_EQUAL : CSTR_GREATER_THAN;
}

int CompareStringA(LCID lcid, uint32_t flags, std::string_view a, std::string_view b) {
    const uint32_t code_page = AnsiCodePageOrSystem(ResolvedLCID(lcid));
    if (!IsCodePageSupported(code_page))
        return 0;
    return CompareStringW(lcid, flags, CodePageToUnicode(code_page, a), CodePageToUnicode(code_page, b));
}

std::string CollationSortKey(LCID lcid, uint32_t flags, std::u16string_view text) {
    icu::Collator* collator = CollatorFor(lcid, flags);
    if (collator == nullptr)
        return {};
    const auto length = static_cast<int32_t>(text.size());
    std::string key(32, '\0');
    int32_t needed = collator->getSortKey(text.data(), length, reinterpret_cast<uint8_t*>(key.data()),
                                          static_cast<int32_t>(key.size()));
    if (needed > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<size_t>(needed));
        needed = collator->getSortKey(text.data(), length, reinterpret_cast<uint8_t*>(key.data()), needed);
    }
    key.resize(needed > 0 ? static_cast<size_t>(needed) : 0);
    return key;
}

} // namespace kn
