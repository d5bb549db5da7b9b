/*
 * Checks the search for tags that do not match and for stretches between the start and end marks
 * that are too long. Report runs the checker on a text in memory and gathers its rows, which lets
 * the first tests state texts and problems side by side. The page tests write files, press the
 * button and read the report file, which is written when there are problems and is then opened in
 * the editor named by VISUAL, so that variable must be set before the click.
 */
#include "platform/rtl/text_decoding.h"
#include "platform/testing/script_copies.h"
#include "tools/filekit/file_utilitiesU_tags.h"
#include "tools/filekit/tests/filekit_test_support.h"

#include <filesystem>

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::FileUtilitiesFixture;

// The report lines of one text checked with start "<", end ">" and
// "check all uppercase tags", as the page writes them for file "t.txt".
std::vector<UnicodeString> Report(const std::u16string& text, std::int32_t span = 40,
                                  const UnicodeString& comment = u"") {
    // Each problem reaches the callback as one record and is turned into rows at once, the file
    // name and then the message, so one problem gives two rows.
    std::vector<UnicodeString> lines;
    auto report = [&lines](const T2StringsAnd2IntegersRec& rec) {
        for (const UnicodeString& line : file_utilities::TagProblemLines(u"t.txt", rec))
            lines.push_back(line);
        return false;
    };
    file_utilities::TTagChecker checker(comment, span, T2StringsAnd2IntegersBoolFunct::Of(report));
    checker.CheckText(text + u"\r\n", u"<", u">", true);
    return lines;
}

TEST(TagChecker, UpperCaseTagsAreCountedPairedAndCheckedForUnclosedOnes) {
    EXPECT_EQ(Report(u"<H>x</H><H>y"),
              (std::vector<UnicodeString>{u"t.txt", u"\t*** different counts of <H> (2) </H> (1) and  ***"}));

    // Three opening and two closing P tags. The second row is checked and the number of rows left
    // open, since more problems may follow the first.
    const std::vector<UnicodeString> early = Report(u"<P><P>x</P>y</P>z<P>");
    ASSERT_GE(early.size(), 2u);
    EXPECT_EQ(early[1],
              u"\t*** different counts of <P> (3) </P> (2) and Off: 7 before On: 4 context: <P> ***");

    const std::vector<UnicodeString> unmatched = Report(u"<B>bold<I>it</B>");
    ASSERT_EQ(unmatched.size(), 2u);
    EXPECT_NE(unmatched[1].find(u"unmatched tag(s): context : \"<B></B>\" (<I>)"), UnicodeString::npos)
        << Utf16ToUtf8(unmatched[1]);
    // Inside an open comment a tag left unclosed is not a fault; after a
    // closed one it is.
    EXPECT_TRUE(Report(u"<B>x<c>y<I>z</B>", 40, u"<c>").empty());
    EXPECT_EQ(Report(u"<B>x<c>y<I>z</B>").size(), 2u);
    EXPECT_EQ(Report(u"<B>x<c>y</c><I>z</B>", 40, u"<c>").size(), 2u);

    // Lower-case tags and tags with "%" are never counted.
    EXPECT_TRUE(Report(u"<p>x<p>y</p> <%X%>a<%X%>").empty());
}

TEST(TagChecker, AStretchAsLongAsTheAllowedSpanIsReportedAndAShorterOnePasses) {
    // 1 + 38 + 1 = 40 characters, exactly the default span with both marks counted. With 37
    // letters the stretch is 39 long and passes.
    const std::u16string forty = u"<" + std::u16string(38, u'x') + u">";
    EXPECT_EQ(Report(u"a " + forty + u" b"),
              (std::vector<UnicodeString>{u"t.txt", u"\t*** too long: " + forty + u" ***"}));
    EXPECT_TRUE(Report(u"a <" + std::u16string(37, u'x') + u"> b").empty());
    // With a span of 2 the first two tags, three characters each, are too long. The last stretch
    // has no end mark and gives no report.
    EXPECT_EQ(Report(u"<a> x <b> <c", 2), (std::vector<UnicodeString>{u"t.txt", u"\t*** too long: <a> ***",
                                                                      u"t.txt", u"\t*** too long: <b> ***"}));
}

