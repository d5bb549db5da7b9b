// The main window's language page, sayings, downloaded media list, custom
// tag set and plain-text association, with the user's files written into a
// folder of the test's own before the window is made.
#include "core/shell/kvane_minimal.h"
#include "engine_api/KN_shell_Only_Unit.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/kdef_mini.h"
#include "genpack3/LinguasNoSistemaU.h"
#include "korvane/FormMainDec2019.h"
#include "korvane/URL_functions_Kvane.h"
#include "korvane/custom_tags.h"
#include "korvane/language_choices.h"
#include "korvane/tests/controller_window_test_state.h"
#include "platform/rtl/random.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/qt_application.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/win/messages.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_records.h"

#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

using test_support::PumpUntil;

// Builds one entry of the language choices. The lcid values in these tests are Windows language
// ids, such as 2057 for British English and 1049 for Russian.
Tfixed_lang_details32 Lang(std::u16string_view name, Tlang_preference preference, std::uint32_t lcid) {
    Tfixed_lang_details32 d;
    // The whole record is zeroed first, so fields that are not set below, and the name units after
    // the text, do not hold chance bytes from the stack.
    std::memset(&d, 0, sizeof d);
    SetFixedWideText(d.nome, name);
    d.preference = preference;
    d.lcid = lcid;
    return d;
}

// Fetches the text settings anew at each call, so a value taken after a posted message shows what
// handling that message stored.
std::uint32_t CurrentLcid() {
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    return settings.language_info.lcid;
}

// One start request as the recording starter saw it. The defaulted equality lets a test compare
// the whole list of starts, so an extra start fails it as surely as a missing one.
struct Started {
    tool_type tool;
    std::vector<UnicodeString> arguments;
    bool operator==(const Started&) const = default;
};

// SetUp leaves form_ empty on purpose: a test first prepares its files or settings and then calls
// Make(), because the checks right after Make() are about what the window took from them while it
// was built.
class MainWindowLanguagesTest : public TempFileFixture {
protected:
    MainWindowLanguagesTest() : TempFileFixture(u"korvane_languages") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        test_support::StartControllerWindowTestState();
        SetDownloadMediaFolder(u"");
        CreateToolWindowLists();
        // Stored without the trailing delimiter; the media list test compares the download folder
        // with this same form.
        Global_user_ReadWrite_folder = ExcludeTrailingPathDelimiter(folder_);
        // The lambda holds this fixture's address, so TearDown takes the starter out again before
        // the fixture is gone.
        SetControllerToolStarter([this](tool_type tool, const std::vector<UnicodeString>& arguments) {
            started_.push_back({tool, arguments});
            return true;
        });
    }
    // The window goes first, while the lists, the association and the shell handle it was made
    // with are still in place; the global state is put back afterwards for the next test.
    void TearDown() override {
        form_.reset();
        SetControllerToolStarter(nullptr);
        SetPlainTextAssociation(nullptr);
        // The modified mark is dropped before the list is finished, so the finish call meets a
        // list with no pending changes.
        DownLoadsList().Modificado = false;
        FinishDownLoadsList();
        CustomTagList().Clear();
        LinguasKvane.Clear();
        FreeToolWindowLists();
        SetShellWnd(0);
        global_own_HWnd = 0;
        Global_user_ReadWrite_folder.clear();
        // One test fixes the random seed; without this the seed would stay fixed for the tests
        // that run after it.
        SetFixedRandomizeSeed(std::nullopt);
        TempFileFixture::TearDown();
    }

    void Make() {
        form_ = std::make_unique<TFormMainDec2019>(nullptr);
        ASSERT_FALSE(form_->TurnedAway());
    }
    // Saves to the path LanguageChoicesFile gives for the test's folder. A second call replaces
    // the earlier choices, which is how a test plays the part of the language chooser.
    void WriteChoices(std::initializer_list<Tfixed_lang_details32> languages) {
        TLinguaKvane list;
        for (const auto& language : languages)
            list.AddALanguage(language);
        ASSERT_TRUE(list.SavedToFile(LanguageChoicesFile(folder_)));
    }
    // The condition given to PumpUntil is never true, so messages are pumped for the full 20 ms
    // and the posted one can be handled before the caller checks its effects.
    void Post(std::uint32_t message, std::uint32_t wparam, std::int32_t lparam) {
        ASSERT_TRUE(PostMessage(form_->Handle(), message, wparam, lparam));
        PumpUntil([] { return false; }, std::chrono::milliseconds(20));
    }
    // Ids come back in the box's own order, so a position in the result is also the item index
    // that command 1230 expects.
    std::vector<std::uint32_t> BoxLcids() const {
        std::vector<std::uint32_t> lcids;
        const TStringList& items = form_->LanguageBox->Items();
        // Each item carries its language id in the object pointer itself; nothing is pointed to,
        // and the cast only turns the number back.
        for (int i = 0; i < items.Count(); ++i)
            lcids.push_back(static_cast<std::uint32_t>(reinterpret_cast<intptr_t>(items.Objects(i))));
        return lcids;
    }
    // What the status bar's language panel names.
    std::string LanguagePanel() const {
        return Utf16ToUtf8(form_->StatusBar->Bar().Panel(tusp_entries).Text);
    }
    // Without a selection the index is -1, which must not be used on the vector; 0 is returned
    // then, an id none of these tests uses.
    std::uint32_t ChosenLcid() const {
        const int index = form_->LanguageBox->ItemIndex();
        return index < 0 ? 0 : BoxLcids()[static_cast<std::size_t>(index)];
    }

    std::unique_ptr<TFormMainDec2019> form_;
    std::vector<Started> started_;
};

