// The C program api_client loads the library beside it, as another program
// would, and runs the whole calling order over the corpus; it is started
// here beside the partner controller, under this test's instance.
#include "engine_api/tests/api_fixture.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sstream>
#include <sys/mman.h>
#include <sys/wait.h>

extern char** environ;

namespace kn {
namespace {

using test_support::EngineApiTest;

// The exit status of the program, or -1 when it did not end in time (it is
// killed then).
int RunToEnd(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    const bool ended = test_support::WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; },
                                               std::chrono::seconds(100));
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(EngineApiTest, ACProgramFollowsTheCallingOrderThroughTheLoadedLibrary) {
    StartController();
    const std::string client = Utf16ToUtf8(ProgramFolder()) + "/api_client";
    EXPECT_EQ(RunToEnd({client, Utf16ToUtf8(Path(u"c")), Utf16ToUtf8(Path(u"o"))}), 0);
    EXPECT_TRUE(test_support::FileExists(Utf16ToUtf8(O(u"client.tdr"))));
    EXPECT_TRUE(test_support::FileExists(Utf16ToUtf8(O(u"client_kw.pmn"))));
    // The library told the controller of the zudedevance. (Later commands
    // may find the partner's queue full on a busy machine: a post is never
    // waited for.)
    const std::string zudedevance = "1025 " + std::to_string(561 | (1 << 16)) + " 1";
    EXPECT_TRUE(test_support::WaitUntil([&] {
        const auto lines = ControllerLines();
        return std::find(lines.begin(), lines.end(), zudedevance) != lines.end();
    }));
}

// The sample host run from nothing: an empty home, no settings and an
// instance of its own, so that no controller and no filled settings record
// is there. Its output and error lines; the exit status in `status`.
struct THostRun {
    int status = -1;
    std::string out, err;
};

// This process's environment with `changes` set (and `removed` taken out),
// as "name=value" texts.
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& changes,
                                         std::initializer_list<const char*> removed = {}) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string pair = *e;
        const auto eq = pair.find('=');
        if (eq != std::string::npos)
            env[pair.substr(0, eq)] = pair.substr(eq + 1);
    }
    for (const char* name : removed)
        env.erase(name);
    for (const auto& [name, value] : changes)
        env[name] = value;
    std::vector<std::string> pairs;
    for (const auto& [name, value] : env)
        pairs.push_back(name + "=" + value);
    return pairs;
}

// The texts as the null-ended array of pointers posix_spawn takes; the
// texts must outlive it.
std::vector<char*> PointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& t : texts)
        pointers.push_back(t.data());
    pointers.push_back(nullptr);
    return pointers;
}

THostRun RunSampleHost(const std::string& folder, const std::vector<std::string>& arguments,
                       const std::map<std::string, std::string>& extra_env = {}) {
    const std::string home = folder + "/empty_home";
    std::filesystem::create_directories(home);
    std::map<std::string, std::string> changes = extra_env;
    changes.try_emplace("HOME", home);
    changes.try_emplace("KORVANE_INSTANCE", "host" + std::to_string(getpid()));
    std::vector<std::string> pairs =
        EnvironmentWith(changes, {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                                  "XDG_DOCUMENTS_DIR", "XDG_RUNTIME_DIR"});
    std::vector<char*> envp = PointersTo(pairs);
    std::vector<std::string> args = arguments;
    std::vector<char*> argv = PointersTo(args);

    const std::string out = folder + "/host.out", err = folder + "/host.err";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    THostRun run;
    pid_t child = 0;
    const bool started = posix_spawn(&child, argv[0], &files, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&files);
    if (!started)
        return run;
    int status = 0;
    if (!test_support::WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; },
                                 std::chrono::seconds(100))) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    } else if (WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    run.out = test_support::ReadWholeFile(out);
    run.err = test_support::ReadWholeFile(err);
    return run;
}

// The number after the label on the output's line that starts with it; -1
// when there is none.
std::int32_t Counted(const std::string& out, const std::string& label) {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(label + " "))
            return std::stoi(line.substr(label.size() + 1));
    return -1;
}

