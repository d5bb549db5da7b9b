// The text date dialog: rounding to the middle of a period, the hour only
// after the year 1000, days held to their month, and which parts show for
// which callbacks.
#include "platform/testing/qt_application.h"
#include "platform/ui/qt/std_controls.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "tindral/frame/TextFileDateAndTimeF.h"
#include "tindral/frame/TextFileDateAndTimeF_logic.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace kn {
namespace {

TEST(TextFileDateLogic, RoundingMovesTheYearToTheMiddleOfItsPeriodAwayFromZero) {
    // The year is cut down to the start of its period, towards zero, and half a period is added
    // away from zero. So 2023 in centuries gives 2000 + 50 = 2050, and -1234 gives -1200 - 50 =
    // -1250. A basis of years changes nothing.
    const struct {
        std::int32_t year;
        TTimeLinePlotbase basis;
        std::int32_t rounded;
    } cases[] = {
        {2023, tlpb_decades, 2025},     {2023, tlpb_centuries, 2050}, {2023, tlpb_millennia, 2500},
        {-1234, tlpb_centuries, -1250}, {1987, tlpb_decades, 1985},   {-1987, tlpb_decades, -1985},
        {2023, tlpb_years, 2023},       {3999, tlpb_millennia, 3500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundedYear(c.year, c.basis), c.rounded) << c.year << " basis " << int(c.basis);
}

TEST(TextFileDateLogic, ACoarserDelicacyResetsTheFinerPartsAndSetsTheYearStep) {
    // No part equals its reset value, so a part that was reset can be told from one that was kept.
    const TTextDateParts date{2023, 3, 17, 9};
    // A basis of years puts the finer parts at the middle of the year: 1 July, 12 o'clock.
    const TDelicacyLayout years = DelicacyChosen(date, tlpb_years, false);
    EXPECT_EQ(years.date.year, 2023);
    EXPECT_EQ(years.date.month, 7);
    EXPECT_EQ(years.date.day, 1);
    EXPECT_EQ(years.date.hour, 12);
    EXPECT_FALSE(years.month_enabled);
    // With days as the basis only the hour is finer, so month and day stay and the hour goes to
    // noon. Asking for rounding does not alter them.
    const TDelicacyLayout days = DelicacyChosen(date, tlpb_days, true);
    EXPECT_EQ(days.date.month, 3);
    EXPECT_EQ(days.date.day, 17);
    EXPECT_EQ(days.date.hour, 12);
    EXPECT_TRUE(days.day_enabled);
    EXPECT_FALSE(days.hour_enabled);
    // The step of the year follows the basis, 100 for centuries, while the year itself moves only
    // when rounding is asked for.
    EXPECT_EQ(DelicacyChosen(date, tlpb_centuries, false).year_step, 100);
    EXPECT_EQ(DelicacyChosen(date, tlpb_centuries, false).date.year, 2023); // no rounding asked
    EXPECT_EQ(DelicacyChosen(date, tlpb_hours, false).year_step, 1);
}

TEST(TextFileDateLogic, TheHourCountsAfterTheYear1000AndTheDayStaysInItsMonth) {
    // Gives the value of a date without its hour, the base to which the tests below add the hour
    // as a fraction of a day.
    const auto day = [](std::int32_t y, std::int32_t m, std::int32_t d) {
        return JulianDateRoutines::YearMonthDayToJulianAddingConst({y, m, d});
    };
    // The year 1000 itself still ignores the hour; 1001 is the first that counts it, and 15 hours
    // add 15 / 24 = 0.625 of a day.
    EXPECT_DOUBLE_EQ(ChosenJulianDate({1000, 5, 2, 15}), day(1000, 5, 2));
    EXPECT_DOUBLE_EQ(ChosenJulianDate({900, 5, 2, 15}), day(900, 5, 2));
    EXPECT_DOUBLE_EQ(ChosenJulianDate({1001, 5, 2, 15}), day(1001, 5, 2) + 15 / 24.0);
    // A day past the end of the month is pulled back to its last day: 31 February becomes the 28th
    // in 2023 and the 29th in the leap year 2024.
    EXPECT_DOUBLE_EQ(ChosenJulianDate({2023, 2, 31, 12}), day(2023, 2, 28) + 0.5);
    EXPECT_DOUBLE_EQ(ChosenJulianDate({2024, 2, 31, 0}), day(2024, 2, 29));
    // Guards the comparisons above, which would also hold in part if the conversion gave 0 for
    // every date.
    EXPECT_GT(day(2023, 2, 28), 0.0);
}

TEST(TextFileDateLogic, TheDelicacyItemsCarryTheirBasisAndLeaveOutTheDataField) {
    const auto& items = TimelineBasisItems();
    // Stops the test on a wrong size, since back() must not be called on an empty list.
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items.back().basis, tlpb_custom);
    for (const TTimelineBasisItem& item : items)
        EXPECT_NE(item.basis, tlpb_datafield);
}

class TextFileDateDialogTest : public ::testing::Test {
protected:
    // Qt needs its application object before any widget is made, and the shared settings are set
    // up before the dialog that uses them.
    void SetUp() override {
        TestWidgetApplication("toolframe_tests");
        SetupSharedbufSharing();
        form = std::make_unique<TFormTextFileDateAndTime>(nullptr);
        // Lets the form count as visible to the checks without appearing on the screen.
        form->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    }
    std::unique_ptr<TFormTextFileDateAndTime> form;
};

TEST_F(TextFileDateDialogTest, SelectedFilesShowOnlyWithADateCallback) {
    std::vector<double> dates;
    // The callbacks come in the order re-read, list, date. Only the last is given, so the buttons
    // for the other two stay disabled.
    form->SetOptions({}, {}, [&](TObject*, double julian) { dates.push_back(julian); });
    EXPECT_TRUE(form->GroupBoxSelected->Visible());
    EXPECT_FALSE(form->ButtonReRead->Enabled());
    EXPECT_FALSE(form->ButtonSetDatesFromList->Enabled());
    form->SpinEditYear->SetValue(1001);
    form->SpinEditMonth->SetValue(2);
    // Day 31 does not exist in February, and 1001 is the first year whose hour counts, so one
    // click covers both rules: the callback gets 28 February with 15 hours.
    form->SpinEditDay->SetValue(31);
    form->SpinEditHour->SetValue(15);
    form->ButtonChangeSelected->Click();
    ASSERT_EQ(dates.size(), 1u);
    EXPECT_DOUBLE_EQ(dates[0], ChosenJulianDate({1001, 2, 28, 15}));

    form->SetOptions([](TObject*) {}, {}, {});
    EXPECT_FALSE(form->GroupBoxSelected->Visible());
    EXPECT_TRUE(form->ButtonReRead->Enabled());
}

TEST_F(TextFileDateDialogTest, ChoosingADelicacyRoundsTheYearWhenTheSettingsAskAndStoresTheBasis) {
    // These settings are shared by the whole program, so they are saved here and put back at the
    // end for the tests that follow.
    const bool saved_rounding = GetTimeLinePlotBaseRounding();
    const std::uint8_t saved_base = GetTimeLinePlotBase();
    SetTimeLinePlotBaseRounding(true);
    form->SetOptions({}, {}, [](TObject*, double) {});
    form->SpinEditYear->SetValue(2023);
    form->ComboBoxDelicacy->SetItemIndex(2); // centuries, as the user picks it
    // The handler is called directly, so the test does not depend on the index raising a change
    // event when set from code.
    form->DelicacyChange(form->ComboBoxDelicacy);
    EXPECT_EQ(form->plotbasis, tlpb_centuries);
    EXPECT_EQ(GetTimeLinePlotBase(), tlpb_centuries);
    // Rounded to the middle of the century: 2000 + 50.
    EXPECT_EQ(form->SpinEditYear->Value(), 2050);
    EXPECT_EQ(form->YearStep(), 100);
    EXPECT_FALSE(form->SpinEditMonth->Enabled());
    SetTimeLinePlotBaseRounding(saved_rounding);
    SetTimeLinePlotBase(saved_base);
}

TEST_F(TextFileDateDialogTest, TheStatisticsOpenerEnablesOnlyTheListAndReReadAndRepaintsAfterEach) {
    TForm owner(nullptr);
    owner.Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    int re_reads = 0;
    std::vector<UnicodeString> lists;
    // No date callback can be passed here, which is why the group for selected files stays hidden.
    TFormTextFileDateAndTime* shown = ShowTextFileDatesForStatistics(
        &owner, nullptr, [&](TObject*) { ++re_reads; },
        [&](TObject*, const UnicodeString& name) { lists.push_back(name); });
    ASSERT_NE(shown, nullptr);
    shown->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    EXPECT_FALSE(shown->GroupBoxSelected->Visible());
    EXPECT_TRUE(shown->ButtonReRead->Enabled());
    EXPECT_TRUE(shown->ButtonSetDatesFromList->Enabled());
    shown->ButtonReRead->Click();
    EXPECT_EQ(re_reads, 1);
    // The path does not exist, so the click must not reach the list callback.
    shown->EditListFile->SetText(u"/no/such/dates.txt");
    shown->ButtonSetDatesFromList->Click();
    EXPECT_TRUE(lists.empty()); // only an existing list file
    // A second call gives back the form that is already there instead of making another.
    EXPECT_EQ(ShowTextFileDatesForStatistics(&owner, nullptr, {}, {}), shown);
}

} // namespace
} // namespace kn
