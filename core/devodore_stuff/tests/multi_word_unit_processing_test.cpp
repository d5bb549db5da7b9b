// Clusters from an index and the phrase frames they share: the neighbour
// trees, the gapped variants, the frame tree, and the index handler's
// cluster walk over small indexes built from text files written here.
#include "core/devodore_stuff/devodore_indexer.h"
#include "core/devodore_stuff/devodore_tree.h"
#include "core/devodore_stuff/multi_word_unit_processing.h"
#include "core/devodore_stuff/tests/devodore_test_support.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/tests/log_capture.h"
#include "core/shell/work_derived.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/my_string_functions_numbers.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/random.h"
#include "platform/testing/allocation_tracking.h"
#include "platform/testing/temp_file_fixture.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kn {
namespace {

using test_support::EnglishTextSettings;
using test_support::TBareList;
using test_support::TIndexTestFixture;
using test_support::TTestPartner;

// Stands for the open slot of a phrase frame. It sits in a pattern among ordinary type numbers,
// and TypeRecArrayToString writes it as "*".
constexpr std::uint32_t G = kPhraseFrameGap;

// ---------------------------------------------------------------------------
// Neighbour trees

TEST(NeighbourTree, ClustersCompareShorterFirstThenAsUnsignedNumbers) {
    struct Case {
        TTypeRecArray a, b;
        std::int32_t expected;
    };
    // Length decides before any number is looked at, so (9 9) sorts below (1 1 1). The last row
    // would come out the other way round if the numbers were compared as signed, since 0x80000000
    // would then be negative.
    const Case cases[] = {
        {{9, 9}, {1, 1, 1}, -1}, {{1, 2, 3}, {1, 2}, 1},       {{1, 2}, {1, 2}, 0},
        {{1, 2}, {1, 3}, -1},    {{1, 0x0FFFFFFF}, {1, 5}, 1}, {{0x80000000u}, {1}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareByMWIWordTypes(c.a, c.b), c.expected) << c.a.size() << " " << c.b.size();
}

// Everything not set here stays zero through the value initialisation. The sizes are fixed at 2 to
// 3 words, so the trees below are given pairs and triples only.
TWordClusterSettingsRec ClusterSettings(std::int32_t min_freq, std::int32_t min_texts, bool dispersion) {
    TWordClusterSettingsRec s{};
    s.cluster_size_min = 2;
    s.cluster_size_max = 3;
    s.cluster_min_freq = min_freq;
    s.min_texts = min_texts;
    s.max_working_percent = 100;
    s.include_dispersion = dispersion ? 1 : 0;
    return s;
}

// AddCluster takes the type numbers, their count, the text number and the position. (4 7) arrives
// three times, twice in text 1 and once in text 3; (4 7 1) arrives once and falls below the
// minimum frequency of 2.
TEST(NeighbourTree, ARepeatedClusterCountsItsOccurrencesTextsAndHits) {
    TNeighbourTree tree(nullptr, ClusterSettings(2, 1, true));
    const std::uint32_t ab[] = {4, 7};
    const std::uint32_t abc[] = {4, 7, 1};
    tree.AddCluster(ab, 2, 1, 10);
    tree.AddCluster(abc, 3, 1, 10);
    tree.AddCluster(ab, 2, 1, 50);
    tree.AddCluster(ab, 2, 3, 5);
    tree.CollectFrequentClusters();
    ASSERT_EQ(tree.identical_neighbour_Rec_lists.Count(), 1) << "(4 7 1) was seen once only";
    const TNeighbourRec& r = *tree.identical_neighbour_Rec_lists.Rec(0);
    EXPECT_EQ(r.neighbours, (TTypeRecArray{4, 7}));
    EXPECT_EQ(r.freq, 3);
    // Counts the different texts, here 1 and 3, and not the highest text number. file_number below
    // holds the text of the latest occurrence.
    EXPECT_EQ(r.neighbour_n_files, 2);
    EXPECT_EQ(r.file_number, 3);
    ASSERT_EQ(r.hits_info.size(), 3u);
    // Each hit keeps the text number in long0 and the position in long1, in the order of arrival.
    // ClusterDispersion works from these pairs.
    EXPECT_EQ(r.hits_info[1].long0, 1);
    EXPECT_EQ(r.hits_info[1].long1, 50);
    EXPECT_EQ(r.hits_info[2].long0, 3);
    // This is a frequency, that of (4 7), and not an index into the list. counter is the number of
    // different clusters in the tree, so it still includes (4 7 1), which was not collected.
    EXPECT_EQ(tree.most_frequent_cluster, 3);
    EXPECT_EQ(tree.counter, 2);
}

// Each pair sorts before all the earlier ones, from (0 3000) down to (0 1), so an unbalanced tree
// grows into a chain 3,000 nodes deep. The collecting walk has to get through that depth and still
// deliver ascending order.
TEST(NeighbourTree, ClustersArrivingInDescendingOrderAreStillWalked) {
    TNeighbourTree tree(nullptr, ClusterSettings(1, 1, false));
    for (std::uint32_t n = 3000; n > 0; --n) {
        const std::uint32_t pair[] = {0, n};
        tree.AddCluster(pair, 2, 1, 0);
    }
    ASSERT_NO_THROW(tree.CollectFrequentClusters());
    ASSERT_EQ(tree.identical_neighbour_Rec_lists.Count(), 3000);
    EXPECT_EQ(tree.identical_neighbour_Rec_lists.Rec(0)->neighbours[1], 1u) << "in cluster order";
}

// Two texts of 100 bytes cut into two divisions.
TEST(NeighbourTree, DispersionSpreadsHitsOverTheTextsLaidEndToEnd) {
    TKorvaneholder holder(nullptr, nullptr, TTextsett_rec32{}, false, false, nullptr, nullptr);
    auto stats = CreateKNList<TKNStatsList>(&holder);
    for (int i = 0; i < 2; ++i) {
        // Only the file size matters to the dispersion: it tells where each text starts once the
        // texts are laid end to end.
        TOne_text_stats_rec rec{};
        rec.base.file_size = 100;
        stats->Add(new TKNBaseStatsEntry(rec, stats.get(), false));
    }
    TNeighbourRec spread;
    // The two texts make 200 bytes, so a division is 100 bytes long. These hits fall at 10 and at
    // 100 + 10 = 110, one in each division, which is a perfectly even spread.
    spread.hits_info = {{1, 10}, {2, 10}};
    TNeighbourRec bunched;
    // Both hits lie in text 1, at 10 and 60, so the first division holds everything and the second
    // nothing.
    bunched.hits_info = {{1, 10}, {1, 60}};
    // A cluster without hits has to give 0 and not a division by zero.
    TNeighbourRec none;
    EXPECT_FLOAT_EQ(ClusterDispersion(*stats, spread, 2), 1.0f);
    EXPECT_FLOAT_EQ(ClusterDispersion(*stats, bunched, 2), 0.0f);
    EXPECT_FLOAT_EQ(ClusterDispersion(*stats, none, 2), 0.0f);
}

// ---------------------------------------------------------------------------
// Phrase frames

TEST(PhraseFrames, GappedVariantsComeInWindowGapStartOrder) {
    // The longest window comes first; within a window length the gap moves from the second word to
    // the last, and for each gap place the start moves along. The four-word window gives three
    // variants, then the three-word windows give (1 * 3), (2 * 4), (1 2 *) and (2 3 *).
    const TTypeRecArray abcd{1, 2, 3, 4};
    const std::vector<TTypeRecArray> expected{
        {1, G, 3, 4}, {1, 2, G, 4}, {1, 2, 3, G}, {1, G, 3}, {2, G, 4}, {1, 2, G}, {2, 3, G},
    };
    EXPECT_EQ(TGappedComb::Generate(abcd), expected);
    EXPECT_EQ(TGappedComb::Generate({1, 2, 3}), (std::vector<TTypeRecArray>{{1, G, 3}, {1, 2, G}}));
    struct Case {
        std::size_t n;
        std::size_t variants;
    };
    // A window of w words has w - 1 gap places and n - w + 1 starts, for w from 3 to n. For n = 4
    // that is 3*1 + 2*2 = 7, and for n = 5 it is 4*1 + 3*2 + 2*3 = 16. Below three words there is
    // no window at all.
    for (const Case c : {Case{0, 0}, Case{2, 0}, Case{3, 2}, Case{4, 7}, Case{5, 16}}) {
        TTypeRecArray pattern(c.n);
        for (std::size_t i = 0; i < c.n; ++i)
            pattern[i] = static_cast<std::uint32_t>(i + 1);
        const auto variants = TGappedComb::Generate(pattern);
        EXPECT_EQ(variants.size(), c.variants) << c.n;
        // CountFor has to agree with what Generate really yields, so a change to the window rules
        // must be made in both.
        EXPECT_EQ(TGappedComb::CountFor(static_cast<std::int32_t>(c.n)),
                  static_cast<std::int32_t>(c.variants));
        for (const auto& v : variants)
            EXPECT_NE(v.front(), G) << "a frame never starts with the gap";
    }
}

// A copy of what the frame tree passes to its callback, so that it can still be examined after the
// list and the tree are gone.
struct Reported {
    TTypeRecArray pattern;
    std::int32_t frequency;
    std::vector<void*> entries;
};

// Collects the clusters (pattern, frequency, word-list entry) and walks the
// frame tree.
std::vector<Reported> FramesOf(const std::vector<std::pair<TTypeRecArray, std::int32_t>>& clusters,
                               std::int32_t min_freq, std::vector<int>& entries) {
    TPhraseFramesList list;
    list.min_freq = min_freq;
    // Sized before the loop because the addresses of the elements are handed over as the word-list
    // entries; growing the vector later could move them. Only the identity of an entry is
    // compared, so plain ints will do. The caller owns the vector and can check the pointers
    // afterwards.
    entries.resize(clusters.size());
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        TNeighbourRec e;
        e.neighbours = clusters[i].first;
        e.freq = clusters[i].second;
        list.AddANeighbourRec(&entries[i], e);
    }
    std::vector<Reported> reported;
    auto report = [&](const TPhraseFrame_Rec& f) {
        reported.push_back({f.neighbour_pattern, f.frequency, f.linked_WL_entries});
    };
    auto tree = list.PhraseFrames(TAddPhraseFramToDevodore::Of(report));
    tree->Traverse();
    return reported;
}

// The clusters differ in their third word only, so a frame is shared just where that word is the
// gap or lies outside the window: (a b *), (b * d) and (a b * d). A frame such as (a * c d)
// belongs to one cluster alone and is not reported.
TEST(PhraseFrames, TwoFourWordClustersShareExactlyThreeFrames) {
    const std::uint32_t a = 10, b = 20, c = 30, d = 40, e = 50;
    std::vector<int> entries;
    const auto frames = FramesOf({{{a, b, c, d}, 3}, {{a, b, e, d}, 4}}, 1, entries);
    ASSERT_EQ(frames.size(), 3u);
    // Reported in pattern order: shorter first.
    EXPECT_EQ(frames[0].pattern, (TTypeRecArray{a, b, G}));
    EXPECT_EQ(frames[1].pattern, (TTypeRecArray{b, G, d}));
    EXPECT_EQ(frames[2].pattern, (TTypeRecArray{a, b, G, d}));
    // The frequency of a frame is the sum over its clusters, 3 + 4 = 7, and the entries stand in
    // the order in which the clusters were added.
    for (const Reported& f : frames) {
        EXPECT_EQ(f.frequency, 7);
        EXPECT_EQ(f.entries, (std::vector<void*>{&entries[0], &entries[1]}));
    }
    EXPECT_TRUE(FramesOf({{{a, b, c, d}, 3}, {{a, b, e, d}, 4}}, 8, entries).empty()) << "7 is below 8";
    // The minimum is inclusive: a frame with frequency 7 is kept at a minimum of 7 and dropped at
    // 8.
    EXPECT_TRUE(FramesOf({{{a, b, c, d}, 3}, {{a, b, e, d}, 4}}, 7, entries).size() == 3u);
}

TEST(PhraseFrames, NothingCollectedOrTooShortGivesNoFrames) {
    TPhraseFramesList list;
    // The bounds start at opposite extremes, so the first cluster added replaces both of them.
    EXPECT_EQ(list.shortest_inserted, INT32_MAX);
    EXPECT_EQ(list.longest_inserted, 0);
    int reports = 0;
    auto count = [&](const TPhraseFrame_Rec&) { ++reports; };
    auto empty_tree = list.PhraseFrames(TAddPhraseFramToDevodore::Of(count));
    EXPECT_EQ(empty_tree->counter, 0) << "no seeds without clusters";
    empty_tree->Traverse();
    EXPECT_EQ(reports, 0);

    std::vector<int> entries;
    // A pair has no window of three words and so no variants, even when the same pair is added
    // twice.
    EXPECT_TRUE(FramesOf({{{1, 2}, 5}, {{1, 2}, 5}}, 1, entries).empty()) << "2-word clusters add nothing";
    // (1 2 3) does yield (1 * 3) and (1 2 *), but a frame is reported only when at least two
    // clusters have it.
    EXPECT_TRUE(FramesOf({{{1, 2, 3}, 5}}, 1, entries).empty()) << "one cluster shares nothing";
}

TEST(PhraseFrames, AClusterThatYieldsOneFrameTwiceCountsOnce) {
    // (7 7 9 9) gives (7 * 9) from two starts.
    std::vector<int> entries;
    // The windows (7 7 9) and (7 9 9) both turn into (7 * 9). If the second were taken for another
    // cluster, this one cluster would appear to share a frame with itself.
    EXPECT_TRUE(FramesOf({{{7, 7, 9, 9}, 5}}, 1, entries).empty());
    const auto frames = FramesOf({{{7, 7, 9, 9}, 5}, {{7, 3, 9}, 2}}, 1, entries);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].pattern, (TTypeRecArray{7, G, 9}));
    // 5 + 2 = 7. Counting the first cluster for both of its windows would give 12 and three
    // entries.
    EXPECT_EQ(frames[0].frequency, 7);
    EXPECT_EQ(frames[0].entries.size(), 2u);
}

