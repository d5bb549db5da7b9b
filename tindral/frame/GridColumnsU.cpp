/*
 * Edits the layout of a grid's columns on a working copy of its headings and tells the owner of
 * changes through callbacks. AssignDetails must supply the grid, callbacks and headings before the
 * form is shown; it keeps one copy to edit and one to compare with and restore from. A layout edit
 * changes the selected headings and then reports the whole set. ColumnsBusy marks the times when
 * code, not the user, is filling controls, and the change handlers then do nothing. The other two
 * pages build a formula or choose a Set column and ask the owner to create or delete it.
 */
#include "tindral/frame/GridColumnsU.h"

#include "components/gridcells/GridHandlerU.h"
#include "components/styledlist/ColourListBoxesAndCombos.h"
#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/ui/generalInput_dlgU_ui.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/kdef_mini.h"
#include "genpack3/headingsU.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/place_control.h"
#include "platform/win/messages.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/frame/GridColumnsU_logic.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>

namespace kn {

namespace {

// The tool frame's help request.
constexpr std::uint32_t kMsgHelpRequest = 1168;
// Windows virtual-key codes. eventFilter turns Qt's key values into these before it calls
// ListBoxHeadingsKeyDown.
constexpr std::uint16_t kKeyInsert = 0x2D;
constexpr std::uint16_t kKeyDelete = 0x2E;

// An image number below zero leaves the button with its caption only, as for the move, Del and
// Edit buttons.
TAdvGlowButton* Button(TWinControl* parent, TForm* form, const char16_t* name, int left, int top, int width,
                       const char16_t* caption, int image) {
    auto* button = PlaceControl<TAdvGlowButton>(parent, form, name, left, top, width, 28);
    button->SetCaption(caption);
    if (image >= 0)
        SetImagesAndNumberForButton(button, image);
    return button;
}

// Reaches the Qt list inside the list box, which gives access to multiple selection, double-clicks
// and key events. The result is null when there is no such child, so callers must test it.
QListWidget* ViewOf(const TListBox* list) {
    return list != nullptr ? list->findChild<QListWidget*>() : nullptr;
}

} // namespace

TFormColumns::TFormColumns(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormColumns");
    resize(620, 520);
    Pager = PlaceControl<TAdvOfficePager>(this, u"Pager", 0, 0, 620, 520);
    PageLayout = new TAdvOfficePage(this);
    PageLayout->SetCaption(u"Layout");
    Pager->AddAdvPage(PageLayout);
    PageCompute = new TAdvOfficePage(this);
    PageCompute->SetCaption(u"Add computed data");
    Pager->AddAdvPage(PageCompute);
    PageSetColumn = new TAdvOfficePage(this);
    PageSetColumn->SetCaption(u"Extra Set column");
    Pager->AddAdvPage(PageSetColumn);

    // "Layout"
    ListBoxHeadings = PlaceControl<TListBox>(PageLayout, this, u"ListBoxHeadings", 8, 8, 180, 380);
    ListBoxHeadings->setToolTip(QStringLiteral("double-click to edit the headings"));
    ListBoxHeadings->SetOnClick(TNotifyEvent(this, &TFormColumns::ListBoxHeadingsClick));
    LabelMove = PlaceControl<TLabel>(PageLayout, this, u"LabelMove", 8, 396, 40, 20);
    LabelMove->SetCaption(u"move");
    ButtonMoveUp = Button(PageLayout, this, u"ButtonMoveUp", 50, 392, 30, u"\u25B2", -1);
    ButtonMoveUp->SetOnClick(TNotifyEvent(this, &TFormColumns::MoveUpClick));
    ButtonMoveDown = Button(PageLayout, this, u"ButtonMoveDown", 84, 392, 30, u"\u25BC", -1);
    ButtonMoveDown->SetOnClick(TNotifyEvent(this, &TFormColumns::MoveDownClick));
    ButtonDel = Button(PageLayout, this, u"ButtonDel", 118, 392, 34, u"Del", -1);
    ButtonDel->setToolTip(QStringLiteral("delete computed column"));
    ButtonDel->SetOnClick(TNotifyEvent(this, &TFormColumns::ButtonDelClick));
    ButtonEdit = Button(PageLayout, this, u"ButtonEdit", 154, 392, 34, u"Edit", -1);
    ButtonEdit->setToolTip(QStringLiteral("re-edit computed column"));
    ButtonEdit->SetOnClick(TNotifyEvent(this, &TFormColumns::ButtonEditClick));

    GroupAlignment = PlaceControl<TGroupBox>(PageLayout, this, u"GroupAlignment", 196, 8, 200, 56);
    GroupAlignment->SetCaption(u"Alignment");
    ButtonLeft = Button(GroupAlignment, this, u"ButtonLeft", 8, 20, 58, u"Left", 345);
    ButtonCentre = Button(GroupAlignment, this, u"ButtonCentre", 70, 20, 58, u"Centre", 347);
    ButtonRight = Button(GroupAlignment, this, u"ButtonRight", 132, 20, 58, u"Right", 346);
    // The three buttons share one handler, which tells them apart by Sender.
    for (TAdvGlowButton* b : {ButtonLeft, ButtonCentre, ButtonRight})
        b->SetOnClick(TNotifyEvent(this, &TFormColumns::AlignmentClick));

    GroupTypeface = PlaceControl<TGroupBox>(PageLayout, this, u"GroupTypeface", 196, 68, 200, 70);
    GroupTypeface->SetCaption(u"Typeface");
    CheckBold = PlaceControl<TCheckBox>(GroupTypeface, this, u"CheckBold", 8, 18, 90, 22);
    CheckBold->SetCaption(u"Bold");
    CheckItalics = PlaceControl<TCheckBox>(GroupTypeface, this, u"CheckItalics", 100, 18, 90, 22);
    CheckItalics->SetCaption(u"Italics");
    CheckUnderlined = PlaceControl<TCheckBox>(GroupTypeface, this, u"CheckUnderlined", 8, 42, 90, 22);
    CheckUnderlined->SetCaption(u"Underlined");
    CheckStrikeout = PlaceControl<TCheckBox>(GroupTypeface, this, u"CheckStrikeout", 100, 42, 90, 22);
    CheckStrikeout->SetCaption(u"Strikeout");
    for (TCheckBox* c : {CheckBold, CheckItalics, CheckUnderlined, CheckStrikeout})
        c->SetOnClick(TNotifyEvent(this, &TFormColumns::TypefaceClick));

    GroupScreenWidth = PlaceControl<TGroupBox>(PageLayout, this, u"GroupScreenWidth", 196, 142, 200, 72);
    GroupScreenWidth->SetCaption(u"Screen Width");
    RadioInches = PlaceControl<TRadioButton>(GroupScreenWidth, this, u"RadioInches", 8, 18, 90, 22);
    RadioInches->SetCaption(u"inches");
    RadioCentimetres =
        PlaceControl<TRadioButton>(GroupScreenWidth, this, u"RadioCentimetres", 8, 42, 100, 22);
    RadioCentimetres->SetCaption(u"centimetres");
    for (TRadioButton* r : {RadioInches, RadioCentimetres})
        r->SetOnClick(TNotifyEvent(this, &TFormColumns::UnitsClick));
    EditWidth = PlaceControl<TEdit>(GroupScreenWidth, this, u"EditWidth", 120, 28, 70, 24);
    EditWidth->SetOnChange(TNotifyEvent(this, &TFormColumns::EditWidthChange));

    GroupDecimals = PlaceControl<TGroupBox>(PageLayout, this, u"GroupDecimals", 196, 218, 200, 60);
    GroupDecimals->SetCaption(u"Decimals");
    ComboThreshold = PlaceControl<TComboBox>(GroupDecimals, this, u"ComboThreshold", 8, 24, 120, 24);
    ComboThreshold->setToolTip(QStringLiteral("threshold for visibility"));
    ComboThreshold->SetOnChange(TNotifyEvent(this, &TFormColumns::ComboThresholdChange));
    SpinDecimals = PlaceControl<TAdvSpinEdit>(GroupDecimals, this, u"SpinDecimals", 136, 24, 56, 24);
    SpinDecimals->setToolTip(QStringLiteral("e.g 2 = 0.01, 3=0.001"));
    SpinDecimals->SetMinValue(0);
    // The upper limit of 13 also keeps the value within the single byte that SpinDecimalsChange
    // casts it to.
    SpinDecimals->SetMaxValue(13);
    SpinDecimals->SetOnChange(TNotifyEvent(this, &TFormColumns::SpinDecimalsChange));

    GroupColours = PlaceControl<TGroupBox>(PageLayout, this, u"GroupColours", 404, 8, 200, 200);
    GroupColours->SetCaption(u"Background Colours");
    ListColours = PlaceControl<TColourSharingListbox>(GroupColours, this, u"ListColours", 8, 20, 184, 172);
    ListColours->SetOnClick(TNotifyEvent(this, &TFormColumns::ListColoursClick));

    RadioGroupCase = PlaceControl<TRadioGroup>(PageLayout, this, u"RadioGroupCase", 404, 212, 96, 120);
    RadioGroupCase->SetCaption(u"Case");
    // The order is part of the data: the item index is stored as output_case and read back as an
    // index, so "UPPER" is 0 and "source" is 3. Inserting an item in the middle would change the
    // meaning of stored headings.
    for (const char16_t* item : {u"UPPER", u"Title", u"lower", u"source"})
        RadioGroupCase->Items().Add(item);
    RadioGroupCase->SetOnClick(TNotifyEvent(this, &TFormColumns::RadioGroupCaseClick));
    RadioGroupVisibility =
        PlaceControl<TRadioGroup>(PageLayout, this, u"RadioGroupVisibility", 508, 212, 96, 80);
    RadioGroupVisibility->SetCaption(u"Visibility");
    // Show has to stay at index 0, since the click handler takes 0 for visible and the loading
    // code selects 0 for a visible heading.
    RadioGroupVisibility->Items().Add(u"Show");
    RadioGroupVisibility->Items().Add(u"Hide");
    RadioGroupVisibility->SetOnClick(TNotifyEvent(this, &TFormColumns::RadioGroupVisibilityClick));

    ButtonRestore = Button(PageLayout, this, u"ButtonRestore", 196, 440, 96, u"Restore", 14);
    ButtonRestore->SetOnClick(TNotifyEvent(this, &TFormColumns::ButtonRestoreClick));
    ButtonSave = Button(PageLayout, this, u"ButtonSave", 298, 440, 96, u"Save", 1);
    ButtonSave->SetOnClick(TNotifyEvent(this, &TFormColumns::ButtonSaveClick));
    ButtonOK = Button(PageLayout, this, u"ButtonOK", 400, 440, 96, u"OK", 140);
    ButtonOK->SetOnClick(TNotifyEvent(this, &TFormColumns::ButtonOKClick));
    ButtonHelp = Button(PageLayout, this, u"ButtonHelp", 502, 440, 96, u"Help", 144);
    ButtonHelp->SetOnClick(TNotifyEvent(this, &TFormColumns::ButtonHelpClick));

    // "Add computed data"
    ListStandard = PlaceControl<TListBox>(PageCompute, this, u"ListStandard", 8, 8, 150, 170);
    // StandardFunctionInsert receives only the row number, so this order has to match the one it
    // expects.
    for (const char16_t* item :
         {u"pi", u"cumulative", u"square root", u"exponential", u"sine", u"cosine", u"log", u"squared"})
        ListStandard->Items().Add(item);
    GroupYourData = PlaceControl<TGroupBox>(PageCompute, this, u"GroupYourData", 166, 8, 240, 240);
    GroupYourData->SetCaption(u"Your data");
    ListColumns = PlaceControl<TListBox>(GroupYourData, this, u"ListColumns", 8, 20, 224, 130);
    CheckCumulative = PlaceControl<TCheckBox>(GroupYourData, this, u"CheckCumulative", 8, 156, 110, 22);
    CheckCumulative->SetCaption(u"cumulative");
    RadioRelative = PlaceControl<TRadioButton>(GroupYourData, this, u"RadioRelative", 8, 182, 100, 22);
    RadioRelative->SetCaption(u"Relative");
    RadioAbsolute = PlaceControl<TRadioButton>(GroupYourData, this, u"RadioAbsolute", 8, 206, 100, 22);
    RadioAbsolute->SetCaption(u"Absolute");
    SpinRow = PlaceControl<TAdvSpinEdit>(GroupYourData, this, u"SpinRow", 120, 204, 100, 24);
    SpinRow->SetMinValue(1);
    SpinRow->SetMaxValue(0x7FFFFFFF);
    // The position here is the key number given to KeypadInsert: digits are 0 to 9, "." is 10, "+"
    // is 11 and ")" is 16. The two orders must stay in step.
    static const char16_t* const keys[kKeypadKeys] = {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8",
                                                      u"9", u".", u"+", u"-", u"*", u"/", u"(", u")"};
    for (int k = 0; k < kKeypadKeys; ++k) {
        const UnicodeString name = u"Keypad" + IntToStr(k);
        // Lays the keys out four to a row. Key 6 falls in column 2 of row 1, at left 414 + 92 =
        // 506 and top 8 + 34 = 42, with image 286.
        auto* key = Button(PageCompute, this, name.c_str(), 414 + (k % 4) * 46, 8 + (k / 4) * 34, 42, keys[k],
                           280 + k);
        key->SetOnClick(TNotifyEvent(this, &TFormColumns::KeypadButtonClick));
        // Added in key order, because KeypadButtonClick uses the position in this list as the key
        // number.
        Keypad.push_back(key);
    }
    EditExpression = PlaceControl<TEdit>(PageCompute, this, u"EditExpression", 8, 260, 598, 24);
    ButtonComputeOK = Button(PageCompute, this, u"ButtonComputeOK", 404, 296, 96, u"OK", 140);
    ButtonComputeOK->SetOnClick(TNotifyEvent(this, &TFormColumns::ButtonComputeOKClick));
    ButtonComputeHelp = Button(PageCompute, this, u"ButtonComputeHelp", 506, 296, 96, u"&Help", 217);
    ButtonComputeHelp->SetOnClick(TNotifyEvent(this, &TFormColumns::ButtonComputeHelpClick));

    // "Extra Set column"
    ButtonAddSet = Button(PageSetColumn, this, u"ButtonAddSet", 8, 8, 120, u"Add", 140);
    ButtonAddSet->SetOnClick(TNotifyEvent(this, &TFormColumns::ButtonAddSetClick));
    ButtonDeleteSet = Button(PageSetColumn, this, u"ButtonDeleteSet", 8, 44, 200, u"Delete", 12);
    ButtonDeleteSet->SetOnClick(TNotifyEvent(this, &TFormColumns::ButtonDeleteSetClick));
    ListSetColumns = PlaceControl<TListBox>(PageSetColumn, this, u"ListSetColumns", 8, 80, 300, 200);
    ListSetColumns->SetOnClick(TNotifyEvent(this, &TFormColumns::ListSetColumnsClick));

    // Several headings may be chosen at once; the keys and double-clicks of
    // the lists are the dialog's.
    if (QListWidget* view = HeadingsView()) {
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->installEventFilter(this);
        QObject::connect(view, &QListWidget::itemDoubleClicked, this, [this] { ListBoxHeadingsDblClick(); });
        QObject::connect(view, &QListWidget::itemSelectionChanged, this, [this] {
            // Qt sends this signal for selections made by code as well. Without the test,
            // rebuilding the list would reload the controls halfway through.
            if (!ColumnsBusy)
                ListBoxHeadingsAdjustToSelected();
        });
    }
    if (QListWidget* view = ViewOf(ListStandard))
        QObject::connect(view, &QListWidget::itemDoubleClicked, this, [this] { ListStandardDblClick(); });
    if (QListWidget* view = ViewOf(ListColumns))
        QObject::connect(view, &QListWidget::itemDoubleClicked, this, [this] { ListColumnsDblClick(); });
    // Qt delivers a double-click to the widget under the mouse, which is a child of the spin, so
    // the filter has to sit on the children.
    for (QWidget* w : SpinRow->findChildren<QWidget*>())
        w->installEventFilter(this);
    // The expression box tells the main window when typing goes to it.
    for (QWidget* w : EditExpression->findChildren<QWidget*>())
        w->installEventFilter(this);
    // Stays last, since DoCreateStuff uses the pager, the threshold combo and a radio button
    // placed above.
    DoCreate();
}

void TFormColumns::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetCaption(u"Columns: Layout & Format");
    // Stays set until the end of DoShowStuff, so that handlers ignore the changes made while the
    // form is being prepared. Code that runs in between must put the old value back and not simply
    // clear the flag.
    ColumnsBusy = true;
    RadioRelative->SetChecked(true);
    for (const UnicodeString& item : ThresholdItems())
        ComboThreshold->Items().Add(item);
    Pager->SetActivePageIndex(0);
}

