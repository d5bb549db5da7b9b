// The rich edit with links: links found in the text, e-mail addresses
// marked, formats on the word at the caret or the selection, link double
// clicks, bullets, and printing page by page with a header on the first page.
#include "components/richtext/RichEditWithLinksU.h"
#include "genpack1/Print_utilities.h"
#include "platform/testing/qt_application.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace kn {
namespace {

// Qt widgets need an application object before the first one is made, so SetUp sees to it ahead of
// each test body.
class RichEditWithLinks : public ::testing::Test {
protected:
    void SetUp() override { TestWidgetApplication("richtext_tests"); }
};

// 'L' for each position that is a link, '.' for the others.
std::string LinkMap(const TQtRichEdit& edit) {
    std::string map;
    // One letter per position, so an expected string lines up with the text character by
    // character, a line break taking one place.
    for (int32_t i = 0; i < edit.GetTextLen(); ++i)
        map += (edit.CharFormatAt(i).dwEffects & CFE_LINK) != 0 ? 'L' : '.';
    return map;
}

TEST_F(RichEditWithLinks, LinksAreFoundByTheirSchemesAndAddresses) {
    struct Case {
        std::u16string text;
        std::vector<std::pair<int32_t, int32_t>> links;
    };
    // Ranges run from the first character to just past the last: "see " puts the first link at 4,
    // and its 20 characters end at 24. Closing brackets and a final full stop stay outside, and a
    // scheme in the middle of a word starts no link.
    const Case cases[] = {
        {u"see http://example.org/a now", {{4, 24}}},
        {u"go to www.example.org.", {{6, 21}}},
        {u"(https://a.b/c?d=1), next", {{1, 18}}},
        {u"write to first.last@mail.co.uk today", {{9, 30}}},
        {u"x@y has no domain dot, nor has x@.org", {}},
        {u"http:// alone, abchttp://x inside a word", {}},
        {u"<mailto:me@x.org> and ftp://f.net", {{1, 16}, {22, 33}}},
        {u"no links here", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindLinkRanges(c.text), c.links) << Utf16ToUtf8(c.text);
}

TEST_F(RichEditWithLinks, DetectedLinksAreBlueUnderlinedAnchorsAlsoInTextAddedLater) {
    TRichEditWithLinks edit;
    edit.SetText(u"see http://x.org now");
    EXPECT_EQ(LinkMap(edit), "....LLLLLLLLLLLL....");
    const TRichCharFormat link = edit.CharFormatAt(4);
    // The low byte of a TColor is red and the high one blue, so this value is pure blue.
    EXPECT_EQ(link.crTextColor, TColor{0xFF0000});
    EXPECT_NE(link.dwEffects & CFE_UNDERLINE, 0u);
    // Appending through the selection checks that detection also runs on text added after SetText.
    // The nine dots between the links are " now", the break and "and ".
    edit.SetSelStart(edit.GetTextLen());
    edit.SetSelText(u"\nand www.y.net");
    EXPECT_EQ(LinkMap(edit), "....LLLLLLLLLLLL.........LLLLLLLLL");
}

TEST_F(RichEditWithLinks, MailtosAreMarkedBetweenSpacesAndInsideAngleBrackets) {
    struct Case {
        std::u16string text;
        std::string links;
    };
    // Unlike FindLinkRanges, this search needs no dot in the domain and takes even "@x". Angle
    // brackets bound an address without becoming part of it.
    const Case cases[] = {
        {u"mail <x@y> now", "......LLL....."},
        {u"write to me@x here", ".........LLLL....."},
        {u"ends me@x", ".....LLLL"},
        {u"a@b c@d", "LLL.LLL"},
        {u"@x", "LL"},
        {u"no at sign", ".........."},
    };
    for (const Case& c : cases) {
        TRichEditWithLinks edit;
        // Automatic detection is off, so the links in the map can come from FindAndSelectMailtos
        // alone.
        edit.SetAutoUrlDetect(false);
        edit.SetText(c.text);
        edit.FindAndSelectMailtos();
        EXPECT_EQ(LinkMap(edit), c.links) << Utf16ToUtf8(c.text);
        // The search must leave redrawing switched on, or the control would stay frozen on screen.
        EXPECT_TRUE(edit.Redrawing());
    }
}

TEST_F(RichEditWithLinks, WordScopeFormatsTheWordAtTheCaretOrTheSelection) {
    TRichEditWithLinks edit;
    edit.SetText(u"alpha beta gamma");
    const auto bold_map = [&edit] {
        std::string map;
        for (int32_t i = 0; i < edit.GetTextLen(); ++i)
            map += (edit.CharFormatAt(i).dwEffects & CFE_BOLD) != 0 ? 'B' : '.';
        return map;
    };
    // Position 7 lies inside "beta", which covers 6 to 9, and with no selection the whole word is
    // formatted.
    edit.SetSelStart(7);
    edit.SetWordOrSelBold(true);
    EXPECT_EQ(bold_map(), "......BBBB......");
    // A selection takes precedence over the word: just "alp" turns bold, not all of "alpha".
    edit.SetSelStart(0);
    edit.SetSelLength(3);
    edit.SetWordOrSelBold(true);
    EXPECT_EQ(bold_map(), "BBB...BBBB......");
    // Moving the caret drops the selection, so this clears "beta" and leaves the bold of "alp"
    // alone.
    edit.SetSelStart(8);
    edit.SetWordOrSelBold(false);
    EXPECT_EQ(bold_map(), "BBB.............");

    edit.SetSelStart(13);
    edit.SetWordOrSelTextColour(0x0000FF);
    EXPECT_EQ(edit.CharFormatAt(11).crTextColor, TColor{0x0000FF});
    // Position 10 is the blank before "gamma", so the colour must stop at the word's edge.
    EXPECT_NE(edit.CharFormatAt(10).crTextColor, TColor{0x0000FF});
    edit.SetWordOrSelHyper(true);
    EXPECT_EQ(LinkMap(edit), "...........LLLLL");
    edit.SetWordOrSelHyper(false);
    EXPECT_EQ(LinkMap(edit), "................");
    // Taking the link off resets the colour to the control's own, not to the red set before the
    // link was made.
    EXPECT_EQ(edit.CharFormatAt(12).crTextColor, edit.FontColour());
}

TEST_F(RichEditWithLinks, AFaceNameIsCutTo31Characters) {
    TRichEditWithLinks edit;
    edit.SetText(u"some text");
    edit.SetSelStart(0);
    edit.SetSelLength(4);
    const UnicodeString forty = u"Abcdefghij Klmnopqrst Uvwxyzabcd Efghijklm";
    // The name must be longer than 31 characters for the cut to show; it has 42, whatever the
    // variable is called.
    ASSERT_EQ(forty.size(), 42u);
    edit.fSetWordOrSelFontName(forty, SCF_SELECTION);
    // The face name field holds 32 units, the last one for the closing zero, which leaves 31 for
    // the name.
    EXPECT_EQ(UnicodeString(edit.CharFormatAt(0).szFaceName), forty.substr(0, 31));
    // A caret at the very start of "text" counts as being on that word. The first word must keep
    // its own face afterwards.
    edit.SetSelStart(5);
    edit.SetWordOrSelFontname(u"Serif Face");
    EXPECT_EQ(UnicodeString(edit.CharFormatAt(6).szFaceName), u"Serif Face");
    EXPECT_EQ(UnicodeString(edit.CharFormatAt(0).szFaceName), forty.substr(0, 31));
}

// One reported click, with end just past the link's last character. The defaulted comparison lets
// whole lists of clicks be checked at once.
struct Clicked {
    int32_t start, end;
    UnicodeString text;
    friend bool operator==(const Clicked&, const Clicked&) = default;
};

void SendMouse(QWidget* target, QEvent::Type type, QPoint at) {
    // The button that caused the event is the left one in each case, but on release no button is
    // held any more, so the buttons argument differs. sendEvent delivers at once, and its effects
    // can be checked on return.
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A point inside the character at the position.
QPoint InsideCharacter(const TQtRichEdit& edit, int32_t position) {
    QTextCursor cursor(edit.Widget()->document());
    cursor.setPosition(position);
    // The cursor rectangle stands at the character's left edge, so two pixels to the right is
    // inside it. The point is in viewport coordinates, which is why the events go to the viewport
    // and not to the edit.
    const QRect rect = edit.Widget()->cursorRect(cursor);
    return QPoint(rect.x() + 2, rect.center().y());
}

TEST_F(RichEditWithLinks, ADoubleClickOnALinkReportsItsRangeAndTextAndASingleClickNothing) {
    TRichEditWithLinks edit;
    // The widget gets a size and is shown so that the text is laid out and the click points fall
    // on the intended characters on one line.
    edit.Widget()->resize(500, 200);
    edit.Widget()->show();
    edit.SetText(u"see http://example.org/a or click here please");
    // "click here" starts at 4 + 20 + 4 = 28 and is 10 long. It is made a link by hand, to check a
    // link whose text is no address.
    edit.SetSelStart(28);
    edit.SetSelLength(10);
    edit.SetSelectionHyperlink(true);
    edit.SetSelStart(0);

    std::vector<Clicked> clicks;
    auto record = [&clicks](void* sender, int32_t start, int32_t end, const UnicodeString& text) {
        EXPECT_NE(sender, nullptr);
        clicks.push_back({start, end, text});
    };
    edit.OnHyperlinkClicked = TLinkClicked::Of(record);
    QWidget* viewport = edit.Widget()->viewport();

    SendMouse(viewport, QEvent::MouseButtonPress, InsideCharacter(edit, 10));
    SendMouse(viewport, QEvent::MouseButtonRelease, InsideCharacter(edit, 10));
    EXPECT_TRUE(clicks.empty());

    // Position 10 is in the detected address and 30 in the link set by hand; both must report the
    // full range of their link.
    SendMouse(viewport, QEvent::MouseButtonDblClick, InsideCharacter(edit, 10));
    SendMouse(viewport, QEvent::MouseButtonDblClick, InsideCharacter(edit, 30));
    EXPECT_EQ(clicks, (std::vector<Clicked>{{4, 24, u"http://example.org/a"}, {28, 38, u"click here"}}));
    // A double click on a link does nothing else; elsewhere it still selects a word.
    EXPECT_EQ(edit.SelLength(), 0);
    // Position 1 is in "see", which is no link: its three letters are selected and no third click
    // is recorded.
    SendMouse(viewport, QEvent::MouseButtonDblClick, InsideCharacter(edit, 1));
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_EQ(edit.SelLength(), 3);
}

TEST_F(RichEditWithLinks, BulletedLinesAndLinkLinesAreAppended) {
    TRichEditWithLinks edit;
    edit.SetText(u"Heading");
    edit.AddBulleted(u"first point");
    edit.AddBulleted(u"second point");
    // A break goes before each added line and none after the last. "first point" starts at
    // position 8 and "second point" at 20, so 9 and 22 below fall inside them.
    EXPECT_EQ(edit.Text(), u"Heading\r\nfirst point\r\nsecond point");
    EXPECT_FALSE(edit.ParagraphBulleted(0));
    EXPECT_TRUE(edit.ParagraphBulleted(9));
    EXPECT_TRUE(edit.ParagraphBulleted(22));

    TRichEditWithLinks links;
    links.AddAndSetHyperlink(u"https://example.org/help");
    // Here a break does follow the line. It counts as two characters in Text() but as one
    // position, hence the single dot after the 24 link positions.
    EXPECT_EQ(links.Text(), u"https://example.org/help\r\n");
    EXPECT_EQ(LinkMap(links), std::string(24, 'L') + ".");
}

// A 300-dot letter printer, every part of the page printable.
class LetterPrinter : public TPrinterFacts {
public:
    int PrinterCount() override { return 1; }
    UnicodeString PrinterName() override { return u"Test letter"; }
    UnicodeString DriverName() override { return u"test"; }
    UnicodeString PortName() override { return u""; }
    bool DeviceSettings(TPrinterDeviceSettings&) override { return false; }
    int32_t HorizontalDotsPerInch() override { return 300; }
    // 8.5 inches at 300 dots; the height of 3300 is 11 inches.
    int32_t PhysicalWidth() override { return 2550; }
    int32_t PhysicalHeight() override { return 3300; }
    int32_t PhysicalOffsetX() override { return 0; }
    int32_t PhysicalOffsetY() override { return 0; }
};

class RichEditPrinting : public RichEditWithLinks {
protected:
    void SetUp() override {
        RichEditWithLinks::SetUp();
        // The printer facts are set globally and point at a member of this fixture, so TearDown
        // has to take them away before the fixture is destroyed.
        SetPrinterFacts(&printer_);
        // The process number keeps test runs going on at the same time from writing to one file.
        pdf_ = std::filesystem::temp_directory_path() / ("kn_richedit_" + std::to_string(getpid()) + ".pdf");
    }
    void TearDown() override {
        SetPrinterFacts(nullptr);
        std::filesystem::remove(pdf_);
    }

    // Lines enough for two and a half pages of 9 inches on the device.
    static UnicodeString TwoAndAHalfPages(const QFont& font, QPaintDevice* device) {
        // The spacing is measured on the target device, since it is in that device's dots and the
        // page height is too.
        const double line = QFontMetricsF(font, device).lineSpacing();
        // 9 inches is the letter height less two margins of one inch. At 300 dots per inch this
        // fills 2.5 * 2700 = 6750 dots.
        const int lines = static_cast<int>(2.5 * 9 * device->logicalDpiY() / line);
        UnicodeString text;
        for (int i = 0; i < lines; ++i)
            text += u"line " + UnicodeString(1, char16_t(u'a' + i % 26)) + u"\n";
        return text;
    }

    static int PdfPages(const std::filesystem::path& file) {
        QFile in(QString::fromStdString(file.string()));
        if (!in.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray bytes = in.readAll();
        // The shorter string also matches inside "/Type /Pages", the entry for the page tree, so
        // those are taken off: four matches less one tree entry make 3 pages. A file that cannot
        // be opened gives -1, which equals no expected count.
        return static_cast<int>(bytes.count("/Type /Page") - bytes.count("/Type /Pages"));
    }

    LetterPrinter printer_;
    std::filesystem::path pdf_;
};

TEST_F(RichEditPrinting, ALongTextPrintsOnePdfPagePerPage) {
    QPdfWriter writer(QString::fromStdString(pdf_.string()));
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    // No margins of the writer's own, so that the page has the same printable area as
    // LetterPrinter reports.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    TRichEditWithLinks edit;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(14);
    edit.Widget()->document()->setDefaultFont(font);
    edit.SetText(TwoAndAHalfPages(font, &writer));
    edit.PrintHeader = u"Report header";
    UnicodeString title;
    // Print asks this callback for the device and passes it the caption, which is kept here to be
    // compared below.
    edit.SetPrintTarget([&](const UnicodeString& t) -> QPagedPaintDevice* {
        title = t;
        return &writer;
    });
    edit.Print(u"The caption");
    EXPECT_EQ(title, u"The caption");
    // Two and a half pages of text need a third, partly filled page.
    EXPECT_EQ(PdfPages(pdf_), 3);
}

TEST_F(RichEditPrinting, TheHeaderStandsAboveTheFirstPageOnly) {
    // Pages as pictures at 75 dots per inch: the job's rectangle (1-inch
    // margins at 300 dots) lands 75 dots in.
    std::deque<QImage> pages;
    const auto blank_page = [] {
        // 8.5 by 11 inches at 75 dots are 637.5 by 825, the width rounded up. 75 / 0.0254 gives
        // about 2953 dots per metre.
        QImage page(638, 825, QImage::Format_RGB32);
        page.setDotsPerMeterX(2953); // 75 dots per inch
        page.setDotsPerMeterY(2953);
        page.fill(Qt::white);
        return page;
    };
    pages.push_back(blank_page());
    TRichEditWithLinks edit;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(14);
    edit.Widget()->document()->setDefaultFont(font);
    edit.SetText(TwoAndAHalfPages(font, &pages.front()));
    TRichEditPrintJob job;
    job.Header = u"HEADER HEADER";
    // In 300-dot units, 1 inch from each edge: 2700 high, or 9 inches. On the pictures it spans
    // rows 75 to 750.
    job.PageRect = TRect{300, 300, 2250, 3000};
    job.DotsPerInch = 300;
    QPainter painter(&pages.front());
    const int32_t printed = edit.PaintPages(
        painter,
        [&] {
            // The painter has to finish one picture before it can begin the next, and PaintPages
            // goes on using the same painter object. Adding to a deque leaves the earlier pictures
            // where they are in memory.
            painter.end();
            pages.push_back(blank_page());
            painter.begin(&pages.back());
        },
        job);
    // Painting has to be finished before the pixels are read.
    painter.end();
    ASSERT_EQ(printed, 3);
    ASSERT_EQ(pages.size(), 3u);
    const auto dark_in_rows = [](const QImage& page, int top, int bottom) {
        int dark = 0;
        // A pixel counts as dark below half of full grey, so the pale edges of smoothed letters do
        // not matter.
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < page.width(); ++x)
                dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    // Above the text: the header on the first page, nothing on the others;
    // below the bottom margin nothing.
    EXPECT_GT(dark_in_rows(pages[0], 0, 75), 0);
    // Row 750 is in neither range, which leaves one row of slack for rounding at the bottom edge.
    // The third page is partly filled but must still show text.
    for (size_t n = 0; n < pages.size(); ++n) {
        if (n > 0) {
            EXPECT_EQ(dark_in_rows(pages[n], 0, 75), 0) << "page " << n;
        }
        EXPECT_GT(dark_in_rows(pages[n], 75, 750), 0) << "page " << n;
        EXPECT_EQ(dark_in_rows(pages[n], 751, 825), 0) << "page " << n;
    }
}

TEST_F(RichEditPrinting, WithoutAPrintTargetNothingIsPrinted) {
    TRichEditWithLinks edit;
    edit.SetText(u"text");
    TRichEditPrintJob job;
    job.PageRect = TRect{300, 300, 2250, 3000};
    job.DotsPerInch = 300;
    // With no SetPrintTarget call there is no device to paint on, and the page count returned must
    // be 0.
    EXPECT_EQ(edit.PrintDocument(job), 0);
}

} // namespace
} // namespace kn
