// Requests to the zudedevancer: the hand-over file read in another process,
// hand-made and damaged files, and the texts a request names.
#include "core/shell/communicate_with_tindral.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/tindral_filename_list.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/win/instance.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace kn {
namespace {

using namespace std::string_literals;
using test_support::ReadWholeFile;
using test_support::WaitUntil;

// A newline at the end of the text gives no extra empty line, because getline ends there; the
// expected lists can therefore stop at the last line printed.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Builds one item of a request. The case setting, 10 instances and 3 texts are the same for every
// item, and the reader's report shows them again as "case 1 instances 10 texts 3". Empty context
// or jumps still give the item a list, just one without entries.
TTindralInfoRec Request(std::int32_t tag, const TPalavraStr& word, const std::vector<UnicodeString>& context,
                        const std::vector<TTindralJumpTo>& jumps) {
    TTindralInfoRec rec;
    rec.tag_number1Based = tag;
    rec.case_sensitivity = cs_sensitive;
    rec.instances_to_find = 10;
    rec.n_texts_to_get = 3;
    rec.word_details = word;
    rec.context_words = std::make_unique<TContextWideStringList>();
    for (const UnicodeString& w : context)
        rec.context_words->Add(w);
    rec.jumplist = std::make_unique<TTindralJumpToList>();
    for (const TTindralJumpTo& j : jumps)
        rec.jumplist->Add(new TTindralJumpToHolder(j));
    return rec;
}

// A null list reads as no positions, so a test cannot tell it from an empty one. The cast to
// unsigned lets a position above 0x7FFFFFFF be compared with the value that was put in.
std::vector<std::uint32_t> Positions(const T1LongintList* list) {
    std::vector<std::uint32_t> positions;
    for (std::int32_t i = 0; list && i < list->Count(); ++i)
        positions.push_back(static_cast<std::uint32_t>(list->GetAValue(i)));
    return positions;
}

// Gives each test a temporary folder and the shared record, and has helpers for the two ways a
// request comes about: GiveStats fills a request object in memory, while the byte helpers compose
// a hand-over file piece by piece, including files that the program itself would not write.
class TellTindral : public TempFileFixture {
protected:
    TellTindral() : TempFileFixture(u"communicate_with_tindral") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        SetupSharedbufSharing();
    }
    void TearDown() override {
        // The hand-over file has a fixed name outside the test's own folder, so one left behind
        // would be read by the next test. This covers the one pair of tools used here; a test that
        // writes for another pair removes its file itself. Removing an absent file is no error.
        std::filesystem::remove(Utf16ToUtf8(TTellTindralList(tt_zuruvizo, tt_tindral).TempFilename()));
        TempFileFixture::TearDown();
    }

    // A statistics list owned by the request, one row per text; a text
    // written here is available, one not written is not.
    void GiveStats(TTellTindralList& request,
                   const std::vector<std::pair<std::u16string_view, bool>>& texts) {
        auto stats = CreateKNList<TKNStatsList>(request.fCreateToolHolder.get());
        for (const auto& [name, available] : texts) {
            // A text marked as not available still gets its row below, with its full path; just
            // the file is left out. That is how a text that has since gone is played.
            if (available)
                Write(name, "some text");
            TOne_text_stats_rec rec;
            rec.filename = Path(name);
            rec.base.file_size = 9;
            rec.base.overall_token_count = 2;
            rec.base.file_still_available = available;
            stats->Add(new TKNBaseStatsEntry(rec, stats.get(), false));
        }
        // The request takes over the raw pointer here, and free_stats marks the list as the
        // request's to free. Without the release, the local owner would delete the list at the end
        // of this function.
        request.TellTindralStats = stats.release();
        request.inclusions.free_stats = 1;
        request.inclusions.include_stats = 1;
    }

