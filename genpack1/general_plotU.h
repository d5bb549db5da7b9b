// Dispersion plot settings and plot data.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kn {

// Stored in the shared settings record.
struct TGeneralPlotSettings {
    std::uint8_t hover_show_context_strings;         // Boolean
    std::uint8_t include_context_strings_in_compute; // Boolean
    std::uint8_t uniform_plot;                       // Boolean
    std::uint8_t show_plot_info_using_buttons;       // Boolean
    std::uint8_t spare8[8];
    std::int32_t context_len;
    std::int32_t max_source_entries;
    std::uint8_t spare40[40];
};
static_assert(sizeof(TGeneralPlotSettings) == 60 && offsetof(TGeneralPlotSettings, spare8) == 4 &&
              offsetof(TGeneralPlotSettings, context_len) == 12 &&
              offsetof(TGeneralPlotSettings, max_source_entries) == 16 &&
              offsetof(TGeneralPlotSettings, spare40) == 20);

// A plot point as saved before version 2.
struct TPreV2GeneralPlotDataRec {
    std::uint32_t position;
};
static_assert(sizeof(TPreV2GeneralPlotDataRec) == 4);

// A plot point with its context (in memory).
struct TV2GeneralPlotDataRec {
    std::uint32_t position = 0;
    UnicodeString context_string;
};
using TGeneralPlotDataRecArray = std::vector<TV2GeneralPlotDataRec>;

// The points of one plot row.
struct TGeneralPlotArray {
    TGeneralPlotDataRecArray positions;
    std::int32_t words_in_file = 0;
    std::int32_t words_in_biggest_file = 0;
};

} // namespace kn
