/*
 * Shows a remaining-time estimate, resets up-down controls and places a secondary window beside
 * the main one. Placement is split in two: PositionNearMainForm refreshes the shared Work_Area and
 * moves the window, while PlaceNearMainForm only calculates the position.
 */
#include "genpack3/minimal_form_stuff.h"

#include "genpack1/Kdef_timing.h"
#include "platform/ui/app_services.h"

#include <algorithm>

namespace kn {
namespace {

constexpr double kSecondsBeforeEstimate = 45;
constexpr double kSecondsPerDay = 86400;

} // namespace

void TryToDoElapsedTime(TEditView* edit, int32_t done, int32_t total, int32_t less) {
    // The null test comes first, so no time is read without an edit box. ElapsedTime counts in
    // days, hence the conversion to seconds.
    if (edit != nullptr && ElapsedTime(false) * kSecondsPerDay > kSecondsBeforeEstimate)
        edit->ShowText(MessageOfEstimatedTimeRemaining(done, total - less));
}

void EnsureUPDownOK(TUpDownView* updown) {
    updown->SetRange(-10000, 10000);
    updown->SetPosition(0);
}

TPoint PlaceNearMainForm(const TRect& form, const TRect& main, const TWorkAreaRect& work_area) {
    TPoint place;
    bool fits;
    if (work_area.Right - main.Right < main.Left) {
        place.X = main.Left - form.Width();
        // Must be tested before clamping, which would hide a negative X. With main.Left 300 and
        // width 400, X is -100: it does not fit, and X becomes 0.
        fits = place.X >= 0;
        place.X = std::max(place.X, 0);
    } else {
        const int32_t limit = work_area.Right - form.Width();
        fits = main.Right <= limit;
        place.X = std::min(main.Right, limit);
    }
    if (fits)
        place.Y = main.Top;
    else if (work_area.Bottom - main.Bottom < main.Top)
        place.Y = std::max(main.Top - form.Height(), 0);
    else
        place.Y = std::min(main.Bottom, work_area.Bottom - form.Height());
    return place;
}

void PositionNearMainForm(TWindowView& form, const TWindowView& main) {
    if (!main.Showing())
        return;
    // If the desktop gives no work area, the previous Work_Area stays in use.
    if (TRect screen; DesktopWorkArea(screen))
        Work_Area = {screen.Left, screen.Top, screen.Right, screen.Bottom};
    const TPoint place = PlaceNearMainForm(form.Bounds(), main.Bounds(), Work_Area);
    form.MoveTo(place.X, place.Y);
}

} // namespace kn
