// Which menu commands a tool offers for the kind of list its window shows.
// A command is a menu item's Tag; a command set holds tags 0 to 231, one bit
// each. The menu items themselves, the walks over them and the menus built
// from command lists are in core/shell/ui/customise_menuU_ui.h.
#pragma once

#include "genpack1/Kdef.h"

#include <cstdint>
#include <string_view>

namespace kn {

namespace customise_menuU_detail {
// Reads a list such as "0-6, 8, 10-15". Used in constant expressions only, so
// a malformed list or a tag above 231 stops the build.
constexpr TMenu_tag_set ParseTags(std::string_view list) {
    TMenu_tag_set set;
    std::size_t i = 0;
    auto number = [&]() {
        while (i < list.size() && list[i] == ' ')
            ++i;
        if (i >= list.size() || list[i] < '0' || list[i] > '9')
            throw "a tag list holds numbers and ranges";
        int n = 0;
        while (i < list.size() && list[i] >= '0' && list[i] <= '9')
            n = n * 10 + (list[i++] - '0');
        if (n > 231)
            throw "tags run from 0 to 231";
        return n;
    };
    while (i < list.size()) {
        const int first = number();
        int last = first;
        if (i < list.size() && list[i] == '-') {
            ++i;
            last = number();
        }
        for (int tag = first; tag <= last; ++tag)
            set.Include(TMenuTags(tag));
        while (i < list.size() && (list[i] == ' ' || list[i] == ','))
            ++i;
    }
    return set;
}
} // namespace customise_menuU_detail

// A command set written as a list of tags and ranges: Tags("0-6, 8").
consteval TMenu_tag_set Tags(std::string_view list) {
    return customise_menuU_detail::ParseTags(list);
}

// Whether the set holds the tag; false for a tag outside 0 to 231.
constexpr bool HasTag(const TMenu_tag_set& set, int tag) {
    return tag >= 0 && tag <= 231 && set.Contains(TMenuTags(tag));
}

// The commands every list type offers, whatever the tool.
inline constexpr TMenu_tag_set CommonCommands = Tags("3, 8, 60-66, 69, 71, 80, 91, 144, 145, 161, 207");

// The commands the user may put in the right-click menu and give shortcuts.
inline constexpr TMenu_tag_set CustomisableCommands =
    Tags("0-8, 10-15, 17-26, 28-55, 59-66, 69, 70, 72, 77-87, 89-91, 95-101, 103-108, 110-112, 114-121, "
         "126, 127, 130, 131, 141-145, 150, 155, 164, 166, 167, 170, 175-184, 186, 194, 196-201");

// CommonCommands, with "Index" (72) in the word-list tool and "Open Moving
// Window" (146) while the commands of the next version are switched on.
TMenu_tag_set CommonMenuTagsForTool();

// The commands that apply to a list type shown in a grid of the given kind
// (the grid kind matters to the word list only). A value outside the list
// types offers nothing.
TMenu_tag_set MenuTagsForTool(TKorvaneList list_type, TGrid_alternatives grid);

// The list type whose menu layout the list type shares (taken & 0x7F first).
TKorvaneList ListTypeMenuGroup(TKorvaneList list_type);

// A walk over menu items that meets each command once: tags 0 to 224 pass
// the first time only, other tags (negative, or 225 and above) every time.
class TMenuTagsMetOnce {
public:
    // True when the item with this tag is to be handed on.
    bool FirstMeeting(intptr_t tag);

private:
    bool met_[kMenuTagCount] = {};
};

} // namespace kn
