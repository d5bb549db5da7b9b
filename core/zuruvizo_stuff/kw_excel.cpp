/*
 * Builds an Excel workbook from a batch of key-word lists: a sheet per text, a details sheet with
 * a column of words per text, and two summary sheets giving words with their total frequency and
 * number of texts. ExportKWListToSheet writes one list and adds its words to a tree shared by the
 * batch; FinishKWSpreadsheet then walks that tree into a string list, writes the summaries and
 * closes the workbook. Lists must be exported in rising order of sheet_count, because the tree
 * counts a word's texts by comparing that number. Cells go to whichever sheet is active, so a
 * sheet is selected before its cells are written.
 */
#include "core/zuruvizo_stuff/kw_excel.h"

#include "core/shell/korvaneholder.h"
#include "core/zuruvizo_stuff/zuruvizo_base.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions_numbers.h"
#include "platform/rtl/sysutils.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "suite/sheetbridge.h"

#include <cmath>
#include <exception>
#include <memory>

namespace kn {
namespace {

// Sheet numbers count from 1 and the texts' own sheets follow these three, so the text with
// sheet_count 2 gets sheet 5.
constexpr std::int32_t kFrequencySheet = 1;
constexpr std::int32_t kAlphabeticalSheet = 2;
constexpr std::int32_t kDetailsSheet = 3;
// Sheets before the first text's sheet.
constexpr std::int32_t kSummarySheets = 3;
constexpr std::int32_t kTitleRow = 1;
constexpr std::int32_t kHeadingRow = 2;
constexpr std::int32_t kFirstDataRow = 3;
// Seeds carry this in every number, so that a walk can tell them apart.
constexpr std::int32_t kSeedNumber = -10;

// The balancing keys every general tree of the suite is seeded with.
constexpr const char16_t* kSeedKeys[] = {
    u"M_8z", u"F_8z", u"S_8z", u"C_8z", u"U_8z", u"\u00C0_8z", u"}_8z", u"P_8z", u"\u00E0_8z", u"J_8z",
    u"T_8z", u"m_8z", u"f_8z", u"s_8z", u"c_8z", u"u_8z",      u"p_8z", u"j_8z", u"t_8z"};

void EnsureSheets(std::int32_t wanted) {
    while (sheetbridge::ExcelSheetCount() < wanted) {
        // A sheet that cannot be added ends the loop; without this the count would never reach the
        // number wanted.
        if (sheetbridge::AddASheet() == 0)
            return;
        MyYieldProcess();
    }
}

// The text a text cell shows: its prefix, word and suffix as shown.
UnicodeString CellText(const TGrid_data_rec& cell) {
    UnicodeString text;
    for (const UnicodeString& part : cell.word_details)
        text += part;
    return text;
}

// Row i of the results lands on sheet row 3 + i, with the word in column 2, the frequency (long0)
// in column 3 and the number of texts (long1) in column 4, under the headings WriteSummaryHeadings
// puts there.
void WriteSummary(std::int32_t sheet, const TStringListWith2LongintRec& results) {
    sheetbridge::SetAnActiveSheet(sheet);
    for (std::int32_t i = 0; i < results.Count(); ++i) {
        const T2_longint_rec counts = results.GetOne(i);
        const std::int32_t row = kFirstDataRow + i;
        sheetbridge::SetACellString(row, 2, results[i]);
        sheetbridge::SetACellInt(row, 3, counts.long0);
        sheetbridge::SetACellInt(row, 4, counts.long1);
    }
}

void WriteSummaryHeadings(std::int32_t sheet, std::int32_t header_format) {
    sheetbridge::SetAnActiveSheet(sheet);
    const UnicodeString headings[] = {GeneralRuntime2Const::KNWords(), GeneralRuntime2Const::KNFrequency(),
                                      GeneralRuntime2Const::KNTexts()};
    for (std::int32_t i = 0; i < 3; ++i)
        sheetbridge::SetACellStringWithFormat(kHeadingRow, 2 + i, TitleCasedString(headings[i]),
                                              header_format);
}

} // namespace

// ---------------------------------------------------------------------------
// The tree of the batch's words

TKWExcelTree::TKWExcelTree(TStringListWith2LongintRec* AResultsStringlist)
    : TGeneral_Tree(TCompare2FunctOfObject::Of<&TKWExcelTree::CompareWords>(this)),
      ResultsStringlist(AResultsStringlist) {
    Seed_Tree();
}

// The nodes are freed here rather than left to the base class, whose destructor could no longer
// reach this class's Do_Deleting.
TKWExcelTree::~TKWExcelTree() {
    FreeAllNodes();
}

// Only the word is compared, so the same word from another text counts as a match and is merged,
// whatever its frequency.
std::int32_t TKWExcelTree::CompareWords(void* a, void* b) {
    return Compare2Strings(static_cast<TKWExcelRec*>(a)->wd, static_cast<TKWExcelRec*>(b)->wd);
}

// Runs before any word is added, so that the seeds form the top of the tree; their order in
// kSeedKeys is therefore the order of insertion and matters.
void TKWExcelTree::Seed_Tree() {
    for (const char16_t* key : kSeedKeys) {
        auto seed = std::make_unique<TKWExcelRec>(TKWExcelRec{key, kSeedNumber, kSeedNumber, kSeedNumber});
        current.this_ = seed.get();
        if (Add_One(current))
            seed.release();
    }
    current.this_ = nullptr;
}

// Hands a copy of the record to the tree through `current`, the slot that Add_One and
// Do_Found_Match read. The tree owns the copy only when Add_One answers true.
void TKWExcelTree::AddWord(const TKWExcelRec& rec) {
    auto added = std::make_unique<TKWExcelRec>(rec);
    current.this_ = added.get();
    // A word already held takes the count in Do_Found_Match; the new record
    // is then freed here.
    if (Add_One(current))
        added.release();
    // Cleared because the record may just have been freed, or now belongs to a node.
    current.this_ = nullptr;
}

void TKWExcelTree::Do_Found_Match(anything_ptr& item) {
    auto* held = static_cast<TKWExcelRec*>(item->this_);
    const auto* fresh = static_cast<const TKWExcelRec*>(current.this_);
    if (!held || !fresh)
        return;
    held->freq += fresh->freq;
    // A text counts once however often it brings the word. Held with frequency 5 from text 1, a
    // word arriving with 7 from text 3 becomes frequency 12 in 2 texts; a further record from text
    // 3 would raise the frequency alone.
    if (held->filenum < fresh->filenum) {
        ++held->n_files;
        held->filenum = fresh->filenum;
    }
}

void TKWExcelTree::Do_Deleting(anything_ptr& item) {
    delete static_cast<TKWExcelRec*>(item->this_);
    item->this_ = nullptr;
}

void TKWExcelTree::Do_In_Order(anything_ptr& item) {
    const auto* rec = static_cast<const TKWExcelRec*>(item->this_);
    // Seeds carry a negative frequency, so this test keeps them out of the results.
    if (rec && rec->freq >= 1 && ResultsStringlist)
        ResultsStringlist->AddOne(rec->wd, T2_longint_rec{rec->freq, rec->n_files});
}

void TKWExcelTree::FillResults() {
    Traverse();
}

// ---------------------------------------------------------------------------
// The sheets

void WriteKWSheetTitle(const UnicodeString& text1, const UnicodeString& text2, std::int32_t header_format) {
    // The title takes no sheet number: it goes to the active sheet, across columns 1 to 4 of the
    // first row.
    sheetbridge::MergeCells(kTitleRow, 1, kTitleRow, 4, -1);
    const UnicodeString title = text2.empty() ? text1 : text1 + u": " + text2;
    sheetbridge::SetACellStringWithFormat(kTitleRow, 1, AnsiUpperCase(title), header_format);
}

// Writes the list in its present order on the text's own sheet, then sorts it alphabetically for
// the details sheet. The sort is done on the caller's list, which stays in that order afterwards.
// With sheet_count 1 the rows go to sheet 4 and the words to column 2 of the details sheet.
void ExportKWListToSheet(std::int32_t sheet_count, TKeyDevoDore& list, TKWExcelTree& tree) {
    const std::int32_t sheet = sheet_count + kSummarySheets;
    EnsureSheets(sheet);
    const UnicodeString name =
        AnsiUpperCase(ExtractFileName(FixedWideText(list.KWSettings.source_text_filename)));
    sheetbridge::SetAnActiveSheetname(sheet, name);
    sheetbridge::SetAnActiveSheet(kDetailsSheet);
    sheetbridge::SetACellString(kHeadingRow, sheet_count + 1, name);

    // The column widths and formats belong to the text's sheet.
    sheetbridge::SetAnActiveSheet(sheet);
    list.DefineExcelFormats();
    const std::int32_t columns = list.GridHeadings() ? list.GridHeadings()->Count() : 0;
    sheetbridge::MergeCells(kTitleRow, 1, kTitleRow, std::max(1, columns), -1);
    sheetbridge::SetACellStringWithFormat(kTitleRow, 1, name, list.excel_header_format);
    for (std::int32_t i = 0; i < columns; ++i) {
        const TGrid_head32 heading = list.OneGridHeading(i, list.BaseGridKindOf());
        sheetbridge::SetACellStringWithFormat(kHeadingRow, i + 1, heading.heading, list.excel_header_format);
        MyYieldProcess();
    }
    for (std::int32_t r = 0; r < list.Count(); ++r) {
        UnicodeString word;
        std::int32_t freq = 0;
        for (std::int32_t i = 0; i < columns; ++i) {
            // List rows count from 0, grid rows from 1, and sheet data starts at row 3: list row 0
            // is grid row 1 and sheet row 3.
            std::int32_t grid_row = r + 1;
            const TGrid_data_rec cell = list.DrawgridDataRec(i, grid_row, list.BaseGridKindOf());
            const std::int32_t row = r + kFirstDataRow;
            if (cell.data_type == ddt_number) {
                ExportNumberToExcelCell(row, i + 1, cell.n_and_disp, list.excel_column_formats, i + 1);
                // The third grid column supplies the frequency for the tree, rounded to a whole
                // number because the computed value need not be one.
                if (i == 2)
                    freq = static_cast<std::int32_t>(std::lround(cell.n_and_disp.computed_value));
            } else {
                const UnicodeString text = CellText(cell);
                if (!text.empty()) {
                    // The formats are indexed by sheet column, counted from 1; a column beyond the
                    // end of the vector gets format 0.
                    const std::size_t column = static_cast<std::size_t>(i + 1);
                    const std::int32_t format =
                        column < list.excel_column_formats.size() ? list.excel_column_formats[column] : 0;
                    sheetbridge::SetACellStringWithFormat(row, i + 1, text, format);
                }
                // The tree takes the word from the list itself, not the cell's text, which may
                // join a prefix and suffix to it.
                if (i == 1)
                    word = list.GetZurUvizOtring(r);
            }
        }
        // Rows without a word or a positive frequency stay out of the summaries, though their
        // cells are already written.
        if (!word.empty() && freq > 0)
            tree.AddWord(TKWExcelRec{word, freq, sheet_count, 1});
    }
    list.DoAlphabeticalAscendingSort();
    sheetbridge::SetAnActiveSheet(kDetailsSheet);
    for (std::int32_t r = 0; r < list.Count(); ++r)
        sheetbridge::SetACellString(kFirstDataRow + r, sheet_count + 1, list.GetZurUvizOtring(r));
}

void FinishKWSpreadsheet(TKorvaneholder& holder, TKeyDevoDore& list, TKWExcelTree& tree) {
    TStringListWith2LongintRec results;
    tree.ResultsStringlist = &results;
    tree.FillResults();
    // The results are local to this function, so the tree must not keep pointing at them.
    tree.ResultsStringlist = nullptr;
    if (results.Count() == 0)
        return;
    const std::int32_t header = list.excel_header_format;
    sheetbridge::SetAnActiveSheet(kFrequencySheet);
    WriteKWSheetTitle(GeneralRuntime1Const::KNSort(), GeneralRuntime2Const::KNFrequency(), header);
    sheetbridge::SetAnActiveSheet(kAlphabeticalSheet);
    WriteKWSheetTitle(GeneralRuntime1Const::KNSort(), GeneralRuntime2Const::KNAlphabetical(), header);
    sheetbridge::SetAnActiveSheet(kDetailsSheet);
    WriteKWSheetTitle(GeneralRuntime2Const::KNDetails(), UnicodeString(), header);
    WriteSummaryHeadings(kFrequencySheet, header);
    WriteSummaryHeadings(kAlphabeticalSheet, header);
    // Written before the sort below, while the results still have the tree's word order;
    // SortOnFreq rearranges the same list for the frequency sheet.
    WriteSummary(kAlphabeticalSheet, results);
    results.SortOnFreq(t2_long0);
    WriteSummary(kFrequencySheet, results);
    // The holder's close writes and closes the workbook, and says so when the
    // file cannot be written; a workbook it leaves open (it had no name to
    // write to) cannot be saved either.
    try {
        holder.DoCloseAnExcelfile(holder.ResultsToExcelFilename, 1);
        if (sheetbridge::ExcelFileAssigned()) {
            sheetbridge::CloseAnExcelFile();
            Kvane_error_dlgs_1::FailedToSave(holder.ResultsToExcelFilename);
        }
    } catch (const std::exception&) {
        sheetbridge::CloseAnExcelFile();
        Kvane_error_dlgs_1::FailedToSave(holder.ResultsToExcelFilename);
    }
}

} // namespace kn
