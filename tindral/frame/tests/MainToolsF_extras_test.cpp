// The tool window's word cloud, formula columns, file-name replacement,
// timeline status text and breakdown opener, driven through the grid's
// events as the window wires them, offscreen.
#include "core/devodore_stuff/ui/word_cloud_form.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/ui/SearchAndReplaceUMar2012_ui.h"
#include "genpack1/Print_utilities.h"
#include "genpack3/Parser.h"
#include "genpack3/headingsU.h"
#include "platform/testing/right_click.h"
#include "platform/ui/message_box.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/frame/BreakdownF.h"
#include "tindral/frame/MainToolsF.h"
#include "tindral/frame/multi_tool_base_analyses_logic.h"
#include "tindral/frame/multi_tool_base_columns_logic.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tindral/frame/tests/gramscan_form.h"
#include "tindral/frame/tests/own_list.h"

#include <QGuiApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace kn {
namespace {

using test_support::FrameFixture;
using test_support::TGramscanForm;
using test_support::TWordsList;

// A list of a given type whose rows hand out words with frequencies to a
// cloud, and whose file names a replacement can change.
class TCloudWords : public TWordsList {
public:
    // This range is what the cloud must take over as its smallest and largest frequency.
    explicit TCloudWords(TKorvaneList type) : TWordsList(type) {
        cloudData.lowest_frequency = 2;
        cloudData.highest_frequency = 40;
    }
    // Hands out one word per call, with the list's own counter as the cursor, so a cloud that does
    // not reset the counter would start part way through. Frequencies fall by 2 from 40: KITE gets
    // 40, WIND 38, and CLOUD, the fifth, 32. Past the last word it returns an empty datum, and
    // that call is counted in asked as well.
    TWordFreqAndSourceNum GetNextCloudDatum() override {
        const std::int32_t n = cloudData.nextWordCloudNum++;
        ++asked;
        if (n >= static_cast<std::int32_t>(words.size()))
            return {};
        return {words[static_cast<std::size_t>(n)], 40 - 2 * n, n + 1};
    }
    // Changes no names: it notes what was asked for and returns whatever number of replacements
    // the test has set.
    std::int32_t DoAFilenameSearchAndReplace(const UnicodeString& search, const UnicodeString& replace,
                                             bool within_path_only) override {
        replacements.push_back({search, replace, within_path_only});
        return replaced;
    }

    struct TReplacement {
        UnicodeString search;
        UnicodeString replace;
        bool path_only = false;
    };
    std::vector<UnicodeString> words{u"KITE", u"WIND", u"RAIN", u"SUN", u"CLOUD"};
    std::int32_t asked = 0;
    std::int32_t replaced = 0;
    std::vector<TReplacement> replacements;
};

// Tool 3's window with data and one grid over a list of the given type,
// wired with the frame's handlers.
class TExtrasForm : public TGramscanForm {
public:
    explicit TExtrasForm(TKorvaneList type) : TGramscanForm(nullptr), list(type) {
        handler.InitialSetup(test_support::EnglishLanguage(), test_support::PlainRulerColours(),
                             test_support::PlainOneColours(), test_support::PlainFourColours(), nullptr,
                             false);
        Grid = new TKN_Grid(this);
        Grid->SetParent(GridPage);
        Grid->SetBounds(0, 0, 600, 400);
        Grid->SetCellManager(&handler);
        Grid->MatchGridToListType(list.ListType(), list.BaseGridKindOf(), &list);
        GiveData();
        // Wired last, once the grid has its list and the form its data. The tests can then fire
        // the grid's events and reach the window's real handlers.
        SetGridEventHandlers({Grid}, FrameGridEventHandlers());
    }
    // Stands in for the options dialog. It notes which list the question was about and, unless a
    // test sets options_answer, refuses.
    bool AskWordCloudOptions(TKNBaseLemmaMatchCapableList& List) override {
        options_asked_for.push_back(&List);
        return options_answer;
    }

