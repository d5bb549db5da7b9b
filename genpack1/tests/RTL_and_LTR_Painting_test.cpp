// Word chunks, line fitting, reordering of runs of the other direction and
// search-word positions, measured at 10 pixels per UTF-16 unit.
#include "genpack1/RTL_and_LTR_Painting.h"
#include "genpack1/tests/recording_canvas.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace kn {
namespace {

using test_support::TenPixelMeasuring;
using test_support::TRecordingCanvas;

constexpr uint32_t kEnglish = 0x0409;
constexpr uint32_t kHebrew = 0x040D;

// Makes text printable in failure messages: one char per UTF-16 unit, with a question mark for
// units from 0x80 up, so Hebrew words show as question marks of the right length.
std::string Narrow(const UnicodeString& s) {
    std::string out;
    for (char16_t c : s)
        out += c < 0x80 ? char(c) : '?';
    return out;
}

class WordChunks : public ::testing::Test {
protected:
    TMyCanvasColourRecAndTypeface Defaults() {
        TMyCanvasColourRecAndTypeface colours;
        BogStandardColoursAndTypeface(colours);
        return colours;
    }
    std::vector<UnicodeString> Words(const TWordChunkList& list) {
        std::vector<UnicodeString> words;
        for (int i = 0; i < list.Count(); ++i)
            words.push_back(list.Chunk(i).w);
        return words;
    }
    // Reads the stored pixel_width and does not call Width. On a list loaded with measuring put
    // off, ask Width for the chunks first, as the test of such a list below does.
    std::vector<int32_t> Widths(const TWordChunkList& list) {
        std::vector<int32_t> widths;
        for (int i = 0; i < list.Count(); ++i)
            widths.push_back(list.Chunk(i).pixel_width);
        return widths;
    }

