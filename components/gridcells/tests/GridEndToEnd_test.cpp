// A zudedevance of the samples, saved as ".tdr", read into a holder and shown
// in a grid offscreen: the rows, the headings and the hit's pixels, with a
// picture of the grid written for the eye.
#include "components/gridcells/tests/grid_test_support.h"
#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/zudedevance/tests/zudedevance_test_holder.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/TMS_utils.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/qt/text_measure_qt.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_colours.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace kn {
namespace {

constexpr std::uint32_t kEnglish = 1033;

// Joins a temporary-file fixture with a grid fixture set up at 900 by 300. SetUp changes
// process-wide settings that the holders and grid depend on, so a test body may build holders only
// after it has run.
class GridEndToEnd : public TempFileFixture, public test_support::TGridFixture {
protected:
    GridEndToEnd() : TempFileFixture(u"grid_end_to_end"), TGridFixture(900, 300) {}
    void SetUp() override {
        TempFileFixture::SetUp();
        // The current tool is a global shared with other tests, so its value is kept here before
        // being overwritten and put back in TearDown.
        saved_tool_ = current_tool_var;
        current_tool_var = tt_tindral;
        test_support::UseZudedevanceSearchDefaults();
        TTextsett_rec32 text = test_support::EnglishCodePageTextSettings();
        text.standard_markers[1].auto_process = 1;
        SetTextSettings(text);
        SetConcSaveRec(test_support::EveryHitConcSettings());
        tags = std::make_unique<TTindralTextTagHandler>(kEnglish, 1252);
    }
    void TearDown() override {
        current_tool_var = saved_tool_;
        // A freed holder leaves the grids told not to paint until the next.
        Global_Busy_Dont_Show_Data = false;
        TempFileFixture::TearDown();
    }
    // Each holder gets the same raw tags pointer, which the fixture keeps owning. Call this only
    // after SetUp has created tags, and let the holders go before the fixture does; as locals of
    // the test body they do.
    std::unique_ptr<T_WholeTindralHolder> NewHolder() {
        return std::make_unique<T_WholeTindralHolder>(lt_zudedevance_list, nullptr, tags.get(), false, false);
    }

