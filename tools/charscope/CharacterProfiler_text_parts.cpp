/*
 * Decodes a byte buffer to UTF-16 in consecutive stretches. Next asks PartEnd where the stretch
 * from at_ stops, converts those bytes by the coding, then moves at_ there, so parts follow each
 * other without gap or overlap. Positions count bytes, but for UTF-16 they count units and are
 * doubled to reach the bytes.
 */
#include "tools/charscope/CharacterProfiler_text_parts.h"

#include "genpack1/my_string_functions.h"
#include "platform/rtl/ustring.h"

#include <algorithm>

namespace kn {

TBufferTextParts::TBufferTextParts(std::string_view bytes, TCoding coding, std::uint32_t code_page,
                                   std::size_t part_units, bool after_tags)
    : bytes_(bytes), coding_(coding), code_page_(code_page),
      part_units_(std::max<std::size_t>(part_units, 1)), after_tags_(after_tags) {}

// Bytes, or UTF-16 units.
std::size_t TBufferTextParts::Length() const {
    // An odd last byte is left out: 5 bytes of UTF-16 make 2 units.
    return coding_ == TCoding::utf16_le ? bytes_.size() / 2 : bytes_.size();
}

// A CR or LF byte is never part of a longer character in UTF-8 or in a code
// page's multi-byte characters.
bool TBufferTextParts::IsBreakAt(std::size_t i) const {
    char unit = bytes_[i];
    if (coding_ == TCoding::utf16_le) {
        // U+010A shares its low byte with LF, so the high byte must be 0.
        if (bytes_[2 * i + 1] != 0)
            return false;
        unit = bytes_[2 * i];
    }
    return unit == '\r' || unit == '\n' || (after_tags_ && unit == '>');
}

std::size_t TBufferTextParts::PartEnd() const {
    const std::size_t length = Length();
    if (length - at_ <= part_units_)
        return length;
    // Starts at the last unit of the smallest part: with part_units_ 1, "a\nb" ends its first part
    // at 2. The check above keeps this sum below the length, even for SIZE_MAX.
    for (std::size_t i = at_ + part_units_ - 1; i < length; ++i)
        if (IsBreakAt(i))
            return i + 1;
    return length;
}

bool TBufferTextParts::Next(std::u16string& part) {
    if (at_ >= Length())
        return false;
    const std::size_t end = PartEnd();
    switch (coding_) {
    case TCoding::utf16_le: {
        part.resize(end - at_);
        const auto* b = reinterpret_cast<const unsigned char*>(bytes_.data());
        for (std::size_t i = at_; i < end; ++i)
            part[i - at_] = static_cast<char16_t>(b[2 * i] | b[2 * i + 1] << 8);
        break;
    }
    case TCoding::utf8:
        part = Utf8ToUtf16(bytes_.substr(at_, end - at_));
        break;
    case TCoding::code_page:
        part = ConvertedToString(static_cast<std::int32_t>(code_page_), bytes_.data() + at_,
                                 static_cast<std::int32_t>(end - at_));
        break;
    }
    at_ = end;
    return true;
}

} // namespace kn
