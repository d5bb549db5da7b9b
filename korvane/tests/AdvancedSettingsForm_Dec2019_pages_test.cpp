// The advanced settings window's later pages made offscreen and used as a
// user does: the popup menus and shortcuts, the dead-key table, the
// "Various", "Cache", "Clipboard etc." and "Text conversion" sub-pages, the
// character grid and the colours.
#include "core/shell/kvane_minimal.h"
#include "core/shell/ui/tool_data_module.h"
#include "engine_api/KN_shell_Only_Unit.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/general_plotU.h"
#include "genpack1/logging_utilities.h"
#include "korvane/AdvancedSettingsForm_Dec2019.h"
#include "korvane/FormMainDec2019_logic.h"
#include "korvane/tests/controller_window_test_state.h"
#include "platform/rtl/shortcut.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/control_drag.h"
#include "platform/ui/qt/graphics.h"
#include "platform/ui/qt/menu_extras.h"
#include "platform/win/keyboard_layouts.h"
#include "platform/win/messages.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "tindral/frame/BaseWizards.h"
#include "tindral/frame/dead_key_table.h"
#include "tindral/frame/multi_tool_base.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace kn {
namespace {

using test_support::PumpUntil;

// Works the later pages of the advanced settings window through their controls and reads the
// results back from the shared settings, from the controls and from the command codes a partner
// window receives. SetUp starts the shared state and points the user folder at a temporary one.
// Form() and DataModule() make their objects on first use, so a test decides what is stored before
// the window looks. Message boxes take their answers from a queue that has to be filled before the
// action that opens them. TearDown removes the window first, then what it works with.
class AdvancedPagesTest : public TempFileFixture {
protected:
    AdvancedPagesTest() : TempFileFixture(u"advanced_settings_pages") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        test_support::StartControllerWindowTestState();
        CreateToolWindowLists();
        // The folder has to exist before it becomes the user folder, because saving the dead keys
        // writes a file straight into it.
        std::filesystem::create_directories(Utf16ToUtf8(Path(u"R")));
        saved_folder_ = Global_user_ReadWrite_folder;
        Global_user_ReadWrite_folder = Path(u"R");
        // The folder is held in two places, a global string and the shared settings. Both are set,
        // so code that reads either one lands in the temporary folder.
        SetUserReadWriteFolder(Path(u"R").c_str());
    }
    void TearDown() override {
        // The window goes before the data module, whose menu items the "Menus" page shows and
        // changes.
        form_.reset();
        // The global pointer is cleared before the module is freed, so it does not point at a
        // freed object in between.
        SetToolDataModule(nullptr);
        data_module_.reset();
        // Each partner's handler holds a pointer to this fixture, so its window must not outlive
        // the test.
        for (HWND window : partners_)
            DeallocateHWnd(window);
        FreeToolWindowLists();
        // These values belong to the process and not to the window, so a log or a dead-key table
        // changed by one test would otherwise be there for the next.
        Global_BusySetting_Components = false;
        GlobalDeadKeyList().Clear();
        SetLogging(false);
        global_keeping_log = false;
        SetLogFilename(u"");
        Global_user_ReadWrite_folder = saved_folder_;
        TempFileFixture::TearDown();
    }
    TFormKorvaneAdvancedSettings& Form() {
        // A page reads its settings when it is shown or when the window is made; the first call of
        // Form() fixes the second of these moments, so anything creation must see is stored before
        // it.
        if (!form_) {
            form_ = std::make_unique<TFormKorvaneAdvancedSettings>(nullptr);
            form_->show();
        }
        return *form_;
    }
    TDataModuleKorvane& DataModule() {
        if (!data_module_) {
            data_module_ = std::make_unique<TDataModuleKorvane>();
            // The global gets a plain pointer while the fixture keeps ownership, which is why
            // TearDown has to take the pointer back.
            SetToolDataModule(data_module_.get());
        }
        return *data_module_;
    }
    void ShowPage(std::int32_t page) { Form().MainPager->SetActivePageIndex(page); }
    void ShowSubPage(std::int32_t page) {
        // The sub-pages sit in a pager of their own inside this main page, so both pagers have to
        // be turned, the outer one first.
        ShowPage(amp_advanced);
        Form().AdvancedPager->SetActivePageIndex(page);
        // The page's controls take their sizes once shown.
        QApplication::processEvents();
    }
    // A Tindral window of this process that records the commands it is told.
    void AddPartner() {
        const HWND window = AllocateHWnd([this](TMessage& m) {
            // The command code is the low 16 bits of WParam; messages of other kinds are passed
            // over.
            if (m.Msg == kMsgCommand)
                told_.push_back(static_cast<std::uint16_t>(m.WParam & 0xFFFF));
        });
        partners_.push_back(window);
        // The list has to exist already, so a partner can only be added after SetUp. Only Tindral
        // gets one: the other tools have no window here.
        ToolWindowLists[tt_tindral]->AddAWindow(window);
    }
    std::vector<std::uint16_t> Told() {
        // The condition is never met, so the queue is worked for the full 30 milliseconds. That
        // gives posted commands time to arrive and lets a test show that none did. The record is
        // not emptied, so codes add up from call to call.
        PumpUntil([] { return false; }, std::chrono::milliseconds(30));
        return told_;
    }
    // Gives the texts in the order the boxes were shown; a test that also needs the icon reads the
    // transcript itself.
    std::vector<UnicodeString> Shown() const {
        std::vector<UnicodeString> texts;
        for (const ShownMessageBox& box : dialogs_.Transcript())
            texts.push_back(box.Text);
        return texts;
    }

    // Declared before form_, so destruction in reverse order of declaration also takes the window
    // before the module.
    std::unique_ptr<TDataModuleKorvane> data_module_;
    std::unique_ptr<TFormKorvaneAdvancedSettings> form_;
    // As long as this lives, message boxes take queued answers and are recorded instead of waiting
    // for a user.
    MessageBoxTestMode dialogs_;
    UnicodeString saved_folder_;
    std::vector<HWND> partners_;
    std::vector<std::uint16_t> told_;
};

// "Menus"

