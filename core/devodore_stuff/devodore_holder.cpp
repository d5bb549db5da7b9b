/*
 * Makes, merges, opens and stores word lists and indexes for one holder, which owns the word,
 * key-word, consistency, index and statistics lists. A run starts in MakeDevodore: the texts are
 * counted one after another, or on threads, into one tree, and FinishADevodore then turns a
 * word-list tree into sorted rows with their statistics. In a batch the same tree and lists are
 * finished, saved and emptied again for each text or folder. An index run needs an index handler
 * made beforehand. The stream methods write and read their sections in one fixed order, so a
 * change to one side needs the same change to the other.
 */
#include "core/devodore_stuff/devodore_holder.h"

#include "core/devodore_stuff/detailed_consistency.h"
#include "core/devodore_stuff/devodore_indexer.h"
#include "core/devodore_stuff/multi_word_unit_processing.h"
#include "core/input/shared_chosen_files.h"
#include "core/shell/batch_procs.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/zuruvizo_stuff/zuruvizo_base.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/locale_utilities.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/headingsU.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace kn {
namespace {

// The tag that makes UpdateSettingsFromTextbuf reload fDevodoreSettings too, and not just do the
// base class's part.
constexpr std::int32_t kControllerSettingsChanged = 233;
// A list made by a run carries the computation among its modifications.
constexpr TListModifications kMadeByComputation = mod_computation;
// The word list's version below which a ".lst" has no key-word sections,
// and the least version the holder writes.
constexpr std::int32_t kFirstVersionWithKeyWords = 1;
constexpr std::int32_t kLeastSavedWordListVersion = 11;
// The memory display is refreshed every this many texts.
constexpr std::int32_t kMemoryEveryNTexts = 64;
// The log shows at most this many words of a new list, ten to a line.
constexpr std::int32_t kWordsLogged = 50;
constexpr std::int32_t kWordsPerLogLine = 10;
constexpr char16_t kTab = u'\t';

TProgressClass* Progress() {
    return Global_ProgressClass();
}

// The last name of a folder path, whichever delimiter ends it.
UnicodeString LastFolderName(const UnicodeString& folder) {
    UnicodeString name = folder;
    // Trailing delimiters go first, or the part after the last one would be empty.
    // "C:\texts\news\" becomes "C:\texts\news", the last delimiter is then at 8, and the name is
    // "news". A path that is empty or made of delimiters alone gives an empty name.
    while (!name.empty() && (name.back() == u'/' || name.back() == u'\\'))
        name.pop_back();
    const std::size_t cut = name.find_last_of(u"/\\");
    return cut == UnicodeString::npos ? name : name.substr(cut + 1);
}

UnicodeString BoolText(bool value) {
    return value ? u"True" : u"False";
}

} // namespace

// ---------------------------------------------------------------------------
// Creation

T_WholeDevodoreHolder::T_WholeDevodoreHolder(TGetCentreOfMainFormEvent AOnCentreOfMainForm,
                                             TOnMainListEntriesKnown AOnMainEntriesKnown,
                                             TKorvaneList aListType, bool AUsingStoplist,
                                             bool AUsingLemmaList, TTextTagHandler* ATextTagHandler,
                                             TTagsToTranslateList* TagsToTranslateList)
    : TKorvaneholder(
          std::move(AOnCentreOfMainForm), std::move(AOnMainEntriesKnown),
          [] {
              // The base class takes the text settings as an argument, before the constructor's
              // body can run, so they are fetched in place here. The record starts zeroed, so a
              // field that is not filled in holds zero and not leftover memory.
              TTextsett_rec32 settings{};
              GetTextSettings(settings);
              return settings;
          }(),
          AUsingStoplist, AUsingLemmaList, ATextTagHandler, TagsToTranslateList) {
    global_panic_state = panic_no_panic;
    MainFile.ListType = aListType;
    const std::int32_t signature = CurrentSignature[tt_devodore];
    fWLWords = CreateKNList<TKNDevoDore>(this, signature, lt_word_list);
    fZuruvizoList = CreateKeyDevoDore(this, CurrentSignature[tt_zuruvizo]);
    fDetailedConsistencyList = CreateDetailedConsistencyList(this, signature);
    fIndexWords = CreateKNList<TKNDevoDore>(this, signature, lt_devodore_index_list);
    fWLWords->comparing_case_sensitivity = static_cast<TCaseSensitivity>(fDevodoreSettings.case_sensitivity);
    fClusterPhraseFramesList = std::make_unique<TPhraseFramesList>();
    fStats = CreateKNList<TKNStatsList>(this, lt_statistics_list, grid_statistics);
    // Comes after the lists are made, because a list that is still null is left out of the base
    // lists.
    RebuildBaseListList();
    UpdateSettingsFromTextbuf(kControllerSettingsChanged, fWLWords.get(), lt_word_list);
}

T_WholeDevodoreHolder::~T_WholeDevodoreHolder() {
    AwaitHeapsTrimmed();
    // The index goes first: it refers to the statistics and index lists.
    fIndexHandler.reset();
    // RebuildBaseListList put plain pointers to these lists into the base lists, so they are
    // emptied before the lists are freed and do not point to dead objects.
    KNBaseLists().Clear();
    fStats.reset();
    fZuruvizoList.reset();
    fDetailedConsistencyList.reset();
    fClusterPhraseFramesList.reset();
    fIndexWords.reset();
    fWLWords.reset();
}

