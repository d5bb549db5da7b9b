// The engine interface as a program on its own uses it: settings from
// nothing, long texts, two threads, a stop, results that name what was made
// and the search words a hit report leaves alone.
#include "components/styledlist/user_and_system_utils.h"
#include "core/devodore_stuff/devodore_holder.h"
#include "engine_api/tests/api_fixture.h"
#include "genpack1/file_utils_folders.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"
#include "sharedbuf/sharedbuf.h"

#include <atomic>
#include <chrono>
#include <cwctype>
#include <fstream>
#include <thread>

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::EngineApiTest;
using test_support::Upper;

// Every row of the word list: its word in capitals and its frequency.
std::vector<std::pair<UnicodeString, std::int32_t>> WordListRows() {
    // The rows keep the order the library gives them, so a caller can compare the whole list at
    // once, stray rows and order included.
    std::vector<std::pair<UnicodeString, std::int32_t>> rows;
    for (std::int32_t row = 0; row < GetDevodoreCount(); ++row) {
        TAPIDevodoreDetailsRec rec{};
        GetVoxtalDetails(&rec, row, 0);
        rows.emplace_back(Upper(rec.word), rec.f);
    }
    return rows;
}

// ---------------------------------------------------------------------------
// Settings without a controller

TEST_F(EngineApiTest, WithoutAControllerTheSettingsAreTheDefaultsWithTheSettingsFileOverThem) {
    UnicodeString folder = Get_Ini_Folder();
    // With no settings folder known, the one under the user's documents is used, and made if need
    // be, so that the second case has somewhere to put its file.
    if (folder.empty())
        folder = GetMyDocumentsKvaneFolder();
    ASSERT_TRUE(ForceDirectories(folder));
    const UnicodeString ini = IncludeTrailingPathDelimiter(folder) + u"korvane.ini";
    // A record nobody filled, as a program on its own finds it.
    const auto nothing_filled = [] {
        // Each record is fetched, changed in the few fields checked below and stored again, so the
        // rest of the settings stay as they were.
        TConcSettingsRec32 conc{};
        GetConcSaveRec(conc);
        conc.colloc_horizons = {0, 0};
        SetConcSaveRec(conc);
        TDevodore_settings_rec words{};
        GetDevodoreSettings(words);
        words.maximumWordLength = 0;
        words.minimumWordLength = 0;
        SetDevodoreSettings(words);
        SetShellWnd(0);
    };
    struct Case {
        const char* ini; // nullptr: no settings file
        std::int32_t min_length;
    };
    // The case with the file must come last: the word list counted after the loop runs with the
    // settings it leaves, a minimum length of 3.
    for (const Case& c : {Case{nullptr, 1}, Case{"[VOXTAL]\r\nmin. word length=3\r\n", 3}}) {
        fs::remove(Utf16ToUtf8(ini));
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the settings are read.
        if (c.ini != nullptr)
            std::ofstream(Utf16ToUtf8(ini), std::ios::binary) << c.ini;
        // Zeroed again for each case, or the values the first case read could pass for those of
        // the second.
        nothing_filled();
        // Nothing is shown: a box here would have no scripted answer.
        MessageBoxTestMode boxes;
        ReadSettingsAndSetupWindowMessaging(0, nullptr, nullptr);
        EXPECT_TRUE(boxes.Transcript().empty()) << c.min_length;
        TConcSettingsRec32 conc{};
        GetConcSaveRec(conc);
        EXPECT_EQ(conc.colloc_horizons.to_left, 5) << c.min_length;
        EXPECT_EQ(conc.colloc_horizons.to_right, 5) << c.min_length;
        TDevodore_settings_rec words{};
        GetDevodoreSettings(words);
        EXPECT_EQ(words.maximumWordLength, 49) << c.min_length;
        EXPECT_EQ(words.minimumWordLength, c.min_length);
    }
    // The computations then count with those settings.
    ::SetCurrentTool(tt_devodore);
    AddFiles({u"a.txt", u"b.txt", u"c.txt"});
    // The result is kept and checked only after the settings file is gone, as a failed ASSERT
    // leaves the test at once and would leave the file for later tests.
    const bool computed = ComputeDevoDore(0, 0, u"") == -1;
    fs::remove(Utf16ToUtf8(ini));
    ASSERT_TRUE(computed);
    EXPECT_EQ(GetDevodoreCount(), 13 - 3) << "the minimum length of 3 leaves out \"is\", \"in\" and \"a\"";
}

