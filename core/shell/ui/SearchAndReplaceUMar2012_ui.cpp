/*
 * Holds two dialogs: one searches a grid and can replace what it finds, the other asks for a
 * replacement within file names. For the first, Setup must come before showing, because
 * DoShowStuff reads the grid, headings and mode stored there. OK then builds the request and calls
 * RunSearch, and the run comes back through the methods in the window-side section to read rows,
 * show hits and wait for an answer. That waiting processes events, so the buttons' handlers run
 * while ButtonOKClick is still active further up the stack. Hiding or closing the window cancels
 * the search engine.
 */
#include "core/shell/ui/SearchAndReplaceUMar2012_ui.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack3/grid_utilities.h"
#include "genpack3/headingsU.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/control_align.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/place_control.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "sharedbuf/sharedbuf_records.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace kn {

namespace {

namespace gr2 = GeneralRuntime2Const;

constexpr int32_t kSearchHelpContext = 1440;
constexpr int32_t kReplaceHelpContext = 1420;
constexpr int32_t kOKPicture = 140;
constexpr int32_t kHelpPicture = 144;
constexpr int32_t kCancelPicture = 139;
// The window keeps this far from the screen's right and bottom edges.
constexpr int kScreenEdgeGap = 10;

// Usable in the constructor's initialiser list, before the dialog has any members of its own. The
// record starts zeroed, so a field that GetTextSettings leaves alone reads as 0.
TTextsett_rec32 TextSettings() {
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    return settings;
}

// Takes text from a fixed array that need not end in a zero: reading stops at the first zero or at
// size, whichever comes first. An array of 4 filled to the last place gives all 4 characters.
UnicodeString FixedText(const char16_t* text, size_t size) {
    size_t n = 0;
    while (n < size && text[n] != 0)
        ++n;
    return UnicodeString(text, n);
}

// Enter in the search box acts as OK.
class SearchBoxEnter : public QObject {
public:
    // The search combo box is passed as the QObject parent and so deletes the filter with itself.
    // The dialog is only referred to, not owned.
    SearchBoxEnter(QObject* parent, TSearchReplaceDlg* dialog) : QObject(parent), dialog_(dialog) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Key_Return is the main key and Key_Enter the one on the numeric pad; both must be
            // tested. Returning true swallows the press, so the edit does not handle it as well.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                dialog_->ButtonOKClick(dialog_);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TSearchReplaceDlg* dialog_;
};

} // namespace

// --- TSearchReplaceDlg

