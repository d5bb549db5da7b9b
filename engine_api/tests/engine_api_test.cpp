// The engine interface's exports, called in this process as another program
// calls them: set-up, files, search words, each computation with its counts,
// rows, saves and saved names, and the failure values.
#include "core/devodore_stuff/devodore_holder.h"
#include "core/input/shared_chosen_files.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_line_store.h"
#include "engine_api/tests/api_fixture.h"
#include "genpack1/JulianDateRoutines.h"
#include "genpack1/julian_date_and_time.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/many_scripts.h"
#include "platform/testing/script_copies.h"
#include "platform/win/file_services.h"
#include "sharedbuf/sharedbuf.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::Encoded;
using test_support::EncodingName;
using test_support::EngineApiTest;
using test_support::kAllCorpusEncodings;
using test_support::TCorpusEncoding;
using test_support::Upper;
using test_support::WordRow;

template <class Rec> bool AllZero(const Rec& rec) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&rec);
    return std::all_of(bytes, bytes + sizeof rec, [](unsigned char b) { return b == 0; });
}

template <class Rec> Rec Scribbled() {
    Rec rec;
    std::memset(&rec, 0xAB, sizeof rec);
    return rec;
}

// ---------------------------------------------------------------------------
// The exported names

TEST(EngineApiSymbols, TheLibraryExportsExactlyTheNamesOfItsMap) {
    std::set<std::string> mapped;
    std::ifstream map(KN_TEST_SOURCE_DIR "/../engine_api.map");
    for (std::string line; std::getline(map, line);) {
        const auto first = line.find_first_not_of(' ');
        if (first == std::string::npos || line.back() != ';' || line.find(':') != std::string::npos ||
            line.find('*') != std::string::npos || line[first] == '}')
            continue;
        mapped.insert(line.substr(first, line.size() - first - 1));
    }
    EXPECT_EQ(mapped.size(), 44u);
    std::set<std::string> exported;
    FILE* nm = popen("nm -D --defined-only libengine_api.so", "r");
    ASSERT_NE(nm, nullptr);
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, nm) != nullptr) {
        std::istringstream in(buffer);
        std::string address, kind, name;
        if (in >> address >> kind >> name)
            exported.insert(name);
    }
    ASSERT_EQ(pclose(nm), 0);
    EXPECT_EQ(exported, mapped);
}

// ---------------------------------------------------------------------------
// Set-up, search words, stopping

TEST_F(EngineApiTest, TheCurrentToolIsTheLowByte) {
    EXPECT_EQ(::SetCurrentTool(0x0302), 2);
    EXPECT_EQ(current_tool_var, tt_zuruvizo);
    EXPECT_EQ(::SetCurrentTool(0x0101), 1);
    EXPECT_EQ(::SetCurrentTool(300), 44);
    // A tool without a files entry adds nothing.
    EXPECT_EQ(AddAFileToProcess(C(u"a.txt").c_str()), 0);
    EXPECT_EQ(GetFilesToProcessCount(), 0);
}

TEST_F(EngineApiTest, AHostThreadCallingTheLibraryGetsAStackForTheCrashReport) {
    // Without one, a stack overflow on the host's thread would end the host
    // without the report.
    bool has_stack = false;
    std::thread host([&] {
        EXPECT_EQ(::AddAFileToProcess(O(u"none.txt").c_str()), 0);
        stack_t current{};
        sigaltstack(nullptr, &current);
        has_stack = (current.ss_flags & SS_DISABLE) == 0 && current.ss_sp != nullptr;
    });
    host.join();
    EXPECT_TRUE(has_stack);
}

TEST_F(EngineApiTest, OnlyAnAbsentOrDeadControllerWindowIsReplaced) {
    // A process that has ended: its windows are gone.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(test_support::WaitUntil([&] { return waitpid(child, nullptr, WNOHANG) == child; }));
    const HWND dead = static_cast<HWND>(child) * 256 + 1;
    const HWND live = AllocateHWnd([](TMessage&) {});
    ASSERT_NE(live, 0u);
    const HWND offered = 4242 * 256 + 7;
    struct Case {
        HWND registered;
        HWND expected;
    };
    for (const Case& c : {Case{0, offered}, Case{dead, offered}, Case{live, live}}) {
        SetShellWnd(c.registered);
        ReadSettingsAndSetupWindowMessaging(offered, nullptr, nullptr);
        EXPECT_EQ(GetShellWnd(), c.expected) << c.registered;
    }
    EXPECT_EQ(global_own_HWnd, 1u);
    DeallocateHWnd(live);
}

TEST_F(EngineApiTest, TheCallersYieldRunsInsideLongLoops) {
    int yields = 0;
    SetProcessMessages([](void* data) { ++*static_cast<int*>(data); }, &yields);
    ::SetCurrentTool(tt_devodore);
    AddFiles({u"a.txt", u"b.txt", u"c.txt"});
    ASSERT_EQ(ComputeDevoDore(0, 0, u""), -1);
    EXPECT_GT(yields, 0);
    SetProcessMessages(nullptr, nullptr);
    const int before = yields;
    ASSERT_EQ(ComputeDevoDore(0, 0, u""), -1);
    EXPECT_EQ(yields, before);
}

TEST_F(EngineApiTest, SearchWordsNeedTheirListSetUp) {
    Write(u"words.txt", "house\r\ncat\r\n");
    EXPECT_EQ(LoadSearchWordsFromFile(Path(u"words.txt").c_str(), 3), 0);
    EXPECT_EQ(AddASearchWord(u"house", 0), -1); // no list: nothing stored, still true
    EXPECT_EQ(API().SearchWords(), nullptr);

    EXPECT_EQ(SetupSearchWords(4), -1);
    EXPECT_EQ(ClearSearchWords(7), -1);
    for (const auto& items : API().search_items)
        EXPECT_EQ(items, nullptr);

    ASSERT_EQ(SetupSearchWords(0), -1);
    ASSERT_NE(API().SearchWords(), nullptr);
    EXPECT_EQ(AddASearchWord(u"", 0), 0);
    EXPECT_EQ(AddASearchWord(nullptr, 0), 0);
    EXPECT_EQ(AddASearchWord(u"house", 0), -1);
    EXPECT_EQ(AddASearchWord(u"cat", 9), -1);
    EXPECT_EQ(API().SearchWords()->Count(), 1);
    EXPECT_EQ(API().SearchWords()->GetSWR(0).typed_in_text, u"house");

    EXPECT_EQ(LoadSearchWordsFromFile(Path(u"missing.txt").c_str(), 3), 0);
    EXPECT_EQ(LoadSearchWordsFromFile(Path(u"words.txt").c_str(), 3), -1);
    ASSERT_EQ(API().SearchWords()->Count(), 2);
    EXPECT_EQ(API().SearchWords()->GetSWR(1).typed_in_text, u"cat");
    EXPECT_EQ(API().SearchWords()->GetNToFind(1), 3);
    EXPECT_EQ(ClearSearchWords(0), -1);
    EXPECT_EQ(API().SearchWords()->Count(), 0);
}

TEST_F(EngineApiTest, WithoutResultsTheRowsAreZerosAndTheFreesSucceed) {
    auto colloc = Scribbled<TAPICollocateEntryRec>();
    GetCollocateDetails(&colloc, 0);
    EXPECT_TRUE(AllZero(colloc));
    auto line = Scribbled<TAPITindralEntryRec>();
    ZudedevanceLine(&line, 0);
    EXPECT_TRUE(AllZero(line));
    auto word = Scribbled<TAPIDevodoreDetailsRec>();
    GetVoxtalDetails(&word, 0, 0);
    EXPECT_TRUE(AllZero(word));
    auto key = Scribbled<TAPIKeywordDetailsRec>();
    GetKeyWordDetails(&key, 0);
    EXPECT_TRUE(AllZero(key));
    EXPECT_EQ(FreeUpConc(), -1);
    EXPECT_EQ(FreeUpDevodore(), -1);
    EXPECT_EQ(FreeUpZuruvizo(), -1);
    EXPECT_EQ(SaveZudedevance(O(u"x.tdr").c_str(), 4, 0), 0);
    EXPECT_EQ(SaveDevoDore(O(u"x.lst").c_str(), 0, 0), 0);
    EXPECT_EQ(SaveKeyDevoDore(O(u"x.pmn").c_str(), 4, 0), 0);
    EXPECT_EQ(*GetReferenceCorpusFilename(), u'\0');
    EXPECT_EQ(*GetSavedZudedevanceFilename(), u'\0');
    EXPECT_EQ(GetAFileToProcess(0), nullptr);
    EXPECT_EQ(GetZudedevanceCount(), 0);
    SetZudedevanceCount(12);
    EXPECT_EQ(GetZudedevanceCount(), 12);
}

TEST_F(EngineApiTest, AStopAskedBetweenRunsDoesNotStopTheNextRun) {
    ::SetCurrentTool(tt_devodore);
    AddFiles({u"a.txt", u"b.txt", u"c.txt"});
    StopProcessing();
    EXPECT_EQ(global_panic_state, panic_stop_asap);
    EXPECT_EQ(ComputeDevoDore(0, 0, u""), -1);
    EXPECT_EQ(GetDevodoreCount(), 13);
}

// ---------------------------------------------------------------------------
// Files to process

