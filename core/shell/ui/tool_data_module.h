// The shared data module every tool creates before its main window: the main
// menu from which the tools' menus are built (a menu item's Tag is the
// suite's command code), the menu and application stylers, and the lists of
// commands the user may customise. Check marks, shortcuts and right-click
// choices live in the shared settings record; the module mirrors them.
#pragma once

#include "core/shell/ui/customise_menuU_ui.h"
#include "genpack1/Kdef.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/shortcut.h"
#include "platform/ui/qt/menu_extras.h"
#include "platform/ui/qt/std_controls.h"

#include <memory>

namespace kn {

class TDataModuleKorvane : public TNonVisualComponent {
    Q_OBJECT
public:
    // DataModuleCreate: the application's font and image lists, the menu
    // with its check marks, and the customisable commands.
    explicit TDataModuleKorvane(TComponent* owner = nullptr);
    ~TDataModuleKorvane() override;

    // Every item of the main menu but separators, depth first.
    std::unique_ptr<TList> main_menu_list;
    // The commands of the right-click menu, and all customisable commands
    // sorted by caption.
    TCustomisableMenuItemsList PopupMenuItems;
    TCustomisableMenuItemsList CustomisableMenuItems;

    TMainMenu* MainMenuDModule = nullptr;
    TAdvMenuOfficeStyler* AdvMenuOfficeStylerTDM = nullptr;
    TAdvAppStyler* AdvAppStylerTDM = nullptr;
    // The right-click menu windows share: its one item, "Context help",
    // opens the help of the control right-clicked.
    TPopupMenu* PopupActionBar1 = nullptr;
    TMenuItem* WhatsThis1 = nullptr;

    // Top-level items are check items exactly when their command is one,
    // taking its mark from the shared settings.
    void SyncTopMenuCheckStates();
    void RebuildCustomisableMenuItems();
    // When another program altered the marks: brings items and settings into
    // step (how says which side is the template) and clears the flag. False.
    bool RedoMenuItemsCheckStates(TMenuMatch how);
    void SyncMenuItemCheckState(TMenuItem& item, TMenuMatch mode);
    void UpdateAllMenuShortCutsFromTextbuf();
    // Stores the shortcut as the command's current one unless another
    // command of the menu has it, which the user is told of (then false).
    bool TryToSetAShortCut(intptr_t ATag, const UnicodeString& FunctionName, TShortCut aShortcut);
    // The same for an item, whose ShortCut also changes on success.
    bool TryToSetAShortCut(TMenuItem& AMenuItem, TShortCut aShortcut);
    // The right-click commands become those whose captions begin the first
    // ten lines (before a ":"); with no list nothing changes.
    void SetRightClickMenuItems(const TStringList* AList);
    // Brings a "caption:shortcut" entry up to date with the menu.
    void CheckMenuCompatibility(UnicodeString& popupstr) const;
    UnicodeString TagToCustomisableMenuCaption(intptr_t ATag) const;
    UnicodeString GetAMainMenuCaptionByTag(intptr_t tag) const;
    // The Undo or Redo item takes the action's name (unless empty) and is
    // enabled while there are actions.
    void HandleUnOrRedoAction(const UnicodeString& aname, bool IsARedoAction, int actions_in_list);
    void ResetUnOrRedoActions();
    void SetTypeSetEditMenuItems(TKeyPressMode AMode);
    // 7: "mark any matches", 158: "set up match method"; others nothing.
    void SetMenuItemVisible(int index, bool is_visible);
    void SetMenuAndAppStylerToGLobalStyle();
    // By the help access mode of the shared settings: 0 opens the context's
    // page of the local help ("help/<page>.html" beside the program) and
    // answers true; 1 opens its online page and answers false; other modes
    // do nothing and answer false.
    bool HandleAHelpFileChoice(int32_t HelpContext);
    // The suggestion when above 1000; otherwise the help context of the
    // control under the mouse or of its nearest parent above 1000 (the last
    // one seen when none is), 1000 when the mouse is over no control.
    int32_t GetTheBestHelpContext(int32_t suggested) const;
    // The help of the message box now shown.
    void HandleAppHelp(TObject* Sender);

    // Menu handlers.
    void Exit1Click(TObject* Sender);
    void FastExit1Click(TObject* Sender);
    // The help of the control whose right-click opened the menu, else of
    // the control under the mouse (GetTheBestHelpContext).
    void WhatsThis1Click(TObject* Sender);
    void PopupActionBar1Popup(TObject* Sender);

    // The first item of the main menu with the Tag; nullptr when none.
    TMenuItem* FindMainMenuItem(intptr_t tag) const;

private:
    void BuildMainMenu();
};

} // namespace kn
