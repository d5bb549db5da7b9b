// The "Batch Processing" window offscreen, with scripted answers to its
// questions and a fixed clock, over a settings record of the test's own.
#include "core/shell/batch_procs.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/ui/BatchProcessSetupF.h"
#include "core/shell/ui/tests/menu_test_support.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/zip/zip_archive.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Tool_imagelists.h"

#include <QRadioButton>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace kn {
namespace {

namespace fs = std::filesystem;

// Gives each test a form created over emptied batch settings, a work folder under the temporary
// folder and a clock that stands at 14:07:31 on 5 March 2021. The globals that the form reads or
// changes are set before it is created, because creation already writes into BatchProcedures.
class BatchProcessSetup : public test_support::MenuRecordFixture {
protected:
    void SetUp() override {
        MenuRecordFixture::SetUp();
        current_tool_var = tt_devodore;
        saved_user_settings_ = UserDefaultFormatSettings;
        UserDefaultFormatSettings = TFormatSettings{};
        saved_panic_ = global_panic_state;
        global_panic_state = panic_no_panic;
        // Must come before the form is made: clearing the record later would wipe out the hooks
        // and the zip name that the constructor puts there.
        BatchProcedures = TBatchProceduresRec{};
        work_ = TempFolder() + "/batch_setup";
        fs::create_directories(work_);
        // The folder proposed on showing is built below this one, so it has to be known before any
        // test calls Show.
        ASSERT_TRUE(SetDefaultFolder(tt_devodore, Folder(u"results").c_str()));
        // A temporary zip folder that exists, unless a test says otherwise.
        fs::create_directories(work_ + "/zipwork");
        ASSERT_TRUE(SetTempZipFolder(Folder(u"zipwork").c_str()));
        form = std::make_unique<TFormBatchProcessSetup>(nullptr);
        // Set before the first Show, which reads the clock to name the proposed folder. The 31
        // seconds do not appear in that name.
        form->Clock = [] { return EncodeDate(2021, 3, 5) + EncodeTime(14, 7, 31, 0); };
    }
    void TearDown() override {
        // The form goes first, while the globals it may still touch belong to the test; the saved
        // values come back after that, and the base fixture is taken down last.
        form.reset();
        BatchProcedures = TBatchProceduresRec{};
        global_panic_state = saved_panic_;
        UserDefaultFormatSettings = saved_user_settings_;
        MenuRecordFixture::TearDown();
    }

    UnicodeString Folder(std::u16string_view name) const {
        return Utf8ToUtf16(work_) + u"/" + UnicodeString(name);
    }

    // The form shown, then the batch folder typed into its edit.
    void ShowWithFolder(const UnicodeString& folder) {
        // The order matters: showing writes the proposed folder into the edit and would replace a
        // folder typed earlier.
        form->Show();
        form->ElFolderNameEditBatch->SetText(folder);
    }

    // A user's click on a choice of the radio group.
    void ClickChoice(int index) {
        const auto buttons = form->RadioGroupTool->findChildren<QRadioButton*>();
        // Guards the index below. A failed ASSERT leaves only this helper, so the calling test
        // would carry on without the click.
        ASSERT_EQ(buttons.size(), 3);
        buttons[index]->click();
    }

