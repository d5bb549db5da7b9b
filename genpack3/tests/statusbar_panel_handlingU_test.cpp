/*
 * Checks the functions that lay out a status bar and write to its panels, using bar objects
 * without a window. InitStatusBar comes first in most tests: it brings the bar up to eleven panels
 * and scales their widths by the screen's pixels per inch and the width of the bar. The writers
 * then find a panel by its position and, unlike SetAPanelStyle, pass over one that isn't there.
 * Buttons are panels too, so hiding or clearing them is a matter of caption, hint, image and
 * style.
 */
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

// Starts with three panels, fewer than the eleven needed, so the initialising has to add the rest.
TAdvOfficeStatusBar InitialisedBar(std::int32_t width, std::int32_t ppi = 96) {
    TAdvOfficeStatusBar bar(width, ppi);
    for (int i = 0; i < 3; ++i) {
        bar.AddPanel();
    }
    InitStatusBar(bar);
    return bar;
}

TEST(statusbar_panel_handlingU, InitGivesElevenPanelsAndAnswersPanelOnesEdges) {
    TAdvOfficeStatusBar bar(1000);
    for (int i = 0; i < 3; ++i) {
        // The old texts show that initialising keeps what the existing panels said.
        bar.AddPanel().Text = u"old";
    }
    const std::int32_t answer = InitStatusBar(bar);
    EXPECT_EQ(bar.PanelCount(), 11);
    // One number carries both edges of panel 1: the left one in the low 16 bits, the right one
    // above them. Panels 0 and 1 are 96 wide each, so it runs from 96 to 192.
    EXPECT_EQ(answer & 0xFFFF, 96);
    EXPECT_EQ(answer >> 16, 192);
    EXPECT_TRUE(bar.ShowHint);

    // The expected widths are shares of 96 pixels per inch: 24 is a quarter, 48 a half, 72 three
    // quarters and 768 eight times. An image of -1 means none.
    struct Expected {
        TAdvOfficeStatusPanelStyle style;
        std::int32_t width;
        bool button;
        const char16_t* text;
        const char16_t* hint;
        std::int32_t image;
    };
    // Every text panel at least a quarter of 96 wide gets the wide-text style,
    // the plain buttons too.
    const Expected expected[11] = {{psEllipsText, 96, false, u"old", u"", -1},
                                   {psEllipsText, 96, false, u"old", u"", -1},
                                   {psProgress, 48, false, u"old", u"", -1},
                                   {psProgress, 48, false, u"", u"", -1},
                                   {psEllipsText, 24, true, u"", u"Type-in", -1},
                                   {psEllipsText, 24, true, u"", u"Set", -1},
                                   {psEllipsText, 24, true, u"<", u"", -1},
                                   {psEllipsText, 24, true, u">", u"", -1},
                                   {psImage, 24, true, u"", u"", 168},
                                   {psEllipsText, 72, true, u"Help", u"", -1},
                                   {psEllipsText, 768, false, u"", u"", -1}};
    for (int i = 0; i < 11; ++i) {
        const TAdvOfficeStatusPanel& p = bar.Panel(i);
        EXPECT_EQ(p.Style, expected[i].style) << i;
        EXPECT_EQ(p.Width, expected[i].width) << i;
        EXPECT_EQ(p.Button, expected[i].button) << i;
        EXPECT_EQ(p.Text, expected[i].text) << i;
        EXPECT_EQ(p.Hint, expected[i].hint) << i;
        EXPECT_EQ(p.ImageIndex, expected[i].image) << i;
    }
    EXPECT_EQ(bar.Panel(tusp_previous).Alignment, taCenter);
}

TEST(statusbar_panel_handlingU, NarrowBarsAndOtherScreensScaleTheWidths) {
    // 6 x 96 = 576 is more than 500, so the first two panels get half of 96.
    const TAdvOfficeStatusBar narrow = InitialisedBar(500);
    EXPECT_EQ(narrow.Panel(0).Width, 48);
    EXPECT_EQ(narrow.Panel(1).Width, 48);

    // 2000 is above 6 x 144 = 864, so the full width of 144 is used. The other widths grow by the
    // same 1.5: 72 becomes 108 and 768 becomes 1152.
    TAdvOfficeStatusBar wide(2000, 144);
    const std::int32_t answer = InitStatusBar(wide);
    EXPECT_EQ(wide.Panel(tusp_info).Width, 144);
    EXPECT_EQ(answer & 0xFFFF, 144);
    EXPECT_EQ(answer >> 16, 288);
    EXPECT_EQ(wide.Panel(tusp_help).Width, 108);
    EXPECT_EQ(wide.Panel(tusp_message).Width, 1152);
    // 6 x 144 = 864 is not less than 864: the half width.
    TAdvOfficeStatusBar edge(864, 144);
    InitStatusBar(edge);
    EXPECT_EQ(edge.Panel(tusp_entries).Width, 72);
}

