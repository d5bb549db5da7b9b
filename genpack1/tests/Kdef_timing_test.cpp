/*
 * Checks timing estimates, unit conversion, record bit tests, DOS dates, summed search statistics,
 * index file backups and timeline periods against worked values. The timing tests install a fake
 * clock that reads one shared variable, so elapsed time is whatever a test assigns. The statistics
 * test works on global state and clears it before and after use. The index file tests go through
 * real files in the temporary folder, and the timeline tests fill a record by hand and ask for one
 * period of it.
 */
#include "genpack1/JulianDateRoutines.h"
#include "genpack1/Kdef.h"
#include "platform/rtl/dateutils.h"
#include "platform/win/instance.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace kn {
namespace {

// Counted in days, as TDateTime is; tests move the clock by assigning it.
TDateTime fake_now = 0;
TDateTime FakeClock() {
    return fake_now;
}

class Stopwatch : public ::testing::Test {
protected:
    // The fake clock has to be installed before StartTiming, or the recorded start would not be
    // 45000.5 and the offsets set by After would mean nothing.
    void SetUp() override {
        fake_now = 45000.5;
        SetTimingClock(&FakeClock);
        StartTiming();
    }
    void TearDown() override { SetTimingClock(nullptr); }
    // Counts from the start set in SetUp, not from the previous call, so a second After replaces
    // the first.
    void After(double seconds) { fake_now = 45000.5 + seconds / SecsPerDay; }
};

TEST_F(Stopwatch, EstimatesTheTimeStillToGo) {
    // The expected texts follow elapsed * (total - done) / done: 3600 s for 25 of 100 leaves 3600
    // * 75 / 25 = 10800 s, shown as 3h 0m, and 99 s for 99 of 100 leaves 1 s.
    struct Case {
        double elapsed_seconds;
        int32_t done, total;
        std::u16string message;
    } cases[] = {
        {90, 50, 100, u"~ 1m to go"}, // 90 s remain: seconds are not shown with minutes
        {99, 99, 100, u"~ 1s to go"},
        {3600, 25, 100, u"~ 3h 0m to go"},
        {90000, 50, 100, u"~ 1h 0m to go"}, // 25 hours: only the hours of the last day
        {90, 0, 100, u""},                  // nothing done yet
        {90, 100, 100, u""},                // nothing left
    };
    for (const Case& c : cases) {
        After(c.elapsed_seconds);
        EXPECT_EQ(MessageOfEstimatedTimeRemaining(c.done, c.total), c.message) << c.elapsed_seconds;
    }
}

TEST_F(Stopwatch, MeasuresAndRestarts) {
    After(75);
    EXPECT_EQ(SecondsSinceGlobalStartTime(), 75);
    // ElapsedTime answers in days, and passing true also restarts the measurement, so the next
    // call at the same fake time reads zero. The tolerance is needed because doubles near 45000
    // lie about 7e-12 days apart, which can shift the result by some 3e-7 seconds.
    EXPECT_NEAR(ElapsedTime(true) * SecsPerDay, 75, 1e-6);
    EXPECT_NEAR(ElapsedTime(false), 0, 1e-12);
}

TEST(MeasurementUnits, ConvertBetweenUnitsAndPixels) {
    // Widths on screen use 96 pixels to the inch: 2.54 cm is one inch, and 1.5 inches give 144.
    EXPECT_EQ(PixelWidth(sm_centimetres, 2.54f), 96);
    EXPECT_EQ(PixelWidth(sm_inches, 1.5f), 144);
    // Here the first argument is the resolution per inch, so half an inch at 300 gives 150;
    // PixelsToFloat below undoes the same sums.
    EXPECT_EQ(FloatToPixels(300, sm_inches, 0.5f), 150);
    EXPECT_EQ(FloatToPixels(300, sm_centimetres, 2.54f), 300);
    EXPECT_FLOAT_EQ(PixelsToFloat(150, 300, sm_inches), 0.5f);
    EXPECT_FLOAT_EQ(PixelsToFloat(300, 300, sm_centimetres), 2.54f);
    // The unit named is the one converted to: 2 inches become 5.08 cm.
    EXPECT_FLOAT_EQ(Inches_To_ScreenMeasurementUnits(sm_centimetres, 2), 5.08f);
    EXPECT_FLOAT_EQ(Cm_To_ScreenMeasurementUnits(sm_inches, 5.08f), 2);
    EXPECT_FLOAT_EQ(MM_To_ScreenMeasurementUnits(sm_inches, 25.4f), 1);
    EXPECT_FLOAT_EQ(MM_To_ScreenMeasurementUnits(sm_centimetres, 25), 2.5f);
    EXPECT_FLOAT_EQ(DefaultMarginForUnits(sm_centimetres), 2.54f);
    EXPECT_FLOAT_EQ(ScreenMeasurementUnitsToInches(sm_inches), 1);
    EXPECT_EQ(ScreenMeasurementUnitsToStr(sm_inches), u"inches");
    EXPECT_EQ(ScreenMeasurementUnitsToStr(sm_centimetres), u"centimetres");
}

TEST(WordNumberRecords, TopBitsMarkWhatFollows) {
    // The top hex digit A sets bits 31 and 29, the text end and sentence end marks, while bits 30
    // and 28 stay clear. The low 28 bits carry the number, here 5, which is why 0x0FFFFFFF below
    // still counts as unmarked.
    const uint32_t rec = 0xA0000005;
    EXPECT_EQ(TypeRecWithoutTextMarker(rec), 5u);
    EXPECT_TRUE(TypeRecIsTextEnd(rec));
    EXPECT_TRUE(TypeRecIsSentEnd(rec));
    EXPECT_FALSE(TypeRecIsParaHeadEnd(rec));
    EXPECT_FALSE(TypeRecIsPunctEnd(rec));
    EXPECT_FALSE(TypeRecIsUnmarked(rec));
    EXPECT_TRUE(TypeRecIsUnmarked(0x0FFFFFFF));
    EXPECT_TRUE(TypeRecIsPunctEnd(0x10000000));
    EXPECT_TRUE(TypeRecIsParaHeadEnd(0x40000000));
}

TEST(DosDates, DecodeToDateAndTime) {
    // The time word comes first, then the date. 0x6000 >> 11 is hour 12, hence the half day;
    // 0x5021 holds 40 years after 1980, month 1 and day 1.
    EXPECT_DOUBLE_EQ(LastModTimeAndDateToDateTime(0x6000, 0x5021), EncodeDate(2020, 1, 1) + 0.5);
    // Seconds are stored halved: 0xBF7D unpacks to 23, 59 and 29, and 29 * 2 gives 58.
    EXPECT_DOUBLE_EQ(LastModTimeAndDateToDateTime(0xBF7D, 0x5021),
                     EncodeDate(2020, 1, 1) + EncodeTime(23, 59, 58, 0));
    EXPECT_DOUBLE_EQ(LastModTimeAndDateToDateTime(0, 0), 0); // month 0 names no date
}

TEST(RunWideState, ChunkStatisticsAddUpAndClear) {
    TSearchStatsRec chunk{};
    for (size_t i = 0; i < chunk.number.size(); ++i) {
        // Each slot gets a different number, so a sum landing in the wrong slot would show:
        // number[4] is 5 and two chunks make 10.
        chunk.number[i] = static_cast<int32_t>(i + 1);
        chunk.position[i] = 10;
        chunk.out_of[i] = 100;
    }
    // The totals are global and may hold sums from earlier work in this process, so they are
    // cleared before counting.
    ClearGlobalOneTextStats();
    Global_in_heading = true;
    CopyAChunkTextStats(chunk);
    CopyAChunkTextStats(chunk);
    EXPECT_EQ(Global_OneFilesStats.number[4], 10);
    EXPECT_EQ(Global_OneFilesStats.position[0], 20);
    EXPECT_EQ(Global_OneFilesStats.out_of[2], 200);
    ClearGlobalOneTextStats();
    EXPECT_EQ(Global_OneFilesStats.out_of[2], 0);
    EXPECT_FALSE(Global_in_heading);

    // Nothing in this test sets these flags, so the checks hold only while no earlier code in the
    // process has changed them.
    EXPECT_TRUE(autosearch_confirm && mask_wanted && whole_word_search);
    EXPECT_FALSE(utter_bollocks || digraph_sorting || reverse_sorting);
}

class IndexFiles : public ::testing::Test {
protected:
    std::string Path(const std::string& name) { return TempFolder() + "/" + name; }
    bool Exists(const std::string& name) { return std::ifstream(Path(name)).good(); }
    // Reads in binary through stream iterators, so zero bytes and line ends survive; a file that
    // cannot be opened gives an empty string.
    std::string Bytes(const std::string& name) {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(IndexFiles, AreBackedUpAndDeletedAsASet) {
    // The explicit length of 7 keeps the zero byte and the x after it; without it the string would
    // end at "types". Each temporary stream closes at the end of its statement, so the contents
    // are on file before the backup runs.
    std::ofstream(Path("c.types"), std::ios::binary) << std::string("types\0x", 7);
    std::ofstream(Path("c.stats"), std::ios::binary) << "stats";
    // Left there to show that a backup replaces an older one.
    std::ofstream(Path("c.stats_bak"), std::ios::binary) << "an older backup";
    const UnicodeString text = Utf8ToUtf16(Path("c.txt"));

    TryToBackupIndexFiles(text);
    EXPECT_EQ(Bytes("c.types_bak"), std::string("types\0x", 7));
    EXPECT_EQ(Bytes("c.stats_bak"), "stats");
    // Index files that do not exist get no backup, and the text file itself is not created.
    for (const char* absent : {"c.markup_bak", "c.tokens_bak", "c.base_pairs_bak", "c.base_index_bak",
                               "c.base_index_cg_bak", "c.txt"})
        EXPECT_FALSE(Exists(absent)) << absent;

    TryToDeleteIndexFiles(text);
    EXPECT_FALSE(Exists("c.types"));
    EXPECT_FALSE(Exists("c.stats"));
    EXPECT_TRUE(Exists("c.types_bak"));
}

TEST(Timelines, BasesHaveTheirNames) {
    // The array is indexed by enumerator, so reordering one without the other would shift the
    // names.
    EXPECT_EQ(TimeLinePlotbaseStr[tlpb_unknown], u"unknown");
    EXPECT_EQ(TimeLinePlotbaseStr[tlpb_datafield], u"data field");
    EXPECT_EQ(TimeLinePlotbaseStr[tlpb_spare], u"spare");
}

TEST(Timelines, PeriodDetailsOfAMonthsTimeline) {
    TTimeLineDataRec t{};
    t.plotbasis = tlpb_months;
    t.start_date = JulianDateRoutines::YearMonthDayToJulianAddingConst({2020, 1, 1});
    t.finish_date = JulianDateRoutines::YearMonthDayToJulianAddingConst({2020, 12, 31});
    t.periods = 12;
    // Periods count from 1, so period 2 of the twelve is February, which has 29 days in 2020 and
    // its middle on the 15th.
    const TDateTimeDetailsRec d = JulianDateDetails(2, t);
    EXPECT_EQ(d.period_start.year, 2020);
    EXPECT_EQ(d.period_start.month, 2);
    EXPECT_EQ(d.period_start.day, 1);
    EXPECT_EQ(d.period_mid.month, 2);
    EXPECT_EQ(d.period_mid.day, 15);
    EXPECT_EQ(d.period_end.month, 2);
    EXPECT_EQ(d.period_end.day, 29);
    EXPECT_EQ(JulianDateStrFromTimelineData(2, t, false), u"2020/Feb");
    EXPECT_EQ(JulianDateStrFromTimelineData(2, t, true), u"Feb");
}

TEST(Timelines, PeriodDetailsOfYearBasedTimelines) {
    TTimeLineDataRec t{};
    t.plotbasis = tlpb_centuries;
    t.start_date = JulianDateRoutines::YearMonthDayToJulianAddingConst({1700, 1, 1});
    t.finish_date = JulianDateRoutines::YearMonthDayToJulianAddingConst({1999, 12, 31});
    t.periods = 3;
    // Three centuries from 1700 put period 2 at 1800 to 1899.
    const TDateTimeDetailsRec d = JulianDateDetails(2, t);
    EXPECT_EQ(d.period_start.year, 1800);
    EXPECT_EQ(d.period_end.year, 1899);
    EXPECT_EQ(d.period_start.month, d.period_mid.month); // other fields are the middle's

    t.plotbasis = tlpb_years;
    t.start_date = JulianDateRoutines::YearMonthDayToJulianAddingConst({1800, 1, 1});
    t.finish_date = JulianDateRoutines::YearMonthDayToJulianAddingConst({1801, 1, 1});
    t.periods = 0; // taken as one period
    const TDateTimeDetailsRec y = JulianDateDetails(1, t);
    EXPECT_EQ(y.period_mid.year, 1800);
    EXPECT_EQ(y.period_mid.month, 7);
    EXPECT_EQ(y.period_start.month, 1);
    EXPECT_EQ(y.period_end.month, 12);
    // For a year basis the start and end months become 1 and 12, but the day stays that of the
    // middle, so period_end is not 31 December.
    EXPECT_EQ(y.period_end.day, y.period_mid.day);
}

} // namespace
} // namespace kn
