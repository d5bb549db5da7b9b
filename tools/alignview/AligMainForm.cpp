// Making the aligner's window, opening a document and showing its pages.
#include "tools/alignview/AligMainForm.h"

#include "core/input/TagHandlingGeneral.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/ui/SearchAndReplaceUMar2012_ui.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/WideMasks.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types.h"
#include "genpack3/LinguasNoSistemaU.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/control_align.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/place_control.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/frame/multi_tool_base.h"
#include "tindral/frame/multi_tool_base_files.h"
#include "tools/alignview/AlignerColours.h"
#include "tools/alignview/AlignerEditor.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace kn {
namespace {

// The tag handler's language when the shared settings name none.
constexpr std::int32_t kEnglish = 1033;
// The help contexts of the pages.
constexpr std::int32_t kTextPagesHelp = 5230;
constexpr std::int32_t kNotesPageHelp = 1120;
constexpr std::int32_t kConcPageHelp = 5960;
constexpr std::int32_t kNotesTag = 26;
// Room below the ribbon's last row of controls, and the least height of
// the text pages below the ribbon.
constexpr int kRibbonBottomMargin = 6;
constexpr int kLeastPagesHeight = 200;
// The controller's code for changed settings; the document then takes the
// style's highlight colours.
constexpr std::int32_t kSettingsChangedCode = 233;

TTextStringGridVirtual* MakeGrid(TFormAligMainForm* form, TAdvOfficePage* page, const char16_t* name) {
    auto* grid = new TTextStringGridVirtual(form);
    grid->SetName(name);
    grid->SetParent(page);
    SetAlign(*grid, alClient);
    return grid;
}

TAdvOfficePage* MakePage(TFormAligMainForm* form, TAdvOfficePager* pager, const char16_t* name,
                         const UnicodeString& caption, std::int32_t help) {
    auto* page = new TAdvOfficePage(form);
    page->SetName(name);
    page->SetCaption(caption);
    SetHelpContext(*page, help);
    pager->AddAdvPage(page);
    return page;
}

} // namespace

// DoCreateStuff works on the pager, the grids and the ribbon's controls, so both Make methods must
// have run before DoCreate.
TFormAligMainForm::TFormAligMainForm(TComponent* owner) : TMainToolsForm(owner) {
    SetName(u"FormAligMainForm");
    resize(900, 640);
    MakePages();
    MakeRibbon();
    DoCreate();
}

TFormAligMainForm::~TFormAligMainForm() {
    // Set first, so that SettingsChanged and ShowActivePage do nothing if discarding the document
    // calls back into the window.
    destroying_ = true;
    // The document goes before the grids it was handed.
    DiscardData(false);
}

void TFormAligMainForm::MakePages() {
    PageControl = new TAdvOfficePager(this);
    PageControl->SetName(u"PageControl");
    PageControl->SetParent(this);
    // The order of these four calls is the page order, and FindActiveGrid casts the page index
    // straight to TAlignerTabs. A page added or moved here must be matched in that enumeration and
    // in TheGrids, which DoCreateStuff lists in the same order.
    PageParas = MakePage(this, PageControl, u"PageParas", u"paragraphs", kTextPagesHelp);
    PageSents = MakePage(this, PageControl, u"PageSents", u"sentences", kTextPagesHelp);
    PageNotes = MakePage(this, PageControl, u"PageNotes", u"notes", kNotesPageHelp);
    PageConc = MakePage(this, PageControl, u"PageConc", GeneralRuntime2Const::KNParallelZudedevance(),
                        kConcPageHelp);
    ParaGrid = MakeGrid(this, PageParas, u"ParaGrid");
    SentGrid = MakeGrid(this, PageSents, u"SentGrid");
    ConcGrid = MakeGrid(this, PageConc, u"ConcGrid");
    NotesEditorMemo = new TMemo(this);
    NotesEditorMemo->SetName(u"NotesEditor");
    NotesEditorMemo->SetParent(PageNotes);
    SetAlign(*NotesEditorMemo, alClient);
    NotesEditorMemo->SetOnChange(TNotifyEvent(this, &TFormAligMainForm::NotesChanged));
    // OnChanging comes before the change and can refuse it through its bool; OnChange comes after
    // it and refreshes the window.
    PageControl->OnChanging = TMethodEvent<TObject*, int, bool&>(this, &TFormAligMainForm::PageChanging);
    PageControl->OnChange = TNotifyEvent(this, &TFormAligMainForm::ActivePageChanged);
}

