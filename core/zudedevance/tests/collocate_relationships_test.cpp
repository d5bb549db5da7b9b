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
#include "genpack1/my_types_mini.h"
#include "platform/suite/Maths_routines.h"
#include "platform/testing/temp_file_fixture.h"
#include "sharedbuf/sharedbuf_records.h"

#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kn {
namespace {

using test_support::NewTindralList;
using test_support::TTestTindralHolder;

constexpr float kOld = 7.0f;
const Tdouble_smallint kHorizons{5, 5};

// The UTF-16 LE text of a file with its byte-order mark, split into lines;
// empty when the mark is missing.
std::vector<UnicodeString> Utf16Lines(const std::string& bytes) {
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xFE)
        return {};
    UnicodeString text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    std::vector<UnicodeString> lines;
    UnicodeString line;
    for (char16_t c : text) {
        if (c == u'\r')
            continue;
        if (c == u'\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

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
        index.relation_settings.recompute_total_tokens = 0;
        SetDevodoreIndexSettings(index);
        Reset();
    }

    // Fresh lists and search words.
    void Reset() {
        collocates.reset();
        lines = NewTindralList(holder, true);
        collocates = CreateCollocateList(&holder, lines.get());
        reference = std::make_unique<T_WholeDevodoreHolder>(nullptr, nullptr, lt_word_list, false, false,
                                                            nullptr, nullptr);
        reference->Stats().Overall_stats.base.overall_token_count = 100000;
        sws = std::make_unique<TSearchWordItems>(TIgnore_tag{}, 1033, false);
    }

    // A row of the collocate list whose values start at kOld.
    TCollocateEntry* AddRow(const UnicodeString& word, const UnicodeString& node, std::int32_t total,
                            std::int32_t left = 0) {
        auto* row = new TCollocateEntry(collocates.get());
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
    static std::array<float, kRelationshipStatsCount> ValuesOf(const TCollocateEntry* row) {
        std::array<float, kRelationshipStatsCount> values{};
        for (std::size_t s = 0; s < values.size(); ++s)
            values[s] = row->data.further_data.association_values[s];
        return values;
    }

    test_support::TZudedevancerSettings shared;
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
    TCollocateEntry* none_left = AddRow(u"DOG", u"bark", 10, 0);
    TCollocateEntry* three_left = AddRow(u"DOG", u"bark", 10, 3);
    const TRelationshipResult result = Score(csc_total_left);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(ValuesOf(none_left), Filled(kCollocNotApplicable));
    EXPECT_EQ(ValuesOf(three_left), Scores(3, 200, 400, 100000));
    EXPECT_TRUE(collocates->saved_relationships_computed);
}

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

TEST_F(RelationshipTest, AMultiWordNodeTakesTheUsersFrequencyAndTheNextNodeItsListFrequency) {
    sws->AddedSearchWords(u"big dog");
    sws->AddedSearchWords(u"bark");
    AddReference(u"bark", 200);
    AddReference(u"FISH", 300);
    TCollocateEntry* big_1 = AddRow(u"FISH", u"big dog", 10);
    TCollocateEntry* big_2 = AddRow(u"FISH", u"big dog", 6);
    TCollocateEntry* bark = AddRow(u"FISH", u"bark", 10);
    std::vector<UnicodeString> asked;
    const TRelationshipResult result = Score(csc_total, [&](const UnicodeString& phrase) {
        asked.push_back(phrase);
        return 50;
    });
    EXPECT_TRUE(result.success);
    EXPECT_EQ(asked, std::vector<UnicodeString>{u"big dog"});
    EXPECT_EQ(ValuesOf(big_1), Scores(10, 50, 300, 100000));
    EXPECT_EQ(ValuesOf(big_2), Scores(6, 50, 300, 100000));
    EXPECT_EQ(ValuesOf(bark), Scores(10, 200, 300, 100000));

    // No answer (0) leaves the phrase unscored; a one-word node is never
    // asked about.
    Reset();
    sws->AddedSearchWords(u"big dog");
    sws->AddedSearchWords(u"eel");
    AddReference(u"FISH", 300);
    TCollocateEntry* unanswered = AddRow(u"FISH", u"big dog", 10);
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
    std::filesystem::create_directories(Utf16ToUtf8(Path(u"res")));
    sws->AddedSearchWords(u"bark");
    AddReference(u"bark", 200);
    AddReference(u"DOG", 400);
    AddRow(u"DOG", u"bark", 10);
    TCollocateEntry* absent = AddRow(u"NEWT", u"bark", 10);
    UnicodeString details = Path(u"res/coll.dat");
    ASSERT_TRUE(Score(csc_total, nullptr, &details).success);
    EXPECT_EQ(details, Path(u"res/coll.details.txt"));
    const std::vector<UnicodeString> lines = Utf16Lines(Read(u"res/coll.details.txt"));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], u"COLLOCATE RELATIONSHIP: DETAILS");
    EXPECT_EQ(lines[1], u"collocate horizons: L5 to R5");
    EXPECT_EQ(lines[2], u"");
    EXPECT_EQ(lines[3],
              u"JOINT\tFREQUENCY 1\tFREQUENCY 2\tTOTAL\tDICE COEFFICIENT\tSPECIFIC MUTUAL "
              u"INFORMATION\tMI3\tZ SCORE\tLOG LIKELIHOOD\tT SCORE\tLOG RATIO\tCONDITIONAL PROBABILITY "
              u"A\tCONDITIONAL PROBABILITY B\tDELTAP A\tDELTAP B");
    EXPECT_EQ(lines[4],
              u"DOG & bark:\t10\t200\t400\t100000\t0.0333\t0.3219\t6.9658\t0.7071\t0.4751\t0.6325\t0."
              u"3293\t0.0500\t0.0250\t0.0010\t0.0050");
    // A collocate missing from the list keeps its values.
    EXPECT_EQ(ValuesOf(absent), Filled(kOld));

    // A folder that does not exist: no details, and the name is left alone.
    UnicodeString nowhere = Path(u"missing/coll.dat");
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.word));
        const UnicodeString file = CollocateFileForWord(folder, c.word);
        if (c.name.empty()) {
            EXPECT_EQ(file, u"");
            continue;
        }
        EXPECT_EQ(file, Path(u"out/") + c.name);
        const std::filesystem::path p = std::filesystem::path(Utf16ToUtf8(file)).lexically_normal();
        EXPECT_EQ(p.parent_path(), std::filesystem::path(Utf16ToUtf8(folder)).lexically_normal());
    }
}

} // namespace
} // namespace kn
