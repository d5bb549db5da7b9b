// The aligner's window driven through its ribbon buttons and menu Tags, on a
// real two-language document.
#include "core/shell/ui/SearchAndReplaceUMar2012_ui.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/qt/control_drag.h"
#include "tindral/frame/SaveAsDlgFeb2012.h"
#include "tools/alignview/AligMainForm_logic.h"
#include "tools/alignview/tests/aligner_window_fixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>
#include <functional>
#include <set>

namespace kn {
namespace {

using L = std::vector<UnicodeString>;

const L kFrench{u"Intro", u"texte", u"un deux trois quatre cinq", u"p q"};

// Sets the editor's memo when the editor is shown, as the user types.
class MemoTyper {
public:
    MemoTyper(TFormAlignerEditor& editor, UnicodeString text) : editor_(editor), text_(std::move(text)) {}
    void Shown(TObject*) { editor_.Memo->SetText(text_); }

private:
    TFormAlignerEditor& editor_;
    UnicodeString text_;
};

class RecordingClipboard : public TClipboardBackend {
public:
    void Open() override {}
    void SetText(const UnicodeString& text) override { this->text = text; }
    void Close() override {}
    UnicodeString text;
};

// The mask of the file type a save dialog was opened with; empty when its
// index names none.
UnicodeString ChosenMask(const TFileDialogRequest& request) {
    const std::size_t index = static_cast<std::size_t>(request.FileTypeIndex);
    return index >= 1 && index <= request.FileTypes.size() ? request.FileTypes[index - 1].FileMask
                                                           : UnicodeString();
}

class AlignerWindow : public test_support::AlignerWindowFixture {
protected:
    void OpenTwoLanguages() {
        WriteAligned("t.ali", {u"<b>Intro</b>", u"text", u"one two three four five", u"  p  q  "},
                     {u"Intro", u"texte", u"un deux trois quatre cinq", u"p q"});
        ASSERT_TRUE(Open("t.ali"));
        Pump();
    }
    L English() const { return Lines(form_->ParaGrid, 0); }
    L French() const { return Lines(form_->ParaGrid, 1); }
    std::int32_t CurrentLine() const { return form_->ParaGrid->ArrayRowFromRow(); }
    void ExpectDone() {
        EXPECT_TRUE(form_->Doc()->AlignerModified);
        EXPECT_FALSE(form_->Unusual_rec.tried);
        EXPECT_TRUE(form_->Unusual_rec.change_effected);
    }
};

TEST_F(AlignerWindow, AnAlignedFileOpensOnTheSentencesPageNamedInTheCaption) {
    EXPECT_FALSE(form_->PageControl->Visible());
    EXPECT_FALSE(form_->Ribbon->Visible());
    OpenTwoLanguages();
    EXPECT_EQ(form_->PageControl->ActivePageIndex(), tat_sents);
    EXPECT_NE(form_->Caption().find(u"t.ali"), UnicodeString::npos) << Utf16ToUtf8(form_->Caption());
    EXPECT_EQ(form_->ParaGrid->number_of_languages_in_use, 2);
    EXPECT_EQ(Lines(form_->SentGrid, 1), kFrench);

    // A file that cannot be read leaves no document and the tool's name.
    const std::string whole = test_support::ReadWholeFile(Path("t.ali"));
    test_support::WriteFileWhole(Path("bad.ali"), whole.substr(0, whole.size() / 2));
    boxes_->QueueAnswer(mrOk);
    EXPECT_FALSE(Open("bad.ali"));
    ASSERT_EQ(boxes_->Transcript().size(), 1u);
    EXPECT_NE(boxes_->Transcript()[0].Text.find(u"bad.ali"), UnicodeString::npos);
    EXPECT_FALSE(form_->HasData());
    EXPECT_EQ(form_->Caption(), Tool_Name(tt_viewer_aligner));
}

TEST_F(AlignerWindow, JoinsTrimsHeadingsAndInsertsOnTheCurrentLanguageOnly) {
    OpenTwoLanguages();
    SelectParagraph(0, 1);
    form_->ButtonJoinUp->Click();
    EXPECT_EQ(English(), (L{u"<b>Intro text</b>", u"", u"one two three four five", u"  p  q  "}));
    EXPECT_EQ(CurrentLine(), 0);
    EXPECT_EQ(French(), kFrench);
    ExpectDone();
}

TEST_F(AlignerWindow, JoinDownJoinsWithTheLineAboveAndNothingOnTheFirstLine) {
    OpenTwoLanguages();
    SelectParagraph(0, 0);
    form_->ButtonJoinUp->Click();
    EXPECT_EQ(English()[0], u"<b>Intro</b>");
    EXPECT_FALSE(form_->Doc()->AlignerModified);
    SelectParagraph(0, 1);
    form_->ButtonJoinDown->Click();
    EXPECT_EQ(English()[0], u"<b>Intro text</b>");
    EXPECT_EQ(English()[1], u"");
}

TEST_F(AlignerWindow, SplitTrimHeadingAndInsertMoveTheCursorDown) {
    OpenTwoLanguages();
    SelectParagraph(0, 2);
    boxes_->QueueAnswer(mrOk);
    form_->ButtonSplit->Click();
    EXPECT_EQ(English(), (L{u"<b>Intro</b>", u"text", u"one two three", u"four five", u"  p  q  "}));
    EXPECT_EQ(CurrentLine(), 3);
    ExpectDone();

    SelectParagraph(0, 4);
    form_->ButtonTrim->Click();
    EXPECT_EQ(English()[4], u"p q");

    SelectParagraph(0, 1);
    form_->ButtonHeading->Click();
    EXPECT_EQ(English()[1], u"<b>text</b>");
    EXPECT_EQ(CurrentLine(), 2);

    SelectParagraph(0, 1);
    form_->ButtonInsertLine->Click();
    EXPECT_EQ(English()[1], u"");
    EXPECT_EQ(English()[2], u"<b>text</b>");
    EXPECT_EQ(French(), kFrench);
}

TEST_F(AlignerWindow, CuttingALineAsksUnlessItIsEmpty) {
    OpenTwoLanguages();
    SelectParagraph(0, 1);
    boxes_->QueueAnswer(mrNo);
    form_->ButtonCutLine->Click();
    EXPECT_EQ(English()[1], u"text");
    EXPECT_FALSE(form_->Doc()->AlignerModified);
    const auto shown = boxes_->Transcript();
    ASSERT_EQ(shown.size(), 1u);
    const UnicodeString what = Format(GeneralRuntime2Const::KNDeleteS(),
                                      {Format(GeneralRuntime2Const::KNLineStarting(), {u"text"})});
    EXPECT_NE(shown[0].Text.find(what), UnicodeString::npos) << Utf16ToUtf8(shown[0].Text);

    // An empty line goes without a question.
    SelectParagraph(0, 1);
    form_->ButtonJoinUp->Click();
    SelectParagraph(0, 1);
    form_->ButtonCutLine->Click();
    EXPECT_EQ(English(), (L{u"<b>Intro text</b>", u"one two three four five", u"  p  q  "}));
    EXPECT_EQ(boxes_->Transcript().size(), 1u);
}

TEST_F(AlignerWindow, EditingReplacesTheLineOnlyOnOK) {
    OpenTwoLanguages();
    MemoTyper typer(*editor_, u"less");
    editor_->SetOnShow(TNotifyEvent(&typer, &MemoTyper::Shown));
    SelectParagraph(0, 1);
    boxes_->QueueAnswer(mrCancel);
    form_->ButtonEdit->Click();
    EXPECT_EQ(English()[1], u"text");
    EXPECT_FALSE(form_->Doc()->AlignerModified);
    SelectParagraph(0, 1);
    boxes_->QueueAnswer(mrOk);
    form_->ButtonEdit->Click();
    EXPECT_EQ(English()[1], u"less");
    ExpectDone();
}

TEST_F(AlignerWindow, TrimAllCleansEveryLanguage) {
    WriteAligned("t.ali", {u" a  b "}, {u"c   d  "});
    ASSERT_TRUE(Open("t.ali"));
    SelectParagraph(0, 0);
    form_->ButtonTrimAll->Click();
    EXPECT_EQ(English(), (L{u"a b"}));
    EXPECT_EQ(French(), (L{u"c d"}));
    EXPECT_TRUE(form_->Doc()->AlignerModified);
}

TEST_F(AlignerWindow, UnusualLinesStepDownAndOKPerformsTheSuggestion) {
    WriteAligned("u.ali",
                 {u"Short one.", u"This is a long line that ends as it should.",
                  u"This is another long line that ends well too.",
                  u"lower case start of this long line here."},
                 {});
    ASSERT_TRUE(Open("u.ali"));
    SelectParagraph(0, 0);
    form_->ButtonUnusual->Click();
    EXPECT_EQ(CurrentLine(), 0);
    EXPECT_FALSE(form_->UnusualLabel->Caption().empty());
    EXPECT_EQ(form_->CheckBoxSuggestion->Caption(), GeneralRuntime2Const::KNMergeWithTheLineBelowQ());
    EXPECT_TRUE(form_->CheckBoxSuggestion->Checked());
    EXPECT_TRUE(form_->ButtonDoSuggestion->Enabled());
    EXPECT_EQ(form_->ButtonDoSuggestion->Tag(), vwr_join_below);

    form_->ButtonUnusual->Click();
    EXPECT_EQ(CurrentLine(), 3);
    EXPECT_EQ(form_->ButtonDoSuggestion->Tag(), vwr_join_above);
    form_->ButtonDoSuggestion->Click();
    EXPECT_EQ(English()[2],
              u"This is another long line that ends well too. lower case start of this long line here.");
    EXPECT_FALSE(form_->ButtonDoSuggestion->Enabled());

    form_->ButtonStop->Click();
    EXPECT_TRUE(form_->Doc()->MustStopSearch);
}

TEST_F(AlignerWindow, SkipStartsTheNextSearchOneLineDown) {
    WriteAligned("u.ali", {u"Short one.", u"Short two.", u"This is a long line that ends as it should."}, {});
    ASSERT_TRUE(Open("u.ali"));
    SelectParagraph(0, 0);
    form_->ButtonSkip->Click();
    EXPECT_EQ(CurrentLine(), 1);
}

TEST_F(AlignerWindow, MergingAddsTheOtherFilesLanguagesUnderANewName) {
    WriteAligned("a.ali", {u"one"}, {});
    {
        T_WholeViewerHolder doc(nullptr, nullptr, 2, nullptr, nullptr, nullptr, {}, lt_viewer_list);
        PutLanguage(doc, 0, test_support::Language(1036, u"French"), {u"un"});
        doc.MainFile.ListType = lt_viewer_list;
        ASSERT_TRUE(doc.SaveToFile(Utf8ToUtf16(Path("b.vwr")), 400, 600, 96));
    }
    ASSERT_TRUE(Open("a.ali"));
    files_->QueueAnswer(Utf8ToUtf16(Path("b.vwr")));
    form_->MergeWithFile();
    EXPECT_EQ(form_->Doc()->SuggestedFilename, Utf8ToUtf16(Path("a+b.ali")));
    EXPECT_EQ(form_->Doc()->MainFile.ListType, lt_aligner_list);
    EXPECT_TRUE(form_->Doc()->MainFile.filename.empty());
    // The merged document has no file of its own yet.
    EXPECT_EQ(form_->Caption(), kUnsavedTitle);
    EXPECT_EQ(form_->ParaGrid->number_of_languages_in_use, 2);
    EXPECT_EQ(French(), (L{u"un"}));

    // A word list is no aligner file: it is named and nothing changes.
    test_support::WriteFileWhole(Path("w.lst"), "words");
    files_->QueueAnswer(Utf8ToUtf16(Path("w.lst")));
    boxes_->QueueAnswer(mrOk);
    form_->MergeWithFile();
    bool named = false;
    for (const auto& box : boxes_->Transcript())
        named = named || box.Text.find(u"w.lst") != UnicodeString::npos;
    EXPECT_TRUE(named);
    EXPECT_EQ(form_->ParaGrid->number_of_languages_in_use, 2);
}

TEST_F(AlignerWindow, EditDataAndUndoOnAMergedDocumentKeepEveryLine) {
    WriteAligned("a.ali", {u"one", u"two"}, {});
    WriteAligned("b.ali", {u"un", u"deux"}, {});
    ASSERT_TRUE(Open("a.ali"));
    files_->QueueAnswer(Utf8ToUtf16(Path("b.ali")));
    ClickMenu(78);
    Pump();
    ASSERT_EQ(form_->ParaGrid->number_of_languages_in_use, 2);
    SelectParagraph(1, 0);
    for (const std::int32_t tag : {23, 82}) {
        if (tag == 23)
            boxes_->QueueAnswer(mrCancel); // the line's editor closed unchanged
        ClickMenu(tag);
        Pump();
        EXPECT_EQ(English(), (L{u"one", u"two"})) << tag;
        EXPECT_EQ(French(), (L{u"un", u"deux"})) << tag;
        EXPECT_EQ(Lines(form_->SentGrid, 1), (L{u"un", u"deux"})) << tag;
    }
}

// Edit | Edit data edits the line clicked, in that language only; Undo puts
// back what the last line command changed; a Save with nothing to write
// says so.
TEST_F(AlignerWindow, EditDataEditsTheClickedLineAndUndoRestoresIt) {
    WriteAligned("a.ali", {u"one", u"two"}, {});
    WriteAligned("b.ali", {u"un", u"deux"}, {});
    ASSERT_TRUE(Open("a.ali"));
    files_->QueueAnswer(Utf8ToUtf16(Path("b.ali")));
    ClickMenu(78);
    Pump();
    ASSERT_EQ(form_->ParaGrid->number_of_languages_in_use, 2);
    MemoTyper typer(*editor_, u"deux !");
    editor_->SetOnShow(TNotifyEvent(&typer, &MemoTyper::Shown));
    SelectParagraph(1, 1);
    boxes_->QueueAnswer(mrOk);
    ClickMenu(23);
    EXPECT_EQ(English(), (L{u"one", u"two"}));
    EXPECT_EQ(French(), (L{u"un", u"deux !"}));
    EXPECT_TRUE(form_->Doc()->AlignerModified);
    ClickMenu(82);
    EXPECT_EQ(English(), (L{u"one", u"two"}));
    EXPECT_EQ(French(), (L{u"un", u"deux"}));
    // A join undone: the language's lines come back as they were.
    SelectParagraph(0, 1);
    form_->ButtonJoinUp->Click();
    EXPECT_EQ(English(), (L{u"one two", u""}));
    ClickMenu(82);
    EXPECT_EQ(English(), (L{u"one", u"two"}));
    EXPECT_EQ(French(), (L{u"un", u"deux"}));
    // A second Undo has nothing left to undo.
    ClickMenu(82);
    EXPECT_EQ(English(), (L{u"one", u"two"}));
    EXPECT_EQ(boxes_->PendingAnswers(), 0u);

    // Nothing open: Save says that nothing was saved.
    form_->Doc()->AlignerModified = false;
    form_->CloseData();
    ASSERT_FALSE(form_->HasData());
    boxes_->ClearTranscript();
    const std::size_t dialogs = files_->Transcript().size();
    boxes_->QueueAnswer(mrOk);
    ClickMenu(1);
    ASSERT_EQ(boxes_->Transcript().size(), 1u);
    EXPECT_NE(boxes_->Transcript()[0].Text.find(u"Nothing was saved"), UnicodeString::npos);
    EXPECT_EQ(files_->Transcript().size(), dialogs);
}

TEST_F(AlignerWindow, CopyNumbersAndRowDrags) {
    OpenTwoLanguages();
    auto recording = std::make_shared<RecordingClipboard>();
    auto previous = SetClipboardBackend(recording);
    SelectParagraph(0, 0);
    form_->ParaGrid->SetSelection(TGridRect{1, 0, 1, 1});
    ClickMenu(22);
    SetClipboardBackend(previous);
    EXPECT_EQ(recording->text, u"<b>Intro</b>\r\nIntro");

    EXPECT_EQ(form_->NumberCell(form_->ParaGrid, {1233, 0}), u"1,234 (E)");

    TTextStringGridVirtual* grid = form_->ParaGrid;
    grid->drag_col = 1;
    grid->drag_row = 2;
    EXPECT_FALSE(form_->RowDragAccepted(grid, grid, 3));
    EXPECT_FALSE(form_->RowDragAccepted(grid, form_->SentGrid, 4));
    grid->drag_col = 0;
    EXPECT_FALSE(form_->RowDragAccepted(grid, grid, 4));
    grid->drag_col = 1;
    EXPECT_TRUE(form_->RowDragAccepted(grid, grid, 4));
    form_->RowDropped(grid, grid, 4);
    EXPECT_EQ(English()[1], u"");
    EXPECT_EQ(English()[2], u"text one two three four five");
    EXPECT_TRUE(form_->Doc()->AlignerModified);
}

// Presses the left button over a cell of the grid, moves to a cell of the
// text column and releases it there, as the window system reports it to the
// grid's visible area.
void DragWithTheMouse(TTextStringGridVirtual& grid, int from_col, int from_row, int to_row) {
    QWidget* area = ClientAreaOf(grid);
    const auto centre = [&grid](int col, int row) {
        const TRect r = grid.CellRect(col, row);
        EXPECT_GT(r.Height(), 0) << "row " << row << " is not shown";
        return QPointF((r.Left + r.Right) / 2.0, (r.Top + r.Bottom) / 2.0);
    };
    const QPointF from = centre(from_col, from_row);
    const QPointF to = centre(1, to_row);
    const auto send = [area](QEvent::Type type, QPointF at, Qt::MouseButton button,
                             Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, area->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Grid rows take turns: row 2 is English line 1, row 3 French line 1, row 4
// English line 2.
TEST_F(AlignerWindow, DraggingARowWithTheMouseJoinsItWithTheNextLineOfItsLanguageOnly) {
    // The program shows its window before it opens the file.
    form_->Show();
    Pump();
    OpenTwoLanguages();
    SelectParagraph(0, 0);
    TTextStringGridVirtual& grid = *form_->ParaGrid;
    const L english = English();

    DragWithTheMouse(grid, 1, 2, 3);
    DragWithTheMouse(grid, 0, 2, 4);
    EXPECT_EQ(English(), english);
    EXPECT_EQ(French(), kFrench);
    EXPECT_FALSE(form_->Doc()->AlignerModified);

    DragWithTheMouse(grid, 1, 2, 4);
    EXPECT_EQ(English(), (L{u"<b>Intro</b>", u"", u"text one two three four five", u"  p  q  "}));
    EXPECT_EQ(French(), kFrench);
    EXPECT_TRUE(form_->Doc()->AlignerModified);
}

// Searches "cat" (or any word) through the search dialog, as the user types
// it and presses OK; the first hit ends the run.
class SearchingWindow : public AlignerWindow {
protected:
    void OpenCats() {
        WriteAligned("cats.ali", {u"a cat", u"dog", u"the cat sat", u"bird", u"cat again"},
                     {u"un chat", u"chien", u"le chat", u"oiseau", u"chat encore"});
        ASSERT_TRUE(Open("cats.ali"));
        Pump();
    }
    void SearchThroughDialog(const UnicodeString& word) {
        ClickMenu(170);
        ASSERT_NE(form_->SearchReplaceDlg, nullptr);
        form_->SearchReplaceDlg->ElComboBoxSearch->SetText(word);
        form_->SearchReplaceDlg->ButtonOK->Click();
        Pump();
    }
    // Clicks the seek button with the cursor on English paragraph `line`;
    // the English line the cursor is on afterwards (-1 on another language).
    int SeekFrom(int line, TAdvGlowButton* button) {
        SelectParagraph(0, line);
        button->Click();
        return form_->ParaGrid->ArrayDetailsFromRow().arraynum == 0 ? form_->ParaGrid->ArrayRowFromRow() : -1;
    }
    TSearchWordItems& SearchesOf(int language) const {
        return *form_->ParaGrid->StringArray[static_cast<std::size_t>(language)].search_info;
    }
};

TEST_F(SearchingWindow, AWordIsSearchedInTheCurrentLanguageAndAHitEnablesSeeking) {
    OpenCats();
    SelectParagraph(1, 0);
    SearchThroughDialog(u"chat");
    ASSERT_EQ(SearchesOf(1).Count(), 1);
    EXPECT_EQ(SearchesOf(1).GetLanguage(0), 1);
    EXPECT_EQ(SearchesOf(0).Count(), 0);
    EXPECT_TRUE(form_->Doc()->AlignerModified);
    EXPECT_TRUE(form_->ButtonSeekNext->Enabled());
    EXPECT_TRUE(form_->ButtonSeekPrevious->Enabled());
}

TEST_F(SearchingWindow, SeekNextStopsOnTheNextLineHoldingTheWordAndStaysWhenThereIsNone) {
    OpenCats();
    SelectParagraph(0, 0);
    SearchThroughDialog(u"cat");
    ASSERT_TRUE(form_->ButtonSeekNext->Enabled());
    SelectParagraph(0, 0);
    form_->ButtonSeekNext->Click();
    EXPECT_EQ(form_->ParaGrid->ArrayRowFromRow(), 2);
    EXPECT_EQ(form_->ParaGrid->ArrayDetailsFromRow().arraynum, 0);

    // "bird" is followed by the last line only: no further hit going down.
    SelectParagraph(0, 3);
    form_->ButtonSeekNext->Click();
    EXPECT_EQ(form_->ParaGrid->ArrayRowFromRow(), 3);
}

TEST_F(SearchingWindow, SeekPreviousStopsOnThePreviousLineHoldingTheWordButNeverOnTheFirst) {
    OpenCats();
    SelectParagraph(0, 0);
    SearchThroughDialog(u"cat");
    ASSERT_TRUE(form_->ButtonSeekPrevious->Enabled());
    EXPECT_EQ(SeekFrom(4, form_->ButtonSeekPrevious), 2);
    EXPECT_EQ(form_->current_language, 0);

    // On the parallel page the seek walks the hit lines there.
    form_->ButtonShowConc->Click();
    Pump();
    ASSERT_EQ(form_->PageControl->ActivePageIndex(), tat_conc);
    form_->ConcGrid->SetRowTo(0, 2);
    form_->RowSelected(form_->ConcGrid);
    ASSERT_TRUE(form_->ButtonSeekPrevious->Enabled());
    form_->ButtonSeekPrevious->Click();
    EXPECT_EQ(form_->ConcGrid->ArrayRowFromRow(), 1);
    form_->PageControl->SetActivePageIndex(tat_paras);
    Pump();

    // Only the first line is left above, which the grid's seek never
    // reaches going up: the cursor stays.
    EXPECT_EQ(SeekFrom(2, form_->ButtonSeekPrevious), 2);
}

bool CtrlIsHeld() {
    return true;
}

// With Ctrl held the seek moves ten lines a step, going up as going down.
TEST_F(SearchingWindow, SeekPreviousWithCtrlHeldStepsTenLines) {
    WriteAligned(
        "many.ali",
        {u"x", u"cat", u"x", u"cat", u"x", u"x", u"x", u"x", u"x", u"x", u"x", u"cat", u"x", u"x"},
        {u"y", u"chat", u"y", u"chat", u"y", u"y", u"y", u"y", u"y", u"y", u"y", u"chat", u"y", u"y"});
    ASSERT_TRUE(Open("many.ali"));
    Pump();
    SelectParagraph(0, 0);
    SearchThroughDialog(u"cat");
    EXPECT_EQ(SeekFrom(13, form_->ButtonSeekPrevious), 11);
    TTextStringGridVirtual::SetCtrlHeldQuery(&CtrlIsHeld);
    const int with_ctrl = SeekFrom(13, form_->ButtonSeekPrevious);
    TTextStringGridVirtual::SetCtrlHeldQuery(nullptr);
    EXPECT_EQ(with_ctrl, 3);
}

TEST_F(SearchingWindow, ClearSearchesAsksAndEmptiesTheLanguagesSearches) {
    OpenCats();
    SelectParagraph(0, 0);
    SearchThroughDialog(u"cat");
    ASSERT_EQ(SearchesOf(0).Count(), 1);
    ASSERT_EQ(boxes_->PendingAnswers(), 0u);
    boxes_->ClearTranscript();
    boxes_->QueueAnswer(mrCancel);
    form_->ButtonClearSearches->Click();
    EXPECT_EQ(SearchesOf(0).Count(), 1);
    ASSERT_EQ(boxes_->Transcript().size(), 1u);
    const UnicodeString searches =
        Format(u"%s (%s)", {GeneralRuntime2Const::KNSearches(), UnicodeString(u"English")});
    EXPECT_NE(boxes_->Transcript()[0].Text.find(searches), UnicodeString::npos)
        << Utf16ToUtf8(boxes_->Transcript()[0].Text);
    boxes_->QueueAnswer(mrOk);
    form_->ButtonClearSearches->Click();
    EXPECT_EQ(SearchesOf(0).Count(), 0);
    EXPECT_EQ(form_->SentGrid->StringArray[0].search_info->Count(), 0);
}

TEST_F(SearchingWindow, TheParallelZudedevanceShowsTheHitLinesWithTheirCounterparts) {
    OpenCats();
    SelectParagraph(0, 0);
    SearchThroughDialog(u"cat");
    form_->ButtonShowConc->Click();
    Pump();
    EXPECT_EQ(form_->PageControl->ActivePageIndex(), tat_conc);
    EXPECT_EQ(form_->PageConc->Caption(), GeneralRuntime2Const::KNParagraphs());
    EXPECT_EQ(Lines(form_->ConcGrid, 0), (L{u"a cat", u"the cat sat", u"cat again"}));
    EXPECT_EQ(Lines(form_->ConcGrid, 1), (L{u"un chat", u"le chat", u"chat encore"}));

    boxes_->QueueAnswer(mrYes);
    form_->ButtonShowConc->Click();
    Pump();
    EXPECT_EQ(form_->PageControl->ActivePageIndex(), tat_paras);
}

// The colours dialog answered Cancel, then OK, from the ribbon.
TEST_F(AlignerWindow, OnlyOKInTheColoursDialogMarksTheDocumentModified) {
    OpenTwoLanguages();
    SelectParagraph(0, 0);
    boxes_->QueueAnswer(mrCancel);
    form_->ButtonColours->Click();
    EXPECT_FALSE(form_->Doc()->AlignerModified);
    boxes_->QueueAnswer(mrOk);
    form_->ButtonColours->Click();
    EXPECT_TRUE(form_->Doc()->AlignerModified);
}

TEST_F(AlignerWindow, OpenWithDataAsksWhichWindow) {
    OpenTwoLanguages();
    boxes_->QueueAnswer(mrCancel);
    form_->OpenCommand();
    EXPECT_TRUE(form_->HasData());
    EXPECT_FALSE(Told(4602));
    boxes_->QueueAnswer(mrYes);
    form_->OpenCommand();
    Pump();
    EXPECT_TRUE(test_support::PumpUntil([&] { return Told(4602); }, std::chrono::seconds(5)));
    EXPECT_TRUE(form_->HasData());
    // No closes the data (asking to save the changed document) and opens.
    SetAskWhetherToSaveModifiedData(true);
    form_->Doc()->AlignerModified = true;
    boxes_->QueueAnswers({mrNo, mrNo});
    files_->QueueAnswer(u"");
    form_->OpenCommand();
    EXPECT_FALSE(form_->HasData());
    EXPECT_EQ(boxes_->Transcript().size(), 4u);
    EXPECT_EQ(files_->Transcript().size(), 1u);
}

// Each file opened in the window, a text after an aligned file too, is the
// one the title names.
TEST_F(AlignerWindow, TheTitleNamesTheFileOpenedLast) {
    OpenTwoLanguages();
    EXPECT_NE(form_->Caption().find(u"t.ali"), UnicodeString::npos);
    test_support::WriteFileWhole(Path("english.txt"), "One. Two.\r\n");
    for (const char* name : {"english.txt", "t.ali"}) {
        form_->Doc()->AlignerModified = false;
        boxes_->QueueAnswer(mrNo); // in this window
        files_->QueueAnswer(Utf8ToUtf16(Path(name)));
        ClickMenu(3);
        Pump();
        ASSERT_TRUE(form_->HasData()) << name;
        // A text read is a new document: it has no file until it is saved.
        if (std::string(name) == "t.ali")
            EXPECT_NE(form_->Caption().find(Utf8ToUtf16(name)), UnicodeString::npos) << name;
        else
            EXPECT_EQ(form_->Caption(), kUnsavedTitle) << name;
        const char* other = std::string(name) == "t.ali" ? "english.txt" : "t.ali";
        EXPECT_EQ(form_->Caption().find(Utf8ToUtf16(other)), UnicodeString::npos) << name;
    }
}

// The menu offers what the window does; commands of other tools are hidden,
// and an item the menu keeps hidden until it has a caption stays hidden.
TEST_F(AlignerWindow, TheMenuHidesCommandsTheAlignerDoesNotHave) {
    TMenuItem* menu = data_module_->MainMenuDModule->Items();
    struct Case {
        std::int32_t tag;
        bool shown;
    };
    const Case cases[] = {{89, false}, {95, false}, {90, false}, {6, false}, {19, false}, {1, true},
                          {3, true},   {78, true},  {164, true}, {2, true},  {184, true}, {22, true},
                          {91, true},  {26, true},  {80, true},  {23, true}, {82, true},  {79, false}};
    for (const Case& c : cases) {
        TMenuItem* item = MenuItemWithTag(menu, c.tag);
        ASSERT_NE(item, nullptr) << c.tag;
        EXPECT_EQ(item->Visible(), c.shown) << c.tag;
    }
    // A submenu with nothing left is hidden; one with a command stays.
    bool joining_shown = true;
    bool save_as_shown = false;
    for (int i = 0; i < menu->Count(); ++i)
        for (int j = 0; j < menu->Items(i)->Count(); ++j) {
            TMenuItem* sub = menu->Items(i)->Items(j);
            if (sub->Tag() == -19)
                joining_shown = sub->Visible();
            if (sub->Tag() == -79)
                save_as_shown = sub->Visible();
        }
    EXPECT_FALSE(joining_shown);
    EXPECT_TRUE(save_as_shown);
}

class SavingWindow : public TFormAligMainForm {
public:
    using TFormAligMainForm::TFormAligMainForm;
    UnicodeString export_name;
    int ShowSaveAsDlg(TSaveAsTxtDlgFeb2012& Dlg) override {
        Dlg.ExportSettings.full_filename = export_name;
        return mrOk;
    }
};

TEST_F(AlignerWindow, SaveAsWritesTextOrRtfAndNothingElse) {
    auto saving = std::make_unique<SavingWindow>(nullptr);
    saving->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    saving->EditorForm = editor_.get();
    form_ = std::move(saving);
    auto* window = static_cast<SavingWindow*>(form_.get());
    OpenTwoLanguages();
    SelectParagraph(0, 0);
    window->export_name = Utf8ToUtf16(Path("out.txt"));
    boxes_->QueueAnswer(mrNo);
    window->SaveCommand(true, 2);
    const std::string text = test_support::ReadWholeFile(Path("out.txt"));
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(0, 2), "\xFF\xFE");
    EXPECT_NE(text.find(test_support::Utf16Bytes("Intro</b>\r\n")), std::string::npos);
    EXPECT_LT(text.find(test_support::Utf16Bytes("texte")), text.find(test_support::Utf16Bytes("one two")));

    window->export_name = Utf8ToUtf16(Path("out.rtf"));
    boxes_->QueueAnswer(mrNo);
    window->SaveCommand(false, 184);
    EXPECT_EQ(test_support::ReadWholeFile(Path("out.rtf")).substr(0, 5), "{\\rtf");

    for (int tag : {24, 28}) {
        window->export_name = Utf8ToUtf16(Path("out" + std::to_string(tag)));
        boxes_->ClearTranscript();
        boxes_->QueueAnswer(mrOk);
        window->SaveCommand(false, tag);
        EXPECT_FALSE(std::filesystem::exists(Path("out" + std::to_string(tag))));
        ASSERT_EQ(boxes_->Transcript().size(), 1u);
        EXPECT_NE(boxes_->Transcript()[0].Text.find(u"RTF"), UnicodeString::npos);
    }
}

TEST_F(AlignerWindow, APlainTextShowsTheRibbonItsLinesAndIsSavedAsAnAlignedFile) {
    // The tools' toolbar option is as a new user has it: off.
    SetMenuItemChecked(81, false);
    test_support::WriteFileWhole(Path("english.txt"), "One. Two. Three.\r\nFour. Five.\r\nSix.\r\n");
    ASSERT_TRUE(Open("english.txt"));
    Pump();
    EXPECT_TRUE(form_->Ribbon->Visible()) << "the line commands are there to align with";
    EXPECT_TRUE(form_->ButtonEdit->isVisibleTo(form_.get()));
    // Turning the option on and off again leaves them there.
    for (const bool shown : {true, false}) {
        SetMenuItemChecked(81, shown);
        ClickMenu(81);
        EXPECT_TRUE(form_->Ribbon->Visible()) << shown;
    }
    // The sentences page shows: its lines are the entries.
    EXPECT_EQ(form_->AdvOfficeStatusBar1->Bar().Panel(tusp_entries).Text,
              Format(GeneralRuntime2Const::KNNEntries(), {6.0}));

    // Save proposes the text's name as an aligned file.
    files_->QueueAnswer(Utf8ToUtf16(Path("english")));
    boxes_->QueueAnswers({mrOk, mrOk});
    ClickMenu(1);
    const auto asked = files_->Transcript();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].FileName, Utf8ToUtf16(Path("english.ali")));
    EXPECT_EQ(ChosenMask(asked[0]), u"*.ali");
    ASSERT_TRUE(std::filesystem::exists(Path("english.ali")));
    EXPECT_FALSE(std::filesystem::exists(Path("english.vwr")));

