// The key-words holder's plots (a zudedevance of the single source text
// with every positive key word as a search word), the links and link
// clusters made from the plotted positions, and the workbook of a batch.
#include "core/input/TagHandlingGeneral.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_plot_list.h"
#include "core/zuruvizo_stuff/zuruvizo_holder.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/locale_utilities.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions_numbers.h"
#include "genpack1/search_engines_do.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "suite/sheetbridge.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <vector>

namespace kn {
namespace {

constexpr std::int32_t kStopListKind = 2;
// Above this many positions taking part, links report their progress in
// detail.
constexpr std::int64_t kDetailedLinkProgress = 20000;
// The summary and details sheets a key-words batch workbook begins with.
constexpr std::int32_t kBatchWorkbookSheets = 3;

TProgressClass* Progress() {
    return Global_ProgressClass();
}

// The skip-punctuation setting of the zudedevancer, on while the plots'
// zudedevance runs and as it was afterwards.
class TSkipPunctuationOn {
public:
    // The old value is read before the setting is switched on. The destructor puts it back on
    // every way out of PlotKeyWordsInSource, early returns and exceptions included. Copying is
    // ruled out because a second object would restore the setting too.
    TSkipPunctuationOn() {
        TConcSettingsRec32 conc{};
        GetConcSaveRec(conc);
        was_ = conc.skip_punctuation != 0;
        SetConcSaveRecSkipPunctuation(true);
    }
    ~TSkipPunctuationOn() { SetConcSaveRecSkipPunctuation(was_); }
    TSkipPunctuationOn(const TSkipPunctuationOn&) = delete;
    TSkipPunctuationOn& operator=(const TSkipPunctuationOn&) = delete;

private:
    bool was_ = false;
};

// One plot row taking part in the links.
struct TPlotArrayPlusPointer {
    // Not owned: the entry belongs to the plot list and must stay there while links are being
    // made.
    TKWPlotEntry* plot_entry = nullptr;
    std::vector<std::int32_t> positions; // in text order
    // True when the row has no more positions than max_links, in other words when it isn't too
    // frequent to take part. It sets no lower bound.
    bool enough_positions = false;
    // A row index holds only until link rows are removed or sorted, so both are left until all
    // pairs have been counted.
    std::int32_t link_row = -1; // its row of the link list
};

// A later plot row and how often it occurred within the span.
struct TLinkCounter {
    std::int32_t count = 0;
    std::int32_t number = 0; // the plot row's number
};

// Adds one to the linked word `number` of a link row, or adds it with 1.
void CountLinkedWord(TKWLinkEntry& row, std::int32_t number) {
    // Each linked word has one record per row, found by its plot row number, so repeated meetings
    // raise the count instead of adding records.
    for (TKWLinkEntryLinkedInfoRec& linked : row.data.linked_words_info)
        if (linked.link_wordtype_nums_1based == number) {
            ++linked.freq;
            return;
        }
    row.data.linked_words_info.push_back({number, 1});
}

// The pairs of a's and b's positions within the span, each counted in the
// clusters, in both link rows and in both plot rows' link tokens.
std::int32_t CountPairsWithinSpan(TPlotArrayPlusPointer& a, TPlotArrayPlusPointer& b, TKWLinkList& links,
                                  std::int32_t min_span, std::int32_t max_span,
                                  std::map<UnicodeString, std::int32_t>& clusters) {
    const UnicodeString word_a = a.plot_entry->MainWordOnly();
    const UnicodeString word_b = b.plot_entry->MainWordOnly();
    // These references stay good because no link row is added or removed while pairs are counted.
    TKWLinkEntry& link_a = *links.Entry(a.link_row);
    TKWLinkEntry& link_b = *links.Entry(b.link_row);
    std::int32_t count = 0;
    // Both position lists are in text order: the first position of b that
    // can be near a only moves forward as a's positions do.
    std::size_t lower = 0;
    for (const std::int32_t p : a.positions) {
        // Positions of b lying more than max_span before p are dropped for good. The differences
        // are taken in 64 bits so they can't overflow.
        while (lower < b.positions.size() && std::int64_t{p} - b.positions[lower] > std::int64_t{max_span})
            ++lower;
        // With a span of 1 to 5, p at 100 and b at 90, 97, 100, 104 and 106: 90 is dropped above,
        // 97 and 104 count, 100 is nearer than the least distance, and 106 ends the scan. The
        // count rises by 2.
        for (std::size_t k = lower; k < b.positions.size(); ++k) {
            const std::int32_t q = b.positions[k];
            if (std::int64_t{q} - p > std::int64_t{max_span})
                break;
            const std::int64_t distance = std::llabs(std::int64_t{p} - q);
            if (distance < min_span)
                continue;
            ++count;
            // The words are passed in the order they stand in the text, so the same two words met
            // the other way round are handed over reversed. At equal positions word a comes first.
            const bool a_first = p <= q;
            ++clusters[TKWClusterList::ClusterFormattedByDistance(
                a_first ? word_a : word_b, a_first ? word_b : word_a, static_cast<std::int32_t>(distance))];
            // Each meeting is entered on both sides, because LinkPlottedKeyWords calls this only
            // once for each pair of rows.
            CountLinkedWord(link_a, b.plot_entry->data.wd_entry_number);
            CountLinkedWord(link_b, a.plot_entry->data.wd_entry_number);
            ++a.plot_entry->data.link_tokens;
            ++b.plot_entry->data.link_tokens;
        }
    }
    return count;
}

} // namespace

// ---------------------------------------------------------------------------
// Plots

bool T_WholeZuruvizoHolder::ComputePlots() {
    Global_FailureMessage.clear();
    if (!fKWList)
        return false;
    TKN_zuruvizo_settings_type32& s = fKWList->KWSettings;
    // Cleared before any test, so each early return leaves it at 0. ComputeAllLinks reads it to
    // decide whether there is anything to link.
    s.plot_computed = 0;
    if (s.multiple_source_texts)
        return false;
    if (GetLemmaMatchStopWanted(current_tool_var, kStopListKind)) {
        Using_Stoplist = true;
        const char16_t* file = GetLemmaMatchStopFilename(current_tool_var, kStopListKind);
        // The stop list is loaded only when none is in memory yet and a file has been named.
        // Using_Stoplist is on in either case.
        if (StopListWordsCount(current_tool_var) == 0 && file && *file)
            LoadedOne(current_tool_var, file, kStopListKind, nullptr, nullptr, nullptr, nullptr,
                      TextSettings_Language().lcid, GetStopListSettings(current_tool_var).case_sensitivity,
                      false);
    }
    const UnicodeString source = FixedWideText(s.source_text_filename);
    if (!FileExists(source)) {
        if (global_keeping_log)
            AddToLogFile(Format(u"Failed to find %s", {source}));
        // A run without messages leaves the text in Global_FailureMessage for its caller.
        // Otherwise the box appears once per holder, so a batch with many missing texts doesn't
        // ask for a click each time.
        if (Global_run_without_error_messages) {
            Global_FailureMessage = Format(GeneralRuntime2Const::KNCouldnTFindFileS(), {source});
        } else if (!FailedToFindAText) {
            FailedToFindAText = true;
            HideProgressForQuestion();
            Kvane_error_dlgs_1::FailedToFind(source);
        }
        return false;
    }
    // A plot list already in use is left alone, since a second computation would clear rows that
    // the first still works on.
    if (fPlots->ListBusy() != no_action) {
        if (global_keeping_log)
            AddToLogFile(u"Quitting ComputePlots because busy");
        return false;
    }
    fPlots->SetListBusy(do_Computing);
    bool result = false;
    try {
        result = PlotKeyWordsInSource(source);
    } catch (const std::exception& e) {
        AddToLogFile(u"ComputePlots: " + Utf8ToUtf16(e.what()));
        result = false;
    }
    s.plot_computed = result ? 1 : 0;
    fPlots->SetListBusy(no_action);
    return result;
}

bool T_WholeZuruvizoHolder::PlotKeyWordsInSource(const UnicodeString& source) {
    const TTextsett_rec32& text = TextSettings();
    TTindralTextTagHandler tags(text.language_info.lcid, text.language_info.win_codepage);
    TSkipPunctuationOn skip_punctuation;
    auto zholder = std::make_unique<T_WholeTindralHolder>(lt_zudedevance_list, TextTranslateTagHandler, &tags,
                                                          Using_Lemmalist, Using_Stoplist);
    zholder->CopyUnicodeSettingsFrom(*this);
    // Every occurrence is plotted, whatever the zudedevancer keeps.
    zholder->Settings().entries_wanted_per_sw = INT32_MAX;
    const std::uint32_t lcid = text.language_info.lcid;
    TSearchAndDoEngine engine(lcid);
    TChosenFileDetailsFullRec chosen{};
    chosen.Path = source;
    chosen.ShortFileName = ExtractFileName(source);
    chosen.basics.Size = FileSize(source);
    chosen.basics.FileDate = GetFileAge(source);

    TSearchWordItems& items = zholder->SWs();
    items.SetTheLCID(lcid);
    // The key-word row behind each search word.
    std::vector<std::int32_t> key_row_of_sw;
    // Deleted rows and negative key words get no search word. A panic ends the gathering early,
    // leaving only the words added so far.
    for (std::int32_t row = 0; row < fKWList->Count() && global_panic_state < panic_stop_asap; ++row) {
        TKeyWordEntry* entry = fKWList->Entry(row);
        if (!entry || entry->IsDeleted() || entry->data.negative_score)
            continue;
        // One key word can give several search words, so the map is stretched after each addition
        // and new places start at -1, meaning no key word. If row 0 adds words 0 and 1, row 1 is
        // deleted and row 2 adds word 2, the map holds 0, 0, 2.
        const std::vector<std::int32_t> added = items.AddedSearchWords(entry->MainWordOnly());
        key_row_of_sw.resize(static_cast<std::size_t>(items.Count()), -1);
        for (std::int32_t index : added)
            if (index >= 0 && index < items.Count())
                key_row_of_sw[static_cast<std::size_t>(index)] = row;
    }
    // The old plots go before the test for having no search words, so a run that finds nothing
    // doesn't leave those of an earlier run on show.
    fPlots->ClearButNotGridHeadings();
    fPlots->OverallPlotEntry->data.plot_positions->Clear();
    if (items.Count() == 0)
        return false;
    TZudedevanceList& lines = zholder->ZudedevanceList();
    // There must be one counter for each search word, so this waits until all words have been
    // added.
    lines.sws_found_counter.assign(static_cast<std::size_t>(items.Count()), 0);
    lines.fsearch_words_to_seek = items.SearchesPlannedCount();
    zholder->SetTotalFilesToProcess(1);
    zholder->StartProcessUsingTextTagHandler();
    const bool combining = LanguageHasCombiningCharacters(lcid) || text.RequirePrecomposedCharacters != 0;
    // The plot is computed only if the zudedevance of the file succeeded; a failure of either
    // makes the whole method return false and leaves the plot list empty.
    if (!zholder->MadeOneFileZudedevance(0, 1, lt_zudedevance_list, 0, nullptr, nullptr, nullptr, items,
                                         engine, nullptr, chosen, combining, -1) ||
        !zholder->ComputePlot())
        return false;
    TakeZudedevancePlot(*zholder, key_row_of_sw);
    return true;
}

// Turns each usable plot row into a row of the key-words plot list and builds the overall row
// beside it. The overall row is put in place only at the end, when its totals, positions and
// dispersion are complete.
void T_WholeZuruvizoHolder::TakeZudedevancePlot(T_WholeTindralHolder& zholder,
                                                const std::vector<std::int32_t>& key_row_of_sw) {
    TRulerPlotWordCloudColoursRec ruler{};
    GetRulerPlotWordCloudFeatures(ruler);
    const std::int32_t divisions = ruler.plot_divisions;
    TKWPlot_entry_rec overall{};
    overall.words_in_file = -1;
    overall.divisions = divisions;
    overall.plot_positions = new TGeneralPlotDataList(-1, divisions);
    auto overall_entry = std::make_unique<TKWPlotEntry>(fPlots.get(), overall, true);
    overall_entry->SetAWordAsString(0, 1, GeneralRuntime2Const::KNOverall());
    TKWPlot_entry_rec& total = overall_entry->data;
    total.words_in_file = 0;
    total.hits = 0;
    fPlots->sw_limit_reached = zholder.ZudedevanceList().sw_limit_reached;
    fPlots->words_in_file = zholder.filechanges().wdcount;
    TConcPlotList* plot = zholder.ConcPlotList();
    TSearchWordItems& items = zholder.SWs();
    for (std::int32_t j = 0; plot && j < plot->Count(); ++j) {
        auto* zrow = static_cast<TZudedevancePlotEntry*>(plot->Get(j));
        if (!zrow)
            continue;
        TVersion21PlotEntryRec& z = zrow->data;
        const std::int32_t sw = z.plot_search_word_number;
        // Passes over rows whose search word has no key word behind it (-1 in the map) and rows
        // without positions, so they don't count towards the overall row either.
        if (sw < 0 || sw >= static_cast<std::int32_t>(key_row_of_sw.size()) ||
            key_row_of_sw[static_cast<std::size_t>(sw)] < 0 || !z.general_PlotEntryList)
            continue;
        const TKeyword_entry_rec key = fKWList->KeywordData(key_row_of_sw[static_cast<std::size_t>(sw)]);
        // The rows all come from the same text, so the largest word count is taken rather than a
        // sum, while hits are added up.
        total.words_in_file = std::max(total.words_in_file, z.words_in_file);
        total.hits += z.hits;
        for (std::int32_t p = 0; p < z.general_PlotEntryList->Count(); ++p)
            total.plot_positions->Add(z.general_PlotEntryList->GetAPlot(p));
        TKWPlot_entry_rec d{};
        // Ownership of the positions moves to the new row here and z no longer has them, so they
        // had to be copied into the overall plot first.
        d.plot_positions = z.general_PlotEntryList.release();
        d.dispersion = z.dispersion_value;
        d.divisions = divisions;
        d.words_in_file = z.words_in_file;
        d.hits = z.hits;
        // The score shown with the plot follows the setting: the BIC score if that is chosen,
        // otherwise the LL value.
        d.plot_keyness = fKWList->KWSettings.plot_keyness_uses_BIC_score ? key.BIC_Score : key.LL;
        // The number comes from the source plot row, so rows passed over leave gaps: if the second
        // of three is skipped, the others are 1 and 3. Links name words by this number, so it must
        // be unique and not 0.
        d.wd_entry_number = j + 1;
        auto* entry = new TKWPlotEntry(fPlots.get(), d, false);
        entry->SetAWordAsString(0, 1, items.GetSWR(sw).typed_in_text);
        fPlots->Add(entry);
    }
    // The positions were added word by word, so they are not in text order yet. Both the range of
    // words and the order are settled before the dispersion is worked out.
    total.plot_positions->range_of_words = total.words_in_file;
    total.plot_positions->SortByPosition();
    total.dispersion = total.plot_positions->ComputedDispersion();
    fPlots->OverallPlotEntry = std::move(overall_entry);
    fPlots->reliable_Kwlink_numbers = true;
}

// ---------------------------------------------------------------------------
// Links

bool T_WholeZuruvizoHolder::ComputeAllLinks() {
    // Both lists are emptied before the test for plots, so without plots the caller finds empty
    // lists and not the links of an earlier text.
    fClusterList->ClearButNotGridHeadings();
    fClusterList->SetSortSettingsToDefault(true);
    fKWLinks->ClearButNotGridHeadings();
    fKWLinks->links_limit_reached = false;
    TKN_zuruvizo_settings_type32 shared{};
    GetZuruvizoSettings(current_tool_var != tt_devodore, shared);
    TKN_zuruvizo_settings_type32& s = fKWList->KWSettings;
    // Only the link limits are taken from the shared settings; the rest of the list's settings
    // stay as they were when its key words were made.
    s.links_max_min = shared.links_max_min;
    if (!s.plot_computed || fPlots->ListBusy() != no_action || fKWLinks->ListBusy() != no_action)
        return true;
    fPlots->SetListBusy(do_Computing);
    fKWLinks->SetListBusy(do_Computing);
    try {
        LinkPlottedKeyWords();
    } catch (const std::exception& e) {
        AddToLogFile(u"ComputeAllLinks: " + Utf8ToUtf16(e.what()));
    }
    fPlots->SetListBusy(no_action);
    fKWLinks->SetListBusy(no_action);
    if (TProgressClass* progress = Progress())
        progress->ThisPercent(0);
    return true;
}

// Works in three steps: gathers the sorted positions of each plot row and gives it a link row,
// counts the meetings of every pair of rows, then drops weak rows and clusters and sorts what is
// left.
void T_WholeZuruvizoHolder::LinkPlottedKeyWords() {
    const TLinksMaxMinRec limits = fKWList->KWSettings.links_max_min;
    // Rows of the plot list, overall row aside, in their current order.
    std::vector<TPlotArrayPlusPointer> rows;
    std::int64_t positions_taking_part = 0;
    const std::int32_t plot_rows = fPlots->Count();
    for (std::int32_t i = 0; i < plot_rows; ++i) {
        if (TProgressClass* progress = Progress())
            progress->ThisPercent(static_cast<std::int32_t>(std::int64_t{i} * 100 / std::max(1, plot_rows)));
        TKWPlotEntry* entry = fPlots->Entry(i);
        TKWPlot_entry_rec& d = entry->data;
        // A row with no number gets its place in the list, since 0 couldn't tell one linked word
        // from another.
        if (d.wd_entry_number == 0)
            d.wd_entry_number = i + 1;
        // Reset because CountPairsWithinSpan only adds to it; a second run would otherwise count
        // on top of the first.
        d.link_tokens = 0;
        TPlotArrayPlusPointer row;
        row.plot_entry = entry;
        const std::int32_t count = d.plot_positions ? d.plot_positions->Count() : 0;
        // With max_links at 500, a row of 500 positions takes part and one of 501 is left out.
        // Leaving out any row sets the limit mark, which shows that the links are incomplete.
        row.enough_positions = count <= limits.max_links;
        if (!row.enough_positions) {
            fKWLinks->links_limit_reached = true;
            continue;
        }
        for (std::int32_t p = 0; p < count; ++p)
            row.positions.push_back(static_cast<std::int32_t>(d.plot_positions->GetAPlot(p).position));
        // CountPairsWithinSpan relies on ascending order for its moving lower bound and its early
        // break.
        std::sort(row.positions.begin(), row.positions.end());
        positions_taking_part += count;
        TKWLink_entry_rec link;
        link.hits = d.hits;
        // Read before the row is added, so the count is the index the new row will have.
        row.link_row = fKWLinks->Count();
        fKWLinks->Add(new TKWLinkEntry(fKWLinks.get(), std::move(link)));
        fKWLinks->Entry(row.link_row)->SetAWordAsString(0, 1, entry->MainWordOnly());
        rows.push_back(std::move(row));
    }
    const bool detailed = positions_taking_part > kDetailedLinkProgress;
    if (detailed)
        if (TProgressClass* progress = Progress())
            progress->ProgressLongMessage(GeneralRuntime2Const::KNLinks());

    std::map<UnicodeString, std::int32_t> cluster_counts;
    const std::int32_t n = static_cast<std::int32_t>(rows.size());
    for (std::int32_t i = 0; i < n && global_panic_state == panic_no_panic; ++i) {
        TPlotArrayPlusPointer& a = rows[static_cast<std::size_t>(i)];
        if (detailed)
            if (TProgressClass* progress = Progress()) {
                progress->OverallPercent(static_cast<std::int32_t>(std::int64_t{i} * 100 / n));
                progress->ProgressShortMessage(a.plot_entry->MainWordOnly());
            }
        std::vector<TLinkCounter> counters;
        // Starting after i means each pair is looked at once and no word is linked with itself: 4
        // rows make 6 pairs.
        for (std::int32_t j = i + 1; j < n; ++j) {
            MyYieldProcess();
            TPlotArrayPlusPointer& b = rows[static_cast<std::size_t>(j)];
            // With more than 50 rows still to go, the percentage is refreshed only at every
            // sixteenth row, to keep drawing from slowing the count.
            if (detailed && n - i > 50 && (j & 15) == 15)
                if (TProgressClass* progress = Progress())
                    progress->ThisPercent(static_cast<std::int32_t>(std::int64_t{j} * 100 / n));
            counters.push_back(
                {CountPairsWithinSpan(a, b, *fKWLinks, fmin_link_span, fmax_link_span, cluster_counts),
                 b.plot_entry->data.wd_entry_number});
        }
        // Strongest first; ties keep the plot order.
        std::stable_sort(counters.begin(), counters.end(),
                         [](const TLinkCounter& x, const TLinkCounter& y) { return x.count > y.count; });
        std::vector<TKWLinkEntryLinkedInfoRec>& linked = fKWLinks->Entry(a.link_row)->data.linked_words_info;
        const std::size_t held = linked.size();
        std::vector<TKWLinkEntryLinkedInfoRec> kept;
        for (const TLinkCounter& c : counters) {
            // A later row never met within the span is no link, whatever the
            // least strength asked for.
            if (c.count < limits.min_strength || c.count == 0 || kept.size() >= held)
                break;
            kept.push_back({c.number, c.count});
        }
        // The records gathered while counting are replaced by the later rows alone, so a pair is
        // shown only in the row that comes first. If A meets B 3 times and C 5 times, and B never
        // meets C, then A keeps C with 5 and B with 3, while B and C end up empty.
        linked = std::move(kept);
    }
    // Runs from the end so that removing a row doesn't shift those still to be checked. From here
    // on the link_row numbers no longer fit the list.
    for (std::int32_t r = fKWLinks->Count() - 1; r >= 0; --r)
        if (static_cast<std::int32_t>(fKWLinks->Entry(r)->data.linked_words_info.size()) <
            limits.min_linked_KW_types)
            fKWLinks->Remove(r);
    fKWLinks->SetSortSettingsToDefault(true);
    // The busy mark comes off before the sort. ComputeAllLinks clears it again, which covers an
    // exception thrown before this point.
    fKWLinks->SetListBusy(no_action);
    if (fKWLinks->Count() > 1)
        fKWLinks->DoASort(-1, 0, fKWLinks->Count() - 1);
    // A cluster seen exactly min_cluster_freq times is kept: with a least frequency of 3, one seen
    // 3 times stays and one seen twice is dropped.
    for (const auto& [cluster, count] : cluster_counts)
        if (count >= limits.min_cluster_freq)
            fClusterList->Add(new TKWLinkClusterEntry(fClusterList.get(), {cluster, count}));
    // The texts were gathered in code-unit order; the list shows them in the
    // language's order, as its own sort does.
    if (fClusterList->Count() > 1)
        fClusterList->DoASort(-1, 0, fClusterList->Count() - 1);
}

// ---------------------------------------------------------------------------
// The workbook of a batch

void T_WholeZuruvizoHolder::DoStartAnExcelFile(TExcel_job_task disambiguator,
                                               TKNBaseLemmaMatchCapableList& aList) {
    TKorvaneholder::DoStartAnExcelFile(disambiguator, aList);
    if (disambiguator != exc_in_kw_batch)
        return;
    // Adds sheets until there are three. If one can't be added the method gives up, as the loop
    // would otherwise never end, and the sheets keep their names.
    while (sheetbridge::ExcelSheetCount() < kBatchWorkbookSheets)
        if (sheetbridge::AddASheet() == 0)
            return;
    const UnicodeString names[kBatchWorkbookSheets] = {GeneralRuntime2Const::KNFrequency(),
                                                       GeneralRuntime2Const::KNAlphabetical(),
                                                       GeneralRuntime2Const::KNDetails()};
    // Sheets are numbered from 1, so names[0] goes to sheet 1.
    for (std::int32_t i = 0; i < kBatchWorkbookSheets; ++i)
        sheetbridge::SetAnActiveSheetname(i + 1, TitleCasedString(names[i]));
}

void T_WholeZuruvizoHolder::StartRunWorkbook() {
    // Each run starts with an empty tree, so no words from an earlier batch reach the new
    // workbook.
    excel_tree_ = std::make_unique<TKWExcelTree>(nullptr);
}

void T_WholeZuruvizoHolder::ExportSheetOfText() {
    if (!excel_tree_ || !fKWList)
        return;
    // Raised before the export, so when counting starts from 0 the first text is number 1. The
    // tree is passed along with each text so that it is there for the summary in
    // FinishRunWorkbook.
    ++KWSheetCount;
    ExportKWListToSheet(KWSheetCount, *fKWList, *excel_tree_);
}

void T_WholeZuruvizoHolder::FinishRunWorkbook(bool wanted) {
    if (wanted && excel_tree_ && fKWList && sheetbridge::ExcelFileAssigned())
        FinishKWSpreadsheet(*this, *fKWList, *excel_tree_);
    // The tree is freed only after the summary sheets have used it, and also when no workbook was
    // wanted, so that ExcelTree gives null once the run is over.
    excel_tree_.reset();
}

} // namespace kn