class AdvancedMenusTest : public AdvancedPagesTest {
protected:
    void SetUp() override {
        AdvancedPagesTest::SetUp();
        // The module supplies the commands, so it has to be registered before the window fills its
        // menu lists.
        DataModule();
        // Four commands on the popups, A to D in tag order.
        for (int tag = 0; tag < kMenuTagCount; ++tag)
            SetPopupMenuTagInUse(tag, false);
        const TCustomisableMenuItemsList& items = DataModule().CustomisableMenuItems;
        std::vector<int> tags;
        // Stops at four tags. The tests read popup_captions_ up to index 3, so the module has to
        // hold at least four customisable items.
        for (int i = 0; i < items.Count() && tags.size() < 4; ++i)
            tags.push_back(static_cast<int>(items.Tags(i)));
        // The grid lists commands in tag order while the module's items have an order of their
        // own. Sorted first, popup_captions_[0] belongs to grid row 1, [1] to row 2 and so on.
        std::sort(tags.begin(), tags.end());
        for (int tag : tags)
            SetPopupMenuTagInUse(tag, true);
        for (int tag : tags)
            popup_captions_.push_back(DataModule().TagToCustomisableMenuCaption(tag));
    }
    std::vector<UnicodeString> GridCaptions() {
        std::vector<UnicodeString> captions;
        // Row 0 holds the headings, so the commands start at 1.
        for (int row = 1; row < Form().DrawGridPopups->RowCount(); ++row)
            captions.push_back(Form().PopupCellText(0, row));
        return captions;
    }
    int MenuRowOf(const UnicodeString& caption) {
        // Compares the caption of the item behind each row and not the row's text, which has the
        // menu's name in front, as in "(File) ". Gives -1 if no item has the caption, and the
        // first row if several have it.
        TStringList& rows = Form().ListBoxAllCustomisableMenuItems->Items();
        for (int i = 0; i < rows.Count(); ++i)
            if (static_cast<TMenuItem*>(rows.Objects(i))->Caption() == caption)
                return i;
        return -1;
    }
    TMenuItem& MenuItemOfRow(int row) {
        // The row is not checked, so a -1 from MenuRowOf must not be passed on to here.
        return *static_cast<TMenuItem*>(Form().ListBoxAllCustomisableMenuItems->Items().Objects(row));
    }
    void ChooseShortcut(const char16_t* text) {
        TListBox& list = *Form().ListBoxAvailableShortcuts;
        // IndexOf gives -1 for a text that is not offered. The assertion then marks the test as
        // failed but ends only this helper, so the caller runs on.
        list.SetItemIndex(list.Items().IndexOf(text));
        ASSERT_GE(list.ItemIndex(), 0) << Utf16ToUtf8(text);
    }
    // Drops the chosen shortcut on the middle of a menu-list row.
    bool DropShortcutOnMenuRow(int row) {
        TOwnerDrawListBox& list = *Form().ListBoxAllCustomisableMenuItems;
        // The middle of the row leaves no doubt which row is meant. The result says that the list
        // took the drop, not that the command got the shortcut: a shortcut refused because another
        // command has it still gives true.
        const TRect r = list.ItemRect(row);
        return list.DropFrom(Form().ListBoxAvailableShortcuts, (r.Left + r.Right) / 2,
                             (r.Top + r.Bottom) / 2);
    }
    TShortCut ShortcutOf(const TMenuItem& item) {
        // False asks for the shortcut in force; true would give the default one, which the restore
        // test compares with.
        return GetMenuShortcut(static_cast<int32_t>(item.Tag()), false);
    }

    std::vector<UnicodeString> popup_captions_;
};

TEST_F(AdvancedMenusTest, SettingUpOffersEveryShortcutAndEveryCustomisableCommandWithItsMenu) {
    TMenuItem* open = DataModule().FindMainMenuItem(3);
    ASSERT_NE(open, nullptr);
    ASSERT_NE(open->Parent(), nullptr);
    // The ampersand marks the access key in a menu caption and has to be gone in the row, which
    // reads "(File) " and then the command. It is set before the page is shown, because the rows
    // are built from it.
    open->Parent()->SetCaption(u"&File");
    ShowSubPage(asp_menus);
    TFormKorvaneAdvancedSettings& form = Form();
    TStringList& shortcuts = form.ListBoxAvailableShortcuts->Items();
    // The positions pin the order as well as the number: "none" is row 0 and the last of the 265
    // rows is 264.
    ASSERT_EQ(shortcuts.Count(), 265);
    EXPECT_EQ(shortcuts.Strings(0), u"none");
    EXPECT_EQ(shortcuts.Strings(3), u"F1");
    EXPECT_EQ(shortcuts.Strings(15), u"Ctrl+Ins");
    EXPECT_EQ(shortcuts.Strings(264), u"Shift+Ctrl+Alt+F12");
    // A bare letter or digit would turn ordinary typing into commands, so neither stands in the
    // list by itself.
    EXPECT_LT(shortcuts.IndexOf(u"A"), 0);
    EXPECT_LT(shortcuts.IndexOf(u"5"), 0);

    TStringList& rows = form.ListBoxAllCustomisableMenuItems->Items();
    ASSERT_EQ(rows.Count(), DataModule().CustomisableMenuItems.Count());
    const int open_row = MenuRowOf(open->Caption());
    ASSERT_GE(open_row, 0);
    EXPECT_EQ(rows.Strings(open_row), u"(File) " + open->Caption());

    EXPECT_EQ(form.PopupCellText(0, 0), u"Action");
    EXPECT_EQ(form.PopupCellText(1, 0), u"Shortcut");
    EXPECT_EQ(GridCaptions(), popup_captions_);
    EXPECT_FALSE(form.grab().isNull()) << "both lists and the grid draw";
}

// Each command's shortcut is drawn at the right end of its row: the rows
// end where the list's visible part ends, not under its scroll bar.
TEST_F(AdvancedMenusTest, EveryRowEndsWhereTheListShowsSoItsShortcutIsSeenWhole) {
    ShowSubPage(asp_menus);
    TOwnerDrawListBox& list = *Form().ListBoxAllCustomisableMenuItems;
    ASSERT_GT(list.Items().Count(), 20) << "the list needs its scroll bar for the test";
    // The scroll bars are decided during layout, so the queued events are worked through before
    // they are looked at.
    QCoreApplication::processEvents();
    auto* view = list.Widget()->findChild<QListWidget*>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    // Takes rows 0, 7, 14 and so on as a sample. The width they are held against leaves out the
    // scroll bar, so a row as wide as the whole control would fail.
    for (int row = 0; row < list.Items().Count(); row += 7) {
        SCOPED_TRACE(Utf16ToUtf8(list.Items().Strings(row)));
        EXPECT_LE(list.ItemRect(row).Right, list.ClientWidth());
    }
}

TEST_F(AdvancedMenusTest, TheSpinButtonsExchangeTheCurrentItemWithItsNeighbourWrappingAtTheEnds) {
    ShowSubPage(asp_menus);
    TFormKorvaneAdvancedSettings& form = Form();
    const UnicodeString a = popup_captions_[0], b = popup_captions_[1], c = popup_captions_[2],
                        d = popup_captions_[3];
    // Each case exchanges two items and moves no others. Row 1 up swaps a with d at the far end
    // and gives d, b, c, a, where a rotation would give b, c, d, a. Row 4 down makes the same
    // exchange from the other end, and row 3 up swaps c with b.
    const struct {
        int row;
        bool up;
        std::vector<UnicodeString> order;
        int row_after;
    } cases[] = {{1, true, {d, b, c, a}, 4}, {4, false, {d, b, c, a}, 1}, {3, true, {a, c, b, d}, 2}};
    for (const auto& k : cases) {
        // Puts the rows back to a, b, c, d, so no case builds on the order left by the one before.
        form.RebuildPopupList();
        form.DrawGridPopups->SetRow(k.row);
        (k.up ? form.ElSpinButton1->UpButton() : form.ElSpinButton1->DownButton())->click();
        EXPECT_EQ(GridCaptions(), k.order) << k.row << (k.up ? " up" : " down");
        EXPECT_EQ(form.DrawGridPopups->Row(), k.row_after) << "the current row follows the item";
    }
}

TEST_F(AdvancedMenusTest, DeleteTakesAnItemOffThePopupsAndADroppedMenuItemPutsItOn) {
    ShowSubPage(asp_menus);
    TFormKorvaneAdvancedSettings& form = Form();
    form.DrawGridPopups->SetRow(2);
    // The list has no heading entry, so index 1 is grid row 2. The tag is taken now because after
    // the deletion index 1 is the next command.
    const intptr_t second = form.custom_menu_list.Tags(1);
    // 46 is the key code of Delete, pressed here with no shift keys.
    form.DrawGridPopups->KeyDownWith(46, 0);
    EXPECT_FALSE(GetPopupMenuTagInUse(static_cast<int32_t>(second)));
    EXPECT_EQ(GridCaptions(),
              (std::vector<UnicodeString>{popup_captions_[0], popup_captions_[2], popup_captions_[3]}));

    const int row = MenuRowOf(popup_captions_[1]);
    form.ListBoxAllCustomisableMenuItems->SetItemIndex(row);
    // The drop point does not choose the place: the command comes back in tag order, which makes
    // it second again.
    EXPECT_TRUE(form.DrawGridPopups->DropFrom(form.ListBoxAllCustomisableMenuItems, 10, 10));
    EXPECT_TRUE(GetPopupMenuTagInUse(static_cast<int32_t>(second)));
    EXPECT_EQ(GridCaptions(), popup_captions_);
}

