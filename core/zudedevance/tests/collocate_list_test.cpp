// Collocates: counting the words around the node of small zudedevances made
// here, the rows' stored form in every layout, and the list's cells, sorts,
// lemma joins and word-cloud data.
#include "core/zudedevance/collocate_list.h"
#include "core/zudedevance/tests/zudedevance_test_holder.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_entry.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack3/headingsU.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/rtl/classes.h"
#include "platform/ui/message_box.h"
#include "sharedbuf/sharedbuf_records.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kn {
namespace {

using test_support::NewTindralList;
using test_support::TTestTindralHolder;

// A word of a line and the break that follows it.
struct W {
    // Borrowed, not copied: the characters must last until AddLineTo returns. String literals do,
    // and so does a string's c_str() as long as the string itself is kept.
    const char16_t* text;
    // The break belongs to the word before it, so in "ended. the" it is stored with "ended". That
    // decides on which side of a stop a word falls when positions are counted outwards from the
    // node.
    std::uint8_t barrier = coll_stop_none;
};

// A line of the words, separated by blanks (". " after a sentence
// break, ", " after punctuation), with the hit on words[node].
void AddLineTo(TZudedevanceList& lines, const std::vector<W>& words, std::size_t node,
               std::int32_t sw_number = 0, std::int32_t text = 1) {
    UnicodeString line;
    // Offset of each word in the line, in UTF-16 units. For "a big black cat" the offsets are 0,
    // 2, 6 and 12. A word followed by a break moves the next one by an extra unit, because its
    // separator has two characters.
    std::vector<std::int32_t> starts;
    for (const W& w : words) {
        starts.push_back(static_cast<std::int32_t>(line.size()));
        line += w.text;
        line += w.barrier >= coll_stop_sentence ? u". " : (w.barrier == coll_stop_punctuation ? u", " : u" ");
    }
    const auto midpoint = static_cast<std::int16_t>(starts[node]);
    TTindralEntryRec rec = test_support::LineRecord(
        line, midpoint, static_cast<std::int16_t>(std::char_traits<char16_t>::length(words[node].text)),
        true);
    rec.sw_number = sw_number;
    rec.filenum_1_based_original = text;
    rec.fixed_sort_positions = {};
    std::map<std::int32_t, TSortInfoRec> far;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The node's own index gives span_Centre and its neighbours count away from it: with the
        // hit on word 3, word 0 gets span_Centre - 3, which is L3, and word 7 gets R4.
        const std::int32_t span =
            span_Centre + static_cast<std::int32_t>(i) - static_cast<std::int32_t>(node);
        // Words further out than L50 or R51 stay in the line's text but get no stored position.
        if (span < span_L50 || span > span_R51)
            continue;
        // Positions are stored relative to the node, so those to its left are negative. In "a big
        // black cat" with the hit on "cat", the node starts at 12 and "a" is stored as -12.
        const TSortInfoRec pos{static_cast<std::int16_t>(starts[i] - midpoint),
                               static_cast<std::int16_t>(std::char_traits<char16_t>::length(words[i].text)),
                               words[i].barrier, 0};
        // The eleven places from L5 to R5 sit in the record itself, at index span - span_L05: L5
        // at 0, the node at 5, R5 at 10. Words beyond them are put aside by span for the outer
        // lists below.
        if (span >= span_L05 && span <= span_R05)
            rec.fixed_sort_positions.Set(static_cast<std::size_t>(span - span_L05), pos);
        else
            far[span] = pos;
    }
    // The outer words run outwards from the node, so left[0] is L6 and left[1] is L7. The words of
    // a line have no gaps between them, so the first span missing from the map is the end of the
    // line on that side.
    std::vector<TSortInfoRec> left, right;
    for (std::int32_t s = span_L05 - 1; far.count(s); --s)
        left.push_back(far[s]);
    // The same walk to the right, where right[0] is R6.
    for (std::int32_t s = span_R05 + 1; far.count(s); ++s)
        right.push_back(far[s]);
    // A line that stays within L5 to R5 leaves both vectors empty and passes two counts of 0.
    rec.lists.SetOuter(TOuterSortPositions::Make(left.data(), static_cast<std::int32_t>(left.size()),
                                                 right.data(), static_cast<std::int32_t>(right.size())));
    // The entry goes into the list as a raw pointer and is not deleted here. It is built on the
    // same list that it is added to.
    lines.Add(new TZudedevanceEntry(&lines, rec));
}

// The test holder with the zudedevancer's lemma list in use when asked.
class TListsHolder : public TTestTindralHolder {
public:
    bool UsesLemmaList() override { return uses_lemmas; }
    // Off unless a test turns it on before computing, so a lemma list that happens to be loaded is
    // not reported as in use by the other tests.
    bool uses_lemmas = false;
};

// Sets up a holder, a list of lines and a collocate list made from the two. The settings are the
// loosest ones that still test a minimum, so every word within five places of the node gets a row.
// A test changes holder.settings, adds lines and calls Compute, in that order; the settings are
// read when the count runs, so the same lines can be counted again under others.
class CollocateListTest : public ::testing::Test {
protected:
    CollocateListTest() {
        // Two source texts are registered, matching the text numbers 1 and 2 that most lines
        // carry. The number matters to the texts percentage: a word met in one of them shows 50.
        holder.AddSourceFile(u"/corpus/one.txt", 1000);
        holder.AddSourceFile(u"/corpus/two.txt", 1000);
        // Left horizon first, then right: 5 + 1 + 5 gives the eleven positions that many tests
        // index directly, with the Centre at index 5.
        holder.settings.colloc_horizons = Tdouble_smallint{5, 5};
        holder.settings.min_coll_freq = 1;
        holder.settings.min_colloc_texts = 1;
        holder.settings.min_coll_len = 1;
        lines = NewTindralList(holder, true);
        collocates = CreateCollocateList(&holder, lines.get());
    }

    void AddLine(const std::vector<W>& words, std::size_t node, std::int32_t sw_number = 0,
                 std::int32_t text = 1) {
        AddLineTo(*lines, words, node, sw_number, text);
    }

    // Runs the count with its default number of threads. A second call replaces the rows of the
    // first, which the tests that recount under changed settings depend on.
    bool Compute() { return ComputeCollocatesOfLines(*lines, *collocates); }

    // The row of the word, nullptr when there is none.
    TCollocateEntry* Row(const UnicodeString& word) const {
        // Exact comparison against the stored word, which is in capitals unless the count is case
        // sensitive, so a test asks for u"CAT" even though the line has "cat". Where search words
        // keep their own rows a word can have several, and the first one is returned.
        for (std::int32_t i = 0; i < collocates->Count(); ++i)
            if (collocates->Entry(i)->MainWordOnly() == word)
                return collocates->Entry(i);
        return nullptr;
    }
    // The index counts from 0 as the list does. Grid rows count from 1, so callers that ask for a
    // drawn cell add 1.
    std::int32_t RowIndex(const UnicodeString& word) const {
        for (std::int32_t i = 0; i < collocates->Count(); ++i)
            if (collocates->Entry(i)->MainWordOnly() == word)
                return i;
        return -1;
    }
    // Sorted, so that an expected list can be written alphabetically whatever order the rows are
    // in. Words with several rows appear once for each of them.
    std::vector<UnicodeString> Words() const {
        std::vector<UnicodeString> words;
        for (std::int32_t i = 0; i < collocates->Count(); ++i)
            words.push_back(collocates->Entry(i)->MainWordOnly());
        std::sort(words.begin(), words.end());
        return words;
    }
    // The count of the word at a position (span byte), 0 when it has none.
    std::int32_t CountAt(const UnicodeString& word, std::int32_t span) const {
        const TCollocateEntry* row = Row(word);
        // The counts start at the leftmost span counted, not at a fixed one. With a left horizon
        // of 5 the Centre is at index 5, with a horizon of 8 it is at index 8.
        const std::int32_t k = span - collocates->setting_of_spans.leftmost;
        // A word without a row and a position outside the horizons both read as 0, so a test that
        // must tell an absent row from an empty position checks Row as well.
        if (!row || k < 0 || k >= static_cast<std::int32_t>(row->data.main.freqs.size()))
            return 0;
        return row->data.main.freqs[static_cast<std::size_t>(k)];
    }
    // The list as it saves; empty, with a failure noted, when it cannot.
    std::string SavedCollocates() const {
        TMemoryStream stream;
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(collocates->SaveToStream(stream));
        // Built from pointer and length, as the saved bytes contain zeros that would end a C
        // string early.
        return {static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size())};
    }

    test_support::TZudedevancerSettings shared;
    TListsHolder holder;
    std::unique_ptr<TZudedevanceList> lines;
    std::unique_ptr<TCollocateList> collocates;
};

