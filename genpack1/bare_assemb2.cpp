/*
 * Answers small questions about character buffers and integer arrays: whether a digit occurs, how
 * often a character occurs, and where a value stands. Nothing is modified except the caller's flag
 * in the ascending search, which hands the actual lookup to the plain span search.
 */
#include "genpack1/bare_assemb2.h"

namespace kn {

namespace {

template <typename C> int32_t HasDigit(const C* text) {
    if (text == nullptr)
        return 0;
    for (; *text != 0; ++text)
        if (*text >= C('0') && *text <= C('9'))
            return 1;
    return 0;
}

template <typename C> int32_t Occurrences(const C* text, int32_t count, C c) {
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i)
        if (text[i] == c)
            ++n;
    return n;
}

} // namespace

int32_t ContainsADigitA(const char* text) {
    return HasDigit(text);
}

int32_t ContainsADigitW(const char16_t* text) {
    return HasDigit(text);
}

int32_t Chr13sInPAnsichar(const char* text, int32_t count) {
    return Occurrences(text, count, char(13));
}

int32_t Chr13sInPChar(const char16_t* text, int32_t count) {
    return WideChrsInPChar(text, count, 13);
}

int32_t WideChrsInPChar(const char16_t* text, int32_t count, char16_t c) {
    return Occurrences(text, count, c);
}

int32_t PositionInIntegerArray(int32_t value, const int32_t* array, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (array[i] == value)
            return i;
    return -1;
}

int32_t PositionInArrayOfInteger(std::span<const int32_t> array, int32_t value) {
    // Searching from the end makes the last duplicate win: 7 in {4, 7, 7} gives 2, where
    // PositionInIntegerArray gives 1.
    for (size_t i = array.size(); i-- > 0;)
        if (array[i] == value)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t PositionInAscendingArrayOfInteger(std::span<const int32_t> array, int32_t value, bool& beyond) {
    // An empty array leaves beyond unchanged.
    if (array.empty())
        return -1;
    // The order is unsigned, so -1 ranks above every non-negative value, and the array must ascend
    // in that sense.
    if (static_cast<uint32_t>(value) > static_cast<uint32_t>(array.back())) {
        beyond = true;
        return -1;
    }
    beyond = false;
    return PositionInArrayOfInteger(array, value);
}

// Also compares as unsigned. The result 0 stands for a hit at the first element and for no hit.
int32_t ScanForIntBigger(int32_t value, const int32_t* array, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (static_cast<uint32_t>(array[i]) > static_cast<uint32_t>(value))
            return i;
    return 0;
}

} // namespace kn
