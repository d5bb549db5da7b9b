// The source-text viewer: a hit's file offset shown on the right character,
// key words coloured and stepped through, tags greyed, the key-word section
// split off, and the bookmark keys.
#include "components/richtext/RicheditSourceTextU.h"
#include "genpack1/Useful_classes_base.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/qt_application.h"
#include "platform/ui/qt/styled_controls_extra.h"

#include <QKeyEvent>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace kn {
namespace {

// The language the files are loaded as; it is the Windows identifier for US English.
constexpr uint32_t kEnglish = 0x0409;
// The colour a greyed tag character is expected to have. Its three channels are equal, so the
// order of red and blue does not matter.
constexpr TColor kSilver = 0xC0C0C0;

// Each test gets a fresh folder for the files it loads. The process number in the folder's name
// keeps two test processes running at once from deleting each other's files.
class SourceTextViewer : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs the application object before the first widget is built, and the tests build
        // their viewers after this.
        TestWidgetApplication("richtext_tests");
        folder_ = std::filesystem::temp_directory_path() / ("kn_source_viewer_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder_);
        // This state belongs to the whole process, not to a viewer. Calling Stop() leaves it at
        // panic_stop_at_EOF, and without the reset later tests in the process would start with it.
        global_panic_state = panic_no_panic;
    }

    // Binary mode keeps CR and LF as given, which matters because the tests count byte offsets.
    // The stream is a temporary, so the file is closed and complete before the path is returned.
    UnicodeString Write(const std::string& name, const std::string& bytes) {
        const auto path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return Utf8ToUtf16(path.string());
    }

    // The words go in as they are given, and a word's place here is the number the viewer reports
    // for it: with {cat, dog}, cat is 0 and dog is 1.
    static std::unique_ptr<TSimpleSearchlist> KeyWords(std::initializer_list<UnicodeString> words) {
        auto list = std::make_unique<TSimpleSearchlist>(DefaultSimpleSearchSettings());
        for (UnicodeString word : words) {
            TSearchContextRec rec;
            rec.mainwd.flags = FlagsFromSW(word);
            rec.mainwd.wd = word;
            list->AddOne(rec);
        }
        return list;
    }

    // 'B' for each bold position, '.' for the others.
    static std::string BoldMap(const TQtRichEdit& edit) {
        std::string map;
        for (int32_t i = 0; i < edit.GetTextLen(); ++i)
            map += (edit.CharFormatAt(i).dwEffects & CFE_BOLD) != 0 ? 'B' : '.';
        return map;
    }

    std::filesystem::path folder_;
};

// Each case goes from a byte offset in the file to a position in the viewer and on to the
// character found there, checking that the coloured character is the one the offset names.
TEST_F(SourceTextViewer, AHitsFileOffsetColoursTheCharacterItNames) {
    struct Case {
        const char* name;
        std::string bytes;
        int64_t file_byte;
        char16_t expected;
    };
    // In pairs.txt the c is byte 8 and three CRs come before it, so it is expected at position 5.
    // In wide.txt the r is byte 10: less the two-byte mark that is 8 bytes or 4 characters, and
    // less one CR it is position 3. That text holds zero bytes, so its length of 12 has to be
    // given.
    const Case cases[] = {
        {"mixed.txt", "x\r\ny\nz and more", 5, u'z'},
        {"pairs.txt", "a\r\n\r\nb\r\nc", 8, u'c'},
        {"wide.txt", std::string("\xFF\xFEp\0q\0\r\0\n\0r\0", 12), 10, u'r'},
    };
    for (const Case& c : cases) {
        TSourceTextRichEdit viewer;
        ASSERT_TRUE(viewer.LoadedASourceText(Write(c.name, c.bytes), kEnglish, false)) << c.name;
        viewer.HighlightASourceTextWord(c.file_byte, 1);
        const int32_t at = viewer.SourceText().RichedCharacterPosition(c.file_byte);
        UnicodeString text = viewer.Text();
        // Text() returns CR LF for a break, while a position counts the break as one character.
        // With the CRs left in, the index would fall short by one for each earlier break.
        std::erase(text, u'\r');
        ASSERT_LT(static_cast<size_t>(at), text.size()) << c.name;
        EXPECT_EQ(text[static_cast<size_t>(at)], c.expected) << c.name;
        const std::string bold = BoldMap(viewer);
        // The first and the last bold position must both be the wanted one, which proves that
        // exactly one character was coloured.
        EXPECT_EQ(bold.find('B'), static_cast<size_t>(at)) << c.name;
        EXPECT_EQ(bold.rfind('B'), static_cast<size_t>(at)) << c.name;
        EXPECT_EQ(viewer.SelLength(), 0);
    }
}

