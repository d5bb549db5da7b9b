// The helpers beside the tag handler: playing a media file through a player
// from a start time for a duration, reading a time typed in seconds, and the
// spreadsheet number formats of grid columns.
#include "core/input/TagHandlingGeneral.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/media_player_vlc.h"
#include "platform/ui/message_box.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "suite/sheetbridge.h"

#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace kn {
namespace {

// A player that records what it was told, with a given length and error.
class FakePlayer : public TMediaPlayer {
public:
    // In milliseconds. The range cases are worked out against this 60000, so changing it changes
    // the positions they expect.
    std::int64_t length = 60000;
    int error = 0;
    bool uses_window = false;
    bool throw_on_open = false;

    // Close, Open and Play form a chain: opened copies closed and played copies opened. A Play
    // that comes without an Open, or an Open without a Close before it, leaves played false.
    bool closed = false;
    bool visible = false;
    bool opened = false;
    bool played = false;
    UnicodeString file_name;
    // Optional fields tell "never called" from "called with zero", a difference the range and
    // display checks depend on.
    std::optional<TMediaDisplay> display;
    std::optional<std::int64_t> start_pos, end_pos, position;

    void Close() override { closed = true; }
    void SetVisible(bool v) override { visible = v; }
    void SetFileName(const UnicodeString& name) override { file_name = name; }
    void Open() override {
        // The throw comes before opened is set, so a player that fails here cannot count as played
        // afterwards.
        if (throw_on_open)
            throw std::runtime_error("no device");
        opened = closed;
    }
    bool UsesWindow() const override { return uses_window; }
    void SetDisplay(TMediaDisplay d) override { display = d; }
    std::int64_t Length() const override { return length; }
    void SetStartPos(std::int64_t ms) override { start_pos = ms; }
    void SetEndPos(std::int64_t ms) override { end_pos = ms; }
    void SetPosition(std::int64_t ms) override { position = ms; }
    void Play() override { played = opened; }
    // The code is fixed before the call and reported whenever it is asked for, so zero stands for
    // a player without trouble.
    int Error() const override { return error; }
};

class PlayMediaTest : public TempFileFixture {
protected:
    PlayMediaTest() : TempFileFixture(u"core_input_media") {}
    void SetUp() override {
        TempFileFixture::SetUp();
        // The contents need not be real sound, since the fake player never reads them; the file
        // only has to exist.
        Write(u"clip.mp3", "sound");
        media = Path(u"clip.mp3");
    }

    UnicodeString media;
    FakePlayer player;
    // Any nonzero value serves as the panel, because zero is what the display gets when no window
    // is wanted.
    static constexpr TMediaDisplay kPanel = 0x4242;
};

TEST_F(PlayMediaTest, RangeFollowsStartAndDurationWithinTheMediaLength) {
    // An empty `to` means that no end position may be set at all, so playing runs on to the end of
    // the media.
    struct Case {
        std::int64_t start, duration;
        std::int64_t from;
        std::optional<std::int64_t> to;
    };
    // With a length of 60000, start 55000 plus 10000 gives 65000, so the start moves back to 60000
    // - 10000 = 50000. A duration of 90000 exceeds the whole length and gives 0 to 60000. A start
    // of 70000 without a duration is held at 60000.
    const Case cases[] = {
        {55000, 10000, 50000, 60000}, // too near the end: moved back
        {5000, 10000, 5000, 15000},      {5000, 0, 5000, std::nullopt}, {0, 10000, 0, 10000},
        {0, 0, 0, std::nullopt},         {3000, 90000, 0, 60000}, // longer than the media
        {70000, 0, 60000, std::nullopt},
    };
    MessageBoxTestMode boxes;
    for (const Case& c : cases) {
        // A new player for each case, or positions recorded by an earlier case would satisfy a
        // later one.
        FakePlayer p;
        // The duration is passed before the start, the reverse of their order in Case; both are
        // integers, so the compiler would not notice a swap.
        ASSERT_TRUE(PlayMediaFile(media, p, kPanel, c.duration, c.start, false)) << c.start;
        EXPECT_TRUE(p.played) << c.start;
        EXPECT_EQ(p.position, c.from) << c.start << " " << c.duration;
        // A start position of 0 may be left unset, which value_or turns into 0. The current
        // position above has no such allowance: an unset one differs from 0, so it must be set
        // even when playing from the beginning.
        EXPECT_EQ(p.start_pos.value_or(0), c.from) << c.start << " " << c.duration;
        EXPECT_EQ(p.end_pos, c.to) << c.start << " " << c.duration;
        EXPECT_EQ(p.file_name, media);
    }
    EXPECT_TRUE(boxes.Transcript().empty());
}

TEST_F(PlayMediaTest, VideoIsShownInThePanelWhenAskedOrWhenTheFileNeedsAWindow) {
    struct Case {
        bool show_video, uses_window;
        TMediaDisplay display;
    };
    // The second case gets the panel although video was not asked for, because the player itself
    // needs a window; visible still stays false. In the third the display must be set to 0
    // explicitly, since an unset optional does not equal 0.
    const Case cases[] = {{true, false, kPanel}, {false, true, kPanel}, {false, false, 0}};
    for (const Case& c : cases) {
        FakePlayer p;
        p.uses_window = c.uses_window;
        ASSERT_TRUE(PlayMediaFile(media, p, kPanel, 0, 0, c.show_video));
        EXPECT_EQ(p.visible, c.show_video);
        EXPECT_EQ(p.display, c.display) << c.show_video << c.uses_window;
    }
}

TEST_F(PlayMediaTest, PlayerErrorOrFailureShowsCantPlayMediaAndGivesFalse) {
    MessageBoxTestMode boxes;
    // One answer for each of the two boxes expected below.
    boxes.QueueAnswers({mrOk, mrOk});
    player.error = 263;
    EXPECT_FALSE(PlayMediaFile(media, player, kPanel, 10000, 5000, true));
    // Open succeeds here, so played would be true if Play were still called after the error.
    EXPECT_FALSE(player.played);

    FakePlayer throwing;
    throwing.throw_on_open = true;
    // The exception from Open must not leave PlayMediaFile; it ends in the same false and the same
    // message as an error code.
    EXPECT_FALSE(PlayMediaFile(media, throwing, kPanel, 10000, 5000, true));

    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& box : shown)
        EXPECT_EQ(box.Text, GeneralRuntime2Const::KNFailedToPlay() + u"\n" + media);
}

