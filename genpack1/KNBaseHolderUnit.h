// The base of every tool's result holder: the document's locale, its Unicode
// flags and the settings of its last export.
#pragma once

#include "genpack1/basic_types.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <vector>

namespace kn {

// The settings of an export (in memory).
struct TKNExportSettings {
    bool separate_thousands = false;
    bool show_Vgridlines = false;
    bool show_HGridlines = false;
    bool include_numbers = false;
    bool include_heading_row = false;
    bool export_all_rows = false;
    bool export_all_columns = false;
    bool done_first_plot_data = false;
    bool done_first_timeline_data = false;
    bool export_conc_columns_separated = false;
    TSave_as_format FilterFormat = as_txt;
    // The part of a zudedevance line exported.
    TZudedevance_span leftmost = span_L50;
    TZudedevance_span rightmost = span_L50;
    std::int32_t FirstRow = 0;
    std::int32_t FirstCol = 0;
    std::int32_t LastRow = 0;
    std::int32_t LastCol = 0;
    std::int32_t formatcomment_row = 0;
    std::int32_t format_comment_col = 0;
    std::uint8_t spare_[36] = {};
    std::vector<std::int32_t> Export_Cols_wanted;
    std::vector<std::int32_t> Export_Rows_wanted;
    UnicodeString separator;
    UnicodeString full_filename;
    UnicodeString formatcomment;
};

// One tool's result document; each tool derives its holder from it.
class TKNBaseHolder {
public:
    TKNBaseHolder() = default;
    TKNBaseHolder(const TKNBaseHolder&) = delete;
    TKNBaseHolder& operator=(const TKNBaseHolder&) = delete;
    virtual ~TKNBaseHolder() = default;

    // The context spans to show: five words to each side here.
    virtual Tdouble_colloc_span CurrentContextSpans();
    // The basis of relative-entropy columns: 0 here.
    virtual std::int32_t GetRelativeEntropyBasis();

    std::uint32_t LCID() const { return fLCID; }
    void SetLCID(std::uint32_t lcid);
    // Takes over the other holder's locale.
    void GetLCID(const TKNBaseHolder& other);

    // Exports everything not chosen: all columns when none is chosen, all
    // rows when none is.
    void CheckExportSettings();

    bool Must_Use_Unicode = false;
    bool Unicode_Changed_To_True = false;
    TKNExportSettings ExportSettings;
    bool ColoursHaveChanged = false;
    // The holder works for a batch script.
    bool DoingScript = false;

protected:
    std::uint32_t fLCID = 0;
};

} // namespace kn
