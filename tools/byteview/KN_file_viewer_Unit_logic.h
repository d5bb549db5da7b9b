// The file viewer's rules, free of any window: the file's buffer and its
// loading, the encoding found from its byte-order mark, the texts of the hex
// rows and cells, the byte search, the anomaly check, the two colour tables
// and their file, and the Unicode name of a value.
//
// Sizes and offsets are 64-bit: a file of 2 GiB or more is shown like any
// other, and one that does not fit in memory is refused with a clear answer.
#pragma once

#include "platform/rtl/graphics_colors.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kn {

// Whether a cell is one byte or one 16-bit unit.
enum TDelicacy : std::uint8_t { as_bytes, as_words };

// A foreground or background colour ($00BBGGRR) per 16-bit value.
using TCharacterColours = std::array<TColor, 65536>;

namespace file_viewer {

// The colour file holds the foregrounds, then the backgrounds.
constexpr std::int64_t kColourTableBytes = 65536 * 4;
constexpr std::int64_t kColourFileBytes = 2 * kColourTableBytes;

// How a load ended.
enum class TLoadResult { loaded, missing, empty, too_large, unreadable };

// One cell of a hex row: its digits, or blank past the end of the file.
struct TCell {
    bool blank = true;
    std::uint16_t value = 0;
    std::int64_t position = 0;
    UnicodeString digits;
};

// What the anomaly check found.
struct TAnomalyReport {
    std::array<std::int32_t, 32> counts{};
    std::int32_t total = 0;
    bool has_zeroes = false;
    // The position just after the first zero unit, as a percentage of the
    // file's size, and the text before that zero.
    std::int32_t zero_percent = 0;
    UnicodeString before_zero;
    bool stopped = false;
};

// The texts the colour list shows for a value: its 4 hex digits, a blank,
// then the character or a name for the controls.
UnicodeString ColourRowText(std::uint16_t value);

// The character that stands for a value in the hex rows' character column:
// a blank for values below 32 and for U+FEFF.
char16_t CharacterShown(std::uint16_t value);

// The anomaly message's text: "%d anomalous characters :" and, for every
// counted value in order, ",character (v): n".
UnicodeString AnomalyText(const TAnomalyReport& report);

// The text in the byte form the byte search looks for: each unit's low
// byte, then its high byte when that is not zero.
std::string SearchBytes(std::u16string_view text);

// The Unicode name of a value through the suite's names library, freed
// again after the lookup; empty when the library or its export is missing.
UnicodeString UnicodeNameOf(std::uint32_t value);

class TFileViewerLogic {
public:
    TFileViewerLogic();

    // The file's bytes followed by hex_columns spare bytes of $FF.
    std::vector<std::uint8_t> buffer;
    UnicodeString last_search;
    TDelicacy delicacy = as_bytes;
    std::int32_t encodingsize = 0;
    // The text reads as UTF-8 (with or without its signature).
    bool utf8 = false;
    std::int64_t last_found_pos = 0;
    std::int64_t text_size = 0;
    std::int64_t buffer_size = 1;
    std::int32_t hex_columns = 16;
    bool has_zeroes = false;
    bool colours_altered = false;
    bool escaping = false;
    std::unique_ptr<TCharacterColours> background_colours;
    std::unique_ptr<TCharacterColours> character_colours;

    // Reads the whole file into the buffer with `columns` bytes per row,
    // finds its encoding and where its lines start; `delicacy` becomes
    // as_words for UTF-16.
    TLoadResult LoadFile(const UnicodeString& file_name, std::int32_t columns);
    // Forgets the file: a one-byte buffer, no text and no lines.
    void Unload();

    // The file's text after its byte-order mark (UTF-8 where it reads as
    // UTF-8, else windows-1252) as lines, each ended by CR LF, LF or CR; a last line without an
    // end counts. Only where every 64th line starts is kept: a line is found
    // and decoded from the buffer when it is asked for, so the bytes are held
    // once whatever the text's size.
    std::int32_t LineCount() const;
    // index in 0 .. LineCount() - 1.
    UnicodeString Line(std::int32_t index) const;
    // The line's length in UTF-16 units, without decoding it.
    std::int32_t LineLength(std::int32_t index) const;
    // The line that holds the file's byte at `position` (a byte of the
    // byte-order mark belongs to the first line); -1 when there are no
    // lines.
    std::int32_t LineOf(std::int64_t position) const;
    // Every line, as Line gives them.
    std::vector<UnicodeString> DecodedLines() const;
    // True when the byte-order mark is UTF-16 of either order.
    bool IsUnicode16() const;

    // The hex list's row count and whether row r shows anything.
    std::int64_t RowCount() const;
    // Whether the hex list may scroll by pixels: the rows' whole height
    // fits a scroll bar's range.
    bool RowsFitPixelScrolling(std::int32_t row_height) const;
    bool RowIsDrawn(std::int64_t row) const;
    void SetHexColumns(std::int32_t columns);
    // The offset of the row's first byte: decimal with thousands separators,
    // or 8 hex digits.
    UnicodeString RowOffsetText(std::int64_t row, bool in_hex) const;
    // The row's cells in the current delicacy.
    std::vector<TCell> RowCells(std::int64_t row) const;

    // One search step for the edit's text (its readable form): the byte
    // offset of the match, or -1 when there is none (the resume position
    // then stays).
    std::int64_t Search(const UnicodeString& edit_text);
    // The hex row of a match.
    std::int64_t RowOf(std::int64_t position) const { return position / hex_columns; }

    // Counts control characters and finds the first zero unit from the
    // mark's end, yielding at every unit and reporting progress as a
    // percentage; ends early when `escaping` is set.
    TAnomalyReport CheckAnomalies(const std::function<void(std::int32_t)>& progress);

    // Colours: the defaults (`frequent_text` for tab, line feed and carriage
    // return), the file, and the range from a value to the last.
    void SetDefaultColours(TColor frequent_text);
    bool ReadColourFile(const UnicodeString& file_name);
    bool WriteColourFile(const UnicodeString& file_name) const;
    void ColourFromHereDown(std::uint16_t from, TColor fore, TColor back);
    void SetColours(std::uint16_t value, TColor fore, TColor back);

private:
    // Where a line starts and ends (before its line end), in units (bytes,
    // or 16-bit units for UTF-16) from the text's start.
    struct TLineSpan {
        std::int64_t start = 0;
        std::int64_t end = 0;
    };
    void IndexLines();
    std::int64_t TextUnits() const;
    std::uint16_t TextUnit(std::int64_t unit) const;
    // The 16-bit unit at byte `pos`, in the file's own order (big-endian
    // after the mark FE FF, little-endian otherwise).
    std::uint16_t UnitInFileOrder(std::int64_t pos) const;
    // The first CR or LF at or after `from`, or the text's end.
    std::int64_t LineEndFrom(std::int64_t from) const;
    TLineSpan LineSpan(std::int32_t index) const;
    std::string_view LineBytes(std::int32_t index) const;

    // Where every 64th line starts: a line is found from the mark before it,
    // or from the line found last when the lines are read in order, as the
    // text pane reads them.
    std::vector<std::int64_t> line_marks_;
    std::int64_t line_count_ = 0;
    mutable std::int64_t found_line_ = -1;
    mutable TLineSpan found_span_;
};

} // namespace file_viewer
} // namespace kn
