/*
 * Shows named colours in a list box and in a combo box, each row being a colour swatch with text.
 * A row is only an index into the array returned by Shown(), which is either MyColourArray, shared
 * by the boxes, or the box's own copy; the Qt items hold no colours. Sorting therefore reorders
 * the array itself, and a change to the shared array reaches another box only when that box draws
 * or refreshes again. In the combo, a delegate for the list and an event filter for the closed box
 * both go through PaintItem, which lets DrawItem paint into an image and copies that to the
 * screen. The combo also keeps an optional label placed beside it.
 */
#include "components/styledlist/ColourListBoxesAndCombos.h"

#include "genpack1/TMS_utils.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/graphics.h"
#include "platform/ui/qt/screen_and_mouse.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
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

// An index outside the list gives 0, which is also the value of black, so a caller that must tell
// the two apart has to check the index itself.
TColor ColourAt(const TColourNameList& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].colour : 0;
}

// Without a selection the index is -1, and the name is then empty.
UnicodeString NameAt(const TColourNameList& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].name : UnicodeString();
}

// The first entry of exactly c, else the nearest; -1 for an empty list.
int IndexForColour(const TColourNameList& list, TColor c) {
    const auto exact =
        std::find_if(list.begin(), list.end(), [c](const TColourAndName& e) { return e.colour == c; });
    return exact != list.end() ? static_cast<int>(exact - list.begin()) : NearestColourIndex(c, list);
}

// The bounds are inclusive: three entries are sorted from 0 to 2, and an empty list gives an upper
// bound of -1.
void SortByColour(TColourNameList& list, TColorArraySortType method) {
    SortColorArray(list, 0, static_cast<int>(list.size()) - 1, method, false,
                   [](const TColourAndName& e) { return e.colour; });
}

// A one-pixel frame inside the rectangle in the brush's colour.
void FrameRect(TTextCanvas* canvas, const TRect& r) {
    // The right and bottom edges of a rectangle lie outside it, so the last row is at Bottom - 1
    // and the last column at Right - 1.
    canvas->FillRect(Rect(r.Left, r.Top, r.Right, r.Top + 1));
    canvas->FillRect(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
    canvas->FillRect(Rect(r.Left, r.Top, r.Left + 1, r.Bottom));
    canvas->FillRect(Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
}

// The combo's list items are drawn by the combo on a canvas.
class TColourComboDelegate : public QStyledItemDelegate {
public:
    TColourComboDelegate(TColourSharingCombo* combo, QObject* parent)
        : QStyledItemDelegate(parent), combo_(combo) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Translates Qt's state flags into the owner-draw flags that DrawItem understands.
        TOwnerDrawState state = 0;
        if (option.state & QStyle::State_Selected)
            state |= odSelected;
        if (option.state & QStyle::State_HasFocus)
            state |= odFocused;
        combo_->PaintItem(*painter, index.row(), option.rect, state);
    }

private:
    TColourSharingCombo* combo_;
};

// Paints the closed box's face with the chosen colour drawn as in the list:
// its items' text is a blank, so the style's own face would show an empty
// box whatever colour is chosen.
class TColourComboFace : public QObject {
public:
    TColourComboFace(TColourSharingCombo* combo, QComboBox* box) : QObject(box), combo_(combo), box_(box) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning false lets the box handle its other events as usual.
        if (watched != box_ || event->type() != QEvent::Paint)
            return false;
        QStylePainter painter(box_);
        QStyleOptionComboBox option;
        option.initFrom(box_);
        option.editable = false;
        option.frame = true;
        option.subControls = QStyle::SC_All;
        // This draws the frame and the arrow but no item text, leaving the field free for the
        // colour.
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field =
            box_->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box_);
        // With nothing chosen the index is -1 and the field stays empty.
        if (box_->currentIndex() >= 0)
            combo_->PaintItem(painter, box_->currentIndex(), field, 0);
        // Returning true stops the event here; otherwise the box would go on to paint its own face
        // over this one.
        return true;
    }

private:
    TColourSharingCombo* combo_;
    QComboBox* box_;
};

