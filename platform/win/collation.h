// Locale comparison of texts, as the suite asks the system for it: one ICU
// collator per locale identifier (through the locale table of locale.h).
//
// Without flags the comparison is a word sort: tertiary strength (case and
// accents count); blanks and punctuation count and sort before digits and
// letters, except the hyphen and the apostrophe (U+002D, U+0027, U+2019),
// which are passed over and decide only between texts otherwise equal, so
// "New York" sorts before "Newark" and "co-op" beside "coop".
// NORM_IGNORECASE compares at secondary strength (accents count, case not).
#pragma once

#include "platform/win/locale.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kn {

constexpr uint32_t NORM_IGNORECASE = 0x00000001;

// Results of CompareStringW / CompareStringA; 0 means the comparison failed.
constexpr int CSTR_LESS_THAN = 1;
constexpr int CSTR_EQUAL = 2;
constexpr int CSTR_GREATER_THAN = 3;

// 0 when the locale is unknown or its collator cannot be made.
int CompareStringW(LCID lcid, uint32_t flags, std::u16string_view a, std::u16string_view b);
// 8-bit texts are first read in the locale's code page (the system code page
// for locales without one).
int CompareStringA(LCID lcid, uint32_t flags, std::string_view a, std::string_view b);

// A key whose byte order (as std::string comparison) is the order
// CompareStringW gives, for lists that compare the same entry many times.
// Empty when the comparison cannot be made.
std::string CollationSortKey(LCID lcid, uint32_t flags, std::u16string_view text);
// The same key appended to key, which keys of other texts may precede:
// false, with key as it was, when the comparison cannot be made.
bool AppendCollationSortKey(LCID lcid, uint32_t flags, std::u16string_view text, std::string& key);
// The key of an 8-bit text, read as CompareStringA reads it: its byte order
// is the order CompareStringA gives.
bool AppendCollationSortKeyA(LCID lcid, uint32_t flags, std::string_view text, std::string& key);

} // namespace kn
