// The custom tag set editor made offscreen and used as a user does: the
// sets of the read-write folder's file listed, added, edited, marked as the
// default, removed and saved.
#include "core/shell/ui/generalInput_dlgU_ui.h"
#include "genpack1/Kdef_runwide.h"
#include "korvane/custom_tags.h"
#include "korvane/custom_tagsF.h"
#include "korvane/tests/controller_window_test_state.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/help_contexts.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace kn {
namespace {

TCustomTagArray Set(const UnicodeString& name, const UnicodeString& is_default) {
    TCustomTagArray fields{};
    fields[tct_name] = name;
    fields[tct_default] = is_default;
    return fields;
}

// Works on a real settings file in a temporary folder. SetUp writes three sets, the form loads
// them into the shared CustomTagList when it is shown, and tests compare three states: the form's
// fields, the shared list and the file. The last is read into a list of its own, so that unsaved
// changes in the shared list cannot pass for saved ones.
class CustomTagsEditorTest : public TempFileFixture {
protected:
    CustomTagsEditorTest() : TempFileFixture(u"custom_tags_editor") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        test_support::StartControllerWindowTestState();
        // The folder is kept without its closing slash, as SettingsFile adds one.
        Global_user_ReadWrite_folder = ExcludeTrailingPathDelimiter(folder_);
        // Three sets, "B" the default.
        TCustomTagList sets;
        sets.Add(Set(u"A", u"NO"));
        // "B" stands in the middle and has fields of its own. Selecting it at the start can then
        // not be confused with taking the first or last set, and fields left behind from it show
        // up as "x y" or "b.tag".
        TCustomTagArray b = Set(u"B", u"YES");
        b[tct_header_string] = u"x y";
        b[tct_tag_file] = u"b.tag";
        sets.Add(b);
        sets.Add(Set(u"C", u"NO"));
        ASSERT_TRUE(sets.SavedToText(Global_user_ReadWrite_folder));
    }
    void TearDown() override {
        // The form goes before the shared list that it works on is emptied.
        form_.reset();
        CustomTagList().Clear();
        // The default index is put back by hand so that the next test starts with no default set.
        CustomTagList().default_set = -1;
        Global_user_ReadWrite_folder.clear();
        TempFileFixture::TearDown();
    }
    TFormCustomTags& Form() {
        // Made at first use, so a test can still change or delete the settings file before the
        // form reads it.
        if (!form_) {
            form_ = std::make_unique<TFormCustomTags>(nullptr);
            form_->Show();
        }
        return *form_;
    }
    UnicodeString SettingsFile() const { return Global_user_ReadWrite_folder + u"/custom_tag_settings.xml"; }
    // Add, answered in the name dialog with `name`; what it proposed.
    struct TProposal {
        UnicodeString prompt, value;
        std::int32_t help = 0;
    };
    TProposal AddAnswering(const UnicodeString& name) {
        TProposal proposal;
        // The click on Add does not return until the name dialog is closed. The timer is therefore
        // set before it and fires inside the dialog's own event loop. Capturing by reference is
        // sound here because `proposal` and `name` outlive the click.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<TGeneralInputDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // What the dialog proposed is read before the name is typed over it.
            proposal = {dialog->Prompt(), dialog->ElComboBox1->Text(), HelpContextOf(*dialog)};
            dialog->ElComboBox1->SetText(name);
            dialog->ButtonOK->Click();
        });
        Form().ButtonAdd->Click();
        return proposal;
    }
    std::vector<UnicodeString> Names() {
        std::vector<UnicodeString> names;
        for (int i = 0; i < Form().ListBox1->Items().Count(); ++i)
            names.push_back(Form().ListBox1->Items()[i]);
        return names;
    }

    std::unique_ptr<TFormCustomTags> form_;
};

