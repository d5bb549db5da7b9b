/*
 * Checks the lookup from help numbers to page names: samples with and without a "#" anchor, the
 * fallback to the start page, and the size and limits of the whole table.
 */
#include "genpack3/korvane_help_numbers.h"

#include <gtest/gtest.h>
#include <string>

namespace kn {
namespace {

using Korvane_help_numbers::HelpFnameFromN;

TEST(HelpNumbers, NumbersNamePagesAndAnchors) {
    const struct {
        std::int32_t n;
        const char16_t* page;
    } cases[] = {
        {1000, u"getting_started"},
        {1010, u"Splitter"},
        {1115, u"installation#install_removable_drive"},
        {1191, u"text_characteristics#end_of_section"},
        {2182, u"korvanecontrollertindralsett#TindralCharactersToSave"},
        {3390, u"file_not_found_error"},
        {4852, u"Mark-up_changes"},
        {4853, u"Mark-up_changes#From_Column_tagged"},
        {5880, u"Export_KWDB_data"},
        {5890, u"File_deleter"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HelpFnameFromN(c.n), c.page) << c.n;
    }
}

TEST(HelpNumbers, NumbersOutsideTheTableGiveTheStartPage) {
    // 1190 and 4851 lie just below known numbers, so a lookup that took the nearest entry would
    // fail here.
    for (std::int32_t n : {0, -1, 999, 1190, 3055, 4851, 5900, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(HelpFnameFromN(n), u"getting_started") << n;
    }
}

TEST(HelpNumbers, TheTableHolds485NumbersFrom1000To5890) {
    int named = 0;
    std::int32_t lowest = 0, highest = 0;
    // Any new entry between 0 and 6000 changes the count below, unless it names the start page.
    for (std::int32_t n = 0; n <= 6000; ++n) {
        // 1000 names the start page itself, so it counts by its number.
        if (n == 1000 || HelpFnameFromN(n) != u"getting_started") {
            ++named;
            // Zero can mean "none yet" because number 0 itself gives the start page and is not
            // counted.
            if (lowest == 0) {
                lowest = n;
            }
            highest = n;
        }
    }
    EXPECT_EQ(named, 485);
    EXPECT_EQ(lowest, 1000);
    EXPECT_EQ(highest, 5890);
}

} // namespace
} // namespace kn
