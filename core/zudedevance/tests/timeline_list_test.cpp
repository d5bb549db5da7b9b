// The timeline of a zudedevance: hits and words per date period computed by
// the holder from small zudedevances made here (some over dated text files,
// some with their lines and source texts set directly), its cells, sorts and
// spreadsheet headings, and its rows saved and read back.
#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/zudedevance/tests/zudedevance_test_holder.h"
#include "core/zudedevance/timeline_list.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "genpack1/JulianDateRoutines.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/TMS_utils.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/zip/zip_archive.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace kn {
namespace timeline_list_test {

// Checks the timeline by building a zudedevance holder in one of two ways: HolderOf fills its
// lists by hand, MonthsExample runs a real search over dated files. ComputeTimeline then turns the
// holder's lines and source texts into one record per search word plus an overall record, and the
// tests read these through TimeLineData, OverallTimeLineEntry and the grid methods, or save and
// reload them. The plot basis, the procedure tag, the current tool and the stop request are global
// state that the fixture sets up for each test. The basis and the tag must be set before
// ComputeTimeline is called.
constexpr std::uint32_t kEnglish = 1033;

// Gives the day in the form the source texts' dates are kept in, with the routines' constant
// added. YearOf goes back through the routine that takes the constant off, so the two belong
// together. No call here gives 0, which stands for an undated text.
double Date(std::int32_t year, std::int32_t month, std::int32_t day) {
    return JulianDateRoutines::YearMonthDayToJulianAddingConst({year, month, day});
}

// A field of a packed record by value: the test macros bind references.
template <class T> T Value(T v) {
    // The copy is an ordinary temporary, so a macro's reference binds to it and not to a field
    // that may lie unaligned inside the packed record.
    return v;
}

std::int32_t YearOf(double julian) {
    return JulianDateRoutines::JulianDateToYearMonthDayRemovingConst(julian).year;
}

// Words "w1 w2 ..." with "cat" at the given 1-based places.
std::string CatsIn(std::int32_t count, const std::vector<std::int32_t>& cats) {
    std::string out;
    for (std::int32_t n = 1; n <= count; ++n) {
        if (n > 1)
            out += ' ';
        // Each filler word carries its own place, so it cannot be mistaken for the search word:
        // CatsIn(4, {2}) gives "w1 cat w3 w4". A place beyond the count has no effect.
        out += std::find(cats.begin(), cats.end(), n) != cats.end() ? "cat" : "w" + std::to_string(n);
    }
    return out;
}

// A source text set directly: its date (0 undated), running words and the
// lines of each search word.
struct Text {
    double date;
    std::int32_t words;
    // Entry s is the number of lines made for search word s, so {1, 2} means one line of the first
    // word and two of the second. A zero inside the list still leaves the text among those with
    // hits; an empty list is what moves it to the others.
    std::vector<std::int32_t> hits; // per search word; none at all: a text without hits
};

// Takes one number per stored pair, so the size of the result shows how many periods the record
// really holds, independently of its own periods field. WordCounts does the same for the words.
std::vector<std::uint32_t> Hits(const TTimeLineDataRec& d) {
    std::vector<std::uint32_t> v;
    for (const THitAndWordCountRec& p : d.hitsandWCounts)
        v.push_back(p.hits);
    return v;
}

std::vector<std::uint32_t> WordCounts(const TTimeLineDataRec& d) {
    std::vector<std::uint32_t> v;
    for (const THitAndWordCountRec& p : d.hitsandWCounts)
        v.push_back(p.wordcount);
    return v;
}

class TimelineTest : public TempFileFixture {
protected:
    TimelineTest() : TempFileFixture(u"timeline_list") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        RegisterZudedevanceTimeline();
        // The current tool is shared by the whole test program, so the old value is kept here for
        // TearDown to put back.
        saved_tool_ = current_tool_var;
        current_tool_var = tt_tindral;
        test_support::UseZudedevanceSearchDefaults();
        // With this tag off ComputeTimeline returns false and leaves the list as it was, so the
        // tests need it on; one test turns it off itself.
        SetCarryoutProcedureTagBoolean(kTimelineProcedureTag, true);
        // Months are the starting basis for each test. Tests that choose another basis need not
        // restore it, because this call runs again before the next one.
        SetTimeLinePlotBase(tlpb_months);
        TTextsett_rec32 text = test_support::EnglishCodePageTextSettings();
        BogStandardColours(text.language_info.cores);
        text.standard_markers[1].auto_process = 1;
        SetTextSettings(text);
        conc_ = test_support::EveryHitConcSettings();
        SetConcSaveRec(conc_);
        // The holders get a bare pointer to this handler. It is a member of the fixture, while the
        // holders are locals of the test bodies, so it outlives them.
        tags_ = std::make_unique<TTindralTextTagHandler>(kEnglish, 1252);
    }
    void TearDown() override {
        // Clears a stop request that a test may have left behind by ending early; otherwise it
        // would carry over into the next test.
        global_panic_state = panic_no_panic;
        current_tool_var = saved_tool_;
        TempFileFixture::TearDown();
    }