    TenPixelMeasuring measuring;
    TRecordingCanvas canvas;
};

TEST_F(WordChunks, TextIsCutIntoWordsSpacesNumbersAndWholeTags) {
    struct Case {
        std::u16string text;
        std::vector<UnicodeString> words;
        std::vector<int32_t> widths;
    };
    // The point in 3.14 and the comma in 1,000 stay inside their numbers, while the comma after hi
    // is a chunk of its own. The two spaces that open that text give no chunk. U+200D, the zero
    // width joiner, does not part a from b but counts as a unit, hence 30 pixels.
    const Case cases[] = {
        {u"the cat sat", {u"the", u" ", u"cat", u" ", u"sat"}, {30, 10, 30, 10, 30}},
        {u"3.14 and 1,000", {u"3.14", u" ", u"and", u" ", u"1,000"}, {40, 10, 30, 10, 50}},
        {u"<b>cat</b>", {u"<b>", u"cat", u"</b>"}, {30, 30, 40}},
        {u"  hi, you", {u"hi", u",", u" ", u"you"}, {20, 10, 10, 30}},
        {u"a\u200Db", {u"a\u200Db"}, {30}},
    };
    for (const auto& c : cases) {
        TWordChunkList list(Defaults(), false, u' ');
        const UnicodeString text(c.text);
        // The result is -1 although the position handed in is not negative, because the list was
        // built with its second argument false and so looks for no search word.
        EXPECT_EQ(list.LoadFrom(text, static_cast<int32_t>(text.size()), 0, nullptr, &canvas, kEnglish,
                                bdLeftToRight, false),
                  -1);
        EXPECT_EQ(Words(list), c.words) << Narrow(text);
        EXPECT_EQ(Widths(list), c.widths) << Narrow(text);
        EXPECT_FALSE(list.has_odd_directions);
    }
}

TEST_F(WordChunks, AnEmptyTextOrANegativeMidpointAddsNothing) {
    TWordChunkList list(Defaults(), true, u' ');
    ASSERT_EQ(list.LoadFrom(u"dog", 1, 3, nullptr, &canvas, kEnglish, bdLeftToRight, false), 0);
    EXPECT_EQ(list.LoadFrom(u"", 1, 3, nullptr, &canvas, kEnglish, bdLeftToRight, false), -1);
    EXPECT_EQ(list.LoadFrom(u"the cat", -1, 3, nullptr, &canvas, kEnglish, bdLeftToRight, false), -1);
    EXPECT_EQ(list.Count(), 1);
    // Index 1 is one past the only chunk, the dog that both failed loads left in place.
    // GetAWordChunk answers there with an empty chunk of width 0.
    EXPECT_EQ(list.GetAWordChunk(1).w, u"");
    EXPECT_EQ(list.GetAWordChunk(1).pixel_width, 0);
}

// Positions count from one: the c of cat stands at 5, so a midpoint of 5 with 3 hit characters
// covers 5 to 7. LoadFrom returns the index of the chunk there, which is 2 because spaces are
// chunks too.
TEST_F(WordChunks, TheSearchWordChunkIsFoundAndPadded) {
    struct Case {
        int32_t midpoint, hits;
        bool pad;
        int32_t expected;
        std::vector<UnicodeString> words;
    };
    // One pad goes before the chunk where the hit starts and one after the chunk where it ends.
    // Seven characters from 5 reach 11, the end of sat, so cat gets the left pad and sat the right
    // one. With the midpoint at 40 nothing is padded, although pad is set.
    const Case cases[] = {
        {5, 3, true, 2, {u"the", u" ", u"_cat_", u" ", u"sat"}},
        {5, 3, false, 2, {u"the", u" ", u"cat", u" ", u"sat"}},
        {5, 7, true, 2, {u"the", u" ", u"_cat", u" ", u"sat_"}},
        // A midpoint past the end takes the last chunk.
        {40, 3, true, 4, {u"the", u" ", u"cat", u" ", u"sat"}},
    };
    for (const auto& c : cases) {
        TWordChunkList list(Defaults(), true, u'_');
        EXPECT_EQ(list.LoadFrom(u"the cat sat", c.midpoint, c.hits, nullptr, &canvas, kEnglish, bdLeftToRight,
                                c.pad),
                  c.expected);
        EXPECT_EQ(Words(list), c.words) << c.midpoint << " " << c.hits;
    }
    TWordChunkList list(Defaults(), true, u'_');
    list.LoadFrom(u"the cat sat", 5, 3, nullptr, &canvas, kEnglish, bdLeftToRight, true);
    EXPECT_EQ(list.Chunk(2).pixel_width, 50);
}

TEST_F(WordChunks, ARunColoursTheChunkHoldingItsMiddleAndItsTypefacesCountForTheWidth) {
    TExtraFontList runs;
    TExtraFontRec run{};
    run.switch_on_at_char = 5;
    run.switch_off_at_char = 7;
    run.colour_rec.colours[tct_text] = 0x0000FF;
    run.default_typeface = Ttypeface_Set{tf_bold};
    runs.AddOne(run);
    canvas.SetFontStyle(FontStyleBit(fsItalic));

    TWordChunkList list(Defaults(), false, u' ');
    list.LoadFrom(u"the cat sat", 11, 0, &runs, &canvas, kEnglish, bdLeftToRight, false);
    ASSERT_EQ(list.Count(), 5);
    // A default_colours of 0 marks a chunk that took its look from a run; the first chunk, outside
    // the run, keeps 1. Bold letters measure 11 pixels, so cat takes 3 x 11 = 33. The style is
    // italic again afterwards, though bold was needed for measuring.
    EXPECT_EQ(list.Chunk(2).colourAndFont.default_colours, 0);
    EXPECT_EQ(list.Chunk(2).colourAndFont.colour_rec.colours[tct_text], 0x0000FF);
    EXPECT_EQ(list.Chunk(2).pixel_width, 33);
    EXPECT_EQ(list.Chunk(0).colourAndFont.default_colours, 1);
    EXPECT_EQ(list.Chunk(0).pixel_width, 30);
    EXPECT_EQ(canvas.GetFontStyle(), FontStyleBit(fsItalic));
}

// The extra true that ends the second LoadFrom puts measuring off until Width is asked for a
// chunk. Both ways must give the same widths, or line fitting would depend on how a list was
// loaded.
TEST_F(WordChunks, ChunksMeasuredWhenAskedHaveTheWidthsOfTheirRunsAndLeaveTheCanvasStyle) {
    TExtraFontList runs;
    TExtraFontRec run{};
    run.switch_on_at_char = 5;
    run.switch_off_at_char = 7;
    run.default_typeface = Ttypeface_Set{tf_bold};
    runs.AddOne(run);
    canvas.SetFontStyle(FontStyleBit(fsItalic));
    TWordChunkList now(Defaults(), true, u'_');
    TWordChunkList later(Defaults(), true, u'_');
    ASSERT_EQ(now.LoadFrom(u"the cat sat", 5, 3, &runs, &canvas, kEnglish, bdLeftToRight, true), 2);
    ASSERT_EQ(later.LoadFrom(u"the cat sat", 5, 3, &runs, &canvas, kEnglish, bdLeftToRight, true, true), 2);
    ASSERT_EQ(later.Count(), now.Count());
    // Going from the last chunk to the first shows that the order of asking does not matter. The
    // loop must come before Widths(later), which reads stored values only. The centre chunk is
    // both padded and bold: 5 x 11 = 55.
    for (int i = later.Count() - 1; i >= 0; --i)
        EXPECT_EQ(later.Width(i), now.Chunk(i).pixel_width) << i;
    EXPECT_EQ(Widths(later), (std::vector<int32_t>{30, 10, 55, 10, 30}));
    EXPECT_EQ(canvas.GetFontStyle(), FontStyleBit(fsItalic));
}

// A list renewed for another text reuses the holders of the chunks it had:
// nothing of an earlier chunk (its width, run, padding or direction) may
// stay with the chunk that takes its holder.
TEST_F(WordChunks, ARenewedListHoldsWhatAFreshListHoldsWhateverItHeldBefore) {
    TExtraFontList bold_middle;
    TExtraFontRec run{};
    run.switch_on_at_char = 5;
    run.switch_off_at_char = 7;
    run.default_typeface = Ttypeface_Set{tf_bold};
    run.colour_rec.colours[tct_text] = 0x0000FF;
    run.applies_to = efc_centre_word;
    bold_middle.AddOne(run);
    struct TLoad {
        std::u16string text;
        int32_t midpoint, hit_characters;
        const TExtraFontList* runs;
        uint32_t lcid;
        TBiDiMode direction;
        bool pad, zudedevancing;
    };
    const UnicodeString hebrew = u"\u05E9\u05DC\u05D5\u05DD one two \u05E2\u05D5\u05DC\u05DD";
    // The loads differ in what they could leave behind: a long padded text with a bold run, a
    // right-to-left text with words of the other direction, one with neither run nor padding, and
    // one of three chunks. In the last, the run at 5 to 7 lies beyond the text's three characters.
    const TLoad loads[] = {
        {u"the cat sat on the mat", 5, 3, &bold_middle, kEnglish, bdLeftToRight, true, true},
        {hebrew, 5, 3, nullptr, kHebrew, bdRightToLeft, false, true},
        {u"a longer word here", 3, 6, nullptr, kEnglish, bdLeftToRight, false, false},
        {u"x y", 1, 1, &bold_middle, kEnglish, bdLeftToRight, true, true},
    };
    const auto load = [&](TWordChunkList& list, const TLoad& l) {
        return list.LoadFrom(l.text, l.midpoint, l.hit_characters, l.runs, &canvas, l.lcid, l.direction,
                             l.pad, true);
    };
    TWordChunkList reused(Defaults(), true, u'_');
    for (const TLoad& before : loads)
        for (const TLoad& after : loads) {
            reused.Renew(Defaults(), before.zudedevancing, u'_');
            load(reused, before);
            // Measures the old chunks, so that their holders carry a settled width into Renew.
            // Without this loop a width wrongly kept from a measured chunk would not show up.
            for (int i = 0; i < reused.Count(); ++i)
                reused.Width(i);
            reused.Renew(Defaults(), after.zudedevancing, u'_');
            TWordChunkList fresh(Defaults(), after.zudedevancing, u'_');
            const std::string label = Narrow(before.text) + " then " + Narrow(after.text);
            ASSERT_EQ(load(reused, after), load(fresh, after)) << label;
            ASSERT_EQ(reused.Count(), fresh.Count()) << label;
            EXPECT_EQ(reused.has_odd_directions, fresh.has_odd_directions) << label;
            for (int i = 0; i < fresh.Count(); ++i) {
                const TWordChunk& a = reused.Chunk(i);
                const TWordChunk& b = fresh.Chunk(i);
                EXPECT_EQ(a.w, b.w) << label << " " << i;
                EXPECT_EQ(a.awaiting_measure, b.awaiting_measure) << label << " " << i;
                EXPECT_EQ(a.pixel_width, b.pixel_width) << label << " " << i;
                EXPECT_EQ(a.odd_direction, b.odd_direction) << label << " " << i;
                EXPECT_FALSE(ColourOrTypeFacesDifferent(a.colourAndFont, b.colourAndFont))
                    << label << " " << i;
                // Width is asked for last: it measures the chunk, and an earlier call would hide a
                // difference in awaiting_measure or in the stored width.
                EXPECT_EQ(reused.Width(i), fresh.Width(i)) << label << " " << i;
            }
        }
}

TEST_F(WordChunks, WhichWordsFitCountsTheChunksThatFitTheWidth) {
    struct Case {
        int32_t start, width;
        bool trim;
        int32_t last, pixels;
    };
    // The chunks are 30, 10, 30, 10 and 30 wide. In 75 pixels 30 + 10 + 30 = 70 fit, and the next
    // space would make 80. When not even the first chunk fits, last_segment is the start less one
    // and pixels is 0. With trim, spaces at the ends are not counted: starting at chunk 1 with 45
    // pixels, the line runs to chunk 3 but reports only the 30 of cat.
    const Case cases[] = {
        {0, 75, false, 2, 70},  {0, 45, true, 1, 30}, {0, 20, false, -1, 0},
        {0, 200, true, 4, 110}, {1, 45, true, 3, 30}, {2, 29, false, 1, 0},
    };
    TWordChunkList list(Defaults(), false, u' ');
    list.LoadFrom(u"the cat sat", 11, 0, nullptr, &canvas, kEnglish, bdLeftToRight, false);
    for (const auto& c : cases) {
        const TWordsWhichFit fit = list.WhichWordsFit(c.start, c.width, c.trim);
        EXPECT_EQ(fit.first_segment, c.start);
        EXPECT_EQ(fit.last_segment, c.last) << c.start << " " << c.width;
        EXPECT_EQ(fit.pixels, c.pixels) << c.start << " " << c.width;
        EXPECT_FALSE(fit.reorder_check_needed);
    }
}

// Chunks 2 to 6, from one to three, change places end for end, while the spaces at 1 and 7 stay
// beside the Hebrew words. The letters inside a chunk keep their order.
TEST_F(WordChunks, ALeftToRightPhraseInRightToLeftTextIsPutInReverseChunkOrder) {
    TWordChunkList list(Defaults(), false, u' ');
    const UnicodeString line = u"\u05E9\u05DC\u05D5\u05DD one two three \u05E2\u05D5\u05DC\u05DD";
    list.LoadFrom(line, static_cast<int32_t>(line.size()), 0, nullptr, &canvas, kHebrew, bdRightToLeft,
                  false);
    ASSERT_EQ(list.Count(), 9);
    EXPECT_TRUE(list.has_odd_directions);
    EXPECT_FALSE(list.Chunk(0).odd_direction);
    EXPECT_TRUE(list.Chunk(2).odd_direction);
    EXPECT_TRUE(list.WhichWordsFit(0, 1000, false).reorder_check_needed);

    ReorderAnyLTRSinRTLSequences(list, 0, list.Count() - 1);
    const std::vector<UnicodeString> expected = {
        u"\u05E9\u05DC\u05D5\u05DD", u" ", u"three", u" ", u"two", u" ", u"one", u" ",
        u"\u05E2\u05D5\u05DC\u05DD"};
    EXPECT_EQ(Words(list), expected);
}

// The run here is the word one and the space after it. Exchanging the two would put both spaces
// before the word and leave none between it and the next Hebrew word.
TEST_F(WordChunks, RunsOfTwoChunksKeepTheirOrder) {
    TWordChunkList list(Defaults(), false, u' ');
    const UnicodeString line = u"\u05E9\u05DC\u05D5\u05DD one \u05E2\u05D5\u05DC\u05DD";
    list.LoadFrom(line, static_cast<int32_t>(line.size()), 0, nullptr, &canvas, kHebrew, bdRightToLeft,
                  false);
    ReorderAnyLTRSinRTLSequences(list, 0, list.Count() - 1);
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Chunk(2).w, u"one");
    EXPECT_EQ(list.Chunk(3).w, u" ");
}

