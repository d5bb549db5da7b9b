// The version checker's window in the test's own process (offscreen), run
// against an update "server" of files: a control file and archives in a
// folder, fetched through file: addresses.
#include "components/styledlist/user_and_system_utils.h"
#include "genpack1/my_types_tools.h"
#include "korvane/WebUpdating_utilities.h"
#include "korvane/update_journal.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sha256.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/qt_application.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/styled_controls_extra.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"
#include "platform/zip/zip_archive.h"
#include "verwatch/My_VersionUpdating.h"
#include "verwatch/My_VersionUpdating_logic.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::PumpUntil;

using TMembers = std::vector<std::pair<UnicodeString, std::string>>;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so a comparison
// with expected text fails instead of throwing. It takes a full path, which suits files outside
// the test's folder, such as the settings information and the downloads.
std::string ReadFile(const UnicodeString& file) {
    std::ifstream in(Utf16ToUtf8(file), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keeps one window in form_ and the folders around it: P is the program folder handed to the
// window, S the data folder named in the settings information, and server holds the control file
// and the archives. A test first prepares these, then calls Open, then Check, and closes the
// window before it looks for a started controller.
class VersionCheckerWindow : public TempFileFixture {
public:
    VersionCheckerWindow() : TempFileFixture(u"verwatch_window") {}

    void SetUp() override {
        // The last argument 0 keeps a platform already chosen in the environment. The variable is
        // set before the application is asked for, because Qt reads it when the application object
        // is constructed.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        TestWidgetApplication("verwatch_tests");
        TempFileFixture::SetUp();
        for (const char16_t* folder : {u"P", u"S", u"server"})
            fs::create_directories(Utf16ToUtf8(Path(folder)));
        // The stub controller: its build is the suite's own, as is this
        // test program's.
        fs::copy_file(Utf16ToUtf8(kn::ProgramFolder() + u"fake_korvane"), Utf16ToUtf8(Path(u"P/korvane")));
        // Set in this process's environment so that a controller started from it inherits the name
        // of its record. ControllerStarted looks for that same file.
        setenv("KN_FAKE_KORVANE_RECORD", Utf16ToUtf8(Path(u"started.txt")).c_str(), 1);
        // Written before any window opens, since a window takes its data folder from this
        // information when it is opened.
        WriteSettingsFolderInfo(Path(u"S"));
        // The default offers a build but lists no archives. A test that needs files overwrites it,
        // usually through ServeTheUpdate.
        ServeControlFile("8.0.0.1", {});
        // The lambda reads control_url_ when it runs, not here, so a test can still set another
        // address after SetUp, before it opens its window. It holds a pointer to the fixture,
        // which is why TearDown replaces the hook with an empty one. The ASSERT leaves the lambda,
        // not the test.
        SetUpdaterAccountHook([this](TWebUpdate& updater) {
            ASSERT_TRUE(updater.SetURL(control_url_.empty() ? u"file://" + Path(u"server/KNUpdate8.inf")
                                                            : control_url_));
        });
    }
    void TearDown() override {
        // The window goes first, while the hook and the environment it was opened with are still
        // in place.
        form_.reset();
        SetUpdaterAccountHook({});
        unsetenv("KN_FAKE_KORVANE_RECORD");
        // This file is not under the test's folder, so it is removed by hand. A test may have
        // deleted it already: fs::remove then just returns false.
        fs::remove(Utf16ToUtf8(FilenameForSettingsFolderInfo()));
        TempFileFixture::TearDown();
    }

    using TempFileFixture::Path;
    using TempFileFixture::Write;

    // The text "self" is also accepted in place of a path: the window then uses its program folder
    // as the data folder. A failed ASSERT in here ends this helper, and the calling test goes on.
    static void WriteSettingsFolderInfo(const UnicodeString& folder) {
        const UnicodeString info = FilenameForSettingsFolderInfo();
        ForceDirectories(ExtractFilePath(info));
        ASSERT_TRUE(SafeReplaceFile(info, "[Settings]\nfolder=" + Utf16ToUtf8(folder) + "\n"));
    }

    // Puts the archive in the server folder. A test that makes an archive again under the same
    // name has to serve the control file again too, because the digest listed there belongs to the
    // former bytes.
    void MakeArchive(const UnicodeString& name, const TMembers& members) {
        TZipArchive zip;
        zip.Create(Path(u"server/" + name));
        for (const auto& [member, bytes] : members)
            zip.AddMember(member, bytes);
        zip.Close();
    }
    // Works on the archive as it lies in the server folder at the moment of the call, so it has to
    // be called after the last change to that archive.
    std::string Digest(const UnicodeString& archive) const {
        std::string hex;
        Sha256OfFile(Path(u"server/" + archive), hex);
        return hex;
    }
    // The control file naming the build and listing the archives with
    // their digests (or the digest given).
    void ServeControlFile(const std::string& build,
                          const std::vector<std::pair<UnicodeString, std::string>>& files) {
        // The archives are listed in the order given, and tests that count downloads depend on it:
        // with a.zip first and b.zip second, index 1 is b.zip. Digests are written as they come,
        // so that a test can list a wrong one.
        std::string text = "version date=2027-03-01\noverall build=" + build + "\n";
        for (const auto& [name, digest] : files)
            text += "file=" + Utf16ToUtf8(name) + " sha256=" + digest + "\n";
        Write(u"server/KNUpdate8.inf", text);
    }
    // a.zip with a library and a text, b.zip with a program.
    void ServeTheUpdate() {
        // The members cover both folders and the renaming: kwic.dll arrives as P/libkwic.so,
        // readme.txt as S/readme.txt and tool.exe as P/tool. That makes the 3 files the status
        // text counts.
        MakeArchive(u"a.zip", {{u"kwic.dll", "library"}, {u"readme.txt", "read me"}});
        MakeArchive(u"b.zip", {{u"tool.exe", "program"}});
        ServeControlFile("8.0.0.1", {{u"a.zip", Digest(u"a.zip")}, {u"b.zip", Digest(u"b.zip")}});
    }

    TForm1& Open() {
        // The new window is constructed before the assignment destroys the one held so far, so
        // loops close the old window first to keep two from living side by side. The reference
        // returned is valid until form_ is reset.
        form_ = std::make_unique<TForm1>(nullptr, Path(u"P"));
        form_->Show();
        return *form_;
    }
    // The tests read the status right after this call, so they depend on the whole check,
    // downloads and installing included, being over when Click returns.
    void Check() { form_->ButtonStart->Click(); }
    bool Exists(std::u16string_view name) const { return fs::exists(Utf16ToUtf8(Path(name))); }
    // The record is written by another process. Where a start is expected, the tests therefore
    // wait with PumpUntil instead of looking once.
    bool ControllerStarted() const { return Exists(u"started.txt"); }
    // Looks for the three files of ServeTheUpdate under their installed names, in P and S. A test
    // that installs into another folder has to check that folder itself.
    bool NothingInstalled() const {
        return !Exists(u"P/libkwic.so") && !Exists(u"S/readme.txt") && !Exists(u"P/tool");
    }
    // Closes the window as the user does; a box, when one shows, is
    // answered OK.
    std::vector<ShownMessageBox> CloseWindow() {
        // Must exist before the window is destroyed, because the reinstall message is shown while
        // form_ is being reset. After a successful update no box appears, the queued answer stays
        // unused and the transcript is empty.
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        form_.reset();
        return boxes.Transcript();
    }

    // Starts with a slash so that it can be appended straight to a folder name. Its last part has
    // to equal the journal's id set in UpdateCutBetweenItsMoves.
    static constexpr char kStaging[] = "/.verwatch-staging-0123456789abcdef";

    // An update of the program folder (under the test's folder) cut off between its two moves: the
    // library is in, the text staged. Answers its journal, not yet written.
    TUpdateJournal UpdateCutBetweenItsMoves(std::u16string_view program_name) {
        // Builds the state in the order an update would reach it: staging folders, old files in
        // place, new files staged, the journal's values taken, and then the first of the two
        // moves. The second move is left out.
        const std::string program = Utf16ToUtf8(Path(program_name));
        const std::string data = Utf16ToUtf8(Path(u"S"));
        for (const std::string& folder : {program, data})
            fs::create_directories(folder + kStaging);
        std::ofstream(program + "/libkwic.so") << "old library";
        // The number in a staged name is the file's position in journal.files, counted over both
        // folders: the library is 0 in the program folder and the read me is 1 in the data folder.
        std::ofstream(program + kStaging + "/0.new") << "new library";
        std::ofstream(data + "/readme.txt") << "old read me";
        std::ofstream(data + kStaging + "/1.new") << "new read me";
        // lstat describes the name itself, so a symbolic link would be recorded as a link and not
        // as its target.
        const auto stat_of = [](const std::string& name) {
            struct stat st {};
            lstat(name.c_str(), &st);
            return st;
        };
        // Device and inode identify the folder itself and not just its path, so they are read from
        // the real folders just made.
        const auto root = [&](const std::string& folder) {
            const struct stat st = stat_of(folder);
            return TJournalRoot{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                                folder};
        };
        // A rename within one file system keeps both the inode and the modification time. The
        // identity taken from 0.new therefore still fits the library after it has been moved to
        // its final name.
        const auto identity = [&](const std::string& name) {
            const struct stat st = stat_of(name);
            return TFileIdentity{static_cast<std::uint64_t>(st.st_ino), st.st_mtim.tv_sec,
                                 st.st_mtim.tv_nsec};
        };
        TUpdateJournal journal;
        journal.id = "0123456789abcdef";
        journal.state = TJournalState::moving;
        journal.roots = {root(program), root(data)};
        // The numbering runs through roots, folders and files alike: 0 belongs to the program
        // folder and 1 to the data folder. The path "." stands for the root itself.
        journal.folders = {{0, "."}, {1, "."}};
        // Each entry holds the identity of the staged new file and the inode of the old file in
        // place. Both must be read before the two calls below: after the rename 0.new no longer
        // exists, and the name libkwic.so leads to the new inode.
        journal.files = {
            {0, "libkwic.so", identity(program + kStaging + "/0.new"),
             identity(program + "/libkwic.so").inode},
            {1, "readme.txt", identity(data + kStaging + "/1.new"), identity(data + "/readme.txt").inode}};
        // The hard link gives the old library a second name, 0.old, with the inode recorded above.
        // Without it the rename that follows would take away the old file's last name. The rename
        // itself replaces the library in one step.
        EXPECT_EQ(link((program + "/libkwic.so").c_str(), (program + kStaging + "/0.old").c_str()), 0);
        EXPECT_EQ(rename((program + kStaging + "/0.new").c_str(), (program + "/libkwic.so").c_str()), 0);
        return journal;
    }
    // The journal lies in the program folder although the update covers the data folder too. It is
    // written apart from the cut-off state so that a test can put a different text in its place.
    void WriteJournal(std::u16string_view program_name, const TUpdateJournal& journal) {
        Write(UnicodeString(program_name) + u"/.verwatch-journal", UpdateJournalText(journal));
    }
    bool NoStagingFolders(std::u16string_view program_name) const {
        return !fs::exists(Utf16ToUtf8(Path(program_name)) + kStaging) &&
               !fs::exists(Utf16ToUtf8(Path(u"S")) + kStaging);
    }

    // Owns the window under test. Resetting it closes the window, which can show a message box, so
    // a box test mode should be active at that moment.
    std::unique_ptr<TForm1> form_;
    // Empty stands for the control file in the test's server folder. A test that sets another
    // address does so before Open.
    UnicodeString control_url_;
};

TEST_F(VersionCheckerWindow, AnUpdateIsDownloadedInstalledAndTheControllerRestarted) {
    ServeTheUpdate();
    TForm1& form = Open();
    Check();
    EXPECT_EQ(form.StatusText(), u"No problems. 3 files updated today");
    EXPECT_EQ(Read(u"P/libkwic.so"), "library");
    EXPECT_EQ(Read(u"S/readme.txt"), "read me");
    EXPECT_EQ(Read(u"P/tool"), "program");
    const std::string downloads = Utf16ToUtf8(form.Updater().TempDirectory);
    // rfind with position 0 can match only at the start, so the result 0 means that the folder's
    // name begins with the cache folder. XDG_CACHE_HOME has to be set, because a std::string
    // cannot be made from a null pointer.
    EXPECT_EQ(downloads.rfind(std::string(std::getenv("XDG_CACHE_HOME")) + "/korvane", 0), 0u)
        << "on disk, in the user's cache folder: " << downloads;
    // The mask leaves the nine permission bits, and they must equal 0700: the user has full
    // access, group and others have none.
    EXPECT_EQ(fs::status(downloads).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(downloads)) << "no archive stays once installed";
    ASSERT_EQ(form.ListBox1->Items().Count(), 2);
    EXPECT_EQ(form.ListBox1->Items()[0], u"        a.zip");
    EXPECT_EQ(form.ListBox1->Items()[1], u"        b.zip");
    EXPECT_TRUE(form.Caption().starts_with(u"Korvane Tools updating ")) << Utf16ToUtf8(form.Caption());
    EXPECT_EQ(form.ButtonStart->Caption(), u"Done");
    EXPECT_EQ(form.ProgressBar1->Position(), 0);
    // The files are in place but the window still stands. The controller is expected only once the
    // window has gone, as checked at the end.
    EXPECT_FALSE(ControllerStarted());
    // The program ends by itself about a second later.
    EXPECT_TRUE(form.EndRequested());
    // Events are processed by hand so that the ending asked for can take place. The window is only
    // hidden by it: form_ still owns the object, so isVisible can be asked afterwards.
    EXPECT_TRUE(PumpUntil([&] {
        QApplication::processEvents();
        return !form.isVisible();
    }));
    EXPECT_TRUE(CloseWindow().empty()) << "no reinstall message after a success";
    EXPECT_TRUE(PumpUntil([&] { return ControllerStarted(); }));
    // The record contains the path the stub was started under, which shows that the controller of
    // the updated folder P was the one started.
    EXPECT_NE(Read(u"started.txt").find(Utf16ToUtf8(Path(u"P/korvane"))), std::string::npos)
        << Read(u"started.txt");
}

// The table's last field tells whether a.zip's files are in place after the failure. That is so in
// one case, where b.zip unpacks but holds nothing except a settings file. In the others the
// trouble in one archive or entry keeps both from being installed.
TEST_F(VersionCheckerWindow, FailedRunsInstallNothingAndDoNotEnd) {
    const struct {
        const char* what;
        std::function<void(VersionCheckerWindow&)> serve;
        const char16_t* status;
        bool a_zip_installed;
    } cases[] = {
        {"the same build", [](VersionCheckerWindow& t) { t.ServeControlFile("8.0.0.0", {}); },
         u"Connected OK. no update needed", false},
        {"a wrong digest",
         [](VersionCheckerWindow& t) {
             t.ServeTheUpdate();
             // b.zip is listed with a.zip's digest: well formed, but of other bytes. a.zip matches
             // its own digest and still must not be installed.
             t.ServeControlFile("8.0.0.1", {{u"a.zip", t.Digest(u"a.zip")}, {u"b.zip", t.Digest(u"a.zip")}});
         },
         u"download problem", false},
        {"a missing archive",
         [](VersionCheckerWindow& t) {
             t.ServeTheUpdate();
             // Removed after the control file was written, so the archive is still listed but
             // cannot be fetched.
             fs::remove(Utf16ToUtf8(t.Path(u"server/b.zip")));
         },
         u"download problem", false},
        {"an archive of settings only",
         [](VersionCheckerWindow& t) {
             t.ServeTheUpdate();
             t.MakeArchive(u"b.zip", {{u"local.ini", "[x]"}});
             // b.zip has new contents, so its digest is taken afresh. Otherwise the run would
             // already end as a download problem and never reach the unpacking.
             t.ServeControlFile("8.0.0.1", {{u"a.zip", t.Digest(u"a.zip")}, {u"b.zip", t.Digest(u"b.zip")}});
         },
         u"problem extracting the download", true},
        {"a damaged second archive",
         [](VersionCheckerWindow& t) {
             t.ServeTheUpdate();
             t.Write(u"server/b.zip", "PK not really a zip");
             // The digest is that of the damaged bytes, so the download is accepted and the fault
             // shows only at unpacking. a.zip, though sound, must not be installed by then.
             t.ServeControlFile("8.0.0.1", {{u"a.zip", t.Digest(u"a.zip")}, {u"b.zip", t.Digest(u"b.zip")}});
         },
         u"problem extracting the download", false},
        {"a bad control-file entry",
         [](VersionCheckerWindow& t) {
             t.ServeTheUpdate();
             // The digest is right and only the name is wrong: it leads out of the folder. Such an
             // entry ends the run as a download problem, before a.zip is installed.
             t.ServeControlFile("8.0.0.1",
                                {{u"a.zip", t.Digest(u"a.zip")}, {u"../b.zip", t.Digest(u"b.zip")}});
         },
         u"download problem", false},
    };
    for (const auto& c : cases) {
        // The case of the settings-only archive leaves these two files behind, and the next case
        // would mistake them for its own. remove_all accepts a name that does not exist.
        fs::remove_all(Utf16ToUtf8(Path(u"P/libkwic.so")));
        fs::remove_all(Utf16ToUtf8(Path(u"S/readme.txt")));
        control_url_.clear();
        c.serve(*this);
        TForm1& form = Open();
        Check();
        EXPECT_EQ(form.StatusText(), c.status) << c.what;
        EXPECT_EQ(Exists(u"P/libkwic.so"), c.a_zip_installed) << c.what;
        EXPECT_EQ(Exists(u"S/readme.txt"), c.a_zip_installed) << c.what;
        EXPECT_FALSE(Exists(u"P/tool")) << c.what;
        EXPECT_FALSE(form.EndRequested()) << c.what;
        // After a failed run closing shows exactly one box, the advice to reinstall, and starts no
        // controller.
        const std::vector<ShownMessageBox> shown = CloseWindow();
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_EQ(shown[0].Text, u"You may need to install from " + KNCurrentDownloadFolder()) << c.what;
        EXPECT_FALSE(ControllerStarted()) << c.what;
    }
}

// In both cases the obstacle concerns b.zip, while a.zip's two files could be installed. The old
// contents must still be there afterwards, so a partly finished installation has to be undone or
// not begun.
TEST_F(VersionCheckerWindow, AnUpdateThatCannotBeInstalledWholeChangesNothing) {
    const struct {
        const char* what;
        std::function<void(VersionCheckerWindow&)> prepare;
    } cases[] = {
        {"a folder in the place of the last file",
         [](VersionCheckerWindow& t) { fs::create_directories(Utf16ToUtf8(t.Path(u"P/tool/sub"))); }},
        {"a file in the place of the folder \"temp\"",
         [](VersionCheckerWindow& t) {
             t.Write(u"P/temp", "not a folder");
             // The extra member verwatch.exe is what makes this update need the folder "temp". The
             // plain file of that name then stands in its way.
             t.MakeArchive(u"b.zip", {{u"tool.exe", "program"}, {u"verwatch.exe", "the next checker"}});
             t.ServeControlFile("8.0.0.1", {{u"a.zip", t.Digest(u"a.zip")}, {u"b.zip", t.Digest(u"b.zip")}});
         }},
    };
    for (const auto& c : cases) {
        ServeTheUpdate();
        // Old contents are put in place so that the checks can tell a file left or put back from
        // one that was replaced or lost.
        Write(u"P/libkwic.so", "old library");
        Write(u"S/readme.txt", "old read me");
        c.prepare(*this);
        TForm1& form = Open();
        Check();
        EXPECT_EQ(form.StatusText(), u"problem extracting the download") << c.what;
        EXPECT_EQ(Read(u"P/libkwic.so"), "old library") << c.what;
        EXPECT_EQ(Read(u"S/readme.txt"), "old read me") << c.what;
        // Asks for a regular file instead of mere existence, because the first case has put a
        // folder at P/tool.
        EXPECT_FALSE(fs::is_regular_file(Utf16ToUtf8(Path(u"P/tool")))) << c.what;
        // A failed update must also clear away its staging folders. This looks at the names
        // directly in P and S and does not go into subfolders.
        for (const char16_t* folder : {u"P", u"S"})
            for (const auto& entry : fs::directory_iterator(Utf16ToUtf8(Path(folder))))
                EXPECT_EQ(entry.path().filename().string().find("staging"), std::string::npos)
                    << c.what << ": " << entry.path();
        EXPECT_FALSE(form.EndRequested()) << c.what;
        CloseWindow();
        EXPECT_FALSE(ControllerStarted()) << c.what;
        // Without this the folder from the first case would make the second one fail for the wrong
        // reason.
        fs::remove_all(Utf16ToUtf8(Path(u"P/tool")));
        fs::remove_all(Utf16ToUtf8(Path(u"P/temp")));
    }
}

TEST_F(VersionCheckerWindow, AMissingDataFolderIsMade) {
    ServeTheUpdate();
    // Neither "new" nor "settings" below it exists, so two levels have to be made. Written before
    // Open, because the window takes its data folder on opening.
    WriteSettingsFolderInfo(Path(u"new/settings"));
    TForm1& form = Open();
    Check();
    EXPECT_EQ(form.StatusText(), u"No problems. 3 files updated today");
    EXPECT_EQ(Read(u"new/settings/readme.txt"), "read me");
    EXPECT_EQ(Read(u"P/libkwic.so"), "library");
    EXPECT_TRUE(form.EndRequested());
    EXPECT_TRUE(CloseWindow().empty());
    EXPECT_TRUE(PumpUntil([&] { return ControllerStarted(); }));
}

// The data folder's read me is a link to the user's own file elsewhere: the
// update leaves it and the file alone, installs its read me beside the link,
// and says so in a box.
TEST_F(VersionCheckerWindow, ALinkLeadingOutOfTheSuitesFoldersIsLeftAloneAndTheCheckSaysSo) {
    ServeTheUpdate();
    fs::create_directories(Utf16ToUtf8(Path(u"mine")));
    Write(u"mine/notes.txt", "the user's own notes");
    // A relative link is resolved from the folder it lies in, so from S it leads to
    // mine/notes.txt. That is outside both P and S.
    fs::create_symlink("../mine/notes.txt", Utf16ToUtf8(Path(u"S/readme.txt")));
    TForm1& form = Open();
    std::vector<ShownMessageBox> shown;
    {
        // This box appears during the check, not on closing. The block ends this test mode before
        // CloseWindow sets up its own.
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        Check();
        shown = boxes.Transcript();
    }
    // The read me put beside the link counts as one of the 3 files.
    EXPECT_EQ(form.StatusText(), u"No problems. 3 files updated today");
    EXPECT_EQ(Read(u"mine/notes.txt"), "the user's own notes");
    // is_symlink looks at the name without following it, so it shows that the link was not
    // replaced. The line above shows that nothing was written through it.
    EXPECT_TRUE(fs::is_symlink(Utf16ToUtf8(Path(u"S/readme.txt"))));
    EXPECT_EQ(Read(u"S/readme.new.txt"), "read me");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text,
              Path(u"S/readme.txt") +
                  u" is a link that leads out of the suite's folders: it was left as it is, and "
                  u"the new file was installed beside it as " +
                  Path(u"S/readme.new.txt") + u".");
    CloseWindow();
    EXPECT_TRUE(PumpUntil([&] { return ControllerStarted(); }));
}

TEST_F(VersionCheckerWindow, TheUsersOwnFilesAreNeverReplaced) {
    // The usual set-up: the settings live in the suite's documents folder,
    // beside the file that names them.
    const UnicodeString settings = GetMyDocumentsKvaneFolder() + u"/";
    WriteSettingsFolderInfo(settings);
    // Kept for comparison: the archive brings its own settings_folder.txt, which must not replace
    // this one.
    const std::string info = ReadFile(FilenameForSettingsFolderInfo());
    ASSERT_TRUE(SafeReplaceFile(settings + u"history_list.txt", "my history"));
    ASSERT_TRUE(SafeReplaceFile(settings + u"Word list customised.dat", "my columns"));
    ASSERT_TRUE(SafeReplaceFile(settings + u"English.stp", "old stop list"));
    MakeArchive(u"a.zip", {{u"settings_folder.txt", "[Settings]\nfolder=/elsewhere\n"},
                           {u"history_list.txt", "shipped history"},
                           {u"Word list customised.dat", "shipped columns"},
                           {u"recent_search_words.txt", "shipped words"},
                           {u"English.stp", "new stop list"}});
    ServeControlFile("8.0.0.1", {{u"a.zip", Digest(u"a.zip")}});
    TForm1& form = Open();
    // An ASSERT, because the checks below would look at the wrong folder if the window had taken
    // another one.
    ASSERT_EQ(form.DataFolder(), settings);
    Check();
    // Five members less settings_folder.txt, which is not installed, make 4. The two shipped files
    // put beside the user's own as ".new" are counted.
    EXPECT_EQ(form.StatusText(), u"No problems. 4 files updated today");
    EXPECT_EQ(ReadFile(FilenameForSettingsFolderInfo()), info);
    EXPECT_EQ(ReadFile(settings + u"history_list.txt"), "my history");
    EXPECT_EQ(ReadFile(settings + u"history_list.new.txt"), "shipped history");
    EXPECT_EQ(ReadFile(settings + u"Word list customised.dat"), "my columns");
    EXPECT_EQ(ReadFile(settings + u"Word list customised.new.dat"), "shipped columns");
    EXPECT_EQ(ReadFile(settings + u"recent_search_words.txt"), "shipped words") << "none was there";
    EXPECT_EQ(ReadFile(settings + u"English.stp"), "new stop list") << "the suite's own data is updated";
    EXPECT_TRUE(CloseWindow().empty());
    EXPECT_TRUE(PumpUntil([&] { return ControllerStarted(); }));
    // This folder is not under the test's own, so it is removed here, and the settings information
    // goes with it. TearDown copes with its absence.
    fs::remove_all(Utf16ToUtf8(settings));
}

TEST_F(VersionCheckerWindow, AnUnreachableServerIsToldWithItsReasonAndWhatToCheck) {
    // Port 1 on the loopback address normally has no listener, so the connection is refused at
    // once and no network is needed. Set before Open.
    control_url_ = u"https://127.0.0.1:1/downloads/version8/KNUpdate8.inf";
    TForm1& form = Open();
    {
        // The box with the reason comes during the check. The block keeps it apart from the
        // reinstall message, which CloseWindow counts on its own.
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        Check();
        ASSERT_EQ(boxes.Transcript().size(), 1u);
        const UnicodeString text = boxes.Transcript()[0].Text;
        EXPECT_NE(text.find(u"127.0.0.1 port 1"), UnicodeString::npos)
            << "curl's reason: " << Utf16ToUtf8(text);
        EXPECT_NE(text.find(u"proxy"), UnicodeString::npos) << Utf16ToUtf8(text);
        EXPECT_NE(text.find(u"online"), UnicodeString::npos) << Utf16ToUtf8(text);
    }
    // Only the beginning and the port are compared, since the wording between them is curl's.
    EXPECT_TRUE(form.StatusText().starts_with(u"failed to connect: ")) << Utf16ToUtf8(form.StatusText());
    EXPECT_NE(form.StatusText().find(u"port 1"), UnicodeString::npos) << Utf16ToUtf8(form.StatusText());
    EXPECT_FALSE(form.EndRequested());
    EXPECT_EQ(CloseWindow().size(), 1u) << "the reinstall message";
    EXPECT_FALSE(ControllerStarted());
}

// The parts of a build are 16-bit numbers, so 70000 is out of range although the line is well
// formed. The message's beginning is the same for the four texts, and what follows it is left
// open.
TEST_F(VersionCheckerWindow, AControlFileThatCannotBeReadIsNamedSo) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a build part above 65535", "version date=2027-03-01\noverall build=8.0.70000.1\n"},
        {"no build line", "version date=2027-03-01\n"},
        {"month 13", "version date=2027-13-01\noverall build=8.0.0.1\n"},
        {"an empty file", ""},
    };
    for (const auto& c : cases) {
        Write(u"server/KNUpdate8.inf", c.text);
        TForm1& form = Open();
        Check();
        EXPECT_TRUE(form.StatusText().starts_with(u"the update control file KNUpdate8.inf cannot be read: "))
            << c.what << ": " << Utf16ToUtf8(form.StatusText());
        CloseWindow();
    }
}

