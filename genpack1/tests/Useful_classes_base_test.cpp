/*
 * Checks the base layer for streams, comparisons and lists. Strings are stored as a 32-bit count
 * followed by UTF-16 units, and lists as a 32-bit count, in the sorting kind a sorted byte, and
 * then the items. Tests write to a TMemoryStream, rewind it and read it back, or build a damaged
 * stream by hand to see how reading fails. A small item class of 4 bytes stands in for real list
 * contents.
 */
#include "genpack1/Useful_classes_base.h"
#include "genpack1/tests/stream_bytes.h"
#include "platform/testing/allocation_tracking.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace kn {
namespace {

using test_support::Bytes;
using test_support::PutInt;

void Put(TMemoryStream& m, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes)
        m.WriteBuffer(&b, 1);
}

UnicodeString MessageOfRead(TMemoryStream& m, int32_t limit) {
    // Writing leaves the position at the end, so the stream must be rewound before it can be read.
    m.SetPosition(0);
    try {
        ReadAString(m, limit);
    } catch (const Exception& e) {
        return e.Message;
    }
    return u"no error";
}

TEST(StreamStrings, WritesCountThenUnits) {
    TMemoryStream m;
    EXPECT_TRUE(WriteAString(m, u"abc"));
    // The count is the number of units, not bytes: 3 little-endian in four bytes, then two bytes
    // for a unit, with no terminator.
    EXPECT_EQ(Bytes(m), (std::vector<uint8_t>{3, 0, 0, 0, 0x61, 0, 0x62, 0, 0x63, 0}));
    TMemoryStream empty;
    WriteAString(empty, u"");
    EXPECT_EQ(Bytes(empty), (std::vector<uint8_t>{0, 0, 0, 0}));
    empty.SetPosition(0);
    EXPECT_EQ(ReadAString(empty), u"");
    m.SetPosition(0);
    EXPECT_EQ(ReadAString(m), u"abc");
    TMemoryStream pair;
    WriteAString(pair, u"\U0001F600"); // a surrogate pair counts two units
    EXPECT_EQ(Bytes(pair)[0], 2);
}

TEST(StreamStrings, CountsOutsideTheLimitOrBeyondTheStreamRaise) {
    const int32_t limit = global_string_safety_limit;
    ASSERT_EQ(limit, 5000);
    TMemoryStream at_limit;
    WriteAString(at_limit, UnicodeString(5000, u'x'));
    at_limit.SetPosition(0);
    EXPECT_EQ(ReadAString(at_limit).size(), 5000u);

    TMemoryStream over;
    // Writing has no such limit: 5001 units go out without an error, and it is the reader that
    // refuses them.
    WriteAString(over, UnicodeString(5001, u'x'));
    EXPECT_EQ(MessageOfRead(over, limit), u"file read error (5001) : ReadAString");
    over.SetPosition(0);
    EXPECT_THROW(ReadAString(over), Exception);
    EXPECT_EQ(over.Position(), 4); // nothing read after the count

    TMemoryStream negative;
    PutInt(negative, -3);
    EXPECT_EQ(MessageOfRead(negative, limit), u"file read error (-3) : ReadAString");

    TMemoryStream longer;
    WriteAString(longer, UnicodeString(6000, u'y'));
    // A caller's own limit replaces the default, so 6000 units pass under 10000.
    EXPECT_EQ(MessageOfRead(longer, 10000), u"no error");

    TMemoryStream short_text;
    // Three units need 6 bytes but 4 follow. The count is within the limit, so this failure comes
    // from the missing text.
    PutInt(short_text, 3);
    Put(short_text, {0x61, 0, 0x62, 0});
    EXPECT_EQ(MessageOfRead(short_text, limit), u"file read error (3) : ReadAString");

    TMemoryStream short_count;
    // Half a count. The test asks just for some error, as the wording is not fixed for this case.
    Put(short_count, {1, 0});
    EXPECT_NE(MessageOfRead(short_count, limit), u"no error");
}

