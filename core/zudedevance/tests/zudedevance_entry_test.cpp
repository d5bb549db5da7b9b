// A zudedevance line as a row: its stored form and every older layout it
// reads, damaged entries, and the helpers on a line record.
#include "core/zudedevance/tests/zudedevance_test_holder.h"
#include "core/zudedevance/zudedevance_entry.h"
#include "core/zudedevance/zudedevance_line_store.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/my_FileStreamU.h"
#include "platform/rtl/classes.h"
#include "platform/testing/allocation_tracking.h"
#include "platform/ui/message_box.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kn {
namespace {

using test_support::LineRecord;
using test_support::NewTindralList;
using test_support::TTestTindralHolder;

std::string StreamBytes(TMemoryStream& stream) {
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// The stream holds these bytes and stands at its start, as a file read.
void HoldBytes(TMemoryStream& stream, const std::string& bytes) {
    stream.WriteWhole(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
}

std::int32_t Int32At(const std::string& bytes, std::size_t at) {
    std::int32_t v;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

TSortInfoRecList* PositionsList(std::initializer_list<TSortInfoRec> recs) {
    auto* list = new TSortInfoRecList;
    for (const TSortInfoRec& r : recs)
        list->Add(r);
    return list;
}

TOuterSortPositions* OuterPositions(std::initializer_list<TSortInfoRec> left,
                                    std::initializer_list<TSortInfoRec> right) {
    return TOuterSortPositions::Make(left.begin(), static_cast<std::int32_t>(left.size()), right.begin(),
                                     static_cast<std::int32_t>(right.size()));
}

// A UTF-16 line "abc" with a tag context "t", one other context word, the
// given number of tag runs, two positions beyond L05 and one beyond R05, and
// something in every part of the base and extra records.
TTindralEntryRec FullRecord(std::int32_t tag_runs) {
    TTindralEntryRec rec = LineRecord(u"abc", 1, 1, true);
    EditableTagList(rec).tagfile_tag_context = test_support::NewLineText(u"t", true);
    rec.byte_position = 1234;
    rec.word_num = 56;
    rec.sw_number = 2;
    EditableStoredRest(rec).zudedevance_line_mean_word_rank = 77;
    rec.lists.Tags()->tag_context_sort_Ptrpos = 3;
    for (std::int16_t p = 0; p < 11; ++p)
        rec.fixed_sort_positions.Set(p, TSortInfoRec{static_cast<std::int16_t>(p - 5), 1, 1, 0});
    rec.lists.Tags()->tag_context_distance_from_SW = -9;
    rec.sw_starts = 4;
    rec.sw_finishes = 6;
    rec.extras.SetMergeNum(8);
    rec.percent_of_file = 12.5f;
    rec.context_word_span = 52;
    rec.lists.Tags()->tag_number_1_based = 7;
    rec.textfile_date = 2451000.25;
    TSearchStatsRec stats{};
    stats.number[1] = 3;
    stats.position[1] = 4;
    stats.out_of[1] = 12;
    rec.extras.Set(stats);
    EditableStoredRest(rec).extra.sentinel = 41;
    rec.lists.StoredRest()->extra.tag_sort_numbers_1Based[101] = 9;
    rec.lists.SetOtherWords(PositionsList({{3, 2, 0, 0}}));
    rec.lists.SetOuter(OuterPositions({{-20, 4, 2, 1}, {-30, 5, 0, 0}}, {{40, 3, 5, 0}}));
    if (tag_runs > 0) {
        rec.lists.Tags()->extrainfo.centre_sw_position = 1;
        for (std::int16_t k = 0; k < tag_runs; ++k)
            rec.lists.Tags()->Add(TTagPositionRec{2, k, {0x10 + k, 0x20}, k, {0, 0}});
        ComputeTagSortNumbers(rec);
    }
    return rec;
}

class ZudedevanceEntryTest : public ::testing::Test {
protected:
    // A list of the current layout, as after reading its version.
    std::unique_ptr<TZudedevanceList> ReadingList(std::int32_t version, bool unicode = true) {
        auto list = NewTindralList(holder, unicode);
        list->SetVersionNumber(version);
        return list;
    }
    TTestTindralHolder holder;
};

void ExpectSameOuterPositions(const TOuterSortPositions* a, const TOuterSortPositions* b) {
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a)
        return;
    ASSERT_EQ(a->LeftCount(), b->LeftCount());
    ASSERT_EQ(a->RightCount(), b->RightCount());
    for (std::int32_t i = 0; i < a->LeftCount(); ++i) {
        const TSortInfoRec x = a->Left(i), y = b->Left(i);
        EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << i;
    }
    for (std::int32_t i = 0; i < a->RightCount(); ++i) {
        const TSortInfoRec x = a->Right(i), y = b->Right(i);
        EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << i;
    }
}

void ExpectSamePositions(const TSortInfoRecList* a, const TSortInfoRecList* b) {
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a)
        return;
    ASSERT_EQ(a->Count(), b->Count());
    for (std::int32_t i = 0; i < a->Count(); ++i) {
        const TSortInfoRec x = a->Item(i), y = b->Item(i);
        EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << i;
    }
}

// ---------------------------------------------------------------------------
// Stored form

TEST_F(ZudedevanceEntryTest, StoredFormHasTheBaseTheExtraBlockAndTheTagRecordsOnlyWhenThereAreTags) {
    struct Case {
        std::int32_t tag_runs;
        std::int32_t stored_count;
        std::size_t tag_bytes; // the extra record and the runs
    };
    for (const Case c : {Case{3, -3, 64 + 48}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.tag_runs);
        auto list = NewTindralList(holder, true);
        TZudedevanceEntry entry(list.get(), FullRecord(c.tag_runs));
        TMemoryStream stream;
        ASSERT_TRUE(entry.SaveToStream(stream));
        const std::string bytes = StreamBytes(stream);

        EXPECT_EQ(Int32At(bytes, 0), 500);
        EXPECT_EQ(static_cast<std::uint8_t>(bytes[30]), 2); // ExtraTindralEntryDatNum
        EXPECT_EQ(Int32At(bytes, 120), 0);                  // no reference in a file
        EXPECT_EQ(Int32At(bytes, 224), 41);                 // the extra block follows the base
        // The line "abc" and the context "t" in UTF-16, then one context word.
        EXPECT_EQ(Int32At(bytes, 464), 3);
        EXPECT_EQ(bytes.substr(468, 6), std::string("a\0b\0c\0", 6));
        EXPECT_EQ(Int32At(bytes, 474), 1);
        EXPECT_EQ(Int32At(bytes, 480), 1);
        EXPECT_EQ(Int32At(bytes, 490), c.stored_count);
        std::size_t at = 494;
        if (c.tag_runs > 0) {
            EXPECT_EQ(bytes.substr(490, 4), std::string("\xFD\xFF\xFF\xFF", 4));
            EXPECT_EQ(Int32At(bytes, at), 2);                  // the extra record's version
            EXPECT_EQ(Int32At(bytes, at + 64 + 16 + 4), 0x11); // the second run's foreground
        }
        at += c.tag_bytes;
        EXPECT_EQ(Int32At(bytes, at), 2);
        EXPECT_EQ(Int32At(bytes, at + 4 + 12), 1);
        EXPECT_EQ(bytes.size(), at + 4 + 12 + 4 + 6);
    }
}

TEST_F(ZudedevanceEntryTest, ReadBackEveryFieldTextAndListIsEqual) {
    for (const std::int32_t tag_runs : {0, 3}) {
        SCOPED_TRACE(tag_runs);
        auto list = NewTindralList(holder, true);
        TZudedevanceEntry saved(list.get(), FullRecord(tag_runs));
        TMemoryStream stream;
        ASSERT_TRUE(saved.SaveToStream(stream));
        stream.SetPosition(0);

        auto reading = ReadingList(25);
        TZudedevanceEntry read(reading.get());
        ASSERT_TRUE(read.ReadFromStream(stream));
        EXPECT_EQ(stream.Position(), stream.Size());

        const TTindralEntryRecBase read_block = StoredBlockOf(read.fData);
        const TTindralEntryRecBase saved_block = StoredBlockOf(saved.fData);
        EXPECT_EQ(std::memcmp(&read_block, &saved_block, sizeof(TTindralEntryRecBase)), 0);
        EXPECT_EQ(std::memcmp(&read.ExtraBlock(), &saved.ExtraBlock(), sizeof(TTindralEntryRecExtraBase)), 0);
        EXPECT_EQ(read.LineAsString(), u"abc");
        EXPECT_EQ(read.TagContextAsString(), u"t");
        ExpectSamePositions(read.fData.lists.OtherWords(), saved.fData.lists.OtherWords());
        ExpectSameOuterPositions(read.fData.lists.Outer(), saved.fData.lists.Outer());
        const TTagPositionsList* a = read.fData.lists.Tags();
        const TTagPositionsList* b = saved.fData.lists.Tags();
        // Without runs the list holds the tag context alone.
        ASSERT_EQ(a == nullptr, b == nullptr);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->Count(), tag_runs);
        if (tag_runs > 0) {
            EXPECT_EQ(std::memcmp(&a->extrainfo, &b->extrainfo, sizeof a->extrainfo), 0);
            ASSERT_EQ(a->Count(), b->Count());
            for (std::int32_t i = 0; i < a->Count(); ++i) {
                const TTagPositionRec x = a->Item(i), y = b->Item(i);
                EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << i;
            }
            EXPECT_TRUE(a->HasTagFileData);
            // Runs ending at 2, 3 and 4 stand before the words at positions
            // 51, 52 and 53; the hit has none, so reading computes them again.
            const std::vector<std::int16_t> numbers(a->extrainfo.tag_sort_numbers_1Based,
                                                    a->extrainfo.tag_sort_numbers_1Based + 11);
            EXPECT_EQ(numbers, (std::vector<std::int16_t>{0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0}));
        }
        EXPECT_TRUE(read.fData.has_context_word_list);
    }
}

TEST_F(ZudedevanceEntryTest, AListOfVersion24GivesEachEntryAFreshZeroedExtraBlock) {
    auto list = NewTindralList(holder, true);
    TZudedevanceEntry saved(list.get(), FullRecord(0));
    TMemoryStream stream;
    ASSERT_TRUE(saved.SaveToStream(stream));
    // The same entry as version 24 wrote it: no extra block.
    std::string bytes = StreamBytes(stream);
    bytes.erase(224, 240);
    TMemoryStream old;
    HoldBytes(old, bytes);

    auto reading = ReadingList(24);
    TZudedevanceEntry read(reading.get());
    ASSERT_TRUE(read.ReadFromStream(old));
    EXPECT_EQ(old.Position(), old.Size());
    const TTindralEntryRecExtraBase zero{};
    EXPECT_EQ(std::memcmp(&read.ExtraBlock(), &zero, sizeof zero), 0);
    EXPECT_EQ(read.LineAsString(), u"abc");
    ExpectSameOuterPositions(read.fData.lists.Outer(), saved.fData.lists.Outer());
}

// A line kept in its list's store takes its outer positions along (the
// list keeps its lines' texts in a store of their own); a row made from it
// saves what the same row on the heap saves, and deleting the rows gives
// every block back.
TEST_F(ZudedevanceEntryTest, OuterPositionsKeptInTheStoreReadAndSaveAsOnTheHeapAndGoWithTheirRow) {
    const std::size_t blocks_before = TZudedevanceLineStore::BlocksInUse();
    {
        auto list = NewTindralList(holder, false);
        std::vector<std::string> saved;
        for (const bool in_store : {false, true}) {
            TTindralEntryRec rec = LineRecord(u"abcd", 1, 1, false);
            rec.lists.SetOuter(OuterPositions({{-20, 4, 2, 1}, {-30, 5, 0, 0}}, {{40, 3, 5, 0}}));
            const TOuterSortPositions* heap = rec.lists.Outer();
            if (in_store) {
                list->KeepLineInStore(rec, false);
                EXPECT_NE(rec.lists.Outer(), heap);
                EXPECT_EQ(TZudedevanceLineStore::BlocksInUse(), blocks_before + 2);
            }
            auto* row = in_store ? new (list->LineStore()) TZudedevanceEntry(list.get(), rec)
                                 : new TZudedevanceEntry(list.get(), rec);
            list->Add(row);
            const TSortInfoRec l07 = GetSortPosition(row->fData, span_L05 - 2);
            const TSortInfoRec r06 = GetSortPosition(row->fData, span_R05 + 1);
            EXPECT_EQ(l07.start_position, -30);
            EXPECT_EQ(r06.start_position, 40);
            EXPECT_EQ(r06.barrier, 5);
            EXPECT_EQ(OuterSpanPosition(row->fData, true), span_L05 - 2);
            EXPECT_EQ(OuterSpanPosition(row->fData, false), span_R05 + 1);
            TMemoryStream stream;
            ASSERT_TRUE(row->SaveToStream(stream));
            saved.push_back(StreamBytes(stream));
        }
        EXPECT_EQ(saved[0], saved[1]);
        list->Clear();
    }
    EXPECT_EQ(TZudedevanceLineStore::BlocksInUse(), blocks_before);
}

// A side of 255 or more positions, which only a file brings, is held with
// its count in full, read as given and saved as read; the usual sides take
// a byte of head each.
TEST_F(ZudedevanceEntryTest, OuterPositionsOfAnyCountReadAndSaveAsStored) {
    for (const std::int32_t left : {1, 254, 255, 300}) {
        SCOPED_TRACE(left);
        std::vector<TSortInfoRec> lefts;
        for (std::int32_t k = 0; k < left; ++k)
            lefts.push_back(
                TSortInfoRec{static_cast<std::int16_t>(-10 - k), 3, 1, static_cast<std::uint8_t>(k)});
        const TSortInfoRec right{40, 3, 5, 0};
        TOuterSortPositions* block = TOuterSortPositions::Make(lefts.data(), left, &right, 1);
        EXPECT_EQ(block->Bytes(), (left < 255 ? 2u : 9u) + (static_cast<std::size_t>(left) + 1) * 6);
        TTindralEntryRec rec = LineRecord(u"abcd", 1, 1, true);
        rec.lists.SetOuter(block);
        auto list = NewTindralList(holder, true);
        TZudedevanceEntry saved(list.get(), rec);
        EXPECT_EQ(OuterSpanPosition(saved.fData, true), span_L05 - left);
        const TSortInfoRec last = GetSortPosition(saved.fData, span_L05 - left);
        EXPECT_EQ(last.start_position, -10 - (left - 1));
        EXPECT_EQ(last.Tag_number_1Based, static_cast<std::uint8_t>(left - 1));
        EXPECT_EQ(GetSortPosition(saved.fData, span_R05 + 1).barrier, 5);
        TMemoryStream stream;
        ASSERT_TRUE(saved.SaveToStream(stream));
        const std::string bytes = StreamBytes(stream);
        ASSERT_GE(bytes.size(), 4 + 6 + 4 + 6 * static_cast<std::size_t>(left));
        EXPECT_EQ(Int32At(bytes, bytes.size() - 10 - 4 - 6 * static_cast<std::size_t>(left)), left);
        stream.SetPosition(0);
        auto reading = ReadingList(25);
        TZudedevanceEntry read(reading.get());
        ASSERT_TRUE(read.ReadFromStream(stream));
        ExpectSameOuterPositions(read.fData.lists.Outer(), saved.fData.lists.Outer());
        TMemoryStream again;
        ASSERT_TRUE(read.SaveToStream(again));
        EXPECT_EQ(StreamBytes(again), bytes);
    }
}

// The statistics a row holds compactly read back as they were set, for the
// small numbers of a short text, the -1 of a heading not counted, and the
// numbers of a text of millions of words up to the extremes (held on the
// heap); a row saves them in the stored block and reads them back the same.
TEST_F(ZudedevanceEntryTest, TextStatisticsOfAnySizeAreHeldSavedAndReadAsGiven) {
    const auto stats_of = [](std::int32_t number, std::int32_t position, std::int32_t out_of) {
        TSearchStatsRec s{};
        for (std::size_t k = 0; k < 5; ++k) {
            s.number[k] = number * static_cast<std::int32_t>(k + 1);
            s.position[k] = position;
            s.out_of[k] = out_of;
        }
        return s;
    };
    TSearchStatsRec heading{};
    heading.number[heading_stats] = heading.position[heading_stats] = -1;
    TSearchStatsRec last_only{};
    last_only.out_of[section_stats] = 7;
    // A text without paragraphs or sections: its place and size stand in
    // both units, which span the text.
    const auto spanned = [](std::int32_t word, std::int32_t size) {
        return TSearchStatsRec{{word, word / 20, 0, -1, 0}, {0, 15, word, -1, word}, {0, 30, size, 0, size}};
    };
    // Numbers on both sides of the largest one-byte code and of the bytes
    // above it that name an earlier number (those numbers take two bytes),
    // and a number equal to an earlier one but short enough to be coded.
    const TSearchStatsRec one_byte_edges{
        {0x6E, 0x6F, 0x7E, 0x7F, 0x3FFE}, {0x3FFF, 0x6F, 0x6E, -1, 0x7F}, {1, 2, 3, 4, 5}};
    TSearchStatsRec below_minus_one = spanned(2000, 4000);
    below_minus_one.position[heading_stats] = -2;
    struct Case {
        const char* what;
        TSearchStatsRec stats;
        bool on_heap;
    };
    const Case cases[] = {
        {"none", TSearchStatsRec{}, false},
        {"short text", stats_of(3, 4, 12), false},
        {"heading not counted", heading, false},
        {"only the last number", last_only, false},
        {"a text's place in the units spanning it", spanned(1001, 2299), false},
        {"a long text's place in the units spanning it", spanned(50000, 100000), false},
        {"about the one-byte codes", one_byte_edges, false},
        {"a number below -1", below_minus_one, true},
        {"millions of words", stats_of(400000, 2000, 3000000), true},
        {"extremes", stats_of(INT32_MAX / 5, INT32_MIN, INT32_MAX), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCompactTextStats compact;
        compact.Set(c.stats);
        EXPECT_EQ(compact.OnHeap(), c.on_heap);
        const TSearchStatsRec got = compact.Get();
        EXPECT_EQ(std::memcmp(&got, &c.stats, sizeof got), 0);
        for (const Ttext_stats k :
             {word_stats, sentence_stats, paragraph_stats, heading_stats, section_stats}) {
            EXPECT_EQ(compact.Number(k), c.stats.number[k]) << int{k};
            EXPECT_EQ(compact.Position(k), c.stats.position[k]) << int{k};
            EXPECT_EQ(compact.OutOf(k), c.stats.out_of[k]) << int{k};
        }
        // A unit's size set later, as the search does at the unit's end, is
        // what a copy of the record (the grid's) reads too.
        const TCompactTextStats copy = compact;
        TSearchStatsRec later = c.stats;
        later.out_of[sentence_stats] = c.stats.out_of[sentence_stats] / 2 + 1;
        compact.Set(later);
        EXPECT_EQ(compact.OutOf(sentence_stats), later.out_of[sentence_stats]);
        if (c.on_heap) {
            EXPECT_EQ(copy.OutOf(sentence_stats), later.out_of[sentence_stats]);
        }
        compact.Free();

        auto list = NewTindralList(holder, true);
        TTindralEntryRec rec = LineRecord(u"abcd", 1, 1, true);
        rec.extras.Set(c.stats);
        TZudedevanceEntry saved(list.get(), rec);
        TMemoryStream stream;
        ASSERT_TRUE(saved.SaveToStream(stream));
        const std::string bytes = StreamBytes(stream);
        EXPECT_EQ(bytes.substr(160, 60),
                  std::string(reinterpret_cast<const char*>(&c.stats), sizeof c.stats));
        stream.SetPosition(0);
        auto reading = ReadingList(25);
        TZudedevanceEntry read(reading.get());
        ASSERT_TRUE(read.ReadFromStream(stream));
        const TSearchStatsRec read_stats = read.fData.extras.Get();
        EXPECT_EQ(std::memcmp(&read_stats, &c.stats, sizeof read_stats), 0);
        TMemoryStream again;
        ASSERT_TRUE(read.SaveToStream(again));
        EXPECT_EQ(StreamBytes(again), bytes);
    }
}

// A line's merge number is coded with its text statistics: a row read from
// a merged list, or numbered by a merge, takes no heap block for it (one
// whose statistics are on the heap keeps it in their block), and saves it
// again as read.
TEST_F(ZudedevanceEntryTest, AMergeNumberTakesNoHeapBlockOfItsOwn) {
    // A line of a Brown text, and one of a long text whose statistics are
    // on the heap.
    const TSearchStatsRec brown{{1001, 64, 0, -1, 0}, {0, 74, 1001, -1, 1001}, {0, 76, 2299, 0, 2299}};
    TSearchStatsRec long_text{};
    for (std::size_t k = 0; k < 5; ++k) {
        long_text.number[k] = 400000 * static_cast<std::int32_t>(k + 1);
        long_text.position[k] = 2000;
        long_text.out_of[k] = 3000000;
    }
    const auto stored = [this](const TSearchStatsRec& stats, std::int32_t merge_num) {
        auto list = NewTindralList(holder, true);
        TTindralEntryRec rec = LineRecord(u"abcd", 1, 1, true);
        rec.extras.Set(stats);
        rec.extras.SetMergeNum(merge_num);
        TZudedevanceEntry row(list.get(), rec);
        TMemoryStream stream;
        EXPECT_TRUE(row.SaveToStream(stream));
        return StreamBytes(stream);
    };
    struct Read {
        std::uint64_t allocations;
        std::int32_t merge_num;
        std::string saved_again;
    };
    const auto read = [this](const std::string& bytes) {
        auto list = ReadingList(25);
        TZudedevanceEntry row(list.get());
        TMemoryStream stream;
        HoldBytes(stream, bytes);
        test_support::AllocationScope scope;
        EXPECT_TRUE(row.ReadFromStream(stream));
        Read got{scope.Count(), StoredBlockOf(row.fData).merge_num, {}};
        TMemoryStream again;
        EXPECT_TRUE(row.SaveToStream(again));
        got.saved_again = StreamBytes(again);
        return got;
    };
    for (const auto& [what, stats] : {std::pair{"Brown", brown}, std::pair{"long text", long_text}})
        for (const std::int32_t merge_num : {1, -1, 70000, 1399420, INT32_MAX}) {
            SCOPED_TRACE(testing::Message() << what << ", merge number " << merge_num);
            const std::string unmerged = stored(stats, 0), merged = stored(stats, merge_num);
            EXPECT_EQ(Int32At(merged, 112), merge_num);
            read(unmerged); // what a first read makes once for the process
            const Read plain = read(unmerged), numbered = read(merged);
            EXPECT_EQ(plain.merge_num, 0);
            EXPECT_EQ(numbered.merge_num, merge_num);
            EXPECT_EQ(numbered.allocations, plain.allocations);
            EXPECT_EQ(numbered.saved_again, merged);

            TCompactTextStats compact;
            compact.Set(stats);
            const bool on_heap = compact.OnHeap();
            test_support::AllocationScope numbering;
            compact.SetMergeNum(merge_num);
            EXPECT_EQ(numbering.Count(), 0u);
            EXPECT_EQ(compact.OnHeap(), on_heap);
            EXPECT_EQ(compact.MergeNum(), merge_num);
            const TSearchStatsRec got = compact.Get();
            EXPECT_EQ(std::memcmp(&got, &stats, sizeof got), 0);
            // New statistics keep the number.
            compact.Set(brown);
            EXPECT_EQ(compact.MergeNum(), merge_num);
            compact.Free();
        }
}

// A unit's size written alone, as the search writes it at the unit's end,
// reads as the same numbers written whole with that size: before numbers
// left out as zeros, between others, growing past what the codes hold, and
// back to zero at the end, with a merge number after it or none. A copy of
// a record on the heap reads it too.
TEST_F(ZudedevanceEntryTest, AUnitsSizeSetAloneReadsAsTheNumbersSetWhole) {
    TSearchStatsRec first_only{};
    first_only.number[word_stats] = 5;
    TSearchStatsRec near_full{};
    for (std::size_t k = 0; k < 5; ++k) {
        near_full.number[k] = 1000 + static_cast<std::int32_t>(k);
        near_full.position[k] = 2000;
        near_full.out_of[k] = 3000;
    }
    TSearchStatsRec on_heap = near_full;
    on_heap.out_of[word_stats] = INT32_MAX;
    TSearchStatsRec with_sizes{};
    with_sizes.number[sentence_stats] = 2;
    with_sizes.out_of[paragraph_stats] = 40;
    with_sizes.out_of[section_stats] = 9;
    // The section's place and size are the paragraph's, and the paragraph's
    // place is the word's number: a size set alone changes no number equal
    // to it.
    const TSearchStatsRec equal_sizes{{1001, 64, 0, -1, 0}, {0, 74, 1001, -1, 1001}, {0, 76, 2299, 0, 2299}};
    const std::pair<const char*, TSearchStatsRec> starts[] = {
        {"none", TSearchStatsRec{}}, {"first only", first_only}, {"near full", near_full},
        {"on the heap", on_heap},    {"with sizes", with_sizes}, {"equal sizes", equal_sizes},
    };
    for (const auto& [what, start] : starts)
        for (const Ttext_stats kind :
             {word_stats, sentence_stats, paragraph_stats, heading_stats, section_stats})
            for (const std::int32_t size : {0, 1, -1, -2, 64, 0x6F, 1001, 2299, 300000, INT32_MAX})
                // The merge number coded after the sizes is coded again.
                for (const std::int32_t merge_num : {0, 2299, 70000}) {
                    SCOPED_TRACE(testing::Message() << what << ", kind " << int{kind} << ", size " << size
                                                    << ", merge number " << merge_num);
                    TCompactTextStats alone;
                    alone.Set(start);
                    alone.SetMergeNum(merge_num);
                    const TCompactTextStats copy = alone;
                    alone.SetOutOf(kind, size);
                    TSearchStatsRec whole = start;
                    whole.out_of[kind] = size;
                    const TSearchStatsRec got = alone.Get();
                    EXPECT_EQ(std::memcmp(&got, &whole, sizeof got), 0);
                    for (const Ttext_stats k :
                         {word_stats, sentence_stats, paragraph_stats, heading_stats, section_stats}) {
                        EXPECT_EQ(alone.Number(k), whole.number[k]) << int{k};
                        EXPECT_EQ(alone.OutOf(k), whole.out_of[k]) << int{k};
                    }
                    EXPECT_EQ(alone.MergeNum(), merge_num);
                    if (copy.OnHeap()) {
                        EXPECT_EQ(copy.OutOf(kind), size);
                    }
                    alone.Free();
                }
}

// A row counts the characters it shares with the line before in 16 bits: a
// longer line keeps a text of its own, and every line reads as cut, and
// saves while saving holds it, whichever way it is held.
TEST_F(ZudedevanceEntryTest, LinesBeyondWhatAShareCountsKeepTheirOwnTextAndReadAsCut) {
    struct Case {
        std::int32_t length;
        bool shared;
    };
    for (const Case c : {Case{1000, true}, Case{kMostSharedLineChars, true},
                         Case{kMostSharedLineChars + 1, false}, Case{70000, false}}) {
        SCOPED_TRACE(c.length);
        auto list = NewTindralList(holder, false);
        UnicodeString text(static_cast<std::size_t>(c.length), u'a');
        text[text.size() - 2] = u'b';
        TTindralEntryRec rec = LineRecord(text, 1, 1, false);
        list->KeepLineInStore(rec, false);
        EXPECT_EQ(rec.line_shared_chars != 0, c.shared);
        auto* row = new (list->LineStore()) TZudedevanceEntry(list.get(), rec);
        list->Add(row);
        EXPECT_EQ(row->LineAsString(), text);
        EXPECT_EQ(row->MainWordLength(), c.length);
        // Saving holds lines of at most UnknownLengthPointerMax characters.
        TMemoryStream stream;
        EXPECT_EQ(row->SaveToStream(stream), c.length <= UnknownLengthPointerMax);
        if (c.length <= UnknownLengthPointerMax) {
            EXPECT_EQ(Int32At(StreamBytes(stream), 464), c.length);
        }
        list->Clear();
    }
}

// A file holds a tag context for every line, mostly empty. A line without
// tag data holds no tag list for it; a line with tag runs or a tag number
// keeps its empty context, as the grid's tag column reads it; each saves
// again as read.
TEST_F(ZudedevanceEntryTest, AnEmptyTagContextReadFromAFileIsKeptOnlyForALineWithTagData) {
    struct Case {
        const char* what;
        std::int32_t tag_runs;
        std::int32_t tag_number;
        bool list;
    };
    const Case cases[] = {
        {"no tag data", 0, 0, false},
        {"tag runs", 3, 0, true},
        {"a tag number alone", 0, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = NewTindralList(holder, true);
        TTindralEntryRec rec = LineRecord(u"abcd", 1, 1, true);
        if (c.tag_runs > 0 || c.tag_number != 0) {
            TTagPositionsList& tags = EditableTagList(rec);
            tags.tagfile_tag_context = test_support::NewLineText(u"", true);
            tags.tag_number_1_based = c.tag_number;
            for (std::int16_t k = 0; k < c.tag_runs; ++k)
                tags.Add(TTagPositionRec{2, k, {0x10 + k, 0x20}, k, {0, 0}});
        }
        TZudedevanceEntry saved(list.get(), rec);
        TMemoryStream stream;
        ASSERT_TRUE(saved.SaveToStream(stream));
        const std::string bytes = StreamBytes(stream);
        stream.SetPosition(0);
        auto reading = ReadingList(25);
        TZudedevanceEntry read(reading.get());
        ASSERT_TRUE(read.ReadFromStream(stream));
        EXPECT_EQ(read.fData.lists.Tags() != nullptr, c.list);
        EXPECT_EQ(TagContextOf(read.fData) != nullptr, c.list);
        EXPECT_EQ(read.TagContextAsString(), u"");
        EXPECT_EQ(TagNumberOf(read.fData), c.tag_number);
        TMemoryStream again;
        ASSERT_TRUE(read.SaveToStream(again));
        EXPECT_EQ(StreamBytes(again), bytes);
    }
}

// A row keeps no extra block while it is all zero; it saves the same bytes as
// a row that holds a zero block, reads such a block back without keeping it,
// and a block changed after reading is saved with the change.
TEST_F(ZudedevanceEntryTest, AnAllZeroExtraBlockIsNotKeptYetSavesAndEditsLikeAStoredOne) {
    auto list = NewTindralList(holder, true);
    TTindralEntryRec with_zero_block = FullRecord(0);
    with_zero_block.lists.StoredRest()->extra = TTindralEntryRecExtraBase{};
    with_zero_block.lists.StoredRest()->zudedevance_line_mean_word_rank = 0;
    TTindralEntryRec without_block = FullRecord(0);
    delete without_block.lists.StoredRest();
    without_block.lists.SetStoredRest(nullptr);
    TZudedevanceEntry held(list.get(), with_zero_block);
    TZudedevanceEntry absent(list.get(), without_block);
    TMemoryStream held_stream, absent_stream;
    ASSERT_TRUE(held.SaveToStream(held_stream));
    ASSERT_TRUE(absent.SaveToStream(absent_stream));
    EXPECT_EQ(StreamBytes(absent_stream), StreamBytes(held_stream));

    held_stream.SetPosition(0);
    auto reading = ReadingList(25);
    TZudedevanceEntry read(reading.get());
    ASSERT_TRUE(read.ReadFromStream(held_stream));
    EXPECT_EQ(read.fData.lists.StoredRest(), nullptr);
    TMemoryStream again;
    ASSERT_TRUE(read.SaveToStream(again));
    EXPECT_EQ(StreamBytes(again), StreamBytes(held_stream));

    read.EditableExtraBlock().tag_sort_numbers_1Based[7] = 12;
    TMemoryStream edited;
    ASSERT_TRUE(read.SaveToStream(edited));
    std::string expected = StreamBytes(held_stream);
    const std::uint16_t twelve = 12;
    std::memcpy(expected.data() + 224 + 4 + 7 * 2, &twelve, sizeof twelve);
    EXPECT_EQ(StreamBytes(edited), expected);

    // The shared zero block stays zero for every other row.
    const TTindralEntryRecExtraBase zero{};
    EXPECT_EQ(std::memcmp(&absent.ExtraBlock(), &zero, sizeof zero), 0);
}

// Every field of a stored record a row holds is saved again as read. The
// spare bytes and the mean word rank, which no search writes, and a Boolean
// byte above 1 are kept for a row that read some; a row that read only
// zeros (and Booleans of 0 or 1) keeps none. The sentinel
// and the reference slot are the current layout's constants whatever the
// file held: 500 and 0.
TEST_F(ZudedevanceEntryTest, ARecordReadFromAFileIsSavedAgainAsReadButForTheLayoutsConstants) {
    auto list = NewTindralList(holder, true);
    TTindralEntryRec rec = FullRecord(0);
    delete rec.lists.StoredRest();
    rec.lists.SetStoredRest(nullptr);
    TZudedevanceEntry made(list.get(), rec);
    TMemoryStream made_stream;
    ASSERT_TRUE(made.SaveToStream(made_stream));
    const std::string clean = StreamBytes(made_stream);

    struct Case {
        const char* what;
        std::size_t at;  // in the stored block
        std::size_t len; // bytes made non-zero there
        bool kept;       // in the row's stored rest
        bool saved_as_read;
    };
    const Case cases[] = {
        {"spare per cent", 28, 1, true, true},
        {"spare showing empty tag", 109, 1, true, true},
        {"spare bytes", 129, 7, true, true},
        {"spare", 140, 12, true, true},
        {"padding", 220, 4, true, true},
        {"reference slot", 120, 4, false, false},
        {"sentinel -500", 0, 4, false, false},
        // The fields the row holds as its own.
        {"byte position", 4, 4, false, true},
        {"word number", 12, 4, false, true},
        {"mean word rank", 24, 4, true, true},
        {"has per cent", 29, 1, true, true},
        {"tag context sort place", 31, 1, false, true},
        {"tag context distance", 100, 4, false, true},
        {"search word starts and finishes", 104, 4, false, true},
        {"current grid row", 108, 1, true, true},
        {"search word with a tag", 110, 1, true, true},
        {"converted to UTF-16", 111, 1, true, true},
        {"merge number", 112, 4, false, true},
        {"characters allocated", 116, 4, false, true},
        {"per cent of file", 124, 4, false, true},
        {"context word span", 128, 1, false, true},
        {"tag number", 136, 4, false, true},
        {"text's date", 152, 8, false, true},
        {"text statistics", 160, 60, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = clean;
        for (std::size_t k = 0; k < c.len; ++k)
            bytes[c.at + k] = static_cast<char>(0x31 + k);
        if (c.at == 0) {
            const std::int32_t minus = -500;
            std::memcpy(bytes.data(), &minus, sizeof minus);
        }
        TMemoryStream stream;
        HoldBytes(stream, bytes);
        auto reading = ReadingList(25);
        TZudedevanceEntry read(reading.get());
        ASSERT_TRUE(read.ReadFromStream(stream));
        EXPECT_EQ(read.fData.lists.StoredRest() != nullptr, c.kept);
        TMemoryStream again;
        ASSERT_TRUE(read.SaveToStream(again));
        EXPECT_EQ(StreamBytes(again), c.saved_as_read ? bytes : clean);
    }
    EXPECT_EQ(made.fData.lists.StoredRest(), nullptr);
}

// Entries that versions below 24 wrote in the current layout keep their
// midpoint, source and search word; the per cent comes from the old byte
// below version 23, and the line's allocation from its read below 22.
TEST_F(ZudedevanceEntryTest, CurrentLayoutEntriesBelowVersion24KeepTheirBaseFields) {
    struct Case {
        std::int32_t version;
        float percent;
        std::int32_t line_chars;
    };
    for (const Case c : {Case{23, 12.5f, 5}, Case{22, 40.0f, 5}, Case{21, 40.0f, 3}}) {
        SCOPED_TRACE(c.version);
        auto list = NewTindralList(holder, true);
        TTindralEntryRec rec = FullRecord(0);
        EditableStoredRest(rec).spare_percent_of_file = 40;
        TZudedevanceEntry saved(list.get(), rec);
        TMemoryStream stream;
        ASSERT_TRUE(saved.SaveToStream(stream));
        std::string bytes = StreamBytes(stream);
        bytes.erase(224, 240);
        TMemoryStream old;
        HoldBytes(old, bytes);

        auto reading = ReadingList(c.version);
        TZudedevanceEntry read(reading.get());
        ASSERT_TRUE(read.ReadFromStream(old));
        EXPECT_EQ(read.fData.midpoint, 1);
        EXPECT_EQ(read.fData.filenum_1_based_original, 1);
        EXPECT_EQ(read.fData.sw_number, 2);
        EXPECT_EQ(read.fData.word_num, 56);
        EXPECT_FLOAT_EQ(read.fData.percent_of_file, c.percent);
        EXPECT_EQ(read.fData.conc_line_chars, c.line_chars);
    }
}

// The oldest layout: a 104-byte head and 60 bytes of context words. The
// first row asks whether the texts are UTF-16; No reads them as 8-bit.
TEST_F(ZudedevanceEntryTest, OldestLayoutAsksOnceAndMapsItsHeadOntoTheCurrentFields) {
    std::string head(104, '\0');
    const auto put32 = [&](std::size_t at, std::int32_t v) { std::memcpy(head.data() + at, &v, 4); };
    put32(0, 3);   // hit_characters, which is neither 0 nor 500
    put32(4, 900); // byte_position
    put32(8, 150); // word_num
    put32(16, 1);  // file number
    put32(20, 4);  // search word
    head[24] = 30; // per cent
    head[25] = 1;  // has_percent
    const std::int16_t midpoint = 4;
    std::memcpy(head.data() + 28, &midpoint, 2);
    const TSortInfoRec hit{0, 3, 2, 0};
    std::memcpy(head.data() + 36 + 5 * 6, &hit, 6);
    std::string bytes = head;
    const auto add32 = [&](std::int32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    add32(7);
    bytes += "the cat";
    add32(0);
    bytes += std::string(60, '\x55');
    add32(0);
    add32(0);
    add32(0);
    TMemoryStream stream;
    HoldBytes(stream, bytes);

    MessageBoxTestMode dialogs;
    dialogs.QueueAnswers({mrOk, mrNo, mrOk});
    auto list = ReadingList(12);
    TZudedevanceEntry read(list.get());
    ASSERT_TRUE(read.ReadFromStream(stream));
    EXPECT_EQ(stream.Position(), stream.Size());
    const auto shown = dialogs.Transcript();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].Text, GeneralRuntime2Const::KNANoLongerCurre());
    EXPECT_EQ(shown[1].ButtonSet, mbYesNo);
    EXPECT_NE(shown[2].Text.find(u"ANSI"), UnicodeString::npos);
    EXPECT_FALSE(list->IsTextFormatUnicode());
    EXPECT_TRUE(holder.old_entries);
    EXPECT_TRUE(list->fOldestLayoutRead);

    EXPECT_EQ(read.fData.hit_characters, 3u);
    EXPECT_EQ(read.fData.byte_position, 900);
    EXPECT_EQ(read.fData.word_num, 150);
    EXPECT_EQ(read.fData.sw_number, 4);
    EXPECT_FLOAT_EQ(read.fData.percent_of_file, 30.0f);
    EXPECT_EQ(read.fData.midpoint, 4);
    EXPECT_EQ(read.fData.fixed_sort_positions[5].coll_length, 3);
    EXPECT_EQ(read.fData.fixed_sort_positions[5].barrier, 2);
    EXPECT_EQ(read.LineAsString(), u"the cat");
    EXPECT_EQ(HitTextOfLine(read.LineAsString(), read.fData), u"cat");
}

// ---------------------------------------------------------------------------
// Damaged entries

TEST_F(ZudedevanceEntryTest, ACountBeyondTheBytesLeftReadsFalseWithoutAllocatingForIt) {
    auto list = NewTindralList(holder, true);
    TZudedevanceEntry saved(list.get(), FullRecord(3));
    TMemoryStream stream;
    ASSERT_TRUE(saved.SaveToStream(stream));
    const std::string good = StreamBytes(stream);
    const std::size_t tags_at = 490;
    const std::size_t left_at = 494 + 64 + 48;
    struct Case {
        const char* what;
        std::size_t at;
        std::int32_t count;
    };
    const Case cases[] = {
        {"context words", 480, 0x7FFFFFFF},
        {"tag runs", tags_at, -0x7FFFFFFF - 1},
        {"tag runs", tags_at, -50000000},
        {"left positions", left_at, 400000000},
        {"line", 464, 40000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        std::memcpy(bytes.data() + c.at, &c.count, 4);
        TMemoryStream damaged;
        HoldBytes(damaged, bytes);
        auto reading = ReadingList(25);
        TZudedevanceEntry read(reading.get());
        test_support::LargestAllocationScope largest;
        EXPECT_FALSE(read.ReadFromStream(damaged));
        EXPECT_LT(largest.Largest(), 4096u);
    }
}

TEST_F(ZudedevanceEntryTest, EveryShortenedEntryReadsFalse) {
    auto list = NewTindralList(holder, true);
    TZudedevanceEntry saved(list.get(), FullRecord(3));
    TMemoryStream stream;
    ASSERT_TRUE(saved.SaveToStream(stream));
    const std::string good = StreamBytes(stream);
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        TMemoryStream shorter;
        shorter.WriteWhole(good.data(), static_cast<std::int64_t>(cut));
        shorter.SetPosition(0);
        auto reading = ReadingList(25);
        TZudedevanceEntry read(reading.get());
        EXPECT_FALSE(read.ReadFromStream(shorter)) << cut;
    }
}

TEST_F(ZudedevanceEntryTest, AnEntryOfVersion24OrLaterWithoutItsSentinelReadsFalse) {
    auto list = NewTindralList(holder, true);
    TZudedevanceEntry saved(list.get(), FullRecord(0));
    TMemoryStream stream;
    ASSERT_TRUE(saved.SaveToStream(stream));
    std::string bytes = StreamBytes(stream);
    bytes[0] = 7;
    TMemoryStream damaged;
    HoldBytes(damaged, bytes);
    auto reading = ReadingList(25);
    TZudedevanceEntry read(reading.get());
    EXPECT_FALSE(read.ReadFromStream(damaged));
    EXPECT_FALSE(holder.old_entries);
}

// ---------------------------------------------------------------------------
// Helpers

TEST_F(ZudedevanceEntryTest, DuplicatesCompareTheMidpointAndAtMost500CharactersFrom250BeforeIt) {
    const UnicodeString long_a = UnicodeString(999, u'x') + u"a";
    const UnicodeString long_b = UnicodeString(999, u'x') + u"b";
    const UnicodeString near_a = UnicodeString(500, u'x') + u"a" + UnicodeString(499, u'x');
    const UnicodeString near_b = UnicodeString(500, u'x') + u"b" + UnicodeString(499, u'x');
    const UnicodeString short_a = UnicodeString(119, u'y') + u"a";
    struct Case {
        UnicodeString a;
        std::int16_t mid_a;
        UnicodeString b;
        std::int16_t mid_b;
        bool duplicate;
    };
    const Case cases[] = {
        {long_a, 500, long_b, 500, true},         // the last character lies beyond the 500 compared
        {near_a, 500, near_b, 500, false},        // the difference lies inside them
        {short_a, 60, short_a, 60, true},         // short lines: the whole lines
        {short_a, 60, short_a, 61, false},        // a different midpoint, whatever the text
        {short_a, 60, short_a + u"z", 60, false}, // short lines of different lengths
    };
    for (const bool wide : {true, false}) {
        auto list = NewTindralList(holder, wide);
        for (const Case& c : cases) {
            TZudedevanceEntry a(list.get(), LineRecord(c.a, c.mid_a, 1, wide));
            TZudedevanceEntry b(list.get(), LineRecord(c.b, c.mid_b, 1, wide));
            EXPECT_EQ(a.IsDuplicateOf(&b), c.duplicate) << c.a.size() << " " << c.mid_a << " " << wide;
        }
    }
}

TEST(ZudedevanceLineHelpers, SortPositionsBeyondTheFixedOnesComeFromTheOtherListsOrAreZero) {
    TTindralEntryRec rec;
    rec.fixed_sort_positions.Set(10, TSortInfoRec{9, 4, 0, 0});
    rec.lists.SetOuter(OuterPositions({{-12, 3, 0, 0}}, {{14, 2, 0, 0}, {17, 3, 1, 0}, {21, 5, 0, 0}}));
    struct Case {
        std::int32_t position;
        TSortInfoRec expected;
    };
    const Case cases[] = {
        {55, {9, 4, 0, 0}}, {56, {14, 2, 0, 0}},  {57, {17, 3, 1, 0}}, {58, {21, 5, 0, 0}},
        {60, {0, 0, 0, 0}}, {44, {-12, 3, 0, 0}}, {43, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const TSortInfoRec got = GetSortPosition(rec, c.position);
        EXPECT_EQ(std::memcmp(&got, &c.expected, sizeof got), 0) << c.position;
    }
    EXPECT_EQ(OuterSpanPosition(rec, false), 58);
    EXPECT_EQ(OuterSpanPosition(rec, true), 44);
    FreeLineLists(rec);
}

TEST(ZudedevanceLineHelpers, BlankingTheHitWidensItToTheWidthAndMovesTheRightWords) {
    struct Case {
        std::int32_t width;
        UnicodeString line;
        std::int16_t r01_start;
    };
    const Case cases[] = {
        {5, u"we       down", 6},
        {3, u"we     down", 4},
        {2, u"we     down", 4},
    };
    for (const Case& c : cases) {
        TTindralEntryRec rec;
        rec.midpoint = 3;
        rec.fixed_sort_positions.Set(5, TSortInfoRec{0, 3, 0, 0});
        rec.fixed_sort_positions.Set(6, TSortInfoRec{4, 4, 0, 0});
        rec.fixed_sort_positions.Set(4, TSortInfoRec{-3, 2, 0, 0});
        UnicodeString line = u"we sat down";
        const std::int32_t shift = BlankHitInLine(line, c.width, rec);
        EXPECT_EQ(line, c.line) << c.width;
        const std::int32_t r01_start = rec.fixed_sort_positions[6].start_position + shift;
        EXPECT_EQ(r01_start, c.r01_start) << c.width;
        EXPECT_EQ(rec.fixed_sort_positions[6].start_position, 4) << "the record is left as it was";
        EXPECT_EQ(line.substr(static_cast<std::size_t>(rec.midpoint + r01_start), 4), u"down");
    }
}

TEST_F(ZudedevanceEntryTest, MeanWordRankCountsLowerCaseWordsAndGivesMissingOnesTheEntryCountPlus1000) {
    struct Case {
        UnicodeString line;
        std::uint32_t rank;
    };
    const Case cases[] = {
        {u"the cat sat", 684},        // (1 + 50 + 2000) / 3, rounded
        {u"The Cat sat", 2000},       // capitalised words do not count
        {u"(the)  cat, \"cat\"", 34}, // stripped of non-letters; (1 + 50 + 50) / 3
        {u"42 ...", 0},               // nothing counted: the sum 0 over 1
    };
    holder.reference = {{u"the", 1}, {u"cat", 50}};
    holder.reference_entries = 1000;
    auto list = NewTindralList(holder, true);
    for (const Case& c : cases) {
        TZudedevanceEntry e(list.get(), LineRecord(c.line, 0, 1, true));
        EXPECT_EQ(MeanWordRankOfLine(e), c.rank) << c.line.size();
    }
    holder.reference.clear();
    TZudedevanceEntry e(list.get(), LineRecord(u"the cat sat", 0, 1, true));
    EXPECT_EQ(MeanWordRankOfLine(e), 1u);
}

TEST_F(ZudedevanceEntryTest, ConvertingToUnicodeReadsTheBytesInTheCodePage) {
    auto list = NewTindralList(holder, false);
    TTindralEntryRec rec;
    rec.conc_line = Global_NewFuncts[0]("caf\xE9");
    EditableTagList(rec).tagfile_tag_context = Global_NewFuncts[0]("<\xE9>");
    TZudedevanceEntry e(list.get(), rec);
    e.ConvertEntryToUnicode(1252);
    ASSERT_TRUE(e.TextsWide());
    EXPECT_EQ(UnicodeString(static_cast<const char16_t*>(e.fData.conc_line)), u"caf\u00e9");
    EXPECT_EQ(UnicodeString(static_cast<const char16_t*>(TagContextOf(e.fData))), u"<\u00e9>");
    EXPECT_EQ(e.MainWordLength(), 4);
}

} // namespace
} // namespace kn

namespace kn {
namespace {

// Positions 48 to 53 hold words; a sentence end (barrier 2) follows 52 and a
// comma (barrier 1) stands on the hit's side of 49.
TTindralEntryRec WalkRecord() {
    TTindralEntryRec rec;
    for (std::int32_t p = 48; p <= 53; ++p)
        rec.fixed_sort_positions.Set(static_cast<std::size_t>(p - 45),
                                     TSortInfoRec{std::int16_t((p - 50) * 4), 3, 0, 0});
    rec.fixed_sort_positions.Set(52 - 45, TSortInfoRec{8, 3, 2, 0});
    rec.fixed_sort_positions.Set(49 - 45, TSortInfoRec{-4, 3, 1, 0});
    return rec;
}

TEST(ZudedevanceLineHelpers, WalkingTheSpanStopsAtTheLimitAnEmptyWordOrABarrier) {
    const TTindralEntryRec rec = WalkRecord();
    struct Case {
        bool rightwards;
        std::int32_t limit;
        std::uint8_t stop_level;
        std::int32_t reached;
    };
    const Case cases[] = {
        {true, 60, 0, 53},  // the empty word at 54
        {true, 51, 0, 51},  // the limit
        {true, 60, 2, 51},  // 52's sentence end
        {true, 60, 3, 53},  // no barrier that strong
        {false, 40, 0, 48}, // the empty word at 47
        {false, 40, 1, 50}, // 49's comma
        {false, 40, 2, 48},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WalkSpanUntilBarrier(c.rightwards, c.limit, c.stop_level, rec), c.reached)
            << c.rightwards << " " << c.limit << " " << int(c.stop_level);
}

TEST(ZudedevanceLineHelpers, TagsAreHiddenByTheOptionOfTheirKind) {
    const THideOptionsSet sentences{hide_sentence_tags};
    const THideOptionsSet empties{hide_empty_tags};
    struct Case {
        std::int32_t tag;
        THideOptionsSet options;
        bool default_hidden;
        bool hidden;
    };
    const Case cases[] = {
        {0, empties, false, true},
        {0x0400, empties, false, true},
        {0x0400, sentences, true, false},
        {0x0800 + 14, sentences, false, true},
        {0x0800 + 15, sentences, false, true},
        {0x0800 + 16, sentences, true, false},
        {7, sentences, true, true},
        {7, empties, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TagNumberHidden(c.tag, c.options, c.default_hidden), c.hidden) << c.tag;
}

TEST(ZudedevanceLineHelpers, TagRunsTakeTheColoursOfTheirSavedTagAndReadBeyondTheEndAsNone) {
    TTagPositionsList tags;
    tags.Add(TTagPositionRec{3, 0, {0, 0}, 1, {0, 0}});
    tags.Add(TTagPositionRec{2, 5, {0, 0}, 3, {0, 0}});
    tags.Add(TTagPositionRec{2, 9, {7, 8}, 0x0400, {0, 0}});
    std::vector<TStoredTagRec> saved(2);
    saved[0].foreground_colour = 11;
    saved[0].background_colour = 12;
    tags.ChangeColoursTo(saved);
    EXPECT_EQ(tags.Item(0).tag_colours, (TForeBackColoursArray{11, 12}));
    EXPECT_EQ(tags.Item(1).tag_colours, (TForeBackColoursArray{0, 0})); // tag 3 is beyond the saved tags
    EXPECT_EQ(tags.Item(2).tag_colours, (TForeBackColoursArray{7, 8}));
    tags.SetToZeroLength(1);
    tags.SetToZeroLength(5);
    EXPECT_EQ(tags.Item(1).used_length, 0);
    EXPECT_EQ(tags.Item(3).tagnumber_1Based, -1);
    EXPECT_EQ(tags.Item(3).used_length, 0);
    EXPECT_EQ(tags.TagNumber(2), 0x0400);
    EXPECT_EQ(tags.TagNumber(3), 0);
}

TEST(ZudedevanceLineHelpers, SmallLineHelpers) {
    TTindralEntryRec rec;
    rec.midpoint = 7;
    rec.fixed_sort_positions.Set(5, TSortInfoRec{0, 3, 0, 0});
    EXPECT_EQ(HitTextOfLine(u"we all sat down", rec), u"sat");
    TSearchStatsRec stats{};
    stats.position[sentence_stats] = 3;
    stats.out_of[sentence_stats] = 8;
    EXPECT_EQ(TextStatPercentString(stats, 1, sentence_stats), u"37.5% sentence");
    EXPECT_EQ(TextStatPercentString(stats, 0, heading_stats), u"0% heading");
    const std::vector<std::int32_t> categories = {SortLevelColourCategory(0), SortLevelColourCategory(1),
                                                  SortLevelColourCategory(2), SortLevelColourCategory(9)};
    EXPECT_EQ(categories, (std::vector<std::int32_t>{4, 5, 6, 4}));
    EXPECT_EQ(*static_cast<const char16_t*>(PointerAtCharIndex(nullptr, true, 5)), u'\0');
    const char16_t line[] = u"abcdef";
    EXPECT_EQ(*static_cast<const char16_t*>(PointerAtCharIndex(line, true, 4)), u'e');
}

TEST_F(ZudedevanceEntryTest, CharactersAroundTheMidpointStartHalfTheirNumberBeforeIt) {
    auto list = NewTindralList(holder, true);
    TZudedevanceEntry e(list.get(), LineRecord(u"we all sat down here", 7, 3, true));
    // From 1-based position 7 - 3: the fourth character.
    EXPECT_EQ(e.ZudedevanceCharactersAroundMidpoint(6), u"all sa");
    EXPECT_EQ(e.ZudedevanceCharactersAroundMidpoint(40), u"we all sat down here");
}

} // namespace
} // namespace kn
