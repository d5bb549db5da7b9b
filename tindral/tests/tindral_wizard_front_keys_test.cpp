// The zudedevancer's window as the README's user meets it: the menus' keys,
// the wizard that lists the texts the chooser handed over and closes without
// a run, and the windows that come to the front when texts or a result
// arrive.
#include "components/styledlist/baseTMSStyleable_F.h"
#include "platform/ui/qt/menu_extras.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/win/window_titles.h"
#include "tindral/tests/tindral_window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <chrono>
#include <filesystem>

namespace kn {
namespace {

constexpr std::uint32_t kControllerCommand = 0x401;
constexpr std::uint32_t kReloadChosenTexts = 1241;

class TindralWindowUseTest : public test_support::TindralWindowFixture {
protected:
    TindralWindowUseTest() : TindralWindowFixture("tindral_window_use") {}

    void SetUp() override {
        TindralWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The zudedevancer's window is its program's main window, as the
        // program's start makes it first.
        SetMainForm(form_.get());
        // Shown as real windows (offscreen), so that they can be active.
        form_->Widget()->setAttribute(Qt::WA_DontShowOnScreen, false);
        wizard_->Widget()->setAttribute(Qt::WA_DontShowOnScreen, false);
        std::filesystem::create_directories(KN_TINDRAL_SHOTS);
    }
    void TearDown() override {
        other_.reset();
        SetMainForm(nullptr);
        TindralWindowFixture::TearDown();
    }
    // Another window of the desktop, in front and active.
    void AnotherWindowInFront() {
        if (other_ == nullptr)
            other_ = std::make_unique<QWidget>();
        other_->show();
        other_->raise();
        other_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(other_.get()));
    }
    // The texts handed over by the controller's chooser, and its command to
    // reload them, as the chooser's OK sends it.
    void ChooserHandsOverTheSamples() {
        // The shared record keeps the choice; storing the same again
        // changes nothing.
        if (!samples_chosen_)
            test_support::ChooseSamplesAsTheController(folder_);
        samples_chosen_ = true;
        ASSERT_TRUE(PostMessage(form_->Handle(), kControllerCommand, kReloadChosenTexts | 16u << 16, 0));
        for (int round = 0; round < 10 && !wizard_->isVisible(); ++round)
            Pump();
    }
    // The action of the menu bar that gives the command of the menu item
    // with that tag (its first item, when the command stands in more than
    // one menu).
    QAction* MenuBarAction(std::intptr_t tag) {
        const UnicodeString caption = CaptionOfTag(data_module_->MainMenuDModule->Items(), tag);
        if (caption.empty())
            return nullptr;
        return ActionCaptioned(form_->menuBar()->actions(), ToQString(caption));
    }

    std::unique_ptr<QWidget> other_;
    bool samples_chosen_ = false;

private:
    static UnicodeString CaptionOfTag(TMenuItem* item, std::intptr_t tag) {
        for (int i = 0; i < item->Count(); ++i) {
            TMenuItem* sub = item->Items(i);
            if (sub->Tag() == tag && sub->Count() == 0)
                return sub->Caption();
            const UnicodeString found = CaptionOfTag(sub, tag);
            if (!found.empty())
                return found;
        }
        return {};
    }
    static QAction* ActionCaptioned(const QList<QAction*>& actions, const QString& caption) {
        for (QAction* action : actions) {
            if (QMenu* menu = action->menu()) {
                if (QAction* found = ActionCaptioned(menu->actions(), caption))
                    return found;
            } else if (StripHotkey(action->text().toStdU16String()) ==
                       StripHotkey(caption.toStdU16String())) {
                // The menu shows its access keys ("&New..."), which the
                // program's caption need not hold.
                return action;
            }
        }
        return nullptr;
    }
};

TEST_F(TindralWindowUseTest, TheMenusShowTheirKeysAndCtrlNWorksWithNoControllerRunning) {
    SetShellWnd(0);
    SetActiveMainToolWindow(tt_shell, 0);
    form_->Show();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    struct Case {
        std::intptr_t tag;
        const char* keys;
    };
    // New..., Open... and Save, as the README gives them.
    for (const Case& c : {Case{8, "Ctrl+N"}, Case{3, "Ctrl+O"}, Case{1, "Ctrl+F2"}}) {
        QAction* action = MenuBarAction(c.tag);
        ASSERT_NE(action, nullptr) << c.tag;
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(c.keys))) << c.tag;
    }
    // The File menu as the user opens it, with the keys beside the items.
    QAction* new_action = MenuBarAction(8);
    ASSERT_NE(new_action, nullptr);
    QMenu* file_menu = nullptr;
    for (QObject* holder : new_action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(holder))
            file_menu = menu;
    ASSERT_NE(file_menu, nullptr);
    file_menu->popup(form_->mapToGlobal(QPoint(0, 0)));
    Pump();
    EXPECT_TRUE(file_menu->grab().save(QStringLiteral(KN_TINDRAL_SHOTS "/tindral-file-menu.png")));
    file_menu->hide();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));

    ASSERT_FALSE(wizard_->isVisible());
    QTest::keyClick(form_.get(), Qt::Key_N, Qt::ControlModifier);
    Pump();
    EXPECT_TRUE(wizard_->isVisible());
}

