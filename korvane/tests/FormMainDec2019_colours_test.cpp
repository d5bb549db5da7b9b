// The main window's colour page as the user works it: the scheme box, the
// colour list with its palette and typeface buttons, "Reset" and the hub's
// commands, with a partner Tindral window that records what it is told.
#include "core/shell/ToolPagesU.h"
#include "genpack1/My_TMSStyleBase.h"
#include "korvane/AdvancedSettingsForm_Dec2019.h"
#include "korvane/AdvancedSettingsForm_Dec2019_logic.h"
#include "korvane/FormMainDec2019_pages_logic.h"
#include "korvane/tests/main_window_partner_test.h"
#include "platform/testing/window_checks.h"
#include "sharedbuf/sharedbuf_colours.h"

#include <QListWidget>
#include <filesystem>

namespace kn {
namespace {

constexpr int kBlue = 0;
constexpr int kGreyAndGreen = 11;

// Tests act on the page's own controls, then read the outcome from the stored colours and from the
// partner's count of what it was told. Make must come first, because Page and HubCommand
// dereference form_. StartPartner is needed only where a test counts messages, and it runs before
// the action being counted.
class ColourPageTest : public test_support::MainWindowPartnerTest {
protected:
    ColourPageTest() : MainWindowPartnerTest(u"korvane_colours") {}

