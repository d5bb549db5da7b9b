// The tool main window's word cloud of a list, the replacement of a text in
// the file names a result was made from, the status-bar text of a timeline
// entry and the "Breakdown" dialog's opener and counting routine.
#include "core/devodore_stuff/ui/word_cloud_form.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/ui/SearchAndReplaceUMar2012_ui.h"
#include "core/shell/work_derived.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "platform/rtl/sysutils.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/frame/BreakdownF.h"
#include "tindral/frame/BreakdownF_logic.h"
#include "tindral/frame/MainToolsF.h"
#include "tindral/frame/WordCloudOptionsF.h"
#include "tindral/frame/multi_tool_base_analyses_logic.h"

#include <QGuiApplication>

namespace kn {

namespace {

// Gathers what the analysis dialogs need from a grid's current list and carries out what they ask
// for. The word cloud and the breakdown begin only if the list is of a suitable class and
// GridShowsOwnList agrees, and each keeps its dialog for later use. The cloud draws its entries
// from the list through a callback, while the breakdown dialog calls back into this window to have
// the counting done. Replacing in file names works on the holder it is given instead, and saves
// that again only if the user agrees.
TKNBaseLemmaMatchCapableList* ListShownBy(TObject* Grid) {
    auto* grid = dynamic_cast<TKN_Base_Grid*>(Grid);
    return grid != nullptr ? dynamic_cast<TKNBaseLemmaMatchCapableList*>(grid->CurrentKNList()) : nullptr;
}

// The wait cursor for as long as it lives.
class THourglass {
public:
    // Qt keeps override cursors on a stack, so each one set must be matched by one restore.
    // Leaving it to the destructor keeps the two paired even when an exception is thrown.
    THourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~THourglass() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time, so copying is ruled out.
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;
};

} // namespace

// --- Word cloud

void TMainToolsForm::GridComputeWordCloud(TObject* Grid) {
    const TKNBaseLemmaMatchCapableList* list = ListShownBy(Grid);
    if (list == nullptr || !GridShowsOwnList(Grid))
        return;
    // Only these two types of list have their options asked for; the others use the settings
    // already in cloudData.
    const bool ask = list->ListType() == lt_collocate_list || list->ListType() == lt_zudedevance_pattern_list;
    ShowWordCloud(Grid, ask, ExtractFileName(Caption()));
}

bool TMainToolsForm::AskWordCloudOptions(TKNBaseLemmaMatchCapableList& List) {
    return AskWordCloudOptionsFor(List);
}

void TMainToolsForm::ShowWordCloud(TObject* Grid, bool AskOptions, const UnicodeString& Caption) {
    TKNBaseLemmaMatchCapableList* list = ListShownBy(Grid);
    if (list == nullptr || !GridShowsOwnList(Grid))
        return;
    if (WordCloudForm == nullptr)
        WordCloudForm = new TFormWordCloud(this, ToolDataModule());
    // The counter goes back to 0 before the list is read, so that a second cloud does not carry on
    // from where the last one stopped.
    list->cloudData.nextWordCloudNum = 0;
    if (AskOptions && !AskWordCloudOptions(*list))
        return;
    // Comes after the options were asked, so the form gets the frequency limits as they stand
    // after the answers.
    WordCloudForm->LoadSettings(list->cloudData.lowest_frequency, list->cloudData.highest_frequency,
                                list->CloudDataNeedsSorting(), list->GetAllowCaseChange(),
                                list->GetOutputCase());
    // The callback holds a plain pointer to the list, so the list must stay alive for as long as
    // the form may ask for entries.
    WordCloudForm->ComputeTheCloud(list,
                                   Format(GeneralRuntime2Const::KNListTypeCloudFromFile(),
                                          {ListTypeAsString(list->ListType()), Caption}),
                                   [list] { return list->GetNextCloudDatum(); });
}

// --- File names

void TMainToolsForm::ReplaceInFilenames(TObject* Grid, TKorvaneholder* Holder, UnicodeString& Search,
                                        UnicodeString& Replacement) {
    // Both texts are emptied first, so a caller that gets them back empty knows that no
    // replacement was made.
    Search.clear();
    Replacement.clear();
    if (Holder == nullptr || Holder->KNBaseFilenames() == nullptr)
        return;
    if (FilenameReplaceDlg == nullptr) {
        FilenameReplaceDlg = new TFormSearchAndReplaceFilename(this);
        FilenameReplaceDlg->DataModule = ToolDataModule();
    }
    auto* grid = dynamic_cast<TKN_Base_Grid*>(Grid);
    if (FilenameReplaceDlg->ShowModal() != mrOk)
        return;
    const UnicodeString search = FilenameReplaceDlg->SearchText();
    const UnicodeString replacement = FilenameReplaceDlg->ReplacementText();
    const std::int32_t replaced = Holder->KNBaseFilenames()->DoAFilenameSearchAndReplace(
        search, replacement, FilenameReplaceDlg->PathOnly());
    if (replaced > 0) {
        // Handed back only when at least one name was changed; a search without a hit counts as
        // nothing done.
        Search = search;
        Replacement = replacement;
        if (grid != nullptr)
            grid->update();
        const UnicodeString main_file = Holder->MainFile.filename;
        // Saving is offered only if the holder has a main file that still exists on disk.
        if (!main_file.empty() && FileExists(main_file) &&
            Kvane_error_dlgs_1::OKtoSaveAgainAs(this, main_file)) {
            // Must precede the save, so that what is written already takes the replacement into
            // account.
            Holder->UpdateSearchReplaceFilenames(search, replacement);
            // A failed save leaves the main file's name as it was.
            const QWidget* client = ClientWidget();
            // This window's own data is saved through SaveDataWithNotes; another holder is saved
            // directly, with the size of the client area and the screen's logical resolution.
            const bool saved = Holder == fData.get() ? SaveDataWithNotes(main_file)
                                                     : Holder->SaveToFile(main_file, client->height(),
                                                                          client->width(), logicalDpiY());
            if (saved)
                Kvane_error_dlgs_1::SavedOK(this, main_file);
            else
                Kvane_error_dlgs_1::FailedToSave(main_file);
        }
    }
    if (grid != nullptr)
        grid->update();
}

void TMainToolsForm::SearchReplaceFilenames(TObject* Grid) {
    if (!GridShowsOwnList(Grid))
        return;
    UnicodeString search;
    UnicodeString replacement;
    // The two texts are required by the call, but nothing more is done with them here.
    ReplaceInFilenames(Grid, fData.get(), search, replacement);
}

// --- Timeline texts

UnicodeString TMainToolsForm::TimelineDetailsText(const TTimeLineDataRec& Entry) {
    // The kn:: picks the free function; without it the method would call itself without end.
    return kn::TimelineDetailsText(Entry);
}

// --- Breakdown

void TMainToolsForm::ShowBreakdown(TObject* Grid, const TKorvaneList_set& ListTypes) {
    auto* grid = dynamic_cast<TKN_Base_Grid*>(Grid);
    TKNBaseLemmaMatchCapableList* list = ListShownBy(Grid);
    if (grid == nullptr || list == nullptr || !GridShowsOwnList(Grid) ||
        !ListTypes.Contains(list->ListType()))
        return;
    // Remembered because BreakdownForm is no longer null afterwards, and the starting choice
    // further down is meant for a new dialog only.
    const bool created_now = BreakdownForm == nullptr;
    if (created_now)
        BreakdownForm = new TFormBreakdown(this);
    // The dialog names columns by their place among the headings; the list
    // reads them by their true columns.
    BreakdownForm->SetTheHeaders(
        [this](TKNBaseLemmaMatchCapableList& l, bool cumulative_on, TSummaryArrays& arrays,
               const std::vector<UnicodeString>& searches, std::int32_t breakdown_column,
               std::int32_t cumulative_column, std::int32_t search_column, bool breakdown_on) {
            BreakdownRequested(l, cumulative_on, arrays, searches, l.Original_Column(breakdown_column),
                               l.Original_Column(cumulative_column), l.Original_Column(search_column),
                               breakdown_on);
        },
        dynamic_cast<TDrawGrid*>(grid)->Col(), list);
    // Applied only when the dialog is new, so a choice the user made in it earlier is not
    // overridden.
    if (created_now && list->ListType() == lt_zudedevance_list)
        BreakdownForm->SetBreakDownToFiles();
    // Some lists have no search words and give null. The words go only into an empty memo, so text
    // typed there stays.
    if (const std::unique_ptr<TStringList> words = list->SearchWordsAsStringlist())
        BreakdownForm->FeedTheMemoIfEmpty(*words);
    BreakdownForm->Show();
}

// Called by the dialog, with the columns already changed to true ones. The results go back through
// Arrays, which belongs to the caller.
void TMainToolsForm::BreakdownRequested(TKNBaseLemmaMatchCapableList& List, bool CumulativeOn,
                                        TSummaryArrays& Arrays, const std::vector<UnicodeString>& Searches,
                                        std::int32_t BreakdownColumn, std::int32_t CumulativeColumn,
                                        std::int32_t SearchColumn, bool BreakdownOn) {
    {
        // The inner block ends the wait cursor as soon as the counting is done, before the note is
        // added.
        THourglass hourglass;
        BreakdownSummaryStats(List, CumulativeOn, Arrays, Searches, BreakdownColumn, CumulativeColumn,
                              SearchColumn, BreakdownOn);
    }
    // The note goes into the window's data, so it is left out when there is none.
    if (HasData())
        fData->AddOneLaterNote(
            Format(GeneralRuntime1Const::KNProcedureEquals(), {GeneralRuntime1Const::KNBreakdownOfResults()}),
            u"");
}

} // namespace kn
