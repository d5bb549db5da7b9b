// Keyboard shortcuts as menus store them: one 16-bit value, the virtual key
// code in the low byte and the modifier bits above it. The values are kept in
// the shared settings record and compared across processes, so the encoding
// and the key names are fixed here rather than taken from a toolkit.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <string_view>

namespace kn {

using TShortCut = std::uint16_t;

inline constexpr TShortCut scNone = 0;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

// Virtual key codes of the keys that have names (letters and digits are
// their upper-case characters, 0x41 to 0x5A and 0x30 to 0x39).
inline constexpr std::uint8_t VK_BACK = 0x08;
inline constexpr std::uint8_t VK_TAB = 0x09;
inline constexpr std::uint8_t VK_RETURN = 0x0D;
inline constexpr std::uint8_t VK_ESCAPE = 0x1B;
inline constexpr std::uint8_t VK_SPACE = 0x20;
inline constexpr std::uint8_t VK_PRIOR = 0x21;
inline constexpr std::uint8_t VK_NEXT = 0x22;
inline constexpr std::uint8_t VK_END = 0x23;
inline constexpr std::uint8_t VK_HOME = 0x24;
inline constexpr std::uint8_t VK_LEFT = 0x25;
inline constexpr std::uint8_t VK_UP = 0x26;
inline constexpr std::uint8_t VK_RIGHT = 0x27;
inline constexpr std::uint8_t VK_DOWN = 0x28;
inline constexpr std::uint8_t VK_INSERT = 0x2D;
inline constexpr std::uint8_t VK_DELETE = 0x2E;
// The numeric keypad's digits: 0x60 to 0x69.
inline constexpr std::uint8_t VK_NUMPAD0 = 0x60;
inline constexpr std::uint8_t VK_NUMPAD4 = 0x64;
inline constexpr std::uint8_t VK_NUMPAD6 = 0x66;
inline constexpr std::uint8_t VK_F1 = 0x70; // F1 to F24 follow on: 0x70 to 0x87
// Not keys: the print preview hands its grid these codes to turn to the next
// and the previous page.
inline constexpr std::uint16_t VK_PREVIEW_NEXT_PAGE = 256;
inline constexpr std::uint16_t VK_PREVIEW_PRIOR_PAGE = 257;

// The key code with the modifier bits added.
constexpr TShortCut ShortCut(std::uint8_t key, bool shift, bool ctrl, bool alt) {
    return TShortCut(key | (shift ? scShift : 0) | (ctrl ? scCtrl : 0) | (alt ? scAlt : 0));
}

// "Shift+", "Ctrl+" and "Alt+" in that order, then the key's name ("Ctrl+F2",
// "Shift+Alt+X"). Empty for 0 and for a key without a name.
UnicodeString ShortCutToText(TShortCut shortcut);

// The value of a text such as "Alt+Ctrl+F8": modifiers in any order, each
// followed by "+", then one key name; case does not matter. 0 for an empty
// text, an unknown modifier or key, or a modifier without a key.
TShortCut TextToShortCut(std::u16string_view text);

} // namespace kn
