// Accessors of the colour tables of the shared settings record: for each of
// the 13 colour styles a table of 12 single colours and a table of 12 colour
// sets with typefaces; the percentage colours; their factory defaults.
//
// Styles (0-12) and items (0-11) are used as index & 0x7F and then checked:
// outside the tables getters give 0 or a zero-filled record and setters
// false. The setters never store clNone (0x1FFFFFFF), which means no colour.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/my_types_mini.h"
#include "sharedbuf/sharedbuf_export.h"

#include <cstdint>

// Single colours (TWordHandling1Colour order).
SHAREDBUF_API void GetAllWordHandling1ColourRecsOfStyle(int32_t style,
                                                        kn::TWordHandling1ColourRecsArray& colours);
SHAREDBUF_API kn::TColor GetWordHandling1Colour(int32_t style, int32_t item);
SHAREDBUF_API bool SetWordHandling1Colour(int32_t style, int32_t item, kn::TColor colour);
// The style's factory colour of the item; 0 for an item above 11.
SHAREDBUF_API kn::TColor GetWordHandling1ColourDEFAULT(int32_t style, int32_t item);

// Colour sets with typefaces (TWordHandling4Colours order).
SHAREDBUF_API void GetAllWordHandling4ColourRecsOfStyle(int32_t style,
                                                        kn::TWordHandling4ColourRecsArray& sets);
SHAREDBUF_API void GetWordHandling4ColourRec(int32_t style, int32_t item, kn::TMyCanvasColourRec& colours);
SHAREDBUF_API void GetWordHandling4ColourRecAndTypeface(int32_t style, int32_t item,
                                                        kn::TMyCanvasColourRecAndTypeface& set);
SHAREDBUF_API bool SetWordHandling4ColourRecAndTypeface(int32_t style, int32_t item,
                                                        const kn::TMyCanvasColourRecAndTypeface& set);
SHAREDBUF_API kn::TColor GetWordHandling4Colour(int32_t style, int32_t item, kn::TMyCanvasColourTypes type);
// Stores the colour when it differs. The text or background colour of normal
// or selected text is also copied into every item of the style but selected
// text (into their selected colours for selected text), changed or not.
SHAREDBUF_API bool SetWordHandling4Colour(int32_t style, int32_t item, kn::TMyCanvasColourTypes type,
                                          kn::TColor colour);
// highlight true: the highlight typeface; false: the default typeface.
SHAREDBUF_API kn::Ttypeface_Set GetWordHandling4Typeface(int32_t style, int32_t item, bool highlight);
SHAREDBUF_API bool SetWordHandling4Typeface(int32_t style, int32_t item, kn::Ttypeface_Set typefaces,
                                            bool highlight);
// The style's factory set of the item; zero-filled for an item above 11.
SHAREDBUF_API void GetWordHandling4ColourRecAndTypefaceDEFAULT(int32_t style, int32_t item,
                                                               kn::TMyCanvasColourRecAndTypeface& set);

// Percentage colours.
SHAREDBUF_API void GetPercentColourRanges(kn::TPercentColourRanges& ranges);
// Any colour other than 0 first switches colour percentages on.
SHAREDBUF_API bool SetPercentColourRanges(const kn::TPercentColourRanges& ranges);
// 0-33, 34-67, 68-85, 86-100: the colour of range 0 to 3; 0 for any other value.
SHAREDBUF_API kn::TColor GetAPercentageColour(int32_t percentage);

// Factory colours of every style, and the ruler, plot and word-cloud colours
// of `style`. Returns true (false only when there is no record).
SHAREDBUF_API bool ResetToDefaultColours(int32_t style);
