// The clipboard copy of a grid's selection: the tab-separated lines, the
// picture's size and where the copied cells land in it.
#include "components/gridcells/tests/grid_test_support.h"
#include "platform/ui/clipboard.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <optional>

namespace kn {
namespace gridclipboard_test {

using test_support::TGridFixture;
using test_support::TGridTestList;

// Copies selections of a grid to a clipboard that only records, and checks the text lines and the
// picture that arrive. SetUp puts the recorder in place of the current backend and TearDown puts
// the earlier one back, since the backend is shared by the whole process. Copy() sets the
// selection and the settings, begins the copy with StartOrStopClipboard(true) and sends it with
// StartOrStopClipboard(false); the tests then read the recorder. The cell texts name their column
// and list row, as in "c2r1", so a wrong offset shows in the text.
class RecordingClipboard : public TClipboardBackend {
public:
    void Open() override { ++opens; }
    void SetText(const UnicodeString& t) override {
        text = t;
        // Text by itself replaces the former contents, so a picture from an earlier copy must not
        // linger and pass for part of this one.
        picture.reset();
    }
    void SetTextAndPicture(const UnicodeString* t, const TClipboardPicture& p) override {
        // A null pointer means that no text was sent, which is kept apart from an empty text.
        text = t ? std::optional<UnicodeString>(*t) : std::nullopt;
        picture = p;
    }
    void Close() override { ++closes; }

    int opens = 0;
    int closes = 0;
    std::optional<UnicodeString> text;
    std::optional<TClipboardPicture> picture;
};

// Gives one part more than there are separators, so an empty text gives one empty part and a
// trailing separator an empty last part. The separator must not be empty, because the search moves
// on by its length.
std::vector<UnicodeString> Split(const UnicodeString& text, std::u16string_view by) {
    std::vector<UnicodeString> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(by, start);
        parts.push_back(text.substr(start, at == UnicodeString::npos ? UnicodeString::npos : at - start));
        if (at == UnicodeString::npos)
            return parts;
        start = at + by.size();
    }
}

class GridClipboard : public ::testing::Test, public TGridFixture {
protected:
    void SetUp() override {
        // Kept so that TearDown can restore it for the tests that follow in the same process.
        previous_ = SetClipboardBackend(clipboard);
        list.cells = [](std::int32_t col, std::int32_t row, TGrid_data_rec d) {
            d.data_type = ddt_string;
            d.word_details[dgso_main] = u"c" + IntToStr(col) + u"r" + IntToStr(row);
            return d;
        };
        Bind(list);
        grid->SetRowCount(12);
        grid->SetDefaultRowHeight(20);
        // The first six widths all differ, so the width of a picture tells which columns are in
        // it. Columns after those get 40.
        const int widths[] = {30, 90, 70, 60, 80, 50};
        for (int c = 0; c < grid->ColCount(); ++c)
            grid->SetColWidths(c, c < 6 ? widths[c] : 40);
    }
    void TearDown() override { SetClipboardBackend(previous_); }

    // Copies the cells from the grid showing `shown` (the fixture's list
    // when none is given).
    void Copy(int left, int top, int right, int bottom, bool text, bool picture, bool headings, bool numbers,
              TGridTestList* shown = nullptr) {
        // The flags checked below belong to the list the grid is showing. A test that has bound
        // another list has to pass it, or the wrong list would be examined.
        TGridTestList& copied = shown ? *shown : list;
        grid->SetSelection(TGridRect{left, top, right, bottom});
        grid->clipboard_settings = TKNClipboardSettings{static_cast<std::uint8_t>(text),
                                                        static_cast<std::uint8_t>(picture),
                                                        static_cast<std::uint8_t>(headings),
                                                        static_cast<std::uint8_t>(numbers),
                                                        {}};
        // The first call puts grid and list into clipboard state, and the second sends the copy
        // and must take both out of it again.
        grid->StartOrStopClipboard(true);
        EXPECT_EQ(grid->OutputMode(), pra_clipboard);
        EXPECT_TRUE(copied.DoingClipboardOperation);
        grid->StartOrStopClipboard(false);
        EXPECT_EQ(grid->OutputMode(), pra_screen);
        EXPECT_FALSE(copied.DoingClipboardOperation);
        EXPECT_FALSE(copied.ExportingReducedTextChars);
    }

    // Whether the pasted picture has anything but white in the rectangle.
    bool Inked(const TRect& r) const {
        // There has to be a picture, so tests check has_value() before they call this.
        const TClipboardPicture& p = *clipboard->picture;
        // The rectangle is cut to the picture, whose pixels are stored row by row. The mask drops
        // the top byte, so white counts as white whatever that byte holds.
        for (int y = std::max(0, r.Top); y < std::min(p.Height, r.Bottom); ++y)
            for (int x = std::max(0, r.Left); x < std::min(p.Width, r.Right); ++x)
                if ((p.Pixels[static_cast<std::size_t>(y) * p.Width + x] & 0xFFFFFF) != 0xFFFFFF)
                    return true;
        return false;
    }

