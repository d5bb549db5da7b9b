/*
 * Builds menu items, popup menus and toolbars on throwaway forms and checks the item list, the
 * walk over a data module's commands, the last-file items and the filling of a menu together with
 * its toolbar. NewItem makes the commands, a TCustomisableMenuItemsList holds them in order
 * without owning them, and ClickCounter shows that a click on a finished item or button arrives at
 * the handler passed in. Tests that depend on the current tool or on remembered files build on
 * MenuRecordFixture, which sets up the shared record and puts current_tool_var back afterwards.
 */
#include "core/shell/ui/customise_menuU_ui.h"
#include "core/shell/ui/tests/menu_test_support.h"
#include "genpack1/Kdef.h"
#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/screen_and_mouse.h"

#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

using test_support::MenuRecordFixture;

// Counts the clicks that reach it.
class ClickCounter : public TObject {
public:
    void Clicked(TObject*) { ++clicks; }
    int clicks = 0;
};

// The item belongs to `owner`, so no test deletes one. An image of -1 means no picture, which
// matters to the toolbar tests: such a command gets no button.
TMenuItem* NewItem(TComponent* owner, intptr_t tag, std::u16string_view caption, int image = -1) {
    auto* item = new TMenuItem(owner);
    item->SetTag(tag);
    item->SetCaption(caption);
    item->SetImageIndex(image);
    return item;
}

TEST(CustomisableMenuItemsListTest, LooksItemsUpByExactCaptionAndTag) {
    TestWidgetApplication("core_shell_ui_tests");
    TPanel owner(nullptr);
    TCustomisableMenuItemsList list;
    // Two items share the caption "Copy" under different tags, 22 and 185. A search by caption
    // stops at the first of them, index 0, while a search by tag can still reach the one at index
    // 2.
    list.AddOne(NewItem(&owner, 22, u"Copy"));
    list.AddOne(NewItem(&owner, 12, u"Delete"));
    list.AddOne(NewItem(&owner, 185, u"Copy"));

    EXPECT_EQ(list.CaptionIndexOf(u"Copy"), 0);
    EXPECT_EQ(list.CaptionIndexOf(u"copy"), -1);
    EXPECT_EQ(list.TagIndexOf(185), 2);
    EXPECT_EQ(list.TagIndexOf(7), -1);
    EXPECT_EQ(list.TagIndexOfACaption(u"Copy"), 22);
    EXPECT_EQ(list.TagIndexOfACaption(u"Nothing"), -1);
    // An index past either end gives null, or 0 for a tag. A 0 from Tags therefore does not prove
    // that an item is there.
    EXPECT_EQ(list.Items(3), nullptr);
    EXPECT_EQ(list.Items(-1), nullptr);
    EXPECT_EQ(list.Tags(3), 0);

    TCustomisableMenuItemsList chosen;
    // The caption is looked up in the second list and the item found there is shared, not copied.
    // "delete" differs in case and matches nothing, so it adds nothing and the count stays at 1.
    chosen.AddAString(u"Delete", list);
    chosen.AddAString(u"delete", list);
    ASSERT_EQ(chosen.Count(), 1);
    EXPECT_EQ(chosen.Items(0), list.Items(1));
    chosen.Clear();
    EXPECT_EQ(chosen.Count(), 0);
    EXPECT_EQ(list.Items(1)->Caption(), u"Delete"); // the items stay with their owner
}

TEST(MenuWalkTest, SkipsARepeatedCommandWithItsSubItemsButNeverOtherTags) {
    TestWidgetApplication("core_shell_ui_tests");
    TPanel data_module(nullptr);
    auto* menu = new TMainMenu(&data_module);
    TMenuItem* first = NewItem(&data_module, 40, u"first");
    TMenuItem* repeat = NewItem(&data_module, 40, u"repeat");
    TMenuItem* under_repeat = NewItem(&data_module, 41, u"under repeat");
    TMenuItem* holder1 = NewItem(&data_module, -5, u"holder");
    TMenuItem* holder2 = NewItem(&data_module, -5, u"holder again");
    TMenuItem* high = NewItem(&data_module, 300, u"high");
    // The tree is holder > first (40), then holder again > repeat (40) > under repeat (41), with
    // high (300) beside repeat.
    menu->Items()->Add(holder1);
    holder1->Add(first);
    menu->Items()->Add(holder2);
    holder2->Add(repeat);
    repeat->Add(under_repeat);
    holder2->Add(high);
    // This one is in no menu and is reachable only as a component the data module owns; the walk
    // must still find it.
    TMenuItem* loose = NewItem(&data_module, 42, u"loose");

    std::vector<UnicodeString> met;
    // The 7 has no effect on the walk here; it must arrive unchanged with every item.
    ForEachMenuItemOnce(data_module, 7, [&](TMenuItem& item, int flag) {
        EXPECT_EQ(flag, 7);
        met.push_back(item.Caption());
    });
    // The second 40 is passed over and takes 41 with it, although 41 was not met before. Both
    // holders are reported, as the repeated tag -5 does not count as a repeated command. Items
    // come in tree order, not in order of creation: first was made before its holder but follows
    // it.
    EXPECT_EQ(met, (std::vector<UnicodeString>{u"holder", u"first", u"holder again", u"high", u"loose"}));
    (void)loose;
}