// Places a button at left and moves left past it with a gap of 2, so that calls in a row lay out a
// bar: widths of 60 from 0 put the buttons at 0, 62 and 124. The action is not tied to the button
// itself but kept in ribbon_actions_ under its address, so that every click passes through
// RibbonClick, which can hold it back during an opening.
TAdvGlowButton* TFormAligMainForm::RibbonButton(TWinControl* bar, const char16_t* name,
                                                const char16_t* caption, int& left,
                                                std::function<void()> action, int width) {
    auto* button = PlaceControl<TAdvGlowButton>(bar, this, name, left, 2, width, 26);
    button->SetCaption(caption);
    button->SetOnClick(TNotifyEvent(this, &TFormAligMainForm::RibbonClick));
    ribbon_actions_[button] = std::move(action);
    left += width + 2;
    return button;
}

void TFormAligMainForm::MakeRibbon() {
    Ribbon = new TAdvOfficePager(this);
    Ribbon->SetName(u"Ribbon");
    Ribbon->SetParent(this);
    // As tall as its rows need, once they are placed (FitRibbonToItsRows).
    Ribbon->SetBounds(0, 0, 900, 0);
    auto* format = new TAdvOfficePage(this);
    format->SetName(u"RibbonFormat");
    format->SetCaption(u"Format");
    Ribbon->AddAdvPage(format);
    auto* settings = new TAdvOfficePage(this);
    settings->SetName(u"RibbonSettings");
    settings->SetCaption(u"Settings");
    Ribbon->AddAdvPage(settings);

    auto* seek = PlaceControl<TToolBar>(format, this, u"ToolBarSeek", 0, 0, 900, 30);
    int left = 0;
    ButtonSkip = RibbonButton(
        seek, u"ButtonSkip", u"skip", left, [this] { SkipUnusualLine(); }, 60);
    ButtonStop = RibbonButton(
        seek, u"ButtonStop", u"stop", left, [this] { StopUnusualLineSearch(); }, 60);
    ButtonUnusual =
        RibbonButton(seek, u"ButtonUnusual", u"unusual lines", left, [this] { FindUnusualLines(); });
    ButtonWord = RibbonButton(
        seek, u"ButtonWord", u"word", left, [this] { SaveCommand(false, 17); }, 60);
    ButtonSeekNext =
        RibbonButton(seek, u"ButtonSeekNext", u"seek next", left, [this] { SeekSearchWord(true); });
    ButtonSeekPrevious =
        RibbonButton(seek, u"ButtonSeekPrevious", u"seek previous", left, [this] { SeekSearchWord(false); });
    ButtonClearSearches =
        RibbonButton(seek, u"ButtonClearSearches", u"clear searches", left, [this] { ClearSearches(); });
    ButtonShowConc = RibbonButton(
        seek, u"ButtonShowConc", u"show parallel zudedevance", left, [this] { ParallelZudedevance(); }, 170);

    auto* change = PlaceControl<TToolBar>(format, this, u"ToolBarChange", 0, 32, 900, 30);
    left = 0;
    // The label is 200 wide and takes no part in RibbonButton's counting, so left is moved past it
    // and its gap of 2 by hand.
    UnusualLabel = PlaceControl<TLabel>(change, this, u"UnusualLabel", left, 6, 200, 20);
    left += 202;
    ButtonCutLine = RibbonButton(
        change, u"ButtonCutLine", u"cut line", left, [this] { DoLineAction(vwr_remove_line); }, 64);
    ButtonTrim = RibbonButton(
        change, u"ButtonTrim", u"trim", left, [this] { DoLineAction(vwr_trim); }, 50);
    ButtonHeading = RibbonButton(
        change, u"ButtonHeading", u"heading", left, [this] { DoLineAction(vwr_set_as_heading); }, 64);
    ButtonEdit = RibbonButton(
        change, u"ButtonEdit", u"edit", left, [this] { DoLineAction(vwr_edit); }, 50);
    ButtonInsertLine = RibbonButton(
        change, u"ButtonInsertLine", u"insert line", left, [this] { DoLineAction(vwr_insert_blank); }, 80);
    ButtonTrimAll = RibbonButton(
        change, u"ButtonTrimAll", u"trim all", left, [this] { TrimAll(); }, 64);
    ButtonTrimAll->Widget()->setToolTip(QStringLiteral("cleans up the text"));
    ButtonDoSuggestion = RibbonButton(
        change, u"ButtonDoSuggestion", u"OK", left,
        [this] {
            // The tag carries the suggested action as a number. A negative tag means there is no
            // suggestion, and the click does nothing.
            if (ButtonDoSuggestion->Tag() >= 0)
                DoLineAction(static_cast<TViewerUnusualAction>(ButtonDoSuggestion->Tag()));
        },
        40);
    CheckBoxSuggestion = PlaceControl<TCheckBox>(change, this, u"CheckBoxSuggestion", left, 4, 220, 22);
    CheckBoxSuggestion->SetOnClick(TNotifyEvent(this, &TFormAligMainForm::CheckBoxSuggestionClick));

    // This bar and the joining bar share the third row: the first takes 0 to 200 and the second
    // starts at 202, both at top 64.
    auto* language = PlaceControl<TToolBar>(format, this, u"ToolBarLanguage", 0, 64, 200, 30);
    LanguageCombo = PlaceControl<TComboBox>(language, this, u"LanguageCombo", 0, 2, 196, 26);
    LanguageCombo->SetOnChange(TNotifyEvent(this, &TFormAligMainForm::LanguageComboChange));
    auto* joining = PlaceControl<TToolBar>(format, this, u"ToolBarJoining", 202, 64, 400, 30);
    left = 0;
    ButtonJoinDown = RibbonButton(
        joining, u"ButtonJoinDown", u"join down", left, [this] { DoLineAction(vwr_join_above); }, 80);
    ButtonJoinUp = RibbonButton(
        joining, u"ButtonJoinUp", u"join up", left, [this] { DoLineAction(vwr_join_above); }, 80);
    ButtonSplit = RibbonButton(
        joining, u"ButtonSplit", u"split", left, [this] { DoLineAction(vwr_split); }, 60);
    ButtonSplit->Widget()->setToolTip(QStringLiteral("splits one line into two"));

    auto* display = PlaceControl<TToolBar>(settings, this, u"ToolBarSettings", 0, 0, 900, 60);
    CheckSeekLowerCase = PlaceControl<TCheckBox>(display, this, u"CheckSeekLowerCase", 0, 4, 170, 22);
    CheckSeekLowerCase->SetCaption(u"seek lower-case lines");
    CheckSeekLowerCase->SetChecked(true);
    auto* short_label = PlaceControl<TLabel>(display, this, u"LabelShortLine", 176, 6, 140, 20);
    short_label->SetCaption(u"short line characters");
    SpinShortLine = PlaceControl<TAdvSpinEdit>(display, this, u"SpinShortLine", 318, 2, 70, 26);
    SpinShortLine->SetMinValue(0);
    SpinShortLine->SetMaxValue(1000);
    SpinShortLine->SetValue(25);
    left = 396;
    ButtonColours = RibbonButton(
        display, u"ButtonColours", u"colours", left, [this] { ShowColours(); }, 70);
    // Here left is 468, the colours button having started at 396 and taken 70 and the gap of 2, so
    // the spin edit below stands at 530.
    auto* size_label = PlaceControl<TLabel>(display, this, u"LabelFontSize", left, 6, 60, 20);
    size_label->SetCaption(u"font-size");
    SpinFontSize = PlaceControl<TAdvSpinEdit>(display, this, u"SpinFontSize", left + 62, 2, 60, 26);
    SpinFontSize->SetMinValue(8);
    SpinFontSize->SetMaxValue(40);
    SpinFontSize->SetValue(11);
    // Connected after the range and the starting value are set, so that setting them cannot call
    // the handler while the window is still being built.
    SpinFontSize->SetOnChange(TNotifyEvent(this, &TFormAligMainForm::SpinFontSizeChange));
    // Has to come last, since it measures the controls placed above.
    FitRibbonToItsRows();
}

