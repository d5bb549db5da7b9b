// Zudedevance clusters: which word sequences the lines give with the
// horizons, sizes and stop level, their word counts, related clusters, the
// saved rows and the sort codes of the columns.
#include "core/zudedevance/tests/zudedevance_analysis_lines.h"
#include "core/zudedevance/tests/zudedevance_test_holder.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_clusters.h"
#include "core/zudedevance/zudedevance_line_store.h"
#include "genpack1/Kdef.h"
#include "genpack3/headingsU.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"
#include "sharedbuf/sharedbuf_records.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kn {
namespace {

using test_support::AddAnalysisLine;
using test_support::NewTindralList;
using test_support::TTestTindralHolder;

// Checks the cluster computation end to end: a test sets horizons, sizes, lowest frequency and
// stop level, adds lines with the node in square brackets, computes, and compares the rows as
// texts or as saved bytes. The lists must be made before lines are added, and the lines added
// before the computation, since the rows are a result of the lines present at that moment.
// Settings go in with each computation, so a test may change them and compute again on the same
// lines. The later tests take the rows through streams, sorting, grid cells, searches and cloud
// data, and the last one runs the whole holder without the fixture.
class ZudedevanceClustersTest : public ::testing::Test {
protected:
    // Defaults that most tests narrow: three words either side, sizes two to four, and a lowest
    // frequency of 1 so that a sequence met once already makes a row.
    ZudedevanceClustersTest() {
        holder.settings.cluster_settings.to_left = 3;
        holder.settings.cluster_settings.to_right = 3;
        holder.settings.cluster_settings.min_freq = 1;
        holder.settings.cluster_n_min = 2;
        holder.settings.cluster_n_max = 4;
        holder.settings.collocates_stop_at = coll_stop_sentence;
    }

    void MakeLists(bool wide) {
        // The cluster list is created with a bare pointer to the lines, so it has to go before the
        // assignment below destroys the lines it was made with.
        clusters.reset();
        lines = NewTindralList(holder, wide);
        clusters = CreateKNList<TZudedevanceClusterList>(&holder, lines.get(), 0);
    }

    TClusterComputationResult Compute() {
        return ComputeZudedevanceClusters(*lines, *clusters, holder.settings);
    }

    // Keyed by text, so the order of the list is lost and two rows with one text would show as
    // one, the later replacing the earlier. Tests that care about order or the number of rows go
    // to the list itself.
    std::map<UnicodeString, TClusterEntryRec> Rows() const {
        std::map<UnicodeString, TClusterEntryRec> rows;
        for (std::int32_t i = 0; i < clusters->Count(); ++i)
            rows[clusters->Entry(i)->Text()] = clusters->ClusterData(i);
        return rows;
    }

    std::set<UnicodeString> Texts() const {
        std::set<UnicodeString> texts;
        for (const auto& [text, rec] : Rows())
            texts.insert(text);
        return texts;
    }

    // Lines of eleven words drawn from the first `words` of a few, the node
    // a search phrase or a word, with sentence and clause breaks between
    // some.
    void AddRandomLines(int count, std::uint32_t seed, std::uint32_t words = 12) {
        // The order matters to callers that pass a small `words`: 3 leaves only "the", "new" and
        // "moon", so the two words of the phrase "new moon" keep turning up in the context too.
        // "Grey" and "grey" become one word once counted in capitals. `words` must lie between 1
        // and 12, as it is the divisor that picks the index.
        static const char16_t* const kWords[] = {u"the", u"new", u"moon", u"rose", u"over",  u"a",
                                                 u"sea", u"of",  u"Grey", u"grey", u"light", u"and"};
        // The same seed gives the same lines on each run and platform: the arithmetic is unsigned
        // and 32 bits wide, so overflow simply wraps.
        std::uint32_t state = seed;
        const auto next = [&](std::uint32_t n) {
            state = state * 1664525u + 1013904223u;
            // The low bits of such a generator repeat after very few steps, so they are shifted
            // out before the remainder is taken.
            return (state >> 8) % n;
        };
        for (int i = 0; i < count; ++i) {
            UnicodeString line;
            // The node stands at index 5 of 0 to 10, which leaves five words on either side: just
            // enough for a horizon of five.
            for (int k = 0; k < 11; ++k) {
                if (k == 5)
                    line += next(3) == 0 ? u"[new moon]" : u"[rose]";
                else
                    line += kWords[next(words)];
                // One word in eight ends a sentence; of the others one in eight is followed by a
                // comma, about 11 in 100 overall. The second draw happens only when the first
                // fails, so changing the odds here shifts all the words that follow.
                line += next(8) == 0 ? u". " : (next(8) == 0 ? u", " : u" ");
            }
            AddAnalysisLine(*lines, line);
        }
    }

    // The list as saved, after the highest frequency of the computation.
    std::string Saved(const TClusterComputationResult& result) const {
        TMemoryStream stream;
        EXPECT_TRUE(clusters->SaveToStream(stream));
        // Built from pointer and size because the saved bytes may hold zeros, at which a plain C
        // string would end. Comparing two such strings compares the order of the rows as well as
        // their contents.
        return std::to_string(result.max_found) + "|" +
               std::string(static_cast<const char*>(stream.Memory()),
                           static_cast<std::size_t>(stream.Size()));
    }

