// The extra text grid: related lines, one row each, in the language their
// tag names.
#include "core/shell/ui/tests/menu_test_support.h"
#include "core/zudedevance/tindral_base2.h"
#include "genpack1/Kdef.h"
#include "platform/win/instance.h"
#include "tindral/TindralF_rows_logic.h"
#include "tindral/tindral_extraTextStringGridF.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace kn {
namespace {

// Each test fills a list through Add, hands it to the form with Addlines and reads the grid back
// through Row and Line. The form is built anew for each test, so no rows carry over from one test
// to the next.
class ExtraTextGridTest : public test_support::MenuRecordFixture {
protected:
    void SetUp() override {
        MenuRecordFixture::SetUp();
        form_ = std::make_unique<TFormTextStringGridExtra>(nullptr);
        // Set before a test can show the form, so that showing it puts no window on the screen.
        form_->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    }
    void TearDown() override {
        // The form goes before the base fixture is torn down, the reverse of the order in SetUp.
        form_.reset();
        MenuRecordFixture::TearDown();
    }
    void Add(const UnicodeString& line, const UnicodeString& file) {
        lines_.AddOne(TOtherFilename_Details_Rec{line, file});
    }
    const TLangFilenameAndRTL& Row(int row) const {
        return form_->Grid->StringArray[static_cast<std::size_t>(row)].lang_and_fname_RTL;
    }
    // Every row is a language of its own in this grid, so the same index serves as row and as
    // language.
    UnicodeString Line(int row) const { return form_->Grid->GetTextOfRowForLanguage(row, row).line; }

