// Collocate relationships: rows of a collocate list made here scored against
// a reference word list made here, the details file, the holder's command
// over a saved word list, and the collocate files of a whole word list made
// from texts the tests write.
#include "core/devodore_stuff/devodore_holder.h"
#include "core/devodore_stuff/devodore_list.h"
#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/shell/kn_stats_list.h"
#include "core/zudedevance/collocate_list.h"
#include "core/zudedevance/collocate_relationships.h"
#include "core/zudedevance/tests/zudedevance_test_holder.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_string_functions_numbers.h"
#include "genpack1/my_types_mini.h"
#include "platform/testing/temp_file_fixture.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/Maths_routines.h"

#include <array>
#include <filesystem>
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

// Put into each row before scoring. A value that still equals it afterwards shows that the scorer
// skipped the row, which a zero or a not-applicable mark could not show as clearly.
constexpr float kOld = 7.0f;
// Score and Scores must both use this pair, because the width of the span enters the statistics.
// The details test also expects it spelled out as "L5 to R5".
const Tdouble_smallint kHorizons{5, 5};

// The UTF-16 LE text of a file with its byte-order mark, split into lines;
// empty when the mark is missing.
std::vector<UnicodeString> Utf16Lines(const std::string& bytes) {
    // The bytes go through unsigned char because a plain char may be signed. 0xFF would then
    // compare as -1 and the mark would never be found.
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xFE)
        return {};
    UnicodeString text;
    // Starts after the two mark bytes and joins low byte and high byte, so 0x41 0x00 gives 'A'.
    // The i + 1 test drops an odd byte at the end instead of reading past it.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    std::vector<UnicodeString> lines;
    UnicodeString line;
    for (char16_t c : text) {
        // Carriage returns are dropped wherever they stand, so CR LF and LF files give the same
        // lines. Blank lines in the middle are kept as empty strings, and tests that count lines
        // depend on that.
        if (c == u'\r')
            continue;
        if (c == u'\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // Text after the last line feed still counts as a line, but a file ending in a line feed gets
    // no extra empty line.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// Expected values come from the same routine the program offers, so a match shows that the right
// counts, total and horizons reached it, not that the formulas are right. The details test pins
// the formulas with written-out numbers. Arrays are compared for exact float equality, so a single
// wrong count is enough to fail.
std::array<float, kRelationshipStatsCount> Scores(std::int32_t joint, std::int32_t f1, std::int32_t f2,
                                                  std::int32_t total) {
    std::array<float, kRelationshipStatsCount> scores{};
    for (std::int32_t s = 0; s < kRelationshipStatsCount; ++s)
        scores[static_cast<std::size_t>(s)] = Maths_routines::RelationshipComputation(
            static_cast<TRelationshipStats>(s), joint, f1, f2, total, kHorizons);
    return scores;
}

std::array<float, kRelationshipStatsCount> Filled(float value) {
    std::array<float, kRelationshipStatsCount> values{};
    values.fill(value);
    return values;
}

// A collocate list and a reference word list, both made in memory.
class RelationshipTest : public TempFileFixture {
protected:
    RelationshipTest() : TempFileFixture(u"collocate_relationships") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        TDevodore_index_settings_rec index{};
        GetDevodoreIndexSettings(index);
        // With recomputing off, the scores use the total of 100000 that Reset stores in the
        // reference statistics, which is the total the expected values are built from.
        index.relation_settings.recompute_total_tokens = 0;
        SetDevodoreIndexSettings(index);
        Reset();
    }

    // Fresh lists and search words.
    void Reset() {
        // The old collocate list was made over the old lines, so it goes first. Replacing lines
        // before this would leave it pointing at a destroyed list for a moment.
        collocates.reset();
        lines = NewTindralList(holder, true);
        collocates = CreateCollocateList(&holder, lines.get());
        reference = std::make_unique<T_WholeDevodoreHolder>(nullptr, nullptr, lt_word_list, false, false,
                                                            nullptr, nullptr);
        // Set by hand because the reference words are added one by one and no text is ever read
        // that could supply a running total.
        reference->Stats().Overall_stats.base.overall_token_count = 100000;
        sws = std::make_unique<TSearchWordItems>(TIgnore_tag{}, 1033, false);
    }

    // A row of the collocate list whose values start at kOld.
    TCollocateEntry* AddRow(const UnicodeString& word, const UnicodeString& node, std::int32_t total,
                            std::int32_t left = 0) {
        auto* row = new TCollocateEntry(collocates.get());
        // Count() is taken before the row is added, so it equals the position the row is about to
        // get: 0 for the first row, 1 for the second.
        row->SetAWordAsString(collocates->Count(), 1, word);
        row->data.main.node_search_word = node;
        row->data.main.total = total;
        row->data.main.total_left = left;
        row->data.main.n_texts = 1;
        row->data.further_data.association_values.fill(kOld);
        collocates->Add(row);
        return row;
    }
    void AddReference(const UnicodeString& word, std::int32_t f) {
        reference->WLWords().AddEntryStr(word, {}, {}, f, 1, 0);
    }
    // Search words, reference words and rows must be in place before this is called. The column
    // decides which count of a row is the joint frequency. Without a details pointer an empty
    // local name is passed; with one, the caller's string itself may be changed by the call.
    TRelationshipResult Score(std::int32_t column = csc_total,
                              const TGetUserSpecifiedFrequencyEvent& ask = nullptr,
                              UnicodeString* details = nullptr) {
        TRelationshipResult result;
        UnicodeString none;
        ComputeCollocateRelationships(reference->WLWords(), reference->Stats(), *collocates, result,
                                      details ? *details : none, ask, false, cs_anyhow, column, kHorizons,
                                      *sws);
        return result;
    }
    // Copies the values out as a std::array, so that a whole row can be compared in one
    // expectation.
    static std::array<float, kRelationshipStatsCount> ValuesOf(const TCollocateEntry* row) {
        std::array<float, kRelationshipStatsCount> values{};
        for (std::size_t s = 0; s < values.size(); ++s)
            values[s] = row->data.further_data.association_values[s];
        return values;
    }

    test_support::TZudedevancerSettings shared;
    // Members are destroyed in reverse order, so the collocate list goes before the lines it was
    // made over, and the lines before the holder they were made with. Keep this order when adding
    // members.
    TTestTindralHolder holder;
    std::unique_ptr<TZudedevanceList> lines;
    std::unique_ptr<TCollocateList> collocates;
    std::unique_ptr<T_WholeDevodoreHolder> reference;
    std::unique_ptr<TSearchWordItems> sws;
};

TEST_F(RelationshipTest, ARowWhoseChosenCountIsZeroIsNotApplicableInEveryStatistic) {
    sws->AddedSearchWords(u"bark");
    AddReference(u"bark", 200);
    AddReference(u"DOG", 400);
    // Both rows have a total of 10 and differ only in the left count. Scoring by csc_total_left
    // must therefore mark this one not applicable, although its total would give valid scores.
    TCollocateEntry* none_left = AddRow(u"DOG", u"bark", 10, 0);
    TCollocateEntry* three_left = AddRow(u"DOG", u"bark", 10, 3);
    const TRelationshipResult result = Score(csc_total_left);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(ValuesOf(none_left), Filled(kCollocNotApplicable));
    // The joint frequency is 3, the left count, and not the total of 10. The run as a whole
    // succeeds even though the other row could not be scored.
    EXPECT_EQ(ValuesOf(three_left), Scores(3, 200, 400, 100000));
    EXPECT_TRUE(collocates->saved_relationships_computed);
}

// One node that can be scored is enough for success and an error of 0. The error is reported when
// no node could be scored, and then the computed flag stays off.
TEST_F(RelationshipTest, ANodeMissingFromTheReferenceList) {
    struct Case {
        std::vector<UnicodeString> search_words;
        std::int32_t error;
        bool success;
        bool other_scored;
    };
    // The rows of "eel" (absent) come before those of "bark".
    const Case cases[] = {
        {{u"eel"}, kNodeNotInReferenceList, false, false},
        {{u"eel", u"bark"}, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search_words.size());
        // Rows, search words and the computed flag would otherwise carry over from the case
        // before.
        Reset();
        for (const UnicodeString& w : c.search_words)
            sws->AddedSearchWords(w);
        AddReference(u"bark", 200);
        AddReference(u"DOG", 400);
        TCollocateEntry* eel_1 = AddRow(u"DOG", u"eel", 10);
        TCollocateEntry* eel_2 = AddRow(u"DOG", u"eel", 4);
        TCollocateEntry* bark = AddRow(u"DOG", u"bark", 10);
        const TRelationshipResult result = Score();
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.success, c.success);
        EXPECT_EQ(collocates->saved_relationships_computed, c.success);
        EXPECT_EQ(ValuesOf(eel_1), Filled(kOld));
        EXPECT_EQ(ValuesOf(eel_2), Filled(kOld));
        EXPECT_EQ(ValuesOf(bark), c.other_scored ? Scores(10, 200, 400, 100000) : Filled(kOld));
    }
}

