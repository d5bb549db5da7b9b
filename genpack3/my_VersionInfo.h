// Questions asked of the table of installable files: which collection holds a
// file, which files a collection holds, which are settings files, and the
// size and date of a downloaded file. A record's name with extension is its
// `nome` followed by the extension of its kind; names compare without regard
// to letter case unless said otherwise. Lists returned belong to the caller.
#pragma once

#include "genpack3/KN8_installable_files_types.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <memory>

namespace kn::my_VersionInfo {

using KN8_installable_files_types::Texetype;

std::unique_ptr<TStringList> AllTheZipCollections();
std::unique_ptr<TStringList> AllTheFiles();
// AllTheFiles with the files that do not go in the program folder blanked.
std::unique_ptr<TStringList> AllKNProgramFiles();
// The settings and document files, then "interfaces/" and each "*.lng" file
// of the folder's "interfaces" folder.
std::unique_ptr<TStringList> AllSettingsAndInterfaceFiles(const UnicodeString& folder);
bool IsFileForProgramFolder(const UnicodeString& file);
// Sets an existing file's last-write time to 12:00 of the date.
void SetAFileToADate(const UnicodeString& file, std::int32_t day, std::int32_t month, std::int32_t year);
UnicodeString zipname(const UnicodeString& name);
Texetype DownloadType(const UnicodeString& file);
UnicodeString CollectionName(const UnicodeString& file);
void SetDownloadFileDate(const UnicodeString& folder, const UnicodeString& file);
void SetDownloadFileSize(const UnicodeString& folder, const UnicodeString& file);
std::unique_ptr<TStringList> FilesInAZip(const UnicodeString& collection);
std::unique_ptr<TStringList> ZipFilesNotInACollection();
// The position (from 1) of the first record named so; 0 when none.
std::int32_t DownloadNOf(const UnicodeString& name);
// True when none of the records 1 to n - 1 has exactly this collection.
bool FirstZipInCollection(std::int32_t n, const UnicodeString& collection);
std::int32_t NZipsInCollection(const UnicodeString& collection);

} // namespace kn::my_VersionInfo