TEST_F(EngineApiTest, AFileIsAddedOnceAndAMissingOneNever) {
    ::SetCurrentTool(tt_devodore);
    EXPECT_EQ(AddAFileToProcess(C(u"none.txt").c_str()), 0);
    EXPECT_EQ(AddAFileToProcess(nullptr), 0);
    EXPECT_EQ(GetFilesToProcessCount(), 0);
    EXPECT_EQ(AddAFileToProcess(C(u"a.txt").c_str()), -1);
    EXPECT_EQ(AddAFileToProcess(C(u"a.txt").c_str()), 0);
    EXPECT_EQ(GetFilesToProcessCount(), 1);
    ASSERT_NE(GetAFileToProcess(0), nullptr);
    EXPECT_EQ(UnicodeString(GetAFileToProcess(0)), C(u"a.txt"));
    EXPECT_EQ(UnicodeString(GetAFileToProcess(5)), u"");
    // Another tool has files of its own.
    ::SetCurrentTool(tt_tindral);
    EXPECT_EQ(GetFilesToProcessCount(), 0);
    ::SetCurrentTool(tt_devodore);
    EXPECT_EQ(FreeFilesToProcess(), -1);
    EXPECT_EQ(GetFilesToProcessCount(), 0);
    EXPECT_EQ(GetAFileToProcess(0), nullptr);
}

TEST_F(EngineApiTest, AllFilesOfAMaskAreAddedFolderByFolder) {
    ::SetCurrentTool(tt_devodore);
    const UnicodeString mask = C(u"*.txt");
    struct Case {
        std::int32_t with_subfolders;
        const char16_t* excluded;
        std::vector<UnicodeString> files;
    };
    const Case cases[] = {
        {0x10000, u"", {C(u"a.txt"), C(u"b.txt"), C(u"c.txt")}},
        {1, u"", {C(u"a.txt"), C(u"b.txt"), C(u"c.txt"), C(u"more/d.txt")}},
        {1, u"other;more", {C(u"a.txt"), C(u"b.txt"), C(u"c.txt")}},
        {1, u"mor", {C(u"a.txt"), C(u"b.txt"), C(u"c.txt"), C(u"more/d.txt")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.excluded) + " " + std::to_string(c.with_subfolders));
        ASSERT_EQ(FreeFilesToProcess(), -1);
        AddAllFiles(mask.c_str(), c.excluded, c.with_subfolders);
        std::vector<UnicodeString> added;
        for (std::int32_t i = 0; i < GetFilesToProcessCount(); ++i)
            added.push_back(GetAFileToProcess(i));
        EXPECT_EQ(added, c.files);
    }
    EXPECT_EQ(AddAFileToProcess(C(u"a.txt").c_str()), 0);
    // Masks are matched without case, several separated by ";".
    Write(u"c/e.TXT", "An extra text.");
    Write(u"c/f.doc", "Not a text.");
    FreeFilesToProcess();
    AddAllFiles(C(u"*.txt;*.none").c_str(), u"", 0);
    EXPECT_EQ(GetFilesToProcessCount(), 4);
}

// A folder's files are listed with the size and date each would be added
// with alone, a size past 32 bits too (a sparse file costs no disk); a file
// of the same name and size in another folder is another file, and none is
// added twice.
TEST_F(EngineApiTest, AFolderAddsEachFileWithTheSizeAndDateItWouldBeAddedWithAlone) {
    namespace fs = std::filesystem;
    ::SetCurrentTool(tt_devodore);
    constexpr std::uintmax_t kPast32Bits = (std::uintmax_t{1} << 32) + 7;
    Write(u"c/more/big.txt", "");
    fs::resize_file(Utf16ToUtf8(C(u"more/big.txt")), kPast32Bits);
    fs::copy_file(Utf16ToUtf8(C(u"a.txt")), Utf16ToUtf8(C(u"more/a.txt")));
    fs::last_write_time(Utf16ToUtf8(C(u"b.txt")), fs::file_time_type::clock::now() - std::chrono::hours(50));
    using TListed = std::tuple<UnicodeString, std::int64_t, double>;
    const auto listed = [] {
        std::vector<TListed> files;
        const TKNFileDetails* details = API().CurrentFiles();
        for (std::int32_t i = 0; details != nullptr && i < details->FileCount(); ++i)
            files.emplace_back(details->FullFilename(i), details->Files().Get(i).data.Size,
                               details->Files().Get(i).data.FileDate);
        return files;
    };
    AddAllFiles(C(u"*.txt").c_str(), u"", 1);
    const std::vector<TListed> walked = listed();
    ASSERT_EQ(walked.size(), 6u);
    EXPECT_EQ(std::get<0>(walked[3]), C(u"more/a.txt"));
    EXPECT_EQ(walked[4],
              TListed(C(u"more/big.txt"), static_cast<std::int64_t>(kPast32Bits), std::get<2>(walked[4])));
    FreeFilesToProcess();
    for (const TListed& file : walked)
        EXPECT_EQ(AddAFileToProcess(std::get<0>(file).c_str()), -1);
    EXPECT_EQ(listed(), walked);
    for (const TListed& file : walked)
        EXPECT_EQ(AddAFileToProcess(std::get<0>(file).c_str()), 0);
    AddAllFiles(C(u"*.txt").c_str(), u"", 1);
    EXPECT_EQ(listed(), walked);
    // A walk over a walk adds nothing, nor does a file alone after a walk.
    FreeFilesToProcess();
    AddAllFiles(C(u"*.txt").c_str(), u"", 1);
    AddAllFiles(C(u"*.txt").c_str(), u"", 1);
    EXPECT_EQ(listed(), walked);
    for (const TListed& file : walked)
        EXPECT_EQ(AddAFileToProcess(std::get<0>(file).c_str()), 0);
    EXPECT_EQ(listed(), walked);
}

// A folder's files are listed by name: each file's size and date are looked
// up when first asked for, so they are the file's at that moment, and a file
// gone since the listing has no bytes. A run over such a list reads the
// others as a list without the gone file does.
TEST_F(EngineApiTest, AListedFileIsLookedAtWhenFirstAskedForAndOneGoneSinceIsPassedOver) {
    const auto run = [](std::int32_t tool) {
        if (tool == tt_tindral) {
            SetupSearchWords(0);
            ClearSearchWords(0);
            AddASearchWord(u"house", 0);
            EXPECT_EQ(ComputeZudedevance(0, 0), -1) << Utf16ToUtf8(Global_FailureMessage);
            return GetZudedevanceCount();
        }
        EXPECT_EQ(ComputeDevoDore(0, 0, u""), -1) << Utf16ToUtf8(Global_FailureMessage);
        return GetDevodoreCount();
    };
    for (const std::int32_t tool : {tt_tindral, tt_devodore}) {
        SCOPED_TRACE(tool);
        ::SetCurrentTool(tool);
        FreeFilesToProcess();
        WriteCorpus();
        AddAllFiles(C(u"*.txt").c_str(), u"", 0);
        ASSERT_EQ(GetFilesToProcessCount(), 3);
        Write(u"c/a.txt", "A longer house than the one listed, written after the listing.");
        fs::last_write_time(Utf16ToUtf8(C(u"a.txt")),
                            fs::file_time_type::clock::now() - std::chrono::hours(50));
        fs::remove(Utf16ToUtf8(C(u"b.txt")));
        const std::int32_t count = run(tool);
        const TChosenFilesList& files = API().CurrentFiles()->Files();
        std::int64_t size = -1;
        TDateTime written = -1;
        ASSERT_TRUE(GetFileSizeAndTime(C(u"a.txt"), size, written));
        EXPECT_EQ(files.Get(0).data.Size, size);
        EXPECT_EQ(files.Get(0).data.FileDate, written);
        EXPECT_EQ(files.Get(1).data.Size, 0);
        EXPECT_EQ(API().CurrentFiles()->TotalBytes(), size + files.Get(2).data.Size);
        FreeFilesToProcess();
        AddFiles({u"a.txt", u"c.txt"});
        EXPECT_EQ(run(tool), count);
    }
}

// ---------------------------------------------------------------------------
// Zudedevances

// A word the hyphen joins ("government-owned" while hyphens do not break
// words) is one word for the search as for the collocates: it is no hit of
// "government", and the node's centre count equals the lines.
TEST_F(EngineApiTest, TheSearchAndTheCollocatesAgreeOnWordsSoTheCentreCountEqualsTheLines) {
    Write(u"c/g.txt", "The government-owned bank lent to the government. The government's plan failed. "
                      "And a government - with spaces.");
    // Every word near a line makes a row, however rare.
    TConcSettingsRec32 conc{};
    TConcSettingsRec32 conc_before{};
    WantEveryCollocate(conc, conc_before);
    TTextsett_rec32 text{};
    GetTextSettings(text);
    const TTextsett_rec32 before = text;
    text.language_info.hyphen_breaks_word = 0;
    SetTextSettings(text);
    ::SetCurrentTool(tt_tindral);
    AddFiles({u"g.txt"});
    ASSERT_EQ(SetupSearchWords(0), -1);
    ASSERT_EQ(AddASearchWord(u"government", 0), -1);
    ASSERT_EQ(ComputeZudedevance(0, 0), -1);
    const std::int32_t lines = GetZudedevanceCount();
    EXPECT_GE(lines, 2) << "the plain word and the one before a spaced dash at least";

    const auto centre = static_cast<std::size_t>(conc.colloc_horizons.to_left);
    bool node_seen = false;
    for (std::int32_t row = 0; row < GetCollocateCount(); ++row) {
        TAPICollocateEntryRec colloc{};
        GetCollocateDetails(&colloc, row);
        const UnicodeString word(colloc.w);
        ASSERT_LT(centre, static_cast<std::size_t>(colloc.freqs_used));
        if (word == u"GOVERNMENT") {
            node_seen = true;
            EXPECT_EQ(colloc.freqs[centre], lines);
        } else {
            EXPECT_EQ(colloc.freqs[centre], 0) << Utf16ToUtf8(word) << " at the node's place";
        }
    }
    EXPECT_TRUE(node_seen);

    // With hyphens breaking words the joined word is a hit too.
    text.language_info.hyphen_breaks_word = 1;
    SetTextSettings(text);
    ASSERT_EQ(ComputeZudedevance(0, 0), -1);
    EXPECT_EQ(GetZudedevanceCount(), lines + 1);
    SetTextSettings(before);
    SetConcSaveRec(conc_before);
}

