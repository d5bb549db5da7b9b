// The word-list holder's detailed consistency list: made from saved word
// lists (plain and zipped, in two languages, lemmatised, large and stored in
// descending order), saved as a ".lst" of its own type and read back, and
// merged with another holder's; and the merging of index relationships.
#include "core/devodore_stuff/detailed_consistency.h"
#include "core/devodore_stuff/devodore_holder.h"
#include "core/devodore_stuff/devodore_indexer.h"
#include "core/devodore_stuff/tests/devodore_test_support.h"
#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/kvane_minimal_progress.h"
#include "genpack1/Kdef.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/work_KN_base_edits.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/zip/zip_archive.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kn {
namespace devodore_holder_consistency_test {

// The tests here write small texts, count them into word lists, save those as files and hand the
// file names to MakeDetailedConsistencyList, so what is compared has been through the disk. The
// resulting rows and file relations are copied into plain structs and checked against figures
// worked by hand from the texts. The language, the consistency minimums and the current tool are
// shared settings, so SetUp fixes them before a holder is made. Holders also take a plain pointer
// to the fixture's tag handler, which has to outlive them. The last test uses no word lists and
// builds relationship lists row by row instead.
constexpr std::uint32_t kEnglish = 1033;
constexpr std::uint32_t kFrench = 1036;

// One word's row: freqs has a place for each list compared, in the order the lists were used,
// n_files is how many of them hold the word and total is the sum of freqs. ANT at 2 in the first
// list and 4 in the second gives {2, 4}, 2 files, total 6.
struct ConsistencyRow {
    std::vector<std::int32_t> freqs;
    std::uint32_t n_files = 0;
    std::uint32_t total = 0;
    std::uint32_t lemmas = 0;
    bool operator==(const ConsistencyRow&) const = default;
};
using ConsistencyRows = std::map<std::string, ConsistencyRow>;

std::ostream& operator<<(std::ostream& os, const ConsistencyRow& r) {
    os << "[";
    for (const std::int32_t f : r.freqs)
        os << f << " ";
    return os << "] files " << r.n_files << " total " << r.total << " lemmas " << r.lemmas;
}

// Keyed by the word, so a comparison does not depend on the order in which the list holds its
// rows.
ConsistencyRows RowsOf(TDetailedConsistencyList& list) {
    ConsistencyRows rows;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const TDetailedConsistency_rec_Jan2020 d = list.DetailedConsistencyData(i);
        rows[Utf16ToUtf8(list.Entry(i)->MainWordOnly())] = {d.freqs, d.n_wlist_files, d.row_total,
                                                            d.lemma_count};
    }
    return rows;
}

// How alike two of the lists are. The totals count types, not running words, and value is twice
// the matches over the two totals: 2 matches with 3 and 2 types give 2 x 2 / (3 + 2) = 0.8. The
// defaulted comparison takes value exactly, so an expected figure must be written as the same
// float.
struct Relation {
    std::string file1;
    std::string file2;
    std::int32_t matches = 0;
    std::int32_t total1 = 0;
    std::int32_t total2 = 0;
    float value = 0;
    bool operator==(const Relation&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Relation& r) {
    return os << r.file1 << "/" << r.file2 << " matches " << r.matches << " totals " << r.total1 << ","
              << r.total2 << " value " << r.value;
}

// Keeps the order of the relations list, unlike RowsOf, so the tests also fix which file of a pair
// comes first.
std::vector<Relation> RelationsOf(TDetailedConsistencyList& list) {
    std::vector<Relation> relations;
    TDetailedConsistencyRelationsList& rl = list.RelationsList();
    for (std::int32_t i = 0; i < rl.Count(); ++i) {
        const TInterFileRelation& r = rl.Entry(i)->dcr_data;
        relations.push_back({Utf16ToUtf8(r.file1_name), Utf16ToUtf8(r.file2_name), r.word_type_matches,
                             r.file1_Total, r.file2_total, r.relation});
    }
    return relations;
}

// The text may stand anywhere within a note, so a caller need not know what else the line
// contains.
bool NotesHold(const TStringList& notes, const UnicodeString& text) {
    for (int i = 0; i < notes.Count(); ++i)
        if (notes.Strings(i).find(text) != UnicodeString::npos)
            return true;
    return false;
}

// The tests dereference the result within the call itself; the temporary list lives until that
// full expression ends, so it is there for as long as the call runs.
std::unique_ptr<TStringList> Names(const std::vector<UnicodeString>& names) {
    auto list = std::make_unique<TStringList>();
    for (const UnicodeString& name : names)
        list->Add(name);
    return list;
}

class DetailedConsistencyHolderTest : public TempFileFixture {
protected:
    DetailedConsistencyHolderTest() : TempFileFixture(u"devodore_consistency") {}

