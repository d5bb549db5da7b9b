/*
 * Drives TZipArchive as a writer against real files in a temporary folder, then opens the result
 * with a second TZipArchive to see what was stored. The fixture gives every test an empty "base"
 * folder to add from, while archives mostly go beside it so that masks do not meet them. Since
 * nothing reaches the disk before Close, each test closes the writer before it reads back or
 * checks which moved files are gone.
 */
#include "platform/rtl/dateutils.h"
#include "platform/win/file_services.h"
#include "platform/win/instance.h"
#include "platform/zip/zip_archive.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace kn {
namespace {

namespace fs = std::filesystem;

class ZipWriterTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(TempFolder()) / "zip_writer_test";
        // Clears what an interrupted earlier run may have left; OpenForAdding would otherwise
        // carry on with an old archive.
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "base");
    }
    void TearDown() override { fs::remove_all(folder_); }

    UnicodeString PathOf(const std::string& name) const { return Utf8ToUtf16((folder_ / name).string()); }
    // The trailing slash is kept on purpose: AddOneFile has to strip it before it can compare the
    // base with a file's path.
    UnicodeString Base() const { return PathOf("base/"); }
    // Writes a file under the base folder, making its folders; it holds its
    // own name unless given bytes.
    void WriteBaseFile(const std::string& name, const std::string& bytes = "") const {
        // Empty bytes mean "use the name", so this helper cannot make an empty file. An existing
        // file is replaced, which some tests use to change its content.
        const fs::path path = folder_ / "base" / fs::u8path(name);
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << (bytes.empty() ? name : bytes);
    }
    bool BaseFileExists(const std::string& name) const {
        return fs::exists(folder_ / "base" / fs::u8path(name));
    }

    // The stored names of an archive, in entry order.
    static std::vector<std::string> StoredNames(const UnicodeString& zip_name) {
        TZipArchive zip;
        zip.Open(zip_name);
        std::vector<std::string> names;
        for (int64_t i = 0; i < zip.EntryCount(); ++i)
            names.push_back(Utf16ToUtf8(zip.EntryName(i)));
        return names;
    }

    fs::path folder_;
};

TEST_F(ZipWriterTest, AddsTheFilesAMaskMatchesUnderTheirPathsRelativeToTheBaseFolder) {
    WriteBaseFile("a.lst");
    WriteBaseFile("b.lst");
    WriteBaseFile("notes.txt");
    WriteBaseFile("sub/c.lst");
    TZipArchive zip;
    zip.OpenForAdding(PathOf("out.zip"));
    zip.SetBaseDir(Base());
    EXPECT_EQ(zip.AddFiles(u"*.lst"), 2); // the folder's own files only
    EXPECT_EQ(zip.AddFiles(u"sub/*.lst"), 1);
    zip.SetComment(u"Kvane Batch file .lst");
    // The count runs on over both AddFiles calls since the archive was opened: 2 + 1.
    EXPECT_EQ(zip.FilesAdded(), 3);
    zip.Close();

    // Matches are sorted within one call, and the calls keep their order, so the whole entry order
    // can be compared.
    EXPECT_EQ(StoredNames(PathOf("out.zip")), (std::vector<std::string>{"a.lst", "b.lst", "sub/c.lst"}));
    TZipArchive back;
    back.Open(PathOf("out.zip"));
    EXPECT_EQ(back.Comment(), u"Kvane Batch file .lst");
    EXPECT_EQ(back.ReadEntry(u"sub/c.lst"), "sub/c.lst");
    // Adding is not moving.
    EXPECT_TRUE(BaseFileExists("a.lst"));
    EXPECT_TRUE(BaseFileExists("sub/c.lst"));
}