    // The bytes of a file written by hand after the 40-byte inclusions.
    static std::string Inclusions(bool context, bool jumps) {
        // The braces set the remaining fields to zero. The record is then copied byte for byte, so
        // a change to its layout changes these hand-made files too.
        TTindralInclusionsRec in{};
        in.called_by = tt_zuruvizo;
        in.include_context_words = context;
        in.include_jumps = jumps;
        return std::string(reinterpret_cast<const char*>(&in), sizeof in);
    }
    // Four bytes in the machine's own byte order, used for counts and lengths alike.
    static std::string Int(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
    static std::string Jump(std::int32_t file, std::uint32_t position) {
        const TTindralJumpTo j{file, position};
        return std::string(reinterpret_cast<const char*>(&j), sizeof j);
    }
    static std::string Head(std::int32_t tag) {
        TTindralInfoRecStored head{};
        head.tag_number1Based = tag;
        return std::string(reinterpret_cast<const char*>(&head), sizeof head);
    }
    // The word of an item has three parts, each written as a length and its characters; three zero
    // lengths make an item whose parts are all empty.
    static std::string EmptyWord() { return Int(0) + Int(0) + Int(0); }

    static void WriteRequestFile(const std::string& bytes) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes
        // on after a failed write, with the failure recorded.
        ASSERT_TRUE(test_support::WriteFileWhole(
            Utf16ToUtf8(TTellTindralList(tt_zuruvizo, tt_tindral).TempFilename()), bytes));
    }
};

// ---------------------------------------------------------------------------
// The hand-over file

TEST_F(TellTindral, TheFileIsNamedAfterBothToolsInThePrivateTemporaryFolder) {
    // The sending tool comes first in the name and the receiving one second, so requests from
    // different tools to the same receiver do not overwrite each other.
    EXPECT_EQ(TTellTindralList(tt_zuruvizo, tt_tindral).TempFilename(),
              Utf8ToUtf16(TempFolder()) + u"/Prominor_Tindral.tell_tindral");
    EXPECT_EQ(TTellTindralList(tt_devodore, tt_tindral).TempFilename(),
              GeneralRuntime1Const::my_temp_path() + u"Voxtal_Tindral.tell_tindral");
    struct stat info {};
    ASSERT_EQ(stat(TempFolder().c_str(), &info), 0);
    // The mask keeps the permission bits alone; 0700 means that no other user of the machine can
    // list or open the folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(TellTindral, ARequestWithStatisticsContextWordsAndJumpsIsReadBackInAnotherProcess) {
    {
        // The request lives in its own block and is gone before the reader starts, so the report
        // can rest on nothing but the file.
        TTellTindralList request(tt_zuruvizo, tt_tindral);
        GiveStats(request, {{u"a.txt", true}, {u"b.txt", true}});
        request.inclusions.include_context_words = 1;
        request.inclusions.include_jumps = 1;
        request.inclusions.called_by = tt_zuruvizo;
        request.inclusions.context_exact_gap = 3;
        request.inclusions.context_hors = {5, 4};
        request.inclusions.version_numero = 7;
        request.inclusions.drive_letter = u'C';
        // The jumps are given out of order and are expected back by file and then by position: 0
        // 20, 1 500, 1 2415919104. The last is 0x90000000, which as a signed number would be
        // negative and sort before 500.
        request.Add(new TTindralInfoClass(
            Request(2, {u"pre", u"WÖRD", u"suf"}, {u"alpha", u"beta"}, {{1, 500}, {0, 20}, {1, 0x90000000u}}),
            &request));
        // An item without context words or jumps follows a full one, which shows that the reader
        // finds the next item at the right place; its word has an empty part on either side.
        request.Add(new TTindralInfoClass(Request(9, {u"", u"other", u""}, {}, {}), &request));
        ASSERT_TRUE(request.SavedToTempfile());
    }
    const std::string report = Utf16ToUtf8(Path(u"report.txt"));
    ASSERT_EQ(StartProgram(u"tindral_request_reader", {u"2", u"1", Utf8ToUtf16(report)}), kStartOk);
    // The reader runs as a separate program, so the test waits until its report appears.
    ASSERT_TRUE(WaitUntil([&] { return test_support::FileExists(report); }));
    const std::string a = Utf16ToUtf8(Path(u"a.txt"));
    const std::string b = Utf16ToUtf8(Path(u"b.txt"));
    EXPECT_EQ(Lines(ReadWholeFile(report)),
              (std::vector<std::string>{
                  "read 1",
                  "inclusions gap 3 hors 5 4 version 7 called_by 2 drive 67 flags 111",
                  "stats 19 rows 2",
                  "row " + a + " size 9 tokens 2",
                  "row " + b + " size 9 tokens 2",
                  "items 2",
                  "item tag 2 case 1 instances 10 texts 3",
                  "word pre|WÖRD|suf",
                  "context alpha",
                  "context beta",
                  "jump 0 20",
                  "jump 1 500",
                  "jump 1 2415919104",
                  "item tag 9 case 1 instances 10 texts 3",
                  "word |other|",
              }));
}

