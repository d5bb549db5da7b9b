// Loading plain texts and subtitles, the header cut, and the unusual-line
// classes and search.
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/my_ruZadav.h"
#include "genpack3/LinguasNoSistemaU.h"
#include "tools/alignview/tests/alignview_test_support.h"

namespace kn {
namespace {

using test_support::AllLines;
using test_support::Language;
using L = std::vector<UnicodeString>;

// Turns a test line into narrow text, which the failure trace needs for its messages.
std::string Utf8(const std::u16string& s) {
    return Utf16ToUtf8(s);
}

class AlignerText : public test_support::AlignerFixture {
protected:
    AlignerText() {
        // The list of languages is global, so it is emptied before filling and again in the
        // destructor; otherwise entries would leak between tests. Two kinds of English are listed,
        // and the subtitle test expects the ending en_srt to give 1033, the one added first.
        LinguasKvane.Clear();
        LinguasKvane.AddALanguage(Language(1036, u"French"));
        LinguasKvane.AddALanguage(Language(1033, u"English"));
        LinguasKvane.AddALanguage(Language(2057, u"English UK"));
    }
    ~AlignerText() override { LinguasKvane.Clear(); }

    // A new document that reads the file as a plain text would be read.
    // The document's language is the current text settings' language.
    std::unique_ptr<T_WholeViewerHolder> Read(const std::string& name, bool talk_language, bool& ok,
                                              std::uint32_t current_lcid = 1033) {
        auto doc = NewDoc(lt_aligner_plaintext_list);
        // The language and the talk-language flag have to be set before reading, because the
        // reader uses them. The document is returned even when reading fails, so callers look at
        // ok before its contents.
        doc->SetTextSettings_Language(Language(current_lcid, u"current"));
        doc->DoingTalkLanguageSRT = talk_language;
        ok = doc->ReadWholeFromFile(Path(name), tt_viewer_aligner).b1 != 0;
        return doc;
    }
    static L Paras(T_WholeViewerHolder& doc) { return AllLines(doc.DataManager->Lines(tat_paras, 0)); }
    static L Sents(T_WholeViewerHolder& doc) { return AllLines(doc.DataManager->Lines(tat_sents, 0)); }
    // The lines as UTF-8 with its byte-order mark, CR LF after each.
    void WriteLines(const std::string& name, std::initializer_list<const char*> lines) {
        // The mark makes the encoding explicit, so tests using this helper do not depend on how
        // unmarked text is recognised.
        std::string text = "\xEF\xBB\xBF";
        for (const char* line : lines)
            text += std::string(line) + "\r\n";
        WriteFile(name, text);
    }
};

TEST_F(AlignerText, APlainTextBecomesTrimmedParagraphsAndTheirSentences) {
    // The blank line gives no paragraph, and the spaces around the last one are cut off.
    WriteFile("plain.txt", "\xEF\xBB\xBFOne two. Three four.\r\n\r\n  Second para.  \r\n");
    bool ok = false;
    auto doc = Read("plain.txt", false, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Paras(*doc), (L{u"One two. Three four.", u"Second para."}));
    // Sentences are split within each paragraph: the first gives two and the second one, so three
    // lines stand against two paragraphs.
    EXPECT_EQ(Sents(*doc), (L{u"One two.", u"Three four.", u"Second para."}));
    EXPECT_EQ(doc->languages_in_use(), 1);
    const TLangFilenameAndRTL& rec = doc->DataManager->Rec(tat_paras, 0).lang_and_fname_RTL;
    EXPECT_EQ(rec.language.lcid, 1033u);
    // A plain text takes its language from the current settings and leaves the file name empty,
    // and loading it does not count as a change to the document.
    EXPECT_TRUE(rec.filename.empty());
    EXPECT_FALSE(doc->AlignerModified);

    // An empty file and a missing one are both reported as a failed read, not as a document
    // without lines.
    WriteFile("empty.txt", "");
    Read("empty.txt", false, ok);
    EXPECT_FALSE(ok);
    Read("missing.txt", false, ok);
    EXPECT_FALSE(ok);
}

// The same French text in each form a corpus text comes in; the aligner
// tells them apart as the rest of the suite does.
struct TEncodedText {
    const char* form;
    std::string bytes;
};

// Writes each 16-bit unit as two bytes in the order asked for. The unit 0x00EA becomes EA 00 in
// little-endian order and 00 EA in big-endian order; the optional mark FE FF is turned round in
// the same way.
std::string Utf16Bytes(std::u16string_view text, bool big_endian, bool mark) {
    std::string bytes;
    if (mark)
        bytes += big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        // The braces make a string of exactly two characters, so zero bytes are kept. Text built
        // from a plain character pointer would end at the first one.
        bytes += big_endian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

TEST_F(AlignerText, EveryFormOfTextIsReadAsTheSuiteTellsIt) {
    const std::u16string text = u"La p\u00EAche est bonne.\r\nUn caf\u00E9 \u00A9 Marie.\r\n";
    const std::string utf8 = Utf16ToUtf8(text);
    // The code page 1252 literal is broken after \xEA because a hex escape takes in every hex
    // digit that follows, and the c of "che" is one. Joined up, the escape would swallow it.
    const std::vector<TEncodedText> forms = {
        {"UTF-8 without signature", utf8},
        {"UTF-8 with signature", "\xEF\xBB\xBF" + utf8},
        {"code page 1252", "La p\xEA"
                           "che est bonne.\r\nUn caf\xE9 \xA9 Marie.\r\n"},
        {"UTF-16 little-endian with mark", Utf16Bytes(text, false, true)},
        {"UTF-16 little-endian without mark", Utf16Bytes(text, false, false)},
        {"UTF-16 big-endian with mark", Utf16Bytes(text, true, true)},
    };
    for (const TEncodedText& form : forms) {
        // Each form overwrites the same file, so the name can give no hint and only the bytes tell
        // the forms apart.
        WriteFile("french.txt", form.bytes);
        bool ok = false;
        auto doc = Read("french.txt", false, ok, 1036);
        // The form's name is added to the message, since the loop would otherwise not show which
        // encoding failed.
        ASSERT_TRUE(ok) << form.form;
        EXPECT_EQ(Paras(*doc), (L{u"La p\u00EAche est bonne.", u"Un caf\u00E9 \u00A9 Marie."})) << form.form;
    }
}

TEST_F(AlignerText, SubtitlesAreParagraphsFromTheTalkLanguagesTimings) {
    // A timing line opens a paragraph, and the text lines after it are joined to it with spaces
    // until the next timing, so these five lines become two paragraphs.
    WriteLines("film.en_srt",
               {"<start=00:00:01.000>", "Hello there.", "How are you?", "<start=00:00:04.000>", "Fine."});
    bool ok = false;
    // Read as the talk language, this file also writes its timings to film.timings. It has to come
    // before the French one, which is cut into paragraphs by those timings.
    auto english = Read("film.en_srt", true, ok);
    ASSERT_TRUE(ok);
    const TLangFilenameAndRTL& rec = english->DataManager->Rec(tat_paras, 0).lang_and_fname_RTL;
    EXPECT_EQ(rec.language.lcid, 1033u);
    EXPECT_EQ(rec.filename, Path("film.en_srt"));
    EXPECT_EQ(Paras(*english),
              (L{u"<start=00:00:01.000> Hello there. How are you?", u"<start=00:00:04.000> Fine."}));
    // The timings file is UTF-16 little-endian with its mark, one timing to a line and CR LF after
    // each, the last included.
    EXPECT_EQ(ReadFile("film.timings"),
              "\xFF\xFE" + test_support::Utf16Bytes("<start=00:00:01.000>\r\n<start=00:00:04.000>\r\n"));

    // The French has a timing at 2.500 that the talk language lacks. That line is dropped and its
    // text goes on in the paragraph opened at 1.000. The literal is broken after \xA7 because the
    // a that follows is a hex digit.
    WriteLines("film.fr_srt", {"<start=00:00:01.000>", "Bonjour.", "<start=00:00:02.500>",
                               "Comment \xC3\xA7"
                               "a va ?",
                               "<start=00:00:04.000>", "Bien."});
    auto french = Read("film.fr_srt", false, ok);
    ASSERT_TRUE(ok);
    // The ending fr_srt sets the language to 1036, even though the current text settings say 1033.
    EXPECT_EQ(french->DataManager->Rec(tat_paras, 0).lang_and_fname_RTL.language.lcid, 1036u);
    EXPECT_EQ(Paras(*french),
              (L{u"<start=00:00:01.000> Bonjour. Comment ça va ?", u"<start=00:00:04.000> Bien."}));

    // Without the talk language's timings no timing line survives.
    std::filesystem::remove(folder / "film.timings");
    // With film.timings gone there is nothing to match the three timing lines against, so all the
    // text runs together into one paragraph.
    auto alone = Read("film.fr_srt", false, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Paras(*alone), (L{u"Bonjour. Comment ça va ? Bien."}));
}

TEST_F(AlignerText, AFileEndingInSrtAloneIsAPlainTextInTheCurrentLanguage) {
    WriteLines("film.srt", {"<start=00:00:01.000>", "Hallo."});
    bool ok = false;
    // Even with the talk-language flag on, an ending without a language part is not treated as
    // subtitles: the timing line stays a paragraph of its own, and no timings file is written.
    auto doc = Read("film.srt", true, ok, 1031);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Paras(*doc), (L{u"<start=00:00:01.000>", u"Hallo."}));
    EXPECT_EQ(doc->DataManager->Rec(tat_paras, 0).lang_and_fname_RTL.language.lcid, 1031u);
    EXPECT_TRUE(doc->DataManager->Rec(tat_paras, 0).lang_and_fname_RTL.filename.empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "film.timings"));
}

TEST_F(AlignerText, TheHeaderIsCutUpToItsEndWrittenInAnyCase) {
    WriteLines("head.txt", {"Title", "End Of Header", "Body text."});
    auto doc = NewDoc(lt_aligner_plaintext_list);
    // Written in capitals here and in mixed case in the file, so the match has to ignore case.
    doc->EndOfHeader = u"END OF HEADER";
    doc->CuttingHeader = true;
    ASSERT_TRUE(doc->ReadWholeFromFile(Path("head.txt"), tt_viewer_aligner).b1);
    // "Title" with its CR LF is 7 characters and "End Of Header" is 13, together 20. The count
    // covers the end marker itself but neither the line break after it nor the byte-order mark.
    EXPECT_EQ(doc->DataManager->CharsToEndOfHeader, 20);
    EXPECT_EQ(Paras(*doc), (L{u"Body text."}));

    // Cutting is switched on but no end marker is given, so nothing is cut and all three lines
    // stay.
    auto uncut = NewDoc(lt_aligner_plaintext_list);
    uncut->CuttingHeader = true;
    ASSERT_TRUE(uncut->ReadWholeFromFile(Path("head.txt"), tt_viewer_aligner).b1);
    EXPECT_EQ(Paras(*uncut), (L{u"Title", u"End Of Header", u"Body text."}));
}

TEST_F(AlignerText, LinesAreClassedByTheLastRuleThatApplies) {
    struct Case {
        const char16_t* line;
        TViewerOddity oddity;
        TViewerUnusualAction suggestion;
    };
    // Several lines break more than one rule, which shows the order. "a dog ran off." has 14
    // characters, so it is short, but the lowercase start wins. "Big  news." is short too, but its
    // double space wins; in "Big  news today" the missing end punctuation wins over both.
    const Case cases[] = {
        {u"Good morning", vo_no_end_punct, vwr_set_as_heading},
        {u" ", vo_empty_line, vwr_remove_line},
        {u"<p></p>", vo_short_line, vwr_join_below},
        {u"a dog ran off.", vo_start_lowercase, vwr_join_above},
        {u"Big  news.", vo_needs_trimming, vwr_trim},
        {u"Big  news today", vo_no_end_punct, vwr_set_as_heading},
        {u"This sentence is long enough to pass.", vo_none, vwr_edit},
    };
    auto doc = NewDoc();
    // The limit lies between the short cases and the last one, whose 37 characters have to pass as
    // ordinary.
    doc->SetShortLineCharacters(20);
    doc->SetSeekLowerCase(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.line));
        // This call also stores the line's first character in FirstCharInLine, which is handed to
        // OddityParsed below, so the two calls have to stay in this order.
        const TViewerOddity oddity = doc->OddityOfLine(c.line);
        EXPECT_EQ(oddity, c.oddity);
        const TViewerActionAndStringlist parsed = doc->OddityParsed(
            oddity, doc->FirstCharInLine, static_cast<int32_t>(UnicodeString(c.line).size()));
        EXPECT_EQ(parsed.suggestion, c.suggestion);
        // The list holds one line of explanation for an unusual line and nothing for an ordinary
        // one.
        EXPECT_EQ(parsed.list->Count(), c.oddity == vo_none ? 0 : 1);
    }
    EXPECT_EQ(doc->OddityOfLine(u"a dog ran off."), vo_start_lowercase);
    EXPECT_EQ(doc->FirstCharInLine, u'a');
    EXPECT_EQ(doc->OddityParsed(vo_start_lowercase, u'a', 14).list->Strings(0),
              Format(GeneralRuntime2Const::KNLowercaseFirstCharacter(), {UnicodeString(u"a")}));
    // Looks only for the length in the message, so the wording around it may change.
    EXPECT_NE(doc->OddityParsed(vo_short_line, 0, 7).list->Strings(0).find(u"7"), UnicodeString::npos);
    // With the lowercase rule off, the same 14-character line falls back to the earlier rule and
    // is classed as short, 14 being under 20.
    doc->SetSeekLowerCase(false);
    EXPECT_EQ(doc->OddityOfLine(u"a dog ran off."), vo_short_line);
}

