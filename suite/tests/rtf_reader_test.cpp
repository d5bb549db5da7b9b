/*
 * Feeds RTF bytes to the reader and checks the plain text, the styled runs and the flag for a
 * document read to its end. The inputs are hand-written markup, the writer's own output and
 * damaged documents, which must still give the text read so far. Style checks find their run by
 * its words, so they don't depend on how many runs come before it.
 */
#include "suite/rtf_reader.h"
#include "suite/rtf_writer.h"

#include <gtest/gtest.h>
#include <string>

namespace kn {
namespace {

// The run that holds the text's first character.
const TRtfRun* RunWith(const TRtfDocument& document, const UnicodeString& text) {
    // The whole text must lie in one run: words split by a style change are not found, so callers
    // check for nullptr before they use the result. The first match wins.
    for (const TRtfRun& run : document.runs)
        if (run.text.find(text) != UnicodeString::npos)
            return &run;
    return nullptr;
}

TEST(RtfReader, TextStylesColoursAndCharactersOfBothKinds) {
    const TRtfDocument document = TRtfReader().ReadBytes(
        "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
        "{\\*\\generator x;}\\b Bold\\b0  \\cf1 red\\par caf\\'e9 \\u8364?\\par}");
    EXPECT_EQ(document.PlainText(), u"Bold red\ncaf\u00e9 \u20ac\n");
    EXPECT_TRUE(document.complete);
    const TRtfRun* bold = RunWith(document, u"Bold");
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->bold);
    EXPECT_FALSE(bold->has_colour);
    const TRtfRun* red = RunWith(document, u"red");
    ASSERT_NE(red, nullptr);
    EXPECT_FALSE(red->bold);
    EXPECT_TRUE(red->has_colour);
    // A run's colour is 0xRRGGBB, while the writer's SetColour takes red in the low byte.
    EXPECT_EQ(red->colour, 0xFF0000u);
}

TEST(RtfReader, ADocumentOfTheWriterReadsBackWithItsTextAndStyles) {
    TRtfWriter writer(u"Arial");
    writer.AddText(u"plain ");
    writer.SetBold(true);
    writer.SetFontSize(14);
    writer.AddText(u"big bold");
    writer.SetBold(false);
    writer.SetItalic(true);
    writer.SetColour(0x00FF00); // green, as TColor is 0xBBGGRR
    writer.SetFont(u"Times New Roman");
    writer.AddText(u" \u0393\u00e9\u20ac");
    writer.SetItalic(false);
    writer.SetUnderline(true);
    writer.AddTab();
    writer.AddText(u"under");
    writer.AddParagraph();
    const TRtfDocument document = TRtfReader().ReadBytes(writer.Document());
    EXPECT_EQ(document.PlainText(), u"plain big bold \u0393\u00e9\u20ac\tunder\n");
    const TRtfRun* big = RunWith(document, u"big bold");
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(big->bold);
    EXPECT_EQ(big->size, 14);
    EXPECT_EQ(big->font, u"Arial");
    const TRtfRun* greek = RunWith(document, u"\u0393");
    ASSERT_NE(greek, nullptr);
    EXPECT_TRUE(greek->italic);
    EXPECT_FALSE(greek->bold);
    EXPECT_TRUE(greek->has_colour);
    EXPECT_EQ(greek->colour, 0x00FF00u);
    EXPECT_EQ(greek->font, u"Times New Roman");
    const TRtfRun* under = RunWith(document, u"under");
    ASSERT_NE(under, nullptr);
    EXPECT_TRUE(under->underline);
    EXPECT_FALSE(under->italic);
}

TEST(RtfReader, FieldsAreLinksAndOptionalGroupsPicturesAndObjectsAreSkipped) {
    const TRtfDocument document = TRtfReader().ReadBytes(
        "{\\rtf1 see {\\field{\\*\\fldinst{HYPERLINK \"https://example.org/a\" \\\\o \"tip\"}}"
        "{\\fldrslt{\\ul our page}}} now{\\*\\unknown hidden}{\\pict\\pngblip 89504e47}"
        "{\\object{\\*\\objdata 0102}{\\result shown}} end}");
    // The object is skipped whole, even its \result group, so "shown" is missing from the text.
    EXPECT_EQ(document.PlainText(), u"see our page now end");
    const TRtfRun* link = RunWith(document, u"our page");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->link, u"https://example.org/a");
    EXPECT_EQ(RunWith(document, u" now")->link, u"");
}

TEST(RtfReader, EightBitCharactersFollowTheFontsCharacterSetAndUnicodeSkipsItsStandIns) {
    const TRtfDocument document =
        TRtfReader().ReadBytes("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset161 Greek;}}"
                               "\\f0 \\'e1{\\f1 \\'e1}\\uc2\\u8364\\'80\\'80!\\uc0\\u8364 ok}");
    EXPECT_EQ(document.PlainText(), u"\u00e1\u03b1\u20ac!\u20acok");
}

TEST(RtfReader, DamagedDocumentsGiveTheTextBeforeTheDamage) {
    // Nesting this deep must end the reading, not the program.
    const std::string deep = "{\\rtf1 before " + std::string(100000, '{') + "inside";
    const TRtfDocument nested = TRtfReader().ReadBytes(deep);
    EXPECT_FALSE(nested.complete);
    EXPECT_EQ(nested.PlainText(), u"before ");

    const TRtfDocument cut = TRtfReader().ReadBytes("{\\rtf1 {\\b whole} words and a ha\\'e");
    // A \' with one hex digit gives no character.
    EXPECT_EQ(cut.PlainText(), u"whole words and a ha");

    // \bin announces more bytes than are left; those present are data and must not show up as
    // text.
    const TRtfDocument binary = TRtfReader().ReadBytes("{\\rtf1 text {\\bin99999 xy}}");
    EXPECT_FALSE(binary.complete);
    EXPECT_EQ(binary.PlainText(), u"text ");

    EXPECT_EQ(TRtfReader().ReadBytes("}}a{{\\'4").PlainText(), u"a");
    EXPECT_TRUE(TRtfReader().ReadFile(u"/nonexistent/teacher.rtf").runs.empty());
}

} // namespace
} // namespace kn
