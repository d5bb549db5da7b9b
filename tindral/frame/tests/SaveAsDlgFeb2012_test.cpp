/*
 * Runs whole exports through the form's SaveAsDialog, with code in the user's place. TExportForm
 * overrides the step that shows the dialog: it fills in the name, file type and rows, presses OK
 * and keeps what it saw. TExportHolder replaces three of the writers, recording the names they
 * receive and succeeding or failing as told. Answers to message boxes must be queued before the
 * export starts, and the transcript then shows what was asked or reported, and how often. The
 * fixture provides an empty folder as the tool's default.
 */
#include "components/gridcells/tests/grid_test_support.h"
#include "core/shell/work_derived.h"
#include "platform/ui/message_box.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "tindral/frame/SaveAsDlgFeb2012.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tindral/frame/tests/gramscan_form.h"
#include "tindral/frame/tests/own_list.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kn {
namespace {

using test_support::FrameFixture;
using test_support::TGramscanForm;
using test_support::TWordsList;
using test_support::WriteFileWhole;

// A holder whose text, XML and RTF writers answer as told, writing a file
// when they succeed; the spreadsheet writer is the holder's own.
class TExportHolder : public TKorvaneholder {
public:
    TExportHolder()
        : TKorvaneholder(nullptr, nullptr, test_support::EnglishTextSettings(), false, false, nullptr,
                         nullptr) {}
    bool SaveListAsTXT(TKNBaseLemmaMatchCapableList&, const UnicodeString& fname) override {
        return Write(fname);
    }
    bool SaveListAsXML(TKNBaseLemmaMatchCapableList&, const UnicodeString& fname) override {
        return Write(fname);
    }
    bool SaveListAsRTF(TKNBaseLemmaMatchCapableList&, const UnicodeString& fname, TRtfWriter&) override {
        return Write(fname);
    }
    bool succeeds = true;
    std::vector<UnicodeString> written;

private:
    bool Write(const UnicodeString& fname) {
        // Recorded before the outcome is known, so a failed attempt also counts; a file appears
        // only on success.
        written.push_back(fname);
        if (succeeds)
            WriteFileWhole(Utf16ToUtf8(fname), "exported");
        return succeeds;
    }
};

// Tool 3's window with a word grid; the "Save As" dialog is answered by
// typing a name, choosing a file type and pressing OK.
class TExportForm : public TGramscanForm {
public:
    TExportForm() : TGramscanForm(nullptr) {
        // The cell handler is set up before the grid receives it, and the grid has its cell
        // manager before it is matched to the list.
        handler.InitialSetup(test_support::EnglishLanguage(), test_support::PlainRulerColours(),
                             test_support::PlainOneColours(), test_support::PlainFourColours(), nullptr,
                             false);
        Grid = new TKN_Grid(this);
        Grid->SetParent(GridPage);
        Grid->SetBounds(0, 0, 600, 400);
        Grid->SetCellManager(&handler);
        Grid->MatchGridToListType(words.ListType(), words.BaseGridKindOf(), &words);
        auto holder = std::make_unique<TExportHolder>();
        // The plain pointer is taken before ownership moves to fData, because the local pointer is
        // empty after the move. It stays usable only while fData keeps this holder.
        Holder = holder.get();
        fData = std::move(holder);
        // Set last, once the grid and the data behind it are in place.
        SetToolWindowHasData(true);
    }

    int ShowSaveAsDlg(TSaveAsTxtDlgFeb2012& Dlg) override {
        // Read before the next line types over the suggested name. One entry is added per showing,
        // so the size also tells how often the dialog came up.
        offered.push_back(Dlg.FileEdit->Text());
        Dlg.FileEdit->SetText(typed);
        Dlg.FilterIndex = filter_index;
        if (!rows_typed.empty())
            Dlg.EditRows->SetText(rows_typed);
        // Runs the OK handler directly. If it refuses the input the modal result stays mrNone, and
        // that is what the caller gets.
        Dlg.BtnOKClick(nullptr);
        // Read after OK, since OK may rewrite the row list, as it does for XML.
        row_text = Dlg.EditRows->Text();
        return Dlg.ModalResult();
    }

