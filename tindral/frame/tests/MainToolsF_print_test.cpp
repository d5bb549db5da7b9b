// Printing and previewing a tool window's grid and its source text: no
// printer, the page range asked for and the pages a PDF receives, the
// preview a zudedevance gets first, the preview window's zoom box, blank
// page and page steps, and the source-text commands.
#include "components/gridcells/tests/grid_test_support.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/tests/fake_printer.h"
#include "platform/testing/scoped_env.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/printer.h"
#include "platform/win/instance.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/frame/GridPrintPreviewU.h"
#include "tindral/frame/MainToolsF.h"
#include "tindral/frame/multi_tool_base_print.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tindral/frame/tests/gramscan_form.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QTextEdit>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::FakePrinter;
using test_support::FrameFixture;
using test_support::TGramscanForm;
using test_support::TGridTestList;

// Tool 3's window with a grid over a list of `rows` rows; its print dialog
// answers with the pages set in `from` and `to` (from 1), or is refused.
class TPrintingForm : public TGramscanForm {
public:
    TPrintingForm(TKorvaneList type, std::int32_t rows)
        : TGramscanForm(nullptr), list(type, grid_alph_order, rows) {
        // Each cell's text names its own column and row, such as "c1r2", so the list needs no
        // stored data.
        list.cells = [](std::int32_t col, std::int32_t row, TGrid_data_rec d) {
            d.data_type = ddt_string;
            d.word_details[dgso_main] = u"c" + IntToStr(col) + u"r" + IntToStr(row);
            return d;
        };
        handler.InitialSetup(test_support::EnglishLanguage(), test_support::PlainRulerColours(),
                             test_support::PlainOneColours(), test_support::PlainFourColours(), nullptr,
                             false);
        Grid = new TKN_Grid(this);
        Grid->SetParent(GridPage);
        Grid->SetCellManager(&handler);
        Grid->MatchGridToListType(list.ListType(), list.BaseGridKindOf(), &list);
        Grid->SetDefaultRowHeight(20);
        GiveData();
    }
    // Stands in for the user. The title is recorded before the answer is chosen, so a refused
    // dialog counts in dialog_titles too; a `from` of 0, the initial value, means refused.
    bool ExecutePrintDialog(TKNPrintDialog& Dialog) override {
        dialog_titles.push_back(Dialog.Caption());
        if (from <= 0)
            return false;
        Dialog.SetFromPage(from);
        Dialog.SetToPage(to);
        return true;
    }

    TKNGridCellHandler handler;
    TGridTestList list;
    TKN_Grid* Grid = nullptr;
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::vector<UnicodeString> dialog_titles;
};

class PrintingTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        // The printer facts are a pointer to a member of this fixture, so TearDown must reset it
        // before the member is destroyed.
        SetPrinterFacts(&printer);
        // The process id in the name keeps test processes that run side by side from writing to
        // the same file.
        pdf_ = fs::path(TempFolder()) / ("print-" + std::to_string(::getpid()) + ".pdf");
        fs::remove(pdf_);
        Printer().SetOutputFileName(Utf8ToUtf16(pdf_.string()));
    }
    void TearDown() override {
        Printer().SetOutputFileName(u"");
        fs::remove(pdf_);
        SetPrinterFacts(nullptr);
        FrameFixture::TearDown();
    }

    // A window whose grid's pages hold five rows each: 69 rows and the
    // heading row are 14 pages.
    std::unique_ptr<TPrintingForm> Form(TKorvaneList type = lt_word_list, std::int32_t rows = 69) {
        // The printer must be installed before this is called, since the organiser reads it here.
        // A test of the missing printer therefore removes it only afterwards.
        auto form = std::make_unique<TPrintingForm>(type, rows);
        form->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
        TPrinterOrganiser& organiser = *form->handler.PrintOrganiser();
        organiser.GetCurrentPrinterInfo();
        // A row takes 131 dots, so 655 dots hold exactly 655 / 131 = 5 rows, and 69 rows with the
        // heading row make 70 / 5 = 14 pages.
        organiser.prec.PrinterPrint_to_height = 655;
        // The shared printer record gets the shortened page as well, so that it agrees with the
        // organiser's own.
        SetPrinterRec(organiser.prec);
        return form;
    }
    // Counts the page objects in the raw bytes of the PDF. A file that does not exist reads as
    // empty and gives 0.
    int PdfPages() const {
        std::ifstream in(pdf_, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        // The last character class leaves out "/Type /Pages", the node of the page tree, which
        // would otherwise be counted as one page too many.
        const std::regex page_object(R"(/Type\s*/Page[^s])");
        return static_cast<int>(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page_object),
                                              std::sregex_iterator()));
    }
    // The preview window is made by the first preview, so this can only be called after it; before
    // that the pointer is null and nothing happens.
    static void NoDragOnScreen(TMainToolsForm& form) {
        if (form.PreviewForm != nullptr)
            form.PreviewForm->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    }

    FakePrinter printer;
    fs::path pdf_;
};

