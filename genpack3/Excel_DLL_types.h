// The enumerations the spreadsheet exports pass to the spreadsheet writer.
#pragma once

#include <cstdint>

namespace kn {

enum TExcelDataTypes : std::uint8_t { ex_string, ex_integer, ex_single, ex_percent };
enum TMyExcel_h_align : std::uint8_t { th_ignore, th_left, th_centre, th_right };
enum TMyExcelFillStyle : std::uint8_t { myex_solid, myex_automatic, myex_none, myEx_grey50 };
enum TMyExcelHAlign : std::uint8_t { myex_left, myex_hcentre, myex_right };
enum TMyExcelVAlign : std::uint8_t { myex_top, myex_vcentre, myex_bottom };

} // namespace kn
