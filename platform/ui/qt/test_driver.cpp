#include "platform/ui/qt/test_driver.h"

#include "platform/ui/qt/dialog_script.h"
#include "platform/ui/qt/forms.h"
#include "platform/ui/qt/menu_extras.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"
#include "platform/ui/qt/window_yield.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QThread>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kn {
namespace {

constexpr int kWaitPollMs = 20;

QPointer<TForm>& MainWindowSetting() {
    static QPointer<TForm> form;
    return form;
}

// The visible top-level forms, a modal one first.
std::vector<TForm*> VisibleForms() {
    std::vector<TForm*> forms;
    if (auto* modal = qobject_cast<TForm*>(QApplication::activeModalWidget()))
        forms.push_back(modal);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<TForm*>(widget);
        if (form != nullptr && form->isVisible() && (forms.empty() || forms.front() != form))
            forms.push_back(form);
    }
    return forms;
}

TForm* MainWindow() {
    if (TForm* form = MainWindowSetting())
        return form;
    TForm* first = nullptr;
    for (TForm* form : VisibleForms()) {
        if (form->Menu() != nullptr)
            return form;
        if (first == nullptr)
            first = form;
    }
    return first;
}

TMenuItem* FindTag(TMenuItem* item, std::int32_t tag) {
    if (item == nullptr)
        return nullptr;
    for (int i = 0; i < item->Count(); ++i) {
        TMenuItem* child = item->Items(i);
        if (child->Tag() == tag)
            return child;
        if (TMenuItem* found = FindTag(child, tag))
            return found;
    }
    return nullptr;
}

bool IsShowing(QWidget* widget) {
    return widget != nullptr && widget->isVisible();
}

// A control of a visible form by object name, or by caption with its
// access-key markers removed.
template <typename Wanted> Wanted* FindControl(const UnicodeString& name) {
    const QString wanted = QString::fromStdU16String(name);
    for (TForm* form : VisibleForms()) {
        for (Wanted* control : form->findChildren<Wanted*>()) {
            if (!IsShowing(control))
                continue;
            const QVariant object_name = control->property("Name");
            if (control->objectName() == wanted ||
                (object_name.isValid() && object_name.template value<UnicodeString>() == name))
                return control;
            const QVariant caption = control->property("Caption");
            if (caption.isValid() && StripHotkey(caption.template value<UnicodeString>()) == name)
                return control;
        }
    }
    return nullptr;
}

// Types as a user does: the text replaces what the box holds, key by key,
// so that the control hears of every change.
bool TypeInto(QWidget* control, const UnicodeString& text) {
    QWidget* editor = nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        line->selectAll();
        editor = line;
    } else if (auto* line_inside = control->findChild<QLineEdit*>()) {
        line_inside->selectAll();
        editor = line_inside;
    } else if (auto* memo = control->findChild<QPlainTextEdit*>()) {
        memo->selectAll();
        editor = memo->viewport() != nullptr ? static_cast<QWidget*>(memo) : memo;
    }
    if (editor == nullptr || !editor->isEnabled())
        return false;
    editor->setFocus();
    if (text.empty()) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &press);
    }
    for (const char16_t unit : text) {
        const QString one{QChar(unit)};
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, one);
        QCoreApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, one);
        QCoreApplication::sendEvent(editor, &release);
    }
    return true;
}

// Whether a showing, enabled button has that object name or caption.
bool EnabledButtonShows(const UnicodeString& name) {
    if (auto* button = FindControl<TButton>(name))
        return button->Enabled();
    if (auto* button = FindControl<TPictureButtonControl>(name))
        return button->isEnabled();
    for (TForm* form : VisibleForms())
        for (QAbstractButton* button : form->findChildren<QAbstractButton*>())
            if (IsShowing(button) && button->isEnabled() &&
                StripHotkey(button->text().toStdU16String()) == name)
                return true;
    return false;
}

// A list whose rows live in a model (a report view): the visible view's
// row whose first column shows the text becomes the current and only
// selected row, as a click makes it.
bool SelectInItemView(QWidget& control, const UnicodeString& text) {
    for (QAbstractItemView* view : control.findChildren<QAbstractItemView*>()) {
        QAbstractItemModel* model = view->model();
        if (!view->isVisibleTo(&control) || model == nullptr)
            continue;
        const QString wanted = QString::fromStdU16String(text);
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (model->data(index).toString() != wanted)
                continue;
            view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
            return true;
        }
    }
    return false;
}

} // namespace

void SetTestDriverMainWindow(TForm* form) {
    MainWindowSetting() = form;
}

