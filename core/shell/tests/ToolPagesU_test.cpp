/*
 * Pins the rules that fit menu items to a tool, its list type and its grid, and also the style
 * names and the list-loaded messages. The item cases build a facts record, pass it to
 * FitMenuItemForList with an item's tag and whether the command is offered, and read visibility,
 * caption, check or ruler from the result. TakeNewMenuFitting is tested through a record that it
 * updates between calls, so the order of those calls matters. One case also depends on a
 * program-wide flag, which it puts back.
 */
#include "core/shell/ToolPagesU.h"
#include "genpack1/Kdef_timing.h"

#include <gtest/gtest.h>
#include <set>

namespace kn {
namespace {

// Sets the tool and the list type and leaves the other facts at their defaults, so a test that
// needs a column, a list or media tags sets them itself.
TMenuFitFacts Facts(tool_type tool, TKorvaneList list_type) {
    TMenuFitFacts facts;
    facts.tool = tool;
    facts.list_type = list_type;
    return facts;
}

TEST(MenuFitting, ASecondFitForTheSameListTypeAndGridKindChangesNothing) {
    TMenuFittingRec last;
    // A fresh record must count as not yet fitted even for the "none" values; otherwise a menu
    // would miss its first fitting.
    EXPECT_TRUE(TakeNewMenuFitting(last, lt_none_in_use, grid_none)) << "the first fitting always fits";
    EXPECT_FALSE(TakeNewMenuFitting(last, lt_none_in_use, grid_none));
    EXPECT_TRUE(TakeNewMenuFitting(last, lt_word_list, grid_none));
    // The list type is the same as in the call before, so the change of grid kind alone has to
    // bring a new fitting.
    EXPECT_TRUE(TakeNewMenuFitting(last, lt_word_list, grid_kw_plot));
    EXPECT_FALSE(TakeNewMenuFitting(last, lt_word_list, grid_kw_plot));
    EXPECT_EQ(last.for_list, lt_word_list);
    EXPECT_EQ(last.for_grid, grid_kw_plot);
}

TEST(MenuFitting, ClustersRelationshipsAndExportFollowTheWordListToolsOwnRules) {
    struct Case {
        intptr_t tag;
        tool_type tool;
        TKorvaneList list_type;
        bool visible_when_offered;
    };
    for (const Case& c : {
             // In the word-list tool: a word list never shows them ...
             Case{42, tt_devodore, lt_word_list, false},
             Case{53, tt_devodore, lt_word_list, false},
             Case{175, tt_devodore, lt_word_list, false},
             // ... the index shows all three, the database exports.
             Case{42, tt_devodore, lt_devodore_index_list, true},
             Case{53, tt_devodore, lt_devodore_index_list, true},
             Case{175, tt_devodore, lt_devodore_index_list, true},
             Case{175, tt_devodore, lt_KW_database_list, true},
             Case{42, tt_devodore, lt_KW_database_list, false},
             // Another tool follows the command set alone.
             Case{42, tt_tindral, lt_word_list, true},
             Case{53, tt_zuruvizo, lt_word_list, true},
             Case{175, tt_tindral, lt_word_list, true},
         }) {
        const auto trace = testing::Message()
                           << c.tag << " tool " << int(c.tool) << " list " << int(c.list_type);
        EXPECT_EQ(FitMenuItemForList(c.tag, true, Facts(c.tool, c.list_type)).visible, c.visible_when_offered)
            << trace;
        // With the command not offered, the item is hidden in each row, even where the list type
        // would show it: the list rules can take an item away but cannot bring one back.
        EXPECT_FALSE(FitMenuItemForList(c.tag, false, Facts(c.tool, c.list_type)).visible) << trace;
    }
}

TEST(MenuFitting, TheToolSettingsItemNamesTheTool) {
    const TMenuItemFit fit = FitMenuItemForList(66, true, Facts(tt_tindral, lt_zudedevance_list));
    EXPECT_TRUE(fit.new_caption);
    EXPECT_EQ(fit.caption, u"Tindral Main Controller Settings");
}

TEST(MenuFitting, TheActiveColumnItemNamesTheSetColumnOrHidesWithoutAList) {
    TMenuFitFacts facts = Facts(tt_devodore, lt_word_list);
    facts.has_list = true;
    facts.set_column = 2;
    facts.set_column_heading = u"Set";
    const TMenuItemFit fit = FitMenuItemForList(207, true, facts);
    EXPECT_TRUE(fit.visible);
    // The column is counted from 0 in the facts and from 1 in the caption, so set_column 2 reads
    // as column 3.
    EXPECT_EQ(fit.caption, u"Active: column 3 (Set)");
    facts.has_list = false;
    EXPECT_FALSE(FitMenuItemForList(207, true, facts).visible);
}

TEST(MenuFitting, RelatedTextsMovingWindowAndAlignerHoldersNeedTheirConditions) {
    TMenuFitFacts facts = Facts(tt_tindral, lt_zudedevance_list);
    EXPECT_FALSE(FitMenuItemForList(75, true, facts).visible) << "no media tags";
    facts.has_media_tags = true;
    EXPECT_TRUE(FitMenuItemForList(75, true, facts).visible);
    facts.tool = tt_zuruvizo;
    EXPECT_FALSE(FitMenuItemForList(75, true, facts).visible) << "only in the zudedevancer";

    // The flag is shared by the whole program, so its value is kept and put back for the tests
    // that run after this one. The checks between are EXPECTs, which do not leave the test early,
    // so the restoring line is reached.
    const bool saved = Global_Reserved_For_Next_version;
    Global_Reserved_For_Next_version = false;
    EXPECT_FALSE(FitMenuItemForList(151, true, facts).visible);
    Global_Reserved_For_Next_version = true;
    EXPECT_TRUE(FitMenuItemForList(151, true, facts).visible);
    Global_Reserved_For_Next_version = saved;

    // The condition binds the aligner tool alone: its plain-text list hides the item, its aligner
    // list shows it, and another tool shows it with its own list.
    EXPECT_FALSE(FitMenuItemForList(-4, true, Facts(tt_viewer_aligner, lt_aligner_plaintext_list)).visible);
    EXPECT_TRUE(FitMenuItemForList(-4, true, Facts(tt_viewer_aligner, lt_aligner_list)).visible);
    EXPECT_TRUE(FitMenuItemForList(-4, true, Facts(tt_tindral, lt_zudedevance_list)).visible);
}

TEST(MenuFitting, TheSavePlaceholderTakesTheNameOfAListType) {
    // The caption need not name the list type given: a keyword list and a statistics list both
    // take the word list's name.
    EXPECT_EQ(FitMenuItemForList(79, true, Facts(tt_devodore, lt_keyword_list)).caption,
              ListTypeAsString(lt_word_list));
    EXPECT_EQ(FitMenuItemForList(79, true, Facts(tt_devodore, lt_statistics_list)).caption,
              ListTypeAsString(lt_word_list));
    EXPECT_EQ(FitMenuItemForList(79, true, Facts(tt_viewer_aligner, lt_aligner_plaintext_list)).caption,
              ListTypeAsString(lt_viewer_list));
    EXPECT_EQ(FitMenuItemForList(79, true, Facts(tt_tindral, lt_zudedevance_plot_list)).caption,
              ListTypeAsString(lt_zudedevance_list));
    EXPECT_FALSE(FitMenuItemForList(79, true, Facts(tt_KNconcgram, lt_concgram_list)).new_caption);
    // Guards the comparisons above, which would also hold if the caption and the type's name were
    // both empty.
    EXPECT_FALSE(ListTypeAsString(lt_word_list).empty());
}

TEST(MenuFitting, OnlyShownCheckableCommandsTakeTheirCheckAndShownRulerIsOffered) {
    EXPECT_TRUE(FitMenuItemForList(46, true, Facts(tt_zuruvizo, lt_KW_plot_list)).checkable);
    EXPECT_TRUE(FitMenuItemForList(46, true, Facts(tt_zuruvizo, lt_KW_plot_list)).offers_ruler);
    // The same item and facts as above, but not offered: a hidden item must not report a check or
    // a ruler either.
    EXPECT_FALSE(FitMenuItemForList(46, false, Facts(tt_zuruvizo, lt_KW_plot_list)).checkable);
    EXPECT_FALSE(FitMenuItemForList(46, false, Facts(tt_zuruvizo, lt_KW_plot_list)).offers_ruler);
    EXPECT_FALSE(FitMenuItemForList(3, true, Facts(tt_zuruvizo, lt_KW_plot_list)).checkable);
}

TEST(MenuFitting, OnlyPlotAndTimelineGridsTakeARuler) {
    for (TGrid_alternatives grid : {grid_conc_plot, grid_conc_timeline, grid_kw_plot, grid_KWDB_Timeline})
        EXPECT_TRUE(GridKindTakesRuler(grid)) << int(grid);
    for (TGrid_alternatives grid : {grid_kw_plot_links, grid_none})
        EXPECT_FALSE(GridKindTakesRuler(grid)) << int(grid);
}

TEST(ToolPages, StyleNamesFollowTheStyleNumbers) {
    const auto& names = StyleNames();
    EXPECT_EQ(names[0], u"Blue");
    EXPECT_EQ(names[3], u"Very Light Blue");
    EXPECT_EQ(names[8], u"Dark Grey and Yellow");
    EXPECT_EQ(names[12], u"Grey");
    // A set drops duplicates, so equal sizes prove that no two styles share a name, including
    // those not spelled out above.
    EXPECT_EQ(std::set<UnicodeString>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(ListLoadedMessage(true), u"list is loaded");
    EXPECT_EQ(ListLoadedMessage(false), u"list is not loaded");
}

} // namespace
} // namespace kn
