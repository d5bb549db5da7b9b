// Texts in many scripts through the engine library, as a host program calls
// it: each text of the corpus in UTF-8 without and with a signature and in
// UTF-16 LE and BE, as written and decomposed, gives the same word list and
// the same hits (the words typed in either form), the word
// list is the independent count's, and a hit near the end stands at its
// byte in the file.
#include "api_fixture.h"
#include "core/zudedevance/collocate_list.h"
#include "core/zudedevance/zudedevance_clusters.h"
#include "core/zudedevance/zudedevance_patterns.h"
#include "platform/testing/many_scripts.h"
#include "platform/testing/script_copies.h"
#include "platform/win/codepages.h"
#include "platform/win/locale.h"

#include <cmath>
#include <optional>
#include <set>

namespace kn::test_support {
namespace {

struct TListSeen {
    std::int32_t types = 0;
    std::int32_t tokens = 0;
    std::map<std::u16string, std::int32_t> rows;
};

// Every encoding of each normal form, UTF-8 as written first.
std::vector<std::pair<TCorpusEncoding, TNormalForm>> EncodingsAndForms() {
    std::vector<std::pair<TCorpusEncoding, TNormalForm>> all;
    for (const TNormalForm f : kAllNormalForms)
        for (const TCorpusEncoding e : kAllCorpusEncodings)
            all.emplace_back(e, f);
    return all;
}

class ManyScriptsApiTest : public EngineApiTest {
protected:
    void SetUp() override {
        EngineApiTest::SetUp();
        ReadSettingsAndSetupWindowMessaging(0, nullptr, nullptr);
    }

    UnicodeString WriteText(const TScriptText& text, TCorpusEncoding e,
                            TNormalForm f = TNormalForm::AsWritten) {
        const UnicodeString name = u"m/" + Utf8ToUtf16(text.name) + u"_" +
                                   IntToStr(static_cast<std::int32_t>(e)) + u"_" +
                                   IntToStr(static_cast<std::int32_t>(f)) + u".txt";
        std::filesystem::create_directories(Utf16ToUtf8(Path(u"m")));
        Write(name, Encoded(InNormalForm(text.utf8, f), e));
        return Path(name);
    }

    TListSeen WordList(const std::vector<UnicodeString>& files) {
        ::SetCurrentTool(tt_devodore);
        FreeFilesToProcess();
        for (const UnicodeString& f : files)
            EXPECT_EQ(AddAFileToProcess(f.c_str()), -1);
        TListSeen seen;
        if (ComputeDevoDore(0, 0, u"") != -1) {
            ADD_FAILURE() << "the word list was not computed";
            return seen;
        }
        seen.types = GetDevodoreCount();
        for (std::int32_t row = 0; row < seen.types; ++row) {
            TAPIDevodoreDetailsRec rec{};
            GetVoxtalDetails(&rec, row, 0);
            seen.rows[Upper(rec.word)] = rec.f;
            seen.tokens += rec.f;
        }
        return seen;
    }

    // The word list's rows as it shows them, each with its frequency.
    std::map<std::u16string, std::int32_t> ShownRows(const UnicodeString& file) {
        ::SetCurrentTool(tt_devodore);
        FreeFilesToProcess();
        EXPECT_EQ(AddAFileToProcess(file.c_str()), -1);
        std::map<std::u16string, std::int32_t> rows;
        if (ComputeDevoDore(0, 0, u"") != -1) {
            ADD_FAILURE() << "the word list was not computed";
            return rows;
        }
        for (std::int32_t row = 0; row < GetDevodoreCount(); ++row) {
            TAPIDevodoreDetailsRec rec{};
            GetVoxtalDetails(&rec, row, 0);
            rows[rec.word] = rec.f;
        }
        return rows;
    }

    // The hits of each word in one zudedevance of the file, by the word.
    std::map<std::u16string, std::int32_t> HitsOfEach(const UnicodeString& file,
                                                      const std::vector<std::u16string>& words) {
        ::SetCurrentTool(tt_tindral);
        FreeFilesToProcess();
        EXPECT_EQ(AddAFileToProcess(file.c_str()), -1);
        EXPECT_EQ(SetupSearchWords(0), -1);
        ClearSearchWords(0);
        for (const std::u16string& w : words)
            EXPECT_EQ(AddASearchWord(w.c_str(), 0), -1) << Utf16ToUtf8(w);
        std::map<std::u16string, std::int32_t> hits;
        for (const std::u16string& w : words)
            hits[w] = 0;
        if (ComputeZudedevance(0, 0) != -1)
            return hits;
        const TZudedevanceList& lines = API().zudedevance_holder->ZudedevanceList();
        for (std::int32_t i = 0; i < lines.Count(); ++i)
            ++hits[words.at(static_cast<size_t>(lines.Entry(i)->fData.sw_number))];
        return hits;
    }

