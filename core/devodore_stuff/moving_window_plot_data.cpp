/*
 * Keeps the results of a moving-window analysis in memory and moves the figures needed for
 * plotting to and from a binary stream. The constructor sizes the per-run arrays, and AddAWindow
 * then appends windows run by run. Saving and reading pass through the same fields in the same
 * order with the helpers below, so a change to one side needs the matching change to the other.
 * Reading collects everything in local variables and replaces the members only at the end.
 */
#include "core/devodore_stuff/moving_window_plot_data.h"

#include "genpack1/Useful_classes_base.h"

#include <algorithm>
#include <cstdint>
#include <exception>

namespace kn {

namespace {

// Writes the bytes as they lie in memory, so the file is little-endian only because the machine
// is.
void WriteInt(TStream& stream, std::int32_t v) {
    stream.WriteBuffer(&v, sizeof v);
}

void WriteSingle(TStream& stream, float v) {
    stream.WriteBuffer(&v, sizeof v);
}

// An empty array still writes its count of 0, which the reader needs to stay in step. Three values
// take 4 + 12 = 16 bytes.
void WriteSingles(TStream& stream, const std::vector<float>& values) {
    WriteInt(stream, static_cast<std::int32_t>(values.size()));
    if (!values.empty())
        stream.WriteBuffer(values.data(), static_cast<std::int64_t>(values.size() * sizeof(float)));
}

// A count then that many singles. The count is checked against the bytes
// left before the array is made; a count below 1 gives an empty array.
bool ReadSingles(TStream& stream, std::vector<float>& values) {
    values.clear();
    std::int32_t count = 0;
    if (!stream.ReadWhole(count))
        return false;
    // A negative count also ends here as a success, with only the 4 bytes of the count consumed.
    if (count < 1)
        return true;
    // With 10 bytes left, 10 / 4 gives 2, so a count of 3 is refused before resize can allocate
    // for it.
    if (static_cast<std::int64_t>(count) > stream.BytesLeft() / static_cast<std::int64_t>(sizeof(float)))
        return false;
    values.resize(static_cast<std::size_t>(count));
    return stream.ReadWhole(values.data(), static_cast<std::int64_t>(count) * sizeof(float));
}

// The number itself is stored in the pointer's bits, so the result must not be dereferenced.
// SectionTokenIndex turns it back.
void* TokenIndexAsObject(std::int32_t n) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(n));
}

} // namespace

TMovingWindowRec::TMovingWindowRec() : wordnums(std::make_unique<TCardinalAndFreqList>()) {
    // Sorting the empty list marks it sorted: from then on every type goes in
    // at its place and is found by binary search.
    wordnums->SortOnCardinals();
}

TMovingWindowPlotDataHolder::TMovingWindowPlotDataHolder(std::int32_t aWindow_size, std::int32_t aPlannedRuns)
    : PlannedRuns(std::max(aPlannedRuns, 0)), window_size(std::max(aWindow_size, 0)) {
    // Uses the clamped member, not the argument: a negative argument cast to size_t would become a
    // huge size.
    const auto runs = static_cast<std::size_t>(PlannedRuns);
    Windows.resize(runs);
    OverlapValues.resize(runs);
    OverlapSD.assign(runs, 0);
    OverlapMean.assign(runs, 0);
    // Dice coefficients lie between 0 and 1, so both starting values are outside the range.
    OverlapMax.assign(runs, -1);
    OverlapMin.assign(runs, 2);
}

// The returned pointer points into the run's vector. The next window added to the same run may
// move the elements, so the pointer must not be kept past that call.
TMovingWindowRec* TMovingWindowPlotDataHolder::AddAWindow(std::int32_t start_wordnum, std::int32_t run) {
    if (run < 0 || static_cast<std::size_t>(run) >= Windows.size())
        return nullptr;
    // A holder read from a damaged plot-data file may lack the run's values.
    if (static_cast<std::size_t>(run) < OverlapValues.size())
        OverlapValues[static_cast<std::size_t>(run)].push_back(0);
    auto& windows = Windows[static_cast<std::size_t>(run)];
    windows.emplace_back();
    windows.back().Window_started = start_wordnum;
    return &windows.back();
}

std::int32_t TMovingWindowPlotDataHolder::SectionTokenIndex(int i) const {
    // An index outside the list gives -1 instead of reaching into it.
    if (i < 0 || i >= Sections_Info.Count())
        return -1;
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(Sections_Info.Objects(i)));
}

