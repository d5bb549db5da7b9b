// The zudedevance search over real text files: each test writes its texts,
// reads them through a processor into a zudedevance list held by a small
// partner that stands in for the zudedevance holder, and checks the lines.
#include "core/input/TagHandlingGeneral.h"
#include "core/input/my_TagSwapLists.h"
#include "core/shell/tests/log_capture.h"
#include "core/zudedevance/tindral_buffer_processor.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/random.h"
#include "platform/testing/allocation_tracking.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/testing/utf16_bytes.h"
#include "sharedbuf/sharedbuf.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kn {
namespace tindral_buffer_processor_test {

namespace fs = std::filesystem;

constexpr std::uint32_t kEnglish = 1033;

// The zudedevance holder as the search sees it: settings, search words, the
// list and the record of the text being read.
class TestTindralHolder : public TKNBaseHolder,
                          public TZudedevanceHolderAccess,
                          public TTindralProcessorPartner {
public:
    TestTindralHolder(const TTextsett_rec32& text_settings, const TConcSettingsRec32& conc_settings)
        : text(text_settings), conc(conc_settings), sws(TIgnore_tag{}, kEnglish, false) {
        SetLCID(kEnglish);
        list = CreateKNList<TZudedevanceList>(this, 1);
    }

    // The reader's partner.
    TKNBaseHolder& BaseHolder() override { return *this; }
    const TTextsett_rec32& HolderTextSettings() const override { return text; }
    T1ChosenFileAlteredFields& filechanges() override { return changes; }
    void OnDudFile(const UnicodeString& name) override { duds.push_back(name); }
    // The search's partner.
    TZudedevanceList& ProcessorList() override { return *list; }
    TZudedevanceHolderAccess& ProcessorAccess() override { return *this; }
    TTindralTagHandlingRec& TindralTagHandling() override { return text.Tindral_tag_Handling; }
    Tdouble_colloc_span ExclusionSpans() override { return exclusion; }
    bool ReplacingTagsWithDescriptions() override { return false; }
    bool ConvertedToUnicode() override { return false; }
    // The list's view of its holder.
    TConcSettingsRec32& ConcSettings() override { return conc; }
    TTindralFilenamelist* SourceFiles() override { return nullptr; }
    TSearchWordItems* SearchWords() override { return &sws; }
    TTindralTextTagHandler* TagHandler() override { return tags.get(); }
    const std::vector<TStoredTagRec>& SavedTags() override { return saved_tags; }
    bool UsesLemmaList() override { return false; }
    bool ReferenceListLoaded() override { return false; }
    std::int32_t RankOfReferenceWord(const UnicodeString&) override { return 0; }
    std::int32_t ReferenceListEntryCount() override { return 0; }
    bool ReadingOldEntries() override { return false; }
    void SetReadingOldEntries(bool) override {}
    bool SearchWordTagsStored() override { return false; }
    bool SearchWordContainsTag(std::int32_t) override { return false; }

    TTextsett_rec32 text;
    TConcSettingsRec32 conc;
    T1ChosenFileAlteredFields changes{};
    TSearchWordItems sws;
    std::unique_ptr<TTindralTextTagHandler> tags;
    std::vector<TStoredTagRec> saved_tags;
    std::unique_ptr<TZudedevanceList> list;
    std::vector<UnicodeString> duds;
    Tdouble_colloc_span exclusion{span_Centre, span_Centre};
};

// One line as the tests compare it.
struct Line {
    std::int32_t word_num;
    std::int32_t sw_number;
};

class TindralProcessorTest : public TempFileFixture {
protected:
    TindralProcessorTest() : TempFileFixture(u"tindral_processor") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        SetupSharedbufSharing();
        SetAllDefaults();
        SetConvertTextFileOptions(0);
        SetUseUserFilter(false, tt_tindral);
        SetRandomising(false);
        saved_tool_ = current_tool_var;
        current_tool_var = tt_tindral;
        GetTextSettings(text);
        text.language_info.lcid = kEnglish;
        text.language_info.win_codepage = 1252;
        text.Language_Requires_Unicode = 0;
        text.Tindral_tag_Handling.treatment = ctt_get_tagfile_and_adjacent;
        GetConcSaveRec(conc);
        conc.avoid_hits_within_X_words = -1;
        conc.characters_to_save_on_disk = 80;
        conc.with_context = 0;
        conc.with_exclusion = 0;
        SetFixedRandomizeSeed(20261214);
    }
    void TearDown() override {
        holder.reset();
        context.reset();
        exclusion.reset();
        SetTagsWanted(0);
        SetUseUserFilter(false, tt_tindral);
        SetUserDLLFileName(u"");
        SetRandomising(false);
        SetFixedRandomizeSeed(std::nullopt);
        TindralProgressSnippetWanted = false;
        global_panic_state = panic_no_panic;
        current_tool_var = saved_tool_;
        TempFileFixture::TearDown();
    }

