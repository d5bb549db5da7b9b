// The key-words database: built from key-word lists made in the test (and
// from ".pmn" files and zips of them), its associates, related clusters,
// merging, follow-up words, centrality, timeline, export and its ".pmn".
#include "core/shell/kn_stats_list.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/zuruvizo_stuff/kwdb.h"
#include "core/zuruvizo_stuff/zuruvizo_holder.h"
#include "genpack1/JulianDateRoutines.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/zip/zip_archive.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Maths_routines_texts.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kn {
namespace kwdb_test {

// One key word of a test list. KWs turns it into a database entry, copying freq into the entry's
// frequency and letting negative choose the sign of the score.
struct Word {
    std::u16string word;
    std::int32_t freq;
    // When true, KWs gives the entry LL -20 and negative_score 1 instead of LL 20 and 0. Words
    // left out of the braces' third place, such as {u"KITE", 3}, are positive.
    bool negative = false;
};

// What a database row says.
struct Row {
    std::string word;
    std::int32_t n_files;
    // The 1-based numbers of the texts the word is key in, in the row's own order. Parallel to
    // freqs: the word occurs freqs[i] times in text number texts[i].
    std::vector<std::int32_t> texts;
    std::vector<std::int32_t> freqs;
    // The row's total over its texts. For texts {2, 3, 4} with freqs {6, 1, 2} it is 6 + 1 + 2 =
    // 9.
    std::int32_t overall;
    // Compares the five fields in full, the two vectors element by element, so a row with the
    // right texts in another order counts as different.
    bool operator==(const Row&) const = default;
};

// Lets googletest print a readable row when a comparison fails, instead of a dump of bytes.
std::ostream& operator<<(std::ostream& os, const Row& r) {
    os << r.word << " n " << r.n_files << " overall " << r.overall << " texts";
    // The loop runs over the texts and checks the index against freqs, so a row whose two vectors
    // differ in length still prints; -1 marks a text without a frequency.
    for (std::size_t i = 0; i < r.texts.size(); ++i)
        os << " " << r.texts[i] << "(" << (i < r.freqs.size() ? r.freqs[i] : -1) << ")";
    return os;
}

// Copies the rows out of the database in their present order. The result is a snapshot that later
// changes to the database do not touch, which is how the merging tests compare a state before and
// after.
std::vector<Row> RowsOf(TKWDBList& db) {
    std::vector<Row> rows;
    for (std::int32_t i = 0; i < db.Count(); ++i) {
        const TKWDB_entry_rec& d = db.Entry(i)->data;
        // The word is turned into UTF-8 so that the expected rows can be written as plain string
        // literals.
        rows.push_back({Utf16ToUtf8(db.Entry(i)->MainWordOnly()), d.n_files, d.KWDB_file_numbers_1Based,
                        d.KW_freqs_0Based, d.overall_tokenfreq});
    }
    return rows;
}

// Finds a row by its exact word, so "x" and "X" are different names here. The pointer leads into
// the vector passed in and is valid only as long as that vector lives and is unchanged; a null
// pointer means there is no such row.
const Row* RowNamed(const std::vector<Row>& rows, const std::string& word) {
    for (const Row& r : rows)
        if (r.word == word)
            return &r;
    return nullptr;
}

// Associates of every row as "WORD>OTHER k strength [texts]".
std::vector<std::string> AssociatesOf(TKWDBList& db) {
    // The lines follow the order of the rows and, within a row, the order of its associates.
    // Comparing two of these vectors therefore checks the order of the associates as well as their
    // values.
    std::vector<std::string> all;
    for (std::int32_t i = 0; i < db.Count(); ++i) {
        TKWDBAssociateList& list = *db.Entry(i)->data.associates;
        for (std::int32_t a = 0; a < list.Count(); ++a) {
            const TKWDBAssociate_rec& d = list.Entry(a)->data;
            std::string line =
                Utf16ToUtf8(db.Entry(i)->MainWordOnly()) + ">" + Utf16ToUtf8(list.Entry(a)->MainWordOnly()) +
                " " + std::to_string(d.n_text_files) + " " + std::to_string(d.association_strength) + " [";
            // Each number is followed by a comma, the last one too, so texts 1 and 2 give
            // "[1,2,]". The expected strings in the tests are written the same way.
            for (std::int32_t t : d.linked_file_numbers)
                line += std::to_string(t) + ",";
            all.push_back(line + "]");
        }
    }
    return all;
}

// A key-word list of one text, in UTF-16 or 8-bit form.
std::unique_ptr<TKeyDevoDore> KWs(const std::vector<Word>& words, const std::u16string& text_name,
                                  bool unicode = true, std::int32_t tokens = 1000, double julian = 0) {
    // The list is built in memory with no file behind it: first the key words, then one statistics
    // entry for the one text they come from.
    auto list = CreateKeyDevoDore(nullptr);
    // The width is set before any word is added because each word's text below is allocated in
    // that same width, 16-bit or in the list's code page.
    list->SetUnicode(unicode);
    for (const Word& w : words) {
        TKeyword_entry_rec d{};
        d.f = {w.freq, 1};
        // The sign of LL and the negative_score flag are set together, so that an entry says the
        // same thing in both places.
        d.LL = w.negative ? -20.0f : 20.0f;
        d.negative_score = w.negative ? 1 : 0;
        d.n_texts = 1;
        d.w = unicode ? static_cast<void*>(MyNewPChar(w.word.c_str()))
                      : NewTextInForm(w.word, false, list->CodePage());
        list->Add(new TKeyWordEntry(list.get(), d));
    }
    TOne_text_stats_rec text;
    text.filename = text_name;
    // The text's size in tokens. The clump percentages are worked out against it: 50 key-word
    // tokens in a text of 1000 are 5 percent.
    text.base.overall_token_count = tokens;
    auto* entry = new TKNBaseStatsEntry(text, &list->KWStats(), false);
    // Zero means that the date is left as the new entry has it, not that the text is undated. A
    // test that needs undated texts has to take the dates away itself.
    if (julian != 0)
        entry->SetTextualDate(julian);
    list->KWStats().Add(entry);
    return list;
}

// The fifteenth of June of the given year. A date in the middle of a year stays within that year
// even if it moves by a few days, so the yearly periods of the timeline are unambiguous.
double Julian(std::int32_t year) {
    return JulianDateRoutines::YearMonthDayToJulianAddingConst({year, 6, 15});
}

// Prepares the global state that building a database depends on, and offers helpers that make
// lists, holders, databases and key-word files. The settings live in shared state and not in the
// fixture, so SetUp writes a known set of them for each test, and a test that wants others calls
// ChangeSettings before it builds.
class KWDBTest : public TempFileFixture {
protected:
    KWDBTest() : TempFileFixture(u"kwdb") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        SetupSharedbufSharing();
        // The defaults go in before the settings are read below, so the fields that SetUp does not
        // name hold default values and not those of the test that ran before.
        SetAllDefaults();
        // The current tool is a global. It is kept here so that TearDown can put it back for
        // whatever runs next in the same process.
        saved_tool_ = current_tool_var;
        current_tool_var = tt_zuruvizo;
        // A stop request left over from elsewhere would cut the computing of associates short, so
        // the state is reset before each test as well as after it.
        global_panic_state = panic_no_panic;
        Global_run_without_error_messages = false;
        StartKvaneMinimalProgress();
        TKeyWord_Database_settings s{};
        // The whole record is read, changed in part and written back; writing a fresh record would
        // wipe the fields not named here.
        GetZuruvizoDatabaseSettings(s);
        // The minimums of 1 let the smallest data count: a word key in a single text makes a row,
        // and a list with one key word is taken.
        s.min_texts_for_database = 1;
        s.associate_min_texts = 1;
        s.min_KWs_per_text = 1;
        s.association_statistic = RelatStat_MI;
        // Mutual information is below zero for words that meet less often than chance would have
        // it. A minimum of -100 lets such weak pairs through, so tests can reason about shared
        // texts alone.
        s.min_association_strength = -100;
        s.max_associate_entries = 50;
        s.max_followups = 20;
        s.clump_match_percent = 0;
        SetZuruvizoDatabaseSettings(s);
        // Made before any holder, because NewHolder hands each holder a plain pointer to this
        // object.
        tags_ = std::make_unique<TTextTagHandler>(1033, 1252);
    }
    void TearDown() override {
        // Repeated here because a test may end while a stop request is still set, and the state is
        // global.
        global_panic_state = panic_no_panic;
        current_tool_var = saved_tool_;
        // Some tests switch the timeline on and do not switch it off again; this is what keeps it
        // from staying on for the next test.
        SetCarryoutProcedureTagBoolean(kTimelineProcedureTag, false);
        // The holders are local to the test bodies and are gone by now, so none of them still
        // points at the tag handler.
        tags_.reset();
        TempFileFixture::TearDown();
    }

    // Changes some fields of the shared settings and leaves the rest as they are. Call it before
    // the database is built: a database already built keeps the results it has, as the test that
    // builds one with 1000 and then one with 3 associates shows.
    static void ChangeSettings(const std::function<void(TKeyWord_Database_settings&)>& change) {
        TKeyWord_Database_settings s{};
        GetZuruvizoDatabaseSettings(s);
        change(s);
        SetZuruvizoDatabaseSettings(s);
    }

    // Makes a holder for the given kind of list. The tag handler is passed as a plain pointer and
    // stays owned by the fixture, so the holder must not outlive the test.
    std::unique_ptr<T_WholeZuruvizoHolder> NewHolder(TKorvaneList type) {
        return std::make_unique<T_WholeZuruvizoHolder>(nullptr, nullptr, type, false, false, tags_.get(),
                                                       nullptr);
    }

    // A database built straight from the lists, one text each.
    std::unique_ptr<T_WholeZuruvizoHolder> Built(const std::vector<std::unique_ptr<TKeyDevoDore>>& lists) {
        // The steps have a fixed order: begin, seed, add each list, finish. Finishing turns the
        // collected words into rows and then computes the associates, so rows can be read only
        // after it.
        auto holder = NewHolder(lt_KW_database_list);
        TKWDBList& db = holder->KWDBList();
        // EXPECT and not ASSERT, since the googletest ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE(db.BeganTheDatabase());
        db.CheckSeed(true);
        // Lists are named by position from 1, so the second is "list2.pmn". The database reports a
        // list it does not take under this name.
        for (std::size_t i = 0; i < lists.size(); ++i)
            db.AddToDatabase(*lists[i], Format(u"list%d.pmn", {static_cast<std::int32_t>(i + 1)}));
        // The total is the database's own count and not lists.size(), because a list that is not
        // taken is not counted: of three lists with one refused, the total passed on is 2.
        db.FinishedTheDatabase(db.database_total_text_files);
        return holder;
    }

    // A key-word file as a key-words run saves it; its full name.
    UnicodeString SavedKWFile(const std::u16string& name, std::unique_ptr<TKeyDevoDore> list) {
        // The holder is of the key-word list type, not a database, so the file has the form that
        // ComputeKWDatabase takes as input.
        auto holder = NewHolder(lt_keyword_list);
        // The list moves into the holder here; the caller's pointer is empty afterwards.
        holder->SetKWsToThis(std::move(list));
        EXPECT_TRUE(holder->SaveToFile(Path(name), 0, 0, 0));
        return Path(name);
    }