// Expects the headings from AssignDetails. The lists are filled before the grid's column is
// selected, since there is no row to select until then, and the user's changes count only after
// the busy flag is cleared.
void TFormColumns::DoShowStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
    if (!ListColours->Sorted())
        ListColours->SortTheColours(stLuminance);
    ListColours->SetSelectedColour(ListColours->DefaultColour());
    FillHeadingLists();
    SelectHeadingOfGridColumn();
    ColumnsBusy = false;
    ListBoxHeadingsAdjustToSelected();
}

QListWidget* TFormColumns::HeadingsView() const {
    return ViewOf(ListBoxHeadings);
}

// Handles three things for the inner widgets: Delete and Insert in the headings list, a
// double-click in the row spin, and focus moving in or out of the expression box. The last two are
// still passed on to the base class, so the widgets behave as usual.
bool TFormColumns::eventFilter(QObject* watched, QEvent* event) {
    if (watched == HeadingsView() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Insert) {
            ListBoxHeadingsKeyDown(key == Qt::Key_Delete ? kKeyDelete : kKeyInsert);
            // Returning true ends the event here, so the list does not act on the key as well.
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && watched->parent() != nullptr &&
               SpinRow->isAncestorOf(static_cast<QWidget*>(watched))) {
        SpinRowDblClick();
    } else if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
               EditExpression->isAncestorOf(static_cast<QWidget*>(watched))) {
        // The first parameter is 1 when the box gains focus and 0 when it loses it. The message is
        // posted, so the filter does not wait for it to be handled.
        PostMessage(global_own_HWnd, 1374, event->type() == QEvent::FocusIn ? 1 : 0, 0);
    }
    return TTMSStyleableRepositoryForm::eventFilter(watched, event);
}

