// Saving and reading the aligner's files, byte by byte where the layout
// matters, and refusing damaged ones.
#include "tools/alignview/tests/alignview_test_support.h"

namespace kn {
namespace {

using test_support::AllLines;
using test_support::ByteString;
using test_support::Int32Bytes;
using test_support::Language;
using test_support::Utf16Bytes;

// Holds only for a parent filename of five characters: 57 bytes up to the end of the byte before
// the holder version, 464 more, then a 4-byte length and 10 bytes of UTF-16 make 535.
constexpr size_t kSettingsAt = 535;
// The settings take 124 bytes, so the notes start at 659.
constexpr size_t kNotesAt = kSettingsAt + 124;

// Builds documents, saves them under the fixture's paths and reads them back into fresh ones. The
// offsets used by the byte tests depend on the exact contents of SmallDoc.
class AlignerFile : public test_support::AlignerFixture {
protected:
    // The two-language document of the byte layout.
    std::unique_ptr<T_WholeViewerHolder> SmallDoc(TKorvaneList type = lt_viewer_list) {
        // Changing these texts moves the later offsets. English has two paragraphs and Arabic one,
        // neither has sentences, and the parent filename must stay five characters long for
        // kSettingsAt to hold.
        auto doc = NewDoc(type);
        PutLanguage(*doc, 0, Language(1033, u"English"), false, {u"A", u"B"});
        PutLanguage(*doc, 1, Language(1025, u"Arabic"), true, {u"C"});
        doc->SetShortLineCharacters(30);
        doc->SetSeekLowerCase(false);
        doc->SaveAParentFilenameInExtraStuff(u"p.ali");
        return doc;
    }
    // The offset of the per-language block in a file with no notes.
    static constexpr size_t kBlockAt = kNotesAt + 4;

