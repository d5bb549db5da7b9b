// Removing and replacing single characters in place, and a plain search of
// an integer array.
#pragma once

#include <cstdint>

namespace kn {

// Removes every c from the first count characters, compacting towards the
// start, and writes a zero after the rest (the buffer holds count + 1).
void RemoveCharA(char* text, char c, int32_t count);
void RemoveCharW(char16_t* text, char16_t c, int32_t count);
// Every c1 among the first count characters becomes c2.
void ReplaceChar1ByChar2W(char16_t* text, char16_t c1, char16_t c2, int32_t count);
// 1-based position of the first of the first count elements equal to value;
// 0 when none is.
int32_t ScanForInt(int32_t value, const int32_t* array, int32_t count);

} // namespace kn