// ---------------------------------------------------------------------------
// Counting

TEST_F(CollocateListTest, NoLinesLeavesTheListAsItWas) {
    EXPECT_FALSE(Compute());
    EXPECT_EQ(collocates->Count(), 0);
}

TEST_F(CollocateListTest, ElevenPositionsFromL5ToR5AndTheNodeCountedInCentre) {
    // With the hit on word 3, "a" is at L3, "black" at L1, "saw" at R1 and "run" at R4. The second
    // line belongs to text 2, which gives the node its second text.
    AddLine({{u"a"}, {u"big"}, {u"black"}, {u"cat"}, {u"saw"}, {u"the"}, {u"dog"}, {u"run"}}, 3);
    AddLine({{u"one"}, {u"cat"}, {u"ran"}}, 1, 0, 2);
    ASSERT_TRUE(Compute());
    const TGridHeaderList* headings = collocates->GridHeadings();
    ASSERT_NE(headings, nullptr);
    const char16_t* expected[] = {u"L5", u"L4", u"L3", u"L2", u"L1", u"Centre",
                                  u"R1", u"R2", u"R3", u"R4", u"R5"};
    // At least eleven, since the list may have further columns after the positional ones.
    ASSERT_GE(headings->Count(), kCollocFirstPositionalColumn + 11);
    for (int c = 0; c < 11; ++c)
        EXPECT_EQ(headings->GetAHeading(kCollocFirstPositionalColumn + c), expected[c]) << c;

    const TCollocateEntry* node = Row(u"CAT");
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->data.main.freqs.size(), 11u);
    EXPECT_EQ(CountAt(u"CAT", span_Centre), 2);
    EXPECT_EQ(node->data.main.total, 2);
    // The Centre count goes into the total but into neither side, so for the node total is 2 while
    // left and right add up to 0. Total is therefore not simply left plus right.
    EXPECT_EQ(node->data.main.total_left + node->data.main.total_right, 0);
    EXPECT_EQ(node->data.main.n_texts, 2);
    EXPECT_EQ(CountAt(u"BLACK", span_Centre - 1), 1);
    EXPECT_EQ(CountAt(u"A", span_Centre - 3), 1);
    EXPECT_EQ(CountAt(u"RUN", span_Centre + 4), 1);
    EXPECT_EQ(Row(u"RUN")->data.main.total_right, 1);
    // The grid shows the Centre count in the Centre column.
    EXPECT_FLOAT_EQ(
        collocates->NumericalData(kCollocFirstPositionalColumn + 5, RowIndex(u"CAT")).computed_value, 2.0f);
    // Sorted by total, descending.
    EXPECT_EQ(collocates->Entry(0)->MainWordOnly(), u"CAT");
}

TEST_F(CollocateListTest, HorizonsLimitThePositionsCounted) {
    // One place to the left and two to the right: "far" at L2 and "rz" at R3 fall outside, and 1 +
    // 1 + 2 leaves four counts in a row.
    holder.settings.colloc_horizons = Tdouble_smallint{1, 2};
    AddLine({{u"far"}, {u"near"}, {u"cat"}, {u"rx"}, {u"ry"}, {u"rz"}}, 2);
    ASSERT_TRUE(Compute());
    EXPECT_EQ(Words(), (std::vector<UnicodeString>{u"CAT", u"NEAR", u"RX", u"RY"}));
    EXPECT_EQ(Row(u"CAT")->data.main.freqs.size(), 4u);
}

