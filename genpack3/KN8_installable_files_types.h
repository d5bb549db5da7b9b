// Kinds of the files the suite installs, and the size and checksum of a
// downloaded file.
#pragma once

#include "platform/rtl/dateutils.h"
#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn::KN8_installable_files_types {

// A file's kind, named by its extension (one byte).
enum Texetype : std::uint8_t {
    exe,
    dll,
    bpl,
    dat,
    zipped,
    hlp,
    cnt,
    pdf,
    ini,
    txt,
    stp,
    xml,
    tag,
    rtf,
    chm,
    els,
    res,
};
// What ExeTypeFromExtension gives for an extension of no kind.
inline constexpr std::uint8_t kNoExeType = 17;

// The extension of a kind, lower case with the dot (".exe").
const char16_t* ExtensionOf(Texetype kind);
// Settings and document kinds; the others (exe, dll, bpl, zipped, res) are program kinds.
bool IsSettingsOrDocumentKind(Texetype kind);

// One installable file.
struct download_rec {
    UnicodeString nome;       // the file name without extension
    UnicodeString collection; // the zip archive that holds it, with ".zip"
    Texetype exetype = exe;
    std::int32_t size = -1; // in bytes once known
    TDateTime filedate = 0; // last-write time once known
};

// The kind whose extension equals the argument in lower case (the dot
// included); kNoExeType when none does.
std::uint8_t ExeTypeFromExtension(const UnicodeString& extension);
// The size in bytes; 0 for a missing file or a folder, 2147483647 for a file
// of 2 GB or more.
std::int32_t FileSize(const UnicodeString& file_name);
// The sum of all bytes of the file; 0 when it does not exist.
std::uint64_t CheckSumOfFile(const UnicodeString& file_name);

// Holds one 64-bit value.
class TInt64Holder {
public:
    explicit TInt64Holder(std::int64_t e) : data(e) {}
    std::int64_t data;
};

} // namespace kn::KN8_installable_files_types
