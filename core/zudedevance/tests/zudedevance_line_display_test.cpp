// The zudedevance line as the grid shows it: padding, blanking, tags hidden
// or replaced, the sentence and tag-string views, and the runs the grid
// colours.
#include "core/input/my_TagSwapLists.h"
#include "core/zudedevance/tests/zudedevance_test_holder.h"
#include "core/zudedevance/zudedevance_entry.h"
#include "core/zudedevance/zudedevance_list.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace kn {
namespace {

using test_support::LineRecord;
using test_support::NewTindralList;
using test_support::TTestTindralHolder;

// Each test adds rows to one list, has a row laid out, and checks the cell's text and the runs
// that the layout leaves in SortAndTagPosList. Those runs belong to the row laid out last, so
// LastCell must come before RunsOfKind or OnlyTagRun, and again after a change of settings or sort
// levels.
class ZudedevanceLineDisplayTest : public ::testing::Test {
protected:
    ZudedevanceLineDisplayTest() {
        holder.AddSourceFile(u"/corpus/one.txt", 1000);
        holder.settings.max_tag_gap = 200;
        list = NewTindralList(holder, true);
        // No sort level colours a word unless a test says so.
        for (TSortLevel level : {main_sort, second_sort, third_sort})
            list->Set1Sort(level, cs_set);
    }

    // The midpoint is the offset of the hit's first character, counted from 0, while the laid-out
    // cell reports it counted from 1. The returned pointer lets a test change the row after it has
    // joined the list.
    TZudedevanceEntry* AddLine(const UnicodeString& line, std::int16_t midpoint, std::int16_t hit_length) {
        auto* e = new TZudedevanceEntry(list.get(), LineRecord(line, midpoint, hit_length, true));
        list->Add(e);
        return e;
    }

    // Position and length refer to the line as stored, before tags are hidden or replaced. The
    // number counts from 1, so 1 means holder.tags[0]. The tag list is made at the first tag, and
    // later calls add to it.
    static void AddTag(TZudedevanceEntry& e, std::int16_t position, std::int16_t length,
                       std::int16_t number) {
        if (!e.fData.lists.Tags())
            e.fData.lists.SetTags(new TTagPositionsList);
        TTagPositionRec tag{};
        tag.tag_position = position;
        tag.used_length = length;
        tag.tagnumber_1Based = number;
        e.fData.lists.Tags()->Add(tag);
    }

    // The line of the last row laid out with the holder's settings.
    TGrid_data_rec LastCell() {
        // Grid rows count from 1, so the count of rows is also the number of the last one. At
        // least one row must have been added.
        std::int32_t grid_row = list->Count();
        return list->DrawgridDataRec(1, grid_row, grid_zudedevance);
    }

    // Tag runs are skipped even if their colour record names the same kind. The runs are returned
    // as copies, so they outlast the next layout.
    std::vector<TSortAndTagMergedRec> RunsOfKind(TExtraFontCategory kind) const {
        std::vector<TSortAndTagMergedRec> runs;
        for (int i = 0; i < list->SortAndTagPosList().Count(); ++i) {
            const TSortAndTagMergedRec run = list->SortAndTagPosList().GetADataRec(i);
            if (!run.IsATag && run.colour_rec.applies_to == kind)
                runs.push_back(run);
        }
        return runs;
    }

    // Returns the first tag run it meets and does not look for others, so a test should give its
    // row one tag. Without a tag run the failure is recorded and an empty record returned, and the
    // test goes on.
    TSortAndTagMergedRec OnlyTagRun() const {
        for (int i = 0; i < list->SortAndTagPosList().Count(); ++i)
            if (list->SortAndTagPosList().GetADataRec(i).IsATag)
                return list->SortAndTagPosList().GetADataRec(i);
        ADD_FAILURE() << "no tag run";
        return {};
    }