// Finds the lowest bottom edge and the furthest right edge over the rows of all ribbon pages, then
// sizes the ribbon and the window's least size from them. The third Format row ends at 64 + 30 =
// 94, below the Settings bar's 60, so 94 is the height taken. The ribbon is one size for both
// pages and does not change when the user turns between them.
void TFormAligMainForm::FitRibbonToItsRows() {
    // The rows are as wide as their controls reach, however wide the bars.
    QSize rows(0, 0);
    for (int i = 0; i < Ribbon->AdvPageCount(); ++i) {
        TAdvOfficePage* page = Ribbon->AdvPages(i);
        for (int r = 0; r < page->ControlCount(); ++r) {
            const TControl* row = page->Controls(r);
            rows.setHeight(std::max(rows.height(), row->Top() + row->Height()));
            // A row that is not a window control has no children to measure: the cast gives null,
            // the loop below ends at once, and only the row's height counts. For a bar the
            // children decide: the change bar is placed 900 wide, but its last control, the check
            // box, starts at 628 and ends at 848.
            const auto* bar = dynamic_cast<const TWinControl*>(row);
            for (int c = 0; bar != nullptr && c < bar->ControlCount(); ++c) {
                const TControl* control = bar->Controls(c);
                rows.setWidth(std::max(rows.width(), row->Left() + control->Left() + control->Width()));
            }
        }
    }
    // The tabs take the top of the ribbon and a frame goes round the page.
    int chrome = 0;
    // sizeHint gives the tab bar's height even before the window has been laid out. The frame
    // counts twice, above and below the page. With no tab widget found, nothing is added.
    if (const auto* tabs = Ribbon->findChild<QTabWidget*>()) {
        const int frame = tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs);
        chrome = tabs->tabBar()->sizeHint().height() + 2 * frame;
    }
    const int height = rows.height() + chrome + kRibbonBottomMargin;
    // The ribbon is never made narrower than it is, only widened to hold its rows.
    Ribbon->SetBounds(0, 0, std::max(Ribbon->Width(), rows.width()), height);
    setMinimumSize(rows.width() + kRibbonBottomMargin, height + kLeastPagesHeight);
}

