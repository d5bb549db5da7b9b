// The results of a moving window over an index: per run the windows (their
// types and texts) and the Dice coefficients of neighbouring windows, the
// summary figures per run, and the near/far comparison of windows at the
// markup section boundaries.
//
// The plot-data file (".plotdata", little-endian) keeps what the plotter
// draws, not the windows themselves:
//   int32 PlannedRuns, int32 window_size, int32 Total_Tokens;
//   single mean_section_near_overlaps, mean_section_far_overlaps,
//          sd_section_near_overlaps, sd_section_far_overlaps;
//   OverlapSD, OverlapMean, OverlapMax, OverlapMin: each int32 count, then
//   that many singles;
//   PlannedRuns times a run's overlap values: int32 count, then the singles;
//   int32 number of sections, then per section its name as a stream string
//   and its int32 token index.
// The file comes from outside when the plotter opens it: every count is
// checked against the bytes left before anything is allocated for it.
#pragma once

#include "genpack1/Useful_classes.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kn {

// One window of one run.
struct TMovingWindowRec {
    TMovingWindowRec();

    // The window's types (c) with their frequencies in it (f), kept sorted on
    // the type numbers.
    std::unique_ptr<TCardinalAndFreqList> wordnums;
    std::int32_t window_ended = -1;  // index of its last token
    std::int32_t Window_started = 0; // index of its first token
    // The types it shares with the previous window, ascending.
    std::vector<std::uint32_t> overlap_wordnumbers;
    UnicodeString sections;        // the markup sections it touches, joined by "-"
    UnicodeString last_few_words;  // its last words (at most 11), lower-cased
    UnicodeString first_few_words; // its first words, likewise
};

class TMovingWindowPlotDataHolder {
public:
    // Every run starts with no windows and no overlap values, OverlapSD and
    // OverlapMean 0, OverlapMax -1 and OverlapMin 2 (so that the first value
    // sets both). Negative sizes count as 0.
    TMovingWindowPlotDataHolder(std::int32_t aWindow_size, std::int32_t aPlannedRuns);
    TMovingWindowPlotDataHolder(const TMovingWindowPlotDataHolder&) = delete;
    TMovingWindowPlotDataHolder& operator=(const TMovingWindowPlotDataHolder&) = delete;

    // Appends an empty window starting at token start_wordnum to the run,
    // with an overlap value 0 for it, and returns it; null for a run that
    // does not exist.
    TMovingWindowRec* AddAWindow(std::int32_t start_wordnum, std::int32_t run);

    bool SavePlotDataToStream(TStream& stream) const;
    // Reads the file format above from the stream's position. False when a
    // part is short or a count is more than the bytes left could hold; the
    // holder is then left as it was. An array count below 1 reads as an
    // empty array. The windows are not in the file: afterwards every run has
    // none.
    bool ReadPlotDataFromStream(TStream& stream);

    // The token index registered for section i of Sections_Info.
    std::int32_t SectionTokenIndex(int i) const;

    // Per run, its windows in reading order.
    std::vector<std::vector<TMovingWindowRec>> Windows;
    float sd_section_near_overlaps = 0;
    float sd_section_far_overlaps = 0;
    float mean_section_near_overlaps = 0;
    float mean_section_far_overlaps = 0;
    std::int32_t Total_Tokens = 0;
    std::int32_t PlannedRuns = 0;
    std::int32_t window_size = 0;
    // Section names, each with its first token index as the object.
    TStringList Sections_Info;
    // Per run: entry k is the Dice coefficient between windows k and k + 1.
    std::vector<std::vector<float>> OverlapValues;
    // One per run.
    std::vector<float> OverlapSD;
    std::vector<float> OverlapMean;
    std::vector<float> OverlapMax;
    std::vector<float> OverlapMin;
};

} // namespace kn
