/*
 * Starts programs directly from an argument vector and maps Windows-style file names to the
 * suite's own files. StartProgramIn does the work: it maps the name through SuiteFilePath, checks
 * the file, spawns it and leaves the child to a background thread that collects its exit status.
 * System errors come back as the kStart codes chosen by StartCodeOf.
 */
#include "platform/win/programs.h"

#include "platform/win/signal_stack.h"

#include <cerrno>
#include <climits>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace kn {
namespace {

// Only the text is folded, and only A to Z, so the ending must be given in lower case.
bool EndsWithNoCase(const UnicodeString& text, const char16_t* ending) {
    const UnicodeString tail(ending);
    if (text.size() < tail.size())
        return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        char16_t c = text[text.size() - tail.size() + i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != tail[i])
            return false;
    }
    return true;
}

int StartCodeOf(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
        return kStartFileNotFound;
    case EACCES:
    case EPERM:
    case ETXTBSY:
        return kStartAccessDenied;
    case ENOMEM:
    case EAGAIN:
        return kStartOutOfMemory;
    default:
        return kStartNoAssociation;
    }
}

// Waits for the child in the background so that it never stays a zombie,
// without taking other children's statuses from code that waits for its own.
void ReapWhenDone(pid_t child) {
    try {
        // The pid is captured by value because the detached thread outlives this call.
        std::thread([child] {
            InstallThreadSignalStack();
            int status;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the child is reaped when this process ends.
    }
}

} // namespace

UnicodeString ProgramFileName() {
    char path[PATH_MAX];
    const ssize_t size = readlink("/proc/self/exe", path, sizeof path);
    // readlink cuts a long path without an error and adds no NUL, so a completely filled buffer is
    // treated as a failure.
    if (size <= 0 || size >= static_cast<ssize_t>(sizeof path))
        return {};
    return Utf8ToUtf16(std::string_view(path, static_cast<size_t>(size)));
}

UnicodeString ProgramFolder() {
    const UnicodeString file = ProgramFileName();
    // Keeps the final slash: "/opt/x/app" gives "/opt/x/". For an empty name rfind gives npos,
    // npos + 1 wraps to 0 and the result is empty.
    return file.substr(0, file.rfind(u'/') + 1);
}

UnicodeString SuiteFilePath(const UnicodeString& name) {
    const size_t slash = name.rfind(u'/');
    // A bare name is taken from this program's own folder, not from $PATH.
    const UnicodeString folder = slash == UnicodeString::npos ? ProgramFolder() : name.substr(0, slash + 1);
    const UnicodeString file = slash == UnicodeString::npos ? name : name.substr(slash + 1);
    if (EndsWithNoCase(file, u".exe"))
        return folder + file.substr(0, file.size() - 4);
    // "Core.dll" becomes "libCore.so"; only the ending is matched without case, and the rest of
    // the name keeps its own.
    if (EndsWithNoCase(file, u".dll") || EndsWithNoCase(file, u".bpl"))
        return folder + u"lib" + file.substr(0, file.size() - 4) + u".so";
    return folder + file;
}

int StartProgram(const UnicodeString& file, const std::vector<UnicodeString>& arguments, pid_t* child) {
    return StartProgramIn(file, arguments, UnicodeString(), child);
}

int StartProgramIn(const UnicodeString& file, const std::vector<UnicodeString>& arguments,
                   const UnicodeString& folder, pid_t* child) {
    const std::string path = Utf16ToUtf8(SuiteFilePath(file));
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return StartCodeOf(errno);
    if (!S_ISREG(info.st_mode))
        return kStartNoAssociation;

    std::vector<std::string> words{path};
    for (const UnicodeString& argument : arguments)
        words.push_back(Utf16ToUtf8(argument));
    // Filled only once words is complete: the pointers lead into its strings, which would move if
    // the vector grew, and must live until the spawn.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string where = Utf16ToUtf8(folder);
    // The folder change happens in the child, so this process keeps its working folder; an empty
    // folder lets the child inherit it.
    if (!where.empty())
        posix_spawn_file_actions_addchdir_np(&actions, where.c_str());
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so errno is not read here.
    const int error = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return StartCodeOf(error);
    // The background thread waits for this pid, so a caller given it must not count on getting the
    // exit status from its own waitpid.
    ReapWhenDone(pid);
    if (child)
        *child = pid;
    return kStartOk;
}

} // namespace kn
