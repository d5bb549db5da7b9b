// The "Corpus Sampler" page of the corpus checker: a random sample of the
// texts of a folder or of a list file, shown in a grid and saved as a
// zipped text set.
#include "components/gridcells/GridHandlerU.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions_lists.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "genpack3/kvane_error_dlgs_3.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "platform/zip/zip_archive.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tools/corpuslint/Corpus_CheckU.h"
#include "tools/corpuslint/Corpus_CheckU_sampler.h"
#include "tools/corpuslint/FolderOrListF.h"

namespace kn {
namespace {

// The help number handed to the reduce question and to the reports this page shows.
constexpr std::int32_t kSamplerHelp = 6060;

} // namespace

// Fills the two pages in one go: the inputs go on `settings`, the buttons on `actions`, and the
// grid on Pages[5], so that page must exist before this is called. The click handlers read these
// controls through the form's fields, so nothing on the sampler may be used earlier.
void TFormCorpusChecker::MakeSamplerPages(TAdvOfficePage* settings, TAdvOfficePage* actions) {
    // Places labels on the settings page only. No pointer is kept, because nothing changes a label
    // afterwards.
    auto label = [&](const char16_t* caption, std::int32_t left, std::int32_t top) {
        auto* l = new TLabel(this);
        l->SetParent(settings);
        l->SetCaption(caption);
        l->SetBounds(left, top, 120, 18);
    };
    label(u"sample size", 8, 10);
    SampleSizeSpin = new TAdvSpinEdit(this);
    SampleSizeSpin->SetName(u"SampleSizeSpin");
    SampleSizeSpin->SetParent(settings);
    // A sample of nothing is no sample: the draw would still take one line.
    SampleSizeSpin->SetMinValue(1);
    SampleSizeSpin->SetMaxValue(1000000);
    SampleSizeSpin->SetValue(100);
    SampleSizeSpin->SetBounds(130, 8, 90, 24);
    SamplerFileTypeCombo = new TmyAdvFilterCombo(this);
    SamplerFileTypeCombo->SetName(u"SamplerFileTypeCombo");
    SamplerFileTypeCombo->SetParent(settings);
    SamplerFileTypeCombo->SetBounds(240, 8, 220, 24);
    SetCorpusFileTypes(*SamplerFileTypeCombo);
    SamplePreferenceGroup = new TRadioGroup(this);
    SamplePreferenceGroup->SetName(u"SamplePreferenceGroup");
    SamplePreferenceGroup->SetParent(settings);
    SamplePreferenceGroup->SetCaption(u"preference");
    // The position of an item is its meaning: SamplePreferenceOf gets the bare index, so items
    // can't be reordered or inserted without changing that function too. None is chosen here,
    // which counts as anywhere.
    SamplePreferenceGroup->Items().Add(u"top quarter");
    SamplePreferenceGroup->Items().Add(u"middle quarter");
    SamplePreferenceGroup->Items().Add(u"bottom quarter");
    SamplePreferenceGroup->Items().Add(u"anywhere");
    SamplePreferenceGroup->SetBounds(8, 38, 220, 100);
    label(u"Source folder", 240, 40);
    SamplerFolderEdit = new TElFolderNameEdit(this);
    SamplerFolderEdit->SetName(u"SamplerFolderEdit");
    SamplerFolderEdit->SetParent(settings);
    SamplerFolderEdit->SetBounds(240, 60, 420, 24);
    SampleFromFolderButton = AddButton(actions, u"Random sample from folder", 21, 8, 8);
    SampleFromFolderButton->SetName(u"SampleFromFolderButton");
    SampleFromFolderButton->SetOnClick(TNotifyEvent(this, &TFormCorpusChecker::SampleFromFolderClick));
    SampleFromListButton = AddButton(actions, u"Random sample from a list", 21, 8, 40);
    SampleFromListButton->SetName(u"SampleFromListButton");
    SampleFromListButton->SetOnClick(TNotifyEvent(this, &TFormCorpusChecker::SampleFromListClick));
    SaveZippedSetButton = AddButton(actions, u"Save zipped text set", 702, 176, 8);
    SaveZippedSetButton->SetName(u"SaveZippedSetButton");
    SaveZippedSetButton->SetOnClick(TNotifyEvent(this, &TFormCorpusChecker::SaveZippedSetClick));
    // Offered, and does nothing.
    RTFCopyButton = AddButton(actions, u"RTF copy", -1, 176, 40);
    RTFCopyButton->SetName(u"RTFCopyButton");
    SampleGrid = new TKNSimpleVirtualGrid(this);
    SampleGrid->SetName(u"SampleGrid");
    SampleGrid->SetParent(Pages[5]);
}

// Locks the grid together with both draw buttons, so a second draw can't be started by a click
// while the first is still filling SampleFileslist.
void TFormCorpusChecker::EnableSampling(bool enabled) {
    SampleGrid->SetEnabled(enabled);
    SampleFromFolderButton->SetEnabled(enabled);
    SampleFromListButton->SetEnabled(enabled);
}

// The common end of both kinds of draw. It must run after SampleFileslist has its new lines, since
// the grid's rows are set up again here, and it undoes the EnableSampling(false) made at the start
// of the draw.
void TFormCorpusChecker::SampleDrawn() {
    SampleGrid->SetRowCountAndLineHeight();
    SampleGrid->Invalidate();
    SetMainProgressPercent(0);
    EnableSampling(true);
    ShowStatusMessage(u"");
}

void TFormCorpusChecker::SampleFromFolderClick(TObject*) {
    const UnicodeString folder = SamplerFolderEdit->Text();
    if (folder.empty()) {
        // The first page is brought forward before the message, and the return comes before
        // anything is locked or cleared, so the last sample stays as it was.
        SamplerPager->SetActivePageIndex(0);
        Kvane_error_dlgs_2::FormNotFilled(this, Format(u"%s?", {GeneralRuntime2Const::KNFolder()}));
        return;
    }
    EnableSampling(false);
    const TCursor saved_cursor = Screen.Cursor();
    Screen.SetCursor(crHourGlass);
    // The iterator is shared with the sub-corpora page, so each setting this draw depends on is
    // given again after the clearing instead of being taken as left.
    corpus_iterator.Clear(true);
    corpus_iterator.SetHeadDir(ExcludeTrailingPathDelimiter(folder));
    corpus_iterator.SetIncludeSubFolders(true);
    // A head folder that is itself a filters folder keeps its sub-folders.
    corpus_iterator.SetExcludedDirs(folder.find(u"/FILTERS") == UnicodeString::npos ? u"FILTERS" : u"");
    corpus_iterator.SetFileMask(SamplerFileTypeCombo->GetCurrentFileMask());
    corpus_iterator.SetReadZipfiles(false);
    // Both events are set for each draw, because a sub-corpora build replaces them with empty
    // ones.
    corpus_iterator.OnFilesProgress =
        TIteratorPercentEvent::Of<&TUtilitiesBaseRepositoryForm::SetMainProgressPercent>(this);
    corpus_iterator.OnFolderExamined =
        TIteratorFolderEvent::Of<&TUtilitiesBaseRepositoryForm::ShowStatusMessage>(this);
    corpus_iterator.IterateFindingFiles();
    // Oldest first, so "top quarter" means the oldest texts.
    corpus_iterator.BuildDetailedList(ss_date, ss_none);
    // This list is owned here and lives until the handler ends, so it outlasts the draw that reads
    // from it.
    const std::unique_ptr<TStringList> found = corpus_iterator.DetailedList().GetAsStringlist();
    CopyRandomSampleFromStringlistAtoB(
        *found, SampleFileslist, SampleSizeSpin->Value(),
        corpus_sampler::SamplePreferenceOf(SamplePreferenceGroup->ItemIndex()));
    Screen.SetCursor(saved_cursor);
    SampleDrawn();
    // Reported last, when the cursor is back and the controls are enabled again, so the message
    // doesn't appear over a locked page.
    if (SampleFileslist.Count() == 0)
        Kvane_error_dlgs_2::ReportedAFact(
            this, Format(GeneralRuntime2Const::KNXTextFiles(), {GeneralRuntime2Const::KNTooFew()}),
            kSamplerHelp);
}

// Draws from the lines of a text file. The lines are not checked against the disk here; a line
// whose file is missing is dealt with when the set is zipped.
void TFormCorpusChecker::SampleFromListClick(TObject*) {
    TOpenDialog dialog;
    dialog.Filter = u"Text files (*.txt)|*.txt|All files (*.*)|*.*";
    dialog.FilterIndex = 1;
    // Cancelling leaves before anything is locked, so the earlier sample and the buttons need no
    // restoring.
    if (!dialog.Execute())
        return;
    EnableSampling(false);
    TStringList list;
    try {
        list.LoadFromFile(dialog.FileName);
    } catch (const std::exception&) {
        // The cursor has not been changed yet, so the controls are all there is to restore.
        // SampleFileslist still holds the earlier sample.
        Kvane_error_dlgs_1::FailedToRead(dialog.FileName);
        EnableSampling(true);
        return;
    }
    const TCursor saved_cursor = Screen.Cursor();
    Screen.SetCursor(crHourGlass);
    // Read once, so that the size named in the question is the size that is drawn.
    const std::int32_t size = SampleSizeSpin->Value();
    const UnicodeString reduce = Format(GeneralRuntime2Const::KNReduceToN(), {static_cast<double>(size)});
    // Answering no doesn't cancel: the branch below then takes the whole list as the sample, in
    // its own order, and the size and the preference play no part.
    if (Kvane_error_dlgs_2::DoYouWantToDoX(this, reduce, kSamplerHelp)) {
        CopyRandomSampleFromStringlistAtoB(
            list, SampleFileslist, size,
            corpus_sampler::SamplePreferenceOf(SamplePreferenceGroup->ItemIndex()));
        // Said as a folder draw says it, rather than leaving an empty grid
        // unexplained.
        if (SampleFileslist.Count() == 0)
            Kvane_error_dlgs_2::ReportedAFact(
                this, Format(GeneralRuntime2Const::KNXTextFiles(), {GeneralRuntime2Const::KNTooFew()}),
                kSamplerHelp);
    } else {
        SampleFileslist.Assign(list);
    }
    Screen.SetCursor(saved_cursor);
    SampleDrawn();
}

// Zips whatever SampleFileslist holds at the moment, from either kind of draw. The texts are read
// from disk only now, so this can fail long after the sample was drawn.
void TFormCorpusChecker::SaveZippedSetClick(TObject*) {
    TSaveDialog dialog;
    dialog.DefaultExt = u"zip";
    dialog.Filter = u"Zip files (*.zip)|*.zip|All files (*.*)|*.*";
    if (!dialog.Execute())
        return;
    try {
        // The callback runs before each text is added, which lets the program yield during a long
        // save.
        corpus_sampler::SaveZippedTextSet(SampleFileslist, dialog.FileName, [] { MyYieldProcess(); });
    } catch (const std::exception& error) {
        // The exception's text is taken as UTF-8 and converted for the dialog. The return keeps
        // the saved message from following a failure.
        Kvane_error_dlgs_2::ReportedAFact(this, Utf8ToUtf16(error.what()), kSamplerHelp);
        return;
    }
    Kvane_error_dlgs_3::SavedOKOpenNow(this, dialog.FileName, u"");
}

} // namespace kn