// A file too short to be taken as text is refused quietly, with false and an empty file name,
// while a file that cannot be opened raises. The viewer stays read-only even after the exception.
TEST_F(SourceTextViewer, AFileThatIsNoTextShowsNothingAndAMissingOneRaises) {
    TSourceTextRichEdit viewer;
    EXPECT_FALSE(viewer.LoadedASourceText(Write("short.txt", "abc"), kEnglish, false));
    EXPECT_EQ(viewer.GetTextLen(), 0);
    EXPECT_EQ(viewer.SourceTextFilename(), u"");
    EXPECT_THROW(viewer.LoadedASourceText(Utf8ToUtf16((folder_ / "absent.txt").string()), kEnglish, false),
                 EFOpenError);
    EXPECT_TRUE(viewer.ReadOnly());
}

// The last argument asks for the key-word section to be split off. Without the mark the whole text
// is shown and the section stays empty, even though the split was asked for.
TEST_F(SourceTextViewer, TheKeyWordSectionIsSplitOffOnlyAtItsMark) {
    TSourceTextRichEdit viewer;
    ASSERT_TRUE(viewer.LoadedASourceText(Write("plain.txt", "no mark in\r\nthis text"), kEnglish, true));
    // The file does not end in a line break, but the viewer's text does.
    EXPECT_EQ(viewer.Text(), u"no mark in\r\nthis text\r\n");
    EXPECT_EQ(viewer.initial_KW_section_of_text, u"");

    // The three bytes are the UTF-8 form of U+E00A, the mark that ends the section. The section
    // keeps its mark but loses the blanks around it, and the remaining text is trimmed as well.
    ASSERT_TRUE(viewer.LoadedASourceText(Write("marked.txt", "  cat dog \xEE\x80\x8A\r\n the text \r\n"),
                                         kEnglish, true));
    EXPECT_EQ(viewer.initial_KW_section_of_text, u"cat dog \uE00A");
    EXPECT_EQ(viewer.Text(), u"the text\r\n");
}

// Stepping visits the hits of the most frequent word and passes over those of the other. Each list
// of visits has one entry more than the word has hits, so that its last entry shows the return to
// the first hit.
TEST_F(SourceTextViewer, TheMostFrequentKeyWordIsSteppedThroughAndWrapsRound) {
    struct Case {
        std::u16string text;
        int32_t highest;
        std::vector<int32_t> visits;
    };
    // In the first text both words occur three times and cat, number 0, wins. In the second dog
    // occurs four times against three, so number 1 wins and its hits at 0, 8, 16 and 24 are
    // visited.
    const Case cases[] = {
        // A tie keeps the earlier word.
        {u"cat dog cat dog cat dog", 0, {0, 8, 16, 0}},
        {u"dog cat dog cat dog cat dog", 1, {0, 8, 16, 24, 0}},
    };
    for (const Case& c : cases) {
        TSourceTextRichEdit viewer;
        viewer.SetText(c.text);
        const auto words = KeyWords({u"cat", u"dog"});
        // The result is 0 in both cases, also where the most frequent word is number 1, so it is
        // not that word's number.
        EXPECT_EQ(viewer.HighlightKWs(*words, nullptr), 0);
        EXPECT_EQ(viewer.HighestFreqKW, c.highest);
        EXPECT_EQ(viewer.KWToHighlight, c.highest);
        std::vector<int32_t> visits;
        for (size_t i = 0; i < c.visits.size(); ++i) {
            const TRichEditPosition_rec at = viewer.GotoNextKW(false);
            EXPECT_EQ(at.KW_word_number, c.highest);
            visits.push_back(at.char_pos);
            EXPECT_EQ(viewer.SelStart(), at.char_pos);
            EXPECT_EQ(viewer.SelLength(), 1);
        }
        EXPECT_EQ(visits, c.visits) << Utf16ToUtf8(c.text);
        // The loop ended on the first hit, so one step backwards wraps to the last one: 16 in the
        // first case and 24 in the second.
        EXPECT_EQ(viewer.GotoNextKW(true).char_pos, c.visits[c.visits.size() - 2]);
    }
}

