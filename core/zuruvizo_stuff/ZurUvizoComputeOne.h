// The key-words comparison of one text: the text's word list is looked up
// word by word in the reference word list (and, when both are handled, the
// reference's words in the text's), each pair of frequencies is scored with
// the key-word statistics, and the words that pass the thresholds become rows
// of the key-word list, cut to the maximum wanted and sorted by keyness.
//
// Both passes give the statistics the text's count and total first, so a
// negative key word found while walking the reference is scored exactly as
// it would be from the text's side; its number of texts comes from the text
// and its reference number of texts from the reference.
//
// The words of the first pass are remembered in a hash set keyed on the
// collation key of word, prefix and suffix, the equality the key-word list's
// alphabetical comparison uses, so the second pass's duplicate test costs
// one look-up per candidate rather than a scan of every first-pass row.
#pragma once

#include "core/devodore_stuff/devodore_holder.h"
#include "core/devodore_stuff/devodore_list.h"
#include "core/shell/korvaneholder.h"
#include "core/zuruvizo_stuff/zuruvizo_base.h"
#include "genpack1/Kdef.h"
#include "genpack1/file_utils.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace kn {

// The holder's plot step, called after a comparison that made rows.
using TKWPlotStep = std::function<void(TBatchMode)>;
// The holder's sheet step, called in a batch after a text's key words were
// saved while a workbook is open.
using TKWSheetStep = std::function<void()>;

// The thresholds a comparison uses, refreshed from the shared settings of
// the current tool before each text.
struct TKWThresholds {
    float min_texts_percent = 0;
    float min_LL_P_value = 0;
    std::int32_t min_token_or_texts_freq = 0;
    std::int32_t max_wanted = 0;
    bool exclude_negatives = false;
};

class TZurUvizoComputeOne {
public:
    // The minimum number of texts a word must occur in: trunc(n_texts x
    // percent / 100).
    static std::int32_t MinimumTexts(std::int32_t n_texts, float min_texts_percent);
    // The minimum frequency of a text: a text below 600 running words (when
    // keyness is not on text counts) asks for no more than 2.
    static std::int32_t MinimumFrequency(std::int32_t wanted, std::int32_t running_words,
                                         bool text_dispersion_keyness);
    // The thresholds of the shared key-words settings for this list: its
    // minimum frequency lowered as MinimumFrequency says. The list's own
    // settings take the refreshed values.
    static TKWThresholds RefreshedThresholds(TKeyDevoDore& list);

    // Tells why the reference word list `name` could not be read: under
    // silent running only the failure message is set; otherwise a missing
    // file, a file of the word-list tool that did not read whole, and any
    // other file each have their box.
    static void ReportReferenceNotRead(const UnicodeString& name);

    // A new run: the pass counters, the words considered and the
    // languages-differ box, which is shown once per run.
    void StartARun();

    // Compares the word list of text_holder (file `filename`, number
    // file_number of the run) with `reference` into `list`. The answer is the
    // reference's text format when key words were made, fc_Unknown when not.
    // texts_total grows by the texts of the text list; mismatches counts
    // texts none of whose words the reference has; stop is set when the run
    // is to end. The text holder's statistics rows go to the list's
    // statistics. In a batch with a workbook open, sheet_step writes the
    // saved key words into it.
    TKNFileFormat ComputeOneKWList(const UnicodeString& filename, std::int32_t file_number,
                                   TKeyDevoDore& list, TKorvaneholder& kwholder, TKNDevoDore& reference,
                                   T_WholeDevodoreHolder& text_holder, TBatchMode batch_mode,
                                   TDateTime file_date, TKWHandlingAmount handle_amount,
                                   bool can_warn_about_consistency, const TKWPlotStep& plot_step,
                                   std::int32_t& mismatches, std::int32_t& texts_total, bool& stop,
                                   const TKWSheetStep& sheet_step = {});

