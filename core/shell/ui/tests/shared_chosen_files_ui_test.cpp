/*
 * Lays out and prints lists of chosen files, first checking the positions of columns, lines and
 * page breaks as plain numbers on a 1000 by 1000 page, then counting the pages of real PDF files.
 * AddFiles fills the lists for both tests with made-up entries. Only the printing test draws, on a
 * QPdfWriter, and so only that one has a fixture that starts a Qt application.
 */
#include "core/shell/ui/shared_chosen_files_ui.h"
#include "platform/testing/qt_application.h"
#include "platform/testing/temp_file_fixture.h"

#include <QPdfWriter>
#include <regex>

namespace kn {
namespace {

void AddFiles(TSharedChosenFilesClass& files, int n) {
    for (int i = 0; i < n; ++i) {
        TChosenFileRec rec;
        rec.data.FolderIndex = -1;
        rec.data.Size = 1000 + i;
        rec.data.Words = i == 0 ? 0 : 250;
        rec.data.Wanted = i == 0 ? cf_wanted : cf_unsure;
        rec.data.KindOfFile = fc_UTF16;
        rec.ShortFileName = u"text" + Utf8ToUtf16(std::to_string(i)) + u".txt";
        files.AddedAFile(std::move(rec), u"/corpus");
    }
}

TEST(ChosenFilesPrintLayout, TitleHeadingsColumnsAndPageBreaks) {
    TSharedChosenFilesClass files(false, nullptr, tt_tindral);
    AddFiles(files, 40);
    const TChosenFilesPrintLayout layout = LayOutChosenFilesPrint(files, tt_tindral, 1000, 1000, 20);

    // The margins are a tenth of the page: 100 at the left and top, and 900 as the bottom.
    EXPECT_EQ(layout.left, 100);
    EXPECT_EQ(layout.top, 100);
    EXPECT_EQ(layout.bottom, 900);
    // Entry 0 spans the full width between the margins. Column 1 runs from 100 to 500 and the
    // others are 100 wide, each starting where the one before ends.
    const int rights[] = {900, 500, 600, 700, 800, 900, 1000};
    for (int k = 0; k <= 6; ++k)
        EXPECT_EQ(layout.ColumnRight(k), rights[k]) << k;
    EXPECT_EQ(layout.ColumnLeft(1), 100);
    EXPECT_EQ(layout.ColumnLeft(3), 600);

    // A title, a line of headings and 40 files make 42.
    ASSERT_EQ(layout.lines.size(), 42u);
    const TChosenFilesPrintLine& title = layout.lines[0];
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(title.y, 100);
    EXPECT_EQ(title.cells[0].text, u"Tindral text files");
    const TChosenFilesPrintLine& headings = layout.lines[1];
    EXPECT_EQ(headings.y, 140) << "two line heights below the title";
    std::vector<std::pair<int, UnicodeString>> heading_cells;
    for (const auto& cell : headings.cells)
        heading_cells.emplace_back(cell.column, cell.text);
    EXPECT_EQ(
        heading_cells,
        (std::vector<std::pair<int, UnicodeString>>{
            {0, u"Filename"}, {2, u"Size"}, {3, u"Words"}, {4, u"Unicode"}, {5, u"Date"}, {6, u"Wanted"}}));

    const TChosenFilesPrintLine& first = layout.lines[2];
    EXPECT_FALSE(first.bold);
    EXPECT_EQ(first.y, 160);
    ASSERT_EQ(first.cells.size(), 6u);
    // The file name is in column 1, although its heading is in column 0.
    EXPECT_EQ(first.cells[0].column, 1);
    EXPECT_EQ(first.cells[0].text, u"/corpus/text0.txt");
    EXPECT_EQ(first.cells[2].text, u"??") << "no words counted";
    EXPECT_EQ(first.cells[3].text, TextFormatAsString(fc_UTF16));
    EXPECT_EQ(first.cells[4].text, u"??") << "no textual date";
    EXPECT_EQ(first.cells[5].text, u"OK");

    // Lines start at 160, 180, ... up to 900 on the first page: 38 files.
    EXPECT_EQ(layout.lines[2 + 37].page, 0);
    EXPECT_EQ(layout.lines[2 + 37].y, 900);
    // A line may start exactly at the bottom, 900, so the 38th file still fits. The 39th opens the
    // next page at the top margin, with no headings repeated.
    EXPECT_EQ(layout.lines[2 + 38].page, 1);
    EXPECT_EQ(layout.lines[2 + 38].y, 100);
}

class ChosenFilesPrinting : public TempFileFixture {
protected:
    ChosenFilesPrinting() : TempFileFixture(u"chosen_files_print") {
        NeedGuiApplication("chosen_files_print");
    }
};

TEST_F(ChosenFilesPrinting, ALongListFillsMorePagesThanAShortOne) {
    const auto pages_printed = [this](int n_files, std::u16string_view name) {
        TSharedChosenFilesClass files(false, nullptr, tt_devodore);
        AddFiles(files, n_files);
        {
            // The writer has a block of its own so that the file is finished before it is read
            // back.
            QPdfWriter pdf(QString::fromStdU16String(std::u16string(Path(name))));
            TFont font;
            font.Size = 2; // printed at 8 points at least
            PrintChosenFilesOn(pdf, files, font, tt_devodore);
        }
        const std::string bytes = Read(name);
        // Each page object has the type /Page; the last part of the pattern keeps out /Pages, the
        // node that groups them.
        const std::regex page("/Type\\s*/Page[^s]");
        return std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator());
    };
    EXPECT_EQ(pages_printed(3, u"short.pdf"), 1);
    EXPECT_GT(pages_printed(300, u"long.pdf"), 2);
}

} // namespace
} // namespace kn
