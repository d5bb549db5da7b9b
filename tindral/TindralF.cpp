/*
 * Builds a tool window of nine pages round one data holder and keeps its grids, source-text viewer
 * and status bar in step with that holder. The grids only borrow the holder's lists, so the lists
 * are detached before the holder is discarded. Opening a file or changing the page leaves marks in
 * the window list's Last_actions; RefreshDisplay leads to ShowActiveGrid, which acts on the marks
 * and then clears them. Missing analyses are computed on the way, when one of their pages is first
 * shown. Window messages and command-line parameters are the other ways in.
 */
#include "tindral/TindralF.h"

#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/shell/communicate_with_tindral.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/ui/ToolPagesU_ui.h"
#include "core/shell/ui/kvane_minimal_progress_ui.h"
#include "core/shell/ui/tool_data_module.h"
#include "core/zudedevance/tindral_buffer_processor.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/utf16_bytes.h"
#include "platform/ui/qt/control_align.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/win/instance.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/StartWizardC.h"
#include "tindral/frame/multi_tool_base_files.h"

#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kn {
namespace {

constexpr char16_t kSourceTextHint[] = u"Double-click a zudedevance line to see its source text";
constexpr std::uint32_t kEnglish = 1033;
// The collocates, plot, patterns, clusters and timeline pages.
constexpr int kFirstAnalysisPage = 1;
// These are indexes into kTindralPages: the timeline is page 5, and the filenames page, 6, already
// lies outside the range.
constexpr int kLastAnalysisPage = 5;
constexpr int kTimelineLinesPerRow = 3;
constexpr std::uint32_t kMsgTagVisibility = 0x140D;
constexpr std::uint32_t kEveryTag = 2147483647;
// Both special numbers sit at the top of the signed 32-bit range, far above the index of a real
// saved tag, so WMTagVisibility can tell them apart by value.
constexpr std::uint32_t kRecheckTagMenus = 2147483646;
// Marks of the pending display actions.
constexpr std::int32_t kDisplayChanged = 4;
// The marks are single bits that are ORed together in Last_actions, so a new mark needs a bit of
// its own.
constexpr std::int32_t kColumnsChanged = 256;
// A file or a member of a batch was opened.
constexpr std::int32_t kFileOpened = 16384;
// The question before a batch zip's members are listed.
constexpr char16_t kSeeBatchMembers[] = u"open the batch to see the individual lists";
constexpr std::int32_t kBatchChooserHelp = 2730;
constexpr std::int32_t kRowsChanged = 32768;

} // namespace

void TTindralSourceText::CorrectForFontScale(double scale) {
    auto scaling = static_cast<float>(scale);
    viewer_.CorrectForScreenResolucao(scaling);
}

UnicodeString SelectedRichEditText(const TRichEditBase& edit) {
    // Breaks are shortened to one character so that the selection's offsets fit the text. With
    // "ab\r\ncd", start 3 and length 2 select "cd"; in the unshortened text they would cut out the
    // line feed and "c".
    const UnicodeString text = StringReplace(edit.Text(), u"\r\n", u"\n", rfReplaceAll);
    const auto start = static_cast<std::size_t>(std::max(edit.SelStart(), 0));
    const auto length = static_cast<std::size_t>(std::max(edit.SelLength(), 0));
    // Negative offsets were raised to 0 above. An empty selection, or one that starts at or past
    // the end, gives empty text.
    if (length == 0 || start >= text.size())
        return {};
    return StringReplace(text.substr(start, length), u"\n", u"\r\n", rfReplaceAll);
}

// Rich mode, the state at the start, gives the whole RTF document decoded from UTF-8; plain mode
// gives only the text. SaveLines makes the same choice for files.
UnicodeString TTindralSourceText::LinesText() const {
    if (!rich_)
        return viewer_.Text();
    return Utf8ToUtf16(viewer_.RTFDocument());
}