class LastFileItemsTest : public MenuRecordFixture {};

TEST_F(LastFileItemsTest, EachToolOffersItsLastFilesThatExist) {
    struct Case {
        tool_type tool;
        bool main_exists;
        bool other_exists;
        std::vector<UnicodeString> names;
    };
    // LastFileMenuItem1 stands for the main file and LastFileMenuItem2 for the other, and neither
    // is renumbered when its partner is absent: with only the other file there, the single item is
    // still number 2. tt_tindral is offered the main file alone even when both exist, and tt_shell
    // neither.
    const Case cases[] = {
        {tt_zuruvizo, false, true, {u"LastFileMenuItem2"}},
        {tt_zuruvizo, true, true, {u"LastFileMenuItem1", u"LastFileMenuItem2"}},
        {tt_zuruvizo, true, false, {u"LastFileMenuItem1"}},
        {tt_zuruvizo, false, false, {}},
        {tt_devodore, false, true, {u"LastFileMenuItem2"}},
        {tt_tindral, true, true, {u"LastFileMenuItem1"}},
        {tt_shell, true, true, {}},
    };
    struct Files {
        std::string main, other;
        int other_list_type;
    };
    // The second file is remembered under a list type that depends on the tool, so the type
    // travels with the names.
    auto files_of = [](tool_type tool) -> Files {
        if (tool == tt_devodore)
            return {"last.lst", "last.tokens", lt_devodore_index_list};
        if (tool == tt_tindral)
            return {"last.tdr", "unused.kdb", lt_KW_database_list};
        return {"last.pmn", "last.kdb", lt_KW_database_list};
    };
    for (const Case& c : cases) {
        const Files files = files_of(c.tool);
        // AddLastFileMenuItems is given no tool; what it offers follows current_tool_var, which
        // must be set before the call.
        current_tool_var = c.tool;
        // Files made for one case stay on disk for the next, so a missing file needs a name that
        // no case creates. The second case makes last.pmn, and the third and fourth run in the
        // same folder.
        const UnicodeString main = c.main_exists ? MadeFile(files.main) : MissingFile("gone" + files.main);
        const UnicodeString other =
            c.other_exists ? MadeFile(files.other) : MissingFile("gone" + files.other);
        SetLastMainToolFileName(main.c_str());
        SetLastUsedFile(files.other_list_type, other.c_str());

        TPanel form(nullptr);
        auto* popup = new TPopupMenu(&form);
        ClickCounter counter;
        AddLastFileMenuItems(*popup, TNotifyEvent(&counter, &ClickCounter::Clicked));
        std::vector<UnicodeString> names;
        for (int i = 0; i < popup->Items()->Count(); ++i) {
            TMenuItem* item = popup->Items()->Items(i);
            names.push_back(item->Name());
            EXPECT_EQ(item->Tag(), 161);
            // The owner is the form that owns the popup, not the popup itself.
            EXPECT_EQ(item->Owner(), &form);
            EXPECT_EQ(item->Caption(), item->Name() == u"LastFileMenuItem1" ? main : other);
            item->Click();
        }
        EXPECT_EQ(names, c.names) << int(c.tool) << c.main_exists << c.other_exists;
        // Each item was clicked once in the loop, so the count also proves that every item carries
        // the handler.
        EXPECT_EQ(counter.clicks, int(c.names.size()));
    }
}

TEST_F(LastFileItemsTest, AddingTheItemsAgainReplacesThem) {
    current_tool_var = tt_zuruvizo;
    const UnicodeString kdb = MadeFile("again.kdb");
    SetLastUsedFile(lt_KW_database_list, kdb.c_str());
    TPanel form(nullptr);
    auto* popup = new TPopupMenu(&form);
    AddLastFileMenuItems(*popup, {});
    // Only the second file is remembered in this test, so a count of 2 would mean that the item of
    // the first call was left behind.
    AddLastFileMenuItems(*popup, {});
    ASSERT_EQ(popup->Items()->Count(), 1);
    EXPECT_EQ(popup->Items()->Items(0)->Name(), u"LastFileMenuItem2");
}

class FillMenuAndToolbarTest : public MenuRecordFixture {};

