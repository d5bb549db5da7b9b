/*
 * Checks that two unpackers split a TMessage's wparam the same way, into a code and a tool, and
 * set Result to 0. They part on lparam, which one answers as an unsigned magnitude and the other
 * as the signed number it was.
 */
#include "components/styledlist/components_and_ControlsU_base.h"

#include <climits>
#include <gtest/gtest.h>

namespace kn {
namespace {

constexpr uint32_t kCommandMessage = 0x0400 + 1; // WM_USER + 1

TEST(MessagesFromCallingProgram, UnpackCodeToolAndSenderAndMarkTheMessageHandled) {
    const struct {
        uint32_t wparam;
        int32_t lparam;
        uint16_t code;
        uint8_t tool;
        uint32_t window;
    } cases[] = {
        {1001u | (16u << 16), -200, 1001, 16, 200},
        {1001u | (16u << 16), 200, 1001, 16, 200},
        // Bits 24 to 31 belong to neither field.
        {0xAB00FFFFu | (0xFFu << 16), 5, 0xFFFF, 0xFF, 5},
        {703, INT_MIN, 703, 0, 0x80000000u},
    };
    for (const auto& c : cases) {
        // Result starts at 99, so a 0 afterwards must have been written by the call. INT_MIN has
        // no positive int32_t, hence the unsigned 0x80000000.
        TMessage msg{kCommandMessage, c.wparam, c.lparam, 99};
        const my_message_type m = MessageFromCallingProgram(msg);
        EXPECT_EQ(m.code_and_tool.code, c.code);
        EXPECT_EQ(m.code_and_tool.calling_tool, c.tool);
        EXPECT_EQ(m.window_which_sent_it, c.window);
        EXPECT_EQ(msg.Result, 0);

        TMessage extra{kCommandMessage, c.wparam, c.lparam, 99};
        const my_extra_message_type e = MessageExtraFromCallingProgram(extra);
        EXPECT_EQ(e.code_and_tool.code, c.code);
        EXPECT_EQ(e.code_and_tool.calling_tool, c.tool);
        EXPECT_EQ(e.additional, c.lparam);
        EXPECT_EQ(extra.Result, 0);
    }
}

} // namespace
} // namespace kn