    // The order of these members is the order of their lifetimes: destruction runs backwards, so
    // the clusters go first, then the lines they point to, then the holder both were made with.
    test_support::TZudedevancerSettings shared;
    TTestTindralHolder holder;
    std::unique_ptr<TZudedevanceList> lines;
    std::unique_ptr<TZudedevanceClusterList> clusters;
};

// Splits a related line at its commas into a set, so order and repeats do not count. "A CAT
// (1),CAT SAT (3)" has its comma at 9, gives "A CAT (1)", and goes on from 10 to the end. Nothing
// is trimmed: a space after a comma would stay in the item and make the comparison fail.
std::set<UnicodeString> RelatedItems(const UnicodeString& related) {
    std::set<UnicodeString> items;
    std::size_t from = 0;
    // An empty line gives an empty set rather than a set holding one empty item. With `from` equal
    // to the size, after a trailing comma, one more round runs and adds an empty item, so a stray
    // comma at the end is noticed.
    while (from <= related.size() && !related.empty()) {
        const std::size_t comma = related.find(u',', from);
        items.insert(related.substr(from, comma == UnicodeString::npos ? UnicodeString::npos : comma - from));
        if (comma == UnicodeString::npos)
            break;
        from = comma + 1;
    }
    return items;
}

TEST_F(ZudedevanceClustersTest, ClustersRunFromTheLeftHorizonAndEndBeforeTheRightmostPosition) {
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "UTF-16 list" : "8-bit list");
        MakeLists(wide);
        // ONE stands at L3, FOUR at R1 and SIX at R3. The six positions L3 to R2 hold 5 runs of
        // two words, 4 of three and 3 of four, which makes the twelve texts expected below.
        AddAnalysisLine(*lines, u"far one two three [node] four five six seven");
        const TClusterComputationResult result = Compute();
        EXPECT_TRUE(result.rows_exist);
        EXPECT_EQ(result.max_found, 1);
        // Counted in capitals; L3 .. R2 only, so never SIX (R3) nor FAR (L4).
        const std::set<UnicodeString> expected = {
            u"ONE TWO",        u"TWO THREE",          u"THREE NODE",          u"NODE FOUR",
            u"FOUR FIVE",      u"ONE TWO THREE",      u"TWO THREE NODE",      u"THREE NODE FOUR",
            u"NODE FOUR FIVE", u"ONE TWO THREE NODE", u"TWO THREE NODE FOUR", u"THREE NODE FOUR FIVE",
        };
        EXPECT_EQ(Texts(), expected);
        for (const auto& [text, rec] : Rows()) {
            EXPECT_EQ(rec.frequency, 1);
            // Counting spaces works as a check here because the node is a single word, so each
            // position in the run adds exactly one word.
            EXPECT_EQ(rec.cluster_length,
                      static_cast<std::int32_t>(std::count(text.begin(), text.end(), u' ')) + 1);
        }
    }
}

TEST_F(ZudedevanceClustersTest, BoundariesBreakClustersByTheStopLevel) {
    holder.settings.cluster_n_min = 2;
    holder.settings.cluster_n_max = 2;
    struct Case {
        const char16_t* line;
        std::uint8_t stop_at;
        bool l1_into_node; // whether "ONE NODE" is made
    };
    // The same comma gives opposite results at the two levels: with coll_stop_sentence the pair
    // runs across it, with coll_stop_none it is broken. Go by these rows and not by the sound of
    // the constants when choosing a level.
    const Case cases[] = {
        {u"two one. [node] four", coll_stop_sentence, false},
        {u"two one, [node] four", coll_stop_sentence, true},
        {u"two one, [node] four", coll_stop_none, false},
        {u"two one [node] four", coll_stop_none, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Utf16ToUtf8(c.line) << " stop " << int(c.stop_at));
        holder.settings.collocates_stop_at = c.stop_at;
        MakeLists(true);
        AddAnalysisLine(*lines, c.line);
        Compute();
        const std::set<UnicodeString> texts = Texts();
        EXPECT_EQ(texts.count(u"ONE NODE"), c.l1_into_node ? 1u : 0u);
        // A boundary after the last word of a cluster does not break it.
        EXPECT_EQ(texts.count(u"TWO ONE"), 1u);
        EXPECT_EQ(texts.count(u"NODE FOUR"), 1u);
    }
}

TEST_F(ZudedevanceClustersTest, TheWordsOfASearchPhraseCountOnlyInClustersHoldingTheNode) {
    // Size is counted in positions, and the bracketed phrase fills one position however many words
    // it has. TWO, THREE and the node are three positions but four words, so the row has length 4,
    // while ONE TWO THREE does not touch the node and stays at 3.
    holder.settings.cluster_n_min = 3;
    holder.settings.cluster_n_max = 3;
    SetFixedWideText(holder.settings.zudedevance_word, u"new moon");
    MakeLists(true);
    AddAnalysisLine(*lines, u"one two three [new moon] four five six");
    Compute();
    const std::map<UnicodeString, TClusterEntryRec> rows = Rows();
    ASSERT_EQ(rows.count(u"TWO THREE NEW MOON"), 1u);
    EXPECT_EQ(rows.at(u"TWO THREE NEW MOON").cluster_length, 4);
    ASSERT_EQ(rows.count(u"NEW MOON FOUR FIVE"), 1u);
    EXPECT_EQ(rows.at(u"NEW MOON FOUR FIVE").cluster_length, 4);
    ASSERT_EQ(rows.count(u"ONE TWO THREE"), 1u);
    EXPECT_EQ(rows.at(u"ONE TWO THREE").cluster_length, 3);
}

