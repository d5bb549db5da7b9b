// The README's aligner route as a user meets it on a first start: the real
// program on an X server of the test's own with a window manager (at a
// laptop's 1366x768 and a netbook's 1024x600), the pair of texts the
// repository ships, its real file dialogs and boxes answered at the
// keyboard, no language chosen yet, this test the controller that answers
// the language question and the Language Chooser that adds French. What the
// window shows is looked at: its title, and the lines drawn in its grid
// after Edit data, its OK and Undo. The files saved are read back with the
// aligner's own reader.
#include "core/shell/kvane_minimal.h"
#include "genpack3/LinguasNoSistemaU.h"
#include "platform/testing/x_server_session.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "tindral/frame/tests/child_program_fixture.h"
#include "tools/alignview/tests/alignview_test_support.h"

#include <QImage>
#include <filesystem>

namespace kn {
namespace {

using L = std::vector<UnicodeString>;

struct ScreenSize {
    int width;
    int height;
};

std::string Named(const ::testing::TestParamInfo<ScreenSize>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// The dark pixels (text) of the picture's band between the two heights, as
// parts of its height: the grid's lines below the ribbon and the page tabs,
// above the status bar.
// Only the band's left part, as wide as the part of the picture's width,
// when `width` is below 1.
int InkBetween(const QImage& picture, double from, double to, double width = 1.0) {
    int ink = 0;
    const int top = static_cast<int>(picture.height() * from);
    const int bottom = static_cast<int>(picture.height() * to);
    const int right = static_cast<int>(picture.width() * width);
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < right; ++x)
            if (qGray(picture.pixel(x, y)) < 110)
                ++ink;
    return ink;
}

// The part of the window's width that the grid's column of line numbers
// ("1 (E)", "1 (F)") takes at its left.
constexpr double kNumberColumn = 0.04;

// The pixels of that band that are dark (text) in one picture and not in
// the other: few while both show the same numbers there, many when the
// lines' own text has moved into the band.
int InkDifferingInTheNumberColumn(const QImage& one, const QImage& other, double from, double to) {
    if (one.size() != other.size())
        return one.width() * one.height();
    int differing = 0;
    const int right = static_cast<int>(one.width() * kNumberColumn);
    for (int y = static_cast<int>(one.height() * from); y < static_cast<int>(one.height() * to); ++y)
        for (int x = 0; x < right; ++x)
            if ((qGray(one.pixel(x, y)) < 110) != (qGray(other.pixel(x, y)) < 110))
                ++differing;
    return differing;
}

class AlignviewOnXServer : public test_support::UtilityProgramFixture,
                           public ::testing::WithParamInterface<ScreenSize> {
protected:
    AlignviewOnXServer() : UtilityProgramFixture("alignview-x"), x_(GetParam().width, GetParam().height) {}
    void SetUp() override {
        UtilityProgramFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The controller answers the language question the way the suite's
        // does: the language chosen among the favourites becomes the text
        // settings' language (none for a place it does not list), and the
        // tool hears that it may go on.
        DeallocateHWnd(controller_);
        controller_ = AllocateHWnd([this](TMessage& m) { ControllerHears(m); });
        ASSERT_NE(controller_, 0u);
        SetShellWnd(controller_);
        SetActiveMainToolWindow(tt_shell, controller_);
        // A first start: no language chosen, the suite in English.
        LinguasKvane.Clear();
        SetNamesOfFavouriteLanguages(u"");
        TTextsett_rec32 settings{};
        GetTextSettings(settings);
        settings.language_info = test_support::Language(1033, u"English");
        SetTextSettings(settings);

        for (const char* name : {"english.txt", "french.txt"})
            std::filesystem::copy_file(std::string(KN_ALIGNVIEW_SAMPLES "/") + name, Path(name));
        std::filesystem::create_directories(Path("shots"));
        const std::string why = x_.Start();
        ASSERT_TRUE(why.empty()) << "the test needs an X server of its own: " << why;
    }
    void TearDown() override {
        EndProgram();
        UtilityProgramFixture::TearDown();
        x_.Stop();
    }

    void ControllerHears(TMessage& m) {
        received_.push_back(m);
        if (m.Msg != kMsgCommandWithValue || (m.WParam & 0xFFFF) != 1230)
            return;
        if (m.LParam >= 0 && static_cast<std::size_t>(m.LParam) < favourites_.size()) {
            TTextsett_rec32 settings{};
            GetTextSettings(settings);
            settings.language_info = favourites_[static_cast<std::size_t>(m.LParam)];
            SetTextSettings(settings);
            languages_chosen_.push_back(favourites_[static_cast<std::size_t>(m.LParam)].lcid);
        } else {
            languages_chosen_.push_back(0);
        }
        PostMessage(GetActiveMainToolWindow(tt_viewer_aligner), kMsgCommand, 701, 0);
    }
    // What the Language Chooser does when French is added and it closes:
    // the choices saved in the settings folder, the favourites named.
    void ChooserAddsFrench() {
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
    }

    // Starts the aligner on the X server with the file and the driver's
    // steps; its main window, once its title is the one expected.
    std::string StartAligner(const std::string& file, const std::string& title, const std::string& steps) {
        status_.reset();
        Write("driver.txt", steps);
        // On the test's X server, whatever display this process was given.
        pid_ = x_.StartProgram(Utf16ToUtf8(ProgramFolder()) + "alignview", {Path(file)},
                               {"KORVANE_TEST_DRIVER=" + folder_ + "/driver.txt"});
        if (pid_ == 0) {
            ADD_FAILURE() << "the aligner could not be started";
            return {};
        }
        std::string main;
        test_support::PumpUntil(
            [&] {
                for (const std::string& id : x_.ShownWindows(pid_))
                    if (x_.WindowName(id) == title) {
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
    // Open (Ctrl+O) with a document shown: "No" (in this window), then the
    // file's path typed into the open dialog. While the dialog is up the
    // document is closed: the title names none.
    void OpenInThisWindow(const std::string& main, const std::string& file) {
        ASSERT_TRUE(x_.Keys(main, {"ctrl+o"}));
        const std::string question = NextWindow(main, "new window for " + file);
        ASSERT_FALSE(question.empty());
        ASSERT_TRUE(x_.Keys(question, {"alt+n"}));
        ASSERT_TRUE(x_.WaitForWindowGone(pid_, question));
        const std::string dialog = NextWindow(main, "open " + file);
        ASSERT_FALSE(dialog.empty());
        EXPECT_EQ(x_.WindowName(main), "Aligner") << "while the open dialog is up";
        ASSERT_TRUE(x_.Keys(dialog, {"ctrl+a"}));
        ASSERT_TRUE(x_.Type(dialog, Path(file)));
        ASSERT_TRUE(x_.Keys(dialog, {"Return"}));
        ASSERT_TRUE(x_.WaitForWindowGone(pid_, dialog));
    }
    // The language box's list, which Edit | Change language (the driver's
    // next step, once said go) drops: the language typed, Enter, and the
    // "Change language" question answered OK; the language the controller
    // was told (0 for one it does not list).
    std::uint32_t ChooseLanguage(const std::string& main, const std::string& go,
                                 const std::string& language) {
        const std::size_t before = languages_chosen_.size();
        Go(main, go);
        const std::string list = NextWindow(main, "change language");
        if (list.empty())
            return 0;
        EXPECT_TRUE(x_.Xdotool({"type", "--delay", "30", language}));
        EXPECT_TRUE(x_.Xdotool({"key", "Return"}));
        const std::string question = NextWindow(main, "change to " + language);
        if (question.empty())
            return 0;
        EXPECT_TRUE(x_.Keys(question, {"Return"}));
        EXPECT_TRUE(test_support::PumpUntil([&] { return languages_chosen_.size() > before; })) << Shown();
        EXPECT_TRUE(x_.WaitForWindowGone(pid_, question));
        return languages_chosen_.size() > before ? languages_chosen_.back() : 0;
    }
    // Whether the main window's title (as the window manager shows it)
    // comes to be the text, no earlier file's name beside it.
    bool TitleBecomes(const std::string& main, const std::string& title) {
        return test_support::PumpUntil([&] { return x_.WindowName(main) == title; },
                                       std::chrono::seconds(10));
    }
    void Exit(const std::string& main) {
        ASSERT_TRUE(x_.Keys(main, {"alt+x"}));
        EXPECT_TRUE(WaitForEnd(std::chrono::seconds(30))) << "the aligner did not end on Exit";
        EXPECT_EQ(ExitStatus(), 0);
    }
    std::string Path(const std::string& name) const { return folder_ + "/" + name; }
    // The driver's step that holds the steps after it until the test, at
    // the keyboard, says go; and the saying, once the main window has the
    // keyboard (a list a command opens would close when the window manager
    // gave the focus to the window only then).
    std::string Await(const std::string& name) const { return "wait-file " + Path("go-" + name) + " 90\n"; }
    void Go(const std::string& main, const std::string& name) {
        ASSERT_TRUE(x_.Xdotool({"windowactivate", "--sync", main}));
        Write("go-" + name, "");
    }
    std::string Shot(const std::string& name) const { return Path("shots/" + name + ".png"); }
    // The picture the driver saves of the main window, once it is there.
    QImage Picture(const std::string& name) {
        EXPECT_TRUE(test_support::PumpUntil([&] { return std::filesystem::exists(Shot(name)); },
                                            std::chrono::seconds(30)))
            << name;
        QImage picture;
        test_support::PumpUntil([&] { return picture.load(QString::fromStdString(Shot(name))); },
                                std::chrono::seconds(5));
        return picture;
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

    test_support::XServerSession x_;
    std::vector<Tfixed_lang_details32> favourites_;
    std::vector<std::uint32_t> languages_chosen_;
    std::vector<std::string> shown_;
};

const L kEnglish{u"The lighthouse keeper climbed the stairs at dusk.", u"He lit the great lamp.",
                 u"Ships passed the rocks in safety all night.", u"At dawn he put the lamp out.",
                 u"Then he slept."};
const L kFrench{u"Le gardien du phare monta l\u2019escalier au cr\u00e9puscule.",
                u"Il alluma la grande lampe.",
                u"Les navires pass\u00e8rent les rochers sans danger toute la nuit.",
                u"\u00c0 l\u2019aube, il \u00e9teignit la lampe et s\u2019endormit."};

TEST_P(AlignviewOnXServer, TheReadmesRouteRunsOnAFirstStartWithTheShippedPair) {
    const std::string steps =
        Await("first") + "menu 164\n" + Await("french") + "menu 164\n" + Await("merge") + "menu 78\n" +
        Await("edit") + "grab " + Shot("before") + "\nmenu 23\n" + Await("editor") + "grab " +
        Shot("editor") + "\npress ButtonOK\ngrab " + Shot("ok") + "\n" + Await("undone") + "grab " +
        Shot("undo") + "\npage paragraphs\npage sentences\ngrab " + Shot("pages") + "\n";
    // Open "english.txt": a new document, unsaved.
    std::string main = StartAligner("english.txt", "unsaved", steps);
    ASSERT_FALSE(main.empty()) << "the aligner showed no window titled \"unsaved\" for english.txt";
    // On a first start the language box lists the suite's own language.
    EXPECT_EQ(ChooseLanguage(main, "first", "English"), 0u) << Shown();
    Save(main, "");
    EXPECT_TRUE(TitleBecomes(main, Path("english.ali"))) << x_.WindowName(main);

    // Open "french.txt" (No: in this window).
    OpenInThisWindow(main, "french.txt");
    EXPECT_TRUE(TitleBecomes(main, "unsaved")) << x_.WindowName(main);
    // French is added in the Language Chooser, and chosen in the box.
    ChooserAddsFrench();
    EXPECT_EQ(ChooseLanguage(main, "french", "French"), 1036u) << Shown();
    Save(main, "french");
    EXPECT_TRUE(TitleBecomes(main, Path("french.ali"))) << x_.WindowName(main);

    // Open "english.ali" and merge "french.ali" into it (its path typed
    // into the open dialog): a new document again.
    OpenInThisWindow(main, "english.ali");
    EXPECT_TRUE(TitleBecomes(main, Path("english.ali"))) << x_.WindowName(main);
    Go(main, "merge");
    const std::string merge = NextWindow(main, "merge with");
    ASSERT_FALSE(merge.empty());
    ASSERT_TRUE(x_.Keys(merge, {"ctrl+a"}));
    ASSERT_TRUE(x_.Type(merge, Path("french.ali")));
    ASSERT_TRUE(x_.Keys(merge, {"Return"}));
    ASSERT_TRUE(x_.WaitForWindowGone(pid_, merge));
    EXPECT_TRUE(TitleBecomes(main, "unsaved")) << x_.WindowName(main);

    // Edit | Edit data shows the current line in the editor; a new text
    // typed and OK; Ctrl+Z puts the line back. The grid shows its lines
    // throughout, with their numbers.
    Go(main, "edit");
    const std::string editor = NextWindow(main, "edit data");
    ASSERT_FALSE(editor.empty());
    ASSERT_TRUE(x_.Keys(editor, {"ctrl+a"}));
    ASSERT_TRUE(x_.Type(editor, "Changed."));
    Write("go-editor", "");
    ASSERT_TRUE(x_.WaitForWindowGone(pid_, editor)) << "the editor's OK did not close it";
    ASSERT_TRUE(x_.Keys(main, {"ctrl+z"}));
    Write("go-undone", "");
    const QImage pages = Picture("pages");
    ASSERT_FALSE(pages.isNull());
    // The lines, as a page change draws them, against what the window
    // showed with the editor up, after its OK and after Undo.
    const int drawn = InkBetween(pages, 0.3, 0.9);
    EXPECT_GT(drawn, 300) << "the grid shows no lines even after a page change";
    // The line numbers as they were before the editor opened.
    const QImage before = Picture("before");
    ASSERT_FALSE(before.isNull());
    const int numbers = InkBetween(before, 0.3, 0.9, kNumberColumn);
    EXPECT_GT(numbers, 50) << "the grid shows no line numbers before the editor opens";
    EXPECT_LT(InkDifferingInTheNumberColumn(pages, before, 0.3, 0.9), numbers / 4)
        << "after a page change the line numbers are not as before";
    for (const char* moment : {"editor", "ok", "undo"}) {
        const QImage picture = Picture(moment);
        ASSERT_FALSE(picture.isNull()) << moment;
        EXPECT_GT(InkBetween(picture, 0.3, 0.9), drawn / 2)
            << moment << ": the grid is blank (" << Shot(moment) << ")";
        EXPECT_LT(InkDifferingInTheNumberColumn(picture, before, 0.3, 0.9), numbers / 4)
            << moment << ": the line numbers are not as before (" << Shot(moment) << ")";
    }

    Save(main, "");
    EXPECT_TRUE(TitleBecomes(main, Path("english+french.ali"))) << x_.WindowName(main);
    Exit(main);

    // The pair reopens with every line of both languages, the edit undone.
    const Aligned pair = ReadBack(Path("english+french.ali"));
    EXPECT_EQ(pair.lines, (std::vector<L>{kEnglish, kFrench})) << Shown();
    EXPECT_EQ(pair.languages, (std::vector<std::uint32_t>{1033, 1036}));
}

INSTANTIATE_TEST_SUITE_P(Screens, AlignviewOnXServer,
                         ::testing::Values(ScreenSize{1366, 768}, ScreenSize{1024, 600}), Named);

} // namespace
} // namespace kn
