// Aligner files of holder version 12 and older keep each language as a
// sentence list and a paragraph list of rows: they are read and taken over
// into the document's store.
#include "genpack1/kdef_old.h"
#include "tools/alignview/tests/alignview_test_support.h"

namespace kn {
namespace {

using test_support::AllLines;
using test_support::Int32Bytes;
using test_support::Utf16Bytes;
using L = std::vector<UnicodeString>;

class OldViewerLists : public test_support::AlignerFixture {
protected:
    // A list written by the list base's writer. With a list version of 11
    // the block is patched to that version and the rows are written by hand
    // with the 12-byte record of that version.
    static std::string List(std::int32_t version, const std::vector<std::string>& rows) {
        TSentenceOrParagraphList list(nullptr);
        list.SetUnicode(true);
        if (version > kLastShortViewerEntryVersion)
            for (const std::string& row : rows) {
                auto* entry = static_cast<TViewerEntry*>(list.CreateEntry());
                entry->text = Utf8ToUtf16(row);
                entry->data._end = static_cast<std::int32_t>(row.size());
                list.Add(entry);
            }
        TMemoryStream stream;
        EXPECT_TRUE(list.SaveToStream(stream));
        std::string bytes(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
        if (version > kLastShortViewerEntryVersion)
            return bytes;
        // The stored-list block: version 21, no unsaved rows, the two flags
        // the writer sets, no rows.
        const std::string block =
            Int32Bytes(21) + Int32Bytes(0) + std::string("\x01\x00\x01\x00", 4) + Int32Bytes(0);
        const size_t at = bytes.find(block);
        EXPECT_NE(at, std::string::npos);
        bytes.replace(at, 4, Int32Bytes(version));
        bytes.replace(at + 12, 4, Int32Bytes(static_cast<std::int32_t>(rows.size())));
        for (const std::string& row : rows) {
            std::string record(kOldViewerEntryBytes, '\0');
            record[4] = static_cast<char>(row.size());
            bytes += record + Int32Bytes(static_cast<std::int32_t>(row.size())) + Utf16Bytes(row);
            bytes += std::string(2, '\0'); // no private data, no joined rows
        }
        return bytes;
    }
    static std::string OldLanguage(std::uint32_t lcid, const std::string& file, std::int32_t list_version,
                                   const std::vector<std::string>& sentences,
                                   const std::vector<std::string>& paragraphs) {
        Tfixed_lang_details_rec32old old{};
        old.is_32_version = 1;
        old.lcid = lcid;
        return Int32Bytes(0) + std::string(reinterpret_cast<const char*>(&old), sizeof old) +
               Int32Bytes(static_cast<std::int32_t>(file.size())) + Utf16Bytes(file) +
               List(list_version, sentences) + List(list_version, paragraphs);
    }
    // The head of a holder-version-12 file: the extra-data block has 20
    // spare bytes in place of the parent name; settings version 0.
    std::string OldHead() {
        auto doc = NewDoc(lt_aligner_list);
        EXPECT_TRUE(doc->SaveToFile(Path("head.ali"), 0, 0, 0));
        std::string b = ReadFile("head.ali").substr(0, 521);
        b.replace(57, 4, Int32Bytes(12));
        return b + std::string(20, '\0') + std::string(124, '\0') + Int32Bytes(0);
    }
};

TEST_F(OldViewerLists, AHolderVersionTwelveFileIsTakenOverIntoTheStore) {
    for (std::int32_t list_version : {11, 21}) {
        SCOPED_TRACE(list_version);
        const std::string file =
            OldHead() + Int32Bytes(2) +
            OldLanguage(1025, "ar.txt", list_version, {"Jumla."}, {"Fiqra wahida.", "Fiqra thaniya."}) +
            OldLanguage(1033, "en.txt", list_version, {"Sentence one.", "Sentence two."}, {"Paragraph."});
        WriteFile("old.ali", file);
        auto doc = NewDoc(lt_aligner_list);
        ASSERT_TRUE(doc->ReadWholeFromFile(Path("old.ali"), tt_viewer_aligner).b1);
        EXPECT_FALSE(doc->AlignerModified);
        EXPECT_EQ(doc->languages_in_use(), 2);
        auto& store = *doc->DataManager;
        EXPECT_EQ(AllLines(store.Lines(tat_paras, 0)), (L{u"Fiqra wahida.", u"Fiqra thaniya."}));
        EXPECT_EQ(AllLines(store.Lines(tat_sents, 0)), (L{u"Jumla."}));
        EXPECT_EQ(AllLines(store.Lines(tat_paras, 1)), (L{u"Paragraph."}));
        EXPECT_EQ(AllLines(store.Lines(tat_sents, 1)), (L{u"Sentence one.", u"Sentence two."}));
        EXPECT_TRUE(store.Rec(tat_paras, 0).lang_and_fname_RTL.IsRTL);
        EXPECT_FALSE(store.Rec(tat_sents, 1).lang_and_fname_RTL.IsRTL);
        EXPECT_EQ(store.Rec(tat_paras, 0).lang_and_fname_RTL.language.lcid, 1025u);
        EXPECT_EQ(store.Rec(tat_paras, 1).lang_and_fname_RTL.filename, u"en.txt");
        // Settings of version 0 take their defaults.
        EXPECT_EQ(doc->ShortLineCharacters(), 25);
        EXPECT_TRUE(doc->SeekLowerCase());
        EXPECT_EQ(doc->Settings().bracketTXTsave, 1);
    }
}

TEST_F(OldViewerLists, ACutOrOverlongOldFileIsRefused) {
    const std::string good = OldHead() + Int32Bytes(1) + OldLanguage(1033, "en.txt", 11, {"One."}, {"One."});
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"cut inside the last row", good.substr(0, good.size() - 6)},
        {"more than eight languages", OldHead() + Int32Bytes(9)},
        {"a row text count beyond the file",
         good.substr(0, good.size() - 2 - 8 - 4) + Int32Bytes(0x7FFFFFFF) + std::string(10, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("bad.ali", c.bytes);
        auto doc = NewDoc(lt_aligner_list);
        EXPECT_FALSE(doc->ReadWholeFromFile(Path("bad.ali"), tt_viewer_aligner).b1);
        EXPECT_EQ(doc->languages_in_use(), 0);
    }
}

} // namespace
} // namespace kn
