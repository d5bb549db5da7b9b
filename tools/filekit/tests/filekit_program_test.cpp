/*
 * Runs the filekit program itself in a child process, steered by a driver script and a list of
 * dialog answers. A test prepares folders, starts the program with Run, waits for its end and then
 * checks the exit status, the transcript and the files written. The transcript is also printed
 * when most checks fail, as it is the record of what the child did.
 */
#include "platform/rtl/sysutils.h"
#include "platform/win/file_services.h"
#include "platform/zip/zip_archive.h"
#include "tindral/frame/tests/child_program_fixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::PumpUntil;

class FilekitProgramTest : public test_support::UtilityProgramFixture {
protected:
    FilekitProgramTest() : UtilityProgramFixture("filekit_program") {}

    // The texts a join of the folder takes: its files, a zip archive's
    // members in place of the archive.
    static int TextsIn(const std::string& folder) {
        int texts = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            if (entry.path().extension() != ".zip") {
                ++texts;
                continue;
            }
            TZipArchive zip;
            zip.Open(Utf8ToUtf16(entry.path().string()));
            texts += static_cast<int>(zip.EntryCount());
        }
        return texts;
    }
    // Returns once the program is started, so callers must wait for its end. The transcript,
    // received messages and exit status of an earlier run are dropped first; a second run in the
    // same test could otherwise pass on the first one's results. The answers are one to a line, in
    // the order the dialogs come.
    void Run(const std::string& driver, const std::string& dialogs = "OK\nOK\n") {
        Write("driver.txt", driver);
        Write("dialogs.txt", dialogs);
        fs::remove(folder_ + "/transcript.txt");
        received_.clear();
        status_.reset();
        StartProgram("filekit", {},
                     {"KORVANE_DIALOG_SCRIPT=" + folder_ + "/dialogs.txt",
                      "KORVANE_DIALOG_TRANSCRIPT=" + folder_ + "/transcript.txt",
                      "KORVANE_TEST_DRIVER=" + folder_ + "/driver.txt"});
    }
};

