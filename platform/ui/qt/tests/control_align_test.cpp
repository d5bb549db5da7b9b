// Alignment of controls within their parent, and the edit, combo box,
// screen and drop stand-ins the suite's small dialogs use.
#include "platform/ui/qt/control_align.h"
#include "platform/ui/qt/forms.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tests/test_app.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFocusEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(ControlAlign, ABottomBarAndAClientAreaFollowTheParentsSize) {
    App();
    TPanel parent(nullptr);
    parent.resize(300, 200);
    // Qt tells a hidden widget of its new size only when it shows.
    parent.show();
    auto* page = new TPanel(&parent);
    page->SetParent(&parent);
    auto* bar = new TPanel(&parent);
    bar->SetParent(&parent);
    // Of these bounds only the height of 20 lasts, as aligning to the bottom takes the place and
    // width from the parent.
    bar->SetBounds(0, 0, 50, 20);
    SetAlign(*bar, alBottom);
    SetAlign(*page, alClient);
    EXPECT_EQ(AlignOf(*bar), alBottom);
    // A control that was never aligned answers alNone.
    EXPECT_EQ(AlignOf(parent), alNone);
    struct Case {
        int width, height;
    };
    // The first case is the size the parent already has, so no resize event comes and the layout
    // made by SetAlign itself is checked. At 420 by 330 the bar's top and the page's height are
    // both 310.
    for (const Case c : {Case{300, 200}, Case{420, 330}, Case{120, 60}}) {
        parent.resize(c.width, c.height);
        // The bar keeps its height along the bottom edge; the page fills the rest.
        EXPECT_EQ(bar->Top(), c.height - 20) << c.width;
        EXPECT_EQ(bar->Width(), c.width);
        EXPECT_EQ(bar->Height(), 20);
        EXPECT_EQ(page->Top(), 0);
        EXPECT_EQ(page->Width(), c.width);
        EXPECT_EQ(page->Height(), c.height - 20);
    }
    // A hidden bar leaves its room to the client area.
    bar->SetVisible(false);
    RealignControls(parent);
    // The last case left the parent 60 high, so the page grows from 40 to 60.
    EXPECT_EQ(page->Height(), 60);
}

TEST(ReadOnlyEdit, TheUserCannotTypeButTheCodeCanSetTheText) {
    App();
    TEdit edit(nullptr);
    edit.SetReadOnly(true);
    // The lock is on the inner line edit, which takes the user's keys; SetText below goes past it.
    EXPECT_TRUE(edit.findChild<QLineEdit*>()->isReadOnly());
    edit.SetText(u"Deutsch");
    EXPECT_EQ(edit.Text(), u"Deutsch");
}

TEST(SelectionKeepingEdit, TheSelectionStaysWhenTheFocusLeavesUnlessHidden) {
    App();
    for (const bool hide : {false, true}) {
        TEdit edit(nullptr);
        edit.SetHideSelection(hide);
        edit.SetText(u"Row 9: a dog");
        // Positions count from 0, so the "d" of "dog" is at 9.
        edit.SetSelection(9, 3);
        EXPECT_EQ(edit.SelText(), u"dog");
        // The event goes straight to the inner line edit, so the test needs neither a shown window
        // nor a second control to take the focus.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit.findChild<QLineEdit*>(), &out);
        EXPECT_EQ(edit.SelLength(), hide ? 0 : 3) << hide;
    }
}

TEST(SelectionKeepingEdit, ReplacingTheSelectionPutsTheTextInItsPlace) {
    App();
    TEdit edit(nullptr);
    edit.SetText(u"a dog barks");
    edit.SetSelection(2, 3);
    EXPECT_EQ(edit.SelStart(), 2);
    edit.SetSelText(u"cat");
    EXPECT_EQ(edit.Text(), u"a cat barks");
    // A selection past the end is cut back to the text.
    edit.SetSelection(9, 40);
    EXPECT_EQ(edit.SelText(), u"ks");
}

// Accepts a drag from the one allowed source and notes what was dropped, so a test can see that a
// refused source never reaches DragDrop.
class DropTarget : public TObject {
public:
    TObject* allowed = nullptr;
    TObject* dropped = nullptr;
    void DragOver(TObject*, TObject* source, int, int, bool& accept) { accept = source == allowed; }
    void DragDrop(TObject*, TObject* source, int, int) { dropped = source; }
};

TEST(DropOnAControl, OnlyWhatDragOverAcceptsIsDropped) {
    App();
    TEdit edit(nullptr);
    TListBox list(nullptr), other(nullptr);
    DropTarget target;
    target.allowed = &list;
    // Without handlers nothing is taken.
    EXPECT_FALSE(edit.DropFrom(&list, 0, 0));
    edit.SetOnDragOver(TDragOverEvent(&target, &DropTarget::DragOver));
    edit.SetOnDragDrop(TDragDropEvent(&target, &DropTarget::DragDrop));
    EXPECT_FALSE(edit.DropFrom(&other, 1, 1));
    EXPECT_EQ(target.dropped, nullptr);
    EXPECT_TRUE(edit.DropFrom(&list, 1, 1));
    EXPECT_EQ(target.dropped, &list);
}

TEST(ComboHistory, TheLimitDropsTheTextsAddedLongestAgoSortedOrNot) {
    App();
    for (const bool sorted : {false, true}) {
        TElComboBox box(nullptr);
        box.SetSorted(sorted);
        box.SetHistoryLimit(2);
        // With room for two, the third text pushes out "b", the oldest. Sorted, the list would
        // read a, b, c, and cutting its last entry would lose "c" instead, so age has to be known
        // apart from the order shown.
        for (const char16_t* text : {u"b", u"c", u"a"}) {
            box.SetText(text);
            box.AutoHistoryUpdate();
        }
        EXPECT_EQ(box.Items().Count(), 2) << sorted;
        EXPECT_EQ(box.Items().IndexOf(u"b"), -1) << sorted;
        EXPECT_EQ(box.Text(), u"a");
    }
}

TEST(ComboHistory, CompletionMatchesCaseExactly) {
    App();
    TElComboBox box(nullptr);
    box.SetCaseSensitiveCompletion(true);
    // Qt gives a completer only for an editable combo box, hence the check for null before it is
    // used.
    QCompleter* completer = box.findChild<QComboBox*>()->completer();
    ASSERT_NE(completer, nullptr);
    EXPECT_EQ(completer->caseSensitivity(), Qt::CaseSensitive);
}

TEST(ScreenSize, FixedSizesAnswerUntilCleared) {
    App();
    Screen.SetFixedSize(1280, 800, 30);
    EXPECT_EQ(Screen.Width(), 1280);
    EXPECT_EQ(Screen.Height(), 800);
    EXPECT_EQ(Screen.CaptionHeight(), 30);
    // Screen is shared by the whole program, so a size left fixed would reach later tests; zeros
    // bring back the real one.
    Screen.SetFixedSize(0, 0, 0);
    // The real sizes depend on the machine, so no more than being above zero can be asked.
    EXPECT_GT(Screen.Width(), 0);
    EXPECT_GT(Screen.Height(), 0);
    EXPECT_GT(Screen.CaptionHeight(), 0);
}

} // namespace
} // namespace kn
