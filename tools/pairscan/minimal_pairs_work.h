// The minimal-pairs search without its window: the words of a list with
// frequencies kept by length, the four rules that pair a word with a
// near-twin (an inserted letter, two swapped letters, one changed letter, an
// anagram), the result line of each word and the report's header.
//
// The window (minimal_pairsU) loads the file, lets the user choose its
// columns, and hands the lines, the settings and its status displays here.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace kn {

// Rule codes of a pair, and the names shown after a partner.
enum TMinimalPairRule : std::int32_t {
    mpr_insert = 0,
    mpr_swap = 1,
    mpr_one_letter = 2,
    mpr_anagram = 3,
    mpr_unrelated = 4
};
const char16_t* MinimalPairRuleName(TMinimalPairRule rule);

// A word of the lists with its frequency; the word is seen where its list
// keeps it, so that comparing copies nothing.
struct word_and_freq {
    std::u16string_view w;
    std::int32_t f = 0;
};

// The longest word read; longer ones are left out.
inline constexpr std::int32_t kMaxPairWordLength = 100;
// D when no differing position was found.
inline constexpr std::int32_t kNoDifference = 1000;

struct TMinimalPairsSettings {
    // The first letter compared (from 1).
    std::int32_t start_position = 1;
    std::int32_t min_word_length = 5;
    std::int32_t min_freq = 1;
    std::int32_t max_freq = 10;
    // Case sensitive.
    UnicodeString end_letters_to_ignore;
    bool insertions = true;
    bool swapped_letters = true;
    bool one_letter_difference = true;
    bool anagrams = false;
    bool show_frequencies = true;
    bool show_rule = true;
    bool number_lines = true;
    char16_t separator = u',';
    // Only words whose first letter occurs in start_letters ("A,B,F"; case
    // sensitive) are read.
    bool only_words_starting_with = false;
    UnicodeString start_letters = u"A";
};

// The accepted words by length (1..100), each list in the platform string
// list's case-insensitive order once sorted; the frequency is the item's
// object.
class TLengthLists {
public:
    TLengthLists();
    void Clear();
    void Add(const UnicodeString& word, std::int32_t freq);
    void Sort();
    // nullptr outside 1..100.
    const TStringList* List(std::int32_t length) const;
    std::int32_t Count(std::int32_t length) const;
    // Item `index` of list `length` (both valid).
    word_and_freq Item(std::int32_t length, std::int32_t index) const;

private:
    std::array<std::unique_ptr<TStringList>, kMaxPairWordLength + 1> lists_;
};

// What the search shows while it works; each may be empty.
struct TMinimalPairsDisplay {
    // The run's percentage (status panel 2).
    std::function<void(std::int32_t percent)> progress;
    // The message panel.
    std::function<void(const UnicodeString& text)> message;
    // The word being compared (the status bar's last panel).
    std::function<void(std::u16string_view word)> word;
    // The count of saved lines, as the lines number it (status panel 2).
    std::function<void(const UnicodeString& count)> saved;
    // The progress label: the length being searched.
    std::function<void(const UnicodeString& text)> label;
    // A frequency field that is no number: the text names the word and the
    // field.
    std::function<void(const UnicodeString& text)> invalid_number;
};

// Whether the process-wide stop state asks the search to stop.
bool MinimalPairsStopped();

// Where the data of a word list begins in the file's own form: the first
// row (from 1) with a word in a field (a text that is no number) and a
// number in the next, and that field. A plain list starts at row 1 in
// field 1; the suite's exported list after its heading rows, its words after
// their numbers. Row 1, field 1 when none of the first `reach` lines, in its
// first three fields, has that form.
struct TFirstData {
    std::int32_t row = 1;
    std::int32_t word_column = 1;
};
TFirstData FirstDataOfList(const TStringList& lines, std::int32_t reach);

// Reads the word lines of a loaded file: lines before first_row (from 1) are
// skipped, field word_column (from 1) is the word and the next the
// frequency. The words pass the settings' limits into the lists (which are
// not sorted here). Returns N, the non-empty lines counted from first_row.
std::int32_t ReadWordLines(const TStringList& lines, std::int32_t word_column, std::int32_t first_row,
                           const TMinimalPairsSettings& settings, TLengthLists& lists,
                           const TMinimalPairsDisplay& display);

// The comparison of one word with its candidates and the line it makes.
// The letter tables are kept between pairs and only the codes a pair
// touched are cleared, so a comparison allocates nothing.
class TMinimalPairsSearch {
public:
    explicit TMinimalPairsSearch(const TMinimalPairsSettings& settings,
                                 const TMinimalPairsDisplay& display = {});

