#include "korvane/plain_text_association.h"

#include "platform/ui/qt/qt_text.h"

#include <QMimeDatabase>
#include <QMimeType>

namespace kn {

bool OpensInPlainTextEditor(const UnicodeString& file) {
    // By name only: an association follows the file's name, and a file
    // that is not there yet has no contents to look at.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(ToQString(file), QMimeDatabase::MatchExtension);
    return type.isValid() && type.name() == QStringLiteral("text/plain");
}

} // namespace kn