TEST_F(VersionCheckerWindow, StopEndsTheDownloadsWithoutInstalling) {
    ServeTheUpdate();
    TForm1& form = Open();
    // This is the handler the window had set. The replacement calls it first, so the window's own
    // work for each file still takes place.
    const auto before = form.Updater().OnBeforeFileDownload;
    // "Stop" is pressed while b.zip is being fetched.
    form.Updater().OnBeforeFileDownload = [&](std::int32_t index, const UnicodeString& address) {
        before(index, address);
        // The index counts from 0 in the control file's order, so 1 is b.zip. a.zip has been
        // fetched by then and must still not be installed.
        if (index == 1)
            form.ButtonStop->Click();
    };
    Check();
    EXPECT_EQ(form.StatusText(), u"download problem");
    EXPECT_TRUE(NothingInstalled());
    CloseWindow();
    EXPECT_FALSE(ControllerStarted());
}

TEST_F(VersionCheckerWindow, TheDataFolderComesFromTheSettingsFolderInformation) {
    // The expected folders end in a slash even where the information names them without one. With
    // no information file the window falls back to the suite's documents folder.
    const struct {
        const char* what;
        std::function<void(VersionCheckerWindow&)> prepare;
        UnicodeString expected;
    } cases[] = {
        {"self", [](VersionCheckerWindow&) { WriteSettingsFolderInfo(u"self"); }, Path(u"P/")},
        {"a named folder", [](VersionCheckerWindow& t) { WriteSettingsFolderInfo(t.Path(u"S")); },
         Path(u"S/")},
        {"no file", [](VersionCheckerWindow&) { fs::remove(Utf16ToUtf8(FilenameForSettingsFolderInfo())); },
         GetMyDocumentsKvaneFolder() + u"/"},
    };
    for (const auto& c : cases) {
        // Done before Open, since the folders are expected to be settled as soon as the window is
        // open, without a check.
        c.prepare(*this);
        TForm1& form = Open();
        EXPECT_EQ(form.DataFolder(), c.expected) << c.what;
        EXPECT_EQ(form.EditData->Text(), c.expected) << c.what;
        EXPECT_EQ(form.ProgramFolder(), Path(u"P/")) << c.what;
        EXPECT_EQ(form.EditProgs->Text(), Path(u"P/")) << c.what;
        CloseWindow();
    }
}