bool TTindralSourceText::SaveLines(const UnicodeString& FileName) {
    if (rich_)
        return viewer_.SaveAsRTF(FileName, u"", u"");
    // Plain text is written as little-endian UTF-16 with its byte order mark.
    return SafeReplaceFile(FileName, Utf16LeWithMark(viewer_.Text()));
}

// Text and Number are set only when true is returned; on false the caller's values stay as they
// were.
bool TTindralSourceText::GotoNextKW(bool Previous, UnicodeString& Text, std::int32_t& Number) {
    if (viewer_.HighlightsFoundCount() == 0)
        return false;
    const TRichEditPosition_rec at = viewer_.GotoNextKW(Previous);
    if (at.char_pos < 0)
        return false;
    Text = SelectedRichEditText(viewer_);
    // The viewer counts highlights from 0 and the caller from 1, so the first highlight is
    // reported as 1.
    Number = viewer_.SelectedHighlight + 1;
    return true;
}

void TTindralSourceText::GreyOutAnyMarkup(
    const std::function<void(std::int32_t Done, std::int32_t Total)>& Progress) {
    // Progress may be empty and is tested at each call. The lambda refers to the parameter itself,
    // so the event must not be used after this method returns.
    auto found_one = [&Progress](std::int32_t here, std::int32_t text_length) {
        if (Progress)
            Progress(here, text_length);
    };
    viewer_.GreyOutAnyMarkup(TWhereAreWeEvent::Of(found_one), nullptr);
}

TFormTindral::TFormTindral(TComponent* owner) : TMainToolsForm(owner) {
    SetName(u"FormTindral");
    AdvOfficePager1 = new TAdvOfficePager(this);
    AdvOfficePager1->SetName(u"AdvOfficePager1");
    AdvOfficePager1->SetParent(this);
    for (std::size_t i = 0; i < kTindralPages.size(); ++i) {
        auto* page = new TAdvOfficePage(this);
        page->SetName(kTindralPages[i].name);
        page->SetCaption(kTindralPages[i].caption);
        page->SetTag(kTindralPages[i].tag);
        SetHelpContext(*page, kTindralPages[i].help_context);
        AdvOfficePager1->AddAdvPage(page);
        Pages[i] = page;
    }
    // The pages have to exist by now, because each grid is parented to the page its table row
    // names.
    for (std::size_t i = 0; i < kTindralGrids.size(); ++i) {
        auto* grid = new TKN_Grid(this);
        grid->SetName(kTindralGrids[i].name);
        grid->SetParent(Pages[static_cast<std::size_t>(kTindralGrids[i].page)]);
        Grids[i] = grid;
    }
    // The two named pointers rely on the order of kTindralGrids: row 0 is the zudedevance grid and
    // row 2 the plot grid.
    KNGridZudedevance = Grids[0];
    KNGridPlot = Grids[2];
    ConcMemoNotes = new TMemo(this);
    ConcMemoNotes->SetName(u"ConcMemoNotes");
    ConcMemoNotes->SetTag(26);
    // Index 8 in kTindralPages is the notes page; the source-text panel below uses index 7.
    // Reordering that table means changing both.
    ConcMemoNotes->SetParent(Pages[8]);
    ConcMemoNotes->SetBounds(0, 0, 600, 400);
    ConcMemoNotes->SetOnChange(TNotifyEvent(this, &TFormTindral::NotesChanged));
    SourceTextPanel = new TPanel(this);
    SourceTextPanel->SetName(u"SourceTextPanel");
    SourceTextPanel->SetParent(Pages[7]);
    SetAlign(*SourceTextPanel, alClient);
    SourceTextRichEdit1 = std::make_unique<TSourceTextRichEdit>(SourceTextPanel->ClientWidget());
    SourceTextRichEdit1->Widget()->setObjectName(QStringLiteral("SourceTextRichEdit1"));
    auto* source_layout = new QVBoxLayout(SourceTextPanel->ClientWidget());
    source_layout->setContentsMargins(0, 0, 0, 0);
    source_layout->addWidget(SourceTextRichEdit1->Widget());
    // The adapter keeps a reference to the viewer, so the viewer is made first. It is also
    // declared first in the class, which makes the adapter go before it at destruction.
    source_text_ = std::make_unique<TTindralSourceText>(*SourceTextRichEdit1);
    // The timer is connected here but not started. At interval 0 a running QTimer fires whenever
    // the event loop is idle, so a run has to set a real interval.
    TimerZudedevancing.setInterval(0);
    QObject::connect(&TimerZudedevancing, &QTimer::timeout, this, [this] { TimerZudedevancingTimer(); });
    // The connection is kept because the destructor has to cut it by hand. If no tab widget is
    // found, page_change_ stays empty and disconnecting it does nothing.
    if (auto* tabs = AdvOfficePager1->findChild<QTabWidget*>())
        page_change_ =
            QObject::connect(tabs, &QTabWidget::currentChanged, this, [this](int) { ActivePageChanged(); });
    DoCreate();
}

