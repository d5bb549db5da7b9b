// The text string grid: a two-column draw grid that shows up to eight
// parallel texts interleaved line by line. Each text lives in a language slot
// with its own lines, language (font, colours, writing direction) and search
// words. With N slots in use, grid row r shows line r div N of slot r mod N;
// line l of slot a is grid row a + l * N. Column 0 shows the line number,
// column 1 the line, word-wrapped, in the slot language's font and colours,
// with the slot's search words highlighted by the slot's text drawer.
//
// The lines stay in the slots' own string lists, never in cells, and row
// heights are measured only for about one screenful from the top row, again
// whenever scrolling leaves that window: a text of a million lines costs no
// more to show than one of a hundred. A slot may instead take its lines from
// a line source that makes each line when it is asked for, so that a text
// of any size costs only what its owner keeps of it.
//
// A line that begins with "<b>" and ends with "</b>" is a heading: it is
// shown and measured without those marks, in bold.
//
// Editing (cut, insert, join, split, trim, headings), the search display and
// saving as UTF-16 text or rich text work on the same slots; the grid itself
// binds no key or menu to them.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/RTL_and_LTR_Painting_ui.h"
#include "genpack1/basic_types.h"
#include "genpack1/my_types_mini.h"
#include "genpack1/search_engines_do.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/qt/std_controls.h"
#include "suite/rtf_writer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace kn {

class T1LongintList;

// One language slot: its lines, language and file, and its search words
// with their hit counts. The grid creates and frees the list and the words.
struct TStringlistLangAndColour_rec {
    TStringList* Stringlist = nullptr;
    TLangFilenameAndRTL lang_and_fname_RTL;
    TSearchWordItems* search_info = nullptr;
};

constexpr int32_t kTextGridSlots = 8;

// A slot's lines made on request (decoded from bytes their owner keeps, for
// one): the grid asks for the count and for one line at a time as it draws,
// measures, searches and writes them out. The lines must not change while
// the grid holds the source.
class TTextGridLineSource {
public:
    virtual ~TTextGridLineSource() = default;
    virtual int32_t LineCount() const = 0;
    // index in 0 .. LineCount() - 1.
    virtual UnicodeString Line(int32_t index) const = 0;
    // The line's length in UTF-16 units; a source that knows it without
    // making the line answers here.
    virtual int32_t LineLength(int32_t index) const { return static_cast<int32_t>(Line(index).size()); }
};

using TStringlistLangAndColourFixedArray = std::array<TStringlistLangAndColour_rec, kTextGridSlots>;
using TFixedArrayOfTStringDisplayMostrador = std::array<std::unique_ptr<TMyTextDrawer>, kTextGridSlots>;
using TMyCanvasColourRecFixedArray = std::array<TMyCanvasColourRec, kTextGridSlots>;
using TMyCanvasColourRecAndTypefaceFixedArray = std::array<TMyCanvasColourRecAndTypeface, kTextGridSlots>;

// A line's place: its line number within its slot (from 0) and the slot.
struct TTwoIntegers {
    int32_t rownum = 0;
    int32_t arraynum = 0;
};

struct TRowStringRec {
    UnicodeString line;
    TTwoIntegers details;
};

struct TLineAndOK {
    bool OK = false;
    UnicodeString line;
};

// One output line: whether the row has a line, the line, and the number
// part ("<1,234><English>" and a tab; empty without numbers).
struct TLineAndNumberStrs {
    bool valid = false;
    UnicodeString line;
    UnicodeString num;
};

// The text of a number cell for a line.
using TOnDrawNumberCell = std::function<UnicodeString(TObject* sender, TTwoIntegers details)>;
// Whether a non-empty line may be cut.
using TOnConfirmCutLineEvent = std::function<bool(TObject* sender, const UnicodeString& line)>;

// The grid binds the draw grid's OnDrawCell, OnMouseDown and
// OnTopLeftChanged to its own handlers: owners leave them alone.
class TTextStringGridVirtual : public TDrawGrid {
public:
    explicit TTextStringGridVirtual(TComponent* AOwner);
    ~TTextStringGridVirtual() override;

    // Called at rows 15, 31, 47, ... of a measuring pass with the percentage
    // of the rows reached; its answer is not used.
    TProgressChangedFunct OnLoadProgress;
    TOnConfirmCutLineEvent OnConfirmCutLine;
    TOnDrawNumberCell OnDrawNumberCell;

    // True while the grid measures or copies: cells draw nothing and no
    // second measuring starts.
    bool TextStringGridBusy() const { return fBusy; }
    bool ShowCol0() const { return Col0Visible; }
    void SetCol0Visible(bool value);