    // Wraps file names in the list type that ComputeKWDatabase takes. Their order matters, as it
    // decides the numbers of the texts.
    static std::unique_ptr<TStringList> Names(const std::vector<UnicodeString>& names) {
        auto list = std::make_unique<TStringList>();
        for (const UnicodeString& n : names)
            list->Add(n);
        return list;
    }

    // Must live longer than any holder made by NewHolder, since they refer to it without owning
    // it.
    std::unique_ptr<TTextTagHandler> tags_;

private:
    tool_type saved_tool_ = tt_zuruvizo;
};

// ---------------------------------------------------------------------------
// Building

TEST_F(KWDBTest, AWordKeyInEnoughTextsBecomesARowWithItsTextsAndFrequencies) {
    // Both sides of the limit are tried with the same data. KITE and OTHER are each key in 3
    // texts, so a minimum of 3 keeps both and a minimum of 4 drops both: the limit itself is
    // enough.
    for (const std::int32_t min_texts : {3, 4}) {
        SCOPED_TRACE(min_texts);
        ChangeSettings([&](TKeyWord_Database_settings& s) { s.min_texts_for_database = min_texts; });
        std::vector<std::unique_ptr<TKeyDevoDore>> lists;
        // OTHER is in texts 1, 2 and 3 with 5 + 1 + 2 = 8 tokens; KITE is in texts 2, 3 and 4 with
        // 6 + 1 + 2 = 9.
        lists.push_back(KWs({{u"OTHER", 5}}, u"/c/t1.txt"));
        lists.push_back(KWs({{u"KITE", 6}, {u"OTHER", 1}}, u"/c/t2.txt"));
        lists.push_back(KWs({{u"KITE", 1}, {u"OTHER", 2}}, u"/c/t3.txt"));
        lists.push_back(KWs({{u"KITE", 2}}, u"/c/t4.txt"));
        auto holder = Built(lists);
        TKWDBList& db = holder->KWDBList();
        // The texts are counted whether or not their words reach the minimum, so the total is 4
        // even when no row is made.
        EXPECT_EQ(db.database_total_text_files, 4);
        EXPECT_EQ(db.StatsFileList().Count(), 4);
        // The tree only serves the collecting of words. Once the rows have been made from it, the
        // database no longer has one.
        EXPECT_EQ(db.Tree(), nullptr);
        const std::vector<Row> rows = RowsOf(db);
        const Row* kite = RowNamed(rows, "KITE");
        if (min_texts == 3) {
            ASSERT_NE(kite, nullptr);
            EXPECT_EQ(*kite, (Row{"KITE", 3, {2, 3, 4}, {6, 1, 2}, 9}));
            EXPECT_EQ(*RowNamed(rows, "OTHER"), (Row{"OTHER", 3, {1, 2, 3}, {5, 1, 2}, 8}));
        } else {
            EXPECT_EQ(kite, nullptr);
            EXPECT_TRUE(rows.empty());
        }
        // No seed word ever becomes a row.
        for (const Row& r : rows)
            EXPECT_EQ(r.word.find("_8z"), std::string::npos);
    }
}

TEST_F(KWDBTest, AListOfOnlyNegativeKeyWordsAddsNothingAndIsNamedAsNotTaken) {
    std::vector<std::unique_ptr<TKeyDevoDore>> lists;
    lists.push_back(KWs({{u"KITE", 3}}, u"/c/t1.txt"));
    lists.push_back(KWs({{u"CAT", 4, true}, {u"DOG", 2, true}}, u"/c/t2.txt"));
    lists.push_back(KWs({{u"KITE", 5}, {u"ROPE", 1, true}}, u"/c/t3.txt"));
    auto holder = Built(lists);
    TKWDBList& db = holder->KWDBList();
    // Of the three lists the second has no positive key word. It adds neither to the total nor to
    // the statistics, and these two counts have to stay equal for the text numbers to fit.
    EXPECT_EQ(db.database_total_text_files, 2);
    EXPECT_EQ(db.StatsFileList().Count(), 2);
    ASSERT_EQ(db.fComputeKWDBFiles->Count(), 1);
    EXPECT_EQ((*db.fComputeKWDBFiles)[0], u"list2.pmn");
    // The object slot of the string list carries a number and not an address, so it is read as an
    // integer and must not be followed as a pointer.
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(db.fComputeKWDBFiles->Objects(0)), -1);
    // The negative words of a taken text stay out too; KITE's second text is
    // numbered 2, the skipped list taking no number.
    EXPECT_EQ(RowsOf(db), (std::vector<Row>{{"KITE", 2, {1, 2}, {3, 5}, 8}}));
}

TEST_F(KWDBTest, EightBitListsJoinTheUnicodeWordsOfTheDatabase) {
    // Whichever width comes first, the same word of either width is one row.
    for (const bool first_unicode : {true, false}) {
        // The first round puts the 16-bit list first, the second round the 8-bit one, so that
        // neither width gets its result merely from being the one that started the database.
        SCOPED_TRACE(first_unicode);
        std::vector<std::unique_ptr<TKeyDevoDore>> lists;
        lists.push_back(KWs({{u"caf\u00E9", 2}, {u"KITE", 1}}, u"/c/t1.txt", first_unicode));
        lists.push_back(KWs({{u"caf\u00E9", 3}, {u"KITE", 4}}, u"/c/t2.txt", !first_unicode));
        // Checks the data before the database: both lists must give back the accented word as the
        // same text, otherwise a failure to join them later would prove nothing.
        for (const auto& list : lists)
            ASSERT_EQ(list->Entry(0)->MainWordOnly(), u"caf\u00E9");
        auto holder = Built(lists);
        const std::vector<Row> rows = RowsOf(holder->KWDBList());
        ASSERT_EQ(rows.size(), 2u);
        ASSERT_NE(RowNamed(rows, "KITE"), nullptr);
        EXPECT_EQ(RowNamed(rows, "KITE")->n_files, 2);
        // The two escaped bytes are the accented letter in UTF-8, the form RowsOf converts to.
        ASSERT_NE(RowNamed(rows, "caf\xC3\xA9"), nullptr);
        // 2 from the first list plus 3 from the second. Two separate rows, one for each width,
        // would show 2 and 3 instead.
        EXPECT_EQ(RowNamed(rows, "caf\xC3\xA9")->overall, 5);
        // The database's own text form is 16-bit in both rounds, also when the 8-bit list came
        // first.
        EXPECT_EQ(holder->KWDBList().TextFormat(), fc_UTF16);
    }
}

TEST_F(KWDBTest, AKeyWordListSortedBackwardsStillMakesItsRows) {
    // A list saved in reverse alphabetical order would make the tree one
    // long chain of left links, too deep to walk.
    std::vector<Word> words;
    // The number is padded to four digits, so the order of the words as text is the order of the
    // numbers, and counting down from 2999 gives an exactly reversed list. The frequency is i % 7
    // + 1: for 1234 the remainder is 2, so W1234 has frequency 3.
    for (std::int32_t i = 2999; i >= 0; --i)
        words.push_back({Format(u"W%.4d", {i}), i % 7 + 1});
    std::vector<std::unique_ptr<TKeyDevoDore>> lists;
    lists.push_back(KWs(words, u"/c/t1.txt"));
    lists.push_back(KWs(words, u"/c/t2.txt"));
    // The steps of Built are written out here because the database is to be finished with a total
    // of 0, which Built does not do.
    auto holder = NewHolder(lt_KW_database_list);
    TKWDBList& db = holder->KWDBList();
    db.BeganTheDatabase();
    db.CheckSeed(true);
    for (const auto& list : lists)
        ASSERT_TRUE(db.AddToDatabase(*list, u"x.pmn"));
    // Without a text total the rows are made but no associates computed.
    EXPECT_FALSE(db.FinishedTheDatabase(0));
    ASSERT_EQ(db.Count(), 3000);
    const std::vector<Row> rows = RowsOf(db);
    const Row* w1234 = RowNamed(rows, "W1234");
    ASSERT_NE(w1234, nullptr);
    // Frequency 3 in each of the two identical lists makes an overall 6.
    EXPECT_EQ(*w1234, (Row{"W1234", 2, {1, 2}, {3, 3}, 6}));
    // Rows come in the order of the words.
    EXPECT_EQ(rows.front().word, "W0000");
    EXPECT_EQ(rows.back().word, "W2999");
}

TEST_F(KWDBTest, AKeyWordListWithoutStatisticsIsRefused) {
    auto holder = NewHolder(lt_KW_database_list);
    TKWDBList& db = holder->KWDBList();
    db.BeganTheDatabase();
    auto list = KWs({{u"KITE", 3}}, u"/c/t1.txt");
    // The key word stays in the list while its statistics go. Without an entry for the text there
    // is nothing the word's text number could refer to.
    list->KWStats().Clear();
    EXPECT_FALSE(db.AddToDatabase(*list, u"x.pmn"));
    // A refused list leaves the count of texts as it was, so a later list would still get number
    // 1.
    EXPECT_EQ(db.database_total_text_files, 0);
    EXPECT_FALSE(db.FinishedTheDatabase(0));
}

// ---------------------------------------------------------------------------
// Associates

TEST_F(KWDBTest, RowsSharingTextsAreAssociatesOfEachOtherWithOneStrength) {
    // The texts are chosen so that some pairs meet and others do not: KITE is in 1, 2 and 3, WIND
    // in 1 and 2, SEA in 2 and 4, ROPE in 3 and SAND in 4.
    std::vector<std::unique_ptr<TKeyDevoDore>> lists;
    lists.push_back(KWs({{u"KITE", 1}, {u"WIND", 1}}, u"/c/t1.txt"));
    lists.push_back(KWs({{u"KITE", 1}, {u"WIND", 1}, {u"SEA", 1}}, u"/c/t2.txt"));
    lists.push_back(KWs({{u"KITE", 1}, {u"ROPE", 1}}, u"/c/t3.txt"));
    lists.push_back(KWs({{u"SEA", 1}, {u"SAND", 1}}, u"/c/t4.txt"));
    auto holder = Built(lists);
    TKWDBList& db = holder->KWDBList();
    // KITE (3 texts) and WIND (2) share texts 1 and 2 of 4.
    const float kite_wind = Maths_routines::SpecificMutualInformation(3, 2, 2, 4);
    const std::vector<std::string> all = AssociatesOf(db);
    // Formatted by the same function as in AssociatesOf, so the strengths are compared as text
    // with six decimals and rounding cannot make them differ.
    const std::string s = std::to_string(kite_wind);
    // The pair is looked for in both directions. The strength and the shared texts must be the
    // same whether KITE or WIND is the row.
    EXPECT_NE(std::find(all.begin(), all.end(), "KITE>WIND 2 " + s + " [1,2,]"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "WIND>KITE 2 " + s + " [1,2,]"), all.end());
    // Words without a common text are no associates.
    for (const std::string& a : all) {
        EXPECT_EQ(a.find("ROPE>SAND"), std::string::npos);
        EXPECT_EQ(a.find("KITE>SAND"), std::string::npos);
        EXPECT_EQ(a.find("WIND>ROPE"), std::string::npos);
    }
    // Rows end sorted on their number of texts, most first.
    EXPECT_EQ(db.Entry(0)->MainWordOnly(), u"KITE");
}