// Takes over what the dialog needs for one grid and can be called before the form is shown.
// OnTryExpression is not among the callbacks passed, so it has to be set separately.
void TFormColumns::AssignDetails(TKN_Grid* AGrid, TColumnCreateOrDeleteEvent AOnNewColumnCreateOrDelete,
                                 TSaveCustomisedHeadingsEvent AONSaveCustomisedHeadings,
                                 TColumnsHeadersChangedEvent AOnGridHeadersChanged,
                                 const TGrid_header_array& AHeadingsData, TScreenMeasurementUnits AUnits,
                                 TKorvaneList aListType, bool AllowExtraSetColumn) {
    OnNewColumnCreateOrDelete = std::move(AOnNewColumnCreateOrDelete);
    OnSaveCustomisedHeadings = std::move(AONSaveCustomisedHeadings);
    OnGridHeadersChanged = std::move(AOnGridHeadersChanged);
    fList_type = aListType;
    ColumnsGrid = AGrid;
    PageSetColumn->SetVisible(AllowExtraSetColumn);
    // Edits go to the first copy. The second is what HeadingsChanged compares with and what
    // Restore goes back to, so both must start out equal.
    HeadingsData = AHeadingsData;
    PreviousHeadingsData = AHeadingsData;
    // The old state is saved because the flag may already be set from DoCreateStuff; clearing it
    // here would let handlers run before the lists are ready.
    const bool busy = ColumnsBusy;
    ColumnsBusy = true;
    fUnits = AUnits;
    RadioInches->SetChecked(AUnits == sm_inches);
    RadioCentimetres->SetChecked(AUnits == sm_centimetres);
    ColumnsBusy = busy;
    FillHeadingLists();
}

