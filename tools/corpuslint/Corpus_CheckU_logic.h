// The rules of the corpus checker's window that need no window: the page
// captions and their help contexts, which list a copy takes its text and
// help from, how a verdict is shown, and the copy of a list as a
// spreadsheet.
#pragma once

#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>

namespace kn {
class TRepeatedChunks;
class TStringList;
} // namespace kn

namespace kn::corpus_check {

// The window's pages, in order.
inline constexpr std::array<const char16_t*, 7> kPageCaptions = {
    u"Corruption", u"Duplicate Names", u"Duplicate Contents", u"Boilerplate text",
    u"Relevance",  u"Corpus Sampler",  u"Build Sub-corpora"};
// The corpus sampler's inner pages.
inline constexpr std::array<const char16_t*, 2> kSamplerPageCaptions = {u"Sample settings", u"Actions"};

inline constexpr std::int32_t kWindowHelpContext = 5150;

// The help context of a page (by caption); for the corpus sampler, that of
// its inner page. 0 for an unknown page.
std::int32_t PageHelpContext(std::u16string_view page, std::u16string_view inner_page);

// The lists a "Copy" can take its text from: the one that has the focus.
enum class TCopySource : std::uint8_t {
    sample_grid,
    relevance_grid,
    boilerplate_tree,
    duplicate_contents,
    none
};
std::int32_t CopyHelpContext(TCopySource source);

// A flagged file whose line is drawn in the colours of unwanted entries.
bool VerdictIsUnwanted(std::u16string_view verdict);

// A new, empty file with the extension ".xlsx" in the suite's private
// temporary folder; empty when none can be made.
UnicodeString NewSpreadsheetFileName();
// One row per line of `text`, one cell per tab-separated field (rows and
// columns from 1), written as a workbook to `file_name`. False when it
// cannot be written.
bool WriteTextAsSpreadsheet(const UnicodeString& text, const UnicodeString& file_name);

// "Copy": the text to the clipboard; when that works and the user accepts
// the spreadsheet offer, the text as a new spreadsheet, which the user may
// then open. The spreadsheet's name, or empty when none was written.
UnicodeString CopyListText(const UnicodeString& text, std::int32_t help);

// The boilerplate tree's columns.
enum TBoilerColumn : std::int32_t { bc_chunk, bc_overall_freq, bc_filenames };
// The text of a boilerplate tree cell: `row` is the display row (a top
// node), `child` the file line under it, or -1 for the top node itself.
UnicodeString BoilerCellText(const TRepeatedChunks& finder, std::int32_t row, std::int32_t child,
                             std::int32_t column);
// The child lines of a display row: one per file when its sentence occurs
// in more than one, else none.
std::int32_t BoilerChildCount(const TRepeatedChunks& finder, std::int32_t row);
// The repeated sentences found in the file of that full name, each added
// once to `list` when given; their number.
std::int32_t ChunksInFile(const TRepeatedChunks& finder, const UnicodeString& name, TStringList* list);

} // namespace kn::corpus_check
