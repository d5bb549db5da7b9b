// The suite's own descendants of standard and TMS controls.
//
// TNotepadGrabPanel: a small picture of a printed page. Placed inside a
// control that stands for the sheet of paper, the panel is the printable
// area, drawn as rows of dots like ruled paper, with four grab handles in the
// middle of its edges. Dragging a handle moves one margin; the panel reports
// its new bounds after each step.
#pragma once

#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/basic_types.h"
#include "platform/rtl/types.h"
#include "platform/ui/qt/screen_and_mouse.h"

#include <array>
#include <cstdint>

namespace kn {

enum TWhere : std::uint8_t { t_left, t_top, t_right, t_bottom };
// The grabbed handle when there is none.
inline constexpr std::uint8_t kNoHandleGrabbed = t_bottom + 1;

// Receives the panel's bounds (left, top, right, bottom in its parent).
using TStateMarginsEvent = TMethodEvent<TObject*, TRect>;

class TNotepadGrabPanel : public TMousePanel {
public:
    explicit TNotepadGrabPanel(TComponent* owner);
    ~TNotepadGrabPanel() override;

    // The process style, no handle grabbed, all handles empty.
    void ClearSettings();
    // Colours come from the process style whatever the argument.
    void SetComponentStyle(TTMSStyleNumber style);

    TColor HandleColour() const { return fHandleColour; }
    void SetHandleColour(TColor colour);
    bool Monochrome() const { return fMonochrome; }
    void SetMonochrome(bool value);
    TStateMarginsEvent OnStateMargins() const { return fOnStateMargins; }
    void SetOnStateMargins(const TStateMarginsEvent& event) { fOnStateMargins = event; }
    TWinControl* ParentControl() const { return fParentControl; }
    // Takes the parent's client size and makes the panel's mouse events drag
    // the handles; none clears the settings.
    void SetParentControl(TWinControl* value);

    // Places the panel for margins in inches on a paper of the given size
    // in millimetres; nothing when the parent has no width or height.
    void SetToMargins(const TPrintMarginInches& pmi, std::int32_t papersize_MM_Width,
                      std::int32_t papersize_MM_Height);
    void ShowMargins();
    void RecomputeAllMidpoints();

    void ControlMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void ControlMouseMove(TObject* sender, TShiftState shift, int x, int y);
    void ControlMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);

    // The handle's rectangle in panel coordinates.
    const TRect& Midpoint(TWhere where) const { return midpoints[where]; }
    std::uint8_t GrabbedMidpoint() const { return grabbed_midpoint; }
    bool Altering() const { return altering; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void TakeParentSize();
    void DragGrabbedEdge(int dx, int dy);
    QPoint ScreenPoint(int x, int y);

    int x_width = 0;
    int outer_width = 0;
    int outer_height = 0;
    bool altering = false;
    TRect OuterRect;
    QPoint oldPos;
    std::uint8_t grabbed_midpoint = kNoHandleGrabbed;
    TStateMarginsEvent fOnStateMargins;
    std::array<TRect, 4> midpoints{};
    bool fMonochrome = false;
    TWinControl* fParentControl = nullptr;
    TColor fHandleColour = 0;
};

} // namespace kn