    // The two passes over the text list and the reference into `list`, with
    // `thresholds` and the list's KWSettings (totals, text dispersion, log
    // ratio and BIC thresholds, full lemma processing); n_texts is the
    // number of texts of the text list. The rows added, or -1 when an
    // exception ended it.
    std::int32_t CompareDevodoresForKWs(TKNDevoDore& reference, TKNDevoDore& text, TKeyDevoDore& list,
                                        TKorvaneholder* kwholder, std::int32_t n_texts,
                                        const TKWThresholds& thresholds, TKWHandlingAmount handle_amount,
                                        bool affixes_matter);

    // Sorts a word list alphabetically ascending unless it is so already; a
    // list with affixes stored at version 10 or below is always sorted again.
    static void EnsureDevodoreSortedForKWs(TKNDevoDore& list);

    // The language of the reference word list last read.
    std::uint32_t RefCorpusLCID = 0;
    // Counters of the last pass, and the words considered over the run.
    std::int32_t not_found = 0;
    std::int32_t found = 0;
    std::int32_t below_min_texts = 0;
    std::int32_t words_considered = 0;

private:
    struct TPass {
        TKNDevoDore* lists[2] = {nullptr, nullptr}; // text, reference
        TKeyDevoDore* kw = nullptr;
        TKWThresholds thresholds;
        Ttwo_KWlongints totals{};
        std::int32_t n_texts = 0;
        bool affixes_matter = false;
    };
    // How a row of the list walked on `side` stands in its pass: a lemma
    // member, in too few of its own list's texts, too rare, or weighed
    // (its match in the other list, -1 for none, in `match`). `counted`
    // tells whether it is a type of the minimum frequency, as the Dice
    // coefficient counts types whatever their number of texts; a counted
    // reference row gets its match too.
    enum class TRowStanding { joined, too_few_texts, too_rare, takes_part };
    TRowStanding Standing(TPass& pass, std::int32_t side, std::int32_t row, std::int32_t min_texts,
                          std::int32_t& match, bool& counted);
    void KWPassOverOneList(TPass& pass, std::int32_t side, bool second_pass);
    // Notes a type counted for the Dice coefficient: a text row, or a
    // reference row and whether its match in the text was counted too.
    void NoteWeighed(std::int32_t side, std::int32_t row, std::int32_t match);
    // The reference's rows weighed as its pass would weigh them, when only
    // the text's words are handled.
    void WeighReferenceTypes(TPass& pass);
    // The row of `other` that stands for row `row` of `walked`; -1 for none.
    std::int32_t MatchingRow(TPass& pass, TKNDevoDore& walked, std::int32_t row, TKNDevoDore& other);
    void AddAKeyWord(TPass& pass, TKeyword_entry_rec R, TKNDevoDore& walked, std::int32_t row,
                     bool second_pass, std::int32_t other_n_texts);
    bool AlreadyAKeyWord(const TKeyDevoDore& list, const TKeyword_entry_rec& R) const;
    std::string WordKey(const TKeyDevoDore& list, const TKeyword_entry_rec& R) const;
    void CutToMaxWanted(TKeyDevoDore& list, TKorvaneholder* kwholder, std::int32_t max_wanted);
    // Keeps the max_wanted strongest rows of the list, positive and negative
    // alike, in their order.
    void KeepTheStrongest(TKeyDevoDore& list, std::int32_t max_wanted) const;
    void ReportLanguagesDiffer();
    void TakeStatistics(TKeyDevoDore& list, T_WholeDevodoreHolder& text_holder, bool can_warn,
                        std::int32_t& texts_total);
    void AlignFormats(TKeyDevoDore& list, TKorvaneholder& kwholder, TKNDevoDore& reference,
                      TKNDevoDore& text);

    std::unordered_set<std::string> first_pass_words_;
    // The text types counted in the first pass, the reference types
    // counted and how many of those the text's counted types also hold.
    std::vector<bool> text_rows_weighed_;
    std::int32_t text_types_weighed_ = 0;
    std::int32_t reference_types_weighed_ = 0;
    std::int32_t types_weighed_in_both_ = 0;
    bool languages_differ_shown_ = false;
};

} // namespace kn