// Joins the requested parts with single blanks, in a fixed order. The fifth entry, with index 4,
// colour 0x808080 and name Gray, gives "005 00808080 Gray" when all three are asked for. An empty
// set gives an empty string, and MyDrawItem then draws the swatch alone.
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
    // In this style the list box knows only how many rows there are. Refresh() supplies the number
    // and MyDrawItem looks up the contents.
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

// Must follow any change to the number of colours. The selection is kept by row and not by colour,
// so after a sort the same row may stand for another colour. A row that no longer exists is not
// selected again.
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
    // The copy lets the box go on showing the same colours, and later sorts leave the shared array
    // alone. It is made anew at each change to the own array, so an order given to an earlier copy
    // is lost.
    if (!Value)
        fOwnArray = MyColourArray;
    Refresh();
}

TColor TColourSharingListbox::GetAColour(int i) const {
    return ColourAt(Shown(), i);
}

TColor TColourSharingListbox::GetASelected() const {
    return GetAColour(ItemIndex());
}

// If the exact colour is missing, the nearest one is selected. Setting a colour and reading it
// back can therefore give a different value.
void TColourSharingListbox::SetASelected(TColor c) {
    const int index = IndexForColour(Shown(), c);
    // The items of a virtual list box are only counted, so the row is set here.
    List()->setCurrentRow(index >= 0 && index < Count() ? index : -1);
}

UnicodeString TColourSharingListbox::SelectedColourName() const {
    return NameAt(Shown(), ItemIndex());
}

// With the shared array in use this changes the order for the other boxes too, but only this one
// is refreshed here.
void TColourSharingListbox::SortTheColours(TColorArraySortType method) {
    SortByColour(Shown(), method);
    Refresh();
}

bool TColourSharingListbox::Sorted() const {
    return !MyColourArray.empty() && MyColourArray.front().colour != FirstWebColour();
}

void TColourSharingListbox::CorrectForScreenResolucao(double aFontScale) {
    const int ppi = Screen.PixelsPerInch();
    // The scale is stored as a float, so the argument has to be narrowed before comparing. A
    // double 1.1 never equals the stored float 1.1, and the row height would be set again on each
    // call.
    if (static_cast<float>(aFontScale) == currentFontScale && ppi == current_PPI)
        return;
    currentFontScale = static_cast<float>(aFontScale);
    current_PPI = ppi;
    SetItemHeight(ScreenScaled(16, aFontScale));
}

// Looks up the style's four colours once and keeps them, so that MyDrawItem need not ask for them
// at each row.
void TColourSharingListbox::SetComponentStyle(int AStyle) {
    fTextColour = GetABaseTMSTextColour(AStyle);
    fBackgroundColour = GetABaseTMSBackgroundColour(AStyle);
    fSelectedText = GetABaseTMSHighlightedTextColour(AStyle);
    fSelectedBackgound = GetABaseTMSHighlightBackgroundColour(AStyle);
    Invalidate();
}

void TColourSharingListbox::MyDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
    // Both limits are needed: the shared array can become shorter through another user before this
    // box has refreshed its count.
    if (Index < 0 || Index >= Count() || Index >= static_cast<int>(Shown().size()))
        return;
    const TColourAndName& entry = Shown()[static_cast<size_t>(Index)];
    TTextCanvas* canvas = ItemCanvas();
    // The width of an M is the unit of the layout: it is the column kept for the dot and the gap
    // between swatch and text.
    const int32_t w = WidthOf(canvas, u"M");
    const int32_t marker_top = Rect.Top + (Rect.Bottom - Rect.Top) / 2 - w / 2;
    // The parameter Rect hides the function of that name, hence the kn:: in front.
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
    // The column is left free on every row, with or without a dot, so that the swatches line up.
    Rect.Left += w;

    // Only a canvas of the window layer draws shapes; a text-only canvas
    // leaves the dot out.
    if (entry.colour == fDefaultColour) {
        if (auto* shapes = dynamic_cast<TCanvas*>(canvas)) {
            const TColor pen = shapes->Pen.Color;
            shapes->Brush.Color = HighLightColor(fSelectedBackgound, kSwatchLightening);
            shapes->Pen.Color = shapes->Brush.Color;
            shapes->Ellipse(marker.Left, marker.Top, marker.Right, marker.Bottom);
            // Only the pen is put back, since the brush gets its colour for the swatch just below.
            shapes->Pen.Color = pen;
        }
    }

    TRect swatch = kn::Rect(Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1);
    // The swatch is as wide as the smallest of three widths: the rest of the row, eight digits,
    // and a quarter of the box. With 150, 56 and 160 / 4 = 40 pixels it becomes 40, which leaves
    // room for the text in a narrow box.
    swatch.Right =
        swatch.Left + std::min(swatch.Width(), std::min(WidthOf(canvas, u"99999999"), ClientWidth() / 4));
    canvas->SetBrushStyle(bsSolid);
    canvas->SetBrushColor(entry.colour);
    canvas->FillRect(swatch);

    const UnicodeString text = ItemText(fShowText, Index, entry);
    if (text.empty())
        return;
    // A clear brush keeps the text from painting a block of the swatch's colour behind itself.
    canvas->SetBrushStyle(bsClear);
    const uint32_t align = canvas->SetTextAlign(TA_LEFT);
    canvas->ExtTextOut(swatch.Right + w, swatch.Top + 1, 0, nullptr, text);
    canvas->SetTextAlign(align);
}