TEST(PhraseFrames, ClearingTheListResetsItsBounds) {
    TPhraseFramesList list;
    TNeighbourRec e;
    e.neighbours = {5, 1, 2, 3};
    list.AddANeighbourRec(nullptr, e);
    e.neighbours = {9, 1, 2};
    list.AddANeighbourRec(nullptr, e);
    EXPECT_EQ(list.shortest_inserted, 3);
    EXPECT_EQ(list.longest_inserted, 4);
    // These two bounds follow the first word of each cluster, 5 and 9. The smaller numbers further
    // along, such as 1, leave them alone.
    EXPECT_EQ(list.lowest_inserted, 5u);
    EXPECT_EQ(list.highest_inserted, 9u);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // The field is unsigned, but its resting value is INT32_MAX and not the largest unsigned
    // number.
    EXPECT_EQ(list.lowest_inserted, static_cast<std::uint32_t>(INT32_MAX));
    EXPECT_EQ(list.highest_inserted, 0u);
}

// ---------------------------------------------------------------------------
// Clusters from an index

// One cluster as the handler hands it over, in words.
struct Cluster {
    std::string words;
    std::int32_t freq;
    std::int32_t texts;       // neighbour_n_files
    std::int32_t file_number; // the tree
    std::int32_t n_files;     // the number of trees
};

