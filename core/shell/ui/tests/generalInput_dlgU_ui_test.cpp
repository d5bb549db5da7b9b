// The "Input" and "Change language" dialogs offscreen, answered through
// their own buttons while they are shown modally.
#include "core/shell/generalInput_dlgU.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/ui/generalInput_dlgU_ui.h"
#include "core/shell/ui/language_ChangeU_ui.h"
#include "core/shell/ui/tests/menu_test_support.h"
#include "genpack1/my_types_mini.h"
#include "platform/win/messages.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_records.h"

#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <vector>

namespace kn {
namespace {

// Runs the step once the modal loop of the dialog is running.
void WhenShown(std::function<void()> step) {
    // A zero timer fires only once an event loop runs, so this is called before Execute,
    // GetAlternative or ShowModal, each of which blocks until the dialog closes. The step must
    // close the dialog itself, or the test waits forever. It may capture locals by reference,
    // since the blocking call keeps them alive.
    QTimer::singleShot(0, std::move(step));
}

class GeneralInputDialog : public test_support::MenuRecordFixture {
protected:
    void SetUp() override {
        MenuRecordFixture::SetUp();
        dialog = std::make_unique<TGeneralInputDlg>(nullptr);
    }
    void TearDown() override {
        // The dialog goes before the shared record is torn down, the reverse of the order in
        // SetUp.
        dialog.reset();
        MenuRecordFixture::TearDown();
    }
    std::unique_ptr<TGeneralInputDlg> dialog;
};

TEST_F(GeneralInputDialog, AnIntegerStartingValueShowsItsTextAndOKAcceptsIt) {
    UnicodeString shown;
    // Both flags start at the opposite of what is expected, so a step that never ran cannot pass.
    // They are read inside the step because the dialog is no longer on screen once Execute
    // returns.
    bool combo_visible = false, options_visible = true;
    WhenShown([&] {
        shown = dialog->ElComboBox1->Text();
        combo_visible = dialog->ElComboBox1->Widget()->isVisible();
        options_visible = dialog->AdvGlowButtonOption1->Widget()->isVisible();
        dialog->ButtonOK->Click();
    });
    EXPECT_TRUE(dialog->Execute(u"How many?", 0, 1234));
    // A starting value of 0 is shown as the text "0", not as an empty box.
    EXPECT_EQ(shown, u"0");
    EXPECT_TRUE(combo_visible);
    EXPECT_FALSE(options_visible);
    EXPECT_EQ(dialog->Prompt(), u"How many?");
    EXPECT_EQ(dialog->ValueAsInteger(), 0);
}

TEST_F(GeneralInputDialog, TheTypedValueIsReadAsAWholeNumberOrMinusOne) {
    // The whole text must be a number: "7x" is not cut to 7 and "2.5" is not rounded. An empty
    // text gives -1 as well.
    for (const auto& [typed, expected] :
         {std::pair<UnicodeString, int32_t>{u"7", 7}, {u"7x", -1}, {u"2.5", -1}, {u"", -1}}) {
        // The init capture copies `typed`, because before C++20 a lambda cannot capture a
        // structured binding by its name.
        WhenShown([&, typed = typed] {
            dialog->ElComboBox1->SetText(typed);
            dialog->ButtonOK->Click();
        });
        // OK accepts text that is no number, so Execute is true in all four cases and only
        // ValueAsInteger tells them apart.
        ASSERT_TRUE(dialog->Execute(u"Value", u"", 0));
        EXPECT_EQ(dialog->ValueAsInteger(), expected) << Utf16ToUtf8(typed);
    }
}

TEST_F(GeneralInputDialog, AnAlternativeIsTheButtonPressedAndTheCloseBoxIsNone) {
    // With this set, the option buttons take the place of the combo box, which stays hidden.
    dialog->offering_alternatives = true;
    dialog->AdvGlowButtonOption1->SetCaption(u"One");
    dialog->AdvGlowButtonOption2->SetCaption(u"Two");
    dialog->SetTopic(u"Which?");
    bool combo_visible = true, topic_visible = false;
    WhenShown([&] {
        combo_visible = dialog->ElComboBox1->Widget()->isVisible();
        topic_visible = dialog->LabelTopic->Widget()->isVisible();
        dialog->AdvGlowButtonOption2->Click();
    });
    EXPECT_TRUE(dialog->GetAlternative(u"Pick one", 0));
    // Buttons count from 1, which leaves 0 free to mean that none was pressed. The 2 left here is
    // what the second use has to clear.
    EXPECT_EQ(dialog->BotaoPressed, 2);
    EXPECT_FALSE(combo_visible);
    EXPECT_TRUE(topic_visible);

    // The window's close box: no choice, and the answer left from before is
    // forgotten.
    WhenShown([&] { dialog->Close(); });
    EXPECT_FALSE(dialog->GetAlternative(u"Pick one", 0));
    EXPECT_EQ(dialog->BotaoPressed, 0);
}

TEST_F(GeneralInputDialog, TheHistoryOfValuesLastsFromOneUseToTheNext) {
    WhenShown([&] {
        dialog->ElComboBox1->SetText(u"walk");
        dialog->ButtonOK->Click();
    });
    ASSERT_TRUE(dialog->Execute(u"Word", u"", 0));
    int items_on_second_use = -1;
    WhenShown([&] {
        items_on_second_use = dialog->ElComboBox1->Items().Count();
        dialog->ButtonOK->Click();
    });
    // The starting text "talk" is not in the history while the dialog is open, which is why the
    // step counts 1 item, "walk". It joins the list when OK is pressed.
    ASSERT_TRUE(dialog->Execute(u"Word", u"talk", 0));
    EXPECT_EQ(items_on_second_use, 1);
    // Sorted, both kept.
    ASSERT_EQ(dialog->ElComboBox1->Items().Count(), 2);
    EXPECT_EQ(dialog->ElComboBox1->Items()[0], u"talk");
    EXPECT_EQ(dialog->ElComboBox1->Items()[1], u"walk");
}

TEST_F(GeneralInputDialog, TheHistoryKeepsAtMost512ValuesDroppingTheOldest) {
    TElComboBox& box = *dialog->ElComboBox1;
    // The values run from v0 to v512, one more than the limit. The last update pushes out v0 and
    // leaves v1 as the oldest.
    for (int i = 0; i < 513; ++i) {
        box.SetText(u"v" + InitialValueText(i));
        box.AutoHistoryUpdate();
    }
    EXPECT_EQ(box.Items().Count(), 512);
    EXPECT_EQ(box.Items().IndexOf(u"v0"), -1);
    EXPECT_GE(box.Items().IndexOf(u"v1"), 0);
    EXPECT_GE(box.Items().IndexOf(u"v512"), 0);
}

// The controller is a window of this process, recording what it is sent.
class LanguageChangeDialog : public test_support::MenuRecordFixture {
protected:
    void SetUp() override {
        MenuRecordFixture::SetUp();
        current_tool_var = tt_language_chooser;
        controller_ =
            AllocateHWnd([this](TMessage& m) { received_.emplace_back(m.Msg, m.WParam, m.LParam); });
        // A second window stands in as this program's own and ignores what it receives, so
        // received_ records the controller's messages alone.
        own_ = AllocateHWnd([](TMessage&) {});
        ASSERT_TRUE(SetShellWnd(controller_));
        saved_own_ = global_own_HWnd;
        global_own_HWnd = own_;
        dialog = std::make_unique<TFormLangChange>(nullptr);
    }
    // Everything that refers to the two windows goes first: the dialog, the global handle and the
    // shell window. Only then are the windows themselves released, so no handle to a dead window
    // stays in use.
    void TearDown() override {
        dialog.reset();
        global_own_HWnd = saved_own_;
        SetShellWnd(0);
        DeallocateHWnd(own_);
        DeallocateHWnd(controller_);
        MenuRecordFixture::TearDown();
    }