// The node of a search phrase is one word holding a space, so a cluster
// made of it and one made of the phrase's words in the context are one
// text: their frequencies add up to the minimum, though neither reaches it.
TEST_F(ZudedevanceClustersTest, RunsOfAPhraseThatMakeOneTextAddUpToTheMinimum) {
    holder.settings.cluster_n_min = 2;
    holder.settings.cluster_n_max = 3;
    holder.settings.cluster_settings.min_freq = 2;
    SetFixedWideText(holder.settings.zudedevance_word, u"new moon");
    MakeLists(true);
    // L3 to L1 are NEW, MOON, X and the node is NEW MOON. The three positions L3 to L1 and the two
    // positions node and R1 both read NEW MOON X, once each, which makes 2. X NEW MOON comes only
    // from L1 and the node, so it stays at 1 and is left out.
    AddAnalysisLine(*lines, u"new moon x [new moon] x");
    const TClusterComputationResult result = Compute();
    const std::map<UnicodeString, TClusterEntryRec> rows = Rows();
    ASSERT_EQ(rows.count(u"NEW MOON X"), 1u);
    EXPECT_EQ(rows.at(u"NEW MOON X").frequency, 2);
    EXPECT_EQ(rows.count(u"X NEW MOON"), 0u);
    EXPECT_EQ(result.max_found, 2);
}

TEST_F(ZudedevanceClustersTest, RowsComeMostFrequentFirstAboveTheMinimum) {
    // With two words to the right, R2 is the rightmost position and no cluster ends there, so IT
    // appears in no row. Each line gives three pairs: L2 L1, L1 node and node R1.
    holder.settings.cluster_settings.to_left = 2;
    holder.settings.cluster_settings.to_right = 2;
    holder.settings.cluster_n_min = 2;
    holder.settings.cluster_n_max = 2;
    holder.settings.cluster_settings.min_freq = 2;
    MakeLists(true);
    for (const char16_t* line : {u"the cat [sat] on it", u"a cat [sat] on it", u"the cat [sat] by it"})
        AddAnalysisLine(*lines, line);
    const TClusterComputationResult result = Compute();
    // CAT SAT 3, THE CAT 2, SAT ON 2; A CAT and SAT BY (1) are left out.
    EXPECT_EQ(result.max_found, 3);
    ASSERT_EQ(clusters->Count(), 3);
    EXPECT_EQ(clusters->Entry(0)->Text(), u"CAT SAT");
    // These two tie at frequency 2, so they are compared as a set and the test does not depend on
    // which comes first.
    EXPECT_EQ((std::set<UnicodeString>{clusters->Entry(1)->Text(), clusters->Entry(2)->Text()}),
              (std::set<UnicodeString>{u"THE CAT", u"SAT ON"}));
    for (std::int32_t i = 1; i < 3; ++i)
        EXPECT_EQ(clusters->Entry(i)->data.frequency, 2);
    TZudedevanceClusterList& list = *clusters;
    // The arguments are column, then row: column 2 is the frequency and column 4 the number of
    // words. Column 0 is the row number counted from one, so row 2 shows 3.
    EXPECT_EQ(list.NumericalData(2, 0).computed_value, 3.0f);
    EXPECT_EQ(list.NumericalData(4, 0).computed_value, 2.0f);
    EXPECT_EQ(list.NumericalData(0, 2).computed_value, 3.0f);
}

// Computed rows and their texts stand in a store of their own: a row's text
// edited, a row removed and the list emptied give all of it back, in either
// width, and the rows left keep their texts.
TEST_F(ZudedevanceClustersTest, ComputedRowsGiveTheirStoreBackWhenEditedRemovedAndCleared) {
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide);
        MakeLists(wide);
        for (const char16_t* line : {u"the cat [sat] on it", u"a cat [sat] on it", u"the cat [sat] by it"})
            AddAnalysisLine(*lines, line);
        // Taken once the lines are in, so that blocks used by the lines themselves do not enter
        // the comparison and only what the computation adds has to come back.
        const std::size_t blocks_before = TZudedevanceLineStore::BlocksInUse();
        Compute();
        ASSERT_GT(clusters->Count(), 3);
        EXPECT_GT(TZudedevanceLineStore::BlocksInUse(), blocks_before);
        const UnicodeString kept = clusters->Entry(2)->Text();
        // Row 1 is edited, then row 0 is removed, so the edited row moves up to 0 and the
        // untouched row from 2 to 1. The text of that last row is copied beforehand, to show that
        // neither step disturbs a neighbour sharing the store.
        clusters->Entry(1)->SetAWordAsString(1, 1, u"EDITED");
        clusters->Remove(0);
        EXPECT_EQ(clusters->Entry(0)->Text(), u"EDITED");
        EXPECT_EQ(clusters->Entry(1)->Text(), kept);
        clusters->ClearButNotGridHeadings();
        EXPECT_EQ(TZudedevanceLineStore::BlocksInUse(), blocks_before);
    }
}

// A list long enough to be counted in parts on threads gives the rows of a
// count in turn: texts, frequencies, word counts (a search phrase's extra
// words come with the cluster first met), related clusters and the highest
// frequency.
TEST_F(ZudedevanceClustersTest, ALongListCountedInPartsGivesTheRowsOfACountInTurn) {
    holder.settings.cluster_n_min = 1;
    holder.settings.cluster_n_max = 3;
    holder.settings.cluster_settings.min_freq = 3;
    SetFixedWideText(holder.settings.zudedevance_word, u"new moon");
    MakeLists(true);
    AddRandomLines(20000, 99);
    // Both computations fill the same cluster list, so the first result is kept as a string before
    // the second replaces it. The argument is evaluated before Saved runs, so the rows written are
    // those of the computation passed in.
    const std::string in_turn = Saved(Compute());
    EXPECT_GT(clusters->Count(), 100);
    // Here the counting is done by a separate call and its outcome handed to the computation as a
    // fourth argument; Compute leaves that argument out.
    const std::string in_parts = Saved(ComputeZudedevanceClusters(
        *lines, *clusters, holder.settings, CountZudedevanceClusters(*lines, holder.settings, false, 4)));
    // A plain truth check, because a failing EXPECT_EQ would print both long binary strings.
    EXPECT_TRUE(in_parts == in_turn);
}