TFormTindral::~TFormTindral() {
    // The pages go with the base window, after this part of it.
    QObject::disconnect(page_change_);
    TimerZudedevancing.stop();
    // The holder goes before the tag handler it uses.
    DiscardData(false);
    // The adapter is a member of this class and is destroyed before the base part of the window,
    // so the pointer handed over in DoCreateStuff is withdrawn here.
    SetSourceText(nullptr);
    // The progress display outlives the status bar it writes into.
    SetProgressStatusBar(nullptr);
    // The grids go with the window; the window list forgets them first.
    Global_ToolWindows()->Clear();
}

// Gives nullptr both when there is no data and when the data holder is of another type, so callers
// have to test the result.
T_WholeTindralHolder* TFormTindral::Holder() const {
    return dynamic_cast<T_WholeTindralHolder*>(fData.get());
}

// Relies on the constructor having made the pager, the grids and the viewer. The grids are given
// their kinds and list types before they are registered with the window list, and their events are
// bound after that.
void TFormTindral::DoCreateStuff(TObject* Sender) {
    TMainToolsForm::DoCreateStuff(Sender);
    MyOfficePager = AdvOfficePager1;
    SetSourceText(source_text_.get());
    SourceTextRichEdit1->SetText(kSourceTextHint);
    ToolNameLabel->SetCaption(Tool_Name(tt_tindral));
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    // CreateDataHolder passes this handler on as a raw pointer, so it has to exist before a file
    // is opened or a run starts. Settings without a language, lcid 0, fall back to kEnglish.
    tag_handler_ = std::make_unique<TTindralTextTagHandler>(
        settings.language_info.lcid != 0 ? settings.language_info.lcid : kEnglish, 1252);
    AddLastFileItems();
    SetupGrids();
    TToolWindowsSetup setup;
    setup.main_form = this;
    setup.pager = AdvOfficePager1;
    setup.grid_popup = PopupMenuForGrids;
    setup.richedit_popup = PopupMenuSourceText;
    setup.notes_popup = AdvPopupMenuNotes;
    setup.click = TNotifyEvent(this, &TFormTindral::HandleCommandTag);
    setup.data = ToolDataModule();
    setup.status_bar = AdvOfficeStatusBar1;
    setup.toolbar = Toolbar;
    Global_ToolWindows()->SetUpToolWindows(setup);
    BindGridEvents();
    SetUpOwnControls();
    if (TDataModuleKorvane* dm = ToolDataModule())
        BindMenuCommands(dm->MainMenuDModule->Items(), TNotifyEvent(this, &TFormTindral::HandleCommandTag));
    SetToolWindowHasData(false);
}

