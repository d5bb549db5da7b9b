/*
 * Checks the history of used result files: which of four tabs a file goes to, how a repeated file
 * is merged, and how the lists pass through the history file with the best speed, the window's
 * place and the chooser's view style. Result makes real files with a chosen time, since a file
 * that does not exist is dropped both on adding and on loading. The speed, the style and the flag
 * for a user who has used the program live outside THistoryLists, so the tests plant known values
 * in them before a load and compare them afterwards.
 */
#include "genpack1/Kdef.h"
#include "genpack1/my_types_mini.h"
#include "korvane/history_list.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/win/programs.h"
#include "sharedbuf/sharedbuf.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

namespace kn {
namespace {

class HistoryTest : public TempFileFixture {
protected:
    HistoryTest() : TempFileFixture(u"history_list") {}
    void SetUp() override {
        TempFileFixture::SetUp();
        SetupSharedbufSharing();
        SetAllDefaults();
        // A global that outlives the test, so it is reset here and again in TearDown.
        BestSpeed = 0.0F;
    }
    void TearDown() override {
        BestSpeed = 0.0F;
        TempFileFixture::TearDown();
    }
    // A result file last used at the given Unix time.
    UnicodeString Result(std::u16string_view name, time_t used = 1'700'000'000) {
        Write(name, "x");
        const UnicodeString path = Path(name);
        // Access and modification time get the same value. Calling Result again for a name keeps
        // the path and changes just the time.
        utimbuf times{used, used};
        utime(Utf16ToUtf8(path).c_str(), &times);
        return path;
    }
    // The history file as text, without its byte-order mark.
    UnicodeString HistoryText() const {
        const std::string bytes = Read(kHistoryFileName);
        UnicodeString text;
        // Starts behind the two bytes of the mark and joins pairs, low byte first: 73 00 becomes
        // s. The casts to unsigned keep a byte above 7F from filling the high bits.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<char16_t>(std::uint8_t(bytes[i]) | std::uint8_t(bytes[i + 1]) << 8));
        return text;
    }
    void WriteHistory(std::u16string_view text) const {
        TStringList lines;
        lines.SetText(UnicodeString(text));
        lines.SaveToFile(Path(kHistoryFileName), teUnicode);
    }
    static std::vector<UnicodeString> Names(const TStringListWithDate& list) {
        std::vector<UnicodeString> names;
        for (std::int32_t i = 0; i < list.Count(); ++i)
            names.push_back(list[i]);
        return names;
    }
};

TEST(HistoryTabs, ResultFilesGoToTheTabOfTheirListType) {
    // The extension is matched in any case, as .PMN shows. Files of other kinds, and those without
    // an extension, go to the last tab.
    const struct {
        const char16_t* file;
        std::int32_t tab;
    } cases[] = {{u"/d/a.tdr", 0}, {u"/d/a.PMN", 1},    {u"/d/a.lst", 2},
                 {u"/d/a.kdb", 3}, {u"/d/a.tokens", 3}, {u"/d/a", 3}};
    for (const auto& c : cases)
        EXPECT_EQ(HistoryTabOfFile(c.file), c.tab) << Utf16ToUtf8(c.file);
}

TEST_F(HistoryTest, AFileReportedTwiceKeepsOneEntryWithTheLaterUse) {
    THistoryLists history;
    const UnicodeString file = Result(u"a.lst", 1'700'000'000);
    EXPECT_EQ(history.AddToHistory(file), 2);
    const TDateTime first = history.HistoryStrings[2].GetOne(0);
    Result(u"a.lst", 1'700'086'400);
    EXPECT_EQ(history.AddToHistory(file), 2);
    ASSERT_EQ(history.HistoryStrings[2].Count(), 1);
    // A TDateTime counts days, and the second time is 86,400 seconds later, so the entry moves on
    // by 1.0. The tolerance allows for the rounding of a floating-point date.
    EXPECT_NEAR(history.HistoryStrings[2].GetOne(0) - first, 1.0, 1e-6);
    // The result is the tab's index, or -1 when nothing was added, as for a missing file or an
    // empty name.
    EXPECT_EQ(history.AddToHistory(Path(u"gone.lst")), -1);
    EXPECT_EQ(history.AddToHistory(u""), -1);
    EXPECT_EQ(history.HistoryStrings[0].Count() + history.HistoryStrings[1].Count() +
                  history.HistoryStrings[3].Count(),
              0);
}

TEST_F(HistoryTest, NamesThatDifferOnlyInCaseAreTwoFiles) {
    THistoryLists history;
    const UnicodeString lower = Result(u"a.lst");
    const UnicodeString upper = Result(u"A.lst");
    EXPECT_EQ(history.AddToHistory(lower), 2);
    EXPECT_EQ(history.AddToHistory(upper), 2);
    // The third call has to find the first entry again and not add another.
    EXPECT_EQ(history.AddToHistory(lower), 2);
    EXPECT_EQ(Names(history.HistoryStrings[2]), (std::vector<UnicodeString>{lower, upper}));
}

TEST_F(HistoryTest, OnlyTheFirstFileOfAKindBecomesItsLastUsedFile) {
    THistoryLists history;
    const UnicodeString first_db = Result(u"one.kdb");
    const UnicodeString second_db = Result(u"two.kdb");
    const UnicodeString tokens = Result(u"w.tokens");
    const UnicodeString words = Result(u"w.lst");
    const UnicodeString other_words = Result(u"v.lst");
    for (const UnicodeString& f : {first_db, second_db, tokens, words, other_words})
        history.AddToHistory(f);
    // Databases and token files share tab 3 but have separate last-used slots, so w.tokens is
    // recorded although one.kdb came before it. two.kdb and v.lst are second of their kinds and
    // leave the slots alone.
    EXPECT_EQ(UnicodeString(GetLastUsedFile(lt_KW_database_list)), first_db);
    EXPECT_EQ(UnicodeString(GetLastUsedFile(lt_devodore_index_list)), tokens);
    EXPECT_EQ(UnicodeString(GetLastMainToolFileName(tt_devodore)), words);
    EXPECT_EQ(Names(history.HistoryStrings[3]), (std::vector<UnicodeString>{first_db, second_db, tokens}));
}

TEST_F(HistoryTest, SavedListsReadBackWithSpeedPlaceAndViewStyle) {
    THistoryLists history;
    const UnicodeString conc = Result(u"c.tdr");
    const UnicodeString keys = Result(u"k.pmn");
    const UnicodeString words = Result(u"w.lst");
    const UnicodeString db = Result(u"d.kdb");
    // A file below the program folder is kept in macro form.
    const UnicodeString beside = ProgramFolder() + u"history_probe.lst";
    TStringList probe;
    probe.Add(u"x");
    probe.SaveToFile(beside);
    for (const UnicodeString& f : {conc, keys, words, db, beside})
        history.AddToHistory(f);
    // The speed is written as a whole number: 12.6 is saved as 13, and 13 is what comes back.
    BestSpeed = 12.6F;
    // The old file is replaced whole; no copy of it is left beside.
    Write(kHistoryFileName, "old");
    ASSERT_TRUE(history.SaveHistoryFile(Path(u""), THistoryWindowPlace{40, 30, 800, 600}, 2));
    EXPECT_FALSE(FileExists(Path(u"history_list.bak")));
    EXPECT_EQ(Read(kHistoryFileName).substr(0, 2), "\xFF\xFE");
    const UnicodeString text = HistoryText();
    EXPECT_TRUE(text.starts_with(u"speed:13\r\nPOSITION=40,30,800,600\r\nFILE CHOOSE VIEW STYLE=2\r\n"))
        << Utf16ToUtf8(text);
    // The lists follow in tab order, each in its own order.
    EXPECT_LT(text.find(u"c.tdr\r\n"), text.find(u"k.pmn\r\n"));
    EXPECT_LT(text.find(u"k.pmn\r\n"), text.find(u"w.lst\r\n"));
    // The line break in front of $userdir shows that the macro starts the line, with no folder
    // left before it.
    EXPECT_LT(text.find(u"w.lst\r\n"), text.find(u"\r\n$userdir/history_probe.lst\r\n"));
    EXPECT_LT(text.find(u"history_probe.lst\r\n"), text.find(u"d.kdb\r\n"));
    EXPECT_EQ(text.find(ProgramFolder()), UnicodeString::npos) << Utf16ToUtf8(text);

    // Everything the load should restore is first set to something else, so a value that was
    // merely left over fails the checks.
    BestSpeed = 0.0F;
    SetFileChooseListStyle(0);
    SetUserHasUsedKvane(false);
    THistoryLists loaded;
    const THistoryPosition position = loaded.LoadHistoryFile(Path(u""), true);
    EXPECT_EQ(BestSpeed, 13.0F);
    EXPECT_EQ(position.left, 40);
    EXPECT_EQ(position.top, 30);
    EXPECT_EQ(GetFileChooseListStyle(), 2);
    EXPECT_TRUE(GetUserHasUsedKvane());
    for (std::size_t tab = 0; tab < loaded.HistoryStrings.size(); ++tab)
        EXPECT_EQ(Names(loaded.HistoryStrings[tab]), Names(history.HistoryStrings[tab])) << tab;
    // The probe lies in the program folder and not in the fixture's, so it is deleted here. The
    // load needed it on disk, or its entry would have been dropped.
    DeleteFile(beside);
}

TEST_F(HistoryTest, EveryLineWithoutItsHeaderIsReadAsAFileLine) {
    const UnicodeString words = Result(u"w.lst");
    // No speed line; the place is not to be remembered, so its line is a
    // file line (of no file); a view style out of range is ignored; a file
    // that is gone is dropped.
    WriteHistory(u"POSITION=5,6,7,8\r\nFILE CHOOSE VIEW STYLE=9\r\n" + words + u"\r\n" + Path(u"gone.tdr") +
                 u"\r\n");
    BestSpeed = 3.0F;
    // A valid style that differs from the 9 in the file: the bad line must leave it as it was.
    SetFileChooseListStyle(1);
    THistoryLists history;
    const THistoryPosition position = history.LoadHistoryFile(Path(u""), false);
    EXPECT_EQ(BestSpeed, 3.0F);
    EXPECT_FALSE(position.left);
    EXPECT_FALSE(position.top);
    EXPECT_EQ(GetFileChooseListStyle(), 1);
    EXPECT_EQ(Names(history.HistoryStrings[2]), std::vector<UnicodeString>{words});
    EXPECT_EQ(history.HistoryStrings[0].Count(), 0);
    // A history file that exists is enough to mark the user as a known one, however odd its lines
    // are.
    EXPECT_TRUE(GetUserHasUsedKvane());
}

TEST_F(HistoryTest, TheChoosersViewStyleIsTakenFromAnEarlyLineWhenItIsOneOfTheFour) {
    const UnicodeString words = Result(u"w.lst");
    // Names a missing file, so it takes up a line of the file without adding an entry.
    const UnicodeString filler = Path(u"gone.lst") + u"\r\n";
    const struct {
        UnicodeString text;
        std::int32_t style;
    } cases[] = {
        {u"speed:4\r\nFILE CHOOSE VIEW STYLE=3\r\n", 3},
        {u"FILE CHOOSE VIEW STYLE= 2 \r\n", 2},
        {u"FILE CHOOSE VIEW STYLE=7\r\n", 0},
        {u"FILE CHOOSE VIEW STYLE=-1\r\n", 0},
        {u"FILE CHOOSE VIEW STYLE=\r\n", 0},
        // Only the first five lines after the speed may hold it.
        {filler + filler + filler + filler + u"FILE CHOOSE VIEW STYLE=1\r\n", 1},
        {filler + filler + filler + filler + filler + u"FILE CHOOSE VIEW STYLE=1\r\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.text));
        WriteHistory(c.text + words + u"\r\n");
        SetFileChooseListStyle(0);
        THistoryLists history;
        history.LoadHistoryFile(Path(u""), true);
        EXPECT_EQ(THistoryLists::ChooserViewStyle(), c.style);
        // A style line is never a file.
        EXPECT_EQ(Names(history.HistoryStrings[2]), std::vector<UnicodeString>{words});
        // A line without a known extension would belong to tab 3, so that is where a misread style
        // line would show.
        EXPECT_EQ(history.HistoryStrings[3].Count(), 0);
    }
    // Styles run from 0 to 3, so 4 is refused and the stored style stays.
    EXPECT_FALSE(THistoryLists::SetChooserViewStyle(4));
    EXPECT_EQ(GetFileChooseListStyle(), 0);
    EXPECT_TRUE(THistoryLists::SetChooserViewStyle(3));
    EXPECT_EQ(GetFileChooseListStyle(), 3);
}

TEST_F(HistoryTest, UnreadableSpeedAndPlaceAreSkippedAndAMissingFileMeansANewUser) {
    WriteHistory(u"speed:fast\r\nPOSITION=x,17\r\n");
    BestSpeed = 4.0F;
    THistoryLists history;
    const THistoryPosition position = history.LoadHistoryFile(Path(u""), true);
    EXPECT_EQ(BestSpeed, 4.0F);
    EXPECT_FALSE(position.left);
    // Each number is read on its own: the bad x leaves the left edge unset, while 17 is still
    // taken, even with width and height absent.
    EXPECT_EQ(position.top, 17);

    // Set to true first, so that the missing file has to clear it.
    SetUserHasUsedKvane(true);
    DeleteFile(Path(kHistoryFileName));
    history.LoadHistoryFile(Path(u""), true);
    EXPECT_FALSE(GetUserHasUsedKvane());
}

TEST_F(HistoryTest, AFolderThatCannotTakeTheFileIsReported) {
    MessageBoxTestMode mode;
    // The answer is queued before the save, because the error box asks for it while
    // SaveHistoryFile runs.
    mode.QueueAnswers({mrOk});
    THistoryLists history;
    EXPECT_FALSE(history.SaveHistoryFile(Path(u"missing/folder"), std::nullopt, std::nullopt));
    ASSERT_EQ(mode.Transcript().size(), 1u);
    EXPECT_EQ(mode.Transcript()[0].Text,
              u"Couldn't save history_list.txt in the folder " + Path(u"missing/folder"));
    EXPECT_EQ(mode.Transcript()[0].Icon, TMsgDlgIcon::Error);
}

// A disk that fills up while the history is written: the old history stays
// whole (it was once cut to its first entries) and the user is told.
TEST_F(HistoryTest, AFullDiskKeepsTheOldHistoryWholeAndIsReported) {
    THistoryLists history;
    // Enough entries that a sixth of the file is still a real piece of it, so the write below
    // breaks off part-way.
    for (int i = 0; i < 120; ++i)
        history.AddToHistory(Result(u"r" + IntToStr(i) + u".lst"));
    ASSERT_TRUE(history.SaveHistoryFile(Path(u""), std::nullopt, std::nullopt));
    const std::string before = Read(kHistoryFileName);
    history.AddToHistory(Result(u"one more.lst"));
    MessageBoxTestMode mode;
    mode.QueueAnswers({mrOk});
    {
        // The limit holds just for this block, so it is gone before the file is read and the
        // folder counted.
        ScopedFileSizeLimit limit(before.size() / 6);
        EXPECT_FALSE(history.SaveHistoryFile(Path(u""), std::nullopt, std::nullopt));
    }
    EXPECT_EQ(Read(kHistoryFileName), before);
    ASSERT_EQ(mode.Transcript().size(), 1u);
    EXPECT_EQ(mode.Transcript()[0].Text,
              u"Couldn't save history_list.txt in the folder " + ExcludeTrailingPathDelimiter(Path(u"")));
    // 120 results, one more.lst and the history file make 122, so the failed save left no partial
    // file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Utf16ToUtf8(Path(u""))),
                            std::filesystem::directory_iterator()),
              122);
}

} // namespace
} // namespace kn
