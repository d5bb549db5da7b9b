/*
 * Checks the dialog classes without showing a window. Each Execute turns the dialog's fields into
 * a TFileDialogRequest; FileDialogTestMode keeps that request in its transcript and answers with
 * the next queued path, where an empty one means cancelled. Answers must therefore be queued
 * before Execute, in the order of the calls, whichever dialog makes them. The last test answers
 * through SetFileDialogHandler instead.
 */
#include "platform/ui/file_dialogs.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(file_dialogs, FilterTextsBecomeFileTypesInOrder) {
    // Descriptions and masks alternate between the bars. The bar at the very end closes the third
    // pair and must not start an empty fourth.
    const std::vector<TFileTypeItem> types =
        FileTypesOfFilter(u"Text files (*.txt)|*.txt|Aligned (*.ALI;*.VWR)|*.ALI;*.VWR|All files (*.*)|*.*|");
    const std::vector<TFileTypeItem> expected = {{u"Text files (*.txt)", u"*.txt"},
                                                 {u"Aligned (*.ALI;*.VWR)", u"*.ALI;*.VWR"},
                                                 {u"All files (*.*)", u"*.*"}};
    EXPECT_EQ(types, expected);
    // A last pair without its closing bar still counts; a lone description not.
    EXPECT_EQ(FileTypesOfFilter(u"A|*.a|B|*.b"),
              (std::vector<TFileTypeItem>{{u"A", u"*.a"}, {u"B", u"*.b"}}));
    EXPECT_EQ(FileTypesOfFilter(u"A|*.a|B"), (std::vector<TFileTypeItem>{{u"A", u"*.a"}}));
    EXPECT_TRUE(FileTypesOfFilter(u"").empty());
}

TEST(file_dialogs, OpenAndSaveDialogsAskWithTheirSettingsAndTakeThePath) {
    FileDialogTestMode test_mode;
    // Three answers for three calls: the open dialog takes the first two, the second of them a
    // cancel, and the save dialog the third.
    test_mode.QueueAnswers({u"/tmp/t/list.tdr", u"", u"/tmp/t/out.txt"});
    TOpenDialog open;
    open.Title = u"Open";
    open.Filter = u"Tindral files (*.tdr)|*.tdr|All files (*.*)|*.*|";
    open.FilterIndex = 2;
    open.DefaultExt = u"tdr";
    open.InitialDir = u"/tmp/t";
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, u"/tmp/t/list.tdr");
    // A cancelled dialog leaves the path of the earlier choice in FileName.
    EXPECT_FALSE(open.Execute());
    EXPECT_EQ(open.FileName, u"/tmp/t/list.tdr");
    TSaveDialog save;
    save.FileName = u"suggested.txt";
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, u"/tmp/t/out.txt");

    const std::vector<TFileDialogRequest> shown = test_mode.Transcript();
    // The cancelled call is recorded too.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].Title, u"Open");
    EXPECT_EQ(shown[0].Mode, TFileDialogMode::OpenFile);
    EXPECT_EQ(shown[0].FileTypes.size(), 2u);
    EXPECT_EQ(shown[0].FileTypeIndex, 2);
    EXPECT_EQ(shown[0].DefaultExt, u"tdr");
    EXPECT_EQ(shown[0].InitialDir, u"/tmp/t");
    // FileName is both result and proposal, so the second request starts from the file chosen in
    // the first.
    EXPECT_EQ(shown[1].FileName, u"/tmp/t/list.tdr");
    EXPECT_EQ(shown[2].Mode, TFileDialogMode::Save);
    EXPECT_EQ(shown[2].FileName, u"suggested.txt");
}

TEST(file_dialogs, NewerDialogsPickFoldersOrSeveralFilesWithTheirTypes) {
    FileDialogTestMode test_mode;
    test_mode.QueueAnswers({u"/tmp/t/corpus", u"/tmp/t/a.txt", u""});
    TFileOpenDialog folders;
    folders.Title = u"Select Folder";
    folders.OkButtonLabel = u"Select";
    folders.SetOption(fdoPickFolders, true);
    ASSERT_TRUE(folders.Execute());
    EXPECT_EQ(folders.FileName, u"/tmp/t/corpus");

    TFileOpenDialog files;
    files.SetOption(fdoAllowMultiSelect, true);
    files.SetOption(fdoCreatePrompt, true);
    files.FileTypes = {{u"Plain text files", u"*.txt"}};
    // Written with a dot here, but the request must carry "txt" without it.
    files.DefaultExtension = u".txt";
    ASSERT_TRUE(files.Execute());
    EXPECT_EQ(files.Files, std::vector<UnicodeString>{u"/tmp/t/a.txt"});
    EXPECT_FALSE(files.Execute());
    // A cancel empties Files, so no earlier choice can be taken for a new one; TOpenDialog's
    // FileName above is kept.
    EXPECT_TRUE(files.Files.empty());

    const std::vector<TFileDialogRequest> shown = test_mode.Transcript();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].Mode, TFileDialogMode::PickFolder);
    EXPECT_EQ(shown[0].OkButtonLabel, u"Select");
    EXPECT_EQ(shown[1].Mode, TFileDialogMode::OpenFiles);
    EXPECT_TRUE(shown[1].CreatePrompt);
    EXPECT_EQ(shown[1].DefaultExt, u"txt");
    EXPECT_EQ(shown[1].FileTypes.size(), 1u);
}

TEST(file_dialogs, ADialogWithoutAScriptedAnswerFailsTheTest) {
    FileDialogTestMode test_mode;
    TOpenDialog open;
    // An exception rather than false, so that a forgotten answer cannot pass for a cancelled
    // dialog.
    EXPECT_THROW(open.Execute(), EFileDialogNotScripted);
}

TEST(file_dialogs, WithoutAHandlerOrTestModeADialogIsCancelled) {
    // The handler outlives the dialogs that use it, so it is cleared here and again at the end to
    // keep this test apart from the others.
    SetFileDialogHandler(nullptr);
    TFileSaveDialog save;
    EXPECT_FALSE(save.Execute());
    SetFileDialogHandler([](const TFileDialogRequest& request, UnicodeString& path) {
        path = request.InitialDir + u"/chosen";
        return true;
    });
    // DefaultFolder reaches the handler as InitialDir, so the path becomes "/data" + "/chosen".
    save.DefaultFolder = u"/data";
    EXPECT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, u"/data/chosen");
    SetFileDialogHandler(nullptr);
}

} // namespace
} // namespace kn
