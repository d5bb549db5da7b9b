#include "genpack1/my_types_tools.h"
#include "korvane/update_journal.h"
#include "platform/rtl/sha256.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/small_file_system.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/win/programs.h"
#include "platform/zip/zip_archive.h"
#include "verwatch/My_VersionUpdating_logic.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kn {
namespace {

namespace fs = std::filesystem;

// Removes the staged new files of the staging folders in the folder (their
// names end in ".new"): a new file that is gone when its turn to move comes.
void RemoveStagedFiles(const std::string& folder) {
    for (const auto& staging : fs::directory_iterator(folder))
        if (staging.path().filename().string().starts_with(".verwatch-staging-"))
            for (const auto& entry : fs::directory_iterator(staging.path()))
                if (entry.path().extension() == ".new")
                    fs::remove(entry.path());
}

// Writes a file in the folder until the disk is full.
void FillDisk(const std::string& folder) {
    std::ofstream filler(folder + "/filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
}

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
        // Once the library is in, the last file's new file is gone: the
        // commit fails and puts back what it moved.
        SetUpdateStepHook([this] {
            if (Read(u"P/libkwic.so") == "new library")
                RemoveStagedFiles(Utf16ToUtf8(Path(u"S")));
        });
        EXPECT_FALSE(installation.Commit());
        SetUpdateStepHook({});
    }
    EXPECT_EQ(Read(u"P/libkwic.so"), "old library");
    EXPECT_FALSE(Exists(u"P/tool")) << "a file that was not there before is gone again";
    EXPECT_FALSE(Exists(u"S/readme.txt"));
    for (const char16_t* folder : {u"P", u"S"})
        for (const auto& entry : fs::directory_iterator(Utf16ToUtf8(Path(folder))))
            EXPECT_EQ(entry.path().filename().string().find("staging"), std::string::npos) << entry.path();
}

// A link that leads out of the suite's folders (to the user's own stop list,
// to a folder, nowhere) is left alone and the new file goes beside it, and
// the installation says so; a library's link to its versioned file in the
// same folder has that file replaced.
TEST_F(UnzipTest, ALinkStaysALinkAndOnlyAFileOfItsOwnFolderIsReplacedThroughIt) {
    fs::create_directories(Utf16ToUtf8(Path(u"mine/folder")));
    Write(u"mine/English.stp", "my stop list");
    Write(u"P/libkwic.so.8", "old library");
    const struct {
        const char16_t* link;
        const char* leads_to;
        const char16_t* member;
        // Where the new file lands.
        const char16_t* installed;
    } cases[] = {
        {u"S/English.stp", "../mine/English.stp", u"English.stp", u"S/English.new.stp"},
        {u"P/libkwic.so", "libkwic.so.8", u"kwic.dll", u"P/libkwic.so.8"},
        {u"S/German.stp", "../nowhere/German.stp", u"German.stp", u"S/German.new.stp"},
        {u"S/French.stp", "../mine/folder", u"French.stp", u"S/French.new.stp"},
    };
    TZipArchive zip;
    zip.Create(Path(u"update.zip"));
    for (const auto& c : cases) {
        fs::create_symlink(c.leads_to, Utf16ToUtf8(Path(c.link)));
        zip.AddMember(c.member, "shipped " + Utf16ToUtf8(c.member));
    }
    zip.Close();
    std::vector<UnicodeString> notes;
    {
        TUpdateInstallation installation(Path(u"P/"), Path(u"S/"));
        EXPECT_EQ(installation.StageArchive(Path(u"update.zip"), {}), 4);
        EXPECT_TRUE(installation.Commit());
        notes = installation.Notes();
    }
    for (const auto& c : cases) {
        EXPECT_TRUE(fs::is_symlink(Utf16ToUtf8(Path(c.link)))) << Utf16ToUtf8(c.link);
        EXPECT_EQ(fs::read_symlink(Utf16ToUtf8(Path(c.link))), c.leads_to) << Utf16ToUtf8(c.link);
        EXPECT_EQ(Read(c.installed), "shipped " + Utf16ToUtf8(c.member)) << Utf16ToUtf8(c.link);
    }
    EXPECT_EQ(Read(u"mine/English.stp"), "my stop list");
    EXPECT_FALSE(Exists(u"nowhere")) << "no folder is made where a link leads";
    EXPECT_TRUE(fs::is_empty(Utf16ToUtf8(Path(u"mine/folder"))));
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0],
              Path(u"S/English.stp") +
                  u" is a link that leads out of the suite's folders: it was left as it is, and the new "
                  u"file was installed beside it as " +
                  Path(u"S/English.new.stp") + u".");
}