TTestDriver::TTestDriver(std::vector<TDriverStep> steps, std::function<void(const std::string&)> failed)
    : steps_(std::move(steps)), failed_(std::move(failed)) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

void TTestDriver::Start() {
    timer_.start(0);
}

void TTestDriver::Tick() {
    if (finished_)
        return;
    // The script begins once the program shows its window and runs its
    // message loop, as a user acts: events let through while the program
    // still starts (showing the window waits for the controller) are no
    // moment for the first step, which would land before the start's own
    // work, such as opening the file of its command line.
    if (next_ == 0 && !waiting_ && (MainWindow() == nullptr || QThread::currentThread()->loopLevel() == 0)) {
        timer_.start(kWaitPollMs);
        return;
    }
    // Long work lets the events through now and then, the driver's timer
    // among them; a user's next action comes after the work, so the step
    // waits for it (a modal dialog the work opens is its moment, though).
    if (WindowWorkYielding() && QApplication::activeModalWidget() == nullptr) {
        timer_.start(kWaitPollMs);
        return;
    }
    if (next_ >= steps_.size()) {
        Finish();
        return;
    }
    const TDriverStep& step = steps_[next_];
    if (!waiting_) {
        AppendToTestTranscript("step " + std::to_string(next_ + 1) + ": " + step.line);
        if (step.kind == TDriverStepKind::wait_status || step.kind == TDriverStepKind::wait_label ||
            step.kind == TDriverStepKind::wait_button || step.kind == TDriverStepKind::wait_file ||
            step.kind == TDriverStepKind::select) {
            waiting_ = true;
            wait_end_ = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<std::int64_t>(step.seconds * 1000));
        }
    }
    if (waiting_) {
        if (!Carry(step)) {
            if (finished_)
                return;
            if (std::chrono::steady_clock::now() >= wait_end_) {
                Fail("timed out");
                return;
            }
            timer_.start(kWaitPollMs);
            return;
        }
        waiting_ = false;
        ++next_;
        timer_.start(0);
        return;
    }
    // The next step is due at the next idle moment, also when this one opens
    // a modal dialog and returns only after it closed.
    ++next_;
    timer_.start(0);
    // The last step ends the script as soon as it is carried out, so that
    // the end is written before anything the program does on its way out.
    if (Carry(step) && next_ >= steps_.size())
        Finish();
}

void TTestDriver::Finish() {
    if (finished_)
        return;
    finished_ = true;
    timer_.stop();
    AppendToTestTranscript("driver: end of script");
}

