#include "platform/ui/qt/suite_style.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <cstdlib>

namespace kn {

namespace {

constexpr int kFrameWidth = 2;

// The style's own focus rectangle, and the frames of lists, edit boxes,
// combo boxes and spin boxes, show the focus only after the keyboard moved
// it there, as the style does: a click shows the control's own look.
bool KeyboardFocusIn(const QStyleOption& option) {
    return (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
}

// How far the frame's lightness lies from the control's background at
// least, so that a pale highlight colour (some of the suite's colour
// schemes choose one) still makes a frame that is seen.
constexpr int kLeastLightnessContrast = 96;

// The highlight colour, made darker on a light background (lighter on a
// dark one) until it stands out from it.
QColor FrameColour(const QPalette& palette) {
    QColor colour = palette.color(QPalette::Active, QPalette::Highlight);
    const int background = palette.color(QPalette::Active, QPalette::Base).lightness();
    const bool light_background = background >= 128;
    for (int step = 0; step < 8 && std::abs(colour.lightness() - background) < kLeastLightnessContrast;
         ++step)
        colour = light_background ? colour.darker(140) : colour.lighter(140);
    return colour;
}

void DrawFocusFrame(const QStyleOption& option, QPainter& painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(FrameColour(option.palette), kFrameWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the line: the frame lies wholly inside the rect.
    const int inset = kFrameWidth / 2;
    painter.drawRect(option.rect.adjusted(inset, inset, -inset, -inset));
    painter.restore();
}

// How much darker than the window's colour a scroll bar's thumb is drawn
// at least (in lightness, 0 to 255), the groove lying between the two.
constexpr int kThumbDarkness = 64;

QColor ThumbColour(const QStyleOptionSlider& bar) {
    const QColor window = bar.palette.color(QPalette::Active, QPalette::Window);
    QColor colour = window;
    for (int step = 0; step < 8 && window.lightness() - colour.lightness() < kThumbDarkness; ++step)
        colour = colour.darker(115);
    // Held or under the pointer, a little darker still.
    if ((bar.state & (QStyle::State_Sunken | QStyle::State_MouseOver)) &&
        (bar.activeSubControls & QStyle::SC_ScrollBarSlider))
        colour = colour.darker(115);
    return colour;
}

void DrawScrollBarThumb(const QStyleOptionSlider& bar, const QRect& thumb, QPainter& painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor colour = ThumbColour(bar);
    painter.setPen(colour.darker(140));
    painter.setBrush(colour);
    painter.drawRect(thumb.adjusted(1, 1, -2, -2));
    painter.restore();
}

class TSuiteStyle : public QProxyStyle {
public:
    explicit TSuiteStyle(QStyle* base) : QProxyStyle(base) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameFocusRect) {
            if (option != nullptr && painter != nullptr && (option->state & State_KeyboardFocusChange))
                DrawFocusFrame(*option, *painter);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if ((element == PE_Frame || element == PE_FrameLineEdit) && option != nullptr && painter != nullptr &&
            KeyboardFocusIn(*option))
            DrawFocusFrame(*option, *painter);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if ((control == CC_ComboBox || control == CC_SpinBox) && option != nullptr && painter != nullptr &&
            KeyboardFocusIn(*option))
            DrawFocusFrame(*option, *painter);
        if (control == CC_ScrollBar && painter != nullptr)
            if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
                const QRect thumb = proxy()->subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
                if (thumb.isValid() && !thumb.isEmpty())
                    DrawScrollBarThumb(*bar, thumb, *painter);
            }
    }
};

} // namespace

void InstallSuiteStyle() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    QStyle* current = QApplication::style();
    if (dynamic_cast<TSuiteStyle*>(current) != nullptr)
        return;
    // A fresh copy of the style underneath: the application frees its old
    // style when given the new one.
    QStyle* base = QStyleFactory::create(current->name());
    if (base == nullptr)
        return;
    QApplication::setStyle(new TSuiteStyle(base));
}

} // namespace kn
