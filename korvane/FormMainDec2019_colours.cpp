// The main window's "Colour settings" page: the suite's colour scheme, and
// for the scheme the colours and typefaces in which the tools draw search
// words, tags, sorts and the rest, each in a row of the owner-drawn colour
// list.
#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/ToolPagesU.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/ui/tool_data_module.h"
#include "engine_api/KN_shell_Only_Unit.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/TMS_utils.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "korvane/FormMainDec2019.h"
#include "korvane/FormMainDec2019_pages_logic.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/place_control.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "tindral/frame/multi_tool_base.h"

#include <algorithm>

namespace kn {

namespace {

// ResetColoursClick passes this number as the help context of its confirmation.
constexpr std::int32_t kResetHelpContext = 1260;
constexpr std::uint16_t kAdvancedColoursCommand = 1265;
// The order must match that of the typeface buttons, because ColourPage pairs picture i with
// button i.
constexpr int kTypefaceImages[] = {270, 272, 271, 273}; // bold, italics, underline, strikeout
constexpr int kResetImage = 14;
constexpr TColor kBlack = 0x000000;
constexpr TColor kSilver = 0xC0C0C0;
constexpr TColor kGrey = 0x808080;

// The mask keeps one byte after the shift: 0xC0C0C0 shifted by 8 gives 0xC0.
std::uint8_t Channel(TColor colour, int shift) {
    return static_cast<std::uint8_t>((colour >> shift) & 0xFF);
}

// The colour a fraction of the way from one colour to another.
TColor Blend(TColor from, TColor to, int step, int steps) {
    // Each channel is blended on its own and put back at the same shift, so no channel spills into
    // its neighbour. One step of four from 0x000000 to 0xC0C0C0 gives 0 + 192 * 1 / 4 = 48 in
    // each, so 0x303030. The difference may be negative, and step must lie within 0 and steps for
    // the result to stay in a byte.
    TColor blended = 0;
    for (int shift : {0, 8, 16}) {
        const int a = Channel(from, shift);
        const int b = Channel(to, shift);
        // The lower limit of 1 guards the division when the caller has no steps.
        blended |= (a + (b - a) * step / std::max(1, steps)) << shift;
    }
    return blended;
}

// The right and bottom edges are excluded, which the gradient relies on when it draws columns one
// pixel wide.
void Fill(TTextCanvas& canvas, TColor colour, std::int32_t left, std::int32_t top, std::int32_t right,
          std::int32_t bottom) {
    canvas.SetBrushStyle(bsSolid);
    canvas.SetBrushColor(colour);
    canvas.FillRect(Rect(left, top, right, bottom));
}

// The clear brush leaves what lies behind the letters visible, so a swatch must be filled before
// its text is drawn. The font style is left as it is, so the caller sets and resets it.
void Text(TTextCanvas& canvas, std::int32_t x, std::int32_t y, TColor colour, std::u16string_view text) {
    canvas.SetBrushStyle(bsClear);
    canvas.SetFontColor(colour);
    canvas.ExtTextOut(x, y, 0, nullptr, text);
}

// The cast holds only while TMy_typeface and TFontStyle number these four styles alike.
TFontStyles FontStylesOf(Ttypeface_Set typefaces) {
    TFontStyles styles = 0;
    for (TMy_typeface typeface : {tf_bold, tf_italics, tf_underline, tf_strikeout}) {
        if (typefaces.Contains(typeface))
            styles |= FontStyleBit(static_cast<TFontStyle>(typeface));
    }
    return styles;
}

// A four-colour item: its two states side by side, each in its background
// and text colour, in its typeface.
void DrawFourColourRow(TTextCanvas& canvas, const TRect& r, std::int32_t item, std::int32_t x_width) {
    TMyCanvasColourRecAndTypeface set{};
    GetWordHandling4ColourRecAndTypeface(Global_TMSStyle, item, set);
    const TColor* colours = set.colourset.colours;
    // In a row from 0 to 560 with an X-width of 8, the first state fills 8 to 280 and the second
    // 280 to 560, with their samples at 16 and 288.
    const std::int32_t middle = r.Left + (r.Right - r.Left) / 2;
    // Selected text has no second state: its one background runs across both halves and the right
    // sample is left out.
    const bool one_state = item == wh_selected_text;
    Fill(canvas, colours[tct_background], r.Left + x_width, r.Top, middle, r.Bottom);
    Fill(canvas, colours[one_state ? tct_background : tct_selected_background], middle, r.Top, r.Right,
         r.Bottom);
    // The dots and words are drawn plain; the left sample then goes over their beginning in the
    // item's own typeface.
    canvas.SetFontStyle(0);
    Text(canvas, r.Left + x_width, r.Top, kGrey, u"............... words words words words words");
    canvas.SetFontStyle(FontStylesOf(set.default_typeface));
    // A text colour of -1 draws no sample in the left half.
    if (colours[tct_text] != -1)
        Text(canvas, r.Left + 2 * x_width, r.Top, colours[tct_text], u"sample");
    if (!one_state)
        Text(canvas, middle + x_width, r.Top, colours[tct_selected_text], u"sample");
    // The canvas goes on to the next row, and DrawSingleColourRow sets no style of its own, so a
    // bold left here would show there.
    canvas.SetFontStyle(0);
}

// A single colour: the gradient's ends and the list's background as
// swatches on the row's own background, the others as a sample in the
// colour after a row of dots. Each row draws inside its own bounds only: a
// row is drawn again alone, over whatever a neighbour drew into it, and a
// white fill stood out as a block on every scheme but a white one.
void DrawSingleColourRow(TTextCanvas& canvas, const TRect& r, std::int32_t item, std::int32_t x_width) {
    const TColor colour = GetWordHandling1Colour(Global_TMSStyle, item);
    const std::int32_t w = r.Right - r.Left;
    // These three get a swatch from one X-width to a quarter of the row; only the gradient's end
    // goes on to draw the gradient as well.
    if (item == wh_gradient_start || item == wh_gradient_end || item == wh_unused_background) {
        Fill(canvas, colour, r.Left + x_width, r.Top, r.Left + w / 4, r.Bottom);
        if (item != wh_gradient_end)
            return;
        // The gradient from its start to its end, framed in black.
        const std::int32_t left = r.Left + 3 * w / 4;
        // The black goes over the whole box first, and the coloured columns then leave one pixel
        // of it on each side. In a row from 0 to 560 the box starts at 420 and inner is 138, so
        // the columns run from 421 to 558.
        Fill(canvas, kBlack, left, r.Top, r.Right, r.Bottom);
        // The start colour is read anew here, so this row has to be redrawn when the gradient's
        // start changes too.
        const TColor start = GetWordHandling1Colour(Global_TMSStyle, wh_gradient_start);
        // A very narrow row would give zero or less; 1 keeps one column.
        const std::int32_t inner = std::max(1, r.Right - left - 2);
        for (std::int32_t x = 0; x < inner; ++x)
            Fill(canvas, Blend(start, colour, x, inner), left + 1 + x, r.Top + 1, left + 2 + x, r.Bottom - 1);
        return;
    }
    Text(canvas, r.Left + x_width, r.Top, kSilver, UnicodeString(70, u'.'));
    Text(canvas, r.Left + w / 2, r.Top, colour, u"sample");
}

} // namespace

// Makes the controls and connects their events, but shows no colours yet: ColourPage fills them
// from the settings. The other methods of this page use ColourControls without testing them, so
// this must have run first.
void TFormMainDec2019::BuildColourPage() {
    TColourPageControls& c = ColourControls;
    TAdvOfficePage* page = Pager->AdvPages(mp_colour_settings);
    auto* scheme_label = PlaceControl<TLabel>(page, this, u"LabelColourScheme", 8, 12, 100, 20);
    scheme_label->SetCaption(u"colour scheme");
    c.Scheme = PlaceControl<TComboBox>(page, this, u"ComboBoxColourScheme", 112, 8, 220, 24);
    // The names go in unsorted, since the item index is used directly as Global_TMSStyle.
    for (const UnicodeString& name : StyleNames())
        c.Scheme->Items().Add(name);
    c.Scheme->SetOnChange(TNotifyEvent(this, &TFormMainDec2019::SchemeChange));
    c.ColourList = PlaceControl<TOwnerDrawListBox>(page, this, u"ListBoxColours", 8, 40, 560, 23 * 16 + 4);
    // A virtual list holds no texts: ColourPage gives it a row count, and DrawColourRow paints
    // each row from its index.
    c.ColourList->SetStyle(lbVirtualOwnerDraw);
    c.ColourList->SetItemHeight(16);
    c.ColourList->SetOnDrawItem(TDrawItemEvent(this, &TFormMainDec2019::DrawColourRow));
    c.ColourList->SetOnClick(TNotifyEvent(this, &TFormMainDec2019::ColourListClick));
    c.Palette = PlaceControl<TColourSharingListbox>(page, this, u"ListBoxPalette", 580, 40, 200, 372);
    c.Palette->SetOnClick(TNotifyEvent(this, &TFormMainDec2019::PaletteClick));
    c.ForeOrBack = PlaceControl<TElRadioGroup>(page, this, u"RadioGroupForeOrBack", 790, 40, 180, 70);
    // Text must stay at index 0 and background at 1, because the handlers test for index 1 and the
    // fallback is index 0.
    c.ForeOrBack->Items().Add(u"text");
    c.ForeOrBack->Items().Add(u"background");
    c.ForeOrBack->SetItemIndex(0);
    c.ForeOrBack->SetOnClick(TNotifyEvent(this, &TFormMainDec2019::ForeOrBackClick));
    static constexpr const char16_t* kTypefaceNames[] = {u"ButtonBold", u"ButtonItalics", u"ButtonUnderline",
                                                         u"ButtonStrikeout"};
    static constexpr const char16_t* kTypefaceHints[] = {u"bold", u"italics", u"underline", u"strikeout"};
    // A button's index is also its TMy_typeface number when it is clicked, so names, hints,
    // letters and pictures must keep one order. Steps of 44 with a width of 40 leave gaps of 4
    // pixels.
    for (std::size_t i = 0; i < c.TypefaceButtons.size(); ++i) {
        c.TypefaceButtons[i] = PlaceControl<TAdvGlowButton>(page, this, kTypefaceNames[i],
                                                            790 + static_cast<int>(i) * 44, 120, 40, 32);
        // The four buttons share one handler; ColourPage finds out which was clicked from the
        // sender.
        c.TypefaceButtons[i]->SetOnClick(TNotifyEvent(this, &TFormMainDec2019::ColourPageChange));
        // A letter in the typeface the button sets says what it sets, with
        // or without a picture.
        static constexpr const char16_t* kTypefaceLetters[] = {u"B", u"I", u"U", u"S"};
        static constexpr TFontStyle kTypefaces[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
        c.TypefaceButtons[i]->SetCaption(kTypefaceLetters[i]);
        TFont font = page->Font();
        // Style is a set of bits, so the style's number becomes one bit, and anything the page's
        // font had is replaced.
        font.Style = static_cast<TFontStyles>(1u << kTypefaces[i]);
        c.TypefaceButtons[i]->SetFont(font);
        c.TypefaceButtons[i]->SetHint(kTypefaceHints[i]);
        c.TypefaceButtons[i]->SetShowHint(true);
    }
    c.ResetButton = PlaceControl<TAdvGlowButton>(page, this, u"ButtonResetColours", 790, 164, 90, 32);
    c.ResetButton->SetCaption(u"Reset");
    c.ResetButton->SetOnClick(TNotifyEvent(this, &TFormMainDec2019::ResetColoursClick));
    c.AdvancedButton = PlaceControl<TButton>(page, this, u"ButtonAdvancedColours", 790, 208, 180, 28);
    c.AdvancedButton->SetCaption(u"Advanced colour settings");
    c.AdvancedButton->SetOnClick(TNotifyEvent(this, &TFormMainDec2019::AdvancedColoursClick));
    // 1261: the hub has shown the page; it is filled again from the settings.
    AddLaterCommand([this](std::uint16_t code, tool_type) {
        // For other codes false says that this handler did not take the command.
        if (code != 1261)
            return false;
        RefillPage(mp_colour_settings);
        return true;
    });
}

// Works in two directions. With fill true the settings go into the controls; with false the picked
// colour goes into the settings, and a typeface is toggled when Sender is one of its buttons.
void TFormMainDec2019::ColourPage(bool fill, TObject* Sender) {
    TColourPageControls& c = ColourControls;
    if (fill) {
        // The row count and pictures are set once, and only on a fill that the form itself asks
        // for. What follows runs on each fill, because the scheme and its colours may have
        // changed.
        if (Sender == this && FirstFill(mp_colour_settings)) {
            c.ColourList->SetCount(kColourRowCount);
            for (std::size_t i = 0; i < c.TypefaceButtons.size(); ++i)
                SetImagesAndNumberForButton(c.TypefaceButtons[i], kTypefaceImages[i]);
            SetImagesAndNumberForButton(c.ResetButton, kResetImage);
        }
        c.Scheme->SetItemIndex(Global_TMSStyle);
        c.Palette->SortTheColours(stLuminance);
        RedrawColourList();
        return;
    }
    const std::int32_t row = c.ColourList->ItemIndex();
    const TColourItem item = ColourItemKind(row);
    // Storing needs both a row that stands for a colour and a picked palette colour, so without
    // the latter a typeface button changes nothing either.
    if (item.kind == cik_none || c.Palette->ItemIndex() < 0)
        return;
    const TColor picked = c.Palette->SelectedColour();
    bool changed = false;
    if (item.kind == cik_single_colour) {
        changed = SetWordHandling1Colour(Global_TMSStyle, item.item, picked);
    } else {
        const bool background = c.ForeOrBack->ItemIndex() == 1;
        TMyCanvasColourRecAndTypeface set{};
        // The whole record is read first, so that the slots and typeface not touched here are
        // written back as they were.
        GetWordHandling4ColourRecAndTypeface(Global_TMSStyle, item.item, set);
        // Only the side's first slot is set here, while PaletteClick sets each slot of the side.
        set.colourset.colours[FirstSlotOfSide(background)] = picked;
        const auto button = std::find(c.TypefaceButtons.begin(), c.TypefaceButtons.end(), Sender);
        if (button != c.TypefaceButtons.end()) {
            // The position is the typeface's number: the second button gives typeface 1.
            const auto typeface = static_cast<TMy_typeface>(button - c.TypefaceButtons.begin());
            set.default_typeface = ToggledTypeface(typeface, set.default_typeface);
        }
        changed = SetWordHandling4ColourRecAndTypeface(Global_TMSStyle, item.item, set);
    }
    // The open tools are told only of a real change, which spares them a needless redraw.
    if (changed)
        TControllerHub::BroadcastToolCommand(233);
    RedrawColourList();
}

// The sender is passed on because ColourPage needs it to recognise a typeface button.
void TFormMainDec2019::ColourPageChange(TObject* Sender) {
    TransferPage(mp_colour_settings, false, Sender);
}

// Asks whether the chosen side exists for the marked row. If it does not, the choice falls back to
// text, the group is disabled, and false makes the calling click handlers stop before they read or
// store a colour.
bool TFormMainDec2019::UpdateForeOrBackChoice() {
    TColourPageControls& c = ColourControls;
    const bool valid = ForeOrBackChoiceValid(c.ForeOrBack->ItemIndex() == 1, c.ColourList->ItemIndex());
    if (!valid)
        c.ForeOrBack->SetItemIndex(0);
    c.ForeOrBack->SetEnabled(valid);
    return valid;
}

// The list's click is run again so that the palette marks the colour of the side now chosen.
void TFormMainDec2019::ForeOrBackClick(TObject*) {
    if (UpdateForeOrBackChoice())
        ColourListClick(ColourControls.ColourList);
}

// Marks in the palette the colour that the row has now. It only reads the settings; PaletteClick
// and ColourPage store.
void TFormMainDec2019::ColourListClick(TObject*) {
    TColourPageControls& c = ColourControls;
    const TColourItem item = ColourItemKind(c.ColourList->ItemIndex());
    if (item.kind == cik_none || !UpdateForeOrBackChoice())
        return;
    if (item.kind == cik_single_colour) {
        c.Palette->SetSelectedColour(GetWordHandling1Colour(Global_TMSStyle, item.item));
        return;
    }
    const bool background = c.ForeOrBack->ItemIndex() == 1;
    c.Palette->SetSelectedColour(
        GetWordHandling4Colour(Global_TMSStyle, item.item, FirstSlotOfSide(background)));
}

// Stores the picked colour for the marked row, on the chosen side when the item has four colours.
void TFormMainDec2019::PaletteClick(TObject*) {
    TColourPageControls& c = ColourControls;
    const TColourItem item = ColourItemKind(c.ColourList->ItemIndex());
    if (item.kind == cik_none || c.Palette->ItemIndex() < 0 || !UpdateForeOrBackChoice())
        return;
    const TColor picked = c.Palette->SelectedColour();
    bool changed = false;
    if (item.kind == cik_single_colour) {
        changed = SetWordHandling1Colour(Global_TMSStyle, item.item, picked);
    } else {
        // The assignment with |= makes the call for each slot even after one has changed; a
        // short-circuit || would skip the rest.
        for (TMyCanvasColourTypes slot : PaletteSlots(c.ForeOrBack->ItemIndex() == 1))
            changed |= SetWordHandling4Colour(Global_TMSStyle, item.item, slot, picked);
    }
    if (changed)
        TControllerHub::BroadcastToolCommand(233);
    RedrawColourList();
    // Focus goes back to the list, so that the keyboard moves among its rows again.
    if (c.ColourList->isVisible())
        c.ColourList->setFocus();
}

void TFormMainDec2019::SchemeChange(TObject*) {
    const int scheme = ColourControls.Scheme->ItemIndex();
    // No selection, an unknown number or the scheme already in use ends here, so choosing the same
    // scheme again sends nothing to the tools.
    if (scheme < 0 || scheme >= kStyleNameCount || scheme == Global_TMSStyle)
        return;
    // The global is set before the steps below, since drawing and colour look-ups read it.
    Global_TMSStyle = scheme;
    SetCurrentTMSStyle(static_cast<std::uint8_t>(scheme));
    if (TDataModuleKorvane* dm = ToolDataModule())
        dm->SetMenuAndAppStylerToGLobalStyle();
    MudancaDeEstilo(this);
    TControllerHub::BroadcastToolCommand(kStyleChangedCommand);
    // The list is redrawn at once only while its page is shown; a later fill redraws it anyway.
    if (ActivePage() == mp_colour_settings)
        RedrawColourList();
}

void TFormMainDec2019::ResetColoursClick(TObject*) {
    // The clamp serves the name in the question, keeping the index inside the list of names.
    const UnicodeString scheme =
        StyleNames()[static_cast<std::size_t>(std::clamp(Global_TMSStyle, 0, kStyleNameCount - 1))];
    if (!Kvane_error_dlgs_2::OKToDoX(this, Format(u"restore default colours for %s", {scheme}),
                                     kResetHelpContext))
        return;
    // The defaults are put in first, then the page is filled from them and the tools are told, so
    // both read the new colours.
    ResetToDefaultColours(Global_TMSStyle);
    TransferPage(mp_colour_settings, true, this);
    TControllerHub::BroadcastToolCommand(kStyleChangedCommand);
}

// The command is posted, so the click has finished before it is handled. TControllerHub::Command
// hands 1265 on to later_command.
void TFormMainDec2019::AdvancedColoursClick(TObject*) {
    PostOwnCommand(kAdvancedColoursCommand);
}

// The list's own colour is a setting of the scheme too, so it is set anew before the rows are
// painted again.
void TFormMainDec2019::RedrawColourList() {
    TOwnerDrawListBox& list = *ColourControls.ColourList;
    list.SetColor(GetWordHandling1Colour(Global_TMSStyle, wh_unused_background));
    list.Invalidate();
}

void TFormMainDec2019::DrawColourRow(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
    TTextCanvas& canvas = *ColourControls.ColourList->ItemCanvas();
    const bool marked = (State & (odSelected | odFocused)) != 0;
    // The whole row is painted first and the item drawn on top. A row whose kind is cik_none gets
    // nothing more and shows as a plain band.
    Fill(canvas,
         marked ? GetABaseTMSContrastBackgroundColour(Global_TMSStyle)
                : GetABaseTMSBackgroundColour(Global_TMSStyle),
         Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    // At least 1, so that the insets do not vanish if the measured width is zero.
    const std::int32_t x_width = std::max(1, MeasuredText(&canvas, u"X").cx);
    const TColourItem item = ColourItemKind(Index);
    if (item.kind == cik_four_colours)
        DrawFourColourRow(canvas, Rect, item.item, x_width);
    else if (item.kind == cik_single_colour)
        DrawSingleColourRow(canvas, Rect, item.item, x_width);
}

} // namespace kn
