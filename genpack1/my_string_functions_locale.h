// Linguistic casing and character types of buffers in a locale: the part of
// my_string_functions that rests on the locale services of the platform.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kn {

// The buffers are zero-terminated: UTF-16 when wide is set, otherwise 8-bit
// text in the locale's code page. Casing keeps the length of the text, so
// locale rules such as the Turkish dotted and dotless i apply in place.

void WinUpperCased(uint32_t locale, void* buffer, bool wide);
void WinLowerCased(uint32_t locale, void* buffer, bool wide);
// Upper-cases the whole buffer as WinUpperCased does; returns the number of
// characters mapped (the buffer's length).
int32_t Capitalise(uint32_t locale, void* buffer, bool wide);
// Upper-cases `length` characters of the buffer, zeros among them included
// (a text may hold a zero that ends none of its words).
int32_t Capitalise(uint32_t locale, void* buffer, size_t length, bool wide);
// The character types of count units of the buffer into types, which holds
// at least count entries: the basic classes (information type 1), the
// direction classes (2) or the further classes (4); 8-bit text is read in the
// locale's code page. False, with the types undefined, for another
// information type or a code page that cannot be read.
bool GetStringTypeExNT2000(bool wide, uint32_t locale, uint32_t info_type, const void* buffer, int32_t count,
                           uint16_t* types);

} // namespace kn
