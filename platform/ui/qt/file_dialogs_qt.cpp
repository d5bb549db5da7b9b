#include "platform/ui/qt/file_dialogs_qt.h"

#include "platform/ui/qt/message_box_qt.h"
#include "platform/ui/qt/qt_text.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringList>

namespace kn {
namespace {

// The masks of a file type as Qt's name filter: "desc (m1 m2)", each mask
// matching in any case. A save dialog proposes the suffix of the filter's
// first pattern as the name's extension, so the first mask comes first as
// written ("*.ali *.[aA][lL][iI]"), never only as its case-free pattern.
QString NameFilter(const TFileTypeItem& type) {
    QStringList masks;
    size_t start = 0;
    const std::u16string_view all = type.FileMask;
    while (start <= all.size()) {
        size_t semicolon = all.find(u';', start);
        if (semicolon == std::u16string_view::npos) {
            semicolon = all.size();
        }
        const std::u16string_view mask = all.substr(start, semicolon - start);
        if (!mask.empty()) {
            if (masks.isEmpty() && ToQString(mask) != CaseFreeMask(mask))
                masks << ToQString(mask);
            masks << CaseFreeMask(mask);
        }
        start = semicolon + 1;
    }
    return ToQString(type.DisplayName) + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) +
           QLatin1Char(')');
}

void SetMode(QFileDialog& dialog, const TFileDialogRequest& request) {
    switch (request.Mode) {
    case TFileDialogMode::PickFolder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        break;
    case TFileDialogMode::OpenFiles:
        dialog.setFileMode(QFileDialog::ExistingFiles);
        break;
    case TFileDialogMode::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    case TFileDialogMode::OpenFile:
        dialog.setFileMode(request.CreatePrompt ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        break;
    }
}

void SetFileTypes(QFileDialog& dialog, const TFileDialogRequest& request) {
    if (request.FileTypes.empty()) {
        return;
    }
    QStringList filters;
    for (const TFileTypeItem& type : request.FileTypes) {
        filters << NameFilter(type);
    }
    // The masks are shown in the descriptions already.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilters(filters);
    const int index = request.FileTypeIndex - 1;
    dialog.selectNameFilter(filters.value(index >= 0 && index < filters.size() ? index : 0));
}

// Qt reads a typed name that holds double quotes as a list of quoted names
// ("a" "b"), so `love's "run" 1.tdr` would become `run`. A name typed into
// an opening dialog that names an existing file as it stands is taken
// whole; anything else is left to Qt.
class TWholeNameFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    const QString& WholeName() const { return whole_name_; }

protected:
    void showEvent(QShowEvent* event) override {
        FollowTypedName();
        QFileDialog::showEvent(event);
    }
    void accept() override {
        whole_name_ = TypedExistingFile();
        if (!whole_name_.isEmpty()) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

private:
    // Qt's own handler of the name box hears each change first: it selects
    // the files it reads between the quotes ("run"), and while the box has
    // no keyboard focus that selection writes their names into the box. The
    // name given last is the one this handler hears last, after those.
    void FollowTypedName() {
        if (following_)
            return;
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (edit == nullptr)
            return;
        following_ = true;
        typed_ = edit->text();
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { typed_ = text; });
    }
    QString TypedName() const {
        if (following_)
            return typed_;
        const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        return edit != nullptr ? edit->text() : QString();
    }
    QString TypedExistingFile() const {
        if (acceptMode() != QFileDialog::AcceptOpen || fileMode() == QFileDialog::Directory)
            return {};
        const QString typed = TypedName();
        if (!typed.contains(u'"'))
            return {};
        const QString path = directory().absoluteFilePath(typed);
        return QFileInfo(path).isFile() ? path : QString();
    }

    bool following_ = false;
    QString typed_;
    QString whole_name_;
};

// Installs the handler when the library is loaded.
const bool kInstalledAtLoad = (InstallQtFileDialogs(), true);

} // namespace

QString CaseFreeMask(std::u16string_view mask) {
    QString result;
    for (const QChar c : ToQString(mask)) {
        const QChar lower = c.toLower();
        const QChar upper = c.toUpper();
        if (lower == upper) {
            result += c;
        } else {
            result += QLatin1Char('[') + lower + upper + QLatin1Char(']');
        }
    }
    return result;
}

void InstallQtFileDialogs() {
    SetFileDialogHandler(&ShowQtFileDialog);
}

std::unique_ptr<QFileDialog> CreateQtFileDialog(const TFileDialogRequest& request, QWidget* parent) {
    auto dialog = std::make_unique<TWholeNameFileDialog>(parent);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setWindowTitle(ToQString(request.Title));
    if (!request.OkButtonLabel.empty()) {
        dialog->setLabelText(QFileDialog::Accept, ToQString(request.OkButtonLabel));
    }
    SetMode(*dialog, request);
    if (!request.InitialDir.empty()) {
        dialog->setDirectory(ToQString(request.InitialDir));
    }
    if (!request.FileName.empty()) {
        dialog->selectFile(ToQString(request.FileName));
    }
    SetFileTypes(*dialog, request);
    if (!request.DefaultExt.empty()) {
        dialog->setDefaultSuffix(ToQString(request.DefaultExt));
    }
    if (request.FolderView == fvDetails) {
        dialog->setViewMode(QFileDialog::Detail);
    } else if (request.FolderView != fvSystemDefault) {
        dialog->setViewMode(QFileDialog::List);
    }
    return dialog;
}

bool ShowQtFileDialog(const TFileDialogRequest& request, UnicodeString& path) {
    if (!CanShowQtDialogs()) {
        return false;
    }
    const std::unique_ptr<QFileDialog> dialog = CreateQtFileDialog(request);
    path.clear();
    if (dialog->exec() == QDialog::Accepted) {
        path = ChosenPath(*dialog);
    }
    return true;
}

UnicodeString ChosenPath(const QFileDialog& dialog) {
    const auto* whole = dynamic_cast<const TWholeNameFileDialog*>(&dialog);
    if (whole != nullptr && !whole->WholeName().isEmpty())
        return FromQString(whole->WholeName());
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? UnicodeString() : FromQString(files.first());
}

} // namespace kn
