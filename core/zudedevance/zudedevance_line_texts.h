// The texts of a zudedevance list's lines, kept so that the lines of one
// source text share the characters they have in common. Each line of a
// frequent word's list holds about a thousand characters around its hit,
// and the next hit of the same text is rarely more than a line away: kept
// one after the other, a line's head is nearly always the tail of the line
// before it. Such a line takes only the characters past that tail.
//
// A line's trailing blanks (the padding a cut line ends with) are not kept:
// the caller adds them back when it reads the line. Every line kept is a
// run of characters in the store, found by its start, with no 0 after it;
// TZudedevanceLineStore::Release gives it back.
#pragma once

#include "core/zudedevance/zudedevance_line_store.h"

#include <cstddef>
#include <cstdint>

namespace kn {

class TZudedevanceLineTexts {
public:
    // Where a line is kept: `held` characters at `text`, then `blanks`
    // blanks. `text` is null when the store could not take it.
    struct TKept {
        const void* text = nullptr;
        std::int32_t held = 0;
        std::int32_t blanks = 0;
    };

    // Keeps the `length` characters (bytes, or UTF-16 units when wide) of
    // the line; a line of blanks alone, or of none, is not kept.
    TKept Keep(const void* line, std::int32_t length, bool wide);

private:
    // The characters at the start of a line looked for in the line before.
    static constexpr std::size_t kProbeChars = 32;
    // Places of the probe tried before the line is kept whole.
    static constexpr int kPlacesTried = 8;

    // The characters of the line before at which `line` goes on, so that
    // only its rest needs keeping; -1 when none is found.
    std::int64_t SharedFrom(const char* line, std::size_t bytes, std::size_t unit) const;

    TZudedevanceLineStore store_;
    // The last line kept, ending where the store goes on filling.
    const char* last_ = nullptr;
    std::size_t last_bytes_ = 0;
    bool last_wide_ = false;
};

} // namespace kn
