#include "genpack1/my_string_functions.h"

#include "genpack1/bare_assemb.h"
#include "genpack1/my_ruZadav.h"
#include "platform/rtl/character.h"
#include "platform/rtl/classes.h"

#include <algorithm>

namespace kn {

namespace {

constexpr char16_t kSpace = u' ';
constexpr char16_t kDoubleQuote = u'"';

bool InSet(char16_t c, std::u16string_view set) {
    return set.find(c) != std::u16string_view::npos;
}

// Copies the characters `keep` accepts into an output sized once to the
// input, yielding per character, then cuts the output at its length.
template <typename Keep> UnicodeString Filtered(std::u16string_view text, Keep keep) {
    UnicodeString out(text.size(), u'\0');
    size_t w = 0;
    for (size_t r = 0; r < text.size(); ++r) {
        MyYieldProcess();
        if (keep(text, r))
            out[w++] = text[r];
    }
    out.resize(w);
    return out;
}

bool IsVisible(char16_t c) {
    return c > kSpace && !IsWhiteSpace(c);
}

// Index (0-based) of the extension's dot in the file-name part, or npos.
size_t ExtensionDot(std::u16string_view file_name) {
    const size_t dot = file_name.rfind(u'.');
    const size_t slash = file_name.rfind(PathDelim);
    if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash))
        return std::u16string_view::npos;
    return dot;
}

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// old upper-cased by the system code page's rules; where that would change
// the byte count (a multi-byte code page), ASCII rules instead.
std::string UpperCasedOld(std::string_view old) {
    std::string upper = UnicodeToAnsiBytes(AnsiUpperCase(AnsiBytesToUnicode(old)));
    if (upper.size() != old.size()) {
        upper.assign(old);
        std::transform(upper.begin(), upper.end(), upper.begin(), AsciiUpper);
    }
    return upper;
}

} // namespace

// ---------------------------------------------------------------------------
// Stripping and collapsing

UnicodeString StrippedDoubleSpaces(std::u16string_view text) {
    return Filtered(text, [](std::u16string_view t, size_t i) {
        return !(t[i] == kSpace && i > 0 && t[i - 1] == kSpace);
    });
}

UnicodeString StrippedOfChar(std::u16string_view text, char16_t c) {
    return Filtered(text, [c](std::u16string_view t, size_t i) { return t[i] != c; });
}

UnicodeString StrippedOfCommas(std::u16string_view text) {
    return StrippedOfChar(text, u',');
}

UnicodeString StrippedOfChars(std::u16string_view text, std::u16string_view set) {
    return Filtered(text, [set](std::u16string_view t, size_t i) { return !InSet(t[i], set); });
}

UnicodeString StrippedOfSingleAmpersands(std::u16string_view text) {
    UnicodeString out(text.size(), u'\0');
    size_t w = 0;
    for (size_t r = 0; r < text.size(); ++r) {
        if (text[r] != u'&') {
            out[w++] = text[r];
        } else if (r + 1 < text.size() && text[r + 1] == u'&') {
            out[w++] = u'&';
            ++r;
        }
    }
    out.resize(w);
    return out;
}

UnicodeString StrippedDoubleStrs(std::u16string_view text, std::u16string_view s) {
    UnicodeString out(text);
    if (s.empty())
        return out;
    size_t p = out.find(s);
    while (p != UnicodeString::npos) {
        while (out.compare(p + s.size(), s.size(), s) == 0)
            out.erase(p + s.size(), s.size());
        p = out.find(s, p + 1);
    }
    return out;
}

UnicodeString StrippedSpacesBeforePunctuation(std::u16string_view text) {
    UnicodeString out(text.size(), u'\0');
    size_t w = 0;
    // next_visible: index of the next character that is not a space, control
    // or white space at or after the current one; recomputed only when passed.
    size_t next_visible = 0;
    for (size_t r = 0; r < text.size(); ++r) {
        if (text[r] == kSpace) {
            if (next_visible <= r) {
                next_visible = r + 1;
                while (next_visible < text.size() && !IsVisible(text[next_visible]))
                    ++next_visible;
            }
            if (next_visible < text.size() && IsPunctuation(text[next_visible]))
                continue;
        }
        out[w++] = text[r];
    }
    out.resize(w);
    return out;
}

UnicodeString StripWhiteSpaceAndCRLFW(std::u16string_view text, int32_t max) {
    if (max <= 0)
        return {};
    text = text.substr(0, static_cast<size_t>(max));
    UnicodeString out(text.size(), u'\0');
    size_t w = 0;
    for (size_t r = 0; r < text.size(); ++r) {
        if (text[r] > kSpace)
            out[w++] = text[r];
        else if (r == 0 || text[r - 1] > kSpace)
            out[w++] = kSpace;
    }
    out.resize(w);
    return out;
}