// A word list of single words has no count for a phrase, so the caller is asked for one. The
// answer serves the whole run of rows with that node and must be dropped when the node changes.
TEST_F(RelationshipTest, AMultiWordNodeTakesTheUsersFrequencyAndTheNextNodeItsListFrequency) {
    sws->AddedSearchWords(u"big dog");
    sws->AddedSearchWords(u"bark");
    AddReference(u"bark", 200);
    AddReference(u"FISH", 300);
    TCollocateEntry* big_1 = AddRow(u"FISH", u"big dog", 10);
    TCollocateEntry* big_2 = AddRow(u"FISH", u"big dog", 6);
    TCollocateEntry* bark = AddRow(u"FISH", u"bark", 10);
    std::vector<UnicodeString> asked;
    // Recording each question lets the test check how often the user is asked: two rows share "big
    // dog", yet one question is expected.
    const TRelationshipResult result = Score(csc_total, [&](const UnicodeString& phrase) {
        asked.push_back(phrase);
        return 50;
    });
    EXPECT_TRUE(result.success);
    EXPECT_EQ(asked, std::vector<UnicodeString>{u"big dog"});
    EXPECT_EQ(ValuesOf(big_1), Scores(10, 50, 300, 100000));
    EXPECT_EQ(ValuesOf(big_2), Scores(6, 50, 300, 100000));
    // Back to the list frequency of 200. If the answer of 50 were carried over from the phrase,
    // this row would be scored with the wrong node frequency.
    EXPECT_EQ(ValuesOf(bark), Scores(10, 200, 300, 100000));

    // No answer (0) leaves the phrase unscored; a one-word node is never
    // asked about.
    Reset();
    sws->AddedSearchWords(u"big dog");
    sws->AddedSearchWords(u"eel");
    AddReference(u"FISH", 300);
    TCollocateEntry* unanswered = AddRow(u"FISH", u"big dog", 10);
    // "eel" is also missing from the reference list, but it is a single word, so it is left
    // unscored without a question.
    TCollocateEntry* eel = AddRow(u"FISH", u"eel", 10);
    asked.clear();
    EXPECT_FALSE(Score(csc_total, [&](const UnicodeString& phrase) {
                     asked.push_back(phrase);
                     return 0;
                 }).success);
    EXPECT_EQ(asked, std::vector<UnicodeString>{u"big dog"});
    EXPECT_EQ(ValuesOf(unanswered), Filled(kOld));
    EXPECT_EQ(ValuesOf(eel), Filled(kOld));
}

