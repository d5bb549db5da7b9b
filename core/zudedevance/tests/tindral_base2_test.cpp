#include "core/zudedevance/tindral_base2.h"
#include "platform/testing/allocation_tracking.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

std::vector<std::uint8_t> BytesOf(TMemoryStream& stream) {
    const auto* p = static_cast<const std::uint8_t*>(stream.Memory());
    return {p, p + stream.Size()};
}

TUnusedFileRec Unused(const UnicodeString& name, std::int32_t words, double date) {
    TUnusedFileRec e;
    e.old.Juliandate = date;
    e.old.wordcount = words;
    e.filename = name;
    return e;
}

template <class T> void Put(TMemoryStream& stream, const T& value) {
    stream.WriteBuffer(&value, sizeof value);
}

TEST(TUnusedFileList, AnEmptyListIsTheLargestCountAndAVersionAndReadsBackEmptyWithVersionZero) {
    TUnusedFileList list;
    TMemoryStream stream;
    ASSERT_TRUE(list.SaveToStream(stream, true));
    EXPECT_EQ(BytesOf(stream), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x00, 0x00, 0x00}));

    TUnusedFileList back;
    back.AddOne(Unused(u"kept.txt", 3, 1.0));
    stream.SetPosition(0);
    ASSERT_TRUE(back.ReadFromStream(stream, true));
    EXPECT_EQ(back.Count(), 1); // reading appends
    EXPECT_EQ(back.version_num(), 0);
    EXPECT_EQ(stream.BytesLeft(), 0);
}

TEST(TUnusedFileList, EntriesWithNamesSaveAndReadBackFieldByField) {
    TUnusedFileList list;
    list.AddOne(Unused(u"/corpus/a.txt", 120, 2459000.5));
    list.AddOne(Unused(u"/corpus/é b.txt", 0, 0.0));
    TMemoryStream stream;
    ASSERT_TRUE(list.SaveToStream(stream, false));
    const auto bytes = BytesOf(stream);
    ASSERT_GE(bytes.size(), 8u + 56u);
    std::int32_t count = 0, version = 0;
    std::memcpy(&count, bytes.data(), 4);
    std::memcpy(&version, bytes.data() + 4, 4);
    EXPECT_EQ(count, -2);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(bytes.size(), 8u + 2 * (56u + 4u) + 2 * (13u + 15u));

    TUnusedFileList back;
    stream.SetPosition(0);
    ASSERT_TRUE(back.ReadFromStream(stream, false));
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.version_num(), 1);
    for (std::int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back.GetEntry(i).filename, list.GetEntry(i).filename);
        EXPECT_EQ(back.GetEntry(i).old.wordcount, list.GetEntry(i).old.wordcount);
        EXPECT_EQ(back.GetEntry(i).old.Juliandate, list.GetEntry(i).old.Juliandate);
    }
}

TEST(TUnusedFileList, ANonNegativeCountReadsEntriesWithoutNamesAndVersionZero) {
    TMemoryStream stream;
    Put(stream, std::int32_t{2});
    TUnusedFileRecOLd rec{};
    rec.wordcount = 77;
    rec.Juliandate = 3.5;
    Put(stream, rec);
    rec.wordcount = 78;
    Put(stream, rec);
    stream.SetPosition(0);

    TUnusedFileList list;
    ASSERT_TRUE(list.ReadFromStream(stream, false));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.version_num(), 0);
    EXPECT_EQ(list.GetEntry(0).old.wordcount, 77);
    EXPECT_EQ(list.GetEntry(1).old.wordcount, 78);
    EXPECT_EQ(list.GetEntry(1).old.Juliandate, 3.5);
    EXPECT_TRUE(list.GetEntry(0).filename.empty());
    EXPECT_EQ(stream.BytesLeft(), 0);
}

