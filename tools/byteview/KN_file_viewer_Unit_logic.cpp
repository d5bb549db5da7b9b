/*
 * Holds one whole file in memory and answers the viewer's questions about it: hex rows, decoded
 * text lines, search hits, control-character counts and the colour of each value. LoadFile fills
 * buffer, fixes the encoding from its byte-order mark or content, then has IndexLines note line
 * starts; Unload resets the same state. Hex rows and searches work on byte positions in the file,
 * while lines work in units counted after the mark, and LineOf leads from the first to the second.
 * Line lookups start from sparse marks plus the line found last, so both must be rebuilt whenever
 * buffer changes.
 */
#include "tools/byteview/KN_file_viewer_Unit_logic.h"

#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/text_decoding.h"
#include "platform/win/codepages.h"
#include "suite/unicode_names_client.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <unicode/utf8.h>

namespace kn::file_viewer {
namespace {

// Colours hold red in the low byte, then green, then blue, so 0xFF0000 is blue and 0x00FFFF is
// yellow.
constexpr TColor kBlack = 0x000000;
constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kSilver = 0xC0C0C0;
constexpr TColor kYellow = 0x00FFFF;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kOlive = 0x008080;

// Files without a byte-order mark are read in this code page, whatever the
// system's is.
constexpr std::uint32_t kWesternCodePage = 1252;

// Reads low byte first, whatever the file's order; UnitInFileOrder does the swapping. Position pos
// + 1 must still lie inside buffer.
std::uint16_t UnitAt(const std::vector<std::uint8_t>& buffer, std::int64_t pos) {
    const auto at = static_cast<std::size_t>(pos);
    return static_cast<std::uint16_t>(buffer[at] | (buffer[at + 1] << 8));
}

// Lets a unique_ptr own the FILE, so that every early return in LoadFile and ReadColourFile closes
// it.
struct TFileCloser {
    void operator()(std::FILE* f) const {
        if (f)
            std::fclose(f);
    }
};

// The end of the search region from `start`: the first zero byte (or zero
// unit at an even distance in word mode), never past the file's end.
std::int64_t SearchEnd(const std::vector<std::uint8_t>& buffer, std::int64_t start, std::int64_t size,
                       TDelicacy delicacy) {
    // The start must not lie past size, as the difference becomes an unsigned length; Search
    // returns before this call when its position has reached the end.
    if (delicacy == as_bytes) {
        const auto* begin = buffer.data() + start;
        const void* zero = std::memchr(begin, 0, static_cast<std::size_t>(size - start));
        return zero ? static_cast<const std::uint8_t*>(zero) - buffer.data() : size;
    }
    std::int64_t pos = start;
    // Needs two whole bytes before size, so an odd last byte is left out of the region.
    while (pos + 1 < size && UnitAt(buffer, pos) != 0)
        pos += 2;
    return pos;
}

// Calls found(start) with the start of every line of a text of `units`
// units, unit_at(i) giving unit i: a line ends at CR LF, LF or CR, and a
// last line without an end counts.
template <typename TUnitAt, typename TFound>
void ForEachLineStart(std::int64_t units, TUnitAt unit_at, TFound found) {
    // For the units a, CR, LF, LF, b the starts reported are 0, 3 and 4. A text that closes with a
    // line end gets no further empty line, as start then equals units.
    std::int64_t start = 0;
    for (std::int64_t i = 0; i < units; ++i) {
        const std::uint16_t unit = unit_at(i);
        if (unit != u'\r' && unit != u'\n')
            continue;
        found(start);
        // Stepping over the LF keeps CR LF one line end; without it the LF would count as an empty
        // line of its own.
        if (unit == u'\r' && i + 1 < units && unit_at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < units)
        found(start);
}

// Every 64th line's start is kept.
constexpr std::int64_t kLinesPerMark = 64;

// The UTF-16 units that Utf8ToUtf16 makes of the bytes, counted as it
// makes them: a byte of an ill-formed part gives a unit of its own.
std::int32_t Utf8UnitCount(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t units = 0;
    std::int32_t i = 0;
    while (i < length) {
        // ASCII bytes skip the decoder, since each gives exactly one unit.
        if (bytes[i] < 0x80) {
            ++i;
            ++units;
            continue;
        }
        const std::int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        // U8_NEXT moves i past what it read and gives a negative c for ill-formed bytes. A
        // two-byte letter adds 1, a four-byte character adds 2 for its surrogate pair, and a lone
        // 0xFF adds 1.
        units += c < 0 ? i - start : (c <= 0xFFFF ? 1 : 2);
    }
    return units;
}

} // namespace

UnicodeString ColourRowText(std::uint16_t value) {
    UnicodeString text = IntToHex(value, 4) + u" ";
    switch (value) {
    case 0:
        return text + char16_t(0);
    case 9:
        return text + u"<Tab>";
    case 10:
        return text + u"<line-feed>";
    case 13:
        return text + u"<carriage-return>";
    case 11:
        return text + u"vertical tab";
    case 12:
        return text + u"formfeed";
    default:
        // Space and the control characters not named above show their digits alone, so 32 gives
        // "0020" and its trailing blank.
        if (value > 32)
            text += static_cast<char16_t>(value);
        return text;
    }
}

// Control characters and the byte-order mark U+FEFF are shown as a blank, so that each value still
// takes one character.
char16_t CharacterShown(std::uint16_t value) {
    return (value < 32 || value == 0xFEFF) ? u' ' : static_cast<char16_t>(value);
}

UnicodeString AnomalyText(const TAnomalyReport& report) {
    UnicodeString text = Format(GeneralRuntime2Const::KNNAnomalousCharacters(), {report.total}) + u" :";
    // Only values that occurred are listed, each with its code and count. Zeroes never appear
    // here, because CheckAnomalies reports them through separate fields and leaves counts[0]
    // alone.
    for (std::int32_t v = 0; v < 32; ++v)
        if (report.counts[v] > 0)
            text += u"," + GeneralRuntime2Const::KNCharacter() + Format(u" (%d): %d", {v, report.counts[v]});
    return text;
}

// The high byte follows the low one only when it is not zero: U+0041 gives the one byte 41, while
// U+20AC gives AC 20.
std::string SearchBytes(std::u16string_view text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        if (unit >> 8)
            bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

UnicodeString UnicodeNameOf(std::uint32_t value) {
    return TUnicodeNamesLibrary().NameOf(value);
}

TFileViewerLogic::TFileViewerLogic()
    : buffer(1, 0xFF), background_colours(std::make_unique<TCharacterColours>()),
      character_colours(std::make_unique<TCharacterColours>()) {
    SetDefaultColours(kBlack);
}

// A file that is missing or can't be opened leaves the old view in place; any failure after Unload
// leaves an empty view. The column count is stored in every case.
TLoadResult TFileViewerLogic::LoadFile(const UnicodeString& file_name, std::int32_t columns) {
    hex_columns = std::max(columns, 1);
    if (file_name.empty() || !FileExists(file_name))
        return TLoadResult::missing;
    std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(Utf16ToUtf8(file_name).c_str(), "rb"));
    if (!file)
        return TLoadResult::unreadable;
    // The old view goes before the new file is measured.
    Unload();
    if (fseeko(file.get(), 0, SEEK_END) != 0)
        return TLoadResult::unreadable;
    const std::int64_t size = ftello(file.get());
    if (size < 0 || fseeko(file.get(), 0, SEEK_SET) != 0)
        return TLoadResult::unreadable;
    if (size == 0)
        return TLoadResult::empty;
    std::vector<std::uint8_t> fresh;
    try {
        // The 0xFF bytes after the data let a two-byte read at an odd last byte stay inside
        // buffer. text_size counts the file's bytes alone, buffer_size counts the padding too.
        fresh.assign(static_cast<std::size_t>(size + hex_columns), 0xFF);
    } catch (const std::bad_alloc&) {
        return TLoadResult::too_large;
    } catch (const std::length_error&) {
        return TLoadResult::too_large;
    }
    // Reading into fresh means a short read never puts half a file into buffer; the members are
    // set only once all bytes have arrived.
    if (std::fread(fresh.data(), 1, static_cast<std::size_t>(size), file.get()) !=
        static_cast<std::size_t>(size))
        return TLoadResult::unreadable;
    buffer = std::move(fresh);
    text_size = size;
    buffer_size = size + hex_columns;
    // The text is decided as every text file is; UTF-16 without a mark is
    // shown byte by byte, as the user may still switch the view to words.
    std::size_t mark_length = 0;
    const TextFileEncoding encoding = TextFileEncodingOf(
        std::string_view(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(size)),
        mark_length);
    // Must be set before IsUnicode16 and IndexLines are called, as both depend on the mark's
    // length.
    encodingsize = static_cast<std::int32_t>(mark_length);
    utf8 = encoding == TextFileEncoding::Utf8;
    delicacy = IsUnicode16() ? as_words : as_bytes;
    IndexLines();
    return TLoadResult::loaded;
}

// One padding byte stays, so that buffer[0] and buffer.data() still have something to refer to.
// Setting last_found_pos to 0 makes a repeated search for the same word begin at the top of the
// next file.
void TFileViewerLogic::Unload() {
    buffer.assign(1, 0xFF);
    text_size = 0;
    buffer_size = 1;
    encodingsize = 0;
    utf8 = false;
    last_found_pos = 0;
    IndexLines();
}

// The UTF-16 marks, FE FF and FF FE, are two bytes long, the UTF-8 mark is three, and no mark
// gives 0. The answer concerns the text's encoding and does not follow delicacy, which sets how
// the hex cells are read.
bool TFileViewerLogic::IsUnicode16() const {
    return encodingsize == 2;
}

void TFileViewerLogic::IndexLines() {
    // The remembered line belongs to the previous text, so it is dropped with the marks; otherwise
    // LineSpan could return a span from the old file.
    line_marks_ = {};
    line_count_ = 0;
    found_line_ = -1;
    const std::uint8_t* text = buffer.data() + encodingsize;
    // The unit reader is chosen once per encoding and passed in, which spares a test of mark and
    // byte order for each unit of a large file.
    auto index = [&](auto unit_at) {
        ForEachLineStart(TextUnits(), unit_at, [&](std::int64_t start) {
            if (line_count_ % kLinesPerMark == 0)
                line_marks_.push_back(start);
            ++line_count_;
        });
    };
    if (!IsUnicode16()) {
        index([text](std::int64_t i) -> std::uint16_t { return text[i]; });
    } else if (buffer[0] == 0xFE) {
        index([text](std::int64_t i) -> std::uint16_t {
            return static_cast<std::uint16_t>(text[2 * i] << 8 | text[2 * i + 1]);
        });
    } else {
        index([text](std::int64_t i) -> std::uint16_t {
            return static_cast<std::uint16_t>(text[2 * i + 1] << 8 | text[2 * i]);
        });
    }
}

// In UTF-16 an odd last byte makes no unit and is left out of the text, though the hex rows still
// show it.
std::int64_t TFileViewerLogic::TextUnits() const {
    const std::int64_t bytes = std::max<std::int64_t>(text_size - encodingsize, 0);
    return IsUnicode16() ? bytes / 2 : bytes;
}

std::uint16_t TFileViewerLogic::TextUnit(std::int64_t unit) const {
    if (!IsUnicode16())
        return buffer[static_cast<std::size_t>(encodingsize + unit)];
    return UnitInFileOrder(encodingsize + 2 * unit);
}

std::uint16_t TFileViewerLogic::UnitInFileOrder(std::int64_t pos) const {
    const std::uint16_t unit = UnitAt(buffer, pos);
    // With the mark FE FF, the bytes 00 41 are first read as 0x4100 and swapped to 0x0041. The
    // size test covers the single padding byte of an unloaded view.
    const bool big_endian = buffer.size() > 1 && buffer[0] == 0xFE && buffer[1] == 0xFF;
    return big_endian ? static_cast<std::uint16_t>(unit >> 8 | unit << 8) : unit;
}

// Gives the unit index of the CR or LF that ends the line, or the number of units when the last
// line has no end.
std::int64_t TFileViewerLogic::LineEndFrom(std::int64_t from) const {
    const std::int64_t units = TextUnits();
    if (!IsUnicode16()) {
        const std::uint8_t* text = buffer.data() + encodingsize;
        return std::find_if(text + from, text + units,
                            [](std::uint8_t b) { return b == '\r' || b == '\n'; }) -
               text;
    }
    std::int64_t at = from;
    while (at < units && TextUnit(at) != u'\r' && TextUnit(at) != u'\n')
        ++at;
    return at;
}

TFileViewerLogic::TLineSpan TFileViewerLogic::LineSpan(std::int32_t index) const {
    const std::int64_t line = index;
    if (line == found_line_)
        return found_span_;
    const std::int64_t mark_line = line - line % kLinesPerMark;
    std::int64_t at_line = mark_line;
    // An end of -1 means not yet looked for; the remembered span already has its end, which saves
    // one scan.
    TLineSpan span{line_marks_[static_cast<std::size_t>(mark_line / kLinesPerMark)], -1};
    // The line found last is nearer when it lies between the mark and this
    // line.
    if (found_line_ >= mark_line && found_line_ < line) {
        at_line = found_line_;
        span = found_span_;
    }
    for (; at_line < line; ++at_line) {
        // A line before another always has its line end.
        const std::int64_t end = span.end >= 0 ? span.end : LineEndFrom(span.start);
        // The next line starts after the whole line end, so CR LF moves on by two units and a
        // single CR or LF by one.
        const bool cr_lf = TextUnit(end) == u'\r' && end + 1 < TextUnits() && TextUnit(end + 1) == u'\n';
        span = TLineSpan{end + (cr_lf ? 2 : 1), -1};
    }
    span.end = LineEndFrom(span.start);
    found_line_ = line;
    found_span_ = span;
    return span;
}

std::int32_t TFileViewerLogic::LineCount() const {
    // The text pane counts its rows in 32 bits, a few rows past the lines.
    return static_cast<std::int32_t>(std::min<std::int64_t>(line_count_, INT32_MAX - 16));
}

std::int32_t TFileViewerLogic::LineOf(std::int64_t position) const {
    if (LineCount() == 0)
        return -1;
    // Turns a byte position into a unit index: with a two-byte mark, position 7 gives (7 - 2) / 2
    // = 2. Positions within the mark count as unit 0.
    const std::int64_t unit = std::max<std::int64_t>(position - encodingsize, 0) / (IsUnicode16() ? 2 : 1);
    // From the last mark at or before the unit (the first line starts at
    // 0), through the lines after it.
    const auto mark = std::upper_bound(line_marks_.begin(), line_marks_.end(), unit);
    // upper_bound finds the first mark beyond the unit, so the one before it is wanted. At most 63
    // lines are then walked, since the next mark's line already starts too late; a position past
    // the text ends at the last line.
    std::int64_t line = (std::distance(line_marks_.begin(), mark) - 1) * kLinesPerMark;
    while (line + 1 < LineCount() && LineSpan(static_cast<std::int32_t>(line + 1)).start <= unit)
        ++line;
    return static_cast<std::int32_t>(line);
}

// The view points into buffer and excludes the line end. It is valid only until LoadFile or Unload
// changes buffer.
std::string_view TFileViewerLogic::LineBytes(std::int32_t index) const {
    const std::int64_t unit_bytes = IsUnicode16() ? 2 : 1;
    const TLineSpan span = LineSpan(index);
    return std::string_view(reinterpret_cast<const char*>(buffer.data()) + encodingsize +
                                span.start * unit_bytes,
                            static_cast<std::size_t>((span.end - span.start) * unit_bytes));
}

UnicodeString TFileViewerLogic::Line(std::int32_t index) const {
    const std::string_view bytes = LineBytes(index);
    if (utf8)
        return CodePageToUnicode(CP_UTF8, bytes);
    if (!IsUnicode16())
        return CodePageToUnicode(kWesternCodePage, bytes);
    const bool big_endian = buffer[0] == 0xFE;
    UnicodeString line(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto a = static_cast<std::uint8_t>(bytes[2 * i]);
        const auto b = static_cast<std::uint8_t>(bytes[2 * i + 1]);
        line[i] = static_cast<char16_t>(big_endian ? (a << 8 | b) : (b << 8 | a));
    }
    return line;
}

// Gives the length that Line would return without building the string: code page 1252 makes one
// unit of each byte, and UTF-8 is counted by Utf8UnitCount. The two methods must change together.
std::int32_t TFileViewerLogic::LineLength(std::int32_t index) const {
    const std::string_view bytes = LineBytes(index);
    if (utf8)
        return Utf8UnitCount(bytes);
    return static_cast<std::int32_t>(IsUnicode16() ? bytes.size() / 2 : bytes.size());
}

std::vector<UnicodeString> TFileViewerLogic::DecodedLines() const {
    std::vector<UnicodeString> lines;
    const std::int32_t count = LineCount();
    lines.reserve(static_cast<std::size_t>(count));
    // Going in ascending order lets LineSpan step on from the line before instead of walking from
    // a mark each time.
    for (std::int32_t i = 0; i < count; ++i)
        lines.push_back(Line(i));
    return lines;
}

// Counts the padding as well: 100 bytes loaded with 16 columns give 116 / 16 + 1 = 8 rows, of
// which RowIsDrawn accepts 0 to 6. An unloaded view with 16 columns still has one row, which is
// not drawn.
std::int64_t TFileViewerLogic::RowCount() const {
    return buffer_size / hex_columns + 1;
}

// The product is formed in 64 bits, so the comparison with INT_MAX holds for large files too.
bool TFileViewerLogic::RowsFitPixelScrolling(std::int32_t row_height) const {
    return RowCount() * std::max(row_height, 1) <= INT_MAX;
}

bool TFileViewerLogic::RowIsDrawn(std::int64_t row) const {
    return row >= 0 && text_size > 0 && text_size / hex_columns >= row;
}

void TFileViewerLogic::SetHexColumns(std::int32_t columns) {
    // The column count is a divisor in RowCount and RowIsDrawn, so it must never be 0.
    hex_columns = std::max(columns, 1);
}

UnicodeString TFileViewerLogic::RowOffsetText(std::int64_t row, bool in_hex) const {
    // A column stands for one byte in either mode, so row 100 of 16 columns starts at 1600, shown
    // in hexadecimal as 00000640.
    const std::int64_t offset = row * hex_columns;
    if (in_hex)
        return IntToHex(offset, 8);
    return FormatFloat(u"#,##0", static_cast<double>(offset));
}

std::vector<TCell> TFileViewerLogic::RowCells(std::int64_t row) const {
    std::vector<TCell> cells;
    const std::int64_t first = row * hex_columns;
    const std::int64_t stop = first + hex_columns;
    std::int64_t pos = first;
    while (pos < stop) {
        TCell cell;
        cell.position = pos;
        // Positions past the file's end get blanks instead of the 0xFF padding, which would
        // otherwise look like data.
        if (pos >= text_size) {
            cell.digits = UnicodeString(delicacy == as_words ? 4 : 2, u' ');
            cells.push_back(cell);
            ++pos;
            continue;
        }
        cell.blank = false;
        if (delicacy == as_words) {
            // A cell shows the unit the text holds, whichever its byte order.
            cell.value = UnitInFileOrder(pos);
            cell.digits = IntToHex(cell.value, 4);
            // A word covers two columns, so a full row of 16 columns has 8 cells of four digits.
            pos += 2;
        } else {
            cell.value = buffer[static_cast<std::size_t>(pos)];
            cell.digits = IntToHex(cell.value, 2);
            ++pos;
        }
        cells.push_back(cell);
    }
    return cells;
}

std::int64_t TFileViewerLogic::Search(const UnicodeString& edit_text) {
    const UnicodeString work = KNFormattedReadableStringToWorkString(edit_text);
    // A new word starts at the top of the file, while the same word goes on from last_found_pos.
    // The converted text is compared, not the edit's own.
    if (work != last_search) {
        last_search = work;
        last_found_pos = 0;
    } else if (last_found_pos >= buffer_size) {
        last_found_pos = 0;
    }
    if (work.empty() || text_size == 0 || last_found_pos >= text_size)
        return -1;
    const std::int64_t start = last_found_pos;
    const std::int64_t end = SearchEnd(buffer, start, text_size, delicacy);
    std::int64_t found = -1;
    if (delicacy == as_bytes) {
        const auto* begin = buffer.data() + start;
        const auto* finish = buffer.data() + end;
        auto nearest = [&](const std::string& pattern) -> const std::uint8_t* {
            // std::search reports an empty pattern as found at the very start, which would be a
            // false hit.
            if (pattern.empty())
                return finish;
            return std::search(begin, finish, pattern.begin(), pattern.end(),
                               [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
        };
        // The second pattern has a blank after each character, the last included: "AB" is also
        // looked for as "A B ".
        UnicodeString spaced;
        for (char16_t c : work) {
            spaced += c;
            spaced += u' ';
        }
        const std::uint8_t* a = nearest(SearchBytes(work));
        const std::uint8_t* b = nearest(UnicodeToCodePage(CP_ACP, spaced));
        // A UTF-8 text holds the word in its UTF-8 bytes.
        const std::uint8_t* c = utf8 ? nearest(Utf16ToUtf8(work)) : finish;
        // Each miss gives finish, which lies beyond any hit, so the minimum is the earliest match
        // of the three patterns.
        const std::uint8_t* hit = std::min({a, b, c});
        if (hit != finish)
            found = hit - buffer.data();
    } else {
        const auto unit_of = [&](std::int64_t at) { return UnitInFileOrder(at); };
        // Moves in whole units from start, and the entire word must fit before the first zero unit
        // or the end of the file.
        for (std::int64_t pos = start; pos + 2 * static_cast<std::int64_t>(work.size()) <= end; pos += 2) {
            bool same = true;
            for (std::size_t k = 0; k < work.size() && same; ++k)
                same = unit_of(pos + 2 * static_cast<std::int64_t>(k)) == work[k];
            if (same) {
                found = pos;
                break;
            }
        }
    }
    if (found < 0)
        return -1;
    // Goes on one unit after the hit's start, not after its end, so overlapping matches are found:
    // "aa" in "aaa" is found at 0 and then at 1. A miss leaves the position unchanged.
    last_found_pos = found + (delicacy == as_words ? 2 : 1);
    return found;
}

TAnomalyReport TFileViewerLogic::CheckAnomalies(const std::function<void(std::int32_t)>& progress) {
    TAnomalyReport report;
    has_zeroes = false;
    const std::int64_t unit = delicacy == as_words ? 2 : 1;
    for (std::int64_t pos = encodingsize; pos + unit <= text_size; pos += unit) {
        // The yield comes before the test of escaping, so a stop requested during it ends the
        // check at this position. The report then holds what was counted so far.
        MyYieldProcess();
        if (escaping) {
            report.stopped = true;
            break;
        }
        if ((pos & 0x200) && progress)
            progress(static_cast<std::int32_t>(pos * 100 / text_size));
        const std::uint16_t value = unit == 2 ? UnitInFileOrder(pos) : buffer[static_cast<std::size_t>(pos)];
        // Only the first zero is described; later ones are skipped, and none adds to total.
        if (value == 0) {
            if (has_zeroes)
                continue;
            has_zeroes = true;
            // Tells how far into the file the first zero lies, itself included: a zero byte at
            // position 49 of 200 gives 50 * 100 / 200 = 25.
            report.zero_percent = static_cast<std::int32_t>((pos + unit) * 100 / text_size);
            if (unit == 1) {
                // Up to 99 bytes before the zero are kept as context; the word branch keeps up to
                // 49 units and never reaches back into the mark.
                const std::int64_t from = std::max<std::int64_t>(pos - 99, 0);
                report.before_zero = CodePageToUnicode(
                    CP_ACP, std::string_view(reinterpret_cast<const char*>(buffer.data()) + from,
                                             static_cast<std::size_t>(pos - from)));
            } else {
                const std::int64_t from = std::max<std::int64_t>(pos - 98, encodingsize);
                for (std::int64_t p = from; p + 2 <= pos; p += 2)
                    report.before_zero += static_cast<char16_t>(UnitInFileOrder(p));
            }
        } else if (value < 32 && value != 9 && value != 10 && value != 13) {
            ++report.counts[value];
            ++report.total;
        }
    }
    report.has_zeroes = has_zeroes;
    return report;
}

// The order of the loops matters: all control characters become olive first, then 9, 10, 13 and
// 11, 12 get their own colours over it.
void TFileViewerLogic::SetDefaultColours(TColor frequent_text) {
    character_colours->fill(kBlack);
    background_colours->fill(kWhite);
    (*background_colours)[0] = kSilver;
    for (int v = 9; v <= 13; ++v)
        (*background_colours)[v] = kYellow;
    for (int v = '0'; v <= '9'; ++v)
        (*character_colours)[v] = kBlue;
    for (int v = 0; v < 32; ++v)
        (*character_colours)[v] = kOlive;
    for (int v : {9, 10, 13})
        (*character_colours)[v] = frequent_text;
    for (int v : {11, 12})
        (*character_colours)[v] = kBlue;
}

bool TFileViewerLogic::ReadColourFile(const UnicodeString& file_name) {
    std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(Utf16ToUtf8(file_name).c_str(), "rb"));
    if (!file)
        return false;
    // The character table comes first and the background table second, as WriteColourFile stores
    // them. Each colour is four bytes, lowest first, so FF FF 00 00 is yellow.
    for (TCharacterColours* table : {character_colours.get(), background_colours.get()}) {
        std::vector<std::uint8_t> bytes(kColourTableBytes);
        const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
        // Only whole entries that were read are stored; after a short file the remaining values
        // keep the colours they had, and the result is still true.
        for (std::size_t v = 0; v < got / 4; ++v)
            (*table)[v] = static_cast<TColor>(bytes[4 * v] | bytes[4 * v + 1] << 8 | bytes[4 * v + 2] << 16 |
                                              static_cast<std::uint32_t>(bytes[4 * v + 3]) << 24);
    }
    return true;
}

bool TFileViewerLogic::WriteColourFile(const UnicodeString& file_name) const {
    std::string bytes;
    bytes.reserve(kColourFileBytes);
    for (const TCharacterColours* table : {character_colours.get(), background_colours.get()})
        for (TColor colour : *table) {
            // The unsigned copy keeps the shifts free of sign bits; the bytes go out lowest first,
            // to match ReadColourFile.
            const auto c = static_cast<std::uint32_t>(colour);
            for (int shift = 0; shift < 32; shift += 8)
                bytes += static_cast<char>((c >> shift) & 0xFF);
        }
    return SafeReplaceFile(file_name, bytes);
}

void TFileViewerLogic::SetColours(std::uint16_t value, TColor fore, TColor back) {
    (*character_colours)[value] = fore;
    (*background_colours)[value] = back;
}

void TFileViewerLogic::ColourFromHereDown(std::uint16_t from, TColor fore, TColor back) {
    // The counter is wider than 16 bits because a 16-bit one would wrap from 65535 to 0 and the
    // loop would never end.
    for (std::uint32_t v = from; v < 65536; ++v)
        SetColours(static_cast<std::uint16_t>(v), fore, back);
}

} // namespace kn::file_viewer
