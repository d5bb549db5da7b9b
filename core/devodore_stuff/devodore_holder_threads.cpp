// A word list counted on several threads. Each worker thread reads and
// counts whole texts into a counting tree of its own, with a holder made for
// the run (its own lists, file-change record and copies of the settings) and
// a tag handler of its own; all are made and freed on the interface thread.
//
// The interface thread takes the texts' outcomes in text order, as a run on
// one thread would meet them. What a text adds to the run's statistics is
// taken then: its row of the statistics list, its counts, and the steps of
// the running means and deviations, replayed in text order so that the
// float sums come out to the bit. A text's word positions, which place its
// words in the dispersion divisions, are counted from where the texts before
// it end by their chosen sizes; the run's own sizes must agree. After the
// last text the trees' words are merged in their common order and become
// the rows as the one tree's walk makes them, the frequency and text-count
// filters applied to the merged counts.
//
// Texts of both forms (one-byte and UTF-16) are joined as one tree joins
// them when every word the one-byte texts gave is ASCII: the trees still
// one-byte turn to UTF-16 before the merge, as the one tree turns at its
// first UTF-16 text. A run whose outcome could differ from one on one
// thread is counted again in turn, and nothing of the threads is kept: a
// text that could not be read whole, a text that leaves the run in another
// form than both forms allow, one-byte texts of words beyond ASCII beside
// UTF-16 ones, sizes that do not agree or a fault on a worker.
#include "core/devodore_stuff/devodore_holder.h"
#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/input/worker_outcomes.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/kvane_minimal_progress.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/locale_utilities.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "platform/rtl/heap_trim.h"
#include "platform/win/signal_stack.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>

#if defined(__linux__)
#endif

