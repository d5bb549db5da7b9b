// Relationships from an index: the collocates of each node within the span,
// the breaks that end a scan, and the rows the pairs become.
#include "core/devodore_stuff/devodore_indexer.h"
#include "core/devodore_stuff/devodore_tree.h"
#include "core/devodore_stuff/mutual_info_processing.h"
#include "core/devodore_stuff/tests/devodore_test_support.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/work_derived.h"
#include "genpack1/Kdef.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/rtl/random.h"
#include "platform/testing/temp_file_fixture.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/Maths_routines.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kn {
namespace {

using test_support::EnglishTextSettings;
using test_support::TBareList;
using test_support::TIndexTestFixture;
using test_support::TTestPartner;

// One collocate set as the handler reports it.
struct TSeenCollocate {
    std::string node;
    std::string collocate;
    // Indexed by distance from the node, with slot 0 unused, so a span of 5 gives six elements.
    // One hit at distance 1 and one at 2 read {0, 1, 1, 0, 0, 0}.
    std::vector<std::int32_t> joint_freqs;
    std::int32_t joint = 0;
    std::int32_t n_files = 0;
};

// The part of a relationship entry that the tests compare: words, counts, commonest gap and texts.
// Scores and word numbers are left out, so equal rows may still differ in those.
struct TRow {
    std::string w1, w2;
    std::int32_t f1, f2, joint, gap, n_files;
    bool operator==(const TRow&) const = default;
};
// Lets a failed comparison print the rows in words; googletest finds the operator by
// argument-dependent lookup, so it has to stay in the namespace of TRow.
std::ostream& operator<<(std::ostream& os, const TRow& r) {
    return os << r.w1 << "/" << r.w2 << " f " << r.f1 << "," << r.f2 << " joint " << r.joint << " gap "
              << r.gap << " texts " << r.n_files;
}

// OpenIndex has to come before WordOf, Collocates, CollocatesOf or Rows, since these go through
// handler_. Collocates and Rows start the same walk with different callbacks: the first records
// the raw collocate sets, the second lets the handler turn them into list rows. Settings changed
// between two calls take effect in the next walk, so one index can serve several cases.
class MutualInfoProcessing : public TIndexTestFixture {
protected:
    MutualInfoProcessing() : TIndexTestFixture(u"mutual_info_processing") {}
    void TearDown() override {
        // The handler goes first, while the stop list and the base fixture's state it was opened
        // with still exist.
        handler_.reset();
        ClearOne(current_tool_var, 2); // a stop list a test loaded
        TIndexTestFixture::TearDown();
    }

    // The index of the texts, built, saved and opened read-only, with every
    // pair kept unless a test asks otherwise.
    TIndexHandler& OpenIndex(const std::vector<std::vector<std::string>>& texts) {
        {
            // The building handler lives only in this block, so it is destroyed before the index
            // is opened again for reading.
            auto h = Handler(ifom_create);
            EXPECT_TRUE(h->LoadedTheFiles());
            EXPECT_TRUE(h->ReadyToStartComputing());
            for (const auto& text : texts)
                AddText(*h, text);
            EXPECT_TRUE(h->ProcessAfterWordHandling(static_cast<std::int32_t>(texts.size()), nullptr));
        }
        // The partner is shared by both handlers, so what the build left in its statistics is
        // emptied before the second one starts.
        partner_.stats->Clear();
        handler_ = Handler(ifom_read_only);
        EXPECT_TRUE(handler_->LoadedTheFiles());
        // Written after the files are loaded, so whatever loading put into these fields is
        // replaced and each test starts from the same values.
        TRelation_settings32& r = handler_->IndexSettings.relation_settings;
        // The expected results depend on this: distance arrays have six slots, and a word six
        // places away is not counted.
        r.MI_span = 5;
        // With these minima at 1, a pair seen once in one text is enough to be kept.
        r.MI_min_joint_freq = 1;
        r.MI_min_texts = 1;
        r.MI_Min_freq2 = 1;
        r.two_way = 1;
        r.use_OR_for_minima = 0;
        r.show_pairs_twice = 0;
        r.omit_left_right_matches = 0;
        r.omit_numbers = 0;
        r.stop_at = coll_stop_none;
        r.MIStopListOption = MIS_none;
        // No score falls below this. As use_OR_for_minima is 0, every minimum must be met, so a
        // single one set too high would drop rows.
        for (float& m : r.minima)
            m = -1e30f;
        // At 100 per cent no word is too frequent to be a node; the working percent test lowers
        // this to 40.
        handler_->IndexSettings.cluster_settings.max_working_percent = 100;
        handler_->IndexSettings.cluster_settings.cluster_min_freq = 1;
        return *handler_;
    }

