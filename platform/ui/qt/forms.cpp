#include "platform/ui/qt/forms.h"

#include "platform/ui/qt/suite_style.h"
#include "platform/ui/qt/menu_extras.h"
#include "platform/ui/qt/message_box_qt.h"
#include "platform/ui/qt/qt_text.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <vector>

namespace kn {
namespace {

// A command that stands in more than one menu keeps its keys on its first
// item only, as keys that two items share would give neither command; the
// other items show the keys as text.
void KeepEachShortcutOnce(const QList<QAction*>& actions, QList<QKeySequence>& bound) {
    for (QAction* action : actions) {
        if (QMenu* sub = action->menu()) {
            KeepEachShortcutOnce(sub->actions(), bound);
            continue;
        }
        const QKeySequence keys = action->shortcut();
        if (keys.isEmpty())
            continue;
        if (!bound.contains(keys)) {
            bound.append(keys);
            continue;
        }
        action->setShortcut(QKeySequence());
        action->setText(action->text() + QLatin1Char('\t') + keys.toString(QKeySequence::NativeText));
    }
}

// How often and how long a shown window looks for its frame: window
// managers frame a window within a fraction of a second, but one on a busy
// machine may take seconds, and a frame that comes without moving the
// client (its title bar then above the screen) tells of itself by no event.
constexpr std::chrono::milliseconds kFrameLookInterval{50};
constexpr int kFrameLooks = 30'000 / kFrameLookInterval.count();
// How many looks after the frame came keep the window in the area: a window
// manager still busy with the window may carry out a move asked for at its
// framing only in part, or answer it with where the window was before.
constexpr int kSettlingLooks = 20;

// The frame last measured around a shown window; windows of one program
// get the same frame from the window manager.
TFrameMargins g_last_known_frame;

// The frame as the window system tells it now. The widget's own frame
// geometry is not used: it is brought up to date only by a later move or
// resize, and a frame that comes without either leaves it stale.
TFrameMargins MeasuredFrame(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    if (handle == nullptr)
        return {};
    const QMargins frame = handle->frameMargins();
    return {frame.left(), frame.top(), frame.right(), frame.bottom()};
}

// The visible sub-items of the menu item, in order.
std::vector<TMenuItem*> ShownItems(const TMenuItem* item) {
    std::vector<TMenuItem*> shown;
    for (int i = 0; i < item->Count(); ++i)
        if (item->Items(i)->Visible())
            shown.push_back(item->Items(i));
    return shown;
}

// The items' captions as the menu shows them: each with its access key, so
// that Alt and a letter reach every item from the keyboard.
std::vector<UnicodeString> ShownCaptions(const std::vector<TMenuItem*>& items) {
    std::vector<UnicodeString> captions;
    for (const TMenuItem* item : items)
        captions.push_back(item->IsLine() ? UnicodeString() : item->Caption());
    std::vector<UnicodeString> marked = WithAccessKeys(captions);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->IsLine())
            marked[i] = items[i]->Caption();
    return marked;
}

bool HasFrame(const TFrameMargins& margins) {
    return margins != TFrameMargins{};
}

// Where the controls on the client reach: the bottom-right corner of the
// farthest one shown, in the client's coordinates.
QSize ContentExtent(const QWidget& client) {
    QSize extent;
    for (QObject* child : client.children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (widget == nullptr || widget->isWindow() || !widget->isVisibleTo(&client))
            continue;
        const QRect place = widget->geometry();
        extent = extent.expandedTo(QSize(place.x() + place.width(), place.y() + place.height()));
    }
    return extent;
}

bool Holds(const QSize& room, const QSize& content) {
    return content.width() <= room.width() && content.height() <= room.height();
}

// Whether a button shown on the client is cut by the edge of a control that
// holds it (a panel that followed the window's width while its buttons kept
// their places); a button in a scroll area can be scrolled to.
bool SomeButtonIsCut(QWidget& client) {
    for (QAbstractButton* button : client.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&client))
            continue;
        QRect place(QPoint(0, 0), button->size());
        for (QWidget* at = button; at != &client && at->parentWidget() != nullptr; at = at->parentWidget()) {
            QWidget* holder = at->parentWidget();
            if (qobject_cast<QAbstractScrollArea*>(holder) != nullptr ||
                qobject_cast<QAbstractScrollArea*>(holder->parentWidget()) != nullptr)
                break;
            place.translate(at->pos());
            if (!QRect(QPoint(0, 0), holder->size()).contains(place))
                return true;
        }
    }
    return false;
}

// Puts the client in a scroll area in the window (once), where it keeps at
// least `least`.
void ScrollClient(QMainWindow& window, QWidget& client, const QSize& least) {
    if (qobject_cast<QScrollArea*>(window.centralWidget()) == nullptr) {
        auto* scroller = new QScrollArea(&window);
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setWidgetResizable(true);
        window.takeCentralWidget();
        scroller->setWidget(&client);
        window.setCentralWidget(scroller);
    }
    client.setMinimumSize(least.expandedTo(client.minimumSize()));
}

