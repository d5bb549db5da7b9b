// The advanced settings window's "Menus" and "Keyboard input" sub-pages,
// and the setting up of the "Advanced" page they belong to. Both pages act
// at once on the shared data module and the shared record; their store
// routines have nothing left to store.
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/Kdef.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/colour_utils.h"
#include "korvane/AdvancedSettingsForm_Dec2019.h"
#include "korvane/AdvancedSettingsForm_Dec2019_place.h"
#include "korvane/unicode_name_ranges_ui.h"
#include "platform/rtl/shortcut.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/control_drag.h"
#include "platform/ui/qt/menu_extras.h"
#include "platform/ui/qt/qt_text.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "suite/Tool_image_basics.h"
#include "tindral/frame/BaseWizards.h"
#include "tindral/frame/dead_key_table.h"
#include "tindral/frame/multi_tool_base.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFontMetrics>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <functional>
#include <vector>

namespace kn {
namespace {

using advanced_settings::Place;
using advanced_settings::PlaceButton;

// The virtual key code of Del, which DrawGridPopupsKeyDown compares with the key it is given.
constexpr std::uint16_t kDeleteKey = 46;
// In pixels. Both drawing routines also use it as the indent before a caption, so changing it
// moves the text as well as the rows.
constexpr int kMenuRowHeight = 20;

// The list's items in order, with one replaced or left out, so that the
// list (which owns only holders) can be reordered without a new method.
void Refill(TCustomisableMenuItemsList& list, const std::vector<TMenuItem*>& items) {
    // The list is emptied before it is filled, so the items must come from a separate vector such
    // as the one ItemsOf makes.
    list.Clear();
    for (TMenuItem* item : items)
        list.AddOne(item);
}

std::vector<TMenuItem*> ItemsOf(const TCustomisableMenuItemsList& list) {
    std::vector<TMenuItem*> items;
    for (int i = 0; i < list.Count(); ++i)
        items.push_back(list.Items(i));
    return items;
}

// Both columns in sight beside the vertical scroll bar: the shortcut column
// as wide as its widest key and its heading, measured at the grid's font and
// at the font the cells are drawn in, the action column the rest of the
// room the grid's view shows (known once it is laid out; before, the grid's
// width less a scroll bar and a frame).
void FitPopupColumns(TDrawGrid& grid, const std::vector<UnicodeString>& keys) {
    QWidget* widget = grid.Widget();
    // The widget's font and the canvas font can differ, so each text is measured in both and the
    // wider result counts.
    const QFontMetrics metrics(widget->font());
    int widest = 0;
    const auto measure = [&](const UnicodeString& text) {
        widest =
            std::max({widest, metrics.horizontalAdvance(ToQString(text)), grid.Canvas().TextWidth(text)});
    };
    // These two texts set a least width, so the column is usable even when no keys are passed, as
    // on the first call from BuildMenusPage.
    measure(u"Shortcut");
    measure(u"Ctrl+Shift+Del");
    for (const UnicodeString& key : keys)
        measure(key);
    // The cell's text stops 5 pixels short of its right edge.
    const int key_width = widest + 12;
    const int bar = widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget);
    const auto* view = widget->findChild<QAbstractScrollArea*>();
    // The estimate used until the view is visible: a grid 320 wide with a 16 pixel bar gives 320 -
    // 16 - 4 = 300.
    int room = grid.Width() - bar - 4;
    // A visible bar is already missing from the viewport's width. A hidden one is taken off here,
    // so the columns still fit when it appears: a viewport of 316 with a hidden bar of 16 gives
    // 300 either way.
    if (view != nullptr && view->isVisible())
        room = view->viewport()->width() - (view->verticalScrollBar()->isVisible() ? 0 : bar);
    room -= 2 * grid.GridLineWidth();
    // TOnResize calls this routine on every resize of the viewport. Leaving when both widths
    // already fit keeps a width change that resizes the viewport from setting off another round.
    if (grid.ColWidths(1) == key_width && grid.ColWidths(0) == std::max(60, room - key_width))
        return;
    // The shortcut column gets its full width first. The action column takes what is left but at
    // least 60, so in a very narrow grid the two can be wider than the room: room 140 and keys 110
    // give 60 + 110.
    grid.SetColWidths(1, key_width);
    grid.SetColWidths(0, std::max(60, room - key_width));
}

// Runs its routine whenever the widget it watches is shown or resized.
class TOnResize : public QObject {
public:
    // The routine is kept for as long as the filter lives, so whatever it captures must stay valid
    // until the filter is destroyed or no longer installed.
    TOnResize(QObject* parent, std::function<void()> routine)
        : QObject(parent), routine_(std::move(routine)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            routine_();
        // False lets the event go on to the watched widget, which must still handle its own
        // showing and resizing.
        return false;
    }

private:
    std::function<void()> routine_;
};

// The row of a list box under a client point; -1 for none.
int ListItemAt(TOwnerDrawListBox& list, int x, int y) {
    for (int i = 0; i < list.Count(); ++i) {
        const TRect r = list.ItemRect(i);
        // The right and bottom edges belong to the next row. With rows at 0 to 20 and 20 to 40, y
        // = 20 finds row 1 and not both.
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)
            return i;
    }
    return -1;
}

} // namespace

