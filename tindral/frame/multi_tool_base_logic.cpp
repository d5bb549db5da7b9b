/*
 * Turns the numbers that reach a tool window, from controller messages, menu tags and screen
 * measurements, into plain values without touching a window. DecodeCommandWords splits a message,
 * and the code it yields is what ControllerActionOf classifies, with LemmatiserListKindOf and
 * PanicStateOf giving the detail of the list and panic actions. ToolWindowPlacement builds on
 * DimensionScaledForDPI. No state is kept between calls, so their order is free.
 */
#include "tindral/frame/multi_tool_base_logic.h"

#include "genpack1/GeneralRuntime2Const.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kn {

std::int32_t ToolHelpContext(std::int32_t tool) {
    // Both bounds are tested before the cast to an unsigned index; a number past the table gets
    // the same 1000 as a negative one.
    if (tool < 0 || tool >= static_cast<std::int32_t>(ToolHelpContexts.size()))
        return 1000;
    return ToolHelpContexts[static_cast<std::size_t>(tool)];
}

TControllerCommand DecodeCommandWords(std::uint32_t wparam, std::int32_t lparam) {
    TControllerCommand command;
    command.code = static_cast<std::uint16_t>(wparam & 0xFFFF);
    // A wparam of 0x000500EA gives code 234 and tool 5.
    command.tool = static_cast<std::uint16_t>(wparam >> 16);
    // The magnitude of the most negative value is representable unsigned.
    command.value = lparam < 0 ? 0u - static_cast<std::uint32_t>(lparam) : static_cast<std::uint32_t>(lparam);
    return command;
}

TControllerAction ControllerActionOf(std::uint16_t code) {
    switch (code) {
    case 233:
        return TControllerAction::settings_changed;
    case 234:
    case 236:
    case 238:
    case 240:
        return TControllerAction::load_list;
    case 235:
    case 237:
    case 239:
    case 241:
        return TControllerAction::clear_list;
    case 701:
        return TControllerAction::language_answered;
    case 1350:
        return TControllerAction::terminate;
    case 6120:
    case 6121:
    case 6122:
        return TControllerAction::panic;
    default:
        return TControllerAction::none;
    }
}

std::int32_t LemmatiserListKindOf(std::uint16_t code) {
    if (code < 234 || code > 241)
        return -1;
    // Codes come in load and clear pairs, so the halving gives both the same kind: 236 and 237
    // both give 1.
    return (code - 234) / 2;
}

Tpanic_mode PanicStateOf(std::uint16_t code) {
    switch (code) {
    case 6120:
        return panic_stop_at_EOF;
    case 6121:
        return panic_stop_asap;
    case 6122:
        return panic_stop;
    default:
        return panic_no_panic;
    }
}

std::uint16_t SharedCommandControllerCode(std::int32_t tag) {
    switch (tag) {
    case 60:
        return 1260;
    case 61:
        return 1130;
    case 62:
        return 1230;
    case 63:
        return 1600;
    case 64:
        return 1790;
    case 65:
        return 1460;
    case 66:
        return 66;
    case 69:
        return 1240;
    case 71:
        return 4440;
    case 72:
        return 72;
    case 110:
        return 110;
    case 111:
        return 111;
    case 145:
        return 951;
    default:
        return 0;
    }
}

bool SharedCommandSendsWindowBack(std::int32_t tag) {
    // The range keeps out 110, 111 and 145, which have controller codes too; the lookup keeps out
    // 67, 68 and 70, which lie in the range but have none.
    return tag >= 60 && tag <= 72 && SharedCommandControllerCode(tag) != 0;
}

std::int32_t DimensionScaledForDPI(std::int32_t n, std::int32_t ppi) {
    if (ppi <= 0 || ppi == 96)
        return n;
    // The product is taken as a double, so it cannot overflow 32 bits; 460 at 144 per inch gives
    // 690.
    return static_cast<std::int32_t>(std::lround(static_cast<double>(n) * ppi / 96.0));
}

TToolWindowPlace ToolWindowPlacement(const TToolScreenMetrics& screens, std::int32_t tool,
                                     std::int32_t tools_open, std::int32_t default_monitor) {
    const std::int32_t C = screens.caption_height;
    // Each window already open shifts the new one further, so windows of one tool do not cover
    // each other exactly: 2 open at 96 per inch give 48.
    const std::int32_t E =
        DimensionScaledForDPI(tools_open * screens.pixels_per_inch / 4, screens.pixels_per_inch);
    TToolWindowPlace place;
    // With a caption height of 20 and none open, tool 3 goes to left 80 and top 60, counted from
    // the chosen monitor's corner.
    if (screens.monitor_count < 2 || default_monitor <= 0) {
        place.left = E + C * (tool + 1);
        place.top = E + C * 3;
    } else {
        place.left = screens.second_monitor_left + C * (tool + 1) + E;
        place.top = screens.second_monitor_top + C * 3 + E;
    }
    // The division comes first and drops the remainder: a height of 1050 gives 786. At 96 per inch
    // a height of 600 gives 450, so the least height of 460 is used.
    place.height =
        std::max(DimensionScaledForDPI(460, screens.pixels_per_inch), (screens.full_client_height / 4) * 3);
    place.width =
        std::max(DimensionScaledForDPI(640, screens.pixels_per_inch), (screens.full_client_width / 4) * 3);
    return place;
}

UnicodeString EntriesText(std::int32_t count) {
    // Zero takes the plural text, as does a negative count.
    if (count == 1)
        return GeneralRuntime2Const::KN1Entry();
    return Format(GeneralRuntime2Const::KNNEntries(), {static_cast<double>(count)});
}

UnicodeString RowNumberText(std::int32_t row) {
    return Format(GeneralRuntime2Const::KNRowNumber(), {static_cast<double>(row)});
}

} // namespace kn
