/*
 * Computes SHA-256 over bytes that may arrive in pieces, and turns digests into hexadecimal text.
 * Add cuts the stream into 64-byte blocks and hands them to Compress, which folds them into the
 * eight state words; up to 63 bytes wait in block_ between calls. Finish pushes the padding
 * through Add as ordinary input, so it must come last and once. The free functions wrap this for a
 * string and for a file.
 */
#include "platform/rtl/sha256.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kn {

namespace {

constexpr std::array<std::uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must be 1 to 31: with 0 the left shift would be by 32, which is undefined for a 32-bit value.
constexpr std::uint32_t RotateRight(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// Assembles the word byte by byte, so the result does not depend on the host's byte order: 61 62
// 63 80 gives 0x61626380.
std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

TSha256::TSha256()
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {
}

void TSha256::Compress(const std::uint8_t* block) {
    std::array<std::uint32_t, 64> w{};
    for (int i = 0; i < 16; ++i)
        w[i] = BigEndian32(block + 4 * i);
    // A later word mixes four earlier ones, the nearest two places back, so the array has to be
    // filled in ascending order.
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // The rounds work on copies, because the old state is still needed for the addition at the
    // end.
    auto [a, b, c, d, e, f, g, h] = state_;
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t s1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
        const std::uint32_t choice = (e & f) ^ (~e & g);
        const std::uint32_t t1 = h + s1 + choice + kRoundConstants[i] + w[i];
        const std::uint32_t s0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t t2 = s0 + majority;
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    const std::array<std::uint32_t, 8> add = {a, b, c, d, e, f, g, h};
    for (int i = 0; i < 8; ++i)
        state_[i] += add[i];
}

void TSha256::Add(std::string_view bytes) {
    total_bytes_ += bytes.size();
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t left = bytes.size();
    while (left > 0) {
        // Whole blocks are compressed straight from the input, but not while bytes wait in block_,
        // which must be hashed first.
        if (block_used_ == 0 && left >= 64) {
            Compress(p);
            p += 64;
            left -= 64;
            continue;
        }
        const std::size_t n = std::min(left, 64 - block_used_);
        std::memcpy(block_.data() + block_used_, p, n);
        block_used_ += n;
        p += n;
        left -= n;
        if (block_used_ == 64) {
            Compress(block_.data());
            block_used_ = 0;
        }
    }
}

TSha256Digest TSha256::Finish() {
    // Taken before the padding goes through Add, which counts the padding in total_bytes_ too.
    const std::uint64_t bits = total_bytes_ * 8;
    std::array<std::uint8_t, 72> tail{};
    tail[0] = 0x80;
    // The 8 length bytes must close a block. After 3 bytes pad is 53 and 61 bytes are added,
    // making 64; after 60 bytes the length no longer fits, so pad is 60 and 68 bytes fill a second
    // block. The longest tail, 72 bytes, comes at block_used_ 56.
    const std::size_t pad = (block_used_ < 56 ? 56 : 120) - block_used_;
    for (int i = 0; i < 8; ++i)
        tail[pad + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    Add(std::string_view(reinterpret_cast<const char*>(tail.data()), pad + 8));
    TSha256Digest digest{};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = static_cast<std::uint8_t>(state_[i] >> (24 - 8 * j));
    return digest;
}

TSha256Digest Sha256(std::string_view bytes) {
    TSha256 hash;
    hash.Add(bytes);
    return hash.Finish();
}

std::string DigestToHex(const TSha256Digest& digest) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(64);
    for (const std::uint8_t byte : digest) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

std::string Sha256Hex(std::string_view bytes) {
    return DigestToHex(Sha256(bytes));
}

// hex is written after the whole file has been read, so a failed open or read leaves it as it was.
bool Sha256OfFile(const UnicodeString& file_name, std::string& hex) {
    const int fd = open(Utf16ToUtf8(file_name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    TSha256 hash;
    char buffer[64 * 1024];
    bool ok = true;
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            ok = false;
            break;
        }
        hash.Add(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    close(fd);
    if (ok)
        hex = DigestToHex(hash.Finish());
    return ok;
}

bool IsSha256Hex(std::string_view text) {
    if (text.size() != 64)
        return false;
    for (const char c : text)
        if (HexValue(c) < 0)
            return false;
    return true;
}

} // namespace kn
