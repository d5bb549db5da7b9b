// The list message window as the controller shows a loaded list in it, and
// as the tag dialogs fill it, over the real lemmatiser.
#include "genpack1/Kdef_timing.h"
#include "korvane/Wmessage.h"
#include "korvane/tests/controller_window_test_state.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/rtl/utf16_bytes.h"
#include "suite/Tool_image_basics.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/help_contexts.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace {

constexpr std::int32_t kStopKind = 2;
constexpr std::int32_t kRelationKind = 3;
// A TColor has red in its lowest byte and blue in its third, the reverse of the usual RGB order.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;

// Loads real lists from temporary files and looks at the list window that the controller fills
// from them, or fills the window directly through SetParams and AddToListbox. The window is one
// shared object that outlives a test, so a test sets what it needs and does not count on a new
// window.
class ListMessageWindowTest : public TempFileFixture {
protected:
    ListMessageWindowTest() : TempFileFixture(u"wmessage") {}
    void SetUp() override {
        TempFileFixture::SetUp();
        test_support::StartControllerWindowTestState();
    }
    void TearDown() override {
        // Loaded lists are kept outside the fixture, so both tools are emptied of all four kinds
        // used here. Otherwise the next test could find a list it did not load.
        for (std::int32_t tool = 0; tool < 2; ++tool)
            for (std::int32_t kind = 0; kind < 4; ++kind)
                ClearOne(tool, kind);
        // A test's help handler refers to a vector on that test's stack, so it must not stay
        // installed after the test.
        Global_HelpProc = nullptr;
        TempFileFixture::TearDown();
    }
    // A stop list of `n` different words for Tindral (tool 1).
    void LoadStopList(int n) {
        std::u16string text;
        // Two letters count in base 26: 0 gives STOPAA, 26 gives STOPBA and 74 gives STOPCW. The
        // words stay different and within A to Z up to n = 676.
        for (int i = 0; i < n; ++i)
            text += u"STOP" + std::u16string{char16_t(u'A' + i / 26), char16_t(u'A' + i % 26)} + u"\r\n";
        Write(u"stop.txt", Utf16LeWithMark(text));
        // LoadedOne answers -1 when the list has been loaded.
        ASSERT_EQ(LoadedOne(1, Path(u"stop.txt").c_str(), kStopKind, nullptr, nullptr, nullptr, nullptr,
                            0x0409, 0, false),
                  -1);
    }

    MessageBoxTestMode dialogs_;
};

TEST_F(ListMessageWindowTest, ALoadedStopListShowsItsCountCaptionHelpAndFiftyLinesThenEtc) {
    LoadStopList(75);
    dialogs_.QueueAnswer(mrOk);
    // The result is the full number of entries, 75, not the number of lines shown.
    EXPECT_EQ(ShowLoadedListEntries(1, kStopKind), 75);
    ASSERT_NE(WMessageDialogue, nullptr);
    const auto shown = dialogs_.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, u"75 stop list entries found for Tindral");
    EXPECT_EQ(WMessageDialogue->Caption(), u"75 stop list entries found for Tindral");
    EXPECT_EQ(HelpContextOf(*WMessageDialogue), 1460);
    EXPECT_TRUE(WMessageDialogue->ListBoxEntries->Visible());
    const TColourWideStringList& lines = WMessageDialogue->Lines();
    // Fifty entries and the "etc." line make 51. The last entry has index 49, which is 1 * 26 +
    // 23, so its letters are B and X.
    ASSERT_EQ(lines.Count(), 51);
    EXPECT_EQ(lines.Strings(0), u"STOPAA");
    EXPECT_EQ(lines.Strings(49), u"STOPBX");
    EXPECT_EQ(lines.Strings(50), u"etc.");
    EXPECT_FALSE(lines.with_numbers);
    EXPECT_EQ(WMessageDialogue->ListBoxEntries->Count(), 51);
}

TEST_F(ListMessageWindowTest, ALemmaListShowsItsPairCountAndEachHeadwordWithItsVariants) {
    Write(u"lemmas.txt", Utf16LeWithMark(u"SING -> SANG, SUNG, SINGS\r\nRUN -> RAN\r\n"));
    ASSERT_EQ(
        LoadedOne(0, Path(u"lemmas.txt").c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0x0409, 0, false),
        -1);
    dialogs_.QueueAnswer(mrOk);
    // Pairs are counted, not headwords: three variants of SING and one of RUN make 4, while the
    // window has one line for each headword.
    EXPECT_EQ(ShowLoadedListEntries(0, 0), 4);
    ASSERT_EQ(dialogs_.Transcript().size(), 1u);
    EXPECT_EQ(dialogs_.Transcript()[0].Title, u"4 lemma pairs found for Voxtal");
    EXPECT_EQ(HelpContextOf(*WMessageDialogue), 2780);
    const TColourWideStringList& lines = WMessageDialogue->Lines();
    ASSERT_EQ(lines.Count(), 2);
    // The headwords come in alphabetical order, not in the order of the file. The variants keep
    // their order and lose the blanks after the commas.
    EXPECT_EQ(lines.Strings(0), u"RUN (RAN)");
    EXPECT_EQ(lines.Strings(1), u"SING (SANG,SUNG,SINGS)");
}

