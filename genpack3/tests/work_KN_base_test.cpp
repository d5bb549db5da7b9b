/*
 * Exercises the base class of result lists through a small three-column list, covering its rows
 * and capacity, its saved block, the private data of a row, and sorting on up to three levels. The
 * test list supplies what the base asks of a derived class: it frees rows, picks a comparison per
 * column, and loads the value that the comparisons measure against. For a sort, SortOn sets column
 * and direction per level, DoASort hands the range to the base, and the base calls back into
 * SetBase, MadeSortKeys and the comparisons, which count their calls. Storage tests write to
 * memory streams and check both raw bytes and what a second list reads back.
 */
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_ruZadav.h"
#include "genpack3/work_KN_base.h"
#include "platform/rtl/exceptions.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace kn {
namespace {

// A row of three columns: 1 an integer, 2 a float, 3 a word.
class TTestRow : public TKNBaseListObject {
public:
    TTestRow(TKNBaseDataClass* list, std::int32_t i_, float f_, UnicodeString w_)
        : TKNBaseListObject(list, nullptr), i(i_), f(f_), w(std::move(w_)) {}
    std::int32_t i;
    float f;
    UnicodeString w;
};

// A tool-like list: frees its rows in Remove and installs a comparison per
// column through Set1Sort and SetBase.
class TTestList : public TKNBaseDataClass {
public:
    // The base is told the list kind here; the same lt_word_list is used by the hand-written
    // blocks and the extension test below.
    TTestList() : TKNBaseDataClass(nullptr, grid_zudedevance, lt_word_list, 0) {}
    // Clear has to run in this destructor: a virtual call made from here still reaches this
    // class's Remove, whereas from the base destructor it would reach only the base's version,
    // which does not free the row.
    ~TTestList() override { Clear(); }

    // The pointer is fetched before the base closes the gap, since afterwards the index names
    // another row. A bad index gives null here and then raises in the base, so the delete is not
    // reached; an emptied slot deletes null, which does nothing.
    void Remove(std::int32_t index) override {
        TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
        TKNBaseDataClass::Remove(index);
        delete row;
    }
    // Column 4 lies after the three data columns. The creation test looks for it as the set
    // column, and a version 1 category, which has no column of its own, lands in it.
    std::int32_t PredefinedSetColumnNumber() override { return 4; }
    // The first argument is ignored: columns come from the settings made by Set1Sort. Both start
    // and finish are included in the range, so a whole list is 0 to Count() - 1.
    void DoASort(std::int32_t, std::int32_t start, std::int32_t finish) override { SortThem(start, finish); }

    // The base call goes first because the switch reads sort_ints[level], not the column argument.
    // Each comparison is bound to this object, so it must not be used after the list is gone. A
    // column other than 1 to 3 gets null, which the sort treats as a level without comparison.
    T3Boolean Set1Sort(TSortLevel level, std::int32_t column) override {
        const T3Boolean r = TKNBaseDataClass::Set1Sort(level, column);
        switch (KNSortSettings.sort_ints[level]) {
        case 1:
            KNSortComparisons.mainsorts[level] = TKNBaseListSortCompare::Of<&TTestList::CompareInt>(this);
            break;
        case 2:
            KNSortComparisons.mainsorts[level] = TKNBaseListSortCompare::Of<&TTestList::CompareFloat>(this);
            break;
        case 3:
            KNSortComparisons.mainsorts[level] = TKNBaseListSortCompare::Of<&TTestList::CompareWord>(this);
            break;
        default:
            KNSortComparisons.mainsorts[level] = nullptr;
        }
        return r;
    }
    // Stores the reference value of one row for a level; CompareInt, CompareFloat and CompareWord
    // then measure other rows against it. It must choose by the same column number as Set1Sort, or
    // a comparison would read a stale reference value.
    void SetBase(TKNBaseListObject* row, TSortLevel level) override {
        auto* r = static_cast<TTestRow*>(row);
        switch (KNSortSettings.sort_ints[level]) {
        case 1:
            base_compare_int = r->i;
            break;
        case 2:
            base_compare_float = r->f;
            break;
        default:
            base_compare_string = r->w;
        }
    }

    // Keys of the integer column when keyed: the integer's bits, highest
    // byte first, with the sign bit flipped so that the bytes order as the
    // integers do.
    bool MadeSortKeys(TSortLevel level, TKNBaseListObject* const* rows, std::int32_t count,
                      TSortKeys& keys) override {
        // Returning false leaves the level to its comparison. That happens for lists not switched
        // to keys and for the float and word columns, so a keyed list can still sort its second
        // level on words.
        if (!keyed || KNSortSettings.sort_ints[level] != 1)
            return false;
        // Counted only when keys are really made, which lets a test tell one keying per sort from
        // several.
        ++keyings;
        for (std::int32_t n = 0; n < count; ++n) {
            // Worked values: -1 is FFFFFFFF and becomes 7FFFFFFF, 0 becomes 80000000 and 1 becomes
            // 80000001, so as unsigned bytes -1 comes before 0 and 0 before 1.
            const auto bits = static_cast<std::uint32_t>(static_cast<TTestRow*>(rows[n])->i) ^ 0x80000000u;
            for (const int shift : {24, 16, 8, 0})
                keys.bytes += static_cast<char>(bits >> shift);
            // Each row's key is closed separately and in the order of rows, so key n belongs to
            // rows[n].
            keys.EndKey();
        }
        return true;
    }

    // Calls are counted under the stage being sorted and the column less one, so
    // calls[second_sort][0] means integer comparisons made for the second level. The answer is the
    // sign of this row against the value SetBase stored.
    std::int32_t CompareInt(void* row) {
        ++calls[FSortStage][0];
        return IntegerComparison(static_cast<TTestRow*>(row)->i);
    }
    std::int32_t CompareFloat(void* row) {
        ++calls[FSortStage][1];
        return FloatComparison(static_cast<TTestRow*>(row)->f);
    }
    std::int32_t CompareWord(void* row) {
        ++calls[FSortStage][2];
        return BaseStringComparison(static_cast<TTestRow*>(row)->w);
    }

    // The cast is unchecked, so it holds only while the list contains nothing but TTestRow
    // objects; n must be a valid index and the slot must not be null.
    TTestRow* Row(std::int32_t n) const { return static_cast<TTestRow*>(Get(n)); }
    // The new row belongs to the list from here on and is freed by Remove.
    void AddRow(std::int32_t i, float f = 0, UnicodeString w = {}) {
        Add(new TTestRow(this, i, f, std::move(w)));
    }
    // Reads through each slot, so it must not be called while a slot is null; the Pack test calls
    // it only after packing.
    std::vector<std::int32_t> Ints() const {
        std::vector<std::int32_t> r;
        for (std::int32_t n = 0; n < Count(); ++n)
            r.push_back(Row(n)->i);
        return r;
    }
    // Both arrays are indexed by level, so main_sort to third_sort must run from 0 to 2. Column 0
    // leaves a level without a comparison, which is how a test asks for fewer than three levels.
    void SortOn(std::array<std::int32_t, 3> columns, std::array<bool, 3> ascending) {
        for (int l = main_sort; l <= third_sort; ++l) {
            Set1Sort(static_cast<TSortLevel>(l), columns[l]);
            SetSortAscending(static_cast<TSortLevel>(l), ascending[l]);
        }
    }

