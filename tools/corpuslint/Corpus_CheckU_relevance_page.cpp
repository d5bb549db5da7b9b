// The "Relevance" page of the corpus checker: the texts of a folder or a
// list scored against weighted filter strings, listed when long enough and
// scoring enough, copied to a "filtered" folder or saved as highlighted RTF.
#include "components/gridcells/GridHandlerU.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions.h"
#include "genpack3/file_editing.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tools/corpuslint/Corpus_CheckU.h"

#include <QCoreApplication>

namespace kn {
namespace {

constexpr std::int32_t kRelevanceHelp = 6040;
// The order is that of the grid's columns: the same numbers reach RelevanceCell when a cell is
// drawn and RelevanceSortOnColumn when a column is sorted.
enum TRelevanceColumn : std::int32_t { rc_n, rc_filename, rc_score, rc_words, rc_hit_types };

// The caption's part for a number of segments.
UnicodeString SegmentsName(std::int32_t segments) {
    switch (segments) {
    case 1:
        return u"All";
    case 2:
        return u"halves";
    case 3:
        return u"3rds";
    case 4:
        return u"Quarters";
    default:
        // With the spin's limits this serves 5 to 10, so 5 gives "5ths".
        return Format(u"%dths", {segments});
    }
}

} // namespace

// Makes the edits, spins and two of the buttons, then connects them. RelevanceGrid,
// FilterRelevantButton and RTFSampleButton are used here without being made, so they must exist
// before this is called.
void TFormCorpusChecker::MakeRelevancePage(TAdvOfficePage* page) {
    auto label = [&](const char16_t* caption, std::int32_t left, std::int32_t top) {
        auto* l = new TLabel(this);
        l->SetParent(page);
        l->SetCaption(caption);
        l->SetBounds(left, top, 130, 18);
        return l;
    };
    auto spin = [&](const char16_t* name, std::int32_t left, std::int32_t top, std::int32_t min,
                    std::int32_t max, std::int32_t value) {
        auto* s = new TAdvSpinEdit(this);
        s->SetName(name);
        s->SetParent(page);
        // The limits go in before the value, so the value is set with its real range in place.
        s->SetMinValue(min);
        s->SetMaxValue(max);
        s->SetValue(value);
        s->SetBounds(left, top, 80, 24);
        return s;
    };
    label(u"Filter strings", 8, 42);
    FilterStringsEdit = new TElFileNameEdit(this);
    FilterStringsEdit->SetName(u"FilterStringsEdit");
    FilterStringsEdit->SetParent(page);
    FilterStringsEdit->SetBounds(140, 40, 420, 24);
    label(u"segments", 8, 74);
    SegmentsSpin = spin(u"SegmentsSpin", 140, 72, 1, 10, 1);
    CoverageLabel = label(u"coverage (All)", 240, 74);
    CoverageLabel->SetName(u"CoverageLabel");
    CoverageSpin = spin(u"CoverageSpin", 380, 72, 0, 10, 0);
    label(u"Min. word count", 8, 106);
    MinWordCountSpin = spin(u"MinWordCountSpin", 140, 104, 0, 100000000, 200);
    label(u"Min. score", 240, 106);
    MinScoreSpin = spin(u"MinScoreSpin", 380, 104, -100000, 100000, 0);
    // Connected only after CoverageLabel exists, because the handler writes to it. The label's
    // first caption, "(All)", already suits the starting value of one segment.
    SegmentsSpin->SetOnChange(TNotifyEvent(this, &TFormCorpusChecker::SegmentsChange));
    RelevanceEditButton = AddButton(page, u"Edit", 23, 580, 40);
    RelevanceEditButton->SetName(u"RelevanceEditButton");
    RelevanceEditButton->SetOnClick(TNotifyEvent(this, &TFormCorpusChecker::RelevanceEditClick));
    RelevanceCheckButton = AddButton(page, u"Check", 202, 580, 72);
    RelevanceCheckButton->SetName(u"RelevanceCheckButton");
    RelevanceCheckButton->SetOnClick(TNotifyEvent(this, &TFormCorpusChecker::RelevanceCheckClick));
    FilterRelevantButton->SetName(u"FilterRelevantButton");
    FilterRelevantButton->SetOnClick(TNotifyEvent(this, &TFormCorpusChecker::FilterRelevantClick));
    RTFSampleButton->SetName(u"RTFSampleButton");
    RTFSampleButton->SetOnClick(TNotifyEvent(this, &TFormCorpusChecker::RTFSampleClick));
    // The grid holds no texts of its own: it asks RelevanceFilterScores for its row count and
    // RelevanceCell for each cell. Whoever changes that list must therefore also have the grid
    // resized and redrawn, as RelevanceCheckClick does at its end.
    RelevanceGrid->On_GetVirtualRows = [this](TCustomDrawGrid*) { return RelevanceFilterScores.Count(); };
    RelevanceGrid->On_GetData = [this](std::int32_t col, std::int32_t row) {
        return RelevanceCell(col, row);
    };
    RelevanceGrid->On_CanSortTheColumn =
        TCanSortStringsOnColumn::Of<&TFormCorpusChecker::RelevanceSortOnColumn>(this);
}

TStringColourAndAlignment TFormCorpusChecker::RelevanceCell(std::int32_t col, std::int32_t row) const {
    TStringColourAndAlignment cell;
    // An empty cell is the answer for a row outside the list. This matters during a check, when
    // the list is cleared and refilled while events, repaints among them, are still handled.
    if (row < 0 || row >= RelevanceFilterScores.Count())
        return cell;
    // In a record, s is the score, t2.long0 the word count and t2.long1 the number of positive
    // terms hit; RelevanceCheckClick stores them in that order.
    const T2LongintAndSingleRec rec = RelevanceFilterScores.GetOne(row);
    cell.alignment = al_right;
    switch (col) {
    case rc_n:
        cell.str = Format(u"%6.0n", {static_cast<double>(row + 1)});
        break;
    case rc_filename:
        cell.str = RelevanceFilterScores[row];
        cell.alignment = al_filename;
        break;
    case rc_score:
        cell.str = Format(u"%5.1n", {static_cast<double>(rec.s)});
        break;
    case rc_words:
        cell.str = Format(u"%.0n", {static_cast<double>(rec.t2.long0)});
        break;
    case rc_hit_types:
        cell.str = Format(u"%.0n", {static_cast<double>(rec.t2.long1)});
        break;
    default:
        break;
    }
    return cell;
}

// Reorders RelevanceFilterScores itself, so row numbers, the RTF sample and the order of copying
// all follow the new order. The direction is fixed for each column, as the last argument is
// ignored.
bool TFormCorpusChecker::RelevanceSortOnColumn(void*, std::int32_t column, bool) {
    switch (column) {
    case rc_filename:
        RelevanceFilterScores.SortOnStrings(true);
        break;
    case rc_score:
        RelevanceFilterScores.SortOnSingle_Sort2String(false);
        break;
    case rc_words:
        RelevanceFilterScores.SortOn_Int(t2_long0, false);
        break;
    case rc_hit_types:
        RelevanceFilterScores.SortOn_Int(t2_long1, false);
        break;
    default:
        // The number column is only the row's position, so there is nothing to sort on.
        return false;
    }
    return true;
}

void TFormCorpusChecker::SegmentsChange(TObject*) {
    // Four segments, for example, end the caption with "(Quarters)".
    CoverageLabel->SetCaption(GeneralRuntime2Const::KNCoverage() +
                              Format(u" (%s)", {SegmentsName(SegmentsSpin->Value())}));
}

// Fills both lists in step, so that words[i] is the typed form of terms[i]. Terms flagged
// mySW_To_Avoid are left out of both, which means an index here need not match one in
// relevance_filters.
void TFormCorpusChecker::RelevancePositiveTerms(TSimpleSearchlist& terms, TStringList& words) const {
    terms.Clear();
    words.Clear();
    for (std::int32_t i = 0; i < relevance_filters.Count(); ++i) {
        const TSearchContextRec term = relevance_filters.GetASearchRec(i);
        if (term.mainwd.flags.Contains(mySW_To_Avoid))
            continue;
        terms.AddOne(term);
        words.Add(relevance_filters.GetATypedInSW(i));
    }
}

void TFormCorpusChecker::ShowThisTextClick(TObject*) {
    const corpus_check::TCopySource source = FocusedList();
    TFileDetails3_string details;
    if (source == corpus_check::TCopySource::relevance_grid) {
        // Grid rows count from 1 below the heading and the list from 0. The heading row becomes -1
        // and is turned away by the next test.
        const std::int32_t row = RelevanceGrid->Row() - 1;
        if (row < 0 || row >= RelevanceFilterScores.Count())
            return;
        details.filename = RelevanceFilterScores[row];
        details.words_str = RelevanceCell(rc_words, row).str;
        details.hits_str = RelevanceCell(rc_hit_types, row).str;
    } else if (source == corpus_check::TCopySource::sample_grid) {
        const std::int32_t row = SampleGrid->Row() - 1;
        if (row < 0 || row >= SampleFileslist.Count())
            return;
        // The sample list has no scores, so the word and hit texts stay empty for these files.
        details.filename = SampleFileslist[row];
    } else {
        return;
    }
    if (FileExists(details.filename))
        ShowFileInViewer(details, true);
}

void TFormCorpusChecker::RelevanceEditClick(TObject*) {
    const UnicodeString name = FilterStringsEdit->Text();
    if (FileExists(name))
        TryToEdit(Handle(), name, ExtractFilePath(name));
}

// Adds the chosen files to `files` and returns false only when the user cancels. True can still
// come with no files at all, for instance when the list file does not exist, so the caller has to
// cope with an empty list.
bool TFormCorpusChecker::RelevanceInputFiles(TStringList& files) {
    if (!InputChooser)
        InputChooser = std::make_unique<TFormFolderOrListChooser>(nullptr);
    if (InputChooser->ShowModal() != mrOk)
        return false;
    const TInputChoicesRec& choice = InputChooser->InputChoices;
    if (choice.file_or_folder == t_textfile) {
        // Files from a list have no common folder; the empty base makes FilterRelevantClick ask
        // for one.
        relevance_base_folder.clear();
        if (FileExists(choice.file_list)) {
            TStringList list;
            list.LoadFromFile(choice.file_list);
            // Blank lines and names of missing files are dropped here, so they do not count in the
            // totals or the progress.
            for (int i = 0; i < list.Count(); ++i)
                if (const UnicodeString name = Trim(list[i]); !name.empty() && FileExists(name))
                    files.Add(name);
        }
        return true;
    }
    relevance_base_folder = ExcludeTrailingPathDelimiter(choice.head_folder);
    corpus_iterator.Clear(true);
    corpus_iterator.SetHeadDir(relevance_base_folder);
    corpus_iterator.SetFileMask(choice.filemask);
    corpus_iterator.SetIncludeSubFolders(choice.include_sub_folders);
    // This is the folder name FilterRelevantClick copies into. Without the exclusion a second
    // check of the same folder would score the copies along with their originals.
    corpus_iterator.SetExcludedDirs(GeneralRuntime2Const::KNFiltered());
    corpus_iterator.SetReadZipfiles(false);
    // The iterator outlives this call, so its events are emptied to keep handlers from another use
    // from firing during this search.
    corpus_iterator.OnFilesProgress = TIteratorPercentEvent();
    corpus_iterator.OnFolderExamined = TIteratorFolderEvent();
    corpus_iterator.IterateFindingFiles();
    for (std::int32_t i = 0; i < corpus_iterator.FolderCount(); ++i)
        for (const UnicodeString& file : corpus_iterator.fGetOneFolderful(i))
            files.Add(file);
    return true;
}

void TFormCorpusChecker::RelevanceCheckClick(TObject*) {
    relevance_filters.Clear();
    // Reset first, or a stop left over from an earlier run would end the scoring loop before its
    // first file.
    global_panic_state = panic_no_panic;
    const UnicodeString filter_file = FilterStringsEdit->Text();
    if (!FileExists(filter_file)) {
        Kvane_error_dlgs_2::FormNotFilled(this, GeneralRuntime1Const::KNFilename());
        return;
    }
    RelevanceFilterScores.Clear();
    const std::int32_t segments = std::clamp(SegmentsSpin->Value(), 1, 10);
    // Coverage cannot exceed the number of segments: with 4 segments a coverage of 10 becomes 4.
    const std::int32_t min_segments = std::clamp(CoverageSpin->Value(), 0, segments);
    // From here on each way out has to call ResetProgressPanels(true), the early returns included.
    ResetProgressPanels(false);
    relevance_filters.LoadFromFile(filter_file, false);
    if (relevance_filters.unequal_strings) {
        Kvane_error_dlgs_2::ReportedAFact(this, GeneralRuntime2Const::KNUnequalLengthLines(), kRelevanceHelp);
        ResetProgressPanels(true);
        return;
    }
    if (relevance_filters.Count() == 0) {
        Kvane_error_dlgs_1::FailedToRead(filter_file);
        ResetProgressPanels(true);
        return;
    }
    // Repeated terms are only a warning: the check goes on if the user answers OK. Unequal lines
    // and an empty filter list end it.
    if (!relevance_filters.repeated_search_terms.empty() &&
        Kvane_error_dlgs_2::WarnAboutAndASKOK(this, relevance_filters.repeated_search_terms,
                                              UpperCase(GeneralRuntime2Const::KNRepeatedChunks()),
                                              kRelevanceHelp) != mrOk) {
        ResetProgressPanels(true);
        return;
    }
    TStringList files;
    if (!RelevanceInputFiles(files)) {
        ResetProgressPanels(true);
        return;
    }
    // The loop below handles window events, so a click could otherwise start a second check inside
    // this one or use a half-filled list.
    for (TAdvGlowButton* button :
         {RelevanceEditButton, RelevanceCheckButton, FilterRelevantButton, RTFSampleButton})
        button->SetEnabled(false);
    RelevanceFilterOverall.files_examined = 0;
    RelevanceFilterOverall.min_wordcount = MinWordCountSpin->Value();
    RelevanceFilterOverall.min_score = static_cast<float>(MinScoreSpin->Value());
    // The panic state is tested before each file. A stop ends the loop early, but the texts listed
    // so far are still sorted and shown.
    for (int i = 0; i < files.Count() && global_panic_state == panic_no_panic; ++i) {
        QCoreApplication::processEvents();
        ShowStatusMessage(ExtractFilePath(files[i]));
        ++RelevanceFilterOverall.files_examined;
        TScoreFileOut out;
        ScoreFile(files[i], u"", u"", out, RelevanceFilterOverall, segments, min_segments, relevance_filters,
                  false);
        // Both limits are inclusive: with a minimum of 200 words and a score of 0, a text of 200
        // words scoring 0 is listed and one of 199 words is not.
        if (out.word_count >= RelevanceFilterOverall.min_wordcount &&
            out.score >= RelevanceFilterOverall.min_score)
            RelevanceFilterScores.AddOne(
                files[i], T2LongintAndSingleRec{{out.word_count, out.positive_terms}, out.score});
        // Whole-number division rounds down, so 3 files of 8 show as 37.
        SetMainProgressPercent(RelevanceFilterOverall.files_examined * 100 / files.Count());
    }
    const std::int32_t found = RelevanceFilterScores.Count();
    // Guards the percentage against division by zero when no files were found. The total is all
    // the files chosen, even if the run was stopped before the end.
    if (files.Count() > 0)
        ShowStatusMessage(GeneralRuntime2Const::KNScore() +
                          Format(u": %0.n / %0.n  (%0.n%%)",
                                 {static_cast<double>(found), static_cast<double>(files.Count()),
                                  found * 100.0 / files.Count()}));
    for (TAdvGlowButton* button :
         {RelevanceEditButton, RelevanceCheckButton, FilterRelevantButton, RTFSampleButton})
        button->SetEnabled(true);
    RelevanceFilterOverall.files_meeting_requirements = found;
    FilterRelevantButton->SetVisible(found > 0);
    RTFSampleButton->SetVisible(found > 0);
    RelevanceFilterScores.SortOnSingle_Sort2String(false);
    RelevanceGrid->SetRowCountAndLineHeight();
    RelevanceGrid->Invalidate();
    SetMainProgressPercent(0);
    ResetProgressPanels(true);
}

void TFormCorpusChecker::FilterRelevantClick(TObject*) {
    UnicodeString base = relevance_base_folder;
    if (base.empty()) {
        if (!FolderChooser)
            FolderChooser = std::make_unique<TFormFolderChooser>(nullptr);
        // The folder chosen here is not kept in relevance_base_folder, so the next click asks
        // again.
        if (FolderChooser->ShowModal() != mrOk || FolderChooser->Choice.empty())
            return;
        base = ExcludeTrailingPathDelimiter(FolderChooser->Choice);
    }
    const UnicodeString filtered = IncludeTrailingPathDelimiter(base) + GeneralRuntime2Const::KNFiltered();
    const UnicodeString scoring =
        Format(GeneralRuntime2Const::KNAnyScoringAtLeastX(), {IntToStr(MinScoreSpin->Value())});
    if (!Kvane_error_dlgs_2::OKToDoX(
            this, Format(LowerCase(GeneralRuntime2Const::KNFilterXtoYQ()), {LowerCase(scoring), filtered}),
            6350))
        return;
    std::int64_t copied = 0;
    for (int i = 0; i < RelevanceFilterScores.Count(); ++i) {
        const UnicodeString name = RelevanceFilterScores[i];
        // The minimum score is read afresh, so raising it after a check narrows what is copied:
        // checked at 0 and then set to 5, only scores of 5 or more go. Lowering it adds nothing,
        // as texts below the old limit were not listed.
        if (!FileExists(name) ||
            RelevanceFilterScores.GetOne(i).s < static_cast<float>(MinScoreSpin->Value()))
            continue;
        // Only copies that succeed are counted, so the number reported can be smaller than the
        // number of listed texts.
        if (CopyFileSafely(name, FilteredCopyTarget(base, GeneralRuntime2Const::KNFiltered(), name)))
            ++copied;
    }
    Kvane_error_dlgs_2::NFilesCopiedOrMoved(this, copied, filtered, kRelevanceHelp, true);
}

void TFormCorpusChecker::RTFSampleClick(TObject*) {
    if (RelevanceFilterScores.Count() == 0)
        return;
    if (!SampleRTFDialog)
        SampleRTFDialog = std::make_unique<TFormSampleRTF>(nullptr);
    // The dialog starts from the grid's current row, counted from 0; the heading row counts as the
    // first text.
    SampleRTFDialog->SampleRTF_choices.start_num = std::max(RelevanceGrid->Row() - 1, 0);
    if (SampleRTFDialog->ShowModal() != mrOk)
        return;
    const TSampleRTFrec choice = SampleRTFDialog->SampleRTF_choices;
    // Made here at the latest, because the Close after the loop needs the form even when none of
    // the sampled files exists.
    if (!AFormOneTextFileShower)
        AFormOneTextFileShower = std::make_unique<TFormOneTextFileShower>(nullptr);
    // The sample stops at the end of the list: start 10 and size 5 in a list of 12 give only the
    // texts at 10 and 11.
    const std::int32_t end = std::min(choice.start_num + choice.sample_size, RelevanceFilterScores.Count());
    for (std::int32_t i = std::max(choice.start_num, 0); i < end; ++i) {
        // Moves the grid's selection along with the work; the 1 added is for the heading row.
        RelevanceGrid->SetRow(i + 1);
        const T2LongintAndSingleRec rec = RelevanceFilterScores.GetOne(i);
        TFileDetails3_string details;
        details.filename = RelevanceFilterScores[i];
        details.words_str = RelevanceCell(rc_words, i).str;
        details.hits_str = RelevanceCell(rc_hit_types, i).str;
        if (!FileExists(details.filename))
            continue;
        ShowFileInViewer(details, true);
        // Cleared after the text is shown and just before saving, so it is false for each save
        // whatever showing the file does to it.
        AFormOneTextFileShower->confirm_RTF_save = false;
        // The number is the one in the grid's first column, so index 2 gives "(3) ". The score has
        // two decimals here against one in the grid.
        const UnicodeString header =
            Format(u"(%d) ", {i + 1}) + GeneralRuntime2Const::KNScore() +
            Format(u": %.2n, ", {static_cast<double>(rec.s)}) + GeneralRuntime2Const::KNHitTypes() +
            Format(u": %0.n, (", {static_cast<double>(rec.t2.long1)}) +
            Format(GeneralRuntime2Const::KNNmanyWords(), {static_cast<double>(rec.t2.long0)}) + u")";
        AFormOneTextFileShower->HighlightAndSaveToRTF(choice.folder, Angle_Bracketed(header));
    }
    AFormOneTextFileShower->Close();
}

} // namespace kn