// Creates the page's controls and connects their events, but fills in no data. AdvancedPageSetup
// fills the lists later and so needs these controls to exist.
void TFormKorvaneAdvancedSettings::BuildMenusPage(TWinControl* page) {
    auto* label = Place<TLabel>(page, 8, 4, 300, 20);
    label->SetCaption(u"All customisable menu items");
    ListBoxAllCustomisableMenuItems = Place<TOwnerDrawListBox>(page, 8, 24, 330, 480);
    ListBoxAllCustomisableMenuItems->SetItemHeight(kMenuRowHeight);
    ListBoxAllCustomisableMenuItems->SetOnDrawItem(
        TDrawItemEvent(this, &TFormKorvaneAdvancedSettings::ListBoxAllCustomisableMenuItemsDrawItem));
    // The list and the popup grid share the same two drag handlers, which tell them apart by
    // Sender.
    ListBoxAllCustomisableMenuItems->SetOnDragOver(
        TDragOverEvent(this, &TFormKorvaneAdvancedSettings::CustomisedMenuDragOver));
    ListBoxAllCustomisableMenuItems->SetOnDragDrop(
        TDragDropEvent(this, &TFormKorvaneAdvancedSettings::CustomisedMenuDragDrop));
    ListBoxAvailableShortcuts = Place<TListBox>(page, 346, 24, 150, 480);
    // Commands and shortcuts are dragged from the two lists with the mouse.
    EnableControlDrag(*ListBoxAllCustomisableMenuItems);
    EnableControlDrag(*ListBoxAvailableShortcuts);
    DrawGridPopups = Place<TDrawGrid>(page, 504, 24, 320, 440);
    DrawGridPopups->SetColCount(2);
    DrawGridPopups->SetFixedCols(0);
    DrawGridPopups->SetLeftCol(0);
    FitPopupColumns(*DrawGridPopups, {});
    // The room beside the scroll bar is known once the page is laid out
    // at the desktop's font, and changes with the grid's size.
    if (auto* view = DrawGridPopups->Widget()->findChild<QAbstractScrollArea*>()) {
        // The filter has no Qt parent, so the form's smart pointer is its one owner and nothing
        // deletes it twice. The keys are read anew at each call, so the widths follow the list's
        // current content.
        popups_resize_filter_ =
            std::make_unique<TOnResize>(nullptr, [this] { FitPopupColumns(*DrawGridPopups, PopupKeys()); });
        // The viewport is watched rather than the grid, because its width also changes when the
        // scroll bar comes or goes.
        view->viewport()->installEventFilter(popups_resize_filter_.get());
    }
    DrawGridPopups->SetDefaultRowHeight(kMenuRowHeight);
    DrawGridPopups->OnDrawCell = TDrawCellEvent(this, &TFormKorvaneAdvancedSettings::DrawGridPopupsDrawCell);
    DrawGridPopups->OnKeyDown = TGridKeyEvent(this, &TFormKorvaneAdvancedSettings::DrawGridPopupsKeyDown);
    DrawGridPopups->SetOnDragOver(
        TDragOverEvent(this, &TFormKorvaneAdvancedSettings::CustomisedMenuDragOver));
    DrawGridPopups->SetOnDragDrop(
        TDragDropEvent(this, &TFormKorvaneAdvancedSettings::CustomisedMenuDragDrop));
    ElSpinButton1 = Place<TElSpinButton>(page, 830, 24, 24, 48);
    ElSpinButton1->SetOnUpClick(TNotifyEvent(this, &TFormKorvaneAdvancedSettings::ElSpinButton1UpClick));
    ElSpinButton1->SetOnDownClick(TNotifyEvent(this, &TFormKorvaneAdvancedSettings::ElSpinButton1DownClick));
    AdvGlowButtonRestoreDefaultShortcuts = PlaceButton(page, u"Restore defaults", 504, 472);
    AdvGlowButtonRestoreDefaultShortcuts->SetOnClick(
        TNotifyEvent(this, &TFormKorvaneAdvancedSettings::AdvGlowButtonRestoreDefaultShortcutsClick));
}

