/*
 * Checks the controls from both sides: what is set through a control's own methods is read back
 * from the Qt widget inside it, and changes made in that widget are read back through the control.
 * InnerOf fetches the inner widget by its Qt type, and Type sends it key presses, so a test can
 * act as the user without showing a window. Much of the rest fixes what becomes of index, ticks,
 * text and selection when items change, and what an index out of range gives. App() comes first in
 * every test because Qt widgets need the application object.
 */
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/styled_controls_extra.h"
#include "platform/ui/qt/tests/test_app.h"
#include "platform/ui/qt/tms_controls.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace kn {
namespace {

// Searches the whole tree below the control and gives null when nothing matches, so T must be a
// type the control really holds.
template <class T> T* InnerOf(QWidget* control) {
    return control->findChild<T*>();
}

// Types the text into the widget key by key, as a user would.
void Type(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        // The key code can be 0 because Qt's text editors insert the event's text, which is the
        // last argument.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        // sendEvent returns after the widget has handled the key, so the result can be read at
        // once.
        QApplication::sendEvent(widget, &press);
    }
}

TEST(ComboBoxes, IndexAndTextFollowEachOther) {
    App();
    TAdvComboBox combo(nullptr);
    combo.Items().Add(u"cat");
    combo.Items().Add(u"dog");
    EXPECT_EQ(InnerOf<QComboBox>(&combo)->count(), 2);
    combo.SetItemIndex(1);
    EXPECT_EQ(combo.Text(), u"dog");
    combo.SetText(u"cat");
    EXPECT_EQ(combo.ItemIndex(), 0);
    // A text that is not in the list is kept as typed, and the index becomes -1.
    combo.SetText(u"mouse");
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.Text(), u"mouse");
    // An index past the end counts as no choice; it does not throw.
    combo.SetItemIndex(5);
    EXPECT_EQ(combo.ItemIndex(), -1);
    // Changing the items keeps a typed text.
    combo.SetText(u"bird");
    combo.Items().Insert(0, u"ant");
    EXPECT_EQ(combo.Text(), u"bird");
    // The items are ant, cat and dog; the typed "bird" does not become one of them.
    EXPECT_EQ(InnerOf<QComboBox>(&combo)->count(), 3);
}

TEST(ComboBoxes, TypingClearsTheIndex) {
    App();
    TComboBox combo(nullptr);
    combo.Items().Add(u"cat");
    combo.SetItemIndex(0);
    QLineEdit* editor = InnerOf<QComboBox>(&combo)->lineEdit();
    // With everything selected the first key replaces "cat"; otherwise the typed letters would
    // join the old text.
    editor->selectAll();
    Type(editor, QStringLiteral("mouse"));
    EXPECT_EQ(combo.Text(), u"mouse");
    EXPECT_EQ(combo.ItemIndex(), -1);
}

TEST(ComboBoxes, AutoHistoryUpdatePutsANewTextOnTop) {
    App();
    TElComboBox combo(nullptr);
    combo.Items().Add(u"cat");
    combo.SetText(u"mouse");
    combo.AutoHistoryUpdate();
    ASSERT_EQ(combo.Items().Count(), 2);
    EXPECT_EQ(combo.Items()[0], u"mouse");
    // Now that the text is an item, the index points to it.
    EXPECT_EQ(combo.ItemIndex(), 0);
    combo.AutoHistoryUpdate(); // already there
    EXPECT_EQ(combo.Items().Count(), 2);
}

TEST(ComboBoxes, ASortedListShowsItsItemsInOrder) {
    App();
    TElComboBox combo(nullptr);
    combo.Items().SetText(u"pear\r\napple");
    combo.SetSorted(true);
    combo.SetText(u"fig");
    combo.AutoHistoryUpdate();
    QComboBox* shown = InnerOf<QComboBox>(&combo);
    ASSERT_EQ(shown->count(), 3);
    EXPECT_EQ(shown->itemText(0), QStringLiteral("apple"));
    EXPECT_EQ(shown->itemText(1), QStringLiteral("fig"));
    // In a sorted list the new text goes to its place in the order, between apple and pear, and
    // the index follows it there instead of being 0.
    EXPECT_EQ(combo.ItemIndex(), 1);
}

TEST(Memos, LinesAndTextAreOne) {
    App();
    TMemo memo(nullptr);
    memo.Lines().Add(u"one");
    memo.Lines().Add(u"two");
    // The text joins the lines with CR LF and has none after the last, while Qt's editor uses a
    // bare LF for the same break.
    EXPECT_EQ(memo.Text(), u"one\r\ntwo");
    EXPECT_EQ(InnerOf<QPlainTextEdit>(&memo)->toPlainText(), QStringLiteral("one\ntwo"));
    // A change in Qt's editor stands for the user's typing; the lines must follow it.
    InnerOf<QPlainTextEdit>(&memo)->setPlainText(QStringLiteral("a\nb\nc"));
    EXPECT_EQ(memo.Lines().Count(), 3);
    memo.SetText(u"x\r\ny");
    EXPECT_EQ(memo.Lines()[1], u"y");
}

