// The word cloud's canvas and window offscreen at 96 dots per inch, over a
// shared settings record of the test's own filled with the factory defaults,
// with a printer record whose printable area is 8 by 10 inches.
#include "core/devodore_stuff/ui/word_cloud_form.h"
#include "core/devodore_stuff/ui/word_cloud_paint.h"
#include "core/input/TagHandlingGeneral.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/ui/tests/fake_opener.h"
#include "core/shell/ui/tool_data_module.h"
#include "core/zuruvizo_stuff/kwdb.h"
#include "core/zuruvizo_stuff/zuruvizo_holder.h"
#include "genpack1/Kdef.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/Print_utilities.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_types_mini.h"
#include "platform/testing/qt_application.h"
#include "platform/testing/right_click.h"
#include "platform/testing/scoped_env.h"
#include "platform/ui/file_dialogs.h"
#include "platform/win/programs.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/tests/sharedbuf_test_support.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPrinter>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace kn {
namespace {

namespace fs = std::filesystem;

// Packs the colour with red in the lowest byte, so RGB(10, 20, 30) is 10 + 20 * 256 + 30 * 65536 =
// 1971210. The parts are not masked, so each has to lie within 0 to 255 or it spills into its
// neighbour.
constexpr TColor RGB(int r, int g, int b) {
    return TColor(r | (g << 8) | (b << 16));
}

// Returns at most n bytes. A shorter file gives a shorter string and a file that cannot be opened
// gives an empty one, because gcount() is then 0, so a comparison with a signature fails instead
// of reading stale bytes.
std::string FileStart(const std::string& path, size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), std::streamsize(n));
    bytes.resize(size_t(in.gcount()));
    return bytes;
}

// A row of a word and its frequency.
class TCloudRow : public TKNBaseListObject {
public:
    TCloudRow(TKNBaseDataClass* list, std::u16string w, int32_t f)
        : TKNBaseListObject(list, nullptr), word(std::move(w)), freq(f) {}
    std::u16string word;
    int32_t freq;
};

// A result list handing out its rows as cloud data, counting the data asked.
class TCloudTestList : public TKNEldestSister {
public:
    TCloudTestList() : TKNEldestSister(nullptr, grid_zudedevance, lt_word_list, 0) {}
    // Clearing has to happen in this destructor: once the base destructor runs, virtual calls no
    // longer reach the Remove below, which is what deletes the rows.
    ~TCloudTestList() override { Clear(); }
    // The row is fetched before the base class drops it, since afterwards the index would name
    // another row. An index out of range leaves row null, and deleting null does nothing.
    void Remove(int32_t index) override {
        TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
        TKNBaseDataClass::Remove(index);
        delete row;
    }
    void AddWord(const std::u16string& w, int32_t f) { Add(new TCloudRow(this, w, f)); }
    // The cast holds as long as rows enter the list through AddWord, which makes them as
    // TCloudRow.
    TCloudRow* Row(int32_t n) const { return static_cast<TCloudRow*>(Get(n)); }

    // Takes an index from 0 and hands back a source number from 1: index 0 yields number 1. An
    // index outside the list yields an empty datum.
    TWordFreqAndSourceNum GetOneCloudDatum(int32_t n) override {
        if (n < 0 || n >= Count())
            return {};
        return {Row(n)->word, Row(n)->freq, n + 1};
    }
    // Counts every call, also those past the last row, so that a test can tell how often a drawing
    // read the list. The position lives in cloudData, where ComputeTheCloud sets it back to 0
    // before drawing.
    TWordFreqAndSourceNum GetNextCloudDatum() override {
        ++asked;
        return GetOneCloudDatum(cloudData.nextWordCloudNum++);
    }
    // Unlike GetOneCloudDatum this takes the number from 1, so n = 1 describes Row(0). There is no
    // range check, so the caller has to pass 1 to Count(). The tabs separate the columns that the
    // window's label turns into lines.
    UnicodeString EntryDetailsAsString(int32_t n) override {
        return Row(n - 1)->word + u"\t" + IntToStr(Row(n - 1)->freq) + u"\tin 2 texts";
    }
    int32_t asked = 0;
};