TEST_F(EngineApiTest, AZudedevanceIsCountedSavedAndHandedBackToTheController) {
    StartController();
    ReadSettingsAndSetupWindowMessaging(12345 * 256 + 1, nullptr, nullptr);
    EXPECT_EQ(GetShellWnd(), controller_) << "a live controller window is kept";
    EXPECT_EQ(global_own_HWnd, 1u);

    ::SetCurrentTool(tt_devodore);
    AddFiles({u"a.txt", u"b.txt", u"c.txt"});
    ::SetCurrentTool(tt_tindral);
    AddFiles({u"a.txt", u"b.txt", u"c.txt"});
    ASSERT_EQ(SetupSearchWords(0), -1);
    ASSERT_EQ(AddASearchWord(u"house", 0), -1);
    ASSERT_EQ(ComputeZudedevance(0, 0), -1);
    EXPECT_EQ(GetZudedevanceCount(), 4);
    const std::string handed_back = "1025 " + std::to_string(561 | (1 << 16)) + " 1";
    EXPECT_TRUE(test_support::WaitUntil([&] {
        const auto lines = ControllerLines();
        return std::find(lines.begin(), lines.end(), handed_back) != lines.end();
    }));
    // Only the hand-back: no progress of the library reaches the controller.
    for (const std::string& message : ControllerLines())
        EXPECT_TRUE(message.starts_with("ready ") || message.starts_with("1252 ") || message == handed_back)
            << message;

    TAPITindralEntryRec line{};
    ZudedevanceLine(&line, 0);
    EXPECT_EQ(line.filenum_1_based_original, 1);
    EXPECT_EQ(line.hit_characters, 5);
    EXPECT_EQ(line.has_percent, -1);
    EXPECT_EQ(line.left_tag_distance, 0);
    EXPECT_EQ(line.conc_line[0], u'\0');
    auto beyond = Scribbled<TAPITindralEntryRec>();
    ZudedevanceLine(&beyond, 4);
    EXPECT_TRUE(AllZero(beyond));

    // The collocates of the zudedevance, read without changing the counts.
    ASSERT_GT(GetCollocateCount(), 0);
    TAPICollocateEntryRec colloc{};
    GetCollocateDetails(&colloc, 0);
    EXPECT_NE(colloc.w[0], u'\0');
    EXPECT_GT(colloc.total, 0);
    EXPECT_EQ(colloc.total, colloc.total_left + colloc.total_right);
    EXPECT_GT(colloc.freqs_used, 0);
    EXPECT_LE(colloc.freqs_used, 51);
    EXPECT_EQ(GetZudedevanceCount(), 4);
    auto past = Scribbled<TAPICollocateEntryRec>();
    GetCollocateDetails(&past, GetCollocateCount());
    EXPECT_TRUE(AllZero(past));

    ASSERT_EQ(SaveZudedevance(O(u"house.tdr").c_str(), 4, 0), -1);
    EXPECT_EQ(UnicodeString(GetSavedZudedevanceFilename()), O(u"house.tdr"));
    const std::string bytes = Read(u"o/house.tdr");
    ASSERT_GT(bytes.size(), 30u);
    EXPECT_EQ(bytes[16], '\x0D');
    EXPECT_EQ(bytes.substr(17, 13), "Zudedevance32");
    T_WholeTindralHolder reader(lt_zudedevance_list, nullptr, nullptr, false, false);
    ASSERT_TRUE(reader.ReadWholeFromFile(O(u"house.tdr"), tt_tindral).b1);
    EXPECT_EQ(reader.ZudedevanceList().Count(), 4);

    ASSERT_EQ(SaveZudedevance(O(u"h").c_str(), 0, 0), -1);
    EXPECT_EQ(UnicodeString(GetSavedZudedevanceFilename()), O(u"h.txt"));
    EXPECT_EQ(Read(u"o/h.txt").substr(0, 2), "\xFF\xFE");
    // A regular file where a folder must be made.
    Write(u"o/blocked", "x");
    EXPECT_EQ(SaveZudedevance(O(u"blocked/h").c_str(), 0, 0), 0);
    EXPECT_EQ(UnicodeString(GetSavedZudedevanceFilename()), O(u"h.txt"));
    EXPECT_EQ(SaveZudedevance(O(u"h").c_str(), 5, 0), 0);
    // The tool's own file keeps the name given, and the saved name is it.
    EXPECT_EQ(SaveZudedevance(O(u"h4.txt").c_str(), 4, 0), -1);
    EXPECT_EQ(UnicodeString(GetSavedZudedevanceFilename()), O(u"h4.txt"));
    EXPECT_TRUE(FileExists(O(u"h4.txt")));
}

// Each text of a saved zudedevance keeps its date, whether the text was
// added alone or with its folder (looked at only when read).
TEST_F(EngineApiTest, ASavedZudedevanceDatesEachTextByItsFile) {
    ::SetCurrentTool(tt_tindral);
    AddFiles({u"a.txt"});
    AddAllFiles(C(u"more/*.txt").c_str(), u"", 0);
    ASSERT_EQ(SetupSearchWords(0), -1);
    ASSERT_EQ(AddASearchWord(u"the", 0), -1);
    ASSERT_EQ(ComputeZudedevance(0, 0), -1) << Utf16ToUtf8(Global_FailureMessage);
    ASSERT_EQ(SaveZudedevance(O(u"dated.tdr").c_str(), 4, 0), -1);
    T_WholeTindralHolder reader(lt_zudedevance_list, nullptr, nullptr, false, false);
    ASSERT_TRUE(reader.ReadWholeFromFile(O(u"dated.tdr"), tt_tindral).b1);
    ASSERT_GT(reader.ZudedevanceList().Count(), 2);
    for (std::int32_t i = 0; i < reader.ZudedevanceList().Count(); ++i) {
        const double date = reader.ZudedevanceList().Entry(i)->fData.textfile_date;
        EXPECT_NE(JulianDateRoutines::JulianToStringRemovingConst(tlpb_days, false, date), u"??") << i;
        EXPECT_EQ(JulianDateRoutines::JulianDateToYearMonthDayRemovingConst(date).year,
                  JulianDateRoutines::JulianDateToYearMonthDayRemovingConst(
                      JulianDateRoutines::DateAndTimeToJulianAddingConst(Now()))
                      .year)
            << i;
    }
}

TEST_F(EngineApiTest, AZudedevanceWithoutFilesFailsAndLeavesTheZudedevancerCurrent) {
    ::SetCurrentTool(tt_devodore);
    SetZudedevanceCount(7);
    EXPECT_EQ(ComputeZudedevance(0, 0), 0);
    EXPECT_EQ(current_tool_var, tt_tindral);
    EXPECT_EQ(GetZudedevanceCount(), 7);
    EXPECT_EQ(API().zudedevance_holder, nullptr);
}