TEST_F(SourceTextViewer, SteppingReportsTheLineOfEachHit) {
    TSourceTextRichEdit viewer;
    viewer.SetText(u"first cat\nnone\nsecond cat");
    viewer.HighlightKWs(*KeyWords({u"cat"}), nullptr);
    std::vector<std::vector<int32_t>> shown;
    auto show = [&shown](void*, int32_t item, int32_t count, int32_t line, int32_t lines) {
        shown.push_back({item, count, line, lines});
    };
    viewer.fOnLineShowMessage = TLineShowMessageEvent::Of(show);
    viewer.GotoNextKW(false);
    viewer.GotoNextKW(false);
    EXPECT_EQ(shown, (std::vector<std::vector<int32_t>>{{0, 2, 0, 3}, {1, 2, 2, 3}}));
}

// A new pass replaces the earlier one completely. The bold of cat goes, its position is forgotten,
// and numbering starts again, so dog is now word 0 and word 1 has no positions.
TEST_F(SourceTextViewer, HighlightingAgainClearsTheEarlierColours) {
    TSourceTextRichEdit viewer;
    viewer.SetText(u"cat and dog");
    viewer.HighlightKWs(*KeyWords({u"cat"}), nullptr);
    EXPECT_EQ(BoldMap(viewer), "BBB........");
    viewer.HighlightOneKW(u"dog", nullptr);
    EXPECT_EQ(BoldMap(viewer), "........BBB");
    EXPECT_EQ(viewer.HighlightsFoundCount(), 1);
    EXPECT_EQ(viewer.CountAndFirstPosOfKWPositions(0).first_hit_pos, 8);
    EXPECT_EQ(viewer.CountAndFirstPosOfKWPositions(1).total_positions, 0);
}

// Both scales apply to the size of 10 that was set. If the second call started from the result of
// the first, 1.5 and 2.0 would multiply to 3.0 and the last check would fail.
TEST_F(SourceTextViewer, ScreenScalingStartsFromTheBaseSizeEachTime) {
    TSourceTextRichEdit viewer;
    viewer.SetFont(u"DejaVu Sans", 10, 96);
    // The expected size is worked out from the widget's own resolution, so the test does not
    // depend on the screen it runs on.
    const int32_t ppi = viewer.Widget()->logicalDpiY();
    float scale = 1.5F;
    viewer.CorrectForScreenResolucao(scale);
    EXPECT_EQ(viewer.Widget()->font().pointSize(),
              static_cast<int>(Round(SpecifiedFontScaled(10, ppi, 1.5))));
    scale = 2.0F;
    viewer.CorrectForScreenResolucao(scale);
    EXPECT_EQ(viewer.Widget()->font().pointSize(),
              static_cast<int>(Round(SpecifiedFontScaled(10, ppi, 2.0))));
}

// A char_pos of -999999 means there was no hit to go to. It comes back both before any
// highlighting and after a pass that found nothing, for which HighlightKWs returns -1.
TEST_F(SourceTextViewer, WithoutKeyWordsOrHitsSteppingChangesNothing) {
    TSourceTextRichEdit viewer;
    viewer.SetText(u"nothing to find");
    EXPECT_EQ(viewer.GotoNextKW(false).char_pos, -999999);
    EXPECT_EQ(viewer.HighlightKWs(*KeyWords({u"absent"}), nullptr), -1);
    EXPECT_EQ(viewer.GotoNextKW(false).char_pos, -999999);
    EXPECT_EQ(viewer.SelectedHighlight, -1);
}

// The limit is tested on both sides: 299 lines are coloured at once, 300 are not.
TEST_F(SourceTextViewer, OnlyTextsShorterThan300LinesAreHighlightedAtOnce) {
    for (const int lines : {299, 300}) {
        UnicodeString text = u"cat";
        // Counting starts at 1 because the word itself is the first line.
        for (int i = 1; i < lines; ++i)
            text += u"\nline";
        TSourceTextRichEdit viewer;
        viewer.SetText(text);
        ASSERT_EQ(viewer.LineCount(), lines);
        std::vector<int32_t> reported;
        auto progress = [&reported](int32_t percent) {
            reported.push_back(percent);
            return true;
        };
        viewer.DecideWhetherToHighlightNow(*KeyWords({u"cat"}), TProgressChangedFunct::Of(progress));
        EXPECT_EQ(viewer.HighlightsFoundCount(), lines < 300 ? 1 : 0) << lines;
        EXPECT_EQ(BoldMap(viewer).substr(0, 4), lines < 300 ? "BBB." : "....") << lines;
        ASSERT_FALSE(reported.empty());
        // The last progress reported is 0 in both cases, also when the highlighting was put off.
        EXPECT_EQ(reported.back(), 0);
    }
}