TEST_F(AdvancedMenusTest, AShortcutDroppedOnACommandIsItsUnlessAnotherCommandHasIt) {
    ShowSubPage(asp_menus);
    TFormKorvaneAdvancedSettings& form = Form();
    const int row = MenuRowOf(popup_captions_[0]);
    TMenuItem& item = MenuItemOfRow(row);
    // The selected row is not the one dropped on.
    form.ListBoxAllCustomisableMenuItems->SetItemIndex(row == 0 ? 1 : 0);
    ChooseShortcut(u"Ctrl+F5");
    ASSERT_TRUE(DropShortcutOnMenuRow(row));
    // One drop has to reach three places: the stored table, the menu item itself and the grid,
    // where this command is row 1.
    EXPECT_EQ(ShortcutOf(item), TextToShortCut(u"Ctrl+F5"));
    EXPECT_EQ(MenuItemShortCut(item), TextToShortCut(u"Ctrl+F5"));
    EXPECT_EQ(form.PopupCellText(1, 1), u"Ctrl+F5");

    // On the grid's heading row nothing changes.
    TMenu_tag_Shortcuts before{};
    // The whole table is compared before and after, so a shortcut that went to some other command
    // would be noticed too.
    GetMenuCurrentShortcuts(before);
    ChooseShortcut(u"Shift+Ctrl+Alt+F11");
    const TRect heading = form.DrawGridPopups->CellRect(0, 0);
    // With the heading scrolled away or without height, the point below would lie in another row
    // and the test would prove something else.
    ASSERT_GT(heading.Height(), 0);
    form.DrawGridPopups->DropFrom(form.ListBoxAvailableShortcuts, heading.Left + 2, heading.Top + 2);
    TMenu_tag_Shortcuts after{};
    GetMenuCurrentShortcuts(after);
    EXPECT_EQ(after, before);

    // Another command's shortcut is refused, and the user is told.
    const int other_row = MenuRowOf(popup_captions_[1]);
    TMenuItem& other = MenuItemOfRow(other_row);
    // Shift+Ctrl+Alt+F11 is still the chosen shortcut, so the other command first gets one of its
    // own. Only then can the refusal of Ctrl+F5 be seen to leave it in place.
    ASSERT_TRUE(DropShortcutOnMenuRow(other_row));
    ChooseShortcut(u"Ctrl+F5");
    // The message has to be the only one in the transcript, so earlier entries go before the
    // refused drop.
    dialogs_.ClearTranscript();
    dialogs_.QueueAnswer(mrOk);
    ASSERT_TRUE(DropShortcutOnMenuRow(other_row));
    ASSERT_EQ(dialogs_.Transcript().size(), 1u);
    EXPECT_NE(dialogs_.Transcript()[0].Text.find(u"Ctrl+F5"), UnicodeString::npos);
    EXPECT_EQ(ShortcutOf(other), TextToShortCut(u"Shift+Ctrl+Alt+F11")) << "kept its own";

    // "none" clears a shortcut; dropped on a grid row it reaches that row's
    // command.
    ChooseShortcut(u"none");
    // Grid row 1 is popup_captions_[0], the same command as item. The point lies in the "Action"
    // column, so a drop need not hit the "Shortcut" column to count.
    const TRect first = form.DrawGridPopups->CellRect(0, 1);
    ASSERT_TRUE(form.DrawGridPopups->DropFrom(form.ListBoxAvailableShortcuts, first.Left + 2, first.Top + 2));
    EXPECT_EQ(ShortcutOf(item), 0);
}