TEST_F(ZipWriterTest, MasksMatchStarAndQuestionMarkOnlyAndNamedFilesAreTakenAsTheyAre) {
    for (const char* name : {"a1.lst", "a22.lst", "b[1].lst", "b2.lst"})
        WriteBaseFile(name);
    struct Case {
        const char16_t* mask;
        std::vector<std::string> stored;
    };
    // "a?.lst" rejects a22.lst because "?" stands for exactly one character. "b[?].lst" accepts
    // b[1].lst but not b2.lst, which shows that brackets are plain characters and not a set.
    // "*2.lst" on a22.lst needs the matcher to go back: the first 2 is followed by another 2, not
    // by the dot.
    const Case cases[] = {
        {u"a?.lst", {"a1.lst"}},
        {u"a*.lst", {"a1.lst", "a22.lst"}},
        {u"b[?].lst", {"b[1].lst"}},
        {u"b[1].lst", {"b[1].lst"}}, // no wildcard: one named file
        {u"*2.lst", {"a22.lst", "b2.lst"}},
        {u"*.txt", {}},
        {u"missing.lst", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.mask));
        // OpenForAdding keeps existing entries, so the archive of the previous case has to go
        // first.
        fs::remove(folder_ / "mask.zip");
        TZipArchive zip;
        zip.OpenForAdding(PathOf("mask.zip"));
        zip.SetBaseDir(Base());
        EXPECT_EQ(zip.AddFiles(c.mask), static_cast<int64_t>(c.stored.size()));
        // libzip writes no file for an archive without entries; this member lets the cases that
        // match nothing be read back too.
        zip.AddMember(u"keep", "so that the archive is written");
        zip.Close();
        std::vector<std::string> names = StoredNames(PathOf("mask.zip"));
        names.erase(std::remove(names.begin(), names.end(), "keep"), names.end());
        EXPECT_EQ(names, c.stored);
    }
}

TEST_F(ZipWriterTest, OpeningAnExistingArchiveForAddingKeepsItsEntriesAndSkipsANameItHolds) {
    WriteBaseFile("a.lst", "first a");
    {
        TZipArchive zip;
        zip.OpenForAdding(PathOf("grow.zip"));
        zip.SetBaseDir(Base());
        ASSERT_EQ(zip.AddFiles(u"a.lst"), 1);
        zip.Close();
    }
    // The new content tells the two versions apart: reading "first a" later proves that the old
    // entry was kept and not replaced.
    WriteBaseFile("a.lst", "second a");
    WriteBaseFile("b.lst", "b");
    TZipArchive zip;
    zip.OpenForAdding(PathOf("grow.zip"));
    zip.SetBaseDir(Base());
    // The mask matches both files, but a.lst is already an entry, so one is added.
    EXPECT_EQ(zip.MoveFiles(u"*.lst"), 1);
    zip.Close();

    TZipArchive back;
    back.Open(PathOf("grow.zip"));
    EXPECT_EQ(back.EntryCount(), 2);
    EXPECT_EQ(back.ReadEntry(u"a.lst"), "first a");
    EXPECT_EQ(back.ReadEntry(u"b.lst"), "b");
    // The skipped file is not moved away.
    EXPECT_TRUE(BaseFileExists("a.lst"));
    EXPECT_FALSE(BaseFileExists("b.lst"));
}

TEST_F(ZipWriterTest, AMemberAddedFromMemoryKeepsItsTimeAndAttributes) {
    {
        TZipArchive zip;
        zip.Create(PathOf("timed.zip"));
        zip.AddMember(u"old.pmn", "old");
        zip.Close();
    }
    // A winter and a summer time (either side of any clock change), whole
    // even seconds as a zip directory keeps them.
    const TDateTime winter = EncodeDate(2024, 1, 15) + EncodeTime(9, 30, 42, 0);
    const TDateTime summer = EncodeDate(2019, 7, 3) + EncodeTime(23, 59, 58, 0);
    TZipArchive zip;
    // Reopening for adding puts the timed members behind an entry written earlier, which has to
    // survive the rewrite.
    zip.OpenForAdding(PathOf("timed.zip"));
    zip.AddMember(u"a.pmn", "first result", winter, faArchive);
    // 5000 equal bytes compress to far fewer, so a Size of 5000 below shows that the uncompressed
    // length is reported.
    zip.AddMember(u"b.pmn", std::string(5000, 'b'), summer, faArchive | faReadOnly);
    zip.Close();

    TZipArchive back;
    back.Open(PathOf("timed.zip"));
    ASSERT_EQ(back.EntryCount(), 3);
    EXPECT_EQ(back.ReadEntry(u"old.pmn"), "old");
    struct Case {
        const char16_t* name;
        TDateTime when;
        uint32_t attr;
        int64_t size;
    };
    for (const Case& c :
         {Case{u"a.pmn", winter, faArchive, 12}, Case{u"b.pmn", summer, faArchive | faReadOnly, 5000}}) {
        const int64_t index = back.FindEntry(c.name);
        // Stops here on -1, since the checks below would say nothing about a missing entry.
        ASSERT_GE(index, 0);
        TZipEntryDetails details;
        ASSERT_TRUE(back.EntryDetails(index, details));
        EXPECT_EQ(details.Attr, c.attr);
        EXPECT_EQ(details.Size, c.size);
        // A TDateTime is a floating count of days, so the times are compared by seconds and not
        // for exact equality.
        EXPECT_EQ(SecondsBetween(details.DateTime, c.when), 0) << Utf16ToUtf8(c.name);
    }
    // A member added without them carries no archive bit.
    TZipEntryDetails plain;
    ASSERT_TRUE(back.EntryDetails(back.FindEntry(u"old.pmn"), plain));
    EXPECT_EQ(plain.Attr & faArchive, 0u);
}

