#include "core/shell/customise_menuU.h"
#include "core/shell/ui/tests/fake_opener.h"
#include "core/shell/ui/tests/menu_test_support.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/My_TMSStyleBase.h"
#include "platform/testing/right_click.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/win/programs.h"

#include <QCursor>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace kn {
namespace {

using test_support::MenuRecordFixture;

class DataModuleTest : public MenuRecordFixture {
protected:
    // The module's constructor already reads check marks and right-click tags from the settings,
    // so it is built after the base set-up has run, and TearDown destroys it before the base is
    // taken down.
    void SetUp() override {
        MenuRecordFixture::SetUp();
        dm_ = std::make_unique<TDataModuleKorvane>();
    }
    void TearDown() override {
        dm_.reset();
        MenuRecordFixture::TearDown();
    }

    // Reads the right-click choice from the settings rather than from PopupMenuItems, because
    // SetRightClickMenuItems writes the tags and does not refill that list.
    std::set<int> PopupTagsInUse() const {
        std::set<int> tags;
        for (int tag = 0; tag < kMenuTagCount; ++tag)
            if (GetPopupMenuTagInUse(tag))
                tags.insert(tag);
        return tags;
    }
    // An ASSERT cannot stand in a function that returns a value, so a missing item is recorded
    // with EXPECT before the reference is made. Pass tags that the menu table holds.
    TMenuItem& Item(intptr_t tag) const {
        TMenuItem* item = dm_->FindMainMenuItem(tag);
        EXPECT_NE(item, nullptr) << tag;
        return *item;
    }

    std::unique_ptr<TDataModuleKorvane> dm_;
};

// Tag 185 stands twice in the table, first for "Change file-dates" under Edit and later for "Ctrl
// required" under Settings. Both the walk and the lookup by tag must settle on the first.
TEST_F(DataModuleTest, AWalkMeetsTheSecondItemOfACommandNever) {
    std::vector<UnicodeString> met_185;
    int file_menus = 0;
    VisitMenuItemsOnce(*dm_, [&](TMenuItem& item) {
        if (item.Tag() == 185)
            met_185.push_back(item.Caption());
        if (item.Tag() == -999)
            ++file_menus;
    });
    EXPECT_EQ(met_185, std::vector<UnicodeString>{u"Change file-dates"});
    EXPECT_EQ(file_menus, 7); // every top-level menu, though all share one Tag
    EXPECT_EQ(dm_->GetAMainMenuCaptionByTag(185), u"Change file-dates");
    // No table row has tag 57, and a missing item gives an empty caption. TryToSetAShortCut relies
    // on that to tell commands outside the menu.
    EXPECT_EQ(dm_->GetAMainMenuCaptionByTag(57), u"");
}

TEST_F(DataModuleTest, CustomisableCommandsAreLeafCommandsSortedByCaptionWithoutAccessKeys) {
    const TCustomisableMenuItemsList& list = dm_->CustomisableMenuItems;
    ASSERT_GT(list.Count(), 100);
    for (int i = 0; i < list.Count(); ++i) {
        const TMenuItem& item = *list.Items(i);
        // The list is filtered by this same set when it is built, so a tag outside it would mean
        // that the filter was passed by.
        EXPECT_TRUE(HasTag(CustomisableCommands, int(item.Tag()))) << int(item.Tag());
        EXPECT_EQ(item.Count(), 0);
        // The one "&" left stands for itself ("&&" in the menu).
        if (item.Tag() != 65) {
            EXPECT_EQ(item.Caption().find(u'&'), UnicodeString::npos) << Utf16ToUtf8(item.Caption());
        }
        // Neighbours may be equal, since two commands can share a caption; the comparison is the
        // same CompareText throughout, not a plain comparison of code units.
        if (i > 0) {
            EXPECT_LE(CompareText(list.Items(i - 1)->Caption(), item.Caption()), 0);
        }
    }
    EXPECT_EQ(list.TagIndexOf(79), -1); // the hidden placeholder "o"
    EXPECT_EQ(list.TagIndexOf(16), -1); // not a customisable command
    // The table has "&Undo", so finding "Undo" shows that the access key was stripped from the
    // caption before the lookup. The result is the command's tag, not its position in the list.
    EXPECT_EQ(list.TagIndexOfACaption(u"Undo"), 82);
    EXPECT_EQ(list.TagIndexOfACaption(u"Plain Text"), 2);
    EXPECT_EQ(list.TagIndexOfACaption(u"Stop-, Lemma- & Matchlists"), 65);
    EXPECT_EQ(dm_->TagToCustomisableMenuCaption(22), u"Copy");
    // The factory right-click commands.
    std::set<int> popup;
    for (int i = 0; i < dm_->PopupMenuItems.Count(); ++i)
        popup.insert(int(dm_->PopupMenuItems.Tags(i)));
    EXPECT_EQ(popup, (std::set<int>{5, 22, 29, 103}));
}

TEST_F(DataModuleTest, AShortcutGoesToACommandUnlessAMenuCommandHasIt) {
    MessageBoxTestMode boxes;
    const TShortCut ctrl_f3 = TextToShortCut(u"Ctrl+F3");
    // The whole first half rests on this: 57 holds Ctrl+F3 but has no menu item, so its hold must
    // not block command 16.
    ASSERT_EQ(GetMenuShortcut(57, false), ctrl_f3); // a command the menu does not show
    EXPECT_TRUE(dm_->TryToSetAShortCut(16, u"Search text", ctrl_f3));
    EXPECT_EQ(GetMenuShortcut(16, false), ctrl_f3);
    EXPECT_TRUE(boxes.Transcript().empty());

    // Command 16 gives the key up and 22, which the menu shows as "Copy", takes it. The next
    // attempt must then be refused, with 16 left at no shortcut.
    ASSERT_TRUE(SetMenuShortcut(16, false, 0));
    ASSERT_TRUE(SetMenuShortcut(22, false, ctrl_f3));
    // The answer is queued before the call because the refusal shows its message box inside
    // TryToSetAShortCut.
    boxes.QueueAnswer(mrOk);
    EXPECT_FALSE(dm_->TryToSetAShortCut(16, u"Search text", ctrl_f3));
    EXPECT_EQ(GetMenuShortcut(16, false), 0);
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, u"Menu shortcut in use");
    for (std::u16string_view part : {u"Ctrl+F3", u"\"Search text\"", u"\"Copy\""})
        EXPECT_NE(shown[0].Text.find(part), UnicodeString::npos) << Utf16ToUtf8(shown[0].Text);

