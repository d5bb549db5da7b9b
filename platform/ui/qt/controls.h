// Controls: components with a place on the screen. A control's Parent is the
// windowed control it sits in (apart from its Owner); a windowed control
// keeps its child controls in order and frees them when it is freed.
//
// TControl and TWinControl are mix-ins like TComponent; the Qt classes
// TGraphicControl and TCustomControl put them on a QWidget and publish the
// common properties. Visible and Enabled are the control's own switches, as
// set, whatever its parent's state.
#pragma once

#include "platform/rtl/graphics_colors.h"
#include "platform/ui/qt/components.h"
#include "platform/ui/qt/graphics.h"

#include <QWidget>
#include <cstdint>
#include <vector>

class QGroupBox;
class QLabel;

namespace kn {

class TWinControl;

// Dragging between the suite's controls: (target, source, x, y, accept) and
// (target, source, x, y).
using TDragOverEvent = TMethodEvent<TObject*, TObject*, int, int, bool&>;
using TDragDropEvent = TMethodEvent<TObject*, TObject*, int, int>;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner) : TComponent(owner) {}
    // Leaves the parent's list of child controls.
    ~TControl() override;

    virtual QWidget* Widget() = 0;
    QObject* QtObject() override { return Widget(); }

    TWinControl* Parent() const { return parent_; }
    // Moves the control into the parent's client area (nullptr: none),
    // keeping its bounds and its Visible switch.
    void SetParent(TWinControl* parent);

    int32_t Left() const;
    int32_t Top() const;
    int32_t Width() const;
    int32_t Height() const;
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
    void SetLeft(int32_t left) { SetBounds(left, Top(), Width(), Height()); }
    void SetTop(int32_t top) { SetBounds(Left(), top, Width(), Height()); }
    void SetWidth(int32_t width) { SetBounds(Left(), Top(), width, Height()); }
    void SetHeight(int32_t height) { SetBounds(Left(), Top(), Width(), height); }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    const TFont& Font() const { return font_; }
    // Also switches ParentFont off.
    void SetFont(const TFont& font);
    // The font as the published class property: its address, and a write
    // that copies the given font (nullptr changes nothing).
    const TFont* FontObject() const { return &font_; }
    void SetFontObject(const TFont* font) {
        if (font != nullptr)
            SetFont(*font);
    }
    bool ParentFont() const { return parent_font_; }
    // When on, the control takes its parent's font now and whenever it
    // moves to another parent.
    void SetParentFont(bool on);

    // A drop of the source onto this control: taken only when OnDragOver
    // accepts it, then handed to OnDragDrop; true when taken.
    TDragOverEvent OnDragOver() const { return on_drag_over_; }
    void SetOnDragOver(const TDragOverEvent& event) { on_drag_over_ = event; }
    TDragDropEvent OnDragDrop() const { return on_drag_drop_; }
    void SetOnDragDrop(const TDragDropEvent& event) { on_drag_drop_ = event; }
    bool DropFrom(TObject* source, int x, int y);

    const UnicodeString& Hint() const { return hint_; }
    void SetHint(std::u16string_view hint);
    bool ShowHint() const { return show_hint_; }
    void SetShowHint(bool show);

protected:
    // Records the switch when the widget was shown or hidden by Qt (a form
    // starts hidden and hides when closed).
    void NoteVisible(bool visible) { visible_ = visible; }
    // A window of its own (a form): shown without a parent. Any other
    // control is on the screen only inside a parent.
    virtual bool IsWindow() const { return false; }

private:
    friend class TWinControl;
    void ApplyVisible();
    void ApplyFont();
    void ApplyHint();

    TWinControl* parent_ = nullptr;
    bool enabled_ = true;
    bool visible_ = true;
    TColor color_ = static_cast<TColor>(0xFF00000F); // clBtnFace
    TFont font_;
    bool parent_font_ = true;
    UnicodeString hint_;
    bool show_hint_ = false;
    TDragOverEvent on_drag_over_;
    TDragDropEvent on_drag_drop_;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner) : TControl(owner) {}
    // Frees the child controls, last first.
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    // Raises EListError for an index out of range.
    TControl* Controls(int index) const;
    // The widget the child controls are placed on.
    virtual QWidget* ClientWidget() { return Widget(); }

private:
    friend class TControl;
    std::vector<TControl*> controls_;
};

// A control that holds no child controls (a label, a shape).
class TGraphicControl : public QWidget, public TControl {
    Q_OBJECT
    Q_PROPERTY(intptr_t Tag READ Tag WRITE SetTag)
    Q_PROPERTY(kn::UnicodeString Name READ Name WRITE SetName)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(const kn::TFont* Font READ FontObject WRITE SetFontObject)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(kn::TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(kn::UnicodeString Hint READ Hint WRITE SetHint)
public:
    explicit TGraphicControl(TComponent* owner) : TControl(owner) {}
    QWidget* Widget() override { return this; }
};

// A windowed control: the base of the controls that can hold others.
class TCustomControl : public QWidget, public TWinControl {
    Q_OBJECT
    Q_PROPERTY(intptr_t Tag READ Tag WRITE SetTag)
    Q_PROPERTY(kn::UnicodeString Name READ Name WRITE SetName)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(const kn::TFont* Font READ FontObject WRITE SetFontObject)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(kn::TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(kn::UnicodeString Hint READ Hint WRITE SetHint)
public:
    explicit TCustomControl(TComponent* owner) : TWinControl(owner) {}
    QWidget* Widget() override { return this; }

protected:
    // Keeps an inner Qt widget (the editor, the box) filling this control.
    void SetInner(QWidget* inner);
    QWidget* Inner() const { return inner_; }
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* inner_ = nullptr;
};

class TLabel : public TGraphicControl {
    Q_OBJECT
    Q_PROPERTY(kn::UnicodeString Caption READ Caption WRITE SetCaption)
public:
    explicit TLabel(TComponent* owner);
    UnicodeString Caption() const;
    void SetCaption(std::u16string_view caption);

private:
    QLabel* label_;
};

class TPanel : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(kn::UnicodeString Caption READ Caption WRITE SetCaption)
public:
    explicit TPanel(TComponent* owner) : TCustomControl(owner) {}
    const UnicodeString& Caption() const { return caption_; }
    void SetCaption(std::u16string_view caption) { caption_ = caption; }

private:
    UnicodeString caption_;
};

class TGroupBox : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(kn::UnicodeString Caption READ Caption WRITE SetCaption)
public:
    explicit TGroupBox(TComponent* owner);
    UnicodeString Caption() const;
    void SetCaption(std::u16string_view caption);
    QWidget* ClientWidget() override;

private:
    QGroupBox* box_;
};

// A reusable group of controls placed on forms; the controls it owns are
// named within it.
class TFrame : public TCustomControl {
    Q_OBJECT
public:
    explicit TFrame(TComponent* owner) : TCustomControl(owner) {}
};

} // namespace kn

Q_DECLARE_METATYPE(const kn::TFont*)
