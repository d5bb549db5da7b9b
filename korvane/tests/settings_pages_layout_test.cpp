// Every page of the controller's window and of "Advanced Settings", opened
// as a user opens them (the tabs, the "Advanced Settings" button), at the
// desktop's font and with text a quarter larger: no two captioned controls
// lie over each other, no caption is cut and no button is blank. A picture
// of each page is kept in the test's shots folder.
#include "korvane/AdvancedSettingsForm_Dec2019.h"
#include "korvane/FormMainDec2019.h"
#include "korvane/tests/main_window_partner_test.h"
#include "korvane/tests/settings_page_checks.h"
#include "platform/testing/window_checks.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/qt/tms_controls.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QThread>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace kn {
namespace {

// Where the window's frame lies outside the screen's available area, once
// a desktop's window manager had the time to frame the window and the
// window to move in (offscreen, at once).
std::string FrameFaultOnceFramed(QWidget* window) {
    QElapsedTimer waited;
    waited.start();
    std::string fault = test_support::FrameOffScreenFault(window);
    while (!fault.empty() && waited.elapsed() < 3000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
        fault = test_support::FrameOffScreenFault(window);
    }
    return fault;
}

// The application's text size in percent of the desktop's.
class SettingsPagesLayoutTest : public test_support::MainWindowPartnerTest,
                                public ::testing::WithParamInterface<int> {
protected:
    SettingsPagesLayoutTest() : MainWindowPartnerTest(u"korvane_page_layout") {}

    void SetUp() override {
        MainWindowPartnerTest::SetUp();
        desktop_font_ = QApplication::font();
        QFont larger = desktop_font_;
        larger.setPointSizeF(desktop_font_.pointSizeF() * GetParam() / 100.0);
        QApplication::setFont(larger);
        // Run on an X server (as the X-server test runs it), the pictures go
        // beside those of the offscreen run.
        const QString place =
            QGuiApplication::platformName() == QLatin1String("xcb") ? QStringLiteral("-x-server") : QString();
        shots_ = QStringLiteral(KN_KORVANE_SHOTS "/settings-pages-%1%2").arg(GetParam()).arg(place);
        QDir().mkpath(shots_);
    }
    void TearDown() override {
        MainWindowPartnerTest::TearDown();
        QApplication::setFont(desktop_font_);
    }

    // Opens Advanced Settings as the user does, by its button; the window,
    // nullptr when none opened.
    TFormKorvaneAdvancedSettings* OpenAdvancedSettings() {
        form_->AdvancedSettingsButton->Click();
        QApplication::processEvents();
        TFormKorvaneAdvancedSettings* advanced = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* found = dynamic_cast<TFormKorvaneAdvancedSettings*>(window); found != nullptr)
                advanced = found;
        return advanced;
    }
    // Shows each page of the pager in turn (and the pages of the pagers on
    // it), keeps its picture and gathers what is wrong on it.
    void CheckPages(QWidget* window, TAdvOfficePager* pager, const std::string& path) {
        for (int i = 0; i < pager->AdvPageCount(); ++i) {
            pager->SetActivePageIndex(i);
            QApplication::processEvents();
            TAdvOfficePage* page = pager->AdvPages(i);
            const std::string name = path + " | " + Utf16ToUtf8(page->Caption());
            SavePicture(window, name);
            for (const std::string& fault : test_support::SettingsPageFaults(page))
                faults_.insert(name + ": " + fault);
            for (const std::string& button : BlankButtons(page))
                faults_.insert(name + ": button " + button + " shows neither text nor picture");
            for (TAdvOfficePager* inner : page->findChildren<TAdvOfficePager*>())
                if (inner->isVisibleTo(page) && NearestPager(inner) == pager)
                    CheckPages(window, inner, name);
        }
    }
    static bool ShowsAnArrow(const QAbstractButton* button) {
        const auto* tool = qobject_cast<const QToolButton*>(button);
        return tool != nullptr && tool->arrowType() != Qt::NoArrow;
    }
    // Buttons shown on the page that a user cannot tell apart.
    static std::vector<std::string> BlankButtons(QWidget* page) {
        std::vector<std::string> blank;
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
            if (button->isVisibleTo(page) && button->text().trimmed().isEmpty() && button->icon().isNull() &&
                !ShowsAnArrow(button) && qobject_cast<QCheckBox*>(button) == nullptr &&
                qobject_cast<QRadioButton*>(button) == nullptr &&
                !button->objectName().startsWith(QStringLiteral("qt_")) &&
                button->parentWidget() != nullptr &&
                qobject_cast<QTabBar*>(button->parentWidget()) == nullptr)
                blank.push_back(test_support::page_checks_detail::NameOf(button));
        return blank;
    }
    // Shows the pages (and the pages of their pagers) that hold the widget.
    static void ShowPageOf(QWidget* widget) {
        std::vector<TAdvOfficePage*> pages;
        for (QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget())
            if (auto* page = dynamic_cast<TAdvOfficePage*>(up))
                pages.insert(pages.begin(), page);
        for (TAdvOfficePage* page : pages)
            if (TAdvOfficePager* pager = NearestPager(page))
                for (int i = 0; i < pager->AdvPageCount(); ++i)
                    if (pager->AdvPages(i) == page)
                        pager->SetActivePageIndex(i);
    }
    // The pager a nested pager lies on.
    static TAdvOfficePager* NearestPager(QWidget* widget) {
        for (QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget())
            if (auto* pager = dynamic_cast<TAdvOfficePager*>(up))
                return pager;
        return nullptr;
    }
    void SavePicture(QWidget* window, const std::string& name) {
        QString file = QString::fromStdString(name);
        file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
        EXPECT_TRUE(window->grab().save(shots_ + QLatin1Char('/') + file.toLower() + QStringLiteral(".png")));
    }

