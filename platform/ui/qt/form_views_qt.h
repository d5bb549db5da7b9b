// Views of Qt widgets for the window helpers of the Qt-free interface.
#pragma once

#include "platform/ui/form_views.h"

class QLineEdit;
class QSpinBox;
class QWidget;

namespace kn {

class TQtWindowView : public TWindowView {
public:
    explicit TQtWindowView(QWidget* window) : window_(window) {}
    TRect Bounds() const override;
    bool Showing() const override;
    void MoveTo(int32_t left, int32_t top) override;

private:
    // Not owned, and used without a null check: the widget must outlive the view. The other views
    // hold theirs the same way.
    QWidget* window_;
};

class TQtEditView : public TEditView {
public:
    explicit TQtEditView(QLineEdit* edit) : edit_(edit) {}
    void ShowText(const UnicodeString& text) override;

private:
    QLineEdit* edit_;
};

class TQtUpDownView : public TUpDownView {
public:
    explicit TQtUpDownView(QSpinBox* updown) : updown_(updown) {}
    void SetRange(int32_t minimum, int32_t maximum) override;
    // Set the range first, as QSpinBox clamps the value to it: in its default range of 0 to 99,
    // 150 becomes 99.
    void SetPosition(int32_t position) override;

private:
    QSpinBox* updown_;
};

} // namespace kn