// Clusters longer than three words, with and without a search phrase's
// parts in them, and of several sizes that list each other, counted in
// parts give the rows of a count in turn.
TEST_F(ZudedevanceClustersTest, LongClustersCountedInPartsGiveTheRowsOfACountInTurn) {
    // The random lines have exactly five words on each side. Clusters may run from L5 to R4, ten
    // positions, so even size 8, the largest below, has three places to start in a line.
    holder.settings.cluster_settings.to_left = 5;
    holder.settings.cluster_settings.to_right = 5;
    struct Case {
        std::int16_t n_min, n_max;
        const char16_t* search;
        // Few words make long clusters recur; a lowest frequency keeps the
        // rows few enough to be related to each other.
        std::uint32_t words;
        std::int16_t min_freq;
    };
    // The first case searches for "rose" although about a third of the nodes are "new moon"; the
    // second searches for the phrase itself with its words also frequent in the context. The third
    // has one size only, so its rows have no related clusters, and it draws on all twelve words,
    // so its lowest frequency is just 2.
    for (const Case c :
         {Case{4, 6, u"rose", 3, 10}, Case{2, 8, u"new moon", 3, 20}, Case{6, 6, u"new moon", 12, 2}}) {
        SCOPED_TRACE(testing::Message() << c.n_min << ".." << c.n_max << " " << Utf16ToUtf8(c.search));
        holder.settings.cluster_n_min = c.n_min;
        holder.settings.cluster_n_max = c.n_max;
        holder.settings.cluster_settings.min_freq = c.min_freq;
        SetFixedWideText(holder.settings.zudedevance_word, c.search);
        MakeLists(true);
        AddRandomLines(20000, 7, c.words);
        const std::string in_turn = Saved(Compute());
        EXPECT_GT(clusters->Count(), 100);
        const std::string in_parts = Saved(ComputeZudedevanceClusters(
            *lines, *clusters, holder.settings, CountZudedevanceClusters(*lines, holder.settings, false, 4)));
        EXPECT_TRUE(in_parts == in_turn);
    }
}

// The shorter runs a long cluster is counted from are no clusters: with no
// lowest frequency at all, only runs of the sizes asked for are rows.
TEST_F(ZudedevanceClustersTest, RunsShorterThanTheSmallestSizeAreNoRowsWhateverTheLowestFrequency) {
    holder.settings.cluster_n_min = 5;
    holder.settings.cluster_n_max = 6;
    // At 0 or -1 the frequency shuts nothing out, so a shorter run left over from the counting
    // would show up as a row. At 1 the result must be the same.
    for (const std::int16_t min_freq : {0, -1, 1}) {
        SCOPED_TRACE(min_freq);
        holder.settings.cluster_settings.min_freq = min_freq;
        MakeLists(true);
        // L3 to R2 are six positions, which hold two runs of five words and one of six. The same
        // line added twice gives each of the three a frequency of 2.
        AddAnalysisLine(*lines, u"one two three [node] four five six");
        AddAnalysisLine(*lines, u"one two three [node] four five six");
        const TClusterComputationResult result = Compute();
        EXPECT_EQ(result.max_found, 2);
        EXPECT_EQ(Texts(), (std::set<UnicodeString>{u"ONE TWO THREE NODE FOUR", u"TWO THREE NODE FOUR FIVE",
                                                    u"ONE TWO THREE NODE FOUR FIVE"}));
        for (const auto& [text, rec] : Rows())
            EXPECT_EQ(rec.frequency, 2) << Utf16ToUtf8(text);
    }
}

TEST_F(ZudedevanceClustersTest, NoLinesGiveNoRows) {
    MakeLists(true);
    const TClusterComputationResult result = Compute();
    // The two flags tell apart the two ways of getting no rows: here lines_present is false as
    // well, while a stopped computation over existing lines reports it as true.
    EXPECT_FALSE(result.rows_exist);
    EXPECT_FALSE(result.lines_present);
    EXPECT_EQ(clusters->Count(), 0);
}

TEST_F(ZudedevanceClustersTest, DeletedLinesAndAStopRequestCountNothing) {
    holder.settings.cluster_n_min = 2;
    holder.settings.cluster_n_max = 2;
    MakeLists(true);
    AddAnalysisLine(*lines, u"one [node] two");
    TZudedevanceEntry* deleted = AddAnalysisLine(*lines, u"three [node] four");
    // The private object must exist before PrivateObj() is used to set the mark, hence this call
    // first.
    deleted->EnsurePrivateObjExists();
    deleted->PrivateObj()->SetDeleted(true);
    Compute();
    EXPECT_EQ(Texts(), (std::set<UnicodeString>{u"ONE NODE", u"NODE TWO"}));

    // This state is global, so it is put back straight after the computation and before the
    // checks; left at stop, it would carry over into the tests that follow.
    const Tpanic_mode saved = global_panic_state;
    global_panic_state = panic_stop_asap;
    const TClusterComputationResult stopped = Compute();
    global_panic_state = saved;
    EXPECT_TRUE(stopped.lines_present);
    EXPECT_FALSE(stopped.rows_exist);
    // The list held two rows from the computation before. A stopped one leaves it empty, so old
    // rows are not mistaken for the result.
    EXPECT_EQ(clusters->Count(), 0);
}

