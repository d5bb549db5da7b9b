/*
 * Runs the real corpuslint program as a child process and checks it from outside. Each test writes
 * its input texts and a driver script that presses the program's buttons, starts the program, and
 * waits for it to end. What happened is then judged by the transcript, the exit status, the files
 * left on disk and, in the first test, the window messages exchanged with the child. Where a run
 * will show dialogs that need answers, a second script supplies them in order and has to be
 * written before the program starts.
 */
#include "genpack1/file_utils_folders.h"
#include "platform/rtl/dateutils.h"
#include "platform/zip/zip_archive.h"
#include "tindral/frame/tests/child_program_fixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kn {
namespace {

using test_support::PumpUntil;

class CorpuslintProgramTest : public test_support::UtilityProgramFixture {
protected:
    CorpuslintProgramTest() : UtilityProgramFixture("corpuslint_program") {}
};

TEST_F(CorpuslintProgramTest, ARunOnCleanTextsEndsWithTheNoCorruptFilesBoxAndTheProgramLeavesWhenTold) {
    Write("good.txt", "The quick brown fox jumps over the lazy dog, as good texts do.\r\n");
    Write("data/one.txt", "Plain running text.\r\n");
    Write("data/two.txt", "More running text.\r\n");
    Write("dialogs.txt", "OK\n");
    // This script has no closing command, because the test itself tells the program to leave, by a
    // message further down.
    Write("driver.txt", "page Corruption\ntype GoodFilesEdit " + folder_ + "/good.txt\ntype DataFolderEdit " +
                            folder_ + "/data\npress Start\n");
    // The environment entries tell the child where to find the dialog answers, where to write the
    // transcript and which driver script to run.
    StartProgram("corpuslint", {},
                 {"KORVANE_DIALOG_SCRIPT=" + folder_ + "/dialogs.txt",
                  "KORVANE_DIALOG_TRANSCRIPT=" + folder_ + "/transcript.txt",
                  "KORVANE_TEST_DRIVER=" + folder_ + "/driver.txt"});

    // The WParam packs two numbers: 4601 in the low 16 bits and 13 in the high 16 bits.
    const std::uint32_t has_data = 4601u | (13u << 16);
    ASSERT_TRUE(PumpUntil([&] { return Find(0x401, has_data).has_value(); }));
    const std::size_t told = *Find(0x401, has_data);
    // The next checks look at the message just before this one, so its index must not be 0, or
    // told - 1 would wrap round.
    ASSERT_GT(told, 0u);
    EXPECT_EQ(received_[told - 1].Msg, 0x4E4u);
    EXPECT_EQ(received_[told - 1].WParam, 13u);
    // The LParam carries the child's window handle, needed later to post a message back to it.
    const auto window = static_cast<HWND>(received_[told].LParam);

    // The check yields while it runs, so the driver may note the end of its
    // script before the check shows its closing box: wait for both.
    ASSERT_TRUE(PumpUntil([&] {
        const std::string transcript = Transcript();
        return transcript.find("driver: end of script") != std::string::npos &&
               transcript.find("No corrupt files found") != std::string::npos;
    })) << Transcript();
    EXPECT_EQ(Transcript().find("failed"), std::string::npos) << Transcript();

    // Sent only after the closing box is in the transcript, so the check is not cut off halfway.
    ASSERT_TRUE(PostMessage(window, 0x401, 1350u | (16u << 16), 0));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ExitStatus(), 0);
    // The child's last message may still be waiting when the process has ended, so messages are
    // pumped until it turns up.
    EXPECT_TRUE(PumpUntil([&] { return Find(0x401, 4600u | (13u << 16)).has_value(); }));
}