TEST_F(VersionCheckerWindow, BrowsingSetsTheFieldAndTheFolder) {
    TForm1& form = Open();
    FileDialogTestMode dialogs;
    // The answers are used in order, so the data folder comes first, as in the clicks below. They
    // have no final slash: the window adds it.
    dialogs.QueueAnswers({Path(u"other"), Path(u"progs")});
    MessageBoxTestMode boxes;
    // One answer for each of the two choices, since choosing a folder shows it in a message box.
    boxes.QueueAnswers({mrOk, mrOk});
    form.SpeedButtonData->Click();
    form.SpeedButtonProgs->Click();
    EXPECT_EQ(form.EditData->Text(), Path(u"other/"));
    EXPECT_EQ(form.DataFolder(), Path(u"other/"));
    EXPECT_EQ(form.ProgramFolder(), Path(u"progs/"));
    ASSERT_EQ(dialogs.Transcript().size(), 2u);
    EXPECT_EQ(dialogs.Transcript()[0].Mode, TFileDialogMode::PickFolder);
    // The dialog opens at the folder in use so far, S from SetUp, and not at the one just chosen.
    EXPECT_EQ(dialogs.Transcript()[0].InitialDir, Path(u"S/"));
    ASSERT_EQ(boxes.Transcript().size(), 2u);
    EXPECT_EQ(boxes.Transcript()[0].Text, Path(u"other"));
    boxes.ClearTranscript();
    // Closing without a successful check shows one more box. The window is reset directly because
    // a box test mode is already active here.
    boxes.QueueAnswer(mrOk);
    form_.reset();
}

