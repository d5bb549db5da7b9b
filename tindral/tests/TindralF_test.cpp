// The zudedevancer's window made in this process: its pages, the start
// wizard's texts and search word, and a zudedevance made on the wizard's
// request over the samples.
#include "core/input/shared_chosen_files.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/ui/tests/menu_test_support.h"
#include "core/shell/ui/tool_data_module.h"
#include "core/zudedevance/tindral_buffer_processor.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "genpack1/kdef_mini.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/window_checks.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/menu_extras.h"
#include "platform/win/messages.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "tindral/StartWizardC.h"
#include "tindral/TindralF.h"
#include "tindral/tests/tindral_window_fixture.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

namespace kn {
namespace {

class TindralWindowTest : public test_support::TindralWindowFixture {
protected:
    TindralWindowTest() : TindralWindowFixture("tindral_window") {}
    // The window shows the progress of reading and searching.
    void BeforeWindow() override { StartKvaneMinimalProgress(); }

    // A zudedevance of the six samples for the word, shown.
    void MakeZudedevance(const char16_t* word) {
        ChooseSamples(6);
        StartZudedevanceOf(word);
    }
    // The panel must exist, as the number is used as an index without a check.
    UnicodeString Panel(int n) const {
        return form_->AdvOfficeStatusBar1->Panels()[static_cast<std::size_t>(n)].Text;
    }
};

TEST_F(TindralWindowTest, TheNinePagesComeInTheirOrderAndTheEmptyFaceNamesTheTool) {
    struct Page {
        const char16_t* caption;
        int help;
    };
    // A page's place in this array is its index in the pager, so a swapped pair of pages fails
    // even if all nine are there.
    const Page pages[] = {{u"zudedevance", 6230}, {u"collocates", 1980},  {u"plot", 2010},
                          {u"patterns", 2130},    {u"clusters", 2000},    {u"timeline", 5560},
                          {u"filenames", 1420},   {u"source text", 6000}, {u"notes", 1120}};
    ASSERT_EQ(form_->AdvOfficePager1->AdvPageCount(), 9);
    for (int i = 0; i < 9; ++i) {
        TAdvOfficePage* page = form_->AdvOfficePager1->AdvPages(i);
        EXPECT_EQ(page->Caption(), pages[i].caption);
        EXPECT_EQ(HelpContextOf(*page), pages[i].help) << Utf16ToUtf8(page->Caption());
    }
    EXPECT_EQ(form_->ToolNameLabel->Caption(), u"Tindral");
    EXPECT_EQ(form_->SourceTextRichEdit1->Text(), u"Double-click a zudedevance line to see its source text");
    EXPECT_TRUE(form_->SourceTextRichEdit1->ReadOnly());
    // The source text page is number 7, counted from 0, and the text must sit inside it.
    EXPECT_TRUE(form_->Pages[7]->Widget()->isAncestorOf(form_->SourceTextRichEdit1->Widget()));
    EXPECT_FALSE(form_->HasData());
}

TEST_F(TindralWindowTest, TheWizardTellsWhetherTextsAreChosenAndPostsNothingWithoutAWord) {
    ChooseSamples(2);
    wizard_->ShowTextsState();
    EXPECT_EQ(wizard_->LabelTexts->Caption(), u"You have 2 text file(s) chosen");
    EXPECT_TRUE(wizard_->ButtonOK->Enabled());

    ChooseSamples(0);
    wizard_->ShowTextsState();
    // The caption's hotkey mark is taken off before comparing, so moving the hotkey does not break
    // this.
    EXPECT_EQ(StripHotkey(wizard_->ButtonChooseTexts->Caption()), u"Choose Texts Now");
    EXPECT_FALSE(wizard_->ButtonOK->Enabled());

    ChooseSamples(2);
    wizard_->Show();
    // Spaces alone count as no search word: the wizard stays open and nothing is started.
    wizard_->ComboBoxSearchWord->SetText(u"   ");
    wizard_->OKClick(nullptr);
    Pump();
    EXPECT_TRUE(wizard_->isVisible());
    EXPECT_FALSE(form_->HasData());
}

TEST_F(TindralWindowTest, TheStartMessageMakesAZudedevanceOnlyForItsListType) {
    ChooseSamples(6);
    wizard_->Show();
    wizard_->ComboBoxSearchWord->SetText(u"love");
    ASSERT_TRUE(wizard_->GatherChoices());

    // The choices are complete at this point, so it is the list type 11 that keeps the message
    // from starting anything.
    form_->WMStartZudedevance(0, 11);
    EXPECT_FALSE(form_->HasData());

    // A stop request left over from earlier work; after the run it must be back to no panic.
    global_panic_state = panic_stop_at_EOF;
    form_->Show();
    EXPECT_TRUE(AnswerTheMixedFormatsWarning());
    // OK posts the start message and does not search by itself, so the data are there only after
    // Pump has delivered it.
    wizard_->OKClick(nullptr);
    Pump();
    ASSERT_TRUE(form_->HasData());
    EXPECT_EQ(form_->Holder()->ZudedevanceList().Count(), 6);
    // The grid shows the lines under its heading row and counts them in
    // the status bar.
    EXPECT_EQ(form_->KNGridZudedevance->CurrentKNList(), &form_->Holder()->ZudedevanceList());
    // Six lines and the heading row.
    EXPECT_EQ(form_->KNGridZudedevance->RowCount(), 7);
    EXPECT_EQ(Panel(0), u"6 entries");
    EXPECT_EQ(global_panic_state, panic_no_panic);
    // The timer serves the search only, so afterwards it must be stopped and have its interval
    // back at 0.
    EXPECT_EQ(form_->TimerZudedevancing.interval(), 0);
    EXPECT_FALSE(form_->TimerZudedevancing.isActive());
    EXPECT_TRUE(Told(561));
    EXPECT_FALSE(wizard_->isVisible());
    // The word joined the history.
    EXPECT_NE(test_support::ReadWholeFile(folder_ + "/recent_search_words.txt").size(), 0u);
}

TEST_F(TindralWindowTest, TheFirstAnalysisPageShownComputesEveryAnalysisOfAnOpenedZudedevance) {
    ChooseSamples(6);
    wizard_->ComboBoxSearchWord->SetText(u"love");
    ASSERT_TRUE(wizard_->GatherChoices());
    EXPECT_TRUE(AnswerTheMixedFormatsWarning());
    form_->WMStartZudedevance(0, lt_zudedevance_list);
    ASSERT_TRUE(form_->HasData());
    const UnicodeString file = Utf8ToUtf16(folder_ + "/love.tdr");
    ASSERT_TRUE(form_->fData->SaveToFile(file, 300, 400, 96));
    // The run's lists are not the file's: closing asks, and No drops them.
    boxes_->QueueAnswer(mrNo);
    form_->CloseData();
    ASSERT_FALSE(form_->HasData());
    // This global record tells StartOpeningFile what to open. It is reset as a whole first so that
    // no field of the previous file remains.
    CurrentMainFile = TKN_MainFile_rec{};
    CurrentMainFile.filename = file;
    CurrentMainFile.ListType = lt_zudedevance_list;
    ASSERT_TRUE(form_->StartOpeningFile(form_.get()));
    T_WholeTindralHolder* holder = form_->Holder();
    ASSERT_NE(holder, nullptr);
    // The order of the flags is collocates, patterns, plot, clusters, timeline; the single false
    // expected further down is therefore the clusters.
    auto computed = [&] {
        return std::vector<bool>{holder->CollocatesComputed(), holder->PatternsComputed(),
                                 holder->PlotComputed(), holder->ClustersComputed(),
                                 holder->TimeLineComputed()};
    };
    // As a zudedevance made with minimal processing: nothing computed yet.
    holder->WorkDone() = TZudedevanceWorkDoneRec{};
    const std::vector<bool> none(5, false);
    // The notes page computes nothing.
    form_->AdvOfficePager1->SetActivePageIndex(8);
    EXPECT_EQ(computed(), none);
    // The collocates page computes every analysis; clusters of six short
    // lines find nothing, and their mark says so.
    form_->AdvOfficePager1->SetActivePageIndex(1);
    EXPECT_EQ(computed(), (std::vector<bool>{true, true, true, false, true}));
    TKNBaseLemmaMatchCapableList* collocates = holder->AnalysisList(za_collocates);
    form_->AdvOfficePager1->SetActivePageIndex(3);
    // The same list object as before: going on to the patterns page must not replace collocates
    // already computed.
    EXPECT_EQ(holder->AnalysisList(za_collocates), collocates);
}

TEST_F(TindralWindowTest, TheLinesOfTheWindowCountTheSentencesOfTheirTexts) {
    // Sentence ends are found as the settings say, whether the window was
    // started by another tool or by its own wizard.
    MakeZudedevance(u"the");
    TZudedevanceList& list = form_->Holder()->ZudedevanceList();
    // A frequent word gives enough lines for some of them to lie beyond the first sentence of
    // their text.
    ASSERT_GT(list.Count(), 5);
    std::int32_t later_sentences = 0;
    for (std::int32_t row = 0; row < list.Count(); ++row) {
        const TSearchStatsRec stats = list.Entry(row)->fData.extras.Get();
        SCOPED_TRACE(row);
        // If sentence ends were not found, every number could be 0 and the range checks below
        // might still hold. At least one line with a higher number shows that they are found.
        later_sentences += stats.number[sentence_stats] > 0 ? 1 : 0;
        EXPECT_GE(stats.position[sentence_stats], 1);
        EXPECT_LE(stats.position[sentence_stats], stats.out_of[sentence_stats]);
        // The grid shows the line's own sentence number.
        EXPECT_FLOAT_EQ(list.NumericalData(5, row).computed_value,
                        static_cast<float>(stats.number[sentence_stats]));
    }
    EXPECT_GT(later_sentences, 0);
}

TEST_F(TindralWindowTest, EachGridShowsItsListOfTheZudedevanceAndForgetsItWhenTheDataClose) {
    ChooseSamples(6);
    wizard_->ComboBoxSearchWord->SetText(u"love");
    ASSERT_TRUE(wizard_->GatherChoices());
    form_->Show();
    EXPECT_TRUE(AnswerTheMixedFormatsWarning());
    form_->WMStartZudedevance(0, lt_zudedevance_list);
    ASSERT_TRUE(form_->HasData());
    // Cleared here so that the check at the end speaks only of boxes shown from now on, above all
    // any question on closing.
    boxes_->ClearTranscript();
    T_WholeTindralHolder* holder = form_->Holder();
    // Matched with kTindralGrids by position, so this order has to follow that table.
    const TKNSister* lists[] = {&holder->ZudedevanceList(),        holder->AnalysisList(za_collocates),
                                holder->AnalysisList(za_plot),     holder->AnalysisList(za_patterns),
                                holder->AnalysisList(za_clusters), holder->AnalysisList(za_timeline),
                                &holder->TextFilesWithSearchWord()};
    for (std::size_t i = 0; i < kTindralGrids.size(); ++i) {
        form_->AdvOfficePager1->SetActivePageIndex(kTindralGrids[i].page);
        Pump();
        TKN_Grid* grid = form_->Grids[i];
        SCOPED_TRACE(Utf16ToUtf8(grid->Name()));
        // Comes before the comparison because two null pointers would count as equal and hide a
        // missing list.
        ASSERT_NE(lists[i], nullptr);
        EXPECT_EQ(grid->CurrentKNList(), lists[i]);
        EXPECT_EQ(grid->KindOfDisplay(), kTindralGrids[i].kind);
        EXPECT_EQ(grid->CurrentListType(), kTindralGrids[i].list_type);
        EXPECT_EQ(form_->CurrentGrid()->RowCount(), grid->RowCount());
    }
    // Of the samples, only the night song and the letters hold the word.
    EXPECT_EQ(form_->Grids[6]->RowCount(), 3);

    // Every grid saves the window's data and knows its file.
    const UnicodeString file = Utf8ToUtf16(folder_ + "/saved.tdr");
    // Saves through the plot's grid alone, and then all grids must report the new name, so the
    // name belongs to the window's data and not to the grid that saved.
    ASSERT_TRUE(form_->KNGridPlot->On_SaveWithFilename(form_->KNGridPlot, file));
    for (TKN_Grid* grid : form_->Grids)
        EXPECT_EQ(grid->On_GetFilename(grid), file) << Utf16ToUtf8(grid->Name());

    // The source text of a line goes with the data.
    ASSERT_TRUE(form_->SourceTextRichEdit1->LoadedASourceText(
        Utf8ToUtf16(std::string(KN_SAMPLE_TEXTS_DIR "/") + test_support::kTindralSampleTexts[4]), 1033,
        false));
    // Shows that there was a text to clear, without which the empty text after closing would prove
    // nothing.
    ASSERT_NE(form_->SourceTextRichEdit1->Text(), u"");
    // No answer is queued: the data were just saved, so closing them must not ask.
    form_->CloseData();
    ASSERT_FALSE(form_->HasData());
    for (TKN_Grid* grid : form_->Grids)
        EXPECT_EQ(grid->CurrentKNList(), nullptr) << Utf16ToUtf8(grid->Name());
    EXPECT_EQ(form_->SourceTextRichEdit1->Text(), u"");
    EXPECT_TRUE(boxes_->Transcript().empty());
}

TEST_F(TindralWindowTest, TagVisibilityColoursOneSavedTagOrAllAndIgnoresOtherNumbers) {
    // Without data the message changes nothing and harms nothing.
    PostMessage(form_->Handle(), 0x140D, 0, 0);
    Pump();
    MakeZudedevance(u"love");
    struct Case {
        std::uint32_t wparam;
        std::int32_t lparam;
        std::vector<bool> before;
        std::vector<bool> after;
    };
    // The number 2147483647 addresses all tags and a smaller one a single tag, counted from 0. An
    // lparam of 1 takes the colour away and 0 gives it: {2, 1} turns off the third tag only. With
    // three tags 3 lies just past the end, and 2147483646 just below the number for all; neither
    // may change anything.
    const Case cases[] = {
        {2147483647, 1, {true, false, true}, {false, false, false}},
        {2147483647, 0, {true, false, true}, {true, true, true}},
        {0, 0, {false, false, false}, {true, false, false}},
        {2, 1, {true, true, true}, {true, true, false}},
        {3, 0, {false, true, false}, {false, true, false}},
        {2147483646, 0, {false, true, false}, {false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wparam << ", " << c.lparam);
        // Built anew for each case, since the message changes the tags kept in the holder.
        std::vector<TVisibleTagRec> tags(3);
        for (std::size_t i = 0; i < tags.size(); ++i)
            tags[i].sem_colorir = c.before[i];
        form_->Holder()->SetArrayOfSavedTags(tags);
        PostMessage(form_->Handle(), 0x140D, c.wparam, c.lparam);
        // The message is posted, not sent, so the tags change only when the queue is worked off.
        Pump();
        std::vector<bool> colours;
        for (const TVisibleTagRec& tag : form_->Holder()->ArrayOfSavedTags())
            colours.push_back(tag.sem_colorir);
        EXPECT_EQ(colours, c.after);
    }
}

// Counts and orders the computations of the analyses while it lives.
class TAnalysisRecorder {
public:
    TAnalysisRecorder() {
        for (TZudedevanceAnalysis analysis :
             {za_clusters, za_collocates, za_patterns, za_plot, za_timeline}) {
            const TZudedevanceAnalysisStep* step = RegisteredZudedevanceAnalysis(analysis);
            // An analysis without a registered step is left out of saved_ too, so the destructor
            // does not register something that was not there.
            if (step == nullptr)
                continue;
            saved_.push_back(*step);
            TZudedevanceAnalysisStep recorded = *step;
            // The original function is copied into the wrapper, because the registered step is
            // about to be replaced; reading it later would find the wrapper itself. The wrapper
            // also holds this object's address, so the recorder must stay where it is until its
            // destructor has put the old steps back.
            recorded.compute = [this, analysis, inner = step->compute](T_WholeTindralHolder& holder) {
                computed.push_back(analysis);
                return inner(holder);
            };
            RegisterZudedevanceAnalysis(recorded);
        }
    }
    // Puts back the steps as they were, so later tests do not call into a recorder that is gone.
    ~TAnalysisRecorder() {
        for (const TZudedevanceAnalysisStep& step : saved_)
            RegisterZudedevanceAnalysis(step);
    }
    std::vector<TZudedevanceAnalysis> computed;

private:
    std::vector<TZudedevanceAnalysisStep> saved_;
};

TEST_F(TindralWindowTest, TheCollocatesPageComputesEachMissingAnalysisOnceAndOtherPagesNothing) {
    TAnalysisRecorder recorder;
    MakeZudedevance(u"love");
    // As a zudedevance made with minimal processing: nothing computed yet.
    form_->Holder()->WorkDone() = TZudedevanceWorkDoneRec{};
    // Making the zudedevance may already have run analyses; only those caused by the page changes
    // are to be counted.
    recorder.computed.clear();
    // The pages for the lines, the filenames, the source text and the notes need no analysis.
    for (int page : {0, 6, 7, 8})
        form_->AdvOfficePager1->SetActivePageIndex(page);
    EXPECT_TRUE(recorder.computed.empty());
    form_->AdvOfficePager1->SetActivePageIndex(1);
    // Compared in order as well as in number, so running the analyses in another sequence fails
    // here.
    const std::vector<TZudedevanceAnalysis> once{za_collocates, za_patterns, za_plot, za_clusters,
                                                 za_timeline};
    EXPECT_EQ(recorder.computed, once);
    // Clusters of six short lines find nothing; they are not sought again.
    ASSERT_FALSE(form_->Holder()->ClustersComputed());
    // Goes through all analysis pages, including page 4 for the clusters. Their flag still says
    // not computed, so the flag alone cannot be what decides whether to run an analysis again.
    for (int page : {2, 3, 4, 5, 0, 1})
        form_->AdvOfficePager1->SetActivePageIndex(page);
    EXPECT_EQ(recorder.computed, once);
}

TEST_F(TindralWindowTest, ThePlotHitButtonsShowWhenThePlotKeptItsContexts) {
    MakeZudedevance(u"love");
    // On, off and on again checks both directions. The page alternates between 8 and 6 so that
    // each turn is a real page change, after which the buttons must agree with the setting.
    for (const std::uint8_t kept : {1, 0, 1}) {
        form_->Holder()->plot_settings.include_context_strings_in_compute = kept;
        // Whatever the page shown.
        form_->AdvOfficePager1->SetActivePageIndex(kept != 0 ? 8 : 6);
        for (const int panel : {6, 7})
            EXPECT_EQ(form_->AdvOfficeStatusBar1->Bar().Panel(panel).Button, kept != 0) << panel;
    }
}

TEST_F(TindralWindowTest, AFileIsReadWithItsProgressInTheStatusBarWhichIsClearedAfterwards) {
    MakeZudedevance(u"love");
    // Without computed collocates the file might hold no section for them, and the reading step
    // watched below would not be called.
    ASSERT_TRUE(form_->Holder()->CollocatesComputed());
    const UnicodeString file = Utf8ToUtf16(folder_ + "/progress.tdr");
    ASSERT_TRUE(form_->fData->SaveToFile(file, 300, 400, 96));
    boxes_->QueueAnswer(mrNo);
    form_->CloseData();
    ASSERT_FALSE(form_->HasData());

    // What the progress display is doing while the collocates are read.
    const TZudedevanceAnalysisStep saved = *RegisteredZudedevanceAnalysis(za_collocates);
    TZudedevanceAnalysisStep watched = saved;
    std::vector<bool> shown_in_status_bar;
    // Wraps the reading step, notes the state of the progress display and then reads as usual. It
    // refers to local variables of this test, so it may stay registered only while they exist.
    watched.read_section = [&](T_WholeTindralHolder& holder, TStream& stream) {
        const TProgressClass& progress = *Global_ProgressClass();
        shown_in_status_bar.push_back(!progress.Hidden && progress.AtShellOrTool == t_Tool &&
                                      progress.Using_statusbar_progress_THIS());
        return saved.read_section(holder, stream);
    };
    RegisterZudedevanceAnalysis(watched);
    CurrentMainFile = TKN_MainFile_rec{};
    CurrentMainFile.filename = file;
    CurrentMainFile.ListType = lt_zudedevance_list;
    // The result is kept and checked only after the old step is registered again. A failed ASSERT
    // leaves the test at once and would otherwise leave the wrapper behind with references to dead
    // variables.
    const bool opened = form_->StartOpeningFile(form_.get());
    RegisterZudedevanceAnalysis(saved);
    ASSERT_TRUE(opened);
    // A single true: the section was read once, and at that moment the progress was visible,
    // belonged to the tool and used the status bar.
    EXPECT_EQ(shown_in_status_bar, std::vector<bool>{true});
    EXPECT_TRUE(Global_ProgressClass()->Hidden);
    EXPECT_FALSE(Global_ProgressClass()->Using_statusbar_progress_THIS());
    EXPECT_EQ(Panel(0), u"6 entries");
}

TEST_F(TindralWindowTest, TheSearchShowsItsCurrentLineWhenTheTimerAsksForIt) {
    // The timer raises the request the search polls.
    TindralProgressSnippetWanted = false;
    QEventLoop loop;
    // Leaves the loop at the first tick. The window connected its own slot earlier, and Qt calls
    // slots in the order of connection, so the request is raised by then.
    QObject::connect(&form_->TimerZudedevancing, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Ends the wait after ten seconds even if the timer does not fire, so the test fails and does
    // not hang.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    form_->TimerZudedevancing.start(1);
    loop.exec();
    form_->TimerZudedevancing.stop();
    EXPECT_TRUE(TindralProgressSnippetWanted.load());

    // A search asked for its line shows it once and lowers the request.
    ChooseSamples(6);
    current_tool_var = tt_tindral;
    TTindralTextTagHandler tags(1033, 1252);
    // A holder apart from the window's, so that the callback can be passed in directly and its
    // calls collected.
    T_WholeTindralHolder holder(lt_zudedevance_list, nullptr, &tags, false, false);
    TSearchWordItems items(TIgnore_tag{}, 1033, false);
    items.AddedSearchWords(u"love");
    bool converted = false;
    std::vector<std::int32_t> shown;
    ASSERT_TRUE(holder.MakeZudedevance(*form_->ChosenTexts, items, false, false, simple_list,
                                       lt_zudedevance_list, converted, 0, nullptr, nullptr, nullptr,
                                       [&](std::int32_t n, const UnicodeString& text) {
                                           shown.push_back(n);
                                           form_->ShowCurrentHit(n, text);
                                       }));
    // One call, for the first line: reporting lowers the request, and with the timer stopped
    // nothing raises it again for the lines after it.
    EXPECT_EQ(shown, std::vector<std::int32_t>{1});
    EXPECT_FALSE(TindralProgressSnippetWanted.load());
    EXPECT_EQ(Panel(1), u"Row 1");
    // Compared in lower case because the hit may be written "Love".
    EXPECT_NE(LowerCase(Panel(10)).find(u"love"), UnicodeString::npos) << Utf16ToUtf8(Panel(10));
}

TEST_F(TindralWindowTest, TheAutoSaveTimerRunsWithDataAndSavesThemUnderTheirName) {
    ASSERT_TRUE(SetAutoSaveMinutes(5));
    form_->RefreshDisplay();
    EXPECT_EQ(form_->TimerAutoSaving.Interval(), 0) << "no data, no auto-saving";
    MakeZudedevance(u"love");
    // Five minutes in milliseconds, 300000.
    EXPECT_EQ(form_->TimerAutoSaving.Interval(), 5 * 60000);

    // Unsaved data ask for a name; Cancel saves nothing.
    FileDialogTestMode files;
    // An empty name is how the scripted file dialog is cancelled.
    files.QueueAnswer(u"");
    form_->TimerAutoSavingTimer();
    EXPECT_EQ(files.Transcript().size(), 1u);
    EXPECT_TRUE(form_->fData->MainFile.filename.empty());

    const std::string name = folder_ + "/auto.tdr";
    files.QueueAnswer(Utf8ToUtf16(name));
    form_->TimerAutoSavingTimer();
    ASSERT_TRUE(std::filesystem::exists(name));
    EXPECT_EQ(Panel(10), u"auto-saving");
    EXPECT_EQ(form_->fData->MainFile.filename, Utf8ToUtf16(name));
    // Later ticks save under that name without asking.
    std::filesystem::remove(name);
    // The file was removed just before, so its return shows that this tick really wrote it.
    form_->TimerAutoSavingTimer();
    EXPECT_TRUE(std::filesystem::exists(name));
    // Still the two dialogs from before, the cancelled one and the one that gave the name.
    EXPECT_EQ(files.Transcript().size(), 2u);

    form_->CloseData();
    // With the data gone the timer is switched off again.
    EXPECT_EQ(form_->TimerAutoSaving.Interval(), 0);
    // Everything was saved under its name, so closing had nothing to ask.
    EXPECT_TRUE(boxes_->Transcript().empty());
}

TEST_F(TindralWindowTest, AWordTheSamplesLackLeavesTheWindowEmptyWithAMessage) {
    ChooseSamples(6);
    wizard_->ComboBoxSearchWord->SetText(u"zzqx");
    ASSERT_TRUE(wizard_->GatherChoices());
    // Answers the message that nothing was found, the only box this search may show.
    boxes_->QueueAnswer(mrOk);
    form_->WMStartZudedevance(0, lt_zudedevance_list);
    EXPECT_FALSE(form_->HasData());
    ASSERT_EQ(boxes_->Transcript().size(), 1u);
    EXPECT_NE(boxes_->Transcript()[0].Text.find(u"No entries"), UnicodeString::npos);
    // The same check is true after a search that finds lines, so an empty result must not be
    // announced.
    EXPECT_FALSE(Told(561));
}

TEST_F(TindralWindowTest, WithAZudedevanceTheWindowLooksFinishedAndCountsItsLines) {
    // A fixed size set before showing makes the layout check and the picture comparable from run
    // to run.
    form_->resize(1000, 640);
    form_->Show();
    MakeZudedevance(u"love");
    ASSERT_TRUE(form_->HasData());
    Pump();
    EXPECT_EQ(Panel(0), u"6 entries");
    const std::vector<std::string> faults = test_support::LayoutFaults(form_.get());
    // The faults are printed in full, so a failure names the places in the window.
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    EXPECT_TRUE(test_support::SaveWindowPicture(form_.get(), KN_TINDRAL_SHOTS "/tindral-zudedevance.png"));
}

// The title the desktop shows for the window: its title with the
// application's title beside it unless the window's ends with it, formed
// when the window's title is set (later changes of the application's title
// do not reach it).
class DesktopTitle : public QObject {
public:
    std::string shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowTitleChange) {
            // The cast is valid only for widgets, so this filter must not be installed on any
            // other kind of object.
            const QString title = static_cast<QWidget*>(watched)->windowTitle();
            const QString application = QGuiApplication::applicationDisplayName();
            // With the application called "Tindral", the title "love.tdr" is shown with a dash and
            // "Tindral" after it, while "Tindral" alone stays as it is. An empty application name
            // adds nothing.
            shown = (application.isEmpty() || title.endsWith(application)
                         ? title
                         : title + QStringLiteral(" \u2014 ") + application)
                        .toStdString();
        }
        // The event is only observed; returning true would keep it from the window.
        return false;
    }
};

// After a result saved as "love.tdr", a new search's result in the same
// window is titled with the tool's name, never beside the old file's.
TEST_F(TindralWindowTest, ANewSearchsTitleNamesNoFileShownBefore) {
    DesktopTitle desktop;
    // Installed before the first search, as the title is caught only when it changes and is not
    // read afterwards.
    form_->Widget()->installEventFilter(&desktop);
    MakeZudedevance(u"love");
    const std::string name = folder_ + "/love.tdr";
    FileDialogTestMode files;
    files.QueueAnswer(Utf8ToUtf16(name));
    // An auto-save of unnamed data asks for a name, which makes it a short way to give the window
    // a file.
    form_->TimerAutoSavingTimer();
    ASSERT_TRUE(std::filesystem::exists(name));
    EXPECT_NE(desktop.shown.find("love.tdr"), std::string::npos) << desktop.shown;

    // Runs without closing the first result, since replacing a named result in the same window is
    // the case in question.
    StartZudedevanceOf(u"harbour");
    EXPECT_EQ(desktop.shown.find("love.tdr"), std::string::npos) << desktop.shown;
    // The exact comparison also rules out the tool's name standing twice, as title and as
    // application.
    EXPECT_EQ(desktop.shown, Utf16ToUtf8(Tool_Name(tt_tindral))) << desktop.shown;
}

} // namespace
} // namespace kn
