/*
 * Writes real archives with TZipArchive and reads them back, checking that names, contents and
 * comments survive and that refused calls throw EZipError. MakeZip goes through the class under
 * test, and most tests open its result with a second object, so writing and reading are checked
 * together. The tests of damage alter the file's bytes between the two steps. The scratch folder
 * is made before each test and removed after it.
 */
#include "platform/win/instance.h"
#include "platform/zip/zip_archive.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace kn {
namespace {

namespace fs = std::filesystem;

// The folder has the same name for every test, so file names need to differ only within one test.
class ZipArchiveTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(TempFolder()) / "zip_archive_test";
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    UnicodeString PathOf(const std::string& name) const { return Utf8ToUtf16((folder_ / name).string()); }

    // Writes an archive with the given members (name = contents) and comment.
    UnicodeString MakeZip(const std::string& name, std::initializer_list<std::string> members,
                          const UnicodeString& comment) {
        TZipArchive zip;
        zip.Create(PathOf(name));
        for (const std::string& member : members) {
            // Each string serves as both name and contents: "a" becomes the member a.txt holding
            // "a".
            zip.AddMember(Utf8ToUtf16(member + ".txt"), member);
        }
        if (!comment.empty()) {
            zip.SetComment(comment);
        }
        // The file is written here; an archive destroyed without Close leaves none, as
        // ArchiveDroppedBeforeCloseIsNotWritten checks.
        zip.Close();
        return PathOf(name);
    }

