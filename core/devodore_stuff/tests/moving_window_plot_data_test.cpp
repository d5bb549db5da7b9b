// The moving window's plot data: its file layout, reading it back, and the
// damaged files a plotter may be handed.
#include "core/devodore_stuff/moving_window_plot_data.h"
#include "genpack1/Useful_classes_base.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace {

std::string Bytes(TMemoryStream& stream) {
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// The count is passed in because the bytes hold zeros, at which a plain C string would end.
void Append(std::string& bytes, const void* p, std::size_t n) {
    bytes.append(static_cast<const char*>(p), n);
}
void AppendInt(std::string& bytes, std::int32_t v) {
    Append(bytes, &v, sizeof v);
}
void AppendSingle(std::string& bytes, float v) {
    Append(bytes, &v, sizeof v);
}
// An array is its count as a 32-bit integer and then that many singles, so two values take 4 + 2 *
// 4 = 12 bytes, the figure the offsets further down build on.
void AppendSingles(std::string& bytes, const std::vector<float>& values) {
    AppendInt(bytes, static_cast<std::int32_t>(values.size()));
    for (const float v : values)
        AppendSingle(bytes, v);
}

bool ReadFrom(TMovingWindowPlotDataHolder& holder, const std::string& bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    // Writing leaves the position at the end, so without this the reader would find no bytes left.
    stream.SetPosition(0);
    return holder.ReadPlotDataFromStream(stream);
}

// Two runs of a window of 60 over 200 tokens, with two sections.
std::unique_ptr<TMovingWindowPlotDataHolder> Filled() {
    // The figures are set by hand, so the file tests do not depend on how overlaps are computed.
    // The runs differ in length, two values and one, so that a reader mixing up their counts would
    // show.
    auto h = std::make_unique<TMovingWindowPlotDataHolder>(60, 2);
    h->Total_Tokens = 200;
    h->mean_section_near_overlaps = 0.25f;
    h->mean_section_far_overlaps = 0.5f;
    h->sd_section_near_overlaps = 0.125f;
    h->sd_section_far_overlaps = 0.0625f;
    h->OverlapValues = {{0.4f, 0.3f}, {0.6f}};
    h->OverlapSD = {0.05f, 0};
    h->OverlapMean = {0.35f, 0.6f};
    h->OverlapMax = {0.4f, 0.6f};
    h->OverlapMin = {0.3f, 0.6f};
    // A section's token index travels in the list's object slot as a pointer-sized integer. It is
    // a number and must not be followed or freed as an address.
    h->Sections_Info.AddObject(u"intro", reinterpret_cast<void*>(std::intptr_t{0}));
    h->Sections_Info.AddObject(u"m\u00E9thode", reinterpret_cast<void*>(std::intptr_t{123}));
    return h;
}

// What the file of Filled() holds, built here field by field.
std::string FilledBytes() {
    // The run count, window size and token count take bytes 0 to 11, the four singles 12 to 27,
    // the four arrays 28 to 75, the runs 76 to 95 and the sections 96 to 139. The counts test
    // relies on these offsets, so a change here has to be made there too.
    std::string b;
    AppendInt(b, 2);
    AppendInt(b, 60);
    AppendInt(b, 200);
    AppendSingle(b, 0.25f);
    AppendSingle(b, 0.5f);
    AppendSingle(b, 0.125f);
    AppendSingle(b, 0.0625f);
    AppendSingles(b, {0.05f, 0});
    AppendSingles(b, {0.35f, 0.6f});
    AppendSingles(b, {0.4f, 0.6f});
    AppendSingles(b, {0.3f, 0.6f});
    AppendSingles(b, {0.4f, 0.3f});
    AppendSingles(b, {0.6f});
    AppendInt(b, 2);
    AppendInt(b, 5);
    // The length before a name counts UTF-16 units, not bytes: 5 units are 10 bytes here, 7 are 14
    // below. No terminator is stored.
    Append(b, u"intro", 10);
    AppendInt(b, 0);
    AppendInt(b, 7);
    Append(b, u"m\u00E9thode", 14);
    AppendInt(b, 123);
    return b;
}

// Singles are compared exactly because they are stored as raw bits. The windows themselves are not
// compared, since the file does not hold them.
void ExpectSame(const TMovingWindowPlotDataHolder& a, const TMovingWindowPlotDataHolder& b) {
    EXPECT_EQ(a.PlannedRuns, b.PlannedRuns);
    EXPECT_EQ(a.window_size, b.window_size);
    EXPECT_EQ(a.Total_Tokens, b.Total_Tokens);
    EXPECT_EQ(a.mean_section_near_overlaps, b.mean_section_near_overlaps);
    EXPECT_EQ(a.mean_section_far_overlaps, b.mean_section_far_overlaps);
    EXPECT_EQ(a.sd_section_near_overlaps, b.sd_section_near_overlaps);
    EXPECT_EQ(a.sd_section_far_overlaps, b.sd_section_far_overlaps);
    EXPECT_EQ(a.OverlapSD, b.OverlapSD);
    EXPECT_EQ(a.OverlapMean, b.OverlapMean);
    EXPECT_EQ(a.OverlapMax, b.OverlapMax);
    EXPECT_EQ(a.OverlapMin, b.OverlapMin);
    EXPECT_EQ(a.OverlapValues, b.OverlapValues);
    // Unequal counts leave this function at once, so the loop cannot index past the shorter list.
    // The calling test still goes on.
    ASSERT_EQ(a.Sections_Info.Count(), b.Sections_Info.Count());
    for (int i = 0; i < a.Sections_Info.Count(); ++i) {
        EXPECT_EQ(a.Sections_Info[i], b.Sections_Info[i]) << i;
        EXPECT_EQ(a.SectionTokenIndex(i), b.SectionTokenIndex(i)) << i;
    }
}

TEST(MovingWindowPlotData, ANewHolderStartsEveryRunEmptyWithMaxBelowAndMinAboveAnyDice) {
    TMovingWindowPlotDataHolder h(50, 3);
    EXPECT_EQ(h.Windows.size(), 3u);
    EXPECT_EQ(h.OverlapValues, std::vector<std::vector<float>>(3));
    EXPECT_EQ(h.OverlapSD, std::vector<float>(3, 0));
    EXPECT_EQ(h.OverlapMean, std::vector<float>(3, 0));
    // A Dice coefficient lies from 0 to 1, so with -1 and 2 to start from, the first real value
    // replaces both.
    EXPECT_EQ(h.OverlapMax, std::vector<float>(3, -1));
    EXPECT_EQ(h.OverlapMin, std::vector<float>(3, 2));
    TMovingWindowRec* w = h.AddAWindow(40, 2);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Window_started, 40);
    EXPECT_EQ(w->wordnums->Count(), 0);
    // Runs count from 0, so 3 is the first number too high for three runs. The last check shows
    // that the refused calls added nothing, while the accepted one put a 0 in run 2.
    EXPECT_EQ(h.AddAWindow(0, 3), nullptr);
    EXPECT_EQ(h.AddAWindow(0, -1), nullptr);
    EXPECT_EQ(h.OverlapValues, (std::vector<std::vector<float>>{{}, {}, {0}}));
}

