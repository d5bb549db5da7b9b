// A string list whose items carry their own colours and draw themselves
// into an owner-drawn list box: each item's object is a colours holder
// (text, selected text, background, selected background), owned by the
// list. A text colour below -1 marks an item that shows a picture in its
// margin instead of its colour.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/Kdef_fontruns.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/classes.h"
#include "platform/ui/qt/graphics.h"
#include "platform/ui/qt/styled_controls_extra.h"

namespace kn {

class TImageList;

class TColourWideStringList : public TStringList {
public:
    // Empty, with the colour style's standard view-text colours as defaults.
    TColourWideStringList();
    ~TColourWideStringList() override;

    // Each frees the colour holders of the items it removes.
    void Clear() override;
    void Delete(int index) override;

    // Kept for the callers that switch colours; the items keep their own.
    void ChangeColour(TColor, TColor) {}
    void RestoreColours() {}

    // Draws item Index into Rect: its picture `ImageIndex` of the image list
    // (for a picture item) or its number (with `with_numbers`) in the margin,
    // then its text in its own colours. Only items holding colours draw.
    void DrawItem(bool fOutputting, TCanvas& ACanvas, int Index, int ImageIndex, const TRect& Rect,
                  TOwnerDrawState State, TBiDiMode BidiMode);

    TMyCanvasColourRec mydefault_colours{};
    TImageList* imagelist = nullptr; // not owned
    bool with_numbers = false;

private:
    TColoursHolder* ColoursOf(int index) const;
};

} // namespace kn
