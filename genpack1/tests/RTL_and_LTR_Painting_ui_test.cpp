// Painting of zudedevance lines and text chunks on a recording canvas, with
// 10 pixels per UTF-16 unit (11 in bold) and text 12 pixels high.
#include "genpack1/RTL_and_LTR_Painting_ui.h"
#include "genpack1/tests/recording_canvas.h"
#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace rtl_and_ltr_painting_ui_test {

using test_support::TenPixelMeasuring;
using test_support::TRecordedOutput;
using test_support::TRecordingCanvas;

constexpr uint32_t kEnglish = 0x0409;
constexpr uint32_t kHebrew = 0x040D;
// Hebrew words of three letters, named after their first one. At ten pixels a letter they are 30
// pixels wide, the figure behind the places expected below.
constexpr char16_t kAlef[] = u"\u05D0\u05D1\u05D2";
constexpr char16_t kDalet[] = u"\u05D3\u05D4\u05D5";
constexpr char16_t kZayin[] = u"\u05D6\u05D7\u05D8";

struct Placed {
    UnicodeString text;
    int32_t x, y;
    friend bool operator==(const Placed&, const Placed&) = default;
};

// GoogleTest finds this operator through the namespace of Placed, so it has to stay there. A
// failed comparison then prints texts and coordinates instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Placed& p) {
    std::string narrow;
    for (char16_t c : p.text)
        narrow += c < 0x80 ? char(c) : '?';
    return os << "'" << narrow << "' at (" << p.x << "," << p.y << ")";
}

class TextDrawer : public ::testing::Test {
protected:
    // The texts drawn (spaces left out) with their output points.
    std::vector<Placed> Drawn() const {
        // Keeps the order of painting, not of position, so the expected lists also fix which part
        // of a line is painted first.
        std::vector<Placed> placed;
        for (const auto& out : canvas.outputs)
            if (out.kind == TRecordedOutput::text_out && out.text != u" ")
                placed.push_back({out.text, out.x, out.y});
        return placed;
    }
    // Gives the first output with this text, so it suits words drawn once. The reference points
    // into canvas.outputs and must not be kept across further drawing.
    const TRecordedOutput& Output(const UnicodeString& text) const {
        for (const auto& out : canvas.outputs)
            if (out.text == text)
                return out;
        throw std::runtime_error("not drawn");
    }

    TenPixelMeasuring measuring;
    TRecordingCanvas canvas;
    TMyTextDrawer drawer;
};

// The search word is not centred itself: its left edge stands at the middle of the cell, 200. It
// ends at 230, and a space brings the next word to 240; on the other side cat starts at 200 - 10 -
// 30 = 160. The search word is painted first, then the right context, then the left one in reading
// order.
TEST_F(TextDrawer, AZudedevanceLineCentresItsSearchWordAndRunsItsContextsOutwards) {
    const TRect cell = Rect(0, 0, 400, 20);
    const TRect used = drawer.DrawConcText(u"the cat sat on a mat", 9, 3, &canvas, kEnglish, nullptr, cell,
                                           false, false, pra_screen);
    EXPECT_EQ(used, cell);
    const std::vector<Placed> expected = {{u"sat", 200, 0}, {u"on", 240, 0},  {u"a", 270, 0},
                                          {u"mat", 290, 0}, {u"the", 120, 0}, {u"cat", 160, 0}};
    EXPECT_EQ(Drawn(), expected);
    for (const auto& out : canvas.outputs) {
        EXPECT_EQ(out.align, TA_LEFT);
        EXPECT_EQ(out.options, ETO_CLIPPED);
        EXPECT_EQ(out.rect, cell);
    }
    EXPECT_TRUE(drawer.text_fits_within_Rect);
}

// Under TA_RIGHT an x is the right edge of a word. The search word ends at 200, the word after it
// at 200 - 30 - 10 = 160 and the word before it at 240. The canvas starts with TA_RIGHT to show
// that painting leaves TA_LEFT behind, not the alignment it found.
TEST_F(TextDrawer, ARightToLeftLineIsMirrored) {
    const UnicodeString line = UnicodeString(kAlef) + u" " + kDalet + u" " + kZayin;
    canvas.SetTextAlign(TA_RIGHT);
    drawer.DrawConcText(line, 5, 3, &canvas, kHebrew, nullptr, Rect(0, 0, 400, 20), false, false, pra_screen);
    const std::vector<Placed> expected = {{kDalet, 200, 0}, {kZayin, 160, 0}, {kAlef, 240, 0}};
    EXPECT_EQ(Drawn(), expected);
    EXPECT_EQ(Output(kDalet).align, TA_RIGHT);
    EXPECT_EQ(Output(kDalet).options, ETO_CLIPPED | ETO_RTLREADING);
    EXPECT_EQ(canvas.GetTextAlign(), TA_LEFT);
}