TEST_F(ZudedevanceClustersTest, ClustersOfDifferentSizesListEachOtherWithTheirFrequencies) {
    holder.settings.cluster_settings.to_left = 2;
    holder.settings.cluster_settings.to_right = 2;
    holder.settings.cluster_n_min = 2;
    holder.settings.cluster_n_max = 3;
    MakeLists(true);
    for (const char16_t* line : {u"the cat [sat] on it", u"the cat [sat] on it", u"a cat [sat] by it"})
        AddAnalysisLine(*lines, line);
    Compute();
    // A row lists the rows of another size that contain it or lie within it. The number in
    // brackets is the listed cluster's own frequency, not how often the two meet: A CAT SAT occurs
    // once but lists CAT SAT (3). Clusters of equal size that merely overlap, such as THE CAT and
    // CAT SAT, do not list each other.
    const std::map<UnicodeString, std::set<UnicodeString>> expected = {
        {u"CAT SAT", {u"THE CAT SAT (2)", u"CAT SAT ON (2)", u"A CAT SAT (1)", u"CAT SAT BY (1)"}},
        {u"THE CAT", {u"THE CAT SAT (2)"}},
        {u"SAT ON", {u"CAT SAT ON (2)"}},
        {u"A CAT", {u"A CAT SAT (1)"}},
        {u"SAT BY", {u"CAT SAT BY (1)"}},
        {u"THE CAT SAT", {u"THE CAT (2)", u"CAT SAT (3)"}},
        {u"CAT SAT ON", {u"CAT SAT (3)", u"SAT ON (2)"}},
        {u"A CAT SAT", {u"A CAT (1)", u"CAT SAT (3)"}},
        {u"CAT SAT BY", {u"CAT SAT (3)", u"SAT BY (1)"}},
    };
    const std::map<UnicodeString, TClusterEntryRec> rows = Rows();
    // Together with the check that each expected text is present, equal sizes rule out rows beyond
    // the nine above.
    ASSERT_EQ(rows.size(), expected.size());
    for (const auto& [text, related] : expected) {
        SCOPED_TRACE(Utf16ToUtf8(text));
        ASSERT_EQ(rows.count(text), 1u);
        EXPECT_EQ(RelatedItems(rows.at(text).related_line.Text()), related);
    }

    // One size only: nothing related.
    holder.settings.cluster_n_min = 3;
    // Computes again into the list already filled. Only three-word rows may remain, and their
    // related lines must be empty rather than carried over from the first run.
    Compute();
    ASSERT_GT(clusters->Count(), 0);
    for (const auto& [text, rec] : Rows())
        EXPECT_TRUE(rec.related_line.empty()) << Utf16ToUtf8(text);
}

TEST_F(ZudedevanceClustersTest, ASubClusterInsideAnotherLongerOneIsStillListed) {
    // "B C" occurs in the text of "A B C" already listed by "A B C D": a check
    // on the plain text would leave it out.
    holder.settings.cluster_settings.to_left = 3;
    holder.settings.cluster_settings.to_right = 3;
    holder.settings.cluster_n_min = 2;
    holder.settings.cluster_n_max = 4;
    MakeLists(true);
    // AB stands at L2 and EF at R2, so the four-word row AB BC CD DE is possible and contains
    // three pairs and two triples. All five must be in its related line.
    AddAnalysisLine(*lines, u"ab bc [cd] de ef gh");
    Compute();
    const std::map<UnicodeString, TClusterEntryRec> rows = Rows();
    ASSERT_EQ(rows.count(u"AB BC CD DE"), 1u);
    const std::set<UnicodeString> related = RelatedItems(rows.at(u"AB BC CD DE").related_line.Text());
    for (const char16_t* inner : {u"AB BC (1)", u"BC CD (1)", u"CD DE (1)", u"AB BC CD (1)", u"BC CD DE (1)"})
        EXPECT_EQ(related.count(inner), 1u) << Utf16ToUtf8(inner);
}

