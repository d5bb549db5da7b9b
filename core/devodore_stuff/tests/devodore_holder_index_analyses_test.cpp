// What the word-list holder computes from an index made of real texts:
// clusters and phrase frames (one list, or one per text and saved one per
// text), the moving window's files, the ".lst" of the index's relationships,
// and all of them from one index, saved and opened again.
#include "core/devodore_stuff/devodore_holder.h"
#include "core/devodore_stuff/devodore_indexer.h"
#include "core/devodore_stuff/tests/devodore_test_support.h"
#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/shell/batch_procs.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/kvane_minimal_progress.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/random.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/zip/zip_archive.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kn {
namespace devodore_holder_index_analyses_test {

namespace fs = std::filesystem;

// One row of a word list as the grid shows it.
struct Row {
    std::int32_t f = 0;
    std::int32_t n_files = 0;
    std::int32_t joined = 0;
    bool operator==(const Row&) const = default;
};
using Rows = std::map<std::string, Row>;

Rows RowsOf(TKNDevoDore& list) {
    Rows rows;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        TDevodoreEntry* e = list.Entry(i);
        rows[Utf16ToUtf8(e->MainWordOnly())] = Row{e->data.f, e->data.n_files, e->JoinCount()};
    }
    return rows;
}

// The words joined under a row.
std::set<std::string> JoinedUnder(TKNDevoDore& list, const std::string& word) {
    std::set<std::string> words;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        TDevodoreEntry* e = list.Entry(i);
        if (Utf16ToUtf8(e->MainWordOnly()) != word || !e->HasJoined())
            continue;
        const TJoinlist& joined = *e->OwnJoinlist();
        for (int k = 0; k < joined.Count(); ++k)
            words.insert(Utf16ToUtf8(static_cast<TKNBaseListObject*>(joined.Items(k))->MainWordOnly()));
    }
    return words;
}

bool NotesHold(const TStringList& notes, const UnicodeString& text) {
    for (int i = 0; i < notes.Count(); ++i)
        if (notes.Strings(i).find(text) != UnicodeString::npos)
            return true;
    return false;
}

// A relationship row with its words, every field compared.
struct Pair {
    std::string w1, w2;
    TMutualInfo_recFeb2016 d{};
    bool operator==(const Pair& o) const {
        return w1 == o.w1 && w2 == o.w2 && d.n_files == o.d.n_files && d.f1 == o.d.f1 && d.f2 == o.d.f2 &&
               d.joint == o.d.joint && d.commonest_gap_size == o.d.commonest_gap_size && d.w1 == o.d.w1 &&
               d.w2 == o.d.w2 && std::memcmp(&d.scores, &o.d.scores, sizeof d.scores) == 0;
    }
};

std::vector<Pair> PairsOf(const TRelationshipsList& list) {
    std::vector<Pair> pairs;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const TRelationshipEntry* e = list.Entry(i);
        pairs.push_back(Pair{Utf16ToUtf8(e->Word(1)), Utf16ToUtf8(e->Word(2)), e->data});
    }
    return pairs;
}

std::unique_ptr<TMovingWindowPlotDataHolder> ReadPlotData(const UnicodeString& name) {
    auto plot = std::make_unique<TMovingWindowPlotDataHolder>(0, 0);
    TFileStream stream(name, fmOpenRead);
    EXPECT_TRUE(plot->ReadPlotDataFromStream(stream)) << Utf16ToUtf8(name);
    return plot;
}

