/*
 * Cuts text into sentences, lines, words and n-grams and counts them, within one text or over
 * several. The position scanners such as EndOfSentence take and return 1-based positions, while
 * the line and word code works with 0-based indexes. Word and n-gram lists keep each count in the
 * object slot of its line, written with AsObject and read with FreqOfLine, and the similarity
 * functions rest on that. For repeated sentences, SetSettings comes first, LoadATextFile fills
 * txt, AddToRepeatedSentencesInTxt gathers its sentences into chunks_list, and the two sorts
 * reorder that list.
 */
#include "genpack1/my_string_functions_sentences.h"

#include "genpack1/Kdef.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Useful_classes_stringlist_sorts.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/my_string_functions_locale.h"
#include "genpack1/sentence_terminators.h"
#include "platform/rtl/character.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace kn {
namespace {

constexpr char16_t kCR = u'\r';
constexpr char16_t kLF = u'\n';
constexpr std::u16string_view kCRLF = u"\r\n";

// Character-type bits of the first type set.
constexpr uint16_t C1_UPPER = 0x0001, C1_LOWER = 0x0002, C1_DIGIT = 0x0004, C1_SPACE = 0x0008,
                   C1_PUNCT = 0x0010, C1_CNTRL = 0x0020, C1_BLANK = 0x0040, C1_ALPHA = 0x0100;
constexpr uint32_t CT_CTYPE1 = 1;

// Text characters by 1-based position.
char16_t At(std::u16string_view text, int32_t pos) {
    // Nothing is checked here: pos must lie between 1 and the length, which each caller's loop
    // bounds have to ensure.
    return text[static_cast<size_t>(pos - 1)];
}

int32_t Len(std::u16string_view text) {
    return static_cast<int32_t>(text.size());
}

// Both ends are included, so from 3 to 5 takes three characters. An end before the start gives an
// empty string, but from must be at least 1, or the subtraction wraps and substr throws.
UnicodeString Between(std::u16string_view text, int32_t from, int32_t to) {
    if (to < from)
        return {};
    return UnicodeString(text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1)));
}

// The search halves the range, so the tables must be in ascending order; an entry out of place
// could be missed.
bool InSortedTable(const char16_t* begin, const char16_t* end, char16_t c) {
    return std::binary_search(begin, end, c);
}

bool IsSentenceTerminatorChar(char16_t c) {
    return InSortedTable(basic_sent_terminators.data(),
                         basic_sent_terminators.data() + basic_sent_terminators.size(), c) ||
           InSortedTable(other_sent_terminators.data(),
                         other_sent_terminators.data() + other_sent_terminators.size(), c);
}

bool IsPunctNotEndingSentence(char16_t c) {
    return InSortedTable(punct_not_ending_sent.data(),
                         punct_not_ending_sent.data() + punct_not_ending_sent.size(), c);
}

bool IsUpperCaseLetter(char16_t c) {
    return GetUnicodeCategory(c) == ucUppercaseLetter;
}

bool IsLowerCaseLetter(char16_t c) {
    return GetUnicodeCategory(c) == ucLowercaseLetter;
}

// The count itself is stored as the pointer value and no object exists behind it. Such a slot must
// never be dereferenced or freed, only read back through FreqOfLine.
void* AsObject(int32_t value) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(value));
}

} // namespace

// ---------------------------------------------------------------------------
// Sentence ends and starts

bool IsPotentialSentenceTerminator(char16_t c) {
    // The cheap range tests come first so that plain letters, blanks and control characters leave
    // before any table is searched.
    if (c < 0x21 || (c >= 0x40 && c <= 0x7D))
        return false;
    if (c == u'!' || c == u'.' || c == u'?')
        return true;
    // The first entry serves as the lower bound of the table, which therefore must be sorted and
    // not empty.
    if (c < other_sent_terminators.front())
        return false;
    return InSortedTable(other_sent_terminators.data(),
                         other_sent_terminators.data() + other_sent_terminators.size(), c);
}

// A terminator counts only once a letter or digit has been seen from pos on and when no letter or
// digit follows it directly. In "Go 3.5 now. Yes" the point at 5 is passed over and 11 is
// returned. The last character ends a sentence whatever it is, so -1 means there was no letter or
// digit from pos on.
int32_t EndOfSentence(int32_t pos, std::u16string_view text) {
    const int32_t n = Len(text);
    bool seen_letter = false;
    for (int32_t p = std::max(pos, 1); p <= n; ++p) {
        if (IsLetterOrDigit(At(text, p)))
            seen_letter = true;
        if (!seen_letter)
            continue;
        const bool last = p == n;
        if ((last || IsPotentialSentenceTerminator(At(text, p))) &&
            (last || (p > 1 && !IsLetterOrDigit(At(text, p + 1)))))
            return p;
    }
    return -1;
}

// The walk stops at the last position without testing it, so the character found there may be
// neither letter nor digit. A pos beyond the end comes back unchanged.
int32_t FirstLetterOrDigitPosAfterSentenceEnd(std::u16string_view text, int32_t pos) {
    const int32_t n = Len(text);
    pos = std::max(pos, 1);
    while (pos < n && !IsLetterOrDigit(At(text, pos)))
        ++pos;
    return pos;
}

// Only a lower-case letter before the last position answers false. Digits, letters without case,
// the last character and positions outside the text all answer true, which lets
// FirstValidStartOfSentence stop there.
bool FirstCharAfterSentenceEndUpperCase(std::u16string_view text, int32_t pos) {
    return !(pos >= 1 && pos < Len(text) && IsLowerCaseLetter(At(text, pos)));
}

// A start in lower case is taken for the middle of a sentence: the search moves to that sentence's
// end and tries again. In "and so. Then" position 1 is refused, the end is found at 7 and the
// answer is 9. Each round ends beyond r, so the loop advances.
int32_t FirstValidStartOfSentence(std::u16string_view text, int32_t pos) {
    for (;;) {
        const int32_t r = FirstLetterOrDigitPosAfterSentenceEnd(text, pos);
        if (FirstCharAfterSentenceEndUpperCase(text, r))
            return r;
        const int32_t e = EndOfSentence(r + 1, text);
        if (e < 0)
            return Len(text) + 1;
        pos = e;
    }
}

bool FirstLetterIsCapitalised(std::u16string_view text) {
    return !text.empty() && IsUpperCaseLetter(text.front());
}

