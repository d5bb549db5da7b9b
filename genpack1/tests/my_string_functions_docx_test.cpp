/*
 * Checks how plain text is taken out of .docx files. Small builders wrap paragraphs in document
 * markup and pack them into a zip archive, which is read back through the file function; malformed
 * markup goes straight to the function for a single document part. The expected texts show the
 * rules: a closed paragraph ends in CR LF, alternate content is reduced to its fallback, and
 * broken markup costs its own text. The last tests cover missing, damaged and oversized archives
 * and the file name after either kind of slash.
 */
#include "genpack1/my_string_functions.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/forged_zip.h"
#include "platform/win/instance.h"
#include "platform/zip/zip_archive.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace kn {
namespace {

std::string Body(const std::string& paragraphs) {
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)" +
           paragraphs + "</w:body></w:document>";
}

// The properties and style tags also begin with "<w:p", so each paragraph built here checks that
// they are not taken for paragraph starts.
std::string Para(const std::string& text) {
    return "<w:p><w:pPr><w:pStyle w:val=\"Normal\"/></w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

class DocxText : public ::testing::Test {
protected:
    // Members are stored in the order given, which matters to the test for the first document
    // part. The counter keeps names apart within one test; gtest makes a new fixture, and so a new
    // count, for each.
    UnicodeString Write(const std::vector<std::pair<std::string, std::string>>& members) {
        const UnicodeString name = Utf8ToUtf16(TempFolder()) + u"/doc" + IntToStr(++written_) + u".docx";
        TZipArchive zip;
        zip.Create(name);
        for (const auto& [member, bytes] : members)
            zip.AddMember(Utf8ToUtf16(member), bytes);
        zip.Close();
        return name;
    }
    UnicodeString Document(const std::string& paragraphs) {
        return Write({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", Body(paragraphs)}});
    }
    int written_ = 0;
};

TEST_F(DocxText, ParagraphsAndTheirRunsBecomeLines) {
    // Runs are joined without a separator and a tab element adds nothing, so three runs give
    // "Hello". A self-closing paragraph gives no line, while an empty but closed one gives a bare
    // CR LF. Entities such as &amp; stay as they are written.
    const struct {
        std::string paragraphs;
        const char16_t* text;
    } cases[] = {
        {Para("One") + Para("Two"), u"One\r\nTwo\r\n"},
        {"<w:p><w:r><w:t>Hel</w:t></w:r><w:r><w:t "
         "xml:space=\"preserve\">l</w:t></w:r><w:r><w:tab/><w:t>o</w:t>"
         "</w:r></w:p>",
         u"Hello\r\n"},
        {"<w:p/>" + Para("After"), u"After\r\n"},
        {"<w:p w:rsidR=\"00A1\"/>", u""},
        {Para("A &amp; B"), u"A &amp; B\r\n"},
        {"<w:p><w:proofErr w:type=\"spellStart\"/><w:r><w:t>Caf\xc3\xa9</w:t></w:r></w:p>", u"Caf\u00e9\r\n"},
        {"<w:p></w:p>", u"\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DOCXFileText(Document(c.paragraphs)), c.text) << c.paragraphs;
}

TEST_F(DocxText, AlternateContentKeepsItsFallback) {
    const std::string alternate = "<mc:AlternateContent><mc:Choice Requires=\"wps\">" + Para("Choice") +
                                  "</mc:Choice><mc:Fallback>" + Para("Fallback") +
                                  "</mc:Fallback></mc:AlternateContent>";
    // The paragraph under Choice disappears, so content stored in two forms does not come out
    // twice.
    EXPECT_EQ(DOCXFileText(Document(Para("Before") + alternate + Para("After"))),
              u"Before\r\nFallback\r\nAfter\r\n");
}

TEST_F(DocxText, MalformedContentLosesOnlyItsOwnText) {
    // A block without a fallback is left alone, and the walk ends.
    EXPECT_EQ(DOCXDocumentPartText("<mc:AlternateContent>" + Para("Inside") + "</mc:AlternateContent>" +
                                   Para("Next")),
              u"Inside\r\nNext\r\n");
    EXPECT_EQ(DOCXDocumentPartText("<mc:AlternateContent>" + Para("Open") + Para("Next")),
              u"Open\r\nNext\r\n");
    // A text element never closed gives nothing; the other paragraphs come out.
    EXPECT_EQ(DOCXDocumentPartText(Para("First") + "<w:p><w:r><w:t</w:r></w:p>" + Para("Last")),
              u"First\r\n\r\nLast\r\n");
    // Here the paragraph is never closed either, so it gives no line at all; the closed paragraph
    // in the case above still gave an empty one.
    EXPECT_EQ(DOCXDocumentPartText(Para("First") + "<w:p><w:r><w:t"), u"First\r\n");
    EXPECT_EQ(DOCXDocumentPartText(Para("First") + "<w:p><w:r><w:t xml:space=\"preserve\"</w:r></w:p>" +
                                   Para("Last")),
              u"First\r\n\r\nLast\r\n");
    // A zero byte inside the text drops the paragraph together with its line end. The length is
    // given so that the literal does not stop at that zero: 15 + 5 + 18 = 38.
    EXPECT_EQ(DOCXDocumentPartText(std::string("<w:p><w:r><w:t>ab\0cd</w:t></w:r></w:p>", 38)), u"");
}

TEST_F(DocxText, AFallbackInsideAFallbackKeepsOnlyTheInnermost) {
    const std::string inner = "<mc:AlternateContent><mc:Choice>" + Para("InnerChoice") +
                              "</mc:Choice><mc:Fallback>" + Para("InnerFallback") +
                              "</mc:Fallback></mc:AlternateContent>";
    const std::string outer = "<mc:AlternateContent><mc:Choice>" + Para("OuterChoice") +
                              "</mc:Choice><mc:Fallback>" + inner + "</mc:Fallback></mc:AlternateContent>";
    // Both choices go, and so does the outer fallback's wrapping; the paragraphs on either side
    // keep their places.
    EXPECT_EQ(DOCXDocumentPartText(Para("A") + outer + Para("B")), u"A\r\nInnerFallback\r\nB\r\n");
    // Blocks one after the other each give their fallback.
    const std::string block = "<mc:AlternateContent><mc:Choice>" + Para("C") + "</mc:Choice><mc:Fallback>" +
                              Para("F") + "</mc:Fallback></mc:AlternateContent>";
    EXPECT_EQ(DOCXDocumentPartText(block + block + block), u"F\r\nF\r\nF\r\n");
}

// Unclosed block starts, each of which once sent a search through the rest
// of the text, cost one walk: a hundred thousand of them (a few kilobytes
// once deflated) read at once rather than in hours.
TEST_F(DocxText, ManyUnclosedAlternateContentStartsCostOneWalk) {
    std::string xml;
    for (int i = 0; i < 100000; ++i)
        xml += "<mc:AlternateContent>";
    // A fallback far away, closed after an end tag, completes none of them.
    xml += Para("Last") + "<mc:Fallback></mc:AlternateContent></mc:Fallback>";
    // The unmatched starts add no text or lines of their own, so the one real paragraph is what
    // remains.
    EXPECT_EQ(DOCXDocumentPartText(xml), u"Last\r\n");
}

TEST_F(DocxText, TheFirstDocumentPartInAnyFolderIsRead) {
    const UnicodeString name =
        Write({{"customXml/Document.xml", Body(Para("Custom"))}, {"word/document.xml", Body(Para("Word"))}});
    // The part is found by its file name without regard to case or folder, and the first in
    // archive order wins.
    EXPECT_EQ(DOCXFileText(name), u"Custom\r\n");
    // An archive without such a part gives an empty text, not an error.
    EXPECT_EQ(DOCXFileText(Write({{"word/styles.xml", "<w:styles/>"}})), u"");
}

TEST_F(DocxText, MissingDamagedAndOversizedFiles) {
    // A missing file gives an empty text, whereas one that exists but is no archive throws.
    EXPECT_EQ(DOCXFileText(u"/nonexistent/korvane/none.docx"), u"");
    const UnicodeString junk = Utf8ToUtf16(TempFolder()) + u"/junk.docx";
    std::ofstream(Utf16ToUtf8(junk)) << "not a zip archive";
    EXPECT_THROW(DOCXFileText(junk), EZipError);
    // The markup around 5000 letters is well above the limit of 1000 and well below 100000. The
    // text read is 5000 + 2 characters because of the CR LF.
    const UnicodeString big = Document(Para(std::string(5000, 'x')));
    EXPECT_THROW(DOCXFileText(big, 1000), EZipError);
    EXPECT_EQ(DOCXFileText(big, 100000).size(), 5002u);
}

TEST_F(DocxText, ADocumentPartLyingAboutItsSizeIsDamaged) {
    std::string paragraphs;
    for (int i = 0; i < 20000; ++i)
        paragraphs += Para("Paragraph " + std::to_string(i));
    // The real part is far longer than 100 bytes, so the first row declares too little. The last
    // declares a single byte too many, which must be noticed as well.
    const struct {
        uint32_t declared;
        const char* why;
    } cases[] = {{100, "inflates past the 100 bytes it declares"},
                 {0x80000000u, "declares 2 GiB, more than a part may have"},
                 {static_cast<uint32_t>(Body(paragraphs).size() + 1), "ends short of what it declares"}};
    for (const auto& c : cases) {
        const UnicodeString name = Utf8ToUtf16(TempFolder()) + u"/forged" + IntToStr(++written_) + u".docx";
        // The index of the forged member counts from 0, so 1 is the document part and the content
        // types stay intact.
        test_support::WriteForgedZip(
            name, {{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", Body(paragraphs)}}, 1,
            c.declared);
        // Keeps its value if the call throws before it returns a text, which shows that no partial
        // result gets out.
        UnicodeString text = u"untouched";
        EXPECT_THROW(text = DOCXFileText(name), EZipError) << c.why;
        EXPECT_EQ(text, u"untouched") << c.why;
    }
}

TEST(BothSlashes, TheNameAfterEitherSlash) {
    EXPECT_EQ(BothSlashesExtractFilename(u"word/document.xml"), u"document.xml");
    // The last slash of either kind decides, even when both occur in one path; a path that ends in
    // a slash has an empty name.
    EXPECT_EQ(BothSlashesExtractFilename(u"a\\b/c\\d.xml"), u"d.xml");
    EXPECT_EQ(BothSlashesExtractFilename(u"plain"), u"plain");
    EXPECT_EQ(BothSlashesExtractFilename(u"end/"), u"");
}

} // namespace
} // namespace kn
