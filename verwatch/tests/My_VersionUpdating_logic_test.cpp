#include "genpack1/my_types_tools.h"
#include "platform/rtl/sha256.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/win/programs.h"
#include "platform/zip/zip_archive.h"
#include "verwatch/My_VersionUpdating_logic.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kn {
namespace {

namespace fs = std::filesystem;

class UnzipTest : public TempFileFixture {
protected:
    UnzipTest() : TempFileFixture(u"verwatch_unzip") {}
    void SetUp() override {
        TempFileFixture::SetUp();
        fs::create_directories(Utf16ToUtf8(Path(u"P")));
        fs::create_directories(Utf16ToUtf8(Path(u"S")));
    }
    bool Exists(std::u16string_view name) const { return fs::exists(Utf16ToUtf8(Path(name))); }
    unsigned Mode(std::u16string_view name) const {
        struct stat st {};
        stat(Utf16ToUtf8(Path(name)).c_str(), &st);
        return st.st_mode & 0777;
    }
};

TEST_F(UnzipTest, EachMemberGoesWhereItsKindSaysOrNowhere) {
    Write(u"P/libkwic.so", "old library");
    {
        TZipArchive zip;
        zip.Create(Path(u"update.zip"));
        const std::pair<const char16_t*, std::string> members[] = {
            {u"kwic.dll", "new library"},
            {u"tool.exe", "a program"},
            {u"pkg.bpl", "a package"},
            {u"docs/readme.txt", "read me"},
            {u"verwatch.exe", "the next checker"},
            {u"local.ini", "[settings]"},
            {u"settings_folder.txt", "[Settings]\nfolder=/elsewhere\n"},
            {u"OLD.INI", "[settings]"},
            {u"kn8occasional.dll", "protected"},
            {u"empty.txt", ""},
            {u"notes", "no extension"},
            {u"a.zip", "zipped"},
            {u"b.res", "resource"},
            {u"c.md", "unknown kind"},
            {u"../evil.dll", "outside"},
            {u"/abs.dll", "absolute"},
        };
        for (const auto& [name, bytes] : members)
            zip.AddMember(name, bytes);
        zip.Close();
    }
    EXPECT_EQ(UnzipOneDownload(Path(u"update.zip"), Path(u"P/"), Path(u"S/"), {}), 5);
    EXPECT_EQ(Read(u"P/libkwic.so"), "new library") << "an existing file is replaced";
    EXPECT_EQ(Read(u"P/tool"), "a program");
    EXPECT_EQ(Mode(u"P/tool"), 0755u);
    EXPECT_EQ(Read(u"P/libpkg.so"), "a package");
    EXPECT_EQ(Read(u"S/readme.txt"), "read me");
    EXPECT_EQ(Read(u"P/temp/verwatch"), "the next checker");
    EXPECT_EQ(Read(u"P/temp/verwatch.sha256"), Sha256Hex("the next checker") + "\n");
    for (const char16_t* absent :
         {u"P/local.ini", u"S/local.ini", u"S/settings_folder.txt", u"S/OLD.INI", u"P/kn8occasional.dll",
          u"P/libkn8occasional.so", u"S/empty.txt", u"S/notes", u"P/notes", u"S/a.zip", u"S/b.res", u"S/c.md",
          u"evil.dll", u"libevil.so", u"P/libevil.so", u"P/libabs.so", u"P/verwatch"})
        EXPECT_FALSE(Exists(absent)) << Utf16ToUtf8(absent);
}

TEST_F(UnzipTest, ADamagedOrMissingArchiveGivesNoFile) {
    Write(u"broken.zip", "PK not really a zip");
    EXPECT_EQ(UnzipOneDownload(Path(u"broken.zip"), Path(u"P/"), Path(u"S/"), {}), 0);
    EXPECT_EQ(UnzipOneDownload(Path(u"missing.zip"), Path(u"P/"), Path(u"S/"), {}), 0);
}

TEST_F(UnzipTest, AFailedMoveIntoPlacePutsEveryReplacedFileBack) {
    Write(u"P/libkwic.so", "old library");
    {
        TZipArchive zip;
        zip.Create(Path(u"update.zip"));
        zip.AddMember(u"kwic.dll", "new library");
        zip.AddMember(u"tool.exe", "a program");
        zip.AddMember(u"readme.txt", "read me");
        zip.Close();
    }
    {
        TUpdateInstallation installation(Path(u"P/"), Path(u"S/"));
        ASSERT_EQ(installation.StageArchive(Path(u"update.zip"), {}), 3);
        EXPECT_EQ(Read(u"P/libkwic.so"), "old library") << "nothing moves while staging";
        // The last file's place is taken after it was staged.
        fs::create_directories(Utf16ToUtf8(Path(u"S/readme.txt/sub")));
        EXPECT_FALSE(installation.Commit());
    }
    EXPECT_EQ(Read(u"P/libkwic.so"), "old library");
    EXPECT_FALSE(Exists(u"P/tool")) << "a file that was not there before is gone again";
    EXPECT_TRUE(Exists(u"S/readme.txt/sub"));
    for (const char16_t* folder : {u"P", u"S"})
        for (const auto& entry : fs::directory_iterator(Utf16ToUtf8(Path(folder))))
            EXPECT_EQ(entry.path().filename().string().find("staging"), std::string::npos) << entry.path();
}

TEST_F(UnzipTest, ALaterArchiveGivesTheFileOfAName) {
    for (const auto& [archive, bytes] : {std::pair{u"a.zip", "first"}, std::pair{u"b.zip", "second"}}) {
        TZipArchive zip;
        zip.Create(Path(archive));
        zip.AddMember(u"kwic.dll", bytes);
        zip.Close();
    }
    TUpdateInstallation installation(Path(u"P/"), Path(u"S/"));
    EXPECT_EQ(installation.StageArchive(Path(u"a.zip"), {}), 1);
    EXPECT_EQ(installation.StageArchive(Path(u"b.zip"), {}), 1);
    ASSERT_TRUE(installation.Commit());
    EXPECT_EQ(Read(u"P/libkwic.so"), "second");
}

TEST(MemberNames, TheLastPartIsTheNameAndEscapesAreRefused) {
    const struct {
        const char16_t* stored;
        const char16_t* name;
        bool refused;
    } cases[] = {
        {u"a/b/c.txt", u"c.txt", false},
        {u"a\\b\\c.txt", u"c.txt", false},
        {u"c.txt", u"c.txt", false},
        {u"dir/", u"", false},
        {u"dir/.", u"", false},
        {u"../c.txt", u"", true},
        {u"a/../c.txt", u"", true},
        {u"a\\..\\c.txt", u"", true},
        {u"/c.txt", u"", true},
        {u"\\c.txt", u"", true},
        {u"C:c.txt", u"", true},
        {u"..", u"", true},
        {u"a..b.txt", u"a..b.txt", false},
    };
    for (const auto& c : cases) {
        bool refused = !c.refused;
        EXPECT_EQ(MemberInstallName(c.stored, refused), c.name) << Utf16ToUtf8(c.stored);
        EXPECT_EQ(refused, c.refused) << Utf16ToUtf8(c.stored);
    }
}

class DownloadFolderTest : public TempFileFixture {
protected:
    DownloadFolderTest() : TempFileFixture(u"verwatch_downloads") {}
};

TEST_F(DownloadFolderTest, ZipEntriesGoLinksWithoutTheirTargetsAndFoldersStay) {
    fs::create_directories(Utf16ToUtf8(Path(u"Kvane/dir.zip")));
    Write(u"Kvane/old.zip", "old");
    Write(u"Kvane/keep.txt", "kept");
    Write(u"outside.zip", "the link's target");
    fs::create_symlink(Utf16ToUtf8(Path(u"outside.zip")), Utf16ToUtf8(Path(u"Kvane/link.zip")));
    CleanDownloadFolder(Path(u"Kvane/"));
    EXPECT_FALSE(fs::exists(Utf16ToUtf8(Path(u"Kvane/old.zip"))));
    EXPECT_FALSE(fs::is_symlink(Utf16ToUtf8(Path(u"Kvane/link.zip"))));
    EXPECT_EQ(Read(u"outside.zip"), "the link's target");
    EXPECT_TRUE(fs::is_directory(Utf16ToUtf8(Path(u"Kvane/dir.zip"))));
    EXPECT_EQ(Read(u"Kvane/keep.txt"), "kept");
}

TEST(VersionCheckerDownloads, LieOnDiskInThePrivateCacheFolderOfTheInstance) {
    const std::string cache = std::getenv("XDG_CACHE_HOME");
    const std::string instance = std::getenv("KORVANE_INSTANCE");
    const UnicodeString folder = VersionCheckerDownloadFolder();
    EXPECT_EQ(folder, Utf8ToUtf16(cache + "/korvane-" + instance + "/updates/"));
    EXPECT_EQ(fs::status(cache + "/korvane-" + instance).permissions() & fs::perms::all,
              fs::perms::owner_all);
}

TEST(StartArguments, OnlyAnHttpsAddressBecomesTheBaseAddress) {
    const UnicodeString project_default = UpdateServerBaseAddress();
    for (const char16_t* ignored : {u"http://mirror.example.org/", u"word", u"file:///tmp/"}) {
        TakeStartArguments({ignored});
        EXPECT_EQ(UpdateServerBaseAddress(), project_default) << Utf16ToUtf8(ignored);
    }
    TakeStartArguments({});
    EXPECT_EQ(UpdateServerBaseAddress(), project_default);
    TakeStartArguments({u"https://mirror.example.org/kn"});
    EXPECT_EQ(UpdateServerBaseAddress(), u"https://mirror.example.org/kn/");
    EXPECT_FALSE(UpdateServerIsDefault());
    SetUpdateServerBaseAddress(project_default);
    EXPECT_TRUE(UpdateServerIsDefault());
}

} // namespace
} // namespace kn
