// The version checker against an https server of the test's own
// (update_server, with a certificate for "localhost" made at run time): the
// window in this process, and the real program started as the controller
// starts it.
#include "components/styledlist/user_and_system_utils.h"
#include "genpack1/my_types_tools.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sha256.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/qt_application.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/web/web_update.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"
#include "platform/zip/zip_archive.h"
#include "verwatch/My_VersionUpdating.h"

#include <QTimer>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::PumpUntil;
using test_support::WaitUntil;

// Upper bound for a whole run of the real program, from start through download and install to
// exit. A run that takes longer shows up as -1 from WaitForExit.
constexpr auto kRunTimeout = std::chrono::seconds(60);

// Starts a program with its arguments and extra environment entries; the
// test waits for it itself.
pid_t Spawn(const std::vector<std::string>& words, const std::vector<std::string>& extra_environment = {}) {
    // The pointers borrow the text of `words`, which has to outlive the call. The const_cast is
    // there because the exec family takes char* const[]; the strings are not written to here.
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    // The extra entries go in front of the inherited ones. Nothing merges them, so a name that is
    // also inherited appears twice.
    std::vector<std::string> entries(extra_environment);
    for (char** e = environ; *e != nullptr; ++e)
        entries.emplace_back(*e);
    // Pointers are taken only once `entries` is complete: a push_back that reallocates would move
    // the strings and leave earlier pointers dangling.
    std::vector<char*> envp;
    for (std::string& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    // The "p" variant searches PATH, which lets MakeCertificate pass plain "openssl". posix_spawnp
    // returns an error number instead of setting errno, and any such error becomes -1, so callers
    // test for a pid above 0.
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) == 0 ? pid : -1;
}

// Spawn, with the size of any file the program writes limited to `bytes`:
// a disk that is full beyond that point. Writes past it fail (the signal
// that would end the program is ignored, as that disk gives no signal).
pid_t SpawnOnAFullDisk(const std::vector<std::string>& words,
                       const std::vector<std::string>& extra_environment, rlim_t bytes) {
    // Both arrays are built before the fork, because allocating in the child could block on a heap
    // lock that another thread held at that moment.
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> entries(extra_environment);
    for (char** e = environ; *e != nullptr; ++e)
        entries.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    // Soft and hard limit are equal, so an unprivileged program cannot raise its own limit again.
    const rlimit limit{bytes, bytes};
    // fork is used instead of posix_spawn because the latter has no attribute for resource limits.
    const pid_t pid = fork();
    if (pid == 0) {
        // Only calls that are safe between fork and exec.
        signal(SIGXFSZ, SIG_IGN);
        // Set in the child only, so the test itself can still write larger files. The limit and
        // the ignored signal both survive the exec, and an oversized write then fails with EFBIG.
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(127);
        // No PATH search here, unlike Spawn: the first word must be a path to the program.
        execve(argv[0], argv.data(), envp.data());
        // _exit leaves out the exit handlers and stdio buffers copied from the test process. The
        // waiting test sees a failed exec as exit status 127.
        _exit(127);
    }
    return pid;
}

// The exit status of the program, or -1 when it did not end in time.
int WaitForExit(pid_t pid, std::chrono::seconds timeout) {
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child still runs, so the condition can be polled. A
    // match also reaps the child, after which its pid must not be waited for again.
    const bool ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeout);
    if (!ended)
        return -1;
    // A program ended by a signal has no exit status and gives -1 too, the same as a timeout.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class VersionCheckerHttps : public TempFileFixture {
