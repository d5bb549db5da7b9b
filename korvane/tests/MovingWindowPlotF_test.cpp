// The moving-window plot viewer made offscreen: loading a plot file, the
// labels, the view controls, the file dialog, copying and printing.
#include "korvane/MovingWindowPlotF.h"
#include "korvane/tests/controller_window_test_state.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/qt/printer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <string>

namespace kn {
namespace {

// Each test writes its own plot file with known numbers, loads it into a new viewer and reads the
// labels, controls and picture back.
class MovingWindowViewerTest : public TempFileFixture {
protected:
    MovingWindowViewerTest() : TempFileFixture(u"moving_window_viewer") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        test_support::StartControllerWindowTestState();
        form_ = std::make_unique<TFormMovingWindowPlot>(nullptr);
        form_->resize(1000, 700);
    }
    void TearDown() override {
        form_.reset();
        // The printer object is shared by the whole process, so the file name set by the print
        // test is cleared and does not carry over to the next one.
        Printer().SetOutputFileName(u"");
        TempFileFixture::TearDown();
    }
    // 40 windows over 20,000 tokens in `runs` runs (none: no windows).
    UnicodeString WritePlot(std::u16string_view name, std::int32_t runs = 1) {
        TMovingWindowPlotDataHolder holder(500, runs);
        holder.Total_Tokens = 20'000;
        holder.mean_section_near_overlaps = 0.4567f;
        holder.mean_section_far_overlaps = 0.1234f;
        for (std::int32_t r = 0; r < runs; ++r) {
            // The windows start at 0, 500 and so on up to 19,500, so forty steps of 500 cover the
            // 20,000 tokens.
            for (std::int32_t k = 0; k < 40; ++k)
                holder.AddAWindow(k * 500, r);
            // The values rise evenly from 0.05 to 0.05 + 0.005 * 39 = 0.245, so the smallest is
            // the first one, as stored in OverlapMin.
            for (std::int32_t k = 0; k < 40; ++k)
                holder.OverlapValues[r][k] = 0.05f + 0.005f * k;
            holder.OverlapMin[r] = 0.05f;
        }
        const UnicodeString file = Path(name);
        // The stream is local and closes on return, so the file is complete before the caller
        // opens it.
        TFileStream stream(file, fmCreate);
        EXPECT_TRUE(holder.SavePlotDataToStream(stream));
        return file;
    }

