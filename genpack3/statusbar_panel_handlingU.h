// The status bar every tool window shares: eleven panels, each with a fixed
// role, and the writers through which the tools fill them.
#pragma once

#include "genpack1/Kdef.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/office_status_bar.h"

#include <cstdint>

namespace kn {

// A panel's index is its role's ordinal.
enum TUtilitiesStatusPanels : std::uint8_t {
    tusp_entries,
    tusp_info,
    tusp_overall,
    tusp_this,
    tusp_typein_button,
    tusp_set_button,
    tusp_previous,
    tusp_next,
    tusp_stop,
    tusp_help,
    tusp_message
};

inline constexpr std::int32_t kStatusBarPanelCount = 11;
// The stop button's picture in the main image list.
inline constexpr std::int32_t kStopButtonImage = 168;

// Sets the bar up with its eleven panels; answers panel 1's left edge in the
// low 16 bits and its right edge in the high 16 bits.
std::int32_t InitStatusBar(TAdvOfficeStatusBar& bar);
TUtilitiesStatusPanels PanelIndexToPanelFunction(std::int32_t i);

// These do nothing for a panel the bar does not have.
void PutAStatusbarInfo(TAdvOfficeStatusBar& bar, std::u16string_view text, TUtilitiesStatusPanels panel);
void AddToAStatusbarInfo(TAdvOfficeStatusBar& bar, std::u16string_view text, TUtilitiesStatusPanels panel);
void PutAStatusbarNumber(TAdvOfficeStatusBar& bar, std::int32_t n, TUtilitiesStatusPanels panel);
void PutAStatusbarProgressInfo(TAdvOfficeStatusBar& bar, std::u16string_view text,
                               TUtilitiesStatusPanels panel);
// Answers whether the position changed, so callers repaint only then.
bool PutAStatusbarProgressPercent(TAdvOfficeStatusBar& bar, std::int32_t n, TUtilitiesStatusPanels panel);
void SetAPanelAsAnImageButton(TAdvOfficeStatusBar& bar, TUtilitiesStatusPanels panel, std::int32_t image);
void SetProcessStopButtonVisible(TAdvOfficeStatusBar& bar, TUtilitiesStatusPanels panel, bool visible);
void SetProcessStopButtonVisible(TAdvOfficeStatusBar& bar, bool visible);
void SetPlotPreviousNextButtonsVisible(TAdvOfficeStatusBar& bar, bool visible);
void SetStatusbarTypeSetButtonActive(TAdvOfficeStatusBar& bar, TKeyPressMode mode, bool active);
// Text panels lose their text; every panel's appearance becomes normal.
void ClearTheStatusBar(TAdvOfficeStatusBar& bar);

// These expect an existing panel (EListError otherwise).
void SetAPanelAsOrdinaryPanel(TAdvOfficeStatusBar& bar, TUtilitiesStatusPanels panel);
void SetAPanelAsProgressBar(TAdvOfficeStatusBar& bar, TUtilitiesStatusPanels panel);
void SetAPanelAsAPLainButton(TAdvOfficeStatusBar& bar, TUtilitiesStatusPanels panel,
                             std::u16string_view caption);
void SetAPanelAsAPLainButton(TAdvOfficeStatusBar& bar, TUtilitiesStatusPanels panel);
void SetAPanelStyle(TAdvOfficeStatusBar& bar, TUtilitiesStatusPanels panel, TAdvOfficeStatusPanelStyle style);

} // namespace kn