// ---------------------------------------------------------------------------
// Texts longer than one chunk of reading

TEST_F(EngineApiTest, TextsOverTwoMebibytesAreReadWholeAcrossTheirChunks) {
    // The reader loads 2 MiB at a time. The ASCII text has a word across that
    // boundary ("wa|sp"); the UTF-8 text, after its mark and a line end, the
    // two bytes of an "é".
    struct Case {
        // The bytes before the repeated lines; they shift every later byte and so decide where in
        // a line the chunk boundary falls.
        std::string head;
        std::string line;
        UnicodeString word;
        std::int32_t words_per_line;
    };
    const Case cases[] = {
        {"", "wasp wasp wasp wasp\n", u"WASP", 4},
        {"\xEF\xBB\xBF\n", "caf\xC3\xA9 caf\xC3\xA9 caf\xC3\xA9\n", u"CAF\u00C9", 3},
    };
    for (const Case& c : cases) {
        std::string text = c.head;
        std::int32_t lines = 0;
        // The text ends well past the first chunk. The ASCII line has 20 bytes, so the loop stops
        // at 130,000 lines, and WASP is expected 520,000 times.
        while (text.size() < 2'600'000) {
            text += c.line;
            ++lines;
        }
        // The remainder is the boundary's place in its line. ASCII: 2,097,152 % 20 = 12, two
        // letters into the third "wasp". UTF-8: (2,097,152 - 4) % 18 = 4, between the two bytes of
        // the first "é". The check itself rules out only a remainder of 0, so work the place out
        // again when changing a head or a line.
        ASSERT_EQ((2'097'152 - c.head.size()) % c.line.size() != 0, true);
        Write(u"c/long.txt", text);
        ::SetCurrentTool(tt_devodore);
        // Both cases write the same file name, and a name already listed is not added twice, so
        // the list is emptied first. Each tool has a list of its own, hence the same step for the
        // search below.
        FreeFilesToProcess();
        AddFiles({u"long.txt"});
        ASSERT_EQ(ComputeDevoDore(0, 0, u""), -1);
        const std::vector<std::pair<UnicodeString, std::int32_t>> expected = {
            {c.word, lines * c.words_per_line}};
        // Comparing all rows catches a word cut at the boundary, which would add rows such as WA
        // and SP and lower the count of WASP.
        EXPECT_EQ(WordListRows(), expected) << Utf16ToUtf8(c.word);

        ::SetCurrentTool(tt_tindral);
        FreeFilesToProcess();
        AddFiles({u"long.txt"});
        SetupSearchWords(0);
        ClearSearchWords(0);
        AddASearchWord(c.word.c_str(), 0);
        ASSERT_EQ(ComputeZudedevance(0, 0), -1);
        EXPECT_EQ(GetZudedevanceCount(), lines * c.words_per_line) << Utf16ToUtf8(c.word);
    }
}

// ---------------------------------------------------------------------------
// Threads and stops