// A copy of the stub controller whose version note names another build.
void WriteControllerOfBuild(const UnicodeString& file, std::array<std::uint16_t, 4> build) {
    // Starting from the real stub keeps the rest of the program as it is, so that the version note
    // alone differs.
    std::string bytes = ReadFile(kn::ProgramFolder() + u"fake_korvane");
    // The note: name size 8, descriptor size 8, type 1, "Korvane\0", then
    // major, minor, release and build as little-endian 16-bit numbers.
    const std::string head("\x08\0\0\0\x08\0\0\0\x01\0\0\0Korvane\0", 20);
    // The length 20 is given because the text contains zero bytes and would otherwise end at the
    // first one: three 32-bit numbers make 12 bytes and the name with its zero makes 8. The build
    // follows directly, as a name of 8 bytes needs no padding.
    const std::size_t at = bytes.find(head);
    ASSERT_NE(at, std::string::npos);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + head.size() + 2 * i] = static_cast<char>(build[i] & 0xFF);
        bytes[at + head.size() + 2 * i + 1] = static_cast<char>(build[i] >> 8);
    }
    ASSERT_TRUE(SafeReplaceFile(file, bytes));
}

TEST_F(VersionCheckerWindow, TheBuildComparedIsTheOneOfTheFolderInstalledInto) {
    const struct {
        const char* what;
        // The "program" folder is chosen before the check, or while the
        // archives are downloaded.
        bool chosen_while_downloading;
        std::function<void(VersionCheckerWindow&)> make_controller;
        UnicodeString status;
    } cases[] = {
        {"a newer build", false,
         [](VersionCheckerWindow& t) {
             WriteControllerOfBuild(t.Path(u"Q/korvane"), {8, 0, 0, 9});
         },
         u"Connected OK. no update needed"},
        {"a controller without a version note", false,
         [](VersionCheckerWindow& t) { t.Write(u"Q/korvane", "not a program"); },
         u"the installed build cannot be read from " + Path(u"Q/korvane") + u": nothing is installed"},
        {"a newer build chosen while downloading", true,
         [](VersionCheckerWindow& t) {
             // The check begins with P, finds an update due and starts to download. The same build
             // as above then stops it at the later comparison, with a different message.
             WriteControllerOfBuild(t.Path(u"Q/korvane"), {8, 0, 0, 9});
         },
         u"the build installed in " + Path(u"Q/") +
             u" is 8.0.0.9, not older than the update's build 8.0.0.1: nothing is installed"},
        {"no controller chosen while downloading", true, [](VersionCheckerWindow&) {},
         u"the installed build cannot be read from " + Path(u"Q/korvane") + u": nothing is installed"},
    };
    for (const auto& c : cases) {
        // Made afresh so that no controller from the case before remains. The last case depends on
        // Q being empty.
        fs::remove_all(Utf16ToUtf8(Path(u"Q")));
        fs::create_directories(Utf16ToUtf8(Path(u"Q")));
        c.make_controller(*this);
        ServeTheUpdate();
        TForm1& form = Open();
        FileDialogTestMode dialogs;
        dialogs.QueueAnswer(Path(u"Q"));
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        const auto choose_folder = [&form] { form.SpeedButtonProgs->Click(); };
        if (c.chosen_while_downloading) {
            const auto before = form.Updater().OnBeforeFileDownload;
            // "before" is captured by value because it is local to this block and would be gone
            // when Check runs. What is captured by reference lives until the end of the loop's
            // pass.
            form.Updater().OnBeforeFileDownload = [&, before](std::int32_t index,
                                                              const UnicodeString& address) {
                before(index, address);
                if (index == 1)
                    choose_folder();
            };
        } else {
            choose_folder();
        }
        Check();
        EXPECT_EQ(form.StatusText(), c.status) << c.what;
        EXPECT_EQ(form.ProgramFolder(), Path(u"Q/")) << c.what;
        EXPECT_TRUE(NothingInstalled()) << c.what;
        EXPECT_FALSE(Exists(u"Q/libkwic.so")) << c.what;
        EXPECT_FALSE(Exists(u"Q/tool")) << c.what;
        EXPECT_FALSE(form.EndRequested()) << c.what;
        // The first answer served the box that names the chosen folder. This one is for the
        // reinstall message on closing.
        boxes.QueueAnswer(mrOk);
        form_.reset();
        EXPECT_FALSE(ControllerStarted()) << c.what;
    }
}