void TFormAligMainForm::RibbonClick(TObject* Sender) {
    // A command given during an opening would work on a half-read document, so the click is queued
    // and passes through here again later. If another opening is under way by then, it is queued
    // once more.
    if (opening_) {
        after_opening_.push_back([this, Sender] { RibbonClick(Sender); });
        return;
    }
    const auto found = ribbon_actions_.find(Sender);
    if (found != ribbon_actions_.end())
        found->second();
}

void TFormAligMainForm::DoCreateStuff(TObject* Sender) {
    TMainToolsForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    MyOfficePager = PageControl;
    Toolbar = Ribbon;
    checking_display = false;
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    // Made before any document, because CreateDataHolder hands each holder the plain pointer. The
    // handler must therefore outlive the document, which the destructor discards in its body,
    // before the members go.
    tag_handler_ = std::make_unique<TTindralTextTagHandler>(
        settings.language_info.lcid != 0 ? settings.language_info.lcid : kEnglish, 1252);
    ToolNameLabel->SetCaption(Tool_Name(tt_viewer_aligner));
    current_language = 0;
    ActiveGrid = {};
    SetupGrids();
    FillLanguageCombo();
    NotesEditorMemo->SetTag(kNotesTag);
    // Indexed by page: the notes page has no text grid of its own, hence the null in third place.
    TheGrids = {ParaGrid, SentGrid, nullptr, ConcGrid};
    // Gives the parallel page a kind of line to go by even when neither text page has been active
    // with a document yet.
    LastActiveGrid.shows = tsp_sentence;
    for (TTextStringGridVirtual* grid : {ParaGrid, SentGrid, ConcGrid})
        BindGridEvents(grid);
    StyleTextGrids();
    PageControl->SetVisible(false);
    Ribbon->SetActivePageIndex(0);
    // Stays hidden until ShowRibbonWithData finds a document.
    Ribbon->SetVisible(false);
    ShowParallelPage(false);
    AddLastFileItems();
    if (TDataModuleKorvane* dm = ToolDataModule())
        SetUpMenu(*dm);
    setAcceptDrops(true);
    SetToolWindowHasData(false);
    ClearUnusualDisplay();
}

void TFormAligMainForm::DoActivateStuff(TObject* Sender) {
    TMainToolsForm::DoActivateStuff(Sender);
    // Languages chosen in the Language Chooser while this window was in the
    // background are offered when it comes back.
    FillLanguageCombo();
    // Has to follow the refill, which may have changed the entries the combo box was pointing at.
    ShowRowLanguageInCombo();
}

void TFormAligMainForm::DoShowStuff(TObject* Sender) {
    TMainToolsForm::DoShowStuff(Sender);
    ClearUnusualDisplay();
    RefreshDisplay();
}