TEST(MovingWindowPlotData, TheFileIsTheCountsSinglesArraysRunsAndSectionsInOrderAndReadsBackEqual) {
    const auto h = Filled();
    TMemoryStream stream;
    ASSERT_TRUE(h->SavePlotDataToStream(stream));
    EXPECT_EQ(Bytes(stream), FilledBytes());

    TMovingWindowPlotDataHolder back(0, 0);
    // Reading has to replace the sections a holder already has; if it added to them, the counts
    // would be 3 and 2.
    back.Sections_Info.Add(u"stale");
    ASSERT_TRUE(ReadFrom(back, FilledBytes()));
    ExpectSame(*h, back);
    EXPECT_EQ(back.Windows.size(), 2u) << "one (empty) list of windows per run";
}

TEST(MovingWindowPlotData, EveryShortenedFileIsRefusedAndLeavesTheHolderAsItWas) {
    const std::string whole = FilledBytes();
    // The cuts fall at each length from 0 to 139 of the 140 bytes, even inside the last token
    // index, so the reader must not touch the holder until the last field has arrived.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        TMovingWindowPlotDataHolder h(7, 1);
        h.OverlapValues = {{0.9f}};
        EXPECT_FALSE(ReadFrom(h, whole.substr(0, length))) << length;
        EXPECT_EQ(h.window_size, 7) << length;
        EXPECT_EQ(h.OverlapValues, (std::vector<std::vector<float>>{{0.9f}})) << length;
    }
}

TEST(MovingWindowPlotData, CountsBeyondTheBytesLeftAreRefusedAndCountsBelowOneReadAsEmpty) {
    // Offsets of the counts in the file of Filled().
    constexpr std::size_t kRuns = 0;
    constexpr std::size_t kSDCount = 28;
    constexpr std::size_t kFirstRunCount = 28 + 4 * 12;
    // Counted back from the end, 140 - 44 = 96: two token indexes, two names with their lengths,
    // and the section count itself.
    const std::size_t sections_count = FilledBytes().size() - 4 - 14 - 4 - 4 - 10 - 4 - 4;
    struct Case {
        const char* what;
        std::size_t at;
        std::int32_t value;
        bool read;
    };
    // 2^31 - 1 singles of 4 bytes, or 2^30 units of 2 bytes, make a size that no longer fits a
    // signed 32-bit integer, so the comparison with the bytes left needs wider arithmetic.
    const Case cases[] = {
        {"array count of 2^31 - 1", kSDCount, INT32_MAX, false},
        {"array count just past the end", kSDCount, 1000, false},
        {"run count of 2^31 - 1", kRuns, INT32_MAX, false},
        {"negative run count", kRuns, -1, false},
        {"section count of 2^31 - 1", sections_count, INT32_MAX, false},
        {"negative section name length", sections_count + 4, -3, false},
        {"section name longer than the file", sections_count + 4, 1 << 30, false},
    };
    for (const Case& c : cases) {
        std::string bytes = FilledBytes();
        std::memcpy(bytes.data() + c.at, &c.value, 4);
        TMovingWindowPlotDataHolder h(0, 0);
        EXPECT_EQ(ReadFrom(h, bytes), c.read) << c.what;
    }

    // A count of 0 or below is an empty array and nothing of it follows.
    for (const std::int32_t count : {0, -5}) {
        std::string bytes = FilledBytes();
        std::memcpy(bytes.data() + kFirstRunCount, &count, 4);
        // The run's two singles go as well, so that the next four bytes are the second run's
        // count. The 0.6 and the two sections found afterwards show that the reader stayed in
        // step.
        bytes.erase(kFirstRunCount + 4, 8);
        TMovingWindowPlotDataHolder h(0, 0);
        ASSERT_TRUE(ReadFrom(h, bytes)) << count;
        EXPECT_EQ(h.OverlapValues, (std::vector<std::vector<float>>{{}, {0.6f}})) << count;
        EXPECT_EQ(h.Sections_Info.Count(), 2) << count;
    }
}

} // namespace
} // namespace kn