// An empty text is read as a text without words and a text that cannot be
// read is passed over: a zudedevance fails only when no text could be read.
TEST_F(EngineApiTest, EmptyAndUnreadableTextsLeaveTheOtherTextsLines) {
    // The fixture's own text, with two lines of "house".
    const UnicodeString house = C(u"a.txt");
    Write(u"c/empty.txt", "");
    struct Case {
        const char* what;
        std::vector<UnicodeString> texts;
        std::int32_t lines; // -1: the computation fails
    };
    const std::vector<Case> cases = {
        {"a text alone", {house}, 2},
        {"a text and an empty one", {house, C(u"empty.txt")}, 2},
        {"an empty text before the text", {C(u"empty.txt"), house}, 2},
        {"a text and one gone", {house, C(u"gone.txt")}, 2},
        {"an empty text alone", {C(u"empty.txt")}, 0},
        {"a text gone alone", {C(u"gone.txt")}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(u"c/gone.txt", "house");
        ::SetCurrentTool(tt_tindral);
        FreeFilesToProcess();
        for (const UnicodeString& text : c.texts)
            ASSERT_EQ(AddAFileToProcess(text.c_str()), -1);
        fs::remove(Utf16ToUtf8(C(u"gone.txt")));
        SetupSearchWords(0);
        ClearSearchWords(0);
        AddASearchWord(u"house", 0);
        SetZudedevanceCount(-1);
        EXPECT_EQ(ComputeZudedevance(0, 0), c.lines >= 0 ? -1 : 0) << Utf16ToUtf8(Global_FailureMessage);
        EXPECT_EQ(GetZudedevanceCount(), c.lines);
    }
}

// A word list counts an empty text as a text of no tokens beside the others.
TEST_F(EngineApiTest, AnEmptyTextIsAWordListTextOfNoTokens) {
    Write(u"c/empty.txt", "");
    ::SetCurrentTool(tt_devodore);
    AddFiles({u"a.txt", u"empty.txt"});
    ASSERT_EQ(ComputeDevoDore(0, 0, u""), -1) << Utf16ToUtf8(Global_FailureMessage);
    EXPECT_EQ(WordRow(u"house").f, 2);
    const TKNStatsList& stats = API().devodore_holder->Stats();
    ASSERT_EQ(stats.Count(), 2);
    EXPECT_EQ(stats.Entry(0)->BaseData().base.overall_token_count, 10);
    EXPECT_EQ(stats.Entry(1)->BaseData().filename, u"empty.txt");
    EXPECT_EQ(stats.Entry(1)->BaseData().base.overall_token_count, 0);
}

// ---------------------------------------------------------------------------
// Hit reports

struct BarCalls {
    std::vector<std::pair<std::int32_t, std::int32_t>> calls;
    static void Record(void* data, int32_t percent, int32_t flag) {
        static_cast<BarCalls*>(data)->calls.emplace_back(percent, flag);
    }
};

class HitReportTest : public EngineApiTest {
protected:
    void SetUp() override {
        EngineApiTest::SetUp();
        ::SetCurrentTool(tt_tindral);
        AddFiles({u"a.txt", u"b.txt", u"c.txt"});
        SetupSearchWords(0);
        AddASearchWord(u"garden", 0);
        AddASearchWord(u"house", 0);
    }
    std::u16string Report(std::u16string_view name) {
        const std::string bytes = Read(u"o/" + std::u16string(name));
        if (bytes.size() < 2 || bytes.substr(0, 2) != "\xFF\xFE")
            return u"(no mark)";
        std::u16string text((bytes.size() - 2) / 2, u'\0');
        std::memcpy(text.data(), bytes.data() + 2, text.size() * 2);
        return text;
    }
};

TEST_F(HitReportTest, EachWordIsReportedForTheTextsWithHitsAndTheLastTextEachNamed) {
    BarCalls bar;
    SetProgressBarPositionProc(&BarCalls::Record, &bar);
    EXPECT_EQ(ComputeZudedevanceHits(O(u"hits.txt").c_str(), 5, 0, 1), 6);
    EXPECT_EQ(Report(u"hits.txt"), C(u"b.txt") + u"\r\n(1) garden\t2\r\n" + C(u"c.txt") +
                                       u"\r\n(1) garden\t0\r\n" + C(u"a.txt") + u"\r\n(2) house\t2\r\n" +
                                       C(u"b.txt") + u"\r\n(2) house\t1\r\n" + C(u"c.txt") +
                                       u"\r\n(2) house\t1\r\n");
    EXPECT_EQ(bar.calls, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, -1}, {50, -1}}));
    EXPECT_EQ(API().zudedevance_holder, nullptr);
}

TEST_F(HitReportTest, AWordStopsAtTheFirstTextWithTheHitsWanted) {
    EXPECT_EQ(ComputeZudedevanceHits(O(u"hits.txt").c_str(), 2, 0, 1), 4);
    EXPECT_EQ(Report(u"hits.txt"),
              C(u"b.txt") + u"\r\n(1) garden\t2\r\n" + C(u"a.txt") + u"\r\n(2) house\t2\r\n");
}

// The segment of a.txt for "house" (2 hits) in a report of that many
// examples.
std::u16string HouseSegmentOfA(const std::u16string& report) {
    const auto start = report.find(u"(2) house\t2");
    const auto next = report.find(u"\r\n(2) house\t1", start);
    const auto end = next == std::u16string::npos ? next : report.rfind(u"\r\n", next - 1);
    if (start == std::u16string::npos || end == std::u16string::npos)
        return u"(none)";
    return report.substr(start, end - start);
}

std::int32_t ExamplesIn(const std::u16string& segment) {
    std::int32_t n = 0;
    for (auto at = segment.find(u"\t("); at != std::u16string::npos; at = segment.find(u"\t(", at + 1))
        ++n;
    return n;
}

TEST_F(HitReportTest, ExamplesBeyondTheHitsAreNumberedWithoutText) {
    EXPECT_EQ(ComputeZudedevanceHits(O(u"hits.txt").c_str(), 5, 3, 1), 6);
    const std::u16string segment = HouseSegmentOfA(Report(u"hits.txt"));
    EXPECT_TRUE(segment.starts_with(u"(2) house\t2\t(1) ")) << Utf16ToUtf8(segment);
    EXPECT_NE(segment.find(u"\r\n\t\t(2) "), std::u16string::npos);
    EXPECT_TRUE(segment.ends_with(u"\r\n\t\t(3) ")) << Utf16ToUtf8(segment);
    // The two examples hold their lines, the hit in each.
    const std::u16string first = segment.substr(0, segment.find(u"\r\n"));
    EXPECT_NE(first.find(u"house", 10), std::u16string::npos) << Utf16ToUtf8(first);
}

TEST_F(HitReportTest, AtMostTenExamplesAreGiven) {
    for (const auto& [wanted, given] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{25, 10}}) {
        EXPECT_EQ(ComputeZudedevanceHits(O(u"hits.txt").c_str(), 5, wanted, 1), 6);
        EXPECT_EQ(ExamplesIn(HouseSegmentOfA(Report(u"hits.txt"))), given) << wanted;
    }
    // A word without hits has no examples.
    EXPECT_EQ(Report(u"hits.txt").find(u"(1) garden\t0\t"), std::u16string::npos);
}

TEST_F(HitReportTest, PerTextTheTextsNameComesBeforeItsCounts) {
    EXPECT_EQ(ComputeZudedevanceHits(O(u"hits.txt").c_str(), 5, 0, 0), 6);
    EXPECT_EQ(Report(u"hits.txt"), C(u"a.txt") + u"\r\n(1) garden\t0\r\n(2) house\t2\r\n" + C(u"b.txt") +
                                       u"\r\n(1) garden\t2\r\n(2) house\t1\r\n" + C(u"c.txt") +
                                       u"\r\n(1) garden\t0\r\n(2) house\t1\r\n");
}

TEST_F(HitReportTest, AReportThatCannotBeWrittenStillGivesTheTotal) {
    Write(u"o/blocked", "x");
    const UnicodeString out = O(u"blocked/hits.txt");
    EXPECT_EQ(ComputeZudedevanceHits(out.c_str(), 5, 0, 1), 6);
    EXPECT_NE(Global_FailureMessage.find(out), UnicodeString::npos);
}

TEST_F(HitReportTest, NoHitsWriteNoReport) {
    ClearSearchWords(0);
    AddASearchWord(u"zebra", 0);
    EXPECT_EQ(ComputeZudedevanceHits(O(u"none.txt").c_str(), 5, 0, 1), 0);
    EXPECT_FALSE(FileExists(O(u"none.txt")));
}

// A hit's "%" is where the word it is found in begins, for a search word
// with a wildcard at either end as for one without; its byte (where the
// source text marks it) stays that of the letters found.
TEST_F(EngineApiTest, AWildcardHitsPercentIsWhereItsWordBegins) {
    // "singing" begins at byte 5, "unkind" at 18, of 29 bytes; UTF-16 with
    // its mark doubles each place and adds 2.
    const std::u16string text = u"aaaa singing bbbb unkind cccc";
    Write(u"c/one.txt", Utf16ToUtf8(text));
    Write(u"c/two.txt", "\xFF\xFE" + Utf16LeBytes(text));
    struct Case {
        const char16_t* word;
        std::int32_t begins;
        std::int32_t found;
    };
    const Case cases[] = {{u"singing", 5, 5}, {u"*ing", 5, 9},    {u"*ngi*", 5, 7},  {u"sing*", 5, 5},
                          {u"un*", 18, 18},   {u"*kind", 18, 20}, {u"*kin*", 18, 20}};
    ::SetCurrentTool(tt_tindral);
    for (const auto& [file, unit, mark] : {std::tuple{u"one.txt", 1, 0}, std::tuple{u"two.txt", 2, 2}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(Utf16ToUtf8(UnicodeString(c.word)) + " in " + Utf16ToUtf8(UnicodeString(file)));
            FreeFilesToProcess();
            AddFiles({file});
            ASSERT_EQ(SetupSearchWords(0), -1);
            ClearSearchWords(0);
            ASSERT_EQ(AddASearchWord(c.word, 0), -1);
            ASSERT_EQ(ComputeZudedevance(0, 0), -1);
            const TZudedevanceList& lines = API().zudedevance_holder->ZudedevanceList();
            ASSERT_EQ(lines.Count(), 1);
            const std::int32_t begins = mark + c.begins * unit;
            const std::int32_t size = mark + 29 * unit;
            EXPECT_FLOAT_EQ(lines.Entry(0)->fData.percent_of_file, 100.0f * float(begins) / float(size));
            EXPECT_EQ(lines.Entry(0)->fData.byte_position, mark + c.found * unit);
        }
    }
}

