/*
 * Tests the helpers behind grid cells, headings and export choices. A cell's text has three parts,
 * prefix, word and suffix, each with its own show flag, and the helpers join, copy or colour only
 * the parts shown. The remaining tests fix what small lookup functions return at their limits,
 * where -1 often means not found, and how headings are swapped and cleared.
 */
#include "genpack1/Kdef.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TWordHandling4ColourRecsArray Colours() {
    // Roles not set here stay zero. A white background in a result therefore can't have come from
    // this table; it is the default for a hidden part.
    TWordHandling4ColourRecsArray colours{};
    colours[wh_tags].colourset.colours[tct_text] = 0x0000FF;
    colours[wh_tags].colourset.colours[tct_background] = 0xEEEEEE;
    colours[wh_normal_text].colourset.colours[tct_text] = 0x112233;
    colours[wh_normal_text].colourset.colours[tct_background] = 0xFFFFF0;
    return colours;
}

TGrid_data_rec Cell(bool prefix, bool word, bool suffix) {
    TGrid_data_rec rec;
    rec.word_details = {u"<b>", u"cat", u"</b>"};
    rec.Show_prefix = prefix;
    rec.show_word = word;
    rec.show_suffix = suffix;
    return rec;
}

TEST(KdefGridData, ACellWithEverythingHiddenIsNotApplicableAndPlain) {
    const TGrid_data_rec rec = Cell(false, false, false);
    // The joined text says "n/a", but the coloured segments stay empty, so a caller that draws
    // segments gets no such text.
    EXPECT_EQ(RelevantAffixesOfStringData(rec), u"n/a");
    const TWordSegments_Colours_rec seg = DataStringSegments(rec, Colours());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(seg.chunks[i], u"");
        EXPECT_EQ(seg.text_colours[i], 0);
        EXPECT_EQ(seg.background_colours[i], 0xFFFFFF);
    }
}

TEST(KdefGridData, ShownPartsTakeTheColoursOfTheirRoles) {
    const TWordSegments_Colours_rec seg = DataStringSegments(Cell(true, true, false), Colours());
    EXPECT_EQ(seg.chunks[0], u"<b>");
    EXPECT_EQ(seg.text_colours[0], 0x0000FF);
    EXPECT_EQ(seg.background_colours[0], 0xEEEEEE);
    EXPECT_EQ(seg.chunks[1], u"cat");
    EXPECT_EQ(seg.text_colours[1], 0x112233);
    EXPECT_EQ(seg.chunks[2], u"");
    EXPECT_EQ(seg.background_colours[2], 0xFFFFFF);
    EXPECT_EQ(RelevantAffixesOfStringData(Cell(true, true, false)), u"<b>cat");
    // A hidden part is copied as an empty text and keeps its place, so the indexes of the others
    // do not move.
    EXPECT_EQ(CopiedWordDetails(Cell(false, true, true)), (TPalavraStr{u"", u"cat", u"</b>"}));
    EXPECT_EQ(ThreeAffixesOfPalavra({u"a", u"b", u"c"}), u"abc");
}

TEST(KdefGridData, MarkingACellNotApplicable) {
    TGrid_data_rec blank = Cell(true, true, true);
    // A cell already holding this value keeps it and gets an empty text, while other values become
    // -999999 with "n/a". Both are whole numbers that a float holds exactly, so comparing with
    // equality works.
    blank.n_and_disp.computed_value = -999998.0f;
    blank.data_type = ddt_number;
    SetDataRecStringNonApplicable(blank);
    EXPECT_EQ(blank.word_details[dgso_main], u"");
    EXPECT_EQ(blank.n_and_disp.computed_value, -999998.0f);

    TGrid_data_rec value = Cell(true, false, true);
    value.n_and_disp.computed_value = 5.0f;
    SetDataRecStringNonApplicable(value);
    EXPECT_EQ(value.word_details[dgso_main], u"n/a");
    EXPECT_EQ(value.n_and_disp.computed_value, -999999.0f);
    // Whatever the cell held, it ends up as a string cell showing its word alone, so the affixes
    // can't appear beside the mark.
    for (const TGrid_data_rec* rec : {&blank, &value}) {
        EXPECT_EQ(rec->data_type, ddt_string);
        EXPECT_TRUE(rec->show_word);
        EXPECT_FALSE(rec->Show_prefix);
        EXPECT_FALSE(rec->show_suffix);
        EXPECT_TRUE(rec->NonApplicable);
    }
    EXPECT_EQ(RelevantAffixesOfStringData(value), u"n/a");
}