class AlignerSearch : public AlignerText {
protected:
    // Keeps copies of what the search reports, so the tests can look at it after the search has
    // returned.
    struct Call {
        TViewerOddity oddity;
        UnicodeString line, previous, next;
        int32_t number;
    };
    AlignerSearch() {
        doc = NewDoc();
        PutLanguage(*doc, 0, Language(1033, u"English"), false,
                    {u"The first line is long enough.", u"The second line is long enough.", u"short",
                     u"no end punctuation in this line at all"});
    }
    // The yield hook is global and one test replaces it. The value saved when the fixture was made
    // is put back here, so it is restored even if that test fails.
    ~AlignerSearch() override { Global_YieldProcessProc = saved_yield; }
    std::vector<Call> Search(int32_t from) {
        std::vector<Call> calls;
        // The 25 is the limit for short lines and the last flag before the callback turns on the
        // lowercase rule; both are kept in the document as its settings, as the last test shows.
        doc->FindUnusual(true, 0, 25, from, true,
                         [&](bool, bool&, TViewerOddity oddity, const UnicodeString& line,
                             const UnicodeString& previous, const UnicodeString& next, char16_t,
                             int32_t number, const TLangFilenameAndRTL&) {
                             calls.push_back({oddity, line, previous, next, number});
                             return 0;
                         });
        return calls;
    }
    std::unique_ptr<T_WholeViewerHolder> doc;
    TYieldProcessProc saved_yield = Global_YieldProcessProc;
};

