/*
 * Checks that a mapped file copies out only ranges that lie wholly inside it and that what cannot
 * be mapped as a file is refused.
 */
#include "platform/rtl/mapped_file.h"
#include "platform/testing/temp_file_fixture.h"

#include <gtest/gtest.h>
#include <string>

namespace kn {
namespace {

class ReadOnlyMapping : public TempFileFixture {
protected:
    ReadOnlyMapping() : TempFileFixture(u"mapped_file") {}
};

TEST_F(ReadOnlyMapping, CopiesOutOnlyWhatLiesInsideTheFile) {
    Write(u"f.bin", std::string("0123456789"));
    TReadOnlyMapping map;
    ASSERT_TRUE(map.Open(Path(u"f.bin")));
    EXPECT_EQ(map.Size(), 10);
    char out[4] = {'x', 'x', 'x', 'x'};
    // Bytes 6 to 9 end exactly at the file's size, the last range that fits.
    EXPECT_TRUE(map.CopyOut(6, out, 4));
    EXPECT_EQ(std::string(out, 4), "6789");
    struct Case {
        std::int64_t at, count;
    };
    // Position 11 is refused even for no bytes, while position 10, the end itself, is accepted
    // below. With INT64_MAX, adding the count would overflow, so a check on the plain sum could
    // not be relied on.
    for (const Case c : {Case{7, 4}, Case{-1, 2}, Case{11, 0}, Case{0, -1}, Case{INT64_MAX, 2}}) {
        out[0] = 'x';
        EXPECT_FALSE(map.CopyOut(c.at, out, c.count)) << c.at << " " << c.count;
        EXPECT_EQ(out[0], 'x') << "nothing copied";
    }
    EXPECT_TRUE(map.CopyOut(10, out, 0));
}

TEST_F(ReadOnlyMapping, EmptyMissingAndFolderFiles) {
    Write(u"empty.bin", std::string());
    TReadOnlyMapping map;
    // mmap refuses a length of zero, so an empty file needs its own way to open.
    ASSERT_TRUE(map.Open(Path(u"empty.bin")));
    EXPECT_EQ(map.Size(), 0);
    char out = 'x';
    EXPECT_FALSE(map.CopyOut(0, &out, 1));
    EXPECT_FALSE(map.Open(Path(u"missing.bin")));
    EXPECT_FALSE(map.Mapped());
    EXPECT_FALSE(map.Open(folder_)) << "a folder is no file";
}

} // namespace
} // namespace kn