TEST_F(CollocateListTest, WordsWithDigitsAreCountedUnderHashWithoutNumbers) {
    struct Case {
        bool numbers_included;
        std::vector<UnicodeString> words;
    };
    const Case cases[] = {
        {false, {u"#", u"CAT"}},
        {true, {u"1999", u"3RD", u"CAT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numbers_included);
        TTextsett_rec32 text{};
        // The whole record is read first and written back with one field changed, so the other
        // text settings keep their values.
        GetTextSettings(text);
        text.numbers_included = c.numbers_included;
        SetTextSettings(text);
        // Without this the second case would count the first case's line as well and every total
        // would double.
        lines->Clear();
        AddLine({{u"1999"}, {u"cat"}, {u"3rd"}}, 1);
        ASSERT_TRUE(Compute());
        EXPECT_EQ(Words(), c.words);
        if (!c.numbers_included) {
            // "1999" at L1 and "3rd" at R1 fall together under "#", which gives a total of 2 with
            // 1 on the left. One digit anywhere in the word is enough, as "3rd" shows.
            EXPECT_EQ(Row(u"#")->data.main.total, 2);
            EXPECT_EQ(Row(u"#")->data.main.total_left, 1);
        }
    }
}

TEST_F(CollocateListTest, SentenceStopOnEachSide) {
    // ... "it ended. the big cat ran home. after that" ...
    holder.settings.collocates_stop_at = coll_stop_sentence;
    AddLine({{u"it"},
             {u"ended", coll_stop_sentence},
             {u"the"},
             {u"big"},
             {u"cat"},
             {u"ran"},
             {u"home", coll_stop_sentence},
             {u"after"},
             {u"that"}},
            4);
    ASSERT_TRUE(Compute());
    // Left: the word before the break and those beyond it are not counted;
    // right: the word before the break is, those after it are not.
    EXPECT_EQ(Words(), (std::vector<UnicodeString>{u"BIG", u"CAT", u"HOME", u"RAN", u"THE"}));

    // The same line counted again with no stop. Its words reach from L4 to R4, inside the horizons
    // of 5, so all nine get a row.
    holder.settings.collocates_stop_at = coll_stop_none;
    ASSERT_TRUE(Compute());
    EXPECT_EQ(Words(), (std::vector<UnicodeString>{u"AFTER", u"BIG", u"CAT", u"ENDED", u"HOME", u"IT", u"RAN",
                                                   u"THAT", u"THE"}));
}

TEST_F(CollocateListTest, MinimaKeepWordsOutOfTheRows) {
    struct Case {
        const char* name;
        std::uint16_t min_freq;
        std::uint8_t min_texts;
        std::uint8_t min_len;
        std::vector<UnicodeString> words;
    };
    // Totals over the three lines are CAT 3, DOG 2, A 1 and OX 1. DOG passes the frequency of 2
    // but fails two texts, as both its lines are in text 1; A and OX fail the length of 3 as well
    // as the frequency of 2.
    const Case cases[] = {
        {"all", 1, 1, 1, {u"A", u"CAT", u"DOG", u"OX"}},
        {"frequency 2", 2, 1, 1, {u"CAT", u"DOG"}},
        {"two texts", 1, 2, 1, {u"CAT"}},
        {"length 3", 1, 1, 3, {u"CAT", u"DOG"}},
        // Both minima 0: still no placeholder key becomes a row.
        {"no minima", 0, 0, 0, {u"A", u"CAT", u"DOG", u"OX"}},
    };
    // DOG twice in text 1; CAT (the node) in texts 1 and 2; A and OX once.
    AddLine({{u"dog"}, {u"cat"}, {u"a"}}, 1, 0, 1);
    AddLine({{u"dog"}, {u"cat"}, {u"ox"}}, 1, 0, 1);
    // A line of the node alone, there to bring CAT into a second text.
    AddLine({{u"cat"}}, 0, 0, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holder.settings.min_coll_freq = c.min_freq;
        holder.settings.min_colloc_texts = c.min_texts;
        holder.settings.min_coll_len = c.min_len;
        // The result of the count tells whether any row was made, so it is compared with whether
        // the case expects words.
        ASSERT_EQ(Compute(), !c.words.empty());
        EXPECT_EQ(Words(), c.words);
    }
}

TEST_F(CollocateListTest, AWordSpeltAsAPlaceholderIsCountedLikeAnyOther) {
    TTextsett_rec32 text{};
    GetTextSettings(text);
    // The word contains a digit, so without this setting it would be counted under "#" and the
    // test would not reach its own spelling.
    text.numbers_included = 1;
    SetTextSettings(text);
    // Keeps the key exactly as it is spelt. Otherwise the word would be put in capitals and no
    // longer be the text this test is about; this is also why "cat" is expected in small letters
    // below.
    holder.settings.collocates_case_sensitive = 1;
    holder.settings.min_coll_freq = 0;
    holder.settings.min_colloc_texts = 0;
    AddLine({{u"M_8z"}, {u"cat"}}, 1);
    AddLine({{u"M_8z"}, {u"cat"}}, 1);
    ASSERT_TRUE(Compute());
    EXPECT_EQ(Words(), (std::vector<UnicodeString>{u"M_8z", u"cat"}));
    EXPECT_EQ(CountAt(u"M_8z", span_Centre - 1), 2);
}

TEST_F(CollocateListTest, EachSearchWordKeepsItsRowsUnlessMerged) {
    // Search words are numbered from 0 in the order they are added: "cat" is 0 and "dog" is 1, the
    // numbers that the two lines below carry.
    holder.sws->AddedSearchWords(u"cat");
    holder.sws->AddedSearchWords(u"dog");
    AddLine({{u"the"}, {u"cat"}}, 1, 0);
    AddLine({{u"the"}, {u"dog"}}, 1, 1);
    ASSERT_TRUE(Compute());
    std::int32_t the_rows = 0;
    for (std::int32_t i = 0; i < collocates->Count(); ++i)
        if (collocates->Entry(i)->MainWordOnly() == u"THE") {
            ++the_rows;
            // The row is passed as a variable the call can change, so a copy is used to keep the
            // loop's own counter out of its reach. The increment at the call turns the list index
            // into a grid row, which counts from 1.
            std::int32_t row = i;
            const UnicodeString node = collocates->Entry(i)->data.main.searchw_number == 0 ? u"cat" : u"dog";
            EXPECT_EQ(collocates->DrawgridDataRec(2, ++row, grid_collocates).word_details[dgso_main], node);
        }
    // One row for "the" beside "cat" and one beside "dog", each with a count of 1.
    EXPECT_EQ(the_rows, 2);
    EXPECT_EQ(collocates->StoredListInfo().GetNodeSWCount(), 2);

    holder.settings.merge_sws_for_collocs = 1;
    ASSERT_TRUE(Compute());
    const std::int32_t merged = RowIndex(u"THE");
    ASSERT_GE(merged, 0);
    EXPECT_EQ(Row(u"THE")->data.main.total, 2);
    // -2 stands in place of a search word number in a row that belongs to no single one. The node
    // cell then shows the search words together.
    EXPECT_EQ(Row(u"THE")->data.main.searchw_number, -2);
    std::int32_t grid_row = merged + 1;
    EXPECT_EQ(collocates->DrawgridDataRec(2, grid_row, grid_collocates).word_details[dgso_main],
              u"(cat/dog)");
}

// A list long enough to be counted in parts on threads: the rows, their
// counts by position, their texts (met in no order) and the search word each
// row was first met with are those of one thread, with search words kept
// apart and merged.
TEST_F(CollocateListTest, ALongListCountedOnThreadsSavesAsOnOneThread) {
    // Sixteen words, the bound passed to next() below; the two numbers must change together. "cat"
    // and "Cat" meet under one key, and "7up" brings in a word with a digit.
    static const char16_t* const kWords[] = {u"the", u"cat", u"Cat", u"sat", u"on",  u"mat", u"a",   u"dog",
                                             u"ran", u"to",  u"it",  u"7up", u"and", u"far", u"red", u"sea"};
    // The lines' texts in any order, or text by text as a search gives them,
    // a text's lines then running on from one part into the next.
    for (const bool text_by_text : {false, true}) {
        SCOPED_TRACE(text_by_text);
        lines->Clear();
        // A fixed start gives the same sequence of numbers on every run, and it is set again for
        // each of the two line orders.
        std::uint32_t state = 12345;
        const auto next = [&](std::uint32_t n) {
            // Unsigned arithmetic wraps, which this generator relies on. The lowest bits of such a
            // sequence repeat after a short cycle, so they are shifted away before the remainder
            // is taken.
            state = state * 1664525u + 1013904223u;
            return (state >> 8) % n;
        };
        for (int i = 0; i < 20000; ++i) {
            std::vector<W> words;
            // The two numbers are drawn in a fixed order, because a braced list is evaluated from
            // left to right. As arguments of an ordinary call their order would be up to the
            // compiler.
            for (int k = 0; k < 11; ++k)
                words.push_back({kWords[next(16)], next(9) == 0 ? std::uint8_t(coll_stop_sentence)
                                                                : std::uint8_t(coll_stop_none)});
            // Node 5 of eleven words fills every place from L5 to R5. Text by text, 300 lines
            // share a text, so the 20,000 lines make 67 texts; otherwise the numbers jump about
            // between 1 and 40.
            AddLine(words, 5, static_cast<std::int32_t>(next(2)),
                    static_cast<std::int32_t>(text_by_text ? 1 + i / 300 : 1 + next(40)));
        }
        for (const bool merge : {false, true}) {
            SCOPED_TRACE(merge);
            holder.settings.merge_sws_for_collocs = merge;
            std::string saved[2];
            for (const std::int32_t threads : {1, 4}) {
                ASSERT_TRUE(ComputeCollocatesOfLines(*lines, *collocates, threads));
                saved[threads == 1 ? 0 : 1] = SavedCollocates();
            }
            // Two empty lists would also save alike, so the list must have real rows for the
            // comparison below to mean something.
            EXPECT_GT(collocates->Count(), 10);
            // Compared inside EXPECT_TRUE so that a difference is reported without printing both
            // saved lists, which are long and binary.
            EXPECT_TRUE(saved[0] == saved[1]);
        }
    }
}

// Each part of a long list counted on threads numbers the tags and search
// words it meets in the order it meets them. The first part here meets only
// "dog" with its R1 word tagged <B>, the later ones "cat" with <A> first:
// every count still joins the rows of its own tag and search word.
TEST_F(CollocateListTest, APartMeetingTagsAndSearchWordsInAnotherOrderJoinsTheirOwnRows) {
    holder.sws->AddedSearchWords(u"cat");
    holder.sws->AddedSearchWords(u"dog");
    holder.tags.resize(2);
    holder.tags[0].tag = u"<A>";
    holder.tags[1].tag = u"<B>";
    constexpr int kLines = 20000;
    std::int32_t dogs = 0;
    for (int i = 0; i < kLines; ++i) {
        const bool dog = i < kLines / 4 || i % 4 == 1;
        dogs += dog ? 1 : 0;
        AddLine({{u"the"}, {dog ? u"dog" : u"cat"}, {u"ran"}}, 1, dog ? 1 : 0, 1 + i / 100);
        TTagPositionsList* tags = new TTagPositionsList;
        // The fourth value is the tag's number counted from 1, while holder.tags counts from 0: 2
        // is <B> at index 1, and 1 is <A> at index 0.
        tags->Add(TTagPositionRec{3, 2, {0, 0}, static_cast<std::int16_t>(dog ? 2 : 1), {0, 0}});
        // Ties the R1 word to the tag record just added. The array is indexed from L5, and its
        // entry is the record's place counted from 1, so 1 is the one record in this list.
        tags->extrainfo.tag_sort_numbers_1Based[span_R01 - span_L05] = 1;
        // Applies to the line added last, so it has to come after AddLine in the same turn of the
        // loop.
        lines->Entry(lines->Count() - 1)->fData.lists.SetTags(tags);
    }
    // Adds up all rows with this word and tag. With search words kept apart "the" has one row for
    // each node, with them merged it has one row; the sum must be the same either way.
    const auto total_of = [&](const UnicodeString& word, const UnicodeString& tag) {
        std::int32_t total = 0;
        for (std::int32_t i = 0; i < collocates->Count(); ++i)
            if (collocates->Entry(i)->MainWordOnly() == word && collocates->Entry(i)->MainWordPrefix() == tag)
                total += collocates->Entry(i)->data.main.total;
        return total;
    };
    for (const bool merge : {false, true}) {
        SCOPED_TRACE(merge);
        holder.settings.merge_sws_for_collocs = merge;
        std::string saved[2];
        for (const std::int32_t threads : {1, 4}) {
            SCOPED_TRACE(threads);
            ASSERT_TRUE(ComputeCollocatesOfLines(*lines, *collocates, threads));
            EXPECT_EQ(total_of(u"RAN", u"<B>"), dogs);
            EXPECT_EQ(total_of(u"RAN", u"<A>"), kLines - dogs);
            // "the" stands at L1, where no tag was attached, so it is found under an empty prefix
            // and counts once on every line.
            EXPECT_EQ(total_of(u"THE", u""), kLines);
            saved[threads == 1 ? 0 : 1] = SavedCollocates();
        }
        EXPECT_TRUE(saved[0] == saved[1]);
    }
}

// A span wider than most: 17 positions, from L8 to R8, each with a word of
// its own on every line, counted at its place on one thread and on several.
TEST_F(CollocateListTest, AWideSpanCountsEachPositionInItsPlaceOnOneThreadAndOnSeveral) {
    // 8 + 1 + 8 positions. The places from L6 to L8 and R6 to R8 do not fit in the line record, so
    // this span also reads the outer lists that AddLineTo fills.
    holder.settings.colloc_horizons = Tdouble_smallint{8, 8};
    static const char16_t* const kWords[] = {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i",
                                             u"j", u"k", u"l", u"m", u"n", u"o", u"p", u"q"};
    constexpr int kLines = 20000;
    std::vector<W> words;
    for (const char16_t* word : kWords)
        words.push_back({word});
    // The hit is on word 8, "i", with eight words on each side. A hundred lines share a text,
    // which makes 200 texts.
    for (int i = 0; i < kLines; ++i)
        AddLine(words, 8, 0, 1 + i / 100);
    std::string saved[2];
    for (const std::int32_t threads : {1, 4}) {
        SCOPED_TRACE(threads);
        ASSERT_TRUE(ComputeCollocatesOfLines(*lines, *collocates, threads));
        ASSERT_EQ(collocates->setting_of_spans.rightmost - collocates->setting_of_spans.leftmost + 1, 17);
        for (std::size_t k = 0; k < std::size(kWords); ++k) {
            const UnicodeString word(1, static_cast<char16_t>(u'A' + k));
            SCOPED_TRACE(k);
            const TCollocateEntry* row = Row(word);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->data.main.total, kLines);
            // A count put into a neighbouring place would leave the total right, so the place
            // itself is checked too.
            EXPECT_EQ(CountAt(word, collocates->setting_of_spans.leftmost + static_cast<std::int32_t>(k)),
                      kLines);
            EXPECT_EQ(row->data.main.n_texts, kLines / 100);
        }
        saved[threads == 1 ? 0 : 1] = SavedCollocates();
    }
    EXPECT_TRUE(saved[0] == saved[1]);
}

// The texts a collocate is met in, over lines in the order of their texts
// (as a search leaves them) and over the same lines in another order (as a
// sort leaves them), on one thread and on several: each text counts once.
TEST_F(CollocateListTest, ACollocatesTextsCountOnceWhateverTheLinesOrder) {
    constexpr int kLines = 20000;
    constexpr int kTexts = 200;
    for (const bool in_text_order : {true, false}) {
        SCOPED_TRACE(in_text_order);
        lines->Clear();
        for (int i = 0; i < kLines; ++i) {
            // Out of order, a text comes back every 200 lines.
            const int text = in_text_order ? i / (kLines / kTexts) : i % kTexts;
            // One text in five has "rare" at R1 and the others "common", so of the 200 texts 40
            // have the first and 160 the second. The text number depends on the line order, but
            // these shares do not.
            AddLine({{u"the"}, {u"node"}, {text % 5 == 0 ? u"rare" : u"common"}}, 1, 0, 1 + text);
        }
        // The thread counts run over the same lines, so a text whose lines are divided between two
        // threads must still count as one when the parts are joined.
        for (const std::int32_t threads : {1, 4}) {
            SCOPED_TRACE(threads);
            ASSERT_TRUE(ComputeCollocatesOfLines(*lines, *collocates, threads));
            ASSERT_NE(Row(u"THE"), nullptr);
            ASSERT_NE(Row(u"RARE"), nullptr);
            EXPECT_EQ(Row(u"THE")->data.main.n_texts, kTexts);
            EXPECT_EQ(Row(u"RARE")->data.main.n_texts, kTexts / 5);
            EXPECT_EQ(Row(u"COMMON")->data.main.n_texts, kTexts - kTexts / 5);
        }
    }
}

// Lines whose R1 words are distinct, fed in ascending or descending order of
// those words: the rows are the same, and no order defeats the count.
TEST_F(CollocateListTest, ManyDistinctWordsInOrderCountAsAnyOther) {
    constexpr int kLines = 5000;
    std::vector<UnicodeString> r1;
    for (int i = 0; i < kLines; ++i) {
        // The index written in base 26 behind a "w": 28 is 0, 1, 2 and gives "wabc". Three letters
        // allow 17,576 words, so all 5,000 differ. The zeros at the end close the string.
        char16_t word[6] = {u'w',
                            static_cast<char16_t>(u'a' + i / 676 % 26),
                            static_cast<char16_t>(u'a' + i / 26 % 26),
                            static_cast<char16_t>(u'a' + i % 26),
                            0,
                            0};
        r1.emplace_back(word);
    }
    // Keyed by word, so the two passes are compared by their counts and not by the order their
    // rows came out in.
    std::map<UnicodeString, std::pair<std::int32_t, std::int32_t>> results[2];
    for (int pass = 0; pass < 2; ++pass) {
        lines->Clear();
        for (int i = 0; i < kLines; ++i) {
            // The second pass feeds the words from last to first. The reference is to an element
            // of r1, which stays alive while AddLine reads its characters.
            const UnicodeString& w = r1[static_cast<std::size_t>(pass == 0 ? i : kLines - 1 - i)];
            AddLine({{u"the"}, {u"node"}, {w.c_str()}}, 1, 0, 1 + i % 2);
        }
        ASSERT_TRUE(Compute());
        // One row for each distinct word, and two more for "the" and "node".
        ASSERT_EQ(collocates->Count(), kLines + 2);
        for (std::int32_t i = 0; i < collocates->Count(); ++i) {
            TCollocateEntry* row = collocates->Entry(i);
            results[pass][row->MainWordOnly()] = {row->data.main.total, row->data.main.total_right};
        }
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0][u"NODE"].first, kLines);
    // The pair is total and right-hand total: the word is met once, at R1.
    EXPECT_EQ(results[0][u"WABC"], (std::pair<std::int32_t, std::int32_t>{1, 1}));
}