// A file of the user's already under the name beside (a merge kept from an
// earlier update, a file beside a link) stays: the new file takes the next
// free name beside, and the notes name both. The same update again reuses
// that name, which holds its own bytes.
TEST_F(UnzipTest, AFileOfTheUsersUnderTheNameBesideIsKeptAndTheNewOneTakesAFreeName) {
    fs::create_directories(Utf16ToUtf8(Path(u"mine")));
    Write(u"mine/English.stp", "my stop list");
    fs::create_symlink("../mine/English.stp", Utf16ToUtf8(Path(u"S/English.stp")));
    Write(u"S/English.new.stp", "my merged stop list");
    Write(u"S/history_list.txt", "my history");
    Write(u"S/history_list.new.txt", "my merged history");
    {
        TZipArchive zip;
        zip.Create(Path(u"update.zip"));
        zip.AddMember(u"English.stp", "shipped stop list");
        zip.AddMember(u"history_list.txt", "shipped history");
        zip.Close();
    }
    for (const int run : {1, 2}) {
        TUpdateInstallation installation(Path(u"P/"), Path(u"S/"));
        EXPECT_EQ(installation.StageArchive(Path(u"update.zip"), {}), 2) << run;
        EXPECT_TRUE(installation.Commit()) << run << ": " << Utf16ToUtf8(installation.Problem());
        const std::vector<UnicodeString> expected = {
            Path(u"S/English.stp") +
                u" is a link that leads out of the suite's folders: it was left as it is, and the new file "
                u"was "
                u"installed beside it as " +
                Path(u"S/English.new2.stp") + u".",
            Path(u"S/English.new.stp") +
                u" was there already and was kept as it is; the new file was installed as " +
                Path(u"S/English.new2.stp") + u".",
            Path(u"S/history_list.new.txt") +
                u" was there already and was kept as it is; the new file was installed as " +
                Path(u"S/history_list.new2.txt") + u".",
        };
        EXPECT_EQ(installation.Notes(), expected) << run;
    }
    EXPECT_EQ(Read(u"mine/English.stp"), "my stop list");
    EXPECT_EQ(Read(u"S/English.new.stp"), "my merged stop list");
    EXPECT_EQ(Read(u"S/English.new2.stp"), "shipped stop list");
    EXPECT_EQ(Read(u"S/history_list.txt"), "my history");
    EXPECT_EQ(Read(u"S/history_list.new.txt"), "my merged history");
    EXPECT_EQ(Read(u"S/history_list.new2.txt"), "shipped history");
    EXPECT_FALSE(Exists(u"S/English.new3.stp"));
    EXPECT_FALSE(Exists(u"S/history_list.new3.txt"));
}

// A link of a 255-byte name that leads out: the name beside is shortened
// (whole characters and a digest of the name), the update installs, and the
// same update again finds that name by the same rule.
TEST_F(UnzipTest, ALinkOfALongNameGetsAShortenedNameBeside) {
    fs::create_directories(Utf16ToUtf8(Path(u"mine")));
    Write(u"mine/list.stp", "my list");
    // 1 + 2 * 124 + 2 + 4 bytes: the cut falls inside a two-byte character.
    std::string long_name = "a";
    for (int i = 0; i < 124; ++i)
        long_name += "\xC3\xA9";
    long_name += "zz.stp";
    ASSERT_EQ(long_name.size(), 255u);
    fs::create_symlink("../mine/list.stp", Utf16ToUtf8(Path(u"S/")) + long_name);
    {
        TZipArchive zip;
        zip.Create(Path(u"update.zip"));
        zip.AddMember(Utf8ToUtf16(long_name), "shipped list");
        zip.Close();
    }
    // 255 - ".new.stp" - "~" and 16 digits leaves 230 bytes: one less, where
    // a character begins.
    const std::string beside =
        long_name.substr(0, 229) + "~" + Sha256Hex(long_name).substr(0, 16) + ".new.stp";
    ASSERT_LE(beside.size(), 255u);
    for (const int run : {1, 2}) {
        TUpdateInstallation installation(Path(u"P/"), Path(u"S/"));
        EXPECT_EQ(installation.StageArchive(Path(u"update.zip"), {}), 1) << run;
        EXPECT_TRUE(installation.Commit()) << run << ": " << Utf16ToUtf8(installation.Problem());
    }
    EXPECT_EQ(Read(Utf8ToUtf16("S/" + beside)), "shipped list");
    EXPECT_EQ(Read(u"mine/list.stp"), "my list");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Utf16ToUtf8(Path(u"S"))))
        ++entries;
    EXPECT_EQ(entries, 2u) << "the link and one file beside it";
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