// ---------------------------------------------------------------------------
// Virtual operations

void T_WholeDevodoreHolder::AddSettingsNotes() {
    TKorvaneholder::AddSettingsNotes();
    TMyStreamableStringlist& notes = MainNotes();
    TKNDevoDore* main = DevodoreOfListType(MainFile.ListType);
    AddNoteDetails(main->DetailsOfCurrentSettings(), 2);
    const Tone_text_stats_rec_old_base& overall = fStats->Overall_stats.base;
    if (Using_Stoplist) {
        notes.Add(kTab + Format(GeneralRuntime2Const::KNNStoplistTypesRemov(),
                                {static_cast<double>(overall.stoplist_types_removed)},
                                UserDefaultFormatSettings));
        notes.Add(kTab + Format(GeneralRuntime2Const::KNNStoplistTokensRemo(),
                                {static_cast<double>(overall.stoplist_tokens_removed)},
                                UserDefaultFormatSettings));
    }
    if (main->StoredListInfo().GetHasAffixes())
        notes.Add(kTab + GeneralRuntime2Const::KNTagTreatment() + u" " +
                  Format(u"= %s", {DevoDoreTagTreatmentToString(TextSettings_VoxtalTagTreatment())}));
    AddClusterListNotes();
}

// The base class resets the headings first. Only when the index is the main list are those of the
// index words then replaced: by the headings kept in the index's type file if there is one, else
// by a copy of the base headings for an index.
void T_WholeDevodoreHolder::ResetAllGridHeadings() {
    TKorvaneholder::ResetAllGridHeadings();
    if (MainFile.ListType != lt_devodore_index_list || !fIndexWords)
        return;
    if (fIndexHandler && fIndexHandler->TypeFileStream()) {
        // The index words take ownership of the headings they are given, while the type file keeps
        // its own, so a copy is handed over.
        auto headings = std::make_unique<TGridHeaderList>(lt_devodore_index_list);
        headings->CopyFrom(fIndexHandler->TypeFileStream()->GridHeadings());
        fIndexWords->SetGridHeadings(std::move(headings));
    } else {
        fIndexWords->SetGridHeadings(CopyOfBaseHeadings(lt_devodore_index_list));
    }
}

void T_WholeDevodoreHolder::RebuildBaseListList() {
    TKorvaneholder::RebuildBaseListList();
    // The casts bring the different list classes to one pointer type for the loop; a null stays
    // null through them and is skipped. The relations list belongs to the detailed consistency
    // list, so it is looked for only when that list exists.
    for (TKNBaseLemmaMatchCapableList* list :
         {static_cast<TKNBaseLemmaMatchCapableList*>(fWLWords.get()),
          static_cast<TKNBaseLemmaMatchCapableList*>(fIndexWords.get()),
          static_cast<TKNBaseLemmaMatchCapableList*>(fZuruvizoList.get()),
          static_cast<TKNBaseLemmaMatchCapableList*>(fStats.get()),
          static_cast<TKNBaseLemmaMatchCapableList*>(fDetailedConsistencyList.get()),
          static_cast<TKNBaseLemmaMatchCapableList*>(
              fDetailedConsistencyList ? fDetailedConsistencyList->fDetailedConsistencyRelationsList.get()
                                       : nullptr)})
        if (list)
            KNBaseLists().Add(list, OnGetCentreOfMainForm());
    // Runs whenever the lists are registered again, so the headings match the lists as they now
    // stand.
    ResetAllGridHeadings();
}

// Goes by whether there is an index handler, not by MainFile.ListType: once StartAnIndexHandler
// has run, the answer is the index words.
TKNEldestSister* T_WholeDevodoreHolder::EldestSister() {
    return fIndexHandler ? fIndexWords.get() : fWLWords.get();
}

TKNDevoDore* T_WholeDevodoreHolder::DevodoreOfListType(TKorvaneList t) {
    // Every type other than the index falls to the word list, so a caller gets that list for a
    // statistics or key-word type as well.
    return t == lt_devodore_index_list ? fIndexWords.get() : fWLWords.get();
}

// True for the two batch modes that make a list per text. The mode that makes one list per folder
// is not among them, and neither is a simple list.
bool T_WholeDevodoreHolder::BatchHoldsIndividualData() {
    return fBatchMode == one_batchfile_holding_individual_data ||
           fBatchMode == folder_batchfiles_holding_individual_data;
}

void T_WholeDevodoreHolder::OnDudFile(const UnicodeString& name) {
    // The base class's accessor has the same name as this method, which hides it, so it has to be
    // called with its class name. With no handler set the name is dropped.
    if (const TMessageStringEvent& handler = TKorvaneholder::OnDudFile())
        handler(name);
}

