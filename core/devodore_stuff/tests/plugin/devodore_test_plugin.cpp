// A word-changing plug-in for the counting tree's tests: THE is dropped,
// WENT is counted as GO, every other word is kept. It answers in the width it
// is asked in.
#include "core/devodore_stuff/devodore_plugin.h"

#include <cstring>

namespace {

bool Equals(const char16_t* word, uint16_t is_unicode, const char* ascii) {
    if (is_unicode == KORVANE_DEVODORE_PLUGIN_UTF16) {
        size_t i = 0;
        for (; ascii[i] != 0; ++i)
            if (word[i] != static_cast<char16_t>(ascii[i]))
                return false;
        return word[i] == 0;
    }
    return std::strcmp(reinterpret_cast<const char*>(word), ascii) == 0;
}

const char16_t kGo16[] = u"GO";
const char kGo8[] = "GO";

} // namespace

extern "C" __attribute__((visibility("default"))) const char16_t*
DevodoreChangeWord(const char16_t* word, uint32_t, uint16_t is_unicode) {
    if (word == nullptr || Equals(word, is_unicode, "THE"))
        return nullptr;
    if (Equals(word, is_unicode, "WENT"))
        return is_unicode == KORVANE_DEVODORE_PLUGIN_UTF16 ? kGo16 : reinterpret_cast<const char16_t*>(kGo8);
    return word;
}