TEST_F(KWDBTest, AStopRequestLeavesTheRowsWithoutFurtherAssociates) {
    std::vector<std::unique_ptr<TKeyDevoDore>> lists;
    lists.push_back(KWs({{u"KITE", 1}, {u"WIND", 1}}, u"/c/t1.txt"));
    lists.push_back(KWs({{u"KITE", 1}, {u"WIND", 1}}, u"/c/t2.txt"));
    auto holder = Built(lists);
    TKWDBList& db = holder->KWDBList();
    // One pair gives two lines, KITE>WIND and WIND>KITE. This is the state both stop requests
    // below are measured against.
    ASSERT_EQ(AssociatesOf(db).size(), 2u);
    // A stop at the end of the text goes on; a stop as soon as possible ends
    // the pass before its first row.
    global_panic_state = panic_stop_at_EOF;
    // The argument is the number of texts. Computing again replaces the associates instead of
    // adding to them, so the count is still 2 afterwards.
    db.ComputeAllAssociates(2);
    EXPECT_EQ(AssociatesOf(db).size(), 2u);
    global_panic_state = panic_stop_asap;
    db.ComputeAllAssociates(2);
    // The associates of the earlier pass are gone too: they are dropped before the stop request
    // takes effect, so an interrupted pass leaves rows with no associates rather than with old
    // ones.
    EXPECT_TRUE(AssociatesOf(db).empty());
    EXPECT_EQ(db.Count(), 2);
    global_panic_state = panic_no_panic;
}

TEST_F(KWDBTest, DiceAndZGiveStrengthZeroOverTexts) {
    for (const TRelationshipStats statistic : {RelatStat_Dice, RelatStat_Z}) {
        SCOPED_TRACE(static_cast<int>(statistic));
        // Must come before Built, which computes the associates with the statistic set at that
        // time.
        ChangeSettings([&](TKeyWord_Database_settings& s) { s.association_statistic = statistic; });
        std::vector<std::unique_ptr<TKeyDevoDore>> lists;
        lists.push_back(KWs({{u"KITE", 1}, {u"WIND", 1}}, u"/c/t1.txt"));
        lists.push_back(KWs({{u"KITE", 1}, {u"SEA", 1}}, u"/c/t2.txt"));
        auto holder = Built(lists);
        const std::vector<std::string> all = AssociatesOf(holder->KWDBList());
        // KITE and WIND share text 1, so they are listed as associates with a count of 1 although
        // the strength is zero. The sharing of texts and the strength are separate things.
        EXPECT_NE(std::find(all.begin(), all.end(), "KITE>WIND 1 0.000000 [1,]"), all.end());
        EXPECT_NE(std::find(all.begin(), all.end(), "WIND>KITE 1 0.000000 [1,]"), all.end());
    }
}

TEST_F(KWDBTest, AnAssociateIsWorthyOfDisplayOnlyAboveTheMinimumStrength) {
    auto holder = NewHolder(lt_KW_database_list);
    TKWDBList& db = holder->KWDBList();
    // The limits are set in this database's own copy of the settings, which is what the entry
    // looks at, and not in the shared ones.
    db.fSettings.associate_min_texts = 2;
    db.fSettings.min_association_strength = 1.5f;
    TKWDBAssociateList& list = *db.fShowingAssociatesList;
    struct Case {
        std::int32_t texts;
        float strength;
        bool worthy;
    };
    // The two limits work differently. Two texts meet the minimum of 2, but a strength of 1.5 does
    // not pass the minimum of 1.5, while 1.51 does. The case with strength 9 fails because of its
    // one text, so a high strength does not make up for too few texts.
    for (const Case& c :
         {Case{2, 1.5f, false}, Case{2, 1.51f, true}, Case{1, 9.0f, false}, Case{3, 1.6f, true}}) {
        SCOPED_TRACE(c.strength);
        // The entry is made on the stack with the list as its parent and is not added to it. The
        // parent is how it gets to the limits of the database. The four values are word number,
        // texts, strength and shared text numbers.
        TKWDBAssociateEntry entry(&list, {0, c.texts, c.strength, {}});
        EXPECT_EQ(entry.WorthyOfDisplay(), c.worthy);
    }
}

TEST_F(KWDBTest, MaxAssociateEntriesKeepsTheStrongest) {
    // With room for one associate the choice has to fall on the stronger. The conditional
    // probability is used because it gives KITE's two associates clearly different strengths, 1.0
    // and 0.5.
    ChangeSettings([](TKeyWord_Database_settings& s) {
        s.max_associate_entries = 1;
        s.association_statistic = RelatStat_ConditionalProbB;
    });
    std::vector<std::unique_ptr<TKeyDevoDore>> lists;
    // KITE shares 1 of WIND's 1 text (1.0) and 1 of SEA's 2 texts (0.5).
    lists.push_back(KWs({{u"KITE", 1}, {u"WIND", 1}, {u"SEA", 1}}, u"/c/t1.txt"));
    lists.push_back(KWs({{u"SEA", 1}}, u"/c/t2.txt"));
    auto holder = Built(lists);
    TKWDBList& db = holder->KWDBList();
    // The result is a row index, or a negative number if the word has no row, so it has to be
    // checked before it is used with Entry.
    const std::int32_t kite = db.Find_Word(u"KITE");
    ASSERT_GE(kite, 0);
    TKWDBAssociateList& associates = *db.Entry(kite)->data.associates;
    ASSERT_EQ(associates.Count(), 1);
    EXPECT_EQ(associates.Entry(0)->MainWordOnly(), u"WIND");
}

// ---------------------------------------------------------------------------
// Related clusters

TEST_F(KWDBTest, RelatedClustersAreLaterRowsHoldingTheWordAsAWholeWord) {
    auto holder = NewHolder(lt_KW_database_list);
    TKWDBList& db = holder->KWDBList();
    // Adds a row by hand: the word goes into the base words, and the row keeps the number it got
    // there instead of the text. No key-word list is needed, as the search for clusters works on
    // the words of the rows alone.
    const auto add = [&](const std::u16string& word) {
        auto* row = new TKWDBEntry(&db);
        // Gives the row the lists it needs; ComputeRelatedClusters fills one of them.
        row->NewLists();
        row->data.base_word_entry_number = static_cast<std::uint32_t>(db.BaseWords->Add(word));
        db.Add(row);
    };
    // The order is part of the data, as the rows keep it: RAIN is row 1 and RAINBOW row 5, the
    // numbers used below.
    for (const char16_t* w : {u"RAIN DANCE", u"RAIN", u"RAIN FOREST", u"ACID RAIN", u"RAINS RAIN", u"RAINBOW",
                              u"HEAVY RAINS", u"ACID RAINBOW"})
        add(w);
    db.ComputeRelatedClusters();
    TMySaveStringList& rain = *db.Entry(1)->data.related_clusters;
    // RAIN DANCE stands before RAIN and is not found, since the search goes to later rows only.
    // HEAVY RAINS and ACID RAINBOW contain the letters but not the whole word.
    ASSERT_EQ(rain.Count(), 3);
    EXPECT_EQ(rain[0], u"RAIN FOREST");
    EXPECT_EQ(rain[1], u"ACID RAIN");
    // The first RAIN in this row is part of RAINS and does not count, the second does. The search
    // must therefore go on after a place that fails.
    EXPECT_EQ(rain[2], u"RAINS RAIN");
    // ACID RAINBOW is RAINBOW's cluster, not RAIN's.
    TMySaveStringList& rainbow = *db.Entry(5)->data.related_clusters;
    ASSERT_EQ(rainbow.Count(), 1);
    EXPECT_EQ(rainbow[0], u"ACID RAINBOW");
    // A total over all rows: 3 for RAIN plus 1 for RAINBOW.
    EXPECT_EQ(db.fSettings.related_clusters, 4);
    EXPECT_EQ(db.fSettings.show_related_clusters, 1);
    // Taking the shared settings again keeps what the rows hold.
    db.GetSettingsFromTEXTBUF();
    EXPECT_EQ(db.fSettings.related_clusters, 4);
    EXPECT_EQ(db.fSettings.show_related_clusters, 1);

    // Without any cluster the column shows associates again.
    auto single = NewHolder(lt_KW_database_list);
    TKWDBList& words = single->KWDBList();
    for (const char16_t* w : {u"RAIN", u"RAINBOW"}) {
        auto* row = new TKWDBEntry(&words);
        row->NewLists();
        row->data.base_word_entry_number = static_cast<std::uint32_t>(words.BaseWords->Add(w));
        words.Add(row);
    }
    // Set to 1 first, so that the 0 expected below can only come from ComputeRelatedClusters
    // switching it off.
    words.fSettings.show_related_clusters = 1;
    words.ComputeRelatedClusters();
    EXPECT_EQ(words.fSettings.related_clusters, 0);
    EXPECT_EQ(words.fSettings.show_related_clusters, 0);
}

// ---------------------------------------------------------------------------
// Follow-up words and associates shown

TEST_F(KWDBTest, AssociatesOfARowOutsideTheDatabaseLeaveTheListAlone) {
    std::vector<std::unique_ptr<TKeyDevoDore>> lists;
    lists.push_back(KWs({{u"KITE", 1}, {u"WIND", 1}}, u"/c/t1.txt"));
    auto holder = Built(lists);
    TKWDBList& db = holder->KWDBList();
    // Row 0 may be either word; each has the other as its single associate. The call fills the
    // list of associates being shown and returns how many there are.
    ASSERT_EQ(db.FillAListOfAssociatesOf_KKWDnumber(0), 1);
    TKWDBAssociateList& showing = *db.fShowingAssociatesList;
    EXPECT_EQ(showing.order_in_ParentList, 0);
    // One below the first row, the first index past the end, and one further out. Each gives -1,
    // and the list still shows row 0 as before, so a wrong row number does not empty it.
    for (const std::int32_t bad : {-1, db.Count(), db.Count() + 5}) {
        EXPECT_EQ(db.FillAListOfAssociatesOf_KKWDnumber(bad), -1);
        EXPECT_EQ(showing.Count(), 1);
        EXPECT_EQ(showing.order_in_ParentList, 0);
    }
    // An index past the end of the shown associates gives no texts, while the one associate at
    // index 0 gives text 1, the text both words share.
    EXPECT_TRUE(showing.RelevantFilenumbers(7).empty());
    EXPECT_EQ(showing.RelevantFilenumbers(0), std::vector<std::int32_t>{1});
}

