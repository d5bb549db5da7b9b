/*
 * Scores the rows of a collocate list against a reference word list, and writes one collocate file
 * per word in an unattended run over a whole word list. Both holder operations pass through
 * ComputeCollocateRelationships: one loads its reference from a file, the other uses the list it
 * walks as its own reference. Scores go straight into each row's association_values, and
 * saved_relationships_computed tells AddCollocateLines whether they may be used. In the unattended
 * run each word gets its own holder, is searched, scored, sorted, filtered and then saved, and
 * global_panic_state is looked at before and after each search so that a stop takes effect between
 * steps.
 */
#include "core/zudedevance/collocate_relationships.h"

#include "core/devodore_stuff/devodore_holder.h"
#include "core/devodore_stuff/devodore_list.h"
#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/zudedevance/collocate_list.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/my_string_functions_numbers.h"
#include "genpack1/my_types_mini.h"
#include "genpack1/search_engines_do.h"
#include "genpack3/headingsU.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/Maths_routines.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>
#include <vector>

namespace kn {

namespace {

constexpr std::u16string_view kRelationshipMessage = u"Collocate relationship";

// Rounds to the nearest whole number, with halves going to the even neighbour under the default
// rounding mode: 2.5 gives 2 and 3.5 gives 4. NaN and the infinities give 0, which the scorer then
// treats as no joint occurrence.
std::int32_t RoundedHalfEven(double v) {
    if (!std::isfinite(v))
        return 0;
    // The clamp comes before the cast because converting a double outside the range of int32 is
    // undefined in C++.
    return static_cast<std::int32_t>(std::nearbyint(std::clamp(v, -2147483648.0, 2147483647.0)));
}

// The running words of the reference corpus.
std::int32_t ReferenceTotalTokens(TKNDevoDore& reference, TKNStatsList& reference_stats) {
    TDevodore_index_settings_rec index{};
    GetDevodoreIndexSettings(index);
    if (index.relation_settings.recompute_total_tokens != 0) {
        // The tokens the list itself holds, whatever the corpus's texts had.
        reference.RecomputeTokens();
        return reference.ComputedCurrentTokens();
    }
    return reference_stats.Overall_stats.base.overall_token_count;
}

// The frequency of a reference row, with its joined forms when asked.
struct TReferenceFrequency {
    // Kept apart from the frequency, so that a row that is there with a frequency of 0 is not
    // taken for a missing one.
    bool found = false;
    std::int32_t frequency = 0;
};

// Find_WordStr relies on the alphabetical order, so the reference must be sorted before the first
// call. An empty word is answered as not found without a search, and a negative row number means
// the same.
TReferenceFrequency LookedUp(TKNDevoDore& reference, const UnicodeString& word,
                             TCaseSensitivity case_sensitivity, bool full_lemma_processing) {
    if (word.empty())
        return {};
    const std::int32_t row = reference.Find_WordStr(word, case_sensitivity);
    if (row < 0)
        return {};
    return {true, reference.CorrectFreq(row, full_lemma_processing)};
}

// A bare file name such as "run.txt" has no folder part and so asks for no details; neither does a
// name in a folder that does not exist. The folder is not created here.
bool DetailsWanted(const UnicodeString& details_filename) {
    if (details_filename.empty())
        return false;
    const UnicodeString folder = ExtractFileDir(details_filename);
    return !folder.empty() && DirectoryExists(folder);
}

// Horizons of 5 and 5 are written as "L5 to R5". The title and the column headings are put in
// capitals, the horizons line is left as it is.
void AddDetailsHeader(TStringList& details, const Tdouble_smallint& horizons) {
    UnicodeString title(kRelationshipMessage);
    title += u": details";
    details.Add(UpperCase(title));
    UnicodeString left(u"L"), right(u"R");
    left += IntToStr(horizons.to_left);
    right += IntToStr(horizons.to_right);
    details.Add(Format(u"%s: %s to %s", {UnicodeString(u"collocate horizons"), left, right}));
    details.Add(UnicodeString());
    UnicodeString heading(u"joint\tfrequency 1\tfrequency 2\tTotal");
    for (std::int32_t s = 0; s < kRelationshipStatsCount; ++s) {
        heading += u'\t';
        heading += RelationshipAsString(s);
    }
    details.Add(UpperCase(heading));
}

// A failed save is turned into false, so that one file that cannot be written does not end a run
// over many words. The callers decide whether to log it or simply not count it.
bool SavedUtf16(const TStringList& lines, const UnicodeString& file_name) {
    try {
        lines.SaveToFile(file_name, teUnicode);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The word with every character a file name cannot hold, and every control
// character, made harmless.
// Control characters and half surrogate pairs, which no file name on disk
// can hold, are left out; a whole pair is kept.
UnicodeString SafeFilePart(const UnicodeString& word) {
    // The library's replacement runs first and the loop then filters its result, so the outcome
    // can be shorter than the word or even empty. CollocateFileForWord takes an empty result as no
    // file.
    UnicodeString name = AcceptableFilename(word);
    UnicodeString out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
        // The second unit is tested for being in range before it is read. D83D followed by DE00 is
        // kept as two units, and ++i steps over the second so that the loop does not meet it
        // alone; D83D at the end of the name is dropped.
        if (high && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
            out += c;
            out += name[++i];
        } else if (!high && !low && c >= 0x20 && c != 0x7F) {
            out += c;
        }
    }
    return out;
}

// Folds a to z only: "Cat" equals "CAT", but an accented letter in two cases counts as different.
// The length test comes first, so that one index serves both strings.
bool SameIgnoringAsciiCase(const UnicodeString& a, const UnicodeString& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'a' && x <= u'z')
            x = static_cast<char16_t>(x - 32);
        if (y >= u'a' && y <= u'z')
            y = static_cast<char16_t>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// Both ends are included, and a low end above the high end lets nothing through.
bool Within(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value >= low && value <= high;
}

// The lines of one word's collocate file after its title and requirement
// lines: the headings, then each row that passes.
void AddCollocateLines(TCollocateList& collocates, const UnicodeString& word,
                       const TCollocateScriptSettings& script, const TConcgramMutualChecks& checks,
                       TStringList& lines) {
    // Row 0 is the heading line and row r stands for Entry(r - 1), which is why the loop runs up
    // to and including Count(). An empty list still gives its headings.
    for (std::int32_t r = 0; r <= collocates.Count(); ++r) {
        MyYieldProcess();
        if (r > 0) {
            TCollocateEntry* row = collocates.Entry(r - 1);
            // The word itself is left out of its own collocates. The computed flag is tested
            // before the thresholds, since the association values mean nothing until a scoring run
            // has filled them.
            if (!row || SameIgnoringAsciiCase(row->MainWordOnly(), word) ||
                !Within(row->data.main.total, script.min_collocate_total_column,
                        script.max_collocate_total_column) ||
                !collocates.saved_relationships_computed ||
                !PassesRelationshipThresholdTests(checks, row->data.further_data.association_values))
                continue;
        }
        std::vector<TGrid_data_rec> cells = collocates.EntryDetailsAsGridDataRecs(r);
        UnicodeString line;
        bool first = true;
        // The first cell is passed over by starting at 1, and hidden columns and true column 2 are
        // skipped too.
        for (std::size_t c = 1; c < cells.size(); ++c) {
            const TGrid_data_rec& cell = cells[c];
            if (!cell.GridHeading.heading_visible || cell.TrueColumn == 2)
                continue;
            // The tab goes before a cell rather than after it, and `first` drops at the first cell
            // written, so skipped columns leave neither a leading tab nor two tabs together.
            if (!first)
                line += u'\t';
            first = false;
            line += collocates.DoExportaCellToTXT(cell, r, static_cast<std::int32_t>(c));
        }
        // The statistics follow the visible columns in index order: names on row 0, values to
        // three decimals on the others. Entry(r - 1) needs no second null test, as a missing row
        // was skipped above.
        for (std::int32_t s = 0; s < kRelationshipStatsCount; ++s) {
            if (!first)
                line += u'\t';
            first = false;
            line +=
                r == 0
                    ? RelationshipAsString(s)
                    : Format(
                          u"%.3f",
                          {double{collocates.Entry(r - 1)
                                      ->data.further_data.association_values[static_cast<std::size_t>(s)]}});
        }
        lines.Add(line);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Scoring

void ComputeCollocateRelationships(TKNDevoDore& reference, TKNStatsList& reference_stats,
                                   TCollocateList& collocates, TRelationshipResult& result,
                                   UnicodeString& details_filename,
                                   const TGetUserSpecifiedFrequencyEvent& user_frequency,
                                   bool full_lemma_processing, TCaseSensitivity case_sensitivity,
                                   std::int32_t column, const Tdouble_smallint& horizons,
                                   const TSearchWordItems& search_words) {
    // Settled once for the whole run, as the same total goes into the score of each row.
    const std::int32_t total_tokens = ReferenceTotalTokens(reference, reference_stats);
    // Words are looked up by halves, which needs the alphabetical order.
    reference.SetSortSettingsToDefault(false);
    reference.DoAlphabeticalAscendingSort();
    const std::int32_t rows = collocates.Count();
    if (global_keeping_log)
        AddToLogFile(
            Format(u"Case sensitive: %s. %d search-words, WList has %d words, Collocates = %d, column=%d",
                   {UnicodeString(case_sensitivity == cs_sensitive ? u"True" : u"False"),
                    search_words.Count(), reference.Count(), rows, column}));
    // Decided before the loop, while details_filename still holds the caller's name; the name is
    // changed after the loop.
    const bool details_wanted = DetailsWanted(details_filename);
    TStringList details;
    if (details_wanted)
        AddDetailsHeader(details, horizons);

    std::int32_t found = 0;
    // The node whose reference frequency is in hand. A node met again after
    // another keeps what was settled for it only while it stays in hand.
    bool have_node = false;
    UnicodeString node;
    TReferenceFrequency node_frequency;
    for (std::int32_t i = 0; i < rows; ++i) {
        // The product is taken in 64 bits because i * 100 would pass the int32 limit from row
        // 21,474,837 on. Inside the loop rows is at least 1, so the division has no zero case.
        collocates.ReportProgressPercent(static_cast<std::int32_t>(std::int64_t{i} * 100 / rows));
        MyYieldProcess();
        TCollocateEntry* row = collocates.Entry(i);
        if (!row)
            continue;
        // A reference into the row, so that what is filled in below changes the list itself.
        auto& values = row->data.further_data.association_values;
        const std::int32_t joint = RoundedHalfEven(collocates.NumericalData(column, i).computed_value);
        // A joint count that rounds to 0 has nothing to score: 0.5 becomes 0 and the row is marked
        // not applicable, while 1.5 becomes 2 and goes on. The marking also replaces values left
        // by an earlier run.
        if (joint < 1) {
            values.fill(kCollocNotApplicable);
            continue;
        }
        // Neighbouring rows of one node share a single look-up and at most one question to the
        // user. have_node makes the first row look its node up even when that node is an empty
        // string, which would otherwise equal the initial value.
        if (!have_node || row->data.main.node_search_word != node) {
            have_node = true;
            node = row->data.main.node_search_word;
            node_frequency = LookedUp(reference, node, case_sensitivity, full_lemma_processing);
            // The user is asked just for a phrase, meaning a node with a space in it, and only
            // when a callback was given. The unattended run passes none, so it never stops for an
            // answer.
            if (!node_frequency.found && node.find(u' ') != UnicodeString::npos && user_frequency) {
                const std::int32_t given = user_frequency(node);
                if (given > 0)
                    node_frequency = {true, given};
            }
        }
        if (!node_frequency.found) {
            // With a single search word the missing node settles the matter, so the run ends with
            // an error number. With two or more, another node may still be in the reference, so
            // just this row is passed over.
            if (search_words.Count() < 2) {
                result.error = kNodeNotInReferenceList;
                break;
            }
            // The node stays in hand as missing, so that its other rows are
            // skipped without asking for its frequency again.
            continue;
        }
        ++found;
        const UnicodeString word = row->MainWordOnly();
        const TReferenceFrequency collocate =
            LookedUp(reference, word, case_sensitivity, full_lemma_processing);
        if (collocate.found) {
            UnicodeString line =
                Format(u"%s & %s:\t%d\t%d\t%d\t%d",
                       {word, node, joint, node_frequency.frequency, collocate.frequency, total_tokens});
            for (std::int32_t s = 0; s < kRelationshipStatsCount; ++s) {
                // The order of the arguments matters: joint count, node frequency, collocate
                // frequency, then the running words of the reference. The value is stored in full,
                // and the four decimals apply to the details line alone.
                const float value = Maths_routines::RelationshipComputation(
                    static_cast<TRelationshipStats>(s), joint, node_frequency.frequency, collocate.frequency,
                    total_tokens, horizons);
                values[static_cast<std::size_t>(s)] = value;
                line += Format(u"\t%.4f", {double{value}});
            }
            if (details_wanted)
                details.Add(line);
        }
        collocates.saved_relationships_computed = true;
        result.success = true;
    }

    if (details_wanted) {
        // "run.txt" becomes "run.details.txt". The caller's string is changed even when the file
        // is then not written.
        details_filename = ChangeFileExt(details_filename, u".details.txt");
        // The save is tried only after CheckedForOverWrite agrees, and the log line is written
        // only when a save was tried and failed; a refusal to overwrite is not logged.
        if (CheckedForOverWrite(details_filename) && !SavedUtf16(details, details_filename) &&
            global_keeping_log)
            AddToLogFile(u"could not save " + details_filename);
    }
    if (global_keeping_log)
        AddToLogFile(Format(u"%.0n %s out of %.0n", {static_cast<double>(found), UnicodeString(u"found"),
                                                     static_cast<double>(rows)}));
}

// An empty result means that the word gets no file, and callers must test for it before saving.
UnicodeString CollocateFileForWord(const UnicodeString& save_folder, const UnicodeString& word) {
    const UnicodeString part = SafeFilePart(word);
    if (save_folder.empty() || part.empty())
        return {};
    const UnicodeString folder = IncludeTrailingPathDelimiter(save_folder);
    const UnicodeString name = folder + part + u".txt";
    // The file must be a child of the folder itself, whatever the word held.
    namespace fs = std::filesystem;
    // lexically_normal works on the text of the path without touching the disk. The folder "out/"
    // has the parent path "out", and so has "out/cat.txt", which is accepted; a name that came to
    // "out/a/b.txt" has the parent "out/a" and is refused.
    const fs::path base = fs::path(folder.c_str()).lexically_normal();
    const fs::path file = fs::path(name.c_str()).lexically_normal();
    if (file.parent_path() != base.parent_path() || file.filename().empty() || file.filename() == ".." ||
        file.filename() == ".")
        return {};
    return name;
}

// ---------------------------------------------------------------------------
// The holder's operations

void T_WholeTindralHolder::REComputeCollocateAssociation(
    const UnicodeString& aReferenceCorpusWLName, UnicodeString& aExportDetailsFilename,
    TRelationshipResult& result, const TGetUserSpecifiedFrequencyEvent& user_frequency,
    bool full_lemma_processing, TCaseSensitivity case_sensitivity, std::int32_t column) {
    // Cleared before the early return, so that a caller who reuses the structure does not see the
    // outcome of an earlier run when there is nothing to score.
    result = TRelationshipResult{};
    preferred_column_for_joint = column;
    TCollocateList* collocates = CollocateList();
    if (!collocates || collocates->Count() == 0 || !FileExists(aReferenceCorpusWLName))
        return;
    {
        // A list with no headings, or with fewer than the standard set, gets the whole standard
        // set before scoring, since the statistics columns are made visible by number further
        // down.
        auto standard = CopyOfBaseHeadings(lt_collocate_list);
        if (!collocates->GridHeadings() || collocates->GridHeadings()->Count() < standard->Count())
            collocates->SetGridHeadings(std::move(standard));
    }
    if (global_keeping_log)
        AddToLogFile(Format(u"using %s to compute relationships", {aReferenceCorpusWLName}));
    if (TProgressClass* progress = Global_ProgressClass()) {
        progress->ClearBarsOnly();
        progress->ProgressLongMessage(UnicodeString(kRelationshipMessage));
    }
    {
        // The reference list lives only in this block. The scorer works on references into it, so
        // scoring has to finish before the block ends and the list is freed.
        auto words = std::make_unique<T_WholeDevodoreHolder>(OnGetCentreOfMainForm(), nullptr, lt_word_list,
                                                             Using_Stoplist, Using_Lemmalist, TextTagHandler,
                                                             TextTranslateTagHandler);
        bool read = false;
        // A file that throws while being read counts as unread: scoring is skipped and the result
        // stays unsuccessful, but the clean-up after the block still runs.
        try {
            read = words->ReadWholeFromFile(aReferenceCorpusWLName, tt_devodore).b1 != 0;
        } catch (const std::exception&) {
            read = false;
        }
        if (read) {
            ComputeCollocateRelationships(words->WLWords(), words->Stats(), *collocates, result,
                                          aExportDetailsFilename, user_frequency, full_lemma_processing,
                                          case_sensitivity, column, fSettings.colloc_horizons, *fSWs);
            WriteSettingsToLog(result.success, u"ComputeKNsCollocateAssociation");
            if (result.success) {
                // The columns are shown only after a successful run, so a failed one leaves their
                // visibility as it was.
                for (std::int32_t c = csc_first_statistic; c <= csc_last_statistic; ++c)
                    collocates->SetHeaderColumnVisible(c, true);
                if (TGridHeaderList* headings = collocates->GridHeadings())
                    headings->EnsureMIHeadingsIncludeWith();
            }
        }
    }
    Global_Busy_Dont_Show_Data = false;
    // Set from this run's result, so a run that scored nothing also clears a flag left by an
    // earlier one.
    collocates->saved_relationships_computed = result.success;
    if (global_keeping_log)
        AddToLogFile(Format(u"result: %s", {UnicodeString(result.success ? u"True" : u"False")}));
    if (result.success)
        collocates->ListModified = TListModificationsSet{mod_computation};
    work_done.Association_computed = true;
}

// Every word's zudedevance reads the texts again: a text that cannot be
// read is kept among this holder's duds and reported the first time only,
// where the saved files are.
void T_WholeTindralHolder::ReportNewDudTexts(const T_WholeTindralHolder& word_run, std::int32_t saved,
                                             std::int32_t row_count) {
    for (std::int32_t k = 0; k < word_run.dud_compute_files->Count(); ++k) {
        const UnicodeString& text = word_run.dud_compute_files->Strings(k);
        if (dud_compute_files->IndexOf(text) >= 0)
            continue;
        // Noted before the callback is tested, so a text is remembered even when nobody is
        // listening for messages.
        dud_compute_files->Add(text);
        if (ShowProgressNOutOfandMessageProc)
            ShowProgressNOutOfandMessageProc(
                saved, row_count,
                FirstXCharactersOfString(Format(GeneralRuntime2Const::KNFailedToReadX(), {text}), 100,
                                         false));
    }
}

std::int32_t T_WholeTindralHolder::ComputeAndSaveCollocatesForWholeDevoDore(const UnicodeString& SaveFolder,
                                                                            TKNDevoDore& aVoxtal,
                                                                            TKNStatsList& aStatsList) {
    // A missing folder is created; if that cannot be done, the run ends with 0 files before any
    // text is searched.
    if (SaveFolder.empty() || !ForceDirectories(SaveFolder))
        return 0;
    if (TextTagHandler)
        TextTagHandler->ReloadModifiedTagLists(TextTranslateTagHandler);
    TKNFileDetails texts(false, tt_tindral);
    TCollocateScriptSettings script{};
    GetCollocateScriptSettings(script);
    TConcgramMutualChecks checks{};
    GetConcgramMutualChecks(checks);
    // The list of texts is built once from the statistics list and handed to each word's search.
    aStatsList.BuildKNFileDetails(&texts);
    if (texts.FileCount() <= 0)
        return 0;
    const UnicodeString requirements = RelationshipRequirements(checks);

    // The words are taken first: scoring sorts the word list, which would
    // move the rows under a walk by index.
    struct TWordRow {
        UnicodeString word;
        std::int32_t frequency;
        std::int32_t texts;
    };
    std::vector<TWordRow> words;
    // The lower bound of 0 matters because a negative count cast to size_t would ask for an
    // enormous reservation.
    words.reserve(static_cast<std::size_t>(std::max(aVoxtal.Count(), 0)));
    for (std::int32_t i = 0; i < aVoxtal.Count(); ++i)
        if (TDevodoreEntry* row = aVoxtal.Entry(i))
            words.push_back({row->MainWordOnly(), row->data.f, row->data.n_files});

    // Counted from the copied words and not from aVoxtal, since missing entries were left out of
    // the copy.
    const auto row_count = static_cast<std::int32_t>(words.size());
    std::int32_t saved = 0;
    for (std::int32_t i = 0; i < row_count; ++i) {
        MyYieldProcess();
        if (global_panic_state != panic_no_panic)
            break;
        const TWordRow& w = words[static_cast<std::size_t>(i)];
        // Length is counted in UTF-16 units, so a character stored as a surrogate pair counts as
        // two towards the limits.
        const auto length = static_cast<std::int32_t>(w.word.size());
        if (!Within(length, script.min_wordlength, script.max_wordlength) ||
            !Within(w.frequency, script.min_wordfreq, script.max_wordfreq) ||
            !Within(w.texts, script.min_N_Files, script.max_N_files))
            continue;
        if (ShowProgressNOutOfandMessageProc)
            HandleScriptProgress(i + 1, row_count);
        // Worked out before the search, the costly step, so that a word that can have no file is
        // logged and passed over early.
        const UnicodeString file_name = CollocateFileForWord(SaveFolder, w.word);
        if (file_name.empty()) {
            AddToLogFile(u"no collocate file for a word that makes no file name in " + SaveFolder);
            continue;
        }
        TStringList lines;
        lines.Add(Format(u"collocates of %s", {w.word}));
        if (!requirements.empty())
            lines.Add(Format(u"requirements = %s", {requirements}));

        // A new holder for each word keeps the results of one search out of the next, and it is
        // freed at the end of each turn of the loop.
        auto holder =
            std::make_unique<T_WholeTindralHolder>(lt_zudedevance_list, TextTranslateTagHandler,
                                                   fTindralTagHandler, Using_Lemmalist, Using_Stoplist);
        // The new holder takes the text format of this holder's own list.
        holder->ZudedevanceList().SetUnicode(fZudedevanceList->IsTextFormatUnicode());
        TSearchWordItems search(TIgnore_tag{}, TextSettings_Language().lcid, false);
        search.SetFormatPreChecked(true);
        search.AddedSearchWords(w.word);
        bool converted = false;
        bool made = false;
        try {
            made = holder->MakeZudedevance(texts, search, false, false, simple_list, lt_zudedevance_list,
                                           converted, 0, nullptr, nullptr, nullptr);
            // A run without the analyses (fast minimal processing) still
            // needs the collocates.
            if (made && !holder->CollocatesComputed())
                holder->ComputeCollocates();
        } catch (const std::exception&) {
            // An exception costs this word alone. The flag is reset because the search may have
            // succeeded before ComputeCollocates threw.
            made = false;
        }
        // Called after the catch and before the tests that skip a word, so unreadable texts are
        // reported even when the word itself yields nothing.
        ReportNewDudTexts(*holder, saved, row_count);
        // A stop asked for during the search ends the run before this word.
        if (global_panic_state != panic_no_panic)
            break;
        TCollocateList* collocates = holder->CollocateList();
        if (!made || !collocates ||
            !Within(collocates->Count(), script.min_collocate_list_total, script.max_collocate_list_total))
            continue;
        TRelationshipResult result;
        UnicodeString no_details;
        // The word list is its own reference here. The joint count comes from the total column,
        // case is ignored through cs_anyhow, joined forms are counted, and the empty details name
        // means no details file.
        ComputeCollocateRelationships(aVoxtal, aStatsList, *collocates, result, no_details, nullptr, true,
                                      cs_anyhow, csc_total, holder->Settings().colloc_horizons, search);
        if (!result.success)
            continue;
        // Log likelihood is the main key and the word settles ties.
        collocates->Set1Sort(main_sort,
                             csc_first_statistic + static_cast<std::int32_t>(RelatStat_log_likelihood));
        collocates->Set1Sort(second_sort, csc_word);
        // Raises the number of sort levels to reach the second key where it is lower, and leaves a
        // higher setting alone.
        collocates->SetSortLevelsAvailable(
            std::max<std::uint8_t>(collocates->GetSortLevelsAvailable(), second_sort));
        // Count() is at least 1 here, because a successful scoring needs a row, so the last index
        // is not negative.
        collocates->DoASort(csc_total, 0, collocates->Count() - 1);
        AddCollocateLines(*collocates, w.word, script, checks, lines);
        if (lines.Count() > 2 && SavedUtf16(lines, file_name)) {
            // Counts files actually written: words that were filtered out or whose save failed are
            // not in it, and after a stop the total so far is returned.
            ++saved;
            if (ShowProgressNOutOfandMessageProc)
                ShowProgressNOutOfandMessageProc(
                    saved, row_count, FirstXCharactersOfString(Format(u"%s saved OK", {w.word}), 100, false));
        }
    }
    return saved;
}

} // namespace kn