    // The settings are read, changed and written back, so the other fields keep their values. The
    // array is blanked first, or a shorter name would keep the tail of a longer one. The name must
    // fit the array with room for its closing zero.
    void SetLanguageInForce(std::u16string_view name) {
        TTextsett_rec32 settings{};
        GetTextSettings(settings);
        std::fill(std::begin(settings.language_info.nome), std::end(settings.language_info.nome), u'\0');
        std::copy(name.begin(), name.end(), settings.language_info.nome);
        SetTextSettings(settings);
    }

    // What the controller was sent.
    std::vector<std::tuple<uint32_t, uint32_t, int32_t>> Delivered() {
        // Posted messages wait in the queue until it is pumped, so reading received_ without this
        // could miss the latest.
        PumpMessages();
        return received_;
    }

    std::unique_ptr<TFormLangChange> dialog;
    HWND controller_ = 0;
    HWND own_ = 0;
    HWND saved_own_ = 0;
    std::vector<std::tuple<uint32_t, uint32_t, int32_t>> received_;
};

TEST_F(LanguageChangeDialog, TheLanguageInForceIsSelectedAndChangeSendsItsIndex) {
    SetLanguageInForce(u"Deutsch");
    dialog->SetCurrentLangTo(u"Deutsch");
    // The names are separated by tabs, and quotes around a name are taken off. Deutsch is the
    // third, hence index 2.
    dialog->SetAlternatives(u"English\t\"Fran\u00E7ais\"\tDeutsch");
    EXPECT_EQ(dialog->AdvEdit1->Text(), u"Deutsch");
    EXPECT_TRUE(dialog->AdvEdit1->ReadOnly());
    ASSERT_EQ(dialog->AdvComboBox1->Items().Count(), 3);
    EXPECT_EQ(dialog->AdvComboBox1->Items()[1], u"Fran\u00E7ais");
    EXPECT_EQ(dialog->AdvComboBox1->ItemIndex(), 2);

    WhenShown([&] { dialog->ElPopupButtonChange->Click(); });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    const auto delivered = Delivered();
    ASSERT_FALSE(delivered.empty());
    // Only the last message is compared, so earlier ones do not matter. Its final field, LParam,
    // carries the index selected in the combo box.
    EXPECT_EQ(delivered.back(), std::make_tuple(1026u, CodeAndTool(1230), 2));
}

TEST_F(LanguageChangeDialog, ALanguageNotAmongTheFavouritesSelectsNoneAndChangeSendsMinusOne) {
    SetLanguageInForce(u"Polski");
    // Polski is not among the two names, so nothing is selected. Change still closes the dialog
    // with mrOk and sends the -1 as it stands.
    dialog->SetAlternatives(u"English\tDeutsch");
    EXPECT_EQ(dialog->AdvComboBox1->ItemIndex(), -1);
    WhenShown([&] { dialog->ElPopupButtonChange->Click(); });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    const auto delivered = Delivered();
    ASSERT_FALSE(delivered.empty());
    EXPECT_EQ(delivered.back(), std::make_tuple(1026u, CodeAndTool(1230), -1));
}

} // namespace
} // namespace kn
