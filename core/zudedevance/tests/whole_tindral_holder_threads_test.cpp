// A zudedevance searched on several threads against the same zudedevance on
// one thread, over samples/ and texts the test writes: the rows field by
// field, their categories, the source texts, the texts without hits, the
// counts, the notes and the saved ".tdr" bytes are the same, with and
// without the limits and sampling that make later texts depend on earlier
// ones.
#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/input/worker_outcomes.h"
#include "core/zudedevance/tests/zudedevance_test_holder.h"
#include "core/zudedevance/tests/zudedevance_texts_fixture.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_line_store.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/work_KN_base_edits.h"
#include "platform/rtl/random.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/testing/utf16_bytes.h"
#include "sharedbuf/sharedbuf.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

namespace kn {
namespace whole_tindral_holder_threads_test {

constexpr std::uint32_t kEnglish = test_support::kEnglishLcid;
constexpr std::int32_t kThreads = 4;

// Everything a run leaves that a one-thread run must equal.
struct TRunResult {
    std::vector<std::string> rows; // each row's stored form
    std::vector<UnicodeString> categories;
    std::vector<UnicodeString> sources;
    std::vector<std::int32_t> source_words, source_hits;
    std::vector<UnicodeString> without;
    std::vector<std::int32_t> without_words;
    std::vector<UnicodeString> notes_names;
    std::vector<std::int32_t> found;
    std::vector<std::int32_t> sw_hits;
    TKNFileFormat format = fc_Unknown;
    // The texts read, by format, as the notes and the mixed-formats
    // warning give them, and how many needed converting.
    UnicodeString formats_read;
    std::int32_t formats_converted = 0;
    bool limit_reached = false;
    std::int64_t run_words = 0;
    std::string tdr;
};

struct TRunCase {
    const char* name;
    std::vector<UnicodeString> words;
    std::int32_t wanted_per_word;
    std::int32_t avoid_within;
    bool sampling;
};

class ZudedevanceThreadsTest : public test_support::TZudedevanceTextsFixture {
protected:
    ZudedevanceThreadsTest() : TZudedevanceTextsFixture(u"zudedevance_threads") {}

    void SetUp() override {
        TZudedevanceTextsFixture::SetUp();
        WriteTexts();
    }
    void TearDown() override {
        SetFixedRandomizeSeed(std::nullopt);
        SetRandomising(false);
        TZudedevanceTextsFixture::TearDown();
    }

    // Texts with and without hits in three encodings, and the samples; the
    // run's list turns to UTF-16 at the first text so named.
    void WriteTexts() {
        for (int i = 0; i < 14; ++i) {
            const std::u16string name =
                u"t" + Utf8ToUtf16(std::to_string(i)) + (i == 9 ? u"_utf16.txt" : u".txt");
            std::string bytes;
            for (int s = 0; s <= i % 4; ++s)
                bytes += "The caf\xC3\xA9 on the corner had tea. Its tea was cold and the cafe shut. ";
            if (i % 5 == 3)
                bytes = "Nothing here but bread and butter, twice over. Bread again.";
            if (i == 9)
                bytes = "\xFF\xFE" + Utf16LeBytes(u"A café and tea, then tea and a café, then tea.");
            Write(name, bytes);
            files.push_back(Path(name));
        }
        const std::string samples = KN_TEST_SOURCE_DIR "/../../../samples/";
        for (const char* name :
             {"harbour_utf8.txt", "bakery_cp1252.txt", "river_utf8_bom.txt", "weather_utf16le.txt"})
            files.push_back(Utf8ToUtf16(samples + "texts/" + name));
        files.push_back(Utf8ToUtf16(samples + "lighthouse.zip"));
    }

