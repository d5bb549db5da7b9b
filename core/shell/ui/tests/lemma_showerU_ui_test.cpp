// The lemma viewer and the set-column edit box offscreen.
#include "core/shell/SetColumnEditBoxU.h"
#include "core/shell/ui/SetColumnEditBoxU_ui.h"
#include "core/shell/ui/lemma_showerU_ui.h"
#include "core/shell/ui/tests/menu_test_support.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/TMS_utils.h"
#include "platform/ui/clipboard.h"
#include "sharedbuf/sharedbuf_accessors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace kn {
namespace {

class LemmaShower : public test_support::MenuRecordFixture {
protected:
    void SetUp() override {
        MenuRecordFixture::SetUp();
        // Without a backend, copied text stays inside the program, where PrivateClipboardText can
        // read it. The previous backend is kept for TearDown.
        previous_clipboard_ = SetClipboardBackend(nullptr);
        form = std::make_unique<TFormLemmaShower>(nullptr);
        form->SetTheHeaders({{u"Form", 70}, {u"Freq.", 30}});
        TStringList lines;
        // The number of each line travels in its object pointer, and spt_object_integers tells the
        // form to read it as an integer. These pointers must never be followed or freed.
        lines.AddObject(u"walks", reinterpret_cast<void*>(intptr_t{5}));
        lines.AddObject(u"walk", reinterpret_cast<void*>(intptr_t{9}));
        lines.AddObject(u"walked", reinterpret_cast<void*>(intptr_t{5}));
        form->CopyStringData(lines, spt_object_integers);
    }
    void TearDown() override {
        form.reset();
        // A test's hook refers to local variables of that test, so it must not stay installed once
        // the test has ended.
        SetPreviewAndPrintTextHook(nullptr);
        SetClipboardBackend(previous_clipboard_);
        MenuRecordFixture::TearDown();
    }
    std::unique_ptr<TFormLemmaShower> form;
    std::shared_ptr<TClipboardBackend> previous_clipboard_;
};

TEST_F(LemmaShower, TheGridShowsTheLinesAndTheirNumbers) {
    EXPECT_EQ(form->Caption(), u"Lemma forms");
    EXPECT_EQ(form->Grid->RowCount(), 4) << "the headings and three lines";
    // The column comes first and the row second: column 0 is the word and column 1 its number.
    const TStringColourAndAlignment word = form->Grid->On_GetData(0, 1);
    const TStringColourAndAlignment number = form->Grid->On_GetData(1, 1);
    EXPECT_EQ(word.str, u"walk");
    EXPECT_EQ(number.str, u"9");
    EXPECT_EQ(number.alignment, al_right);
    EXPECT_EQ(word.colour, static_cast<int32_t>(GetABaseTMSTextColour(Global_TMSStyle)));
    // The lines are the window's own copy.
    EXPECT_EQ(form->strings->Count(), 3);
}

TEST_F(LemmaShower, AHeadingClickSortsAndCopyAndPrintHandOnTheWholeText) {
    // The call itself reorders the lines by column 1, largest first. walk leads with 9; walks and
    // walked both have 5 and keep the order in which they were added.
    ASSERT_TRUE(form->Grid->On_CanSortTheColumn(form->Grid, 1, false));
    EXPECT_EQ((*form->strings)[0], u"walk");
    EXPECT_EQ((*form->strings)[1], u"walks");
    EXPECT_EQ((*form->strings)[2], u"walked");

    form->Copy1->Click();
    const UnicodeString copied = PrivateClipboardText();
    EXPECT_EQ(copied, form->Grid->AllText());
    // Cells are joined by tabs and the first line, up to the carriage return, holds the headings.
    EXPECT_EQ(copied.substr(0, copied.find(u'\r')), u"Form\tFreq.");
    EXPECT_NE(copied.find(u"walk\t9"), UnicodeString::npos) << Utf16ToUtf8(copied);

    UnicodeString title, text;
    // The hook receives the title and text that Print hands on, so it has to be in place before
    // the click.
    SetPreviewAndPrintTextHook([&](const UnicodeString& t, const UnicodeString& x) {
        title = t;
        text = x;
    });
    form->Print1->Click();
    EXPECT_EQ(title, u"Lemma forms");
    EXPECT_EQ(text, copied);
}

class SetColumnEditBox : public test_support::MenuRecordFixture {
protected:
    void SetUp() override {
        MenuRecordFixture::SetUp();
        box = std::make_unique<TFormSetColumnEdit>(nullptr);
    }
    void TearDown() override {
        box.reset();
        MenuRecordFixture::TearDown();
    }
    std::unique_ptr<TFormSetColumnEdit> box;
};

TEST_F(SetColumnEditBox, TheHistoryLivesInTheUsersReadWriteFolder) {
    EXPECT_EQ(box->Caption(), u"Enter Set data");
    EXPECT_EQ(box->TheIniName(), IncludeTrailingPathDelimiter(GetUserReadWriteFolder()) + u"set_history.txt");
}

TEST_F(SetColumnEditBox, OnlyAColourFromTheListIsTakenAndItReplacesTheText) {
    box->ClearColourChanged();
    // Clearing also puts the box back to the background colour of the current style, not just the
    // flag.
    EXPECT_EQ(box->ElComboBox1->Color(), GetABaseTMSBackgroundColour(Global_TMSStyle));
    TLabel stranger(nullptr);
    // A drop from any control other than the colour list is refused, and the flag stays as it was.
    EXPECT_FALSE(box->ElComboBox1->DropFrom(&stranger, 1, 1));
    EXPECT_FALSE(box->ColourChanged);

    // The drop takes whichever colour is selected in the list, so the selection has to come first.
    box->ColourSharingListbox1->SetASelected(box->ColourSharingListbox1->GetAColour(3));
    const TColor chosen = box->ColourSharingListbox1->GetASelected();
    EXPECT_TRUE(box->ElComboBox1->DropFrom(box->ColourSharingListbox1, 1, 1));
    EXPECT_TRUE(box->ColourChanged);
    EXPECT_EQ(box->ElComboBox1->Color(), chosen);

    // Cleared again, OK without a drop keeps the typed text in force.
    box->ClearColourChanged();
    // The step is queued before ShowModal, whose event loop runs it; it types the text and then
    // closes the box.
    QTimer::singleShot(0, [&] {
        box->ElComboBox1->SetText(u"verb");
        box->ButtonOK->Click();
    });
    EXPECT_EQ(box->ShowModal(), mrOk);
    EXPECT_FALSE(box->ColourChanged);
    EXPECT_EQ(box->ElComboBox1->Text(), u"verb");
}

TEST_F(SetColumnEditBox, EnterOrPlusInTheEntryBoxClosesItWithOK) {
    // Each key is paired with the text it would type, as a real key press carries both.
    for (const auto& [key, text] :
         {std::pair{int(Qt::Key_Return), QString("\r")}, {int(Qt::Key_Plus), "+"}}) {
        // Both values are copied into the step, which runs later, inside ShowModal.
        QTimer::singleShot(0, [&, key = key, text = text] {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
            // The key goes to the line edit inside the combo box, the widget that takes the
            // typing, so the test covers the path from there to the form.
            QApplication::sendEvent(box->ElComboBox1->findChild<QLineEdit*>(), &press);
        });
        EXPECT_EQ(box->ShowModal(), mrOk) << key;
    }
    // Another key leaves the box open until Cancel.
    QTimer::singleShot(0, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        QApplication::sendEvent(box->ElComboBox1->findChild<QLineEdit*>(), &press);
        box->ButtonCancel->Click();
    });
    // The result comes from the Cancel button, which shows that the A key had not already closed
    // the box with OK.
    EXPECT_EQ(box->ShowModal(), mrCancel);
}

} // namespace
} // namespace kn
