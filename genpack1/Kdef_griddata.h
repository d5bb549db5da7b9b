// Grid headings and grid cells: the heading record of a grid column, the
// record that describes one grid cell, and the routines that derive a cell's
// shown text and colours from it.
//
// This section of Kdef is included at the end of Kdef.h; include Kdef.h.
#pragma once

#include "genpack1/JulianDateRoutines.h"
#include "genpack1/Kdef.h"
#include "genpack1/general_plotU.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kn {

// ===========================================================================
// Grid headings

// Column alignment (one byte).
enum TKNAlignment : std::uint8_t {
    centre_aligned,
    default_aligned,
    right_aligned,
    vestige_decimal_aligned,
    plotting_aligned,
    spare_aligned,
    conc_aligned,
    spare2_aligned
};
// Whether and how a column's texts may be edited (one byte).
enum TEditable : std::uint8_t { nao_pode, maiusc, minusc, tanto_faz };

// Descriptive statistics of a column, in this order.
enum TBaseDescriptivesSet : std::uint8_t {
    gc_total,
    gc_max,
    gc_min,
    gc_mean,
    gc_sd,
    gc_1,
    gc_2,
    gc_3,
    gc_4,
    gc_5,
    gc_6,
    gc_7,
    gc_8,
    gc_9,
    gc_10,
    gc_11,
    gc_12
};
inline constexpr int kBaseDescriptivesCount = gc_12 + 1;
// "Total", "Max", "Min", "Mean", "Sd." and "%d/%d" for gc_1 to gc_12.
extern const std::array<UnicodeString, kBaseDescriptivesCount> TBaseDescriptivesStrings;

struct TGridColumnDataRec32 {
    float descriptives[kBaseDescriptivesCount]; // indexed by TBaseDescriptivesSet
};
// The first five statistics, as older headings stored them.
struct TGridColumnDataRec_old {
    float descriptives[5];
};
static_assert(sizeof(TGridColumnDataRec32) == 68 && sizeof(TGridColumnDataRec_old) == 20);