TEST(Edits, PasswordCharMasksTheScreenOnly) {
    App();
    TElEdit edit(nullptr);
    edit.SetPasswordChar(u'*');
    edit.SetText(u"secret");
    EXPECT_EQ(InnerOf<QLineEdit>(&edit)->echoMode(), QLineEdit::Password);
    // Reading the text must give what was set, not the masks on the screen.
    EXPECT_EQ(edit.Text(), u"secret");
}

struct ChangeCounter {
    int changes = 0;
    void Changed(TObject*) { ++changes; }
};

TEST(Edits, SettingOrTypingTheTextRunsOnChange) {
    App();
    TEdit edit(nullptr);
    ChangeCounter counter;
    edit.SetOnChange(TNotifyEvent(&counter, &ChangeCounter::Changed));
    edit.SetText(u"a");
    Type(InnerOf<QLineEdit>(&edit), QStringLiteral("b"));
    EXPECT_EQ(edit.Text(), u"ab");
    // One change comes from SetText and one from the key typed.
    EXPECT_EQ(counter.changes, 2);
}

TEST(Memos, EachChangeToTheLinesRunsOnChangeOnce) {
    App();
    TMemo memo(nullptr);
    ChangeCounter counter;
    memo.SetOnChange(TNotifyEvent(&counter, &ChangeCounter::Changed));
    memo.Lines().Add(u"pear");
    EXPECT_EQ(counter.changes, 1);
    memo.Lines().Insert(0, u"fig");
    EXPECT_EQ(counter.changes, 2);
    memo.Lines().Add(u"apple");
    memo.Lines().Sort();
    // Adding was the third change. Sorting moves several lines, yet it counts as one, which makes
    // four.
    EXPECT_EQ(counter.changes, 4);
    EXPECT_EQ(memo.Text(), u"apple\r\nfig\r\npear");
}

TEST(RadioButtons, TickingOneUnticksItsSiblings) {
    App();
    TPanel panel(nullptr);
    auto* a = new TRadioButton(&panel);
    // This is another class than the first button: what makes them a group is the common parent,
    // not the type.
    auto* b = new TAdvOfficeRadioButton(&panel);
    auto* box = new TCheckBox(&panel);
    // The list's type is written out because three different pointer types would not let the
    // compiler deduce it.
    for (TControl* c : std::initializer_list<TControl*>{a, b, box})
        c->SetParent(&panel);
    box->SetChecked(true);
    a->SetChecked(true);
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    // The check box shares the parent but stays out of the radio buttons' exclusion.
    EXPECT_TRUE(box->Checked());
    b->SetChecked(false); // a lone radio button can be unticked
    EXPECT_FALSE(b->Checked());
}

TEST(Groups, RadioGroupsChooseOneAndCheckGroupsTickEach) {
    App();
    TRadioGroup radio(nullptr);
    radio.Items().SetText(u"a\r\nb\r\nc");
    radio.SetItemIndex(2);
    EXPECT_EQ(radio.ItemIndex(), 2);
    // The indices are 0 to 2, so 3 clears the choice and does not leave the old one standing.
    radio.SetItemIndex(3);
    EXPECT_EQ(radio.ItemIndex(), -1);
    radio.SetItemIndex(1);
    // The deleted item lies behind the chosen one, so the choice stays at 1.
    radio.Items().Delete(2);
    EXPECT_EQ(radio.ItemIndex(), 1);

    TElCheckGroup checks(nullptr);
    checks.Items().SetText(u"x\r\ny");
    checks.SetItemChecked(1, true);
    EXPECT_FALSE(checks.ItemChecked(0));
    EXPECT_TRUE(checks.ItemChecked(1));
    // Asking for an item that does not exist answers false.
    EXPECT_FALSE(checks.ItemChecked(7));
}

TEST(ListBoxes, ItemsIndexAndTicks) {
    App();
    TCheckListBox list(nullptr);
    list.Items().Add(u"red");
    list.Items().Add(u"blue");
    EXPECT_EQ(InnerOf<QListWidget>(&list)->count(), 2);
    list.SetItemIndex(1);
    EXPECT_EQ(list.ItemIndex(), 1);
    list.SetChecked(0, true);
    EXPECT_TRUE(list.Checked(0));
    EXPECT_FALSE(list.Checked(1));
    EXPECT_FALSE(list.Checked(2));
}

