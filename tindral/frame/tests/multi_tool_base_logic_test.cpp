/*
 * Checks the rules of the tool windows that need no window: where a window is placed, how a
 * controller message is split and what its code asks for, which menu commands are passed on, and
 * the help pages and status texts. The functions are called with plain values and tested on their
 * results alone, so no fixture or order of calls is needed. The tables include numbers just
 * outside the ranges to show where these end.
 */
#include "tindral/frame/multi_tool_base_logic.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

// Three quarters of 1920 x 1040 is 1440 x 780, while 800 x 560 would give 600 x 420 and is raised
// to 640 x 460. Each open window moves the place by 24 both ways, from 144, 114 with one to 168,
// 138 with two. On the second screen its left edge is added: 1920 + 168 = 2088.
TEST(ToolWindowPlacement, StaggersByToolAndOpenWindowsAndTakesThreeQuartersOfTheScreen) {
    struct Case {
        const char* screens;
        TToolScreenMetrics metrics;
        std::int32_t tools_open;
        std::int32_t default_monitor;
        TToolWindowPlace place;
    };
    TToolScreenMetrics one_large{1, 0, 0, 1920, 1040, 30, 96};
    TToolScreenMetrics one_small{1, 0, 0, 800, 560, 30, 96};
    TToolScreenMetrics two{2, 1920, 0, 1920, 1040, 30, 96};
    const Case cases[] = {
        {"one, 1920 x 1040", one_large, 2, 1, {168, 138, 1440, 780}},
        {"one, 800 x 560 (at least 640 x 460)", one_small, 1, 1, {144, 114, 640, 460}},
        {"two, default monitor 1", two, 2, 1, {2088, 138, 1440, 780}},
        {"two, default monitor 0 stays on the first", two, 2, 0, {168, 138, 1440, 780}},
    };
    for (const Case& c : cases) {
        const TToolWindowPlace place = ToolWindowPlacement(c.metrics, 3, c.tools_open, c.default_monitor);
        EXPECT_EQ(place.left, c.place.left) << c.screens;
        EXPECT_EQ(place.top, c.place.top) << c.screens;
        EXPECT_EQ(place.width, c.place.width) << c.screens;
        EXPECT_EQ(place.height, c.place.height) << c.screens;
    }
}

// The smallest size is scaled by 144 / 96, so 640 x 460 becomes 960 x 690. It wins even though the
// screen is only 400 x 300.
TEST(ToolWindowPlacement, TheSmallestWindowGrowsWithTheScreensResolution) {
    const TToolScreenMetrics screen{1, 0, 0, 400, 300, 30, 144};
    const TToolWindowPlace place = ToolWindowPlacement(screen, 0, 0, 0);
    EXPECT_EQ(place.width, 960);
    EXPECT_EQ(place.height, 690);
    EXPECT_EQ(place.left, 30);
}

TEST(ControllerCommands, DecodeCodeToolAndTheValueOfANegativeLParam) {
    // The low word holds the code and the high word the tool; the value is the size of the
    // negative lparam.
    const TControllerCommand command = DecodeCommandWords(6121u | (3u << 16), -77);
    EXPECT_EQ(command.code, 6121);
    EXPECT_EQ(command.tool, 3);
    EXPECT_EQ(command.value, 77u);
    // The size of INT32_MIN does not fit a signed 32-bit number, so the value has to be unsigned
    // and must not be found by negating a signed one.
    EXPECT_EQ(DecodeCommandWords(1, INT32_MIN).value, 2147483648u);
}

TEST(ControllerCommands, EachSharedCodeHasItsActionAndOthersAreLeftToTheWindow) {
    struct Case {
        std::uint16_t code;
        TControllerAction action;
        std::int32_t list_kind;
        Tpanic_mode panic;
    };
    // From 234 to 241 an even code loads and the odd one after it clears, and the list kind is
    // (code - 234) / 2: 238 gives 2 and 241 gives 3. The neighbours 233, 242 and 6123 mark the
    // ends of the ranges. A kind of -1 means the code concerns no list.
    const Case cases[] = {
        {233, TControllerAction::settings_changed, -1, panic_no_panic},
        {234, TControllerAction::load_list, 0, panic_no_panic},
        {235, TControllerAction::clear_list, 0, panic_no_panic},
        {237, TControllerAction::clear_list, 1, panic_no_panic},
        {238, TControllerAction::load_list, 2, panic_no_panic},
        {241, TControllerAction::clear_list, 3, panic_no_panic},
        {242, TControllerAction::none, -1, panic_no_panic},
        {701, TControllerAction::language_answered, -1, panic_no_panic},
        {1350, TControllerAction::terminate, -1, panic_no_panic},
        {6120, TControllerAction::panic, -1, panic_stop_at_EOF},
        {6121, TControllerAction::panic, -1, panic_stop_asap},
        {6122, TControllerAction::panic, -1, panic_stop},
        {6123, TControllerAction::none, -1, panic_no_panic},
        {613, TControllerAction::none, -1, panic_no_panic},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ControllerActionOf(c.code), c.action) << c.code;
        EXPECT_EQ(LemmatiserListKindOf(c.code), c.list_kind) << c.code;
        EXPECT_EQ(PanicStateOf(c.code), c.panic) << c.code;
    }
}

TEST(SharedCommands, SettingsCommandsTellTheControllerAndSendTheWindowBack) {
    const std::pair<std::int32_t, std::uint16_t> told[] = {
        {60, 1260}, {61, 1130}, {62, 1230}, {63, 1600}, {64, 1790}, {65, 1460}, {66, 66},
        {69, 1240}, {71, 4440}, {72, 72},   {110, 110}, {111, 111}, {145, 951}};
    for (const auto& [tag, code] : told)
        EXPECT_EQ(SharedCommandControllerCode(tag), code) << tag;
    // A result of 0 means there is nothing to tell.
    for (const std::int32_t tag : {2, 3, 12, 26, 67, 68, 70, 144, 221})
        EXPECT_EQ(SharedCommandControllerCode(tag), 0) << tag;
    EXPECT_TRUE(SharedCommandSendsWindowBack(60));
    EXPECT_TRUE(SharedCommandSendsWindowBack(72));
    // Telling the controller and going back are separate answers: 110 and 145 have a code but
    // leave the window where it is.
    EXPECT_FALSE(SharedCommandSendsWindowBack(67));
    EXPECT_FALSE(SharedCommandSendsWindowBack(110));
    EXPECT_FALSE(SharedCommandSendsWindowBack(145));
}

TEST(ToolHelp, EachToolHasItsHelpAndUnknownToolsTheGeneralPage) {
    EXPECT_EQ(ToolHelpContext(3), 5810);
    EXPECT_EQ(ToolHelpContext(1), 1910);
    EXPECT_EQ(ToolHelpContext(13), 5010);
    // Numbers without a page of their own, below and above the range alike, fall back to 1000.
    EXPECT_EQ(ToolHelpContext(17), 1000);
    EXPECT_EQ(ToolHelpContext(18), 1000);
    EXPECT_EQ(ToolHelpContext(-1), 1000);
}

TEST(StatusTexts, CountsAndRowsWithThousandsSeparators) {
    EXPECT_EQ(EntriesText(1), u"1 entry");
    // Only exactly one entry takes the singular; zero is a plural.
    EXPECT_EQ(EntriesText(0), u"0 entries");
    EXPECT_EQ(EntriesText(2500), u"2,500 entries");
    EXPECT_EQ(RowNumberText(1234567), u"Row 1,234,567");
    EXPECT_EQ(RowNumberText(8), u"Row 8");
}

} // namespace
} // namespace kn