    // The tool is noted before anything else changes, so that TearDown puts back the one from
    // before the test.
    void SetUp() override {
        TempFileFixture::SetUp();
        saved_tool_ = current_tool_var;
        test_support::StartWordListHolderTest();
        TDetConsistSettings consistency;
        GetDetailedConsistencySettings(consistency);
        // A word must be in at least two lists to get a row, but a single occurrence in a list is
        // enough. The expected rows depend on both: CAT, found in one list, is dropped, while GO
        // at 1 in a list still counts.
        consistency.User_settings.min_devodores = 2;
        consistency.User_settings.min_freq = 1;
        SetDetailedConsistencySettings(consistency);
        SetFixedRandomizeSeed(7);
        tags_ = std::make_unique<TTextTagHandler>(kEnglish, 1252);
    }
    // The holders are locals of the test bodies and so are gone by now; only then may the tag
    // handler they point to be released.
    void TearDown() override {
        SetFixedRandomizeSeed(std::nullopt);
        tags_.reset();
        global_panic_state = panic_no_panic;
        current_tool_var = saved_tool_;
        TempFileFixture::TearDown();
    }

    // Reads the whole record, changes the language and writes it back, so the other text settings
    // stay as they were.
    static void SetLanguage(std::uint32_t lcid) {
        TTextsett_rec32 settings{};
        GetTextSettings(settings);
        settings.language_info.lcid = lcid;
        SetTextSettings(settings);
    }
    // The holder gets its language from the shared text settings at this point, so a test wanting
    // another language has to set it before calling. The tag handler is passed without ownership.
    std::unique_ptr<T_WholeDevodoreHolder> NewHolder(TKorvaneList type = lt_word_list) {
        return std::make_unique<T_WholeDevodoreHolder>(nullptr, nullptr, type, false, false, tags_.get(),
                                                       nullptr);
    }
    // The text counted into a word list of the language, saved under name.
    std::unique_ptr<T_WholeDevodoreHolder>
    WordListOf(const std::u16string& text_name, const std::string& text, std::uint32_t lcid = kEnglish) {
        Write(text_name, text);
        // The language is needed only while the holder is being made; it is put back to English
        // before the counting, and the holder still counts and saves as French when asked to.
        // Later holders thus start in English. The checks below are EXPECT because ASSERT cannot
        // be used in a function that returns a value.
        SetLanguage(lcid);
        auto holder = NewHolder();
        SetLanguage(kEnglish);
        TKNFileDetails chosen(false, tt_devodore);
        EXPECT_TRUE(chosen.ToolAddAFile(Path(text_name)));
        std::int32_t converted = -1;
        EXPECT_TRUE(holder->MakeDevodore(chosen, simple_list, lt_word_list, converted));
        return holder;
    }
    // The text is written beside the list under the same base name, l1.txt for l1.lst, so lists of
    // different names rest on different texts. A failed ASSERT here leaves this helper only; the
    // calling test goes on.
    void SaveWordList(const std::u16string& name, const std::string& text, std::uint32_t lcid = kEnglish) {
        auto holder = WordListOf(ChangeFileExt(name, u".txt"), text, lcid);
        ASSERT_TRUE(holder->SaveToFile(Path(name), 0, 0, 0));
    }
    // L1 {ANT 2, BEE 5, CAT 1} and L2 {ANT 4, BEE 2} in English, with
    // {BEE 1, COW 3} in French between them.
    std::unique_ptr<T_WholeDevodoreHolder> ConsistencyOfTwoLanguages() {
        // The French list is put between the English ones so that leaving it out must also close
        // the gap: l2 has to become the second column, not the third. BEE is in all three, so a
        // count of 1 from the French list would show up if it were let in.
        SaveWordList(u"l1.lst", "ant ant bee bee bee bee bee cat");
        SaveWordList(u"fr.lst", "bee cow cow cow", kFrench);
        SaveWordList(u"l2.lst", "ant ant ant ant bee bee");
        auto holder = NewHolder();
        EXPECT_TRUE(
            holder->MakeDetailedConsistencyList(*Names({Path(u"l1.lst"), Path(u"fr.lst"), Path(u"l2.lst")})));
        return holder;
    }