// Creates the keyboard list, the dead-key list and the three edit fields with their buttons. The
// rows are filled in by AdvancedPageSetup.
void TFormKorvaneAdvancedSettings::BuildKeyboardPage(TWinControl* page) {
    CheckListBoxKeyboards = Place<TCheckListBox>(page, 8, 8, 400, 200);
    ListBoxDeadkeys = Place<TListBox>(page, 8, 216, 400, 300);
    // Each entry holds the address of a form member, so the loop below can store the edit it
    // creates straight into that member.
    const struct {
        TEdit** edit;
        const char16_t* caption;
    } fields[] = {
        {&EditDeadkeyAuxiliary, u"auxiliary"}, {&EditDeadkeyBase, u"base"}, {&EditDeadkeyDead, u"dead"}};
    // The fields land at 216, 248 and 280, which leaves top at 312 for "Change" and 348 for
    // "Save". Another field in the table moves both buttons down by 32.
    int top = 216;
    for (const auto& field : fields) {
        Place<TLabel>(page, 420, top, 100, 20)->SetCaption(field.caption);
        *field.edit = Place<TEdit>(page, 520, top, 60, 24);
        top += 32;
    }
    AdvGlowButtonDeadkeyChange = PlaceButton(page, u"Change", 420, top);
    AdvGlowButtonDeadkeyChange->SetOnClick(
        TNotifyEvent(this, &TFormKorvaneAdvancedSettings::AdvGlowButtonDeadkeyChangeClick));
    ElPopupButtonDeadkeysSave = PlaceButton(page, u"Save", 420, top + 36);
    ElPopupButtonDeadkeysSave->SetOnClick(
        TNotifyEvent(this, &TFormKorvaneAdvancedSettings::ElPopupButtonDeadkeysSaveClick));
}

