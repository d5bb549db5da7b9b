/*
 * Drives two long computations over the current tool's files: a report of search hits and the
 * making of word lists. HitsReport builds a new search holder and lends it to a THitsRun, which
 * searches text by text and gathers the report in the files' Notes before it goes to disk.
 * DevodoreRun makes one list of all texts, or has a new counting holder made for each text and its
 * list saved. Both work through the shared APIState, and a stop asked through global_panic_state
 * throws their result away.
 */
#include "engine_api/KN_API_drivers.h"

#include "core/shell/kvane_minimal.h"
#include "engine_api/KN_General_API_non_export_stuff.h"
#include "engine_api/engine_api.h"
#include "genpack1/Kdef.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/locale_utilities.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/utf16_bytes.h"
#include "sharedbuf/sharedbuf.h"

#include <memory>
#include <set>

namespace kn {

// Emptiness is judged by the joined text, so the separator goes in only once a name with some text
// is there: "a" then "b" gives "a, b".
void TFailedNames::Add(const UnicodeString& name) {
    if (!names_.empty())
        names_ += u", ";
    names_ += name;
}

namespace {

// Minus one, not C++ true, which would convert to 1: the progress callback receives this value and
// SaveDevoDore's answer is compared with it.
constexpr std::int32_t True = -1;

TTextsett_rec32 SharedTextSettings() {
    TTextsett_rec32 text{};
    GetTextSettings(text);
    return text;
}

bool WriteUtf16Lines(const UnicodeString& name, const TStringList& lines) {
    // The byte order mark goes first, so an empty list still gives a file holding the mark. Every
    // line, the last included, ends in CR LF.
    std::u16string text(1, u'\xFEFF');
    for (int i = 0; i < lines.Count(); ++i) {
        text += lines.Strings(i);
        text += u"\r\n";
    }
    return SafeReplaceFile(name, Utf16LeBytes(text));
}

// A search-word list of the same settings as the caller's, empty.
std::unique_ptr<TSearchWordItems> EmptyLike(const TSearchWordItems& words) {
    return std::make_unique<TSearchWordItems>(words.ignore_tags, words.TheLCID(), words.SplittingAtSlashes());
}

// ---------------------------------------------------------------------------
// The hit report

struct THitsRun {
    APIState& api;
    T_WholeTindralHolder& holder;
    TKNFileDetails& files;
    TSearchAndDoEngine& engine;
    // PerSearchWord uses it both as the limit of its one word and as the reason to stop going
    // through the texts; at 0 or below no text ends the loop early.
    std::int32_t hits_wanted;
    std::int32_t examples;
    bool precomposed;
    std::int32_t total = 0;

    // Text i searched anew for the words given (the search marks the list
    // with the word it works on, so it is never the caller's own list);
    // false when it could not be read.
    bool SearchText(std::int32_t i, TSearchWordItems& words) {
        TZudedevanceList& list = holder.ZudedevanceList();
        // The list and its counters are shared by all searches of the run. They are emptied first,
        // so that what is read after the call belongs to this text alone.
        list.ClearButNotGridHeadings();
        std::fill(list.sws_found_counter.begin(), list.sws_found_counter.end(), 0);
        holder.TKorvaneholder::filechanges = T1ChosenFileAlteredFields{};
        TChosenFileDetailsFullRec d = files.GetFullFileDetails(i);
        d.Path = files.FullFilename(i);
        return holder.MadeOneFileZudedevance(i, files.FileCount(), lt_zudedevance_list, 0,
                                             api.TagContextWords(), api.ExclusionWords(), api.ContextWords(),
                                             words, engine, {}, d, precomposed, -1);
    }

