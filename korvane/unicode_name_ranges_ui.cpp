#include "korvane/unicode_name_ranges_ui.h"

#include "korvane/unicode_name_ranges.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/keyboard_layouts.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "tindral/frame/BaseWizards.h"
#include "tindral/frame/dead_key_table.h"

#include <cstdint>
#include <vector>

namespace kn {

namespace {

HKL ChosenKeyboard() {
    const auto chosen = static_cast<HKL>(GetKeyboardChoice());
    return chosen != 0 ? chosen : GetKeyboardLayout();
}

// A layout of the desktop by its X keyboard name ("us"); a handle of no X
// layout by its two halves in hexadecimal.
UnicodeString LayoutInBrackets(HKL layout) {
    const std::string_view x_name = XkbNameOfKeyboardLayout(layout);
    if (!x_name.empty())
        return u" (" + Utf8ToUtf16(x_name) + u")";
    return Format(u" (%.4x, %.4x)", {layout >> 16, layout & 0xFFFF});
}

void FillKeyboards(TCheckListBox& keyboards) {
    TStringList names;
    KeyboardLayoutNames(names);
    names.Sort();
    TStringList rows;
    for (int i = 0; i < names.Count(); ++i) {
        const auto layout = static_cast<HKL>(reinterpret_cast<std::uintptr_t>(names.Objects(i)));
        UnicodeString row = names.Strings(i) + LayoutInBrackets(layout);
        // Two layouts of one language and identifiers would read the same.
        if (rows.IndexOf(row) >= 0)
            row += u" Ext.";
        rows.AddObject(row, names.Objects(i));
    }
    // The rows go in as one change, which clears the ticks, and are ticked
    // afterwards.
    keyboards.SetItemIndex(-1);
    keyboards.Items().Assign(rows);
    const HKL chosen = ChosenKeyboard();
    for (int i = 0; i < rows.Count(); ++i) {
        if (static_cast<HKL>(reinterpret_cast<std::uintptr_t>(rows.Objects(i))) == chosen) {
            keyboards.SetChecked(i, true);
            keyboards.SetItemIndex(i);
        }
    }
}

void FillDeadKeys(const UnicodeString& row_format, TListBox& dead_keys) {
    TDeadKeyTable table(GlobalDeadKeyList());
    // The edit controls type with the default table until a custom one is
    // loaded.
    if (GlobalDeadKeyList().Count() == 0)
        table.SetDefaults();
    const std::vector<TDeadKeyEntry> entries = table.Entries();
    std::vector<std::uint32_t> dead_characters;
    for (const TDeadKeyEntry& entry : entries)
        dead_characters.push_back(entry.dead);
    const std::unique_ptr<TStringList> names = UnicodeNamesOf(dead_characters);
    TStringList rows;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const TDeadKeyEntry& entry = entries[static_cast<std::size_t>(i)];
        const UnicodeString name = i < names->Count() ? names->Strings(i) : UnicodeString();
        rows.Add(Format(row_format, {UnicodeString(1, entry.dead), name, UnicodeString(1, entry.auxiliary),
                                     UnicodeString(1, entry.base)}));
    }
    dead_keys.Items().Assign(rows);
}

} // namespace

void FillKeyboardAndDeadKeyLists(TCheckListBox& keyboards, const UnicodeString& row_format,
                                 TListBox& dead_keys) {
    FillKeyboards(keyboards);
    FillDeadKeys(row_format, dead_keys);
}

} // namespace kn