TEST(ListBoxes, TicksFollowTheirItems) {
    App();
    TCheckListBox list(nullptr);
    list.Items().SetText(u"b\r\nd");
    list.SetChecked(1, true); // "d"
    list.Items().Add(u"a");
    EXPECT_TRUE(list.Checked(1));
    // The insertion pushes "d" from 1 to 2, and its tick must move along; "b", now at 1, has none.
    list.Items().Insert(0, u"c"); // c b d a
    EXPECT_FALSE(list.Checked(1));
    EXPECT_TRUE(list.Checked(2));
    list.Items().Sort(); // a b c d
    EXPECT_TRUE(list.Checked(3));
    EXPECT_FALSE(list.Checked(0));
    list.Items().Delete(0); // b c d
    EXPECT_TRUE(list.Checked(2));
    // Setting the whole text makes new items: "d" is at 2 again, but its tick is gone.
    list.Items().SetText(u"b\r\nc\r\nd");
    EXPECT_FALSE(list.Checked(2));
}

TEST(SpinEdits, WholeAndFloatValues) {
    App();
    TAdvSpinEdit spin(nullptr);
    spin.SetMaxValue(1000);
    spin.SetValue(42);
    EXPECT_EQ(spin.Value(), 42);
    spin.SetSpinType(sptFloat);
    spin.SetFloatValue(2.5);
    EXPECT_DOUBLE_EQ(spin.FloatValue(), 2.5);
    // A value above the maximum is cut to 1000, also when set as a float, and the whole-number
    // reading agrees.
    spin.SetFloatValue(5000);
    EXPECT_EQ(spin.Value(), 1000);

    TElFloatSpinEdit fspin(nullptr);
    fspin.SetText(u"1.25");
    EXPECT_DOUBLE_EQ(fspin.Value(), 1.25);
    // A text that is no number reads as 0.
    fspin.SetText(u"x");
    EXPECT_DOUBLE_EQ(fspin.Value(), 0);
}

TEST(Menus, ItemsKeepTheirOrderAndSeparators) {
    App();
    TMainMenu menu(nullptr);
    auto* file = new TMenuItem(&menu);
    auto* open = new TMenuItem(&menu);
    auto* line = new TMenuItem(&menu);
    menu.Items()->Add(file);
    file->Add(open);
    file->Add(line);
    // The caption is set after the item was added, and still makes it a separator.
    line->SetCaption(u"-");
    open->SetTag(-12);
    ASSERT_EQ(file->Count(), 2);
    EXPECT_EQ(file->Items(0), open);
    EXPECT_TRUE(file->Items(1)->IsLine());
    EXPECT_FALSE(open->IsLine());
    EXPECT_EQ(open->Parent(), file);
    EXPECT_EQ(open->Tag(), -12);
}

TEST(Pagers, PagesAreTabsInOrder) {
    App();
    TAdvOfficePager pager(nullptr);
    auto* one = new TAdvOfficePage(&pager);
    auto* two = new TAdvOfficePage(&pager);
    one->SetCaption(u"Words");
    pager.AddAdvPage(one);
    pager.AddAdvPage(two);
    // The tab already exists at this point, so a later caption has to reach it as well.
    two->SetCaption(u"Plot");
    ASSERT_EQ(pager.AdvPageCount(), 2);
    EXPECT_EQ(pager.AdvPages(1), two);
    // A page index out of range answers null, unlike Components, which throws.
    EXPECT_EQ(pager.AdvPages(2), nullptr);
    EXPECT_EQ(InnerOf<QTabWidget>(&pager)->tabText(1), QStringLiteral("Plot"));
    pager.SetActivePageIndex(1);
    EXPECT_EQ(pager.ActivePageIndex(), 1);
    EXPECT_EQ(two->AdvOfficePager(), &pager);
}

TEST(ListBoxes, AVirtualListSelectsAmongItsCountedRows) {
    App();
    TOwnerDrawListBox box(nullptr);
    box.SetStyle(lbVirtualOwnerDraw);
    // A virtual list holds no items of its own; the count alone sets the valid indices, here 0 to
    // 4.
    box.SetCount(5);
    box.SetItemIndex(3);
    EXPECT_EQ(box.ItemIndex(), 3);
    box.SetItemIndex(5);
    EXPECT_EQ(box.ItemIndex(), -1);
}