bool NextWordCapitalised(std::u16string_view text, int32_t pos) {
    const int32_t n = Len(text);
    if (n == 0)
        return false;
    // Clamping makes any pos usable on a text that is not empty. If no letter or digit follows,
    // the last character is tested instead, and anything but an upper-case letter answers false.
    pos = std::clamp(pos, 1, n);
    while (pos < n && !IsLetterOrDigit(At(text, pos)))
        ++pos;
    return IsUpperCaseLetter(At(text, pos));
}

// ---------------------------------------------------------------------------
// Splitting paragraphs into sentences

std::unique_ptr<TStringList> SentencesExtractedFromParagraph(bool include_unterminated, int32_t min_length,
                                                             std::u16string_view text) {
    // One pass over the characters: a capital, a caseless letter or a number opens a sentence, and
    // a terminator closes it once enough letters have been counted. With a minimum of 5, the point
    // in "Dr. Smith left." comes after two letters and is passed over, so the whole text is one
    // sentence.
    auto result = std::make_unique<TStringList>();
    const int32_t n = Len(text);
    int32_t start = 0; // none
    // Counts letters, numbers and marks since the last sentence was taken, including lower-case
    // ones met before a new sentence has opened.
    int32_t letters = 0;
    auto take = [&](int32_t to) {
        UnicodeString sentence = Trim(Between(text, start, to));
        // The trimmed text must be longer than the minimum, not equal to it. The letter count
        // starts again even when the sentence is dropped, and the caller resets start.
        if (Len(sentence) > min_length)
            result->Add(std::move(sentence));
        letters = 0;
    };
    for (int32_t i = 1; i <= n; ++i) {
        const char16_t c = At(text, i);
        switch (GetUnicodeCategory(c)) {
        case ucLowercaseLetter:
        case ucModifierLetter:
        case ucCombiningMark:
        case ucEnclosingMark:
        case ucNonSpacingMark:
            ++letters;
            break;
        case ucOtherLetter:
        case ucTitlecaseLetter:
        case ucUppercaseLetter:
        case ucDecimalNumber:
        case ucLetterNumber:
        case ucOtherNumber:
            if (start == 0)
                start = i;
            ++letters;
            break;
        case ucOtherPunctuation:
            // A decimal digit right after the mark keeps numbers such as 3.5 together.
            if (letters >= min_length && start != 0 && IsPotentialSentenceTerminator(c) &&
                (i == n || GetUnicodeCategory(At(text, i + 1)) != ucDecimalNumber)) {
                take(i);
                start = 0;
            }
            break;
        default:
            break;
        }
        // A terminator accepted as the last character has already set start to 0, so the same
        // sentence is not taken a second time here.
        if (i == n && include_unterminated && start != 0)
            take(n);
    }
    return result;
}

namespace {

// Pieces that are blank after trimming are not entered, so separators in a row leave no empty
// lines.
void AddTrimmed(TStringList& list, std::u16string_view piece) {
    UnicodeString trimmed = Trim(piece);
    if (!trimmed.empty())
        list.Add(std::move(trimmed));
}

} // namespace

// Marks each tag of at most max_tag_length characters as punctuation only.
// A "<" with no ">" within that many characters is no tag: the walk goes on
// after the characters looked at, which are left as they were.
void HideTags(std::u16string_view text, int32_t max_tag_length, std::vector<uint16_t>& types) {
    const size_t n = text.size();
    // A negative limit counts as 0, and then no tag is hidden, because the scan stops at the "<"
    // itself.
    const size_t longest = static_cast<size_t>(std::max(max_tag_length, 0));
    size_t i = 0;
    while (i < n) {
        if (text[i] != u'<') {
            ++i;
            continue;
        }
        size_t k = i;
        // The limit counts the characters before the ">", so "<b>" needs a limit of at least 2.
        // The ">" keeps its own type, since the fill ends just before it.
        while (k < n && text[k] != u'>' && k - i < longest)
            ++k;
        if (k < n && text[k] == u'>')
            std::fill(types.begin() + static_cast<std::ptrdiff_t>(i),
                      types.begin() + static_cast<std::ptrdiff_t>(k), static_cast<uint16_t>(C1_PUNCT));
        i = k + 1;
    }
}

namespace {

// Characters that never end a sentence in the aligner's splitter.
bool NeverEndsSentence(char16_t c) {
    // These all belong to the category of other punctuation, so they would pass the category test
    // in SentencesFromParagraph and have to be ruled out one by one.
    switch (c) {
    case 0x22:
    case 0x23:
    case 0x25:
    case 0x26:
    case 0x27:
    case 0x2A:
    case 0x2C:
    case 0x2F:
    case 0x3A:
    case 0x3B:
    case 0x40:
    case 0x5C:
    case 0xA1:
    case 0xB7:
    case 0xBF:
        return true;
    default:
        return false;
    }
}

} // namespace

