// The README's aligner route as a user meets it: the real program on an X
// server of the test's own with a window manager, its real file dialogs and
// boxes answered at the keyboard (the name typed into the name box, Enter
// pressed), this test the controller that answers the language question.
// The files saved are read back with the aligner's own reader.
#include "core/shell/kvane_minimal.h"
#include "genpack3/LinguasNoSistemaU.h"
#include "platform/testing/x_server_session.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "tindral/frame/tests/child_program_fixture.h"
#include "tools/alignview/tests/alignview_test_support.h"

#include <filesystem>

namespace kn {
namespace {

using L = std::vector<UnicodeString>;

class AlignviewOnXServer : public test_support::UtilityProgramFixture {
protected:
    AlignviewOnXServer() : UtilityProgramFixture("alignview-x") {}
    void SetUp() override {
        UtilityProgramFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The controller answers the language question the way the suite's
        // does: the language chosen among the favourites becomes the text
        // settings' language, and the tool hears that it may go on.
        DeallocateHWnd(controller_);
        controller_ = AllocateHWnd([this](TMessage& m) { ControllerHears(m); });
        ASSERT_NE(controller_, 0u);
        SetShellWnd(controller_);
        SetActiveMainToolWindow(tt_shell, controller_);

        LinguasKvane.Clear();
        LinguasKvane.AddALanguage(test_support::Language(1033, u"English"));
        LinguasKvane.AddALanguage(test_support::Language(1036, u"French"));
        const UnicodeString choices = Utf8ToUtf16(folder_ + "/rw/KN8_language_choices.ini");
        ASSERT_TRUE(LinguasKvane.SavedToFile(choices));
        // The favourites as the controller gives them: the languages of the
        // settings' file, as read from it.
        LinguasKvane.Clear();
        ASSERT_TRUE(LinguasKvane.LoadedFromFile(choices));
        SetNamesOfFavouriteLanguages(LinguasKvane.GetNamesOfALLLanguages().c_str());
        for (int i = 0; i < LinguasKvane.Count(); ++i)
            favourites_.push_back(LinguasKvane.Items(i).data);
        LinguasKvane.Clear();
        TTextsett_rec32 settings{};
        GetTextSettings(settings);
        settings.language_info = test_support::Language(1033, u"English");
        SetTextSettings(settings);

        Write("english.txt", "One. Two.\r\nThree.\r\n");
        Write("french.txt", "Un. Deux trois.\r\n");
        const std::string why = x_.Start();
        ASSERT_TRUE(why.empty()) << "the test needs an X server of its own: " << why;
    }
    void TearDown() override {
        UtilityProgramFixture::TearDown();
        x_.Stop();
    }

    void ControllerHears(TMessage& m) {
        received_.push_back(m);
        if (m.Msg != kMsgCommandWithValue || (m.WParam & 0xFFFF) != 1230)
            return;
        if (m.LParam < 0 || static_cast<std::size_t>(m.LParam) >= favourites_.size())
            return;
        TTextsett_rec32 settings{};
        GetTextSettings(settings);
        settings.language_info = favourites_[static_cast<std::size_t>(m.LParam)];
        SetTextSettings(settings);
        languages_chosen_.push_back(favourites_[static_cast<std::size_t>(m.LParam)].lcid);
        PostMessage(GetActiveMainToolWindow(tt_viewer_aligner), kMsgCommand, 701, 0);
    }