TSearchReplaceDlg::TSearchReplaceDlg(TComponent* owner)
    : TTMSStyleableRepositoryForm(owner),
      TSearchReplaceRun(TextSettings().language_info.lcid, TextSettings().ignore_tags) {
    SetName(u"SearchReplaceDlg");
    resize(460, 250);
    SetHelpContext(*this, kSearchHelpContext);
    PanelTop = PlaceControl<TPanel>(this, this, u"PanelTop", 0, 0, 460, 110);
    SetAlign(*PanelTop, alTop);
    auto* column_label = PlaceControl<TLabel>(PanelTop, this, u"LabelColumn", 8, 4, 140, 18);
    column_label->SetCaption(u"Search column");
    ElListBox1 = PlaceControl<TListBox>(PanelTop, this, u"ElListBox1", 8, 22, 140, 80);
    ElListBox1->SetOnClick(TNotifyEvent(this, &TSearchReplaceDlg::ElListBox1Click));
    auto* search_label = PlaceControl<TLabel>(PanelTop, this, u"LabelSearch", 156, 4, 200, 18);
    search_label->SetCaption(u"Search for");
    ElComboBoxSearch = PlaceControl<TElComboBox>(PanelTop, this, u"ElComboBoxSearch", 156, 22, 200, 26);
    ElComboBoxSearch->SetAutoHistory(true);
    // The filter has to sit on the inner line edit, which is what receives the key presses. A
    // combo box without one simply gets no Enter handling.
    if (auto* line = ElComboBoxSearch->findChild<QLineEdit*>())
        line->installEventFilter(new SearchBoxEnter(ElComboBoxSearch, this));
    // Shared by both panels: the panel decides where the button lies, while the click always goes
    // to a method of this dialog.
    auto button = [&](TWinControl* parent, const char16_t* name, int left, int top, const char16_t* caption,
                      void (TSearchReplaceDlg::*click)(TObject*)) {
        auto* b = PlaceControl<TAdvGlowButton>(parent, this, name, left, top, 80, 28);
        b->SetCaption(caption);
        b->SetOnClick(TNotifyEvent(this, click));
        return b;
    };
    ButtonOK = button(PanelTop, u"ButtonOK", 370, 4, u"OK", &TSearchReplaceDlg::ButtonOKClick);
    ButtonHelp = button(PanelTop, u"ButtonHelp", 370, 38, u"Help", &TSearchReplaceDlg::ButtonHelpClick);
    ButtonCancel =
        button(PanelTop, u"ButtonCancel", 370, 72, u"Cancel", &TSearchReplaceDlg::ButtonCancelClick);

    PanelBottom = PlaceControl<TPanel>(this, this, u"PanelBottom", 0, 110, 460, 140);
    SetAlign(*PanelBottom, alClient);
    auto* replace_label = PlaceControl<TLabel>(PanelBottom, this, u"LabelReplace", 8, 4, 140, 18);
    replace_label->SetCaption(u"Replace with");
    ElComboBoxReplace = PlaceControl<TElComboBox>(PanelBottom, this, u"ElComboBoxReplace", 8, 22, 200, 26);
    ElComboBoxReplace->SetAutoHistory(true);
    auto* context_label = PlaceControl<TLabel>(PanelBottom, this, u"LabelContext", 8, 52, 140, 18);
    context_label->SetCaption(u"context");
    ElEditContextWhereFound =
        PlaceControl<TEdit>(PanelBottom, this, u"ElEditContextWhereFound", 8, 70, 440, 24);
    // ShowHit moves the focus on to the replacement edit when replacing. The hit marked here would
    // lose its highlight then if the selection were hidden without focus.
    ElEditContextWhereFound->SetHideSelection(false);
    ElEditReplacement = PlaceControl<TEdit>(PanelBottom, this, u"ElEditReplacement", 8, 98, 440, 24);
    for (TEdit* edit : {ElEditContextWhereFound, ElEditReplacement}) {
        edit->SetOnDragOver(TDragOverEvent(this, &TSearchReplaceDlg::EditDragOver));
        edit->SetOnDragDrop(TDragDropEvent(this, &TSearchReplaceDlg::EditDragDrop));
    }
    ButtonYes = button(PanelBottom, u"ButtonYes", 216, 20, u"Yes", &TSearchReplaceDlg::ButtonYesClick);
    ButtonSkip = button(PanelBottom, u"ButtonSkip", 300, 20, u"Skip", &TSearchReplaceDlg::ButtonSkipClick);
    ButtonAll = button(PanelBottom, u"ButtonAll", 216, 110, u"yes All", &TSearchReplaceDlg::ButtonAllClick);
    ButtonSkipAll =
        button(PanelBottom, u"ButtonSkipAll", 300, 110, u"skip All", &TSearchReplaceDlg::ButtonSkipAllClick);
    AdvOfficeCheckBoxConfirm =
        PlaceControl<TAdvOfficeCheckBox>(PanelBottom, this, u"AdvOfficeCheckBoxConfirm", 8, 124, 140, 22);
    AdvOfficeCheckBoxConfirm->SetCaption(u"Confirm each");
    DoCreate();
}

TSearchReplaceDlg::~TSearchReplaceDlg() = default;

void TSearchReplaceDlg::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(ButtonOK, kOKPicture);
    SetImagesAndNumberForButton(ButtonHelp, kHelpPicture);
    SetImagesAndNumberForButton(ButtonCancel, kCancelPicture);
    ElComboBoxSearch->Items().Clear();
    ElComboBoxReplace->Items().Clear();
}

