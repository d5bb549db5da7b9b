// Peer commands for the colour tables.
#pragma once

#include "sharedbuf/sharedbuf_colours.h"
#include "sharedbuf/tests/partners/peer_commands.h"

namespace kn::peer {

// Lets a test script call the colour accessors from a peer process. Each handler turns its words
// into integers with Number and its result into text with Show, so a missing or malformed word
// throws BadCommand before the accessor is reached.
inline void RegisterColoursPeerCommands(Commands& commands) {
    commands.Add("GetAPercentageColour",
                 [](const Args& a) { return Show(GetAPercentageColour(Number<int32_t>(a, 0))); });
    // "GetWordHandling1Colour <style> <item>", "SetWordHandling1Colour <style> <item> <colour>".
    commands.Add("GetWordHandling1Colour", [](const Args& a) {
        return Show(GetWordHandling1Colour(Number<int32_t>(a, 0), Number<int32_t>(a, 1)));
    });
    commands.Add("SetWordHandling1Colour", [](const Args& a) {
        return Show(
            SetWordHandling1Colour(Number<int32_t>(a, 0), Number<int32_t>(a, 1), Number<TColor>(a, 2)));
    });
}

} // namespace kn::peer