TEST_F(EngineApiTest, ASampleHostOnItsOwnCountsTheSamplesAsTheSuitesDefaultsCount) {
    // The counts with the settings the controller starts with.
    const std::string samples = KN_TEST_SOURCE_DIR "/../../samples/texts";
    const UnicodeString mask = Utf8ToUtf16(samples + "/*.txt");
    ::SetCurrentTool(tt_tindral);
    AddAllFiles(mask.c_str(), u"", 0);
    ASSERT_GE(GetFilesToProcessCount(), 5);
    SetupSearchWords(0);
    AddASearchWord(u"harbour", 0);
    ASSERT_EQ(ComputeZudedevance(0, 0), -1);
    const std::int32_t lines = GetZudedevanceCount();
    ASSERT_GE(lines, 1);
    ::SetCurrentTool(tt_devodore);
    AddAllFiles(mask.c_str(), u"", 0);
    ASSERT_EQ(ComputeDevoDore(0, 0, u""), -1);
    const std::int32_t entries = GetDevodoreCount();
    ASSERT_GE(entries, 20);

    const THostRun host =
        RunSampleHost(Utf16ToUtf8(Path(u"host")),
                      {Utf16ToUtf8(ProgramFolder()) + "/sample_host", samples + "/*.txt", "harbour"});
    EXPECT_EQ(host.status, 0) << host.out << host.err;
    EXPECT_EQ(Counted(host.out, "zudedevance"), lines) << host.out;
    EXPECT_EQ(Counted(host.out, "word list"), entries) << host.out;
    // Nothing of the library reaches the host's terminal.
    EXPECT_EQ(host.err, "");
}

// The zip and spreadsheet libraries load with the first archive read and the
// first spreadsheet written: a host's start and a word list over plain texts
// (here the one text of "c/more") do without them.
TEST_F(EngineApiTest, AHostLoadsTheZipAndSpreadsheetLibrariesOnlyWhenItFirstUsesThem) {
    const std::string host = Utf16ToUtf8(ProgramFolder()) + "/lazy_libraries_host";
    const THostRun run =
        RunSampleHost(Utf16ToUtf8(Path(u"host")),
                      {host, Utf16ToUtf8(Path(u"c/more")), KN_TEST_SOURCE_DIR "/../../samples/lighthouse.zip",
                       Utf16ToUtf8(Path(u"o"))});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(test_support::FileExists(Utf16ToUtf8(O(u"words.xlsx"))));
}

// Starts the program in this process's environment with the entries of
// `changes` set, its output and errors to `log`; its process id, or -1.
pid_t StartWith(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& changes,
                const std::string& log, std::initializer_list<const char*> removed = {}) {
    std::vector<std::string> pairs = EnvironmentWith(changes, removed);
    std::vector<char*> envp = PointersTo(pairs);
    std::vector<std::string> args = arguments;
    std::vector<char*> argv = PointersTo(args);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t child = -1;
    if (posix_spawn(&child, argv[0], &files, nullptr, argv.data(), envp.data()) != 0)
        child = -1;
    posix_spawn_file_actions_destroy(&files);
    return child;
}

// The lines of the process's memory map that map the shared settings record.
std::vector<std::string> RecordMappings(pid_t process) {
    std::vector<std::string> lines;
    std::istringstream in(test_support::ReadWholeFile("/proc/" + std::to_string(process) + "/maps"));
    for (std::string line; std::getline(in, line);)
        if (line.find("Toolsfixed") != std::string::npos)
            lines.push_back(line);
    return lines;
}

// Ends the partner controller of another instance when the test ends,
// however it ends. Killed, the controller leaves its instance's shared
// memory behind (the record of its temporary folder among it), and no
// program of the instance is left to remove it.
struct TEndControllerAtLast {
    pid_t pid;
    std::string instance;
    ~TEndControllerAtLast() {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        const std::string part = "-" + instance + "-";
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", ignored))
            if (const std::string name = entry.path().filename().string();
                name.find(part) != std::string::npos)
                shm_unlink(("/" + name).c_str());
    }
};