// Fills the lists of the sub-pages once, on loading; a call to store does nothing. The controls
// from the Build methods must already exist.
void TFormKorvaneAdvancedSettings::AdvancedPageSetup(bool load, TObject*) {
    if (!load)
        return;
    // The earlier value is kept and put back at the end, so a caller that had already set the flag
    // does not find it cleared.
    const bool busy = Global_BusySetting_Components;
    Global_BusySetting_Components = true;
    AdvancedPager->SetActivePageIndex(asp_restore);
    // The restore page is opened here directly, so it is marked as shown here too. The result is
    // not needed, as there is nothing to load for it at this point.
    pages_shown_.MarkSub(asp_restore);
    ScriptFileFilter = u"Text files (*.txt)|*.txt|All files (*.*)|*.*|";

    TStringList shortcuts;
    for (const UnicodeString& text : AvailableShortcutTexts())
        shortcuts.Add(text);
    ListBoxAvailableShortcuts->Items().Assign(shortcuts);
    custom_menu_list.Clear();
    BuildColoursInDetail();
    RebuildPopupList();

    // Without a data module this stays empty, and assigning it below then clears the list box.
    TStringList rows;
    if (const TDataModuleKorvane* dm = ToolDataModule()) {
        const TCustomisableMenuItemsList& items = dm->CustomisableMenuItems;
        for (int i = 0; i < items.Count(); ++i) {
            TMenuItem* item = items.Items(i);
            // A parent without a caption counts as no parent, otherwise the row would begin with
            // empty brackets.
            const TMenuItem* parent = item->Parent();
            const bool has_parent = parent != nullptr && !parent->Caption().empty();
            // The menu item travels with its row as the row's object. The drawing and drop
            // routines cast it back to TMenuItem, so no other kind of object may be stored in this
            // list.
            rows.AddObject(MenuItemRowCaption(item->Caption(), has_parent,
                                              has_parent ? StripHotkey(parent->Caption()) : UnicodeString()),
                           item);
        }
    }
    // A row is as high as the suite's pictures.
    ListBoxAllCustomisableMenuItems->SetItemHeight(
        Tool_image_basics::GlobalImageHeight > 0 ? Tool_image_basics::GlobalImageHeight : kMenuRowHeight);
    ListBoxAllCustomisableMenuItems->Items().Assign(rows);

    FillKeyboardAndDeadKeyLists(*CheckListBoxKeyboards, DeadKeyRowFormat(), *ListBoxDeadkeys);
    AdvancedPager->SetActivePageIndex(asp_restore);
    Global_BusySetting_Components = busy;
}

// The two pages act at once; there is nothing to load or store.
void TFormKorvaneAdvancedSettings::MenusPageSettings(bool, TObject*) {}
void TFormKorvaneAdvancedSettings::KeyboardPageSettings(bool, TObject*) {}

// "Menus"

void TFormKorvaneAdvancedSettings::RebuildPopupList() {
    // Builds the list anew from the tags marked as in use, so the rows come out in tag order
    // whatever order they had before.
    custom_menu_list.Clear();
    if (const TDataModuleKorvane* dm = ToolDataModule()) {
        for (int tag = 0; tag < kMenuTagCount; ++tag) {
            if (!GetPopupMenuTagInUse(tag))
                continue;
            // A tag may be in use and still have no caption in the data module; it then gets no
            // row.
            const UnicodeString caption = dm->TagToCustomisableMenuCaption(tag);
            if (!caption.empty())
                custom_menu_list.AddAString(caption, dm->CustomisableMenuItems);
        }
    }
    // One row more than there are items, for the heading. An empty list leaves the heading alone.
    DrawGridPopups->SetRowCount(custom_menu_list.Count() + 1);
    DrawGridPopups->SetFixedRows(1);
    FitPopupColumns(*DrawGridPopups, PopupKeys());
    DrawGridPopups->Invalidate();
    // The full list shows shortcuts too and reads them while painting, so it must be repainted
    // when they may have changed.
    ListBoxAllCustomisableMenuItems->Invalidate();
}

