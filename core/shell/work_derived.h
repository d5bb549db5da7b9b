// The base of every result list a tool computes: applying the tool's lemma,
// match and stop lists through the lemmatiser, and the frame in which every
// list is saved inside a result file. The eldest sister is a tool's main
// list; younger sisters are computed from it and share its text format.
#pragma once

#include "genpack1/KNBaseHolderUnit.h"
#include "genpack1/Kdef.h"
#include "genpack1/LemmaStopMatchTypes.h"
#include "genpack1/Useful_classes.h"
#include "genpack1/basic_types.h"
#include "genpack1/search_engines_do.h"
#include "genpack3/Excel_Utils.h"
#include "genpack3/work_KN_base.h"
#include "genpack3/work_KN_base_sisters.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/types.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kn {

class TRtfWriter;

// Why a holder starts a spreadsheet.
enum TExcel_job_task : std::uint8_t { exc_saveas, exc_in_kw_batch, exc_other };

// A grid cell's number: the value as both its source and its computed
// value, shown as the display says.
TNumberDisplayAndSinglesRec NumericalValue(float value, TNumberDisplay display = gdd_as_integer);
// The user's unit for shares of the running words: per cent, per thousand
// or per million (per cent when the setting holds anything else).
TNumberDisplay WordsPerMillionDisplay();
// A row's text, or an empty text of the list's width for a missing one.
const void* TextOrEmpty(const void* p, bool wide);

class TKNBaseLemmaMatchCapableList : public TKNSister {
public:
    TKNBaseLemmaMatchCapableList(TKNBaseHolder* APatrao, TGrid_alternatives AbaseGridKind,
                                 TKorvaneList AlistType, std::int32_t ASignature);

    // This-file progress of the program's display; true.
    bool ReportProgressPercent(std::int32_t percent) override;
    void ReportProgressShortMessage(const UnicodeString& text) override;
    void DoASort(std::int32_t ATrueCol, std::int32_t start, std::int32_t finish) override;
    // The list frame: base block, sort settings, the Unicode byte and a
    // spare byte, then every row meant for saving with its private data and
    // the rows joined under it.
    bool SaveToStream(TStream& stream) override;
    bool ReadFromStream(TStream& stream) override;

    // Joins each variant of the tool's lemma list under its headword; a
    // headword that is no row becomes a new row. The flag is for lists that
    // adjust frequencies themselves.
    virtual void CheckLemmas(bool adjusting_frequencies_and_zapping);
    // Applies the tool's match list, or the settings' template, with the
    // action of the menu command; the number of rows the match list handled.
    std::int32_t CheckMatches(std::int32_t ATag, const TMatchListSettingsRec& matchsettings,
                              const TIgnore_tag& aIgnoreTag);
    // Removes the rows found in the tool's stop list, counting them.
    void CheckStops();
    // Lists that carry file names count those still on disk.
    virtual std::int32_t FilesStillExisting() { return 0; }

    // The rows, in row order, whose text in the column holds one of the
    // search words.
    virtual std::unique_ptr<T1LongintList> ItemsWhichMatch(TSearchWordItems& sw, std::uint32_t fLCID,
                                                           std::int32_t Column,
                                                           TIncludeDeleted including_deleted);
    // The same over the rows whose text in the breakdown column is exactly
    // the one given, deleted rows included.
    virtual std::unique_ptr<T1LongintList> ItemsWhichMatchBreakdown(TSearchWordItems& sw, std::uint32_t fLCID,
                                                                    std::int32_t MainColumn,
                                                                    std::int32_t BreakdownColumn,
                                                                    const UnicodeString& BreakdownMustMatch);

    // The number of characters of a zudedevance line to export on each
    // side: the shared setting, or the whole of source_len when that is 0
    // and the data is not for the status bar.
    static std::int32_t ConcCharactersToExport(bool DataIsForStatusbar, std::int32_t source_len);
    // The line of a grid cell cut at the word of its hit. Without a sentence
    // start the contexts are cut to the characters to export; otherwise the
    // left context starts at the sentence start.
    TThreeSectionsOFConcLine ConcLinein3Sections(const TGrid_data_rec& dr);
    // One whole word per span position around the hit, from leftmost to
    // rightmost; a word cut off by an edge of the line is never taken.
    TAllConcSpanSectionsOFConcLine ConcLineinAllSections(const TGrid_data_rec& dr, TZudedevance_span leftmost,
                                                         TZudedevance_span rightmost);

