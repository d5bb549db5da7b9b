#pragma once

// What a user notices at first sight of a window, found as faults: a status
// panel whose text does not fit in it, a button or menu item that shows
// neither a caption nor a picture, a button or tab too narrow for its
// caption (the caption is shown cut), a tab out of sight of its bar, a menu
// that lists one caption twice, a title or tab that shows a class name, and
// a title or label that shows "Version" without its number. Only test
// programs include this header.

#include "platform/ui/qt/tms_controls.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>
#include <string>
#include <vector>

namespace kn::test_support {

namespace window_checks_detail {

inline std::string Text(const QString& text) {
    return text.toStdString();
}

inline bool InsideQtPart(const QWidget* widget) {
    for (const QObject* up = widget->parent(); up != nullptr; up = up->parent())
        if (qobject_cast<const QTabBar*>(up) != nullptr || qobject_cast<const QScrollBar*>(up) != nullptr ||
            qobject_cast<const QComboBox*>(up) != nullptr)
            return true;
    return widget->objectName().startsWith(QStringLiteral("qt_"));
}

inline void MenuFaults(const QString& where, const QList<QAction*>& actions,
                       std::vector<std::string>& faults) {
    QSet<QString> seen;
    for (QAction* action : actions) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QString caption = action->text().remove(QLatin1Char('&')).trimmed();
        if (caption.isEmpty() && action->icon().isNull())
            faults.push_back("menu item without caption or picture in " + Text(where));
        else if (!caption.isEmpty() && seen.contains(caption))
            faults.push_back("menu " + Text(where) + " lists \"" + Text(caption) + "\" twice");
        seen.insert(caption);
        if (QMenu* sub = action->menu())
            MenuFaults(where + QStringLiteral(" | ") + caption, sub->actions(), faults);
    }
}

// The width a button needs to show its caption whole: the caption, the
// picture beside it and the frame's margins.
inline int WidthForCaption(const QAbstractButton* button, const QString& caption) {
    // A tool button elides its caption below the width its style asks for.
    if (auto* tool = qobject_cast<const QToolButton*>(button))
        return tool->toolButtonStyle() == Qt::ToolButtonIconOnly ? 0 : tool->sizeHint().width();
    int needed = button->fontMetrics().horizontalAdvance(caption) + 8;
    if (!button->icon().isNull())
        needed += button->iconSize().width() + 4;
    return needed;
}

// A tab bar's captions: each tab wide enough for its caption and wholly in
// sight (a bar whose tabs do not all fit scrolls, leaving a tab cut at its
// edge and the rest out of sight).
inline void TabFaults(const QTabBar* bar, std::vector<std::string>& faults,
                      const QRegularExpression& class_name) {
    int visible_right = bar->width();
    // The scroll arrows are tool buttons of the bar (a tab's own check box
    // is not).
    for (const QToolButton* arrow : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (arrow->isVisible() && arrow->x() < visible_right && arrow->x() > bar->width() / 2)
            visible_right = arrow->x();
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i))
            continue;
        const QString caption = bar->tabText(i).remove(QLatin1Char('&'));
        const QRect tab = bar->tabRect(i);
        int needed = bar->fontMetrics().horizontalAdvance(caption);
        if (!bar->tabIcon(i).isNull())
            needed += bar->iconSize().width();
        if (tab.width() < needed || tab.left() < 0 || tab.right() >= visible_right)
            faults.push_back("tab \"" + Text(caption) + "\" is cut or out of sight");
        if (class_name.match(caption).hasMatch())
            faults.push_back("tab \"" + Text(caption) + "\" holds a class name");
    }
}

} // namespace window_checks_detail

// The faults of a shown window, each as a line that names it; none when the
// window looks finished.
inline std::vector<std::string> LayoutFaults(QWidget* window) {
    using namespace window_checks_detail;
    std::vector<std::string> faults;
    const QString title = window->windowTitle();
    // A class name: a word made of capitalised parts that begins with "T"
    // and a capital, or that holds "Form".
    static const QRegularExpression class_name(
        QStringLiteral("\\b(T[A-Z][a-z]\\w*[A-Z]\\w*|\\w*Form\\w*)\\b"));
    static const QRegularExpression version(QStringLiteral("\\bVersion\\b(?!\\s*\\d)"));
    if (class_name.match(title).hasMatch())
        faults.push_back("title \"" + Text(title) + "\" holds a class name");
    if (version.match(title).hasMatch())
        faults.push_back("title \"" + Text(title) + "\" shows Version without a number");

    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisibleTo(window) && version.match(label->text()).hasMatch())
            faults.push_back("label \"" + Text(label->text()) + "\" shows Version without a number");

    for (TAdvOfficeStatusBarControl* bar : window->findChildren<TAdvOfficeStatusBarControl*>()) {
        if (!bar->isVisibleTo(window))
            continue;
        for (std::size_t i = 0; i < bar->Panels().size(); ++i) {
            const TAdvOfficeStatusPanel& panel = bar->Panels()[i];
            if (panel.Width <= 0 || panel.Text.empty() || panel.Style == psProgress)
                continue;
            // The text is drawn 2 pixels in, after the picture when there is one.
            int needed = 2 + bar->fontMetrics().horizontalAdvance(QString::fromStdU16String(panel.Text)) + 2;
            if (bar->Images() != nullptr && panel.ImageIndex >= 0 &&
                panel.ImageIndex < bar->Images()->Count())
                needed += bar->Images()->Width() + 2;
            if (needed > panel.Width)
                faults.push_back("status panel " + std::to_string(i) + " cuts \"" +
                                 Text(QString::fromStdU16String(panel.Text)) + "\"");
        }
    }

    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window) || InsideQtPart(button))
            continue;
        if (qobject_cast<QCheckBox*>(button) != nullptr)
            continue;
        const QString name = button->objectName().isEmpty() && button->parentWidget() != nullptr
                                 ? button->parentWidget()->objectName()
                                 : button->objectName();
        const QString caption = button->text().remove(QLatin1Char('&')).trimmed();
        if (caption.isEmpty() && button->icon().isNull())
            faults.push_back("button \"" + Text(name) + "\" without caption or picture");
        else if (!caption.isEmpty() && WidthForCaption(button, caption) > button->width())
            faults.push_back("button \"" + Text(name) + "\" cuts its caption \"" + Text(caption) + "\"");
    }

    for (QTabBar* bar : window->findChildren<QTabBar*>())
        if (bar->isVisibleTo(window))
            TabFaults(bar, faults, class_name);

    if (auto* bar = window->findChild<QMenuBar*>())
        MenuFaults(QStringLiteral("main menu"), bar->actions(), faults);
    return faults;
}