    void WriteFile(const std::string& name, const std::string& bytes) const {
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete on return.
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }
    std::string ReadFile(const std::string& name) const {
        std::ifstream in(folder_ / name, std::ios::binary);
        // Stream buffer iterators skip no whitespace, and binary mode keeps each byte, so the
        // result can be cut or altered and written back.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder_;
};

TEST_F(ZipArchiveTest, ReadsEntryCountAndCommentOfAWrittenArchive) {
    const UnicodeString path = MakeZip("batch.zip", {"a", "b", "c"}, u"Kvane Batch file .lst");
    TZipArchive zip;
    zip.Open(path);
    EXPECT_TRUE(zip.IsOpen());
    EXPECT_EQ(zip.FileName(), path);
    EXPECT_EQ(zip.EntryCount(), 3);
    EXPECT_EQ(zip.Comment(), u"Kvane Batch file .lst");
    // Closing must also reset what the object reports, so that no count or comment of the old
    // archive lingers.
    zip.Close();
    EXPECT_FALSE(zip.IsOpen());
    EXPECT_EQ(zip.EntryCount(), 0);
    EXPECT_EQ(zip.Comment(), u"");
}

TEST_F(ZipArchiveTest, AnArchiveWithoutCommentGivesAnEmptyComment) {
    TZipArchive zip;
    zip.Open(MakeZip("plain.zip", {"a"}, u""));
    EXPECT_EQ(zip.EntryCount(), 1);
    EXPECT_EQ(zip.Comment(), u"");
}

TEST_F(ZipArchiveTest, AnArchiveWithoutMembersIsNotWritten) {
    // A comment alone does not bring a file about. MakeZip still returns normally, so Close must
    // not throw for an empty archive.
    MakeZip("empty.zip", {}, u"Kvane Batch file .lst");
    EXPECT_FALSE(fs::exists(folder_ / "empty.zip"));
}

TEST_F(ZipArchiveTest, ACommentBeyondAsciiComesBackWhole) {
    // The escaped letters take one UTF-16 unit but two UTF-8 bytes each, so a length counted in
    // the wrong units would cut the comment short.
    const UnicodeString comment = u"Korpus \u00E7\u00F6z\u00FCm \u0416";
    TZipArchive zip;
    zip.Open(MakeZip("utf8.zip", {"x"}, comment));
    EXPECT_EQ(zip.Comment(), comment);
}

TEST_F(ZipArchiveTest, RefusesMissingDamagedAndForeignFilesNamingThem) {
    MakeZip("whole.zip", {"a", "b"}, u"Kvane Batch file .lst");
    const std::string bytes = ReadFile("whole.zip");
    // A zip ends with a directory record of 22 bytes plus the comment, here 21 bytes. Cutting 30
    // of these 43 removes the comment and 9 bytes of the record itself, so the directory can no
    // longer be located.
    WriteFile("truncated.zip", bytes.substr(0, bytes.size() - 30));
    WriteFile("text.zip", "just some text, not an archive at all");
    for (const std::string name : {"missing.zip", "truncated.zip", "text.zip"}) {
        SCOPED_TRACE(name);
        TZipArchive zip;
        try {
            zip.Open(PathOf(name));
            // Reached only when Open did not throw; without it a wrongly accepted file would get
            // past the message check unnoticed.
            ADD_FAILURE() << "opened";
        } catch (const EZipError& error) {
            EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
        }
        // A failed Open must leave the object closed, not half open.
        EXPECT_FALSE(zip.IsOpen());
    }
}

TEST_F(ZipArchiveTest, OpeningAnotherArchiveClosesTheFirst) {
    const UnicodeString one = MakeZip("one.zip", {"a"}, u"first");
    const UnicodeString two = MakeZip("two.zip", {"a", "b"}, u"second");
    TZipArchive zip;
    zip.Open(one);
    // No Close comes between the two. The archives differ in both count and comment, so anything
    // kept from the first would show.
    zip.Open(two);
    EXPECT_EQ(zip.EntryCount(), 2);
    EXPECT_EQ(zip.Comment(), u"second");
}

TEST_F(ZipArchiveTest, ArchiveDroppedBeforeCloseIsNotWritten) {
    {
        // The inner scope destroys the archive without Close, before the check for the file.
        TZipArchive zip;
        zip.Create(PathOf("dropped.zip"));
        zip.AddMember(u"a.txt", "a");
    }
    EXPECT_FALSE(fs::exists(folder_ / "dropped.zip"));
}

TEST_F(ZipArchiveTest, WritingCallsOnAnOpenedArchiveAreRefused) {
    TZipArchive zip;
    // Nothing is open yet, so this covers the closed state; the calls after Open cover the reading
    // state.
    EXPECT_THROW(zip.AddMember(u"a.txt", "a"), EZipError);
    zip.Open(MakeZip("read.zip", {"a"}, u""));
    EXPECT_THROW(zip.AddMember(u"b.txt", "b"), EZipError);
    EXPECT_THROW(zip.SetComment(u"x"), EZipError);
    zip.Close();
    // Opening the file again shows that the refused calls did not change it on disk.
    zip.Open(PathOf("read.zip"));
    EXPECT_EQ(zip.EntryCount(), 1);
}

TEST_F(ZipArchiveTest, CreatingInAMissingFolderFails) {
    TZipArchive zip;
    // All three calls stand in one block because the test leaves open which of them reports the
    // missing folder.
    EXPECT_THROW(
        {
            zip.Create(PathOf("no/such/folder/out.zip"));
            zip.AddMember(u"a.txt", "a");
            zip.Close();
        },
        EZipError);
}

TEST_F(ZipArchiveTest, ReadsStoredNamesAndEntriesByIndexAndName) {
    TZipArchive writer;
    writer.Create(PathOf("members.zip"));
    writer.AddMember(u"2001/jan.txt", "January");
    // The length of 4 keeps the final zero byte, where a plain C string would end. The literal is
    // split because "b" right after \xFE would be read as another hex digit.
    writer.AddMember(u"b.txt", std::string("\xFF\xFE"
                                           "b\0",
                                           4));
    // A name outside ASCII and empty contents are tried in one member.
    writer.AddMember(u"Привет.txt", "");
    writer.Close();

    TZipArchive zip;
    zip.Open(PathOf("members.zip"));
    ASSERT_EQ(zip.EntryCount(), 3);
    EXPECT_EQ(zip.EntryName(0), u"2001/jan.txt");
    EXPECT_EQ(zip.EntryName(2), u"Привет.txt");
    EXPECT_EQ(zip.ReadEntry(0), "January");
    EXPECT_EQ(zip.ReadEntry(u"b.txt"), std::string("\xFF\xFE"
                                                   "b\0",
                                                   4));
    EXPECT_EQ(zip.ReadEntry(u"Привет.txt"), "");
}

TEST_F(ZipArchiveTest, MissingEntriesAreReportedWithArchiveAndMember) {
    const UnicodeString path = MakeZip("two.zip", {"a", "b"}, u"");
    TZipArchive zip;
    zip.Open(path);
    try {
        zip.ReadEntry(u"c.txt");
        ADD_FAILURE() << "no error";
    } catch (const EZipError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("two.zip"), std::string::npos) << message;
        EXPECT_NE(message.find("c.txt"), std::string::npos) << message;
    }
    // With two members the valid indexes are 0 and 1, so 2 is the first one past the end.
    EXPECT_THROW(zip.EntryName(2), EZipError);
    EXPECT_THROW(zip.ReadEntry(-1), EZipError);
    // An object that never opened anything must throw as well.
    TZipArchive closed;
    EXPECT_THROW(closed.ReadEntry(0), EZipError);
}

TEST_F(ZipArchiveTest, DamagedMemberDataIsAnErrorNamingArchiveAndMember) {
    TZipArchive writer;
    writer.Create(PathOf("damaged.zip"));
    writer.AddMember(u"a.txt", std::string(4000, 'x') + "tail");
    writer.Close();
    std::string bytes = ReadFile("damaged.zip");
    // A member's local header has 30 fixed bytes, followed here by the 5 of "a.txt", so byte 37 is
    // the third byte of data. XOR with a nonzero value is certain to change it. The directory at
    // the end stays intact, so Open succeeds and the error comes from ReadEntry.
    bytes[30 + 5 + 2] = static_cast<char>(bytes[30 + 5 + 2] ^ 0x55); // inside the member's data
    WriteFile("damaged.zip", bytes);

    TZipArchive zip;
    zip.Open(PathOf("damaged.zip"));
    try {
        zip.ReadEntry(u"a.txt");
        ADD_FAILURE() << "no error";
    } catch (const EZipError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("damaged.zip"), std::string::npos) << message;
        EXPECT_NE(message.find("a.txt"), std::string::npos) << message;
    }
}

} // namespace
} // namespace kn
