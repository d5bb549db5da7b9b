/*
 * Checks that FindEntry gives the index of the entry whose whole stored path equals the name, and
 * -1 otherwise.
 */
#include "platform/testing/temp_file_fixture.h"
#include "platform/zip/zip_archive.h"

namespace kn {
namespace {

class ZipFindEntry : public TempFileFixture {
protected:
    ZipFindEntry() : TempFileFixture(u"zip_find_entry") {}
};

TEST_F(ZipFindEntry, FindsAMemberByItsExactStoredName) {
    TZipArchive out;
    out.Create(Path(u"a.zip"));
    out.AddMember(u"first.txt", "1");
    out.AddMember(u"sub/Second.txt", "2");
    out.Close();

    TZipArchive in;
    EXPECT_EQ(in.FindEntry(u"first.txt"), -1) << "no archive open";
    in.Open(Path(u"a.zip"));
    // The misses differ from a stored name in case alone, lack its folder part, or are empty.
    const struct {
        const char16_t* name;
        int64_t index;
    } cases[] = {
        {u"first.txt", 0}, {u"sub/Second.txt", 1}, {u"sub/second.txt", -1}, {u"Second.txt", -1}, {u"", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(in.FindEntry(c.name), c.index) << Utf16ToUtf8(c.name);
}

} // namespace
} // namespace kn
