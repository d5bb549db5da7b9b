/*
 * Checks through the raw bytes on disk that AddToFileOfChar starts a file with a byte order mark,
 * appends UTF-16 units low byte first, and raises when it cannot write.
 */
#include "genpack1/FileOfChar.h"
#include "platform/rtl/exceptions.h"
#include "platform/win/instance.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>

namespace kn {
namespace {

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AddToFileOfChar, StartsANewFileWithTheMarkAndAppendsUnits) {
    const std::string path = TempFolder() + "/fileofchar.txt";
    // A file left by an earlier run would be appended to, and the test needs a new one.
    std::remove(path.c_str());
    AddToFileOfChar(Utf8ToUtf16(path), u"ab");
    AddToFileOfChar(Utf8ToUtf16(path), u"c");
    // One mark of 2 bytes and three units make 8, although there were two calls. The length is
    // given because the text holds zero bytes, and the literal is split so that "a" is not read as
    // part of the hex escape.
    EXPECT_EQ(Bytes(path), std::string("\xFF\xFE"
                                       "a\0b\0c\0",
                                       8));
}

TEST(AddToFileOfChar, AppendsAfterTheLastWholeUnit) {
    const std::string path = TempFolder() + "/odd.txt";
    // Five bytes: the mark, one whole unit and half of another. The temporary stream closes at the
    // end of this statement, before the append.
    std::ofstream(path, std::ios::binary) << std::string("\xFF\xFE"
                                                         "a\0"
                                                         "X",
                                                         5);
    AddToFileOfChar(Utf8ToUtf16(path), u"Ж");
    // The stray "X" at offset 4 is overwritten by U+0416, which gives 6 bytes and not 7.
    EXPECT_EQ(Bytes(path), std::string("\xFF\xFE"
                                       "a\0"
                                       "\x16\x04",
                                       6));
}

TEST(AddToFileOfChar, EmptyNameDoesNothingAndFailuresRaise) {
    EXPECT_NO_THROW(AddToFileOfChar(u"", u"x"));
    const std::u16string in_missing_folder = Utf8ToUtf16(TempFolder() + "/no/such/folder/x.txt");
    EXPECT_THROW(AddToFileOfChar(in_missing_folder, u"x"), EInOutError);
}

} // namespace
} // namespace kn
