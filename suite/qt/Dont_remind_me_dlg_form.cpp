/*
 * Shows a message request as a modal Qt dialog and hands the user's answer back as a
 * MessageDialogResult. ShowDontRemindMeForm is registered as the message dialog handler at load
 * time; it builds the form, runs it and reads Result once exec has returned. Answering buttons and
 * the timeout both end in Answer, which stores the modal result before it closes the dialog.
 */
#include "suite/qt/Dont_remind_me_dlg_form.h"

#include "platform/ui/qt/message_box_qt.h"
#include "platform/ui/qt/qt_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace kn {
namespace {

// Indexed by TMsgDlgBtn, so the order must follow that enum from mbYes to mbClose. NoButton only
// fills the place of mbAll, which the constructor adds as a button with its own text.
constexpr QDialogButtonBox::StandardButton kStandardButtons[] = {
    QDialogButtonBox::Yes,      QDialogButtonBox::No,       QDialogButtonBox::Ok,
    QDialogButtonBox::Cancel,   QDialogButtonBox::Abort,    QDialogButtonBox::Retry,
    QDialogButtonBox::Ignore,   QDialogButtonBox::NoButton, QDialogButtonBox::NoToAll,
    QDialogButtonBox::YesToAll, QDialogButtonBox::Help,     QDialogButtonBox::Close,
};

QStyle::StandardPixmap PixmapOfKind(TMsgDlgType kind) {
    switch (kind) {
    case mtWarning:
        return QStyle::SP_MessageBoxWarning;
    case mtError:
        return QStyle::SP_MessageBoxCritical;
    case mtConfirmation:
        return QStyle::SP_MessageBoxQuestion;
    default:
        return QStyle::SP_MessageBoxInformation;
    }
}

// The initializer runs for its side effect, registering the handler; the comma expression merely
// gives the constant a value.
const bool kInstalledAtLoad = (InstallDontRemindMeForms(), true);

} // namespace

TDontRemindMeForm::TDontRemindMeForm(const MessageDialogRequest& request, QWidget* parent)
    : QDialog(parent), request_(request) {
    setWindowTitle(ToQString(request.Caption));
    auto* icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(PixmapOfKind(request.Kind), nullptr, this).pixmap(size, size));
    auto* text = new QLabel(this);
    // The suite's texts hold file names and user input: never read them as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setText(ToQString(request.Text));
    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    if (request.OfferDontRemind) {
        dont_remind_ = new QCheckBox(QStringLiteral("don't remind me again"), this);
        layout->addWidget(dont_remind_);
    }
    buttons_ = new QDialogButtonBox(this);
    layout->addWidget(buttons_);
    // An empty set would give a dialog without buttons, so it becomes OK alone.
    const TMsgDlgButtons set = request.ButtonSet == 0 ? mbOKOnly : request.ButtonSet;
    const TMsgDlgBtn default_button = DefaultButtonOf(request);
    for (int b = mbYes; b <= mbClose; ++b) {
        const auto button = static_cast<TMsgDlgBtn>(b);
        if ((set & Buttons(button)) == 0) {
            continue;
        }
        QPushButton* push = b == mbAll
                                ? buttons_->addButton(QStringLiteral("All"), QDialogButtonBox::AcceptRole)
                                : buttons_->addButton(kStandardButtons[b]);
        if (button == mbHelp) {
            // Help leaves the dialog open.
            connect(push, &QPushButton::clicked, this, [this] {
                if (request_.Help) {
                    request_.Help(request_.HelpContext);
                }
            });
            continue;
        }
        push->setDefault(button == default_button);
        const int result = ModalResultOfButton(button);
        connect(push, &QPushButton::clicked, this, [this, result] { Answer(result); });
    }
    // Zero or less means no time limit. The interval is in milliseconds, so 30 seconds become
    // 30000, and the timeout is delivered by the event loop that exec runs.
    if (request.TimeOutSeconds > 0) {
        timer_ = new QTimer(this);
        timer_->setSingleShot(true);
        timer_->setInterval(request.TimeOutSeconds * 1000);
        connect(timer_, &QTimer::timeout, this, [this] { TimeOut(); });
        timer_->start();
    }
    // Wide enough for the window manager to show the title whole.
    setMinimumWidth(WindowTitleRoom(windowTitle()));
    if (parent != nullptr) {
        // Centred on the form it belongs to.
        adjustSize();
        // rect() starts at (0, 0), so its centre is the distance from the dialog's corner: a
        // parent centre of (500, 400) and a dialog centre of (150, 80) put the corner at (350,
        // 320). This needs the size that adjustSize has just set.
        move(parent->geometry().center() - rect().center());
    }
}

void TDontRemindMeForm::Answer(int modal_result) {
    answer_ = modal_result;
    done(modal_result);
}

// Running out of time counts as pressing the default button; timed_out_ lets Result tell the two
// apart.
void TDontRemindMeForm::TimeOut() {
    timed_out_ = true;
    Answer(ModalResultOfButton(DefaultButtonOf(request_)));
}

MessageDialogResult TDontRemindMeForm::Result() const {
    MessageDialogResult result;
    result.ModalResult = answer_;
    result.TimedOut = timed_out_;
    // The check box exists only when the request offered it, and its state is reported whichever
    // button closed the dialog.
    result.DontRemind = dont_remind_ != nullptr && dont_remind_->isChecked();
    return result;
}

void InstallDontRemindMeForms() {
    SetMessageDialogHandler(&ShowDontRemindMeForm);
}

// Returns false, with result untouched, when Qt dialogs cannot be shown.
bool ShowDontRemindMeForm(const MessageDialogRequest& request, MessageDialogResult& result) {
    if (!CanShowQtDialogs()) {
        return false;
    }
    QWidget* parent =
        request.CentreOn != nullptr ? static_cast<QWidget*>(request.CentreOn) : QApplication::activeWindow();
    TDontRemindMeForm form(request, parent);
    form.exec();
    result = form.Result();
    return true;
}

} // namespace kn