void T_WholeDevodoreHolder::UpdateSettingsFromTextbuf(std::int32_t Atag, TKNBaseLemmaMatchCapableList* aList,
                                                      TKorvaneList aListType) {
    TKorvaneholder::UpdateSettingsFromTextbuf(Atag, aList, aListType);
    // Other tags leave the holder's own settings as they were; only the base class's part has run
    // for them.
    if (Atag == kControllerSettingsChanged)
        GetDevodoreSettings(fDevodoreSettings);
}

// Does not look at global_keeping_log itself; ReadWholeFromStream tests it before calling.
void T_WholeDevodoreHolder::WriteSettingsToLog(bool AResult, const UnicodeString& aProcedure) {
    AddToLogFile(GeneralRuntime1Const::KNSettings() +
                 Format(u": %s success: %s", {aProcedure, BoolText(AResult)}));
}

// ---------------------------------------------------------------------------
// Merging and small operations

bool T_WholeDevodoreHolder::MergeWith(TKorvaneholder& Another, const UnicodeString& AnothersFilename) {
    // The cast gives null for a holder of another class, which cannot supply these lists. Merging
    // a holder with itself is refused too, as it would read the very lists it is changing.
    auto* other = dynamic_cast<T_WholeDevodoreHolder*>(&Another);
    if (other == nullptr || other == this)
        return false;
    if (MainFile.ListType == lt_index_relationship_list)
        return MergedRelationshipsLists(*other);
    bool ok = fWLWords->MergeWith(*other->fWLWords);
    // The call stands before "&& ok" so that it runs even when the words did not merge; the
    // statistics below are handled in the same way. Nothing is rolled back, so a false result can
    // leave this holder partly merged.
    ok = MergedDetailedConsistencyLists(*other) && ok;
    // The key words of two word lists merge as they can; the holder's result
    // does not depend on them.
    fZuruvizoList->MergeWith(*other->fZuruvizoList);
    // Comes after the merging of the words, because the row count passed here must be that of the
    // merged list.
    ok = fStats->MergeWith(*other->fStats, fWLWords->Count(), fDevodoreSettings.tokenlimit,
                           other->fDevodoreSettings.tokenlimit) &&
         ok;
    fDevodoreCounts.full_token_count += other->fDevodoreCounts.full_token_count;
    // The original entries are added up, while the entries count is read from the merged list.
    // With 100 and 80 original entries the first becomes 180, whatever number of rows the merged
    // list has.
    fDevodoreCounts.original_entries += other->fDevodoreCounts.original_entries;
    fDevodoreCounts.entries_count = fWLWords->Count();
    // The base class's part is merged only if everything before it succeeded.
    return ok && TKorvaneholder::MergeWith(Another, AnothersFilename);
}

// Turns fFreqNums round: there, place i holds a row number; in fRankOrders, each row holds its
// place. With fFreqNums {2, 0, 1}, row 2 gets 0, row 0 gets 1 and row 1 gets 2, so fRankOrders is
// {1, 2, 0}. Ranks count from 0.
bool T_WholeDevodoreHolder::ComputedRankOrdersOfWords() {
    TKNDevoDore& list = *fWLWords;
    const std::size_t rows = static_cast<std::size_t>(list.Count());
    list.fRankOrders.assign(rows, 0);
    // fFreqNums may be shorter than the list; rows it does not name keep the 0 from the assign
    // above.
    for (std::size_t i = 0; i < rows && i < list.fFreqNums.size(); ++i) {
        const std::int32_t row = list.fFreqNums[i];
        // A number outside the list is passed over, as it would write beyond the end of
        // fRankOrders.
        if (row >= 0 && static_cast<std::size_t>(row) < rows)
            list.fRankOrders[static_cast<std::size_t>(row)] = static_cast<std::int32_t>(i);
    }
    return true;
}

void T_WholeDevodoreHolder::DeleteAllTaggedWords(bool deleting_marked_words) {
    fWLWords->DeleteAllTaggedWords(deleting_marked_words);
}

// ---------------------------------------------------------------------------
// Making a word list