    // A slot fed by a line source (SetLineSource) keeps its list empty until
    // the list is asked for through StringlistFromArray.
    TStringlistLangAndColourFixedArray StringArray{};
    bool BusySearching = false;
    int32_t number_of_languages_in_use = 0; // N, the slots in use, 0..8
    int32_t search_language = 0;            // the slot of the last search display set up
    int32_t MinLineHeight = 8;              // pixels: the row height assumed when sizing a screenful
    int32_t drag_row = 0;                   // the cell where the last left press began a drag
    int32_t drag_col = 0;
    // The colour of the fixed cells' style, kept for the owner.
    TColor FixedColor = 0;

    // ---- Reading and conversion
    TTwoIntegers RowNumberToStringlistNum(int32_t ARow) const;
    int32_t StringlistNumToRowNum(int32_t arraynum, int32_t AStringlistLine) const;
    TTwoIntegers ArrayDetailsFromRow() const;
    int32_t ArrayRowFromRow() const;
    // The slot's own list (not a copy); nullptr for a number outside 0..7
    // or a slot freed by InitTheStringArray(false). A slot fed by a line
    // source first has the source's lines made into its list, which then
    // holds the slot's lines as any other slot's does (to be edited, copied
    // or read whole), and the source is let go.
    TStringList* StringlistFromArray(int32_t arraynum) const;
    TRowStringRec GetCurrentRowText() const;
    // OK only when ARow belongs to slot aLangnum and the line exists.
    TLineAndOK GetTextOfRowForLanguage(int32_t ARow, int32_t aLangnum) const;
    // In characters; 0 when N = 0 or the row has no line.
    int32_t CharacterCountInRow(int32_t ARow) const;
    UnicodeString FilenameFromRow(int32_t ARow) const;
    // All zeros when N = 0.
    Tfixed_lang_details32 LanguageFromRow(int32_t ARow) const;
    // The character position, in the slot's text (a line end counts 2), of
    // the middle of the current row.
    int32_t HighlightedRowMidCharacter(int32_t array_to_search) const;
    // The inverse in bytes of two-byte text: makes current the slot's row
    // whose text holds byte charnum, with up to 10 rows above it shown.
    void SetHighlightedRowTo(int32_t charnum, int32_t array_to_search);

    // ---- Moving about
    void SetRowTo(int32_t arraynum, int32_t AStringlistLine);
    void DownOneRow();
    void UpOneRow();
    void SelectLine(int32_t arraynum, int32_t ARow);
    // Grid rows marked by SelectLine, sorted.
    const T1LongintList& SelectedRows() const { return *MySelectedRows; }

    // ---- Set-up
    void InitTheStringArray(bool creating);
    // Empties one slot's lines (and lets its line source go) and its search
    // words.
    void ClearOneStringArray(int32_t lang_number);
    // The slot shows the source's lines, its list emptied; the grid keeps the
    // source until the slot is cleared, loaded, copied into or its list is
    // asked for. Callers follow with SetupTheStrings, as after filling a list.
    void SetLineSource(int32_t slot, std::unique_ptr<TTextGridLineSource> source);
    void ClearTheStringArray();
    void SetupTheStrings(int32_t NLanguagesInUse, bool ACol0Visible, bool ACompute_heights_too);
    void LoadAFile(const UnicodeString& fname, const Tfixed_lang_details32& alanguage, int32_t lang_number,
                   bool ACol0Visible);
    void SetOneLanguage(int32_t number, const Tfixed_lang_details32& aLang);
    void CopyDataFrom(const TStringlistLangAndColourFixedArray& from);
    void SetTheFont(const Tfixed_character_format_rec32& aFont, Ttypeface_Set aTypefaces);
    void ComputeHeightsAndWidths(bool AComputeIndividualLines);

    // ---- Colours
    void SetAllDefaultColours();
    void SetComponentStyle(TTMSStyleNumber AStyle);
    TMyCanvasColourRecFixedArray GetDisplayColoursFixedArr() const;
    void SetDisplayColours(const TMyCanvasColourRecFixedArray& acolour_set);
    TMyCanvasColourRecAndTypefaceFixedArray GetSearchColoursAndStylesFixedArr() const;
    void SetSearchRecColoursAndStyle(int32_t aLangnum, const TMyCanvasColourRecAndTypeface& aRec);
    void SetSearchRecColoursAndStyles(const TMyCanvasColourRecAndTypefaceFixedArray& arr);

    // The grids' command message (WM_USER + 5000): answered with 0 and
    // otherwise ignored.
    intptr_t WMUser(uintptr_t wParam, intptr_t lParam);