TEST_F(ZipWriterTest, ATimeAZipDirectoryCannotHoldIsRefusedAndAddsNothing) {
    TZipArchive zip;
    zip.Create(PathOf("untimed.zip"));
    zip.AddMember(u"kept", "kept");
    // The first two dates lie one day outside the years 1980 to 2107. The last two values are
    // turned away by the range check before any date is decoded from them.
    for (const TDateTime when : {EncodeDate(1979, 12, 31), EncodeDate(2108, 1, 1), -1.0, 1e300})
        EXPECT_THROW(zip.AddMember(u"refused", "x", when, faArchive), EZipError) << when;
    // The date is valid here, so the exception comes from the missing archive.
    EXPECT_THROW(TZipArchive().AddMember(u"a", "x", EncodeDate(2020, 1, 1), faArchive), EZipError);
    zip.Close();
    TZipArchive back;
    back.Open(PathOf("untimed.zip"));
    EXPECT_EQ(back.EntryCount(), 1);
    EXPECT_EQ(back.FindEntry(u"refused"), -1);
}

TEST_F(ZipWriterTest, MovedFilesGoOnlyOnceTheArchiveIsWrittenWhole) {
    WriteBaseFile("a.lst");
    WriteBaseFile("b.lst");
    // The archive gets a folder of its own, so that removing it makes the write fail without
    // touching the source files.
    fs::create_directories(folder_ / "out");
    {
        TZipArchive zip;
        zip.OpenForAdding(PathOf("out/moved.zip"));
        zip.SetBaseDir(Base());
        ASSERT_EQ(zip.MoveFiles(u"*.lst"), 2);
        // MoveFiles only queues the files for deletion; they must still be there for Close to
        // read.
        EXPECT_TRUE(BaseFileExists("a.lst"));
        // The archive's folder vanishes: writing fails, and nothing is lost.
        fs::remove_all(folder_ / "out");
        EXPECT_THROW(zip.Close(), EZipError);
    }
    EXPECT_TRUE(BaseFileExists("a.lst"));
    EXPECT_TRUE(BaseFileExists("b.lst"));

    TZipArchive zip;
    // The same two files are moved again, which works only because the failed Close left them in
    // place.
    zip.OpenForAdding(PathOf("moved.zip"));
    zip.SetBaseDir(Base());
    ASSERT_EQ(zip.MoveFiles(u"*.lst"), 2);
    zip.Close();
    EXPECT_FALSE(BaseFileExists("a.lst"));
    EXPECT_FALSE(BaseFileExists("b.lst"));
    EXPECT_EQ(StoredNames(PathOf("moved.zip")), (std::vector<std::string>{"a.lst", "b.lst"}));
}