bool T_WholeDevodoreHolder::MakeDevodore(TKNFileDetails& DataToProcess, TBatchMode ABatchMode,
                                         TKorvaneList type_of_list, std::int32_t& convertedtoUnicode) {
    // A new run: no failure, no text tried, timing from now.
    Global_FailureMessage.clear();
    error_filename.clear();
    Global_process_times.fill(0);
    StartTiming();
    // Each text's processor is given this count of bytes, so it has to start from zero in every
    // run.
    overall_file_bytes_done = 0;
    // The byte boundaries of the dispersion divisions over all chosen texts.
    const std::vector<std::int64_t> byte_divisions =
        DataToProcess.ComputedByteDivisions(GetDevoDoreDispersionDivisions());
    fBatchMode = ABatchMode;
    fListsToZip = 0;
    BatchProcedures.mode = ABatchMode;
    if (TProgressClass* progress = Progress())
        progress->ClearBarsOnly();
    dud_compute_files->Clear();
    Global_Busy_Dont_Show_Data = true;
    // CountTheTexts goes on only while the state is panic_no_panic, so a stop left over from
    // earlier work would end this run before its first text.
    global_panic_state = panic_no_panic;
    SetTimesEndOfTextHeaderCut(0);
    convertedtoUnicode = 0;
    // Nothing to do without texts, or for an index without one ready.
    const std::int32_t texts = DataToProcess.FileCount();
    bool ready = texts > 0;
    // The handler must have been made by StartAnIndexHandler before the call; none is made here.
    if (ready && type_of_list == lt_devodore_index_list)
        ready = fIndexHandler && fIndexHandler->LoadedTheFiles() && fIndexHandler->ReadyToStartComputing();
    std::int32_t texts_read = 0;
    bool timing_notes = false;
    if (ready) {
        // Set only when the run can start, so a refused run leaves the holder's list type as it
        // was.
        MainFile.ListType = type_of_list;
        ShowProgressShortMessage(ListTypeAsString(type_of_list));
        StartProcessUsingTextTagHandler();
        // The limit goes into the overall record before the tree is made from that record.
        fStats->Overall_stats.base.tokenlimit = fDevodoreSettings.tokenlimit;
        TKNDevoDore* main = DevodoreOfListType(type_of_list);
        auto tree = std::make_unique<TDevodoreTree>(*this, main, fStats->Overall_stats, byte_divisions);
        fTotalFilesToProcess = texts;
        CheckAllFnamesForZippedEntries(DataToProcess);
        // A batch is named after its folder.
        const UnicodeString zip_name = LastFolderName(BatchProcedures.BatchRootFolder) + u".zip";
        if (ABatchMode != simple_list && BatchProcedures.OnBatchFileNameAndMaxN)
            BatchProcedures.OnBatchFileNameAndMaxN(zip_name, GeneralRuntime2Const::KNCreating(), texts);
        // On several threads where they give what one would, else in turn.
        fLastRunThreads = 1;
        const std::int32_t threads = ThreadsForRun(DataToProcess, ABatchMode, type_of_list);
        // With fewer than two threads the threaded way is not tried at all. If it is tried and
        // returns false, the texts are counted in turn below, and texts_read is then set afresh.
        const bool threaded =
            threads >= 2 && CountedTextsOnThreads(DataToProcess, *tree, threads, texts_read);
        if (!threaded)
            texts_read = CountTheTexts(DataToProcess, ABatchMode, type_of_list, *tree, zip_name);
        // After the last text: the one list of the run is finished; a batch of
        // lists one per text is zipped.
        if (ABatchMode == one_batchfile_holding_individual_data && type_of_list == lt_word_list) {
            // EndABatchDevodore has already finished and saved these lists one by one, and leaves
            // the zipping for this mode to be done here, once for the whole batch.
            if (BatchProcedures.Zip_Too)
                BatchZipFromTempDir(DefaultExtFromListType(lt_word_list), zip_name, texts);
        } else {
            FinishADevodore(*tree, type_of_list, ABatchMode);
            timing_notes = true;
        }
        // Read while the tree still exists. AddSettingsNotes uses the flag to decide whether to
        // note the tag treatment.
        main->StoredListInfo().SetHasAffixes(tree->has_affixes);
        tree.reset();
        AwaitHeapsTrimmed();
    }
    Global_Busy_Dont_Show_Data = false;
    // One text read is enough for success, so a run stopped halfway still returns true. A run in
    // which every text failed returns false, even though the steps above were gone through.
    const bool ok = ready && texts_read > 0;
    if (ok && global_keeping_log)
        LogFirstWords();
    if (!ok) {
        if (TProgressClass* progress = Progress())
            progress->ShowError(Format(GeneralRuntime2Const::KNProblemMakingX(),
                                       {ListTypeAsString(type_of_list), error_filename}));
        return false;
    }
    if (type_of_list == lt_word_list) {
        ShowProgressShortMessage(GeneralRuntime2Const::KNDone());
        // Lists of a batch had their standard notes in EndABatchDevodore, before each was saved.
        if (ABatchMode == simple_list)
            StartStandardNotes(0, MainFile.ListType, GeneralRuntime1Const::KNVoxtal(),
                               Format(GeneralRuntime2Const::KNBasedOnNmanyFiles(),
                                      {static_cast<double>(texts_read)}, UserDefaultFormatSettings));
    }
    // After the standard notes, which start the notes afresh.
    if (timing_notes) {
        AddATimingNote(type_of_list);
        // The last slot of the times is addressed as if it were a list type, so the cast is needed
        // to pass its index.
        AddATimingNote(static_cast<TKorvaneList>(Global_process_times.size() - 1));
    }
    return true;
}