// The page, along the road a user takes.
class FileUtilitiesTags : public FileUtilitiesFixture {
protected:
    void SetUp() override {
        FileUtilitiesFixture::SetUp();
        ShowPage(u"Tags");
        form_->TagsFolderEdit->SetText(U("texts"));
        form_->TagStartEdit->SetText(u"<");
        form_->TagEndEdit->SetText(u">");
        form_->TagAllowedSpanSpin->SetValue(40);
        form_->CheckUppercaseTagsCheck->SetChecked(true);
        form_->TagResultsFileEdit->SetText(U("report.txt"));
    }
};

TEST_F(FileUtilitiesTags, CleanTextsWriteNoReportAndMissingSettingsDoNothing) {
    Write("texts/a.txt", "<P>one</P>\r\n");
    Write("texts/sub/b.txt", "<H>two</H>\r\n");
    form_->FindMismatchesButton->Click();
    EXPECT_EQ(MessagePanel(), u"done 2");
    EXPECT_FALSE(Exists("report.txt"));

    // A check that included this text would write a report and raise the count to 3, so the old
    // message and the absent report show that none of the clicks below ran one.
    Write("texts/c.txt", "<H>x</H><H>y\r\n");
    for (TElEdit* edit : {form_->TagStartEdit, form_->TagEndEdit}) {
        const UnicodeString kept = edit->Text();
        edit->SetText(u" ");
        form_->FindMismatchesButton->Click();
        // The field gets its mark back before the next round, so that one setting at a time is
        // missing.
        edit->SetText(kept);
    }
    form_->TagResultsFileEdit->SetText(u"");
    form_->FindMismatchesButton->Click();
    EXPECT_EQ(MessagePanel(), u"done 2");
    EXPECT_FALSE(Exists("report.txt"));
}

// Greek tags and a Cyrillic stretch too long are reported alike from every
// encoding of the text.
TEST_F(FileUtilitiesTags, TagsInEveryEncodingAreReportedWhole) {
    const std::u16string stretch = u"<" + std::u16string(38, u'\u0434') + u">";
    const std::u16string text = u"<ΚΕΦ>x</ΚΕΦ><ΚΕΦ>y а " + stretch + u" б\r\n";
    const std::u16string expected = U("texts/t.txt") +
                                    u"\r\n\t*** different counts of <ΚΕΦ> (2) </ΚΕΦ> (1) and  ***\r\n" +
                                    U("texts/t.txt") + u"\r\n\t*** too long: " + stretch + u" ***\r\n";
    // The report is opened in an editor that does nothing.
    ScopedEnv visual("VISUAL", "true");
    for (const auto& copy : test_support::EncodedCopies(Utf16ToUtf8(text))) {
        SCOPED_TRACE(copy.encoding);
        // A report left from the previous encoding must not be read as the result of this one.
        fs::remove_all(Path("report.txt"));
        Write("texts/t.txt", copy.bytes);
        form_->FindMismatchesButton->Click();
        EXPECT_EQ(MessagePanel(), u"done 1");
        EXPECT_EQ(Utf16ToUtf8(DecodeTextFile(Read(Path("report.txt"))).text), Utf16ToUtf8(expected));
    }
}

TEST_F(FileUtilitiesTags, ProblemsAreSavedAsUtf16AndOpenedInTheEditor) {
    const std::string record = Path("editor-args.txt");
    // A script to act as the editor: it writes its arguments, one to a row, into the record file.
    // It needs the execute right given below, or it could not be started.
    Write("bin/kn-editor", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + "'\n");
    fs::permissions(Path("bin/kn-editor"), fs::perms::owner_all);
    ScopedEnv visual("VISUAL", Path("bin/kn-editor"));
    Write("texts/t.txt", "<H>x</H><H>y\r\n");
    form_->FindMismatchesButton->Click();
    EXPECT_EQ(MessagePanel(), u"done 1");
    const std::u16string expected =
        U("texts/t.txt") + u"\r\n\t*** different counts of <H> (2) </H> (1) and  ***\r\n";
    EXPECT_EQ(Read(Path("report.txt")), Utf16LeWithMark(expected));
    // The editor is a process of its own and may still be running when the click returns. Until it
    // has written, Read gives an empty or partial text, so the test waits for the whole row.
    EXPECT_TRUE(test_support::PumpUntil([&] { return Read(record) == Path("report.txt") + "\n"; }))
        << Read(record);
}

} // namespace
} // namespace kn