// Relies on a heading's position being the same as its grid column number. A column outside the
// headings leaves the selection as it is.
void TFormColumns::SelectHeadingOfGridColumn() {
    if (ColumnsGrid == nullptr)
        return;
    const std::int32_t column = ColumnsGrid->Col();
    if (column >= 0 && column < static_cast<std::int32_t>(HeadingsData.size()))
        ListBoxHeadings->SetItemIndex(column);
}

// Gives the selected rows in ascending order. If none is highlighted, the row at the item index
// stands in, so the result is empty only when there is no current row either. MoveClick takes the
// first entry.
std::vector<std::int32_t> TFormColumns::SelectedHeadings() const {
    std::vector<std::int32_t> chosen;
    if (QListWidget* view = HeadingsView())
        for (int i = 0; i < view->count(); ++i)
            if (view->item(i)->isSelected())
                chosen.push_back(i);
    if (chosen.empty() && ListBoxHeadings->ItemIndex() >= 0)
        chosen.push_back(ListBoxHeadings->ItemIndex());
    return chosen;
}

void TFormColumns::SetHeadingSelected(std::int32_t index, bool selected) {
    QListWidget* view = HeadingsView();
    if (view != nullptr && index >= 0 && index < view->count())
        view->item(index)->setSelected(selected);
}

// Rebuilds both lists from the working headings and must be called after headings are added,
// removed, renamed or moved. The compute page's list holds numerical columns only, so a row number
// there is not a heading index and its users go by the item's text.
void TFormColumns::FillHeadingLists() {
    const bool busy = ColumnsBusy;
    ColumnsBusy = true;
    // Read before the items are replaced, so that the same row can be selected again afterwards.
    const int index = ListBoxHeadings->ItemIndex();
    TStringList headings;
    TStringList numeric;
    for (const TGrid_head32& head : HeadingsData) {
        headings.Add(head.heading);
        if (!head.numerical)
            continue;
        // The heading of a formula column is the formula itself, so the column is listed by
        // number: original column 17 appears as "#17".
        if (head.extra_computed && head.extra_column_type == tnc_parsed_float)
            numeric.Add(u"#" + IntToStr(head.original_column));
        else
            numeric.Add(head.heading);
    }
    ListBoxHeadings->Items().Assign(headings);
    ListColumns->Items().Assign(numeric);
    // After a deletion the old row may lie past the end, and then it is not selected again.
    if (index >= 0 && index < static_cast<int>(HeadingsData.size()))
        ListBoxHeadings->SetItemIndex(index);
    ColumnsBusy = busy;
}