TEST_F(PrintingTest, WithoutAPrinterNothingIsPrintedOrPreviewed) {
    auto form = Form();
    SetPrinterFacts(nullptr);
    for (const bool preview : {false, true}) {
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        if (preview)
            form->PreviewGrid(form->Grid);
        else
            form->PrintGrid(form->Grid);
        // One message per command: the test mode is made anew in each round, so the transcript
        // starts empty for the preview as well.
        ASSERT_EQ(boxes.Transcript().size(), 1u);
        EXPECT_EQ(boxes.Transcript()[0].Text, GeneralRuntime2Const::KNNoPrinterInstalled());
    }
    EXPECT_EQ(form->PreviewForm, nullptr);
    EXPECT_TRUE(form->dialog_titles.empty());
    EXPECT_FALSE(fs::exists(pdf_));
}

TEST_F(PrintingTest, MoreThanTenPagesAreConfirmedAndThePdfHoldsThePagesAskedFor) {
    auto form = Form();
    // The preview window was shown before, so the dialog is asked.
    struct Case {
        std::int32_t from, to;
        int answer; // to the question; 0 when none is expected
        int pdf_pages;
    };
    // The question comes above ten pages: 3 to 14 are 14 - 3 + 1 = 12 pages and are confirmed
    // first, 5 to 14 are exactly 10 and print at once. A No leaves no file at all.
    const Case cases[] = {{3, 14, mrYes, 12}, {3, 14, mrNo, 0}, {5, 14, 0, 10}, {1, 1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "-" + std::to_string(c.to));
        // Without this the file of the round before would still be there and hide that a No prints
        // nothing.
        fs::remove(pdf_);
        form->from = c.from;
        form->to = c.to;
        MessageBoxTestMode boxes;
        if (c.answer != 0)
            boxes.QueueAnswer(c.answer);
        form->PrintGrid(form->Grid);
        NoDragOnScreen(*form);
        // The total is that of the whole grid, whatever range was asked for.
        ASSERT_EQ(form->Grid->print_pre_output.total_pages, 14);
        if (c.answer != 0) {
            ASSERT_EQ(boxes.Transcript().size(), 1u);
            EXPECT_NE(boxes.Transcript()[0].Text.find(u"print 12 pages"), UnicodeString::npos)
                << Utf16ToUtf8(boxes.Transcript()[0].Text);
        } else {
            EXPECT_TRUE(boxes.Transcript().empty());
        }
        EXPECT_EQ(c.pdf_pages > 0 ? PdfPages() : 0, c.pdf_pages);
        EXPECT_EQ(fs::exists(pdf_), c.pdf_pages > 0);
        // The grid must be back in screen mode after a refused print too, not only after one that
        // ran.
        EXPECT_EQ(form->Grid->OutputMode(), pra_screen);
    }
    ASSERT_FALSE(form->dialog_titles.empty());
    EXPECT_EQ(form->dialog_titles[0], u"Beware: all = 14 pages!");
}

