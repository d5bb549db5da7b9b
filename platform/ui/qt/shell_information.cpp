/*
 * Turns a file name or MIME name into a type name and an icon number, and such a number back into
 * a picture. Lookups ask the MIME database first, then take the one lock to read or fill the
 * tables shared by the whole process. An icon's number is its position in a list that only grows,
 * so a number once handed out stays good.
 */
#include "platform/ui/qt/shell_information.h"

#include "platform/ui/qt/qt_text.h"

#include <QFileIconProvider>
#include <QHash>
#include <QMimeDatabase>
#include <QMimeType>
#include <mutex>
#include <vector>

namespace kn {

namespace {

struct TIconName {
    QString name;
    QString generic;
};

// The table behind the indexes, and the answers per MIME type: a folder of
// a hundred thousand files asks the database once per type, not per file.
struct TShellTables {
    std::mutex lock;
    std::vector<TIconName> icons;
    QHash<QString, TShellFileInfo> by_type;
};

TShellTables& Tables() {
    static TShellTables tables;
    return tables;
}

// Types with the same icon name share one index. The search is linear, but InfoOfTypeLocked comes
// here only for a type it has not kept yet. The caller holds the lock.
int32_t IconIndexLocked(TShellTables& tables, const QMimeType& type) {
    const QString name = type.iconName();
    for (std::size_t i = 0; i < tables.icons.size(); ++i)
        if (tables.icons[i].name == name)
            return static_cast<int32_t>(i);
    tables.icons.push_back({name, type.genericIconName()});
    return static_cast<int32_t>(tables.icons.size() - 1);
}

TShellFileInfo InfoOfTypeLocked(TShellTables& tables, const QMimeType& type) {
    const auto found = tables.by_type.constFind(type.name());
    if (found != tables.by_type.constEnd())
        return found.value();
    TShellFileInfo info;
    info.TypeName = FromQString(type.comment());
    info.IconIndex = IconIndexLocked(tables, type);
    tables.by_type.insert(type.name(), info);
    return info;
}

} // namespace

TShellFileInfo ShellFileInfo(std::u16string_view file_name, bool is_folder) {
    static const QMimeDatabase database;
    const QMimeType type =
        is_folder ? database.mimeTypeForName(QStringLiteral("inode/directory"))
                  : database.mimeTypeForFile(ToQString(file_name), QMimeDatabase::MatchExtension);
    TShellTables& tables = Tables();
    std::lock_guard<std::mutex> guard(tables.lock);
    return InfoOfTypeLocked(tables, type);
}

int32_t ShellIconIndexOfMimeType(std::u16string_view mime_name) {
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForName(ToQString(mime_name));
    // An invalid type must stop here, or it would be entered in the tables and get an index of its
    // own.
    if (!type.isValid())
        return -1;
    TShellTables& tables = Tables();
    std::lock_guard<std::mutex> guard(tables.lock);
    return InfoOfTypeLocked(tables, type).IconIndex;
}

QIcon ShellIcon(int32_t icon_index) {
    TIconName icon;
    {
        TShellTables& tables = Tables();
        std::lock_guard<std::mutex> guard(tables.lock);
        if (icon_index < 0 || static_cast<std::size_t>(icon_index) >= tables.icons.size())
            return {};
        // Copied so that the lock can be let go before the theme is asked: another thread's
        // push_back may move the entries of the vector.
        icon = tables.icons[static_cast<std::size_t>(icon_index)];
    }
    if (QIcon::hasThemeIcon(icon.name))
        return QIcon::fromTheme(icon.name);
    if (QIcon::hasThemeIcon(icon.generic))
        return QIcon::fromTheme(icon.generic);
    // Without an icon theme (offscreen, a bare desktop) the widget style's
    // pictures still tell a folder from a file.
    static const QFileIconProvider provider;
    return provider.icon(icon.name == QStringLiteral("inode-directory") ? QFileIconProvider::Folder
                                                                        : QFileIconProvider::File);
}

} // namespace kn
