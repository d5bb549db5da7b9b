#include "tindral/frame/MainToolsF_logic.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(SaveQuestion, AsksOnlyAboutModifiedDataWhenTheSettingsAskAndAFailedSaveCancels) {
    struct Case {
        const char* what;
        bool modified;
        bool ask_setting;
        int answer;
        bool save_succeeds;
        int result;
        bool asked;
        bool saved;
    };
    const Case cases[] = {
        {"nothing modified", false, true, kSaveYes, true, kSaveNothingAsked, false, false},
        {"setting off", true, false, kSaveYes, true, kSaveNothingAsked, false, false},
        {"Cancel", true, true, kSaveCancel, true, kSaveCancel, true, false},
        {"No", true, true, kSaveNo, true, kSaveNo, true, false},
        {"Yes, saved", true, true, kSaveYes, true, kSaveYes, true, true},
        {"Yes, save failed", true, true, kSaveYes, false, kSaveCancel, true, true},
    };
    for (const Case& c : cases) {
        bool asked = false;
        bool saved = false;
        const int result = SaveQuestionAnswer(
            c.modified, c.ask_setting,
            [&] {
                asked = true;
                return c.answer;
            },
            [&] {
                saved = true;
                return c.save_succeeds;
            });
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(asked, c.asked) << c.what;
        EXPECT_EQ(saved, c.saved) << c.what;
    }
}

TEST(SaveQuestion, NamesEachModifiedKindOnce) {
    TKorvaneList_set kinds;
    EXPECT_EQ(ModifiedKindsText(kinds), u"");
    kinds.Include(lt_zudedevance_list);
    kinds.Include(lt_notes);
    EXPECT_EQ(ModifiedKindsText(kinds), u"zudedevance, notes");
    kinds.Include(lt_KW_plot_list);
    kinds.Include(lt_zudedevance_plot_list);
    EXPECT_EQ(ModifiedKindsText(kinds), u"zudedevance, plot, notes");
}

TEST(TwoColumnHeaders, TheFirstTakesTheWidthGivenAndTheSecondTheRest) {
    const std::vector<TStringAndIntegerRec> headings = MakeTwoColumnHeaders(u"a", u"b", 60);
    ASSERT_EQ(headings.size(), 2u);
    EXPECT_EQ(headings[0].s, u"a");
    EXPECT_EQ(headings[0].i, 60);
    EXPECT_EQ(headings[1].s, u"b");
    EXPECT_EQ(headings[1].i, 40);
}

TEST(GoToRow, ShowsTheRowTenBelowTheTopAndStopsAtTheLastRow) {
    struct Case {
        std::int32_t row;
        std::int32_t top_row;
        std::int32_t expected_top;
        std::int32_t expected_row;
    };
    // 100 data rows below the heading row: the last row is 100.
    const Case cases[] = {
        {12, 40, 2, 13}, {11, 40, 40, 12}, {150, 1, 140, 100}, {0, 5, 5, 1}, {99, 1, 89, 100}};
    for (const Case& c : cases) {
        const TGridRowPlace place = GoToRowPlace(c.row, c.top_row, 100);
        EXPECT_EQ(place.top_row, c.expected_top) << c.row;
        EXPECT_EQ(place.row, c.expected_row) << c.row;
    }
}

TEST(TagsAsPrefix, OfferedOnlyForTagsThatAreKeptAndNotYetPrefixes) {
    const struct {
        bool carries;
        TVoxtalTagTreatment treatment;
        TVoxtalTagVisibility visibility;
        bool offered;
    } cases[] = {
        {true, wltt_include_tags, wltd_no_tags, true},
        {true, wltt_only_tagged_words, wltd_tags_as_suffix, true},
        {false, wltt_include_tags, wltd_no_tags, false},
        {true, wltt_exclude_tags, wltd_no_tags, false},
        {true, wltt_include_tags, wltd_tags_as_prefix, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TagsAsPrefixWorthOffering(c.carries, c.treatment, c.visibility), c.offered)
            << c.carries << " " << int(c.treatment) << " " << int(c.visibility);
}

} // namespace
} // namespace kn