TEST_F(MainWindowLanguagesTest, ThePreferredLanguageIsChosenAndAToolCanChooseAnother) {
    WriteChoices({Lang(u"English", lang_instalada, 2057), Lang(u"Russian", lang_a_preferida, 1049),
                  Lang(u"German", lang_rank_2, 1031)});
    Make();
    const std::vector<std::uint32_t> lcids = BoxLcids();
    ASSERT_EQ(lcids.size(), 3u);
    EXPECT_EQ(ChosenLcid(), 1049u);
    EXPECT_EQ(CurrentLcid(), 1049u);
    // From the start the status bar names the language the choices made
    // the suite's.
    EXPECT_EQ(LanguagePanel().rfind("Russian", 0), 0u) << LanguagePanel();

    // The box's order is not assumed: German's place is looked up, and that index, not the
    // language id, is the value of the message.
    const auto german =
        static_cast<std::int32_t>(std::find(lcids.begin(), lcids.end(), 1031u) - lcids.begin());
    form_->ShowPage(mp_main_settings);
    // The low 16 bits of wparam hold the code 1230 and the high 16 bits the tool that sends it.
    // Another page is shown beforehand, so reaching the language page proves that the message did
    // it.
    Post(kMsgCommandWithValue, 1230u | tt_tindral << 16, german);
    EXPECT_EQ(ChosenLcid(), 1031u);
    EXPECT_EQ(CurrentLcid(), 1031u);
    EXPECT_EQ(form_->ActivePage(), mp_language_settings);
    // The status bar names the language the tool chose, as the page does.
    EXPECT_EQ(LanguagePanel().rfind("German", 0), 0u) << LanguagePanel();

    // One past the last language changes nothing.
    form_->ShowPage(mp_main_settings);
    Post(kMsgCommandWithValue, 1230u | tt_tindral << 16, 3);
    EXPECT_EQ(CurrentLcid(), 1031u);
    EXPECT_EQ(form_->ActivePage(), mp_main_settings);
}