// Reads the texts in turn into the one tree and returns how many were read. A text that fails is
// left out of the count and the loop goes on, while a change of the panic state ends it before the
// next text.
std::int32_t T_WholeDevodoreHolder::CountTheTexts(TKNFileDetails& DataToProcess, TBatchMode ABatchMode,
                                                  TKorvaneList type_of_list, TDevodoreTree& tree,
                                                  const UnicodeString& zip_name) {
    const std::int32_t texts = DataToProcess.FileCount();
    // Only word lists are split up in a batch; an index gathers all the texts whatever the mode.
    const bool batch_list = ABatchMode != simple_list && type_of_list == lt_word_list;
    std::int32_t texts_read = 0;
    // The texts read into the list being made (one list per text or per
    // folder in a batch).
    std::int32_t texts_in_list = 0;
    const bool precomposed = LanguageHasCombiningCharacters(TextSettings_Language().lcid) ||
                             TextSettings().RequirePrecomposedCharacters != 0;
    for (std::int32_t i = 0; i < texts && global_panic_state == panic_no_panic; ++i) {
        // Starts blank for each text, so that changes made to one text are not recorded against
        // the next by AdjustDetailsOf.
        TKorvaneholder::filechanges = T1ChosenFileAlteredFields{};
        // A script run follows the texts through its progress callback.
        if (ShowProgressNOutOfandMessageProc)
            HandleScriptProgress(i + 1, texts);
        if (TProgressClass* progress = Progress()) {
            progress->ThisPercent(0);
            // With 20 texts, i = 5 gives 500 / 20 = 25 and the last, i = 19, gives 95;
            // FinishADevodore sets the 100. The max keeps a zero total from being a divisor.
            progress->OverallPercent(i * 100 / std::max(1, fTotalFilesToProcess));
            if (i % kMemoryEveryNTexts == 0)
                progress->Memory();
        }
        TChosenFileDetailsFullRec d = DataToProcess.GetFullFileDetails(i);
        // The last text ends its folder whatever the flag says, or the list of the last folder
        // would not be finished and saved.
        const bool folder_finished = DataToProcess.finishing_a_folder || i == texts - 1;
        if (i == 0)
            SuggestedFilename = DataToProcess.SuggestedFilename();
        if (MadeOneFileDevodore(i, texts, d, DataToProcess.FullFilename(i), type_of_list, tree,
                                precomposed)) {
            ++texts_read;
            ++texts_in_list;
            DataToProcess.AdjustDetailsOf(i, TKorvaneholder::filechanges);
        }
        // The end of a list of the batch: after each text, or after a folder.
        if (!batch_list)
            continue;
        const UnicodeString folder = LastFolderName(d.Path);
        // One list takes in all the texts of a folder. With a folder of three texts and then one
        // of two, lists end at i = 2 and i = 4, with texts_in_list 3 and 2 if all were read.
        if (ABatchMode == folder_batchfiles_holding_folderfuls_of_data) {
            if (!folder_finished)
                continue;
            EndABatchDevodore(tree, ABatchMode, i, texts, texts_in_list,
                              Format(GeneralRuntime2Const::KNTheseFiles(), {folder}), d.basics.FileDate, true,
                              zip_name);
        } else {
            // Called even when the text could not be read. Then texts_in_list is 0 and nothing is
            // saved, but the tree is emptied and, at the end of a folder, the lists saved earlier
            // are still zipped.
            EndABatchDevodore(tree, ABatchMode, i, texts, texts_in_list, d.ShortFileName, d.basics.FileDate,
                              folder_finished, zip_name);
        }
        texts_in_list = 0;
    }
    return texts_read;
}

bool T_WholeDevodoreHolder::MadeOneFileDevodore(std::int32_t c, std::int32_t /*out_of*/,
                                                TChosenFileDetailsFullRec& d,
                                                const UnicodeString& full_filename, TKorvaneList type_of_list,
                                                TDevodoreTree& TheTree,
                                                bool ARequiringPrecomposedCharacters) {
    // Texts are numbered from 1 for the tree and the processing, while c counts from 0.
    const std::int32_t fnum = c + 1;
    // Taken before the text is processed and handed to EndDevodoreText afterwards, so the two
    // calls must enclose the processing.
    const TDevodoreTextStart start = StartDevodoreText(TheTree, *this, fnum);
    TDevodoreBufferProcessor processor(
        *this, c == 0, ARequiringPrecomposedCharacters, d.basics.encrypted != 0, type_of_list,
        static_cast<T1LongintList*>(d.jump_to), full_filename, d.basics.Zip_Num, d.basics.TextualDateAndTime,
        d.basics.FileDate, TheTree, TextTagHandler, overall_file_bytes_done);
    // Set before the processing, so that if the run fails MakeDevodore can name the text in its
    // message.
    error_filename = d.ShortFileName.empty() ? full_filename : d.ShortFileName;
    // Only a result of 1 means the text was read. Any other leaves here without EndDevodoreText,
    // and the caller does not count the text.
    if (ProcessOneText(processor, *this, fnum, d) != 1)
        return false;
    if (TKorvaneholder::filechanges.hits > 0)
        TKorvaneholder::filechanges.ResultingFormat = 7;
    EndDevodoreText(TheTree, *this, fnum, processor.TextualDateAndTime, start);
    if (!fIndexHandler || type_of_list != lt_devodore_index_list)
        return true;
    // Starts as true because a text without section starts has nothing to store, which is no
    // failure.
    bool markup_stored = true;
    if (TSectionStartsList* sections = processor.BufferDetailsRec.SectionStarts)
        markup_stored = fIndexHandler->UpdatedMarkupSections(*sections);
    // The end-of-text entry is made first, so it is there even when the markup sections could not
    // be stored; the text counts as read only if both succeeded.
    return fIndexHandler->MakeLastEntryEOT() && markup_stored;
}

