// Archives that lie about their members, for the tests of the zip readers: a
// sound archive is written, then the uncompressed size in a member's local
// header and in its directory record is overwritten, so that the checksum
// still matches the data while the declared size does not. Only test
// programs include this header.
#pragma once

#include "platform/rtl/ustring.h"
#include "platform/zip/zip_archive.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kn::test_support {

// Writes an archive `file_name` holding the members (name, bytes) in order,
// compressed, then makes member `forged` (from 0) declare `declared_size`
// uncompressed bytes whatever it holds.
inline void WriteForgedZip(const UnicodeString& file_name,
                           const std::vector<std::pair<std::string, std::string>>& members, size_t forged,
                           uint32_t declared_size) {
    {
        TZipArchive zip;
        zip.Create(file_name);
        for (const auto& [name, bytes] : members)
            zip.AddMember(Utf8ToUtf16(name), bytes);
        zip.Close();
    }
    const std::string path = Utf16ToUtf8(file_name);
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto put32 = [&bytes](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.at(at + i) = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    auto u16 = [&bytes](size_t at) {
        return static_cast<size_t>(static_cast<uint8_t>(bytes.at(at)) |
                                   (static_cast<uint8_t>(bytes.at(at + 1)) << 8));
    };
    const std::string name = members.at(forged).first;
    // Local header: signature PK 3 4, uncompressed size at 22, name length at
    // 26, extra length at 28, name at 30. Directory record: signature PK 1 2,
    // uncompressed size at 24, name length at 28, name at 46.
    bool local = false, central = false;
    for (size_t at = 0; at + 46 <= bytes.size(); ++at) {
        if (bytes.compare(at, 4, "PK\x03\x04") == 0 && u16(at + 26) == name.size() &&
            bytes.compare(at + 30, name.size(), name) == 0) {
            put32(at + 22, declared_size);
            local = true;
        } else if (bytes.compare(at, 4, "PK\x01\x02") == 0 && u16(at + 28) == name.size() &&
                   bytes.compare(at + 46, name.size(), name) == 0) {
            put32(at + 24, declared_size);
            central = true;
        }
    }
    if (!local || !central)
        throw std::runtime_error("the member " + name + " was not found to forge");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace kn::test_support
