/*
 * Appends text to a file as little-endian UTF-16, starting a missing file with a byte order mark.
 * Each call opens and closes the file itself; an empty name does nothing, and failures are raised
 * as EInOutError.
 */
#include "genpack1/FileOfChar.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/utf16_bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace kn {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The caller passes errno by value, so building the message or closing the file cannot change the
// reported code.
[[noreturn]] void RaiseIo(const char* what, const std::string& name, int error) {
    throw EInOutError(Utf8ToUtf16(std::string(what) + " " + name + ": " + std::strerror(error)), error);
}

} // namespace

void AddToFileOfChar(const UnicodeString& file_name, std::u16string_view text) {
    if (file_name.empty())
        return;
    const std::string name = Utf16ToUtf8(file_name);
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(name.c_str(), "r+b"));
    std::string bytes;
    if (f) {
        // The file is a file of 2-byte units: an odd last byte is no unit.
        if (std::fseek(f.get(), 0, SEEK_END) != 0)
            RaiseIo("Cannot seek in", name, errno);
        const long size = std::ftell(f.get());
        // Rounds down to a whole unit: with 7 bytes, writing starts at 6 and new text overwrites
        // the stray byte.
        if (size < 0 || std::fseek(f.get(), size / 2 * 2, SEEK_SET) != 0)
            RaiseIo("Cannot seek in", name, errno);
    } else {
        // Only a missing file may reach the "wb" open below, which would truncate an existing one.
        if (errno != ENOENT)
            RaiseIo("Cannot open", name, errno);
        f.reset(std::fopen(name.c_str(), "wb"));
        if (!f)
            RaiseIo("Cannot create", name, errno);
        bytes = kUtf16LeMark;
    }
    bytes += Utf16LeBytes(text);
    // Flushing here exposes errors in buffered writes, since FileCloser ignores the result of
    // fclose.
    if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size() || std::fflush(f.get()) != 0)
        RaiseIo("Cannot write", name, errno);
}

} // namespace kn