// With a separator the text is simply split at it and nothing else is analysed. Without one,
// sentence ends are worked out from the character types of the locale, and the list stays empty
// when those types cannot be read.
std::unique_ptr<TStringList> SentencesFromParagraph(std::u16string_view text, std::u16string_view separator,
                                                    uint32_t locale, int32_t max_tag_length) {
    auto result = std::make_unique<TStringList>();
    if (text.empty())
        return result;
    if (!separator.empty()) {
        size_t from = 0;
        for (size_t at = text.find(separator); at != std::u16string_view::npos;
             at = text.find(separator, from)) {
            AddTrimmed(*result, text.substr(from, at - from));
            from = at + separator.size();
        }
        AddTrimmed(*result, text.substr(from));
        return result;
    }
    const size_t n = text.size();
    // The extra entries let the code below read types[i + 1] and types[k] at the very end of the
    // text without a bounds test.
    std::vector<uint16_t> types(n + 2, 0);
    if (!GetStringTypeExNT2000(true, locale, CT_CTYPE1, text.data(), static_cast<int32_t>(n), types.data()))
        return result;
    // The entry after the last character counts as a letter.
    types[n] = C1_ALPHA;
    if (text.find(u'<') != std::u16string_view::npos)
        HideTags(text, max_tag_length, types);

    // Start is the first character not yet given to a sentence. The loop begins at 1, so a mark
    // opening the text cannot end a sentence.
    size_t start = 0;
    for (size_t i = 1; i < n; ++i) {
        const char16_t c = text[i];
        if ((types[i] & C1_PUNCT) == 0 || GetUnicodeCategory(c) != ucOtherPunctuation)
            continue;
        if (c > 0xBF && IsPunctNotEndingSentence(c))
            continue;
        if (NeverEndsSentence(c))
            continue;
        // A terminator with a lower-case letter or digit right behind it belongs to a number or
        // abbreviation such as "3.5" or "e.g".
        if (IsSentenceTerminatorChar(c) && (types[i + 1] & (C1_LOWER | C1_DIGIT)) != 0)
            continue;
        // Walk to the next letter or digit; the sentence ends at the first
        // space-like character on the way, else just before that letter.
        size_t k = i + 1;
        size_t end = 0;
        bool spaced = false;
        while (k < n && (types[k] & (C1_ALPHA | C1_DIGIT)) == 0) {
            if (!spaced && (types[k] & (C1_SPACE | C1_CNTRL | C1_BLANK)) != 0) {
                end = k;
                spaced = true;
            }
            ++k;
        }
        // With no blank on the way, everything before the next letter stays with this sentence, so
        // "End.<b>Next" is cut after the tag. With a blank, a closing quote or bracket before it
        // stays here too.
        if (!spaced)
            end = k - 1;
        // A lower-case letter after the gap means the sentence goes on, as in "etc. and". The
        // entry past the end has no lower-case bit, so a final terminator is accepted.
        if ((types[k] & C1_LOWER) != 0)
            continue;
        AddTrimmed(*result, text.substr(start, end - start + 1));
        start = end + 1;
        // Jumping to the end already found keeps further marks in the same gap from closing
        // another sentence: "Wait?! No" is cut once, after "?!".
        i = std::max(i, end);
    }
    // What follows the last accepted end is kept as a sentence even without a terminator.
    if (start < n)
        AddTrimmed(*result, text.substr(start));
    return result;
}

// ---------------------------------------------------------------------------
// Line breaks

bool IsFlowingText(std::u16string_view text) {
    // One line of more than 120 characters before its break is enough to call the text flowing.
    // The stretch after the last break is not measured.
    size_t line_start = 0;
    for (size_t at = text.find(kCRLF); at != std::u16string_view::npos; at = text.find(kCRLF, at + 2)) {
        if (at - line_start > 120)
            return true;
        line_start = at + 2;
    }
    return false;
}

UnicodeString FlowingTextWithLineBreaksHandled(std::u16string_view text) {
    if (IsFlowingText(text))
        return UnicodeString(text);
    constexpr std::u16string_view kParagraphMark = u"\u0008\u0007\u000B\u0007";
    // Paragraph breaks are swapped for a mark first so that the joining loop cannot touch them,
    // and put back at the end. "one", a break, "two", two breaks and "three" thus become "one
    // two", two breaks and "three".
    UnicodeString marked = StringReplace(text, u"\r\n\r\n", kParagraphMark, rfReplaceAll);
    UnicodeString joined;
    joined.reserve(marked.size());
    for (size_t i = 0; i < marked.size(); ++i) {
        // The break is kept when a blank or control character follows, which covers indented lines
        // and the paragraph mark, whose first character is a control character. It is also kept
        // when only one character follows.
        if (marked[i] == kCR && i + 1 < marked.size() && marked[i + 1] == kLF && i + 2 < marked.size() - 1 &&
            marked[i + 2] > 0x20) {
            joined += u' ';
            ++i;
            continue;
        }
        joined += marked[i];
    }
    return StringReplace(joined, kParagraphMark, u"\r\n\r\n", rfReplaceAll);
}

UnicodeString RemovedEmptyLinesOf(std::u16string_view text) {
    UnicodeString out;
    out.reserve(text.size());
    size_t from = 0;
    while (from < text.size()) {
        // Each line is taken together with its break, so dropping an empty line drops its break as
        // well and the kept lines are copied unchanged. A line holding only blanks or control
        // characters counts as empty.
        size_t at = text.find(kCRLF, from);
        const size_t next = at == std::u16string_view::npos ? text.size() : at + 2;
        const std::u16string_view line =
            text.substr(from, (at == std::u16string_view::npos ? text.size() : at) - from);
        if (std::any_of(line.begin(), line.end(), [](char16_t c) { return c > 0x20; }))
            out += text.substr(from, next - from);
        from = next;
    }
    return out;
}

UnicodeString StrippedSpacesAtLineStarts(std::u16string_view text) {
    UnicodeString out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        out += text[i];
        // Only spaces directly after a CR LF pair are dropped. Tabs, spaces after a lone LF and
        // spaces at the very start of the text stay.
        if (text[i] == kLF && i > 0 && text[i - 1] == kCR) {
            size_t j = i + 1;
            while (j < text.size() && text[j] == u' ')
                ++j;
            // A run reaching the end keeps its last space.
            if (j == text.size() && j > i + 1)
                --j;
            i = j;
            continue;
        }
        ++i;
    }
    return out;
}

namespace {

bool IsLineEndChar(char16_t c) {
    return c == kCR || c == kLF;
}

// Each run of CR and LF that starts with a CR, rewritten by `rewrite`.
template <typename Rewrite> UnicodeString RewriteLineEndRuns(std::u16string_view text, Rewrite rewrite) {
    UnicodeString out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // Runs are entered at a CR only, so an LF with no CR before it is copied as ordinary text.
        // The callback receives the whole run and whether it reaches the end of the text.
        if (text[i] != kCR) {
            out += text[i++];
            continue;
        }
        size_t j = i;
        while (j < text.size() && IsLineEndChar(text[j]))
            ++j;
        out += rewrite(text.substr(i, j - i), j == text.size());
        i = j;
    }
    return out;
}

} // namespace

UnicodeString StrippedMultipleLineEnds(std::u16string_view text) {
    return RewriteLineEndRuns(text, [](std::u16string_view run, bool at_end) {
        UnicodeString kept(1, kCR);
        if (at_end && run.size() >= 3)
            kept += run.substr(run.size() - 2);
        else if (run.size() >= 2)
            kept += run.back();
        return kept;
    });
}

UnicodeString StrippedMultipleLineEnds(std::u16string_view text, int32_t maximum_breaks) {
    // A break is two characters, so the limit is doubled, and a maximum below 1 counts as 1. With
    // a maximum of 2, three breaks are six characters: one CR plus the last three give two breaks.
    const size_t longest = static_cast<size_t>(std::max(maximum_breaks, 1)) * 2;
    return RewriteLineEndRuns(text, [longest](std::u16string_view run, bool) {
        if (run.size() <= longest)
            return UnicodeString(run);
        return UnicodeString(1, kCR) + UnicodeString(run.substr(run.size() - (longest - 1)));
    });
}