std::string Narrow(const UnicodeString& s) {
    return Utf16ToUtf8(s);
}

// A test calls BuildIndex first, then Opened with the same base name, then Clusters, changing
// settings on the opened handler in between. The text statistics filled by BuildIndex live in
// partner_ and are shared with the handler that Opened creates, so they must still match the index
// being read.
class IndexClusters : public TIndexTestFixture {
protected:
    IndexClusters() : TIndexTestFixture(u"multi_word_units") {}

    void TearDown() override {
        // The panic state is global to the process. A test that requests a stop would otherwise
        // leave it set, and the cluster walks of later tests would end early.
        global_panic_state = panic_no_panic;
        TIndexTestFixture::TearDown();
    }

    // Each text is written to a file and read back as the counting tree
    // hands words over: upper-cased, split at blanks, a word ending in a full
    // stop closing its sentence, the last word of a text ending the text.
    void BuildIndex(const std::vector<std::string>& texts, std::u16string_view base = u"x") {
        // A test may build more than one index; entries left from the previous one would put the
        // list out of step with the text numbers, which start again at 1.
        partner_.stats->Clear();
        auto h = std::make_unique<TIndexHandler>(&partner_, partner_.main.get(), partner_.stats.get(),
                                                 Path(base) + u".lst", ifom_create);
        ASSERT_TRUE(h->LoadedTheFiles());
        ASSERT_TRUE(h->ReadyToStartComputing());
        // Runs on across all the texts. Each text is told how many words came before it, and its
        // own words continue the count.
        std::int32_t running = 0;
        for (std::size_t t = 0; t < texts.size(); ++t) {
            const UnicodeString name = Path(u"text") + Utf8ToUtf16(std::to_string(t + 1)) + u".txt";
            Write(name.substr(folder_.size()), texts[t]);
            // The size and the word positions are both taken from the bytes read back, so they
            // describe the same text.
            const std::string text = Read(name.substr(folder_.size()));
            const auto file_number = static_cast<std::int32_t>(t + 1);
            TOne_text_stats_rec rec{};
            rec.filename = name;
            rec.base.file_size = static_cast<std::uint32_t>(text.size());
            partner_.stats->Add(new TKNBaseStatsEntry(rec, partner_.stats.get(), false));
            h->SetRunningWordsAtFileStart(running);
            std::istringstream in(text);
            std::string given;
            std::int32_t types = 0;
            std::size_t from = 0;
            while (in >> given) {
                // The search starts behind the previous word, otherwise a repeated word would get
                // the position of its first occurrence. In "red car. Green car" the second "car"
                // is found at 15 and not at 4.
                const auto position = static_cast<std::int32_t>(text.find(given, from));
                from = static_cast<std::size_t>(position) + given.size();
                // A full stop standing alone is kept as a word; only one attached to a word is cut
                // off and turned into the sentence-end flag 0x2 passed below.
                const bool sentence_end = given.size() > 1 && given.back() == '.';
                std::string w = sentence_end ? given.substr(0, given.size() - 1) : given;
                std::transform(w.begin(), w.end(), w.begin(),
                               [](unsigned char c) { return std::toupper(c); });
                ++running;
                ASSERT_TRUE(h->HandleAWord(types, w.c_str(), nullptr, 0, static_cast<std::int32_t>(w.size()),
                                           0, file_number, position, running, 0, sentence_end ? 0x2 : 0));
            }
            // Has to follow the last word of each text, before the next text adds its own.
            // Clusters stop at this mark even when sentence ends are ignored.
            ASSERT_TRUE(h->MakeLastEntryEOT());
        }
        // Finishes the index once all the texts are in. The writing handler is then released at
        // the end of this function, before Opened reads the same file.
        ASSERT_TRUE(h->ProcessAfterWordHandling(static_cast<std::int32_t>(texts.size()), nullptr));
    }

