// The spreadsheet writer's library, opened at the first saved spreadsheet
// instead of with the program.
//
// libxlsxwriter loads its own zip library in turn, a cost every start of
// the engine library would pay for a save most runs never make. Only the
// spreadsheet bridge calls it, through the entries resolved here.
#pragma once

#include <xlsxwriter.h>

namespace kn::sheetbridge {

// The library's file name: its interface version, as linking would record it.
inline constexpr const char* kXlsxLibraryName = "libxlsxwriter.so.4";

// Every libxlsxwriter function the spreadsheet bridge calls.
#define KN_XLSX_LIBRARY_FUNCTIONS(X)                                                                         \
    X(format_set_align)                                                                                      \
    X(format_set_bg_color)                                                                                   \
    X(format_set_bold)                                                                                       \
    X(format_set_font_color)                                                                                 \
    X(format_set_num_format)                                                                                 \
    X(workbook_add_format)                                                                                   \
    X(workbook_add_worksheet)                                                                                \
    X(workbook_close)                                                                                        \
    X(workbook_new)                                                                                          \
    X(worksheet_merge_range)                                                                                 \
    X(worksheet_set_column)                                                                                  \
    X(worksheet_write_blank)                                                                                 \
    X(worksheet_write_number)                                                                                \
    X(worksheet_write_rich_string)                                                                           \
    X(worksheet_write_string)

// The library's entry points, each named after its function.
struct TXlsxLibrary {
#define KN_XLSX_LIBRARY_ENTRY(name) decltype(&::name) name = nullptr;
    KN_XLSX_LIBRARY_FUNCTIONS(KN_XLSX_LIBRARY_ENTRY)
#undef KN_XLSX_LIBRARY_ENTRY
};

// The entries, the library opened by the first call of the process (calls
// from several threads wait for that one); nullptr when it cannot be loaded
// or lacks a function, and a later call tries no more.
const TXlsxLibrary* XlsxLibrary();

} // namespace kn::sheetbridge