TEST_F(VersionCheckerWindow, ASecondCheckerLeavesTheDownloadFolderOfTheFirstAlone) {
    ServeTheUpdate();
    TForm1& form = Open();
    const UnicodeString downloads = form.Updater().TempDirectory;
    {
        // The test itself plays the first checker: it holds the lock until the end of this block.
        const TDownloadFolderLock first(downloads);
        ASSERT_TRUE(first.Held());
        Write(u"first.zip", "the first checker's download");
        // Write takes names within the test's folder, and the download folder lies elsewhere, so
        // the file is made there and then copied over.
        fs::copy_file(Utf16ToUtf8(Path(u"first.zip")), Utf16ToUtf8(downloads + u"first.zip"));
        Check();
        EXPECT_EQ(form.StatusText(),
                  u"another version checker is running: wait until it has finished, then check again");
        // A check that empties or reuses the folder before it holds the lock would lose this file.
        EXPECT_EQ(ReadFile(downloads + u"first.zip"), "the first checker's download");
        EXPECT_TRUE(NothingInstalled());
    }
    // The same window checks again, so a refused check must leave it able to run a full one.
    Check();
    EXPECT_EQ(form.StatusText(), u"No problems. 3 files updated today") << "once the first has finished";
    EXPECT_TRUE(CloseWindow().empty());
    EXPECT_TRUE(PumpUntil([&] { return ControllerStarted(); }));
}

