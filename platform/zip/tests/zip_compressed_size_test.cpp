/*
 * Checks that EntryDetails reports a member's full size and its compressed size separately, for a
 * file, an empty file and a folder.
 */
#include "platform/testing/temp_file_fixture.h"
#include "platform/zip/zip_archive.h"

#include <gtest/gtest.h>
#include <string>

namespace kn {
namespace {

class ZipCompressedSize : public TempFileFixture {
protected:
    ZipCompressedSize() : TempFileFixture(u"zip_compressed_size") {}
};

TEST_F(ZipCompressedSize, DetailsGiveTheStoredSizeBesideTheFullOne) {
    const UnicodeString path = Path(u"sizes.zip");
    {
        TZipArchive zip;
        zip.Create(path);
        // Ten thousand equal bytes compress far below the bound of 1000, without tying the test to
        // an exact compressed size.
        zip.AddMember(u"repeats.txt", std::string(10000, 'a'));
        zip.AddMember(u"empty.txt", "");
        zip.AddMember(u"folder/", "");
        zip.Close();
    }
    TZipArchive zip;
    zip.Open(path);
    TZipEntryDetails details;
    ASSERT_TRUE(zip.EntryDetails(0, details));
    EXPECT_EQ(details.Size, 10000);
    EXPECT_GT(details.CompressedSize, 0);
    EXPECT_LT(details.CompressedSize, 1000);
    // `details` still holds the sizes of member 0 at first, so the zeros must come from the call.
    for (int64_t i : {1, 2}) {
        ASSERT_TRUE(zip.EntryDetails(i, details));
        EXPECT_EQ(details.Size, 0);
        EXPECT_EQ(details.CompressedSize, 0);
    }
    EXPECT_FALSE(zip.EntryDetails(3, details));
    EXPECT_EQ(details.CompressedSize, 0);
}

} // namespace
} // namespace kn
