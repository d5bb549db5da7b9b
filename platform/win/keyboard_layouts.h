// The installed keyboard layouts, as the suite asks the system for them: each
// a 32-bit layout handle whose low 16 bits are the language identifier of
// its language and whose high 16 bits tell layouts of one language apart.
//
// The default provider reads the X keyboard layouts of the session
// (XKB_DEFAULT_LAYOUT, else XKBLAYOUT in /etc/default/keyboard, a
// comma-separated list such as "us,de") and maps each to its language by a
// small table; the handle of a language's default layout is its identifier
// in both halves (LCID x 0x10001). The first layout is the current one.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace kn {

using HKL = uint32_t;

// Where the layouts come from; tests install their own.
struct TKeyboardLayoutProvider {
    std::function<std::vector<HKL>()> installed; // in the system's order
    std::function<HKL()> current;                // the layout of the program's thread
};

// Installs a provider and answers the one it replaces; a provider with an
// empty function puts the default back.
TKeyboardLayoutProvider SetKeyboardLayoutProvider(TKeyboardLayoutProvider provider);

// The installed layouts, at most `most` of them (negative: all).
std::vector<HKL> GetKeyboardLayoutList(int most = -1);
// The current layout; 0 when there is none.
HKL GetKeyboardLayout();

// The default provider's reading of an X layout list: the handles of the
// layouts it knows, in order; unknown names are passed over.
std::vector<HKL> KeyboardLayoutsFromXkbNames(std::string_view names);

// The X layout name ("us", "de") of a handle that reading gives; empty for
// any other handle.
std::string_view XkbNameOfKeyboardLayout(HKL layout);

} // namespace kn