// A hit is a start counted from one and an end just past its last character, so the first Dog is 1
// to 4. The dog inside hotdogs, at 8, is found only without the bounds. The full stop after the
// last dog counts as a boundary.
TEST(SearchWordPositions, BoundedWordsSkipHitsInsideLongerWords) {
    struct Case {
        std::u16string word;
        TMySearchFlags flags;
        std::u16string text;
        std::vector<std::pair<int32_t, int32_t>> expected;
    };
    const TMySearchFlags bounded{myLeftBounded, myRightBounded};
    // Letter case is ignored unless myCaseIsSensitive is set. With the left bound alone, dogs
    // gives a hit because its right end is not looked at, while hotdog fails on the left. An empty
    // search word finds nothing.
    const Case cases[] = {
        {u"dog", bounded, u"Dog hotdogs dog.", {{1, 4}, {13, 16}}},
        {u"dog", {}, u"Dog hotdogs dog.", {{1, 4}, {8, 11}, {13, 16}}},
        {u"Dog", bounded + TMySearchFlags{myCaseIsSensitive}, u"Dog hotdogs dog.", {{1, 4}}},
        {u"cat", bounded, u"cat concatenate cat", {{1, 4}, {17, 20}}},
        {u"dog", {myLeftBounded}, u"dogs hotdog", {{1, 4}}},
        {u"", bounded, u"dog", {}},
    };
    for (const auto& c : cases) {
        TSearchWordItems items;
        TSearch_word_format_rec rec;
        rec.typed_in_text = c.word;
        rec.search_text = c.word;
        rec.flags = c.flags;
        items.AddOneSW(rec);
        const auto found = FindBoundedSWPositionsInString(items, UnicodeString(c.text));
        // A found value packs both ends into 64 bits, the start in the low half and the end in the
        // high half.
        std::vector<std::pair<int32_t, int32_t>> pairs;
        for (int i = 0; i < found->Count(); ++i)
            pairs.emplace_back(LoInt64(found->GetAValue(i)), HiInt64(found->GetAValue(i)));
        EXPECT_EQ(pairs, c.expected) << Narrow(UnicodeString(c.word)) << " in "
                                     << Narrow(UnicodeString(c.text));
    }
}

