// The zudedevance holder's source texts: kept in line with its lines, handed
// to the chosen texts, and listed for the text editor.
#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/zudedevance/tests/zudedevance_test_holder.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "genpack1/my_types_mini.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbuf.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kn {
namespace {

using test_support::ReadWholeFile;
using test_support::WaitUntil;

// The same language number goes to the tag handler and to the search words, so a text is read and
// searched under one language.
constexpr std::uint32_t kEnglish = 1033;

// `count` words "w1 w2 ..." with `word` at the given 1-based places.
std::string TextWith(std::int32_t count, const std::string& word, const std::vector<std::int32_t>& places) {
    // TextWith(4, "cat", {2}) gives "w1 cat w3 w4" and a newline. A place outside 1 to count is
    // never met, and with no places `word` is not written at all: TextWith(12, "dog", {}) is
    // twelve fillers without a dog.
    std::string out;
    for (std::int32_t n = 1; n <= count; ++n) {
        if (n > 1)
            out += ' ';
        // The + binds tighter than the ?:, so the number is joined to "w" in the filler branch and
        // never to `word`.
        out += std::find(places.begin(), places.end(), n) != places.end() ? word : "w" + std::to_string(n);
    }
    return out + "\n";
}

// SetUp puts the tool, search, text and concordance settings in place before a test builds its
// first holder. The helpers then write real files into the fixture's folder, build a holder over
// them and look texts up by bare file name, since the folder part differs from the names given in
// the tests.
class ZudedevanceNotesTest : public TempFileFixture {
protected:
    ZudedevanceNotesTest() : TempFileFixture(u"zudedevance_notes") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        // The tool variable lives longer than the test, so its old value is kept here and put back
        // in TearDown; otherwise later tests would run under this tool.
        saved_tool_ = current_tool_var;
        current_tool_var = tt_tindral;
        test_support::UseZudedevanceSearchDefaults();
        SetTextSettings(test_support::EnglishCodePageTextSettings());
        SetConcSaveRec(test_support::EveryHitConcSettings());
        // The fixture owns the handler and the holders get a bare pointer to it. Holders are
        // locals of a test body, so they are gone before this member is destroyed.
        tags_ = std::make_unique<TTindralTextTagHandler>(kEnglish, 1252);
    }
    void TearDown() override {
        current_tool_var = saved_tool_;
        TempFileFixture::TearDown();
    }

    // A zudedevance of `cat` over the texts, written and chosen in order.
    std::unique_ptr<T_WholeTindralHolder>
    Zudedevance(const std::vector<std::pair<std::u16string, std::string>>& texts) {
        TKNFileDetails chosen(false, tt_tindral);
        for (const auto& [name, bytes] : texts) {
            Write(name, bytes);
            // EXPECT rather than ASSERT, because an ASSERT returns without a value and this helper
            // has to return the holder. A failed build therefore goes on into the test, whose own
            // count checks must stop it.
            EXPECT_TRUE(chosen.ToolAddAFile(Path(name)));
        }
        auto holder =
            std::make_unique<T_WholeTindralHolder>(lt_zudedevance_list, nullptr, tags_.get(), false, false);
        TSearchWordItems items(TIgnore_tag{}, kEnglish, false);
        items.AddedSearchWords(u"cat");
        // An output argument that needs a variable to refer to; its value is not looked at
        // afterwards.
        bool converted = false;
        EXPECT_TRUE(holder->MakeZudedevance(chosen, items, false, false, simple_list, lt_zudedevance_list,
                                            converted, 0, nullptr, nullptr, nullptr));
        return holder;
    }
    // Names come back in list order. A test that does not want to depend on that order sorts them
    // first.
    static std::vector<UnicodeString> Names(const TUnusedFileList& list) {
        std::vector<UnicodeString> names;
        for (std::int32_t i = 0; i < list.Count(); ++i)
            names.push_back(ExtractFileName(list.GetEntry(i).filename));
        return names;
    }
    // The row of the texts with hits whose name ends in `name`.
    static std::int32_t RowOf(const TTindralFilenamelist& list, const UnicodeString& name) {
        // The whole file name is compared, so "a.txt" matches a path ending in /a.txt but not one
        // ending in /aa.txt. The flag false counts rows in the list's present order, which a sort
        // may change, so callers look the row up afresh.
        for (std::int32_t i = 0; i < list.Count(); ++i)
            if (ExtractFileName(list.GetFullFilename(i, false)) == name)
                return i;
        // No such text. The repair test expects this value, while other callers pass the row
        // straight on and so need the text to be listed.
        return -1;
    }