    TGridTestList list{lt_word_list, grid_alph_order, 10};
    std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();

private:
    std::shared_ptr<TClipboardBackend> previous_;
};

TEST_F(GridClipboard, ABlockWithHeadingsAndNumbersIsThreeLinesOfFourCellsAndAPictureOfFourByThree) {
    Copy(2, 3, 4, 4, true, true, true, true);
    ASSERT_TRUE(clipboard->text.has_value());
    // Three lines are expected from a heading and two rows, so there is no line break after the
    // last one.
    const std::vector<UnicodeString> lines = Split(*clipboard->text, u"\r\n");
    ASSERT_EQ(lines.size(), 3u);
    for (const UnicodeString& line : lines)
        EXPECT_EQ(Split(line, u"\t").size(), 4u) << Utf16ToUtf8(line);
    // The corner and the headings, then each row's number and cells (the
    // list's rows count from 0 below the heading).
    EXPECT_EQ(lines[0], u"N\tFreq.\t%\tTexts");
    // Grid row 3 is list row 2. Its number is shown counting from 1, so the line starts with 3
    // while its cells say r2.
    EXPECT_EQ(lines[1], u"3\tc2r2\tc3r2\tc4r2");
    EXPECT_EQ(lines[2], u"4\tc2r3\tc3r3\tc4r3");
    // Text and picture go out within a single opening of the clipboard.
    EXPECT_EQ(clipboard->opens, 1);
    EXPECT_EQ(clipboard->closes, 1);

    ASSERT_TRUE(clipboard->picture.has_value());
    // Number column and columns 2 to 4; heading row and two data rows.
    EXPECT_EQ(clipboard->picture->Width, 30 + 70 + 60 + 80);
    EXPECT_EQ(clipboard->picture->Height, 3 * 20);
    EXPECT_EQ(grid->WMetafile.Width, clipboard->picture->Width);
    // The shaded heading and number cells, and text in the block's first
    // and last data cells.
    EXPECT_TRUE(Inked(TRect{0, 0, 30, 20}));
    // In the picture the number column covers pixels 0 to 30, column 2 goes on to 100, column 3 to
    // 160 and column 4 to 240, with 20 pixels to each row.
    EXPECT_TRUE(Inked(TRect{0, 20, 30, 40}));
    EXPECT_TRUE(Inked(TRect{30, 0, 100, 20}));
    EXPECT_TRUE(Inked(TRect{30, 20, 100, 40}));
    EXPECT_TRUE(Inked(TRect{160, 40, 240, 60}));
}

TEST_F(GridClipboard, APictureOnlyCopyLeavesNoText) {
    Copy(1, 1, 2, 2, false, true, true, true);
    EXPECT_FALSE(clipboard->text.has_value());
    ASSERT_TRUE(clipboard->picture.has_value());
    // Headings and numbers were asked for, so the number column's 30 pixels come before the 90 and
    // 70 of the two cells.
    EXPECT_EQ(clipboard->picture->Width, 30 + 90 + 70);
    // And a text-only copy gives no picture.
    Copy(1, 1, 2, 2, true, false, false, false);
    EXPECT_EQ(clipboard->text, UnicodeString(u"c1r0\tc2r0\r\nc1r1\tc2r1"));
    EXPECT_FALSE(clipboard->picture.has_value());
}

TEST_F(GridClipboard, TheFirstCopiedCellStartsThePictureWhereverTheSelectionStarts) {
    struct Case {
        int left, top;
        int first_width;
    };
    // The first case starts at the first data cell and the second further in. In both the picture
    // has to start at the copied cell, without room for the rows and columns before it.
    for (const Case c : {Case{1, 1, 90}, Case{3, 5, 60}}) {
        SCOPED_TRACE(c.left);
        Copy(c.left, c.top, c.left + 1, c.top + 1, true, true, false, false);
        ASSERT_TRUE(clipboard->picture.has_value());
        const TClipboardPicture& p = *clipboard->picture;
        EXPECT_EQ(p.Width, c.first_width + grid->ColWidths(c.left + 1));
        EXPECT_EQ(p.Height, 40);
        EXPECT_TRUE(Inked(TRect{0, 0, c.first_width, 20}));
        EXPECT_TRUE(Inked(TRect{c.first_width, 20, p.Width, 40}));
        const std::vector<UnicodeString> lines = Split(*clipboard->text, u"\r\n");
        ASSERT_EQ(lines.size(), 2u);
        // Grid row 5 is list row 4, so the second case begins with "c3r4".
        EXPECT_EQ(Split(lines[0], u"\t")[0], u"c" + IntToStr(c.left) + u"r" + IntToStr(c.top - 1));
    }
}

TEST_F(GridClipboard, CellRectanglesSumTheRowsAndColumnsBeforeThemAtTheScale) {
    for (int c = 0; c < grid->ColCount(); ++c)
        grid->SetColWidths(c, 64);
    // The two columns before column 2 give 2 x 64 = 128 and the three rows before row 3 give 3 x
    // 20 = 60. At 1.5 these become 192 and 90.
    EXPECT_EQ(handler.ComputedCellRectForClipboard(2, 3, 1.0f), (TRect{128, 60, 192, 80}));
    EXPECT_EQ(handler.ComputedCellRectForClipboard(2, 3, 1.5f), (TRect{192, 90, 288, 120}));
    // Sums are rounded once: three rows of 20 at 1.01 are 60.6, not 3 x 20.
    EXPECT_EQ(handler.ComputedCellRectForClipboard(0, 3, 1.01f).Top, 61);
    EXPECT_EQ(handler.ComputedCellRectForClipboard(0, 0, 1.0f), (TRect{0, 0, 64, 20}));
}

TEST_F(GridClipboard, ACopyBegunAgainReplacesTheFirstAndSendingWithoutOneDoesNothing) {
    // No copy has been started, so there is nothing to send and the clipboard is not even opened.
    grid->StartOrStopClipboard(false);
    EXPECT_EQ(clipboard->opens, 0);
    grid->clipboard_settings = TKNClipboardSettings{1, 1, 0, 0, {}};
    grid->SetSelection(TGridRect{1, 1, 1, 1});
    grid->StartOrStopClipboard(true);
    grid->SetSelection(TGridRect{2, 2, 2, 2});
    // The second start comes before anything was sent. What is sent afterwards is cell (2, 2)
    // alone, 70 pixels wide, in one opening.
    grid->StartOrStopClipboard(true);
    grid->StartOrStopClipboard(false);
    EXPECT_EQ(clipboard->text, UnicodeString(u"c2r1"));
    ASSERT_TRUE(clipboard->picture.has_value());
    EXPECT_EQ(clipboard->picture->Width, 70);
    EXPECT_EQ(clipboard->opens, 1);
}

// A key-word list's BIC, keyness and log ratio are signed: a negative key
// word's figures are shown, and copied, with their sign, as a positive
// one's are (YOU against a reference: keyness -232.84).
TEST_F(GridClipboard, AKeyWordListsSignedFiguresAreCopiedWithTheirSign) {
    TGridTestList key_words{lt_keyword_list, grid_zuruvizo, 2};
    constexpr std::int32_t kBIC = 7;
    const float figures[2][3] = {{-3.56f, -232.84f, -1.75f}, {220.6f, 232.12f, 3.2f}};
    key_words.cells = [&](std::int32_t col, std::int32_t row, TGrid_data_rec d) {
        // Cells outside the three figure columns and the two rows go back as the list filled them.
        if (col < kBIC || col > kBIC + 2 || row > 1)
            return d;
        d.data_type = ddt_number;
        // The figure is shown as a decimal number only. In the copied lines it has two places, so
        // 220.6 becomes 220.60 and 3.2 becomes 3.20.
        d.n_and_disp.number_display = gdd_only_as_float;
        d.n_and_disp.computed_value = figures[row][col - kBIC];
        return d;
    };
    // This list takes the place of the fixture's in the grid, and so it is also handed to Copy().
    Bind(key_words);
    Copy(kBIC, 1, kBIC + 2, 2, true, false, true, true, &key_words);
    ASSERT_TRUE(clipboard->text.has_value());
    EXPECT_EQ(Split(*clipboard->text, u"\r\n"),
              (std::vector<UnicodeString>{u"N\tBIC\tKeyness\tLog_R", u"1\t-3.56\t-232.84\t-1.75",
                                          u"2\t220.60\t232.12\t3.20"}));
}

TEST_F(GridClipboard, CellsGoToTheLinesOfTheCopyOnlyWithTabsBetween) {
    grid->Clipboard_Stringlist.assign(2, UnicodeString());
    grid->AddAClipboardCell(0, u"a");
    grid->AddAClipboardCell(0, u"b");
    grid->AddAClipboardCell(1, u"c");
    grid->AddAClipboardCell(2, u"lost");
    grid->AddAClipboardCell(-1, u"lost");
    EXPECT_EQ(grid->Clipboard_Stringlist, (std::vector<UnicodeString>{u"a\tb", u"c"}));
}

} // namespace gridclipboard_test
} // namespace kn