void TFormTindral::BindGridEvents() {
    const TToolWindowGrids grids(Grids.begin(), Grids.end());
    SetGridTypingHandlers(grids, FrameGridTypingHandlers());
    // Starts from the frame's handlers and replaces four of them; those not named here keep the
    // frame's behaviour.
    TGridEventHandlers events = FrameGridEventHandlers();
    events.On_SaveDlg = [this](TObject* grid, bool& ok) { ChooseSaveFileName(grid, ok); };
    // Turns the frame's output parameter into a return value; the name is empty if GridGetFilename
    // leaves it alone.
    events.On_GetFilename = [this](TObject* grid) {
        UnicodeString name;
        GridGetFilename(grid, name);
        return name;
    };
    events.On_MergeWith = [this](TObject* grid) { MergeWithFile(grid); };
    events.On_StatusbarMessage = [this](TObject*, int row, int count, const UnicodeString& text,
                                        TUtilitiesStatusPanels kind) {
        PutRowInfoInStatusBar(*AdvOfficeStatusBar1, row, count, kind, text);
    };
    SetGridEventHandlers(grids, events);
    TMoreGridEventHandlers more;
    more.On_IsToolbarShowing = [this](TObject*) { return Toolbar != nullptr && Toolbar->Visible(); };
    more.On_ModifySourceTexts = [this](TObject* grid, int tag) { ModifySourceTextsCommand(grid, tag); };
    more.On_ShowSameFilenameTextFiles = [this](TObject* grid, int column, int row) {
        GridZudedevance_ShowSameFilenameTextFiles(grid, column, row);
    };
    more.On_ShowOrHideToolbar = [this](TObject* grid, bool shown) {
        // Only a grid that shows its own list may switch the toolbar, which belongs to the whole
        // window.
        if (Toolbar != nullptr && GridShowsOwnList(grid))
            Toolbar->SetVisible(shown);
    };
    BindBreakdown(more, {lt_zudedevance_list});
    SetMoreGridEventHandlers(grids, more);
}

void TFormTindral::SetupGrids() {
    TGeneralPlotSettings plot{};
    GetPlotSettings(plot);
    // Grids was filled in the order of kTindralGrids, so one index serves both.
    for (std::size_t i = 0; i < kTindralGrids.size(); ++i) {
        TKN_Grid* grid = Grids[i];
        grid->OwnerForm = this;
        grid->SetKindOfDisplay(kTindralGrids[i].kind);
        grid->SetCurrentListType(kTindralGrids[i].list_type);
    }
    KNGridPlot->Uniform_plot = plot.uniform_plot != 0;
    // Row 5 of kTindralGrids is the timeline. ShowActiveGrid restores this value when the grid has
    // fallen below it.
    Grids[5]->SetPreferredLinesPerRow(kTimelineLinesPerRow);
    AdvOfficePager1->SetActivePageIndex(0);
}

// The list returned belongs to the holder and must not be used once the holder is gone.
TKNSister* TFormTindral::HoldersListFor(TKorvaneList ListType) const {
    T_WholeTindralHolder* holder = Holder();
    if (holder == nullptr)
        return nullptr;
    switch (ListType) {
    case lt_zudedevance_list:
        return &holder->ZudedevanceList();
    case lt_collocate_list:
        return holder->AnalysisList(za_collocates);
    case lt_zudedevance_plot_list:
        return holder->AnalysisList(za_plot);
    case lt_zudedevance_pattern_list:
        return holder->AnalysisList(za_patterns);
    case lt_zudedevance_cluster_list:
        return holder->AnalysisList(za_clusters);
    case lt_conc_timeline_list:
        return holder->AnalysisList(za_timeline);
    case lt_filename_list:
        return &holder->TextFilesWithSearchWord();
    default:
        return nullptr;
    }
}

void TFormTindral::AttachListsToWindows() {
    if (!HasData())
        return;
    TOneToolWindowList& windows = *Global_ToolWindows();
    // Windows are numbered from 1, as tabs are in ShowActiveGrid. They are matched by list type
    // and not by position, so a window whose type is not in kTindralGrids is left alone.
    for (int n = 1; n < windows.Count(); ++n)
        for (const TTindralGridPage& page : kTindralGrids)
            if (windows.ListTypeOfWindow(n) == page.list_type) {
                windows.SetListOfWindow(n, HoldersListFor(page.list_type));
                windows.Items(n)->data.KindOfDisplay = page.kind;
            }
}