TEST_F(PlayMediaTest, MissingFileShowsFailedToFindAndLeavesThePlayerAlone) {
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    const UnicodeString missing = Path(u"gone.mp3");
    EXPECT_FALSE(PlayMediaFile(missing, player, kPanel, 10000, 5000, true));
    // Close is the first link of the player's chain, so this shows that the file is looked for
    // before the player is touched.
    EXPECT_FALSE(player.closed);
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, Format(GeneralRuntime2Const::KNCouldnTFindFileS(), {missing}));
}

TEST_F(PlayMediaTest, WithoutLibvlcTheFileCannotBePlayed) {
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    // No library has this name. Building the player must still succeed, and the failure only comes
    // out through PlayMediaFile, in the same message as for other player errors.
    TVlcMediaPlayer vlc("libkn-no-such-vlc.so.5");
    TMediaPlayerOf<TVlcMediaPlayer> seen(vlc);
    EXPECT_FALSE(PlayMediaFile(media, seen, kPanel, 10000, 5000, true));
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, GeneralRuntime2Const::KNFailedToPlay() + u"\n" + media);
}

// Pins the user's decimal separator for the life of the object.
class DecimalSeparator {
public:
    // FormatSettings is global, so the former separator is put back in the destructor, even when a
    // fatal assertion leaves the test early.
    explicit DecimalSeparator(char16_t c) : saved_(FormatSettings.DecimalSeparator) {
        FormatSettings.DecimalSeparator = c;
    }
    ~DecimalSeparator() { FormatSettings.DecimalSeparator = saved_; }

private:
    char16_t saved_;
};

TEST(SecondsTextToMilliseconds, ReadsSecondsWithEitherSeparator) {
    struct Case {
        char16_t decimal;
        const char16_t* text;
        std::int64_t ms;
        bool ok;
    };
    // Either separator works under either setting, but a text with both, such as 1.234,5, is
    // refused. 0.0625 s is 62.5 ms and gives 62, while 0.1875 s is 187.5 ms and gives 188. The 17
    // digits come to about 10^20 ms, above the 64-bit limit of about 9.2 * 10^18.
    const Case cases[] = {
        {u'.', u"0.75", 750, true},
        {u'.', u" 12 s ", 12000, true},
        {u'.', u"1,5", 1500, true},
        {u'.', u"2.25s", 2250, true},
        {u'.', u"0.0625", 62, true}, // half a millisecond rounds to even
        {u'.', u"0.1875", 188, true},
        {u',', u"1.5", 1500, true},
        {u',', u"0,75", 750, true},
        {u'.', u"abc", 0, false},
        {u'.', u"1.234,5", 0, false},
        {u',', u"1.234,5", 0, false},
        // beyond single precision, and beyond what 64-bit milliseconds hold
        {u'.', u"999999999999999999999999999999999999999999", 0, false},
        {u'.', u"99999999999999999", 0, false},
    };
    for (const Case& c : cases) {
        DecimalSeparator pinned(c.decimal);
        // Starting from the opposite of the expected answer proves that the function writes ok
        // both on success and on failure.
        bool ok = !c.ok;
        EXPECT_EQ(SecondsTextToMilliseconds(c.text, ok), c.ms) << Utf16ToUtf8(c.text);
        EXPECT_EQ(ok, c.ok) << Utf16ToUtf8(c.text);
    }
}