// A program of the library (the README's example, here the sample host)
// run beside a running controller by the same user, from another session
// (another runtime folder), shares the controller's settings record and
// leaves it: programs started later still meet the controller's record.
TEST_F(EngineApiTest, ALibraryHostBesideARunningControllerLeavesTheControllersRecord) {
    const std::string folder = Utf16ToUtf8(Path(u"sessions"));
    // A runtime folder holds the programs' message sockets, whose paths may
    // not exceed 107 bytes: the two sessions' folders lie in this process's
    // own runtime folder, not deep in its temporary one.
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string controller_run = runtime + "/c", host_run = runtime + "/h";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(controller_run);
    std::filesystem::create_directories(host_run);
    std::filesystem::permissions(controller_run, std::filesystem::perms::owner_all);
    std::filesystem::permissions(host_run, std::filesystem::perms::owner_all);
    const std::string instance = "beside" + std::to_string(getpid());
    const std::string record = folder + "/controller.txt", log = folder + "/programs.log";

    const pid_t controller =
        StartWith({Utf16ToUtf8(ProgramFolder()) + "/api_controller", record},
                  {{"KORVANE_INSTANCE", instance}, {"XDG_RUNTIME_DIR", controller_run}}, log);
    ASSERT_GT(controller, 0);
    const TEndControllerAtLast end_controller{controller, instance};
    ASSERT_TRUE(test_support::WaitUntil([&] {
        return test_support::ReadWholeFile(record).starts_with("ready ");
    })) << test_support::ReadWholeFile(log);
    ASSERT_EQ(RecordMappings(controller).size(), 1u);

    const pid_t host =
        StartWith({Utf16ToUtf8(ProgramFolder()) + "/sample_host", Utf16ToUtf8(C(u"*.txt")), "house"},
                  {{"KORVANE_INSTANCE", instance}, {"XDG_RUNTIME_DIR", host_run}}, log);
    ASSERT_GT(host, 0);
    int status = -1;
    ASSERT_TRUE(test_support::WaitUntil([&] { return waitpid(host, &status, WNOHANG) == host; },
                                        std::chrono::seconds(100)));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << test_support::ReadWholeFile(log);

    const std::vector<std::string> mapped = RecordMappings(controller);
    ASSERT_EQ(mapped.size(), 1u);
    EXPECT_EQ(mapped[0].find("(deleted)"), std::string::npos) << mapped[0];
}

// Without a runtime folder of the session (a plain X session, a terminal
// outside the login), a library host run with HOME set elsewhere still meets
// the running controller: it does not take the controller's place in the
// shared record, and tells that controller of its zudedevance.
TEST_F(EngineApiTest, ALibraryHostWithAnotherHomeMeetsTheRunningController) {
    const std::string folder = Utf16ToUtf8(Path(u"homes"));
    const std::string controller_home = folder + "/c", host_home = folder + "/h";
    std::filesystem::create_directories(controller_home);
    std::filesystem::create_directories(host_home);
    const std::string instance = "home" + std::to_string(getpid());
    const std::string record = folder + "/controller.txt", log = folder + "/programs.log";
    const auto home = [&](const std::string& path) {
        return std::map<std::string, std::string>{
            {"KORVANE_INSTANCE", instance}, {"HOME", path}, {"XDG_CACHE_HOME", path + "/.cache"}};
    };

    const pid_t controller = StartWith({Utf16ToUtf8(ProgramFolder()) + "/api_controller", record},
                                       home(controller_home), log, {"XDG_RUNTIME_DIR"});
    ASSERT_GT(controller, 0);
    const TEndControllerAtLast end_controller{controller, instance};
    ASSERT_TRUE(test_support::WaitUntil([&] {
        return test_support::ReadWholeFile(record).starts_with("ready ");
    })) << test_support::ReadWholeFile(log);

    const pid_t host =
        StartWith({Utf16ToUtf8(ProgramFolder()) + "/sample_host", Utf16ToUtf8(C(u"*.txt")), "house"},
                  home(host_home), log, {"XDG_RUNTIME_DIR"});
    ASSERT_GT(host, 0);
    int status = -1;
    ASSERT_TRUE(test_support::WaitUntil([&] { return waitpid(host, &status, WNOHANG) == host; },
                                        std::chrono::seconds(100)));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << test_support::ReadWholeFile(log);
    const std::string zudedevance = "1025 " + std::to_string(561 | (1 << 16)) + " 1";
    EXPECT_TRUE(test_support::WaitUntil([&] {
        const std::string lines = test_support::ReadWholeFile(record);
        return lines.find("\n" + zudedevance + "\n") != std::string::npos;
    })) << test_support::ReadWholeFile(record);
}

// The AddressSanitizer runtime this test runs with, or "" in a build
// without it. A library built with it loads only into a program that starts
// with the runtime, as the C hosts built here do and an interpreter does not.
std::string AddressSanitizerRuntime() {
    std::istringstream in(test_support::ReadWholeFile("/proc/self/maps"));
    for (std::string line; std::getline(in, line);)
        if (const auto at = line.find('/');
            at != std::string::npos && line.find("/libasan.so") != std::string::npos)
            return line.substr(at);
    return "";
}

