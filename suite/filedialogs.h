// The open and save dialogs of the filedialogs package: the classic dialogs
// with a folder display option, so that every dialog of the suite shows
// folders in the view the user chose in the settings (0 the system's default,
// then large icons, small icons, list, details, thumbnails, tiles).
#pragma once

#include "platform/ui/file_dialogs.h"

namespace kn {

class TForceViewOpenFileDialog : public TOpenDialog {
public:
    TFolderViewOption FolderOption = fvSystemDefault;

protected:
    void FillRequest(TFileDialogRequest& request) const override;
};

class TForceViewSaveFileDialog : public TSaveDialog {
public:
    TFolderViewOption FolderOption = fvSystemDefault;

protected:
    void FillRequest(TFileDialogRequest& request) const override;
};

} // namespace kn
