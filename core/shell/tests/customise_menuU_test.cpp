/*
 * Checks which menu command tags a list type is offered, how list types fall into menu groups, and
 * how a walk over menu tags recognises one it has met. Sets are turned into sorted vectors before
 * they are compared, so that a mismatch prints as plain tag numbers. The offered commands hang on
 * two globals, the current tool and the next-version flag; the fixture pins both before a test
 * body and puts them back afterwards.
 */
#include "core/shell/customise_menuU.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/my_types_mini.h"

#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

// Probes the tags in rising order, so the result is sorted and free of duplicates and two sets can
// be compared as vectors. A tag above 231 would go unseen here.
std::vector<int> TagsIn(const TMenu_tag_set& set) {
    std::vector<int> tags;
    for (int tag = 0; tag <= 231; ++tag)
        if (HasTag(set, tag))
            tags.push_back(tag);
    return tags;
}

// Runs a test as another tool, with the next version's commands off.
class CommandSetsTest : public ::testing::Test {
protected:
    // Both globals are saved before they are overwritten. A test may change them again in its
    // body, as the one on no list in use does, because TearDown restores the saved values and not
    // the ones set here.
    void SetUp() override {
        saved_tool_ = current_tool_var;
        saved_reserved_ = Global_Reserved_For_Next_version;
        Global_Reserved_For_Next_version = false;
        current_tool_var = tt_devodore;
    }
    void TearDown() override {
        current_tool_var = saved_tool_;
        Global_Reserved_For_Next_version = saved_reserved_;
    }

private:
    tool_type saved_tool_ = tt_shell;
    bool saved_reserved_ = false;
};

TEST(TagListsTest, RangesAndSingleTagsAreRead) {
    // A range includes both its ends, so "0-2" gives 0, 1 and 2, and blanks on either side of a
    // comma are passed over.
    EXPECT_EQ(TagsIn(Tags("0-2, 7,9 ,231")), (std::vector<int>{0, 1, 2, 7, 9, 231}));
    EXPECT_TRUE(TagsIn(Tags("")).empty());
    // Even a full set answers false just outside its range, on both sides.
    EXPECT_FALSE(HasTag(Tags("0-231"), -1));
    EXPECT_FALSE(HasTag(Tags("0-231"), 232));
}

TEST_F(CommandSetsTest, WordListOffersAlphabeticalSortsOnlyInAlphabeticalOrder) {
    const std::vector<int> sorts = {96, 97, 98, 99, 126, 127, 202};
    const TMenu_tag_set alph = MenuTagsForTool(lt_word_list, grid_alph_order);
    const TMenu_tag_set freq = MenuTagsForTool(lt_word_list, grid_freq_order);
    const TMenu_tag_set other = MenuTagsForTool(lt_word_list, grid_statistics);
    for (int tag : sorts) {
        EXPECT_TRUE(HasTag(alph, tag)) << tag;
        EXPECT_FALSE(HasTag(freq, tag)) << tag;
        EXPECT_FALSE(HasTag(other, tag)) << tag;
    }
    // These two tags belong to both word orders, so the statistics grid is the only one of the
    // three without them.
    for (int tag : {89, 194}) {
        EXPECT_TRUE(HasTag(alph, tag)) << tag;
        EXPECT_TRUE(HasTag(freq, tag)) << tag;
        EXPECT_FALSE(HasTag(other, tag)) << tag;
    }
}

TEST_F(CommandSetsTest, MarkingAndJoiningFollowWhetherTheListTypeIsLemmatisable) {
    // Tag 48 stands only among the losses: a type that cannot be lemmatised must lack it, while
    // nothing is asked about it for one that can.
    const std::vector<int> gains = {18, 19, 20, 47, 167, 208};
    const std::vector<int> losses = {18, 19, 20, 47, 48, 167, 208};
    for (int type = 0; type < kListTypeCount; ++type) {
        const auto list_type = TKorvaneList(type);
        const TMenu_tag_set set = MenuTagsForTool(list_type, grid_freq_order);
        if (LemmatisableListTypes.Contains(list_type)) {
            for (int tag : gains)
                EXPECT_TRUE(HasTag(set, tag)) << "type " << type << " tag " << tag;
        } else if (list_type != lt_aligner_list && list_type != lt_aligner_plaintext_list &&
                   list_type != lt_viewer_list) {
            // The aligner has to hold tag 20, as the end of this test shows, so a blanket absence
            // cannot be asked of it.
            for (int tag : losses)
                EXPECT_FALSE(HasTag(set, tag)) << "type " << type << " tag " << tag;
        }
    }
    // The aligner keeps "Unjoin" from its own row without gaining "Join rows".
    const TMenu_tag_set aligner = MenuTagsForTool(lt_aligner_list, grid_viewer_aligned);
    EXPECT_TRUE(HasTag(aligner, 20));
    EXPECT_FALSE(HasTag(aligner, 19));
}