namespace {

template <typename Str> Str UnixToWindows(int32_t& count, const Str& text) {
    using C = typename Str::value_type;
    // Neighbours are looked up in the input, not in the output, so a CR just added is not taken
    // for one that was there. Existing pairs pass unchanged; LF, CR LF and CR between letters give
    // a count of 2, the characters inserted. A CR that ends the text gets no LF.
    Str out;
    out.reserve(text.size() + text.size() / 8);
    count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const C c = text[i];
        if (c == C('\n') && (i == 0 || text[i - 1] != C('\r'))) {
            out += C('\r');
            ++count;
        }
        out += c;
        if (c == C('\r') && i + 1 < text.size() && text[i + 1] != C('\n')) {
            out += C('\n');
            ++count;
        }
    }
    return out;
}

} // namespace

UnicodeString UnixStringToWindowsStringW(int32_t& count, std::u16string_view text) {
    return UnixToWindows(count, UnicodeString(text));
}

std::string UnixStringToWindowsString(int32_t& count, std::string_view text) {
    return UnixToWindows(count, std::string(text));
}

int32_t BeginningOfSameLine(std::u16string_view text, int32_t pos) {
    // The answer is the position of the nearest line-end character at or before pos, not of the
    // line's first letter: in "ab\r\ncd" position 6 gives 4. On the first line the answer is -1.
    for (int32_t p = std::min(pos, Len(text)); p >= 1; --p) {
        if (IsLineEndChar(At(text, p)))
            return p;
    }
    return -1;
}

std::unique_ptr<TStringList> StringToStringlistWithLineWidth(std::u16string_view text, int32_t width) {
    auto lines = std::make_unique<TStringList>();
    // Without a usable width the text becomes a single line, or no line at all when it is empty.
    if (width <= 0) {
        if (!text.empty())
            lines->Add(UnicodeString(text));
        return lines;
    }
    size_t start = 0;
    const size_t w = static_cast<size_t>(width);
    // More than w characters remain, so text[limit] exists, and each branch below moves start
    // forward by at least one, which ends the loop.
    while (text.size() - start > w) {
        // The break may come after any character up to start + width.
        const size_t limit = start + w;
        size_t space = std::u16string_view::npos;
        // The scan includes the character just past the width, since a space there is dropped and
        // does not lengthen the line: "one two three" at width 7 gives "one two" and "three".
        for (size_t k = limit + 1; k-- > start;) {
            if (text[k] == u' ') {
                space = k;
                break;
            }
        }
        if (space != std::u16string_view::npos) {
            lines->Add(UnicodeString(text.substr(start, space - start)));
            start = space + 1;
            continue;
        }
        size_t cut = std::u16string_view::npos;
        // Without a space the line is cut behind the last character that is neither letter nor
        // digit, such as a hyphen, which stays on the line. A word filling the whole width is cut
        // at the width.
        for (size_t k = limit; k-- > start;) {
            if (!IsLetterOrDigit(text[k])) {
                cut = k;
                break;
            }
        }
        const size_t end = cut == std::u16string_view::npos ? limit : cut + 1;
        lines->Add(UnicodeString(text.substr(start, end - start)));
        start = end;
    }
    lines->Add(UnicodeString(text.substr(start)));
    return lines;
}

UnicodeString StringInNCharacterChunks(std::u16string_view text, std::u16string_view prefix,
                                       std::u16string_view breaker, int32_t n) {
    UnicodeString out;
    size_t start = 0;
    if (!breaker.empty()) {
        for (;;) {
            // The search starts n characters into the chunk, so each chunk but the last is longer
            // than n. With n 3 and a space as breaker, "aaaa bbbb cc" gives "aaaa ", "bbbb " and
            // "cc", each behind the prefix.
            const size_t at = text.find(breaker, start + static_cast<size_t>(std::max(n, 0)));
            if (at == std::u16string_view::npos)
                break;
            // The chunk keeps the breaker's first character.
            out += prefix;
            out += text.substr(start, at + 1 - start);
            out += kCRLF;
            start = at + 1;
        }
    }
    out += prefix;
    out += text.substr(std::min(start, text.size()));
    return out;
}

// ---------------------------------------------------------------------------
// Quick word lists, n-grams and similarity

int32_t FreqOfLine(const TStringList& list, int32_t index) {
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(list.Objects(index)));
}

namespace {

// The list is kept sorted so that TNGramBuilder can look entries up with Find while it adds to
// them.
std::unique_ptr<TStringList> NewWordList() {
    auto list = std::make_unique<TStringList>();
    list->SetSorted(true);
    return list;
}

void SortByFrequency(TStringList& list) {
    // The list's own order has to be switched off before another can be imposed. Afterwards Find
    // no longer applies, which is why the comparisons further down build their own look-ups.
    list.SetSorted(false);
    SetSortDescendingAndSort(true, list, StringListCompare_Freq);
}

template <typename Accept>
TStringListAndInteger WordListOf(std::u16string_view text, Accept accept, bool sort_by_frequency) {
    TStringListAndInteger result;
    result.SLIst = NewWordList();
    // Each spelling is counted here and goes into the sorted list once: the
    // list's entries, their spellings (the first used of those the list
    // takes for one word) and counts are those of adding word by word, for a
    // fraction of the collated look-ups.
    std::unordered_map<UnicodeString, int32_t> counts;
    // The pointers refer to the keys in the map. They stay valid while it grows, because an
    // unordered_map moves its buckets but not its elements.
    std::vector<const UnicodeString*> first_used;
    UnicodeString word;
    auto end_word = [&] {
        // Here n goes up for every accepted word, repeats included, while the list receives each
        // word once. The buffer is cleared for refused words as well, or they would run into the
        // next one.
        if (!word.empty() && accept(word)) {
            ++result.n;
            const auto [at, added] = counts.try_emplace(word, 0);
            ++at->second;
            if (added)
                first_used.push_back(&at->first);
        }
        word.clear();
    };
    for (char16_t c : text) {
        MyYieldProcess();
        // Anything but a letter or digit ends the word, so an apostrophe splits "don't" into "don"
        // and "t".
        if (IsLetterOrDigit(c))
            word += c;
        else
            end_word();
    }
    // A word that reaches the end of the text has no separator behind it and is closed here.
    end_word();
    // In the list's order, spellings it takes for one word in the order of
    // their first use, so that each entry is added at the end.
    TStringList& list = *result.SLIst;
    std::stable_sort(
        first_used.begin(), first_used.end(),
        [&list](const UnicodeString* a, const UnicodeString* b) { return list.CompareStrings(*a, *b) < 0; });
    for (const UnicodeString* spelling : first_used) {
        const int32_t count = counts.find(*spelling)->second;
        const int last = list.Count() - 1;
        // Entries arrive in list order, so a spelling the list takes for the same word can only
        // match the last line. If the list ignores case, "The" used first 3 times and "the" 5
        // times give one line "The" with 8.
        if (last >= 0 && list.CompareStrings(list[last], *spelling) == 0)
            list.SetObjects(last, AsObject(FreqOfLine(list, last) + count));
        else
            list.AddObject(*spelling, AsObject(count));
    }
    if (sort_by_frequency)
        SortByFrequency(*result.SLIst);
    return result;
}

} // namespace

