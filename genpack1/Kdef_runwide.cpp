/*
 * Defines the run-wide variables with their starting values, builds the format for typed dates on
 * top of the system's defaults, and fills the shared 8-bit buffer.
 */
#include "genpack1/Kdef_runwide.h"

#include <algorithm>
#include <cstring>

namespace kn {

thread_local std::int32_t Global_LowestJumpTo = 0;
thread_local bool Global_in_heading = false;
char Global_arrchar255[256] = {};
char16_t Global_arrchar255W[256] = {};
UnicodeString Global_user_ReadWrite_folder;
std::int32_t global_DetailedConsistency_files = 0;

namespace {

TFormatSettings UsersDateSettings() {
    TFormatSettings s = FormatSettings; // the system's defaults
    s.DateSeparator = u'/';
    s.TimeSeparator = u':';
    s.ShortDateFormat = u"dd/mm/yyyy";
    s.LongTimeFormat = u"hh:nn:ss";
    return s;
}

} // namespace

TFormatSettings Global_StringToDateTimeFormat = UsersDateSettings();

void CopyAnsiStringToGlobalArrchar(std::string_view text) {
    std::memset(Global_arrchar255, 0, sizeof Global_arrchar255);
    // Stopping at 255 leaves the last cleared byte as the terminator.
    std::memcpy(Global_arrchar255, text.data(), std::min<size_t>(text.size(), 255));
}

} // namespace kn