// ---------------------------------------------------------------------------
// The combo box

TColourSharingCombo::TColourSharingCombo(TComponent* AOwner) : TCustomComboBox(AOwner) {
    Combo()->setEditable(false);
    // The delegate gets the Qt box as its parent and is deleted with it; the event filter below is
    // owned in the same way.
    Combo()->setItemDelegate(new TColourComboDelegate(this, Combo()));
    Combo()->installEventFilter(new TColourComboFace(this, Combo()));
    SetParentFont(true);
    GetColours();
}

TColourSharingCombo::~TColourSharingCombo() = default;

const TColourNameList& TColourSharingCombo::Shown() const {
    return fUsesSharedArray ? MyColourArray : fOwnArray;
}

TColourNameList& TColourSharingCombo::Shown() {
    return fUsesSharedArray ? MyColourArray : fOwnArray;
}

// Adds one blank item per colour, since the box needs only the right number of rows. Clearing the
// items loses the selection, so its row is noted first and set again afterwards. The other methods
// here only repaint, so this has to be called again when the shared array changes its length.
void TColourSharingCombo::GetColours() {
    const int selected = ItemIndex();
    Items().Clear();
    for (size_t i = 0; i < MyColourArray.size(); ++i)
        Items().Add(u" ");
    SetItemIndex(selected);
}

void TColourSharingCombo::SetUseSharedArray(bool Value) {
    if (Value == fUsesSharedArray)
        return;
    fUsesSharedArray = Value;
    // The copy has the same colours in the same order as the shared array, so the items can stay
    // and a repaint is enough.
    if (!Value)
        fOwnArray = MyColourArray;
    Combo()->update();
}

TColor TColourSharingCombo::GetAColour(int i) const {
    return ColourAt(Shown(), i);
}

TColor TColourSharingCombo::GetSelected() const {
    return GetAColour(ItemIndex());
}

// Takes the nearest colour if there is no exact match; an empty array gives -1, which means no
// selection.
void TColourSharingCombo::SetSelected(TColor c) {
    SetItemIndex(IndexForColour(Shown(), c));
}

UnicodeString TColourSharingCombo::SelectedColourName() const {
    return NameAt(Shown(), ItemIndex());
}

// The chosen row stays while the colours move, so the selected colour can change. The repaint
// brings the closed box into line with it.
void TColourSharingCombo::SortTheColours(TColorArraySortType method) {
    SortByColour(Shown(), method);
    Combo()->update();
}

UnicodeString TColourSharingCombo::GetLabelCaption() const {
    return FLabel != nullptr ? FLabel->Caption() : UnicodeString();
}

void TColourSharingCombo::SetLabelCaption(std::u16string_view Value) {
    // The label is created with the first caption. The other label setters may come earlier: they
    // just store their value, and UpdateLabel() applies the font, margin and position once there
    // is a label.
    if (FLabel == nullptr) {
        FLabel = new TLabel(this);
        // The label is placed in the combo's own parent, beside the box and not inside it, so its
        // bounds use the same coordinates as the box's.
        FLabel->SetParent(Parent());
        FLabel->SetFont(Font());
    }
    FLabel->SetCaption(Value);
    UpdateLabel();
}