    // Each search word on its own, limited to the hits wanted; its texts in
    // order until one gives that many. Each text reported (those with hits
    // and the last) is named on the line before its counts.
    void PerSearchWord() {
        // The words come from the holder's own list, while the settings for each one-word list
        // come from the caller's.
        TSearchWordItems& words = holder.SWs();
        const std::int32_t n_words = words.Count();
        const std::int32_t n_files = files.FileCount();
        for (std::int32_t k = 0; k < n_words; ++k) {
            if (global_panic_state != panic_no_panic)
                return;
            UnicodeString report;
            // The share of words already done, so the last call stays below 100: four words give
            // 0, 25, 50 and 75.
            if (api.bar_position != nullptr)
                api.bar_position(api.bar_position_data, k * 100 / n_words, True);
            const UnicodeString word = words.GetSWR(k).typed_in_text;
            const std::unique_ptr<TSearchWordItems> one = EmptyLike(*api.SearchWords());
            one->AddedSearchWords(word, hits_wanted);
            bool first = true;
            for (std::int32_t i = 0; i < n_files; ++i) {
                if (!SearchText(i, *one))
                    continue;
                const std::int32_t hits = holder.ZudedevanceList().Count();
                // The last text is reported even without hits, so a word found nowhere still gets
                // a line with 0. Hits of 0, 2, 0 with no limit report the second and third texts;
                // with a limit of 2 the loop ends after the second.
                if (hits >= 1 || i == n_files - 1) {
                    total += hits;
                    if (!first)
                        report += u"\r\n";
                    first = false;
                    report += files.FullFilename(i) + u"\r\n";
                    AppendHitsReport(report, k, word, hits, examples, holder.ZudedevanceList());
                }
                // Compares the hits of this text alone, not a sum: with a limit of 5, texts giving
                // 3 and 4 hits do not end the loop.
                if (hits_wanted > 0 && hits >= hits_wanted)
                    break;
            }
            // All texts of one word form a single note with line breaks inside, and the closing
            // break is added when the notes are written.
            files.Notes().Add(report);
        }
    }