TEST_F(VersionCheckerWindow, AnArchiveMissingAtUnpackingInstallsNothing) {
    ServeTheUpdate();
    TForm1& form = Open();
    // Kept and called first, as the window's own handler still has its work to do for each
    // archive.
    const auto downloaded = form.Updater().OnFileDownloaded;
    // Something removes a.zip once b.zip has come.
    form.Updater().OnFileDownloaded = [&](const UnicodeString& name) {
        downloaded(name);
        // The name comes with its folder, so only the file name is compared. b.zip is the last in
        // the list: both downloads are over when a.zip disappears, and the unpacking is what meets
        // the gap.
        if (ExtractFileName(name) == u"b.zip")
            fs::remove(Utf16ToUtf8(form.Updater().TempDirectory + u"a.zip"));
    };
    Check();
    EXPECT_EQ(form.StatusText(), u"problem extracting the download");
    EXPECT_TRUE(NothingInstalled()) << "b.zip's program was not installed either";
    EXPECT_FALSE(form.EndRequested());
    CloseWindow();
    EXPECT_FALSE(ControllerStarted());
}

TEST_F(VersionCheckerWindow, OpeningFinishesAnUpdateThatWasCutOffAndSaysSo) {
    const TUpdateJournal journal = UpdateCutBetweenItsMoves(u"P");
    // The journal must be there before the window opens, because the status is expected without a
    // check. The count of 2 includes the library, which had been moved before the cut.
    WriteJournal(u"P", journal);
    TForm1& form = Open();
    EXPECT_EQ(form.StatusText(), u"An update that was cut off was finished: its 2 files are in place.");
    EXPECT_EQ(Read(u"P/libkwic.so"), "new library");
    EXPECT_EQ(Read(u"S/readme.txt"), "new read me");
    EXPECT_TRUE(NoStagingFolders(u"P"));
    EXPECT_FALSE(Exists(u"P/.verwatch-journal"));
    CloseWindow();
}

