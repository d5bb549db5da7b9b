/*
 * Keeps a colours holder beside the text of a list item and paints the item from it. The holders
 * sit in the string list's object slots, so removal by Clear or Delete frees them before the base
 * class drops the slots. DrawItem first paints the whole row white, then the margin, then the
 * text, and reads the image list and the numbering switch at the moment of drawing.
 */
#include "tindral/frame/colour_stringlist_displayU.h"

#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/my_Unicodenew.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/imagelist.h"

namespace kn {
namespace {

constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBlack = 0;
constexpr std::int32_t kTabSize = 4;

} // namespace

TColourWideStringList::TColourWideStringList()
    : mydefault_colours(StyleStandardColoursViewtext(Global_TMSStyle)) {}

TColourWideStringList::~TColourWideStringList() {
    // The holders have to go here: by the time the base destructor runs, this class's Clear can no
    // longer be reached through the virtual call.
    Clear();
}

TColoursHolder* TColourWideStringList::ColoursOf(int index) const {
    return static_cast<TColoursHolder*>(Objects(index));
}

void TColourWideStringList::Clear() {
    for (int i = 0; i < Count(); ++i) {
        delete ColoursOf(i);
        SetObjects(i, nullptr);
    }
    TStringList::Clear();
}

void TColourWideStringList::Delete(int index) {
    // The test guards only the freeing; an index out of range still goes on to the base class,
    // which deals with it in its own way.
    if (index >= 0 && index < Count())
        delete ColoursOf(index);
    TStringList::Delete(index);
}

void TColourWideStringList::DrawItem(bool, TCanvas& ACanvas, int Index, int ImageIndex, const TRect& Rect,
                                     TOwnerDrawState, TBiDiMode) {
    if (Index < 0 || Index >= Count() || ColoursOf(Index) == nullptr)
        return;
    const TMyCanvasColourRec& colours = ColoursOf(Index)->data;
    const TColor text_colour = colours.colours[tct_text];
    const TColor background = colours.colours[tct_background];
    ACanvas.Brush.Color = kWhite;
    ACanvas.Brush.Style = bsSolid;
    ACanvas.Font.Color = kBlack;
    ACanvas.FillRect(Rect);
    std::int32_t indent = ACanvas.TextWidth(u"XX");
    const std::int32_t space = ACanvas.TextWidth(u" ");
    const std::int32_t height = Rect.Bottom - Rect.Top;
    if (imagelist != nullptr && ImageIndex >= 0) {
        // With pictures, an ordinary item shows neither picture nor number.
        if (text_colour < -1) {
            TBitmap picture;
            if (imagelist->GetBitmap(ImageIndex, picture)) {
                const TRect square{Rect.Left + space, Rect.Top, Rect.Left + space + height, Rect.Bottom};
                ACanvas.CopyRect(square, picture.Canvas(), TRect{0, 0, picture.Width(), picture.Height()});
            }
            // The text moves right past the square picture even when no bitmap was found, so the
            // texts of picture items line up: a space of 4 and a row height of 16 give 4 + 16 + 2
            // = 22.
            indent = space + height + space / 2;
        }
    } else if (with_numbers) {
        ACanvas.TextOut(Rect.Left + space, Rect.Top, IntToStr(Index + 1));
    }
    // A negative colour is no colour: the black text and white ground set above then stay.
    if (text_colour >= 0)
        ACanvas.Font.Color = text_colour;
    if (background >= 0)
        ACanvas.Brush.Color = background;
    ACanvas.TextOut(Rect.Left + indent, Rect.Top, ExpandTabbedWideString(Strings(Index), kTabSize));
}

} // namespace kn
