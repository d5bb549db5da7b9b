/*
 * Reads, changes and resets the colour tables kept in the shared settings record. Callers name a
 * colour by style and item; these become one element number, and for colour sets a byte offset
 * inside the element too, which is then handed to the record view that does the access.
 * Single-value setters go through a compare-and-write call, so their result tells whether
 * something changed, while the reset writes unconditionally. Factory values are computed afresh
 * from the style helpers and don't depend on what the record holds.
 */
#include "sharedbuf/sharedbuf_colours.h"

#include "genpack1/TMS_utils.h"
#include "genpack1/kdef_mini.h"
#include "platform/win/sys_colors.h"
#include "sharedbuf/sharedbuf_access.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_layout.h"

#include <cstddef>
#include <cstring>

using namespace kn;
using namespace kn::sharedbuf;

namespace {

constexpr int32_t kColourTypes = 4;
// A system colour index under a high byte of 0xFF, not an RGB value, so DefaultSet passes it
// through MyColourToRGB before storing it.
constexpr TColor kWindowTextColour = TColor(0xFF000000u | COLOR_WINDOWTEXT);

// The element of (style, item) in a colour table, or -1 (refused by every
// access) when either lies outside it.
int64_t Entry(int32_t style, int32_t item) {
    // Masking comes before the range check: style 130 becomes 2 and is accepted, while -1 becomes
    // 127 and is refused. Style 2 with item 3 gives 2 * 12 + 3 = 27. The item needs its own check,
    // because style 0 with item 12 would otherwise land on element 12, which is item 0 of style 1.
    const int64_t s = style & 0x7F;
    const int64_t i = item & 0x7F;
    return s < kColourStyles && i < kColourItems ? s * kColourItems + i : -1;
}

// The byte of colour `type` inside a colour set; -1 for a type outside it.
int64_t ColourAt(kn::TMyCanvasColourTypes type) {
    // Each colour takes four bytes, so type 2 lies 8 bytes past the start of colourset.
    return type < kColourTypes ? int64_t(offsetof(TMyCanvasColourRecAndTypeface, colourset)) + type * 4 : -1;
}

// The byte of the default or the highlight typeface inside a colour set.
int64_t TypefaceAt(bool highlight) {
    return highlight ? offsetof(TMyCanvasColourRecAndTypeface, highlight_typeface)
                     : offsetof(TMyCanvasColourRecAndTypeface, default_typeface);
}

TColor StoredSetColour(int64_t entry, TMyCanvasColourTypes type) {
    // A type outside the set gives 0 here, without touching the record; a bad entry is left to the
    // record access to refuse.
    const int64_t at = ColourAt(type);
    return at < 0 ? 0 : Record().Get<TColor>(kWordHandling4Colours, entry, at);
}

bool ChangeSetColour(int64_t entry, TMyCanvasColourTypes type, TColor colour) {
    // Covers the four bytes of one colour, so the set's other colours and its typefaces stay as
    // they are. The type has to be tested first, since -1 is no valid offset.
    const int64_t at = ColourAt(type);
    return at >= 0 && Record().Change(kWordHandling4Colours, colour, entry, at);
}

// Normal text colours are the colours of every item; selected text colours
// their selected colours. Selected text keeps its own.
void SpreadToStyle(int32_t style, TWordHandling4Colours item, TMyCanvasColourTypes type, TColor colour) {
    // Expects type to be tct_text or tct_background; the caller checks this. For normal text the
    // target is the same type, for selected text its selected counterpart: a new background of
    // selected text goes into tct_selected_background of the other items.
    const TMyCanvasColourTypes target =
        item == wh_normal_text
            ? type
            : TMyCanvasColourTypes(type == tct_text ? tct_selected_text : tct_selected_background);
    // Normal text is itself among the items visited. When it is the source, its colour has already
    // been stored, so the comparison finds nothing to change.
    for (int32_t other = 0; other < kColourItems; ++other)
        if (other != wh_selected_text)
            ChangeSetColour(Entry(style, other), target, colour);
}

using TStyleColour = TColor (*)(TTMSStyleNumber);

// The style helper of each single colour, in TWordHandling1Colour order.
constexpr TStyleColour kSingleColourDefaults[kColourItems] = {
    GetABaseTMSColour_TIMELINE_HITS_LINE,
    GetABaseTMSColour_TIMELINE_HITS_BLOB,
    GetABaseTMSColour_TIMELINE_QUANTITY_LINE,
    GetABaseTMSColour_TIMELINE_QUANTITY_BLOB,
    GetABaseTMSColour_TIMELINE_QUANTITY_FILL,
    GetABaseTMSColour_TIMELINE_YEAR_DIVIDER,
    GetABaseTMSColour_TIMELINE_HORIZ_DIVIDER,
    GetABaseTMSColour_SORT_TRIANGLE,
    GetABaseTMSColour_WONT_FIT,
    GetABaseTMSGradientBackgroundLightColour,
    GetABaseTMSGradientBackgroundDarkColour,
    GetABaseTMSUnusedBackgroundColour,
};

// The text colour of items 2 (tags) to 9 (most frequent collocate).
constexpr TStyleColour kItemTextColours[] = {
    GetABaseTMSTextColour_TAGS,       GetABaseTMSTextColour_SEARCHWORD,   GetABaseTMSTextColour_MAINSORT,
    GetABaseTMSTextColour_SECONDSORT, GetABaseTMSTextColour_THIRDSORT,    GetABaseTMSTextColour_CONTEXTWORD,
    GetABaseTMSTextColour_DELETED,    GetABaseTMSTextColour_MOSTFREQUENT,
};

Ttypeface_Set DefaultTypeface(int32_t item) {
    // Relies on the enum order: every item numbered from wh_searchword to wh_contextword becomes
    // bold.
    if (item >= wh_searchword && item <= wh_contextword)
        return Ttypeface_Set{tf_bold};
    if (item == wh_deleted)
        return Ttypeface_Set{tf_strikeout};
    return {};
}

TMyCanvasColourRecAndTypeface DefaultSet(int32_t style, int32_t item) {
    // Expects style and item already masked. All four colours start from the style's general ones,
    // and the branches below replace those in which the item differs.
    TMyCanvasColourRecAndTypeface set;
    // Clears the whole object, padding included, because ResetToDefaultColours copies it byte for
    // byte into the shared record.
    std::memset(static_cast<void*>(&set), 0, sizeof set);
    if (item < 0 || item >= kColourItems)
        return set;
    set.default_typeface = set.highlight_typeface = DefaultTypeface(item);
    TColor* colours = set.colourset.colours;
    colours[tct_text] = GetABaseTMSTextColour(style);
    colours[tct_selected_text] = GetABaseTMSHighlightedTextColour(style);
    colours[tct_background] = GetABaseTMSBackgroundColour(style);
    colours[tct_selected_background] = GetABaseTMSHighlightBackgroundColour(style);
    if (item == wh_normal_text) {
        // Normal text uses the system's window text colour whether selected or not; its two
        // backgrounds remain those of the style.
        colours[tct_text] = colours[tct_selected_text] = MyColourToRGB(kWindowTextColour);
    } else if (item == wh_selected_text) {
        // The swap below needs this copy: without it, the later assignments would read colours
        // that the earlier ones had just overwritten. The result agrees with SpreadToStyle, where
        // the plain colours of selected text are the selected colours of the other items.
        const TMyCanvasColourRec plain = set.colourset;
        colours[tct_text] = plain.colours[tct_selected_text];
        colours[tct_selected_text] = plain.colours[tct_text];
        colours[tct_background] = plain.colours[tct_selected_background];
        colours[tct_selected_background] = plain.colours[tct_background];
    } else if (item <= wh_mostfreqcolloc) {
        // Normal and selected text must be dealt with before this branch, since they come before
        // wh_tags and would give a negative index. Item 4 reads element 4 - 2 = 2, the main sort
        // colour.
        colours[tct_text] = kItemTextColours[item - wh_tags](style);
    } else if (item == wh_viewtextzuruvizo) {
        colours[tct_text] = GetABaseTMSTextColour_VIEWTEXT_KWS(style);
        colours[tct_background] = GetABaseTMSBackgroundColour_VIEWTEXT_KWS(style);
    } else {
        colours[tct_text] = GetABaseTMSTextColour_VIEWTEXT(style);
        colours[tct_background] = GetABaseTMSBackgroundColour_VIEWTEXT(style);
    }
    return set;
}

TRulerPlotWordCloudColoursRec DefaultRulerPlotWordCloudColours(int32_t style) {
    // Entries not assigned below stay 0. Three of the colours come from the style; the rest are
    // the same for every style.
    TRulerPlotWordCloudColoursRec colours{};
    colours.colours[rpc_plotmarks] = GetABaseTMSColour_PLOTLINE(style);
    colours.colours[rpc_plot_overspill] = GetABaseTMSTextColour_MOSTFREQUENT(style);
    colours.colours[rpc_rulermarks] = GetABaseTMSColour_RULER(style);
    colours.colours[rpc_margins] = 0xFF0000;
    colours.colours[rpc_wordcloud_shapes] = 0x800000;
    colours.colours[rpl_wordcloud_window] = 0xFFFFFF;
    colours.colours[rpc_matched] = 0x00008B;
    colours.colours[rpc_joined] = 0x008CFF;
    colours.colours[rpc_marked_head] = 0x006400;
    colours.colours[rpc_marked_member] = 0xFFFFFF;
    colours.plot_divisions = 8;
    return colours;
}

} // namespace