    // No shortcut, or no name, is stored without a check.
    EXPECT_TRUE(dm_->TryToSetAShortCut(16, u"", ctrl_f3));
    EXPECT_TRUE(dm_->TryToSetAShortCut(16, u"Search text", 0));
    EXPECT_EQ(GetMenuShortcut(16, false), 0);
    EXPECT_EQ(boxes.Transcript().size(), 1u);
}

TEST_F(DataModuleTest, AnItemTakesTheShortcutOnlyWhenItIsFree) {
    MessageBoxTestMode boxes;
    TMenuItem& layout = Item(29);
    const TShortCut free_key = TextToShortCut(u"Shift+Ctrl+Q");
    // Success has two effects, one on the item and one in the settings table, so both are checked.
    EXPECT_TRUE(dm_->TryToSetAShortCut(layout, free_key));
    EXPECT_EQ(MenuItemShortCut(layout), free_key);
    EXPECT_EQ(GetMenuShortcut(29, false), free_key);

    boxes.QueueAnswer(mrOk);
    // Ctrl+C belongs to "Copy". The refusal has to come before the item is touched, so Layout
    // keeps the key it was given above.
    EXPECT_FALSE(dm_->TryToSetAShortCut(layout, TextToShortCut(u"Ctrl+C")));
    EXPECT_EQ(MenuItemShortCut(layout), free_key);
}

TEST_F(DataModuleTest, MenuShortcutsFollowTheCurrentTable) {
    const TShortCut key = TextToShortCut(u"Alt+F12");
    ASSERT_TRUE(SetMenuShortcut(22, false, key));
    // "New..." is built with Ctrl+N, so a zero in the table must clear the item's key rather than
    // leave the built-in one.
    ASSERT_TRUE(SetMenuShortcut(8, false, 0));
    dm_->UpdateAllMenuShortCutsFromTextbuf();
    EXPECT_EQ(MenuItemShortCut(Item(22)), key);
    EXPECT_EQ(MenuItemShortCut(Item(8)), 0);
    EXPECT_EQ(ShortCutToKeySequence(MenuItemShortCut(Item(22))), QKeySequence(Qt::ALT | Qt::Key_F12));
}