TEST_F(TellTindral, JumpsOfAHandMadeFileKeepTheirOrderOnReading) {
    // The order is: inclusions, number of items, head, number of context words, then each word as
    // length and characters, number of jumps, the jumps, and the item's word. A length counts
    // characters, not bytes: the 1 before "x" stands for two bytes of UTF-16. The s suffix is
    // needed to keep the zero byte, which a plain literal would lose.
    WriteRequestFile(Inclusions(true, true) + Int(1) + Head(4) + Int(1) + Int(1) + "x\0"s + Int(3) +
                     Jump(0, 300) + Jump(0, 100) + Jump(1, 200) + EmptyWord());
    TTellTindralList request(tt_zuruvizo, tt_tindral);
    ASSERT_TRUE(request.ReadFromTempfile());
    ASSERT_EQ(request.Count(), 1);
    const TTindralInfoRec& rec = request.Item(0)->data;
    EXPECT_EQ(rec.tag_number1Based, 4);
    ASSERT_EQ(rec.context_words->Count(), 1);
    EXPECT_EQ(rec.context_words->Strings(0), u"x");
    std::vector<std::uint32_t> positions;
    for (int i = 0; i < rec.jumplist->Count(); ++i)
        positions.push_back(rec.jumplist->Holder(i)->data.byte_position);
    // 300 stays before 100 although both lie in file 0: reading takes the jumps as they stand and
    // does not sort them.
    EXPECT_EQ(positions, (std::vector<std::uint32_t>{300, 100, 200}));
    // The inclusions promise no statistics, so the pointer must stay null.
    EXPECT_EQ(request.TellTindralStats, nullptr);
}

