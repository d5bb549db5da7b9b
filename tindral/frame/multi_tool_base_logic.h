// The parts of the tool window routines that need no window: which help a
// tool shows, what a controller command or a shared menu command asks for,
// where a new tool window goes and the status-bar texts of counts and rows.
#pragma once

#include "genpack1/basic_types.h"
#include "platform/rtl/types.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>

namespace kn {

// The help context of the Help command (144), by tool number.
inline constexpr std::array<std::int32_t, 18> ToolHelpContexts = {2700, 1910, 2190, 5810, 2480, 5170,
                                                                  1000, 1000, 2570, 5410, 4200, 4150,
                                                                  1000, 5010, 5150, 1000, 1000, 1000};
std::int32_t ToolHelpContext(std::int32_t tool);

// --- Commands of the controller (WM_USER+1)

// What a command of the controller asks of every tool window before the
// window's own handler sees it.
enum class TControllerAction : std::uint8_t {
    none,              // left to the window's own handler
    settings_changed,  // 233: the run log follows the shared settings
    load_list,         // 234, 236, 238, 240: load the lemmatiser's list of a kind
    clear_list,        // 235, 237, 239, 241: clear it
    language_answered, // 701
    terminate,         // 1350
    panic              // 6120, 6121, 6122
};

struct TControllerCommand {
    std::uint16_t code = 0;
    std::uint16_t tool = 0;
    // The absolute value of lParam.
    std::uint32_t value = 0;
};

// The code in the low 16 bits of wParam, the tool in the high 16 bits, the
// value the absolute lParam.
TControllerCommand DecodeCommandWords(std::uint32_t wparam, std::int32_t lparam);
TControllerAction ControllerActionOf(std::uint16_t code);
// The lemmatiser list kind (0 lemma, 1 match, 2 stop, 3 the fourth kind) of
// a load or clear command; -1 for any other code.
std::int32_t LemmatiserListKindOf(std::uint16_t code);
// The panic state a stop command sets: 6120 stop at the end of the file,
// 6121 as soon as possible, 6122 at once (the program then ends).
Tpanic_mode PanicStateOf(std::uint16_t code);

// --- Menu commands shared by every tool

// The code the controller is told for a shared command that hands the work
// to it (60 Colours tells 1260, 145 About tells 951, ...); 0 for any other.
std::uint16_t SharedCommandControllerCode(std::int32_t tag);
// The settings commands (60 to 72) also send the tool's window to the back,
// so that the controller's settings show in front.
bool SharedCommandSendsWindowBack(std::int32_t tag);

// --- Window placement

// The screens as placement sees them.
struct TToolScreenMetrics {
    std::int32_t monitor_count = 1;
    // Left and top of monitor index 1, when there is one.
    std::int32_t second_monitor_left = 0;
    std::int32_t second_monitor_top = 0;
    // The client area of a window filling the screen.
    std::int32_t full_client_width = 0;
    std::int32_t full_client_height = 0;
    std::int32_t caption_height = 0;
    std::int32_t pixels_per_inch = 96;
};

struct TToolWindowPlace {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// n pixels at 96 per inch on a screen of ppi pixels per inch, rounded.
std::int32_t DimensionScaledForDPI(std::int32_t n, std::int32_t ppi);

// A new window of the tool, with tools_open windows of it open: staggered
// by one caption height per tool number, on the second monitor when there
// is one and the default monitor is positive, three quarters of the screen
// but never below 640 x 460 (scaled).
TToolWindowPlace ToolWindowPlacement(const TToolScreenMetrics& screens, std::int32_t tool,
                                     std::int32_t tools_open, std::int32_t default_monitor);

// --- Status-bar texts

// "1 entry", else "%.0n entries".
UnicodeString EntriesText(std::int32_t count);
// "Row %0.n".
UnicodeString RowNumberText(std::int32_t row);

} // namespace kn