// A failed write surfaces as an exception and becomes false. Bytes written before it stay in the
// stream.
bool TMovingWindowPlotDataHolder::SavePlotDataToStream(TStream& stream) const {
    try {
        WriteInt(stream, PlannedRuns);
        WriteInt(stream, window_size);
        WriteInt(stream, Total_Tokens);
        WriteSingle(stream, mean_section_near_overlaps);
        WriteSingle(stream, mean_section_far_overlaps);
        WriteSingle(stream, sd_section_near_overlaps);
        WriteSingle(stream, sd_section_far_overlaps);
        WriteSingles(stream, OverlapSD);
        WriteSingles(stream, OverlapMean);
        WriteSingles(stream, OverlapMax);
        WriteSingles(stream, OverlapMin);
        // A reader takes PlannedRuns runs: exactly that many are written.
        for (std::int32_t r = 0; r < PlannedRuns; ++r) {
            // Stands in for a run that OverlapValues lacks: it is written as a count of 0.
            static const std::vector<float> none;
            const auto run = static_cast<std::size_t>(r);
            WriteSingles(stream, run < OverlapValues.size() ? OverlapValues[run] : none);
        }
        WriteInt(stream, Sections_Info.Count());
        for (int i = 0; i < Sections_Info.Count(); ++i) {
            WriteAString(stream, Sections_Info[i]);
            WriteInt(stream, SectionTokenIndex(i));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TMovingWindowPlotDataHolder::ReadPlotDataFromStream(TStream& stream) {
    std::int32_t runs = 0;
    std::int32_t size = 0;
    std::int32_t total = 0;
    float near_mean = 0;
    float far_mean = 0;
    float near_sd = 0;
    float far_sd = 0;
    std::vector<float> sd;
    std::vector<float> mean;
    std::vector<float> max;
    std::vector<float> min;
    std::vector<std::vector<float>> values;
    TStringList sections;
    try {
        if (!stream.ReadWhole(runs) || !stream.ReadWhole(size) || !stream.ReadWhole(total) ||
            !stream.ReadWhole(near_mean) || !stream.ReadWhole(far_mean) || !stream.ReadWhole(near_sd) ||
            !stream.ReadWhole(far_sd))
            return false;
        // Each array's length comes from its own count and is not compared with runs, so code that
        // indexes these arrays by run has to check their size.
        if (!ReadSingles(stream, sd) || !ReadSingles(stream, mean) || !ReadSingles(stream, max) ||
            !ReadSingles(stream, min))
            return false;
        // Each run takes at least its count.
        if (runs < 0 || static_cast<std::int64_t>(runs) > stream.BytesLeft() / 4)
            return false;
        // With 40 bytes left, at most 10 runs get this far.
        values.resize(static_cast<std::size_t>(runs));
        for (auto& run : values)
            if (!ReadSingles(stream, run))
                return false;
        std::int32_t n_sections = 0;
        if (!stream.ReadWhole(n_sections))
            return false;
        // Each section takes at least its name's count and its token index.
        if (n_sections > 0 && static_cast<std::int64_t>(n_sections) > stream.BytesLeft() / 8)
            return false;
        // A negative number of sections skips the loop and reads as no sections.
        for (std::int32_t i = 0; i < n_sections; ++i) {
            UnicodeString name = ReadAStringFittingStream(stream);
            std::int32_t token_index = 0;
            if (!stream.ReadWhole(token_index))
                return false;
            sections.AddObject(std::move(name), TokenIndexAsObject(token_index));
        }
    } catch (const std::exception&) {
        return false;
    }
    PlannedRuns = runs;
    window_size = size;
    Total_Tokens = total;
    mean_section_near_overlaps = near_mean;
    mean_section_far_overlaps = far_mean;
    sd_section_near_overlaps = near_sd;
    sd_section_far_overlaps = far_sd;
    OverlapSD = std::move(sd);
    OverlapMean = std::move(mean);
    OverlapMax = std::move(max);
    OverlapMin = std::move(min);
    OverlapValues = std::move(values);
    // Cleared before the resize, because resize alone would keep the old windows of the runs that
    // remain.
    Windows.clear();
    Windows.resize(static_cast<std::size_t>(runs));
    Sections_Info.Clear();
    Sections_Info.AddStrings(sections);
    return true;
}

} // namespace kn