TEST_F(KWDBTest, FollowUpWordsAreTheStrongAssociatesStrongestFirstAndCutToTheMaximum) {
    std::vector<std::unique_ptr<TKeyDevoDore>> lists;
    lists.push_back(KWs({{u"KITE", 1}, {u"WIND", 1}, {u"SEA", 1}}, u"/c/t1.txt"));
    lists.push_back(KWs({{u"KITE", 1}, {u"WIND", 1}}, u"/c/t2.txt"));
    lists.push_back(KWs({{u"ROPE", 1}}, u"/c/t3.txt"));
    // The same lists are used for both rounds, so adding them to a database must leave them
    // usable. A maximum of 0 means no follow-up words at all, not an unlimited number.
    for (const std::int32_t maximum : {0, 20}) {
        SCOPED_TRACE(maximum);
        ChangeSettings([&](TKeyWord_Database_settings& s) {
            s.max_followups = maximum;
            s.association_statistic = RelatStat_ConditionalProbB;
        });
        auto holder = Built(lists);
        TKWDBList& db = holder->KWDBList();
        // Fills the shown list with KITE's associates. GenerateAssocFollowupWords takes no row of
        // its own: it works from that list, which is why the prompt comes out as KITE.
        ASSERT_GE(db.FillAListOfAssociatesOf_KKWDnumber(db.Find_Word(u"KITE")), 2);
        TWord_string_numsList follow;
        UnicodeString prompt;
        db.GenerateAssocFollowupWords(follow, prompt);
        EXPECT_EQ(prompt, u"KITE");
        // The flag is global and blocks the showing of data, so it must be off again after the
        // words are generated, also when there are none.
        EXPECT_FALSE(Global_Busy_Dont_Show_Data);
        if (maximum == 0) {
            EXPECT_EQ(follow.Count(), 0);
            continue;
        }
        // WIND is in both of KITE's texts (1.0), SEA in one of one (1.0)...
        ASSERT_EQ(follow.Count(), 2);
        // Both strengths are 1.0, so the two words may come in either order; the loop checks each
        // record against its own row.
        for (std::int32_t i = 0; i < 2; ++i) {
            const T5_longint_rec r = follow.GetAValue(i);
            // The strength is kept as a whole number of thousandths, so 1.0 becomes 1000.
            EXPECT_EQ(r.long0, 1000);
            // long1 is the number of the base word, not a row. The row is looked up from it and
            // must be the one the record carries in long4.
            const std::int32_t row = db.RowOfBaseWord(static_cast<std::uint32_t>(r.long1));
            EXPECT_EQ(r.long4, row);
            EXPECT_EQ(r.long2, db.Entry(row)->data.overall_tokenfreq);
            EXPECT_EQ(r.long3, db.Entry(row)->data.n_files);
        }
    }
}

TEST_F(KWDBTest, AFollowUpWordWithoutADatabaseRowKeepsNoValueAndNoRow) {
    std::vector<std::unique_ptr<TKeyDevoDore>> lists;
    lists.push_back(KWs({{u"KITE", 1}, {u"WIND", 1}}, u"/c/t1.txt"));
    auto holder = Built(lists);
    TKWDBList& db = holder->KWDBList();
    ASSERT_EQ(db.FillAListOfAssociatesOf_KKWDnumber(db.Find_Word(u"KITE")), 1);
    // A word of the base words that has no row (as after its row was taken
    // out), shown as an associate.
    const auto orphan = static_cast<std::uint32_t>(db.BaseWords->Add(u"GHOST"));
    // Added straight to the shown list with strength 2.0 and text 1. The number is valid among the
    // base words but no row of the database uses it.
    db.fShowingAssociatesList->AddAssociate({orphan, 1, 2.0f, {1}});
    TWord_string_numsList follow;
    UnicodeString prompt;
    db.GenerateAssocFollowupWords(follow, prompt);
    // Without this the loop would also succeed if the word were missing from the follow-up words
    // altogether.
    bool seen = false;
    for (std::int32_t i = 0; i < follow.Count(); ++i) {
        const T5_longint_rec r = follow.GetAValue(i);
        if (r.long1 != static_cast<std::int32_t>(orphan))
            continue;
        seen = true;
        // The strength comes from the associate itself, so 2.0 still gives 2000. What a row would
        // supply has no source here: -999999 stands in for the frequency and -1 for the row.
        EXPECT_EQ(r.long0, 2000);
        EXPECT_EQ(r.long2, -999999);
        EXPECT_EQ(r.long4, -1);
    }
    EXPECT_TRUE(seen);
}

TEST_F(KWDBTest, FollowUpWordsAsTextSkipWordsOutsideTheBaseWords) {
    TWord_string_numsList follow;
    // The fields are strength in thousandths, base word number, frequency, number of texts and
    // row. This one reads as strength 2.50, word 0, 12 tokens, 3 texts, row 0.
    follow.AddOne(T5_longint_rec{2500, 0, 12, 3, 0});
    follow.AddOne(T5_longint_rec{1250, 1, 7, 2, 1});
    // Word number 9 lies outside the three words given below, so this record has to be skipped
    // without ending the output: the one after it still appears.
    follow.AddOne(T5_longint_rec{900, 9, 7, 2, 5});
    follow.AddOne(T5_longint_rec{500, 2, 4, 1, 2});
    TStringList words;
    for (const char16_t* w : {u"kite", u"wind", u"sea"})
        words.Add(w);
    TStringList out;
    // Two heading lines, then two lines for each of the three known words: 2 + 3 * 2 = 8. The
    // skipped record adds nothing.
    EXPECT_EQ(follow.CopiedToStringlist(u"sky", &out, &words), 8);
    // The title-casing capitalises the first letter only.
    EXPECT_EQ(out[0], u"\t//\tAssociates of sky");
    EXPECT_EQ(out[1], u"\t//\tRow (KWDB)\tStrength\tFrequency (KWDB)\tTexts (KWDB)");
    EXPECT_EQ(out[2], u"kite=");
    EXPECT_EQ(out[3], u"\t\t//\t0\t2.50\t12\t3");
    // The last line belongs to sea: row 2, 500 thousandths as 0.50, 4 tokens in 1 text.
    EXPECT_EQ(out[7], u"\t\t//\t2\t0.50\t4\t1");
    // With no list to write to, or no words to look the numbers up in, the answer is 0 lines.
    EXPECT_EQ(follow.CopiedToStringlist(u"sky", nullptr, &words), 0);
    EXPECT_EQ(follow.CopiedToStringlist(u"sky", &out, nullptr), 0);
}

TEST_F(KWDBTest, AClumpCoversEachTextByItsWordsKeyWordTokens) {
    std::vector<std::unique_ptr<TKeyDevoDore>> lists;
    // The token counts 1000, 500 and 200 are the bases of the percentages checked below.
    lists.push_back(KWs({{u"KITE", 30}, {u"WIND", 20}}, u"/c/t1.txt", true, 1000));
    lists.push_back(KWs({{u"KITE", 5}}, u"/c/t2.txt", true, 500));
    lists.push_back(KWs({{u"SEA", 5}}, u"/c/t3.txt", true, 200));
    auto holder = Built(lists);
    TKWDBList& db = holder->KWDBList();
    TWord_string_numsList clump;
    for (const char16_t* w : {u"KITE", u"WIND"}) {
        const std::int32_t row = db.Find_Word(w);
        // Built by hand from the word's number and its row. Frequency and number of texts are left
        // at 0, and the results below still come out right, as they are taken from the database's
        // rows.
        clump.AddOne(T5_longint_rec{
            1000, static_cast<std::int32_t>(db.Entry(row)->data.base_word_entry_number), 0, 0, row});
    }
    T3LongintAndSingleList info;
    db.ComputeFilenumbersOfAssocClump(clump, info);
    // There is one record for each text of the database, in text order, and not just for the texts
    // the clump touches.
    ASSERT_EQ(info.Count(), 3);
    const T3LongintAndSingleRec t1 = info.GetOne(0);
    EXPECT_EQ(t1.t3.long0, 1);
    EXPECT_EQ(t1.t3.long1, 3); // KITE's 2 texts and WIND's 1
    // The 30 tokens of KITE plus the 20 of WIND in the first text; 50 of its 1000 tokens gives the
    // 5 percent checked next.
    EXPECT_EQ(t1.t3.long2, 50);
    EXPECT_FLOAT_EQ(t1.s, 5.0f);
    EXPECT_EQ(info.GetOne(1).t3.long2, 5);
    // The second text has KITE's 5 tokens alone, and 5 of 500 is 1 percent.
    EXPECT_FLOAT_EQ(info.GetOne(1).s, 1.0f);
    // A text none of the clump's words is key in keeps its mark.
    EXPECT_EQ(info.GetOne(2).t3.long1, -999);
}

// ---------------------------------------------------------------------------
// Merging

TEST_F(KWDBTest, MergingAppendsTheOtherDatabasesTextsAfterThisOnes) {
    // The first database writes its word as a capital X and the second as a small x, so the merge
    // has to join them across case. The texts become 1 and 2 from here, then 3, 4 and 5 from the
    // second database.
    const std::vector<UnicodeString> a_files = {
        SavedKWFile(u"a1.pmn", KWs({{u"X", 2}, {u"P", 1}}, u"/c/a1.txt")),
        SavedKWFile(u"a2.pmn", KWs({{u"X", 3}}, u"/c/a2.txt")),
    };
    const std::vector<UnicodeString> b_files = {
        SavedKWFile(u"b1.pmn", KWs({{u"x", 4}}, u"/c/b1.txt")),
        SavedKWFile(u"b2.pmn", KWs({{u"Y", 1}, {u"X RAY", 2}}, u"/c/b2.txt")),
        SavedKWFile(u"b3.pmn", KWs({{u"x", 5}, {u"Y", 6}}, u"/c/b3.txt")),
    };
    auto a = NewHolder(lt_KW_database_list);
    ASSERT_TRUE(a->ComputeKWDatabase(*Names(a_files)));
    auto b = NewHolder(lt_KW_database_list);
    ASSERT_TRUE(b->ComputeKWDatabase(*Names(b_files)));
    ASSERT_TRUE(a->MergeWith(*b, Path(u"b.pmn")));
    // Nothing of the merged database refers to the other holder any more.
    b.reset();
    // The result is saved and read back with the second holder already gone, so a pointer still
    // leading into it would show up here.
    ASSERT_TRUE(a->SaveToFile(Path(u"merged.pmn"), 0, 0, 0));
    auto reopened = NewHolder(lt_KW_database_list);
    ASSERT_EQ(reopened->ReadWholeFromFile(Path(u"merged.pmn"), tt_zuruvizo).b1, 1);
    // Text numbers, frequencies and associates have to come through the file unchanged, not just
    // the number of rows.
    EXPECT_EQ(RowsOf(reopened->KWDBList()), RowsOf(a->KWDBList()));
    EXPECT_EQ(AssociatesOf(reopened->KWDBList()), AssociatesOf(a->KWDBList()));
    TKWDBList& db = a->KWDBList();
    EXPECT_EQ(db.StatsFileList().Count(), 5);
    EXPECT_EQ(db.database_total_text_files, 5);
    const std::vector<Row> rows = RowsOf(db);
    ASSERT_NE(RowNamed(rows, "X"), nullptr);
    // The second database's texts 1 and 3 have moved up by 2 to become 3 and 5, and the sum is 2 +
    // 3 + 4 + 5 = 14. The row keeps the first database's spelling.
    EXPECT_EQ(*RowNamed(rows, "X"), (Row{"X", 4, {1, 2, 3, 5}, {2, 3, 4, 5}, 14}));
    ASSERT_NE(RowNamed(rows, "Y"), nullptr);
    EXPECT_EQ(*RowNamed(rows, "Y"), (Row{"Y", 2, {4, 5}, {1, 6}, 7}));
    EXPECT_EQ(RowNamed(rows, "x"), nullptr);
    // X, P, Y and X RAY. A fifth row would mean that x had not been joined to X.
    EXPECT_EQ(rows.size(), 4u);
    // Related clusters were found again, and are shown.
    const std::int32_t x = db.Find_Word(u"X");
    ASSERT_GE(x, 0);
    ASSERT_EQ(db.Entry(x)->data.related_clusters->Count(), 1);
    EXPECT_EQ((*db.Entry(x)->data.related_clusters)[0], u"X RAY");
    EXPECT_EQ(db.fSettings.show_related_clusters, 1);
    // Associates were computed again over the merged texts.
    const std::vector<std::string> all = AssociatesOf(db);
    EXPECT_NE(
        std::find(all.begin(), all.end(),
                  "X>Y 1 " + std::to_string(Maths_routines::SpecificMutualInformation(4, 2, 1, 5)) + " [5,]"),
        all.end());
}

