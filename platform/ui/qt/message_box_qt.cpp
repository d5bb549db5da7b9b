#include "platform/ui/qt/message_box_qt.h"

#include "platform/ui/qt/qt_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QThread>

namespace kn {
namespace {

// Qt's standard buttons by our button number; "All" has no standard button
// and is added as a button of its own.
constexpr QMessageBox::StandardButton kStandardButtons[] = {
    QMessageBox::Yes,     QMessageBox::No,       QMessageBox::Ok,     QMessageBox::Cancel,
    QMessageBox::Abort,   QMessageBox::Retry,    QMessageBox::Ignore, QMessageBox::NoButton,
    QMessageBox::NoToAll, QMessageBox::YesToAll, QMessageBox::Help,   QMessageBox::Close,
};

const char* const kAllButtonProperty = "knAllButton";

QMessageBox::Icon QtIcon(TMsgDlgIcon icon) {
    switch (icon) {
    case TMsgDlgIcon::Error:
        return QMessageBox::Critical;
    case TMsgDlgIcon::Question:
        return QMessageBox::Question;
    case TMsgDlgIcon::Warning:
        return QMessageBox::Warning;
    case TMsgDlgIcon::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Installs the handler when the library is loaded, so that every program
// linking the user-interface library shows real dialogs.
const bool kInstalledAtLoad = (InstallQtMessageBoxes(), true);

// A box is as wide as its text: a short text under a long title leaves a
// window manager too little room for the title, which it cuts. Room for
// the whole title is kept in the box's grid.
void KeepTitleWhole(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr || box.windowTitle().isEmpty())
        return;
    grid->addItem(
        new QSpacerItem(WindowTitleRoom(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
        grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

int WindowTitleRoom(const QString& title) {
    // Qt names a window to the window system this way when the program
    // has a display name (the document it shows, the tool's name).
    // (Without a display name of its own, Qt answers the program's name,
    // which it does not show.)
    const QString program = QGuiApplication::applicationDisplayName();
    QString shown = title;
    if (!program.isEmpty() && program != QCoreApplication::applicationName() && !title.endsWith(program))
        shown += (shown.isEmpty() ? QString() : QStringLiteral(" \u2014 ")) + program;
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    const QFont application = QApplication::font();
    if (QFontInfo(font).pixelSize() < QFontInfo(application).pixelSize())
        font = application;
    font.setBold(true);
    constexpr int kTitleBarButtonsRoom = 160;
    return QFontMetrics(font).horizontalAdvance(shown) + kTitleBarButtonsRoom;
}

bool CanShowQtDialogs() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr || QThread::currentThread() != app->thread()) {
        return false;
    }
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void InstallQtMessageBoxes() {
    SetMessageBoxHandler(&ShowQtMessageBox);
}

std::unique_ptr<QMessageBox> CreateQtMessageBox(const MessageBoxRequest& request, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(ToQString(request.Title));
    // The suite's texts hold file names and user input: never read them as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(ToQString(request.Text));
    box->setIcon(QtIcon(request.Icon));
    const TMsgDlgButtons buttons = request.ButtonSet == 0 ? mbOKOnly : request.ButtonSet;
    for (int b = mbYes; b <= mbClose; ++b) {
        if ((buttons & Buttons(static_cast<TMsgDlgBtn>(b))) == 0) {
            continue;
        }
        if (b == mbAll) {
            QPushButton* all = box->addButton(QStringLiteral("All"), QMessageBox::AcceptRole);
            all->setProperty(kAllButtonProperty, true);
        } else {
            box->addButton(kStandardButtons[b]);
        }
    }
    KeepTitleWhole(*box);
    return box;
}

int AnswerOfQtMessageBox(const QMessageBox& box) {
    QAbstractButton* clicked = box.clickedButton();
    if (clicked == nullptr) {
        return mrCancel;
    }
    if (clicked->property(kAllButtonProperty).toBool()) {
        return mrAll;
    }
    const QMessageBox::StandardButton standard = box.standardButton(clicked);
    for (int b = mbYes; b <= mbClose; ++b) {
        if (b != mbAll && kStandardButtons[b] == standard) {
            return ModalResultOfButton(static_cast<TMsgDlgBtn>(b));
        }
    }
    return mrCancel;
}

bool ShowQtMessageBox(const MessageBoxRequest& request, int& answer) {
    if (!CanShowQtDialogs()) {
        return false;
    }
    std::unique_ptr<QMessageBox> box = CreateQtMessageBox(request, QApplication::activeWindow());
    box->exec();
    answer = AnswerOfQtMessageBox(*box);
    return true;
}

} // namespace kn