// The stored part of a heading: the first 196 bytes of every heading in a
// heading-list stream. The fields fall on their natural alignment, so the
// struct needs no packing; the asserts below hold it to the stored offsets.
struct TGrid_head32_fixed {
    std::uint8_t alignment;  // TKNAlignment
    Ttypeface_Set typefaces; // bit 0 bold ... bit 3 strikeout
    std::uint8_t editable;   // TEditable
    std::uint8_t padding1;
    float minimum;
    std::uint8_t decimals;
    std::uint8_t padding2[3];
    std::int32_t vestigial_TextColour;
    std::int32_t user_specified_background;
    std::uint8_t allow_case_change; // Booleans, one byte each
    std::uint8_t extra_computed;
    std::uint8_t numerical;
    std::uint8_t heading_visible;
    std::int16_t original_column;
    std::int16_t pixel_width96;
    std::uint8_t output_case; // TOutput_results_case
    std::uint8_t ShowAsApproximate;
    std::uint8_t may_have_old_data_unsafe;
    std::uint8_t previous_decimals;
    std::uint8_t wordwrap;
    std::uint8_t has_custom_heading;
    std::uint8_t percent_data;
    std::uint8_t version;
    std::int32_t HelpContext;
    std::int32_t localization_number;
    TGridColumnDataRec32 column_data;
    std::uint8_t timeline_basis;     // TTimeLinePlotbase
    std::uint8_t timelinerounded;    // Boolean
    std::uint8_t SortStateAscending; // TtriBool
    std::uint8_t has_custom_colours; // Boolean
    std::uint8_t span;               // TZudedevance_span
    std::uint8_t spare_span[3];
    std::uint8_t extra_column_type; // TKNColumnType
    std::uint8_t spare_extra_col[3];
    std::uint8_t has_layout_changed_background; // Booleans
    std::uint8_t has_layout_changed_foreground;
    std::uint8_t show_special_text_colour;
    std::uint8_t user_has_sorted_this_run;
    std::uint8_t spareBools[4];
    std::int32_t show_as_percent_colour;
    std::int32_t special_text_colour;
    std::uint8_t spare[56];
};
inline constexpr std::size_t kGridHeadStoredBytes = 196;
static_assert(sizeof(TGrid_head32_fixed) == kGridHeadStoredBytes);
static_assert(
    offsetof(TGrid_head32_fixed, alignment) == 0 && offsetof(TGrid_head32_fixed, typefaces) == 1 &&
    offsetof(TGrid_head32_fixed, editable) == 2 && offsetof(TGrid_head32_fixed, padding1) == 3 &&
    offsetof(TGrid_head32_fixed, minimum) == 4 && offsetof(TGrid_head32_fixed, decimals) == 8 &&
    offsetof(TGrid_head32_fixed, padding2) == 9 && offsetof(TGrid_head32_fixed, vestigial_TextColour) == 12 &&
    offsetof(TGrid_head32_fixed, user_specified_background) == 16 &&
    offsetof(TGrid_head32_fixed, allow_case_change) == 20 &&
    offsetof(TGrid_head32_fixed, extra_computed) == 21 && offsetof(TGrid_head32_fixed, numerical) == 22 &&
    offsetof(TGrid_head32_fixed, heading_visible) == 23 &&
    offsetof(TGrid_head32_fixed, original_column) == 24 &&
    offsetof(TGrid_head32_fixed, pixel_width96) == 26 && offsetof(TGrid_head32_fixed, output_case) == 28 &&
    offsetof(TGrid_head32_fixed, ShowAsApproximate) == 29 &&
    offsetof(TGrid_head32_fixed, may_have_old_data_unsafe) == 30 &&
    offsetof(TGrid_head32_fixed, previous_decimals) == 31 && offsetof(TGrid_head32_fixed, wordwrap) == 32 &&
    offsetof(TGrid_head32_fixed, has_custom_heading) == 33 &&
    offsetof(TGrid_head32_fixed, percent_data) == 34 && offsetof(TGrid_head32_fixed, version) == 35 &&
    offsetof(TGrid_head32_fixed, HelpContext) == 36 &&
    offsetof(TGrid_head32_fixed, localization_number) == 40 &&
    offsetof(TGrid_head32_fixed, column_data) == 44 && offsetof(TGrid_head32_fixed, timeline_basis) == 112 &&
    offsetof(TGrid_head32_fixed, timelinerounded) == 113 &&
    offsetof(TGrid_head32_fixed, SortStateAscending) == 114 &&
    offsetof(TGrid_head32_fixed, has_custom_colours) == 115 && offsetof(TGrid_head32_fixed, span) == 116 &&
    offsetof(TGrid_head32_fixed, spare_span) == 117 &&
    offsetof(TGrid_head32_fixed, extra_column_type) == 120 &&
    offsetof(TGrid_head32_fixed, spare_extra_col) == 121 &&
    offsetof(TGrid_head32_fixed, has_layout_changed_background) == 124 &&
    offsetof(TGrid_head32_fixed, has_layout_changed_foreground) == 125 &&
    offsetof(TGrid_head32_fixed, show_special_text_colour) == 126 &&
    offsetof(TGrid_head32_fixed, user_has_sorted_this_run) == 127 &&
    offsetof(TGrid_head32_fixed, spareBools) == 128 &&
    offsetof(TGrid_head32_fixed, show_as_percent_colour) == 132 &&
    offsetof(TGrid_head32_fixed, special_text_colour) == 136 && offsetof(TGrid_head32_fixed, spare) == 140);

// A column heading: the stored 196 bytes, then its hint and its text.
struct TGrid_head32 : TGrid_head32_fixed {
    UnicodeString hint;
    UnicodeString heading;

    TGrid_head32() : TGrid_head32_fixed{} {}
    TGrid_head32_fixed& Fixed() { return *this; }
    const TGrid_head32_fixed& Fixed() const { return *this; }
};
using TGrid_header_array = std::vector<TGrid_head32>;

// Zero-fills a heading and empties its texts.
void ClearGridHead(TGrid_head32& head);

// ===========================================================================
// Grid cells

enum Tdrawgrid_data : std::uint8_t { ddt_string, ddt_number, ddt_plot, ddt_julian_date, ddt_dateplot };
enum TStatsDataType : std::uint8_t { tsdt_float, tsdt_string };
enum TNumberDisplay : std::uint8_t {
    gdd_as_integer,
    gdd_only_as_float,
    gdd_per_cent,
    gdd_per_thousand,
    gdd_per_million
};

// A cell's number and how to show it. The value is already scaled by
// whoever filled the record.
struct TNumberDisplayAndSinglesRec {
    TNumberDisplay number_display = gdd_as_integer;
    float source_value = 0;
    float computed_value = 0;
    std::int32_t basis = 0; // the total that per-cent and per-million figures refer to
    UnicodeString basis_str;
};

// The computed value of a cell whose number does not apply ("n/a").
inline constexpr float kNotApplicableValue = -999999.0f;
// The computed value of a cell shown blank.
inline constexpr float kBlankCellValue = -999998.0f;

// One Boolean per column of a standard list.
using TDefault_columns_Visible = std::array<bool, 21>;
struct TRicheditHighlights {
    std::int32_t start = 0;
    std::int32_t stop = 0;
};

} // namespace kn