    // Each text searched once for all the words, each with the limit it was
    // given.
    void PerFile() {
        // One copy serves every text; its hit figures are replaced after each search.
        const std::unique_ptr<TSearchWordItems> words = EmptyLike(*api.SearchWords());
        words->AddSWs(*api.SearchWords());
        const std::int32_t n_files = files.FileCount();
        for (std::int32_t i = 0; i < n_files; ++i) {
            if (global_panic_state != panic_no_panic)
                return;
            if (!SearchText(i, *words))
                continue;
            // Must follow the search, which zeroes the holder's counters at its start, and precede
            // GetHitsFound, which reads what is stored here.
            words->SetHits(holder.SWsFoundCounter());
            UnicodeString report;
            for (std::int32_t j = 0; j < words->Count(); ++j) {
                if (j > 0)
                    report += u"\r\n";
                const std::int32_t hits = words->GetHitsFound(j);
                total += hits;
                AppendHitsReport(report, j, words->GetSWR(j).typed_in_text, hits, examples,
                                 holder.ZudedevanceList());
            }
            files.Notes().Add(files.FullFilename(i));
            files.Notes().Add(report);
        }
    }
};

// ---------------------------------------------------------------------------
// Word lists

// The name a per-text word list gets in the folder: the text's short name
// with ".lst", then " (2)", " (3)", ... before ".lst" when a text of the
// same short name was written already in this run.
UnicodeString UnusedListName(const UnicodeString& folder, const UnicodeString& short_name,
                             std::set<UnicodeString>& used) {
    // The extension is dropped before comparing, so "notes.txt" and "notes.doc" also meet: the
    // first becomes "notes", the second "notes (2)", each with the list extension. The set holds
    // names without the folder and knows this run only.
    const UnicodeString ext = DefaultExtFromToolType(tt_devodore);
    const UnicodeString base = ChangeFileExt(short_name, u"");
    UnicodeString name = base + ext;
    for (int n = 2; used.count(name) != 0; ++n)
        name = base + Format(u" (%d)", {n}) + ext;
    used.insert(name);
    return IncludeTrailingPathDelimiter(folder) + name;
}

// One word list per text, each saved in the folder; false when any text
// gave none (the others are still made). An empty text has nothing to
// count: its list is the empty one.
bool WordListPerText(TKNFileDetails& files, const UnicodeString& folder) {
    APIState& api = API();
    std::set<UnicodeString> used;
    TFailedNames failed;
    for (std::int32_t i = 0; i < files.FileCount(); ++i) {
        // No failure is noted here, since DevodoreRun asks StoppedRun afterwards and that writes
        // the message.
        if (global_panic_state != panic_no_panic)
            return false;
        const TChosenFileHolder& source = files.Files().Get(i);
        // MakeDevodore works on a whole file collection, so each text is wrapped in a collection
        // of its own. Its folder number counts in the folders of the original collection and means
        // nothing in the new one, hence -1 and the folder given by name.
        TKNFileDetails one(false, current_tool_var);
        TChosenFileRec rec;
        rec.data = source.data;
        rec.data.FolderIndex = -1;
        rec.ShortFileName = source.ShortFileName;
        one.AddedAFile(std::move(rec), files.FolderName(i));
        // A new holder for each text keeps the words of the previous one out of its counts.
        if (!CreateAPIDevodoreHolder(false, ListLoaded(as_stop), ListLoaded(as_lemma)))
            return false;
        const UnicodeString text = files.FullFilename(i);
        const bool empty_text = FileExists(text) && FileSize(text) == 0;
        std::int32_t converted = 0;
        if (!empty_text && !api.devodore_holder->MakeDevodore(one, simple_list, lt_word_list, converted)) {
            failed.Add(text);
            continue;
        }
        const UnicodeString name = UnusedListName(folder, source.ShortFileName, used);
        if (SaveDevoDore(name.c_str(), as_default_for_list, 0) != True)
            failed.Add(name);
    }
    if (!failed.Empty())
        NoteAPIFailure(u"ComputeDevoDore", u"no word list from " + failed.Text());
    return failed.Empty();
}

} // namespace

std::int32_t HitsReport(const UnicodeString& OutputFile, std::int32_t HitsWanted, std::int32_t ExamplesWanted,
                        bool PerSearchWord) {
    APIState& api = API();
    if (!api.HasFilesToProcess())
        return 0;
    if (!FreeAPIZudedevanceHolder() || !CreateAPIZudedevanceHolder())
        return 0;
    // Not null, because HasFilesToProcess has just looked at the same pointer. The holder, the tag
    // handler and the search items used below exist because CreateAPIZudedevanceHolder sets them
    // all up.
    TKNFileDetails& files = *api.CurrentFiles();
    T_WholeTindralHolder& holder = *api.zudedevance_holder;
    const TTextsett_rec32 text = SharedTextSettings();
    TSearchAndDoEngine engine(api.SearchWords()->TheLCID());
    holder.CopySearchWordItemsToFSWSEtc(*api.SearchWords());
    api.zudedevance_tag_handler->SetLanguage(text.language_info.lcid);
    // The notes serve as the line buffer of the report, so whatever they held before is lost.
    files.Notes().Clear();
    holder.StartProcessUsingTextTagHandler();
    const bool precomposed =
        LanguageHasCombiningCharacters(text.language_info.lcid) || text.RequirePrecomposedCharacters != 0;
    // The run keeps references to the holder and the engine; once the holder is freed below, only
    // its total may still be used.
    THitsRun run{api, holder, files, engine, HitsWanted, ExamplesWanted, precomposed};
    if (PerSearchWord)
        run.PerSearchWord();
    else
        run.PerFile();
    FreeAPIZudedevanceHolder();
    // A stop gives 0 and writes no file, even when hits were counted before it.
    if (StoppedRun(u"ComputeZudedevanceHits"))
        return 0;
    // With no hits the output file is not touched. A failed write is noted, but the total is still
    // returned.
    if (run.total > 0 && !WriteUtf16Lines(OutputFile, files.Notes()))
        NoteAPIFailure(u"ComputeZudedevanceHits", u"the hit report could not be written to " + OutputFile);
    return run.total;
}

bool DevodoreRun(bool SeparateFiles, const UnicodeString& OutputFolder) {
    APIState& api = API();
    if (!api.HasFilesToProcess())
        return false;
    // Lists are loaded before the holder is made, because its constructor is told which of them
    // are loaded.
    LoadWantedLists();
    if (!FreeAPIDevodoreHolder() ||
        !CreateAPIDevodoreHolder(false, ListLoaded(as_stop), ListLoaded(as_lemma)))
        return false;
    RefreshTagHandler(*api.text_tag_handler);
    TKNFileDetails& files = *api.CurrentFiles();
    bool ok;
    if (!SeparateFiles) {
        std::int32_t converted = 0;
        ok = api.devodore_holder->MakeDevodore(files, simple_list, lt_word_list, converted);
    } else {
        ok = !OutputFolder.empty() && ForceDirectories(OutputFolder) && WordListPerText(files, OutputFolder);
    }
    // Asked before looking at ok, so that a stop is noted even when the computation has already
    // answered false.
    const bool stopped = StoppedRun(u"ComputeDevoDore");
    if (!ok || stopped) {
        FreeAPIDevodoreHolder();
        return false;
    }
    // Texts for separate lists, entries for a single list: three texts saved apart give 3. After
    // separate lists the holder that remains is the one made for the last text.
    api.result.devodore_count = SeparateFiles ? files.FileCount() : api.devodore_holder->WLWords().Count();
    HandFilesBackToController(files);
    return true;
}

} // namespace kn