TEST_F(CustomTagsEditorTest, ShowingLoadsTheSetsAndSelectsTheDefaultWithItsFields) {
    EXPECT_EQ(Names(), (std::vector<UnicodeString>{u"A", u"B", u"C"}));
    EXPECT_EQ(Form().ListBox1->ItemIndex(), 1);
    EXPECT_EQ(Form().LabeledEditName->Text(), u"B");
    EXPECT_TRUE(Form().CheckBoxDefault->Checked());
    EXPECT_EQ(Form().TextEdits[1]->Text(), u"x y") << "the header";
    EXPECT_EQ(Form().FileEdits[0]->Text(), u"b.tag");
    EXPECT_TRUE(Form().LabeledEditName->Enabled());
    EXPECT_EQ(CustomTagList().default_set, 1);
    // Filling the fields from a set must not count as a change by the user, or closing would ask
    // to save without cause.
    EXPECT_FALSE(Form().modificado);

    Form().ListBox1->SetItemIndex(2);
    // The click handler is called by hand after the index is set. It takes the fields of the set
    // now selected.
    Form().ListBox1Click(Form().ListBox1);
    EXPECT_EQ(Form().LabeledEditName->Text(), u"C");
    EXPECT_FALSE(Form().CheckBoxDefault->Checked());
    // "C" has no header, so the "x y" of "B" must be gone from the field.
    EXPECT_EQ(Form().TextEdits[1]->Text(), u"");
}

TEST_F(CustomTagsEditorTest, WithoutAFileTheEditorStaysEmptyAndDisabled) {
    // The file is deleted before the first call of Form(), since showing the form reads it.
    ASSERT_TRUE(DeleteFile(SettingsFile()));
    EXPECT_TRUE(Names().empty());
    EXPECT_FALSE(Form().LabeledEditName->Enabled());
    EXPECT_FALSE(Form().FileEdits[0]->Enabled());
}

TEST_F(CustomTagsEditorTest, AddProposesTheNextNumberAndAppendsTheAnsweredSet) {
    const TProposal proposal = AddAnswering(u"Web");
    EXPECT_EQ(proposal.prompt, u"Tag Set");
    // Three sets exist, so the proposal is their number plus 1.
    EXPECT_EQ(proposal.value, u"Set 4");
    EXPECT_EQ(proposal.help, 4860);
    EXPECT_EQ(Names(), (std::vector<UnicodeString>{u"A", u"B", u"C", u"Web"}));
    EXPECT_EQ(Form().ListBox1->ItemIndex(), 3);
    EXPECT_EQ(Form().LabeledEditName->Text(), u"Web");
    EXPECT_EQ(Form().TextEdits[1]->Text(), u"") << "a new set's fields are empty";
    EXPECT_TRUE(Form().modificado);
    // The new set is in the shared list at once, though nothing has been saved yet.
    EXPECT_EQ(CustomTagList().Count(), 4);
}

TEST_F(CustomTagsEditorTest, FieldsAreTakenBackOnSaveWithFileNamesOnlyAndOneDefault) {
    AddAnswering(u"Web");
    // The new set is selected, so these edits go to set 3. When they are taken back, the path is
    // cut down to "keep.tag" and the blanks around "<*>" are dropped.
    Form().FileEdits[0]->SetText(u"/x/y/keep.tag");
    Form().TextEdits[0]->SetText(u"  <*>  ");
    Form().CheckBoxDefault->SetChecked(true);
    // Ticking the box acts on the list straight away, before Save: "B" loses its mark in the same
    // step, so there is never more than one default.
    EXPECT_EQ(CustomTagList().GetSet(1)[tct_default], u"NO") << "B is no longer the default";
    EXPECT_EQ(CustomTagList().GetSet(3)[tct_default], u"YES");

    MessageBoxTestMode dialogs;
    dialogs.QueueAnswer(mrOk);
    Form().ButtonSave->Click();
    const auto shown = dialogs.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Text.find(SettingsFile()), UnicodeString::npos) << Utf16ToUtf8(shown[0].Text);
    EXPECT_FALSE(Form().modificado);

    TCustomTagList back;
    // The result is the index of the default set found in the file, now 3 where it was 1.
    EXPECT_EQ(back.GetCustomTagSetsFromFile(Global_user_ReadWrite_folder), 3);
    ASSERT_EQ(back.Count(), 4);
    const TCustomTagArray web = back.GetSet(3);
    EXPECT_EQ(web[tct_name], u"Web");
    EXPECT_EQ(web[tct_tag_file], u"keep.tag");
    EXPECT_EQ(web[tct_ignore_string], u"<*>");
    EXPECT_EQ(back.GetSet(1)[tct_default], u"NO");
    // A set that was not edited must come through saving with its fields unchanged.
    EXPECT_EQ(back.GetSet(1)[tct_header_string], u"x y");
}

