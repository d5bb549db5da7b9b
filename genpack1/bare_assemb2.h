// Counting characters and finding values in arrays of 32-bit integers.
// Like the routines of bare_assemb these allocate nothing and raise nothing.
#pragma once

#include <cstdint>
#include <span>

namespace kn {

// 1 when the zero-terminated text holds a digit 0 to 9, else 0.
int32_t ContainsADigitA(const char* text);
int32_t ContainsADigitW(const char16_t* text);
// Carriage returns (13) among the first count characters.
int32_t Chr13sInPAnsichar(const char* text, int32_t count);
int32_t Chr13sInPChar(const char16_t* text, int32_t count);
int32_t WideChrsInPChar(const char16_t* text, int32_t count, char16_t c);

// 0-based index of the first of the first count elements equal to value, or -1.
int32_t PositionInIntegerArray(int32_t value, const int32_t* array, int32_t count);
// 0-based index of the last element equal to value, or -1.
int32_t PositionInArrayOfInteger(std::span<const int32_t> array, int32_t value);
// For an ascending array: when value is above the last element (as unsigned
// numbers) -1 and beyond := true; otherwise beyond := false and the index of
// the last element equal to value, or -1. An empty array leaves beyond alone.
int32_t PositionInAscendingArrayOfInteger(std::span<const int32_t> array, int32_t value, bool& beyond);
// 0-based index of the first of the first count elements above value (as
// unsigned numbers); 0 when none is, so a caller that must tell "none" apart
// checks the last element itself.
int32_t ScanForIntBigger(int32_t value, const int32_t* array, int32_t count);

} // namespace kn