TEST(statusbar_panel_handlingU, InitKeepsExtraPanelsAsTheyWere) {
    TAdvOfficeStatusBar bar(1000);
    // Two panels more than the layout uses; number 12 lies outside it and must keep its text and
    // width.
    for (int i = 0; i < 13; ++i) {
        bar.AddPanel();
    }
    bar.Panel(12).Text = u"extra";
    bar.Panel(12).Width = 7;
    InitStatusBar(bar);
    EXPECT_EQ(bar.PanelCount(), 13);
    EXPECT_EQ(bar.Panel(12).Text, u"extra");
    EXPECT_EQ(bar.Panel(12).Width, 7);
}

TEST(statusbar_panel_handlingU, WritersChangeTheirPanelAndIgnoreMissingOnes) {
    TAdvOfficeStatusBar bar = InitialisedBar(1000);
    // With eleven panels the positions end at 10, so 11 and 12 are missing. The text is dropped
    // and no panel is added for it.
    PutAStatusbarInfo(bar, u"ignored", static_cast<TUtilitiesStatusPanels>(12));
    AddToAStatusbarInfo(bar, u"ignored", static_cast<TUtilitiesStatusPanels>(11));
    EXPECT_EQ(bar.PanelCount(), 11);

    PutAStatusbarInfo(bar, u"3 files", tusp_info);
    // Adding puts a space between the old text and the new.
    AddToAStatusbarInfo(bar, u"read", tusp_info);
    EXPECT_EQ(bar.Panel(tusp_info).Text, u"3 files read");
    PutAStatusbarNumber(bar, -42, tusp_entries);
    EXPECT_EQ(bar.Panel(tusp_entries).Text, u"-42");
    // A progress panel has to become a text panel before it can show words.
    PutAStatusbarProgressInfo(bar, u"sorting", tusp_overall);
    EXPECT_EQ(bar.Panel(tusp_overall).Style, psText);
    EXPECT_EQ(bar.Panel(tusp_overall).Text, u"sorting");

    // The answer tells whether anything changed: true for a new percentage, false for the same one
    // again or for a missing panel.
    EXPECT_TRUE(PutAStatusbarProgressPercent(bar, 40, tusp_this));
    EXPECT_EQ(bar.Panel(tusp_this).ProgressPosition, 40);
    EXPECT_FALSE(PutAStatusbarProgressPercent(bar, 40, tusp_this));
    EXPECT_FALSE(PutAStatusbarProgressPercent(bar, 50, static_cast<TUtilitiesStatusPanels>(12)));
}

TEST(statusbar_panel_handlingU, PanelKindsAndTheStopButton) {
    TAdvOfficeStatusBar bar = InitialisedBar(1000);
    SetAPanelAsProgressBar(bar, tusp_message);
    EXPECT_EQ(bar.Panel(tusp_message).Style, psProgress);
    // The message panel shrinks from 768 to 96, the width of one inch on this screen.
    EXPECT_EQ(bar.Panel(tusp_message).Width, 96);
    // Turning a button back into a plain panel takes its caption away as well.
    SetAPanelAsOrdinaryPanel(bar, tusp_next);
    EXPECT_EQ(bar.Panel(tusp_next).Style, psText);
    EXPECT_FALSE(bar.Panel(tusp_next).Button);
    EXPECT_EQ(bar.Panel(tusp_next).Text, u"");
    // A panel that already has a caption keeps it; the one passed here is not used.
    SetAPanelAsAPLainButton(bar, tusp_help, u"Other");
    EXPECT_EQ(bar.Panel(tusp_help).Text, u"Help");
    SetAPanelStyle(bar, tusp_info, psImage);
    EXPECT_EQ(bar.Panel(tusp_info).Style, psImage);
    // A missing panel raises the list error here, where the text writers do nothing.
    EXPECT_THROW(SetAPanelStyle(bar, static_cast<TUtilitiesStatusPanels>(11), psText), EListError);

    // The panel stays in place, so the positions after it don't shift; just its image and hint go.
    SetProcessStopButtonVisible(bar, false);
    EXPECT_EQ(bar.Panel(tusp_stop).ImageIndex, -1);
    EXPECT_EQ(bar.Panel(tusp_stop).Hint, u"");
    SetProcessStopButtonVisible(bar, true);
    EXPECT_EQ(bar.Panel(tusp_stop).ImageIndex, 168);
    EXPECT_FALSE(bar.Panel(tusp_stop).Hint.empty());
}