    std::unique_ptr<TTextTagHandler> tags_;

private:
    tool_type saved_tool_ = tt_devodore;
};

// The texts are in lower case and the lists hold their words in capitals. ANT is 2 + 4 = 6 and BEE
// 5 + 2 = 7.
const ConsistencyRows kRowsOfL1AndL2 = {{"ANT", {{2, 4}, 2, 6, 0}}, {"BEE", {{5, 2}, 2, 7, 0}}};

TEST_F(DetailedConsistencyHolderTest, ListsOfTheFirstListsLanguageAreComparedAndTheOthersNamedAsNotComputed) {
    // The suggested file name ends in a stamp that goes down to the minute. The time is taken
    // before and after the run, and either is accepted, as the minute may change in between.
    const UnicodeString before = FormatDateTime(u"ddmmhhnn", Now());
    auto holder = ConsistencyOfTwoLanguages();
    const UnicodeString after = FormatDateTime(u"ddmmhhnn", Now());
    TDetailedConsistencyList& list = holder->DetailedConsistencyList();

    EXPECT_EQ(holder->MainFile.ListType, lt_detailed_consistency_list);
    EXPECT_EQ(RowsOf(list), kRowsOfL1AndL2) << "CAT is in one list only, COW in the French one";
    EXPECT_EQ(list.NFiles(), 2);
    // Running words of the lists used: 2 + 5 + 1 = 8 in l1 and 4 + 2 = 6 in l2.
    EXPECT_EQ(list.DetConsistSettings.file_token_counts, (std::vector<std::int32_t>{8, 6}));
    // ANT and BEE match, out of 3 types in l1 and 2 in l2. CAT counts towards the total of l1
    // although it has no row.
    EXPECT_EQ(RelationsOf(list), (std::vector<Relation>{{"l1.lst", "l2.lst", 2, 3, 2, 0.8f}}));
    ASSERT_EQ(holder->dud_compute_files->Count(), 1);
    EXPECT_EQ(holder->dud_compute_files->Strings(0), Path(u"fr.lst"));

    const UnicodeString folder = Path(u"");
    // The number in the name is that of the files asked for, so it is 3 here although only two
    // lists were used.
    const UnicodeString prefix = folder + u"consistency_(3_files)_";
    ASSERT_EQ(holder->SuggestedFilename.substr(0, prefix.size()), prefix);
    const UnicodeString stamp = holder->SuggestedFilename.substr(prefix.size());
    EXPECT_TRUE(stamp == before || stamp == after) << Utf16ToUtf8(stamp);

    EXPECT_EQ(list.GridHeadings()->GetColumnName(kDCFirstFileColumn), u"l1");
    EXPECT_EQ(list.GridHeadings()->GetColumnName(kDCFirstFileColumn + 1), u"l2");
    EXPECT_TRUE(NotesHold(holder->MainNotes(), u"based on l1.lst, l2.lst"));
    EXPECT_EQ(holder->DevodoreCounts().entries_count, 3 + 2) << "the type counts of the lists used";
    EXPECT_EQ(holder->Stats().Count(), 2) << "the statistics of each list used";
    EXPECT_TRUE(list.StoredListInfo().GetNTextsChecked());
    EXPECT_EQ(holder->TextSettings_Language().lcid, kEnglish);
    // The grids know both lists.
    bool lists_registered = false;
    bool relations_registered = false;
    for (std::int32_t i = 0; i < holder->KNBaseLists().Count(); ++i) {
        lists_registered = lists_registered || holder->KNBaseLists().Items(i) == &list;
        relations_registered =
            relations_registered || holder->KNBaseLists().Items(i) == &list.RelationsList();
    }
    EXPECT_TRUE(lists_registered && relations_registered);
}

TEST_F(DetailedConsistencyHolderTest, ASecondRunReplacesTheListAndItsStatistics) {
    auto holder = ConsistencyOfTwoLanguages();
    SaveWordList(u"l3.lst", "ant eel eel");
    // The same holder is used again. Results added to the earlier ones instead of replacing them
    // would show as 4 statistics rather than 2, and as 9 entries rather than 4.
    ASSERT_TRUE(holder->MakeDetailedConsistencyList(*Names({Path(u"l2.lst"), Path(u"l3.lst")})));
    TDetailedConsistencyList& list = holder->DetailedConsistencyList();
    EXPECT_EQ(RowsOf(list), (ConsistencyRows{{"ANT", {{4, 1}, 2, 5, 0}}}));
    EXPECT_EQ(RelationsOf(list), (std::vector<Relation>{{"l2.lst", "l3.lst", 1, 2, 2, 0.5f}}));
    EXPECT_EQ(holder->Stats().Count(), 2);
    EXPECT_EQ(holder->Stats().Overall_stats.base.overall_token_count, 6 + 3);
    EXPECT_EQ(holder->DevodoreCounts().entries_count, 2 + 2);
}

TEST_F(DetailedConsistencyHolderTest, ATextInTwoWordListsLeavesTheTextsUnchecked) {
    SaveWordList(u"a.lst", "ant bee");
    // Counts a.txt a second time, with the same contents, and saves it under another list name.
    // The two lists differ as files but rest on one text, which is what clears the flag that the
    // first test finds set.
    auto same = WordListOf(u"a.txt", "ant bee");
    ASSERT_TRUE(same->SaveToFile(Path(u"again.lst"), 0, 0, 0));
    auto holder = NewHolder();
    ASSERT_TRUE(holder->MakeDetailedConsistencyList(*Names({Path(u"a.lst"), Path(u"again.lst")})));
    EXPECT_FALSE(holder->DetailedConsistencyList().StoredListInfo().GetNTextsChecked());
}

// Lists of a zip are read in the order of their short names, empty members
// left out; files that hold no word list of this tool are skipped.
TEST_F(DetailedConsistencyHolderTest, ZippedListsComeInNameOrderAndUnusableFilesAreSkipped) {
    SaveWordList(u"b.lst", "ant bee bee");
    SaveWordList(u"a.lst", "ant ant bee");
    SaveWordList(u"plain.lst", "ant bee bee bee");
    {
        TZipArchive zip;
        zip.Create(Path(u"lists.zip"));
        // Added before a.lst and inside a folder, so neither the order in the zip nor the full
        // member name would put a.lst first; only the short names do.
        zip.AddMember(u"sub/b.lst", Read(u"b.lst"));
        zip.AddMember(u"empty.lst", "");
        zip.AddMember(u"a.lst", Read(u"a.lst"));
        zip.AddMember(u"junk.lst",
                      "not a word list at all, but long enough to be read as one: " + std::string(64, 'x'));
        zip.Close();
    }
    Write(u"garbage.lst", std::string(200, '\x07'));
    // A result of another tool: the word list's bytes under another signature.
    std::string other_tool = Read(u"plain.lst");
    // XOR with a value other than zero changes the byte whatever it was. The rest stays a readable
    // word list, so only the signature can be the ground for skipping it.
    other_tool[0] ^= 0x5A;
    Write(u"other_tool.lst", other_tool);

    auto holder = NewHolder();
    ASSERT_TRUE(holder->MakeDetailedConsistencyList(
        *Names({Path(u"lists.zip"), Path(u"missing.lst"), Path(u"garbage.lst"), Path(u"other_tool.lst"),
                Path(u"plain.lst")})));
    TDetailedConsistencyList& list = holder->DetailedConsistencyList();
    ASSERT_EQ(list.NFiles(), 3);
    // The columns are a, b and plain: the zip's lists stand where the zip was named, before the
    // plain file. ANT is 2 + 1 + 1 = 4 and BEE 1 + 2 + 3 = 6.
    EXPECT_EQ(RowsOf(list), (ConsistencyRows{{"ANT", {{2, 1, 1}, 3, 4, 0}}, {"BEE", {{1, 2, 3}, 3, 6, 0}}}));
    EXPECT_EQ(list.GridHeadings()->GetColumnName(kDCFirstFileColumn), u"a");
    EXPECT_EQ(list.GridHeadings()->GetColumnName(kDCFirstFileColumn + 1), u"b");
    EXPECT_EQ(list.GridHeadings()->GetColumnName(kDCFirstFileColumn + 2), u"plain");
    // Skipped files are not named here; the list in another language was, in the first test.
    EXPECT_TRUE(holder->dud_compute_files->Count() == 0);
}

TEST_F(DetailedConsistencyHolderTest, NoUsableWordListMakesNothing) {
    Write(u"garbage.lst", std::string(100, 'g'));
    auto holder = NewHolder();
    EXPECT_FALSE(holder->MakeDetailedConsistencyList(*Names({Path(u"garbage.lst"), Path(u"missing.lst")})));
    // A failed run must leave the holder the word-list type it was made with, hold no rows, and
    // not leave the busy flag set, which is shared by the whole program.
    EXPECT_EQ(holder->MainFile.ListType, lt_word_list);
    EXPECT_EQ(holder->DetailedConsistencyList().Count(), 0);
    EXPECT_FALSE(Global_Busy_Dont_Show_Data);
}

// A word joined under another as its lemma counts with that word only.
TEST_F(DetailedConsistencyHolderTest, FormsJoinedUnderALemmaAddToItsFrequencyAndLemmaCount) {
    auto lemmatised = WordListOf(u"l.txt", "go go go went went bee");
    TKNDevoDore& words = lemmatised->WLWords();
    // The rows are looked up by word, as their order is not taken for granted; -1 stands for not
    // found and is ruled out before joining.
    std::int32_t go = -1;
    std::int32_t went = -1;
    for (std::int32_t i = 0; i < words.Count(); ++i) {
        if (words.Entry(i)->MainWordOnly() == u"GO")
            go = i;
        if (words.Entry(i)->MainWordOnly() == u"WENT")
            went = i;
    }
    ASSERT_TRUE(go >= 0 && went >= 0);
    // WENT's 2 are added to GO's 3, so GO enters the comparison at 5 and, with 1 in the plain
    // list, totals 6. WENT then remains as a word of its own in the plain list alone, below the
    // minimum of two lists.
    ASSERT_TRUE(TKNListEdits(words).Join(go, went, false));
    ASSERT_TRUE(lemmatised->SaveToFile(Path(u"lemmas.lst"), 0, 0, 0));
    SaveWordList(u"plain.lst", "go went bee");

    auto holder = NewHolder();
    ASSERT_TRUE(holder->MakeDetailedConsistencyList(*Names({Path(u"lemmas.lst"), Path(u"plain.lst")})));
    EXPECT_EQ(RowsOf(holder->DetailedConsistencyList()),
              (ConsistencyRows{{"BEE", {{1, 1}, 2, 2, 0}}, {"GO", {{5, 1}, 2, 6, 2}}}))
        << "WENT is in the second list only once it is joined under GO in the first";
}

TEST_F(DetailedConsistencyHolderTest, ALargeListSavedInDescendingOrderTakesPart) {
    constexpr std::int32_t kTypes = 50000;
    // Counting one word gives a properly made holder; its only row is then cleared and the large
    // list put in its place.
    auto large = WordListOf(u"large.txt", "seed");
    TKNDevoDore& words = large->WLWords();
    words.ClearButNotGridHeadings();
    // Four letters, "AAAA" for 0, "AAAB" for 1 and so on.
    const auto word_of = [](std::int32_t i) {
        // Writes the number in base 26 from the last letter backwards: 27 leaves 1 twice and
        // becomes "AABB". Four letters allow 456976 words, so the 50000 are all different. The
        // test k-- > 0 looks at k before lowering it, so the unsigned index ends after 0 without
        // being used again.
        std::u16string word(4, u'A');
        for (std::size_t k = 4; k-- > 0; i /= 26)
            word[k] = static_cast<char16_t>(u'A' + i % 26);
        return word;
    };
    // Rows go in from the highest word to the lowest, which is the order under test. The
    // frequencies run from 1 to 7 in turn, so AAAA has 1 and AAAB has 2.
    for (std::int32_t i = kTypes - 1; i >= 0; --i) {
        auto* row = new TDevodoreEntry(&words);
        row->SetTextsStr(word_of(i), u"", u"");
        row->data.f = 1 + i % 7;
        row->data.n_files = 1;
        words.Add(row);
    }
    // The frequency order of the rows as they stand, so that the list reads
    // back in the order it was stored.
    words.fFreqNums.resize(static_cast<std::size_t>(kTypes));
    // Starts as the row numbers in order and is then sorted by falling frequency. It must hold
    // each row number once; the stable sort keeps rows of equal frequency in their stored order.
    for (std::int32_t i = 0; i < kTypes; ++i)
        words.fFreqNums[static_cast<std::size_t>(i)] = i;
    std::stable_sort(
        words.fFreqNums.begin(), words.fFreqNums.end(),
        [&words](std::int32_t a, std::int32_t b) { return words.Entry(a)->data.f > words.Entry(b)->data.f; });
    ASSERT_TRUE(large->SaveToFile(Path(u"large.lst"), 0, 0, 0));
    {
        // Checks the premise before the comparison: if saving or reading had put the rows in
        // ascending order, the rest of the test would show nothing about descending lists.
        auto read = NewHolder();
        ASSERT_TRUE(read->ReadWholeFromFile(Path(u"large.lst"), tt_devodore).b1);
        ASSERT_EQ(read->WLWords().Count(), kTypes);
        ASSERT_EQ(read->WLWords().Entry(0)->MainWordOnly(), word_of(kTypes - 1))
            << "stored in descending order";
    }
    SaveWordList(u"small.lst", "aaaa aaab aaab zebra");

    auto holder = NewHolder();
    ASSERT_TRUE(holder->MakeDetailedConsistencyList(*Names({Path(u"large.lst"), Path(u"small.lst")})))
        << Utf16ToUtf8(Global_FailureMessage);
    TDetailedConsistencyList& list = holder->DetailedConsistencyList();
    // The two shared words are the last rows of the large list and the first of the small one, so
    // they are found only if the stored order is allowed for. ZEBRA is in the small list alone.
    EXPECT_EQ(RowsOf(list), (ConsistencyRows{{"AAAA", {{1, 1}, 2, 2, 0}}, {"AAAB", {{2, 2}, 2, 4, 0}}}));
    ASSERT_EQ(list.RelationsList().Count(), 1);
    EXPECT_EQ(list.RelationsList().Entry(0)->dcr_data.word_type_matches, 2);
    EXPECT_EQ(list.RelationsList().Entry(0)->dcr_data.file1_Total, kTypes);
}

// The ".lst" of a detailed consistency list: the head, the settings, notes
// and text settings, the list and the statistics, and nothing after.
TEST_F(DetailedConsistencyHolderTest, ItsLstHoldsTheListAndStatisticsOnlyAndReadsBackEqual) {
    auto holder = ConsistencyOfTwoLanguages();
    const UnicodeString name = Path(u"consistency.lst");
    ASSERT_TRUE(holder->SaveToFile(name, 0, 0, 0));

    TMemoryStream s;
    const std::string bytes = Read(u"consistency.lst");
    s.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    // Writing leaves the position at the end. From here the sections are read in the order they
    // are stored, each read starting where the one before it stopped, so a section of the wrong
    // size would upset all that follow.
    s.SetPosition(0);
    TCheckSignature check{};
    ASSERT_TRUE(s.ReadWhole(&check, sizeof check));
    EXPECT_EQ(DiskFileType(check), lt_detailed_consistency_list);
    TKorvaneHolderExtraStuffHolder extra;
    ASSERT_TRUE(extra.ReadFromStream(s));
    EXPECT_EQ(extra.MainListCount(), 2);
    TDevodore_settings_rec settings{};
    // Read by the stored length, which is given by a constant of its own and not by the size of
    // the record in memory.
    ASSERT_TRUE(s.ReadWhole(&settings, kDevodoreSettingsStoredBytes));
    TMyStreamableStringlist notes;
    ASSERT_TRUE(notes.ReadFromStream(s));
    TTextsett_rec32 text_settings{};
    ASSERT_TRUE(s.ReadWhole(&text_settings, sizeof text_settings));
    // A holder used only for its empty list and statistics, which are filled straight from the
    // stream without the holder's own reading.
    auto parser = NewHolder();
    ASSERT_TRUE(parser->DetailedConsistencyList().ReadFromStream(s));
    EXPECT_EQ(RowsOf(parser->DetailedConsistencyList()), kRowsOfL1AndL2);
    ASSERT_TRUE(parser->Stats().ReadFromStream(s));
    EXPECT_EQ(s.Position(), s.Size()) << "no key-word sections";

    auto read = NewHolder();
    ASSERT_TRUE(read->ReadWholeFromFile(name, tt_devodore).b1);
    EXPECT_EQ(read->MainFile.ListType, lt_detailed_consistency_list);
    TDetailedConsistencyList& list = read->DetailedConsistencyList();
    EXPECT_EQ(RowsOf(list), kRowsOfL1AndL2);
    EXPECT_EQ(RelationsOf(list), RelationsOf(holder->DetailedConsistencyList()));
    EXPECT_EQ(list.DetConsistSettings.file_token_counts, (std::vector<std::int32_t>{8, 6}));
    EXPECT_EQ(read->Stats().Count(), 2);
    EXPECT_EQ(read->MainNotes().Count(), holder->MainNotes().Count());

    // Cut anywhere in the list or the statistics, the file reads false.
    for (std::size_t n = bytes.size() - 1; n > 57 + 464; n -= 37) {
        Write(u"cut.lst", bytes.substr(0, n));
        EXPECT_FALSE(NewHolder()->ReadWholeFromFile(Path(u"cut.lst"), tt_devodore).b1) << "cut at " << n;
    }
}

TEST_F(DetailedConsistencyHolderTest, MergingMovesRowsOfListsOverAsManyWordLists) {
    auto holder = ConsistencyOfTwoLanguages();
    SaveWordList(u"l3.lst", "cow cow eel");
    SaveWordList(u"l4.lst", "cow eel eel");
    auto other = NewHolder();
    ASSERT_TRUE(other->MakeDetailedConsistencyList(*Names({Path(u"l3.lst"), Path(u"l4.lst")})));
    // Rows come over with their frequencies by position: COW's 2 from l3 and 1 from l4 land in the
    // columns of l1 and l2. They are moved and not copied, so the other holder ends up empty.
    ASSERT_TRUE(holder->MergeWith(*other, Path(u"other.lst")));
    EXPECT_EQ(RowsOf(holder->DetailedConsistencyList()), (ConsistencyRows{{"ANT", {{2, 4}, 2, 6, 0}},
                                                                          {"BEE", {{5, 2}, 2, 7, 0}},
                                                                          {"COW", {{2, 1}, 2, 3, 0}},
                                                                          {"EEL", {{1, 2}, 2, 3, 0}}}));
    EXPECT_EQ(other->DetailedConsistencyList().Count(), 0);

    SaveWordList(u"l5.lst", "fox");
    SaveWordList(u"l6.lst", "fox gnu");
    SaveWordList(u"l7.lst", "fox gnu");
    auto three = NewHolder();
    ASSERT_TRUE(
        three->MakeDetailedConsistencyList(*Names({Path(u"l5.lst"), Path(u"l6.lst"), Path(u"l7.lst")})));
    // Rows with three frequencies do not fit a list of two, so the merge is refused. Both sides
    // must be untouched: the 4 rows here, and FOX and GNU there.
    EXPECT_FALSE(holder->MergeWith(*three, Path(u"three.lst")));
    EXPECT_EQ(holder->DetailedConsistencyList().Count(), 4);
    EXPECT_EQ(three->DetailedConsistencyList().Count(), 2);
}

TEST_F(DetailedConsistencyHolderTest, RelationshipHoldersMergeTheirIndexesRelationshipsOnly) {
    // Adds one pair, its words in the character width the list uses. The row holds them as untyped
    // pointers, so the same flag has to choose both how they are made and which function frees
    // them. They are freed straight after AddRow, so the list must have taken copies, which the
    // words read back after the merge confirm.
    auto pair_row = [](TRelationshipsList& list, const char16_t* w1, const char16_t* w2) {
        TMutualInfo_recFeb2016 d{};
        const bool wide = list.IsTextFormatUnicode();
        d.p1 = wide ? static_cast<void*>(MyNewPChar(w1))
                    : static_cast<void*>(MyNewPAnsichar(Utf16ToUtf8(w1).c_str()));
        d.p2 = wide ? static_cast<void*>(MyNewPChar(w2))
                    : static_cast<void*>(MyNewPAnsichar(Utf16ToUtf8(w2).c_str()));
        d.f1 = 3;
        d.f2 = 2;
        list.AddRow(d);
        Global_DeleteFuncts[wide](d.p1);
        Global_DeleteFuncts[wide](d.p2);
    };
    auto with_index = [&](const std::u16string& file, const char16_t* w1, const char16_t* w2) {
        auto holder = NewHolder(lt_index_relationship_list);
        holder->StartAnIndexHandler(Path(file), ifom_read_only);
        TRelationshipsList* list = holder->IndexHandler()->RelationshipsList();
        // EXPECT, since the lambda returns a value and ASSERT would not compile; the test of the
        // pointer then keeps a missing list from being used.
        EXPECT_NE(list, nullptr);
        if (list)
            pair_row(*list, w1, w2);
        return holder;
    };
    auto mine = with_index(u"a", u"cat", u"dog");
    auto theirs = with_index(u"b", u"red", u"car");
    ASSERT_TRUE(mine->MergeWith(*theirs, Path(u"b.lst")));
    TRelationshipsList& merged = *mine->IndexHandler()->RelationshipsList();
    ASSERT_EQ(merged.Count(), 2);
    std::vector<std::u16string> pairs;
    for (std::int32_t i = 0; i < merged.Count(); ++i)
        pairs.push_back(merged.Entry(i)->Word(1) + u"-" + merged.Entry(i)->Word(2));
    // Sorted so that the check does not depend on where the merge puts the rows that came over.
    std::sort(pairs.begin(), pairs.end());
    EXPECT_EQ(pairs, (std::vector<std::u16string>{u"cat-dog", u"red-car"}));
    EXPECT_EQ(theirs->IndexHandler()->RelationshipsList()->Count(), 0);
    EXPECT_EQ(mine->Stats().Count(), 0) << "only the relationships are merged";

    // No index handler is started for this holder, so the merge has to be refused whichever side
    // lacks one, and the two pairs already merged must remain.
    auto without = NewHolder(lt_index_relationship_list);
    EXPECT_FALSE(mine->MergeWith(*without, Path(u"c.lst")));
    EXPECT_FALSE(without->MergeWith(*mine, Path(u"a.lst")));
    EXPECT_EQ(merged.Count(), 2);
}

} // namespace devodore_holder_consistency_test
} // namespace kn