TEST_F(AlignerSearch, TheSearchStopsAtTheFirstUnusualLineWithItsNeighbours) {
    std::vector<Call> calls = Search(0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].number, 2);
    // "short" has 5 characters, under the limit of 25, yet it is classed by its missing end
    // punctuation, because that rule comes later.
    EXPECT_EQ(calls[0].oddity, vo_no_end_punct);
    EXPECT_EQ(calls[0].previous, u"The second line is long enough.");
    EXPECT_EQ(calls[0].next, u"no end punctuation in this line at all");

    calls = Search(3);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].number, 3);
    EXPECT_EQ(calls[0].oddity, vo_no_end_punct);
    EXPECT_TRUE(calls[0].previous.empty());
    EXPECT_TRUE(calls[0].next.empty());
}

TEST_F(AlignerSearch, AStopAskedWhileYieldingEndsTheSearchAtTheNextLine) {
    auto stop = [this] { doc->MustStopSearch = true; };
    Global_YieldProcessProc = TYieldProcessProc::Of(stop);
    EXPECT_TRUE(Search(0).empty());
    EXPECT_EQ(doc->StopLine, 1);
}

TEST_F(AlignerSearch, TheSearchSettingsAreSavedWithTheDocument) {
    // This value is there to be overwritten: the search below has to replace 99 with its own 25.
    doc->SetShortLineCharacters(99);
    Search(0);
    EXPECT_EQ(doc->ShortLineCharacters(), 25);
    EXPECT_TRUE(doc->SeekLowerCase());
    // The second search has other settings, 40 and no lowercase rule, and no callback, since only
    // the settings matter here. They must be the ones that reach the file.
    doc->FindUnusual(true, 0, 40, 0, false, nullptr);
    ASSERT_TRUE(doc->SaveToFile(Path("search.ali"), 0, 0, 0));
    auto back = NewDoc();
    ASSERT_TRUE(back->ReadWholeFromFile(Path("search.ali"), tt_viewer_aligner).b1);
    EXPECT_EQ(back->ShortLineCharacters(), 40);
    EXPECT_FALSE(back->SeekLowerCase());
}

} // namespace
} // namespace kn