void TFormAligMainForm::ConnectStatusBarClick() {
    TMainToolsForm::ConnectStatusBarClick();
    SetHelpContext(*PageParas, kTextPagesHelp);
    SetHelpContext(*PageSents, kTextPagesHelp);
    SetHelpContext(*PageNotes, kNotesPageHelp);
    SetHelpContext(*PageConc, kConcPageHelp);
}

void TFormAligMainForm::SettingsChanged(std::int32_t Code) {
    if (!destroying_)
        TMainToolsForm::SettingsChanged(Code);
}

void TFormAligMainForm::StyleTextGrids() {
    for (TTextStringGridVirtual* grid : {ParaGrid, SentGrid, ConcGrid}) {
        grid->SetComponentStyle(Global_TMSStyle);
        grid->MinLineHeight = 8;
    }
}

// PageChanging refuses a page change while there is no document, which is the state when
// DoCreateStuff calls this. The flag lets this one change through and must be cleared straight
// after, or user changes during a search would no longer be refused.
void TFormAligMainForm::SetupGrids() {
    // The window's own page reset is no user's page change: it is never
    // refused.
    resetting_pages_ = true;
    PageControl->SetActivePageIndex(tat_sents);
    resetting_pages_ = false;
}

TFrameGrid* TFormAligMainForm::CurrentGrid() {
    // The frame's result-grid interface is not the text grid's: the window
    // answers its own questions through ActiveGrid.
    return nullptr;
}

// More than a question: it also brings ActiveGrid up to date with the page now shown.
bool TFormAligMainForm::HasActiveGrid() {
    FindActiveGrid();
    return ActiveGrid.current_grid != nullptr;
}

// Sets ActiveGrid from the page shown; other methods read it without checking the page again, so
// it must be called after a page change or when a document comes or goes. Without a document the
// grid is null, while the kind of line keeps its old value.
void TFormAligMainForm::FindActiveGrid() {
    // The pager may have no active page and give a negative index, which is taken as the first
    // page.
    ActiveGrid.grid_tab = static_cast<TAlignerTabs>(std::max(0, PageControl->ActivePageIndex()));
    ActiveGrid.current_grid = nullptr;
    if (HasData()) {
        switch (ActiveGrid.grid_tab) {
        case tat_paras:
            ActiveGrid.current_grid = ParaGrid;
            ActiveGrid.shows = tsp_paragraph;
            LastActiveGrid = ActiveGrid;
            break;
        case tat_sents:
            ActiveGrid.current_grid = SentGrid;
            ActiveGrid.shows = tsp_sentence;
            LastActiveGrid = ActiveGrid;
            break;
        case tat_conc:
            ActiveGrid.current_grid = ConcGrid;
            // The parallel page goes on with the kind of line last looked at. Turning to it from
            // the paragraphs leaves tsp_paragraph here, and ShowActivePage then counts paragraphs
            // for the status bar.
            ActiveGrid.shows = LastActiveGrid.shows;
            break;
        case tat_notes:
            // The notes page borrows the sentence grid and leaves LastActiveGrid alone, so that a
            // visit to the notes does not change what the parallel page shows.
            ActiveGrid.current_grid = SentGrid;
            ActiveGrid.shows = tsp_notes;
            break;
        }
    }
    ButtonColours->SetEnabled(ActiveGrid.grid_tab != tat_notes);
}

TKorvaneholder* TFormAligMainForm::CreateDataHolder(TKorvaneList ListType) {
    TMainToolsForm::CreateDataHolder(ListType);
    // The callbacks hold this window's pointer, so the holder must not outlive the window. The
    // page count less 2 leaves the paragraph and sentence pages, so a page added in MakePages
    // changes the number passed here.
    return new T_WholeViewerHolder(
        [this] {
            // Worked out at each call, so the point is the window's centre where it stands then:
            // at x 100 and 900 wide, 550.
            return TPoint{x() + width() / 2, y() + height() / 2};
        },
        [this](std::int32_t n) { ShowEntriesCount(n); }, PageControl->AdvPageCount() - 2,
        [this](const UnicodeString&) { TerminateApplication(); }, tag_handler_.get(), nullptr, TheGrids,
        ListType);
}

