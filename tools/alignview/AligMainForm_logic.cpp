/*
 * Decides where a search for unusual lines resumes, which row drags join lines, and what text,
 * list type or export format belongs to a line, a file name or a command tag. The search functions
 * share one TViewerUnusualRec: actions, skips and lines shown set its flags, and the next press
 * reads them to choose its start line. The other functions keep no state.
 */
#include "tools/alignview/AligMainForm_logic.h"

#include "platform/rtl/sysutils.h"

#include <cstdlib>

namespace kn {

void NoteLineActionDone(TViewerUnusualRec& rec) {
    rec.tried = false;
    rec.change_effected = true;
}

void NoteUnusualLineSkipped(TViewerUnusualRec& rec) {
    rec.tried = true;
    rec.change_effected = false;
}

std::int32_t UnusualSearchStartLine(TViewerUnusualRec& rec, std::int32_t current_line) {
    const bool again_from_same_place = rec.tried && !rec.change_effected;
    rec.tried = true;
    return again_from_same_place ? current_line + 1 : current_line;
}

void NoteUnusualLineShown(TViewerUnusualRec& rec, std::int32_t line, bool advance) {
    rec.change_effected = false;
    rec.currentLine = line;
    rec.go_down_one = advance;
}

bool RowDropAccepted(bool same_grid, std::int32_t drag_col, std::int32_t drag_row, std::int32_t target_row,
                     std::int32_t languages) {
    // With 2 languages, row 4 can join only row 2 or 6, as row 5 belongs to the other language.
    // Without the test for languages > 0, a count of 0 would accept a drop on the dragged row
    // itself.
    return same_grid && drag_col == 1 && languages > 0 && target_row >= 0 &&
           std::abs(target_row - drag_row) == languages;
}

UnicodeString NumberCellText(std::int32_t line_index, const UnicodeString& language_name) {
    const UnicodeString letter = language_name.empty() ? UnicodeString() : language_name.substr(0, 1);
    return Format(u"%0.n (%s)", {static_cast<double>(line_index) + 1.0, letter});
}

UnicodeString MergedFileStem(const UnicodeString& main_file, const UnicodeString& merged_file) {
    // Only the merged file loses its folder: "/a/x.txt" and "/b/y.txt" give "/a/x+y".
    return ChangeFileExt(main_file, u"") + u"+" + ChangeFileExt(ExtractFileName(merged_file), u"");
}

UnicodeString LineStartingExcerpt(const UnicodeString& line) {
    constexpr std::size_t kShown = 50;
    if (line.size() <= kShown)
        return line;
    return line.substr(0, kShown) + u"\u2026";
}

TKorvaneList ListTypeOfSavedName(const UnicodeString& file_name) {
    const UnicodeString ext = LowerCase(ExtractFileExt(file_name));
    if (ext == u".vwr")
        return lt_viewer_list;
    if (ext == u".ali")
        return lt_aligner_list;
    return lt_aligner_plaintext_list;
}

std::optional<TSave_as_format> SaveAsFormatOfTag(std::int32_t tag) {
    switch (tag) {
    case 2:
        return as_txt;
    case 24:
        return as_xml;
    case 28:
        return as_Excel_spreadsheet;
    case 184:
        return as_RTF;
    default:
        return std::nullopt;
    }
}

} // namespace kn
