#include "platform/ui/qt/fit_to_text.h"

#include "platform/ui/qt/tms_controls.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <climits>
#include <vector>

namespace kn {
namespace {

// Room left between a widened control and what it moved aside.
constexpr int kGap = 4;
// Controls laid side by side may touch by this much.
constexpr int kTouch = 2;
// A button's text may reach this far into its frame's margin.
constexpr int kButtonSlack = 4;
// Room kept round the contents of a framed group.
constexpr int kGroupMargin = 6;
// The tab bar's room beyond its tabs.
constexpr int kTabBarEnds = 4;

std::vector<QWidget*> ShownChildren(QWidget* parent) {
    std::vector<QWidget*> children;
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child != nullptr && !child->isWindow() && child->isVisibleTo(parent))
            children.push_back(child);
    }
    return children;
}

// Widgets that draw their insides themselves: their size stays theirs.
bool DrawsItsOwnInsides(const QWidget* widget) {
    return qobject_cast<const QComboBox*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QAbstractScrollArea*>(widget) != nullptr ||
           qobject_cast<const QTabBar*>(widget) != nullptr;
}

QSize LabelNeeds(const QLabel& label) {
    if (label.text().isEmpty())
        return label.size();
    if (label.wordWrap())
        return {label.width(), std::max(label.height(), label.heightForWidth(label.width()))};
    return label.size().expandedTo(label.sizeHint());
}

QSize ButtonNeeds(const QAbstractButton& button) {
    if (button.text().isEmpty())
        return button.size();
    const QSize hint = button.sizeHint();
    const int height = hint.height() > button.height() + kButtonSlack ? hint.height() : button.height();
    return {std::max(button.width(), hint.width()), height};
}

int End(const QRect& r) {
    return r.x() + r.width();
}
int Bottom(const QRect& r) {
    return r.y() + r.height();
}

// A widget grows; a child that filled it fills it still (a hidden widget
// gets its resize event only when shown).
void Grow(QWidget* widget, const QSize& size) {
    std::vector<QWidget*> filling;
    for (QWidget* child : ShownChildren(widget))
        if (child->geometry() == widget->rect() && widget->layout() == nullptr)
            filling.push_back(child);
    widget->resize(size);
    for (QWidget* child : filling)
        child->setGeometry(widget->rect());
}

// Everything that starts at or right of the first control right of the
// grown one in its row moves right until that control clears it; rows
// move together, so that columns stay columns.
void MakeRoomRight(const std::vector<QWidget*>& siblings, const QWidget* grown, const QRect& before) {
    const QRect after = grown->geometry();
    int first = INT_MAX;
    for (const QWidget* sibling : siblings) {
        const QRect r = sibling->geometry();
        const bool same_row = r.y() < Bottom(after) && Bottom(r) > after.y();
        if (sibling != grown && same_row && r.x() >= End(before) - kTouch)
            first = std::min(first, r.x());
    }
    const int shift = first == INT_MAX ? 0 : End(after) + kGap - first;
    if (shift <= 0)
        return;
    for (QWidget* sibling : siblings)
        if (sibling != grown && sibling->x() >= first)
            sibling->move(sibling->x() + shift, sibling->y());
}

// The same downwards: what starts at or below the first control under the
// grown one moves down until it clears it.
void MakeRoomBelow(const std::vector<QWidget*>& siblings, const QWidget* grown, const QRect& before) {
    const QRect after = grown->geometry();
    int first = INT_MAX;
    for (const QWidget* sibling : siblings) {
        const QRect r = sibling->geometry();
        const bool same_column = r.x() < End(after) && End(r) > after.x();
        if (sibling != grown && same_column && r.y() >= Bottom(before) - kTouch)
            first = std::min(first, r.y());
    }
    const int shift = first == INT_MAX ? 0 : Bottom(after) - first;
    if (shift <= 0)
        return;
    for (QWidget* sibling : siblings)
        if (sibling != grown && sibling->y() >= first)
            sibling->move(sibling->x(), sibling->y() + shift);
}

QSize Needs(QWidget* widget);

// The controls of a holder that places them itself, top row first.
void Arrange(QWidget* holder) {
    if (holder->layout() != nullptr)
        return;
    std::vector<QWidget*> children = ShownChildren(holder);
    std::stable_sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    for (QWidget* child : children) {
        const QRect before = child->geometry();
        const QSize needed = Needs(child).expandedTo(before.size());
        if (needed == before.size())
            continue;
        Grow(child, needed);
        if (needed.width() > before.width())
            MakeRoomRight(children, child, before);
        if (needed.height() > before.height())
            MakeRoomBelow(children, child, before);
    }
}