// Twelve lines are offered and the last two must be ignored. The entries start at position 20 of
// the sorted list, so the lines at positions 20 to 29 are expected and those at 30 and 31 are not.
TEST_F(DataModuleTest, RightClickCommandsAreTheFirstTenListedCaptions) {
    const TCustomisableMenuItemsList& list = dm_->CustomisableMenuItems;
    TStringList lines;
    std::set<int> expected;
    for (int i = 0; i < 12; ++i) {
        // Some lines carry a shortcut after the caption, some spaces around it.
        const UnicodeString caption = list.Items(i + 20)->Caption();
        lines.Add(i % 3 == 0 ? caption + u":F2" : i % 3 == 1 ? u" " + caption + u" " : caption);
        if (i < 10)
            expected.insert(int(list.Tags(i + 20)));
    }
    dm_->SetRightClickMenuItems(&lines);
    EXPECT_EQ(PopupTagsInUse(), expected);

    TStringList copy;
    copy.Add(u"Copy:Ctrl+C");
    // An unknown caption adds no tag. The ten earlier tags are gone as well, because a new list
    // replaces the old choice.
    copy.Add(u"No such command");
    dm_->SetRightClickMenuItems(&copy);
    EXPECT_EQ(PopupTagsInUse(), std::set<int>{22});

    // A null list means "no change", unlike an empty list, which would clear the choice.
    dm_->SetRightClickMenuItems(nullptr);
    EXPECT_EQ(PopupTagsInUse(), std::set<int>{22});
}

TEST_F(DataModuleTest, RightClickEntriesAreBroughtInStepWithTheMenu) {
    struct Case {
        std::u16string_view entry;
        std::u16string_view result;
    };
    // The shortcut part is dropped when it agrees with the current one and replaced when it
    // differs. An entry without a colon, with nothing after it or with an unknown caption stays as
    // it is. "Plain Text" has no shortcut, so "Plain Text:F2" becomes "Plain Text:" with nothing
    // after the colon.
    const Case cases[] = {
        {u"Copy:Ctrl+C", u"Copy"},
        {u"Copy:Ctrl+X", u"Copy:Ctrl+C"},
        {u"Copy", u"Copy"},
        {u"Copy:", u"Copy:"},
        {u"Unknown:F2", u"Unknown:F2"},
        {u"Layout:F9", u"Layout:Ctrl+L"},
        {u"Plain Text:F2", u"Plain Text:"},
    };
    for (const Case& c : cases) {
        UnicodeString entry(c.entry);
        dm_->CheckMenuCompatibility(entry);
        EXPECT_EQ(entry, c.result) << Utf16ToUtf8(c.entry);
    }
}

TEST_F(DataModuleTest, CheckMarksAlteredByAnotherProgramAreTakenOver) {
    ASSERT_FALSE(Item(81).Checked());
    // The flag is cleared here so that finding it set later can be put down to the other program.
    SetMenuAltered(false);
    pid_t pid = 0;
    ASSERT_EQ(StartProgram(u"menu_checks_peer.exe", {u"81", u"1"}, &pid), kStartOk);
    // The peer must have ended before the settings are read; otherwise its change might not be
    // there yet.
    ASSERT_TRUE(test_support::WaitUntil([pid] { return test_support::ProcessGone(pid); }));
    ASSERT_TRUE(GetMenuItemChecked(81));
    ASSERT_TRUE(GetMenuAltered());

    // The result is false even though the mark was taken over, so it says nothing about whether
    // work was done.
    EXPECT_FALSE(dm_->RedoMenuItemsCheckStates(mm_textbuf_is_template));
    EXPECT_TRUE(Item(81).Checked());
    EXPECT_FALSE(GetMenuAltered());
}

TEST_F(DataModuleTest, CheckMarksFollowTheTemplateSideOnlyWhenTheMenusWereAltered) {
    // Item 80 is checked in the menu only, 46 in the settings only.
    Item(80).SetChecked(true);
    SetMenuItemChecked(80, false);
    Item(46).SetChecked(false);
    SetMenuItemChecked(46, true);
    ASSERT_FALSE(GetMenuItemChecked(80));
    ASSERT_TRUE(GetMenuItemChecked(46));
    // Cleared after all the preparation, so the next call must find nothing to do and both
    // disagreements must survive it.
    SetMenuAltered(false);
    dm_->RedoMenuItemsCheckStates(mm_menu_is_template);
    EXPECT_FALSE(GetMenuItemChecked(80));
    EXPECT_FALSE(Item(46).Checked());

    // With the flag set, the menu wins in both directions: 80 becomes checked in the settings and
    // 46 unchecked, while the items themselves stay as they were.
    SetMenuAltered(true);
    dm_->RedoMenuItemsCheckStates(mm_menu_is_template);
    EXPECT_TRUE(GetMenuItemChecked(80));
    EXPECT_FALSE(GetMenuItemChecked(46));
    EXPECT_FALSE(Item(46).Checked());
    // Commands that are no check items are left alone.
    Item(22).SetChecked(true);
    // The flag has to be set again because the call before it cleared it.
    SetMenuAltered(true);
    dm_->RedoMenuItemsCheckStates(mm_menu_is_template);
    EXPECT_FALSE(GetMenuItemChecked(22));
}

