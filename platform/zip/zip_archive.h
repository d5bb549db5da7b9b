// Zip archives, read through libzip.
//
// The suite opens an archive by its file name and asks for the number of
// entries and the archive comment (zipped batch output is recognised by its
// comment).
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <stdexcept>
#include <string>

struct zip;

namespace kn {

// Raised when an archive cannot be opened or read; the message names the file
// and the reason.
class EZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TZipArchive {
public:
    TZipArchive() = default;
    ~TZipArchive();
    TZipArchive(const TZipArchive&) = delete;
    TZipArchive& operator=(const TZipArchive&) = delete;

    // Opens an existing archive for reading, closing any archive open before.
    // Raises EZipError when the file is missing, unreadable or not a whole zip
    // archive (a truncated one is refused here, not half-read later).
    void Open(const UnicodeString& fileName);
    void Close();
    bool IsOpen() const { return archive_ != nullptr; }
    const UnicodeString& FileName() const { return fileName_; }

    // Number of entries; 0 when no archive is open.
    int64_t EntryCount() const;
    // The archive comment, decoded from UTF-8 (or from code page 437 when it
    // is not valid UTF-8, as zip tools write it); empty when there is none.
    UnicodeString Comment() const;

private:
    zip* archive_ = nullptr;
    UnicodeString fileName_;
};

} // namespace kn