// The span is 5. The tag at 2 closes three characters later and is greyed, the one at 9 closes
// only after nine, and the one at 22 never closes, so these two keep their colour. The callback
// still hears of all three, together with the text's length of 25.
TEST_F(SourceTextViewer, TagsWithinTheSpanAreGreyedAndOthersLeftAlone) {
    TSourceTextRichEdit viewer;
    const std::u16string text = u"a <bb> c <dddddddd> e < f";
    viewer.SetText(text);
    viewer.SetMarkupEtc(5, u'<', u'>');
    std::vector<int32_t> found;
    auto found_one = [&found](int32_t here, int32_t length) {
        EXPECT_EQ(length, 25);
        found.push_back(here);
    };
    viewer.GreyOutAnyMarkup(TWhereAreWeEvent::Of(found_one), nullptr);
    std::string grey;
    for (int32_t i = 0; i < viewer.GetTextLen(); ++i)
        grey += viewer.AttributesAt(i).Color == kSilver ? 'G' : '.';
    EXPECT_EQ(grey, "..GGGG...................");
    EXPECT_EQ(found, (std::vector<int32_t>{2, 9, 22}));
    // After the pass the viewer is marked as greyed, no longer as busy, and redrawing is on again.
    EXPECT_TRUE(viewer.greyed_out);
    EXPECT_FALSE(viewer.greying_text);
    EXPECT_TRUE(viewer.Redrawing());
}

// The progress callback runs inside the outer pass and asks for three more. The nested
// highlighting returns -1, and the nested greying and trimming change nothing, so the outer pass
// ends with its own words' positions.
TEST_F(SourceTextViewer, APassAskedForWhileAnotherRunsIsLeftOut) {
    TSourceTextRichEdit viewer;
    viewer.SetText(u"cat <t> dog cat");
    const auto words = KeyWords({u"cat", u"dog"});
    const auto others = KeyWords({u"t"});
    std::vector<int32_t> nested;
    auto progress = [&](int32_t) {
        nested.push_back(viewer.HighlightKWs(*others, nullptr));
        viewer.GreyOutAnyMarkup(nullptr, nullptr);
        viewer.TrimTheText(false);
        return true;
    };
    EXPECT_EQ(viewer.HighlightKWs(*words, TProgressChangedFunct::Of(progress)), 0);
    // Without this check the next one would compare two empty lists, and pass, if the callback had
    // never run.
    ASSERT_FALSE(nested.empty());
    EXPECT_EQ(nested, std::vector<int32_t>(nested.size(), -1));
    // The positions are grouped by word, not sorted: first those of cat, 0 and 12, then that of
    // dog, 8.
    EXPECT_EQ(viewer.KeyWordPositionsAsArray(), (std::vector<int32_t>{0, 12, 8}));
    EXPECT_FALSE(viewer.greyed_out);
    EXPECT_EQ(viewer.Text(), u"cat <t> dog cat");
    // The same request works once the outer pass is over, so the block does not outlast the pass.
    viewer.GreyOutAnyMarkup(nullptr, nullptr);
    EXPECT_TRUE(viewer.greyed_out);
}

// Stop() is called while the first tag is being reported. That tag is still greyed, as position 1
// shows, but the second, which holds position 5, is not.
TEST_F(SourceTextViewer, StopEndsGreyingAtTheNextTag) {
    TSourceTextRichEdit viewer;
    viewer.SetText(u"<a> <b> <c>");
    auto stop_at_first = [&viewer](int32_t here, int32_t) {
        if (here == 0)
            viewer.Stop();
    };
    viewer.GreyOutAnyMarkup(TWhereAreWeEvent::Of(stop_at_first), nullptr);
    EXPECT_EQ(viewer.AttributesAt(1).Color, kSilver);
    EXPECT_NE(viewer.AttributesAt(5).Color, kSilver);
    EXPECT_EQ(global_panic_state, panic_stop_at_EOF);
}