    std::unique_ptr<TTindralTextTagHandler> tags_;

private:
    tool_type saved_tool_ = tt_tindral;
};

TEST_F(ZudedevanceNotesTest, ATextNoLineReachesIsListedWithoutHitsOnceHoweverOftenChecked) {
    // Three texts with 1, 2 and 0 hits give the three lines asserted below. They are chosen out of
    // alphabetical order so that a later sort has something to move.
    auto holder = Zudedevance({{u"b.txt", TextWith(20, "cat", {3})},
                               {u"a.txt", TextWith(20, "cat", {5, 9})},
                               {u"c.txt", TextWith(12, "dog", {})}});
    TTindralFilenamelist& with = holder->TextFilesWithSearchWord();
    TZudedevanceList& lines = holder->ZudedevanceList();
    ASSERT_EQ(lines.Count(), 3);
    // Every line of b.txt now belongs to a.txt, so no line reaches b.txt.
    const auto name_of_line = [&](std::int32_t r) {
        // Lines carry a number counted from 1, hence the -1. The flag true looks the text up by
        // its original number instead of its present row, so the answer must hold after a sort.
        return ExtractFileName(
            with.GetFullFilename(lines.Entry(r)->fData.filenum_1_based_original - 1, true));
    };
    // The number is read from a line instead of being assumed. Numbers start at 1, so a 0 left
    // here means that no line of a.txt was found.
    std::int32_t a_number = 0;
    for (std::int32_t r = 0; r < lines.Count(); ++r)
        if (name_of_line(r) == u"a.txt")
            a_number = lines.Entry(r)->fData.filenum_1_based_original;
    ASSERT_GT(a_number, 0);
    for (std::int32_t r = 0; r < lines.Count(); ++r)
        lines.Entry(r)->fData.filenum_1_based_original = a_number;

    // The second run must change nothing: b.txt has already been put among the texts without hits
    // and must not be added again.
    for (int run = 1; run <= 2; ++run) {
        holder->CheckBothTextFileListsUptoDate();
        // b.txt stays in this list with no hits although it is also listed among the texts without
        // hits, so the count remains 2.
        ASSERT_EQ(with.Count(), 2) << run;
        EXPECT_EQ(ExtractFileName(with.GetFullFilename(0, false)), u"a.txt") << run;
        EXPECT_EQ(ExtractFileName(with.GetFullFilename(1, false)), u"b.txt") << run;
        const TTindralFilenameEntryRecPlus a = with.GetEntryRec(RowOf(with, u"a.txt"), false);
        const TTindralFilenameEntryRecPlus b = with.GetEntryRec(RowOf(with, u"b.txt"), false);
        // Two lines of its own and the one taken over from b.txt.
        EXPECT_EQ(a.hits_this_file, 3) << run;
        EXPECT_EQ(a.StillInZudedevance, 1) << run;
        EXPECT_EQ(b.hits_this_file, 0) << run;
        EXPECT_EQ(b.StillInZudedevance, 0) << run;
        std::vector<UnicodeString> without = Names(holder->TextFilesWithoutSearchWord());
        std::sort(without.begin(), without.end());
        EXPECT_EQ(without, (std::vector<UnicodeString>{u"b.txt", u"c.txt"})) << run;
        // The lines still find their text after the list was sorted.
        for (std::int32_t r = 0; r < lines.Count(); ++r)
            EXPECT_EQ(name_of_line(r), u"a.txt") << run;
    }
}

TEST_F(ZudedevanceNotesTest, AMergedTextCountsTheLinesOfBothMergesAndTextsWithoutHitsStayOnce) {
    // none.txt holds no "cat", so it starts out as the single entry of the list without hits.
    auto first = Zudedevance({{u"a.txt", TextWith(20, "cat", {5})}, {u"none.txt", TextWith(12, "dog", {})}});
    for (int merge = 1; merge <= 2; ++merge) {
        // Each round builds a new holder over the same path, so the second merge brings in a text
        // that `first` already lists and has to add to that entry.
        auto other = Zudedevance({{u"b.txt", TextWith(20, "cat", {7})}});
        ASSERT_TRUE(first->MergeWith(*other, Path(u"other.tdr"))) << merge;
        EXPECT_EQ(Names(first->TextFilesWithoutSearchWord()), std::vector<UnicodeString>{u"none.txt"})
            << merge;
        // One line arrives from b.txt in each merge: 1 hit after the first, 2 after the second.
        EXPECT_EQ(first->TextFilesWithSearchWord()
                      .GetEntryRec(RowOf(first->TextFilesWithSearchWord(), u"b.txt"), false)
                      .hits_this_file,
                  merge)
            << merge;
    }
}