TEST_F(VersionCheckerWindow, TheCheckFinishesAnUpdateCutOffInTheChosenFolderAndNeverWritesOverItsRecord) {
    // The folder chosen with the "program" button holds an update cut off between its two moves;
    // the window opened on another folder, so only the check can find it.
    const struct {
        const char* what;
        // The chosen folder's controller: an update is needed, or not.
        std::array<std::uint16_t, 4> build;
        // The journal cannot be read: it and the staged files must stay.
        bool unreadable;
        UnicodeString message;
        UnicodeString status;
    } cases[] = {
        {"a journal of moves",
         {8, 0, 0, 9},
         false,
         u"An update that was cut off was finished: its 2 files are in place.",
         u"Connected OK. no update needed"},
        {"a journal that cannot be read",
         {8, 0, 0, 0},
         true,
         u"The record of an update that was cut off, " + Path(u"Q/.verwatch-journal") +
             u", cannot be read (it was written by an earlier version of the version checker, whose record "
             u"this version does not act on): nothing was changed, and the update's staging folders are "
             u"kept. Delete " +
             Path(u"Q/.verwatch-journal") +
             u" to let updates go on. A staging folder that no readable record of this folder names holds "
             u"files an update replaced; it was kept: " +
             Path(u"Q/.verwatch-staging-0123456789abcdef") + u".",
         u""},
    };
    for (const auto& c : cases) {
        // S is renewed as well as Q, because the cut-off update spans both, and the first case
        // leaves its finished read me there.
        for (const char16_t* folder : {u"Q", u"S"}) {
            fs::remove_all(Utf16ToUtf8(Path(folder)));
            fs::create_directories(Utf16ToUtf8(Path(folder)));
        }
        const TUpdateJournal journal = UpdateCutBetweenItsMoves(u"Q");
        ServeTheUpdate();
        WriteControllerOfBuild(Path(u"Q/korvane"), c.build);
        const std::string record = c.unreadable ? "korvane update journal 1\nstate moving\n" : "";
        if (c.unreadable)
            Write(u"Q/.verwatch-journal", record);
        else
            WriteJournal(u"Q", journal);
        TForm1& form = Open();
        FileDialogTestMode dialogs;
        dialogs.QueueAnswer(Path(u"Q"));
        MessageBoxTestMode boxes;
        // One answer is for the box that names the chosen folder and one for the box the check
        // shows.
        boxes.QueueAnswers({mrOk, mrOk});
        form.SpeedButtonProgs->Click();
        // Drops the box from choosing the folder, so that the transcript counts only what the
        // check shows.
        boxes.ClearTranscript();
        Check();
        const std::vector<ShownMessageBox> shown = boxes.Transcript();
        EXPECT_EQ(shown.size(), 1u) << c.what;
        EXPECT_EQ(shown.empty() ? UnicodeString() : shown[0].Text, c.message) << c.what;
        // An empty status in the table means that the window shows the box's message as its status
        // too.
        EXPECT_EQ(form.StatusText(), c.status.empty() ? c.message : c.status) << c.what;
        if (c.unreadable) {
            EXPECT_EQ(Read(u"Q/.verwatch-journal"), record) << c.what << ": the record stays as it was";
            // The staged file is still there and the old read me is in place, so the cut-off
            // update was neither finished nor undone.
            EXPECT_EQ(Read(u"S/.verwatch-staging-0123456789abcdef/1.new"), "new read me") << c.what;
            EXPECT_EQ(Read(u"S/readme.txt"), "old read me") << c.what << ": nothing was installed";
            EXPECT_FALSE(Exists(u"Q/tool")) << c.what;
        } else {
            EXPECT_EQ(Read(u"Q/libkwic.so"), "new library") << c.what;
            EXPECT_EQ(Read(u"S/readme.txt"), "new read me") << c.what;
            EXPECT_TRUE(NoStagingFolders(u"Q")) << c.what;
            EXPECT_FALSE(Exists(u"Q/.verwatch-journal")) << c.what;
        }
        EXPECT_FALSE(form.EndRequested()) << c.what;
        boxes.QueueAnswer(mrOk);
        form_.reset();
    }
}

// Reads the program's dynamic section, which names the libraries it links directly. What those
// libraries need in turn does not appear there.
TEST(VersionCheckerProgram, LinksNoPackageOfTheSuite) {
    const std::string program = Utf16ToUtf8(kn::ProgramFolder() + u"verwatch");
    ASSERT_TRUE(fs::exists(program));
    FILE* pipe = popen(("readelf -d '" + program + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string dynamic;
    char buffer[4096];
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
        dynamic.append(buffer, n);
    // A status of 0 shows that readelf ran to its end. Together with the search for
    // libkn_platform.so it proves that there was output to search: on empty text the checks for
    // absent libraries would pass without meaning.
    ASSERT_EQ(pclose(pipe), 0);
    ASSERT_NE(dynamic.find("libkn_platform.so"), std::string::npos) << dynamic;
    for (const char* library : {"libgenpack1.so", "libgenpack3.so", "libstyledlist.so", "libsharedbuf.so",
                                "liblemmatiser.so", "libgenpack3_ui.so", "libstyledlist_logic.so"})
        EXPECT_EQ(dynamic.find(library), std::string::npos) << library;
}

} // namespace
} // namespace kn