TEST_F(ListMessageWindowTest, OkClosesWithOkAndHelpOpensTheWindowsTopic) {
    EnsureListDialogue();
    TWMessageDialogue& window = *WMessageDialogue;
    std::vector<std::int32_t> help;
    Global_HelpProc = [&help](std::int32_t context) { help.push_back(context); };
    window.SetParams(1330, true, false, u"3 match list entries found for Tindral");
    window.ButtonHelp->Click();
    EXPECT_EQ(help, std::vector<std::int32_t>{1330});
    // Cleared first, so that mrOk can come only from the click on OK.
    window.SetModalResult(mrNone);
    window.ButtonOK->Click();
    EXPECT_EQ(window.ModalResult(), mrOk);
    EXPECT_TRUE(window.ShowOnTaskbar());
}

TEST_F(ListMessageWindowTest, AnEmptyListShowsNoWindowButTheWindowIsMade) {
    // No list of this kind has been loaded. The call still makes the window before it finds
    // nothing to show.
    EXPECT_EQ(ShowLoadedListEntries(1, kRelationKind), 0);
    EXPECT_TRUE(dialogs_.Transcript().empty());
    ASSERT_NE(WMessageDialogue, nullptr);
    TWMessageDialogue* made = WMessageDialogue;
    // A second call must keep the existing window, since other code holds on to the same global
    // pointer.
    EnsureListDialogue();
    EXPECT_EQ(WMessageDialogue, made);
}

TEST_F(ListMessageWindowTest, SetParamsEmptiesTheLinesAndAddedLinesTakeTheirColoursOrTheDefaults) {
    EnsureListDialogue();
    TWMessageDialogue& window = *WMessageDialogue;
    window.SetParams(1850, true, false, u"tag file: 1 entries found");
    // Puts a line in, so that the second SetParams has something to empty.
    window.AddToListbox(u"old", kRed, kBlue);
    const std::int32_t image_height = Tool_image_basics::GlobalImageHeight;
    // The row height is taken from this global when SetParams runs, so it is changed before the
    // call. The old value is put back below because other windows use it too.
    Tool_image_basics::GlobalImageHeight = 24;
    // The two switches are the reverse of those in the first call. The first decides whether the
    // list box is visible and the second whether lines are numbered, so neither result can be left
    // over from before.
    window.SetParams(1850, false, true, u"tags to translate: 2 entries found");
    EXPECT_EQ(window.Lines().Count(), 0);
    EXPECT_EQ(window.ListBoxEntries->Count(), 0);
    EXPECT_EQ(window.Caption(), u"tags to translate: 2 entries found");
    EXPECT_EQ(HelpContextOf(window), 1850);
    EXPECT_FALSE(window.ListBoxEntries->Visible());
    EXPECT_TRUE(window.Lines().with_numbers);
    EXPECT_EQ(window.ListBoxEntries->ItemHeight(), 24);
    Tool_image_basics::GlobalImageHeight = image_height;

    // A colour of -1 stands for the window's default.
    window.AddToListbox(u"<b>", -1, -1);
    window.AddToListbox(u"&amp;", kRed, kBlue);
    ASSERT_EQ(window.Lines().Count(), 2);
    EXPECT_EQ(window.ListBoxEntries->Count(), 2);
    const TMyCanvasColourRec defaults = window.Lines().mydefault_colours;
    // Each line carries its own colours in the object stored beside its text.
    const auto colours = [&](int i) { return static_cast<TColoursHolder*>(window.Lines().Objects(i))->data; };
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(colours(0).colours[c], defaults.colours[c]) << c;
    EXPECT_EQ(colours(1).colours[tct_text], kRed);
    EXPECT_EQ(colours(1).colours[tct_background], kBlue);
    // AddToListbox takes a text and a background colour. The two colours for a selected line stay
    // at the defaults even when both are given.
    EXPECT_EQ(colours(1).colours[tct_selected_text], defaults.colours[tct_selected_text]);
    EXPECT_EQ(colours(1).colours[tct_selected_background], defaults.colours[tct_selected_background]);
}

} // namespace
} // namespace kn