// The texts a row names, as the user lists them: "name\t(frequency)".
std::vector<UnicodeString> TextsOfWord(TKWDBList& db, const char16_t* word) {
    // Looks the row up by its word and lists its texts by name, so a test can check that a number
    // still leads to the right text after a renumbering.
    std::vector<UnicodeString> texts;
    const std::int32_t row = db.Find_Word(word);
    // A missing word gives a line that says so. The comparison then fails with a clear message,
    // and no row with index -1 is asked for.
    if (row < 0)
        return {u"no row " + UnicodeString(word)};
    const auto list = db.FillAListOfTextsOf_KKWDnumber(row);
    for (std::int32_t i = 0; i < list->Count(); ++i)
        texts.push_back((*list)[i]);
    return texts;
}

// Two databases that share a text, merged as the window merges a saved one
// into the one shown: the other is read from its file, merged, the result
// saved and opened again. The shared text is one text of the result, and
// every row names the texts its word is key in, whatever order the other
// database has its texts in.
TEST_F(KWDBTest, MergingDatabasesThatShareATextNamesEachWordsTextsByName) {
    // The text of one.pmn will be in both databases with the same name, which is what makes it one
    // text of the result.
    const UnicodeString one = SavedKWFile(u"one.pmn", KWs({{u"KITE", 4}, {u"SUN", 2}}, u"/c/one.txt"));
    const UnicodeString two = SavedKWFile(u"two.pmn", KWs({{u"KITE", 3}, {u"RAIN", 5}}, u"/c/two.txt"));
    const UnicodeString six = SavedKWFile(u"six.pmn", KWs({{u"KITE", 7}, {u"SNOW", 1}}, u"/c/six.txt"));
    // With six first, the other database numbers its texts six = 1 and one = 2, which in the
    // result are 3 and 1. Renumbering alone would leave KITE's texts in falling order, so the
    // merge has to sort the numbers and carry the frequencies with them.
    for (const bool six_first : {false, true}) {
        SCOPED_TRACE(six_first ? "other database: six, one" : "other database: one, six");
        auto shown = NewHolder(lt_KW_database_list);
        ASSERT_TRUE(shown->ComputeKWDatabase(*Names({one, two})));
        auto saved = NewHolder(lt_KW_database_list);
        ASSERT_TRUE(
            saved->ComputeKWDatabase(*Names(six_first ? std::vector{six, one} : std::vector{one, six})));
        ASSERT_TRUE(saved->SaveToFile(Path(u"other.pmn"), 0, 0, 0));
        auto other = NewHolder(lt_KW_database_list);
        // The other database is read from its file and not used as computed, so the merge works on
        // what a saved database really contains.
        ASSERT_EQ(other->ReadWholeFromFile(Path(u"other.pmn"), tt_zuruvizo).b1, 1);
        ASSERT_TRUE(shown->MergeWith(*other, Path(u"other.pmn")));
        other.reset();
        ASSERT_TRUE(shown->SaveToFile(Path(u"merged.pmn"), 0, 0, 0));
        auto reopened = NewHolder(lt_KW_database_list);
        ASSERT_EQ(reopened->ReadWholeFromFile(Path(u"merged.pmn"), tt_zuruvizo).b1, 1);

        TKWDBList& db = reopened->KWDBList();
        // Two texts and two texts with one in common make 3, not 4.
        EXPECT_EQ(db.StatsFileList().Count(), 3);
        EXPECT_EQ(db.database_total_text_files, 3);
        EXPECT_EQ(TextsOfWord(db, u"SUN"), (std::vector<UnicodeString>{u"/c/one.txt\t(2)"}));
        EXPECT_EQ(TextsOfWord(db, u"RAIN"), (std::vector<UnicodeString>{u"/c/two.txt\t(5)"}));
        EXPECT_EQ(TextsOfWord(db, u"SNOW"), (std::vector<UnicodeString>{u"/c/six.txt\t(1)"}));
        EXPECT_EQ(TextsOfWord(db, u"KITE"),
                  (std::vector<UnicodeString>{u"/c/one.txt\t(4)", u"/c/two.txt\t(3)", u"/c/six.txt\t(7)"}));
        // A text both databases hold is counted once, and the numbers stay
        // in ascending order, as the associates' search needs them.
        const std::vector<Row> rows = RowsOf(db);
        ASSERT_NE(RowNamed(rows, "KITE"), nullptr);
        // 4 + 3 + 7 = 14. If the shared text were counted for both databases, its 4 would come in
        // twice and make 18.
        EXPECT_EQ(*RowNamed(rows, "KITE"), (Row{"KITE", 3, {1, 2, 3}, {4, 3, 7}, 14}));
        ASSERT_NE(RowNamed(rows, "SUN"), nullptr);
        EXPECT_EQ(*RowNamed(rows, "SUN"), (Row{"SUN", 1, {1}, {2}, 2}));
        EXPECT_EQ(rows.size(), 4u);
        // The associates read back from the file must equal those the merge computed in memory,
        // their order included.
        EXPECT_EQ(AssociatesOf(db), AssociatesOf(shown->KWDBList()));
        const std::vector<std::string> all = AssociatesOf(db);
        EXPECT_NE(std::find(all.begin(), all.end(),
                            "SUN>KITE 1 " +
                                std::to_string(Maths_routines::SpecificMutualInformation(1, 3, 1, 3)) +
                                " [1,]"),
                  all.end());
    }
}

// A database whose rows name a text its statistics do not hold (read from
// a damaged file) cannot be merged, whichever of the two it is: nothing of
// either database changes.
TEST_F(KWDBTest, MergingADatabaseWhoseRowNamesNoTextOfItsOwnIsRefused) {
    for (const bool damaged_is_shown : {false, true}) {
        SCOPED_TRACE(damaged_is_shown ? "the shown database is damaged" : "the other database is damaged");
        auto a = NewHolder(lt_KW_database_list);
        // Each database has one text and one row, so 1 is the only number its row may hold.
        ASSERT_TRUE(a->ComputeKWDatabase(*Names({SavedKWFile(u"a1.pmn", KWs({{u"X", 2}}, u"/c/a1.txt"))})));
        auto b = NewHolder(lt_KW_database_list);
        ASSERT_TRUE(b->ComputeKWDatabase(*Names({SavedKWFile(u"b1.pmn", KWs({{u"X", 4}}, u"/c/b1.txt"))})));
        T_WholeZuruvizoHolder& damaged = damaged_is_shown ? *a : *b;
        // The nearest wrong numbers on either side of 1, and the two ends of the integer range,
        // where adding an offset or using the number as an index before checking it would
        // overflow.
        for (const std::int32_t text : {INT32_MIN, 0, 2, INT32_MAX}) {
            SCOPED_TRACE(text);
            damaged.KWDBList().Entry(0)->data.KWDB_file_numbers_1Based.front() = text;
            // Taken after the damage is done, so the comparison is with the damaged state: a
            // refused merge must neither change nor mend anything. The next round reuses the same
            // two databases and relies on that.
            const std::vector<Row> shown = RowsOf(a->KWDBList());
            const std::vector<Row> other = RowsOf(b->KWDBList());
            EXPECT_FALSE(a->MergeWith(*b, Path(u"b.pmn")));
            EXPECT_EQ(RowsOf(a->KWDBList()), shown);
            EXPECT_EQ(RowsOf(b->KWDBList()), other) << "nothing was renumbered";
            // Still one text, so the check has to come before the statistics of the two databases
            // are joined.
            EXPECT_EQ(a->KWDBList().StatsFileList().Count(), 1);
        }
    }
}

TEST_F(KWDBTest, MergedSumsAreCappedAndATextNotAmongTheMergedTextsIsRefused) {
    auto a = NewHolder(lt_KW_database_list);
    ASSERT_TRUE(a->ComputeKWDatabase(*Names({SavedKWFile(u"a1.pmn", KWs({{u"X", 2}}, u"/c/a1.txt"))})));
    auto b = NewHolder(lt_KW_database_list);
    ASSERT_TRUE(b->ComputeKWDatabase(*Names({SavedKWFile(u"b1.pmn", KWs({{u"X", 4}}, u"/c/b1.txt"))})));
    TKWDBList& mine = a->KWDBList();
    TKWDBList& theirs = b->KWDBList();
    ASSERT_EQ(mine.Count(), 1);
    ASSERT_EQ(theirs.Count(), 1);

    // Their text is not yet among this database's texts: the statistics
    // lists were not merged first.
    EXPECT_FALSE(mine.MergeDatabase(theirs));
    // The refusal comes before any renumbering, which is what makes the second attempt further
    // down possible with the same two databases.
    EXPECT_EQ(theirs.Entry(0)->data.KWDB_file_numbers_1Based.front(), 1) << "nothing was renumbered";

    // One below the largest value, so adding their 4 tokens would overflow. The sum has to stop at
    // INT32_MAX instead of turning negative.
    mine.Entry(0)->data.overall_tokenfreq = INT32_MAX - 1;
    mine.Entry(0)->data.n_files = 1;
    // Joining the statistics gives their text a place in this database. Only then can
    // MergeDatabase translate their text number 1 into a number here.
    ASSERT_TRUE(mine.StatsFileList().MergeWith(theirs.StatsFileList(), 2, 100, 100));
    ASSERT_TRUE(mine.MergeDatabase(theirs));
    ASSERT_EQ(mine.Count(), 1);
    EXPECT_EQ(mine.Entry(0)->data.overall_tokenfreq, INT32_MAX);
    // One text from each side; the cap on the tokens does not disturb the count of texts.
    EXPECT_EQ(mine.Entry(0)->data.n_files, 2);
}

TEST_F(KWDBTest, ARowNamingATextOutsideTheDatabaseIsDamage) {
    auto a = NewHolder(lt_KW_database_list);
    ASSERT_TRUE(a->ComputeKWDatabase(*Names({SavedKWFile(u"a1.pmn", KWs({{u"X", 2}}, u"/c/a1.txt")),
                                             SavedKWFile(u"a2.pmn", KWs({{u"X", 3}}, u"/c/a2.txt"))})));
    // With two texts, 3 is the first number too high and 0 the first too low. The final 2 is the
    // correct value and shows that the file reads well again, so the refusals come from the number
    // alone.
    for (const std::int32_t text : {INT32_MIN, 0, 3, 2}) {
        SCOPED_TRACE(text);
        a->KWDBList().Entry(0)->data.KWDB_file_numbers_1Based.back() = text;
        // Saving writes the wrong number without complaint; it is the reading that checks it.
        ASSERT_TRUE(a->SaveToFile(Path(u"numbers.pmn"), 0, 0, 0));
        auto reopened = NewHolder(lt_KW_database_list);
        EXPECT_EQ(reopened->ReadWholeFromFile(Path(u"numbers.pmn"), tt_zuruvizo).b1, text == 2 ? 1 : 0);
    }
}

// ---------------------------------------------------------------------------
// Centrality