UnicodeString WideTrimSpaceOnly(std::u16string_view text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsWhiteSpace(text[first]))
        ++first;
    while (last > first && IsWhiteSpace(text[last - 1]))
        --last;
    return UnicodeString(text.substr(first, last - first));
}

UnicodeString DoubleQuotesRemoved(std::u16string_view text) {
    const UnicodeString trimmed = WideTrimSpaceOnly(text);
    UnicodeString out;
    out.reserve(trimmed.size());
    for (char16_t c : trimmed)
        if (c != kDoubleQuote)
            out.push_back(c);
    return out;
}

UnicodeString RemovedInitialChar(std::u16string_view text, char16_t c) {
    if (!text.empty() && text.front() == c)
        text.remove_prefix(1);
    return UnicodeString(text);
}

// ---------------------------------------------------------------------------
// Replacing

int32_t Replace1With2In(char16_t c1, char16_t c2, UnicodeString& text) {
    int32_t n = 0;
    for (char16_t& c : text) {
        if (c == c1) {
            MyYieldProcess();
            c = c2;
            ++n;
        }
    }
    return n;
}

int32_t Replace1With2In(char c1, char c2, std::string& text) {
    int32_t n = 0;
    for (char& c : text) {
        if (c == c1) {
            MyYieldProcess();
            c = c2;
            ++n;
        }
    }
    return n;
}

UnicodeString ReplacedCharWithChar(char16_t c1, char16_t c2, std::u16string_view text) {
    UnicodeString out(text);
    std::replace(out.begin(), out.end(), c1, c2);
    return out;
}

int32_t Replace2With4In(char16_t a, char16_t b, char16_t c, char16_t d, UnicodeString& text) {
    const int32_t n = Replace1With2In(a, c, text);
    return n + Replace1With2In(b, d, text);
}

UnicodeString ReplaceAnyOfTheseWithChar(std::u16string_view text, std::u16string_view set, char16_t c) {
    UnicodeString out(text);
    for (char16_t& x : out)
        if (InSet(x, set))
            x = c;
    return out;
}

void ReplaceEachOfTheseWithEachOfChar(UnicodeString& text, std::u16string_view from, std::u16string_view to) {
    const size_t n = std::min(from.size(), to.size());
    for (size_t i = 0; i < n; ++i)
        ReplaceChar1ByChar2(text.data(), from[i], to[i], static_cast<int32_t>(text.size()));
}

UnicodeString UnderscoredStr(std::u16string_view text) {
    return ReplacedCharWithChar(kSpace, u'_', text);
}

std::string AnsiStringReplace(std::string_view text, std::string_view old, std::string_view new_text,
                              TReplaceFlags flags) {
    if (old.empty() || text.empty())
        return std::string(text);
    const bool ignore_case = (flags & rfIgnoreCase) != 0;
    const bool replace_all = (flags & rfReplaceAll) != 0;
    const std::string upper_old = ignore_case ? UpperCasedOld(old) : std::string();
    auto matches_at = [&](size_t k, char c) {
        return c == old[k] || (ignore_case && AsciiUpper(c) == upper_old[k]);
    };

    const size_t capacity =
        new_text.size() > old.size() ? (text.size() / old.size() + 1) * new_text.size() : text.size();
    std::string out;
    out.reserve(std::max(capacity, text.size()));
    size_t i = 0;
    while (i < text.size()) {
        bool found = i + old.size() <= text.size();
        for (size_t k = 0; found && k < old.size(); ++k)
            found = matches_at(k, text[i + k]);
        if (!found) {
            out.push_back(text[i++]);
            continue;
        }
        out.append(new_text);
        i += old.size();
        if (!replace_all) {
            out.append(text.substr(i));
            break;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Quoting, shortening, file names

UnicodeString DoubleQuotesAdded(std::u16string_view text) {
    return kDoubleQuote + WideTrimSpaceOnly(text) + kDoubleQuote;
}

UnicodeString FirstXCharactersOfString(std::u16string_view text, int32_t n, bool ellipsis) {
    if (n >= static_cast<int32_t>(text.size()))
        return UnicodeString(text);
    UnicodeString out(text.substr(0, static_cast<size_t>(std::max(n, 0))));
    if (ellipsis)
        out.push_back(u'\u2026');
    return out;
}

UnicodeString BackwardsStr(std::u16string_view text) {
    return UnicodeString(text.rbegin(), text.rend());
}

UnicodeString InterspersedWithSpaces(std::u16string_view text) {
    UnicodeString out;
    out.reserve(text.size() * 2);
    for (char16_t c : text) {
        out.push_back(c);
        out.push_back(kSpace);
    }
    return out;
}

UnicodeString AcceptableFilename(std::u16string_view text) {
    UnicodeString out(text);
    for (char16_t& c : out) {
        if (!InSet(c, InvalidFilenameChars))
            continue;
        c = c == u'>' ? u')' : c == u'<' ? u'(' : u'_';
    }
    return out;
}

void EnsureFileHasExtension(UnicodeString& file_name, std::u16string_view extension) {
    if (ExtensionDot(file_name) == std::u16string_view::npos)
        file_name.append(extension);
}

UnicodeString FilenameWithInsertion(std::u16string_view file_name, std::u16string_view insertion,
                                    bool before_extension) {
    UnicodeString out(file_name);
    const size_t dot = before_extension ? ExtensionDot(file_name) : std::u16string_view::npos;
    out.insert(dot == std::u16string_view::npos ? out.size() : dot, insertion);
    return out;
}

// ---------------------------------------------------------------------------
// Character tests and positions

bool IsAllUppercase(std::u16string_view text) {
    return std::none_of(text.begin(), text.end(), IsLower);
}

bool ContainsAPercent(std::u16string_view text) {
    return InSet(u'%', text);
}

bool ContainsAlphanumCharacter(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), IsLetterOrDigit);
}

int32_t FirstCharPosAboveSpace(std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] > kSpace)
            return static_cast<int32_t>(i + 1);
    return -1;
}

