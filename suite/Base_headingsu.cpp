/*
 * Builds the standard heading records of each list type from the heading tables and serves them by
 * list type. The kind of a column is first turned into a look, then row, look and text number are
 * joined into one record, and the records are gathered in an array indexed by list type. This
 * happens once, on the first request that gets past the range check; later requests return
 * references to the same arrays. The header counts are the sizes of these arrays, so count and
 * records can't disagree.
 */
#include "suite/Base_headingsu.h"

#include "suite/Base_heading_tables.h"

#include <array>

namespace kn::Base_headingsu {
namespace {

using Base_heading_tables::HeadingRow;
using Base_heading_tables::HK;

// The part of a heading record that follows from the column's kind alone; RecordOf copies it and
// adds what depends on the row or its position.
struct KindLook {
    TKNAlignment alignment;
    std::int16_t width;
    std::uint8_t decimals;
    bool numerical;
};

// The switch names every kind and has no default, so a compiler that warns about unhandled
// enumerators will point here when a kind is added.
KindLook LookOf(HK kind) {
    switch (kind) {
    case HK::R:
        // Row numbers are aligned like figures but not marked numerical, unlike counts.
        return {right_aligned, 48, 0, false};
    case HK::W:
        return {default_aligned, 150, 0, false};
    case HK::T:
        return {default_aligned, 120, 0, false};
    case HK::L:
        return {conc_aligned, 500, 0, false};
    case HK::L2:
        return {default_aligned, 400, 0, false};
    case HK::S:
        return {default_aligned, 80, 0, false};
    case HK::C:
        return {right_aligned, 72, 0, true};
    case HK::P:
    // The two percentage kinds share one look and are both flagged as percentages in RecordOf, so
    // the records built here don't tell them apart.
    case HK::Q:
        return {right_aligned, 64, 2, true};
    case HK::F2:
    // The signed kinds look like the plain floats with the same decimals; they differ only in the
    // minimum that RecordOf sets.
    case HK::G2:
        return {right_aligned, 72, 2, true};
    case HK::F3:
    case HK::G3:
        return {right_aligned, 72, 3, true};
    case HK::F4:
        return {right_aligned, 72, 4, true};
    case HK::D:
        return {centre_aligned, 80, 0, false};
    case HK::DP:
    case HK::PL:
        return {plotting_aligned, 200, 0, false};
    }
    // Reached only by a value that is none of the enumerators; it gives plain text of middling
    // width instead of running off the end of the function.
    return {default_aligned, 96, 0, false};
}

// Makes the record of one column. For "Keyness" in column 8 of the keyword list, kind G2, it gives
// right alignment, width 72, 2 decimals, numerical, no minimum and text number 1108. The record
// holds the number and not the text, which is looked up separately.
TGrid_head32 RecordOf(const HeadingRow& row, std::int32_t column, std::int32_t number) {
    const KindLook look = LookOf(row.kind);
    TGrid_head32 head;
    head.alignment = look.alignment;
    head.pixel_width96 = look.width;
    head.decimals = look.decimals;
    // Starts equal to the current decimals, so a fresh record shows no change between the two.
    head.previous_decimals = look.decimals;
    head.numerical = look.numerical;
    // A signed figure below 0 is shown as any other; the other columns
    // keep 0, under which a count of -1 means none.
    const bool signed_figure = row.kind == HK::G2 || row.kind == HK::G3;
    // Among the collocate columns "MI" is G3 and gets kNoHeadingMinimum, while "Dice" is F3, looks
    // the same and keeps 0.
    head.minimum = signed_figure ? kNoHeadingMinimum : 0;
    // Follows the kind, not the heading text: "Standardised TTR" has no "%" in its heading but
    // counts as percentage data.
    head.percent_data = row.kind == HK::P || row.kind == HK::Q;
    head.heading_visible = 1;
    head.output_case = as_it_comes_output;
    head.allow_case_change = row.kind == HK::W;
    head.editable = row.kind == HK::S ? tanto_faz : nao_pode;
    // The highest column in the tables is 77, at the end of the statistics list, so narrowing to
    // 16 bits loses nothing.
    head.original_column = static_cast<std::int16_t>(column);
    head.localization_number = number;
    return head;
}

// The index list has no table of its own and borrows the word list's, so both types get a
// reference to the very same array and not a copy.
TKorvaneList TableTypeOf(TKorvaneList list_type) {
    return list_type == lt_devodore_index_list ? lt_word_list : list_type;
}

// Built once from the table data; the tables never change afterwards.
const std::array<TGrid_header_array, kListTypeCount>& AllTables() {
    // The lambda runs on the first call only, and the language makes other threads that arrive
    // meanwhile wait until the array is complete.
    static const std::array<TGrid_header_array, kListTypeCount> tables = [] {
        std::array<TGrid_header_array, kListTypeCount> built;
        for (const auto& table : Base_heading_tables::Tables()) {
            // A reference, so that the records land in the array itself. The list type serves as
            // index and must be below kListTypeCount. Types that no table names keep an empty
            // array, which is how they come to have 0 headings.
            auto& records = built[table.list_type];
            for (size_t c = 0; c < table.rows.size(); ++c) {
                const auto column = static_cast<std::int32_t>(c);
                // Rows are appended in order, so a record's index in its array equals its
                // original_column, and its text number is the table's first number plus that
                // index.
                records.push_back(RecordOf(table.rows[c], column, table.first_number + column));
            }
        }
        return built;
    }();
    return tables;
}

} // namespace

// Counts through StandardHeadingTable, so the borrowed word list headings and the empty result for
// a type out of range apply here too.
std::int32_t OfficialStandardNOfHeaders(TKorvaneList list_type) {
    return static_cast<std::int32_t>(StandardHeadingTable(list_type).size());
}

std::int32_t OfficialStandardNOfHeaders(std::int32_t list_type) {
    // Checked on the plain integer before the cast, so that -1 or a number past the last type
    // yields 0 and never becomes an index.
    if (list_type < 0 || list_type >= kListTypeCount) {
        return 0;
    }
    // The cast selects the overload for TKorvaneList; without it the call would resolve to this
    // same function and recurse without end.
    return OfficialStandardNOfHeaders(static_cast<TKorvaneList>(list_type));
}

const TGrid_header_array& StandardHeadingTable(TKorvaneList list_type) {
    // Static because the function returns a reference: a local array would be gone by the time the
    // caller read it.
    static const TGrid_header_array kNone;
    if (list_type >= kListTypeCount) {
        return kNone;
    }
    // The list type is mapped only here, at lookup; the slot of lt_devodore_index_list in the
    // built array stays empty, so code that reads AllTables directly has to map the type first.
    return AllTables()[TableTypeOf(list_type)];
}

} // namespace kn::Base_headingsu
