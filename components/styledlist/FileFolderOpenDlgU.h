// The edit box with a browse button through which the tools let the user
// name a folder or a file, and the folder or file picker behind it.
#pragma once

#include "platform/rtl/ustring.h"
#include "platform/ui/qt/tms_controls_extra.h"

namespace kn {

// Shows the picker with the title and button label, starting at the
// suggestion (as folder and as name): folders only, where new folders can be
// made, or several files of the plain-text, XML and all-files types. The
// answer is the (first) path chosen, or "" when cancelled.
UnicodeString ChosenFolderOrFile(const UnicodeString& title, const UnicodeString& button_label,
                                 const UnicodeString& suggestion, bool folders_only);

class TMyOpenFolderDialog : public TAdvEditBtn {
public:
    // Folders only.
    explicit TMyOpenFolderDialog(TComponent* owner);

    // The edit's own button handling, then OnButtonPressing; a path chosen
    // from the picker becomes the text, and OnFolderChosen follows.
    void BtnClick(TObject* sender) override;
    // Shows the picker ("Select Folder" or "Select File(s)") starting at the
    // suggestion; true with the choice kept when something was chosen.
    bool ChosenExistingFileOrFolder(const UnicodeString& suggested);

    TAdvOfficeCheckBox* LinkedCheckbox() const { return fLinkedCheckbox; }
    void SetLinkedCheckbox(TAdvOfficeCheckBox* value) { fLinkedCheckbox = value; }
    // The edit's text.
    UnicodeString FolderOrFile() const { return GetText(); }
    void SetFolderOrFile(const UnicodeString& value) { SetText(value); }
    UnicodeString GetText() const { return Text(); }
    void SetText(const UnicodeString& value) { TCustomEdit::SetText(value); }
    // The folder or file last chosen through the button.
    const UnicodeString& ChosenFolderOrFileName() const { return ffolderOrFile; }
    TNotifyEvent OnButtonPressing() const { return fOnButtonPressing; }
    void SetOnButtonPressing(const TNotifyEvent& event) { fOnButtonPressing = event; }
    TNotifyEvent OnFolderChosen() const { return fOnFolderChosen; }
    void SetOnFolderChosen(const TNotifyEvent& event) { fOnFolderChosen = event; }
    bool OnlyFolderAllowed() const { return fOnlyFolderAllowed; }
    // Switched on outside loading while the text names an existing file,
    // the text becomes that file's folder.
    void SetOnlyFolderAllowed(bool value);

private:
    UnicodeString ffolderOrFile;
    bool fOnlyFolderAllowed = true;
    TNotifyEvent fOnButtonPressing;
    TNotifyEvent fOnFolderChosen;
    TAdvOfficeCheckBox* fLinkedCheckbox = nullptr;
};

class TMyOpenFileDialog : public TMyOpenFolderDialog {
public:
    using TMyOpenFolderDialog::TMyOpenFolderDialog;
};

} // namespace kn