// Gives each test a window of its own. The defaults and the printer record are set before the
// window is made, because the window reads the printer record while being created to fix the size
// of its cloud. The style number is a global, so it is saved here and put back in TearDown after
// the window is gone.
class WordCloudWindow : public test_support::PeerFixture {
protected:
    void SetUp() override {
        TestWidgetApplication("core_devodore_ui_tests");
        SetupSharedbufSharing();
        SetAllDefaults();
        TKNPrinter_rec printer{};
        printer.DotsPerInch = 600;
        // At 600 dots per inch this is 4800 / 600 = 8 inches across and 6000 / 600 = 10 inches
        // down.
        printer.print_area_in_print_dots = Rect(0, 0, 4800, 6000);
        SetPrinterRec(printer);
        saved_style_ = Global_TMSStyle;
        form = std::make_unique<TFormWordCloud>(nullptr);
    }
    void TearDown() override {
        form.reset();
        Global_TMSStyle = saved_style_;
        PeerFixture::TearDown();
    }

    // KITE is added first and is also the most frequent, so its source number is 1. Tests that
    // must tell position from frequency build a list in another order.
    static std::unique_ptr<TMyCloudTXTList> TextList() {
        auto list = std::make_unique<TMyCloudTXTList>();
        list->AddOne(u"KITE", 13);
        list->AddOne(u"WIND", 5);
        list->AddOne(u"RAIN", 3);
        list->AddOne(u"SUN", 2);
        return list;
    }
    // The text list drawn with the range worked out from the data.
    void DrawTextList() {
        form->SetTextList(TextList());
        // With needs_sorting true the range is kept as 0 and 0, whatever the first two arguments
        // are. With case changes not allowed, the output case passed last is ignored.
        form->LoadSettings(0, 0, true, false, upper_case_output);
        form->ComputeTheCloud(u"kites");
    }
    QImage Image() const { return form->Image1->Picture().Image(); }
    // The mouse moved to (x, y) of the image.
    void MoveMouse(int x, int y) {
        QMouseEvent event(QEvent::MouseMove, QPointF(x, y), QPointF(x, y), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(form->Image1, &event);
    }
    // Turns the middle block into a pixel, taking a block as 3 pixels on a side. The added 1 aims
    // at the centre of the block: block 10 covers pixels 30 to 32 and gives 31.
    QPoint Middle() const { return QPoint(form->cloud->midblock.X * 3 + 1, form->cloud->midblock.Y * 3 + 1); }
    // Reads the shared record afresh rather than the copy in the window's cloud, so a test sees
    // what was really stored.
    TWordCloudSettingsRec Stored() const {
        TWordCloudSettingsRec settings{};
        GetWordCloudSettings(settings);
        return settings;
    }

    std::unique_ptr<TFormWordCloud> form;

private:
    TTMSStyleNumber saved_style_ = 0;
};

// The window as the tool frame makes it, with the program's data module.
class WordCloudWindowMenu : public WordCloudWindow {
protected:
    // The base SetUp has already made a window without a data module. The assignment replaces it:
    // the new window is built first, then the old one is destroyed.
    void SetUp() override {
        WordCloudWindow::SetUp();
        data_module = std::make_unique<TDataModuleKorvane>();
        form = std::make_unique<TFormWordCloud>(nullptr, data_module.get());
    }
    // The window goes before the data module because its image and panel carry a menu that the
    // module owns. The base TearDown then resets an already empty pointer, which is harmless.
    void TearDown() override {
        form.reset();
        data_module.reset();
        WordCloudWindow::TearDown();
    }
    std::unique_ptr<TDataModuleKorvane> data_module;
};

// The window sets its help context on the image and the panel alone. The button is included to
// show that a control inside the panel, with no context set on it, leads to the same topic.
TEST_F(WordCloudWindowMenu, ContextHelpOnTheImageAndThePanelOpensTheWindowsHelpTopic) {
    // xdg-open is the partner program, which records what it is given.
    const test_support::FakeXdgOpen opener(TempFolder() + "/cloud_help");
    const std::string& opened = opener.Opened();
    SetKNHelpAccessMode(ha_browse_URL);
    DrawTextList();

    struct Case {
        const char* what;
        QWidget* widget;
    };
    const Case cases[] = {
        {"image", form->Image1}, {"panel", form->AdvPanel1}, {"button", form->AdvGlowButtonCopy}};
    // The opener's record grows by a line per request, so the expected count rises with each case:
    // after the panel, the second case, it must be 2.
    size_t lines = 0;
    for (const Case& c : cases) {
        const test_support::TRightClick click =
            test_support::RightClick(*c.widget, QPoint(4, 4), u"Context help");
        EXPECT_TRUE(click.shown) << c.what;
        // Comparing the whole list of captions also proves that the menu offers nothing besides
        // the help item.
        EXPECT_EQ(click.captions, std::vector<std::u16string>{u"Context help"}) << c.what;
        ASSERT_TRUE(click.chosen) << c.what;
        ++lines;
        // The request is recorded by a separate program, so the line may arrive after the click
        // has returned. Waiting for the count keeps the check below from reading the previous
        // case's line.
        ASSERT_TRUE(test_support::WaitUntil([&] {
            const std::string text = test_support::ReadWholeFile(opened);
            return size_t(std::count(text.begin(), text.end(), '\n')) == lines;
        })) << c.what;
        const std::string text = test_support::ReadWholeFile(opened);
        // Just the end of the record is compared, which is the newest line. 5510 is the context
        // number the window gives to its image and panel.
        EXPECT_TRUE(text.ends_with("index.html?contextid=5510\n")) << c.what << ": " << text;
    }
}

TEST_F(WordCloudWindowMenu, TheImageAndThePanelCarryTheDataModulesMenuAndTheWindowNone) {
    EXPECT_EQ(ControlPopupMenu(*form->Image1), data_module->PopupActionBar1);
    EXPECT_EQ(ControlPopupMenu(*form->AdvPanel1), data_module->PopupActionBar1);
    // No menu is expected here, so the call would wait its full time; 200 milliseconds keeps that
    // short.
    EXPECT_FALSE(
        test_support::RightClick(*form->ClientWidget(), QPoint(1, 1), {}, std::chrono::milliseconds(200))
            .shown);
}

// The expected size follows from the fixture's printer record: 8 inches * 96 = 768 pixels across
// and 10 * 96 = 960 down.
TEST_F(WordCloudWindow, TheCloudCoversThePrintableAreaAtTheScreensResolution) {
    EXPECT_EQ(form->cloud->horiz_pixels, 768);
    EXPECT_EQ(form->cloud->vert_pixels, 960);
    EXPECT_EQ(Image().width(), 768);
    EXPECT_EQ(Image().height(), 960);
    EXPECT_EQ(form->BaseList, nullptr);
}

TEST_F(WordCloudWindow, TheTextListIsDrawnWithTheMostFrequentWordInTheMiddle) {
    DrawTextList();
    EXPECT_TRUE(form->txt_based);
    EXPECT_EQ(form->Caption(), u"kites");
    EXPECT_TRUE(form->isVisible());
    const TWordCloud& cloud = *form->cloud;
    // A block of occupied holds the source number of the word covering it, or 0 when it is free.
    // KITE, with frequency 13, was added first and so has number 1.
    EXPECT_EQ(cloud.occupied[cloud.midblock.X][cloud.midblock.Y], 1);
    // The factory settings colour words by size; the largest (85 points at
    // this height with four items) is blue, and glyphs that large have
    // solid cores.
    EXPECT_EQ(cloud.max_font_size, 85);
    // Pixels are counted when they are exactly blue. Blended edge pixels do not match, so the
    // solid cores have to supply the count, and the limit of 100 is a low floor rather than a
    // measured value.
    int blue = 0;
    const QImage image = Image();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            blue += image.pixel(x, y) == qRgb(0, 0, 255) ? 1 : 0;
    EXPECT_GT(blue, 100);
}

// No list has been set, so the call returns before it touches the caption, the source flag or the
// visibility.
TEST_F(WordCloudWindow, WithoutATextListTheTextVariantDoesNothing) {
    form->ComputeTheCloud(u"nothing");
    EXPECT_FALSE(form->txt_based);
    EXPECT_FALSE(form->isVisible());
    EXPECT_NE(form->Caption(), u"nothing");
}

TEST_F(WordCloudWindow, SpinEditsBeforeTheSettingsAreLoadedChangeNothing) {
    const TWordCloudSettingsRec before = Stored();
    form->AdvSpinEditHorz->SetFloatValue(0.5);
    // 20 lies inside the allowed 6 to 70, so limiting the value cannot explain an unchanged
    // record; the check that settings have been loaded has to be what stops it.
    form->AdvSpinEditMinFontSize->SetValue(20);
    EXPECT_FLOAT_EQ(Stored().horz_squeeze, before.horz_squeeze);
    EXPECT_EQ(Stored().min_font_size, before.min_font_size);
    EXPECT_FALSE(form->isVisible()) << "nothing was drawn";
}

TEST_F(WordCloudWindow, SpinEditsStoreTheSettingsAndRedraw) {
    DrawTextList();
    // Loading the settings must also have put the stored value into the spin edit.
    EXPECT_FLOAT_EQ(float(form->AdvSpinEditHorz->FloatValue()), Stored().horz_squeeze);
    // QImage copies its pixels when one of the sharers is written to, so this keeps the old
    // picture while the window redraws its own.
    const QImage before = Image();

    form->AdvSpinEditHorz->SetFloatValue(0.5);
    EXPECT_FLOAT_EQ(Stored().horz_squeeze, 0.5f);
    EXPECT_FLOAT_EQ(form->cloud->CloudSettings.horz_squeeze, 0.5f);
    EXPECT_NE(Image(), before) << "redrawn with the tighter packing";

    form->AdvSpinEditVert->SetFloatValue(0.25);
    EXPECT_FLOAT_EQ(Stored().vert_squeeze, 0.25f);
    // 80 is above the upper limit of 70, so 70 is what gets stored. The value 12 that follows is
    // within the limits and is stored unchanged.
    form->AdvSpinEditMinFontSize->SetValue(80);
    EXPECT_EQ(Stored().min_font_size, 70);
    form->AdvSpinEditMinFontSize->SetValue(12);
    EXPECT_EQ(Stored().min_font_size, 12);
    // The redraws after the spin edits must have gone on using the text list.
    EXPECT_TRUE(form->txt_based);
}

TEST_F(WordCloudWindow, TheLabelNamesTheWordUnderTheMouse) {
    DrawTextList();
    MoveMouse(Middle().x(), Middle().y());
    EXPECT_EQ(form->Label1->Caption(), u"KITE (13)");
    // The cloud grows from the middle, and this corner is expected to hold no word, which empties
    // the label.
    MoveMouse(2, 2);
    EXPECT_EQ(form->Label1->Caption(), u"");

    // The window keeps a pointer to this list and the function below a reference to it. Neither
    // owns it, so the window must not redraw or describe a word once the test body has ended.
    TCloudTestList list;
    list.AddWord(u"kite", 13);
    list.AddWord(u"wind", 5);
    form->LoadSettings(0, 0, true, false, upper_case_output);
    form->ComputeTheCloud(&list, u"list", [&list] { return list.GetNextCloudDatum(); });
    MoveMouse(Middle().x(), Middle().y());
    // The row's details "kite", "13" and "in 2 texts" are separated by tabs, and the window shows
    // a line for each.
    EXPECT_EQ(form->Label1->Caption(), u"kite\n13\nin 2 texts");
    list.cloudData.is_patterns_data = true;
    // Leaving the word empties the label, so the text checked next must have been made anew after
    // the flag was changed. For patterns data it is the word and its frequency, without the
    // further columns.
    MoveMouse(2, 2);
    MoveMouse(Middle().x(), Middle().y());
    EXPECT_EQ(form->Label1->Caption(), u"kite\n13");
}

// The text list is drawn first so that the window starts out in its text mode. The refresh must
// follow the list drawn last and leave the earlier one alone.
TEST_F(WordCloudWindow, RefreshAfterTheListVariantRedrawsTheList) {
    DrawTextList();
    TCloudTestList list;
    list.AddWord(u"alpha", 7);
    list.AddWord(u"beta", 2);
    form->ComputeTheCloud(&list, u"list", [&list] { return list.GetNextCloudDatum(); });
    EXPECT_FALSE(form->txt_based);
    const int32_t asked = list.asked;
    ASSERT_GT(asked, 0);
    // The text list's position serves as a read counter: it moves on with each datum taken and is
    // set back at the start of a text drawing, so an unchanged value after the refresh suggests
    // that the text list was left alone.
    const int32_t text_items_asked = form->TextList()->nextWordCloudNum;

    form->AdvGlowButtonRefresh->Click();
    // The refresh starts again at the first row with the same settings, so it asks exactly as
    // often as the first drawing did.
    EXPECT_EQ(list.asked, 2 * asked);
    EXPECT_EQ(form->TextList()->nextWordCloudNum, text_items_asked);
    MoveMouse(Middle().x(), Middle().y());
    EXPECT_EQ(form->Label1->Caption(), u"alpha\n7\nin 2 texts");
}

// KITE is the more frequent word but is added second, so the middle must hold 2. That separates
// the source number from the rank by frequency, and doing it after a refresh shows that the second
// reading numbers the words the same way.
TEST_F(WordCloudWindow, RefreshKeepsTheMostFrequentWordInTheMiddle) {
    auto list = std::make_unique<TMyCloudTXTList>();
    list->AddOne(u"SUN", 2);
    list->AddOne(u"KITE", 13);
    form->SetTextList(std::move(list));
    form->LoadSettings(0, 0, true, false, upper_case_output);
    form->ComputeTheCloud(u"kites");
    form->AdvGlowButtonRefresh->Click();
    const TWordCloud& cloud = *form->cloud;
    EXPECT_EQ(cloud.occupied[cloud.midblock.X][cloud.midblock.Y], 2);
}

TEST_F(WordCloudWindow, SaveWritesTheFormatOfTheChosenExtension) {
    DrawTextList();
    // Lights the word in the middle, so that the save has a highlight to take away before it
    // writes the picture.
    MoveMouse(Middle().x(), Middle().y());
    const std::string folder = TempFolder() + "/cloud";
    fs::create_directories(folder);
    FileDialogTestMode dialogs;
    dialogs.QueueAnswers({Utf8ToUtf16(folder + "/c.png"), Utf8ToUtf16(folder + "/c.bmp"), u""});
    // Three clicks use up the three queued answers, and the transcript must then show three
    // dialogs.
    for (int i = 0; i < 3; ++i)
        form->AdvGlowButtonSAve->Click();
    // The escape ends at the letter P, which is no hexadecimal digit, so the literal is the four
    // bytes 0x89, P, N and G that start a PNG file.
    EXPECT_EQ(FileStart(folder + "/c.png", 4), "\x89PNG");
    EXPECT_EQ(FileStart(folder + "/c.bmp", 2), "BM");
    ASSERT_EQ(dialogs.Transcript().size(), 3u);
    EXPECT_EQ(dialogs.Transcript()[0].DefaultExt, u"png");
    QImage saved(QString::fromStdString(folder + "/c.png"));
    EXPECT_EQ(saved.size(), QSize(768, 960));
    EXPECT_EQ(form->cloud->saved_rect.Left, -999) << "the light went out first";
}

TEST_F(WordCloudWindow, CopyPutsTheImageOnTheClipboard) {
    DrawTextList();
    // Emptied first, so that an image left from an earlier copy cannot satisfy the checks below.
    QGuiApplication::clipboard()->clear();
    form->AdvGlowButtonCopy->Click();
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), QSize(768, 960));
    // The clipboard may hand the image back in another pixel format. Bringing both to RGB32 makes
    // the comparison one of colours alone.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), Image().convertToFormat(QImage::Format_RGB32));
}