    std::unique_ptr<T_WholeTindralHolder> NewHolder() {
        return std::make_unique<T_WholeTindralHolder>(lt_zudedevance_list, nullptr, tags_.get(), false,
                                                      false);
    }

    // A holder whose search words, source texts and lines are set directly.
    std::unique_ptr<T_WholeTindralHolder> HolderOf(const std::vector<UnicodeString>& sws,
                                                   const std::vector<Text>& texts) {
        // Makes the search words first, then the texts in the order given, and for each text its
        // lines grouped by search word. Tests that pick a line by its index rely on this order.
        auto holder = NewHolder();
        for (const UnicodeString& sw : sws)
            holder->SWs().AddedSearchWords(sw);
        TTindralFilenamelist& sources = holder->TextFilesWithSearchWord();
        for (std::size_t t = 0; t < texts.size(); ++t) {
            const Text& text = texts[t];
            const UnicodeString name = u"t" + IntToStr(static_cast<std::int32_t>(t)) + u".txt";
            // A text without hits goes into the other list with its date and words, and gets no
            // line and no file number. Names count all texts but file numbers count those with
            // hits: if the second of three texts has no hits, t0 and t2 become files 0 and 1.
            if (text.hits.empty()) {
                TUnusedFileRec rec;
                rec.old.Juliandate = text.date;
                rec.old.wordcount = text.words;
                rec.filename = name;
                holder->TextFilesWithoutSearchWord().AddOne(rec);
                continue;
            }
            // The count before the entry is added is the 0-based index the entry will have, which
            // SetWordsInSourceFile needs below.
            const std::int32_t filenum = sources.Count();
            sources.Add(new TTindralFilenameEntry(&sources, 100, name, text.date, 0, fc_ANSI, filenum),
                        nullptr);
            sources.SetWordsInSourceFile(filenum, false, text.words);
            for (std::size_t s = 0; s < text.hits.size(); ++s)
                for (std::int32_t h = 0; h < text.hits[s]; ++h) {
                    TTindralEntryRec rec;
                    // A line names its file counting from 1 but its search word counting from 0,
                    // so the first word's line in the first file carries 1 and 0.
                    rec.filenum_1_based_original = filenum + 1;
                    rec.sw_number = static_cast<std::int32_t>(s);
                    holder->ZudedevanceList().Add(new TZudedevanceEntry(&holder->ZudedevanceList(), rec));
                }
        }
        return holder;
    }