TEST_F(CorpuslintProgramTest, SelectingAFlaggedFileShowsItsVerdictInTheMessagePanel) {
    Write("good.txt", "The quick brown fox jumps over the lazy dog, as good texts do.\r\n");
    // The length 11 is given because the zero byte would otherwise end the string after "abc". The
    // text read back is "abc" and a line end, 5 units, which gives the verdict awaited in the
    // script.
    Write("data/bin.dat", std::string("abc\0defgh\r\n", 11));
    Write("driver.txt", "page Corruption\ntype GoodFilesEdit " + folder_ + "/good.txt\ntype DataFolderEdit " +
                            folder_ + "/data\npress Start\nselect FlaggedList " + folder_ +
                            "/data/bin.dat\nwait-status 10 File-size 11 but text-length 5 20\nclose\n");
    StartProgram("corpuslint", {},
                 {"KORVANE_DIALOG_TRANSCRIPT=" + folder_ + "/transcript.txt",
                  "KORVANE_TEST_DRIVER=" + folder_ + "/driver.txt"});
    ASSERT_TRUE(WaitForEnd()) << Transcript();
    EXPECT_EQ(ExitStatus(), 0) << Transcript();
    // Shows that the script ran through to its end, including the wait for the verdict; an exit
    // status of 0 alone would not say so.
    EXPECT_NE(Transcript().find("driver: end of script"), std::string::npos) << Transcript();
}

TEST_F(CorpuslintProgramTest, TheBoilerplatePageListsTheRepeatedSentencesOfATypedFolder) {
    const std::string archive = "This page was printed from the archive.\r\n";
    const std::string editor = "Contact the editor for further details.\r\n";
    // The archive sentence occurs six times over the three files and the editor sentence twice,
    // both in this file. Their order is reversed the second time, so no run of two sentences
    // repeats and exactly two chunks are expected.
    Write("data/f1.txt",
          "A first text begins here.\r\n" + archive + editor + "Between.\r\n" + editor + archive);
    Write("data/f2.txt", "The second text.\r\n" + archive + "More.\r\n" + archive);
    Write("data/f3.txt", "The third text.\r\n" + archive + "End.\r\n" + archive);
    std::filesystem::create_directories(KN_CORPUSLINT_SHOTS);
    const std::string picture = KN_CORPUSLINT_SHOTS "/corpuslint-boilerplate.png";
    // A picture from an earlier run would make the last check pass without a new one.
    std::filesystem::remove(picture);
    Write("driver.txt",
          "page Boilerplate text\ntype BoilerFolderEdit " + folder_ +
              "/data\npress BoilerStartButton\nwait-status 10 2 repeated chunks 30\npage List\ngrab " +
              picture + "\nclose\n");
    StartProgram("corpuslint", {},
                 {"KORVANE_DIALOG_TRANSCRIPT=" + folder_ + "/transcript.txt",
                  "KORVANE_TEST_DRIVER=" + folder_ + "/driver.txt"});
    ASSERT_TRUE(WaitForEnd()) << Transcript();
    EXPECT_EQ(ExitStatus(), 0) << Transcript();
    EXPECT_NE(Transcript().find("driver: end of script"), std::string::npos) << Transcript();
    EXPECT_TRUE(std::filesystem::exists(picture));
}