TEST_F(CommandSetsTest, KeyWordsDatabaseNeverOffersChangeLanguage) {
    // The keyword list shows that 164 is on offer elsewhere, and 211 below shows that the
    // database's set is not merely empty.
    EXPECT_TRUE(HasTag(MenuTagsForTool(lt_keyword_list, grid_zuruvizo), 164));
    EXPECT_FALSE(HasTag(MenuTagsForTool(lt_KW_database_list, grid_KWDbase), 164));
    EXPECT_TRUE(HasTag(MenuTagsForTool(lt_KW_database_list, grid_KWDbase), 211));
}

TEST_F(CommandSetsTest, RowsBuiltOnAnotherTypeApplyTheRequestedTypesLemmaRuleLast) {
    const TMenu_tag_set losses = Tags("18-20, 47, 48, 167, 208");
    struct Case {
        TKorvaneList type;
        TKorvaneList built_on;
        TMenu_tag_set added;
    };
    const Case cases[] = {
        {lt_detailed_consistency_relations_list, lt_word_list, {}},
        {lt_index_relationship_list, lt_devodore_index_list, {}},
        {lt_associate_list, lt_keyword_list, Tags("43")},
    };
    for (const Case& c : cases) {
        // The losses come off after the union, so a lemma tag inherited from the built-on type
        // still goes when the requested type is not lemmatisable.
        TMenu_tag_set expected = MenuTagsForTool(c.built_on, grid_alph_order) + c.added;
        if (!LemmatisableListTypes.Contains(c.type))
            expected = expected - losses;
        EXPECT_EQ(TagsIn(MenuTagsForTool(c.type, grid_alph_order)), TagsIn(expected)) << int(c.type);
    }
}

TEST_F(CommandSetsTest, ListTypesWithoutCommandsGiveTheEmptySet) {
    for (int type : {31, 32, 41, 43, 200})
        EXPECT_TRUE(MenuTagsForTool(TKorvaneList(type), grid_none).Empty()) << type;
}

TEST_F(CommandSetsTest, NoListInUseOffersTheCommonCommandsOfTheTool) {
    struct Case {
        tool_type tool;
        bool next_version;
        TMenu_tag_set expected;
    };
    // Against the first tool, the viewer lacks 8, 66, 69 and 72, and tt_tindral lacks only 72. The
    // next-version flag adds 146 to the latter, turning "144, 145" into "144-146".
    const Case cases[] = {
        {tt_devodore, false, Tags("3, 8, 60-66, 69, 71, 72, 80, 91, 144, 145, 161, 207")},
        {tt_viewer_aligner, false, Tags("3, 60-65, 71, 80, 91, 144, 145, 161, 207")},
        {tt_tindral, false, Tags("3, 8, 60-66, 69, 71, 80, 91, 144, 145, 161, 207")},
        {tt_tindral, true, Tags("3, 8, 60-66, 69, 71, 80, 91, 144-146, 161, 207")},
    };
    for (const Case& c : cases) {
        current_tool_var = c.tool;
        Global_Reserved_For_Next_version = c.next_version;
        EXPECT_EQ(TagsIn(MenuTagsForTool(lt_none_in_use, grid_none)), TagsIn(c.expected)) << int(c.tool);
    }
}

TEST(ListTypeMenuGroupTest, ListTypesShareTheLayoutOfTheirGroup) {
    struct Case {
        int type;
        int group;
    };
    // Adding 128 to a type leaves its group alone: 147 answers like 19, and 135 like 7.
    const Case cases[] = {{0, 0},  {19, 0},  {1, 1},        {11, 1},     {18, 1},  {24, 1},
                          {5, 10}, {10, 10}, {12, 10},      {13, 10},    {14, 10}, {7, 7},
                          {2, 2},  {42, 42}, {128 + 19, 0}, {128 + 7, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(int(ListTypeMenuGroup(TKorvaneList(c.type))), c.group) << c.type;
}

TEST(MenuTagsMetOnceTest, CommandTagsPassOnceAndOtherTagsAlways) {
    // FirstMeeting both asks and records, so the order of calls matters and one walk object has to
    // serve the whole test.
    TMenuTagsMetOnce walk;
    EXPECT_TRUE(walk.FirstMeeting(185));
    EXPECT_FALSE(walk.FirstMeeting(185));
    EXPECT_TRUE(walk.FirstMeeting(0));
    EXPECT_FALSE(walk.FirstMeeting(0));
    EXPECT_TRUE(walk.FirstMeeting(224));
    EXPECT_FALSE(walk.FirstMeeting(224));
    // Each value comes twice running, so a tag wrongly recorded would fail on its second turn. The
    // recorded range ends at 224; negative tags and those from 225 on pass every time.
    for (intptr_t tag : {-999, -999, -1, -1, 225, 225, 231, 231})
        EXPECT_TRUE(walk.FirstMeeting(tag)) << tag;
}

} // namespace
} // namespace kn
