// The relationships list: its stream in every layout it reads, its sorts,
// its status-bar text and its settings lines.
#include "core/devodore_stuff/devodore_indexer.h"
#include "core/devodore_stuff/tests/devodore_test_support.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/work_derived.h"
#include "genpack1/Kdef.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/exceptions.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_defaults.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kn {
namespace relationships_list_test {

using test_support::EnglishTextSettings;
using test_support::TBareList;

// What Add needs for one row. Only three of the scores are given here; Add fills the others with
// values of its own.
struct TPair {
    std::u16string w1, w2;
    std::int32_t f1, f2, joint, n_files;
    float t_score, log_likelihood, dice;
};

// The length is passed explicitly because the streams are full of zero bytes, at which a plain C
// string would end.
std::string BytesOf(TMemoryStream& stream) {
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// Each test gets a fresh list under a bare main list. The stream tests save list_, alter the bytes
// where needed, and read them into a second list from NewList; the sorting and text tests work on
// list_ directly.
class RelationshipsList : public ::testing::Test {
protected:
    RelationshipsList()
        : holder_(nullptr, nullptr, EnglishTextSettings(), false, false, nullptr, nullptr),
          main_(CreateKNList<TBareList>(&holder_)) {}

    void SetUp() override {
        // The current tool is a global that other tests in the program also see, so it is kept
        // here and put back in TearDown.
        saved_tool_ = current_tool_var;
        current_tool_var = tt_devodore;
        SetupSharedbufSharing();
        SetAllDefaults();
        holder_.SetLCID(1033);
        main_->SetUnicode(true);
        // Made last, because NewList uses the main list and the holder prepared above.
        list_ = NewList();
    }
    void TearDown() override { current_tool_var = saved_tool_; }

    // Also gives the blank target for reading back. The name /corpus/x has 9 characters, a length
    // the tests of the saved bytes rely on.
    std::unique_ptr<TRelationshipsList> NewList() {
        return CreateKNList<TRelationshipsList>(&holder_, main_.get(), nullptr, u"/corpus/x", settings_,
                                                CurrentSignature[tt_devodore], lt_index_relationship_list);
    }

    void Add(TRelationshipsList& list, const TPair& p) {
        // Zeroed as a whole, so fields not set below have a known value when rows are compared
        // byte by byte.
        TMutualInfo_recFeb2016 d{};
        d.f1 = p.f1;
        d.f2 = p.f2;
        d.joint = p.joint;
        d.n_files = p.n_files;
        d.commonest_gap_size = 2;
        // Gives score s the value s/10, for example 0.3 for score 3, so that a score read from the
        // wrong slot shows up. The three scores from the pair then replace their slots.
        for (std::size_t s = 0; s < d.scores.size(); ++s)
            d.scores[s] = static_cast<float>(s) / 10;
        d.scores[RelatStat_T_Score] = p.t_score;
        d.scores[RelatStat_log_likelihood] = p.log_likelihood;
        d.scores[RelatStat_Dice] = p.dice;
        // Word numbers follow the row: the first row gets 0 and 100, the second 1 and 101. The two
        // words of a row thus never share a number in these small lists.
        d.w1 = static_cast<std::uint32_t>(list.Count());
        d.w2 = 100u + static_cast<std::uint32_t>(list.Count());
        // These point into p, which is often a temporary that ends with the call. Tests that look
        // at the words later depend on the list having kept the text itself.
        d.p1 = const_cast<char16_t*>(p.w1.c_str());
        d.p2 = const_cast<char16_t*>(p.w2.c_str());
        list.AddRow(d);
    }

    // The rows are entered out of word order, and T score, log likelihood and Dice each rank them
    // differently, so a sort by the wrong score gives a visibly wrong order.
    void AddThree() {
        Add(*list_, {u"cat", u"dog", 1200, 35, 12, 3, 0.5f, 9.0f, 0.2f});
        Add(*list_, {u"cow", u"hen", 40, 30, 5, 2, 2.5f, 1.0f, 0.1f});
        Add(*list_, {u"ant", u"bee", 7, 9, 3, 1, 1.5f, 4.0f, 0.3f});
    }

    std::vector<std::u16string> Words1(const TRelationshipsList& list) const {
        std::vector<std::u16string> out;
        for (std::int32_t i = 0; i < list.Count(); ++i)
            out.push_back(list.Entry(i)->Word(1));
        return out;
    }

    void ExpectSameRows(const TRelationshipsList& a, const TRelationshipsList& b) const {
        // A differing count ends this helper here, before the loop could ask for a row that one
        // list does not have.
        ASSERT_EQ(a.Count(), b.Count());
        for (std::int32_t i = 0; i < a.Count(); ++i) {
            const TMutualInfo_recFeb2016& x = a.Entry(i)->data;
            const TMutualInfo_recFeb2016& y = b.Entry(i)->data;
            // Only the leading part of the record that goes to the stream is compared as bytes.
            // The word numbers lie outside it and are stored after the words, so they are checked
            // separately.
            EXPECT_EQ(std::memcmp(&x, &y, kMutualInfoStoredBytes), 0) << "row " << i;
            EXPECT_EQ(x.w1, y.w1);
            EXPECT_EQ(x.w2, y.w2);
            EXPECT_EQ(a.Entry(i)->Word(1), b.Entry(i)->Word(1));
            EXPECT_EQ(a.Entry(i)->Word(2), b.Entry(i)->Word(2));
        }
    }

    // The list's saved bytes after the marker and the file name.
    std::string SavedBody() {
        TMemoryStream stream;
        EXPECT_TRUE(list_->SaveToStream(stream));
        const std::string bytes = BytesOf(stream);
        std::int32_t name_units = 0;
        // The name's length sits after the 4 marker bytes and counts UTF-16 units of two bytes
        // each. For 9 units the body starts at 8 + 18 = 26.
        std::memcpy(&name_units, bytes.data() + 4, 4);
        return bytes.substr(8 + 2 * static_cast<std::size_t>(name_units));
    }

    bool ReadInto(TRelationshipsList& list, const std::string& bytes) {
        TMemoryStream stream;
        stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        // Writing leaves the position at the end, where a read would find nothing.
        stream.SetPosition(0);
        return list.ReadFromStream(stream);
    }

    // The order of these members matters: the main list is made with the holder, and list_ with
    // both, so they have to be built in this order and are destroyed in reverse.
    TKorvaneholder holder_;
    std::unique_ptr<TBareList> main_;
    TRelation_settings32 settings_{};
    std::unique_ptr<TRelationshipsList> list_;
    tool_type saved_tool_ = tt_devodore;
};

// ---------------------------------------------------------------------------
// The stream

TEST_F(RelationshipsList, ASavedListStartsWithItsMarkerAndIndexNameAndReadsBackEqual) {
    AddThree();
    TMemoryStream stream;
    ASSERT_TRUE(list_->SaveToStream(stream));
    const std::string bytes = BytesOf(stream);
    // Marker, length and name take 4 + 4 + 18 bytes; the list must come after them.
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xDC\xFE\xCD\xAB", 4));
    EXPECT_EQ(bytes.substr(4, 4), std::string("\x09\x00\x00\x00", 4)) << "\"/corpus/x\" in UTF-16 units";
    EXPECT_EQ(bytes.substr(8, 4), std::string("/\0c\0", 4));

    auto back = NewList();
    // NewList sets this same name, so it is emptied to prove that the one found afterwards came
    // from the stream.
    back->fSourceIndexFilename.clear();
    ASSERT_TRUE(ReadInto(*back, bytes));
    EXPECT_EQ(back->fSourceIndexFilename, u"/corpus/x");
    // Above versions 4 to 15, which a later test reads in the older row layout.
    EXPECT_GE(back->GetVersionNumber(), 16);
    ExpectSameRows(*list_, *back);
}

TEST_F(RelationshipsList, OlderFileNameFieldsAreToldApartByTheirThirdAndFourthBytes) {
    AddThree();
    // The same body is put behind each older form of the name. The literals below are split after
    // the length bytes because a hex escape swallows every hex digit that follows it, and "C" and
    // "a" are such digits.
    const std::string body = SavedBody();
    // A drive path as a short 8-bit string: its third byte is ":", its fourth "\".
    const std::string oldest = std::string("\x06"
                                           "C:\\idx",
                                           7) +
                               body;
    auto back = NewList();
    ASSERT_TRUE(ReadInto(*back, oldest));
    EXPECT_EQ(back->fSourceIndexFilename, u"C:\\idx");
    ExpectSameRows(*list_, *back);
    // A stream string without the marker: a count below 65,536 has two zero
    // bytes there.
    const std::string unmarked = std::string("\x02\x00\x00\x00"
                                             "a\0b\0",
                                             8) +
                                 body;
    // A new list, so that rows from the first read cannot pass for rows of the second.
    back = NewList();
    ASSERT_TRUE(ReadInto(*back, unmarked));
    EXPECT_EQ(back->fSourceIndexFilename, u"ab");
    ExpectSameRows(*list_, *back);
}

TEST_F(RelationshipsList, AWrongMarkerIsRefusedWithTheListsOwnMessage) {
    AddThree();
    // Only the first marker byte is wrong. The third and fourth bytes fit neither of the older
    // name forms, so the stream can only be taken as one with a marker, and that marker fails.
    const std::string bad = std::string("\xDD\xFE\xCD\xAB", 4) + std::string(4, '\0') + SavedBody();
    auto back = NewList();
    try {
        // A wrong marker raises an exception, unlike a stream that is cut short, which makes the
        // read return false.
        ReadInto(*back, bad);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, u"MutualInfoList.readfromstream");
    }
}

TEST_F(RelationshipsList, EveryCutShortStreamReadsAsAFailure) {
    AddThree();
    TMemoryStream stream;
    ASSERT_TRUE(list_->SaveToStream(stream));
    const std::string bytes = BytesOf(stream);
    // Covers every length from the empty stream to one byte short of the whole. The result must be
    // false each time; an exception would fail the test as well.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        auto back = NewList();
        EXPECT_FALSE(ReadInto(*back, bytes.substr(0, cut))) << "cut at " << cut;
    }
}

