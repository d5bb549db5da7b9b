/*
 * Lays out the shared status bar and lets the tools write to its panels. InitStatusBar must come
 * first: it adds the panels, gives each a starting width, then sets up each one by role with the
 * same button setters that callers use later. After that the writers change a panel's text, style,
 * picture or progress position directly in the bar, which holds all the state. Writers that look a
 * panel up with PanelIfAny skip one that does not exist, while those that use bar.Panel need it to
 * be there.
 */
#include "genpack3/statusbar_panel_handlingU.h"

#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "platform/rtl/sysutils.h"

namespace kn {

namespace {

namespace gr1 = GeneralRuntime1Const;
namespace gr2 = GeneralRuntime2Const;

// The base width: 96 pixels scaled for the screen.
std::int32_t BaseWidth(const TAdvOfficeStatusBar& bar) {
    return bar.DimensionScaledForDPI(96);
}

// Null for an index outside the bar; the result points into bar.Panels, and callers here use it at
// once.
TAdvOfficeStatusPanel* PanelIfAny(TAdvOfficeStatusBar& bar, std::int32_t index) {
    return index >= 0 && index < bar.PanelCount() ? &bar.Panels[static_cast<size_t>(index)] : nullptr;
}

// Empty text gives an empty string, since position 0 is a valid start even then.
UnicodeString FirstCharacter(const UnicodeString& text) {
    return text.substr(0, 1);
}

// Sets the panel up for its role; returns with its style and width final
// apart from the wide-text rule.
void SetUpPanelForRole(TAdvOfficeStatusBar& bar, std::int32_t index) {
    const std::int32_t base = BaseWidth(bar);
    const auto role = PanelIndexToPanelFunction(index);
    TAdvOfficeStatusPanel& panel = bar.Panel(index);
    switch (role) {
    case tusp_entries:
    case tusp_info:
        // With a base of 96, a bar wider than 576 gets 96-wide panels; at 576 or less they are 48.
        panel.Width = 6 * base < bar.Width ? base : base / 2;
        break;
    case tusp_overall:
    case tusp_this:
        panel.Style = psProgress;
        panel.Width = base / 2;
        break;
    case tusp_typein_button:
        // The button setter called next blanks the text, so this panel shows no letter until
        // SetStatusbarTypeSetButtonActive runs.
        panel.Hint = gr1::KNTypeIn();
        SetAPanelAsAPLainButton(bar, role);
        break;
    case tusp_set_button:
        panel.Hint = gr1::KNSet();
        SetAPanelAsAPLainButton(bar, role);
        break;
    case tusp_previous:
        SetAPanelAsAPLainButton(bar, role, u"<");
        break;
    case tusp_next:
        SetAPanelAsAPLainButton(bar, role, u">");
        break;
    case tusp_stop:
        // The image setter leaves the width alone, so this panel keeps the quarter base given by
        // InitStatusBar.
        SetAPanelAsAnImageButton(bar, role, kStopButtonImage);
        break;
    case tusp_help:
        // Set here because the button setter never touches the help panel's text.
        panel.Text = gr1::KNHelp();
        SetAPanelAsAPLainButton(bar, role);
        break;
    case tusp_message:
        panel.Width = bar.DimensionScaledForDPI(768);
        break;
    }
}

} // namespace

// Panels are only added, never removed, so calling this again reuses the ones already there.
std::int32_t InitStatusBar(TAdvOfficeStatusBar& bar) {
    bar.ShowHint = true;
    const std::int32_t base = BaseWidth(bar);
    while (bar.PanelCount() < kStatusBarPanelCount) {
        bar.AddPanel();
    }
    // The widths must be set before the roles, because a role that sets no width keeps this one.
    for (std::int32_t i = 0; i < kStatusBarPanelCount; ++i) {
        bar.Panel(i).Width = base / 4;
    }
    std::int32_t x = 0;
    std::int32_t left = 0;
    std::int32_t right = 0;
    for (std::int32_t i = 0; i < kStatusBarPanelCount; ++i) {
        TAdvOfficeStatusPanel& panel = bar.Panel(i);
        // Roles that name no style, such as the message panel, rely on this reset to end up as
        // text.
        panel.Style = psText;
        SetUpPanelForRole(bar, i);
        // Taken before x moves on: with a base of 96 on a wide bar, panel 0 ends at 96, so left is
        // 96 and right is 192.
        if (i == tusp_info) {
            left = x;
            right = x + panel.Width;
        }
        // Progress and image panels are left out by the style test. Plain buttons pass it:
        // unscaled, their width of 24 equals 96 / 4, so they too get the ellipsis style.
        if (panel.Style == psText && panel.Width >= base / 4) {
            panel.Style = psEllipsText;
        }
        x += panel.Width;
    }
    // Edges 96 and 192 pack to 192 * 65536 + 96 = 12583008. The mask keeps the left edge out of
    // the upper half.
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(right) << 16) |
                                     (static_cast<std::uint32_t>(left) & 0xFFFFu));
}