// ---------------------------------------------------------------------------
// Word lists

std::int32_t RowsOfSavedList(const UnicodeString& name) {
    T_WholeDevodoreHolder holder(nullptr, nullptr, lt_word_list, false, false, nullptr, nullptr);
    if (!holder.ReadWholeFromFile(name, 0).b1)
        return -1;
    return holder.WLWords().Count();
}

TEST_F(EngineApiTest, AWholeWordListCountsEveryText) {
    StartController();
    ReadSettingsAndSetupWindowMessaging(0, nullptr, nullptr);
    ::SetCurrentTool(tt_devodore);
    AddFiles({u"a.txt", u"b.txt", u"c.txt"});
    ASSERT_EQ(ComputeDevoDore(0, 0, u""), -1);
    EXPECT_EQ(GetDevodoreCount(), 13);
    EXPECT_TRUE(test_support::WaitUntil([&] {
        const auto lines = ControllerLines();
        return std::find(lines.begin(), lines.end(), "1025 561 1") != lines.end();
    }));
    const TAPIDevodoreDetailsRec house = WordRow(u"house");
    EXPECT_EQ(house.f, 4);
    EXPECT_EQ(house.n_files, 3);
    EXPECT_EQ(WordRow(u"the").f, 6);
    auto beyond = Scribbled<TAPIDevodoreDetailsRec>();
    GetVoxtalDetails(&beyond, 13, 0);
    EXPECT_TRUE(AllZero(beyond));
    TAPIDevodoreDetailsRec first{};
    GetVoxtalDetails(&first, 0, -1);
    EXPECT_EQ(first.f, 6) << "by frequency, the most frequent word first";

    ASSERT_EQ(SaveDevoDore(O(u"ref.lst").c_str(), 4, 0), -1);
    EXPECT_EQ(UnicodeString(GetSavedDevodoreFilename()), O(u"ref.lst"));
    EXPECT_EQ(RowsOfSavedList(O(u"ref.lst")), 13);
    ASSERT_EQ(SaveDevoDore(O(u"deep/er/ref").c_str(), 1, 0), -1);
    EXPECT_EQ(UnicodeString(GetSavedDevodoreFilename()), O(u"deep/er/ref.xml"));
    EXPECT_TRUE(FileExists(O(u"deep/er/ref.xml")));
    for (std::int32_t format : {2, 3}) {
        ASSERT_EQ(SaveDevoDore(O(u"ref").c_str(), format, 0), -1) << format;
        EXPECT_TRUE(FileExists(GetSavedDevodoreFilename())) << format;
    }
}

// The word list of the files added, counted through the library on four
// threads, saved the same, byte for byte, as when counted on one thread.
class EngineApiWordListThreadsTest : public EngineApiTest {
protected:
    // Each test counts its word list with the word-list tool, on threads:
    // a machine of one core holds every run to one thread.
    void SetUp() override {
        EngineApiTest::SetUp();
        if (std::thread::hardware_concurrency() < 2)
            GTEST_SKIP() << "one core: every run is on one thread";
        StartController();
        ReadSettingsAndSetupWindowMessaging(0, nullptr, nullptr);
        ::SetCurrentTool(tt_devodore);
    }
    void ExpectSavedOnThreadsAsOnOne() {
        // Threads asked for: left to choose, a busy machine may leave the run one.
        const std::int32_t threads_before = API().holder_threads;
        API().holder_threads = 4;
        const std::int32_t computed = ComputeDevoDore(0, 0, u"");
        API().holder_threads = threads_before;
        ASSERT_EQ(computed, -1);
        EXPECT_GT(API().devodore_holder->LastRunThreads(), 1);
        // The notes hold the run's timings: both lists are saved without them.
        API().devodore_holder->MainNotes().Clear();
        ASSERT_EQ(SaveDevoDore(O(u"many.lst").c_str(), 4, 0), -1);

        auto one = std::make_unique<T_WholeDevodoreHolder>(nullptr, nullptr, lt_word_list, false, false,
                                                           API().text_tag_handler.get(),
                                                           API().tags_to_translate.get());
        one->SetCountThreads(1);
        std::int32_t converted = 0;
        ASSERT_TRUE(one->MakeDevodore(*API().CurrentFiles(), simple_list, lt_word_list, converted));
        EXPECT_EQ(one->LastRunThreads(), 1);
        one->MainNotes().Clear();
        API().devodore_holder = std::move(one);
        ASSERT_EQ(SaveDevoDore(O(u"one.lst").c_str(), 4, 0), -1);

        const std::string many_bytes = Read(u"o/many.lst");
        ASSERT_GT(many_bytes.size(), 1000u);
        EXPECT_TRUE(many_bytes == Read(u"o/one.lst"));
    }
};

TEST_F(EngineApiWordListThreadsTest, AWordListCountedOnThreadsSavesAsOneCountedInTurn) {
    // Texts of different lengths, with sentences, markup and numbers.
    const char* const words[] = {"The", "house", "is", "red.", "A", "<b>cat</b>", "sat", "in", "room", "12"};
    std::vector<std::u16string> names;
    for (int n = 0; n < 30; ++n) {
        std::string text;
        for (int i = 0; i < 15 + (n * 29) % 200; ++i)
            text += std::string(words[(i * 3 + n + i * i) % 10]) + (i % 13 == 12 ? "\n" : " ");
        names.push_back(u"w" + Utf8ToUtf16(std::to_string(n)) + u".txt");
        Write(u"c/" + names.back(), text);
    }
    for (const std::u16string& name : names)
        ASSERT_EQ(AddAFileToProcess(C(name).c_str()), -1);
    ExpectSavedOnThreadsAsOnOne();
}

// Thousands of word types, each met first in a text of its own part of
// the corpus and so on a thread of its own, of every length: short ones,
// ones of 5 to 7 letters that differ only past their 4th (held whole in the
// table in both forms), ones of 8 to 15 letters and ones of 16 and more that
// differ only past their 16th letter, in one-byte texts and in UTF-16 ones. Each thread puts its
// types in order from its table of words, where a short word lies in place
// and a long one as a copy of its own.
TEST_F(EngineApiWordListThreadsTest, ManyTypesOfEveryLengthMetFirstOnDifferentThreadsSaveAsOnOne) {
    const auto letters = [](int k) {
        std::string word;
        for (; k > 0; k /= 26)
            word += static_cast<char>('a' + k % 26);
        return word;
    };
    const auto word_of = [&](int k) {
        switch (k % 5) {
        case 0:
            return letters(k);
        case 4:
            return "comm" + letters(k);
        case 1:
            return "commission" + letters(k);
        case 2:
            return "interdisciplinar" + letters(k);
        default:
            return "counterrevolutionaries" + letters(k) + "s";
        }
    };
    constexpr int kTexts = 40;
    constexpr int kTypesPerText = 150;
    for (const bool utf16 : {false, true}) {
        SCOPED_TRACE(utf16 ? "UTF-16" : "one-byte");
        API().FreeCurrentFiles();
        const std::u16string folder = utf16 ? u"wide/" : u"narrow/";
        std::filesystem::create_directories(Utf16ToUtf8(C(folder)));
        std::vector<std::u16string> names;
        for (int n = 0; n < kTexts; ++n) {
            std::string text;
            // The text's own types, and some of every text before it.
            for (int i = 0; i < kTypesPerText; ++i)
                text += word_of(n * kTypesPerText + i + 1) + (i % 10 == 9 ? ".\n" : " ");
            for (int i = 0; i < 3 * n; ++i)
                text += word_of((i * 37) % (n * kTypesPerText) + 1) + " ";
            names.push_back(folder + u"m" + Utf8ToUtf16(std::to_string(n)) + u".txt");
            Write(u"c/" + names.back(),
                  utf16 ? "\xFF\xFE" + Utf16LeBytes(std::u16string(text.begin(), text.end())) : text);
        }
        for (const std::u16string& name : names)
            ASSERT_EQ(AddAFileToProcess(C(name).c_str()), -1);
        ExpectSavedOnThreadsAsOnOne();
        EXPECT_EQ(API().devodore_holder->WLWords().Count(), kTexts * kTypesPerText);
    }
}