TEST_F(ZipWriterTest, TheStoreEventRenamesEntriesAsUtf8AndUnsafeNamesAreRefused) {
    struct Case {
        const char16_t* renamed;
        bool stored;
    };
    // The refused names are empty, start with a slash of either kind, have a colon as second
    // character, or hold ".." as a whole path part, even in the middle.
    const Case cases[] = {
        {u"f\u00FCr \u00E4.lst", true},
        {u"folder/x.lst", true},
        {u"", false},
        {u"/etc/x.lst", false},
        {u"\\x.lst", false},
        {u"C:x.lst", false},
        {u"..", false},
        {u"a/../../x.lst", false},
        {u"a\\..\\x.lst", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.renamed));
        // Written anew in each round, because an accepted case moves the file away.
        WriteBaseFile("sub/a.lst", "a");
        fs::remove(folder_ / "renamed.zip");
        TZipArchive zip;
        zip.OpenForAdding(PathOf("renamed.zip"));
        zip.SetBaseDir(Base());
        UnicodeString told;
        // The handler receives the full path and the proposed name relative to the base folder;
        // what it leaves in stored_name is what gets checked and stored.
        zip.OnStoreFile = [&](const UnicodeString& file_name, UnicodeString& stored_name) {
            told = file_name + u"|" + stored_name;
            stored_name = c.renamed;
        };
        EXPECT_EQ(zip.MoveFiles(u"sub/a.lst"), c.stored ? 1 : 0);
        EXPECT_EQ(told, PathOf("base/sub/a.lst") + u"|sub/a.lst");
        zip.AddMember(u"keep", "so that the archive is written");
        zip.Close();
        TZipArchive back;
        back.Open(PathOf("renamed.zip"));
        EXPECT_EQ(back.FindEntry(c.renamed) >= 0, c.stored);
        EXPECT_EQ(back.EntryCount(), c.stored ? 2 : 1);
        // A refused name leaves its file where it was, as the file is queued for deletion only
        // after it has been added.
        EXPECT_EQ(BaseFileExists("sub/a.lst"), !c.stored);
    }
}

TEST_F(ZipWriterTest, FilesOutsideTheBaseFolderAndTheArchiveItselfAreNotTaken) {
    std::ofstream(folder_ / "outside.lst") << "outside";
    WriteBaseFile("a.lst");
    TZipArchive zip;
    zip.OpenForAdding(PathOf("base/self.zip"));
    zip.SetBaseDir(Base());
    // The ".." is resolved first; the path relative to the base folder then starts with ".."
    // again, and that name is refused.
    EXPECT_EQ(zip.AddFiles(u"../outside.lst"), 0);
    EXPECT_EQ(zip.AddFiles(PathOf("outside.lst")), 0);
    zip.AddMember(u"keep", "k");
    zip.Close();
    // Now the archive exists inside the base folder, where "*" finds it.
    zip.OpenForAdding(PathOf("base/self.zip"));
    zip.SetBaseDir(Base());
    // The mask finds a.lst and self.zip, and the count of 1 shows that the archive left itself
    // out.
    EXPECT_EQ(zip.AddFiles(u"*"), 1);
    zip.Close();
    EXPECT_EQ(StoredNames(PathOf("base/self.zip")), (std::vector<std::string>{"keep", "a.lst"}));
}

TEST_F(ZipWriterTest, AFileFromAnyFolderIsStoredUnderTheNameGivenAndUnsafeNamesAreRefused) {
    std::ofstream(folder_ / "outside.lst") << "outside";
    TZipArchive zip;
    // No archive is open yet, which throws; the unsuitable names and files below merely return
    // false.
    EXPECT_THROW(zip.AddFileAs(PathOf("outside.lst"), u"outside.lst"), EZipError);
    zip.Create(PathOf("named.zip"));
    EXPECT_TRUE(zip.AddFileAs(PathOf("outside.lst"), u"tmp/x/outside.lst"));
    // The last name is well formed but was taken by the line above, so it is refused as a
    // duplicate.
    for (const char16_t* refused : {u"", u"/tmp/outside.lst", u"a/../../outside.lst", u"tmp/x/outside.lst"})
        EXPECT_FALSE(zip.AddFileAs(PathOf("outside.lst"), refused)) << Utf16ToUtf8(refused);
    EXPECT_FALSE(zip.AddFileAs(PathOf("missing.lst"), u"missing.lst"));
    // A folder is not a plain file.
    EXPECT_FALSE(zip.AddFileAs(PathOf("base"), u"base"));
    EXPECT_FALSE(zip.AddFileAs(PathOf("named.zip"), u"self.zip"));
    zip.Close();
    TZipArchive back;
    back.Open(PathOf("named.zip"));
    ASSERT_EQ(back.EntryCount(), 1);
    EXPECT_EQ(back.ReadEntry(u"tmp/x/outside.lst"), "outside");
}