// Ctrl+K waits for just one more key. A digit then goes to fOnCTrl_K, with or without Ctrl, and
// another key such as X ends the waiting. Ctrl with a digit alone goes to fOnGoToBookmark, except
// for 0, which counts only after Ctrl+K. Adding Alt makes either combination do nothing.
TEST_F(SourceTextViewer, BookmarkKeys) {
    struct Press {
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    struct Case {
        const char* what;
        std::vector<Press> presses;
        std::vector<int32_t> ctrl_k, bookmarks;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Case cases[] = {
        {"Ctrl+K then 3", {{Qt::Key_K, ctrl}, {Qt::Key_3, none}}, {3}, {}},
        {"Ctrl+K then Ctrl+5", {{Qt::Key_K, ctrl}, {Qt::Key_5, ctrl}}, {5}, {}},
        {"Ctrl+K then 0", {{Qt::Key_K, ctrl}, {Qt::Key_0, none}}, {0}, {}},
        {"Ctrl+4", {{Qt::Key_4, ctrl}}, {}, {4}},
        {"Ctrl+0", {{Qt::Key_0, ctrl}}, {}, {}},
        {"Ctrl+Alt+3", {{Qt::Key_3, ctrl | Qt::AltModifier}}, {}, {}},
        {"Ctrl+K, X, 3", {{Qt::Key_K, ctrl}, {Qt::Key_X, none}, {Qt::Key_3, none}}, {}, {}},
        {"Ctrl+Alt+K then 3", {{Qt::Key_K, ctrl | Qt::AltModifier}, {Qt::Key_3, none}}, {}, {}},
        {"Ctrl+K, 2, 3", {{Qt::Key_K, ctrl}, {Qt::Key_2, none}, {Qt::Key_3, none}}, {2}, {}},
        {"plain 7", {{Qt::Key_7, none}}, {}, {}},
    };
    for (const Case& c : cases) {
        TSourceTextRichEdit viewer;
        std::vector<int32_t> ctrl_k, bookmarks;
        auto on_ctrl_k = [&](TQtRichEdit* sender, int32_t n) {
            EXPECT_EQ(sender, &viewer);
            ctrl_k.push_back(n);
        };
        auto on_bookmark = [&](TQtRichEdit*, int32_t n) { bookmarks.push_back(n); };
        viewer.fOnCTrl_K = TRichKeyNumberEvent::Of(on_ctrl_k);
        viewer.fOnGoToBookmark = TRichKeyNumberEvent::Of(on_bookmark);
        for (const Press& p : c.presses) {
            QKeyEvent event(QEvent::KeyPress, p.key, p.modifiers);
            // sendEvent delivers the key before it returns and does not take ownership, so the
            // event can live on the stack and the lists are complete when they are compared.
            QApplication::sendEvent(viewer.Widget(), &event);
        }
        EXPECT_EQ(ctrl_k, c.ctrl_k) << c.what;
        EXPECT_EQ(bookmarks, c.bookmarks) << c.what;
    }
}

// Hiding the tags also drops the closing line break. Showing them again brings back the full text,
// so the source has to be kept while the short form is on view.
TEST_F(SourceTextViewer, TextIsShownWithoutItsTagsOnRequest) {
    TSourceTextRichEdit viewer;
    ASSERT_TRUE(
        viewer.LoadedASourceText(Write("tagged.txt", "<p>The <b>cat</b> sat</p>\r\n"), kEnglish, false));
    EXPECT_EQ(viewer.Text(), u"<p>The <b>cat</b> sat</p>\r\n");
    viewer.SetWithOrWithoutMarkup(true);
    EXPECT_EQ(viewer.Text(), u"The cat sat");
    viewer.SetWithOrWithoutMarkup(false);
    EXPECT_EQ(viewer.Text(), u"<p>The <b>cat</b> sat</p>\r\n");
}

TEST_F(SourceTextViewer, SavedAsRtfWithTheInsertedLinesFirst) {
    TSourceTextRichEdit viewer;
    viewer.SetText(u"body text");
    const UnicodeString file = Utf8ToUtf16((folder_ / "saved.rtf").string());
    ASSERT_TRUE(viewer.SaveAsRTF(file, u"Inserted line", u"Details line"));
    std::ifstream in(folder_ / "saved.rtf", std::ios::binary);
    const std::string rtf{std::istreambuf_iterator<char>(in), {}};
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // file's first characters.
    ASSERT_EQ(rtf.rfind("{\\rtf", 0), 0u);
    const size_t inserted = rtf.find("Inserted line");
    const size_t details = rtf.find("Details line");
    const size_t body = rtf.find("body text");
    ASSERT_NE(inserted, std::string::npos);
    EXPECT_LT(inserted, details);
    EXPECT_LT(details, body);
    // A missing body would pass the comparison above, because npos is the largest size_t. A
    // missing details line needs no such check, as npos is not less than anything.
    EXPECT_NE(body, std::string::npos);
}

} // namespace
} // namespace kn