    // The clusters of `words` words the library saves from the index at
    // `tokens` into `list`, read back, each with its frequency; none, with a
    // failure, when they are not saved.
    std::map<std::u16string, std::int32_t> SavedClusters(std::int32_t words, const UnicodeString& tokens,
                                                         const UnicodeString& list) {
        std::map<std::u16string, std::int32_t> rows;
        std::filesystem::remove(Utf16ToUtf8(list));
        if (ComputeDevoDoreClusters(words, tokens.c_str(), list.c_str()) != -1) {
            ADD_FAILURE() << "the clusters were not saved: " << Utf16ToUtf8(Global_FailureMessage);
            return rows;
        }
        T_WholeDevodoreHolder clusters(nullptr, nullptr, lt_word_list, false, false, nullptr, nullptr);
        if (!clusters.ReadWholeFromFile(list, 0).b1) {
            ADD_FAILURE() << "the clusters saved do not read back";
            return rows;
        }
        for (std::int32_t i = 0; i < clusters.WLWords().Count(); ++i)
            rows[clusters.WLWords().GetSomeWordAsString(i, 1)] = clusters.WLWords().Entry(i)->data.f;
        return rows;
    }

    // The language of the texts; 0 for the default one.
    void ChooseLanguage(std::uint32_t lcid) {
        TTextsett_rec32 settings{};
        GetTextSettings(settings);
        if (default_lcid_ == 0)
            default_lcid_ = settings.language_info.lcid;
        settings.language_info.lcid = lcid != 0 ? lcid : default_lcid_;
        SetTextSettings(settings);
        GetTextSettings(settings);
        ASSERT_EQ(settings.language_info.lcid, lcid != 0 ? lcid : default_lcid_);
    }
    std::uint32_t default_lcid_ = 0;