TEST(TreeViews, RefreshShowsEachNodeUnderItsParentInOrder) {
    App();
    TAdvTreeView tree(nullptr);
    tree.Columns().push_back({u"Name"});
    TAdvTreeViewNode* first = tree.AddNode();
    first->Texts = {u"first"};
    TAdvTreeViewNode* child = tree.AddNode(first);
    child->Texts = {u"child"};
    tree.AddNode(child)->Texts = {u"grandchild"};
    // After the grandchild the nodes climb back, first under "first" and then to the top, so
    // hanging a node under the latest one would show up as a wrong tree.
    tree.AddNode(first)->Texts = {u"second child"};
    tree.AddNode()->Texts = {u"second"};
    tree.Refresh();
    QTreeWidget* shown = InnerOf<QTreeWidget>(&tree);
    ASSERT_EQ(shown->topLevelItemCount(), 2);
    QTreeWidgetItem* top = shown->topLevelItem(0);
    EXPECT_EQ(top->text(0), QStringLiteral("first"));
    ASSERT_EQ(top->childCount(), 2);
    EXPECT_EQ(top->child(0)->text(0), QStringLiteral("child"));
    ASSERT_EQ(top->child(0)->childCount(), 1);
    EXPECT_EQ(top->child(0)->child(0)->text(0), QStringLiteral("grandchild"));
    EXPECT_EQ(top->child(1)->text(0), QStringLiteral("second child"));
    EXPECT_EQ(top->child(1)->childCount(), 0);
    EXPECT_EQ(shown->topLevelItem(1)->text(0), QStringLiteral("second"));
    EXPECT_EQ(shown->topLevelItem(1)->childCount(), 0);
}

TEST(TreeViews, AHeldTreeShowsNothingNewUntilReleasedAndFindsTopNodesByText) {
    App();
    TAdvTreeView tree(nullptr);
    tree.Columns().push_back({u"Name"});
    tree.AddNode()->Texts = {u"a.txt"};
    tree.Refresh();
    tree.BeginUpdate();
    // The holds are counted: two BeginUpdate calls need two EndUpdate calls.
    tree.BeginUpdate();
    tree.AddNode()->Texts = {u"b.txt"};
    tree.AddNode()->Texts = {u"a.txt"};
    // While the tree is held, a refresh must not reach the screen.
    tree.Refresh();
    QTreeWidget* shown = InnerOf<QTreeWidget>(&tree);
    EXPECT_EQ(shown->topLevelItemCount(), 1);
    tree.EndUpdate();
    EXPECT_TRUE(tree.Updating());
    EXPECT_EQ(shown->topLevelItemCount(), 1);
    // The last release brings the held nodes onto the screen without another Refresh, which makes
    // three.
    tree.EndUpdate();
    EXPECT_FALSE(tree.Updating());
    EXPECT_EQ(shown->topLevelItemCount(), 3);

    EXPECT_EQ(tree.FindTopNodeByText(u"a.txt", 0), 0);
    // The second argument is where the search starts, so from 1 on it finds the second "a.txt", at
    // 2.
    EXPECT_EQ(tree.FindTopNodeByText(u"a.txt", 1), 2);
    EXPECT_EQ(tree.FindTopNodeByText(u"A.TXT", 0), -1);
    // "b.txt" is at 1; a search from 2 does not go round to the beginning.
    EXPECT_EQ(tree.FindTopNodeByText(u"b.txt", 2), -1);
    EXPECT_EQ(tree.TopNode(3), nullptr);
}

TEST(ListViews, ColumnsKeepTheirWidthsAndAlignmentAndTheSelectionSurvivesARefresh) {
    App();
    TAdvListView list(nullptr);
    list.Columns() = {u"Name", u"Count"};
    list.SetColumnLayout(0, 150, false);
    // The last argument asks for right alignment, as the checks below read it.
    list.SetColumnLayout(1, 50, true);
    // A row has its first column's text, then a list of texts for the columns after it.
    list.Items() = {{u"a", {u"1"}}, {u"b", {u"22"}}};
    list.Refresh();
    QTreeWidget* shown = InnerOf<QTreeWidget>(&list);
    EXPECT_EQ(list.ColumnWidth(0), 150);
    EXPECT_EQ(list.ColumnWidth(1), 50);
    EXPECT_TRUE(list.ColumnRightAligned(1));
    EXPECT_FALSE(list.ColumnRightAligned(0));
    // The mask leaves out the vertical part of the alignment.
    EXPECT_EQ(shown->topLevelItem(1)->textAlignment(1) & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(list.Selected(), -1);
    list.SetSelected(1);
    list.Refresh();
    EXPECT_EQ(list.Selected(), 1);
    struct TCounter {
        int clicks = 0;
        void Hit(TObject*) { ++clicks; }
    } counter;
    list.OnDblClick = TNotifyEvent(&counter, &TCounter::Hit);
    // Sends Qt's own signal in place of a mouse. The double click runs OnDblClick and also moves
    // the selection from row 1 to row 0.
    emit shown->itemDoubleClicked(shown->topLevelItem(0), 0);
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_EQ(list.Selected(), 0);
    list.SetSelected(-1);
    EXPECT_EQ(list.Selected(), -1);
}

} // namespace
} // namespace kn
