// A line filter for the zudedevance tests that drops every line.
#include "core/zudedevance/zudedevance_plugin.h"

extern "C" __attribute__((visibility("default"))) const char16_t*
HandleZudedevanceLine(const char16_t*, uint16_t, uint16_t, uint32_t, uint32_t, uint16_t, const char16_t*) {
    return nullptr;
}