    // The lines of the word over the file and each line's "%".
    std::vector<float> Zudedevance(const UnicodeString& file, const std::string& word) {
        ::SetCurrentTool(tt_tindral);
        FreeFilesToProcess();
        EXPECT_EQ(AddAFileToProcess(file.c_str()), -1);
        EXPECT_EQ(SetupSearchWords(0), -1);
        ClearSearchWords(0);
        EXPECT_EQ(AddASearchWord(Utf8ToUtf16(word).c_str(), 0), -1);
        std::vector<float> percents;
        if (ComputeZudedevance(0, 0) != -1)
            return percents;
        const TZudedevanceList& lines = API().zudedevance_holder->ZudedevanceList();
        for (std::int32_t i = 0; i < lines.Count(); ++i)
            percents.push_back(lines.Entry(i)->fData.percent_of_file);
        std::sort(percents.begin(), percents.end());
        return percents;
    }
};

TEST_F(ManyScriptsApiTest, EveryTextGivesTheSameWordListAndHitsInEveryEncoding) {
    const std::vector<TScriptText> texts = ManyScriptTexts();
    ASSERT_EQ(texts.size(), SearchedTexts().size());
    for (const TScriptText& text : texts) {
        SCOPED_TRACE(text.name);
        const TSearchedText* searched = SearchedText(text.name);
        ASSERT_NE(searched, nullptr);
        const TWordCount expected = ExpectedWords(text);
        ASSERT_GE(expected.tokens, 38);
        ASSERT_LE(expected.longest, 40) << "a word the word list would cut";
        for (const auto& [e, f] : EncodingsAndForms()) {
            SCOPED_TRACE(std::string(EncodingName(e)) + ", " + NormalFormName(f));
            const UnicodeString file = WriteText(text, e, f);
            const TListSeen seen = WordList({file});
            EXPECT_EQ(seen.types, expected.Types());
            EXPECT_EQ(seen.tokens, expected.tokens);
            EXPECT_TRUE(seen.rows == expected.frequency) << "the rows differ from the independent count";
            EXPECT_EQ(seen.rows.count(u"?"), 0u) << "a letter read as \"?\"";

            // Each word typed in either form finds every hit.
            for (const std::string& word : searched->words) {
                const auto found = expected.frequency.find(UpperCased(word));
                ASSERT_NE(found, expected.frequency.end()) << word;
                for (const TNormalForm typed : kAllNormalForms)
                    EXPECT_EQ(static_cast<std::int32_t>(Zudedevance(file, InNormalForm(word, typed)).size()),
                              found->second)
                        << word << " typed " << NormalFormName(typed);
            }
            // The last hit of the word stands at its first byte in the file.
            const std::string last = InNormalForm(searched->last, f);
            const std::vector<float> percents = Zudedevance(file, last);
            ASSERT_FALSE(percents.empty()) << searched->last;
            EXPECT_NEAR(percents.back(),
                        LastWordPercent(InNormalForm(text.utf8, f), last, e, InNormalForm(text.segmented, f)),
                        0.01)
                << searched->last;
            EXPECT_GT(percents.back(), 80.0);
        }
    }
}

// Every row of every text's word list, searched exactly as the list shows
// it, finds as many hits as its frequency, and so does the same word typed
// in lower case; the rows are the same in every encoding and normal form. The Turkish text
// is run again with Turkish chosen, where i and dotted capital I are one
// letter and dotless i and I another.
TEST_F(ManyScriptsApiTest, EveryRowSearchedAsShownFindsItsFrequency) {
    struct TRun {
        std::string text;
        std::uint32_t lcid;
    };
    std::vector<TRun> runs;
    for (const TScriptText& text : ManyScriptTexts())
        runs.push_back({text.name, 0});
    runs.push_back({"turkish", 1055});
    const std::vector<TScriptText> texts = ManyScriptTexts();
    for (const TRun& run : runs) {
        SCOPED_TRACE(run.text + (run.lcid != 0 ? " with Turkish chosen" : ""));
        const auto text =
            std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.name == run.text; });
        ASSERT_NE(text, texts.end());
        ChooseLanguage(run.lcid);
        std::map<std::u16string, std::int32_t> first_rows;
        for (const auto& [e, f] : EncodingsAndForms()) {
            SCOPED_TRACE(std::string(EncodingName(e)) + ", " + NormalFormName(f));
            const UnicodeString file = WriteText(*text, e, f);
            const std::map<std::u16string, std::int32_t> rows = ShownRows(file);
            ASSERT_FALSE(rows.empty());
            std::map<std::u16string, std::int32_t> counted;
            for (const auto& [word, f] : rows)
                counted[UpperText(word)] += f;
            EXPECT_TRUE(counted == ExpectedWords(*text, run.lcid != 0).frequency)
                << "the rows differ from the independent count";
            if (first_rows.empty())
                first_rows = rows;
            else
                EXPECT_TRUE(rows == first_rows) << "the rows differ from the UTF-8 copy's as written";
            // In lower case, each row whose lower case upper-cases back to
            // it (under English rules the dotted capital I has no lower
            // case of its own).
            const std::uint32_t rules = run.lcid != 0 ? run.lcid : 1033;
            std::vector<std::u16string> shown, lower;
            std::map<std::u16string, std::u16string> row_of_lower;
            for (const auto& [word, f] : rows) {
                shown.push_back(word);
                const UnicodeString typed = LinguisticLowerCase(rules, word);
                if (LinguisticUpperCase(rules, typed) == LinguisticUpperCase(rules, word) &&
                    row_of_lower.emplace(typed, word).second)
                    lower.push_back(typed);
            }
            const std::map<std::u16string, std::int32_t> hits = HitsOfEach(file, shown);
            for (const std::u16string& word : shown)
                EXPECT_EQ(hits.at(word), rows.at(word)) << Utf16ToUtf8(word);
            const std::map<std::u16string, std::int32_t> lower_hits = HitsOfEach(file, lower);
            for (const std::u16string& typed : lower)
                EXPECT_EQ(lower_hits.at(typed), rows.at(row_of_lower.at(typed)))
                    << Utf16ToUtf8(typed) << " typed for " << Utf16ToUtf8(row_of_lower.at(typed));
        }
    }
    ChooseLanguage(0);
}