TEST_F(RelationshipsList, AWordCountBeyondTheStreamIsRefusedBeforeAllocating) {
    Add(*list_, {u"cat", u"dog", 1, 1, 1, 1, 0, 0, 0});
    TMemoryStream stream;
    ASSERT_TRUE(list_->SaveToStream(stream));
    std::string bytes = BytesOf(stream);
    // The row's first word follows its 84 bytes: "cat" as count 3 and six bytes.
    const std::size_t at = bytes.find(std::string("\x03\x00\x00\x00"
                                                  "c\0a\0t\0",
                                                  10));
    ASSERT_NE(at, std::string::npos);
    // The count becomes 0x40000000, over a thousand million characters. It is still positive as an
    // int32, so a test for negative counts would not catch it, and its size in bytes no longer
    // fits that type.
    bytes.replace(at, 4, std::string("\x00\x00\x00\x40", 4));
    auto back = NewList();
    EXPECT_FALSE(ReadInto(*back, bytes));
}

TEST_F(RelationshipsList, RowsOfOlderVersionsAreReadInTheFirstGenerationLayout) {
    Add(*list_, {u"cat", u"dog", 1200, 35, 12, 3, 0, 0, 0});
    // A copy, used below both to find the row in the saved bytes and as the expected values.
    const TMutualInfo_recFeb2016 now = list_->Entry(0)->data;
    // The stored version is the one int32 that differs between two saves.
    const auto saved_as = [&](std::int32_t version) {
        list_->SetVersionNumber(version);
        TMemoryStream stream;
        EXPECT_TRUE(list_->SaveToStream(stream));
        return BytesOf(stream);
    };
    // The list frame writes version 21 at least.
    const std::string saved21 = saved_as(21);
    const std::string saved22 = saved_as(22);
    ASSERT_EQ(saved21.size(), saved22.size());
    // Versions 21 and 22 differ in their lowest byte, which comes first in little-endian order, so
    // the first difference is where the version starts.
    std::size_t version_at = 0;
    while (version_at < saved21.size() && saved21[version_at] == saved22[version_at])
        ++version_at;
    ASSERT_LT(version_at, saved21.size());
    const std::size_t row_at =
        saved21.find(std::string(reinterpret_cast<const char*>(&now), kMutualInfoStoredBytes));
    ASSERT_NE(row_at, std::string::npos);
    // 5 counts, 3 spare singles and 6 scores.
    std::string old(56, '\0');
    // The old row has 56 bytes: the five counts at 0 to 19, the spare singles left zero at 20 to
    // 31, and the first six scores at 32 to 55.
    std::memcpy(old.data(), &now, 20);
    std::memcpy(old.data() + 32, &now.scores, 24);
    const std::size_t words_at = row_at + kMutualInfoStoredBytes;
    // Two words, each a 4-byte count and three characters of two bytes, make 20 bytes.
    const std::size_t words_bytes = 2 * (4 + 6);
    // 15 and 14 still store the word numbers, 13 does not, and 4 is the oldest version read and
    // also lacks the end marker.
    for (const std::int32_t version : {15, 14, 13, 4}) {
        std::string bytes = saved21.substr(0, row_at) + old + saved21.substr(words_at, words_bytes);
        if (version >= 14)
            bytes += saved21.substr(words_at + words_bytes, 8);
        // Goes on after the 8 bytes of word numbers in every case, whether or not they were copied
        // just above.
        bytes += saved21.substr(words_at + words_bytes + 8);
        // The version lies before the row, so the offset found in the unchanged stream still holds
        // in the rebuilt one.
        std::memcpy(bytes.data() + version_at, &version, 4);
        if (version < 10) {
            // Frames before version 10 have no end marker (6789).
            const std::size_t marker_at = bytes.find(std::string("\x85\x1A\x00\x00", 4), version_at);
            ASSERT_NE(marker_at, std::string::npos);
            bytes.erase(marker_at, 4);
        }
        auto back = NewList();
        ASSERT_TRUE(ReadInto(*back, bytes)) << "version " << version;
        ASSERT_EQ(back->Count(), 1);
        const TMutualInfo_recFeb2016& d = back->Entry(0)->data;
        EXPECT_EQ(std::memcmp(&d, &now, 20), 0) << "version " << version;
        // The old layout held six scores; the later ones have no stored value and must read as
        // zero.
        for (std::size_t s = 0; s < d.scores.size(); ++s)
            EXPECT_EQ(d.scores[s], s < 6 ? now.scores[s] : 0.0f) << "version " << version << " score " << s;
        EXPECT_EQ(back->Entry(0)->Word(2), u"dog");
        // The second number is the one to check: it is 100 in this row, whereas the first is 0 and
        // would look the same if it had not been read.
        EXPECT_EQ(d.w2, version >= 14 ? now.w2 : 0u) << "version " << version;
    }
    // The first versions' rows are not read.
    std::string first = saved21;
    // One below the oldest version that is read; the rest of the stream stays as saved.
    const std::int32_t three = 3;
    std::memcpy(first.data() + version_at, &three, 4);
    auto back = NewList();
    EXPECT_FALSE(ReadInto(*back, first));
}

