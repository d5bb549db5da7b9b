/*
 * Gives range-checked access to the bar's panels, scales lengths from 96 pixels per inch to the
 * bar's resolution, and picks a progress colour by threshold.
 */
#include "platform/ui/office_status_bar.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

namespace kn {

TAdvOfficeStatusPanel& TAdvOfficeStatusBar::Panel(std::int32_t index) {
    if (index < 0 || index >= PanelCount()) {
        throw EListError(Format(u"List index out of bounds (%d)", {index}));
    }
    return Panels[static_cast<size_t>(index)];
}

const TAdvOfficeStatusPanel& TAdvOfficeStatusBar::Panel(std::int32_t index) const {
    return const_cast<TAdvOfficeStatusBar*>(this)->Panel(index);
}

TAdvOfficeStatusPanel& TAdvOfficeStatusBar::AddPanel() {
    // Growing the vector may move the panels, so references obtained earlier must not be used
    // after this.
    return Panels.emplace_back();
}

std::int32_t TAdvOfficeStatusBar::DimensionScaledForDPI(std::int32_t n) const {
    // At 144 pixels per inch, 50 becomes 75. Multiplying as double keeps a large n from
    // overflowing.
    return static_cast<std::int32_t>(Round(static_cast<double>(n) * PixelsPerInch / 96.0));
}

std::uint32_t TAdvOfficeStatusBar::ProgressColour(std::int32_t position) const {
    if (position < ProgressLevel1Percent)
        return ProgressLevelColours[0];
    if (position < ProgressLevel2Percent)
        return ProgressLevelColours[1];
    if (position < 100)
        return ProgressLevelColours[2];
    return ProgressLevelColours[3];
}

} // namespace kn