TEST_F(KWDBTest, CentralityCountsOnlyWordsKeyInMoreThanTheAssociateMinimum) {
    ChangeSettings([](TKeyWord_Database_settings& s) { s.associate_min_texts = 1; });
    std::vector<std::unique_ptr<TKeyDevoDore>> lists;
    // A and B are each key in two texts with 6 + 6 = 12 tokens overall, D in two with 2 + 3 = 5,
    // and C in one text only.
    lists.push_back(KWs({{u"A", 6}, {u"B", 6}}, u"/c/t1.txt"));
    lists.push_back(KWs({{u"A", 6}, {u"B", 6}}, u"/c/t2.txt"));
    lists.push_back(KWs({{u"C", 100}, {u"D", 2}}, u"/c/t3.txt"));
    lists.push_back(KWs({{u"D", 3}}, u"/c/t4.txt"));
    auto holder = Built(lists);
    TKWDBList& db = holder->KWDBList();
    std::vector<TTextFileCentralityRec> centrality;
    db.GenerateTextCentralityScores(centrality);
    ASSERT_EQ(centrality.size(), 4u);
    // The mean is taken over the overall frequencies of the text's counted words, not over their
    // frequencies in that text: A and B have 12 each, giving mean 12 and no spread, where the text
    // itself has 6 of each.
    EXPECT_FLOAT_EQ(centrality[0].mean, 12.0f);
    EXPECT_FLOAT_EQ(centrality[0].sd, 0.0f);
    // C is key in one text only, as many as the minimum: not counted.
    EXPECT_FLOAT_EQ(centrality[2].mean, 5.0f);
    EXPECT_EQ(centrality[2].KW_Numbers.size(), 1u);
    // The scores go to two places: the vector returned and the statistics entry of the text, both
    // by an index from 0.
    EXPECT_FLOAT_EQ(db.StatsFileList().GetCentralityScore(2).mean, 5.0f);
    const auto listed = db.TextCentralityScoresAsStringlist(centrality);
    // Texts 1 and 2 are listed. Texts 3 and 4 have a single counted word, D, and are left out.
    ASSERT_EQ(listed->Count(), 2);
    // Equal means come in either order.
    EXPECT_EQ(std::set<UnicodeString>({(*listed)[0], (*listed)[1]}),
              std::set<UnicodeString>({u"/c/t1.txt", u"/c/t2.txt"}));
    for (std::int32_t i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(listed->GetOne(i).score.mean, 12.0f);
        EXPECT_EQ(listed->GetOne(i).extra, u"A,B");
    }
}

// ---------------------------------------------------------------------------
// Timeline

TEST_F(KWDBTest, TheTimelineIsComputedOnlyWhenSwitchedOn) {
    // The unit of the periods is a shared setting and has to be chosen before the timeline is
    // computed.
    SetTimeLinePlotBase(tlpb_years);
    std::vector<std::unique_ptr<TKeyDevoDore>> lists;
    lists.push_back(KWs({{u"KITE", 4}}, u"/c/t1.txt", true, 1000, Julian(2001)));
    lists.push_back(KWs({{u"KITE", 6}, {u"SEA", 2}}, u"/c/t2.txt", true, 3000, Julian(2003)));
    auto holder = Built(lists);
    TKWDBList& db = holder->KWDBList();
    // Switched on after the database is built, so that the computing is done by the explicit call
    // below.
    SetCarryoutProcedureTagBoolean(kTimelineProcedureTag, true);
    ASSERT_TRUE(db.ComputedTimeLine());
    TKWDBTimelineList& timeline = *db.fKWDBTimelineList;
    ASSERT_EQ(timeline.Count(), 2);
    // The timeline has one entry for each row, in the order of the rows, so a row's index also
    // finds its entry.
    const TTimeLineDataRec kite = timeline.Entry(db.Find_Word(u"KITE"))->data;
    EXPECT_EQ(kite.searchword, u"KITE");
    // 2001 to 2003 counts both ends and the year between, which has no text of its own. The unary
    // plus passes the value of the field to the macro instead of a reference to the field.
    EXPECT_EQ(+kite.periods, 3u);
    EXPECT_EQ(+kite.hits_total, 10u);
    EXPECT_EQ(+kite.wordcount_total, 4000u);
    // 4 + 6 hits in 1000 + 3000 tokens: 10 of 4000 is 2.5 in a thousand.
    EXPECT_FLOAT_EQ(+kite.hitsper1000, 2.5f);
    ASSERT_EQ(kite.hitsandWCounts.size(), 3u);
    EXPECT_EQ(kite.hitsandWCounts[0].hits, 4u);
    // Index 2 is the year 2003; index 1 is 2002, the year without a text.
    EXPECT_EQ(kite.hitsandWCounts[2].hits, 6u);
    EXPECT_EQ(kite.hitsandWCounts[2].wordcount, 3000u);
    // The overall entry adds up the rows: KITE's 10 and SEA's 2.
    EXPECT_EQ(+timeline.OverallTimeLineEntry().data.hits_total, 12u);

    SetCarryoutProcedureTagBoolean(kTimelineProcedureTag, false);
    // With the procedure switched off the call answers false and does no work. The timeline
    // computed before stays as it is, as the two checks that follow show.
    EXPECT_FALSE(db.ComputedTimeLine());
    EXPECT_EQ(timeline.Count(), 2);
    EXPECT_EQ(timeline.Entry(0)->data.hits_total + timeline.Entry(1)->data.hits_total, 12u);
}

