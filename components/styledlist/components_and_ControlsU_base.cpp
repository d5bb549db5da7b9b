/*
 * Splits a suite message into its parts and sets its result to 0; the two public functions share
 * the wParam decoding and differ in whether lParam loses its sign.
 */
#include "components/styledlist/components_and_ControlsU_base.h"

namespace kn {

namespace {

// For example, 0x000302BF gives code 703 and calling tool 3; the top eight bits are ignored.
Tcode_and_tool CodeAndTool(const TMessage& msg) {
    Tcode_and_tool result{};
    result.code = static_cast<uint16_t>(msg.WParam & 0xFFFFu);
    result.calling_tool = static_cast<uint8_t>((msg.WParam >> 16) & 0xFFu);
    return result;
}

// |lParam| in unsigned arithmetic, so that the most negative value gives
// 0x80000000 instead of overflowing.
uint32_t AbsoluteValue(int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    return value < 0 ? 0u - bits : bits;
}

} // namespace

my_message_type MessageFromCallingProgram(TMessage& msg) {
    my_message_type result{};
    result.code_and_tool = CodeAndTool(msg);
    result.window_which_sent_it = AbsoluteValue(msg.LParam);
    msg.Result = 0;
    return result;
}

my_extra_message_type MessageExtraFromCallingProgram(TMessage& msg) {
    my_extra_message_type result{};
    result.code_and_tool = CodeAndTool(msg);
    result.additional = msg.LParam;
    msg.Result = 0;
    return result;
}

} // namespace kn