void TFormAligMainForm::CloseData() {
    TMainToolsForm::CloseData();
    // Undo steps belong to the lines of the document just closed.
    undo_.reset();
    ShowParallelPage(false);
    // Asked after the base class has closed the data, so that the window and ribbon follow what is
    // left.
    SetToolWindowHasData(HasData());
    ShowRibbonWithData();
}

namespace {

// Marks the window as opening for the time of one opening, openings within
// it included.
class TOpeningUnderWay {
public:
    explicit TOpeningUnderWay(bool& opening) : opening_(opening), was_(opening) { opening_ = true; }
    // Puts back the earlier value instead of false. When an opening inside another ends, the flag
    // stays true until the outer one ends, and it is put back even when an exception leaves the
    // block.
    ~TOpeningUnderWay() { opening_ = was_; }
    TOpeningUnderWay(const TOpeningUnderWay&) = delete;
    TOpeningUnderWay& operator=(const TOpeningUnderWay&) = delete;

private:
    bool& opening_;
    bool was_;
};

} // namespace

bool TFormAligMainForm::StartOpeningFile(TForm* Form) {
    bool opened = false;
    {
        TOpeningUnderWay opening(opening_);
        opened = OpenFileNow(Form);
    }
    // Must stand outside the block above: while the guard lives, opening_ is true and this call
    // would return without doing anything.
    RunWhatWaitedForOpening();
    return opened;
}

void TFormAligMainForm::RunWhatWaitedForOpening() {
    if (opening_ || after_opening_.empty())
        return;
    // After the opening has returned to the message loop, as if the user
    // had given them then.
    QTimer::singleShot(0, this, [this] {
        std::vector<std::function<void()>> waiting;
        // The commands are moved out before they run, because one of them may start an opening or
        // be queued again, and adding to the vector being walked would spoil the loop.
        // close_waiting_ is cleared first for the same reason: a Close that meets a new opening
        // must be able to queue itself again.
        waiting.swap(after_opening_);
        close_waiting_ = false;
        for (const std::function<void()>& command : waiting)
            command();
    });
}

// Opens the file named in CurrentMainFile without touching the waiting commands. Callers must hold
// a TOpeningUnderWay and call RunWhatWaitedForOpening afterwards, as StartOpeningFile and
// StartFromParameters do. If the base class refuses, the method returns before it changes undo,
// pages or caption; if the reading fails, the half-made document is discarded.
bool TFormAligMainForm::OpenFileNow(TForm* Form) {
    if (!TMainToolsForm::StartOpeningFile(Form))
        return false;
    const UnicodeString opened = CurrentMainFile.filename;
    // Undo belongs to the lines of the document it was done on.
    undo_.reset();
    ShowParallelPage(false);
    T_WholeViewerHolder* doc = Doc();
    bool loaded = false;
    if (CurrentMainFile.ListType == lt_aligner_plaintext_list) {
        loaded = OpenPlainTextFile();
    } else {
        loaded = doc->ReadWholeFromFile(CurrentMainFile.filename, tt_viewer_aligner).b1 != 0;
        if (loaded)
            doc->CopyDataLoadedToGrids();
    }
    FinishOpeningFile(loaded);
    Opened_OK = loaded && HasData();
    if (Opened_OK) {
        RestyleAfterOpen();
        // The caption names the aligned file just opened, never one opened
        // before in this window; a text read is a new document, with no
        // file until it is saved.
        SetToolCaption(*this, Doc()->MainFile.filename.empty() ? UnicodeString(kUnsavedTitle) : opened);
        SetupForListType(Doc()->MainFile.ListType);
        FindActiveGrid();
        // Tells the RefreshDisplay below to set up the grids for the new lines. Without it
        // ShowActivePage would only refresh the search items and colours.
        pending_new_data = true;
    } else {
        DiscardData(true);
    }
    RefreshDisplay();
    Global_Busy_Dont_Show_Data = false;
    return Opened_OK;
}