TEST_F(DataModuleTest, UndoAndRedoItemsFollowTheActions) {
    // An empty name leaves the caption alone, and a count of zero disables the item.
    dm_->HandleUnOrRedoAction(u"", true, 0);
    EXPECT_FALSE(Item(83).Enabled());
    EXPECT_EQ(Item(83).Caption(), u"Redo");
    dm_->HandleUnOrRedoAction(u"Undo delete", false, 2);
    EXPECT_TRUE(Item(82).Enabled());
    EXPECT_EQ(Item(82).Caption(), u"Undo delete");
    // Resetting only disables: the caption of the last action stays until a new name is given.
    dm_->ResetUnOrRedoActions();
    EXPECT_FALSE(Item(82).Enabled());
    EXPECT_EQ(Item(82).Caption(), u"Undo delete");
}

TEST_F(DataModuleTest, OneTypingModeIsCheckedAtATime) {
    // The table starts with "type-in" checked, so asking for another mode first shows that the old
    // mark is taken away as well as the new one set.
    for (TKeyPressMode mode : {editing_data, setting_categories, typing_in}) {
        dm_->SetTypeSetEditMenuItems(mode);
        for (int m = typing_in; m <= editing_data; ++m)
            EXPECT_EQ(Item(176 + m).Checked(), m == mode) << int(mode) << " " << m;
    }
}

TEST_F(DataModuleTest, OnlyTheMatchItemsCanBeHidden) {
    dm_->SetMenuItemVisible(7, false);
    dm_->SetMenuItemVisible(158, false);
    // Tag 22 exists in the menu, so its staying visible comes from the check on the tag and not
    // from a failed lookup.
    dm_->SetMenuItemVisible(22, false);
    EXPECT_FALSE(Item(7).Visible());
    EXPECT_FALSE(Item(158).Visible());
    EXPECT_TRUE(Item(22).Visible());
}

TEST_F(DataModuleTest, FastExitLeavesWithoutTheExitChecks) {
    const bool saved = no_check_exit;
    no_check_exit = false;
    // Found by caption because its tag, -1, is shared with the submenu "Selecting Rows".
    TMenuItem* fast_exit = nullptr;
    VisitMenuItemsOnce(*dm_, [&](TMenuItem& item) {
        if (item.Caption() == u"Fast Exit")
            fast_exit = &item;
    });
    ASSERT_NE(fast_exit, nullptr);
    ClickMenuItem(*fast_exit);
    EXPECT_TRUE(no_check_exit);
    no_check_exit = saved;
}

TEST_F(DataModuleTest, HelpOpensTheOnlinePageOnlyInBrowsingMode) {
    // xdg-open is the partner program, which records what it is given.
    const test_support::FakeXdgOpen opener(TempFolder() + "/online_help");
    const std::string& opened = opener.Opened();

    // A mode that is neither of the two known ones opens nothing and returns false.
    SetKNHelpAccessMode(7);
    EXPECT_FALSE(dm_->HandleAHelpFileChoice(2500));
    SetKNHelpAccessMode(ha_CHM_File);
    {
        // No local help beside the test program: the user is told so rather
        // than left with a button that does nothing.
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        EXPECT_TRUE(dm_->HandleAHelpFileChoice(2500));
        ASSERT_EQ(boxes.Transcript().size(), 1u);
        EXPECT_EQ(boxes.Transcript()[0].Title, u"Help");
        EXPECT_NE(boxes.Transcript()[0].Text.find(u"No help pages are installed"), UnicodeString::npos);
        EXPECT_NE(boxes.Transcript()[0].Text.find(u"/help/"), UnicodeString::npos);
    }
    SetKNHelpAccessMode(ha_browse_URL);
    EXPECT_FALSE(dm_->HandleAHelpFileChoice(2500));
    // The opener is a program of its own and may write its record after the call has returned,
    // hence the wait.
    ASSERT_TRUE(test_support::WaitUntil([&] { return !test_support::ReadWholeFile(opened).empty(); }));
    const std::string lines = test_support::ReadWholeFile(opened);
    // One line in total also shows that the two earlier modes did not reach the opener.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
    EXPECT_NE(lines.find("index.html?contextid=2500\n"), std::string::npos) << lines;
}

