/*
 * Checks how a run list merges runs that share a string position, how it answers reads and writes
 * outside its range, and how a displayer pairs text chunks with their formats. Runs are built by
 * one helper, added in position order where merging matters, and read back by index after
 * HandleAnyOverlaps. Merging shortens the list, so indexes taken before it do not hold afterwards.
 * The displayer tests look at two parallel lists, chunks and formats, which are filled and cleared
 * together.
 */
#include "genpack3/work_KN_base_runs.h"

#include <cstring>
#include <gtest/gtest.h>

namespace kn {
namespace {

// The tag flag needs both a positive length and the category efc_tag. ARun(7, 4, efc_sort1)
// therefore has a length of 4 but is no tag, and ARun(10, 0, efc_tag) is none either.
TSortAndTagMergedRec ARun(std::int32_t position, std::int32_t tag_length, TExtraFontCategory category,
                          TZudedevance_span span = span_L01) {
    TSortAndTagMergedRec run;
    run.string_position = position;
    run.tag_length = tag_length;
    run.colour_rec.applies_to = category;
    run.span_lugar = span;
    run.IsATag = tag_length > 0 && category == efc_tag;
    return run;
}

// Only colour_rec is compared as raw bytes. The other fields are compared one by one, so padding
// between them cannot spoil the result; a new field in the run has to be added here by hand.
bool IsAllZero(const TSortAndTagMergedRec& run) {
    TSortAndTagMergedRec zero{};
    return std::memcmp(&run.colour_rec, &zero.colour_rec, sizeof zero.colour_rec) == 0 &&
           run.Tag_number_1Based == 0 && run.span_lugar == 0 && !run.word_precedes_tag &&
           !run.is_pre_SW_EMPTY && !run.IsATag && !run.hide_the_tag && run.words_length == 0 &&
           run.tag_length == 0 && run.string_position == 0 && run.list_number == 0 && run.barrier == 0;
}

TEST(SortAndTagMergedList, ATagAndAWordAtOnePlaceMergeAndStayATagOnlyForTheTagCategory) {
    struct Case {
        TExtraFontCategory word_category;
        bool is_a_tag;
    } const cases[] = {{efc_centre_word, false}, {efc_tag, true}};
    for (const Case& c : cases) {
        TSortAndTagMergedList list;
        TSortAndTagMergedRec tag = ARun(10, 5, efc_tag);
        tag.Tag_number_1Based = 3;
        list.Add(tag);
        // This run has length 0 and no tag number, so the 5 and 3 expected after merging can come
        // only from the tag, while span, barrier and category must come from the word.
        TSortAndTagMergedRec word = ARun(10, 0, c.word_category, span_Centre);
        word.word_precedes_tag = true;
        word.barrier = coll_stop_sentence;
        list.Add(word);
        list.HandleAnyOverlaps();
        ASSERT_EQ(list.Count(), 1);
        TSortAndTagMergedRec merged = list.GetADataRec(0);
        EXPECT_EQ(merged.tag_length, 5);
        EXPECT_EQ(merged.Tag_number_1Based, 3);
        EXPECT_EQ(merged.IsATag, c.is_a_tag);
        EXPECT_TRUE(merged.word_precedes_tag);
        EXPECT_EQ(merged.span_lugar, span_Centre);
        EXPECT_EQ(merged.barrier, coll_stop_sentence);
        EXPECT_EQ(merged.colour_rec.applies_to, c.word_category);
    }
}

TEST(SortAndTagMergedList, RunsAtOnePlaceMergeIntoTheFirstAndOthersStayApartInOrder) {
    TSortAndTagMergedList list;
    list.Add(ARun(2, 0, efc_context_word));
    list.Add(ARun(7, 1, efc_tag));
    list.Add(ARun(7, 4, efc_sort1));
    // Added last at position 7, yet its length 2 and its efc_tag must not replace the 4 and
    // efc_sort1 of the run before it.
    list.Add(ARun(7, 2, efc_tag));
    list.Add(ARun(9, 0, efc_sort2));
    // Index 1 is the first of the three runs at 7. No other run gets a words_length, so finding 6
    // after the merge proves which one survived.
    list.SetAWordsLength(1, 6);
    list.HandleAnyOverlaps();
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetADataRec(0).string_position, 2);
    EXPECT_EQ(list.GetADataRec(1).string_position, 7);
    EXPECT_EQ(list.GetADataRec(1).tag_length, 4);
    EXPECT_EQ(list.GetADataRec(1).words_length, 6) << "the first run's other fields stay";
    EXPECT_EQ(list.GetADataRec(1).colour_rec.applies_to, efc_sort1);
    EXPECT_EQ(list.GetADataRec(2).string_position, 9);
}

TEST(SortAndTagMergedList, CentreSpanLookupSkipsTags) {
    TSortAndTagMergedList list;
    list.Add(ARun(1, 0, efc_context_word, span_L01));
    list.Add(ARun(5, 3, efc_tag, span_Centre));
    // The run at index 1 lies in the centre span but is a tag, so there is no match yet.
    EXPECT_EQ(list.IndexOfNonTagCentreSpan(), -1);
    list.Add(ARun(8, 0, efc_centre_word, span_Centre));
    EXPECT_EQ(list.IndexOfNonTagCentreSpan(), 2);
}

TEST(SortAndTagMergedList, OutOfRangeReadsGiveZeroRunsAndWritesAreIgnored) {
    TSortAndTagMergedList list;
    list.Add(ARun(4, 2, efc_tag, span_R02));
    EXPECT_TRUE(IsAllZero(list.GetADataRec(1)));
    EXPECT_TRUE(IsAllZero(list.GetADataRec(-1)));
    list.SetAStringPosition(1, 99);
    list.SetAWordsLength(-1, 99);
    // Index 5 is past the end, and such a write must not lengthen the list either.
    list.SetADataRec(5, ARun(1, 1, efc_tag));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetADataRec(0).string_position, 4);
    list.SetAStringPosition(0, 12);
    EXPECT_EQ(list.GetADataRec(0).string_position, 12);
}