    // A new holder with the settings as they stand, searching for the words.
    void StartRun(const std::vector<UnicodeString>& words) {
        SetConcSaveRec(conc);
        holder = std::make_unique<TestTindralHolder>(text, conc);
        holder->tags = std::make_unique<TTindralTextTagHandler>(kEnglish, 1252);
        for (const UnicodeString& w : words)
            holder->sws.AddedSearchWords(w);
        holder->list->fsearch_words_to_seek = holder->sws.SearchesPlannedCount();
        engine = std::make_unique<TSearchAndDoEngine>(kEnglish);
        fnum_ = 0;
    }
    std::unique_ptr<TTindralBufferProcessor> MakeProcessor(const UnicodeString& path,
                                                           std::int32_t zipnum = 0) {
        return std::make_unique<TTindralBufferProcessor>(
            holder.get(), holder->tags.get(), fnum_ == 0, false, false, nullptr, path, zipnum, 0.0, 0.0,
            &holder->sws, context.get(), exclusion.get(), nullptr, engine.get(), progress, false);
    }
    // Writes the bytes as the next text and searches it; the reader's result.
    std::int32_t SearchText(const std::string& bytes) {
        const std::u16string name = u"text" + Utf8ToUtf16(std::to_string(fnum_ + 1)) + u".txt";
        Write(name, bytes);
        return SearchFile(Path(name));
    }
    std::int32_t SearchFile(const UnicodeString& path, std::int32_t zipnum = 0) {
        holder->changes = T1ChosenFileAlteredFields{};
        auto processor = MakeProcessor(path, zipnum);
        TChosenFileDetailsFullRec details{};
        return ProcessOneText(*processor, *holder, ++fnum_, details);
    }
    // The line of the row cut again from the first text, as a known line
    // is, reads as the row's own, from the same midpoint.
    void ExpectCutAgainAsMade(std::int32_t row) {
        TZudedevanceList& list = *holder->list;
        const TTindralEntryRec& made = list.Entry(row)->fData;
        TTindralEntryRec known;
        known.byte_position = made.byte_position;
        known.sw_number = made.sw_number;
        known.hit_characters = made.hit_characters;
        known.word_num = made.word_num;
        known.converted_to_Unicode = made.converted_to_Unicode;
        auto processor = MakeProcessor(Path(u"text1.txt"));
        processor->fKnownTindralEntryPtr = &known;
        TChosenFileDetailsFullRec details{};
        ASSERT_EQ(ProcessOneText(*processor, *holder, -1, details), 1);
        ASSERT_NE(known.conc_line, nullptr);
        const bool wide = list.IsTextFormatUnicode();
        EXPECT_EQ(known.midpoint, made.midpoint) << row;
        EXPECT_EQ(list.Entry(row)->LineAsString(), TextInForm(known.conc_line, wide, list.CodePage())) << row;
        FreeLineTexts(known, wide);
        FreeLineLists(known);
    }
    std::vector<Line> Lines() const {
        std::vector<Line> lines;
        for (std::int32_t i = 0; i < holder->list->Count(); ++i)
            lines.push_back(
                {holder->list->Entry(i)->fData.word_num, holder->list->Entry(i)->fData.sw_number});
        return lines;
    }
    std::vector<std::int32_t> WordNumbers() const {
        std::vector<std::int32_t> numbers;
        for (const Line& l : Lines())
            numbers.push_back(l.word_num);
        return numbers;
    }

    TTextsett_rec32 text{};
    TConcSettingsRec32 conc{};
    std::unique_ptr<TestTindralHolder> holder;
    std::unique_ptr<TSearchAndDoEngine> engine;
    TTindralShowIndividualProgress progress;
    std::unique_ptr<TContextWordItems> context;
    std::unique_ptr<TExclusionWordItems> exclusion;

private:
    std::int32_t fnum_ = 0;
    tool_type saved_tool_ = tt_tindral;
};

// Words "w1 w2 ..." with the given 1-based word numbers replaced.
std::string Words(std::int32_t count, const std::vector<std::pair<std::int32_t, std::string>>& replaced) {
    std::string out;
    for (std::int32_t n = 1; n <= count; ++n) {
        std::string word(1, 'w');
        word += std::to_string(n);
        for (const auto& [at, w] : replaced)
            if (at == n)
                word = w;
        if (n > 1)
            out += ' ';
        out += word;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Limits

TEST_F(TindralProcessorTest, TheLimitPerSearchWordKeepsTheFirstLinesAndIsRemembered) {
    conc.entries_wanted_per_sw = 2;
    StartRun({u"cat"});
    ASSERT_EQ(SearchText(Words(9, {{2, "cat"}, {5, "cat"}, {8, "cat"}})), 1);
    EXPECT_EQ(WordNumbers(), (std::vector<std::int32_t>{2, 5}));
    EXPECT_TRUE(holder->list->sw_limit_reached);
}

TEST_F(TindralProcessorTest, NearHitAvoidanceDropsHitsWithinTheGapOfTheLastLine) {
    struct Case {
        std::int32_t gap;
        std::vector<std::int32_t> lines;
    };
    for (const Case& c : {Case{3, {10, 20}}, Case{2, {10, 20}}, Case{1, {10, 12, 20}}, Case{-1, {10, 12, 20}},
                          Case{10, {10}}}) {
        conc.avoid_hits_within_X_words = c.gap;
        StartRun({u"cat"});
        ASSERT_EQ(SearchText(Words(22, {{10, "cat"}, {12, "cat"}, {20, "cat"}})), 1);
        EXPECT_EQ(WordNumbers(), c.lines) << "gap " << c.gap;
    }
}

TEST_F(TindralProcessorTest, NearHitsOfALaterSearchWordGoWhileFarOnesStay) {
    conc.avoid_hits_within_X_words = 2;
    StartRun({u"cat", u"dog"});
    // dog at 6 is 1 word after cat at 5; dog at 15 is 5 words after cat at 10.
    ASSERT_EQ(SearchText(Words(16, {{5, "cat"}, {6, "dog"}, {10, "cat"}, {15, "dog"}})), 1);
    std::vector<std::pair<std::int32_t, std::int32_t>> got;
    for (const Line& l : Lines())
        got.emplace_back(l.sw_number, l.word_num);
    EXPECT_EQ(got, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 5}, {0, 10}, {1, 15}}));
}