    // The saved file opens again with its six sentences.
    form_->Doc()->AlignerModified = false;
    boxes_->QueueAnswer(mrNo);
    form_->CloseData();
    ASSERT_TRUE(Open("english.ali"));
    Pump();
    EXPECT_EQ(Lines(form_->SentGrid, 0), (L{u"One.", u"Two.", u"Three.", u"Four.", u"Five.", u"Six."}));
}

// Whatever name the user accepts in the save dialog, the aligner writes an
// aligned file that reopens with every line: a name that is no aligned
// file's gets ".ali".
TEST_F(AlignerWindow, EveryAcceptedNameSavesAnAlignedFileThatReopens) {
    struct Case {
        const char* typed;
        const char* written;
    };
    const Case cases[] = {{"english", "english.ali"},
                          {"english.ali", "english.ali"},
                          {"ENGLISH.ALI", "ENGLISH.ALI"},
                          {"english.txt", "english.txt.ali"},
                          {"english.[aA][lL][iI]", "english.[aA][lL][iI].ali"}};
    test_support::WriteFileWhole(Path("english.txt"), "One. Two.\r\nThree.\r\n");
    for (const Case& c : cases) {
        if (form_->HasData()) {
            form_->Doc()->AlignerModified = false;
            form_->CloseData();
        }
        ASSERT_TRUE(Open("english.txt")) << c.typed;
        Pump();
        files_->QueueAnswer(Utf8ToUtf16(Path(c.typed)));
        boxes_->QueueAnswers({mrOk, mrOk});
        ClickMenu(1);
        ASSERT_TRUE(std::filesystem::exists(Path(c.written))) << c.typed;
        const std::string bytes = test_support::ReadWholeFile(Path(c.written));
        const bool aligned = bytes.find("Aligner List32") != std::string::npos ||
                             bytes.find(test_support::Utf16Bytes("Aligner List32")) != std::string::npos;
        EXPECT_TRUE(aligned) << c.typed;
        form_->Doc()->AlignerModified = false;
        form_->CloseData();
        ASSERT_TRUE(Open(c.written)) << c.typed;
        Pump();
        EXPECT_EQ(Lines(form_->SentGrid, 0), (L{u"One.", u"Two.", u"Three."})) << c.typed;
        std::filesystem::remove(Path(c.written));
    }
}

TEST_F(AlignerWindow, TheQuestionOnClosingSavesAChangedTextAsAnAlignedFile) {
    test_support::WriteFileWhole(Path("english.txt"), "One. Two.\r\n");
    ASSERT_TRUE(Open("english.txt"));
    Pump();
    SetAskWhetherToSaveModifiedData(true);
    form_->Doc()->AlignerModified = true;
    // Open, in this window: the changed text is saved first, the way Save
    // does it; then the open dialog is cancelled.
    boxes_->QueueAnswers({mrNo, mrYes, mrOk, mrOk});
    files_->QueueAnswers({Utf8ToUtf16(Path("english")), u""});
    form_->OpenCommand();
    const auto asked = files_->Transcript();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].FileName, Utf8ToUtf16(Path("english.ali")));
    EXPECT_EQ(ChosenMask(asked[0]), u"*.ali");
    EXPECT_TRUE(std::filesystem::exists(Path("english.ali")));
    EXPECT_FALSE(std::filesystem::exists(Path("english.vwr")));
    EXPECT_FALSE(form_->HasData());
}