TEST(SortAndTagMergedList, SortsRunsByPosition) {
    TSortAndTagMergedList list;
    for (std::int32_t position : {30, 10, 20, 5})
        list.Add(ARun(position, 0, efc_sort3));
    list.SortStringPosition();
    const std::int32_t expected[] = {5, 10, 20, 30};
    ASSERT_EQ(list.Count(), 4);
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.GetADataRec(i).string_position, expected[i]);
}

TEST(WordsAndTagsDisplayer, ChunksCarryTheirMarkupFormatUntilCleared) {
    TWordsAndTagsDisplayer displayer(TWordsAndTagsRec{});
    displayer.AddAChunk(u"<b>", true);
    displayer.AddAChunk(u"word", false);
    ASSERT_EQ(displayer.WordChunks().Count(), 2);
    EXPECT_EQ(displayer.WordChunks()[1], u"word");
    EXPECT_TRUE(displayer.Extras().GetAWordOrTagFormat(0).IsATag);
    EXPECT_FALSE(displayer.Extras().GetAWordOrTagFormat(1).IsATag);
    EXPECT_EQ(displayer.Extras().GetAWordOrTagFormat(1).ExtraFont, 0);
    // One past the last chunk: the answer is an empty format, not a failure.
    TWordOrTagFormat beyond = displayer.Extras().GetAWordOrTagFormat(2);
    EXPECT_FALSE(beyond.IsATag);
    EXPECT_EQ(beyond.ExtraFont, 0);
    displayer.Clear();
    EXPECT_EQ(displayer.WordChunks().Count(), 0);
    EXPECT_EQ(displayer.Extras().Count(), 0);
}

TEST(WordsAndTagsDisplayer, TakesTheListsOfItsRecord) {
    TWordsAndTagsRec record;
    record.wordchunks = new TStringList;
    record.wordchunks->Add(u"kept");
    TWordsAndTagsDisplayer displayer(record);
    // Comparing addresses shows that the displayer works on the record's own list and not on a
    // copy. The record brought no extras, yet Extras() can be used and is empty.
    EXPECT_EQ(&displayer.WordChunks(), record.wordchunks);
    EXPECT_EQ(displayer.WordChunks()[0], u"kept");
    EXPECT_EQ(displayer.Extras().Count(), 0);
}

} // namespace
} // namespace kn