    // The index reopened read-only, set for 2-word clusters of frequency and
    // texts 1, stopping at sentences, every type within the working percent.
    std::unique_ptr<TIndexHandler> Opened(std::u16string_view base = u"x") {
        auto h = std::make_unique<TIndexHandler>(&partner_, partner_.main.get(), partner_.stats.get(),
                                                 Path(base) + u".lst", ifom_read_only);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so
        // cannot be used in a function that returns one.
        EXPECT_TRUE(h->LoadedTheFiles());
        TWordClusterSettingsRec& c = h->IndexSettings.cluster_settings;
        c.cluster_size_min = 2;
        c.cluster_size_max = 2;
        c.cluster_min_freq = 1;
        c.min_texts = 1;
        c.max_working_percent = 100;
        c.max_seconds_per_word = 0;
        h->IndexSettings.relation_settings.stop_at = coll_stop_sentence;
        h->IndexSettings.relation_settings.omit_numbers = 0;
        h->IndexSettings.in_batch = 0;
        return h;
    }

    // Computes the clusters, in the order handed over.
    std::vector<Cluster> Clusters(TIndexHandler& h) {
        std::vector<Cluster> found;
        auto add = [&](TIndexHandler* sender, PIndexTypeRec, float, const TNeighbourRec& info, std::int32_t,
                       std::int32_t, std::int32_t file_number, std::int32_t n_files) {
            TStringAndBooleanRec text;
            // The type numbers are turned into words inside the callback, while the record is at
            // hand; only the text and the counts are kept.
            sender->TypeRecArrayToString(info.neighbours, text);
            EXPECT_TRUE(text.OK);
            found.push_back({Narrow(text.s), info.freq, info.neighbour_n_files, file_number, n_files});
        };
        // The callback refers to locals of this function, so it is set anew on each call and means
        // nothing after the return. Clusters may be called repeatedly on one handler, and each
        // call computes from the settings of that moment.
        h.fOnClusterAddToDevodore = TOnClusterAddToDevodore::Of(add);
        EXPECT_TRUE(h.ComputeClusters());
        EXPECT_TRUE(h.ClustersComputed);
        return found;
    }

