/*
 * Checks how names that point into zip archives are recognised and split, where a backslash after
 * the archive's extension separates it from the member. Apart from the last test, which also looks
 * at the disk, the cases are plain tables of names and expected results.
 */
#include "genpack1/zip_utils.h"
#include "platform/win/instance.h"

#include <fstream>
#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(ZipNames, SplitIntoArchiveAndMember) {
    struct Case {
        std::u16string name, marker, archive, member;
    } cases[] = {
        {u"/data/corpus/News.Zip\\2001/jan.txt", u"", u"/data/corpus/News.Zip", u"2001/jan.txt"},
        {u"/data/corpus/set1.zip\\a.txt", u"", u"/data/corpus/set1.zip", u"a.txt"},
        {u"/data/a.txt", u"", u"", u""},
        {u"x.kzp\\a.txt", u".kzp\\", u"x.kzp", u"a.txt"},
        {u"x.KZP\\a.txt", u".kzp\\", u"", u""}, // the extra marker is matched as given
        {u"x.kzp\\a.txt", u"", u"", u""},
        {u"/d/a.zip\\", u"", u"/d/a.zip", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZipFileFullFileName(c.name, c.marker), c.archive);
        EXPECT_EQ(ZipFileWantedFileNameWithin(c.name, c.marker), c.member);
    }
}

// A number of -1 means that no digits follow the extension, not that the name is no archive:
// "x.zip" is one and still gives -1.
TEST(ZipNames, ArchivesAreRecognisedByExtension) {
    struct Case {
        std::u16string name;
        bool zip;
        int32_t number;
    } cases[] = {
        {u"x.zip", true, -1},   {u"x.ZIP", true, -1},          {u"corpus.ZIP7", true, 7},
        {u"x.zip12", true, 12}, {u"notes.zip.txt", false, -1}, {u"a.zipper", false, -1},
        {u"x.zipx", false, -1}, {u"x.zi", false, -1},          {u"/d.zip/file", false, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAZipFile(c.name), c.zip);
        EXPECT_EQ(ZipFilePlusNumber(c.name), c.number);
    }
}

TEST(ZipNames, AMemberNameIsNoExistingFile) {
    EXPECT_TRUE(IsWithinAZipFile(u"/no/such/set.ZIP\\a.txt", u""));
    EXPECT_TRUE(IsWithinAZipFile(u"/no/such/x.kzp\\a.txt", u".kzp\\"));
    EXPECT_FALSE(IsWithinAZipFile(u"/no/such/x.kzp\\a.txt", u""));
    EXPECT_FALSE(IsWithinAZipFile(u"/no/such/a.txt", u""));

    const std::string odd_name = TempFolder() + "/odd.zip\\a.txt";
    // The temporary stream closes at the end of this statement, so the file exists before the
    // check. A real file wins over the reading as a member name.
    std::ofstream(odd_name) << "x";
    EXPECT_FALSE(IsWithinAZipFile(Utf8ToUtf16(odd_name), u""));
}

} // namespace
} // namespace kn