// The README's aligner section, step by step: each text opened with Open
// and saved as an aligned file, the second given its language in the
// language box, the two merged, put into step on the "Format" page, saved
// and opened again.
TEST_F(AlignerWindow, TheReadmesRouteGivesAnAlignedSavedAndReopenedPair) {
    test_support::WriteFileWhole(Path("english.txt"), "One. Two.\r\nThree.\r\n");
    test_support::WriteFileWhole(Path("french.txt"), "Un. Deux trois.\r\n");
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    settings.language_info = test_support::Language(1033, u"English");
    SetTextSettings(settings);
    // The controller's part of "Change language": the language the window
    // offers becomes the text settings' language, and the window is told.
    std::vector<UnicodeString> offered;
    SetLanguageChangeDialog([&](const UnicodeString&, const UnicodeString& language) {
        offered.push_back(language);
        TTextsett_rec32 changed{};
        GetTextSettings(changed);
        changed.language_info = test_support::Language(language == u"French" ? 1036 : 1033, language.c_str());
        SetTextSettings(changed);
        PostMessage(form_->Handle(), kMsgCommand, 701, 0);
        return true;
    });
    auto save_as = [&](const char* typed, const char* proposed) {
        const std::size_t before = files_->Transcript().size();
        files_->QueueAnswer(Utf8ToUtf16(Path(typed)));
        boxes_->QueueAnswer(mrOk); // saved
        ClickMenu(1);
        EXPECT_EQ(boxes_->PendingAnswers(), 0u);
        EXPECT_EQ(files_->PendingAnswers(), 0u);
        const auto asked = files_->Transcript();
        ASSERT_EQ(asked.size(), before + 1) << typed;
        const TFileDialogRequest& request = asked.back();
        EXPECT_EQ(request.FileName, Utf8ToUtf16(Path(proposed)));
        EXPECT_EQ(ChosenMask(request), u"*.ali");
        EXPECT_TRUE(std::filesystem::exists(Path(proposed))) << proposed;
        EXPECT_FALSE(form_->Doc()->AlignerModified);
    };
    auto open = [&](const char* name) {
        if (form_->HasData())
            boxes_->QueueAnswer(mrNo); // this window's place, not a new one
        files_->QueueAnswer(Utf8ToUtf16(Path(name)));
        ClickMenu(3);
        Pump();
        EXPECT_EQ(boxes_->PendingAnswers(), 0u) << name;
        EXPECT_EQ(files_->PendingAnswers(), 0u) << name;
        ASSERT_TRUE(form_->HasData()) << name;
        // A text read is a new document, unsaved; an aligned file is named.
        if (ExtractFileExt(Utf8ToUtf16(name)) == u".ali")
            EXPECT_NE(form_->Caption().find(Utf8ToUtf16(name)), UnicodeString::npos) << name;
        else
            EXPECT_EQ(form_->Caption(), kUnsavedTitle) << name;
    };

    open("english.txt");
    save_as("english", "english.ali");
    open("french.txt");
    // Read in the current language; the language box gives it its own.
    form_->FindActiveGrid();
    form_->SentGrid->SetRowTo(0, 0);
    form_->RowSelected(form_->SentGrid);
    EXPECT_EQ(form_->LanguageCombo->Text(), u"English");
    auto* box = form_->LanguageCombo->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    const int french = box->findText(QStringLiteral("French"));
    ASSERT_GE(french, 0);
    box->setCurrentIndex(french);
    emit box->activated(french);
    EXPECT_EQ(offered, std::vector<UnicodeString>{u"French"});
    EXPECT_EQ(form_->SentGrid->StringArray[0].lang_and_fname_RTL.language.lcid, 1036u);
    save_as("french", "french.ali");

    open("english.ali");
    files_->QueueAnswer(Utf8ToUtf16(Path("french.ali")));
    ClickMenu(78);
    Pump();
    ASSERT_EQ(form_->SentGrid->number_of_languages_in_use, 2);
    // "Edit data" and Undo leave the merged lines as they are.
    form_->SentGrid->SetRowTo(1, 0);
    form_->RowSelected(form_->SentGrid);
    boxes_->QueueAnswer(mrOk); // the line's editor, its text as it was
    ClickMenu(23);
    ClickMenu(82);
    Pump();
    EXPECT_EQ(Lines(form_->SentGrid, 0), (L{u"One.", u"Two.", u"Three."}));
    EXPECT_EQ(Lines(form_->SentGrid, 1), (L{u"Un.", u"Deux trois."}));
    // "join up" on "Three." and "cut line" on the empty line it leaves.
    form_->SentGrid->SetRowTo(0, 2);
    form_->RowSelected(form_->SentGrid);
    form_->ButtonJoinUp->Click();
    form_->SentGrid->SetRowTo(0, 2);
    form_->RowSelected(form_->SentGrid);
    form_->ButtonCutLine->Click();
    EXPECT_EQ(Lines(form_->SentGrid, 0), (L{u"One.", u"Two. Three."}));
    save_as("english+french", "english+french.ali");

    form_->CloseData();
    open("english+french.ali");
    SetLanguageChangeDialog(nullptr);
    ASSERT_EQ(form_->SentGrid->number_of_languages_in_use, 2);
    EXPECT_EQ(Lines(form_->SentGrid, 0), (L{u"One.", u"Two. Three."}));
    EXPECT_EQ(Lines(form_->SentGrid, 1), (L{u"Un.", u"Deux trois."}));
    // Each language is marked with its own letter.
    EXPECT_EQ(form_->NumberCell(form_->SentGrid, {1, 0}), NumberCellText(1, u"English"));
    EXPECT_EQ(form_->NumberCell(form_->SentGrid, {1, 1}), NumberCellText(1, u"French"));
    EXPECT_NE(form_->NumberCell(form_->SentGrid, {1, 0}), form_->NumberCell(form_->SentGrid, {1, 1}));
    EXPECT_EQ(form_->AdvOfficeStatusBar1->Bar().Panel(tusp_entries).Text,
              Format(GeneralRuntime2Const::KNNEntries(), {2.0}));
}