    TRunResult Run(const TRunCase& c, std::int32_t threads, std::int32_t& threads_used,
                   std::int32_t& texts_taken) {
        TConcSettingsRec32 conc = test_support::EveryHitConcSettings();
        conc.entries_wanted_per_sw = c.wanted_per_word;
        conc.avoid_hits_within_X_words = c.avoid_within;
        SetConcSaveRec(conc);
        SetRandomising(c.sampling);
        SetRandomRange(2);
        SetFixedRandomizeSeed(c.sampling ? std::optional<std::uint32_t>(77) : std::nullopt);
        TKNFileDetails chosen(false, tt_tindral);
        for (const UnicodeString& f : files) {
            if (f.ends_with(u".zip"))
                EXPECT_EQ(chosen.AddedFolderContents(ExtractFilePath(f), u"*.zip", false, true), 1);
            else
                EXPECT_TRUE(chosen.ToolAddAFile(f));
        }
        T_WholeTindralHolder holder(lt_zudedevance_list, nullptr, tags.get(), false, false);
        holder.SetSearchThreads(threads);
        TSearchWordItems items(TIgnore_tag{}, kEnglish, false);
        for (const UnicodeString& w : c.words)
            items.AddedSearchWords(w);
        bool converted = false;
        EXPECT_TRUE(holder.MakeZudedevance(chosen, items, false, false, simple_list, lt_zudedevance_list,
                                           converted, 0, nullptr, nullptr, nullptr));
        threads_used = holder.LastRunThreads();
        first_utf16 = -1;
        for (std::int32_t i = 0; i < chosen.FileCount() && first_utf16 < 0; ++i)
            if (chosen.FullFilename(i).find(u"utf16") != UnicodeString::npos)
                first_utf16 = i;
        texts_taken = holder.LastRunTextsTakenFromThreads();

        TRunResult r;
        TZudedevanceList& list = holder.ZudedevanceList();
        for (std::int32_t row = 0; row < list.Count(); ++row) {
            TMemoryStream stream;
            EXPECT_TRUE(list.Entry(row)->SaveToStream(stream));
            r.rows.emplace_back(static_cast<const char*>(stream.Memory()),
                                static_cast<std::size_t>(stream.Size()));
            r.categories.push_back(list.Entry(row)->GetAWordAsString(row, 2));
        }
        const TTindralFilenamelist& sources = holder.TextFilesWithSearchWord();
        for (std::int32_t i = 0; i < sources.Count(); ++i) {
            const TTindralFilenameEntryRecPlus e = sources.GetEntryRec(i, false);
            r.sources.push_back(e.full_filename);
            r.source_words.push_back(e.words_in_source_file);
            r.source_hits.push_back(e.hits_this_file);
        }
        const TUnusedFileList& without = holder.TextFilesWithoutSearchWord();
        for (std::int32_t i = 0; i < without.Count(); ++i) {
            r.without.push_back(without.GetEntry(i).filename);
            r.without_words.push_back(without.GetEntry(i).old.wordcount);
        }
        for (std::int32_t i = 0; i < holder.NotFoundFilesForNotes().Count(); ++i)
            r.notes_names.push_back(holder.NotFoundFilesForNotes().Strings(i));
        r.found = holder.SWsFoundCounter();
        for (std::int32_t i = 0; i < items.Count(); ++i)
            r.sw_hits.push_back(items.GetHitsFound(i));
        r.format = list.TextFormat();
        r.formats_read = holder.TotalKNFormatStrs();
        r.formats_converted = holder.AllFilesHandledInfo.format_needed_conversion;
        r.limit_reached = list.sw_limit_reached;
        r.run_words = holder.run_words;
        // The notes carry the run's timings, which differ from run to run:
        // the file is saved without them.
        holder.MainNotes().Clear();
        const std::u16string tdr = u"run" + Utf8ToUtf16(std::to_string(threads)) + u".tdr";
        EXPECT_TRUE(holder.SaveToFile(Path(tdr), 600, 800, 96));
        r.tdr = Read(tdr);
        return r;
    }

