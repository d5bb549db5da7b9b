/*
 * Deletes a member from an archive opened for adding and reads the file again to see what Close
 * wrote, then checks that refused deletions leave it whole.
 */
#include "platform/testing/temp_file_fixture.h"
#include "platform/zip/zip_archive.h"

#include <vector>

namespace kn {
namespace {

class ZipDeleteEntry : public TempFileFixture {
protected:
    ZipDeleteEntry() : TempFileFixture(u"zip_delete_entry") {}

    void MakeZip() {
        TZipArchive out;
        out.Create(Path(u"a.zip"));
        // Each member holds its own name as contents, so a name paired with the wrong data would
        // show.
        for (const char16_t* name : {u"one", u"two", u"three"})
            out.AddMember(name, Utf16ToUtf8(name));
        out.Close();
    }
    std::vector<UnicodeString> Names() {
        TZipArchive in;
        in.Open(Path(u"a.zip"));
        std::vector<UnicodeString> names;
        for (int64_t i = 0; i < in.EntryCount(); ++i)
            names.push_back(in.EntryName(i));
        return names;
    }
};

TEST_F(ZipDeleteEntry, TheArchiveIsWrittenWithoutTheEntryAndKeepsTheOthers) {
    MakeZip();
    TZipArchive zip;
    zip.OpenForAdding(Path(u"a.zip"));
    // Index 1 is "two"; "three" then moves from index 2 to 1.
    zip.DeleteEntry(1);
    zip.Close();
    EXPECT_EQ(Names(), (std::vector<UnicodeString>{u"one", u"three"}));
    TZipArchive in;
    in.Open(Path(u"a.zip"));
    EXPECT_EQ(in.ReadEntry(u"three"), "three");
}

TEST_F(ZipDeleteEntry, AnArchiveOnlyReadOrAnIndexOutOfRangeIsRefused) {
    MakeZip();
    TZipArchive zip;
    zip.Open(Path(u"a.zip"));
    EXPECT_THROW(zip.DeleteEntry(0), EZipError);
    // The same object goes from reading to adding without a Close between.
    zip.OpenForAdding(Path(u"a.zip"));
    // Three members have indexes 0 to 2, so 3 and -1 lie just outside either end.
    EXPECT_THROW(zip.DeleteEntry(3), EZipError);
    EXPECT_THROW(zip.DeleteEntry(-1), EZipError);
    zip.Close();
    EXPECT_EQ(Names().size(), 3u);
}

} // namespace
} // namespace kn