TKN_Grid* TFormTindral::ActiveGrid() const {
    const int page = AdvOfficePager1->ActivePageIndex();
    for (std::size_t i = 0; i < kTindralGrids.size(); ++i)
        if (kTindralGrids[i].page == page)
            return Grids[i];
    // Pages 7 and 8, the source text and the notes, have no row in kTindralGrids and end here.
    return nullptr;
}

TFrameGrid* TFormTindral::CurrentGrid() {
    // One shared wrapper is pointed at the current grid on each call, so a pointer from an earlier
    // call follows the change. The wrapper uses its grid untested, which is why nullptr is
    // returned when there is none.
    frame_grid_.grid = Global_ToolWindows()->CurrentGrid();
    return frame_grid_.grid != nullptr ? &frame_grid_ : nullptr;
}

// List pointers are held in two places, the window entries and the grids themselves, and both are
// cleared. DiscardData relies on this before it lets the holder go.
void TFormTindral::ForgetWindowLists() {
    TOneToolWindowList& windows = *Global_ToolWindows();
    for (int n = 1; n < windows.Count(); ++n)
        windows.ClearBaseList(n);
    for (TKN_Grid* grid : Grids) {
        grid->ClearList();
        grid->SetRowCount(2);
    }
}

void TFormTindral::ActivePageChanged() {
    if (HasData()) {
        // The window list still names the grid of the page being left, because ShowActiveGrid
        // moves it on only later. So this keeps the old page's position.
        if (TKN_Grid* grid = Global_ToolWindows()->CurrentGrid())
            grid->SaveCurrentPositions();
        // Comes before RefreshDisplay so that an analysis computed for this page is there when its
        // grid is drawn.
        PageShown(ActiveGrid());
        Global_ToolWindows()->Last_actions |= kDisplayChanged;
    }
    RefreshDisplay();
}

void TFormTindral::ShowActiveGrid() {
    TOneToolWindowList& windows = *Global_ToolWindows();
    const TKN_Grid* active = ActiveGrid();
    // Read before the switch below, which may give the grid another list; the comparison further
    // down needs the earlier one.
    const TKNSister* shown_before = active != nullptr ? active->CurrentKNList() : nullptr;
    // Pages count from 0 and tabs from 1, so page 6 is tab 7. On a page without a grid the method
    // returns with the marks untouched, and they wait for the next grid page.
    if (windows.SetCurrentGridToTab(AdvOfficePager1->ActivePageIndex() + 1) != tw_grid)
        return;
    TKN_Grid* grid = windows.CurrentGrid();
    if (grid == nullptr || grid->CurrentKNList() == nullptr)
        return;
    // A grid given another list shows it from its first row.
    if (grid->CurrentKNList() != shown_before)
        windows.Last_actions |= kDisplayChanged | kRowsChanged;
    // Copied after the marks for a new list are added, so they count in this pass too.
    const std::int32_t actions = windows.Last_actions;
    bool entries_shown = false;
    if (actions != 0) {
        grid->SetLanguage(fData->TextSettings_Language());
        // The row count is brought into line with the list before entries, widths and menu are
        // worked out.
        if ((actions & kRowsChanged) != 0)
            grid->MatchRowCountToList();
        if ((actions & (kDisplayChanged | kColumnsChanged | kFileOpened)) != 0) {
            // Only a value at or below 3 is set to 3: a timeline grid at 1 goes back to 3, one at
            // 5 keeps its 5.
            if (grid->CurrentListType() == lt_conc_timeline_list &&
                grid->PreferredLinesPerRow() <= kTimelineLinesPerRow)
                grid->SetPreferredLinesPerRow(kTimelineLinesPerRow);
            grid->ShowTotalEntriesandSetRowAndColTo1();
            // A hidden grid does not count as having told its entries, so the message further down
            // is sent for it as well.
            entries_shown = grid->isVisible();
        }
        grid->SetColumnWidths();
        if (TDataModuleKorvane* dm = ToolDataModule())
            windows.FitMenuToListType(*dm, TNotifyEvent(this, &TFormTindral::HandleCommandTag), grid);
    }
    // The status bar was cleared for the page: the grid tells its entries
    // and row again.
    if (!entries_shown)
        grid->DoStatusBarMessage(grid->Col(), grid->Row());
    grid->EndUpdate();
    if (TDataModuleKorvane* dm = ToolDataModule())
        dm->RedoMenuItemsCheckStates(mm_textbuf_is_template);
    // Cleared only after the grid has acted on the marks. The early returns above skip this, so no
    // pending change is lost.
    windows.Last_actions = 0;
}