TEST_F(MainWindowLanguagesTest, Command560RereadsTheChoicesAndEditLanguagesStartsTheChooser) {
    WriteChoices({Lang(u"English", lang_a_preferida, 2057)});
    Make();
    EXPECT_EQ(BoxLcids(), std::vector<std::uint32_t>{2057u});

    // The language chooser wrote new choices.
    WriteChoices({Lang(u"English", lang_instalada, 2057), Lang(u"Welsh", lang_a_preferida, 1106)});
    form_->ShowPage(mp_about);
    Post(kMsgCommand, 560u | tt_language_chooser << 16, 0);
    EXPECT_EQ(BoxLcids().size(), 2u);
    EXPECT_EQ(ChosenLcid(), 1106u);
    EXPECT_EQ(CurrentLcid(), 1106u);
    EXPECT_EQ(LanguagePanel().rfind("Welsh", 0), 0u) << LanguagePanel();
    EXPECT_EQ(form_->ActivePage(), mp_language_settings);
    // The names are joined by tabs, so a tab can be present only because the second language was
    // read.
    EXPECT_NE(UnicodeString(GetNamesOfFavouriteLanguages()).find(u'\t'), UnicodeString::npos);

    // Starts recorded so far are dropped, so the comparison below covers the button's click alone.
    started_.clear();
    form_->EditLanguagesButton->Click();
    EXPECT_EQ(started_, (std::vector<Started>{{tt_language_chooser, {}}}));
}

// No choices file is written here, so the one item has to come from the language stored in the
// text settings, which are therefore changed before the window is made.
TEST_F(MainWindowLanguagesTest, WithoutChoicesTheBoxHoldsTheCurrentLanguage) {
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    settings.language_info = Lang(u"Current", lang_instalada, 77);
    ASSERT_TRUE(SetTextSettings(settings));
    Make();
    ASSERT_EQ(form_->LanguageBox->Items().Count(), 1);
    EXPECT_EQ(form_->LanguageBox->Items()[0], u"Current");
    EXPECT_EQ(form_->LanguageBox->ItemIndex(), 0);
    EXPECT_EQ(CurrentLcid(), 77u);
}

TEST_F(MainWindowLanguagesTest, TheSayingMovesOnAtEveryResize) {
    Write(u"SAYINGS.TXT", "first saying\r\nsecond saying\r\nthird saying\r\n");
    SetFixedRandomizeSeed(3);
    Make();
    // The test program was just built: it is young enough for sayings.
    ASSERT_LE(form_->VersionAge(), kSayingsAgeLimit);
    const UnicodeString order[] = {u"first saying", u"second saying", u"third saying"};
    // The starting place is read, not assumed. With three sayings and a start of 2, the next one
    // is (2 + 1) % 3 = 0, back at the first.
    const int start = form_->Sayings().Current();
    ASSERT_EQ(form_->SayingsLabel->Caption(), order[start]);
    // The two calls together are expected to move the saying by one step, so the handler called
    // directly is what counts here.
    form_->resize(900, 600);
    form_->FormResize();
    EXPECT_EQ(form_->SayingsLabel->Caption(), order[(start + 1) % 3]);
    form_->FormResize();
    EXPECT_EQ(form_->SayingsLabel->Caption(), order[(start + 2) % 3]);
}