TEST_F(TindralProcessorTest, SamplingKeepsTheHitsWhoseDrawIsZero) {
    const std::string words = Words(40, {{3, "cat"},
                                         {7, "cat"},
                                         {11, "cat"},
                                         {15, "cat"},
                                         {19, "cat"},
                                         {23, "cat"},
                                         {27, "cat"},
                                         {31, "cat"},
                                         {35, "cat"},
                                         {39, "cat"}});
    SetRandomising(true);
    SetRandomRange(1);
    StartRun({u"cat"});
    ASSERT_EQ(SearchText(words), 1);
    EXPECT_EQ(holder->list->Count(), 10);

    // With a range of 3 the processor draws once per hit after seeding, so the
    // same seed gives the same choice.
    SetRandomRange(3);
    Randomize();
    std::vector<std::int32_t> expected;
    for (std::int32_t hit = 0; hit < 10; ++hit)
        if (Random(3) == 0)
            expected.push_back(3 + 4 * hit);
    ASSERT_FALSE(expected.empty());
    ASSERT_LT(expected.size(), 10u);
    StartRun({u"cat"});
    ASSERT_EQ(SearchText(words), 1);
    EXPECT_EQ(WordNumbers(), expected);
}

TEST_F(TindralProcessorTest, AStopRequestEndsTheChunkWithALogLine) {
    test_support::LogCapture log("tindral_processor_panic.log");
    StartRun({u"cat"});
    Write(u"stopped.txt", "the cat sat");
    auto processor = MakeProcessor(Path(u"stopped.txt"));
    ASSERT_EQ(processor->SetupTheBuffer(), 1);
    global_panic_state = panic_stop_asap;
    EXPECT_FALSE(processor->ProcessAChunkOfFile(1, 1, 1));
    EXPECT_TRUE(log.Holds("**** panic mode = 2"));
    EXPECT_EQ(holder->list->Count(), 0);
}

// ---------------------------------------------------------------------------
// Lines

TEST_F(TindralProcessorTest, ALineOfAnEightBitTextCarriesItsPlaceInTheFile) {
    // Code page 1252: "é" is one byte, so byte 57 is character 57.
    std::string bytes = "Caf\xE9 noir, cr\xE8me br\xFBl\xE9"
                        "e et tarte: un d\xE9jeuner tr\xE8s";
    ASSERT_LT(bytes.size(), 57u);
    bytes.resize(57, ' ');
    const std::int32_t words_before = 9;
    bytes += "harbour and more words after it.";
    StartRun({u"harbour"});
    ASSERT_EQ(SearchText(bytes), 1);
    ASSERT_EQ(holder->list->Count(), 1);
    const TTindralEntryRec& rec = holder->list->Entry(0)->fData;
    EXPECT_EQ(rec.byte_position, 57);
    EXPECT_EQ(rec.word_num, words_before + 1);
    EXPECT_NEAR(rec.percent_of_file, 57.0 * 100.0 / static_cast<double>(bytes.size()), 0.01);
    EXPECT_EQ(rec.has_percent, 1);
    EXPECT_EQ(rec.ExtraTindralEntryDatNum, 2);
    EXPECT_EQ(rec.filenum_1_based_original, 1);
    EXPECT_EQ(rec.sw_number, 0);
    EXPECT_EQ(holder->list->TextFormat(), fc_ANSI);
    EXPECT_EQ(holder->list->Entry(0)->LineAsString().substr(rec.midpoint, 7), u"harbour");
}

TEST_F(TindralProcessorTest, ASentenceEndGivesItsLinesTheSentenceSize) {
    text.standard_markers[1].auto_process = 1; // sentence ends found by their punctuation
    SetTextSettings(text);
    // The first sentence counts its opening word whether or not white space
    // comes before it.
    for (const std::string before : {"", "\r\n"}) {
        StartRun({u"harbour"});
        holder->tags->LoadCurrentTextMarkers();
        ASSERT_EQ(SearchText(before + "One two three four five harbour seven eight nine ten eleven twelve. "
                                      "Then a second sentence of eight words."),
                  1);
        ASSERT_EQ(holder->list->Count(), 1);
        const TTindralEntryRec& rec = holder->list->Entry(0)->fData;
        EXPECT_EQ(rec.extras.OutOf(sentence_stats), 12) << before.size();
        EXPECT_EQ(rec.extras.Position(sentence_stats), 6) << before.size();
        EXPECT_EQ(rec.word_num, 6) << before.size();
    }
}

TEST_F(TindralProcessorTest, SentencesAfterTheFirstCountTheirOwnWords) {
    text.standard_markers[1].auto_process = 1;
    SetTextSettings(text);
    StartRun({u"Aa", u"Dd", u"ff", u"ii"});
    holder->tags->LoadCurrentTextMarkers();
    ASSERT_EQ(SearchText("Aa bb cc. Dd ee ff. Gg hh ii."), 1);
    struct Expected {
        const char16_t* word;
        std::int32_t sentence, position, out_of;
    };
    const Expected expected[] = {{u"Aa", 0, 1, 3}, {u"Dd", 1, 1, 3}, {u"ff", 1, 3, 3}, {u"ii", 2, 3, 3}};
    ASSERT_EQ(holder->list->Count(), 4);
    for (std::int32_t row = 0; row < holder->list->Count(); ++row) {
        const TZudedevanceEntry& entry = *holder->list->Entry(row);
        const TTindralEntryRec& rec = entry.fData;
        const auto word = entry.LineAsString().substr(rec.midpoint, 2);
        const Expected* e = nullptr;
        for (const Expected& x : expected)
            if (word == x.word)
                e = &x;
        ASSERT_NE(e, nullptr) << row;
        SCOPED_TRACE(testing::Message() << "row " << row << " number " << e->sentence);
        EXPECT_EQ(rec.extras.Number(sentence_stats), e->sentence);
        EXPECT_EQ(rec.extras.Position(sentence_stats), e->position);
        EXPECT_EQ(rec.extras.OutOf(sentence_stats), e->out_of);
        // The grid's position column shows the same counts.
        const TNumberDisplayAndSinglesRec shown = holder->list->NumericalData(6, row);
        EXPECT_FLOAT_EQ(shown.source_value, static_cast<float>(e->position));
        EXPECT_EQ(shown.basis, e->out_of);
    }
}

// ---------------------------------------------------------------------------
// Word counts

