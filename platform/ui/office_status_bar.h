// The office status bar's state without its widget: panels with text, style,
// width, button switch, image, hint, appearance and progress position, the
// bar's width and screen resolution. The window shows what this holds.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <vector>

namespace kn {

// The office status panel's style numbers.
enum TAdvOfficeStatusPanelStyle : std::uint8_t { psText = 1, psProgress = 8, psImage = 9, psEllipsText = 12 };
enum TAdvOfficeStatusPanelAppearanceStyle : std::uint8_t { psLight = 0, psDark = 1 };
enum TAdvOfficeStatusPanelAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };

struct TAdvOfficeStatusPanel {
    UnicodeString Text;
    TAdvOfficeStatusPanelStyle Style = psText;
    std::int32_t Width = 50;
    bool Button = false;
    std::int32_t ImageIndex = -1;
    UnicodeString Hint;
    TAdvOfficeStatusPanelAppearanceStyle AppearanceStyle = psLight;
    TAdvOfficeStatusPanelAlignment Alignment = taLeftJustify;
    std::int32_t ProgressPosition = 0;
    // A path: a text too wide for the panel loses its middle to "…", so
    // that its start and its file's name show, rather than its end.
    bool ElideMiddle = false;
};

class TAdvOfficeStatusBar {
public:
    explicit TAdvOfficeStatusBar(std::int32_t width = 0, std::int32_t pixels_per_inch = 96)
        : Width(width), PixelsPerInch(pixels_per_inch) {}

    std::int32_t PanelCount() const { return static_cast<std::int32_t>(Panels.size()); }
    // Raises EListError for an index out of range.
    TAdvOfficeStatusPanel& Panel(std::int32_t index);
    const TAdvOfficeStatusPanel& Panel(std::int32_t index) const;
    TAdvOfficeStatusPanel& AddPanel();

    // n pixels at 96 per inch scaled for this bar's screen, rounded.
    std::int32_t DimensionScaledForDPI(std::int32_t n) const;

    // The colour (0x00BBGGRR) a progress panel fills with at the position:
    // the first level colour below the first threshold, the second below the
    // second threshold, the third below 100 % and the fourth when full.
    std::uint32_t ProgressColour(std::int32_t position) const;

    std::vector<TAdvOfficeStatusPanel> Panels;
    std::int32_t Width;
    std::int32_t PixelsPerInch;
    bool ShowHint = false;
    // Lime, yellow, orange and red.
    std::uint32_t ProgressLevelColours[4] = {0x0000FF00, 0x0000FFFF, 0x0000A5FF, 0x000000FF};
    std::int32_t ProgressLevel1Percent = 70;
    std::int32_t ProgressLevel2Percent = 90;
};

} // namespace kn
