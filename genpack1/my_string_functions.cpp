/*
 * Cleans, searches, rewrites and converts text for the rest of the program, mostly by building a
 * new string from a view and otherwise by changing the caller's string in place. Positions that
 * callers pass in or get back count from 1, while the loops inside count from 0. The tag walks
 * share a forward-only closer cursor, and the number-list readers share one parser that reports
 * numbers and ranges to callbacks. Some loops call MyYieldProcess, so message handlers can run in
 * mid-call and must leave the text being worked on alone. The fixed-size copies at the end share
 * two global buffers, which the next such call overwrites.
 */
#include "genpack1/my_string_functions.h"

#include "genpack1/FileOfChar.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/bare_assemb.h"
#include "genpack1/my_ruZadav.h"
#include "platform/rtl/character.h"
#include "platform/rtl/classes.h"
#include "platform/win/codepages.h"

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
    // The output can't outgrow the input, so writing by index into this one allocation is enough.
    // The view must stay valid through the whole loop, because a handler run by a yield could
    // otherwise free or change the text under it.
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

// Stricter than a plain test against the space: control characters fall out through the
// comparison, and white space with higher codes falls out through IsWhiteSpace.
bool IsVisible(char16_t c) {
    return c > kSpace && !IsWhiteSpace(c);
}

// Index (0-based) of the extension's dot in the file-name part, or npos.
size_t ExtensionDot(std::u16string_view file_name) {
    const size_t dot = file_name.rfind(u'.');
    const size_t slash = file_name.rfind(PathDelim);
    // A dot in front of the last path delimiter belongs to a folder name and doesn't count. A dot
    // that starts the file name does count, so ".cfg" is taken as all extension.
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
    // AnsiStringReplace reads this result with the same index as old, so both must have the same
    // number of bytes; a longer or shorter upper-case form would pair the wrong bytes or read past
    // the end.
    if (upper.size() != old.size()) {
        upper.assign(old);
        std::transform(upper.begin(), upper.end(), upper.begin(), AsciiUpper);
    }
    return upper;
}

// Replaces every c1 by c2, yielding at each, and counts them.
template <typename Char> int32_t ReplaceEachAndCount(Char c1, Char c2, std::basic_string<Char>& text) {
    int32_t n = 0;
    for (Char& c : text) {
        if (c == c1) {
            // The loop holds a reference into the string while handlers run, so no handler may
            // resize or reassign this text.
            MyYieldProcess();
            c = c2;
            ++n;
        }
    }
    return n;
}

} // namespace

// ---------------------------------------------------------------------------
// Stripping and collapsing