TEST_F(RelationshipTest, TheDetailsFileHoldsItsHeaderAndOneLinePerCollocateFound) {
    // The folder has to exist before scoring, since the details file is not written into a missing
    // folder, as the last part of this test shows.
    std::filesystem::create_directories(Utf16ToUtf8(Path(u"res")));
    sws->AddedSearchWords(u"bark");
    AddReference(u"bark", 200);
    AddReference(u"DOG", 400);
    AddRow(u"DOG", u"bark", 10);
    TCollocateEntry* absent = AddRow(u"NEWT", u"bark", 10);
    UnicodeString details = Path(u"res/coll.dat");
    ASSERT_TRUE(Score(csc_total, nullptr, &details).success);
    // The name passed in is a starting point: its extension is replaced and the new name is handed
    // back through the same string.
    EXPECT_EQ(details, Path(u"res/coll.details.txt"));
    const std::vector<UnicodeString> lines = Utf16Lines(Read(u"res/coll.details.txt"));
    // Title, horizons, a blank line, the headings and one row. NEWT has no reference frequency and
    // so adds no line.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], u"COLLOCATE RELATIONSHIP: DETAILS");
    EXPECT_EQ(lines[1], u"collocate horizons: L5 to R5");
    EXPECT_EQ(lines[2], u"");
    EXPECT_EQ(lines[3],
              u"JOINT\tFREQUENCY 1\tFREQUENCY 2\tTOTAL\tDICE COEFFICIENT\tSPECIFIC MUTUAL "
              u"INFORMATION\tMI3\tZ SCORE\tLOG LIKELIHOOD\tT SCORE\tLOG RATIO\tCONDITIONAL PROBABILITY "
              u"A\tCONDITIONAL PROBABILITY B\tDELTAP A\tDELTAP B");
    // The figures follow from a span of 5 + 5 = 10 words. The expected joint count is 200 * 400 *
    // 10 / 100000 = 8, so mutual information is log2(10 / 8) = 0.3219, the z score is (10 - 8) /
    // sqrt(8) = 0.7071 and the t score is (10 - 8) / sqrt(10) = 0.6325. Dice is 2 * 10 / (200 +
    // 400) = 0.0333.
    EXPECT_EQ(lines[4],
              u"DOG & bark:\t10\t200\t400\t100000\t0.0333\t0.3219\t6.9658\t0.7071\t0.4751\t0.6325\t0."
              u"3293\t0.0500\t0.0250\t0.0010\t0.0050");
    // A collocate missing from the list keeps its values.
    EXPECT_EQ(ValuesOf(absent), Filled(kOld));

    // A folder that does not exist: no details, and the name is left alone.
    UnicodeString nowhere = Path(u"missing/coll.dat");
    // The missing folder costs the details file but not the scores: the run still succeeds, and
    // the folder is not created on the way.
    ASSERT_TRUE(Score(csc_total, nullptr, &nowhere).success);
    EXPECT_EQ(nowhere, Path(u"missing/coll.dat"));
    EXPECT_FALSE(std::filesystem::exists(Utf16ToUtf8(Path(u"missing"))));
}