    // Turns a word number back into text through the open index, in two steps: number to word
    // record, then record to string. UTF-8 lets the tests compare with plain literals.
    std::string WordOf(std::uint32_t n) {
        UnicodeString w;
        handler_->WidestringFromPointer(handler_->WordFromWordType(static_cast<std::int32_t>(n)), w);
        return Utf16ToUtf8(w);
    }

    // Every collocate set the walk reports, by node and collocate.
    std::map<std::pair<std::string, std::string>, TSeenCollocate> Collocates() {
        // Seen only adds to the map or overwrites in it, so without this, pairs from an earlier
        // walk under other settings would still be there.
        seen_.clear();
        EXPECT_TRUE(handler_->ComputeMIAssociation(
            TOnSetOfIndexCollocateTokensHandler::Of<&MutualInfoProcessing::Seen>(this)));
        // Returned as a copy, so a result kept by a test does not change when a later walk refills
        // seen_.
        return seen_;
    }

    // Runs a whole new walk on each call and keeps the pairs of one node. A word that was no node
    // gives the empty set, the same as a node without collocates.
    std::set<std::string> CollocatesOf(const std::string& node) {
        std::set<std::string> out;
        for (const auto& [key, seen] : Collocates())
            if (key.first == node)
                out.insert(key.second);
        return out;
    }

    std::vector<TRow> Rows() {
        // The handler's own method is the callback here, so the pairs pass through its filters
        // into the relationships list. Tests call Rows repeatedly and count on the rows of the
        // previous call being gone.
        EXPECT_TRUE(handler_->ComputeMIAssociation(
            TOnSetOfIndexCollocateTokensHandler::Of<&TIndexHandler::MIIndexCollocateInfoAddToMIList>(
                handler_.get())));
        std::vector<TRow> rows;
        TRelationshipsList* list = handler_->RelationshipsList();
        for (std::int32_t i = 0; i < list->Count(); ++i) {
            const TRelationshipEntry* e = list->Entry(i);
            // Filled by position: five of the fields are int32, so two swapped values would still
            // compile. Keep the order the same as in TRow.
            rows.push_back(TRow{Utf16ToUtf8(e->Word(1)), Utf16ToUtf8(e->Word(2)), e->data.f1, e->data.f2,
                                e->data.joint, e->data.commonest_gap_size, e->data.n_files});
        }
        return rows;
    }

    // Callback of the walk, run once for each reported set. It copies what the tests need out of
    // info and files it under node and collocate; a second report of the same pair would replace
    // the first.
    void Seen(void*, std::uint32_t node, std::int32_t, TIndexCollocatesPairedRec& info) {
        TSeenCollocate s{WordOf(node), WordOf(info.word_type_number), info.joint_freqs,
                         info.joint_freq_over_span, info.n_files};
        // Checked on every report of every walk: the gap counts must match the joint frequencies
        // distance by distance.
        EXPECT_EQ(info.gaps, info.joint_freqs);
        seen_[{s.node, s.collocate}] = s;
    }