// Everything that steers the reading (header, markup, part of file, talk language) is put on the
// document before ReadWholeFromFile. False means that the user chose not to go on or that the
// reading failed, and OpenFileNow then discards the document.
bool TFormAligMainForm::OpenPlainTextFile() {
    T_WholeViewerHolder* doc = Doc();
    const UnicodeString name = CurrentMainFile.filename;
    const char16_t* end_of_header = GetEndOfDocHeader();
    // A null pointer becomes an empty string, and an empty end mark turns header cutting off.
    doc->EndOfHeader = end_of_header != nullptr ? UnicodeString(end_of_header) : UnicodeString();
    doc->CuttingHeader = !doc->EndOfHeader.empty();
    doc->OnlyPartOfFile = GetTextSelectingBetween();
    TTextsett_rec32 shared{};
    GetTextSettings(shared);
    // Markup is ignored when both its opening and its closing character are set.
    doc->RemovingMarkup = shared.ignore_tags[0] != 0 && shared.ignore_tags[6] != 0;
    doc->DoingTalkLanguageSRT = false;
    ShowStatusMessage(Format(GeneralRuntime1Const::KNOpeningX(), {name}));
    // Fits subtitle files with a two-character language code, such as "talk.en_srt"; a plain
    // "talk.srt" has no underscore and does not match.
    if (MatchesMask(name, u"*.??_srt")) {
        doc->DoingTalkLanguageSRT = Kvane_error_dlgs_2::IsThisTheTalkLanguageQ(this);
        const UnicodeString timings = ChangeFileExt(name, u".timings");
        // The tests run in this order so that the user is asked as little as possible. For
        // "talk.en_srt" the question about the missing "talk.timings" comes only if this is not
        // the talk's own language and the file is not there.
        if (!doc->DoingTalkLanguageSRT && !FileExists(timings) &&
            !Kvane_error_dlgs_2::FileNotFoundGoOnQ(this, ExtractFileName(timings), 4859))
            return false;
    }
    const bool read = doc->ReadWholeFromFile(name, tt_viewer_aligner).b1 != 0;
    // The document is new: it has no file of its own until saved, when the
    // text's name is proposed as an aligned file.
    doc->MainFile.filename.clear();
    if (!read)
        return false;
    // A text named "talk.txt" is proposed as "talk.ali".
    doc->SuggestedFilename = ChangeFileExt(name, u".ali");
    doc->CopyDataLoadedToGrids();
    current_language = 0;
    doc->UpdateSettingsFromTextbuf(kSettingsChangedCode);
    ShowFirstLanguageInCombo();
    return true;
}

void TFormAligMainForm::RestyleAfterOpen() {
    StyleTextGrids();
}

void TFormAligMainForm::StartFromParameters() {
    // The start's own wait (AwaitStartFromParameters) ends with it.
    opening_ = false;
    {
        TOpeningUnderWay opening(opening_);
        StartFromParametersNow();
    }
    RunWhatWaitedForOpening();
}

void TFormAligMainForm::StartFromParametersNow() {
    TMainToolsForm::StartFromParameters();
    const std::vector<UnicodeString> params = ProgramParameters();
    const TKorvaneList type = CurrentMainFile.ListType;
    // Opens a file only when the program was given a first parameter that is not empty, a file
    // name is known, and its list type is one this window can show.
    if (!params.empty() && !params.front().empty() && !CurrentMainFile.filename.empty() &&
        (type == lt_aligner_list || type == lt_aligner_plaintext_list || type == lt_viewer_list)) {
        // Calls OpenFileNow and not StartOpeningFile, since the caller already holds the guard.
        // The refresh inside OpenFileNow has cleared pending_new_data, so it is set again for the
        // refresh below.
        if (OpenFileNow(this))
            pending_new_data = true;
    }
    RefreshDisplay();
}

void TFormAligMainForm::ShowRibbonWithData() {
    // The ribbon holds the line commands the aligning is done with: it shows
    // with a document whatever the tools' toolbar option says.
    Ribbon->SetVisible(HasData());
    AlignControls();
}

void TFormAligMainForm::RefreshDisplay() {
    checking_display = true;
    // HasActiveGrid also updates ActiveGrid, which ShowActivePage relies on further down, so this
    // call must come before it.
    SetToolWindowHasData(HasData() && HasActiveGrid());
    ShowRibbonWithData();
    if (HasData())
        ResetProgressPanels(true);
    ShowActivePage();
    Global_Busy_Dont_Show_Data = false;
    checking_display = false;
}