TKorvaneholder* TFormTindral::CreateDataHolder(TKorvaneList ListType) {
    TMainToolsForm::CreateDataHolder(ListType);
    // A new holder starts without analyses, so the next analysis page may compute them again.
    analyses_tried_ = false;
    return new T_WholeTindralHolder(ListType, nullptr, tag_handler_.get(), false, false);
}

bool TFormTindral::PrepareToCloseData() {
    // A result made at another tool's request closes without the base window's check when the
    // setting says not to ask. In the other cases the base decides.
    if (tool_wants_tindral && !GetAskWhetherToSaveRunConcData())
        return true;
    return TMainToolsForm::PrepareToCloseData();
}

void TFormTindral::RefreshDisplay() {
    SetToolWindowHasData(HasData());
    // The page is shown before the grid because ShowActiveGrid writes the status bar afresh after
    // the page change.
    ShowActivePage(MyOfficePager);
    if (HasData())
        ShowActiveGrid();
}

void TFormTindral::DiscardData(bool ResetCaption) {
    TimerZudedevancing.stop();
    TimerZudedevancing.setInterval(0);
    // No grid may show a list of the holder that goes.
    ForgetWindowLists();
    analyses_tried_ = false;
    TMainToolsForm::DiscardData(ResetCaption);
}

void TFormTindral::ShowStartWizard(TKNFileDetails& Chosen) {
    // Without a wizard the request is dropped. Chosen is handed over by address, so it has to stay
    // alive while the wizard works with it.
    if (Wizard == nullptr)
        return;
    Wizard->SetChosenFiles(&Chosen);
    Wizard->Show();
    // The wizard asked for the texts: with them it comes to the front.
    Wizard->activateWindow();
    Wizard->ShowTextsState();
}

void TFormTindral::PageShown(TObject* Grid) {
    T_WholeTindralHolder* holder = Holder();
    if (holder == nullptr)
        return;
    TMainToolsForm::PageShown(Grid);
    // The analyses are computed when one of their pages is first shown, all
    // that are missing at once, in their order, and only once for the
    // holder: an analysis that finds nothing is not sought again on every
    // page.
    const int page = AdvOfficePager1->ActivePageIndex();
    // Computing starts only on pages 1 to 5, with at least one analysis missing and no earlier
    // attempt for this holder. If only the timeline is missing, opening the collocates page
    // computes just the timeline.
    if (page >= kFirstAnalysisPage && page <= kLastAnalysisPage && !analyses_tried_ &&
        !(holder->CollocatesComputed() && holder->PatternsComputed() && holder->PlotComputed() &&
          holder->ClustersComputed() && holder->TimeLineComputed()))
        ComputeMissingAnalyses();
    // Plot hits can be stepped through when their contexts were kept.
    SetPlotPreviousNextButtonsVisible(AdvOfficeStatusBar1->Bar(),
                                      holder->plot_settings.include_context_strings_in_compute != 0);
    AdvOfficeStatusBar1->update();
}

