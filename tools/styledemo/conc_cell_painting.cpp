// Kept apart from the form: the drawer's headers and the window layer's
// cannot share a unit.
#include "tools/styledemo/conc_cell_painting.h"

#include "genpack1/RTL_and_LTR_Painting_ui.h"
#include "genpack1/TMS_utils.h"
#include "platform/ui/qt/graphics.h"

#include <QImage>

namespace kn::styledemo {

namespace {

// Windows language identifiers, passed to the drawer with each text.
constexpr uint32_t kEnglish = 0x0409;
constexpr uint32_t kHebrew = 0x040D;

} // namespace

// Paints two concordance lines one above the other, English in the upper half and Hebrew in the
// lower, each with one word marked as the search hit. Both use the same colours and typefaces,
// derived from style.
void PaintConcCell(QImage& image, int style) {
    TCanvas canvas(&image);
    canvas.Brush.Color = GetABaseTMSBackgroundColour(style);
    canvas.FillRect(Rect(0, 0, image.width(), image.height()));
    // With an odd height the lower half gets the extra pixel: 61 gives 30 above and 31 below.
    const int half = image.height() / 2;

    // Plain text: the standard set strikes out, for deleted entries.
    TMyCanvasColourRecAndTypeface main = StyleStandardColoursAndTypeface(style);
    main.default_typeface = {};
    TMyTextDrawer drawer;
    drawer.SetMainColoursAndTypefaces(main);
    drawer.SetSearchColoursAndTypefaces(SearchStandardColoursAndTypeface(style));
    const UnicodeString english = u"the cat sat on the mat and the dog sat by the door";
    // find counts from 0 and the drawer is given a position counted from 1: "dog" is found at 31
    // and passed as 32, with its length of 3.
    drawer.DrawConcText(english, static_cast<int32_t>(english.find(u"dog")) + 1, 3, &canvas, kEnglish,
                        nullptr, Rect(0, 0, image.width(), half), false, false, pra_screen);

    // A second drawer, so that the right-to-left base direction applies to the Hebrew line alone.
    TMyTextDrawer hebrew_drawer;
    hebrew_drawer.BaseDirection = bdRightToLeft;
    hebrew_drawer.SetMainColoursAndTypefaces(main);
    hebrew_drawer.SetSearchColoursAndTypefaces(SearchStandardColoursAndTypeface(style));
    const UnicodeString hebrew = u"שלום לכם חברים עולם גדול ויפה מאוד";
    // The hit is the fourth word, found at 15 and passed as 16, with a length of 4.
    hebrew_drawer.DrawConcText(hebrew, static_cast<int32_t>(hebrew.find(u"עולם")) + 1, 4, &canvas, kHebrew,
                               nullptr, Rect(0, half, image.width(), image.height()), false, false,
                               pra_screen);
}

} // namespace kn::styledemo
