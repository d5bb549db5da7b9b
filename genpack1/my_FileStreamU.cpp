/*
 * Moves text between memory and zip members, one temporary file and open streams. The zip
 * functions open an archive, read one member whole and let a failure leave as an exception. The
 * stream functions put a count or length before the characters, and the reader of counted text
 * checks that count before it allocates anything. Buffers from those readers are raw and pass to
 * the caller, while short strings fill a std::string.
 */
#include "genpack1/my_FileStreamU.h"

#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/basic_string_functions.h"
#include "genpack1/file_utils.h"
#include "genpack1/zip_utils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/utf16_bytes.h"
#include "platform/zip/zip_archive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace kn {

int32_t temp_pointer_chars_allocated = 0;

namespace {

[[noreturn]] void RaiseReadError(int64_t count, const char16_t* routine) {
    throw EReadError(Format(u"file read error (%d) : %s", {count, routine}));
}

// A count read from a stream is trusted only when the stream still holds
// that many characters.
void CheckCount(TStream& stream, int64_t count, int64_t maximum, int64_t char_size, const char16_t* routine) {
    // The product is formed in 64 bits, so a large count cannot wrap past the test. Ten wide
    // characters with 19 bytes left need 20 bytes and are refused.
    if (count < 0 || count > maximum || count * char_size > stream.Size() - stream.Position())
        RaiseReadError(count, routine);
}

// The unique_ptr frees the buffer when ReadBuffer throws; release() hands it over only once it is
// complete. The extra element holds the terminator, so a count of 0 still gives a valid empty
// text.
template <typename Char> Char* ReadChars(TStream& stream, int64_t count) {
    std::unique_ptr<Char[]> buffer(new Char[count + 1]);
    if (count > 0)
        stream.ReadBuffer(buffer.get(), count * static_cast<int64_t>(sizeof(Char)));
    buffer[count] = 0;
    return buffer.release();
}

// Counts UTF-16 units, not characters as seen: a surrogate pair counts as two. Null counts as
// empty.
size_t WideLength(const void* text) {
    return text ? std::char_traits<char16_t>::length(static_cast<const char16_t*>(text)) : 0;
}

size_t NarrowLength(const void* text) {
    return text ? std::strlen(static_cast<const char*>(text)) : 0;
}

} // namespace

namespace {

// The fixed name in the private folder is opened without following a link,
// so nothing planted there redirects the write.
void WritePrivateFile(const UnicodeString& file_name, const std::string& bytes) {
    const std::string path = Utf16ToUtf8(file_name);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw EFCreateError("Cannot create " + path + ": " + std::strerror(errno));
    if (!FileWriteAll(fd, bytes)) {
        // errno is saved first because close() may change it before the message is built.
        const int error = errno;
        ::close(fd);
        throw EWriteError("Cannot write " + path + ": " + std::strerror(error));
    }
    ::close(fd);
}

} // namespace

std::string ContentsOfFileWithinZipFile(const UnicodeString& combined_name) {
    const UnicodeString archive = ZipFileFullFileName(combined_name, global_current_zip_ext_slash);
    if (archive.empty())
        throw EZipError("\"" + Utf16ToUtf8(combined_name) + "\" names no member of a zip archive");
    TZipArchive zip;
    zip.Open(archive);
    return zip.ReadEntry(ZipFileWantedFileNameWithin(combined_name, global_current_zip_ext_slash));
}

std::string ContentsOfFileWithinZipFile(const UnicodeString& archive, int32_t member, int64_t limit) {
    TZipArchive zip;
    zip.Open(archive);
    // Callers number members from 1 and ReadEntry from 0, so member 1 becomes index 0. Widening
    // before the subtraction keeps the lowest int32 value from overflowing.
    return zip.ReadEntry(static_cast<int64_t>(member) - 1, limit);
}

UnicodeString OpenedAZipFileToTempDir(const UnicodeString& archive, int32_t member, int64_t limit) {
    const UnicodeString result = GeneralRuntime1Const::my_temp_path() + u"tempzip.txt";
    TZipArchive zip;
    zip.Open(archive);
    // The returned name alone does not tell the caller that a file was written.
    if (member < 1 || member > zip.EntryCount())
        return result;
    TStringList lines;
    // The member is read and decoded in full before the output file is opened, so an exception
    // here leaves an earlier tempzip.txt as it was. What gets written is rebuilt from the list's
    // lines, not copied from the member.
    lines.SetText(DecodedByMark(zip.ReadEntry(member - 1, limit), 0));
    zip.Close();
    const UnicodeString text = lines.Text();
    WritePrivateFile(result, Utf16LeWithMark(text));
    return result;
}

bool TMyFileStream::WriteAShortString(const std::string& s) {
    return WriteShortString(*this, s);
}

void* ReadUnknownLengthPointer(TStream& stream, bool wide) {
    return ReadUnknownLengthPointerMaxSize(stream, wide, UnknownLengthPointerMax);
}

void* ReadUnknownLengthPointerMaxSize(TStream& stream, bool wide, int32_t maximum) {
    int32_t count = 0;
    stream.ReadBuffer(&count, sizeof count);
    // Set before the check, so after a refused count it holds the refused value although nothing
    // was allocated. The terminator is not counted.
    temp_pointer_chars_allocated = count;
    CheckCount(stream, count, maximum, wide ? 2 : 1, u"ReadUnknownLengthPointer");
    if (wide)
        return ReadChars<char16_t>(stream, count);
    return ReadChars<char>(stream, count);
}

bool WriteUnknownLengthPointer(TStream& stream, const void* text, bool wide) {
    const size_t length = wide ? WideLength(text) : NarrowLength(text);
    // The minimum is taken as size_t, before narrowing to int32. A text of 50001 characters is
    // stored with count 50000 and gives false, yet the stream stays readable.
    const int32_t count = static_cast<int32_t>(std::min<size_t>(length, UnknownLengthPointerMax));
    const bool written = WriteKnownLengthPointer(stream, text, wide, count);
    return written && length <= static_cast<size_t>(UnknownLengthPointerMax);
}

bool WriteKnownLengthPointer(TStream& stream, const void* text, bool wide, int32_t count) {
    // Tested before anything is written, so no count goes out for a missing text. Null is accepted
    // with count 0.
    if (count < 0 || (count > 0 && text == nullptr))
        return false;
    if (stream.Write(&count, sizeof count) != sizeof count)
        return false;
    if (count == 0)
        return true;
    const int64_t bytes = static_cast<int64_t>(count) * (wide ? 2 : 1);
    // When this write falls short, the count is already in the stream; false tells the caller that
    // the record is incomplete.
    return stream.Write(text, bytes) == bytes;
}

void ReadShortString(TStream& stream, std::string& result) {
    try {
        uint8_t length = 0;
        stream.ReadBuffer(&length, 1);
        // Sized first so that ReadBuffer can fill the string in place. A failure halfway would
        // leave zeros or part of the text, which the handler clears.
        result.assign(length, '\0');
        if (length > 0)
            stream.ReadBuffer(result.data(), length);
    } catch (...) {
        result.clear();
        throw;
    }
}

bool WriteShortString(TStream& stream, const std::string& s) {
    // One length byte can say 255 at most: longer strings are cut, never
    // stored with a wrapped-around length.
    const uint8_t length = static_cast<uint8_t>(std::min<size_t>(s.size(), 255));
    stream.WriteBuffer(&length, 1);
    if (length > 0)
        stream.WriteBuffer(s.data(), length);
    // A failed write leaves through an exception from WriteBuffer, so true is the only result.
    return true;
}

} // namespace kn