    TKNGridCellHandler handler;
    TWordsList words;
    TKN_Grid* Grid = nullptr;
    TExportHolder* Holder = nullptr;
    UnicodeString typed;
    // Typed over the row list the dialog offers, when not empty.
    UnicodeString rows_typed;
    // One-based, as in the dialog's filter: 1 is text, 2 is XML and 3 is the spreadsheet.
    int filter_index = 1;
    std::vector<UnicodeString> offered;
    UnicodeString row_text;
};

class SaveAsDialogTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        form_ = std::make_unique<TExportForm>();
        form_->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
        folder_ = TempFolder() + "/exports";
        // Exports left by an earlier run would bring up the overwrite question and use up a queued
        // answer.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        SetDefaultFolder(current_tool_var, Utf8ToUtf16(folder_).c_str());
        // Clears the main file, so that it does not decide the starting folder in place of the
        // default just set.
        CurrentMainFile = TKN_MainFile_rec{};
    }
    void TearDown() override {
        form_.reset();
        FrameFixture::TearDown();
    }
    UnicodeString InFolder(const char* name) const { return Utf8ToUtf16(folder_ + "/" + name); }

    std::unique_ptr<TExportForm> form_;
    std::string folder_;
};

TEST_F(SaveAsDialogTest, AWrittenExportIsOfferedToOpenWithAllRowsTakenAsAll) {
    // A name without a folder goes where the suggested name is.
    // The result's file names the export.
    form_->Holder->MainFile.filename = InFolder("words.lst");
    form_->typed = u"out.txt";
    MessageBoxTestMode boxes;
    // Answers the offer to open the finished file, the one box expected here.
    boxes.QueueAnswer(mrNo);
    EXPECT_TRUE(form_->SaveAsDialog(form_->Grid, as_txt));
    ASSERT_EQ(form_->offered.size(), 1u);
    // The suggestion is built from the main file's name without its extension, an underscore, the
    // list type and the new extension: words.lst gives words_, the type, then .txt.
    EXPECT_EQ(form_->offered[0], InFolder("words_") + ListTypeAsString(lt_word_list) + u".txt");
    EXPECT_EQ(form_->row_text, u"0,1-20");
    const TKNExportSettings& settings = form_->Holder->ExportSettings;
    EXPECT_EQ(settings.full_filename, InFolder("out.txt"));
    // The offered list 0,1-20 ends at the grid's last row, so it is taken as all rows and the
    // wanted list stays empty.
    EXPECT_TRUE(settings.export_all_rows);
    EXPECT_TRUE(settings.Export_Rows_wanted.empty());
    EXPECT_EQ(form_->Holder->written, std::vector<UnicodeString>{InFolder("out.txt")});
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Text.find(u"out.txt"), UnicodeString::npos) << Utf16ToUtf8(shown[0].Text);
    EXPECT_EQ(shown[0].ButtonSet, mbYesNo);
}

TEST_F(SaveAsDialogTest, AFailingWriterIsReportedOnceAndNothingIsOfferedOverAnOlderFile) {
    const UnicodeString target = InFolder("old.txt");
    // The older file brings up the overwrite question, and it is still there after the writer
    // fails.
    WriteFileWhole(Utf16ToUtf8(target), "an older export");
    form_->Holder->succeeds = false;
    form_->typed = target;
    MessageBoxTestMode boxes;
    // Overwrite the older file.
    boxes.QueueAnswers({mrYes, mrOk});
    EXPECT_FALSE(form_->SaveAsDialog(form_->Grid, as_txt));
    EXPECT_EQ(form_->Holder->written.size(), 1u);
    const auto shown = boxes.Transcript();
    // The overwrite question and the failure report, with no third box. The offer to open must
    // therefore depend on the writer's result, not on whether the file exists.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].Text, u"Failed to save " + target);
}

TEST_F(SaveAsDialogTest, AFailedSpreadsheetIsReportedByItsWriterOnly) {
    // A folder in the way of the workbook.
    const UnicodeString target = InFolder("book.xlsx");
    // A directory with the workbook's name makes the write fail for real, since TExportHolder does
    // not replace the spreadsheet writer.
    std::filesystem::create_directories(Utf16ToUtf8(target));
    form_->typed = target;
    form_->filter_index = 3;
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    EXPECT_FALSE(form_->SaveAsDialog(form_->Grid, as_Excel_spreadsheet));
    const auto shown = boxes.Transcript();
    // One box, carrying the writer's own reason. A general failure message from SaveAsDialog on
    // top would make it two.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, u"Failed to save " + target + u"\rIs a directory");
}