    // Starts the aligner on the X server with the file and the driver's
    // steps (menu commands the user clicks); its main window, once it shows
    // the file's name.
    std::string StartAligner(const std::string& file, const std::string& steps = {}) {
        status_.reset();
        Write("driver.txt", steps);
        std::vector<std::string> environment;
        if (!steps.empty())
            environment.push_back("KORVANE_TEST_DRIVER=" + folder_ + "/driver.txt");
        // On the test's X server, whatever display this process was given.
        pid_ = x_.StartProgram(Utf16ToUtf8(ProgramFolder()) + "alignview", {Path(file)}, environment);
        if (pid_ == 0) {
            ADD_FAILURE() << "the aligner could not be started";
            return {};
        }
        std::string main;
        test_support::PumpUntil(
            [&] {
                for (const std::string& id : x_.ShownWindows(pid_))
                    if (x_.WindowName(id).find(file) != std::string::npos) {
                        main = id;
                        return true;
                    }
                return Ended();
            },
            std::chrono::seconds(60));
        return main;
    }
    // The next window the aligner shows besides its main window (a dialog,
    // a box or a list), named.
    std::string NextWindow(const std::string& main, const std::string& step) {
        const std::string window = x_.WaitForNewWindow(pid_, {main});
        if (window.empty()) {
            std::string windows;
            for (const std::string& id : x_.ShownWindows(pid_))
                windows += " [" + x_.WindowName(id) + "]";
            ADD_FAILURE() << "no window came for: " << step << "; the aligner shows" << windows;
        }
        if (!window.empty())
            shown_.push_back(step + ": " + x_.WindowName(window));
        return window;
    }
    // Save (Ctrl+F2): the name typed over the one proposed (or the proposal
    // taken as it is), Enter; the box that tells of the saving answered.
    void Save(const std::string& main, const std::string& typed) {
        ASSERT_TRUE(x_.Keys(main, {"ctrl+F2"}));
        const std::string dialog = NextWindow(main, "save as " + typed);
        ASSERT_FALSE(dialog.empty());
        if (!typed.empty()) {
            ASSERT_TRUE(x_.Keys(dialog, {"ctrl+a"}));
            ASSERT_TRUE(x_.Type(dialog, typed));
        }
        ASSERT_TRUE(x_.Keys(dialog, {"Return"}));
        ASSERT_TRUE(x_.WaitForWindowGone(pid_, dialog)) << "the save dialog stayed";
        const std::string box = NextWindow(main, "saved " + typed);
        ASSERT_FALSE(box.empty());
        ASSERT_TRUE(x_.Keys(box, {"Return"}));
        ASSERT_TRUE(x_.WaitForWindowGone(pid_, box));
    }
    // Whether the main window's title (as the window manager shows it)
    // comes to be the file's path alone, no earlier file's name beside it.
    bool TitleBecomes(const std::string& main, const std::string& file) {
        return test_support::PumpUntil([&] { return x_.WindowName(main) == Path(file); },
                                       std::chrono::seconds(10));
    }
    void Exit(const std::string& main) {
        ASSERT_TRUE(x_.Keys(main, {"alt+x"}));
        EXPECT_TRUE(WaitForEnd(std::chrono::seconds(30))) << "the aligner did not end on Exit";
        EXPECT_EQ(ExitStatus(), 0);
    }
    std::string Path(const std::string& name) const { return folder_ + "/" + name; }
    // The driver's step that holds the menu commands after it until the
    // test, at the keyboard, says go; and the saying, once the main window
    // has the keyboard (a list the command opens would close when the
    // window manager gave the focus to the window only then).
    std::string Await(const std::string& name) const { return "wait-file " + Path("go-" + name) + " 60\n"; }
    void Go(const std::string& main, const std::string& name) {
        ASSERT_TRUE(x_.Xdotool({"windowactivate", "--sync", main}));
        Write("go-" + name, "");
    }
    std::string Shown() const {
        std::string all;
        for (const std::string& line : shown_)
            all += line + "\n";
        return all;
    }
    // The saved file read back as the aligner opens it: the sentences of
    // each language and the languages' numbers.
    struct Aligned {
        std::vector<L> lines;
        std::vector<std::uint32_t> languages;
    };
    static Aligned ReadBack(const std::string& path) {
        Aligned read;
        T_WholeViewerHolder doc(nullptr, nullptr, 2, nullptr, nullptr, nullptr, {}, lt_aligner_list);
        if (doc.ReadWholeFromFile(Utf8ToUtf16(path), tt_viewer_aligner).b1 == 0)
            return read;
        for (int l = 0; l < doc.DataManager->languages; ++l) {
            read.lines.push_back(test_support::AllLines(doc.DataManager->Lines(tat_sents, l)));
            read.languages.push_back(doc.DataManager->Rec(tat_sents, l).lang_and_fname_RTL.language.lcid);
        }
        return read;
    }
    static bool HasAlignedHeader(const std::string& path) {
        const std::string bytes = test_support::ReadWholeFile(path);
        return bytes.find("Aligner List32") != std::string::npos ||
               bytes.find(test_support::Utf16Bytes("Aligner List32")) != std::string::npos;
    }