TStringListAndInteger SimpleDevoDoreOfTxt(std::u16string_view text, int32_t min_length,
                                          bool sort_by_frequency) {
    ++Global_temp_int;
    return WordListOf(
        text, [min_length](const UnicodeString& word) { return Len(word) >= min_length; }, sort_by_frequency);
}

TStringListAndInteger SimpleDevoDoreOfTxt(std::u16string_view text, TAcceptWordFunct accept,
                                          bool sort_by_frequency) {
    return WordListOf(
        text, [&accept](const UnicodeString& word) { return accept(word); }, sort_by_frequency);
}

namespace {

// The n-gram in the making: its words separated by single spaces and the
// number of words ended in it.
class TNGramBuilder {
public:
    // The text is held as a view and must outlive the builder. An n below 1 is raised to 1, so the
    // builder never waits for a count of zero words.
    TNGramBuilder(std::u16string_view text, int32_t n, int32_t max_tag_length, TPercentReport progress)
        : text_(text), n_(std::max(n, 1)), max_tag_length_(max_tag_length), progress_(progress),
          list_(NewWordList()) {}

    // Hands the list over to the caller, so a builder serves for one run.
    std::unique_ptr<TStringList> Run();

private:
    enum class TKind { letter, punctuation, space, separator, tag };
    static TKind KindOf(char16_t c);
    static bool Slides(char16_t c);
    void Add(size_t pos);
    void SlideOn();
    void Separate(size_t pos, bool slide_on, bool append_space);
    size_t PastTag(size_t lt) const;
    size_t NextLetterOrDigit(size_t i) const;

    std::u16string_view text_;
    int32_t n_;
    int32_t max_tag_length_;
    TPercentReport progress_;
    std::unique_ptr<TStringList> list_;
    // Holds the words gathered so far; count_ says how many of them have ended, not counting a
    // word still being read.
    UnicodeString buffer_;
    int32_t count_ = 0;
};

TNGramBuilder::TKind TNGramBuilder::KindOf(char16_t c) {
    if (c == u'<')
        return TKind::tag;
    switch (GetUnicodeCategory(c)) {
    case ucLowercaseLetter:
    case ucUppercaseLetter:
    case ucTitlecaseLetter:
    case ucModifierLetter:
    case ucOtherLetter:
    case ucDecimalNumber:
    case ucLetterNumber:
    case ucOtherNumber:
        return TKind::letter;
    case ucCombiningMark:
    case ucEnclosingMark:
    case ucNonSpacingMark:
    case ucConnectPunctuation:
    case ucDashPunctuation:
    case ucOpenPunctuation:
    case ucClosePunctuation:
    case ucInitialPunctuation:
    case ucFinalPunctuation:
    case ucOtherPunctuation:
        return TKind::punctuation;
    case ucSpaceSeparator:
    case ucLineSeparator:
    case ucParagraphSeparator:
        return TKind::space;
    default:
        return TKind::separator;
    }
}

// Dashes, connectors and commas let the next n-gram overlap the last, as a space does. After other
// punctuation a completed n-gram starts afresh: with n 2, "a b. c d" gives "a b" and "c d" but not
// "b c".
bool TNGramBuilder::Slides(char16_t c) {
    const TUnicodeCategory category = GetUnicodeCategory(c);
    return category == ucConnectPunctuation || category == ucDashPunctuation || c == u',';
}

// The position serves only the progress report, which is made for new n-grams and not for repeats.
// The product is taken in 64 bits because 32 would overflow beyond about 21 million characters.
void TNGramBuilder::Add(size_t pos) {
    int index = 0;
    if (list_->Find(buffer_, index)) {
        list_->SetObjects(index, AsObject(FreqOfLine(*list_, index) + 1));
        return;
    }
    list_->AddObject(buffer_, AsObject(1));
    if (progress_)
        progress_(static_cast<int32_t>(static_cast<int64_t>(pos) * 100 / static_cast<int64_t>(text_.size())));
}

// Drops the first word and keeps the rest as the beginning of the next n-gram: "a b" with a count
// of 2 becomes "b " with a count of 1. With a single word nothing is left to keep.
void TNGramBuilder::SlideOn() {
    const size_t space = buffer_.find(u' ');
    if (space == UnicodeString::npos || count_ <= 1) {
        buffer_.clear();
        count_ = 0;
        return;
    }
    buffer_.erase(0, space + 1);
    --count_;
    buffer_ += u' ';
}

// A word has ended at pos: the n-gram is added once it holds n words.
void TNGramBuilder::Separate(size_t pos, bool slide_on, bool append_space) {
    ++count_;
    if (count_ >= n_) {
        Add(pos);
        if (slide_on) {
            SlideOn();
        } else {
            buffer_.clear();
            count_ = 0;
        }
    } else if (append_space) {
        buffer_ += u' ';
    }
}

// Returns the place of the ">", not the one behind it. A tag left open ends at the first blank
// that lies at least max_tag_length_ characters on, or at the end of the text. The result is
// always beyond lt, so the callers advance.
size_t TNGramBuilder::PastTag(size_t lt) const {
    for (size_t k = lt + 1; k < text_.size(); ++k) {
        if (text_[k] == u'>')
            return k;
        if (text_[k] <= 0x20 && k - lt >= static_cast<size_t>(std::max(max_tag_length_, 0)))
            return k;
    }
    return text_.size();
}

// Tags are passed over, so their letters start no word. A result at or beyond the text's length
// means that no word is left.
size_t TNGramBuilder::NextLetterOrDigit(size_t i) const {
    while (i < text_.size()) {
        if (text_[i] == u'<')
            i = PastTag(i);
        if (i < text_.size() && KindOf(text_[i]) == TKind::letter)
            return i;
        ++i;
    }
    return i;
}

std::unique_ptr<TStringList> TNGramBuilder::Run() {
    // Text before the first word counts for nothing.
    size_t i = NextLetterOrDigit(0);
    bool in_word = false;
    while (i < text_.size()) {
        MyYieldProcess();
        const char16_t c = text_[i];
        const TKind kind = KindOf(c);
        if (kind == TKind::letter) {
            buffer_ += c;
            in_word = true;
            ++i;
            continue;
        }
        if (kind == TKind::tag) {
            i = PastTag(i);
            continue; // the character reached is examined as any other
        }
        if (in_word || !buffer_.empty()) {
            if (kind == TKind::punctuation)
                Separate(i, Slides(c), true);
            else if (kind == TKind::space)
                Separate(i, true, true);
            else
                Separate(i, true, false);
        }
        in_word = false;
        i = NextLetterOrDigit(i + 1);
    }
    // The last word may have no separator after it, so it is counted here; an n-gram still short
    // of n words is dropped.
    if (in_word) {
        ++count_;
        if (count_ >= n_)
            Add(text_.size());
    }
    return std::move(list_);
}

} // namespace

