// The running program's own file, the suite's file names, and starting programs.
//
// The suite names its programs and libraries as "x.exe" and "x.dll"; on this
// platform they are the executable "x" and the library "libx.so" in the
// program's folder. SuiteFilePath is the one place that mapping is made, for
// every start, load and existence test.
#pragma once

#include "platform/rtl/ustring.h"

#include <sys/types.h>
#include <vector>

namespace kn {

// Result codes of a program start, as the suite's callers test them: above
// 32 is success.
enum : int {
    kStartOk = 33,
    kStartFileNotFound = 2,
    kStartAccessDenied = 5,
    kStartOutOfMemory = 8,
    kStartNoAssociation = 31,
};

// The absolute path of the running program, from /proc/self/exe.
UnicodeString ProgramFileName();

// The folder of the running program, with a trailing '/'.
UnicodeString ProgramFolder();

// Maps a suite file name: "x.exe" -> "x", "x.dll" and the package "x.bpl" ->
// "libx.so" (extension
// compared without case), in the program's folder for a bare name or in the
// name's own folder when it has one. Other names are only placed in the
// program's folder when bare.
UnicodeString SuiteFilePath(const UnicodeString& name);

// Starts the program `file` (mapped by SuiteFilePath) with `arguments` as its
// argument vector, never through a shell; the child gets this process's
// environment and is reaped when it ends. Returns kStartOk, or
// kStartFileNotFound, kStartAccessDenied, kStartOutOfMemory, or
// kStartNoAssociation for a file that is not a program. `child` receives the
// process id on success.
int StartProgram(const UnicodeString& file, const std::vector<UnicodeString>& arguments,
                 pid_t* child = nullptr);

// StartProgram, with the child starting in `folder` when that is not empty.
int StartProgramIn(const UnicodeString& file, const std::vector<UnicodeString>& arguments,
                   const UnicodeString& folder, pid_t* child = nullptr);

} // namespace kn