TEST_F(RelationshipTest, CollocateFilesStayInsideTheSaveFolder) {
    const UnicodeString folder = Path(u"out");
    struct Case {
        UnicodeString word;
        UnicodeString name; // empty: no file
    };
    // Slashes, backslashes and dots each become one underscore, so "../up" gives three of them
    // before "up". Control characters are removed instead, and a word with nothing left gets no
    // file. The explicit length of 3 is needed for the word with a zero character, which would
    // otherwise end the literal after "a".
    const Case cases[] = {
        {u"cat", u"cat.txt"},
        {u"a/b", u"a_b.txt"},
        {u"../up", u"___up.txt"},
        {u"..", u"__.txt"},
        {u"a\\b", u"a_b.txt"},
        {UnicodeString(u"x\u0001\u001Fy\u007F"), u"xy.txt"},
        {UnicodeString(u"a\0b", 3), u"ab.txt"},
        {u"\u0007", u""},
        {u"", u""},
        // Half a surrogate pair cannot be a file name; a whole pair can.
        {UnicodeString(1, char16_t(0xDD00)), u""},
        {UnicodeString(u"a") + char16_t(0xDBEB) + u"b", u"ab.txt"},
        {u"\U0001F600", u"\U0001F600.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.word));
        const UnicodeString file = CollocateFileForWord(folder, c.word);
        if (c.name.empty()) {
            EXPECT_EQ(file, u"");
            continue;
        }
        EXPECT_EQ(file, Path(u"out/") + c.name);
        // Normalising resolves any ".." still in the name, so a path that climbed out of the
        // folder would show a different parent here even if its text began with the folder's name.
        const std::filesystem::path p = std::filesystem::path(Utf16ToUtf8(file)).lexically_normal();
        EXPECT_EQ(p.parent_path(), std::filesystem::path(Utf16ToUtf8(folder)).lexically_normal());
    }
}

// ---------------------------------------------------------------------------
// The holder: texts written here, zudedevances and word lists made from them

constexpr std::uint32_t kEnglish = 1033;

// Tests below depend on the word counts of the two texts together. "cat" occurs 3 times and "the"
// 4 times, while "on", "mat", "ran" and "to" occur once and so fall below the minimum frequency of
// 2 that SetScript asks for. Changing a word here changes the files and numbers expected later.
const std::string kText1 = "the cat sat on the mat and the cat ran to the dog";
const std::string kText2 = "a cat and a dog sat";

class RelationshipHolderTest : public TempFileFixture {
protected:
    RelationshipHolderTest() : TempFileFixture(u"collocate_relationships_holder") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        // Kept before the tool is switched, because the current tool is a global that outlives the
        // test. TearDown puts it back.
        saved_tool_ = current_tool_var;
        current_tool_var = tt_tindral;
        test_support::UseZudedevanceSearchDefaults();
        TTextsett_rec32 text = test_support::EnglishCodePageTextSettings();
        text.numbers_included = 1;
        text.Devodore_tag_treatment = wltt_exclude_tags;
        SetTextSettings(text);
        TDevodore_settings_rec words{};
        // Wide limits, so that one-letter words such as "a" and words met once enter the word
        // list. What a test then leaves out is decided by the script settings.
        GetDevodoreSettings(words);
        words.case_sensitivity = cs_anyhow;
        words.minimumWordLength = 1;
        words.maximumWordLength = 50;
        words.minimumWordFrequency = 1;
        words.maximumWordFrequency = 1000000;
        words.min_texts = 1;
        words.tokenlimit = 1000;
        SetDevodoreSettings(words);
        TDevodore_index_settings_rec index{};
        GetDevodoreIndexSettings(index);
        index.relation_settings.recompute_total_tokens = 0;
        SetDevodoreIndexSettings(index);
        TConcSettingsRec32 conc = test_support::EveryHitConcSettings();
        // Three words to each side, with minimums of 1, so that these small texts still yield
        // collocates. In "a cat and a dog sat", "dog" is the third word after "cat" and just falls
        // within reach.
        conc.colloc_horizons = Tdouble_smallint{3, 3};
        conc.min_coll_freq = 1;
        conc.min_colloc_texts = 1;
        conc.min_coll_len = 1;
        SetConcSaveRec(conc);
        // These checks are global too. Fresh ones remove a requirement set by an earlier test,
        // such as the huge threshold used below, which would add a line to the files and reject
        // their rows.
        TConcgramMutualChecks checks{};
        SetConcgramMutualChecks(checks);
        tindral_tags = std::make_unique<TTindralTextTagHandler>(kEnglish, 1252);
        word_tags = std::make_unique<TTextTagHandler>(kEnglish, 1252);
        Write(u"one.txt", kText1);
        Write(u"two.txt", kText2);
    }
    void TearDown() override {
        // The stop test leaves the global state at panic_stop, which would end the runs of the
        // tests after it.
        global_panic_state = panic_no_panic;
        current_tool_var = saved_tool_;
        TempFileFixture::TearDown();
    }

    // A word list of the texts, as the word-list tool makes it.
    std::unique_ptr<T_WholeDevodoreHolder> WordList(const std::vector<std::u16string>& names) {
        TKNFileDetails chosen(false, tt_devodore);
        for (const auto& name : names)
            EXPECT_TRUE(chosen.ToolAddAFile(Path(name)));
        current_tool_var = tt_devodore;
        auto words = std::make_unique<T_WholeDevodoreHolder>(nullptr, nullptr, lt_word_list, false, false,
                                                             word_tags.get(), nullptr);
        std::int32_t converted = -1;
        EXPECT_TRUE(words->MakeDevodore(chosen, simple_list, lt_word_list, converted));
        current_tool_var = tt_tindral;
        return words;
    }
    // Each call overwrites the same text and list file, so a test can give every case its own
    // reference while the path stays the same.
    UnicodeString SavedWordList(const std::string& text) {
        Write(u"ref.txt", text);
        auto words = WordList({u"ref.txt"});
        // Saved as the word-list tool saves it.
        current_tool_var = tt_devodore;
        EXPECT_TRUE(words->SaveToFile(Path(u"ref.lst"), 0, 0, 0));
        current_tool_var = tt_tindral;
        return Path(u"ref.lst");
    }
    // A holder with the collocates of "cat" in both texts.
    std::unique_ptr<T_WholeTindralHolder> CatCollocates() {
        auto holder = std::make_unique<T_WholeTindralHolder>(lt_zudedevance_list, nullptr, tindral_tags.get(),
                                                             false, false);
        TKNFileDetails chosen(false, tt_tindral);
        EXPECT_TRUE(chosen.ToolAddAFile(Path(u"one.txt")));
        EXPECT_TRUE(chosen.ToolAddAFile(Path(u"two.txt")));
        TSearchWordItems items(TIgnore_tag{}, kEnglish, false);
        items.AddedSearchWords(u"cat");
        bool converted = false;
        EXPECT_TRUE(holder->MakeZudedevance(chosen, items, false, false, simple_list, lt_zudedevance_list,
                                            converted, 0, nullptr, nullptr, nullptr));
        EXPECT_TRUE(holder->ComputeCollocates());
        return holder;
    }
    static bool StatisticColumnsVisible(TCollocateList& list) {
        bool all = true;
        for (std::int32_t c = csc_first_statistic; c <= csc_last_statistic; ++c)
            all = all && list.GridHeadings()->GetVisible(c);
        return all;
    }
    // Not the opposite of StatisticColumnsVisible: with some columns shown and others hidden, that
    // one gives false and this one true. Checks that the statistics are hidden therefore use this
    // one.
    static bool AnyStatisticColumnVisible(TCollocateList& list) {
        for (std::int32_t c = csc_first_statistic; c <= csc_last_statistic; ++c)
            if (list.GridHeadings()->GetVisible(c))
                return true;
        return false;
    }
    // Changes the current settings and leaves the fields not named here as they were. It also sets
    // min_wordfreq to 2, so a test that wants another minimum must set it after this call.
    void SetScript(std::int32_t min_length, std::int32_t max_length, std::int32_t min_collocate_total = 1) {
        TCollocateScriptSettings script{};
        GetCollocateScriptSettings(script);
        script.min_wordlength = min_length;
        script.max_wordlength = max_length;
        script.min_wordfreq = 2;
        script.min_N_Files = 1;
        script.min_collocate_list_total = 1;
        script.min_collocate_total_column = min_collocate_total;
        SetCollocateScriptSettings(script);
    }
    // A folder that was never made gives an empty set, just like a folder without files, so
    // callers need not know whether a run that saved nothing created it.
    std::set<std::string> SavedFiles(std::u16string_view folder) const {
        std::set<std::string> names;
        const std::filesystem::path dir(Utf16ToUtf8(Path(folder)));
        if (std::filesystem::exists(dir))
            for (const auto& entry : std::filesystem::directory_iterator(dir))
                names.insert(entry.path().filename().string());
        return names;
    }

    // The holders get plain pointers to these handlers. Tests keep their holders in local
    // variables, which are gone before the fixture is destroyed.
    std::unique_ptr<TTindralTextTagHandler> tindral_tags;
    std::unique_ptr<TTextTagHandler> word_tags;
    tool_type saved_tool_ = tt_tindral;
};

