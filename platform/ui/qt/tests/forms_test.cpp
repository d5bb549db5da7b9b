#include "platform/ui/qt/control_align.h"
#include "platform/ui/qt/forms.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tests/test_app.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace kn {
namespace {

QRect AvailableArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

TEST(FormPlacement, AShownFormLiesInTheScreensAvailableAreaWhereverItWasPlaced) {
    App();
    const QRect area = AvailableArea();
    struct Case {
        const char* what;
        QRect bounds;
    };
    const Case cases[] = {
        {"at 0,0", {0, 0, 300, 200}},
        {"a saved place off the bottom right", {area.right() + 500, area.bottom() + 400, 300, 200}},
        {"a saved place off the top left", {-800, -600, 300, 200}},
        {"reaching past the bottom edge", {40, area.bottom() - 100, 300, 200}},
    };
    for (const Case& c : cases) {
        TForm form(nullptr);
        form.SetBounds(c.bounds.x(), c.bounds.y(), c.bounds.width(), c.bounds.height());
        form.Show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(area.contains(form.frameGeometry())) << c.what;
        EXPECT_EQ(form.Left(), form.frameGeometry().x()) << c.what;
        EXPECT_EQ(form.Top(), form.frameGeometry().y()) << c.what;
        EXPECT_EQ(form.size(), c.bounds.size()) << c.what;
    }
}

// A form laid out larger than the screen, or opened at a size saved on a
// larger screen, is made to fit the available area. Controls that follow
// the form's size (a grid filling it) are simply laid out again; controls
// that stay where they were put keep their places in a scroll area, where
// the farthest of them can be scrolled to.
TEST(FormPlacement, AFormLargerThanTheScreenIsMadeToFitAndEachControlCanBeReached) {
    App();
    const QRect area = AvailableArea();
    const QSize large(area.width() + 400, area.height() + 300);
    {
        TForm form(nullptr);
        auto* grid = new TPanel(&form);
        grid->SetParent(&form);
        SetAlign(*grid, alClient);
        form.SetBounds(area.left() + 30, area.top() - 200, large.width(), large.height());
        form.Show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(area.contains(form.frameGeometry()));
        EXPECT_EQ(form.frameGeometry().topLeft(), area.topLeft());
        EXPECT_EQ(grid->Width(), form.ClientWidget()->width());
        EXPECT_EQ(grid->Height(), form.ClientWidget()->height());
        EXPECT_EQ(form.findChild<QScrollArea*>(), nullptr);
    }
    {
        TForm form(nullptr);
        auto* close = new TButton(&form);
        close->SetParent(&form);
        close->SetBounds(large.width() - 90, large.height() - 40, 80, 30);
        form.SetBounds(area.left(), area.top(), large.width(), large.height());
        form.Show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(area.contains(form.frameGeometry()));
        auto* scroller = form.findChild<QScrollArea*>();
        ASSERT_NE(scroller, nullptr);
        EXPECT_EQ(close->Left(), large.width() - 90);
        EXPECT_EQ(close->Top(), large.height() - 40);
        scroller->ensureWidgetVisible(close->Widget());
        const QRect shown(close->Widget()->mapTo(scroller->viewport(), QPoint(0, 0)),
                          close->Widget()->size());
        EXPECT_TRUE(scroller->viewport()->rect().contains(shown));
    }
}

// The mean lightness of the pixels of the bar's middle line between the
// two x positions.
double MeanLightness(const QImage& bar, int from, int to) {
    double sum = 0;
    int count = 0;
    for (int x = std::max(from, 0); x < std::min(to, bar.width()); ++x, ++count)
        sum += bar.pixelColor(x, bar.height() / 2).lightness();
    return count > 0 ? sum / count : 0;
}

// The thumb of a form's scroll bar is what a user sees move: darker than
// the groove it moves in, at the left with the view at the left and at the
// right with the view scrolled to its right end.
TEST(FormPlacement, TheScrollBarsThumbOfAFormLargerThanTheScreenStandsOutAndMovesWithTheView) {
    App();
    const QRect area = AvailableArea();
    TForm form(nullptr);
    auto* far = new TButton(&form);
    far->SetParent(&form);
    far->SetBounds(area.width() * 3 - 90, 10, 80, 30);
    form.SetBounds(area.left(), area.top(), area.width() * 3, 200);
    form.Show();
    QCoreApplication::processEvents();
    auto* scroller = form.findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    QScrollBar* bar = scroller->horizontalScrollBar();
    for (int i = 0; i < 100 && !bar->isVisible(); ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(bar->isVisible());
    QStyleOptionSlider option;
    option.initFrom(bar);
    for (const bool at_end : {false, true}) {
        SCOPED_TRACE(at_end ? "scrolled to the right end" : "at the left");
        bar->setValue(at_end ? bar->maximum() : bar->minimum());
        QCoreApplication::processEvents();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = option.sliderValue = bar->value();
        option.pageStep = bar->pageStep();
        option.orientation = Qt::Horizontal;
        option.subControls = QStyle::SC_All;
        const QRect thumb =
            bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
        const QRect groove =
            bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
        ASSERT_LT(thumb.width(), groove.width() / 2);
        EXPECT_EQ(at_end, thumb.center().x() > groove.center().x());
        const QImage picture = bar->grab().toImage();
        const double in_thumb = MeanLightness(picture, thumb.left() + 3, thumb.right() - 3);
        const double in_groove = at_end ? MeanLightness(picture, groove.left() + 3, thumb.left() - 3)
                                        : MeanLightness(picture, thumb.right() + 3, groove.right() - 3);
        EXPECT_LT(in_thumb + 20, in_groove) << "the thumb is no darker than the groove it moves in";
    }
}

TEST(FormPlacement, LeftAndTopAreTheFramesCornerAndAPlaceInsideIsKept) {
    App();
    TForm form(nullptr);
    form.SetBounds(60, 50, 300, 200);
    form.Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(60, 50));
    EXPECT_EQ(form.Left(), 60);
    EXPECT_EQ(form.Top(), 50);
    EXPECT_EQ(form.Width(), 300);
    EXPECT_EQ(form.Height(), 200);
    // Moved by its Left, the window keeps its size and goes where it is told.
    form.SetLeft(70);
    EXPECT_EQ(form.Left(), 70);
    EXPECT_EQ(form.Top(), 50);
    EXPECT_EQ(form.Width(), 300);
}

TEST(FormKeyboard, TheMenuBarOffersAltLettersAndEscapeClosesAModalFormAsCancel) {
    App();
    TForm form(nullptr);
    auto* menu = new TMainMenu(&form);
    for (const char16_t* caption : {u"File", u"Edit", u"&Help"}) {
        auto* top = new TMenuItem(&form);
        top->SetCaption(caption);
        auto* item = new TMenuItem(&form);
        item->SetCaption(u"Close");
        top->Add(item);
        menu->Items()->Add(top);
    }
    form.SetMenu(menu);
    QStringList titles;
    for (QAction* action : form.menuBar()->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Help"}));
    // The captions the program keeps are its own, unmarked.
    EXPECT_EQ(menu->Items()->Items(0)->Caption(), u"File");

    QTimer::singleShot(0, &form, [&form] {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &escape);
    });
    // A form that Escape left open is closed with OK after a while.
    QTimer::singleShot(3000, &form, [&form] {
        if (form.isVisible())
            form.SetModalResult(mrOk);
    });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_FALSE(form.isVisible());

    // A form that is not modal (a tool's main window) stays.
    form.Show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &escape);
    EXPECT_TRUE(form.isVisible());
}

} // namespace
} // namespace kn