    // Writes a text file dated (by its last write) at noon of the day.
    void WriteDated(const std::u16string& name, const std::string& bytes, int year, unsigned month,
                    unsigned day) {
        // The file is written before its date is set, because writing stamps it with the present
        // time and would undo the date.
        Write(name, bytes);
        using namespace std::chrono;
        const sys_days d =
            year_month_day{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
        // The suite reads the date in local time: noon stays on its day.
        const auto local_noon = sys_seconds{d} + hours{12};
        std::filesystem::last_write_time(std::filesystem::path(Utf16ToUtf8(Path(name))),
                                         file_clock::from_sys(local_noon));
    }

    // The months example: cat twice in a 100-word text of 2020-01-10, once
    // in a 300-word text of 2020-03-05, and a 50-word text without it.
    std::unique_ptr<T_WholeTindralHolder> MonthsExample() {
        // The cats stand at words 10 and 60 here and at word 150 in the next file. The third file
        // has none, so the run must find three lines in two source texts.
        WriteDated(u"jan.txt", CatsIn(100, {10, 60}) + ".\n", 2020, 1, 10);
        WriteDated(u"mar.txt", CatsIn(300, {150}) + ".\n", 2020, 3, 5);
        WriteDated(u"none.txt", CatsIn(50, {}) + ".\n", 2020, 2, 1);
        TKNFileDetails chosen(false, tt_tindral);
        // The checks in this function are EXPECT and not ASSERT, because the fatal macros return
        // without a value and so cannot be used in a function that returns a holder.
        for (const char16_t* name : {u"jan.txt", u"mar.txt", u"none.txt"})
            EXPECT_TRUE(chosen.ToolAddAFile(Path(name)));
        auto holder = NewHolder();
        TSearchWordItems items(TIgnore_tag{}, kEnglish, false);
        items.AddedSearchWords(u"cat");
        bool converted = false;
        EXPECT_TRUE(holder->MakeZudedevance(chosen, items, false, false, simple_list, lt_zudedevance_list,
                                            converted, 0, nullptr, nullptr, nullptr));
        EXPECT_EQ(holder->ZudedevanceList().Count(), 3);
        return holder;
    }

    TConcSettingsRec32 conc_{};
    std::unique_ptr<TTindralTextTagHandler> tags_;

private:
    tool_type saved_tool_ = tt_tindral;
};

// ---------------------------------------------------------------------------
// Computing

TEST_F(TimelineTest, TheMonthsExampleCountsHitsAndWordsPerPeriod) {
    // Two texts with hits and one without, in January, March and February.
    auto holder = HolderOf(
        {u"cat"}, {{Date(2020, 1, 10), 100, {2}}, {Date(2020, 3, 5), 300, {1}}, {Date(2020, 2, 1), 50, {}}});
    ASSERT_TRUE(holder->ComputeTimeline());
    EXPECT_TRUE(holder->TimeLineComputed());
    TTimelineList& list = *holder->TimeLineList();
    ASSERT_EQ(list.Count(), 1);
    // A single search word gets no overall row of its own, so row 0 is the word itself and carries
    // the flag for the first line. The overall record is still computed and is read through
    // OverallTimeLineEntry.
    EXPECT_EQ(list.OverallCount(grid_conc_timeline), 0);
    const TTimeLineDataRec cat = list.TimeLineData(0);
    EXPECT_EQ(cat.searchword, u"cat");
    EXPECT_TRUE(Value(cat.IsOverallOrLine1Data));
    EXPECT_EQ(Value(cat.plotbasis), tlpb_months);
    EXPECT_EQ(Value(cat.periods), 3u);
    // The periods run without a gap from the earliest dated text with hits to the latest, so
    // February has its place although no hit falls in it.
    EXPECT_EQ(Hits(cat), (std::vector<std::uint32_t>{2, 0, 1}));
    EXPECT_EQ(WordCounts(cat), (std::vector<std::uint32_t>{100, 0, 300}));
    EXPECT_EQ(Value(cat.hits_total), 3u);
    EXPECT_EQ(Value(cat.wordcount_total), 400u);
    // The rate is the hits per thousand words of the texts that hold the word: 3 hits in 100 + 300
    // words give 3 * 1000 / 400 = 7.5. The 50 words of the text without hits are left out.
    EXPECT_FLOAT_EQ(Value(cat.hitsper1000), 7.5f);
    EXPECT_EQ(Value(cat.max_hits), 2u);
    EXPECT_EQ(Value(cat.max_wordcount), 300u);
    // The dates are widened to whole periods: texts of 10 January and 5 March give 1 January to 31
    // March.
    EXPECT_EQ(Value(cat.start_date), Date(2020, 1, 1));
    EXPECT_EQ(Value(cat.finish_date), Date(2020, 3, 31));
    // The text without hits (in February) counts in the overall entry only.
    const TTimeLineDataRec& overall = list.OverallTimeLineEntry().data;
    EXPECT_EQ(overall.searchword, u"Overall");
    EXPECT_EQ(WordCounts(overall), (std::vector<std::uint32_t>{100, 50, 300}));
    EXPECT_EQ(Value(overall.wordcount_total), 450u);
    EXPECT_EQ(Value(overall.max_wordcount), 300u);
    EXPECT_EQ(Value(overall.max_hits), 2u);

    EXPECT_EQ(list.TimeLineDataDateHeaders(cat),
              (std::vector<UnicodeString>{u"2020/Jan", u"2020/Feb", u"2020/Mar"}));
    // A stored period count read from a damaged file names no more periods
    // than the record holds.
    TTimeLineDataRec damaged = cat;
    damaged.periods = 0xFFFFFFFF;
    EXPECT_EQ(list.TimeLineDataDateHeaders(damaged).size(), 3u);
}

TEST_F(TimelineTest, DatedTextFilesFallInTheirPeriodsAndTheExportHeadsThemWithTheirDates) {
    auto holder = MonthsExample();
    ASSERT_TRUE(holder->ComputeTimeline());
    // The words per period are those the run recorded for each text.
    const TTindralFilenamelist& sources = holder->TextFilesWithSearchWord();
    // The file without cat must not be a source here; the two rows are then the January and March
    // texts, in the order they were chosen.
    ASSERT_EQ(sources.Count(), 2);
    const auto words = [&](std::int32_t row) {
        return static_cast<std::uint32_t>(sources.GetEntryRec(row, false).words_in_source_file);
    };
    const TTimeLineDataRec cat = holder->TimeLineList()->TimeLineData(0);
    EXPECT_EQ(Hits(cat), (std::vector<std::uint32_t>{2, 0, 1}));
    EXPECT_EQ(WordCounts(cat), (std::vector<std::uint32_t>{words(0), 0, words(1)}));
    // Were the recorded count zero, the comparison above would also hold for a timeline that had
    // lost its words.
    EXPECT_GT(words(0), 0u);

    ASSERT_TRUE(holder->SaveListAsExcel(*holder->TimeLineList(), Path(u"timeline.xlsx")));
    TZipArchive zip;
    zip.Open(Path(u"timeline.xlsx"));
    const std::string sheet = zip.ReadEntry(u"xl/worksheets/sheet2.xml");
    std::string strings;
    // A workbook that writes its texts inside the cells may have no part for shared strings. The
    // strings then stay empty and the lookup below reads the cell's own text.
    try {
        strings = zip.ReadEntry(u"xl/sharedStrings.xml");
    } catch (const std::exception&) {
    }
    // The text of a cell, inline or shared.
    const auto cell = [&](const std::string& ref) -> std::string {
        // The closing quote after the reference keeps D2 from matching D20, and the lazy group
        // ends at the first closing tag, so the body belongs to one cell. A cell that is not found
        // gives "(none)", which matches none of the expected texts.
        const std::regex c("<c r=\"" + ref + "\"([^>]*)>(.*?)</c>");
        std::smatch m;
        if (!std::regex_search(sheet, m, c))
            return "(none)";
        const std::string attrs = m[1], body = m[2];
        std::smatch v;
        // For a shared text the cell holds a 0-based index into the string items: a value of 5
        // means the sixth item. An item may be split into several runs, so the pieces are joined.
        // An index beyond the items makes at() throw and fails the test.
        if (attrs.find("t=\"s\"") != std::string::npos &&
            std::regex_search(body, v, std::regex("<v>([0-9]+)</v>"))) {
            std::vector<std::string> items;
            const std::regex si("<si>(.*?)</si>");
            for (auto it = std::sregex_iterator(strings.begin(), strings.end(), si);
                 it != std::sregex_iterator(); ++it)
                items.push_back((*it)[1]);
            const std::string item = items.at(std::stoul(v[1]));
            std::string text;
            const std::regex t("<t[^>]*>(.*?)</t>");
            for (auto it = std::sregex_iterator(item.begin(), item.end(), t); it != std::sregex_iterator();
                 ++it)
                text += (*it)[1];
            return text;
        }
        std::string text;
        const std::regex t("<(?:t|v)[^>]*>(.*?)</(?:t|v)>");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), t); it != std::sregex_iterator(); ++it)
            text += (*it)[1];
        return text;
    };
    // Periods fill the columns from D onwards, one each. Row 2 has their headings and row 4 the
    // hits of cat, 2, 0 and 1, so the empty February must be written as 0 and not left out.
    for (const auto& [ref, text] : std::vector<std::pair<std::string, std::string>>{{"D2", "2020/Jan"},
                                                                                    {"E2", "2020/Feb"},
                                                                                    {"F2", "2020/Mar"},
                                                                                    {"D4", "2"},
                                                                                    {"E4", "0"},
                                                                                    {"F4", "1"}})
        EXPECT_EQ(cell(ref), text) << ref;
}

