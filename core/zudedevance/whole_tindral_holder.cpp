/*
 * Makes a zudedevance from a set of texts and then runs the registered analyses over its lines.
 * MakeZudedevance resets the run's state and copies the settings, sends the texts through the
 * search in turn or on threads, and then computes the analyses and writes the notes. In turn, each
 * text passes through ReadOneText, which builds a processor for it, and TookTextRead, which books
 * its words and lines; the two share filechanges and the one-text statistics, so they must run one
 * after the other before the next text starts. The analyses come from a program-wide registry
 * whose steps a holder looks up once, when it is created. The rest keeps the display toggles in
 * step with the shared settings, merges another holder into this one, and prepares line text for
 * other units.
 */
#include "core/zudedevance/whole_tindral_holder.h"

#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/input/worker_outcomes.h"
#include "core/shell/batch_procs.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/zudedevance/collocate_list.h"
#include "core/zudedevance/timeline_list.h"
#include "core/zudedevance/zudedevance_clusters.h"
#include "core/zudedevance/zudedevance_patterns.h"
#include "core/zudedevance/zudedevance_plot_list.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/GeneralRuntime3Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/convert_old_record_types.h"
#include "genpack1/julian_date_and_time.h"
#include "genpack1/locale_utilities.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/search_parsing.h"
#include "genpack3/work_KN_base_edits.h"
#include "platform/rtl/character.h"
#include "platform/rtl/heap_trim.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <thread>