class HolderIndexAnalysesTest : public TempFileFixture {
protected:
    HolderIndexAnalysesTest() : TempFileFixture(u"holder_index_analyses") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        SetupSharedbufSharing();
        SetAllDefaults();
        SetConvertTextFileOptions(0);
        SetUseUserFilter(false, 0);
        saved_tool_ = current_tool_var;
        current_tool_var = tt_devodore;
        global_own_HWnd = 0;
        global_panic_state = panic_no_panic;
        StartKvaneMinimalProgress();
        test_support::UseEnglishWordListSettings();
        // Sentence ends are found in the texts themselves.
        TTextsett_rec32 text{};
        GetTextSettings(text);
        TText_segment_rec& sentence_end = text.standard_markers[15 - 14];
        std::fill(std::begin(sentence_end.marker), std::end(sentence_end.marker), u'\0');
        std::copy_n(u"auto", 4, sentence_end.marker);
        SetTextSettings(text);
        tags_ = std::make_unique<TTextTagHandler>(1033, 1252);
        tags_->LoadCurrentTextMarkers();
        BatchProcedures = TBatchProceduresRec{};
        StartBatchFileLists();
        SetBatchFileStartNumberTo(0);
        SetFixedRandomizeSeed(11);
        // Clusters of exactly four words, seen at least twice, from every
        // type however frequent, never across a sentence end.
        TDevodore_index_settings_rec index{};
        GetDevodoreIndexSettings(index);
        index.min_index_show_freq = 1;
        index.in_batch = 0;
        index.cluster_settings.cluster_size_min = 4;
        index.cluster_settings.cluster_size_max = 4;
        index.cluster_settings.cluster_min_freq = 2;
        index.cluster_settings.min_texts = 1;
        index.cluster_settings.max_working_percent = 100;
        index.cluster_settings.max_seconds_per_word = 0;
        index.cluster_settings.omit_phrase_frames = 0;
        index.cluster_settings.include_dispersion = 0;
        index.relation_settings.stop_at = coll_stop_sentence;
        index.relation_settings.omit_numbers = 0;
        SetDevodoreIndexSettings(index);
    }
    void TearDown() override {
        // A stop list a test loaded.
        ClearOne(current_tool_var, kStopKind);
        Global_stopLemmaMatchLoaded[as_stop] = 0;
        SetFixedRandomizeSeed(std::nullopt);
        BatchProcedures = TBatchProceduresRec{};
        tags_.reset();
        global_panic_state = panic_no_panic;
        current_tool_var = saved_tool_;
        TempFileFixture::TearDown();
    }

    static void ChangeIndexSettings(const std::function<void(TDevodore_index_settings_rec&)>& change) {
        TDevodore_index_settings_rec index{};
        GetDevodoreIndexSettings(index);
        change(index);
        SetDevodoreIndexSettings(index);
    }

    std::unique_ptr<T_WholeDevodoreHolder> NewHolder() {
        return std::make_unique<T_WholeDevodoreHolder>(nullptr, nullptr, lt_word_list, false, false,
                                                       tags_.get(), nullptr);
    }

    // The texts written, indexed through a holder and saved under IndexName().
    void BuildIndex(const std::vector<std::pair<std::u16string, std::string>>& texts) {
        auto chosen = std::make_unique<TKNFileDetails>(false, tt_devodore);
        for (const auto& [name, bytes] : texts) {
            Write(name, bytes);
            ASSERT_TRUE(chosen->ToolAddAFile(Path(name))) << Utf16ToUtf8(name);
        }
        auto holder = NewHolder();
        ASSERT_TRUE(holder->StartAnIndexHandler(IndexName(), ifom_create));
        std::int32_t converted = -1;
        ASSERT_TRUE(holder->MakeDevodore(*chosen, simple_list, lt_devodore_index_list, converted));
        ASSERT_TRUE(holder->SaveToFile(IndexName(), 0, 0, 0));
    }
    // The index opened in a new holder. Opening publishes the index's own
    // settings; `change` then alters the shared ones the analyses take.
    std::unique_ptr<T_WholeDevodoreHolder>
    OpenedIndex(const std::function<void(TDevodore_index_settings_rec&)>& change = {}) {
        auto holder = NewHolder();
        EXPECT_TRUE(holder->OpenAnIndexAndLoadWords(IndexName()).b1);
        if (change)
            ChangeIndexSettings(change);
        return holder;
    }
    UnicodeString IndexName() const { return Path(index_name_); }
    // A UTF-16 text file as it is, with its mark.
    std::u16string ReportText(const std::u16string& name) {
        const std::string bytes = Read(name);
        std::u16string text(bytes.size() / 2, u'\0');
        std::memcpy(text.data(), bytes.data(), text.size() * 2);
        return text;
    }

    std::unique_ptr<T_WholeDevodoreHolder> ReadBack(const UnicodeString& name,
                                                    T_WholeDevodoreHolder* holder = nullptr) {
        std::unique_ptr<T_WholeDevodoreHolder> made;
        if (holder == nullptr) {
            made = NewHolder();
            holder = made.get();
        }
        EXPECT_TRUE(holder->ReadWholeFromFile(name, tt_devodore).b1) << Utf16ToUtf8(name);
        return made;
    }

public:
    void CountBatchCall() { ++batch_calls_; }
    void SaveBatchLists() {
        ++batch_calls_;
        saved_lists_ = batch_holder_->SaveTempClusterDevodores(batch_folder_);
    }

protected:
    // The words as the running tool's stop list (UTF-16 file, one a line).
    void LoadStopList(const std::u16string& words) {
        std::string bytes = "\xFF\xFE";
        for (const char16_t c : words + u"\r\n")
            bytes += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        Write(u"stop.txt", bytes);
        ASSERT_EQ(LoadedOne(current_tool_var, Path(u"stop.txt").c_str(), kStopKind, nullptr, nullptr, nullptr,
                            nullptr, 0x0409, cs_anyhow, false),
                  -1);
        Global_stopLemmaMatchLoaded[as_stop] = 1;
    }

    static constexpr std::int32_t kStopKind = 2;
    std::unique_ptr<TTextTagHandler> tags_;
    std::int32_t batch_calls_ = 0;
    T_WholeDevodoreHolder* batch_holder_ = nullptr;
    std::int32_t saved_lists_ = -1;
    UnicodeString batch_folder_;
    std::u16string index_name_ = u"corpus.lst";

private:
    tool_type saved_tool_ = tt_devodore;
};

// "Red fish swim fast" three times and "red fish dive fast" four times: two
// clusters of four words that share the frames RED FISH *, FISH * FAST and
// RED FISH * FAST.
const std::string kFishText =
    "Red fish swim fast. Red fish swim fast. Red fish swim fast. Red fish dive fast. Red fish dive fast. "
    "Red fish dive fast. Red fish dive fast.";

