/*
 * Keeps lists of menu items, walks a data module's menus, and builds pop-up menus and toolbar
 * buttons from a command list. The Tag ties these parts together: the walks use it to hand on a
 * command once, and the toolbar fill uses it to match a command to a button already in the box.
 * The lists hold plain pointers to items that their menus own, so a deleted item must not stay in
 * a list. Filling empties the target menu before it reads the commands, so those commands must not
 * be items of that menu.
 */
#include "core/shell/ui/customise_menuU_ui.h"

#include "core/shell/customise_menuU.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/ui/components_and_ControlsU_TMS.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "sharedbuf/sharedbuf.h"

#include <algorithm>

namespace kn {

// --- TCustomisableMenuItemsList

int TCustomisableMenuItemsList::AddOne(TMenuItem* e) {
    // The pointer is taken unchecked and duplicates are allowed; the searches and the sort read
    // through it, so it must not be null.
    holders_.push_back(std::make_unique<TMyMenuItemHolder>(e));
    return Count() - 1;
}

void TCustomisableMenuItemsList::AddAString(const UnicodeString& s,
                                            const TCustomisableMenuItemsList& CustomisableMenuItems) {
    const int n = CustomisableMenuItems.CaptionIndexOf(s);
    if (n >= 0)
        AddOne(CustomisableMenuItems.Items(n));
}

int TCustomisableMenuItemsList::CaptionIndexOf(const UnicodeString& aCaption) const {
    for (int i = 0; i < Count(); ++i)
        if (holders_[size_t(i)]->data->Caption() == aCaption)
            return i;
    return -1;
}

int TCustomisableMenuItemsList::TagIndexOf(intptr_t aTag) const {
    for (int i = 0; i < Count(); ++i)
        if (holders_[size_t(i)]->data->Tag() == aTag)
            return i;
    return -1;
}

// Despite the name, the answer is the Tag and not a position: an item at index 3 with Tag 57 gives
// 57.
intptr_t TCustomisableMenuItemsList::TagIndexOfACaption(const UnicodeString& aCaption) const {
    const int n = CaptionIndexOf(aCaption);
    return n < 0 ? -1 : Tags(n);
}

TMenuItem* TCustomisableMenuItemsList::Items(int n) const {
    return n >= 0 && n < Count() ? holders_[size_t(n)]->data : nullptr;
}

intptr_t TCustomisableMenuItemsList::Tags(int n) const {
    TMenuItem* item = Items(n);
    return item != nullptr ? item->Tag() : 0;
}

void TCustomisableMenuItemsList::Clear() {
    holders_.clear();
}

// Items whose captions differ only in case keep their order, because the sort is stable. Indexes
// handed out earlier by AddOne no longer hold afterwards.
void TCustomisableMenuItemsList::SortByCaption() {
    std::stable_sort(holders_.begin(), holders_.end(), [](const auto& a, const auto& b) {
        return CompareText(a->data->Caption(), b->data->Caption()) < 0;
    });
}

// --- Walks

namespace {

void WalkOnce(TMenuItem& item, TMenuTagsMetOnce& met, const TMenuItemHandler& handler) {
    // A Tag met before ends the branch here, so sub-items that can be reached only through a
    // repeated item are not visited.
    if (!met.FirstMeeting(item.Tag()))
        return;
    handler(item);
    for (int i = 0; i < item.Count(); ++i)
        WalkOnce(*item.Items(i), met, handler);
}

void WalkSubItemsOnce(TMenuItem& root, TMenuTagsMetOnce& met, const TMenuItemHandler& handler) {
    for (int i = 0; i < root.Count(); ++i)
        WalkOnce(*root.Items(i), met, handler);
}

} // namespace

void VisitMenuItemsOnce(TComponent& data_module, const TMenuItemHandler& handler) {
    // One record serves all the menus, so the order of the components decides which of several
    // items with the same Tag reaches the handler.
    TMenuTagsMetOnce met;
    for (int i = 0; i < data_module.ComponentCount(); ++i) {
        TComponent* component = data_module.Components(i);
        if (auto* main_menu = dynamic_cast<TMainMenu*>(component))
            WalkSubItemsOnce(*main_menu->Items(), met, handler);
        else if (auto* popup = dynamic_cast<TPopupMenu*>(component))
            WalkSubItemsOnce(*popup->Items(), met, handler);
        else if (auto* item = dynamic_cast<TMenuItem*>(component);
                 item != nullptr && item->Parent() == nullptr)
            WalkOnce(*item, met, handler);
        // Items inside a menu are met through their parents.
    }
}

void ForEachMenuItemOnce(TComponent& data_module, int flag, const TMenuItemFlagHandler& handler) {
    VisitMenuItemsOnce(data_module, [&](TMenuItem& item) { handler(item, flag); });
}

// --- Last-file items

namespace {

// Both last-file items carry this Tag, so a click handler has to tell them apart by something
// else, such as name or caption, and VisitMenuItemsOnce hands on only the first one it meets.
constexpr int kLastFileTag = 161;

UnicodeString ExistingFile(const char16_t* name) {
    if (name == nullptr || *name == 0 || !FileExists(name))
        return {};
    return name;
}

void AddLastFileItem(TPopupMenu& menu, const UnicodeString& file_name, int number,
                     const TNotifyEvent& click) {
    TComponent* owner = menu.Owner();
    const UnicodeString name = u"LastFileMenuItem" + IntToStr(number);
    // The old item goes before the new one takes the name, since component names have to be unique
    // within an owner. A found component of another class casts to null, and deleting null does
    // nothing.
    if (owner != nullptr)
        delete dynamic_cast<TMenuItem*>(owner->FindComponent(name));
    auto* item = new TMenuItem(owner);
    menu.Items()->Add(item);
    item->SetCaption(file_name);
    item->SetName(name);
    item->SetTag(kLastFileTag);
    item->SetOnClick(click);
}

} // namespace

void AddLastFileMenuItems(TPopupMenu& menu, const TNotifyEvent& click) {
    const tool_type tool = current_tool_var;
    const UnicodeString main_file = ExistingFile(GetLastMainToolFileName(tool));
    UnicodeString other_file;
    if (tool == tt_devodore)
        other_file = ExistingFile(GetLastUsedFile(lt_devodore_index_list));
    else if (tool == tt_zuruvizo)
        other_file = ExistingFile(GetLastUsedFile(lt_KW_database_list));
    if (!main_file.empty())
        AddLastFileItem(menu, main_file, 1, click);
    if (!other_file.empty())
        AddLastFileItem(menu, other_file, 2, click);
}

// --- Menu and toolbar from a command list

namespace {

constexpr intptr_t kContextHelpCommand = 103;

void ClearMenu(TPopupMenu& menu) {
    // Each deletion also takes the item out of the menu, which is what ends the loop.
    while (menu.Items()->Count() > 0)
        delete menu.Items()->Items(menu.Items()->Count() - 1);
}

void AddCommandItem(TPopupMenu& menu, const TMenuItem& command, const TNotifyEvent& click) {
    auto* item = new TMenuItem(menu.Owner());
    menu.Items()->Add(item);
    item->SetTag(command.Tag());
    item->SetCaption(command.Caption());
    item->SetImageIndex(command.ImageIndex());
    SetMenuItemShortCut(*item, MenuItemShortCut(command));
    item->SetOnClick(click);
}

// The glow button of the box that carries the command, after giving every
// glow button of the box the image list; nullptr when none does.
TAdvGlowButton* GlowButtonFor(TWinControl& toolbar, TImageList* images, intptr_t command) {
    TAdvGlowButton* found = nullptr;
    for (int i = 0; i < toolbar.ControlCount(); ++i) {
        auto* glow = dynamic_cast<TAdvGlowButton*>(toolbar.Controls(i));
        if (glow == nullptr)
            continue;
        glow->SetImages(images);
        // The first match is kept, but the loop goes on so that the buttons after it also get the
        // images.
        if (found == nullptr && glow->Tag() == command)
            found = glow;
    }
    return found;
}

TAdvGlowButton* NewGlowButton(TWinControl& toolbar, TImageList* images, const TMenuItem& command, int x,
                              const TNotifyEvent& click, TComponent* owner) {
    auto* glow = new TAdvGlowButton(owner);
    glow->SetParent(&toolbar);
    glow->SetImages(images);
    glow->SetTag(command.Tag());
    // Multiplying first matters in whole numbers: at 96 pixels per inch this is 288 / 4 = 72,
    // while 3 / 4 on its own would be 0.
    const int width = Screen.PixelsPerInch() * 3 / 4;
    glow->SetBounds(x, 0, width, toolbar.ClientWidget()->height());
    glow->SetHint(command.Caption());
    glow->SetShowHint(true);
    glow->SetCaption(command.Caption());
    glow->SetImageIndex(command.ImageIndex());
    glow->SetOnClick(click);
    if (command.Tag() == kContextHelpCommand)
        SetHelpContext(*glow, -1);
    return glow;
}

} // namespace

void FillMenuAndToolbar(TPopupMenu& menu, TWinControl* toolbar, TImageList* images,
                        std::vector<TButtonAndCommand>& buttons, const TCustomisableMenuItemsList& commands,
                        const TNotifyEvent& click, TComponent* owner) {
    buttons.clear();
    ClearMenu(menu);
    menu.SetImages(images);
    int x = toolbar != nullptr ? AdjustSizesInToolbar(*toolbar) : 0;
    for (int i = 0; i < commands.Count(); ++i) {
        const TMenuItem& command = *commands.Items(i);
        AddCommandItem(menu, command, click);
        if (toolbar == nullptr || command.ImageIndex() < 0)
            continue;
        // A button found by its Tag keeps its place, caption and handler, even one made by an
        // earlier fill; only a new button takes the click handler given here.
        TAdvGlowButton* glow = GlowButtonFor(*toolbar, images, command.Tag());
        if (glow == nullptr) {
            glow = NewGlowButton(*toolbar, images, command, x, click, owner);
            // Only new buttons move x on, by their width and an eighth of it: a width of 72 at x =
            // 100 puts the next one at 181.
            x += glow->Width() + glow->Width() / 8;
        }
        buttons.push_back({glow, command.Tag()});
    }
}

} // namespace kn
