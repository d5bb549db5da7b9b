// The version checker's decisions, free of its window: where each file of a
// downloaded archive goes, unpacking one archive, emptying the download
// folder, the data folder, the start argument and the status a run ends
// with.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kn {

// The file the suite never replaces from a download.
inline constexpr char16_t kProtectedFileName[] = u"kn8occasional.dll";

enum class TInstallPlace : std::uint8_t { not_installed, program_folder, data_folder };

// Where a file of that name goes, by the kind of its extension.
TInstallPlace InstallPlaceByKind(const UnicodeString& file_name);

// The name a zip member is installed under: its stored name after the last
// "/" or "\". Empty for a member to skip ("", "." or ".."), and `refused`
// set for a stored name that is absolute or holds a ".." part.
UnicodeString MemberInstallName(const UnicodeString& stored_name, bool& refused);

// Unpacks one downloaded archive into the folders (each with a trailing
// delimiter) and answers the number of files written. Settings files and the
// protected file are never written, nor empty members; the version
// checker's own program goes to "temp" of the program folder with its
// SHA-256 beside it; programs become executables of mode 0755 and libraries
// "libx.so". Each file is replaced safely. `yield` lets events through
// between members.
std::int32_t UnzipOneDownload(const UnicodeString& archive, const UnicodeString& program_folder,
                              const UnicodeString& data_folder, const std::function<void()>& yield);

// The folder the archives are downloaded into: "Kvane" in the private
// temporary folder, with a trailing delimiter.
UnicodeString VersionCheckerDownloadFolder();
// Removes every "*.zip" entry of the folder without following links; a
// folder of that name stays.
void CleanDownloadFolder(const UnicodeString& folder);

// The data folder, with a trailing delimiter: the folder the settings-folder
// information names ("self" already made the program folder), else the
// suite's folder in the documents.
UnicodeString ChooseDataFolder(const UnicodeString& named_folder,
                               const UnicodeString& documents_kvane_folder);

// Takes the first start argument as the update server's base address when it
// is an https address; anything else leaves the project's default.
void TakeStartArguments(const std::vector<UnicodeString>& arguments);

// The status line at the end of an update run.
UnicodeString FinalRunStatus(bool downloads_succeeded, bool unzip_succeeded, std::int32_t file_count);
// Whether the run ends the program (which then starts the controller).
bool RunEndsTheProgram(bool downloads_succeeded, bool unzip_succeeded, std::int32_t file_count);

} // namespace kn
