/*
 * Checks how file types are registered with a freedesktop desktop: where the user's data folder
 * lies, what the MIME package and the desktop entry hold, how a program path is quoted and how the
 * refresh programs are started. The tests that reach the disk first point XDG_DATA_HOME into the
 * fixture's own folder through ScopedEnv, so the associations of the user who runs them stay as
 * they are. The refresh test puts shell scripts on PATH in place of the database tools and then
 * waits for the files they leave, because a script may still be running when the call returns.
 */
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/win/desktop_associations.h"
#include "platform/win/user_folders.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace kn {
namespace {

class DesktopAssociations : public TempFileFixture {
protected:
    DesktopAssociations() : TempFileFixture(u"desktop_associations") {}
    bool Exists(std::u16string_view name) const { return std::filesystem::exists(Utf16ToUtf8(Path(name))); }
};

const std::vector<TDesktopFileType> kTwoTypes = {{u".pmn", u"Korvane .PMN_files"},
                                                 {u".vwr", u"Korvane .VWR_files"}};

TEST_F(DesktopAssociations, TheDataFolderIsXdgDataHomeElseInTheHomeFolder) {
    {
        // The trailing slash is deliberate: "data/" must come back as "data", so that the names
        // joined to it below hold a single slash.
        ScopedEnv data("XDG_DATA_HOME", Utf16ToUtf8(Path(u"data/")));
        EXPECT_EQ(UserDataFolder(), Path(u"data"));
        EXPECT_EQ(DesktopMimePackageFileName(), Path(u"data/mime/packages/korvane.xml"));
        EXPECT_EQ(DesktopEntryFileName(), Path(u"data/applications/korvane.desktop"));
    }
    ScopedEnv no_data("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", Utf16ToUtf8(Path(u"home")));
    EXPECT_EQ(UserDataFolder(), Path(u"home/.local/share"));
}

TEST_F(DesktopAssociations, ThePackageDeclaresATypePerExtensionAndTheEntryOpensThem) {
    ScopedEnv data("XDG_DATA_HOME", Utf16ToUtf8(Path(u"data")));
    ASSERT_TRUE(WriteDesktopAssociations(u"/opt/kn/korvane", kTwoTypes));
    const std::string package = Read(u"data/mime/packages/korvane.xml");
    EXPECT_NE(package.find("<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">"),
              std::string::npos);
    // The type name is built from the extension: ".pmn" loses its dot and becomes
    // application/x-korvane-pmn, while the glob keeps the dot as "*.pmn". The description is taken
    // over as the comment.
    EXPECT_NE(package.find("<mime-type type=\"application/x-korvane-pmn\">\n"
                           "    <comment>Korvane .PMN_files</comment>\n"
                           "    <glob pattern=\"*.pmn\"/>"),
              std::string::npos)
        << package;
    EXPECT_NE(package.find("<glob pattern=\"*.vwr\"/>"), std::string::npos);
    // The whole entry is compared, so key order counts too. The types stand in the order of the
    // list, each closed by a semicolon, and %f stays outside the quotes because a field code
    // inside them is not expanded.
    EXPECT_EQ(Read(u"data/applications/korvane.desktop"),
              "[Desktop Entry]\nType=Application\nName=Korvane\nNoDisplay=true\n"
              "Exec=\"/opt/kn/korvane\" %f\n"
              "MimeType=application/x-korvane-pmn;application/x-korvane-vwr;\n");

    // No types: both files go.
    ASSERT_TRUE(WriteDesktopAssociations(u"/opt/kn/korvane", {}));
    EXPECT_FALSE(Exists(u"data/mime/packages/korvane.xml"));
    EXPECT_FALSE(Exists(u"data/applications/korvane.desktop"));
    EXPECT_TRUE(WriteDesktopAssociations(u"/opt/kn/korvane", {})) << "nothing to remove is no failure";
}

// Two layers of escaping add up here. Quoting an Exec argument puts a backslash before a quote,
// backtick, dollar or backslash, and the entry's string syntax then doubles each backslash. So a"b
// becomes a\\"b, and a single backslash becomes four. A percent sign is doubled because it would
// otherwise begin a field code.
TEST_F(DesktopAssociations, TheExecKeyQuotesTheProgramAsDesktopEntriesRequire) {
    struct Case {
        const char16_t* program;
        const char16_t* exec;
    } cases[] = {
        {u"/opt/my kn/korvane", u"\"/opt/my kn/korvane\""},
        {u"/opt/a\"b/k", u"\"/opt/a\\\\\"b/k\""},
        {u"/opt/$HOME/`x`/k", u"\"/opt/\\\\$HOME/\\\\`x\\\\`/k\""},
        {u"/opt/a\\b/k", u"\"/opt/a\\\\\\\\b/k\""},
        {u"/opt/100%/k", u"\"/opt/100%%/k\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopExecQuoted(c.program), c.exec) << Utf16ToUtf8(c.program);
}

TEST_F(DesktopAssociations, AFolderThatCannotBeMadeFailsTheWrite) {
    ScopedEnv data("XDG_DATA_HOME", Utf16ToUtf8(Path(u"data")));
    std::filesystem::create_directories(Utf16ToUtf8(Path(u"data")));
    // A regular file named data/mime makes it impossible to create data/mime/packages, and this
    // holds for the superuser too, whom missing permissions would not stop.
    Write(u"data/mime", "a file where the folder belongs");
    EXPECT_FALSE(WriteDesktopAssociations(u"/opt/kn/korvane", kTwoTypes));
}

// A stand-in for a refresh program that records the argument it was given.
void WriteRecordingStub(const std::string& file, const std::string& record) {
    // The script writes to a .tmp name and renames it, so the record appears under its final name
    // only when complete; WaitForFile looks at existence alone. Both paths stand in single quotes
    // in the script and so must not contain one. The stream is a temporary, closed at the end of
    // this statement, before the script can be run.
    std::ofstream(file) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + record + ".tmp' && mv '" + record +
                               ".tmp' '" + record + "'\n";
    chmod(file.c_str(), 0755);
}

bool WaitForFile(const std::string& file) {
    // The steady clock keeps the ten-second limit right even if the system time is changed
    // meanwhile.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        if (std::filesystem::exists(file))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(DesktopAssociations, TheRefreshStartsTheProgramsFoundOnThePathOnly) {
    const std::string bin = Utf16ToUtf8(Path(u"bin"));
    std::filesystem::create_directories(bin);
    WriteRecordingStub(bin + "/update-mime-database", bin + "/mime.rec");
    WriteRecordingStub(bin + "/update-desktop-database", bin + "/apps.rec");
    ScopedEnv data("XDG_DATA_HOME", Utf16ToUtf8(Path(u"data")));
    {
        // The stubs' folder comes first so that they win over installed tools of the same name;
        // the system folders must stay on the path because the stubs call mv.
        ScopedEnv path("PATH", bin + ":/usr/bin:/bin");
        EXPECT_TRUE(RefreshDesktopDatabases().empty());
        ASSERT_TRUE(WaitForFile(bin + "/mime.rec"));
        ASSERT_TRUE(WaitForFile(bin + "/apps.rec"));
        // The program gets the mime folder itself, not its packages subfolder. The line end comes
        // from the stub's printf.
        EXPECT_EQ(Read(u"bin/mime.rec"), Utf16ToUtf8(Path(u"data/mime")) + "\n");
        EXPECT_EQ(Read(u"bin/apps.rec"), Utf16ToUtf8(Path(u"data/applications")) + "\n");
    }
    std::filesystem::remove(bin + "/mime.rec");
    const std::string empty = Utf16ToUtf8(Path(u"empty"));
    std::filesystem::create_directories(empty);
    ScopedEnv path("PATH", empty);
    EXPECT_TRUE(RefreshDesktopDatabases().empty()) << "a missing program is no failure";
}

} // namespace
} // namespace kn