// An update cut off at every step of its installation, and its recovery cut
// off at every step in turn: the next recovery leaves the program whole, all
// of the old build or all of the new, with no staging folder or journal.
class InterruptedUpdateTest : public UnzipTest {
protected:
    static constexpr int kCutStatus = 100;

    // The installed build, and an update that replaces a library and a
    // text of it and adds a library.
    void SetUpOldBuild() {
        for (const char16_t* folder : {u"P", u"S"}) {
            fs::remove_all(Utf16ToUtf8(Path(folder)));
            fs::create_directories(Utf16ToUtf8(Path(folder)));
        }
        Write(u"P/libkwic.so", "old library");
        Write(u"S/readme.txt", "old read me");
    }
    void SetUp() override {
        UnzipTest::SetUp();
        TZipArchive zip;
        zip.Create(Path(u"update.zip"));
        zip.AddMember(u"kwic.dll", "new library");
        zip.AddMember(u"fresh.dll", "fresh library");
        zip.AddMember(u"readme.txt", "new read me");
        zip.Close();
    }
    void TearDown() override {
        SetUpdateStepHook({});
        UnzipTest::TearDown();
    }

    // Runs the work in a child process that ends with _exit at its
    // `cut`-th step on the disk (0: none); answers the steps it took, or
    // kCutStatus when it was cut off. `before_each_step` runs first at every
    // step, as something else the user does meanwhile.
    static int StepsOrCut(int cut, const std::function<void()>& work,
                          const std::function<void()>& before_each_step = {}) {
        const pid_t child = fork();
        if (child == 0) {
            // A child that hangs is ended by the alarm, and the test fails
            // instead of waiting for it for ever.
            alarm(60);
            int steps = 0;
            SetUpdateStepHook([&steps, cut, &before_each_step] {
                if (before_each_step)
                    before_each_step();
                if (++steps == cut)
                    _exit(kCutStatus);
            });
            work();
            _exit(std::min(steps, kCutStatus - 1));
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Install() const {
        TUpdateInstallation installation(Path(u"P/"), Path(u"S/"));
        if (installation.StageArchive(Path(u"update.zip"), {}) != 3)
            return;
        installation.Commit();
    }
    // Run at every step of a blocked installation: the read me's new file is
    // gone once the moves have begun, so that its move fails and the
    // installation is undone.
    void Block() const {
        if (Read(u"P/.verwatch-journal").find("state moving") != std::string::npos)
            RemoveStagedFiles(Utf16ToUtf8(Path(u"S")));
    }
    void Recover() const { RecoverInterruptedUpdate(Path(u"P/")); }

    // "old", "new", or what is mixed.
    std::string Build() const {
        const std::pair<const char16_t*, std::pair<std::string, std::string>> files[] = {
            {u"P/libkwic.so", {"old library", "new library"}},
            {u"S/readme.txt", {"old read me", "new read me"}},
            {u"P/libfresh.so", {"", "fresh library"}},
        };
        int old_count = 0;
        int new_count = 0;
        std::string seen;
        for (const auto& [name, versions] : files) {
            const std::string bytes = fs::is_regular_file(Utf16ToUtf8(Path(name))) ? Read(name) : "";
            old_count += bytes == versions.first;
            new_count += bytes == versions.second;
            seen += Utf16ToUtf8(name) + "=" + (Exists(name) ? "\"" + bytes + "\" " : "absent ");
        }
        return old_count == 3 ? "old" : new_count == 3 ? "new" : "mixed: " + seen;
    }
    // Staging folders and the journal left anywhere.
    std::string Leftovers() const {
        std::string found;
        for (const char16_t* folder : {u"P", u"P/temp", u"S"}) {
            if (!Exists(folder))
                continue;
            for (const auto& entry : fs::directory_iterator(Utf16ToUtf8(Path(folder))))
                if (entry.path().filename().string().starts_with(".verwatch-staging-") ||
                    entry.path().filename() == ".verwatch-journal")
                    found += entry.path().string() + " ";
        }
        return found;
    }
};

TEST_F(InterruptedUpdateTest, ARecoveryMakesTheProgramWholeWhereverTheUpdateOrTheRecoveryWasCutOff) {
    for (const bool blocked : {false, true}) {
        const std::string run = blocked ? "an update undone, " : "an update, ";
        const auto install = [this] { Install(); };
        const std::function<void()> block = blocked ? std::function<void()>([this] { Block(); }) : nullptr;
        SetUpOldBuild();
        const int install_steps = StepsOrCut(0, install, block);
        ASSERT_GT(install_steps, 8) << run;
        ASSERT_LT(install_steps, kCutStatus) << run;
        EXPECT_EQ(Build(), blocked ? "old" : "new") << run;
        EXPECT_EQ(Leftovers(), "") << run;
        for (int cut = 1; cut <= install_steps; ++cut) {
            const std::string at = run + "install cut at step " + std::to_string(cut);
            SetUpOldBuild();
            ASSERT_EQ(StepsOrCut(cut, install, block), kCutStatus) << at;
            for (const char16_t* name : {u"P/libkwic.so", u"S/readme.txt"})
                EXPECT_TRUE(Exists(name)) << at << ": no name of the old build is ever missing";
            const int recovery_steps = StepsOrCut(0, [this] { Recover(); });
            ASSERT_GE(recovery_steps, 0) << at << ": the recovery ended by itself";
            const std::string recovered = Build();
            EXPECT_TRUE(recovered == "old" || recovered == "new") << at << ": " << recovered;
            EXPECT_TRUE(!blocked || recovered == "old") << at << ": " << recovered;
            EXPECT_EQ(Leftovers(), "") << at;
            // The same cut, with the recovery cut off in turn at each of its
            // steps, and recovered again. The cut is made anew each time: the
            // journal knows its folders and files by their identities, which
            // no copy of them has.
            for (int recovery_cut = 1; recovery_cut <= recovery_steps; ++recovery_cut) {
                const std::string where = at + ", recovery cut at step " + std::to_string(recovery_cut);
                SetUpOldBuild();
                ASSERT_EQ(StepsOrCut(cut, install, block), kCutStatus) << where;
                ASSERT_EQ(StepsOrCut(recovery_cut, [this] { Recover(); }), kCutStatus) << where;
                for (const char16_t* name : {u"P/libkwic.so", u"S/readme.txt"})
                    EXPECT_TRUE(Exists(name)) << where << ": no name of the old build is ever missing";
                Recover();
                EXPECT_EQ(Build(), recovered) << where;
                EXPECT_EQ(Leftovers(), "") << where;
            }
        }
    }
}

TEST_F(InterruptedUpdateTest, AFileTheUserPutUnderANewNameStaysAndTheNewOneGoesBesideIt) {
    // Once the moves have begun, the user saves a library of their own under the name the update
    // brings new. Wherever the update is cut off (or, cut off earlier, the user saves the library
    // before the next start), the user's library stays, and the update is whole: all new, with the
    // new library beside the user's, or all old.
    const auto users_library = [this] {
        if (!Exists(u"P/libfresh.so") &&
            Read(u"P/.verwatch-journal").find("state moving") != std::string::npos)
            Write(u"P/libfresh.so", "the user's library");
    };
    SetUpOldBuild();
    const int steps = StepsOrCut(
        0, [this] { Install(); }, users_library);
    ASSERT_GT(steps, 8);
    ASSERT_LT(steps, kCutStatus);
    EXPECT_EQ(Read(u"P/libfresh.so"), "the user's library");
    EXPECT_EQ(Read(u"P/libfresh.new.so"), "fresh library");
    for (int cut = 1; cut <= steps; ++cut) {
        const std::string at = "cut at step " + std::to_string(cut);
        SetUpOldBuild();
        ASSERT_EQ(StepsOrCut(
                      cut, [this] { Install(); }, users_library),
                  kCutStatus)
            << at;
        if (!Exists(u"P/libfresh.so"))
            Write(u"P/libfresh.so", "the user's library");
        Recover();
        EXPECT_EQ(Read(u"P/libfresh.so"), "the user's library") << at;
        const bool updated = Read(u"P/libkwic.so") == "new library";
        EXPECT_EQ(Read(u"S/readme.txt"), updated ? "new read me" : "old read me") << at;
        EXPECT_EQ(Read(u"P/libfresh.new.so"), updated ? "fresh library" : "") << at;
        EXPECT_EQ(Leftovers(), "") << at;
    }
}

// A first update cut off during its moves, then a second installation into
// the same folder that fails: the second recovers the first before it
// stages anything and never writes over its record, so the program ends
// whole, all of the first update or none of it, and nothing is left.
TEST_F(InterruptedUpdateTest, ASecondInstallationRecoversTheFirstAndNeverWritesOverItsRecord) {
    {
        TZipArchive zip;
        zip.Create(Path(u"second.zip"));
        zip.AddMember(u"other.dll", "second update's library");
        zip.Close();
    }
    const auto second = [this] {
        TUpdateInstallation installation(Path(u"P/"), Path(u"S/"));
        installation.StageArchive(Path(u"second.zip"), {});
        // Its archive list named one more that is missing.
        installation.StageArchive(Path(u"missing.zip"), {});
        EXPECT_FALSE(installation.Commit());
    };
    SetUpOldBuild();
    const int steps = StepsOrCut(0, [this] { Install(); });
    for (int cut = 1; cut <= steps; ++cut) {
        const std::string at = "first update cut at step " + std::to_string(cut);
        SetUpOldBuild();
        ASSERT_EQ(StepsOrCut(cut, [this] { Install(); }), kCutStatus) << at;
        const bool moving = Read(u"P/.verwatch-journal").find("state moving") != std::string::npos;
        second();
        Recover();
        const std::string build = Build();
        EXPECT_TRUE(build == "old" || build == "new") << at << ": " << build;
        EXPECT_TRUE(!moving || build == "new") << at << ": a cut-off update's moves are finished";
        EXPECT_FALSE(Exists(u"P/libother.so")) << at;
        EXPECT_EQ(Leftovers(), "") << at;
    }
}

// The lock is one only someone who may install can take: a user who may
// only read the program folder cannot keep the administrator's update out
// by locking the folder or the lock file.
TEST_F(InterruptedUpdateTest, AReaderOfTheProgramFolderCannotHoldOffAnUpdate) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a reader of another user needs root";
    SetUpOldBuild();
    RecoverInterruptedUpdate(Path(u"P/"));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t reader = fork();
    if (reader == 0) {
        // A handle of the folder as any reader has one (the test's folders
        // above it are closed to other users).
        const int folder = open(Utf16ToUtf8(Path(u"P")).c_str(), O_RDONLY | O_DIRECTORY);
        if (setresgid(12345, 12345, 12345) != 0 || setresuid(12345, 12345, 12345) != 0)
            _exit(2);
        flock(folder, LOCK_EX | LOCK_NB);
        const int again = open(Utf16ToUtf8(Path(u"P/.verwatch-lock")).c_str(), O_RDONLY);
        flock(again, LOCK_EX | LOCK_NB);
        [[maybe_unused]] const ssize_t told = write(ready[1], "x", 1);
        pause();
        _exit(0);
    }
    char told = 0;
    ASSERT_EQ(read(ready[0], &told, 1), 1);
    {
        TUpdateInstallation installation(Path(u"P/"), Path(u"S/"));
        EXPECT_EQ(installation.StageArchive(Path(u"update.zip"), {}), 3);
        EXPECT_TRUE(installation.Commit()) << Utf16ToUtf8(installation.Problem());
    }
    kill(reader, SIGKILL);
    waitpid(reader, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(Build(), "new");
}

// Root started a program from a folder its group may write (the start's
// recovery made the lock file there), or an earlier version made the lock
// for its group to read only: a user of that group installs an update
// there all the same.
TEST_F(InterruptedUpdateTest, AfterRootStartedAProgramAUserWhoMayWriteTheFolderCanUpdateIt) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a user of the folder's group needs root";
    constexpr gid_t kGroup = 12345;
    constexpr uid_t kUser = 12346;
    {
        TZipArchive zip;
        zip.Create(Path(u"programs.zip"));
        zip.AddMember(u"kwic.dll", "new library");
        zip.AddMember(u"fresh.dll", "fresh library");
        zip.Close();
    }
    for (const bool earlier_lock : {false, true}) {
        const std::string run =
            earlier_lock ? "a lock an earlier version made" : "a lock made at root's start";
        SetUpOldBuild();
        ASSERT_EQ(chown(Utf16ToUtf8(Path(u"P")).c_str(), 0, kGroup), 0);
        ASSERT_EQ(chmod(Utf16ToUtf8(Path(u"P")).c_str(), 0775), 0);
        RecoverInterruptedUpdate(Path(u"P/"));
        const std::string lock = Utf16ToUtf8(Path(u"P/.verwatch-lock"));
        if (earlier_lock) {
            ASSERT_EQ(chown(lock.c_str(), 0, 0), 0);
            ASSERT_EQ(chmod(lock.c_str(), 0640), 0);
            ASSERT_EQ(chown(lock.c_str(), 0, kGroup), 0);
        }
        const pid_t user = fork();
        if (user == 0) {
            // The test's folders above are closed to other users: the user
            // reaches P and the archive from the folder they are in.
            const gid_t groups[] = {kGroup};
            if (chdir(Utf16ToUtf8(folder_).c_str()) != 0 || setgroups(1, groups) != 0 ||
                setresgid(kGroup, kGroup, kGroup) != 0 || setresuid(kUser, kUser, kUser) != 0)
                _exit(2);
            TUpdateInstallation installation(u"P/", u"S/");
            if (installation.StageArchive(u"programs.zip", {}) != 2)
                _exit(3);
            _exit(installation.Commit() ? 0 : 4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(user, &status, 0), user);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run << ": " << status;
        EXPECT_EQ(Read(u"P/libkwic.so"), "new library") << run;
        EXPECT_EQ(Read(u"P/libfresh.so"), "fresh library") << run;
        struct stat st {};
        ASSERT_EQ(stat(lock.c_str(), &st), 0);
        EXPECT_EQ(st.st_gid, kGroup) << run;
        if (!earlier_lock) {
            EXPECT_EQ(st.st_mode & 07777, 0660u) << run;
        }
    }
}

TEST_F(InterruptedUpdateTest, AnUpdateCutOffWhileMovingIsFinishedAndSaysSo) {
    SetUpOldBuild();
    // Cut off between two moves: the journal says "moving".
    int cut = 1;
    while (cut < kCutStatus) {
        SetUpOldBuild();
        ASSERT_EQ(StepsOrCut(cut, [this] { Install(); }), kCutStatus);
        if (Read(u"P/libkwic.so") == "new library" && Read(u"S/readme.txt") == "old read me")
            break;
        ++cut;
    }
    ASSERT_LT(cut, kCutStatus);
    EXPECT_NE(Leftovers(), "");
    const TUpdateRecovery recovery = RecoverInterruptedUpdate(Path(u"P/"));
    EXPECT_TRUE(recovery.found);
    EXPECT_TRUE(recovery.whole);
    EXPECT_EQ(recovery.message, u"An update that was cut off was finished: its 3 files are in place.");
    EXPECT_EQ(Build(), "new");
    EXPECT_EQ(Leftovers(), "");
    EXPECT_EQ(RecoverInterruptedUpdate(Path(u"P/")).message, u"") << "nothing is left to do";
}

TEST_F(InterruptedUpdateTest, AnUpdateCutOffOnceEveryFileWasInPlaceSaysSo) {
    SetUpOldBuild();
    const auto cut_once_ending = [this] {
        if (Read(u"P/.verwatch-journal").find("state ending") != std::string::npos)
            _exit(kCutStatus);
    };
    ASSERT_EQ(StepsOrCut(
                  0, [this] { Install(); }, cut_once_ending),
              kCutStatus);
    EXPECT_EQ(Build(), "new");
    EXPECT_NE(Leftovers(), "");
    const TUpdateRecovery recovery = RecoverInterruptedUpdate(Path(u"P/"));
    EXPECT_TRUE(recovery.whole);
    EXPECT_FALSE(recovery.changed_program_files);
    EXPECT_EQ(recovery.message, u"An update that was cut off once every file was in place left its staging "
                                u"folders behind; they were removed.");
    EXPECT_EQ(Leftovers(), "");
}

// The data folder deleted after an update was cut off during its moves, or
// deleted and made again: the program folder's part is finished alone, the
// data folder's part is reported once, and the next update installs.
TEST_F(InterruptedUpdateTest, ADataFolderGoneSinceAnUpdateWasCutOffLeavesTheProgramFolderToBeFinished) {
    const auto cut_after_first_move = [this] {
        if (Read(u"P/libkwic.so") == "new library")
            _exit(kCutStatus);
    };
    for (const bool made_again : {false, true}) {
        const std::string run = made_again ? "made again" : "deleted";
        SetUpOldBuild();
        ASSERT_EQ(StepsOrCut(
                      0, [this] { Install(); }, cut_after_first_move),
                  kCutStatus)
            << run;
        fs::remove_all(Utf16ToUtf8(Path(u"S")));
        if (made_again)
            fs::create_directories(Utf16ToUtf8(Path(u"S")));
        const TUpdateRecovery recovery = RecoverInterruptedUpdate(Path(u"P/"));
        EXPECT_TRUE(recovery.whole) << run;
        const UnicodeString said =
            u"An update that was cut off was finished: its 2 files are in place. The "
            u"folder " +
            Path(u"S") +
            u", which it also installed into, is not there any more or is another folder "
            u"now: its part there was left out (its staging folder was " +
            Path(u"S/.verwatch-staging-");
        EXPECT_TRUE(recovery.message.starts_with(said) && recovery.message.ends_with(u")."))
            << run << ": " << Utf16ToUtf8(recovery.message);
        EXPECT_EQ(Read(u"P/libkwic.so"), "new library") << run;
        EXPECT_EQ(Read(u"P/libfresh.so"), "fresh library") << run;
        EXPECT_EQ(Leftovers(), "") << run;
        EXPECT_EQ(RecoverInterruptedUpdate(Path(u"P/")).message, u"") << run << ": said once";
        fs::create_directories(Utf16ToUtf8(Path(u"S")));
        TUpdateInstallation next(Path(u"P/"), Path(u"S/"));
        EXPECT_EQ(next.StageArchive(Path(u"update.zip"), {}), 3) << run;
        EXPECT_TRUE(next.Commit()) << run << ": " << Utf16ToUtf8(next.Problem());
        EXPECT_EQ(Read(u"S/readme.txt"), "new read me") << run;
    }
}

// A move fails while the program folder's disk is full: the files already
// moved are put back all the same (renames need no room), and the staging
// folders go, though the record cannot be written any more.
TEST_F(InterruptedUpdateTest, AMoveThatFailsOnAFullDiskPutsBackWhatWasMoved) {
    const ScopedSmallFileSystem disk(Utf16ToUtf8(Path(u"P")), "size=64k");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    Write(u"P/libkwic.so", "old library");
    Write(u"S/readme.txt", "old read me");
    TUpdateInstallation installation(Path(u"P/"), Path(u"S/"));
    ASSERT_EQ(installation.StageArchive(Path(u"update.zip"), {}), 3);
    SetUpdateStepHook([this] {
        if (Read(u"P/libkwic.so") == "new library" && !Exists(u"P/filler")) {
            FillDisk(Utf16ToUtf8(Path(u"P")));
            RemoveStagedFiles(Utf16ToUtf8(Path(u"S")));
        }
    });
    EXPECT_FALSE(installation.Commit());
    SetUpdateStepHook({});
    EXPECT_TRUE(Exists(u"P/filler")) << "the disk filled on the way";
    EXPECT_EQ(installation.Problem(), u"");
    EXPECT_EQ(Build(), "old");
    EXPECT_EQ(Leftovers(), "");
}

// Staging fills the program folder's disk: the installation fails, and its
// copies go at once, though no record can be written, so that the disk has
// its room back.
TEST_F(InterruptedUpdateTest, AnUpdateThatFillsTheDiskWhileStagingLeavesNoCopyBehind) {
    const ScopedSmallFileSystem disk(Utf16ToUtf8(Path(u"P")), "size=64k");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    Write(u"P/libkwic.so", "old library");
    {
        TZipArchive zip;
        zip.Create(Path(u"large.zip"));
        zip.AddMember(u"kwic.dll", std::string(40 * 1024, 'k'));
        zip.AddMember(u"large.dll", std::string(40 * 1024, 'l'));
        zip.Close();
    }
    {
        TUpdateInstallation installation(Path(u"P/"), Path(u"S/"));
        EXPECT_EQ(installation.StageArchive(Path(u"large.zip"), {}), 0);
        EXPECT_FALSE(installation.Commit());
    }
    EXPECT_EQ(Leftovers(), "");
    EXPECT_EQ(Read(u"P/libkwic.so"), "old library");
    EXPECT_FALSE(Exists(u"P/liblarge.so"));
    Write(u"P/room", std::string(40 * 1024, 'r'));
    EXPECT_EQ(fs::file_size(Utf16ToUtf8(Path(u"P/room"))), 40u * 1024) << "the disk has its room back";
}

// A program folder on a FUSE file system, which refuses the rename that
// never replaces: the update that brings a new file installs all the same,
// and a file that appeared under the new name meanwhile still stays.
TEST_F(InterruptedUpdateTest, AnUpdateInstallsOnAFileSystemThatRefusesTheRenameThatNeverReplaces) {
    fs::create_directories(Utf16ToUtf8(Path(u"P-on-disk")));
    const ScopedFuseFolder fuse(Utf16ToUtf8(Path(u"P-on-disk")), Utf16ToUtf8(Path(u"P")));
    if (!fuse.Mounted())
        GTEST_SKIP() << fuse.Why();
    Write(u"P/libkwic.so", "old library");
    Write(u"S/readme.txt", "old read me");
    TUpdateInstallation installation(Path(u"P/"), Path(u"S/"));
    ASSERT_EQ(installation.StageArchive(Path(u"update.zip"), {}), 3);
    EXPECT_TRUE(installation.Commit()) << Utf16ToUtf8(installation.Problem());
    EXPECT_EQ(Build(), "new");
    EXPECT_EQ(Leftovers(), "");
}

TEST_F(InterruptedUpdateTest, NoRecoveryTouchesAnInstallationThatRuns) {
    SetUpOldBuild();
    TUpdateInstallation installation(Path(u"P/"), Path(u"S/"));
    ASSERT_EQ(installation.StageArchive(Path(u"update.zip"), {}), 3);
    const TUpdateRecovery recovery = RecoverInterruptedUpdate(Path(u"P/"));
    EXPECT_FALSE(recovery.found);
    EXPECT_NE(Leftovers(), "") << "the staged files stay";
    TUpdateInstallation second(Path(u"P/"), Path(u"S/"));
    EXPECT_EQ(second.StageArchive(Path(u"update.zip"), {}), 0);
    EXPECT_EQ(second.Problem(), u"another update is being installed into " + Path(u"P/"));
    // One that staged nothing (its list of archives was empty) leaves the journal alone too.
    const std::string journal = Read(u"P/.verwatch-journal");
    ASSERT_NE(journal, "");
    TUpdateInstallation empty(Path(u"P/"), Path(u"S/"));
    EXPECT_FALSE(empty.Commit());
    EXPECT_EQ(empty.Problem(), u"another update is being installed into " + Path(u"P/"));
    EXPECT_EQ(Read(u"P/.verwatch-journal"), journal);
    ASSERT_TRUE(installation.Commit());
    EXPECT_EQ(Build(), "new");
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

TEST_F(DownloadFolderTest, OnlyOneCheckerAtATimeHoldsTheDownloadFolder) {
    {
        const TDownloadFolderLock first(Path(u"updates/"));
        ASSERT_TRUE(first.Held());
        EXPECT_EQ(fs::status(Utf16ToUtf8(Path(u"updates"))).permissions() & fs::perms::all,
                  fs::perms::owner_all);
        const TDownloadFolderLock second(Path(u"updates/"));
        EXPECT_FALSE(second.Held());
        EXPECT_TRUE(second.Busy());
    }
    const TDownloadFolderLock after(Path(u"updates/"));
    EXPECT_TRUE(after.Held()) << "free once the first has ended";
    // A link, or a folder others may enter, is no download folder.
    fs::create_directories(Utf16ToUtf8(Path(u"open")));
    fs::permissions(Utf16ToUtf8(Path(u"open")), fs::perms::all);
    fs::create_directory_symlink(Utf16ToUtf8(Path(u"updates")), Utf16ToUtf8(Path(u"link")));
    for (const char16_t* refused : {u"open/", u"link/"}) {
        const TDownloadFolderLock lock(Path(refused));
        EXPECT_FALSE(lock.Held()) << Utf16ToUtf8(refused);
        EXPECT_FALSE(lock.Busy()) << Utf16ToUtf8(refused);
    }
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
