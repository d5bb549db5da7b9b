// Painting of zudedevance lines and text chunks: TMyTextDrawer draws one
// zudedevance line with its search word at the centre of a cell, the left
// context leftwards and upwards from it and the right context rightwards and
// downwards, each chunk in the colours and typefaces of its run, in either
// writing direction; and it draws any other text with the current search
// words highlighted, aligned and optionally wrapped. Asked to, it only
// measures, so that a grid can size its rows.
//
// It paints on a canvas of the user interface layer through the Qt-free
// interface of platform/ui/text_canvas.h, and lays lines out with the word
// chunks of RTL_and_LTR_Painting.h: every chunk is drawn with its own
// direction given, so the suite, not the window system, orders a line's runs.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/Kdef_griddata.h"
#include "genpack1/RTL_and_LTR_Painting.h"
#include "genpack1/my_types_mini.h"
#include "genpack1/search_engines_do.h"
#include "platform/rtl/types.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/text_canvas.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kn {

class TMyTextDrawer {
public:
    TMyTextDrawer();
    TMyTextDrawer(const TMyTextDrawer&) = delete;
    TMyTextDrawer& operator=(const TMyTextDrawer&) = delete;
    virtual ~TMyTextDrawer();

    char16_t searchword_padding_character = u' ';
    bool JustMeasuring() const { return fjust_measuring; }
    void SetJustMeasuring(bool value) { fjust_measuring = value; }
    int32_t line_height = 0;
    int32_t interline_spacing = 2;
    TMyCanvasColourRecAndTypeface SearchColoursAndTypefaces() const { return search_colours_and_style; }
    void SetSearchColoursAndTypefaces(const TMyCanvasColourRecAndTypeface& value) {
        search_colours_and_style = value;
    }
    TMyCanvasColourRecAndTypeface MainColoursAndTypefaces() const { return main_colours_and_typefaces; }
    void SetMainColoursAndTypefaces(const TMyCanvasColourRecAndTypeface& value) {
        main_colours_and_typefaces = value;
    }
    // The caller's font runs when set, else the drawer's own.
    TExtraFontList* AdditionalFontList() const;
    TBiDiMode BaseDirection = bdLeftToRight;
    bool DeletedEntry = false;
    bool text_fits_within_Rect = true;
    bool MonoChrome = false;
    int32_t HorizontalConcDisplacement = 0; // the search word's shift from the centre, in widths of "n"
    int32_t edge_margin = 0;
    TKNAlignment Alignamento = default_aligned;
    bool Selecionado = false;
    bool VCentred = false;
    bool Word_wrapped = false;
    bool Transparent_Background = false;
    bool using_otherSWList = false;
    int32_t TotalHits() const;

    // Paints (or, when measuring, lays out) one zudedevance line whose search
    // word starts at the 1-based midpoint; returns the rectangle used, grown
    // by up to 8 text heights on each side when measuring.
    TRect DrawConcText(const UnicodeString& all_lines, int32_t midpoint, int32_t hit_characters,
                       TTextCanvas* aCanvas, uint32_t anLCID, TExtraFontList* AConcExtraFontList,
                       const TRect& R, bool Ahighlighted, bool APaddingSW, TKNoutput Outputting);
    // Paints a text with the current settings; returns the height in pixels
    // of the lines painted.
    int32_t DrawAChunkofText(const UnicodeString& aChunk, TTextCanvas* aCanvas, const TRect& aRect,
                             uint32_t anLCID);
    // Stores the settings first.
    int32_t DrawAChunkofText(const UnicodeString& aChunk, TTextCanvas* aCanvas, const TRect& aRect,
                             uint32_t anLCID, TKNAlignment aAligned, bool Aselected, bool aVCentred,
                             bool aWord_wrapped, bool aTransparentBackground);

    // Search words.
    int32_t AddASearch(const TSearch_word_format_rec& aRec);
    void AddASearchRequest(const UnicodeString& astring);
    void AddSearches(TBaseSearchItems& aList);
    void SetASearch(int32_t idx, const TSearch_word_format_rec& aRec);
    void ClearOneSearch(int32_t last_search);
    void ClearAllSearches();
    int32_t IndexOfASearch(const TSearch_word_format_rec& aRec);
    // The list is used from then on; null switches back to the own list.
    void AssignOtherSWList(TSearchWordItems* anOtherSWList);
    bool LineContainsAnySearchWords(const UnicodeString& s) const;
    TSearchWordItems& SearchList() const;

    // Colours and typefaces.
    void SetMainColoursTo(const TMyCanvasColourRec& aColour);
    void SetColoursToMonochrome();
    void SetMainFontFaceDeleted(bool Value);
    void IncludeOrExcludeInDefaultTypeface(TMy_typeface t, bool including);
    Ttypeface_Set GetBaseTypefaces(bool highlight) const;
    void SetBaseTypefaces(bool highlight, Ttypeface_Set value);
    TExtraFontRec DefaultExtraFontRec() const;
    void SetConcExtraFontList(TExtraFontList* list) { concExtraFontList = list; }

