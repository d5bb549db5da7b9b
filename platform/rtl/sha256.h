// SHA-256 digests (FIPS 180-4), for checking downloaded files against the
// digests their control file lists.
#pragma once

#include "platform/rtl/ustring.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kn {

using TSha256Digest = std::array<std::uint8_t, 32>;

// Digests bytes given piece by piece.
class TSha256 {
public:
    TSha256();
    void Add(std::string_view bytes);
    // The digest of everything added; the object is then spent.
    TSha256Digest Finish();

private:
    void Compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> block_{};
    std::size_t block_used_ = 0;
    std::uint64_t total_bytes_ = 0;
};

TSha256Digest Sha256(std::string_view bytes);
// 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);
std::string DigestToHex(const TSha256Digest& digest);
// The digest of a file's contents, read in pieces; false when it cannot be
// read.
bool Sha256OfFile(const UnicodeString& file_name, std::string& hex);
// Whether the text is 64 hexadecimal digits (either case).
bool IsSha256Hex(std::string_view text);

} // namespace kn
