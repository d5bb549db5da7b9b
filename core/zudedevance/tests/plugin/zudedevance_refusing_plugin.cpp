// A line filter for the zudedevance tests that drops every line: by
// returning null, or, when KN_ZUDEDEVANCE_PLUGIN_THROW is set, by throwing.
#include "core/zudedevance/zudedevance_plugin.h"

#include <cstdlib>
#include <stdexcept>

extern "C" __attribute__((visibility("default"))) const char16_t*
HandleZudedevanceLine(const char16_t*, uint16_t, uint16_t, uint32_t, uint32_t, uint16_t, const char16_t*) {
    if (std::getenv("KN_ZUDEDEVANCE_PLUGIN_THROW") != nullptr)
        throw std::runtime_error("a plug-in that fails");
    return nullptr;
}