TEST_F(TindralProcessorTest, EveryWordOfATextIsCountedAndHitsAreNumberedFromOne) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<UnicodeString> search_words;
        std::int32_t words;
        std::vector<std::int32_t> hits;
    };
    const Case cases[] = {
        {"starts with a word", "aa bb cc dd", {u"aa", u"dd"}, 4, {1, 4}},
        {"starts with white space", "  aa bb", {u"aa"}, 2, {1}},
        {"starts with a line break", "\r\naa bb cc\r\ndd ee", {u"cc", u"dd"}, 5, {3, 4}},
        {"thirty words", Words(30, {{1, "cat"}, {30, "cat"}}), {u"cat"}, 30, {1, 30}},
        {"UTF-16 with its mark", "\xFF\xFE" + Utf16LeBytes(u"aa bb cc dd"), {u"aa", u"dd"}, 4, {1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartRun(c.search_words);
        ClearGlobalOneTextStats();
        ASSERT_EQ(SearchText(c.bytes), 1);
        EXPECT_EQ(Global_OneFilesStats.number[word_stats], c.words);
        EXPECT_EQ(WordNumbers(), c.hits);
    }
}

// Words "ww" with the given 1-based word numbers replaced, each followed by
// a space, or every tenth by a line break.
std::string ShortWords(std::int32_t count, const std::map<std::int32_t, std::string>& replaced, bool lines) {
    std::string out;
    out.reserve(static_cast<std::size_t>(count) * 3 + 32768);
    for (std::int32_t n = 1; n <= count; ++n) {
        const auto it = replaced.find(n);
        out += it != replaced.end() ? it->second : std::string("ww");
        out += lines && n % 10 == 0 ? '\n' : ' ';
    }
    return out;
}

TEST_F(TindralProcessorTest, WordsAreCountedOnceAcrossChunks) {
    // About 1.42 million words of three bytes make a text of three chunks;
    // chunk 2 starts near word 700,000 and chunk 3 near word 1,400,000.
    constexpr std::int32_t kWords = 1420000;
    const std::vector<std::int32_t> hits = {1, 1000000, 1410000};
    std::map<std::int32_t, std::string> replaced;
    for (const std::int32_t at : hits)
        replaced[at] = "harbour";
    std::map<std::int32_t, std::string> with_long_word = replaced;
    // No white space near the end of the first chunk: the reader cuts inside
    // this word, and the chunk after it must not count it again.
    with_long_word[695000] = std::string(20000, 'x');
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"chunks cut after a space", ShortWords(kWords, replaced, false)},
        {"chunks cut after a line break", ShortWords(kWords, replaced, true)},
        {"a text that starts with a line break", "\n" + ShortWords(kWords, replaced, true)},
        {"a chunk cut inside a word", ShortWords(kWords, with_long_word, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.bytes.size(), 2u * kChunkBytes + 10000);
        StartRun({u"harbour"});
        ClearGlobalOneTextStats();
        ASSERT_EQ(SearchText(c.bytes), 1);
        EXPECT_EQ(Global_OneFilesStats.number[word_stats], kWords);
        EXPECT_EQ(WordNumbers(), hits);
    }
}

// A UTF-8 text whose first chunk is all ASCII and whose later chunks hold
// Cyrillic: the chunks the system code page cannot hold are read in UTF-16,
// so the Cyrillic word is found whole; every word counts once, and each hit
// keeps its word number and stands at its own byte in the file, as in the
// same text saved in UTF-16.
TEST_F(TindralProcessorTest, ACyrillicWordAfterAnAsciiFirstChunkIsFoundAtItsPlace) {
    constexpr std::int32_t kWords = 1420000;
    const std::map<std::int32_t, std::string> replaced = {
        {1, "harbour"}, {10, "harbour"}, {1000000, "\xD1\x81\xD0\xB0\xD0\xB4"}, {1410000, "harbour"}};
    const std::string utf8 = ShortWords(kWords, replaced, true);
    const std::u16string wide = Utf8ToUtf16(utf8);
    // The byte where each replaced word begins, in UTF-8 and in UTF-16 after
    // the byte-order mark.
    std::map<std::int32_t, std::int64_t> utf8_at, utf16_at;
    {
        std::int64_t bytes = 0, units = 0;
        for (std::int32_t n = 1; n <= kWords; ++n) {
            const auto it = replaced.find(n);
            const std::string word = it != replaced.end() ? it->second : std::string("ww");
            if (it != replaced.end()) {
                utf8_at[n] = bytes;
                utf16_at[n] = 2 + 2 * units;
            }
            bytes += static_cast<std::int64_t>(word.size()) + 1;
            units += static_cast<std::int64_t>(Utf8ToUtf16(word).size()) + 1;
        }
    }
    const auto utf8_byte = [&](std::int32_t n) { return utf8_at.at(n); };
    const auto utf16_byte = [&](std::int32_t n) { return utf16_at.at(n); };
    struct Case {
        const char* what;
        std::string bytes;
        std::function<std::int64_t(std::int32_t)> byte_of;
    };
    const Case cases[] = {
        {"UTF-8", utf8, utf8_byte},
        {"UTF-16", "\xFF\xFE" + Utf16LeBytes(wide), utf16_byte},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.bytes.size(), 2u * kChunkBytes);
        StartRun({u"harbour", u"\u0441\u0430\u0434"});
        ClearGlobalOneTextStats();
        ASSERT_EQ(SearchText(c.bytes), 1);
        EXPECT_EQ(Global_OneFilesStats.number[word_stats], kWords);
        EXPECT_EQ(WordNumbers(), (std::vector<std::int32_t>{1, 10, 1000000, 1410000}));
        for (std::int32_t i = 0; i < holder->list->Count(); ++i) {
            const TTindralEntryRec& rec = holder->list->Entry(i)->fData;
            const double place =
                100.0 * static_cast<double>(c.byte_of(rec.word_num)) / static_cast<double>(c.bytes.size());
            EXPECT_NEAR(rec.percent_of_file, place, 0.001) << "word " << rec.word_num;
            const UnicodeString hit = holder->list->Entry(i)->LineAsString().substr(
                static_cast<std::size_t>(rec.midpoint), rec.sw_number == 0 ? 7 : 3);
            EXPECT_EQ(hit, rec.sw_number == 0 ? u"harbour" : u"\u0441\u0430\u0434");
        }
    }
}