void TFormTindral::ComputeMissingAnalyses() {
    T_WholeTindralHolder* holder = Holder();
    // Set before the work starts, so a page change that arrives while it runs does not start it a
    // second time.
    analyses_tried_ = true;
    // The cursor in use is remembered and put back at the end, so a caller's own hourglass
    // survives.
    const TCursor cursor = Screen.Cursor();
    Screen.SetCursor(crHourGlass);
    // Progress display is optional; without it the analyses run all the same.
    TProgressClass* progress = Global_ProgressClass();
    if (progress != nullptr)
        progress->ClearAllAndShow(CentreOfWindow(), t_Tool);
    if (!holder->CollocatesComputed())
        holder->ComputeCollocates();
    if (!holder->PatternsComputed())
        holder->ComputePatterns();
    if (!holder->PlotComputed())
        holder->ComputePlot();
    if (!holder->ClustersComputed())
        holder->ComputeClusters();
    if (!holder->TimeLineComputed())
        holder->ComputeTimeline();
    if (progress != nullptr)
        progress->Hide();
    Screen.SetCursor(cursor);
}

bool TFormTindral::StartOpeningFile(TForm* Form) {
    // Everything below uses fData untested, so it relies on the base having made the holder when
    // it returns true.
    if (!TMainToolsForm::StartOpeningFile(Form))
        return false;
    if (fData->MainFile.Number_within_Zipfile > 0) {
        // A batch zip holds one result per member: the zip's own holder
        // only named it, and the user may pick a member in the chooser.
        const UnicodeString zip = fData->MainFile.filename;
        // The zip's name was copied first because it lives in the holder that is discarded here.
        DiscardData(false);
        // The busy mark and the cursor are reset before the question, since this branch returns
        // without reaching the resets at the end.
        Global_Busy_Dont_Show_Data = false;
        Screen.SetCursor(crDefault);
        PutAStatusbarInfo(AdvOfficeStatusBar1->Bar(), u"", tusp_info);
        if (Kvane_error_dlgs_2::DoYouWantToDoX(this, kSeeBatchMembers, kBatchChooserHelp))
            ChooseFromBatchZip(zip);
        RefreshDisplay();
        // False even after a member was picked: the zip itself did not become the window's data,
        // and the display has already been refreshed.
        return false;
    }
    // The reading shows its progress in the window's status bar.
    TProgressClass* progress = Global_ProgressClass();
    if (progress != nullptr)
        progress->ClearAllAndShow(CentreOfWindow(), t_Tool);
    bool loaded = false;
    // A standard exception counts as a failed read, so the steps below still end the busy state,
    // restore the cursor and hide the progress.
    try {
        loaded = fData->ReadWholeFromFile(fData->MainFile.filename, tt_tindral).b1 != 0;
    } catch (const std::exception&) {
        loaded = false;
    }
    if (loaded)
        SetupForListType(lt_zudedevance_list);
    FinishOpeningFile(loaded);
    if (loaded) {
        // The mark has to be set before RefreshDisplay, which hands it to ShowActiveGrid; there it
        // makes the grid show its entries from the top.
        Global_ToolWindows()->Last_actions |= kFileOpened;
        ApplySavedWindowSizeWithinScreen();
    }
    // These resets run whether or not the file was read.
    Global_Busy_Dont_Show_Data = false;
    Screen.SetCursor(crDefault);
    PutAStatusbarInfo(AdvOfficeStatusBar1->Bar(), u"", tusp_info);
    if (progress != nullptr)
        progress->Hide();
    if (loaded)
        RefreshDisplay();
    return loaded;
}

void TFormTindral::TimerZudedevancingTimer() {
    // The tick only raises a flag, and the status bar is written in ShowCurrentHit. Relaxed order
    // is enough because no other data is passed along with the flag.
    TindralProgressSnippetWanted.store(true, std::memory_order_relaxed);
}

void TFormTindral::ShowCurrentHit(std::int32_t N, const UnicodeString& Text) {
    // N serves as both row and count: the newest line is also the number found so far.
    PutRowInfoInStatusBar(*AdvOfficeStatusBar1, N, N, tusp_message, Text);
    // Lowered before the yield: a tick handled during the yield then raises the flag anew, and its
    // request is not wiped out.
    TindralProgressSnippetWanted.store(false, std::memory_order_relaxed);
    MyYieldProcess();
}