TEST_F(PrintingTest, ThePrintDialogNamesTheNumberOfPagesOfAShortGrid) {
    // 49 rows and the heading row are 10 pages.
    auto form = Form(lt_word_list, 49);
    // Refusing the dialog is enough here: its title is set before it is answered, and no file may
    // follow.
    form->from = 0;
    form->PrintGrid(form->Grid);
    ASSERT_EQ(form->dialog_titles.size(), 1u);
    // Ten pages get the plain title, the 14 of the test before the warning; the limit is the same
    // as for the question.
    EXPECT_EQ(form->dialog_titles[0], u"10 pages");
    EXPECT_FALSE(fs::exists(pdf_));
}

TEST_F(PrintingTest, AZudedevanceIsPreviewedBeforeItsFirstPrint) {
    auto form = Form(lt_zudedevance_list);
    // The pages are set from the start, so that an empty dialog_titles shows the dialog was not
    // opened, rather than opened and refused.
    form->from = 1;
    form->to = 1;
    form->PrintGrid(form->Grid);
    ASSERT_NE(form->PreviewForm, nullptr);
    NoDragOnScreen(*form);
    EXPECT_TRUE(form->dialog_titles.empty());
    EXPECT_TRUE(form->PreviewForm->has_shown_print_preview);
    EXPECT_FALSE(form->PreviewForm->Stream.isEmpty());
    EXPECT_EQ(form->PreviewForm->PreviewFormGrid(), form->Grid);
    EXPECT_FALSE(fs::exists(pdf_));
    // Then it prints.
    form->PrintGrid(form->Grid);
    EXPECT_EQ(form->dialog_titles.size(), 1u);
    EXPECT_EQ(PdfPages(), 1);
}

TEST_F(PrintingTest, TheNextPageOnTheLastPageRendersThatPageAgain) {
    auto form = Form();
    // Pages count from 0 and hold five rows, the heading being row 0, so row 68 lies on page 68 /
    // 5 = 13, the last of the 14.
    form->Grid->SetRow(68);
    form->PreviewGrid(form->Grid);
    NoDragOnScreen(*form);
    TKNFormPrintPreview& preview = *form->PreviewForm;
    TKN_Grid::TPrintPreviewOutputRec& output = form->Grid->print_pre_output;
    ASSERT_EQ(output.current_page, 13);
    EXPECT_EQ(preview.Caption(), u"Office laser (portrait)");
    // The stream is emptied so that finding it filled again proves the page was drawn anew, which
    // current_page, staying at 13, could not show.
    preview.Stream.clear();
    preview.ButtonForwardClick(nullptr);
    EXPECT_EQ(output.current_page, 13);
    EXPECT_FALSE(preview.Stream.isEmpty());
    // A page step also moves the grid: its current row becomes the first row of the page shown.
    EXPECT_EQ(form->Grid->Row(), output.pg_start_line[13]);
    // Back steps to the previous page; on the first page it stays there.
    preview.ButtonBackClick(nullptr);
    EXPECT_EQ(output.current_page, 12);
    form->Grid->SetRow(1);
    // The reference `preview` is used again after this call, so the second preview has to reuse
    // the window instead of making a new one.
    form->PreviewGrid(form->Grid);
    preview.Stream.clear();
    preview.ButtonBackClick(nullptr);
    EXPECT_EQ(output.current_page, 0);
    EXPECT_FALSE(preview.Stream.isEmpty());
    // Requests while a page is drawn are ignored.
    form->PreviewHandler->PrintPreviewBusy = true;
    preview.ButtonForwardClick(nullptr);
    EXPECT_EQ(output.current_page, 0);
    form->PreviewHandler->PrintPreviewBusy = false;
}

