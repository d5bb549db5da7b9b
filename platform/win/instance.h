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

// "kn<uid>" or "kn<uid>-<escaped instance>": the prefix of every
// cross-process name. Parts are joined by "-", which no escaped part holds.
std::string InstancePrefix();

// The name with every byte outside [A-Za-z0-9_] written as %XX ('-', '.' and
// '/' included), so that no name can reach another folder, and no two
// (user, instance, object) triples joined by "-" give one name.
std::string EscapedNamePart(const std::string& name);

// The suite's temporary folder, private to the user (mode 0700). With a
// runtime folder, "tmp" inside it; otherwise a folder made by mkdtemp in
// $TMPDIR (else /tmp) whose name is recorded in a shared-memory object named
// from the user and the instance ("/kn<uid>[-<instance>]-tmp.record"), so that
// every program of the instance finds the same one whatever its HOME, and no
// other user can take its name first. Ends without a slash.
std::string TempFolder();

// The runtime folder for sockets and lock files:
// <base>/korvane[-<escaped instance>], the base being XDG_RUNTIME_DIR, else
// /run/user/<uid>, when it names a folder of the user that nobody else can
// write in; else "run" inside the temporary folder; mode 0700. Ends without
// a slash.
std::string RuntimeFolder();

// Creates `path` with mode 0700 when missing; an existing entry is accepted
// only when it is a real folder (not a link) owned by the user, and its
// group and other bits are cleared.
void EnsurePrivateFolder(const std::string& path);

// Removes the temporary and runtime folders (and the record of the temporary
// folder) and the shared-memory blocks of this instance with all they hold,
// and nothing of another instance. Used by the test main when a test process
// ends.
void RemoveInstanceFolders();

} // namespace kn