// Texts enough that each worker searches many, of one-byte texts and then
// UTF-16 ones among them, some without the word and one with more than a
// thousand lines: the outcomes of texts
// searched ahead from the one-byte start are searched again in turn, and
// the workers go on filling outcomes the run has taken.
TEST_F(EngineApiTest, AZudedevanceSearchedOnThreadsSavesAsOneSearchedInTurn) {
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core: every run is on one thread";
    StartController();
    ReadSettingsAndSetupWindowMessaging(0, nullptr, nullptr);
    ::SetCurrentTool(tt_tindral);
    const char* const words[] = {"The", "house", "is", "red.", "A", "cat", "sat", "in", "the", "room"};
    for (int n = 0; n < 240; ++n) {
        std::string text;
        for (int i = 0; i < 10 + (n * 37) % 120; ++i)
            text += std::string(words[(i * 3 + n + i * i) % 10]) + (i % 11 == 10 ? "\n" : " ");
        if (n % 7 == 3)
            text = "Nothing but bread and butter here.";
        // More lines than an outcome keeps room for, in a text searched
        // ahead of the first UTF-16 one's end.
        if (n == 61)
            for (int i = 0; i < 1100; ++i)
                text += i % 9 == 8 ? "the end.\n" : "the cat ";
        const bool wide = n == 60 || (n > 60 && n % 5 == 0);
        if (wide)
            text = "\xFF\xFE" + Utf16LeBytes(Utf8ToUtf16(text + " caf\xC3\xA9"));
        const std::u16string name = u"z" + Utf8ToUtf16(std::to_string(1000 + n)) + u".txt";
        Write(u"c/" + name, text);
        ASSERT_EQ(AddAFileToProcess(C(name).c_str()), -1);
    }
    ASSERT_EQ(SetupSearchWords(0), -1);
    ASSERT_EQ(AddASearchWord(u"the", 0), -1);
    API().zudedevance_holder.reset();
    const std::size_t blocks_before = TZudedevanceLineStore::BlocksInUse();

    // The notes hold the run's timings: both files are saved without them.
    // The lines as text too, each with its source text's name, which a row
    // finds through the list it is in: the workers' rows join the run's list.
    struct TSaved {
        std::string tdr, text;
    };
    auto searched_on = [&](std::int32_t threads, const std::u16string& name) {
        const std::int32_t threads_before = API().holder_threads;
        API().holder_threads = threads;
        const std::int32_t computed = ComputeZudedevance(0, 0);
        API().holder_threads = threads_before;
        EXPECT_EQ(computed, -1) << Utf16ToUtf8(Global_FailureMessage);
        // Held to the machine's processors: on a machine of two, two.
        EXPECT_EQ(API().zudedevance_holder->LastRunThreads() > 1, threads > 1);
        API().zudedevance_holder->MainNotes().Clear();
        EXPECT_EQ(SaveZudedevance(O(name + u".tdr").c_str(), 4, 0), -1);
        EXPECT_EQ(SaveZudedevance(O(name + u".tdr").c_str(), 0, 0), -1);
        return TSaved{Read(u"o/" + name + u".tdr"), Read(u"o/" + name + u".txt")};
    };
    // A save marks the chosen texts with the version it writes, which the
    // next run's source texts keep: both runs compared follow a save.
    searched_on(1, u"first");
    const TSaved one = searched_on(1, u"one");
    const TSaved many = searched_on(4, u"many");
    EXPECT_GT(API().zudedevance_holder->LastRunTextsTakenFromThreads(), 60);
    ASSERT_GT(one.tdr.size(), 10000u);
    EXPECT_EQ(many.tdr.size(), one.tdr.size());
    EXPECT_TRUE(many.tdr == one.tdr);
    ASSERT_NE(one.text.find(Utf16LeBytes(u"z1061.txt")), std::string::npos);
    EXPECT_EQ(many.text.size(), one.text.size());
    EXPECT_TRUE(many.text == one.text);
    // Every line the workers made, taken or searched again, goes with the
    // run's list.
    API().zudedevance_holder.reset();
    EXPECT_EQ(TZudedevanceLineStore::BlocksInUse(), blocks_before);
}

// Sentences are measured in the list's running words: one holding only
// numbers, which are left out of them, is no sentence, and a number that
// ends a sentence is not taken from the next one.
TEST_F(EngineApiTest, AWordListsSentencesAreMeasuredInItsRunningWords) {
    struct Case {
        const char* text;
        std::int32_t sentences;
        float mean_length;
    };
    const Case cases[] = {
        // "Colorama is Sept." (3), "29-Oct." and "8 ." (numbers alone: no
        // sentences), "The foliage is red." (4).
        {"Colorama is Sept. 29-Oct. 8 .\nThe foliage is red.", 2, 3.5f},
        // "It rained in 1990." (3 running words), "Rain." (1).
        {"It rained in 1990. Rain.", 2, 2.0f},
        // "The cat sat." (3), "The dog ran away." (4).
        {"The cat sat. The dog ran away.", 2, 3.5f},
    };
    ::SetCurrentTool(tt_devodore);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Write(u"c/sentences.txt", c.text);
        FreeFilesToProcess();
        AddFiles({u"sentences.txt"});
        ASSERT_EQ(ComputeDevoDore(0, 0, u""), -1);
        const TText_stats_rec& sentences =
            API().devodore_holder->Stats().Overall_stats.base.text_info[sentence_stats];
        EXPECT_EQ(sentences.n, c.sentences);
        EXPECT_FLOAT_EQ(sentences.mean, c.mean_length);
    }
}

TEST_F(EngineApiTest, AStopListTheToolWantsIsLoadedAndApplied) {
    Write(u"stop.txt", "\xFF\xFE" + Utf16LeBytes(u"the\r\n"));
    ASSERT_TRUE(SetLemmaMatchStopFilename(tt_devodore, as_stop, Path(u"stop.txt").c_str()) ||
                UnicodeString(GetLemmaMatchStopFilename(tt_devodore, as_stop)) == Path(u"stop.txt"));
    SetLemmaMatchStopWanted(tt_devodore, as_stop, true);
    ::SetCurrentTool(tt_devodore);
    AddFiles({u"a.txt", u"b.txt", u"c.txt"});
    ASSERT_EQ(ComputeDevoDore(0, 0, u""), -1);
    EXPECT_EQ(Global_stopLemmaMatchLoaded[as_stop], 1);
    EXPECT_EQ(WordRow(u"the").f, 0);
    EXPECT_EQ(WordRow(u"house").f, 4);
}

// A stop list of Greek words in UTF-8 (with or without the signature) or
// UTF-16, precomposed or decomposed, is applied to a Greek text alike; so is
// a search-word file of Russian words to a Russian text.
TEST_F(EngineApiTest, StopListsAndSearchWordFilesInEveryEncodingAreAppliedAlike) {
    using test_support::InNormalForm;
    Write(u"c/greek.txt", "\xFF\xFE" + Utf16LeBytes(u"Ο κήπος και ο κήπος. Ήσυχος κήπος, ήσυχο σπίτι."));
    Write(u"c/russian.txt", "\xFF\xFE" + Utf16LeBytes(u"Старый сад был тих. В саду сад, старый сад."));
    std::vector<test_support::EncodedCopy> stop_lists, word_files;
    for (const test_support::TNormalForm f : test_support::kAllNormalForms) {
        for (auto copy : test_support::EncodedCopies(InNormalForm("κήπος\r\nσπίτι\r\n", f))) {
            copy.encoding += std::string("_") + test_support::NormalFormName(f);
            stop_lists.push_back(copy);
        }
        for (auto copy : test_support::EncodedCopies(InNormalForm("сад\r\nстарый\r\n", f))) {
            copy.encoding += std::string("_") + test_support::NormalFormName(f);
            word_files.push_back(copy);
        }
    }
    for (const auto& copy : stop_lists) {
        SCOPED_TRACE(copy.encoding);
        const UnicodeString stop = Path(Utf8ToUtf16("stop_" + copy.encoding + ".txt"));
        Write(Utf8ToUtf16("stop_" + copy.encoding + ".txt"), copy.bytes);
        ClearOne(tt_devodore, as_stop);
        Global_stopLemmaMatchLoaded.fill(0);
        SetLemmaMatchStopFilename(tt_devodore, as_stop, stop.c_str());
        ASSERT_EQ(UnicodeString(GetLemmaMatchStopFilename(tt_devodore, as_stop)), stop);
        SetLemmaMatchStopWanted(tt_devodore, as_stop, true);
        ::SetCurrentTool(tt_devodore);
        FreeFilesToProcess();
        AddFiles({u"greek.txt"});
        ASSERT_EQ(ComputeDevoDore(0, 0, u""), -1);
        EXPECT_EQ(Global_stopLemmaMatchLoaded[as_stop], 1);
        EXPECT_EQ(WordRow(u"ΚΉΠΟΣ").f, 0);
        EXPECT_EQ(WordRow(u"ΣΠΊΤΙ").f, 0);
        EXPECT_EQ(WordRow(u"ΉΣΥΧΟΣ").f, 1);
    }
    for (const auto& copy : word_files) {
        SCOPED_TRACE(copy.encoding);
        Write(Utf8ToUtf16("words_" + copy.encoding + ".txt"), copy.bytes);
        ::SetCurrentTool(tt_tindral);
        FreeFilesToProcess();
        AddFiles({u"russian.txt"});
        ASSERT_EQ(SetupSearchWords(0), -1);
        ASSERT_EQ(ClearSearchWords(0), -1);
        ASSERT_EQ(LoadSearchWordsFromFile(Path(Utf8ToUtf16("words_" + copy.encoding + ".txt")).c_str(), 100),
                  -1);
        ASSERT_EQ(API().SearchWords()->Count(), 2);
        EXPECT_EQ(API().SearchWords()->GetSWR(0).typed_in_text, u"сад");
        ASSERT_EQ(ComputeZudedevance(0, 0), -1) << Utf16ToUtf8(Global_FailureMessage);
        EXPECT_EQ(GetZudedevanceCount(), 5);
    }
}

