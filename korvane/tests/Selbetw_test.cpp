// "Select Only text files containing..." as the user fills it and presses
// OK, and opens it again.
#include "korvane/Selbetw.h"
#include "korvane/tests/settings_dialogs_fixture.h"
#include "platform/rtl/classes.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

// Works on the shared select-between contexts, numbered from 1 to 28, and compares them with the
// boxes of the dialog before and after OK.
class SelectBetweenDialog : public test_support::SettingsDialogsTest {
protected:
    SelectBetweenDialog() : SettingsDialogsTest(u"select_between") {}
    void SetUp() override {
        SettingsDialogsTest::SetUp();
        // The contexts live in shared storage, so all 28 are emptied to keep texts from an earlier
        // test out of the boxes.
        for (std::int16_t n = 1; n <= 28; ++n)
            SetTextSelectBetweenContext(n, TSelectTextFile_RecW{});
    }
    // Showing the dialog loads the stored contexts into its boxes, so a test has to store what it
    // wants to see before calling this.
    std::unique_ptr<TSelectBetweenDlg> Opened() {
        auto dialog = std::make_unique<TSelectBetweenDlg>(nullptr);
        dialog->Show();
        return dialog;
    }
    // Returns the text of context n, and also its kind when a pointer is given.
    static UnicodeString Context(std::int16_t n, Ttext_select* kind = nullptr) {
        TSelectTextFile_RecW context{};
        GetTextSelectBetweenContext(n, context);
        if (kind != nullptr)
            *kind = static_cast<Ttext_select>(context.ato_necessario);
        return TSelectTextFile_RecWToString(context);
    }
};

TEST_F(SelectBetweenDialog, OKStoresEachBoxAsItsContextTellsTheToolsAndReopeningShowsThem) {
    // Context 22 lies outside the range the dialog handles; the last check shows that OK left it
    // alone.
    SetTextSelectBetweenContext(22, StringToTSelectTextFile_RecW(u"beyond"));
    {
        auto dialog = Opened();
        EXPECT_EQ(dialog->Caption(), u"Select Only text files containing...");
        // Boxes count from 0 and contexts from 1, so Boxes[4] is stored as context 5 and Boxes[13]
        // as context 14.
        dialog->Boxes[4]->SetText(u"cat*");
        dialog->Boxes[13]->SetText(u"dog");
        dialog->OKBtn->Click();
        EXPECT_EQ(dialog->ModalResult(), mrOk);
    }
    Ttext_select kind{};
    EXPECT_EQ(Context(5, &kind), u"cat*");
    EXPECT_EQ(kind, incluir_or);
    EXPECT_EQ(Context(14, &kind), u"dog");
    EXPECT_EQ(kind, excluir_or);
    // An empty box still gets its kind, which depends on its position: contexts 1, 4, 7 and 10 are
    // incluir_and, and 13 is excluir_and.
    for (std::int16_t n : {1, 4, 7, 10}) {
        EXPECT_EQ(Context(n, &kind), u"") << n;
        EXPECT_EQ(kind, incluir_and) << n;
    }
    EXPECT_EQ(Context(13, &kind), u"");
    EXPECT_EQ(kind, excluir_and);
    // Selecting was switched on because at least one box had text.
    EXPECT_TRUE(GetTextSelectingBetween());
    // The tools are told 233 once, not once for each box.
    EXPECT_EQ(Told(), std::vector<std::uint16_t>{233});

    // Closing kept the histories; the boxes show the stored contexts again.
    TStringList ini;
    ini.LoadFromFile(Path(u"R/select_between.ini"));
    EXPECT_NE(ini.Text().find(u"cat*"), UnicodeString::npos);
    auto again = Opened();
    EXPECT_EQ(again->Boxes[4]->Text(), u"cat*");
    EXPECT_EQ(again->Boxes[13]->Text(), u"dog");
    EXPECT_EQ(again->Boxes[0]->Text(), u"");
    EXPECT_EQ(Context(22), u"beyond") << "contexts 16 to 28 are not the dialog's";
}

// Starts with one stored text and selecting switched on, then clears the only filled box. OK has
// to empty the context and also switch selecting off.
TEST_F(SelectBetweenDialog, AllBoxesEmptyStoreEmptyContextsAndSwitchSelectingOff) {
    SetTextSelectBetweenContext(2, StringToTSelectTextFile_RecW(u"old"));
    SetTextSelectingBetween(true);
    auto dialog = Opened();
    EXPECT_EQ(dialog->Boxes[1]->Text(), u"old");
    dialog->Boxes[1]->SetText(u"");
    dialog->OKBtn->Click();
    for (std::int16_t n = 1; n <= 15; ++n)
        EXPECT_EQ(Context(n), u"") << n;
    EXPECT_FALSE(GetTextSelectingBetween());
}

} // namespace
} // namespace kn
