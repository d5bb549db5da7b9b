/*
 * Maps file kinds to extensions and back through one table, and measures files on disk by size and
 * byte sum. Failures are reported as 0 and not thrown, so a caller cannot tell a missing file from
 * an empty one.
 */
#include "genpack3/KN8_installable_files_types.h"

#include "platform/rtl/sysutils.h"

#include <array>
#include <fstream>
#include <limits>
#include <sys/stat.h>

namespace kn::KN8_installable_files_types {
namespace {

// Indexed by Texetype, so the order must follow the enumeration; a new kind needs an entry here
// and a higher kNoExeType.
constexpr std::array<const char16_t*, kNoExeType> kExtensions = {
    u".exe", u".dll", u".bpl", u".dat", u".zip", u".hlp", u".cnt", u".pdf", u".ini",
    u".txt", u".stp", u".xml", u".tag", u".rtf", u".chm", u".els", u".res",
};

} // namespace

const char16_t* ExtensionOf(Texetype kind) {
    return kind < kExtensions.size() ? kExtensions[kind] : u"";
}

bool IsSettingsOrDocumentKind(Texetype kind) {
    switch (kind) {
    case exe:
    case dll:
    case bpl:
    case zipped:
    case res:
        return false;
    default:
        // The comparison rejects a value cast from kNoExeType, which is no kind.
        return kind < kNoExeType;
    }
}

std::uint8_t ExeTypeFromExtension(const UnicodeString& extension) {
    const UnicodeString lower = AnsiLowerCase(extension);
    for (std::uint8_t kind = 0; kind < kNoExeType; ++kind) {
        if (lower == kExtensions[kind])
            return kind;
    }
    return kNoExeType;
}

std::int32_t FileSize(const UnicodeString& file_name) {
    struct stat info {};
    if (stat(Utf16ToUtf8(file_name).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    // A 32-bit size cannot hold 2 GB or more: such files report the largest.
    if (info.st_size > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(info.st_size);
}

std::uint64_t CheckSumOfFile(const UnicodeString& file_name) {
    std::ifstream in(Utf16ToUtf8(file_name), std::ios::binary);
    if (!in)
        return 0;
    // Read in pieces, so that a file of any size is summed without holding it.
    std::uint64_t sum = 0;
    char piece[64 * 1024];
    // The last read usually comes up short and ends the loop, but gcount still gives its bytes, so
    // they are summed first.
    while (in) {
        in.read(piece, sizeof piece);
        const std::streamsize got = in.gcount();
        for (std::streamsize i = 0; i < got; ++i)
            sum += static_cast<unsigned char>(piece[i]);
    }
    return sum;
}

} // namespace kn::KN8_installable_files_types