    // Members are destroyed in reverse order, so the list goes before the holder it was made with,
    // and the holder before these settings.
    test_support::TZudedevancerSettings shared;
    TTestTindralHolder holder;
    std::unique_ptr<TZudedevanceList> list;
};

TEST_F(ZudedevanceLineDisplayTest, AShortLineIsPaddedAndEndsInOneBlank) {
    // The hit is said to start at 20, far past the two characters of the line. One filler of 13
    // characters brings the line to 15, still short of the hit; the second brings it to 28.
    AddLine(u"ab", 20, 2);
    EXPECT_EQ(LastCell().tindral_full_length_text, u"ab (short line) (short line) ");
    // Placeholders become a blank and angle brackets; trailing blanks go.
    AddLine(UnicodeString(u"a\x01\x19x\x18 cat   "), 6, 3);
    EXPECT_EQ(LastCell().tindral_full_length_text, u"a <x> cat ");
}

TEST_F(ZudedevanceLineDisplayTest, BlankingWidensEveryHitToTheWidestOne) {
    holder.settings.blanking = 1;
    TZudedevanceEntry* fat = AddLine(u"a horse sat here", 2, 5);
    // Sort positions are stored per row counting from span_L05, hence the subtraction, while
    // Srt_Pos_info is indexed by the span itself. The start is relative to the midpoint: "sat"
    // stands at 8, and 8 - 2 = 6.
    fat->fData.fixed_sort_positions.Set(span_R01 - span_L05, TSortInfoRec{6, 3, 0, 0});
    TZudedevanceEntry* thin = AddLine(u"a cat sat here", 2, 3);
    thin->fData.fixed_sort_positions.Set(span_R01 - span_L05, TSortInfoRec{4, 3, 0, 0});
    ASSERT_EQ(list->FattestHit(), 5);

    // The three-character hit becomes blanks and two more are inserted:
    // the word right of it moves right by 2.
    TGrid_data_rec cell = LastCell();
    EXPECT_EQ(cell.tindral_full_length_text, u"a       sat here ");
    // Midpoint 2, the word's offset 4, 1 for counting from 1, and the 2 inserted blanks give 9.
    EXPECT_EQ(list->Srt_Pos_info[span_R01].start_position, 2 + 4 + 1 + 2);

    // The wide hit already has the full five characters, so nothing is inserted and its right-hand
    // word stays at 9, the same column as in the thin row. Srt_Pos_info now describes this row, no
    // longer the thin one.
    std::int32_t first_row = 1;
    cell = list->DrawgridDataRec(1, first_row, grid_zudedevance);
    EXPECT_EQ(cell.tindral_full_length_text, u"a       sat here ");
    EXPECT_EQ(list->Srt_Pos_info[span_R01].start_position, 2 + 6 + 1);
}

// The description is compared with its angle brackets on: "n" makes 3 characters against the tag's
// 6 and is used, "abcd" makes exactly 6 and is not.
TEST_F(ZudedevanceLineDisplayTest, ATagIsReplacedOnlyByAShorterDescription) {
    struct Case {
        UnicodeString description;
        UnicodeString line;
        std::int32_t tag_length;
    };
    const Case cases[] = {
        {u"n", u"the cat <n>sat ", 3},
        {u"abcd", u"the cat <noun>sat ", 6},    // as long as the tag
        {u"nounish", u"the cat <noun>sat ", 6}, // longer
        {u"", u"the cat <noun>sat ", 6},        // none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "description " << std::string(c.description.begin(), c.description.end()));
        // The stored tag is replaced for each case, so tag number 1 finds this case's description.
        // Rows of earlier cases stay in the list, but only the last one is laid out.
        holder.tags.assign(1, TStoredTagRec{});
        holder.tags[0].tag = u"<noun>";
        holder.tags[0].description = c.description;
        TZudedevanceEntry* e = AddLine(u"the cat <noun>sat", 4, 3);
        AddTag(*e, 8, 6, 1);
        const TGrid_data_rec cell = LastCell();
        EXPECT_EQ(cell.tindral_full_length_text, c.line);
        const TSortAndTagMergedRec tag = OnlyTagRun();
        EXPECT_EQ(tag.tag_length, c.tag_length);
        EXPECT_EQ(tag.words_length, 3); // "sat"
        // The hit stands left of the tag, so it stays at 4 + 1 however short the tag becomes.
        EXPECT_EQ(cell.zudedevance_midpoint, 5);
    }
}

TEST_F(ZudedevanceLineDisplayTest, AHiddenTagBeforeTheHitMovesTheHitLeft) {
    TZudedevanceEntry* e = AddLine(u"end <s>the cat", 11, 3);
    AddTag(*e, 4, 3, 2062);
    // Shown while sentence tags are not hidden.
    TGrid_data_rec cell = LastCell();
    EXPECT_EQ(cell.tindral_full_length_text, u"end <s>the cat ");
    EXPECT_EQ(cell.zudedevance_midpoint, 12);

    // The same row is laid out again: hiding works on the laid-out text, and the stored line and
    // midpoint keep the tag. Taking out the three characters of the tag moves the hit from 12 to
    // 9.
    holder.settings.hideOptions.Include(hide_sentence_tags);
    cell = LastCell();
    EXPECT_EQ(cell.tindral_full_length_text, u"end the cat ");
    EXPECT_EQ(cell.zudedevance_midpoint, 12 - 3);
    const std::vector<TSortAndTagMergedRec> hit = RunsOfKind(efc_centre_word);
    ASSERT_EQ(hit.size(), 1u);
    EXPECT_EQ(hit[0].string_position, 12 - 3);
    // Other tags are hidden only by the tag-file switch.
    TZudedevanceEntry* other = AddLine(u"end <x>the cat", 11, 3);
    // Hiding of sentence tags is still on at this point, so a tag that stays visible shows that
    // the option does not reach number 7.
    AddTag(*other, 4, 3, 7);
    EXPECT_EQ(LastCell().tindral_full_length_text, u"end <x>the cat ");
    holder.settings.conc_display_setting.Include(conc_hide_tag_file_tags);
    EXPECT_EQ(LastCell().tindral_full_length_text, u"end the cat ");
}

TEST_F(ZudedevanceLineDisplayTest, TheCellIsAWindowOfTheLaidOutLine) {
    holder.settings.characters_to_save_on_disk = 20;
    AddLine(u"cat sat on the mat", 0, 3);
    // The hit's centre is 1 + 3 / 2 = 2 and half the window is 10, so 10 - 2 = 8 blanks come first
    // and 12 characters of the line fill the rest.
    EXPECT_EQ(LastCell().word_details[dgso_main], u"        cat sat on t");
}

TEST_F(ZudedevanceLineDisplayTest, TheSentenceViewCutsAtRealSentenceEnds) {
    holder.settings.conc_display_setting.Include(conc_sentence_only);
    struct Case {
        UnicodeString line;
        std::int16_t midpoint;
        UnicodeString shown;
        std::int32_t start;
    };
    // A full stop between digits, or one followed by a lower-case word, ends nothing. Text before
    // the sentence is overwritten with blanks so that the hit keeps its column, while text after
    // it is dropped. The start is -1 when no sentence start was found in the line.
    const Case cases[] = {
        {u"it is 3.5 big cat here", 14, u"it is 3.5 big cat here ", -1},
        {u"the end. Next cat sat", 14, u"         Next cat sat ", 9},
        {u"the end. next cat sat", 14, u"the end. next cat sat ", -1},
        {u"the cat sat. Then more", 4, u"the cat sat. ", -1},
        {u"Go. The cat sat! Then more", 8, u"    The cat sat! ", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.midpoint << " " << std::string(c.line.begin(), c.line.end()));
        TZudedevanceEntry* e = AddLine(c.line, c.midpoint, 3);
        const TGrid_data_rec cell = LastCell();
        EXPECT_EQ(cell.tindral_full_length_text, c.shown);
        EXPECT_EQ(cell.sentence_start_pos, c.start);
        // An uncut line is laid out one character longer than stored, because of its final blank,
        // so anything shorter was cut on the right. "Go. The cat sat! Then more" has 26 characters
        // and shows 17, with a start of 4, so both ends were found. In the fourth case only the
        // right end was.
        EXPECT_EQ(e->fData.found_both_ends_of_sentence, c.start > 0 && c.shown.size() < c.line.size() + 1);
    }
}

// A word with a run of its own is judged by its case like any other.
TEST_F(ZudedevanceLineDisplayTest, AMarkedLowerCaseWordAfterAFullStopContinuesTheSentence) {
    holder.settings.conc_display_setting.Include(conc_sentence_only);
    // The word left of the hit gets a run only if a sort level is keyed to it. The assertion on
    // efc_sort1 below confirms that the run exists, since without it the test would repeat the
    // plain lower-case case.
    list->Set1Sort(main_sort, cs_left1);
    list->SetSortLevelsAvailable(third_sort);
    TZudedevanceEntry* e = AddLine(u"the end. next cat sat", 14, 3);
    // "next" starts at 9, which is 5 left of the hit at 14.
    e->fData.fixed_sort_positions.Set(span_L01 - span_L05, TSortInfoRec{-5, 4, 0, 0});
    const TGrid_data_rec cell = LastCell();
    ASSERT_EQ(RunsOfKind(efc_sort1).size(), 1u);
    EXPECT_EQ(cell.tindral_full_length_text, u"the end. next cat sat ");
    EXPECT_EQ(cell.sentence_start_pos, -1);
}

TEST_F(ZudedevanceLineDisplayTest, TheTagStringViewElidesOutsideBothTags) {
    holder.settings.conc_display_setting.Include(conc_tag_string_only);
    list->tag_string_only_on = u"<q>";
    list->tag_string_only_off = u"</q>";
    struct Case {
        UnicodeString line;
        std::int16_t midpoint;
        UnicodeString shown;
    };
    // Each word outside the tags shrinks to one ellipsis while the blanks and the tab between
    // words stay. The rows carry no tag positions, so the two strings are looked for in the line's
    // text. Nothing is elided if one tag is missing or the start tag already opens the line.
    const Case cases[] = {
        {u"a b <q>the cat</q> c\td", 11, u"\u2026 \u2026 <q>the cat</q> \u2026\t\u2026 "},
        {u"a b <q>the cat c d", 11, u"a b <q>the cat c d "}, // no end tag
        {u"<q>the cat</q> c d", 7, u"<q>the cat</q> c d "},  // start tag first
    };
    for (const Case& c : cases) {
        AddLine(c.line, c.midpoint, 3);
        EXPECT_EQ(LastCell().tindral_full_length_text, c.shown);
    }
}

TEST_F(ZudedevanceLineDisplayTest, SortRunsFollowTheWordKeysOfTheLevels) {
    TZudedevanceEntry* e = AddLine(u"a big cat sat down", 6, 3);
    e->fData.fixed_sort_positions.Set(span_L01 - span_L05, TSortInfoRec{-4, 3, 0, 0});
    e->fData.fixed_sort_positions.Set(span_R01 - span_L05, TSortInfoRec{4, 3, 0, 0});
    LastCell();
    // The fixture set all three levels to cs_set, so the stored word positions colour nothing and
    // only the hit has a run.
    EXPECT_TRUE(RunsOfKind(efc_sort1).empty());
    EXPECT_TRUE(RunsOfKind(efc_sort2).empty());
    EXPECT_TRUE(RunsOfKind(efc_sort3).empty());
    const std::vector<TSortAndTagMergedRec> hit = RunsOfKind(efc_centre_word);
    ASSERT_EQ(hit.size(), 1u);
    EXPECT_EQ(hit[0].string_position, 7);
    EXPECT_EQ(hit[0].words_length, 3);

    list->Set1Sort(main_sort, cs_left1);
    list->Set1Sort(second_sort, cs_right1);
    list->Set1Sort(third_sort, cs_set);
    LastCell();
    const std::vector<TSortAndTagMergedRec> first = RunsOfKind(efc_sort1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].span_lugar, span_L01);
    // Midpoint 6, offset -4 and 1 for counting from 1 give 3, the "b" of "big".
    EXPECT_EQ(first[0].string_position, 3);
    ASSERT_EQ(RunsOfKind(efc_sort2).size(), 1u);
    EXPECT_EQ(RunsOfKind(efc_sort2)[0].span_lugar, span_R01);
    // A level past those in use colours nothing.
    list->SetSortLevelsAvailable(main_sort);
    // The second level is still keyed to cs_right1; only the number of levels in use has dropped.
    LastCell();
    EXPECT_TRUE(RunsOfKind(efc_sort2).empty());
}

TEST_F(ZudedevanceLineDisplayTest, TheSetColumnTakesTheLaidOutHit) {
    TZudedevanceEntry* e = AddLine(u"end <s>the cat sat", 11, 3);
    AddTag(*e, 4, 3, 2062);
    holder.settings.hideOptions.Include(hide_sentence_tags);
    // No cell is drawn beforehand, so the call must work out the laid-out hit itself. With the tag
    // hidden "cat" starts at 8; reading three characters at the stored offset 11 would give " sa".
    list->CopySearchWordHitsToSetColumn();
    EXPECT_EQ(e->GetCategory(list->PredefinedSetColumnNumber()).s, u"cat");
}

} // namespace
} // namespace kn
