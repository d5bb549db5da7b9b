#include "core/zudedevance/zudedevance_line_texts.h"

#include <algorithm>
#include <cstring>

namespace kn {

namespace {

// The blanks a line ends with.
std::int32_t TrailingBlanks(const void* line, std::int32_t length, bool wide) {
    std::int32_t n = 0;
    if (wide) {
        const auto* chars = static_cast<const char16_t*>(line);
        while (n < length && chars[length - 1 - n] == u' ')
            ++n;
    } else {
        const auto* chars = static_cast<const char*>(line);
        while (n < length && chars[length - 1 - n] == ' ')
            ++n;
    }
    return n;
}

} // namespace

std::int64_t TZudedevanceLineTexts::SharedFrom(const char* line, std::size_t bytes, std::size_t unit) const {
    const std::size_t probe = kProbeChars * unit;
    if (last_ == nullptr || bytes < probe || last_bytes_ < probe)
        return -1;
    const char* from = last_;
    const char* end = last_ + last_bytes_;
    for (int tried = 0; tried < kPlacesTried; ++tried) {
        const void* found = memmem(from, static_cast<std::size_t>(end - from), line, probe);
        if (found == nullptr)
            return -1;
        const char* at = static_cast<const char*>(found);
        const auto shared = static_cast<std::size_t>(end - at);
        // A UTF-16 line goes on only at a whole unit, and only when the
        // whole tail of the line before is its head.
        if ((at - last_) % static_cast<std::ptrdiff_t>(unit) == 0 && shared <= bytes &&
            std::memcmp(at, line, shared) == 0)
            return at - last_;
        from = at + 1;
    }
    return -1;
}

TZudedevanceLineTexts::TKept TZudedevanceLineTexts::Keep(const void* line, std::int32_t length, bool wide) {
    TKept kept;
    const std::int32_t blanks = TrailingBlanks(line, length, wide);
    if (line == nullptr || blanks == length)
        return kept;
    const std::size_t unit = wide ? 2 : 1;
    const auto bytes = static_cast<std::size_t>(length - blanks) * unit;
    const auto* chars = static_cast<const char*>(line);
    // The line before is read only while the store still fills its block:
    // a block given back holds it no more.
    const bool last_in_reach =
        last_ != nullptr && last_wide_ == wide && store_.FillsOnFrom(last_ + last_bytes_);
    const std::int64_t from = last_in_reach ? SharedFrom(chars, bytes, unit) : -1;
    const char* text = nullptr;
    if (from >= 0) {
        const std::size_t shared = last_bytes_ - static_cast<std::size_t>(from);
        if (store_.KeptAfter(last_ + last_bytes_, chars + shared, bytes - shared) != nullptr)
            text = last_ + from;
    }
    if (text == nullptr)
        text = static_cast<const char*>(store_.Kept(line, bytes));
    if (text == nullptr) {
        last_ = nullptr;
        return kept;
    }
    last_ = text;
    last_bytes_ = bytes;
    last_wide_ = wide;
    kept.text = text;
    kept.held = length - blanks;
    kept.blanks = blanks;
    return kept;
}

} // namespace kn
