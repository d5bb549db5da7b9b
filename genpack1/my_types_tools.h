// The suite's tool table (display names and program files by tool number)
// and the update server's addresses. Stands on the platform alone, so that
// the version checker carries its own copy.
#pragma once

#include "genpack1/my_types_mini.h"
#include "platform/rtl/ustring.h"

namespace kn {

// The suite's version number, used in names, captions and addresses.
inline constexpr int KNVersionNumber = 8;

// The display name of a tool; empty for 6 and for any number not a tool's.
UnicodeString Tool_Name(int tool);
// The program file name of a tool ("tindral.exe"); empty where the name is.
UnicodeString GetShortToolFilename(int tool);
// The running program's folder, with a trailing delimiter, and the short name.
UnicodeString GetFullToolFilename(int tool);
// The tool a program file name stands for: the first tool whose program file
// name, less ".exe", equals the name without regard to case; 17 for none.
tool_type ToolFromProgramFileName(const UnicodeString& file_name);

// The update server's base address, an https address ending in "/". The
// default is the project's own server; a setting may replace it.
UnicodeString UpdateServerBaseAddress();
// Replaces the base address; only an https address is taken (a "/" is added
// when it lacks one). Returns false, changing nothing, for anything else.
bool SetUpdateServerBaseAddress(const UnicodeString& address);
// Whether the base address is the project's own.
bool UpdateServerIsDefault();

// The download folder: the base address and "downloads/version8/".
UnicodeString KNCurrentDownloadFolder();
// The online help pages: the download folder and "HTML/".
UnicodeString KorvaneHelpURL();
// The update information file: the download folder and "KNUpdate8.inf".
UnicodeString KNVerifiqueINF();

} // namespace kn
