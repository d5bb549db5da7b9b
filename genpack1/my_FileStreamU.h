// Texts inside zip archives, and the suite's small stream formats for texts
// of any length and short 8-bit strings in saved streams.
//
// Stream formats (little-endian, nothing between the fields, no terminators):
//   length-prefixed text   int32 count N, then N UTF-16 units (wide) or N bytes
//   short 8-bit string     one length byte L, then L bytes
//
// Readers return a new zero-terminated buffer allocated with new[]: a
// char16_t array for wide text, a char array for 8-bit text. The caller frees
// it with delete[] of that type.
#pragma once

#include "genpack1/Pointer_utils.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"
#include "platform/zip/zip_archive.h"

#include <cstdint>
#include <string>

namespace kn {

// The count read by the last ReadUnknownLengthPointerMaxSize.
extern int32_t temp_pointer_chars_allocated;

// The most characters the length-prefixed readers accept unless told otherwise.
constexpr int32_t UnknownLengthPointerMax = 50000;

// A file stream that can also write a short string.
class TMyFileStream : public TFileStream {
public:
    using TFileStream::TFileStream;
    bool WriteAShortString(const std::string& s);
};

// The contents of a member named archive.zip\member (the extra marker is
// global_current_zip_ext_slash). Raises EZipError naming the archive and the
// member when either is missing or damaged (its data inflating past the size
// it declares or ending short of it), or when the member declares more than
// kZipEntryReadLimit bytes.
std::string ContentsOfFileWithinZipFile(const UnicodeString& combined_name);
// The contents of member number `member` (from 1) of an archive, as above,
// refusing a member that declares more than `limit` bytes.
std::string ContentsOfFileWithinZipFile(const UnicodeString& archive, int32_t member,
                                        int64_t limit = kZipEntryReadLimit);
// Writes member number `member` (from 1), decoded, as UTF-16 with its mark to
// "tempzip.txt" in the temporary folder and returns that name; a member
// number out of range writes nothing and still returns the name. A damaged
// member, or one declaring more than `limit` bytes, raises EZipError and
// writes nothing.
UnicodeString OpenedAZipFileToTempDir(const UnicodeString& archive, int32_t member,
                                      int64_t limit = kZipEntryReadLimit);

// Reads a length-prefixed text of at most 50000 characters.
void* ReadUnknownLengthPointer(TStream& stream, bool wide);
// The same with the given maximum. A negative count, one above the maximum or
// one larger than the bytes left raises EReadError "file read error (N) :
// ReadUnknownLengthPointer" before anything is allocated.
void* ReadUnknownLengthPointerMaxSize(TStream& stream, bool wide, int32_t maximum);
// Writes a zero-terminated text (nil: count 0). A text longer than 50000
// characters, which the reader would refuse, is written cut to 50000 and the
// result is false. True when every byte was written.
bool WriteUnknownLengthPointer(TStream& stream, const void* text, bool wide);
// Writes `count` characters of the text with their count; true when every byte
// was written. A negative count writes nothing and gives false.
bool WriteKnownLengthPointer(TStream& stream, const void* text, bool wide, int32_t count);

// Reads a short string; on an error the result is emptied and the error passed on.
void ReadShortString(TStream& stream, std::string& result);
// Writes at most the first 255 bytes with their length; write errors are raised.
bool WriteShortString(TStream& stream, const std::string& s);

// The zero-terminated stream forms (StreamReadPChar, StreamWritePChar,
// StreamReadPAnsichar, StreamWritePAnsichar) are those of Pointer_utils.

} // namespace kn