TEST_F(EngineApiTest, ALongWordIsCutInItsDetails) {
    TDevodore_settings_rec settings{};
    GetDevodoreSettings(settings);
    settings.maximumWordLength = 255;
    SetDevodoreSettings(settings);
    Write(u"c/long.txt", "one " + std::string(250, 'w') + " two");
    ::SetCurrentTool(tt_devodore);
    AddFiles({u"long.txt"});
    ASSERT_EQ(ComputeDevoDore(0, 0, u""), -1);
    bool found = false;
    for (std::int32_t row = 0; row < GetDevodoreCount(); ++row) {
        auto rec = Scribbled<TAPIDevodoreDetailsRec>();
        GetVoxtalDetails(&rec, row, 0);
        if (rec.word[0] != u'w' && rec.word[0] != u'W')
            continue;
        found = true;
        EXPECT_EQ(std::u16string(rec.word).size(), 199u);
        EXPECT_EQ(rec.word[199], u'\0');
        EXPECT_EQ(rec.word[200], u'\0');
    }
    EXPECT_TRUE(found);
}

TEST_F(EngineApiTest, AWordListPerTextIsSavedUnderEachTextsName) {
    ::SetCurrentTool(tt_devodore);
    AddFiles({u"a.txt", u"b.txt", u"c.txt"});
    ASSERT_EQ(ComputeDevoDore(1, 0, O(u"per").c_str()), -1);
    EXPECT_EQ(GetDevodoreCount(), 3);
    EXPECT_EQ(RowsOfSavedList(O(u"per/a.lst")), 7);
    EXPECT_EQ(RowsOfSavedList(O(u"per/b.lst")), 7);
    EXPECT_EQ(RowsOfSavedList(O(u"per/c.lst")), 5);
    EXPECT_EQ(UnicodeString(GetSavedDevodoreFilename()), O(u"per/c.lst"));
}

TEST_F(EngineApiTest, AWordListPerTextNeedsItsFolder) {
    ::SetCurrentTool(tt_devodore);
    AddFiles({u"a.txt"});
    Write(u"o/blocked", "x");
    EXPECT_EQ(ComputeDevoDore(1, 0, O(u"blocked/per").c_str()), 0);
    EXPECT_EQ(API().devodore_holder, nullptr);
    EXPECT_EQ(GetDevodoreCount(), 0);
    EXPECT_EQ(*GetSavedDevodoreFilename(), u'\0');
}

TEST_F(EngineApiTest, TextsOfOneShortNameGetNumberedLists) {
    ::SetCurrentTool(tt_devodore);
    fs::create_directories(Utf16ToUtf8(Path(u"c/x")));
    fs::create_directories(Utf16ToUtf8(Path(u"c/y")));
    Write(u"c/x/n.txt", "One text here.");
    Write(u"c/y/n.txt", "Another text there.");
    AddFiles({u"x/n.txt", u"y/n.txt"});
    ASSERT_EQ(ComputeDevoDore(1, 0, O(u"per").c_str()), -1);
    EXPECT_EQ(RowsOfSavedList(O(u"per/n.lst")), 3);
    EXPECT_EQ(RowsOfSavedList(O(u"per/n (2).lst")), 3);
}

TEST_F(EngineApiTest, ATextGoneAfterItWasAddedGivesNoListAndFails) {
    ::SetCurrentTool(tt_devodore);
    AddFiles({u"a.txt", u"b.txt", u"c.txt"});
    fs::remove(Utf16ToUtf8(C(u"b.txt")));
    EXPECT_EQ(ComputeDevoDore(1, 0, O(u"per").c_str()), 0);
    EXPECT_TRUE(FileExists(O(u"per/a.lst")));
    EXPECT_FALSE(FileExists(O(u"per/b.lst")));
    EXPECT_TRUE(FileExists(O(u"per/c.lst")));
    EXPECT_NE(Global_FailureMessage.find(C(u"b.txt")), UnicodeString::npos)
        << Utf16ToUtf8(Global_FailureMessage);
    EXPECT_EQ(API().devodore_holder, nullptr);
}

// ---------------------------------------------------------------------------
// Indexes, clusters, moving windows, collocates

class IndexTest : public EngineApiTest {
protected:
    void SetUp() override {
        EngineApiTest::SetUp();
        ::SetCurrentTool(tt_devodore);
        AddFiles({u"a.txt", u"b.txt", u"c.txt"});
    }
    // The two-word clusters of an index of the one text, with the default
    // minima (index 5, clusters 3), each with its frequency.
    std::map<UnicodeString, std::int32_t> TwoWordClustersOf(const UnicodeString& text) {
        std::map<UnicodeString, std::int32_t> rows;
        EXPECT_EQ(FreeFilesToProcess(), -1);
        AddFiles({text});
        TDevodore_index_settings_rec index{};
        GetDevodoreIndexSettings(index);
        EXPECT_EQ(index.min_index_show_freq, 5);
        EXPECT_EQ(index.cluster_settings.cluster_min_freq, 3);
        // Every word of so short a text is too common for the default share.
        index.cluster_settings.max_working_percent = 100;
        index.cluster_settings.omit_phrase_frames = 1;
        SetDevodoreIndexSettings(index);
        std::filesystem::remove(Utf16ToUtf8(O(u"cl.lst")));
        if (ComputeDevoDoreIndex(O(u"ix.tokens").c_str()) != -1 ||
            ComputeDevoDoreClusters(2, O(u"ix.tokens").c_str(), O(u"cl.lst").c_str()) != -1) {
            ADD_FAILURE() << "no clusters: " << Utf16ToUtf8(Global_FailureMessage);
            return rows;
        }
        T_WholeDevodoreHolder clusters(nullptr, nullptr, lt_word_list, false, false, nullptr, nullptr);
        EXPECT_TRUE(clusters.ReadWholeFromFile(O(u"cl.lst"), 0).b1);
        for (std::int32_t i = 0; i < clusters.WLWords().Count(); ++i)
            rows[Upper(clusters.WLWords().GetSomeWordAsString(i, 1))] = clusters.WLWords().Entry(i)->data.f;
        return rows;
    }
    static void ClusterFriendlyIndexSettings() {
        TDevodore_index_settings_rec index{};
        GetDevodoreIndexSettings(index);
        index.min_index_show_freq = 1;
        index.cluster_settings.max_working_percent = 100;
        SetDevodoreIndexSettings(index);
    }
};

TEST_F(IndexTest, AnIndexIsSavedAndLeavesNoWordListHolder) {
    ASSERT_EQ(ComputeDevoDore(0, 0, u""), -1);
    ASSERT_EQ(ComputeDevoDoreIndex(O(u"ix.tokens").c_str()), -1);
    EXPECT_EQ(UnicodeString(GetSavedDevodoreIndexFilename()), O(u"ix.tokens"));
    EXPECT_TRUE(FileExists(O(u"ix.tokens")));
    EXPECT_EQ(GetDevodoreCount(), 13);
    EXPECT_EQ(API().devodore_holder, nullptr);
    EXPECT_EQ(FreeUpDevodore(), -1);
}

TEST_F(IndexTest, ClustersNeedSettingsFitForASmallIndex) {
    ASSERT_EQ(ComputeDevoDoreIndex(O(u"ix.tokens").c_str()), -1);
    EXPECT_EQ(ComputeDevoDoreClusters(2, O(u"ix.tokens").c_str(), O(u"cl.lst").c_str()), 0);
    EXPECT_FALSE(FileExists(O(u"cl.lst")));
    EXPECT_NE(Global_FailureMessage.find(u"No clusters"), UnicodeString::npos)
        << Utf16ToUtf8(Global_FailureMessage);
}

TEST_F(IndexTest, ClusterSizesNoIndexCanClusterGiveTheFailureValue) {
    ClusterFriendlyIndexSettings();
    ASSERT_EQ(ComputeDevoDoreIndex(O(u"ix.tokens").c_str()), -1);
    for (const std::int32_t size : {200, 103, 1, 0, -5}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(ComputeDevoDoreClusters(size, O(u"ix.tokens").c_str(), O(u"cl.lst").c_str()), 0);
        EXPECT_FALSE(FileExists(O(u"cl.lst")));
        // The refused size is not kept for a later run.
        TDevodore_index_settings_rec index{};
        GetDevodoreIndexSettings(index);
        EXPECT_NE(index.cluster_settings.cluster_size_max, size);
    }
    EXPECT_EQ(ComputeDevoDoreClusters(2, O(u"ix.tokens").c_str(), O(u"cl.lst").c_str()), -1);
}

TEST_F(IndexTest, TheClustersOfAnIndexAreSavedAsAWordList) {
    ClusterFriendlyIndexSettings();
    ASSERT_EQ(ComputeDevoDoreIndex(O(u"ix.tokens").c_str()), -1);
    EXPECT_EQ(ComputeDevoDoreClusters(2, O(u"missing.tokens").c_str(), O(u"cl.lst").c_str()), 0);
    ASSERT_EQ(ComputeDevoDoreClusters(2, O(u"ix.tokens").c_str(), O(u"cl.lst").c_str()), -1)
        << Utf16ToUtf8(Global_FailureMessage);
    EXPECT_EQ(UnicodeString(GetSavedDevodoreFilename()), O(u"cl.lst"));
    TDevodore_index_settings_rec index{};
    GetDevodoreIndexSettings(index);
    EXPECT_EQ(index.cluster_settings.cluster_size_min, 2);
    EXPECT_EQ(index.cluster_settings.cluster_size_max, 2);
    T_WholeDevodoreHolder clusters(nullptr, nullptr, lt_word_list, false, false, nullptr, nullptr);
    ASSERT_TRUE(clusters.ReadWholeFromFile(O(u"cl.lst"), 0).b1);
    ASSERT_EQ(clusters.WLWords().Count(), 1);
    EXPECT_EQ(Upper(clusters.WLWords().GetSomeWordAsString(0, 1)), u"THE HOUSE");
    EXPECT_EQ(clusters.WLWords().Entry(0)->data.f, 3);
}

