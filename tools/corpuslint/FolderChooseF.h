// "Choose a folder": one folder, kept in the dialog's own ini file.
#pragma once

#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/std_controls.h"
#include "suite/qt/myAdvFilterCombo.h"
#include "tindral/frame/UtilitiesBaseRepositoryF.h"

namespace kn {

class TFormFolderChooser : public TTMSIniStyleableRepositoryForm {
public:
    explicit TFormFolderChooser(TComponent* owner);

    TElFolderNameEdit* FolderEdit = nullptr;
    // Shown with the folder; its mask is not read.
    TmyAdvFilterCombo* FileTypeCombo = nullptr;
    TButton* ButtonOK = nullptr;
    // The folder chosen.
    UnicodeString Choice;

    void ButtonOKClick(TObject* Sender);
};

} // namespace kn