    std::unique_ptr<TFormMovingWindowPlot> form_;
};

TEST_F(MovingWindowViewerTest, AfterLoadingTheLabelsGiveTheOverlapsAndTokens) {
    form_->OpenAPlot(WritePlot(u"essay_moving_window.plotdata"));
    // The stored 0.4567 and 0.1234 are shown rounded to three decimals.
    EXPECT_EQ(form_->LabelSectionOverlaps->Caption(), u"0.457 overlaps near chapter (0.123 elsewhere)");
    EXPECT_EQ(form_->LabelTokens->Caption(), u"20,000 tokens");
    EXPECT_EQ(form_->nTokens, 20'000);
    // The title is the file name without its folder and without "_moving_window.plotdata".
    EXPECT_EQ(form_->Plotter().plot_titel, u"essay");
    EXPECT_EQ(form_->CurrentFilename, Path(u"essay_moving_window.plotdata"));
    EXPECT_TRUE(form_->Plotter().OK_To_show);
}

// Moves the track bar and the word count in turn, and follows their effect on the percentage. Each
// step builds on the state left by the one before.
TEST_F(MovingWindowViewerTest, WindowWordsSetThePercentageAndTheTrackBarLimitsIt) {
    form_->OpenAPlot(WritePlot(u"essay_moving_window.plotdata"));
    form_->AdvTrackBar1->SetPosition(2);
    form_->AdvSpinEditWindowWords->SetValue(12'000);
    EXPECT_DOUBLE_EQ(form_->AdvSpinEditPercent->FloatValue(), 65);
    // Setting the size in words makes words the preferred unit.
    EXPECT_FALSE(form_->preferring_percent);

    form_->AdvSpinEditWindowWords->SetValue(10'000);
    EXPECT_DOUBLE_EQ(form_->AdvSpinEditPercent->FloatValue(), 65) << "the minimum changes nothing";

    // Position 9 puts the left edge at window 36, nine tenths of the way through 40. Only four
    // windows remain, which is a tenth, so the percentage cannot stay at 65.
    form_->AdvTrackBar1->SetPosition(9);
    EXPECT_LE(form_->AdvSpinEditPercent->FloatValue(), 10);
    EXPECT_EQ(form_->Plotter().leftmost_visible_window, 36);
}

// The file loads but has nothing to draw. The labels stay empty although the file has a token
// total, and moving the controls must neither fail nor change the percentage from 100.
TEST_F(MovingWindowViewerTest, AFileWithoutARunLeavesThePlotBlankAndTheControlsIdle) {
    form_->OpenAPlot(WritePlot(u"empty.plotdata", 0));
    EXPECT_FALSE(form_->Plotter().ReadyToDisplay());
    EXPECT_EQ(form_->LabelTokens->Caption(), u"");
    EXPECT_EQ(form_->LabelSectionOverlaps->Caption(), u"");
    form_->AdvTrackBar1->SetPosition(2);
    form_->AdvSpinEditWindowWords->SetValue(12'000);
    EXPECT_DOUBLE_EQ(form_->AdvSpinEditPercent->FloatValue(), 100);
    // A width of 0 means that no picture was drawn.
    EXPECT_EQ(form_->Image1->Picture().Width(), 0);
}

TEST_F(MovingWindowViewerTest, AnEmptyNameAsksForAFileAndCancelChangesNothing) {
    FileDialogTestMode dialogs;
    // An empty answer stands for Cancel in the dialog.
    dialogs.QueueAnswer(u"");
    form_->OpenAPlot(u"");
    const auto requests = dialogs.Transcript();
    // Exactly one dialog was opened, and the guard makes requests[0] valid.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].FileTypes,
              (std::vector<TFileTypeItem>{{u"Moving Window Plot files (*.plotdata)", u"*.plotdata"}}));
    EXPECT_EQ(form_->CurrentFilename, u"");
    EXPECT_FALSE(form_->Plotter().ReadyToDisplay());

    const UnicodeString file = WritePlot(u"chosen_moving_window.plotdata");
    dialogs.QueueAnswer(file);
    // A name with no file behind it leads to the dialog as well, and the viewer then loads the
    // file chosen there.
    form_->OpenAPlot(Path(u"missing.plotdata"));
    EXPECT_EQ(form_->CurrentFilename, file);
}

TEST_F(MovingWindowViewerTest, CopyPutsAPictureOnTheClipboardAndPrintWritesOnePage) {
    form_->OpenAPlot(WritePlot(u"essay_moving_window.plotdata"));
    // The clipboard is emptied first, so the image found afterwards must come from the button.
    QGuiApplication::clipboard()->clear();
    form_->ButtonCopy->Click();
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.width(), form_->Image1->Picture().Width());
    EXPECT_EQ(copied.height(), form_->Image1->Picture().Height());
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage());

    const UnicodeString pdf = Path(u"plot.pdf");
    // Printing goes to a file, which can then be examined without a real printer.
    Printer().SetOutputFileName(pdf);
    form_->ButtonPrintClick(nullptr);
    const std::string bytes = Read(u"plot.pdf");
    // Searching backwards from position 0 only tests whether the text starts with "%PDF".
    ASSERT_EQ(bytes.rfind("%PDF", 0), 0u);
    // The last part rejects an "s", so "/Type /Page" followed by a line break counts as a page,
    // while the "/Type /Pages" node that groups the pages does not.
    const std::regex page("/Type\\s*/Page[^s]");
    EXPECT_EQ(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()),
              1);

    // A printer that cannot start the job: the error reaches the caller.
    Printer().SetOutputFileName(Path(u"no/such/folder/plot.pdf"));
    EXPECT_THROW(form_->ButtonPrintClick(nullptr), Exception);
    // The failed start must not leave the shared printer in the middle of a job.
    EXPECT_FALSE(Printer().Printing());
}

} // namespace
} // namespace kn
