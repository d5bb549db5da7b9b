#include "platform/rtl/short_names.h"

#include "platform/rtl/sha256.h"

namespace kn {

namespace {

// Hex digits of the whole name's digest in a shortened name.
constexpr std::size_t kDigestDigits = 16;

} // namespace

std::string NameWithinLimit(const std::string& start, const std::string& ending, const std::string& whole) {
    if (start.size() + ending.size() <= kMostNamePartBytes)
        return start + ending;
    if (ending.size() + kDigestDigits + 1 >= kMostNamePartBytes)
        return {};
    // Cut where a character begins: a name is never left with half of one.
    std::size_t keep = kMostNamePartBytes - ending.size() - kDigestDigits - 1;
    while (keep > 0 && (static_cast<unsigned char>(start[keep]) & 0xC0) == 0x80)
        --keep;
    return start.substr(0, keep) + "~" + Sha256Hex(whole).substr(0, kDigestDigits) + ending;
}

} // namespace kn