// A stack shows one page at a time: only the page shown is laid out.
QSize StackNeeds(QStackedWidget& stack) {
    QWidget* page = stack.currentWidget();
    if (page == nullptr)
        return stack.size();
    return stack.size() + (Needs(page) - page->size()).expandedTo(QSize(0, 0));
}

// A widget not shown yet gets its resize event only when shown: a holder
// that keeps an inner widget filling it does so on that event, and gets it
// now, so that what it holds is measured where it will be.
void SendPendingResize(QWidget* widget) {
    if (!widget->testAttribute(Qt::WA_PendingResizeEvent))
        return;
    widget->setAttribute(Qt::WA_PendingResizeEvent, false);
    QResizeEvent event(widget->size(), QSize());
    QCoreApplication::sendEvent(widget, &event);
}

QSize HolderNeeds(QWidget* holder) {
    SendPendingResize(holder);
    Arrange(holder);
    auto* group = qobject_cast<QGroupBox*>(holder);
    QSize needed = holder->size();
    if (group != nullptr)
        needed = needed.expandedTo(group->minimumSizeHint());
    for (QWidget* child : ShownChildren(holder)) {
        const QRect r = child->geometry();
        const int margin = group != nullptr && r != holder->rect() ? kGroupMargin : 0;
        needed = needed.expandedTo(QSize(End(r) + margin, Bottom(r) + margin));
    }
    return needed;
}

// A list to choose from widens to show its longest item, by half its
// width at most (a list of long names stays of a size to lay out).
QSize ComboNeeds(const QComboBox& combo) {
    const int most = combo.width() * 3 / 2;
    return {std::clamp(combo.sizeHint().width(), combo.width(), most), combo.height()};
}

QSize Needs(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget))
        return LabelNeeds(*label);
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return ComboNeeds(*combo);
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return ButtonNeeds(*button);
    if (DrawsItsOwnInsides(widget))
        return widget->size();
    if (auto* stack = qobject_cast<QStackedWidget*>(widget))
        return StackNeeds(*stack);
    if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        auto* stack = tabs->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
        QSize needed = tabs->size();
        if (stack != nullptr)
            needed += StackNeeds(*stack) - stack->size();
        // Every tab in sight, none behind the scroll arrows.
        if (auto* bar = tabs->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly))
            needed.setWidth(std::max(needed.width(), bar->sizeHint().width() + kTabBarEnds));
        return needed;
    }
    if (widget->layout() != nullptr)
        return widget->size().expandedTo(widget->minimumSizeHint());
    return HolderNeeds(widget);
}

// Refits the pager's page shown when the pager is shown.
class TShowWatch : public QObject {
public:
    explicit TShowWatch(TAdvOfficePager& pager) : QObject(&pager), pager_(pager) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &pager_ && event->type() == QEvent::Show)
            FitShownPageToText(pager_);
        return false;
    }

private:
    TAdvOfficePager& pager_;
};

} // namespace

QSize FitContentsToText(QWidget* widget) {
    return Needs(widget);
}

void FitShownPageToText(TAdvOfficePager& pager) {
    if (pager.AdvPages(pager.ActivePageIndex()) == nullptr || !pager.isVisible())
        return;
    const QSize more = (FitContentsToText(&pager) - pager.size()).expandedTo(QSize(0, 0));
    if (more.width() == 0 && more.height() == 0)
        return;
    QWidget* window = pager.window();
    Grow(&pager, pager.size() + more);
    if (window != &pager)
        window->resize(window->size() + more);
}

void KeepPagesFittedToText(TAdvOfficePager& pager) {
    std::vector<QTabWidget*> tabs;
    for (QTabWidget* own : pager.findChildren<QTabWidget*>())
        tabs.push_back(own);
    // While the pager is being destroyed its tab widgets still signal; by
    // then it is no longer a pager (its own destructor has run), and there
    // is nothing to fit.
    QObject* const watched = &pager;
    for (QTabWidget* own : tabs)
        QObject::connect(own, &QTabWidget::currentChanged, &pager, [watched] {
            if (auto* alive = dynamic_cast<TAdvOfficePager*>(watched))
                FitShownPageToText(*alive);
        });
    pager.installEventFilter(new TShowWatch(pager));
}

} // namespace kn