// The zudedevancer's lemma and stop lists, loaded from files written here.
class CollocateListsTest : public CollocateListTest {
protected:
    static constexpr std::int32_t kLemmaKind = 0;
    static constexpr std::int32_t kStopKind = 2;
    // The lists are loaded for current_tool_var and not into the fixture, so they would outlast it
    // and change the counts of later tests. Both kinds are cleared whichever one the test loaded.
    // Removing a file that was never written is no error.
    ~CollocateListsTest() override {
        for (std::int32_t kind : {kLemmaKind, kStopKind})
            ClearOne(current_tool_var, kind);
        std::filesystem::remove(file_);
    }
    void Load(std::int32_t kind, const std::u16string& text) {
        {
            // The stream has a block of its own so that it is flushed and closed before LoadedOne
            // opens the file by name. Binary mode keeps the line ends as they are given.
            std::ofstream out(file_, std::ios::binary);
            // The byte order mark of UTF-16 with the low byte first, which is the order the loop
            // below writes: 'G' goes out as 47 00.
            out << "\xFF\xFE";
            for (char16_t c : text)
                out << static_cast<char>(c & 0xFF) << static_cast<char>(c >> 8);
        }
        const UnicodeString name = Utf8ToUtf16(file_.string());
        // -1 is the answer for a list that was loaded. A failure here leaves Load but not the test
        // that called it, as a fatal assertion returns from its own function only.
        ASSERT_EQ(LoadedOne(current_tool_var, name.c_str(), kind, nullptr, nullptr, nullptr, nullptr, 0x0409,
                            0, false),
                  -1);
    }
    // One fixed name in the temporary folder, overwritten by each Load and removed by the
    // destructor.
    std::filesystem::path file_ = std::filesystem::temp_directory_path() / "kn_collocate_list_test_list.txt";
};