TEST_F(FilekitProgramTest, TheJoinerJoinsTheSamplesAndTheNextStartOpensOnTheJoiner) {
    const std::string source = folder_ + "/src";
    const std::string destination = folder_ + "/dst";
    fs::copy(KN_TEST_SOURCE_DIR "/../../../samples", source, fs::copy_options::recursive);
    fs::create_directories(destination);
    const int texts = TextsIn(source);
    // Guards against an empty copy of the samples, with which the joined count would prove little.
    ASSERT_GT(texts, 5);

    Run("page Joiner\ntype JoinSourceEdit " + source + "\ntype JoinDestEdit " + destination +
        "\ntype EotEdit <document #>\ntype MaxSizeSpin 10\npress Join now\nclose\n");
    // Two 16-bit halves in one value: 4601 in the low half and 8 in the high half, together
    // 528889. The message awaited after the end differs only in its low half, 4600.
    const std::uint32_t has_data = 4601u | (8u << 16);
    ASSERT_TRUE(PumpUntil([&] { return Find(0x401, has_data).has_value(); })) << Transcript();
    ASSERT_TRUE(WaitForEnd()) << Transcript();
    EXPECT_EQ(ExitStatus(), 0) << Transcript();
    EXPECT_TRUE(PumpUntil([&] { return Find(0x401, 4600u | (8u << 16)).has_value(); }));
    const std::string transcript = Transcript();
    EXPECT_NE(transcript.find("driver: end of script"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find(std::to_string(texts) + " joined"), std::string::npos) << transcript;
    const std::string first = test_support::ReadWholeFile(destination + "/0.txt");
    // The # in the typed marker becomes the document's number. The marker's 12 characters and the
    // line break make the 14 compared.
    EXPECT_EQ(first.substr(0, 14), "<document 1>\r\n");

    // The window opens on the page last used: "Join now" is there at once.
    fs::remove_all(destination);
    fs::create_directories(destination);
    // The script names no page and types no folders, so reaching the same count shows that the
    // source folder was remembered along with the page.
    Run("press Join now\nclose\n");
    ASSERT_TRUE(WaitForEnd()) << Transcript();
    EXPECT_EQ(ExitStatus(), 0) << Transcript();
    EXPECT_NE(Transcript().find(std::to_string(texts) + " joined"), std::string::npos) << Transcript();
}

TEST_F(FilekitProgramTest, RenameByTemplateMovesDatedLogsIntoYearAndMonthFolders) {
    const std::string logs = folder_ + "/logs";
    for (const char* day : {"21", "22", "30"})
        Write(std::string("logs/log2007_08_") + day + ".txt", day);
    // Three ~ skip log and ten ^ take 2007_08_21, which gives the folders 2007/08 and the name
    // 21_08_2007. The two answers accept the template and then the move.
    Run("page Rename\ntype RenameFolderEdit " + logs +
            "\ntype NewNameTemplateEdit ~~~^^^^^^^^^^\ntype NewDateFormatEdit dd_mm_yyyy\npress move by "
            "date\n"
            "press Find Files\npress RenameButton\nclose\n",
        "OK\nYes\n");
    ASSERT_TRUE(WaitForEnd()) << Transcript();
    EXPECT_EQ(ExitStatus(), 0) << Transcript();
    for (const char* day : {"21", "22", "30"}) {
        const std::string moved = logs + "/2007/08/" + day + "_08_2007.txt";
        EXPECT_EQ(test_support::ReadWholeFile(moved), day) << Transcript();
        TDateTime written = 0, accessed = 0;
        ASSERT_TRUE(GetFileTimes(Utf8ToUtf16(moved), written, accessed));
        std::uint16_t year = 0, month = 0, date = 0;
        DecodeDate(written, year, month, date);
        EXPECT_EQ(std::vector<int>({year, month, date}), std::vector<int>({2007, 8, std::stoi(day)}));
    }
    EXPECT_FALSE(fs::exists(logs + "/log2007_08_21.txt"));
}

TEST_F(FilekitProgramTest, TheSplitterCutsACorpusFileIntoNumberedPieces) {
    const std::string source = folder_ + "/src";
    const std::string destination = folder_ + "/dst";
    fs::create_directories(source);
    fs::create_directories(destination);
    auto corpus_lines = [](int first, int last) {
        std::string text;
        for (int i = first; i <= last; ++i)
            text += (i == 8 || i == 19 ? std::string("<text>") : "line " + std::to_string(i)) + "\r\n";
        return text;
    };
    std::ofstream(source + "/corpus.big.txt", std::ios::binary) << corpus_lines(1, 30);

    Run("page Splitter\ntype SplitSourceEdit " + source + "\ntype SplitDestEdit " + destination +
        "\ntype SplitSeparatorEdit <text>\npress split AFTER separator\npress Split now\nclose\n");
    ASSERT_TRUE(WaitForEnd()) << Transcript();
    EXPECT_EQ(ExitStatus(), 0) << Transcript();
    EXPECT_NE(Transcript().find("driver: end of script"), std::string::npos) << Transcript();
    // Splitting after the separator leaves it as the last line of its piece: 1 to 8, 9 to 19, and
    // the remainder 20 to 30 without one. In the folder name the inner dot of corpus.big.txt is
    // dropped and the last becomes an underscore.
    EXPECT_EQ(test_support::ReadWholeFile(destination + "/corpusbig_txt/0001.txt"), corpus_lines(1, 8));
    EXPECT_EQ(test_support::ReadWholeFile(destination + "/corpusbig_txt/0002.txt"), corpus_lines(9, 19));
    EXPECT_EQ(test_support::ReadWholeFile(destination + "/corpusbig_txt/0003.txt"), corpus_lines(20, 30));
}

} // namespace
} // namespace kn
