// Colour pickers that share one array of named colours: by default every
// picker of a program shows the process-wide MyColourArray of genpack1, so
// they all show the same colours in the same order and a sort done in one
// shows in all; a picker can switch to a private copy of its own.
//
// TColourSharingListbox is an owner-drawn virtual list box: each item shows
// a swatch and, as chosen, its number, its colour in hexadecimal and its
// name; the default colour is marked with a dot. TColourSharingCombo is a
// drop-down list of swatches with names, with an optional label placed
// beside, above or below it.
#pragma once

#include "genpack1/basic_types.h"
#include "genpack1/colour_utils.h"
#include "platform/rtl/colour_arrays.h"
#include "platform/ui/qt/styled_controls_extra.h"

#include <cstdint>
#include <memory>

class QImage;

namespace kn {

enum TShowHexOrDescription : uint8_t { ts_index, ts_hex, ts_description };
using TShowHexOrDescriptionSet = TSetOf<TShowHexOrDescription, 1>;

class TColourSharingListbox : public TOwnerDrawListBox, public ITMSStyle {
public:
    // Virtual and owner-drawn, following its parent's font, 80 by 70, one
    // item per entry of the shared array.
    explicit TColourSharingListbox(TComponent* AOwner);
    ~TColourSharingListbox() override;

    // Pixels per inch and font scale at the last size correction.
    int current_PPI = 0;
    float currentFontScale = 0;

    TShowHexOrDescriptionSet ShowText() const { return fShowText; }
    // Refreshes when it changes.
    void SetShowText(TShowHexOrDescriptionSet Value);
    TColor DefaultColour() const { return fDefaultColour; }
    // Stored only; shown at the next repaint.
    void SetDefaultColour(TColor Value) { fDefaultColour = Value; }
    TColor SelectedColour() const { return GetASelected(); }
    void SetSelectedColour(TColor c) { SetASelected(c); }
    bool UsesSharedArray() const { return fUsesSharedArray; }
    // Switching to the private array makes it a copy of the shared one;
    // switching back keeps the copy.
    void SetUseSharedArray(bool Value);

    TColor TextColour() const { return fTextColour; }
    TColor BackgroundColour() const { return fBackgroundColour; }
    TColor SelectedTextColour() const { return fSelectedText; }
    TColor SelectedBackgroundColour() const { return fSelectedBackgound; }

    // The colour of entry i of the array shown; 0 outside it.
    TColor GetAColour(int i) const;
    // The selected entry's colour; 0 when nothing is selected.
    TColor GetASelected() const;
    // Selects the first entry of exactly c, else the entry nearest to c.
    void SetASelected(TColor c);
    // Empty when nothing is selected.
    UnicodeString SelectedColourName() const;
    // Sorts the array shown (the shared one for every picker that shows it).
    void SortTheColours(TColorArraySortType method);
    // True when the shared array no longer starts as the web colours do.
    bool Sorted() const;

    // On a change of scale or of the screen's resolution: item height
    // ScreenScaled(16, aFontScale).
    void CorrectForScreenResolucao(double aFontScale);
    void SetComponentStyle(int AStyle) override;

    // Draws item Index on the item canvas.
    void MyDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);

private:
    const TColourNameList& Shown() const;
    TColourNameList& Shown();
    void Refresh();

    TColor fDefaultColour = 0x1FFFFFFF;
    TColor fTextColour = 0x000000;
    TColor fBackgroundColour = 0xFFFFFF;
    TColor fSelectedText = 0xFFFFFF;
    TColor fSelectedBackgound = 0x000000;
    TColourNameList fOwnArray;
    bool fUsesSharedArray = true;
    TShowHexOrDescriptionSet fShowText{ts_description};
};

enum TLabelPosition : uint8_t {
    lpLeftTop,
    lpLeftCenter,
    lpLeftBottom,
    lpTopLeft,
    lpBottomLeft,
    lpLeftTopLeft,
    lpLeftCenterLeft,
    lpLeftBottomLeft,
    lpTopCenter,
    lpBottomCenter
};

class TColourSharingCombo : public TCustomComboBox {
public:
    // A drop-down list (nothing typed) following its parent's font, with
    // one item per entry of the shared array, each drawn by DrawItem.
    explicit TColourSharingCombo(TComponent* AOwner);
    ~TColourSharingCombo() override;

    TColor SelectedColour() const { return GetSelected(); }
    void SetSelectedColour(TColor c) { SetSelected(c); }
    bool UsesSharedAray() const { return fUsesSharedArray; }
    // Switching to the private array makes it a copy of the shared one.
    void SetUseSharedArray(bool Value);
    TColor GetAColour(int i) const;
    TColor GetSelected() const;
    void SetSelected(TColor c);
    UnicodeString SelectedColourName() const;
    void SortTheColours(TColorArraySortType method);
    // One item (a space) per entry of the shared array.
    void GetColours();

    // The label, made by the first SetLabelCaption; null before.
    TLabel* Label() const { return FLabel; }
    UnicodeString GetLabelCaption() const;
    void SetLabelCaption(std::u16string_view Value);
    TLabelPosition LabelPosition() const { return FLabelPosition; }
    void SetLabelPosition(TLabelPosition Value);
    int LabelMargin() const { return FLabelMargin; }
    void SetLabelMargin(int Value);
    bool LabelAlwaysEnabled() const { return FlabelAlwaysEnabled; }
    void SetLabelAlwaysEnabled(bool Value);
    bool LabelTransparent() const { return FLabelTransparent; }
    void SetLabelTransparent(bool Value);
    const TFont& LabelFont() const { return FLabelFont; }
    // Also stops the label taking the box's font.
    void SetLabelFont(const TFont& Value);
    // After loading: the label follows the box's enabling and font.
    void Loaded();
    // The label's font and place.
    void UpdateLabel();
    void UpdateLabelPos();

    // The canvas items are drawn on: the box's own while it paints its list,
    // or another one given here.
    TTextCanvas* ItemCanvas() { return item_canvas_ != nullptr ? item_canvas_ : &canvas_; }
    void SetItemCanvas(TTextCanvas* canvas) { item_canvas_ = canvas; }
    // Draws item Index (0 <= Index < length of the array shown).
    virtual void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State);
    // Paints an item through the box's canvas (the list's delegate calls it).
    void PaintItem(class QPainter& painter, int index, const class QRect& rect, TOwnerDrawState state);

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const TColourNameList& Shown() const;
    TColourNameList& Shown();

    TLabel* FLabel = nullptr;
    TFont FLabelFont;
    TLabelPosition FLabelPosition = lpLeftTop;
    int FLabelMargin = 4;
    bool FlabelAlwaysEnabled = false;
    bool FParentFnt = true;
    bool FLabelTransparent = false;
    TColourNameList fOwnArray;
    bool fUsesSharedArray = true;
    TCanvas canvas_;
    TTextCanvas* item_canvas_ = nullptr;
    std::unique_ptr<QImage> buffer_;
};

} // namespace kn