TEST_F(CustomTagsEditorTest, ClosingWithUnsavedChangesAsksToSaveNamingTheFile) {
    AddAnswering(u"Web");
    MessageBoxTestMode dialogs;
    dialogs.QueueAnswer(mrNo);
    Form().Close();
    const auto shown = dialogs.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Text.find(SettingsFile()), UnicodeString::npos) << Utf16ToUtf8(shown[0].Text);
    TCustomTagList back;
    back.GetCustomTagSetsFromFile(Global_user_ReadWrite_folder);
    // The file still has its three sets, while the shared list held four when the question was
    // asked.
    EXPECT_EQ(back.Count(), 3) << "answered No: nothing saved";

    // Without changes, closing asks nothing.
    form_.reset();
    // The new form reads the file again and starts unmodified. The transcript still holds the one
    // earlier question, so a size of 1 means that no second one came.
    Form().Close();
    EXPECT_EQ(dialogs.Transcript().size(), 1u);
}

TEST_F(CustomTagsEditorTest, AFailedWriteKeepsTheEditorModifiedAndTheOldFileWhole) {
    // The bytes are taken before anything changes, so the comparison below covers the whole file
    // and not just the sets in it.
    const std::string before = Read(u"custom_tag_settings.xml");
    AddAnswering(u"Web");
    MessageBoxTestMode dialogs;
    dialogs.QueueAnswer(mrOk);
    {
        // The limit covers the save alone and is too small for the settings file, so the write
        // fails part of the way.
        ScopedFileSizeLimit limit(100);
        Form().ButtonSave->Click();
    }
    // The changes exist only in memory now, so the editor must go on treating them as unsaved.
    EXPECT_TRUE(Form().modificado);
    EXPECT_EQ(Read(u"custom_tag_settings.xml"), before);
    const auto shown = dialogs.Transcript();
    ASSERT_GE(shown.size(), 1u);
    EXPECT_NE(shown[0].Text.find(SettingsFile()), UnicodeString::npos) << "the failure names the file";
}

TEST_F(CustomTagsEditorTest, RemovingAskedYesMovesTheSelectionToTheNewLast) {
    Form().ListBox1->SetItemIndex(2);
    Form().ListBox1Click(Form().ListBox1);
    MessageBoxTestMode dialogs;
    // The first click is answered No and must leave three sets. The second removes "C".
    dialogs.QueueAnswers({mrNo, mrYes});
    Form().ButtonRemove->Click();
    EXPECT_EQ(Names().size(), 3u) << "answered No";
    Form().ButtonRemove->Click();
    const auto shown = dialogs.Transcript();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[1].Text.find(u"C"), UnicodeString::npos);
    EXPECT_EQ(Names(), (std::vector<UnicodeString>{u"A", u"B"}));
    // The removed set was the last, at index 2, so the selection moves to index 1 and the fields
    // show "B".
    EXPECT_EQ(Form().ListBox1->ItemIndex(), 1);
    EXPECT_EQ(Form().LabeledEditName->Text(), u"B");
    EXPECT_EQ(CustomTagList().Count(), 2);
    // "C" stood after the default, so its removal does not shift the index of "B".
    EXPECT_EQ(CustomTagList().default_set, 1);
}

} // namespace
} // namespace kn
