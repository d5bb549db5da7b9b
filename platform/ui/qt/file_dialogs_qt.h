// File dialogs and pickers shown as Qt's own QFileDialog (never the desktop's
// native one, so that offscreen and real runs behave alike).
//
// Loading this library installs the dialog as the handler of the Qt-free
// file-dialog interface. A dialog is shown only where CanShowQtDialogs allows;
// elsewhere it counts as cancelled.
#pragma once

#include "platform/ui/file_dialogs.h"

#include <QString>
#include <memory>

class QFileDialog;
class QWidget;

namespace kn {

void InstallQtFileDialogs();

// The dialog for a request, not yet shown.
std::unique_ptr<QFileDialog> CreateQtFileDialog(const TFileDialogRequest& request, QWidget* parent = nullptr);

// A mask that matches the same names in any case: "*.VWR" -> "*.[vV][wW][rR]".
QString CaseFreeMask(std::u16string_view mask);

// The file an accepted dialog chose: a typed name that holds quotes and
// names an existing file as it stands, else the first file Qt selected.
UnicodeString ChosenPath(const QFileDialog& dialog);

// Shows the dialog modally and sets the path ("" when cancelled); false when
// no dialog can be shown here.
bool ShowQtFileDialog(const TFileDialogRequest& request, UnicodeString& path);

} // namespace kn
