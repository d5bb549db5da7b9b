/*
 * Compares a sample of second-part accessors with the exact wording they must return.
 */
#include "genpack1/GeneralRuntime2Const.h"

#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

TEST(GeneralRuntime2Const, AccessorsGiveTheSuitesWording) {
    using namespace GeneralRuntime2Const;
    // Spaces and placeholders count: KNAnd keeps the blank on either side, and "%s" or "%0.n"
    // comes back unfilled for the caller to format.
    const std::vector<std::pair<UnicodeString, UnicodeString>> cases = {
        {KN1Entry(), u"1 entry"},
        {KNAnd(), u" and "},
        {KNStopAtXBreak(), u"stop at %s break"},
        {KNTagsIncluded(), u"tags included"},
        {KNXNotFound(), u"%s not found"},
        {KNBatchN(), u"Batch (%s) #%0.n"},
        {KNTheseFiles(), u"%s_files"},
        {KNOK(), u"OK"},
        // A name that no message quotes reads as plain English made from the name.
        {KNCannotWriteToX(), u"%s is not available for saving"},
        {KNAreYouSureYouWantTo(), u"Are you sure you want to"},
    };
    for (const auto& [got, want] : cases)
        EXPECT_EQ(got, want);
}

TEST(GeneralRuntime2Const, FirstNameOfThePartIsTheEpisodesText) {
    // This name lacks the KN prefix of the sampled ones above, yet is reached through an accessor
    // in the same way.
    EXPECT_EQ(GeneralRuntime2Const::WESEpisodes(), u"Episodes");
}

} // namespace
} // namespace kn
