// The text of one buffer decoded a part at a time, so that counting a text
// of gigabytes needs memory for one part, not for the whole text in UTF-16
// beside its bytes. Each part but the last ends just after a line break (CR
// or LF), or after a tag's ">" where the caller allows it (markup written
// without line breaks): no word, number or chargram goes on past one, so a
// part is classified and counted as it would be within the whole text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kn {

class TBufferTextParts {
public:
    enum class TCoding : std::uint8_t { utf8, utf16_le, code_page };

    // `bytes` stays the caller's and must outlive the parts; UTF-16 text
    // holds its units only (its mark left out). A part holds at least
    // `part_units` bytes or units, more when no line break comes sooner; a
    // code page that carries a shift past a line break needs SIZE_MAX.
    // With `after_tags` a ">" ends a part too; the caller allows it only
    // where ">" joins nothing and no character's byte can be one.
    TBufferTextParts(std::string_view bytes, TCoding coding, std::uint32_t code_page, std::size_t part_units,
                     bool after_tags);

    // The next part; false after the last one.
    bool Next(std::u16string& part);
    // Back to the first part.
    void Rewind() { at_ = 0; }

private:
    std::size_t Length() const;
    bool IsBreakAt(std::size_t i) const;
    // Where the part from `at_` ends.
    std::size_t PartEnd() const;

    std::string_view bytes_;
    TCoding coding_;
    std::uint32_t code_page_;
    std::size_t part_units_;
    bool after_tags_;
    std::size_t at_ = 0;
};

} // namespace kn
