#pragma once

// UTF-16 text as a file stores it. Every writer of UTF-16 files takes its
// bytes from here, so that the order of the bytes and the mark are decided
// in one place.

#include <string>
#include <string_view>

namespace kn {

inline constexpr std::string_view kUtf16LeMark = "\xFF\xFE";

inline std::string Utf16LeBytes(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(2 * text.size());
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

inline std::string Utf16BeBytes(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(2 * text.size());
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit >> 8));
        bytes.push_back(static_cast<char>(unit & 0xFF));
    }
    return bytes;
}

// The text in little-endian order after its byte-order mark, as the suite
// writes every UTF-16 file.
inline std::string Utf16LeWithMark(std::u16string_view text) {
    return std::string(kUtf16LeMark) + Utf16LeBytes(text);
}

} // namespace kn