// The ribbon's rows, the language box and the join buttons of its third
// row among them, show whole above the text pages, at the window's first
// size and at its least.
TEST_F(AlignerWindow, EveryRowOfTheRibbonShowsAtTheDefaultAndTheLeastSize) {
    OpenTwoLanguages();
    QWidget* window = form_->Widget();
    window->show();
    Pump();
    const QSize first_size = window->size();
    for (const QSize size : {first_size, window->minimumSize()}) {
        window->resize(size);
        Pump();
        ASSERT_EQ(window->size(), size);
        ASSERT_TRUE(form_->Ribbon->Visible());
        const QWidget* page = form_->Ribbon->AdvPages(0)->Widget();
        const int pages_top = form_->PageControl->Widget()->mapTo(window, QPoint(0, 0)).y();
        EXPECT_GT(form_->PageControl->Height(), 0) << size.height();
        TControl* controls[] = {form_->ButtonSkip,    form_->ButtonShowConc, form_->ButtonCutLine,
                                form_->ButtonTrimAll, form_->LanguageCombo,  form_->ButtonJoinDown,
                                form_->ButtonJoinUp,  form_->ButtonSplit};
        for (TControl* control : controls) {
            const QWidget* widget = control->Widget();
            const QRect on_page(widget->mapTo(page, QPoint(0, 0)), widget->size());
            EXPECT_TRUE(page->rect().contains(on_page))
                << Utf16ToUtf8(control->Name()) << " at " << size.width() << "x" << size.height();
            EXPECT_LE(widget->mapTo(window, QPoint(0, widget->height())).y(), pages_top)
                << Utf16ToUtf8(control->Name()) << " at " << size.width() << "x" << size.height();
        }
    }
}