// Turns what the tree has gathered into a finished list. Order matters: the statistics come first,
// then the rows are taken from the tree, sorted, and checked for lemmas and stop words. An index
// ends after its statistics.
void T_WholeDevodoreHolder::FinishADevodore(TDevodoreTree& tree, TKorvaneList type_of_list,
                                            TBatchMode ABatchMode) {
    // A state up to panic_stop_asap still gets its list finished from the texts read so far; a
    // higher one leaves everything as it is.
    if (global_panic_state > panic_stop_asap)
        return;
    // In a batch of word lists this method runs once per list, so the overall bar is not sent to
    // 100 in the middle of the batch.
    if (TProgressClass* progress = Progress();
        progress && (type_of_list == lt_devodore_index_list || ABatchMode == simple_list))
        progress->OverallPercent(100);
    FinaliseStandardDeviations(fStats->Overall_stats);
    fStats->ComputeTotalWordStats();
    if (type_of_list == lt_devodore_index_list) {
        Global_process_times[lt_devodore_index_list] = ElapsedTime(false);
        // The types are counted by the index handler, since an index returns here without any rows
        // being taken from the tree.
        if (fIndexHandler)
            fStats->SetOverallEntries(fIndexHandler->NumberOfTypes());
        return;
    }
    TKNDevoDore& list = *DevodoreOfListType(type_of_list);
    tree.Traverse();
    // Counted after Traverse, which fills the list from the tree, and before the lemma and stop
    // checks, so both counts below stand for the words as they were gathered.
    const std::int32_t rows = list.Count();
    fStats->SetOverallEntries(rows);
    fDevodoreCounts.original_entries = rows;
    fDevodoreCounts.entries_count = rows;
    list.SetSortSettingsToDefault(false);
    list.DoASort(-1, 0, list.Count() - 1);
    if (Using_Lemmalist)
        list.CheckLemmas(false);
    if (Using_Stoplist) {
        // CheckStops leaves its totals in the list, and the next line passes them on to the
        // statistics, so the two calls belong together in this order.
        list.CheckStops();
        fStats->SetStopListInfo(list.stoplist_types, list.stoplist_tokens, list.stoplist_wordlengths);
    }
    Global_process_times[type_of_list] = ElapsedTime(false);
}

void T_WholeDevodoreHolder::EndABatchDevodore(TDevodoreTree& tree, TBatchMode ABatchMode, std::int32_t i,
                                              std::int32_t out_of, std::int32_t texts_in_list,
                                              const UnicodeString& save_as_name, TDateTime file_date,
                                              bool folder_finished, const UnicodeString& zip_name) {
    // The rows must be in fWLWords before the tree is cleared; from then until the list is saved,
    // they are held there alone.
    FinishADevodore(tree, lt_word_list, ABatchMode);
    tree.Clear();
    // The cleared tree is used again for the next text or folder, so it is seeded anew.
    tree.Seed_Tree();
    // Each list of a batch has statistics of its own texts only; the tree
    // would otherwise carry the overall record of every list before it.
    const std::int16_t limit = fDevodoreSettings.tokenlimit;
    tree.fOverall_Stats = TOne_text_stats_rec{};
    // The blank record has lost the token limit, so it is put back. The same is done for the
    // record in fStats further down.
    tree.fOverall_Stats.base.tokenlimit = limit;
    fDevodoreCounts.full_token_count = 0;
    // The notes are started before the list is saved because SaveToStream writes them with it. The
    // number of texts named is that of this list, not of the whole batch.
    StartStandardNotes(i + 1, MainFile.ListType, GeneralRuntime1Const::KNVoxtal(),
                       Format(GeneralRuntime2Const::KNBasedOnNmanyFiles(),
                              {static_cast<double>(texts_in_list)}, UserDefaultFormatSettings));
    // A list of no text (its text could not be read) is no result.
    if (global_panic_state <= panic_stop_asap && texts_in_list > 0 &&
        BatchSaveToTempDir(save_as_name, i + 1, out_of, file_date))
        ++fListsToZip;
    // Each folder's lists join the batch zip once the folder is done.
    if (ABatchMode != one_batchfile_holding_individual_data && BatchProcedures.Zip_Too && folder_finished &&
        fListsToZip > 0) {
        BatchZipFromTempDir(DefaultExtFromListType(lt_word_list), zip_name, fListsToZip);
        // Starts again from zero, so the next folder passes on the number of its own lists only.
        fListsToZip = 0;
    }
    // Emptied only after the saving. The headings stay because the same list objects serve the
    // next text or folder.
    fWLWords->ClearButNotGridHeadings();
    fStats->ClearButNotGridHeadings();
    fStats->Overall_stats = TOne_text_stats_rec{};
    fStats->Overall_stats.base.tokenlimit = limit;
    fWLWords->ListModified = TListModificationsSet{kMadeByComputation};
}