TEST(statusbar_panel_handlingU, PlotButtonsShowAndHide) {
    TAdvOfficeStatusBar bar = InitialisedBar(1000);
    // Hiding clears the captions too, and showing has to write them again.
    SetPlotPreviousNextButtonsVisible(bar, false);
    EXPECT_FALSE(bar.Panel(tusp_previous).Button);
    EXPECT_EQ(bar.Panel(tusp_previous).Text, u"");
    EXPECT_EQ(bar.Panel(tusp_next).Text, u"");
    SetPlotPreviousNextButtonsVisible(bar, true);
    EXPECT_TRUE(bar.Panel(tusp_next).Button);
    EXPECT_EQ(bar.Panel(tusp_previous).Text, u"<");
    EXPECT_EQ(bar.Panel(tusp_next).Text, u">");
}

TEST(statusbar_panel_handlingU, TypeInAndSetButtonsHighlightThePanelOfTheMode) {
    struct Case {
        TKeyPressMode mode;
        bool active;
        bool type_in_lit;
        bool set_lit;
    };
    // Only an active mode lights a button, and editing_data lights neither.
    const Case cases[] = {{setting_categories, true, false, true},
                          {typing_in, true, true, false},
                          {editing_data, true, false, false},
                          {setting_categories, false, false, false}};
    for (const Case& c : cases) {
        TAdvOfficeStatusBar bar = InitialisedBar(1000);
        // Starts lit, so the unlit cases prove that the call also puts the light out.
        bar.Panel(tusp_typein_button).AppearanceStyle = psDark;
        SetStatusbarTypeSetButtonActive(bar, c.mode, c.active);
        EXPECT_EQ(bar.Panel(tusp_typein_button).Text, u"T");
        EXPECT_EQ(bar.Panel(tusp_set_button).Text, u"S");
        EXPECT_EQ(bar.Panel(tusp_typein_button).AppearanceStyle == psDark, c.type_in_lit);
        EXPECT_EQ(bar.Panel(tusp_set_button).AppearanceStyle == psDark, c.set_lit);
        for (int i = 0; i < 11; ++i) {
            // The highlight must not reach the other nine panels.
            if (i != tusp_typein_button && i != tusp_set_button) {
                EXPECT_EQ(bar.Panel(i).AppearanceStyle, psLight) << i;
            }
        }
    }
    // A bar with a single panel has neither button, and the call must leave that panel alone.
    TAdvOfficeStatusBar small(100);
    small.AddPanel();
    SetStatusbarTypeSetButtonActive(small, typing_in, true);
    EXPECT_EQ(small.Panel(0).Text, u"");
}

TEST(statusbar_panel_handlingU, ClearingKeepsButtonCaptionsAndEmptiesTextPanels) {
    TAdvOfficeStatusBar bar = InitialisedBar(1000);
    PutAStatusbarInfo(bar, u"12", tusp_entries);
    PutAStatusbarInfo(bar, u"info", tusp_info);
    PutAStatusbarInfo(bar, u"done", tusp_message);
    // Lights the set button, so that the clearing below can be seen to put the light out while the
    // caption "S" stays.
    SetStatusbarTypeSetButtonActive(bar, setting_categories, true);
    ClearTheStatusBar(bar);
    EXPECT_EQ(bar.Panel(tusp_entries).Text, u"");
    EXPECT_EQ(bar.Panel(tusp_info).Text, u"");
    EXPECT_EQ(bar.Panel(tusp_message).Text, u"");
    EXPECT_EQ(bar.Panel(tusp_previous).Text, u"<");
    EXPECT_EQ(bar.Panel(tusp_next).Text, u">");
    EXPECT_EQ(bar.Panel(tusp_help).Text, u"Help");
    EXPECT_EQ(bar.Panel(tusp_set_button).Text, u"S");
    EXPECT_EQ(bar.Panel(tusp_set_button).AppearanceStyle, psLight);
}

} // namespace
} // namespace kn