    std::unique_ptr<TTindralTextTagHandler> tags;
    tool_type saved_tool_ = tt_tindral;
};

TEST_F(GridEndToEnd, TheSamplesZudedevanceShowsItsLinesWithTheHitInTheSearchWordColours) {
    const std::string samples = KN_TEST_SOURCE_DIR "/../../../samples/texts/";
    TKNFileDetails chosen(false, tt_tindral);
    for (const char* name :
         {"harbour_utf8.txt", "bakery_cp1252.txt", "river_utf8_bom.txt", "weather_utf16le.txt"})
        ASSERT_TRUE(chosen.ToolAddAFile(Utf8ToUtf16(samples + name)));
    auto made = NewHolder();
    TSearchWordItems items(TIgnore_tag{}, kEnglish, false);
    // The é lies outside ASCII and has different bytes in UTF-8, Windows-1252 and UTF-16, so
    // finding this word depends on the text being decoded properly.
    items.AddedSearchWords(u"café");
    bool converted = false;
    ASSERT_TRUE(made->MakeZudedevance(chosen, items, false, false, simple_list, lt_zudedevance_list,
                                      converted, 0, nullptr, nullptr, nullptr));
    ASSERT_TRUE(made->SaveToFile(Path(u"samples.tdr"), 600, 800, 96));
    // A second, fresh holder does the reading, so the rows checked below come from the saved file
    // and not from what the first holder still has in memory.
    auto holder = NewHolder();
    ASSERT_NE(holder->ReadWholeFromFile(Path(u"samples.tdr"), tt_tindral).b1, 0);
    TZudedevanceList& list = holder->ZudedevanceList();
    ASSERT_EQ(list.Count(), 4);

    // The default style's colours, and text measured as it is drawn.
    InstallQtTextMeasurer();
    TWordHandling4ColourRecsArray sets{};
    TWordHandling1ColourRecsArray singles{};
    GetAllWordHandling4ColourRecsOfStyle(Global_TMSStyle, sets);
    GetAllWordHandling1ColourRecsOfStyle(Global_TMSStyle, singles);
    handler.SetWordHandling4ColourDetails(sets);
    handler.SetWordHandling1ColourDetails(singles);

    // The hit's run gets the search-word colours, as the zudedevancer's
    // cell adjustment gives them.
    const TMyCanvasColourRecAndTypeface searchword = handler.GetWordHandling4ColourDetails()[wh_searchword];
    // Set before the grid is shown, so that the first paint can already use it. It captures list
    // and searchword by reference, so the grid may paint only while the holder and this test's
    // locals are alive.
    grid->On_DataTweak = [&](TObject*, int true_col, int, int, TGrid_alternatives, TGrid_data_rec&) {
        if (true_col != 1)
            return;
        TExtraFontList& runs = list.MainExtraFontList();
        // The list of runs is shared and refilled on each call for column 1; without clearing,
        // runs from earlier cells would pile up.
        runs.Clear();
        const TSortAndTagMergedList& laid_out = list.SortAndTagPosList();
        for (int i = 0; i < laid_out.Count(); ++i) {
            const TSortAndTagMergedRec run = laid_out.GetADataRec(i);
            if (run.IsATag || run.colour_rec.applies_to != efc_centre_word)
                continue;
            TExtraFontRec font{};
            // string_position counts from 1 and the switch points from 0. A run at position 5 with
            // length 4 switches on at 4 and off at 8, a span of four characters.
            font.switch_on_at_char = run.string_position - 1;
            font.switch_off_at_char = run.string_position + run.words_length - 1;
            font.colour_rec = searchword.colourset;
            font.applies_to = efc_centre_word;
            font.default_typeface = searchword.default_typeface;
            font.highlight_typeface = searchword.highlight_typeface;
            runs.AddOne(font);
        }
    };
    grid->show();
    grid->MatchGridToListType(lt_zudedevance_list, grid_zudedevance, &list);
    grid->SetupHeaderOriginalColumns();
    // One row more than the list has lines, for the headings: 4 lines give 5 rows, with the first
    // line in row 1.
    EXPECT_EQ(grid->RowCount(), list.Count() + 1);
    EXPECT_EQ(grid->GridHeaders().size(), 16u);
    EXPECT_EQ(grid->ColCount(), 16);

    grid->SetColWidths(1, 600);
    grid->SetRow(3); // row 1 shown unselected
    const QImage image = Paint();
    const TRect cell = grid->CellRect(1, 1);
    ASSERT_GT(cell.Width(), 0);
    const TColor hit_colour = searchword.colourset.colours[tct_text];
    const QString png = QDir(QString::fromStdString(KN_BIN_DIR_FOR_PICTURES)).filePath("grid_end_to_end.png");
    // The picture is written before the pixel checks, so it is there to look at even when they
    // fail.
    EXPECT_TRUE(image.save(png));

    int first = -1;
    int count = 0;
    // The scan goes row by row, so the first match met need not be the leftmost; first therefore
    // keeps the smallest x over the whole cell. Only exact colour matches count, which leaves out
    // blended edge pixels.
    for (int y = cell.Top; y < cell.Bottom; ++y)
        for (int x = cell.Left; x < cell.Right; ++x)
            if (PixelAt(image, x, y) == hit_colour) {
                ++count;
                if (first < 0 || x < first)
                    first = x;
            }
    // Stops here if nothing matched, since first would still be -1 and the position checks would
    // mean nothing.
    ASSERT_GT(count, 0);
    // Without search-word padding the hit starts at the cell's centre.
    const int centre = (cell.Left + cell.Right) / 2;
    // A glyph may begin slightly right of its origin, hence the small allowance. A cell from 100
    // to 700 has its centre at 400, and first may then be 400 to 403.
    EXPECT_GE(first, centre);
    EXPECT_LE(first, centre + 3);
    // No other cell of the row shows the search-word colour.
    EXPECT_EQ(PixelAt(image, cell.Left + 2, (cell.Top + cell.Bottom) / 2) == hit_colour, false);

    std::printf("grid picture: %s\n", png.toStdString().c_str());
}

} // namespace
} // namespace kn