bool ControlsFit(QWidget& client) {
    return Holds(client.size(), ContentExtent(client)) && !SomeButtonIsCut(client);
}

// Makes the window as large as `size`. Where the least size the form asked
// for (for itself or its client) is larger, the client keeps that least
// size in a scroll area. Where its controls then reach past what holds
// them, the client keeps the size it was laid out at, so that every
// control can still be reached. A form that lays its controls out again
// for its new size (a grid that fills it) fits as it is.
void FitInto(QMainWindow& window, QWidget& client, const QSize& size) {
    const QSize laid_out = ContentExtent(client).expandedTo(client.size());
    if (window.minimumWidth() > size.width() || window.minimumHeight() > size.height()) {
        ScrollClient(window, client, window.minimumSize() - (window.size() - client.size()));
        window.setMinimumSize(0, 0);
    }
    window.resize(size);
    if (!ControlsFit(client)) {
        ScrollClient(window, client, laid_out);
        window.resize(size);
    }
}

} // namespace

TForm::TForm(TComponent* owner) : TWinControl(owner) {
    // Every window of the suite shows where the keyboard is.
    InstallSuiteStyle();
    // Made here rather than among the member initialisers: a new child
    // sends this form an event at once, and event() reads members that
    // must hold their values by then.
    client_ = new QWidget(this);
    setCentralWidget(client_);
    NoteVisible(false);
}

UnicodeString TForm::Caption() const {
    return FromQString(windowTitle());
}

void TForm::SetCaption(std::u16string_view caption) {
    setWindowTitle(ToQString(caption));
}

void TForm::SetMenu(TMainMenu* menu) {
    menu_ = menu;
    RefreshMenu();
}

void TForm::RefreshMenu() {
    QMenuBar* bar = menuBar();
    bar->clear();
    if (menu_ == nullptr)
        return;
    const std::vector<TMenuItem*> tops = ShownItems(menu_->Items());
    const std::vector<UnicodeString> captions = ShownCaptions(tops);
    for (size_t i = 0; i < tops.size(); ++i)
        AddMenuItems(bar->addMenu(ToQString(captions[i])), tops[i]);
    QList<QKeySequence> bound;
    KeepEachShortcutOnce(bar->actions(), bound);
}

void TForm::AddMenuItems(QMenu* menu, TMenuItem* item) {
    const std::vector<TMenuItem*> subs = ShownItems(item);
    const std::vector<UnicodeString> captions = ShownCaptions(subs);
    for (size_t i = 0; i < subs.size(); ++i) {
        TMenuItem* sub = subs[i];
        if (sub->IsLine()) {
            menu->addSeparator();
        } else if (sub->Count() > 0) {
            AddMenuItems(menu->addMenu(ToQString(captions[i])), sub);
        } else {
            QAction* action = menu->addAction(ToQString(captions[i]));
            // The menu shows the item's keys beside it, and they give the
            // command while the window is active.
            action->setShortcut(ShortCutToKeySequence(MenuItemShortCut(*sub)));
            action->setEnabled(sub->Enabled());
            action->setCheckable(sub->Checked());
            action->setChecked(sub->Checked());
            QObject::connect(action, &QAction::triggered, sub, [sub] { sub->Click(); });
        }
    }
}

void TForm::DoCreate() {
    if (created_)
        return;
    created_ = true;
    on_create_(this);
}

void TForm::Show() {
    DoCreate();
    TControl::SetVisible(true);
    raise();
}

void TForm::SetVisible(bool visible) {
    if (visible)
        Show();
    else
        TControl::SetVisible(false);
}

void TForm::Close() {
    close();
}

void TForm::closeEvent(QCloseEvent* event) {
    if (modal_loop_ != nullptr && modal_result_ == mrNone)
        modal_result_ = mrCancel;
    TCloseAction action = caHide;
    on_close_(this, action);
    if (action == caNone) {
        // The form stays open, a modal one too.
        modal_result_ = mrNone;
        event->ignore();
        return;
    }
    event->accept();
    NoteVisible(false);
    if (modal_loop_ != nullptr)
        modal_loop_->quit();
    if (action == caFree)
        deleteLater();
}