TEST_F(IndexTest, ClustersStopAtAFullStopStandingApartAndReachTheClusterMinimum) {
    // ON, ON BEHALF, BEHALF OF, OF A, A FRIEND. SAID THE (3) and FRIEND TOM
    // (2) would run across a sentence end.
    Write(u"c/said.txt",
          "Tom said . The cat ran on behalf of a friend . Tom said . The cat ran on behalf of a "
          "friend . Tom said . The cat ran on behalf of a friend .");
    const std::map<UnicodeString, std::int32_t> expected = {
        {u"TOM SAID", 3},  {u"THE CAT", 3},   {u"CAT RAN", 3}, {u"RAN ON", 3},
        {u"ON BEHALF", 3}, {u"BEHALF OF", 3}, {u"OF A", 3},    {u"A FRIEND", 3}};
    EXPECT_EQ(TwoWordClustersOf(u"said.txt"), expected);
}

// Clusters of an index in another script are listed as in English, in
// every encoding a text may come in.
TEST_F(IndexTest, ClustersOfACyrillicOrGreekTextAreListedInEveryEncoding) {
    // Each sentence three times; the pair across each full stop (СКАЗАЛ КОТ
    // and ΕΙΠΕ Η three times, ДРУГА ТОМ and ΣΠΙΤΙ Ο twice) is no cluster,
    // every pair inside a sentence is one of frequency 3.
    struct TCase {
        const char* name;
        std::string sentences;
        std::vector<std::u16string> clusters;
    };
    const std::vector<TCase> cases = {
        {"russian",
         "Том сказал . Кот бежал к дому старого друга . ",
         {u"ТОМ СКАЗАЛ", u"КОТ БЕЖАЛ", u"БЕЖАЛ К", u"К ДОМУ", u"ДОМУ СТАРОГО", u"СТАРОГО ДРУГА"}},
        {"greek",
         "Ο Γιάννης είπε . Η γάτα έτρεξε στο σπίτι . ",
         {u"Ο ΓΙΆΝΝΗΣ", u"ΓΙΆΝΝΗΣ ΕΊΠΕ", u"Η ΓΆΤΑ", u"ΓΆΤΑ ΈΤΡΕΞΕ", u"ΈΤΡΕΞΕ ΣΤΟ", u"ΣΤΟ ΣΠΊΤΙ"}},
    };
    for (const TCase& c : cases) {
        std::map<UnicodeString, std::int32_t> expected;
        for (const std::u16string& cluster : c.clusters)
            expected[cluster] = 3;
        for (const TCorpusEncoding e : kAllCorpusEncodings) {
            SCOPED_TRACE(std::string(c.name) + ", " + EncodingName(e));
            const UnicodeString name =
                Utf8ToUtf16(c.name) + u"_" + IntToStr(static_cast<std::int32_t>(e)) + u".txt";
            Write(u"c/" + name, Encoded(c.sentences + c.sentences + c.sentences, e));
            EXPECT_EQ(TwoWordClustersOf(name), expected);
        }
    }
}

TEST_F(IndexTest, TheMovingWindowOfAnIndexNamesItsReport) {
    TMovingWindowSettings window{};
    GetMovingWindowSettings(window);
    window.window_size = 5;
    window.Processing_runs = 1;
    SetMovingWindowSettings(window);
    ASSERT_EQ(ComputeDevoDoreIndex(O(u"ix.tokens").c_str()), -1);
    ASSERT_EQ(ComputeAndSaveIndexMovingWindow(O(u"ix.tokens").c_str()), -1);
    const UnicodeString report = GetSavedDevodoreIndexMovingWindowFilename();
    EXPECT_TRUE(report.ends_with(u"_moving_window.txt")) << Utf16ToUtf8(report);
    EXPECT_TRUE(FileExists(report));
}

TEST_F(IndexTest, ExportsThatSaveForTheToolRefuseANumberThatNamesNone) {
    ClusterFriendlyIndexSettings();
    ASSERT_EQ(ComputeDevoDore(0, 0, u""), -1);
    ASSERT_EQ(SaveDevoDore(O(u"ref.lst").c_str(), 4, 0), -1);
    ASSERT_EQ(SaveDevoDore(O(u"d.lst").c_str(), 4, 0), -1);
    ASSERT_EQ(ComputeDevoDoreIndex(O(u"ix.tokens").c_str()), -1);
    // The header allows any byte; -1 is stored as 255, past the tool table.
    for (const std::int32_t tool : {-1, 18, 200}) {
        SCOPED_TRACE(tool);
        ::SetCurrentTool(tool);
        EXPECT_EQ(ComputeAndSaveIndexMovingWindow(O(u"ix.tokens").c_str()), 0);
        EXPECT_EQ(UnicodeString(GetSavedDevodoreIndexMovingWindowFilename()), u"");
        EXPECT_EQ(ComputeDevoDoreClusters(2, O(u"ix.tokens").c_str(), O(u"cl.lst").c_str()), 0);
        EXPECT_FALSE(FileExists(O(u"cl.lst")));
        EXPECT_EQ(ComputeZurUvizo(0, 0, O(u"d.lst").c_str(), O(u"ref.lst").c_str()), 0);
        EXPECT_EQ(GetKeyDevodoreCount(), 0);
    }
    ::SetCurrentTool(tt_devodore);
    EXPECT_EQ(ComputeDevoDoreClusters(2, O(u"ix.tokens").c_str(), O(u"cl.lst").c_str()), -1);
}

TEST_F(IndexTest, CollocatesOfAWholeWordListGiveTheWordsSavedAndTheEntries) {
    ASSERT_EQ(ComputeDevoDore(0, 0, u""), -1);
    ASSERT_EQ(SaveDevoDore(O(u"ref.lst").c_str(), 4, 0), -1);
    int32_t result[2] = {-5, -5};
    ComputeAndSaveCollocatesForWholeDevoDore(result, O(u"colls").c_str(), O(u"ref.lst").c_str());
    EXPECT_EQ(result[0], 0);
    EXPECT_EQ(result[1], 13);
    int32_t missing[2] = {-5, -5};
    ComputeAndSaveCollocatesForWholeDevoDore(missing, O(u"colls").c_str(), O(u"none.lst").c_str());
    EXPECT_EQ(missing[0], 0);
    EXPECT_EQ(missing[1], 0);
}

// ---------------------------------------------------------------------------
// Key words

TEST_F(EngineApiTest, KeyWordsOfAWordListAgainstAReference) {
    ::SetCurrentTool(tt_devodore);
    AddFiles({u"a.txt", u"b.txt", u"c.txt"});
    ASSERT_EQ(ComputeDevoDore(0, 0, u""), -1);
    ASSERT_EQ(SaveDevoDore(O(u"ref.lst").c_str(), 4, 0), -1);
    FreeFilesToProcess();
    AddFiles({u"more/d.txt"});
    ASSERT_EQ(ComputeDevoDore(0, 0, u""), -1);
    ASSERT_EQ(SaveDevoDore(O(u"d.lst").c_str(), 4, 0), -1);

    ::SetCurrentTool(tt_zuruvizo);
    ASSERT_EQ(ComputeZurUvizo(0, 0, O(u"d.lst").c_str(), O(u"ref.lst").c_str()), -1)
        << Utf16ToUtf8(Global_FailureMessage);
    ASSERT_GE(GetKeyDevodoreCount(), 1);
    bool zebra = false;
    for (std::int32_t row = 0; row < GetKeyDevodoreCount(); ++row) {
        TAPIKeywordDetailsRec rec{};
        GetKeyWordDetails(&rec, row);
        if (Upper(rec.word) == u"ZEBRA") {
            zebra = true;
            EXPECT_EQ(rec.f[0], 6);
            EXPECT_EQ(rec.f[1], 0);
            EXPECT_GT(rec.keyness, 0);
        }
    }
    EXPECT_TRUE(zebra);
    auto beyond = Scribbled<TAPIKeywordDetailsRec>();
    GetKeyWordDetails(&beyond, GetKeyDevodoreCount());
    EXPECT_TRUE(AllZero(beyond));

    ASSERT_EQ(SaveKeyDevoDore(O(u"kw.dat").c_str(), 4, 0), -1);
    EXPECT_TRUE(FileExists(O(u"kw.dat")));
    EXPECT_EQ(UnicodeString(GetSavedKeyDevodoreFilename()), O(u"kw.dat"));

    const std::int32_t count = GetKeyDevodoreCount();
    EXPECT_EQ(ComputeZurUvizo(0, 0, O(u"d.lst").c_str(), O(u"d.lst").c_str()), 0);
    EXPECT_EQ(GetKeyDevodoreCount(), count);
    EXPECT_EQ(API().zuruvizo_holder, nullptr);
}

} // namespace
} // namespace kn