    std::unique_ptr<TFormTextStringGridExtra> form_;
    TOtherFileDetailsList lines_;
};

// Runs of blanks, tabs, line ends and control characters become one blank first; then five blanks
// go in after the seventh character. "[ar]  a\r\nb" becomes "[ar] a b", whose first seven
// characters end in a blank, so six blanks stand before the "b". A line shorter than seven
// characters gets no padding.
TEST(ExtraGridLine, MakesOneBlankOfRunsAndLinesUpTheTag) {
    struct Case {
        const char16_t* line;
        const char16_t* shown;
    } const cases[] = {
        {u".EN_SRT\tHello there", u".EN_SRT      Hello there"},
        {u"[ar]  a\r\nb", u"[ar] a      b"},
        {u"ab \x01\x02 cdefgh", u"ab cdef     gh"},
        {u"short", u"short"},
        {u"1234567", u"1234567     "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtraGridLine(c.line), c.shown);
}

// Tags come as an upper-case file ending or as a code in square or round brackets. The unknown
// "zz" keeps its code but gets lcid 0 and runs left to right.
TEST_F(ExtraTextGridTest, EachLineGetsTheLanguageFontAndDirectionOfItsTag) {
    Add(u".EN_SRT\tGood morning", u"/c/film.en_srt");
    Add(u"[ar] \u0635\u0628\u0627\u062D", u"/c/film.ar_srt");
    Add(u"(zz) nothing known", u"/c/film.zz_srt");
    Add(u"[el] \u03BA\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1", u"/c/film.el_srt");
    form_->Addlines(lines_, u"/c/film.txt");

    EXPECT_EQ(form_->Caption(), u"/c/film.txt");
    // Stops the test unless there are four rows, as the loop below indexes all of them.
    ASSERT_EQ(form_->Grid->number_of_languages_in_use, 4);
    EXPECT_EQ(Line(0), u".EN_SRT      Good morning");
    struct Expect {
        std::uint32_t lcid;
        int charset;
        bool rtl;
        const char16_t* code;
        const char16_t* file;
    } const expected[] = {
        {9, 0, false, u"en", u"/c/film.en_srt"},
        {1, 178, true, u"ar", u"/c/film.ar_srt"},
        {0, 0, false, u"zz", u"/c/film.zz_srt"},
        {8, 161, false, u"el", u"/c/film.el_srt"},
    };
    for (int row = 0; row < 4; ++row) {
        const auto& e = expected[row];
        SCOPED_TRACE(row);
        EXPECT_EQ(Row(row).language.lcid, e.lcid);
        EXPECT_EQ(Row(row).language.new_win_font.charset, e.charset);
        EXPECT_EQ(FixedWideText(Row(row).language.new_win_font.fontname), u"Tahoma");
        EXPECT_EQ(FixedWideText(Row(row).language.nome), e.code);
        EXPECT_EQ(Row(row).IsRTL, e.rtl);
        EXPECT_EQ(form_->Grid->FilenameFromRow(row), e.file);
    }
}

TEST_F(ExtraTextGridTest, ClearLinesEmptiesTheRowsAndANewListReplacesThem) {
    Add(u"[de] eins", u"/c/a.de_srt");
    Add(u"[fr] un", u"/c/a.fr_srt");
    form_->Addlines(lines_, u"a");
    form_->ClearLines();
    EXPECT_FALSE(form_->Grid->GetTextOfRowForLanguage(0, 0).OK);

    // A fresh list, because lines_ still holds the German and French lines: ClearLines empties the
    // grid, not the caller's list.
    TOtherFileDetailsList other;
    other.AddOne(TOtherFilename_Details_Rec{u"[fr] deux", u"/c/b.fr_srt"});
    form_->Addlines(other, u"b");
    ASSERT_EQ(form_->Grid->number_of_languages_in_use, 1);
    EXPECT_EQ(Line(0), u"[fr] de     ux");
    // The old row 0 was German, so the French lcid shows that the language was replaced along with
    // the text.
    EXPECT_EQ(Row(0).language.lcid, 12u);
}

TEST_F(ExtraTextGridTest, SubtitleFilesBesideALinesTextGiveARowEachInTheirLanguage) {
    const std::filesystem::path folder =
        std::filesystem::path(TempFolder()) / ("extra_grid_" + std::to_string(::getpid()));
    // Files left in a folder of the same name could add rows and upset the count of three.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // AddRelatedLines reads them.
    const auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    };
    const std::string marker = "<start=12.5>";
    write("film.txt", "<start=1>opening\r\n" + marker + "the harbour at dawn\r\n");
    write("film.en_srt",
          "\xEF\xBB\xBF<start=1>Opening\r\n" + marker + "Good  morning\r\n<start=14>Later\r\n");
    // UTF-16 with its signature, the marker far enough in for the excerpt to start
    // before it.
    std::string german = "\xFF\xFE";
    // Each ASCII character becomes two bytes, low byte first, to match the signature.
    for (const char c : std::string(250, '.') + marker + "Guten Morgen")
        german += {c, '\0'};
    write("film.de_srt", german);
    write("film.fr_srt", "<start=1>Ouverture\r\n");    // without the marker
    write("film.srt", marker + "not a language file"); // no language in its name
    write("other.it_srt", marker + "another film");

    const UnicodeString text = Utf8ToUtf16((folder / "film.txt").string());
    // Three files count: film.txt itself, film.de_srt and film.en_srt. The others lack the marker,
    // a language in the name or the shared stem "film".
    ASSERT_EQ(AddRelatedLines(text, Utf8ToUtf16(marker), lines_), 3);
    form_->Addlines(lines_, text);

    ASSERT_EQ(form_->Grid->number_of_languages_in_use, 3);
    // The marker shows as ">12.5>", and in the .TXT row the padding falls inside it, after ".TXT
    // >1". Of the 250 dots before the German marker 200 are kept, while the short openings before
    // the other two markers are left out.
    const struct {
        std::u16string line;
        std::uint32_t lcid;
        const char* file;
    } expected[] = {
        {u".TXT >1     2.5>the harbour at dawn ", 0, "film.txt"},
        {u".DE_SRT      " + std::u16string(200, u'.') + u">12.5>Guten Morgen ", 7, "film.de_srt"},
        {u".EN_SRT      >12.5>Good morning >14>Later ", 9, "film.en_srt"},
    };
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Line(row), expected[row].line);
        EXPECT_EQ(Row(row).language.lcid, expected[row].lcid);
        EXPECT_EQ(form_->Grid->FilenameFromRow(row), Utf8ToUtf16((folder / expected[row].file).string()));
    }
    EXPECT_EQ(FixedWideText(Row(2).language.nome), u"en");

    TOtherFileDetailsList none;
    // An empty marker matches nothing rather than everything, and a marker found in no file does
    // not even bring in the text itself.
    EXPECT_EQ(AddRelatedLines(text, u"", none), 0);
    EXPECT_EQ(AddRelatedLines(text, u"<start=99>", none), 0);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace kn