TEST_F(CorpuslintProgramTest, MoveSetsTheUnkeptCopyOfASampleAsideInMovedFolder) {
    namespace fs = std::filesystem;
    fs::create_directories(folder_ + "/data");
    const fs::path samples(KN_SAMPLES_DIR "/texts");
    // Two copies of one text form the duplicate group; the nightsong text differs and has to stay
    // where it is.
    fs::copy_file(samples / "harbour_utf8.txt", folder_ + "/data/harbour1.txt");
    fs::copy_file(samples / "harbour_utf8.txt", folder_ + "/data/harbour2.txt");
    fs::copy_file(samples / "nightsong_utf8.txt", folder_ + "/data/nightsong.txt");
    // Answers the two dialogs of the move in the order they appear.
    Write("dialogs.txt", "Yes\nOK\n");
    // The search has to finish before there is anything to move, so the script waits for the Move
    // button before pressing it.
    Write("driver.txt", "page Duplicate Contents\ntype DupContentsFolderEdit " + folder_ +
                            "/data\npress SearchContentsButton\nwait-button Move 30\npress "
                            "MoveDuplicatesButton\nclose\n");
    StartProgram("corpuslint", {},
                 {"KORVANE_DIALOG_SCRIPT=" + folder_ + "/dialogs.txt",
                  "KORVANE_DIALOG_TRANSCRIPT=" + folder_ + "/transcript.txt",
                  "KORVANE_TEST_DRIVER=" + folder_ + "/driver.txt"});
    ASSERT_TRUE(WaitForEnd()) << Transcript();
    EXPECT_EQ(ExitStatus(), 0) << Transcript();
    EXPECT_NE(Transcript().find("1 moved to moved folders"), std::string::npos) << Transcript();
    // The head (first of two files of one size and date) is kept.
    const bool first_kept = fs::exists(folder_ + "/data/harbour1.txt");
    // Which copy is the head is not fixed by the test, so the name of the moved one is worked out
    // from what is left.
    const std::string moved = first_kept ? "harbour2" : "harbour1";
    // Exactly one of the two copies must remain: both staying or both going fails here.
    EXPECT_NE(first_kept, fs::exists(folder_ + "/data/harbour2.txt"));
    EXPECT_EQ(fs::file_size(folder_ + "/data/moved/" + moved + ".txt.moved"),
              fs::file_size(samples / "harbour_utf8.txt"));
    // The list names the file as it was called before the move, without the added ".moved".
    EXPECT_EQ(test_support::ReadWholeFile(folder_ + "/data/moved/moved_duplicates.list"), moved + ".txt\n");
    EXPECT_TRUE(fs::exists(folder_ + "/data/nightsong.txt"));
}

TEST_F(CorpuslintProgramTest, ASampleDrawnFromAFolderIsSavedAsAZippedTextSet) {
    for (int i = 1; i <= 5; ++i)
        Write("texts/t" + std::to_string(i) + ".txt", "Text number " + std::to_string(i) + ".\r\n");
    // Gives each text a date of its own, from 1 to 5 January 2020.
    for (int i = 1; i <= 5; ++i)
        SetFileDate(Utf8ToUtf16(folder_ + "/texts/t" + std::to_string(i) + ".txt"), EncodeDate(2020, 1, i));
    const std::string zip_name = folder_ + "/set.zip";
    // The first answer gives the file dialog its name and the second declines the question that
    // follows.
    Write("dialogs.txt", "file " + zip_name + "\nNo\n");
    Write("driver.txt",
          "page Corpus Sampler\npage Sample settings\ntype SampleSizeSpin 2\ntype SamplerFolderEdit " +
              folder_ +
              "/texts\npage Actions\npress SampleFromFolderButton\npress "
              "SaveZippedSetButton\nclose\n");
    StartProgram("corpuslint", {},
                 {"KORVANE_DIALOG_SCRIPT=" + folder_ + "/dialogs.txt",
                  "KORVANE_DIALOG_TRANSCRIPT=" + folder_ + "/transcript.txt",
                  "KORVANE_TEST_DRIVER=" + folder_ + "/driver.txt"});
    ASSERT_TRUE(WaitForEnd()) << Transcript();
    EXPECT_EQ(ExitStatus(), 0) << Transcript();
    TZipArchive zip;
    zip.Open(Utf8ToUtf16(zip_name));
    std::vector<std::string> names;
    for (int64_t i = 0; i < zip.EntryCount(); ++i)
        names.push_back(Utf16ToUtf8(zip.EntryName(i)));
    // Two entries describe the set and two are the sampled texts, matching the sample size of 2.
    ASSERT_EQ(names.size(), 4u) << Transcript();
    EXPECT_EQ(names[0], "List_of_2_Texts.txt");
    EXPECT_EQ(names[1], "as_one_text.txt");
    // Text entries keep their full path without the leading slash, hence substr(1). Only the
    // common start is compared, since any two of the five texts may have been drawn.
    for (std::size_t i = 2; i < names.size(); ++i)
        EXPECT_EQ(names[i].rfind((folder_ + "/texts/t").substr(1), 0), 0u) << names[i];
}

} // namespace
} // namespace kn
