/*
 * Checks the menu helpers from plain text up to real clicks: access keys, shortcuts, check and
 * radio items, style sheets and popup menus. The text and shortcut helpers run on tables of cases
 * without an application object, while the other tests call TestWidgetApplication before they
 * build anything. Handlers are bound to small counting objects, so a test can tell a click that
 * ran from one that was ignored. The popup tests share a fixture of nested controls and attach the
 * menu to the middle one, to see for which control it opens.
 */
#include "platform/testing/qt_application.h"
#include "platform/testing/right_click.h"
#include "platform/ui/qt/menu_extras.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace kn {
namespace {

// One counter serves several items at once, so clicks is their total; the sender is ignored.
class ClickCounter : public TObject {
public:
    void Clicked(TObject*) { ++clicks; }
    int clicks = 0;
};

TEST(StripHotkeyTest, AccessKeyMarkersGoAndDoubledAmpersandsStayAsOne) {
    struct Case {
        std::u16string_view caption;
        std::u16string_view stripped;
    };
    // Pairs are read from the left: in "&&&x" the first two ampersands become one and the third
    // marks the x, which leaves "&x". A marker with nothing after it is dropped.
    const Case cases[] = {
        {u"&Undo", u"Undo"},
        {u"Save &As", u"Save As"},
        {u"Stop-, Lemma- && Matchlists", u"Stop-, Lemma- & Matchlists"},
        {u"Copy", u"Copy"},
        {u"", u""},
        {u"trailing&", u"trailing"},
        {u"&&&x", u"&x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripHotkey(c.caption), c.stripped) << Utf16ToUtf8(c.caption);
}

TEST(WithAccessKeysTest, EachCaptionOfAMenuGetsAKeyOfItsOwnKeepingThoseItMarksItself) {
    struct Case {
        const char* what;
        std::vector<UnicodeString> captions;
        std::vector<UnicodeString> marked;
    };
    // Keys marked in the captions are reserved first, then the rest are served in order. In the
    // second case "Save" takes S and "Save &As" holds A, so "Search text" falls to the T of its
    // second word. "Page Setup" finds P, S and A taken and gets G; "Print..." gets R. In the last
    // case "A" has no other letter left and stays unmarked. Separators and empty captions get no
    // key.
    const Case cases[] = {
        {"a menu bar",
         {u"File", u"Edit", u"View", u"Compute", u"Settings", u"Windows", u"Help"},
         {u"&File", u"&Edit", u"&View", u"&Compute", u"&Settings", u"&Windows", u"&Help"}},
        {"a word's first letter before any other letter",
         {u"Save", u"Save &As", u"Search text", u"Print Preview", u"Page Setup", u"Print..."},
         {u"&Save", u"Save &As", u"Search &text", u"&Print Preview", u"Pa&ge Setup", u"P&rint..."}},
        {"own markers win over earlier captions and \"&&\" is no marker",
         {u"Undo", u"&Undo", u"Open && show", u"-", u""},
         {u"U&ndo", u"&Undo", u"&Open && show", u"-", u""}},
        {"case is one key and scripts without case count",
         {u"a", u"A", u"Файл", u"файл"},
         {u"&a", u"A", u"&Файл", u"ф&айл"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithAccessKeys(c.captions), c.marked) << c.what;
}

TEST(ShortCutToKeySequenceTest, TheSuitesEncodingBecomesQtsKeys) {
    struct Case {
        std::u16string_view text;
        QKeySequence sequence;
    };
    const Case cases[] = {
        {u"Ctrl+F3", QKeySequence(Qt::CTRL | Qt::Key_F3)},
        {u"Shift+Alt+F5", QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_F5)},
        {u"Shift+Ctrl+F6", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F6)},
        {u"Ctrl+1", QKeySequence(Qt::CTRL | Qt::Key_1)},
        {u"Alt+X", QKeySequence(Qt::ALT | Qt::Key_X)},
        {u"F11", QKeySequence(Qt::Key_F11)},
        {u"Ctrl+Del", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {u"", QKeySequence()},
    };
    for (const Case& c : cases) {
        const TShortCut shortcut = TextToShortCut(c.text);
        // An item without a shortcut has the value 0, so a text that names keys must not give 0.
        // Stopping here keeps a parsing failure apart from a wrong translation to Qt's keys.
        ASSERT_TRUE(c.text.empty() || shortcut != 0) << Utf16ToUtf8(c.text);
        EXPECT_EQ(ShortCutToKeySequence(shortcut), c.sequence) << Utf16ToUtf8(c.text);
    }
    EXPECT_EQ(ShortCutToKeySequence(scCtrl | 0xFF), QKeySequence()); // a key Qt has no name for
}

TEST(MenuItemExtrasTest, AnItemKeepsItsCheckRadioGroupAndShortcutSettings) {
    TestWidgetApplication("platformui_qt_tests");
    TMenuItem item(nullptr);
    EXPECT_FALSE(AutoCheck(item));
    EXPECT_FALSE(RadioItem(item));
    EXPECT_EQ(GroupIndex(item), 0);
    EXPECT_EQ(MenuItemShortCut(item), 0);
    SetAutoCheck(item, true);
    SetRadioItem(item, true);
    SetGroupIndex(item, 7);
    SetMenuItemShortCut(item, TextToShortCut(u"Shift+Ctrl+F8"));
    EXPECT_TRUE(AutoCheck(item));
    EXPECT_TRUE(RadioItem(item));
    EXPECT_EQ(GroupIndex(item), 7);
    EXPECT_EQ(MenuItemShortCut(item), TextToShortCut(u"Shift+Ctrl+F8"));
}

TEST(MenuItemExtrasTest, ClickingTogglesCheckItemsAndChecksOneRadioItemOfItsGroup) {
    TestWidgetApplication("platformui_qt_tests");
    TPopupMenu menu(nullptr);
    auto add = [&](bool auto_check, bool radio, int group) {
        auto* item = new TMenuItem(&menu);
        SetAutoCheck(*item, auto_check);
        SetRadioItem(*item, radio);
        SetGroupIndex(*item, group);
        menu.Items()->Add(item);
        return item;
    };
    TMenuItem* def = add(true, true, 7);
    TMenuItem* percent = add(true, true, 7);
    TMenuItem* other_group = add(true, true, 1);
    TMenuItem* check = add(true, false, 7);
    TMenuItem* plain = add(false, false, 0);
    ClickCounter counter;
    for (TMenuItem* item : {def, percent, other_group, check, plain})
        item->SetOnClick(TNotifyEvent(&counter, &ClickCounter::Clicked));
    // Three items start checked, so the click on percent could wrongly clear any of them.
    SetItemChecked(*def, true);
    other_group->SetChecked(true);
    check->SetChecked(true);

    // Only def is cleared: it is a radio item of the same group 7. The check item also has group 7
    // but is no radio item, and other_group is a radio item of group 1.
    ClickMenuItem(*percent);
    EXPECT_TRUE(percent->Checked());
    EXPECT_FALSE(def->Checked());
    EXPECT_TRUE(other_group->Checked());
    EXPECT_TRUE(check->Checked());
    ClickMenuItem(*percent); // a radio item stays checked
    EXPECT_TRUE(percent->Checked());

    ClickMenuItem(*check);
    EXPECT_FALSE(check->Checked());
    ClickMenuItem(*plain);
    EXPECT_FALSE(plain->Checked());
    // Two clicks on percent, one on check and one on plain make 4; a click counts even when it
    // changes no check mark.
    EXPECT_EQ(counter.clicks, 4);

    plain->SetEnabled(false);
    ClickMenuItem(*plain);
    EXPECT_EQ(counter.clicks, 4);
}

TEST(MenuStylersTest, StyleSheetsCarryTheStylersColours) {
    TestWidgetApplication("platformui_qt_tests");
    TAdvMenuOfficeStyler menu_styler(nullptr);
    menu_styler.SetBackground(0xF6F6F6);
    // Red is in the low byte, so 0x0000FF is written as #ff0000 and 0xFF0000 as #0000ff. A grey
    // such as 0xF6F6F6 reads the same in either order and could not show a swap.
    menu_styler.Gradient(2) = {0x0000FF, 0xFF0000}; // red to blue
    const QString menu_sheet = menu_styler.StyleSheet();
    EXPECT_TRUE(menu_sheet.contains("#f6f6f6")) << menu_sheet.toStdString();
    EXPECT_TRUE(menu_sheet.contains("stop:0 #ff0000, stop:1 #0000ff")) << menu_sheet.toStdString();

    TAdvAppStyler app_styler(nullptr);
    app_styler.SetStyle(3, 0x00FF00, 0x000000);
    EXPECT_EQ(app_styler.Style(), 3);
    EXPECT_TRUE(app_styler.StyleSheet().contains("#00ff00"));
}

// Counts the menu's openings.
class PopupWatcher : public TObject {
public:
    void Opened(TObject*) { ++openings; }
    int openings = 0;
};

// Nests a button in a panel in a form. The menu is held apart from the controls, so a test can
// free it while they still exist.
class ControlPopupMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestWidgetApplication("platformui_qt_tests");
        form = std::make_unique<TPanel>(nullptr);
        form->SetBounds(0, 0, 300, 200);
        panel = new TPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(10, 10, 200, 150);
        button = new TButton(form.get());
        button->SetParent(panel);
        button->SetBounds(10, 10, 80, 24);
        menu = std::make_unique<TPopupMenu>(nullptr);
        menu->OnPopup = TNotifyEvent(&watcher, &PopupWatcher::Opened);
    }
    // Returns the new item so that a test can hide or disable it in the same statement.
    TMenuItem* Add(const char16_t* caption) {
        auto* item = new TMenuItem(menu.get());
        item->SetCaption(caption);
        item->SetOnClick(TNotifyEvent(&counter, &ClickCounter::Clicked));
        menu->Items()->Add(item);
        return item;
    }

    std::unique_ptr<TPanel> form;
    TPanel* panel = nullptr;
    TButton* button = nullptr;
    std::unique_ptr<TPopupMenu> menu;
    PopupWatcher watcher;
    ClickCounter counter;
};

TEST_F(ControlPopupMenuTest, ARightClickShowsTheVisibleItemsAndChoosingOneRunsItsClick) {
    Add(u"&Copy");
    Add(u"-");
    Add(u"Hidden")->SetVisible(false);
    Add(u"Greyed")->SetEnabled(false);
    SetControlPopupMenu(*panel, menu.get());
    EXPECT_EQ(ControlPopupMenu(*panel), menu.get());
    EXPECT_EQ(ControlPopupMenu(*form), nullptr);

    // The button covers x 10 to 89 and y 10 to 33 of the panel, so the point 50, 50 hits the panel
    // itself.
    const test_support::TRightClick copy =
        test_support::RightClick(*panel->Widget(), QPoint(50, 50), u"Copy");
    EXPECT_TRUE(copy.shown);
    // The separator and the hidden item are left out, while the disabled one is still listed;
    // "&Copy" is reported without its marker.
    EXPECT_EQ(copy.captions, (std::vector<std::u16string>{u"Copy", u"Greyed"}));
    EXPECT_TRUE(copy.chosen);
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_EQ(watcher.openings, 1);
    EXPECT_EQ(menu->PopupComponent(), panel);

    const test_support::TRightClick greyed =
        test_support::RightClick(*panel->Widget(), QPoint(50, 50), u"Greyed");
    EXPECT_TRUE(greyed.shown);
    EXPECT_FALSE(greyed.chosen);
    // Choosing a disabled item runs no handler, yet the menu did open, so openings goes to 2 while
    // clicks stays at 1.
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_EQ(watcher.openings, 2);
}

TEST_F(ControlPopupMenuTest, AChildWithoutAMenuShowsItsParentsMenuForTheParent) {
    Add(u"Context help");
    SetControlPopupMenu(*panel, menu.get());
    const test_support::TRightClick click =
        test_support::RightClick(*button->Widget(), QPoint(5, 5), u"Context help");
    EXPECT_TRUE(click.chosen);
    EXPECT_EQ(counter.clicks, 1);
    // The button was clicked, but the menu reports the panel it is set on, so a handler sees the
    // menu's own control.
    EXPECT_EQ(menu->PopupComponent(), panel);
}

TEST_F(ControlPopupMenuTest, NoMenuOpensOnceItIsTakenAwayOrFreed) {
    Add(u"Copy");
    SetControlPopupMenu(*panel, menu.get());
    SetControlPopupMenu(*panel, nullptr);
    EXPECT_FALSE(
        test_support::RightClick(*panel->Widget(), QPoint(5, 5), {}, std::chrono::milliseconds(200)).shown);

    SetControlPopupMenu(*panel, menu.get());
    // The menu is freed while still set on the panel, which must then report null and not a
    // pointer to the freed menu.
    menu.reset();
    EXPECT_EQ(ControlPopupMenu(*panel), nullptr);
    EXPECT_FALSE(
        test_support::RightClick(*panel->Widget(), QPoint(5, 5), {}, std::chrono::milliseconds(200)).shown);
    EXPECT_EQ(watcher.openings, 0);
}

} // namespace
} // namespace kn