// The word sat is added first, yet its hit comes second: results follow the text, not the order of
// the search words.
TEST(SearchWordPositions, HitsOfSeveralWordsComeSorted) {
    TSearchWordItems items;
    for (const char16_t* word : {u"sat", u"the"}) {
        TSearch_word_format_rec rec;
        rec.typed_in_text = rec.search_text = word;
        items.AddOneSW(rec);
    }
    const auto found = FindBoundedSWPositionsInString(items, u"the cat sat");
    ASSERT_EQ(found->Count(), 2);
    EXPECT_EQ(found->GetAValue(0), MakeInt64(1, 4));
    EXPECT_EQ(found->GetAValue(1), MakeInt64(9, 12));
}

TEST(ChunkHelpers, TypefacesWidthsAndShifts) {
    EXPECT_EQ(TypeFaceToFontStyles(Ttypeface_Set{tf_bold, tf_strikeout}),
              FontStyleBit(fsBold) | FontStyleBit(fsStrikeOut));
    // This joins the styles of both sets, whereas LargerOfTwoTypeFaces picks one whole set: bold
    // wins over an empty set, and between two sets of one member the first is kept.
    EXPECT_EQ(LargerTypeFaceToFontStyles(Ttypeface_Set{tf_italics}, Ttypeface_Set{tf_underline}),
              FontStyleBit(fsItalic) | FontStyleBit(fsUnderline));
    EXPECT_EQ(LargerOfTwoTypeFaces(Ttypeface_Set{}, Ttypeface_Set{tf_bold}), Ttypeface_Set{tf_bold});
    EXPECT_EQ(LargerOfTwoTypeFaces(Ttypeface_Set{tf_italics}, Ttypeface_Set{tf_bold}),
              Ttypeface_Set{tf_italics});

    TExtraFontRec a{}, b{};
    EXPECT_FALSE(ColourOrTypeFacesDifferent(a, b));
    // A difference in the spare integers alone is enough, so the comparison reaches further than
    // the colours and typefaces in its name.
    b.spareInts[35] = 1;
    EXPECT_TRUE(ColourOrTypeFacesDifferent(a, b));

    TWordChunk chunk;
    chunk.pixel_width = 30;
    int32_t x = 100;
    // The chunk's width is returned and x moves by it: left from 100 to 70 with the flag set, as
    // right-to-left lines need, and right again to 100 without it.
    EXPECT_EQ(ShiftUpLinePixels(x, chunk, true), 30);
    EXPECT_EQ(x, 70);
    ShiftUpLinePixels(x, chunk, false);
    EXPECT_EQ(x, 100);

    TenPixelMeasuring measuring;
    TRecordingCanvas canvas;
    EXPECT_EQ(CanvasPixelWidthAndHeight(u"a b c", &canvas).cx, 50);
    EXPECT_EQ(CanvasPixelWidthAndHeight(u"a b c", &canvas, true).cx, 52);
    EXPECT_EQ(CanvasPixelWidthAndHeight(u"a b c", &canvas, true).cy, 12);

    TWordChunkList list(TMyCanvasColourRecAndTypeface{}, false, u' ');
    list.LoadFrom(u"the cat sat", 11, 0, nullptr, &canvas, kEnglish, bdLeftToRight, false);
    // Index 9 lies past the five chunks and adds nothing, so the sum is 30 + 30.
    const int32_t some[] = {0, 2, 9};
    EXPECT_EQ(list.LineWidth(some), 60);
}

} // namespace
} // namespace kn
