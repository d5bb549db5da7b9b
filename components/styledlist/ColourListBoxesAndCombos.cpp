#include "components/styledlist/ColourListBoxesAndCombos.h"

#include "genpack1/TMS_utils.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/graphics.h"
#include "platform/ui/qt/screen_and_mouse.h"

#include <QListWidget>
#include <algorithm>

namespace kn {

namespace {

constexpr int32_t kSwatchLightening = 19;

int32_t WidthOf(TTextCanvas* canvas, std::u16string_view text) {
    return MeasuredText(canvas, text).cx;
}

// The first of the web colours, in whose order the shared array starts.
TColor FirstWebColour() {
    return NameToWebColour(u"AliceBlue");
}

UnicodeString ItemText(TShowHexOrDescriptionSet show, int index, const TColourAndName& entry) {
    UnicodeString text;
    if (show.Contains(ts_index))
        text = Format(u"%.3d", {index + 1});
    if (show.Contains(ts_hex)) {
        if (!text.empty())
            text += u' ';
        text += Format(u"%.8x", {static_cast<uint32_t>(entry.colour)});
    }
    if (show.Contains(ts_description)) {
        if (!text.empty())
            text += u' ';
        text += entry.name;
    }
    return text;
}

} // namespace

TColourSharingListbox::TColourSharingListbox(TComponent* AOwner) : TOwnerDrawListBox(AOwner) {
    SetBounds(Left(), Top(), 80, 70);
    SetStyle(lbVirtualOwnerDraw);
    SetOnDrawItem(TDrawItemEvent(this, &TColourSharingListbox::MyDrawItem));
    SetParentFont(true);
    Refresh();
}

TColourSharingListbox::~TColourSharingListbox() = default;

const TColourNameList& TColourSharingListbox::Shown() const {
    return fUsesSharedArray ? MyColourArray : fOwnArray;
}

TColourNameList& TColourSharingListbox::Shown() {
    return fUsesSharedArray ? MyColourArray : fOwnArray;
}

void TColourSharingListbox::Refresh() {
    const int selected = ItemIndex();
    SetCount(static_cast<int>(Shown().size()));
    if (selected >= 0 && selected < Count())
        List()->setCurrentRow(selected);
    Invalidate();
}

void TColourSharingListbox::SetShowText(TShowHexOrDescriptionSet Value) {
    if (Value == fShowText)
        return;
    fShowText = Value;
    Invalidate();
}

void TColourSharingListbox::SetUseSharedArray(bool Value) {
    if (Value == fUsesSharedArray)
        return;
    fUsesSharedArray = Value;
    if (!Value)
        fOwnArray = MyColourArray;
    Refresh();
}

TColor TColourSharingListbox::GetAColour(int i) const {
    const TColourNameList& shown = Shown();
    return i >= 0 && i < static_cast<int>(shown.size()) ? shown[static_cast<size_t>(i)].colour : 0;
}

TColor TColourSharingListbox::GetASelected() const {
    return GetAColour(ItemIndex());
}

void TColourSharingListbox::SetASelected(TColor c) {
    const TColourNameList& shown = Shown();
    const auto exact =
        std::find_if(shown.begin(), shown.end(), [c](const TColourAndName& e) { return e.colour == c; });
    const int index =
        exact != shown.end() ? static_cast<int>(exact - shown.begin()) : NearestColourIndex(c, shown);
    // The items of a virtual list box are only counted, so the row is set here.
    List()->setCurrentRow(index >= 0 && index < Count() ? index : -1);
}

UnicodeString TColourSharingListbox::SelectedColourName() const {
    const int i = ItemIndex();
    const TColourNameList& shown = Shown();
    return i >= 0 && i < static_cast<int>(shown.size()) ? shown[static_cast<size_t>(i)].name
                                                        : UnicodeString();
}

void TColourSharingListbox::SortTheColours(TColorArraySortType method) {
    TColourNameList& shown = Shown();
    SortColorArray(shown, 0, static_cast<int>(shown.size()) - 1, method, false,
                   [](const TColourAndName& e) { return e.colour; });
    Refresh();
}

bool TColourSharingListbox::Sorted() const {
    return !MyColourArray.empty() && MyColourArray.front().colour != FirstWebColour();
}

void TColourSharingListbox::CorrectForScreenResolucao(double aFontScale) {
    const int ppi = Screen.PixelsPerInch();
    if (static_cast<float>(aFontScale) == currentFontScale && ppi == current_PPI)
        return;
    currentFontScale = static_cast<float>(aFontScale);
    current_PPI = ppi;
    SetItemHeight(ScreenScaled(16, aFontScale));
}

void TColourSharingListbox::SetComponentStyle(int AStyle) {
    fTextColour = GetABaseTMSTextColour(AStyle);
    fBackgroundColour = GetABaseTMSBackgroundColour(AStyle);
    fSelectedText = GetABaseTMSHighlightedTextColour(AStyle);
    fSelectedBackgound = GetABaseTMSHighlightBackgroundColour(AStyle);
    Invalidate();
}

void TColourSharingListbox::MyDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
    if (Index < 0 || Index >= Count() || Index >= static_cast<int>(Shown().size()))
        return;
    const TColourAndName& entry = Shown()[static_cast<size_t>(Index)];
    TTextCanvas* canvas = ItemCanvas();
    const int32_t w = WidthOf(canvas, u"M");
    const int32_t marker_top = Rect.Top + (Rect.Bottom - Rect.Top) / 2 - w / 2;
    const TRect marker = kn::Rect(Rect.Left, marker_top, w, Rect.Top + w);

    const bool selected = (State & (odSelected | odFocused)) != 0;
    canvas->SetBrushStyle(bsSolid);
    canvas->SetBrushColor(fBackgroundColour);
    canvas->FillRect(Rect);
    canvas->SetFontColor(fTextColour);
    if (selected) {
        canvas->SetBrushColor(fSelectedBackgound);
        canvas->FillRect(Rect);
        canvas->SetFontColor(fSelectedText);
    }
    Rect.Left += w;

    // Only a canvas of the window layer draws shapes; a text-only canvas
    // leaves the dot out.
    if (entry.colour == fDefaultColour) {
        if (auto* shapes = dynamic_cast<TCanvas*>(canvas)) {
            const TColor pen = shapes->Pen.Color;
            shapes->Brush.Color = HighLightColor(fSelectedBackgound, kSwatchLightening);
            shapes->Pen.Color = shapes->Brush.Color;
            shapes->Ellipse(marker.Left, marker.Top, marker.Right, marker.Bottom);
            shapes->Pen.Color = pen;
        }
    }

    TRect swatch = kn::Rect(Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1);
    swatch.Right =
        swatch.Left + std::min(swatch.Width(), std::min(WidthOf(canvas, u"99999999"), ClientWidth() / 4));
    canvas->SetBrushStyle(bsSolid);
    canvas->SetBrushColor(entry.colour);
    canvas->FillRect(swatch);

    const UnicodeString text = ItemText(fShowText, Index, entry);
    if (text.empty())
        return;
    canvas->SetBrushStyle(bsClear);
    const uint32_t align = canvas->SetTextAlign(TA_LEFT);
    canvas->ExtTextOut(swatch.Right + w, swatch.Top + 1, 0, nullptr, text);
    canvas->SetTextAlign(align);
}

} // namespace kn