    static std::vector<std::string> Words(const std::vector<Cluster>& clusters) {
        std::vector<std::string> words;
        for (const Cluster& c : clusters)
            words.push_back(c.words);
        // Sorted so that tests do not depend on the order in which types are walked. Repeats are
        // kept, so a cluster handed over twice would show up.
        std::sort(words.begin(), words.end());
        return words;
    }
};

TEST_F(IndexClusters, AClusterMayEndAtASentenceEndButNotRunAcrossIt) {
    BuildIndex({"red car. Green car"});
    auto h = Opened();
    EXPECT_EQ(Words(Clusters(*h)), (std::vector<std::string>{"GREEN CAR", "RED CAR"}));
    // Without the stop, the pair across the sentence end is a cluster too.
    h->IndexSettings.relation_settings.stop_at = coll_stop_none;
    EXPECT_EQ(Words(Clusters(*h)), (std::vector<std::string>{"CAR GREEN", "GREEN CAR", "RED CAR"}));
}

TEST_F(IndexClusters, ClustersAtTheVeryEndOfTheIndexAreCounted) {
    BuildIndex({"red car. Green car"});
    auto h = Opened();
    // The sentences have two words, fewer than the greatest size. The last words of the index must
    // still give their pair although a run of five can no longer be filled there.
    h->IndexSettings.cluster_settings.cluster_size_max = 5;
    EXPECT_EQ(Words(Clusters(*h)), (std::vector<std::string>{"GREEN CAR", "RED CAR"}));
}