// Empty when the shown window's frame lies in its screen's available area;
// else what is wrong.
inline std::string FrameOffScreenFault(QWidget* window) {
    const QScreen* screen = window->screen();
    if (screen == nullptr)
        return "no screen";
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (area.contains(frame))
        return {};
    return "frame " + std::to_string(frame.x()) + "," + std::to_string(frame.y()) + " " +
           std::to_string(frame.width()) + "x" + std::to_string(frame.height()) + " lies outside " +
           std::to_string(area.x()) + "," + std::to_string(area.y()) + " " + std::to_string(area.width()) +
           "x" + std::to_string(area.height());
}

// The buttons shown on the window that a user cannot reach: cut by the edge
// of a control or window that holds them, where no scroll area lets the
// user scroll to them.
inline std::vector<std::string> UnreachableButtons(QWidget* window) {
    std::vector<std::string> faults;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window) || window_checks_detail::InsideQtPart(button))
            continue;
        QRect place(QPoint(0, 0), button->size());
        for (QWidget* at = button; at != window && at->parentWidget() != nullptr; at = at->parentWidget()) {
            QWidget* holder = at->parentWidget();
            place.translate(at->pos());
            const auto* scroller = qobject_cast<const QAbstractScrollArea*>(holder->parentWidget());
            if (scroller != nullptr && scroller->viewport() == holder)
                break;
            if (!QRect(QPoint(0, 0), holder->size()).contains(place)) {
                faults.push_back("button \"" + window_checks_detail::Text(button->text()) + "\" (" +
                                 window_checks_detail::Text(button->objectName()) + ") is cut by " +
                                 window_checks_detail::Text(holder->objectName()) + " " +
                                 holder->metaObject()->className());
                break;
            }
        }
    }
    return faults;
}

// The cells of the report lists (tree views) shown on the window whose text
// is wider than the cell leaves room for at the list's font: such a text is
// shown cut ("1,745 b…", "12/17/202"). The first column, which holds names
// of any length, is left out.
inline std::vector<std::string> CutListCells(QWidget* window) {
    std::vector<std::string> faults;
    for (QTreeView* list : window->findChildren<QTreeView*>()) {
        const QAbstractItemModel* model = list->model();
        if (!list->isVisibleTo(window) || model == nullptr)
            continue;
        // The style's margin on each side of a cell's text.
        const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        for (int column = 1; column < model->columnCount(); ++column)
            for (int row = 0; row < model->rowCount(); ++row) {
                const QString text = model->data(model->index(row, column)).toString();
                if (list->fontMetrics().horizontalAdvance(text) + margins > list->columnWidth(column))
                    faults.push_back(
                        "\"" + window_checks_detail::Text(text) + "\" is cut in column " +
                        window_checks_detail::Text(model->headerData(column, Qt::Horizontal).toString()) +
                        " of " + window_checks_detail::Text(list->objectName()));
            }
    }
    return faults;
}

// The controls shown on the window that a status bar covers in part: a bar
// kept at the foot of a window that was made smaller than it was laid out
// for lies over the controls placed there ("Help" over a list's last
// lines). Each fault names the control and the bar.
inline std::vector<std::string> ControlsUnderStatusBars(QWidget* window) {
    std::vector<std::string> faults;
    for (TAdvOfficeStatusBarControl* bar : window->findChildren<TAdvOfficeStatusBarControl*>()) {
        QWidget* holder = bar->parentWidget();
        if (!bar->isVisibleTo(window) || holder == nullptr)
            continue;
        for (QObject* child : holder->children()) {
            auto* control = qobject_cast<QWidget*>(child);
            if (control == nullptr || control == bar || control->isWindow() || !control->isVisibleTo(window))
                continue;
            if (control->geometry().intersects(bar->geometry()))
                faults.push_back("the status bar covers " +
                                 window_checks_detail::Text(control->objectName()) + " " +
                                 control->metaObject()->className());
        }
    }
    return faults;
}

// Saves a picture of the window, so that its look can be seen without
// running the suite.
inline bool SaveWindowPicture(QWidget* window, const std::string& png) {
    const QString file = QString::fromStdString(png);
    QDir().mkpath(QFileInfo(file).absolutePath());
    return window->grab().save(file, "PNG");
}

} // namespace kn::test_support