TEST(SecondsTextToMilliseconds, EmptyTextGivesZeroAndLeavesOkAsItWas) {
    for (const char16_t* text : {u"", u"   "}) {
        for (bool before : {true, false}) {
            // Blank text is neither success nor failure: the result is 0 and ok keeps the caller's
            // value, so a caller has to set ok beforehand.
            bool ok = before;
            EXPECT_EQ(SecondsTextToMilliseconds(text, ok), 0);
            EXPECT_EQ(ok, before);
        }
    }
}

class ExcelNumberFormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetupSharedbufSharing();
        // Read before style 4 is selected, so that TearDown can give later tests the style they
        // would have had.
        saved_style = GetCurrentTMSStyle();
        ASSERT_TRUE(SetCurrentTMSStyle(4));
        SetWordHandling4Colour(4, wh_normal_text, tct_background, kStyleBackground);
        SetWordHandling4Colour(4, wh_normal_text, tct_text, kStyleText);
        // The column's colours differ from both style colours, so each result shows which source
        // it came from.
        column.user_specified_background = 0x00C0FF;
        column.special_text_colour = 0x800000;
        column.alignment = default_aligned;
    }
    void TearDown() override {
        SetCurrentTMSStyle(saved_style);
        // Runs after every test of the fixture, including those that opened no workbook.
        sheetbridge::CloseAnExcelFile();
    }

    static constexpr TColor kStyleBackground = 0x00EEDD;
    static constexpr TColor kStyleText = 0x112233;
    uint8_t saved_style = 0;
    TGrid_head32 column;
};

TEST_F(ExcelNumberFormatTest, DecimalsGiveTheFormatText) {
    const std::pair<uint8_t, const char16_t*> cases[] = {
        {0, u"#,##0"}, {1, u"#,##0.0"}, {2, u"#,##0.00"}, {3, u"#,##0.000"}};
    for (const auto& [decimals, expected] : cases) {
        column.decimals = decimals;
        EXPECT_EQ(ExcelNumberFormatArgsOf(column).number_format, expected) << int(decimals);
    }
}

TEST_F(ExcelNumberFormatTest, CentredKindsOfAlignmentGetStyleOneOthersTwo) {
    // Only the three alignments in the first row give 1; the default and the right-hand kinds give
    // 2.
    const std::pair<TKNAlignment, int> cases[] = {
        {centre_aligned, 1},  {plotting_aligned, 1}, {conc_aligned, 1},
        {default_aligned, 2}, {right_aligned, 2},    {vestige_decimal_aligned, 2},
    };
    for (const auto& [alignment, style] : cases) {
        column.alignment = alignment;
        EXPECT_EQ(ExcelNumberFormatArgsOf(column).style_code, style) << int(alignment);
    }
}

TEST_F(ExcelNumberFormatTest, ColumnColoursWinUnlessTheyAreNoColour) {
    TExcelNumberFormatArgs args = ExcelNumberFormatArgsOf(column);
    EXPECT_EQ(args.background, 0x00C0FF);
    EXPECT_EQ(args.text_colour, 0x800000);
    EXPECT_FALSE(args.colour_from_style);

    // Text and background fall back separately: here only the text colour is taken from the
    // current style.
    column.special_text_colour = clNone;
    args = ExcelNumberFormatArgsOf(column);
    EXPECT_EQ(args.background, 0x00C0FF);
    EXPECT_EQ(args.text_colour, kStyleText);
    EXPECT_FALSE(args.colour_from_style); // only the background sets the flag

    column.user_specified_background = clNone;
    args = ExcelNumberFormatArgsOf(column);
    EXPECT_EQ(args.background, kStyleBackground);
    EXPECT_EQ(args.text_colour, kStyleText);
    EXPECT_TRUE(args.colour_from_style);

    column.user_specified_background = 0; // black is a colour here
    EXPECT_EQ(ExcelNumberFormatArgsOf(column).background, 0);
}

TEST_F(ExcelNumberFormatTest, FormatsAreDefinedInTheOpenWorkbookInOrder) {
    // Without an open workbook there is nothing to define a format in, and -1 says so.
    EXPECT_EQ(DefineExcelNumberFormat(column), -1);
    sheetbridge::StartAnExcelFile();
    // Numbers are given out from 0 in order of definition, so the default comes first here and the
    // column's format gets 1, the number used for the cell below.
    EXPECT_EQ(DefineDefaultExcelNumberFormat(), 0);
    column.decimals = 1;
    EXPECT_EQ(DefineExcelNumberFormat(column), 1);
    EXPECT_TRUE(sheetbridge::SetACellDoubleWithFormat(1, 1, 2.5, 1));
}

} // namespace
} // namespace kn