// The preview's page takes the shape of the orientation chosen, also after
// another program's change to the shared printer record made the window
// read its printer again (a printer that states no orientation, as the test
// printer, leaves the last choice standing over a page in its own shape).
// On the printer's own page (printable 3600 x 5400 dots; each row of 21
// screen pixels is 131 dots at 600 dpi) a portrait page holds 41 rows and a
// landscape one 27: the 70 rows are 2 pages or 3.
TEST_F(PrintingTest, PortraitPreviewsAPageTallerThanWideAndLandscapeOneWiderThanTall) {
    auto form = Form();
    TPrinterOrganiser& organiser = *form->handler.PrintOrganiser();
    // Form() cut the page to 655 dots; reading the printer again brings back its full height,
    // without which there would be 14 pages here.
    organiser.GetCurrentPrinterInfo();
    SetPrinterRec(organiser.prec);
    // A copy, taken before any orientation is chosen, because the organiser's own record changes
    // with the buttons.
    const TKNPrinter_rec printers_own = organiser.prec;
    form->PreviewGrid(form->Grid);
    NoDragOnScreen(*form);
    TKNFormPrintPreview& preview = *form->PreviewForm;
    const TKN_Grid::TPrintPreviewOutputRec& output = form->Grid->print_pre_output;
    struct Shape {
        const char16_t* caption;
        bool tall;
        int pages;
    };
    const Shape portrait{u"Office laser (portrait)", true, 2};
    const Shape landscape{u"Office laser (landscape)", false, 3};
    // An ASSERT in this lambda leaves only the lambda, so later steps still run. `output` and
    // `preview` are references and show the state after the latest step.
    const auto expect_page = [&](const Shape& shape, const char* step) {
        SCOPED_TRACE(step);
        const QPixmap& page = preview.PagePixmap();
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(page.height() > page.width(), shape.tall) << page.width() << " x " << page.height();
        EXPECT_EQ(preview.Caption(), shape.caption);
        EXPECT_EQ(output.total_pages, shape.pages);
    };
    expect_page(portrait, "first preview");
    preview.ButtonLandscapeClick(nullptr);
    expect_page(landscape, "landscape chosen");

    // The controller writes the printer's record as it reads it.
    SetPrinterRec(printers_own);
    form->PreviewGrid(form->Grid);
    expect_page(landscape, "printer read again");
    preview.ButtonPortraitClick(nullptr);
    expect_page(portrait, "portrait chosen");
    preview.ButtonLandscapeClick(nullptr);
    expect_page(landscape, "landscape again");
}

TEST_F(PrintingTest, TheZoomBoxTakesTypedPercentagesWithinItsLimits) {
    TKNFormPrintPreview preview(nullptr);
    preview.Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    TPrinterOrganiser organiser;
    TBasePrintHandler handler;
    // There is no grid, so only the zoom box is at work and no page of a list is drawn.
    preview.AssignStuff(nullptr, &organiser, &handler);
    EXPECT_EQ(preview.ComboZoom->Text(), u"50%");
    // Set by hand, with a value that differs from the initial 50, so that a zoom of 66 can only
    // have come from the fitting size.
    preview.page_fits_scrollbox_percent = 66;
    const auto index_of = [&](const char16_t* entry) { return preview.ComboZoom->Items().IndexOf(entry); };
    const int entries = preview.ComboZoom->Items().Count();

    struct Case {
        const char16_t* typed;
        std::int32_t zoom;
        int added;
    };
    // A number not yet listed, 85, becomes an entry. Text that is no number falls back to the
    // fitting 66, and 100000 is cut to the limit of 1000; neither adds an entry.
    const Case cases[] = {{u"85", 85, 1}, {u"155", 155, 0}, {u"abc", 66, 0}, {u"100000", 1000, 0}};
    int added = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.typed));
        preview.ComboZoom->SetText(c.typed);
        preview.ComboZoomChange(nullptr);
        EXPECT_EQ(preview.zoom_percent, c.zoom);
        added += c.added;
        EXPECT_EQ(preview.ComboZoom->Items().Count(), entries + added);
    }
    // The new entry goes to its place by size, between 80% and 90%, and gets its percent sign
    // though it was typed without one.
    EXPECT_EQ(index_of(u"85%"), index_of(u"80%") + 1);
    EXPECT_EQ(index_of(u"90%"), index_of(u"85%") + 1);

    preview.ComboZoom->SetText(u"70");
    preview.ComboZoomChange(nullptr);
    preview.Button100Click(nullptr);
    EXPECT_EQ(preview.zoom_percent, 100);
    // The button is a switch: the first click goes to 100 and remembers the 70 in use, the second
    // goes back to it.
    preview.Button100Click(nullptr);
    EXPECT_EQ(preview.zoom_percent, 70);
    preview.ButtonFitClick(nullptr);
    EXPECT_EQ(preview.zoom_percent, 66);
}