TEST_F(EngineApiTest, TwoThreadsComputingAtOnceGetTheResultsOfComputingInTurn) {
    ::SetCurrentTool(tt_devodore);
    AddFiles({u"a.txt", u"b.txt", u"c.txt"});
    ::SetCurrentTool(tt_tindral);
    AddFiles({u"a.txt", u"b.txt", u"c.txt"});
    SetupSearchWords(0);
    AddASearchWord(u"house", 0);
    // Both threads add to this, so it is atomic; it is judged once they have ended.
    std::atomic<int> wrong{0};
    const auto zudedevances = [&] {
        for (int i = 0; i < 15; ++i) {
            // The word "house" stands twice in a.txt and once each in b.txt and c.txt, which makes
            // 4 lines, and row 3 read below is the last of them.
            if (ComputeZudedevance(0, 0) != -1 || GetZudedevanceCount() != 4)
                ++wrong;
            TAPITindralEntryRec line{};
            ZudedevanceLine(&line, 3);
            // Each thread frees its own kind of result while the other may be computing, so the
            // rounds also test that one free leaves the other's result alone.
            FreeUpConc();
        }
    };
    // A word list runs on the current tool's files: the zudedevancer's are
    // the same texts.
    const auto word_lists = [&] {
        for (int i = 0; i < 15; ++i) {
            if (ComputeDevoDore(0, 0, u"") != -1 || GetDevodoreCount() != 13)
                ++wrong;
            TAPIDevodoreDetailsRec rec{};
            GetVoxtalDetails(&rec, 0, 0);
            FreeUpDevodore();
        }
    };
    std::thread one(zudedevances);
    std::thread two(word_lists);
    one.join();
    two.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Two threads that meet inside the library: the first is held in its
// computation's yield procedure until the second has made its call, so the
// second's call returns while the first is inside only when nothing
// serialises the calls.
struct TMeeting {
    // Set by the yield procedure once the computation is under way; the second thread waits for it
    // before calling.
    std::atomic<bool> inside{false};
    std::atomic<bool> calling{false};
    std::atomic<bool> returned{false};
    // Claimed by the first yield, so that the many later ones pass straight through.
    std::atomic<bool> held{false};
    std::atomic<bool> returned_while_inside{false};
};

// Polls about once a millisecond and returns false when the time is up. The condition is tested
// before the clock, so one that already holds succeeds even with no time left.
template <class Predicate> bool WaitFor(Predicate done, std::chrono::milliseconds most) {
    const auto end = std::chrono::steady_clock::now() + most;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs inside the computation, which stands still until this returns.
void HoldTheFirstYield(void* data) {
    TMeeting& meeting = *static_cast<TMeeting*>(data);
    // The exchange gives back the old value: false for the first yield alone, which goes on to the
    // meeting.
    if (meeting.held.exchange(true))
        return;
    meeting.inside = true;
    // The limit lets the computation go on if the second thread never calls, so a failure ends the
    // test instead of hanging it.
    WaitFor([&] { return meeting.calling.load(); }, std::chrono::seconds(30));
    // An unserialised call returns within microseconds; a serialised one
    // waits until this computation ends.
    meeting.returned_while_inside =
        WaitFor([&] { return meeting.returned.load(); }, std::chrono::milliseconds(500));
}

TEST_F(EngineApiTest, ACallFromASecondThreadWaitsUntilTheFirstThreadsComputationEnds) {
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "alpha beta house gamma " + std::to_string(i) + "\n";
    Write(u"c/big.txt", text);
    ::SetCurrentTool(tt_devodore);
    AddFiles({u"big.txt"});
    TMeeting meeting;
    SetProcessMessages(&HoldTheFirstYield, &meeting);
    // Written by the first thread and read only after its join, so it needs no atomic.
    std::int32_t computed = 0;
    std::thread first([&] { computed = ComputeDevoDore(0, 0, u""); });
    std::thread second([&] {
        if (!WaitFor([&] { return meeting.inside.load(); }, std::chrono::seconds(30)))
            return;
        meeting.calling = true;
        // The count itself is of no interest, only the moment the call returns.
        GetDevodoreCount();
        meeting.returned = true;
    });
    first.join();
    second.join();
    // The procedure holds a pointer to the local meeting, so it is taken away after both joins,
    // when no yield can still use it, and before an assertion can leave the test.
    SetProcessMessages(nullptr, nullptr);
    ASSERT_TRUE(meeting.inside) << "the computation never yielded";
    EXPECT_FALSE(meeting.returned_while_inside);
    // Without this, a second call that was never made would pass the check above too.
    EXPECT_TRUE(meeting.returned);
    EXPECT_EQ(computed, -1);
}

TEST_F(EngineApiTest, AStoppedComputationGivesItsFailureValueAndSaysSo) {
    struct Case {
        const char* name;
        std::int32_t (*run)();
        // Null for the hit report, whose count is not compared.
        std::int32_t (*count)();
    };
    const Case cases[] = {
        {"word list", [] { return ComputeDevoDore(0, 0, u""); }, &GetDevodoreCount},
        {"zudedevance", [] { return ComputeZudedevance(0, 0); }, &GetZudedevanceCount},
        {"hit report", [] { return ComputeZudedevanceHits(nullptr, 0, 0, 1); }, nullptr},
    };
    // Enough text for the computations to yield while they run.
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "alpha beta house gamma " + std::to_string(i) + "\n";
    Write(u"c/big.txt", text);
    for (const Case& c : cases) {
        ::SetCurrentTool(tt_devodore);
        FreeFilesToProcess();
        AddFiles({u"big.txt"});
        ::SetCurrentTool(tt_tindral);
        FreeFilesToProcess();
        AddFiles({u"big.txt"});
        // The set-up leaves the zudedevancer current; the word list's case is told by its function
        // and gets its own tool back.
        if (c.run == cases[0].run)
            ::SetCurrentTool(tt_devodore);
        SetupSearchWords(0);
        ClearSearchWords(0);
        AddASearchWord(u"house", 0);
        // A count no computation gives, so a stopped zudedevance that stored 0 or a part of its
        // lines would show.
        SetZudedevanceCount(-7);
        // Emptied so that the message of the case before cannot satisfy the check for "stopped".
        Global_FailureMessage.clear();
        // The stop has to come from inside the run, since one asked for beforehand does not stop
        // the next run.
        SetProcessMessages([](void*) { StopProcessing(); }, nullptr);
        const std::int32_t before = c.count != nullptr ? c.count() : 0;
        EXPECT_EQ(c.run(), 0) << c.name;
        SetProcessMessages(nullptr, nullptr);
        if (c.count != nullptr) {
            EXPECT_EQ(c.count(), before) << c.name;
        }
        EXPECT_NE(Global_FailureMessage.find(u"stopped"), UnicodeString::npos) << c.name;
        // Neither computation may leave a half-made result behind for the row and save calls to
        // find.
        EXPECT_EQ(API().devodore_holder, nullptr) << c.name;
        EXPECT_EQ(API().zudedevance_holder, nullptr) << c.name;
    }
}

// ---------------------------------------------------------------------------
// The caller's search words

TEST_F(EngineApiTest, AHitReportLeavesTheCallersSearchWordsAndLimitsAsTheyWere) {
    ::SetCurrentTool(tt_tindral);
    AddFiles({u"a.txt", u"b.txt", u"c.txt", u"more/d.txt"});
    Write(u"words.txt", "house\r\nzebra\r\n");
    SetupSearchWords(0);
    ASSERT_EQ(LoadSearchWordsFromFile(Path(u"words.txt").c_str(), 0), -1);
    ASSERT_EQ(ComputeZudedevance(0, 0), -1);
    const std::int32_t lines = GetZudedevanceCount();
    // Four lines of "house" from the first three texts and six of "zebra" from more/d.txt.
    EXPECT_EQ(lines, 4 + 6);
    // Reports are laid out by word (1) and by text (0), and both must put the words back.
    for (const std::int32_t per_word : {1, 0}) {
        // Only one hit per word is wanted here. Were that limit left on the caller's words, the
        // zudedevance below would find fewer than 10 lines.
        EXPECT_GT(ComputeZudedevanceHits(O(u"hits.txt").c_str(), 1, 0, per_word), 0) << per_word;
        ASSERT_EQ(API().SearchWords()->Count(), 2) << per_word;
        EXPECT_EQ(API().SearchWords()->GetSWR(0).typed_in_text, u"house");
        EXPECT_EQ(API().SearchWords()->GetNToFind(0), 0) << per_word;
        EXPECT_EQ(API().SearchWords()->GetNToFind(1), 0) << per_word;
        ASSERT_EQ(ComputeZudedevance(0, 0), -1);
        EXPECT_EQ(GetZudedevanceCount(), lines) << per_word;
    }
}

// ---------------------------------------------------------------------------
// Results that name what was made

TEST_F(EngineApiTest, AnEmptyTextGetsAnEmptyListAmongTheOthers) {
    Write(u"c/empty.txt", "");
    ::SetCurrentTool(tt_devodore);
    AddFiles({u"a.txt", u"empty.txt", u"c.txt"});
    ASSERT_EQ(ComputeDevoDore(1, 0, O(u"per").c_str()), -1) << Utf16ToUtf8(Global_FailureMessage);
    // With a list per text the count is of the lists made, not of words.
    EXPECT_EQ(GetDevodoreCount(), 3);
    for (const auto name : {u"per/a.lst", u"per/empty.lst", u"per/c.lst"})
        EXPECT_TRUE(FileExists(O(name))) << Utf16ToUtf8(name);
    // A separate holder reads the file back, so the check rests on what was saved rather than on
    // what the library still holds.
    T_WholeDevodoreHolder empty(nullptr, nullptr, lt_word_list, false, false, nullptr, nullptr);
    ASSERT_TRUE(empty.ReadWholeFromFile(O(u"per/empty.lst"), 0).b1);
    EXPECT_EQ(empty.WLWords().Count(), 0);
}

TEST_F(EngineApiTest, AMovingWindowTooLongForTheIndexMakesNothingAndSaysSo) {
    ::SetCurrentTool(tt_devodore);
    AddFiles({u"a.txt", u"b.txt", u"c.txt"});
    TMovingWindowSettings window{};
    GetMovingWindowSettings(window);
    window.window_size = 1000;
    window.Processing_runs = 1;
    SetMovingWindowSettings(window);
    // The index itself must succeed, so that the failure below can come only from the window of
    // 1000 words, longer than these three short texts.
    ASSERT_EQ(ComputeDevoDoreIndex(O(u"ix.tokens").c_str()), -1);
    EXPECT_EQ(ComputeAndSaveIndexMovingWindow(O(u"ix.tokens").c_str()), 0);
    EXPECT_EQ(*GetSavedDevodoreIndexMovingWindowFilename(), u'\0');
    EXPECT_NE(Global_FailureMessage.find(O(u"ix.tokens")), UnicodeString::npos)
        << Utf16ToUtf8(Global_FailureMessage);
}

TEST_F(EngineApiTest, AZipArchiveIsNotTakenAsATextAndTheFailureNamesIt) {
    ::SetCurrentTool(tt_devodore);
    fs::copy_file(KN_TEST_SOURCE_DIR "/../../samples/lighthouse.zip", Utf16ToUtf8(C(u"l.zip")));
    AddAllFiles(C(u"*").c_str(), u"", 0);
    // The mask "*" takes in every file of the folder, but the 0 keeps subfolders out: a.txt, b.txt
    // and c.txt remain.
    EXPECT_EQ(GetFilesToProcessCount(), 3);
    EXPECT_NE(Global_FailureMessage.find(C(u"l.zip")), UnicodeString::npos)
        << Utf16ToUtf8(Global_FailureMessage);
    // Adding the archive by its own name is refused as well, not only when a mask finds it.
    EXPECT_EQ(AddAFileToProcess(C(u"l.zip").c_str()), 0);
}

} // namespace
} // namespace kn