// A list of 23 words gives three lines, of 10, 10 and 3 words, with the "first 23 words" heading
// on the first line only. An empty list logs nothing, since lines are written only inside the
// loop.
void T_WholeDevodoreHolder::LogFirstWords() {
    TKNDevoDore& list = *DevodoreOfListType(MainFile.ListType);
    const std::int32_t n = std::min(list.Count(), kWordsLogged);
    // The n format takes a floating-point value and groups its digits, here without decimals,
    // which is why the whole numbers are cast to double.
    UnicodeString line = Format(u"first %.0n words: ", {static_cast<double>(n)}, UserDefaultFormatSettings);
    for (std::int32_t i = 0; i < n; ++i) {
        if (i % kWordsPerLogLine != 0)
            line += u"; ";
        line += Format(u"word %.0n = %s", {static_cast<double>(i + 1), list.Entry(i)->MainWordOnly()},
                       UserDefaultFormatSettings);
        // The second test writes out the last line when it has fewer than ten words.
        if ((i + 1) % kWordsPerLogLine == 0 || i == n - 1) {
            AddToLogFile(line);
            line.clear();
        }
    }
}

// ---------------------------------------------------------------------------
// Indexes

bool T_WholeDevodoreHolder::StartAnIndexHandler(const UnicodeString& AFilename,
                                                TIndexFileOpeningMode AnIndexMode) {
    // Frees the old handler before the new one is built. With the assignment alone both would
    // exist for a moment, working on the same index words and statistics.
    fIndexHandler.reset();
    fIndexHandler =
        std::make_unique<TIndexHandler>(this, fIndexWords.get(), fStats.get(), AFilename, AnIndexMode);
    // True says only that a handler was made; whether the index could be opened has to be asked
    // with Ok().
    return true;
}

T2_BooleanRec T_WholeDevodoreHolder::OpenAnIndexAndLoadWords(const UnicodeString& AFilename) {
    // Only b1 tells of success; b2 stays 0 in either case.
    T2_BooleanRec result{0, 0};
    StartAnIndexHandler(AFilename, ifom_read_only);
    bool ok = false;
    try {
        // The tests stop at the first failure, so TypeIndexTree is used only once the handler is
        // in order and its files are loaded.
        ok = fIndexHandler->Ok() && fIndexHandler->LoadedTheFiles() &&
             fIndexWords->LoadedIndexData(*fIndexHandler->TypeIndexTree,
                                          fIndexHandler->IndexSettings.cluster_settings,
                                          TextSettings_Language().win_codepage);
    } catch (const Exception&) {
        ok = false;
    }
    // Left before the list type, language, file name and notes are touched, so these still
    // describe what the holder had before.
    if (!ok)
        return result;
    MainFile.ListType = lt_devodore_index_list;
    SetLCID(TextSettings_Language().lcid);
    SetKNBaseListsLCIDToTextSettingsLCID();
    OpenedFilename = AFilename;
    if (TTypeFileStream* types = fIndexHandler->TypeFileStream()) {
        // The notes stored with the index replace the holder's own; without a type file the
        // present ones stay.
        MainNotes().Clear();
        for (int i = 0; i < types->Notes().Count(); ++i)
            MainNotes().Add(types->Notes().Strings(i));
    }
    // Must come after the list type is set, as the index headings are put in place only when the
    // index is the main list.
    ResetAllGridHeadings();
    fIndexWords->DoAlphabeticalAscendingSort();
    // Cleared after the sort, so that nothing done while opening counts as a change to be saved.
    fIndexWords->ListModified = TListModificationsSet{};
    result.b1 = 1;
    return result;
}

// ---------------------------------------------------------------------------
// The ".lst" file

bool T_WholeDevodoreHolder::SaveDevodoreSettings(TStream& Stream) {
    // A copy is written so that its padding can be zeroed without touching the live settings.
    // Equal settings then give equal bytes in the file, free of leftover memory.
    TDevodore_settings_rec stored = fDevodoreSettings;
    std::memset(stored.padding, 0, sizeof stored.padding);
    return Stream.WriteWhole(&stored, kDevodoreSettingsStoredBytes);
}

bool T_WholeDevodoreHolder::ReadDevodoreSettings(TStream& Stream) {
    // Read into a local record first, so a stream that ends too soon leaves fDevodoreSettings
    // unchanged.
    TDevodore_settings_rec read{};
    if (!Stream.ReadWhole(&read, kDevodoreSettingsStoredBytes))
        return false;
    std::memset(read.padding, 0, sizeof read.padding);
    fDevodoreSettings = read;
    return true;
}