TEST(TUnusedFileList, AHugeNegativeCountInAShortStreamReadsFalseWithoutAllocating) {
    TMemoryStream stream;
    Put(stream, std::int32_t{-1000000});
    Put(stream, std::int32_t{1});
    const std::uint8_t rest[12] = {};
    stream.WriteBuffer(rest, sizeof rest);
    ASSERT_EQ(stream.Size(), 20);
    stream.SetPosition(0);

    TUnusedFileList list;
    test_support::AllocationScope allocations;
    EXPECT_FALSE(list.ReadFromStream(stream, false));
    EXPECT_EQ(allocations.Count(), 0u);
    EXPECT_EQ(list.Count(), 0);
}

TEST(TUnusedFileList, ReadingStopsAtTheFirstShortEntry) {
    // Three entries with three-letter and five-letter names: 8 bytes of
    // count and version, then 56 + 4 + 6, 56 + 4 + 6 and 56 + 4 + 10.
    TUnusedFileList list;
    for (const char16_t* name : {u"one", u"two", u"three"})
        list.AddOne(Unused(name, 1, 1.0));
    TMemoryStream full;
    ASSERT_TRUE(list.SaveToStream(full, false));
    const auto bytes = BytesOf(full);
    ASSERT_EQ(bytes.size(), 210u);

    struct Case {
        std::size_t cut; // bytes kept
        std::int32_t entries;
    };
    const Case cases[] = {
        {208, 2}, // inside the third name
        {200, 2}, // the third name's count without its units
        {190, 2}, // inside the third record, past the count test
        {170, 0}, // too short for three entries at all: nothing is made
    };
    for (const Case& c : cases) {
        TMemoryStream cut;
        cut.WriteBuffer(bytes.data(), static_cast<std::int64_t>(c.cut));
        cut.SetPosition(0);
        TUnusedFileList back;
        EXPECT_FALSE(back.ReadFromStream(cut, false)) << c.cut;
        EXPECT_EQ(back.Count(), c.entries) << c.cut;
    }
}

TEST(TUnusedFileList, LookupsSortingAndClear) {
    TUnusedFileList list;
    list.AddOne(Unused(u"b.txt", 2, 0));
    list.AddOne(Unused(u"A.txt", 1, 0));
    list.AddOne(Unused(u"a.txt", 3, 0));
    EXPECT_EQ(list.IndexOfAFilename(u"a.txt"), 2);
    EXPECT_EQ(list.IndexOfAFilename(u"B.TXT"), -1); // names are case-sensitive files
    EXPECT_EQ(list.GetEntry(3).old.wordcount, 0);
    EXPECT_EQ(list.GetEntry(-1).filename, u"");

    list.SortAlphabetically();
    EXPECT_EQ(list.GetEntry(0).filename, u"A.txt");
    EXPECT_EQ(list.GetEntry(1).filename, u"a.txt");
    EXPECT_EQ(list.GetEntry(2).filename, u"b.txt");

    list.Setversion_num(0);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.version_num(), 1);
}

TEST(TOtherFileDetailsList, GetDetailsCopiesAnItemAndLeavesTheRecordAloneOutOfRange) {
    TOtherFileDetailsList list;
    EXPECT_EQ(list.AddOne({u"the line", u"/x/one.txt"}), 0);
    EXPECT_EQ(list.AddOne({u"another", u"/x/two.txt"}), 1);
    TOtherFilename_Details_Rec e{u"untouched", u"untouched"};
    list.GetDetails(1, e);
    EXPECT_EQ(e.aline, u"another");
    EXPECT_EQ(e.source_file, u"/x/two.txt");
    list.FreeAndNilOne(1);
    list.GetDetails(1, e);
    list.GetDetails(5, e);
    EXPECT_EQ(e.aline, u"another");
}

TEST(TConcEntryMergeRecList, IndexOfNFindsTheFirstHolderOfTheNumber) {
    TConcEntryMergeRecList list;
    list.AddOne({4, u"/a.txt", u"cat"});
    list.AddOne({7, u"/b.txt", u"dog"});
    list.AddOne({7, u"/c.txt", u"cow"});
    EXPECT_EQ(list.IndexOfN(7), 1);
    EXPECT_EQ(list.IndexOfN(5), -1);
    list.Clear();
    EXPECT_EQ(list.IndexOfN(4), -1);
}

} // namespace
} // namespace kn