TEST_F(IndexClusters, SizesAnIndexCannotClusterAreRefusedWithALogLine) {
    BuildIndex({"red car. Green car"});
    auto h = Opened();
    test_support::LogCapture log("cluster_sizes.log");
    const struct {
        std::int32_t least, greatest;
    } refused[] = {{200, 200}, {103, 103}, {3, 200}, {1, 2}, {5, 3}};
    // Both limits are checked: too great in both, just one above the limit, too great in the upper
    // size only, a least size of one word, and a least size above the greatest. Each refusal must
    // also leave ClustersComputed false.
    for (const auto& sizes : refused) {
        SCOPED_TRACE(testing::Message() << sizes.least << "-" << sizes.greatest);
        h->IndexSettings.cluster_settings.cluster_size_min = sizes.least;
        h->IndexSettings.cluster_settings.cluster_size_max = sizes.greatest;
        EXPECT_FALSE(h->ComputeClusters());
        EXPECT_FALSE(h->ClustersComputed);
    }
    EXPECT_TRUE(log.Holds("Cluster sizes 200 to 200 cannot be computed: a cluster has 2 to 102 words."));
    // The largest size is still computed.
    h->IndexSettings.cluster_settings.cluster_size_min = 2;
    h->IndexSettings.cluster_settings.cluster_size_max = 102;
    EXPECT_EQ(Words(Clusters(*h)), (std::vector<std::string>{"GREEN CAR", "RED CAR"}));
}

TEST_F(IndexClusters, AClusterNeverSpansTwoTexts) {
    BuildIndex({"big red", "car park"});
    auto h = Opened();
    // With sentence stops off, only the end of the first text keeps "RED CAR" from being found.
    h->IndexSettings.relation_settings.stop_at = coll_stop_none;
    EXPECT_EQ(Words(Clusters(*h)), (std::vector<std::string>{"BIG RED", "CAR PARK"}));
}

TEST_F(IndexClusters, InBatchEachTextHasItsOwnClusters) {
    BuildIndex({"red car", "a red car"});
    auto h = Opened();
    auto together = Clusters(*h);
    // The two clusters are "A RED" and "RED CAR". Outside batch mode a single tree covers all
    // texts, so "RED CAR" adds up to frequency 2 in 2 texts.
    ASSERT_EQ(together.size(), 2u);
    const auto red_car =
        std::find_if(together.begin(), together.end(), [](const Cluster& c) { return c.words == "RED CAR"; });
    ASSERT_NE(red_car, together.end());
    EXPECT_EQ(red_car->freq, 2);
    EXPECT_EQ(red_car->texts, 2);
    EXPECT_EQ(red_car->n_files, 1);

    // In batch mode there is one tree for each text, so the same cluster is handed over once per
    // text with that text's own counts.
    h->IndexSettings.in_batch = 1;
    std::vector<Cluster> batch = Clusters(*h);
    std::vector<Cluster> red;
    std::copy_if(batch.begin(), batch.end(), std::back_inserter(red),
                 [](const Cluster& c) { return c.words == "RED CAR"; });
    ASSERT_EQ(red.size(), 2u);
    std::sort(red.begin(), red.end(),
              [](const Cluster& a, const Cluster& b) { return a.file_number < b.file_number; });
    for (std::int32_t i = 0; i < 2; ++i) {
        // Trees are numbered from 0, while the text numbers written into the index start at 1.
        EXPECT_EQ(red[static_cast<std::size_t>(i)].file_number, i);
        EXPECT_EQ(red[static_cast<std::size_t>(i)].freq, 1);
        EXPECT_EQ(red[static_cast<std::size_t>(i)].texts, 1);
        EXPECT_EQ(red[static_cast<std::size_t>(i)].n_files, 2);
    }
}

TEST_F(IndexClusters, ThresholdsOfFrequencyAndTextsKeepClustersOut) {
    BuildIndex({"red car red car red bus", "red car"});
    struct Case {
        std::int32_t min_freq, min_texts;
        std::vector<std::string> expected;
    };
    // "RED CAR" occurs twice in the first text and once in the second, "CAR RED" twice and "RED
    // BUS" once, both in the first text only. The thresholds are inclusive: a minimum of 3 keeps
    // "RED CAR", and a minimum of two texts leaves only that one.
    const Case cases[] = {
        {1, 1, {"CAR RED", "RED BUS", "RED CAR"}},
        {2, 1, {"CAR RED", "RED CAR"}},
        {3, 1, {"RED CAR"}},
        {1, 2, {"RED CAR"}},
        {5, 1, {}},
    };
    for (const Case& c : cases) {
        auto h = Opened();
        h->IndexSettings.cluster_settings.cluster_min_freq = c.min_freq;
        h->IndexSettings.cluster_settings.min_texts = c.min_texts;
        EXPECT_EQ(Words(Clusters(*h)), c.expected) << c.min_freq << " " << c.min_texts;
    }
}

