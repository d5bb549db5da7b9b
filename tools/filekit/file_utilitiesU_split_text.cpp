#include "tools/filekit/file_utilitiesU_split_text.h"

#include "platform/rtl/classes.h"
#include "platform/win/codepages.h"
#include "platform/win/locale.h"

#include <cstdint>
#include <string_view>

namespace kn::file_utilities {
namespace {

bool StartsWithBytes(const std::string& bytes, std::initializer_list<unsigned char> mark) {
    if (bytes.size() < mark.size())
        return false;
    std::size_t i = 0;
    for (const unsigned char b : mark)
        if (static_cast<unsigned char>(bytes[i++]) != b)
            return false;
    return true;
}

bool IsBreak(char16_t unit) {
    return unit == u'\r' || unit == u'\n' || unit == u'\0';
}

} // namespace

// Read at its size in one go, as the suite's text lists read a file (with
// their errors).
void TSplitSourceText::LoadFromFile(const UnicodeString& file) {
    TFileStream stream(file, fmOpenRead | fmShareDenyNone);
    std::string bytes(static_cast<std::size_t>(stream.Size()), '\0');
    if (!bytes.empty())
        stream.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    LoadFromBytes(std::move(bytes));
}

void TSplitSourceText::LoadFromBytes(std::string bytes) {
    bytes_ = std::move(bytes);
    // The order of the tests is the text list's: a UTF-16 mark first.
    if (StartsWithBytes(bytes_, {0xFF, 0xFE})) {
        encoding_ = TEncoding::utf16_le;
        text_start_ = 2;
    } else if (StartsWithBytes(bytes_, {0xFE, 0xFF})) {
        encoding_ = TEncoding::utf16_be;
        text_start_ = 2;
    } else if (StartsWithBytes(bytes_, {0xEF, 0xBB, 0xBF})) {
        encoding_ = TEncoding::utf8_marked;
        text_start_ = 3;
    } else {
        encoding_ = TEncoding::ansi;
        text_start_ = 0;
    }
    // Resolved once, not at every line: the system's page is looked up in
    // the environment.
    code_page_ = SystemAnsiCodePage();
    FindLines();
}

std::size_t TSplitSourceText::Units() const {
    const std::size_t bytes = bytes_.size() - text_start_;
    // An odd last byte of UTF-16 text is no unit.
    return IsUtf16() ? bytes / 2 : bytes;
}

char16_t TSplitSourceText::UnitAt(std::size_t unit) const {
    if (!IsUtf16())
        return static_cast<unsigned char>(bytes_[text_start_ + unit]);
    const auto* pair = reinterpret_cast<const unsigned char*>(bytes_.data() + text_start_ + 2 * unit);
    return encoding_ == TEncoding::utf16_le ? static_cast<char16_t>(pair[0] | pair[1] << 8)
                                            : static_cast<char16_t>(pair[1] | pair[0] << 8);
}

namespace {

// Calls `line_at` with the number and the first unit of every line of
// `units` units read by `unit_at`; gives their number.
template <class Unit, class F> std::size_t ScanLines(std::size_t units, Unit unit_at, F line_at) {
    std::size_t lines = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t unit = unit_at(i);
        if (unit > u'\r' || !IsBreak(unit))
            continue;
        line_at(lines++, start);
        if (unit == u'\r' && i + 1 < units && unit_at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < units)
        line_at(lines++, start);
    return lines;
}

} // namespace

template <class F> std::size_t TSplitSourceText::ForEachLine(F line_at) const {
    if (IsUtf16())
        return ScanLines(
            Units(), [this](std::size_t i) { return UnitAt(i); }, line_at);
    const auto* bytes = reinterpret_cast<const unsigned char*>(bytes_.data() + text_start_);
    return ScanLines(
        Units(), [bytes](std::size_t i) { return static_cast<char16_t>(bytes[i]); }, line_at);
}

// The lines are counted first, so that their offsets take no more memory
// than they need.
void TSplitSourceText::FindLines() {
    starts_.clear();
    wide_starts_.clear();
    lines_ = 0;
    // A code page the system cannot decode gives no text.
    if (encoding_ == TEncoding::ansi && !IsCodePageSupported(code_page_))
        return;
    const std::size_t lines = ForEachLine([](std::size_t, std::size_t) {});
    if (Units() <= UINT32_MAX) {
        starts_.resize(lines);
        ForEachLine([this](std::size_t line, std::size_t start) {
            starts_[line] = static_cast<std::uint32_t>(start);
        });
    } else {
        wide_starts_.resize(lines);
        ForEachLine([this](std::size_t line, std::size_t start) { wide_starts_[line] = start; });
    }
    lines_ = lines;
}

std::size_t TSplitSourceText::Start(std::int32_t line) const {
    const auto index = static_cast<std::size_t>(line);
    return wide_starts_.empty() ? starts_[index] : wide_starts_[index];
}

std::size_t TSplitSourceText::LineEnd(std::int32_t line) const {
    const std::size_t next = static_cast<std::size_t>(line) + 1 < lines_ ? Start(line + 1) : Units();
    const std::size_t start = Start(line);
    // A line holds no break, so what ends it is its break (CR LF, or one unit), or the text's end.
    if (next == start || !IsBreak(UnitAt(next - 1)))
        return next;
    if (UnitAt(next - 1) == u'\n' && next - 1 > start && UnitAt(next - 2) == u'\r')
        return next - 2;
    return next - 1;
}

UnicodeString TSplitSourceText::Line(std::int32_t line) const {
    const std::size_t start = Start(line);
    const std::size_t length = LineEnd(line) - start;
    switch (encoding_) {
    case TEncoding::utf16_le:
    case TEncoding::utf16_be: {
        UnicodeString text(length, u'\0');
        for (std::size_t k = 0; k < length; ++k)
            text[k] = UnitAt(start + k);
        return text;
    }
    case TEncoding::utf8_marked:
        return Utf8ToUtf16(std::string_view(bytes_).substr(text_start_ + start, length));
    case TEncoding::ansi:
        break;
    }
    return CodePageToUnicode(code_page_, std::string_view(bytes_).substr(start, length));
}

} // namespace kn::file_utilities