// There is no range check, so pass 0 to 10; the enum is one byte wide and 256 would come out as 0,
// the entries panel.
TUtilitiesStatusPanels PanelIndexToPanelFunction(std::int32_t i) {
    return static_cast<TUtilitiesStatusPanels>(i);
}

void PutAStatusbarInfo(TAdvOfficeStatusBar& bar, std::u16string_view text, TUtilitiesStatusPanels panel) {
    if (TAdvOfficeStatusPanel* p = PanelIfAny(bar, panel)) {
        p->Text = UnicodeString(text);
    }
}

void AddToAStatusbarInfo(TAdvOfficeStatusBar& bar, std::u16string_view text, TUtilitiesStatusPanels panel) {
    if (TAdvOfficeStatusPanel* p = PanelIfAny(bar, panel)) {
        // The space goes in even when the panel is empty, so adding "abc" to nothing gives " abc".
        p->Text += u' ';
        p->Text += text;
    }
}

void PutAStatusbarNumber(TAdvOfficeStatusBar& bar, std::int32_t n, TUtilitiesStatusPanels panel) {
    PutAStatusbarInfo(bar, IntToStr(n), panel);
}

// Turns a progress panel into a text panel. It stays so until SetAPanelAsProgressBar or
// SetAPanelStyle changes it back, as the percent writer sets only the position.
void PutAStatusbarProgressInfo(TAdvOfficeStatusBar& bar, std::u16string_view text,
                               TUtilitiesStatusPanels panel) {
    if (TAdvOfficeStatusPanel* p = PanelIfAny(bar, panel)) {
        p->Style = psText;
        p->Text = UnicodeString(text);
    }
}

bool PutAStatusbarProgressPercent(TAdvOfficeStatusBar& bar, std::int32_t n, TUtilitiesStatusPanels panel) {
    TAdvOfficeStatusPanel* p = PanelIfAny(bar, panel);
    // A missing panel and an unchanged position both answer false, so neither causes a repaint.
    if (p == nullptr || p->ProgressPosition == n) {
        return false;
    }
    p->ProgressPosition = n;
    return true;
}

void SetAPanelAsOrdinaryPanel(TAdvOfficeStatusBar& bar, TUtilitiesStatusPanels panel) {
    TAdvOfficeStatusPanel& p = bar.Panel(panel);
    p.Style = psText;
    p.Button = false;
    p.Text.clear();
}

void SetAPanelAsAnImageButton(TAdvOfficeStatusBar& bar, TUtilitiesStatusPanels panel, std::int32_t image) {
    if (TAdvOfficeStatusPanel* p = PanelIfAny(bar, panel)) {
        p->ImageIndex = image;
        p->Style = psImage;
        p->Button = true;
    }
}