    std::unique_ptr<TIndexHandler> handler_;
    std::map<std::pair<std::string, std::string>, TSeenCollocate> seen_;
};

// ---------------------------------------------------------------------------
// The pair tree alone

TEST(IndexCollocatesPairedTree, CountsEachCollocateOncePerDistanceAndTextAndReportsThoseFrequentEnough) {
    std::vector<std::pair<std::uint32_t, std::int32_t>> reported;
    // The address of reported doubles as the sender, which shows that the tree hands the sender
    // through unchanged.
    auto report = [&](void* sender, std::uint32_t node, std::int32_t freq, TIndexCollocatesPairedRec& r) {
        EXPECT_EQ(sender, &reported);
        EXPECT_EQ(node, 7u) << "markers are cleared from the node";
        EXPECT_EQ(freq, 40);
        reported.emplace_back(r.word_type_number, r.joint_freq_over_span);
        if (r.word_type_number == 3) {
            // Collocate 3 was added once at distance 1 and twice at distance 2, in texts 1 and 2.
            // With slot 0 unused and a span of 3, that gives {0, 1, 2, 0}, a joint frequency of 3
            // and two texts.
            EXPECT_EQ(r.joint_freqs, (TDynamicArrayOfGaps{0, 1, 2, 0}));
            EXPECT_EQ(r.n_files, 2);
            EXPECT_EQ(r.wheres, nullptr);
        }
    };
    // The minimum joint frequency is 2, the node's frequency 40 and its number 7 with a marker bit
    // set, which must be gone when the callback sees it.
    TIndexCollocatesPairedTree tree(2, 40, 7u | 0x20000000u, &reported,
                                    TOnSetOfIndexCollocateTokensHandler::Of(report), false);
    // The arguments are collocate, text, distance and span.
    tree.AddCollocate(3, 1, 1, 3);
    tree.AddCollocate(3 | 0x40000000u, 1, 2, 3); // markers do not make another collocate
    tree.AddCollocate(3, 2, 2, 3);
    tree.AddCollocate(5, 1, 3, 3);
    tree.AddCollocate(9, 1, 4, 3); // beyond the span
    // Distance 0 would be the node itself, so it is refused like a distance beyond the span.
    tree.AddCollocate(9, 1, 0, 3);
    // Collocates 3 and 5 only: the two refused calls for 9 made no entry.
    EXPECT_EQ(tree.counter, 2);
    tree.Traverse();
    EXPECT_EQ(reported, (std::vector<std::pair<std::uint32_t, std::int32_t>>{{3, 3}}))
        << "collocate 5 was seen once, below the minimum of 2";
}

// ---------------------------------------------------------------------------
// From an index

TEST_F(MutualInfoProcessing, TheHandlerMakesItsRelationshipsListForItsIndex) {
    auto h = Handler(ifom_read_only);
    TRelationshipsList* list = h->RelationshipsList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ListType(), lt_index_relationship_list);
    EXPECT_EQ(list->Signature(), CurrentSignature[tt_devodore]);
    EXPECT_EQ(list->TheIndexHandler, h.get());
    EXPECT_EQ(list->fSourceIndexFilename, Path(u"x"));
    EXPECT_EQ(list->Count(), 0);
    // Without a main list there is no relationships list to fill, so the computation reports
    // failure and the null callback is never needed.
    TIndexHandler without_main(&partner_, nullptr, partner_.stats.get(), Path(u"y.lst"), ifom_read_only);
    EXPECT_EQ(without_main.RelationshipsList(), nullptr);
    EXPECT_FALSE(without_main.ComputeMIAssociation(nullptr));
}

