// What the word-list holder computes from an open index: clusters with their
// phrase frames (one list, or one per text), the saving of per-text cluster
// lists, the moving window, and the ".lst" of the index's relationships.
#include "core/devodore_stuff/devodore_holder.h"
#include "core/devodore_stuff/devodore_indexer.h"
#include "core/devodore_stuff/multi_word_unit_processing.h"
#include "core/shell/batch_procs.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/work_derived.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions.h"
#include "genpack3/headingsU.h"
#include "genpack3/work_KN_base_edits.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"

#include <algorithm>
#include <string_view>

namespace kn {
namespace {

// The set column of a word list, where a cluster row notes its word count.
constexpr std::int32_t kClusterWordsColumn = 8;
// Inserted before the extension of the moving window's files.
constexpr std::u16string_view kMovingWindowInsertion = u"_moving_window";

// Hides the progress display and clears the busy marks, whatever way the
// cluster computation is left.
struct TClusterProcessGuard {
    T_WholeDevodoreHolder& holder;
    // The guard only undoes: it must be declared after SetupIndexClusterProcess(comecando), and
    // its destructor then runs on a normal return, an early return and an exception alike.
    ~TClusterProcessGuard() {
        if (TProgressClass* progress = Global_ProgressClass())
            progress->Hide();
        holder.SetupIndexClusterProcess(terminando);
    }
};

// The number of blank-separated words of a cluster text.
std::int32_t WordsIn(const UnicodeString& text) {
    // Counts blanks and adds one, so "in the end of" has three blanks and gives 4. An empty text
    // would give 1, but ClusterAddToDevodore has turned those away before it asks.
    return static_cast<std::int32_t>(std::count(text.begin(), text.end(), u' ')) + 1;
}

} // namespace

// The pointer is borrowed; the holder keeps the list. A number outside the slots gives nullptr,
// while a slot emptied by ComputeClusters is answered with fWLWords, so callers can go through the
// lists by number without knowing which one has moved.
TKNDevoDore* T_WholeDevodoreHolder::TempClusterDevodore(std::int32_t i) const {
    if (i < 0 || i >= TempClusterDevodoreCount())
        return nullptr;
    TKNDevoDore* list = temp_cluster_devodores[static_cast<std::size_t>(i)].get();
    // The one that became the main list lives there now.
    return list != nullptr ? list : fWLWords.get();
}

// ---------------------------------------------------------------------------
// Clusters

void T_WholeDevodoreHolder::SetupIndexClusterProcess(TStartOrFinish stage) {
    const bool starting = stage == comecando;
    // The two callbacks are connected at the start only, and the closing call leaves them
    // connected. Without an index they are skipped, yet the busy marks below are still set.
    if (starting && fIndexHandler) {
        fIndexHandler->fOnClusterAddToDevodore =
            TOnClusterAddToDevodore::Of<&T_WholeDevodoreHolder::ClusterAddToDevodore>(this);
        fIndexHandler->fOnClustersDoneFindPhrases =
            TOnClustersDoneFindPhrases::Of<&T_WholeDevodoreHolder::ClustersDoneFindPhrases>(this);
    }
    Global_Busy_Dont_Show_Data = starting;
    // One stage value drives the global flag and the three lists together: comecando marks them
    // with make_index, and any other stage puts them back to no_action.
    const TKNAction busy = starting ? make_index : no_action;
    fStats->SetListBusy(busy);
    fWLWords->SetListBusy(busy);
    fIndexWords->SetListBusy(busy);
}

void T_WholeDevodoreHolder::SetupTempDevodores() {
    // The collected clusters hold plain pointers to rows of the temporary lists, so they are
    // dropped before those lists are destroyed.
    fClusterPhraseFramesList->Clear();
    // The slot of a list that became the main list is empty: that list is
    // fWLWords's now and stays.
    temp_cluster_devodores.clear();
    // Decides how many lists are made: a batch with 3 statistics rows gets 3, a batch with none
    // gets 1, and outside a batch there is 1 however many texts there are.
    const bool in_batch = fIndexHandler && fIndexHandler->IndexSettings.in_batch != 0;
    // A batch without statistics rows still needs the list of text 0.
    const std::int32_t lists = in_batch ? std::max(fStats->Count(), 1) : 1;
    const bool in_unicode = fIndexWords->IsTextFormatUnicode();
    // Without dispersion the clusters hold none: their cells show it is not
    // there, not a dispersion of 0.
    const bool dispersion =
        fIndexHandler && fIndexHandler->IndexSettings.cluster_settings.include_dispersion != 0;
    for (std::int32_t i = 0; i < lists; ++i) {
        auto list = CreateKNList<TKNDevoDore>(this, CurrentSignature[tt_devodore], lt_word_list);
        list->SetUnicode(in_unicode);
        list->SetGridHeadings(CopyOfBaseHeadings(lt_word_list));
        list->StoredListInfo().SetHasDispersionData(dispersion);
        // The position in the vector is the text number: ClusterListFor picks a slot by file
        // number, and SaveTempClusterDevodores pairs slot i with statistics row i. The order of
        // the lists must therefore not change.
        temp_cluster_devodores.push_back(std::move(list));
    }
}

// With n_files of 5, file number 2 goes to slot 2; with n_files of 1 or less, any file number goes
// to slot 0. A file number beyond the slots gives nullptr, and the cluster is then dropped by the
// caller.
TKNDevoDore* T_WholeDevodoreHolder::ClusterListFor(std::int32_t file_number, std::int32_t n_files) const {
    const std::int32_t i = n_files > 1 ? file_number : 0;
    return TempClusterDevodore(i);
}

// Called back by the index while it computes clusters. The text is made first because the filters
// work on it; a cluster that passes them becomes a row of its text's list and, unless phrase
// frames are omitted, is also collected for ClustersDoneFindPhrases.
void T_WholeDevodoreHolder::ClusterAddToDevodore(TIndexHandler* Sender, PIndexTypeRec /*base*/,
                                                 float /*percent*/, const TNeighbourRec& NeighboursInfo,
                                                 std::int32_t /*number*/, std::int32_t /*out_of*/,
                                                 std::int32_t file_number, std::int32_t n_files) {
    MyYieldProcess();
    try {
        TIndexHandler& index = Sender != nullptr ? *Sender : *fIndexHandler;
        TStringAndBooleanRec text;
        index.TypeRecArrayToString(NeighboursInfo.neighbours, text);
        const TWordClusterSettingsRec& settings = index.IndexSettings.cluster_settings;
        if (text.OK == 0 || text.s.empty())
            return;
        // Both switches are needed: the holder must be using a stop list and the cluster settings
        // must ask for the cut. One stop word in the text then drops the whole cluster.
        if (Using_Stoplist && settings.Cut_out_StoplistWordsInClusters != 0 && ContainsStopListWord(text.s))
            return;
        if (index.IndexSettings.relation_settings.omit_numbers != 0 &&
            text.s.find(u'#') != UnicodeString::npos)
            return;
        TKNDevoDore* list = ClusterListFor(file_number, n_files);
        if (list == nullptr)
            return;
        // The 0.0f is a filler when dispersion is off; SetupTempDevodores has already told the
        // list through SetHasDispersionData that it holds none.
        const float dispersion =
            settings.include_dispersion != 0 ? ClusterDispersion(*fStats, NeighboursInfo) : 0.0f;
        const std::int32_t row = list->AddEntryStr(text.s, u"", u"", NeighboursInfo.freq,
                                                   NeighboursInfo.neighbour_n_files, dispersion);
        TDevodoreEntry* entry = list->Entry(row);
        // The row pointer is stored along with the word pattern. It later tells which list the
        // cluster belongs to, through its Parent, and which row is to be joined under a frame, so
        // the row must stay alive until the frames are done.
        if (settings.omit_phrase_frames == 0)
            fClusterPhraseFramesList->AddANeighbourRec(entry, NeighboursInfo);
        entry->SetCategoryString(IntToStr(WordsIn(text.s)), kClusterWordsColumn);
    } catch (const std::exception&) {
        // A cluster that cannot be added is left out; the others go on.
    }
}

// Turns the collected clusters into phrase frames once the clusters are in their lists. The report
// callback receives nothing but the frame, so fFramesTarget and fFramesOfOneText carry the list
// number and the kind of run to PhraseFramesAddToVoxtal and must be set before Traverse.
void T_WholeDevodoreHolder::ClustersDoneFindPhrases(TIndexHandler* Sender) {
    TIndexHandler* index = Sender != nullptr ? Sender : fIndexHandler.get();
    if (index == nullptr)
        return;
    const std::int32_t min_freq = index->IndexSettings.cluster_settings.cluster_min_freq;
    fClusterPhraseFramesList->min_freq = min_freq;
    if (TProgressClass* progress = Global_ProgressClass())
        progress->ProgressLongMessage(GeneralRuntime2Const::KNPhraseFrames());
    const TAddPhraseFramToDevodore report =
        TAddPhraseFramToDevodore::Of<&T_WholeDevodoreHolder::PhraseFramesAddToVoxtal>(this);
    const std::int32_t lists = TempClusterDevodoreCount();
    if (lists <= 1) {
        fFramesTarget = 0;
        fFramesOfOneText = false;
        fClusterPhraseFramesList->PhraseFrames(report)->Traverse();
        return;
    }
    // One text's clusters never make a frame with another text's: each list
    // gets the frames its own clusters share.
    fFramesOfOneText = true;
    // The whole collection is scanned again for each list: 3 lists and 1000 clusters take 3000
    // checks.
    for (std::int32_t k = 0; k < lists; ++k) {
        const TKNBaseDataClass* list = TempClusterDevodore(k);
        TPhraseFramesList own;
        own.min_freq = min_freq;
        for (int i = 0; i < fClusterPhraseFramesList->Count(); ++i) {
            const TPhraseFrame_Rec& collected = fClusterPhraseFramesList->Holder(i)->data;
            void* entry = collected.linked_WL_entries.empty() ? nullptr : collected.linked_WL_entries.front();
            // The owner of the linked row shows which text the cluster came from, as the collected
            // record is not asked for a file number. Records with no linked row cannot be placed
            // and are passed over.
            if (entry == nullptr || static_cast<TKNBaseListObject*>(entry)->Parent != list)
                continue;
            TNeighbourRec cluster;
            cluster.freq = collected.frequency;
            cluster.neighbours = collected.neighbour_pattern;
            // The original row pointer is handed on, not a copy of the row, so frames found in
            // this short-lived collection still join the real rows of list k.
            own.AddANeighbourRec(entry, cluster);
        }
        if (own.Count() == 0)
            continue;
        fFramesTarget = k;
        own.PhraseFrames(report)->Traverse();
    }
    // Back to the single-list state, so that a later run does not inherit the last list number.
    fFramesTarget = 0;
    fFramesOfOneText = false;
}

void T_WholeDevodoreHolder::PhraseFramesAddToVoxtal(const TPhraseFrame_Rec& frame) {
    TKNDevoDore* list = TempClusterDevodore(fFramesTarget);
    if (list == nullptr || !fIndexHandler)
        return;
    TStringAndBooleanRec text;
    fIndexHandler->TypeRecArrayToString(frame.neighbour_pattern, text);
    if (text.OK == 0 || text.s.empty())
        return;
    // The count of texts is 1 when the frame comes from one text's clusters or there is just one
    // statistics row. Otherwise 0 is stored, which is no real count of texts.
    const std::int32_t n_files = fFramesOfOneText || fStats->Count() == 1 ? 1 : 0;
    const std::int32_t row = list->AddEntryStr(text.s, u"", u"", frame.frequency, n_files, 0.0f);
    TKNListEdits edits(*list);
    // The clusters that share the frame are joined under its row. When such a list is read for a
    // consistency list, joined rows are not counted by themselves but through the row they hang
    // under.
    for (void* cluster : frame.linked_WL_entries)
        edits.JoinRow(row, static_cast<TKNBaseListObject*>(cluster));
}

// Refreshes the settings, prepares empty lists, then lets the index fill them through the
// callbacks. A batch of several texts hands the lists to the saving callback and keeps the main
// list; otherwise list 0 replaces the main list. True means there are statistics rows and at least
// one cluster row.
bool T_WholeDevodoreHolder::ComputeClusters(TProcedureOfObject aOnTryToSaveBatchWdList) {
    if (!fIndexHandler)
        return false;
    TIndexHandler& index = *fIndexHandler;
    fIndexWords->SetListBusy(do_Computing);
    // Has to come first: the frequency check below, the batch switch and the dispersion switch
    // read in SetupTempDevodores all depend on the refreshed settings.
    index.ResetTheSettingsFromTextbuf();
    // Types below the least frequency loaded so far must be read again.
    if (index.IndexSettings.min_index_show_freq < index.least_frequent_entry_showing)
        index.TypeIndexTree->SetTreeModified(true);
    SetupIndexClusterProcess(comecando);
    TClusterProcessGuard guard{*this};
    SetupTempDevodores();
    // A failure here leaves before fWLWords is touched, so the old main list survives.
    if (!index.ComputeClusters())
        return false;
    const bool in_batch = index.IndexSettings.in_batch != 0;
    // All three conditions are needed. A batch of one text, or one without a saving callback, goes
    // on to the single-list way below.
    if (in_batch && fStats->Count() > 1 && aOnTryToSaveBatchWdList) {
        aOnTryToSaveBatchWdList();
        bool any_rows = false;
        for (std::int32_t i = 0; i < TempClusterDevodoreCount(); ++i)
            any_rows = any_rows || TempClusterDevodore(i)->Count() > 0;
        return fStats->Count() > 0 && any_rows;
    }
    if (temp_cluster_devodores.empty() || !temp_cluster_devodores.front())
        throw Exception(u"clusters went wrong");
    // The first cluster list becomes the main list; the old main list goes.
    KNBaseLists().Clear();
    // The move destroys the old main list, which is why the base list collection is emptied before
    // it and rebuilt after it. Slot 0 stays in the vector as an empty pointer, so the number of
    // lists is unchanged and TempClusterDevodore(0) now leads to fWLWords.
    fWLWords = std::move(temp_cluster_devodores.front());
    RebuildBaseListList();
    // The main list has been replaced by now even if this is false; an empty result skips only the
    // list type and the notes.
    const bool ok = fStats->Count() > 0 && fWLWords->Count() > 0;
    if (ok) {
        MainFile.ListType = lt_word_list;
        AddOneLaterNote(
            Format(GeneralRuntime1Const::KNProcedureEquals(), {GeneralRuntime1Const::KNClusters()}),
            GeneralRuntime2Const::KNComputed() + u":");
        AddNoteDetails(index.DetailsOfCurrentSettings(true), 2);
    }
    return ok;
}

std::int32_t T_WholeDevodoreHolder::SaveTempClusterDevodores(const UnicodeString& aFolder) {
    TBatchProceduresRec& batch = BatchProcedures;
    // The batch's own folder is back when this ends, however it ends.
    struct TRootBack {
        UnicodeString& root;
        const UnicodeString saved;
        ~TRootBack() { root = saved; }
    } root_back{batch.BatchRootFolder, batch.BatchRootFolder};
    // An empty folder name means the batch's present root folder is used.
    if (!aFolder.empty())
        batch.BatchRootFolder = IncludeTrailingPathDelimiter(aFolder);
    auto temp = std::make_unique<T_WholeDevodoreHolder>(OnGetCentreOfMainForm(), OnMainListEntriesKnown(),
                                                        lt_word_list, false, false, TextTagHandler,
                                                        TextTranslateTagHandler);
    // The temporary holder is given no index of its own; this flag and the borrowed index pointer
    // let its AddClusterListNotes describe the clusters. The pointer is needed no longer than this
    // method, where the holder ends.
    temp->adding_cluster_devodore_notes = true;
    temp->fClusterNotesIndex = fIndexHandler.get();
    temp->SetTextSettings(TextSettings());
    const std::int32_t lists = TempClusterDevodoreCount();
    std::int32_t saved = 0;
    for (std::int32_t i = 0; i < lists; ++i) {
        MyYieldProcess();
        // The list that became the main list is held as the main list.
        std::unique_ptr<TKNDevoDore>& slot = temp_cluster_devodores[static_cast<std::size_t>(i)]
                                                 ? temp_cluster_devodores[static_cast<std::size_t>(i)]
                                                 : fWLWords;
        // Empty lists are passed over but keep their number: if lists 0 and 2 of three have rows,
        // they are saved as 1 and 3 of 3, and the result is 2.
        if (slot->Count() == 0)
            continue;
        // Removes the previous text's row, so that a saved list carries the statistics of its own
        // text alone.
        temp->fStats->ClearButNotGridHeadings();
        // The list is lent to the temporary holder and comes back however
        // the saving ends.
        std::swap(temp->fWLWords, slot);
        // Swaps the two owners back at the end of each round. It refers to the owning pointers
        // themselves, so temp_cluster_devodores must not grow or shrink while a list is lent.
        struct TGiveBack {
            std::unique_ptr<TKNDevoDore>& mine;
            std::unique_ptr<TKNDevoDore>& lent;
            ~TGiveBack() { std::swap(mine, lent); }
        } give_back{slot, temp->fWLWords};
        TKNDevoDore& list = *temp->fWLWords;
        list.SetSortSettingsToDefault(false);
        list.DoASort(-1, 0, list.Count() - 1);
        UnicodeString text_name;
        // A batch without statistics rows still has list 0 but no text for it. The text name then
        // stays empty and the file is named by the clusters word and extension alone.
        if (i < fStats->Count()) {
            const TOne_text_stats_rec& rec = fStats->Entry(i)->BaseData();
            temp->fStats->Overall_stats = rec;
            temp->fStats->Add(
                new TKNBaseStatsEntry(fStats->Entry(i)->DataFormatted(), temp->fStats.get(), true));
            text_name = rec.filename;
        }
        temp->StartStandardNotes(i + 1, lt_word_list, GeneralRuntime1Const::KNVoxtal(),
                                 Format(GeneralRuntime2Const::KNBasedOnNmanyFiles(),
                                        {static_cast<double>(lists)}, UserDefaultFormatSettings));
        // The extension is added here so that a dot inside the text's name
        // stays part of the saved name.
        const UnicodeString name =
            ChangeFileExt(ExtractFileName(text_name), u"") + GeneralRuntime1Const::KNClusters() + u".lst";
        if (temp->BatchSaveToTempDir(name, i + 1, lists, Now()))
            ++saved;
    }
    if (batch.Zip_Too && saved > 0) {
        const UnicodeString index_name = fIndexHandler ? ExtractFileName(fIndexHandler->Filename())
                                                       : ChangeFileExt(ExtractFileName(OpenedFilename), u"");
        temp->BatchZipFromTempDir(u".lst", Format(u"%s cluster lists", {index_name}), saved);
    }
    return saved;
}

// Takes the holder's own index first, then the one lent by SaveTempClusterDevodores, and with
// neither the shared settings. The last case can give the cluster sizes, but no settings details.
void T_WholeDevodoreHolder::AddClusterListNotes() {
    if (!adding_cluster_devodore_notes)
        return;
    TIndexHandler* index = fIndexHandler ? fIndexHandler.get() : fClusterNotesIndex;
    TDevodore_index_settings_rec shared{};
    if (index == nullptr)
        GetDevodoreIndexSettings(shared);
    const TWordClusterSettingsRec& c =
        index != nullptr ? index->IndexSettings.cluster_settings : shared.cluster_settings;
    AddOneLaterNote(
        Format(GeneralRuntime2Const::KNXtoYWordClusters(), {c.cluster_size_min, c.cluster_size_max}),
        GeneralRuntime2Const::KNComputed() + u":");
    if (index != nullptr)
        AddNoteDetails(index->DetailsOfCurrentSettings(true), 2);
}

// ---------------------------------------------------------------------------
// Moving window

TMovingWindowFNamesRec T_WholeDevodoreHolder::MakeAndSaveMovingWindow(std::int32_t AWindowSize,
                                                                      std::int32_t APlannedRuns) {
    TMovingWindowFNamesRec names;
    if (!fIndexHandler)
        return names;
    TIndexHandler& index = *fIndexHandler;
    TMovingWindowSettings settings{};
    GetMovingWindowSettings(settings);
    // The commonest words of the index are left out of every window.
    TKNDevoDore& words = *fIndexWords;
    // fFreqNums is read below as a list of row numbers in frequency order, so that order has to be
    // valid before the loop.
    if (!words.FreqOrderValid())
        words.DoAnyFreqSorting();
    // A reference to the type tree's own list: filling it here is what passes the words to
    // ComputeMovingWindow. It is cleared first so that words of an earlier run do not stay in.
    TStringList& grammar = index.TypeIndexTree->GrammarVoxtal;
    grammar.Clear();
    // Keeps the count within the list: a setting of 50 with 30 words gives 30, and a negative
    // setting gives 0.
    const std::int32_t n = std::clamp(settings.max_grammar_words, 0, words.Count());
    for (std::int32_t i = 0; i < n; ++i)
        grammar.Add(words.Entry(words.fFreqNums[static_cast<std::size_t>(i)])->MainWordOnly());
    std::unique_ptr<TMovingWindow> window = index.ComputeMovingWindow(AWindowSize, APlannedRuns);
    // With one window or none nothing is saved, and the caller gets empty names, as it does
    // without an index or when saving fails.
    if (window->NumberOfWindows() <= 1)
        return names;
    // An index made in this holder has no opened file: its own name serves.
    const UnicodeString base = OpenedFilename.empty() ? index.Filename() : OpenedFilename;
    const TMovingWindowFNamesRec wanted{
        FilenameWithInsertion(std::u16string_view(ChangeFileExt(base, u".txt")), kMovingWindowInsertion,
                              true),
        FilenameWithInsertion(std::u16string_view(ChangeFileExt(base, u".plotdata")), kMovingWindowInsertion,
                              true)};
    // The names are handed out only after both have been passed to a successful save, so filled
    // names tell the caller that the files were written.
    if (window->SaveToFiles(wanted))
        names = wanted;
    return names;
}

// ---------------------------------------------------------------------------
// The relationships of an index

TKorvaneList_set T_WholeDevodoreHolder::ModifiedLists() {
    TKorvaneList_set result = TKorvaneholder::ModifiedLists();
    if (fIndexHandler)
        if (TRelationshipsList* relations = fIndexHandler->RelationshipsList();
            relations && DoesListModifiedMatter(relations->ListModified))
            result.Include(lt_index_relationship_list);
    return result;
}

std::int32_t T_WholeDevodoreHolder::RelationshipsRowCount() const {
    const TRelationshipsList* relations = fIndexHandler ? fIndexHandler->RelationshipsList() : nullptr;
    return relations ? relations->Count() : 0;
}

// No index counts as success with nothing written, but an index that has no relationships list is
// a failure.
bool T_WholeDevodoreHolder::SaveRelationshipsSection(TStream& Stream) {
    // Without an index there are no relationships: nothing follows the text
    // settings.
    if (!fIndexHandler)
        return true;
    TRelationshipsList* relations = fIndexHandler->RelationshipsList();
    return relations != nullptr && relations->SaveToStream(Stream);
}

// Stricter than the saving: there must be an index with a relationships list to read into. The
// sections are read in stream order, and the first failure stops the rest, leaving what was read
// before it in place.
bool T_WholeDevodoreHolder::ReadRelationshipsSections(TStream& Stream) {
    TRelationshipsList* relations = fIndexHandler ? fIndexHandler->RelationshipsList() : nullptr;
    if (relations == nullptr)
        return false;
    if (!ReadDevodoreSettings(Stream) || !ReadNotes(Stream) || !ReadTextSettings(Stream) ||
        !relations->ReadFromStream(Stream))
        return false;
    // Possible only after the text settings have been read, as the language set on the lists comes
    // from them.
    SetKNBaseListsLCIDToTextSettingsLCID();
    return true;
}

// Needs an index in the holder, since its file name is taken without a check. That name is noted
// before the save, so that it is in place when the file is written.
bool T_WholeDevodoreHolder::SaveRelationshipsFile(const UnicodeString& fname, std::int32_t cheight,
                                                  std::int32_t cwidth, std::int32_t pixels) {
    SaveAParentFilenameInExtraStuff(fIndexHandler->Filename());
    return SaveWholeToFile(fname, cheight, cwidth, pixels, TOldFileKeeping::keep_as_bak);
}

} // namespace kn