TEST_F(PrintingTest, TheBlankPageIsTheCrossHatchedPaperAroundAWhitePrintableArea) {
    TKNFormPrintPreview preview(nullptr);
    TPrinterOrganiser organiser;
    // The paper is 148 x 210 mm with a margin of 20 mm on each side, so the printable part runs
    // from 20 to 128 mm across and from 20 to 190 mm down.
    organiser.prec.ScreenPixelsPerPolegada = 96;
    organiser.prec.print_area_MM = TRect{0, 0, 148, 210};
    organiser.prec.print_to_area_MM = TRect{20, 20, 128, 190};
    organiser.prec.current_papersize = TPapersize_rec{148, 210};
    TBasePrintHandler handler;
    preview.AssignStuff(nullptr, &organiser, &handler);
    // The picture's size is in hundredths of a millimetre: 148 mm are 14800.
    preview.MetaFile.Width = 14800;
    preview.MetaFile.Height = 21000;
    // The order matters: recording starts, the page is drawn into it, and only SaveToAStream fills
    // the stream that is played back below.
    preview.StartRecording();
    preview.PrepareBlankPage();
    preview.SaveToAStream();
    ASSERT_FALSE(preview.Stream.isEmpty());

    QPicture page;
    page.setData(preview.Stream.constData(), static_cast<uint>(preview.Stream.size()));
    // The image is larger than the page and starts out black, so a black pixel beyond column 558
    // or row 793 shows that nothing was drawn there.
    QImage image(600, 820, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        page.play(&painter);
    }
    const QRgb green = qRgb(192, 220, 192);
    // 148 x 210 mm at 96 ppi are 559 x 794 pixels.
    EXPECT_EQ(image.pixel(558, 8), green);
    EXPECT_EQ(image.pixel(559, 8), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(8, 793), green);
    EXPECT_EQ(image.pixel(8, 794), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(40, 16), green); // a hatch line in the margin
    // The printable part (76 to 484, 76 to 718 pixels) is white, its
    // one-pixel frame in the paper's colour.
    EXPECT_EQ(image.pixel(200, 400), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(200, 80), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(75, 400), green);
    EXPECT_EQ(image.pixel(483, 400), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(484, 400), green);
}

TEST_F(PrintingTest, TheGridsPrintCommandsReachTheWindow) {
    auto form = Form();
    SetGridEventHandlers({form->Grid}, form->FrameGridEventHandlers());
    form->Grid->On_PrintPreview(form->Grid);
    ASSERT_NE(form->PreviewForm, nullptr);
    NoDragOnScreen(*form);
    EXPECT_EQ(form->PreviewForm->PreviewFormGrid(), form->Grid);
    EXPECT_TRUE(form->PreviewForm->isVisible());
    EXPECT_FALSE(form->PreviewForm->PagePixmap().isNull());
    // A refused dialog is enough to show that the command arrived, since the title is recorded all
    // the same.
    form->from = 0;
    form->Grid->On_Print(form->Grid);
    EXPECT_EQ(form->dialog_titles.size(), 1u);
}