// ---------------------------------------------------------------------------
// Sorting

TEST_F(RelationshipsList, AHeaderClickSortsByTheScoreItsColumnShows) {
    AddThree();
    const struct {
        std::int32_t column;
        std::int32_t kind;
        std::vector<std::u16string> ascending;
    } cases[] = {
        {12, RelatSort_by_T_score, {u"cat", u"ant", u"cow"}},
        {11, RelatSort_by_LogL_score, {u"cow", u"ant", u"cat"}},
        {13, RelatSort_by_Dice, {u"cow", u"cat", u"ant"}},
        {7, RelatSort_by_joint, {u"ant", u"cow", u"cat"}},
        {1, RelatSort_by_word1, {u"ant", u"cat", u"cow"}},
        {3, RelatSort_by_word2, {u"ant", u"cat", u"cow"}},
    };
    for (const auto& c : cases) {
        // Follows a click step by step: the column gives the sort kind, the kind is set as the
        // main sort, and the rows are sorted. The last bound is inclusive, hence Count() - 1.
        const std::int32_t kind = list_->HeaderColumnToSortNeeded(main_sort, c.column);
        EXPECT_EQ(kind, c.kind) << "column " << c.column;
        list_->Set1Sort(main_sort, kind);
        list_->SetSortAscending(main_sort, true);
        list_->DoASort(c.column, 0, list_->Count() - 1);
        EXPECT_EQ(Words1(*list_), c.ascending) << "column " << c.column;
    }
    EXPECT_EQ(list_->HeaderColumnToSortNeeded(main_sort, 19), RelatSort_by_category);
    // Column 21 has no sort kind of its own here and comes back as a sort by word 1.
    EXPECT_EQ(list_->HeaderColumnToSortNeeded(main_sort, 21), RelatSort_by_word1);
}