TEST_F(ZudedevanceClustersTest, SavedRowsReadBackAndOlderRowsGetTheirLengthsFromTheirTexts) {
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "UTF-16 list" : "8-bit list");
        holder.settings.cluster_n_min = 2;
        holder.settings.cluster_n_max = 3;
        MakeLists(wide);
        AddAnalysisLine(*lines, u"the cat [sat] on it");
        AddAnalysisLine(*lines, u"the cat [sat] on it");
        Compute();
        ASSERT_GT(clusters->Count(), 0);

        TMemoryStream stream;
        ASSERT_TRUE(clusters->SaveToStream(stream));
        // Saving leaves the list at a version that includes the cluster lengths, which is what
        // lets the fields after the text be read back below.
        EXPECT_GE(clusters->GetVersionNumber(), kClusterListLengthsVersion);
        stream.SetPosition(0);
        auto read = CreateKNList<TZudedevanceClusterList>(&holder, lines.get(), 0);
        ASSERT_TRUE(read->ReadFromStream(stream));
        // Ending exactly at the end shows that reading takes the same fields as saving wrote; a
        // field too few or too many would shift each row after it.
        EXPECT_EQ(stream.Position(), stream.Size());
        ASSERT_EQ(read->Count(), clusters->Count());
        for (std::int32_t i = 0; i < read->Count(); ++i) {
            EXPECT_EQ(read->Entry(i)->Text(), clusters->Entry(i)->Text());
            EXPECT_EQ(read->Entry(i)->data.frequency, clusters->Entry(i)->data.frequency);
            EXPECT_EQ(read->Entry(i)->data.cluster_length, clusters->Entry(i)->data.cluster_length);
            EXPECT_EQ(read->Entry(i)->data.related_line.Text(), clusters->Entry(i)->data.related_line.Text());
        }
    }

    // A version 10 row: the frequency and the text, nothing more.
    MakeLists(true);
    // The version of the list decides which fields a row reads. At 10 a row ends after its text,
    // so it must not go looking for a length or a related line.
    clusters->SetVersionNumber(10);
    TMemoryStream old;
    const std::int32_t frequency = 7;
    const UnicodeString text = u" the black cat ";
    const std::int32_t count = static_cast<std::int32_t>(text.size());
    old.WriteWhole(frequency);
    old.WriteWhole(count);
    // The count is in UTF-16 units and the write in bytes: 15 characters, the outer spaces
    // included, make 30 bytes. That is why the list was made wide.
    old.WriteWhole(text.data(), count * 2);
    old.SetPosition(0);
    auto* row = new TZudedevanceClusterEntry(clusters.get());
    // SetClusterLengths is called on the list, so the row has to be in it to be reached.
    clusters->Add(row);
    ASSERT_TRUE(row->ReadFromStream(old));
    EXPECT_EQ(old.Position(), old.Size());
    EXPECT_EQ(row->data.frequency, 7);
    // Zero stands for a length not yet known. SetClusterLengths then counts the words of the text,
    // and the spaces at either end add none: four spaces, yet three words.
    EXPECT_EQ(row->data.cluster_length, 0);
    clusters->SetClusterLengths();
    EXPECT_EQ(row->data.cluster_length, 3);
}

TEST_F(ZudedevanceClustersTest, RowsMadeBeforeTheLinesTurnedUTF16AreSavedInTheNewWidth) {
    holder.settings.cluster_n_min = 2;
    holder.settings.cluster_n_max = 2;
    MakeLists(false);
    AddAnalysisLine(*lines, u"caf\u00e9 [noir] ici");
    Compute();
    ASSERT_EQ(Texts(), (std::set<UnicodeString>{u"CAF\u00c9 NOIR", u"NOIR ICI"}));
    // The rows were computed while the lines were 8-bit and are saved after the switch. The
    // reading list is made with the same lines, now UTF-16, so rows saved in the old width would
    // come back garbled or leave the stream at the wrong place.
    lines->SetUnicode(true);
    TMemoryStream stream;
    ASSERT_TRUE(clusters->SaveToStream(stream));
    stream.SetPosition(0);
    auto read = CreateKNList<TZudedevanceClusterList>(&holder, lines.get(), 0);
    ASSERT_TRUE(read->ReadFromStream(stream));
    EXPECT_EQ(stream.Position(), stream.Size());
    std::set<UnicodeString> texts;
    for (std::int32_t i = 0; i < read->Count(); ++i)
        texts.insert(read->Entry(i)->Text());
    EXPECT_EQ(texts, Texts());
}

TEST_F(ZudedevanceClustersTest, ARowWithMoreTextThanTheStreamHoldsReadsFalse) {
    MakeLists(true);
    clusters->SetVersionNumber(kClusterListLengthsVersion);
    struct Case {
        std::int32_t text_count;
        std::int32_t related_count;
    };
    // The first two spoil the text count, one too large and one negative. The third has a good
    // text of two characters and fails only at the related line, whose 40,000,000 characters would
    // have to follow where the stream has already ended.
    for (const Case c : {Case{1'000'000, 0}, Case{-1, 0}, Case{2, 40'000'000}}) {
        SCOPED_TRACE(testing::Message() << c.text_count << " " << c.related_count);
        TMemoryStream stream;
        const std::int32_t frequency = 1;
        stream.WriteWhole(frequency);
        stream.WriteWhole(c.text_count);
        // Four bytes are two UTF-16 units, whatever count was announced. The fields follow in the
        // order a row of this version is read: frequency, text count, text, length, related count.
        stream.WriteWhole(u"ab", 4);
        const std::int32_t length = 2;
        stream.WriteWhole(length);
        stream.WriteWhole(c.related_count);
        stream.SetPosition(0);
        TZudedevanceClusterEntry row(clusters.get());
        EXPECT_FALSE(row.ReadFromStream(stream));
    }
}

TEST_F(ZudedevanceClustersTest, ColumnClicksGiveTheSortCodes) {
    MakeLists(true);
    struct Case {
        std::int32_t column;
        std::int32_t code;
    };
    // Columns 1, 2, 4 and 5 have codes of their own, which do not follow the column numbers. The
    // others tried, 0, 3 and 7, all give 1. Both sort levels must agree.
    for (const Case c : {Case{1, 0}, Case{2, 2}, Case{4, 3}, Case{5, 4}, Case{7, 1}, Case{3, 1}, Case{0, 1}})
        for (const TSortLevel level : {main_sort, second_sort})
            EXPECT_EQ(clusters->HeaderColumnToSortNeeded(level, c.column), c.code) << "column " << c.column;
}