TEST_F(KWDBTest, UndatedTextsGiveEveryTimelineRowNoRate) {
    SetCarryoutProcedureTagBoolean(kTimelineProcedureTag, true);
    std::vector<std::unique_ptr<TKeyDevoDore>> lists;
    lists.push_back(KWs({{u"KITE", 4}}, u"/c/t1.txt"));
    lists.push_back(KWs({{u"KITE", 6}, {u"SEA", 2}}, u"/c/t2.txt"));
    auto holder = Built(lists);
    TKWDBList& db = holder->KWDBList();
    // Rows are dated when made: the dates are taken away again.
    for (std::int32_t i = 0; i < db.StatsFileList().Count(); ++i)
        db.StatsFileList().Entry(i)->SetTextualDate(0);
    ASSERT_TRUE(db.ComputedTimeLine());
    ASSERT_EQ(db.fKWDBTimelineList->Count(), 2);
    // With no dated text there is no period to work out a rate for, and -1 says so. A rate of 0
    // would mean that the word was looked for and not found.
    for (std::int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(+db.fKWDBTimelineList->Entry(i)->data.hitsper1000, -1.0f);

    // A database without rows counts as success with an empty timeline, not as a failure.
    auto empty = NewHolder(lt_KW_database_list);
    EXPECT_TRUE(empty->KWDBList().ComputedTimeLine());
    EXPECT_EQ(empty->KWDBList().fKWDBTimelineList->Count(), 0);
}

// ---------------------------------------------------------------------------
// Export

std::string Utf16LE(const std::u16string& text) {
    // The byte order mark of little-endian UTF-16 comes first, as the exported file begins with
    // it.
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        // Low byte first, then the high byte, for each 16-bit unit. Building the bytes by hand
        // makes the expected file the same on any machine, whatever its own byte order.
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

TEST_F(KWDBTest, AnEmptyDatabaseExportsOnlyItsHeadings) {
    // No list is added and no step of the building is run, so the export has to cope with a
    // database that was only created.
    auto holder = NewHolder(lt_KW_database_list);
    ASSERT_TRUE(holder->KWDBList().ExportAsText(Path(u"empty.txt")));
    EXPECT_EQ(
        Read(u"empty.txt"),
        Utf16LE(u"texts\r\n\r\nZuruvizo Database\r\n0 words\r\n\r\n0 words: text file (frequency)\r\n"));
}

TEST_F(KWDBTest, TheExportListsTextsThenWordsAlphabeticallyWithTheirTexts) {
    std::vector<std::unique_ptr<TKeyDevoDore>> lists;
    // WIND is put before KITE on purpose of the check: the export has to sort the words, since the
    // expected file has KITE as word 1.
    lists.push_back(KWs({{u"WIND", 4}, {u"KITE", 2}}, u"/c/t1.txt"));
    lists.push_back(KWs({{u"KITE", 6}}, u"/c/t2.txt"));
    auto holder = Built(lists);
    ASSERT_TRUE(holder->KWDBList().ExportAsText(Path(u"db.txt")));
    // The two kinds of bracket differ. In the list of texts "(1)" is the text's number; under a
    // word "2 (6)" is text number 2 with frequency 6.
    EXPECT_EQ(Read(u"db.txt"), Utf16LE(u"texts\r\n"
                                       u"\ttext  (1) /c/t1.txt\r\n"
                                       u"\ttext  (2) /c/t2.txt\r\n"
                                       u"\r\nZuruvizo Database\r\n2 words\r\n"
                                       u"\tword 1 = KITE\r\n"
                                       u"\tword 2 = WIND\r\n"
                                       u"\r\n2 words: text file (frequency)\r\n"
                                       u"KITE\r\n\t\t1 (2)\t2 (6)\r\n"
                                       u"WIND\r\n\t\t1 (4)\r\n"));
}

// ---------------------------------------------------------------------------
// Grid, cloud and edits

TEST_F(KWDBTest, TheSixthColumnShowsClustersOrElseWorthyAssociatesNewestFirst) {
    std::vector<std::unique_ptr<TKeyDevoDore>> lists;
    lists.push_back(KWs({{u"KITE", 1}, {u"WIND", 1}, {u"SEA", 1}, {u"KITE STRING", 1}}, u"/c/t1.txt"));
    auto holder = Built(lists);
    TKWDBList& db = holder->KWDBList();
    // Clusters are looked for among later rows, so KITE STRING has to stand after KITE.
    // Alphabetical order makes sure of that.
    db.EnsureAlphabeticalAscendingSort();
    db.DoASort(1, 0, db.Count() - 1);
    const std::int32_t kite = db.Find_Word(u"KITE");
    ASSERT_GE(kite, 0);
    // Gives the main text of column 6 for a database row. The grid counts its rows one higher than
    // the database does.
    const auto column6 = [&](std::int32_t row) {
        std::int32_t grid_row = row + 1;
        return db.DrawgridDataRec(6, grid_row, grid_KWDbase).word_details[dgso_main];
    };
    // Associates in the row's order, each new one put in front.
    UnicodeString expected;
    // All four words are in the one text, so KITE has three associates. For associates a, b, c in
    // the row's order, the column reads c, b, a with a dot between them.
    TKWDBAssociateList& associates = *db.Entry(kite)->data.associates;
    ASSERT_EQ(associates.Count(), 3);
    for (std::int32_t i = 0; i < associates.Count(); ++i)
        expected = i == 0 ? Lowercase(associates.Entry(i)->MainWordOnly())
                          : Lowercase(associates.Entry(i)->MainWordOnly()) + u"\u00B7" + expected;
    EXPECT_EQ(column6(kite), expected);
    db.ComputeRelatedClusters();
    // Once clusters exist they take the place of the associates in the same column, in lower case
    // as well.
    EXPECT_EQ(column6(db.Find_Word(u"KITE")), u"kite string");
}

TEST_F(KWDBTest, CloudDataRunsThroughTheRowsThenGivesAnEmptyDatum) {
    std::vector<std::unique_ptr<TKeyDevoDore>> lists;
    lists.push_back(KWs({{u"KITE", 7}}, u"/c/t1.txt"));
    auto holder = Built(lists);
    TKWDBList& db = holder->KWDBList();
    // The database remembers its place between calls, so each call gives the next row. The values
    // are the word, its overall frequency and the row's number counted from 1.
    const TWordFreqAndSourceNum first = db.GetNextCloudDatum();
    EXPECT_EQ(first.w, u"KITE");
    EXPECT_EQ(first.f, 7);
    EXPECT_EQ(first.source_num, 1);
    // The single row is used up. An empty word with zeros marks the end, so a caller stops on that
    // rather than on an error.
    const TWordFreqAndSourceNum after = db.GetNextCloudDatum();
    EXPECT_EQ(after.w, u"");
    EXPECT_EQ(after.f, 0);
    EXPECT_EQ(after.source_num, 0);
}

TEST_F(KWDBTest, RenamingARowsWordRenamesItWhereverItIsAnAssociate) {
    std::vector<std::unique_ptr<TKeyDevoDore>> lists;
    lists.push_back(KWs({{u"KITE", 1}, {u"WIND", 1}}, u"/c/t1.txt"));
    auto holder = Built(lists);
    TKWDBList& db = holder->KWDBList();
    const std::int32_t wind = db.Find_Word(u"WIND");
    // Rows and associates refer to a word by its number among the base words. Changing the text
    // there once is what makes the new name appear in each place checked below.
    db.Entry(wind)->SetAWordAsString(wind, 1, u"GALE");
    const std::int32_t kite = db.Find_Word(u"KITE");
    EXPECT_EQ(db.Entry(kite)->data.associates->Entry(0)->GetAWordAsString(0, 1), u"GALE");
    ASSERT_EQ(db.FillAListOfAssociatesOf_KKWDnumber(wind), 1);
    EXPECT_EQ(db.fShowingAssociatesList->GetParentPromptWD(), u"GALE");
    // The row number still leads to the same data after the renaming: the text and its frequency
    // belong to the row, not to the spelling.
    const auto texts = db.FillAListOfTextsOf_KKWDnumber(wind);
    ASSERT_EQ(texts->Count(), 1);
    EXPECT_EQ((*texts)[0], u"/c/t1.txt\t(1)");
}

TEST_F(KWDBTest, TheTextsOfARowOrOfAllRowsAreNamedOnceEach) {
    std::vector<std::unique_ptr<TKeyDevoDore>> lists;
    lists.push_back(KWs({{u"KITE", 1}, {u"WIND", 1}}, u"/c/t1.txt"));
    lists.push_back(KWs({{u"SEA", 1}}, u"/c/t2.txt"));
    lists.push_back(KWs({{u"KITE", 1}, {u"SEA", 1}}, u"/c/t3.txt"));
    auto holder = Built(lists);
    TKWDBList& db = holder->KWDBList();
    // Gives the last n lines, or all of them if there are fewer. The lists checked here begin with
    // general lines from the base class, so only their ends are compared.
    const auto tail = [](const TStringList& lines, std::int32_t n) {
        std::vector<UnicodeString> last;
        for (std::int32_t i = std::max(0, lines.Count() - n); i < lines.Count(); ++i)
            last.push_back(lines[i]);
        return last;
    };
    // Calls the base class's version by name, past the one the database overrides, to learn how
    // many general lines come before the texts.
    const std::int32_t base_lines = db.TKNEldestSister::SelectedStatsFilenames(-1).first->Count();
    const auto one = db.SelectedStatsFilenames(db.Find_Word(u"KITE"));
    EXPECT_TRUE(one.second);
    EXPECT_EQ(tail(*one.first, 2), (std::vector<UnicodeString>{u"/c/t1.txt", u"/c/t3.txt"}));
    const auto every = db.SelectedStatsFilenames(-1);
    // The three rows name five texts between them, KITE two, WIND one and SEA two, but just three
    // different ones, each listed once.
    EXPECT_EQ(every.first->Count(), base_lines + 3);

    const std::int32_t kite = db.Find_Word(u"KITE");
    ASSERT_EQ(db.FillAListOfAssociatesOf_KKWDnumber(kite), 2);
    TKWDBAssociateList& showing = *db.fShowingAssociatesList;
    // Rows of the shown list are associates and not database rows, so SEA is found by its base
    // word number. The texts wanted are those shared with KITE, which leaves the third text alone.
    const auto shared = showing.SelectedStatsFilenames(
        showing.RowOf(db.Entry(db.Find_Word(u"SEA"))->data.base_word_entry_number));
    EXPECT_TRUE(shared.second);
    EXPECT_EQ(tail(*shared.first, 1), std::vector<UnicodeString>{u"1 (3) /c/t3.txt"});
}

TEST_F(KWDBTest, KeepingFewAssociatesKeepsTheStrongestOfAllOfThem) {
    // 150 words key in text 1, each also in a few other texts, so that
    // every row meets far more associates than it keeps.
    std::vector<std::vector<Word>> texts(7);
    for (std::int32_t i = 0; i < 150; ++i) {
        const std::u16string w = Format(u"W%d", {i});
        texts[0].push_back({w, 1});
        // A word also goes into i % 6 further texts: W4 is in texts 1 to 5, W6 in text 1 only. The
        // differing spreads give the pairs differing strengths.
        for (std::int32_t t = 1; t <= i % 6; ++t)
            texts[static_cast<std::size_t>(t)].push_back({w, 1});
    }
    // Builds the same data with a given maximum. The maximum is written to the shared settings
    // just before, so the second call does not alter the database from the first.
    const auto build = [&](std::int32_t keep) {
        ChangeSettings([&](TKeyWord_Database_settings& s) { s.max_associate_entries = keep; });
        std::vector<std::unique_ptr<TKeyDevoDore>> lists;
        for (std::size_t t = 0; t < texts.size(); ++t)
            lists.push_back(KWs(texts[t], Format(u"/c/t%d.txt", {static_cast<std::int32_t>(t + 1)})));
        return Built(lists);
    };
    auto all = build(1000);
    auto few = build(3);
    TKWDBList& a = all->KWDBList();
    TKWDBList& f = few->KWDBList();
    ASSERT_EQ(a.Count(), 150);
    // The maximum limits the associates only; the rows of the two databases must be the same, or
    // the comparison below would pair different words.
    ASSERT_EQ(RowsOf(a), RowsOf(f));
    for (std::int32_t r = 0; r < a.Count(); ++r) {
        TKWDBAssociateList& every = *a.Entry(r)->data.associates;
        TKWDBAssociateList& kept = *f.Entry(r)->data.associates;
        // All 150 words are in text 1, so each row meets the other 149. That is below the maximum
        // of 1000, so nothing has been cut from this list.
        ASSERT_EQ(every.Count(), 149);
        ASSERT_EQ(kept.Count(), 3);
        for (std::int32_t i = 0; i < 3; ++i) {
            // The words have to match as well as the strengths. Many pairs are equally strong, so
            // the short list must settle ties the same way as the full one.
            EXPECT_EQ(kept.Entry(i)->MainWordOnly(), every.Entry(i)->MainWordOnly());
            EXPECT_EQ(kept.Entry(i)->data.association_strength, every.Entry(i)->data.association_strength);
        }
    }
}

// ---------------------------------------------------------------------------
// The ".pmn" of a database

class KWDBFileTest : public KWDBTest {
protected:
    // Writes three key-word files that between them cover the cases of the file format: two dated
    // 16-bit lists, an 8-bit one without a set date, words shared between texts, and RAIN with its
    // cluster RAIN FOREST.
    std::vector<UnicodeString> KWFiles() {
        return {
            SavedKWFile(u"t1.pmn", KWs({{u"KITE", 4}, {u"WIND", 2}, {u"RAIN", 1}}, u"/c/t1.txt", true, 900,
                                       Julian(1999))),
            SavedKWFile(u"t2.pmn",
                        KWs({{u"KITE", 9}, {u"RAIN FOREST", 3}}, u"/c/t2.txt", true, 1200, Julian(2002))),
            SavedKWFile(u"t3.pmn", KWs({{u"WIND", 1}, {u"RAIN", 5}, {u"SEA", 2}}, u"/c/t3.txt", false, 800)),
        };
    }

    // Compares two databases part by part: rows, associates, base words, texts and clusters. An
    // ASSERT in here ends only this function, and the calling test goes on.
    static void ExpectSameDatabase(TKWDBList& read, TKWDBList& saved) {
        EXPECT_EQ(RowsOf(read), RowsOf(saved));
        EXPECT_EQ(AssociatesOf(read), AssociatesOf(saved));
        // The order of the base words counts too, because rows and associates hold numbers into
        // this list.
        EXPECT_EQ(read.BaseWords->Text(), saved.BaseWords->Text());
        EXPECT_EQ(read.database_total_text_files, saved.database_total_text_files);
        // An ASSERT, since the loop after it uses the same index in both lists.
        ASSERT_EQ(read.StatsFileList().Count(), saved.StatsFileList().Count());
        for (std::int32_t i = 0; i < read.StatsFileList().Count(); ++i)
            EXPECT_EQ(read.StatsFileList().FullFilenameOf(i).fullname,
                      saved.StatsFileList().FullFilenameOf(i).fullname);
        for (std::int32_t i = 0; i < read.Count(); ++i)
            EXPECT_EQ(read.Entry(i)->data.related_clusters->Text(),
                      saved.Entry(i)->data.related_clusters->Text());
    }
};

TEST_F(KWDBFileTest, ADatabaseSavedAsPmnReadsBackWhole) {
    SetCarryoutProcedureTagBoolean(kTimelineProcedureTag, true);
    auto holder = NewHolder(lt_KW_database_list);
    ASSERT_TRUE(holder->ComputeKWDatabase(*Names(KWFiles())));
    TKWDBList& db = holder->KWDBList();
    EXPECT_EQ(db.database_total_text_files, 3);
    // Clusters and timeline are computed before saving so that these optional parts of the file
    // are not empty.
    db.ComputeRelatedClusters();
    ASSERT_TRUE(db.ComputedTimeLine());
    ASSERT_TRUE(holder->SaveToFile(Path(u"db.pmn"), 0, 0, 0));

    // Created for the other kind of list on purpose: reading has to find out from the file that it
    // holds a database and change the holder's type to match.
    auto read = NewHolder(lt_keyword_list);
    ASSERT_EQ(read->ReadWholeFromFile(Path(u"db.pmn"), tt_zuruvizo).b1, 1);
    EXPECT_EQ(read->MainFile.ListType, lt_KW_database_list);
    EXPECT_EQ(read->KorvaneHolderMainListCount(), db.Count());
    TKWDBList& back = read->KWDBList();
    ExpectSameDatabase(back, db);
    TKeyWord_Database_settings saved_settings = db.fSettings;
    // Saving puts the number of texts into this field of the settings, so the expected record
    // needs it before the two are compared.
    saved_settings.temp_total_text_files = db.database_total_text_files;
    // Compares the records byte for byte, so a field added to the settings later is covered
    // without a change here.
    EXPECT_EQ(std::memcmp(&back.fSettings, &saved_settings, sizeof saved_settings), 0);
    EXPECT_EQ(back.fSettings.show_related_clusters, 1);
    ASSERT_EQ(back.fKWDBTimelineList->Count(), db.fKWDBTimelineList->Count());
    for (std::int32_t i = 0; i < back.fKWDBTimelineList->Count(); ++i) {
        const TTimeLineDataRec& x = back.fKWDBTimelineList->Entry(i)->data;
        const TTimeLineDataRec& y = db.fKWDBTimelineList->Entry(i)->data;
        EXPECT_EQ(x.searchword, y.searchword);
        EXPECT_EQ(+x.hits_total, +y.hits_total);
        EXPECT_EQ(+x.hitsper1000, +y.hitsper1000);
        EXPECT_EQ(x.hitsandWCounts.size(), y.hitsandWCounts.size());
    }
    EXPECT_EQ(read->MainNotes().Text(), holder->MainNotes().Text());
}

TEST_F(KWDBFileTest, ADatabaseOfVersion21ReadsWithAnEmptyTimeline) {
    SetCarryoutProcedureTagBoolean(kTimelineProcedureTag, true);
    auto holder = NewHolder(lt_KW_database_list);
    ASSERT_TRUE(holder->ComputeKWDatabase(*Names(KWFiles())));
    TKWDBList& db = holder->KWDBList();
    ASSERT_TRUE(db.ComputedTimeLine());
    // The form of version 21: no timeline section.
    TMemoryStream old;
    // The version has to be set before the parts are written, because the reader uses it to know
    // that no timeline follows.
    db.SetVersionNumber(21);
    const std::uint8_t spare = 0;
    // The number of texts travels inside the settings record, so it is put there before that
    // record is written.
    db.fSettings.temp_total_text_files = db.database_total_text_files;
    // The parts go out in the order in which they are read: one spare byte, the settings, the
    // rows, the statistics and last the base words.
    ASSERT_TRUE(old.WriteWhole(spare) && old.WriteWhole(db.fSettings));
    // Names the base class's version explicitly, as the database's own one would write the whole
    // current form.
    ASSERT_TRUE(db.TKNBaseLemmaMatchCapableList::SaveToStream(old));
    ASSERT_TRUE(db.StatsFileList().SaveToStream(old));
    db.BaseWords->SaveToStream(old, teUnicode);

    // Read into a database whose timeline was computed.
    auto reader = NewHolder(lt_KW_database_list);
    // The reader is given a timeline of its own first. If reading the old form just skipped the
    // timeline, this one would stay behind and belong to the wrong data.
    ASSERT_TRUE(reader->ComputeKWDatabase(*Names(KWFiles())));
    ASSERT_TRUE(reader->KWDBList().ComputedTimeLine());
    reader->KWDBList().Clear();
    reader->KWDBList().StatsFileList().Clear();
    // Writing left the position at the end of the stream; without going back the reader would find
    // nothing.
    old.SetPosition(0);
    ASSERT_TRUE(reader->KWDBList().ReadFromStream(old));
    EXPECT_EQ(reader->KWDBList().GetVersionNumber(), 21);
    EXPECT_EQ(reader->KWDBList().fKWDBTimelineList->Count(), 0);
    ExpectSameDatabase(reader->KWDBList(), db);
}

TEST_F(KWDBFileTest, ADatabaseCutBeforeItsWordsReadsFalseAndAmongThemOnlyLosesWords) {
    auto holder = NewHolder(lt_KW_database_list);
    ASSERT_TRUE(holder->ComputeKWDatabase(*Names(KWFiles())));
    TMemoryStream whole;
    ASSERT_TRUE(holder->KWDBList().SaveToStream(whole));
    // A copy of the whole saved form, from which the shortened ones below are cut.
    const std::string bytes(static_cast<const char*>(whole.Memory()), static_cast<std::size_t>(whole.Size()));
    // Every cut before the words fails; the words run to the end, so a cut
    // among them only loses words.
    std::size_t words_start = 0;
    {
        TMemoryStream words;
        holder->KWDBList().BaseWords->SaveToStream(words, teUnicode);
        // The base words are the last part, so their size taken from the whole gives the place
        // where they begin.
        words_start = bytes.size() - static_cast<std::size_t>(words.Size());
    }
    // Goes forward in steps of 11 bytes, so the cuts fall inside fields as well as between them.
    // Each round uses a new holder, so nothing read by an earlier one can help.
    for (std::size_t keep = 0; keep < words_start; keep += 11) {
        SCOPED_TRACE(keep);
        TMemoryStream cut;
        cut.WriteWhole(bytes.data(), static_cast<std::int64_t>(keep));
        cut.SetPosition(0);
        auto reader = NewHolder(lt_KW_database_list);
        EXPECT_FALSE(reader->KWDBList().ReadFromStream(cut));
    }
    const std::int32_t words = holder->KWDBList().BaseWords->Count();
    // From here on the rows and statistics are complete. Reading answers true, and the number of
    // words may be smaller than in the whole but not larger.
    for (std::size_t keep = words_start; keep < bytes.size(); keep += 3) {
        SCOPED_TRACE(keep);
        TMemoryStream cut;
        cut.WriteWhole(bytes.data(), static_cast<std::int64_t>(keep));
        cut.SetPosition(0);
        auto reader = NewHolder(lt_KW_database_list);
        EXPECT_TRUE(reader->KWDBList().ReadFromStream(cut));
        EXPECT_LE(reader->KWDBList().BaseWords->Count(), words);
    }
}

TEST_F(KWDBFileTest, HugeCountsInADamagedDatabaseReadFalse) {
    auto holder = NewHolder(lt_KW_database_list);
    ASSERT_TRUE(holder->ComputeKWDatabase(*Names(KWFiles())));
    TMemoryStream whole;
    ASSERT_TRUE(holder->KWDBList().SaveToStream(whole));
    std::string bytes(static_cast<const char*>(whole.Memory()), static_cast<std::size_t>(whole.Size()));
    // Overwrite every 4-byte place in turn with a huge count: reading must
    // never allocate for it, nor fail other than by answering.
    std::size_t refused = 0;
    for (std::size_t at = 69; at + 4 < bytes.size(); at += 4) {
        std::string damaged = bytes;
        // Just over a thousand million and still positive, so a test for negative counts would not
        // catch it.
        const std::int32_t huge = 0x3FFFFFFF;
        std::memcpy(damaged.data() + at, &huge, 4);
        TMemoryStream stream;
        stream.WriteWhole(damaged.data(), static_cast<std::int64_t>(damaged.size()));
        stream.SetPosition(0);
        auto reader = NewHolder(lt_KW_database_list);
        // Not each place holds a count. A changed frequency, for example, may read without
        // complaint, so the refusals are counted and not demanded for each place.
        if (!reader->KWDBList().ReadFromStream(stream))
            ++refused;
    }
    // At least one place must have been a count that was refused; otherwise the loop would have
    // tested nothing.
    EXPECT_GT(refused, 0u);
}

TEST_F(KWDBFileTest, TheDatabaseFromAZipOfKeyWordFilesIsTheOneFromTheFiles) {
    const std::vector<UnicodeString> files = KWFiles();
    {
        // In a block of its own, so the archive object is closed and gone before the database
        // opens the file.
        TZipArchive zip;
        zip.OpenForAdding(Path(u"kws.zip"));
        // The members go in under their bare names and in the same order as the files, since that
        // order decides the numbers of the texts.
        for (const UnicodeString& f : files)
            zip.AddMember(ExtractFileName(f), Read(ExtractFileName(f)));
        zip.Close();
    }
    auto from_files = NewHolder(lt_KW_database_list);
    ASSERT_TRUE(from_files->ComputeKWDatabase(*Names(files)));
    auto from_zip = NewHolder(lt_KW_database_list);
    ASSERT_TRUE(from_zip->ComputeKWDatabase(*Names({Path(u"kws.zip")})));
    EXPECT_EQ(RowsOf(from_zip->KWDBList()), RowsOf(from_files->KWDBList()));
    EXPECT_EQ(AssociatesOf(from_zip->KWDBList()), AssociatesOf(from_files->KWDBList()));
    // Counts the key-word lists found inside the archive, not the one file name that was passed
    // in.
    EXPECT_EQ(from_zip->KWListsOffered, 3);
    // The key-words settings come from the first file read, not from the
    // shared settings the holder started with.
    auto first = NewHolder(lt_keyword_list);
    ASSERT_EQ(first->ReadWholeFromFile(files[0], tt_zuruvizo).b1, 1);
    const TKN_zuruvizo_settings_type32 taken = from_zip->CopyKWSettings();
    const TKN_zuruvizo_settings_type32 of_first = first->CopyKWSettings();
    EXPECT_EQ(std::memcmp(&taken, &of_first, sizeof taken), 0);
    const TKN_zuruvizo_settings_type32 unbuilt = NewHolder(lt_KW_database_list)->CopyKWSettings();
    // Shows that the comparison above means something: a holder that has built nothing has other
    // settings, so equal ones must have come from the file.
    EXPECT_NE(std::memcmp(&taken, &unbuilt, sizeof taken), 0);
}

TEST_F(KWDBFileTest, AZipHoldingAnotherListTypeStopsAtThatMember) {
    const std::vector<UnicodeString> files = KWFiles();
    auto db = NewHolder(lt_KW_database_list);
    ASSERT_TRUE(db->ComputeKWDatabase(*Names(files)));
    ASSERT_TRUE(db->SaveToFile(Path(u"db.pmn"), 0, 0, 0));
    {
        TZipArchive zip;
        zip.OpenForAdding(Path(u"mixed.zip"));
        // The order matters: a key-word list first, then a database, then another key-word list
        // that must not be reached.
        zip.AddMember(u"t1.pmn", Read(u"t1.pmn"));
        zip.AddMember(u"db.pmn", Read(u"db.pmn"));
        zip.AddMember(u"t2.pmn", Read(u"t2.pmn"));
        zip.Close();
    }
    MessageBoxTestMode boxes;
    // The answer is queued before the computing starts, because the message box appears during it
    // and would otherwise have nobody to answer it.
    boxes.QueueAnswer(mrOk);
    auto holder = NewHolder(lt_KW_database_list);
    holder->ComputeKWDatabase(*Names({Path(u"mixed.zip")}));
    // One list was offered, the first. The third member would be a good list but comes after the
    // database, so it is neither offered nor counted.
    EXPECT_EQ(holder->KWListsOffered, 1);
    EXPECT_EQ(holder->KWDBList().database_total_text_files, 1);
    // Exactly one message for the whole archive.
    ASSERT_EQ(boxes.Transcript().size(), 1u);
}

TEST_F(KWDBFileTest, FilesWithTooFewKeyWordsAreNamedInTheNotes) {
    // With a minimum of 3, t1 and t3 have just enough key words with three each, and t2 with its
    // two falls short.
    ChangeSettings([](TKeyWord_Database_settings& s) { s.min_KWs_per_text = 3; });
    const std::vector<UnicodeString> files = KWFiles();
    auto holder = NewHolder(lt_KW_database_list);
    ASSERT_TRUE(holder->ComputeKWDatabase(*Names(files)));
    TKWDBList& db = holder->KWDBList();
    EXPECT_EQ(db.database_total_text_files, 2);
    ASSERT_EQ(db.fComputeKWDBFiles->Count(), 1);
    // The file is named by its full name, as it was passed in, and the same name is then looked
    // for in the notes.
    EXPECT_EQ((*db.fComputeKWDBFiles)[0], files[1]);
    const UnicodeString notes = holder->MainNotes().Text();
    EXPECT_NE(notes.find(files[1]), UnicodeString::npos) << Utf16ToUtf8(notes);
    // The notes give the number of texts actually taken, 2, and not the 3 files that were offered.
    EXPECT_NE(notes.find(u"database total files = 2"), UnicodeString::npos) << Utf16ToUtf8(notes);
}

} // namespace kwdb_test
} // namespace kn
