// A zudedevance searched on several threads. Each worker thread reads,
// decodes and searches whole texts with state of its own: a holder made for
// the run (its own zudedevance list, file-change record and text settings),
// its own tag handler, copies of the item lists and its own search engine.
// The reader's chunk memory, the one-text statistics, the lowest jump and
// the random generator are per thread; the display, the message loop and
// the yield hook are left to this (the interface) thread.
//
// The interface thread takes the texts in their order, as a run on one
// thread would, and each text's rows join the run's list as the worker made
// them (in its list's line store), with their text number and category. A
// text searched ahead cannot know what the texts before it left behind, so
// it starts from the run state at the moment it was taken and its own empty
// list: its outcome is taken only when that state still holds and the
// list's limits could not have cut it; otherwise the text is searched again
// here. The lines, their order and every count are therefore those of a run
// on one thread.
#include "core/input/html_utils.h"
#include "core/input/shared_chosen_files.h"
#include "core/input/worker_outcomes.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/signal_stack.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <algorithm>
#include <exception>
#include <thread>

namespace kn {

// What a text searched elsewhere depends on beside its own bytes; a text
// changes it only by the Unicode format it brings and the tag treatment its
// markup asks for.
struct T_WholeTindralHolder::TRunState {
    TKNFileFormat list_format = fc_Unknown;
    bool must_use_unicode = false;
    bool converted_to_unicode = false;
    decltype(TTindralTagHandlingRec::treatment) treatment{};

    bool operator==(const TRunState&) const = default;
    // Whether a text searched from this state comes out as from the other.
    // A list of unknown format takes an 8-bit text's format as an 8-bit
    // list keeps it, and the reader tells the format of every chunk before
    // the chunk is searched, so those two starts give the same lines.
    bool SearchesAs(const TRunState& other) const {
        TRunState a = *this, b = other;
        for (TRunState* s : {&a, &b})
            if (s->list_format == fc_Unknown)
                s->list_format = fc_ANSI;
        return a == b;
    }
};

// One text searched on a worker thread. An outcome taken goes back to the
// workers to be filled again: its lists and names keep their room. Its rows
// stand in the line store of the worker's list, whose blocks outlive the
// store while a row or line is in them, and join the run's list as they are.
struct T_WholeTindralHolder::TTextOutcome {
    TTextOutcome() = default;
    TTextOutcome(const TTextOutcome&) = delete;
    TTextOutcome& operator=(const TTextOutcome&) = delete;
    ~TTextOutcome() { FreeRows(); }

    // Ready for the next text: the rows not taken are freed, the rest is
    // overwritten as the text is read.
    void Clear() {
        FreeRows();
        raised = false;
        result = 0;
        duds.clear();
        has_tag_file_data = false;
        sw_limit_reached = false;
        most_rows_at_limit_check = -1;
    }
    // A row taken by the run's list leaves a null behind.
    void FreeRows() {
        for (TZudedevanceEntry* row : rows)
            delete row;
        rows.clear();
    }
    // The room of a text with many rows is not kept for the rest of the
    // run: the run's list needs the memory as it grows.
    void LetGoOfLargeRoom() {
        if (rows.capacity() <= kRowsRoomKept)
            return;
        FreeRows();
        std::vector<TZudedevanceEntry*>().swap(rows);
    }

    static constexpr std::size_t kRowsRoomKept = 1024;