// Loads the controls from the heading at the item index. When several are selected, the values
// shown belong to that one alone.
void TFormColumns::ListBoxHeadingsAdjustToSelected() {
    const std::int32_t index = ListBoxHeadings->ItemIndex();
    if (index < 0 || index >= static_cast<std::int32_t>(HeadingsData.size()))
        return;
    // Filling the controls sets off their change handlers. Without the flag, those would write
    // this heading's values into every selected heading.
    const bool busy = ColumnsBusy;
    ColumnsBusy = true;
    const TGrid_head32& head = HeadingsData[static_cast<std::size_t>(index)];
    const std::vector<std::int32_t> selected = SelectedHeadings();
    // The number column never moves.
    const bool movable = selected.size() == 1 && selected[0] > 0;
    for (TControl* c : std::initializer_list<TControl*>{ButtonMoveUp, ButtonMoveDown, LabelMove})
        c->SetEnabled(movable);
    RadioGroupCase->SetEnabled(head.allow_case_change != 0);
    RadioGroupCase->SetItemIndex(head.output_case);
    RadioGroupVisibility->SetItemIndex(head.heading_visible ? 0 : 1);
    // Del and Edit are offered for formula columns only; Set columns are deleted on their own
    // page.
    const bool formula = head.extra_computed && head.extra_column_type == tnc_parsed_float;
    ButtonDel->SetVisible(formula);
    ButtonEdit->SetVisible(formula);
    EditWidth->SetText(ScreenWidthText(head.pixel_width96, PixelsPerInch(), fUnits));
    ComboThreshold->SetEnabled(head.numerical != 0);
    GroupDecimals->SetEnabled(head.numerical != 0);
    // A column without numbers shows 0 and an empty threshold. These are for display only and are
    // not stored, since the busy flag is set.
    if (head.numerical) {
        SpinDecimals->SetValue(head.decimals);
        ComboThreshold->SetText(ThresholdText(head.minimum));
    } else {
        SpinDecimals->SetValue(0);
        ComboThreshold->SetText(u"");
    }
    CheckBold->SetChecked(head.typefaces.Contains(tf_bold));
    CheckItalics->SetChecked(head.typefaces.Contains(tf_italics));
    CheckUnderlined->SetChecked(head.typefaces.Contains(tf_underline));
    CheckStrikeout->SetChecked(head.typefaces.Contains(tf_strikeout));
    // Codes 0, 1 and 2 are the ones AlignmentClick writes. A heading with a code other than these
    // or 5 has its alignment and typeface controls disabled.
    const bool plain =
        head.alignment == 0 || head.alignment == 1 || head.alignment == 2 || head.alignment == 5;
    for (TControl* c : std::initializer_list<TControl*>{ButtonLeft, ButtonCentre, ButtonRight, GroupTypeface})
        c->SetEnabled(plain);
    ColumnsBusy = busy;
}

// Compares the working headings with the starting copy and, if they differ, hands the owner the
// whole set, not just the altered heading. Nothing is sent while code is filling the controls.
void TFormColumns::ReportHeadingChanges() {
    if (ColumnsBusy)
        return;
    // The starting copy stays, so every later edit reports again.
    if (HeadingsChanged(PreviousHeadingsData, HeadingsData) && OnGridHeadersChanged)
        OnGridHeadersChanged(ColumnsGrid, HeadingsData);
}

// The flag stops a second pass if a refresh should lead back here.
void TFormColumns::RefreshColumnDisplays() {
    if (busy_refreshing)
        return;
    busy_refreshing = true;
    ListBoxHeadings->update();
    ListColumns->update();
    if (ColumnsGrid != nullptr)
        ColumnsGrid->update();
    busy_refreshing = false;
}

// Runs the change on each selected heading in place. The selection is read once, before the first
// change, and the range test covers rows that have no heading behind them.
void TFormColumns::ApplyToSelected(const std::function<void(TGrid_head32&)>& change) {
    for (const std::int32_t i : SelectedHeadings())
        if (i >= 0 && i < static_cast<std::int32_t>(HeadingsData.size()))
            change(HeadingsData[static_cast<std::size_t>(i)]);
}

// The report goes first, so that the owner has the new headings before the grid is asked to
// repaint.
void TFormColumns::AfterEdit() {
    ReportHeadingChanges();
    RefreshColumnDisplays();
}

void TFormColumns::ListBoxHeadingsClick(TObject*) {
    if (!ColumnsBusy)
        ListBoxHeadingsAdjustToSelected();
}

void TFormColumns::AlignmentClick(TObject* Sender) {
    if (ColumnsBusy)
        return;
    // Stored codes: 1 for left, 2 for right and 0 for centre, which is also the result for a
    // sender that is neither of the other two.
    const std::uint8_t alignment = Sender == ButtonLeft ? 1 : Sender == ButtonRight ? 2 : 0;
    AlignHeadings(HeadingsData, SelectedHeadings(), alignment);
    // Loads the controls again from the stored result, so that they show what the headings now
    // hold.
    ListBoxHeadingsAdjustToSelected();
    AfterEdit();
}

void TFormColumns::TypefaceClick(TObject* Sender) {
    if (ColumnsBusy)
        return;
    // Finds the clicked box by comparing pointers; a sender that is none of the four changes
    // nothing.
    TCheckBox* box = Sender == CheckBold         ? CheckBold
                     : Sender == CheckItalics    ? CheckItalics
                     : Sender == CheckUnderlined ? CheckUnderlined
                     : Sender == CheckStrikeout  ? CheckStrikeout
                                                 : nullptr;
    if (box == nullptr)
        return;
    const TMy_typeface typeface = box == CheckBold         ? tf_bold
                                  : box == CheckItalics    ? tf_italics
                                  : box == CheckUnderlined ? tf_underline
                                                           : tf_strikeout;
    // The box's new state goes to all the selected headings. If one was bold and another plain,
    // ticking Bold makes both bold; they are not toggled one by one.
    const bool on = box->Checked();
    ApplyToSelected([&](TGrid_head32& h) { IncludeOrExcludeATypeface(typeface, h.typefaces, on); });
    ListBoxHeadingsAdjustToSelected();
    AfterEdit();
}

void TFormColumns::SpinDecimalsChange(TObject*) {
    if (ColumnsBusy)
        return;
    const auto decimals = static_cast<std::uint8_t>(SpinDecimals->Value());
    ApplyToSelected([&](TGrid_head32& h) { h.decimals = decimals; });
    AfterEdit();
}

void TFormColumns::ComboThresholdChange(TObject*) {
    if (ColumnsBusy)
        return;
    const UnicodeString text = ComboThreshold->Text();
    double value = 0;
    // Text that is no number changes nothing.
    if (text.empty() || !TryStrToFloat(text, value))
        return;
    ApplyToSelected([&](TGrid_head32& h) { h.minimum = static_cast<float>(value); });
    AfterEdit();
}