TEST_F(RelationshipsList, ThreeSortsPutTheSecondSortOnStageOne) {
    // Word 1 ties throughout, so the next sort decides. By joint the order is 5, 6, 7; by Dice it
    // would be 7, 6, 5, the exact reverse, and by word 2 it would be 5, 7, 6.
    Add(*list_, {u"cat", u"a", 1, 1, 5, 1, 0, 0, 0.9f});
    Add(*list_, {u"cat", u"b", 1, 1, 7, 1, 0, 0, 0.1f});
    Add(*list_, {u"cat", u"c", 1, 1, 6, 1, 0, 0, 0.5f});
    list_->SetThreeSorts(sort_alphabetically, RelatSort_by_word1, RelatSort_by_joint, RelatSort_by_Dice);
    // The sort record is packed: its fields are read by value.
    const std::int32_t second = list_->KNSortSettings.sort_ints[second_sort];
    const std::int32_t third = list_->KNSortSettings.sort_ints[third_sort];
    EXPECT_EQ(second, RelatSort_by_joint);
    EXPECT_EQ(third, RelatSort_by_Dice);
    // All levels ascend, so the expected order depends on the choice of sort alone.
    for (const TSortLevel level : {main_sort, second_sort, third_sort})
        list_->SetSortAscending(level, true);
    list_->DoASort(1, 0, list_->Count() - 1);
    std::vector<std::int32_t> joints;
    for (std::int32_t i = 0; i < list_->Count(); ++i)
        joints.push_back(list_->Entry(i)->data.joint);
    EXPECT_EQ(joints, (std::vector<std::int32_t>{5, 6, 7})) << "ties on word 1 go by joint, not by Dice";
}

