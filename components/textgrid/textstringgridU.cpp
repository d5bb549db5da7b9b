/*
 * Shows several parallel texts interleaved in one grid: with n slots in use, grid row r is line r
 * / n of slot r % n. Reading goes through the Slot helpers, which prefer a slot's line source to
 * its string list, while editing asks StringlistFromArray, which first moves the source's lines
 * into the list. SetupTheStrings has to set the count of slots before anything is measured or
 * drawn. Each slot has its own drawer, which measures, paints and finds search words. Long loops
 * yield to other handlers, and fBusy keeps measuring, painting and several of the edits from
 * starting inside such a loop.
 */
#include "components/textgrid/textstringgridU.h"

#include "genpack1/Kdef_timing.h"
#include "genpack1/RTL_and_LTR_Painting.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/Useful_classes.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/language_utils.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/utf16_bytes.h"
#include "platform/ui/qt/screen_and_mouse.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <algorithm>
#include <string>

namespace kn {

namespace {

// A line is a heading when it begins and ends with this pair. The marks are part of the stored
// text, so they count in line lengths and are saved with it; they come off for measuring, painting
// and joining.
constexpr std::u16string_view kHeadingOn = u"<b>";
constexpr std::u16string_view kHeadingOff = u"</b>";
// In pixels. MeasureRows gives this height to a row whose line exists but has no text, without
// asking the drawer.
constexpr int32_t kEmptyLineHeight = 9;

// The length test keeps the subtraction in WithoutHeadingMarks from going below zero. The shortest
// heading is the two marks with nothing between them, seven characters, and its text is empty.
bool IsHeading(const UnicodeString& s) {
    return s.size() >= kHeadingOn.size() + kHeadingOff.size() && s.starts_with(kHeadingOn) &&
           s.ends_with(kHeadingOff);
}

// Takes off one pair only, so a line that was marked twice is still a heading afterwards.
UnicodeString WithoutHeadingMarks(const UnicodeString& s) {
    if (!IsHeading(s))
        return s;
    return s.substr(kHeadingOn.size(), s.size() - kHeadingOn.size() - kHeadingOff.size());
}

// Doesn't look whether the text is marked already; ToggleAsHeadingRow tests that first, and
// JoinRow strips both halves before it calls this.
UnicodeString AsHeading(const UnicodeString& s) {
    return UnicodeString(kHeadingOn) + s + UnicodeString(kHeadingOff);
}

// Has to come before the casts to size_t, where -1 would turn into a huge index.
bool ValidSlot(int32_t slot) {
    return slot >= 0 && slot < kTextGridSlots;
}

// The keyboard state every window asks, so that a test that sets it
// reaches the grid too.
bool DefaultCtrlHeld() {
    return (KeyboardShiftState() & ssCtrl) != 0;
}

// One query for all grids in the process, not one for each. SetCtrlHeldQuery replaces it and never
// leaves it null, so it can be called without a test.
TTextStringGridVirtual::TCtrlHeldFunct g_ctrl_held = &DefaultCtrlHeld;

// Restores a drawer's typeface sets when a row or cell is done with it.
class TTypefacesKept {
public:
    // Keeps copies of both sets, the normal and the highlighted one. Headings switch bold on in a
    // drawer that the whole slot shares; without the restoring, the slot's next plain line would
    // be measured and painted bold too.
    explicit TTypefacesKept(TMyTextDrawer& drawer)
        : drawer_(drawer), default_(drawer.GetBaseTypefaces(false)),
          highlight_(drawer.GetBaseTypefaces(true)) {}
    ~TTypefacesKept() {
        drawer_.SetBaseTypefaces(false, default_);
        drawer_.SetBaseTypefaces(true, highlight_);
    }
    // A copy would restore the sets a second time, at the end of some other scope.
    TTypefacesKept(const TTypefacesKept&) = delete;
    TTypefacesKept& operator=(const TTypefacesKept&) = delete;

private:
    TMyTextDrawer& drawer_;
    Ttypeface_Set default_;
    Ttypeface_Set highlight_;
};

// Leaves the font's colour alone, so DrawTheCell can choose the text colour before it calls this.
void SetCanvasFont(TCanvas& canvas, const Tfixed_character_format_rec32& font, Ttypeface_Set typefaces) {
    canvas.Font.Name = FixedWideText(font.fontname);
    canvas.Font.Size = font.fontsize;
    canvas.Font.Style = TypeFaceToFontStyles(typefaces);
}

// The width of one line of text in the canvas's font, measured as the
// system's text routine measures it.
int32_t LineWidth(TCanvas& canvas, const UnicodeString& text) {
    // With DT_CALCRECT nothing is drawn; the routine only enlarges this empty rectangle to the
    // size of the text.
    TRect r{0, 0, 0, 0};
    canvas.DrawText(text, r, DT_CALCRECT | DT_SINGLELINE);
    return r.Width();
}

} // namespace

TTextStringGridVirtual::TTextStringGridVirtual(TComponent* AOwner)
    : TDrawGrid(AOwner), RTFEdit(std::make_unique<TRtfWriter>()),
      MySelectedRows(std::make_unique<T1LongintList>()) {
    MySelectedRows->sorted = true;
    SetFixedCols(0);
    SetFixedRows(0);
    // Column 0 holds the line numbers and column 1 the text. The number column is an ordinary one,
    // hidden by giving it the width 0.
    SetColCount(2);
    SetRowCount(0);
    // Without fixed cells the first row and column are the top left ones.
    SetLeftCol(0);
    SetTopRow(0);
    OnMouseDown = TMouseEvent(this, &TTextStringGridVirtual::DoAMouseDown);
    OnDrawCell = TDrawCellEvent(this, &TTextStringGridVirtual::DrawTheCell);
    OnTopLeftChanged = TNotifyEvent(this, &TTextStringGridVirtual::DoTopLeftChanged);
    // ComputeHeightsAndWidths fits the two columns to the visible width and long lines are
    // wrapped, so there is nothing to scroll to sideways.
    if (auto* view = Widget()->findChild<QAbstractScrollArea*>())
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    InitTheStringArray(true);
    // Every slot gets a drawer, in use or not, because the colour methods go through all the
    // slots.
    for (auto& drawer : Displayers)
        drawer = std::make_unique<TMyTextDrawer>();
}

TTextStringGridVirtual::~TTextStringGridVirtual() {
    // The drawers may highlight the slots' own search words: they go first.
    for (auto& drawer : Displayers)
        drawer.reset();
    // The slots hold plain pointers that the grid owns, so they are deleted by hand and then set
    // to null.
    for (auto& slot : StringArray) {
        delete slot.Stringlist;
        delete slot.search_info;
        slot.Stringlist = nullptr;
        slot.search_info = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Reading and conversion

TTwoIntegers TTextStringGridVirtual::RowNumberToStringlistNum(int32_t ARow) const {
    const int32_t n = number_of_languages_in_use;
    // Avoids dividing by zero while no slot is in use.
    if (n <= 0)
        return {};
    return TTwoIntegers{ARow / n, ARow % n};
}

int32_t TTextStringGridVirtual::StringlistNumToRowNum(int32_t arraynum, int32_t AStringlistLine) const {
    return arraynum + AStringlistLine * number_of_languages_in_use;
}

TTwoIntegers TTextStringGridVirtual::ArrayDetailsFromRow() const {
    return RowNumberToStringlistNum(Row());
}

// The editing methods apply this line number to the slot they are given, which needn't be the slot
// of the current row.
int32_t TTextStringGridVirtual::ArrayRowFromRow() const {
    return ArrayDetailsFromRow().rownum;
}

// Although const, this changes how the slot is stored, so methods that only read use the Slot
// helpers and leave the source in place. Null comes back for a slot number out of range or a slot
// whose list was freed.
TStringList* TTextStringGridVirtual::StringlistFromArray(int32_t arraynum) const {
    if (!ValidSlot(arraynum))
        return nullptr;
    TStringList* list = StringArray[static_cast<size_t>(arraynum)].Stringlist;
    auto& source = line_sources_[static_cast<size_t>(arraynum)];
    if (source != nullptr && list != nullptr) {
        // The caller may edit the list or keep it: from now on it holds the
        // slot's lines.
        list->Clear();
        const int32_t count = source->LineCount();
        for (int32_t i = 0; i < count; ++i)
            list->Add(source->Line(i));
        // Dropped only when every line has been copied. From here on the helpers find no source
        // and read the list.
        source.reset();
    }
    return list;
}

// Asks whether the slot has anywhere to keep lines, not whether there are some: an empty list
// gives true.
bool TTextStringGridVirtual::SlotHasLines(int32_t slot) const {
    return ValidSlot(slot) && (line_sources_[static_cast<size_t>(slot)] != nullptr ||
                               StringArray[static_cast<size_t>(slot)].Stringlist != nullptr);
}

int32_t TTextStringGridVirtual::SlotLineCount(int32_t slot) const {
    // Answering 0 here makes SlotHasLine false for a bad slot number too, so that one test is
    // enough before SlotLine.
    if (!ValidSlot(slot))
        return 0;
    if (const auto& source = line_sources_[static_cast<size_t>(slot)])
        return source->LineCount();
    const TStringList* list = StringArray[static_cast<size_t>(slot)].Stringlist;
    return list != nullptr ? list->Count() : 0;
}

// Callers make sure that the slot has the line.
UnicodeString TTextStringGridVirtual::SlotLine(int32_t slot, int32_t line) const {
    if (const auto& source = line_sources_[static_cast<size_t>(slot)])
        return source->Line(line);
    return StringArray[static_cast<size_t>(slot)].Stringlist->Strings(line);
}

// A source is asked for the length alone, so the text of the line needn't be fetched just to count
// its characters.
int32_t TTextStringGridVirtual::SlotLineLength(int32_t slot, int32_t line) const {
    if (const auto& source = line_sources_[static_cast<size_t>(slot)])
        return source->LineLength(line);
    return static_cast<int32_t>(StringArray[static_cast<size_t>(slot)].Stringlist->Strings(line).size());
}

bool TTextStringGridVirtual::SlotHasLine(int32_t slot, int32_t line) const {
    return line >= 0 && line < SlotLineCount(slot);
}

TRowStringRec TTextStringGridVirtual::GetCurrentRowText() const {
    const TTwoIntegers d = ArrayDetailsFromRow();
    if (number_of_languages_in_use <= 0 || !SlotHasLine(d.arraynum, d.rownum))
        return {};
    // The slot and line travel with the text, so the record can be handed to SetCurrentRowText or
    // SplitRow even after the current row has moved.
    return TRowStringRec{SlotLine(d.arraynum, d.rownum), d};
}

TLineAndOK TTextStringGridVirtual::GetTextOfRowForLanguage(int32_t ARow, int32_t aLangnum) const {
    if (number_of_languages_in_use <= 0 || ARow < 0)
        return {};
    const TTwoIntegers d = RowNumberToStringlistNum(ARow);
    if (d.arraynum != aLangnum || !SlotHasLine(d.arraynum, d.rownum))
        return {};
    return TLineAndOK{true, SlotLine(d.arraynum, d.rownum)};
}

int32_t TTextStringGridVirtual::CharacterCountInRow(int32_t ARow) const {
    if (number_of_languages_in_use <= 0 || ARow < 0)
        return 0;
    const TTwoIntegers d = RowNumberToStringlistNum(ARow);
    if (!SlotHasLine(d.arraynum, d.rownum))
        return 0;
    return SlotLineLength(d.arraynum, d.rownum);
}

UnicodeString TTextStringGridVirtual::FilenameFromRow(int32_t ARow) const {
    if (number_of_languages_in_use <= 0 || ARow < 0)
        return {};
    // The line itself isn't looked for, so the spare rows at the bottom answer with the file name
    // of their slot as well.
    return StringArray[static_cast<size_t>(RowNumberToStringlistNum(ARow).arraynum)]
        .lang_and_fname_RTL.filename;
}

Tfixed_lang_details32 TTextStringGridVirtual::LanguageFromRow(int32_t ARow) const {
    if (number_of_languages_in_use <= 0 || ARow < 0)
        return Tfixed_lang_details32{};
    return StringArray[static_cast<size_t>(RowNumberToStringlistNum(ARow).arraynum)]
        .lang_and_fname_RTL.language;
}

// Adds up the slot's lines as far as the current row, each with 2 characters more, then takes half
// of the current line off again. With one slot, lines of 4 and 6 characters and row 1 current,
// that is 6 + 8 - 4 = 10. Nothing is halved when the current row belongs to another slot.
int32_t TTextStringGridVirtual::HighlightedRowMidCharacter(int32_t array_to_search) const {
    if (RowCount() == 0 || number_of_languages_in_use <= 0)
        return 0;
    int32_t sum = 0;
    int32_t own = 0;
    for (int32_t r = 0; r <= Row(); ++r) {
        const TTwoIntegers d = RowNumberToStringlistNum(r);
        if (d.arraynum != array_to_search || !SlotHasLine(d.arraynum, d.rownum))
            continue;
        own = SlotLineLength(d.arraynum, d.rownum) + 2;
        sum += own;
        if (r == Row())
            sum -= own / 2;
    }
    return sum;
}

void TTextStringGridVirtual::SetHighlightedRowTo(int32_t charnum, int32_t array_to_search) {
    if (number_of_languages_in_use <= 0)
        return;
    // 64 bits wide because the doubled lengths of a long text could pass the range of charnum's
    // type.
    int64_t sum = 0;
    for (int32_t r = 0; r < RowCount(); ++r) {
        const TTwoIntegers d = RowNumberToStringlistNum(r);
        if (d.arraynum != array_to_search || !SlotHasLine(d.arraynum, d.rownum))
            continue;
        sum += 2 * (static_cast<int64_t>(SlotLineLength(d.arraynum, d.rownum)) + 2);
        if (charnum < sum) {
            // Leaves up to ten rows in view above the found one; for row 3 the top row becomes 0
            // instead of -7. A charnum beyond the last sum moves nothing.
            SetTopRow(std::max(r - 10, 0));
            SetRow(r);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Moving about

void TTextStringGridVirtual::SetRowTo(int32_t arraynum, int32_t AStringlistLine) {
    // No range check is made here: DownOneRow, UpOneRow and JoinRow make sure that the line exists
    // before they call.
    const int32_t row = StringlistNumToRowNum(arraynum, AStringlistLine);
    SetRow(row);
    if (TopRow() + VisibleRowCount() < Row())
        SetTopRow(Row());
    Refresh();
}

// Moves to the next line of the same slot, which is as many grid rows away as there are slots in
// use: with three slots, from row 4 to row 7. On the slot's last line, or on a spare row below it,
// nothing happens.
void TTextStringGridVirtual::DownOneRow() {
    const TTwoIntegers d = ArrayDetailsFromRow();
    if (number_of_languages_in_use > 0 && d.rownum < SlotLineCount(d.arraynum) - 1)
        SetRowTo(d.arraynum, d.rownum + 1);
}

void TTextStringGridVirtual::UpOneRow() {
    const TTwoIntegers d = ArrayDetailsFromRow();
    if (number_of_languages_in_use > 0 && d.rownum > 0)
        SetRowTo(d.arraynum, d.rownum - 1);
}

// Stores grid rows, not slots and lines, so the stored numbers stand for other lines once the
// count of slots in use changes. A row that is there already isn't added twice.
void TTextStringGridVirtual::SelectLine(int32_t arraynum, int32_t ARow) {
    const int32_t row = StringlistNumToRowNum(arraynum, ARow);
    if (MySelectedRows->Find(row) < 0)
        MySelectedRows->AddOne(row);
}

// ---------------------------------------------------------------------------
// Set-up

void TTextStringGridVirtual::InitTheStringArray(bool creating) {
    // Frees what the slots own and leaves null pointers behind, which is why other methods test
    // the lists before using them. A later call with true creates them again.
    if (!creating) {
        ClearTheStringArray();
        // A drawer may have been given a slot's search words, so it has to let go of them before
        // they are deleted.
        for (auto& drawer : Displayers)
            if (drawer)
                drawer->AssignOtherSWList(nullptr);
        for (auto& slot : StringArray) {
            delete slot.Stringlist;
            delete slot.search_info;
            slot.Stringlist = nullptr;
            slot.search_info = nullptr;
        }
        return;
    }
    // Fills only the empty places, so a repeated call keeps the lists and what is in them.
    for (auto& slot : StringArray) {
        if (slot.Stringlist == nullptr)
            slot.Stringlist = new TStringList();
        if (slot.search_info == nullptr)
            slot.search_info = new TSearchWordItems();
    }
}

// Empties lines, line source and search words, but keeps the file name and the language.
void TTextStringGridVirtual::ClearOneStringArray(int32_t lang_number) {
    if (!ValidSlot(lang_number))
        return;
    auto& slot = StringArray[static_cast<size_t>(lang_number)];
    line_sources_[static_cast<size_t>(lang_number)].reset();
    if (slot.Stringlist != nullptr)
        slot.Stringlist->Clear();
    if (slot.search_info != nullptr)
        slot.search_info->Clear();
}

// Takes over the source. The list is emptied because the helpers would pass over its lines anyway;
// with a null source the slot is simply left empty. The row count isn't worked out here but in
// ComputeHeightsAndWidths.
void TTextStringGridVirtual::SetLineSource(int32_t slot, std::unique_ptr<TTextGridLineSource> source) {
    if (!ValidSlot(slot))
        return;
    if (TStringList* list = StringArray[static_cast<size_t>(slot)].Stringlist)
        list->Clear();
    line_sources_[static_cast<size_t>(slot)] = std::move(source);
}

void TTextStringGridVirtual::ClearTheStringArray() {
    for (int32_t i = 0; i < kTextGridSlots; ++i)
        ClearOneStringArray(i);
}

void TTextStringGridVirtual::SetupTheStrings(int32_t NLanguagesInUse, bool ACol0Visible,
                                             bool ACompute_heights_too) {
    // Has to be set before the measuring at the end, which uses it to work out the rows. With 0
    // the measuring returns at once and the old row count stays.
    number_of_languages_in_use = std::clamp(NLanguagesInUse, 0, kTextGridSlots);
    for (int32_t slot = 0; slot < number_of_languages_in_use; ++slot)
        Displayer(slot).SetSearchColoursAndTypefaces(SearchFoundColoursAndFontStyleFromNumber(slot));
    // Comes before the measuring because it resets the drawers' typefaces, and the grid's font is
    // made from those of slot 0.
    SetAllDefaultColours();
    Col0Visible = ACol0Visible;
    ComputeHeightsAndWidths(ACompute_heights_too);
}

void TTextStringGridVirtual::LoadAFile(const UnicodeString& fname, const Tfixed_lang_details32& alanguage,
                                       int32_t lang_number, bool ACol0Visible) {
    // All the tests come before the first change, so a missing file or a bad slot number leaves
    // the grid as it was.
    if (!ValidSlot(lang_number) || StringArray[static_cast<size_t>(lang_number)].Stringlist == nullptr ||
        !FileExists(fname))
        return;
    // Drops a line source too; otherwise the source would go on hiding the lines loaded into the
    // list.
    ClearOneStringArray(lang_number);
    auto& slot = StringArray[static_cast<size_t>(lang_number)];
    slot.lang_and_fname_RTL.language = alanguage;
    EnsureLanguageColoursAndFontOK(slot.lang_and_fname_RTL.language);
    slot.Stringlist->LoadFromFile(fname);
    SetupTheStrings(1, ACol0Visible, true);
}

void TTextStringGridVirtual::SetOneLanguage(int32_t number, const Tfixed_lang_details32& aLang) {
    // Measured against the slots in use, not against all the slots there are.
    if (number < 0 || number >= number_of_languages_in_use)
        return;
    auto& rec = StringArray[static_cast<size_t>(number)].lang_and_fname_RTL;
    rec.language = aLang;
    // The reading direction is stored beside the language and follows from its locale number:
    // 0x0401, Arabic, gives right to left.
    rec.IsRTL = BiDiModeFromLCID(aLang.lcid) != bdLeftToRight;
    Refresh();
}

// Copies what is in the lists and shares no pointers, so each grid goes on owning its own. Lines
// that another grid still keeps in a line source are not in its array; calling StringlistFromArray
// there first puts them in.
void TTextStringGridVirtual::CopyDataFrom(const TStringlistLangAndColourFixedArray& from) {
    for (size_t i = 0; i < StringArray.size(); ++i) {
        auto& slot = StringArray[i];
        const auto& source = from[i];
        // Copying a slot onto itself would clear the very lists it is about to read.
        if (&slot == &source || slot.Stringlist == nullptr || slot.search_info == nullptr)
            continue;
        line_sources_[i].reset();
        slot.lang_and_fname_RTL = source.lang_and_fname_RTL;
        slot.search_info->Clear();
        if (source.search_info != nullptr)
            slot.search_info->AddSWs(*source.search_info);
        slot.Stringlist->Clear();
        if (source.Stringlist != nullptr)
            slot.Stringlist->AddStrings(*source.Stringlist);
    }
}

void TTextStringGridVirtual::SetCol0Visible(bool value) {
    if (value == Col0Visible)
        return;
    Col0Visible = value;
    // All visible lines are measured again, since the text column changes its width and lines may
    // wrap elsewhere.
    ComputeHeightsAndWidths(true);
    Refresh();
}

void TTextStringGridVirtual::SetTheFont(const Tfixed_character_format_rec32& aFont,
                                        Ttypeface_Set aTypefaces) {
    // Tells ComputeHeightsAndWidths whether the lines need measuring even when the caller didn't
    // ask for it, so it has to be false again when the font turns out to be the same.
    FontHasChanged = false;
    const TFontStyles style = TypeFaceToFontStyles(aTypefaces);
    const UnicodeString name = FixedWideText(aFont.fontname);
    const TFont& current = Font();
    if (current.Name == name && current.Size == aFont.fontsize && current.Style == style)
        return;
    // Kept and put back instead of simply cleared, because ComputeHeightsAndWidths calls this with
    // the flag already set. While it is set, a paint or a measuring pass that the new font sets
    // off returns at once.
    const bool was_busy = fBusy;
    fBusy = true;
    TFont font = current;
    font.Name = name;
    font.Style = style;
    font.Size = aFont.fontsize;
    SetFont(font);
    FontHasChanged = true;
    // The canvas needs the new font too, as the text is measured on it.
    Canvas().Font = Font();
    fBusy = was_busy;
}

// The viewport leaves out the frame and the scroll bar, which the grid's own width includes; that
// width is used only if there is no scroll area.
int32_t TTextStringGridVirtual::ClientWidthOfGrid() const {
    const auto* view = const_cast<TTextStringGridVirtual*>(this)->Widget()->findChild<QAbstractScrollArea*>();
    return view != nullptr ? view->viewport()->width() : Width();
}

int32_t TTextStringGridVirtual::ClientHeightOfGrid() const {
    const auto* view = const_cast<TTextStringGridVirtual*>(this)->Widget()->findChild<QAbstractScrollArea*>();
    return view != nullptr ? view->viewport()->height() : Height();
}

void TTextStringGridVirtual::ComputeHeightsAndWidths(bool AComputeIndividualLines) {
    const int32_t n = number_of_languages_in_use;
    // The busy test stops a second pass that a yield, a new font or a change of the top row would
    // start inside this one.
    if (n == 0 || fBusy)
        return;
    fBusy = true;
    Screen.SetCursor(crHourGlass);
    int32_t maxlines = 0;
    for (int32_t slot = 0; slot < n; ++slot)
        maxlines = std::max(maxlines, SlotLineCount(slot));
    // The longest slot decides: with two slots of 3 and 5 lines there are 5 * 2 + 5 = 15 rows. The
    // rows of the shorter slot beyond its end, and the last five, have no line and stay blank.
    SetRowCount(maxlines * n + 5);

    // Comes before the widths, which are measured in this font.
    SetTheFont(StringArray[0].lang_and_fname_RTL.language.new_win_font, Displayer(0).GetBaseTypefaces(false));
    int32_t col0 = 0;
    if (Col0Visible) {
        // The handler is asked for the text of the number maxlines, so the column fits the largest
        // number it will show; without a handler, 120 lines are measured as those digits with a
        // space on each side.
        if (OnDrawNumberCell)
            col0 = LineWidth(Canvas(), OnDrawNumberCell(this, TTwoIntegers{maxlines, 0}) + u"  ");
        else
            col0 = LineWidth(Canvas(), u" " + IntToDecStr(maxlines, FormatSettings) + u" ");
    }
    SetColWidths(0, col0);
    // The grid lines right of each column take pixels of their own here:
    // without them the text column would push the number column out of view.
    SetColWidths(1, ClientWidthOfGrid() - col0 - 2 * GridLineWidth());
    // TopLeftChanged compares the top row with this to tell whether the user has scrolled out of
    // the measured rows.
    TopRowHeightComputed = TopRow();

    // A short sample word gives the height of one line in the font just set.
    TRect one{0, 0, 0, 0};
    Canvas().DrawText(u"one", one, DT_CALCRECT | DT_SINGLELINE);
    // Setting the same default again would drop the measured heights.
    if (one.Height() != DefaultRowHeight())
        SetDefaultRowHeight(one.Height());

    if (AComputeIndividualLines || FontHasChanged)
        MeasureRows();
    fBusy = false;
    Screen.SetCursor(crDefault);
}

void TTextStringGridVirtual::MeasureRows() {
    // Divides by the least height a line can have, so the result is the largest number of rows
    // that could be in view. The lower limit of 1 avoids dividing by zero.
    ScreenFulOfRows = ClientHeightOfGrid() / std::max(1, MinLineHeight);
    for (auto& drawer : Displayers)
        drawer->SetJustMeasuring(true);
    // Only about a screenful is measured, not the whole text: from top row 100 with 30 rows to the
    // screen, rows 100 to 130. The 64-bit sum can't overflow near the end of the range.
    const int32_t last = static_cast<int32_t>(
        std::min<int64_t>(RowCount(), static_cast<int64_t>(TopRowHeightComputed) + ScreenFulOfRows + 1));
    TCanvas& canvas = Canvas();
    const int32_t width = ColWidths(1) - ColWidths(0) - 10;
    // The row count is read again each time, because a handler run by the yield may have made the
    // grid shorter.
    for (int32_t row = TopRowHeightComputed;
         row < last && row < RowCount() && global_panic_state == panic_no_panic; ++row) {
        const TTwoIntegers d = RowNumberToStringlistNum(row);
        if (!SlotHasLine(d.arraynum, d.rownum)) {
            SetRowHeights(row, DefaultRowHeight());
            continue;
        }
        MyYieldProcess();
        // A handler run by the yield may have taken the line away.
        if (!SlotHasLine(d.arraynum, d.rownum)) {
            SetRowHeights(row, DefaultRowHeight());
            continue;
        }
        // Reports at rows 15, 31, 47 and so on if they have a line. Row 31 of 45 gives 3100 / 45,
        // cut to 68 percent; the 64-bit product keeps a large row number from overflowing.
        if (row % 16 == 15 && OnLoadProgress)
            OnLoadProgress(static_cast<int32_t>(static_cast<int64_t>(row) * 100 / RowCount()));
        const auto& language = StringArray[static_cast<size_t>(d.arraynum)].lang_and_fname_RTL.language;
        TMyTextDrawer& drawer = Displayer(d.arraynum);
        // Goes out of scope with each row, also through continue, so bold doesn't carry over from
        // a heading.
        TTypefacesKept kept(drawer);
        UnicodeString line = SlotLine(d.arraynum, d.rownum);
        if (IsHeading(line)) {
            line = WithoutHeadingMarks(line);
            // Bold letters are wider and may need one more wrapped line, so a heading is measured
            // in the type it will be painted in.
            drawer.IncludeOrExcludeInDefaultTypeface(tf_bold, true);
        }
        SetCanvasFont(canvas, language.new_win_font, drawer.GetBaseTypefaces(false));
        if (line.empty()) {
            SetRowHeights(row, kEmptyLineHeight);
            continue;
        }
        drawer.Word_wrapped = true;
        const TRect r{0, 0, width, ClientHeightOfGrid()};
        const int32_t height = drawer.DrawAChunkofText(line, &canvas, r, language.lcid);
        // A line of text never makes its row lower than the default; only an empty one does.
        SetRowHeights(row, std::max(height, DefaultRowHeight()));
    }
    // Without this the drawers would still be measuring when the next paint asks them to draw.
    for (auto& drawer : Displayers)
        drawer->SetJustMeasuring(false);
}

void TTextStringGridVirtual::TopLeftChanged() {
    ScreenFulOfRows = ClientHeightOfGrid() / std::max(1, MinLineHeight);
    // With a pass from row 100 and 30 rows to the screen, the top rows 100 to 130 start nothing
    // new; 99 and 131 do.
    if (static_cast<int64_t>(TopRow()) > static_cast<int64_t>(TopRowHeightComputed) + ScreenFulOfRows ||
        TopRow() < TopRowHeightComputed)
        ComputeHeightsAndWidths(true);
}

void TTextStringGridVirtual::DoTopLeftChanged(TObject*) {
    TopLeftChanged();
}

// ---------------------------------------------------------------------------
// Colours

void TTextStringGridVirtual::SetAllDefaultColours() {
    FixedColor = GetABaseTMSGradientBackgroundLightColour(Global_TMSStyle);
    // Goes through all the slots, so one that is taken into use later has its colours already.
    for (int32_t slot = 0; slot < kTextGridSlots; ++slot) {
        auto& cores = StringArray[static_cast<size_t>(slot)].lang_and_fname_RTL.language.cores;
        // Colours that have been chosen are kept; only unassigned ones give way to those of the
        // style.
        if (UnassignedColours(cores))
            cores = StyleStandardColoursViewtext(Global_TMSStyle);
        TMyTextDrawer& drawer = Displayer(slot);
        drawer.SetSearchColoursAndTypefaces(SearchFoundColoursAndFontStyleFromNumber(slot));
        drawer.SetMainColoursTo(cores);
        // An empty set means regular type, so bold or italic left in the drawer is dropped here.
        drawer.SetBaseTypefaces(false, Ttypeface_Set{});
        drawer.SetBaseTypefaces(true, Ttypeface_Set{});
    }
}

// Changes the grid's own colours only; those of the slots' texts and of the search words stay.
void TTextStringGridVirtual::SetComponentStyle(TTMSStyleNumber AStyle) {
    SetColor(GetABaseTMSBackgroundColour(AStyle));
    FixedColor = GetABaseTMSGradientBackgroundLightColour(AStyle);
    Invalidate();
}

// Reads the drawers, not the slots' languages, which is why SetDisplayColours has to write to
// both.
TMyCanvasColourRecFixedArray TTextStringGridVirtual::GetDisplayColoursFixedArr() const {
    TMyCanvasColourRecFixedArray result{};
    for (int32_t slot = 0; slot < kTextGridSlots; ++slot)
        result[static_cast<size_t>(slot)] = Displayer(slot).MainColoursAndTypefaces().colourset;
    return result;
}

void TTextStringGridVirtual::SetDisplayColours(const TMyCanvasColourRecFixedArray& acolour_set) {
    // The drawers take the colours too: otherwise the grid would answer its
    // old colours until the next paint.
    for (size_t slot = 0; slot < StringArray.size(); ++slot) {
        // DrawTheCell gives the drawer the slot's colours at each paint, so colours set in the
        // drawer alone would be lost again.
        StringArray[slot].lang_and_fname_RTL.language.cores = acolour_set[slot];
        Displayer(static_cast<int32_t>(slot)).SetMainColoursTo(acolour_set[slot]);
    }
}

TMyCanvasColourRecAndTypefaceFixedArray TTextStringGridVirtual::GetSearchColoursAndStylesFixedArr() const {
    TMyCanvasColourRecAndTypefaceFixedArray result{};
    for (int32_t slot = 0; slot < kTextGridSlots; ++slot)
        result[static_cast<size_t>(slot)] = Displayer(slot).SearchColoursAndTypefaces();
    return result;
}

void TTextStringGridVirtual::SetSearchRecColoursAndStyle(int32_t aLangnum,
                                                         const TMyCanvasColourRecAndTypeface& aRec) {
    if (ValidSlot(aLangnum))
        Displayer(aLangnum).SetSearchColoursAndTypefaces(aRec);
}

void TTextStringGridVirtual::SetSearchRecColoursAndStyles(
    const TMyCanvasColourRecAndTypefaceFixedArray& arr) {
    for (int32_t slot = 0; slot < kTextGridSlots; ++slot)
        SetSearchRecColoursAndStyle(slot, arr[static_cast<size_t>(slot)]);
}

intptr_t TTextStringGridVirtual::WMUser(uintptr_t, intptr_t) {
    // Both arguments are ignored; the call leaves this flag set and does nothing else.
    fHandling_Message = true;
    return 0;
}

// ---------------------------------------------------------------------------
// Painting and the mouse

void TTextStringGridVirtual::DrawTheCell(TObject* Sender, int ACol, int ARow, TRect Rect,
                                         TGridDrawState State) {
    // In a measuring pass the drawers are switched to measuring and the canvas font changes from
    // row to row, so a paint that comes through a yield must not use them.
    if (number_of_languages_in_use == 0 || Global_Busy_Dont_Show_Data || fBusy)
        return;
    const TTwoIntegers d = RowNumberToStringlistNum(ARow);
    // The spare rows, and those beyond the end of a shorter slot, are left blank.
    if (!SlotHasLine(d.arraynum, d.rownum))
        return;
    const auto& language = StringArray[static_cast<size_t>(d.arraynum)].lang_and_fname_RTL.language;
    // Size 0 means that the slot has no usable font yet.
    if (language.new_win_font.fontsize == 0)
        return;
    TMyTextDrawer& drawer = Displayer(d.arraynum);
    TCanvas& canvas = Canvas();
    drawer.SetMainColoursTo(language.cores);
    canvas.Font.Color = language.cores.colours[tct_text];
    canvas.Brush.Color = language.cores.colours[tct_background];
    canvas.Brush.Style = bsSolid;

    if (ACol == 0) {
        const UnicodeString text =
            OnDrawNumberCell ? OnDrawNumberCell(Sender, d) : IntToDecStr(d.rownum + 1, FormatSettings);
        TRect r{Rect.Left - 2, Rect.Top, Rect.Right - 2, Rect.Bottom};
        // The slot's font in regular type, whatever the cell drawn before.
        SetCanvasFont(canvas, language.new_win_font, Ttypeface_Set{});
        // Set after the font, and replacing the slot's own text colour chosen above: the numbers
        // take the colours of the style.
        canvas.Font.Color = GetABaseTMSHighlightedTextColour(Global_TMSStyle);
        canvas.Brush.Color = GetABaseTMSHighlightBackgroundColour(Global_TMSStyle);
        canvas.FillRect(r);
        canvas.DrawText(text, r, DT_RIGHT);
        return;
    }

    const bool selected = (State & (gdSelected | gdFocused)) != 0;
    // Must be made before the two changes below, so that it keeps the drawer's own sets.
    TTypefacesKept kept(drawer);
    drawer.SetBaseTypefaces(selected, Ttypeface_Set{});
    UnicodeString line = SlotLine(d.arraynum, d.rownum);
    if (IsHeading(line)) {
        line = WithoutHeadingMarks(line);
        drawer.IncludeOrExcludeInDefaultTypeface(tf_bold, true);
    }
    SetCanvasFont(canvas, language.new_win_font, drawer.GetBaseTypefaces(false));
    if (selected) {
        canvas.Font.Color = language.cores.colours[tct_selected_text];
        canvas.Brush.Color = language.cores.colours[tct_selected_background];
    }
    // The brush has to have its final colour by now, as this fills the whole cell before the text
    // goes over it.
    canvas.FillRect(Rect);
    drawer.Selecionado = selected;
    // MeasureRows wraps as well, so the painted text takes the number of lines that the row's
    // height was made for.
    drawer.Word_wrapped = true;
    drawer.DrawAChunkofText(line, &canvas, Rect, language.lcid);
}

void TTextStringGridVirtual::DoAMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button != mbLeft)
        return;
    int col = -1;
    int row = -1;
    // A point outside the cells leaves a column or row that the next test refuses, so drag_row and
    // drag_col keep their old values.
    MouseToCell(X, Y, col, row);
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount())
        return;
    drag_row = row;
    drag_col = col;
    // Passing false waits until the pointer has moved, so a plain click still just selects. The
    // cell is stored before this, ready for a drag handler to read.
    BeginDrag(false);
}

// ---------------------------------------------------------------------------
// Editing

void TTextStringGridVirtual::CutRow(int32_t arraynum) {
    const int32_t line = ArrayRowFromRow();
    if (fBusy || !SlotHasLine(arraynum, line))
        return;
    TStringList& list = *StringlistFromArray(arraynum);
    // An empty line goes without a question. A line with text goes only if a handler is set and
    // agrees, so with no handler it stays. Later lines of this slot then move up against the other
    // slots.
    if (list[line].empty() || (OnConfirmCutLine && OnConfirmCutLine(this, list[line])))
        list.Delete(line);
    Invalidate();
}

void TTextStringGridVirtual::CutAllEmptyRows() {
    if (fBusy)
        return;
    for (int32_t slot = 0; slot < kTextGridSlots; ++slot) {
        if (StringlistFromArray(slot) == nullptr)
            continue;
        TStringList& list = *StringlistFromArray(slot);
        // The index stays where it is after a deletion, because the next line has moved into the
        // gap; stepping on would miss the second of two empty lines in a row.
        for (int32_t i = 0; i < list.Count();) {
            if (list[i].empty())
                list.Delete(i);
            else
                ++i;
        }
    }
    // The longest slot may be shorter now, so the row count has to be worked out again as well.
    ComputeHeightsAndWidths(true);
    Invalidate();
}

void TTextStringGridVirtual::InsertARow() {
    if (fBusy || number_of_languages_in_use <= 0)
        return;
    const TTwoIntegers d = ArrayDetailsFromRow();
    TStringList* list = StringlistFromArray(d.arraynum);
    // A line number equal to the count is allowed: the current row is then the first one after the
    // slot's end, and the new line is added there.
    if (list == nullptr || d.rownum > list->Count())
        return;
    // Only this slot grows, so its later lines move down by one against those of the other slots.
    list->Insert(d.rownum, UnicodeString());
    Invalidate();
}

void TTextStringGridVirtual::JoinRow(int32_t arraynum, bool to_one_below) {
    const int32_t line = ArrayRowFromRow();
    if (fBusy || !SlotHasLine(arraynum, line))
        return;
    TStringList& list = *StringlistFromArray(arraynum);
    if (to_one_below ? line >= list.Count() - 1 : line == 0)
        return;
    const int32_t partner = to_one_below ? line + 1 : line - 1;
    // Puts the two texts in reading order whichever way the join goes, so joining upwards doesn't
    // swap them.
    const int32_t upper = std::min(line, partner);
    const int32_t lower = std::max(line, partner);
    // One heading is enough to make the result a heading. The marks come off both parts first,
    // since a pair left in the middle of the line would be plain text.
    const bool heading = IsHeading(list[upper]) || IsHeading(list[lower]);
    UnicodeString joined = WithoutHeadingMarks(list[upper]) + u" " + WithoutHeadingMarks(list[lower]);
    if (heading)
        joined = AsHeading(joined);
    list.SetStrings(partner, joined);
    // The emptied line stays, so that the slots keep their line numbers.
    list.SetStrings(line, UnicodeString());
    // The selection follows the text to the line that now holds it.
    SetRowTo(arraynum, partner);
}

void TTextStringGridVirtual::SplitRow(const TRowStringRec& ARowStringRec, const UnicodeString& LeftHalf) {
    const TTwoIntegers d = ARowStringRec.details;
    // An empty left half would be found at position 0 and leave nothing to split off.
    if (!SlotHasLine(d.arraynum, d.rownum) || LeftHalf.empty())
        return;
    TStringList& list = *StringlistFromArray(d.arraynum);
    const UnicodeString s = list[d.rownum];
    // The first place where the text occurs counts, and all that stands before it stays on the
    // left: splitting "one two three" at "two" gives "one two" and "three".
    const size_t p = s.find(LeftHalf);
    if (p == UnicodeString::npos)
        return;
    const size_t cut = p + LeftHalf.size();
    const UnicodeString right = Trim(std::u16string_view(s).substr(cut));
    // With nothing but spaces after the left half the line isn't split, so no empty line appears.
    if (right.empty())
        return;
    const UnicodeString left = Trim(std::u16string_view(s).substr(0, cut));
    // The right half replaces the line and the left half is put in before it, which leaves them in
    // reading order; later lines of the slot move down by one.
    list.SetStrings(d.rownum, right);
    list.Insert(d.rownum, left);
    Invalidate();
}

void TTextStringGridVirtual::TrimRow(int32_t arraynum) {
    const int32_t line = ArrayRowFromRow();
    if (fBusy || !SlotHasLine(arraynum, line))
        return;
    TStringList& list = *StringlistFromArray(arraynum);
    // Replaces the text in place, so the line number stays in step with the other slots even if
    // nothing is left of the line.
    list.SetStrings(line, Trim(StrippedDoubleSpaces(list[line])));
    Invalidate();
}

void TTextStringGridVirtual::TrimAllRows() {
    for (int32_t slot = 0; slot < number_of_languages_in_use; ++slot) {
        if (StringlistFromArray(slot) == nullptr)
            continue;
        TStringList& list = *StringlistFromArray(slot);
        // The count is read again each time: a handler run by the yield may
        // have changed the list.
        for (int32_t i = 0; i < list.Count(); ++i) {
            MyYieldProcess();
            // The yield may have shortened the list since the loop's own test, so the index is
            // tested again before it is used.
            if (i < list.Count())
                list.SetStrings(i, Trim(StrippedDoubleSpaces(list[i])));
        }
    }
    Invalidate();
}

void TTextStringGridVirtual::ToggleAsHeadingRow(int32_t arraynum) {
    const int32_t line = ArrayRowFromRow();
    if (!SlotHasLine(arraynum, line))
        return;
    TStringList& list = *StringlistFromArray(arraynum);
    // Toggling a plain line twice gives back exactly the text it had.
    list.SetStrings(line, IsHeading(list[line]) ? WithoutHeadingMarks(list[line]) : AsHeading(list[line]));
    Invalidate();
}

void TTextStringGridVirtual::SetCurrentRowText(const TRowStringRec& Value) {
    const TTwoIntegers d = Value.details;
    if (number_of_languages_in_use <= 0 || !SlotHasLine(d.arraynum, d.rownum))
        return;
    // Writes to the line named in the record, not to the current row, which may have changed since
    // the text was read.
    StringlistFromArray(d.arraynum)->SetStrings(d.rownum, Value.line);
    // The new text may wrap into more or fewer lines than the old one, so the heights are measured
    // again.
    ComputeHeightsAndWidths(true);
    Refresh();
}

// ---------------------------------------------------------------------------
// Search display

void TTextStringGridVirtual::ClearAllSearches(int32_t alanguage) {
    if (ValidSlot(alanguage))
        Displayer(alanguage).ClearAllSearches();
}

void TTextStringGridVirtual::ClearSearchDisplay(const TSearch_word_format_rec& alast_search) {
    // The search is taken out of every drawer that has it, whichever slot it was meant for.
    for (auto& drawer : Displayers) {
        const int32_t i = drawer->IndexOfASearch(alast_search);
        if (i >= 0)
            drawer->ClearOneSearch(i);
    }
}

void TTextStringGridVirtual::SetupSearchForLanguage(
    const TSearch_word_format_rec& search_rec, uint32_t,
    const TMyCanvasColourRecAndTypeface& searchcoloursandfont) {
    const int32_t s = search_rec.Langnum;
    if (!ValidSlot(s))
        return;
    TMyTextDrawer& drawer = Displayer(s);
    drawer.SetSearchColoursAndTypefaces(searchcoloursandfont);
    // The order matters: the old search has to be moved away before the new one takes its place.
    last_search = current_search;
    current_search = search_rec;
    // Filled in before the lookup, so the record that is looked for, added and stored is the same
    // one.
    current_search.SearchColumn = Col();
    int32_t i = drawer.IndexOfASearch(current_search);
    if (i < 0)
        i = drawer.AddASearch(current_search);
    // Also runs for a search that was found, so that its other fields are brought up to date.
    drawer.SetASearch(i, current_search);
}

void TTextStringGridVirtual::SetupSearchForLanguage(
    TSearchWordItems* aSearchVoxtal, int32_t lang, uint32_t,
    const TMyCanvasColourRecAndTypeface& searchcoloursandfont) {
    if (!ValidSlot(lang))
        return;
    Displayer(lang).SetSearchColoursAndTypefaces(searchcoloursandfont);
    Displayer(lang).AssignOtherSWList(aSearchVoxtal);
}

void TTextStringGridVirtual::SetupSearchDisplay(TSearchWordItems* aSearchVoxtal, uint32_t anLCID,
                                                int32_t aLangnum,
                                                const TMyCanvasColourRecAndTypeface& searchcoloursandfont) {
    search_language = aLangnum;
    SetupSearchForLanguage(aSearchVoxtal, aLangnum, anLCID, searchcoloursandfont);
}

void TTextStringGridVirtual::SetupSearchDisplay(const TSearch_word_format_rec& search_rec,
                                                const TMyCanvasColourRecAndTypeface& searchcoloursandfont) {
    search_language = ArrayDetailsFromRow().arraynum;
    // A copy, because the slot of the current row replaces the one that the caller's record names.
    TSearch_word_format_rec rec = search_rec;
    rec.Langnum = static_cast<int16_t>(search_language);
    SetupSearchForLanguage(rec, LanguageFromRow(Row()).lcid, searchcoloursandfont);
}

void TTextStringGridVirtual::AssignDisplaySearchItems(int32_t aLang, TSearchWordItems* aSearchItems) {
    // A drawer that already works with a list from outside keeps it; unlike
    // SetupSearchForLanguage, this doesn't replace one.
    if (ValidSlot(aLang) && !Displayer(aLang).using_otherSWList)
        Displayer(aLang).AssignOtherSWList(aSearchItems);
}

void TTextStringGridVirtual::SetASearchSuccess(const TSearch_word_format_rec& asearch, int32_t alanguage) {
    if (!ValidSlot(alanguage) || StringArray[static_cast<size_t>(alanguage)].search_info == nullptr)
        return;
    TSearchWordItems& items = *StringArray[static_cast<size_t>(alanguage)].search_info;
    // A search that isn't in the slot's list yet is put there first, so its first hit is counted
    // too.
    items.IncrementHits(items.EnsureContains(asearch));
}

bool TTextStringGridVirtual::SearchHasAnyHits(int32_t alanguage) const {
    return ValidSlot(alanguage) && StringArray[static_cast<size_t>(alanguage)].search_info != nullptr &&
           StringArray[static_cast<size_t>(alanguage)].search_info->TotalHits() >= 1;
}

void TTextStringGridVirtual::SetCtrlHeldQuery(TCtrlHeldFunct query) {
    g_ctrl_held = query != nullptr ? query : &DefaultCtrlHeld;
}

int32_t TTextStringGridVirtual::NextStringlistLineWithSearchText(TTwoIntegers from, bool downwards) {
    if (!SlotHasLines(from.arraynum))
        return -1;
    const int32_t slot = from.arraynum;
    // Asked once, before the loop, so letting go of the key during a long search doesn't change
    // the step.
    const int32_t step = g_ctrl_held() ? 10 : 1;
    BusySearching = true;
    const TMyTextDrawer& drawer = Displayer(slot);
    int32_t result = -1;
    // The count is read again each time: a handler run by the yield may have
    // changed the lines.
    for (int32_t pos = from.rownum; pos >= 0 && pos < SlotLineCount(slot);) {
        if (downwards) {
            if (pos + step >= SlotLineCount(slot) - 1)
                break;
            pos += step;
        } else {
            if (pos - step < 1)
                break;
            pos -= step;
        }
        if (drawer.LineContainsAnySearchWords(SlotLine(slot, pos))) {
            result = pos;
            break;
        }
        MyYieldProcess();
    }
    BusySearching = false;
    return result;
}

void TTextStringGridVirtual::CopyAnySearchHitLinesTo(TTextStringGridVirtual& Destination) {
    if (fBusy || &Destination == this)
        return;
    // Keeps this grid from measuring, painting or being cut and joined while the yields below let
    // other handlers run.
    fBusy = true;
    Destination.ClearTheStringArray();
    for (int32_t s = 0; s < kTextGridSlots; ++s) {
        if (!SlotHasLines(s) || Destination.StringlistFromArray(s) == nullptr)
            continue;
        const TMyTextDrawer& drawer = Displayer(s);
        TStringList& dest = *Destination.StringlistFromArray(s);
        for (int32_t i = 0; i < SlotLineCount(s); ++i) {
            MyYieldProcess();
            if (i >= SlotLineCount(s))
                continue;
            const UnicodeString hit = SlotLine(s, i);
            // A line that the target slot already holds isn't added again, so a sentence repeated
            // in the text comes over once.
            if (!drawer.LineContainsAnySearchWords(hit) || dest.IndexOf(hit) >= 0)
                continue;
            dest.Add(hit);
            // The lines with the same number in the other slots, taken as its counterparts, go
            // along with a hit even if they hold no search word themselves, again only if they
            // aren't there yet.
            for (int32_t t = 0; t < kTextGridSlots; ++t) {
                if (t == s || !SlotHasLine(t, i))
                    continue;
                TStringList* other_list = Destination.StringlistFromArray(t);
                if (other_list == nullptr)
                    continue;
                TStringList& other = *other_list;
                const UnicodeString line = SlotLine(t, i);
                if (other.IndexOf(line) < 0)
                    other.Add(line);
            }
        }
    }
    // The target gets the same search and text colours, so the copied lines look as they do here.
    // Its count of slots in use isn't changed.
    Destination.SetSearchRecColoursAndStyles(GetSearchColoursAndStylesFixedArr());
    Destination.SetDisplayColours(GetDisplayColoursFixedArr());
    fBusy = false;
}

// ---------------------------------------------------------------------------
// Output

TLineAndNumberStrs TTextStringGridVirtual::OneLineOfText(int32_t rownum, bool with_numbers) {
    TLineAndNumberStrs result;
    if (number_of_languages_in_use == 0)
        return result;
    // Yields before the row is looked up, so the line is read as it stands after other handlers
    // have run.
    MyYieldProcess();
    const TTwoIntegers d = RowNumberToStringlistNum(rownum);
    if (rownum < 0 || !SlotHasLine(d.arraynum, d.rownum))
        return result;
    result.valid = true;
    result.line = SlotLine(d.arraynum, d.rownum);
    if (with_numbers) {
        const auto& language = StringArray[static_cast<size_t>(d.arraynum)].lang_and_fname_RTL.language;
        // Lines are numbered from 1: index 4 of a slot named Dutch gives 5 and Dutch, each in
        // angle brackets, and then a tab.
        result.num =
            u"<" + IntToDecStr(d.rownum + 1, FormatSettings) + u"><" + FixedWideText(language.nome) + u">\t";
    }
    return result;
}

UnicodeString TTextStringGridVirtual::CellsFormattedAsAString(int32_t,
                                                              const TStringlistLangAndColour_rec& aRec,
                                                              TTwoIntegers, const UnicodeString& num,
                                                              const UnicodeString& line,
                                                              TSave_as_format ASavefmt) {
    switch (ASavefmt) {
    case as_txt:
        // No line break here: SavedAsText adds it for plain text, while the rich text branch below
        // puts it in itself.
        return num + line;
    case as_RTF: {
        const auto& language = aRec.lang_and_fname_RTL.language;
        const UnicodeString text = num + line + u"\r\n";
        // Set for each cell, because neighbouring rows come from different slots with fonts and
        // colours of their own.
        RTFEdit->SetFontSize(language.new_win_font.fontsize);
        RTFEdit->SetFont(FixedWideText(language.new_win_font.fontname));
        RTFEdit->SetColour(language.cores.colours[tct_text]);
        RTFEdit->SetBackground(language.cores.colours[tct_background]);
        RTFEdit->AddText(text);
        return text;
    }
    default:
        return {};
    }
}

bool TTextStringGridVirtual::SavedAsText(const UnicodeString& filename, bool with_numbers,
                                         TSave_as_format ASavefmt) {
    // Only plain and rich text are written here; "true" would tell the
    // caller that a file it asked for exists.
    if (ASavefmt != as_txt && ASavefmt != as_RTF)
        return false;
    if (number_of_languages_in_use == 0 || fBusy)
        return false;
    if (ASavefmt == as_RTF) {
        const TFont& font = Font();
        // A new writer for each save, or the text of an earlier one would be written again. The
        // grid's font is the starting point; the cells then set face, size and colours themselves
        // but not bold, italic, underline or strike-out.
        RTFEdit = std::make_unique<TRtfWriter>(font.Name.empty() ? UnicodeString(u"Arial") : font.Name);
        RTFEdit->SetFontSize(font.Size);
        RTFEdit->SetBold((font.Style & FontStyleBit(fsBold)) != 0);
        RTFEdit->SetItalic((font.Style & FontStyleBit(fsItalic)) != 0);
        RTFEdit->SetUnderline((font.Style & FontStyleBit(fsUnderline)) != 0);
        RTFEdit->SetStrikeOut((font.Style & FontStyleBit(fsStrikeOut)) != 0);
    }
    UnicodeString text;
    // Goes by grid rows, so the file has the slots interleaved just as the grid shows them. Rows
    // without a line are left out and add no blank lines.
    for (int32_t row = 0; row < RowCount(); ++row) {
        const TLineAndNumberStrs one = OneLineOfText(row, with_numbers);
        if (!one.valid)
            continue;
        const TTwoIntegers d = RowNumberToStringlistNum(row);
        const UnicodeString cell = CellsFormattedAsAString(row, StringArray[static_cast<size_t>(d.arraynum)],
                                                           d, one.num, one.line, ASavefmt);
        if (ASavefmt == as_txt)
            text += cell + u"\r\n";
    }
    // The rich text has been collected in the writer, not in text, which is still empty in this
    // case.
    if (ASavefmt == as_RTF)
        return RTFEdit->SaveToFile(filename);
    // Plain text is written as little-endian UTF-16 with a byte order mark, and an empty file name
    // counts as a failure.
    return !filename.empty() && SafeReplaceFile(filename, Utf16LeWithMark(text));
}

} // namespace kn