    // The b1 field of the result tells whether the whole file was accepted.
    T2_BooleanRec ReadBack(T_WholeViewerHolder& doc, const std::string& name) {
        return doc.ReadWholeFromFile(Path(name), tt_viewer_aligner);
    }
};

TEST_F(AlignerFile, ANewViewerDocumentIsWrittenByteForByte) {
    auto doc = SmallDoc();
    // kBlockAt counts just the 4 bytes of an empty notes section, so a note here would shift
    // everything after it.
    ASSERT_EQ(doc->MainNotes().Count(), 0);
    ASSERT_TRUE(doc->SaveToFile(Path("new.vwr"), 0, 0, 0));
    const std::string b = ReadFile("new.vwr");
    EXPECT_EQ(b.substr(0, 4), ByteString({0x26, 0, 0, 0}));
    // The byte 0x0D is the length, 13, of the text "Viewer List32" that follows it.
    EXPECT_EQ(b.substr(16, 14), "\x0DViewer List32");
    EXPECT_EQ(b[56], '\x09');
    std::int32_t holder_version = 0;
    // Offset 57 is not aligned for a 32-bit integer, so the value is copied out rather than read
    // through a cast pointer.
    std::memcpy(&holder_version, b.data() + 57, 4);
    EXPECT_GE(holder_version, 19);
    // Stream strings store their length in characters, not bytes: 5 for "p.ali", followed by 10
    // bytes, which gives the 14 compared here.
    EXPECT_EQ(b.substr(521, 14), Int32Bytes(5) + Utf16Bytes("p.ali"));
    // The 0x1E at offset 4 is the 30 given to SetShortLineCharacters, and the 0x15 at offset 12 is
    // settings version 21, the field that Head overwrites for older files.
    EXPECT_EQ(b.substr(kSettingsAt, 16), ByteString({0, 0, 0, 0, 0x1E, 0, 0, 0, 0, 0, 0, 0, 0x15, 0, 0, 0}));
    EXPECT_EQ(b.substr(kSettingsAt + 16, 108), std::string(108, '\0'));
    EXPECT_EQ(b.substr(kNotesAt, 4), Int32Bytes(0));

    // Paragraphs: English, then Arabic; each language record is followed by
    // its file name, its search list and its 20-byte drawing record.
    size_t at = kBlockAt;
    // The first integer is -2: two languages, negated to say that a block version follows, here
    // 21. The 6 is the character count of "A\r\nB\r\n", so 12 bytes of text come next.
    EXPECT_EQ(b.substr(at, 12), ByteString({0xFE, 0xFF, 0xFF, 0xFF, 0x15, 0, 0, 0, 6, 0, 0, 0}));
    EXPECT_EQ(b.substr(at + 12, 12), Utf16Bytes("A\r\nB\r\n"));
    at += 24;
    // The record opens with the right-to-left flag as four bytes, 0 for English and 1 for Arabic,
    // and the language details start at offset 4.
    EXPECT_EQ(b.substr(at, 4), Int32Bytes(0));
    Tfixed_lang_details32 english{};
    std::memcpy(&english, b.data() + at + 4, sizeof english);
    EXPECT_EQ(english.lcid, 1033u);
    // Passes the 1060-byte record, an empty file name (4), an empty search list (4) and the
    // drawing record (20).
    at += 1060 + 4 + 4 + 20;
    EXPECT_EQ(b.substr(at, 10), Int32Bytes(3) + Utf16Bytes("C\r\n"));
    at += 10;
    EXPECT_EQ(b.substr(at, 4), ByteString({1, 0, 0, 0}));
    at += 1060 + 4 + 4 + 20;
    // Sentences: two empty stream strings opening the two records.
    for (int lang = 0; lang < 2; ++lang) {
        EXPECT_EQ(b.substr(at, 4), Int32Bytes(0)) << lang;
        at += 4 + 1060 + 4 + 4 + 20;
    }
    // Section 6: the count 0 ends the file.
    EXPECT_EQ(b.substr(at), Int32Bytes(0));
}

TEST_F(AlignerFile, ADocumentReadsBackAsSaved) {
    auto doc = NewDoc(lt_aligner_list);
    PutLanguage(*doc, 0, Language(1033, u"English"), false, {u"One.", u"Two.", u"Three."}, {u"S1.", u"S2."});
    PutLanguage(*doc, 1, Language(1025, u"Arabic"), true, {u"Wahid.", u"Ithnan.", u"Thalatha."},
                {u"J1.", u"J2."});
    for (TAlignerTabs tab : {tat_paras, tat_sents}) {
        doc->DataManager->Rec(tab, 0).lang_and_fname_RTL.filename = u"english.txt";
        doc->DataManager->Rec(tab, 1).lang_and_fname_RTL.filename = u"arabic.txt";
    }
    // A word with a hit count of 2 shows that the hits are saved along with the typed text.
    TSearchWordItems& words = doc->DataManager->Searches(tat_paras, 0);
    words.AddedSearchWords(u"cat");
    words.SetHitsFound(0, 2);
    // Three styles go in, but only bold comes back, as the last checks show: underline and
    // strikeout do not survive a save and read of the highlight typeface.
    Ttypeface_Set highlight{};
    highlight.Include(tf_bold).Include(tf_underline).Include(tf_strikeout);
    doc->SearchAndFont()[0].highlight_typeface = highlight;
    ASSERT_TRUE(doc->SaveToFile(Path("doc.ali"), 0, 0, 0));
    EXPECT_FALSE(doc->AlignerModified);

    auto back = NewDoc(lt_aligner_list);
    // Set beforehand so that finding it false afterwards proves the read cleared it. A new
    // document's own value could hide a missing reset.
    back->AlignerModified = true;
    const T2_BooleanRec read = ReadBack(*back, "doc.ali");
    ASSERT_TRUE(read.b1);
    EXPECT_FALSE(back->AlignerModified);
    EXPECT_EQ(back->languages_in_use(), 2);
    auto& store = *back->DataManager;
    for (TAlignerTabs tab : {tat_paras, tat_sents})
        for (int lang = 0; lang < 2; ++lang) {
            EXPECT_EQ(AllLines(store.Lines(tab, lang)), AllLines(doc->DataManager->Lines(tab, lang)));
            const TLangFilenameAndRTL& rec = store.Rec(tab, lang).lang_and_fname_RTL;
            EXPECT_EQ(rec.filename, lang == 0 ? u"english.txt" : u"arabic.txt");
            EXPECT_EQ(rec.IsRTL, lang == 1);
            // Compares the whole language structure byte for byte, so a change in any of its
            // fields shows up, not just in the lcid.
            EXPECT_EQ(std::memcmp(&rec.language,
                                  &doc->DataManager->Rec(tab, lang).lang_and_fname_RTL.language,
                                  sizeof rec.language),
                      0);
        }
    ASSERT_EQ(store.Searches(tat_paras, 0).Count(), 1);
    EXPECT_EQ(store.Searches(tat_paras, 0).GetSWR(0).typed_in_text, u"cat");
    EXPECT_EQ(store.Searches(tat_paras, 0).GetHitsFound(0), 2);
    Ttypeface_Set bold_only{};
    bold_only.Include(tf_bold);
    EXPECT_EQ(back->SearchAndFont()[0].highlight_typeface, bold_only);
    EXPECT_EQ(back->MainFile.ListType, lt_aligner_list);
}

TEST_F(AlignerFile, ADocumentWithoutLanguagesReadsBackAsSaved) {
    auto doc = NewDoc(lt_aligner_list);
    doc->fspare_SearchStrings->AddedSearchWords(u"cat");
    ASSERT_TRUE(doc->SaveToFile(Path("empty.ali"), 0, 0, 0));
    const std::string saved = ReadFile("empty.ali");
    // The block is the plain count 0 that every release reads, then the
    // saved search list's count: no version follows.
    constexpr size_t kEmptyBlockAt = 57 + 464 + 4 + 124 + 4;
    EXPECT_EQ(saved.substr(kEmptyBlockAt, 8), Int32Bytes(0) + Int32Bytes(1));

    auto back = NewDoc(lt_aligner_list);
    back->AlignerModified = true;
    ASSERT_TRUE(ReadBack(*back, "empty.ali").b1);
    EXPECT_FALSE(back->AlignerModified);
    EXPECT_EQ(back->languages_in_use(), 0);
    ASSERT_EQ(back->fspare_SearchStrings->Count(), 1);
    EXPECT_EQ(back->fspare_SearchStrings->GetSWR(0).typed_in_text, u"cat");
    // Saved again, the same file.
    ASSERT_TRUE(back->SaveToFile(Path("again.ali"), 0, 0, 0));
    // Equal bytes after a second save show that reading neither dropped nor changed anything the
    // file holds.
    EXPECT_EQ(ReadFile("again.ali"), saved);
}

TEST_F(AlignerFile, AViewerFileReadsBackAsAViewerList) {
    ASSERT_TRUE(SmallDoc()->SaveToFile(Path("v.vwr"), 0, 0, 0));
    EXPECT_EQ(ReadFile("v.vwr").substr(16, 14), "\x0DViewer List32");
    auto back = NewDoc(lt_viewer_list);
    ASSERT_TRUE(ReadBack(*back, "v.vwr").b1);
    EXPECT_EQ(back->MainFile.ListType, lt_viewer_list);
    EXPECT_EQ(AllLines(back->DataManager->Lines(tat_paras, 0)), (std::vector<UnicodeString>{u"A", u"B"}));
    // Both values differ from a plain text check: 30 and false were set by SmallDoc and travel in
    // the settings section, not with the languages.
    EXPECT_EQ(back->ShortLineCharacters(), 30);
    EXPECT_FALSE(back->SeekLowerCase());
}

TEST_F(AlignerFile, AFailedSaveLeavesTheOldFileAndTheDocumentModified) {
    auto doc = SmallDoc();
    ASSERT_TRUE(doc->SaveToFile(Path("keep.vwr"), 0, 0, 0));
    const std::string before = ReadFile("keep.vwr");
    // The successful save leaves the document unmodified, so the flag is raised again. A save into
    // a folder that does not exist must then return false and leave it raised, or the user's
    // unsaved changes would look saved.
    doc->AlignerModified = true;
    EXPECT_FALSE(doc->SaveToFile(Path("missing-folder/keep.vwr"), 0, 0, 0));
    EXPECT_TRUE(doc->AlignerModified);
    EXPECT_EQ(ReadFile("keep.vwr"), before);
}

// Older layouts: the file's head up to the per-language block, then a block
// written by the test.
class AlignerOldFile : public AlignerFile {
protected:
    // Saves SmallDoc, keeps the first 663 bytes and overwrites the settings version at offset 547.
    // The caller appends a per-language block, plus a saved search list if that version calls for
    // one.
    std::string Head(std::int32_t settings_version) {
        auto doc = SmallDoc();
        // EXPECT is used because ASSERT needs a function that returns void.
        EXPECT_TRUE(doc->SaveToFile(Path("base.vwr"), 0, 0, 0));
        std::string b = ReadFile("base.vwr").substr(0, kBlockAt);
        std::memcpy(b.data() + kSettingsAt + 12, &settings_version, 4);
        return b;
    }
    // Writes just what every block version shares: text, 1060-byte record and an empty file name.
    // Search list and drawing record are left to the caller, as older versions lack them. The
    // length is taken from the narrow string, so lines must be plain ASCII: "P1\r\nP2\r\n" gives 8
    // and then 16 bytes.
    static std::string LanguageRecord(const std::string& lines, std::uint32_t lcid, bool rtl) {
        std::string block(1060, '\0');
        block[0] = rtl ? 1 : 0;
        Tfixed_lang_details32 lang = Language(lcid, u"x");
        std::memcpy(block.data() + 4, &lang, sizeof lang);
        return Int32Bytes(static_cast<std::int32_t>(lines.size())) + Utf16Bytes(lines) + block +
               Int32Bytes(0);
    }
};

TEST_F(AlignerOldFile, APositiveCountIsBlockVersionZeroWithoutSearchesOrDrawing) {
    // The count is +1, so no version follows and the first record starts right after it. One
    // record holds the paragraphs and one the sentences. Settings version 19 means the file ends
    // there.
    const std::string file = Head(19) + Int32Bytes(1) + LanguageRecord("P1\r\nP2\r\n", 1033, false) +
                             LanguageRecord("S1\r\n", 1033, false);
    WriteFile("old.vwr", file);
    auto doc = NewDoc(lt_viewer_list);
    ASSERT_TRUE(ReadBack(*doc, "old.vwr").b1);
    EXPECT_EQ(doc->DataManager->version_number, 0);
    EXPECT_EQ(AllLines(doc->DataManager->Lines(tat_paras, 0)), (std::vector<UnicodeString>{u"P1", u"P2"}));
    EXPECT_EQ(AllLines(doc->DataManager->Lines(tat_sents, 0)), (std::vector<UnicodeString>{u"S1"}));
    // With no drawing record to read, the highlight typeface must stay at its default.
    EXPECT_EQ(doc->SearchAndFont()[0].highlight_typeface,
              T_WholeViewerHolder::DefaultSearchColours()[0].highlight_typeface);
}

TEST_F(AlignerOldFile, BlockVersionFiveHasSearchListsButNoDrawingRecord) {
    // One search word "dog" with 3 hits in the English paragraphs.
    const std::string words = Int32Bytes(1) + Int32Bytes(7) + Utf16Bytes("dog\t3\t0");
    // Here -1 means one language with a version after it, which is 5. Each record is followed by
    // its search list, one word for the paragraphs and a count of 0 for the sentences. If the
    // reader expected 20 drawing bytes as well, it would lose its place before the sentences.
    const std::string file = Head(19) + Int32Bytes(-1) + Int32Bytes(5) +
                             LanguageRecord("P\r\n", 1033, false) + words +
                             LanguageRecord("S\r\n", 1033, false) + Int32Bytes(0);
    WriteFile("v5.vwr", file);
    auto doc = NewDoc(lt_viewer_list);
    ASSERT_TRUE(ReadBack(*doc, "v5.vwr").b1);
    EXPECT_EQ(doc->DataManager->version_number, 5);
    ASSERT_EQ(doc->DataManager->Searches(tat_paras, 0).Count(), 1);
    EXPECT_EQ(doc->DataManager->Searches(tat_paras, 0).GetHitsFound(0), 3);
    EXPECT_EQ(AllLines(doc->DataManager->Lines(tat_sents, 0)), (std::vector<UnicodeString>{u"S"}));
}

// The first and last cases both continue with the integers 0 and 21 after the head, yet 21 is a
// block version in one and a word count in the other. In the first it is followed by a list count
// of 0, in the last by the length 1 of the word "a". The value alone therefore can't decide what
// it means.
TEST_F(AlignerOldFile, ABlockOfNoLanguagesWithAVersionIsToldFromAnOlderPlainCountOfNone) {
    // Saved search lists: the count, then one stream string per word.
    const auto searches = [](std::initializer_list<std::string> words) {
        std::string list = Int32Bytes(static_cast<std::int32_t>(words.size()));
        for (const std::string& word : words)
            list += Int32Bytes(static_cast<std::int32_t>(word.size())) + Utf16Bytes(word);
        return list;
    };
    // Kept in a named variable, whose backing array lives as long as it does. The lambda receives
    // only a view of these strings.
    const std::initializer_list<std::string> twenty_one = {"a", "b", "c", "d", "e", "f", "g",
                                                           "h", "i", "j", "k", "l", "m", "n",
                                                           "o", "p", "q", "r", "s", "t", "u"};
    // An older file with the plain count 0 must report block version 0, whatever number comes
    // after it.
    const struct {
        const char* what;
        std::string file;
        std::int32_t block_version;
        int saved_searches;
    } cases[] = {
        // As a document without languages was once saved: the block's
        // version after the count 0.
        {"a version, no saved searches", Head(21) + Int32Bytes(0) + Int32Bytes(21) + searches({}), 21, 0},
        {"a version and a saved search", Head(21) + Int32Bytes(0) + Int32Bytes(22) + searches({"dog\t3\t0"}),
         22, 1},
        // Older files: the plain count 0.
        {"older, without a saved search list", Head(19) + Int32Bytes(0), 0, 0},
        {"older, no saved searches", Head(20) + Int32Bytes(0) + searches({}), 0, 0},
        {"older, twenty-one saved searches", Head(20) + Int32Bytes(0) + searches(twenty_one), 0, 21},
    };
    // The trace names the failing case. Each round overwrites the same file and reads it into a
    // new document, so nothing carries over from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("none.ali", c.file);
        auto doc = NewDoc(lt_aligner_list);
        ASSERT_TRUE(ReadBack(*doc, "none.ali").b1);
        EXPECT_EQ(doc->languages_in_use(), 0);
        EXPECT_EQ(doc->DataManager->version_number, c.block_version);
        EXPECT_EQ(doc->fspare_SearchStrings->Count(), c.saved_searches);
    }
}

TEST_F(AlignerOldFile, SettingsVersionNineteenHasNoSavedSearchList) {
    // Without section 6: a reader that looked for it would run off the end.
    auto doc = SmallDoc();
    ASSERT_TRUE(doc->SaveToFile(Path("s.vwr"), 0, 0, 0));
    std::string b = ReadFile("s.vwr");
    const std::int32_t nineteen = 19;
    std::memcpy(b.data() + kSettingsAt + 12, &nineteen, 4);
    // The last four bytes are section 6, the count 0 of the saved search list. Removing them
    // together with the patch to version 19 gives a complete older file.
    WriteFile("s19.vwr", b.substr(0, b.size() - 4));
    auto back = NewDoc(lt_viewer_list);
    EXPECT_TRUE(ReadBack(*back, "s19.vwr").b1);
    EXPECT_EQ(back->AlignerSettingsVersion(), 19);
    // The same cut with version 21 is a damaged file.
    WriteFile("s21.vwr", ReadFile("s.vwr").substr(0, b.size() - 4));
    // Only the copy in memory was patched, so reading s.vwr again gives version 21. With that
    // version the reader needs the count that was cut off, and the read must fail.
    auto damaged = NewDoc(lt_viewer_list);
    EXPECT_FALSE(ReadBack(*damaged, "s21.vwr").b1);
}

TEST_F(AlignerFile, DamagedFilesAreRefusedWholeWithoutLines) {
    ASSERT_TRUE(SmallDoc()->SaveToFile(Path("good.vwr"), 0, 0, 0));
    const std::string good = ReadFile("good.vwr");
    // The block begins with 24 bytes before the English record: count, version and text length
    // (12), then the text (12). The record is therefore at 687 and its drawing record at 1755.
    const size_t first_record = kBlockAt + 24;
    const size_t first_drawing = first_record + 1060 + 4 + 4;
    // The first byte of a good file is 0x26. Changing it to 0x25 leaves everything else valid, so
    // the refusal can come only from the signature.
    std::string other_tool = good;
    other_tool[0] = 0x25;
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The cuts fall 500 bytes into the 1060-byte record and 10 bytes into the 20-byte drawing
    // record. The huge count replaces the length of the English text with 0x7FFFFFFF while 40
    // bytes follow, so it has to be checked against what the file holds before memory is taken for
    // it.
    const Case cases[] = {
        {"cut inside the language record", good.substr(0, first_record + 500)},
        {"cut inside the drawing record", good.substr(0, first_drawing + 10)},
        {"a huge line count",
         good.substr(0, kBlockAt + 8) + ByteString({0xFF, 0xFF, 0xFF, 0x7F}) + std::string(40, '\0')},
        {"another tool's signature", other_tool},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("bad.vwr", c.bytes);
        auto doc = NewDoc(lt_viewer_list);
        const T2_BooleanRec read = ReadBack(*doc, "bad.vwr");
        // In the drawing record case the English text was complete before the cut, yet no language
        // or line may remain. A document refused halfway must look empty, down to the placeholder
        // text of FirstParaOfText, and stay marked as modified.
        EXPECT_FALSE(read.b1);
        EXPECT_TRUE(doc->AlignerModified);
        EXPECT_EQ(doc->languages_in_use(), 0);
        EXPECT_EQ(doc->DataManager->Lines(tat_paras, 0).Count(), 0);
        EXPECT_EQ(doc->FirstParaOfText(0), u"Empty DataManager");
    }
}

} // namespace
} // namespace kn
