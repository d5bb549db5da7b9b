/*
 * Exercises a form base class that fits its controls to the screen's resolution, takes on a style
 * shared by the whole program, and keeps its controls' contents in an ini file if it names one.
 * Changes of resolution and style come as Windows-style messages. Some tests hand these straight
 * to the form's handler; others post them to its handle, from this process or a second one, and
 * let Qt's event loop deliver them. Style, image height and font scale are globals that the forms
 * write to, so the fixture saves them before each test and restores them after it.
 */
#include "components/styledlist/ColourListBoxesAndCombos.h"
#include "components/styledlist/My_StyledTMSComponents_lists.h"
#include "components/styledlist/baseTMSStyleable_F.h"
#include "components/styledlist/tool_imagelist_master.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/logging_utilities.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/qt_application.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "platform/ui/qt/tms_controls.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"

#include <QCoreApplication>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace kn {
namespace {

using namespace Tool_image_basics;

// Runs the Qt event loop (and nothing else) until the condition holds, so
// that a message arrives only through the loop's watch on the socket.
bool ProcessEventsUntil(const std::function<bool()>& condition) {
    // Each round lets Qt deliver what is pending and then tests the condition, so a posted message
    // can be handled between two tests.
    return test_support::WaitUntil([&] {
        QCoreApplication::processEvents();
        return condition();
    });
}

// The process-wide style and screen state, put back after each test.
class StyleableForm : public UniqueTempFolderFixture {
protected:
    StyleableForm() : UniqueTempFolderFixture("styleform") {}
    void SetUp() override {
        UniqueTempFolderFixture::SetUp();
        TestWidgetApplication("styledlist_tests");
        // The sizes expected below are worked out from 96 dpi; on any other screen the test stops
        // here and not at some puzzling number later.
        ASSERT_EQ(Screen.PixelsPerInch(), 96);
        style_ = Global_TMSStyle;
        height_ = GlobalImageHeight;
        scale_ = GlobalMonitorFontScale;
    }
    void TearDown() override {
        Global_TMSStyle = style_;
        GlobalImageHeight = height_;
        GlobalMonitorFontScale = scale_;
        global_keeping_log = false;
        // The main form is a local of the test that sets it and is already destroyed by now, so
        // the global must not go on pointing to it.
        SetMainForm(nullptr);
        UniqueTempFolderFixture::TearDown();
    }
    UnicodeString Folder() const { return Utf8ToUtf16(folder_.string()) + u"/"; }
    template <class T> static T* Add(TForm& form, const char16_t* name) {
        auto* control = new T(&form);
        control->SetName(name);
        control->SetParent(&form);
        return control;
    }

private:
    int style_ = 0;
    int height_ = 0;
    double scale_ = 1;
};

// A form with one control of each kind the size correction treats.
struct SizedForm {
    // The bounds and the font size are chosen to give whole numbers when multiplied by 1.5. The
    // styler is added last, after the controls, which is the order the other tests keep too.
    SizedForm() : form(nullptr) {
        form.SetName(u"SizedForm");
        wide = Add<TPanel>(u"Wide");
        wide->SetBounds(8, 8, 100, 40);
        TFont font;
        font.Size = 10;
        wide->SetFont(font);
        grid = Add<TDrawGrid>(u"Grid");
        list = Add<TListBox>(u"List");
        list->SetItemHeight(13);
        view = Add<TAdvListView>(u"View");
        check = Add<TAdvOfficeCheckBox>(u"Check");
        colours = Add<TColourSharingListbox>(u"Colours");
        form.AddAFormStyler(&form);
    }
    template <class T> T* Add(const char16_t* name) {
        auto* control = new T(&form);
        control->SetName(name);
        control->SetParent(&form);
        return control;
    }
    // Owns the controls below; they are freed together with it.
    TTMSStyleableRepositoryForm form;
    TPanel* wide;
    TDrawGrid* grid;
    TListBox* list;
    TAdvListView* view;
    TAdvOfficeCheckBox* check;
    TColourSharingListbox* colours;
};

TEST_F(StyleableForm, AtNinetySixDpiNothingIsResizedEvenWithAStyler) {
    SizedForm f;
    // Makes sure the grid was collected at all, for otherwise its unchanged row height would prove
    // nothing.
    ASSERT_GE(f.form.ComponentsToResize->IndexOf(static_cast<TComponent*>(f.grid)), 0);
    // These two heights are the controls' own defaults, so they are noted before Show and compared
    // afterwards.
    const int view_height = f.view->ItemHeight();
    const int colours_height = f.colours->ItemHeight();
    f.form.Show();
    EXPECT_FALSE(f.form.NeedsSizeAdjust());
    EXPECT_EQ(GlobalImageHeight, 20); // 96 / 5 = 19.2 gives 19, whose step is 20 pixels
    EXPECT_EQ(GlobalMonitorFontScale, 1.0);
    EXPECT_EQ(f.grid->DefaultRowHeight(), 24);
    EXPECT_EQ(f.list->ItemHeight(), 13);
    EXPECT_EQ(f.view->ItemHeight(), view_height);
    EXPECT_EQ(f.colours->ItemHeight(), colours_height);
    EXPECT_EQ(CorrectedImageHeight(f.check), 0);
    EXPECT_EQ(f.wide->Width(), 100);
}

// Going from 96 to 144 dpi is a scale of 1.5: the panel's width grows from 100 to 150, its left
// edge moves from 8 to 12 and its font goes from 10 to 15.
TEST_F(StyleableForm, ResolutionChangeRescalesAndCorrectsEveryCollectedControl) {
    SizedForm f;
    f.form.Show();
    TMessage message;
    message.Msg = WM_DPICHANGED;
    // The message carries the new resolution twice, horizontal in the low word and vertical in the
    // high word.
    message.WParam = 144 | (144u << 16);
    // Any value but 0 will do: the 0 expected later must then have been set by the handler.
    message.Result = 99;
    const TRect suggested = Rect(1, 2, 300, 400);
    f.form.WMDpiChanged(message, &suggested);

    EXPECT_EQ(message.Result, 0);
    EXPECT_EQ(f.form.Win_recommended_size, suggested);
    EXPECT_EQ(f.form.PixelsPerInch(), 144);
    EXPECT_TRUE(f.form.NeedsSizeAdjust());
    EXPECT_EQ(f.wide->Width(), 150);
    EXPECT_EQ(f.wide->Left(), 12);
    EXPECT_EQ(f.wide->Font().Size, 15);
    EXPECT_EQ(GlobalMonitorFontScale, 1.5);
    EXPECT_EQ(GlobalImageHeight, 32); // 144 / 5 = 28.8 gives 29, whose step is 32 pixels
    // Grid, list and view all end at 26, though the grid started at 24 and the list at 13: the
    // correction sets a common height and does not multiply the old one.
    EXPECT_EQ(f.grid->DefaultRowHeight(), 26);
    EXPECT_EQ(f.list->ItemHeight(), 26);
    EXPECT_EQ(f.view->ItemHeight(), 26);
    EXPECT_EQ(CorrectedImageHeight(f.check), 32);
    EXPECT_EQ(f.colours->ItemHeight(), 24); // 16 at the scale 1.5
}

// All three controls start with the 16-pixel pictures. At 144 dpi the image height becomes 32, so
// the toolbar and the glow button change to that list, while the smooth button keeps what it was
// given.
TEST_F(StyleableForm, ResolutionChangeGivesPicturesOfTheNewSizeExceptToSmoothButtons) {
    TTMSStyleableRepositoryForm form(nullptr);
    auto* bar = Add<TToolBar>(form, u"Bar");
    auto* glow = Add<TAdvGlowButton>(form, u"Glow");
    auto* smooth = Add<TAdvSmoothButton>(form, u"Smooth");
    // The three classes are handled in one loop by setting the list through the Qt property
    // instead of a setter of each class.
    for (auto* images :
         {static_cast<QObject*>(bar), static_cast<QObject*>(glow), static_cast<QObject*>(smooth)})
        images->setProperty("Images", QVariant::fromValue(&ImageLists[imd16]));
    glow->SetImageIndex(2);
    form.AddAFormStyler(&form);
    form.Show();
    EXPECT_EQ(bar->Images(), &ImageLists[imd16]);
    TMessage message{WM_DPICHANGED, 144 | (144u << 16), 0, 0};
    form.WMDpiChanged(message);
    EXPECT_EQ(bar->Images(), &ImageLists[imd32]);
    EXPECT_EQ(glow->Images(), &ImageLists[imd32]);
    EXPECT_EQ(smooth->Images(), &ImageLists[imd16]);
}

// Correcting twice for 1.5 must give 15 and not 22.5, and going back to 1.0 must give 10 again.
// The correction therefore has to start from the original size each time, not from the current
// one.
TEST_F(StyleableForm, FontCorrectionsForAScaleDoNotCompound) {
    TTMSStyleableRepositoryForm form(nullptr);
    auto* pager = Add<TAdvOfficePager>(form, u"Pager");
    TFont font = pager->Font();
    font.Size = 10;
    pager->SetFont(font);
    CorrectForScreenResolucao(pager, 1.5);
    CorrectForScreenResolucao(pager, 1.5);
    EXPECT_EQ(pager->Font().Size, 15);
    CorrectForScreenResolucao(pager, 1.0);
    EXPECT_EQ(pager->Font().Size, 10);
}

struct BroadcastCase {
    // The low word is the command, 703 for a change of style. The high word does not matter: the
    // cases with 16 and with 0 there are both accepted.
    uint32_t wparam;
    // Only the low byte is the style: 0x10B gives 0x0B, which is 11, and 0x7FFFFF0C gives 12.
    int32_t lparam;
    // The style expected afterwards; 7 is the one each case starts from, so it means "unchanged".
    int style;
};

TEST_F(StyleableForm, StyleBroadcastTakesOnlyTheStyleCommandAndTheLowByte) {
    const BroadcastCase cases[] = {
        {(16u << 16) | 703, 0x10B, 11},
        {703, 5, 5},
        {(16u << 16) | 703, 0x7FFFFF0C, 12},
        {(16u << 16) | 702, 0x10B, 7}, // any other command changes nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wparam);
        Global_TMSStyle = 7;
        TTMSStyleableRepositoryForm form(nullptr);
        auto* list = Add<TStyledListbox>(form, u"Styled");
        form.AddAFormStyler(&form);
        // A colour set by hand shows whether the form was repainted: the refused command must
        // leave it alone.
        form.SetColor(0x123456);
        TMessage message{WM_BROADCASTBYSHELL, c.wparam, c.lparam, 99};
        form.WMBroadcastByShell(message);
        EXPECT_EQ(message.Result, 0);
        EXPECT_EQ(Global_TMSStyle, c.style);
        const TColor expected = c.style == 7 ? 0x123456 : GetABaseTMSBackgroundColour(c.style);
        EXPECT_EQ(form.Color(), expected);
        EXPECT_EQ(form.GetFormStyler()->Style(), c.style);
        // This holds for the refused command as well, since the list had the colours of style 7
        // before the message came.
        EXPECT_EQ(list->_BackgroundColour(), GetABaseTMSBackgroundColour(c.style));
    }
}

// This form has no styler, so the global style and the form's own colour must change without one.
TEST_F(StyleableForm, StyleBroadcastWithStyleElevenGivesAWhiteForm) {
    TTMSStyleableRepositoryForm form(nullptr);
    TMessage message{WM_BROADCASTBYSHELL, (16u << 16) | 703, 0x10B, 99};
    form.WMBroadcastByShell(message);
    EXPECT_EQ(Global_TMSStyle, 11);
    EXPECT_EQ(form.Color(), 0xFFFFFF);
    EXPECT_EQ(message.Result, 0);
}

TEST_F(StyleableForm, MessagePostedToTheFormsHandleArrivesThroughTheEventLoop) {
    TTMSStyleableRepositoryForm form(nullptr);
    // A handle of 0 would leave the post below without a target, so the test ends here in that
    // case.
    ASSERT_NE(form.Handle(), 0u);
    Global_TMSStyle = 7;
    ASSERT_TRUE(PostMessage(form.Handle(), WM_BROADCASTBYSHELL, (16u << 16) | 703, 3));
    // Posting only queues the message; the style changes once the event loop has run, hence the
    // wait.
    EXPECT_TRUE(ProcessEventsUntil([] { return Global_TMSStyle == 3; }));
    EXPECT_EQ(form.Color(), GetABaseTMSBackgroundColour(3));
}

TEST_F(StyleableForm, MessagePostedBySecondProgramOfTheInstanceRestylesTheForm) {
    TTMSStyleableRepositoryForm form(nullptr);
    Global_TMSStyle = 7;
    pid_t child = 0;
    // The second program gets the message as decimal text: the target handle, the message number,
    // the command word and the value, whose low byte is the style.
    const std::vector<UnicodeString> args = {Utf8ToUtf16(std::to_string(form.Handle())), u"1256",
                                             Utf8ToUtf16(std::to_string((16u << 16) | 703)), u"265"};
    // As with the Windows calls for starting programs, a result above 32 means success.
    ASSERT_GT(StartProgram(u"kn_partner_style_post.exe", args, &child), 32);
    EXPECT_TRUE(ProcessEventsUntil([] { return Global_TMSStyle == 9; })); // 265 = 0x109
    EXPECT_EQ(form.Color(), GetABaseTMSBackgroundColour(9));
    // Waits for the second program to end, so that it does not live on into the next test.
    EXPECT_TRUE(test_support::WaitUntil([&] { return test_support::ProcessGone(child); }));
}

// 10 + 301 / 2 is 160.5 and 20 + 201 / 2 is 120.5; both lose the half.
TEST_F(StyleableForm, CentreIsTheMiddleOfTheFormTruncated) {
    TTMSStyleableRepositoryForm form(nullptr);
    form.SetBounds(10, 20, 301, 201);
    const TPoint centre = form.GetCentreofMainForm();
    EXPECT_EQ(centre.X, 160);
    EXPECT_EQ(centre.Y, 120);
}

// Reads in binary mode so that files can be compared byte for byte. A file that cannot be opened
// gives an empty string, so callers must check for that before comparing.
std::string ReadBytes(const UnicodeString& file) {
    std::ifstream in(Utf16ToUtf8(file), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class IniForm : public TTMSStyleableRepositoryForm {
public:
    IniForm(UnicodeString ini) : TTMSStyleableRepositoryForm(nullptr), ini_(std::move(ini)) {
        SetName(u"IniForm");
        edit = new TEdit(this);
        edit->SetName(u"EditWord");
        edit->SetParent(this);
    }
    // By the time the base class's destructor runs, C++ has already destroyed ini_ and this
    // override with it, so a save made there could not ask for the name again.
    UnicodeString TheIniName() override { return ini_; }
    TEdit* edit;

private:
    UnicodeString ini_;
};

TEST_F(StyleableForm, FormThatNamesItsIniFileShowsTheTextTypedBefore) {
    const UnicodeString ini = Folder() + u"forms/IniForm.ini";
    {
        IniForm form(ini);
        form.Show();
        // Typed after Show, because showing reads the file and would overwrite it. The save comes
        // when the form goes at the end of the block.
        form.edit->SetText(u"hotdogs");
    }
    ASSERT_TRUE(std::filesystem::exists(Utf16ToUtf8(ini)));
    IniForm again(ini);
    // The file is read when the form is shown and not when it is made, so the edit is still empty
    // here.
    EXPECT_EQ(again.edit->Text(), u"");
    again.Show();
    EXPECT_EQ(again.edit->Text(), u"hotdogs");
}

// Forms save their ini as they are destroyed: a disk that fills up then must
// neither end the program nor cut the old file short.
TEST_F(StyleableForm, AFormClosedOnAFullDiskLeavesItsOldIniWhole) {
    const UnicodeString ini = Folder() + u"forms/IniForm.ini";
    {
        IniForm form(ini);
        form.Show();
        form.edit->SetText(u"hotdogs");
    }
    const std::string before = ReadBytes(ini);
    ASSERT_FALSE(before.empty());
    {
        // Made before the form, so that it still holds while the form goes.
        std::optional<ScopedFileSizeLimit> limit;
        IniForm form(ini);
        form.Show();
        form.edit->SetText(u"a text long enough to need more room than the limit leaves");
        // Set only after the typing, at half the size of the old file, so that the save cannot be
        // completed. At the end of the block the form goes first and saves under the limit, which
        // is then lifted.
        limit.emplace(before.size() / 2);
    }
    EXPECT_EQ(ReadBytes(ini), before);
    IniForm again(ini);
    again.Show();
    EXPECT_EQ(again.edit->Text(), u"hotdogs");
}

TEST_F(StyleableForm, EmptyIniNameTouchesNoFile) {
    const auto before = std::filesystem::current_path();
    // A file written under a relative name would land in the current folder, so the empty test
    // folder is made current to catch it. The old folder is set again before the check and before
    // the test folder is removed.
    std::filesystem::current_path(folder_);
    {
        IniForm form(u"");
        form.Show();
        form.edit->SetText(u"cat");
    }
    std::filesystem::current_path(before);
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

TEST_F(StyleableForm, ShowingWritesFormShowToTheLog) {
    const UnicodeString log = Folder() + u"run.log";
    SetLogFilename(log);
    // On before the form is made and off before the file is read, so the log is no longer being
    // added to while it is examined.
    global_keeping_log = true;
    TTMSStyleableRepositoryForm form(nullptr);
    form.SetName(u"FormLogged");
    form.Show();
    global_keeping_log = false;
    const std::string bytes = test_support::ReadWholeFile(Utf16ToUtf8(log));
    std::u16string text;
    // The log is UTF-16 with the low byte first, so two bytes are joined into one character. A
    // single byte left at the end is ignored.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text +=
            static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    EXPECT_NE(text.find(u"FormShow FormLogged"), std::u16string::npos);
}

class TaskbarForm : public TTMSStyleableRepositoryForm {
public:
    TaskbarForm() : TTMSStyleableRepositoryForm(nullptr) {}
    bool ShowOnTaskbar() override { return true; }
};

TEST_F(StyleableForm, OnlyAFormWithoutItsOwnTaskbarButtonIsTransientForTheMainForm) {
    TTMSStyleableRepositoryForm main(nullptr);
    // Has to come before the dialog is shown, since the dialog is tied to the main form that is
    // set at that time.
    SetMainForm(&main);
    main.Show();
    TTMSStyleableRepositoryForm dialog(nullptr);
    dialog.Show();
    TaskbarForm own;
    own.Show();
    // Qt creates the native window when the form is shown; without it the next line would follow a
    // null pointer.
    ASSERT_NE(own.windowHandle(), nullptr);
    EXPECT_EQ(own.windowHandle()->transientParent(), nullptr);
    EXPECT_EQ(dialog.windowHandle()->transientParent(), main.windowHandle());
}

} // namespace
} // namespace kn