TEST_F(PrintingTest, ThePictureIsDraggedOnlyWithinItsEdges) {
    auto form = Form();
    form->PreviewGrid(form->Grid);
    NoDragOnScreen(*form);
    TKNFormPrintPreview& preview = *form->PreviewForm;
    // The box has a fixed size, so that the page is smaller than it at 20 percent and larger at
    // 200.
    preview.ScrollBox->SetBounds(0, 0, 300, 300);
    struct Case {
        std::int32_t zoom;
        bool larger;
    };
    for (const Case c : {Case{20, false}, Case{200, true}}) {
        SCOPED_TRACE(c.zoom);
        preview.zoom_percent = c.zoom;
        // Each round starts from the top left corner; otherwise the position left by the last drag
        // would be added to the one expected.
        preview.PictureToTopLeft();
        preview.ShowThePage();
        // LX is negative only when the picture is wider than the box, which leaves it room to move
        // to the left.
        ASSERT_EQ(preview.LX < 0, c.larger);
        preview.PictureMouseDown(100, 100);
        preview.PictureMouseMove(60, 70);
        const QPoint moved = preview.PicturePosition();
        if (!c.larger) {
            EXPECT_EQ(moved, QPoint(0, 0));
            continue;
        }
        // The picture moves by the distance of the mouse: 60 - 100 = -40 and 70 - 100 = -30.
        EXPECT_EQ(moved, QPoint(-40, -30));
        // Far beyond its edge it stays where it was.
        preview.PictureMouseDown(0, 0);
        // A move beyond the edge is dropped as a whole and not shortened to the edge, so the
        // position stays at -40, -30.
        preview.PictureMouseMove(-100000, -100000);
        EXPECT_EQ(preview.PicturePosition(), moved);
    }
}

TEST_F(PrintingTest, EachShowBoxChangesOnlyItsOwnHeaderOrFooter) {
    auto form = Form();
    TPrinterOrganiser& organiser = *form->handler.PrintOrganiser();
    // The second argument chooses the header (true) or the footer (false), the third whether it is
    // shown.
    organiser.SetHeaderOrFooterAndWanted(u"head", true, true);
    organiser.SetHeaderOrFooterAndWanted(u"foot", false, true);
    // The shared settings must start out equal to the organiser's, or the comparisons below could
    // not tell which box changed what.
    SetPrinterPrefs(organiser.IniPreferences);
    form->PreviewGrid(form->Grid);
    NoDragOnScreen(*form);
    TKNFormPrintPreview& preview = *form->PreviewForm;
    // Each change goes to the shared settings, through the window's event.
    const auto shared = [] {
        TKNPrintIniPreferences prefs{};
        GetPrinterPrefs(prefs);
        return std::pair<int, int>{prefs.HeaderWanted, prefs.FooterWanted};
    };
    preview.CheckShowFooter->SetChecked(false);
    EXPECT_EQ(organiser.IniPreferences.FooterWanted, 0);
    EXPECT_EQ(organiser.IniPreferences.HeaderWanted, 1);
    EXPECT_EQ(shared(), (std::pair<int, int>{1, 0}));
    preview.CheckShowHeader->SetChecked(false);
    EXPECT_EQ(organiser.IniPreferences.HeaderWanted, 0);
    EXPECT_EQ(shared(), (std::pair<int, int>{0, 0}));
    preview.CheckShowFooter->SetChecked(true);
    EXPECT_EQ(organiser.IniPreferences.FooterWanted, 1);
    EXPECT_EQ(organiser.IniPreferences.HeaderWanted, 0);
    // Hiding the footer only clears its flag; the text is kept and is there again when the box is
    // ticked.
    EXPECT_EQ(UnicodeString(organiser.IniPreferences.Footer), u"foot");
    EXPECT_EQ(shared(), (std::pair<int, int>{0, 1}));
}

