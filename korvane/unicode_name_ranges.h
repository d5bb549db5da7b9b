// Characters for the advanced settings window: the table of Unicode blocks
// with their code-point ranges, the Unicode name of a character or of a list
// of characters, the names of the installed keyboard layouts, and the
// modifier combinations offered for shortcuts.
//
// Names come from the suite's Unicode-names library ("KN8UnicodeNames.dll"),
// loaded for each lookup and freed again. Without the library or its export
// every name is empty and nothing is reported.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/shortcut.h"
#include "platform/rtl/ustring.h"
// The lookups load the library that SetUnicodeNamesLibraryName names.
#include "suite/unicode_names_client.h"

#include <cstdint>
#include <memory>
#include <span>

namespace kn {

// One row of the block table: inclusive code points.
struct TUnicodeBlock {
    std::int32_t StartCode;
    std::int32_t StopCode;
    UnicodeString BlockName;
};

// A block's range, attached to its line of the block list.
class TUnicodeBlockHolder {
public:
    explicit TUnicodeBlockHolder(const TUnicodeBlock& d) : StartCode(d.StartCode), StopCode(d.StopCode) {}
    std::int32_t StartCode;
    std::int32_t StopCode;
};

// One line per block, "<name> <start>-<stop>" in upper-case hexadecimal of at
// least four digits, its TUnicodeBlockHolder as the line's object; the list
// owns the holders.
class TUnicodeBlockList : public TStringList {
public:
    TUnicodeBlockList() = default;
    TUnicodeBlockList(const TUnicodeBlockList&) = delete;
    TUnicodeBlockList& operator=(const TUnicodeBlockList&) = delete;
    ~TUnicodeBlockList() override;
    // Frees every holder, then empties the list.
    void Clear() override;
    // Switches automatic sorting off and orders the lines by StartCode.
    void SortNumerically();
};

// The 154 blocks in code-point order.
std::span<const TUnicodeBlock> UnicodeBlockTable();

// The process's block list: made sorted by name (without case) on first use,
// the first block ("Basic Latin") with a blank in front so that it comes
// first. To sort it by name again, switch sorting off and call Sort.
TUnicodeBlockList& UnicodeBlockList();

// The StartCode and StopCode of line `i` of the process's block list; 0 when
// `i` is below 0 or not below the line count.
std::int32_t UnicodeBlockStartOf(int i);
std::int32_t UnicodeBlockStopOf(int i);

// The character's name as the library gives it ("LATIN SMALL LETTER E WITH
// ACUTE"); empty when the library or its export is missing or another lookup
// is running.
UnicodeString UnicodeNameOf(std::uint32_t code_point);

// The names of the characters, in order, title-cased ("Latin Small Letter
// E"), each line's object its position in `code_points`; the library is
// loaded once for all of them. Empty when the library or its export is
// missing or another lookup is running.
std::unique_ptr<TStringList> UnicodeNamesOf(std::span<const std::uint32_t> code_points);

// The most keyboard layouts the keyboard lists show.
constexpr int kMostKeyboardLayouts = 10;

// Clears the list, then adds one line per installed keyboard layout (at most
// kMostKeyboardLayouts): the language name of the layout's language (the low
// 16 bits of its handle), the handle as the line's object.
void KeyboardLayoutNames(TStringList& list);

// The modifier keys of the index-th combination offered for shortcuts, as a
// shortcut's modifier bits: 0 none, 1 Ctrl, 2 Shift+Ctrl, 3 Alt, 4 Ctrl+Alt,
// 5 Shift+Ctrl+Alt; any other index gives `default_modifiers`.
TShortCut ShortcutModifiers(int index, TShortCut default_modifiers);

} // namespace kn
