/*
 * Checks the list view whose rows are supplied on demand by a callback: how many rows it asks for,
 * how selection behaves, and how double clicks, drops and keys reach their handlers. The tests
 * call the view's own methods, such as DoubleClickRow, DropFrom and PressKey, instead of sending
 * Qt events. Owner collects what the callbacks receive so that the tests can compare it.
 */
#include "platform/ui/qt/forms.h"
#include "platform/ui/qt/place_control.h"
#include "platform/ui/qt/tests/test_app.h"
#include "platform/ui/qt/virtual_list_view.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <set>

namespace kn {
namespace {

// Records what the views ask and tell.
struct Owner {
    // A set, so a row asked for again on a repaint counts once.
    std::set<int32_t> asked;
    int double_clicks = 0;
    TObject* dropped_from = nullptr;
    void DblClick(TObject*) { ++double_clicks; }
    // Accepts only another list view as the source, so a drag from the form is refused.
    void DragOver(TObject*, TObject* source, int, int, bool& accept) {
        accept = dynamic_cast<TVirtualListView*>(source) != nullptr;
    }
    void DragDrop(TObject*, TObject* source, int, int) { dropped_from = source; }
};

TEST(VirtualListView, AHundredThousandRowsAreCountedAndOnlyTheRowsShownAreAskedFor) {
    App();
    TForm form(nullptr);
    auto* view = PlaceControl<TVirtualListView>(&form, u"View", 0, 0, 300, 200);
    view->SetColumns({{u"Name", 100, false}, {u"Size", 60, true}});
    Owner owner;
    view->SetOnData([&](int32_t row, TListRowData& data) {
        owner.asked.insert(row);
        data.Caption = u"file" + IntToStr(row);
        data.SubItems = {IntToStr(row * 10)};
        data.StruckOut = row == 7;
    });
    view->SetItemsCount(100000);
    // Showing the form and running events gives the view a chance to paint, so the limit below is
    // tested on a view in use.
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(view->ItemsCount(), 100000);
    // A loose limit for a view 200 pixels high; asking for every row would give 100000.
    EXPECT_LT(owner.asked.size(), 200u);

    // Asks for a row far outside the part on screen. The callback makes its subitem from 99999 *
    // 10.
    const TListRowData row = view->RowData(99999);
    EXPECT_EQ(row.Caption, u"file99999");
    ASSERT_EQ(row.SubItems.size(), 1u);
    EXPECT_EQ(row.SubItems[0], u"999990");
    EXPECT_TRUE(view->RowData(7).StruckOut);
    // One past the last row. The callback would have answered "file100000", so an empty caption
    // shows that it was not used.
    EXPECT_EQ(view->RowData(100000).Caption, u"");
}

TEST(VirtualListView, TheSelectionIsInListOrderAndSurvivesAChangeOfStyle) {
    App();
    TForm form(nullptr);
    auto* view = PlaceControl<TVirtualListView>(&form, u"View", 0, 0, 300, 200);
    view->SetOnData([](int32_t row, TListRowData& data) { data.Caption = IntToStr(row); });
    view->SetItemsCount(10);
    // Selected out of order on purpose: the result must be sorted, and ItemIndex gives 2, the
    // lowest, although 8 came first.
    for (int32_t row : {8, 2, 5})
        view->SetSelected(row, true);
    EXPECT_EQ(view->SelectedRows(), (std::vector<int32_t>{2, 5, 8}));
    EXPECT_EQ(view->ItemIndex(), 2);
    for (TViewStyle style : {vsIcon, vsSmallIcon, vsList, vsReport}) {
        view->SetViewStyle(style);
        EXPECT_EQ(view->SelCount(), 3) << int(style);
    }
    view->SetSelected(5, false);
    EXPECT_EQ(view->SelectedRows(), (std::vector<int32_t>{2, 8}));
    // Replaces the old selection, so 2 and 8 go, and skips 42 and -1, which are outside the ten
    // rows.
    view->SelectRows({9, 3, 4, 5, 42, -1});
    EXPECT_EQ(view->SelectedRows(), (std::vector<int32_t>{3, 4, 5, 9}));
    // A new count starts without a selection.
    view->SetItemsCount(4);
    EXPECT_EQ(view->SelCount(), 0);
    EXPECT_EQ(view->ItemIndex(), -1);
}

TEST(VirtualListView, ADoubleClickSelectsItsRowAndADropNamesTheViewDraggedFrom) {
    App();
    TForm form(nullptr);
    auto* left = PlaceControl<TVirtualListView>(&form, u"Left", 0, 0, 300, 200);
    auto* right = PlaceControl<TVirtualListView>(&form, u"Right", 300, 0, 300, 200);
    left->SetItemsCount(5);
    Owner owner;
    left->SetOnDblClick(TNotifyEvent(&owner, &Owner::DblClick));
    left->DoubleClickRow(3);
    EXPECT_EQ(owner.double_clicks, 1);
    EXPECT_EQ(left->ItemFocused(), 3);
    EXPECT_EQ(left->SelectedRows(), std::vector<int32_t>{3});
    // The view has five rows, so row 9 raises no event.
    left->DoubleClickRow(9);
    EXPECT_EQ(owner.double_clicks, 1);

    right->SetOnDragOver(TDragOverEvent(&owner, &Owner::DragOver));
    right->SetOnDragDrop(TDragDropEvent(&owner, &Owner::DragDrop));
    // DragOver refuses the form, so DragDrop must not run and dropped_from stays null.
    EXPECT_FALSE(right->DropFrom(&form, 1, 1));
    EXPECT_EQ(owner.dropped_from, nullptr);
    EXPECT_TRUE(right->DropFrom(left, 1, 1));
    EXPECT_EQ(owner.dropped_from, left);

    int pressed = 0;
    // PressKey returns the handler's answer: Delete is taken, while A reaches the handler but is
    // left unhandled.
    right->SetOnKeyDown([&](int key, Qt::KeyboardModifiers) {
        pressed = key;
        return key == Qt::Key_Delete;
    });
    EXPECT_TRUE(right->PressKey(Qt::Key_Delete));
    EXPECT_FALSE(right->PressKey(Qt::Key_A, Qt::ControlModifier));
    EXPECT_EQ(pressed, Qt::Key_A);
}

} // namespace
} // namespace kn
