// Batch scripts: lines parsed into jobs, and runs through the engine
// interface (linked into this test) with the lines they report.
#include "core/devodore_stuff/devodore_holder.h"
#include "engine_api/KN_General_API_non_export_stuff.h"
#include "engine_api/engine_api.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_types_mini.h"
#include "korvane/script_processingU.h"
#include "platform/testing/temp_file_fixture.h"
#include "sharedbuf/sharedbuf.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

namespace kn {
namespace {

// Each row's line must give exactly one job. The fields worked out from the line and the raw text
// of the keywords are checked separately, because a value such as clusters="two" is kept as text
// although no number comes of it.
TEST(ScriptParsing, LinesGiveTheJobRecordsTheirKeywordsSay) {
    using Values = std::map<TScriptKeyword, UnicodeString>;
    const struct {
        UnicodeString line;
        std::uint8_t tool;
        bool index_wanted;
        // The rows expect 4 when no format keyword says true, 2 when Excel and XML both do, and 3
        // when RTF and XML both do.
        std::uint8_t save_format;
        bool one_at_a_time;
        std::int32_t cluster_size;
        // The text expected for each keyword. A keyword left out of the map is expected to be
        // empty.
        Values values;
    } cases[] = {
        // "corpus" is found first inside "refcorpus".
        {u"Prominor devodore=\"/w/a.lst\" refcorpus=\"/w/ref.lst\" output=\"/o/k\"",
         tt_zuruvizo,
         false,
         4,
         false,
         0,
         {{sk_devodore, u"/w/a.lst"},
          {sk_refcorpus, u"/w/ref.lst"},
          {sk_output, u"/o/k"},
          {sk_corpus, u"/w/ref.lst"}}},
        {u"Voxtal-index corpus=\"\"/c/*.txt\"\" output=\"/o/ix\" clusters=\"2\"",
         tt_devodore,
         true,
         4,
         false,
         2,
         {{sk_corpus, u"/c/*.txt"}, {sk_output, u"/o/ix"}, {sk_clusters, u"2"}}},
        {u"voxtal corpus=\"/c/*.txt\" output=\"/o/w\" XML_format=\"true\" Excel_format=\"true\"",
         tt_devodore,
         false,
         2,
         false,
         0,
         {{sk_corpus, u"/c/*.txt"},
          {sk_output, u"/o/w"},
          {sk_XML_format, u"true"},
          {sk_Excel_format, u"true"}}},
        // The first "true" of TXT, RTF, Excel, XML wins.
        {u"Voxtal XML_format=\"true\" RTF_format=\"TRUE\" TXT_format=\"false\"",
         tt_devodore,
         false,
         3,
         false,
         0,
         {{sk_XML_format, u"true"}, {sk_RTF_format, u"TRUE"}, {sk_TXT_format, u"false"}}},
        {u"Tindral corpus=\"/c/*.txt\" node=\"x\" output=\"/o/x\" 1_at_a_time=\"TRUE\"",
         tt_tindral,
         false,
         4,
         true,
         0,
         {{sk_corpus, u"/c/*.txt"}, {sk_node, u"x"}, {sk_output, u"/o/x"}, {sk_1_at_a_time, u"TRUE"}}},
        // The opening quote five or more characters after the separator.
        {u"Tindral corpus=      \"/c/*.txt\" node=\"x\" output=\"/o/x\"",
         tt_tindral,
         false,
         4,
         false,
         0,
         {{sk_node, u"x"}, {sk_output, u"/o/x"}}},
        {u"Voxtal collocates of \"/w/a.lst\" output=\"/o/c\" compute_moving_window=\"True\" fetch=\"\"",
         tt_devodore,
         false,
         4,
         false,
         0,
         {{sk_collocates, u"/w/a.lst"}, {sk_output, u"/o/c"}, {sk_compute_moving_window, u"True"}}},
        // A size that is no whole number leaves the record's size at 0.
        {u"Voxtal-index clusters=\"two\"", tt_devodore, true, 4, false, 0, {{sk_clusters, u"two"}}},
        {u"File Viewer corpus=\"x\"", tt_file_viewer, false, 4, false, 0, {{sk_corpus, u"x"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.line));
        const std::vector<ScriptJob> jobs = ScriptLineJobs(c.line);
        // An assertion that ends the test, because jobs[0] is read next.
        ASSERT_EQ(jobs.size(), 1u);
        const ScriptJob& job = jobs[0];
        EXPECT_EQ(job.tool, c.tool);
        EXPECT_EQ(job.index_wanted, c.index_wanted);
        EXPECT_EQ(job.save_format, c.save_format);
        EXPECT_EQ(job.one_at_a_time, c.one_at_a_time);
        EXPECT_EQ(job.cluster_size, c.cluster_size);
        // The loop goes through the keyword numbers and not through the map, so a value picked up
        // for a keyword that the line does not hold fails as well.
        for (int k = 0; k < kScriptKeywordCount; ++k) {
            const auto keyword = static_cast<TScriptKeyword>(k);
            const auto wanted = c.values.find(keyword);
            EXPECT_EQ(Utf16ToUtf8(job.Value(keyword)),
                      wanted == c.values.end() ? "" : Utf16ToUtf8(wanted->second))
                << Utf16ToUtf8(ScriptKeywordName(keyword));
        }
    }
    // Here the tool and the index flag are given by the caller, and the text starts after the tool
    // name.
    EXPECT_TRUE(ParseScriptJob(tt_devodore, false, u" compute_moving_window=\"true\"").moving_window);
}

// The tool name has to stand at the very start of the line: one blank or tab before a valid name
// is enough to give no job. A shortened name such as "Vox" is not accepted either.
TEST(ScriptParsing, BlankAndCommentLinesAndOtherTextGiveNoJob) {
    for (const UnicodeString line :
         {u"", u" Voxtal corpus=\"/c/*.txt\" output=\"/o/w\"", u"#Voxtal corpus=\"/c/*.txt\"",
          u";Tindral corpus=\"/c/*.txt\"", u"Vox corpus=\"/c/*.txt\"", u"\tProminor output=\"/o/k\""})
        EXPECT_TRUE(ScriptLineJobs(line).empty()) << Utf16ToUtf8(line);
}

// The opening quote may lie a little after the start position, but not far. With start 2, four
// blanks between "=" and the quote are accepted and five are not. A missing opening or closing
// quote also means that no value is found.
TEST(ScriptParsing, AValueEndsAtItsClosingQuote) {
    const struct {
        UnicodeString text;
        UnicodeString quote;
        int start;
        bool found;
        UnicodeString value;
    } cases[] = {
        {u"=\"abc\" x", u"\"", 2, true, u"abc"},  {u"=\"\"abc\"\"", u"\"\"", 2, true, u"abc"},
        {u"=\"\"", u"\"", 2, true, u""},          {u"=    \"abc\"", u"\"", 2, true, u"abc"},
        {u"=     \"abc\"", u"\"", 2, false, u""}, {u"=\"abc", u"\"", 2, false, u""},
        {u"=abc", u"\"", 2, false, u""},
    };
    for (const auto& c : cases) {
        // Starts empty for each row, so the rows that find nothing also check that no partial text
        // such as "abc" is left behind.
        UnicodeString value;
        EXPECT_EQ(ScriptKeywordValue(c.text, c.quote, c.start, value), c.found) << Utf16ToUtf8(c.text);
        EXPECT_EQ(value, c.value) << Utf16ToUtf8(c.text);
    }
}

// A sink that keeps what a run reports.
class TRecordingSink : public TScriptReportSink {
public:
    // Several tests run more than one script on the same sink and compare the whole list of lines,
    // so they rely on each run clearing the sink before it reports.
    void Clear() override { lines.clear(); }
    void AddLine(const UnicodeString& line) override { lines.push_back(Utf16ToUtf8(line)); }
    void SetBarPosition(std::int32_t position) override { bars.push_back(position); }

    // Kept as UTF-8, so they can be compared with plain string literals and printed by gtest.
    std::vector<std::string> lines;
    std::vector<std::int32_t> bars;
};

// Gives each test a temporary folder with two texts in c and an empty output folder o, an engine
// put back to a known state, and one sink that Run fills. The engine's state belongs to the
// process and not to the fixture, which is why it is reset around each test.
class ScriptRunTest : public TempFileFixture {
protected:
    ScriptRunTest() : TempFileFixture(u"script_runs") {}

    static void SetUpTestSuite() {
        // Keeps APILoadProc to one call per process, even when gtest runs the suite again, as it
        // does with --gtest_repeat.
        static bool started = false;
        if (!started) {
            APILoadProc();
            started = true;
        }
    }
    void SetUp() override {
        TempFileFixture::SetUp();
        // Called here as well as in TearDown, so the first test, which has no TearDown before it,
        // starts from the same engine state as the later ones.
        APIUnloadProc();
        global_panic_state = panic_no_panic;
        Global_FailureMessage.clear();
        SetupSharedbufSharing();
        // Some tests change settings that outlive them, such as min_coll_freq or the count given
        // by fetch="7". Without the defaults the results would depend on the order of the tests.
        SetAllDefaults();
        std::filesystem::create_directories(Utf16ToUtf8(Path(u"c")));
        std::filesystem::create_directories(Utf16ToUtf8(Path(u"o")));
        // The counts expected further down come from these two texts: 2 files, 10 different words,
        // 3 hits for "house" and 4 for "house" with "garden". Changing a text means changing those
        // numbers.
        Write(u"c/a.txt", "The house is red. The cat sat in the house.");
        Write(u"c/b.txt", "A house and a garden.");
    }
    void TearDown() override {
        // The reverse of SetUp: the engine goes first, then the fixture that owns the folder the
        // results were written to.
        APIUnloadProc();
        TempFileFixture::TearDown();
    }

    // The lines a run of the script reports; `problems` gets its result.
    std::vector<std::string> Run(const std::string& script, std::int32_t* problems = nullptr) {
        Write(u"script.txt", script);
        // Clear on the sink drops only the lines, so the bar positions of an earlier run have to
        // be removed here.
        sink_.bars.clear();
        const std::int32_t n = RunToolScript(Path(u"script.txt"), sink_);
        if (problems != nullptr)
            *problems = n;
        // Returns a copy, so a later run that clears the sink does not change the lines a test
        // already holds.
        return sink_.lines;
    }
    // A path in the temporary folder as UTF-8, for building script text and expected lines.
    std::string P(std::u16string_view name) const { return Utf16ToUtf8(Path(name)); }

    TRecordingSink sink_;
};

// The line expected last from a run that could read its script, even when jobs failed or there
// were none.
const std::string kFinished = "****** FINISHED ******";

TEST_F(ScriptRunTest, EachProblemIsReportedOnItsLineAndCounted) {
    // No folder "none" is created, so the search finds nothing and the report repeats the whole
    // path with its wildcard.
    const std::string missing_folder = P(u"none") + "/*.txt";
    // The rows show how far a job gets before it fails. Those without a "files loaded" line stop
    // before any text is loaded; the others load both texts first and fail later, on the output
    // folder, the search-word file or the cluster size.
    const struct {
        std::string line;
        std::vector<std::string> lines;
    } cases[] = {
        {"Prominor output=\"/o/k\"", {"*** Prominor ***", "devodore not found", "refcorpus not found"}},
        {"Voxtal collocates of \"/w/a.txt\" output=\"/o/c\"", {"*** Voxtal ***", "/w/a.txt not found"}},
        {"Voxtal corpus=\"" + P(u"c") + "/*.txt\"",
         {"*** Voxtal ***", "output not found", "collocates not found"}},
        {"Tindral node=\"x\" output=\"" + P(u"o/x") + "\"", {"*** Tindral ***", "corpus not found"}},
        {"Tindral output=\"" + P(u"o/x") + "\" corpus=\"" + missing_folder + "\" node=\"x\"",
         {"*** Tindral ***", missing_folder + " not found"}},
        {"Tindral output=\"" + P(u"gone/h.txt") + "\" corpus=\"" + P(u"c") + "/*.txt\" node=\"" +
             P(u"w.txt") + "\" 1_at_a_time=\"true\"",
         {"*** Tindral ***", "\t2 files loaded", "output not found"}},
        {"Tindral output=\"" + P(u"o/h.txt") + "\" corpus=\"" + P(u"c") + "/*.txt\" node=\"" +
             P(u"empty.txt") + "\" 1_at_a_time=\"true\"",
         {"*** Tindral ***", "\t2 files loaded", "problem handling script:\r\nsearch-word file"}},
        // A search-word file that is not there is named.
        {"Tindral output=\"" + P(u"o/h.txt") + "\" corpus=\"" + P(u"c") + "/*.txt\" node=\"" +
             P(u"gone.txt") + "\" 1_at_a_time=\"true\"",
         {"*** Tindral ***", "\t2 files loaded", P(u"gone.txt") + " not found"}},
        // A cluster size that is no whole number: the index only.
        {"Voxtal-index output=\"" + P(u"o/ix") + "\" corpus=\"" + P(u"c") + "/*.txt\" clusters=\"two\"",
         {"*** Voxtal ***", "\t2 files loaded", "\t" + P(u"o/ix.tokens") + " saved OK",
          "clusters not found"}},
        // A size no index can cluster: refused before any cluster is computed.
        {"Voxtal-index output=\"" + P(u"o/iy") + "\" corpus=\"" + P(u"c") + "/*.txt\" clusters=\"200\"",
         {"*** Voxtal ***", "\t2 files loaded", "\t" + P(u"o/iy.tokens") + " saved OK",
          "Cluster sizes 200 to 200 cannot be computed: a cluster has 2 to 102 words."}},
    };
    // Present but without words, unlike gone.txt, which does not exist. The two are reported
    // differently: the empty file as a problem handling the script, the missing one by its name.
    Write(u"empty.txt", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::int32_t problems = 0;
        std::vector<std::string> wanted = c.lines;
        // Added to the copy only, so c.lines still holds just the lines that are counted below.
        wanted.push_back(kFinished);
        EXPECT_EQ(Run(c.line + "\n", &problems), wanted);
        // The expected count is taken from the row itself: headings start with "*" and progress
        // lines with a tab, and what is left are the problems. The clusters="200" row has four
        // lines, one heading and two progress lines, so the run must return 1.
        EXPECT_EQ(problems,
                  static_cast<std::int32_t>(std::count_if(c.lines.begin(), c.lines.end(), [](const auto& l) {
                      return !l.starts_with("*") && !l.starts_with("\t");
                  })));
    }
}

TEST_F(ScriptRunTest, BlankAndCommentLinesLeaveOnlyTheClosingLine) {
    // Starts at -1, so the 0 checked below must have come from the run.
    std::int32_t problems = -1;
    EXPECT_EQ(Run("", &problems), std::vector<std::string>{kFinished});
    EXPECT_EQ(problems, 0);
    // Blanks are allowed before a comment mark, and a line of blanks counts as blank, although a
    // blank before a tool name makes that line an unknown tool.
    EXPECT_EQ(Run("# Tindral\n;Prominor\n\n  \n\t# indented\n", &problems),
              std::vector<std::string>{kFinished});
    EXPECT_EQ(problems, 0);
}

TEST_F(ScriptRunTest, ALineThatRunsNoToolIsReportedWithItsNumber) {
    std::int32_t problems = -1;
    const std::vector<std::string> wanted = {"line 2: unknown tool in \" Voxtal corpus=\"x\" output=\"y\"\"",
                                             "line 3: unknown tool in \"Counter node=\"x\"\"",
                                             "line 4: File Viewer does not run in a script", kFinished};
    EXPECT_EQ(
        Run("# first\n Voxtal corpus=\"x\" output=\"y\"\nCounter node=\"x\"\nFile Viewer corpus=\"x\"\n",
            &problems),
        wanted);
    EXPECT_EQ(problems, 3);
}

TEST_F(ScriptRunTest, AJobThatFindsNothingIsAProblemAndSavesNothing) {
    const std::string corpus = P(u"c") + "/*.txt";
    std::int32_t problems = -1;
    // The "entries: 0 found" line is progress and starts with a tab. Only "No entries found" adds
    // to the count, so the result is 1.
    const std::vector<std::string> wanted = {"*** Tindral ***", "\t2 files loaded", "\tentries: 0 found",
                                             "No entries found", kFinished};
    EXPECT_EQ(Run("Tindral output=\"" + P(u"o/none.tdr") + "\" corpus=\"" + corpus + "\" node=\"zebra\"\n",
                  &problems),
              wanted);
    EXPECT_EQ(problems, 1);
    EXPECT_FALSE(FileExists(Path(u"o/none.tdr")));
}

TEST_F(ScriptRunTest, AKeyWordsJobNamesTheInputListsThatAreMissing) {
    std::int32_t problems = -1;
    const std::string list = P(u"o/gone.lst");
    const std::string reference = P(u"o/ref.lst");
    // Both lists are checked before the job gives up, so one run names both missing files and the
    // count is 2.
    const std::vector<std::string> wanted = {"*** Prominor ***", list + " not found",
                                             reference + " not found", kFinished};
    EXPECT_EQ(Run("Prominor output=\"" + P(u"o/k.pmn") + "\" devodore=\"" + list + "\" refcorpus=\"" +
                      reference + "\"\n",
                  &problems),
              wanted);
    EXPECT_EQ(problems, 2);
    EXPECT_FALSE(FileExists(Path(u"o/k.pmn")));
}

TEST_F(ScriptRunTest, JobsSaveTheirResultsAndReportThem) {
    const std::string corpus = P(u"c") + "/*.txt";
    // The jobs depend on their order: the third line reads all.lst, which the first line saves.
    const std::string script = "Voxtal output=\"" + P(u"o/all.lst") + "\" corpus=\"" + corpus +
                               "\"\n"
                               "Tindral output=\"" +
                               P(u"o/house.tdr") + "\" corpus=\"" + corpus + "\" node=\"house\"\n" +
                               "Voxtal output=\"" + P(u"o/colls") + "\" collocates of \"" + P(u"o/all.lst") +
                               "\"\n";
    std::int32_t problems = -1;
    const std::vector<std::string> lines = Run(script, &problems);
    // Saving 0 of 10 collocate files is not a problem, whereas a Tindral job without entries is.
    EXPECT_EQ(problems, 0);
    // a.txt: the, house, is, red, cat, sat, in; b.txt adds a, and, garden.
    const std::vector<std::string> wanted = {
        "*** Voxtal ***", "\t2 files loaded", "\t10 entries found", "\t" + P(u"o/all.lst") + " saved OK",
        "*** Tindral ***", "\t2 files loaded", "\tentries: 3 found", "\t" + P(u"o/house.tdr") + " saved OK",
        // The collocate filters of the defaults keep none of them.
        "*** Voxtal ***", "0 / 10 saved in " + P(u"o/colls") + " using current settings", kFinished};
    EXPECT_EQ(lines, wanted);
    EXPECT_TRUE(FileExists(Path(u"o/all.lst")));
    EXPECT_TRUE(FileExists(Path(u"o/house.tdr")));
}

TEST_F(ScriptRunTest, ACollocatesLineReportsEachWordsFileAsItIsSavedAndTheTotal) {
    // The collocates a word's zudedevance keeps are filtered first by the
    // zudedevance settings: the defaults (at least 5 times, 3 letters) keep
    // none in texts this small, so no word reaches the script's filters.
    TConcSettingsRec32 conc{};
    // The record is read, changed in three fields and written back, so its other settings stay as
    // they were. This has to happen before Run for the run to see them.
    GetConcSaveRec(conc);
    conc.min_coll_freq = 1;
    conc.min_colloc_texts = 1;
    conc.min_coll_len = 1;
    SetConcSaveRec(conc);
    // The Script page's filters: words of at least five letters met at least
    // four times in at least two texts.
    TCollocateScriptSettings script{};
    GetCollocateScriptSettings(script);
    script.min_wordlength = 5;
    script.min_wordfreq = 4;
    script.min_N_Files = 2;
    // Both totals are set as low as 1 so that the three limits above decide which words are kept.
    // The expected list further down is built from those three alone.
    script.min_collocate_list_total = 1;
    script.min_collocate_total_column = 1;
    SetCollocateScriptSettings(script);

    // KN_TEST_SOURCE_DIR is a string literal from the build, joined to the rest of the path at
    // compile time.
    const std::string samples = KN_TEST_SOURCE_DIR "/../../../samples/texts";
    const std::string list = P(u"o/samples.lst");
    const std::string folder = P(u"o/colls");
    std::int32_t problems = -1;
    const std::vector<std::string> lines =
        Run("Voxtal output=\"" + list + "\" corpus=\"" + samples + "/*.txt\"\n" + "Voxtal output=\"" +
                folder + "\" collocates of \"" + list + "\"\n",
            &problems);
    EXPECT_EQ(problems, 0);
    // The first job reports four lines, ending with lines[3]. Both assertions must hold before the
    // comparison below starts at lines.begin() + 4.
    ASSERT_GE(lines.size(), 6u);
    ASSERT_EQ(lines[3], "\t" + list + " saved OK");

    // The list saved by the first job is read back, so the expected words follow from its own
    // counts and not from fixed numbers that would go stale when the samples change.
    T_WholeDevodoreHolder words(nullptr, nullptr, lt_word_list, false, false, nullptr, nullptr);
    ASSERT_TRUE(words.ReadWholeFromFile(Path(u"o/samples.lst"), 0).b1);
    const std::int32_t rows = words.WLWords().Count();
    // The words the filters let through, in list order.
    std::vector<std::string> kept;
    for (std::int32_t i = 0; i < rows; ++i) {
        TDevodoreEntry* row = words.WLWords().Entry(i);
        const UnicodeString word = row->MainWordOnly();
        // Repeats the limits 5, 4 and 2 set in the script settings above, so the two places must
        // be changed together. A word of five letters met four times in two texts is kept; met
        // three times, it is not.
        if (static_cast<std::int32_t>(word.size()) >= 5 && row->data.f >= 4 && row->data.n_files >= 2)
            kept.push_back(Utf16ToUtf8(word));
    }
    // With at least two words the running count in the reported lines has to move from 1 to 2.
    ASSERT_GE(kept.size(), 2u) << "the samples no longer give the filters two words";

    // Each saved file is reported as it is written: the saved count, the
    // word list's rows and the word; then the total.
    std::vector<std::string> wanted = {"*** Voxtal ***"};
    // The first number is the running count of saved files, the second the rows of the whole list
    // and not of the kept words. With 10 rows the first line would start "1 / 10". These lines
    // have no leading tab and still do not count as problems.
    for (std::size_t i = 0; i < kept.size(); ++i)
        wanted.push_back(std::to_string(i + 1) + " / " + std::to_string(rows) + " " + kept[i] + " saved OK");
    wanted.push_back(std::to_string(kept.size()) + " / " + std::to_string(rows) + " saved in " + folder +
                     " using current settings");
    wanted.push_back(kFinished);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), wanted);