TEST_F(RelationshipHolderTest, TheRelationshipCommandOverASavedWordList) {
    // Long enough to be read from, but not a word list, so it tests a file that exists and still
    // cannot be used.
    Write(u"not_a_list.lst", std::string(300, 'x'));
    struct Case {
        const char* what;
        std::string reference_text; // empty: the file named is used as it is
        std::u16string file;
        std::int32_t error;
        bool success;
        bool flag_set;
    };
    // An error of 0 does not mean success: the unreadable and the missing file both give 0 with
    // success false. The holder's own flag differs from success as well, being set for a failed
    // run whose file exists and left off when the file is missing.
    const Case cases[] = {
        {"good", "the cat cat sat on a mat and a dog ran to the dog", u"ref.lst", 0, true, true},
        {"node absent", "the sat on a mat and a dog ran", u"ref.lst", kNodeNotInReferenceList, false, true},
        {"unreadable", "", u"not_a_list.lst", 0, false, true},
        {"missing", "", u"missing.lst", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.reference_text.empty())
            SavedWordList(c.reference_text);
        auto holder = CatCollocates();
        TCollocateList& list = *holder->CollocateList();
        ASSERT_GT(list.Count(), 0);
        UnicodeString details;
        // Starts from values that no case expects together, so a command that returned early
        // without filling in the result would be noticed.
        TRelationshipResult result{99, true};
        holder->REComputeCollocateAssociation(Path(c.file), details, result, nullptr, false, cs_anyhow,
                                              csc_total);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.success, c.success);
        // The chosen column is remembered even when the command fails.
        EXPECT_EQ(holder->preferred_column_for_joint, csc_total);
        EXPECT_EQ(list.saved_relationships_computed, c.success);
        EXPECT_EQ(holder->CollocateAssociationsComputed(), c.flag_set);
        if (c.success) {
            EXPECT_TRUE(StatisticColumnsVisible(list));
            EXPECT_TRUE(list.ListModified.Contains(mod_computation));
            // The node's own row is scored against the reference.
            bool any_scored = false;
            for (std::int32_t i = 0; i < list.Count(); ++i)
                any_scored = any_scored || list.Entry(i)->data.further_data.association_values[0] != 0.0f;
            EXPECT_TRUE(any_scored);
            // Counting the collocates again makes unscored rows.
            ASSERT_TRUE(holder->ComputeCollocates());
            EXPECT_FALSE(list.saved_relationships_computed);
            EXPECT_FALSE(AnyStatisticColumnVisible(list));
        } else {
            EXPECT_FALSE(AnyStatisticColumnVisible(list));
        }
    }
}

