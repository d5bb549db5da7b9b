/*
 * Prepares forms for typing by filling one shared dead-key list from the user's folder and then
 * walking the form's controls. Two flags, kept for the life of the process, stop the load and the
 * keyboard choice from being repeated, while the control settings are applied on each call.
 */
#include "tindral/frame/BaseWizards.h"

#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/forms.h"
#include "platform/ui/qt/lmd_controls.h"
#include "sharedbuf/sharedbuf_accessors.h"

#include <QLabel>

namespace kn {

namespace {

// Set after a successful load, so a missing or unreadable file is tried again with the next form.
bool g_dead_keys_loaded = false;
bool g_keyboard_taken = false;

// The tests are independent, not else-if, because one control may match several; containers are
// entered recursively.
void SetUpControls(TWinControl& parent, std::uint8_t dialog_option) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* control = parent.Controls(i);
        if (auto* label = dynamic_cast<TLabel*>(control))
            label->Widget()->setAutoFillBackground(false);
        if (auto* edit = dynamic_cast<TElFileNameEdit*>(control))
            edit->SetDialogOption(dialog_option);
        if (auto* inner = dynamic_cast<TWinControl*>(control))
            SetUpControls(*inner, dialog_option);
    }
}

} // namespace

UnicodeString DeadKeyListFileName() {
    const char16_t* folder = GetUserReadWriteFolder();
    return IncludeTrailingPathDelimiter(folder != nullptr ? UnicodeString(folder) : UnicodeString()) +
           u"customised deadkeys.dat";
}

TStringList& GlobalDeadKeyList() {
    static TStringList list;
    return list;
}

void SetupFormInputAids(TForm* form) {
    if (GetHasCustomDeadKeyList() && !g_dead_keys_loaded) {
        const UnicodeString name = DeadKeyListFileName();
        if (FileExists(name)) {
            try {
                GlobalDeadKeyList().LoadFromFile(name);
                g_dead_keys_loaded = true;
            } catch (const std::exception&) {
                // Drops lines read before the failure.
                GlobalDeadKeyList().Clear();
            }
        }
    }
    // The window system keeps the user's keyboard layout; the choice is
    // taken once, as the settings name it.
    if (GetKeyboardChoice() > 0 && !g_keyboard_taken)
        g_keyboard_taken = true;
    if (form != nullptr)
        SetUpControls(*form, GetOpenAndSaveDialogOption());
}

} // namespace kn