TEST_F(CollocateListsTest, LemmaFormsCountUnderTheirHeadwordAndALemmatisedNodeAlwaysMakesARow) {
    // The headword comes before the arrow and its forms after it, so "went" and "goes" are both to
    // be counted as GO.
    Load(kLemmaKind, u"GO -> WENT, GOES\r\n");
    holder.uses_lemmas = true;
    holder.sws->AddedSearchWords(u"cat");
    // Beside the node, forms count under their headword.
    AddLine({{u"went"}, {u"cat"}, {u"goes"}}, 1);
    // The headword itself at L1. With "went" in the first line it makes 2 at L1, and "goes" makes
    // 1 at R1.
    AddLine({{u"go"}, {u"cat"}}, 1);
    ASSERT_TRUE(Compute());
    EXPECT_EQ(Words(), (std::vector<UnicodeString>{u"CAT", u"GO"}));
    EXPECT_EQ(CountAt(u"GO", span_Centre - 1), 2);
    EXPECT_EQ(CountAt(u"GO", span_Centre + 1), 1);
    // A row that gathers several forms carries -2 and not the number of the one search word,
    // although search words are not merged in this test.
    EXPECT_EQ(Row(u"GO")->data.main.searchw_number, -2);
    EXPECT_TRUE(Row(u"GO")->data.further_data.is_lemmatised_collocate);

    // A form at the node stays itself, and no minimum keeps it out.
    lines->Clear();
    AddLine({{u"cat"}, {u"went"}}, 1);
    // Each word of the line is met once, so a minimum of 5 removes CAT. WENT stays because it is
    // the node and a form in the lemma list.
    holder.settings.min_coll_freq = 5;
    ASSERT_TRUE(Compute());
    EXPECT_EQ(Words(), (std::vector<UnicodeString>{u"WENT"}));
    // -99 marks the row of a lemmatised node. It names no search word, and so the node cell read
    // below is empty.
    EXPECT_EQ(Row(u"WENT")->data.main.searchw_number, -99);
    std::int32_t grid_row = RowIndex(u"WENT") + 1;
    EXPECT_TRUE(collocates->DrawgridDataRec(2, grid_row, grid_collocates).word_details[dgso_main].empty());
}

TEST_F(CollocateListsTest, StopListWordsMakeNoRows) {
    Load(kStopKind, u"THE\r\nA\r\n");
    // Counted first with the list loaded but its use switched off: having a stop list loaded
    // removes nothing until the setting asks for it.
    AddLine({{u"the"}, {u"cat"}, {u"a"}, {u"mat"}}, 1);
    ASSERT_TRUE(Compute());
    EXPECT_EQ(Words(), (std::vector<UnicodeString>{u"A", u"CAT", u"MAT", u"THE"}));
    holder.settings.collocates_use_stoplist = 1;
    ASSERT_TRUE(Compute());
    EXPECT_EQ(Words(), (std::vector<UnicodeString>{u"CAT", u"MAT"}));
}

// ---------------------------------------------------------------------------
// Stored form

