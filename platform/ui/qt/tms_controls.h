// The TMS pack's controls the suite places: office check box, radio button
// and radio group, spin edit (whole or float numbers), combo boxes, glow,
// tool and smooth buttons, the office pager with its pages, and the office
// status bar on the widget-free bar of office_status_bar.h.
#pragma once

#include "platform/ui/office_status_bar.h"
#include "platform/ui/qt/std_controls.h"

class QDoubleSpinBox;
class QMouseEvent;
class QPainter;
class QTabWidget;
class QToolButton;

namespace kn {

// The office check box and radio button share this base.
class TCustomAdvOfficeCheckBox : public TTwoStateControl {
    Q_OBJECT
protected:
    TCustomAdvOfficeCheckBox(TComponent* owner, bool radio) : TTwoStateControl(owner, radio) {}
};

class TAdvOfficeCheckBox : public TCustomAdvOfficeCheckBox {
    Q_OBJECT
public:
    explicit TAdvOfficeCheckBox(TComponent* owner) : TCustomAdvOfficeCheckBox(owner, false) {}
};

class TAdvOfficeRadioButton : public TCustomAdvOfficeCheckBox {
    Q_OBJECT
public:
    explicit TAdvOfficeRadioButton(TComponent* owner) : TCustomAdvOfficeCheckBox(owner, true) {}
};

class TAdvOfficeRadioGroup : public TItemGroupControl {
    Q_OBJECT
public:
    explicit TAdvOfficeRadioGroup(TComponent* owner) : TItemGroupControl(owner, true) {}
};

enum TAdvSpinType : uint8_t { sptNormal, sptFloat };

// A spin edit of whole numbers (Value) or, with the float spin type, of
// floating-point numbers (FloatValue).
class TAdvSpinEdit : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(int Value READ Value WRITE SetValue)
    Q_PROPERTY(double FloatValue READ FloatValue WRITE SetFloatValue)
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(kn::TNotifyEvent OnChange READ OnChange WRITE SetOnChange)
public:
    explicit TAdvSpinEdit(TComponent* owner);
    TAdvSpinType SpinType() const { return spin_type_; }
    void SetSpinType(TAdvSpinType type);
    // The value rounded to a whole number.
    int Value() const;
    void SetValue(int value);
    double FloatValue() const;
    // Kept within the limits.
    void SetFloatValue(double value);
    int MinValue() const;
    void SetMinValue(int value);
    int MaxValue() const;
    void SetMaxValue(int value);
    // What one step up or down adds; a page step is ten of them.
    double IncrementFloat() const;
    void SetIncrementFloat(double step);
    TNotifyEvent OnChange() const { return on_change_; }
    void SetOnChange(const TNotifyEvent& event) { on_change_ = event; }

private:
    QDoubleSpinBox* spin_;
    TAdvSpinType spin_type_ = sptNormal;
    TNotifyEvent on_change_;
};

class TAdvCustomCombo : public TComboControl {
    Q_OBJECT
public:
    explicit TAdvCustomCombo(TComponent* owner) : TComboControl(owner) {}
};

class TAdvCustomComboBox : public TAdvCustomCombo {
    Q_OBJECT
public:
    explicit TAdvCustomComboBox(TComponent* owner) : TAdvCustomCombo(owner) {}
};

class TAdvComboBox : public TAdvCustomComboBox {
    Q_OBJECT
public:
    explicit TAdvComboBox(TComponent* owner) : TAdvCustomComboBox(owner) {}
};

// A button with a caption and a picture from its image list.
class TPictureButtonControl : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(kn::UnicodeString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(kn::TImageList* Images READ Images WRITE SetImages)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(kn::TNotifyEvent OnClick READ OnClick WRITE SetOnClick)
public:
    UnicodeString Caption() const;
    void SetCaption(std::u16string_view caption);
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);
    int ImageIndex() const { return image_index_; }
    void SetImageIndex(int index);
    TNotifyEvent OnClick() const { return on_click_; }
    void SetOnClick(const TNotifyEvent& event) { on_click_ = event; }
    // As a user's click.
    void Click() { on_click_(this); }

protected:
    explicit TPictureButtonControl(TComponent* owner);

private:
    void ShowPicture();

    QToolButton* button_;
    TImageList* images_ = nullptr;
    int image_index_ = -1;
    TNotifyEvent on_click_;
};

class TAdvGlowButton : public TPictureButtonControl {
    Q_OBJECT
public:
    explicit TAdvGlowButton(TComponent* owner) : TPictureButtonControl(owner) {}
};

class TAdvToolButton : public TPictureButtonControl {
    Q_OBJECT
public:
    explicit TAdvToolButton(TComponent* owner) : TPictureButtonControl(owner) {}
};

class TAdvSmoothButton : public TPictureButtonControl {
    Q_OBJECT
public:
    explicit TAdvSmoothButton(TComponent* owner) : TPictureButtonControl(owner) {}
};

class TAdvOfficePager;

class TAdvOfficePage : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(kn::UnicodeString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
public:
    explicit TAdvOfficePage(TComponent* owner) : TCustomControl(owner) {}
    const UnicodeString& Caption() const { return caption_; }
    void SetCaption(std::u16string_view caption);
    int ImageIndex() const { return image_index_; }
    void SetImageIndex(int index);
    TAdvOfficePager* AdvOfficePager() const;

private:
    UnicodeString caption_;
    int image_index_ = -1;
};

