// The extra text grid: related lines, one row each, in the language their
// tag names.
#include "core/shell/ui/tests/menu_test_support.h"
#include "core/zudedevance/tindral_base2.h"
#include "genpack1/Kdef.h"
#include "tindral/tindral_extraTextStringGridF.h"

#include <gtest/gtest.h>
#include <memory>

namespace kn {
namespace {

class ExtraTextGridTest : public test_support::MenuRecordFixture {
protected:
    void SetUp() override {
        MenuRecordFixture::SetUp();
        form_ = std::make_unique<TFormTextStringGridExtra>(nullptr);
        form_->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    }
    void TearDown() override {
        form_.reset();
        MenuRecordFixture::TearDown();
    }
    void Add(const UnicodeString& line, const UnicodeString& file) {
        lines_.AddOne(TOtherFilename_Details_Rec{line, file});
    }
    const TLangFilenameAndRTL& Row(int row) const {
        return form_->Grid->StringArray[static_cast<std::size_t>(row)].lang_and_fname_RTL;
    }
    UnicodeString Line(int row) const { return form_->Grid->GetTextOfRowForLanguage(row, row).line; }

    std::unique_ptr<TFormTextStringGridExtra> form_;
    TOtherFileDetailsList lines_;
};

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

TEST_F(ExtraTextGridTest, EachLineGetsTheLanguageFontAndDirectionOfItsTag) {
    Add(u".EN_SRT\tGood morning", u"/c/film.en_srt");
    Add(u"[ar] \u0635\u0628\u0627\u062D", u"/c/film.ar_srt");
    Add(u"(zz) nothing known", u"/c/film.zz_srt");
    Add(u"[el] \u03BA\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1", u"/c/film.el_srt");
    form_->Addlines(lines_, u"/c/film.txt");

    EXPECT_EQ(form_->Caption(), u"/c/film.txt");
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

    TOtherFileDetailsList other;
    other.AddOne(TOtherFilename_Details_Rec{u"[fr] deux", u"/c/b.fr_srt"});
    form_->Addlines(other, u"b");
    ASSERT_EQ(form_->Grid->number_of_languages_in_use, 1);
    EXPECT_EQ(Line(0), u"[fr] de     ux");
    EXPECT_EQ(Row(0).language.lcid, 12u);
}

} // namespace
} // namespace kn