namespace kn {

// The form a text leaves the run in: the tree's and the list's text form
// and the holder's Unicode flag.
struct T_WholeDevodoreHolder::TRunForm {
    bool tree_unicode = false;
    TKNFileFormat list_format = fc_Unknown;
    bool must_use_unicode = false;
    bool operator==(const TRunForm&) const = default;
    // The form a run takes for good at its first UTF-16 text.
    static TRunForm Utf16() { return {true, fc_UTF16, true}; }
    // One of the two forms one tree joins: one-byte or, for good, UTF-16.
    bool Joinable() const { return *this == Utf16() || (!tree_unicode && list_format == fc_ANSI); }
};

// What one text counted on a worker adds to the run.
struct T_WholeDevodoreHolder::TTextTally {
    bool counted = false; // read whole
    bool raised = false;
    std::int64_t start_byte = 0; // where its word positions were counted from
    T1ChosenFileAlteredFields changes{};
    TOne_text_stats_rec text_stats; // its row of the statistics list
    std::vector<TRunningStatStep> steps;
    // The overall record's sums grown by the text, and the running words.
    std::int32_t tokens = 0;
    std::int32_t numbers_removed = 0;
    std::uint32_t file_size = 0;
    TStatsWordLengths word_lengths{};
    std::int32_t running_words = 0;
    bool filenum_set = false;
    TRunForm form;
    UnicodeString error_filename;
};

// A worker's own holder, tag handler and tree, and the tree's words in
// order, which the worker gathers itself once no text is left for it.
struct T_WholeDevodoreHolder::TCountWorker {
    std::unique_ptr<TTextTagHandler> tags;
    std::unique_ptr<T_WholeDevodoreHolder> holder;
    std::unique_ptr<TDevodoreTree> tree;
    std::vector<Devodore_tree_rec*> words;
    // The words' leading keys, which the merge compares in place of the
    // words; none when they do not order the words.
    std::vector<TLeadingKey> keys;
    bool words_gathered = false;
};

namespace {

// Texts a worker may count ahead of the text being taken, per worker: the
// outcomes waiting stay few.
constexpr std::int32_t kTextsAheadPerWorker = 8;

// How far ahead in each tree's words the merge asks for their records.
constexpr std::size_t kRecordsAhead = 8;

// The share of a run's text bytes from which a worker's table of words
// starts on a huge page: a table of one huge page is reached at about
// 25,000 types, which 4 MB of running text (Brown's 6 MB gives 45,000) is
// about to hold. A worker of a smaller share grows its table as the words
// come, and a short run takes no huge page per worker.
constexpr std::int64_t kTextBytesForHugeTable = std::int64_t{4} << 20;

void SumCounts(Devodore_tree_rec& into, const Devodore_tree_rec& from) {
    into.f += from.f;
    into.n_files += from.n_files;
    // Counts widened here go on the heap and are freed with the record, as
    // its tree's storage is not the merge's to take from.
    for (std::size_t k = 0; k < into.division_freqs.size() && k < from.division_freqs.size(); ++k)
        into.division_freqs.Add(k, from.division_freqs[k]);
}

// Runs job(i) for each i of `items`, each on a thread of its own but the
// first, which this thread runs while the others go (a thread the system
// refuses runs its job here too); the first item's failure, in the order
// given, is thrown once every job has ended.
template <typename Job> void RunSideBySide(const std::vector<std::size_t>& items, const Job& job) {
    std::vector<std::exception_ptr> failures(items.size());
    auto run = [&](std::size_t n) {
        try {
            job(items[n]);
        } catch (...) {
            failures[n] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t n = 1; n < items.size(); ++n) {
        try {
            threads.emplace_back([&run, n] {
                InstallThreadSignalStack();
                run(n);
            });
        } catch (const std::system_error&) {
            run(n); // no thread to spare: run here
        }
    }
    if (!items.empty())
        run(0);
    for (std::thread& t : threads)
        t.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

void AddFilesHandled(TMultipleFilesHandledRec& into, const TMultipleFilesHandledRec& from) {
    for (std::size_t k = 0; k < std::size(into.format_totals); ++k)
        into.format_totals[k] += from.format_totals[k];
    into.moved_to_temp += from.moved_to_temp;
    into.HTML_Texts += from.HTML_Texts;
    into.Within_a_Zip += from.Within_a_Zip;
    into.total_wanted += from.total_wanted;
    into.hits += from.hits;
    into.wdcount += from.wdcount;
    into.format_needed_conversion += from.format_needed_conversion;
}

} // namespace

std::int32_t T_WholeDevodoreHolder::ThreadsForRun(TKNFileDetails& DataToProcess, TBatchMode ABatchMode,
                                                  TKorvaneList type_of_list) const {
    // Unless asked for a number (by the holder or through the variable), a
    // worker for each processor the run may use: a process held to a few
    // processors (a shared machine, a container) gains nothing from more
    // workers than those, while each one costs a table of the words, its
    // own copy of every word type and a share of the merge.
    std::int32_t threads = ThreadsForThisJob(fCountThreads);
    threads = std::min(threads, DataToProcess.FileCount());
    if (threads < 2)
        return 1;
    // What must see the texts in turn: an index or a batch of lists, a log
    // read line by line, a plug-in bound once per process, continuous
    // stop-listing, texts converted (and asked about) as they are read,
    // headers cut, which the shared record counts, tags kept in the words,
    // which make a word's identity depend on the texts before it, and
    // tag-file tags and selections within texts, which live in the one tag
    // handler.
    const char16_t* end_of_header = GetEndOfDocHeader();
    if (type_of_list != lt_word_list || ABatchMode != simple_list || fIndexHandler || global_keeping_log ||
        GetUseUserFilter(0) || (Using_Stoplist && GetStopListSettings(0).ContinuousStopListProcessing != 0) ||
        (GetConvertTextFileOptions() & 1) != 0 || (end_of_header != nullptr && *end_of_header != 0) ||
        TextSettings().Devodore_tag_treatment != wltt_exclude_tags || !IsPlainTagHandler(TextTagHandler))
        return 1;
    return threads;
}

// The shared state of one threaded count: the texts, the workers and the
// outcomes they hand to the interface thread.
class T_WholeDevodoreHolder::TThreadedCount {
public:
    TThreadedCount(T_WholeDevodoreHolder& holder, TKNFileDetails& files, TDevodoreTree& tree)
        : fHolder(holder), fFiles(files), fTree(tree) {}
    ~TThreadedCount() { StopWorkers(); }
    TThreadedCount(const TThreadedCount&) = delete;
    TThreadedCount& operator=(const TThreadedCount&) = delete;

    // Where each text's positions start; false when a text must be read in
    // turn (one read from a jump place). A text's details are read when it
    // is handed out: the run keeps no copy of the file list.
    bool GatheredTexts();
    void MakeWorkers(std::int32_t threads);
    void StartWorkers();
    // The outcome of text i, waited for with the message loop turning.
    std::unique_ptr<TTextTally> NextTally(std::int32_t i, const TYieldHookAside& yield);
    void StopWorkers();
    // The trees' words merged into the rows of the main list, and the
    // number of word types.
    std::int32_t MergedWordsIntoRows();
    // The workers' trees freed side by side, once their words are rows.
    void FreeTreesSideBySide();
    // Texts of both forms met: the trees still one-byte turned to UTF-16
    // side by side, as one tree turns at its first UTF-16 text. False,
    // turning none, when a one-byte text gave a word beyond ASCII, which
    // could then come out otherwise than on one tree.
    bool TurnedTreesToUtf16();
    std::vector<std::unique_ptr<TCountWorker>>& Workers() { return fWorkers; }
    std::int32_t Texts() const { return static_cast<std::int32_t>(fStartBytes.size()); }

private:
    // The trees' words in order, one list per tree, and places in them.
    using TWordLists = std::vector<const std::vector<Devodore_tree_rec*>*>;
    using TWordBounds = std::vector<std::size_t>;
    class TCommonOrder;
    // Where the stretches of the common order begin in each list: the
    // first cut at the lists' starts, the last at their ends.
    std::vector<TWordBounds> StretchCuts(const TCommonOrder& order, std::int32_t stretches);
    // The words of one stretch merged: for each word type its first tree's
    // record, with the counts of the others added to it.
    std::vector<Devodore_tree_rec*> MergedStretch(const TCommonOrder& order, const TWordBounds& from,
                                                  const TWordBounds& to);
    void Work(TCountWorker& w);
    // What a worker does when no text is left for it, on its own thread.
    static void FinishWorker(TCountWorker& w);
    void CountOne(TCountWorker& w, std::int32_t i, TChosenFileDetailsFullRec& d, TTextTally& tally);

    T_WholeDevodoreHolder& fHolder;
    TKNFileDetails& fFiles;
    TDevodoreTree& fTree;
    std::vector<std::int64_t> fStartBytes;
    std::int64_t fTextBytes = 0; // of all the texts
    bool fPrecomposed = false;
    std::vector<std::unique_ptr<TCountWorker>> fWorkers;
    std::vector<std::thread> fRunning;
    // The texts handed out to the workers and their tallies, shared
    // between the threads.
    std::unique_ptr<TTextsInTurn<TTextTally>> fTurns;
};

// The order the trees' words share, the main tree's: word i of list k
// against word j of list m. When every list has its words' leading keys,
// in the main tree's form, the keys are compared, which are read side by
// side, and the words' texts only for words alike in their keys; else the
// main tree compares the records.
class T_WholeDevodoreHolder::TThreadedCount::TCommonOrder {
public:
    TCommonOrder(TDevodoreTree& tree, const std::vector<std::unique_ptr<TCountWorker>>& workers)
        : fTree(tree), fWide(tree.TreeInUnicode()) {
        fKeyed = !tree.ATextHasTags;
        for (const auto& w : workers) {
            fWords.push_back(&w->words);
            fKeys.push_back(&w->keys);
            fKeyed = fKeyed && w->keys.size() == w->words.size() && w->tree->TreeInUnicode() == fWide;
        }
    }
    const TWordLists& Words() const { return fWords; }
    std::int32_t Compare(std::size_t k, std::size_t i, std::size_t m, std::size_t j) const {
        Devodore_tree_rec* a = (*fWords[k])[i];
        Devodore_tree_rec* b = (*fWords[m])[j];
        if (!fKeyed)
            return fTree.CompareDevodoreTreeItems(a, b);
        // The records are read only for words alike in keys that do not
        // hold them whole, which few are.
        return CompareWordsByLeadingKeys(fWide, (*fKeys[k])[i], *a, (*fKeys[m])[j], *b);
    }

private:
    TDevodoreTree& fTree;
    bool fWide;
    bool fKeyed = false;
    TWordLists fWords;
    std::vector<const std::vector<TLeadingKey>*> fKeys;
};

bool T_WholeDevodoreHolder::TThreadedCount::GatheredTexts() {
    const std::int32_t texts = fFiles.FileCount();
    fStartBytes.resize(static_cast<std::size_t>(texts));
    std::int64_t start = fHolder.overall_file_bytes_done;
    for (std::int32_t i = 0; i < texts; ++i) {
        const TChosenFileDetailsFullRec d = fFiles.GetFullFileDetails(i);
        if (fFiles.HasJumpPlaces(i))
            return false;
        fStartBytes[static_cast<std::size_t>(i)] = start;
        start += d.basics.Size;
    }
    fTextBytes = start - fHolder.overall_file_bytes_done;
    fPrecomposed = LanguageHasCombiningCharacters(fHolder.TextSettings_Language().lcid) ||
                   fHolder.TextSettings().RequirePrecomposedCharacters != 0;
    return true;
}

void T_WholeDevodoreHolder::TThreadedCount::MakeWorkers(std::int32_t threads) {
    T_WholeDevodoreHolder& main = fHolder;
    for (std::int32_t k = 0; k < threads; ++k) {
        auto w = std::make_unique<TCountWorker>();
        if (main.TextTagHandler != nullptr) {
            w->tags = std::make_unique<TTextTagHandler>(main.TextTagHandler->ListLCID(),
                                                        main.TextTagHandler->ListCodepage());
            CopyPlainTagHandling(*main.TextTagHandler, *w->tags);
        }
        w->holder = std::make_unique<T_WholeDevodoreHolder>(nullptr, nullptr, lt_word_list, false, false,
                                                            w->tags.get(), nullptr);
        T_WholeDevodoreHolder& h = *w->holder;
        h.SetTextSettings(main.TextSettings());
        h.SetTextSettings_Language(main.TextSettings_Language());
        h.SetLCID(main.LCID());
        h.ReplaceTagsWithDescriptions = main.ReplaceTagsWithDescriptions;
        h.Must_Use_Unicode = main.Must_Use_Unicode;
        h.fDevodoreSettings = main.fDevodoreSettings;
        h.fStats->Overall_stats.base.tokenlimit = main.fDevodoreSettings.tokenlimit;
        h.MainFile.ListType = lt_word_list;
        h.StartProcessUsingTextTagHandler();
        w->tree = std::make_unique<TDevodoreTree>(h, h.fWLWords.get(), h.fStats->Overall_stats,
                                                  fTree.byte_divisions);
        w->tree->ReportsProgress = false;
        w->tree->OrderWordsOnlyWhenGathered();
        if (fTextBytes / threads >= kTextBytesForHugeTable)
            w->tree->StartWordTableOnHugePage();
        fWorkers.push_back(std::move(w));
    }
    // Each side is woken once for a group of texts, one per worker: over
    // many small texts a wake-up per text costs about as much as counting it.
    fTurns = std::make_unique<TTextsInTurn<TTextTally>>(Texts(), kTextsAheadPerWorker * threads, threads);
}

void T_WholeDevodoreHolder::TThreadedCount::StartWorkers() {
    for (auto& w : fWorkers)
        fRunning.emplace_back([this, &w] { Work(*w); });
}

void T_WholeDevodoreHolder::TThreadedCount::StopWorkers() {
    if (fTurns)
        fTurns->Stop();
    for (std::thread& t : fRunning)
        t.join();
    fRunning.clear();
}

void T_WholeDevodoreHolder::TThreadedCount::Work(TCountWorker& w) {
    InstallThreadSignalStack();
    KeepProgressQuietOnThisThread();
    bool faulted = false;
    TChosenFileDetailsFullRec d;
    for (;;) {
        // The file list is read under the lock that hands the texts out: one
        // worker at a time, while the interface thread leaves it alone.
        const std::int32_t i = fTurns->NextText([&](std::int32_t text) {
            d = fFiles.GetFullFileDetails(text);
            d.Path = fFiles.FullFilename(text);
        });
        if (i == TTextsInTurn<TTextTally>::kStopped)
            return;
        if (i == TTextsInTurn<TTextTally>::kNoneLeft)
            break;
        auto tally = std::make_unique<TTextTally>();
        try {
            CountOne(w, i, d, *tally);
        } catch (...) {
            // Counted again in turn, which meets the same fault as a run on
            // one thread would.
            tally->raised = true;
            faulted = true;
        }
        w.tree->OverallSteps = nullptr;
        fTurns->Leave(i, std::move(tally));
    }
    // A fault sends the run back to one thread; its tree is not walked.
    if (!faulted)
        FinishWorker(w);
}

void T_WholeDevodoreHolder::TThreadedCount::FinishWorker(TCountWorker& w) {
    // The table of words already counted only speeds up counting: let go
    // now, its memory is not held while the others count their last texts
    // and the trees are merged. The words are put in order in it first, in
    // memory this thread has already, and the walk for the merge runs here,
    // beside the other workers' walks. The heaps are trimmed once, after the
    // merge: a trim here would stop every thread still counting for the
    // flush of the pages it hands back, once per worker.
    try {
        w.words = w.tree->WordsInOrderLettingTableGo(&w.keys);
        w.words_gathered = true;
    } catch (...) {
        // Walked again on the interface thread, which meets the fault as a
        // run on one thread would.
        w.words.clear();
        w.keys.clear();
    }
}

void T_WholeDevodoreHolder::TThreadedCount::CountOne(TCountWorker& w, std::int32_t i,
                                                     TChosenFileDetailsFullRec& d, TTextTally& tally) {
    T_WholeDevodoreHolder& h = *w.holder;
    TDevodoreTree& tree = *w.tree;
    h.TKorvaneholder::filechanges = T1ChosenFileAlteredFields{};
    tally.start_byte = fStartBytes[static_cast<std::size_t>(i)];
    h.overall_file_bytes_done = tally.start_byte;
    const Tone_text_stats_rec_old_base before = tree.fOverall_Stats.base;
    const std::int32_t running_before = h.fDevodoreCounts.full_token_count;
    tree.OverallSteps = &tally.steps;
    tally.counted = h.MadeOneFileDevodore(i, Texts(), d, d.Path, lt_word_list, tree, fPrecomposed);
    const Tone_text_stats_rec_old_base& after = tree.fOverall_Stats.base;
    tally.changes = h.TKorvaneholder::filechanges;
    tally.text_stats = tree.ftemp_stats;
    tally.tokens = after.overall_token_count - before.overall_token_count;
    tally.numbers_removed = after.numbers_removed - before.numbers_removed;
    tally.file_size = after.file_size - before.file_size;
    for (std::size_t k = 0; k < after.word_lengths.size(); ++k)
        tally.word_lengths[k] = after.word_lengths[k] - before.word_lengths[k];
    tally.running_words = h.fDevodoreCounts.full_token_count - running_before;
    tally.filenum_set = after.filenum == i + 1 && before.filenum != i + 1;
    tally.form = {tree.TreeInUnicode(), h.fWLWords->TextFormat(), h.Must_Use_Unicode};
    tally.error_filename = h.error_filename;
    // The statistics rows are the run's, taken from the tally.
    h.fStats->ClearButNotGridHeadings();
}

std::unique_ptr<T_WholeDevodoreHolder::TTextTally>
T_WholeDevodoreHolder::TThreadedCount::NextTally(std::int32_t i, const TYieldHookAside& yield) {
    std::unique_ptr<TTextTally> tally = fTurns->Take(i, yield);
    fTurns->Taken(i);
    return tally;
}

std::int32_t T_WholeDevodoreHolder::TThreadedCount::MergedWordsIntoRows() {
    // Each tree's words in their order; equal words of several trees are one
    // type, whose counts add up (a text is counted by one tree only).
    for (auto& w : fWorkers) {
        if (!w->words_gathered) {
            w->words = w->tree->WordsInOrder(&w->keys);
            w->words_gathered = true;
        }
        fTree.ATextHasTags = fTree.ATextHasTags || w->tree->ATextHasTags;
        fTree.has_affixes = fTree.has_affixes || w->tree->has_affixes;
    }
    // The common order cut into stretches, merged side by side; the rows
    // are made here, stretch after stretch, in the order one tree's walk
    // makes them.
    const TCommonOrder order(fTree, fWorkers);
    const std::vector<TWordBounds> cuts = StretchCuts(order, static_cast<std::int32_t>(fWorkers.size()));
    std::vector<std::vector<Devodore_tree_rec*>> merged(cuts.size() - 1);
    std::vector<std::size_t> stretches(merged.size());
    for (std::size_t j = 0; j < stretches.size(); ++j)
        stretches[j] = j;
    RunSideBySide(stretches, [&](std::size_t j) { merged[j] = MergedStretch(order, cuts[j], cuts[j + 1]); });
    // Room for a row per word type at once: grown a quarter at a time, the
    // list would copy its slots over and over.
    std::size_t merged_types = 0;
    for (const std::vector<Devodore_tree_rec*>& stretch : merged)
        merged_types += stretch.size();
    TKNEldestSister& list = *fTree.EldestSister;
    const std::size_t room = static_cast<std::size_t>(list.Count()) + merged_types;
    if (room > static_cast<std::size_t>(list.Capacity()) &&
        room <= static_cast<std::size_t>(kMaxListCapacity))
        list.SetCapacity(static_cast<std::int32_t>(room));
    std::int32_t types = 0;
    for (const std::vector<Devodore_tree_rec*>& stretch : merged)
        for (Devodore_tree_rec* rec : stretch) {
            ++types;
            // A record that makes no row stays with its own tree, which
            // frees it.
            fTree.MadeARowOf(rec);
        }
    return types;
}

std::vector<T_WholeDevodoreHolder::TThreadedCount::TWordBounds>
T_WholeDevodoreHolder::TThreadedCount::StretchCuts(const TCommonOrder& order, std::int32_t stretches) {
    // The cuts fall before words of the longest list, evenly spaced; each
    // list is cut before its first word not below the cut's word, so that
    // equal words of all trees fall in one stretch.
    const TWordLists& words = order.Words();
    std::size_t longest = 0;
    for (std::size_t k = 1; k < words.size(); ++k)
        if (words[k]->size() > words[longest]->size())
            longest = k;
    const std::size_t n = words.empty() ? 0 : words[longest]->size();
    std::vector<TWordBounds> cuts;
    cuts.emplace_back(words.size(), 0);
    for (std::int32_t j = 1; j < stretches && n > 0; ++j) {
        const std::size_t at = n * static_cast<std::size_t>(j) / static_cast<std::size_t>(stretches);
        TWordBounds cut(words.size());
        for (std::size_t k = 0; k < words.size(); ++k) {
            // The first place whose word is not below the cut's word.
            std::size_t from = 0;
            std::size_t to = words[k]->size();
            while (from < to) {
                const std::size_t mid = from + (to - from) / 2;
                if (order.Compare(k, mid, longest, at) < 0)
                    from = mid + 1;
                else
                    to = mid;
            }
            cut[k] = from;
        }
        cuts.push_back(std::move(cut));
    }
    TWordBounds last(words.size());
    for (std::size_t k = 0; k < words.size(); ++k)
        last[k] = words[k]->size();
    cuts.push_back(std::move(last));
    return cuts;
}

std::vector<Devodore_tree_rec*>
T_WholeDevodoreHolder::TThreadedCount::MergedStretch(const TCommonOrder& order, const TWordBounds& from,
                                                     const TWordBounds& to) {
    const TWordLists& words = order.Words();
    std::vector<Devodore_tree_rec*> merged;
    TWordBounds next = from;
    // The trees whose next word is the least one; the first of them keeps
    // the word's record.
    std::vector<std::size_t> holding_least;
    holding_least.reserve(words.size());
    for (;;) {
        Devodore_tree_rec* least = nullptr;
        holding_least.clear();
        for (std::size_t k = 0; k < words.size(); ++k) {
            if (next[k] >= to[k])
                continue;
            const std::size_t l = least == nullptr ? k : holding_least.front();
            const std::int32_t below = least == nullptr ? -1 : order.Compare(k, next[k], l, next[l]);
            if (below < 0) {
                least = (*words[k])[next[k]];
                holding_least.assign(1, k);
            } else if (below == 0) {
                holding_least.push_back(k);
            }
        }
        if (least == nullptr)
            return merged;
        for (const std::size_t k : holding_least) {
            if ((*words[k])[next[k]] != least)
                SumCounts(*least, *(*words[k])[next[k]]);
            ++next[k];
            // The records lie in the order their words were first met, apart
            // from this order: each is asked of memory a few words ahead.
            if (next[k] + kRecordsAhead < to[k])
                __builtin_prefetch((*words[k])[next[k] + kRecordsAhead]);
        }
        merged.push_back(least);
    }
}

bool T_WholeDevodoreHolder::TThreadedCount::TurnedTreesToUtf16() {
    for (const auto& w : fWorkers)
        if (w->tree->OneByteWordsBeyondAscii())
            return false;
    // Each tree's words were gathered in its order, which for ASCII words is
    // the UTF-16 order too; the records keep their places, their texts turned.
    std::vector<std::size_t> one_byte_trees;
    for (std::size_t k = 0; k < fWorkers.size(); ++k)
        if (!fWorkers[k]->tree->TreeInUnicode())
            one_byte_trees.push_back(k);
    // The keys of the words gathered are taken again in UTF-16, which
    // holds fewer units in a key.
    RunSideBySide(one_byte_trees, [this](std::size_t k) {
        TCountWorker& w = *fWorkers[k];
        w.tree->TurnToFormOf(fc_UTF16);
        if (w.words_gathered)
            w.tree->LeadingKeysOf(w.words, w.keys);
    });
    return true;
}

void T_WholeDevodoreHolder::TThreadedCount::FreeTreesSideBySide() {
    std::vector<std::thread> freeing;
    for (auto& w : fWorkers) {
        w->words = {};
        w->keys = {};
        w->words_gathered = false;
        try {
            freeing.emplace_back([&tree = w->tree] {
                InstallThreadSignalStack();
                tree.reset();
            });
        } catch (const std::system_error&) {
            w->tree.reset(); // no thread to spare: freed here
        }
    }
    for (std::thread& t : freeing)
        t.join();
    // The trees lived in the workers' heaps, which nothing uses any more.
    fHolder.StartTrimmingHeaps();
}

void T_WholeDevodoreHolder::StartTrimmingHeaps() {
    AwaitHeapsTrimmed();
    try {
        fHeapTrim = std::thread(GiveFreedHeapPagesBack);
    } catch (const std::system_error&) {
        GiveFreedHeapPagesBack(); // no thread to spare: trimmed here
    }
}

void T_WholeDevodoreHolder::AwaitHeapsTrimmed() {
    if (fHeapTrim.joinable())
        fHeapTrim.join();
}

namespace {

// The rows a threaded run adds to the statistics list: taken out again,
// with the folders they brought, unless the run keeps them.
class TStatsRowsAdded {
public:
    explicit TStatsRowsAdded(TKNStatsList& stats)
        : fStats(stats), fRowsBefore(stats.Count()), fFoldersBefore(stats.folderlist.Count()) {}
    TStatsRowsAdded(const TStatsRowsAdded&) = delete;
    TStatsRowsAdded& operator=(const TStatsRowsAdded&) = delete;
    ~TStatsRowsAdded() {
        if (fKept)
            return;
        while (fStats.Count() > fRowsBefore)
            fStats.Remove(fStats.Count() - 1);
        while (fStats.folderlist.Count() > fFoldersBefore)
            fStats.folderlist.Delete(fStats.folderlist.Count() - 1);
    }
    void Added() { ++fAdded; }
    bool None() const { return fAdded == 0; }
    // The rows stay; their number.
    std::int32_t Kept() {
        fKept = true;
        return fAdded;
    }

private:
    TKNStatsList& fStats;
    std::int32_t fRowsBefore;
    std::int32_t fFoldersBefore;
    std::int32_t fAdded = 0;
    bool fKept = false;
};

} // namespace

bool T_WholeDevodoreHolder::CountedTextsOnThreads(TKNFileDetails& DataToProcess, TDevodoreTree& tree,
                                                  std::int32_t threads, std::int32_t& texts_read) {
    TThreadedCount count(*this, DataToProcess, tree);
    if (!count.GatheredTexts())
        return false;
    count.MakeWorkers(threads);
    const std::int32_t texts = count.Texts();
    // The run's overall record and file records, taken text by text and
    // handed to the holder only when the run is kept. Each text's row goes
    // to the statistics list as it is taken, as on one thread, rather than
    // waiting in a copy of its own for the end; a run that is not kept
    // takes its rows out again.
    TOne_text_stats_rec overall = tree.fOverall_Stats;
    Tone_text_stats_rec_old_base& o = overall.base;
    TStatsRowsAdded rows(*fStats);
    std::vector<std::pair<std::int32_t, T1ChosenFileAlteredFields>> changes;
    changes.reserve(static_cast<std::size_t>(texts));
    std::int64_t bytes_done = overall_file_bytes_done;
    std::int32_t running_words = 0;
    TRunForm form;
    // Whether texts left the trees in both forms one tree joins.
    bool mixed_forms = false;
    // Whether the run, in `form` after its first text, takes the text's
    // form: its own, or the other form one tree joins, the trees then being
    // turned to UTF-16 at the end (as long as their one-byte words are
    // ASCII, which reads the same in both forms).
    const auto took_form = [&](const TTextTally& t) {
        if (t.form == form)
            return true;
        if (!form.Joinable() || !t.form.Joinable())
            return false;
        mixed_forms = true;
        return true;
    };
    UnicodeString last_name;
    T1ChosenFileAlteredFields last_changes{};
    bool kept = true;
    {
        TYieldHookAside yield;
        // The workers are joined before the hook comes back, however the
        // loop ends.
        struct TJoinFirst {
            TThreadedCount& count;
            ~TJoinFirst() { count.StopWorkers(); }
        } join_first{count};
        count.StartWorkers();
        for (std::int32_t i = 0; i < texts && global_panic_state == panic_no_panic; ++i) {
            if (ShowProgressNOutOfandMessageProc)
                HandleScriptProgress(i + 1, texts);
            if (TProgressClass* progress = Global_ProgressClass())
                progress->OverallPercent(i * 100 / std::max(1, texts));
            const std::unique_ptr<TTextTally> t = count.NextTally(i, yield);
            if (i == 0)
                form = t->form;
            if (!t->counted || t->raised || !took_form(*t) || t->start_byte != bytes_done) {
                // A text cut short by a stop ends the run as on one thread.
                kept = global_panic_state != panic_no_panic;
                break;
            }
            for (const TRunningStatStep& step : t->steps)
                AddToRunningStats(step.stat == kTypeTokenStep ? o.type_token100 : o.text_info[step.stat],
                                  step.x);
            o.overall_token_count += t->tokens;
            o.numbers_removed += t->numbers_removed;
            o.file_size += t->file_size;
            for (std::size_t k = 0; k < o.word_lengths.size(); ++k)
                o.word_lengths[k] += t->word_lengths[k];
            if (t->filenum_set)
                o.filenum = i + 1;
            o.TextualDateAndTime = t->text_stats.base.TextualDateAndTime;
            bytes_done += t->changes.Complete_File_size;
            running_words += t->running_words;
            fStats->Add(new TKNBaseStatsEntry(t->text_stats, fStats.get(), BatchHoldsIndividualData()));
            rows.Added();
            changes.emplace_back(i, t->changes);
            last_name = t->error_filename;
            last_changes = t->changes;
            if (TProgressClass* progress = Global_ProgressClass())
                progress->RunningWords(fDevodoreCounts.full_token_count + running_words);
        }
    }
    // The threads' words are merged even after a stop, as one tree keeps
    // what it counted before the stop. The run takes the form its texts
    // left the workers in, which a fresh run takes the same way.
    if (mixed_forms) {
        if (!count.TurnedTreesToUtf16())
            return false;
        form = TRunForm::Utf16();
    }
    if (!kept || rows.None() || form.list_format != (form.tree_unicode ? fc_UTF16 : fc_ANSI))
        return false;
    if (form.tree_unicode)
        tree.TurnToFormOf(fc_UTF16);
    Must_Use_Unicode = form.must_use_unicode;
    o.entries = count.MergedWordsIntoRows();
    count.FreeTreesSideBySide();
    tree.fOverall_Stats = overall;
    fStats->Overall_stats = tree.fOverall_Stats;
    for (const auto& [i, change] : changes)
        DataToProcess.AdjustDetailsOf(i, change);
    for (const auto& w : count.Workers())
        AddFilesHandled(AllFilesHandledInfo, w->holder->AllFilesHandledInfo);
    fDevodoreCounts.full_token_count += running_words;
    overall_file_bytes_done = bytes_done;
    SuggestedFilename = DataToProcess.SuggestedFilename();
    error_filename = last_name;
    TKorvaneholder::filechanges = last_changes;
    texts_read = rows.Kept();
    fLastRunThreads = threads;
    return true;
}

} // namespace kn
