#include "genpack1/bare_assemb3.h"

namespace kn {

namespace {

template <typename C> void RemoveAll(C* text, C c, int32_t count) {
    if (text == nullptr || count <= 0)
        return;
    int32_t w = 0;
    for (int32_t r = 0; r < count; ++r)
        if (text[r] != c)
            text[w++] = text[r];
    text[w] = 0;
}

} // namespace

void RemoveCharA(char* text, char c, int32_t count) {
    RemoveAll(text, c, count);
}

void RemoveCharW(char16_t* text, char16_t c, int32_t count) {
    RemoveAll(text, c, count);
}

void ReplaceChar1ByChar2W(char16_t* text, char16_t c1, char16_t c2, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (text[i] == c1)
            text[i] = c2;
}

int32_t ScanForInt(int32_t value, const int32_t* array, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (array[i] == value)
            return i + 1;
    return 0;
}

} // namespace kn
