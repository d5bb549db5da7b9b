// The plain text of a word-processor document (.docx): one line per paragraph.
//
// Part of my_string_functions: included at the end of my_string_functions.h.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <string_view>

namespace kn {

// The largest document part read into memory.
inline constexpr int64_t kMaxDOCXDocumentPartSize = int64_t{256} * 1024 * 1024;

// The text of each paragraph of the document followed by CR LF; empty when
// the file does not exist or holds no document part. A file that is not a
// zip archive, or a damaged one, raises EZipError, as does a document part
// declaring more than max_part_size bytes (checked before it is read) or
// inflating past the size it declares.
UnicodeString DOCXFileText(const UnicodeString& file_name, int64_t max_part_size = kMaxDOCXDocumentPartSize);
// The paragraphs' text of a document part already in memory (UTF-8 XML).
UnicodeString DOCXDocumentPartText(std::string_view xml);
// The part of a path after its last "/" or "\"; the whole path without either.
UnicodeString BothSlashesExtractFilename(std::u16string_view path);

} // namespace kn
