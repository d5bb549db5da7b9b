/*
 * Shows a page area as a panel inside a parent control and lets the user drag its four edges to
 * set print margins. Attaching a parent records its client size and connects the mouse handlers;
 * margins in inches are then scaled to panel bounds. A press starts a drag, moves first find a
 * handle and then shift its edge while reporting the new bounds, and the release ends it. Hit
 * testing and painting share the handle squares, which are in panel coordinates and must be
 * recomputed after a size change.
 */
#include "components/styledlist/My_StyledTMSComponents.h"

#include "genpack1/Rectangle_utilities.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/ZivUdaVu.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/graphics.h"

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

namespace kn {
namespace {

constexpr TColor kBlack = 0x000000;
constexpr TColor kGrey = 0x808080;
constexpr int kMostDots = 100;
constexpr int kMostRows = 101;
constexpr int kPageInset = 3;
constexpr int kLeastEdge = 2;

// Right and bottom count as inside, so a handle from 0 to 8 accepts nine positions along that
// axis.
bool Contains(const TRect& r, int x, int y) {
    return x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom;
}

bool IsSizingCursor(TCursor cursor) {
    return cursor == crSizeNS || cursor == crSizeWE;
}

// Divides before multiplying, so the remainder is dropped first: 500 gives 166 * 2 = 332, not 333.
int TwoThirds(int extent) {
    return (extent / 3) * 2;
}

} // namespace

TNotepadGrabPanel::TNotepadGrabPanel(TComponent* owner) : TMousePanel(owner) {
    SetBounds(Left(), Top(), 100, 150);
    SetCaption(u"");
    ClearSettings();
}

TNotepadGrabPanel::~TNotepadGrabPanel() {
    if (GetCapture() == this) {
        ReleaseCapture();
    }
}

void TNotepadGrabPanel::ClearSettings() {
    SetComponentStyle(Global_TMSStyle);
    grabbed_midpoint = kNoHandleGrabbed;
    midpoints.fill(TRect{});
}

// The argument is ignored: both colours come from Global_TMSStyle, which must already hold the new
// style. A colour given through SetHandleColour is replaced.
void TNotepadGrabPanel::SetComponentStyle(TTMSStyleNumber /*style*/) {
    SetColor(GetABaseTMSBackgroundColour(Global_TMSStyle));
    fHandleColour = GetABaseTMSTextColour_MOSTFREQUENT(Global_TMSStyle);
    update();
}

void TNotepadGrabPanel::SetHandleColour(TColor colour) {
    fHandleColour = colour;
    update();
}

void TNotepadGrabPanel::SetMonochrome(bool value) {
    fMonochrome = value;
    update();
}

// Needs a non-null fParentControl. The size is a snapshot, so it has to be taken again after the
// parent's client area changes.
void TNotepadGrabPanel::TakeParentSize() {
    QWidget* client = fParentControl->ClientWidget();
    outer_width = client->width();
    outer_height = client->height();
    OuterRect = Rect(0, 0, outer_width, outer_height);
}

void TNotepadGrabPanel::SetParentControl(TWinControl* value) {
    fParentControl = value;
    // The zero sizes left here make SetToMargins return before it divides by them.
    if (value == nullptr) {
        outer_width = 0;
        outer_height = 0;
        OuterRect = TRect{};
        ClearSettings();
        return;
    }
    TakeParentSize();
    RecomputeAllMidpoints();
    SetOnMouseDown(TMouseEvent(this, &TNotepadGrabPanel::ControlMouseDown));
    SetOnMouseMove(TMouseMoveEvent(this, &TNotepadGrabPanel::ControlMouseMove));
    SetOnMouseUp(TMouseEvent(this, &TNotepadGrabPanel::ControlMouseUp));
    update();
}

// Each handle is a square with the width of an "x", centred on its edge. With a width of 100 and s
// = 8, mid_x is 46, so the top handle spans 46 to 54 and the right one 92 to 100.
void TNotepadGrabPanel::RecomputeAllMidpoints() {
    const int s = fontMetrics().horizontalAdvance(QLatin1Char('x'));
    x_width = s;
    const int w = Width();
    const int h = Height();
    const int mid_x = (w - s) / 2;
    const int mid_y = (h - s) / 2;
    midpoints[t_left] = Rect(0, mid_y, s, mid_y + s);
    midpoints[t_top] = Rect(mid_x, 0, mid_x + s, s);
    midpoints[t_right] = Rect(w - s, mid_y, w, mid_y + s);
    midpoints[t_bottom] = Rect(mid_x, h - s, mid_x + s, h);
}

void TNotepadGrabPanel::SetToMargins(const TPrintMarginInches& pmi, std::int32_t papersize_MM_Width,
                                     std::int32_t papersize_MM_Height) {
    // Attaching the same parent again refreshes the outer size before the scales are worked out
    // from it.
    SetParentControl(fParentControl);
    if (outer_width == 0 || outer_height == 0) {
        return;
    }
    // The scales are paper inches per inch of parent on the screen. Taking inch_to_mm as 25.4,
    // paper 254 mm wide is 10 inches and a parent of 480 pixels at 96 per inch is 5, so sx is 2
    // and a margin of 1 inch becomes 96 * 1 / 2 = 48 pixels.
    const float p = static_cast<float>(Screen.PixelsPerInch());
    const float sx =
        (static_cast<float>(papersize_MM_Width) / inch_to_mm) / (static_cast<float>(outer_width) / p);
    const float sy =
        (static_cast<float>(papersize_MM_Height) / inch_to_mm) / (static_cast<float>(outer_height) / p);
    const auto pixels = [&](TPrintMargins m, float scale) {
        return static_cast<int>(Round(static_cast<float>(p * pmi[m] / scale)));
    };
    const int left = pixels(pr_left, sx);
    const int right = pixels(pr_right, sx);
    const int top = pixels(pr_top, sy);
    const int bottom = pixels(pr_bottom, sy);
    SetBounds(left, top, outer_width - left - right, outer_height - top - bottom);
    RecomputeAllMidpoints();
    update();
}

// Reports the panel's edges in the parent's coordinates, not margin widths: the right margin is
// outer_width less the rectangle's Right.
void TNotepadGrabPanel::ShowMargins() {
    if (fOnStateMargins) {
        fOnStateMargins(this, Rect(Left(), Top(), Left() + Width(), Top() + Height()));
    }
}

// Positions are taken on the screen: the panel itself moves while its edge
// is dragged.
QPoint TNotepadGrabPanel::ScreenPoint(int x, int y) {
    return mapToGlobal(QPoint(x, y));
}

void TNotepadGrabPanel::ControlMouseDown(TObject* sender, TMouseButton button, TShiftState /*shift*/, int x,
                                         int y) {
    auto* control = dynamic_cast<TWinControl*>(sender);
    if (button != mbLeft || control == nullptr) {
        return;
    }
    altering = true;
    SetCapture(control);
    oldPos = ScreenPoint(x, y);
}

void TNotepadGrabPanel::ControlMouseMove(TObject* /*sender*/, TShiftState /*shift*/, int x, int y) {
    if (!altering) {
        return;
    }
    const QPoint now = ScreenPoint(x, y);
    // The screen cursor doubles as the drag state: until it is a sizing cursor, moves only look
    // for a handle under the pointer. Finding one leaves oldPos alone, so the next move also
    // applies the distance covered on the way: a press at 300, a grab at 302 and a move to 305
    // shift the edge by 5.
    if (!IsSizingCursor(Screen.Cursor())) {
        for (std::uint8_t where = t_left; where <= t_bottom; ++where) {
            if (Contains(midpoints[where], x, y)) {
                grabbed_midpoint = where;
                Screen.SetCursor(where == t_top || where == t_bottom ? crSizeNS : crSizeWE);
                return;
            }
        }
        grabbed_midpoint = kNoHandleGrabbed;
        Screen.SetCursor(crDefault);
        oldPos = now;
        return;
    }
    DragGrabbedEdge(now.x() - oldPos.x(), now.y() - oldPos.y());
    ShowMargins();
    oldPos = now;
}

// Moves one edge and keeps the opposite one in place. With outer_width 300 the left edge stays
// within 2 to 200 and the right within 200 to 300, so a left edge at 190 dragged by 30 stops at
// 200.
void TNotepadGrabPanel::DragGrabbedEdge(int dx, int dy) {
    const int left = Left();
    const int top = Top();
    const int right = left + Width();
    const int bottom = top + Height();
    switch (grabbed_midpoint) {
    case t_left: {
        const int new_left = std::min(TwoThirds(outer_width), std::max(kLeastEdge, left + dx));
        SetBounds(new_left, top, right - new_left, Height());
        break;
    }
    case t_top: {
        const int new_top = std::min(TwoThirds(outer_height), std::max(kLeastEdge, top + dy));
        SetBounds(left, new_top, Width(), bottom - new_top);
        break;
    }
    case t_right: {
        const int new_right = std::max(TwoThirds(outer_width), std::min(outer_width, right + dx));
        SetBounds(left, top, new_right - left, Height());
        break;
    }
    case t_bottom: {
        const int new_bottom = std::max(TwoThirds(outer_height), std::min(outer_height, bottom + dy));
        SetBounds(left, top, Width(), new_bottom - top);
        break;
    }
    default:
        break;
    }
}

void TNotepadGrabPanel::ControlMouseUp(TObject* /*sender*/, TMouseButton /*button*/, TShiftState /*shift*/,
                                       int /*x*/, int /*y*/) {
    if (!altering) {
        return;
    }
    // Resetting the cursor makes the next press search for a handle again, since grabbed_midpoint
    // keeps its old value.
    Screen.SetCursor(crDefault);
    ReleaseCapture();
    // The handles kept their old places during the drag and are now fitted to the new size.
    RecomputeAllMidpoints();
    update();
    altering = false;
}

void TNotepadGrabPanel::paintEvent(QPaintEvent* /*event*/) {
    TCanvas canvas(this);
    const TRect client = Rect(0, 0, Width(), Height());
    canvas.Brush.Color = GetABaseTMSBackgroundColour(Global_TMSStyle);
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(client);

    const TRect page = ShrinkRect(client, kPageInset);
    int dots = 2;
    // Finds the longest row of dots narrower than the page; if each dot took 3 pixels, a page of
    // 100 would get 33. Two dots are used even when they do not fit.
    for (int n = kMostDots; n >= 2; --n) {
        if (canvas.TextWidth(UnicodeString(n, u'.')) < page.Width()) {
            dots = n;
            break;
        }
    }
    const UnicodeString row(dots, u'.');
    const int row_height = std::max(1, canvas.TextHeight(u"x"));
    // Stays clear to the end, so the handles and the border are drawn as outlines and do not cover
    // the dots.
    canvas.Brush.Style = bsClear;
    for (int i = 0, top = page.Top; i < kMostRows && top < page.Bottom - kPageInset; ++i, top += row_height) {
        canvas.TextOut(page.Left, top, row);
    }

    canvas.Pen.Color = fMonochrome ? kBlack : fHandleColour;
    for (const TRect& handle : midpoints) {
        canvas.Rectangle(handle);
    }
    canvas.Pen.Color = fMonochrome ? kGrey : GetABaseTMSTextColour_SEARCHWORD(Global_TMSStyle);
    canvas.Rectangle(client);
}

} // namespace kn
