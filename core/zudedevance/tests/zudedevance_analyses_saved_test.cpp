// The analyses of a zudedevance (collocates, clusters, patterns) as saved
// in a ".tdr", over the samples and a generated corpus, for a frequent word,
// two search words, other cluster and collocate settings, a rare word and a
// wildcard, searched on one thread and on several. The digests are those of the lists
// as this program saved them before their counting was reworked for speed:
// a change in them is a change in the files users save. The collocates'
// digests changed once since: when the headings they keep of the signed
// scores (MI, MI3, Z, T score, log ratio, Delta P) lost the minimum of 0
// that hid every value below it; their rows did not move.
#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/zudedevance/collocate_list.h"
#include "core/zudedevance/tests/zudedevance_test_holder.h"
#include "core/zudedevance/tests/zudedevance_texts_fixture.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_clusters.h"
#include "core/zudedevance/zudedevance_patterns.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/sha256.h"
#include "platform/rtl/ustring.h"
#include "platform/testing/temp_file_fixture.h"
#include "sharedbuf/sharedbuf.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kn {
namespace {

struct TAnalysesCase {
    const char* name;
    std::vector<UnicodeString> words;
    bool merge_search_words;
    bool case_sensitive;
    std::int16_t cluster_n_min, cluster_n_max;
    std::uint8_t stop_at;
    // The digests of the saved collocates, clusters and patterns.
    const char* collocates;
    const char* clusters;
    const char* patterns;
};

// A few hundred words of invented English, drawn with a skewed spread so
// that some words recur in most lines, with sentence and clause breaks,
// capitals, numbers and a word in angle brackets.
std::string GeneratedText(std::uint32_t seed, int words) {
    static const char* const kCommon[] = {"the", "of", "and", "a", "to", "in", "is", "was", "it", "for"};
    static const char* const kOther[] = {
        "harbour", "boat",  "light",   "keeper", "storm", "night", "sea",    "rope",   "bread", "baker",
        "oven",    "river", "bridge",  "mill",   "stone", "field", "letter", "window", "tea",   "cold",
        "old",     "new",   "quietly", "seven",  "jury",  "ship",  "winter", "house",  "road",  "town"};
    std::string text;
    std::uint32_t state = seed * 2654435761u + 1;
    const auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    bool sentence_start = true;
    for (int i = 0; i < words; ++i) {
        const std::uint32_t pick = next() % 100;
        std::string word = pick < 55 ? kCommon[next() % 10] : kOther[next() % 30];
        if (pick == 99)
            word = std::to_string(next() % 2000);
        if (sentence_start)
            word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
        text += word;
        sentence_start = false;
        const std::uint32_t gap = next() % 20;
        if (gap == 0) {
            text += ". ";
            sentence_start = true;
        } else if (gap == 1) {
            text += ", ";
        } else if (gap == 2) {
            text += " <i>";
        } else {
            text += ' ';
        }
    }
    return text + ".\n";
}

class ZudedevanceAnalysesSavedTest : public test_support::TZudedevanceTextsFixture {
protected:
    ZudedevanceAnalysesSavedTest() : TZudedevanceTextsFixture(u"zudedevance_analyses") {}

    void SetUp() override {
        TZudedevanceTextsFixture::SetUp();
        SetFastMinimalProcessing(false, tt_tindral);
        for (int i = 0; i < 40; ++i) {
            const std::u16string name = u"g" + Utf8ToUtf16(std::to_string(i)) + u".txt";
            Write(name, GeneratedText(static_cast<std::uint32_t>(i), 150 + 40 * (i % 7)));
            files.push_back(Path(name));
        }
        const std::string samples = KN_TEST_SOURCE_DIR "/../../../samples/texts/";
        for (const char* name : {"harbour_utf8.txt", "bakery_cp1252.txt", "nightsong_utf8.txt"})
            files.push_back(Utf8ToUtf16(samples + name));
    }

    struct TSaved {
        std::string collocates, clusters, patterns;
        // Counted again each on its own, as their commands do after a run.
        std::string clusters_alone, patterns_alone;
        std::int32_t rows = 0, collocate_rows = 0, cluster_rows = 0, pattern_rows = 0;
    };