    // ---- Editing: the line is the current row's line number, in the slot
    // given (which need not be the current row's).
    void CutRow(int32_t arraynum);
    void CutAllEmptyRows();
    void InsertARow();
    void JoinRow(int32_t arraynum, bool to_one_below);
    void SplitRow(const TRowStringRec& ARowStringRec, const UnicodeString& LeftHalf);
    void TrimRow(int32_t arraynum);
    void TrimAllRows();
    void ToggleAsHeadingRow(int32_t arraynum);
    void SetCurrentRowText(const TRowStringRec& Value);

    // ---- Search display. The LCID arguments are passed through and change
    // nothing that is highlighted.
    void ClearAllSearches(int32_t alanguage);
    void ClearSearchDisplay(const TSearch_word_format_rec& last_search);
    void SetupSearchForLanguage(const TSearch_word_format_rec& search_rec, uint32_t aLCID,
                                const TMyCanvasColourRecAndTypeface& searchcoloursandfont);
    void SetupSearchForLanguage(TSearchWordItems* aSearchVoxtal, int32_t lang, uint32_t aLCID,
                                const TMyCanvasColourRecAndTypeface& searchcoloursandfont);
    void SetupSearchDisplay(TSearchWordItems* aSearchVoxtal, uint32_t anLCID, int32_t aLangnum,
                            const TMyCanvasColourRecAndTypeface& searchcoloursandfont);
    void SetupSearchDisplay(const TSearch_word_format_rec& search_rec,
                            const TMyCanvasColourRecAndTypeface& searchcoloursandfont);
    void AssignDisplaySearchItems(int32_t aLang, TSearchWordItems* aSearchItems);
    void SetASearchSuccess(const TSearch_word_format_rec& asearch, int32_t alanguage);
    bool SearchHasAnyHits(int32_t alanguage) const;
    // The next line of slot from.arraynum after (or before) from.rownum that
    // holds a search word, -1 when none; 10 lines a step while Ctrl is held.
    int32_t NextStringlistLineWithSearchText(TTwoIntegers from, bool downwards);
    void CopyAnySearchHitLinesTo(TTextStringGridVirtual& Destination);
    const TSearch_word_format_rec& CurrentSearch() const { return current_search; }
    const TSearch_word_format_rec& LastSearch() const { return last_search; }
    TMyTextDrawer& Displayer(int32_t slot) const { return *Displayers[static_cast<size_t>(slot)]; }

    // ---- Output
    TLineAndNumberStrs OneLineOfText(int32_t rownum, bool with_numbers);
    UnicodeString CellsFormattedAsAString(int32_t ARow, const TStringlistLangAndColour_rec& aRec,
                                          TTwoIntegers details, const UnicodeString& num,
                                          const UnicodeString& line, TSave_as_format ASavefmt);
    // as_txt: UTF-16 LE with its mark, a CR LF after each line; as_RTF: rich
    // text in the slots' fonts and colours. False, writing nothing, for any
    // other format, when N = 0, when the grid is busy or when the file
    // cannot be written.
    bool SavedAsText(const UnicodeString& filename, bool with_numbers, TSave_as_format ASavefmt);
    // The rich text of the last SavedAsText(as_RTF).
    const TRtfWriter& RTFOutput() const { return *RTFEdit; }

    // The Ctrl-key state the next-hit search reads; tests put their own in.
    using TCtrlHeldFunct = bool (*)();
    static void SetCtrlHeldQuery(TCtrlHeldFunct query);

protected:
    // After scrolling: the rows of the new screenful are measured when the
    // top row left the window measured last.
    virtual void TopLeftChanged();

private:
    void DrawTheCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);
    void DoAMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void DoTopLeftChanged(TObject* Sender);
    void MeasureRows();
    bool SlotHasLine(int32_t slot, int32_t line) const;
    // A slot's lines whether they come from its list or its line source.
    bool SlotHasLines(int32_t slot) const;
    int32_t SlotLineCount(int32_t slot) const;
    UnicodeString SlotLine(int32_t slot, int32_t line) const;
    int32_t SlotLineLength(int32_t slot, int32_t line) const;
    int32_t ClientWidthOfGrid() const;
    int32_t ClientHeightOfGrid() const;

    std::unique_ptr<TRtfWriter> RTFEdit;
    bool FontHasChanged = false;
    bool fHandling_Message = false;
    bool fBusy = false;
    bool Col0Visible = false;
    int32_t TopRowHeightComputed = INT32_MAX;
    int32_t ScreenFulOfRows = INT32_MAX;
    std::unique_ptr<T1LongintList> MySelectedRows;
    TFixedArrayOfTStringDisplayMostrador Displayers;
    TSearch_word_format_rec current_search;
    TSearch_word_format_rec last_search;
    // Mutable: asking for a slot's list hands the source's lines over to it.
    mutable std::array<std::unique_ptr<TTextGridLineSource>, kTextGridSlots> line_sources_;
};

} // namespace kn
