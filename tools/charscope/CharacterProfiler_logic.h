// The character profiler's counting, free of any window: the bytes of each
// text are decoded, classified into word and non-word characters, and
// counted either as single UTF-16 units (with their place in the word) or
// as chargrams of a chosen length. After a run the counts become the rows
// the window shows, copies and sorts, and a second run can write converted
// copies of the texts.
#pragma once

#include "genpack1/Kdef.h"
#include "platform/rtl/ustring.h"
#include "tools/charscope/CharacterProfiler_text_parts.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kn {

// What a run counts.
enum TMyAnalysis : std::uint8_t { characters, chargrams };
// A run assigns only the first four; c_control shows an empty class text.
enum TCharKind : std::uint8_t { c_letter, c_digit, c_punct, c_other, c_control };
// TInitialMedialFinal (word_initial, word_medial, word_final) comes with
// the language details.

// Word positions counted per letter; the grid shows the first eight.
inline constexpr int kWordPositions = 10;
// The codes counted by word position.
inline constexpr int kFirstPositionCode = 65;
inline constexpr int kLastPositionCode = 65500;
inline constexpr char16_t kConvertedExtension[] = u".chars_converted.txt";
// The units of the last text kept for the "Source Text" page.
inline constexpr std::size_t kShownTextUnits = 200000;

// One row of the characters list.
struct TCharDataRec {
    TCharKind charkind = c_control;
    UnicodeString code_name;
    UnicodeString replacement;
    UnicodeString wd_class; // the general category's name, for c_other
    std::int32_t code_number = 0;
    std::int32_t freq = 0;
    std::array<std::int32_t, kWordPositions> word_positions{}; // letters only
};

// One row of the chargram list.
struct TCharGramRec {
    UnicodeString chargram; // blanks written as "_"
    std::int32_t freq = 0;
    TInitialMedialFinal word_position = word_initial;
};

// The rows of the characters grid, with the sum of the counts of every row. The window sorts it by a
// heading's column.
class TCharDataList {
public:
    std::vector<TCharDataRec> items;
    std::int32_t total_characters = 0;

    void Clear();
    std::int32_t Count() const { return static_cast<std::int32_t>(items.size()); }
    // Sorts by a grid column: the first click on a column sorts in its main
    // direction, a second click on the same column turns it.
    void SortByColumn(std::int32_t column);

private:
    std::int32_t last_sort_column_ = -1;
    bool reversed_ = false;
};

class TCharGramList {
public:
    std::vector<TCharGramRec> items;
    std::int32_t total_chargrams = 0;

    void Clear();
    std::int32_t Count() const { return static_cast<std::int32_t>(items.size()); }
    void SortByColumn(std::int32_t column);

private:
    std::int32_t last_sort_column_ = -1;
    bool reversed_ = false;
};

// The chargrams of a run keyed by (chargram, word position). Counting looks
// an occurrence up through a view of the text, so a repeat allocates
// nothing; the list is made in code-unit order, ties by word position.
class TCharGramTree {
public:
    void Clear();
    void Add(std::u16string_view chargram, TInitialMedialFinal position);
    std::size_t Count() const { return entries_.size(); }
    // Appends the entries in order to the list and adds their counts to its
    // total.
    void InOrderInto(TCharGramList& list) const;

private:
    struct TKeyHash {
        using is_transparent = void;
        std::size_t operator()(const std::pair<std::u16string, int>& k) const;
        std::size_t operator()(const std::pair<std::u16string_view, int>& k) const;
    };
    struct TKeyEqual {
        using is_transparent = void;
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            return std::u16string_view(a.first) == std::u16string_view(b.first) && a.second == b.second;
        }
    };
    std::unordered_map<std::pair<std::u16string, int>, std::int32_t, TKeyHash, TKeyEqual> entries_;
};

// The kinds of file a run read.
struct TFileKindCounts {
    std::int32_t unicode_texts = 0;
    std::int32_t unicode_reversed_texts = 0;
    std::int32_t UTF8_Texts = 0;
    std::int32_t files_processed = 0;
};

// What happened to one file.
enum class TFileCountResult { counted, empty, failed };