    TSaved Run(const TAnalysesCase& c, std::int32_t threads, std::int16_t cluster_to_left = -1,
               std::int16_t cluster_to_right = -1) {
        TConcSettingsRec32 conc = test_support::EveryHitConcSettings();
        if (cluster_to_left >= 0) {
            conc.cluster_settings.to_left = cluster_to_left;
            conc.cluster_settings.to_right = cluster_to_right;
        }
        conc.merge_sws_for_collocs = c.merge_search_words ? 1 : 0;
        conc.collocates_case_sensitive = c.case_sensitive ? 1 : 0;
        conc.cluster_n_min = c.cluster_n_min;
        conc.cluster_n_max = c.cluster_n_max;
        conc.collocates_stop_at = c.stop_at;
        conc.cluster_settings.min_freq = 2;
        SetConcSaveRec(conc);
        TKNFileDetails chosen(false, tt_tindral);
        for (const UnicodeString& f : files)
            EXPECT_TRUE(chosen.ToolAddAFile(f));
        T_WholeTindralHolder holder(lt_zudedevance_list, nullptr, tags.get(), false, false);
        holder.SetSearchThreads(threads);
        EXPECT_TRUE(Make(holder, chosen, c.words));
        TSaved saved;
        saved.rows = holder.ZudedevanceList().Count();
        saved.collocate_rows = holder.CollocateList()->Count();
        saved.cluster_rows = holder.ClusterList()->Count();
        saved.pattern_rows = holder.AnalysisList(za_patterns)->Count();
        saved.collocates = Digest(*holder.CollocateList());
        saved.clusters = Digest(*holder.ClusterList());
        saved.patterns = Digest(*holder.AnalysisList(za_patterns));
        holder.ComputeClusters();
        holder.ComputePatterns();
        saved.clusters_alone = Digest(*holder.ClusterList());
        saved.patterns_alone = Digest(*holder.AnalysisList(za_patterns));
        return saved;
    }

    static std::string Digest(TKNBaseLemmaMatchCapableList& list) {
        TMemoryStream stream;
        EXPECT_TRUE(list.SaveToStream(stream));
        return Sha256Hex(std::string_view(static_cast<const char*>(stream.Memory()),
                                          static_cast<std::size_t>(stream.Size())));
    }

    std::vector<UnicodeString> files;
};

TEST_F(ZudedevanceAnalysesSavedTest, TheAnalysesSaveAsBefore) {
    const TAnalysesCase cases[] = {
        {"a frequent word",
         {u"the"},
         false,
         false,
         2,
         4,
         coll_stop_sentence,
         "9598f6a45407e609794b0158551a1975590de4a150553ee14998362841cd8cb4",
         "365c358ae984920746d4515b9baff651d76d435d506097fc80af3eda21124ff1",
         "3d033e3aaa415450aec09b78375507367629f45021afc36a47856159ad6d64ef"},
        {"two search words, kept apart",
         {u"the", u"of"},
         false,
         false,
         2,
         3,
         coll_stop_punctuation,
         "25bd9761794f5171991ae4aa599b021dd7c38b8513ec473fc3972024c5cdeb51",
         "f03e3a4056508760ecadd99d716ba04dee32fe55039cdfe49fb4f71de20f39c6",
         "6915e5dce9ff6f6183b4e2e8e97566dd534e481feef0fa9148800a497f293ced"},
        {"two search words, merged, case kept, no stop",
         {u"the", u"sea"},
         true,
         true,
         2,
         5,
         coll_stop_none,

         "69afa79e30eb18c294e49117fa502704fd42e268a692c6e99079a760c2d1986e",
         "9ec4c9977a5029c4a83228d4938168a9ad06ccefd3599ebdb7b989478babe17e",
         "7b0e80a564f9d1ac381310543c6bbb8bcae4c3c618dd8a5af50a1efa57927834"},
        {"a rare word, clusters of one size",
         {u"jury"},
         false,
         false,
         3,
         3,
         coll_stop_sentence,
         "e448537e57e0c53aeada6c58468ce312843f5e69b5ea9bee0eda9beafcf230ea",
         "01ebb99f43c6b2f3fcfbd0076ae0ca693b28a24144fbed0821830bd38ad7b531",
         "aec4f066c8d09c9f78e95962f2d3c3f0ff29c3e7088b0b5dd9de8a5cd930c443"},
        {"a search phrase, clusters of two sizes",
         {u"the sea"},
         false,
         false,
         1,
         3,
         coll_stop_sentence,
         "72e9d60f3e068770bc45780411a0b7682b7228cac2e511f26f01af86e0065773",
         "e9fe0d05a0692f504113f1f646518442ec6cde294d47344ab1a1124e4ed2cf25",
         "a6d12b5af587ff090da84797a5b73608edb05e43f4aec1526bf5a86f368221fb"},
        // Each line's search word is the word its hit found.
        {"a search word with a wildcard",
         {u"b*"},
         false,
         false,
         2,
         3,
         coll_stop_sentence,
         "26b0c107d632b79ef442e1cee1f57ffc4a3c37398fe6b96d6cb6fa798abd3223",
         "a51f60ba4c3867e415731dd5ec9023f521e6e6506bd41499e2eb89487ed71fc5",
         "132bc3a7397d9f95459322d677255b565b299868461cb64ed6164c365b7970d9"},
    };
    for (const TAnalysesCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::int32_t threads : {1, 4}) {
            SCOPED_TRACE(threads);
            const TSaved saved = Run(c, threads);
            EXPECT_GT(saved.rows, 0);
            EXPECT_GT(saved.collocate_rows, 0);
            EXPECT_GT(saved.cluster_rows, 0);
            EXPECT_EQ(saved.collocates, c.collocates);
            EXPECT_EQ(saved.clusters, c.clusters);
            EXPECT_EQ(saved.patterns, c.patterns);
        }
    }
}