// The caption is stored in the row, but the shortcut is looked up by the item's tag at each
// painting. After a shortcut changes, a repaint is enough and the rows need no refill.
void TFormKorvaneAdvancedSettings::ListBoxAllCustomisableMenuItemsDrawItem(TWinControl*, int Index,
                                                                           TRect Rect,
                                                                           TOwnerDrawState State) {
    TTextCanvas& canvas = *ListBoxAllCustomisableMenuItems->ItemCanvas();
    const auto* item = static_cast<const TMenuItem*>(ListBoxAllCustomisableMenuItems->Items().Objects(Index));
    const TTMSStyleNumber style = GetCurrentTMSStyle();
    const bool selected = (State & odSelected) != 0;
    canvas.SetBrushColor(selected ? GetABaseTMSHighlightBackgroundColour(style) : clWhite);
    canvas.SetFontColor(selected ? GetABaseTMSHighlightedTextColour(style) : clBlack);
    canvas.FillRect(Rect);
    // The background is painted before this test, so a row without an item shows blank and not
    // what was there before.
    if (item == nullptr)
        return;
    TRect text_rect{Rect.Left + kMenuRowHeight + 4, Rect.Top, Rect.Right, Rect.Bottom};
    canvas.DrawText(ListBoxAllCustomisableMenuItems->Items().Strings(Index), text_rect,
                    DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    const UnicodeString shortcut = ShortCutToText(GetMenuShortcut(static_cast<int32_t>(item->Tag()), false));
    TRect shortcut_rect{Rect.Left, Rect.Top, Rect.Right - 10, Rect.Bottom};
    canvas.DrawText(shortcut, shortcut_rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

void TFormKorvaneAdvancedSettings::DrawGridPopupsDrawCell(TObject*, int ACol, int ARow, TRect Rect,
                                                          TGridDrawState) {
    TCanvas& canvas = DrawGridPopups->Canvas();
    canvas.Brush.Color = ARow == 0 ? clBtnFace : clWhite;
    canvas.FillRect(Rect);
    canvas.Font.Color = clBlack;
    // Only the shortcuts themselves are set to the right; their heading stays on the left.
    const std::uint32_t align = ACol == 1 && ARow > 0 ? DT_RIGHT : DT_LEFT;
    const UnicodeString text = PopupCellText(ACol, ARow);
    // The right edge stops 5 pixels short. FitPopupColumns allows for this in the 12 pixels it
    // adds, so the two numbers must be changed together.
    TRect text_rect{Rect.Left + (ACol == 0 ? kMenuRowHeight + 2 : 0), Rect.Top, Rect.Right - 5, Rect.Bottom};
    canvas.DrawText(text, text_rect, align | DT_VCENTER | DT_SINGLELINE);
}

// Row 0 is the heading and row r shows item r - 1. Drawing and measuring both take their text from
// here, so the column width matches what is drawn.
UnicodeString TFormKorvaneAdvancedSettings::PopupCellText(int ACol, int ARow) const {
    if (ARow == 0)
        return ACol == 0 ? u"Action" : u"Shortcut";
    const TMenuItem* item = custom_menu_list.Items(ARow - 1);
    if (item == nullptr)
        return {};
    if (ACol == 0)
        return item->Caption();
    return ShortCutToText(GetMenuShortcut(static_cast<int32_t>(item->Tag()), false));
}

// Gives FitPopupColumns the texts of the shortcut column. It starts at row 1 because the heading
// is measured there separately.
std::vector<UnicodeString> TFormKorvaneAdvancedSettings::PopupKeys() const {
    std::vector<UnicodeString> keys;
    for (int row = 1; row <= custom_menu_list.Count(); ++row)
        keys.push_back(PopupCellText(1, row));
    return keys;
}

// Turns a client point into an index of custom_menu_list. With three items, rows 1 to 3 give 0 to
// 2, while the heading and any place outside the rows give -1.
int TFormKorvaneAdvancedSettings::PopupItemAt(int X, int Y) const {
    int col = -1, row = -1;
    DrawGridPopups->MouseToCell(X, Y, col, row);
    if (row < 1 || row > custom_menu_list.Count())
        return -1;
    return row - 1;
}

// Decides what a drop would do and leaves the answer in two form flags that CustomisedMenuDragDrop
// reads. A shortcut may go to either list, a menu item only to the grid.
void TFormKorvaneAdvancedSettings::CustomisedMenuDragOver(TObject* Sender, TObject* Source, int, int,
                                                          bool& Accept) {
    TObject* const grid = DrawGridPopups;
    TObject* const menu_list = ListBoxAllCustomisableMenuItems;
    TObject* const shortcut_list = ListBoxAvailableShortcuts;
    // Both flags are cleared at every move, so the answer for an earlier target cannot last and at
    // most one flag is set.
    adding_menuitem_to_popups = false;
    editing_shortcut = false;
    if (Source == shortcut_list && (Sender == grid || Sender == menu_list))
        editing_shortcut = true;
    else if (Source == menu_list && Sender == grid)
        adding_menuitem_to_popups = true;
    Accept = editing_shortcut || adding_menuitem_to_popups;
}

// Carries out what the last drag-over decided; it does not look at the source again.
void TFormKorvaneAdvancedSettings::CustomisedMenuDragDrop(TObject* Sender, TObject*, int X, int Y) {
    TDataModuleKorvane* dm = ToolDataModule();
    // The flags are copied and cleared before any return, so no way out of this routine leaves one
    // set for the next drag.
    const bool adding = adding_menuitem_to_popups, shortcut = editing_shortcut;
    adding_menuitem_to_popups = false;
    editing_shortcut = false;
    if (dm == nullptr)
        return;
    if (adding) {
        // The dragged item is taken to be the list's selected row.
        const int selected = ListBoxAllCustomisableMenuItems->ItemIndex();
        if (const auto* item = static_cast<const TMenuItem*>(
                selected >= 0 ? ListBoxAllCustomisableMenuItems->Items().Objects(selected) : nullptr))
            SetPopupMenuTagInUse(static_cast<int32_t>(item->Tag()), true);
        RebuildPopupList();
        return;
    }
    if (!shortcut)
        return;
    const int row = ListBoxAvailableShortcuts->ItemIndex();
    if (row < 0)
        return;
    // "none" is no key name, so it gives no shortcut.
    const TShortCut value = TextToShortCut(ListBoxAvailableShortcuts->Items().Strings(row));
    // Stays null when the drop hits no item, and then no shortcut is set.
    TMenuItem* target = nullptr;
    if (Sender == static_cast<TObject*>(DrawGridPopups)) {
        const int index = PopupItemAt(X, Y);
        target = index >= 0 ? custom_menu_list.Items(index) : nullptr;
    } else {
        // A drop on the empty part of the full list goes to its selected item. The grid has no
        // such fallback: a drop on its heading or below its rows changes nothing.
        int index = ListItemAt(*ListBoxAllCustomisableMenuItems, X, Y);
        if (index < 0)
            index = ListBoxAllCustomisableMenuItems->ItemIndex();
        if (index >= 0)
            target = static_cast<TMenuItem*>(ListBoxAllCustomisableMenuItems->Items().Objects(index));
    }
    if (target != nullptr)
        dm->TryToSetAShortCut(*target, value);
    // The same item can stand in both lists, so both are repainted whichever one took the drop.
    DrawGridPopups->Invalidate();
    ListBoxAllCustomisableMenuItems->Invalidate();
}

// Del takes the current item out of the popup. The key is set to 0 only when an item was removed;
// otherwise the grid still receives it.
void TFormKorvaneAdvancedSettings::DrawGridPopupsKeyDown(TObject*, uint16_t* Key, TShiftState) {
    if (*Key != kDeleteKey)
        return;
    const int current = DrawGridPopups->Row() - 1;
    TMenuItem* item = custom_menu_list.Items(current);
    if (item == nullptr)
        return;
    // Clearing the mark as well as the row matters, since the next RebuildPopupList would bring
    // the item back otherwise.
    SetPopupMenuTagInUse(static_cast<int32_t>(item->Tag()), false);
    // The row is cut out of the present list instead of rebuilding it, which keeps the order of
    // the others. Of A, B and C, deleting at grid row 2 removes index 1 and leaves A, C.
    std::vector<TMenuItem*> items = ItemsOf(custom_menu_list);
    items.erase(items.begin() + current);
    Refill(custom_menu_list, items);
    DrawGridPopups->SetRowCount(custom_menu_list.Count() + 1);
    DrawGridPopups->SetFixedRows(1);
    FitPopupColumns(*DrawGridPopups, PopupKeys());
    DrawGridPopups->Invalidate();
    *Key = 0;
}

// Swaps the current item with its partner and leaves the rest in place. Moving up from the first
// of A, B, C pairs index 0 with index 2 and gives C, B, A, with grid row 3 selected.
void TFormKorvaneAdvancedSettings::MovePopupItem(bool up) {
    const int current = DrawGridPopups->Row() - 1;
    const int partner = PopupExchangePartner(current, custom_menu_list.Count(), up);
    if (partner < 0)
        return;
    // A partner of -1 has already ended the routine, also when the grid has no current item, so
    // both indexes lie inside the vector.
    std::vector<TMenuItem*> items = ItemsOf(custom_menu_list);
    std::swap(items[static_cast<std::size_t>(current)], items[static_cast<std::size_t>(partner)]);
    Refill(custom_menu_list, items);
    // The selection follows the moved item, so repeated clicks carry the same item along. The 1
    // added is the heading row.
    DrawGridPopups->SetRow(partner + 1);
    DrawGridPopups->Invalidate();
}

void TFormKorvaneAdvancedSettings::ElSpinButton1UpClick(TObject*) {
    MovePopupItem(true);
}

void TFormKorvaneAdvancedSettings::ElSpinButton1DownClick(TObject*) {
    MovePopupItem(false);
}

// The order matters: the stored shortcuts are reset first, then the menus are updated from them,
// then the lists are redrawn. Without a data module the stored values are still reset.
void TFormKorvaneAdvancedSettings::AdvGlowButtonRestoreDefaultShortcutsClick(TObject*) {
    SetMenuCurrentShortcutsToDefaultValues();
    if (TDataModuleKorvane* dm = ToolDataModule())
        dm->UpdateAllMenuShortCutsFromTextbuf();
    RebuildPopupList();
}

// "Keyboard input"

void TFormKorvaneAdvancedSettings::AdvGlowButtonDeadkeyChangeClick(TObject*) {
    const int row = ListBoxDeadkeys->ItemIndex();
    if (row < 0) {
        Kvane_error_dlgs_1::NoXSelected(this, u"row");
        return;
    }
    TDeadKeyTable table(GlobalDeadKeyList());
    // The rows show the default table until a custom one exists; a change
    // makes the defaults the table being edited.
    if (GlobalDeadKeyList().Count() == 0)
        table.SetDefaults();
    // The entries are changed in this vector and take effect through SetEntries below. The list
    // box row serves as the index, so rows and entries must stay in the same order.
    std::vector<TDeadKeyEntry> entries = table.Entries();
    if (row >= static_cast<int>(entries.size()))
        return;
    TDeadKeyEntry& entry = entries[static_cast<std::size_t>(row)];
    // The characters are passed as dead, base, auxiliary but the fields as auxiliary, base, dead.
    // Within each group the types are equal, so a mix-up would still compile. With only "a" typed
    // as base, the other two characters stay and the row reads "For ..., press a then ...".
    const UnicodeString text =
        ChangeDeadKeyCharacters(entry.dead, entry.base, entry.auxiliary, EditDeadkeyAuxiliary->Text(),
                                EditDeadkeyBase->Text(), EditDeadkeyDead->Text());
    table.SetEntries(entries);
    ListBoxDeadkeys->Items().SetStrings(row, text);
    static_cast<TItemsStrings&>(ListBoxDeadkeys->Items()).Changed();
    // Selects the row again, so that a further change goes to the same entry even if the refresh
    // dropped the selection.
    ListBoxDeadkeys->SetItemIndex(row);
}

// Writes the table to the dead-key file. When the shared list is empty the defaults are written,
// so a save without any change still gives a full file.
void TFormKorvaneAdvancedSettings::ElPopupButtonDeadkeysSaveClick(TObject*) {
    TDeadKeyTable table(GlobalDeadKeyList());
    if (GlobalDeadKeyList().Count() == 0)
        table.SetDefaults();
    const UnicodeString file = DeadKeyListFileName();
    const bool saved = table.SaveToFile(file);
    // The flag follows the result, so a failed save also switches the custom list off. It is set
    // before the message and before the keyboard choice.
    SetHasCustomDeadKeyList(saved);
    if (!saved) {
        ShowMessageBox(u"Korvane", Format(u"Could not save %s.", {file}), mbOKOnly, TMsgDlgIcon::Error);
        return;
    }
    // The keyboard is the highlighted row, not a ticked one. Its object slot holds a plain number
    // instead of a pointer, hence the cast. With no row highlighted the earlier choice stays.
    const int row = CheckListBoxKeyboards->ItemIndex();
    if (row >= 0)
        SetKeyboardChoice(static_cast<std::int32_t>(
            reinterpret_cast<std::uintptr_t>(CheckListBoxKeyboards->Items().Objects(row))));
    ShowMessageBox(u"Korvane", Format(u"Saved %s.", {file}), mbOKOnly, TMsgDlgIcon::Information);
}

} // namespace kn