// As a user drags with the mouse: the left button pressed on the source's
// row, moved, and released over the target's point.
void DragWithMouse(TControl& source, int source_row, TControl& target, QPoint to) {
    auto* list = source.Widget()->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    // The rectangle of a row that is scrolled out of view lies outside the area, and a press there
    // would hit nothing, so the row is brought into view first.
    list->scrollToItem(list->item(source_row));
    QWidget* from_area = ClientAreaOf(source);
    const QPoint from = list->visualItemRect(list->item(source_row)).center();
    // Source and target each count from their own corner; screen positions are what the two have
    // in common.
    const QPoint global_from = from_area->mapToGlobal(from);
    const QPoint global_to = ClientAreaOf(target)->mapToGlobal(to);
    QMouseEvent press(QEvent::MouseButtonPress, from, global_from, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(from_area, &press);
    // 40 pixels is well above Qt's default start distance of 10, so the movement counts as a drag
    // and not as a shaky click.
    const QPoint moved = from + QPoint(0, 40);
    // In a move event no button has changed, but the left one is held; in the release below it is
    // the other way round, left changed and none held.
    QMouseEvent move(QEvent::MouseMove, moved, from_area->mapToGlobal(moved), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(from_area, &move);
    // Sent to the source and not to the target, because the widget that got the press keeps
    // receiving the mouse until the release. The target's point is therefore given in the source's
    // coordinates, where it may lie outside the widget.
    QMouseEvent release(QEvent::MouseButtonRelease, from_area->mapFromGlobal(global_to), global_to,
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(from_area, &release);
}

TEST_F(AdvancedMenusTest, CommandsAndShortcutsAreDraggedWithTheMouseOntoTheRowUnderThePointer) {
    ShowSubPage(asp_menus);
    TFormKorvaneAdvancedSettings& form = Form();
    const int shortcut_row = form.ListBoxAvailableShortcuts->Items().IndexOf(u"Ctrl+F5");
    // Column 1 of grid row 2, which is index 1 in custom_menu_list because that list has no
    // heading.
    const TRect second = form.DrawGridPopups->CellRect(1, 2);
    ASSERT_GT(second.Height(), 0);
    DragWithMouse(*form.ListBoxAvailableShortcuts, shortcut_row, *form.DrawGridPopups,
                  QPoint(second.Left + 3, second.Top + 3));
    EXPECT_EQ(form.ListBoxAvailableShortcuts->ItemIndex(), shortcut_row) << "the press chose the row";
    EXPECT_EQ(ShortcutOf(*form.custom_menu_list.Items(1)), TextToShortCut(u"Ctrl+F5"));
    EXPECT_EQ(ShortcutOf(*form.custom_menu_list.Items(0)),
              GetMenuShortcut(static_cast<int32_t>(form.custom_menu_list.Tags(0)), false));

    // Takes the first command off the popups, so the second drag has something to put back; tag
    // order then makes it the first again.
    form.DrawGridPopups->SetRow(1);
    form.DrawGridPopups->KeyDownWith(46, 0);
    ASSERT_EQ(GridCaptions().size(), 3u);
    DragWithMouse(*form.ListBoxAllCustomisableMenuItems, MenuRowOf(popup_captions_[0]), *form.DrawGridPopups,
                  QPoint(5, 5));
    EXPECT_EQ(GridCaptions(), popup_captions_);
}

TEST_F(AdvancedMenusTest, OnlyTheMenuAndShortcutListsMayBeDraggedFrom) {
    ShowSubPage(asp_menus);
    TFormKorvaneAdvancedSettings& form = Form();
    // An edit field is no source for the grid, and the menu list takes neither its own rows nor a
    // row of the grid. After the three refusals the grid has to be as it was.
    EXPECT_FALSE(form.DrawGridPopups->DropFrom(form.EditProxyServer, 10, 30));
    EXPECT_FALSE(form.ListBoxAllCustomisableMenuItems->DropFrom(form.ListBoxAllCustomisableMenuItems, 5, 5));
    EXPECT_FALSE(form.ListBoxAllCustomisableMenuItems->DropFrom(form.DrawGridPopups, 5, 5));
    EXPECT_EQ(GridCaptions(), popup_captions_);
}

TEST_F(AdvancedMenusTest, RestoreDefaultsBringsBackTheDefaultShortcutsInTheMenus) {
    ShowSubPage(asp_menus);
    TFormKorvaneAdvancedSettings& form = Form();
    TMenuItem* open = DataModule().FindMainMenuItem(3);
    ASSERT_NE(open, nullptr);
    const TShortCut standard = GetMenuShortcut(3, true);
    // A default of 0 could not be told from the cleared shortcut, and the restoring would then
    // prove nothing.
    ASSERT_NE(standard, 0);
    form.ListBoxAllCustomisableMenuItems->SetItemIndex(MenuRowOf(open->Caption()));
    ChooseShortcut(u"none");
    // The point lies outside the rows, so the drop goes to the selected row instead; that is why
    // the command was selected just before.
    ASSERT_TRUE(form.ListBoxAllCustomisableMenuItems->DropFrom(form.ListBoxAvailableShortcuts, -5, -5));
    ASSERT_EQ(MenuItemShortCut(*open), 0);
    form.AdvGlowButtonRestoreDefaultShortcuts->Click();
    // Both the stored table and the menu item have to be put back, since the item keeps a shortcut
    // of its own.
    EXPECT_EQ(GetMenuShortcut(3, false), standard);
    EXPECT_EQ(MenuItemShortCut(*open), standard);
}

// "Keyboard input"

class AdvancedKeyboardTest : public AdvancedPagesTest {
protected:
    void SetUp() override {
        AdvancedPagesTest::SetUp();
        // Two fixed layouts take the place of those installed on the machine: 0x04090409, English
        // and the current one, and 0x04070407, German. This comes before the window is made, and
        // the former provider is kept for TearDown.
        saved_provider_ = SetKeyboardLayoutProvider({[] {
                                                         return std::vector<HKL>{0x04090409u, 0x04070407u};
                                                     },
                                                     [] { return HKL(0x04090409u); }});
    }
    void TearDown() override {
        SetKeyboardLayoutProvider(saved_provider_);
        AdvancedPagesTest::TearDown();
    }
    int RowOf(char16_t dead, char16_t base) {
        // The list box shows the table in its own order, so an index into the default entries is
        // also a row. That holds only while the table is still the default one; -1 means there is
        // no such pair.
        const std::vector<TDeadKeyEntry> entries = DefaultDeadKeyEntries();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].dead == dead && entries[i].base == base)
                return static_cast<int>(i);
        return -1;
    }
    TKeyboardLayoutProvider saved_provider_;
};

TEST_F(AdvancedKeyboardTest, ChangeRewritesTheSelectedRowAndItsEntry) {
    ShowSubPage(asp_keyboard);
    TFormKorvaneAdvancedSettings& form = Form();
    // No row is selected yet, so Change has nothing to rewrite and shows a message instead, which
    // needs its answer in the queue.
    dialogs_.QueueAnswer(mrOk);
    form.AdvGlowButtonDeadkeyChange->Click();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].find(u"row"), UnicodeString::npos) << Utf16ToUtf8(Shown()[0]);

    const int row = RowOf(u'\u00B4', u'e');
    ASSERT_GE(row, 0);
    EXPECT_NE(form.ListBoxDeadkeys->Items().Strings(row).find(u"\u00E9 then e"), UnicodeString::npos);
    form.ListBoxDeadkeys->SetItemIndex(row);
    form.EditDeadkeyAuxiliary->SetText(u"\u00EA");
    form.EditDeadkeyBase->SetText(u"e");
    form.EditDeadkeyDead->SetText(u"^");
    form.AdvGlowButtonDeadkeyChange->Click();
    EXPECT_EQ(form.ListBoxDeadkeys->Items().Strings(row), u"For \u00EA, press e then ^");
    // Read from the global list, which shows that the change reached the table itself and not just
    // the text in the list box.
    const std::vector<TDeadKeyEntry> entries = TDeadKeyTable(GlobalDeadKeyList()).Entries();
    ASSERT_GT(entries.size(), static_cast<std::size_t>(row));
    EXPECT_EQ(entries[static_cast<std::size_t>(row)], (TDeadKeyEntry{u'^', u'e', u'\u00EA'}));

    // An empty field keeps its character.
    form.EditDeadkeyAuxiliary->SetText(u"");
    form.EditDeadkeyBase->SetText(u"");
    form.EditDeadkeyDead->SetText(u"`");
    form.AdvGlowButtonDeadkeyChange->Click();
    EXPECT_EQ(TDeadKeyTable(GlobalDeadKeyList()).Entries()[static_cast<std::size_t>(row)],
              (TDeadKeyEntry{u'`', u'e', u'\u00EA'}));
}

TEST_F(AdvancedKeyboardTest, SaveWritesTheCustomTableAndStoresTheSelectedLayout) {
    ShowSubPage(asp_keyboard);
    TFormKorvaneAdvancedSettings& form = Form();
    ASSERT_EQ(form.CheckListBoxKeyboards->Items().Count(), 2);
    int german = -1;
    // The layout handle itself is kept in the object slot as a number, so it is compared and never
    // followed as a pointer. Searching for it keeps the test free of the order of the rows.
    for (int i = 0; i < 2; ++i)
        if (reinterpret_cast<std::uintptr_t>(form.CheckListBoxKeyboards->Items().Objects(i)) == 0x04070407u)
            german = i;
    ASSERT_GE(german, 0);
    form.CheckListBoxKeyboards->SetItemIndex(german);
    // A successful save also ends in a message box, so an answer is needed here too.
    dialogs_.QueueAnswer(mrOk);
    form.ElPopupButtonDeadkeysSave->Click();
    const std::string file = Utf16ToUtf8(Path(u"R/customised deadkeys.dat"));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(GetHasCustomDeadKeyList());
    EXPECT_EQ(static_cast<std::uint32_t>(GetKeyboardChoice()), 0x04070407u);
    ASSERT_EQ(dialogs_.Transcript().size(), 1u);
    EXPECT_EQ(dialogs_.Transcript()[0].Icon, TMsgDlgIcon::Information);
    // Read into a list of its own, so the comparison rests on the file and not on the table in
    // memory. Nothing was changed on the page, so the file has to hold the default entries.
    TStringList reread;
    EXPECT_TRUE(TDeadKeyTable(reread).LoadFromFile(Path(u"R/customised deadkeys.dat")));
    EXPECT_EQ(TDeadKeyTable(reread).Entries(), DefaultDeadKeyEntries());
}