// A Chinese, Japanese or Thai text already parted into words by spaces
// gives the rows the text gives without them, in every encoding and normal
// form; and a run of several words typed whole finds each place of it.
TEST_F(ManyScriptsApiTest, APreSegmentedTextGivesTheRowsOfTheTextWithoutSpaces) {
    // Each run stands in the title and once more near the end.
    const std::map<std::string, std::string> runs = {
        {"chinese", "山里的学校"}, {"japanese", "海辺の町"}, {"thai", "บ้านริมคลอง"}};
    std::int32_t segmented_texts = 0;
    for (const TScriptText& text : ManyScriptTexts()) {
        if (text.segmented.empty())
            continue;
        SCOPED_TRACE(text.name);
        ++segmented_texts;
        const TScriptText spaced{text.name + "_segmented", text.segmented, {}};
        for (const auto& [e, f] : EncodingsAndForms()) {
            SCOPED_TRACE(std::string(EncodingName(e)) + ", " + NormalFormName(f));
            const UnicodeString file = WriteText(text, e, f);
            const std::map<std::u16string, std::int32_t> rows = ShownRows(file);
            EXPECT_GT(rows.size(), 100u);
            EXPECT_TRUE(ShownRows(WriteText(spaced, e, f)) == rows);
            EXPECT_EQ(Zudedevance(file, InNormalForm(runs.at(text.name), f)).size(), 2u);
        }
    }
    EXPECT_EQ(segmented_texts, 3);
}

// A word of another script or a number written against a run of Han, kana
// or Thai, or joined to it by a hyphen, is a word of its own, as in a copy
// with spaces at those places: the same rows, and the Latin word is found
// where it stands.
TEST_F(ManyScriptsApiTest, AWordOfAnotherScriptTouchingARunIsAWordOfItsOwn) {
    const TScriptText touching{
        "touching", "用Linux系统。3月的学校ABC。SO_ACCEPT用于连接。ดูTVที่บ้าน。返回-1。Linux-内核", {}};
    const TScriptText spaced{
        "spaced", "用 Linux 系统。3 月的学校 ABC。SO_ACCEPT 用于连接。ดู TV ที่บ้าน。返回 -1。Linux- 内核", {}};
    for (const auto& [e, f] : EncodingsAndForms()) {
        SCOPED_TRACE(std::string(EncodingName(e)) + ", " + NormalFormName(f));
        const UnicodeString file = WriteText(touching, e, f);
        const std::map<std::u16string, std::int32_t> rows = ShownRows(file);
        EXPECT_TRUE(rows == ShownRows(WriteText(spaced, e, f)));
        EXPECT_EQ(rows.count(u"LINUX"), 1u);
        EXPECT_EQ(rows.count(u"TV"), 1u);
        EXPECT_EQ(rows.count(u"返回"), 1u);
        const std::map<std::u16string, std::int32_t> hits =
            HitsOfEach(file, {u"linux", u"abc", u"accept", u"tv", u"内核"});
        for (const auto& [word, n] : hits)
            EXPECT_EQ(n, word == u"linux" ? 2 : 1) << Utf16ToUtf8(word);
    }
}

// An index of the Chinese text counts its dictionary words as the word list
// does, and its clusters of three are made of them: "山里 的 学校" stands in
// the title and at the end, "有 的 孩子" twice in one sentence ("有的孩子跳绳，
// 有的孩子踢毽子"), and no other three words of a sentence come twice.
TEST_F(ManyScriptsApiTest, AnIndexOfAChineseTextCountsItsWordsAndClustersThem) {
    const std::vector<TScriptText> texts = ManyScriptTexts();
    const auto chinese =
        std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.name == "chinese"; });
    ASSERT_NE(chinese, texts.end());
    TDevodore_index_settings_rec index{};
    GetDevodoreIndexSettings(index);
    index.min_index_show_freq = 1;
    index.cluster_settings.max_working_percent = 100;
    index.cluster_settings.cluster_min_freq = 2;
    SetDevodoreIndexSettings(index);
    for (const TCorpusEncoding e : {TCorpusEncoding::Utf8, TCorpusEncoding::Utf16Le}) {
        SCOPED_TRACE(EncodingName(e));
        const UnicodeString file = WriteText(*chinese, e);
        ::SetCurrentTool(tt_devodore);
        FreeFilesToProcess();
        ASSERT_EQ(AddAFileToProcess(file.c_str()), -1);
        ASSERT_EQ(ComputeDevoDore(0, 0, u""), -1);
        ASSERT_EQ(ComputeDevoDoreIndex(O(u"zh.tokens").c_str()), -1);
        EXPECT_EQ(GetDevodoreCount(), ExpectedWords(*chinese).Types());
        const std::map<std::u16string, std::int32_t> rows = SavedClusters(3, O(u"zh.tokens"), O(u"zh.lst"));
        std::string seen;
        for (const auto& [cluster, f] : rows)
            seen += Utf16ToUtf8(cluster) + " " + std::to_string(f) + "; ";
        EXPECT_TRUE(rows ==
                    (std::map<std::u16string, std::int32_t>{{u"山里 的 学校", 2}, {u"有 的 孩子", 2}}))
            << "the clusters differ from the count by hand: " << seen;
    }
}

