/*
 * Checks ReadEntryInto on one member of slightly more than 200000 bytes: windows at the start,
 * deep inside, across the end and past it must give the bytes that exist there.
 */
#include "platform/testing/temp_file_fixture.h"
#include "platform/zip/zip_archive.h"

#include <string>

namespace kn {
namespace {

class ZipEntryWindow : public TempFileFixture {
protected:
    ZipEntryWindow() : TempFileFixture(u"zip_entry_window") {}
};

TEST_F(ZipEntryWindow, ReadsTheBytesFromAnOffsetUpToTheEntrysEnd) {
    std::string member;
    for (int i = 0; member.size() < 200000; ++i)
        member += "line " + std::to_string(i) + "\n";
    TZipArchive out;
    out.Create(Path(u"w.zip"));
    out.AddMember(u"text.txt", member);
    out.Close();

    TZipArchive in;
    in.Open(Path(u"w.zip"));
    const int64_t size = static_cast<int64_t>(member.size());
    const struct {
        int64_t offset;
        int64_t count;
        // With size - 5 as offset, 100 bytes are asked for and 5 remain, so 5 come back. Offset
        // 70000 lies beyond one 65536-byte piece, so skipping to it takes two rounds.
        int64_t expected;
    } cases[] = {{0, 10, 10}, {70000, 9998, 9998}, {size - 5, 100, 5}, {size, 10, 0}, {size + 7, 10, 0}};
    for (const auto& c : cases) {
        std::string buffer(static_cast<size_t>(c.count), '\0');
        EXPECT_EQ(in.ReadEntryInto(0, c.offset, buffer.data(), c.count), c.expected) << c.offset;
        if (c.expected > 0) {
            EXPECT_EQ(buffer.substr(0, static_cast<size_t>(c.expected)),
                      member.substr(static_cast<size_t>(c.offset), static_cast<size_t>(c.expected)));
        }
    }
    // The index is checked before the count, so a missing entry throws even for zero bytes.
    EXPECT_THROW(in.ReadEntryInto(3, 0, nullptr, 0), EZipError);
}

} // namespace
} // namespace kn