// ---------------------------------------------------------------------------
// Single colours

void GetAllWordHandling1ColourRecsOfStyle(int32_t style, TWordHandling1ColourRecsArray& colours) {
    // The items of a style lie next to each other, so a single read fetches them all. Style 3
    // starts at element 3 * 12 = 36, which is multiplied by the element size because Read takes a
    // byte offset.
    const int64_t first = Entry(style, 0);
    if (first < 0)
        colours.fill(0);
    else
        Record().Read(kWordHandling1Colours, first * kWordHandling1Colours.unit, colours.data(),
                      sizeof colours);
}
TColor GetWordHandling1Colour(int32_t style, int32_t item) {
    return Record().Get<TColor>(kWordHandling1Colours, Entry(style, item));
}
bool SetWordHandling1Colour(int32_t style, int32_t item, TColor colour) {
    // False can mean three things: clNone was passed, the position was refused, or the colour was
    // already stored.
    return colour != clNone && Record().Change(kWordHandling1Colours, colour, Entry(style, item));
}
TColor GetWordHandling1ColourDEFAULT(int32_t style, int32_t item) {
    // Works without a mapped record, as the value comes from the helper table. The item is checked
    // because it indexes that table.
    const int32_t i = item & 0x7F;
    return i < kColourItems ? kSingleColourDefaults[i](style & 0x7F) : 0;
}