TEST_F(MutualInfoProcessing, AWordTwiceWithinTheSpanCountsAtBothDistances) {
    // With n at position 0, c stands at distances 1 and 2 and x at 3, 4, 5 and 6, the last of them
    // just outside the span.
    OpenIndex({{"n", "c", "c", "x", "x", "x", "x"}});
    const auto seen = Collocates();
    const auto it = seen.find({"n", "c"});
    ASSERT_NE(it, seen.end());
    EXPECT_EQ(it->second.joint_freqs, (std::vector<std::int32_t>{0, 1, 1, 0, 0, 0}));
    EXPECT_EQ(it->second.joint, 2);
    const auto x = seen.find({"n", "x"});
    ASSERT_NE(x, seen.end());
    EXPECT_EQ(x->second.joint_freqs, (std::vector<std::int32_t>{0, 0, 0, 1, 1, 1})) << "the fourth x is at 6";

    const std::vector<TRow> rows = Rows();
    // Other pairs give rows too, so the wanted one is picked out; the flag makes the test fail if
    // it is absent.
    bool found = false;
    for (const TRow& r : rows)
        if (r.w1 == "n" && r.w2 == "c") {
            found = true;
            EXPECT_EQ(r, (TRow{"n", "c", 1, 2, 2, 1, 1})) << "the smaller of two equal distances";
        }
    EXPECT_TRUE(found);
}

TEST_F(MutualInfoProcessing, ScansStopAtBreaksAndAtTheEdgesOfTheIndex) {
    struct Case {
        std::uint8_t stop_at;
        bool two_way;
        std::string node;
        std::set<std::string> expected;
    } cases[] = {
        // "b" ends a sentence: nothing to its right, and it is no left-hand
        // collocate of "n".
        {coll_stop_sentence, true, "b", {"a"}},
        {coll_stop_sentence, true, "n", {"c", "d"}},
        {coll_stop_none, true, "b", {"a", "n", "c", "d"}},
        {coll_stop_none, true, "n", {"a", "b", "c", "d"}},
        // Looking right only; the first token has no left side anyway.
        {coll_stop_none, false, "n", {"c", "d"}},
        {coll_stop_none, true, "a", {"b", "n", "c", "d"}},
        // Near the end of the index fewer than span + 1 records remain:
        // those there still count.
        {coll_stop_none, false, "c", {"d"}},
        // A punctuation stop is no sentence stop.
        {coll_stop_punctuation, true, "b", {"a", "n", "c", "d"}},
    };
    // One index serves all the cases, as the stop and the direction are read afresh by each walk.
    // For "n" with a sentence stop, the scan to the left meets "b" at once and ends, so "a" is not
    // reached either.
    OpenIndex({{"a", "b.", "n", "c", "d"}});
    for (const Case& c : cases) {
        handler_->IndexSettings.relation_settings.stop_at = c.stop_at;
        handler_->IndexSettings.relation_settings.two_way = c.two_way ? 1 : 0;
        EXPECT_EQ(CollocatesOf(c.node), c.expected)
            << c.node << " stop " << int(c.stop_at) << " two-way " << c.two_way;
    }
}

TEST_F(MutualInfoProcessing, TheEndOfATextEndsTheScanIntoTheNextText) {
    // The words b and c are neighbours in the index and well within the span, and stop_at is none,
    // so only the end of the text can keep them apart.
    OpenIndex({{"a", "b"}, {"c", "d"}});
    EXPECT_EQ(CollocatesOf("b"), (std::set<std::string>{"a"}));
    EXPECT_EQ(CollocatesOf("c"), (std::set<std::string>{"d"}));
}

TEST_F(MutualInfoProcessing, APairInTwoTextsCountsTwoTextsAndTheMinimumOfTextsFiltersRows) {
    // Looking right, red meets car once in each text, a joint frequency of 2 over two texts. It
    // meets bus at distances 3 and 1, also 2, but in one text.
    OpenIndex({{"red", "car"}, {"red", "car", "red", "bus"}});
    handler_->IndexSettings.relation_settings.two_way = 0;
    const auto seen = Collocates();
    ASSERT_TRUE(seen.count({"red", "car"}));
    EXPECT_EQ(seen.at({"red", "car"}).n_files, 2);
    EXPECT_EQ(seen.at({"red", "bus"}).n_files, 1);
    handler_->IndexSettings.relation_settings.MI_min_texts = 2;
    for (const TRow& r : Rows())
        EXPECT_GE(r.n_files, 2) << r;
    // This minimum already acts on the walk, so the sets are not even reported; the highest joint
    // frequency here is 2.
    handler_->IndexSettings.relation_settings.MI_min_joint_freq = 3;
    EXPECT_TRUE(Collocates().empty()) << "no pair is seen three times";
}