// A source-text viewer that records what it is asked.
class TFakeSourceText : public TSourceTextViewer, public TPrintableSourceText {
public:
    void Clear() override {}
    void CorrectForFontScale(double) override {}
    void SetRichText(bool Rich) override { rich = Rich; }
    // The text follows the last SetRichText, so a test can see from the result which form a
    // command asked for.
    UnicodeString LinesText() const override {
        return rich ? u"{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 cat\\par dog}" : u"cat\ndog";
    }
    // Writes a real file, because the save command goes on to have it shown and the test reads it
    // back.
    bool SaveLines(const UnicodeString& FileName) override {
        saved_as = FileName;
        std::ofstream(Utf16ToUtf8(FileName)) << Utf16ToUtf8(LinesText());
        return true;
    }
    UnicodeString SelectedText() const override { return {}; }
    // The length is set by the test and has nothing to do with LinesText, so a long text can be
    // simulated without one.
    std::int32_t TextLength() const override { return length; }
    void HighlightKWs() override {}
    bool GotoNextKW(bool, UnicodeString&, std::int32_t&) override { return false; }
    std::int32_t HighlightsFoundCount() const override { return 0; }
    void GreyOutAnyMarkup(const std::function<void(std::int32_t, std::int32_t)>& Progress) override {
        ++greyed;
        // Reports one step of four, which the window has to turn into 25 percent.
        Progress(1, 4);
    }
    bool WithoutMarkup() const override { return without_markup; }
    void SetWithOrWithoutMarkup(bool Without) override { without_markup = Without; }
    void RedrawWithSameKWSHighlighted() override {}

    bool rich = false;
    bool without_markup = false;
    std::int32_t length = 0;
    int greyed = 0;
    UnicodeString saved_as;
};

TEST_F(PrintingTest, TheTextPreviewUsesAtLeastAnEightPointFont) {
    // Declared before the form, so that it outlives the form, which is given its address.
    TFakeSourceText viewer;
    auto form = Form();
    form->SetSourceText(&viewer);
    for (const auto& [asked, shown] : {std::pair{6, 8}, std::pair{12, 12}}) {
        // The settings are read, changed in the one field and written back, which leaves the rest
        // of the shared record as it was.
        TTextsett_rec32 settings{};
        GetTextSettings(settings);
        settings.language_info.new_win_font.fontsize = static_cast<std::uint8_t>(asked);
        SetTextSettings(settings);
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        form->PopupSourceTextPrintClick(nullptr);
        ASSERT_NE(form->TextPreviewForm, nullptr);
        // A size of 6 is raised to 8, while 12 is already large enough and stays.
        EXPECT_EQ(form->TextPreviewForm->Viewer->document()->defaultFont().pointSize(), shown);
    }
    // The viewer's rich text is previewed as its text.
    EXPECT_TRUE(viewer.rich);
    EXPECT_EQ(form->TextPreviewForm->Viewer->toPlainText(), QStringLiteral("cat\ndog"));
}