TEST_F(TellTindral, DamagedFilesFailWithoutReadingPastTheirEnd) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each case stops short of what it announces: a count of 0x10000000 jumps is followed by a
    // single one, so a count has to be checked against the bytes left before it is used. The last
    // case sets the byte at offset 37, the mark for statistics, and supplies none; that offset is
    // tied to the layout of the inclusions record and must move with it.
    const Case cases[] = {
        {"a 20-byte preliminary block", Inclusions(false, false).substr(0, 20)},
        {"a jump count beyond the bytes left",
         Inclusions(false, true) + Int(1) + Head(1) + Int(0x10000000) + Jump(0, 1)},
        {"a context word count beyond the bytes left",
         Inclusions(true, false) + Int(1) + Head(1) + Int(0x7fffffff)},
        {"a word longer than the file", Inclusions(false, false) + Int(1) + Head(1) + Int(0x20000000) + "ab"},
        {"an item cut inside its head", Inclusions(false, false) + Int(1) + Head(1).substr(0, 30)},
        {"statistics promised and absent",
         std::string(Inclusions(false, false)).replace(37, 1, "\x01") + Int(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRequestFile(c.bytes);
        // A new request for each case, so that nothing read from the file before can affect the
        // result.
        TTellTindralList request(tt_zuruvizo, tt_tindral);
        EXPECT_FALSE(request.ReadFromTempfile());
    }
    // The last damaged file would still be there, and the check below is about a file that does
    // not exist.
    std::filesystem::remove(Utf16ToUtf8(TTellTindralList(tt_zuruvizo, tt_tindral).TempFilename()));
    EXPECT_FALSE(TTellTindralList(tt_zuruvizo, tt_tindral).ReadFromTempfile()) << "no file";
}

TEST_F(TellTindral, AFileListFromTheZudedevancerTravelsAsASourceFileList) {
    Write(u"a.txt", "text");
    {
        TTellTindralList request(tt_tindral, tt_tindral);
        auto files =
            CreateKNList<TTindralFilenamelist>(request.fCreateToolHolder.get(), CurrentSignature[tt_tindral]);
        files->Add(new TTindralFilenameEntry(files.get(), 4, Path(u"a.txt"), 2450000.0, 3, fc_UTF16, 0));
        request.TellTindralStats = files.release();
        request.inclusions.free_stats = 1;
        request.inclusions.include_stats = 1;
        // The caller recorded here goes with the kind of list sent: a request from this tool
        // carries a source file list, not a statistics list.
        request.inclusions.called_by = tt_tindral;
        request.Add(new TTindralInfoClass(Request(1, {u"", u"w", u""}, {}, {}), &request));
        ASSERT_TRUE(request.SavedToTempfile());
    }
    TTellTindralList request(tt_tindral, tt_tindral);
    ASSERT_TRUE(request.ReadFromTempfile());
    // The cast succeeds only if reading built the same class of list as was saved; the ASSERT
    // after it keeps a null pointer from being used.
    auto* files = dynamic_cast<TTindralFilenamelist*>(request.TellTindralStats);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->GetFullFilename(0, false), Path(u"a.txt"));
    // The request does not include jumps, so the files come straight from the rows of the list.
    const auto chosen = request.OtherToolRequestFiles();
    ASSERT_EQ(chosen->FileCount(), 1);
    EXPECT_EQ(chosen->FullFilename(0), Path(u"a.txt"));
    // The fixture clears the file of another pair of tools, so this one is removed here.
    std::filesystem::remove(Utf16ToUtf8(request.TempFilename()));
}

TEST_F(TellTindral, AStatisticsListOfTheWrongKindForTheCallerIsNotWrittenAndTheOldFileStays) {
    TTellTindralList request(tt_tindral, tt_tindral);
    const std::string file = Utf16ToUtf8(request.TempFilename());
    // Known contents are put there first, so that a refused save can be told from one that emptied
    // or replaced the file.
    ASSERT_TRUE(test_support::WriteFileWhole(file, "previous request"));
    GiveStats(request, {{u"a.txt", true}});
    // GiveStats made a statistics list, while a request called by this tool must carry a source
    // file list; this line creates the mismatch that makes the save fail.
    request.inclusions.called_by = tt_tindral;
    EXPECT_FALSE(request.SavedToTempfile());
    EXPECT_EQ(ReadWholeFile(file), "previous request");
    std::filesystem::remove(file);
}

// ---------------------------------------------------------------------------
// The texts a request names

TEST_F(TellTindral, WithoutStatisticsTheChoiceIsEmptyAndNoFilesCanBeChecked) {
    TTellTindralList request(tt_zuruvizo, tt_tindral);
    request.inclusions.include_jumps = 1;
    // The jump names file 0, but there is no list in which to look that number up, so it leads to
    // no file.
    request.Add(new TTindralInfoClass(Request(1, {u"", u"w", u""}, {}, {{0, 5}}), &request));
    EXPECT_EQ(request.OtherToolRequestFiles()->FileCount(), 0);
    EXPECT_EQ(request.SubSetOfOtherToolRequestFiles(*request.Item(0)->data.jumplist)->FileCount(), 0);
    // -1 says that there was no list to check, as distinct from 0, which means that there are no
    // texts to go on with.
    EXPECT_EQ(request.CheckWhetherAllFilesExist(), -1);
}