// The options a run takes from the window.
struct TProfilerOptions {
    TMyAnalysis analysis = characters;
    std::int32_t chargram_length = 3;
    bool allow_spaces_in_chargrams = false;
    bool case_insensitive = false;
    UnicodeString header_to_cut;
};

// The class text shown for a row: "letter", "digit", "punctuation", the
// category name, or nothing.
UnicodeString CharKindText(const TCharDataRec& rec);
// The share "%.2n %" of freq among total (freq × 100 when total is 0).
UnicodeString ShareText(std::int32_t freq, std::int32_t total);
UnicodeString WordPositionText(TInitialMedialFinal position);

// The copied text of the characters list or the chargram list: the headers
// joined by tabs, then one line per row, every line ended by CR LF.
UnicodeString CharactersCopyText(const TCharDataList& list);
UnicodeString CharGramsCopyText(const TCharGramList& list);
extern const std::array<const char16_t*, 14> kCharactersColumnHeaders;
extern const std::array<const char16_t*, 5> kCharGramsColumnHeaders;

// The run: counters, lists and the file summary.
class TCharacterProfiler {
public:
    TCharacterProfiler();

    // The language details of the text settings, copied at each run.
    Tfixed_lang_details32 li{};
    bool handle_SI_numbers = false;
    TProfilerOptions options;
    TFileKindCounts kinds;
    // The start of the last text counted (kShownTextUnits at most) and the
    // number of units it had.
    UnicodeString last_text;
    std::size_t last_text_units = 0;
    // The units decoded and counted at a time.
    std::size_t part_units = std::size_t{1} << 20;
    bool converting = false;
    // Called at every unit counted and every character converted.
    std::function<void()> yield;

    std::vector<std::int32_t> character_data;     // 65,536 counters
    std::vector<std::int32_t> word_position_data; // 10 × 65,436 counters
    TCharGramTree CharGramTree;
    TCharDataList CharDataList;
    TCharDataList ConversionCharDataList;
    TCharGramList CharGramList;

    // Takes the language details from the shared text settings and zeroes
    // the counters, lists and tree.
    void PrepareRun();
    // Counts one buffer (a file's or a zip member's bytes).
    void LoadAndCountBuffer(std::string& bytes);
    // Converts (when converting) and counts one plain file.
    TFileCountResult CountOneFile(const UnicodeString& file_name);
    // Counts a zip member, named as the archive's path, ".zip\" and the
    // member's name; false when it was skipped.
    bool CountZipMember(const UnicodeString& member_name);

    // What the "Source Text" page shows: the kept start of the last text,
    // with a line that says where it stops when the text goes on.
    UnicodeString ShownSourceText() const;

    // The rows of the characters list from the counters.
    void BuildCharacterList();
    // The chargram list from the tree.
    void BuildCharGramList();
    // The file summary and the results label after a run; `folder_text` is
    // shown for a single file.
    UnicodeString FileKindsText() const;
    UnicodeString ResultsText(const UnicodeString& folder_text) const;
    // The codes from 256 up counted and not in the viewable list ("$XXXX "),
    // cut with "etc." past 100 characters.
    UnicodeString CharactersNotViewable(const std::vector<bool>& viewable) const;

    // The rows whose name and replacement are both set and differ.
    void BuildConversionList();
    // Writes the file's converted UTF-16 copy beside it; false when it could
    // not be read or written.
    bool ConvertOneText(const UnicodeString& file_name);

private:
    std::size_t PartUnits(TBufferTextParts::TCoding coding, std::uint32_t code_page) const;
    bool TagEndsPart(TBufferTextParts::TCoding coding, std::uint32_t code_page) const;
    std::size_t HeaderCut(TBufferTextParts& parts) const;
    void CountParts(TBufferTextParts& parts);
    // The characters that join two letters into one word.
    UnicodeString MiddleCharacters() const;
    void ClassifyText(const std::u16string& text, std::vector<std::uint16_t>& kinds) const;
    void CountText(const std::u16string& text);
    void CountCharacters(const std::u16string& text, const std::vector<std::uint16_t>& kinds);
    void CountChargrams(const std::u16string& text, const std::vector<std::uint16_t>& kinds);
    void Yield() const {
        if (yield)
            yield();
    }
    std::vector<std::uint16_t> fwchar_kinds;
};

} // namespace kn