TEST_F(FillMenuAndToolbarTest, CommandsBecomeMenuItemsAndButtonsThreeQuartersOfAnInchWide) {
    TPanel form(nullptr);
    auto* toolbar = new TPanel(&form);
    toolbar->SetParent(&form);
    auto* popup = new TPopupMenu(&form);
    TImageList images(16, 16);
    TMenuItem* copy = NewItem(&form, 22, u"Copy", 3);
    SetMenuItemShortCut(*copy, TextToShortCut(u"Ctrl+C"));
    TMenuItem* layout = NewItem(&form, 29, u"Layout", 4);
    // Without a picture this command appears in the menu only: three commands give three menu
    // items but two buttons.
    TMenuItem* no_picture = NewItem(&form, 5, u"Print Preview", -1);
    TCustomisableMenuItemsList commands;
    for (TMenuItem* item : {copy, no_picture, layout})
        commands.AddOne(item);
    // A stale item goes when the menu is rebuilt.
    popup->Items()->Add(NewItem(&form, 1, u"stale"));

    ClickCounter counter;
    // The list starts with an entry that has no button and a command not among the three. It must
    // not survive the call, which the size of 2 and the 22 in first place show below.
    std::vector<TButtonAndCommand> buttons{{nullptr, 99}};
    FillMenuAndToolbar(*popup, toolbar, &images, buttons, commands,
                       TNotifyEvent(&counter, &ClickCounter::Clicked), &form);

    ASSERT_EQ(popup->Items()->Count(), 3);
    EXPECT_EQ(popup->Images(), &images);
    const TMenuItem& first = *popup->Items()->Items(0);
    EXPECT_EQ(first.Tag(), 22);
    EXPECT_EQ(first.Caption(), u"Copy");
    EXPECT_EQ(first.ImageIndex(), 3);
    EXPECT_EQ(MenuItemShortCut(first), TextToShortCut(u"Ctrl+C"));

    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].command, 22);
    EXPECT_EQ(buttons[1].command, 29);
    const int dpi = Screen.PixelsPerInch();
    // The pixel widths below hold at 96 dots per inch only: three quarters of 96 is 72.
    ASSERT_EQ(dpi, 96);
    for (const TButtonAndCommand& pair : buttons) {
        EXPECT_EQ(pair.button->Width(), 72);
        EXPECT_EQ(pair.button->Height(), toolbar->ClientWidget()->height());
        EXPECT_EQ(pair.button->Parent(), toolbar);
        EXPECT_EQ(pair.button->Images(), &images);
        EXPECT_TRUE(pair.button->ShowHint());
    }
    // 72 pixels of button and a gap of 9 put the second button 81 to the right of the first.
    EXPECT_EQ(buttons[1].button->Left() - buttons[0].button->Left(), 81);
    EXPECT_EQ(buttons[0].button->Hint(), u"Copy");
    EXPECT_EQ(buttons[0].button->Caption(), u"Copy");
    EXPECT_EQ(buttons[1].button->ImageIndex(), 4);
    // One click on a toolbar button and one on the pictureless menu item reach the same handler,
    // which makes 2.
    buttons[1].button->Click();
    popup->Items()->Items(1)->Click();
    EXPECT_EQ(counter.clicks, 2);

    // Filled again, the box's buttons are reused, not doubled.
    const int controls = toolbar->ControlCount();
    FillMenuAndToolbar(*popup, toolbar, &images, buttons, commands, {}, &form);
    EXPECT_EQ(toolbar->ControlCount(), controls);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(popup->Items()->Count(), 3);
}

TEST_F(FillMenuAndToolbarTest, OnlyTheContextHelpButtonHasNoHelpOfItsOwn) {
    TPanel form(nullptr);
    auto* toolbar = new TPanel(&form);
    toolbar->SetParent(&form);
    auto* popup = new TPopupMenu(&form);
    TCustomisableMenuItemsList commands;
    commands.AddOne(NewItem(&form, 103, u"Context Help", 2));
    commands.AddOne(NewItem(&form, 22, u"Copy", 3));
    std::vector<TButtonAndCommand> buttons;
    // The image list is null here, yet both commands, with images 2 and 3, still get a button.
    FillMenuAndToolbar(*popup, toolbar, nullptr, buttons, commands, {}, &form);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(HelpContextOf(*buttons[0].button), -1);
    EXPECT_EQ(HelpContextOf(*buttons[1].button), 0);
}

TEST_F(FillMenuAndToolbarTest, WithoutAToolbarOnlyTheMenuIsFilled) {
    TPanel form(nullptr);
    auto* popup = new TPopupMenu(&form);
    TCustomisableMenuItemsList commands;
    commands.AddOne(NewItem(&form, 22, u"Copy", 3));
    std::vector<TButtonAndCommand> buttons;
    // The command has a picture and would get a button, but a null toolbar leaves the list of
    // buttons empty.
    FillMenuAndToolbar(*popup, nullptr, nullptr, buttons, commands, {}, &form);
    EXPECT_EQ(popup->Items()->Count(), 1);
    EXPECT_TRUE(buttons.empty());
}

} // namespace
} // namespace kn