// The collocates of a Chinese word are words of the text, as the word list
// has them, and the node is one of them with a hit at the centre of each
// line.
TEST_F(ManyScriptsApiTest, TheCollocatesOfAChineseWordAreWordsOfTheText) {
    const std::vector<TScriptText> texts = ManyScriptTexts();
    const auto chinese =
        std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.name == "chinese"; });
    ASSERT_NE(chinese, texts.end());
    TConcSettingsRec32 conc{};
    TConcSettingsRec32 conc_before{};
    WantEveryCollocate(conc, conc_before);
    const UnicodeString file = WriteText(*chinese, TCorpusEncoding::Utf16Le);
    const TWordCount words = ExpectedWords(*chinese);
    const std::vector<float> lines = Zudedevance(file, "学校");
    ASSERT_EQ(static_cast<std::int32_t>(lines.size()), words.frequency.at(u"学校"));
    const auto centre = static_cast<std::size_t>(conc.colloc_horizons.to_left);
    bool node_seen = false;
    ASSERT_GT(GetCollocateCount(), 10);
    for (std::int32_t row = 0; row < GetCollocateCount(); ++row) {
        TAPICollocateEntryRec colloc{};
        GetCollocateDetails(&colloc, row);
        const std::u16string word(colloc.w);
        EXPECT_EQ(words.frequency.count(word), 1u) << Utf16ToUtf8(word) << " is no word of the text";
        if (word == u"学校") {
            node_seen = true;
            ASSERT_LT(centre, static_cast<std::size_t>(colloc.freqs_used));
            EXPECT_EQ(colloc.freqs[centre], static_cast<std::int32_t>(lines.size()));
        }
    }
    EXPECT_TRUE(node_seen);
    SetConcSaveRec(conc_before);
}

// The words are saved whole: a word list and a zudedevance of a Russian
// and a Greek text in UTF-8, saved and read back, hold their words.
TEST_F(ManyScriptsApiTest, SavedResultsHoldTheWordsWholeAndReopenWithThem) {
    std::vector<UnicodeString> files;
    for (const TScriptText& text : ManyScriptTexts())
        if (text.name == "russian" || text.name == "greek")
            files.push_back(WriteText(text, TCorpusEncoding::Utf8));
    ASSERT_EQ(files.size(), 2u);
    const TListSeen seen = WordList(files);
    ASSERT_GT(seen.types, 300);
    ASSERT_EQ(SaveDevoDore(O(u"two.lst").c_str(), 4, 0), -1);
    T_WholeDevodoreHolder list(nullptr, nullptr, lt_word_list, false, false, nullptr, nullptr);
    ASSERT_TRUE(list.ReadWholeFromFile(O(u"two.lst"), 0).b1);
    ASSERT_EQ(list.WLWords().Count(), seen.types);
    std::map<std::u16string, std::int32_t> reopened;
    for (std::int32_t row = 0; row < list.WLWords().Count(); ++row)
        reopened[Upper(list.WLWords().GetMainWordAsString(row))] = list.WLWords().Entry(row)->data.f;
    EXPECT_TRUE(reopened == seen.rows);
    EXPECT_EQ(reopened[u"САД"], 4);
    EXPECT_EQ(reopened[u"ΘΆΛΑΣΣΑ"], 4);

    ASSERT_EQ(Zudedevance(files[0], "θάλασσα").size(), 4u);
    ASSERT_EQ(SaveZudedevance(O(u"sea.tdr").c_str(), 4, 0), -1);
    T_WholeTindralHolder lines(lt_zudedevance_list, nullptr, nullptr, false, false);
    ASSERT_TRUE(lines.ReadWholeFromFile(O(u"sea.tdr"), tt_tindral).b1);
    ASSERT_EQ(lines.ZudedevanceList().Count(), 4);
    for (std::int32_t i = 0; i < 4; ++i)
        EXPECT_NE(lines.ZudedevanceList().Entry(i)->LineAsString().find(u"θάλασσα"), std::u16string::npos)
            << i;
}