    TRunState start;
    TRunState end;
    bool raised = false;
    std::int32_t result = 0;
    T1ChosenFileAlteredFields changes{};
    // The text's details with what the reader found of its file.
    TChosenFileDetailsFullRec details;
    TSearchStatsRec stats{};
    UnicodeString error_filename;
    std::vector<UnicodeString> duds;
    // The rows in the order they were added, owned until they are taken.
    std::vector<TZudedevanceEntry*> rows;
    bool has_tag_file_data = false;
    bool sw_limit_reached = false;
    std::vector<std::int32_t> found;
    std::int32_t most_rows_at_limit_check = -1;
    // The hits each item list's words found in the text, as the reader
    // leaves them in the lists after a text.
    std::array<std::vector<std::int32_t>, 4> item_hits;
};

// A worker's own copies. All are made and freed on the interface thread.
struct T_WholeTindralHolder::TSearchWorker {
    std::unique_ptr<TTindralTextTagHandler> tags;
    std::unique_ptr<T_WholeTindralHolder> holder;
    std::unique_ptr<TSearchWordItems> search;
    std::unique_ptr<TContextWordItems> context;
    std::unique_ptr<TExclusionWordItems> exclusion;
    std::unique_ptr<TTagContextWordItems> tag_context;
    std::unique_ptr<TSearchAndDoEngine> engine;
    // The texts of the current text that could not be read.
    std::vector<UnicodeString> duds;
    void Dud(const UnicodeString& name) { duds.push_back(name); }
};

namespace {

// Texts a worker may search ahead of the text being taken, per worker: the
// lines waiting stay few.
constexpr std::int32_t kTextsAheadPerWorker = 16;
// Texts a side is woken for at a time, per worker. Over many small texts a
// wake-up costs about as much as searching a text: a rare word over 10,000
// files took about 8 % more processor time with a wake-up for every text
// of each worker and a quarter of the texts ahead.
constexpr std::int32_t kTextsPerWakeUpPerWorker = 4;

template <class Items> void CopyItemSettings(const Items&, Items&) {}

void CopyItemSettings(const TContextWordItems& from, TContextWordItems& to) {
    to.sought_context_word_pos = from.sought_context_word_pos;
    to.require_one_context_word_position = from.require_one_context_word_position;
    to.require_all_context_words = from.require_all_context_words;
}

void CopyItemSettings(const TSearchWordItems& from, TSearchWordItems& to) {
    to.ColunaPraProcura = from.ColunaPraProcura;
    to.HasAnyContextWords = from.HasAnyContextWords;
}

template <class Items> std::unique_ptr<Items> CopiedItems(const Items* from) {
    if (from == nullptr)
        return nullptr;
    auto copy = std::make_unique<Items>(from->ignore_tags, from->TheLCID(), from->SplittingAtSlashes());
    copy->AddSWs(*from);
    copy->process_one_specific_SW_number = from->process_one_specific_SW_number;
    copy->SetCurrentSearch(from->CurrentSearch());
    copy->SetFormatPreChecked(from->FormatPreChecked());
    CopyItemSettings(*from, *copy);
    return copy;
}

void TakeItemHits(const TBaseSearchItems* items, std::vector<std::int32_t>& hits) {
    hits.clear();
    if (items != nullptr)
        for (std::int32_t i = 0; i < items->Count(); ++i)
            hits.push_back(items->GetHitsFound(i));
}

void PutItemHits(TBaseSearchItems* items, const std::vector<std::int32_t>& hits) {
    if (items == nullptr)
        return;
    for (std::int32_t i = 0; i < items->Count() && static_cast<std::size_t>(i) < hits.size(); ++i)
        if (TSearch_word_format_rec* rec = items->GetPtr(i))
            rec->hits_found = hits[static_cast<std::size_t>(i)];
}

} // namespace

T_WholeTindralHolder::TRunState T_WholeTindralHolder::CurrentRunState() const {
    TRunState state;
    state.list_format = fZudedevanceList->TextFormat();
    state.must_use_unicode = Must_Use_Unicode;
    state.converted_to_unicode = fConvertedToUnicode;
    state.treatment = ftextsettings.Tindral_tag_Handling.treatment;
    return state;
}

std::int32_t T_WholeTindralHolder::ThreadsForRun(TKNFileDetails& DataToProcess, const TTextRunItems& items,
                                                 bool jumping_to_SW_place, TBatchMode ABatchMode,
                                                 TKorvaneList type_of_list) const {
    const std::int32_t texts = DataToProcess.FileCount();
    // Left to choose (by the holder and through the variable), a run takes
    // one thread for each processor it may run on; a number asked for is
    // held only to the machine's processors.
    std::int32_t threads = ThreadsForThisJob(fSearchThreads);
    threads = std::min(threads, texts);
    if (threads < 2)
        return 1;
    // What must see the texts in turn: one result per text, jumps to places,
    // a plug-in that may keep state of its own, a log read line by line,
    // texts converted (and asked about) as they are read, tag-file tags and
    // selections within texts, which live in the one tag handler.
    if (type_of_list != lt_zudedevance_list || ABatchMode != simple_list || jumping_to_SW_place ||
        global_keeping_log || GetUseUserFilter(tt_tindral) || (GetConvertTextFileOptions() & 1) != 0 ||
        !IsPlainTagHandler(TextTagHandler) || items.search == nullptr || items.search->HasAnyContextWords)
        return 1;
    return threads;
}

bool T_WholeTindralHolder::TookOutcome(TTextOutcome& outcome, const TTextRunItems& items,
                                       const TTindralShowIndividualProgress& progress) {
    if (outcome.raised || outcome.sw_limit_reached || !outcome.start.SearchesAs(CurrentRunState()))
        return false;
    // The list's limits: the text's own list started empty, so the rows it
    // held at each limit test are this list's rows less those it had.
    const std::int32_t wanted = fSettings.entries_wanted_per_sw;
    if (outcome.most_rows_at_limit_check >= 0 &&
        fZudedevanceList->Count() + outcome.most_rows_at_limit_check >=
            Round(static_cast<double>(fZudedevanceList->fsearch_words_to_seek) * wanted))
        return false;
    std::vector<std::int32_t>& counter = fZudedevanceList->sws_found_counter;
    if (wanted > 0)
        for (std::int32_t p = 0; p < items.search->Count(); ++p) {
            const auto at = static_cast<std::size_t>(p);
            const std::int32_t before = at < counter.size() ? counter[at] : 0;
            const std::int32_t own = at < outcome.found.size() ? outcome.found[at] : 0;
            // At the limit, a search word is no longer searched for: the
            // text would have been read otherwise.
            if (before + own >= wanted)
                return false;
        }

    for (const UnicodeString& name : outcome.duds)
        OnDudFile(name);
    TKorvaneholder::filechanges = outcome.changes;
    error_filename = outcome.error_filename;
    Global_OneFilesStats = outcome.stats;
    // The text's format comes to the list as the reader would have brought it.
    if (outcome.end.list_format != fZudedevanceList->TextFormat()) {
        if (fZudedevanceList->TextFormat() == fc_Unknown)
            fZudedevanceList->SetUnicode(outcome.end.list_format == fc_UTF16);
        else if (outcome.end.list_format == fc_UTF16)
            fZudedevanceList->ConvertEntriesToUnicode();
    }
    Must_Use_Unicode = outcome.end.must_use_unicode;
    ftextsettings.Tindral_tag_Handling.treatment = outcome.end.treatment;
    if (counter.size() < outcome.found.size())
        counter.resize(outcome.found.size(), 0);
    for (std::size_t p = 0; p < outcome.found.size(); ++p)
        counter[p] += outcome.found[p];
    if (outcome.has_tag_file_data)
        fZudedevanceList->fHasTagFileData = true;

    const std::int32_t filenum = fTextFilesWithSearchWord->Count() + 1;
    const bool categorised = items.search->Count() >= 2;
    const std::uint32_t code_page = TextSettings_Language().win_codepage;
    for (TZudedevanceEntry*& taken : outcome.rows) {
        TZudedevanceEntry* entry = taken;
        entry->SetParentAs(fZudedevanceList.get());
        entry->fData.filenum_1_based_original = filenum;
        const std::int32_t row = fZudedevanceList->Add(entry);
        taken = nullptr;
        if (categorised)
            if (const TSearch_word_format_rec* word = items.search->GetPtr(entry->fData.sw_number))
                entry->SetAWordAsString(row, 2, word->typed_in_text);
        if (TindralProgressSnippetWanted.load(std::memory_order_relaxed))
            TakeTindralProgressSnippet(*fZudedevanceList, entry->fData, code_page, progress);
    }
    outcome.rows.clear();
    PutItemHits(items.search, outcome.item_hits[0]);
    PutItemHits(items.context, outcome.item_hits[1]);
    PutItemHits(items.exclusion, outcome.item_hits[2]);
    PutItemHits(items.tag_context, outcome.item_hits[3]);
    return true;
}

bool T_WholeTindralHolder::SearchedTextsOnThreads(TKNFileDetails& DataToProcess, const TTextRunItems& items,
                                                  TKorvaneList type_of_list, TSearchAndDoEngine& engine,
                                                  const TTindralShowIndividualProgress& progress,
                                                  bool precomposed, std::int32_t threads,
                                                  std::int32_t& unreadable) {
    const std::int32_t texts = DataToProcess.FileCount();
    // A text read from a jump place goes in turn.
    for (std::int32_t i = 0; i < texts; ++i)
        if (DataToProcess.HasJumpPlaces(i))
            return SearchedTextsInTurn(DataToProcess, items, type_of_list, 0, engine, progress, precomposed,
                                       unreadable);
    // The details of the texts that may be handed out, read from the choice
    // on this thread only as they come within reach: a table of every text's
    // details and full name would take some 3 MB over 10,000 texts, most of
    // it new pages. Text i + ahead is handed out only once text i is taken,
    // so it takes the place of text i - 1, which is done with.
    const std::int32_t ahead = kTextsAheadPerWorker * threads;
    std::vector<TChosenFileDetailsFullRec> details(static_cast<std::size_t>(std::min(texts, ahead + 1)));
    const auto details_of = [&](std::int32_t i) -> TChosenFileDetailsFullRec& {
        return details[static_cast<std::size_t>(i) % details.size()];
    };
    const auto read_details = [&](std::int32_t i) {
        if (i >= texts)
            return;
        TChosenFileDetailsFullRec& d = details_of(i);
        // The reader looks at each text's file as it opens it.
        d = DataToProcess.GetFullFileDetails(i, false);
        d.Path = DataToProcess.FullFilename(i);
    };
    for (std::int32_t i = 0; i < ahead; ++i)
        read_details(i);
    fLastRunThreads = threads;
    // Loaded here, once: the reader loads the entities at the first HTML text.
    if (Global_EntityRecList().Count() == 0)
        Global_EntityRecList().LoadedFromFile(IncludeTrailingPathDelimiter(GetUserReadWriteFolder()) +
                                              u"html_entities.txt");

    std::vector<std::unique_ptr<TSearchWorker>> workers;
    const std::uint32_t lcid = TextSettings_Language().lcid;
    for (std::int32_t k = 0; k < threads; ++k) {
        auto w = std::make_unique<TSearchWorker>();
        if (TextTagHandler != nullptr) {
            w->tags = std::make_unique<TTindralTextTagHandler>(TextTagHandler->ListLCID(),
                                                               TextTagHandler->ListCodepage());
            CopyPlainTagHandling(*TextTagHandler, *w->tags);
        }
        w->holder = std::make_unique<T_WholeTindralHolder>(MainFile.ListType, nullptr, w->tags.get(),
                                                           Using_Lemmalist, false);
        T_WholeTindralHolder& h = *w->holder;
        h.SetSearchThreads(1);
        h.SetTextSettings(TextSettings());
        h.SetTextSettings_Language(TextSettings_Language());
        h.ReplaceTagsWithDescriptions = ReplaceTagsWithDescriptions;
        h.fSettings = fSettings;
        h.fExclusionSpans = fExclusionSpans;
        w->search = CopiedItems(items.search);
        w->context = CopiedItems(items.context);
        w->exclusion = CopiedItems(items.exclusion);
        w->tag_context = CopiedItems(items.tag_context);
        h.CopySearchWordItemsToFSWSEtc(*w->search);
        h.StartProcessUsingTextTagHandler();
        h.SetOnDudFile(TMessageStringEvent::Of<&TSearchWorker::Dud>(w.get()));
        w->engine = std::make_unique<TSearchAndDoEngine>(lcid);
        workers.push_back(std::move(w));
    }

    // The texts handed out to the workers and their outcomes, shared
    // between the threads; the run's state as the last text taken left
    // it, read when a text is handed out.
    TTextsInTurn<TTextOutcome> turns(texts, ahead, kTextsPerWakeUpPerWorker * threads);
    TRunState state = CurrentRunState();
    // Outcomes taken, for the workers to fill again; under the turns' lock.
    // No more are ever out than the texts ahead and the one being taken.
    std::vector<std::unique_ptr<TTextOutcome>> spares;
    spares.reserve(static_cast<std::size_t>(ahead + 1));

    auto work = [&](TSearchWorker& w) {
        InstallThreadSignalStack();
        KeepProgressQuietOnThisThread();
        T_WholeTindralHolder& h = *w.holder;
        for (;;) {
            TRunState start;
            std::unique_ptr<TTextOutcome> outcome;
            const std::int32_t i = turns.NextText([&](std::int32_t) {
                start = state;
                if (!spares.empty()) {
                    outcome = std::move(spares.back());
                    spares.pop_back();
                }
            });
            if (i < 0)
                return;
            if (outcome)
                outcome->Clear();
            else
                outcome = std::make_unique<TTextOutcome>();
            outcome->start = start;
            h.TKorvaneholder::filechanges = T1ChosenFileAlteredFields{};
            TZudedevanceList& list = *h.fZudedevanceList;
            list.ClearButNotGridHeadings();
            list.sws_found_counter.assign(list.sws_found_counter.size(), 0);
            list.sw_limit_reached = false;
            list.fHasTagFileData = false;
            list.SetTextFormat(start.list_format);
            h.Must_Use_Unicode = start.must_use_unicode;
            h.fConvertedToUnicode = start.converted_to_unicode;
            h.ftextsettings.Tindral_tag_Handling.treatment = start.treatment;
            w.duds.clear();
            TChosenFileDetailsFullRec& d = outcome->details;
            d = details_of(i);
            try {
                outcome->result = h.ReadOneText(i, w.tags.get(), *w.search, w.context.get(),
                                                w.exclusion.get(), w.tag_context.get(), *w.engine, nullptr, d,
                                                precomposed, -1, true, &outcome->most_rows_at_limit_check);
                outcome->end = h.CurrentRunState();
                outcome->changes = h.TKorvaneholder::filechanges;
                outcome->stats = Global_OneFilesStats;
                outcome->error_filename = h.error_filename;
                outcome->duds = w.duds;
                outcome->has_tag_file_data = list.fHasTagFileData;
                outcome->sw_limit_reached = list.sw_limit_reached;
                outcome->found = list.sws_found_counter;
                TakeItemHits(w.search.get(), outcome->item_hits[0]);
                TakeItemHits(w.context.get(), outcome->item_hits[1]);
                TakeItemHits(w.exclusion.get(), outcome->item_hits[2]);
                TakeItemHits(w.tag_context.get(), outcome->item_hits[3]);
                // The rows leave the list as they are: its emptying below
                // frees none of them.
                outcome->rows.reserve(static_cast<std::size_t>(list.Count()));
                for (std::int32_t r = 0; r < list.Count(); ++r)
                    if (TZudedevanceEntry* entry = list.Entry(r)) {
                        outcome->rows.push_back(entry);
                        list.Put(r, nullptr);
                    }
                list.last_TindralEntry = nullptr;
            } catch (...) {
                // Searched again on the interface thread, which meets the
                // same fault as a run on one thread would.
                outcome->raised = true;
            }
            list.ClearButNotGridHeadings();
            turns.Leave(i, std::move(outcome));
        }
    };

    TYieldHookAside yield;
    std::vector<std::thread> running;
    auto stop_workers = [&] {
        turns.Stop();
        for (std::thread& t : running)
            t.join();
        running.clear();
    };
    // Joined before the holder's state goes, whatever ends the run.
    struct TJoinAtEnd {
        decltype(stop_workers)& stop;
        ~TJoinAtEnd() { stop(); }
    } join_at_end{stop_workers};
    for (auto& w : workers)
        running.emplace_back(work, std::ref(*w));

    for (std::int32_t i = 0; i < texts; ++i) {
        if (TextsRunOut()) {
            stop_workers();
            continue;
        }
        TKorvaneholder::filechanges = T1ChosenFileAlteredFields{};
        TChosenFileDetailsFullRec& d = details_of(i);
        if (ShowProgressNOutOfandMessageProc)
            HandleScriptProgress(i + 1, texts);
        StartOneText(i, texts, d.Path);
        std::unique_ptr<TTextOutcome> outcome = turns.Take(i, yield);
        const std::int32_t lines_before = fZudedevanceList->Count();
        bool ok = false;
        if (TookOutcome(*outcome, items, progress)) {
            // Copied into the room d has, so that the outcome keeps its own.
            d = outcome->details;
            ++fLastRunTextsTaken;
            ok = TookTextRead(i, texts, type_of_list, d, outcome->result, outcome->stats.number[word_stats],
                              lines_before);
        } else {
            TKorvaneholder::filechanges = T1ChosenFileAlteredFields{};
            const std::int32_t result =
                ReadOneText(i, TextTagHandler, *items.search, items.context, items.exclusion,
                            items.tag_context, engine, progress, d, precomposed, -1, false, nullptr);
            ok = TookTextRead(i, texts, type_of_list, d, result, Global_OneFilesStats.number[word_stats],
                              lines_before);
        }
        outcome->LetGoOfLargeRoom();
        // Written before the room is made, which hands it to the workers.
        read_details(i + ahead);
        turns.Taken(i, [&] {
            state = CurrentRunState();
            if (spares.size() < spares.capacity())
                spares.push_back(std::move(outcome));
        });
        DataToProcess.TakeDetailsFoundByReading(i, d);
        if (ok)
            DataToProcess.AdjustDetailsOf(i, TKorvaneholder::filechanges);
        else
            ++unreadable;
    }
    stop_workers();
    // A text that cannot be read is passed over (its name goes to the
    // notes); the run fails only when no text could be read.
    return unreadable == 0 || unreadable < texts;
}

} // namespace kn
