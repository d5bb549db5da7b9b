// The standard grid headings of every list type, as data: one table per list
// type, one row per column in column order. Base_heading_consts takes the
// heading texts and hints from here, Base_headingsu the heading records.
//
// Heading text numbers: table i's column c has the number 1000 + 100 * i + c
// (its `localization_number`); that number + 32768 names its hint.
#pragma once

#include "genpack1/Kdef.h"

#include <cstdint>
#include <span>

namespace kn::Base_heading_tables {

// The look of a column: what it holds decides its alignment, width,
// decimals and whether it is numerical.
enum class HK : std::uint8_t {
    R,  // row number
    W,  // a word or other main text, case may change
    T,  // text
    L,  // a zudedevance line
    L2, // a line of text
    S,  // the set column (categories), editable
    C,  // a count
    P,  // a percentage headed "%"
    Q,  // another percentage
    F2, // a float shown with 2 decimals
    F3, // 3 decimals
    F4, // 4 decimals
    G2, // a signed figure (a score below 0 means as much as one above), 2 decimals
    G3, // a signed figure, 3 decimals
    D,  // a date
    DP, // a date plot
    PL, // a dispersion plot
};

struct HeadingRow {
    const char16_t* text;
    const char16_t* hint;
    HK kind;
};

struct HeadingTable {
    TKorvaneList list_type;
    std::int32_t first_number; // the heading text number of column 0
    std::span<const HeadingRow> rows;
};

// Every table, in the order of their text numbers.
std::span<const HeadingTable> Tables();

} // namespace kn::Base_heading_tables