TEST_F(ZudedevanceClustersTest, SortCodesOrderTheRows) {
    holder.settings.cluster_settings.to_left = 2;
    holder.settings.cluster_settings.to_right = 2;
    holder.settings.cluster_n_min = 2;
    holder.settings.cluster_n_max = 3;
    MakeLists(true);
    for (const char16_t* line : {u"the cat [sat] on it", u"the cat [sat] on it", u"a cat [sat] by it"})
        AddAnalysisLine(*lines, line);
    Compute();
    // Key and direction are set first and take effect when SortThem runs. Its bounds are
    // inclusive, hence Count() - 1.
    const auto sorted_on = [&](std::int32_t code, bool ascending) {
        clusters->Set1Sort(main_sort, code);
        clusters->SetSortAscending(main_sort, ascending);
        clusters->SortThem(0, clusters->Count() - 1);
    };
    // Neighbours are compared with "or equal" in all three sorts, since rows may tie on the key
    // and the order among tied rows is not checked.
    sorted_on(cluster_sort_text, true);
    for (std::int32_t i = 1; i < clusters->Count(); ++i)
        EXPECT_LE(clusters->Entry(i - 1)->Text(), clusters->Entry(i)->Text());
    sorted_on(cluster_sort_frequency, false);
    for (std::int32_t i = 1; i < clusters->Count(); ++i)
        EXPECT_GE(clusters->Entry(i - 1)->data.frequency, clusters->Entry(i)->data.frequency);
    sorted_on(cluster_sort_words, true);
    for (std::int32_t i = 1; i < clusters->Count(); ++i)
        EXPECT_LE(clusters->Entry(i - 1)->data.cluster_length, clusters->Entry(i)->data.cluster_length);
}

TEST_F(ZudedevanceClustersTest, CellsAndSearchesFindTheClusterTexts) {
    holder.settings.cluster_settings.to_left = 2;
    holder.settings.cluster_settings.to_right = 2;
    holder.settings.cluster_n_min = 2;
    holder.settings.cluster_n_max = 3;
    MakeLists(true);
    clusters->SetGridHeadings(CopyOfBaseHeadings(lt_zudedevance_cluster_list));
    AddAnalysisLine(*lines, u"the cat [sat] on it");
    AddAnalysisLine(*lines, u"the cat [sat] on it");
    AddAnalysisLine(*lines, u"a cat [sat] by it");
    Compute();
    ASSERT_EQ(clusters->Entry(0)->Text(), u"CAT SAT"); // the only one of frequency 3
    // Grid row 1 shows entry 0 of the list. The row is passed as a variable and set to 1 again
    // before each call, so a call that changes it cannot affect the next.
    std::int32_t grid_row = 1;
    const TGrid_data_rec text = clusters->DrawgridDataRec(1, grid_row, grid_clusters);
    EXPECT_EQ(text.word_details[dgso_main], u"CAT SAT");
    grid_row = 1;
    const TGrid_data_rec frequency = clusters->DrawgridDataRec(2, grid_row, grid_clusters);
    EXPECT_EQ(frequency.n_and_disp.computed_value, 3.0f);
    grid_row = 1;
    const TGrid_data_rec words = clusters->DrawgridDataRec(4, grid_row, grid_clusters);
    EXPECT_EQ(words.n_and_disp.computed_value, 2.0f);
    grid_row = 1;
    const TGrid_data_rec related = clusters->DrawgridDataRec(5, grid_row, grid_clusters);
    EXPECT_EQ(related.word_details[dgso_main], clusters->Entry(0)->data.related_line.Text());
    EXPECT_FALSE(related.word_details[dgso_main].empty());

    // The search text is in small letters while the rows are in capitals, so a match shows that
    // cs_anyhow disregards case. A text that is not there gives -1.
    const std::int32_t sat_on = clusters->Find_PosWordStr(u"sat on", cs_anyhow, true, true, false, 0);
    ASSERT_GE(sat_on, 0);
    EXPECT_EQ(clusters->Entry(sat_on)->Text(), u"SAT ON");
    EXPECT_EQ(clusters->Find_PosWordStr(u"sat under", cs_anyhow, true, true, false, 0), -1);
    // The expected index is looked up by hand and falls back to -2, not -1: if the row were
    // absent, the search's own -1 would otherwise equal it and the check would pass.
    EXPECT_EQ(clusters->Find_WordStr(u"A CAT SAT", cs_anyhow), [&] {
        for (std::int32_t i = 0; i < clusters->Count(); ++i)
            if (clusters->Entry(i)->Text() == u"A CAT SAT")
                return i;
        return -2;
    }());
}

TEST_F(ZudedevanceClustersTest, CloudDataFollowTheRowsThenRunEmpty) {
    holder.settings.cluster_settings.to_left = 2;
    holder.settings.cluster_settings.to_right = 2;
    holder.settings.cluster_n_min = 2;
    holder.settings.cluster_n_max = 2;
    MakeLists(true);
    AddAnalysisLine(*lines, u"the cat [sat] on it");
    AddAnalysisLine(*lines, u"a cat [sat] by it");
    Compute();
    // The counter is the place in the list of the next row to hand out, so it is set to 0 before
    // the walk. Each call advances it by one, and source_num is the row number counted from one.
    clusters->cloudData.nextWordCloudNum = 0;
    for (std::int32_t i = 0; i < clusters->Count(); ++i) {
        const TWordFreqAndSourceNum d = clusters->GetNextCloudDatum();
        EXPECT_EQ(d.w, clusters->Entry(i)->Text());
        EXPECT_EQ(d.f, clusters->Entry(i)->data.frequency);
        EXPECT_EQ(d.source_num, i + 1);
    }
    const TWordFreqAndSourceNum past = clusters->GetNextCloudDatum();
    EXPECT_TRUE(past.w.empty());
    EXPECT_EQ(past.f, 0);
    // The call past the end still advances the counter. Five pairs make five rows here, so it
    // stands at 5 after the loop and at 6 after the empty datum.
    EXPECT_EQ(clusters->cloudData.nextWordCloudNum, clusters->Count() + 1);
}