bool TTestDriver::Carry(const TDriverStep& step) {
    switch (step.kind) {
    case TDriverStepKind::menu: {
        TMenuItem* item = nullptr;
        for (TForm* form : VisibleForms())
            if (form->Menu() != nullptr && (item = FindTag(form->Menu()->Items(), step.number)) != nullptr)
                break;
        if (item == nullptr) {
            Fail("no menu item with this tag");
            return false;
        }
        if (!item->Enabled()) {
            Fail("the menu item is disabled");
            return false;
        }
        ClickMenuItem(*item);
        return true;
    }
    case TDriverStepKind::type: {
        auto* control = FindControl<QWidget>(step.target);
        if (control == nullptr || !TypeInto(control, step.text)) {
            Fail("no enabled box of this name or caption");
            return false;
        }
        return true;
    }
    case TDriverStepKind::enter: {
        auto* control = FindControl<QWidget>(step.target);
        QWidget* editor = control == nullptr ? nullptr : control->findChild<QLineEdit*>();
        if (editor == nullptr)
            editor = qobject_cast<QLineEdit*>(control);
        if (editor == nullptr || !editor->isEnabled()) {
            Fail("no enabled box of this name or caption");
            return false;
        }
        editor->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &release);
        return true;
    }
    case TDriverStepKind::wait_button:
        return EnabledButtonShows(step.target);
    case TDriverStepKind::wait_file:
        return QFileInfo::exists(QString::fromStdU16String(step.target));
    case TDriverStepKind::press: {
        if (auto* button = FindControl<TButton>(step.target)) {
            if (!button->Enabled()) {
                Fail("the button is disabled");
                return false;
            }
            button->Click();
            return true;
        }
        // The styled buttons with a picture.
        if (auto* button = FindControl<TPictureButtonControl>(step.target)) {
            if (!button->isEnabled()) {
                Fail("the button is disabled");
                return false;
            }
            button->Click();
            return true;
        }
        for (TForm* form : VisibleForms())
            for (QAbstractButton* button : form->findChildren<QAbstractButton*>())
                if (IsShowing(button) && button->isEnabled() &&
                    StripHotkey(button->text().toStdU16String()) == step.target) {
                    button->click();
                    return true;
                }
        Fail("no enabled button of this caption");
        return false;
    }
    case TDriverStepKind::wait_label: {
        const auto* label = FindControl<TLabel>(step.target);
        return label != nullptr && label->Caption() == step.text;
    }
    case TDriverStepKind::wait_status: {
        TForm* main = MainWindow();
        if (main == nullptr)
            return false;
        for (TAdvOfficeStatusBarControl* bar : main->findChildren<TAdvOfficeStatusBarControl*>()) {
            const auto& panels = bar->Panels();
            if (step.number < static_cast<std::int32_t>(panels.size()) &&
                panels[static_cast<std::size_t>(step.number)].Text == step.text)
                return true;
        }
        return false;
    }
    case TDriverStepKind::grab: {
        TForm* main = MainWindow();
        if (main == nullptr) {
            Fail("no main window");
            return false;
        }
        const QString file = QString::fromStdU16String(step.target);
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (!main->grab().toImage().save(file, "PNG")) {
            Fail("cannot write the picture");
            return false;
        }
        return true;
    }
    case TDriverStepKind::page:
        for (TForm* form : VisibleForms())
            for (TAdvOfficePager* pager : form->findChildren<TAdvOfficePager*>())
                for (int i = 0; i < pager->AdvPageCount(); ++i)
                    if (StripHotkey(pager->AdvPages(i)->Caption()) == step.target) {
                        pager->SetActivePageIndex(i);
                        return true;
                    }
        Fail("no pager page of this caption");
        return false;
    case TDriverStepKind::select: {
        // Lists fill while work runs: the step waits until the row is there.
        auto* control = FindControl<QWidget>(step.target);
        auto* list = qobject_cast<QListWidget*>(control);
        if (list == nullptr && control != nullptr)
            list = control->findChild<QListWidget*>();
        if (list == nullptr && control != nullptr)
            return SelectInItemView(*control, step.text);
        if (list == nullptr)
            return false;
        const QList<QListWidgetItem*> rows =
            list->findItems(QString::fromStdU16String(step.text), Qt::MatchExactly);
        if (rows.isEmpty())
            return false;
        list->setCurrentItem(rows.front());
        // As a click: the list's own handlers hear of it.
        Q_EMIT list->itemClicked(rows.front());
        return true;
    }
    case TDriverStepKind::close: {
        TForm* main = MainWindow();
        if (main == nullptr) {
            Fail("no main window");
            return false;
        }
        main->Close();
        return true;
    }
    }
    return false;
}

void TTestDriver::Fail(const std::string& why) {
    finished_ = true;
    timer_.stop();
    const std::size_t number = waiting_ ? next_ + 1 : next_;
    AppendToTestTranscript("step " + std::to_string(number) + " failed: " + why);
    if (failed_)
        failed_(why);
}

namespace {

// Taken as the program is loaded, as the dialog script is: a program may
// clear the variable before its application starts, so that the programs it
// starts do not play its script.
const std::string& DriverScriptOfEnvironment() {
    static const std::string script = [] {
        const char* value = std::getenv("KORVANE_TEST_DRIVER");
        return std::string(value != nullptr ? value : "");
    }();
    return script;
}
const std::string& driver_script_at_load = DriverScriptOfEnvironment();

} // namespace

void StartTestDriverFromEnvironment() {
    const std::string& script_name = DriverScriptOfEnvironment();
    if (script_name.empty())
        return;
    const char* script = script_name.c_str();
    std::ifstream in(script, std::ios::binary);
    std::ostringstream text;
    if (in)
        text << in.rdbuf();
    std::vector<TDriverStep> steps;
    std::string error = in ? std::string() : std::string("cannot read ") + script;
    if (!in || !ParseTestDriverScript(text.str(), steps, error)) {
        AppendToTestTranscript("driver: " + error);
        std::fprintf(stderr, "test driver: %s\n", error.c_str());
        EndProgramForTestScript(kBadTestScriptStatus);
        return;
    }
    // Lives with the application, which deletes it as its child.
    auto* driver = new TTestDriver(
        std::move(steps), [](const std::string&) { EndProgramForTestScript(kFailedTestStepStatus); });
    driver->setParent(QCoreApplication::instance());
    driver->Start();
}

} // namespace kn

namespace {
void StartTestDriverAtApplicationStart() {
    kn::StartTestDriverFromEnvironment();
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(StartTestDriverAtApplicationStart)
