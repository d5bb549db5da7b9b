// The main road, end to end: the real program started offscreen with a
// dialog script and the test driver, the samples chosen as the controller
// chooses them, and this test registered as the controller.
#include "core/input/shared_chosen_files.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_entry.h"
#include "genpack1/search_engines_do.h"
#include "platform/win/shared_memory.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "tindral/frame/tests/child_program_fixture.h"
#include "tindral/tests/tindral_window_fixture.h"

#include <QImage>
#include <filesystem>
#include <sys/stat.h>

namespace kn {
namespace {

// How often the samples hold the word "love".
constexpr int kLoveInSamples = 6;

class TindralRoadTest : public test_support::ChildProgramFixture {
protected:
    void SetUp() override {
        ChildProgramFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        folder_ = TempFolder() + "/road";
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ + "/rw");
        SetUserReadWriteFolder(Utf8ToUtf16(folder_ + "/rw").c_str());
        test_support::ChooseSamplesAsTheController(folder_);
    }
    // Starts the zudedevancer with a dialog script and a test driver
    // script.
    void Start(const std::string& dialogs, const std::string& steps,
               const std::vector<std::string>& arguments = {}) {
        transcript_ = folder_ + "/transcript.txt";
        test_support::WriteFileWhole(folder_ + "/dialogs.txt", dialogs);
        test_support::WriteFileWhole(folder_ + "/driver.txt", steps);
        StartProgram("tindral", arguments,
                     {"KORVANE_DIALOG_SCRIPT=" + folder_ + "/dialogs.txt",
                      "KORVANE_DIALOG_TRANSCRIPT=" + transcript_,
                      "KORVANE_TEST_DRIVER=" + folder_ + "/driver.txt", "LC_ALL=en_US.UTF-8"});
    }
    std::string Transcript() const { return test_support::ReadWholeFile(transcript_); }
    // The run log, after its byte-order mark.
    std::string Log() const {
        const std::string bytes = test_support::ReadWholeFile(folder_ + "/run.log");
        std::u16string units;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            units.push_back(static_cast<char16_t>(std::uint8_t(bytes[i]) | std::uint8_t(bytes[i + 1]) << 8));
        return Utf16ToUtf8(units);
    }
    // Runs the program to its end; its exit status.
    int RunToEnd() {
        EXPECT_TRUE(WaitForEnd(std::chrono::seconds(100))) << Transcript();
        return ExitStatus();
    }