std::unique_ptr<TStringList> SimpleNGramListOfTxt(std::u16string_view text, int32_t n, int32_t max_tag_length,
                                                  bool sort_by_frequency, TPercentReport progress) {
    std::unique_ptr<TStringList> list = TNGramBuilder(text, n, max_tag_length, progress).Run();
    if (sort_by_frequency)
        SortByFrequency(*list);
    return list;
}

// Looks for one word whose counts differ by more than max_difference and stops at the first, so a
// result without a word means none was found. Both texts are upper-cased first to make case
// irrelevant. Only the list with more words is walked, so a word found in the shorter one alone is
// not noticed.
TFreqDifference BagOfWordsSimilar(std::u16string_view text1, std::u16string_view text2,
                                  int32_t max_difference, int32_t min_frequency, int32_t min_length) {
    const TStringListAndInteger first = SimpleDevoDoreOfTxt(AnsiUpperCase(text1), min_length, true);
    const TStringListAndInteger second = SimpleDevoDoreOfTxt(AnsiUpperCase(text2), min_length, true);
    const bool walk_first = first.SLIst->Count() > second.SLIst->Count();
    const TStringList& walked = walk_first ? *first.SLIst : *second.SLIst;
    const TStringList& other = walk_first ? *second.SLIst : *first.SLIst;
    // The lists are in frequency order by now, so the shorter one is put into a map instead of
    // being searched from the top for each word.
    std::unordered_map<UnicodeString, int32_t> other_freqs;
    for (int i = 0; i < other.Count(); ++i)
        other_freqs.emplace(other.Strings(i), FreqOfLine(other, i));

    TFreqDifference result;
    for (int i = 0; i < walked.Count(); ++i) {
        MyYieldProcess();
        const int32_t freq = FreqOfLine(walked, i);
        if (freq < min_frequency)
            continue;
        const auto found = other_freqs.find(walked.Strings(i));
        const int32_t other_freq = found == other_freqs.end() ? 0 : found->second;
        // A word missing from the other text counts as 0 there: 20 against 12 exceeds a limit of
        // 5, and so does 6 against none.
        if (std::abs(freq - other_freq) > max_difference) {
            result.wd = walked.Strings(i);
            // The two counts are put back in the order of the texts, whichever list was walked.
            result.first_text_freq = walk_first ? freq : other_freq;
            result.second_text_freq = walk_first ? other_freq : freq;
            break;
        }
    }
    return result;
}

namespace {

// Finds texts in a string list by the list's own comparison in log n steps:
// the first entry equal to the text, as the list's IndexOf answers.
class TStringListLookup {
public:
    // Sorts indexes, not the list, which keeps its own order. The list is held by reference and
    // must neither change nor go away while the look-up is in use.
    explicit TStringListLookup(const TStringList& list)
        : list_(list), order_(static_cast<size_t>(list.Count())) {
        std::iota(order_.begin(), order_.end(), 0);
        // Equal entries stay in list order, so the first of them is found.
        std::sort(order_.begin(), order_.end(), [&list](int a, int b) {
            const int c = list.CompareStrings(list.Strings(a), list.Strings(b));
            return c != 0 ? c < 0 : a < b;
        });
    }
    int IndexOf(std::u16string_view text) const {
        const auto at =
            std::lower_bound(order_.begin(), order_.end(), text, [this](int i, std::u16string_view t) {
                return list_.CompareStrings(list_.Strings(i), t) < 0;
            });
        return at != order_.end() && list_.CompareStrings(list_.Strings(*at), text) == 0 ? *at : -1;
    }

private:
    const TStringList& list_;
    std::vector<int> order_;
};

} // namespace