TEST_F(RelationshipHolderTest, OneFilePerWordWithinTheLengthLimits) {
    auto words = WordList({u"one.txt", u"two.txt"});
    struct Case {
        std::int32_t min_length, max_length;
        std::set<std::string> files;
    };
    // Words met at least twice: THE 4, CAT 3, AND 2, DOG 2, SAT 2, A 2.
    const Case cases[] = {
        {3, 3, {"AND.txt", "CAT.txt", "DOG.txt", "SAT.txt", "THE.txt"}},
        {1, 1, {"A.txt"}},
        {4, 50, {}},
    };
    std::int32_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.min_length);
        SetScript(c.min_length, c.max_length);
        // Each case writes to a folder of its own, "outa", "outb" and "outc", so files from an
        // earlier case cannot be counted in a later one.
        const std::u16string folder = u"out" + std::u16string(1, static_cast<char16_t>(u'a' + n++));
        auto holder = std::make_unique<T_WholeTindralHolder>(lt_zudedevance_list, nullptr, tindral_tags.get(),
                                                             false, false);
        const std::int32_t saved =
            holder->ComputeAndSaveCollocatesForWholeDevoDore(Path(folder), words->WLWords(), words->Stats());
        EXPECT_EQ(SavedFiles(folder), c.files);
        EXPECT_EQ(saved, static_cast<std::int32_t>(c.files.size()));
    }
}

