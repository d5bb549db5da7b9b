/*
 * Translates between 16-bit shortcut values and their text form. Both directions use the same two
 * tables and KeyName, so a text written by ShortCutToText reads back as the same key and
 * modifiers. Reading strips modifier names from the front until none matches, and what remains
 * must be one key name.
 */
#include "platform/rtl/shortcut.h"

#include "platform/rtl/sysutils.h"

#include <array>

namespace kn {
namespace {

struct TKeyName {
    std::uint8_t key;
    const char16_t* name;
};

constexpr std::array<TKeyName, 15> kNamedKeys = {{
    {VK_BACK, u"BkSp"},
    {VK_TAB, u"Tab"},
    {VK_RETURN, u"Enter"},
    {VK_ESCAPE, u"Esc"},
    {VK_SPACE, u"Space"},
    {VK_PRIOR, u"PgUp"},
    {VK_NEXT, u"PgDn"},
    {VK_END, u"End"},
    {VK_HOME, u"Home"},
    {VK_LEFT, u"Left"},
    {VK_UP, u"Up"},
    {VK_RIGHT, u"Right"},
    {VK_DOWN, u"Down"},
    {VK_INSERT, u"Ins"},
    {VK_DELETE, u"Del"},
}};

struct TModifierName {
    TShortCut bit;
    const char16_t* name;
};

// In the order ShortCutToText writes them.
constexpr std::array<TModifierName, 3> kModifiers = {{
    {scShift, u"Shift+"},
    {scCtrl, u"Ctrl+"},
    {scAlt, u"Alt+"},
}};

constexpr std::uint8_t kLastFunctionKey = VK_F1 + 23;

// Letters and digits are tested as upper-case characters because the codes of lower-case ones mean
// other keys: 0x70, the character 'p', is F1. Keys outside these ranges and the table, such as the
// numeric keypad's, give an empty text.
UnicodeString KeyName(std::uint8_t key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return UnicodeString(1, char16_t(key));
    if (key >= VK_F1 && key <= kLastFunctionKey)
        return u"F" + Utf8ToUtf16(std::to_string(key - VK_F1 + 1));
    for (const TKeyName& named : kNamedKeys)
        if (named.key == key)
            return named.name;
    return {};
}

// 0 when the text names no key.
std::uint8_t KeyFromName(std::u16string_view name) {
    if (name.size() == 1) {
        const char16_t c = name[0];
        if (c >= '0' && c <= '9')
            return std::uint8_t(c);
        if (c >= 'A' && c <= 'Z')
            return std::uint8_t(c);
        if (c >= 'a' && c <= 'z')
            return std::uint8_t(c - 'a' + 'A');
        return 0;
    }
    // Compares with the names KeyName builds, so F1 to F24 are spelled in one place.
    for (std::uint8_t key = VK_F1; key <= kLastFunctionKey; ++key)
        if (SameText(name, KeyName(key)))
            return key;
    for (const TKeyName& named : kNamedKeys)
        if (SameText(name, named.name))
            return named.key;
    return 0;
}

// Removes a leading modifier name from `text` and gives its bit; 0 when the
// text does not start with one.
TShortCut TakeModifier(std::u16string_view& text) {
    for (const TModifierName& modifier : kModifiers) {
        const std::u16string_view name = modifier.name;
        // The strict > leaves a text that is just "Ctrl+" untouched; KeyFromName then finds no
        // such key and the result is 0.
        if (text.size() > name.size() && SameText(text.substr(0, name.size()), name)) {
            text.remove_prefix(name.size());
            return modifier.bit;
        }
    }
    return 0;
}

} // namespace

UnicodeString ShortCutToText(TShortCut shortcut) {
    const UnicodeString key = KeyName(std::uint8_t(shortcut & 0xFF));
    if (key.empty())
        return {};
    UnicodeString text;
    for (const TModifierName& modifier : kModifiers)
        if (shortcut & modifier.bit)
            text += modifier.name;
    return text + key;
}

TShortCut TextToShortCut(std::u16string_view text) {
    TShortCut modifiers = 0;
    // "Alt+Ctrl+F8" gives 0x8000, then 0x4000, then key 0x77: 0xC077. A repeated modifier sets the
    // same bit again.
    while (const TShortCut bit = TakeModifier(text))
        modifiers |= bit;
    const std::uint8_t key = KeyFromName(text);
    return key == 0 ? scNone : TShortCut(modifiers | key);
}

} // namespace kn