    std::vector<UnicodeString> files;
    // The place of the first UTF-16 text in the last run.
    std::int32_t first_utf16 = -1;
};

TEST_F(ZudedevanceThreadsTest, ThreadsGiveTheRowsCountsAndFileOfOneThread) {
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core: every run is on one thread";
    const TRunCase cases[] = {
        {"every hit", {u"café"}, 1000, -1, false},
        {"two words, near hits of the second dropped", {u"café", u"tea"}, 1000, 3, false},
        // A list says its limit was reached when it meets a hit beyond it:
        // the limit falls inside a text, not at a text's end, in the orders
        // the texts come in (in the order chosen, t0 to t6 hold 12 of the
        // word, so that a limit of 12 would end with t6 and meet no more).
        {"a word's limit reached half-way", {u"café"}, 13, -1, false},
        {"the list-wide limit of two words", {u"tea", u"cafe"}, 10, -1, false},
        {"sampling with a fixed seed", {u"café", u"tea"}, 1000, -1, true},
    };
    for (const TRunCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t used = 0, taken = 0;
        const TRunResult one = Run(c, 1, used, taken);
        EXPECT_EQ(used, 1);
        EXPECT_EQ(taken, 0);
        const TRunResult many = Run(c, kThreads, used, taken);
        EXPECT_GT(used, 1);
        // Without limits every text up to the first UTF-16 one is taken as
        // its thread searched it; those searched ahead of it started 8-bit
        // and are searched again. A limit takes fewer. How many the threads
        // had searched ahead when the list turned to UTF-16 depends on how
        // the machine scheduled them (on a loaded one, maybe none).
        ASSERT_GT(first_utf16, 0);
        if (c.wanted_per_word == 1000)
            EXPECT_GE(taken, first_utf16 + 1);
        else
            EXPECT_GT(taken, 0);
        EXPECT_LE(taken, static_cast<std::int32_t>(files.size()));

        ASSERT_FALSE(one.rows.empty());
        // Every text is read when no limit stops the run: t3, t8 and t13
        // are plain ASCII, t9 and the weather UTF-16, the bakery 8-bit, the
        // other texts and the zip's member UTF-8.
        if (c.wanted_per_word == 1000) {
            EXPECT_EQ(one.formats_read, u"3 ASCII,1 ANSI,13 UTF-8,2 Unicode");
        }
        EXPECT_EQ(one.limit_reached, c.wanted_per_word != 1000);
        EXPECT_EQ(many.rows.size(), one.rows.size());
        for (std::size_t r = 0; r < std::min(one.rows.size(), many.rows.size()); ++r)
            EXPECT_TRUE(many.rows[r] == one.rows[r]) << "row " << r;
        EXPECT_EQ(many.categories, one.categories);
        EXPECT_EQ(many.sources, one.sources);
        EXPECT_EQ(many.source_words, one.source_words);
        EXPECT_EQ(many.source_hits, one.source_hits);
        EXPECT_EQ(many.without, one.without);
        EXPECT_EQ(many.without_words, one.without_words);
        EXPECT_EQ(many.notes_names, one.notes_names);
        EXPECT_EQ(many.found, one.found);
        EXPECT_EQ(many.sw_hits, one.sw_hits);
        EXPECT_EQ(many.format, one.format);
        EXPECT_EQ(many.formats_read, one.formats_read);
        EXPECT_EQ(many.formats_converted, one.formats_converted);
        EXPECT_EQ(many.limit_reached, one.limit_reached);
        EXPECT_EQ(many.run_words, one.run_words);
        EXPECT_EQ(many.tdr.size(), one.tdr.size());
        EXPECT_TRUE(many.tdr == one.tdr);
    }
}

// Many more texts than the workers may search ahead of the one being
// taken: the details of each text (its name, its size) reach its worker and
// its rows whichever texts came before, a UTF-16 one far into the run among
// them.
TEST_F(ZudedevanceThreadsTest, ARunOfManyMoreTextsThanAreSearchedAheadGivesTheRowsOfOneThread) {
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core: every run is on one thread";
    files.clear();
    for (int i = 0; i < 150; ++i) {
        const std::u16string name =
            u"m" + Utf8ToUtf16(std::to_string(i)) + (i == 110 ? u"_utf16.txt" : u".txt");
        std::string bytes = "Text " + std::to_string(i) + ":";
        for (int s = 0; s <= i % 6; ++s)
            bytes += " the tea was cold" + std::string(static_cast<std::size_t>(i % 4), '!') + ".";
        if (i % 7 == 2)
            bytes = "No hit in text " + std::to_string(i) + ", only bread.";
        if (i == 110)
            bytes = "\xFF\xFE" + Utf16LeBytes(u"A caf\u00E9 and tea, then tea.");
        Write(name, bytes);
        files.push_back(Path(name));
    }
    const TRunCase c{"many texts", {u"tea"}, 1000, -1, false};
    std::int32_t used = 0, taken = 0;
    const TRunResult one = Run(c, 1, used, taken);
    // Every text but the 22 of bread holds the word.
    ASSERT_EQ(one.sources.size(), 128u);
    for (const std::int32_t threads : {2, kThreads}) {
        SCOPED_TRACE(threads);
        const TRunResult many = Run(c, threads, used, taken);
        EXPECT_GT(used, 1);
        // Every text up to the UTF-16 one is taken from its worker.
        EXPECT_GT(taken, 110);
        EXPECT_EQ(many.rows, one.rows);
        EXPECT_EQ(many.sources, one.sources);
        EXPECT_EQ(many.source_words, one.source_words);
        EXPECT_EQ(many.source_hits, one.source_hits);
        EXPECT_EQ(many.without, one.without);
        EXPECT_EQ(many.without_words, one.without_words);
        EXPECT_TRUE(many.tdr == one.tdr);
    }
}

TEST_F(ZudedevanceThreadsTest, ARunThatMustSeeItsTextsInTurnStaysOnOneThread) {
    SetUseUserFilter(true, tt_tindral);
    std::int32_t used = 0, taken = 0;
    const TRunResult r = Run({"plug-in", {u"café"}, 1000, -1, false}, kThreads, used, taken);
    SetUseUserFilter(false, tt_tindral);
    EXPECT_EQ(used, 1);
    EXPECT_EQ(taken, 0);
    EXPECT_FALSE(r.rows.empty());
}

// The lines a run keeps live in the line stores of the lists that made
// them, the workers' lists among them, which are gone when the run ends.
// Rows deleted, the deletion undone and done again, the list sorted and
// turned to UTF-16 keep their lines; the saved file reads back with the
// lines of the rows kept, and the stores' blocks go once the lists do.
// Left to choose, a run takes a thread for each processor it may run on:
// narrowed to two (one on a machine of two), it takes that many, though the
// machine has more, and its analyses are bounded the same way; the
// variable, when set, chooses for it.
TEST_F(ZudedevanceThreadsTest, ARunLeftToChooseTakesAThreadForEachProcessorItMayRunOn) {
    cpu_set_t before;
    CPU_ZERO(&before);
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    if (CPU_COUNT(&before) < 2)
        GTEST_SKIP() << "one processor: there is none to narrow the run from";
    const ScopedEnv unset(kThreadsVariable, nullptr);
    // Two of them, or one on a machine of two: fewer than all.
    const int allowed = std::min(2, CPU_COUNT(&before) - 1);
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&two) < allowed; ++cpu)
        if (CPU_ISSET(cpu, &before))
            CPU_SET(cpu, &two);
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    std::int32_t used = 0, taken = 0;
    const TRunResult narrowed = Run({"left to choose", {u"café"}, 1000, -1, false}, 0, used, taken);
    T_WholeTindralHolder holder(lt_zudedevance_list, nullptr, tags.get(), false, false);
    const std::int32_t analysis_threads = holder.AnalysisThreads();
    std::int32_t chosen_used = 0;
    {
        const ScopedEnv variable(kThreadsVariable, "1");
        Run({"one thread by the variable", {u"café"}, 1000, -1, false}, 0, chosen_used, taken);
        EXPECT_EQ(holder.AnalysisThreads(), 1);
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(used, std::min<std::int32_t>(allowed, static_cast<std::int32_t>(files.size())));
    EXPECT_EQ(analysis_threads, allowed);
    EXPECT_EQ(chosen_used, 1);
    std::int32_t one_used = 0;
    EXPECT_EQ(Run({"one thread", {u"café"}, 1000, -1, false}, 1, one_used, taken).tdr, narrowed.tdr);
}

TEST_F(ZudedevanceThreadsTest, LinesInTheStoreOutliveTheWorkersAndKeepThroughEditsAndTheSave) {
    const std::size_t blocks_before = TZudedevanceLineStore::BlocksInUse();
    {
        SetConcSaveRec(test_support::EveryHitConcSettings());
        TKNFileDetails chosen(false, tt_tindral);
        for (const UnicodeString& f : files) {
            if (!f.ends_with(u".zip")) {
                ASSERT_TRUE(chosen.ToolAddAFile(f));
            }
        }
        T_WholeTindralHolder holder(lt_zudedevance_list, nullptr, tags.get(), false, false);
        holder.SetSearchThreads(kThreads);
        TSearchWordItems items(TIgnore_tag{}, kEnglish, false);
        items.AddedSearchWords(u"tea");
        bool converted = false;
        ASSERT_TRUE(holder.MakeZudedevance(chosen, items, false, false, simple_list, lt_zudedevance_list,
                                           converted, 0, nullptr, nullptr, nullptr));
        TZudedevanceList& list = holder.ZudedevanceList();
        ASSERT_GT(list.Count(), 10);
        EXPECT_GT(TZudedevanceLineStore::BlocksInUse(), blocks_before);

        TKNListEdits edits{list};
        std::vector<UnicodeString> kept;
        for (std::int32_t row = 0; row < list.Count(); ++row) {
            ASSERT_TRUE(edits.SetDeleted(row, row % 3 == 0));
            if (row % 3 != 0)
                kept.push_back(list.Entry(row)->LineAsString());
        }
        ASSERT_TRUE(edits.Zap(true));
        ASSERT_EQ(list.Count(), static_cast<std::int32_t>(kept.size()));
        ASSERT_TRUE(edits.Undo());
        ASSERT_GT(list.Count(), static_cast<std::int32_t>(kept.size()));
        ASSERT_TRUE(edits.Zap(false));
        list.ConvertEntriesToUnicode();
        list.DoASort(1, 0, list.Count() - 1);
        std::vector<UnicodeString> sorted;
        for (std::int32_t row = 0; row < list.Count(); ++row)
            sorted.push_back(list.Entry(row)->LineAsString());
        EXPECT_TRUE(std::is_permutation(sorted.begin(), sorted.end(), kept.begin(), kept.end()));

        ASSERT_TRUE(holder.SaveToFile(Path(u"edited.tdr"), 600, 800, 96));
        T_WholeTindralHolder reader(lt_zudedevance_list, nullptr, tags.get(), false, false);
        ASSERT_NE(reader.ReadWholeFromFile(Path(u"edited.tdr"), tt_tindral).b1, 0);
        TZudedevanceList& read = reader.ZudedevanceList();
        ASSERT_EQ(read.Count(), list.Count());
        for (std::int32_t row = 0; row < read.Count(); ++row)
            EXPECT_EQ(read.Entry(row)->LineAsString(), sorted[static_cast<std::size_t>(row)]) << row;
    }
    EXPECT_EQ(TZudedevanceLineStore::BlocksInUse(), blocks_before);
}

// A saved file many times the reading buffer reads back row for row; the
// rows end at every place of a buffer's bytes.
TEST_F(ZudedevanceThreadsTest, ALargeSavedFileReadsBackRowForRow) {
    std::string bytes;
    for (int i = 0; i < 600; ++i)
        bytes += "Sentence " + std::to_string(i) + std::string(i % 37, 'x') + " holds a caf\xC3\xA9 here. ";
    Write(u"large.txt", bytes);
    TConcSettingsRec32 conc = test_support::EveryHitConcSettings();
    conc.characters_to_save_on_disk = 500;
    SetConcSaveRec(conc);
    TKNFileDetails chosen(false, tt_tindral);
    ASSERT_TRUE(chosen.ToolAddAFile(Path(u"large.txt")));
    T_WholeTindralHolder holder(lt_zudedevance_list, nullptr, tags.get(), false, false);
    TSearchWordItems items(TIgnore_tag{}, kEnglish, false);
    items.AddedSearchWords(u"café");
    bool converted = false;
    ASSERT_TRUE(holder.MakeZudedevance(chosen, items, false, false, simple_list, lt_zudedevance_list,
                                       converted, 0, nullptr, nullptr, nullptr));
    ASSERT_EQ(holder.ZudedevanceList().Count(), 600);
    ASSERT_TRUE(holder.SaveToFile(Path(u"large.tdr"), 600, 800, 96));
    ASSERT_GT(Read(u"large.tdr").size(), 4u * 65536u);

    T_WholeTindralHolder reader(lt_zudedevance_list, nullptr, tags.get(), false, false);
    ASSERT_NE(reader.ReadWholeFromFile(Path(u"large.tdr"), tt_tindral).b1, 0);
    TZudedevanceList& a = holder.ZudedevanceList();
    TZudedevanceList& b = reader.ZudedevanceList();
    ASSERT_EQ(b.Count(), a.Count());
    for (std::int32_t r = 0; r < a.Count(); ++r) {
        TMemoryStream x, y;
        ASSERT_TRUE(a.Entry(r)->SaveToStream(x));
        ASSERT_TRUE(b.Entry(r)->SaveToStream(y));
        ASSERT_EQ(x.Size(), y.Size()) << "row " << r;
        EXPECT_EQ(std::memcmp(x.Memory(), y.Memory(), static_cast<std::size_t>(x.Size())), 0) << "row " << r;
    }
    EXPECT_EQ(reader.ZudedevanceList().Entry(599)->LineAsString(), a.Entry(599)->LineAsString());
}

} // namespace whole_tindral_holder_threads_test
} // namespace kn