TTypeAndTokenAndSinglesDifferences TypeAndTokenDifferences2SimpleDevoDores(const TStringList& list1,
                                                                           const TStringList& list2,
                                                                           float threshold1, float threshold2,
                                                                           UnicodeString& last_unmatched) {
    // With "the" 10 and "cat" 2 against "the" 8 and "dog" 3, two of three types differ, about 66.7
    // per cent. The token difference is 2 + 2 + 3 = 7 of a total of 10 + 2 + 3 = 15, about 46.7
    // per cent.
    TTypeAndTokenAndSinglesDifferences result{};
    // Lists sorted by frequency would be searched from the top for every
    // word: each is searched in an order of its own comparison instead.
    const TStringListLookup in_list1(list1);
    const TStringListLookup in_list2(list2);
    std::vector<bool> matched(static_cast<size_t>(list2.Count()), false);
    int64_t total = 0;
    for (int i = 0; i < list1.Count(); ++i) {
        const int32_t freq = FreqOfLine(list1, i);
        total += freq;
        const int j = in_list2.IndexOf(list1.Strings(i));
        if (j < 0) {
            // Each word without a partner overwrites the one before, here and in the second loop;
            // with no such word the caller's string stays as it was.
            last_unmatched = list1.Strings(i);
            ++result.type_diffs;
            result.token_diffs += freq;
        } else {
            result.token_diffs += std::abs(freq - FreqOfLine(list2, j));
            matched[static_cast<size_t>(j)] = true;
        }
    }
    int32_t extra_types = 0;
    for (int j = 0; j < list2.Count(); ++j) {
        // The flag settles most words cheaply. The look-up is still needed when list2 holds
        // entries that compare equal, because only the first of them was marked.
        if (matched[static_cast<size_t>(j)] || in_list1.IndexOf(list2.Strings(j)) >= 0)
            continue;
        const int32_t freq = FreqOfLine(list2, j);
        last_unmatched = list2.Strings(j);
        ++result.type_diffs;
        result.token_diffs += freq;
        total += freq;
        ++extra_types;
    }
    // Two empty lists do not differ at all.
    const int32_t types = list1.Count() + extra_types;
    result.type_diff_pc =
        types == 0 ? 0.0f : static_cast<float>(result.type_diffs) * 100.0f / static_cast<float>(types);
    result.token_diff_pc =
        total == 0 ? 0.0f : static_cast<float>(result.token_diffs) * 100.0f / static_cast<float>(total);
    // One percentage within its threshold is enough.
    result.show_it = result.type_diff_pc <= threshold1 || result.token_diff_pc <= threshold2;
    return result;
}

// ---------------------------------------------------------------------------
// Repeated sentences

int32_t TStringlistWithListOfOccurrences::AddOrIncOneByFreq(const UnicodeString& sentence,
                                                            int32_t text_number, int32_t freq) {
    int32_t index = IndexOf(sentence);
    if (index < 0)
        index = AddObject(sentence, new TListOfOccurrences());
    TListOfOccurrences* occurrences = Object(index);
    // Each occurrence is a pair of text number and frequency, and a text has one pair per
    // sentence. Adding the same text again raises its frequency instead of making a second pair.
    const int32_t pair = occurrences->LongIndexOf(text_number, tml_0);
    if (pair >= 0)
        occurrences->AddToOneFreq(pair, freq, tml_1);
    else
        occurrences->AddOne(T2_longint_rec{text_number, freq});
    return index;
}

TListOfOccurrences* TStringlistWithListOfOccurrences::GetAListOfOccurrences(int32_t i) const {
    return ObjectOrNull(i);
}

int32_t TStringlistWithListOfOccurrences::Repeateds() const {
    int32_t repeated = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        const TListOfOccurrences* occurrences = ObjectOrNull(i);
        // As a text has one pair per sentence, more than one pair means the sentence occurs in
        // several texts. Repeats inside a single text do not count here.
        if (occurrences != nullptr && occurrences->Count() > 1)
            ++repeated;
    }
    return repeated;
}

namespace {

const TListOfOccurrences* OccurrencesOf(TStringList* list, int i) {
    // The cast holds only for lists whose slots carry occurrence lists, not for the word lists
    // above, whose slots carry plain counts.
    return static_cast<const TListOfOccurrences*>(list->Objects(i));
}

int32_t SumOfFreqs(TStringList* list, int i) {
    const TListOfOccurrences* occurrences = OccurrencesOf(list, i);
    return occurrences == nullptr ? 0 : occurrences->TotalOf(tml_1);
}

int32_t FirstTextNumber(TStringList* list, int i) {
    const TListOfOccurrences* occurrences = OccurrencesOf(list, i);
    return occurrences == nullptr || occurrences->Count() == 0 ? 0 : occurrences->GetAValue(0, tml_0);
}

int CompareFreqDescending(TStringList* list, int i, int j) {
    // The arguments are swapped to turn the order round, so larger sums come first; the strings
    // below are swapped as well, which orders equal sums by descending text.
    if (const int32_t c = CompareLongints(SumOfFreqs(list, j), SumOfFreqs(list, i)))
        return c;
    return Compare2Strings(list->Strings(j), list->Strings(i));
}

int CompareFileAscending(TStringList* list, int i, int j) {
    // Text numbers are compared in the normal order for an ascending sort, but ties are again
    // settled by descending text.
    if (const int32_t c = CompareLongints(FirstTextNumber(list, i), FirstTextNumber(list, j)))
        return c;
    return Compare2Strings(list->Strings(j), list->Strings(i));
}

// Overlapping occurrences count: the search moves on one character each time.
int32_t CountOccurrences(std::u16string_view text, std::u16string_view needle) {
    int32_t count = 0;
    // The searcher prepares its skip table once for all the searches below. It refers to the
    // needle's characters, so the needle must stay alive. Searching for "aa" in "aaa" gives 2.
    const std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end());
    auto from = text.begin();
    for (;;) {
        const auto found = std::search(from, text.end(), searcher);
        if (found == text.end())
            return count;
        ++count;
        from = found + 1;
    }
}

} // namespace

void TStringlistWithListOfOccurrences::SortAllOccurrencesFreqDescending() {
    // Automatic sorting is switched off first so that the order by frequency can stand.
    SetSorted(false);
    CustomSort(CompareFreqDescending);
}

void TStringlistWithListOfOccurrences::SortAllOccurrencesFileAscending() {
    SetSorted(false);
    CustomSort(CompareFileAscending);
}

TRepeatedChunks::TRepeatedChunks()
    : display_index(std::make_unique<T1LongintList>()),
      fnames(std::make_unique<TFolderEfficientFileStringlist>()),
      chunks_list(std::make_unique<TStringlistWithListOfOccurrences>()) {}

void TRepeatedChunks::Clear() {
    // Empties the results and the file names; the settings and the text loaded last stay.
    display_index->Clear();
    fnames->Clear();
    chunks_list->Clear();
}

void TRepeatedChunks::SetSettings(bool include_unterminated, int32_t tag_span_, int32_t min_hits_,
                                  int32_t min_sent_len, TProgressChangedFunct this_report,
                                  TProgressChangedFunct overall_report, TTellCountFunct running_total) {
    include_unterminated_sentences = include_unterminated;
    tag_span = tag_span_;
    min_hits = min_hits_;
    min_sentence_length = min_sent_len;
    this_reporting = this_report;
    overall_reporting = overall_report;
    running_total_reporting = running_total;
}

