/*
 * Compares the writer's output byte for byte, then checks saving it to disk. Control words stand
 * among the texts in the order of the setter calls, while fonts and colours are numbered by first
 * use and listed in tables at the head of the document.
 */
#include "platform/testing/temp_file_fixture.h"
#include "suite/rtf_writer.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(RtfWriter, SmallDocumentHasExactBytes) {
    TRtfWriter rtf;
    EXPECT_FALSE(rtf.HasText());
    rtf.SetFontSize(12);
    rtf.AddText(u"Korvane\r\nWord list\n");
    rtf.SetFontSize(10.5);
    rtf.SetColour(0x0000FF); // red: the low byte
    rtf.AddText(u"a{b}\\c\tGr\u00FC\u00DFe \u20AC\U0001F600\u0001");
    rtf.SetFont(u"Courier New");
    rtf.SetColour(0x1FFFFFFF); // no colour
    rtf.AddText(u"x\ry");
    rtf.SetFont(u"Arial");
    rtf.SetColour(0x0000FF);
    rtf.AddTab();
    EXPECT_TRUE(rtf.HasText());
    EXPECT_EQ(rtf.Document(), "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Courier New;}}"
                              "{\\colortbl;\\red255\\green0\\blue0;}\r\n"
                              "\\fs24 Korvane\\par\r\nWord list\\par\r\n"
                              "\\fs21 \\cf1 a\\{b\\}\\\\c\\tab Gr\\u252?\\u223?e \\u8364?\\u-10179?\\u-8704?"
                              "\\f1 \\cf0 x\\par\r\ny\\f0 \\cf1 \\tab }");
}

TEST(RtfWriter, StylesSwitchOnAndOffAndTheBackgroundSharesTheColourTable) {
    TRtfWriter rtf;
    rtf.SetColour(0x0000FF);
    rtf.SetBackground(0xFF0000); // blue
    rtf.SetBold(true);
    rtf.SetItalic(true);
    rtf.SetUnderline(true);
    rtf.SetStrikeOut(true);
    rtf.AddText(u"a");
    rtf.SetBackground(0x0000FF); // the red of the text: no second entry
    rtf.SetBold(false);
    rtf.SetItalic(false);
    rtf.SetUnderline(false);
    rtf.SetStrikeOut(false);
    rtf.AddText(u"b");
    rtf.SetBackground(0x1FFFFFFF); // no colour
    // The empty entry before the first semicolon is number 0, so red is 1 and blue 2, and \cb0
    // means no background.
    EXPECT_EQ(rtf.Document(), "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}"
                              "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
                              "\\cf1 \\cb2 \\b \\i \\ul \\strike a"
                              "\\cb1 \\b0 \\i0 \\ulnone \\strike0 b\\cb0 }");
}

TEST(RtfWriter, FontNamesAreEscapedInTheTable) {
    TRtfWriter rtf(u"Sch{\u00F6}n");
    // An unescaped brace in the name would end the font's group early.
    EXPECT_EQ(rtf.Document(),
              "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Sch\\{\\u246?\\}n;}}{\\colortbl;}\r\n}");
}

class RtfWriterFile : public TempFileFixture {
protected:
    RtfWriterFile() : TempFileFixture(u"rtf_writer_test") {}
};

TEST_F(RtfWriterFile, SavesTheDocumentAndFailsForAMissingFolder) {
    TRtfWriter rtf;
    rtf.AddText(u"one");
    ASSERT_TRUE(rtf.SaveToFile(Path(u"a.rtf")));
    EXPECT_EQ(Read(u"a.rtf"), rtf.Document());
    EXPECT_FALSE(rtf.SaveToFile(Path(u"missing/a.rtf")));
    EXPECT_FALSE(rtf.SaveToFile(u""));
}

} // namespace
} // namespace kn