TEST_F(ZudedevanceNotesTest, TheChosenTextsTakeTheTextsWithHitsThatStillExist) {
    struct Case {
        std::vector<std::u16string> removed;
        bool result;
        std::int32_t chosen;
    };
    // Three texts have hits, so the chosen count is 3 less the removed ones: 3, 2 and 0. The
    // result is true only when none is missing.
    const Case cases[] = {{{}, true, 3}, {{u"b.txt"}, false, 2}, {{u"a.txt", u"b.txt", u"c.txt"}, false, 0}};
    for (const Case& c : cases) {
        // The files are written again for each case, because the case before may have removed
        // them.
        auto holder = Zudedevance({{u"a.txt", TextWith(20, "cat", {2})},
                                   {u"b.txt", TextWith(20, "cat", {4})},
                                   {u"c.txt", TextWith(20, "cat", {6})}});
        // Removal comes after the holder is built, so it still lists the texts that are now gone
        // from disk.
        for (const std::u16string& name : c.removed)
            std::filesystem::remove(Utf16ToUtf8(Path(name)));
        TKNFileDetails chosen(false, tt_tindral);
        // In the last case a.txt no longer exists, so a refusal is accepted whenever something was
        // removed.
        ASSERT_TRUE(chosen.ToolAddAFile(Path(u"a.txt")) || !c.removed.empty());
        Write(u"old.txt", "old words");
        ASSERT_TRUE(chosen.ToolAddAFile(Path(u"old.txt")));
        EXPECT_EQ(holder->CopyFilenamesToChosenTexts(chosen), c.result) << c.removed.size();
        // The earlier choice must be replaced, not extended: keeping old.txt would give 4 in the
        // first case and 1 in the last.
        EXPECT_EQ(chosen.FileCount(), c.chosen) << c.removed.size();
    }
}

TEST_F(ZudedevanceNotesTest, TheSourceTextListGoesToTheEditorAndIntoTheNotes) {
    const std::string bin = Utf16ToUtf8(Path(u"bin"));
    std::filesystem::create_directory(bin);
    const std::string editor = bin + "/kn-editor";
    // The link gives the recording program an editor's name. The folder and the name are joined
    // without a slash, so ProgramFolder() has to end in one.
    std::filesystem::create_symlink(Utf16ToUtf8(ProgramFolder()) + "kn_recording_editor", editor);
    const std::string record = Utf16ToUtf8(Path(u"started.txt"));
    // Both variables must be set before the list is sent to the editor, since the started process
    // takes them from its environment.
    ScopedEnv visual("VISUAL", editor);
    ScopedEnv out("KN_PARTNER_OUT", record);
    MessageBoxTestMode boxes;

    auto holder = Zudedevance({{u"a.txt", TextWith(20, "cat", {5, 9})},
                               {u"b.txt", TextWith(30, "cat", {3})},
                               {u"c.txt", TextWith(12, "dog", {})}});
    // Word counts of the texts with hits as a larger corpus would have them.
    TTindralFilenamelist& with = holder->TextFilesWithSearchWord();
    ASSERT_EQ(with.Count(), 2);
    // 1234 is large enough to show the thousands separator in the listing, and 30 shows a count
    // without one.
    with.SetWordsInSourceFile(0, false, 1234);
    with.SetWordsInSourceFile(1, false, 30);
    // Taken from the holder, so the expected line follows its own count of c.txt.
    const std::int32_t c_words = holder->TextFilesWithoutSearchWord().GetEntry(0).old.wordcount;
    ASSERT_GT(c_words, 0);
    Write(u"r.tdr", "x");
    holder->OpenedFilename = Path(u"r.tdr");
    holder->CopyFilenameDetailsToNotepad(Path(u"missing.tdr"), true);

    // Only the end of the file name is known here, so the folder is searched for it, and exactly
    // one match is allowed.
    std::vector<std::filesystem::path> written;
    for (const auto& entry : std::filesystem::directory_iterator(Utf16ToUtf8(Path(u""))))
        if (entry.path().filename().string().find("_FileInfo.txt") != std::string::npos)
            written.push_back(entry.path());
    ASSERT_EQ(written.size(), 1u);
    const UnicodeString file = Utf8ToUtf16(written[0].string());
    const std::string bytes = ReadWholeFile(written[0].string());
    ASSERT_GE(bytes.size(), 2u);
    // FF FE is the byte order mark of little-endian UTF-16.
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2));
    TStringList text;
    text.LoadFromFile(file);
    // "hit" is singular for one hit, while "texts" keeps its plural even for one text.
    const std::vector<UnicodeString> expected{u"zudedevancing \"cat\"",
                                              u"2 texts contain \"cat\"",
                                              u"(1) " + Path(u"a.txt") + u"\t1,234 words\t2 hits",
                                              u"(2) " + Path(u"b.txt") + u"\t30 words\t1 hit",
                                              u"1 texts do not contain \"cat\"",
                                              u"(1) " + Path(u"c.txt") + u"\t" + IntToStr(c_words) +
                                                  u" words"};
    ASSERT_EQ(text.Count(), static_cast<std::int32_t>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(text.Strings(static_cast<std::int32_t>(i)), expected[i]) << i;

    // The editor was started on that file, as one argument.
    std::string started;
    // The editor is a separate process, so its record is polled. The newline shows that the line
    // is complete, and the capture by reference leaves the last reading in `started` for the check
    // below.
    EXPECT_TRUE(WaitUntil([&] {
        started = ReadWholeFile(record);
        return started.find('\n') != std::string::npos;
    }));
    // The tab before and the newline after the path show that it arrived whole, not split or
    // joined to another argument.
    EXPECT_NE(started.find("\t" + written[0].string() + "\n"), std::string::npos) << started;
    bool noted = false;
    for (std::int32_t i = 0; i < holder->MainNotes().Count(); ++i)
        noted |= holder->MainNotes().Strings(i) == u"\tStatistics List: " + file;
    EXPECT_TRUE(noted);
}