// With a result shown, Ctrl+N opens "Getting Started..." in one step, in
// this window, as in an empty one; no second, empty window is asked for. The
// wizard's run asks first whether to save the result shown, then shows its
// own.
TEST_F(TindralWindowUseTest, CtrlNOverAResultOpensTheWizardWhoseRunAsksAboutTheResultShown) {
    // The texts come from the controller's chooser, which "New..." reads
    // again.
    form_->Show();
    ChooserHandsOverTheSamples();
    ASSERT_TRUE(wizard_->isVisible());
    wizard_->Close();
    Pump();
    StartZudedevanceOf(u"love");
    ASSERT_TRUE(form_->Holder()->SuggestedFilename.ends_with(u"love"));
    ASSERT_FALSE(wizard_->isVisible());
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    told_.clear();

    QTest::keyClick(form_.get(), Qt::Key_N, Qt::ControlModifier);
    Pump();
    ASSERT_TRUE(wizard_->isVisible());
    EXPECT_EQ(wizard_->windowTitle(), QStringLiteral("Getting Started..."));
    EXPECT_FALSE(Told(4602));

    wizard_->ComboBoxSearchWord->SetText(u"night");
    boxes_->QueueAnswer(mrNo); // the result shown is not to be saved
    const bool warned = AnswerTheMixedFormatsWarning();
    wizard_->ButtonOK->Click();
    Pump();
    EXPECT_FALSE(wizard_->isVisible());
    ASSERT_TRUE(form_->HasData());
    EXPECT_TRUE(form_->Holder()->SuggestedFilename.ends_with(u"night"))
        << Utf16ToUtf8(form_->Holder()->SuggestedFilename);
    EXPECT_GT(form_->Holder()->ZudedevanceList().Count(), 0);
    const auto shown = boxes_->Transcript();
    ASSERT_EQ(shown.size(), warned ? 2u : 1u);
    EXPECT_NE(shown[0].Text.find(u"Save the changes?"), UnicodeString::npos) << Utf16ToUtf8(shown[0].Text);
    EXPECT_EQ(boxes_->PendingAnswers(), 0u);
}

TEST_F(TindralWindowUseTest, TheWizardListsTheTextsHandedOverAndCancelOrEscapeClosesItWithoutARun) {
    form_->Show();
    ChooserHandsOverTheSamples();
    ASSERT_TRUE(wizard_->isVisible());
    std::vector<UnicodeString> listed;
    for (int i = 0; i < wizard_->ListBoxTexts->Items().Count(); ++i)
        listed.push_back(wizard_->ListBoxTexts->Items()[i]);
    std::vector<UnicodeString> chosen;
    for (const char* name : test_support::kTindralSampleTexts)
        chosen.push_back(Utf8ToUtf16(std::string(KN_SAMPLE_TEXTS_DIR "/") + name));
    EXPECT_EQ(listed, chosen);
    wizard_->PageControl1->SetActivePageIndex(TFormStartWizardC::wp_texts);
    Pump();
    EXPECT_TRUE(wizard_->grab().save(QStringLiteral(KN_TINDRAL_SHOTS "/tindral-wizard-texts.png")));

    // A search word is typed, then the user changes their mind: Cancel, or
    // Escape the second time, closes the wizard, and nothing runs.
    wizard_->ComboBoxSearchWord->SetText(u"love");
    wizard_->ButtonCancel->Click();
    Pump();
    EXPECT_FALSE(wizard_->isVisible());
    ChooserHandsOverTheSamples();
    ASSERT_TRUE(wizard_->isVisible());
    QTest::keyClick(wizard_.get(), Qt::Key_Escape);
    Pump();
    EXPECT_FALSE(wizard_->isVisible());
    EXPECT_FALSE(form_->HasData());
    // A run would tell the controller that the chosen texts were used.
    EXPECT_FALSE(Told(561));
}

