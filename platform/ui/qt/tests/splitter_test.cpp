/*
 * Checks that a splitter moves the boundary between two controls, by a mouse drag and by direct
 * calls. The bar sits between two panels in a parent 300 high and is told which two it serves. A
 * move resizes both panels and shifts the bar and the lower one, so the three together keep
 * filling the parent.
 */
#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/splitter.h"
#include "platform/ui/qt/tests/test_app.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(Splitter, ADragMovesTheBoundaryAndLeavesEachSideItsMinimum) {
    App();
    TPanel parent(nullptr);
    parent.SetBounds(0, 0, 200, 300);
    TPanel above(nullptr);
    above.SetParent(&parent);
    above.SetBounds(0, 0, 200, 100);
    TSplitter bar(nullptr);
    bar.SetParent(&parent);
    // The parts meet without a gap: 100 above, 4 for the bar and 196 below make 300.
    bar.SetBounds(0, 100, 200, 4);
    TPanel below(nullptr);
    below.SetParent(&parent);
    below.SetBounds(0, 104, 200, 196);
    bar.SetControls(&above, &below);
    bar.SetMinSize(40);
    struct Listener {
        int moves = 0;
        void Moved(TObject*) { ++moves; }
    } listener;
    bar.OnMoved = TNotifyEvent(&listener, &Listener::Moved);

    // The mouse takes hold at y 2 of the bar and is dragged 50 down.
    const QPointF at(10, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, bar.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&bar, &press);
    const QPointF to(10, 52);
    // The global position is the press point plus 50, matching the local move from 2 to 52.
    QMouseEvent drag(QEvent::MouseMove, to, bar.mapToGlobal(at) + QPointF(0, 50), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &drag);
    // 100 + 50 = 150 above; the lower panel starts at 150 + 4 = 154 and keeps 300 - 154 = 146.
    EXPECT_EQ(above.Height(), 150);
    EXPECT_EQ(bar.Top(), 150);
    EXPECT_EQ(below.Top(), 154);
    EXPECT_EQ(below.Height(), 146);
    EXPECT_EQ(listener.moves, 1);

    // Far up: the control above keeps its minimum.
    bar.MoveBy(-1000);
    EXPECT_EQ(above.Height(), 40);
    // The bar takes 4 of the 300, so 296 are shared and 296 - 40 = 256 remain.
    EXPECT_EQ(below.Height(), 256);
    // Far down: so does the one below.
    bar.MoveBy(1000);
    EXPECT_EQ(below.Height(), 40);
    EXPECT_EQ(above.Height(), 256);
    EXPECT_EQ(below.Top() + below.Height(), 300);
}

} // namespace
} // namespace kn