    TKNGridCellHandler handler;
    TCloudWords list;
    TKN_Grid* Grid = nullptr;
    std::vector<TKNBaseLemmaMatchCapableList*> options_asked_for;
    bool options_answer = false;
};

class ExtrasTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        // A fixed page for the drawing code: 2400 by 3000 dots at 600 to the inch is 4 by 5
        // inches.
        TKNPrinter_rec printer{};
        printer.DotsPerInch = 600;
        printer.print_area_in_print_dots = Rect(0, 0, 2400, 3000);
        SetPrinterRec(printer);
    }
    std::unique_ptr<TExtrasForm> Form(TKorvaneList type) {
        auto form = std::make_unique<TExtrasForm>(type);
        form->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
        // The cloud window's caption is built from this text, as the first cloud test checks.
        form->SetCaption(u"kites.lst (Unicode)");
        return form;
    }
    // Takes the top left pixel as the background and looks at every second pixel in both
    // directions. The result is a sample and not a full count, good only for telling a drawn image
    // from a blank one. The image must not be empty.
    static int NonBackgroundPixels(const QImage& image) {
        const QRgb background = image.pixel(0, 0);
        int count = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                count += image.pixel(x, y) != background ? 1 : 0;
        return count;
    }
};

// --- Word cloud

TEST_F(ExtrasTest, TheWordCloudCommandDrawsTheGridsListCaptionedWithTheFileName) {
    auto form = Form(lt_word_list);
    // Left over as if from an earlier cloud. Without a reset the walk would begin at the fourth
    // word, SUN, and the first three would be missing.
    form->list.cloudData.nextWordCloudNum = 3;
    ASSERT_TRUE(form->Grid->On_ComputeWordCloud);
    form->Grid->On_ComputeWordCloud(form->Grid);

    ASSERT_NE(form->WordCloudForm, nullptr);
    TFormWordCloud& cloud = *form->WordCloudForm;
    EXPECT_TRUE(form->options_asked_for.empty()) << "a word list asks for no options";
    EXPECT_TRUE(cloud.isVisible());
    EXPECT_EQ(cloud.BaseList, &form->list);
    EXPECT_FALSE(cloud.txt_based);
    EXPECT_EQ(cloud.Caption(), ListTypeAsString(lt_word_list) + u" cloud from kites.lst (Unicode)");
    // Every word was handed over from the first, and the range is the list's.
    EXPECT_GE(form->list.asked, static_cast<int>(form->list.words.size()));
    EXPECT_GE(form->list.cloudData.nextWordCloudNum, static_cast<int>(form->list.words.size()));
    EXPECT_EQ(cloud.cloud->min_freq, 2);
    EXPECT_EQ(cloud.cloud->max_freq, 40);
    EXPECT_GT(NonBackgroundPixels(cloud.Image1->Picture().Image()), 0);
    // No busy cursor may be left behind once the drawing is done.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The image right-clicks into the program's shared menu.
    const test_support::TRightClick click = test_support::RightClick(*cloud.Image1, QPoint(2, 2));
    EXPECT_EQ(click.captions, std::vector<std::u16string>{u"Context help"});

    // A second request draws again in the same window.
    const int asked = form->list.asked;
    form->Grid->On_ComputeWordCloud(form->Grid);
    // The same address shows that the window was reused and not made a second time.
    EXPECT_EQ(form->WordCloudForm, &cloud);
    EXPECT_GT(form->list.asked, asked);
}

TEST_F(ExtrasTest, CollocateAndPatternCloudsDrawOnlyAfterTheirOptions) {
    for (const TKorvaneList type : {lt_collocate_list, lt_zudedevance_pattern_list}) {
        SCOPED_TRACE(Utf16ToUtf8(ListTypeAsString(type)));
        auto form = Form(type);
        // A leftover position again; it must be back at 0 even though the options are about to be
        // refused.
        form->list.cloudData.nextWordCloudNum = 4;
        form->Grid->On_ComputeWordCloud(form->Grid);
        ASSERT_EQ(form->options_asked_for.size(), 1u);
        EXPECT_EQ(form->options_asked_for[0], &form->list);
        EXPECT_EQ(form->list.asked, 0) << "refused options draw nothing";
        EXPECT_EQ(form->list.cloudData.nextWordCloudNum, 0);
        // The window is made before the question is asked, so a refusal leaves it in place but
        // hidden.
        ASSERT_NE(form->WordCloudForm, nullptr);
        EXPECT_FALSE(form->WordCloudForm->isVisible());

        form->options_answer = true;
        form->Grid->On_ComputeWordCloud(form->Grid);
        EXPECT_GT(form->list.asked, 0);
        EXPECT_TRUE(form->WordCloudForm->isVisible());
    }
}