TEST_F(TimelineTest, RowsPeriodsAndTotalsOfSmallZudedevances) {
    const double undated = 0;
    const struct Case {
        const char* name;
        std::uint8_t basis;
        std::vector<UnicodeString> sws;
        std::vector<Text> texts;
        // Per search word (list order), then the overall entry.
        std::vector<std::vector<std::uint32_t>> hits;
        // The length of each inner list is also the number of periods expected, so an empty list
        // means a record without periods.
        std::vector<std::vector<std::uint32_t>> words;
        // The overall total takes in texts outside the periods, so it can exceed the sum of the
        // periods. In the second case the months hold 100 + 50 = 150 words, but the May text
        // without hits adds 70 and makes 220.
        std::vector<std::uint32_t> wordcount_total;
        // The overall rate divides the hits that fall in a period by all words. With two search
        // words that is 4 * 1000 / 300, each text's words being counted once and not once per
        // word. In the undated case the three undated hits drop out but the 40 words stay: 2 *
        // 1000 / 140. A search word without words in range gives -1, while the overall row, which
        // has 40 words and no hits, gives 0.
        std::vector<float> hitsper1000;
        // The years are compared just for records that have periods, so the zeros in the case
        // without periods are not looked at.
        std::int32_t start_year;
        std::int32_t finish_year;
    } cases[] = {
        {"two search words: the overall row first",
         tlpb_years,
         {u"cat", u"dog"},
         {{Date(2001, 5, 1), 100, {1, 2}}, {Date(2003, 5, 1), 200, {0, 1}}},
         {{1, 0, 0}, {2, 0, 1}, {3, 0, 1}},
         {{100, 0, 200}, {100, 0, 200}, {100, 0, 200}},
         {300, 300, 300},
         {1000.0f / 300, 3000.0f / 300, 4000.0f / 300},
         2001,
         2003},
        {"texts without hits add to the overall words only, in range or not",
         tlpb_months,
         {u"cat"},
         {{Date(2020, 1, 10), 100, {1}}, {Date(2020, 1, 20), 50, {}}, {Date(2020, 5, 1), 70, {}}},
         {{1}, {1}},
         {{100}, {150}},
         {100, 220},
         {10.0f, 1000.0f / 220},
         2020,
         2020},
        // The one period (this millennium) holds today, where an undated
        // text taken as dated today would land.
        {"an undated text's hits are in no period and its words only in the overall total",
         tlpb_millennia,
         {u"cat"},
         {{Date(2001, 1, 10), 100, {2}}, {undated, 40, {3}}},
         {{2}, {2}},
         {{100}, {100}},
         {100, 140},
         {20.0f, 2000.0f / 140},
         2000,
         2999},
        {"a search word with no words in range has the rate -1",
         tlpb_months,
         {u"cat"},
         {{undated, 40, {3}}},
         {{}, {}},
         {{}, {}},
         {0, 40},
         {-1.0f, 0.0f},
         0,
         0},
        {"a text before the year -4000 does not lower the earliest date",
         tlpb_years,
         {u"cat"},
         {{Date(-4200, 6, 1), 10, {1}}, {Date(1990, 6, 1), 20, {1}}},
         {{1}, {1}},
         {{20}, {20}},
         {20, 30},
         {50.0f, 1000.0f / 30},
         1990,
         1990},
        {"but raises the latest date when it is the latest",
         tlpb_years,
         {u"cat"},
         {{Date(-4200, 6, 1), 10, {1}}, {undated, 20, {1}}},
         {{1}, {1}},
         {{10}, {10}},
         {10, 30},
         {100.0f, 1000.0f / 30},
         -4200,
         -4200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The basis is read from global state, so it has to be set before the timeline is
        // computed.
        SetTimeLinePlotBase(c.basis);
        auto holder = HolderOf(c.sws, c.texts);
        ASSERT_TRUE(holder->ComputeTimeline());
        TTimelineList& list = *holder->TimeLineList();
        ASSERT_EQ(list.Count(), static_cast<std::int32_t>(c.sws.size()));
        // Count() gives the search words alone. From two words on, an overall row comes before
        // them, so search word s is then found at row s + 1.
        const std::int32_t overall_rows = c.sws.size() >= 2 ? 1 : 0;
        EXPECT_EQ(list.OverallCount(grid_conc_timeline), overall_rows);
        std::vector<TTimeLineDataRec> rows;
        for (std::int32_t s = 0; s < list.Count(); ++s)
            rows.push_back(list.TimeLineData(s + overall_rows));
        // The overall record goes last, to match the order of the expected values, although the
        // list shows it first.
        rows.push_back(list.OverallTimeLineEntry().data);
        if (overall_rows == 1) {
            EXPECT_EQ(list.TimeLineData(0).searchword, u"Overall");
            // The flag marks the row at the top of the list: the overall row here, and the search
            // word itself when there is just one.
            EXPECT_TRUE(Value(list.TimeLineData(0).IsOverallOrLine1Data));
            EXPECT_FALSE(Value(list.TimeLineData(1).IsOverallOrLine1Data));
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(rows[r].searchword, r < c.sws.size() ? c.sws[r] : UnicodeString(u"Overall"));
            EXPECT_EQ(Value(rows[r].periods), c.hits[r].size());
            EXPECT_EQ(Hits(rows[r]), c.hits[r]);
            EXPECT_EQ(WordCounts(rows[r]), c.words[r]);
            EXPECT_EQ(Value(rows[r].wordcount_total), c.wordcount_total[r]);
            EXPECT_FLOAT_EQ(Value(rows[r].hitsper1000), c.hitsper1000[r]);
            if (rows[r].periods > 0) {
                EXPECT_EQ(YearOf(rows[r].start_date), c.start_year);
                EXPECT_EQ(YearOf(rows[r].finish_date), c.finish_year);
            }
        }
    }
}

TEST_F(TimelineTest, DeletedLinesAndLinesOfUnknownSearchWordsAreNotCounted) {
    auto holder = HolderOf({u"cat"}, {{Date(2020, 1, 10), 100, {3}}});
    // The deleted mark is kept in a line's private object, so that object has to exist before the
    // mark is set.
    holder->ZudedevanceList().Get(0)->EnsurePrivateObjExists();
    holder->ZudedevanceList().Get(0)->PrivateObj()->SetDeleted(true);
    // The holder has one search word, number 0, so 7 names none. Of the three lines the first is
    // deleted and the second belongs to no word, which leaves one hit.
    holder->ZudedevanceList().Entry(1)->fData.sw_number = 7;
    ASSERT_TRUE(holder->ComputeTimeline());
    EXPECT_EQ(Hits(holder->TimeLineList()->TimeLineData(0)), (std::vector<std::uint32_t>{1}));
}

TEST_F(TimelineTest, AStopRequestLeavesTheLinesUncountedButTheRowsMade) {
    auto holder = HolderOf({u"cat", u"dog"}, {{Date(2020, 1, 10), 100, {2, 1}}});
    // The request is raised before the computation begins, so no line is counted, yet both search
    // words and the overall record must have their rows. It is lowered again right after the call.
    global_panic_state = panic_stop_asap;
    holder->ComputeTimeline();
    global_panic_state = panic_no_panic;
    TTimelineList& list = *holder->TimeLineList();
    ASSERT_EQ(list.Count(), 2);
    // The loop runs up to and including Count(), because two search words bring an overall row:
    // rows 0, 1 and 2.
    for (std::int32_t row = 0; row <= list.Count(); ++row)
        EXPECT_EQ(Value(list.TimeLineData(row).hits_total), 0u) << row;
}

TEST_F(TimelineTest, WithTheProcedureOffNothingChanges) {
    auto holder = HolderOf({u"cat", u"dog"}, {{Date(2020, 1, 10), 100, {1, 1}}});
    ASSERT_TRUE(holder->ComputeTimeline());
    // A third word is added so that a recomputation would show: it would make three rows. The two
    // old rows and their total of 1 + 1 = 2 hits prove that the earlier timeline was kept.
    holder->SWs().AddedSearchWords(u"eel");
    SetCarryoutProcedureTagBoolean(kTimelineProcedureTag, false);
    EXPECT_FALSE(holder->ComputeTimeline());
    TTimelineList& list = *holder->TimeLineList();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(Value(list.OverallTimeLineEntry().data.hits_total), 2u);
}

TEST_F(TimelineTest, AZudedevanceWithoutLinesGivesAnEmptyTimelineAndTrue) {
    auto holder = HolderOf({u"cat"}, {{Date(2020, 1, 10), 100, {1}}});
    ASSERT_TRUE(holder->ComputeTimeline());
    // The first computation left a row in the list, so the second must clear it. Having no lines
    // counts as success, unlike having the procedure switched off.
    holder->ZudedevanceList().Clear();
    EXPECT_TRUE(holder->ComputeTimeline());
    EXPECT_EQ(holder->TimeLineList()->Count(), 0);
    EXPECT_EQ(Value(holder->TimeLineList()->OverallTimeLineEntry().data.periods), 0u);
}

// ---------------------------------------------------------------------------
// Cells and sorting

TEST_F(TimelineTest, CellsGiveTheRowsRecordsAndNumbers) {
    SetTimeLinePlotBase(tlpb_months);
    SetDisplayWordsPerMillion(gdd_per_million);
    auto holder = HolderOf({u"cat", u"dog"}, {{Date(2020, 1, 10), 1000, {3, 1}}});
    ASSERT_TRUE(holder->ComputeTimeline());
    TTimelineList& list = *holder->TimeLineList();
    // Grid row 1 is the overall row, grid row 2 the first search word.
    std::int32_t row = 2;
    // Grid rows count from 1, below the heading, and the list's rows from 0, so grid row 2 is list
    // row 1, the word cat.
    TGrid_data_rec plot = list.DrawgridDataRec(kTimelinePlotColumn, row, grid_conc_timeline);
    EXPECT_EQ(plot.data_type, ddt_dateplot);
    EXPECT_EQ(plot.plot_mainword, u"cat");
    EXPECT_EQ(Hits(plot.timeline_data), (std::vector<std::uint32_t>{3}));
    row = 1;
    EXPECT_EQ(list.DrawgridDataRec(1, row, grid_conc_timeline).word_details[dgso_main], u"Overall");
    row = 3;
    TGrid_data_rec rate = list.DrawgridDataRec(4, row, grid_conc_timeline);
    EXPECT_EQ(rate.n_and_disp.number_display, gdd_per_million);
    // Grid row 3 is dog, with 1 hit in 1,000 words: 1 per thousand, shown as 1,000 per million
    // because of the display setting made above.
    EXPECT_FLOAT_EQ(rate.n_and_disp.computed_value, 1000.0f);
    EXPECT_EQ(rate.n_and_disp.basis_str, u"tokens");
    row = 2;
    EXPECT_EQ(list.DrawgridDataRec(3, row, grid_conc_timeline).n_and_disp.computed_value, 3.0f);
    // The plot heading names the year when the span is shorter than a year.
    TGrid_data_rec top;
    top.GridHeading.heading = u"Plot";
    // The heading passed in is kept and the year and the basis are added after it. The data cover
    // January 2020 alone, so one year can stand for the whole span.
    list.TopRowDataRec(kTimelinePlotColumn, top);
    EXPECT_EQ(top.word_details[dgso_main], u"Plot (2020) (months)");

    // This method takes the list's 0-based row, so 1 is cat here, where the grid call above needed
    // 2. Columns other than the plot may have no text for it, as column 3 shows.
    const UnicodeString shown = list.TimeLineDataStringForLemmaShower(kTimelinePlotColumn, 1);
    EXPECT_EQ(shown, u"cat\t2020/Jan: 3 hits; word count=1,000");
    EXPECT_EQ(list.TimeLineDataStringForLemmaShower(3, 1), u"");
}

TEST_F(TimelineTest, SortsOrderRowsByTheClickedColumn) {
    SetTimeLinePlotBase(tlpb_years);
    auto holder = HolderOf({u"bee", u"cat", u"ant"},
                           {{Date(2001, 1, 1), 100, {2, 0, 5}}, {Date(2002, 1, 1), 300, {0, 3, 0}}});
    ASSERT_TRUE(holder->ComputeTimeline());
    TTimelineList& list = *holder->TimeLineList();
    const auto order = [&] {
        // Reads the entries directly, so the overall row is not among them and the indexes run
        // from 0 to Count() - 1.
        std::vector<UnicodeString> words;
        for (std::int32_t i = 0; i < list.Count(); ++i)
            words.push_back(list.Entry(i)->data.searchword);
        return words;
    };
    const struct {
        std::int32_t column;
        std::vector<UnicodeString> ascending;
    } cases[] = {
        {1, {u"ant", u"bee", u"cat"}},
        {3, {u"bee", u"cat", u"ant"}},
    };
    // The order of the cases matters. The rows start as bee, cat, ant, which is also the order by
    // total hits (2, 3, 5). Sorting by word first moves them to ant, bee, cat, so the second sort
    // has real work to do.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // The clicked column is first translated into a sort kind, then the direction is set, and
        // then the rows are sorted; the last index given to SortThem is included.
        list.Set1Sort(main_sort, list.HeaderColumnToSortNeeded(main_sort, c.column));
        list.SetSortAscending(main_sort, true);
        list.SortThem(0, list.Count() - 1);
        EXPECT_EQ(order(), c.ascending);
    }
    // Columns 1 to 5 give the sort kinds 0 to 4, so column 3 gives 2. Column 0 and columns past 5
    // fall back to the category.
    for (std::int32_t column = 0; column <= 8; ++column)
        EXPECT_EQ(list.HeaderColumnToSortNeeded(main_sort, column),
                  column >= 1 && column <= 5 ? column - 1 : tls_category)
            << column;
}