bool T_WholeDevodoreHolder::SaveToStream(TStream& Stream) {
    try {
        std::int32_t main_count = 0;
        switch (MainFile.ListType) {
        case lt_word_list:
            main_count = fWLWords->Count();
            break;
        case lt_detailed_consistency_list:
            main_count = fDetailedConsistencyList->Count();
            break;
        case lt_devodore_index_list:
            main_count = fIndexWords->Count();
            break;
        case lt_index_relationship_list:
            main_count = RelationshipsRowCount();
            break;
        default:
            break;
        }
        // The base class's part comes first in the stream, so the count is set before it is
        // written. Types without a case above have a count of 0.
        SetKorvaneHolderMainListCount(main_count);
        // The common sections, in the order the reading side expects: the base class's part, the
        // settings, the notes, the text settings. The first that fails ends the saving, which may
        // leave a partly written stream.
        if (!TKorvaneholder::SaveToStream(Stream) || !SaveDevodoreSettings(Stream) || !SavedNotes(Stream) ||
            !SavedTextSettings(Stream))
            return false;
        // ReadWordListSections looks for key words by this version, so it is raised before the
        // list is written: 0 becomes 11, while 14 stays 14.
        fWLWords->SetVersionNumber(std::max(fWLWords->GetVersionNumber(), kLeastSavedWordListVersion));
        switch (MainFile.ListType) {
        case lt_word_list:
            // Words, statistics, key words, key-word settings and colours carry nothing here to
            // tell them apart, so ReadWordListSections must read them in exactly this order.
            return fWLWords->SaveToStream(Stream) && fStats->SaveToStream(Stream) &&
                   fZuruvizoList->SaveToStream(Stream) &&
                   KWSettingsSaved(Stream, fZuruvizoList->KWSettings) && SavedColours(Stream);
        case lt_detailed_consistency_list:
            return fDetailedConsistencyList->SaveToStream(Stream) && fStats->SaveToStream(Stream);
        case lt_index_relationship_list:
            return SaveRelationshipsSection(Stream);
        default:
            // An index adds no section of its own; its words are saved by the index handler in
            // SaveToFile.
            return true;
        }
    } catch (const std::exception&) {
        return false;
    }
}

bool T_WholeDevodoreHolder::ReadWordListSections(TStream& Stream) {
    // ReadWholeFromStream has already read the base class's part, so the stream stands at the
    // settings here.
    if (!ReadDevodoreSettings(Stream) || !ReadNotes(Stream) || !ReadTextSettings(Stream))
        return false;
    // Needs the text settings just read, and comes before the words so that the lists have the
    // file's language when they are filled.
    SetKNBaseListsLCIDToTextSettingsLCID();
    ShowProgressShortMessage(FixedWideText(TextSettings_Language().nome));
    if (!fWLWords->ReadFromStream(Stream))
        return false;
    HasAllDataFields = true;
    if (!fStats->ReadFromStream(Stream))
        return false;
    if (!fWLWords->StoredListInfo().GetNTextsChecked() && fWLWords->BasedOnOneTextFile())
        fWLWords->StoredListInfo().SetNTextsChecked(true);
    fStats->Set1Sort(main_sort, 1);
    // A list of such a version ends after its statistics, so stopping here is a complete read and
    // not a failure.
    if (fWLWords->GetVersionNumber() < kFirstVersionWithKeyWords)
        return true;
    return fZuruvizoList->ReadFromStream(Stream) && KWSettingsRead(Stream, fZuruvizoList->KWSettings) &&
           ReadColours(Stream, KorvaneHolderVersionNumber());
}

bool T_WholeDevodoreHolder::ReadWholeFromStream(TStream& Stream) {
    bool result = false;
    try {
        // The base class's part has to be read before MainFile.ListType is tested. A type with no
        // branch below leaves the result false.
        if (TKorvaneholder::ReadWholeFromStream(Stream)) {
            if (MainFile.ListType == lt_word_list)
                result = ReadWordListSections(Stream);
            else if (MainFile.ListType == lt_detailed_consistency_list)
                result = ReadDetailedConsistencySections(Stream);
            else if (MainFile.ListType == lt_index_relationship_list)
                result = ReadRelationshipsSections(Stream);
        }
        // Told of a failed read as well as a good one; an exception goes past it.
        ResultsFileHandled(result);
        ShowProgressShortMessage(u"");
        if (global_keeping_log)
            WriteSettingsToLog(result, u"ReadWholeFromStream");
    } catch (const std::exception&) {
        result = false;
    }
    // Stands after the try block, so the flag is also cleared when the reading ended in an
    // exception.
    Global_Busy_Dont_Show_Data = false;
    return result;
}

bool T_WholeDevodoreHolder::SaveToFile(const UnicodeString& fname, std::int32_t cheight, std::int32_t cwidth,
                                       std::int32_t pixels) {
    try {
        if (fIndexHandler) {
            switch (MainFile.ListType) {
            case lt_word_list:
                return TKorvaneholder::SaveToFile(fname, cheight, cwidth, pixels);
            case lt_devodore_index_list: {
                // The handler writes the index itself, not the ordinary list saving. The name, the
                // sorted words and the lemmas must all be with the handler before Save is called.
                fIndexHandler->SetFileNameOfIndex(fname);
                fIndexHandler->SetupSortedWords();
                fIndexWords->CopyLemmasToIndex(*fIndexHandler);
                const bool saved = fIndexHandler->Save(&MainNotes(), fIndexWords->GridHeadings());
                fIndexWords->ListModified = TListModificationsSet{};
                return saved;
            }
            case lt_index_relationship_list:
                return SaveRelationshipsFile(fname, cheight, cwidth, pixels);
            default:
                // While there is an index handler, only the three types above can be saved.
                return false;
            }
        }
        if (MainFile.ListType != lt_keyword_list)
            return TKorvaneholder::SaveToFile(fname, cheight, cwidth, pixels);
        // A key-word list is written under the name given, without the saving
        // message and default extension of the other lists, and replaces the
        // old file only once written whole.
        return SaveWholeToFile(fname, cheight, cwidth, pixels, TOldFileKeeping::keep_as_bak);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace kn