// Invented Russian in UTF-16 (with its byte-order mark), drawn as
// GeneratedText draws its English.
std::string GeneratedCyrillicUtf16(std::uint32_t seed, int words) {
    static const char16_t* const kWords[] = {u"и",      u"в",     u"не",   u"на",   u"что",    u"он",
                                             u"море",   u"ночь",  u"хлеб", u"река", u"мост",   u"окно",
                                             u"старый", u"новый", u"тихо", u"дом",  u"дорога", u"зима"};
    std::u16string text = u"\uFEFF";
    std::uint32_t state = seed * 2654435761u + 7;
    const auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int i = 0; i < words; ++i) {
        const std::uint32_t pick = next() % 100;
        text += kWords[pick < 50 ? next() % 6 : 6 + next() % 12];
        text += next() % 12 == 0 ? u". " : u" ";
    }
    text += u".\n";
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
}

// In a run, on one thread or on several, the patterns are counted as the
// clusters' count reads the words; over any cluster span (inside positions
// L5 .. R5, as they are, or beyond them), and over UTF-16 texts in another
// script, they and the clusters save as they do counted each on its own,
// and the same on one thread as on several.
TEST_F(ZudedevanceAnalysesSavedTest, ClustersAndPatternsCountedTogetherSaveAsCountedApart) {
    const TAnalysesCase frequent{"the", {u"the"}, false, false, 2, 3, coll_stop_sentence, "", "", ""};
    const TAnalysesCase phrase{"the sea", {u"the sea"}, false, false, 1, 3, coll_stop_none, "", "", ""};
    struct TSpan {
        std::int16_t left, right;
    };
    for (const TAnalysesCase* c : {&frequent, &phrase}) {
        for (const TSpan span : {TSpan{2, 2}, TSpan{5, 5}, TSpan{0, 8}, TSpan{8, 3}}) {
            SCOPED_TRACE(std::string(c->name) + " " + std::to_string(span.left) + "/" +
                         std::to_string(span.right));
            const TSaved one = Run(*c, 1, span.left, span.right);
            const TSaved threaded = Run(*c, 4, span.left, span.right);
            EXPECT_GT(one.cluster_rows, 0);
            EXPECT_GT(one.pattern_rows, 0);
            EXPECT_EQ(one.clusters, one.clusters_alone);
            EXPECT_EQ(one.patterns, one.patterns_alone);
            EXPECT_EQ(threaded.clusters, one.clusters);
            EXPECT_EQ(threaded.patterns, one.patterns);
        }
    }
    files.clear();
    for (int i = 0; i < 30; ++i) {
        const std::u16string name = u"r" + Utf8ToUtf16(std::to_string(i)) + u".txt";
        Write(name, GeneratedCyrillicUtf16(static_cast<std::uint32_t>(i), 120 + 30 * (i % 5)));
        files.push_back(Path(name));
    }
    const TAnalysesCase cyrillic{"и", {u"и"}, false, false, 2, 3, coll_stop_sentence, "", "", ""};
    for (const TSpan span : {TSpan{2, 2}, TSpan{5, 5}}) {
        SCOPED_TRACE("UTF-16 " + std::to_string(span.left));
        const TSaved one = Run(cyrillic, 1, span.left, span.right);
        const TSaved threaded = Run(cyrillic, 4, span.left, span.right);
        EXPECT_GT(one.rows, 0);
        EXPECT_GT(one.cluster_rows, 0);
        EXPECT_GT(one.pattern_rows, 0);
        EXPECT_EQ(one.clusters, one.clusters_alone);
        EXPECT_EQ(one.patterns, one.patterns_alone);
        EXPECT_EQ(threaded.clusters, one.clusters);
        EXPECT_EQ(threaded.patterns, one.patterns);
    }
}

