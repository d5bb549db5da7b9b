// The instance a process belongs to, and the private folders of that instance.
//
// Every name that crosses processes (shared memory, lock files, sockets, the
// temporary folder) carries the instance prefix, so that suites started under
// different KORVANE_INSTANCE values, or by different users, never meet.
#pragma once

#include <stdexcept>
#include <string>

namespace kn {

// Raised when the instance name is malformed or a private folder cannot be
// made safe (not a real folder, not owned by the user).
class EInstanceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// KORVANE_INSTANCE, checked: at most 32 characters of [A-Za-z0-9._-].
// Empty when the variable is unset or empty.
std::string InstanceName();

// "kn<uid>" or "kn<uid>-<instance>": the prefix of every cross-process name.
std::string InstancePrefix();

// The name with every byte outside [A-Za-z0-9._-] written as %XX, so that no
// name can reach another folder or clash with the form of another name.
std::string EscapedNamePart(const std::string& name);

// The suite's temporary folder: $TMPDIR/korvane-<user>[-<instance>], made
// with mode 0700 on first use. Ends without a slash.
std::string TempFolder();

// The runtime folder for sockets and lock files: $XDG_RUNTIME_DIR/korvane[-<instance>],
// else "run" inside the temporary folder; mode 0700. Ends without a slash.
std::string RuntimeFolder();

// Creates `path` with mode 0700 when missing; an existing entry is accepted
// only when it is a real folder (not a link) owned by the user, and its
// group and other bits are cleared.
void EnsurePrivateFolder(const std::string& path);

// Removes the temporary and runtime folders and the shared-memory blocks of
// this instance with all they hold. Used by the test main when a test process ends.
void RemoveInstanceFolders();

} // namespace kn