TEST(ComparisonFunctions, GiveMinusOneZeroOrOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Ordinal order: a is 0x61 and B is 0x42, so a comes later. LCIDStringComparison further down
    // puts the same pair the other way round.
    EXPECT_EQ(Compare2Strings(u"a", u"B"), 1);
    EXPECT_EQ(Compare2Strings(u"ab", u"abc"), -1);
    EXPECT_EQ(Compare2Strings(u"abc", u"abc"), 0);
    // Long shared starts, and units told apart by their value, not their bytes.
    EXPECT_EQ(Compare2Strings(u"/corpus/copy01/ca01.txt", u"/corpus/copy01/ca02.txt"), -1);
    EXPECT_EQ(Compare2Strings(u"/corpus/copy01/ca01.txt", u"/corpus/copy01/ca01.tx"), 1);
    // In little-endian memory 0x0100 is 00 01 and 0x00FF is FF 00, so a plain byte comparison
    // would answer the opposite. The next line is the mirror case.
    EXPECT_EQ(Compare2Strings(u"folder/\u0100", u"folder/\u00FF"), 1);
    EXPECT_EQ(Compare2Strings(u"folder/\u01FF", u"folder/\u0200"), -1);
    EXPECT_EQ(Compare2Strings(u"", u""), 0);
    // The first difference, c against d, decides; the later z against a has no say.
    EXPECT_EQ(Compare2Strings(u"abcz", u"abda"), -1);
    EXPECT_EQ(Compare2StringsCaseInsensitively(u"abc", u"ABC"), 0);
    EXPECT_EQ(Compare2StringsCaseInsensitively(u"\u00E9", u"\u00C9"), 0);
    EXPECT_EQ(Compare2StringsCaseInsensitively(u"abd", u"ABC"), 1);
    // NaN compares equal to anything here, so a sort over values with NaN gets no consistent order
    // from this function.
    EXPECT_EQ(CompareSingles(nan, 1.0f), 0);
    EXPECT_EQ(CompareSingles(1.0f, nan), 0);
    EXPECT_EQ(CompareDoubles(2.0, 1.0), 1);
    // Read as signed, 0xFFFFFFFF would be -1 and sort first.
    EXPECT_EQ(CompareCardinals(0xFFFFFFFFu, 1u), 1);
    EXPECT_EQ(CompareLongints(-1, 1), -1);
    // The low 32 bits of this value are zero, so a comparison cut to 32 bits would give -1.
    EXPECT_EQ(CompareInt64s(int64_t{1} << 40, 1), 1);
    EXPECT_EQ(CompareChars(u'a', u'B'), 1);
    EXPECT_EQ(CompareBytes(0xFF, 1), 1);
    EXPECT_EQ(ReversedComparisonInteger(-1), 1);
    EXPECT_EQ(CrudeStringComparison(u"abc", u"abd"), -1);
    // Comparison stops at the embedded zero, so the x behind it is not seen.
    EXPECT_EQ(CrudeStringComparison(std::u16string_view(u"ab\0x", 4), u"ab"), 0);
    EXPECT_GT(CrudeStringComparison(u"abc", u"ab"), 0);
    EXPECT_EQ(LCIDStringComparison(u"a", u"B", 0x0409), -1);
    // The last argument picks the field: long1 compares 9 with 3, long0 compares 1 with 2.
    EXPECT_EQ(Compare2LongintRecs({1, 9}, {2, 3}, t2_long1), 1);
    EXPECT_EQ(Compare2LongintRecs({1, 9}, {2, 3}, t2_long0), -1);
}

TEST(ComparisonFunctions, FrequencySignednessDiffersBetweenRecordKinds) {
    // The 3-cardinal kind compares freq as unsigned, where -1 becomes 4294967295 and beats 5. The
    // 2-cardinal kind below compares it as signed. A sort moved from one kind to the other would
    // change its order for negative values.
    const TIntegerAnd3CardinalsRec minus3{-1, {0, 0, 0}}, five3{5, {0, 0, 0}};
    EXPECT_EQ(CompareIntAnd3CardinalsFreq(minus3, five3), 1);
    const TIntegerAnd2CardinalsRec minus2{-1, {0, 0}}, five2{5, {0, 0}};
    EXPECT_EQ(CompareIntAnd2CardinalsFreq(minus2, five2), -1);
    EXPECT_EQ(CompareIntAnd3CardinalsCard3({0, {1, 2, 3}}, {0, {1, 2, 4}}), -1);
    EXPECT_EQ(Compare2CardinalsCard2({0, 0xFFFFFFFF}, {0, 1}), 1);
}

TEST(SwapHelpers, ExchangeContents) {
    UnicodeString a = u"a", b = u"b";
    ExchangeTwoStrings(a, b);
    EXPECT_EQ(a, u"b");
    T2_longint_rec x{1, 2}, y{3, 4};
    ExchangeTwoDoubleLongintRecs(x, y);
    EXPECT_EQ(x.long0, 3);
    EXPECT_EQ(y.long1, 2);
}

// A test item of 4 bytes.
class TTestItem : public TUsefulBaseListObject {
public:
    TTestItem() = default;
    explicit TTestItem(int32_t v) : value(v) {}
    // A short read returns false, which is how the list learns that an item is cut off.
    bool ReadFromStream(TStream& s) override { return s.Read(&value, 4) == 4; }
    bool SaveToStream(TStream& s) override { return s.Write(&value, 4) == 4; }
    int32_t value = 0;
};
// Has a class other than the one the lists are set up for; it serves the class check on saving.
class TOtherItem : public TUsefulBaseListObject {};

// The 4 is the size of an item in the stream. It lets a list weigh its count against the bytes
// left before making items.
constexpr TUsefulBaseListObjectClass kTestItem = ListObjectClassOf<TTestItem>(4);

int CompareTestItems(void* a, void* b) {
    return CompareLongints(static_cast<TTestItem*>(a)->value, static_cast<TTestItem*>(b)->value);
}