TEST_F(RelationshipsList, OnlyASortOfMoreThan2048RowsSaysSo) {
    StartKvaneMinimalProgress();
    TProgressClass* progress = Global_ProgressClass();
    ASSERT_NE(progress, nullptr);
    progress->Hidden = false;
    for (std::int32_t i = 0; i < 2048; ++i) {
        std::u16string word = u"w";
        word.push_back(static_cast<char16_t>(u'a' + i % 26));
        Add(*list_, {word, u"x", 1, 1, 1, 1, 0, 0, 0});
    }
    // A known text to start from: if it is still there after the sort of 2048 rows, nothing was
    // announced.
    progress->ProgressLongMessage(u"before");
    list_->CompleteResort(1033, 1);
    EXPECT_EQ(UnicodeString(progress->Params().mensagem_longa), u"before");
    // Row 2049, the first beyond the limit.
    Add(*list_, {u"wz", u"x", 1, 1, 1, 1, 0, 0, 0});
    list_->CompleteResort(1033, 1);
    const UnicodeString shown(progress->Params().mensagem_longa);
    // Only the start and the closing bracket are checked, which leaves the wording between them
    // free.
    EXPECT_EQ(shown.substr(0, 6), u"sort (") << Utf16ToUtf8(shown);
    EXPECT_EQ(shown.back(), u')');
    EXPECT_EQ(list_->Entry(0)->Word(1), u"wa");
    progress->Hidden = true;
}

