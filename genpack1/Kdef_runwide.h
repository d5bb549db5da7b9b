// Run-wide state of Kdef: process-wide variables read and written on the
// user-interface thread only, never locked.
//
// Part of Kdef: included at the end of Kdef.h.
#pragma once

#include "platform/rtl/sysutils.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <string_view>

namespace kn {

// A byte offset from a buffer's start at which the search engine starts
// searching when it is above 0. Set by the reader of the chunk in hand, so
// one per thread.
extern thread_local std::int32_t Global_LowestJumpTo;
// The text in hand is inside a heading (kept between searches and chunks).
extern thread_local bool Global_in_heading;
// An 8-bit text of at most 255 characters and a zero, and the UTF-16
// counterpart: shared buffers that a routine fills and returns the address of.
extern char Global_arrchar255[256];
extern char16_t Global_arrchar255W[256];
// The settings for reading dates typed by users: date separator "/", time
// separator ":", short date format "dd/mm/yyyy", long time format "hh:nn:ss".
extern TFormatSettings Global_StringToDateTimeFormat;

// The user's read-write folder (customised heading sets live there).
extern UnicodeString Global_user_ReadWrite_folder;
// The number of word lists compared in the detailed-consistency list in hand.
extern std::int32_t global_DetailedConsistency_files;

// Clears Global_arrchar255 and copies at most 255 bytes of text into it.
void CopyAnsiStringToGlobalArrchar(std::string_view text);

} // namespace kn
