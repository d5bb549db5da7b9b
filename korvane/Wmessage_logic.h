// What the list message window shows of a loaded lemma, match, stop or
// relation list: the caption, the help topic and the first lines, as the
// lemmatiser holds the list of a tool. The window (Wmessage) only shows it.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <vector>

namespace kn {

// The lines shown at most; more entries end with the line "etc.".
constexpr int kMostListLinesShown = 50;

struct TLoadedListEntries {
    std::int32_t count = 0;        // kind 0: variant-headword pairs; else entries
    UnicodeString caption;         // "75 stop list entries found for Tindral"
    std::int32_t help_context = 0; // the kind's help topic
    std::vector<UnicodeString> lines;
};

// The entries of the tool's list of a kind (0 lemma, 1 match, 2 stop,
// 3 relation). With no entries (or an unknown kind) the count is 0 and
// nothing else is filled. Lemma lines are a headword with its variants,
// "SING (SANG,SUNG,SINGS)"; the other kinds show the list's own display
// strings. Empty lines are left out.
TLoadedListEntries LoadedListEntries(std::int32_t tool, std::int32_t kind);

} // namespace kn
