/*
 * Starts the charscope program as a process of its own, has a script analyse the samples folder,
 * and checks what it tells the controller, whose part the test plays. Scripts for the dialogs and
 * the driver are written first, then the test waits for the window's message, the end of the
 * script and the program's end, in that order.
 */
#include "platform/zip/zip_archive.h"
#include "tindral/frame/tests/child_program_fixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::PumpUntil;

class CharscopeProgramTest : public test_support::UtilityProgramFixture {
protected:
    CharscopeProgramTest() : UtilityProgramFixture("charscope_program") {}
};

// The texts a run over the samples folder reads: its files, and the members
// of its archives in their place.
int SampleTexts(const fs::path& samples) {
    int texts = 0;
    // Does not go down into subfolders. An archive adds its entries and not itself: two texts and
    // an archive of three count as 5.
    for (const fs::directory_entry& entry : fs::directory_iterator(samples)) {
        if (!entry.is_regular_file() || entry.path().filename().string().front() == '.')
            continue;
        if (entry.path().extension() == ".zip") {
            TZipArchive zip;
            zip.Open(Utf8ToUtf16(entry.path().string()));
            texts += static_cast<int>(zip.EntryCount());
        } else {
            ++texts;
        }
    }
    return texts;
}

TEST_F(CharscopeProgramTest, TheSamplesAreAnalysedAndTheControllerHearsOfTheWindowAndOfItsEnd) {
    const fs::path samples = fs::path(KN_TEST_SOURCE_DIR) / "../../../samples";
    const int texts = SampleTexts(samples);
    // The driver waits for a label with the plural "files".
    ASSERT_GT(texts, 1);
    const std::string picture = folder_ + "/charscope.png";
    // Answers for the boxes a run may show (characters the font may lack).
    std::ofstream(folder_ + "/dialogs.txt") << "OK\nOK\nOK\n";
    // The stream closes at the end of the statement, so the script is complete before the program
    // starts.
    std::ofstream(folder_ + "/driver.txt")
        << "type ElFolderNameEdit1 " << fs::canonical(samples).string() << "\n"
        << "type ElComboBoxFileSpecs *.*\npress Analyse\nwait-label LabelResults based on " << texts
        << " files 60\ngrab " << picture << "\n";
    StartProgram("charscope", {},
                 {"KORVANE_DIALOG_SCRIPT=" + folder_ + "/dialogs.txt",
                  "KORVANE_DIALOG_TRANSCRIPT=" + folder_ + "/transcript.txt",
                  "KORVANE_TEST_DRIVER=" + folder_ + "/driver.txt"});

    // The low word is 4601 and the high word 9, together 594,425.
    const std::uint32_t has_data = 4601u | (9u << 16);
    ASSERT_TRUE(PumpUntil([&] { return Find(0x401, has_data).has_value(); }));
    const std::size_t told = *Find(0x401, has_data);
    ASSERT_GT(told, 0u);
    // The program passes its window handle in LParam; the test needs it to post to that window
    // later.
    const auto window = static_cast<HWND>(received_[told].LParam);
    ASSERT_TRUE(PumpUntil([&] { return Transcript().find("driver: end of script") != std::string::npos; }))
        << Transcript();
    EXPECT_EQ(Transcript().find("failed"), std::string::npos) << Transcript();
    EXPECT_GT(fs::file_size(picture), 0u);

    ASSERT_TRUE(PostMessage(window, 0x401, 1350u | (16u << 16), 0));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ExitStatus(), 0);
    // The message may still be queued when the process has ended, so the queue is pumped once
    // more.
    EXPECT_TRUE(PumpUntil([&] { return Find(0x401, 4600u | (9u << 16)).has_value(); }));
    // The controller ran, so nothing was started; the program told it only
    // of its window.
    for (const TMessage& m : received_) {
        if (m.Msg == 0x401) {
            EXPECT_TRUE((m.WParam & 0xFFFF) == 4601 || (m.WParam & 0xFFFF) == 4600) << m.WParam;
        }
    }
}

} // namespace
} // namespace kn
