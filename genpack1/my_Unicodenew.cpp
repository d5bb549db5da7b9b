/*
 * Searches, converts and fills UTF-16 text held in strings, fixed arrays and raw memory. The
 * numeric forms take most of the code: MyFormatValidNumberStr runs a pass for braces and then one
 * for "#" over the same string, and both passes record the last converted code in one shared
 * result. Positions are 0-based inside and 1-based only in StrScanIndex.
 */
#include "genpack1/my_Unicodenew.h"

#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cstring>

namespace kn {

namespace {

constexpr int32_t kSearchWordChars = 80;
constexpr char16_t kNumberWildcard = 27;

// The character with the given code, one or two UTF-16 units; empty when the
// code is no Unicode code point.
UnicodeString CodePointText(int32_t code) {
    // Surrogate codes are refused because one alone is no character. Code 0 passes and gives a
    // text of one zero unit, which is not empty and so counts as converted.
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {};
    if (code <= 0xFFFF)
        return UnicodeString(1, static_cast<char16_t>(code));
    // Splits the 20 bits above 0x10000 into two halves. For 0x1F600, v is 0xF600, which gives
    // 0xD83D and 0xDE00.
    const int32_t v = code - 0x10000;
    return {static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
}

bool StartsWithChrForm(std::u16string_view s, size_t at) {
    static constexpr std::u16string_view form = u"{CHR(";
    if (at + form.size() > s.size())
        return false;
    for (size_t k = 0; k < form.size(); ++k) {
        // Only a to z are folded, and only on the text's side, since the form is already in
        // capitals.
        char16_t c = s[at + k];
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        if (c != form[k])
            return false;
    }
    return true;
}

size_t FindChrForm(std::u16string_view s, size_t from) {
    for (size_t i = from; i < s.size(); ++i)
        if (s[i] == u'{' && StartsWithChrForm(s, i))
            return i;
    return std::u16string_view::npos;
}

// "{CHR(n)}" forms. A form that does not convert stays as typed and the
// search goes on after its opening, so the pass always ends.
void ConvertBracedForms(UnicodeString& s, int32_t& result) {
    size_t from = 0;
    for (;;) {
        const size_t open = FindChrForm(s, from);
        if (open == UnicodeString::npos)
            return;
        const size_t close = s.find(u")}", open + 5);
        // With no ")}" after this opening there is none after a later one either, so the pass can
        // stop.
        if (close == UnicodeString::npos)
            return;
        int32_t code = 0;
        // 5 is the length of "{CHR(". In "{CHR(65)}" close is 7, so "65" is read from index 5 and
        // all 9 units are replaced by "A".
        const UnicodeString ch = TryStrToInt(std::u16string_view(s).substr(open + 5, close - open - 5), code)
                                     ? CodePointText(code)
                                     : UnicodeString();
        if (ch.empty()) {
            from = open + 1;
            continue;
        }
        s.replace(open, close + 2 - open, ch);
        result = code;
        // The search resumes at the new character, so a converted "{" can open another form. Each
        // conversion shortens the text, so the loop still ends.
        from = open;
    }
}

// "#n" forms: the run of digits after "#".
void ConvertHashForms(UnicodeString& s, int32_t& result) {
    size_t at = s.find(u'#');
    while (at != UnicodeString::npos) {
        size_t end = at + 1;
        while (end < s.size() && s[end] >= u'0' && s[end] <= u'9')
            ++end;
        int32_t code = 0;
        UnicodeString ch;
        if (end > at + 1 && TryStrToInt(std::u16string_view(s).substr(at + 1, end - at - 1), code))
            ch = CodePointText(code);
        if (ch.empty()) {
            at = s.find(u'#', at + 1);
            continue;
        }
        s.replace(at, end - at, ch);
        result = code;
        // A converted "#" is looked at again, but the whole digit run was replaced with it, so no
        // digit follows and it is skipped.
        at = s.find(u'#', at);
    }
}

} // namespace

int32_t StrScanIndex(std::u16string_view s, char16_t c, int32_t start) {
    // Start values below 1 count as 1. For "abca", "a" and start 2, the search begins at index 1,
    // finds index 3 and returns 4.
    const size_t from = static_cast<size_t>(std::max(start, 1) - 1);
    const size_t at = from < s.size() ? s.find(c, from) : std::u16string_view::npos;
    return at == std::u16string_view::npos ? 0 : static_cast<int32_t>(at + 1);
}

UnicodeString ExpandTabbedWideString(std::u16string_view s, int32_t n) {
    // A negative n is raised to 0 before the cast, which would otherwise turn it into a huge size.
    const UnicodeString spaces(static_cast<size_t>(std::max(n, 0)), u' ');
    UnicodeString out;
    out.reserve(s.size());
    for (char16_t c : s) {
        if (c == u'\t')
            out += spaces;
        else
            out.push_back(c);
    }
    return out;
}

void StringToSearch_word_type32(std::u16string_view s, Tsearch_word32& result) {
    // The whole array is cleared first so that a shorter text leaves no tail of the previous one.
    std::fill(std::begin(result), std::end(result), u'\0');
    const size_t n = std::min(s.size(), static_cast<size_t>(kSearchWordChars));
    std::copy_n(s.begin(), n, result);
}

UnicodeString Search_word_type32ToString(const Tsearch_word32& a) {
    // An array with no zero is taken whole, so a word that fills it needs no terminator.
    const char16_t* end = std::find(std::begin(a), std::end(a), u'\0');
    return UnicodeString(std::begin(a), end);
}

bool IsHashSymbol(char16_t c) {
    // Tests for code 27, not for "#", which IsHashOrBrace handles.
    return c == kNumberWildcard;
}

bool IsHashOrBrace(char16_t c) {
    return c == u'#' || c == u'{';
}

int32_t MyFormatValidNumberStr(UnicodeString& s) {
    int32_t result = -1;
    ConvertBracedForms(s, result);
    // This pass sees the output of the first: "{CHR(35)}65" becomes "#65" and then "A", with 65
    // returned.
    ConvertHashForms(s, result);
    return result;
}

void FillWChar(char16_t* p, int32_t byte_count, char16_t c) {
    // The size is in bytes, and an odd one is rounded down: 5 bytes fill 2 units.
    if (p == nullptr || byte_count < 2)
        return;
    std::fill_n(p, byte_count / 2, c);
}

} // namespace kn