    test_support::XServerSession x_;
    std::vector<Tfixed_lang_details32> favourites_;
    std::vector<std::uint32_t> languages_chosen_;
    std::vector<std::string> shown_;
};

TEST_F(AlignviewOnXServer, TheReadmesRouteGivesAnAlignedPairThatReopensWhole) {
    // Open "english.txt" and Save it, taking the name proposed.
    std::string main = StartAligner("english.txt");
    ASSERT_FALSE(main.empty()) << "the aligner showed no window for english.txt";
    EXPECT_TRUE(TitleBecomes(main, "english.txt")) << x_.WindowName(main);
    Save(main, "");
    EXPECT_TRUE(TitleBecomes(main, "english.ali")) << x_.WindowName(main);
    EXPECT_TRUE(HasAlignedHeader(Path("english.ali"))) << Shown();
    EXPECT_EQ(ReadBack(Path("english.ali")).lines, (std::vector<L>{{u"One.", u"Two.", u"Three."}}));
    Exit(main);

    // Open "french.txt", choose "French" (Edit | Change language lists the
    // languages), Save it typing its name.
    main = StartAligner("french.txt", Await("language") + "menu 164\n");
    ASSERT_FALSE(main.empty());
    Go(main, "language");
    const std::string list = NextWindow(main, "change language");
    ASSERT_FALSE(list.empty());
    ASSERT_TRUE(x_.Xdotool({"type", "--delay", "30", "French"}));
    ASSERT_TRUE(x_.Xdotool({"key", "Return"}));
    const std::string question = NextWindow(main, "change to French");
    ASSERT_FALSE(question.empty());
    ASSERT_TRUE(x_.Keys(question, {"Return"}));
    const bool chosen = test_support::PumpUntil([&] { return !languages_chosen_.empty(); });
    ASSERT_TRUE(chosen) << Shown();
    EXPECT_EQ(languages_chosen_, std::vector<std::uint32_t>{1036});
    ASSERT_TRUE(x_.WaitForWindowGone(pid_, question));
    EXPECT_TRUE(TitleBecomes(main, "french.txt")) << x_.WindowName(main);
    Save(main, "french");
    EXPECT_TRUE(TitleBecomes(main, "french.ali")) << x_.WindowName(main);
    EXPECT_TRUE(HasAlignedHeader(Path("french.ali"))) << Shown();
    const Aligned french = ReadBack(Path("french.ali"));
    EXPECT_EQ(french.lines, (std::vector<L>{{u"Un.", u"Deux trois."}}));
    EXPECT_EQ(french.languages, std::vector<std::uint32_t>{1036});
    Exit(main);

    // Open "english.ali" and merge "french.ali" into it (its path typed into
    // the open dialog); Save proposes "english+french.ali".
    main = StartAligner("english.ali", Await("merge") + "menu 78\n" + Await("edit") + "menu 23\n");
    ASSERT_FALSE(main.empty());
    Go(main, "merge");
    const std::string merge = NextWindow(main, "merge with");
    ASSERT_FALSE(merge.empty());
    ASSERT_TRUE(x_.Keys(merge, {"ctrl+a"}));
    ASSERT_TRUE(x_.Type(merge, Path("french.ali")));
    ASSERT_TRUE(x_.Keys(merge, {"Return"}));
    ASSERT_TRUE(x_.WaitForWindowGone(pid_, merge));
    // Edit | Edit data shows the current line in the editor; closed by the
    // window manager (Alt+F4), every line stays.
    Go(main, "edit");
    const std::string editor = NextWindow(main, "edit data");
    ASSERT_FALSE(editor.empty());
    ASSERT_TRUE(x_.Keys(editor, {"alt+F4"}));
    ASSERT_TRUE(x_.WaitForWindowGone(pid_, editor));
    Save(main, "");
    EXPECT_TRUE(TitleBecomes(main, "english+french.ali")) << x_.WindowName(main);
    EXPECT_TRUE(HasAlignedHeader(Path("english+french.ali"))) << Shown();
    Exit(main);

    // The pair reopens with every line of both languages.
    const Aligned pair = ReadBack(Path("english+french.ali"));
    EXPECT_EQ(pair.lines, (std::vector<L>{{u"One.", u"Two.", u"Three."}, {u"Un.", u"Deux trois."}}));
    EXPECT_EQ(pair.languages, (std::vector<std::uint32_t>{1033, 1036}));
    // Every file saved has a name the aligner reads back as aligned.
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
        EXPECT_EQ(entry.path().filename().string().find('['), std::string::npos) << entry.path();
}

} // namespace
} // namespace kn
