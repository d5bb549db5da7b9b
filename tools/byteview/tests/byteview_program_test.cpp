/*
 * Runs byteview as a child process and judges it by its exit status, its transcript and a picture
 * of its window. Each test writes a driver script into the fixture's folder, then starts the
 * program with environment variables that point at it, so the script must be complete before the
 * start. The script waits for a status naming the file, acts on the window and closes it, which
 * lets the test wait for the end before it checks the results.
 */
#include "tindral/frame/tests/child_program_fixture.h"
#include "tools/byteview/tests/viewer_picture.h"

#include <QImage>
#include <QString>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kn {
namespace {

using test_support::PumpUntil;

class ByteviewProgramTest : public test_support::UtilityProgramFixture {
protected:
    ByteviewProgramTest() : UtilityProgramFixture("byteview_program") {}
};

TEST_F(ByteviewProgramTest, TheFileNamedOnTheCommandLineIsLoadedAndSearched) {
    const std::string file = folder_ + "/data.txt";
    Write("data.txt", "xxab");
    Write("dialogs.txt", "OK\n");
    // The first search finds the one "ab"; the second then finds none.
    Write("driver.txt",
          "wait-status 10 " + file + " 20\ntype ElEdit1 ab\npress Search\npress Search\nclose\n");
    StartProgram("byteview", {file},
                 {"KORVANE_DIALOG_SCRIPT=" + folder_ + "/dialogs.txt",
                  "KORVANE_DIALOG_TRANSCRIPT=" + folder_ + "/transcript.txt",
                  "KORVANE_TEST_DRIVER=" + folder_ + "/driver.txt"});

    // The value packs 4601 into the low 16 bits and 12 into the high ones, 791033 in all. The last
    // check of this test looks for the same high half with 4600 below it.
    const std::uint32_t has_data = 4601u | (12u << 16);
    ASSERT_TRUE(PumpUntil([&] { return Find(0x401, has_data).has_value(); }));
    ASSERT_TRUE(WaitForEnd()) << Transcript();
    EXPECT_EQ(ExitStatus(), 0) << Transcript();
    const std::string transcript = Transcript();
    EXPECT_NE(transcript.find("driver: end of script"), std::string::npos) << transcript;
    const std::size_t failed = transcript.find("Search failed to find ab");
    EXPECT_NE(failed, std::string::npos) << transcript;
    // Exactly one failure is wanted: this search starts one past the first hit, so a message from
    // the other press of Search would be found here.
    EXPECT_EQ(transcript.find("Search failed to find ab", failed + 1), std::string::npos) << transcript;
    EXPECT_TRUE(PumpUntil([&] { return Find(0x401, 4600u | (12u << 16)).has_value(); }));
}

TEST_F(ByteviewProgramTest, TheFileNamedOnTheCommandLineShowsItsDecodedTextBesideTheBytes) {
    const std::string file = folder_ + "/bakery.txt";
    std::filesystem::copy_file(KN_BYTEVIEW_SAMPLES "/texts/bakery_cp1252.txt", file);
    const std::string picture = folder_ + "/viewer.png";
    Write("driver.txt", "wait-status 10 " + file + " 20\ngrab " + picture + "\nclose\n");
    StartProgram("byteview", {file},
                 {"KORVANE_DIALOG_TRANSCRIPT=" + folder_ + "/transcript.txt",
                  "KORVANE_TEST_DRIVER=" + folder_ + "/driver.txt"});
    ASSERT_TRUE(WaitForEnd()) << Transcript();
    EXPECT_EQ(ExitStatus(), 0) << Transcript();
    // The child writes the picture, so it is loaded after the child has ended; a null image means
    // there was no readable picture.
    const QImage shot(QString::fromStdString(picture));
    ASSERT_FALSE(shot.isNull()) << Transcript();
    EXPECT_GT(test_support::DarkPixelsOnTheRight(shot), 100) << "the text pane shows nothing";
}

} // namespace
} // namespace kn
