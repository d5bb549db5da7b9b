/*
 * Finds near-twin words in a frequency list and turns them into the lines of a report.
 * ReadWordLines filters text lines into TLengthLists; TMinimalPairsRun then walks those lists by
 * length and hands each word to TMinimalPairsSearch, which compares it with the words one letter
 * shorter, equally long and one letter longer. ClassifyPair leaves the first difference in d_ and
 * the rule in code_, and the rule methods and AddPartner read both, so they must follow it for the
 * same pair. All comparisons share the two letter tables, which have to be back at zero after each
 * pair. The reading and the search both poll one process-wide stop state.
 */
#include "tools/pairscan/minimal_pairs_work.h"

#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions_numbers.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cmath>

namespace kn {

namespace rt1 = GeneralRuntime1Const;
namespace rt2 = GeneralRuntime2Const;

namespace {

// One entry per UTF-16 code, so that any letter indexes the tables.
constexpr std::size_t kLetterCodes = 65536;

// Lets callers leave a display unset: calling an empty std::function would throw.
void Show(const std::function<void(const UnicodeString&)>& display, const UnicodeString& text) {
    if (display)
        display(text);
}

// Delphi's Copy on a view: a start or count past the end gives what is there.
std::u16string_view CopyOf(std::u16string_view text, std::int32_t start, std::int32_t count) {
    // Positions count from 1 as in Delphi, and a start below 1 is taken as 1.
    const std::size_t from = static_cast<std::size_t>(std::max(start, 1) - 1);
    // substr throws when the start lies beyond the text, so that case has to leave first. A count
    // that is too large needs no check, as substr cuts it; callers pass INT32_MAX to mean "to the
    // end".
    if (from >= text.size() || count <= 0)
        return {};
    return text.substr(from, static_cast<std::size_t>(count));
}

// Field `wanted` (from 1) of a line cut at TABs; every field but the line's
// last is trimmed.
std::u16string_view Field(std::u16string_view line, std::int32_t wanted) {
    std::size_t start = 0;
    for (std::int32_t field = 1; field < wanted; ++field) {
        const std::size_t tab = line.find(u'\t', start);
        // A missing field gives the same empty view as an empty one, and the callers treat both
        // alike. The result points into the line, so it is valid only as long as the line's text
        // is.
        if (tab == std::u16string_view::npos)
            return {};
        start = tab + 1;
    }
    const std::size_t tab = line.find(u'\t', start);
    if (tab == std::u16string_view::npos)
        return line.substr(start);
    std::u16string_view field = line.substr(start, tab - start);
    // Every code up to the blank counts as white space, control characters included, as in
    // Delphi's Trim.
    while (!field.empty() && field.front() <= u' ')
        field.remove_prefix(1);
    while (!field.empty() && field.back() <= u' ')
        field.remove_suffix(1);
    return field;
}

// Drops commas and points alike, so that "1,234" and "1.234" both read as 1234. A field made up of
// marks alone comes back empty, which callers check before they convert it.
UnicodeString WithoutThousandsMarks(std::u16string_view text) {
    UnicodeString digits;
    for (const char16_t c : text)
        if (c != u',' && c != u'.')
            digits += c;
    return digits;
}

} // namespace

const char16_t* MinimalPairRuleName(TMinimalPairRule rule) {
    switch (rule) {
    case mpr_insert:
        return u"Insert";
    case mpr_swap:
        return u"Swap";
    case mpr_one_letter:
        return u"1-letter";
    case mpr_anagram:
        return u"Anag.";
    default:
        return u"U";
    }
}

// Any state other than panic_no_panic counts as a stop, whatever its cause.
bool MinimalPairsStopped() {
    return global_panic_state.load() != panic_no_panic;
}

// --- The length lists

TLengthLists::TLengthLists() {
    // Slot 0 stays null, so that a word's length is its index without an offset. Loops over the
    // lists must therefore start at 1.
    for (std::int32_t length = 1; length <= kMaxPairWordLength; ++length)
        lists_[static_cast<std::size_t>(length)] = std::make_unique<TStringList>();
}

void TLengthLists::Clear() {
    for (std::int32_t length = 1; length <= kMaxPairWordLength; ++length)
        lists_[static_cast<std::size_t>(length)]->Clear();
}

// The length is counted in UTF-16 codes. Words outside 1 to 100 are dropped silently, which keeps
// the index inside the array.
void TLengthLists::Add(const UnicodeString& word, std::int32_t freq) {
    const auto length = static_cast<std::int32_t>(word.size());
    if (length < 1 || length > kMaxPairWordLength)
        return;
    // The frequency itself is stored in the object pointer, widened through intptr_t. It points to
    // nothing, so it must never be dereferenced or freed; Item turns it back into a number.
    lists_[static_cast<std::size_t>(length)]->AddObject(word,
                                                        reinterpret_cast<void*>(static_cast<intptr_t>(freq)));
}

// The search scans whole lists and looks nothing up by order, so sorting affects only the order of
// the result lines and of the partners within a line.
void TLengthLists::Sort() {
    for (std::int32_t length = 1; length <= kMaxPairWordLength; ++length)
        lists_[static_cast<std::size_t>(length)]->Sort();
}

const TStringList* TLengthLists::List(std::int32_t length) const {
    if (length < 1 || length > kMaxPairWordLength)
        return nullptr;
    return lists_[static_cast<std::size_t>(length)].get();
}

std::int32_t TLengthLists::Count(std::int32_t length) const {
    const TStringList* list = List(length);
    return list != nullptr ? list->Count() : 0;
}

// Unlike List and Count, this checks nothing: a length of 0 would dereference the null slot. The
// returned word is a view, so the list must not change while it is in use.
word_and_freq TLengthLists::Item(std::int32_t length, std::int32_t index) const {
    const TStringList& list = *lists_[static_cast<std::size_t>(length)];
    return {list.Strings(index), static_cast<std::int32_t>(reinterpret_cast<intptr_t>(list.Objects(index)))};
}

// --- Reading the lines

TFirstData FirstDataOfList(const TStringList& lines, std::int32_t reach) {
    constexpr std::int32_t kFieldsLookedAt = 3;
    // The test for digits comes first because a field of marks alone is left empty.
    const auto is_number = [](std::u16string_view field) {
        const UnicodeString digits = WithoutThousandsMarks(field);
        std::int32_t value = 0;
        return !digits.empty() && TryStrToInt(digits, value);
    };
    const std::int32_t count = std::min(lines.Count(), reach);
    for (std::int32_t i = 1; i <= count; ++i) {
        const UnicodeString line = Trim(lines.Strings(i - 1));
        for (std::int32_t column = 1; column <= kFieldsLookedAt; ++column) {
            // For the line "1, TAB, THE, TAB, 6,055", column 1 fails because "1" is a number;
            // column 2 holds a text followed by 6055, so the answer is this row with word column
            // 2. With the word in the third field, the number is looked for in the fourth.
            const std::u16string_view word = Field(line, column);
            if (!word.empty() && !is_number(word) && is_number(Field(line, column + 1)))
                return {i, column};
        }
    }
    return {};
}

std::int32_t ReadWordLines(const TStringList& lines, std::int32_t word_column, std::int32_t first_row,
                           const TMinimalPairsSettings& settings, TLengthLists& lists,
                           const TMinimalPairsDisplay& display) {
    std::int32_t n_words = 0;
    const std::int32_t count = lines.Count();
    // A disabled maximum (while only some start letters are read) limits
    // nothing.
    const std::int32_t max_freq = settings.only_words_starting_with ? INT32_MAX : settings.max_freq;
    for (std::int32_t i = 1; i <= count && !MinimalPairsStopped(); ++i) {
        MyYieldProcess();
        const UnicodeString line = Trim(lines.Strings(i - 1));
        if (i < first_row || line.empty())
            continue;
        // Counted before any limit is applied, so the returned total includes words that are
        // turned down below and lines without a usable frequency.
        ++n_words;
        // Reported once in 256 words to keep the display cheap. The product is formed in 64 bits,
        // as n_words * 100 would overflow 32 bits above about 21 million lines.
        if (n_words % 256 == 255 && display.progress)
            display.progress(static_cast<std::int32_t>(static_cast<std::int64_t>(n_words) * 100 / count));
        std::u16string_view word;
        bool has_word = false;
        const std::u16string_view word_field = Field(line, word_column);
        if (!word_field.empty()) {
            // Only the first letter is looked up in start_letters. A word that fails here still
            // has its frequency parsed, so a bad number on its line is reported too.
            if (!settings.only_words_starting_with ||
                settings.start_letters.find(word_field.front()) != UnicodeString::npos) {
                word = word_field;
                has_word = true;
            }
        }
        const std::u16string_view freq_field = Field(line, word_column + 1);
        // A line with no frequency is passed over without a message; only a text that does not
        // convert to a number is reported.
        if (freq_field.empty())
            continue;
        const UnicodeString digits = WithoutThousandsMarks(freq_field);
        if (digits.empty())
            continue;
        std::int32_t freq = 0;
        if (!TryStrToInt(digits, freq)) {
            Show(display.invalid_number, UnicodeString(freq_field) + u" (" + UnicodeString(word_field) +
                                             u", field " + IntToStr(word_column + 1) + u")");
            continue;
        }
        // The word is still a view into this iteration's line, so it is copied into a string of
        // its own when it is added.
        const auto length = static_cast<std::int32_t>(word.size());
        if (has_word && length >= settings.min_word_length && length <= kMaxPairWordLength &&
            freq >= settings.min_freq && freq <= max_freq)
            lists.Add(UnicodeString(word), freq);
    }
    return n_words;
}

// --- Comparing a pair

TMinimalPairsSearch::TMinimalPairsSearch(const TMinimalPairsSettings& settings,
                                         const TMinimalPairsDisplay& display)
    : settings_(settings), display_(display), a_(kLetterCodes, 0), b_(kLetterCodes, 0) {
    line_.reserve(256);
}

// Resets d_ for each pair, since the comparisons set it only at the first difference. For words of
// unequal length the shorter one always goes first, because CountLetters walks both up to the
// shorter length.
TMinimalPairRule TMinimalPairsSearch::ClassifyPair(bool same_length, const word_and_freq& word,
                                                   const word_and_freq& candidate) {
    d_ = kNoDifference;
    if (same_length)
        code_ = CompareSameLength(word.w, candidate.w);
    else if (word.w.size() < candidate.w.size())
        code_ = CountLetters(word.w, candidate.w, static_cast<std::int32_t>(word.w.size()), true);
    else
        code_ = CountLetters(candidate.w, word.w, static_cast<std::int32_t>(candidate.w.size()), false);
    return code_;
}

// Undoes a comparison that is abandoned midway. It takes one text at a time, so the caller runs it
// for both words; clearing both tables at each letter is harmless.
void TMinimalPairsSearch::ClearCounts(std::u16string_view text, std::size_t last) {
    const std::size_t from = static_cast<std::size_t>(settings_.start_position - 1);
    for (std::size_t i = from; i < last && i < text.size(); ++i) {
        a_[text[i]] = 0;
        b_[text[i]] = 0;
    }
}

// Compares by position and by letter counts in one pass. "cat" and "cot" differ at one position
// and in the counts of a and o, giving mpr_one_letter. "form" and "from" differ at two positions
// with equal counts, giving mpr_swap; the two need not be adjacent, so "bat" and "tab" match as
// well. "listen" and "silent" differ at five positions with equal counts, giving mpr_anagram.
TMinimalPairRule TMinimalPairsSearch::CompareSameLength(std::u16string_view word,
                                                        std::u16string_view candidate) {
    const std::size_t from = static_cast<std::size_t>(settings_.start_position - 1);
    const std::size_t n = word.size();
    std::int32_t positions = 0;
    for (std::size_t i = from; i < n; ++i) {
        const char16_t c = word[i];
        const char16_t d = candidate[i];
        ++a_[c];
        ++b_[d];
        if (c == d)
            continue;
        // Kept from 1, as CopyOf and InsertionRule expect.
        if (++positions == 1)
            d_ = static_cast<std::int32_t>(i + 1);
        // More than two differing positions leave only an anagram possible, so with that rule off
        // the pair is settled here. Position i has already been counted, hence the clearing up to
        // i + 1; counts left behind would spoil the next pair.
        if (positions > 2 && !settings_.anagrams) {
            ClearCounts(word, i + 1);
            ClearCounts(candidate, i + 1);
            return mpr_unrelated;
        }
    }
    // The letters whose counts differ; each code is cleared once checked,
    // so a second visit finds equal zeros.
    std::int32_t histogram = 0;
    for (std::size_t i = from; i < n; ++i) {
        for (const char16_t c : {word[i], candidate[i]}) {
            if (a_[c] != b_[c])
                ++histogram;
            a_[c] = 0;
            b_[c] = 0;
        }
    }
    // Equal counts mean the same letters in another order, and the number of differing positions
    // tells a swap from an anagram.
    if (histogram == 0)
        return positions > 2 ? mpr_anagram : mpr_swap;
    if (histogram <= 2 && positions == 1)
        return mpr_one_letter;
    return mpr_unrelated;
}

// Compares letter counts over words of unequal length. For the word "cat" against "cart", only r
// has unequal counts and d_ becomes 3, so the result is mpr_insert. Counts ignore order, so this
// is only a first sieve: "abc" against "cabb" passes as well, and InsertionRule turns it down.
TMinimalPairRule TMinimalPairsSearch::CountLetters(std::u16string_view shorter, std::u16string_view longer,
                                                   std::int32_t n, bool tail_to_b) {
    const std::size_t from = static_cast<std::size_t>(settings_.start_position - 1);
    const auto end = static_cast<std::size_t>(n);
    for (std::size_t i = from; i < end; ++i) {
        ++a_[shorter[i]];
        ++b_[longer[i]];
        if (shorter[i] != longer[i] && d_ == kNoDifference)
            d_ = static_cast<std::int32_t>(i + 1);
    }
    std::vector<std::int32_t>& tail = tail_to_b ? b_ : a_;
    for (std::size_t i = end; i < longer.size(); ++i)
        ++tail[longer[i]];
    std::int32_t differing = 0;
    // Clearing a code as soon as it is checked counts a repeated letter once and leaves the tables
    // at zero for the next pair.
    auto check = [&](char16_t c) {
        if (a_[c] != b_[c])
            ++differing;
        a_[c] = 0;
        b_[c] = 0;
    };
    // Both words are walked, since a letter may occur in just one of them; the rest of the longer
    // word follows separately.
    for (std::size_t i = from; i < end; ++i) {
        check(shorter[i]);
        check(longer[i]);
    }
    for (std::size_t i = end; i < longer.size(); ++i)
        check(longer[i]);
    return differing > 1 ? mpr_unrelated : mpr_insert;
}

bool TMinimalPairsSearch::LetterTablesClear() const {
    return std::all_of(a_.begin(), a_.end(), [](std::int32_t n) { return n == 0; }) &&
           std::all_of(b_.begin(), b_.end(), [](std::int32_t n) { return n == 0; });
}

// --- The rules

bool TMinimalPairsSearch::TailsDifferAfterInsertion(std::u16string_view shorter,
                                                    std::u16string_view longer) const {
    // Skips the inserted letter in the longer word. With "cat", "cart" and d_ = 3, "t" from
    // position 3 is compared with "t" from position 4. A d_ just past the shorter word's end gives
    // two empty tails, which are equal.
    return CopyOf(shorter, d_, INT32_MAX) != CopyOf(longer, d_ + 1, INT32_MAX);
}

// A letter inserted inside a word leaves the last letters equal, so such a pair is never ignored
// here. With "s" in the list, "cat" and "cats" are.
bool TMinimalPairsSearch::EndLetterIgnored(std::u16string_view shorter, std::u16string_view longer) const {
    if (shorter.empty() || longer.empty() || shorter.back() == longer.back())
        return false;
    return settings_.end_letters_to_ignore.find(longer.back()) != UnicodeString::npos;
}

std::int32_t TMinimalPairsSearch::CountDifferentPositions(std::u16string_view a, std::u16string_view b,
                                                          std::int32_t n, std::int32_t limit) const {
    std::int32_t count = 0;
    // The end is held to both lengths, so a large n cannot read past either word.
    const auto end = std::min({static_cast<std::size_t>(std::max(n, 0)), a.size(), b.size()});
    // Stops as soon as the limit is passed, so the result is at most limit + 1 and is exact only
    // up to the limit.
    for (std::size_t i = static_cast<std::size_t>(settings_.start_position - 1); i < end && count <= limit;
         ++i)
        if (a[i] != b[i])
            ++count;
    return count;
}

void TMinimalPairsSearch::InsertionRule(const word_and_freq& word, const word_and_freq& candidate) {
    if (!settings_.insertions)
        return;
    const std::int32_t s = settings_.start_position;
    const bool word_shorter = word.w.size() < candidate.w.size();
    const std::u16string_view shorter = word_shorter ? word.w : candidate.w;
    const std::u16string_view longer = word_shorter ? candidate.w : word.w;
    // No difference within the shorter word: the letter was added at its
    // end, which is listed on the shorter word's line (unless it is an end
    // letter to ignore).
    if (d_ == kNoDifference) {
        if (!word_shorter)
            return;
        // For "cat" and "cats" this gives 4, the place of the added letter, so the checks below
        // work as for an insertion elsewhere.
        d_ = static_cast<std::int32_t>(shorter.size()) + 1;
    }
    // The letters before the first difference agree.
    if (d_ > s && CopyOf(word.w, s, d_ - s) != CopyOf(candidate.w, s, d_ - s))
        return;
    // This confirms the order of the letters, which the counts could not: for "abc" and "cabb", d_
    // is 1 and "abc" differs from "abb", so the pair is dropped.
    if (TailsDifferAfterInsertion(shorter, longer) || EndLetterIgnored(shorter, longer))
        return;
    AddPartner(word, candidate);
}

void TMinimalPairsSearch::SwapRule(const word_and_freq& word, const word_and_freq& candidate) {
    if (settings_.swapped_letters)
        AddPartner(word, candidate);
}

// Counts the positions again with a limit of 1, so the scan ends at the second difference.
void TMinimalPairsSearch::OneLetterRule(const word_and_freq& word, const word_and_freq& candidate) {
    if (settings_.one_letter_difference &&
        CountDifferentPositions(word.w, candidate.w, static_cast<std::int32_t>(word.w.size()), 1) <= 1)
        AddPartner(word, candidate);
}

void TMinimalPairsSearch::AnagramRule(const word_and_freq& word, const word_and_freq& candidate) {
    if (settings_.anagrams)
        AddPartner(word, candidate);
}

// --- The line

void TMinimalPairsSearch::AppendNumberInBrackets(std::int32_t n) {
    // Digits written backwards into a small buffer: no allocation.
    char16_t digits[12];
    std::size_t used = 0;
    // Held in 64 bits because the negative of the smallest 32-bit value does not fit in 32.
    std::int64_t value = n;
    const bool negative = value < 0;
    if (negative)
        value = -value;
    // The loop runs at least once, so that zero is written as "(0)". For 305 the buffer receives
    // 5, 0, 3 and is then emptied from its end.
    do {
        digits[used++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    line_ += u'(';
    if (negative)
        line_ += u'-';
    while (used > 0)
        line_ += digits[--used];
    line_ += u')';
}

void TMinimalPairsSearch::AppendWordFreqColumn(const word_and_freq& word) {
    if (!settings_.show_frequencies)
        return;
    AppendNumberInBrackets(word.f);
    line_ += u'\t';
}

void TMinimalPairsSearch::AppendPartnerDetails(const word_and_freq& candidate) {
    if (settings_.show_frequencies)
        AppendNumberInBrackets(candidate.f);
    if (settings_.show_rule) {
        line_ += u'[';
        line_ += MinimalPairRuleName(code_);
        line_ += u']';
    }
}

// Builds a line such as "cat, TAB, (12), TAB, cot(3)[1-letter],cut(5)[1-letter]". An empty line_
// marks the first partner, which is when the word itself is written; a word without partners thus
// leaves the line empty.
void TMinimalPairsSearch::AddPartner(const word_and_freq& word, const word_and_freq& candidate) {
    if (display_.word)
        display_.word(word.w);
    if (code_ == mpr_unrelated)
        return;
    if (line_.empty()) {
        line_ += word.w;
        line_ += u'\t';
        AppendWordFreqColumn(word);
        line_ += candidate.w;
        AppendPartnerDetails(candidate);
        return;
    }
    // The separator alone stands between two partners: a blank after each
    // would stand before the next separator (" ,right") and end the line.
    line_ += settings_.separator;
    line_ += candidate.w;
    AppendPartnerDetails(candidate);
}

bool TMinimalPairsSearch::FindPartnersOfWord(std::int32_t min_length, const word_and_freq& word,
                                             const TLengthLists& lists) {
    line_.clear();
    const auto length = static_cast<std::int32_t>(word.w.size());
    // An insertion changes the length by one and the other rules keep it, so three lists are
    // enough. Pairs of equal length are met from both sides, and each word gets the other on its
    // own line.
    for (std::int32_t m = length - 1; m <= length + 1; ++m) {
        // The stop state is read once per list, so a list already begun is compared to its end,
        // and partners found before the stop stay in the line.
        if (m < min_length || m > kMaxPairWordLength || MinimalPairsStopped())
            continue;
        const std::int32_t count = lists.Count(m);
        for (std::int32_t i = 0; i < count; ++i) {
            MyYieldProcess();
            const word_and_freq candidate = lists.Item(m, i);
            // Keeps a word from being paired with itself. Word and frequency are compared, not the
            // index, so an exact duplicate entry is passed over too.
            if (candidate.w == word.w && candidate.f == word.f)
                continue;
            switch (ClassifyPair(m == length, word, candidate)) {
            case mpr_insert:
                InsertionRule(word, candidate);
                break;
            case mpr_swap:
                SwapRule(word, candidate);
                break;
            case mpr_one_letter:
                OneLetterRule(word, candidate);
                break;
            case mpr_anagram:
                AnagramRule(word, candidate);
                break;
            default:
                break;
            }
        }
    }
    return true;
}

// --- The run

TMinimalPairsRun::TMinimalPairsRun(const TMinimalPairsSettings& settings, const TLengthLists& lists,
                                   const TMinimalPairsDisplay& display)
    : settings_(settings), lists_(lists), display_(display), search_(settings, display) {}

// An empty line means a word without partners: it is neither numbered nor shown, so the numbers
// run on without gaps.
bool TMinimalPairsRun::SaveResultLine(const UnicodeString& line, TStringList& results) {
    if (line.empty())
        return true;
    ++lines_saved;
    // Formed even when lines are not numbered, because the display of the saved count needs it
    // too.
    const UnicodeString number = IntToDecStr(lines_saved, FormatSettings);
    try {
        results.Add(settings_.number_lines ? number + u"\t" + line : line);
    } catch (const std::exception&) {
        return false;
    }
    // Shown only once the line is really in the results.
    Show(display_.saved, number);
    return true;
}

bool TMinimalPairsRun::Run(TStringList& results) {
    // Length 0 has no list, so a minimum below 1 is raised to 1.
    const std::int32_t min_length = std::max(settings_.min_word_length, 1);
    for (std::int32_t length = min_length; length <= kMaxPairWordLength && !MinimalPairsStopped(); ++length) {
        current_length = length;
        Show(display_.label, rt2::KNWordLength() + Format(u": %d", {length}));
        const std::int32_t count = lists_.Count(length);
        for (std::int32_t i = 0; i < count; ++i) {
            // The percentage is that of the current length and starts again at 0 for the next one.
            // The count cannot be zero inside this loop.
            if (display_.progress)
                display_.progress(static_cast<std::int32_t>(static_cast<std::int64_t>(i) * 100 / count));
            MyYieldProcess();
            ++words_handled;
            const word_and_freq word = lists_.Item(length, i);
            // After a stop the remaining words of this length still pass through here, but their
            // lines come out empty, so nothing more is saved for them.
            search_.FindPartnersOfWord(min_length, word, lists_);
            if (!SaveResultLine(search_.Line(), results))
                break;
        }
    }
    search_.ClearLine();
    return !MinimalPairsStopped();
}

// --- The report

void WriteMinimalPairsHeader(TStringList& out, const TMinimalPairsSettings& settings, std::int32_t n_words,
                             const UnicodeString& input_name, const UnicodeString& today) {
    const UnicodeString tab = u"\t";
    out.Add(rt2::KNMinimalPairsAnalysis() + u"  " + today);
    out.Add(Format(rt2::KNNWordsInFileX(), {n_words, input_name}));
    out.Add(rt2::KNRules() + u":");
    out.Add(tab + Format(rt2::KNInsertionDeletionRule(), {YesorNo(settings.insertions)}));
    out.Add(tab + Format(rt2::KNSwappedLetterRule(), {YesorNo(settings.swapped_letters)}));
    out.Add(tab + Format(rt2::KN1LetterDifferenceRule(), {YesorNo(settings.one_letter_difference)}));
    out.Add(tab + Format(rt2::KNAnagramsRule(), {YesorNo(settings.anagrams)}));
    out.Add(rt1::KNSettings() + u":");
    if (!settings.end_letters_to_ignore.empty())
        out.Add(tab + Format(rt2::KNEndLettersToIgnore(), {settings.end_letters_to_ignore}));
    // A start position of 3 is reported below as 3 and, for the letters disregarded, as 2.
    const std::int32_t s = settings.start_position;
    out.Add(tab + Format(rt2::KNMinimumMatchLetters(), {s}));
    out.Add(tab + Format(rt2::KNMinimumLengthLetters(), {settings.min_word_length}));
    out.Add(tab + Format(rt2::KNDisregardingFirstNLetters(), {s - 1}));
    // Follows the limits ReadWordLines applies: with start letters no maximum frequency is in
    // force, so it is named only in the other branch.
    if (settings.only_words_starting_with) {
        out.Add(tab + Format(rt2::KNCheckingAllWordsBeginningWith(), {settings.start_letters}));
    } else {
        UnicodeString checking = tab + rt2::KNCheckingAllWords();
        if (settings.min_freq != 1)
            checking += u" (" + Format(rt2::KNMinFrequencyX(), {settings.min_freq}) + u")";
        out.Add(checking);
        out.Add(tab + Format(rt2::KNMaxFreqFor1LetterDifference(), {settings.max_freq}));
    }
    out.Add(UnicodeString(kMinimalPairsAsterisks));
}

void WriteMinimalPairsFooter(TStringList& out, bool stopped) {
    if (stopped)
        out.Add(u"***** " + rt2::KNStopped());
    out.Add(UnicodeString(kMinimalPairsAsterisks));
}

// --- Remaining time

bool RemainingSeconds(std::int32_t elapsed_seconds, std::int32_t words_handled, std::int32_t n_words,
                      std::int32_t& remaining) {
    // Without elapsed time or handled words the rate would be undefined or zero.
    if (elapsed_seconds <= 0 || words_handled <= 0)
        return false;
    // With 200 of 1000 words handled in 10 seconds, the rate is 20 a second and the remaining 800
    // words give 40 seconds.
    const float rate = static_cast<float>(words_handled) / static_cast<float>(elapsed_seconds);
    const double seconds = std::nearbyint(static_cast<double>(n_words - words_handled) / rate);
    // Converting a double outside the range of a 32-bit integer is undefined, so the range is
    // tested before the cast. A negative result can still pass; RemainingTimeOfDay refuses it.
    if (!std::isfinite(seconds) || seconds > INT32_MAX || seconds < INT32_MIN)
        return false;
    remaining = static_cast<std::int32_t>(seconds);
    return true;
}

bool RemainingTimeOfDay(std::int32_t remaining, double& time_of_day) {
    if (remaining < 0)
        return false;
    // 3725 seconds give 1 hour with 125 left over, which become 2 minutes and 5 seconds.
    const std::int32_t hours = remaining / 3600;
    const std::int32_t rest = remaining - 3600 * hours;
    const std::int32_t minutes = rest >= 60 ? rest / 60 : 0;
    const std::int32_t seconds = rest >= 60 ? rest % 60 : rest;
    // Must come before the cast to 16 bits below, where 65536 hours would wrap round to 0 and look
    // like a valid time.
    if (hours >= 24)
        return false;
    TDateTime time{};
    if (!TryEncodeTime(static_cast<std::uint16_t>(hours), static_cast<std::uint16_t>(minutes),
                       static_cast<std::uint16_t>(seconds), 0, time))
        return false;
    // The value is a fraction of a day, so 6 hours give 0.25. On failure the caller's variable is
    // left untouched.
    time_of_day = static_cast<double>(time);
    return true;
}

} // namespace kn