TEST_F(MainWindowLanguagesTest, TheMediaListIsReadFromTheUsersFolderAndClearedOnlyWithYes) {
    Write(u"clip.mp4", "video");
    const UnicodeString clip = Path(u"clip.mp4");
    // The list is plain text: a heading line that starts with a semicolon, then one line for each
    // file in the form "file -> address". The lookup below goes the other way, from address to
    // file.
    Write(u"downloaded_media_files.txt",
          "; KORVANE TOOLS\r\n" + Utf16ToUtf8(clip) + " -> https://example.org/c\r\n");
    Make();
    // No media folder was stored: the user's folder became it.
    EXPECT_EQ(UnicodeString(GetDownloadMediaFolder()), ExcludeTrailingPathDelimiter(folder_));
    EXPECT_EQ(DownLoadsList().AlreadyDownloaded(u"https://example.org/c"), clip);

    MessageBoxTestMode boxes;
    // Answers are used up in order: the first click meets No and the file stays, the second meets
    // Yes and it is deleted.
    boxes.QueueAnswers({mrNo, mrYes});
    form_->ClearDownloadsButton->Click();
    EXPECT_TRUE(FileExists(Path(u"downloaded_media_files.txt")));
    form_->ClearDownloadsButton->Click();
    EXPECT_FALSE(FileExists(Path(u"downloaded_media_files.txt")));
    ASSERT_EQ(boxes.Transcript().size(), 2u);
    EXPECT_NE(boxes.Transcript()[1].Text.find(u"downloaded_media_files.txt"), UnicodeString::npos);
}

TEST_F(MainWindowLanguagesTest, TheDefaultTagSetsMarkersAreAppliedWhenTheWindowShows) {
    TCustomTagList sets;
    // The braces empty every tag of both sets, so a tag not named below has no text.
    TCustomTagArray plain{}, chosen{};
    plain[tct_name] = u"plain";
    plain[tct_default] = u"NO";
    plain[tct_paragraph_begin] = u"<para>";
    chosen[tct_name] = u"tei";
    chosen[tct_default] = u"YES";
    chosen[tct_sentence_begin] = u"<s>";
    chosen[tct_paragraph_begin] = u"<p>";
    sets.Add(plain);
    sets.Add(chosen);
    ASSERT_TRUE(sets.SavedToText(folder_));
    Make();
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    // Making the window is not enough to apply the markers; this check before Show() proves that
    // showing it is what does so.
    ASSERT_NE(FixedWideText(settings.standard_markers[2].marker), u"<p>");

    form_->Show();
    PumpUntil([] { return false; }, std::chrono::milliseconds(20));
    // Sets count from 0, so the second one added, marked YES, has index 1.
    EXPECT_EQ(CustomTagList().default_set, 1);
    GetTextSettings(settings);
    EXPECT_EQ(FixedWideText(settings.standard_markers[0].marker), u"<s>");
    EXPECT_EQ(settings.standard_markers[1].auto_process, 1);
    EXPECT_EQ(FixedWideText(settings.standard_markers[2].marker), u"<p>");

    // Command 562 applies the set chosen since.
    CustomTagList().chosen_set = 0;
    Post(kMsgCommand, 562u | tt_shell << 16, 0);
    GetTextSettings(settings);
    EXPECT_EQ(FixedWideText(settings.standard_markers[2].marker), u"<para>");
    // The "plain" set has no sentence tag, so the marker left by the set before it has to
    // disappear: applying a set replaces old markers instead of merging with them.
    EXPECT_EQ(FixedWideText(settings.standard_markers[0].marker), u"");
    form_->hide();
}

// The test sets no association function itself, so files of other kinds are judged by what is in
// place once the window has been made. Of the three files only notes.asc may cause a start, as the
// recorded list shows.
TEST_F(MainWindowLanguagesTest, AFileTheDesktopOpensAsPlainTextGoesToTheAligner) {
    Make();
    Write(u"notes.asc", "plain words");
    Write(u"page.html", "<html></html>");
    Write(u"readme", "plain words");
    EXPECT_EQ(OpenFileFromOutside(Path(u"notes.asc")), tt_viewer_aligner);
    EXPECT_EQ(OpenFileFromOutside(Path(u"page.html")), tt_no_tool_at_all);
    EXPECT_EQ(OpenFileFromOutside(Path(u"readme")), tt_no_tool_at_all);
    EXPECT_EQ(started_, (std::vector<Started>{{tt_viewer_aligner, {Path(u"notes.asc")}}}));
}

} // namespace
} // namespace kn