// Prepares the dialog for one grid and one mode, before each showing. The handlers are moved in
// and replace those of the last use, and the two edits that show a hit are emptied.
void TSearchReplaceDlg::Setup(bool AReplacing_too, TReplacementWantedEvent AOnReplace,
                              TAlignerLanguageChangingEvent AOnAlignerLanguageChanging,
                              TGlobalSearchcolChangingEvent AOnGlobalSearchcolChanging,
                              TSearchStartedEvent AOnSearchStarted, TSearchFoundRunEvent AOnSearchFound,
                              TDrawGrid* agridHandler) {
    BusyInSearch = false;
    hits_this_search = 0;
    ElEditContextWhereFound->SetText(u"");
    ElEditReplacement->SetText(u"");
    OnReplacementWanted = std::move(AOnReplace);
    OnAlignerLanguageChanging = std::move(AOnAlignerLanguageChanging);
    OnGlobalSearchcolChanging = std::move(AOnGlobalSearchcolChanging);
    OnSearchStarted = std::move(AOnSearchStarted);
    OnSearchFound = std::move(AOnSearchFound);
    TheGridHandler = agridHandler;
    // The kind of grid steers all later work: TextGrid and ResultGrid return a grid only when its
    // flag is set. For a null grid, or one of neither kind, both flags are false and there is no
    // text to search.
    IsATextStringGrid = dynamic_cast<TTextStringGridVirtual*>(agridHandler) != nullptr;
    IsAKNAdvStringGrid = dynamic_cast<TKN_Grid*>(agridHandler) != nullptr;
    // ResultGrid reads TheGridHandler and IsAKNAdvStringGrid, so both must be set by now. Other
    // grids have no headings to offer, and those of an earlier grid are dropped.
    if (TKN_Grid* grid = ResultGrid())
        TheHeadings = grid->GetGridHeaders(grid->CurrentListType(), grid->CurrentKNList());
    else
        TheHeadings.clear();
    // The search starts out in the column the grid's cursor is in. Without a grid the former
    // column is kept.
    if (agridHandler != nullptr)
        Global_SearchColumn = agridHandler->Col();
    replace_too = AReplacing_too;
    // Puts the window in the bottom right corner, clear of most of the grid. On a screen 1920
    // wide, a window of 460 gets its left edge at 1920 - 460 - 10 = 1450.
    SetLeft(Screen.Width() - Width() - kScreenEdgeGap);
    SetTop(Screen.Height() - Height() - Screen.CaptionHeight() - kScreenEdgeGap);
}

void TSearchReplaceDlg::SetLanguageToSearch(int32_t n) {
    // The number is stored even when the list has no such entry yet, as it may be set before the
    // list is filled. FillColumnList selects it later.
    language_to_search = n;
    if (n >= 0 && n < ElListBox1->Items().Count())
        ElListBox1->SetItemIndex(n);
}

void TSearchReplaceDlg::Clear() {
    sworditems().Clear();
    ElListBox1->Items().Clear();
}

void TSearchReplaceDlg::Stop() {
    ButtonCancelClick(this);
}

// Gives the grid as a result grid, or nullptr when it is something else. TextGrid is its twin for
// text grids, and at most one branch of the callers' tests is meant to apply, so each caller must
// expect nullptr.
TKN_Grid* TSearchReplaceDlg::ResultGrid() const {
    return IsAKNAdvStringGrid ? dynamic_cast<TKN_Grid*>(TheGridHandler) : nullptr;
}

TTextStringGridVirtual* TSearchReplaceDlg::TextGrid() const {
    return IsATextStringGrid ? dynamic_cast<TTextStringGridVirtual*>(TheGridHandler) : nullptr;
}

void TSearchReplaceDlg::DoShowStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
    ButtonOK->SetVisible(true);
    ButtonOK->SetEnabled(true);
    FillColumnList();
    // ButtonOKClick copies this box into autosearch_confirm, so the user's last choice returns
    // when the dialog is shown again.
    AdvOfficeCheckBoxConfirm->SetChecked(autosearch_confirm);
    SetCaption(replace_too ? gr2::KNSearchAndReplace() : gr2::KNSearch());
    SetHelpContext(*this, replace_too ? kReplaceHelpContext : kSearchHelpContext);
    FocusSearchBox();
}