// Edit | Change language offers every language of the settings, the row's
// own first in view; the one chosen becomes the row's.
TEST_F(AlignerWindow, ChangeLanguageOffersTheLanguagesOfTheSettings) {
    OpenTwoLanguages();
    form_->Widget()->show();
    auto* box = form_->LanguageCombo->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    std::vector<UnicodeString> offered;
    SetLanguageChangeDialog([&](const UnicodeString&, const UnicodeString& language) {
        offered.push_back(language);
        TTextsett_rec32 changed{};
        GetTextSettings(changed);
        changed.language_info = test_support::Language(language == u"French" ? 1036 : 1033, language.c_str());
        SetTextSettings(changed);
        PostMessage(form_->Handle(), kMsgCommand, 701, 0);
        return true;
    });
    for (const int row_language : {1, 0}) {
        SelectParagraph(row_language, 0);
        ClickMenu(164);
        Pump();
        EXPECT_TRUE(box->view()->isVisible()) << row_language;
        QStringList listed;
        for (int i = 0; i < box->count(); ++i)
            listed << box->itemText(i);
        EXPECT_EQ(listed, (QStringList{QStringLiteral("English"), QStringLiteral("French")})) << row_language;
        EXPECT_EQ(box->currentText(),
                  row_language == 1 ? QStringLiteral("French") : QStringLiteral("English"));
        box->hidePopup();
    }
    // French chosen in the list for the English row.
    const int french = box->findText(QStringLiteral("French"));
    box->setCurrentIndex(french);
    emit box->activated(french);
    SetLanguageChangeDialog(nullptr);
    EXPECT_EQ(offered, std::vector<UnicodeString>{u"French"});
    EXPECT_EQ(form_->ParaGrid->StringArray[0].lang_and_fname_RTL.language.lcid, 1036u);
}