    std::unique_ptr<TFormBatchProcessSetup> form;
    std::string work_;

private:
    TFormatSettings saved_user_settings_;
    Tpanic_mode saved_panic_ = panic_no_panic;
};

// The name is made of year, short month name, day, hour and minute, so the fixed clock gives
// 2021_Mar_05_at_14_07 below the tool's default folder.
TEST_F(BatchProcessSetup, TheProposedFolderIsTheToolsDefaultFolderNamedByTheClockInTheUsersMonths) {
    form->Show();
    EXPECT_EQ(form->ElFolderNameEditBatch->GetText(), Folder(u"results/2021_Mar_05_at_14_07"));
    EXPECT_EQ(form->suggested_dir, form->ElFolderNameEditBatch->GetText());

    form->Close();
    // Index 2 is March, counting from 0. The second Show must build the name again for the new
    // month name to be seen.
    UserDefaultFormatSettings.ShortMonthNames[2] = u"mars";
    form->Show();
    EXPECT_EQ(form->ElFolderNameEditBatch->GetText(), Folder(u"results/2021_mars_05_at_14_07"));
}

// Two modes share row 0, so a row does not tell the mode it came from.
TEST_F(BatchProcessSetup, TheChoiceShownFollowsTheModeAndAClickSetsIt) {
    struct Case {
        TBatchMode mode;
        int shown;
    };
    for (const Case& c : {Case{simple_list, 0}, Case{one_batchfile_holding_individual_data, 0},
                          Case{folder_batchfiles_holding_individual_data, 1},
                          Case{folder_batchfiles_holding_folderfuls_of_data, 2}}) {
        BatchProcedures.mode = c.mode;
        form->Show();
        EXPECT_EQ(form->RadioGroupTool->ItemIndex(), c.shown) << int(c.mode);
        // If showing wrote the row back, simple_list would turn into
        // one_batchfile_holding_individual_data, the mode that a click on row 0 sets.
        EXPECT_EQ(BatchProcedures.mode, c.mode) << "showing changes no mode";
        form->Close();
    }
    form->Show();
    ClickChoice(2);
    EXPECT_EQ(BatchProcedures.mode, folder_batchfiles_holding_folderfuls_of_data);
    ClickChoice(1);
    EXPECT_EQ(BatchProcedures.mode, folder_batchfiles_holding_individual_data);
    ClickChoice(0);
    EXPECT_EQ(BatchProcedures.mode, one_batchfile_holding_individual_data);
}

// The form is never shown here, so everything checked before the hooks are called comes from the
// constructor alone.
TEST_F(BatchProcessSetup, CreationTakesOverTheHooksAndNamesTheZipAfterTheTool) {
    EXPECT_EQ(BatchProcedures.mode, simple_list);
    EXPECT_EQ(BatchProcedures.ZipShortFilename, u"batch Voxtal.zip");
    EXPECT_EQ(form->RadioGroupTool->Caption(), u"");
    EXPECT_EQ(form->RBCaption[2], u"one file per folder with one amalgamated result in it");
    EXPECT_EQ(HelpContextOf(*form), 2730);

    BatchProcedures.OnProgressing(3);
    EXPECT_EQ(form->PCProgressBarBatch->Position(), 3);
    // An empty name is put into the pattern that made "batch Voxtal.zip" and gives "batch .zip"; a
    // real name such as "x" is used without that prefix and gives "x.zip".
    BatchProcedures.OnBatchFileNameAndMaxN(u"", u"creating", 12);
    EXPECT_EQ(BatchProcedures.ZipShortFilename, u"batch .zip")
        << "an empty name fills the format with nothing";
    EXPECT_EQ(BatchProcedures.Files_to_Process, 12);
    EXPECT_EQ(form->PCProgressBarBatch->Max(), 12);
    BatchProcedures.OnBatchFileNameAndMaxN(u"x", u"creating", 0);
    EXPECT_EQ(BatchProcedures.ZipShortFilename, u"x.zip");
    EXPECT_EQ(BatchProcedures.Files_to_Process, 12) << "0 leaves the count as it was";
}

// The tool is changed while the window is closed, since the caption and the state of the fast box
// are worked out on showing.
TEST_F(BatchProcessSetup, EachToolCaptionsTheGroupAndTreatsTheFastBoxItsOwnWay) {
    form->Show();
    EXPECT_EQ(form->RadioGroupTool->Caption(), u"zipfile: Word list");
    EXPECT_FALSE(form->CheckBoxFastMinimal->Visible());
    form->Close();

    // False is stored, yet the box comes up checked, so for this tool the stored value does not
    // decide what the box shows.
    SetFastMinimalProcessing(false, tt_zuruvizo);
    current_tool_var = tt_zuruvizo;
    form->Show();
    EXPECT_EQ(form->RadioGroupTool->Caption(), u"zipfile: key words");
    EXPECT_TRUE(form->CheckBoxFastMinimal->Enabled());
    EXPECT_TRUE(form->CheckBoxFastMinimal->Checked());
    form->Close();

    // Both stored values are tried, because a box with a fixed state would pass with one of them.
    for (bool fast : {true, false}) {
        SetFastMinimalProcessing(fast, tt_tindral);
        current_tool_var = tt_tindral;
        form->Show();
        EXPECT_EQ(form->RadioGroupTool->Caption(), u"zipfile: zudedevance");
        EXPECT_EQ(form->CheckBoxFastMinimal->Checked(), fast);
        form->Close();
    }
}

// Follows one OK click from the boxes into BatchProcedures, which holds the settings the batch
// later runs with.
TEST_F(BatchProcessSetup, AnAcceptedOKStartsTheBatchWithTheBoxesSettings) {
    current_tool_var = tt_tindral;
    // Stored as false first, so that the true read at the end can only have come from the checked
    // box.
    SetFastMinimalProcessing(false, tt_tindral);
    ShowWithFolder(Folder(u"out/run1"));
    form->CheckBoxKeepDates->SetChecked(true);
    form->CheckBoxFastMinimal->SetChecked(true);
    // Small enough that the question about disk space does not come up; no answer is queued for
    // one here.
    form->TotalTextBytes = 1000;
    form->ButtonOK->Click();

    EXPECT_TRUE(form->Ready);
    EXPECT_TRUE(form->BatchBusy);
    EXPECT_EQ(form->LabelMessage->Caption(), u"processing...");
    // The typed folder has no closing slash and gains one, and the copy folder is that root with
    // temp8632 added.
    EXPECT_EQ(BatchProcedures.BatchRootFolder, Folder(u"out/run1/"));
    EXPECT_EQ(BatchProcedures.BatchRootCopyTo, Folder(u"out/run1/temp8632"));
    EXPECT_TRUE(DirectoryExists(BatchProcedures.BatchRootCopyTo));
    EXPECT_TRUE(BatchProcedures.Zip_Too);
    EXPECT_TRUE(BatchProcedures.ZipToStream);
    EXPECT_TRUE(BatchProcedures.Preserve_FileDates);
    EXPECT_TRUE(BatchProcedures.Delete_Results_After_Zipping) << "\"keep .zip && results\" unchecked";
    // The list is there but empty: OK makes it ready, and no result has been saved yet.
    ASSERT_NE(BatchProcedures.BatchTempFileNames, nullptr);
    EXPECT_EQ(BatchProcedures.BatchTempFileNames->Count(), 0);
    EXPECT_TRUE(GetFastMinimalProcessing(tt_tindral)) << "the box is stored for the tool";
}

// True is stored while the hidden box is unchecked, so storing the box on OK would turn the
// setting to false and fail the last check.
TEST_F(BatchProcessSetup, TheHiddenFastBoxOfTheWordListToolIsNotStored) {
    SetFastMinimalProcessing(true, tt_devodore);
    ShowWithFolder(Folder(u"out"));
    ASSERT_FALSE(form->CheckBoxFastMinimal->Checked());
    form->ButtonOK->Click();
    ASSERT_TRUE(form->Ready);
    EXPECT_TRUE(GetFastMinimalProcessing(tt_devodore));
}

TEST_F(BatchProcessSetup, AFolderThatCannotBeMadeEndsInCloseOrTryAgain) {
    fs::create_directories(work_ + "/plain");
    // A plain file stands where the path needs a folder, so plain/file/sub cannot be made.
    std::ofstream(work_ + "/plain/file") << "x";
    struct Case {
        UnicodeString folder;
        bool zip;
    };
    // The unusable path is tried without and with zipping, and then an empty folder name; all
    // three must end the same way and leave no list behind.
    for (const Case& c :
         {Case{Folder(u"plain/file/sub"), false}, Case{Folder(u"plain/file/sub"), true}, Case{u"", false}}) {
        ShowWithFolder(c.folder);
        form->CheckBoxZip->SetChecked(c.zip);
        form->ButtonOK->Click();
        EXPECT_EQ(form->LabelMessage->Caption(), u"Close or Try again") << Utf16ToUtf8(c.folder);
        EXPECT_FALSE(form->Ready);
        EXPECT_FALSE(form->BatchBusy);
        EXPECT_EQ(BatchProcedures.BatchTempFileNames, nullptr)
            << "the list of the batch not started is freed";
        form->Close();
    }
    // With an empty root the copy folder's path would be /temp8632, at the top of the file system,
    // and nothing may be made there.
    EXPECT_FALSE(fs::exists("/temp8632"));
}

TEST_F(BatchProcessSetup, TooLittleDiskSpaceIsAskedAboutAndARefusalEndsInCloseOrTryAgain) {
    struct Case {
        int64_t text_bytes;
        int answer;
        bool ready;
    };
    // 2 to the power 60 bytes is more than a billion gigabytes, so the space is too small whatever
    // disk the test runs on. INT64_MAX also checks the arithmetic: adding to it or multiplying it
    // could wrap to a negative need, and the question would not be asked.
    for (const Case& c : {Case{int64_t{1} << 60, mrCancel, false}, Case{int64_t{1} << 60, mrOk, true},
                          Case{INT64_MAX, mrCancel, false}}) {
        // Made anew for each case, so the transcript holds this case's question alone.
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(c.answer);
        ShowWithFolder(Folder(u"out"));
        form->TotalTextBytes = c.text_bytes;
        form->ButtonOK->Click();
        ASSERT_EQ(boxes.Transcript().size(), 1u) << c.text_bytes;
        EXPECT_NE(boxes.Transcript()[0].Text.find(u"Proceed?"), UnicodeString::npos);
        EXPECT_EQ(form->Ready, c.ready);
        EXPECT_EQ(form->BatchBusy, c.ready);
        EXPECT_EQ(form->LabelMessage->Caption(), c.ready ? u"processing..." : u"Close or Try again");
        // The accepted case leaves a batch running. The window is closed after each case so that
        // the next OK click starts a batch instead of asking a running one to stop.
        form->Close();
    }
}

TEST_F(BatchProcessSetup, WithoutATemporaryZipFolderTheUserIsAskedThenOfferedAFolderOfTheirOwn) {
    // Names a folder that was never made, which is what brings up the question on OK.
    ASSERT_TRUE(SetTempZipFolder(Folder(u"gone").c_str()));
    {
        MessageBoxTestMode boxes;
        FileDialogTestMode dialogs;
        // Refusing the system's temporary folder leads on to the folder dialog. When that yields
        // no folder either, the batch does not start and the stored folder stays as it was.
        boxes.QueueAnswer(mrCancel);
        dialogs.QueueAnswer(u"");
        ShowWithFolder(Folder(u"out"));
        form->ButtonOK->Click();
        ASSERT_EQ(boxes.Transcript().size(), 1u);
        EXPECT_NE(boxes.Transcript()[0].Text.find(u"as temporary working folder?"), UnicodeString::npos);
        ASSERT_EQ(dialogs.Transcript().size(), 1u);
        EXPECT_EQ(dialogs.Transcript()[0].Title, u"Folder for temporary use while zipping");
        EXPECT_EQ(dialogs.Transcript()[0].OkButtonLabel, u"Select");
        EXPECT_EQ(dialogs.Transcript()[0].Mode, TFileDialogMode::PickFolder);
        EXPECT_FALSE(form->Ready);
        EXPECT_EQ(form->LabelMessage->Caption(), u"Close or Try again");
        EXPECT_EQ(UnicodeString(GetTempZipFolder()), Folder(u"gone"));
        form->Close();
    }
    {
        MessageBoxTestMode boxes;
        FileDialogTestMode dialogs;
        // The same refusal, but now the dialog returns a folder that exists: it is stored as the
        // temporary zip folder and the batch starts.
        boxes.QueueAnswer(mrCancel);
        dialogs.QueueAnswer(Folder(u"zipwork"));
        ShowWithFolder(Folder(u"out"));
        form->ButtonOK->Click();
        EXPECT_TRUE(form->Ready);
        EXPECT_EQ(UnicodeString(GetTempZipFolder()), Folder(u"zipwork"));
        form->Close();
    }
    {
        // Agreeing to the system's temporary folder asks nothing more.
        ASSERT_TRUE(SetTempZipFolder(Folder(u"gone").c_str()));
        MessageBoxTestMode boxes;
        FileDialogTestMode dialogs;
        boxes.QueueAnswer(mrOk);
        ShowWithFolder(Folder(u"out"));
        form->ButtonOK->Click();
        EXPECT_TRUE(form->Ready);
        EXPECT_TRUE(dialogs.Transcript().empty());
        form->Close();
    }
    {
        // Computing in place needs no temporary folder, nor does a batch
        // that is not zipped.
        ASSERT_EQ(UnicodeString(GetTempZipFolder()), Folder(u"gone")) << "agreeing stores nothing";
        MessageBoxTestMode boxes;
        // The stored folder is still the missing one, so a start without a question shows that it
        // was not needed.
        SetUseTempDir(false);
        ShowWithFolder(Folder(u"out"));
        form->ButtonOK->Click();
        EXPECT_TRUE(form->Ready);
        form->Close();
        // Turned on again so that in the second half only the unchecked zip box can be the reason
        // for asking nothing.
        SetUseTempDir(true);
        ShowWithFolder(Folder(u"out"));
        form->CheckBoxZip->SetChecked(false);
        form->ButtonOK->Click();
        EXPECT_TRUE(form->Ready);
        EXPECT_TRUE(boxes.Transcript().empty());
    }
}

// The second click on the same button starts nothing: it raises the stop state by one step, clears
// Ready and disables the button.
TEST_F(BatchProcessSetup, OKDuringABatchWaitsForTheZipAndAsksTheBatchToStop) {
    ShowWithFolder(Folder(u"out"));
    form->ButtonOK->Click();
    ASSERT_TRUE(form->BatchBusy);
    form->ButtonOK->Click();
    EXPECT_EQ(form->LabelMessage->Caption(), u"waiting for zip process to finish...");
    EXPECT_EQ(global_panic_state, panic_stop_at_EOF);
    EXPECT_FALSE(form->Ready);
    EXPECT_FALSE(form->ButtonOK->Enabled());
}

TEST_F(BatchProcessSetup, StopRaisesTheStopStateUpToThree) {
    form->Show();
    // Four clicks for three states: the last one must stay at panic_stop and not run past it.
    const Tpanic_mode expected[] = {panic_stop_at_EOF, panic_stop_asap, panic_stop, panic_stop};
    for (Tpanic_mode state : expected) {
        form->ButtonStop->Click();
        EXPECT_EQ(global_panic_state, state);
    }
}

// Closing an idle window must leave the global stop state alone; only after an accepted OK does
// closing raise it, and it then clears Ready as well.
TEST_F(BatchProcessSetup, HidingTheWindowStopsARunningBatchOnly) {
    form->Show();
    form->Close();
    EXPECT_EQ(global_panic_state, panic_no_panic);

    ShowWithFolder(Folder(u"out"));
    form->ButtonOK->Click();
    ASSERT_TRUE(form->Ready);
    form->Close();
    EXPECT_FALSE(form->Ready);
    EXPECT_EQ(global_panic_state, panic_stop_at_EOF);
}

TEST_F(BatchProcessSetup, TheBatchsProgressShowsInTheBarAndTheMessage) {
    form->Show();
    form->ShowBatchProgress(7);
    EXPECT_EQ(form->LabelMessage->Caption(), u"7 in batch");
    EXPECT_EQ(form->PCProgressBarBatch->Position(), 7);
    // The maximum is raised first so that 12345 lies within the bar's range.
    form->PCProgressBarBatch->SetMax(20000);
    form->ShowBatchProgress(12345);
    EXPECT_EQ(form->LabelMessage->Caption(), u"12,345 in batch");

    // The bar takes the first number, while the message shows both; the two flags change the
    // wording and the sign between the numbers.
    form->ShowSectionZipping(2, 5, true, false);
    EXPECT_EQ(form->LabelMessage->Caption(), u"processing...zipfile:  (2 / 5)");
    EXPECT_EQ(form->PCProgressBarBatch->Position(), 2);
    form->ShowSectionZipping(3, 9, false, true);
    EXPECT_EQ(form->LabelMessage->Caption(), u"processing... (3 - 9)");
}

TEST_F(BatchProcessSetup, ABatchFileLocksTheChoicesAndNamesTheFileShortenedBesideOK) {
    form->Show();
    // The zip file's own stage is reported with zipping turned off in the record, and the message
    // still speaks of the .zip file.
    BatchProcedures.Zip_Too = false;
    form->ShowBatchFile(u"texts", u"zipping", 0);
    EXPECT_EQ(form->LabelMessage->Caption(), u"in .zip file");
    EXPECT_FALSE(form->ButtonOK->Enabled());
    EXPECT_TRUE(form->ButtonStop->Enabled());
    EXPECT_FALSE(form->RadioGroupTool->Enabled());

    BatchProcedures.Zip_Too = true;
    // Any number other than 0 would do; it makes the reset by the zipped batch visible.
    SetBatchFileStartNumberTo(40);
    const UnicodeString long_name =
        u"/home/reader/corpus/a/very/long/path/of/many/folders/that/cannot/fit/beside/the/button/novels.zip";
    form->ShowBatchFile(long_name, u"creating", 30);
    EXPECT_EQ(GetBatchFileStartNumber(), 0) << "zipped batches number their files afresh";
    const UnicodeString message = form->LabelMessage->Caption();
    // The stage and its line break take the first 9 characters, so what follows from position 9 is
    // the file name as shown.
    ASSERT_EQ(message.substr(0, 9), u"creating\n");
    const UnicodeString shown = message.substr(9);
    EXPECT_NE(shown, long_name);
    EXPECT_NE(shown.find(u"..."), UnicodeString::npos);
    // "/novels.zip" has 11 characters, so the end of the shown name is compared with it whole and
    // the cut must lie further to the left.
    EXPECT_EQ(shown.substr(shown.size() - 11), u"/novels.zip") << "the file name is kept whole";
}

TEST_F(BatchProcessSetup, OKAndStopCarryTheirPictures) {
    for (auto [button, number] : {std::pair{form->ButtonOK, 140}, std::pair{form->ButtonStop, 168}}) {
        // The form's picture numbers are turned into list positions for the current image height,
        // so the test asks for the position in the same way.
        EXPECT_EQ(button->ImageIndex(),
                  Tool_imagelists::ImageListMainNum(number, Tool_image_basics::GlobalImageHeight))
            << number;
        EXPECT_NE(button->Images(), nullptr);
    }
    // The comparisons above would also hold if both lookups failed with the same negative index;
    // these two checks rule that out.
    EXPECT_NE(form->ButtonOK->ImageIndex(), form->ButtonStop->ImageIndex());
    EXPECT_GE(form->ButtonOK->ImageIndex(), 0);
}

TEST_F(BatchProcessSetup, TheFolderButtonCutsAFolderNotYetMadeBackToItsPath) {
    FileDialogTestMode dialogs;
    // One answer for each of the two clicks below.
    dialogs.QueueAnswers({u"", u""});
    form->Show();
    form->ElFolderNameEditBatch->BtnClick(nullptr);
    // The proposed results/2021_Mar_05_at_14_07 has not been made yet, so its last part is dropped
    // and the path up to the slash stays.
    EXPECT_EQ(form->ElFolderNameEditBatch->GetText(), Folder(u"results/"));

    form->ElFolderNameEditBatch->SetText(Folder(u"zipwork"));
    form->ElFolderNameEditBatch->BtnClick(nullptr);
    EXPECT_EQ(form->ElFolderNameEditBatch->GetText(), Folder(u"zipwork")) << "an existing folder stays";
}

// Results saved in a numbered sub-folder, zipped from the batch folder.
int64_t ZipSubFolderResults(const std::string& root) {
    fs::create_directories(root + "/0gFg7guj");
    std::ofstream(root + "/0gFg7guj/a.lst") << "a";
    std::ofstream(root + "/0gFg7guj/b.lst") << "b";
    TZipArchive zip;
    zip.OpenForAdding(Utf8ToUtf16(root + "/batch.zip"));
    // Entry names are relative to this folder, so without a hook the sub-folder stays in them, as
    // in 0gFg7guj/a.lst.
    zip.SetBaseDir(Utf8ToUtf16(root + "/"));
    // Taken from BatchProcedures at the time of the call, so the same helper gives different entry
    // names with a form open and with none.
    zip.OnStoreFile = BatchProcedures.OnAddingToZip;
    const int64_t added = zip.AddFiles(u"0gFg7guj/*.lst");
    zip.Close();
    return added;
}

TEST_F(BatchProcessSetup, WithTheFormOpenZipEntriesAreStoredUnderTheirNamesWithoutFolder) {
    ASSERT_EQ(ZipSubFolderResults(work_ + "/open"), 2);
    // The form counts through the hook, so 2 shows that both files passed through it.
    EXPECT_EQ(form->files_added, 2);
    TZipArchive zip;
    zip.Open(Utf8ToUtf16(work_ + "/open/batch.zip"));
    ASSERT_EQ(zip.EntryCount(), 2);
    EXPECT_EQ(zip.EntryName(0), u"a.lst");
    EXPECT_EQ(zip.EntryName(1), u"b.lst");
    zip.Close();

    // A second window takes the hooks over; the first one going leaves
    // them with the second.
    auto second = std::make_unique<TFormBatchProcessSetup>(nullptr);
    // The first form is destroyed after the second was created. If its destructor cleared the
    // hooks without checking whose they are, the call below would not move the second window's
    // bar.
    form.reset();
    BatchProcedures.OnProgressing(4);
    EXPECT_EQ(second->PCProgressBarBatch->Position(), 4);

    // Once the last window is gone its hooks are too: the writer's own names.
    second.reset();
    // The work folder differs from the first one, so the entries read below cannot be left over
    // from the earlier zip.
    ASSERT_EQ(ZipSubFolderResults(work_ + "/closed"), 2);
    zip.Open(Utf8ToUtf16(work_ + "/closed/batch.zip"));
    EXPECT_EQ(zip.EntryName(0), u"0gFg7guj/a.lst");
    // The other hooks call nothing freed either.
    BatchProcedures.OnProgressing(1);
    BatchProcedures.OnBatchFileNameAndMaxN(u"x", u"zipping", 3);
}

// A word-list holder in small: its save writes one line naming the file.
class TSmallHolder : public TKorvaneholder {
public:
    // The holder is built on null pointers and an empty settings record; the list type is the one
    // thing set afterwards.
    TSmallHolder() : TKorvaneholder(nullptr, nullptr, TTextsett_rec32{}, false, false, nullptr, nullptr) {
        MainFile.ListType = lt_word_list;
    }
    // Stands in for the real save and ignores the three numbers. The returned state of the stream
    // tells the batch whether the file could be opened and written.
    bool SaveToFile(const UnicodeString& fname, std::int32_t, std::int32_t, std::int32_t) override {
        std::ofstream out(Utf16ToUtf8(fname), std::ios::binary);
        out << "result " << Utf16ToUtf8(ExtractFileName(fname));
        return static_cast<bool>(out);
    }
};

// Runs the whole course in the order a tool does: OK prepares the folders, the name hook sets the
// count and locks the choices, each text is saved to the copy folder, and the results are then
// zipped.
TEST_F(BatchProcessSetup, TheWindowFollowsABatchFromOKToItsZip) {
    ShowWithFolder(Folder(u"run"));
    form->ButtonOK->Click();
    ASSERT_TRUE(form->Ready);

    // The tool runs the batch as its caller does once Ready is set.
    BatchProcedures.OnBatchFileNameAndMaxN(u"run.zip", u"creating", 3);
    EXPECT_EQ(form->PCProgressBarBatch->Max(), 3);
    EXPECT_FALSE(form->RadioGroupTool->Enabled());
    // Each save reports its number through the progress hook, so after the third the message and
    // the bar both show 3.
    TSmallHolder holder;
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(holder.BatchSaveToTempDir(u"/texts/t" + IntToStr(n) + u".txt", n, 3, 0));
    EXPECT_EQ(form->LabelMessage->Caption(), u"3 in batch");
    EXPECT_EQ(form->PCProgressBarBatch->Position(), 3);

    // The extension given here picks the results to zip: t1.txt was saved as t1.lst, and all three
    // go into run.zip as one section, hence "(1 - 3)".
    ASSERT_TRUE(holder.BatchZipFromTempDir(u".lst", u"run", 3));
    EXPECT_EQ(form->LabelMessage->Caption(), u"processing... (1 - 3)");
    EXPECT_EQ(form->files_added, 3);
    TZipArchive zip;
    zip.Open(Folder(u"run/run.zip"));
    // A set, because the order of the entries in the zip does not matter here.
    std::set<UnicodeString> members;
    for (int64_t i = 0; i < zip.EntryCount(); ++i)
        members.insert(zip.EntryName(i));
    EXPECT_EQ(members, (std::set<UnicodeString>{u"t1.lst", u"t2.lst", u"t3.lst"}));
    EXPECT_EQ(zip.Comment(), u"Kvane Batch file .lst");
    // This and the next check rest on the box for keeping results being left unchecked, which made
    // OK set Delete_Results_After_Zipping.
    EXPECT_FALSE(fs::exists(work_ + "/run/t1.lst")) << "results not kept are moved into the zip";
    EXPECT_FALSE(fs::exists(work_ + "/run/temp8632")) << "the emptied copy folder is removed";
}

} // namespace
} // namespace kn