void TFormColumns::RadioGroupCaseClick(TObject*) {
    // An index below zero means that no radio button is chosen, and casting it to a byte would
    // store 255.
    if (ColumnsBusy || RadioGroupCase->ItemIndex() < 0)
        return;
    const auto output_case = static_cast<std::uint8_t>(RadioGroupCase->ItemIndex());
    ApplyToSelected([&](TGrid_head32& h) {
        // A selection can mix headings, so those that do not allow a change of case are passed
        // over one by one.
        if (h.allow_case_change)
            h.output_case = output_case;
    });
    AfterEdit();
}

void TFormColumns::RadioGroupVisibilityClick(TObject*) {
    if (ColumnsBusy || RadioGroupVisibility->ItemIndex() < 0)
        return;
    const std::uint8_t visible = RadioGroupVisibility->ItemIndex() == 0 ? 1 : 0;
    ApplyToSelected([&](TGrid_head32& h) { h.heading_visible = visible; });
    AfterEdit();
}

void TFormColumns::ListColoursClick(TObject*) {
    if (ColumnsBusy)
        return;
    const TColor colour = ListColours->SelectedColour();
    // Choosing the default colour, or getting a negative value, clears the custom flag. The colour
    // is still stored, so the flag is what tells a custom background from the default.
    const bool custom = colour >= 0 && colour != ListColours->DefaultColour();
    ApplyToSelected([&](TGrid_head32& h) {
        // Hidden columns in the selection keep the colours they had.
        if (!h.heading_visible)
            return;
        h.user_specified_background = colour;
        h.has_custom_colours = custom ? 1 : 0;
    });
    AfterEdit();
}

void TFormColumns::EditWidthChange(TObject*) {
    if (ColumnsBusy)
        return;
    double width = 0;
    // The handler runs while the user types, so text that is not yet a number leaves the stored
    // width alone.
    if (!TryStrToFloat(EditWidth->Text(), width))
        return;
    // Uses the same units and pixels per inch as ScreenWidthText does for the display, so the two
    // conversions have to be changed together.
    const auto pixels = static_cast<std::int16_t>(PixelsOfScreenWidth(width, PixelsPerInch(), fUnits));
    ApplyToSelected([&](TGrid_head32& h) {
        if (h.heading_visible)
            h.pixel_width96 = pixels;
    });
    ReportHeadingChanges();
    // AfterEdit is not used here, and the controls are not reloaded either: that would replace the
    // text in the width box while it is being typed.
    ListBoxHeadings->update();
}

// Widths are stored in pixels, so a change of units converts only the number shown in the box.
void TFormColumns::UnitsClick(TObject*) {
    if (ColumnsBusy)
        return;
    const TScreenMeasurementUnits units = RadioCentimetres->Checked() ? sm_centimetres : sm_inches;
    // Both radio buttons share this handler. A second call for the unit already in use would
    // convert the number once more.
    if (units == fUnits)
        return;
    fUnits = units;
    double width = 0;
    if (TryStrToFloat(EditWidth->Text(), width)) {
        // Keeps EditWidthChange from turning the rounded text back into pixels, which could alter
        // the stored width without an edit by the user.
        ColumnsBusy = true;
        // Centimetres get one decimal and inches two, so a width of 5.08 centimetres is shown as
        // 5.1.
        EditWidth->SetText(FloatToStrF(ConvertedScreenWidth(width, units), TFloatFormat::ffFixed, 15,
                                       units == sm_centimetres ? 1 : 2));
        ColumnsBusy = false;
    }
    ReportHeadingChanges();
}

void TFormColumns::ListBoxHeadingsKeyDown(std::uint16_t Key) {
    if (Key != kKeyDelete && Key != kKeyInsert)
        return;
    // The heading at the item index only, however many are selected.
    const std::int32_t index = ListBoxHeadings->ItemIndex();
    if (index < 0 || index >= static_cast<std::int32_t>(HeadingsData.size()))
        return;
    // Delete only hides the column and Insert shows it again; the heading stays in the list in
    // both cases.
    HeadingsData[static_cast<std::size_t>(index)].heading_visible = Key == kKeyInsert ? 1 : 0;
    FillHeadingLists();
    ListBoxHeadingsAdjustToSelected();
    AfterEdit();
}

// Returns false and leaves Heading untouched when the input dialog is not accepted. The dialog is
// created on first use, with this form as owner, and used again later.
bool TFormColumns::AskNewHeading(UnicodeString& Heading) {
    if (heading_dlg_ == nullptr)
        heading_dlg_ = new TGeneralInputDlg(this);
    heading_dlg_->SetCaption(u"Change Heading");
    if (!heading_dlg_->Execute(u"", Heading, kColumnsLayoutHelpContext))
        return false;
    Heading = heading_dlg_->Value();
    return true;
}

void TFormColumns::ListBoxHeadingsDblClick() {
    const std::int32_t index = ListBoxHeadings->ItemIndex();
    if (index < 0 || index >= static_cast<std::int32_t>(HeadingsData.size()))
        return;
    TGrid_head32& head = HeadingsData[static_cast<std::size_t>(index)];
    // The user edits a copy, so giving up leaves the heading and its custom flag as they were.
    UnicodeString text = head.heading;
    if (!AskNewHeading(text))
        return;
    head.heading = text;
    head.has_custom_heading = 1;
    FillHeadingLists();
    AfterEdit();
}

// Moves the first selected heading one step. A negative result from MoveHeading means that it was
// not moved, and then nothing is rebuilt or reported.
void TFormColumns::MoveClick(bool Up) {
    const std::vector<std::int32_t> selected = SelectedHeadings();
    if (selected.empty())
        return;
    const std::int32_t moved = MoveHeading(HeadingsData, selected.front(), Up);
    if (moved < 0)
        return;
    FillHeadingLists();
    ColumnsBusy = true;
    // FillHeadingLists selects the old row again, which now holds a different heading, so the
    // selection has to follow the moved one.
    ListBoxHeadings->SetItemIndex(moved);
    ColumnsBusy = false;
    ListBoxHeadingsAdjustToSelected();
    AfterEdit();
}