TEST_F(AlignerWindow, TheLanguageOfARowChangesInEveryGrid) {
    OpenTwoLanguages();
    SelectParagraph(1, 0);
    EXPECT_EQ(form_->LanguageCombo->Text(), u"French");
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    settings.language_info = test_support::Language(1031, u"German");
    SetTextSettings(settings);
    SetLanguageChangeDialog([this](const UnicodeString&, const UnicodeString& language) {
        // The controller answers while the window waits.
        PostMessage(form_->Handle(), kMsgCommand, 701, 0);
        return language == u"French";
    });
    form_->ChangeLanguageOfCurrentRow();
    SetLanguageChangeDialog(nullptr);
    for (TTextStringGridVirtual* grid : {form_->ParaGrid, form_->SentGrid, form_->ConcGrid})
        EXPECT_EQ(grid->StringArray[1].lang_and_fname_RTL.language.lcid, 1031u);
    EXPECT_EQ(form_->ParaGrid->StringArray[0].lang_and_fname_RTL.language.lcid, 1033u);

    form_->SpinFontSize->SetValue(20);
    EXPECT_EQ(form_->ParaGrid->StringArray[0].lang_and_fname_RTL.language.new_win_font.fontsize, 20);
    EXPECT_EQ(form_->SentGrid->StringArray[1].lang_and_fname_RTL.language.new_win_font.fontsize, 20);
}