TEST_F(HolderIndexAnalysesTest, ClustersBecomeTheMainListWithTheFramesTheyShareAndANoteOfTheRun) {
    BuildIndex({{u"fish.txt", kFishText}});
    auto holder = OpenedIndex();
    ASSERT_TRUE(holder->ComputeClusters());
    EXPECT_EQ(holder->MainFile.ListType, lt_word_list);
    EXPECT_EQ(&holder->WLWords(), holder->TempClusterDevodore(0));
    const Rows expected = {{"RED FISH SWIM FAST", {3, 1, 0}},
                           {"RED FISH DIVE FAST", {4, 1, 0}},
                           {"RED FISH *", {7, 1, 2}},
                           {"FISH * FAST", {7, 1, 2}},
                           {"RED FISH * FAST", {7, 1, 2}}};
    EXPECT_EQ(RowsOf(holder->WLWords()), expected);
    for (const char* frame : {"RED FISH *", "FISH * FAST", "RED FISH * FAST"})
        EXPECT_EQ(JoinedUnder(holder->WLWords(), frame),
                  (std::set<std::string>{"RED FISH SWIM FAST", "RED FISH DIVE FAST"}))
            << frame;
    // A cluster row notes its number of words in the set column.
    TKNDevoDore& list = holder->WLWords();
    for (std::int32_t i = 0; i < list.Count(); ++i)
        if (list.Entry(i)->MainWordOnly().find(u'*') == UnicodeString::npos) {
            EXPECT_EQ(list.Entry(i)->GetCategory(8).s, u"4");
        }
    EXPECT_TRUE(NotesHold(holder->MainNotes(), u"procedure: clusters"));
    EXPECT_TRUE(NotesHold(holder->MainNotes(), u"cluster size = 4"));
}

// With dispersion off (the default) the clusters' dispersion is not
// worked out, and its cells say so rather than show 0.000; with it on, the
// cells show the values worked out.
TEST_F(HolderIndexAnalysesTest, TheClustersDispersionIsShownOnlyWhereItWasWorkedOut) {
    BuildIndex({{u"fish.txt", kFishText}, {u"more.txt", kFishText + " Red fish swim fast."}});
    for (const std::uint8_t include : {std::uint8_t{0}, std::uint8_t{1}}) {
        SCOPED_TRACE(static_cast<int>(include));
        auto holder = OpenedIndex([include](TDevodore_index_settings_rec& index) {
            index.cluster_settings.include_dispersion = include;
        });
        ASSERT_TRUE(holder->ComputeClusters());
        TKNDevoDore& list = holder->WLWords();
        ASSERT_GT(list.Count(), 0);
        constexpr std::int32_t kDispersionColumn = 6;
        for (std::int32_t i = 0; i < list.Count(); ++i) {
            const TNumberDisplayAndSinglesRec cell = list.NumericalData(kDispersionColumn, i);
            if (include == 0)
                EXPECT_EQ(cell.computed_value, kNotApplicableValue) << i;
            else
                EXPECT_EQ(cell.computed_value, list.Entry(i)->data.dispersion) << i;
        }
    }
}

