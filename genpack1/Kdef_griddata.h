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
// Timelines

// The data of a timeline row: its stored 109 bytes (packed), then the
// hits and word count of each period and the search word, in memory only.
#pragma pack(push, 1)
struct TTimeLineDataRec_fixed {
    std::uint8_t plotbasis; // TTimeLinePlotbase
    double start_date;      // Julian dates with the 4500-year offset
    double finish_date;
    std::uint32_t wordcount_total;
    std::uint32_t hits_total;
    std::uint32_t periods;
    std::uint32_t max_hits;
    std::uint32_t max_wordcount;
    float hitsper1000;
    float dispersion_value;
    std::uint8_t IsOverallOrLine1Data; // Boolean
    std::uint8_t spare_bools[3];
    std::uint8_t spare[60];
};
#pragma pack(pop)
inline constexpr std::size_t kTimeLineDataStoredBytes = 109;
static_assert(sizeof(TTimeLineDataRec_fixed) == kTimeLineDataStoredBytes);
static_assert(offsetof(TTimeLineDataRec_fixed, start_date) == 1 &&
              offsetof(TTimeLineDataRec_fixed, finish_date) == 9 &&
              offsetof(TTimeLineDataRec_fixed, wordcount_total) == 17 &&
              offsetof(TTimeLineDataRec_fixed, hits_total) == 21 &&
              offsetof(TTimeLineDataRec_fixed, periods) == 25 &&
              offsetof(TTimeLineDataRec_fixed, max_hits) == 29 &&
              offsetof(TTimeLineDataRec_fixed, max_wordcount) == 33 &&
              offsetof(TTimeLineDataRec_fixed, hitsper1000) == 37 &&
              offsetof(TTimeLineDataRec_fixed, dispersion_value) == 41 &&
              offsetof(TTimeLineDataRec_fixed, IsOverallOrLine1Data) == 45 &&
              offsetof(TTimeLineDataRec_fixed, spare_bools) == 46 &&
              offsetof(TTimeLineDataRec_fixed, spare) == 49);

struct TTimeLineDataRec : TTimeLineDataRec_fixed {
    std::vector<THitAndWordCountRec> hitsandWCounts; // one per period
    UnicodeString searchword;

    TTimeLineDataRec() : TTimeLineDataRec_fixed{} {}
    TTimeLineDataRec_fixed& Fixed() { return *this; }
    const TTimeLineDataRec_fixed& Fixed() const { return *this; }
};

// The start, middle and end of a timeline period.
struct TDateTimeDetailsRec {
    TYearMonthDay period_start;
    TYearMonthDay period_mid;
    TYearMonthDay period_end;
};
static_assert(sizeof(TDateTimeDetailsRec) == 36);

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
// A heading minimum at or below this hides no number: the minimum of the
// columns of signed figures, whose values below 0 mean as much as those
// above.
inline constexpr float kNoHeadingMinimum = -999999.0f;

// One Boolean per column of a standard list.
using TDefault_columns_Visible = std::array<bool, 21>;
struct TRicheditHighlights {
    std::int32_t start = 0;
    std::int32_t stop = 0;
};

// The description of one grid cell (in memory only).
struct TGrid_data_rec {
    TGrid_head32 GridHeading;
    Tdrawgrid_data data_type = ddt_string;
    std::int32_t TrueColumn = 0;
    std::int32_t TrueRow = 0;
    std::int32_t zudedevance_hit_len = 0;
    std::int32_t zudedevance_midpoint = 0;
    std::int32_t sentence_start_pos = 0;
    void* wordsAndTagDisplayer = nullptr; // the text drawer of the line
    void* colourfontList = nullptr;       // the extra-font list of the line
    bool deleted = false;
    bool joined_elsewhere = false;
    bool hasjoined = false;
    bool matched = false;
    std::uint8_t marcacao = marcado_clear; // TMarkedF5Item
    TGeneralPlotArray plot_data;
    std::int32_t bookmark = 0;
    std::int32_t total_words_in_all_files = 0;
    TTimeLineDataRec timeline_data;
    TPalavraStr word_details;
    UnicodeString tindral_full_length_text;
    UnicodeString plot_mainword;
    TNumberDisplayAndSinglesRec n_and_disp;
    bool BiggestInTheRow = false;
    bool DataOK = false;
    bool IsEdgeData = false;
    bool IsMainWordColumn = false;
    bool ShowAsRaw = false;
    bool ShowAsHeading = false;
    bool SpecialColourOrFontWanted = false;
    bool MoreDataNeeded = false;
    bool negative_result = false;
    bool NonApplicable = false;
    bool Show_prefix = false;
    bool show_suffix = false;
    bool show_word = false;
    float raw_single = 0;
    float raw_out_of = 0;
    TGridColumnDataRec32 grid_column_data{};
    TStatsDataType data_form = tsdt_float;
    double textual_date = 0;
    std::uint8_t FileStatus = 0; // TKNFilestatus
    std::int32_t tag_number1Based = 0;
    std::uint8_t spares[8] = {};
};

// The shown parts of a cell with their colours: the prefix and suffix in the
// colours of wh_tags, the word in those of wh_normal_text; a hidden or empty
// part stays empty, black on white.
TWordSegments_Colours_rec DataStringSegments(const TGrid_data_rec& rec,
                                             const TWordHandling4ColourRecsArray& colours);
// The shown parts joined (prefix, word, suffix); "n/a" when that is empty.
UnicodeString RelevantAffixesOfStringData(const TGrid_data_rec& rec);
// Each shown part, and the empty text for the hidden ones.
TPalavraStr CopiedWordDetails(const TGrid_data_rec& rec);
UnicodeString ThreeAffixesOfPalavra(const TPalavraStr& palavra);
// Marks a cell not applicable: a blank cell (-999998) loses its word, any
// other shows "n/a" with the value -999999; either way it becomes a string
// cell showing only its word.
void SetDataRecStringNonApplicable(TGrid_data_rec& rec);
// Swaps two headings of the array; an index outside it changes nothing.
void ExchangeTwoHeadings(std::int32_t a, std::int32_t b, TGrid_header_array& headings);
void ExchangeTwoTTypeRecs(std::uint32_t& a, std::uint32_t& b);
// The value when the array holds it, else -1.
std::int32_t ExportValueFromExportArray(const std::vector<std::int32_t>& values, std::int32_t value);
std::int32_t ExportColOrRowValue(std::int32_t value, bool use_array, const std::vector<std::int32_t>& values);
// The index of the first (last) true element; 0 when there is none.
std::int32_t FirstChosenInArrayOfBoolean(const std::vector<bool>& chosen);
std::int32_t LastChosenInArrayOfBoolean(const std::vector<bool>& chosen);
// right_aligned when the text reads as an integer or a float, else
// default_aligned.
TKNAlignment RightOrCentredAlignment(std::u16string_view text);
// The index of the first boundary greater than the value; -1 when none is.
std::int32_t CorrectDivision(std::int64_t value, const std::vector<std::int64_t>& boundaries);

} // namespace kn