// The width becomes a full base, twice what InitStatusBar gives the progress panels.
void SetAPanelAsProgressBar(TAdvOfficeStatusBar& bar, TUtilitiesStatusPanels panel) {
    TAdvOfficeStatusPanel& p = bar.Panel(panel);
    p.Style = psProgress;
    p.Width = BaseWidth(bar);
    p.Button = false;
}

void SetAPanelAsAPLainButton(TAdvOfficeStatusBar& bar, TUtilitiesStatusPanels panel,
                             std::u16string_view caption) {
    TAdvOfficeStatusPanel& p = bar.Panel(panel);
    p.Style = psText;
    p.Alignment = taCenter;
    p.Width = bar.DimensionScaledForDPI(panel == tusp_help ? 72 : 24);
    p.Button = true;
    // A caption passed for the help panel is ignored, and its existing text stays.
    if (panel != tusp_help) {
        p.Text = UnicodeString(caption);
    }
}

// The empty caption clears the text of any panel but help.
void SetAPanelAsAPLainButton(TAdvOfficeStatusBar& bar, TUtilitiesStatusPanels panel) {
    SetAPanelAsAPLainButton(bar, panel, u"");
}

void SetAPanelStyle(TAdvOfficeStatusBar& bar, TUtilitiesStatusPanels panel,
                    TAdvOfficeStatusPanelStyle style) {
    bar.Panel(panel).Style = style;
}

// Only the picture and the hint change; Button and Style keep their values.
void SetProcessStopButtonVisible(TAdvOfficeStatusBar& bar, TUtilitiesStatusPanels panel, bool visible) {
    if (TAdvOfficeStatusPanel* p = PanelIfAny(bar, panel)) {
        p->ImageIndex = visible ? kStopButtonImage : -1;
        p->Hint = visible ? gr2::KNStop() : UnicodeString();
    }
}

void SetProcessStopButtonVisible(TAdvOfficeStatusBar& bar, bool visible) {
    SetProcessStopButtonVisible(bar, tusp_stop, visible);
}

// The two panels are looked up separately, so a missing one does not stop the other from changing.
void SetPlotPreviousNextButtonsVisible(TAdvOfficeStatusBar& bar, bool visible) {
    if (TAdvOfficeStatusPanel* next = PanelIfAny(bar, tusp_next)) {
        next->Button = visible;
        next->Text = visible ? u">" : u"";
    }
    if (TAdvOfficeStatusPanel* previous = PanelIfAny(bar, tusp_previous)) {
        previous->Button = visible;
        previous->Text = visible ? u"<" : u"";
    }
}

void SetStatusbarTypeSetButtonActive(TAdvOfficeStatusBar& bar, TKeyPressMode mode, bool active) {
    TAdvOfficeStatusPanel* type_in = PanelIfAny(bar, tusp_typein_button);
    TAdvOfficeStatusPanel* set = PanelIfAny(bar, tusp_set_button);
    if (type_in == nullptr || set == nullptr) {
        return;
    }
    // The captions are written on every call, active or not, since the setup leaves both panels
    // blank.
    type_in->Text = FirstCharacter(gr1::KNTypeIn());
    set->Text = FirstCharacter(gr1::KNSet());
    // Both go light first, so at most one ends dark, and a mode other than these two leaves both
    // light.
    type_in->AppearanceStyle = psLight;
    set->AppearanceStyle = psLight;
    if (!active) {
        return;
    }
    if (mode == typing_in) {
        type_in->AppearanceStyle = psDark;
    } else if (mode == setting_categories) {
        set->AppearanceStyle = psDark;
    }
}

void ClearTheStatusBar(TAdvOfficeStatusBar& bar) {
    for (TAdvOfficeStatusPanel& panel : bar.Panels) {
        // Buttons keep their captions, but a dark type-in or set button still turns light below.
        if (!panel.Button) {
            panel.Text.clear();
        }
        panel.AppearanceStyle = psLight;
    }
}

} // namespace kn
