// The "Build Sub-corpora" page of the corpus checker: the texts of one or
// more folders gathered into one file per period of their dates.
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/my_ruZadav.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/frame/TimelineSettingsF.h"
#include "tools/corpuslint/Corpus_CheckU.h"
#include "tools/corpuslint/Corpus_CheckU_subcorpora.h"
#include "tools/corpuslint/FolderOrListF.h"

#include <QCoreApplication>

namespace kn {

// Builds the inputs that BuildClick reads. The delicacy combo gets no items here, and BuildClick
// refuses to start while none is chosen.
void TFormCorpusChecker::MakeSubCorporaPage(TAdvOfficePage* page) {
    auto label = [&](const char16_t* caption, std::int32_t top) {
        auto* l = new TLabel(this);
        l->SetParent(page);
        l->SetCaption(caption);
        l->SetBounds(8, top, 200, 18);
    };
    label(u"Source folder", 8);
    SubSourceFolderEdit = new TElFolderNameEdit(this);
    SubSourceFolderEdit->SetName(u"SubSourceFolderEdit");
    SubSourceFolderEdit->SetParent(page);
    SubSourceFolderEdit->SetBounds(8, 26, 420, 24);
    label(u"Results folder", 56);
    SubResultsFolderEdit = new TElFolderNameEdit(this);
    SubResultsFolderEdit->SetName(u"SubResultsFolderEdit");
    SubResultsFolderEdit->SetParent(page);
    SubResultsFolderEdit->SetBounds(8, 74, 420, 24);
    label(u"Delicacy ", 104);
    DelicacyCombo = new TAdvComboBox(this);
    DelicacyCombo->SetName(u"DelicacyCombo");
    DelicacyCombo->SetParent(page);
    DelicacyCombo->SetBounds(8, 122, 200, 24);
    SubFileTypeCombo = new TmyAdvFilterCombo(this);
    SubFileTypeCombo->SetName(u"SubFileTypeCombo");
    SubFileTypeCombo->SetParent(page);
    SubFileTypeCombo->SetBounds(220, 122, 220, 24);
    SetCorpusFileTypes(*SubFileTypeCombo);
    BuildButton = AddButton(page, u"Build", 12, 8, 156);
    BuildButton->SetName(u"BuildButton");
    BuildButton->SetOnClick(TNotifyEvent(this, &TFormCorpusChecker::BuildClick));
}

// Adds the texts of one folder to a builder that outlives the call, so numbering runs on from the
// folders before. BuildClick must already have set BuildSubCorpora_Delicacy and cleared
// global_panic_state, as both are read here.
void TFormCorpusChecker::BuildFromFolder(const UnicodeString& folder,
                                         subcorpora::TSubCorpusBuilder& builder) {
    corpus_iterator.Clear(true);
    corpus_iterator.SetHeadDir(ExcludeTrailingPathDelimiter(folder));
    corpus_iterator.SetIncludeSubFolders(true);
    // Nothing is left out here, whatever another page excluded before.
    corpus_iterator.SetExcludedDirs(u"");
    corpus_iterator.SetFileMask(SubFileTypeCombo->GetCurrentFileMask());
    corpus_iterator.SetReadZipfiles(false);
    // Drops the handlers that a folder draw on the sampler page leaves behind, so the progress bar
    // is moved by the loop below alone.
    corpus_iterator.OnFilesProgress = TIteratorPercentEvent();
    corpus_iterator.OnFolderExamined = TIteratorFolderEvent();
    corpus_iterator.IterateFindingFiles();
    // Oldest first: the order of the texts within each sub-corpus file.
    corpus_iterator.BuildDetailedList(ss_date, ss_none);
    // A reference into the shared iterator, so it may only be used until the iterator is cleared
    // at the end.
    TFolderEfficientFileStringlist& files = corpus_iterator.DetailedList();
    // Made before the loop, so the folder exists even when no text is found.
    ForceDirectories(subcorpora::OutputFolder(SubResultsFolderEdit->Text(),
                                              static_cast<TTimeLinePlotbase>(BuildSubCorpora_Delicacy)));
    const std::int32_t total = files.Count();
    for (std::int32_t i = 0; i < total && global_panic_state == panic_no_panic; ++i) {
        // The display is refreshed at every hundredth text only: at i = 200 of 800 it shows 25
        // percent and text 201. With no files the loop body never runs, so there is no division by
        // zero.
        if (i % 100 == 0) {
            SetMainProgressPercent(i * 100 / total);
            ShowNOfNProgress(i + 1, total);
        }
        MyYieldProcess();
        QCoreApplication::processEvents();
        // A stop can arrive while the events above are handled, so the state is tested again
        // before another text is written.
        if (global_panic_state != panic_no_panic)
            break;
        // Errors are not caught here: one unreadable text leaves this method through the exception
        // and ends the build in BuildClick.
        builder.AddOneFile(files.GetFullFilename(i), files.GetASimpleSearchRec(i).DateTime);
    }
    corpus_iterator.Clear(true);
}

// Checks the form, settles the kind of period, then sends each folder through BuildFromFolder with
// one builder. Every check that can return comes before the button and cursor are changed.
void TFormCorpusChecker::BuildClick(TObject*) {
    const UnicodeString results = SubResultsFolderEdit->Text();
    if (SubSourceFolderEdit->Text().empty() || results.empty() || DelicacyCombo->ItemIndex() < 0) {
        Kvane_error_dlgs_2::FormNotFilled(
            this, Format(u"%s? %s?",
                         {LowerCase(GeneralRuntime2Const::KNFolders()), GeneralRuntime1Const::KNDate()}));
        return;
    }
    const std::unique_ptr<TStringList> folders = FoldersFromSameHead(SubSourceFolderEdit->Text());
    const std::int32_t basis = TimelineBasisOfItem(*DelicacyCombo, DelicacyCombo->ItemIndex());
    // Kept in a field because BuildFromFolder makes the output folder from it; the builder below
    // has to be given the same value, or texts would go to another folder. A negative basis is
    // stored as tlpb_unknown and refused by the next test.
    BuildSubCorpora_Delicacy = static_cast<std::uint8_t>(basis < 0 ? tlpb_unknown : basis);
    if (BuildSubCorpora_Delicacy == tlpb_unknown || BuildSubCorpora_Delicacy == tlpb_custom) {
        Kvane_error_dlgs_1::NotImplemented(this, GeneralRuntime1Const::KNCustom());
        return;
    }
    // The loop handles events while it runs, so without this a second click could start another
    // build on the same iterator.
    BuildButton->SetEnabled(false);
    ResetProgressPanels(false);
    const TCursor saved_cursor = Screen.Cursor();
    Screen.SetCursor(crHourGlass);
    // Cleared once: a stop ends the whole build, not just one folder.
    global_panic_state = panic_no_panic;
    // One builder serves all folders: texts of 1995 from two folders share one file and are
    // numbered through.
    subcorpora::TSubCorpusBuilder builder(results, static_cast<TTimeLinePlotbase>(BuildSubCorpora_Delicacy));
    try {
        for (int f = 0; f < folders->Count() && global_panic_state == panic_no_panic; ++f)
            BuildFromFolder((*folders)[f], builder);
        // Counts the sub-corpus files, not the texts in them. It is also shown after a stop, with
        // the files written up to then.
        ShowStatusMessage(Format(GeneralRuntime2Const::KNNFilesSaved(), {builder.FilesWritten()}));
    } catch (const std::exception& error) {
        // The exception ends the remaining folders too. Control then falls through to the lines
        // below, which restore the panels, the cursor and the button after success and failure
        // alike.
        Kvane_error_dlgs_2::ReportedAFact(this, Utf8ToUtf16(error.what()), 6280);
    }
    ResetProgressPanels(true);
    Screen.SetCursor(saved_cursor);
    BuildButton->SetEnabled(true);
}

} // namespace kn