// A folder of texts of several kinds (English in UTF-8, Russian in UTF-8,
// Greek in UTF-16, French in Latin-1), in two orders and on one thread or
// several: one run gives each text the lines, places and words it gives
// alone, though the run turns to UTF-16 at the first text the system code
// page cannot hold.
TEST_F(ManyScriptsApiTest, AMixedFolderGivesEachTextWhatItGivesAlone) {
    std::string russian, greek;
    for (const TScriptText& text : ManyScriptTexts()) {
        if (text.name == "russian")
            russian = text.utf8;
        if (text.name == "greek")
            greek = text.utf8;
    }
    const std::string english = "The garden was quiet. We sat in the garden and read until the light went.";
    const std::string latin1 = "Le caf\xE9 du jardin ferme t\xF4t; le caf\xE9 rouvre \xE0 midi.";
    std::filesystem::create_directories(Utf16ToUtf8(Path(u"x")));
    Write(u"x/english.txt", english);
    Write(u"x/russian.txt", russian);
    Write(u"x/greek.txt", Encoded(greek, TCorpusEncoding::Utf16Le));
    Write(u"x/french.txt", latin1);
    const std::vector<std::string> words = {"garden", "сад", "θάλασσα", "café"};
    const auto hits = [&](const std::vector<UnicodeString>& files) {
        ::SetCurrentTool(tt_tindral);
        FreeFilesToProcess();
        for (const UnicodeString& f : files)
            EXPECT_EQ(AddAFileToProcess(f.c_str()), -1);
        EXPECT_EQ(SetupSearchWords(0), -1);
        ClearSearchWords(0);
        for (const std::string& w : words)
            EXPECT_EQ(AddASearchWord(Utf8ToUtf16(w).c_str(), 0), -1);
        // By text name: each line's search word, word number and "%".
        std::map<UnicodeString, std::vector<std::tuple<std::int32_t, std::int32_t, float>>> by_text;
        if (ComputeZudedevance(0, 0) != -1)
            return by_text;
        const TZudedevanceList& lines = API().zudedevance_holder->ZudedevanceList();
        for (std::int32_t i = 0; i < lines.Count(); ++i) {
            const TTindralEntryRec& r = lines.Entry(i)->fData;
            by_text[files[static_cast<size_t>(r.filenum_1_based_original - 1)]].emplace_back(
                r.sw_number, r.word_num, r.percent_of_file);
        }
        for (auto& [name, found] : by_text)
            std::sort(found.begin(), found.end());
        return by_text;
    };
    const std::vector<UnicodeString> names = {Path(u"x/english.txt"), Path(u"x/russian.txt"),
                                              Path(u"x/greek.txt"), Path(u"x/french.txt")};
    std::map<UnicodeString, std::vector<std::tuple<std::int32_t, std::int32_t, float>>> alone;
    std::map<std::u16string, std::int32_t> rows_alone;
    for (const UnicodeString& name : names) {
        alone[name] = hits({name})[name];
        EXPECT_FALSE(alone[name].empty()) << Utf16ToUtf8(name);
        for (const auto& [word, f] : WordList({name}).rows)
            rows_alone[word] += f;
    }
    EXPECT_EQ(alone[names[1]].size(), 4u);
    EXPECT_EQ(alone[names[3]].size(), 2u) << "the Latin-1 text keeps its code page";
    EXPECT_EQ(rows_alone[u"CAFÉ"], 2);
    const std::int32_t threads_before = API().holder_threads;
    for (const std::int32_t threads : {1, 4}) {
        API().holder_threads = threads;
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(std::to_string(threads) + (reversed ? " threads, Latin-1 first" : " threads"));
            std::vector<UnicodeString> order = names;
            if (reversed)
                std::reverse(order.begin(), order.end());
            EXPECT_TRUE(hits(order) == alone);
            EXPECT_TRUE(WordList(order).rows == rows_alone);
        }
    }
    API().holder_threads = threads_before;
}