TEST_F(ExtrasTest, TheWordCloudIgnoresAGridOfAnotherWindowOrWithoutData) {
    auto form = Form(lt_word_list);
    auto other = Form(lt_word_list);
    // The grid belongs to the other form, so this one must neither make a window nor draw words
    // from the other's list.
    form->ShowWordCloud(other->Grid, false, u"x");
    EXPECT_EQ(form->WordCloudForm, nullptr);
    EXPECT_EQ(other->list.asked, 0);

    // With the data holder gone, even the form's own grid must be turned away before a window is
    // made.
    form->fData.reset();
    form->ShowWordCloud(form->Grid, false, u"x");
    EXPECT_EQ(form->WordCloudForm, nullptr);
    EXPECT_EQ(form->list.asked, 0);
}

// --- Formula columns

TEST(FormulaColumns, TheLastFormulaBecomesANumericColumnAfterEveryOther) {
    TWordsList list;
    const int headings = list.GridHeadings()->Count();
    EXPECT_EQ(AppendFormulaColumn(list), u"") << "no formula, no column";
    EXPECT_EQ(list.GridHeadings()->Count(), headings);

    // A column numbered above the others, out of order, as a moved Set
    // column may be.
    TGrid_head32 moved;
    // Copies an existing heading and adds it at the end under the number 30, which leaves a gap in
    // the numbering.
    list.GridHeadings()->GetDatum(1, moved);
    moved.original_column = 30;
    list.GridHeadings()->AddOne(moved);
    // Two formulas are added so that the test can tell which one is used: only the last becomes a
    // column.
    ASSERT_TRUE(list.NewParseStringAdded(u"Rel(1) * 2"));
    ASSERT_TRUE(list.NewParseStringAdded(u"Rel(2) + 1"));
    // Puts the list at rest, so the final check shows that appending a column leaves it at rest
    // too.
    list.SetListBusy(no_action);

    const UnicodeString title = AppendFormulaColumn(list);
    // The title is the formula in its parsed form, without the spaces that were typed.
    EXPECT_EQ(title, u"Rel(2)+1");
    // One heading is the moved copy added above, the other the formula's.
    ASSERT_EQ(list.GridHeadings()->Count(), headings + 2);
    TGrid_head32 added;
    list.GridHeadings()->GetDatum(headings + 1, added);
    EXPECT_EQ(added.heading, title);
    // The new number is the highest in use plus one, 30 + 1 = 31. Numbering by the count of
    // headings could clash with a column that has been moved.
    EXPECT_EQ(added.original_column, 31);
    EXPECT_TRUE(added.extra_computed);
    EXPECT_TRUE(added.numerical);
    EXPECT_TRUE(added.heading_visible);
    // The column's type is looked up by its number, 31, not by its place among the headings.
    EXPECT_EQ(list.ExtraColumnType(31), tnc_parsed_float);
    EXPECT_TRUE(list.ListModified.Contains(mod_column_numbers_changed));
    EXPECT_EQ(list.ListBusy(), no_action);
}

TEST_F(ExtrasTest, AFormulaTriedThenCreatedAddsItsColumnAndANote) {
    auto form = Form(lt_word_list);
    const int headings = form->list.GridHeadings()->Count();
    const auto columns = form->Grid->GridHeaders().size();
    const int notes = form->fData->MainNotes().Count();
    MessageBoxTestMode boxes;
    ASSERT_TRUE(form->Grid->On_NewColumnToTry);
    // Trying a formula is the first of two steps: it hands the text over and must succeed before
    // the event below can turn it into a column.
    ASSERT_TRUE(form->Grid->On_NewColumnToTry(form->Grid, tnc_parsed_float, u"Rel(1) * 2"));
    form->Grid->On_NewColumnCreateOrDelete(form->Grid, tnc_parsed_float, td_keep, -1);

    ASSERT_EQ(form->list.GridHeadings()->Count(), headings + 1);
    EXPECT_EQ(form->list.GridHeadings()->GetAHeading(headings), u"Rel(1)*2");
    // A heading in the list is not enough; the grid has to be rebuilt for the column to appear.
    EXPECT_EQ(form->Grid->GridHeaders().size(), columns + 1) << "the grid shows the new column";
    ASSERT_GT(form->fData->MainNotes().Count(), notes);
    const UnicodeString note = form->fData->MainNotes()[form->fData->MainNotes().Count() - 1];
    EXPECT_NE(note.find(u"function Rel(1)*2 computed- "), UnicodeString::npos) << Utf16ToUtf8(note);
    EXPECT_TRUE(boxes.Transcript().empty()) << "a formula column needs no advice about moving columns";
}

// --- File names

