/*
 * Checks the stream and archive helpers by comparing exact bytes. The first tests write texts with
 * their counts to a memory stream, compare the raw content, then rewind and read it back, or load
 * hand-made bytes that a reader must refuse. The later ones share a fixture that builds a
 * two-member zip archive for each test and reads members by combined path or by number, with size
 * limits, forged sizes and a link in the way. Reading and writing move the same stream position,
 * so a rewind has to come between them.
 */
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/my_FileStreamU.h"
#include "genpack1/zip_utils.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/forged_zip.h"
#include "platform/win/instance.h"
#include "platform/zip/zip_archive.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

namespace kn {
namespace {

std::string Contents(TMemoryStream& s) {
    return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

// Ends at position 0, because writing leaves the position behind the last byte and a reader would
// find nothing there.
void Load(TMemoryStream& s, const std::string& bytes) {
    s.Clear();
    s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    s.SetPosition(0);
}

// Copies the count in the machine's own byte order; the expected texts in these tests take that to
// be little-endian, so 7 becomes 07 00 00 00.
std::string Int32Bytes(int32_t v) {
    return std::string(reinterpret_cast<const char*>(&v), 4);
}

// The readers hand over a new[] buffer as a void pointer and the caller has to free it. The
// unique_ptr does so once the text is copied out, so its element type must match the width that
// was read.
UnicodeString TakeWide(void* p) {
    std::unique_ptr<char16_t[]> owned(static_cast<char16_t*>(p));
    return UnicodeString(owned.get());
}

std::string TakeNarrow(void* p) {
    std::unique_ptr<char[]> owned(static_cast<char*>(p));
    return std::string(owned.get());
}

TEST(LengthPrefixedText, IsWrittenWithItsCountWideOrNarrow) {
    TMemoryStream s;
    EXPECT_TRUE(WriteKnownLengthPointer(s, u"ab", true, 2));
    // The count is in characters, not bytes: two wide characters give 2 followed by four bytes.
    // The explicit length of 8 is needed because the zeros would otherwise end the literal early.
    EXPECT_EQ(Contents(s), std::string("\x02\0\0\0a\0b\0", 8));
    s.Clear();
    EXPECT_TRUE(WriteKnownLengthPointer(s, "ab", false, 2));
    EXPECT_EQ(Contents(s), std::string("\x02\0\0\0ab", 6));
    s.Clear();
    // A null pointer is written as a bare count of 0 and comes back as an empty text.
    EXPECT_TRUE(WriteUnknownLengthPointer(s, nullptr, true));
    EXPECT_EQ(Contents(s), std::string(4, '\0'));
    s.SetPosition(0);
    EXPECT_EQ(TakeWide(ReadUnknownLengthPointer(s, true)), u"");
    s.Clear();
    // A negative count is refused before anything reaches the stream, so no stray count is left
    // for a later reader.
    EXPECT_FALSE(WriteKnownLengthPointer(s, u"ab", true, -1));
    EXPECT_EQ(s.Size(), 0);
}

TEST(LengthPrefixedText, RoundTripsWideAndNarrow) {
    TMemoryStream s;
    EXPECT_TRUE(WriteUnknownLengthPointer(s, u"Привет", true));
    EXPECT_TRUE(WriteUnknownLengthPointer(s, "caf\xE9", false));
    s.SetPosition(0);
    EXPECT_EQ(TakeWide(ReadUnknownLengthPointer(s, true)), u"Привет");
    EXPECT_EQ(TakeNarrow(ReadUnknownLengthPointer(s, false)), "caf\xE9");
    // Holds the size of the latest read, not a sum: the six characters of the first text no longer
    // count.
    EXPECT_EQ(temp_pointer_chars_allocated, 4);
    EXPECT_EQ(s.Position(), s.Size());
}

TEST(LengthPrefixedText, ReadersRefuseCountsAboveTheMaximumOrTheBytesLeft) {
    TMemoryStream s;
    // The first row has the full 14 bytes for seven wide characters, so it is the maximum of 6
    // that refuses it. The second is within its maximum but has just 6 / 2 = 3 characters left.
    // The last has all its bytes and is one above its maximum.
    struct Case {
        std::string bytes;
        bool wide;
        int32_t maximum;
    } refused[] = {
        {Int32Bytes(7) + std::string(14, 'x'), true, 6},   // above the maximum
        {Int32Bytes(7) + std::string(6, 'x'), true, 6000}, // 3 characters left
        {Int32Bytes(-1), false, 6000},
        {Int32Bytes(50001) + std::string(50001, 'x'), false, 50000},
    };
    for (const Case& c : refused) {
        Load(s, c.bytes);
        try {
            TakeNarrow(ReadUnknownLengthPointerMaxSize(s, c.wide, c.maximum));
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            // The message must quote the refused count, a negative one included, so the test takes
            // it back from the first four bytes.
            const int32_t count = *reinterpret_cast<const int32_t*>(c.bytes.data());
            EXPECT_EQ(Utf16ToUtf8(e.Message),
                      "file read error (" + std::to_string(count) + ") : ReadUnknownLengthPointer");
        }
    }
    Load(s, Int32Bytes(50001) + std::string(50001, 'x'));
    // Without an explicit maximum the reader refuses 50001 characters; the same bytes pass below
    // once the caller allows 60000.
    EXPECT_THROW(TakeNarrow(ReadUnknownLengthPointer(s, false)), EReadError);
    s.SetPosition(0);
    EXPECT_EQ(TakeNarrow(ReadUnknownLengthPointerMaxSize(s, false, 60000)).size(), 50001u);
}

TEST(LengthPrefixedText, TooLongTextIsCutToWhatTheReaderAccepts) {
    TMemoryStream s;
    const UnicodeString text(50001, u'w');
    // False reports the cut, although 50000 characters were written. The stored count is that of
    // the cut text, 50000 = 0xC350, so the stream can still be read.
    EXPECT_FALSE(WriteUnknownLengthPointer(s, text.c_str(), true));
    EXPECT_EQ(Contents(s).substr(0, 4), std::string("\x50\xC3\0\0", 4));
    EXPECT_EQ(s.Size(), 4 + 2 * 50000);
    s.SetPosition(0);
    EXPECT_EQ(TakeWide(ReadUnknownLengthPointer(s, true)), UnicodeString(50000, u'w'));
}

TEST(ShortString, KeepsAtMost255BytesWithTheirTrueLength) {
    TMemoryStream s;
    const std::string s255(255, 'a'), s300(300, 'b');
    EXPECT_TRUE(WriteShortString(s, s255));
    EXPECT_TRUE(WriteShortString(s, s300));
    // 256 is the case in which a length reduced to its low byte would be 0, and 300 would give 44.
    // The stored length must be 255 for both. Unlike the writer with a four-byte count, this one
    // returns true after a cut.
    EXPECT_TRUE(WriteShortString(s, std::string(256, 'c')));
    EXPECT_EQ(s.Size(), 3 * 256);
    EXPECT_EQ(Contents(s)[256], '\xFF');
    s.SetPosition(0);
    std::string r;
    ReadShortString(s, r);
    EXPECT_EQ(r, s255);
    ReadShortString(s, r);
    EXPECT_EQ(r, s300.substr(0, 255));
    ReadShortString(s, r);
    EXPECT_EQ(r, std::string(255, 'c'));
    // A failed read empties the result, so the text of the read before it does not linger.
    EXPECT_THROW(ReadShortString(s, r), EReadError); // nothing left
    EXPECT_EQ(r, "");
}

TEST(ZeroTerminatedTexts, HaveTheirCountsAndRefuseDamagedOnes) {
    TMemoryStream s;
    StreamWritePAnsichar(s, "hi");
    EXPECT_EQ(Contents(s), std::string("\x02\0hi", 4));
    StreamWritePChar(s, u"Ж");
    StreamWritePChar(s, nullptr);
    s.SetPosition(0);
    std::unique_ptr<char[]> narrow(StreamReadPAnsichar(s));
    EXPECT_STREQ(narrow.get(), "hi");
    std::unique_ptr<char16_t[]> wide(StreamReadPChar(s));
    EXPECT_EQ(UnicodeString(wide.get()), u"Ж");
    std::unique_ptr<char16_t[]> empty(StreamReadPChar(s));
    EXPECT_EQ(UnicodeString(empty.get()), u"");

    // The wide form has a four-byte count, here promising three characters where one follows. The
    // narrow form has a two-byte count, here promising five where two follow.
    Load(s, Int32Bytes(3) + std::string("a\0", 2));
    EXPECT_THROW(StreamReadPChar(s), EReadError);
    Load(s, std::string("\x05\0ab", 4));
    EXPECT_THROW(StreamReadPAnsichar(s), EReadError);
}

class ZipMembers : public ::testing::Test {
protected:
    void SetUp() override {
        archive_ = Utf8ToUtf16(TempFolder() + "/corpus.zip");
        TZipArchive zip;
        zip.Create(archive_);
        zip.AddMember(u"a.txt", "alpha\nbeta");
        zip.AddMember(u"b.txt", "caf\xC3\xA9");
        zip.Close();
        // The extension is a global that outlives a test, so each one starts with it empty.
        global_current_zip_ext_slash.clear();
    }
    // A file that cannot be opened also gives an empty string, so tests for a missing file look at
    // the stream state instead.
    std::string Bytes(const UnicodeString& name) {
        std::ifstream in(Utf16ToUtf8(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    UnicodeString archive_;
};

TEST_F(ZipMembers, AreReadByCombinedNameOrNumber) {
    EXPECT_EQ(ContentsOfFileWithinZipFile(archive_ + u"\\b.txt"), "caf\xC3\xA9");
    // Members are numbered from 1 in the order in which they were added.
    EXPECT_EQ(ContentsOfFileWithinZipFile(archive_, 2), "caf\xC3\xA9");
    EXPECT_EQ(ContentsOfFileWithinZipFile(archive_, 1), "alpha\nbeta");

    const UnicodeString kzp = Utf8ToUtf16(TempFolder() + "/corpus.kzp");
    std::rename(Utf16ToUtf8(archive_).c_str(), Utf16ToUtf8(kzp).c_str());
    // The global holds another archive extension together with its slash, which is where the
    // archive path ends in the combined name.
    global_current_zip_ext_slash = u".kzp\\";
    EXPECT_EQ(ContentsOfFileWithinZipFile(kzp + u"\\a.txt"), "alpha\nbeta");
    global_current_zip_ext_slash.clear();
}

TEST_F(ZipMembers, MissingMembersAndArchivesRaiseClearErrors) {
    std::string result = "old";
    try {
        result = ContentsOfFileWithinZipFile(archive_ + u"\\c.txt");
        ADD_FAILURE() << "no error";
    } catch (const EZipError& e) {
        // The message has to name both the member and the archive, so that a user can tell which
        // of the two to look for.
        EXPECT_NE(std::string(e.what()).find("c.txt"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("corpus.zip"), std::string::npos) << e.what();
    }
    EXPECT_EQ(result, "old");
    EXPECT_THROW(ContentsOfFileWithinZipFile(archive_, 3), EZipError);
    EXPECT_THROW(ContentsOfFileWithinZipFile(u"/no/such/set.zip\\a.txt"), EZipError);
    EXPECT_THROW(ContentsOfFileWithinZipFile(u"/data/plain.txt"), EZipError);
}

TEST_F(ZipMembers, AMemberLyingAboutItsSizeOrOverTheLimitIsNotRead) {
    const UnicodeString forged = Utf8ToUtf16(TempFolder() + "/forged.zip");
    // The forged entry is chosen by an index from 0, so this makes a.txt, member number 1, declare
    // 10 bytes while it holds 100000. Its neighbour b.txt must stay readable.
    test_support::WriteForgedZip(forged, {{"a.txt", std::string(100000, 'a')}, {"b.txt", "bee"}}, 0, 10);
    EXPECT_THROW(ContentsOfFileWithinZipFile(forged + u"\\a.txt"), EZipError);
    EXPECT_THROW(ContentsOfFileWithinZipFile(forged, 1), EZipError);
    EXPECT_EQ(ContentsOfFileWithinZipFile(forged, 2), "bee");

    const UnicodeString temp_name = GeneralRuntime1Const::my_temp_path() + u"tempzip.txt";
    // Removed first, since a file left by another test would hide whether this call wrote one.
    std::remove(Utf16ToUtf8(temp_name).c_str());
    EXPECT_THROW(OpenedAZipFileToTempDir(forged, 1), EZipError);
    EXPECT_FALSE(std::ifstream(Utf16ToUtf8(temp_name)).good()) << "nothing of a damaged member is written";

    // The limit is inclusive: the member has 10 bytes, so 9 refuses it and 10 lets it through.
    EXPECT_THROW(ContentsOfFileWithinZipFile(archive_, 1, 9), EZipError);
    EXPECT_EQ(ContentsOfFileWithinZipFile(archive_, 1, 10), "alpha\nbeta");
    EXPECT_THROW(OpenedAZipFileToTempDir(archive_, 1, 9), EZipError);
}

TEST_F(ZipMembers, MemberIsWrittenToTheTemporaryFolderAsUtf16) {
    const UnicodeString expected_name = GeneralRuntime1Const::my_temp_path() + u"tempzip.txt";
    std::remove(Utf16ToUtf8(expected_name).c_str());
    // A number without a member still returns the file name, but no file is created.
    EXPECT_EQ(OpenedAZipFileToTempDir(archive_, 5), expected_name);
    EXPECT_FALSE(std::ifstream(Utf16ToUtf8(expected_name)).good());

    EXPECT_EQ(OpenedAZipFileToTempDir(archive_, 1), expected_name);
    // The text gets a byte order mark, its lone line feed becomes CR LF and a final CR LF is
    // added: 2 + 2 * (5 + 2 + 4 + 2) = 28 bytes.
    EXPECT_EQ(Bytes(expected_name), std::string("\xFF\xFE"
                                                "a\0l\0p\0h\0a\0\r\0\n\0b\0e\0t\0a\0\r\0\n\0",
                                                28));
    // The shorter text replaces the longer one entirely, leaving 14 bytes, and the two UTF-8 bytes
    // of the accented letter become one UTF-16 unit.
    EXPECT_EQ(OpenedAZipFileToTempDir(archive_, 2), expected_name);
    EXPECT_EQ(Bytes(expected_name), std::string("\xFF\xFE"
                                                "c\0a\0f\0\xE9\0\r\0\n\0",
                                                14));
}

TEST_F(ZipMembers, TheTemporaryFileIsNotWrittenThroughALink) {
    const UnicodeString name = GeneralRuntime1Const::my_temp_path() + u"tempzip.txt";
    const std::string target = TempFolder() + "/elsewhere.txt";
    std::remove(Utf16ToUtf8(name).c_str());
    std::ofstream(target) << "keep";
    // With a link waiting under the temporary name, the call must fail rather than follow it, and
    // the target must keep its text.
    ASSERT_EQ(::symlink(target.c_str(), Utf16ToUtf8(name).c_str()), 0);
    EXPECT_ANY_THROW(OpenedAZipFileToTempDir(archive_, 1));
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
    // Removes the link, not its target; left in place, it would make later writes to the same name
    // fail.
    std::remove(Utf16ToUtf8(name).c_str());
}

} // namespace
} // namespace kn