TEST_F(PrintingTest, GreyingTheMarkupOfALongTextIsAskedFirst) {
    TFakeSourceText viewer;
    auto form = Form();
    form->SetSourceText(&viewer);
    struct Case {
        std::int32_t length;
        int answer; // 0: nothing asked
        int greyed;
    };
    // A text of 20000 characters is greyed without a question, one of 25678 only after a Yes. The
    // question rounds down to full thousands, so 25678 reads as 25,000.
    const Case cases[] = {{25678, mrNo, 0}, {25678, mrYes, 1}, {20000, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        viewer.length = c.length;
        // Viewer and form serve all the cases, so the count has to start from 0 each time.
        viewer.greyed = 0;
        MessageBoxTestMode boxes;
        if (c.answer != 0)
            boxes.QueueAnswer(c.answer);
        form->PopupSourceTextGreyTagsClick(nullptr);
        if (c.answer != 0) {
            ASSERT_EQ(boxes.Transcript().size(), 1u);
            EXPECT_NE(
                boxes.Transcript()[0].Text.find(u"grey out markup (in the 25,000 characters of this text)"),
                UnicodeString::npos)
                << Utf16ToUtf8(boxes.Transcript()[0].Text);
        } else {
            EXPECT_TRUE(boxes.Transcript().empty());
        }
        EXPECT_EQ(viewer.greyed, c.greyed);
    }
    // Left by the last case: the viewer reported 1 of 4, and the first panel shows it as 25%.
    EXPECT_EQ(form->AdvOfficeStatusBar1->Panels()[0].Text, u"25%");
}

TEST_F(PrintingTest, TheSourceTextIsSavedAsRichTextUnderAnRtfName) {
    TFakeSourceText viewer;
    auto form = Form();
    form->SetSourceText(&viewer);
    // The saved file is shown by a program that does nothing.
    const fs::path bin = fs::path(TempFolder()) / ("print-bin-" + std::to_string(::getpid()));
    fs::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit 0\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    // PATH holds this folder alone, so the xdg-open found is the one written above and no real
    // viewer opens. The script still starts, as it names its shell by a full path.
    ScopedEnv path("PATH", bin.string().c_str());
    // The extension decides the format, whatever its case: "out.RTF" is saved as rich text,
    // "out.txt" as plain text.
    for (const auto& [name, rich] : {std::pair{"out.RTF", true}, std::pair{"out.txt", false}}) {
        SCOPED_TRACE(name);
        const UnicodeString file = Utf8ToUtf16((bin / name).string());
        FileDialogTestMode dialogs;
        dialogs.QueueAnswer(file);
        form->PopupSourceTextSaveClick(nullptr);
        EXPECT_EQ(viewer.saved_as, file);
        EXPECT_EQ(viewer.rich, rich);
        ASSERT_TRUE(fs::exists(bin / name));
        std::ifstream in(bin / name);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the file begins as RTF.
        EXPECT_EQ(text.rfind("{\\rtf1", 0) == 0, rich);
    }
}

TEST_F(PrintingTest, TheSourceTextPopupItemsRunTheirCommands) {
    TFakeSourceText viewer;
    auto form = Form();
    form->SetSourceText(&viewer);
    const auto item = [&](const char16_t* caption) -> TMenuItem& {
        TMenuItem* items = form->PopupMenuSourceText->Items();
        for (int i = 0; i < items->Count(); ++i)
            if (items->Items(i)->Caption() == caption)
                return *items->Items(i);
        // A missing caption throws, which fails the test by itself instead of handing on a null
        // reference.
        throw std::logic_error("no such item");
    };
    // Short enough that greying asks nothing; no answer is queued here.
    viewer.length = 100;
    item(u"Grey markup").Click();
    EXPECT_EQ(viewer.greyed, 1);
    // The reference is kept because the click changes the caption, and a second search for "Clear
    // markup" would find nothing.
    TMenuItem& clear = item(u"Clear markup");
    clear.Click();
    EXPECT_EQ(clear.Caption(), u"restore markup");
    EXPECT_TRUE(viewer.without_markup);
    clear.Click();
    EXPECT_EQ(clear.Caption(), u"clear markup");
    EXPECT_FALSE(viewer.without_markup);
}

TEST(PlainTextOfRTF, KeepsTheTextAndLeavesOutTablesAndControls) {
    EXPECT_EQ(PlainTextOfRTF(u"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
                             u"{\\*\\generator x;}\\f0\\fs20 caf\\'e9\\par \\u8364? 5\\tab \\{x\\}}"),
              u"caf\u00e9\n\u20ac 5\t{x}");
    // Broken input must end quietly with the text found so far: here a backslash with nothing
    // after it.
    EXPECT_EQ(PlainTextOfRTF(u"{\\rtf1 a\\"), u"a");
    // Closing braces without a group, groups left open and a hex code with one digit are passed
    // over, and the "a" between them is kept.
    EXPECT_EQ(PlainTextOfRTF(u"}}a{{\\'4"), u"a");
}

} // namespace
} // namespace kn