UnicodeString TFormColumns::ListTypeName() const {
    return ListTypeAsString(fList_type);
}

// Goes back to the headings given to AssignDetails and offers to delete the saved file for this
// type of list. Refusing the deletion keeps the file, but the headings are restored all the same.
void TFormColumns::ButtonRestoreClick(TObject*) {
    const UnicodeString file_name = CustomisedHeadingsFileName(fList_type);
    if (FileExists(file_name) && Kvane_error_dlgs_1::OKtoDelete(this, file_name))
        DeleteFile(file_name);
    // Read before the headings are replaced, so that the same row can be selected afterwards.
    const std::int32_t index = ListBoxHeadings->ItemIndex();
    HeadingsData = PreviousHeadingsData;
    ColumnsBusy = true;
    for (TCheckBox* c : {CheckBold, CheckItalics, CheckUnderlined, CheckStrikeout})
        c->SetChecked(false);
    FillHeadingLists();
    if (index >= 0 && index < static_cast<std::int32_t>(HeadingsData.size()))
        ListBoxHeadings->SetItemIndex(index);
    ColumnsBusy = false;
    ListBoxHeadingsAdjustToSelected();
    // The working headings now equal the starting copy, which the change
    // test would take as no change; the grid still shows the edits, so it
    // is always told.
    if (OnGridHeadersChanged)
        OnGridHeadersChanged(ColumnsGrid, HeadingsData);
    RefreshColumnDisplays();
}

// Without a save callback it does not even ask. The callback does the saving, and its result
// decides which message appears; the file name here serves only those messages.
void TFormColumns::ButtonSaveClick(TObject*) {
    if (!OnSaveCustomisedHeadings)
        return;
    if (!Kvane_error_dlgs_2::DoYouWantToDoX(
            this, Format(u"save these settings for ALL subsequent %ss ", {ListTypeName()}),
            kColumnsLayoutHelpContext))
        return;
    const UnicodeString file_name = CustomisedHeadingsFileName(fList_type);
    if (OnSaveCustomisedHeadings(ColumnsGrid))
        Kvane_error_dlgs_1::SavedOK(this, file_name);
    else
        Kvane_error_dlgs_1::FailedToSave(file_name);
}

// There is nothing left to apply: layout edits were reported as they were made, so closing does
// not undo them.
void TFormColumns::ButtonOKClick(TObject*) {
    Close();
}

// Posts the topic number to the main window as the first parameter and returns without waiting.
void TFormColumns::PostHelp(std::int32_t topic) {
    PostMessage(global_own_HWnd, kMsgHelpRequest, static_cast<std::uint32_t>(topic), 0);
}

void TFormColumns::ButtonHelpClick(TObject*) {
    PostHelp(kColumnsLayoutHelpContext);
}

void TFormColumns::ButtonComputeHelpClick(TObject*) {
    PostHelp(kColumnsComputeHelpContext);
}

// Names the chosen column on the button, as in "Delete Set?" for a column headed "Set". With no
// Set columns the caption is plain "Delete".
void TFormColumns::SetDeleteSetCaption() {
    if (set_column_headings_.empty()) {
        ButtonDeleteSet->SetCaption(u"Delete");
        return;
    }
    const int chosen = ListSetColumns->ItemIndex();
    if (chosen >= 0 && chosen < static_cast<int>(set_column_headings_.size()))
        ButtonDeleteSet->SetCaption(Format(u"Delete %s?", {ListSetColumns->Items()[chosen]}));
}

// Lists the Set columns that can be deleted. The stored indexes point into HeadingsData, so this
// has to run again once headings have been moved, added or removed.
void TFormColumns::CheckAddDeleteSetColDisplay() {
    SelectHeadingOfGridColumn();
    set_column_headings_.clear();
    TStringList names;
    for (const TDeletableSetColumn& column : DeletableSetColumns(HeadingsData)) {
        // Index and name are added together, so row 2 of the list always belongs to entry 2 of
        // set_column_headings_. ButtonDeleteSetClick depends on this match.
        set_column_headings_.push_back(column.heading_index);
        names.Add(column.heading);
    }
    ListSetColumns->Items().Assign(names);
    const bool any = !set_column_headings_.empty();
    ButtonDeleteSet->SetEnabled(any);
    ListSetColumns->SetVisible(any);
    SetDeleteSetCaption();
}

void TFormColumns::ListSetColumnsClick(TObject*) {
    SetDeleteSetCaption();
}

void TFormColumns::ButtonAddSetClick(TObject*) {
    // The last argument is true to create and false to delete. A new column has no original number
    // yet, so -1 is passed.
    if (OnNewColumnCreateOrDelete)
        OnNewColumnCreateOrDelete(ColumnsGrid, tnc_extra_set, -1, true);
    Close();
}

void TFormColumns::ButtonDeleteSetClick(TObject*) {
    if (set_column_headings_.empty())
        return;
    int chosen = ListSetColumns->ItemIndex();
    // With several columns the user has to choose one. A single column needs no choice, as the
    // next step selects it, so the index is valid from there on.
    if (set_column_headings_.size() > 1 && chosen < 0) {
        Kvane_error_dlgs_1::NoXSelected(this, u"column");
        return;
    }
    if (set_column_headings_.size() == 1)
        chosen = 0;
    const TGrid_head32& head = HeadingsData[static_cast<std::size_t>(set_column_headings_[chosen])];
    if (!Kvane_error_dlgs_1::OKtoDelete(this, head.heading))
        return;
    // Passes the column's original number and not its place in the list, because headings can be
    // moved.
    if (OnNewColumnCreateOrDelete)
        OnNewColumnCreateOrDelete(ColumnsGrid, tnc_extra_set, head.original_column, false);
    Close();
}

