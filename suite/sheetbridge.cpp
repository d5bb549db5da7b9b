/*
 * Keeps one workbook in memory while callers fill it, and turns it into an .xlsx file only on
 * saving. Cell, width and merge calls act on the active sheet of that shared workbook and fail
 * when none has been started; formats belong to the whole workbook and are named by the index
 * their definition returned. Text with font markup is parsed into segments on its way in. On
 * saving, a writer object replays the model through the spreadsheet library into a scratch file,
 * whose bytes then replace the target. Saving leaves the workbook open, so it can be changed and
 * saved again.
 */
#include "suite/sheetbridge.h"

#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "suite/xlsx_library.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <variant>

namespace kn::sheetbridge {

namespace {

constexpr int kMaxRows = kMaxSheetRows;
constexpr int kMaxColumns = kMaxSheetColumns;
// Limits of the spreadsheet format. Longer names and texts are cut on the way into the model,
// counted in UTF-16 units.
constexpr size_t kMaxSheetName = 31;
constexpr size_t kMaxCellText = 32767;

// Colours are held as 0xRRGGBB, already converted from the suite's order. An empty optional leaves
// the colour to the library's default.
struct TCellFormat {
    std::string number_format;
    int alignment = kAlignGeneral;
    std::optional<std::uint32_t> background;
    std::optional<std::uint32_t> text_colour;
    bool bold = false;
};

using TCellValue =
    std::variant<std::monostate, UnicodeString, std::int64_t, double, std::vector<TRichSegment>>;

// A cell may have a format and no value yet; the empty alternative stands for that and is written
// as a blank.
struct TCell {
    TCellValue value;
    // Index into the workbook's formats, or -1 for none.
    int format = -1;
};

// Rows and columns count from 1, and the last ones belong to the range.
struct TMerge {
    int first_row, first_column, last_row, last_column;
};

struct TSheet {
    UnicodeString name;
    // Keyed by row, then column, both from 1. A second write to a cell replaces the first, and the
    // writer meets the cells row by row.
    std::map<std::pair<int, int>, TCell> cells;
    std::map<int, double> widths;
    std::vector<TMerge> merges;
};

struct TWorkbook {
    std::vector<TSheet> sheets;
    std::vector<TCellFormat> formats;
    // Counts from 0, whereas callers count sheets from 1. It is a valid index at all times,
    // because a workbook starts with at least one sheet and none is removed.
    size_t active = 0;
};

// Null until StartAnExcelFile and again after CloseAnExcelFile.
std::unique_ptr<TWorkbook> g_book;

std::optional<std::uint32_t> RgbOf(TColor colour) {
    if (colour < 0 || colour > 0xFFFFFF) {
        return std::nullopt;
    }
    // The suite's colours hold red in the low byte.
    const auto c = static_cast<std::uint32_t>(colour);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Changes ASCII letters only, which is enough for tags, hex digits and the file extension, and
// does not depend on the locale.
char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// The sheet at index is left out, so giving a sheet the name it already has is no clash with
// itself.
bool NameTakenByAnother(const TWorkbook& book, size_t index, const UnicodeString& name) {
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        if (i != index && SameText(book.sheets[i].name, name)) {
            return true;
        }
    }
    return false;
}

// Apostrophes go after the forbidden characters, because dropping a bracket can bring an
// apostrophe to the edge: ['Jan'] becomes Jan. The result may be empty; UniqueSheetName then
// supplies a name.
UnicodeString CleanedSheetName(const UnicodeString& name) {
    UnicodeString out;
    for (char16_t c : name) {
        if (UnicodeString(u"[]:*?/\\").find(c) == UnicodeString::npos) {
            out += c;
        }
    }
    while (!out.empty() && out.front() == u'\'') {
        out.erase(0, 1);
    }
    while (!out.empty() && out.back() == u'\'') {
        out.pop_back();
    }
    if (out.size() > kMaxSheetName) {
        out.resize(kMaxSheetName);
    }
    return out;
}

UnicodeString UniqueSheetName(const TWorkbook& book, size_t index, UnicodeString name) {
    if (name.empty()) {
        name = u"Sheet" + Utf8ToUtf16(std::to_string(index + 1));
    }
    if (!NameTakenByAnother(book, index, name)) {
        return name;
    }
    // Ends because each number gives a different candidate and there are finitely many sheets.
    for (int k = 2;; ++k) {
        const UnicodeString suffix = u" (" + Utf8ToUtf16(std::to_string(k)) + u")";
        // The name gives way to the suffix, so that the whole stays within 31: the suffix (2) with
        // its space takes 4, leaving up to 27 of the name.
        UnicodeString candidate = name.substr(0, kMaxSheetName - suffix.size()) + suffix;
        if (!NameTakenByAnother(book, index, candidate)) {
            return candidate;
        }
    }
}

// Cleaning comes before the test for uniqueness, since different names can become equal by it: A/B
// and A:B both give AB, and the later sheet becomes AB (2).
void NameSheet(TWorkbook& book, size_t index, const UnicodeString& name) {
    book.sheets[index].name = UniqueSheetName(book, index, CleanedSheetName(name));
}

bool InSheet(int row, int column) {
    return row >= 1 && row <= kMaxRows && column >= 1 && column <= kMaxColumns;
}

// The checks come first because the lookup below creates a missing cell; a refused call thus
// leaves the sheet as it was. The format must be -1 or an index already defined.
bool PutCell(int row, int column, TCellValue value, int format) {
    if (!g_book || !InSheet(row, column) || format < -1 ||
        format >= static_cast<int>(g_book->formats.size())) {
        return false;
    }
    TCell& cell = g_book->sheets[g_book->active].cells[{row, column}];
    cell.value = std::move(value);
    // Replaces the format too, so a value written with -1 drops one set earlier.
    // FormatACellDefinedFormatNum therefore has to come after the value.
    cell.format = format;
    return true;
}

UnicodeString CutToCell(const UnicodeString& text) {
    return text.size() > kMaxCellText ? text.substr(0, kMaxCellText) : text;
}

// Shortens the segment that reaches the limit and drops those after it. With 32000, 1000 and 5
// characters, the second is cut to 767 and the third goes.
std::vector<TRichSegment> CutToCell(std::vector<TRichSegment> segments) {
    size_t length = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        // Equality counts as reaching the limit: a segment that just fills the cell stays whole
        // and ends the list. Otherwise the next one would be kept, cut down to an empty run.
        if (length + segments[i].text.size() >= kMaxCellText) {
            segments[i].text.resize(kMaxCellText - length);
            segments.resize(i + 1);
            break;
        }
        length += segments[i].text.size();
    }
    return segments;
}

// ---- markup --------------------------------------------------------------

UnicodeString DecodeEntities(const UnicodeString& text) {
    // Only these four, in lower case, are decoded; an ampersand starting anything else stays as it
    // is.
    static const std::pair<std::u16string_view, char16_t> kEntities[] = {
        {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&amp;", u'&'}, {u"&quot;", u'"'}};
    UnicodeString out;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [entity, c] : kEntities) {
            if (std::u16string_view(text).substr(i, entity.size()) == entity) {
                out += c;
                // Steps over the whole entity, so what was decoded is not looked at again. An
                // escaped ampersand followed by "lt;" stays text and does not turn into a
                // less-than sign.
                i += entity.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out += text[i++];
        }
    }
    return out;
}

// Exactly six digits in either letter case: ff8000 gives 0xFF8000. Anything else gives no colour.
std::optional<std::uint32_t> HexColour(std::u16string_view digits) {
    if (digits.size() != 6) {
        return std::nullopt;
    }
    std::uint32_t v = 0;
    for (char16_t c : digits) {
        int d;
        if (c >= u'0' && c <= u'9') {
            d = c - u'0';
        } else if (Lower(c) >= u'a' && Lower(c) <= u'f') {
            d = Lower(c) - u'a' + 10;
        } else {
            return std::nullopt;
        }
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    return v;
}

// Whether the text `tag` (lower case) stands at `pos`, letter case aside.
bool TagAt(const UnicodeString& s, size_t pos, std::u16string_view tag) {
    // The position must not lie past the end, or the unsigned difference would wrap to a huge
    // number. The callers here keep to that, moving on only by what they have matched.
    if (s.size() - pos < tag.size()) {
        return false;
    }
    for (size_t i = 0; i < tag.size(); ++i) {
        if (Lower(s[pos + i]) != tag[i]) {
            return false;
        }
    }
    return true;
}

// Reads an opening tag <font color = "#rrggbb"> at `pos`, spaces around "="
// allowed; gives the colour and the position after the tag.
std::optional<std::pair<std::uint32_t, size_t>> OpeningFontTag(const UnicodeString& s, size_t pos) {
    auto skip_spaces = [&](size_t p) {
        while (p < s.size() && s[p] == u' ') {
            ++p;
        }
        return p;
    };
    auto expect = [&](size_t p, std::u16string_view word) -> std::optional<size_t> {
        if (!TagAt(s, p, word)) {
            return std::nullopt;
        }
        return p + word.size();
    };
    // Each step moves past the next piece of the tag or gives up. On giving up the caller has
    // consumed nothing and can treat the bracket as text.
    auto p = expect(pos, u"<font");
    // The space is required, so a longer word that merely begins with "font" is not taken for the
    // tag.
    if (!p || *p >= s.size() || s[*p] != u' ') {
        return std::nullopt;
    }
    p = expect(skip_spaces(*p), u"color");
    if (!p) {
        return std::nullopt;
    }
    p = expect(skip_spaces(*p), u"=");
    if (!p) {
        return std::nullopt;
    }
    p = expect(skip_spaces(*p), u"\"#");
    if (!p || s.size() - *p < 6) {
        return std::nullopt;
    }
    const auto rgb = HexColour(std::u16string_view(s).substr(*p, 6));
    if (!rgb) {
        return std::nullopt;
    }
    p = expect(*p + 6, u"\"");
    if (!p) {
        return std::nullopt;
    }
    // Only spaces may stand between the closing quote and the bracket. A tag with a further
    // attribute, such as a size, is not recognised and stays in the text.
    p = expect(skip_spaces(*p), u">");
    if (!p) {
        return std::nullopt;
    }
    return std::make_pair(*rgb, *p);
}

// Entities are decoded here, after the tags have been found, so an escaped bracket shows as a
// bracket and can't open a tag. Tags standing side by side leave no empty segment.
void AddSegment(std::vector<TRichSegment>& out, const UnicodeString& raw, bool coloured, std::uint32_t rgb,
                bool bold) {
    UnicodeString text = DecodeEntities(raw);
    if (!text.empty()) {
        // The colour is 0 when the flag is off, so runs that look the same also give the same key
        // in the writer's font maps.
        out.push_back({std::move(text), coloured, coloured ? rgb : 0, bold});
    }
}

// ---- writing ---------------------------------------------------------------

// The workbook's XML takes well-formed UTF-8 only: an unpaired surrogate (a
// file name's byte that is no UTF-8 travels as one) shows as U+FFFD.
std::string Utf8(const UnicodeString& s) {
    const auto is_lead = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
    const auto is_trail = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
    UnicodeString text(s);
    // A lead followed by a trail is skipped as a pair; a surrogate met in any other way stands
    // alone and is replaced. The length does not change, as one unit takes the place of one unit.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (is_lead(text[i]) && i + 1 < text.size() && is_trail(text[i + 1]))
            ++i;
        else if (is_lead(text[i]) || is_trail(text[i]))
            text[i] = 0xFFFD;
    }
    return Utf16ToUtf8(text);
}

// Serves one file: the constructor opens it, Write fills and closes it. The library's workbook
// owns the formats and sheets, so the pointers kept here are good only until it is closed. The
// model is held by reference and must outlive the writer.
class TXlsxWriter {
public:
    // Without the writer's library no workbook opens, and Write fails as
    // for a file that cannot be made.
    TXlsxWriter(const TWorkbook& book, const std::string& path) : book_(book), xlsx_(XlsxLibrary()) {
        if (xlsx_ != nullptr)
            workbook_ = xlsx_->workbook_new(path.c_str());
    }
    ~TXlsxWriter() {
        if (workbook_) {
            // Frees the workbook; only reached when Write did not close it.
            xlsx_->workbook_close(workbook_);
        }
    }
    TXlsxWriter(const TXlsxWriter&) = delete;
    TXlsxWriter& operator=(const TXlsxWriter&) = delete;

    bool Write() {
        if (!workbook_) {
            return false;
        }
        // Formats are made in the model's order, before the sheets, so that a cell's format number
        // serves directly as the index into formats_.
        for (const TCellFormat& f : book_.formats) {
            formats_.push_back(MakeFormat(f));
        }
        for (const TSheet& sheet : book_.sheets) {
            if (!WriteSheet(sheet)) {
                return false;
            }
        }
        lxw_workbook* w = workbook_;
        // Cleared before closing, because closing frees the workbook even when it reports an
        // error, and the destructor would otherwise free it again.
        workbook_ = nullptr;
        return xlsx_->workbook_close(w) == LXW_NO_ERROR;
    }

private:
    // Sets only what the model asks for. An alignment other than centre or right is left to the
    // library's default.
    lxw_format* MakeFormat(const TCellFormat& f) {
        lxw_format* format = xlsx_->workbook_add_format(workbook_);
        if (!f.number_format.empty()) {
            xlsx_->format_set_num_format(format, f.number_format.c_str());
        }
        if (f.alignment == kAlignCentre) {
            xlsx_->format_set_align(format, LXW_ALIGN_CENTER);
        } else if (f.alignment == kAlignRight) {
            xlsx_->format_set_align(format, LXW_ALIGN_RIGHT);
        }
        if (f.background) {
            xlsx_->format_set_bg_color(format, *f.background);
        }
        if (f.text_colour) {
            xlsx_->format_set_font_color(format, *f.text_colour);
        }
        if (f.bold) {
            xlsx_->format_set_bold(format);
        }
        return format;
    }

    // The library takes null as no format of its own. Other numbers were checked against the
    // model's formats when the cell was stored.
    lxw_format* FormatOf(int n) const { return n >= 0 ? formats_[static_cast<size_t>(n)] : nullptr; }

    // The font of a run; none for a run in the cell's own font.
    lxw_format* RunFont(const TRichSegment& run) {
        if (!run.has_colour && !run.bold) {
            return nullptr;
        }
        // One format serves all runs of the same look in the whole workbook, so a hundred red runs
        // add a single format.
        const TRunKey key{run.has_colour, run.rgb, run.bold};
        auto it = run_fonts_.find(key);
        if (it == run_fonts_.end()) {
            lxw_format* format = xlsx_->workbook_add_format(workbook_);
            if (run.has_colour) {
                xlsx_->format_set_font_color(format, run.rgb);
            }
            if (run.bold) {
                xlsx_->format_set_bold(format);
            }
            it = run_fonts_.emplace(key, format).first;
        }
        return it->second;
    }

    // The cell's format with the font of its only run.
    lxw_format* Restyled(int cell_format, const TRichSegment& run) {
        if (!run.has_colour && !run.bold) {
            return FormatOf(cell_format);
        }
        // The result depends on the cell's format as well as the run's look, so both make up the
        // key; the same red run in two differently aligned cells needs two formats.
        const auto key = std::make_pair(cell_format, TRunKey{run.has_colour, run.rgb, run.bold});
        auto it = restyled_.find(key);
        if (it == restyled_.end()) {
            // A copy, so other cells with this format keep their look. The run's colour wins over
            // the cell's, while bold is only added, never taken away.
            TCellFormat f =
                cell_format >= 0 ? book_.formats[static_cast<size_t>(cell_format)] : TCellFormat{};
            if (run.has_colour) {
                f.text_colour = run.rgb;
            }
            f.bold = f.bold || run.bold;
            it = restyled_.emplace(key, MakeFormat(f)).first;
        }
        return it->second;
    }

    bool WriteSheet(const TSheet& sheet) {
        lxw_worksheet* ws = xlsx_->workbook_add_worksheet(workbook_, Utf8(sheet.name).c_str());
        if (!ws) {
            return false;
        }
        for (const auto& [column, width] : sheet.widths) {
            // The library counts rows and columns from 0, the model from 1; the same shift is made
            // for merges and cells below.
            const auto c = static_cast<lxw_col_t>(column - 1);
            xlsx_->worksheet_set_column(ws, c, c, width, nullptr);
        }
        // Merging blanks the range, so the cells are written after it.
        for (const TMerge& m : sheet.merges) {
            xlsx_->worksheet_merge_range(ws, static_cast<lxw_row_t>(m.first_row - 1),
                                         static_cast<lxw_col_t>(m.first_column - 1),
                                         static_cast<lxw_row_t>(m.last_row - 1),
                                         static_cast<lxw_col_t>(m.last_column - 1), "", nullptr);
        }
        for (const auto& [at, cell] : sheet.cells) {
            WriteCell(ws, static_cast<lxw_row_t>(at.first - 1), static_cast<lxw_col_t>(at.second - 1), cell);
        }
        return true;
    }

    void WriteCell(lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const TCell& cell) {
        lxw_format* format = FormatOf(cell.format);
        if (const auto* text = std::get_if<UnicodeString>(&cell.value)) {
            xlsx_->worksheet_write_string(ws, r, c, Utf8(*text).c_str(), format);
        } else if (const auto* i = std::get_if<std::int64_t>(&cell.value)) {
            // Spreadsheet numbers are doubles, so integers are exact up to 2 to the power 53 and
            // may be rounded beyond it.
            xlsx_->worksheet_write_number(ws, r, c, static_cast<double>(*i), format);
        } else if (const auto* d = std::get_if<double>(&cell.value)) {
            xlsx_->worksheet_write_number(ws, r, c, *d, format);
        } else if (const auto* rich = std::get_if<std::vector<TRichSegment>>(&cell.value)) {
            WriteRich(ws, r, c, *rich, cell.format);
        } else {
            // Reached by a cell that was given a format but no value.
            xlsx_->worksheet_write_blank(ws, r, c, format);
        }
    }

    void WriteRich(lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const std::vector<TRichSegment>& segments,
                   int cell_format) {
        lxw_format* format = FormatOf(cell_format);
        // Happens when the markup held no text, for instance an empty string or tags alone.
        if (segments.empty()) {
            xlsx_->worksheet_write_blank(ws, r, c, format);
            return;
        }
        // The spreadsheet takes runs only in twos or more; one piece is a
        // plain text, its colour and weight going into the cell's format.
        if (segments.size() == 1) {
            const TRichSegment& only = segments.front();
            xlsx_->worksheet_write_string(ws, r, c, Utf8(only.text).c_str(), Restyled(cell_format, only));
            return;
        }
        std::vector<std::string> texts;
        // Needed for more than speed: the tuples point into these strings, and a growing vector
        // would move them. A short string keeps its characters inside the object, so its pointer
        // would then dangle.
        texts.reserve(segments.size());
        // Made at full size at once, because the addresses of its elements are collected below.
        std::vector<lxw_rich_string_tuple> tuples(segments.size());
        std::vector<lxw_rich_string_tuple*> pointers;
        for (size_t i = 0; i < segments.size(); ++i) {
            texts.push_back(Utf8(segments[i].text));
            tuples[i].format = RunFont(segments[i]);
            tuples[i].string = texts.back().data();
            pointers.push_back(&tuples[i]);
        }
        // The library finds the end of the list by this null.
        pointers.push_back(nullptr);
        // Runs count towards a cell's limit with their markup; a text too long
        // for that keeps its characters without the colours.
        if (xlsx_->worksheet_write_rich_string(ws, r, c, pointers.data(), format) != LXW_NO_ERROR) {
            std::string plain;
            for (const std::string& t : texts) {
                plain += t;
            }
            xlsx_->worksheet_write_string(ws, r, c, plain.c_str(), format);
        }
    }

    const TWorkbook& book_;
    const TXlsxLibrary* xlsx_;
    lxw_workbook* workbook_ = nullptr;
    std::vector<lxw_format*> formats_;
    using TRunKey = std::tuple<bool, std::uint32_t, bool>;
    std::map<TRunKey, lxw_format*> run_fonts_;
    std::map<std::pair<int, TRunKey>, lxw_format*> restyled_;
};

// The dot must come after the last slash, so a dot in a directory's name is not taken for an
// extension. The name is only extended: list.xls becomes list.xlsx and list.XLS becomes list.XLSx,
// while other names stay unchanged.
UnicodeString XlsxName(const UnicodeString& file_name) {
    const size_t slash = file_name.find_last_of(u'/');
    const size_t dot = file_name.find_last_of(u'.');
    if (dot != UnicodeString::npos && (slash == UnicodeString::npos || dot > slash)) {
        UnicodeString ext = file_name.substr(dot);
        std::transform(ext.begin(), ext.end(), ext.begin(), Lower);
        if (ext == u".xls") {
            return file_name + u"x";
        }
    }
    return file_name;
}

} // namespace

// Discards a workbook still open, saved or not. Zero or a negative count gives one sheet, which
// the active index relies on.
void StartAnExcelFile(int sheets) {
    g_book = std::make_unique<TWorkbook>();
    g_book->sheets.resize(static_cast<size_t>(std::max(sheets, 1)));
    for (size_t i = 0; i < g_book->sheets.size(); ++i) {
        NameSheet(*g_book, i, u"");
    }
}

bool ExcelFileAssigned() {
    return g_book != nullptr;
}

void CloseAnExcelFile() {
    g_book.reset();
}

bool SaveAnExcelFile(const UnicodeString& file_name, UnicodeString* written_name) {
    if (!g_book || file_name.empty()) {
        return false;
    }
    const UnicodeString target = XlsxName(file_name);
    // Set before anything is written, so it names the target even when saving then fails. It is
    // left alone when there is no workbook or no file name.
    if (written_name) {
        *written_name = target;
    }
    // libxlsxwriter writes only to a named file: a private scratch file beside
    // the target, whose bytes then replace the target whole, so a failure
    // leaves any earlier file of that name untouched.
    std::string scratch = Utf16ToUtf8(target) + ".XXXXXX";
    // Replaces the six X in the string by a unique ending and creates the file, so scratch holds
    // the real name from here on.
    const int fd = mkstemp(scratch.data());
    if (fd < 0) {
        return false;
    }
    // Only the name is needed, as the library opens the file by itself.
    close(fd);
    // The writer is a temporary and gone after this statement. When Write fails, its destructor
    // has thus closed the workbook before the scratch file is removed.
    bool ok = TXlsxWriter(*g_book, scratch).Write();
    std::string bytes;
    if (ok) {
        std::ifstream in(scratch, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        // No finished workbook is empty, so no bytes means failure; this also covers a scratch
        // file that could not be opened for reading.
        ok = !in.bad() && !bytes.empty();
    }
    std::error_code error;
    // Runs after success and failure alike. With the error code it does not throw, and a failed
    // removal does not change the result.
    std::filesystem::remove(scratch, error);
    return ok && SafeReplaceFile(target, bytes);
}

// The new sheet does not become the active one; the number returned can be passed to
// SetAnActiveSheet. 0 means that no workbook is open.
int AddASheet() {
    if (!g_book) {
        return 0;
    }
    g_book->sheets.emplace_back();
    NameSheet(*g_book, g_book->sheets.size() - 1, u"");
    return static_cast<int>(g_book->sheets.size());
}

int ExcelSheetCount() {
    return g_book ? static_cast<int>(g_book->sheets.size()) : 0;
}

bool SetAnActiveSheet(int n) {
    if (!g_book || n < 1 || n > ExcelSheetCount()) {
        return false;
    }
    g_book->active = static_cast<size_t>(n - 1);
    return true;
}

bool SetAnActiveSheetname(const UnicodeString& name) {
    return g_book && SetAnActiveSheetname(static_cast<int>(g_book->active) + 1, name);
}

bool SetAnActiveSheetname(int n, const UnicodeString& name) {
    if (!g_book || n < 1 || n > ExcelSheetCount()) {
        return false;
    }
    // The stored name may differ from the one given, being cleaned, cut or numbered;
    // ExcelSheetName tells the result.
    NameSheet(*g_book, static_cast<size_t>(n - 1), name);
    return true;
}

UnicodeString ExcelSheetName(int n) {
    if (!g_book || n < 1 || n > ExcelSheetCount()) {
        return u"";
    }
    return g_book->sheets[static_cast<size_t>(n - 1)].name;
}

// Appends without looking for an equal format, so a definition is best made once and its number
// reused. The number holds until the workbook is closed or started anew.
int DefinedFormatNum0Based(int /*font*/, const UnicodeString& number_format, int alignment,
                           bool /*colour_from_style*/, int /*unused1*/, int /*unused2*/, int /*unused_mask*/,
                           TColor background, TColor text_colour, int /*unused3*/) {
    if (!g_book) {
        return -1;
    }
    // Bold is not given and stays false; it enters a cell only through markup.
    g_book->formats.push_back({Utf8(number_format), alignment, RgbOf(background), RgbOf(text_colour)});
    return static_cast<int>(g_book->formats.size()) - 1;
}

bool FormatACellDefinedFormatNum(int row, int column, int format) {
    if (!g_book || !InSheet(row, column) || format < 0 ||
        format >= static_cast<int>(g_book->formats.size())) {
        return false;
    }
    // Keeps the value of an existing cell and creates a missing one without a value.
    g_book->sheets[g_book->active].cells[{row, column}].format = format;
    return true;
}

bool SetACellString(int row, int column, const UnicodeString& text) {
    return SetACellStringWithFormat(row, column, text, -1);
}

bool SetACellStringWithFormat(int row, int column, const UnicodeString& text, int format) {
    return PutCell(row, column, CutToCell(text), format);
}

bool SetACellHTMLString(int row, int column, const UnicodeString& html) {
    return SetACellHTMLStringWithFormat(row, column, html, -1);
}

bool SetACellHTMLStringWithFormat(int row, int column, const UnicodeString& html, int format) {
    // Parsed first and cut afterwards, so the limit counts the characters shown and not the tags,
    // and no tag is cut in half.
    return PutCell(row, column, CutToCell(ParseFontMarkup(html)), format);
}

bool SetACellInt(int row, int column, std::int64_t value) {
    return SetACellIntWithFormat(row, column, value, -1);
}

bool SetACellIntWithFormat(int row, int column, std::int64_t value, int format) {
    return PutCell(row, column, value, format);
}

bool SetACellDouble(int row, int column, double value) {
    return SetACellDoubleWithFormat(row, column, value, -1);
}

bool SetACellDoubleWithFormat(int row, int column, double value, int format) {
    return PutCell(row, column, value, format);
}

bool SetAColumnWidthInChars(int column, double width) {
    if (!g_book || column < 1 || column > kMaxColumns || width < 0) {
        return false;
    }
    // Holds for the active sheet only; a later width for the same column replaces this one.
    g_book->sheets[g_book->active].widths[column] = width;
    return true;
}

bool MergeCells(int first_row, int first_column, int last_row, int last_column, int /*unused*/) {
    if (!g_book || !InSheet(first_row, first_column) || !InSheet(last_row, last_column) ||
        last_row < first_row || last_column < first_column) {
        return false;
    }
    // A single cell needs no merging.
    if (first_row == last_row && first_column == last_column) {
        return true;
    }
    // Only recorded here. Cells may be filled before or after, since the writer makes the merges
    // first in either case.
    g_book->sheets[g_book->active].merges.push_back({first_row, first_column, last_row, last_column});
    return true;
}

// Scans once, gathering text in raw until a tag changes the format. Colour and bold are
// independent flags, not a stack: an inner font tag replaces the colour, and the first closing one
// ends it. Plain "a", then "b" in bold, then "c" in red within the same bold gives three segments,
// the last both red and bold.
std::vector<TRichSegment> ParseFontMarkup(const UnicodeString& html) {
    static constexpr std::u16string_view kCloseFont = u"</font>";
    static constexpr std::u16string_view kBold = u"<b>";
    static constexpr std::u16string_view kCloseBold = u"</b>";
    std::vector<TRichSegment> out;
    UnicodeString raw;
    // The colour as a flag and a value, both always set: an optional here
    // leaves the optimiser unsure that its value was set before it is read.
    bool coloured = false;
    std::uint32_t colour = 0;
    bool bold = false;
    size_t i = 0;
    // Each tag ends the piece before it; a closing tag counts only inside
    // its own kind of segment.
    const auto take = [&](size_t next) {
        // Must run before the flags change, because the text gathered so far belongs to the old
        // format.
        AddSegment(out, raw, coloured, colour, bold);
        raw.clear();
        i = next;
    };
    while (i < html.size()) {
        if (html[i] != u'<') {
            raw += html[i++];
        } else if (const auto font = OpeningFontTag(html, i)) {
            take(font->second);
            coloured = true;
            colour = font->first;
        } else if (coloured && TagAt(html, i, kCloseFont)) {
            take(i + kCloseFont.size());
            coloured = false;
            colour = 0;
        } else if (TagAt(html, i, kBold)) {
            take(i + kBold.size());
            bold = true;
        } else if (bold && TagAt(html, i, kCloseBold)) {
            take(i + kCloseBold.size());
            bold = false;
        } else {
            // A bracket that opens no known tag is kept as text, and the scan moves on by one
            // character. So "a < b" comes through whole, as does a closing tag with nothing to
            // close.
            raw += html[i++];
        }
    }
    // The text after the last tag; a format left open reaches to the end.
    AddSegment(out, raw, coloured, colour, bold);
    return out;
}

} // namespace kn::sheetbridge
