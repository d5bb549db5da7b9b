/*
 * Round-trips the one-line record of the last file used, and checks how such a file is decoded and
 * trimmed. Each test writes its files in the fixture's folder.
 */
#include "genpack3/korvane_filenamesU.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/testing/utf16_bytes.h"

#include <gtest/gtest.h>
#include <string>

namespace kn {
namespace {

class LastFileRecord : public TempFileFixture {
protected:
    LastFileRecord() : TempFileFixture(u"last_file_record") {}
};

TEST_F(LastFileRecord, SavedAsOneUtf16LineWithAMarkAndReadBackTrimmed) {
    // The longer text comes first so that any bytes left over from it would break the exact
    // comparison below.
    Write(u"last.txt", "an older, longer record\r\nof two lines\r\n");
    SaveRecordOfLastfilenameIn(u"/home/u/scripts/run \u00e9.txt", Path(u"last.txt"));
    EXPECT_EQ(Read(u"last.txt"), "\xFF\xFE" + Utf16LeBytes(u"/home/u/scripts/run \u00e9.txt\r\n"));
    EXPECT_EQ(OneLineContentsOfFile(Path(u"last.txt")), u"/home/u/scripts/run \u00e9.txt");
}

TEST_F(LastFileRecord, ContentsHonourTheMarkAndLoseOuterBlanksAndControls) {
    const struct {
        std::string bytes;
        UnicodeString contents;
    } cases[] = {
        {"  \t a b \r\n", u"a b"},
        {"\x01x\r\ny\x1f\n\n", u"x\r\ny"},
        {"\xEF\xBB\xBF caf\xC3\xA9 ", u"caf\u00e9"},
        {"\xFF\xFE" + Utf16LeBytes(u" \u0436 "), u"\u0436"},
        {"", u""},
        {" \r\n\t", u""},
    };
    for (const auto& c : cases) {
        Write(u"one.txt", c.bytes);
        EXPECT_EQ(OneLineContentsOfFile(Path(u"one.txt")), c.contents) << c.bytes;
    }
    // A missing file and a folder both read as empty text, just like an empty file, so callers
    // cannot tell these apart.
    EXPECT_EQ(OneLineContentsOfFile(Path(u"missing.txt")), u"");
    EXPECT_EQ(OneLineContentsOfFile(folder_), u"");
}

} // namespace
} // namespace kn
