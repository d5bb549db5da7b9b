#pragma once

// What a user sees wrong on a settings page, found as faults: a box to type
// or choose in that no caption names, a caption or control lying over
// another, and a caption cut short by its own size or by the edge of what
// holds it. Only test programs include this header.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QWidget>
#include <string>
#include <vector>

namespace kn::test_support {

namespace page_checks_detail {

inline std::string Text(const QString& text) {
    return text.toStdString();
}

// A widget that is the inside of a compound Qt control (a combo box's line,
// a spin box's line, a tab bar's arrows) is judged with its control.
inline bool InsideCompound(const QWidget* widget) {
    for (const QObject* up = widget->parent(); up != nullptr; up = up->parent())
        if (qobject_cast<const QComboBox*>(up) != nullptr ||
            qobject_cast<const QAbstractSpinBox*>(up) != nullptr ||
            qobject_cast<const QTabBar*>(up) != nullptr || qobject_cast<const QScrollBar*>(up) != nullptr)
            return true;
    return widget->objectName().startsWith(QStringLiteral("qt_"));
}

// Shown when the page is: every widget up to the page shown.
inline bool ShownOn(const QWidget* widget, const QWidget* page) {
    return widget->isVisibleTo(page) && !InsideCompound(widget);
}

inline QRect RectOn(const QWidget* widget, const QWidget* page) {
    return QRect(widget->mapTo(page, QPoint(0, 0)), widget->size());
}

inline bool IsInput(const QWidget* widget) {
    return qobject_cast<const QComboBox*>(widget) != nullptr ||
           qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

inline QString CaptionOf(const QWidget* widget) {
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text().remove(QLatin1Char('&')).trimmed();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text().remove(QLatin1Char('&')).trimmed();
    return {};
}

// What a user reads as a caption: a label, or the text of a check box or
// radio button standing before a box.
inline std::vector<QWidget*> Captions(QWidget* page) {
    std::vector<QWidget*> captions;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!ShownOn(widget, page) || CaptionOf(widget).isEmpty())
            continue;
        if (qobject_cast<QLabel*>(widget) != nullptr || qobject_cast<QCheckBox*>(widget) != nullptr ||
            qobject_cast<QRadioButton*>(widget) != nullptr)
            captions.push_back(widget);
    }
    return captions;
}

// Whether another control stands on the row between a caption and a box.
inline bool SomethingBetween(const QRect& caption, const QRect& box, QWidget* page,
                             const std::vector<QWidget*>& controls) {
    for (QWidget* other : controls) {
        const QRect r = RectOn(other, page);
        if (r == caption || r == box)
            continue;
        const bool same_row = r.top() < box.bottom() && r.bottom() > box.top();
        if (same_row && r.left() >= caption.right() && r.right() <= box.left())
            return true;
    }
    return false;
}

// A caption names a box when it comes before it on its row with nothing
// between (as in a column of captions beside a column of boxes), or lies
// just above it over part of its width; a group box's title names the one
// box inside it.
inline bool Named(QWidget* input, QWidget* page, const std::vector<QWidget*>& captions,
                  const std::vector<QWidget*>& controls) {
    const QRect box = RectOn(input, page);
    for (QWidget* caption : captions) {
        const QRect c = RectOn(caption, page);
        const bool same_row = c.top() < box.bottom() && c.bottom() > box.top();
        const bool before = c.left() < box.left() && box.left() - c.right() <= 400 &&
                            !SomethingBetween(c, box, page, controls);
        const bool above = c.bottom() <= box.top() + 2 && box.top() - c.bottom() <= 16 &&
                           c.left() < box.right() && c.right() > box.left();
        if ((same_row && before) || above)
            return true;
    }
    for (QWidget* up = input->parentWidget(); up != nullptr && up != page; up = up->parentWidget())
        if (auto* group = qobject_cast<QGroupBox*>(up);
            group != nullptr && !group->title().trimmed().isEmpty()) {
            int inputs = 0;
            for (QWidget* inner : group->findChildren<QWidget*>())
                inputs += ShownOn(inner, page) && IsInput(inner) ? 1 : 0;
            return inputs == 1;
        }
    return false;
}

inline std::string NameOf(const QWidget* widget) {
    const QString caption = CaptionOf(widget);
    if (!caption.isEmpty())
        return "\"" + Text(caption) + "\"";
    for (const QWidget* up = widget; up != nullptr; up = up->parentWidget())
        if (!up->objectName().isEmpty())
            return Text(up->objectName());
    return Text(QString::fromLatin1(widget->metaObject()->className()));
}

// The widths a caption needs, line by line.
inline bool CaptionCut(const QWidget* widget) {
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        const QRect room = label->contentsRect();
        if (label->wordWrap())
            return label->heightForWidth(room.width()) > room.height();
        const QSize needed = label->fontMetrics().size(0, label->text());
        return needed.width() > room.width() || needed.height() > room.height();
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->sizeHint().width() > button->width() ||
               button->sizeHint().height() > button->height() + 4;
    return false;
}

// A widget that reaches past the edge of one of its holders up to the page
// is shown cut there.
inline bool ClippedByHolder(const QWidget* widget, const QWidget* page) {
    for (const QWidget* up = widget; up != page && up->parentWidget() != nullptr; up = up->parentWidget()) {
        const QRect inside = QRect(QPoint(0, 0), up->parentWidget()->size());
        if (!inside.contains(up->geometry()))
            return true;
    }
    return false;
}

} // namespace page_checks_detail

// The faults of a shown page (any widget that holds a page's controls), each
// a line naming the controls.
inline std::vector<std::string> SettingsPageFaults(QWidget* page) {
    using namespace page_checks_detail;
    std::vector<std::string> faults;
    const std::vector<QWidget*> captions = Captions(page);
    std::vector<QWidget*> controls = captions;
    std::vector<QWidget*> inputs;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!ShownOn(widget, page))
            continue;
        if (IsInput(widget)) {
            controls.push_back(widget);
            inputs.push_back(widget);
        } else if (qobject_cast<QAbstractButton*>(widget) != nullptr && !CaptionOf(widget).isEmpty() &&
                   qobject_cast<QCheckBox*>(widget) == nullptr &&
                   qobject_cast<QRadioButton*>(widget) == nullptr) {
            controls.push_back(widget);
        }
    }
    for (QWidget* input : inputs)
        if (!Named(input, page, captions, controls))
            faults.push_back("box " + NameOf(input) + " has no caption");
    for (QWidget* caption : captions)
        if (CaptionCut(caption) || ClippedByHolder(caption, page))
            faults.push_back("caption " + NameOf(caption) + " is cut");
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            if (controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i]))
                continue;
            const QRect both = RectOn(controls[i], page).intersected(RectOn(controls[j], page));
            // A pixel or two of frames touching is no overlap.
            if (both.width() > 2 && both.height() > 2)
                faults.push_back(NameOf(controls[i]) + " overlaps " + NameOf(controls[j]));
        }
    return faults;
}

} // namespace kn::test_support