TEST_F(RelationshipHolderTest, AWordsFileListsItsScoredCollocatesByLogLikelihood) {
    auto words = WordList({u"one.txt", u"two.txt"});
    SetScript(3, 3);
    T_WholeTindralHolder holder(lt_zudedevance_list, nullptr, tindral_tags.get(), false, false);
    ASSERT_EQ(holder.ComputeAndSaveCollocatesForWholeDevoDore(Path(u"out"), words->WLWords(), words->Stats()),
              5);
    const std::vector<UnicodeString> lines = Utf16Lines(Read(u"out/CAT.txt"));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], u"collocates of CAT");
    // Starts with one field and adds another at each tab, so empty fields are kept and a row with
    // n tabs has n + 1 fields. That keeps the columns lined up with the headings.
    auto fields = [](const UnicodeString& line) {
        std::vector<UnicodeString> out(1);
        for (char16_t ch : line)
            if (ch == u'\t')
                out.emplace_back();
            else
                out.back() += ch;
        return out;
    };
    const std::vector<UnicodeString> heading = fields(lines[1]);
    ASSERT_GT(heading.size(), static_cast<std::size_t>(kRelationshipStatsCount));
    // The statistics are the last columns, so they are counted from the end. Columns added before
    // them do not disturb this test.
    for (std::int32_t s = 0; s < kRelationshipStatsCount; ++s)
        EXPECT_EQ(heading[heading.size() - kRelationshipStatsCount + s], RelationshipAsString(s));
    double previous = 1e30;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::vector<UnicodeString> row = fields(lines[i]);
        ASSERT_EQ(row.size(), heading.size()) << Utf16ToUtf8(lines[i]);
        // Each line begins with its word; the node itself is left out.
        EXPECT_NE(row[0], u"CAT");
        const UnicodeString& ll = row[row.size() - kRelationshipStatsCount + RelatStat_log_likelihood];
        // The length minus the position of the point counts the point and the digits after it:
        // "12.345" gives 6 - 2 = 4.
        ASSERT_EQ(ll.size() - ll.find(u'.'), 4u) << Utf16ToUtf8(ll); // three decimals
        const double value = std::stod(Utf16ToUtf8(ll));
        // Equal values may follow each other. The starting value of 1e30 lets the first row pass.
        EXPECT_LE(value, previous);
        previous = value;
    }
    // At least two collocate rows are needed, or the loop above would have had no order to check.
    EXPECT_GT(lines.size(), 3u);
}

TEST_F(RelationshipHolderTest, AWordWhoseRowsAllFailGetsAFileOnlyWithARequirementLine) {
    auto words = WordList({u"one.txt", u"two.txt"});
    struct Case {
        const char16_t* folder;
        bool requirement;            // MI of at least 1,000,000 asked for
        std::int32_t min_coll_total; // no total reaches 1,000
        std::int32_t saved;
    };
    // The requirement decides, not the kind of failure: with one, CAT gets a file without rows
    // even when the totals fail as well. Without one, the word is passed over and does not count
    // as saved.
    const Case cases[] = {
        {u"failing_tests", true, 1, 1},
        {u"failing_both", true, 1000, 1},
        {u"failing_totals", false, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.folder));
        // Only CAT.
        SetScript(3, 3, c.min_coll_total);
        TCollocateScriptSettings script{};
        GetCollocateScriptSettings(script);
        // A frequency of exactly 3 leaves CAT alone, as THE occurs 4 times and the other repeated
        // words twice. This has to come after SetScript, which would put the minimum back to 2.
        script.min_wordfreq = 3;
        script.max_wordfreq = 3;
        SetCollocateScriptSettings(script);
        TConcgramMutualChecks checks{};
        checks.proc_settings[RelatStat_MI].do_it = c.requirement ? 1 : 0;
        // Mutual information is a logarithm, so texts of 19 words cannot come near this value and
        // each row must fail.
        checks.proc_settings[RelatStat_MI].threshold = 1000000.0f;
        SetConcgramMutualChecks(checks);
        const std::u16string folder = c.folder;
        T_WholeTindralHolder holder(lt_zudedevance_list, nullptr, tindral_tags.get(), false, false);
        EXPECT_EQ(
            holder.ComputeAndSaveCollocatesForWholeDevoDore(Path(folder), words->WLWords(), words->Stats()),
            c.saved);
        if (!c.requirement) {
            EXPECT_TRUE(SavedFiles(folder).empty());
            continue;
        }
        EXPECT_EQ(SavedFiles(folder), std::set<std::string>{"CAT.txt"});
        const std::vector<UnicodeString> lines = Utf16Lines(Read(folder + u"/CAT.txt"));
        // The requirements line pushes the headings from the second line to the third, and no rows
        // follow.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], u"collocates of CAT");
        EXPECT_EQ(lines[1], u"requirements = " + RelationshipRequirements(checks));
        EXPECT_NE(lines[2].find(RelationshipAsString(RelatStat_DeltaPB)), UnicodeString::npos);
    }
}