    // A set, because directory_iterator gives the files in no fixed order. Comparing whole sets
    // also catches a file saved for a word that should have been left out.
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(Utf16ToUtf8(Path(u"o/colls"))))
        files.insert(entry.path().filename().string());
    std::set<std::string> wanted_files;
    for (const std::string& word : kept) {
        wanted_files.insert(word + ".txt");
        const std::string text = Read(u"o/colls/" + Utf8ToUtf16(word) + u".txt");
        // FF FE is the byte order mark of UTF-16 little-endian text.
        EXPECT_TRUE(text.starts_with("\xFF\xFE")) << word;
        // The two bytes of the mark are skipped and the rest is halved to get the number of UTF-16
        // units: 102 bytes give 50. After conversion to UTF-8 the first 14 bytes are "collocates
        // of ", followed by as many bytes as the word has.
        EXPECT_EQ(Utf16ToUtf8(UnicodeString(reinterpret_cast<const char16_t*>(text.data() + 2),
                                            (text.size() - 2) / 2))
                      .substr(0, 14 + word.size()),
                  "collocates of " + word);
    }
    EXPECT_EQ(files, wanted_files);
}

TEST_F(ScriptRunTest, ARunGivesBackTheFlagAndToolItBorrowedAndKeepsTheFetchedCount) {
    Write(u"words.txt", "house\ngarden\n");
    // Both globals get known values before the run. tt_shell is not the tool this script runs, so
    // finding it again afterwards shows that it was put back.
    Global_run_without_error_messages = false;
    current_tool_var = tt_shell;
    const std::string hits = P(u"o/hits.txt");
    std::int32_t problems = -1;
    const std::vector<std::string> lines =
        Run("Tindral output=\"" + hits + "\" corpus=\"" + P(u"c") + "/*.txt\" node=\"" + P(u"words.txt") +
                "\" 1_at_a_time=\"true\" fetch=\"7\"\n",
            &problems);
    EXPECT_EQ(problems, 0);
    // house: 2 in a.txt and 1 in b.txt; garden: 1 in b.txt.
    const std::vector<std::string> wanted = {"*** Tindral ***", "\t2 files loaded", "\t4 entries found",
                                             "\t" + hits + " saved OK", kFinished};
    EXPECT_EQ(lines, wanted);
    // Only asks that progress was reported at all; the positions themselves are not fixed.
    EXPECT_FALSE(sink_.bars.empty());
    EXPECT_TRUE(Read(u"o/hits.txt").starts_with("\xFF\xFE"));
    EXPECT_FALSE(Global_run_without_error_messages);
    EXPECT_EQ(current_tool_var, tt_shell);
    TConcSettingsRec32 settings{};
    GetConcSaveRec(settings);
    // Unlike the flag and the tool, the count from fetch="7" stays in the settings after the run.
    EXPECT_EQ(settings.entries_wanted_per_sw, 7);
    // The engine no longer calls into the finished run.
    EXPECT_EQ(API().show_progress, nullptr);
    EXPECT_EQ(API().bar_position, nullptr);
}

