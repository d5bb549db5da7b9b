// The main road, end to end: the real program started offscreen with a
// dialog script and the test driver, this test registered as the
// controller. Two subtitle files become aligned files, the second is merged
// into the first and the result saved and read back.
#include "genpack3/LinguasNoSistemaU.h"
#include "tindral/frame/tests/child_program_fixture.h"
#include "tools/alignview/tests/alignview_test_support.h"

#include <QImage>
#include <filesystem>

namespace kn {
namespace {

class AlignviewProgramTest : public test_support::UtilityProgramFixture {
protected:
    AlignviewProgramTest() : UtilityProgramFixture("alignview-road") {}
    void SetUp() override {
        UtilityProgramFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The languages the subtitles' extensions name.
        LinguasKvane.Clear();
        LinguasKvane.AddALanguage(test_support::Language(1033, u"English"));
        LinguasKvane.AddALanguage(test_support::Language(1036, u"French"));
        ASSERT_TRUE(LinguasKvane.SavedToFile(Utf8ToUtf16(folder_ + "/rw/KN8_language_choices.ini")));
        LinguasKvane.Clear();
        Write("film.en_srt", Subtitle({"<start=00:00:01.000>", "Hello there.", "How are you?",
                                       "<start=00:00:04.000>", "Fine."}));
        Write("film.fr_srt", Subtitle({"<start=00:00:01.000>", "Bonjour.", "<start=00:00:02.500>",
                                       "Comment \xC3\xA7"
                                       "a va ?",
                                       "<start=00:00:04.000>", "Bien."}));
    }
    static std::string Subtitle(std::initializer_list<const char*> lines) {
        std::string text = "\xEF\xBB\xBF";
        for (const char* line : lines)
            text += std::string(line) + "\r\n";
        return text;
    }
    // Runs the aligner with the argument, the dialogs' answers and the
    // driver's steps to its end; its exit status.
    int Run(const std::string& argument, const std::string& dialogs, const std::string& steps,
            bool shows_data = true) {
        received_.clear();
        status_.reset();
        Write("dialogs.txt", dialogs);
        Write("driver.txt", steps);
        StartProgram("alignview", {argument},
                     {"KORVANE_DIALOG_SCRIPT=" + folder_ + "/dialogs.txt",
                      "KORVANE_DIALOG_TRANSCRIPT=" + folder_ + "/transcript.txt",
                      "KORVANE_TEST_DRIVER=" + folder_ + "/driver.txt"});
        EXPECT_TRUE(WaitForEnd(std::chrono::seconds(60))) << Transcript();
        EXPECT_NE(Transcript().find("end: 0 answers and 0 file names left unused"), std::string::npos)
            << Transcript();
        // The window tells the controller when it holds data and when it is
        // empty again.
        if (shows_data) {
            EXPECT_TRUE(Told(4601)) << argument;
            EXPECT_TRUE(Told(4600)) << argument;
        }
        return ExitStatus();
    }
};

TEST_F(AlignviewProgramTest, TwoSubtitlesAreAlignedMergedSavedAndReadBack) {
    const std::string d = folder_;
    // The sentences page shows first; the status bar counts its lines.
    EXPECT_EQ(Run(d + "/film.en_srt", "Yes\nfile " + d + "/en.ali\nOK\n",
                  "wait-status 0 5 entries 30\nmenu 1\nclose\n"),
              0);
    EXPECT_EQ(Run(d + "/film.fr_srt", "No\nfile " + d + "/fr.ali\nOK\n",
                  "wait-status 0 5 entries 30\nmenu 1\nclose\n"),
              0);
    const std::string picture = KN_ALIGNVIEW_SHOTS "/alignview-main.png";
    std::filesystem::create_directories(KN_ALIGNVIEW_SHOTS);
    std::filesystem::remove(picture);
    EXPECT_EQ(Run(d + "/en.ali", "file " + d + "/fr.ali\nfile " + d + "/en+fr.ali\nOK\n",
                  "wait-status 0 5 entries 30\nmenu 78\nmenu 1\ngrab " + picture + "\nclose\n"),
              0);
    const std::string transcript = Transcript();
    EXPECT_NE(transcript.find("en+fr.ali"), std::string::npos) << transcript;

    current_tool_var = tt_viewer_aligner;
    T_WholeViewerHolder doc(nullptr, nullptr, 2, nullptr, nullptr, nullptr, {}, lt_aligner_list);
    ASSERT_NE(doc.ReadWholeFromFile(Utf8ToUtf16(d + "/en+fr.ali"), tt_viewer_aligner).b1, 0);
    EXPECT_EQ(doc.MainFile.ListType, lt_aligner_list);
    ASSERT_EQ(doc.languages_in_use(), 2);
    auto& store = *doc.DataManager;
    EXPECT_EQ(store.Rec(tat_paras, 0).lang_and_fname_RTL.language.lcid, 1033u);
    EXPECT_EQ(store.Rec(tat_paras, 1).lang_and_fname_RTL.language.lcid, 1036u);
    for (int lang : {0, 1}) {
        ASSERT_GT(store.Lines(tat_paras, lang).Count(), 0);
        EXPECT_EQ(store.Lines(tat_paras, lang)[0].rfind(u"<start=00:00:01.000>", 0), 0u)
            << Utf16ToUtf8(store.Lines(tat_paras, lang)[0]);
    }
    const QImage image(QString::fromStdString(picture));
    EXPECT_FALSE(image.isNull()) << picture;
}

TEST_F(AlignviewProgramTest, WithoutTheTimingsFileTheUserMayStop) {
    const std::string d = folder_;
    // Stopping at the warning leaves no document.
    EXPECT_EQ(Run(d + "/film.fr_srt", "No\nCancel\nOK\n", "close\n", false), 0);
    EXPECT_NE(Transcript().find("film.timings not found"), std::string::npos) << Transcript();
    EXPECT_EQ(Transcript().find(d + "/film.timings"), std::string::npos) << Transcript();
    // Going on gives the French text as one paragraph; the sentences page
    // shows its three sentences.
    EXPECT_EQ(Run(d + "/film.fr_srt", "No\nOK\n", "wait-status 0 3 entries 30\nclose\n"), 0);
}

// Save and Close given at once, while the text of the command line is
// still opening (its lines read and measured), wait for the opening: the
// whole text is saved and the program ends without a crash. The text is
// longer than the limit set for names in saved files, and reopens whole.
TEST_F(AlignviewProgramTest, SaveAndCloseGivenWhileTheTextOpensWaitForIt) {
    const std::string d = folder_;
    std::string text;
    constexpr int kParagraphs = 300;
    for (int i = 0; i < kParagraphs; ++i)
        text += "Paragraph " + std::to_string(i) + " has a first sentence. And a second one here.\r\n";
    Write("long.txt", text);
    for (int run = 0; run < 3; ++run) {
        const std::string saved = d + "/long" + std::to_string(run) + ".ali";
        EXPECT_EQ(Run(d + "/long.txt", "file " + saved + "\nOK\n", "menu 1\nclose\n"), 0) << run;
        // The saved file reopens with every sentence: the sentences page
        // counts them.
        EXPECT_EQ(Run(saved, "", "wait-status 0 " + std::to_string(2 * kParagraphs) + " entries 30\nclose\n"),
                  0)
            << run;
    }
}

} // namespace
} // namespace kn