    QFont desktop_font_;
    QString shots_;
    std::set<std::string> faults_;
};

TEST_P(SettingsPagesLayoutTest, EveryPageOfTheControllerShowsEachCaptionWholeAndNoControlOverAnother) {
    Make();
    form_->resize(1000, 640);
    form_->show();
    CheckPages(form_.get(), form_->Pager, "korvane");
    EXPECT_TRUE(faults_.empty()) << faults_.size() << " faults:\n" << ::testing::PrintToString(faults_);
    form_->hide();
}

TEST_P(SettingsPagesLayoutTest, EveryPageOfAdvancedSettingsShowsEachCaptionWholeAndNoControlOverAnother) {
    Make();
    form_->show();
    form_->ShowPage(mp_main_settings);
    TFormKorvaneAdvancedSettings* advanced = OpenAdvancedSettings();
    ASSERT_NE(advanced, nullptr);
    ASSERT_TRUE(advanced->isVisible());
    EXPECT_EQ(FrameFaultOnceFramed(advanced), "");
    CheckPages(advanced, advanced->MainPager, "advanced");
    EXPECT_TRUE(faults_.empty()) << faults_.size() << " faults:\n" << ::testing::PrintToString(faults_);
    // Advanced | Menus: the action and the shortcut columns both in sight,
    // also beside the scroll bar of a long list of menu items.
    ShowPageOf(advanced->DrawGridPopups);
    advanced->DrawGridPopups->SetRowCount(100);
    QApplication::processEvents();
    EXPECT_TRUE(advanced->DrawGridPopups->isVisibleTo(advanced));
    EXPECT_EQ(advanced->DrawGridPopups->VisibleColCount(), 2);
    // Each shortcut whole, its column wholly beside the scroll bar, also
    // once the grid is laid out narrower than it was built (as a page laid
    // out again at a larger font lays it out).
    TDrawGrid& grid = *advanced->DrawGridPopups;
    const auto* view = grid.Widget()->findChild<QAbstractScrollArea*>();
    ASSERT_NE(view, nullptr);
    for (const int narrower : {0, 40}) {
        grid.SetBounds(grid.Left(), grid.Top(), grid.Width() - narrower, grid.Height());
        QApplication::processEvents();
        EXPECT_LE(grid.ColWidths(0) + grid.ColWidths(1) + 2 * grid.GridLineWidth(), view->viewport()->width())
            << narrower;
    }
    const std::vector<UnicodeString> keys = advanced->PopupKeys();
    const QFontMetrics metrics(grid.Widget()->font());
    for (const UnicodeString& key : keys) {
        const int width = std::max(metrics.horizontalAdvance(ToQString(key)), grid.Canvas().TextWidth(key));
        // Drawn flush right, 5 pixels short of the cell's edge.
        EXPECT_LE(width + 5, grid.ColWidths(1)) << Utf16ToUtf8(key);
    }
    advanced->hide();
    form_->hide();
}

// The controller at the size it opens at, and Advanced Settings, on the
// screen the test runs on (small on the X server's small screens): each
// frame in the screen's available area and every button in reach.
TEST_P(SettingsPagesLayoutTest, TheControllerAndAdvancedSettingsFitTheScreenWithEveryButtonInReach) {
    Make();
    form_->show();
    EXPECT_EQ(FrameFaultOnceFramed(form_.get()), "");
    for (int page : {mp_main_settings, mp_language_settings}) {
        form_->ShowPage(page);
        QApplication::processEvents();
        const std::vector<std::string> faults = test_support::UnreachableButtons(form_.get());
        EXPECT_TRUE(faults.empty()) << page << ": " << ::testing::PrintToString(faults);
    }
    form_->ShowPage(mp_main_settings);
    TFormKorvaneAdvancedSettings* advanced = OpenAdvancedSettings();
    ASSERT_NE(advanced, nullptr);
    EXPECT_EQ(FrameFaultOnceFramed(advanced), "");
    const std::vector<std::string> faults = test_support::UnreachableButtons(advanced);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    advanced->hide();
    form_->hide();
}

INSTANTIATE_TEST_SUITE_P(TextSize, SettingsPagesLayoutTest, ::testing::Values(100, 125),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Percent" + std::to_string(info.param);
                         });

} // namespace
} // namespace kn
