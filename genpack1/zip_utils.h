// Names of files inside zip archives.
//
// A member is named by the archive's path, then ".zip\" (a backslash after the
// extension, on every platform), then the member's name as the archive stores
// it: "/data/corpus/set1.zip\2001/jan.txt". A program may add a second marker
// (an extension followed by "\") that is accepted beside ".zip\".
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn {

// The second archive marker; empty unless a program sets it.
extern UnicodeString global_current_zip_ext_slash;

// True when the extension is ".zip" (any case) or ".zip" followed by a
// non-negative whole number.
bool IsAZipFile(const UnicodeString& file_name);
// The number after ".zip" in an extension such as ".zip3"; -1 when the
// extension is shorter than 5 characters or the rest is not a number.
int32_t ZipFilePlusNumber(const UnicodeString& file_name);
// True when no file of that name exists and the name holds ".zip\" (any case)
// or, when `marker` is not empty, the marker in its lower-case form.
bool IsWithinAZipFile(const UnicodeString& name, const UnicodeString& marker);
// The archive's path: the name before the "\" of the marker; empty when the
// name holds no archive.
UnicodeString ZipFileFullFileName(const UnicodeString& name, const UnicodeString& marker);
// The member's name: the name after that "\"; empty when the name holds no archive.
UnicodeString ZipFileWantedFileNameWithin(const UnicodeString& name, const UnicodeString& marker);

} // namespace kn