// An index of a Russian text counts its words as the word list and the
// independent count do, and lists its clusters, in every encoding.
TEST_F(ManyScriptsApiTest, AnIndexCountsTheWordsOfACyrillicTextAndListsItsClusters) {
    const TScriptText* russian = nullptr;
    const std::vector<TScriptText> texts = ManyScriptTexts();
    for (const TScriptText& text : texts)
        if (text.name == "russian")
            russian = &text;
    ASSERT_NE(russian, nullptr);
    TDevodore_index_settings_rec index{};
    GetDevodoreIndexSettings(index);
    index.min_index_show_freq = 1;
    index.cluster_settings.max_working_percent = 100;
    index.cluster_settings.cluster_min_freq = 2;
    SetDevodoreIndexSettings(index);
    // No pair of words inside a sentence of the text comes three times, so
    // with the default minimum of 3 there is no cluster, as there would be
    // none in an English text. These four come twice each: the title
    // "Старый сад" and "тот старый сад.", "а за ним", "а за окном",
    // "говорил, что" twice in one sentence (a comma does not stop a
    // cluster), "много лет" twice.
    const std::map<std::u16string, std::int32_t> expected = {
        {u"А ЗА", 2}, {u"ГОВОРИЛ ЧТО", 2}, {u"МНОГО ЛЕТ", 2}, {u"СТАРЫЙ САД", 2}};
    for (const TCorpusEncoding e : kAllCorpusEncodings) {
        SCOPED_TRACE(EncodingName(e));
        const UnicodeString file = WriteText(*russian, e);
        ::SetCurrentTool(tt_devodore);
        FreeFilesToProcess();
        ASSERT_EQ(AddAFileToProcess(file.c_str()), -1);
        ASSERT_EQ(ComputeDevoDore(0, 0, u""), -1);
        EXPECT_EQ(GetDevodoreCount(), CountWords(russian->utf8).Types());
        ASSERT_EQ(ComputeDevoDoreIndex(O(u"ru.tokens").c_str()), -1);
        EXPECT_EQ(GetDevodoreCount(), CountWords(russian->utf8).Types());
        std::map<std::u16string, std::int32_t> rows;
        for (const auto& [cluster, f] : SavedClusters(2, O(u"ru.tokens"), O(u"ru.lst")))
            rows[Upper(cluster)] = f;
        EXPECT_TRUE(rows == expected) << "the clusters differ from the count by hand";
    }
}