UnicodeString StrippedDoubleSpaces(std::u16string_view text) {
    // The test looks at the input and not at the output, so a run of any length leaves its first
    // space: of three spaces in a row, the second and third each see a space before them and go.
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

// Drops a lone "&" and turns a pair into one, reading from left to right: "a&b&&c" becomes "ab&c".
// Of three in a row, the first two give one "&" and the third, now alone, is dropped.
UnicodeString StrippedOfSingleAmpersands(std::u16string_view text) {
    UnicodeString out(text.size(), u'\0');
    size_t w = 0;
    for (size_t r = 0; r < text.size(); ++r) {
        if (text[r] != u'&') {
            out[w++] = text[r];
        } else if (r + 1 < text.size() && text[r + 1] == u'&') {
            out[w++] = u'&';
            // Steps over the second half of the pair, which would otherwise be looked at again as
            // an ampersand of its own.
            ++r;
        }
    }
    out.resize(w);
    return out;
}

UnicodeString StrippedDoubleStrs(std::u16string_view text, std::u16string_view s) {
    UnicodeString out(text);
    // An empty s matches at every place and the erase would remove nothing, so the inner loop
    // below would not end.
    if (s.empty())
        return out;
    size_t p = out.find(s);
    while (p != UnicodeString::npos) {
        // Erases the copies that directly follow the one at p, so "ababab" with "ab" shrinks to
        // "ab". At the end of the text the comparison sees an empty rest, which differs from s and
        // ends the loop.
        while (out.compare(p + s.size(), s.size(), s) == 0)
            out.erase(p + s.size(), s.size());
        // Goes on one character further and not behind the whole match, so occurrences that
        // overlap this one are studied too.
        p = out.find(s, p + 1);
    }
    return out;
}

// Drops a space when the next visible character is punctuation, however many spaces or control
// characters lie between. In "a  , b" both spaces before the comma go and the one after it stays,
// giving "a, b". Only the plain space is dropped; a tab in such a gap is copied.
UnicodeString StrippedSpacesBeforePunctuation(std::u16string_view text) {
    UnicodeString out(text.size(), u'\0');
    size_t w = 0;
    // next_visible: index of the next character that is not a space, control
    // or white space at or after the current one; recomputed only when passed.
    size_t next_visible = 0;
    for (size_t r = 0; r < text.size(); ++r) {
        if (text[r] == kSpace) {
            // The look-ahead is kept for the whole gap, so a long run of spaces is scanned once
            // and not again from each of its spaces.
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

// Turns each run of characters up to and including the space into one space, so "a", CR, LF, "b"
// becomes "a b". A run at either end also leaves its space; nothing is trimmed.
UnicodeString StripWhiteSpaceAndCRLFW(std::u16string_view text, int32_t max) {
    if (max <= 0)
        return {};
    // The limit counts characters of the input, before collapsing, so the result can be shorter
    // than max even when the text was cut.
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

// Despite the name it trims whatever IsWhiteSpace accepts, at both ends. For a text of white space
// alone, first meets last and the result is empty.
UnicodeString WideTrimSpaceOnly(std::u16string_view text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsWhiteSpace(text[first]))
        ++first;
    while (last > first && IsWhiteSpace(text[last - 1]))
        --last;
    return UnicodeString(text.substr(first, last - first));
}

// The trim comes before the quotes are taken out, so spaces just inside the quotes survive. Quotes
// in the middle of the text go as well as the outer ones.
UnicodeString DoubleQuotesRemoved(std::u16string_view text) {
    const UnicodeString trimmed = WideTrimSpaceOnly(text);
    UnicodeString out;
    out.reserve(trimmed.size());
    for (char16_t c : trimmed)
        if (c != kDoubleQuote)
            out.push_back(c);
    return out;
}

// Takes away one leading character at most: with "/" as c, "//a" becomes "/a".
UnicodeString RemovedInitialChar(std::u16string_view text, char16_t c) {
    if (!text.empty() && text.front() == c)
        text.remove_prefix(1);
    return UnicodeString(text);
}

// ---------------------------------------------------------------------------
// Replacing

int32_t Replace1With2In(char16_t c1, char16_t c2, UnicodeString& text) {
    return ReplaceEachAndCount(c1, c2, text);
}

int32_t Replace1With2In(char c1, char c2, std::string& text) {
    return ReplaceEachAndCount(c1, c2, text);
}

UnicodeString ReplacedCharWithChar(char16_t c1, char16_t c2, std::u16string_view text) {
    UnicodeString out(text);
    std::replace(out.begin(), out.end(), c1, c2);
    return out;
}

// The two replacements run one after the other over the same text. When c equals b, the characters
// made by the first pass are changed again by the second and counted twice: "ab" with a to b and b
// to c ends as "cc" with a count of 3.
int32_t Replace2With4In(char16_t a, char16_t b, char16_t c, char16_t d, UnicodeString& text) {
    const int32_t n = Replace1With2In(a, c, text);
    return n + Replace1With2In(b, d, text);
}

// Each character is looked up once in its original form, so the result doesn't depend on the order
// of the set, even when c is itself a member of it.
UnicodeString ReplaceAnyOfTheseWithChar(std::u16string_view text, std::u16string_view set, char16_t c) {
    UnicodeString out(text);
    for (char16_t& x : out)
        if (InSet(x, set))
            x = c;
    return out;
}

void ReplaceEachOfTheseWithEachOfChar(UnicodeString& text, std::u16string_view from, std::u16string_view to) {
    // Characters pair up by index, and those of the longer list without a partner are ignored. The
    // pairs are applied in list order to the same buffer.
    const size_t n = std::min(from.size(), to.size());
    for (size_t i = 0; i < n; ++i)
        ReplaceChar1ByChar2(text.data(), from[i], to[i], static_cast<int32_t>(text.size()));
}

UnicodeString UnderscoredStr(std::u16string_view text) {
    return ReplacedCharWithChar(kSpace, u'_', text);
}

std::string AnsiStringReplace(std::string_view text, std::string_view old, std::string_view new_text,
                              TReplaceFlags flags) {
    // An empty old would match everywhere without moving forward, and the capacity estimate below
    // divides by its size.
    if (old.empty() || text.empty())
        return std::string(text);
    const bool ignore_case = (flags & rfIgnoreCase) != 0;
    const bool replace_all = (flags & rfReplaceAll) != 0;
    const std::string upper_old = ignore_case ? UpperCasedOld(old) : std::string();
    // A byte matches when it equals old's byte, or, ignoring case, when its ASCII upper case
    // equals the upper-cased one. The bytes of the text are folded by ASCII rules alone; the code
    // page's rules were applied only to old.
    auto matches_at = [&](size_t k, char c) {
        return c == old[k] || (ignore_case && AsciiUpper(c) == upper_old[k]);
    };

    // Reserves enough for the worst case so that the appends need no reallocation. With 10 bytes
    // of text, old of 2 and a new text of 3, at most five matches give 15 bytes and the estimate
    // is 18. The extra one covers a remainder shorter than old.
    const size_t capacity =
        new_text.size() > old.size() ? (text.size() / old.size() + 1) * new_text.size() : text.size();
    std::string out;
    out.reserve(std::max(capacity, text.size()));
    size_t i = 0;
    while (i < text.size()) {
        // This length test must come first: it stops the comparison from reading behind the end of
        // the text when fewer bytes are left than old has.
        bool found = i + old.size() <= text.size();
        for (size_t k = 0; found && k < old.size(); ++k)
            found = matches_at(k, text[i + k]);
        if (!found) {
            out.push_back(text[i++]);
            continue;
        }
        out.append(new_text);
        // Continues behind the matched bytes in the source, so inserted text is not searched again
        // and a new text containing old can't loop.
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
    // Trims first but doesn't look for quotes already there, so a quoted text gets a second pair.
    return kDoubleQuote + WideTrimSpaceOnly(text) + kDoubleQuote;
}

// The ellipsis comes on top of the n characters: "abcdef" cut to 3 becomes "abc" plus the
// ellipsis, four characters in all. A text that fits is returned as it is, without one.
UnicodeString FirstXCharactersOfString(std::u16string_view text, int32_t n, bool ellipsis) {
    if (n >= static_cast<int32_t>(text.size()))
        return UnicodeString(text);
    // A negative n counts as zero here; converted to size_t directly, it would become a huge
    // length and keep the whole text.
    UnicodeString out(text.substr(0, static_cast<size_t>(std::max(n, 0))));
    if (ellipsis)
        out.push_back(u'\u2026');
    return out;
}

UnicodeString BackwardsStr(std::u16string_view text) {
    return UnicodeString(text.rbegin(), text.rend());
}

// The last character gets its space too, so "ab" becomes "a b " and the length is exactly doubled.
UnicodeString InterspersedWithSpaces(std::u16string_view text) {
    UnicodeString out;
    out.reserve(text.size() * 2);
    for (char16_t c : text) {
        out.push_back(c);
        out.push_back(kSpace);
    }
    return out;
}

// Replaces one for one and keeps the length. Angle brackets become round ones and other characters
// of InvalidFilenameChars become underscores, so different names can end up the same.
UnicodeString AcceptableFilename(std::u16string_view text) {
    UnicodeString out(text);
    for (char16_t& c : out) {
        if (!InSet(c, InvalidFilenameChars))
            continue;
        c = c == u'>' ? u')' : c == u'<' ? u'(' : u'_';
    }
    return out;
}

// The extension is appended as given, so the caller includes its dot. A name that merely ends in a
// dot already counts as having an extension and is left alone.
void EnsureFileHasExtension(UnicodeString& file_name, std::u16string_view extension) {
    if (ExtensionDot(file_name) == std::u16string_view::npos)
        file_name.append(extension);
}

UnicodeString FilenameWithInsertion(std::u16string_view file_name, std::u16string_view insertion,
                                    bool before_extension) {
    UnicodeString out(file_name);
    const size_t dot = before_extension ? ExtensionDot(file_name) : std::u16string_view::npos;
    // Without a dot in the file-name part, or when before_extension is false, the insertion goes
    // to the end. Inserting "1" into "a.txt" gives "a1.txt" or "a.txt1".
    out.insert(dot == std::u16string_view::npos ? out.size() : dot, insertion);
    return out;
}

// ---------------------------------------------------------------------------
// Character tests and positions

bool IsAllUppercase(std::u16string_view text) {
    // Really tests that no lower-case letter occurs, so an empty text or one made of digits also
    // passes.
    return std::none_of(text.begin(), text.end(), IsLower);
}

bool ContainsAPercent(std::u16string_view text) {
    return InSet(u'%', text);
}

bool ContainsAlphanumCharacter(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), IsLetterOrDigit);
}

// The position counts from 1, so two spaces before a word give 3. A text without a character above
// the space gives -1.
int32_t FirstCharPosAboveSpace(std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] > kSpace)
            return static_cast<int32_t>(i + 1);
    return -1;
}

// Returns the character itself, which serves as a truth value, or U+0000. Leading characters of
// other categories, such as quotes and spaces, are passed over; an upper-case letter, a number or
// a currency sign settles the answer as no. So a quoted "hello" gives h, and "5 apples" gives
// U+0000.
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

// Walks back from the end to the first character that decides. Letters of the listed cases,
// numbers and currency signs mean true and punctuation means false; others, such as spaces, are
// passed over. "Done. " is false because of the dot behind its space. A text with nothing decisive
// is false.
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

// The character at pos itself is not looked at: in "a b", forwards from 1 gives 3 and backwards
// from 3 gives 1. A pos outside the text is clamped to its near end, so 0 searches forwards from
// the first character. The sums are made in 64 bits because pos plus or minus one could overflow
// at the limits of int32_t.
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

// Unlike NextOrLastNonSpaceCharPos, this starts at pos itself. The first visible character
// decides, and a visible symbol that IsPunctuation does not accept gives false just as a letter
// does.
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

// Returns a pointer into the caller's buffer, so it lasts only as long as that buffer. Single and
// double quotes both open a quoted stretch, which only the same kind closes. A quote left open
// hides the rest, and the result is then nullptr.
const char* FirstCharInBufferNotInQuotes(const char* buffer, char c) {
    if (buffer == nullptr)
        return nullptr;
    char open_quote = 0;
    for (const char* p = buffer; *p != 0; ++p) {
        if (open_quote != 0) {
            // Reading p[-1] stays inside the buffer, because an open quote means that at least one
            // character came before. A backslash counts only within quotes.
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

// ===========================================================================
// Tags and markup in text

namespace {

using Pos0 = std::size_t; // 0-based index into a text
constexpr Pos0 kNone = std::u16string_view::npos;

// The next closer at or after an index, found once per closer: the walks
// below only move forward, so the cursor never goes back and a text full of
// openers without closers stays linear.
class NextCloser {
public:
    // Keeps a view and not a copy, so the text must outlive the cursor.
    NextCloser(std::u16string_view text, char16_t closer) : text_(text), closer_(closer) {}
    Pos0 AtOrAfter(Pos0 i) {
        // A closer found earlier still serves if it lies at or after i, and a failed search holds
        // for any later i. That is right only because callers pass indexes that don't decrease.
        if (searched_ && (found_ == kNone || found_ >= i))
            return found_;
        found_ = text_.find(closer_, std::max(i, searched_from_));
        searched_from_ = found_ == kNone ? text_.size() : found_;
        searched_ = true;
        return found_;
    }

private:
    std::u16string_view text_;
    char16_t closer_;
    bool searched_ = false;
    Pos0 found_ = kNone;
    Pos0 searched_from_ = 0;
};

bool IsDecimalDigitChar(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool EndsWithDigit(const UnicodeString& s) {
    return !s.empty() && IsDecimalDigitChar(s.back());
}

// The comma depends on how the result ends: after "3" the number 5 gives "3,5", while after "3-"
// or "3," it is added directly. Callers can thus write the separator themselves or leave it to
// this function.
void AppendNumber(UnicodeString& result, std::u16string_view number) {
    if (EndsWithDigit(result))
        result += u',';
    result += number;
}

} // namespace

// Reads up to six opener and closer pairs, with openers at 0 to 5 and their closers six places
// higher. "<*>,[*]" first loses its stars, then "<" and ">" go to 0 and 6, "[" and "]" to 1 and 7.
// An item of one character is its own closer.
TIgnore_tag StringToIgnoreTag(std::u16string_view text) {
    TIgnore_tag tags{};
    UnicodeString kept;
    for (char16_t c : text)
        if (c != u'*' && c > u' ')
            kept += c;
    if (kept.empty())
        return tags;
    std::size_t item = 0;
    std::size_t start = 0;
    // A comma as the very first character is an item of its own: the pair
    // (",", ","); the items after it follow as usual.
    if (kept.front() == u',') {
        tags[0] = u',';
        tags[6] = u',';
        item = 1;
        start = 1;
    }
    while (start < kept.size()) {
        const std::size_t comma = kept.find(u',', start);
        const std::size_t end = comma == UnicodeString::npos ? kept.size() : comma;
        // An empty item still uses up its pair number and leaves both places zero, which
        // IgnoreTagToString takes as unused.
        if (end > start) {
            // Items beyond the sixth all land in the last pair, so the last one that isn't empty
            // wins.
            const std::size_t pair = std::min<std::size_t>(item, 5);
            tags[pair] = kept[start];
            tags[pair + 6] = kept[end - 1];
        }
        ++item;
        if (comma == UnicodeString::npos)
            break;
        start = comma + 1;
    }
    return tags;
}

UnicodeString IgnoreTagToString(const TIgnore_tag& tags) {
    UnicodeString result;
    for (std::size_t pair = 0; pair < 6; ++pair) {
        if (tags[pair] == 0 || tags[pair + 6] == 0)
            continue;
        if (!result.empty())
            result += u',';
        result += tags[pair];
        result += u'*';
        result += tags[pair + 6];
    }
    return result;
}

bool IsAnOffTag(std::u16string_view tag) {
    return tag.starts_with(u"</");
}

// Keeps everything after the opening bracket, attributes included, and a tag given without
// brackets simply gets a slash in front: "<b>" becomes "</b>" and "b" becomes "/b".
UnicodeString SameTagButSwitchedOff(std::u16string_view tag) {
    if (tag.empty())
        return {};
    if (tag.front() == u'<')
        return UnicodeString(u"</") + UnicodeString(tag.substr(1));
    return UnicodeString(u"/") + UnicodeString(tag);
}

// Puts the number in quotes before the closing bracket, so "<b>" with 3 becomes <b "3">. A text
// without that bracket at its end comes back unchanged.
UnicodeString TagOnNumbered(std::u16string_view tag, int32_t n) {
    if (!tag.ends_with(u'>'))
        return UnicodeString(tag);
    return UnicodeString(tag.substr(0, tag.size() - 1)) + u" \"" + IntToStr(n) + u"\">";
}

// Each end is checked by itself and only a missing bracket is added, so "(a" becomes "(a)" and an
// already bracketed text stays the same. An empty text becomes the bare pair.
UnicodeString BracketedWith(std::u16string_view text, char16_t opener, char16_t closer) {
    UnicodeString result;
    if (text.empty() || text.front() != opener)
        result += opener;
    result += text;
    if (text.empty() || text.back() != closer)
        result += closer;
    return result;
}

UnicodeString Angle_Bracketed(std::u16string_view text) {
    return BracketedWith(text, u'<', u'>');
}

UnicodeString Round_Bracketed(std::u16string_view text) {
    return BracketedWith(text, u'(', u')');
}

UnicodeString UNBracketedWith(std::u16string_view text, char16_t opener, char16_t closer) {
    if (text.empty())
        return {};
    std::size_t start = text.front() == opener ? 1 : 0;
    std::size_t end = text.back() == closer ? text.size() - 1 : text.size();
    // A lone character that equals both opener and closer gives start 1 and end 0; without this
    // test the unsigned subtraction below would wrap.
    if (end <= start)
        return {};
    return UnicodeString(text.substr(start, end - start));
}

UnicodeString UNAngle_Bracketed(std::u16string_view text) {
    return UNBracketedWith(text, u'<', u'>');
}

// Looks at the two ends only, so "<a>b<c>" passes although it is not one tag.
bool IsAngleBracketed(std::u16string_view text) {
    return !text.empty() && text.front() == u'<' && text.back() == u'>';
}

bool AngleBracketedSubstringInString(std::u16string_view text) {
    const Pos0 lt = text.find(u'<');
    return lt != kNone && text.find(u'>', lt + 1) != kNone;
}

// Splits off the first complete tag only. "<i>word</i>" gives the prefix "<i>" and the main part
// "word</i>", so a later tag stays in the main part. Without a complete tag the whole text is the
// main part.
TPalavraStr PalavraFromString(std::u16string_view text) {
    TPalavraStr parts;
    const Pos0 lt = text.find(u'<');
    const Pos0 gt = lt == kNone ? kNone : text.find(u'>', lt + 1);
    if (gt == kNone) {
        parts[dgso_main] = UnicodeString(text);
        return parts;
    }
    const UnicodeString tag(text.substr(lt, gt - lt + 1));
    if (lt == 0) {
        parts[dgso_prefix] = tag;
        parts[dgso_main] = UnicodeString(text.substr(gt + 1));
    } else {
        // After the word or inside it: the word is what is left around it.
        parts[dgso_main] = UnicodeString(text.substr(0, lt)) + UnicodeString(text.substr(gt + 1));
        parts[dgso_suffix] = tag;
    }
    return parts;
}

UnicodeString WithoutMarkup(std::u16string_view text, int32_t max_tag_length) {
    return WithoutMarkup(text, u'<', u'>', max_tag_length);
}

UnicodeString WithoutMarkup(std::u16string_view text, char16_t opener, char16_t closer,
                            int32_t max_tag_length) {
    if (max_tag_length <= 0)
        return UnicodeString(text);
    // The limit is compared with the distance from opener to closer, one less than the tag's
    // length: "<b>" has distance 2, so a limit of 2 removes it and a limit of 1 keeps it.
    const auto limit = static_cast<std::size_t>(max_tag_length);
    NextCloser closers(text, closer);
    UnicodeString result;
    result.reserve(text.size());
    Pos0 i = 0;
    while (i < text.size()) {
        if (text[i] != opener) {
            result += text[i++];
            continue;
        }
        const Pos0 c = closers.AtOrAfter(i + 1);
        if (c == kNone) {
            // An opener without a closer runs to the end of the text.
            if (text.size() - i <= limit)
                break;
        } else if (c - i <= limit) {
            i = c + 1;
            continue;
        }
        // When the closer is too far away, just the opener is copied and the scan goes on inside,
        // so a real tag further on is still found. With a limit of 3, "a < b <i>c" becomes "a < b
        // c".
        result += text[i++];
    }
    return result;
}

UnicodeString MarkupWithoutText(std::u16string_view text) {
    return MarkupWithoutText(text, u'<', u'>');
}

UnicodeString MarkupWithoutText(std::u16string_view text, char16_t opener, char16_t closer) {
    NextCloser closers(text, closer);
    UnicodeString result;
    // Moves on from the opener and not from the closer, so openers sharing a closer each give a
    // piece: "<a<b>" yields "<a<b>" followed by "<b>".
    for (Pos0 o = text.find(opener); o != kNone; o = text.find(opener, o + 1)) {
        const Pos0 c = closers.AtOrAfter(o + 1);
        if (c == kNone)
            break; // no later opener has a closer either
        result += text.substr(o, c - o + 1);
    }
    return result;
}

UnicodeString MarkupFreeTextFromAFile(std::u16string_view file_name, int32_t max_tag_length) {
    TStringList lines;
    lines.LoadFromFile(file_name);
    return WithoutMarkup(lines.Text(), max_tag_length);
}

UnicodeString ParaDivHeadingEndToCRLF(std::u16string_view text) {
    UnicodeString result(text);
    for (std::u16string_view end_tag : {u"</p>", u"</div>", u"</head>"})
        result = StringReplace(result, end_tag, u"\r\n", rfReplaceAll | rfIgnoreCase);
    return result;
}

// Ampersands are not touched, so text that already holds "&lt;" keeps it and a second call changes
// nothing more.
UnicodeString AnyAngleBracketsToHTML(std::u16string_view text) {
    UnicodeString result;
    result.reserve(text.size());
    for (char16_t c : text) {
        if (c == u'<')
            result += u"&lt;";
        else if (c == u'>')
            result += u"&gt;";
        else
            result += c;
    }
    return result;
}

// Returns up to n characters that end just before the 1-based pos. For "abcdef" with n 2 and pos
// 4, last is 3 and first is 2, giving "bc". Near the start the piece is shorter, and at pos 1 it
// is empty. The 64-bit sums avoid overflow for extreme arguments.
UnicodeString PrecedingContext(std::u16string_view text, int32_t n, int32_t pos) {
    if (n <= 0)
        return {};
    const int64_t last = std::min<int64_t>(int64_t(pos) - 1, int64_t(text.size()));
    const int64_t first = std::max<int64_t>(1, int64_t(pos) - n);
    if (last < first)
        return {};
    return UnicodeString(text.substr(std::size_t(first - 1), std::size_t(last - first + 1)));
}

UnicodeString OpenWithoutCloseTagInText(std::u16string_view /*first*/, std::u16string_view /*second*/,
                                        std::u16string_view text, bool skip_percent_tags,
                                        bool upper_case_only, int32_t context_length,
                                        const T2StringsAndIntegerBoolFunct& veto) {
    NextCloser closers(text, u'>');
    for (Pos0 o = text.find(u'<'); o != kNone; o = text.find(u'<', o + 1)) {
        const Pos0 c = closers.AtOrAfter(o + 1);
        if (c == kNone)
            break;
        const std::u16string_view tag = text.substr(o, c - o + 1);
        if (IsAnOffTag(tag))
            continue;
        // A tag holds at least its two brackets, because the closer is searched behind the opener,
        // so this inner range is valid even for "<>".
        if (upper_case_only &&
            std::any_of(tag.begin() + 1, tag.end() - 1, [](char16_t ch) { return IsLower(ch); }))
            continue;
        if (skip_percent_tags && tag.find(u'%') != kNone)
            continue;
        // The counterpart may stand anywhere, even before the opening tag, and must match in full:
        // an opening tag with attributes needs an off tag repeating them. This search starts at
        // the beginning for each tag, so its cost grows with tags times text length.
        if (text.find(SameTagButSwitchedOff(tag)) != kNone)
            continue;
        if (veto) {
            T2StringsAndIntegerRec rec;
            rec.int_ = static_cast<int32_t>(o + 1);
            rec.s1 = UnicodeString(tag);
            rec.s2 = PrecedingContext(text, context_length, rec.int_);
            // The callback confirms a tag by returning true; false passes it over and the search
            // continues. It gets the 1-based place of the tag and the text before it.
            if (!veto(rec))
                continue;
        }
        return UnicodeString(tag);
    }
    return {};
}

int32_t FindAndStudyStringInText(std::u16string_view text, char16_t opener, char16_t closer, int32_t limit,
                                 TStringAndIntegerLimitFunct fn) {
    NextCloser closers(text, closer);
    int32_t count = 0;
    Pos0 o = text.find(opener);
    while (o != kNone) {
        // The closer is looked for from the opener's own place.
        const Pos0 c = closers.AtOrAfter(o);
        if (c == kNone)
            break; // no later opener has a closer either
        ++count;
        TStringAndIntegerRec rec;
        rec.s = UnicodeString(text.substr(o, c - o + 1));
        rec.i = count;
        // A true answer ends the walk, and the piece just shown is already in the count. With a
        // null callback the walk simply counts.
        if (fn && fn(rec, limit))
            break;
        // Continues behind the closer, so pieces don't overlap and an opener inside one is not
        // counted.
        o = text.find(opener, c + 1);
    }
    return count;
}

namespace {

int32_t PercentOf(Pos0 index, std::size_t length) {
    // Counts the character itself, so the first of four gives 25 and the last gives 100. The
    // product is formed in 64 bits, since a hundredfold index could exceed int32_t in a long text.
    return length == 0 ? 0 : static_cast<int32_t>((int64_t(index) + 1) * 100 / int64_t(length));
}

bool CountExceedsLimit(const TStringAndIntegerRec& rec, int32_t limit) {
    // Being strictly greater, it stops one past the limit: with a limit of 3 the walk ends at the
    // fourth tag. A result above the limit therefore means "more than that" and not the full
    // number.
    return rec.i > limit;
}

bool NeverStop(const TStringAndIntegerRec&, int32_t) {
    return false;
}

} // namespace

// Reports through the callback and returns 0 in every case, unlike the counting overload. The
// closer is searched behind the opener, so equal characters pair up: with the double quote as
// both, two quoted words are two pieces.
int32_t FindAndStudyStringInText(std::u16string_view text, char16_t opener, char16_t closer,
                                 const TContextAndStringAtAndQuitFunct& fn, int32_t n) {
    NextCloser closers(text, closer);
    Pos0 o = text.find(opener);
    while (o != kNone) {
        const Pos0 c = closers.AtOrAfter(o + 1);
        if (c == kNone)
            break;
        const auto position = static_cast<int32_t>(o + 1);
        if (fn && fn(PrecedingContext(text, n, position), UnicodeString(text.substr(o, c - o + 1)),
                     PercentOf(o, text.size()), position))
            break;
        o = text.find(opener, c + 1);
    }
    return 0;
}

int32_t FindAndStudyStringInText(std::u16string_view text, std::u16string_view substring,
                                 const TContextsAndStringAtAndQuitFunct& fn, int32_t n) {
    if (substring.empty())
        return 0;
    // Overlapping occurrences are reported as well: "aa" in "aaa" is found at positions 1 and 2.
    for (Pos0 at = text.find(substring); at != kNone; at = text.find(substring, at + 1)) {
        const auto position = static_cast<int32_t>(at + 1);
        const Pos0 after = at + substring.size();
        // The start can equal the text's length when the match ends the text, which is still valid
        // for substr and gives an empty right context.
        const UnicodeString right(text.substr(after, n > 0 ? std::size_t(n) : 0));
        if (fn && fn(PrecedingContext(text, n, position), UnicodeString(substring), right,
                     PercentOf(at, text.size()), position))
            break;
    }
    return 0;
}

int32_t NumberOfTagsWithinChunk(std::u16string_view text) {
    return FindAndStudyStringInText(text, u'<', u'>', 0, &NeverStop);
}

int32_t NumberOfTagsWithinChunk(std::u16string_view text, int32_t limit) {
    return FindAndStudyStringInText(text, u'<', u'>', limit, &CountExceedsLimit);
}

// Compares names exactly, case included, and uses the first opening and the first closing tag; a
// closing tag that comes first makes found false. The flag distinguishes an element with an empty
// value from one that is absent.
UnicodeString SimpleTagValue(std::u16string_view name, std::u16string_view text, bool& found) {
    const UnicodeString open = u"<" + UnicodeString(name) + u">";
    const UnicodeString close = u"</" + UnicodeString(name) + u">";
    const Pos0 start = text.find(open);
    const Pos0 end = text.find(close);
    found = start != kNone && end != kNone && start < end;
    if (!found || start + open.size() > end)
        return {};
    return UnicodeString(text.substr(start + open.size(), end - start - open.size()));
}

UnicodeString TrimmedSimpleTagValue(std::u16string_view name, std::u16string_view text, bool& found) {
    const UnicodeString value = SimpleTagValue(name, text, found);
    std::size_t first = 0;
    std::size_t last = value.size();
    while (first < last && IsWhiteSpace(value[first]))
        ++first;
    while (last > first && IsWhiteSpace(value[last - 1]))
        --last;
    return value.substr(first, last - first);
}

UnicodeString ExtractMarkupDataFromText(std::u16string_view text, std::u16string_view start_marker,
                                        std::u16string_view end_marker) {
    if (start_marker.empty() || end_marker.empty())
        return {};
    const Pos0 start = text.find(start_marker);
    if (start == kNone)
        return {};
    // Searches from the beginning of the start marker, so an equal pair of markers finds the same
    // place twice and gives an empty result through the test below.
    const Pos0 end = text.find(end_marker, start);
    const Pos0 data = start + start_marker.size();
    if (end == kNone || end < data)
        return {};
    return UnicodeString(text.substr(data, end - data));
}

// Splits the text into plain pieces and coloured words, with the colour kept as a number in each
// entry's object. "a <#FF>red b" gives "a " with nullptr, "red " with 255 and "b" with nullptr. A
// plain piece is added even when empty.
std::unique_ptr<TStringList> StringlistFromStringWithHexColourWords(std::u16string_view text) {
    auto list = std::make_unique<TStringList>();
    Pos0 from = 0;
    for (;;) {
        const Pos0 mark = text.find(u"<#", from);
        const Pos0 gt = mark == kNone ? kNone : text.find(u'>', mark + 2);
        if (gt == kNone)
            break;
        list->AddObject(UnicodeString(text.substr(from, mark - from)), nullptr);
        // The dollar sign makes StrToInt read the digits as hexadecimal. Digits it can't read
        // raise its conversion error, and the list built so far is then freed by its owner.
        const int32_t colour = StrToInt(u"$" + UnicodeString(text.substr(mark + 2, gt - mark - 2)));
        const Pos0 space = text.find(u' ', gt + 1);
        if (space == kNone) {
            from = gt + 1;
            continue;
        }
        list->AddObject(UnicodeString(text.substr(gt + 1, space - gt)),
                        reinterpret_cast<void*>(static_cast<intptr_t>(colour)));
        from = space + 1;
    }
    list->AddObject(UnicodeString(text.substr(from)), nullptr);
    return list;
}

// Brings "x41" and "41h" to "$41", the hexadecimal form TryStrToInt reads; "65" stays decimal.
UnicodeString BracedNumberStrToDigitalformat(std::u16string_view text) {
    UnicodeString s = UpperCase(text);
    if (!s.empty() && s.front() == u'X')
        s.front() = u'$';
    if (!s.empty() && s.back() == u'H') {
        s.pop_back();
        s.insert(s.begin(), u'$');
    }
    return s;
}

namespace {

// The braced references "{CHR(n)}", in any case.
void ResolveBracedReferences(UnicodeString& s) {
    const UnicodeString opening = u"{CHR(";
    Pos0 from = 0;
    for (;;) {
        // The index found in this copy is used on s itself, so it relies on UpperCase keeping the
        // length. The copy is made anew each round because a replacement shortens s.
        const UnicodeString upper = UpperCase(s);
        const Pos0 start = upper.find(opening, from);
        if (start == kNone)
            return;
        const Pos0 inner = start + opening.size();
        const Pos0 close = s.find(u")}", inner);
        // An opening without its ")}" or with nothing between them ends the whole search, and
        // references after it stay as written.
        if (close == kNone || close == inner)
            return;
        int32_t code = 0;
        if (TryStrToInt(BracedNumberStrToDigitalformat(std::u16string_view(s).substr(inner, close - inner)),
                        code))
            s.replace(start, close + 2 - start, 1, static_cast<char16_t>(code & 0xFFFF));
        // Steps over the new character, or over the brace of a reference whose number could not be
        // read, so each round makes progress.
        from = start + 1;
    }
}

// One hash reference at the first "#": "#66", "#x42;", "#$42"; false when
// there is no "#" or it cannot be read.
bool ResolveFirstHashReference(UnicodeString& s) {
    static constexpr std::u16string_view kHexSignals = u"Xx$Hh";
    static constexpr std::u16string_view kHexDigits = u"0123456789ABCDEFabcdef";
    const Pos0 hash = s.find(u'#');
    if (hash == kNone)
        return false;
    Pos0 i = hash + 1;
    while (i < s.size() && kHexSignals.find(s[i]) != kNone)
        ++i;
    // At least one signal after the "#" selects hexadecimal: "#x42;" is read as $42 and becomes
    // "B", while "#66" is read as decimal and gives the same letter.
    const bool hex = i > hash + 1;
    const Pos0 digits = i;
    while (i < s.size() && (hex ? kHexDigits.find(s[i]) != kNone : IsDecimalDigitChar(s[i])))
        ++i;
    if (i == digits)
        return false;
    int32_t code = 0;
    const UnicodeString number = (hex ? u"$" : u"") + s.substr(digits, i - digits);
    if (!TryStrToInt(number, code))
        return false;
    // Only a hexadecimal reference takes its semicolon along; after a decimal one it stays in the
    // text.
    if (hex && i < s.size() && s[i] == u';')
        ++i;
    s.replace(hash, i - hash, 1, static_cast<char16_t>(code & 0xFFFF));
    return true;
}

} // namespace

UnicodeString KNFormattedReadableStringToWorkString(std::u16string_view text) {
    UnicodeString s(text);
    ResolveBracedReferences(s);
    // Ends because each success replaces two or more characters with one. The search restarts at
    // the first "#", so one that can't be read ends the loop and leaves later ones alone. A "#"
    // produced by a reference is read again: "#x23;66" turns into "#66" and then "B".
    while (ResolveFirstHashReference(s)) {
    }
    return s;
}

UnicodeString KNFormattedWorkStringToReadableString(std::u16string_view text, int32_t limit) {
    UnicodeString result;
    for (char16_t c : text) {
        // Codes below the limit are written in the braced form, so with a limit of 32 a tab
        // becomes "{CHR(9)}". A limit of zero or less leaves the text unchanged.
        if (int32_t(c) < limit)
            result += u"{CHR(" + IntToStr(c) + u")}";
        else
            result += c;
    }
    return result;
}

// ===========================================================================
// Number lists and ranges

std::unique_ptr<TStringList> TArrayOfIntegersToStringlist(const std::vector<int32_t>& numbers,
                                                          int32_t offset) {
    auto list = std::make_unique<TStringList>();
    for (int32_t n : numbers)
        list->Add(IntToStr(int64_t(n) + offset));
    return list;
}

UnicodeString HumanAbbreviatedNumberListString(const std::vector<int32_t>& numbers, int32_t offset) {
    return HumanAbbreviatedNumberListString(*TArrayOfIntegersToStringlist(numbers, offset));
}

// Joins numbers that follow each other by one, in the order given; nothing is sorted, and lines
// that aren't numbers are skipped. For 1, 2, 3, 5 the text grows as "1", "1-", "1-" and "1-3,5".
UnicodeString HumanAbbreviatedNumberListString(const TStringList& lines) {
    std::vector<int32_t> numbers;
    numbers.reserve(lines.Count());
    for (int i = 0; i < lines.Count(); ++i) {
        int32_t n = 0;
        if (TryStrToInt(lines[i], n))
            numbers.push_back(n);
    }
    UnicodeString result;
    int64_t run_start = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const int64_t n = numbers[i];
        const bool continues = i > 0 && n == int64_t(numbers[i - 1]) + 1;
        if (continues) {
            // A dash at the end of the result marks an open run. It is written once, at the run's
            // second number, and later numbers add nothing until the run ends.
            if (!result.ends_with(u'-')) {
                run_start = numbers[i - 1];
                result += u'-';
            }
            // No further number will close a run that reaches the end, so it is closed here, again
            // with a comma when it has just two members.
            if (i + 1 == numbers.size()) {
                if (n - run_start == 1)
                    result.back() = u',';
                AppendNumber(result, IntToStr(n));
            }
        } else if (result.ends_with(u'-')) {
            // A run of two numbers is written 'a,b'.
            if (numbers[i - 1] - run_start == 1)
                result.back() = u',';
            result += IntToStr(numbers[i - 1]) + u"," + IntToStr(n);
        } else {
            AppendNumber(result, IntToStr(n));
        }
    }
    return result;
}

namespace {

constexpr int64_t kMaxNumbersInARange = 50'000'000;

// One pass over the short form. Numbers and ranges are reported as they end.
template <typename OnNumber, typename OnRange, typename OnComma>
void WalkShortForm(std::u16string_view text, OnNumber on_number, OnRange on_range, OnComma on_comma) {
    UnicodeString buffer;
    // Ranges are counted together: many ranges each below the limit fill
    // memory as surely as one above it.
    int64_t numbers_in_ranges = 0;
    Pos0 i = 0;
    while (i < text.size()) {
        // Characters other than digits, commas and dashes are ignored without ending a number, so
        // "1 2" reads as 12.
        const char16_t c = text[i++];
        if (IsDecimalDigitChar(c)) {
            buffer += c;
        } else if (c == u',') {
            // The buffer is empty here after a range or between two commas, so on_number must cope
            // with an empty text. "3-5,8" reports the range 3 to 5, then an empty number, a comma
            // and 8.
            on_number(buffer);
            on_comma();
            buffer.clear();
        } else if (c == u'-') {
            int32_t lo = 0;
            // A missing start reads as 0, so "-5" covers 0 to 5.
            if (!TryStrToInt(buffer, lo))
                lo = 0;
            const Pos0 digits = i;
            while (i < text.size() && IsDecimalDigitChar(text[i]))
                ++i;
            int32_t hi = 0;
            // The end must follow the dash directly. A range that runs backwards or lacks its end
            // is dropped along with its start.
            if (i > digits && TryStrToInt(text.substr(digits, i - digits), hi) && hi >= lo) {
                // A typing slip such as "1-2000000000" would otherwise try to
                // hold billions of numbers; no list of the suite comes near this.
                numbers_in_ranges += int64_t(hi) - lo + 1;
                if (numbers_in_ranges > kMaxNumbersInARange)
                    throw EConvertError(u"Number range too large: " + IntToStr(lo) + u"-" + IntToStr(hi));
                on_range(lo, hi);
            }
            buffer.clear();
        }
    }
    on_number(buffer);
}

// A text naming too many numbers is refused by a first walk that expands
// nothing, before any memory is taken for them.
void CheckShortFormSize(std::u16string_view text) {
    WalkShortForm(
        text, [](const UnicodeString&) {}, [](int32_t, int32_t) {}, [] {});
}

} // namespace

std::vector<int32_t> HumanAbbreviatedNumberListStringAsIntegers(std::u16string_view text, int32_t offset) {
    CheckShortFormSize(text);
    std::vector<int32_t> numbers;
    WalkShortForm(
        text,
        [&](const UnicodeString& buffer) {
            int32_t n = 0;
            // The offset is subtracted here, whereas TArrayOfIntegersToStringlist adds it, so the
            // same offset serves both directions: with 1, "1-3" gives 0, 1, 2.
            if (!buffer.empty() && TryStrToInt(buffer, n))
                numbers.push_back(static_cast<int32_t>(int64_t(n) - offset));
        },
        [&](int32_t lo, int32_t hi) {
            // The counter has 64 bits because a range may end at the largest int32_t, where a
            // 32-bit counter would overflow before the loop could end.
            for (int64_t n = lo; n <= hi; ++n)
                numbers.push_back(static_cast<int32_t>(n - offset));
        },
        [] {});
    return numbers;
}

// Single numbers and commas are copied as typed, while a range is written out number by number.
// "1-3,5" grows to "1,2,3", gets the typed comma and ends as "1,2,3,5". Leading zeros therefore
// last in single numbers but not in ranges.
UnicodeString HumanAbbreviatedNumberListStringExpanded(std::u16string_view text) {
    CheckShortFormSize(text);
    UnicodeString result;
    WalkShortForm(
        text, [&](const UnicodeString& buffer) { result += buffer; },
        [&](int32_t lo, int32_t hi) {
            for (int64_t n = lo; n <= hi; ++n)
                AppendNumber(result, IntToStr(n));
        },
        [&] { result += u','; });
    return result;
}

// Finds the n-th number, counted from 1, of the expanded list. When there are fewer, or n is below
// 1, the last number is returned: "1-3,7" gives "2" for 2 and "7" for 9. A list without numbers
// gives an empty text.
UnicodeString ANumberInHumanString(std::u16string_view text, int32_t n) {
    const UnicodeString expanded = HumanAbbreviatedNumberListStringExpanded(Trim(text));
    UnicodeString current;
    UnicodeString last;
    int32_t count = 0;
    // Runs one step past the end so that a number reaching the end of the text is also completed.
    for (std::size_t i = 0; i <= expanded.size(); ++i) {
        if (i < expanded.size() && IsDecimalDigitChar(expanded[i])) {
            current += expanded[i];
            continue;
        }
        if (current.empty())
            continue;
        last = current;
        current.clear();
        if (++count == n)
            break;
    }
    int32_t value = 0;
    return TryStrToInt(last, value) ? last : UnicodeString();
}

UnicodeString HumanAbbreviatedNumberListStringToMonths(std::u16string_view text) {
    UnicodeString result(text);
    for (int32_t month = 1; month <= 12; ++month) {
        // Months are looked for with two digits, so "01" is replaced and a bare "1" is not. Only
        // the first occurrence of each month is changed.
        const UnicodeString digits = Format(u"%.2d", {month});
        const Pos0 at = result.find(digits);
        if (at != kNone)
            result.replace(at, digits.size(), UserDefaultFormatSettings.ShortMonthNames[month - 1]);
    }
    return result;
}

// Expects lines that hold numbers in ascending order and puts n before the first larger one: 5
// goes between 2 and 7. A line that isn't a number makes StrToInt raise its error before anything
// is inserted.
void ForceItemsToInclude(TStringList& lines, int32_t n) {
    const UnicodeString number = IntToStr(n);
    if (lines.IndexOf(number) >= 0)
        return;
    // Starting at -1 lets zero or a positive number go in front of the first line; a negative n
    // fails the test below and is added at the end.
    int64_t prev = -1;
    for (int i = 0; i < lines.Count(); ++i) {
        const int32_t c = StrToInt(lines[i]);
        if (prev < n && n < c) {
            lines.Insert(i, number);
            return;
        }
        prev = c;
    }
    lines.Add(number);
}

// The caller fixes the number of flags by the vector's size, which isn't changed; all are cleared
// first. With counting from 1, "2-4" sets the flags at indexes 1 to 3.
void ConvertStringToRangeOfBoolean(std::u16string_view text, bool zero_based, std::vector<bool>& flags) {
    std::fill(flags.begin(), flags.end(), false);
    if (flags.empty())
        return;
    const int64_t last = int64_t(flags.size()) - 1;
    const auto entry = [&](int32_t m) {
        // Numbers outside the flags are moved to the nearest end, so 99 with ten flags sets the
        // last one. This also keeps the indexes below in range.
        return std::clamp<int64_t>(zero_based ? m : int64_t(m) - 1, 0, last);
    };
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(u',', start);
        if (comma == kNone)
            comma = text.size();
        const UnicodeString item = Trim(text.substr(start, comma - start));
        start = comma + 1;
        // The index of the last flag was taken before this yield, so a handler must not resize the
        // flags or change the text.
        MyYieldProcess();
        const Pos0 dash = item.find(u'-');
        int32_t a = 0;
        int32_t b = 0;
        if (dash == kNone) {
            if (TryStrToInt(item, a))
                flags[entry(a)] = true;
            continue;
        }
        const UnicodeString from = Trim(std::u16string_view(item).substr(0, dash));
        const UnicodeString to = Trim(std::u16string_view(item).substr(dash + 1));
        // An open end reaches the first or the last flag.
        const bool from_ok = from.empty() || TryStrToInt(from, a);
        const bool to_ok = to.empty() || TryStrToInt(to, b);
        // An item with an unreadable end is left out as a whole; the others still count.
        if (!from_ok || !to_ok)
            continue;
        const int64_t first = from.empty() ? 0 : entry(a);
        const int64_t final = to.empty() ? last : entry(b);
        for (int64_t e = first; e <= final; ++e)
            flags[e] = true;
    }
}

// ---------------------------------------------------------------------------
// Code pages and fixed-size copies

char copyA[256];
// Both buffers are shared by the GetCopyOf functions, which return pointers to them. A returned
// text lasts until the next call that fills the same buffer, and two threads must not use them at
// once.
char16_t copyW[256];

// The length comes from the caller, so the bytes need no terminator, and zero bytes within the
// length are passed on too.
UnicodeString ConvertedToString(int32_t code_page, const char* bytes, int32_t length) {
    if (bytes == nullptr || length <= 0)
        return {};
    return CodePageToUnicode(static_cast<uint32_t>(code_page),
                             std::string_view(bytes, static_cast<size_t>(length)));
}

UnicodeString ConvertedToString(uint32_t locale, const std::string& bytes) {
    // Passing c_str() ends the text at its first zero byte, unlike the overload below, which
    // passes the whole string.
    return CodePageToUnicode(LCIDToCodePage(locale), bytes.c_str());
}

UnicodeString ConvertedToString(const std::string& bytes) {
    return CodePageToUnicode(CP_ACP, bytes);
}

std::string ConvertedFromString(int32_t code_page, const char16_t* text) {
    if (text == nullptr)
        return {};
    return UnicodeToCodePage(static_cast<uint32_t>(code_page), text);
}

std::string ConvertedFromString(uint32_t locale, const char16_t* text) {
    return ConvertedFromString(static_cast<int32_t>(LCIDToCodePage(locale)), text);
}

std::string ConvertedFromString(const char16_t* text) {
    return ConvertedFromString(static_cast<int32_t>(CP_ACP), text);
}

namespace {

const char16_t* FillCopyW(std::u16string_view text) {
    // Clears the whole buffer first, so the text must not lie in copyW itself or it would be wiped
    // before the copy.
    std::fill(std::begin(copyW), std::end(copyW), u'\0');
    // At most 255 characters are copied, leaving the last zero as terminator; anything longer is
    // cut without notice.
    std::copy_n(text.begin(), std::min<size_t>(text.size(), 255), copyW);
    return copyW;
}

const char* FillCopyA(std::string_view bytes) {
    std::fill(std::begin(copyA), std::end(copyA), '\0');
    std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), 255), copyA);
    return copyA;
}

} // namespace