char16_t FirstCharIsLowerCase(std::u16string_view text) {
    for (char16_t c : text) {
        switch (GetUnicodeCategory(c)) {
        case ucLowercaseLetter:
            return c;
        case ucUppercaseLetter:
        case ucTitlecaseLetter:
        case ucDecimalNumber:
        case ucLetterNumber:
        case ucOtherNumber:
        case ucCurrencySymbol:
            return u'\0';
        default:
            break;
        }
    }
    return u'\0';
}

bool LastCharIsNotPunctuation(std::u16string_view text) {
    for (size_t i = text.size(); i-- > 0;) {
        const TUnicodeCategory cat = GetUnicodeCategory(text[i]);
        switch (cat) {
        case ucLowercaseLetter:
        case ucUppercaseLetter:
        case ucTitlecaseLetter:
        case ucDecimalNumber:
        case ucLetterNumber:
        case ucOtherNumber:
        case ucCurrencySymbol:
            return true;
        default:
            if (IsPunctuation(text[i]))
                return false;
        }
    }
    return false;
}

int32_t NextOrLastNonSpaceCharPos(int32_t pos, std::u16string_view text, bool backwards) {
    const int64_t length = static_cast<int64_t>(text.size());
    if (backwards) {
        for (int64_t i = std::min<int64_t>(int64_t{pos} - 1, length); i >= 1; --i)
            if (IsVisible(text[i - 1]))
                return static_cast<int32_t>(i);
    } else {
        for (int64_t i = std::max<int64_t>(int64_t{pos} + 1, 1); i <= length; ++i)
            if (IsVisible(text[i - 1]))
                return static_cast<int32_t>(i);
    }
    return -1;
}

char16_t NextOrLastNonSpaceChar(int32_t pos, std::u16string_view text, bool backwards) {
    const int32_t p = NextOrLastNonSpaceCharPos(pos, text, backwards);
    return p < 1 ? u'\0' : text[p - 1];
}

bool NextValidCharIsPunctuation(int32_t pos, std::u16string_view text) {
    for (int64_t i = std::max<int64_t>(pos, 1); i <= static_cast<int64_t>(text.size()); ++i) {
        const char16_t c = text[i - 1];
        if (IsLetterOrDigit(c))
            return false;
        if (IsVisible(c))
            return IsPunctuation(c);
    }
    return false;
}

const char* FirstCharInBufferNotInQuotes(const char* buffer, char c) {
    if (buffer == nullptr)
        return nullptr;
    char open_quote = 0;
    for (const char* p = buffer; *p != 0; ++p) {
        if (open_quote != 0) {
            if (*p == open_quote && p[-1] != '\\')
                open_quote = 0;
        } else if (*p == c) {
            return p;
        } else if (*p == '"' || *p == '\'') {
            open_quote = *p;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Checking

uint32_t CheckSumOfABufferful(const void* buffer, int32_t length) {
    return My4Checksum(buffer, length);
}

} // namespace kn