void TFormTindral::StartFromParameters() {
    TMainToolsForm::StartFromParameters();
    tool_wants_tindral = false;
    const std::vector<UnicodeString> params = ProgramParameters();
    // The first parameter decides whether there is anything to do. Then one of three ways is
    // taken: another tool's request, a file to open, or a follow-up search.
    if (!params.empty() && !params.front().empty()) {
        if (parms.tool_wanted != tt_no_tool_at_all) {
            // Another tool's request: a hand-over file that cannot be read
            // whole runs nothing, and the user hears which file it was.
            PrepareRequestList(parms.tool_wanted);
            if (!fForTindralList->ReadFromTempfile())
                Kvane_error_dlgs_1::FailedToRead(fForTindralList->TempFilename());
            else
                tool_wants_tindral = true;
        } else if (!CurrentMainFile.filename.empty() && CurrentMainFile.ListType != lt_none_in_use) {
            // The result is not needed: StartOpeningFile ends the busy state itself, and the
            // display is refreshed below in either case.
            StartOpeningFile(this);
        } else {
            if (global_keeping_log) {
                AddToLogFile(u"parameter = " + params.front() + u" ");
                AddToLogFile(Format(u"follow =%s, and context = %s",
                                    {UnicodeString(parms.Has(pf_follow) ? u"yes" : u"no"),
                                     UnicodeString(parms.Has(pf_follow_context) ? u"yes" : u"no")}));
            }
            if (parms.Has(pf_follow))
                FollowUpSearch(parms.Has(pf_follow_context));
        }
    }
    if (tool_wants_tindral) {
        // The tag lists are read again before the run, so that it works with their present state.
        if (tag_handler_ != nullptr)
            tag_handler_->ReloadModifiedTagLists(nullptr);
        ZudedevanceForOtherTool();
    }
    RefreshDisplay();
}

TPoint TFormTindral::CentreOfWindow() const {
    const QPoint centre = mapToGlobal(rect().center());
    return TPoint{centre.x(), centre.y()};
}

void TFormTindral::WMTagVisibility(std::uint32_t WParam, std::int32_t LParam) {
    T_WholeTindralHolder* holder = Holder();
    TKN_Grid* grid = Global_ToolWindows()->CurrentGrid();
    if (holder == nullptr || grid == nullptr)
        return;
    if (WParam == kRecheckTagMenus) {
        holder->CheckMenuItemsAfterLoadFromFile();
    } else {
        // Any other number is no saved tag and changes nothing.
        std::vector<TVisibleTagRec> tags = holder->ArrayOfSavedTags();
        // The vector is a local copy, so the new states count only once SetArrayOfSavedTags hands
        // it back. With WParam 2 and LParam 0 only the tag at index 2 is coloured; with kEveryTag
        // the loop changes each one.
        for (std::size_t i = 0; i < tags.size(); ++i)
            if (WParam == kEveryTag || WParam == i)
                tags[i].sem_colorir = LParam == 0;
        holder->SetArrayOfSavedTags(tags);
    }
    grid->update();
}

// The window's own messages end here with a return, and the rest go on to the base window.
void TFormTindral::WndProc(TMessage& Message) {
    if (Message.Msg == kMsgStartZudedevance) {
        WMStartZudedevance(static_cast<std::uint32_t>(Message.WParam),
                           static_cast<std::int32_t>(Message.LParam));
        return;
    }
    if (Message.Msg == kMsgTagVisibility) {
        WMTagVisibility(Message.WParam, Message.LParam);
        return;
    }
    // A command for the grid of the active page.
    if (Message.Msg == WM_KN_GRID_COMMAND) {
        // The message counts as handled even when no grid is current; it is then dropped and does
        // not reach the base.
        if (TKN_Grid* grid = Global_ToolWindows()->CurrentGrid())
            grid->WMUser(Message);
        return;
    }
    TMainToolsForm::WndProc(Message);
}

} // namespace kn