class CollocateStreamTest : public CollocateListTest {
protected:
    // A list with one row read from the bytes under the list version.
    bool ReadRow(const std::string& bytes, std::int32_t version, TCollocateEntry& row) {
        // A row takes the layout to read from the version of the list it was made with, so the
        // version must be set before the row reads.
        collocates->SetVersionNumber(version);
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        // Writing leaves the stream at its end, where there would be nothing to read.
        stream.SetPosition(0);
        return row.ReadFromStream(stream);
    }
    // Appends the value's bytes as they lie in memory. The type decides how many are written, so
    // callers spell out std::int32_t where four bytes are meant.
    template <class T> static void Put(std::string& s, T v) {
        s.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    // A text is stored as its number of characters in four bytes and then the characters, two
    // bytes each and with no closing zero. "OX" takes 4 + 4 = 8 bytes, an empty text 4.
    static void PutText(std::string& s, const std::u16string& t) {
        Put(s, static_cast<std::int32_t>(t.size()));
        s.append(reinterpret_cast<const char*>(t.data()), t.size() * 2);
    }
};

TEST_F(CollocateStreamTest, ARowSavesItsRecordTextsNodeAndCounts) {
    AddLine({{u"big"}, {u"cat"}, {u"ran"}}, 1);
    ASSERT_TRUE(Compute());
    TCollocateEntry& row = *Row(u"BIG");
    // The fields set here have values a fresh row would not hold, so each one found again below
    // shows that it was really stored and read.
    row.SetAPrefixAsString(0, 1, u"<N>");
    row.data.further_data.association_values[RelatStat_MI] = 2.5f;
    row.data.lemma_data.lemma_total = 7;
    row.data.lemma_data.lemma_freqs = {1, 2};
    row.data.main.node_search_word = u"cat";
    TMemoryStream stream;
    ASSERT_TRUE(row.SaveToStream(stream));
    // Four texts: three of three characters, the word, its prefix and the node, at 10 bytes each,
    // and an empty one that is just its length. Together 34 bytes.
    const std::int64_t texts = (4 + 3 * 2) + (4 + 3 * 2) + 4 + (4 + 3 * 2);
    // Two runs of counts, each led by its number: eleven positions take 48 bytes and the two lemma
    // counts 12. With the 248 fixed bytes and the 34 of the texts the row comes to 342.
    const std::int64_t counts = (4 + 11 * 4) + (4 + 2 * 4);
    EXPECT_EQ(stream.Size(), 28 + 20 + 200 + texts + counts);
    std::string bytes(static_cast<std::size_t>(stream.Size()), '\0');
    stream.SetPosition(0);
    stream.ReadBuffer(bytes.data(), stream.Size());
    std::int32_t total = 0;
    // The total is 8 bytes into the first record. The bytes are copied out with memcpy, as a
    // string's data need not be aligned for the type.
    std::memcpy(&total, bytes.data() + 8, 4);
    EXPECT_EQ(total, 1);
    float mi = 0;
    // The first two records take 28 and 20 bytes, so the further data starts at 48 and this value
    // is 12 bytes into it.
    std::memcpy(&mi, bytes.data() + 28 + 20 + 8 + 4, 4);
    EXPECT_FLOAT_EQ(mi, 2.5f);
    // The word follows the 248 bytes: count 3, then "BIG".
    std::int32_t n = 0;
    std::memcpy(&n, bytes.data() + 248, 4);
    EXPECT_EQ(n, 3);

    // Made with the list but not added to it, so the rows that were counted stay as they are.
    TCollocateEntry back(collocates.get());
    ASSERT_TRUE(ReadRow(bytes, kCollocateListVersion, back));
    EXPECT_EQ(back.MainWordOnly(), u"BIG");
    EXPECT_EQ(back.MainWordPrefix(), u"<N>");
    EXPECT_EQ(back.data.main.node_search_word, u"cat");
    EXPECT_EQ(back.data.main.freqs, row.data.main.freqs);
    EXPECT_EQ(back.data.lemma_data.lemma_freqs, row.data.lemma_data.lemma_freqs);
    EXPECT_EQ(back.data.lemma_data.lemma_total, 7);
    EXPECT_FLOAT_EQ(back.data.further_data.association_values[RelatStat_MI], 2.5f);
    // This flag is on the list and not on the row: reading a row in this layout reports to the
    // list it was made with that its statistics are there.
    EXPECT_TRUE(collocates->saved_relationships_computed);
}

TEST_F(CollocateStreamTest, ARowReadWithSpareBytesSetSavesThemAgain) {
    AddLine({{u"big"}, {u"cat"}, {u"ran"}}, 1);
    ASSERT_TRUE(Compute());
    TMemoryStream stream;
    ASSERT_TRUE(Row(u"BIG")->SaveToStream(stream));
    std::string bytes(static_cast<std::size_t>(stream.Size()), '\0');
    stream.SetPosition(0);
    stream.ReadBuffer(bytes.data(), stream.Size());
    // The further data starts at 48; its 148 spare bytes at 52 past that.
    constexpr std::size_t kSpare = 28 + 20 + 52;
    // Another spare byte, ahead of the values. Like the two below it has no field to show it, so
    // comparing the saved bytes is the way to see that it is kept.
    bytes[28 + 20 + 2] = 'b';
    // The first and the last byte of the gap are set. The last is at 100 + 147 = 247, just before
    // the word at 248, so a copy that is too short or shifted by one would show.
    bytes[kSpare] = 's';
    bytes[kSpare + 147] = 'e';

    TCollocateEntry back(collocates.get());
    ASSERT_TRUE(ReadRow(bytes, kCollocateListVersion, back));
    TMemoryStream again;
    ASSERT_TRUE(back.SaveToStream(again));
    std::string saved(static_cast<std::size_t>(again.Size()), '\0');
    again.SetPosition(0);
    again.ReadBuffer(saved.data(), again.Size());
    EXPECT_EQ(saved, bytes);
}

TEST_F(CollocateStreamTest, OlderLayoutsAndDamagedCounts) {
    holder.sws->AddedSearchWords(u"cat");
    holder.sws->AddedSearchWords(u"dog");
    // Version 10: 20 bytes, the word, the counts, the search word number
    // and the texts.
    std::string v10;
    // One float and four numbers make the 20 bytes. The second number, 4, is the total and agrees
    // with the counts 1, 0 and 3 that follow the word.
    Put(v10, 0.0f);
    for (std::int32_t v : {3, 4, 1, 3})
        Put(v10, v);
    PutText(v10, u"OX");
    Put(v10, std::int32_t{3});
    for (std::int32_t v : {1, 0, 3})
        Put(v10, v);
    Put(v10, std::int32_t{1});
    Put(v10, std::int32_t{2});
    TCollocateEntry old(collocates.get());
    ASSERT_TRUE(ReadRow(v10, 10, old));
    EXPECT_EQ(old.MainWordOnly(), u"OX");
    EXPECT_EQ(old.data.main.total, 4);
    EXPECT_EQ(old.data.main.freqs, (std::vector<std::int32_t>{1, 0, 3}));
    // This layout has no lemma counts. The row still gets as many as it has positions, so the two
    // can be added up place by place.
    EXPECT_EQ(old.data.lemma_data.lemma_freqs.size(), 3u);
    EXPECT_EQ(old.data.main.searchw_number, 1);
    EXPECT_EQ(old.data.main.n_texts, 2);

    // Version 11: 28 bytes, three texts, the counts; the node is the text
    // of the search word number.
    std::string v11;
    // One float and six numbers, 28 bytes. Three texts follow, two of them empty, and then a
    // single count: 28 + 16 + 8 = 52 bytes in all.
    Put(v11, 0.0f);
    for (std::int32_t v : {1, 1, 0, 1, 1, 1})
        Put(v11, v);
    PutText(v11, u"OX");
    PutText(v11, u"");
    PutText(v11, u"");
    Put(v11, std::int32_t{1});
    Put(v11, std::int32_t{1});
    TCollocateEntry eleven(collocates.get());
    ASSERT_TRUE(ReadRow(v11, 11, eleven));
    // The node's text is not in these bytes. It is looked up from the search word number 1, which
    // is "dog" because numbering starts at 0.
    EXPECT_EQ(eleven.data.main.node_search_word, u"dog");
    EXPECT_EQ(eleven.data.main.freqs, (std::vector<std::int32_t>{1}));

    // Damage: a count of 5,000 positions, a text beyond 50,000 characters, a
    // row cut short.
    struct Damage {
        const char* name;
        std::string bytes;
    };
    // Takes off the last 8 bytes, the number of counts and its one count, so that another number
    // can be put in their place.
    std::string many = v11.substr(0, v11.size() - 8);
    Put(many, std::int32_t{5000});
    // All 5,000 counts are really there, so the row is refused for the number itself and not
    // because the bytes run out.
    for (int i = 0; i < 5000; ++i)
        Put(many, std::int32_t{1});
    std::string long_text = v11.substr(0, 28);
    Put(long_text, std::int32_t{50001});
    // Again complete, 50,001 characters of two bytes each, so that it is the length that is
    // refused.
    long_text.append(100002, 'a');
    const Damage damaged[] = {
        {"5,000 counts", many},
        {"long text", long_text},
        {"cut short", v11.substr(0, v11.size() - 2)},
    };
    // Each case reads into a new row, so nothing left over from an earlier failed read can affect
    // the next.
    for (const Damage& d : damaged) {
        SCOPED_TRACE(d.name);
        TCollocateEntry row(collocates.get());
        EXPECT_FALSE(ReadRow(d.bytes, 11, row));
    }
}

TEST_F(CollocateStreamTest, TheListReadsBackWithItsRowsAndOldValuesGoToTheSavedStatistic) {
    AddLine({{u"big"}, {u"cat"}, {u"ran"}}, 1);
    AddLine({{u"big"}, {u"cat"}}, 1);
    ASSERT_TRUE(Compute());
    // A row of the oldest statistics layout keeps one value.
    Row(u"RAN")->data.main.spare_association_value = 1.25f;
    // Names the statistic that the single old value is taken to be when the list is read, so it
    // must be set before the reading.
    holder.settings.spare_RelationshipsProc = RelatStat_T_Score;
    TMemoryStream stream;
    ASSERT_TRUE(collocates->SaveToStream(stream));
    // Saving writes the present row layout, so the list's version has to be at least that one for
    // a reader to choose the right layout.
    EXPECT_GE(collocates->GetVersionNumber(), kCollocateListVersion);
    stream.SetPosition(0);
    auto back = CreateCollocateList(&holder, lines.get());
    ASSERT_TRUE(back->ReadFromStream(stream));
    ASSERT_EQ(back->Count(), collocates->Count());
    for (std::int32_t i = 0; i < back->Count(); ++i) {
        EXPECT_EQ(back->Entry(i)->MainWordOnly(), collocates->Entry(i)->MainWordOnly());
        EXPECT_EQ(back->Entry(i)->data.main.freqs, collocates->Entry(i)->data.main.freqs);
    }
    EXPECT_TRUE(back->saved_relations_computed_before21_04_16);
    const auto found = [&](const UnicodeString& w) {
        for (std::int32_t i = 0; i < back->Count(); ++i)
            if (back->Entry(i)->MainWordOnly() == w)
                return back->Entry(i);
        // The cast gives both returns of the lambda the same type; a bare nullptr would not let it
        // be deduced.
        return static_cast<TCollocateEntry*>(nullptr);
    };
    // The one old value lands in the slot of the chosen statistic. BIG had none and keeps 0, so
    // the value is moved row by row.
    EXPECT_FLOAT_EQ(found(u"RAN")->data.further_data.association_values[RelatStat_T_Score], 1.25f);
    EXPECT_FLOAT_EQ(found(u"BIG")->data.further_data.association_values[RelatStat_T_Score], 0.0f);
}

// ---------------------------------------------------------------------------
// Display, sorting and lemmas

TEST_F(CollocateListTest, JoiningVariantsSumsTheirCountsPositionByPosition) {
    // GO at L1 (text 1), WENT at R1 twice (texts 1, 2), GOES at L1 (text 2).
    AddLine({{u"go"}, {u"cat"}, {u"went"}}, 1, 0, 1);
    AddLine({{u"cat"}, {u"went"}}, 0, 0, 2);
    AddLine({{u"goes"}, {u"cat"}}, 1, 0, 2);
    AddLine({{u"go"}, {u"cat"}}, 1, 0, 1);
    ASSERT_TRUE(Compute());
    // The first word is the head and the second the variant joined to it. The joined sums are read
    // after DoPostJoinOrUnjoiningOperation, once both pairs have been joined.
    collocates->JoinLemmaPair(u"go", u"went");
    collocates->JoinLemmaPair(u"go", u"goes");
    collocates->DoPostJoinOrUnjoiningOperation();
    const TCollocateEntry& head = *Row(u"GO");
    EXPECT_EQ(head.JoinCount(), 2);
    const TCollocateLemmaData& lemma = head.data.lemma_data;
    // GO 2, WENT 2 and GOES 1. GO and GOES are at L1 and make the 3 on the left, WENT at R1 makes
    // the 2 on the right.
    EXPECT_EQ(lemma.lemma_total, 5);
    EXPECT_EQ(lemma.lemma_total_left, 3);
    EXPECT_EQ(lemma.lemma_total_right, 2);
    // Text counts are not summed: the largest of the three.
    EXPECT_EQ(lemma.lemma_n_texts, 2);
    // The expected sums are worked out from the rows themselves: a variant that is joined stays in
    // the list and keeps its own counts.
    std::vector<std::int32_t> sum(11, 0);
    for (const char16_t* w : {u"GO", u"WENT", u"GOES"})
        for (std::size_t k = 0; k < 11; ++k)
            sum[k] += Row(w)->data.main.freqs[k];
    EXPECT_EQ(lemma.lemma_freqs, sum);
    // The highest count at one position after joining: L1 has 2 + 1 = 3 and R1 has 2.
    EXPECT_EQ(lemma.lemma_most_frequent, 3);
    EXPECT_TRUE(holder.settings.there_are_lemmatised_collocs);
    // Sorting on the total now compares the head by its lemma total.
    collocates->Set1Sort(main_sort, csc_total);
    collocates->SetSortAscending(main_sort, false);
    // The last index is included, hence Count() - 1. By its own total of 2 GO would come after CAT
    // with 4; it leads because its lemma total is 5.
    collocates->DoASort(16, 0, collocates->Count() - 1);
    EXPECT_EQ(collocates->Entry(0)->MainWordOnly(), u"GO");
    // One line for each head with joined forms. CAT has none and so gives no line.
    auto lemma_lines = collocates->LemmaListFromThisList();
    ASSERT_EQ(lemma_lines->Count(), 1);
    EXPECT_EQ((*lemma_lines)[0], u"GO -> WENT,GOES");
}

TEST_F(CollocateListTest, CellValues) {
    AddLine({{u"big"}, {u"cat"}, {u"ran"}}, 1);
    AddLine({{u"big"}, {u"cat"}}, 1);
    // A third line with the node alone, so that CAT's total differs from BIG's.
    AddLine({{u"cat"}}, 0);
    ASSERT_TRUE(Compute());
    collocates->ShowNormalisedNumbers = true;
    const std::int32_t big = RowIndex(u"BIG");
    // Column 16 stays the raw total even in the normalised display.
    EXPECT_FLOAT_EQ(collocates->NumericalData(16, big).computed_value, 2.0f);
    // L1 holds both of BIG's: 100 per cent of its total.
    EXPECT_FLOAT_EQ(collocates->NumericalData(kCollocFirstPositionalColumn + 4, big).computed_value, 100.0f);
    // Read directly after the L1 cell was asked for, which is the position where BIG is most
    // frequent.
    EXPECT_TRUE(collocates->CollocSettings.current_most_frequent);
    // Nothing at R1: a count that does not apply.
    EXPECT_FLOAT_EQ(collocates->NumericalData(kCollocFirstPositionalColumn + 6, big).computed_value,
                    -999998.0f);
    // Column 0 is the row's number, counted from 1.
    EXPECT_FLOAT_EQ(collocates->NumericalData(0, big).computed_value, static_cast<float>(big + 1));
    // Texts out of the two source texts.
    EXPECT_FLOAT_EQ(collocates->NumericalData(15, big).computed_value, 50.0f);
}

TEST_F(CollocateListTest, SortCodesOfTheColumns) {
    // Message boxes are recorded here and answered from a queue, so that a warning can be checked
    // without anyone at the screen.
    MessageBoxTestMode boxes;
    struct Case {
        std::int32_t column;
        std::int32_t code;
    };
    // Some columns sort by a code of their own and others by their column number. A positional
    // column gives csc_position whichever position it is.
    const Case cases[] = {{1, csc_word},
                          {2, csc_node},
                          {14, csc_set},
                          {15, 15},
                          {16, 16},
                          {18, 18},
                          {kCollocFirstPositionalColumn, csc_position}};
    for (const Case& c : cases)
        EXPECT_EQ(collocates->HeaderColumnToSortNeeded(main_sort, c.column), c.code) << c.column;
    // The word column follows the list's alphabetical sub-sort.
    const std::pair<Talphabetical_sort, std::int32_t> word_sorts[] = {{sort_reverse_word, csc_reversed},
                                                                      {sort_word_length, csc_length},
                                                                      {sort_case_sensitively, csc_caps},
                                                                      {sort_on_prefix, csc_word}};
    for (const auto& [sub_sort, code] : word_sorts) {
        collocates->AlphabeticalSubSort = sub_sort;
        EXPECT_EQ(collocates->HeaderColumnToSortNeeded(main_sort, 1), code) << int(sub_sort);
    }
    // None of the columns asked so far needs statistics, so no warning may have come up. This also
    // makes the count of 1 below exact.
    EXPECT_TRUE(boxes.Transcript().empty());

    // A statistic before relationships: the warning, and the inherited code.
    const std::int32_t inherited = collocates->TKNYoungerSister::HeaderColumnToSortNeeded(main_sort, 5);
    // The answer has to be waiting before the call that opens the box.
    boxes.QueueAnswer(mrOk);
    EXPECT_EQ(collocates->HeaderColumnToSortNeeded(main_sort, 5), inherited);
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    collocates->saved_relationships_computed = true;
    // With statistics present the same column gives its own number, and the number of messages
    // stays at 1.
    EXPECT_EQ(collocates->HeaderColumnToSortNeeded(main_sort, 5), 5);
    EXPECT_EQ(boxes.Transcript().size(), 1u);
}

TEST_F(CollocateListTest, SortingOnCentreOrdersByTheNodeCount) {
    // Rows of both nodes together: Centre counts OX 3, CAT 1, DOG and YAK 0.
    holder.settings.merge_sws_for_collocs = 1;
    AddLine({{u"ox"}, {u"cat"}}, 1);
    AddLine({{u"dog"}, {u"ox"}}, 1);
    AddLine({{u"dog"}, {u"ox"}}, 1);
    AddLine({{u"dog"}, {u"ox"}, {u"yak"}}, 1);
    ASSERT_TRUE(Compute());
    const std::int32_t centre = kCollocFirstPositionalColumn + 5;
    const std::int32_t code = collocates->HeaderColumnToSortNeeded(main_sort, centre);
    EXPECT_EQ(code, csc_position);
    // All positions share one sort code, so asking for the column also notes which position was
    // meant, here index 5 for the Centre. The sort below depends on this having been done first.
    EXPECT_EQ(collocates->CollocSettings.Current_CollocFreqnum, 5);
    for (const bool ascending : {false, true}) {
        SCOPED_TRACE(ascending);
        collocates->Set1Sort(main_sort, code);
        collocates->SetSortAscending(main_sort, ascending);
        collocates->DoASort(centre, 0, collocates->Count() - 1);
        // The counts are compared and not the words, since DOG and YAK are equal at 0 and may come
        // in either order.
        std::vector<std::int32_t> counts;
        for (std::int32_t i = 0; i < collocates->Count(); ++i)
            counts.push_back(collocates->Entry(i)->data.main.freqs[5]);
        const std::vector<std::int32_t> descending{3, 1, 0, 0};
        EXPECT_EQ(counts,
                  ascending ? std::vector<std::int32_t>(descending.rbegin(), descending.rend()) : descending);
    }
}

TEST_F(CollocateListTest, SortsOnWordsAndCounts) {
    // Totals: LATE 1 (L1), HEAT 3 (two L1, one R1, texts 1 and 2), SEA 2 (R1).
    holder.settings.merge_sws_for_collocs = 1;
    AddLine({{u"late"}, {u"wind"}}, 1, 0, 1);
    AddLine({{u"heat"}, {u"wind"}, {u"sea"}}, 1, 0, 1);
    AddLine({{u"heat"}, {u"wind"}, {u"heat"}}, 1, 0, 2);
    AddLine({{u"wind"}, {u"sea"}}, 0, 0, 1);
    ASSERT_TRUE(Compute());
    struct Case {
        std::int32_t code;
        bool ascending;
        std::vector<UnicodeString> order;
    };
    // Reversed, the words compare as AES, DNIW, ETAL and TAEH. By length three words tie at 4, and
    // on the left SEA and WIND tie at 0; such ties fall to the second sort and come out
    // alphabetically. WIND leads the totals with 4 as the node of every line.
    const Case cases[] = {
        {csc_word, true, {u"HEAT", u"LATE", u"SEA", u"WIND"}},
        {csc_reversed, true, {u"SEA", u"WIND", u"LATE", u"HEAT"}},
        {csc_length, false, {u"HEAT", u"LATE", u"WIND", u"SEA"}},
        {csc_total_left, false, {u"HEAT", u"LATE", u"SEA", u"WIND"}},
        {csc_total, false, {u"WIND", u"HEAT", u"SEA", u"LATE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        collocates->Set1Sort(main_sort, c.code);
        collocates->SetSortAscending(main_sort, c.ascending);
        // Set for each case together with the main sort, so that every expected order is fully
        // determined even where the main values are equal.
        collocates->Set1Sort(second_sort, csc_word);
        collocates->SetSortAscending(second_sort, true);
        collocates->SetSortLevelsAvailable(1);
        collocates->DoASort(-1, 0, collocates->Count() - 1);
        std::vector<UnicodeString> order;
        for (std::int32_t i = 0; i < collocates->Count(); ++i)
            order.push_back(collocates->Entry(i)->MainWordOnly());
        EXPECT_EQ(order, c.order);
    }
}

TEST_F(CollocateListTest, CloudData) {
    AddLine({{u"big"}, {u"cat"}}, 1);
    AddLine({{u"big"}, {u"cat"}}, 1);
    ASSERT_TRUE(Compute());
    TCollocateEntry& big = *Row(u"BIG");
    // 0.125 as a percentage is 12.5, exactly halfway, and comes out as the even number 12 and not
    // 13. This is the value that tells the two ways of rounding apart.
    big.data.further_data.association_values[RelatStat_Dice] = 0.125f;
    big.data.further_data.association_values[RelatStat_MI] = 1.5f;
    struct Case {
        std::int32_t column;
        std::int32_t f;
    };
    // 12.5 and 60 rounded half to even; 16 the total.
    for (const Case& c : {Case{3, 12}, Case{4, 60}, Case{16, 2}, Case{17, 2}, Case{18, 0}}) {
        SCOPED_TRACE(c.column);
        collocates->cloudData.frequency_column = c.column;
        // Set anew for every column, because fetching a datum also changes this cursor.
        collocates->cloudData.nextWordCloudNum = RowIndex(u"BIG");
        const TWordFreqAndSourceNum datum = collocates->GetNextCloudDatum();
        EXPECT_EQ(datum.w, u"BIG");
        EXPECT_EQ(datum.f, c.f);
        // The source number is the row counted from 1, not the list index.
        EXPECT_EQ(datum.source_num, RowIndex(u"BIG") + 1);
    }
    // The column is still 18 from the last case. The count leaves the rows in descending order of
    // total, so a cloud on column 16 can take them as they are and one on another column cannot.
    EXPECT_TRUE(collocates->CloudDataNeedsSorting());
    collocates->cloudData.frequency_column = 16;
    EXPECT_FALSE(collocates->CloudDataNeedsSorting());
    // One past the last row: the answer is an empty word with a frequency of 0, and the cursor
    // turns negative to show that the data has ended.
    collocates->cloudData.nextWordCloudNum = collocates->Count();
    const TWordFreqAndSourceNum past = collocates->GetNextCloudDatum();
    EXPECT_TRUE(past.w.empty());
    EXPECT_EQ(past.f, 0);
    EXPECT_LT(collocates->cloudData.nextWordCloudNum, 0);
}

// ---------------------------------------------------------------------------
// The zudedevance holder

TEST(CollocateHolderTest, ComputeCollocatesSetsTheFlagAndSection12ReadsBack) {
    test_support::TZudedevancerSettings shared;
    T_WholeTindralHolder holder(lt_zudedevance_list, nullptr, nullptr, false, false);
    TCollocateList* collocates = holder.CollocateList();
    ASSERT_NE(collocates, nullptr);
    // Without lines there is nothing to count, and the flag must stay off so that an empty list is
    // not taken for a finished count.
    EXPECT_FALSE(holder.ComputeCollocates());
    EXPECT_FALSE(holder.CollocatesComputed());

    holder.Settings().colloc_horizons = Tdouble_smallint{2, 2};
    holder.Settings().min_coll_freq = 1;
    holder.Settings().min_colloc_texts = 1;
    holder.Settings().min_coll_len = 1;
    holder.SWs().AddedSearchWords(u"cat");
    holder.ZudedevanceList().SetUnicode(true);
    AddLineTo(holder.ZudedevanceList(), {{u"the"}, {u"cat"}, {u"sat"}}, 1);
    AddLineTo(holder.ZudedevanceList(), {{u"a"}, {u"cat"}, {u"sat"}}, 1, 0, 2);
    ASSERT_TRUE(holder.ComputeCollocates());
    EXPECT_TRUE(holder.CollocatesComputed());
    // THE, A, CAT and SAT: "sat" is in both lines and makes one row.
    ASSERT_EQ(collocates->Count(), 4);
    // Two places on each side and the Centre.
    EXPECT_EQ(collocates->Entry(0)->data.main.freqs.size(), 5u);
    EXPECT_EQ(collocates->Entry(0)->data.main.node_search_word, u"cat");

    // The section is saved and read through the step registered for collocates, the same pair of
    // functions for both directions. There is none if nothing was registered, so the pointer is
    // checked before use.
    const TZudedevanceAnalysisStep* step = RegisteredZudedevanceAnalysis(za_collocates);
    ASSERT_NE(step, nullptr);
    TMemoryStream stream;
    ASSERT_TRUE(step->save_section(holder, stream));
    EXPECT_GE(collocates->GetVersionNumber(), kLeastSavedCollocateListVersion);
    stream.SetPosition(0);
    // A new holder with no search words and no lines. The node "cat" found in its rows below can
    // therefore only come from the saved section.
    T_WholeTindralHolder back(lt_zudedevance_list, nullptr, nullptr, false, false);
    back.ZudedevanceList().SetUnicode(true);
    ASSERT_TRUE(step->read_section(back, stream));
    TCollocateList* read = back.CollocateList();
    ASSERT_EQ(read->Count(), collocates->Count());
    for (std::int32_t i = 0; i < read->Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read->Entry(i)->MainWordOnly(), collocates->Entry(i)->MainWordOnly());
        EXPECT_EQ(read->Entry(i)->data.main.freqs, collocates->Entry(i)->data.main.freqs);
        EXPECT_EQ(read->Entry(i)->data.main.n_texts, collocates->Entry(i)->data.main.n_texts);
        EXPECT_EQ(read->Entry(i)->data.main.node_search_word, u"cat");
    }
}

// The texts a collocate was met in count each text once, whatever the order
// the lines bring them in and wherever the lines are split into parts
// counted apart and merged.
TEST(CollocateTextsMet, CountEachTextOnceInAnyOrderAndAcrossMergedParts) {
    std::vector<std::vector<std::int32_t>> orders = {
        {}, {7}, {7, 7}, {1, 2, 3, 3, 4}, {9, 5, 1}, {4, 2, 4, 9, 1, 2, 9, 3}, {3, 1, 3, 1, 2},
    };
    std::uint32_t state = 2024;
    // Forty lists of 0 to 39 numbers between 1 and 12: from 13 numbers on a repeat is certain.
    // Each goes in as drawn and again sorted, which gives the in-order counting long lists to work
    // on.
    for (int n = 0; n < 40; ++n) {
        std::vector<std::int32_t> texts;
        for (int k = 0; k < n; ++k) {
            state = state * 1664525u + 1013904223u;
            texts.push_back(static_cast<std::int32_t>(1 + (state >> 8) % 12));
        }
        orders.push_back(texts);
        std::sort(texts.begin(), texts.end());
        orders.push_back(texts);
    }
    for (const std::vector<std::int32_t>& texts : orders) {
        // The set gives the right number independently of the class under test.
        const std::size_t distinct = std::set<std::int32_t>(texts.begin(), texts.end()).size();
        // Texts in ascending order are counted as such too.
        for (const bool in_text_order : {false, true}) {
            // Passing true promises ascending texts, so lists that do not keep that promise are
            // left out of that round.
            if (in_text_order && !std::is_sorted(texts.begin(), texts.end()))
                continue;
            // Both ends are included: at 0 the first part is empty and at size() the later one is,
            // so merging with an empty side is covered. A split between two equal texts, as in 7 |
            // 7, must still count one.
            for (std::size_t split = 0; split <= texts.size(); ++split) {
                TTextsMet first, later;
                for (std::size_t k = 0; k < texts.size(); ++k)
                    (k < split ? first : later).Add(texts[k], in_text_order);
                first.Merge(later, in_text_order);
                EXPECT_EQ(first.size(), distinct) << testing::PrintToString(texts) << " split at " << split
                                                  << " in order " << in_text_order;
            }
        }
    }
}

// Texts met again after the parts they were counted in are merged, from
// two later parts one after the other, count no more: the text last met
// that the texts keep beside them follows every merge.
TEST(CollocateTextsMet, TextsMetAgainAfterPartsAreMergedCountNoMore) {
    const std::vector<std::vector<std::int32_t>> orders = {
        {1, 2, 5, 3}, {1, 5, 2, 3, 9}, {4, 4, 1, 8, 2, 8}, {6, 3, 9, 1, 2}, {2, 7, 1, 7, 3, 4, 5},
    };
    for (const std::vector<std::int32_t>& texts : orders) {
        const std::size_t distinct = std::set<std::int32_t>(texts.begin(), texts.end()).size();
        // Every way to cut the list into three parts, empty ones included: a list of five texts
        // gives 21 cuts. The second cut starts at the first, so the middle part may be empty.
        for (std::size_t one = 0; one <= texts.size(); ++one)
            for (std::size_t two = one; two <= texts.size(); ++two) {
                TTextsMet first, middle, last;
                for (std::size_t k = 0; k < texts.size(); ++k)
                    (k < one ? first : (k < two ? middle : last)).Add(texts[k], false);
                first.Merge(middle, false);
                first.Merge(last, false);
                // Every text has been met by now, so adding them all again must leave the count
                // alone. A wrong last text after a merge would let one of them in twice.
                for (const std::int32_t text : texts)
                    first.Add(text, false);
                EXPECT_EQ(first.size(), distinct)
                    << testing::PrintToString(texts) << " split at " << one << " and " << two;
            }
    }
}

} // namespace
} // namespace kn
