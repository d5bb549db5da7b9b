// A text file to be cut, held as its bytes once and its lines as offsets
// into them: the splitter must cut files of several gigabytes, where a
// string per line would need many times the file's size.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kn::file_utilities {

class TSplitSourceText {
public:
    // How the bytes were read: a byte-order mark decides, else the system
    // code page.
    enum class TEncoding : std::uint8_t { ansi, utf8_marked, utf16_le, utf16_be };

    // Reads the file; raises the reading error.
    void LoadFromFile(const UnicodeString& file);
    // The same from bytes in memory (taken over).
    void LoadFromBytes(std::string bytes);

    std::int32_t Count() const { return static_cast<std::int32_t>(lines_); }
    bool IsEmpty(std::int32_t line) const { return LineEnd(line) == Start(line); }
    // The line decoded, without its line break.
    UnicodeString Line(std::int32_t line) const;
    TEncoding Encoding() const { return encoding_; }
    // Whether the text was read with a byte-order mark (UTF-8 or UTF-16).
    bool Marked() const { return encoding_ != TEncoding::ansi; }

private:
    // A line ends at CR, LF, CR LF or a zero, as the suite's text lists cut
    // a decoded text; one after the last break only when characters follow.
    // Calls `line_at` with the first unit of every line; gives their number.
    template <class F> std::size_t ForEachLine(F line_at) const;
    void FindLines();
    std::size_t Start(std::int32_t line) const;
    bool IsUtf16() const { return encoding_ == TEncoding::utf16_le || encoding_ == TEncoding::utf16_be; }
    std::size_t Units() const;
    char16_t UnitAt(std::size_t unit) const;
    // The unit after the line's characters (where its break begins).
    std::size_t LineEnd(std::int32_t line) const;

    std::string bytes_;
    // Where the text starts in the bytes (after the mark).
    std::size_t text_start_ = 0;
    TEncoding encoding_ = TEncoding::ansi;
    // The system code page, which reads text without a mark.
    std::uint32_t code_page_ = 0;
    std::size_t lines_ = 0;
    // The first unit (byte, or UTF-16 unit) of every line: in 32 bits while
    // the text allows, as a text of short lines has nearly as many lines as
    // bytes.
    std::vector<std::uint32_t> starts_;
    std::vector<std::uint64_t> wide_starts_;
};

} // namespace kn::file_utilities