const char16_t* GetCopyOfAnsiEncodedAsUnicode(const std::string& bytes, uint32_t locale) {
    return FillCopyW(ConvertedToString(locale, bytes));
}

// The locale is ignored because the bytes are copied without conversion.
const char* GetCopyOfAnsiEncodedAsAnsi(const std::string& bytes, uint32_t) {
    return FillCopyA(bytes);
}

const char16_t* GetCopyOfSTringEncodedASUnicode(std::u16string_view text, uint32_t) {
    return FillCopyW(text);
}

const char* GetCopyOfSTringEncodedAsAnsi(std::u16string_view text, uint32_t locale) {
    return FillCopyA(UnicodeToCodePage(LCIDToCodePage(locale), text));
}

// Codes of 0x10000 and above need two UTF-16 units and can't fit in one, so they become a question
// mark.
char16_t WideCharFromCardinal(uint32_t code) {
    return code < 0x10000 ? static_cast<char16_t>(code) : u'?';
}

UnicodeString WideStringFromCardinal(uint32_t code) {
    return UnicodeString(1, WideCharFromCardinal(code));
}

void UnicodeAppendToTextFile(const UnicodeString& file_name, const TStringList& lines) {
    AddToFileOfChar(file_name, lines.Text());
}

void AnsiAppendToTextFile(const UnicodeString& file_name, const TStringList& lines) {
    // This mode opens an existing file and doesn't create one, so a missing file raises an error.
    // Other programs may keep the file open meanwhile.
    TFileStream f(file_name, fmOpenReadWrite | fmShareDenyNone);
    // Positions the stream once; each write then moves it on, so the lines follow one another
    // behind the old content.
    f.Seek(0, soEnd);
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string line = UnicodeToCodePage(CP_ACP, lines[i]) + Ansicrlf;
        f.WriteBuffer(line.data(), static_cast<int64_t>(line.size()));
    }
}

} // namespace kn