TEST_F(MutualInfoProcessing, ShowingPairsTwiceGivesEachKeptPairAsTwoRowsTheOtherWayRound) {
    // Looking right only, "dog" has no collocate of its own: every row with
    // it first is a copy.
    OpenIndex({{"big", "big", "dog"}});
    handler_->IndexSettings.relation_settings.two_way = 0;
    // Drops the pair of big with itself. What remains is big with dog at distances 2 and 1, so
    // joint is 2 and the tie gives gap 1.
    handler_->IndexSettings.relation_settings.omit_left_right_matches = 1;
    EXPECT_EQ(Rows(), (std::vector<TRow>{{"big", "dog", 2, 1, 2, 1, 1}}));
    handler_->IndexSettings.relation_settings.show_pairs_twice = 1;
    EXPECT_EQ(Rows(), (std::vector<TRow>{{"big", "dog", 2, 1, 2, 1, 1}, {"dog", "big", 1, 2, 2, 1, 1}}));
    TRelationshipsList* list = handler_->RelationshipsList();
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Entry(0)->data.scores, list->Entry(1)->data.scores) << "computed once, for the first row";
    EXPECT_EQ(list->Entry(0)->data.w1, list->Entry(1)->data.w2);
    EXPECT_EQ(list->Entry(0)->data.w2, list->Entry(1)->data.w1);
}

TEST_F(MutualInfoProcessing, MinimaAreAllNeededUnlessAnyOneWillDo) {
    OpenIndex({{"big", "dog", "big", "cat", "dog"}});
    TRelation_settings32& r = handler_->IndexSettings.relation_settings;
    r.minima[RelatStat_MI] = 1e30f; // no pair reaches it
    EXPECT_TRUE(Rows().empty());
    // A computation that leaves no row does not count as done, although the walk itself succeeded.
    EXPECT_FALSE(handler_->RelationshipsComputed);
    r.use_OR_for_minima = 1;
    EXPECT_FALSE(Rows().empty()) << "every other minimum is reached";
    EXPECT_TRUE(handler_->RelationshipsComputed);
    EXPECT_TRUE(handler_->RelationshipsList()->ListModified.Contains(mod_computation));
}

TEST_F(MutualInfoProcessing, RowsCarryTheScoresOfTheirCountsAndComeSortedByWordOne) {
    OpenIndex({{"the", "dog", "ate", "the", "bone", "the", "end"}});
    const std::vector<TRow> rows = Rows();
    ASSERT_FALSE(rows.empty());
    // Neighbours may be equal, since one first word can have several rows.
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_LE(rows[i - 1].w1, rows[i].w1);
    TRelationshipsList* list = handler_->RelationshipsList();
    const TMutualInfo_recFeb2016& d = list->Entry(0)->data;
    // Recomputes each score from the row's own counts: 7 is the number of tokens in the text and
    // {5, 5} matches MI_span. The comparison is exact, so both sides must come from the same
    // arithmetic.
    for (std::int32_t s = 0; s < kRelationshipStatsCount; ++s)
        EXPECT_EQ(d.scores[static_cast<std::size_t>(s)],
                  Maths_routines::RelationshipComputation(static_cast<TRelationshipStats>(s), d.joint, d.f1,
                                                          d.f2, 7, Tdouble_smallint{5, 5}))
            << s;
    EXPECT_EQ(WordOf(d.w1), Utf16ToUtf8(list->Entry(0)->Word(1)));
    EXPECT_EQ(WordOf(d.w2), Utf16ToUtf8(list->Entry(0)->Word(2)));
}