// ---------------------------------------------------------------------------
// Texts

TEST_F(RelationshipsList, TheStatusBarNamesBothWordsTheirFrequenciesTheJointAndTheTexts) {
    AddThree();
    ASSERT_TRUE(list_->GetStatusbarDataAsString(1, 0));
    EXPECT_EQ(list_->statusbar_extra_str, u"cat (1,200), dog, (35), joint = 12. (3 texts)");
    // Three rows are numbered 0 to 2, so row 3 does not exist and the call reports failure.
    EXPECT_FALSE(list_->GetStatusbarDataAsString(1, 3));
}

TEST_F(RelationshipsList, SettingsLinesSayWhetherNumbersWereRemoved) {
    // Looks for a whole line, not a part of one, so the wording has to match exactly.
    const auto has = [](const TStringList& lines, const UnicodeString& text) {
        for (std::int32_t i = 0; i < lines.Count(); ++i)
            if (lines[i] == text)
                return true;
        return false;
    };
    list_->fSettings.omit_numbers = 1;
    list_->fSettings.two_way = 1;
    auto lines = list_->DetailsOfCurrentSettings();
    EXPECT_TRUE(has(*lines, u"numbers removed"));
    EXPECT_TRUE(has(*lines, u"numbers included: false"));
    EXPECT_TRUE(has(*lines, u"both left and right"));
    list_->fSettings.omit_numbers = 0;
    list_->fSettings.two_way = 0;
    // The lines are built when asked for, so they have to be fetched again after the settings
    // change. "numbers removed" appears only when numbers are left out, while the "numbers
    // included" line is there both times.
    lines = list_->DetailsOfCurrentSettings();
    EXPECT_FALSE(has(*lines, u"numbers removed"));
    EXPECT_TRUE(has(*lines, u"numbers included: true"));
    EXPECT_TRUE(has(*lines, u"looking right"));
}

TEST_F(RelationshipsList, NumericColumnsGiveTheirFieldAndScoresShowAsFloats) {
    AddThree();
    const TMutualInfo_recFeb2016& d = list_->Entry(0)->data;
    // Column 0 is the row's number counted from 1, so row 0 shows 1. Counts must not be marked as
    // float-only, whereas scores must.
    const struct {
        std::int32_t column;
        float value;
        bool as_float;
    } cases[] = {
        {0, 1, false},
        {2, 1200, false},
        {4, 35, false},
        {5, 3, false},
        {6, 2, false},
        {7, 12, false},
        {8, d.scores[RelatStat_MI], true},
        {12, 0.5f, true},
        {11, 9.0f, true},
        {13, 0.2f, true},
        {18, d.scores[RelatStat_DeltaPB], true},
    };
    for (const auto& c : cases) {
        const TNumberDisplayAndSinglesRec r = list_->NumericalData(c.column, 0);
        // Exact comparison works because the expected values are the very floats stored in the
        // row.
        EXPECT_EQ(r.computed_value, c.value) << "column " << c.column;
        EXPECT_EQ(r.number_display == gdd_only_as_float, c.as_float) << "column " << c.column;
    }
    EXPECT_EQ(list_->Entry(0)->GetAWordAsString(0, 1), u"cat");
    EXPECT_EQ(list_->Entry(0)->GetAWordAsString(0, 3), u"dog");
    // Column 3 holds the second word, so the new text must show up as Word(2).
    list_->Entry(0)->SetAWordAsString(0, 3, u"wolf");
    EXPECT_EQ(list_->Entry(0)->Word(2), u"wolf");
}

} // namespace relationships_list_test
} // namespace kn