TEST_F(SaveAsDialogTest, AllFilesAndTheListsOwnFormatWriteNothingAndReportNothing) {
    for (const int filter_index : {5, 6}) {
        form_->typed = InFolder("none.txt");
        form_->filter_index = filter_index;
        // Created inside the loop so that both rounds start with an empty transcript.
        MessageBoxTestMode boxes;
        // as_txt is merely the format the dialog starts with. The filter index chosen in it
        // decides, and for 5 and 6 no writer is called.
        EXPECT_FALSE(form_->SaveAsDialog(form_->Grid, as_txt)) << filter_index;
        EXPECT_TRUE(boxes.Transcript().empty()) << filter_index;
        EXPECT_TRUE(form_->Holder->written.empty()) << filter_index;
    }
}

TEST_F(SaveAsDialogTest, AnUnwritableFolderIsRefusedBeforeAnythingIsWritten) {
    // The folder missing is not created beforehand. The box has to name that folder, and no name
    // may have reached a writer.
    form_->typed = Utf8ToUtf16(folder_ + "/missing/out.txt");
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrCancel);
    EXPECT_FALSE(form_->SaveAsDialog(form_->Grid, as_txt));
    EXPECT_TRUE(form_->Holder->written.empty());
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Text.find(Utf8ToUtf16(folder_ + "/missing")), UnicodeString::npos)
        << Utf16ToUtf8(shown[0].Text);
}

TEST_F(SaveAsDialogTest, AnEmptyNameKeepsTheDialogOpenAndASecondExportIsRefused) {
    form_->typed = u"  ";
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    EXPECT_FALSE(form_->SaveAsDialog(form_->Grid, as_txt));
    EXPECT_EQ(boxes.Transcript().size(), 1u);
    // The dialog object outlives the call, so its result can still be read: mrNone means that OK
    // was refused.
    EXPECT_EQ(form_->SaveAsDlg->ModalResult(), mrNone);
    EXPECT_TRUE(form_->Holder->written.empty());

    // The name typed now is a good one, so the refusal comes from the busy flag. It comes before
    // the dialog is shown: offered still has the single entry from the first attempt.
    form_->BusySavingAs = true;
    form_->typed = u"out.txt";
    EXPECT_FALSE(form_->SaveAsDialog(form_->Grid, as_txt));
    EXPECT_EQ(form_->offered.size(), 1u);
    EXPECT_TRUE(form_->Holder->written.empty());
}

TEST_F(SaveAsDialogTest, ARowListTooLongToHoldIsReportedAndTheDialogStays) {
    form_->typed = InFolder("rows.txt");
    // Both ranges are well formed, but together they ask for 80,000,001 numbers. The failure has
    // to end in a message, with the dialog still open and nothing written.
    form_->rows_typed = u"0-40000000,1-40000000";
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    EXPECT_FALSE(form_->SaveAsDialog(form_->Grid, as_txt));
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Text.find(u"Number range too large"), UnicodeString::npos)
        << Utf16ToUtf8(shown[0].Text);
    EXPECT_EQ(form_->SaveAsDlg->ModalResult(), mrNone);
    EXPECT_TRUE(form_->Holder->written.empty());
}

TEST_F(SaveAsDialogTest, TheGridsSaveAsRequestReachesTheExport) {
    // Without a main file the export starts in the tool's default folder.
    SetGridEventHandlers({form_->Grid}, form_->FrameGridEventHandlers());
    form_->typed = u"viaevent.xml";
    form_->filter_index = 2;
    MessageBoxTestMode boxes;
    // Declines the offer to open the file after the successful write.
    boxes.QueueAnswer(mrNo);
    // Checked first because the next line calls the handler.
    ASSERT_TRUE(form_->Grid->On_RequestSaveAs);
    EXPECT_TRUE(form_->Grid->On_RequestSaveAs(form_->Grid, as_xml));
    EXPECT_EQ(form_->Holder->written, std::vector<UnicodeString>{InFolder("viaevent.xml")});
    // XML never holds the heading row.
    EXPECT_FALSE(form_->Holder->ExportSettings.include_heading_row);
    // The same grid offers 0,1-20 for a text export; here the leading 0 is gone.
    EXPECT_EQ(form_->row_text, u"1-20");
}

} // namespace
} // namespace kn