// Places are right edges again: 250 - 30 - 10 = 210 for three, 210 - 50 - 10 = 150 for two, then
// 110 for one, so the eye meets one, two, three from left to right. Latin words keep the right
// alignment but go without ETO_RTLREADING.
TEST_F(TextDrawer, ALeftToRightPhraseInRightToLeftTextReadsInItsOwnDirection) {
    const UnicodeString line = UnicodeString(kAlef) + u" one two three " + kZayin;
    drawer.DrawConcText(line, 1, 3, &canvas, kHebrew, nullptr, Rect(0, 0, 500, 20), false, false, pra_screen);
    // Leftwards from the centre: the phrase's words in reverse chunk order.
    const std::vector<Placed> expected = {
        {kAlef, 250, 0}, {u"three", 210, 0}, {u"two", 150, 0}, {u"one", 110, 0}, {kZayin, 70, 0}};
    EXPECT_EQ(Drawn(), expected);
    EXPECT_EQ(Output(u"two").options, ETO_CLIPPED);
    EXPECT_EQ(Output(u"two").align, TA_RIGHT);
}

// SW starts at the middle, 100, with its top at (100 - 12) / 2 = 44, and lines are 14 apart. On
// its line eeee ends at 170, and a space and ffff would reach 220, so ffff opens the line at 58.
// With its closing space that line is 150 wide and starts at (200 - 150) / 2 = 25. The outermost
// lines are not centred: iiii starts at 10, and bbbb ends at 190.
TEST_F(TextDrawer, LongContextsWrapIntoCentredLinesWithTheOutermostTowardsItsMargin) {
    const TRect cell = Rect(0, 0, 200, 100);
    drawer.DrawConcText(u"aaaa bbbb cccc SW eeee ffff gggg hhhh iiii", 16, 2, &canvas, kEnglish, nullptr,
                        cell, false, false, pra_screen);
    const std::vector<Placed> expected = {
        {u"SW", 100, 44},  {u"eeee", 130, 44}, {u"ffff", 25, 58},  {u"gggg", 75, 58},  {u"hhhh", 125, 58},
        {u"iiii", 10, 72}, {u"cccc", 50, 44},  {u"aaaa", 100, 30}, {u"bbbb", 150, 30},
    };
    EXPECT_EQ(Drawn(), expected);
    EXPECT_TRUE(drawer.text_fits_within_Rect);
}

// The word ffff needs a second line at 14, whose text would end at 26 in a cell 20 high. It is
// left out, and text_fits_within_Rect turns false to tell the caller.
TEST_F(TextDrawer, LinesThatLeaveTheCellAreNotPainted) {
    drawer.DrawConcText(u"SW eeee ffff gggg hhhh iiii", 1, 2, &canvas, kEnglish, nullptr, Rect(0, 0, 200, 20),
                        false, false, pra_screen);
    const std::vector<Placed> expected = {{u"SW", 100, 0}, {u"eeee", 130, 0}};
    EXPECT_EQ(Drawn(), expected);
    EXPECT_FALSE(drawer.text_fits_within_Rect);
}

// The thousand characters put about 5000 pixels on either side of the middle, some fifty lines in
// a cell 100 wide, so both sides reach the limit. The returned rect grows by 8 x 12 = 96 upwards
// and downwards, even past the cell's top edge.
TEST_F(TextDrawer, MeasuringPaintsNothingAndGrowsByAtMostEightLinesEachSide) {
    UnicodeString line;
    for (int i = 0; i < 200; ++i)
        line += u"word ";
    drawer.SetJustMeasuring(true);
    const TRect used = drawer.DrawConcText(line, 501, 4, &canvas, kEnglish, nullptr, Rect(0, 0, 100, 20),
                                           true, false, pra_screen);
    EXPECT_TRUE(canvas.outputs.empty());
    EXPECT_EQ(used, Rect(0, -8 * 12, 100, 20 + 8 * 12));
    EXPECT_FALSE(drawer.text_fits_within_Rect);
    EXPECT_EQ(canvas.GetTextAlign(), TA_LEFT);

    canvas.outputs.clear();
    // The measuring switch holds for this method too: it paints nothing but still returns the
    // height of one line, 12 + 2.
    EXPECT_EQ(drawer.DrawAChunkofText(u"one two", &canvas, Rect(0, 0, 100, 20), kEnglish), 14);
    EXPECT_TRUE(canvas.outputs.empty());
}

