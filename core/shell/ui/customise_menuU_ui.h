// The menu items behind the command sets of core/shell/customise_menuU.h:
// lists of user-customisable commands, walks over a data module's menu items
// that meet each command once, "last file" items, and a menu with a row of
// toolbar buttons built from a list of commands.
#pragma once

#include "platform/rtl/ustring.h"
#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/menu_extras.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kn {

// Points at a menu item; the item belongs to its menu.
class TMyMenuItemHolder {
public:
    explicit TMyMenuItemHolder(TMenuItem* item) : data(item) {}
    TMenuItem* data;
};

// A list of menu items (through holders it owns).
class TCustomisableMenuItemsList {
public:
    int Count() const { return static_cast<int>(holders_.size()); }
    // Appends the item; answers its index.
    int AddOne(TMenuItem* e);
    // Appends the item of the other list whose caption is exactly s; nothing
    // when there is none.
    void AddAString(const UnicodeString& s, const TCustomisableMenuItemsList& CustomisableMenuItems);
    // Exact, case-sensitive; -1 when none.
    int CaptionIndexOf(const UnicodeString& aCaption) const;
    int TagIndexOf(intptr_t aTag) const;
    // The Tag of the first item with the caption; -1 when none.
    intptr_t TagIndexOfACaption(const UnicodeString& aCaption) const;
    // nullptr out of range.
    TMenuItem* Items(int n) const;
    // 0 out of range.
    intptr_t Tags(int n) const;
    void Clear();
    // By caption, ignoring case.
    void SortByCaption();

private:
    std::vector<std::unique_ptr<TMyMenuItemHolder>> holders_;
};

using TMenuItemHandler = std::function<void(TMenuItem& item)>;
using TMenuItemFlagHandler = std::function<void(TMenuItem& item, int flag)>;

// Walks the menu items of every menu (main and pop-up) among the owner's
// components, and the free-standing items it owns, depth first. Each command
// (Tag 0 to 224) is handed on at its first item only; a later item with the
// same Tag is skipped together with its sub-items. Items with other tags are
// always handed on.
void VisitMenuItemsOnce(TComponent& data_module, const TMenuItemHandler& handler);
void ForEachMenuItemOnce(TComponent& data_module, int flag, const TMenuItemFlagHandler& handler);

// Adds to the pop-up menu the items of the running tool's last files that
// exist: its last main file (item 1) and, in the word-list tool the last
// index file, in the key-words tool the last database (item 2). Each is
// named "LastFileMenuItem" plus its number, with the file name as caption,
// Tag 161 and the click handler, and is owned by the menu's owner; an item
// of that name left from before is replaced.
void AddLastFileMenuItems(TPopupMenu& menu, const TNotifyEvent& click);

// A toolbar button and the command it stands for.
struct TButtonAndCommand {
    TAdvGlowButton* button = nullptr;
    intptr_t command = 0;
};

// Rebuilds the menu from the commands (Tag, caption, picture, shortcut and
// the click handler) and, when there is a toolbar box, pairs each command
// that has a picture with a glow button of the box: one with its Tag, else a
// new one (owned by `owner`) three quarters of an inch wide and as high as
// the box, after the box's own controls.
void FillMenuAndToolbar(TPopupMenu& menu, TWinControl* toolbar, TImageList* images,
                        std::vector<TButtonAndCommand>& buttons, const TCustomisableMenuItemsList& commands,
                        const TNotifyEvent& click, TComponent* owner);

} // namespace kn