TEST_F(ScriptRunTest, ASearchWordFileIsFoundByItsNameWhateverCharactersItHolds) {
    // "<" and ">" are tag marks in a typed search word, but plain
    // characters of a file name.
    Write(u"<words>.txt", "house\ngarden\n");
    const std::string hits = P(u"o/hits.txt");
    std::int32_t problems = -1;
    const std::vector<std::string> lines =
        Run("Tindral output=\"" + hits + "\" corpus=\"" + P(u"c") + "/*.txt\" node=\"" + P(u"<words>.txt") +
                "\" 1_at_a_time=\"true\"\n",
            &problems);
    EXPECT_EQ(problems, 0);
    // The same four entries as with words.txt, so the words were read from the file and the path
    // was not taken as a search word.
    const std::vector<std::string> wanted = {"*** Tindral ***", "\t2 files loaded", "\t4 entries found",
                                             "\t" + hits + " saved OK", kFinished};
    EXPECT_EQ(lines, wanted);
}

TEST_F(ScriptRunTest, AScriptThatCannotBeReadRaisesAndStillGivesBackWhatItBorrowed) {
    Global_run_without_error_messages = false;
    current_tool_var = tt_shell;
    // Called directly because Run would first write a script. The flag and the tool must be put
    // back on this path too, where an exception leaves the run.
    EXPECT_ANY_THROW(RunToolScript(Path(u"missing.txt"), sink_));
    EXPECT_FALSE(Global_run_without_error_messages);
    EXPECT_EQ(current_tool_var, tt_shell);
}

} // namespace
} // namespace kn