    // Comparison calls per sort stage and column.
    std::array<std::array<int, 3>, 3> calls{};
    // Off by default, so that tests which count comparisons see the sort working without keys.
    bool keyed = false;
    int keyings = 0;
};

std::unique_ptr<TTestList> NewList() {
    return CreateKNList<TTestList>();
}

// Copies the stream from its first byte whatever the current position, and leaves that position
// alone.
std::string Bytes(TMemoryStream& s) {
    return std::string(static_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

// Copied with memcpy because the offsets used are often not multiples of four, 15 for example. The
// caller must make sure that four bytes are there.
std::int32_t Int32At(const std::string& b, std::size_t at) {
    std::int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// A stream that accepts no byte.
class TRefusingStream : public TStream {
public:
    int64_t Read(void*, int64_t) override { return 0; }
    // Answers that zero bytes were written instead of raising, so a saver notices the failure only
    // by checking the count.
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Seek(int64_t, TSeekOrigin) override { return 0; }
};

// Catches only Exception and its descendants; anything else goes on to the test framework. When
// nothing is raised, the fixed text makes a comparison with an expected message fail readably.
template <class F> UnicodeString MessageOf(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message;
    }
    return u"(nothing raised)";
}

// A list of one kind overriding a few of the base's kind-specific operations.
class TCloudList : public TTestList {
public:
    TWordFreqAndSourceNum GetNextCloudDatum() override {
        // The cursor moves on even past the last row, so repeated calls go on returning an empty
        // datum. Source numbers start at 1: row 0 gives n = 0 and source_num 1.
        const std::int32_t n = cloudData.nextWordCloudNum++;
        if (n >= Count())
            return {};
        return {Row(n)->w, Row(n)->i, n + 1};
    }
    bool CloudDataNeedsSorting() override { return true; }
    void AdjustStopListWordLengths(std::int32_t row) override { stopped.push_back(row); }
    // Keeps the row numbers passed in, so a test can see that a call through the base reference
    // arrived here.
    std::vector<std::int32_t> stopped;
};

TEST(ResultListCreation, KindSpecificOperationsAnswerAsAListWithoutSuchDataInTheBase) {
    auto owned = NewList();
    owned->AddRow(3, 0, u"w");
    // The calls go through a reference to the base, as in code that does not know the kind of
    // list. One row is present so that row 0 is a real row and the empty answers do not come
    // merely from an empty list.
    TKNBaseDataClass& list = *owned;
    list.AdjustStopListWordLengths(0);
    list.DoAnyFreqSorting();
    list.RecomputeTokens();
    list.SetPrefixAsWString(0, 1, u"pre");
    EXPECT_TRUE(list.TimeLineDataDateHeaders(TTimeLineDataRec{}).empty());
    EXPECT_EQ(list.GetAFileStatus(0, false), fs_unknown);
    // Setting a status is accepted but kept nowhere: the next line still gets fs_unknown.
    list.SetAFileStatus(0, false, fs_moved);
    EXPECT_EQ(list.GetAFileStatus(0, false), fs_unknown);
    EXPECT_EQ(list.ALineAsTextOnly(u"a <b>line</b>"), u"a <b>line</b>");
    EXPECT_FALSE(list.CloudDataNeedsSorting());
    EXPECT_FALSE(list.DataHasAssociatedIndexData());
    for (const TWordFreqAndSourceNum& d : {list.GetOneCloudDatum(0), list.GetNextCloudDatum()})
        EXPECT_TRUE(d.w.empty() && d.f == 0 && d.source_num == 0);
    // The base answers with an empty string list and not with null, so callers may ask for Count()
    // without a check.
    for (const auto& strings : {list.LemmaListFromThisList(), list.SearchWordsAsStringlist()}) {
        ASSERT_NE(strings, nullptr);
        EXPECT_EQ(strings->Count(), 0);
    }
    TStringList lines;
    lines.Add(u"word");
    // The return value is the number of rows imported, and the row added above must still be the
    // only one.
    EXPECT_EQ(list.ImportDataFromStringList(lines, 1), 0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.LemmaWordColumn(), -1);

    // Code holding the base reaches a list's own versions.
    auto cloud = CreateKNList<TCloudList>();
    cloud->AddRow(5, 0, u"five");
    TKNBaseDataClass& base = *cloud;
    EXPECT_TRUE(base.CloudDataNeedsSorting());
    const TWordFreqAndSourceNum first = base.GetNextCloudDatum();
    EXPECT_EQ(first.w, u"five");
    EXPECT_EQ(first.f, 5);
    EXPECT_EQ(first.source_num, 1);
    // The single row was used up by the call before, so the cursor is now at 1, equal to Count(),
    // and the datum is empty.
    EXPECT_TRUE(base.GetNextCloudDatum().w.empty());
    base.AdjustStopListWordLengths(0);
    EXPECT_EQ(cloud->stopped, std::vector<std::int32_t>{0});
}

// ---------------------------------------------------------------------------
// Rows

TEST(ResultListCreation, ANewListIsEmptyWithItsSetColumnAndFindsNothing) {
    auto list = NewList();
    EXPECT_EQ(list->Count(), 0);
    // No room is reserved up front; the first append takes the capacity from 0 to 4.
    EXPECT_EQ(list->Capacity(), 0);
    EXPECT_EQ(list->DataMainColumn(), -1);
    EXPECT_EQ(list->current_grid_row, -1);
    EXPECT_EQ(list->decimal_places_string, u"00");
    EXPECT_EQ(list->cloudData.word_column, 1);
    EXPECT_EQ(list->cloudData.lowest_frequency, 2147483647);
    EXPECT_TRUE(list->allow_freq_conversion);
    EXPECT_EQ(list->ListBusy(), no_action);
    EXPECT_TRUE(list->IsASetColumnColumn(4)) << "the list's predefined set column";
    // The 4 comes from PredefinedSetColumnNumber of the derived class. A base constructor cannot
    // reach that override, so the number has to be fetched after construction.
    EXPECT_EQ(list->ColumnSetnums().CurrentItemValue(), 4);
    // A byte comparison covers padding as well as fields, so the two settings must be filled or
    // copied as whole blocks.
    EXPECT_EQ(std::memcmp(&list->LastKNSortSettings, &list->KNSortSettings, sizeof(TSortSettings)), 0);
    EXPECT_EQ(list->WordsAndTagsDisplayer().WordChunks().Count(), 0);
    EXPECT_EQ(list->SortAndTagList(), nullptr);
    TTestRow row(list.get(), 1, 0, u"a");
    EXPECT_EQ(list->CompareWordsFunct(&row), -1) << "a list without its own comparison finds nothing";
    EXPECT_EQ(list->FindWordPosFunct[1](&row, true, true, false), -1);
}

TEST(ResultListRows, CapacityGrowsByFourThenSixteenThenAQuarter) {
    // Growth depends on the capacity that has just filled up: 0, 4 and 8 grow by 4; 12, 28, 44 and
    // 60 by 16; from 76 on by a quarter, rounded down. So 76 + 19 = 95, 95 + 23 = 118 and 118 + 29
    // = 147.
    auto list = NewList();
    const std::vector<std::pair<int, int>> appends_capacity = {{1, 4},     {5, 8},     {9, 12},   {13, 28},
                                                               {29, 44},   {61, 76},   {77, 95},  {96, 118},
                                                               {100, 118}, {118, 118}, {119, 147}};
    for (const auto& [appends, capacity] : appends_capacity) {
        // One list is used throughout and only ever grows, so the counts in the table must ascend.
        // The pair 118, 118 checks that a list exactly full has not grown yet.
        while (list->Count() < appends)
            list->AddRow(list->Count());
        EXPECT_EQ(list->Capacity(), capacity) << "after " << appends << " appends";
    }
}

TEST(ResultListRows, InsertOutsideTheRowsRaisesAndChangesNothing) {
    auto list = NewList();
    for (int i = 0; i < 3; ++i)
        list->AddRow(i);
    // This row lives on the stack, so it must never stay in the list, whose Remove would delete
    // it. Both insertions therefore have to fail before storing the pointer.
    TTestRow stray(list.get(), 9, 0, {});
    EXPECT_EQ(MessageOf([&] { list->Insert(-1, &stray); }), u"Inserting entry -1 (Count=3)");
    EXPECT_EQ(MessageOf([&] { list->Insert(4, &stray); }), u"Inserting entry 4 (Count=3)");
    EXPECT_EQ(list->Ints(), (std::vector<std::int32_t>{0, 1, 2}));

    // An index equal to Count() is allowed and appends.
    EXPECT_EQ(list->Insert(3, new TTestRow(list.get(), 3, 0, {})), 3);
    // The answer is the number of rows before the insertion, not the index: inserting at 0 into
    // four rows returns 4. For the append above both readings give 3.
    EXPECT_EQ(list->Insert(0, new TTestRow(list.get(), -1, 0, {})), 4);
    EXPECT_EQ(list->Ints(), (std::vector<std::int32_t>{-1, 0, 1, 2, 3}));
}

TEST(ResultListRows, RemoveMovesTheFollowingRowsDownAndRefusesBadIndexes) {
    auto list = NewList();
    for (int i = 0; i < 3; ++i)
        list->AddRow(i);
    // The message shows the index as passed and the count at that moment. The expected rows 1 and
    // 2 after the next removal also prove that neither failed call took a row away.
    EXPECT_EQ(MessageOf([&] { list->Remove(3); }), u"Removing entry 3 (Count=3)");
    EXPECT_EQ(MessageOf([&] { list->Remove(-1); }), u"Removing entry -1 (Count=3)");
    list->Remove(0);
    EXPECT_EQ(list->Ints(), (std::vector<std::int32_t>{1, 2}));
    // Index 1 is now the last row, so nothing has to move down.
    list->Remove(1);
    EXPECT_EQ(list->Ints(), (std::vector<std::int32_t>{1}));
}

TEST(ResultListRows, CapacityOutsideItsRangeRaises) {
    auto list = NewList();
    for (int i = 0; i < 3; ++i)
        list->AddRow(i);
    // 134217728 is 2 to the 27th power and is refused as too large; 2 is refused because three
    // rows are in the list.
    EXPECT_EQ(MessageOf([&] { list->SetCapacity(134217728); }), u"NewCapacity 134217728");
    EXPECT_EQ(MessageOf([&] { list->SetCapacity(2); }), u"NewCapacity 2");
    // The refused calls leave the 4 places made by the first append.
    EXPECT_EQ(list->Capacity(), 4);
    // A capacity equal to the row count is the smallest one allowed and must not lose a row.
    list->SetCapacity(3);
    EXPECT_EQ(list->Ints(), (std::vector<std::int32_t>{0, 1, 2}));
}

// A long list's pointers are mapped on their own past a megabyte: rows
// keep their order as the room grows past that, and when it is set to the
// rows again.
TEST(ResultListRows, ALongListKeepsItsRowsAsItsRoomGrowsAndShrinks) {
    auto list = NewList();
    constexpr std::int32_t kRows = 200000; // 1.6 MB of pointers
    std::vector<std::int32_t> expected;
    for (std::int32_t i = 0; i < kRows; ++i) {
        list->AddRow(i);
        expected.push_back(i);
    }
    // Spare room has to exist at this point, or setting the capacity to the count below would not
    // shrink anything.
    EXPECT_GT(list->Capacity(), kRows);
    EXPECT_EQ(list->Ints(), expected);
    // Inserting at the front shifts each of the 200000 pointers by one place, so a move over the
    // whole block is tested too.
    list->Insert(0, new TTestRow(list.get(), -1, 0, {}));
    expected.insert(expected.begin(), -1);
    list->SetCapacity(list->Count());
    EXPECT_EQ(list->Capacity(), kRows + 1);
    EXPECT_EQ(list->Ints(), expected);
    // After the shrink the list is exactly full at 200001 rows, so this append has to grow it once
    // more and carry the rows over.
    list->AddRow(kRows);
    expected.push_back(kRows);
    EXPECT_EQ(list->Ints(), expected);
}

TEST(ResultListRows, PackDropsEmptySlotsKeepingTheOrder) {
    auto list = NewList();
    for (int i = 0; i < 7; ++i)
        list->AddRow(i);
    // Two separate gaps: row 3 moves down by one place, row 6 by two, from slot 6 to slot 4. The
    // row is deleted first and its slot emptied at once, so that no later step follows a pointer
    // to freed memory.
    for (int slot : {2, 5}) {
        delete list->Get(slot);
        list->Put(slot, nullptr);
    }
    list->Pack();
    EXPECT_EQ(list->Ints(), (std::vector<std::int32_t>{0, 1, 3, 4, 6}));
}

TEST(ResultListRows, RowsAreFoundByReference) {
    auto list = NewList();
    for (int i = 0; i < 3; ++i)
        list->AddRow(i);
    // Never added to the list, so a search by pointer has to miss it. Find_an_Entry returns the
    // row itself or null, where IndexOf returns an index or -1.
    TTestRow stray(list.get(), 9, 0, {});
    EXPECT_EQ(list->IndexOf(list->Get(2)), 2);
    EXPECT_EQ(list->IndexOf(&stray), -1);
    EXPECT_EQ(list->Find_an_Entry(list->Get(1)), list->Get(1));
    EXPECT_EQ(list->Find_an_Entry(&stray), nullptr);
}

// ---------------------------------------------------------------------------
// The base block

TEST(ResultListBlock, RoundTripsFormulasHeadingsAndStoredListInformation) {
    auto list = NewList();
    TGrid_head32 freq{};
    freq.heading = u"Freq.";
    freq.original_column = 3;
    list->GridHeadings()->AddOne(freq);
    // The headings are passed to the translation, so the column has to be added before it.
    list->ParseFormulaHandler().Translate_A_String(*list->GridHeadings(), u"1+2");
    list->StoredListInfo().data.matchlist_filename = u"match.txt";
    list->StoredListInfo().SetLifetimezaps(7);
    list->SetIsAMWUlist(true);
    // The rows serve only to give the block an entry count: further down GetEntries must be 2 in
    // the copy.
    list->AddRow(1);
    list->AddRow(2);

    TMemoryStream s;
    ASSERT_TRUE(list->SaveToStream(s));
    const std::string b = Bytes(s);
    // The last four bytes are the end marker 6789, hex 1A85, lowest byte first. The length is
    // given to the string because the literal contains zero bytes.
    EXPECT_EQ(b.substr(b.size() - 4), std::string("\x85\x1A\x00\x00", 4));

    auto copy = NewList();
    s.SetPosition(0);
    ASSERT_TRUE(copy->ReadFromStream(s));
    // The reader must take the marker as well and stop exactly behind it, or whatever a list
    // stores after this block would be read from the wrong place.
    EXPECT_EQ(s.Position(), s.Size());
    ASSERT_EQ(copy->ParseFormulaHandler().Original_Strings.Count(), 1);
    EXPECT_EQ(copy->ParseFormulaHandler().Original_Strings[0], u"1+2");
    ASSERT_EQ(copy->GridHeadings()->Count(), 1);
    EXPECT_EQ(copy->GridHeadings()->GetAHeading(0), u"Freq.");
    const TStoredListInfoHolder& info = copy->StoredListInfo();
    EXPECT_EQ(info.data.matchlist_filename, u"match.txt");
    EXPECT_EQ(info.GetLifetimezaps(), 7);
    EXPECT_TRUE(copy->GetISaMWUList());
    // The test never sets this flag. A plain holder has it off, as the private data test shows
    // with a saved form one byte shorter.
    EXPECT_TRUE(info.GetCanSaveDeleted());
    EXPECT_EQ(info.GetEntries(), 2);
    EXPECT_EQ(copy->GetVersionNumber(), 21);
}

TEST(ResultListBlock, SavedVersionIsAtLeastTwentyOne) {
    // The written version is the larger of the stored one and 21: 3 and 10 are raised to 21, while
    // 25 is kept and not lowered.
    for (const auto& [stored, written] : std::vector<std::pair<int, int>>{{3, 21}, {10, 21}, {25, 25}}) {
        auto list = NewList();
        list->SetVersionNumber(stored);
        TMemoryStream s;
        ASSERT_TRUE(list->SaveToStream(s));
        auto copy = NewList();
        s.SetPosition(0);
        ASSERT_TRUE(copy->ReadFromStream(s));
        EXPECT_EQ(copy->GetVersionNumber(), written) << "stored " << stored;
    }
}

// A block as an older program wrote it: no end marker below version 10.
void WriteOldBlock(TStream& s, std::int32_t version) {
    // The three parts must go out in the order in which ReadFromStream takes them. The version
    // travels in the last of them, so a reader knows only after that part whether a marker has to
    // follow. Writing the parts directly avoids the list's own saving, which would raise the
    // version to 21.
    TParseFormulaHandler formulas;
    formulas.SaveToStream(s);
    TGridHeaderList headings(lt_word_list);
    headings.SaveToStream(s);
    TStoredListInfoHolder info;
    info.SetStoredVersionNumber(version);
    info.SaveToStream(s);
}

TEST(ResultListBlock, OldBlocksNeedNoEndMarkerNewerOnesNeedTheRightOne) {
    TMemoryStream v9;
    WriteOldBlock(v9, 9);
    v9.SetPosition(0);
    auto list = NewList();
    EXPECT_TRUE(list->ReadFromStream(v9));
    EXPECT_EQ(list->GetVersionNumber(), 9);

    // Only the exact number passes: 6788 is off by one and 0 is what blank bytes would give.
    for (std::int32_t marker : {6789, 6788, 0}) {
        TMemoryStream s;
        WriteOldBlock(s, 10);
        s.Write(&marker, 4);
        s.SetPosition(0);
        EXPECT_EQ(list->ReadFromStream(s), marker == 6789) << marker;
    }
    TMemoryStream cut;
    // Version 10 requires a marker, but the stream ends right after the three parts.
    WriteOldBlock(cut, 10);
    cut.SetPosition(0);
    EXPECT_FALSE(list->ReadFromStream(cut)) << "a missing marker";
}

TEST(ResultListBlock, DamagedBlocksReadFalse) {
    auto list = NewList();
    list->ParseFormulaHandler().Translate_A_String(*list->GridHeadings(), u"1+2");
    TMemoryStream s;
    ASSERT_TRUE(list->SaveToStream(s));
    const std::string whole = Bytes(s);
    // The cuts fall before the first byte, inside the four-byte formula count, in the middle, and
    // inside the end marker, so that even a single missing byte at the end is noticed.
    for (std::size_t keep : {std::size_t{0}, std::size_t{3}, whole.size() / 2, whole.size() - 1}) {
        TMemoryStream part;
        part.Write(whole.data(), static_cast<int64_t>(keep));
        part.SetPosition(0);
        auto copy = NewList();
        EXPECT_FALSE(copy->ReadFromStream(part)) << "first " << keep << " bytes";
    }
    // A formula count far beyond the bytes left.
    TMemoryStream huge;
    huge.Write(whole.data(), static_cast<int64_t>(whole.size()));
    const std::int32_t count = 0x7FFFFFF0;
    // The formula count is the first number of the block, so writing four bytes at position 0
    // replaces it and leaves the rest intact. The reader must refuse the count instead of
    // reserving room for some two thousand million strings.
    huge.SetPosition(0);
    huge.Write(&count, 4);
    huge.SetPosition(0);
    EXPECT_FALSE(NewList()->ReadFromStream(huge));
}

TEST(ResultListBlock, SavingReportsAFailedWriteButNotAMissingFormula) {
    auto list = NewList();
    TMemoryStream s;
    EXPECT_TRUE(list->SaveToStream(s)) << "a list without formulas";
    TRefusingStream refusing;
    // The same list has just been saved successfully, so the false answer can come only from the
    // stream.
    EXPECT_FALSE(list->SaveToStream(refusing));
}

TEST(StoredListInformation, LongFileNamesAreCutTo255Bytes) {
    TStoredListInfoHolder info;
    info.data.info_derives_from_filename = UnicodeString(300, u'a');
    info.data.stoplist_filename = u"stop.txt";
    TMemoryStream s;
    ASSERT_TRUE(info.SaveToStream(s));
    // A head of 20 bytes comes first, so byte 20 is the length of the first name. One byte holds
    // at most 255, hence the cut.
    EXPECT_EQ(static_cast<unsigned char>(Bytes(s)[20]), 255);
    s.SetPosition(0);
    TStoredListInfoHolder read;
    ASSERT_TRUE(read.ReadFromStream(s));
    EXPECT_EQ(read.data.info_derives_from_filename, UnicodeString(255, u'a'));
    // The name stored after the cut one must still be read correctly: the 45 characters dropped
    // may not be left in the stream.
    EXPECT_EQ(read.data.stoplist_filename, u"stop.txt");
    // Bytes in the system code page, not UTF-8.
    info.data.info_derives_from_filename = UnicodeString(300, u'\u00E9');
    TMemoryStream accented;
    ASSERT_TRUE(info.SaveToStream(accented));
    accented.SetPosition(0);
    ASSERT_TRUE(read.ReadFromStream(accented));
    // With one byte per accented letter 255 of them fit. In UTF-8 each takes two bytes, and only
    // 127 whole letters would come back.
    EXPECT_EQ(read.data.info_derives_from_filename, UnicodeString(255, u'\u00E9'));
}

TEST(StoredListInformation, ResaveEntriesRewritesTheHeadInPlace) {
    TStoredListInfoHolder info;
    TMemoryStream s;
    // Three bytes in front make the block start at 3, so the rewriting has to go by the place
    // where the block was saved and not by the start of the stream.
    s.Write("xyz", 3);
    ASSERT_TRUE(info.SaveToStream(s));
    const std::string before = Bytes(s);
    // Moves the position beyond the block. Rewriting has to return there, or later writes would
    // land in the middle of what is already saved.
    s.Write("tail", 4);
    const int64_t position = s.Position();
    info.SetEntries(1234);
    ASSERT_TRUE(info.ResaveEntries(s));
    EXPECT_EQ(s.Position(), position);
    const std::string after = Bytes(s);
    // The entry count sits 12 bytes into the head, so at 15 in this stream.
    EXPECT_EQ(Int32At(after, 3 + 12), 1234);
    EXPECT_EQ(after.substr(0, 15), before.substr(0, 15));
    // Behind the 20-byte head, from byte 23 to the end of the block, nothing may change. The
    // comparison stops there because the tail was added after the first copy was taken.
    EXPECT_EQ(after.substr(3 + 20, before.size() - 23), before.substr(23));
}

TEST(StoredListInformation, AShortBlockReadsFalse) {
    TStoredListInfoHolder info;
    TMemoryStream s;
    ASSERT_TRUE(info.SaveToStream(s));
    const std::string whole = Bytes(s);
    // The cuts lie within the 20-byte head, just behind it, and one byte before the end.
    for (std::size_t keep : {std::size_t{10}, std::size_t{22}, whole.size() - 1}) {
        TMemoryStream part;
        part.Write(whole.data(), static_cast<int64_t>(keep));
        part.SetPosition(0);
        EXPECT_FALSE(TStoredListInfoHolder().ReadFromStream(part)) << keep;
    }
}

TEST(ResultListBlock, SaveAsFormatsChangeTheExtension) {
    EXPECT_EQ(ChangedFileNameForSaveASFormat(u"a.lst", as_Excel_spreadsheet), u"a.xlsx");
    // Only the extension changes; the folder in front stays.
    EXPECT_EQ(ChangedFileNameForSaveASFormat(u"d/a.lst", as_txt), u"d/a.txt");
    EXPECT_EQ(ChangedFileNameForSaveASFormat(u"a.lst", as_xml), u"a.xml");
    EXPECT_EQ(ChangedFileNameForSaveASFormat(u"a", as_RTF), u"a.rtf");
    // The default format has no extension of its own, so the kind of list decides. The expected
    // value is computed, which keeps the test independent of the actual text.
    EXPECT_EQ(ChangedFileNameForSaveASFormat(u"a.txt", as_default_for_list, lt_word_list),
              u"a" + DefaultExtFromListType(lt_word_list));
}

// ---------------------------------------------------------------------------
// Private data

TEST(RowPrivateData, AnUntouchedRowHasNoneAndReportsNoFlags) {
    auto list = NewList();
    list->AddRow(1);
    TKNBaseListObject* row = list->Get(0);
    EXPECT_FALSE(row->PrivateObjExists());
    EXPECT_FALSE(row->IsDeleted() || row->IsMarked() || row->IsMatched() || row->JoinedElsewhere() ||
                 row->HasJoined());
    // Reading details of a row without private data gives zeros and must not create the data,
    // which is checked again a few lines down.
    EXPECT_EQ(row->PrivateDetails().bookmark, 0);
    EXPECT_EQ(row->OwnJoinlist(), nullptr);
    // An empty category and the clearing of a colour that was never set have nothing to store, so
    // they must not create private data either.
    row->SetCategoryString(u"", 3);
    row->ClearCategoryColour(-1);
    EXPECT_FALSE(row->PrivateObjExists());
    EXPECT_TRUE(row->GetCategory(3).s.empty());
    // The first value worth keeping creates the private data on demand.
    row->SetABookMarknumber(5);
    EXPECT_TRUE(row->PrivateObjExists());
    EXPECT_EQ(row->PrivateDetails().bookmark, 5);
}

TEST(RowPrivateData, CategoriesAreSetPerColumn) {
    auto list = NewList();
    list->AddRow(1);
    TKNBaseListObject* row = list->Get(0);
    row->SetCategoryString(u"noun", 3);
    row->SetCategoryColour(0x123456, 3);
    row->SetCategoryColour(0x654321, 5);
    EXPECT_EQ(row->GetCategory(3).s, u"noun");
    EXPECT_EQ(row->GetCategory(3).background_colour, 0x123456);
    // Column 5 was given only a colour, so its text stays empty and does not pick up the one from
    // column 3.
    EXPECT_EQ(row->GetCategory(5).s, u"");
    row->ClearCategoryColour(3);
    EXPECT_NE(row->GetCategory(3).background_colour, 0) << "colour 0 shows the style's background";
    EXPECT_EQ(row->GetCategory(5).background_colour, 0x654321);
    // The annotation really stores 0 after clearing, while GetCategory above answers with a
    // different colour in its place. Entry 0 is the one for column 3, which was set first.
    EXPECT_EQ(row->PrivateObj()->annotations.GetABackgroundColour(0), 0);
}

TEST(RowPrivateData, SavedFormHasFontsDeletedByteMarkerVersionDetailsAndAnnotations) {
    auto list = NewList();
    // The version is set on the writing list, on the font list below and on the reading list
    // alike, because the saved form depends on it.
    list->SetVersionNumber(21);
    list->AddRow(1);
    TKNBaseListObject* row = list->Get(0);
    row->SetCategoryString(u"ab", 4);
    row->PrivateObj()->SetDeleted(true);
    row->PrivateObj()->SetMarcacao(2);
    row->SetABookMarknumber(9);
    TStoredListInfoHolder info;
    // This flag decides whether the deleted byte is written. Nothing in the row's data records the
    // choice, so the reader must be given the same setting.
    info.SetCanSaveDeleted(true);

    TMemoryStream fonts;
    // An empty font list is saved separately to learn how long that part is. The offsets below are
    // counted from f, so they hold even if the length of the font part changes.
    TExtraFontList().XSaveToStream(fonts, 21);
    const std::size_t f = static_cast<std::size_t>(fonts.Size());

    TMemoryStream s;
    ASSERT_TRUE(row->SavePrivateToStream(*list, s, info));
    const std::string b = Bytes(s);
    // After the fonts come the deleted byte, a 2-byte marker, a 4-byte version, 28 bytes of
    // details, a 4-byte annotation count and one annotation of 16 bytes: three numbers and the two
    // characters of "ab" at 2 bytes each. Together that is f + 55.
    ASSERT_EQ(b.size(), f + 1 + 2 + 4 + 28 + 4 + (4 + 4 + 4 + 2 * 2));
    EXPECT_EQ(b.substr(0, f), Bytes(fonts));
    EXPECT_EQ(b[f], 1) << "deleted";
    // FE 00 is 254 as a 16-bit number, the same marker that the version 1 test writes by hand.
    EXPECT_EQ(b.substr(f + 1, 2), std::string("\xFE\x00", 2));
    EXPECT_EQ(Int32At(b, f + 3), 4);
    TPrivateDetailsRec3 details;
    // The details start at f + 7, after 1 + 2 + 4 bytes, and the annotation count at f + 35, after
    // another 28. The record must be at least 28 bytes long for this copy.
    std::memcpy(&details, b.data() + f + 7, 28);
    EXPECT_EQ(details.version, 4);
    EXPECT_EQ(details.marcacao, 2);
    EXPECT_EQ(details.bookmark, 9);
    EXPECT_EQ(Int32At(b, f + 35), 1) << "one annotation";

    s.SetPosition(0);
    auto other = NewList();
    other->SetVersionNumber(21);
    other->AddRow(2);
    ASSERT_TRUE(other->Get(0)->ReadPrivateFromStream(*other, s, info));
    EXPECT_EQ(s.Position(), s.Size());
    EXPECT_TRUE(other->Get(0)->IsDeleted());
    EXPECT_EQ(other->Get(0)->PrivateDetails().bookmark, 9);
    EXPECT_EQ(other->Get(0)->GetCategory(4).s, u"ab");
    // Reading the row also updates the list: the total becomes 1, although the value stored in the
    // row is 2.
    EXPECT_EQ(other->MarcacoesExistentes, 1);

    TStoredListInfoHolder without_deleted;
    TMemoryStream s2;
    ASSERT_TRUE(row->SavePrivateToStream(*list, s2, without_deleted));
    // Exactly one byte less, the deleted byte, even though the row is still marked as deleted.
    EXPECT_EQ(static_cast<std::size_t>(s2.Size()), b.size() - 1);
}

TEST(RowPrivateData, VersionOneDetailsReadWithTheirCategoryInTheSetColumn) {
    auto list = NewList();
    list->AddRow(1);
    TMemoryStream s;
    // The older form is written by hand: fonts, marker, version, joined byte, category text,
    // matched byte. It has no deleted byte, which agrees with the plain holder passed to the
    // reader.
    TExtraFontList().XSaveToStream(s, list->GetVersionNumber());
    const std::uint16_t marker = 254;
    const std::int32_t version = 1;
    const std::uint8_t joined = 1, matched = 1;
    s.Write(&marker, 2);
    s.Write(&version, 4);
    s.Write(&joined, 1);
    WriteAString(s, u"N");
    s.Write(&matched, 1);
    s.SetPosition(0);

    TKNBaseListObject* row = list->Get(0);
    ASSERT_TRUE(row->ReadPrivateFromStream(*list, s, TStoredListInfoHolder()));
    EXPECT_EQ(row->PrivateDetails().version, 1);
    EXPECT_TRUE(row->JoinedElsewhere());
    EXPECT_TRUE(row->IsMatched());
    ASSERT_EQ(row->PrivateObj()->annotations.Count(), 1);
    // This form names no column for the category, so the reader puts it in the list's predefined
    // set column, 4.
    EXPECT_EQ(row->PrivateObj()->annotations.GetATrueColumn(0), 4);
    EXPECT_EQ(row->PrivateObj()->annotations.GetAString(0), u"N");

    // The matched byte is the last one written, so shortening the stream by one removes just that.
    s.SetSize(s.Size() - 1);
    s.SetPosition(0);
    EXPECT_FALSE(row->ReadPrivateFromStream(*list, s, TStoredListInfoHolder())) << "matched byte missing";
}

// ---------------------------------------------------------------------------
// Sorting

struct TKey {
    std::int32_t i;
    float f;
    UnicodeString w;
};

// Copies the values out of the rows, so an order can still be compared after its list has been
// freed.
std::vector<TKey> Keys(const TTestList& list) {
    std::vector<TKey> keys;
    for (std::int32_t n = 0; n < list.Count(); ++n)
        keys.push_back({list.Row(n)->i, list.Row(n)->f, list.Row(n)->w});
    return keys;
}

TEST(ResultListSorting, ThreeLevelsMatchAReferenceOrder) {
    auto list = NewList();
    // A fixed seed gives the same rows on each run, so a failure can be repeated.
    std::mt19937 random(12345);
    std::vector<TKey> expected;
    // With 40 integers and 8 floats for each there are at most 320 pairs for 1000 rows. Ties on
    // both are therefore certain, and the word level has work to do. Integer 3 gets floats 300 to
    // 307 and integer 4 gets 400 to 407, so the ranges do not overlap.
    for (int n = 0; n < 1000; ++n) {
        const std::int32_t i = static_cast<std::int32_t>(random() % 40);
        // Each integer has floats of its own, so third-level runs found on
        // the float alone stay within one integer.
        const float f = static_cast<float>(i * 100 + static_cast<int>(random() % 8));
        UnicodeString w = u"w" + UnicodeString(1, static_cast<char16_t>(u'a' + random() % 26));
        expected.push_back({i, f, w});
        list->AddRow(i, f, w);
    }
    list->SortOn({1, 2, 3}, {true, false, true});
    list->DoASort(1, 0, list->Count() - 1);
    // The floats of a and b are swapped between the two tuples, which makes the middle level
    // descend while the others ascend. Rows that tie on all three values are identical, so it does
    // not matter that std::sort is not stable.
    std::sort(expected.begin(), expected.end(),
              [](const TKey& a, const TKey& b) { return std::tie(a.i, b.f, a.w) < std::tie(b.i, a.f, b.w); });
    const std::vector<TKey> got = Keys(*list);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t n = 0; n < got.size(); ++n)
        ASSERT_TRUE(got[n].i == expected[n].i && got[n].f == expected[n].f && got[n].w == expected[n].w)
            << "row " << n;
    EXPECT_TRUE(list->ListModified.Contains(mod_sorting));
    // The sort marks the list as busy only for its own duration and must release it.
    EXPECT_EQ(list->ListBusy(), no_action);
}

TEST(ResultListSorting, KeysGiveTheOrderOfTheComparisonsAndLeaveRowsWithEqualKeysToThem) {
    struct Case {
        const char* name;
        // Zero means no drawing: the shuffled integers from -500 to 499 stay as they are, each
        // occurring once.
        std::uint32_t integers; // integers drawn from 0 .. integers - 1
        bool ascending;
        // True when no two rows share an integer, so that the keys alone settle the order.
        bool keys_decide;
    };
    const Case cases[] = {
        {"all different, ascending", 0, true, true},
        {"all different, descending", 0, false, true},
        {"equal integers, words below", 300, true, false},
        {"equal integers, descending", 300, false, false},
    };
    for (const Case& c : cases) {
        // The same rows in the same order, sorted with and without keys;
        // each row's word tells it apart.
        std::mt19937 random(777);
        std::vector<std::int32_t> integers(1000);
        // Half of the values are negative, so an order that ignored the flipped sign bit would
        // show up.
        std::iota(integers.begin(), integers.end(), -500);
        std::shuffle(integers.begin(), integers.end(), random);
        if (c.integers != 0)
            for (std::int32_t& i : integers)
                i = static_cast<std::int32_t>(random() % c.integers);
        std::vector<std::vector<TKey>> orders;
        // The unkeyed run comes first, so orders[0] holds the order by comparisons and orders[1]
        // the order by keys.
        for (const bool keyed : {false, true}) {
            auto list = NewList();
            list->keyed = keyed;
            for (std::size_t n = 0; n < integers.size(); ++n)
                list->AddRow(integers[n], 0, u"w" + IntToStr(static_cast<std::int32_t>(n % 7)));
            // Words break ties on the second level and the third has no column. MadeSortKeys
            // declines the word level, which therefore goes through comparisons in both runs.
            list->SortOn({1, 3, 0}, {c.ascending, true, true});
            list->DoASort(1, 0, list->Count() - 1);
            if (keyed) {
                EXPECT_EQ(list->keyings, 1) << c.name;
                // A sort of 1,000 rows makes some 10,000 comparisons; with
                // keys, only the check of the order before and the runs for
                // the level below compare rows.
                const int compared = list->calls[main_sort][0];
                // Two passes over 1000 rows make at most about 2000 comparisons. In the cases with
                // equal integers the count must exceed 5000, which shows that the sort went back
                // to comparisons there.
                EXPECT_TRUE(c.keys_decide ? compared <= 2000 : compared > 5000)
                    << c.name << ": " << compared << " comparisons";
            }
            orders.push_back(Keys(*list));
        }
        ASSERT_EQ(orders[0].size(), orders[1].size());
        for (std::size_t n = 0; n < orders[0].size(); ++n)
            ASSERT_TRUE(orders[0][n].i == orders[1][n].i && orders[0][n].w == orders[1][n].w)
                << c.name << ", row " << n;
        // Checks the direction independently, since two equal orders could both be wrong.
        for (std::size_t n = 1; n < orders[1].size(); ++n)
            ASSERT_TRUE(c.ascending ? orders[1][n - 1].i <= orders[1][n].i
                                    : orders[1][n - 1].i >= orders[1][n].i)
                << c.name << ", row " << n;
    }
}

TEST(ResultListSorting, ADescendingMainLevelReversesTheOrder) {
    auto list = NewList();
    for (int i : {3, 1, 4, 1, 5, 9, 2, 6})
        list->AddRow(i);
    list->Set1Sort(main_sort, 1);
    // The direction is set after the column, in the same order as in SortOn.
    list->SetSortAscending(main_sort, false);
    list->DoASort(1, 0, list->Count() - 1);
    EXPECT_EQ(list->Ints(), (std::vector<std::int32_t>{9, 6, 5, 4, 3, 2, 1, 1}));
}

TEST(ResultListSorting, EmptyRangesAndBusyListsAreLeftAlone) {
    auto list = NewList();
    for (int i : {3, 1, 2})
        list->AddRow(i);
    list->SortOn({1, 2, 3}, {true, true, true});
    // A range of a single row has nothing to sort, so the list is not marked as modified either.
    list->DoASort(1, 1, 1);
    EXPECT_EQ(list->Ints(), (std::vector<std::int32_t>{3, 1, 2}));
    EXPECT_FALSE(list->ListModified.Contains(mod_sorting));

    // Another activity holds the list, so the sort has to return without touching the rows and
    // without resetting the busy state that belongs to that activity.
    list->SetListBusy(do_editing);
    list->DoASort(1, 0, 2);
    EXPECT_EQ(list->Ints(), (std::vector<std::int32_t>{3, 1, 2}));
    EXPECT_EQ(list->ListBusy(), do_editing);
    EXPECT_FALSE(list->ListModified.Contains(mod_sorting));

    auto one = NewList();
    one->AddRow(7);
    one->SortOn({1, 2, 3}, {true, true, true});
    one->DoASort(1, 0, 0);
    EXPECT_FALSE(one->ListModified.Contains(mod_sorting));

    // Only after this release does the same list sort. The range from -5 to 99 is cut to 0 to 2,
    // and the result shows that the comparisons had been installed all along.
    list->SetListBusy(no_action);
    list->DoASort(1, -5, 99);
    EXPECT_EQ(list->Ints(), (std::vector<std::int32_t>{1, 2, 3})) << "the range is clipped to the rows";
}

TEST(ResultListSorting, ASecondLevelOnTheMainColumnIsSkippedWhileTheThirdStillSortsItsRuns) {
    auto list = NewList();
    const std::vector<std::pair<int, const char16_t*>> rows = {{2, u"d"}, {1, u"c"}, {2, u"a"}, {1, u"b"},
                                                               {1, u"a"}, {2, u"c"}, {3, u"z"}};
    for (const auto& [i, w] : rows)
        list->AddRow(i, 0, w);
    // The second level repeats column 1, where rows tied on the main level can only tie again. The
    // runs 1, 1, 1 and 2, 2, 2 must still reach the third level and come out in word order.
    list->SortOn({1, 1, 3}, {true, true, true});
    list->DoASort(1, 0, list->Count() - 1);
    std::vector<std::pair<int, UnicodeString>> got;
    for (const TKey& k : Keys(*list))
        got.emplace_back(k.i, k.w);
    EXPECT_EQ(got, (std::vector<std::pair<int, UnicodeString>>{
                       {1, u"a"}, {1, u"b"}, {1, u"c"}, {2, u"a"}, {2, u"c"}, {2, u"d"}, {3, u"z"}}));
    EXPECT_EQ(list->calls[second_sort][0], 0) << "the second level sorted nothing";
}

TEST(ResultListSorting, AWholeListRunOnTheSecondLevelLeavesTheThirdUnapplied) {
    auto list = NewList();
    // The integer and the float are the same in each row, so after the second level a single run
    // covers the whole list.
    for (const char16_t* w : {u"c", u"a", u"b", u"d"})
        list->AddRow(1, 2.0f, w);
    list->SortOn({1, 2, 3}, {true, true, true});
    list->DoASort(1, 0, list->Count() - 1);
    // Only the absence of comparisons is checked; the order of the words is left open here.
    EXPECT_EQ(list->calls[third_sort][2], 0);

    // One row apart: the remaining run is sorted on the third level.
    list->AddRow(0, 1.0f, u"z");
    // The added row differs in integer and float and moves to the front. The four others now form
    // a run shorter than the list, and that run does get its word order.
    list->DoASort(1, 0, list->Count() - 1);
    EXPECT_GT(list->calls[third_sort][2], 0);
    EXPECT_EQ(list->Row(0)->w, u"z");
    for (int n = 1; n < 4; ++n)
        EXPECT_LT(list->Row(n)->w, list->Row(n + 1)->w);
}

TEST(ResultListSorting, TogglingUntilAscendingLeavesAnAscendingMainLevel) {
    auto list = NewList();
    list->SetSortAscending(main_sort, true);
    // Starting from ascending, the direction must end as it began, while the plain toggle at the
    // end of this test flips it.
    list->ToggleMainSortAscendsUntilAscending();
    EXPECT_TRUE(list->GetSortAscending(main_sort));
    list->SetSortAscending(main_sort, false);
    list->ToggleMainSortAscendsUntilAscending();
    EXPECT_TRUE(list->GetSortAscending(main_sort));
    list->ToggleMainSortAscends();
    EXPECT_FALSE(list->GetSortAscending(main_sort));
}

TEST(ResultListSorting, SavedSortSettingsAre104BytesWithoutComparisonsAndSortAgainWhenRead) {
    auto list = NewList();
    list->SortOn({1, 2, 3}, {false, true, true});
    TMemoryStream s;
    ASSERT_TRUE(list->SaveSortSettingsToStream(s));
    const std::string b = Bytes(s);
    ASSERT_EQ(b.size(), 104u);
    // The two ranges of 24 bytes are zero although this list has comparisons installed. Those are
    // bound to a live object and would mean nothing to a list that reads them later.
    EXPECT_EQ(b.substr(24, 24), std::string(24, '\0'));
    EXPECT_EQ(b.substr(72, 24), std::string(24, '\0'));
    // The column of the main level is the first number saved; the version follows at 12, and the
    // directions start at 96.
    EXPECT_EQ(Int32At(b, 0), 1);
    EXPECT_EQ(Int32At(b, 12), 1) << "version raised to 1";
    EXPECT_EQ(b[96], 0) << "main level descending";
    EXPECT_EQ(b[99], 2);

    // No column is set on this list, so the sort below works only if reading the settings also
    // installs the comparisons for the columns read.
    auto other = NewList();
    for (int i : {3, 1, 4, 1, 5})
        other->AddRow(i, static_cast<float>(i));
    s.SetPosition(0);
    ASSERT_TRUE(other->ReadSortSettingsFromStream(s));
    other->DoASort(1, 0, other->Count() - 1);
    EXPECT_EQ(other->Ints(), (std::vector<std::int32_t>{5, 4, 3, 1, 1}));

    TMemoryStream cut;
    // Four bytes short of the full 104.
    cut.Write(b.data(), 100);
    cut.SetPosition(0);
    EXPECT_FALSE(other->ReadSortSettingsFromStream(cut));
}

TEST(ResultListSorting, ALevelWithoutComparisonStopsTheLowerLevels) {
    auto list = NewList();
    // Equal integers leave both rows tied on the main level, so a working second level would have
    // had something to do.
    for (const char16_t* w : {u"b", u"a"})
        list->AddRow(1, 0, w);
    list->SortOn({1, 7, 3}, {true, true, true}); // column 7 has no comparison
    list->DoASort(1, 0, 1);
    EXPECT_EQ(list->calls[third_sort][2], 0);
    EXPECT_EQ(list->TopIdenticallySorted(main_sort), 1);
    // The second level never ran, so it reports no identical rows, and without them the third has
    // nothing to start from.
    EXPECT_EQ(list->TopIdenticallySorted(second_sort), -1);
}

TEST(ResultListSorting, PrivateLevelsSortOnTheRowsPrivateData) {
    auto list = NewList();
    for (int i = 0; i < 6; ++i)
        list->AddRow(i);
    // A fresh row has no private data, so it has to be created before PrivateObj() is used; the
    // comma keeps that order within one statement.
    for (int n : {1, 4})
        list->Get(n)->EnsurePrivateObjExists(), list->Get(n)->PrivateObj()->SetDeleted(true);
    // The column comes first, then the private comparison replaces it on the same level. In the
    // opposite order Set1Sort would put the integer comparison back.
    list->Set1Sort(main_sort, 1);
    list->UsePrivateSort(main_sort, deleted_sort);
    // Deleted counts as higher than not deleted, so descending brings rows 1 and 4 to the top.
    list->SetSortAscending(main_sort, false);
    list->DoASort(1, 0, list->Count() - 1);
    EXPECT_TRUE(list->Get(0)->IsDeleted() && list->Get(1)->IsDeleted());
    for (int n = 2; n < 6; ++n)
        EXPECT_FALSE(list->Get(n)->IsDeleted()) << "rows without private data count as not deleted";

    // The original-entry comparison orders nothing and must not run off the rows.
    list->UsePrivateSort(main_sort, original_entry_number_sort);
    list->DoASort(1, 0, list->Count() - 1);
    // Only the count is checked, because a comparison that orders nothing promises no particular
    // order.
    EXPECT_EQ(list->Count(), 6);
}

// Kept at namespace scope because CountYield is installed by its address as a plain function and
// has no object in which to count.
std::int32_t YieldsSeen = 0;
void CountYield() {
    ++YieldsSeen;
}

// Keys that defeat a quick sort pivoting on the middle row (rising then
// falling) or on equal keys, besides plain orders: every order comes out
// sorted with n log n comparisons, and the message loop runs at a bounded
// rate instead of once per step.
TEST(ResultListSorting, AdverseKeyOrdersSortInNLogNComparisonsAndYieldByTime) {
    // In the first pattern the keys rise from 0 to 2999 and then fall from 3000 to 1.
    constexpr int n = 6000;
    const std::vector<std::pair<const char*, std::function<std::int32_t(int)>>> orders = {
        {"rising then falling", [](int k) { return k < n / 2 ? k : n - k; }},
        {"all equal", [](int) { return 7; }},
        {"rising", [](int k) { return k; }},
        {"falling", [](int k) { return n - k; }},
        {"saw teeth", [](int k) { return k % 50; }},
        {"random", [](int k) { return static_cast<std::int32_t>((k * 2654435761u) % 1000); }},
    };
    // The hook is shared by the whole program, so it is put back at the end. The checks in the
    // loop are EXPECT and not ASSERT, since an ASSERT would leave the test early and skip that.
    const TYieldProcessProc saved = Global_YieldProcessProc;
    Global_YieldProcessProc = TYieldProcessProc::Function<&CountYield>();
    for (const auto& [name, key] : orders) {
        for (bool ascending : {true, false}) {
            auto list = NewList();
            std::vector<std::int32_t> expected;
            for (int k = 0; k < n; ++k) {
                expected.push_back(key(k));
                list->AddRow(expected.back());
            }
            std::sort(expected.begin(), expected.end());
            if (!ascending)
                std::reverse(expected.begin(), expected.end());
            list->Set1Sort(main_sort, 1);
            list->SetSortAscending(main_sort, ascending);
            // Reset directly before the sort, so that yields caused by adding rows are not
            // counted.
            YieldsSeen = 0;
            const auto start = std::chrono::steady_clock::now();
            list->DoASort(1, 0, n - 1);
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
            EXPECT_EQ(list->Ints(), expected) << name << (ascending ? " ascending" : " descending");
            // 13 is about log2(6000); a quadratic sort makes millions.
            EXPECT_LE(list->calls[main_sort][0], 4 * n * 13) << name;
            // Allows one yield per 10 ms and two more for the edges: a sort taking 35 ms may yield
            // 5 times. The limit follows the measured time, so a slow machine does not fail the
            // test.
            EXPECT_LE(YieldsSeen, 2 + ms / 10) << name << ": yields over " << ms << " ms";
        }
    }
    Global_YieldProcessProc = saved;
}

TEST(ResultListSorting, NumberComparisonsAnswerMinusOneZeroOrOne) {
    auto list = NewList();
    // The reference values are set directly, in place of the SetBase call that precedes
    // comparisons in a sort.
    list->base_compare_int = 5;
    list->base_compare_float = 0.5f;
    // Only the sign counts, not the distance: -100 against 5 gives -1 and not -105. The argument
    // is measured against the stored value, so a smaller argument gives the negative answer.
    EXPECT_EQ(list->IntegerComparison(-100), -1);
    EXPECT_EQ(list->IntegerComparison(5), 0);
    EXPECT_EQ(list->IntegerComparison(100), 1);
    // Takes the result of a comparison, not a value, and turns its sign around.
    EXPECT_EQ(TKNBaseDataClass::IntegerComparisonSwapped(1), -1);
    EXPECT_EQ(list->FloatComparison(0.25f), -1);
    EXPECT_EQ(list->FloatComparison(0.5f), 0);
    EXPECT_EQ(list->FloatComparison(0.75f), 1);
}

} // namespace
} // namespace kn