protected:
    VersionCheckerHttps() : TempFileFixture(u"verwatch_https") {}

    void SetUp() override {
        // The final 0 keeps a platform already chosen in the environment. It has to be set before
        // the application object is created, as Qt reads it then.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        TestWidgetApplication("verwatch_tests");
        TempFileFixture::SetUp();
        for (const char16_t* folder : {u"P", u"S", u"site/downloads/version8"})
            fs::create_directories(Utf16ToUtf8(Path(folder)));
        MakeCertificate();
        const UnicodeString info = FilenameForSettingsFolderInfo();
        ForceDirectories(ExtractFilePath(info));
        ASSERT_TRUE(SafeReplaceFile(info, "[Settings]\nfolder=" + Utf16ToUtf8(Path(u"S")) + "\n"));
        fs::copy_file(Utf16ToUtf8(kn::ProgramFolder() + u"fake_korvane"), Utf16ToUtf8(Path(u"P/korvane")));
        // Set in this process, so programs started by the window inherit it, and Spawn passes it
        // on through `environ`.
        setenv("KN_FAKE_KORVANE_RECORD", Utf16ToUtf8(Path(u"started.txt")).c_str(), 1);
        ServeTheUpdate();
        SetExtraTrustedCertificates(Path(u"cert.pem"));
    }
    void TearDown() override {
        // The check matters: kill with pid -1 would signal every process the user may signal.
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
        // These settings belong to the process, not the fixture, so they are put back for the
        // tests that follow.
        SetExtraTrustedCertificates({});
        SetUpdateServerBaseAddress(kProjectServer);
        unsetenv("KN_FAKE_KORVANE_RECORD");
        fs::remove(Utf16ToUtf8(FilenameForSettingsFolderInfo()));
        TempFileFixture::TearDown();
    }

    void MakeCertificate() {
        // The subjectAltName must match the host in base_address_, hence "localhost" there and not
        // 127.0.0.1. "-nodes" leaves the key without a passphrase, since the server loads it
        // without one.
        const pid_t pid =
            Spawn({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                   "/CN=localhost", "-addext", "subjectAltName=DNS:localhost", "-keyout",
                   Utf16ToUtf8(Path(u"key.pem")), "-out", Utf16ToUtf8(Path(u"cert.pem"))});
        ASSERT_GT(pid, 0) << "openssl is needed to make the test's certificate";
        ASSERT_EQ(WaitForExit(pid, std::chrono::seconds(30)), 0);
    }
    void MakeArchive(const UnicodeString& name,
                     const std::vector<std::pair<UnicodeString, std::string>>& members) {
        TZipArchive zip;
        zip.Create(Path(u"site/downloads/version8/" + name));
        for (const auto& [member, bytes] : members)
            zip.AddMember(member, bytes);
        zip.Close();
    }
    std::string Digest(const UnicodeString& archive) const {
        std::string hex;
        Sha256OfFile(Path(u"site/downloads/version8/" + archive), hex);
        return hex;
    }
    // The archives come first because the index carries their digests. After an update kwic.dll is
    // expected as P/libkwic.so, tool.exe as P/tool and readme.txt as S/readme.txt: three files.
    void ServeTheUpdate() {
        MakeArchive(u"a.zip", {{u"kwic.dll", "library"}, {u"readme.txt", "read me"}});
        MakeArchive(u"b.zip", {{u"tool.exe", "program"}});
        Write(u"site/downloads/version8/KNUpdate8.inf",
              "version date=2027-03-01\noverall build=8.0.0.1\nfile=a.zip sha256=" + Digest(u"a.zip") +
                  "\nfile=b.zip sha256=" + Digest(u"b.zip") + "\n");
    }
    // Starts update_server; `held` names an archive it never answers for.
    void StartServer(const std::string& held = "") {
        std::vector<std::string> words = {Utf16ToUtf8(kn::ProgramFolder() + u"update_server"),
                                          Utf16ToUtf8(Path(u"site")), Utf16ToUtf8(Path(u"cert.pem")),
                                          Utf16ToUtf8(Path(u"key.pem")), Utf16ToUtf8(Path(u"port.txt"))};
        if (!held.empty())
            words.push_back(held);
        server_ = Spawn(words);
        ASSERT_GT(server_, 0);
        // The server renames the port file into place when it is complete, so its existence is
        // enough to read the whole number.
        ASSERT_TRUE(WaitUntil([&] { return Exists(u"port.txt"); }));
        base_address_ = u"https://localhost:" + Utf8ToUtf16(Read(u"port.txt")) + u"/";
    }
    bool Exists(std::u16string_view name) const { return fs::exists(Utf16ToUtf8(Path(name))); }

    // Captured when the fixture is constructed, before a test changes the address, so TearDown can
    // restore it.
    const UnicodeString kProjectServer = UpdateServerBaseAddress();
    pid_t server_ = -1;
    UnicodeString base_address_;
};

TEST_F(VersionCheckerHttps, TheWindowUpdatesOverHttpsAndStopEndsAHeldDownload) {
    StartServer("b.zip");
    ASSERT_TRUE(SetUpdateServerBaseAddress(base_address_));
    auto form = std::make_unique<TForm1>(nullptr, Path(u"P"));
    form->Show();
    // "Stop" is pressed while the server holds b.zip back.
    const auto before = form->Updater().OnBeforeFileDownload;
    // The handler is wrapped, not replaced, so the form's own work still happens. Indexes start at
    // 0: a.zip is 0 and the held b.zip is 1.
    form->Updater().OnBeforeFileDownload = [&](std::int32_t index, const UnicodeString& address) {
        before(index, address);
        if (index == 1)
            QTimer::singleShot(300, form.get(), [&] { form->ButtonStop->Click(); });
    };
    // The click returns only when the update has ended, which is why the status can be checked on
    // the next line. The timer fires from the events processed meanwhile.
    form->ButtonStart->Click();
    EXPECT_EQ(form->StatusText(), u"download problem");
    // a.zip was served in full, yet its library must not be installed, because the set is
    // incomplete.
    EXPECT_FALSE(Exists(u"P/libkwic.so"));
    EXPECT_FALSE(Exists(u"P/tool"));
    {
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        form.reset();
    }

    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
    // A leftover port file would end StartServer's wait at once and yield the first server's port.
    fs::remove(Utf16ToUtf8(Path(u"port.txt")));
    StartServer();
    ASSERT_TRUE(SetUpdateServerBaseAddress(base_address_));
    form = std::make_unique<TForm1>(nullptr, Path(u"P"));
    form->Show();
    form->ButtonStart->Click();
    EXPECT_EQ(form->StatusText(), u"No problems. 3 files updated today");
    EXPECT_EQ(Read(u"P/libkwic.so"), "library");
    EXPECT_EQ(Read(u"S/readme.txt"), "read me");
    EXPECT_EQ(Read(u"P/tool"), "program");
    form.reset();
    EXPECT_TRUE(WaitUntil([&] { return Exists(u"started.txt"); }));
}