void TFormAligMainForm::ShowActivePage() {
    if (destroying_)
        return;
    TMainToolsForm::ShowActivePage(PageControl);
    T_WholeViewerHolder* doc = Doc();
    if (doc != nullptr) {
        // Setting up the grids is the slow part, so it is done only for new or merged data. A mere
        // page change goes on to the search items, colours and status bar.
        if (pending_new_data || pending_merged) {
            const std::int32_t languages = doc->languages_in_use();
            for (TTextStringGridVirtual* grid : {SentGrid, ParaGrid}) {
                grid->OnLoadProgress = TProgressChangedFunct::Of<&TFormAligMainForm::GridLoadProgress>(this);
                grid->SetupTheStrings(languages, true, true);
                // Lets the window draw its progress, but also lets clicks and a closing in. During
                // an opening RibbonClick and closeEvent queue these, so the document is not taken
                // away in the middle of this loop.
                QCoreApplication::processEvents();
            }
        }
        doc->AssignSearchItemsToTextGrids(*SentGrid, *ParaGrid);
        for (TTextStringGridVirtual* grid : {SentGrid, ParaGrid})
            grid->SetSearchRecColoursAndStyles(doc->SearchAndFont());
        // A search still running on the page just left is told to stop.
        if (pending_page_change)
            doc->MustStopSearch = true;
        ShowRowLanguageInCombo();
        // Showing the page cleared the status bar: the entries are the
        // lines of the first language on the page shown, paragraphs or
        // sentences.
        const TAlignerTabs tab = ActiveGrid.shows == tsp_paragraph ? tat_paras : tat_sents;
        // With no language in use there is no first language to ask for its lines, so the count is
        // 0.
        ShowEntriesCount(doc->languages_in_use() > 0 ? doc->DataManager->Lines(tab, 0).Count() : 0);
    }
    // The flags ask for one refresh only and are cleared even when there was no document to show.
    pending_new_data = pending_page_change = pending_merged = false;
}

void TFormAligMainForm::ShowLoadProgress(std::int32_t percent) {
    SetMainProgressPercent(percent);
}

bool TFormAligMainForm::GridLoadProgress(int percent) {
    ShowLoadProgress(percent);
    return true;
}

void TFormAligMainForm::ShowEntriesCount(std::int32_t n) {
    ShowEntriesCountInStatusBar(*AdvOfficeStatusBar1, n);
}

// An empty caption leaves the tab's present one. The page is hidden and shown, never removed, so
// the page indexes stay the same. Showing it also turns to it, and the tab is made visible first
// for that reason.
void TFormAligMainForm::ShowParallelPage(bool show, const UnicodeString& caption) {
    if (!caption.empty())
        PageConc->SetCaption(caption);
    if (auto* tabs = PageControl->findChild<QTabWidget*>())
        tabs->setTabVisible(tat_conc, show);
    conc_page_shown = show;
    if (show)
        PageControl->SetActivePageIndex(tat_conc);
}

void TFormAligMainForm::ActivePageChanged(TObject*) {
    FindActiveGrid();
    // Set before the refresh, which uses the flag to stop a running search and then clears it.
    pending_page_change = true;
    RefreshDisplay();
}

void TFormAligMainForm::PageChanging(TObject*, int, bool& Allow) {
    if (resetting_pages_) {
        Allow = true;
        return;
    }
    // The change has not happened yet, so this finds the page being left, and it is that page's
    // grid that must not be busy.
    FindActiveGrid();
    Allow = HasData() && ActiveGrid.current_grid != nullptr && !GridIsBusy() &&
            !(SearchReplaceDlg != nullptr && SearchReplaceDlg->BusyInSearch);
}

// Goes by ActiveGrid as last set, so FindActiveGrid should have run first, as in PageChanging.
// Having no grid counts as not busy.
bool TFormAligMainForm::GridIsBusy() const {
    const TTextStringGridVirtual* grid = ActiveGrid.current_grid;
    return grid != nullptr && (grid->TextStringGridBusy() || grid->BusySearching);
}

void TFormAligMainForm::NotesChanged(TObject*) {
    NotesModified = true;
}

void TFormAligMainForm::TerminateApplication() {
    TerminateProgram();
}

void TFormAligMainForm::closeEvent(QCloseEvent* event) {
    if (opening_) {
        // The document is half made: the window closes once it is whole,
        // asking then as always whether to save it.
        event->ignore();
        // However often the user tries to close during one opening, a single Close is queued, so
        // the question about saving does not come up repeatedly.
        if (!close_waiting_)
            after_opening_.push_back([this] { Close(); });
        close_waiting_ = true;
        return;
    }
    TMainToolsForm::closeEvent(event);
    // The base class may turn the closing down, and then the document must stay. It is discarded
    // only once the event has been accepted.
    if (event->isAccepted())
        DiscardData(false);
}

} // namespace kn