// ---------------------------------------------------------------------------
// Colour sets

void GetAllWordHandling4ColourRecsOfStyle(int32_t style, TWordHandling4ColourRecsArray& sets) {
    // Same scheme as for the single colours: style 1 starts at element 12, and a style outside the
    // table yields zero-filled sets.
    const int64_t first = Entry(style, 0);
    if (first < 0)
        std::memset(static_cast<void*>(sets.data()), 0, sizeof sets);
    else
        Record().Read(kWordHandling4Colours, first * kWordHandling4Colours.unit, sets.data(), sizeof sets);
}
void GetWordHandling4ColourRec(int32_t style, int32_t item, TMyCanvasColourRec& colours) {
    // Reads from the offset of colourset, so the typefaces are left out.
    colours = Record().Get<TMyCanvasColourRec>(kWordHandling4Colours, Entry(style, item),
                                               offsetof(TMyCanvasColourRecAndTypeface, colourset));
}
void GetWordHandling4ColourRecAndTypeface(int32_t style, int32_t item, TMyCanvasColourRecAndTypeface& set) {
    set = Record().Get<TMyCanvasColourRecAndTypeface>(kWordHandling4Colours, Entry(style, item));
}
bool SetWordHandling4ColourRecAndTypeface(int32_t style, int32_t item,
                                          const TMyCanvasColourRecAndTypeface& set) {
    // Compares and stores the set as a whole. Unlike SetWordHandling4Colour, it copies nothing to
    // the other items of the style.
    return Record().Change(kWordHandling4Colours, set, Entry(style, item));
}
TColor GetWordHandling4Colour(int32_t style, int32_t item, TMyCanvasColourTypes type) {
    return StoredSetColour(Entry(style, item), type);
}
bool SetWordHandling4Colour(int32_t style, int32_t item, TMyCanvasColourTypes type, TColor colour) {
    const int64_t entry = Entry(style, item);
    // All refusals come before the first write, so a rejected call can't spread a colour through
    // the style.
    if (colour == clNone || entry < 0 || ColourAt(type) < 0)
        return false;
    // The result describes the item's own colour alone. It can be false although the spreading
    // below altered other items.
    const bool changed = ChangeSetColour(entry, type, colour);
    // Masked as in Entry, so that an item number which reaches normal or selected text through the
    // mask also triggers the spreading.
    const int32_t i = item & 0x7F;
    if ((i == wh_normal_text || i == wh_selected_text) && (type == tct_text || type == tct_background))
        SpreadToStyle(style, TWordHandling4Colours(i), type, colour);
    return changed;
}
Ttypeface_Set GetWordHandling4Typeface(int32_t style, int32_t item, bool highlight) {
    return Record().Get<Ttypeface_Set>(kWordHandling4Colours, Entry(style, item), TypefaceAt(highlight));
}
bool SetWordHandling4Typeface(int32_t style, int32_t item, Ttypeface_Set typefaces, bool highlight) {
    return Record().Change(kWordHandling4Colours, typefaces, Entry(style, item), TypefaceAt(highlight));
}
void GetWordHandling4ColourRecAndTypefaceDEFAULT(int32_t style, int32_t item,
                                                 TMyCanvasColourRecAndTypeface& set) {
    set = DefaultSet(style & 0x7F, item & 0x7F);
}