// A midpoint of -1 and an empty text both leave no word to build the line around, so the cell
// comes back unchanged.
TEST_F(TextDrawer, ALineWithoutASearchWordPaintsNothing) {
    const TRect cell = Rect(0, 0, 400, 20);
    EXPECT_EQ(drawer.DrawConcText(u"the cat sat", -1, 3, &canvas, kEnglish, nullptr, cell, false, false,
                                  pra_screen),
              cell);
    EXPECT_EQ(drawer.DrawConcText(u"", 1, 3, &canvas, kEnglish, nullptr, cell, false, false, pra_screen),
              cell);
    EXPECT_TRUE(canvas.outputs.empty());
    // Past the end, the last chunk is the search word.
    drawer.DrawConcText(u"the cat sat", 40, 3, &canvas, kEnglish, nullptr, cell, false, false, pra_screen);
    EXPECT_EQ(Output(u"sat").x, 200);
}

TEST_F(TextDrawer, SelectionAndColoursFollowTheOutputTarget) {
    struct Case {
        TKNoutput target;
        bool monochrome;
        TColor font, brush;
    };
    // Four different values show which slot was used: a highlighted cell takes the second for its
    // text and the fourth for its background, a plain one the first and third. The monochrome
    // preview uses none of them. The call asks for highlighting in all three cases.
    TMyCanvasColourRec mine{{0x000011, 0x000022, 0x000033, 0x000044}};
    const Case cases[] = {
        {pra_screen, true, 0x000022, 0x000044},   // highlighted, and screens are never monochrome
        {pra_printer, false, 0x000011, 0x000033}, // printers show nothing selected
        {pra_print_preview, true, 0x000000, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        TRecordingCanvas page;
        drawer.SetMainColoursTo(mine);
        drawer.MonoChrome = c.monochrome;
        drawer.DrawConcText(u"cat", 1, 3, &page, kEnglish, nullptr, Rect(0, 0, 100, 20), true, false,
                            c.target);
        ASSERT_EQ(page.outputs.size(), 1u);
        EXPECT_EQ(page.outputs[0].font_colour, c.font) << c.target;
        EXPECT_EQ(page.outputs[0].brush_colour, c.brush) << c.target;
        EXPECT_EQ(page.outputs[0].brush_style, bsSolid);
    }
}

TEST_F(TextDrawer, ADeletedEntryIsStruckOutAndKeepsItsColourWhenSelected) {
    drawer.SetMainFontFaceDeleted(true);
    EXPECT_TRUE(drawer.GetBaseTypefaces(false).Contains(tf_strikeout));
    canvas.SetFontColor(0x696969);
    // Selection comes from this member here, as the call passes false. The background changes to
    // 0x660000, but the text keeps the colour the canvas had before the call.
    drawer.Selecionado = true;
    drawer.DrawConcText(u"cat", 1, 3, &canvas, kEnglish, nullptr, Rect(0, 0, 100, 20), false, false,
                        pra_screen);
    ASSERT_EQ(canvas.outputs.size(), 1u);
    EXPECT_EQ(canvas.outputs[0].font_colour, 0x696969);
    EXPECT_NE(canvas.outputs[0].style & FontStyleBit(fsStrikeOut), 0);
    EXPECT_EQ(canvas.outputs[0].brush_colour, 0x660000);

    drawer.SetMainFontFaceDeleted(false);
    EXPECT_FALSE(drawer.GetBaseTypefaces(false).Contains(tf_strikeout));
}

TEST_F(TextDrawer, CallerRunsColourTheirChunks) {
    TExtraFontList runs;
    TExtraFontRec tag = drawer.DefaultExtraFontRec();
    // Characters 5 to 7 are the word cat, while the search word is sat at 9, so the run is tried
    // on a context word.
    tag.switch_on_at_char = 5;
    tag.switch_off_at_char = 7;
    tag.colour_rec.colours[tct_text] = 0x808080;
    tag.default_typeface = Ttypeface_Set{tf_italics};
    runs.AddOne(tag);
    drawer.DrawConcText(u"the cat sat", 9, 3, &canvas, kEnglish, &runs, Rect(0, 0, 400, 20), false, false,
                        pra_screen);
    EXPECT_EQ(Output(u"cat").font_colour, 0x808080);
    EXPECT_EQ(Output(u"cat").style, FontStyleBit(fsItalic));
    EXPECT_EQ(Output(u"the").font_colour, 0x000000);
    EXPECT_EQ(Output(u"the").style, 0);
}

TEST_F(TextDrawer, PlacesForALineWidthFollowTheAlignmentAndDirection) {
    struct Case {
        TKNAlignment aligned;
        int32_t left_to_right, right_to_left;
    };
    // A 60-pixel line in a 200-pixel rect: centred gives (200 - 60) / 2 = 70, right-aligned 200 -
    // 60 - 5 = 135. In right-to-left text the place is the line's right edge, hence 60 more.
    // default_aligned stays at the left margin in both directions, while conc_aligned changes to
    // the right one, 195.
    const Case cases[] = {{centre_aligned, 70, 130},
                          {default_aligned, 5, 65},
                          {right_aligned, 135, 195},
                          {conc_aligned, 5, 195}};
    drawer.edge_margin = 5;
    for (const auto& c : cases) {
        drawer.BaseDirection = bdLeftToRight;
        EXPECT_EQ(drawer.GetPlaceXForLineWidth(Rect(0, 0, 200, 20), 60, c.aligned), c.left_to_right)
            << c.aligned;
        drawer.BaseDirection = bdRightToLeft;
        EXPECT_EQ(drawer.GetPlaceXForLineWidth(Rect(0, 0, 200, 20), 60, c.aligned), c.right_to_left)
            << c.aligned;
    }
    EXPECT_EQ(drawer.DefaultRectPlace(Rect(3, 4, 50, 60), bdRightToLeft), Point(50, 4));
    EXPECT_EQ(drawer.DefaultRectPlace(Rect(3, 4, 50, 60), bdLeftToRight), Point(3, 4));
}

TEST_F(TextDrawer, AChunkOfTextHighlightsItsSearchWordsAndIsAligned) {
    TSearch_word_format_rec cat;
    cat.typed_in_text = cat.search_text = u"cat";
    cat.flags = TMySearchFlags{myLeftBounded, myRightBounded};
    drawer.AddASearch(cat);
    EXPECT_TRUE(drawer.LineContainsAnySearchWords(u"the cat sat"));
    EXPECT_FALSE(drawer.LineContainsAnySearchWords(u"concatenate"));

    struct Case {
        TKNAlignment aligned;
        int32_t first_x;
    };
    // "the cat sat" is 113 pixels wide: "cat" is bold.
    const Case cases[] = {{default_aligned, 0}, {centre_aligned, 43}, {right_aligned, 86}};
    // Centring gives (200 - 113) / 2 = 43.5, cut to 43. Right alignment gives 200 - 113 = 87 less
    // one pixel. The fill is expected as the first output, since a later one would cover the
    // words.
    for (const auto& c : cases) {
        TRecordingCanvas page;
        const int32_t height = drawer.DrawAChunkofText(u"the cat sat", &page, Rect(0, 0, 200, 20), kEnglish,
                                                       c.aligned, false, false, false, false);
        EXPECT_EQ(height, 14);
        ASSERT_GE(page.outputs.size(), 4u);
        EXPECT_EQ(page.outputs[0].kind, TRecordedOutput::fill_rect);
        EXPECT_EQ(page.outputs[0].brush_colour, 0xFFFFFF);
        EXPECT_EQ(page.outputs[1].text, u"the");
        EXPECT_EQ(page.outputs[1].x, c.first_x) << c.aligned;
        for (const auto& out : page.outputs) {
            if (out.text == u"cat") {
                EXPECT_EQ(out.x, c.first_x + 40);
                EXPECT_EQ(out.style, FontStyleBit(fsBold));
                EXPECT_EQ(out.font_colour, 0xFFFFFF);
                EXPECT_EQ(out.brush_colour, 0x000080);
            }
        }
        EXPECT_EQ(page.GetTextAlign(), TA_LEFT);
    }
}

// With the last two flags set the text wraps and no background is filled. From the start at 10,
// aaaa, a space and bbbb would reach the cell's right edge at 100, so bbbb moves to a new line.
TEST_F(TextDrawer, WrappedTextGoesOnToFurtherLinesAtTheMargin) {
    const int32_t height = drawer.DrawAChunkofText(u"aaaa bbbb cccc", &canvas, Rect(0, 0, 100, 100), kEnglish,
                                                   default_aligned, false, false, true, true);
    EXPECT_EQ(height, 3 * 14);
    const std::vector<Placed> expected = {{u"aaaa", 10, 0}, {u"bbbb", 10, 14}, {u"cccc", 10, 28}};
    EXPECT_EQ(Drawn(), expected);
    for (const auto& out : canvas.outputs)
        EXPECT_NE(out.kind, TRecordedOutput::fill_rect);

    canvas.outputs.clear();
    drawer.DrawAChunkofText(u"one", &canvas, Rect(0, 0, 100, 40), kEnglish, default_aligned, false, true,
                            false, true);
    EXPECT_EQ(Output(u"one").y, 14);
}

// The closing space finds no room beside the two words and goes on to a second line by itself. It
// is not painted there, yet the returned height counts both lines: 2 x 14 = 28.
TEST_F(TextDrawer, ASpaceLeftAloneForTheNextLineIsNotShown) {
    const int32_t height = drawer.DrawAChunkofText(u"aaaa bbbb ", &canvas, Rect(0, 0, 110, 100), kEnglish,
                                                   centre_aligned, false, false, true, true);
    EXPECT_EQ(canvas.Texts(), (std::vector<UnicodeString>{u"aaaa", u" ", u"bbbb"}));
    EXPECT_EQ(height, 2 * 14);
}

// Twenty letters need 200 pixels and the cell has 100, so at most ten units may be shown. The
// checks fix the first and last letters and the ellipsis at the middle index, not the exact text.
// The shortened word is placed by its right edge, one pixel inside the cell.
TEST_F(TextDrawer, AWordWiderThanItsCellShowsAnEllipsisInItsMiddle) {
    const TRect cell = Rect(0, 0, 100, 20);
    drawer.DrawAChunkofText(u"abcdefghijklmnopqrst", &canvas, cell, kEnglish, default_aligned, false, false,
                            false, false);
    const std::vector<UnicodeString> texts = canvas.Texts();
    ASSERT_EQ(texts.size(), 1u);
    const UnicodeString& shown = texts[0];
    EXPECT_LE(static_cast<int32_t>(shown.size()) * 10, cell.Width());
    EXPECT_EQ(shown[shown.size() / 2], u'\u2026');
    EXPECT_EQ(shown.front(), u'a');
    EXPECT_EQ(shown.back(), u't');
    EXPECT_EQ(canvas.outputs.back().align, TA_RIGHT);
    EXPECT_EQ(canvas.outputs.back().x, 99);
    EXPECT_TRUE(canvas.outputs.back().clipped_to_rect);
    EXPECT_EQ(canvas.GetTextAlign(), TA_LEFT);
}

TEST_F(TextDrawer, SearchWordsComeFromTheOwnListOrAnotherOne) {
    drawer.AddASearchRequest(u"");
    EXPECT_EQ(drawer.SearchList().Count(), 0);
    drawer.AddASearchRequest(u"cat");
    ASSERT_EQ(drawer.SearchList().Count(), 1);
    EXPECT_EQ(drawer.IndexOfASearch(drawer.SearchList().GetSWR(0)), 0);

    TSearchWordItems other;
    TSearch_word_format_rec dog;
    dog.typed_in_text = dog.search_text = u"dog";
    other.AddOneSW(dog);
    other.SetHitsFound(0, 5);
    // While another list is assigned, searching and TotalHits use that one. The drawer's own list,
    // with cat in it, is kept, and nullptr switches back to it, so dog is no longer found.
    drawer.AssignOtherSWList(&other);
    EXPECT_EQ(drawer.TotalHits(), 5);
    EXPECT_TRUE(drawer.LineContainsAnySearchWords(u"a dog"));
    drawer.AssignOtherSWList(nullptr);
    EXPECT_FALSE(drawer.LineContainsAnySearchWords(u"a dog"));

    // Adding the same list twice leaves two entries, cat and one dog, because a search already
    // present is not added again. Clearing index 0 then moves dog down to it.
    drawer.AddSearches(other);
    drawer.AddSearches(other);
    EXPECT_EQ(drawer.SearchList().Count(), 2);
    drawer.ClearOneSearch(0);
    EXPECT_EQ(drawer.SearchList().GetSWR(0).typed_in_text, u"dog");
    drawer.ClearAllSearches();
    EXPECT_EQ(drawer.SearchList().Count(), 0);
}

TEST_F(TextDrawer, HelpersDrawNamesAndTextsInPlace) {
    // The path has 24 characters and room for 16: the file name is kept whole and the folders are
    // cut, 4 + 3 + 9 = 16. A text without a path is cut at its end, where six units take 60 of the
    // 65 pixels and a seventh would not fit.
    EllipsisOutputALine(&canvas, u"/home/user/docs/file.txt", Rect(0, 0, 300, 20), 160);
    EllipsisOutputALine(&canvas, u"abcdefghij", Rect(0, 0, 300, 20), 65);
    EXPECT_EQ(canvas.Texts(TRecordedOutput::draw_text),
              (std::vector<UnicodeString>{u"/hom.../file.txt", u"abc..."}));

    canvas.outputs.clear();
    TPoint point = Point(100, 5);
    // The point is moved along by the call. With the first argument true it runs leftwards: ab at
    // 100, the closing space painted separately at 80, and 70 left for the next text. With false,
    // cd moves it right from 70 to 90.
    TransparentPutAString(true, Rect(0, 0, 200, 20), &canvas, false, u"ab ", point);
    EXPECT_EQ(point, Point(70, 5));
    ASSERT_EQ(canvas.outputs.size(), 2u);
    EXPECT_EQ(canvas.outputs[0].text, u"ab");
    EXPECT_EQ(canvas.outputs[0].x, 100);
    EXPECT_EQ(canvas.outputs[1].text, u" ");
    EXPECT_EQ(canvas.outputs[1].x, 80);
    EXPECT_EQ(canvas.outputs[1].brush_style, bsClear);
    TransparentPutAString(false, Rect(0, 0, 200, 20), &canvas, false, u"cd", point);
    EXPECT_EQ(point, Point(90, 5));

    canvas.outputs.clear();
    PutStringAsFilename(Rect(0, 0, 100, 20), &canvas, u"a.txt");
    ASSERT_EQ(canvas.outputs.size(), 2u);
    EXPECT_EQ(canvas.outputs[1].rect, Rect(0, 0, 96, 20));
    EXPECT_NE(canvas.outputs[1].options & DT_RIGHT, 0u);

    canvas.outputs.clear();
    CentreOutputAWord(&canvas, u"ab", 100, Rect(10, 3, 110, 20));
    EXPECT_EQ(canvas.outputs.at(0).x, 50);
    EXPECT_EQ(canvas.outputs.at(0).y, 3);

    // A rect 40 high puts text of height 12 at (40 - 12) / 2 = 14. In the one 20 high the text
    // stays at the top edge, 10, instead of moving down by 4.
    EXPECT_EQ(ComputedRectDeadCentre(Rect(0, 0, 100, 40), 12), Point(50, 14));
    EXPECT_EQ(ComputedRectDeadCentre(Rect(0, 10, 100, 30), 12), Point(50, 10));
    EXPECT_EQ(ComputedTextDisplacement(&canvas, 3), 30);
    EXPECT_EQ(GetMyTextFlags(bdRightToLeft), 132u);
    EXPECT_EQ(GetMyTextFlags(bdLeftToRight), 4u);
}

// Ignores a new font style, so the canvas keeps its old one. TryToSetFontStyle can notice this
// only by reading the style back after setting it.
class StyleRefusingCanvas : public TRecordingCanvas {
public:
    void SetFontStyle(TFontStyles) override {}
};

TEST_F(TextDrawer, AFontStyleThatCannotBeSetRaisesAnError) {
    StyleRefusingCanvas refusing;
    try {
        TryToSetFontStyle(&refusing, FontStyleBit(fsBold));
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, u"error setting font style");
    }
    // Asking for the style the canvas already has raises nothing: what counts is the style found
    // afterwards, not whether the setter did anything.
    EXPECT_NO_THROW(TryToSetFontStyle(&refusing, 0));
}

} // namespace rtl_and_ltr_painting_ui_test
} // namespace kn