// Pages shown as tabs; the pages are its child controls, in order.
class TAdvOfficePager : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(kn::TImageList* Images READ Images WRITE SetImages)
    Q_PROPERTY(int ActivePageIndex READ ActivePageIndex WRITE SetActivePageIndex)
public:
    explicit TAdvOfficePager(TComponent* owner);
    // The tabs are deleted after this pager's part is gone: they must not
    // report their changes to it then.
    ~TAdvOfficePager() override;
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);
    // Makes the page (this pager's child) the last tab.
    void AddAdvPage(TAdvOfficePage* page);
    int AdvPageCount() const;
    // nullptr for a bad index.
    TAdvOfficePage* AdvPages(int index) const;
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    // Shows a page's caption and picture again.
    void PageChanged(TAdvOfficePage* page);

    // Before the active page changes (by a click or SetActivePageIndex):
    // the handler gets the new index and may refuse the change. After it
    // changed: OnChange.
    TMethodEvent<TObject*, int, bool&> OnChanging;
    TNotifyEvent OnChange;

    // Tabs that carry a check box: shown or taken away, checked or not (a
    // tab without one is not checked); a user's click on the box flips it
    // and calls OnTabCheckBoxClick with the page's index.
    void SetTabCheckBox(int index, bool shown);
    bool TabChecked(int index) const;
    // Without calling OnTabCheckBoxClick.
    void SetTabChecked(int index, bool checked);
    // As a user's click on the tab's box.
    void ClickTabCheckBox(int index);
    TMethodEvent<TObject*, int> OnTabCheckBoxClick;

private:
    void CurrentChanged(int index);

    QTabWidget* tabs_;
    TImageList* images_ = nullptr;
    int current_ = -1;
    bool reverting_ = false;
};

// The panel clicked, counted from 0.
using TPanelClickEvent = TMethodEvent<TObject*, int32_t>;

// The office status bar control: the panels of the widget-free bar, from
// the left, each as wide as its Width (already scaled for the screen),
// drawn with pictures from its image list and progress in the bar's level
// colours. While the bar's ShowHint is on, pointing at a panel with a hint
// shows it; a click on a panel (pressed and released on it with the left
// button) goes to OnPanelClick, a double click with the left button to
// OnPanelDblClick and a click with the right button to OnPanelRightClick.
// The bar's PixelsPerInch starts as the screen's.
class TAdvOfficeStatusBarControl : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(kn::TImageList* Images READ Images WRITE SetImages)
    Q_PROPERTY(kn::TPanelClickEvent OnPanelClick READ OnPanelClick WRITE SetOnPanelClick)
    Q_PROPERTY(kn::TPanelClickEvent OnPanelDblClick READ OnPanelDblClick WRITE SetOnPanelDblClick)
    Q_PROPERTY(kn::TPanelClickEvent OnPanelRightClick READ OnPanelRightClick WRITE SetOnPanelRightClick)
public:
    explicit TAdvOfficeStatusBarControl(TComponent* owner);
    // The bar. Its Width becomes the control's whenever the control's width
    // has changed since the last call, so a Width set directly holds until
    // the control is resized.
    TAdvOfficeStatusBar& Bar() { return SyncedBar(); }
    const TAdvOfficeStatusBar& Bar() const { return SyncedBar(); }
    std::vector<TAdvOfficeStatusPanel>& Panels() { return bar_.Panels; }
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);
    // The panel's text as drawn: the text of a panel that elides its
    // middle loses it to "…" when too wide for the part of the panel on the
    // bar.
    UnicodeString ShownText(int index) const;
    TPanelClickEvent OnPanelClick() const { return on_panel_click_; }
    void SetOnPanelClick(const TPanelClickEvent& event) { on_panel_click_ = event; }
    TPanelClickEvent OnPanelDblClick() const { return on_panel_dbl_click_; }
    void SetOnPanelDblClick(const TPanelClickEvent& event) { on_panel_dbl_click_ = event; }
    TPanelClickEvent OnPanelRightClick() const { return on_panel_right_click_; }
    void SetOnPanelRightClick(const TPanelClickEvent& event) { on_panel_right_click_ = event; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TAdvOfficeStatusBar& SyncedBar() const;
    // The panel under x; -1 when none.
    int PanelAt(int x) const;
    QRect PanelRect(int index) const;
    // Where the panel's text goes, within the bar.
    QRect TextRect(const TAdvOfficeStatusPanel& panel, const QRect& rect) const;
    void PaintPanel(QPainter& painter, int index, const QRect& rect) const;

    // Mutable: reading the bar takes the control's width over.
    mutable TAdvOfficeStatusBar bar_;
    TImageList* images_ = nullptr;
    TPanelClickEvent on_panel_click_;
    TPanelClickEvent on_panel_dbl_click_;
    TPanelClickEvent on_panel_right_click_;
    int pressed_panel_ = -1;
    Qt::MouseButton pressed_button_ = Qt::NoButton;
    mutable int synced_width_ = -1;
};

} // namespace kn

Q_DECLARE_METATYPE(kn::TPanelClickEvent)