// Fills the list according to the kind of grid. For a text grid the entries are languages,
// numbered from 0 in list order; for a result grid they are the visible headings. ElListBox1Click
// has to read the entries in the same two ways.
void TSearchReplaceDlg::FillColumnList() {
    TStringList& items = ElListBox1->Items();
    items.Clear();
    if (TTextStringGridVirtual* grid = TextGrid()) {
        for (int32_t i = 0; i < grid->number_of_languages_in_use; ++i) {
            const Tfixed_lang_details32 language = grid->LanguageFromRow(i);
            items.AddObject(FixedText(language.nome, std::size(language.nome)),
                            reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        }
        if (language_to_search >= 0 && language_to_search < items.Count())
            ElListBox1->SetItemIndex(language_to_search);
        if (OnAlignerLanguageChanging)
            OnAlignerLanguageChanging(this, ElListBox1->ItemIndex());
        Global_SearchColumn = 1;
    } else if (IsAKNAdvStringGrid) {
        // Starting at -1 means that no entry is selected if none of the visible headings matches
        // the search column.
        int index = -1;
        FillStringsWithVisibleHeadings(items, TheHeadings, Global_SearchColumn, index);
        ElListBox1->SetItemIndex(index);
    }
}

void TSearchReplaceDlg::FocusSearchBox() {
    // The dialog and the box must both be on view and the box enabled before it is given the
    // keyboard focus.
    if (isVisible() && ElComboBoxSearch->Widget()->isVisible() && ElComboBoxSearch->Widget()->isEnabled())
        ElComboBoxSearch->Widget()->setFocus();
}

void TSearchReplaceDlg::ElListBox1Click(TObject*) {
    const int entry = ElListBox1->ItemIndex();
    if (entry < 0)
        return;
    // In a text grid the entry's index is the language itself, and the handler is told on every
    // click. Returning here leaves Global_SearchColumn at the 1 that FillColumnList set.
    if (IsATextStringGrid) {
        language_to_search = entry;
        if (OnAlignerLanguageChanging)
            OnAlignerLanguageChanging(this, entry);
        return;
    }
    // In a result grid the column is taken from the entry's object, not its index, since hidden
    // columns make the two differ: with columns 0, 1 and 3 listed, entry 2 stands for column 3.
    const auto column = static_cast<int32_t>(reinterpret_cast<intptr_t>(ElListBox1->Items().Objects(entry)));
    // Clicking the current column again must not report a change.
    if (column == Global_SearchColumn)
        return;
    Global_SearchColumn = column;
    if (IsAKNAdvStringGrid && OnGlobalSearchcolChanging)
        OnGlobalSearchcolChanging(this);
}

void TSearchReplaceDlg::ButtonOKClick(TObject*) {
    // In a replacing run each hit is answered with Yes or Skip, so OK is switched off. In a plain
    // search it stays on, because there it moves to the next hit.
    ButtonOK->SetEnabled(!replace_too);
    ButtonPressed = false;
    // Hiding or closing the window leaves the engine cancelled, and a new search must lift that
    // first.
    searchengine().ClearCancel();
    BuildRequest(ElComboBoxSearch->Text());
    // Nothing to search for: the dialog is hidden before the message appears, and no run is
    // started.
    if (fsearch_items.empty()) {
        ButtonCancelClick(this);
        Kvane_error_dlgs_2::PleaseMakeAChoiceForXAction(nullptr, gr2::KNSearch());
        return;
    }
    for (const TSearch_word_format_rec& item : fsearch_items) {
        if (last_sw.search_text.empty() || item.flags == last_sw.flags ||
            item.search_text == last_sw.search_text)
            continue;
        RepaintGrid();
        if (Kvane_error_dlgs_2::ClearTheSearch(nullptr)) {
            if (TTextStringGridVirtual* grid = TextGrid())
                grid->ClearSearchDisplay(last_sw);
            else if (TKN_Grid* result = ResultGrid())
                result->ClearSearchDisplay(last_sw);
        }
        if (OnSearchStarted)
            OnSearchStarted(TheGridHandler, fsearch_items);
    }
    // A run waiting at a hit is inside this very handler: a second run
    // would search a buffer the first still walks, so OK means "next".
    if ((BusyInSearch && !replace_too) || Running()) {
        ButtonSkipClick(this);
        // The first line of this handler may have switched the button off, and this early return
        // has to undo it.
        ButtonOK->SetEnabled(true);
        return;
    }
    // Reached only for a new run with something to search for, so neither an empty request nor a
    // press meaning "next" adds to the history.
    ElComboBoxSearch->AutoHistoryUpdate();
    // The run works from these copies, not from the controls: ShowHit inserts freplace_text and
    // RowText reads language_to_search. They must be in place before RunSearch, which does not
    // return until the run has ended.
    freplace_text = ElComboBoxReplace->Text();
    autosearch_confirm = AdvOfficeCheckBoxConfirm->Checked();
    BusyInSearch = true;
    language_to_search = ElListBox1->ItemIndex();
    RunSearch();
    // Nothing else would enable it again after a replacing run.
    ButtonOK->SetEnabled(true);
}

void TSearchReplaceDlg::ButtonCancelClick(TObject*) {
    // The run is cancelled first and the window hidden after it; hideEvent then clears
    // BusyInSearch and enables OK.
    CancelRun();
    SetVisible(false);
}

void TSearchReplaceDlg::ButtonHelpClick(TObject*) {
    if (DataModule != nullptr)
        DataModule->HandleAHelpFileChoice(replace_too ? kReplaceHelpContext : kSearchHelpContext);
}

void TSearchReplaceDlg::ButtonYesClick(TObject*) {
    AnswerYes();
}

void TSearchReplaceDlg::ButtonSkipClick(TObject*) {
    AnswerSkip();
}

void TSearchReplaceDlg::ButtonAllClick(TObject*) {
    AnswerYesAll();
    // The next press of OK copies this box into autosearch_confirm, so with the box unticked that
    // run starts without confirming each hit.
    AdvOfficeCheckBoxConfirm->SetChecked(false);
}

void TSearchReplaceDlg::ButtonSkipAllClick(TObject*) {
    // Skipping all the rest amounts to giving up the run: the answer is set to no, then the same
    // path as Cancel is taken.
    yes = false;
    ButtonCancelClick(this);
}

void TSearchReplaceDlg::EditDragOver(TObject*, TObject* Source, int, int, bool& Accept) {
    // Only labels can be dropped, because EditDragDrop takes the text from a label's caption.
    Accept = dynamic_cast<TLabel*>(Source) != nullptr;
}

void TSearchReplaceDlg::EditDragDrop(TObject* Sender, TObject* Source, int, int) {
    auto* edit = dynamic_cast<TEdit*>(Sender);
    auto* label = dynamic_cast<TLabel*>(Source);
    // The caption replaces whatever is selected in the edit, or goes in at the cursor when nothing
    // is.
    if (edit != nullptr && label != nullptr)
        edit->SetSelText(label->Caption());
}

// --- the run's window side

int32_t TSearchReplaceDlg::GridRowCount() {
    // Without a grid the run sees 0 rows and so has nothing to walk through.
    return TheGridHandler != nullptr ? TheGridHandler->RowCount() : 0;
}

// Returns false for a row that has no text to search, which covers a missing grid, a heading row
// of a result grid and a line the text grid reports as not OK.
bool TSearchReplaceDlg::RowText(int32_t row, UnicodeString& text) {
    if (TTextStringGridVirtual* grid = TextGrid()) {
        const TLineAndOK line = grid->GetTextOfRowForLanguage(row, language_to_search);
        text = line.line;
        return line.OK;
    }
    TKN_Grid* grid = ResultGrid();
    // The headings are no data to search.
    if (grid == nullptr || row < grid->FixedRows())
        return false;
    // The cell is a copy that is formatted before its text is taken, so the search compares
    // against the formatted text and the grid's own data is not touched by it.
    TGrid_data_rec cell = grid->GetADrawgridDataRec(Global_SearchColumn, row);
    Grid_utilities::DecimalFormatIt(cell, row, grid->FixedRows(), true);
    text = RelevantAffixesOfStringData(cell);
    return true;
}

void TSearchReplaceDlg::ShowHitRow(int32_t row) {
    if (TheGridHandler == nullptr)
        return;
    // One row above the hit stays visible as context: a hit in row 10 makes row 9 the top one. For
    // rows 0 and 1 the scroll position is left alone.
    if (row > 1)
        TheGridHandler->SetTopRow(row - 1);
    TheGridHandler->SetRow(row);
    if (TKN_Grid* grid = ResultGrid())
        grid->SelectACell(Global_SearchColumn, row);
}

// Shows the hit within its row's text and, when replacing, prepares the new text for the user to
// check. p and length mark the hit within text, counted from 0.
void TSearchReplaceDlg::ShowHit(int32_t row, const UnicodeString& text, int32_t p, int32_t length) {
    const UnicodeString context =
        Format(gr2::KNRowNumber(), {static_cast<double>(row)}) + Format(u": %s", {text});
    ElEditContextWhereFound->SetText(context);
    ElEditContextWhereFound->Widget()->setFocus();
    // The row number in front shifts the hit. If "Row 12: " comes before "the cat", text starts at
    // 8, and a hit at p = 4 of length 3 is selected from 12, marking "cat".
    const size_t at = context.find(text);
    ElEditContextWhereFound->SetSelection(static_cast<int>(at == UnicodeString::npos ? 0 : at) + p, length);
    if (!replace_too)
        return;
    // The whole text goes in first, then the hit is selected and overwritten: "the cat" with "dog"
    // for "cat" becomes "the dog". The selection must be set before SetSelText, which replaces
    // just that part.
    ElEditReplacement->SetText(text);
    ElEditReplacement->Widget()->setFocus();
    ElEditReplacement->SetSelection(p, length);
    ElEditReplacement->SetSelText(freplace_text);
}

UnicodeString TSearchReplaceDlg::ReplacementEditText() {
    // Read from the edit and not from freplace_text, so changes the user typed after ShowHit are
    // included.
    return ElEditReplacement->Text();
}

UnicodeString TSearchReplaceDlg::ContextEditText() {
    return ElEditContextWhereFound->Text();
}

bool TSearchReplaceDlg::WindowShowing() {
    return isVisible();
}

void TSearchReplaceDlg::ProcessPendingEvents() {
    QCoreApplication::processEvents();
}

void TSearchReplaceDlg::WaitForEvents() {
    // Unlike ProcessPendingEvents, this sleeps until an event arrives, so a run waiting for an
    // answer does not keep the processor busy.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void TSearchReplaceDlg::RepaintGrid() {
    // update only schedules the painting; the grid is redrawn once events are processed.
    if (TheGridHandler != nullptr)
        TheGridHandler->update();
}

void TSearchReplaceDlg::hideEvent(QHideEvent* event) {
    TTMSStyleableRepositoryForm::hideEvent(event);
    // Every way of hiding the window comes through here, so the state is reset in this one place.
    // The engine stays cancelled until the next OK clears it.
    BusyInSearch = false;
    searchengine().Cancel();
    ButtonOK->SetEnabled(true);
}

void TSearchReplaceDlg::closeEvent(QCloseEvent* event) {
    // Set as though a button had been pressed; ButtonOKClick clears it again for the next run.
    ButtonPressed = true;
    searchengine().Cancel();
    TTMSStyleableRepositoryForm::closeEvent(event);
}

// --- TFormSearchAndReplaceFilename

TFormSearchAndReplaceFilename::TFormSearchAndReplaceFilename(TComponent* owner)
    : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormSearchAndReplaceFilename");
    SetCaption(u"Search and Replace -- filenames");
    resize(400, 230);
    SetHelpContext(*this, kReplaceHelpContext);
    ElLabel1 = PlaceControl<TLabel>(this, this, u"ElLabel1", 8, 8, 380, 18);
    ElLabel1->SetCaption(u"path");
    ElEditSearch = PlaceControl<TEdit>(this, this, u"ElEditSearch", 8, 28, 380, 24);
    LabelReplacement = PlaceControl<TLabel>(this, this, u"LabelReplacement", 8, 58, 380, 18);
    LabelReplacement->SetCaption(u"replacement");
    ElEditReplacement = PlaceControl<TEdit>(this, this, u"ElEditReplacement", 8, 78, 380, 24);
    ElRadioGroup1 = PlaceControl<TRadioGroup>(this, this, u"ElRadioGroup1", 8, 108, 250, 80);
    ElRadioGroup1->SetCaption(u"replacement within");
    ElRadioGroup1->Items().Add(u"the path only");
    ElRadioGroup1->Items().Add(u"the filename only");
    // Entry 0 is the path and entry 1 the file name. ElRadioGroup1Click depends on this order.
    ElRadioGroup1->SetItemIndex(0);
    ElRadioGroup1->SetOnClick(TNotifyEvent(this, &TFormSearchAndReplaceFilename::ElRadioGroup1Click));
    auto button = [&](const char16_t* name, int left, const char16_t* caption,
                      void (TFormSearchAndReplaceFilename::*click)(TObject*)) {
        auto* b = PlaceControl<TAdvGlowButton>(this, this, name, left, 196, 80, 28);
        b->SetCaption(caption);
        b->SetOnClick(TNotifyEvent(this, click));
        return b;
    };
    ElPopupButtonOK =
        button(u"ElPopupButtonOK", 120, u"OK", &TFormSearchAndReplaceFilename::ElPopupButtonOKClick);
    ElPopupButtonCancel = button(u"ElPopupButtonCancel", 210, u"Cancel",
                                 &TFormSearchAndReplaceFilename::ElPopupButtonCancelClick);
    ElPopupButtonHelp =
        button(u"ElPopupButtonHelp", 300, u"Help", &TFormSearchAndReplaceFilename::ElPopupButtonHelpClick);
    DoCreate();
}

