#include "platform/ui/qt/file_trash_qt.h"

#include "platform/ui/qt/qt_text.h"
#include "platform/win/file_services.h"

#include <QFile>
#include <QFileInfo>

namespace kn {
namespace {

bool MoveToDesktopTrash(const UnicodeString& name) {
    const QString path = ToQString(name);
    // Files only, as unlinking would: a folder is never what a caller meant.
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return false;
    if (info.isDir() && !info.isSymLink())
        return false;
    return QFile::moveToTrash(path);
}

const bool kInstalledAtLoad = (InstallQtFileTrash(), true);

} // namespace

void InstallQtFileTrash() {
    SetMoveToTrashHandler(&MoveToDesktopTrash);
}

} // namespace kn
