#pragma once

// A test process's own folders: a fresh private folder in the temporary
// folder it was started with, and HOME, the XDG folders and TMPDIR pointed
// into it, for the process and every program it starts. Shared by the test
// main and the fuzz harnesses, so that neither reads or writes the user's
// folders. Only test and fuzz programs include this header.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace kn::test_support {

// The variables UseOwnFolders sets, each to a folder inside the own folder.
inline constexpr const char* kOwnFolderVariables[] = {
    "HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
    "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR",
};

// Makes a private folder in $TMPDIR (else /tmp) named after `prefix`; ends
// the program when it cannot, since nothing may run without it.
inline std::string MakeOwnFolder(const char* prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror(("can't make " + pattern).c_str());
        std::exit(2);
    }
    return pattern;
}

inline void SetFolderVariable(const char* variable, const std::string& folder) {
    std::filesystem::create_directories(folder);
    chmod(folder.c_str(), 0700);
    setenv(variable, folder.c_str(), 1);
}

// Points HOME, the XDG folders and TMPDIR into `root`.
inline void UseOwnFolders(const std::string& root) {
    const std::string home = root + "/home";
    SetFolderVariable("HOME", home);
    SetFolderVariable("XDG_CONFIG_HOME", home + "/.config");
    SetFolderVariable("XDG_DATA_HOME", home + "/.local/share");
    SetFolderVariable("XDG_STATE_HOME", home + "/.local/state");
    SetFolderVariable("XDG_CACHE_HOME", home + "/.cache");
    SetFolderVariable("XDG_RUNTIME_DIR", root + "/run");
    SetFolderVariable("TMPDIR", root + "/tmp");
    // The documents folder follows HOME ($HOME/Documents), as on a new account.
    unsetenv("XDG_DOCUMENTS_DIR");
}

} // namespace kn::test_support