// A holder that records what it is told to record and to save.
class TSavingHolder : public TKorvaneholder {
public:
    TSavingHolder()
        : TKorvaneholder(nullptr, nullptr, test_support::EnglishTextSettings(), false, false, nullptr,
                         nullptr) {}
    // Returns the holder's own member, so the address stays good for as long as the holder lives.
    TKNEldestSister* EldestSister() override { return &main; }
    // The name is noted before the outcome is given, so a failed save counts in saved_as too.
    bool SaveToFile(const UnicodeString& fname, std::int32_t, std::int32_t, std::int32_t) override {
        saved_as.push_back(fname);
        return save_succeeds;
    }
    // Both texts go into one entry with a bar between them, for example "/corpus/a|/corpus/b".
    void UpdateSearchReplaceFilenames(const UnicodeString& search,
                                      const UnicodeString& replacement) override {
        recorded.push_back(search + u"|" + replacement);
    }
    TKNEldestSister main{nullptr, grid_alph_order, lt_word_list, 0};
    bool save_succeeds = true;
    std::vector<UnicodeString> saved_as;
    std::vector<UnicodeString> recorded;
};

class FilenameReplaceTest : public ExtrasTest {
protected:
    void SetUp() override {
        ExtrasTest::SetUp();
        form_ = Form(lt_word_list);
        auto holder = std::make_unique<TSavingHolder>();
        // The form takes over the holder just below. This plain pointer serves the tests as a
        // typed view of it and is good only while the form keeps that holder.
        holder_ = holder.get();
        form_->fData = std::move(holder);
        form_->fData->SetKNBaseFilenames(&form_->list);
    }
    // The list is a member of the derived form and is destroyed before the holder, which belongs
    // to the base. The link is cut first so that the holder never points at a list that has gone.
    void TearDown() override {
        form_->fData->SetKNBaseFilenames(nullptr);
        form_.reset();
        ExtrasTest::TearDown();
    }
    // The dialog, made by a first request the user cancels.
    TFormSearchAndReplaceFilename& Dialog(MessageBoxTestMode& boxes) {
        boxes.QueueAnswer(mrCancel);
        // The two texts are both input and output: a cancelled request must empty them, so they
        // start out filled.
        UnicodeString search = u"old";
        UnicodeString replacement = u"old";
        form_->ReplaceInFilenames(form_->Grid, form_->fData.get(), search, replacement);
        EXPECT_EQ(search, u"");
        EXPECT_EQ(replacement, u"");
        EXPECT_TRUE(form_->list.replacements.empty()) << "cancel replaces nothing";
        EXPECT_NE(form_->FilenameReplaceDlg, nullptr);
        return *form_->FilenameReplaceDlg;
    }
    std::unique_ptr<TExtrasForm> form_;
    TSavingHolder* holder_ = nullptr;
};

TEST_F(FilenameReplaceTest, ReplacementsAreRecordedAndTheResultSavedWhenConfirmed) {
    // The file has to exist, since the question about saving again is asked only for a result
    // already on disk.
    const UnicodeString main_file = MadeFile("replaced.lst");
    form_->fData->MainFile.filename = main_file;
    MessageBoxTestMode boxes;
    TFormSearchAndReplaceFilename& dialog = Dialog(boxes);
    dialog.ElEditSearch->SetText(u"/corpus/a");
    dialog.ElEditReplacement->SetText(u"/corpus/b");
    // The second choice limits the replacement to the file names, which reaches the list as
    // path_only false.
    dialog.ElRadioGroup1->SetItemIndex(1);
    form_->list.replaced = 3;
    boxes.QueueAnswer(mrOk);  // the dialog
    boxes.QueueAnswer(mrYes); // save again under the same name
    boxes.QueueAnswer(mrOk);  // saved
    UnicodeString search;
    UnicodeString replacement;
    form_->ReplaceInFilenames(form_->Grid, form_->fData.get(), search, replacement);

    ASSERT_EQ(form_->list.replacements.size(), 1u);
    EXPECT_EQ(form_->list.replacements[0].search, u"/corpus/a");
    EXPECT_EQ(form_->list.replacements[0].replace, u"/corpus/b");
    EXPECT_FALSE(form_->list.replacements[0].path_only) << "the file names only were chosen";
    EXPECT_EQ(search, u"/corpus/a");
    EXPECT_EQ(replacement, u"/corpus/b");
    EXPECT_EQ(holder_->recorded, std::vector<UnicodeString>{u"/corpus/a|/corpus/b"});
    EXPECT_EQ(holder_->saved_as, std::vector<UnicodeString>{main_file});
    // The cancelled first request, the dialog, the question about saving and the notice that it
    // was saved.
    ASSERT_EQ(boxes.Transcript().size(), 4u);

    // Declining the save question keeps the file as it was; a failed save
    // is reported and keeps the main file's name.
    boxes.QueueAnswer(mrOk);
    // Two more boxes and no notice, as nothing is saved. The record of replacements also stays at
    // one entry.
    boxes.QueueAnswer(mrNo);
    form_->ReplaceInFilenames(form_->Grid, form_->fData.get(), search, replacement);
    EXPECT_EQ(holder_->saved_as.size(), 1u);
    EXPECT_EQ(holder_->recorded.size(), 1u);
    ASSERT_EQ(boxes.Transcript().size(), 6u);

    holder_->save_succeeds = false;
    boxes.QueueAnswer(mrOk);
    boxes.QueueAnswer(mrYes);
    boxes.QueueAnswer(mrOk);
    form_->ReplaceInFilenames(form_->Grid, form_->fData.get(), search, replacement);
    // The attempt was made, which is why there is a second entry although the save failed.
    EXPECT_EQ(holder_->saved_as.size(), 2u);
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 9u);
    // Entry 3 is the notice of the first, successful save and entry 8 the last box of the failed
    // one, so the two texts must differ.
    EXPECT_NE(shown[8].Text, shown[3].Text) << "the failure is reported, not a save";
    EXPECT_EQ(form_->fData->MainFile.filename, main_file);
}