TEST_F(WordCloudWindow, PrintDrawsTheCloudIntoThePrintersDocument) {
    DrawTextList();
    const std::string pdf = TempFolder() + "/cloud.pdf";
    fs::create_directories(TempFolder());
    // Replaces the window's way of making a printer with one that writes a PDF file, so that the
    // test needs no installed printer. The path is captured by reference and stays alive through
    // the click.
    form->NewPrinter = [&pdf] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(pdf));
        return printer;
    };
    form->AdvGlowButtonPrint->Click();
    EXPECT_EQ(FileStart(pdf, 4), "%PDF");
    // The metafile is needed while printing and must be released once the document is finished.
    EXPECT_EQ(form->wmf, nullptr);
}

// A key-word list of one text, as a key-words run makes it.
std::unique_ptr<TKeyDevoDore> KWs(const std::vector<std::pair<std::u16string, int32_t>>& words,
                                  const std::u16string& text_name) {
    // Every entry gets the same LL and a text count of 1, so lists made here differ just in their
    // words, frequencies and text name.
    auto list = CreateKeyDevoDore(nullptr);
    list->SetUnicode(true);
    for (const auto& [word, freq] : words) {
        TKeyword_entry_rec d{};
        d.f = {freq, 1};
        d.LL = 20.0f;
        d.n_texts = 1;
        d.w = MyNewPChar(word.c_str());
        list->Add(new TKeyWordEntry(list.get(), d));
    }
    TOne_text_stats_rec text;
    text.filename = text_name;
    text.base.overall_token_count = 1000;
    // One stats entry stands for the one text the list was made from.
    list->KWStats().Add(new TKNBaseStatsEntry(text, &list->KWStats(), false));
    return list;
}