TEST_F(TindralWindowUseTest, TheWizardTurnsToItsWordBoxWhereReturnStartsTheSearch) {
    // The texts handed over turn the wizard to "Search Word": the word is
    // typed at once, and Return there is OK.
    form_->Show();
    ChooserHandsOverTheSamples();
    ASSERT_TRUE(wizard_->isVisible());
    wizard_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard_.get()));
    EXPECT_EQ(wizard_->PageControl1->ActivePageIndex(), TFormStartWizardC::wp_search_word);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    ASSERT_TRUE(wizard_->ComboBoxSearchWord->isAncestorOf(focus)) << focus->metaObject()->className();

    wizard_->ComboBoxSearchWord->SetText(u"");
    QTest::keyClicks(focus, QStringLiteral("love"));
    EXPECT_EQ(wizard_->ComboBoxSearchWord->Text(), u"love");
    const bool warned = AnswerTheMixedFormatsWarning();
    QTest::keyClick(focus, Qt::Key_Return);
    ASSERT_TRUE(test_support::PumpUntil([&] { return form_->HasData(); }, std::chrono::seconds(20)));
    Pump();
    EXPECT_FALSE(wizard_->isVisible());
    EXPECT_EQ(form_->Holder()->ZudedevanceList().Count(), 6);
    if (warned) {
        EXPECT_EQ(boxes_->PendingAnswers(), 0u);
    }
}

TEST_F(TindralWindowUseTest, AWizardEscapedWhileItsChooserIsOpenStaysClosedWhenTheChooserAnswers) {
    form_->Show();
    ChooserHandsOverTheSamples();
    ASSERT_TRUE(wizard_->isVisible());
    // "Change Selection" opened the chooser, which answers the window that
    // asked; Escape closed the wizard meanwhile.
    wizard_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard_.get()));
    QTest::keyClick(wizard_.get(), Qt::Key_Escape);
    Pump();
    ASSERT_FALSE(wizard_->isVisible());
    ASSERT_TRUE(PostMessage(wizard_->Handle(), kControllerCommand, kReloadChosenTexts | 16u << 16, 0));
    for (int round = 0; round < 10; ++round)
        Pump();
    EXPECT_FALSE(wizard_->isVisible());
    EXPECT_FALSE(form_->HasData());

    // The next Ctrl+N opens it with the texts chosen.
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    QTest::keyClick(form_.get(), Qt::Key_N, Qt::ControlModifier);
    Pump();
    ASSERT_TRUE(wizard_->isVisible());
    EXPECT_EQ(wizard_->ListBoxTexts->Items().Count(),
              static_cast<int>(std::size(test_support::kTindralSampleTexts)));
}

TEST_F(TindralWindowUseTest, TheWizardComesForwardWhenAskedAndAResultComesToTheFront) {
    form_->Show();
    ChooserHandsOverTheSamples();
    ASSERT_TRUE(wizard_->isVisible());

    // The chooser's OK asks the window that asked for the texts, the
    // wizard, to come to the front.
    AnotherWindowInFront();
    ASSERT_TRUE(PostMessage(wizard_->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0));
    Pump();
    EXPECT_TRUE(QTest::qWaitForWindowActive(wizard_.get()));

    // A finished zudedevance comes to the front, not the window that was
    // active when it started.
    wizard_->Close();
    AnotherWindowInFront();
    StartZudedevanceOf(u"love");
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
}

} // namespace
} // namespace kn