// ---------------------------------------------------------------------------
// Saving and reading

std::string Bytes(TMemoryStream& s) {
    // The size is given explicitly because the saved bytes contain zeros, at which a plain C
    // string would end.
    return std::string(static_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

TEST_F(TimelineTest, AnEntrySavesAsItsPeriodCountFixedBytesWordAndPairs) {
    const struct {
        const char16_t* word;
        std::vector<THitAndWordCountRec> pairs;
    } cases[] = {{u"cat", {}}, {u"", {}}, {u"dogs", {{2, 100}, {0, 0}, {1, 300}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.word));
        TTimeLineDataRec d;
        d.plotbasis = tlpb_weeks;
        d.start_date = 1.5;
        d.hits_total = 3;
        d.hitsper1000 = 7.5f;
        d.periods = static_cast<std::uint32_t>(c.pairs.size());
        d.searchword = c.word;
        d.hitsandWCounts = c.pairs;
        TTimeLineEntry entry(nullptr, d);
        TMemoryStream stream;
        ASSERT_TRUE(entry.SaveToStream(stream));
        const std::string bytes = Bytes(stream);
        const std::size_t length = std::u16string_view(c.word).size();
        // The parts are a 4-byte period count, the fixed bytes, a 4-byte length, the word at two
        // bytes a unit and 8 bytes per pair. For "dogs" with three pairs that is 4 + 4 + 8 + 24 =
        // 40 bytes besides the fixed ones; for an empty word without pairs it is 8.
        ASSERT_EQ(bytes.size(), 4 + kTimeLineDataStoredBytes + 4 + 2 * length + 8 * c.pairs.size());
        std::int32_t n = -1;
        std::memcpy(&n, bytes.data(), 4);
        EXPECT_EQ(n, static_cast<std::int32_t>(c.pairs.size()));

        TTimeLineEntry back(nullptr, TTimeLineDataRec{});
        // Writing left the position at the end of the stream, so it has to go back to the start
        // before reading.
        stream.SetPosition(0);
        ASSERT_TRUE(back.ReadFromStream(stream));
        EXPECT_EQ(std::memcmp(&back.data.Fixed(), &d.Fixed(), kTimeLineDataStoredBytes), 0);
        EXPECT_EQ(back.data.searchword, d.searchword);
        EXPECT_EQ(Hits(back.data), Hits(d));
        EXPECT_EQ(WordCounts(back.data), WordCounts(d));
        // Cut anywhere, the entry reads false.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            TMemoryStream part;
            part.Write(bytes.data(), static_cast<std::int64_t>(cut));
            part.SetPosition(0);
            EXPECT_FALSE(back.ReadFromStream(part)) << cut;
        }
    }
}

TEST_F(TimelineTest, APeriodCountBeyondTheBytesLeftReadsFalse) {
    // The stream holds exactly one pair. The counts are a negative one, one pair too many, and one
    // so large that 8 bytes for each would overflow 32 bits.
    for (const std::int32_t n : {-1, 2, 0x7FFFFFFF}) {
        SCOPED_TRACE(n);
        TMemoryStream stream;
        stream.Write(&n, 4);
        const std::string fixed(kTimeLineDataStoredBytes, '\0');
        stream.Write(fixed.data(), kTimeLineDataStoredBytes);
        const std::int32_t length = 0;
        stream.Write(&length, 4);
        const std::uint32_t one_pair[2] = {1, 1};
        stream.Write(one_pair, 8);
        stream.SetPosition(0);
        TTimeLineEntry entry(nullptr, TTimeLineDataRec{});
        EXPECT_FALSE(entry.ReadFromStream(stream));
        // The count must not size the vector before it is checked against the bytes left, or a
        // damaged file could demand a huge allocation.
        EXPECT_LE(entry.data.hitsandWCounts.size(), 1u);
    }
}

TEST_F(TimelineTest, TheTimelineSectionSavedWithTheZudedevanceReadsBackTheSame) {
    SetFastMinimalProcessing(false, tt_tindral);
    auto holder = MonthsExample();
    // With fast minimal processing off, the run has computed the timeline by itself, before any
    // call from this test.
    ASSERT_TRUE(holder->TimeLineComputed());
    // A second search word, though it has no hits, brings in the overall row, so the saved section
    // is tested with both kinds of row. The timeline must be computed again for the new word to
    // appear in it.
    holder->SWs().AddedSearchWords(u"dog");
    ASSERT_TRUE(holder->ComputeTimeline());
    ASSERT_TRUE(holder->SaveToFile(Path(u"timeline.tdr"), 600, 800, 96));
    auto reader = NewHolder();
    ASSERT_TRUE(reader->ReadWholeFromFile(Path(u"timeline.tdr"), tt_tindral).b1 != 0);
    EXPECT_TRUE(reader->TimeLineComputed());
    TTimelineList& a = *holder->TimeLineList();
    TTimelineList& b = *reader->TimeLineList();
    ASSERT_EQ(b.Count(), a.Count());
    // Count() leaves out the overall row, so the loop goes one further to compare all three rows.
    for (std::int32_t row = 0; row <= a.Count(); ++row) {
        SCOPED_TRACE(row);
        const TTimeLineDataRec x = a.TimeLineData(row);
        const TTimeLineDataRec y = b.TimeLineData(row);
        EXPECT_EQ(std::memcmp(&x.Fixed(), &y.Fixed(), kTimeLineDataStoredBytes), 0);
        EXPECT_EQ(x.searchword, y.searchword);
        EXPECT_EQ(Hits(x), Hits(y));
        EXPECT_EQ(WordCounts(x), WordCounts(y));
    }
    EXPECT_EQ(b.TimeLineData(0).searchword, u"Overall");
}

} // namespace timeline_list_test
} // namespace kn