void TFormSearchAndReplaceFilename::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(ElPopupButtonOK, kOKPicture);
    SetImagesAndNumberForButton(ElPopupButtonCancel, kCancelPicture);
    SetImagesAndNumberForButton(ElPopupButtonHelp, kHelpPicture);
}

void TFormSearchAndReplaceFilename::DoShowStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
    // Called directly because the caption depends on whether the choice is enabled as well as on
    // the entry, and a change to the former is no click.
    ElRadioGroup1Click(this);
    ElEditSearch->Widget()->setFocus();
    QCoreApplication::processEvents();
}

void TFormSearchAndReplaceFilename::ElRadioGroup1Click(TObject*) {
    // A disabled choice means that the replacement is not limited to one part, so the caption
    // names path and file name together.
    if (!ElRadioGroup1->Enabled())
        ElLabel1->SetCaption(gr2::KNPathAndFilename());
    else if (ElRadioGroup1->ItemIndex() == 1)
        ElLabel1->SetCaption(GeneralRuntime1Const::KNFilename());
    else
        ElLabel1->SetCaption(gr2::KNPathToTheFile());
}

void TFormSearchAndReplaceFilename::ElPopupButtonOKClick(TObject*) {
    // The dialog replaces nothing itself: it ends with a modal result, and the texts and the
    // choice stay in its controls to be read.
    SetModalResult(mrOk);
}

void TFormSearchAndReplaceFilename::ElPopupButtonCancelClick(TObject*) {
    SetModalResult(mrCancel);
}

void TFormSearchAndReplaceFilename::ElPopupButtonHelpClick(TObject*) {
    // Without the data module there is nobody to open the help, and the button does nothing.
    if (DataModule != nullptr)
        DataModule->HandleAHelpFileChoice(kReplaceHelpContext);
}

} // namespace kn