// Every command of the menu bar as the window shows it, submenus included.
void CollectActions(const QList<QAction*>& actions, std::vector<QAction*>& all) {
    for (QAction* action : actions) {
        all.push_back(action);
        if (action->menu() != nullptr)
            CollectActions(action->menu()->actions(), all);
    }
}

// The menu bar the user sees holds the aligner's commands only: none of the
// list tools' (the zudedevancer's) is left, and Ctrl+Z is Undo.
TEST_F(AlignerWindow, TheMenuBarOffersOnlyTheAlignersCommandsAndCtrlZUndoes) {
    auto* bar = form_->Widget()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    std::vector<QAction*> actions;
    CollectActions(bar->actions(), actions);
    std::set<QString> shown;
    for (QAction* action : actions)
        shown.insert(action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')));
    for (const char* other :
         {"Open Moving Window", "Export batch data", "Export data...", "Find Files...", "Compare 2 devodores",
          "Compare with a .txt file...", "Play media file...", "Insert tags", "Marking", "Resort",
          "Other sorts", "Remove duplicates", "Change file-dates", "Zap"})
        EXPECT_EQ(shown.count(QString::fromUtf8(other)), 0u) << other;
    for (const char* own : {"Open...", "Merge with ...", "Save", "Edit data", "Undo", "Change language"})
        EXPECT_EQ(shown.count(QString::fromUtf8(own)), 1u) << own;

    // The keys Ctrl+Z give Undo: a join is put back.
    OpenTwoLanguages();
    const L before = English();
    SelectParagraph(0, 1);
    form_->ButtonJoinUp->Click();
    ASSERT_NE(English(), before);
    QAction* undo = nullptr;
    for (QAction* action : actions)
        if (action->shortcut() == QKeySequence(QStringLiteral("Ctrl+Z")))
            undo = action;
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->text().remove(QLatin1Char('&')), QStringLiteral("Undo"));
    undo->trigger();
    EXPECT_EQ(English(), before);
}