// The environment an interpreter needs to load this build's library: the
// sanitizer's runtime first, and no leak report of the interpreter's own.
std::map<std::string, std::string> InterpreterEnvironment() {
    const std::string runtime = AddressSanitizerRuntime();
    if (runtime.empty())
        return {};
    return {{"LD_PRELOAD", runtime}, {"ASAN_OPTIONS", "detect_leaks=0"}};
}

// A host may end with results still held and the library still loaded: the
// library's state then goes with the program's static objects, and its
// lists free each line as it was made. In C and from Python, without a free
// call; a zudedevance made twice empties the first run's list too.
TEST_F(EngineApiTest, AHostEndingWithItsResultsHeldEndsNormally) {
    // The fixture's own texts, each holding "house".
    const std::string mask = Utf16ToUtf8(C(u"*.txt"));
    const std::string library = Utf16ToUtf8(ProgramFolder()) + "/libengine_api.so";
    const std::string script = Utf16ToUtf8(Path(u"kept.py"));
    Write(u"kept.py", "import ctypes, sys\n"
                      "api = ctypes.CDLL(sys.argv[1])\n"
                      "wide = lambda t: ctypes.create_string_buffer((t + '\\0').encode('utf-16-le'))\n"
                      "api.ReadSettingsAndSetupWindowMessaging(ctypes.c_void_p(0), None, None)\n"
                      "api.SetCurrentTool(1)\n"
                      "api.AddAllFiles(wide(sys.argv[2]), wide(''), 0)\n"
                      "api.SetupSearchWords(0)\n"
                      "api.AddASearchWord(wide('house'), 0)\n"
                      "ok = api.ComputeZudedevance(0, 0) == -1 and api.GetZudedevanceCount() > 0\n"
                      "sys.exit(0 if ok else 1)\n");
    struct Host {
        const char* what;
        std::vector<std::string> command;
        std::map<std::string, std::string> env;
    };
    const std::vector<Host> hosts = {
        {"C", {Utf16ToUtf8(ProgramFolder()) + "/results_kept_host", mask, "house"}, {}},
        {"Python", {"/usr/bin/python3", script, library, mask}, InterpreterEnvironment()},
    };
    for (const Host& host : hosts) {
        SCOPED_TRACE(host.what);
        // Both are installed with the build's packages.
        ASSERT_TRUE(test_support::FileExists(host.command[0])) << host.command[0] << " is missing";
        const THostRun run = RunSampleHost(Utf16ToUtf8(Path(u"host")), host.command, host.env);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(run.err.find("free()"), std::string::npos) << run.err;
    }
}

// The words of the usage line in the Python sample host's notes: the one
// that runs it, "python3 engine_api/examples/sample_host.py <library> ...",
// quotes taken off.
std::vector<std::string> PythonUsageWords(const std::string& script) {
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> found;
        for (std::string word; words >> word;)
            found.push_back(word.size() > 1 && word.front() == '\'' && word.back() == '\''
                                ? word.substr(1, word.size() - 2)
                                : word);
        if (found.size() >= 2 && found[0] == "python3" && found[1].ends_with("sample_host.py"))
            return found;
    }
    return {};
}

// The Python sample host, run as its usage line says from the folder that
// holds the repository: the library it names is the one the README's
// example loads, the user's build, and with this build's library in its
// place it makes the zudedevance and the word list.
TEST_F(EngineApiTest, ThePythonSampleHostRunsAsItsUsageLineSays) {
    const std::string root = KN_TEST_SOURCE_DIR "/../../";
    const std::vector<std::string> usage =
        PythonUsageWords(test_support::ReadWholeFile(root + "engine_api/examples/sample_host.py"));
    ASSERT_EQ(usage.size(), 5u);
    const std::string readme = test_support::ReadWholeFile(root + "README.md");
    EXPECT_NE(readme.find("ctypes.CDLL(\"" + usage[2] + "\")"), std::string::npos)
        << usage[2] << " is not the library the README's example loads";
    EXPECT_TRUE(usage[2].starts_with("build-release/bin/")) << usage[2];

    const THostRun run =
        RunSampleHost(Utf16ToUtf8(Path(u"python")),
                      {"/usr/bin/python3", root + usage[1],
                       Utf16ToUtf8(ProgramFolder()) + "/libengine_api.so", root + usage[3], usage[4]},
                      InterpreterEnvironment());
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_GT(Counted(run.out, "zudedevance"), 0) << run.out;
    EXPECT_GT(Counted(run.out, "word list"), 0) << run.out;
}

} // namespace
} // namespace kn