    void SetUp() override {
        MainWindowPartnerTest::SetUp();
        // The scheme is reachable both through this variable and through SetCurrentTMSStyle, so
        // both are set before a test makes its window. Several tests rely on the page opening on
        // scheme 0.
        Global_TMSStyle = kBlue;
        SetCurrentTMSStyle(kBlue);
    }
    void TearDown() override {
        MainWindowPartnerTest::TearDown();
        // The variable outlives the fixture, so it ends at one fixed value whichever scheme the
        // test chose.
        Global_TMSStyle = 7;
    }
    TColourPageControls& Page() { return form_->ColourControls; }
    // A command of Tindral's to the controller, as the hub receives it.
    void HubCommand(std::uint16_t code) {
        TMessage message{};
        message.Msg = kMsgCommand;
        // The command sits in the low 16 bits and the sending tool in the high 16. The shift binds
        // tighter than the "or", so command 1260 from tool t gives t * 65536 + 1260. The cast
        // keeps the shift unsigned.
        message.WParam = code | static_cast<std::uint32_t>(tt_tindral) << 16;
        // The hub is called directly rather than through a posted message, so tests can check the
        // page as soon as this returns.
        form_->Hub().HandleMessage(message);
    }
    static void ClickRow(TCustomListBox& box, int row) {
        // Setting the current row in Qt does not emit itemClicked, so the click is emitted by hand
        // after the selection has moved. The row must exist, since item() gives null for one out
        // of range.
        auto* list = box.Widget()->findChild<QListWidget*>();
        list->setCurrentRow(row);
        emit list->itemClicked(list->item(row));
    }
    // A palette entry whose colour differs from the given ones.
    int PaletteEntryOtherThan(std::initializer_list<TColor> colours) {
        // Returns the lowest index that matches none of the given colours, so that applying the
        // entry is bound to show as a change. With none left the test is marked as failed but runs
        // on with entry 0.
        for (int i = 0; i < Page().Palette->Count(); ++i) {
            if (std::find(colours.begin(), colours.end(), Page().Palette->GetAColour(i)) == colours.end())
                return i;
        }
        ADD_FAILURE() << "no other colour in the palette";
        return 0;
    }
    // Reads the store afresh on each call and returns a copy, so a set taken before a click still
    // holds the old colours afterwards.
    TMyCanvasColourRecAndTypeface Set(int item) const {
        TMyCanvasColourRecAndTypeface set{};
        GetWordHandling4ColourRecAndTypeface(Global_TMSStyle, item, set);
        return set;
    }
};

TEST_F(ColourPageTest, ChoosingASchemeMakesItCurrentAndTellsTheToolsOnce) {
    Make();
    StartPartner();
    form_->ShowPage(mp_colour_settings);
    ASSERT_EQ(Page().Scheme->Items().Count(), kStyleNameCount);
    EXPECT_EQ(Page().Scheme->ItemIndex(), kBlue);
    ASSERT_EQ(Page().Scheme->Items()[kGreyAndGreen], u"Grey and Green");
    ChooseInCombo(*Page().Scheme, kGreyAndGreen);
    EXPECT_EQ(GetCurrentTMSStyle(), kGreyAndGreen);
    EXPECT_EQ(Global_TMSStyle, kGreyAndGreen);
    EXPECT_EQ(SettledTimesToldStyle(kGreyAndGreen), 1);
    EXPECT_EQ(Page().ColourList->Color(), GetWordHandling1Colour(kGreyAndGreen, wh_unused_background));

    ChooseInCombo(*Page().Scheme, kGreyAndGreen);
    // The count runs on from the first choice, so 1 again means that choosing the same scheme
    // added no message.
    EXPECT_EQ(SettledTimesToldStyle(kGreyAndGreen), 1) << "the current scheme sends nothing";
}

TEST_F(ColourPageTest, ResetAsksThenRestoresTheSchemesDefaultsAndTellsTheTools) {
    Global_TMSStyle = kGreyAndGreen;
    SetCurrentTMSStyle(kGreyAndGreen);
    TMyCanvasColourRecAndTypeface factory{};
    GetWordHandling4ColourRecAndTypefaceDEFAULT(kGreyAndGreen, wh_searchword, factory);
    TMyCanvasColourRecAndTypeface changed = factory;
    // Flipping all eight bits of the middle byte gives a different colour whatever the default is:
    // 0x000000 becomes 0x00FF00 and 0x00FF00 becomes 0x000000.
    changed.colourset.colours[tct_text] = factory.colourset.colours[tct_text] ^ 0x00FF00;
    SetWordHandling4ColourRecAndTypeface(kGreyAndGreen, wh_searchword, changed);
    Make();
    StartPartner();
    form_->ShowPage(mp_colour_settings);

    // The answer is queued before the click because the question is asked and answered while Click
    // runs. "No" must leave the altered colour in place and the partner untold.
    dialogs_.QueueAnswer(mrNo);
    Page().ResetButton->Click();
    ASSERT_EQ(dialogs_.Transcript().size(), 1u);
    EXPECT_NE(dialogs_.Transcript()[0].Text.find(u"restore default colours for Grey and Green"),
              UnicodeString::npos);
    EXPECT_EQ(Set(wh_searchword).colourset.colours[tct_text], changed.colourset.colours[tct_text]);
    EXPECT_EQ(SettledTimesToldStyle(kGreyAndGreen), 0);

    dialogs_.QueueAnswer(mrYes);
    Page().ResetButton->Click();
    EXPECT_EQ(Set(wh_searchword).colourset.colours[tct_text], factory.colourset.colours[tct_text]);
    EXPECT_EQ(SettledTimesToldStyle(kGreyAndGreen), 1);
}

TEST_F(ColourPageTest, AdvancedColourSettingsOpensTheAdvancedWindowOnColours) {
    Make();
    form_->ShowPage(mp_colour_settings);
    Page().AdvancedButton->Click();
    // Looked up again at every poll, as the window may not exist yet. The callable is tested
    // before it is called, and the cast gives null for a window of another type.
    auto window = [&] {
        return form_->AdvancedSettingsWindow
                   ? dynamic_cast<TFormKorvaneAdvancedSettings*>(form_->AdvancedSettingsWindow())
                   : nullptr;
    };
    ASSERT_TRUE(test_support::PumpUntil([&] {
        QApplication::processEvents();
        return window() != nullptr && window()->isVisible();
    }));
    EXPECT_EQ(window()->MainPager->ActivePageIndex(), amp_colours);
    window()->hide();
}

TEST_F(ColourPageTest, Hub1260ShowsThePageAnd1261RefillsIt) {
    Make();
    HubCommand(1260);
    EXPECT_EQ(form_->ActivePage(), mp_colour_settings);
    EXPECT_EQ(Page().Scheme->ItemIndex(), kBlue);
    // Only the variable changes and the page is told nothing, so the box still shows 0. Command
    // 1260 leaves it there, while 1261 reads the scheme again and shows 5.
    Global_TMSStyle = 5; // changed behind the page's back
    HubCommand(1260);
    EXPECT_EQ(Page().Scheme->ItemIndex(), kBlue) << "1260 only shows";
    // Moving to another page first proves that 1261 also brings the colour page forward.
    form_->ShowPage(mp_about);
    HubCommand(1261);
    EXPECT_EQ(form_->ActivePage(), mp_colour_settings);
    EXPECT_EQ(Page().Scheme->ItemIndex(), 5) << "1261 fills it again";
}

TEST_F(ColourPageTest, BackgroundIsOnlyForFourColourRows) {
    Make();
    form_->ShowPage(mp_colour_settings);
    // Moved onto a single colour without a click.
    Page().ColourList->SetItemIndex(14);
    // Row 14 has a single colour. As the row was set without a click, the refusal has to come from
    // this box's own click: it goes back to index 0 and is disabled.
    ClickItem(*Page().ForeOrBack, 1);
    EXPECT_EQ(Page().ForeOrBack->ItemIndex(), 0) << "back to \"text\"";
    EXPECT_FALSE(Page().ForeOrBack->Enabled());
    ClickRow(*Page().ColourList, 3);
    EXPECT_TRUE(Page().ForeOrBack->Enabled());
    ClickItem(*Page().ForeOrBack, 1);
    EXPECT_EQ(Page().ForeOrBack->ItemIndex(), 1);
    ClickRow(*Page().ColourList, 14);
    EXPECT_EQ(Page().ForeOrBack->ItemIndex(), 0);
}

TEST_F(ColourPageTest, APaletteColourForTheBackgroundFillsBothBackgroundSlotsOnly) {
    Make();
    StartPartner();
    form_->ShowPage(mp_colour_settings);
    const TMyCanvasColourRecAndTypeface before = Set(wh_searchword);
    ClickRow(*Page().ColourList, 3);
    ClickItem(*Page().ForeOrBack, 1);
    // The entry differs from both background slots. If one slot already held the picked colour,
    // the test would pass even though that slot was never written.
    const int entry = PaletteEntryOtherThan(
        {before.colourset.colours[tct_background], before.colourset.colours[tct_selected_background]});
    ClickRow(*Page().Palette, entry);
    const TColor picked = Page().Palette->GetAColour(entry);
    const TMyCanvasColourRecAndTypeface after = Set(wh_searchword);
    EXPECT_EQ(after.colourset.colours[tct_background], picked);
    EXPECT_EQ(after.colourset.colours[tct_selected_background], picked);
    EXPECT_EQ(after.colourset.colours[tct_text], before.colourset.colours[tct_text]);
    EXPECT_EQ(after.colourset.colours[tct_selected_text], before.colourset.colours[tct_selected_text]);
    EXPECT_EQ(SettledTimesTold233(), 1);
}

TEST_F(ColourPageTest, ATypefaceButtonPutsThePickedColourInTheFirstSlotAndTogglesItsTypeface) {
    Make();
    form_->ShowPage(mp_colour_settings);
    const TMyCanvasColourRecAndTypeface before = Set(wh_searchword);
    // The button turns bold round from whatever the stored set holds.
    const bool was_bold = before.default_typeface.Contains(tf_bold);
    ClickRow(*Page().ColourList, 3);
    const int entry = PaletteEntryOtherThan(
        {before.colourset.colours[tct_text], before.colourset.colours[tct_selected_text]});
    // Setting the index picks a colour without clicking the palette, so it is the typeface button
    // that applies it.
    Page().Palette->SetItemIndex(entry);
    Page().TypefaceButtons[tf_bold]->Click();
    TMyCanvasColourRecAndTypeface after = Set(wh_searchword);
    // One click does two things: it writes the colour to the text slot alone, leaving the selected
    // text as it was, and it flips bold. A second click brings bold back to its first state.
    EXPECT_EQ(after.colourset.colours[tct_text], Page().Palette->GetAColour(entry));
    EXPECT_EQ(after.colourset.colours[tct_selected_text], before.colourset.colours[tct_selected_text]);
    EXPECT_EQ(after.default_typeface.Contains(tf_bold), !was_bold);
    Page().TypefaceButtons[tf_bold]->Click();
    EXPECT_EQ(Set(wh_searchword).default_typeface.Contains(tf_bold), was_bold);
}

TEST_F(ColourPageTest, AColourForTheLastRowBecomesTheListsBackground) {
    Make();
    form_->ShowPage(mp_colour_settings);
    ClickRow(*Page().ColourList, 22);
    // Row 22 stands for one colour, not a set of four, so only its current value has to be
    // avoided. The pick must reach both the store and the list's own background.
    const int entry = PaletteEntryOtherThan({GetWordHandling1Colour(kBlue, wh_unused_background)});
    ClickRow(*Page().Palette, entry);
    EXPECT_EQ(GetWordHandling1Colour(kBlue, wh_unused_background), Page().Palette->GetAColour(entry));
    EXPECT_EQ(Page().ColourList->Color(), Page().Palette->GetAColour(entry));
}

TEST_F(ColourPageTest, ThePageIsDrawnInTwoSchemes) {
    Make();
    form_->resize(1000, 640);
    form_->show();
    form_->ShowPage(mp_colour_settings);
    // An existing folder is no error here, so repeated runs can write to the same place.
    std::filesystem::create_directories(KN_KORVANE_SHOTS);
    for (int scheme : {kBlue, kGreyAndGreen}) {
        ChooseInCombo(*Page().Scheme, scheme);
        ClickRow(*Page().ColourList, 3);
        const std::string shot = KN_KORVANE_SHOTS "/korvane-colours-" + std::to_string(scheme) + ".png";
        ASSERT_TRUE(test_support::SaveWindowPicture(form_.get(), shot));
        // The picture is read back from disk, which shows that the saved file can be decoded and
        // not merely that saving reported success.
        const QImage image(QString::fromStdString(shot));
        EXPECT_FALSE(image.isNull()) << shot;
    }
    form_->hide();
}

} // namespace
} // namespace kn