    // The rule code of a pair; D() then holds the first differing position.
    TMinimalPairRule ClassifyPair(bool same_length, const word_and_freq& word,
                                  const word_and_freq& candidate);
    std::int32_t D() const { return d_; }

    // Builds the line of the word against the lists of lengths next to its
    // own; empty when it has no partner. Always true.
    bool FindPartnersOfWord(std::int32_t min_length, const word_and_freq& word, const TLengthLists& lists);
    const UnicodeString& Line() const { return line_; }
    void ClearLine() { line_.clear(); }

    // Each adds the candidate to the line when its rule is on and its checks
    // pass (the pair was classified just before).
    void InsertionRule(const word_and_freq& word, const word_and_freq& candidate);
    void SwapRule(const word_and_freq& word, const word_and_freq& candidate);
    void OneLetterRule(const word_and_freq& word, const word_and_freq& candidate);
    void AnagramRule(const word_and_freq& word, const word_and_freq& candidate);

    // The shorter word from D differs from the longer one from D + 1.
    bool TailsDifferAfterInsertion(std::u16string_view shorter, std::u16string_view longer) const;
    // The last letters differ and the longer word's is an end letter to
    // ignore.
    bool EndLetterIgnored(std::u16string_view shorter, std::u16string_view longer) const;
    // Differing positions from the start position up to n, counting stops
    // once it passes the limit.
    std::int32_t CountDifferentPositions(std::u16string_view a, std::u16string_view b, std::int32_t n,
                                         std::int32_t limit) const;

    void AddPartner(const word_and_freq& word, const word_and_freq& candidate);
    // "(f)" and a TAB when frequencies are shown.
    void AppendWordFreqColumn(const word_and_freq& word);
    // "(f)" when frequencies are shown, then "[rule]" when the rule is.
    void AppendPartnerDetails(const word_and_freq& candidate);

    // Whether every letter table entry is 0 again (for tests).
    bool LetterTablesClear() const;

private:
    TMinimalPairRule CompareSameLength(std::u16string_view word, std::u16string_view candidate);
    TMinimalPairRule CountLetters(std::u16string_view shorter, std::u16string_view longer, std::int32_t n,
                                  bool tail_to_b);
    // Clears the table entries of the letters of `text` from the start
    // position up to `last` (from 1).
    void ClearCounts(std::u16string_view text, std::size_t last);
    void AppendNumberInBrackets(std::int32_t n);

    const TMinimalPairsSettings& settings_;
    TMinimalPairsDisplay display_;
    std::vector<std::int32_t> a_;
    std::vector<std::int32_t> b_;
    std::int32_t d_ = kNoDifference;
    TMinimalPairRule code_ = mpr_unrelated;
    UnicodeString line_;
};

// The run over the lists: every word from the minimum length to 100 gets
// its line; the lines not empty are numbered and kept in `results`.
class TMinimalPairsRun {
public:
    TMinimalPairsRun(const TMinimalPairsSettings& settings, const TLengthLists& lists,
                     const TMinimalPairsDisplay& display = {});
    // Adds the result lines; true unless it was stopped.
    bool Run(TStringList& results);
    // Adds one line (numbered when asked); false when it cannot be added.
    bool SaveResultLine(const UnicodeString& line, TStringList& results);

    std::int32_t lines_saved = 0;
    std::int32_t words_handled = 0;
    // The length being searched.
    std::int32_t current_length = 0;

private:
    const TMinimalPairsSettings& settings_;
    const TLengthLists& lists_;
    TMinimalPairsDisplay display_;
    TMinimalPairsSearch search_;
};

// The report's first lines, up to the asterisks.
void WriteMinimalPairsHeader(TStringList& out, const TMinimalPairsSettings& settings, std::int32_t n_words,
                             const UnicodeString& input_name, const UnicodeString& today);
// The last lines: the stop line when stopped, then the asterisks.
void WriteMinimalPairsFooter(TStringList& out, bool stopped);
inline constexpr std::u16string_view kMinimalPairsAsterisks = u"**************************";

// The remaining seconds at the rate so far; false when no estimate can be
// made yet (nothing handled, no time passed).
bool RemainingSeconds(std::int32_t elapsed_seconds, std::int32_t words_handled, std::int32_t n_words,
                      std::int32_t& remaining);
// The seconds as hours, minutes and seconds of a time of day; false from 24
// hours on.
bool RemainingTimeOfDay(std::int32_t remaining, double& time_of_day);

} // namespace kn