TEST_F(WordCloudWindow, TheCloudOfAKeyWordsDatabaseBuiltFromKeyWordFilesIsDrawnAndSaved) {
    // The current tool is a global that the database code runs under, so the old value is kept to
    // be put back once the database is built.
    const tool_type saved_tool = current_tool_var;
    current_tool_var = tt_zuruvizo;
    global_panic_state = panic_no_panic;
    StartKvaneMinimalProgress();
    TKeyWord_Database_settings settings{};
    GetZuruvizoDatabaseSettings(settings);
    // The three minimums go down to 1 so that words which are key in a single text, such as SEA
    // and ROPE, still enter the database.
    settings.min_texts_for_database = 1;
    settings.associate_min_texts = 1;
    settings.min_KWs_per_text = 1;
    SetZuruvizoDatabaseSettings(settings);
    // The holders made below are given the address of this object, so it is declared before them
    // and thereby outlives them.
    TTextTagHandler tags(1033, 1252);
    auto new_holder = [&tags](TKorvaneList type) {
        return std::make_unique<T_WholeZuruvizoHolder>(nullptr, nullptr, type, false, false, &tags, nullptr);
    };
    const std::string folder = TempFolder() + "/kwdb";
    fs::create_directories(folder);
    TStringList files;
    // A failed ASSERT leaves this lambda and not the test. The path is then not added to files,
    // and the test goes on with fewer texts.
    auto save = [&](const std::string& name, std::unique_ptr<TKeyDevoDore> list) {
        auto holder = new_holder(lt_keyword_list);
        holder->SetKWsToThis(std::move(list));
        const UnicodeString path = Utf8ToUtf16(folder + "/" + name);
        ASSERT_TRUE(holder->SaveToFile(path, 0, 0, 0));
        files.Add(path);
    };
    // Over the three files KITE comes to 2 + 1 + 3 = 6, WIND to 2, SEA to 1 and ROPE to 20. These
    // are four different words, hence the four rows expected below, and ROPE leads although just
    // one text has it.
    save("t1.pmn", KWs({{u"KITE", 2}, {u"WIND", 1}, {u"SEA", 1}}, u"/c/t1.txt"));
    save("t2.pmn", KWs({{u"WIND", 1}, {u"KITE", 1}}, u"/c/t2.txt"));
    save("t3.pmn", KWs({{u"KITE", 3}, {u"ROPE", 20}}, u"/c/t3.txt"));
    auto holder = new_holder(lt_KW_database_list);
    const bool built = holder->ComputeKWDatabase(files);
    // Put back before the result is asserted, because a failed ASSERT returns at once and would
    // leave the changed tool to later tests.
    current_tool_var = saved_tool;
    ASSERT_TRUE(built);
    // The list belongs to the holder, which therefore has to stay alive while the window draws and
    // describes it.
    TKWDBList& db = holder->KWDBList();
    ASSERT_EQ(db.Count(), 4);

    form->LoadSettings(0, 0, true, false, upper_case_output);
    form->ComputeTheCloud(&db, u"database", [&db] { return db.GetNextCloudDatum(); });
    EXPECT_FALSE(form->txt_based);
    EXPECT_EQ(form->BaseList, &db);

    // ROPE, key in one text only, is not the first row, but it is the most
    // frequent one and sits in the middle.
    const TWordCloud& cloud = *form->cloud;
    // The block holds a number counted from 1, so the row is found at middle - 1. The two ASSERTs
    // below keep that index inside the list, and the first also requires that the row is not the
    // first one.
    const int32_t middle = cloud.occupied[cloud.midblock.X][cloud.midblock.Y];
    ASSERT_GT(middle, 1);
    ASSERT_LE(middle, db.Count());
    EXPECT_EQ(db.Entry(middle - 1)->MainWordOnly(), u"ROPE");
    EXPECT_EQ(db.Entry(middle - 1)->data.overall_tokenfreq, 20);
    MoveMouse(Middle().x(), Middle().y());
    // The label describes the row under the mouse, a line per column.
    const UnicodeString label = form->Label1->Caption();
    // The line breaks on both sides tie the match to a whole line, so that a frequency of 200
    // could not pass for 20 in the next check.
    EXPECT_NE(label.find(u"\nKey word: ROPE\n"), UnicodeString::npos) << Utf16ToUtf8(label);
    EXPECT_NE(label.find(u"\nOverall freq.: 20\n"), UnicodeString::npos) << Utf16ToUtf8(label);

    // A cloud this small has room for every row with a frequency.
    std::set<int32_t> wanted;
    for (int32_t i = 0; i < db.Count(); ++i)
        if (db.Entry(i)->data.overall_tokenfreq > 0)
            wanted.insert(i + 1);
    // A word covers many blocks and the set keeps its number once. Comparing whole sets then
    // reveals a missing word as well as a number that belongs to no wanted row.
    std::set<int32_t> placed;
    for (const std::vector<int32_t>& column : cloud.occupied)
        for (int32_t n : column)
            if (n != 0)
                placed.insert(n);
    EXPECT_EQ(placed, wanted);

    FileDialogTestMode dialogs;
    dialogs.QueueAnswers({Utf8ToUtf16(folder + "/database.png")});
    form->AdvGlowButtonSAve->Click();
    EXPECT_EQ(FileStart(folder + "/database.png", 4), "\x89PNG");
    const QImage saved(QString::fromStdString(folder + "/database.png"));
    EXPECT_EQ(saved.size(), QSize(768, 960));
}

