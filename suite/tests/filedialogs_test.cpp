/*
 * Shows an open and a save dialog in test mode and checks what each asked for. The queued answers
 * go out in the order of the Execute calls, so the save dialog gets the second, and the transcript
 * keeps that order.
 */
#include "suite/filedialogs.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(filedialogs, TheFolderOptionReachesTheDialogShown) {
    FileDialogTestMode test_mode;
    test_mode.QueueAnswers({u"/tmp/a.lst", u"/tmp/b.lst"});
    TForceViewOpenFileDialog open;
    open.FolderOption = fvDetails;
    open.Filter = u"Lists (*.lst)|*.lst|";
    ASSERT_TRUE(open.Execute());
    TForceViewSaveFileDialog save;
    save.FolderOption = fvThumbnails;
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, u"/tmp/b.lst");
    const std::vector<TFileDialogRequest> shown = test_mode.Transcript();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].FolderView, fvDetails);
    EXPECT_EQ(shown[0].Mode, TFileDialogMode::OpenFile);
    // The name, its pattern and the closing bar make one file type, not two.
    EXPECT_EQ(shown[0].FileTypes.size(), 1u);
    EXPECT_EQ(shown[1].FolderView, fvThumbnails);
    EXPECT_EQ(shown[1].Mode, TFileDialogMode::Save);
}

} // namespace
} // namespace kn