    // --- exports, one cell at a time (the holder drives rows and columns)
    // The cell as one text: a zudedevance line joined whole, any other cell
    // with its affixes.
    UnicodeString DoExportaCellToTXT(TGrid_data_rec data, std::int32_t ADataRow, std::int32_t ATrueColumn);
    // The cell as an element named after its heading and column, holding
    // the escaped text in double quotes.
    UnicodeString DoExportaCellToXML(TGrid_data_rec data, std::int32_t ADataRow, std::int32_t ATrueColumn);
    // The cell's text in the style's colours, followed by a tab.
    void DoExportaCellToRTF(TGrid_data_rec data, std::int32_t ADataRow, std::int32_t ATrueColumn,
                            TRtfWriter& RTFEdit);
    // Writes the cell into the open workbook at the cell's place (1-based
    // row and column of the active sheet).
    void DoExportaCellToExcel(const TColRowAndSheet& ThisCellRec, const TGrid_data_rec& data,
                              std::int32_t ADataRow, std::int32_t ATrueColumn);
    virtual void DoExportAHeadingCell(const TColRowAndSheet& ThisCellRec, const UnicodeString& aHeading);
    // A zudedevance line into cells; the zudedevance list writes it.
    virtual void ExportConcLineToExcel(const TGrid_data_rec&, const TColRowAndSheet&) {}
    void ExportConcLineToRTF(const TGrid_data_rec& dr, TRtfWriter& RTFEdit);
    UnicodeString ExportedConcLineToTXT(const TGrid_data_rec& dr);
    // The place of export row ARow: sheet row ARow + 1, column 0, of the
    // sheet previous names; a row past a sheet's last row goes on from the
    // top of a later sheet (Sheetnum counts the sheets passed).
    TColRowAndSheet ExcelFileCell(std::int32_t ARow, TColRowAndSheet previous);
    // The two-decimal, header and column formats of the open workbook.
    void DefineExcelFormats();
    // One number format and one width per exported spreadsheet column,
    // indexed by the 1-based sheet column; the columns a split zudedevance
    // line adds.
    virtual std::int32_t GetExtraColsAndDefineXLColWidthsAndColFormats();

    virtual void HandleStop(const TMatchEntryRec& t, TCaseSensitivity case_sensitivity, bool in_unicode,
                            bool consider_affixes, std::int32_t this_, std::int32_t out_of);
    void HandleLemma(const TLemmaEntryRec& t, TCaseSensitivity case_sensitivity, bool in_unicode,
                     bool consider_affixes, std::int32_t this_, std::int32_t out_of);
    void HandleMatch(const TMatchEntryRec& t, TCaseSensitivity case_sensitivity, bool in_unicode,
                     bool consider_affixes, std::int32_t this_, std::int32_t out_of);

    // Rows matched by the last file-based match check.
    T1LongintList items_matched;
    TMatchListSettingsRec fmatch_settings{};
    std::int32_t fmatch_words_found = 0;
    // During a lemma check: headwords that are no row, each with the rows of
    // its variants, in the order first met.
    std::vector<std::pair<UnicodeString, std::vector<std::int32_t>>> TempLemmaAddList;
    // The place of each headword in TempLemmaAddList.
    std::unordered_map<UnicodeString, std::size_t> TempLemmaAddIndex;
    // The centre of the tool's main window, for moving the progress display
    // to the controller while a long list is read.
    std::function<TPoint()> OnGetCentreOfMainForm;

private:
    // The row of a word from a list walk; -1 when it is none.
    std::int32_t FindListWord(const void* word, bool in_unicode, bool consider_affixes,
                              TCaseSensitivity case_sensitivity);
    UnicodeString ListWordToString(const void* word, bool in_unicode) const;
    void HandleMatchedRow(std::int32_t row);
    void ShowWalkProgress(std::int32_t this_, std::int32_t out_of);
    void MoveProgressToControllerIfLong();
    // The 1-based position of the hit in the cell's line.
    std::int32_t ConcHitPosition(const TGrid_data_rec& dr);
    void ApplyMatchTemplate(const TIgnore_tag& aIgnoreTag);
    bool SaveOneRow(TStream& stream, TKNBaseListObject& row);
    // The holder's export settings; a list without a holder keeps its own.
    TKNExportSettings& ExportSettings();
    bool IsExportedSplit();
    void ExportPlotCell(const TColRowAndSheet& ThisCellRec, const TGrid_data_rec& data,
                        std::int32_t ADataRow);
    void ExportTimelineCell(const TColRowAndSheet& ThisCellRec, const TGrid_data_rec& data,
                            std::int32_t ADataRow);
    void DefineOneColumn(std::int32_t sheet_column, const TGrid_head32& heading, std::int32_t width);
    TKNExportSettings fOwnExportSettings;
    // The sheets the plot and timeline cells went to.
    std::int32_t fPlotSheet = 2;
    std::int32_t fTimelineSheet = 2;
    // The row read, or nullptr (freed) when it could not be read whole.
    TKNBaseListObject* ReadOneRow(TStream& stream);
};

