/*
 * Checks how a lemma list is built from tagged text, from parsing a context into the text on
 * either side of its star, through gathering headwords with their forms, to the page that writes
 * the list. Study feeds a text through a finder into pairs_, and Lines then asks pairs_ for the
 * rows that pass the minimum frequencies. The page tests fill in the form and press the button,
 * and one loads the written file into the lemmatiser.
 */
#include "lemmatiser/lemmatiser.h"
#include "platform/testing/script_copies.h"
#include "tools/filekit/file_utilitiesU_lemmas.h"
#include "tools/filekit/tests/filekit_test_support.h"

#include <filesystem>

namespace kn {
namespace {

namespace fs = std::filesystem;
using file_utilities::ParseLemmaContext;
using file_utilities::TLemmaContext;
using test_support::FileUtilitiesFixture;

// has twice, had three times, having once, went once (another headword),
// and have, which is its own lemma.
const std::string kTagged =
    "<s><w hw=\"have\">has </w><w hw=\"have\">had </w><w hw=\"go\">went </w><w hw=\"have\">had </w></s>\r\n"
    "<s><w hw=\"have\">has </w><w hw=\"have\">having </w><w hw=\"have\">have </w><w hw=\"have\">had "
    "</w></s>\r\n";

TEST(LemmaContexts, AContextNeedsItsStarAndTheMainOnesTextOnBothSides) {
    struct Case {
        const char16_t* text;
        bool both_sides;
        bool parses;
        const char16_t* left;
        const char16_t* right;
    };
    // The split is at the first star, so a*b*c gives a and b*c. Spaces around the whole text are
    // dropped, but the one after the star stays. With both_sides set an empty right side fails, as
    // in the second case; without it the left side is enough, as in the third.
    const Case cases[] = {
        {u" <w* </w> ", true, true, u"<w", u" </w>"},
        {u">*", true, false, u">", u""},
        {u">*", false, true, u">", u""},
        {u"hw=", true, false, u"", u""},
        {u"", false, false, u"", u""},
        {u"a*b*c", true, true, u"a", u"b*c"},
    };
    for (const Case& c : cases) {
        TLemmaContext context;
        EXPECT_EQ(ParseLemmaContext(c.text, c.both_sides, context), c.parses) << Utf16ToUtf8(c.text);
        if (c.parses) {
            EXPECT_EQ(context.left, c.left);
            EXPECT_EQ(context.right, c.right);
        }
    }
}

class LemmaPairs : public ::testing::Test {
protected:
    // An empty extra does not parse as a context, and the forms are then listed with nothing in
    // front of them.
    void Study(const std::string& text, const char16_t* extra) {
        TLemmaContext contexts[4];
        ParseLemmaContext(u"<w* </w>", true, contexts[0]);
        ParseLemmaContext(u"hw=\"*\"", true, contexts[1]);
        ParseLemmaContext(u">*</w>", true, contexts[2]);
        ParseLemmaContext(extra, false, contexts[3]);
        file_utilities::TLemmaPairFinder finder(pairs_, contexts[0], contexts[1], contexts[2], contexts[3]);
        finder.StudyText(Utf8ToUtf16(text));
    }
    std::vector<UnicodeString> Lines() const {
        TStringList lines;
        // The rows are worked out anew at each call, so a test can change the minimum frequencies
        // of pairs_ and ask again without studying the text a second time.
        pairs_.ProcessedLines(lines);
        std::vector<UnicodeString> result;
        for (int i = 0; i < lines.Count(); ++i)
            result.push_back(lines[i]);
        return result;
    }
    file_utilities::THeadWordStringlistWithSubStringlist pairs_;
};

TEST_F(LemmaPairs, HeadwordsAndVariantsBelowTheirMinimumFrequenciesAreLeftOut) {
    Study(kTagged, u"");
    // The headwords are HAVE and GO. For HAVE the text gives had 3 times, has 2 and having 1,
    // together the 6 checked below.
    ASSERT_EQ(pairs_.Count(), 2);
    // A form equal to its lemma adds nothing, not even to the headword.
    EXPECT_EQ(pairs_.HeadWordFreq(pairs_.IndexOf(u"HAVE")), 6);
    EXPECT_EQ(Lines(), std::vector<UnicodeString>{u"HAVE -> HAD,HAS"});
    // HAS with 2 passed and HAVING with 1 did not. Lowering this minimum to 1 lets HAVING in,
    // while GO still fails the minimum for headwords.
    pairs_.min_variant_freq = 1;
    EXPECT_EQ(Lines(), std::vector<UnicodeString>{u"HAVE -> HAD,HAS,HAVING"});
    pairs_.minimum_headword_Freq = 1;
    EXPECT_EQ(Lines(), (std::vector<UnicodeString>{u"GO -> WENT", u"HAVE -> HAD,HAS,HAVING"}));
}

TEST_F(LemmaPairs, TheExtraAttributeGoesInFrontOfTheFormAndADigitInItFailsTheLetterTest) {
    const std::string vbd = "<w c5=\"VBD\" hw=\"have\">had </w><w c5=\"VBD\" hw=\"have\">has </w>";
    // The text is doubled so that each form occurs twice and reaches the minimum for variants.
    Study(vbd + vbd, u"c5=\"*\"");
    EXPECT_EQ(Lines(), std::vector<UnicodeString>{u"HAVE -> <VBD>HAD,<VBD>HAS"});

    pairs_.Clear();
    const std::string nn1 = "<w c5=\"NN1\" hw=\"have\">had </w><w c5=\"NN1\" hw=\"have\">has </w>";
    Study(nn1 + nn1, u"c5=\"*\"");
    EXPECT_EQ(pairs_.Count(), 1);
    // The headword is held, but its forms now begin with NN1 in brackets, and the digit keeps them
    // out of the rows.
    EXPECT_TRUE(Lines().empty());
}

// The page, along the road a user takes.
class FileUtilitiesLemmaFile : public FileUtilitiesFixture {
protected:
    void SetUp() override {
        FileUtilitiesFixture::SetUp();
        ShowPage(u"Lemma file");
        fs::create_directories(Path("texts"));
        form_->LemmaFolderEdit->SetText(U("texts"));
        form_->LemmaExtraAttributeContextEdit->SetText(u"");
        form_->LemmaFilenameEdit->SetText(U("lemmas.txt"));
    }
};

TEST_F(FileUtilitiesLemmaFile, BuildWritesTheListTheLemmatiserReads) {
    // Neither half is enough alone: each holds "has" once. HAS reaches its 2 when the sub-folder
    // is read as well and the counts are added up over both files.
    Write("texts/a.xml", kTagged.substr(0, kTagged.find('\n') + 1));
    Write("texts/sub/b.xml", kTagged.substr(kTagged.find('\n') + 1));
    form_->BuildLemmaFileButton->Click();
    EXPECT_EQ(MessagePanel(), u"1 entries found");
    EXPECT_EQ(form_->LemmaProgressLabel->Caption(), u"done 2");
    EXPECT_EQ(Read(Path("lemmas.txt")), Utf16LeWithMark(u"HAVE -> HAD,HAS\r\n"));

    constexpr std::int32_t kTool = 8;
    ASSERT_EQ(
        LoadedOne(kTool, U("lemmas.txt").c_str(), 0, nullptr, nullptr, nullptr, nullptr, 1033, 0, false), -1);
    // The variant HAS must lead back to its headword in the file just written; the result is
    // compared before ClearOne is called.
    const auto* headword = static_cast<const char16_t*>(FoundInTheList(kTool, u"HAS", true, 0));
    ASSERT_NE(headword, nullptr);
    EXPECT_EQ(UnicodeString(headword), u"HAVE");
    ClearOne(kTool, 0);
}

// A Russian tagged text gives the same list in every encoding.
TEST_F(FileUtilitiesLemmaFile, ARussianTextInEveryEncodingGivesItsList) {
    const std::string tagged =
        "<s><w hw=\"быть\">была </w><w hw=\"быть\">был </w><w hw=\"идти\">шёл </w><w hw=\"быть\">был "
        "</w></s>\r\n"
        "<s><w hw=\"быть\">была </w><w hw=\"быть\">было </w><w hw=\"быть\">быть </w><w hw=\"быть\">был "
        "</w></s>\r\n";
    // In each copy был occurs 3 times and была twice. The forms было and шёл occur once and stay
    // out, as does быть, which equals its lemma.
    for (const auto& copy : test_support::EncodedCopies(tagged)) {
        SCOPED_TRACE(copy.encoding);
        fs::remove_all(Path("texts"));
        fs::create_directories(Path("texts"));
        Write("texts/a.xml", copy.bytes);
        form_->BuildLemmaFileButton->Click();
        EXPECT_EQ(MessagePanel(), u"1 entries found");
        EXPECT_EQ(Read(Path("lemmas.txt")), Utf16LeWithMark(u"БЫТЬ -> БЫЛ,БЫЛА\r\n"));
    }
}

TEST_F(FileUtilitiesLemmaFile, AFormNotFilledInRightOrABuildWithoutPairsWritesNothing) {
    Write("texts/a.xml", kTagged);
    // Without its star the context does not parse, so the build stops at the check of the form.
    // The empty file name below is caught with the same message.
    form_->LemmaWordContextEdit->SetText(u">");
    form_->BuildLemmaFileButton->Click();
    EXPECT_EQ(MessagePanel(), u"Form not filled in right:");
    form_->LemmaWordContextEdit->SetText(u">*</w>");
    form_->LemmaFilenameEdit->SetText(u"");
    form_->BuildLemmaFileButton->Click();
    EXPECT_EQ(MessagePanel(), u"Form not filled in right:");
    EXPECT_FALSE(Exists("lemmas.txt"));

    form_->LemmaFilenameEdit->SetText(U("lemmas.txt"));
    // This context is well formed but fits nothing in the text, so the build runs and finds no
    // pairs.
    form_->LemmaMarkupContextEdit->SetText(u"<word* </word>");
    form_->BuildLemmaFileButton->Click();
    EXPECT_EQ(MessagePanel(), u"0 entries found");
    EXPECT_FALSE(Exists("lemmas.txt"));

    // Pairs found, none of them as frequent as asked: no file either, not
    // one holding only its byte-order mark.
    form_->LemmaMarkupContextEdit->SetText(u"<w* </w>");
    form_->MinHeadwordFreqSpin->SetValue(1000);
    form_->BuildLemmaFileButton->Click();
    EXPECT_EQ(MessagePanel(), u"0 entries found");
    EXPECT_FALSE(Exists("lemmas.txt"));
}

} // namespace
} // namespace kn
