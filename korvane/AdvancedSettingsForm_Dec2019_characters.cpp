// The advanced settings window's "Characters" page (the characters of a
// Unicode block in a grid; a chosen character is named and handed to the
// active tool window) and its "Colours" page (plot, ruler, percentage-band,
// word-cloud and row colours, with a ruler preview), and the frame's
// reactions to resizing and to a change of colour style.
#include "core/shell/kvane_minimal.h"
#include "engine_api/KN_shell_Only_Unit.h"
#include "genpack1/Kdef.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/colour_utils.h"
#include "genpack3/ui/recursive_utils.h"
#include "korvane/AdvancedSettingsForm_Dec2019.h"
#include "korvane/AdvancedSettingsForm_Dec2019_place.h"
#include "korvane/unicode_name_ranges.h"
#include "platform/rtl/random.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "sharedbuf/sharedbuf_records.h"

#include <QResizeEvent>
#include <QStyle>

namespace kn {
namespace {

using advanced_settings::Place;
using advanced_settings::PlaceNamed;

// Command 4620 (WM_USER + 1 in the suite's numbering): a tool takes the
// shared temporary character as typed.
constexpr std::uint16_t kTakeTempCharacter = 4620;
// Fifteen rows at the item height of 18 pixels set in BuildColoursPage make 270 pixels, which fits
// the preview's 300-pixel box without scrolling. The rows carry no text; they exist only to be
// drawn on.
constexpr int kRulerPreviewRows = 15;
// The number of tries in a preview row, not a promised number of lines: a try whose random
// position is 3 or less draws nothing.
constexpr int kPlotLines = 7;

// The record's colours the nine combos show, in their order: colour 1 is
// not on the page.
constexpr std::array<int, 9> kComboColours = {0, 2, 3, 4, 5, 6, 7, 8, 9};
// Read side by side with kComboColours and kComboNames: entry i of each describes the same combo.
// Entry 4, for instance, is captioned as the shape colour, is named ComboCloudShapeColour and
// stands for colour 5 of the record. A change of order in one array has to be made in the other
// two as well.
const std::array<const char16_t*, 9> kComboCaptions = {
    u"plot",         u"ruler",       u"margins",     u"word-cloud window", u"word-cloud shape colour",
    u"matched rows", u"joined rows", u"marked head", u"marked member"};
const std::array<const char16_t*, 9> kComboNames = {
    u"ComboPlotColour",        u"ComboRulerColour",      u"ComboMarginsColour",
    u"ComboCloudWindowColour", u"ComboCloudShapeColour", u"ComboMatchedRowsColour",
    u"ComboJoinedRowsColour",  u"ComboMarkedHeadColour", u"ComboMarkedMemberColour"};

} // namespace

void TFormKorvaneAdvancedSettings::resizeEvent(QResizeEvent* event) {
    TTMSStyleableRepositoryForm::resizeEvent(event);
    FormResize();
}

// Shares the grid's width out among its columns. It runs from resize events and again when the
// page loads. The grid pointer stays null until BuildCharactersPage has run, and a resize before
// then has nothing to do.
void TFormKorvaneAdvancedSettings::FormResize() {
    if (DrawGridCharacters == nullptr)
        return;
    // The client width: the grid less its vertical scroll bar (known also
    // while the page has not been shown yet).
    const int width = DrawGridCharacters->Width() -
                      DrawGridCharacters->Widget()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The grid line is taken off each column's share, so columns and lines together do not exceed
    // the client width. The integer division can leave a few pixels unused at the right. A very
    // narrow grid would give zero or less, and the lower limit of 1 keeps the width positive.
    DrawGridCharacters->SetDefaultColWidth(
        std::max(1, width / kCharacterGridColumns - DrawGridCharacters->GridLineWidth()));
}

// Lets the base form restyle itself first and then sets what the grid needs for its own look. The
// text colour is not set here, because the draw handler asks the style for it at each paint.
void TFormKorvaneAdvancedSettings::MudancaDeEstilo(TObject* Sender) {
    TTMSStyleableRepositoryForm::MudancaDeEstilo(Sender);
    if (DrawGridCharacters == nullptr)
        return;
    // The font is read, altered and handed back whole, so the face that CharactersPageSettings
    // chose survives a change of style and only the size is forced to 12.
    TFont font = DrawGridCharacters->Font();
    font.Size = 12;
    DrawGridCharacters->SetFont(font);
    DrawGridCharacters->SetColor(GetABaseTMSBackgroundColour(Global_TMSStyle));
    BuildColoursInDetail();
}

// "Characters"

void TFormKorvaneAdvancedSettings::BuildCharactersPage(TWinControl* page) {
    // The block combo is only wired here, not created, so it must already exist when this page is
    // built.
    ComboBoxUnicodeBlocks->SetOnChange(
        TNotifyEvent(this, &TFormKorvaneAdvancedSettings::ComboBoxUnicodeBlocksChange));
    RadioGroupUnicodeRange = Place<TRadioGroup>(page, 420, 0, 200, 70);
    RadioGroupUnicodeRange->SetCaption(u"Unicode range");
    RadioGroupUnicodeRange->Items().Add(u"alphabetical");
    RadioGroupUnicodeRange->Items().Add(u"numerical");
    RadioGroupUnicodeRange->SetOnClick(
        TNotifyEvent(this, &TFormKorvaneAdvancedSettings::RadioGroupUnicodeRangeClick));
    LabelCharacterName = Place<TLabel>(page, 8, 40, 400, 20);
    LabelOneCharacter = Place<TLabel>(page, 640, 0, 80, 70);
    DrawGridCharacters = Place<TDrawGrid>(page, 8, 80, 600, 440);
    DrawGridCharacters->SetColCount(kCharacterGridColumns);
    DrawGridCharacters->SetFixedCols(0);
    // Two rows are a placeholder. The real number depends on the chosen block and is set by
    // ComboBoxUnicodeBlocksChange.
    DrawGridCharacters->SetRowCount(2);
    DrawGridCharacters->SetFixedRows(0);
    DrawGridCharacters->SetDefaultRowHeight(32);
    DrawGridCharacters->OnDrawCell =
        TDrawCellEvent(this, &TFormKorvaneAdvancedSettings::DrawGridCharactersDrawCell);
    DrawGridCharacters->OnSelectCell =
        TSelectCellEvent(this, &TFormKorvaneAdvancedSettings::DrawGridCharactersSelectCell);
}

// This page has nothing to store, so a call with load false returns at once. Loading takes the
// face from the text settings, fills the block list and then shows the first block.
void TFormKorvaneAdvancedSettings::CharactersPageSettings(bool load, TObject*) {
    if (!load)
        return;
    // While the flag is up, the radio group's click handler and the grid's select handler return
    // early, so filling the controls neither sorts the blocks again nor sends a character to a
    // tool.
    Global_BusySetting_Components = true;
    TTextsett_rec32 text{};
    GetTextSettings(text);
    CharacterFontName = FixedWideText(text.language_info.nome);
    TFont font = DrawGridCharacters->Font();
    font.Name = CharacterFontName;
    DrawGridCharacters->SetFont(font);
    LabelOneCharacter->SetCaption(u"");
    UnicodeBlockList().SortNumerically();
    ComboBoxUnicodeBlocks->Items().Assign(UnicodeBlockList());
    ComboBoxUnicodeBlocks->SetItemIndex(0);
    DrawGridCharacters->SetColCount(kCharacterGridColumns);
    RadioGroupUnicodeRange->SetItemIndex(0);
    FormResize();
    Global_BusySetting_Components = false;
    // Called by hand once the flag is down. The handler works out the start code point and the row
    // count for block 0; without it the grid would keep the placeholder rows from its
    // construction.
    ComboBoxUnicodeBlocksChange(this);
}

// Points the grid at the block chosen in the combo. The block is known only by its position, which
// is why both places that sort the block list assign it to the combo again before they call this.
void TFormKorvaneAdvancedSettings::ComboBoxUnicodeBlocksChange(TObject*) {
    const int index = ComboBoxUnicodeBlocks->ItemIndex();
    // The start is kept in a member because drawing and selecting both turn a cell into a code
    // point from it. The row count below is reckoned from this grid start, not from the block's
    // own first code point, so the two must be set together.
    current_Unicode_start = CharacterGridStart(UnicodeBlockStartOf(index));
    DrawGridCharacters->SetRowCount(CharacterGridRows(current_Unicode_start, UnicodeBlockStopOf(index)));
    DrawGridCharacters->SetFixedRows(0);
    // No fixed row or column: the first cell is (0, 0).
    DrawGridCharacters->SetTopRow(0);
    DrawGridCharacters->SetLeftCol(0);
    // Two blocks can need the same number of rows and the same scroll position, so the repaint is
    // asked for outright and does not depend on either of them changing.
    DrawGridCharacters->Invalidate();
}

// Sorts the shared block list in the chosen order, copies it to the combo again and goes back to
// the first block, since the old position may now belong to another one. Index 0 sorts by name;
// another index, including -1 for no choice, sorts by number.
void TFormKorvaneAdvancedSettings::RadioGroupUnicodeRangeClick(TObject* Sender) {
    if (Global_BusySetting_Components)
        return;
    TUnicodeBlockList& blocks = UnicodeBlockList();
    if (RadioGroupUnicodeRange->ItemIndex() == 0) {
        blocks.SetSorted(false);
        blocks.Sort();
    } else {
        blocks.SortNumerically();
    }
    ComboBoxUnicodeBlocks->Items().Assign(blocks);
    ComboBoxUnicodeBlocks->SetItemIndex(0);
    ComboBoxUnicodeBlocksChange(Sender);
}

// Paints one cell from scratch: background, then the character centred on a single line. Both
// colours come from the current style at paint time, and the code point follows from column, row
// and current_Unicode_start, so no text is kept in the grid itself.
void TFormKorvaneAdvancedSettings::DrawGridCharactersDrawCell(TObject*, int ACol, int ARow, TRect Rect,
                                                              TGridDrawState) {
    TCanvas& canvas = DrawGridCharacters->Canvas();
    canvas.Brush.Color = GetABaseTMSBackgroundColour(Global_TMSStyle);
    canvas.FillRect(Rect);
    canvas.Font = DrawGridCharacters->Font();
    canvas.Font.Color = GetABaseTMSTextColour(Global_TMSStyle);
    TRect text_rect = Rect;
    canvas.DrawText(CharacterGridCellText(CharacterGridCodePoint(ACol, ARow, current_Unicode_start)),
                    text_rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Names the chosen character, shows it large and offers it to the tool used last. Permission to
// select is given before the early return, so a cell can still be selected while the page loads,
// only without these effects.
void TFormKorvaneAdvancedSettings::DrawGridCharactersSelectCell(TObject*, int ACol, int ARow,
                                                                bool* CanSelect) {
    *CanSelect = true;
    if (Global_BusySetting_Components)
        return;
    // The same mapping as in the draw handler, so the character handed over is the one painted in
    // the cell.
    const std::uint32_t code_point = CharacterGridCodePoint(ACol, ARow, current_Unicode_start);
    const UnicodeString label = CharacterLabelText(code_point, CharacterFontName, UnicodeNameOf(code_point));
    // With no label text for the code point, the previous caption stays, although the large
    // character below still changes.
    if (!label.empty())
        LabelCharacterName->SetCaption(label);
    TFont big = LabelOneCharacter->Font();
    big.Name = CharacterFontName;
    big.Size = 30;
    LabelOneCharacter->SetFont(big);
    LabelOneCharacter->SetCaption(CharacterGridCellText(code_point));
    // The character has to be in the shared buffer before the command is posted, because the
    // command carries no character and the tool fetches it from there.
    SetTempOne32char(static_cast<std::int32_t>(code_point));
    // The callback that tells the last active tool may be unset. The character then stays in the
    // shared buffer and no window is told.
    if (!LastActiveTool)
        return;
    // A negative tool number turns into a very large unsigned one, so the single comparison with
    // the list's size rejects -1 as well as numbers that are too high. The slot itself may still
    // be null and is tested too.
    const auto tool = static_cast<std::size_t>(LastActiveTool());
    if (tool < ToolWindowLists.size() && ToolWindowLists[tool])
        PostCommandToWindow(ToolWindowLists[tool]->ActiveWindow(), kTakeTempCharacter);
}

// "Colours"

void TFormKorvaneAdvancedSettings::BuildColoursPage(TWinControl* page) {
    Place<TLabel>(page, 8, 4, 200, 18)->SetCaption(u"percentage bands");
    ListBoxPercentBands = PlaceNamed<TOwnerDrawListBox>(page, u"ListBoxPercentBands", 8, 22, 160, 90);
    ListBoxPercentBands->SetItemHeight(20);
    for (const char16_t* band : kPercentBandTexts)
        ListBoxPercentBands->Items().Add(band);
    ListBoxPercentBands->SetOnClick(
        TNotifyEvent(this, &TFormKorvaneAdvancedSettings::ListBoxPercentBandsClick));
    ListBoxPercentBands->SetOnDrawItem(
        TDrawItemEvent(this, &TFormKorvaneAdvancedSettings::ListBoxPercentBandsDrawItem));
    Place<TLabel>(page, 180, 4, 160, 18)->SetCaption(u"band colour");
    ComboBandColour = PlaceNamed<TColourSharingCombo>(page, u"ComboBandColour", 180, 22, 160, 24);
    SpinEditRulerDivisions = PlaceNamed<TAdvSpinEdit>(page, u"SpinEditRulerDivisions", 180, 80, 100, 24);
    Place<TLabel>(page, 180, 62, 160, 18)->SetCaption(u"Ruler divisions");
    SpinEditRulerDivisions->SetMinValue(2);
    SpinEditRulerDivisions->SetMaxValue(200);
    // Lays the nine combos out in three columns and three rows, with each caption 18 pixels above
    // its combo. For i = 4 the column is 1 and the row 1, so the caption stands at 530, 52 and the
    // combo at 530, 70.
    for (std::size_t i = 0; i < ColourCombos.size(); ++i) {
        const int left = 360 + static_cast<int>(i % 3) * 170, top = 4 + static_cast<int>(i / 3) * 48;
        Place<TLabel>(page, left, top, 160, 18)->SetCaption(kComboCaptions[i]);
        ColourCombos[i] = PlaceNamed<TColourSharingCombo>(page, kComboNames[i], left, top + 18, 160, 24);
    }
    // Shown, not stored: the word-cloud window keeps these choices itself.
    Place<TLabel>(page, 8, 142, 200, 18)->SetCaption(u"word-cloud shape");
    ComboBoxWordCloudShape = Place<TComboBox>(page, 8, 160, 200, 24);
    CheckBoxCloudFrequencyRelated = Place<TCheckBox>(page, 220, 160, 200, 22);
    CheckBoxCloudFrequencyRelated->SetCaption(u"frequency-related");
    CheckBoxCloudFilledBackground = Place<TCheckBox>(page, 430, 160, 200, 22);
    CheckBoxCloudFilledBackground->SetCaption(u"filled background");
    ListBoxRulerPreview = PlaceNamed<TOwnerDrawListBox>(page, u"ListBoxRulerPreview", 8, 200, 600, 300);
    ListBoxRulerPreview->SetItemHeight(18);
    ListBoxRulerPreview->SetOnDrawItem(
        TDrawItemEvent(this, &TFormKorvaneAdvancedSettings::ListBoxRulerPreviewDrawItem));
}

// Loads the page or stores it. The colour record is fetched first in both directions: when
// storing, only the fields with a control are overwritten, and colour 1, which has no combo, goes
// back as it was.
void TFormKorvaneAdvancedSettings::ColoursPageSettings(bool load, TObject*) {
    TRulerPlotWordCloudColoursRec colours{};
    GetRulerPlotWordCloudFeatures(colours);
    if (load) {
        Global_BusySetting_Components = true;
        ListBoxPercentBands->SetItemIndex(0);
        TryToSetOnClickOrChange(*this, *MainPages[amp_colours],
                                TNotifyEvent(this, &TFormKorvaneAdvancedSettings::ColoursChange));
        SpinEditRulerDivisions->SetValue(colours.plot_divisions);
        // Band 0 is the one selected just above, so the combo must show its colour. A store writes
        // the combo's colour to the selected band, and a mismatch here would recolour that band at
        // the first change of another control.
        ComboBandColour->SetSelectedColour(GetAPercentageColour(PercentBandProbe(0)));
        for (std::size_t i = 0; i < ColourCombos.size(); ++i)
            ColourCombos[i]->SetSelectedColour(colours.colours[static_cast<std::size_t>(kComboColours[i])]);
        ComboBoxWordCloudShape->Items().Clear();
        for (const char16_t* shape : {u"just the word", u"rectangle", u"rounded rectangle", u"circle"})
            ComboBoxWordCloudShape->Items().Add(shape);
        // A shape shows, not an empty box.
        ComboBoxWordCloudShape->SetItemIndex(0);
        // The strings stay empty because the draw handler ignores the index; only the number of
        // items matters.
        TStringList rows;
        for (int i = 0; i < kRulerPreviewRows; ++i)
            rows.Add(u"");
        ListBoxRulerPreview->Items().Assign(rows);
        Global_BusySetting_Components = false;
        return;
    }
    if (Global_BusySetting_Components)
        return;
    // The bands are fetched before one of them is replaced, so the others keep their colours. With
    // no band selected the index is -1 and the set goes back unaltered.
    TPercentColourRanges bands{};
    GetPercentColourRanges(bands);
    const int band = ListBoxPercentBands->ItemIndex();
    if (band >= 0 && band < static_cast<int>(bands.size()))
        bands[static_cast<std::size_t>(band)] = ComboBandColour->SelectedColour();
    colours.plot_divisions = SpinEditRulerDivisions->Value();
    for (std::size_t i = 0; i < ColourCombos.size(); ++i)
        colours.colours[static_cast<std::size_t>(kComboColours[i])] = ColourCombos[i]->SelectedColour();
    // Each result has its own variable so that both setters run. Joined in one condition with ||,
    // a changed band would keep the second setter from being called.
    const bool bands_changed = SetPercentColourRanges(bands);
    const bool colours_changed = SetRulerPlotWordCloudFeatures(colours);
    if (!bands_changed && !colours_changed)
        return;
    // Both lists draw from the stored colours and not from the controls, so they are repainted
    // only after the setters have run.
    ListBoxPercentBands->Invalidate();
    ListBoxRulerPreview->Invalidate();
    TellToolsIfChanged(true);
}

void TFormKorvaneAdvancedSettings::ColoursChange(TObject* Sender) {
    ColoursPageSettings(false, Sender);
}

// Shows the selected band's stored colour in the combo. The flag is up meanwhile, so that
// ColoursChange does not take the showing of a colour for a choice by the user.
void TFormKorvaneAdvancedSettings::ListBoxPercentBandsClick(TObject*) {
    const int band = ListBoxPercentBands->ItemIndex();
    if (band < 0)
        return;
    // The earlier value is put back, not simply false, so a call made during loading does not end
    // the caller's busy state too soon.
    const bool busy = Global_BusySetting_Components;
    Global_BusySetting_Components = true;
    ComboBandColour->SetSelectedColour(GetAPercentageColour(PercentBandProbe(band)));
    Global_BusySetting_Components = busy;
}

// Draws the band's text in its own colour. The background is white whatever the style, and a row
// outside the table of texts is left blank.
void TFormKorvaneAdvancedSettings::ListBoxPercentBandsDrawItem(TWinControl*, int Index, TRect Rect,
                                                               TOwnerDrawState) {
    TTextCanvas& canvas = *ListBoxPercentBands->ItemCanvas();
    canvas.SetBrushColor(clWhite);
    canvas.FillRect(Rect);
    if (Index < 0 || Index >= static_cast<int>(kPercentBandTexts.size()))
        return;
    canvas.SetFontColor(GetAPercentageColour(PercentBandProbe(Index)));
    // The text is right-aligned but stops a quarter of an inch short of the edge: 24 pixels at 96
    // pixels per inch.
    TRect text_rect{Rect.Left, Rect.Top, Rect.Right - Screen.PixelsPerInch() / 4, Rect.Bottom};
    canvas.DrawText(kPercentBandTexts[static_cast<std::size_t>(Index)], text_rect,
                    DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

// Draws one row's slice of the preview. The divisions and margins fall at the same x in each row,
// so the short strokes join into lines down the whole box, while the plot lines are placed anew
// for each row at each paint.
void TFormKorvaneAdvancedSettings::ListBoxRulerPreviewDrawItem(TWinControl*, int, TRect Rect,
                                                               TOwnerDrawState) {
    // Pens and line drawing need the full canvas type, while the list hands out a more general
    // one. If the cast fails, the row is not painted.
    auto* target = dynamic_cast<TCanvas*>(ListBoxRulerPreview->ItemCanvas());
    if (target == nullptr)
        return;
    TCanvas& canvas = *target;
    TRulerPlotWordCloudColoursRec colours{};
    GetRulerPlotWordCloudFeatures(colours);
    canvas.Brush.Color = GetABaseTMSBackgroundColour(Global_TMSStyle);
    canvas.FillRect(Rect);
    const int width = ListBoxRulerPreview->ClientWidth();
    const auto line = [&](int x, TColor colour, int pen_width) {
        canvas.Pen.Color = colour;
        canvas.Pen.Width = pen_width;
        canvas.MoveTo(Rect.Left + x, Rect.Top);
        canvas.LineTo(Rect.Left + x, Rect.Bottom);
    };
    // The plot lines only suggest a plot: where they fall does not matter.
    for (int i = 0; i < kPlotLines; ++i) {
        // Random(n) gives 0 to n - 1, so a width of 590 gives positions 0 to 583, of which 4 to
        // 583 are drawn. The lower limit of 1 keeps the range valid when the box is 6 pixels wide
        // or less.
        const int x = Random(std::max(1, width - 6));
        if (x > 3)
            line(x, colours.colours[rpc_plotmarks], 1);
    }
    // The number of divisions comes from the spin edit, while the colours come from the stored
    // record.
    const TRulerGeometry ruler = RulerPreviewGeometry(width, SpinEditRulerDivisions->Value());
    for (const std::int32_t x : ruler.divisions)
        line(x, colours.colours[rpc_rulermarks], 1);
    // The margins come last, so they lie on top of a plot line or division at the same place.
    line(ruler.left_margin, colours.colours[rpc_margins], TRulerGeometry::kMarginWidth);
    line(ruler.right_margin, colours.colours[rpc_margins], TRulerGeometry::kMarginWidth);
}

} // namespace kn