// A text in a one-byte code page whose letters lie at 0x80 to 0x9F as well
// as above (where Unicode's first 256 characters hold controls): the
// analyses of a zudedevance over it (collocates, clusters, patterns) read
// every letter as the lines show it, with case kept or not, on one thread
// and on several. Each word they give is one the word list of the same text
// counts, and a UTF-16 copy of the text gives the same analyses.
TEST_F(ManyScriptsApiTest, TheAnalysesOfAnEightBitTextReadEveryLetterOfItsCodePage) {
    struct TCase {
        const char* name;
        std::uint32_t code_page;
        std::uint32_t lcid; // 0 for the default language
        std::string line;   // UTF-8
        // Words the collocates must give, in capitals and with case kept.
        std::vector<std::u16string> capitals, cased;
    };
    const TCase cases[] = {
        {"windows-1252",
         1252,
         0,
         "šal the Šal the œuvre, the žena and the Ÿvonne the café the groš.\n",
         {u"ŠAL", u"ŒUVRE", u"ŽENA", u"ŸVONNE", u"CAFÉ", u"GROŠ"},
         {u"šal", u"Šal", u"œuvre", u"žena", u"Ÿvonne", u"café", u"groš"}},
        {"windows-1251",
         1251,
         1049,
         "љубав the Њива the ђак, the џеп and the жена the краљ.\n",
         {u"ЉУБАВ", u"ЊИВА", u"ЂАК", u"ЏЕП", u"ЖЕНА", u"КРАЉ"},
         {u"љубав", u"Њива", u"ђак", u"џеп", u"жена", u"краљ"}},
    };
    struct TAnalyses {
        std::map<std::u16string, std::int32_t> collocates; // word: total
        std::set<std::u16string> clusters;
        std::set<std::u16string> words; // of all three
        bool operator==(const TAnalyses&) const = default;
    };
    const auto analyses = [&](const UnicodeString& file) {
        TAnalyses seen;
        ::SetCurrentTool(tt_tindral);
        FreeFilesToProcess();
        EXPECT_EQ(AddAFileToProcess(file.c_str()), -1);
        EXPECT_EQ(SetupSearchWords(0), -1);
        ClearSearchWords(0);
        EXPECT_EQ(AddASearchWord(u"the", 0), -1);
        if (ComputeZudedevance(0, 0) != -1) {
            ADD_FAILURE() << "no zudedevance";
            return seen;
        }
        for (std::int32_t row = 0; row < GetCollocateCount(); ++row) {
            TAPICollocateEntryRec colloc{};
            GetCollocateDetails(&colloc, row);
            seen.collocates[colloc.w] = colloc.total;
            seen.words.insert(colloc.w);
        }
        T_WholeTindralHolder& holder = *API().zudedevance_holder;
        for (std::int32_t i = 0; i < holder.ClusterList()->Count(); ++i) {
            const UnicodeString cluster = holder.ClusterList()->Entry(i)->Text();
            seen.clusters.insert(cluster);
            for (std::size_t from = 0; from <= cluster.size();) {
                const std::size_t space = std::min(cluster.find(u' ', from), cluster.size());
                seen.words.insert(cluster.substr(from, space - from));
                from = space + 1;
            }
        }
        TPatternsList& patterns = *holder.PatternsList();
        for (std::int32_t i = 0; i < patterns.Count(); ++i)
            for (std::int32_t column = 0; column < kPatternPositions; ++column)
                if (const UnicodeString word = patterns.Entry(i)->GetAWordAsString(i, column); !word.empty())
                    seen.words.insert(word);
        return seen;
    };
    TConcSettingsRec32 before{};
    GetConcSaveRec(before);
    const std::int32_t threads_before = API().holder_threads;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChooseLanguage(c.lcid);
        std::string text;
        for (int i = 0; i < 6; ++i)
            text += c.line;
        const std::string bytes = UnicodeToCodePage(c.code_page, Utf8ToUtf16(text));
        ASSERT_EQ(CodePageToUnicode(c.code_page, bytes), Utf8ToUtf16(text));
        std::filesystem::create_directories(Utf16ToUtf8(Path(u"cp")));
        const UnicodeString name = u"cp/" + Utf8ToUtf16(c.name);
        Write(name + u".txt", bytes);
        Write(name + u"_utf16.txt", Encoded(text, TCorpusEncoding::Utf16Le));
        const std::map<std::u16string, std::int32_t> counted = WordList({Path(name + u".txt")}).rows;
        const std::uint32_t rules = c.lcid != 0 ? c.lcid : 1033;
        for (const bool case_kept : {false, true}) {
            SCOPED_TRACE(case_kept ? "case kept" : "case ignored");
            TConcSettingsRec32 conc = before;
            conc.min_coll_freq = 1;
            conc.min_colloc_texts = 1;
            conc.min_coll_len = 1;
            conc.collocates_case_sensitive = case_kept ? 1 : 0;
            conc.collocates_stop_at = coll_stop_none;
            conc.cluster_n_min = 2;
            conc.cluster_n_max = 2;
            conc.cluster_settings.min_freq = 2;
            SetConcSaveRec(conc);
            std::optional<TAnalyses> first;
            for (const std::int32_t threads : {1, 4}) {
                API().holder_threads = threads;
                for (const char16_t* copy : {u".txt", u"_utf16.txt"}) {
                    SCOPED_TRACE(std::to_string(threads) + " threads, " + Utf16ToUtf8(copy));
                    const TAnalyses seen = analyses(Path(name + copy));
                    const TZudedevanceList& lines = API().zudedevance_holder->ZudedevanceList();
                    ASSERT_EQ(lines.IsTextFormatUnicode(), copy != std::u16string_view(u".txt"));
                    if (!lines.IsTextFormatUnicode()) {
                        ASSERT_EQ(lines.CodePage(), c.code_page);
                    }
                    for (const std::u16string& word : case_kept ? c.cased : c.capitals)
                        EXPECT_EQ(seen.collocates.count(word), 1u) << Utf16ToUtf8(word);
                    for (const std::u16string& word : seen.words)
                        EXPECT_EQ(counted.count(LinguisticUpperCase(rules, word)), 1u)
                            << Utf16ToUtf8(word) << ": a word the word list does not count";
                    EXPECT_GE(seen.clusters.size(), 4u);
                    if (!first)
                        first = seen;
                    else
                        EXPECT_TRUE(seen == *first)
                            << "the analyses differ from the 8-bit text's on one thread";
                }
            }
        }
    }
    API().holder_threads = threads_before;
    SetConcSaveRec(before);
    ChooseLanguage(0);
}

} // namespace
} // namespace kn::test_support
