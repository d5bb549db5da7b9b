/*
 * Checks the punctuation tables that tell sentence-ending marks from the rest. The basic table is
 * compared with its exact three characters, while the two longer ones are tested for order,
 * duplicates and chosen members.
 */
#include "genpack1/sentence_terminators.h"
#include "platform/rtl/character.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace kn {
namespace {

bool Holds(const auto& set, char16_t c) {
    return std::find(set.begin(), set.end(), c) != set.end();
}

TEST(SentenceTerminators, SetsHoldDistinctPunctuationAndNeverOverlap) {
    EXPECT_EQ(basic_sent_terminators, (std::array<char16_t, 3>{u'!', u'.', u'?'}));
    // Both longer tables go into this one set, so a failed insert shows a repeat within a table as
    // well as a character shared by the two.
    std::set<char16_t> all;
    for (char16_t c : other_sent_terminators) {
        EXPECT_TRUE(all.insert(c).second) << std::hex << int(c);
        EXPECT_TRUE(IsPunctuation(c)) << std::hex << int(c);
    }
    for (char16_t c : punct_not_ending_sent)
        EXPECT_TRUE(all.insert(c).second) << std::hex << int(c);
    // Ranges were expanded with both ends included.
    EXPECT_TRUE(Holds(punct_not_ending_sent, u'\u055A'));
    EXPECT_TRUE(Holds(punct_not_ending_sent, u'\u055F'));
    EXPECT_TRUE(Holds(punct_not_ending_sent, u'\u2E18'));
    // Direct neighbour of U+2E18, so it pins where that range begins.
    EXPECT_FALSE(Holds(punct_not_ending_sent, u'\u2E17'));
    EXPECT_TRUE(Holds(other_sent_terminators, u'\u3002'));
    EXPECT_TRUE(std::is_sorted(punct_not_ending_sent.begin(), punct_not_ending_sent.end()));
    EXPECT_TRUE(std::is_sorted(other_sent_terminators.begin(), other_sent_terminators.end()));
}

} // namespace
} // namespace kn