void TColourSharingCombo::SetLabelPosition(TLabelPosition Value) {
    FLabelPosition = Value;
    if (FLabel != nullptr)
        UpdateLabel();
}

void TColourSharingCombo::SetLabelMargin(int Value) {
    FLabelMargin = Value;
    if (FLabel != nullptr)
        UpdateLabel();
}

void TColourSharingCombo::SetLabelTransparent(bool Value) {
    FLabelTransparent = Value;
    if (FLabel != nullptr)
        UpdateLabel();
}

void TColourSharingCombo::SetLabelFont(const TFont& Value) {
    FLabelFont = Value;
    // From here UpdateLabel() uses the label's own font instead of the box's.
    FParentFnt = false;
    if (FLabel != nullptr)
        UpdateLabel();
}

// Switching this on enables an existing label at once. Switching it off has no effect until
// Loaded(), which disables the label of a disabled box.
void TColourSharingCombo::SetLabelAlwaysEnabled(bool Value) {
    FlabelAlwaysEnabled = Value;
    if (Value && FLabel != nullptr)
        FLabel->SetEnabled(true);
}

void TColourSharingCombo::Loaded() {
    SetBounds(Left(), Top(), Width(), Height());
    if (FLabel != nullptr && !Enabled() && !FlabelAlwaysEnabled)
        FLabel->SetEnabled(false);
    FParentFnt = ParentFont();
    UpdateLabel();
}

// The font has to be set before the position is worked out, because the label's size is measured
// with it.
void TColourSharingCombo::UpdateLabel() {
    if (FLabel == nullptr)
        return;
    FLabel->SetFont(FParentFnt ? Font() : FLabelFont);
    UpdateLabelPos();
}