// A tool's main list: it keeps its own text format.
class TKNEldestSister : public TKNBaseLemmaMatchCapableList {
public:
    TKNEldestSister(TKNBaseHolder* APatrao, TGrid_alternatives AbaseGridKind, TKorvaneList AlistType,
                    std::int32_t ASignature)
        : TKNBaseLemmaMatchCapableList(APatrao, AbaseGridKind, AlistType, ASignature) {}
    TKNFileFormat TextFormat() const override { return OwnTextFormat(); }
};

// A list computed from a main list, whose text format it takes.
class TKNYoungerSister : public TKNBaseLemmaMatchCapableList {
public:
    TKNYoungerSister(TKNBaseHolder* APatrao, TKNEldestSister* AMainList, TGrid_alternatives AbaseGridKind,
                     TKorvaneList AlistType, std::int32_t ASignature)
        : TKNBaseLemmaMatchCapableList(APatrao, AbaseGridKind, AlistType, ASignature),
          fElderSister(AMainList), fHasElderSister(AMainList != nullptr) {}
    // Asking without a main list is a programming error.
    TKNFileFormat TextFormat() const override;
    bool HasElderSister() const { return fHasElderSister; }
    TKNEldestSister* ElderSister() const { return fElderSister; }

private:
    TKNEldestSister* fElderSister;
    bool fHasElderSister;
};

// True when a blank-separated word of the text is in the current tool's
// stop list.
bool ContainsStopListWord(const UnicodeString& text);
// The file-name lists' search and replace: the first place where the text,
// upper-cased in the language, holds upper_search (upper-cased already) is
// replaced in the text itself; false when there is none.
bool ReplaceFirstIgnoringCase(std::uint32_t lcid, UnicodeString& text, const UnicodeString& upper_search,
                              const UnicodeString& replace);

// An element name made from a heading: "#" becomes "num", "%" "percent",
// letters and the underscore stay, anything else becomes "_"; n follows when
// above 0. A name that would be empty or begin with a digit gets a leading
// "_", so that it is always a valid name.
UnicodeString XMLNameOf(const UnicodeString& text, std::int32_t n);

// Text for the workbook's cell markup, whose reader takes "&lt;", "&gt;"
// and "&amp;" for those characters.
UnicodeString MarkupSafe(const UnicodeString& text);
// A colour as the markup's six hex digits, red first.
UnicodeString HexRGB(TColor colour);
// The value into the cell with the column's format (formats[column_index]),
// as a whole number when shown as one.
void ExportNumberToExcelCell(std::int32_t row, std::int32_t column, const TNumberDisplayAndSinglesRec& value,
                             const std::vector<std::int32_t>& formats, std::int32_t column_index);
// Ensures a second sheet, names the last sheet (with the sheet count in
// brackets from the third sheet on) and makes it active; its number.
std::int32_t AddNamedSheet(const UnicodeString& name);
// Whether an export takes grid row r or column c.
bool ExportRowWanted(const TKNExportSettings& settings, std::int32_t r);
bool ExportColumnWanted(const TKNExportSettings& settings, std::int32_t c);

// For a younger sister that owns its rows, whose Remove override takes a
// row out of the list and frees it: the row is taken out through the
// sister's own Remove, then deleted.
template <class List> void RemoveAndFreeRow(List& list, std::int32_t index) {
    TKNBaseListObject* row = index >= 0 && index < list.Count() ? list.Get(index) : nullptr;
    if (row)
        list.Put(index, nullptr);
    list.TKNYoungerSister::Remove(index);
    delete row;
}

} // namespace kn