    std::string folder_;
    std::string transcript_;
};

TEST_F(TindralRoadTest, ASearchWordTypedInTheWizardIsSavedClosedAndOpenedAgain) {
    const std::string saved = folder_ + "/road.tdr";
    const std::string picture = KN_TINDRAL_SHOTS "/tindral-main.png";
    std::filesystem::remove(picture);
    const std::string entries = std::to_string(kLoveInSamples) + " entries";
    // The run over the samples, of several formats, warns about them; the
    // save asks for a name and reports it saved; the open asks for the
    // file; nothing else may ask anything. The entries in panel 0 are the
    // zudedevance grid's data rows, the row in panel 1 its current row.
    Start("file " + saved + "\nOK\nOK\nfile " + saved + "\n",
          "menu 8\ntype ComboBoxSearchWord love\npress OK\nwait-status 0 " + entries +
              " 60\nwait-status 1 Row 1 5\ngrab " + picture + "\nmenu 1\nmenu 26\nmenu 3\nwait-status 0 " +
              entries + " 60\nwait-status 1 Row 1 5\nmenu 91\n");
    ASSERT_TRUE(WaitForEnd(std::chrono::seconds(100))) << Transcript();
    ASSERT_TRUE(WIFEXITED(*status_)) << Transcript();
    EXPECT_EQ(WEXITSTATUS(*status_), 0) << Transcript();

    const std::string transcript = Transcript();
    EXPECT_EQ(transcript.find("unscripted"), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("failed"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("end: 0 answers and 0 file names left unused"), std::string::npos)
        << transcript;
    EXPECT_NE(transcript.find("dialog \"Unicode\": Recommendation: convert into Unicode the texts not in "
                              "UTF-8/UTF-16 (mixed formats: 1 "
                              "ANSI,3 UTF-8,2 Unicode) [OK, Help] -> OK"),
              std::string::npos)
        << transcript;
    EXPECT_TRUE(Told(561));
    EXPECT_TRUE(Told(615));

    // The saved zudedevance holds every "love" of the samples, each line
    // centred on it.
    current_tool_var = tt_tindral;
    TTindralTextTagHandler tags(1033, 1252);
    T_WholeTindralHolder holder(lt_zudedevance_list, nullptr, &tags, false, false);
    ASSERT_NE(holder.ReadWholeFromFile(Utf8ToUtf16(saved), tt_tindral).b1, 0);
    ASSERT_EQ(holder.ZudedevanceList().Count(), kLoveInSamples);
    for (std::int32_t i = 0; i < kLoveInSamples; ++i) {
        TZudedevanceEntry* entry = holder.ZudedevanceList().Entry(i);
        const UnicodeString line = LowerCase(entry->LineAsString());
        const auto midpoint = static_cast<std::size_t>(entry->ThisListsZudedevanceMidpoint());
        // The midpoint is where the hit starts, counted from 0.
        ASSERT_LE(midpoint + 4, line.size());
        EXPECT_EQ(line.substr(midpoint, 4), u"love") << Utf16ToUtf8(line);
        EXPECT_NE(line.substr(midpoint, 6), u"lovely") << Utf16ToUtf8(line);
    }

    const QImage image(QString::fromStdString(picture));
    ASSERT_FALSE(image.isNull()) << picture;
    EXPECT_GT(image.width(), 200);
    EXPECT_GT(image.height(), 150);
    bool varied = false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height() && !varied; y += 3)
        for (int x = 0; x < image.width() && !varied; x += 3)
            varied = image.pixel(x, y) != first;
    EXPECT_TRUE(varied);
}

TEST_F(TindralRoadTest, SaveAfterAResortWritesTheZudedevance) {
    const std::string saved = folder_ + "/resorted.tdr";
    // The formats warning, the sort dialog, the save's name and its report.
    Start("OK\nOK\nfile " + saved + "\nOK\n",
          "menu 8\ntype ComboBoxSearchWord love\npress OK\nwait-status 0 " + std::to_string(kLoveInSamples) +
              " entries 60\nmenu 10\nmenu 1\nmenu 91\n");
    EXPECT_EQ(RunToEnd(), 0) << Transcript();
    const std::string transcript = Transcript();
    EXPECT_EQ(transcript.find("unscripted"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("end: 0 answers and 0 file names left unused"), std::string::npos)
        << transcript;
    EXPECT_TRUE(std::filesystem::exists(saved)) << transcript;
}

TEST_F(TindralRoadTest, ASearchWithNoHitsSaysSoInABoxAndTheStatusBar) {
    Start("OK\n",
          "menu 8\ntype ComboBoxSearchWord xyzzyq\npress OK\nwait-status 0 No entries found 60\nclose\n");
    EXPECT_EQ(RunToEnd(), 0) << Transcript();
    const std::string transcript = Transcript();
    EXPECT_NE(transcript.find("No entries were found."), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("unscripted"), std::string::npos) << transcript;
}

// A program that cannot open the shared settings record (here its lock file
// is open to others, so it is refused) says why in a box and ends at once:
// it could never see a controller it started get ready.
TEST_F(TindralRoadTest, WithoutTheSharedRecordTheProgramSaysSoAndEnds) {
    const std::string lock = SharedMemoryLockPath("sharedbuf_compartilharKorvane Toolsfixed");
    ASSERT_EQ(chmod(lock.c_str(), 0644), 0) << lock;
    Start("OK\n", "");
    const bool ended = WaitForEnd(std::chrono::seconds(20));
    chmod(lock.c_str(), 0600);
    ASSERT_TRUE(ended) << Transcript();
    EXPECT_EQ(ExitStatus(), 1);
    const std::string transcript = Transcript();
    EXPECT_NE(transcript.find("the shared settings record could not be opened"), std::string::npos)
        << transcript;
    EXPECT_EQ(transcript.find("unscripted"), std::string::npos) << transcript;
}

TEST_F(TindralRoadTest, SwitchesWithoutAFileRunNothingAndAreLogged) {
    Start("", "close\n", {"-G", "/log", folder_ + "/run.log"});
    EXPECT_EQ(RunToEnd(), 0) << Transcript();
    const std::string log = Log();
    for (const char* line :
         {"parameter: \"\"", "cannot find: ", "parameter = -G ", "follow =no, and context = no"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find("trying to open"), std::string::npos) << log;
    EXPECT_FALSE(Told(615));
}

TEST_F(TindralRoadTest, ASavedZudedevanceNamedOnTheCommandLineIsShown) {
    const std::string saved = folder_ + "/given.tdr";
    {
        current_tool_var = tt_tindral;
        TTindralTextTagHandler tags(1033, 1252);
        T_WholeTindralHolder holder(lt_zudedevance_list, nullptr, &tags, false, false);
        TKNFileDetails chosen(false, tt_tindral);
        for (const char* name : test_support::kTindralSampleTexts)
            ASSERT_TRUE(chosen.ToolAddAFile(Utf8ToUtf16(std::string(KN_SAMPLE_TEXTS_DIR "/") + name)));
        TSearchWordItems items(TIgnore_tag{}, 1033, false);
        items.AddedSearchWords(u"love");
        bool converted = false;
        ASSERT_TRUE(holder.MakeZudedevance(chosen, items, false, false, simple_list, lt_zudedevance_list,
                                           converted, 0, nullptr, nullptr, nullptr));
        holder.MainFile.ListType = lt_zudedevance_list;
        ASSERT_TRUE(holder.SaveToFile(Utf8ToUtf16(saved), 400, 600, 96));
    }
    Start("", "wait-status 0 " + std::to_string(kLoveInSamples) + " entries 60\nclose\n",
          {"/log", folder_ + "/run.log", saved});
    EXPECT_EQ(RunToEnd(), 0) << Transcript();
    const std::string log = Log();
    EXPECT_NE(log.find("file found: " + saved), std::string::npos) << log;
    EXPECT_NE(log.find("showing " + saved), std::string::npos) << log;
    EXPECT_TRUE(Told(615));
}

TEST_F(TindralRoadTest, AnotherToolsRequestThatCannotBeReadRunsNothing) {
    Start("OK\n", "close\n", {"/log", folder_ + "/run.log", "prominor.exe"});
    EXPECT_EQ(RunToEnd(), 0) << Transcript();
    EXPECT_NE(Log().find("cannot find: prominor.exe"), std::string::npos) << Log();
    const std::string transcript = Transcript();
    EXPECT_NE(transcript.find(".tell_tindral"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("-> OK"), std::string::npos) << transcript;
    EXPECT_FALSE(Told(561));
    EXPECT_FALSE(Told(615));
}

} // namespace
} // namespace kn