TEST_F(TellTindral, TwoJumpsIntoOneTextGiveOneFileWithBothPositionsSorted) {
    TTellTindralList request(tt_zuruvizo, tt_tindral);
    GiveStats(request, {{u"a.txt", true}, {u"b.txt", true}});
    request.inclusions.include_jumps = 1;
    // File numbers are rows of the statistics counted from 0, so 1 is b.txt. It is named first and
    // therefore leads the result, and its positions 60 and 50 come out as 50 and 60.
    request.Add(new TTindralInfoClass(Request(1, {u"", u"w", u""}, {}, {{1, 60}, {0, 0x90000000u}, {1, 50}}),
                                      &request));
    // A second item jumps into a.txt as well; its position 100 must join the one from the first
    // item instead of giving the file twice.
    request.Add(new TTindralInfoClass(Request(2, {u"", u"v", u""}, {}, {{0, 100}}), &request));

    // Files come in the order their first jump names them.
    const auto files = request.OtherToolRequestFiles();
    ASSERT_EQ(files->FileCount(), 2);
    EXPECT_EQ(files->FullFilename(0), Path(u"b.txt"));
    EXPECT_EQ(Positions(files->Files().Get(0).jump_to.get()), (std::vector<std::uint32_t>{50, 60}));
    EXPECT_EQ(files->FullFilename(1), Path(u"a.txt"));
    EXPECT_EQ(Positions(files->Files().Get(1).jump_to.get()), (std::vector<std::uint32_t>{100, 0x90000000u}))
        << "byte positions sort as unsigned";

    // Only the second item's jumps are used here, so a.txt comes back with 100 alone, without the
    // position that the first item gave it.
    const auto subset = request.SubSetOfOtherToolRequestFiles(*request.Item(1)->data.jumplist);
    ASSERT_EQ(subset->FileCount(), 1);
    EXPECT_EQ(Positions(subset->Files().Get(0).jump_to.get()), (std::vector<std::uint32_t>{100}));
    EXPECT_EQ(Positions(request.Item(0)->data.jumplist->Filenumbers().get()),
              (std::vector<std::uint32_t>{1, 0}))
        << "in order of first appearance";
}

TEST_F(TellTindral, RowsWhoseTextIsGoneOrThatAreNoRowsAreSkipped) {
    TTellTindralList request(tt_zuruvizo, tt_tindral);
    GiveStats(request, {{u"gone.txt", false}, {u"b.txt", true}});
    // Jumps are not included yet, so each row counts as a request for its text, and the row whose
    // text is gone drops out.
    const auto every_row = request.OtherToolRequestFiles();
    ASSERT_EQ(every_row->FileCount(), 1);
    EXPECT_EQ(every_row->FullFilename(0), Path(u"b.txt"));
    EXPECT_EQ(Positions(every_row->Files().Get(0).jump_to.get()), std::vector<std::uint32_t>{});

    request.inclusions.include_jumps = 1;
    request.Add(
        new TTindralInfoClass(Request(1, {u"", u"w", u""}, {}, {{0, 7}, {5, 7}, {-1, 7}, {1, 8}}), &request));
    // Of the four jumps, row 0 has lost its text, and 5 and -1 are not rows at all, so just the
    // jump to row 1 at position 8 remains.
    const auto jumped = request.OtherToolRequestFiles();
    ASSERT_EQ(jumped->FileCount(), 1);
    EXPECT_EQ(Positions(jumped->Files().Get(0).jump_to.get()), (std::vector<std::uint32_t>{8}));
}