TEST_F(ZipWriterTest, TheFastestLevelStoresAFileAndAMemberLargerThanTheSmallestLevel) {
    std::string text;
    // The multiplier scatters 1013 different words over the text: repetitive enough to compress,
    // yet irregular enough for the levels to give different sizes.
    for (int i = 0; i < 20000; ++i)
        text += "word" + std::to_string(i * 7919 % 1013) + (i % 11 == 0 ? ".\n" : " ");
    std::ofstream(folder_ / "text.lst", std::ios::binary) << text;
    auto sizes = [&](int level) {
        TZipArchive zip;
        // Set before Create, which does not reset it, and applied to each entry as it is added.
        zip.SetCompressionLevel(level);
        zip.Create(PathOf("level.zip"));
        zip.AddMember(u"member", text);
        zip.AddFileAs(PathOf("text.lst"), u"file");
        zip.Close();
        TZipArchive back;
        back.Open(PathOf("level.zip"));
        std::vector<int64_t> stored;
        for (int64_t i = 0; i < back.EntryCount(); ++i) {
            TZipEntryDetails details;
            back.EntryDetails(i, details);
            EXPECT_EQ(back.ReadEntry(i), text);
            // Index 0 is the member from memory and index 1 the file, so both ways of adding are
            // compared.
            stored.push_back(details.CompressedSize);
        }
        return stored;
    };
    const std::vector<int64_t> fastest = sizes(1);
    const std::vector<int64_t> smallest = sizes(9);
    ASSERT_EQ(fastest.size(), 2u);
    ASSERT_EQ(smallest.size(), 2u);
    EXPECT_GT(fastest[0], smallest[0]);
    EXPECT_GT(fastest[1], smallest[1]);
    // Even the fastest level has to compress, not just store.
    EXPECT_LT(fastest[1], static_cast<int64_t>(text.size()));
}

TEST_F(ZipWriterTest, AddingNeedsAnArchiveBeingWrittenAndABaseFolder) {
    WriteBaseFile("a.lst");
    TZipArchive zip;
    EXPECT_THROW(zip.AddFiles(u"a.lst"), EZipError);
    zip.OpenForAdding(PathOf("nobase.zip"));
    // The archive is open for writing now, so this throw comes from the missing base folder.
    EXPECT_THROW(zip.AddFiles(u"a.lst"), EZipError);
    zip.Close();
    // An archive opened for reading takes nothing.
    TZipArchive written;
    written.Create(PathOf("read.zip"));
    written.AddMember(u"m", "m");
    written.Close();
    zip.Open(PathOf("read.zip"));
    // With a base folder set, only the read-only archive is left as the reason to throw.
    zip.SetBaseDir(Base());
    EXPECT_THROW(zip.AddFiles(u"a.lst"), EZipError);
}

TEST_F(ZipWriterTest, OpeningForAddingRefusesAFileThatIsNoZipArchive) {
    std::ofstream(folder_ / "not.zip") << "this is no zip archive at all, just text";
    TZipArchive zip;
    EXPECT_THROW(zip.OpenForAdding(PathOf("not.zip")), EZipError);
    // A failed open leaves the object closed, because the handle is kept only after libzip has
    // accepted the file.
    EXPECT_FALSE(zip.IsOpen());
}

TEST_F(ZipWriterTest, TheProgressEventNamesEachFileBeingWritten) {
    WriteBaseFile("a.lst", std::string(200000, 'a'));
    WriteBaseFile("b.lst", std::string(200000, 'b'));
    {
        // The archive starts with one entry that has no source file, to see what name the event
        // gives for it.
        TZipArchive zip;
        zip.Create(PathOf("progress.zip"));
        zip.AddMember(u"old", "carried over");
        zip.Close();
    }
    TZipArchive zip;
    zip.OpenForAdding(PathOf("progress.zip"));
    zip.SetBaseDir(Base());
    ASSERT_EQ(zip.AddFiles(u"*.lst"), 2);
    std::vector<std::pair<UnicodeString, double>> told;
    // The handler may be set after the files are added, since it is looked up when Close writes
    // the archive.
    zip.OnFileProgress = [&](const UnicodeString& file_name, double percent) {
        told.emplace_back(file_name, percent);
    };
    zip.Close();

    std::set<UnicodeString> names;
    for (const auto& [name, percent] : told) {
        names.insert(name);
        EXPECT_GE(percent, 0.0);
        EXPECT_LE(percent, 100.0);
    }
    // An entry carried over is named as stored, an added file by its full path.
    EXPECT_EQ(names, (std::set<UnicodeString>{u"old", PathOf("base/a.lst"), PathOf("base/b.lst")}));
    ASSERT_FALSE(told.empty());
    // The final call reports the fraction 1, which belongs to the last entry at 100 percent.
    EXPECT_EQ(told.back().first, PathOf("base/b.lst"));
    EXPECT_EQ(told.back().second, 100.0);
}

} // namespace
} // namespace kn