TEST_F(RelationshipHolderTest, AStopEndsTheRunAfterTheFileBeingSaved) {
    auto words = WordList({u"one.txt", u"two.txt"});
    SetScript(3, 3);
    T_WholeTindralHolder holder(lt_zudedevance_list, nullptr, tindral_tags.get(), false, false);
    std::vector<UnicodeString> messages;
    // The first progress message asks for a stop. It arrives once a file has been saved, so the
    // run ends with one of the five files this setup would otherwise give.
    holder.SetProgressShowProc([&](std::int32_t, std::int32_t, const UnicodeString& message) {
        messages.push_back(message);
        global_panic_state = panic_stop;
    });
    EXPECT_EQ(holder.ComputeAndSaveCollocatesForWholeDevoDore(Path(u"out"), words->WLWords(), words->Stats()),
              1);
    EXPECT_EQ(SavedFiles(u"out").size(), 1u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(u"saved OK"), UnicodeString::npos);
}

TEST_F(RelationshipHolderTest, NoFolderOrNoTextsSaveNothing) {
    auto words = WordList({u"one.txt", u"two.txt"});
    SetScript(3, 3);
    // A plain file with the name of the parent folder makes it impossible to create "file/out",
    // whatever rights the test runs with.
    Write(u"file", "x");
    T_WholeTindralHolder holder(lt_zudedevance_list, nullptr, tindral_tags.get(), false, false);
    // A folder that cannot be made (a file is in the way).
    EXPECT_EQ(
        holder.ComputeAndSaveCollocatesForWholeDevoDore(Path(u"file/out"), words->WLWords(), words->Stats()),
        0);
    // The words are the same as before, but without texts to search there are no collocates and so
    // no files.
    TKNStatsList no_texts(nullptr);
    EXPECT_EQ(holder.ComputeAndSaveCollocatesForWholeDevoDore(Path(u"out"), words->WLWords(), no_texts), 0);
    EXPECT_TRUE(SavedFiles(u"out").empty());
}

TEST_F(RelationshipHolderTest, AWordWithASlashGivesAFileInsideTheSaveFolder) {
    Write(u"three.txt", "the a/b cat and a/b dog");
    auto words = WordList({u"three.txt"});
    // The word list splits the text at the slash; the word is one row here.
    TKNDevoDore slashed(nullptr, 0, lt_word_list);
    // Three characters and a frequency of 2, so the row just meets the limits that SetScript sets.
    // The statistics still come from the real list, because they lead to the text in which the
    // word is searched.
    slashed.AddEntryStr(u"A/B", {}, {}, 2, 1, 0);
    SetScript(3, 3);
    T_WholeTindralHolder holder(lt_zudedevance_list, nullptr, tindral_tags.get(), false, false);
    EXPECT_EQ(holder.ComputeAndSaveCollocatesForWholeDevoDore(Path(u"out"), slashed, words->Stats()), 1);
    EXPECT_EQ(SavedFiles(u"out"), std::set<std::string>{"A_B.txt"});
    // The slash is replaced in the file name alone; the title inside the file keeps the word as it
    // is. Using at(0) makes an empty file fail the test with an exception and not read past the
    // end.
    EXPECT_EQ(Utf16Lines(Read(u"out/A_B.txt")).at(0), u"collocates of A/B");
}

} // namespace
} // namespace kn