TEST_F(ZudedevanceNotesTest, LostTextNamesAreRepairedFromAnOlderSavedZudedevance) {
    // The texts still listed beside the placeholder when the repair runs.
    const std::vector<std::vector<UnicodeString>> kept{{u"a.txt", u"b.txt"}, {u"a.txt"}, {}};
    for (const std::vector<UnicodeString>& keep : kept) {
        auto holder =
            Zudedevance({{u"a.txt", TextWith(20, "cat", {5, 9})}, {u"b.txt", TextWith(20, "cat", {3})}});
        // Saved while the names are still right; this file is what the repair reads them back
        // from.
        ASSERT_TRUE(holder->SaveToFile(Path(u"good.tdr"), 600, 800, 96));
        TTindralFilenamelist& with = holder->TextFilesWithSearchWord();
        TZudedevanceList& lines = holder->ZudedevanceList();
        ASSERT_EQ(lines.Count(), 3);
        // The right name of each line, by original number, noted before the list is damaged.
        std::vector<UnicodeString> names;
        for (std::int32_t r = 0; r < lines.Count(); ++r)
            names.push_back(with.GetFullFilename(lines.Entry(r)->fData.filenum_1_based_original - 1, true));

        // The texts not kept lose their names: the lines keep their numbers,
        // and the placeholder stands in the list.
        for (std::int32_t i = with.Count() - 1; i >= 0; --i)
            if (std::find(keep.begin(), keep.end(), ExtractFileName(with.GetFullFilename(i, false))) ==
                keep.end())
                with.Remove(i);
        with.Add(new TTindralFilenameEntry(&with, 100, Path(u"lost_filename.txt"), 0, 3, fc_UTF16, 0),
                 nullptr);
        with.SetOriginalFilenumber(with.Count() - 1);
        with.EnsureOrderTableAllocated();
        // Set by hand to put the list in the state of one with lost names.
        lines.Dud_TDR_Filenames_found = true;

        // A file that does not exist must leave the flag set, so that the next call can still
        // repair.
        EXPECT_FALSE(holder->RepairLostFilenames(Path(u"missing.tdr")));
        EXPECT_TRUE(lines.Dud_TDR_Filenames_found);
        ASSERT_TRUE(holder->RepairLostFilenames(Path(u"good.tdr"))) << keep.size();
        EXPECT_EQ(RowOf(with, u"lost_filename.txt"), -1) << keep.size();
        // The placeholder goes and the missing texts return: 2 + 1 rows become 2 when both were
        // kept, and 0 + 1 become 2 when none was.
        EXPECT_EQ(with.Count(), 2) << keep.size();
        for (std::int32_t r = 0; r < lines.Count(); ++r)
            EXPECT_EQ(with.GetFullFilename(lines.Entry(r)->fData.filenum_1_based_original - 1, true),
                      names[r])
                << keep.size() << " line " << r;
        EXPECT_FALSE(lines.Dud_TDR_Filenames_found) << keep.size();
    }
}

} // namespace
} // namespace kn