TEST_F(IndexClusters, WithNumbersOmittedTheNumberTypeIsNeverClusteredAndIsRemembered) {
    BuildIndex({"in # years # days"});
    auto h = Opened();
    h->IndexSettings.relation_settings.omit_numbers = 1;
    const auto words = Words(Clusters(*h));
    // Omitting numbers drops the clusters that begin with "#", here "# YEARS" and "# DAYS". Those
    // that begin with a word and run on to a number remain.
    EXPECT_EQ(words, (std::vector<std::string>{"IN #", "YEARS #"}));
    EXPECT_EQ(h->HashNumber, h->WordNumberFromWord(u"#"));
    EXPECT_GE(h->HashNumber, 0);

    h->IndexSettings.relation_settings.omit_numbers = 0;
    EXPECT_EQ(Words(Clusters(*h)), (std::vector<std::string>{"# DAYS", "# YEARS", "IN #", "YEARS #"}));
    // Computing again with numbers included resets the remembered type to -1, so a value from an
    // earlier run does not linger.
    EXPECT_EQ(h->HashNumber, -1);
}

TEST_F(IndexClusters, ASelectedWordMayStandAnywhereInItsClusters) {
    BuildIndex({"a b car d"});
    auto h = Opened();
    h->IndexSettings.relation_settings.stop_at = coll_stop_none;
    h->IndexSettings.cluster_settings.cluster_size_max = 3;
    h->process_selection = true;
    // The item is given in upper case, as the index holds its words. Of all the clusters of two or
    // three words in this text only "A B" lacks the selected word, so it alone is left out.
    h->ItemsToProcess.Add(u"CAR");
    EXPECT_EQ(Words(Clusters(*h)), (std::vector<std::string>{"A B CAR", "B CAR", "B CAR D", "CAR D"}));
}

TEST_F(IndexClusters, WordsOfTypeNumbersWithGapsAndUnknownNumbers) {
    BuildIndex({"red car"});
    auto h = Opened();
    const std::int32_t red = h->WordNumberFromWord(u"RED");
    const std::int32_t car = h->WordNumberFromWord(u"CAR");
    ASSERT_GE(red, 0);
    ASSERT_GE(car, 0);
    TStringAndBooleanRec result;
    h->TypeRecArrayToString({static_cast<std::uint32_t>(red), G, static_cast<std::uint32_t>(car)}, result);
    EXPECT_EQ(Narrow(result.s), "RED * CAR");
    EXPECT_TRUE(result.OK);
    // 999 is no type of this two-word index. The conversion ends there: the words before it are
    // kept, "CAR" is not added and OK turns false. The text of the previous call is replaced, not
    // extended.
    h->TypeRecArrayToString({static_cast<std::uint32_t>(red), 999, static_cast<std::uint32_t>(car)}, result);
    EXPECT_EQ(Narrow(result.s), "RED");
    EXPECT_FALSE(result.OK);
}

TEST_F(IndexClusters, AStopRequestEndsTheWalkWithSuccess) {
    BuildIndex({"red car red bus a car"});
    auto h = Opened();
    std::int32_t calls = 0;
    auto stop = [&](TIndexHandler*, PIndexTypeRec, float, const TNeighbourRec&, std::int32_t, std::int32_t,
                    std::int32_t, std::int32_t) {
        ++calls;
        // The request is made from inside the callback, in the middle of the walk. It counts as a
        // normal end: ComputeClusters still returns true and still calls the clusters-done
        // callback.
        global_panic_state = panic_stop;
    };
    h->fOnClusterAddToDevodore = TOnClusterAddToDevodore::Of(stop);
    bool done = false;
    auto note_done = [&](TIndexHandler*) { done = true; };
    h->fOnClustersDoneFindPhrases = TOnClustersDoneFindPhrases::Of(note_done);
    EXPECT_TRUE(h->ComputeClusters());
    EXPECT_EQ(calls, 1) << "the first type's clusters, then nothing";
    EXPECT_TRUE(done);
}

TEST_F(IndexClusters, ALongDescendingRunOfClustersIsWalked) {
    // 2,100 words in a scrambled order are numbered as they come; "THE" then
    // meets them in the opposite order, so the clusters of "THE" arrive in
    // descending order and build a chain of left links.
    constexpr int kWords = 2100;
    std::vector<std::string> introduced;
    // 7919 is prime and does not divide 2,100, so the products modulo 2,100 hit each remainder
    // exactly once and all the words differ: w10000, w11619 and so on.
    for (int j = 0; j < kWords; ++j)
        introduced.push_back("w" + std::to_string(10000 + (j * 7919) % kWords));
    std::string text;
    // The full stop after the last word closes this sentence, so no pair joins it to the first
    // "the" below.
    for (int j = 0; j < kWords; ++j)
        text += introduced[static_cast<std::size_t>(j)] + (j == kWords - 1 ? ". " : " ");
    for (int j = kWords - 1; j >= 0; --j)
        text += "the " + introduced[static_cast<std::size_t>(j)] + " ";
    BuildIndex({text});
    auto h = Opened();
    h->IndexSettings.cluster_settings.cluster_min_freq = 2;
    std::vector<Cluster> clusters;
    ASSERT_NO_THROW(clusters = Clusters(*h));
    EXPECT_TRUE(clusters.empty()) << "every pair occurs once";
    h->IndexSettings.cluster_settings.cluster_min_freq = 1;
    ASSERT_NO_THROW(clusters = Clusters(*h));
    // The first sentence has 2,100 words and so 2,099 pairs; the second has 4,200 words and 4,199
    // pairs. Together that is 6,298, which is 3 * 2,100 - 2, and no pair repeats.
    EXPECT_EQ(clusters.size(), static_cast<std::size_t>(3 * kWords - 2));
}