TEST(WordCloudPaint, TheCanvasDrawsShapesLightsAndFindsPixels) {
    TestWidgetApplication("core_devodore_ui_tests");
    TBitmap bitmap;
    bitmap.SetSize(300, 200);
    TCloudPaintCanvas canvas(bitmap.Canvas());
    // The clear style is set before the colour on purpose: the fill below can appear only if
    // choosing a colour has made the brush solid again.
    canvas.SetBrushStyle(bsClear);
    canvas.SetBrushColor(RGB(10, 20, 30));
    canvas.FillRect(Rect(0, 0, 300, 200));
    // Right and bottom edges are exclusive, so (299, 199) is the last pixel that a fill to 300 by
    // 200 reaches.
    EXPECT_EQ(bitmap.Canvas().Pixel(299, 199), RGB(10, 20, 30)) << "setting a colour makes the brush solid";

    canvas.FrameRect(Rect(10, 10, 20, 20), RGB(255, 0, 0));
    EXPECT_EQ(bitmap.Canvas().Pixel(10, 10), RGB(255, 0, 0));
    // The frame of a box ending at 20 lies on pixel 19, for the same reason, while the inside at
    // (15, 15) keeps the background.
    EXPECT_EQ(bitmap.Canvas().Pixel(19, 19), RGB(255, 0, 0));
    EXPECT_EQ(bitmap.Canvas().Pixel(15, 15), RGB(10, 20, 30));
    canvas.SetPixel(50, 60, RGB(1, 2, 3));
    EXPECT_EQ(bitmap.Canvas().Pixel(50, 60), RGB(1, 2, 3));

    // A lit box: the background colour swapped for the brush, the rest kept.
    auto under = canvas.NewBitmap();
    // The box runs from 45 to 65 and from 55 to 75, so the copy is 20 by 20 and the pixel set at
    // (50, 60) lands on (5, 5) in it.
    canvas.CopyToBitmap(Rect(45, 55, 65, 75), *under);
    EXPECT_EQ(under->Width(), 20);
    canvas.SetBrushColor(RGB(255, 255, 0));
    // The copy's pixels of colour (10, 20, 30) come out in the yellow brush. The pixel (1, 2, 3)
    // differs from that colour and has to survive.
    canvas.BrushCopy(Rect(45, 55, 65, 75), *under, Rect(0, 0, 20, 20), RGB(10, 20, 30));
    EXPECT_EQ(bitmap.Canvas().Pixel(46, 56), RGB(255, 255, 0));
    EXPECT_EQ(bitmap.Canvas().Pixel(50, 60), RGB(1, 2, 3));
    // The lighting wrote to the canvas and left the copy as it was, so copying it back puts the
    // light out.
    canvas.CopyFromBitmap(*under, Rect(45, 55, 65, 75));
    EXPECT_EQ(bitmap.Canvas().Pixel(46, 56), RGB(10, 20, 30));

    TCloudFontMetrics metrics;
    canvas.SetFontSize(24);
    ASSERT_TRUE(canvas.FontMetrics(metrics));
    // 24 points are 24 * 96 / 72 = 32 pixels; the limit of 30 leaves some room for the font.
    EXPECT_GE(metrics.height, 30) << "24 points at 96 dpi";
    EXPECT_GE(metrics.internal_leading, 0);
    EXPECT_EQ(canvas.PixelsPerInchY(), 96);
    EXPECT_GT(canvas.TextExtent(u"KITE").cx, 0);

    // An extension no writer knows still gives an image file.
    const std::string folder =
        fs::temp_directory_path().string() + "/kn_cloud_paint_" + std::to_string(getpid());
    // The process number in the folder's name keeps test runs going on at the same time from
    // writing into each other's files.
    fs::create_directories(folder);
    // The content must be a bitmap, as the two letters BM at its start show, although the name
    // ends in xyz.
    ASSERT_TRUE(canvas.SaveBitmap(*under, Utf8ToUtf16(folder + "/c.xyz")));
    EXPECT_EQ(FileStart(folder + "/c.xyz", 2), "BM");
    // A new bitmap has been given no size, so there is nothing to write and the save must report
    // failure.
    EXPECT_FALSE(canvas.SaveBitmap(*canvas.NewBitmap(), Utf8ToUtf16(folder + "/empty.png")));
    fs::remove_all(folder);
}

} // namespace
} // namespace kn