// Puts an item into the expression at the caret, taking the selected text into account.
// ListStandardDblClick, ListColumnsDblClick, SpinRowDblClick and KeypadClick all insert through
// here.
void TFormColumns::InsertCalculatorItem(const UnicodeString& Item, bool WithSpaces) {
    // Raised to zero before the cast, since a negative position would turn into a huge unsigned
    // number.
    std::size_t cursor = static_cast<std::size_t>(std::max(0, EditExpression->SelStart()));
    const std::size_t selected = static_cast<std::size_t>(std::max(0, EditExpression->SelLength()));
    // The kn:: prefix is needed: without it the name would mean this method and not the free
    // function.
    const UnicodeString text =
        kn::InsertCalculatorItem(EditExpression->Text(), cursor, selected, Item, WithSpaces);
    EditExpression->SetText(text);
    // Setting the text replaces all of it, so the caret is placed again, with nothing selected,
    // ready for the next item.
    EditExpression->SetSelection(static_cast<int>(cursor), 0);
}

void TFormColumns::ListStandardDblClick() {
    const UnicodeString item = StandardFunctionInsert(ListStandard->ItemIndex());
    if (!item.empty())
        InsertCalculatorItem(item);
}

void TFormColumns::ListColumnsDblClick() {
    const int chosen = ListColumns->ItemIndex();
    if (chosen < 0 || chosen >= ListColumns->Items().Count())
        return;
    // Passes the item's text, because the list leaves out columns without numbers and its row is
    // not a column number.
    InsertCalculatorItem(ColumnInsert(ListColumns->Items()[chosen], CheckCumulative->Checked()));
}

// Needs a column chosen in the list beside it, as the inserted item joins that column with the row
// number in the spin.
void TFormColumns::SpinRowDblClick() {
    const int chosen = ListColumns->ItemIndex();
    if (chosen < 0 || chosen >= ListColumns->Items().Count())
        return;
    InsertCalculatorItem(AbsoluteRowInsert(ListColumns->Items()[chosen], SpinRow->Value()));
}

void TFormColumns::MoveUpClick(TObject*) {
    MoveClick(true);
}

void TFormColumns::MoveDownClick(TObject*) {
    MoveClick(false);
}

void TFormColumns::KeypadButtonClick(TObject* Sender) {
    for (std::size_t k = 0; k < Keypad.size(); ++k)
        if (Sender == Keypad[k])
            KeypadClick(static_cast<int>(k));
}

void TFormColumns::KeypadClick(int Key) {
    const UnicodeString item = KeypadInsert(Key);
    // Inserted without spaces, so that digits pressed one after another can form a single number.
    if (!item.empty())
        InsertCalculatorItem(item, false);
}

// Checks run from the text to the parser: brackets first, then the offer to add precedence
// brackets, then the owner's parser. A failure leaves the form open with the expression in the
// box, so the user can correct it.
void TFormColumns::ButtonComputeOKClick(TObject*) {
    UnicodeString expression = EditExpression->Text();
    if (BracketBalance(expression) != 0) {
        Kvane_error_dlgs_1::UnMatchedBracketInX(this, expression);
        return;
    }
    const UnicodeString bracketed = WithPrecedenceBrackets(expression);
    // The user may refuse the added brackets, and the expression then goes on as typed.
    if (bracketed != expression && Kvane_error_dlgs_1::InsertBrackets(this, bracketed)) {
        expression = bracketed;
        EditExpression->SetText(expression);
    }
    // The list's parser takes the formula before the column is asked for;
    // one it does not understand adds nothing.
    if (OnTryExpression && !OnTryExpression(ColumnsGrid, expression)) {
        Kvane_error_dlgs_1::InformationMessage(this,
                                               GeneralRuntime2Const::KNBadExpression() + u": " + expression);
        return;
    }
    // Reached only by formulas that passed the checks above, and each text is kept once.
    if (ExpressionHistory.IndexOf(expression) < 0)
        ExpressionHistory.Add(expression);
    // The formula is not among the arguments. OnTryExpression has just received it, so the two
    // calls must keep this order.
    if (OnNewColumnCreateOrDelete)
        OnNewColumnCreateOrDelete(ColumnsGrid, tnc_parsed_float, -1, true);
    Close();
}

void TFormColumns::ButtonDelClick(TObject*) {
    const std::int32_t index = ListBoxHeadings->ItemIndex();
    if (index >= 0 && index < static_cast<std::int32_t>(HeadingsData.size())) {
        const UnicodeString heading = HeadingsData[static_cast<std::size_t>(index)].heading;
        if (Kvane_error_dlgs_2::DoYouWantToDoX(this, Format(u"delete %s", {heading}),
                                               kColumnsLayoutHelpContext)) {
            // A column's heading is its formula, so keeping it in the history and the expression
            // box lets the user add the column again.
            if (ExpressionHistory.IndexOf(heading) < 0)
                ExpressionHistory.Add(heading);
            EditExpression->SetText(heading);
            // Swapping with the last heading lets pop_back remove the right one. With 20 headings,
            // deleting 16 leaves the former number 19 in its place.
            ExchangeTwoHeadings(index, static_cast<std::int32_t>(HeadingsData.size()) - 1, HeadingsData);
            HeadingsData.pop_back();
            // Set before the report below, so that the owner's handler already finds it set.
            Global_Update_Parser = true;
            FillHeadingLists();
            ReportHeadingChanges();
        }
    }
    Pager->SetActivePageIndex(1);
    RefreshColumnDisplays();
}

void TFormColumns::ButtonEditClick(TObject*) {
    const std::int32_t index = ListBoxHeadings->ItemIndex();
    if (index < 0 || index >= static_cast<std::int32_t>(HeadingsData.size()))
        return;
    // Works because a formula column carries its formula as its heading. The headings themselves
    // are not changed here.
    EditExpression->SetText(HeadingsData[static_cast<std::size_t>(index)].heading);
    Pager->SetActivePageIndex(1);
}

} // namespace kn