// Lines sorted on their R1 word feed the counting structure sorted keys.
TEST_F(ZudedevanceClustersTest, ManyDistinctClustersInKeyOrderCountTheSameEitherWay) {
    // One word to the left and two to the right leave just two pairs in a line, ONE NODE and NODE
    // with its number; "end" fills R2, where no cluster may end.
    holder.settings.cluster_settings.to_left = 1;
    holder.settings.cluster_settings.to_right = 2;
    holder.settings.cluster_n_min = 2;
    holder.settings.cluster_n_max = 2;
    // The numbers run from 100000 to 104999, all of six digits, so their order as texts is also
    // their order as numbers and the keys really arrive sorted.
    std::vector<UnicodeString> r1;
    for (std::int32_t i = 0; i < 5000; ++i)
        r1.push_back(Utf8ToUtf16(std::to_string(100000 + i)));
    // One set for each direction, indexed by the bool. Being sets, they compare texts with
    // frequencies and leave aside the order of the rows, which may differ among the many that tie
    // at 1.
    std::set<std::pair<UnicodeString, std::int32_t>> results[2];
    for (const bool descending : {false, true}) {
        MakeLists(true);
        std::vector<UnicodeString> order = r1;
        if (descending)
            std::reverse(order.begin(), order.end());
        for (const UnicodeString& w : order)
            AddAnalysisLine(*lines, u"one [node] " + w + u" end");
        Compute();
        for (std::int32_t i = 0; i < clusters->Count(); ++i)
            results[descending].insert({clusters->Entry(i)->Text(), clusters->Entry(i)->data.frequency});
    }
    EXPECT_EQ(results[0].size(), 5001u); // every NODE n, and ONE NODE
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0].count({u"ONE NODE", 5000}), 1u);
}

TEST(ZudedevanceClustersHolder, TheHolderComputesSavesAndReadsItsClusters) {
    test_support::TZudedevancerSettings shared;
    TConcSettingsRec32 conc{};
    // Reads the whole record before changing three fields, so the other shared settings are
    // written back as they were.
    GetConcSaveRec(conc);
    conc.cluster_n_min = 2;
    conc.cluster_n_max = 3;
    conc.collocates_stop_at = coll_stop_sentence;
    ASSERT_TRUE(SetConcSaveRec(conc));
    T_WholeTindralHolder holder(lt_zudedevance_list, nullptr, nullptr, false, false);
    ASSERT_NE(holder.ClusterList(), nullptr);
    holder.Settings().cluster_settings.to_left = 2;
    holder.Settings().cluster_settings.to_right = 2;
    holder.Settings().cluster_settings.min_freq = 1;
    // The sizes and the stop level come from the shared settings.
    holder.Settings().cluster_n_min = 5;
    holder.Settings().cluster_n_max = 5;
    holder.Settings().collocates_stop_at = coll_stop_none;
    EXPECT_FALSE(holder.ComputeClusters()); // no lines yet
    // The comma tests the stop level as well: CAT SAT is made across it only at the shared
    // coll_stop_sentence, since coll_stop_none breaks a pair at a comma.
    AddAnalysisLine(holder.ZudedevanceList(), u"the cat, [sat] on it");
    AddAnalysisLine(holder.ZudedevanceList(), u"the cat, [sat] on it");
    ASSERT_TRUE(holder.ComputeClusters());
    EXPECT_TRUE(holder.ClustersComputed());
    EXPECT_EQ(holder.max_clusters_found, 2);
    TZudedevanceClusterList& list = *holder.ClusterList();
    std::set<UnicodeString> texts;
    for (std::int32_t i = 0; i < list.Count(); ++i)
        texts.insert(list.Entry(i)->Text());
    EXPECT_EQ(texts,
              (std::set<UnicodeString>{u"THE CAT", u"CAT SAT", u"SAT ON", u"THE CAT SAT", u"CAT SAT ON"}));

    // Saving and reading go through the functions registered for this analysis rather than through
    // the list directly, so the registration is tested along with them.
    const TZudedevanceAnalysisStep* step = RegisteredZudedevanceAnalysis(za_clusters);
    ASSERT_NE(step, nullptr);
    TMemoryStream stream;
    ASSERT_TRUE(step->save_section(holder, stream));
    stream.SetPosition(0);
    // The second holder is given no lines and computes nothing, so whatever its cluster list holds
    // after read_section came from the stream.
    T_WholeTindralHolder other(lt_zudedevance_list, nullptr, nullptr, false, false);
    ASSERT_TRUE(step->read_section(other, stream));
    EXPECT_EQ(stream.Position(), stream.Size());
    TZudedevanceClusterList& read = *other.ClusterList();
    ASSERT_EQ(read.Count(), list.Count());
    for (std::int32_t i = 0; i < read.Count(); ++i) {
        EXPECT_EQ(read.Entry(i)->Text(), list.Entry(i)->Text());
        EXPECT_EQ(read.Entry(i)->data.frequency, list.Entry(i)->data.frequency);
        EXPECT_EQ(read.Entry(i)->data.cluster_length, list.Entry(i)->data.cluster_length);
        EXPECT_EQ(read.Entry(i)->data.related_line.Text(), list.Entry(i)->data.related_line.Text());
    }
}

} // namespace
} // namespace kn
