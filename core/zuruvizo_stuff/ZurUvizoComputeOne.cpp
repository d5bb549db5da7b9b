/*
 * Scores the words of one text's list against a reference list and fills a key-word list with
 * those whose frequency differs enough. ComputeOneKWList drives one text: it sorts and aligns both
 * lists, copies the statistics, checks the languages, refreshes the thresholds and calls
 * CompareDevodoresForKWs. That walks the text, then walks or just weighs the reference, and cuts
 * the result to the wanted size. The passes share a TPass and member counters, so the text has to
 * be walked before the reference. An outcome of fc_Unknown stands for a text whose results were
 * dropped or not saved.
 */
#include "core/zuruvizo_stuff/ZurUvizoComputeOne.h"

#include "core/shell/kn_stats_list.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/tool_files.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/collation.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "suite/Maths_routines.h"
#include "suite/sheetbridge.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <vector>

namespace kn {

namespace {

// Below this many running words a text's minimum frequency is at most
// kSmallTextMinimumFrequency.
constexpr std::int32_t kSmallTextRunningWords = 600;
constexpr std::int32_t kSmallTextMinimumFrequency = 2;
// A text this long none of whose words the reference has is a mismatch.
constexpr std::int32_t kMismatchRunningWords = 100;

// The collation key of a text, or the text's own bytes when the locale
// gives none (both sides then compare as raw text alike).
std::string KeyOf(std::uint32_t lcid, const UnicodeString& text) {
    std::string key = CollationSortKey(lcid, my_default_sort, text);
    if (key.empty())
        key = Utf16ToUtf8(text);
    // Sort keys and UTF-8 hold no zero byte inside, so a zero ends a part.
    while (!key.empty() && key.back() == '\0')
        key.pop_back();
    return key;
}

} // namespace

// Cuts the fraction off instead of rounding: 30 texts at 5 percent give 1.5 and so 1, while 19
// texts give 0.95 and so 0. At 0, Standing turns no word away for its number of texts.
std::int32_t TZurUvizoComputeOne::MinimumTexts(std::int32_t n_texts, float min_texts_percent) {
    return static_cast<std::int32_t>(std::trunc(static_cast<double>(n_texts) * min_texts_percent / 100.0));
}

// Eases the minimum for a short text: at 400 running words a wanted 3 becomes 2 and a wanted 1
// stays 1; at 600 words the 3 stands. With text dispersion the minimum is held against a number of
// texts, so the running words have no bearing on it.
std::int32_t TZurUvizoComputeOne::MinimumFrequency(std::int32_t wanted, std::int32_t running_words,
                                                   bool text_dispersion_keyness) {
    if (!text_dispersion_keyness && running_words < kSmallTextRunningWords &&
        wanted > kSmallTextMinimumFrequency)
        return kSmallTextMinimumFrequency;
    return wanted;
}

// Writes the limits in use back into the list's own settings, so that the list records what it was
// computed with. Source_tokens must already hold this text's running words, or the minimum
// frequency would be eased by a wrong count.
TKWThresholds TZurUvizoComputeOne::RefreshedThresholds(TKeyDevoDore& list) {
    TKN_zuruvizo_settings_type32 shared{};
    GetZuruvizoSettings(current_tool_var != tt_devodore, shared);
    TKN_zuruvizo_settings_type32& own = list.KWSettings;
    TKWThresholds t;
    t.min_texts_percent = shared.min_texts_percent;
    t.min_LL_P_value = shared.min_LL_P_value;
    t.max_wanted = shared.max_wanted;
    t.exclude_negatives = shared.exclude_negatives != 0;
    t.min_token_or_texts_freq = MinimumFrequency(
        shared.min_token_or_texts_freq, own.Source_tokens[little_text], own.text_dispersion_keyness != 0);
    own.min_texts_percent = t.min_texts_percent;
    own.min_LL_P_value = t.min_LL_P_value;
    own.max_wanted = t.max_wanted;
    own.exclude_negatives = t.exclude_negatives ? 1 : 0;
    // The eased minimum is stored: a short text's list may hold 2 where the shared settings say 3.
    own.min_token_or_texts_freq = static_cast<std::int16_t>(t.min_token_or_texts_freq);
    return t;
}

// Without dialogs one general message is left in Global_FailureMessage. Otherwise the cause is
// narrowed down in turn: no such file, a file of the right kind that could not be read, or a file
// of another kind.
void TZurUvizoComputeOne::ReportReferenceNotRead(const UnicodeString& name) {
    if (Global_run_without_error_messages) {
        Global_FailureMessage = Format(GeneralRuntime2Const::KNFailedToReadX(), {name});
        return;
    }
    if (!FileExists(name))
        Kvane_error_dlgs_1::FailedToFind(name);
    else if (FileIsForTool(name, tt_devodore))
        Kvane_error_dlgs_1::FailedToRead(name);
    else
        Kvane_error_dlgs_2::NotAValidKNFile(nullptr, name, tt_devodore);
}

// Belongs before the first text of a run. KWPassOverOneList zeroes found, not_found and
// below_min_texts itself, but words_considered goes on adding up over passes and texts until it is
// reset here.
void TZurUvizoComputeOne::StartARun() {
    not_found = 0;
    found = 0;
    below_min_texts = 0;
    words_considered = 0;
    first_pass_words_.clear();
    languages_differ_shown_ = false;
}

// MatchingRow expects the rows of one word side by side, so a list in another order is sorted
// before the passes. A stored list of version 10 or lower with affixes is sorted again even when
// its settings already say alphabetical.
void TZurUvizoComputeOne::EnsureDevodoreSortedForKWs(TKNDevoDore& list) {
    const bool old_with_affixes =
        list.StoredListInfo().GetHasAffixes() && list.StoredListInfo().GetStoredVersionNumber() <= 10;
    const bool sorted = list.KNSortSettings.sort_is_alph_ascending != 0;
    if (old_with_affixes || !sorted)
        list.DoAlphabeticalAscendingSort();
}

void TZurUvizoComputeOne::ReportLanguagesDiffer() {
    if (Global_run_without_error_messages) {
        Global_FailureMessage = Format(GeneralRuntime2Const::KNCannotComputeXIfLangsDiffer(),
                                       {GeneralRuntime1Const::KNZuruvizo()});
        return;
    }
    if (languages_differ_shown_)
        return;
    languages_differ_shown_ = true;
    Kvane_error_dlgs_1::CantComputeKWSIfDifferentLanguages();
}

// Brings both lists to one format, because MatchingRow picks a single compare function and reads
// both words with it. When the formats differ, one is taken to be UTF-16 already and the other is
// converted in place, so a converted reference stays UTF-16 for later calls. Both are then sorted
// again for the lookups.
void TZurUvizoComputeOne::AlignFormats(TKeyDevoDore& list, TKorvaneholder& kwholder, TKNDevoDore& reference,
                                       TKNDevoDore& text) {
    const TKNFileFormat text_format = text.TextFormat();
    const TKNFileFormat reference_format = reference.TextFormat();
    if (text_format == reference_format) {
        list.SetTextFormat(reference_format);
        return;
    }
    TMultipleFilesHandledRec& info = kwholder.AllFilesHandledInfo;
    ++info.format_needed_conversion;
    for (const TKNFileFormat f : {text_format, reference_format})
        if (static_cast<std::size_t>(f) < std::size(info.format_totals))
            ++info.format_totals[f];
    if (text_format == fc_UTF16)
        reference.ConvertEntriesToUnicode();
    else
        text.ConvertEntriesToUnicode();
    list.SetTextFormat(fc_UTF16);
    reference.DoAlphabeticalAscendingSort();
    text.DoAlphabeticalAscendingSort();
}

// Adds the number of rows to texts_total even if the text is rejected later. The source name and
// overall statistics are set by a call that finds fKWStats empty; other calls just append their
// rows.
void TZurUvizoComputeOne::TakeStatistics(TKeyDevoDore& list, T_WholeDevodoreHolder& text_holder,
                                         bool can_warn, std::int32_t& texts_total) {
    TKNStatsList& from = text_holder.Stats();
    TKNStatsList& into = *list.fKWStats;
    const std::int32_t rows = from.Count();
    texts_total += rows;
    // Has to be read before the loop below fills the list.
    const bool first = into.Count() == 0;
    // The rows are copied: the text holder goes on owning its own list.
    for (std::int32_t i = 0; i < rows; ++i)
        into.Add(new TKNBaseStatsEntry(from.Entry(i)->DataFormatted(), &into, false));
    if (!first)
        return;
    into.Overall_stats = from.Overall_stats;
    TKN_zuruvizo_settings_type32& s = list.KWSettings;
    UnicodeString source;
    if (rows == 1) {
        source = from.Entry(0)->DataFormatted().filename;
    } else if (rows == 0) {
        source = from.Overall_stats.filename;
    } else {
        s.multiple_source_texts = 1;
        // For 40 texts at 5 percent the limit is 2 and the warning may be shown; for 15 texts it
        // is 0, no word is ignored on that ground, and there is nothing to warn of.
        const std::int32_t ignored_below = MinimumTexts(rows, s.min_texts_percent);
        if (can_warn && ignored_below >= 1) {
            const bool hidden = HideProgressForQuestion();
            Kvane_error_dlgs_2::AnyWordsNotPresentInXPercentOfTextFilesIgnored(nullptr, ignored_below, rows,
                                                                               s.min_texts_percent);
            if (hidden)
                ShowProgressAfterQuestion();
        }
        source = ChangeFileExt(from.Entry(0)->DataFormatted().filename, u"") + u" " +
                 GeneralRuntime1Const::KNEtc();
    }
    SetFixedWideText(s.source_text_filename, source);
}

// Computes one text's key words into list. stop is set to true here but not to false, and
// mismatches and texts_total are added to, so the caller has to give all three their starting
// values.
TKNFileFormat TZurUvizoComputeOne::ComputeOneKWList(
    const UnicodeString& filename, std::int32_t file_number, TKeyDevoDore& list, TKorvaneholder& kwholder,
    TKNDevoDore& reference, T_WholeDevodoreHolder& text_holder, TBatchMode batch_mode, TDateTime file_date,
    TKWHandlingAmount handle_amount, bool can_warn_about_consistency, const TKWPlotStep& plot_step,
    std::int32_t& mismatches, std::int32_t& texts_total, bool& stop, const TKWSheetStep& sheet_step) {
    if (TProgressClass* progress = Global_ProgressClass())
        progress->ShowTimeToGo();
    TKNDevoDore& text = text_holder.WLWords();
    EnsureDevodoreSortedForKWs(text);
    list.GetRunningWordsIntoSettings(text_holder, little_text);
    TKNFileFormat outcome = reference.TextFormat();
    AlignFormats(list, kwholder, reference, text);
    TakeStatistics(list, text_holder, can_warn_about_consistency, texts_total);
    // Empties the statistics too, so that the next text finds fKWStats empty and TakeStatistics
    // sets its source name.
    const auto clear_results = [&list] {
        list.fKWStats->Clear();
        list.ClearButNotGridHeadings();
    };
    if (!SamePrimaryLanguage(list.KWSettings.settings_language.lcid, RefCorpusLCID)) {
        ReportLanguagesDiffer();
        clear_results();
        return fc_Unknown;
    }
    const TKWThresholds thresholds = RefreshedThresholds(list);
    list.KWSettings.handle_amount = handle_amount;
    list.ClearButNotGridHeadings();
    // Affixes decide a match only when the setting asks for it and both lists hold them; with
    // affixes in one list alone there would be nothing to compare them with.
    const bool affixes_matter = kwholder.TextSettings().Devodore_tag_treatment != 0 &&
                                text.StoredListInfo().GetHasAffixes() &&
                                reference.StoredListInfo().GetHasAffixes();
    const std::int32_t n_texts = text_holder.Stats().Count();
    if (CompareDevodoresForKWs(reference, text, list, &kwholder, n_texts, thresholds, handle_amount,
                               affixes_matter) == 0)
        outcome = fc_Unknown;
    // found is what the last scoring pass left: the reference pass when both lists were scored,
    // otherwise the text pass. A text that gave no key words is already fc_Unknown and is not
    // counted as a mismatch; neither is one under 100 running words.
    if (outcome != fc_Unknown && found == 0 &&
        list.KWSettings.Source_tokens[little_text] >= kMismatchRunningWords) {
        ++mismatches;
        if (Global_run_without_error_messages) {
            stop = true;
            outcome = fc_Unknown;
        } else if (Kvane_error_dlgs_1::RefCorpusAndKWMismatch(filename, 0, text.Count()) ==
                   Kvane_error_dlgs_1::kAnswerYes) {
            stop = true;
            outcome = fc_Unknown;
        }
    }
    if (outcome == fc_Unknown) {
        clear_results();
        return outcome;
    }
    if (Global_batch_mode)
        kwholder.StartStandardNotes(file_number, lt_keyword_list, GeneralRuntime1Const::KNKeyVoxtal(),
                                    Format(GeneralRuntime2Const::KNBasedOnNmanyFiles(), {double(n_texts)}));
    // A simple list stays filled for the caller, while the two batch modes save the results and
    // clear them, so that the next text starts from an empty list.
    switch (batch_mode) {
    case simple_list:
        if (list.Count() > 0 && plot_step)
            plot_step(batch_mode);
        kwholder.AddATimingNote(lt_keyword_list);
        if (!GetFastMinimalProcessing(current_tool_var))
            kwholder.AddATimingNote(lt_KW_plot_list);
        break;
    case one_batchfile_holding_individual_data:
    case folder_batchfiles_holding_individual_data:
        if (list.Count() > 0 && plot_step)
            plot_step(batch_mode);
        // A failed save turns the outcome to fc_Unknown, which keeps the sheet step from running;
        // the results are cleared all the same.
        if (!kwholder.BatchSaveToTempDir(FixedWideText(list.KWSettings.source_text_filename), file_number,
                                         kwholder.TotalFilesToProcess(), file_date))
            outcome = fc_Unknown;
        if (outcome != fc_Unknown && sheet_step && sheetbridge::ExcelFileAssigned())
            sheet_step();
        clear_results();
        break;
    default:
        break;
    }
    return outcome;
}

// Returns how many rows the key-word list gained, counted after the cut, or -1 when a
// std::exception ended the work. Both lists must already be sorted and in one format.
std::int32_t TZurUvizoComputeOne::CompareDevodoresForKWs(TKNDevoDore& reference, TKNDevoDore& text,
                                                         TKeyDevoDore& list, TKorvaneholder* kwholder,
                                                         std::int32_t n_texts,
                                                         const TKWThresholds& thresholds,
                                                         TKWHandlingAmount handle_amount,
                                                         bool affixes_matter) {
    const std::int32_t rows_before = list.Count();
    try {
        TKN_zuruvizo_settings_type32& s = list.KWSettings;
        TPass pass;
        pass.lists[little_text] = &text;
        pass.lists[reference_corpus] = &reference;
        pass.kw = &list;
        pass.thresholds = thresholds;
        // The totals must be of the same kind as the counts scored against them: numbers of texts
        // with text dispersion, running words otherwise.
        pass.totals = s.text_dispersion_keyness ? s.Source_texts : s.Source_tokens;
        pass.n_texts = n_texts;
        pass.affixes_matter = affixes_matter;
        first_pass_words_.clear();
        text_types_weighed_ = 0;
        reference_types_weighed_ = 0;
        types_weighed_in_both_ = 0;
        if (handle_amount == KW_each_word_in_both)
            ShowProgressLongMessage(GeneralRuntime2Const::KNFirstPass());
        KWPassOverOneList(pass, little_text, false);
        // Has to be worked out before a second pass resets the counts. With 300 words found and
        // 100 not, it gives 75; the max avoids a division by zero when no word took part.
        s.percent_little_wds_found_in_rc =
            static_cast<std::int32_t>(std::lround(found * 100.0 / std::max(1, found + not_found)));
        if (handle_amount == KW_each_word_in_both) {
            ShowProgressLongMessage(GeneralRuntime2Const::KNSecondPass());
            found = 0;
            not_found = 0;
            KWPassOverOneList(pass, reference_corpus, true);
        } else {
            // The reference's types are weighed as its pass would, to
            // compare the two vocabularies without scoring them.
            WeighReferenceTypes(pass);
        }
        // The Dice coefficient of the two lists' types of the minimum
        // frequency, those its note names: twice the types both have over
        // the types of each.
        list.wds_considered_for_Dice[little_text] = text_types_weighed_;
        list.wds_considered_for_Dice[reference_corpus] = reference_types_weighed_;
        list.DiceCoefficient = Maths_routines::Dice_Coefficient(
            types_weighed_in_both_, list.wds_considered_for_Dice[little_text],
            list.wds_considered_for_Dice[reference_corpus]);
        // Taken before the lemma and stop checks and the cut, so the list can still tell how many
        // key words there were when fewer are kept.
        list.n_actually_obtained = list.Count();
        first_pass_words_.clear();
        text_rows_weighed_.clear();
        CutToMaxWanted(list, kwholder, thresholds.max_wanted);
    } catch (const std::exception&) {
        first_pass_words_.clear();
        text_rows_weighed_.clear();
        return -1;
    }
    return list.Count() - rows_before;
}

// Lemmas and stop words are dealt with first, so that the cut is made on the rows they leave. A
// negative max_wanted means no limit; 0 empties the list.
void TZurUvizoComputeOne::CutToMaxWanted(TKeyDevoDore& list, TKorvaneholder* kwholder,
                                         std::int32_t max_wanted) {
    if (list.Count() == 0)
        return;
    if (kwholder && kwholder->Using_Lemmalist)
        list.CheckLemmas(true);
    if (kwholder && kwholder->Using_Stoplist)
        list.CheckStops();
    if (list.Count() > max_wanted && max_wanted >= 0)
        KeepTheStrongest(list, max_wanted);
    if (list.Count() > 1) {
        list.Set1Sort(main_sort, zuruvizo_log_likelihood);
        while (list.GetSortAscending(main_sort))
            list.ToggleMainSortAscends();
        // Rows of equal keyness in their words' order, not in the order the
        // passes happened to leave them.
        list.Set1Sort(second_sort, zuruvizo_alphabetical);
        list.SetSortAscending(second_sort, true);
        list.SortThem(0, list.Count() - 1);
    }
}

// Where keyness is weighed, rows of 40, -55 and 12 with two wanted leave -55 and 40. max_wanted
// must not be negative, as the last loop would then ask for row -1. The rows are left in order of
// strength, which CutToMaxWanted replaces with its own sort.
void TZurUvizoComputeOne::KeepTheStrongest(TKeyDevoDore& list, std::int32_t max_wanted) const {
    // A negative key word's keyness is below zero: its strength is how far
    // below. The word-list and key-words tools weigh keyness, the others
    // the BIC score, which is a strength already whatever the sign.
    const bool by_keyness = current_tool_var == tt_devodore || current_tool_var == tt_zuruvizo;
    const auto strength = [&](const TKeyword_entry_rec& R) {
        const double x = by_keyness ? std::fabs(static_cast<double>(R.LL)) : static_cast<double>(R.BIC_Score);
        // A score that is no number ranks last, and the order stays whole.
        return std::isnan(x) ? -std::numeric_limits<double>::infinity() : x;
    };
    // The word key is stored with the row because it takes three collation keys to build, and the
    // sort may compare a row many times.
    struct TRanked {
        double strength;
        std::string word;
        std::int32_t row;
    };
    std::vector<TRanked> ranked;
    ranked.reserve(static_cast<std::size_t>(list.Count()));
    for (std::int32_t i = 0; i < list.Count(); ++i)
        ranked.push_back({strength(list.Entry(i)->data), WordKey(list, list.Entry(i)->data), i});
    // Equal strengths are kept in the words' order, so which of them stay
    // does not hang on the order the rows came in.
    std::sort(ranked.begin(), ranked.end(), [](const TRanked& a, const TRanked& b) {
        return a.strength != b.strength ? a.strength > b.strength : a.word < b.word;
    });
    // The rows in that order, so the weaker ones are taken off the end.
    std::vector<TKNBaseListObject*> rows;
    // The pointers are gathered before the first Put, because the row numbers in ranked are
    // positions in the old order, which Put overwrites.
    rows.reserve(ranked.size());
    for (const TRanked& r : ranked)
        rows.push_back(list.Get(r.row));
    for (std::size_t i = 0; i < rows.size(); ++i)
        list.Put(static_cast<std::int32_t>(i), rows[i]);
    for (std::int32_t i = list.Count() - 1; i >= max_wanted; --i)
        list.Remove(i);
}

// Finds the row of the other list that stands for the walked word, or -1. Find_Word may land on
// one of several rows of the same word, so where affixes count, the search widens from there in
// both directions. Both words are read in the other list's format, so the two formats must agree.
std::int32_t TZurUvizoComputeOne::MatchingRow(TPass& pass, TKNDevoDore& walked, std::int32_t row,
                                              TKNDevoDore& other) {
    const TDevodore_entry_rec& d = walked.Entry(row)->data;
    const std::int32_t at = other.Find_Word(d.w);
    if (at < 0)
        return -1;
    const bool walked_affixes = walked.StoredListInfo().GetHasAffixes();
    const bool other_affixes = other.StoredListInfo().GetHasAffixes();
    // Past this test, either exact variants are wanted or the other list alone has affixes.
    if (!pass.affixes_matter && (walked_affixes || !other_affixes))
        return at;
    // The rows of the same word with other affixes lie next to the one found.
    const bool wide = other.IsTextFormatUnicode();
    const std::uint32_t lcid = other.Patroa ? other.Patroa->LCID() : 0;
    const auto compare = Global_CompareLCIDFuncts[wide];
    const auto same_text = [&](const void* a, const void* b) {
        return compare(lcid, TextOrEmpty(a, wide), TextOrEmpty(b, wide)) == 0;
    };
    std::int32_t first = at;
    std::int32_t last = at;
    while (first > 0 && same_text(other.Entry(first - 1)->data.w, d.w))
        --first;
    while (last + 1 < other.Count() && same_text(other.Entry(last + 1)->data.w, d.w))
        ++last;
    if (pass.affixes_matter) {
        // ExactAffixVariant: the row with the same prefix and suffix.
        for (std::int32_t i = first; i <= last; ++i) {
            const TDevodore_entry_rec& o = other.Entry(i)->data;
            if (same_text(o.prefix_or_tag, d.prefix_or_tag) && same_text(o.suffix, d.suffix))
                return i;
        }
        // No variant has the same affixes, so the word still matches through the row first found
        // and does not count as absent.
        return at;
    }
    // MostFrequentAffixVariant: the walked list has no affixes, the other
    // list has; the most frequent of the variants stands for the word.
    std::int32_t best = at;
    // Variants with frequencies 3, 9 and 9 give the second row, since an equal frequency does not
    // replace an earlier one. If none is above zero, the row first found stays.
    std::int32_t best_f = 0;
    for (std::int32_t i = first; i <= last; ++i)
        if (other.Entry(i)->data.f > best_f) {
            best_f = other.Entry(i)->data.f;
            best = i;
        }
    return best;
}

// The result and counted answer different questions: a word with enough occurrences in too few
// texts is too_few_texts with counted true, so it enters the Dice figures without being scored.
TZurUvizoComputeOne::TRowStanding TZurUvizoComputeOne::Standing(TPass& pass, std::int32_t side,
                                                                std::int32_t row, std::int32_t min_texts,
                                                                std::int32_t& match, bool& counted) {
    TKNDevoDore& walked = *pass.lists[side];
    TKNDevoDore& other = *pass.lists[1 - side];
    const TKN_zuruvizo_settings_type32& s = pass.kw->KWSettings;
    const bool full_lemmas = s.full_lemma_processing != 0;
    match = -1;
    counted = false;
    if (walked.Get(row)->JoinedElsewhere() && !full_lemmas)
        return TRowStanding::joined;
    const TDevodore_entry_rec& d = walked.Entry(row)->data;
    const std::int32_t weight =
        s.text_dispersion_keyness != 0 ? d.n_files : walked.CorrectFreq(row, full_lemmas);
    counted = weight >= pass.thresholds.min_token_or_texts_freq;
    // Each pass meets the minimum number of texts in the walked row's own
    // list: a word the text lacks, in enough of the reference's texts, can
    // still be a negative key word.
    TRowStanding standing = TRowStanding::takes_part;
    if (d.n_files < min_texts)
        standing = TRowStanding::too_few_texts;
    else if (!counted)
        standing = TRowStanding::too_rare;
    // A reference row that is counted but not scored needs its match too, because NoteWeighed asks
    // whether the text's row was weighed. For text rows NoteWeighed ignores the match, so the
    // lookup is spared.
    if (standing == TRowStanding::takes_part || (counted && side == reference_corpus))
        match = MatchingRow(pass, walked, row, other);
    return standing;
}

// The text has to be walked first: its pass sizes and fills text_rows_weighed_ and collects
// first_pass_words_, both of which the reference pass reads.
void TZurUvizoComputeOne::KWPassOverOneList(TPass& pass, std::int32_t side, bool second_pass) {
    const std::int32_t other_side = 1 - side;
    TKNDevoDore& walked = *pass.lists[side];
    TKNDevoDore& other = *pass.lists[other_side];
    TKN_zuruvizo_settings_type32& s = pass.kw->KWSettings;
    const bool full_lemmas = s.full_lemma_processing != 0;
    const bool dispersion = s.text_dispersion_keyness != 0;
    not_found = 0;
    found = 0;
    below_min_texts = 0;
    if (!second_pass)
        text_rows_weighed_.assign(static_cast<std::size_t>(walked.Count()), false);
    const std::int32_t min_texts = MinimumTexts(pass.n_texts, pass.thresholds.min_texts_percent);
    TProgressClass* progress = Global_ProgressClass();
    const std::int64_t rows = walked.Count();
    for (std::int32_t row = 0; row < walked.Count(); ++row) {
        if (progress)
            progress->ThisPercent(static_cast<std::int32_t>(row * 100 / rows));
        MyYieldProcess();
        std::int32_t match = -1;
        bool counted = false;
        const TRowStanding standing = Standing(pass, side, row, min_texts, match, counted);
        if (standing == TRowStanding::joined) {
            s.devodore_has_lemmas = 1;
            continue;
        }
        ++words_considered;
        if (counted)
            NoteWeighed(side, row, match);
        if (standing == TRowStanding::too_few_texts)
            ++below_min_texts;
        if (standing != TRowStanding::takes_part)
            continue;
        const TDevodore_entry_rec& d = walked.Entry(row)->data;
        // Zero to begin with, so a word missing from the other list is scored with a frequency of
        // 0 there.
        Ttwo_KWlongints freqs{};
        Ttwo_KWlongints text_counts{};
        freqs[side] = walked.CorrectFreq(row, full_lemmas);
        text_counts[side] = d.n_files;
        if (match >= 0) {
            ++found;
            freqs[other_side] = other.CorrectFreq(match, full_lemmas);
            text_counts[other_side] = other.Entry(match)->data.n_files;
        } else {
            ++not_found;
        }
        // Both pairs stay in the order text, reference in either pass.
        TKeyword_entry_rec R{};
        if (dispersion) {
            // Here the numbers of texts are scored, and R.f is then set to the word frequencies,
            // so that the row still holds occurrences.
            Maths_routines::KWStatsCalculated(text_counts, pass.totals, R);
            R.f = freqs;
        } else {
            Maths_routines::KWStatsCalculated(freqs, pass.totals, R);
        }
        // min_LL_P_value is the highest p value let through: at a limit of 0.01 a word with 0.03
        // is dropped and one with 0.001 goes on.
        if (std::fabs(Maths_routines::KeynessPValue(R.LL)) > pass.thresholds.min_LL_P_value)
            continue;
        // These two limits are for positive key words; a word rarer in the text than in the
        // reference has a log ratio below zero and would fail a positive threshold.
        if (!R.negative_score && (R.LogRatio < s.log_ratio_threshold || R.BIC_Score < s.BIC_score_threshold))
            continue;
        // A word more frequent in the text was judged by the first pass,
        // under the text's own number of texts: the second adds only
        // negative key words.
        if (second_pass && !R.negative_score)
            continue;
        AddAKeyWord(pass, R, walked, row, second_pass, text_counts[other_side]);
    }
}

// Text rows are marked as they are weighed, and a reference row counts as shared only if its match
// was marked. A word frequent enough in the reference but too rare in the text thus adds to the
// reference's types alone.
void TZurUvizoComputeOne::NoteWeighed(std::int32_t side, std::int32_t row, std::int32_t match) {
    if (side == little_text) {
        text_rows_weighed_[static_cast<std::size_t>(row)] = true;
        ++text_types_weighed_;
        return;
    }
    ++reference_types_weighed_;
    if (match >= 0 && static_cast<std::size_t>(match) < text_rows_weighed_.size() &&
        text_rows_weighed_[static_cast<std::size_t>(match)])
        ++types_weighed_in_both_;
}

// Takes the counted flag and the match from Standing and drops its verdict. found and not_found
// stay as the text pass set them, which the mismatch test in ComputeOneKWList needs.
void TZurUvizoComputeOne::WeighReferenceTypes(TPass& pass) {
    const std::int32_t min_texts = MinimumTexts(pass.n_texts, pass.thresholds.min_texts_percent);
    for (std::int32_t row = 0; row < pass.lists[reference_corpus]->Count(); ++row) {
        MyYieldProcess();
        std::int32_t match = -1;
        bool counted = false;
        Standing(pass, reference_corpus, row, min_texts, match, counted);
        if (counted)
            NoteWeighed(reference_corpus, row, match);
    }
}

void TZurUvizoComputeOne::AddAKeyWord(TPass& pass, TKeyword_entry_rec R, TKNDevoDore& walked,
                                      std::int32_t row, bool second_pass, std::int32_t other_n_texts) {
    if (pass.thresholds.exclude_negatives && R.negative_score)
        return;
    const TDevodore_entry_rec& d = walked.Entry(row)->data;
    const bool wide = walked.IsTextFormatUnicode();
    TKeyDevoDore& list = *pass.kw;
    // The text's number of texts and the reference's, whichever list was
    // walked.
    if (second_pass) {
        R.n_texts = other_n_texts;
        R.ref_corpus_n_texts = d.n_files;
    } else {
        R.n_texts = d.n_files;
        R.ref_corpus_n_texts = other_n_texts;
    }
    R.lemma_words = nullptr;
    // The width is that of the walked list, which AlignFormats has made the key-word list's format
    // as well; WordKey reads these texts through the key-word list.
    R.w = Global_NewFuncts[wide](TextOrEmpty(d.w, wide));
    R.prefix_or_tag = Global_NewFuncts[wide](TextOrEmpty(d.prefix_or_tag, wide));
    R.suffix = Global_NewFuncts[wide](TextOrEmpty(d.suffix, wide));
    auto* entry = new TKeyWordEntry(&list, R);
    // A negative key word that both lists hold is met by both passes, so its second entry is
    // dropped here.
    if (second_pass && AlreadyAKeyWord(list, entry->data)) {
        delete entry;
        return;
    }
    list.Add(entry);
    if (!second_pass)
        first_pass_words_.insert(WordKey(list, entry->data));
}

// The zero byte keeps the parts apart: a prefix "un" without a suffix and a suffix "un" without a
// prefix give different keys. As zero is the lowest byte, a word also sorts before a longer one
// that begins with the same key bytes, which KeepTheStrongest uses for equal strengths.
std::string TZurUvizoComputeOne::WordKey(const TKeyDevoDore& list, const TKeyword_entry_rec& R) const {
    const std::uint32_t lcid = list.Patroa ? list.Patroa->LCID() : 0;
    return KeyOf(lcid, list.PointerToString(R.w)) + '\0' +
           KeyOf(lcid, list.PointerToString(R.prefix_or_tag)) + '\0' +
           KeyOf(lcid, list.PointerToString(R.suffix));
}

// Knows just the words added by this text's first pass, since CompareDevodoresForKWs empties the
// set before it starts.
bool TZurUvizoComputeOne::AlreadyAKeyWord(const TKeyDevoDore& list, const TKeyword_entry_rec& R) const {
    return first_pass_words_.contains(WordKey(list, R));
}

} // namespace kn