TEST_F(IndexClusters, ReadingMoreOccurrencesAllocatesNoMore) {
    // The same two clusters, 200 or 4,000 times over.
    auto allocations = [&](int repeats, std::u16string_view base) {
        std::string text;
        for (int i = 0; i < repeats; ++i)
            text += "red car ";
        BuildIndex({text}, base);
        auto h = Opened(base);
        h->IndexSettings.relation_settings.stop_at = coll_stop_none;
        h->IndexSettings.cluster_settings.cluster_size_max = 3;
        // This first run takes the one-time allocations, so that the counted run below shows only
        // what a walk itself needs. The four clusters are "RED CAR", "CAR RED" and the two
        // triples, whatever the number of repeats.
        std::vector<Cluster> clusters = Clusters(*h); // loads the types and the look-ups
        EXPECT_EQ(clusters.size(), 4u);
        test_support::AllocationScope scope;
        clusters = Clusters(*h);
        EXPECT_EQ(clusters.size(), 4u);
        return scope.Count();
    };
    const std::uint64_t few = allocations(200, u"few");
    // Both counts include the same four results, so any difference would come from allocating per
    // occurrence while reading.
    EXPECT_EQ(allocations(4000, u"many"), few);
}

TEST_F(IndexClusters, SettingsLinesOfTheClusters) {
    BuildIndex({"red car"});
    auto h = Opened();
    TWordClusterSettingsRec& c = h->IndexSettings.cluster_settings;
    c.use_stoplist_words = 1;
    c.Cut_out_StoplistWordsInClusters = 0;
    c.include_dispersion = 1;
    // The omit settings are reported the other way round: omitting phrase frames or numbers gives
    // "including ...: no". The stop-list and dispersion settings are reported as they stand.
    c.omit_phrase_frames = 1;
    c.max_seconds_per_word = 30;
    c.cluster_size_max = 5;
    c.max_working_percent = 1.5f;
    c.cluster_min_freq = 4;
    h->IndexSettings.relation_settings.omit_numbers = 1;
    // True asks for the clustering lines. Their order is part of what is compared; the sizes and
    // the stop not set here come from Opened.
    const auto lines = h->DetailsOfCurrentSettings(true);
    using namespace GeneralRuntime2Const;
    const std::vector<UnicodeString> expected{
        u"minimum index frequency = 1",
        u"including stop list: " + YesorNo(true),
        u"exclude clusters containing stop list words?: " + YesorNo(false),
        u"including numbers: " + YesorNo(false),
        u"including Dispersion: " + YesorNo(true),
        u"including Phrase-Frames: " + YesorNo(false),
        u"maximum seconds per word = 30",
        u"minimum cluster size = 2",
        u"maximum cluster size = 5",
        u"maximum working percent = 1.50",
        u"minimum frequency = 4",
        u"Stop at = " + CollocateStopAtStr(coll_stop_sentence),
    };
    ASSERT_EQ(lines->Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < lines->Count(); ++i)
        EXPECT_EQ(Narrow((*lines)[i]), Narrow(expected[static_cast<std::size_t>(i)])) << i;
    // Without clustering the relationships list's own lines follow the first.
    const auto relations = h->DetailsOfCurrentSettings(false);
    ASSERT_NE(h->RelationshipsList(), nullptr);
    const auto own = h->RelationshipsList()->DetailsOfCurrentSettings();
    // The first line, the minimum index frequency, is common to both forms, so the list's own
    // lines are found one place further on.
    ASSERT_EQ(relations->Count(), 1 + own->Count());
    EXPECT_EQ(Narrow((*relations)[0]), "minimum index frequency = 1");
    for (int i = 0; i < own->Count(); ++i)
        EXPECT_EQ(Narrow((*relations)[i + 1]), Narrow((*own)[i])) << i;
}

} // namespace
} // namespace kn