// An empty slot shows as -1, so test values should not be -1 themselves.
std::vector<int32_t> Values(const TUsefulBaseList& list) {
    std::vector<int32_t> v;
    for (int i = 0; i < list.Count(); ++i)
        v.push_back(list.Item(i) ? static_cast<TTestItem*>(list.Item(i))->value : -1);
    return v;
}

TEST(BaseLists, SortedByteFollowsTheCount) {
    TUsefulBaseListSorts list(kTestItem);
    TMemoryStream before;
    EXPECT_TRUE(list.SaveToStream(before));
    EXPECT_EQ(Bytes(before), (std::vector<uint8_t>{0, 0, 0, 0, 0}));
    // Sorting an empty list still sets the flag, as the last byte shows.
    list.Sort(&CompareTestItems);
    TMemoryStream after;
    list.SaveToStream(after);
    EXPECT_EQ(Bytes(after), (std::vector<uint8_t>{0, 0, 0, 0, 1}));
    list.Clear();
    EXPECT_FALSE(list.sorted);
}

TEST(BaseLists, ReadingAppendsAndStopsAtTheFirstFailedItem) {
    TUsefulBaseListSorts list(kTestItem);
    list.Add(new TTestItem(3));
    list.Add(new TTestItem(1));
    TMemoryStream m;
    list.SaveToStream(m);
    // Each of the two reads starts from the same two stored items and adds them to what is there:
    // 2 + 2 + 2 gives 6.
    m.SetPosition(0);
    EXPECT_TRUE(list.ReadFromStream(m));
    m.SetPosition(0);
    EXPECT_TRUE(list.ReadFromStream(m));
    EXPECT_EQ(Values(list), (std::vector<int32_t>{3, 1, 3, 1, 3, 1}));

    TMemoryStream cut;
    // The count claims 5 items, 20 bytes, but 10 follow: two whole items and half of a third.
    PutInt(cut, 5);
    PutInt(cut, 7);
    PutInt(cut, 8);
    Put(cut, {1, 2}); // the third item is short
    cut.SetPosition(0);
    TUsefulBaseList fixed_size(kTestItem);
    EXPECT_FALSE(fixed_size.ReadFromStream(cut));
    EXPECT_EQ(fixed_size.Count(), 0); // refused at the count
    cut.SetPosition(0);
    // With -1 as the size there is nothing to weigh the count against, so items are read one by
    // one until the third fails. That item stays in the list, so a caller that gets false must not
    // take the contents as complete.
    TUsefulBaseList varying_size(ListObjectClassOf<TTestItem>(-1));
    EXPECT_FALSE(varying_size.ReadFromStream(cut));
    EXPECT_EQ(varying_size.Count(), 3); // the failed item, and no blank items after it

    TUsefulBaseList none(kTestItem);
    TMemoryStream two_bytes;
    Put(two_bytes, {1, 0});
    two_bytes.SetPosition(0);
    EXPECT_FALSE(none.ReadFromStream(two_bytes));
    EXPECT_EQ(none.Count(), 0);
}

TEST(BaseLists, HugeCountIsRefusedBeforeAllocating) {
    TUsefulBaseListSorts list(kTestItem);
    TMemoryStream m;
    // The largest positive count would need about 8 GB of items, while 8 bytes follow the sorted
    // byte.
    PutInt(m, 2147483647);
    Put(m, {0});
    PutInt(m, 1);
    PutInt(m, 2);
    m.SetPosition(0);
    kn::test_support::AllocationScope scope;
    const bool ok = list.ReadFromStream(m);
    // The allocation count is taken before the EXPECT lines, which could allocate memory
    // themselves.
    const uint64_t allocations = scope.Count();
    EXPECT_FALSE(ok);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(allocations, 0u);
}

TEST(BaseLists, ReduceRemoveDuplicatesReverseAndClassCheck) {
    TUsefulBaseListSorts list(kTestItem);
    for (int32_t v : {5, 5, 4, 3, 2})
        list.Add(new TTestItem(v));
    list.RemoveDuplicates(); // the base comparison never finds two equal
    EXPECT_EQ(list.Count(), 5);
    // This turns the present order round without comparing: 5, 5, 4, 3, 2 becomes 2, 3, 4, 5, 5.
    // ReduceTo then keeps the front of the list.
    list.ReverseTheSort();
    EXPECT_EQ(Values(list), (std::vector<int32_t>{2, 3, 4, 5, 5}));
    list.ReduceTo(2);
    EXPECT_EQ(Values(list), (std::vector<int32_t>{2, 3}));
    EXPECT_TRUE(list.IndexAssignedOK(1));
    list.FreeAndNilOne(1);
    EXPECT_FALSE(list.IndexAssignedOK(1));
    EXPECT_FALSE(list.IndexAssignedOK(-1));

    TUsefulBaseList mixed(kTestItem);
    mixed.Add(new TTestItem(1));
    // Add takes an item of the wrong class without complaint; the mismatch shows when the list is
    // saved.
    mixed.Add(new TOtherItem());
    TMemoryStream m;
    EXPECT_THROW(mixed.SaveToStream(m), EInvalidCast);
}

} // namespace
} // namespace kn
