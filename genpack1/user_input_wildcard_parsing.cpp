/*
 * Protects and translates the syntax characters of typed search text. Parse_Retain swaps each
 * quoted literal for a single code, so that a translation run in between cannot touch it, and
 * Parse_Restore puts the literal back without its quotes; both need the same base.
 * TagWildcardConverted works apart from these, on a copy of a tag pattern.
 */
#include "genpack1/user_input_wildcard_parsing.h"

namespace kn {
namespace {

UnicodeString WithoutQuotes(std::u16string_view quoted) {
    UnicodeString bare;
    for (char16_t c : quoted)
        if (c != u'"')
            bare += c;
    return bare;
}

} // namespace

bool Parse_Translate(UnicodeString& s, std::u16string_view pattern, char16_t code) {
    // An empty pattern would match at each position, so it is turned away before the search.
    if (pattern.empty())
        return false;
    bool replaced = false;
    for (size_t at = s.find(pattern); at != UnicodeString::npos; at = s.find(pattern, at + 1)) {
        // The length stays the same: with the pattern "/\", the text "a/\b" becomes a, code, "\",
        // b.
        s[at] = code;
        replaced = true;
    }
    return replaced;
}

void Parse_RetainOne(UnicodeString& s, char16_t code, std::u16string_view quoted) {
    if (quoted.empty())
        return;
    for (size_t at = s.find(quoted); at != UnicodeString::npos; at = s.find(quoted, at + 1))
        s.replace(at, quoted.size(), 1, code);
}

void Parse_Retain(UnicodeString& s, char16_t base) {
    for (size_t row = 0; row < kQuotedLiterals.size(); ++row)
        Parse_RetainOne(s, static_cast<char16_t>(base + row), kQuotedLiterals[row]);
}

void Parse_RestoreOne(UnicodeString& s, char16_t code, std::u16string_view quoted) {
    const UnicodeString bare = WithoutQuotes(quoted);
    // The search resumes behind the inserted text, so a restored literal is not scanned again.
    for (size_t at = s.find(code); at != UnicodeString::npos; at = s.find(code, at + bare.size()))
        s.replace(at, 1, bare);
}

void Parse_Restore(UnicodeString& s, char16_t base) {
    for (size_t row = 0; row < kQuotedLiterals.size(); ++row)
        Parse_RestoreOne(s, static_cast<char16_t>(base + row), kQuotedLiterals[row]);
}

// Each row looks in the result as it stands, so that an earlier row that
// shortened it (a quoted form becomes one character) cannot make a later row
// hit the wrong character.
UnicodeString TagWildcardConverted(std::u16string_view s) {
    UnicodeString result(s);
    for (const auto& row : tag_wildcards_converters) {
        const char16_t bare = row[original_char];
        const char16_t quoted[] = {u'"', bare, u'"'};
        const size_t at_quoted = result.find(std::u16string_view(quoted, 3));
        if (at_quoted != UnicodeString::npos) {
            result.replace(at_quoted, 3, 1, bare);
            // Without this the same row would go on to turn the character it has just unquoted
            // into a wildcard code.
            continue;
        }
        const size_t at = result.find(bare);
        if (at != UnicodeString::npos)
            result[at] = row[replacement_char];
    }
    return result;
}

} // namespace kn
