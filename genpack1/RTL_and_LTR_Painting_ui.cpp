/*
 * Draws text into a rectangle on a canvas in two ways: a search word held at the centre with its
 * context running out to both sides, or plain text filled line by line from the top. Both set the
 * direction, colour runs and margin in the drawer's fields, load the text into a chunk list, pick
 * a line's chunks by width, reorder those of the other direction and paint chunk by chunk while x
 * moves along. The layout steps read those fields, so they must be set first. With fjust_measuring
 * the same layout runs but no text is drawn. Scope objects give back the canvas state and the kept
 * chunk list on every return.
 */
#include "genpack1/RTL_and_LTR_Painting_ui.h"

#include "platform/rtl/exceptions.h"

#include <algorithm>
#include <memory>

namespace kn {

namespace {

// Bounds the lines LayOutSide adds outside the cell on one side while measuring, so a long text
// cannot make the measured rectangle grow without end.
constexpr int32_t kMaxLinesBeyondTheCell = 8;
constexpr char16_t kEllipsis = u'\u2026';

int32_t WidthOf(TTextCanvas* canvas, std::u16string_view text) {
    return MeasuredText(canvas, text).cx;
}

int32_t HeightOf(TTextCanvas* canvas, std::u16string_view text) {
    return MeasuredText(canvas, text).cy;
}

// Keeps the canvas's font, brush and text alignment across a painting call,
// and leaves the alignment at TA_LEFT, as every caller expects.
class TCanvasState {
public:
    // The canvas is kept by pointer and must outlive this object. Create it before the first
    // change of font or brush, since the constructor reads the values that the destructor puts
    // back.
    explicit TCanvasState(TTextCanvas* canvas)
        : canvas_(canvas), style_(canvas->GetFontStyle()), font_colour_(canvas->GetFontColor()),
          brush_colour_(canvas->GetBrushColor()), brush_style_(canvas->GetBrushStyle()) {}
    ~TCanvasState() {
        canvas_->SetFontStyle(style_);
        canvas_->SetFontColor(font_colour_);
        canvas_->SetBrushColor(brush_colour_);
        canvas_->SetBrushStyle(brush_style_);
        canvas_->SetTextAlign(TA_LEFT);
    }
    // A copy would restore the canvas a second time, at a moment of its own, so copying is ruled
    // out.
    TCanvasState(const TCanvasState&) = delete;
    TCanvasState& operator=(const TCanvasState&) = delete;

private:
    TTextCanvas* canvas_;
    TFontStyles style_;
    TColor font_colour_;
    TColor brush_colour_;
    TBrushStyle brush_style_;
};

// The drawer's kept chunk list, renewed for one drawing; a list of its own
// when a drawing already under way uses the kept one.
class TChunkListLoan {
public:
    // busy is the drawer's own flag, held by reference. lent_ records what it was on entry,
    // because the flag alone cannot tell the destructor later whether this loan or an outer one
    // set it.
    TChunkListLoan(TWordChunkList& kept, bool& busy, const TMyCanvasColourRecAndTypeface& e,
                   bool is_zudedevancing, char16_t pad)
        : busy_(busy), lent_(!busy) {
        if (lent_) {
            kept.Renew(e, is_zudedevancing, pad);
            busy_ = true;
            list_ = &kept;
        } else {
            // The kept list still holds the chunks of the outer drawing, and Renew would clear
            // them under it; a separate list leaves them alone.
            own_ = std::make_unique<TWordChunkList>(e, is_zudedevancing, pad);
            list_ = own_.get();
        }
    }
    ~TChunkListLoan() {
        // An inner loan changes neither the kept list nor the flag here; both belong to the outer
        // drawing until that one ends.
        if (lent_) {
            list_->Clear();
            busy_ = false;
        }
    }
    TChunkListLoan(const TChunkListLoan&) = delete;
    TChunkListLoan& operator=(const TChunkListLoan&) = delete;
    TWordChunkList& List() { return *list_; }

private:
    bool& busy_;
    const bool lent_;
    std::unique_ptr<TWordChunkList> own_;
    TWordChunkList* list_ = nullptr;
};

// A drive or a double backslash counts anywhere in the text, a slash only as the first character:
// "see C:\x" and "/usr" pass, "and/or" does not.
bool LooksLikeAPath(const UnicodeString& text) {
    return text.find(u":\\") != UnicodeString::npos || text.find(u"\\\\") != UnicodeString::npos ||
           (!text.empty() && text[0] == u'/');
}

} // namespace

// ---------------------------------------------------------------------------
// Creation and settings

TMyTextDrawer::TMyTextDrawer()
    : fSearchlist(std::make_unique<TSearchWordItems>()),
      defaultExtraFontList(std::make_unique<TExtraFontList>()) {
    fSearchlist->ColunaPraProcura = 1;
    BogStandardColoursAndTypeface(main_colours_and_typefaces);
    StyleSearchColoursAndTypeface(search_colours_and_style);
}

TMyTextDrawer::~TMyTextDrawer() = default;

// A list handed to DrawConcText takes precedence. DrawAChunkofText sets the pointer to null, so
// that the runs made by MarkSearchHits are the ones used.
TExtraFontList* TMyTextDrawer::AdditionalFontList() const {
    return concExtraFontList != nullptr ? concExtraFontList : defaultExtraFontList.get();
}

// The search methods below go through here, so while another list is assigned, adding, changing
// and clearing act on that list and not on the drawer's own. The reference can be written through
// even though the method is const.
TSearchWordItems& TMyTextDrawer::SearchList() const {
    return using_otherSWList && otherswlist != nullptr ? *otherswlist : *fSearchlist;
}

int32_t TMyTextDrawer::TotalHits() const {
    return SearchList().TotalHits();
}

int32_t TMyTextDrawer::AddASearch(const TSearch_word_format_rec& aRec) {
    return SearchList().AddOneSW(aRec);
}

void TMyTextDrawer::AddASearchRequest(const UnicodeString& astring) {
    if (!astring.empty())
        SearchList().AddedSearchWords(astring);
}

// An entry that the list in use already has is skipped, so adding the same searches twice leaves
// no duplicates.
void TMyTextDrawer::AddSearches(TBaseSearchItems& aList) {
    TSearchWordItems& own = SearchList();
    for (int32_t i = 0; i < aList.Count(); ++i) {
        const TSearch_word_format_rec rec = aList.GetSWR(i);
        if (own.IndexOf(rec) < 0)
            own.AddOneSW(rec);
    }
}

// An index out of range is ignored and changes nothing.
void TMyTextDrawer::SetASearch(int32_t idx, const TSearch_word_format_rec& aRec) {
    if (idx >= 0 && idx < SearchList().Count())
        SearchList().PutSWR(idx, aRec);
}

void TMyTextDrawer::ClearOneSearch(int32_t last_search) {
    SearchList().ClearOne(last_search);
}

void TMyTextDrawer::ClearAllSearches() {
    SearchList().Clear();
}

// Looks up by the typed-in text alone; records that differ in their other fields count as the same
// search here, unlike the whole-record lookup in AddSearches.
int32_t TMyTextDrawer::IndexOfASearch(const TSearch_word_format_rec& aRec) {
    return SearchList().TypeInIndexOf(aRec.typed_in_text);
}

// The list is borrowed, not copied or owned, and must stay alive while it is assigned. Passing
// null goes back to the drawer's own list, whose entries were kept meanwhile.
void TMyTextDrawer::AssignOtherSWList(TSearchWordItems* anOtherSWList) {
    otherswlist = anOtherSWList;
    using_otherSWList = anOtherSWList != nullptr;
}

bool TMyTextDrawer::LineContainsAnySearchWords(const UnicodeString& s) const {
    return FindBoundedSWPositionsInString(SearchList(), s)->Count() > 0;
}

void TMyTextDrawer::SetMainColoursTo(const TMyCanvasColourRec& aColour) {
    main_colours_and_typefaces.colourset = aColour;
    EnsureColoursOK(main_colours_and_typefaces.colourset);
}

void TMyTextDrawer::SetColoursToMonochrome() {
    BogStandardColours(main_colours_and_typefaces.colourset);
}

// The flag and the strike-out are set together. The flag also makes painting leave the canvas's
// font colour alone and makes DrawConcText keep the selection and monochrome settings as they are.
void TMyTextDrawer::SetMainFontFaceDeleted(bool Value) {
    DeletedEntry = Value;
    IncludeOrExcludeInDefaultTypeface(tf_strikeout, Value);
}

void TMyTextDrawer::IncludeOrExcludeInDefaultTypeface(TMy_typeface t, bool including) {
    if (including)
        main_colours_and_typefaces.default_typeface.Include(t);
    else
        main_colours_and_typefaces.default_typeface.Exclude(t);
}

Ttypeface_Set TMyTextDrawer::GetBaseTypefaces(bool highlight) const {
    return highlight ? main_colours_and_typefaces.highlight_typeface
                     : main_colours_and_typefaces.default_typeface;
}

void TMyTextDrawer::SetBaseTypefaces(bool highlight, Ttypeface_Set value) {
    (highlight ? main_colours_and_typefaces.highlight_typeface
               : main_colours_and_typefaces.default_typeface) = value;
}

TExtraFontRec TMyTextDrawer::DefaultExtraFontRec() const {
    TExtraFontRec run{};
    run.colour_rec = main_colours_and_typefaces.colourset;
    run.default_typeface = main_colours_and_typefaces.default_typeface;
    run.highlight_typeface = main_colours_and_typefaces.highlight_typeface;
    return run;
}

// ---------------------------------------------------------------------------
// Geometry

TPoint TMyTextDrawer::DefaultRectPlace(const TRect& aRect, TBiDiMode Bidi) const {
    // The top corner where reading starts: the right one for right-to-left text, else the left
    // one.
    return Point(Bidi != bdLeftToRight ? aRect.Right : aRect.Left, aRect.Top);
}

// In right-to-left painting x names the right end of the text, since PaintChunk draws with
// TA_RIGHT there; hence the margin is taken off the right edge.
int32_t TMyTextDrawer::GetPlaceXNearMargin(const TRect& aRect) const {
    return RightToLeft() ? aRect.Right - edge_margin : aRect.Left + edge_margin;
}

// Gives the x at which painting of a line starts: its left end, or its right end in right-to-left
// text. Left and right alignment stay physical in both directions. For a rectangle from 0 to 200,
// a margin of 5 and a line of 100: default_aligned gives 5, or 105 for right to left;
// right_aligned gives 95 or 195; centre_aligned gives 50 or 150.
int32_t TMyTextDrawer::GetPlaceXForLineWidth(const TRect& aRect, int32_t line_pixels,
                                             TKNAlignment aligned) const {
    // Negative for a line wider than the rectangle, which then sticks out about equally on both
    // sides.
    const int32_t half = (aRect.Width() - line_pixels) / 2;
    const bool rtl = RightToLeft();
    switch (aligned) {
    case centre_aligned:
        return rtl ? aRect.Right - half : aRect.Left + half;
    case default_aligned:
        return rtl ? aRect.Left + edge_margin + line_pixels : aRect.Left + edge_margin;
    case right_aligned:
        return rtl ? aRect.Right - edge_margin : aRect.Right - edge_margin - line_pixels;
    default:
        return GetPlaceXNearMargin(aRect);
    }
}

void TMyTextDrawer::ClearTheRect(TTextCanvas* ACanvas, const TRect& R) const {
    ACanvas->FillRect(R);
}

// ---------------------------------------------------------------------------
// Colours and chunks

void TMyTextDrawer::SetColoursAndTypeForWord(TTextCanvas* canvas, const TExtraFontRec& run) const {
    // The main settings hold for a chunk without a run of its own, and a run replaces them as a
    // whole, colours and typefaces together.
    TMyCanvasColourRec colours = main_colours_and_typefaces.colourset;
    Ttypeface_Set plain = main_colours_and_typefaces.default_typeface;
    Ttypeface_Set highlighted = main_colours_and_typefaces.highlight_typeface;
    bool transparent = Transparent_Background;
    if (run.default_colours == 0) {
        colours = run.colour_rec;
        plain = run.default_typeface;
        highlighted = run.highlight_typeface;
        // A run brings its own background, which would not be seen with a clear brush, so it is
        // painted solid even when the drawer is set to transparent.
        transparent = false;
    }
    // Must come after the run's colours are taken, so that monochrome overrides them too; the
    // run's typefaces still apply.
    if (MonoChrome)
        BogStandardColours(colours);
    if (Selecionado) {
        if (!transparent) {
            canvas->SetBrushColor(colours.colours[tct_selected_background]);
            canvas->SetBrushStyle(bsSolid);
        }
        // A deleted entry is drawn in the font colour that the canvas already has.
        if (!DeletedEntry)
            canvas->SetFontColor(colours.colours[tct_selected_text]);
    } else {
        if (transparent) {
            canvas->SetBrushStyle(bsClear);
        } else {
            canvas->SetBrushColor(colours.colours[tct_background]);
            canvas->SetBrushStyle(bsSolid);
        }
        if (!DeletedEntry)
            canvas->SetFontColor(colours.colours[tct_text]);
    }
    // A deleted entry keeps one style, selected or not: its default typeface
    // with the strike-out.
    if (DeletedEntry)
        TryToSetFontStyle(canvas, TypeFaceToFontStyles(plain) | FontStyleBit(fsStrikeOut));
    else
        TryToSetFontStyle(canvas, TypeFaceToFontStyles(Selecionado ? highlighted : plain));
}

// Each chunk is drawn as one run in its own direction; the line's alignment
// names the end of the chunk that x gives.
void TMyTextDrawer::PaintChunk(TTextCanvas* canvas, const TWordChunk& chunk, int32_t& x, int32_t y,
                               const TRect& clip) const {
    const bool rtl = RightToLeft();
    SetColoursAndTypeForWord(canvas, chunk.colourAndFont);
    // While measuring, the style is still set and x still moves on, but nothing is drawn.
    if (!fjust_measuring) {
        canvas->SetTextAlign(rtl ? TA_RIGHT : TA_LEFT);
        // The chunk's direction is the base direction, flipped when odd: an odd chunk in a
        // right-to-left line is drawn left to right, but still placed by its right end.
        const bool chunk_rtl = rtl != chunk.odd_direction;
        canvas->ExtTextOut(x, y, GetMyTextFlags(chunk_rtl ? bdRightToLeft : bdLeftToRight), &clip, chunk.w);
    }
    // Relies on pixel_width being known. With widths measured on demand, LayOutSide has asked for
    // the width of each chunk it put in a line.
    ShiftUpLinePixels(x, chunk, rtl);
}

void TMyTextDrawer::PaintLine(TTextCanvas* canvas, const TWordChunkList& list, const TLaidLine& line,
                              int32_t x, int32_t y, const TRect& clip) const {
    // Goes up the list in both directions of writing; in right-to-left text x moves leftwards
    // instead. x is a copy, so the caller's value is unchanged.
    for (int32_t i = line.first; i <= line.last; ++i)
        PaintChunk(canvas, list.Chunk(i), x, y, clip);
}

// ---------------------------------------------------------------------------
// Zudedevance lines

// Lays out the chunks from `from` outwards (step 1: the following context,
// step -1: the preceding one). The first line has first_capacity pixels, the
// others capacity; a line that leaves the cell ends the layout, except when
// measuring, which goes on for up to 8 such lines.
TMyTextDrawer::TSide TMyTextDrawer::LayOutSide(TWordChunkList& list, int32_t from, int32_t step,
                                               int32_t first_capacity, int32_t capacity, const TRect& R,
                                               int32_t centre_y, int32_t text_height, bool downwards) {
    TSide side;
    // Reordering moves chunks inside the list but only between the line's first and last index, so
    // the index range and the pixel sum stay valid, and chunks not yet laid out are not touched.
    const auto finish = [&list, &side](const TLaidLine& line) {
        if (list.has_odd_directions)
            ReorderAnyLTRSinRTLSequences(list, line.first, line.last);
        side.lines.push_back(line);
    };
    TLaidLine line;
    bool empty = true;
    int32_t room = first_capacity;
    for (int32_t i = from; i >= 0 && i < list.Count(); i += step) {
        const int32_t width = list.Width(i);
        // The test for an empty line lets a chunk wider than the room have a line to itself;
        // otherwise a line with no chunks would be finished here.
        if (!empty && line.pixels + width > room) {
            finish(line);
            // The number of finished lines is also the distance, in lines, of the next one from
            // the centre line. With a text height of 16, spacing of 2 and centre_y of 50, the
            // second line downwards needs 50 + 18 + 16 = 84 to be within Bottom; upwards its top,
            // 32, must not be above Top.
            const int32_t n = static_cast<int32_t>(side.lines.size());
            const int32_t pitch = n * (text_height + interline_spacing);
            const bool fits =
                downwards ? centre_y + pitch + text_height <= R.Bottom : centre_y - pitch >= R.Top;
            if (!fits) {
                text_fits_within_Rect = false;
                // When drawing, the layout stops at the first line outside the cell, and the
                // chunks from i on are left out. The line before it is already stored, so
                // returning here loses nothing that fits.
                if (!fjust_measuring || side.extra_lines >= kMaxLinesBeyondTheCell)
                    return side;
                ++side.extra_lines;
            }
            empty = true;
            room = capacity;
        }
        if (empty) {
            line = TLaidLine{i, i, 0};
            empty = false;
        }
        // Going backwards lowers first, going forwards raises last. Either way first <= last in
        // list order, as ReorderAnyLTRSinRTLSequences and PaintLine need.
        line.first = std::min(line.first, i);
        line.last = std::max(line.last, i);
        line.pixels += width;
    }
    // The loop finishes a line only when the next chunk overflows it, so the last one is still
    // open here.
    if (!empty)
        finish(line);
    return side;
}

// The first line of each side starts at the centre; the others are centred
// in the cell, the outermost one put towards its margin. Right-to-left
// painting is mirrored.
void TMyTextDrawer::PaintConcSides(TTextCanvas* canvas, const TWordChunkList& list, const TSide& following,
                                   const TSide& preceding, const TRect& R, TPoint centre,
                                   int32_t text_height) const {
    const bool rtl = RightToLeft();
    const int32_t pitch = text_height + interline_spacing;
    // The outermost line is the last one stored, the furthest from the centre. A side's first line
    // gets its x from the centre instead, even when it is the sole line.
    const auto place = [&](const TSide& side, size_t n, TKNAlignment outermost) {
        const bool last = n + 1 == side.lines.size();
        return GetPlaceXForLineWidth(R, side.lines[n].pixels, last ? outermost : centre_aligned);
    };
    for (size_t n = 0; n < following.lines.size(); ++n) {
        // The following side begins with the search word, so its first line starts exactly at the
        // centre. The lowest line goes to the margin where reading a line begins.
        const int32_t x = n == 0 ? centre.X : place(following, n, rtl ? right_aligned : default_aligned);
        PaintLine(canvas, list, following.lines[n], x, centre.Y + static_cast<int32_t>(n) * pitch, R);
    }
    for (size_t n = 0; n < preceding.lines.size(); ++n) {
        const int32_t pixels = preceding.lines[n].pixels;
        int32_t x = place(preceding, n, rtl ? default_aligned : right_aligned);
        // The line nearest the centre must end where the search word starts. Left to right, a 60
        // pixel line with the centre at 100 starts at 40. Right to left, x is the line's right
        // end, so the width is added, but not beyond the right margin.
        if (n == 0)
            x = rtl ? std::min(centre.X + pixels, R.Right - edge_margin) : centre.X - pixels;
        PaintLine(canvas, list, preceding.lines[n], x, centre.Y - static_cast<int32_t>(n) * pitch, R);
    }
}

// Returns R unchanged after drawing, or when there is no text, canvas or search word. While
// measuring, it returns R made taller by the lines that did not fit; text_fits_within_Rect tells
// whether any line was left over.
TRect TMyTextDrawer::DrawConcText(const UnicodeString& all_lines, int32_t midpoint, int32_t hit_characters,
                                  TTextCanvas* aCanvas, uint32_t anLCID, TExtraFontList* AConcExtraFontList,
                                  const TRect& R, bool Ahighlighted, bool APaddingSW, TKNoutput Outputting) {
    TRect result = R;
    if (all_lines.empty() || aCanvas == nullptr)
        return result;
    TCanvasState state(aCanvas);
    BaseDirection = BiDiModeFromLCID(anLCID);
    Alignamento = centre_aligned;
    concExtraFontList = AConcExtraFontList;
    // Assumed true until LayOutSide meets a line outside the cell on either side.
    text_fits_within_Rect = true;
    // Measuring and deleted entries keep the current settings. Printed output is never shown as
    // selected but keeps MonoChrome; other output follows Ahighlighted in full colour.
    if (!fjust_measuring && !DeletedEntry) {
        if (Outputting == pra_printer || Outputting == pra_print_preview) {
            Selecionado = false;
        } else {
            MonoChrome = false;
            Selecionado = Ahighlighted;
        }
    }

    const int32_t text_height = ComputedTextHeight(aCanvas);
    TPoint centre = ComputedRectDeadCentre(R, text_height);
    centre.X += ComputedTextDisplacement(aCanvas, HorizontalConcDisplacement);
    // Must be known before the room is worked out below, and GetPlaceXForLineWidth reads it again
    // when painting.
    edge_margin = WidthOf(aCanvas, u" ");

    TChunkListLoan loan(kept_chunks_, kept_chunks_busy_, main_colours_and_typefaces, true,
                        searchword_padding_character);
    TWordChunkList& list = loan.List();
    // Only the chunks the layout reaches are measured.
    const int32_t sw = list.LoadFrom(all_lines, midpoint, hit_characters, AdditionalFontList(), aCanvas,
                                     anLCID, BaseDirection, APaddingSW, true);
    // Without a search word there is nothing to put at the centre, so nothing is drawn.
    if (sw < 0)
        return result;

    const bool rtl = RightToLeft();
    // Lines away from the centre have the whole width between the margins; the two at the centre
    // share it. For R from 0 to 200, a margin of 4 and the centre at 120, full is 192, with 76 to
    // the right and 116 to the left.
    const int32_t full = R.Width() - 2 * edge_margin;
    const int32_t right_room = R.Right - edge_margin - centre.X;
    const int32_t left_room = centre.X - (R.Left + edge_margin);
    // The search word belongs to the following side, so the preceding side starts one chunk before
    // it and has no lines when the word is the first chunk. In right-to-left text the following
    // context runs left, so the two rooms change places.
    const TSide following =
        LayOutSide(list, sw, 1, rtl ? left_room : right_room, full, R, centre.Y, text_height, true);
    const TSide preceding =
        LayOutSide(list, sw - 1, -1, rtl ? right_room : left_room, full, R, centre.Y, text_height, false);
    if (fjust_measuring) {
        // Three extra lines below at a text height of 16 lower Bottom by 48; extra lines above
        // raise Top in the same way.
        result.Bottom += following.extra_lines * text_height;
        result.Top -= preceding.extra_lines * text_height;
        return result;
    }
    PaintConcSides(aCanvas, list, following, preceding, R, centre, text_height);
    return result;
}

// ---------------------------------------------------------------------------
// Text chunks

void TMyTextDrawer::MarkSearchHits(const UnicodeString& aChunk) {
    // Hits of the previous text must go first, even when there are no search words now, or their
    // positions would colour this text.
    defaultExtraFontList->Clear();
    if (SearchList().Count() == 0)
        return;
    const auto positions = FindBoundedSWPositionsInString(SearchList(), aChunk);
    for (int32_t i = 0; i < positions->Count(); ++i) {
        const int64_t pair = positions->GetAValue(i);
        TExtraFontRec run{};
        run.switch_on_at_char = LoInt64(pair);
        // The high half is the position after the hit, while a run's end is inclusive: a
        // four-letter hit at character 5 comes as 5 and 9 and gives a run from 5 to 8.
        run.switch_off_at_char = HiInt64(pair) - 1;
        run.colour_rec = search_colours_and_style.colourset;
        run.default_typeface = search_colours_and_style.default_typeface;
        run.highlight_typeface = search_colours_and_style.highlight_typeface;
        run.applies_to = efc_centre_word;
        defaultExtraFontList->AddOne(run);
    }
}

// The settings are stored in the drawer and stay there, so a later call without them draws in the
// same way.
int32_t TMyTextDrawer::DrawAChunkofText(const UnicodeString& aChunk, TTextCanvas* aCanvas, const TRect& aRect,
                                        uint32_t anLCID, TKNAlignment aAligned, bool Aselected,
                                        bool aVCentred, bool aWord_wrapped, bool aTransparentBackground) {
    Alignamento = aAligned;
    Selecionado = Aselected;
    VCentred = aVCentred;
    Word_wrapped = aWord_wrapped;
    Transparent_Background = aTransparentBackground;
    return DrawAChunkofText(aChunk, aCanvas, aRect, anLCID);
}

// Returns the height in pixels, counted in whole lines including the spacing after each: three
// lines at a pitch of 18 give 54. Returns 0 for empty text or a null canvas.
int32_t TMyTextDrawer::DrawAChunkofText(const UnicodeString& aChunk, TTextCanvas* aCanvas, const TRect& aRect,
                                        uint32_t anLCID) {
    if (aChunk.empty() || aCanvas == nullptr)
        return 0;
    TCanvasState state(aCanvas);
    BaseDirection = BiDiModeFromLCID(anLCID);
    concExtraFontList = nullptr;
    // Has to come before LoadFrom, which splits and colours the chunks by these runs.
    MarkSearchHits(aChunk);

    TChunkListLoan loan(kept_chunks_, kept_chunks_busy_, main_colours_and_typefaces, false,
                        searchword_padding_character);
    TWordChunkList& list = loan.List();
    // No search word is asked for, so the returned index is not used. All widths are measured at
    // once here, since PaintOneLine never calls Width.
    list.LoadFrom(aChunk, static_cast<int32_t>(aChunk.size()), 0, AdditionalFontList(), aCanvas, anLCID,
                  BaseDirection, false);

    TMyCanvasColourRec colours = main_colours_and_typefaces.colourset;
    if (MonoChrome)
        BogStandardColours(colours);
    // The colour is set even when no fill follows.
    aCanvas->SetBrushColor(colours.colours[Selecionado ? tct_selected_background : tct_background]);
    if (!Transparent_Background && !fjust_measuring) {
        aCanvas->SetBrushStyle(bsSolid);
        aCanvas->FillRect(aRect);
    }

    // Taken before any chunk sets its own style, so all lines get the same height. The sample
    // letters reach both above and below the middle of the line.
    line_height = HeightOf(aCanvas, u"yTTG");
    edge_margin = Word_wrapped && Alignamento != right_aligned ? WidthOf(aCanvas, u"M") : 0;
    const int32_t pitch = line_height + interline_spacing;
    int32_t result = pitch;
    int32_t start = 0;
    for (int32_t line = 0; start < list.Count(); ++line) {
        const TNextWordFitPlusLastWordnumber painted = PaintOneLine(aCanvas, list, start, line, aRect);
        // The last test guards against a line that used no chunk: start would not advance and the
        // loop would not end.
        if (!Word_wrapped || painted.nextword_fit == nw_done_all || painted.last_wordnumber_painted < start)
            break;
        // Added as soon as chunks are left over, before the check of the bottom edge, so a text
        // cut off there returns a height that includes one line more than was painted.
        result += pitch;
        if ((line + 1) * pitch >= aRect.Bottom)
            break;
        start = painted.last_wordnumber_painted + 1;
    }
    return result;
}

TNextWordFitPlusLastWordnumber TMyTextDrawer::PaintOneLine(TTextCanvas* canvas, TWordChunkList& list,
                                                           int32_t start, int32_t line_number,
                                                           const TRect& aRect) {
    TNextWordFitPlusLastWordnumber result;
    const bool rtl = RightToLeft();
    // Spaces at a line's ends would push centred or right-aligned text off its place, so they are
    // dropped there; default alignment keeps them, except at the start of wrapped lines.
    const bool trim = Alignamento != default_aligned;
    const TWordsWhichFit fit = list.WhichWordsFit(start, aRect.Width() - 2 * edge_margin, trim);
    // Must wait until the line's extent is known, since chunks may change places only within their
    // own line, and must come before painting, which follows list order.
    if (fit.reorder_check_needed && fit.last_segment >= fit.first_segment)
        ReorderAnyLTRSinRTLSequences(list, fit.first_segment, fit.last_segment);
    int32_t y = aRect.Top + line_number * (line_height + interline_spacing);
    if (VCentred && !Word_wrapped)
        y = aRect.Top + (aRect.Height() - line_height) / 2;

    if (fit.last_segment < fit.first_segment) {
        // Nothing fits: the first chunk is shown shortened, unless it is a
        // space, which a line never begins with.
        if (!list.Chunk(start).IsSpace())
            PaintShrunkChunk(canvas, list.Chunk(start), aRect, y);
        // Counts the chunk as used although it did not fit, so that the caller goes on to the next
        // one instead of trying it again for ever.
        result.last_wordnumber_painted = start;
    } else {
        int32_t x = GetPlaceXNearMargin(aRect);
        if (Alignamento == centre_aligned) {
            const int32_t half = (aRect.Width() - fit.pixels) / 2;
            x = rtl ? aRect.Right - half : aRect.Left + half;
        } else if (Alignamento == right_aligned || Alignamento == vestige_decimal_aligned) {
            // Keeps one pixel from the edge. In a rectangle from 0 to 100 with 40 pixels of text,
            // x is 59 left to right and the text ends at 99; right to left, x is 41 and it ends at
            // 1.
            x = rtl ? aRect.Left + 1 + fit.pixels : aRect.Right - 1 - fit.pixels;
        }
        for (int32_t i = fit.first_segment; i <= fit.last_segment; ++i) {
            const TWordChunk& chunk = list.Chunk(i);
            const bool leading = i == fit.first_segment && (line_number > 0 || trim);
            const bool trailing = trim && i == fit.last_segment && i > fit.first_segment;
            // A skipped space does not move x either, so the next chunk takes its place.
            if (chunk.IsSpace() && (leading || trailing))
                continue;
            PaintChunk(canvas, chunk, x, y, aRect);
        }
        result.last_wordnumber_painted = fit.last_segment;
    }
    // Any chunk left in the list gives nw_wont_fit, which makes a wrapped text go on with another
    // line.
    result.nextword_fit = result.last_wordnumber_painted >= list.Count() - 1 ? nw_done_all : nw_wont_fit;
    return result;
}

// Three characters at a time leave the chunk's middle until it fits beside
// the width of "M" (or has fewer than 4 left); "…" takes the middle.
void TMyTextDrawer::PaintShrunkChunk(TTextCanvas* canvas, const TWordChunk& chunk, const TRect& aRect,
                                     int32_t y) const {
    // The style comes first because the widths below must be measured in the font the chunk is
    // drawn in.
    SetColoursAndTypeForWord(canvas, chunk.colourAndFont);
    TShrinkRec shrink{chunk.w, 0, aRect};
    // Leaves the width of an "M" for the ellipsis, which is not yet in the string while it is
    // being measured.
    const int32_t room = aRect.Width() - WidthOf(canvas, u"M");
    // From "abcdefghi", mid is 4 and three characters go from index 3, leaving "abcghi", then
    // shown as "abc…ghi". At least 4 characters are needed so that removing 3 leaves one.
    while (shrink.shrink_str.size() >= 4 && WidthOf(canvas, shrink.shrink_str) > room) {
        shrink.mid = static_cast<int32_t>(shrink.shrink_str.size() / 2);
        shrink.shrink_str.erase(static_cast<size_t>(shrink.mid - 1), 3);
    }
    shrink.mid = static_cast<int32_t>(shrink.shrink_str.size() / 2);
    shrink.shrink_str.insert(static_cast<size_t>(shrink.mid), 1, kEllipsis);
    if (fjust_measuring)
        return;
    const uint32_t options =
        GetMyTextFlags(RightToLeft() != chunk.odd_direction ? bdRightToLeft : bdLeftToRight);
    if (Alignamento == centre_aligned) {
        canvas->SetTextAlign(TA_LEFT);
        // Measured again with the ellipsis in it, so that the string as shown is what gets
        // centred.
        const int32_t x = shrink.R.Left + (shrink.R.Width() - WidthOf(canvas, shrink.shrink_str)) / 2;
        canvas->ExtTextOut(x, y, options, &shrink.R, shrink.shrink_str);
    } else {
        // The other alignments put the end of the shortened text one pixel inside the right edge,
        // whichever way it is read.
        canvas->SetTextAlign(TA_RIGHT);
        canvas->ExtTextOut(shrink.R.Right - 1, y, options, &shrink.R, shrink.shrink_str);
    }
}

// ---------------------------------------------------------------------------
// Plain helpers

void EllipsisOutputALine(TTextCanvas* dc, const UnicodeString& text, const TRect& rect, int32_t width) {
    // The given width replaces the rectangle's right edge and may reach past it. DT_NOPREFIX shows
    // an ampersand as it is; a path is shortened in its middle, so that the file name stays
    // readable, other text at its end.
    TRect r = rect;
    r.Right = r.Left + width;
    dc->DrawText(text, r,
                 DT_SINGLELINE | DT_NOPREFIX | (LooksLikeAPath(text) ? DT_PATH_ELLIPSIS : DT_END_ELLIPSIS));
}

void CentreOutputAWord(TTextCanvas* dc, const UnicodeString& text, int32_t width, const TRect& rect) {
    const TSize size = MeasuredText(dc, text);
    // Text without any extent is left undrawn, and the canvas's alignment has not been touched
    // yet.
    if (size.cx == 0 && size.cy == 0)
        return;
    const uint32_t align = dc->SetTextAlign(TA_LEFT);
    // Centred in width, counted from the left edge, but clipped to rect: 40 pixels of text in a
    // width of 100 start 30 from the left. Text wider than width starts left of the rectangle and
    // loses its beginning to the clipping.
    dc->ExtTextOut(rect.Left + (width - size.cx) / 2, rect.Top, ETO_CLIPPED, &rect, text);
    dc->SetTextAlign(align);
}

void PutStringAsFilename(const TRect& rect, TTextCanvas* canvas, const UnicodeString& s) {
    canvas->FillRect(rect);
    constexpr int32_t kInset = 4;
    // A name that fits with 4 pixels free on both sides is put against the right inset; a longer
    // one starts at the left inset and is shortened in its middle. In a rectangle 100 wide the
    // limit is 92.
    if (WidthOf(canvas, s) <= rect.Width() - 2 * kInset) {
        TRect r = Rect(rect.Left, rect.Top, rect.Right - kInset, rect.Bottom);
        canvas->DrawText(s, r, DT_SINGLELINE | DT_NOPREFIX | DT_RIGHT | DT_PATH_ELLIPSIS);
    } else {
        TRect r = Rect(rect.Left + kInset, rect.Top, rect.Right, rect.Bottom);
        canvas->DrawText(s, r, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_PATH_ELLIPSIS);
    }
}

void TransparentPutAString(bool right_to_left, const TRect& rect, TTextCanvas* canvas, bool as_filename,
                           const UnicodeString& text, TPoint& point) {
    // The brush stays clear after the call. For a file name, point is not moved either.
    canvas->SetBrushStyle(bsClear);
    if (as_filename) {
        PutStringAsFilename(rect, canvas, text);
        return;
    }
    if (!right_to_left) {
        const uint32_t align = canvas->SetTextAlign(TA_LEFT);
        canvas->ExtTextOut(point.X, point.Y, ETO_CLIPPED, &rect, text);
        // point moves past the text, so that the next call can go on from there.
        point.X += WidthOf(canvas, text);
        canvas->SetTextAlign(align);
        return;
    }
    // A trailing space reads after the rest, so in right-to-left text it
    // stands to the rest's left.
    const bool trailing_space = !text.empty() && text.back() == u' ';
    const UnicodeString body = trailing_space ? text.substr(0, text.size() - 1) : text;
    const uint32_t align = canvas->SetTextAlign(TA_RIGHT);
    // The body is drawn first, then the space at its left; an empty piece is skipped. With x at
    // 100, a body of 30 and a space of 5, the body covers 70 to 100, the space 65 to 70, and
    // point.X ends at 65.
    for (const UnicodeString& piece : {body, UnicodeString(trailing_space ? u" " : u"")}) {
        if (piece.empty())
            continue;
        canvas->ExtTextOut(point.X, point.Y, ETO_CLIPPED | ETO_RTLREADING, &rect, piece);
        point.X -= WidthOf(canvas, piece);
    }
    canvas->SetTextAlign(align);
}

TPoint ComputedRectDeadCentre(const TRect& rect, int32_t height) {
    // y is the top of a line centred in the rectangle, or the rectangle's top when two lines would
    // not fit. With a height of 16, a rectangle 30 tall gives Top and one 40 tall gives Top + 12.
    const int32_t y = rect.Height() < 2 * height ? rect.Top : rect.Top + (rect.Height() - height) / 2;
    return Point(rect.Left + rect.Width() / 2, y);
}

int32_t ComputedTextDisplacement(TTextCanvas* canvas, int32_t n) {
    // The shift is counted in widths of "n", so it scales with the canvas's font; a negative n
    // moves the centre left.
    return n * WidthOf(canvas, u"n");
}

int32_t ComputedTextHeight(TTextCanvas* canvas) {
    return HeightOf(canvas, u"Yy");
}

uint32_t GetMyTextFlags(TBiDiMode direction) {
    // Clipping is in both results, so text drawn with these flags stays inside the rectangle
    // passed along with it.
    return direction != bdLeftToRight ? ETO_CLIPPED | ETO_RTLREADING : ETO_CLIPPED;
}

// Reads the style back and throws when the canvas did not take it, since widths and drawing would
// otherwise disagree. Thrown while painting, it unwinds through TCanvasState and TChunkListLoan,
// which restore the canvas and release the kept list.
void TryToSetFontStyle(TTextCanvas* canvas, TFontStyles style) {
    canvas->SetFontStyle(style);
    if (canvas->GetFontStyle() != style)
        throw Exception(u"error setting font style");
}

} // namespace kn