TEST_F(TellTindral, TheChoiceKeepsTheThreeLetterRuleAndABadIndexRaisesTheTextFilenameError) {
    // The rule is a shared setting, so it is kept here and put back after the loop.
    const bool saved = GetRestrictTo3LetterExtensions();
    for (const bool restrict : {true, false}) {
        SCOPED_TRACE(restrict);
        SetRestrictTo3LetterExtensions(restrict);
        TTellTindralList request(tt_zuruvizo, tt_tindral);
        // The second text has a four-letter extension, the one thing that separates the two
        // rounds: one file with the rule in force, two without it.
        GiveStats(request, {{u"a.txt", true}, {u"b.text", true}});
        const auto files = request.OtherToolRequestFiles();
        std::vector<UnicodeString> names;
        for (std::int32_t i = 0; i < files->FileCount(); ++i)
            names.push_back(files->FullFilename(i));
        const std::vector<UnicodeString> expected =
            restrict ? std::vector<UnicodeString>{Path(u"a.txt")}
                     : std::vector<UnicodeString>{Path(u"a.txt"), Path(u"b.text")};
        EXPECT_EQ(names, expected);
        try {
            // Valid indexes run from 0 to the count less one, so the count itself is the nearest
            // index that must raise.
            files->GetFullFileDetails(files->FileCount());
            ADD_FAILURE() << "a file index past the end must raise";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, u"Text filename handling error");
        }
    }
    SetRestrictTo3LetterExtensions(saved);
}

TEST_F(TellTindral, TheThisFilePercentageMovesOnlyOnEvery256thJump) {
    StartKvaneMinimalProgress();
    TProgressClass* display = Global_ProgressClass();
    ASSERT_NE(display, nullptr);
    const bool was_hidden = display->Hidden;
    display->Hidden = true; // the value is kept, nothing is shown
    // Starting from 0 makes sure that the percentage checked at the end was set by this request.
    display->ThisPercent(0);

    TTellTindralList request(tt_zuruvizo, tt_tindral);
    GiveStats(request, {{u"a.txt", true}});
    request.inclusions.include_jumps = 1;
    std::vector<TTindralJumpTo> jumps;
    // 300 is chosen to pass 256 once without reaching 512. Were the display moved on each jump,
    // the last value would be 299 x 100 div 300, which is 99 and not 85.
    for (std::uint32_t j = 0; j < 300; ++j)
        jumps.push_back({0, j});
    request.Add(new TTindralInfoClass(Request(1, {u"", u"w", u""}, {}, jumps), &request));
    const auto files = request.OtherToolRequestFiles();
    ASSERT_EQ(files->FileCount(), 1);
    EXPECT_EQ(files->Files().Get(0).jump_to->Count(), 300);
    // Jumps 0 and 256 move it; the last move is 256 x 100 div 300.
    EXPECT_EQ(display->Params().percents[0], 85);
    // The display belongs to the whole program and outlives the test, so its state is put back.
    display->Hidden = was_hidden;
}

TEST_F(TellTindral, CheckingTheTextsWarnsWhenSomeAreMissing) {
    struct Case {
        const char* what;
        bool a_present;
        bool b_present;
        int answer; // the user's answer to the warning, mrNone when none is shown
        std::int32_t expected;
    };
    // The result is the number of texts to go on with: both, the one left if the user agrees, or 0
    // after a refusal. With none there, the box has just an OK to answer, as there is nothing to
    // go on with.
    const Case cases[] = {
        {"all there", true, true, mrNone, 2},
        {"one missing, go on", true, false, mrYes, 1},
        {"one missing, cancel", true, false, mrNo, 0},
        {"none there", false, false, mrOk, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A text written by the case before could make a missing one look present, so the folder
        // is set up again for each round.
        TempFileFixture::SetUp();
        TTellTindralList request(tt_zuruvizo, tt_tindral);
        GiveStats(request, {{u"a.txt", c.a_present}, {u"b.txt", c.b_present}});
        MessageBoxTestMode boxes;
        // An answer is queued only where a box is expected, and the transcript below confirms that
        // one box was shown, or none when both texts are there.
        if (c.answer != mrNone)
            boxes.QueueAnswer(c.answer);
        EXPECT_EQ(request.CheckWhetherAllFilesExist(), c.expected);
        EXPECT_EQ(boxes.Transcript().size(), c.answer == mrNone ? 0u : 1u);
    }
}

} // namespace
} // namespace kn