TEST_F(DataModuleTest, HelpComesFromTheControlUnderTheMouseOrItsParents) {
    TPanel form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* box = new TPanel(&form);
    box->SetParent(&form);
    box->SetBounds(10, 10, 200, 150);
    auto* inner = new TPanel(&form);
    inner->SetParent(box);
    inner->SetBounds(10, 10, 100, 100);
    // A disabled control must still be found under the mouse, since help is wanted for those too.
    inner->SetEnabled(false);
    // Shown off screen, so that the test program ends cleanly.
    form.Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    form.Widget()->show();
    // A failed ASSERT leaves only this lambda, not the test around it.
    auto point_at = [](TControl& control) {
        QCursor::setPos(control.Widget()->mapToGlobal(QPoint(5, 5)));
        ASSERT_EQ(ControlUnderMouse(), &control);
    };

    SetHelpContext(form, 700);
    SetHelpContext(*box, 2300);
    point_at(*inner);
    // The inner panel has no context, so the search goes up to its parent and stops there at 2300
    // without reaching the form's 700.
    EXPECT_EQ(dm_->GetTheBestHelpContext(0), 2300);
    // A suggestion above 1000 is taken as it is, and the mouse is not asked.
    EXPECT_EQ(dm_->GetTheBestHelpContext(1300), 1300);
    SetHelpContext(*inner, 1500);
    // 1000 itself still counts as general help, so the control under the mouse decides.
    EXPECT_EQ(dm_->GetTheBestHelpContext(1000), 1500);
    SetHelpContext(*inner, 0);
    SetHelpContext(*box, 900);
    EXPECT_EQ(dm_->GetTheBestHelpContext(0), 700); // the last context seen

    form.Widget()->hide();
    // With the form hidden there is no control under the mouse, and the general help is the
    // answer.
    EXPECT_EQ(dm_->GetTheBestHelpContext(0), 1000);
}

TEST_F(DataModuleTest, ContextHelpOpensTheHelpOfTheControlRightClickedNotTheOneUnderTheMouse) {
    const test_support::FakeXdgOpen opener(TempFolder() + "/context_help");
    const std::string& opened = opener.Opened();
    SetKNHelpAccessMode(ha_browse_URL);

    TPanel form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* clicked = new TPanel(&form);
    clicked->SetParent(&form);
    clicked->SetBounds(0, 0, 100, 100);
    auto* inner = new TPanel(&form);
    inner->SetParent(clicked);
    inner->SetBounds(10, 10, 50, 50);
    auto* other = new TPanel(&form);
    other->SetParent(&form);
    other->SetBounds(150, 0, 100, 100);
    SetHelpContext(*clicked, 1500);
    SetHelpContext(*other, 2300);
    form.Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    form.Widget()->show();
    // The mouse rests on the panel with 2300 while the right-click goes to the inner one, so the
    // page opened shows which of them was used.
    QCursor::setPos(other->Widget()->mapToGlobal(QPoint(5, 5)));
    SetControlPopupMenu(*inner, dm_->PopupActionBar1);

    const test_support::TRightClick click =
        test_support::RightClick(*inner->Widget(), QPoint(5, 5), u"Context help");
    EXPECT_EQ(click.captions, std::vector<std::u16string>{u"Context help"});
    ASSERT_TRUE(click.chosen);
    ASSERT_TRUE(test_support::WaitUntil([&] { return !test_support::ReadWholeFile(opened).empty(); }));
    const std::string lines = test_support::ReadWholeFile(opened);
    // The inner panel has no context of its own; 1500 comes from its parent.
    EXPECT_TRUE(lines.ends_with("index.html?contextid=1500\n")) << lines;
    form.Widget()->hide();
}

TEST_F(DataModuleTest, StylersTakeTheGlobalStylesColours) {
    dm_->SetMenuAndAppStylerToGLobalStyle();
    const QString sheet = dm_->AdvMenuOfficeStylerTDM->StyleSheet();
    EXPECT_TRUE(sheet.contains("QMenu")) << sheet.toStdString();
    EXPECT_EQ(dm_->AdvAppStylerTDM->Style(), Global_TMSStyle);
}

} // namespace
} // namespace kn
