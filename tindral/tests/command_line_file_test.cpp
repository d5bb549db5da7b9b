// The programs that open a file named on their command line, started with a
// name that is no file: each says so, naming it, instead of opening an empty
// window without a word.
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

} // namespace
} // namespace kn