TEST_F(HolderIndexAnalysesTest, ClustersStopWhereTheSentenceRuleEndsASentenceOrPunctuationStandsApart) {
    // Full stops and commas standing apart from the words, as some corpora
    // write them, and stops touching them. A full stop ends a sentence when
    // the next letter is no lower-case one: "sat . Tom", "Mrs. Smith" and
    // "sat. Mr." end sentences, "Mr. and" does not. So the sentences are
    // TOM SAID , THE CAT SAT (three times), MR. AND MRS., SMITH SAT, MR. AND
    // MRS., SMITH RAN. Clusters of two seen twice or more:
    // - stopping at sentences: TOM SAID, SAID THE, THE CAT, CAT SAT 3 each;
    //   MR AND, AND MRS 2 each; SAT TOM (twice across "sat . Tom") and MRS
    //   SMITH (twice across "Mrs. Smith") run across ends;
    // - stopping at punctuation too: the comma after SAID and the stop after
    //   MR end them as well, leaving TOM SAID, THE CAT, CAT SAT and AND MRS.
    BuildIndex({{u"said.txt", "Tom said , the cat sat . Tom said , the cat sat . Tom said , the cat sat . "
                              "Mr. and Mrs. Smith sat. Mr. and Mrs. Smith ran."}});
    struct Case {
        const char* what;
        Tcollocates_stop_at stop_at;
        Rows expected;
    };
    const Case cases[] = {
        {"sentences",
         coll_stop_sentence,
         {{"TOM SAID", {3, 1, 0}},
          {"SAID THE", {3, 1, 0}},
          {"THE CAT", {3, 1, 0}},
          {"CAT SAT", {3, 1, 0}},
          {"MR AND", {2, 1, 0}},
          {"AND MRS", {2, 1, 0}}}},
        {"punctuation",
         coll_stop_punctuation,
         {{"TOM SAID", {3, 1, 0}}, {"THE CAT", {3, 1, 0}}, {"CAT SAT", {3, 1, 0}}, {"AND MRS", {2, 1, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto holder = OpenedIndex([&](TDevodore_index_settings_rec& s) {
            s.cluster_settings.cluster_size_min = 2;
            s.cluster_settings.cluster_size_max = 2;
            s.cluster_settings.omit_phrase_frames = 1;
            s.relation_settings.stop_at = c.stop_at;
        });
        ASSERT_TRUE(holder->ComputeClusters());
        EXPECT_EQ(RowsOf(holder->WLWords()), c.expected);
    }
}

TEST_F(HolderIndexAnalysesTest, ClustersOfWordsBelowTheIndexsDisplayMinimumReachTheClusterMinimum) {
    // The index shows words seen 5 times or more; clusters are wanted from
    // 3. THE and CAT are seen 5 times, RAN, ON, BEHALF, OF, A and FRIEND 3,
    // SAT twice. Clusters of two seen 3 times or more: THE CAT 5, and CAT
    // RAN, RAN ON, ON BEHALF, BEHALF OF, OF A, A FRIEND 3 each (CAT SAT, 2,
    // is too rare; no cluster runs across a sentence end).
    ChangeIndexSettings([](TDevodore_index_settings_rec& s) { s.min_index_show_freq = 5; });
    BuildIndex({{u"behalf.txt", "The cat ran on behalf of a friend. The cat ran on behalf of a friend. "
                                "The cat ran on behalf of a friend. The cat sat. The cat sat."}});
    auto holder = OpenedIndex([](TDevodore_index_settings_rec& s) {
        s.min_index_show_freq = 5;
        s.cluster_settings.cluster_min_freq = 3;
        s.cluster_settings.cluster_size_min = 2;
        s.cluster_settings.cluster_size_max = 2;
        s.cluster_settings.omit_phrase_frames = 1;
    });
    ASSERT_TRUE(holder->ComputeClusters());
    const Rows expected = {{"THE CAT", {5, 1, 0}},   {"CAT RAN", {3, 1, 0}},   {"RAN ON", {3, 1, 0}},
                           {"ON BEHALF", {3, 1, 0}}, {"BEHALF OF", {3, 1, 0}}, {"OF A", {3, 1, 0}},
                           {"A FRIEND", {3, 1, 0}}};
    EXPECT_EQ(RowsOf(holder->WLWords()), expected);
}

TEST_F(HolderIndexAnalysesTest, FramesNeedTwoClustersAndAreLeftOutWhenTheSettingsOmitThem) {
    BuildIndex({{u"fish.txt", kFishText}});
    struct Case {
        const char* name;
        std::int32_t min_freq;
        bool omit_frames;
        Rows expected;
    };
    const std::vector<Case> cases = {
        {"frames omitted", 2, true, {{"RED FISH SWIM FAST", {3, 1, 0}}, {"RED FISH DIVE FAST", {4, 1, 0}}}},
        {"one cluster left", 4, false, {{"RED FISH DIVE FAST", {4, 1, 0}}}},
        {"nothing frequent enough", 8, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto holder = OpenedIndex([&](TDevodore_index_settings_rec& s) {
            s.cluster_settings.cluster_min_freq = c.min_freq;
            s.cluster_settings.omit_phrase_frames = c.omit_frames ? 1 : 0;
        });
        // A run without clusters leaves an empty main list: no result.
        EXPECT_EQ(holder->ComputeClusters(), !c.expected.empty());
        EXPECT_EQ(RowsOf(*holder->TempClusterDevodore(0)), c.expected);
    }
}

TEST_F(HolderIndexAnalysesTest, WithNumbersOmittedAClusterHoldingTheNumberPlaceholderIsRefused) {
    TTextsett_rec32 text{};
    GetTextSettings(text);
    text.numbers_included = 0;
    SetTextSettings(text);
    BuildIndex({{u"pay.txt", "We pay 5 pounds now. We pay 7 pounds now. We pay 9 pounds now."}});
    for (const bool omit : {false, true}) {
        SCOPED_TRACE(omit ? "omitted" : "kept");
        auto holder = OpenedIndex([&](TDevodore_index_settings_rec& s) {
            s.relation_settings.omit_numbers = omit ? 1 : 0;
            s.cluster_settings.omit_phrase_frames = 1;
        });
        EXPECT_EQ(holder->ComputeClusters(), !omit);
        const Rows with_numbers = {{"WE PAY # POUNDS", {3, 1, 0}}, {"PAY # POUNDS NOW", {3, 1, 0}}};
        EXPECT_EQ(RowsOf(*holder->TempClusterDevodore(0)), omit ? Rows{} : with_numbers);
    }
}

TEST_F(HolderIndexAnalysesTest, AClusterHoldingAStopListWordIsRefusedOnlyWhenTheSettingsCutThemOut) {
    BuildIndex({{u"fish.txt", kFishText}});
    LoadStopList(u"SWIM");
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut out" : "kept");
        auto holder = OpenedIndex([&](TDevodore_index_settings_rec& s) {
            s.cluster_settings.Cut_out_StoplistWordsInClusters = cut ? 1 : 0;
            s.cluster_settings.omit_phrase_frames = 1;
        });
        ASSERT_TRUE(holder->ComputeClusters());
        Rows expected = {{"RED FISH DIVE FAST", {4, 1, 0}}};
        if (!cut)
            expected["RED FISH SWIM FAST"] = Row{3, 1, 0};
        EXPECT_EQ(RowsOf(holder->WLWords()), expected);
    }
}

TEST_F(HolderIndexAnalysesTest, InBatchEachTextHasItsOwnClusterListAndOneTextsListBecomesTheMainList) {
    const std::pair<std::u16string, std::string> a = {u"a.txt", "Red fish swim fast. Red fish swim fast."};
    const std::pair<std::u16string, std::string> b = {
        u"b.txt", "Red fish swim fast. Red fish swim fast. Red fish swim fast."};
    struct Case {
        const char16_t* index;
        bool with_callback;
        bool one_text;
    };
    for (const Case c : {Case{u"two.lst", true, false}, Case{u"two_again.lst", false, false},
                         Case{u"one.lst", true, true}}) {
        SCOPED_TRACE(Utf16ToUtf8(c.index));
        index_name_ = c.index;
        if (c.one_text)
            BuildIndex({a});
        else
            BuildIndex({a, b});
        batch_calls_ = 0;
        auto holder =
            OpenedIndex([](TDevodore_index_settings_rec& s) { s.cluster_settings.omit_phrase_frames = 1; });
        holder->IndexHandler()->IndexSettings.in_batch = 1;
        TKNDevoDore* old_main = &holder->WLWords();
        const TProcedureOfObject callback =
            c.with_callback ? TProcedureOfObject::Of<&HolderIndexAnalysesTest::CountBatchCall>(this)
                            : TProcedureOfObject{};
        ASSERT_TRUE(holder->ComputeClusters(callback));
        const bool batch_saved = c.with_callback && !c.one_text;
        EXPECT_EQ(batch_calls_, batch_saved ? 1 : 0);
        ASSERT_EQ(holder->TempClusterDevodoreCount(), c.one_text ? 1 : 2);
        // Each text's list holds the clusters of that text alone.
        EXPECT_EQ(RowsOf(*holder->TempClusterDevodore(0)), (Rows{{"RED FISH SWIM FAST", {2, 1, 0}}}));
        if (!c.one_text) {
            EXPECT_EQ(RowsOf(*holder->TempClusterDevodore(1)), (Rows{{"RED FISH SWIM FAST", {3, 1, 0}}}));
        }
        if (batch_saved) {
            EXPECT_EQ(&holder->WLWords(), old_main);
            EXPECT_EQ(holder->MainFile.ListType, lt_devodore_index_list);
        } else {
            EXPECT_EQ(&holder->WLWords(), holder->TempClusterDevodore(0));
            EXPECT_EQ(holder->MainFile.ListType, lt_word_list);
        }
    }
}

TEST_F(HolderIndexAnalysesTest, InBatchATextsFramesComeFromItsOwnClustersAlone) {
    // Text a has two clusters sharing frames; text b has one of them only,
    // which shares nothing within b.
    BuildIndex({{u"a.txt", "Red fish swim fast. Red fish swim fast. Red fish dive fast. Red fish dive fast."},
                {u"b.txt", "Red fish swim fast. Red fish swim fast."}});
    auto holder = OpenedIndex();
    holder->IndexHandler()->IndexSettings.in_batch = 1;
    ASSERT_TRUE(
        holder->ComputeClusters(TProcedureOfObject::Of<&HolderIndexAnalysesTest::CountBatchCall>(this)));
    const Rows of_a = {{"RED FISH SWIM FAST", {2, 1, 0}},
                       {"RED FISH DIVE FAST", {2, 1, 0}},
                       {"RED FISH *", {4, 1, 2}},
                       {"FISH * FAST", {4, 1, 2}},
                       {"RED FISH * FAST", {4, 1, 2}}};
    EXPECT_EQ(RowsOf(*holder->TempClusterDevodore(0)), of_a);
    EXPECT_EQ(JoinedUnder(*holder->TempClusterDevodore(0), "RED FISH *"),
              (std::set<std::string>{"RED FISH SWIM FAST", "RED FISH DIVE FAST"}));
    EXPECT_EQ(RowsOf(*holder->TempClusterDevodore(1)), (Rows{{"RED FISH SWIM FAST", {2, 1, 0}}}));
}

TEST_F(HolderIndexAnalysesTest, BatchClusterListsAreSavedOneAWordListPerTextAndZippedWhenTheBatchZips) {
    BuildIndex({{u"a.b.txt", "Red fish swim fast. Red fish swim fast."},
                {u"c.txt", "Red fish dive fast. Red fish dive fast. Red fish dive fast."},
                {u"d.txt", "No cluster here."}});
    struct Saved {
        const char16_t* file;
        const char16_t* text;
        Rows rows;
    };
    const std::vector<Saved> lists = {
        Saved{u"a.bclusters.lst", u"a.b.txt", {{"RED FISH SWIM FAST", {2, 1, 0}}}},
        Saved{u"cclusters.lst", u"c.txt", {{"RED FISH DIVE FAST", {3, 1, 0}}}}};
    for (const bool zipping : {false, true}) {
        SCOPED_TRACE(zipping ? "zipped" : "as files");
        BatchProcedures = TBatchProceduresRec{};
        StartBatchFileLists();
        BatchProcedures.Zip_Too = zipping;
        // The folder given is used for this saving only.
        BatchProcedures.BatchRootFolder = Path(u"batch/");
        batch_folder_ = Path(zipping ? u"zipped/" : u"lists/");
        auto holder =
            OpenedIndex([](TDevodore_index_settings_rec& s) { s.cluster_settings.omit_phrase_frames = 1; });
        holder->IndexHandler()->IndexSettings.in_batch = 1;
        batch_holder_ = holder.get();
        saved_lists_ = -1;
        ASSERT_TRUE(
            holder->ComputeClusters(TProcedureOfObject::Of<&HolderIndexAnalysesTest::SaveBatchLists>(this)));
        // The third text has no cluster, so no list.
        EXPECT_EQ(saved_lists_, 2);
        EXPECT_EQ(BatchProcedures.BatchRootFolder, Path(u"batch/"));
        EXPECT_FALSE(fs::exists(Utf16ToUtf8(Path(u"batch"))));
        // The holder keeps its own lists.
        ASSERT_EQ(holder->TempClusterDevodoreCount(), 3);
        EXPECT_EQ(RowsOf(*holder->TempClusterDevodore(1)), lists[1].rows);
        if (zipping) {
            TZipArchive archive;
            archive.Open(batch_folder_ + u"corpus cluster lists.zip");
            std::set<std::string> members;
            for (std::int64_t i = 0; i < archive.EntryCount(); ++i)
                members.insert(Utf16ToUtf8(archive.EntryName(i)));
            EXPECT_EQ(members, (std::set<std::string>{"a.bclusters.lst", "cclusters.lst"}));
            continue;
        }
        for (const Saved& s : lists) {
            SCOPED_TRACE(Utf16ToUtf8(s.file));
            auto read = ReadBack(batch_folder_ + s.file);
            EXPECT_EQ(RowsOf(read->WLWords()), s.rows);
            ASSERT_EQ(read->Stats().Count(), 1);
            EXPECT_EQ(read->Stats().Entry(0)->BaseData().filename, s.text);
            EXPECT_TRUE(NotesHold(read->MainNotes(), u"4-4-word clusters"));
            EXPECT_TRUE(NotesHold(read->MainNotes(), u"based on 3 files"));
        }
    }
}

// Twelve sentences of four words: a small vocabulary that windows share.
std::string WindowText() {
    std::string text;
    const char* sentences[] = {"The cat sat down.", "The dog ran off.", "A cat ran home.",
                               "The bird sat still."};
    for (int i = 0; i < 12; ++i)
        text += std::string(sentences[i % 4]) + " ";
    return text;
}

TEST_F(HolderIndexAnalysesTest, TheMovingWindowIsWrittenBesideTheOpenedFileOnlyWhenItGivesSeveralWindows) {
    BuildIndex({{u"w.txt", WindowText()}});
    TMovingWindowSettings settings{};
    GetMovingWindowSettings(settings);
    settings.low_frequency_filter = 1;
    settings.max_grammar_words = 0;
    SetMovingWindowSettings(settings);
    const UnicodeString txt = Path(u"corpus_moving_window.txt");
    const UnicodeString plot = Path(u"corpus_moving_window.plotdata");
    struct Case {
        std::int32_t window;
        std::int32_t runs;
        std::int32_t windows_in_run_0; // 0: one window only, no files
    };
    for (const Case c : {Case{48, 2, 0}, Case{100, 1, 0}, Case{8, 2, 6}, Case{12, 3, 4}}) {
        SCOPED_TRACE(c.window);
        fs::remove(Utf16ToUtf8(txt));
        fs::remove(Utf16ToUtf8(plot));
        auto holder = OpenedIndex();
        const TMovingWindowFNamesRec names = holder->MakeAndSaveMovingWindow(c.window, c.runs);
        if (c.windows_in_run_0 == 0) {
            EXPECT_TRUE(names.TXTFName.empty());
            EXPECT_TRUE(names.PlotFName.empty());
            EXPECT_FALSE(fs::exists(Utf16ToUtf8(plot)));
            EXPECT_FALSE(fs::exists(Utf16ToUtf8(txt)));
            continue;
        }
        EXPECT_EQ(names.TXTFName, txt);
        EXPECT_EQ(names.PlotFName, plot);
        auto read = ReadPlotData(plot);
        EXPECT_EQ(read->PlannedRuns, c.runs);
        EXPECT_EQ(read->window_size, c.window);
        EXPECT_EQ(read->Total_Tokens, 48);
        ASSERT_EQ(read->OverlapValues.size(), static_cast<std::size_t>(c.runs));
        // One value for each pair of neighbouring windows.
        EXPECT_EQ(read->OverlapValues[0].size(), static_cast<std::size_t>(c.windows_in_run_0 - 1));
        EXPECT_EQ(ReportText(u"corpus_moving_window.txt").substr(0, 10), u"\uFEFFFOR EXCEL");
    }
    // Without an index nothing is computed.
    auto bare = NewHolder();
    EXPECT_TRUE(bare->MakeAndSaveMovingWindow(8, 2).PlotFName.empty());
}

TEST_F(HolderIndexAnalysesTest, TheCommonestWordsOfTheIndexStayOutOfTheWindows) {
    BuildIndex({{u"w.txt", WindowText()}});
    TMovingWindowSettings settings{};
    GetMovingWindowSettings(settings);
    settings.low_frequency_filter = 1;
    // THE (9 times) is the commonest word, CAT and RAN (6 each) come next.
    for (const std::int32_t grammar : {0, 1}) {
        SCOPED_TRACE(grammar);
        settings.max_grammar_words = grammar;
        SetMovingWindowSettings(settings);
        auto holder = OpenedIndex();
        ASSERT_FALSE(holder->MakeAndSaveMovingWindow(8, 1).TXTFName.empty());
        const std::u16string text = ReportText(u"corpus_moving_window.txt");
        EXPECT_EQ(text.find(u"the(") != std::u16string::npos, grammar == 0);
        EXPECT_NE(text.find(u"cat("), std::u16string::npos);
    }
}

class HolderRelationshipsTest : public HolderIndexAnalysesTest {
protected:
    void SetUp() override {
        HolderIndexAnalysesTest::SetUp();
        ChangeIndexSettings([](TDevodore_index_settings_rec& s) {
            TRelation_settings32& r = s.relation_settings;
            r.MI_span = 3;
            r.MI_min_joint_freq = 1;
            r.MI_min_texts = 1;
            r.MI_Min_freq2 = 1;
            r.use_OR_for_minima = 0;
            r.two_way = 0;
            for (float& m : r.minima)
                m = -1.0e9f;
        });
    }
    static bool ComputeRelationships(T_WholeDevodoreHolder& holder) {
        TIndexHandler& index = *holder.IndexHandler();
        index.ResetTheSettingsFromTextbuf();
        const bool ok = index.ComputeMIAssociation(
            TOnSetOfIndexCollocateTokensHandler::Of<&TIndexHandler::MIIndexCollocateInfoAddToMIList>(&index));
        holder.MainFile.ListType = lt_index_relationship_list;
        return ok;
    }
};

TEST_F(HolderRelationshipsTest, ARelationshipsResultSavesNamingItsIndexAndReadsBackOnlyWithThatIndexOpen) {
    BuildIndex({{u"a.txt", "Red fish swim fast. Blue fish swim slowly."}, {u"b.txt", "Red fish dive."}});
    const UnicodeString name = Path(u"relations.lst");
    std::vector<Pair> computed;
    {
        auto holder = OpenedIndex();
        ASSERT_TRUE(ComputeRelationships(*holder));
        computed = PairsOf(*holder->IndexHandler()->RelationshipsList());
        ASSERT_FALSE(computed.empty());
        EXPECT_TRUE(holder->ModifiedLists().Contains(lt_index_relationship_list));
        holder->MainNotes().Add(u"pairs of two texts");
        ASSERT_TRUE(holder->SaveToFile(name, 0, 0, 0));
    }
    // FISH (3 times) has SWIM (twice) right after it twice, in one text.
    const auto fish_swim = std::find_if(computed.begin(), computed.end(),
                                        [](const Pair& p) { return p.w1 == "FISH" && p.w2 == "SWIM"; });
    ASSERT_NE(fish_swim, computed.end());
    EXPECT_EQ(fish_swim->d.f1, 3);
    EXPECT_EQ(fish_swim->d.f2, 2);
    EXPECT_EQ(fish_swim->d.joint, 2);
    EXPECT_EQ(fish_swim->d.n_files, 1);

    auto without_index = NewHolder();
    EXPECT_FALSE(without_index->ReadWholeFromFile(name, tt_devodore).b1);

    auto holder = OpenedIndex();
    ReadBack(name, holder.get());
    EXPECT_EQ(holder->MainFile.ListType, lt_index_relationship_list);
    EXPECT_EQ(holder->ExtraStuffParentFilename(), holder->IndexHandler()->Filename());
    EXPECT_EQ(PairsOf(*holder->IndexHandler()->RelationshipsList()), computed);
    EXPECT_TRUE(NotesHold(holder->MainNotes(), u"pairs of two texts"));
    EXPECT_FALSE(holder->ModifiedLists().Contains(lt_index_relationship_list));
}

TEST_F(HolderRelationshipsTest, ARelationshipStopsAtAFullStopStandingApartFromTheWord) {
    // "Tom said . The cat sat ." twice: the stops end SAID's and SAT's
    // sentences, so within three words to the right TOM has SAID, THE has
    // CAT and SAT, CAT has SAT, and SAID and SAT have nothing.
    BuildIndex({{u"said.txt", "Tom said . The cat sat . Tom said . The cat sat ."}});
    auto holder = OpenedIndex();
    ASSERT_TRUE(ComputeRelationships(*holder));
    std::set<std::pair<std::string, std::string>> pairs;
    for (const Pair& p : PairsOf(*holder->IndexHandler()->RelationshipsList())) {
        pairs.emplace(p.w1, p.w2);
        EXPECT_EQ(p.d.joint, 2) << p.w1 << " " << p.w2;
    }
    EXPECT_EQ(pairs, (std::set<std::pair<std::string, std::string>>{
                         {"TOM", "SAID"}, {"THE", "CAT"}, {"THE", "SAT"}, {"CAT", "SAT"}}));
}

// Three texts: the cat and the dog sit, run and go in varied order.
const std::vector<std::pair<std::u16string, std::string>> kThreeTexts = {
    {u"one.txt",
     "The cat sat on the mat. The cat sat on the hat. A dog ran in the park. The cat sat on the mat."},
    {u"two.txt", "The dog sat on the mat. A dog ran in the rain. The cat sat on the sofa."},
    {u"three.txt", "A dog ran in the park. The cat sat on the mat. The dog ran away."},
};

TEST_F(HolderRelationshipsTest, OneIndexOfThreeTextsGivesEachAnalysisSavedAndOpenedAgainWithTheSameRows) {
    BuildIndex(kThreeTexts);
    TMovingWindowSettings window_settings{};
    GetMovingWindowSettings(window_settings);
    window_settings.low_frequency_filter = 1;
    window_settings.max_grammar_words = 0;
    SetMovingWindowSettings(window_settings);

    // Clusters and phrase frames, saved as a word list.
    const UnicodeString clusters_name = Path(u"clusters.lst");
    Rows clusters;
    {
        // Clusters of three and four words.
        auto holder =
            OpenedIndex([](TDevodore_index_settings_rec& s) { s.cluster_settings.cluster_size_min = 3; });
        ASSERT_TRUE(holder->ComputeClusters());
        clusters = RowsOf(holder->WLWords());
        ASSERT_TRUE(holder->SaveToFile(clusters_name, 0, 0, 0));
    }
    // Counted by hand over the sentences of the three texts.
    EXPECT_EQ(clusters.at("THE CAT SAT ON"), (Row{5, 3, 0}));
    EXPECT_EQ(clusters.at("CAT SAT ON THE"), (Row{5, 3, 0}));
    EXPECT_EQ(clusters.at("SAT ON THE MAT"), (Row{4, 3, 0}));
    EXPECT_EQ(clusters.at("DOG RAN IN THE"), (Row{3, 3, 0}));
    EXPECT_EQ(clusters.at("RAN IN THE PARK"), (Row{2, 2, 0}));
    EXPECT_EQ(clusters.count("THE DOG SAT"), 0u);
    // A DOG RAN (3) and A DOG RAN IN (3) share the frame A DOG *; nothing
    // else has A DOG * ON, so that frame has one cluster and is no row.
    EXPECT_EQ(clusters.at("A DOG *"), (Row{6, 0, 2}));
    EXPECT_EQ(clusters.count("A DOG * IN"), 0u);
    EXPECT_EQ(RowsOf(ReadBack(clusters_name)->WLWords()), clusters);

    // Relationships, saved with the index.
    const UnicodeString relations_name = Path(u"relations.lst");
    std::vector<Pair> pairs;
    {
        auto holder = OpenedIndex();
        ASSERT_TRUE(ComputeRelationships(*holder));
        pairs = PairsOf(*holder->IndexHandler()->RelationshipsList());
        ASSERT_TRUE(holder->SaveToFile(relations_name, 0, 0, 0));
    }
    const auto cat_sat = std::find_if(pairs.begin(), pairs.end(),
                                      [](const Pair& p) { return p.w1 == "CAT" && p.w2 == "SAT"; });
    ASSERT_NE(cat_sat, pairs.end());
    EXPECT_EQ(cat_sat->d.joint, 5);
    EXPECT_EQ(cat_sat->d.n_files, 3);
    EXPECT_EQ(cat_sat->d.commonest_gap_size, 1);
    {
        auto holder = OpenedIndex();
        ReadBack(relations_name, holder.get());
        EXPECT_EQ(PairsOf(*holder->IndexHandler()->RelationshipsList()), pairs);
    }

    // The moving window, saved beside the index and read as the plotter
    // reads it.
    auto holder = OpenedIndex();
    const TMovingWindowFNamesRec names = holder->MakeAndSaveMovingWindow(10, 2);
    ASSERT_FALSE(names.PlotFName.empty());
    auto read = ReadPlotData(names.PlotFName);
    auto again = OpenedIndex();
    std::unique_ptr<TMovingWindow> computed = again->IndexHandler()->ComputeMovingWindow(10, 2);
    EXPECT_EQ(read->Total_Tokens, 58);
    ASSERT_EQ(read->OverlapValues.size(), 2u);
    // 58 tokens in windows of 10: six windows in run 0, five pairs.
    EXPECT_EQ(read->OverlapValues[0].size(), 5u);
    EXPECT_EQ(read->OverlapValues, computed->PlotDataHolder->OverlapValues);
    EXPECT_EQ(read->OverlapMean, computed->PlotDataHolder->OverlapMean);
}

} // namespace devodore_holder_index_analyses_test
} // namespace kn
