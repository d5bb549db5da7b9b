// The run log: short tagged lines that every program of the suite appends to
// one shared file, so that a run can be followed afterwards.
//
// The file is UTF-16LE text that begins with FF FE. Each write opens the file,
// appends and closes it again, so several programs can share one log. Each
// line carries the tag of the tool that wrote it, for example "(C): ".
#pragma once

#include "platform/rtl/ustring.h"

namespace kn {

// While false, every write is skipped. A failed write sets it false, and it
// stays false until a program sets it again.
extern bool global_keeping_log;

// The name of a second, detail log; callers pass it to AddToDetailLogFile.
extern UnicodeString global_detail_log_filename;

void SetLogFilename(const UnicodeString& filename);
UnicodeString GetLogFilename();

// "/log" on a program's command line: the run log goes on, to the file
// named, and stays so for the whole run. The shared settings' log switch and
// file name, read again whenever a window activates or the settings change,
// then leave it alone.
void KeepRunLogOn(const UnicodeString& filename);
bool RunLogKeptOn();

// Appends the tool tag and the text, and CR LF when add_line_end is true.
void AddToLogFile(const UnicodeString& text, bool add_line_end);
void AddToLogFile(const UnicodeString& text);

// Appends the tool tag, the text and CR LF to the file given.
void AddToDetailLogFile(const UnicodeString& filename, const UnicodeString& text);

// Writes a section head: ten asterisks, the compilation text when given and
// "LOG STARTED at " with the current date and time.
void StartNewLogSection(const UnicodeString& compilation);
void StartNewLogSection();

// Deletes the file (or the current log file) when it exists; errors are ignored.
void ClearLogFile(const UnicodeString& filename);
void ClearLogFile();

// Starts the unit if it has not started yet. A unit that writes to the log
// when it stops calls this when it starts, so that logging stops after it.
void StartLoggingUtilities();

// Called inside every write after the writing flag is set, so that a test can
// make a text arrive while another one is being written. Unset in the suite.
using TLogWriteProbe = void (*)();
void SetLogWriteProbe(TLogWriteProbe probe);

} // namespace kn