// Words of an 8-bit list's lines that hold letters beyond ASCII (here of
// code page 1252, among them those it keeps where Unicode's first 256
// characters hold controls, 0x80 to 0x9F), at the start and end of the
// text and of its lines: the clusters and collocates count them as the
// list itself reads the words at their spans, each in one row, on one
// thread and on several.
TEST_F(ZudedevanceAnalysesSavedTest, WordsBeyondAsciiOfAnEightBitListCountAsTheListReadsThem) {
    std::string text;
    for (int i = 0; i < 6; ++i)
        text += "\x9A"
                "al the \x8A"
                "al the \x9C"
                "uvre, the \x9E"
                "ena and the \xE9t\xE9 the caf\xE9.\n"
                "the fire\n";
    text += "the \x9C"
            "uvre";
    files.clear();
    Write(u"cp.txt", text);
    for (const std::int32_t threads : {1, 4}) {
        SCOPED_TRACE(threads);
        TConcSettingsRec32 conc = test_support::EveryHitConcSettings();
        conc.collocates_case_sensitive = 1;
        conc.cluster_n_min = 2;
        conc.cluster_n_max = 2;
        conc.collocates_stop_at = coll_stop_none;
        conc.cluster_settings.min_freq = 2;
        SetConcSaveRec(conc);
        TKNFileDetails chosen(false, tt_tindral);
        ASSERT_TRUE(chosen.ToolAddAFile(Path(u"cp.txt")));
        T_WholeTindralHolder holder(lt_zudedevance_list, nullptr, tags.get(), false, false);
        holder.SetSearchThreads(threads);
        ASSERT_TRUE(Make(holder, chosen, {u"the"}));
        TZudedevanceList& lines = holder.ZudedevanceList();
        ASSERT_FALSE(lines.IsTextFormatUnicode());
        // The words as the list reads them at every span.
        std::set<UnicodeString> read;
        for (std::int32_t i = 0; i < lines.Count(); ++i) {
            const TTindralEntryRec& rec = lines.Entry(i)->fData;
            const auto length = static_cast<std::int32_t>(lines.Entry(i)->LineAsString().size()) + 1;
            for (std::int32_t span = span_L05; span <= span_R05; ++span) {
                bool lemmatised = false;
                TCollocateWordAtSpanRec at =
                    lines.CollocateWordAtSpan(rec, static_cast<TZudedevance_span>(span), length, lemmatised);
                if (at.word)
                    read.insert(TextInForm(at.word, false, lines.CodePage()));
                for (void* made : {at.word, at.tag_text})
                    if (made)
                        Global_DeleteFuncts[0](made);
            }
        }
        // A word is counted once, in one row, however its letters read.
        std::set<UnicodeString> counted, clusters;
        for (std::int32_t i = 0; i < holder.CollocateList()->Count(); ++i)
            EXPECT_TRUE(counted.insert(holder.CollocateList()->Entry(i)->MainWordOnly()).second)
                << Utf16ToUtf8(holder.CollocateList()->Entry(i)->MainWordOnly());
        for (std::int32_t i = 0; i < holder.ClusterList()->Count(); ++i) {
            const UnicodeString cluster = holder.ClusterList()->Entry(i)->Text();
            EXPECT_TRUE(clusters.insert(cluster).second) << Utf16ToUtf8(cluster);
            const std::size_t space = cluster.find(u' ');
            ASSERT_NE(space, UnicodeString::npos);
            counted.insert(cluster.substr(0, space));
            counted.insert(cluster.substr(space + 1));
        }
        // Every word of the lines recurs, so each is a collocate, and in a
        // cluster too, each letter as the code page has it.
        EXPECT_EQ(counted, read);
        EXPECT_GE(read.size(), 8u);
        for (const char16_t* word : {u"šal", u"Šal", u"œuvre", u"žena", u"été", u"café"})
            EXPECT_EQ(counted.count(word), 1u) << Utf16ToUtf8(word);
    }
}

} // namespace
} // namespace kn