namespace kn {
namespace {

constexpr std::int32_t kControllerSettingsChanged = 233;
// The menu commands of the display toggles.
constexpr std::int32_t kHideTagFileTagsCommand = 100;
constexpr std::int32_t kSentenceOnlyCommand = 101;
constexpr std::int32_t kTagStringOnlyCommand = 112;
// ToggleHidetags subtracts the first hide command to get the THideOptions value, so these commands
// must stay consecutive and in the order of that enumeration.
constexpr std::int32_t kFirstHideCommand = 117;
constexpr std::int32_t kLastHideCommand = 121;
constexpr std::int32_t kColourTagsCommand = 138;
// The notes name this many texts without lines; the last one named carries
// the count of them all.
constexpr std::int32_t kTextsWithoutLinesNamed = 5;
// The memory display is refreshed for every 16th text.
constexpr std::int32_t kMemoryEveryNTexts = 16;
// At most this many search and context words name a zudedevance.
constexpr std::int32_t kWordsInLabel = 4;
// Process-time slots of the timing notes.
constexpr std::int32_t kOverallTimeSlot = 10;
constexpr std::int32_t kComputationTimeSlot = 42;

// The registered steps. The analyses built into the core register on first
// use, so that every program linking the holder computes them: a static
// initialiser in their own units would be dropped from a static library
// that nothing else pulls them out of.
std::map<TZudedevanceAnalysis, TZudedevanceAnalysisStep>& Registry() {
    static std::map<TZudedevanceAnalysis, TZudedevanceAnalysisStep> steps;
    static bool built_in_registered = false;
    if (!built_in_registered) {
        // The flag goes up before the calls because RegisterZudedevanceAnalysis itself comes
        // through Registry(): a registration made from inside them enters here again, and would
        // start the whole round over if the flag were still down.
        built_in_registered = true;
        RegisterCollocateAnalysis();
        RegisterZudedevanceClusters();
        RegisterZudedevancePatterns();
        RegisterZudedevancePlot();
        RegisterZudedevanceTimeline();
    }
    return steps;
}

UnicodeString BoolText(bool value) {
    return value ? u"True" : u"False";
}

// The holder's lists after the zudedevance list, in their order.
constexpr std::array<TZudedevanceAnalysis, 5> kListOrder{za_collocates, za_plot, za_patterns, za_clusters,
                                                         za_timeline};

// A word of the search, context or label texts as typed.
UnicodeString TypedText(TBaseSearchItems& items, std::int32_t i) {
    return items.GetSWR(i).typed_in_text;
}

// At most the first n typed words, joined.
UnicodeString JoinedTyped(TBaseSearchItems* items, std::int32_t n, const UnicodeString& joint) {
    // A null list gives an empty text, so callers can pass an optional word list untested. With n
    // at 4 and the joint ", ", five typed words a to e give "a, b, c, d".
    UnicodeString text;
    if (items == nullptr)
        return text;
    for (std::int32_t i = 0; i < std::min(items->Count(), n); ++i) {
        if (i > 0)
            text += joint;
        text += TypedText(*items, i);
    }
    return text;
}

// A file name part without control characters, which AcceptableFilename
// leaves as they are.
UnicodeString FileNamePart(const UnicodeString& text) {
    UnicodeString clean;
    for (char16_t c : AcceptableFilename(text))
        if (c >= 32 && c != 127)
            clean += c;
    return clean;
}

} // namespace

// ---------------------------------------------------------------------------
// The analyses' registry

void RegisterZudedevanceAnalysis(const TZudedevanceAnalysisStep& step) {
    // Registering an analysis a second time overwrites its step in place. The map does not move
    // its elements, so a holder that already points at the step sees the new contents.
    Registry()[step.analysis] = step;
}

// Holders keep the plain pointers they took from the registry at their creation, so a step may be
// taken out only when no living holder still has it.
void UnregisterZudedevanceAnalysis(TZudedevanceAnalysis analysis) {
    Registry().erase(analysis);
}

// The pointer leads into the registry's map and stays valid while other analyses are added; it
// ends with the removal of this one. An analysis that nobody registered gives nullptr, which
// RunAnalysis and the loops over fSteps test for.
const TZudedevanceAnalysisStep* RegisteredZudedevanceAnalysis(TZudedevanceAnalysis analysis) {
    const auto found = Registry().find(analysis);
    return found == Registry().end() ? nullptr : &found->second;
}

// ---------------------------------------------------------------------------
// Creation

T_WholeTindralHolder::T_WholeTindralHolder(TKorvaneList aListType, TTagsToTranslateList* aTagsToTranslateList,
                                           TTindralTextTagHandler* ATextTagHandler, bool AUsingLemmaList,
                                           bool AUsingStoplist, TOnMainListEntriesKnown AOnMainEntriesKnown,
                                           TGetCentreOfMainFormEvent AOnCentreOfMainForm)
    : TKorvaneholder(
          std::move(AOnCentreOfMainForm), std::move(AOnMainEntriesKnown),
          [] {
              TTextsett_rec32 settings{};
              GetTextSettings(settings);
              return settings;
          }(),
          AUsingStoplist, AUsingLemmaList, ATextTagHandler, aTagsToTranslateList),
      fTindralTagHandler(ATextTagHandler) {
    global_panic_state = panic_no_panic;
    MainFile.ListType = aListType;
    GetConcSaveRec(fSettings);
    const std::int32_t signature = CurrentSignature[tt_tindral];
    fTextFilesWithSearchWord = CreateKNList<TTindralFilenamelist>(this, signature, lt_filename_list);
    SetKNBaseFilenames(fTextFilesWithSearchWord.get());
    fZudedevanceList = CreateKNList<TZudedevanceList>(this, signature);
    // The steps are looked up once, here: an analysis registered for the first time after this
    // holder was made stays unknown to it. A step that is missing or has no create_list leaves its
    // list null, so users of fAnalysisLists have to test for that.
    for (std::size_t a = 0; a < kZudedevanceAnalyses; ++a) {
        fSteps[a] = RegisteredZudedevanceAnalysis(static_cast<TZudedevanceAnalysis>(a));
        if (fSteps[a] != nullptr && fSteps[a]->create_list)
            fAnalysisLists[a] = fSteps[a]->create_list(*this);
    }
    ComputeExclusionSpans();
    fTextFilesWithoutSearchWord = std::make_unique<TUnusedFileList>();
    NotFoundFilesForNotesList = std::make_unique<TStringList>();
    fSWs =
        std::make_unique<TSearchWordItems>(TextSettings().ignore_tags, TextSettings_Language().lcid, false);
    // Comes after the lists are made, since it clears the headings of the file name list and
    // enters the lists' plain pointers in KNBaseLists().
    RegisterHolderLists();
    if (fTindralTagHandler != nullptr)
        CopyTagFileTagsToArrayOfSavedTagsDifferent();
}

T_WholeTindralHolder::~T_WholeTindralHolder() {
    // KNBaseLists() was given plain pointers to these lists, so it is emptied before they are
    // freed. The analyses' lists then go before the zudedevance list they were made beside,
    // whatever the order in which the members are declared.
    KNBaseLists().Clear();
    for (auto& list : fAnalysisLists)
        list.reset();
    fZudedevanceList.reset();
}

const TZudedevanceAnalysisStep* T_WholeTindralHolder::Step(TZudedevanceAnalysis analysis) const {
    return fSteps[analysis];
}

// Gives a reference, so that RunAnalysis can write the result straight into work_done. The
// timeline case leaves the switch for the last return, which also gives the compiler a value on
// every path; a new analysis needs its own case, or it would share the timeline's flag.
bool& T_WholeTindralHolder::WorkDoneFlag(TZudedevanceAnalysis analysis) {
    switch (analysis) {
    case za_association:
        return work_done.Association_computed;
    case za_clusters:
        return work_done.Clusters_computed;
    case za_collocates:
        return work_done.Collocates_computed;
    case za_patterns:
        return work_done.Patterns_computed;
    case za_plot:
        return work_done.Plot_computed;
    case za_timeline:
        break;
    }
    return work_done.Timeline_computed;
}

TKNBaseLemmaMatchCapableList* T_WholeTindralHolder::AnalysisList(TZudedevanceAnalysis analysis) const {
    return fAnalysisLists[analysis].get();
}

void T_WholeTindralHolder::ComputeExclusionSpans() {
    // As the collocate list's span routine will: the exclusion window is the
    // context horizons around the node while exclusion is on.
    if (fSettings.with_exclusion == 0) {
        fExclusionSpans = Tdouble_colloc_span{span_Centre, span_Centre};
        return;
    }
    fExclusionSpans = HorizonsToConcSpans(fSettings.context_horizons);
}

// ---------------------------------------------------------------------------
// Virtual operations

Tdouble_colloc_span T_WholeTindralHolder::CurrentContextSpans() {
    // The result is the smallest window that covers both pairs of horizons. With collocation
    // horizons of 5 left and 5 right (45 to 55) and context horizons of 10 left and 2 right (40 to
    // 52), it runs from 40 to 55.
    const Tdouble_colloc_span colloc = HorizonsToConcSpans(fSettings.colloc_horizons);
    const Tdouble_colloc_span context = HorizonsToConcSpans(fSettings.context_horizons);
    Tdouble_colloc_span result = colloc;
    result.leftmost = std::min(colloc.leftmost, context.leftmost);
    result.rightmost = std::max(colloc.rightmost, context.rightmost);
    return result;
}

void T_WholeTindralHolder::RebuildBaseListList() {
    TKorvaneholder::RebuildBaseListList();
    // The zudedevance list goes in first, then the analyses' lists in the order of kListOrder, and
    // the file names last. Lists that were not made are left out, and so is one for
    // za_association, which has no place in kListOrder.
    KNBaseLists().Add(fZudedevanceList.get(), OnGetCentreOfMainForm());
    for (TZudedevanceAnalysis analysis : kListOrder)
        if (TKNBaseLemmaMatchCapableList* list = fAnalysisLists[analysis].get())
            KNBaseLists().Add(list, OnGetCentreOfMainForm());
    KNBaseLists().Add(fTextFilesWithSearchWord.get(), OnGetCentreOfMainForm());
    ResetAllGridHeadings();
}

void T_WholeTindralHolder::RegisterHolderLists() {
    fTextFilesWithSearchWord->ClearGridHeadings();
    RebuildBaseListList();
}

void T_WholeTindralHolder::CheckMenuItemsAfterLoadFromFile() {
    // These loops walk the enumerations by number from a first to a last name. An option added
    // outside those bounds would not have its menu item ticked after loading.
    for (std::uint8_t o = conc_colour_tags; o <= conc_colour_ends; ++o)
        TryToSetAMenuItemChecked(
            ConcColouring_OptionsToTagnumber(o),
            fSettings.conc_colouring_options.Contains(static_cast<TConcColouringOptions>(o)));
    for (std::uint8_t o = conc_hide_tag_file_tags; o <= conc_tag_string_only; ++o)
        TryToSetAMenuItemChecked(
            Conc_display_optionsToTagnumber(o),
            fSettings.conc_display_setting.Contains(static_cast<TConc_display_options>(o)));
    for (std::uint8_t o = hide_empty_tags; o <= hide_section_tags; ++o)
        TryToSetAMenuItemChecked(Conc_TagHide_optionsToTagnumber(o),
                                 fSettings.hideOptions.Contains(static_cast<THideOptions>(o)));
    TryToSetAMenuItemChecked(87, fSettings.SW_padded != 0);
    TryToSetAMenuItemChecked(181, fSettings.blanking != 0);
    TKorvaneholder::CheckMenuItemsAfterLoadFromFile();
}

TKNEldestSister* T_WholeTindralHolder::EldestSister() {
    return fZudedevanceList.get();
}

void T_WholeTindralHolder::UpdateSettingsFromTextbuf(std::int32_t aTag, TKNBaseLemmaMatchCapableList* aList,
                                                     TKorvaneList aListType) {
    TKorvaneholder::UpdateSettingsFromTextbuf(aTag, aList, aListType);
    // Only this tag replaces the holder's whole copy of the settings; the exclusion window is
    // derived from them and has to be computed again straight after. Lines that carry tag-file
    // data are then recoloured as well.
    if (aTag == kControllerSettingsChanged) {
        GetConcSaveRec(fSettings);
        ComputeExclusionSpans();
        if (fZudedevanceList->fHasTagFileData)
            TryToUpdateTags();
    }
    // For any other tag the holder keeps its own settings and takes over just the plot's file
    // order and the language, so a list already made goes on being shown with the settings it was
    // made with.
    TConcSettingsRec32 shared{};
    GetConcSaveRec(shared);
    fSettings.plotFilesBeforeSWs = shared.plotFilesBeforeSWs;
    TTextsett_rec32 text{};
    GetTextSettings(text);
    SetTextSettings_Language(text.language_info);
}

void T_WholeTindralHolder::WriteSettingsToLog(bool AResult, const UnicodeString& aProcedure) {
    AddToLogFile(GeneralRuntime1Const::KNSettings() +
                 Format(u": %s success: %s", {aProcedure, BoolText(AResult)}));
}

void T_WholeTindralHolder::OnDudFile(const UnicodeString& name) {
    if (const TMessageStringEvent& handler = TKorvaneholder::OnDudFile())
        handler(name);
}

// ---------------------------------------------------------------------------
// The zudedevance list's view of its holder

bool T_WholeTindralHolder::SearchWordContainsTag(std::int32_t sw_number) {
    // A number outside the table counts as a word without a tag. This covers negative numbers as
    // well as a table still shorter than the list of search words.
    if (sw_number < 0 || static_cast<std::size_t>(sw_number) >= fSWContainsTag.size())
        return false;
    return fSWContainsTag[static_cast<std::size_t>(sw_number)];
}

bool T_WholeTindralHolder::LoadedAReferenceCorpusDevodore(const UnicodeString& fname) {
    const bool loaded = fReferenceCorpusDevodore.LoadedAReferenceCorpusDevodore(fname, TextTagHandler,
                                                                                TextTranslateTagHandler);
    // Taken from the reference object whether or not the loading succeeded, so the name shown
    // agrees with what that object now reports and not with the name that was asked for.
    ReferenceCorpusDevodoreFilename = fReferenceCorpusDevodore.FileName();
    return loaded;
}

std::vector<std::int32_t> T_WholeTindralHolder::SWsFoundCounter() const {
    return fZudedevanceList->sws_found_counter;
}

// ---------------------------------------------------------------------------
// Analyses

bool T_WholeTindralHolder::RunAnalysis(TZudedevanceAnalysis analysis) {
    // An analysis without a step or without a compute function fails here and leaves its flag in
    // work_done as it was; once compute has run, the flag holds its result, so a failed second run
    // also takes back an earlier success.
    const TZudedevanceAnalysisStep* step = Step(analysis);
    if (step == nullptr || !step->compute)
        return false;
    const bool ok = step->compute(*this);
    WorkDoneFlag(analysis) = ok;
    // A slot of 0 or below means that the step keeps no time. The upper bound protects the fixed
    // table of times from a step registered with too large a slot.
    if (step->timing_slot > 0 && static_cast<std::size_t>(step->timing_slot) < Global_process_times.size())
        Global_process_times[static_cast<std::size_t>(step->timing_slot)] = ElapsedTime(false);
    return ok;
}

bool T_WholeTindralHolder::ComputeCollocates() {
    // Collocates and patterns each make the stop list ready for themselves, because either can be
    // asked for alone, without the full round of ComputeAllAnalyses.
    EnsureStopListReady();
    return RunAnalysis(za_collocates);
}
bool T_WholeTindralHolder::ComputeClusters() {
    return RunAnalysis(za_clusters);
}
bool T_WholeTindralHolder::ComputePatterns() {
    EnsureStopListReady();
    return RunAnalysis(za_patterns);
}
bool T_WholeTindralHolder::ComputePlot() {
    return RunAnalysis(za_plot);
}
bool T_WholeTindralHolder::ComputeTimeline() {
    return RunAnalysis(za_timeline);
}

// Runs the analyses in a fixed order and times them. With fast minimal processing it stops once
// the times are reset, so work_done stays as it was. The plot is left out when the user is jumping
// to a search word's place.
void T_WholeTindralHolder::ComputeAllAnalyses(bool jumping_to_SW_place) {
    Global_process_times.fill(0);
    Global_process_times[kOverallTimeSlot] = ElapsedTime(false);
    if (GetFastMinimalProcessing(tt_tindral))
        return;
    // The counts start before the collocates so that, with threads, they run while this thread
    // computes the collocates. They must be collected before the clusters begin, since
    // WaitForCountsAhead is what fills fCountedAhead for the analyses that follow.
    auto counts = StartCountsAhead();
    ComputeCollocates();
    WaitForCountsAhead(counts);
    // The counting threads leave behind in their own heaps what they
    // counted in parts and joined: its pages go back to the system before
    // the lists are made, or the heap of this thread would grow beside them
    // to a peak well above what a long run's lines take.
    GiveFreedHeapPagesBack();
    ComputeClusters();
    ComputePatterns();
    if (!jumping_to_SW_place)
        ComputePlot();
    ComputeTimeline();
    // The results counted ahead are shared pointers: dropping them here frees their memory before
    // the heap is asked to return its empty pages, and keeps them from being taken for the counts
    // of a later list.
    fCountedAhead = {};
    // The analyses leave their counting behind: its pages go back to the
    // system, so that a long run's peak stays near what the lists hold.
    GiveFreedHeapPagesBack();
}

std::int32_t T_WholeTindralHolder::AnalysisThreads() {
    // A run held to one thread keeps its analyses on one thread too, and so does a lemma list,
    // with which nothing is counted ahead.
    if (fSearchThreads == 1 || UsesLemmaList())
        return 1;
    // Bounded as the run's own threads are: the processors the job may use,
    // unless a number is asked for.
    return ThreadsForThisJob(fSearchThreads);
}

T_WholeTindralHolder::TCountsAhead T_WholeTindralHolder::StartCountsAhead() {
    TCountsAhead counts;
    // Empties the slots first, so that a count that fails or is not made leaves an empty slot and
    // not the result of an earlier list.
    fCountedAhead = {};
    // The lemma list's words are read by each analysis for itself.
    if (UsesLemmaList())
        return counts;
    const bool threaded = AnalysisThreads() > 1;
    for (const TZudedevanceAnalysisStep* step : fSteps) {
        if (step == nullptr || !step->count_ahead || !step->compute)
            continue;
        TZudedevanceAnalysisStep::TCounting counting = step->count_ahead(*this);
        // A step may decline by handing back an empty function; it then gets no entry here and its
        // slot stays empty.
        if (!counting)
            continue;
        TCountAhead& count = counts.emplace_back();
        count.analysis = step->analysis;
        // The argument tells the counting where it runs: false on a thread of its own, true when
        // WaitForCountsAhead calls it on the waiting thread. A future made by std::async waits in
        // its destructor, so if an exception drops the counts early, the threads still end before
        // the lists they read can go away.
        if (threaded)
            count.running = std::async(std::launch::async, std::move(counting), false);
        else
            count.counting = std::move(counting);
    }
    return counts;
}

// Collects each count into the slot of its analysis. An entry with a valid future was started on a
// thread and is waited for; one without is counted here and now, so without threads the work is
// merely put off until this call.
void T_WholeTindralHolder::WaitForCountsAhead(TCountsAhead& counts) {
    for (TCountAhead& count : counts) {
        // The try block stands inside the loop because get() raises again whatever the counting
        // thread raised: one failed count leaves its own slot empty, and the others are still
        // collected.
        try {
            std::shared_ptr<void> counted;
            if (count.running.valid()) {
                WaitYielding(count.running);
                counted = count.running.get();
            } else {
                counted = count.counting(true);
            }
            fCountedAhead[static_cast<std::size_t>(count.analysis)] = std::move(counted);
        } catch (...) {
            // The analysis counts for itself.
        }
    }
    counts.clear();
}

// ---------------------------------------------------------------------------
// Making a zudedevance

bool T_WholeTindralHolder::MakeZudedevance(TKNFileDetails& DataToProcess, TSearchWordItems& searchworditems,
                                           bool jumping_to_SW_place, bool /*aSWBatchMode*/,
                                           TBatchMode ABatchMode, TKorvaneList type_of_list,
                                           bool& convertedtoUnicode, std::int32_t save_automatically_number,
                                           TTagContextWordItems* TagContextWordItems,
                                           TExclusionWordItems* ExclusionWordItems,
                                           TContextWordItems* ContextWordItems,
                                           TTindralShowIndividualProgress aTindralShowIndividualProgress) {
    // 1: a new run.
    Global_FailureMessage.clear();
    // Holds the display back while the lists are being filled. Each return of this function comes
    // after the flag has been lowered again, and a new way out has to do the same.
    Global_Busy_Dont_Show_Data = true;
    Global_process_times.fill(0);
    StartTiming();
    SetTimesEndOfTextHeaderCut(0);
    convertedtoUnicode = false;
    fConvertedToUnicode = false;
    global_panic_state = panic_no_panic;
    Global_batch_mode = ABatchMode != simple_list;
    if (TProgressClass* progress = Global_ProgressClass())
        progress->ClearBarsOnly();
    const std::int32_t texts = DataToProcess.FileCount();
    if (global_keeping_log)
        AddToLogFile(Format(GeneralRuntime2Const::KNProcessingNmanyFiles(), {static_cast<double>(texts)},
                            UserDefaultFormatSettings));
    // 2: nothing to do.
    if (texts <= 0) {
        Global_Busy_Dont_Show_Data = false;
        return false;
    }
    // 3: set-up. The text markers (sentence ends among them) are those of
    // the settings now, however the run was started: a handler that never
    // loaded them would number every line's sentence 0.
    if (TextTagHandler != nullptr)
        TextTagHandler->LoadCurrentTextMarkers();
    NotFoundFilesForNotesList->Clear();
    dud_compute_files->Clear();
    fTextFilesWithoutSearchWord->Clear();
    // A holder that made a zudedevance before is filled afresh.
    fZudedevanceList->ClearButNotGridHeadings();
    fZudedevanceList->sws_found_counter.clear();
    fTextFilesWithSearchWord->ClearButNotGridHeadings();
    work_done = TZudedevanceWorkDoneRec{};
    run_words = 0;
    AllFilesHandledInfo = TMultipleFilesHandledRec{};
    // The settings are read afresh for every run, and the two steps below depend on that order:
    // the first sort key would be overwritten by a later read, and the exclusion window is
    // computed from the horizons just read.
    GetConcSaveRec(fSettings);
    fSettings.TrebleSort[0] = cs_context_word_position;
    ComputeExclusionSpans();
    const std::uint32_t lcid = TextSettings_Language().lcid;
    // The search words come by reference and are there in any case; the other three lists may be
    // null when the user gave no such words. The language has to be set before the texts are
    // searched with them.
    for (TBaseSearchItems* items : std::initializer_list<TBaseSearchItems*>{
             ContextWordItems, ExclusionWordItems, &searchworditems, TagContextWordItems})
        if (items != nullptr)
            items->SetTheLCID(lcid);
    if (TProgressClass* progress = Global_ProgressClass())
        progress->ProgressLongMessage(Format(GeneralRuntime2Const::KNZudedevancingX(),
                                             {searchworditems.AllTypedSearchWordsAsOne(true)}));
    CopySearchWordItemsToFSWSEtc(searchworditems);
    auto engine = std::make_unique<TSearchAndDoEngine>(lcid);
    MainFile.ListType = type_of_list;
    StartProcessUsingTextTagHandler();
    fTotalFilesToProcess = texts;
    fZudedevanceList->sw_limit_reached = false;
    const bool precomposed =
        LanguageHasCombiningCharacters(lcid) || TextSettings().RequirePrecomposedCharacters != 0;
    // 4: the run's label and suggested name.
    UnicodeString label = JoinedTyped(&searchworditems, kWordsInLabel, u", ");
    const UnicodeString context_label = JoinedTyped(ContextWordItems, kWordsInLabel, u"-");
    if (!context_label.empty())
        label += context_label;
    ShowProgressShortMessage(Format(GeneralRuntime2Const::KNSeekingX(), {u"\"" + label + u"\""}));
    SuggestedFilename = FileNamePart(DataToProcess.SuggestedFilename() + u"_" + label);
    if (global_keeping_log) {
        AddToLogFile(u"First search-word: \"" + TypedText(searchworditems, 0) + u"\"");
        AddToLogFile(GeneralRuntime2Const::KNHits() +
                     Format(u": %d of %d wanted per search-word",
                            {fZudedevanceList->Count(), fSettings.entries_wanted_per_sw}));
    }
    // 5, 6.
    if (ABatchMode != simple_list && BatchProcedures.OnBatchFileNameAndMaxN)
        BatchProcedures.OnBatchFileNameAndMaxN(SuggestedFilename, GeneralRuntime2Const::KNCreating(), texts);
    fZudedevanceList->fsearch_words_to_seek = searchworditems.SearchesPlannedCount();
    // 7: text by text, on one thread or several.
    std::int32_t unreadable = 0;
    // Holds borrowed pointers only: the word lists belong to the caller and must outlive the
    // search of the texts.
    const TTextRunItems run_items{&searchworditems, ContextWordItems, ExclusionWordItems,
                                  TagContextWordItems};
    const std::int32_t threads =
        ThreadsForRun(DataToProcess, run_items, jumping_to_SW_place, ABatchMode, type_of_list);
    // Set beforehand to the values for a run without threads, which SearchedTextsInTurn leaves
    // alone.
    fLastRunThreads = 1;
    fLastRunTextsTaken = 0;
    bool ok = threads > 1
                  ? SearchedTextsOnThreads(DataToProcess, run_items, type_of_list, *engine,
                                           aTindralShowIndividualProgress, precomposed, threads, unreadable)
                  : SearchedTextsInTurn(DataToProcess, run_items, type_of_list, save_automatically_number,
                                        *engine, aTindralShowIndividualProgress, precomposed, unreadable);
    // 8.
    engine.reset();
    // Every row is in: the list's room for more rows goes (it grows by a
    // quarter at a time, a fifth of a long list's pointers).
    fZudedevanceList->SetCapacity(fZudedevanceList->Count());
    // A long search leaves freed blocks in the heap of each worker thread
    // (the rows it handed on, the cutter's buffers; the lines live in the
    // list's line store): their pages go back to the system.
    GiveFreedHeapPagesBack();
    // TookTextRead raises the holder's flag as soon as one text was converted, so the caller's
    // value can be set only once the texts are through.
    convertedtoUnicode = fConvertedToUnicode;
    // In a batch the analyses run here, before the zip, so that their results exist when it is
    // packed. A single list waits until the busy flag is down and computes them further below.
    if (type_of_list == lt_zudedevance_list && ABatchMode != simple_list) {
        ComputeAllAnalyses(jumping_to_SW_place);
        // The zip call stands to the left of the and, so it is made even when the search itself
        // has failed; the run then still counts as failed.
        if (BatchProcedures.Zip_Too)
            ok = BatchZipFromTempDir(DefaultExtFromListType(lt_zudedevance_list), SuggestedFilename, texts) &&
                 ok;
    }
    // 9.
    Global_Busy_Dont_Show_Data = false;
    // Other kinds of list need only the lines: they end here, without a single list's analyses,
    // without notes and without the automatic save. A failed run ends here too.
    if (!ok || type_of_list != lt_zudedevance_list)
        return ok;
    if (ABatchMode == simple_list)
        ComputeAllAnalyses(jumping_to_SW_place);
    if (Using_Stoplist && GetStopListSettings(tt_tindral).ContinuousStopListProcessing != 0)
        fZudedevanceList->CheckStops();
    if (GetRemoveDuplicatesAutomatically(tt_tindral))
        TKNListEdits(*fZudedevanceList).RemoveDuplicates();
    ShowProgressShortMessage(GeneralRuntime2Const::KNDone());
    if (ABatchMode == simple_list) {
        fZudedevanceList->ListModified = TListModificationsSet{mod_computation};
        // The notes count the texts that could be read: 10 texts of which 2 failed are noted as
        // based on 8, and the failed ones are named below.
        StartStandardNotes(0, MainFile.ListType, GeneralRuntime1Const::KNZudedevanceList(),
                           Format(GeneralRuntime2Const::KNBasedOnNmanyFiles(),
                                  {static_cast<double>(texts - unreadable)}, UserDefaultFormatSettings));
        for (std::int32_t i = 0; i < dud_compute_files->Count(); ++i)
            MainNotes().Add(Format(GeneralRuntime2Const::KNFailedToReadX(), {dud_compute_files->Strings(i)}));
        if (!fArrayOfSavedTags.empty())
            MainNotes().Add(Format(GeneralRuntime2Const::KNDTagsHandled(),
                                   {static_cast<std::int32_t>(fArrayOfSavedTags.size())}));
        AddNotesOnSWResults();
        fTextFilesWithoutSearchWord->SortAlphabetically();
        // AddATimingNote takes a list kind, but what is passed here is the number of a slot in
        // Global_process_times, cast to that type.
        AddATimingNote(static_cast<TKorvaneList>(kOverallTimeSlot));
        AddATimingNote(static_cast<TKorvaneList>(kComputationTimeSlot));
        // With fast minimal processing ComputeAllAnalyses returned before any step ran, so there
        // are no step times to note.
        if (!GetFastMinimalProcessing(tt_tindral))
            for (const TZudedevanceAnalysisStep* step : fSteps)
                if (step != nullptr && step->timing_slot > 0)
                    AddATimingNote(static_cast<TKorvaneList>(step->timing_slot));
    }
    if (fZudedevanceList->Count() > 0 && save_automatically_number > 0)
        BatchSaveToTempDir(SourceTextFilename, save_automatically_number, texts, Now());
    return true;
}

bool T_WholeTindralHolder::SearchedTextsInTurn(TKNFileDetails& DataToProcess, const TTextRunItems& items,
                                               TKorvaneList type_of_list,
                                               std::int32_t save_automatically_number,
                                               TSearchAndDoEngine& engine,
                                               const TTindralShowIndividualProgress& progress,
                                               bool precomposed, std::int32_t& unreadable) {
    const std::int32_t texts = DataToProcess.FileCount();
    for (std::int32_t i = 0; i < texts; ++i) {
        // Texts left over after a stop or a full list are passed by without being opened. They do
        // not count as unreadable, so a run ended this way does not fail on their account.
        if (TextsRunOut())
            continue;
        // The reader fills this record while it handles a text, and both TookTextRead and
        // AdjustDetailsOf read it afterwards. Without the reset, a text would take over values
        // from the one before it.
        TKorvaneholder::filechanges = T1ChosenFileAlteredFields{};
        // The reader looks at the text's file as it opens it.
        TChosenFileDetailsFullRec d = DataToProcess.GetFullFileDetails(i, false);
        // From here on Path carries the full name: StartOneText, ReadOneText and TookTextRead all
        // take it from there to log, open and list the text.
        d.Path = DataToProcess.FullFilename(i);
        if (ShowProgressNOutOfandMessageProc)
            HandleScriptProgress(i + 1, texts);
        const bool made = MadeOneFileZudedevance(i, texts, type_of_list, save_automatically_number,
                                                 items.tag_context, items.exclusion, items.context,
                                                 *items.search, engine, progress, d, precomposed, -1);
        // What the reader found out about the file goes back even when the text could not be used;
        // the changes in filechanges are taken over only for a text that was read through.
        DataToProcess.TakeDetailsFoundByReading(i, d);
        if (made)
            DataToProcess.AdjustDetailsOf(i, TKorvaneholder::filechanges);
        else
            ++unreadable;
    }
    // A text that cannot be read is passed over (its name goes to the
    // notes); the run fails only when no text could be read.
    return unreadable == 0 || unreadable < texts;
}

bool T_WholeTindralHolder::TextsRunOut() const {
    // A limit of 0 or less keeps every hit.
    return global_panic_state != panic_no_panic ||
           (fSettings.entries_wanted_per_sw > 0 &&
            fZudedevanceList->EntriesLimitReached(fSettings.entries_wanted_per_sw));
}

void T_WholeTindralHolder::StartOneText(std::int32_t n, std::int32_t N, const UnicodeString& full_name) {
    if (global_keeping_log) {
        AddToLogFile(GeneralRuntime2Const::KNFolder() + u": " + ExtractFilePath(full_name));
        AddToLogFile(GeneralRuntime1Const::KNFilename() + u": " + ExtractFileName(full_name));
        AddToLogFile(GeneralRuntime2Const::KNHits() +
                     Format(u": %d of %d wanted per search-word",
                            {fZudedevanceList->Count(), fSettings.entries_wanted_per_sw}));
    }
    if (TProgressClass* bar = Global_ProgressClass()) {
        // n counts from 0, so the display is refreshed at n = 15, 31 and so on, the 16th and the
        // 32nd text.
        if (n % kMemoryEveryNTexts == kMemoryEveryNTexts - 1)
            bar->Memory();
        // The running total is wider than the display's counter, so it is held at the largest
        // 32-bit value instead of wrapping to a negative number in a very long run.
        bar->RunningWords(static_cast<std::int32_t>(std::min<std::int64_t>(run_words, INT32_MAX)));
        bar->ThisPercent(0);
        // Shows the share of texts already behind: at n = 5 of 20 that is 25. An N of 0 gives 0
        // instead of a division by zero.
        bar->OverallPercent(N > 0 ? n * 100 / N : 0);
    }
}

bool T_WholeTindralHolder::MadeOneFileZudedevance(
    std::int32_t n, std::int32_t N, TKorvaneList type_of_list, std::int32_t /*save_automatically_number*/,
    TTagContextWordItems* TagContextWordItems, TExclusionWordItems* ExclusionWordItems,
    TContextWordItems* ContextWordItems, TSearchWordItems& searchworditems,
    TSearchAndDoEngine& ASearchAndDoEngine, const TTindralShowIndividualProgress& progress,
    TChosenFileDetailsFullRec& d, bool ARequiringPrecomposedCharacters, std::int32_t single_sw_number) {
    // d.Path holds the text's full name here.
    StartOneText(n, N, d.Path);
    // The number of lines before the reading is all that TookTextRead needs to work out this
    // text's share, as the lines go into the one common list.
    const std::int32_t lines_before = fZudedevanceList->Count();
    const std::int32_t result = ReadOneText(
        n, TextTagHandler, searchworditems, ContextWordItems, ExclusionWordItems, TagContextWordItems,
        ASearchAndDoEngine, progress, d, ARequiringPrecomposedCharacters, single_sw_number, false, nullptr);
    // The word count has to be picked up right after ReadOneText, because the one-text statistics
    // are cleared at the start of the next text.
    return TookTextRead(n, N, type_of_list, d, result, Global_OneFilesStats.number[word_stats], lines_before);
}

// Searches one text with a processor that lives only for this call. It adds lines but leaves the
// file name list and the run's totals to TookTextRead, which lets the reading happen on a worker
// thread and the bookkeeping on the thread that owns the holder.
std::int32_t T_WholeTindralHolder::ReadOneText(
    std::int32_t n, TTextTagHandler* tags, TSearchWordItems& searchworditems,
    TContextWordItems* ContextWordItems, TExclusionWordItems* ExclusionWordItems,
    TTagContextWordItems* TagContextWordItems, TSearchAndDoEngine& engine,
    const TTindralShowIndividualProgress& progress, TChosenFileDetailsFullRec& d,
    bool ARequiringPrecomposedCharacters, std::int32_t single_sw_number, bool on_worker_thread,
    std::int32_t* most_rows_at_limit_check) {
    const UnicodeString& full_name = d.Path;
    // The choice is stored in the word list itself and outlasts the call, so it is set anew for
    // each text. A number of 0 or more searches for that one word and also puts the processor into
    // its one-at-a-time mode; -1 asks for no single word.
    searchworditems.process_one_specific_SW_number = single_sw_number;
    TTindralBufferProcessor processor(
        this, tags, n == 0, ARequiringPrecomposedCharacters, d.basics.encrypted != 0,
        static_cast<T1LongintList*>(d.jump_to), full_name, d.basics.Zip_Num, d.basics.TextualDateAndTime,
        d.basics.FileDate, &searchworditems, ContextWordItems, ExclusionWordItems, TagContextWordItems,
        &engine, progress, single_sw_number >= 0);
    processor.OnWorkerThread = on_worker_thread;
    error_filename = d.ShortFileName.empty() ? full_name : d.ShortFileName;
    ClearGlobalOneTextStats();
    // The file number passed on counts from 1, since numbers below 0 put the processor into its
    // known-entry mode.
    const std::int32_t result = ProcessOneText(processor, *this, n + 1, d);
    TakeDetailsOfOpenedFile(processor, d);
    // Only a caller that searches into a separate list asks for this; reading in turn passes
    // nullptr. The value has to be copied out here because the processor ends with this call.
    if (most_rows_at_limit_check != nullptr)
        *most_rows_at_limit_check = processor.MostRowsAtLimitCheck;
    return result;
}

void T_WholeTindralHolder::TakeDetailsOfOpenedFile(const TTindralBufferProcessor& processor,
                                                   TChosenFileDetailsFullRec& d) const {
    // An opened-file date of -1 means that the reader did not get as far as opening the file. The
    // details then stay pending, so a later reading can still fill them in.
    if (!d.details_pending || processor.OpenedFileDate == -1)
        return;
    // The size comes from filechanges, so this must run before that record is reset for the next
    // text.
    d.basics.Size = TKorvaneholder::filechanges.Complete_File_size;
    d.basics.FileDate = processor.OpenedFileDate;
    // A text listed before it was looked at has its date only now.
    if (d.basics.TextualDateAndTime == 0)
        d.basics.TextualDateAndTime = JulianDateRoutines::DateAndTimeToJulianAddingConst(d.basics.FileDate);
    d.details_pending = false;
}

bool T_WholeTindralHolder::TookTextRead(std::int32_t n, std::int32_t N, TKorvaneList type_of_list,
                                        const TChosenFileDetailsFullRec& d, std::int32_t result,
                                        std::int32_t words, std::int32_t lines_before) {
    const UnicodeString& full_name = d.Path;
    if (result != 1)
        return false;
    // Counted here, on the thread that owns the holder, whichever thread
    // read the text, and before a zip member's format is set to the zip's.
    UpdateAllFileHandledInfo(n == 0);
    if (TKorvaneholder::filechanges.converted_to_Unicode)
        fConvertedToUnicode = true;
    // Taken as a difference, which holds only while nothing but this text has added lines since
    // lines_before was read.
    const std::int32_t lines = fZudedevanceList->Count() - lines_before;
    auto* entry = new TTindralFilenameEntry(
        fTextFilesWithSearchWord.get(), TKorvaneholder::filechanges.Complete_File_size, full_name,
        d.basics.TextualDateAndTime, d.basics.version,
        static_cast<TKNFileFormat>(TKorvaneholder::filechanges.ResultingFormat),
        fTextFilesWithSearchWord->Count());
    fTextFilesWithSearchWord->Add(entry, nullptr);
    // The file name entry above was built with the text's own format; only the details handed back
    // to the list of chosen files say zip. Setting this earlier would list the member itself as a
    // zip.
    if (d.basics.Zip_Num > 0)
        TKorvaneholder::filechanges.ResultingFormat = fc_Zip;
    const std::int32_t row = fTextFilesWithSearchWord->Count() - 1;
    fTextFilesWithSearchWord->SetWordsInSourceFile(row, false, words);
    fTextFilesWithSearchWord->SetHits(row, false, lines);
    run_words += words;
    TKorvaneholder::filechanges.hits = lines;
    TKorvaneholder::filechanges.wdcount = words;
    // Every text that was read gets a row first, so that its words and hits can be set by row
    // number. A text without lines loses the row again and, unless it is marked unwanted, is
    // listed among the texts without lines instead.
    if (lines == 0) {
        if (TKorvaneholder::filechanges.Wanted != cf_unwanted)
            RecordTextWithoutLines(d, words);
        fTextFilesWithSearchWord->Remove(row);
    }
    // In this batch mode each text makes a result of its own. Its lines are saved under number n +
    // 1 before the hits and the list are cleared, and the word total starts again from 0, so that
    // nothing carries over into the next text's result.
    if (type_of_list == lt_zudedevance_list &&
        BatchProcedures.mode == one_batchfile_holding_individual_data && Global_batch_mode) {
        run_words = 0;
        if (lines > 0) {
            StartStandardNotes(n + 1, MainFile.ListType, GeneralRuntime1Const::KNZudedevanceList(),
                               d.ShortFileName);
            BatchSaveToTempDir(full_name, n + 1, N, d.basics.FileDate);
        }
        fSWs->ClearHits();
        fZudedevanceList->ClearButNotGridHeadings();
    }
    return true;
}

void T_WholeTindralHolder::RecordTextWithoutLines(const TChosenFileDetailsFullRec& d, std::int32_t words) {
    TUnusedFileRec rec;
    rec.old.Juliandate = d.basics.TextualDateAndTime;
    rec.old.wordcount = words;
    rec.filename = d.Path;
    fTextFilesWithoutSearchWord->AddOne(rec);
    // Names are added up to the fifth, and from then on its object slot is rewritten with the
    // running total: after 12 such texts there are five names and the fifth carries 12. The slot
    // holds a plain number in the form of a pointer and must not be followed or freed.
    const std::int32_t without = fTextFilesWithoutSearchWord->Count();
    TStringList& names = *NotFoundFilesForNotesList;
    if (names.Count() < kTextsWithoutLinesNamed)
        names.Add(ExtractFileName(d.Path));
    // The last name named carries the count of all the texts without lines.
    if (names.Count() == kTextsWithoutLinesNamed)
        names.SetObjects(kTextsWithoutLinesNamed - 1,
                         reinterpret_cast<void*>(static_cast<std::intptr_t>(without)));
}

// ---------------------------------------------------------------------------
// Toggles

bool T_WholeTindralHolder::ToggleConcColouringSetting(std::int32_t tag) {
    // A command other than the tag colouring one is taken as the colouring of words, so callers
    // must send only those two.
    const TConcColouringOptions option = tag == kColourTagsCommand ? conc_colour_tags : conc_colour_words;
    const bool before = ToggledAConcColouringTicked(fSettings.conc_colouring_options, option);
    // The changed options also go into the shared settings. MakeZudedevance reads its settings
    // from there, and a toggle kept only in fSettings would be lost with the next run.
    SetConcSaveRecColouringOptions(fSettings.conc_colouring_options);
    SetMenuItemChecked(tag, before);
    return before;
}

bool T_WholeTindralHolder::ToggleHidetags(std::int32_t tag) {
    // This command belongs to the display options although it also hides tags, so it is handed on
    // before the range test below, which would turn it away.
    if (tag == kHideTagFileTagsCommand)
        return ToggleConcDisplay(tag);
    if (tag < kFirstHideCommand || tag > kLastHideCommand)
        return false;
    // The command's distance from the first one is the option: command 119 gives 2, the third
    // value of THideOptions.
    const bool before =
        ToggledAConcHidingTicked(fSettings.hideOptions, static_cast<THideOptions>(tag - kFirstHideCommand));
    SetMenuItemChecked(tag, before);
    SetConcSaveRecHideOptions(fSettings.hideOptions);
    UpdateKNShell(tag);
    return before;
}

bool T_WholeTindralHolder::ToggleConcDisplay(std::int32_t tag) {
    TConc_display_options option;
    switch (tag) {
    case kHideTagFileTagsCommand:
        option = conc_hide_tag_file_tags;
        break;
    case kSentenceOnlyCommand:
        option = conc_sentence_only;
        break;
    case kTagStringOnlyCommand:
        option = conc_tag_string_only;
        break;
    default:
        // An unknown command changes nothing. The caller cannot tell this false from the false
        // that a toggle can return.
        return false;
    }
    const bool before = ToggledAConcDisplayTicked(fSettings.conc_display_setting, option);
    SetConcSaveRecDisplayOptions(fSettings.conc_display_setting);
    SetMenuItemChecked(tag, before);
    UpdateKNShell(tag);
    return before;
}

bool T_WholeTindralHolder::TryToUpdateTags() {
    if (fTindralTagHandler == nullptr || fTindralTagHandler->Count() == 0)
        return false;
    // The call does more than compare: it also brings the saved tags up to date. If they differed,
    // the lines are coloured from the handler's present tags, otherwise from the stored copies
    // already at hand.
    if (CopyTagFileTagsToArrayOfSavedTagsDifferent()) {
        std::vector<TStoredTagRec> handler_tags;
        fTindralTagHandler->TagfileTagsAsStoredArray(handler_tags);
        fZudedevanceList->ChangeTagColours(handler_tags);
    } else {
        fZudedevanceList->ChangeTagColours(fSavedTagsStored);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Merging

bool T_WholeTindralHolder::MergeWith(TKorvaneholder& Another, const UnicodeString& AnothersFilename) {
    auto* other = dynamic_cast<T_WholeTindralHolder*>(&Another);
    // Only another holder of this kind can be merged, and not this one with itself, as the loops
    // below read from one holder while adding to the other.
    if (other == nullptr || other == this)
        return false;
    TZudedevanceList& theirs = *other->fZudedevanceList;
    // 1: each of their lines keeps its text's name and its typed search word
    // under its merge number.
    const std::int32_t added = theirs.Count();
    // File numbers and search word numbers mean something only inside their own holder. So the
    // names behind them are noted before the merge, under a number that travels with the line and
    // finds it again whatever row it ends up in.
    std::vector<TConcEntryMergeRec> merge(static_cast<std::size_t>(added));
    for (std::int32_t i = 0; i < added; ++i) {
        TZudedevanceEntry* e = theirs.Entry(i);
        e->fData.extras.SetMergeNum(i + 1);
        TConcEntryMergeRec& m = merge[static_cast<std::size_t>(i)];
        m.merge_num = i + 1;
        m.full_filename =
            other->fTextFilesWithSearchWord->GetFullFilename(e->fData.filenum_1_based_original - 1, true);
        m.search_word = other->fSWs->GetSWR(e->fData.sw_number).typed_in_text;
    }
    // 2.
    const std::int32_t first_added = fZudedevanceList->Count();
    if (!fZudedevanceList->MergeWith(theirs))
        return false;
    // Texts and search words that are new here are added before the rows are corrected, so that
    // the lookups below can find them. A text that both holders know keeps the row it has here.
    for (std::int32_t i = 0; i < other->fTextFilesWithSearchWord->Count(); ++i) {
        const TTindralFilenameEntryRecPlus rec = other->fTextFilesWithSearchWord->GetEntryRec(i, false);
        if (fTextFilesWithSearchWord->IndexOfAFilename(rec.full_filename, false) >= 0)
            continue;
        auto* copy = new TTindralFilenameEntry(fTextFilesWithSearchWord.get(), rec);
        fTextFilesWithSearchWord->Add(copy, nullptr);
        fTextFilesWithSearchWord->SetOriginalFilenumber(fTextFilesWithSearchWord->Count() - 1);
    }
    // 3, 4: each added row points at its text and search word here.
    for (std::int32_t i = 0; i < other->fSWs->Count(); ++i) {
        const TSearch_word_format_rec rec = other->fSWs->GetSWR(i);
        if (fSWs->TypeInIndexOf(rec.typed_in_text) < 0)
            fSWs->AddOneSW(rec);
    }
    for (std::int32_t r = first_added; r < fZudedevanceList->Count(); ++r) {
        TZudedevanceEntry* e = fZudedevanceList->Entry(r);
        const std::int32_t m = e->fData.extras.MergeNum();
        // Merge numbers count from 1, so 0 means none. A row whose number does not fit the table
        // keeps its file and search word numbers.
        if (m <= 0 || m > added)
            continue;
        const TConcEntryMergeRec& rec = merge[static_cast<std::size_t>(m - 1)];
        const std::int32_t file = fTextFilesWithSearchWord->IndexOfAFilename(rec.full_filename, false);
        // Rows of the file name list count from 0 and the line's file number from 1: a line from
        // their second text, found here in row 6, gets the number 7.
        if (file >= 0)
            e->fData.filenum_1_based_original = file + 1;
        const std::int32_t sw = fSWs->TypeInIndexOf(rec.search_word);
        if (sw >= 0)
            e->fData.sw_number = sw;
    }
    // 5.
    run_words += other->run_words;
    entries_first_found += other->entries_first_found;
    // Must follow the loop above, because it works from the file numbers in the lines, which until
    // then still counted in the other holder's list.
    fZudedevanceList->RebuildFilenameFilenumbersFromConcLines(*fTextFilesWithSearchWord);
    fTextFilesWithSearchWord->EnsureOrderTableAllocated();
    for (std::int32_t i = 0; i < other->fTextFilesWithoutSearchWord->Count(); ++i)
        fTextFilesWithoutSearchWord->AddOne(other->fTextFilesWithoutSearchWord->GetEntry(i));
    CheckBothTextFileListsUptoDate();
    // 6.
    return TKorvaneholder::MergeWith(Another, AnothersFilename);
}

// ---------------------------------------------------------------------------
// Helpers for other units

UnicodeString T_WholeTindralHolder::SearchWordAsFound(const TTindralEntryRec& line,
                                                      const TSearch_word_format_rec& sw) {
    // Starts from the search text and replaces it with the characters of the line only if the line
    // has a recorded place for the hit and the word is one to be read from lines.
    UnicodeString text = sw.search_text;
    if (line.sw_starts > 0 && SearchWordReadFromLines(sw)) {
        const std::int32_t from = line.sw_starts;
        // The end is not included: a start of 10 and a finish of 14 give the characters 10 to 13.
        // A finish before the start is raised to it and gives an empty text, and the loop also
        // stops at both the recorded and the actual length of the line.
        const std::int32_t to = std::max<std::int32_t>(line.sw_finishes, from);
        const bool wide = fZudedevanceList->TextFormat() == fc_UTF16;
        const TLineChars chars = LineCharsOf(line, wide);
        text.clear();
        for (std::int32_t i = from; i < to && i < line.conc_line_chars && i < chars.Length(); ++i)
            text += chars.At(i);
    }
    // Without markup.
    UnicodeString plain;
    // Drops whatever stands between angle brackets: "<b>dogs" gives "dogs". A closing bracket with
    // no opening one before it is kept as text, while an opening one that is not closed drops the
    // rest.
    bool inside = false;
    for (char16_t c : text) {
        if (c == u'<')
            inside = true;
        else if (c == u'>' && inside)
            inside = false;
        else if (!inside)
            plain += c;
    }
    return plain;
}

// The line is worth reading only where the search text alone does not tell what was found: it
// differs from what was typed and holds at least one letter or digit. With a lemma list in use the
// search text is kept.
bool T_WholeTindralHolder::SearchWordReadFromLines(const TSearch_word_format_rec& sw) const {
    return !Using_Lemmalist && sw.typed_in_text != sw.search_text &&
           std::any_of(sw.search_text.begin(), sw.search_text.end(),
                       [](char16_t c) { return IsLetterOrDigit(c); });
}

// Gives the record a line of its own to work on and returns the line's length in characters, or 0
// when it has no line.
std::int32_t T_WholeTindralHolder::PreparedLineCopy(std::int32_t row, TTindralEntryRec& rec) {
    if (rec.conc_line == nullptr)
        return 0;
    if (row % 256 == 0)
        if (TProgressClass* progress = Global_ProgressClass())
            progress->OverallPercent(fZudedevanceList->Count() > 0 ? row * 100 / fZudedevanceList->Count()
                                                                   : 0);
    ProcessPendingMessages();
    const bool wide = fZudedevanceList->TextFormat() == fc_UTF16;
    // The record's pointer is replaced by a fresh copy, so the caller must pass a record of its
    // own and not the list's row, and has to free the copy afterwards.
    rec.conc_line = NewLineCopy(rec, wide);
    // Cleared only after the copy was made from the record as it stood: the two counts belong to
    // the stored line and do not hold for the new one.
    rec.line_shared_chars = rec.line_blanks = 0;
    if (fSettings.collocates_case_sensitive == 0)
        return Capitalised(rec.conc_line, wide);
    // When case matters the text stays as it is and only its length is measured, up to the
    // terminating zero: in 16-bit units for a wide line and in bytes for an 8-bit one.
    return wide ? static_cast<std::int32_t>(
                      std::char_traits<char16_t>::length(static_cast<char16_t*>(rec.conc_line)))
                : static_cast<std::int32_t>(std::strlen(static_cast<char*>(rec.conc_line)));
}

void T_WholeTindralHolder::SetArrayOfSavedTags(const std::vector<TVisibleTagRec>& tags) {
    // TryToUpdateTags colours from the stored copies, so whatever changes this array must refresh
    // them as well, or the lines would go on showing the old tags.
    fArrayOfSavedTags = tags;
    RefreshSavedTagsStored();
}

void T_WholeTindralHolder::RefreshSavedTagsStored() {
    // Built anew and in the same order, so that position i in both arrays means the same tag.
    fSavedTagsStored.clear();
    fSavedTagsStored.reserve(fArrayOfSavedTags.size());
    for (const TVisibleTagRec& t : fArrayOfSavedTags)
        fSavedTagsStored.push_back(t.stored);
}

} // namespace kn
