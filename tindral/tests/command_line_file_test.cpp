// The programs that open a file named on their command line, started with a
// name that is no file: each says so, naming it, instead of opening an empty
// window without a word.
#include "core/shell/korvaneholder.h"
#include "tindral/frame/tests/child_program_fixture.h"

#include <filesystem>
#include <string>

namespace kn {
namespace {

namespace fs = std::filesystem;

class CommandLineFileTest : public test_support::ChildProgramFixture {
protected:
    void SetUp() override {
        ChildProgramFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        folder_ = TempFolder() + "/command_line_file";
        fs::remove_all(folder_);
        fs::create_directories(folder_ + "/rw");
        SetUserReadWriteFolder(Utf8ToUtf16(folder_ + "/rw").c_str());
    }
    void TearDown() override {
        ChildProgramFixture::TearDown();
        if (!folder_.empty())
            fs::remove_all(folder_);
    }
    // Runs the program with the one argument and no answer scripted: the
    // first box it shows ends it and is written to the transcript, which is
    // returned. A program that shows no box opens its window and runs on:
    // it is given a few seconds, then ended, so that the next case starts
    // alone and a failing test ends soon.
    std::string FirstBoxOf(const std::string& program, const std::string& argument) {
        const std::string transcript = folder_ + "/" + program + "_transcript.txt";
        const std::string script = folder_ + "/dialogs.txt";
        test_support::WriteFileWhole(script, "");
        StartProgram(program, {argument},
                     {"KORVANE_DIALOG_SCRIPT=" + script, "KORVANE_DIALOG_TRANSCRIPT=" + transcript});
        EXPECT_TRUE(WaitForEnd(kProgramTime))
            << program << " did not end within " << kProgramTime.count() << " s: it showed no box";
        EndProgram();
        return test_support::ReadWholeFile(transcript);
    }

    static constexpr std::chrono::seconds kProgramTime{10};

    std::string folder_;
};

TEST_F(CommandLineFileTest, EachProgramNamesAFileThatIsNotThere) {
    // A name with blanks and quotes reaches the program as one argument and
    // is named whole; a folder is no file either.
    fs::create_directories(folder_ + "/a folder");
    const std::string names[] = {folder_ + "/no such \"file\" 1.tdr", folder_ + "/a folder"};
    for (const char* program : {"tindral", "alignview", "byteview"}) {
        for (const std::string& name : names) {
            const std::string shown = FirstBoxOf(program, name);
            EXPECT_NE(shown.find("\"Error\": Couldn't find file called " + name + " [OK]"), std::string::npos)
                << program << ": " << shown;
        }
    }
}

// A saved word list named on the command line, as "tindral out/x.lst": the
// box names the file as a word list and says where the suite reads one.
TEST_F(CommandLineFileTest, ASavedWordListIsNamedAsOneWithWhereTheSuiteReadsIt) {
    const UnicodeString list = Utf8ToUtf16(folder_ + "/x.lst");
    {
        const tool_type running = current_tool_var;
        current_tool_var = tt_devodore;
        TKorvaneholder holder(nullptr, nullptr, TTextsett_rec32{}, false, false, nullptr, nullptr);
        holder.MainFile.ListType = lt_word_list;
        ASSERT_TRUE(holder.SaveToFile(list, 0, 0, 96));
        current_tool_var = running;
    }
    for (const char* program : {"tindral", "alignview"}) {
        const std::string shown = FirstBoxOf(program, Utf16ToUtf8(list));
        EXPECT_NE(shown.find(Utf16ToUtf8(list) + " is a saved word list, a file of Voxtal"),
                  std::string::npos)
            << program << ": " << shown;
        for (const char* reader : {"minimal-pairs tool (pairscan)", "Prominor line", "refcorpus="})
            EXPECT_NE(shown.find(reader), std::string::npos) << program << ": " << shown;
        EXPECT_EQ(shown.find("Failed to read"), std::string::npos) << program << ": " << shown;
    }
}

} // namespace
} // namespace kn