// Measures the caption in the label's font and places the label by the box's current bounds, so it
// has to run again after each change to the font, caption, margin or bounds.
void TColourSharingCombo::UpdateLabelPos() {
    if (FLabel == nullptr)
        return;
    TCanvas measure;
    measure.Font = FLabel->Font();
    TRect text = Rect(0, 0, 1000, 255);
    // DT_CALCRECT draws nothing and only stores the needed size in the rectangle. DT_NOPREFIX
    // makes an ampersand count as an ordinary character.
    measure.DrawText(FLabel->Caption(), text, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    const int t = text.Width();
    const int h = text.Height();
    FLabel->SetBounds(FLabel->Left(), FLabel->Top(), t, h);
    const int L = Left(), T = Top(), W = Width(), H = Height(), m = FLabelMargin, lw = t;
    // These starting values put the label to the left, level with the box's top, its right edge
    // one margin away. With the box at 100, a label 40 wide and a margin of 5 it starts at 55 and
    // ends at 95. The cases below change only what differs.
    int top = T, left = L - t - m;
    switch (FLabelPosition) {
    case lpLeftTop:
        break;
    case lpLeftCenter:
        top = T + (H - h) / 2;
        break;
    case lpLeftBottom:
        top = T + H - h;
        break;
    case lpTopLeft:
        top = T - h - m;
        left = L;
        break;
    case lpBottomLeft:
        top = T + H + m;
        left = L;
        break;
    // In this and the next two positions the margin runs from the label's left edge to the box's,
    // whatever the caption's width, so labels of different lengths start in one column. The margin
    // has to be at least the label's width to keep the two apart.
    case lpLeftTopLeft:
        left = L - m;
        break;
    case lpLeftCenterLeft:
        top = T + (H - h) / 2;
        left = L - m;
        break;
    case lpLeftBottomLeft:
        top = T + H - h;
        left = L - m;
        break;
    // A label wider than the box sticks out equally on both sides: widths of 100 and 60 shift it
    // 20 to the left of the box.
    case lpTopCenter:
        top = T - h - m;
        left = L + (W - lw) / 2;
        break;
    case lpBottomCenter:
        top = T + H + m;
        left = L + (W - lw) / 2;
        break;
    }
    FLabel->SetBounds(left, top, t, h);
}

// The label is a separate control and does not move with the box, so it is placed again after each
// move and, below, after each resize.
void TColourSharingCombo::moveEvent(QMoveEvent* event) {
    TCustomComboBox::moveEvent(event);
    UpdateLabelPos();
}

void TColourSharingCombo::resizeEvent(QResizeEvent* event) {
    TCustomComboBox::resizeEvent(event);
    UpdateLabelPos();
}

void TColourSharingCombo::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
    if (Index < 0 || Index >= static_cast<int>(Shown().size()))
        return;
    const TColourAndName& entry = Shown()[static_cast<size_t>(Index)];
    TTextCanvas* canvas = ItemCanvas();
    canvas->SetBrushStyle(bsSolid);
    canvas->FillRect(Rect);
    // Remembers the row's background, which is put back before the text is drawn; otherwise the
    // frame's colour would still be set.
    const TColor brush = canvas->GetBrushColor();

    const int32_t side = Rect.Height();
    // The swatch is a square inset by one pixel: a row 20 high gives one of 18 by 18.
    const TRect swatch = kn::Rect(Rect.Left + 1, Rect.Top + 1, Rect.Left + side - 1, Rect.Bottom - 1);
    canvas->SetBrushColor(entry.colour);
    canvas->FillRect(swatch);
    // One channel above 192 is enough to count as light and get a black frame. Silver, with 192 in
    // each channel, does not count. A darker colour gets a white frame when selected, to stand out
    // from the highlight, and otherwise a frame in its own colour, which does not show.
    const bool light = RedOf(entry.colour) > 192 || GreenOf(entry.colour) > 192 || BlueOf(entry.colour) > 192;
    const bool selected = (State & odSelected) != 0;
    canvas->SetBrushColor(light ? clBlack : selected ? clWhite : entry.colour);
    FrameRect(canvas, swatch);

    canvas->SetBrushColor(brush);
    const int32_t text_height = MeasuredText(canvas, entry.name).cy;
    const uint32_t align = canvas->SetTextAlign(TA_LEFT);
    // Clipping to the row cuts off a name that is too long, and half the leftover height centres
    // it vertically.
    canvas->ExtTextOut(swatch.Right + 5, Rect.Top + (Rect.Height() - text_height) / 2, ETO_CLIPPED, &Rect,
                       entry.name);
    canvas->SetTextAlign(align);
}

// Draws one item into an off-screen image and copies it to the painter, so the list's rows and the
// closed box's face look alike. DrawItem works from 0,0 and never sees the item's real place.
void TColourSharingCombo::PaintItem(QPainter& painter, int index, const QRect& rect, TOwnerDrawState state) {
    if (rect.isEmpty())
        return;
    // The image is kept between calls and replaced only when the size changes, since neighbouring
    // rows usually have the same size.
    if (!buffer_ || buffer_->size() != rect.size())
        buffer_ = std::make_unique<QImage>(rect.size(), QImage::Format_RGB32);
    canvas_.SetDevice(buffer_.get());
    canvas_.Font = Font();
    // The palette is that of the drop-down list even for the closed box, so both use the same
    // background and text colours.
    const QPalette palette = Combo()->view()->palette();
    const QColor back = palette.color((state & odSelected) != 0 ? QPalette::Highlight : QPalette::Base);
    const QColor text = palette.color((state & odSelected) != 0 ? QPalette::HighlightedText : QPalette::Text);
    canvas_.Brush.Color = FromQRgb(back.rgb());
    canvas_.Font.Color = FromQRgb(text.rgb());
    TTextCanvas* saved = item_canvas_;
    // The item canvas is cleared while DrawItem runs and put back afterwards, so a drawing already
    // under way gets its own canvas back.
    item_canvas_ = nullptr;
    DrawItem(index, Rect(0, 0, rect.width(), rect.height()), state);
    item_canvas_ = saved;
    // Detaches the canvas so that it does not go on pointing at an image that a later call may
    // replace.
    canvas_.SetDevice(nullptr);
    painter.drawImage(rect.topLeft(), *buffer_);
}

} // namespace kn