TEST_F(FilenameReplaceTest, NothingReplacedOrNoMainFileAsksNothingFurther) {
    MessageBoxTestMode boxes;
    TFormSearchAndReplaceFilename& dialog = Dialog(boxes);
    dialog.ElEditSearch->SetText(u"a");
    dialog.ElEditReplacement->SetText(u"b");

    // Nothing matched: no texts given back, no save question.
    const UnicodeString main_file = MadeFile("unchanged.lst");
    form_->fData->MainFile.filename = main_file;
    // The list is still asked once, but a result of 0 ends the matter there: the texts come back
    // empty.
    form_->list.replaced = 0;
    boxes.QueueAnswer(mrOk);
    UnicodeString search;
    UnicodeString replacement;
    form_->ReplaceInFilenames(form_->Grid, form_->fData.get(), search, replacement);
    EXPECT_EQ(search, u"");
    EXPECT_EQ(form_->list.replacements.size(), 1u);
    // The cancelled first request and this dialog; a question about saving would have made three.
    EXPECT_EQ(boxes.Transcript().size(), 2u);
    EXPECT_TRUE(holder_->saved_as.empty());

    // Replaced, but the result was never saved: nothing to save again.
    form_->fData->MainFile.filename = MissingFile("never_saved.lst");
    // Now something is replaced, so the texts come back filled. The main file is missing from the
    // disk, though, so only the dialog is added to the transcript.
    form_->list.replaced = 2;
    boxes.QueueAnswer(mrOk);
    form_->ReplaceInFilenames(form_->Grid, form_->fData.get(), search, replacement);
    EXPECT_EQ(search, u"a");
    EXPECT_EQ(replacement, u"b");
    EXPECT_EQ(boxes.Transcript().size(), 3u);
}

TEST_F(FilenameReplaceTest, TheGridCommandNeedsAHolderWithFileNames) {
    // Without a source of file names the command must stop before it even makes the dialog.
    form_->fData->SetKNBaseFilenames(nullptr);
    MessageBoxTestMode boxes;
    ASSERT_TRUE(form_->Grid->On_SearchAndReplaceFilenames);
    form_->Grid->On_SearchAndReplaceFilenames(form_->Grid);
    EXPECT_EQ(form_->FilenameReplaceDlg, nullptr);
    EXPECT_TRUE(boxes.Transcript().empty());

    form_->fData->SetKNBaseFilenames(&form_->list);
    boxes.QueueAnswer(mrCancel);
    form_->Grid->On_SearchAndReplaceFilenames(form_->Grid);
    EXPECT_NE(form_->FilenameReplaceDlg, nullptr);
    EXPECT_EQ(boxes.Transcript().size(), 1u);
}

// --- Timeline texts