TEST_F(AdvancedKeyboardTest, AFailedSaveIsReportedLeavesNoFileAndNoCustomListFlag) {
    ShowSubPage(asp_keyboard);
    TFormKorvaneAdvancedSettings& form = Form();
    // Both values are set to what a successful save would change, because an earlier save may have
    // left them set. Only then do the checks below show that the failed one stored nothing.
    SetHasCustomDeadKeyList(false);
    SetKeyboardChoice(0);
    form.CheckListBoxKeyboards->SetItemIndex(1);
    dialogs_.QueueAnswer(mrOk);
    {
        // With a limit of 0 bytes no file can grow, so the write fails. The inner block lifts the
        // limit again before the checks run.
        ScopedFileSizeLimit limit(0);
        form.ElPopupButtonDeadkeysSave->Click();
    }
    EXPECT_FALSE(GetHasCustomDeadKeyList());
    EXPECT_EQ(GetKeyboardChoice(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(Utf16ToUtf8(Path(u"R")))) << "no file, no temporary file";
    ASSERT_EQ(dialogs_.Transcript().size(), 1u);
    EXPECT_EQ(dialogs_.Transcript()[0].Icon, TMsgDlgIcon::Error);
}

// "Various"

TEST_F(AdvancedPagesTest, VariousRoundTripsEveryControlThroughItsSetting) {
    TGeneralPlotSettings plot{};
    GetPlotSettings(plot);
    // This and the next mark, like the version number below, sit in fields that no row of the
    // tables further down changes. If the page stored a freshly made record, they would come back
    // as 0.
    plot.show_plot_info_using_buttons = 1;
    plot.spare40[3] = 9;
    SetPlotSettings(plot);
    TMovingWindowSettings moving{};
    GetMovingWindowSettings(moving);
    moving.version_number = 77;
    SetMovingWindowSettings(moving);
    ShowSubPage(asp_various);
    TFormKorvaneAdvancedSettings& form = Form();
    // The moving-window fields are hidden on this page, yet they are in the table of spin edits
    // below: they have to load and store all the same.
    EXPECT_FALSE(form.GroupBoxMovingWindow->Visible());
    EXPECT_TRUE(form.GroupBoxPlotting->Visible());

    // Returns a function that fetches the whole record anew at each call, so one table entry can
    // be asked before and after a change. The cast brings fields of different types to one type
    // for comparison.
    const auto plot_field = [](auto member) {
        return [member] {
            TGeneralPlotSettings p{};
            GetPlotSettings(p);
            return static_cast<std::int32_t>(p.*member);
        };
    };
    // The same for the moving-window record, which has a getter of its own.
    const auto moving_field = [](auto member) {
        return [member] {
            TMovingWindowSettings m{};
            GetMovingWindowSettings(m);
            return static_cast<std::int32_t>(m.*member);
        };
    };
    // Pairs each box with the way to read its setting. A few of the settings are numbers or record
    // fields and are turned into yes or no by comparing with 0.
    const struct {
        TCheckBox* box;
        std::function<bool()> stored;
    } boxes[] = {
        {form.CheckBoxRememberSortRow, GetRememberSortRow},
        {form.CheckBoxUNCNetwork, GetUNCNetworkFilesChecking},
        {form.CheckBoxComputeContext,
         [&] { return plot_field(&TGeneralPlotSettings::include_context_strings_in_compute)() != 0; }},
        {form.CheckBoxHoverContext,
         [&] { return plot_field(&TGeneralPlotSettings::hover_show_context_strings)() != 0; }},
        {form.CheckBoxUniformPlot, [&] { return plot_field(&TGeneralPlotSettings::uniform_plot)() != 0; }},
        {form.CheckBoxNoPromptIfResorted, GetNoPromptAfterSort},
        {form.CheckBoxWLCompareBothWays, [] { return GetZuruvizoHandleAmount() != 0; }},
        {form.CheckBoxSeparateConcXLSX, GetConcSaveAsSeparateColumns},
        {form.CheckBoxSaveTextFileData, GetPostProcessSaveFilenames},
        {form.CheckBoxAutoSave, GetAutoSave},
        {form.CheckBoxPromptSaveRunConc, GetAskWhetherToSaveRunConcData},
        {form.CheckBoxPromptSaveGeneral, GetAskWhetherToSaveModifiedData},
        {form.CheckBoxRequirePrecomposed,
         [] {
             TTextsett_rec32 text{};
             GetTextSettings(text);
             return text.RequirePrecomposedCharacters != 0;
         }},
    };
    for (const auto& row : boxes) {
        EXPECT_EQ(row.box->Checked(), row.stored()) << Utf16ToUtf8(row.box->Caption()) << " loaded";
        // Taking the opposite of the present state makes sure something changes, whatever the
        // setting began as. A fixed value could equal the stored one and pass with nothing stored.
        const bool wanted = !row.box->Checked();
        row.box->SetChecked(wanted);
        EXPECT_EQ(row.stored(), wanted) << Utf16ToUtf8(row.box->Caption()) << " stored";
    }
    // The new values have to lie inside the limits of their fields or they would be cut to a
    // limit: 2500 is within 100 to 1'000'000, and 12 runs within 1 to 100.
    const struct {
        TAdvSpinEdit* spin;
        std::function<std::int32_t()> stored;
        std::int32_t value;
    } spins[] = {
        {form.SpinEditPlotEntries, plot_field(&TGeneralPlotSettings::max_source_entries), 4321},
        {form.SpinEditPlotContext, plot_field(&TGeneralPlotSettings::context_len), 55},
        {form.SpinEditAutoSaveMinutes, GetAutoSaveMinutes, 17},
        {form.SpinEditMWWindowSize, moving_field(&TMovingWindowSettings::window_size), 2500},
        {form.SpinEditMWGrammarWords, moving_field(&TMovingWindowSettings::max_grammar_words), 33},
        {form.SpinEditMWLowFrequency, moving_field(&TMovingWindowSettings::low_frequency_filter), 7},
        {form.SpinEditMWRuns, moving_field(&TMovingWindowSettings::Processing_runs), 12},
    };
    for (const auto& row : spins) {
        EXPECT_EQ(row.spin->Value(), row.stored()) << Utf16ToUtf8(row.spin->Name()) << " loaded";
        row.spin->SetValue(row.value);
        EXPECT_EQ(row.stored(), row.value) << Utf16ToUtf8(row.spin->Name()) << " stored";
    }
    // Fetched again only after the boxes and spin edits have stored, so the marks must have come
    // through each of those stores.
    GetPlotSettings(plot);
    EXPECT_EQ(plot.show_plot_info_using_buttons, 1) << "the plot record's other fields stay";
    EXPECT_EQ(plot.spare40[3], 9);
    GetMovingWindowSettings(moving);
    EXPECT_EQ(moving.version_number, 77) << "the moving-window record's other fields stay";

    // One step past each end has to come back as the end itself: a window size of 99 becomes 100,
    // and 1'000'001 becomes 1'000'000. The last three fields belong to pages this test does not
    // show, so their limits have to hold without that.
    const struct {
        TAdvSpinEdit* spin;
        std::int32_t low, high;
    } limits[] = {{form.SpinEditAutoSaveMinutes, 0, 1'000'000},
                  {form.SpinEditMWWindowSize, 100, 1'000'000},
                  {form.SpinEditMWRuns, 1, 100},
                  {form.SpinEditProxyPort, 0, 1'000'000},
                  {form.SpinEditClipboardCharacters, 10, 990},
                  {form.SpinEditRulerDivisions, 2, 200}};
    for (const auto& row : limits) {
        row.spin->SetValue(row.low - 1);
        EXPECT_EQ(row.spin->Value(), row.low) << Utf16ToUtf8(row.spin->Name());
        row.spin->SetValue(row.high + 1);
        EXPECT_EQ(row.spin->Value(), row.high) << Utf16ToUtf8(row.spin->Name());
    }
}

// "Cache"

void StoreProxy(const char16_t* server, const char16_t* port, const char16_t* user,
                const char16_t* password) {
    // The record holds four texts of fixed length. The port is one of them, so a stored port need
    // not be a number.
    TProxySettings proxy{};
    SetFixedWideText(proxy.server, server);
    SetFixedWideText(proxy.portnumber, port);
    SetFixedWideText(proxy.username, user);
    SetFixedWideText(proxy.password, password);
    SetProxySettings(proxy);
}

TEST_F(AdvancedPagesTest, CacheShowsTheStoredProxyWithTheFieldsMaskedAndStoresOnlyWhenTicked) {
    // The window is made before the proxy is stored, so the values found below have to be read
    // when the page is shown and not at creation.
    Form();
    StoreProxy(u"proxybox", u"3128", u"me", u"secret");
    ShowSubPage(asp_cache);
    TFormKorvaneAdvancedSettings& form = Form();
    // StoreProxy sets no mark for use, so the tick has to follow from what the record contains.
    EXPECT_TRUE(form.CheckBoxUseProxy->Checked());
    EXPECT_EQ(form.SpinEditProxyPort->Value(), 3128);
    EXPECT_EQ(form.EditProxyServer->Text(), u"proxybox");
    EXPECT_EQ(form.EditProxyPassword->PasswordChar(), u'*');

    // The tick goes first; the server typed after it must then stay in the field.
    form.CheckBoxUseProxy->SetChecked(false);
    form.EditProxyServer->SetText(u"other");
    TProxySettings proxy{};
    GetProxySettings(proxy);
    EXPECT_EQ(FixedWideText(proxy.server), u"proxybox") << "unticked, nothing is stored";

    // Logging is on during the changes below, so the search at the end covers what the page wrote
    // while the password was typed. The shared settings and the process each keep a log name, and
    // both get this file.
    SetTheLogFileName(Path(u"run.log").c_str());
    SetLogFilename(Path(u"run.log"));
    global_keeping_log = true;
    form.CheckBoxUseProxy->SetChecked(true);
    form.EditProxyServer->SetText(u" p2 ");
    form.SpinEditProxyPort->SetValue(8080);
    form.EditProxyUsername->SetText(u" me ");
    form.EditProxyPassword->SetText(u" pw ");
    GetProxySettings(proxy);
    // The server and the user name lose the blanks around them. The password keeps its own, as a
    // blank can be part of it.
    EXPECT_EQ(FixedWideText(proxy.server), u"p2");
    EXPECT_EQ(FixedWideText(proxy.portnumber), u"8080");
    EXPECT_EQ(FixedWideText(proxy.username), u"me");
    EXPECT_EQ(FixedWideText(proxy.password), u" pw ");
    // Longer than the record's field, so the text is cut to the first 260 characters and not
    // refused.
    form.EditProxyServer->SetText(UnicodeString(300, u's'));
    GetProxySettings(proxy);
    EXPECT_EQ(FixedWideText(proxy.server), UnicodeString(260, u's'));
    // Logging stops before the file is read, so the search runs on a finished log.
    global_keeping_log = false;
    const std::string log = test_support::ReadWholeFile(Utf16ToUtf8(Path(u"run.log")));
    // Each password is looked for as plain bytes and as two-byte characters with a zero after each
    // letter. The lengths are given because the text would otherwise end at the first zero: six
    // letters with five zeros between them make 11, four characters with three zeros make 7.
    for (const std::string& secret : {std::string("secret"), std::string("s\0e\0c\0r\0e\0t", 11),
                                      std::string(" \0p\0w\0 ", 7), std::string(" pw ")})
        EXPECT_EQ(log.find(secret), std::string::npos) << "the password never reaches the log";
}

TEST_F(AdvancedPagesTest, AStoredPortThatIsNoNumberShowsZero) {
    // The record accepts this port because it is text; only the number field has to fall back, and
    // the proxy stays in use.
    StoreProxy(u"proxybox", u"abc", u"", u"");
    ShowSubPage(asp_cache);
    EXPECT_TRUE(Form().CheckBoxUseProxy->Checked());
    EXPECT_EQ(Form().SpinEditProxyPort->Value(), 0);
}

// "Clipboard etc."

TEST_F(AdvancedPagesTest, ClipboardStoresItsControlsAndTheVoxtalFilterOnlyWithTheRestOfThePage) {
    AddPartner();
    TKNClipboardSettings clipboard{};
    GetClipboardSettings(clipboard);
    // Marks the bytes that have no control on the page, so a page that stored a new record instead
    // of the changed old one would be noticed.
    for (std::size_t i = 0; i < sizeof(clipboard.spare); ++i)
        clipboard.spare[i] = static_cast<std::uint8_t>(100 + i);
    SetClipboardSettings(clipboard);
    ShowSubPage(asp_clipboard);
    TFormKorvaneAdvancedSettings& form = Form();

    form.RadioGroupPercentColumns->SetItemIndex(2);
    // Choosing the item by code is followed by a call of the handler with the control as sender,
    // which stands for the user's click. The stored figure is not the item's index: item 2 stores
    // 4 and item 0 stores 2.
    form.RadioGroupPercentColumns->OnClick()(form.RadioGroupPercentColumns);
    EXPECT_EQ(GetDisplayWordsPerMillion(), 4);
    form.RadioGroupPercentColumns->SetItemIndex(0);
    form.RadioGroupPercentColumns->OnClick()(form.RadioGroupPercentColumns);
    EXPECT_EQ(GetDisplayWordsPerMillion(), 2);

    // The boxes do not land in the record in their own order: items 0 and 3 are ticked, and it is
    // bytes 1 and 2 that come out as 1.
    const bool boxes[] = {true, false, false, true};
    for (int i = 0; i < 4; ++i)
        form.CheckGroupClipboard->SetItemChecked(i, boxes[i]);
    form.CheckGroupClipboard->OnClick()(form.CheckGroupClipboard);
    GetClipboardSettings(clipboard);
    // The record is looked at byte by byte, which tests its layout as well as its values.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&clipboard);
    EXPECT_EQ(bytes[1], 1) << "picture";
    EXPECT_EQ(bytes[0], 0) << "editable text";
    EXPECT_EQ(bytes[3], 0) << "number column";
    EXPECT_EQ(bytes[2], 1) << "heading row";
    // The spare bytes begin at offset 4 with 100, so byte i has to read 96 + i: byte 4 is 100 and
    // byte 23 is 119.
    for (std::size_t i = 4; i < 24; ++i)
        EXPECT_EQ(bytes[i], 96 + i) << i;

    // Both filters start switched off, so a later true has to come from this page.
    SetUseUserFilter(false, 0);
    SetUseUserFilter(false, 1);
    form.CheckBoxUserFilter[1]->SetChecked(true);
    EXPECT_TRUE(GetUseUserFilter(1)) << "Tindral's is stored at once";
    form.CheckBoxUserFilter[0]->SetChecked(true);
    EXPECT_FALSE(GetUseUserFilter(0)) << "Voxtal's waits for the page";
    // A change in another field stores the whole page, and the waiting tick goes with it.
    form.EditTempZipFolder->SetText(Path(u"zips"));
    EXPECT_TRUE(GetUseUserFilter(0));
    EXPECT_EQ(UnicodeString(GetTempZipFolder()), Path(u"zips"));
    // Taking the tick away waits in the same way, until the chosen folder stores the page.
    form.CheckBoxUserFilter[0]->SetChecked(false);
    FileDialogTestMode folders;
    folders.QueueAnswer(Path(u"chosen"));
    form.ButtonChooseTempZipFolder->Click();
    EXPECT_EQ(UnicodeString(GetTempZipFolder()), Path(u"chosen")) << "a chosen folder is stored";
    EXPECT_FALSE(GetUseUserFilter(0));
    // Ticked and then unticked, with a save after each, to show that saving stores the box as it
    // stands and does not merely switch the filter on.
    form.CheckBoxUserFilter[0]->SetChecked(true);
    form.SaveAllSettings();
    EXPECT_TRUE(GetUseUserFilter(0)) << "or for saving everything";
    form.CheckBoxUserFilter[0]->SetChecked(false);
    form.SaveAllSettings();
    EXPECT_FALSE(GetUseUserFilter(0)) << "or for saving everything";

    form.EditUserDLL->SetText(u"myfilter.dll");
    EXPECT_EQ(UnicodeString(GetUserDLLFileName()), u"myfilter.dll") << "stored as typed";
    EXPECT_FALSE(Told().empty());
    // The number of notices is left open; what matters is that each one since the partner was
    // added carries 233.
    for (std::uint16_t code : Told())
        EXPECT_EQ(code, 233);
}

// "Text conversion"

TEST_F(AdvancedPagesTest, TextConversionTicksTheBoxesOfTheSetBitsAndStoresAllThree) {
    TFormKorvaneAdvancedSettings& form = Form();
    // 4 is the bit of item 1 in the group. Ticking the two other boxes adds 1 and 2, which makes
    // the stored sum 7. The window already exists, so the page has to read the value when it is
    // shown.
    SetConvertTextFileOptions(4);
    ShowSubPage(asp_text_conversion);
    EXPECT_FALSE(form.CheckBoxConvertAutomatically->Checked());
    EXPECT_FALSE(form.CheckGroupConvert->ItemChecked(0));
    EXPECT_TRUE(form.CheckGroupConvert->ItemChecked(1));
    form.CheckBoxConvertAutomatically->SetChecked(true);
    form.CheckGroupConvert->SetItemChecked(0, true);
    form.CheckGroupConvert->OnClick()(form.CheckGroupConvert);
    EXPECT_EQ(GetConvertTextFileOptions(), 7);
}

TEST_F(AdvancedPagesTest, TextConversionTicksConvertAndTempFolderForThree) {
    // 3 is 1 + 2, the automatic box and item 0 of the group; the 4 of item 1 is missing.
    SetConvertTextFileOptions(3);
    ShowSubPage(asp_text_conversion);
    TFormKorvaneAdvancedSettings& form = Form();
    EXPECT_TRUE(form.CheckBoxConvertAutomatically->Checked());
    EXPECT_TRUE(form.CheckGroupConvert->ItemChecked(0));
    EXPECT_FALSE(form.CheckGroupConvert->ItemChecked(1));
}

// The colour of a row's box as drawn: the box's frame at its left edge and
// its inside a few pixels further.
struct TDrawnBox {
    // Taken 4 pixels from the left edge, where the drawing has the frame; inside is taken at 8.
    QRgb frame;
    QRgb inside;
};
TDrawnBox DrawnColourBox(TOwnerDrawListBox& list, int row) {
    QListWidget* widget = list.findChild<QListWidget*>();
    // The picture covers the part of the list in view, so the row has to be visible and already
    // laid out. The masks below cut off the opacity and leave the bare colour for comparison.
    const QImage shot = widget->viewport()->grab().toImage();
    const int middle = widget->visualItemRect(widget->item(row)).center().y();
    return {shot.pixel(4, middle) & 0xFFFFFF, shot.pixel(8, middle) & 0xFFFFFF};
}

TEST_F(AdvancedPagesTest, ColoursInDetailShowEachColourOfTheStyleInAFramedBoxAndFollowAStyleChange) {
    // The style is global to the process, so the former one is kept and put back at the end.
    const TTMSStyleNumber saved = Global_TMSStyle;
    Global_TMSStyle = 1;
    ShowSubPage(asp_text_conversion);
    TFormKorvaneAdvancedSettings& form = Form();
    TStringList& rows = form.ListBoxColoursInDetail->Items();
    ASSERT_EQ(rows.Count(), 9);
    // The names only: the colours are in the boxes, no number stands for one.
    EXPECT_EQ(rows.Strings(0), u"background");
    EXPECT_EQ(rows.Strings(5), u"scroll dark");
    EXPECT_EQ(rows.Strings(8), u"gradient dark");
    // The colour itself is kept in the object slot as a number. The row is read anew at each call,
    // so the same function also serves after the change of style.
    const auto colour_of = [&rows](int row) {
        return static_cast<TColor>(reinterpret_cast<std::intptr_t>(rows.Objects(row)));
    };
    EXPECT_EQ(colour_of(0), GetABaseTMSBackgroundColour(1));
    EXPECT_EQ(colour_of(8), GetABaseTMSGradientBackgroundDarkColour(1));
    // The rows are drawn and measured in queued events, so these run before any pixel is looked
    // at.
    QApplication::processEvents();
    for (int row : {0, 8}) {
        // A pale colour on the white list shows by its frame.
        const TDrawnBox box = DrawnColourBox(*form.ListBoxColoursInDetail, row);
        EXPECT_EQ(box.frame, 0x000000u) << row;
        // TColor has red in its lowest byte and Qt's colour has blue there, so the value is
        // converted before the comparison.
        EXPECT_EQ(box.inside, ToQColor(colour_of(row)).rgb() & 0xFFFFFF) << row;
    }
    Global_TMSStyle = 7;
    // The global only holds the number of the style; this call makes the window take over its
    // colours, in the rows as well as in the character grid.
    form.MudancaDeEstilo(nullptr);
    EXPECT_EQ(colour_of(0), GetABaseTMSBackgroundColour(7));
    EXPECT_EQ(form.DrawGridCharacters->Font().Size, 12);
    EXPECT_EQ(form.DrawGridCharacters->Color(), GetABaseTMSBackgroundColour(7));
    Global_TMSStyle = saved;
}

// "Characters"

int BlockRow(TComboControl& combo, const UnicodeString& name) {
    // A row is the block's name, a blank and its range, with blanks around some rows, hence Trim.
    // The match is on the start of the text, so a name that begins a longer one, as "Linear B"
    // begins "Linear B Syllabary", would find that one too. Give the full name; -1 means no such
    // block.
    for (int i = 0; i < combo.Items().Count(); ++i)
        if (Trim(combo.Items().Strings(i)).rfind(name + u" ", 0) == 0)
            return i;
    return -1;
}

TEST_F(AdvancedPagesTest, TheBlockComboIsInCodePointOrderAndAlphabeticalSortsItByName) {
    ShowPage(amp_characters);
    TFormKorvaneAdvancedSettings& form = Form();
    TStringList& blocks = form.ComboBoxUnicodeBlocks->Items();
    ASSERT_EQ(blocks.Count(), 154);
    EXPECT_EQ(Trim(blocks.Strings(0)), u"Basic Latin 0000-007F");
    EXPECT_EQ(blocks.Strings(153), u"Supplementary Private Use Area-B 100000-10FFFF");
    EXPECT_EQ(form.RadioGroupUnicodeRange->ItemIndex(), 0);
    // The grid starts at 32 and not at the block's first code, which leaves out the control
    // characters. From 32 to 127 there are 96 characters, so 8 columns need 12 rows.
    EXPECT_EQ(form.current_Unicode_start, 32u);
    EXPECT_EQ(form.DrawGridCharacters->RowCount(), 12);
    EXPECT_EQ(form.DrawGridCharacters->ColCount(), 8);
    QApplication::processEvents();
    // Each column takes its own width and one grid line; the sum is compared with the area that
    // can be seen, after the layout has run.
    const int columns_width =
        8 * (form.DrawGridCharacters->ColWidths(0) + form.DrawGridCharacters->GridLineWidth());
    EXPECT_LE(columns_width, ClientAreaOf(*form.DrawGridCharacters)->width()) << "the eight columns fit";

    // Item 0 is already chosen while the rows are still in code-point order; it is the click that
    // sorts them by name. "Basic Latin" stays first in both orders, so row 1 tells them apart:
    // Aegean by name, Latin-1 Supplement by code.
    form.RadioGroupUnicodeRange->SetItemIndex(0);
    form.RadioGroupUnicodeRange->OnClick()(form.RadioGroupUnicodeRange);
    EXPECT_EQ(Trim(blocks.Strings(0)), u"Basic Latin 0000-007F");
    EXPECT_EQ(Trim(blocks.Strings(1)).substr(0, 6), u"Aegean");
    form.RadioGroupUnicodeRange->SetItemIndex(1);
    form.RadioGroupUnicodeRange->OnClick()(form.RadioGroupUnicodeRange);
    EXPECT_EQ(blocks.Strings(1), u"Latin-1 Supplement 0080-00FF");
}

TEST_F(AdvancedPagesTest, ACharacterCellIsNamedAndHandedToTheActiveTool) {
    TTextsett_rec32 text{};
    GetTextSettings(text);
    // The language's name is part of the label that a click writes, so it is fixed here and does
    // not depend on earlier settings.
    SetFixedWideText(text.language_info.nome, u"English");
    SetTextSettings(text);
    AddPartner();
    ShowPage(amp_characters);
    TFormKorvaneAdvancedSettings& form = Form();
    // The window asks this function which tool is to get the character, so a test can name the
    // tool without that tool running.
    form.LastActiveTool = [] { return tt_tindral; };
    const int greek = BlockRow(*form.ComboBoxUnicodeBlocks, u"Greek and Coptic");
    ASSERT_GE(greek, 0);
    form.ComboBoxUnicodeBlocks->SetItemIndex(greek);
    form.ComboBoxUnicodeBlocks->OnChange()(form.ComboBoxUnicodeBlocks);
    EXPECT_EQ(form.current_Unicode_start, 0x370u);
    // The block runs from 0370 to 03FF, which is 144 characters, or 18 rows of 8.
    EXPECT_EQ(form.DrawGridCharacters->RowCount(), 18);

    QApplication::processEvents();
    // As the user clicks a cell.
    const auto click = [&form](int col, int row) {
        const TRect cell = form.DrawGridCharacters->CellRect(col, row);
        // A cell that is scrolled out of view has no usable rectangle. The assertion ends only
        // this function, so a failure is reported but the test goes on.
        ASSERT_GT(cell.Height(), 0) << col << ", " << row;
        form.DrawGridCharacters->MouseDownAt(mbLeft, 0, cell.Left + 3, cell.Top + 3);
        form.DrawGridCharacters->MouseUpAt(mbLeft, 0, cell.Left + 3, cell.Top + 3);
    };
    // A tool with no window is told nothing.
    form.LastActiveTool = [] { return tt_devodore; };
    click(2, 2);
    EXPECT_TRUE(Told().empty());
    form.LastActiveTool = [] { return tt_tindral; };
    // Row 8 and column 1 are 8 * 8 + 1 = 65 cells on, and 0x370 + 65 is 0x3B1, the small alpha.
    click(1, 8);
    EXPECT_EQ(form.LabelCharacterName->Caption(), u"03B1 (English): GREEK SMALL LETTER ALPHA");
    EXPECT_EQ(form.LabelOneCharacter->Caption(), u"\u03B1");
    // The character is left in the shared settings; 4620 is the notice that the tool gets.
    EXPECT_EQ(GetTempOne32char(), 0x3B1);
    EXPECT_EQ(Told(), std::vector<std::uint16_t>{4620});

    // U+0378 has no name: the label stays.
    click(0, 1);
    EXPECT_EQ(form.LabelCharacterName->Caption(), u"03B1 (English): GREEK SMALL LETTER ALPHA");
}

TEST_F(AdvancedPagesTest, ACharacterAboveTheBasicPlaneIsDrawnAsTwoQuestionMarks) {
    ShowPage(amp_characters);
    TFormKorvaneAdvancedSettings& form = Form();
    const int linear_b = BlockRow(*form.ComboBoxUnicodeBlocks, u"Linear B Syllabary");
    ASSERT_GE(linear_b, 0);
    form.ComboBoxUnicodeBlocks->SetItemIndex(linear_b);
    form.ComboBoxUnicodeBlocks->OnChange()(form.ComboBoxUnicodeBlocks);
    EXPECT_EQ(form.current_Unicode_start, 0x10000u);
    // U+10000 lies above FFFF and takes two units in UTF-16, which matches the two marks in the
    // cell.
    EXPECT_EQ(CharacterGridCellText(CharacterGridCodePoint(0, 0, form.current_Unicode_start)), u"??");
    EXPECT_FALSE(form.grab().isNull());
}

// "Colours"

TEST_F(AdvancedPagesTest, ColoursShowEachBandAndStoreTheChangedOneAlone) {
    AddPartner();
    // Four different colours, stored before the page is shown, so a band that took its neighbour's
    // colour would be noticed.
    TPercentColourRanges bands = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
    SetPercentColourRanges(bands);
    TRulerPlotWordCloudColoursRec colours{};
    GetRulerPlotWordCloudFeatures(colours);
    // A mark in the one entry that no colour box of the page reaches; it has to survive all the
    // stores below.
    colours.colours[1] = 0x123456;
    SetRulerPlotWordCloudFeatures(colours);
    ShowPage(amp_colours);
    TFormKorvaneAdvancedSettings& form = Form();
    EXPECT_EQ(form.ListBoxPercentBands->ItemIndex(), 0);
    EXPECT_EQ(form.ListBoxRulerPreview->Items().Count(), 15);
    const std::vector<UnicodeString> shapes{u"just the word", u"rectangle", u"rounded rectangle", u"circle"};
    std::vector<UnicodeString> shown;
    for (int i = 0; i < form.ComboBoxWordCloudShape->Items().Count(); ++i)
        shown.push_back(form.ComboBoxWordCloudShape->Items().Strings(i));
    EXPECT_EQ(shown, shapes);
    EXPECT_EQ(form.ComboBoxWordCloudShape->Text(), u"just the word");
    // One control is captioned "word-cloud shape": the colour's caption
    // says it is a colour.
    int shape_captions = 0;
    for (const TLabel* label : form.findChildren<TLabel*>())
        shape_captions += label->Caption() == u"word-cloud shape" ? 1 : 0;
    EXPECT_EQ(shape_captions, 1);

    form.ListBoxPercentBands->SetItemIndex(2);
    form.ListBoxPercentBands->OnClick()(form.ListBoxPercentBands);
    // The third band is the one that holds 80 per cent, so the colour box and the lookup by
    // percentage have to agree.
    EXPECT_EQ(form.ComboBandColour->SelectedColour(), GetAPercentageColour(80));

    // The row is set without a click, so the colour box still shows the former band. Its handler
    // has to take the band from the list's present row.
    form.ListBoxPercentBands->SetItemIndex(1);
    form.ComboBandColour->SetSelectedColour(form.ComboBandColour->GetAColour(3));
    form.ComboBandColour->OnChange()(form.ComboBandColour);
    TPercentColourRanges stored{};
    GetPercentColourRanges(stored);
    EXPECT_EQ(stored[0], bands[0]);
    EXPECT_EQ(stored[1], form.ComboBandColour->GetAColour(3));
    EXPECT_EQ(stored[2], bands[2]);
    EXPECT_EQ(stored[3], bands[3]);
    // The whole record is compared: looking at another band sent nothing, and changing its colour
    // sent a single 233.
    EXPECT_EQ(Told(), std::vector<std::uint16_t>{233});

    form.SpinEditRulerDivisions->SetValue(9);
    GetRulerPlotWordCloudFeatures(colours);
    EXPECT_EQ(colours.plot_divisions, 9);
    // Gives the record entry for each colour box in turn. Entry 1 is skipped, so box 0 stores
    // entry 0, box 1 stores entry 2 and box 8 stores entry 9. A new colour box needs its entry
    // here as well.
    const int record_colours[] = {0, 2, 3, 4, 5, 6, 7, 8, 9};
    for (std::size_t i = 0; i < form.ColourCombos.size(); ++i) {
        // Each box picks another place in its list of colours, so a value that went to the wrong
        // entry would not match.
        const TColor chosen = form.ColourCombos[i]->GetAColour(static_cast<int>(i) + 1);
        form.ColourCombos[i]->SetSelectedColour(chosen);
        form.ColourCombos[i]->OnChange()(form.ColourCombos[i]);
        GetRulerPlotWordCloudFeatures(colours);
        EXPECT_EQ(colours.colours[static_cast<std::size_t>(record_colours[i])], chosen) << i;
    }
    EXPECT_EQ(colours.colours[1], 0x123456) << "colour 1 is not on the page";
    EXPECT_FALSE(form.grab().isNull()) << "the bands and the ruler preview draw";
}

} // namespace
} // namespace kn