    // Geometry.
    TPoint DefaultRectPlace(const TRect& aRect, TBiDiMode Bidi) const;
    int32_t GetPlaceXNearMargin(const TRect& aRect) const;
    int32_t GetPlaceXForLineWidth(const TRect& aRect, int32_t line_pixels, TKNAlignment aligned) const;
    void ClearTheRect(TTextCanvas* ACanvas, const TRect& R) const;

private:
    struct TLaidLine {
        int32_t first = 0; // chunk indices first..last, in reading order
        int32_t last = -1;
        int32_t pixels = 0;
    };
    struct TSide {
        std::vector<TLaidLine> lines;
        int32_t extra_lines = 0; // lines beyond the rectangle, when measuring
    };

    bool RightToLeft() const { return BaseDirection != bdLeftToRight; }
    void SetColoursAndTypeForWord(TTextCanvas* canvas, const TExtraFontRec& run) const;
    void PaintChunk(TTextCanvas* canvas, const TWordChunk& chunk, int32_t& x, int32_t y,
                    const TRect& clip) const;
    void PaintLine(TTextCanvas* canvas, const TWordChunkList& list, const TLaidLine& line, int32_t x,
                   int32_t y, const TRect& clip) const;
    TSide LayOutSide(TWordChunkList& list, int32_t from, int32_t step, int32_t first_capacity,
                     int32_t capacity, const TRect& R, int32_t centre_y, int32_t text_height, bool downwards);
    void PaintConcSides(TTextCanvas* canvas, const TWordChunkList& list, const TSide& following,
                        const TSide& preceding, const TRect& R, TPoint centre, int32_t text_height) const;
    void MarkSearchHits(const UnicodeString& aChunk);
    TNextWordFitPlusLastWordnumber PaintOneLine(TTextCanvas* canvas, TWordChunkList& list, int32_t start,
                                                int32_t line_number, const TRect& aRect);
    void PaintShrunkChunk(TTextCanvas* canvas, const TWordChunk& chunk, const TRect& aRect, int32_t y) const;

    bool fjust_measuring = false;
    TMyCanvasColourRecAndTypeface search_colours_and_style{};
    TMyCanvasColourRecAndTypeface main_colours_and_typefaces{};
    TSearchWordItems* otherswlist = nullptr;
    std::unique_ptr<TSearchWordItems> fSearchlist;
    std::unique_ptr<TExtraFontList> defaultExtraFontList;
    TExtraFontList* concExtraFontList = nullptr;
    // The chunks of the text being drawn, one list for text after text so
    // that its holders are reused; busy while a drawing uses it.
    TWordChunkList kept_chunks_{TMyCanvasColourRecAndTypeface{}, false, u' '};
    bool kept_chunks_busy_ = false;
};

// One line of text in the rectangle cut to width: with path ellipsis when it
// looks like a path (it holds ":\" or "\\", or starts with "/"), else with
// end ellipsis.
void EllipsisOutputALine(TTextCanvas* dc, const UnicodeString& text, const TRect& rect, int32_t width);
// The word centred in the given width at the rectangle's top; nothing when it
// cannot be measured.
void CentreOutputAWord(TTextCanvas* dc, const UnicodeString& text, int32_t width, const TRect& rect);
// Fills the rectangle, then draws the name with path ellipsis, right-aligned
// 4 pixels from the right edge when it fits, else from 4 pixels inside the
// left edge.
void PutStringAsFilename(const TRect& rect, TTextCanvas* canvas, const UnicodeString& s);
// Draws the text with a clear brush at the point and moves the point past it
// in the reading direction (a file name goes to PutStringAsFilename).
void TransparentPutAString(bool right_to_left, const TRect& rect, TTextCanvas* canvas, bool as_filename,
                           const UnicodeString& text, TPoint& point);
// The cell's centre: its middle across; down, the top of text of the given
// height centred in it, or the cell's top when it is less than two texts high.
TPoint ComputedRectDeadCentre(const TRect& rect, int32_t height);
// n widths of "n".
int32_t ComputedTextDisplacement(TTextCanvas* canvas, int32_t n);
// The height of "Yy".
int32_t ComputedTextHeight(TTextCanvas* canvas);
// The ExtTextOut options for a direction: clipped, and right-to-left reading
// for right-to-left text.
uint32_t GetMyTextFlags(TBiDiMode direction);
// Sets the canvas's font style; raises "error setting font style" when the
// canvas does not take it.
void TryToSetFontStyle(TTextCanvas* canvas, TFontStyles style);

} // namespace kn