TEST(TimelineDetails, WordCountsWithSegmentsElseHitsNeverCutShort) {
    TTimeLineDataRec entry;
    entry.plotbasis = tlpb_years;
    // Dates are counted in days, at 365.25 to the year. The finish is 12 years after the start,
    // which with 12 periods makes one period per year.
    entry.start_date = 4500.0 * 365.25 + 2000 * 365.25;
    entry.finish_date = entry.start_date + 12 * 365.25;
    entry.periods = 12;
    entry.wordcount_total = 1200;
    // There are no segments yet, so the details fall back on the text about hits, although a total
    // word count is already set.
    EXPECT_EQ(TimelineDetailsText(entry), TimelineHitsText(entry, 0, false));
    EXPECT_EQ(TimelineDetailsText(entry).find(u"Hits: "), 0u);

    // Twelve segments of 100 words each add up to the total of 1200 set above.
    for (std::uint32_t i = 0; i < 12; ++i)
        entry.hitsandWCounts.push_back({i + 1, 100});
    const UnicodeString text = TimelineDetailsText(entry);
    EXPECT_EQ(text, TimelineWordCountsText(entry, 0, false));
    EXPECT_NE(text.find(u"12 plot positions"), UnicodeString::npos) << Utf16ToUtf8(text);
    EXPECT_EQ(text.find(u"(etc.)"), UnicodeString::npos) << "all 12 segments, unlike the short form";
    // With true as the last argument the text is cut short and marked, which shows that 12
    // segments are enough to trigger the cut that the details text avoids.
    EXPECT_NE(TimelineWordCountsText(entry, 0, true).find(u" (etc.)"), UnicodeString::npos);
}

// --- Breakdown

TEST_F(ExtrasTest, TheBreakdownCommandOpensTheDialogOnlyForTheListTypesGiven) {
    auto form = Form(lt_word_list);
    TMoreGridEventHandlers more;
    // Binding only fills in the set of handlers; the grid gets the command when the set is
    // installed on the next line.
    form->BindBreakdown(more, {lt_zudedevance_list});
    SetMoreGridEventHandlers({form->Grid}, more);
    ASSERT_TRUE(form->Grid->On_SummaryStats);
    form->Grid->On_SummaryStats(form->Grid);
    // The command is wired whatever the list's type. The check is made when it is fired, and a
    // type outside the given ones makes no dialog.
    EXPECT_EQ(form->BreakdownForm, nullptr) << "a word list is not among the types";

    form->BindBreakdown(more, {lt_zudedevance_list, lt_word_list});
    SetMoreGridEventHandlers({form->Grid}, more);
    form->Grid->On_SummaryStats(form->Grid);
    ASSERT_NE(form->BreakdownForm, nullptr);
    EXPECT_TRUE(form->BreakdownForm->isVisible());
    // The box starts ticked only for the other list type, as the last test shows.
    EXPECT_FALSE(form->BreakdownForm->CheckBreakdown->Checked()) << "only a zudedevance breaks down by files";

    // Counting runs the window's routine, which notes the breakdown.
    const int notes = form->fData->MainNotes().Count();
    form->BreakdownForm->MemoSearches->SetText(u"cat");
    // Calls the button's handler directly. The work is done by the tool window and not by the
    // dialog, so the proof is a new note in the window's data holder.
    form->BreakdownForm->ButtonCountClick(form->BreakdownForm);
    ASSERT_GT(form->fData->MainNotes().Count(), notes);
    const UnicodeString note = form->fData->MainNotes()[form->fData->MainNotes().Count() - 1];
    EXPECT_NE(note.find(u"procedure: breakdown of results"), UnicodeString::npos) << Utf16ToUtf8(note);
    // Counting must put the cursor back just as drawing a cloud does.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ExtrasTest, AZudedevanceBreaksDownByFilesWhenTheDialogIsFirstMade) {
    auto form = Form(lt_zudedevance_list);
    form->ShowBreakdown(form->Grid, {lt_zudedevance_list});
    ASSERT_NE(form->BreakdownForm, nullptr);
    EXPECT_TRUE(form->BreakdownForm->CheckBreakdown->Checked());

    // The user's later choice is kept when the dialog is opened again.
    form->BreakdownForm->CheckBreakdown->SetChecked(false);
    // The default is applied only when the dialog is first made. Applying it at each opening would
    // tick the box again and lose the user's choice.
    form->ShowBreakdown(form->Grid, {lt_zudedevance_list});
    EXPECT_FALSE(form->BreakdownForm->CheckBreakdown->Checked());
}

} // namespace
} // namespace kn
