// Forms: top-level windows with a menu bar, a client area for their
// controls and a status bar. A form starts hidden. ShowModal runs a local
// event loop until ModalResult is set or the form closes.
#pragma once

#include "platform/ui/message_box.h"
#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/window_placement.h"

#include <QMainWindow>
#include <cstdint>

class QEventLoop;
class QMenu;

namespace kn {

enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };
using TCloseEvent = TMethodEvent<TObject*, TCloseAction&>;

class TForm : public QMainWindow, public TWinControl {
    Q_OBJECT
    Q_PROPERTY(intptr_t Tag READ Tag WRITE SetTag)
    Q_PROPERTY(kn::UnicodeString Name READ Name WRITE SetName)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(const kn::TFont* Font READ FontObject WRITE SetFontObject)
    Q_PROPERTY(kn::UnicodeString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(kn::TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(int PixelsPerInch READ PixelsPerInch WRITE SetPixelsPerInch)
    Q_PROPERTY(bool Scaled READ Scaled WRITE SetScaled)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(kn::TNotifyEvent OnCreate READ OnCreate WRITE SetOnCreate)
    Q_PROPERTY(kn::TNotifyEvent OnShow READ OnShow WRITE SetOnShow)
    Q_PROPERTY(kn::TNotifyEvent OnActivate READ OnActivate WRITE SetOnActivate)
public:
    explicit TForm(TComponent* owner);

    QWidget* Widget() override { return this; }
    QWidget* ClientWidget() override { return client_; }

    UnicodeString Caption() const;
    void SetCaption(std::u16string_view caption);
    // The screen resolution the form was designed at.
    int PixelsPerInch() const { return pixels_per_inch_; }
    void SetPixelsPerInch(int ppi) { pixels_per_inch_ = ppi; }
    bool Scaled() const { return scaled_; }
    void SetScaled(bool scaled) { scaled_ = scaled; }
    // The main menu shown in the menu bar (nullptr: none).
    TMainMenu* Menu() const { return menu_; }
    void SetMenu(TMainMenu* menu);
    // Shows the menu's items again after they changed.
    void RefreshMenu();

    TNotifyEvent OnCreate() const { return on_create_; }
    void SetOnCreate(const TNotifyEvent& event) { on_create_ = event; }
    TNotifyEvent OnShow() const { return on_show_; }
    void SetOnShow(const TNotifyEvent& event) { on_show_ = event; }
    TNotifyEvent OnActivate() const { return on_activate_; }
    void SetOnActivate(const TNotifyEvent& event) { on_activate_ = event; }
    TCloseEvent OnClose() const { return on_close_; }
    void SetOnClose(const TCloseEvent& event) { on_close_ = event; }

    // Runs OnCreate once: a derived form calls it at the end of its
    // constructor, when its controls exist; Show and ShowModal make sure
    // it ran.
    void DoCreate();
    void Show();
    // Asks OnClose what to do (hide unless it says otherwise); a modal form
    // closed this way answers mrCancel.
    void Close();
    void Invalidate() { update(); }
    // Puts the window behind the others; a window system may ignore it.
    void SendToBack() { lower(); }
    void SetVisible(bool visible) override;

    int ModalResult() const { return modal_result_; }
    // A non-zero result ends ShowModal.
    void SetModalResult(int result);
    // Shows the form modal and answers its ModalResult once set. In the
    // dialogs' test mode the form is not shown: it runs OnCreate (once),
    // OnShow and OnClose around the next scripted answer (a time-out
    // answers mrCancel), which it records with its caption.
    int ShowModal();
    // The visible, enabled button marked as the form's default, else nullptr.
    TButton* DefaultButton() const;
    // Moves the window so that its frame lies in its screen's available
    // area (its title bar at least, when it is larger than the area); a
    // window resizes itself through it when it shows.
    void KeepFrameOnScreen();

protected:
    bool IsWindow() const override { return true; }
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape that no control of a modal form took closes it, answering
    // mrCancel, as a dialog's Cancel does; Return or Enter that no control
    // took presses the default button.
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void AddMenuItems(QMenu* menu, TMenuItem* item);
    bool ShowModalInTestMode(int& answer);
    // The frame measured around the window, else one measured around an
    // earlier window: a window manager frames a window only once it is on
    // the screen.
    TFrameMargins FrameMarginsOrLastKnown() const;
    // Places the window again once the window manager's frame is known, if
    // no move or resize told of it: looks again a few times a second for a
    // while after the window was shown, and for a moment after the frame
    // came.
    void PlaceOnceFramed(int looks_left);
    // The frame is known: the window is placed for it, and kept in the area
    // while the window manager settles.
    void TakeFrame();

    QWidget* client_ = nullptr;
    TMainMenu* menu_ = nullptr;
    int pixels_per_inch_ = 96;
    bool scaled_ = true;
    bool created_ = false;
    int modal_result_ = mrNone;
    QEventLoop* modal_loop_ = nullptr;
    // Shown but not yet framed by the window manager: placed again once the
    // frame is known.
    bool awaiting_frame_ = false;
    // Looks left, after the frame came, that bring the window back into the
    // area if the window manager's placing put it out.
    int settling_looks_ = 0;
    TNotifyEvent on_create_;
    TNotifyEvent on_show_;
    TNotifyEvent on_activate_;
    TCloseEvent on_close_;
};

// The form a control sits on; nullptr when none.
TForm* GetParentForm(TControl* control);

} // namespace kn

Q_DECLARE_METATYPE(kn::TCloseEvent)