TEST(KdefGridData, DivisionsAndChoices) {
    const std::vector<std::int64_t> bounds{5, 10, 20};
    // The result is the index of the first bound greater than the value. A value equal to a bound
    // belongs to the next division, so 10 gives 2, and 25, above all bounds, gives -1.
    EXPECT_EQ(CorrectDivision(10, bounds), 2);
    EXPECT_EQ(CorrectDivision(25, bounds), -1);
    EXPECT_EQ(CorrectDivision(-3, bounds), 0);
    EXPECT_EQ(CorrectDivision(4, {}), -1);
    // With nothing chosen the answer is 0, the same as when the first entry is chosen, so callers
    // can't tell the two apart.
    EXPECT_EQ(FirstChosenInArrayOfBoolean({}), 0);
    EXPECT_EQ(FirstChosenInArrayOfBoolean({false, true, true}), 1);
    EXPECT_EQ(LastChosenInArrayOfBoolean({false, true, true, false}), 2);
    EXPECT_EQ(LastChosenInArrayOfBoolean({false}), 0);
    // The value itself is returned if it is in the list, not its position.
    EXPECT_EQ(ExportValueFromExportArray({3, 7}, 7), 7);
    EXPECT_EQ(ExportValueFromExportArray({3, 7}, 4), -1);
    // The flag decides whether the list counts: when false, 4 passes unchanged; when true, it must
    // be in the list.
    EXPECT_EQ(ExportColOrRowValue(4, false, {3, 7}), 4);
    EXPECT_EQ(ExportColOrRowValue(4, true, {3, 7}), -1);
}

TEST(KdefGridData, NumbersAlignRight) {
    EXPECT_EQ(RightOrCentredAlignment(u"1.5"), right_aligned);
    EXPECT_EQ(RightOrCentredAlignment(u"-12"), right_aligned);
    // One letter is enough to make the text no number, and an empty text is no number either.
    EXPECT_EQ(RightOrCentredAlignment(u"12a"), default_aligned);
    EXPECT_EQ(RightOrCentredAlignment(u""), default_aligned);
}

TEST(KdefGridData, HeadingsSwapWithinTheArrayOnly) {
    TGrid_header_array headings(3);
    headings[0].heading = u"a";
    headings[2].heading = u"c";
    ExchangeTwoHeadings(0, 2, headings);
    EXPECT_EQ(headings[0].heading, u"c");
    EXPECT_EQ(headings[2].heading, u"a");
    // Index 3 is one past the end of three headings, so the call must change nothing.
    ExchangeTwoHeadings(0, 3, headings);
    EXPECT_EQ(headings[0].heading, u"c");
    std::uint32_t x = 1, y = 2;
    ExchangeTwoTTypeRecs(x, y);
    EXPECT_EQ(x, 2u);
    EXPECT_EQ(y, 1u);
}

TEST(KdefGridData, ClearingAHeadingZeroesItsStoredBytesAndTexts) {
    TGrid_head32 head;
    head.numerical = 1;
    // A byte far inside the spare area is set, so clearing the named fields alone would not be
    // enough.
    head.spare[55] = 9;
    head.heading = u"x";
    ClearGridHead(head);
    // Only the fixed part that is stored can be checked as raw bytes; the heading is a string
    // object and is tested separately.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&head.Fixed());
    for (size_t i = 0; i < kGridHeadStoredBytes; ++i) {
        EXPECT_EQ(bytes[i], 0) << i;
    }
    EXPECT_TRUE(head.heading.empty());
    EXPECT_EQ(TBaseDescriptivesStrings[gc_sd], u"Sd.");
    // This entry is a format pattern that takes two integers and not a finished label.
    EXPECT_EQ(TBaseDescriptivesStrings[gc_12], u"%d/%d");
}

} // namespace
} // namespace kn