int32_t TRepeatedChunks::LoadATextFile(const UnicodeString& file_name) {
    // A missing file answers -1 and leaves txt with the text loaded before, so the result must be
    // checked before the sentences are added.
    if (!FileExists(file_name))
        return -1;
    // The number returned is the file's index in fnames, the same number that GetAFilename takes.
    const int32_t number = fnames->Add(file_name);
    txt = MarkupFreeTextFromAFile(file_name, tag_span);
    return number;
}

UnicodeString TRepeatedChunks::GetAFilename(int32_t i) const {
    if (i < 0 || i >= fnames->Count())
        return {};
    return fnames->GetFullFilename(i);
}

void TRepeatedChunks::AddToRepeatedSentencesInTxt(int32_t text_number, int32_t total_texts) {
    if (!chunks_list)
        throw Exception(u"list not assigned");
    // The loop in AddedToRepeatedSentencesInTxt runs only while this flag is set, so it has to be
    // raised before the call; clearing it during the run ends the work after the current
    // paragraph.
    processing = true;
    if (overall_reporting && total_texts > 0)
        overall_reporting(static_cast<int32_t>(static_cast<int64_t>(text_number) * 100 / total_texts));
    AddedToRepeatedSentencesInTxt(text_number, txt);
    if (running_total_reporting)
        running_total_reporting(chunks_list->Count());
}

int32_t TRepeatedChunks::AddedToRepeatedSentencesInTxt(int32_t text_number, std::u16string_view text) {
    if (!chunks_list)
        throw Exception(u"chunks_list not assigned");
    const int32_t lines_before = chunks_list->Count();
    // Each sentence is counted over the whole text when first met. Without this list a sentence
    // occurring 3 times would be counted at each meeting and entered with 9 instead of 3.
    TStringList seen;
    seen.SetSorted(true);
    const int32_t length = Len(text);
    int32_t start = FirstValidStartOfSentence(text, 1);
    while (processing && start >= 1 && start <= length) {
        const size_t line_break = text.find(kCRLF, static_cast<size_t>(start - 1));
        if (line_break == std::u16string_view::npos)
            break;
        // This is the 1-based position of the CR, so the paragraph ends one before it and the next
        // search starts two after it.
        const int32_t break_pos = static_cast<int32_t>(line_break) + 1;
        const UnicodeString paragraph = Trim(Between(text, start, break_pos - 1));
        const std::unique_ptr<TStringList> sentences =
            SentencesExtractedFromParagraph(include_unterminated_sentences, min_sentence_length, paragraph);
        for (int k = 0; k < sentences->Count(); ++k) {
            const UnicodeString& sentence = sentences->Strings(k);
            int index = 0;
            if (sentence.empty() || seen.Find(sentence, index))
                continue;
            seen.Add(sentence);
            MyYieldProcess();
            if (length > 100000 && this_reporting)
                this_reporting(static_cast<int32_t>(static_cast<int64_t>(start) * 100 / length));
            // The count covers the whole text, not just this paragraph, and includes places where
            // the sentence stands inside a longer one.
            const int32_t count = CountOccurrences(text, sentence);
            // The minimum applies to each text on its own; a sentence below it here adds nothing,
            // even if other texts have entered it.
            if (count >= min_hits)
                chunks_list->AddOrIncOneByFreq(sentence, text_number, count);
        }
        start = FirstValidStartOfSentence(text, break_pos + 2);
    }
    // Returns how many new sentences were entered; those already known from earlier texts only
    // gain an occurrence and do not count.
    return chunks_list->Count() - lines_before;
}

void TRepeatedChunks::SortDescendingFreq() {
    chunks_list->SortAllOccurrencesFreqDescending();
}

void TRepeatedChunks::SortAScendingFilenumbers() {
    chunks_list->SortAllOccurrencesFileAscending();
}

std::unique_ptr<TStringListWith2LongintRec> RepeatedXCharChunks(int32_t chunk_length, int32_t min_freq,
                                                                int32_t max_entries, std::u16string_view text,
                                                                TProgressChangedFunct progress) {
    auto result = std::make_unique<TStringListWith2LongintRec>();
    result->SetSorted(true);
    const size_t length = text.size();
    if (chunk_length <= 0 || length < 2)
        return result;
    // The step is capped at the text's length, so a large chunk_length takes the whole text as one
    // stretch. A remainder shorter than the step is not looked up itself, but it is searched for
    // repeats of the others.
    const size_t step = std::min(static_cast<size_t>(chunk_length), length);
    for (size_t start = 0; start + step <= length; start += step) {
        // Only stretches still longer than 100 characters after trimming are looked up, so a
        // chunk_length of 100 or less gives an empty list.
        const UnicodeString stretch = Trim(text.substr(start, step));
        if (progress)
            progress(static_cast<int32_t>(static_cast<int64_t>(start + step) * 100 /
                                          static_cast<int64_t>(length)));
        int index = 0;
        // A stretch met before was counted from its first place.
        if (stretch.size() <= 100 || result->Find(stretch, index))
            continue;
        const std::boyer_moore_horspool_searcher searcher(stretch.begin(), stretch.end());
        // The line number stays valid through the search because no other stretch is added until
        // it is over.
        int line = -1;
        for (auto from = text.begin() + static_cast<std::ptrdiff_t>(start) + 1;;) {
            MyYieldProcess();
            const auto found = std::search(from, text.end(), searcher);
            if (found == text.end())
                break;
            if (line < 0) {
                const int32_t position = static_cast<int32_t>(found - text.begin()) + 1;
                // The first value counts the hits of this search, which begins one character after
                // the start of the stretch; the second keeps the 1-based position of the first
                // hit.
                line = result->AddOne(stretch, T2_longint_rec{1, position});
            } else {
                result->IncOne(line, t2_long0);
            }
            if (result->Count() >= max_entries && result->Repeateds(t2_long0) >= max_entries)
                break;
            from = found + 1;
        }
    }
    if (result->Count() > 1) {
        result->SetSorted(false);
        result->SortOnFreq(t2_long0);
    }
    // Going backwards keeps the indexes still to be visited valid when a line is deleted. An entry
    // is made only on a hit, so a minimum of 1 keeps them all.
    for (int i = result->Count() - 1; i >= 0; --i) {
        if (result->GetOne(i).long0 < min_freq)
            result->Delete(i);
    }
    return result;
}

} // namespace kn