// On a first start (no languages chosen yet) the box offers the suite's own
// language, and Edit | Change language drops its list; languages chosen in
// the Language Chooser meanwhile are offered when the window comes back.
TEST_F(AlignerWindow, OnAFirstStartTheSuitesLanguageIsOfferedAndTheChoosersFollow) {
    LinguasKvane.Clear();
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    settings.language_info = test_support::Language(1033, u"English");
    SetTextSettings(settings);
    OpenTwoLanguages();
    form_->Widget()->show();
    auto* box = form_->LanguageCombo->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    auto listed = [&] {
        QStringList names;
        for (int i = 0; i < box->count(); ++i)
            names << box->itemText(i);
        return names;
    };
    SelectParagraph(0, 0);
    ClickMenu(164);
    Pump();
    EXPECT_TRUE(box->view()->isVisible());
    EXPECT_EQ(listed(), QStringList{QStringLiteral("English")});
    EXPECT_EQ(box->currentText(), QStringLiteral("English"));
    box->hidePopup();

    // The chooser saves English and French; the aligner's window is active
    // again.
    LinguasKvane.AddALanguage(test_support::Language(1033, u"English"));
    LinguasKvane.AddALanguage(test_support::Language(1036, u"French"));
    ASSERT_TRUE(LinguasKvane.SavedToFile(Utf8ToUtf16(Path("KN8_language_choices.ini"))));
    LinguasKvane.Clear();
    QEvent activated(QEvent::WindowActivate);
    QCoreApplication::sendEvent(form_->Widget(), &activated);
    // Named as the settings' file names them.
    const QStringList both = listed();
    ASSERT_EQ(both.size(), 2) << both.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(both[0].startsWith(QStringLiteral("English"))) << both[0].toStdString();
    EXPECT_TRUE(both[1].startsWith(QStringLiteral("French"))) << both[1].toStdString();
    SelectParagraph(1, 0);
    EXPECT_EQ(box->currentText(), both[1]);
}

// Choosing a language for a line changes the suite's language, as the
// controller does for every window: the question says so first, the
// controller is told the language chosen, and afterwards the line and the
// box agree on it, whatever the first language of the document is.
TEST_F(AlignerWindow, ChoosingALanguageForALineSaysItIsTheSuitesAndTheBoxKeepsTheLinesLanguage) {
    // The French text was read as English.
    {
        T_WholeViewerHolder doc(nullptr, nullptr, 2, nullptr, nullptr, nullptr, {}, lt_aligner_list);
        PutLanguage(doc, 0, test_support::Language(1033, u"English"), {u"one", u"two"});
        PutLanguage(doc, 1, test_support::Language(1033, u"English"), {u"un", u"deux"});
        doc.MainFile.ListType = lt_aligner_list;
        ASSERT_TRUE(doc.SaveToFile(Utf8ToUtf16(Path("e.ali")), 400, 600, 96));
    }
    ASSERT_TRUE(Open("e.ali"));
    Pump();
    SetNamesOfFavouriteLanguages(u"English\tFrench");
    SelectParagraph(1, 0);
    auto* box = form_->LanguageCombo->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    const int french = box->findText(QStringLiteral("French"));
    ASSERT_GE(french, 0);
    // The question says that the suite's language changes; cancelled,
    // nothing changes.
    boxes_->QueueAnswer(mrCancel);
    box->setCurrentIndex(french);
    emit box->activated(french);
    ASSERT_EQ(boxes_->Transcript().size(), 1u);
    const UnicodeString question = boxes_->Transcript()[0].Text;
    EXPECT_NE(question.find(u"French"), UnicodeString::npos) << Utf16ToUtf8(question);
    EXPECT_NE(question.find(u"whole suite"), UnicodeString::npos) << Utf16ToUtf8(question);
    EXPECT_EQ(form_->ParaGrid->StringArray[1].lang_and_fname_RTL.language.lcid, 1033u);

    // Answered, the controller makes French the suite's language and says
    // so; the line takes it.
    SetLanguageChangeDialog([this](const UnicodeString&, const UnicodeString& language) {
        TTextsett_rec32 changed{};
        GetTextSettings(changed);
        changed.language_info = test_support::Language(1036, language.c_str());
        SetTextSettings(changed);
        PostMessage(form_->Handle(), kMsgCommand, 701, 0);
        return language == u"French";
    });
    box->setCurrentIndex(french);
    emit box->activated(french);
    SetLanguageChangeDialog(nullptr);
    EXPECT_EQ(form_->ParaGrid->StringArray[1].lang_and_fname_RTL.language.lcid, 1036u);
    EXPECT_EQ(form_->ParaGrid->StringArray[0].lang_and_fname_RTL.language.lcid, 1033u);
    // The window shows its page again (as after the controller's notice):
    // the box still names the line's language.
    form_->RefreshDisplay();
    EXPECT_EQ(box->currentText(), QStringLiteral("French"));
    EXPECT_EQ(form_->NumberCell(form_->ParaGrid, {0, 1}), NumberCellText(0, u"French"));
}

// File | Save and File | Close given while a text opens (at the first
// events the opening lets through, the window still opening) wait until it
// has opened: the whole text is saved, then the document closes, with no
// crash (a Close carried out at once frees the document being opened).
TEST_F(AlignerWindow, SaveAndCloseGivenWhileATextOpensWaitForIt) {
    constexpr int kParagraphs = 4000;
    std::string text;
    for (int i = 0; i < kParagraphs; ++i)
        text += "Paragraph " + std::to_string(i) + " has a first sentence. And a second one here.\r\n";
    test_support::WriteFileWhole(Path("long.txt"), text);
    form_->Widget()->show();
    files_->QueueAnswer(Utf8ToUtf16(Path("long.ali")));
    boxes_->QueueAnswer(mrOk); // saved
    bool given_while_opening = false;
    // Given at the first event that comes while the window is opening.
    std::function<void()> give = [&] {
        if (!form_->OpeningUnderWay()) {
            if (!form_->HasData())
                QTimer::singleShot(0, form_->Widget(), give);
            return;
        }
        given_while_opening = true;
        ClickMenu(1);
        ClickMenu(26);
    };
    QTimer::singleShot(0, form_->Widget(), give);
    ASSERT_TRUE(Open("long.txt"));
    ASSERT_TRUE(given_while_opening) << "the reading let no event through";
    for (int i = 0; i < 20; ++i)
        Pump();
    EXPECT_FALSE(form_->HasData());
    EXPECT_EQ(files_->PendingAnswers(), 0u);
    T_WholeViewerHolder doc(nullptr, nullptr, 2, nullptr, nullptr, nullptr, {}, lt_aligner_list);
    ASSERT_NE(doc.ReadWholeFromFile(Utf8ToUtf16(Path("long.ali")), tt_viewer_aligner).b1, 0);
    EXPECT_EQ(doc.DataManager->Lines(tat_paras, 0).Count(), kParagraphs);
    EXPECT_EQ(doc.DataManager->Lines(tat_sents, 0).Count(), 2 * kParagraphs);
}

} // namespace
} // namespace kn