TEST_F(VersionCheckerHttps, TheProgramUpdatesEndsAndStartsTheController) {
    StartServer();
    fs::copy_file(Utf16ToUtf8(kn::ProgramFolder() + u"verwatch"), Utf16ToUtf8(Path(u"P/verwatch")));
    // There is no step that closes the window, so an exit shows that the program ended by itself.
    Write(u"steps.txt", "press Check\n");
    const pid_t program = Spawn({Utf16ToUtf8(Path(u"P/verwatch")), Utf16ToUtf8(base_address_)},
                                {"LD_LIBRARY_PATH=" + Utf16ToUtf8(kn::ProgramFolder()),
                                 "KORVANE_TEST_CA_FILE=" + Utf16ToUtf8(Path(u"cert.pem")),
                                 "KORVANE_TEST_DRIVER=" + Utf16ToUtf8(Path(u"steps.txt"))});
    ASSERT_GT(program, 0);
    EXPECT_EQ(WaitForExit(program, kRunTimeout), 0) << "the program ends by itself after the update";
    EXPECT_TRUE(WaitUntil([&] { return Exists(u"started.txt"); }));
    EXPECT_NE(Read(u"started.txt").find(Utf16ToUtf8(Path(u"P/korvane"))), std::string::npos);
    EXPECT_EQ(Read(u"P/libkwic.so"), "library");
    EXPECT_EQ(Read(u"S/readme.txt"), "read me");
    EXPECT_EQ(Read(u"P/tool"), "program");
}

TEST_F(VersionCheckerHttps, AFullDiskInstallsNothingAndRestartsNothing) {
    // A program far larger than the disk's room, in a small archive.
    MakeArchive(u"b.zip", {{u"tool.exe", std::string(std::size_t{4} << 20, 'x')}});
    // The index is written again because the new b.zip has another digest; with the old one the
    // run would not get as far as extracting.
    Write(u"site/downloads/version8/KNUpdate8.inf",
          "version date=2027-03-01\noverall build=8.0.0.1\nfile=a.zip sha256=" + Digest(u"a.zip") +
              "\nfile=b.zip sha256=" + Digest(u"b.zip") + "\n");
    Write(u"P/libkwic.so", "old library");
    // The server is started without the size limit, which applies to the checker alone.
    StartServer();
    fs::copy_file(Utf16ToUtf8(kn::ProgramFolder() + u"verwatch"), Utf16ToUtf8(Path(u"P/verwatch")));
    Write(u"steps.txt", "press Check\nwait-status 0 problem extracting the download 30\nclose\n");
    Write(u"answers.txt", "OK\n");
    // The limit of 1 << 20 is 1,048,576 bytes per file, while tool.exe unpacks to 4 << 20, or
    // 4,194,304. Its repeated letter compresses well below the limit, so the download fits and
    // only the extraction fails.
    const pid_t program =
        SpawnOnAFullDisk({Utf16ToUtf8(Path(u"P/verwatch")), Utf16ToUtf8(base_address_)},
                         {"LD_LIBRARY_PATH=" + Utf16ToUtf8(kn::ProgramFolder()),
                          "KORVANE_TEST_CA_FILE=" + Utf16ToUtf8(Path(u"cert.pem")),
                          "KORVANE_TEST_DRIVER=" + Utf16ToUtf8(Path(u"steps.txt")),
                          "KORVANE_DIALOG_SCRIPT=" + Utf16ToUtf8(Path(u"answers.txt")),
                          "KORVANE_DIALOG_TRANSCRIPT=" + Utf16ToUtf8(Path(u"transcript.txt"))},
                         1 << 20);
    ASSERT_GT(program, 0);
    EXPECT_EQ(WaitForExit(program, kRunTimeout), 0) << Read(u"transcript.txt");
    EXPECT_NE(Read(u"transcript.txt").find("You may need to install from"), std::string::npos)
        << Read(u"transcript.txt");
    // The new library is only a few bytes and would have fitted, so the old text shows that one
    // failed extraction holds back the other archive's files too.
    EXPECT_EQ(Read(u"P/libkwic.so"), "old library");
    EXPECT_FALSE(Exists(u"S/readme.txt"));
    EXPECT_FALSE(Exists(u"P/tool"));
    EXPECT_FALSE(Exists(u"started.txt"));
}

} // namespace
} // namespace kn