void TForm::keyPressEvent(QKeyEvent* event) {
    if (modal_loop_ != nullptr && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        Close();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
        if (TButton* button = DefaultButton()) {
            event->accept();
            button->Click();
            return;
        }
    QMainWindow::keyPressEvent(event);
}

TButton* TForm::DefaultButton() const {
    for (TButton* button : findChildren<TButton*>())
        if (button->Default() && button->isVisible() && button->isEnabled())
            return button;
    return nullptr;
}

void TForm::SetModalResult(int result) {
    modal_result_ = result;
    if (result != mrNone && modal_loop_ != nullptr)
        close();
}

bool TForm::ShowModalInTestMode(int& answer) {
    ShownMessageBox entry;
    entry.Title = Caption();
    const bool in_test_mode = AnswerFromTestMode(
        entry,
        [](const int* scripted, ShownMessageBox&) {
            return scripted != nullptr && *scripted != mrScriptedTimeOut ? *scripted : mrCancel;
        },
        answer);
    if (!in_test_mode)
        return false;
    on_show_(this);
    modal_result_ = answer;
    TCloseAction action = caHide;
    on_close_(this, action);
    return true;
}

int TForm::ShowModal() {
    DoCreate();
    if (int answer = mrNone; ShowModalInTestMode(answer))
        return answer;
    modal_result_ = mrNone;
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    modal_loop_ = &loop;
    TControl::SetVisible(true);
    // A handler of OnShow may have answered already.
    if (modal_result_ != mrNone)
        close();
    if (modal_loop_ != nullptr && isVisible())
        loop.exec();
    modal_loop_ = nullptr;
    TControl::SetVisible(false);
    setWindowModality(Qt::NonModal);
    return modal_result_;
}

void TForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    on_show_(this);
    // A dialog is wide enough for the window manager to show its title
    // whole (where the screen allows).
    if (const int room = WindowTitleRoom(windowTitle());
        windowModality() != Qt::NonModal && width() < room && !isMaximized() && !isFullScreen())
        resize(room, height());
    // After OnShow, which may size the window; before the window system
    // maps it, so that it appears in its place.
    KeepFrameOnScreen();
    awaiting_frame_ = !HasFrame(MeasuredFrame(*this));
    settling_looks_ = 0;
    // A window the window manager frames where the program asked for it
    // gets no move to tell of the frame (so a window asked for at the
    // screen's corner would keep its title bar above the screen).
    if (awaiting_frame_)
        PlaceOnceFramed(kFrameLooks);
}

void TForm::PlaceOnceFramed(int looks_left) {
    QTimer::singleShot(kFrameLookInterval, this, [this, looks_left] {
        if (!isVisible() || (!awaiting_frame_ && settling_looks_ == 0))
            return;
        if (awaiting_frame_ && HasFrame(MeasuredFrame(*this))) {
            TakeFrame();
        } else if (!awaiting_frame_) {
            --settling_looks_;
            KeepFrameOnScreen();
        }
        if (looks_left > 1)
            PlaceOnceFramed(looks_left - 1);
    });
}

void TForm::TakeFrame() {
    awaiting_frame_ = false;
    settling_looks_ = kSettlingLooks;
    KeepFrameOnScreen();
}

TFrameMargins TForm::FrameMarginsOrLastKnown() const {
    const TFrameMargins measured = MeasuredFrame(*this);
    if (HasFrame(measured))
        g_last_known_frame = measured;
    return HasFrame(measured) ? measured : g_last_known_frame;
}

void TForm::KeepFrameOnScreen() {
    const QScreen* screen = this->screen();
    if (screen == nullptr || isMaximized() || isFullScreen())
        return;
    // The frame's corner is reckoned from the client's place and the
    // margins, and the client is what is moved, so that a stale frame
    // geometry of the widget's can neither hide a fault nor misplace it.
    const TFrameMargins margins = FrameMarginsOrLastKnown();
    const QRect client = geometry();
    const TWindowPlace wanted{{client.x() - margins.Left, client.y() - margins.Top}, width(), height()};
    const TWindowPlace place = PlaceWindowInArea(wanted, margins, FromQRect(screen->availableGeometry()));
    if (place.ClientWidth != wanted.ClientWidth || place.ClientHeight != wanted.ClientHeight)
        FitInto(*this, *client_, QSize(place.ClientWidth, place.ClientHeight));
    // A window never placed is left where the window manager puts it until
    // its frame shows where that is.
    const bool placed = testAttribute(Qt::WA_Moved) || HasFrame(MeasuredFrame(*this));
    if (placed && place.FrameTopLeft != wanted.FrameTopLeft)
        setGeometry(place.FrameTopLeft.X + margins.Left, place.FrameTopLeft.Y + margins.Top, width(),
                    height());
}

bool TForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        on_activate_(this);
    const bool result = QMainWindow::event(event);
    // The first move or resize that shows the frame the window manager
    // gave the window is its only chance to be set right: later moves are
    // the user's.
    if (awaiting_frame_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        isVisible() && HasFrame(MeasuredFrame(*this)))
        TakeFrame();
    return result;
}

TForm* GetParentForm(TControl* control) {
    while (control != nullptr) {
        if (auto* form = dynamic_cast<TForm*>(control))
            return form;
        control = control->Parent();
    }
    return nullptr;
}

} // namespace kn
