// The colour of each display role in each colour style, and the standard
// colour sets of a style.
//
// Every getter takes a style number; styles 13 and above (and any number
// outside 0 to 12) get the last style's colour. Button face is the system
// colour clBtnFace, left for the window system to resolve.
#pragma once

#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/my_types_mini.h"

namespace kn {

// Colours that depend on the style.
TColor GetABaseTMSBackgroundColour(TTMSStyleNumber style);
TColor GetABaseTMSHighlightedTextColour(TTMSStyleNumber style);
TColor GetABaseTMSHighlightBackgroundColour(TTMSStyleNumber style);
TColor GetABaseTMSGradientBackgroundLightColour(TTMSStyleNumber style);
TColor GetABaseTMSGradientBackgroundDarkColour(TTMSStyleNumber style);
TColor GetABaseTMSButtonColour(TTMSStyleNumber style);
TColor GetABaseTMSScrollTextColour(TTMSStyleNumber style);
TColor GetABaseTMSScrollLightBackgroundColour(TTMSStyleNumber style);
TColor GetABaseTMSScrollDarkBackgroundColour(TTMSStyleNumber style);
TColor GetABaseTMSUnusedBackgroundColour(TTMSStyleNumber style);
TColor GetABaseTMSContrastBackgroundColour(TTMSStyleNumber style);

// Colours that are the same in every style.
TColor GetABaseTMSTextColour(TTMSStyleNumber style);
TColor GetABaseTMSTextColour_TAGS(TTMSStyleNumber style);
TColor GetABaseTMSTextColour_SEARCHWORD(TTMSStyleNumber style);
TColor GetABaseTMSTextColour_MAINSORT(TTMSStyleNumber style);
TColor GetABaseTMSTextColour_SECONDSORT(TTMSStyleNumber style);
TColor GetABaseTMSTextColour_THIRDSORT(TTMSStyleNumber style);
TColor GetABaseTMSTextColour_CONTEXTWORD(TTMSStyleNumber style);
TColor GetABaseTMSTextColour_DELETED(TTMSStyleNumber style);
TColor GetABaseTMSTextColour_MOSTFREQUENT(TTMSStyleNumber style);
TColor GetABaseTMSColour_PLOTLINE(TTMSStyleNumber style);
TColor GetABaseTMSColour_RULER(TTMSStyleNumber style);
TColor GetABaseTMSTextColour_VIEWTEXT_KWS(TTMSStyleNumber style);
TColor GetABaseTMSBackgroundColour_VIEWTEXT_KWS(TTMSStyleNumber style);
TColor GetABaseTMSColour_TIMELINE_HITS_LINE(TTMSStyleNumber style);
TColor GetABaseTMSColour_TIMELINE_HITS_BLOB(TTMSStyleNumber style);
TColor GetABaseTMSColour_TIMELINE_QUANTITY_LINE(TTMSStyleNumber style);
TColor GetABaseTMSColour_TIMELINE_QUANTITY_BLOB(TTMSStyleNumber style);
TColor GetABaseTMSColour_TIMELINE_QUANTITY_FILL(TTMSStyleNumber style);
TColor GetABaseTMSColour_TIMELINE_YEAR_DIVIDER(TTMSStyleNumber style);
TColor GetABaseTMSColour_TIMELINE_HORIZ_DIVIDER(TTMSStyleNumber style);
TColor GetABaseTMSColour_SORT_TRIANGLE(TTMSStyleNumber style);
TColor GetABaseTMSColour_WONT_FIT(TTMSStyleNumber style);
TColor GetABaseTMSUNwantedTextColour(TTMSStyleNumber style);
TColor GetABaseTMSUNWantedBackgroundColour(TTMSStyleNumber style);

// The text colour under other names.
TColor GetABaseTMSTextColour_VIEWTEXT(TTMSStyleNumber style);
TColor GetABaseTMSColour_CLOUD_WORD(TTMSStyleNumber style);
// The background colour under other names.
TColor GetABaseTMSBackgroundColour_VIEWTEXT(TTMSStyleNumber style);
TColor GetABaseTMSBackgroundColour_TAGS(TTMSStyleNumber style);
TColor GetABaseTMSBackgroundColour_SEARCHWORD(TTMSStyleNumber style);
TColor GetABaseTMSBackgroundColour_MAINSORT(TTMSStyleNumber style);
TColor GetABaseTMSBackgroundColour_SECONDSORT(TTMSStyleNumber style);
TColor GetABaseTMSBackgroundColour_THIRDSORT(TTMSStyleNumber style);
TColor GetABaseTMSBackgroundColour_CONTEXTWORD(TTMSStyleNumber style);
TColor GetABaseTMSBackgroundColour_DELETED(TTMSStyleNumber style);
TColor GetABaseTMSBackgroundColour_MOSTFREQUENT(TTMSStyleNumber style);
TColor GetABaseTMSColour_CLOUD_WORD_BACKGROUND(TTMSStyleNumber style);
TColor GetABaseTMSColour_CLOUD_BACKGROUND(TTMSStyleNumber style);
// The most-frequent text colour.
TColor GetABaseTMSColour_CLOUD_SHAPE(TTMSStyleNumber style);

// Text, highlighted text, background and highlight background of the style.
TMyCanvasColourRec StyleStandardColours(TTMSStyleNumber style);
TMyCanvasColourRec StyleStandardColoursViewtext(TTMSStyleNumber style);
// The standard colours; default typeface strike-out only, highlight none.
TMyCanvasColourRecAndTypeface StyleStandardColoursAndTypeface(TTMSStyleNumber style);
TMyCanvasColourRecAndTypeface StyleStandardColoursAndTypefaceViewtext(TTMSStyleNumber style);
// The standard colours with text and highlighted text exchanged, and
// background and highlight background; both typefaces bold only.
TMyCanvasColourRecAndTypeface SearchStandardColoursAndTypeface(TTMSStyleNumber style);
TMyCanvasColourRecAndTypeface SearchStandardColoursAndTypefaceViewText(TTMSStyleNumber style);

} // namespace kn