// ---------------------------------------------------------------------------
// Percentage colours

void GetPercentColourRanges(TPercentColourRanges& ranges) {
    Record().Read(kPercentColourRanges, 0, ranges.data(), sizeof ranges);
}
bool SetPercentColourRanges(const TPercentColourRanges& ranges) {
    // One colour other than 0 is enough to switch the flag on. An all-zero table leaves the flag
    // as it was, and a change of the flag doesn't show in the result.
    for (TColor colour : ranges)
        if (colour != 0) {
            SetShouldColourPercentages(true);
            break;
        }
    return Record().Change(kPercentColourRanges, 0, ranges.data(), sizeof ranges);
}
TColor GetAPercentageColour(int32_t percentage) {
    int32_t range;
    if (percentage < 0 || percentage > 100)
        return 0;
    // Each test relies on the ones before it having failed, so only upper bounds are needed: 50
    // fails the first, passes the second and reads range 1. The colour-percentages flag isn't
    // consulted.
    if (percentage <= 33)
        range = tpc_below_33;
    else if (percentage <= 67)
        range = tpc_34_67;
    else if (percentage <= 85)
        range = tpc_68_85;
    else
        range = tpc_86_on;
    return Record().Get<TColor>(kPercentColourRanges, range);
}

bool ResetToDefaultColours(int32_t style) {
    // One view serves the whole reset. The writes don't compare, so customised colours in all 13
    // styles are lost, whichever style is passed.
    const RecordView record = Record();
    // Percentages from 86 up get the value 128; the three lower ranges get 0.
    const TPercentColourRanges percentages = {0, 0, 0, 128};
    record.Write(kPercentColourRanges, 0, percentages.data(), sizeof percentages);
    record.Put<uint8_t>(kShouldColourPercentages, 1);
    for (int32_t s = 0; s < kColourStyles; ++s)
        for (int32_t item = 0; item < kColourItems; ++item) {
            record.Put(kWordHandling1Colours, GetWordHandling1ColourDEFAULT(s, item), Entry(s, item));
            const TMyCanvasColourRecAndTypeface set = DefaultSet(s, item);
            // Write needs the position in bytes, hence the multiplication by the element size; Put
            // above takes the element number itself.
            record.Write(kWordHandling4Colours, Entry(s, item) * kWordHandling4Colours.unit, &set,
                         sizeof set);
        }
    // The record holds one set of these colours rather than one per style, so here alone the style
    // argument matters.
    record.Put(kRulerPlotWordCloudFeatures, DefaultRulerPlotWordCloudColours(style));
    return record.Mapped();
}