TEST_F(MutualInfoProcessing, NumbersAndSelfPairsAreLeftOutWhenAsked) {
    OpenIndex({{"#", "n", "n", "#", "x"}});
    EXPECT_EQ(CollocatesOf("n"), (std::set<std::string>{"#", "n", "x"}));
    handler_->IndexSettings.relation_settings.omit_numbers = 1;
    handler_->IndexSettings.relation_settings.omit_left_right_matches = 1;
    const auto seen = Collocates();
    for (const auto& [key, s] : seen) {
        EXPECT_NE(key.first, "#") << "never a node";
        EXPECT_NE(key.second, "#") << "never a collocate";
        EXPECT_NE(key.first, key.second);
    }
    EXPECT_EQ(handler_->HashNumber, handler_->WordNumberFromWord(u"#"));
    // The pair of n and x survives both filters; without this check the loop above would also pass
    // on an empty result.
    EXPECT_FALSE(seen.empty());
}

TEST_F(MutualInfoProcessing, WithAStopListLoadedStopWordsAreNoNodesAndTheOptionFiltersPairs) {
    // The same kind that TearDown clears, so the list does not stay loaded for the next test.
    constexpr std::int32_t kStopKind = 2;
    // The file is written as UTF-16 little-endian: the byte order mark first, then the low byte of
    // each character before its high byte.
    std::string bytes = "\xFF\xFE";
    for (const char16_t c : std::u16string(u"THE\r\n"))
        bytes += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    Write(u"stop.txt", bytes);
    ASSERT_EQ(LoadedOne(current_tool_var, Path(u"stop.txt").c_str(), kStopKind, nullptr, nullptr, nullptr,
                        nullptr, 0x0409, cs_anyhow, false),
              -1);
    // The stop list is loaded before the index is opened. It holds THE in capitals, yet the "the"
    // of the text has to match it.
    OpenIndex({{"the", "dog", "saw", "the", "cat"}});
    const auto has_pair_with_the = [](const std::vector<TRow>& rows) {
        return std::any_of(rows.begin(), rows.end(), [](const TRow& r) { return r.w2 == "the"; });
    };
    std::vector<TRow> rows = Rows();
    EXPECT_TRUE(has_pair_with_the(rows)) << "no pair filter: the stop word stays a collocate";
    for (const TRow& r : rows)
        EXPECT_NE(r.w1, "the") << "never a node";
    // Leaving a stop word out as a node is not counted; the counter moves only once the pair
    // filter is on.
    EXPECT_EQ(handler_->stoplist_MI_words_found, 0u);

    handler_->IndexSettings.relation_settings.MIStopListOption = mis_filter_word2;
    rows = Rows();
    EXPECT_FALSE(has_pair_with_the(rows));
    EXPECT_FALSE(rows.empty());
    EXPECT_GT(handler_->stoplist_MI_words_found, 0u);
    // The list has settings of its own, apart from the handler's, and its settings lines are built
    // from these, so the option is set here as well.
    handler_->RelationshipsList()->fSettings.MIStopListOption = mis_filter_word2;
    const auto lines = handler_->RelationshipsList()->DetailsOfCurrentSettings();
    bool counted = false;
    for (std::int32_t i = 0; i < lines->Count(); ++i)
        counted = counted || (*lines)[i].find(u"stoplist tokens removed") != UnicodeString::npos;
    EXPECT_TRUE(counted);
}

TEST_F(MutualInfoProcessing, AWordAboveTheWorkingPercentIsNoNode) {
    OpenIndex({{"the", "a", "the", "b", "the", "c"}});
    // The limit applies to the share of all tokens: "the" is 3 of 6 and drops out, while "a" is 1
    // of 6, about 17 per cent, and stays a node.
    handler_->IndexSettings.cluster_settings.max_working_percent = 40; // "the" is 50 per cent
    for (const auto& [key, s] : Collocates())
        EXPECT_NE(key.first, "the");
    EXPECT_FALSE(CollocatesOf("a").empty());
}

} // namespace
} // namespace kn
