/*
 * Passes the chosen folder view along with a dialog's request: the base class fills it, then
 * FolderOption sets FolderView.
 */
#include "suite/filedialogs.h"

namespace kn {

void TForceViewOpenFileDialog::FillRequest(TFileDialogRequest& request) const {
    TOpenDialog::FillRequest(request);
    request.FolderView = FolderOption;
}

void TForceViewSaveFileDialog::FillRequest(TFileDialogRequest& request) const {
    TSaveDialog::FillRequest(request);
    request.FolderView = FolderOption;
}

} // namespace kn
