// More of the TMS pack's controls: the edit with a browse button, the smooth
// list box, the group box, the panel, the office combo box, a spin edit with
// floating-point limits and a smooth button with its status indicator.
#pragma once

#include "platform/ui/qt/tms_controls.h"

#include <vector>

class QLabel;
class QListWidget;
class QToolButton;

namespace kn {

// A one-line edit with a button at its right. Pressing the button runs
// BtnClick, whose own handling calls OnClickBtn.
class TAdvEditBtn : public TCustomEdit {
    Q_OBJECT
    Q_PROPERTY(kn::TNotifyEvent OnClickBtn READ OnClickBtn WRITE SetOnClickBtn)
public:
    explicit TAdvEditBtn(TComponent* owner);

    virtual void BtnClick(TObject* sender);
    TNotifyEvent OnClickBtn() const { return on_click_btn_; }
    void SetOnClickBtn(const TNotifyEvent& event) { on_click_btn_ = event; }
    // The button shows "..." when it has no picture.
    QToolButton* Button() const { return button_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceButton();

    QToolButton* button_;
    TNotifyEvent on_click_btn_;
};

struct TAdvSmoothListBoxItem {
    UnicodeString Caption;
};

// A list of items with captions. Changes made between BeginUpdate and
// EndUpdate are shown once, at the last EndUpdate.
class TAdvSmoothListBox : public TCustomControl {
    Q_OBJECT
public:
    explicit TAdvSmoothListBox(TComponent* owner);

    int ItemCount() const { return static_cast<int>(items_.size()); }
    // Raises EListError for an index out of range.
    const TAdvSmoothListBoxItem& Item(int index) const;
    TAdvSmoothListBoxItem& AddItem(std::u16string_view caption);
    void ClearItems();
    void BeginUpdate() { ++update_count_; }
    void EndUpdate();
    int UpdateCount() const { return update_count_; }
    // How often the shown list was rebuilt.
    int Refreshes() const { return refreshes_; }

private:
    void Refresh();

    QListWidget* list_;
    std::vector<TAdvSmoothListBoxItem> items_;
    int update_count_ = 0;
    int refreshes_ = 0;
};

class TAdvGroupBox : public TGroupBox {
    Q_OBJECT
public:
    explicit TAdvGroupBox(TComponent* owner) : TGroupBox(owner) {}
};

class TAdvPanel : public TPanel {
    Q_OBJECT
public:
    explicit TAdvPanel(TComponent* owner) : TPanel(owner) {}
};

class TAdvOfficeComboBox : public TAdvCustomComboBox {
    Q_OBJECT
public:
    explicit TAdvOfficeComboBox(TComponent* owner) : TAdvCustomComboBox(owner) {}
};

// A spin edit whose floating-point limits hold while their checks are on.
class TAdvSpinEditWithLimits : public TAdvSpinEdit {
    Q_OBJECT
    Q_PROPERTY(double MinFloatValue READ MinFloatValue WRITE SetMinFloatValue)
    Q_PROPERTY(double MaxFloatValue READ MaxFloatValue WRITE SetMaxFloatValue)
    Q_PROPERTY(bool CheckMinValue READ CheckMinValue WRITE SetCheckMinValue)
    Q_PROPERTY(bool CheckMaxValue READ CheckMaxValue WRITE SetCheckMaxValue)
public:
    explicit TAdvSpinEditWithLimits(TComponent* owner);
    double MinFloatValue() const { return min_float_; }
    void SetMinFloatValue(double value);
    double MaxFloatValue() const { return max_float_; }
    void SetMaxFloatValue(double value);
    bool CheckMinValue() const { return check_min_; }
    void SetCheckMinValue(bool on);
    bool CheckMaxValue() const { return check_max_; }
    void SetCheckMaxValue(bool on);

private:
    void ApplyLimits();

    double min_float_ = 0;
    double max_float_ = 0;
    bool check_min_ = false;
    bool check_max_ = false;
};

// The status indicator of a smooth button: the font of its text and its fill.
struct TAdvSmoothButtonStatus {
    TFont Font;
    TColor FillColor = 0xFFFFFF;
    // The badge: its text, shown at the button's top right while visible.
    UnicodeString Caption;
    bool Visible = false;
};

class TAdvSmoothButtonWithStatus : public TAdvSmoothButton {
    Q_OBJECT
public:
    explicit TAdvSmoothButtonWithStatus(TComponent* owner) : TAdvSmoothButton(owner) {}
    TAdvSmoothButtonStatus& Status() { return status_; }
    const TAdvSmoothButtonStatus& Status() const { return status_; }
    // Takes the monitor's font scale, as other styled controls do.
    void CorrectForScreenResolucao(double font_scale) { font_scale_ = font_scale; }
    double FontScale() const { return font_scale_; }
    // Shows the badge as Status() now says.
    void RefreshStatus();

private:
    TAdvSmoothButtonStatus status_;
    QLabel* badge_ = nullptr;
    double font_scale_ = 1.0;
};

} // namespace kn
