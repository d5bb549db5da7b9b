/*
 * Checks how neighbouring characters are counted into a TDigraphTree and how the counts come out
 * as a sorted list. CountDigraphs fills the profile's tree and its total, MakeResults then builds
 * sorted_results, and ResultCount gives the count for the entry at the same index of that list.
 * Results are therefore read only after MakeResults.
 */
#include "platform/rtl/sysutils.h"
#include "platform/testing/allocation_tracking.h"
#include "tools/corpuslint/DigraphTree.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace kn {
namespace {

struct Counted {
    std::int32_t digraphs;
    std::vector<std::pair<UnicodeString, std::int32_t>> entries;
};

// Upper-cases the text before counting, so expected pairs are written in capitals. Names and
// counts are copied out because the list belongs to the tree, which goes away with the local
// profile on return.
Counted CountText(std::u16string_view text, std::int32_t min_freq) {
    sample_array profile;
    profile.Tree = std::make_unique<TDigraphTree>(nullptr, min_freq);
    CountDigraphs(AnsiUpperCase(text), profile, nullptr, false);
    profile.Tree->MakeResults();
    Counted result{profile.digraphs, {}};
    const TMySaveStringList& list = *profile.Tree->sorted_results;
    for (int i = 0; i < list.Count(); ++i)
        result.entries.emplace_back(list[i], profile.Tree->ResultCount(i));
    return result;
}

TEST(TDigraphTree, CountsALetterFollowedByALetterOrASpaceOnly) {
    struct Case {
        std::u16string_view text;
        std::int32_t digraphs;
        std::vector<UnicodeString> entries;
    };
    // In "ox a go" the pairs OX, "X ", "A " and GO count, while " A" and " G" begin with a space
    // and do not. In "a.b" the full stop breaks both possible pairs.
    const Case cases[] = {
        {u"ox a go", 4, {u"A ", u"GO", u"OX", u"X "}},
        {u"a.b", 0, {}},
        // Upper-casing reaches every letter, not only ASCII ones.
        {u"\u00e9a b", 2, {u"A ", u"\u00c9A"}},
    };
    for (const Case& c : cases) {
        const Counted counted = CountText(c.text, 1);
        EXPECT_EQ(counted.digraphs, c.digraphs) << Utf16ToUtf8(c.text);
        std::vector<UnicodeString> names;
        for (const auto& [name, count] : counted.entries)
            names.push_back(name);
        EXPECT_EQ(names, c.entries) << Utf16ToUtf8(c.text);
    }
}

TEST(TDigraphTree, ResultsKeepOnlyDigraphsThatReachMinFreqWithTheirCounts) {
    const Counted counted = CountText(u"abab ab", 2);
    // AB 3, BA 1, "B " 1: all five occurrences are counted before the cut.
    EXPECT_EQ(counted.digraphs, 5);
    // Stops the test on a wrong size, since reading entries[0] of an empty vector would be
    // undefined.
    ASSERT_EQ(counted.entries.size(), 1u);
    EXPECT_EQ(counted.entries[0].first, u"AB");
    EXPECT_EQ(counted.entries[0].second, 3);
}

TEST(TDigraphTree, ManyDistinctDigraphsAllArriveInTheSortedResults) {
    // Enough distinct pairs to grow the table several times and to build a
    // deep tree if the entries arrived in order.
    UnicodeString text;
    // Each round adds the pair (a, a+1) and the pair (a+1, space). The first letter differs from
    // round to round, so 3,000 rounds give 6,000 distinct pairs, each counted once.
    for (char16_t a = 0x4E00; a < 0x4E00 + 3000; ++a) {
        text += a;
        text += static_cast<char16_t>(a + 1);
        text += u' ';
    }
    sample_array profile;
    profile.Tree = std::make_unique<TDigraphTree>(nullptr, 1);
    CountDigraphs(text, profile, nullptr, false);
    profile.Tree->MakeResults();
    EXPECT_EQ(profile.digraphs, 6000);
    EXPECT_EQ(profile.Tree->sorted_results->Count(), 6000);
    EXPECT_TRUE(profile.Tree->sorted_results->Sorted());
    int index = 0;
    EXPECT_TRUE(profile.Tree->sorted_results->Find(u"\u4E10\u4E11", index));
    EXPECT_EQ(profile.Tree->ResultCount(index), 1);
}

TEST(TDigraphTree, CountingALongTextAllocatesOnlyAsItsDistinctPairsGrow) {
    UnicodeString text;
    for (int i = 0; i < 20000; ++i)
        text += u"THE CAT SAT ON THE MAT. ";
    sample_array profile;
    profile.Tree = std::make_unique<TDigraphTree>(nullptr, 1);
    // Opened after the text and the tree are built, and read before MakeResults, so that only
    // allocations made while counting are measured.
    test_support::AllocationScope allocations;
    CountDigraphs(text, profile, nullptr, true);
    // A handful of table growths, nothing per letter (the text has 340,000).
    EXPECT_LT(allocations.Count(), 10u);
    profile.Tree->MakeResults();
    int index = 0;
    ASSERT_TRUE(profile.Tree->sorted_results->Find(u"AT", index));
    // AT occurs in CAT, SAT and MAT, three times per repeat: 3 * 20,000 = 60,000.
    EXPECT_EQ(profile.Tree->ResultCount(index), 60000);
}

} // namespace
} // namespace kn