TEST_F(TindralProcessorTest, WordsAreCountedWhenSearchesStopEarlyOrAreSkipped) {
    // A search word that wants one hit per chunk stops at it; one that has
    // reached the limit per search word is not searched in later chunks.
    // Either way every word of the text counts once, and later hits keep
    // their place.
    constexpr std::int32_t kWords = 1420000;
    struct Case {
        const char* what;
        std::int32_t limit_per_search_word;
        std::int32_t hits_per_chunk;
        std::vector<std::int32_t> hits_in_text;
        std::vector<std::int32_t> lines;
    };
    const Case cases[] = {
        {"one hit wanted per chunk", 1000, 1, {1, 5, 1000000, 1410000}, {1, 1000000, 1410000}},
        {"the limit reached in the first chunk", 2, 0, {1, 5, 9}, {1, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::int32_t, std::string> replaced;
        for (const std::int32_t at : c.hits_in_text)
            replaced[at] = "harbour";
        conc.entries_wanted_per_sw = c.limit_per_search_word;
        StartRun({});
        holder->sws.AddedSearchWords(u"harbour", c.hits_per_chunk);
        holder->list->fsearch_words_to_seek = holder->sws.SearchesPlannedCount();
        ClearGlobalOneTextStats();
        ASSERT_EQ(SearchText(ShortWords(kWords, replaced, true)), 1);
        EXPECT_EQ(Global_OneFilesStats.number[word_stats], kWords);
        EXPECT_EQ(WordNumbers(), c.lines);
    }
}

TEST_F(TindralProcessorTest, EachHitIsJudgedByItsOwnTagContext) {
    // The first "cat" has the kept tag <a> in its line; the second stands far
    // enough after it for its line to hold no tag at all.
    TTagsToKeepList keep(kEnglish, 1252);
    keep.AddTextItem(u"<a>");
    ASSERT_TRUE(keep.SavedToTempfile());
    SetTagsWanted(1);
    text.ignore_tags = TIgnore_tag{};
    conc.zudedevancing_tags = 0;
    const std::string bytes = "x <a> cat " + std::string(70, '.') + " second cat here";
    const auto first = static_cast<std::int32_t>(bytes.find("cat"));
    const auto second = static_cast<std::int32_t>(bytes.rfind("cat"));
    struct Case {
        TTindralTagTreatment treatment;
        std::vector<std::int32_t> lines; // byte positions
    };
    for (const Case& c : {Case{ctt_get_no_tags, {second}}, Case{ctt_get_only_adjacent, {second}},
                          Case{ctt_get_tagfile_and_adjacent, {first, second}}}) {
        text.Tindral_tag_Handling.treatment = c.treatment;
        StartRun({u"cat"});
        ASSERT_TRUE(holder->tags->LoadFromSwapFile());
        ASSERT_EQ(SearchText(bytes), 1);
        std::vector<std::int32_t> kept;
        for (std::int32_t i = 0; i < holder->list->Count(); ++i)
            kept.push_back(holder->list->Entry(i)->fData.byte_position);
        EXPECT_EQ(kept, c.lines) << "treatment " << static_cast<int>(c.treatment);
        if (c.treatment == ctt_get_tagfile_and_adjacent && holder->list->Count() == 2) {
            EXPECT_EQ(holder->list->Entry(0)->TagContextAsString(), u"<a>");
            EXPECT_EQ(TagNumberOf(holder->list->Entry(0)->fData), 1);
            EXPECT_EQ(holder->list->Entry(1)->TagContextAsString(), u"");
        }
    }
}

TEST_F(TindralProcessorTest, AKnownLineIsCutAgainFromItsText) {
    const std::string bytes = Words(60, {{20, "harbour"}, {45, "harbour"}});
    StartRun({u"harbour"});
    ASSERT_EQ(SearchText(bytes), 1);
    ASSERT_EQ(holder->list->Count(), 2);
    for (std::int32_t row = 0; row < 2; ++row)
        ExpectCutAgainAsMade(row);
    EXPECT_EQ(holder->list->Count(), 2);
}

// Paragraphs of `words` words, "the" every third word and as the text's
// first and last word, a blank line and a tab between paragraphs: white
// space the lines collapse, so that they end in blanks.
std::string Paragraphs(std::int32_t words, const std::string& other) {
    std::string out;
    for (std::int32_t n = 1; n <= words; ++n) {
        out += n % 3 == 1 || n == words ? std::string("the") : other + std::to_string(n);
        out += n == words ? "" : n % 12 == 0 ? "\n\n\t" : " ";
    }
    return out;
}

// The lines of a list share the characters they have in common with the
// line kept before them; every line still reads as the line cut again from
// its text: in the one-byte and the UTF-16 route, at a text's first and
// last word, where the lines end in blanks, and on both sides of a cut
// between chunks (where a line cut short at the chunk's end shares
// nothing with the next).
TEST_F(TindralProcessorTest, EveryKeptLineReadsAsTheLineCutAgainFromItsText) {
    std::map<std::int32_t, std::string> at_the_cut;
    for (std::int32_t n = 699980; n <= 700020; n += 4)
        at_the_cut[n] = "the";
    const std::string cyrillic = "\xD1\x81\xD0\xB0\xD0\xB4";
    struct Case {
        const char* what;
        std::string bytes;
        bool wide;
        double least_sharing; // the share of lines that go on from the one before
    };
    const Case cases[] = {
        {"one byte", Paragraphs(400, "w"), false, 0.9},
        {"UTF-8 read as UTF-16", Paragraphs(400, cyrillic), true, 0.9},
        {"three chunks", ShortWords(1420000, at_the_cut, true), false, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartRun({u"the"});
        ASSERT_EQ(SearchText(c.bytes), 1);
        TZudedevanceList& list = *holder->list;
        ASSERT_EQ(list.IsTextFormatUnicode(), c.wide);
        ASSERT_GT(list.Count(), 10);
        const std::ptrdiff_t unit = c.wide ? 2 : 1;
        std::int32_t sharing = 0;
        for (std::int32_t row = 0; row < list.Count(); ++row) {
            ExpectCutAgainAsMade(row);
            const TTindralEntryRec& made = list.Entry(row)->fData;
            if (row > 0) {
                const TTindralEntryRec& before = list.Entry(row - 1)->fData;
                const auto* from = static_cast<const char*>(before.conc_line);
                const auto* at = static_cast<const char*>(made.conc_line);
                sharing += at > from && at < from + before.line_shared_chars * unit ? 1 : 0;
            }
        }
        EXPECT_GE(sharing, c.least_sharing * list.Count());
    }
}

TEST_F(TindralProcessorTest, TheProgressFlagAsksForASnippetOfTheNextLineOnly) {
    std::vector<std::pair<std::int32_t, std::string>> shown;
    progress = [&shown](std::int32_t count, const UnicodeString& snippet) {
        shown.emplace_back(count, Utf16ToUtf8(snippet));
    };
    test_support::LogCapture log("tindral_processor_progress.log");
    StartRun({u"harbour"});
    TindralProgressSnippetWanted = true;
    ASSERT_EQ(SearchText(Words(80, {{30, "harbour"}, {60, "harbour"}})), 1);
    ASSERT_EQ(holder->list->Count(), 2);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, 1);
    EXPECT_EQ(shown[0].second,
              ".... " +
                  Utf16ToUtf8(holder->list->Entry(0)->LineAsString().substr(
                      static_cast<std::size_t>(holder->list->Entry(0)->fData.midpoint - 20), 50)) +
                  " ....");
    EXPECT_FALSE(TindralProgressSnippetWanted);
    EXPECT_TRUE(log.Holds("End of buffer 1 of 1: hits so far = 2"));
}

TEST_F(TindralProcessorTest, ContextAndExclusionWordsDecideOnEachLine) {
    const std::string bytes = "the cat sat here and a cat ran there while one cat slept";
    struct Case {
        const char16_t* context_word; // nullptr: context off
        const char16_t* exclusion_word;
        std::vector<std::int32_t> lines;
    };
    for (const Case& c : {Case{u"sat", nullptr, {2}}, Case{nullptr, u"ran", {2, 12}},
                          Case{u"ran", u"ran", {}}, Case{nullptr, nullptr, {2, 7, 12}}}) {
        conc.with_context = c.context_word != nullptr;
        conc.with_exclusion = c.exclusion_word != nullptr;
        conc.context_horizons = {3, 3};
        context = std::make_unique<TContextWordItems>(TIgnore_tag{}, kEnglish, false);
        exclusion = std::make_unique<TExclusionWordItems>(TIgnore_tag{}, kEnglish, false);
        if (c.context_word != nullptr)
            context->AddedSearchWords(c.context_word);
        if (c.exclusion_word != nullptr)
            exclusion->AddedSearchWords(c.exclusion_word);
        StartRun({u"cat"});
        if (c.exclusion_word != nullptr)
            holder->exclusion = {span_Centre - 3, span_Centre + 3};
        ASSERT_EQ(SearchText(bytes), 1);
        EXPECT_EQ(WordNumbers(), c.lines) << Utf16ToUtf8(c.context_word ? c.context_word : u"-") << " / "
                                          << Utf16ToUtf8(c.exclusion_word ? c.exclusion_word : u"-");
        if (c.context_word != nullptr && c.exclusion_word == nullptr && holder->list->Count() == 1) {
            const TTindralEntryRec& rec = holder->list->Entry(0)->fData;
            EXPECT_EQ(rec.context_word_span, span_R01);
            ASSERT_NE(rec.lists.OtherWords(), nullptr);
            EXPECT_EQ(rec.lists.OtherWords()->Count(), 1);
        }
    }
}

TEST_F(TindralProcessorTest, TheSamplesInEveryEncodingGiveOneLineEach) {
    const UnicodeString samples = Utf8ToUtf16(KN_TEST_SOURCE_DIR "/../../../samples/");
    struct Sample {
        UnicodeString name;
        std::int32_t zipnum;
        const char16_t* after; // the text that follows the hit in the sample
    };
    const Sample corpus[] = {
        {u"texts/harbour_utf8.txt", 0, u"café on the corner opens its shutters"},
        {u"texts/bakery_cp1252.txt", 0, u"café tables by the window"},
        {u"texts/river_utf8_bom.txt", 0, u"café in a converted boathouse"},
        {u"texts/weather_utf16le.txt", 0, u"café doorways on the high street"},
        {u"lighthouse.zip\\lighthouse.txt", 1, u"café in the village who asked"},
    };
    StartRun({u"café"});
    for (const Sample& sample : corpus)
        ASSERT_EQ(SearchFile(samples + sample.name, sample.zipnum), 1) << Utf16ToUtf8(sample.name);
    // The UTF-16 text turned the list, and the lines made before it, to UTF-16.
    EXPECT_EQ(holder->list->TextFormat(), fc_UTF16);
    EXPECT_TRUE(holder->Must_Use_Unicode);
    ASSERT_EQ(holder->list->Count(), 5);
    for (std::int32_t row = 0; row < 5; ++row) {
        const UnicodeString line = holder->list->Entry(row)->LineAsString();
        const UnicodeString after(corpus[row].after);
        const auto midpoint = static_cast<std::size_t>(holder->list->Entry(row)->fData.midpoint);
        EXPECT_EQ(line.substr(midpoint, after.size()), after) << row << ": " << Utf16ToUtf8(line);
    }
}

TEST_F(TindralProcessorTest, EachKeptHitAllocatesOnlyItsLineAndItsRow) {
    // Two texts of the same length, with 10 and with 110 hits: the hundred
    // more lines may cost their line buffer, the row and its extra block,
    // and nothing per character or per word.
    auto allocations_for = [this](std::int32_t hits) {
        std::vector<std::pair<std::int32_t, std::string>> at;
        for (std::int32_t h = 0; h < hits; ++h)
            at.emplace_back(5 + 7 * h, "harbour");
        const std::string bytes = Words(800, at);
        StartRun({u"harbour"});
        holder->list->SetCapacity(200);
        test_support::AllocationScope scope;
        EXPECT_EQ(SearchText(bytes), 1);
        EXPECT_EQ(holder->list->Count(), hits);
        return scope.Count();
    };
    const std::uint64_t few = allocations_for(10);
    const std::uint64_t many = allocations_for(110);
    ASSERT_GT(many, few);
    EXPECT_LE(many - few, 3u * 100u) << few << " and " << many;
}

// ---------------------------------------------------------------------------
// The engine's classes

// The processor with the engine's class words of each chunk kept, and able
// to tell the reader that its kinds changed after the pre-processing, so
// that the engine classes the text itself.
class TClassesKeepingProcessor : public TTindralBufferProcessor {
public:
    template <class... Args>
    TClassesKeepingProcessor(bool engine_classes_itself, TSearchAndDoEngine& engine, Args&&... args)
        : TTindralBufferProcessor(std::forward<Args>(args)...), engine_classes_itself_(engine_classes_itself),
          engine_(engine) {}

    bool ExtraPreProcessing() override {
        if (engine_classes_itself_)
            KindsChanged();
        return true;
    }
    bool ProcessAChunkOfFile(std::int32_t filenum, std::int32_t chunknum, std::int32_t chunksToDo) override {
        const bool result = TTindralBufferProcessor::ProcessAChunkOfFile(filenum, chunknum, chunksToDo);
        classes.emplace_back(engine_.Classes(), engine_.Classes() + engine_.ClassedCharacters() + 2);
        taken.push_back(engine_.ClassesTaken());
        return result;
    }

    std::vector<std::vector<std::uint16_t>> classes;
    std::vector<bool> taken;

private:
    bool engine_classes_itself_;
    TSearchAndDoEngine& engine_;
};

// What a line holds that the search decides: where, which word, how long,
// the counts at the hit and the text of the line.
struct FoundLine {
    std::int32_t byte_position, word_num, sw_number;
    std::uint32_t hit_characters;
    TSearchStatsRec counts;
    UnicodeString line;
    bool operator==(const FoundLine& o) const {
        return byte_position == o.byte_position && word_num == o.word_num && sw_number == o.sw_number &&
               hit_characters == o.hit_characters && std::memcmp(&counts, &o.counts, sizeof counts) == 0 &&
               line == o.line;
    }
};

TEST_F(TindralProcessorTest, TheEngineTakesTheReadersKindsOnlyWhereTheyAreTheClassesItWouldMakeItself) {
    text.standard_markers[1].auto_process = 1; // sentence ends marked over the classes
    SetTextSettings(text);
    struct Case {
        const char* what;
        std::string bytes;
        const char16_t* end_of_header;
        bool taken;
    };
    const Case cases[] = {
        {"sentence ends, middle characters, numbers",
         "The jury's verdict came. A well-known jury met at 3.14 pm; 1,000 jurors? No! The jury-room "
         "jury said 2 . 5 jury.\r\nJury.",
         u"", true},
        {"markup", "<p>The <b>jury</b> said</p> <i>jury</i>, then < jury > and <jury.", u"", true},
        {"bytes above 127", "Caf\xE9 jury \xABjury\xBB na\xEFve jury\xE9 \x93jury\x94 jury\xA0jury.", u"",
         true},
        {"UTF-8", "\xEF\xBB\xBFLe jury \xC3\xA9tait l\xC3\xA0. Jury \xE2\x80\x9Cjury\xE2\x80\x9D.", u"",
         true},
        {"UTF-16",
         "\xFF\xFE" + Utf16LeBytes(u"The jury\u2019s \u0436\u044e\u0440\u0438 jury. 3.5 jury, "
                                   u"\U0001D400jury jury\u00B7s."),
         u"", true},
        {"a zero byte", std::string("The jury met a jury\0 and the jury left.", 39), u"", false},
        {"a joined cluster", "The <mwu>grand jury</mwu> met. The jury sat.", u"", false},
        {"a cut header", "Title: the jury\r\n<end of header>\r\nThe jury met. A jury.", u"<end of header>",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetEndOfDocHeader(c.end_of_header);
        std::vector<FoundLine> lines[2];
        std::vector<std::vector<std::uint16_t>> classes[2];
        std::vector<bool> taken[2];
        for (const bool engine_classes_itself : {false, true}) {
            StartRun({u"jury"});
            holder->tags->LoadCurrentTextMarkers();
            Write(u"classes.txt", c.bytes);
            holder->changes = T1ChosenFileAlteredFields{};
            TClassesKeepingProcessor processor(engine_classes_itself, *engine, holder.get(),
                                               holder->tags.get(), true, false, false, nullptr,
                                               Path(u"classes.txt"), 0, 0.0, 0.0, &holder->sws, context.get(),
                                               exclusion.get(), nullptr, engine.get(), progress, false);
            TChosenFileDetailsFullRec details{};
            ASSERT_EQ(ProcessOneText(processor, *holder, 1, details), 1);
            for (std::int32_t i = 0; i < holder->list->Count(); ++i) {
                const TTindralEntryRec& rec = holder->list->Entry(i)->fData;
                lines[engine_classes_itself].push_back({rec.byte_position, rec.word_num, rec.sw_number,
                                                        rec.hit_characters, rec.extras.Get(),
                                                        holder->list->Entry(i)->LineAsString()});
            }
            classes[engine_classes_itself] = processor.classes;
            taken[engine_classes_itself] = processor.taken;
        }
        SetEndOfDocHeader(u"");
        EXPECT_GE(lines[0].size(), 2u);
        EXPECT_EQ(taken[0], std::vector<bool>{c.taken});
        EXPECT_EQ(taken[1], std::vector<bool>{false});
        EXPECT_EQ(classes[0], classes[1]);
        EXPECT_EQ(lines[0], lines[1]);
    }
}

// ---------------------------------------------------------------------------
// The user's plug-in

fs::path PluginFile(const std::string& which) {
    return fs::read_symlink("/proc/self/exe").parent_path() / ("libkn_zudedevance_" + which + "_plugin.so");
}

class TindralPluginTest : public TindralProcessorTest {
protected:
    void SetUp() override {
        TindralProcessorTest::SetUp();
        record_ = Utf16ToUtf8(Path(u"plugin_calls.txt"));
        setenv("KN_ZUDEDEVANCE_PLUGIN_RECORD", record_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("KN_ZUDEDEVANCE_PLUGIN_RECORD");
        TindralProcessorTest::TearDown();
    }
    UnicodeString CopyOfPlugin(const std::string& which, const std::string& name, fs::perms mode) {
        const fs::path copy = fs::path(Utf16ToUtf8(folder_)) / name;
        fs::copy_file(PluginFile(which), copy, fs::copy_options::overwrite_existing);
        fs::permissions(copy, mode);
        return Utf8ToUtf16(copy.string());
    }
    void UsePlugin(const UnicodeString& library) {
        SetUseUserFilter(true, tt_tindral);
        SetUserDLLFileName(library.c_str());
    }
    // The recording plug-in's calls, one vector of seven fields each.
    std::vector<std::vector<std::string>> Calls() const {
        std::ifstream in(record_, std::ios::binary);
        std::vector<std::vector<std::string>> calls;
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> fields;
            std::stringstream fields_in(line);
            for (std::string field; std::getline(fields_in, field, '\t');)
                fields.push_back(field);
            calls.push_back(fields);
        }
        return calls;
    }

    static constexpr fs::perms kPrivate = fs::perms::owner_all | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read |
                                          fs::perms::others_exec;
    std::string record_;
};

TEST_F(TindralPluginTest, ThePluginIsGivenEachLineWithItsPlaceAndText) {
    ASSERT_TRUE(fs::exists(PluginFile("recording")));
    struct Case {
        std::string bytes;
        std::string flag;
        std::int32_t byte_position;
    };
    const std::u16string wide = u"the cat sat on the mat";
    std::string utf16 = "\xFF\xFE";
    for (char16_t c : wide)
        utf16 += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    for (const Case& c : {Case{"the cat sat on the mat", "0", 4}, Case{utf16, "65535", 2 + 4 * 2}}) {
        UsePlugin(CopyOfPlugin("recording", "recording.so", kPrivate));
        std::remove(record_.c_str());
        StartRun({u"cat"});
        ASSERT_EQ(SearchText(c.bytes), 1);
        ASSERT_EQ(holder->list->Count(), 1) << c.flag;
        const TTindralEntryRec& rec = holder->list->Entry(0)->fData;
        EXPECT_EQ(rec.byte_position, c.byte_position);
        const auto calls = Calls();
        ASSERT_EQ(calls.size(), 1u) << c.flag;
        ASSERT_EQ(calls[0].size(), 7u);
        EXPECT_EQ(calls[0][0], Utf16ToUtf8(holder->list->Entry(0)->LineAsString()));
        EXPECT_EQ(calls[0][1], std::to_string(rec.midpoint));
        EXPECT_EQ(calls[0][2], "3");
        EXPECT_EQ(calls[0][3], std::to_string(c.byte_position));
        EXPECT_EQ(calls[0][4], std::to_string(kEnglish));
        EXPECT_EQ(calls[0][5], c.flag);
        EXPECT_EQ(calls[0][6], Utf16ToUtf8(Path(u"text1.txt")));
    }
}

TEST_F(TindralPluginTest, APluginThatRefusesOrThrowsLeavesTheZudedevanceEmpty) {
    for (const bool throwing : {false, true}) {
        if (throwing)
            setenv("KN_ZUDEDEVANCE_PLUGIN_THROW", "1", 1);
        UsePlugin(CopyOfPlugin("refusing", "refusing.so", kPrivate));
        StartRun({u"cat"});
        ASSERT_EQ(SearchText("cat and cat and cat"), 1);
        EXPECT_EQ(holder->list->Count(), 0) << (throwing ? "throwing" : "returning null");
        unsetenv("KN_ZUDEDEVANCE_PLUGIN_THROW");
    }
}

TEST_F(TindralPluginTest, AnUntrustedOrMissingLibraryLeavesTheFilterOffWithOneLogLine) {
    const UnicodeString group_writable =
        CopyOfPlugin("refusing", "shared.so", kPrivate | fs::perms::group_write);
    for (const UnicodeString& library :
         {Path(u"no_such_plugin.so"), UnicodeString(u"plugins/filter.so"), group_writable}) {
        test_support::LogCapture log("tindral_processor_plugin.log");
        UsePlugin(library);
        StartRun({u"cat"});
        ASSERT_EQ(SearchText("cat and cat and cat"), 1);
        EXPECT_EQ(holder->list->Count(), 3) << Utf16ToUtf8(library);
        EXPECT_EQ(Global_LibraryRecs[1].FPointer, nullptr);
        const std::string text = log.Text();
        const std::string name = Utf16ToUtf8(library);
        std::size_t mentions = 0;
        for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1))
            ++mentions;
        EXPECT_EQ(mentions, 1u) << name << "\n" << text;
    }
}

} // namespace tindral_buffer_processor_test
} // namespace kn
