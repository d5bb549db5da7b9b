#include "platform/rtl/classes.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/mode_bits_bind_root.h"
#include "platform/testing/temp_file_fixture.h"

#include <filesystem>
#include <ios>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kn {
namespace {

class SafeReplace : public TempFileFixture {
protected:
    SafeReplace() : TempFileFixture(u"safe_replace") {}
    // What SaveBytesToFile raises for the file; empty when it saves.
    static UnicodeString SaveBytesToFileRaises(const UnicodeString& file_name) {
        try {
            SaveBytesToFile(file_name, "new");
        } catch (const EFCreateError& error) {
            return error.Message;
        }
        return {};
    }
    std::size_t EntriesInFolder() const {
        const auto it = std::filesystem::directory_iterator(Utf16ToUtf8(Path(u"")));
        return static_cast<std::size_t>(std::distance(begin(it), end(it)));
    }
};

TEST_F(SafeReplace, WritesANewFileAndReplacesAnOldOneKeepingItsMode) {
    ASSERT_TRUE(SafeReplaceFile(Path(u"a.bin"), "first"));
    EXPECT_EQ(Read(u"a.bin"), "first");
    ::chmod(Utf16ToUtf8(Path(u"a.bin")).c_str(), 0600);
    ASSERT_TRUE(SafeReplaceFile(Path(u"a.bin"), "second, longer"));
    EXPECT_EQ(Read(u"a.bin"), "second, longer");
    struct stat st {};
    ::stat(Utf16ToUtf8(Path(u"a.bin")).c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(EntriesInFolder(), 1u);
}

// A new file gets the mode the user's umask gives; a replaced file keeps its
// own whatever the umask.
TEST_F(SafeReplace, AFailureKeepsTheSystemsReasonForThatFileUntilTheNextWrite) {
    const UnicodeString missing = Path(u"gone/a.txt");
    EXPECT_FALSE(SafeReplaceFile(missing, "x"));
    EXPECT_EQ(LastFileWriteFailure(missing), u"No such file or directory");
    EXPECT_EQ(LastFileWriteFailure(Path(u"other.txt")), u"");
    // A folder where the file should be.
    std::filesystem::create_directories(Utf16ToUtf8(Path(u"folder.txt")));
    EXPECT_FALSE(SafeReplaceFile(Path(u"folder.txt"), "x"));
    EXPECT_EQ(LastFileWriteFailure(Path(u"folder.txt")), u"Is a directory");
    EXPECT_TRUE(SafeReplaceFile(Path(u"b.txt"), "x"));
    EXPECT_EQ(LastFileWriteFailure(Path(u"b.txt")), u"");
    EXPECT_EQ(LastFileWriteFailure(Path(u"folder.txt")), u"");
}

TEST_F(SafeReplace, ANewFileFollowsTheUmaskAndAReplacedOneKeepsItsMode) {
    const auto mode_of = [this](std::u16string_view name) {
        struct stat st {};
        ::stat(Utf16ToUtf8(Path(name)).c_str(), &st);
        return st.st_mode & 07777;
    };
    struct ScopedUmask {
        mode_t saved = ::umask(077);
        ~ScopedUmask() { ::umask(saved); }
    } restore_umask_at_end;
    const struct {
        mode_t umask;
        mode_t expected;
    } cases[] = {{077, 0600}, {027, 0640}, {022, 0644}, {002, 0664}, {0, 0666}};
    for (const auto& c : cases) {
        ::umask(c.umask);
        const UnicodeString name = u"new_" + IntToStr(static_cast<int>(c.umask));
        ASSERT_TRUE(SafeReplaceFile(Path(name), "x"));
        EXPECT_EQ(mode_of(name), c.expected) << std::oct << c.umask;
    }
    ::umask(077);
    Write(u"shared.txt", "old");
    ::chmod(Utf16ToUtf8(Path(u"shared.txt")).c_str(), 0664);
    EXPECT_TRUE(SafeReplaceFile(Path(u"shared.txt"), "new"));
    EXPECT_TRUE(SafeReplaceFile(Path(u"shared.txt"), "newer", false, TOldFileKeeping::keep_as_bak));
    EXPECT_EQ(Read(u"shared.txt"), "newer");
    EXPECT_EQ(mode_of(u"shared.txt"), 0664u);
}

TEST_F(SafeReplace, AFailedWriteLeavesTheOldFileAsItWasAndNoLeftovers) {
    Write(u"a.bin", "old contents");
    {
        ScopedFileSizeLimit limit(64);
        EXPECT_FALSE(SafeReplaceFile(Path(u"a.bin"), std::string(1000, 'x')));
    }
    EXPECT_EQ(Read(u"a.bin"), "old contents");
    EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(SafeReplace, AMissingFolderGivesFalse) {
    EXPECT_FALSE(SafeReplaceFile(Path(u"no/such/folder/a.bin"), "x"));
}

TEST(BakFileName, ReplacesTheExtensionOfTheFileNameOnly) {
    const struct {
        std::u16string name, bak;
    } cases[] = {
        {u"/d/r.tdr", u"/d/r.bak"},     {u"/d/r", u"/d/r.bak"},     {u"/d.x/r", u"/d.x/r.bak"},
        {u"/d/r.x.lst", u"/d/r.x.bak"}, {u"/d/r.bak", u"/d/r.bak"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BakFileName(c.name), c.bak) << Utf16ToUtf8(c.name);
}

TEST_F(SafeReplace, KeepingTheOldFileLeavesItAsTheBakCopyInPlaceOfAnEarlierOne) {
    Write(u"r.tdr", "old");
    Write(u"r.bak", "older");
    ::chmod(Utf16ToUtf8(Path(u"r.tdr")).c_str(), 0600);
    ASSERT_TRUE(SafeReplaceFile(Path(u"r.tdr"), "new", false, TOldFileKeeping::keep_as_bak));
    EXPECT_EQ(Read(u"r.tdr"), "new");
    EXPECT_EQ(Read(u"r.bak"), "old");
    struct stat st {};
    ::stat(Utf16ToUtf8(Path(u"r.tdr")).c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(EntriesInFolder(), 2u);
}

TEST_F(SafeReplace, KeepingWithoutAnOldFileOrForABakFileMakesNoCopy) {
    ASSERT_TRUE(SafeReplaceFile(Path(u"r.tdr"), "first", false, TOldFileKeeping::keep_as_bak));
    Write(u"x.bak", "old");
    ASSERT_TRUE(SafeReplaceFile(Path(u"x.bak"), "new", false, TOldFileKeeping::keep_as_bak));
    EXPECT_EQ(Read(u"r.tdr"), "first");
    EXPECT_EQ(Read(u"x.bak"), "new");
    EXPECT_EQ(EntriesInFolder(), 2u);
}

TEST_F(SafeReplace, AFailedWriteKeepsTheOldFileAndTheEarlierBakCopy) {
    Write(u"r.tdr", "old");
    Write(u"r.bak", "older");
    {
        ScopedFileSizeLimit limit(64);
        EXPECT_FALSE(
            SafeReplaceFile(Path(u"r.tdr"), std::string(1000, 'x'), false, TOldFileKeeping::keep_as_bak));
    }
    EXPECT_EQ(Read(u"r.tdr"), "old");
    EXPECT_EQ(Read(u"r.bak"), "older");
    EXPECT_EQ(EntriesInFolder(), 2u);
}

// A device cannot be replaced by a rename (and must never be, even for
// root): it is written directly, and its failure is reported.
TEST_F(SafeReplace, ADeviceIsWrittenInPlaceAndItsFailureReported) {
    EXPECT_TRUE(SafeReplaceFile(u"/dev/null", "x"));
    EXPECT_FALSE(SafeReplaceFile(u"/dev/full", "x"));
    struct stat st {};
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    std::filesystem::create_directory(Utf16ToUtf8(Path(u"folder")));
    EXPECT_FALSE(SafeReplaceFile(Path(u"folder"), "x"));
    EXPECT_TRUE(std::filesystem::is_directory(Utf16ToUtf8(Path(u"folder"))));
}

TEST_F(SafeReplace, AStreamReplacesTheFileOnlyWhenCommitted) {
    Write(u"s.bin", "old");
    {
        TSafeFileStream stream(Path(u"s.bin"));
        stream.WriteBuffer("new bytes", 9);
        EXPECT_EQ(Read(u"s.bin"), "old");
        stream.SetPosition(0);
        char first[3] = {};
        EXPECT_EQ(stream.Read(first, 3), 3);
        EXPECT_EQ(std::string(first, 3), "new");
        EXPECT_EQ(stream.Size(), 9);
    }
    EXPECT_EQ(Read(u"s.bin"), "old");
    EXPECT_EQ(EntriesInFolder(), 1u);
    {
        TSafeFileStream stream(Path(u"s.bin"));
        stream.WriteBuffer("new bytes", 9);
        EXPECT_TRUE(stream.Commit());
    }
    EXPECT_EQ(Read(u"s.bin"), "new bytes");
    EXPECT_EQ(EntriesInFolder(), 1u);
    EXPECT_THROW(TSafeFileStream(Path(u"no/such/folder/s.bin")), EFCreateError);
}

// Writes gather in the stream's buffer: a writer that goes back to patch a
// head, asks where it stands or reads back must see the file as written.
TEST_F(SafeReplace, ABufferedStreamSeeksPatchesAndReadsAsAnUnbufferedOneWould) {
    const std::size_t big = TSafeFileStream::kBufferBytes + 1000;
    std::string expected;
    {
        TSafeFileStream stream(Path(u"b.bin"));
        stream.WriteBuffer("head", 4);
        for (std::size_t i = 0; expected.size() + 4 < big; ++i) {
            const std::string piece = "piece " + std::to_string(i) + ";";
            stream.WriteBuffer(piece.data(), static_cast<int64_t>(piece.size()));
            expected += piece;
        }
        const std::string large(TSafeFileStream::kBufferBytes * 2, 'L');
        stream.WriteBuffer(large.data(), static_cast<int64_t>(large.size()));
        expected = "HEAD" + expected + large + "tail";
        stream.WriteBuffer("tail", 4);
        EXPECT_EQ(stream.Position(), static_cast<int64_t>(expected.size()));
        stream.SetPosition(0);
        stream.WriteBuffer("HEAD", 4);
        EXPECT_EQ(stream.Position(), 4);
        EXPECT_EQ(stream.Size(), static_cast<int64_t>(expected.size()));
        char first[9] = {};
        EXPECT_EQ(stream.Read(first, 9), 9);
        EXPECT_EQ(std::string(first, 9), expected.substr(4, 9));
        stream.Seek(0, soEnd);
        EXPECT_TRUE(stream.Commit());
    }
    EXPECT_EQ(Read(u"b.bin"), expected);
    EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(SafeReplace, AStreamThatFillsTheDiskKeepsTheOldFileEvenIfTheWriterIgnoresIt) {
    Write(u"s.bin", "old");
    {
        ScopedFileSizeLimit limit(64);
        TSafeFileStream stream(Path(u"s.bin"));
        const std::string bytes(1000, 'x');
        stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
        stream.Write("tail", 4);
        EXPECT_FALSE(stream.Commit());
    }
    EXPECT_EQ(Read(u"s.bin"), "old");
    EXPECT_EQ(EntriesInFolder(), 1u);
}

// The string list and the memory stream save every user file that does not
// say otherwise: a full disk leaves the old file whole and raises.
TEST_F(SafeReplace, SavingAStringListOrAMemoryStreamOnAFullDiskKeepsTheOldFile) {
    TStringList lines;
    for (int i = 0; i < 400; ++i)
        lines.Add(u"key" + IntToStr(i) + u"=value");
    lines.SaveToFile(Path(u"k.ini"), teUnicode);
    const std::string before = Read(u"k.ini");
    lines.Add(u"one more=line");
    TMemoryStream memory;
    memory.WriteBuffer(before.data(), static_cast<int64_t>(before.size()));
    Write(u"m.bin", "old");
    {
        ScopedFileSizeLimit limit(1024);
        EXPECT_THROW(lines.SaveToFile(Path(u"k.ini"), teUnicode), EFCreateError);
        EXPECT_THROW(memory.SaveToFile(Path(u"m.bin")), EFCreateError);
    }
    EXPECT_EQ(Read(u"k.ini"), before);
    EXPECT_EQ(Read(u"m.bin"), "old");
    EXPECT_EQ(EntriesInFolder(), 2u);
    EXPECT_THROW(lines.SaveToFile(u"/dev/full", teUnicode), EFCreateError);
}

// A saved file reached through a symbolic link (a settings file kept in
// another folder) stays a link: the file it leads to gets the new bytes.
TEST_F(SafeReplace, ALinkStaysALinkAndTheFileItLeadsToIsReplaced) {
    namespace fs = std::filesystem;
    const std::string root = Utf16ToUtf8(Path(u""));
    fs::create_directories(root + "real/deeper");
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links; // link, what it holds
        std::string saved_as, real_file;
    } cases[] = {
        {"absolute link", {{"k.ini", root + "real/k.ini"}}, "k.ini", "real/k.ini"},
        {"relative chain", {{"a.lst", "b.lst"}, {"b.lst", "real/deeper/../c.lst"}}, "a.lst", "real/c.lst"},
        {"link inside a linked folder",
         {{"dir", "real"}, {"real/e.txt", "deeper/e.txt"}},
         "dir/e.txt",
         "real/deeper/e.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [link, to] : c.links)
            fs::create_symlink(to, root + link);
        Write(Utf8ToUtf16(c.real_file), "old");
        ASSERT_TRUE(
            SafeReplaceFile(Path(Utf8ToUtf16(c.saved_as)), "new", false, TOldFileKeeping::keep_as_bak));
        for (const auto& link : c.links)
            EXPECT_TRUE(fs::is_symlink(root + link.first)) << link.first;
        EXPECT_EQ(Read(Utf8ToUtf16(c.real_file)), "new");
        // The old bytes are kept beside the file they were in.
        EXPECT_EQ(Read(BakFileName(Utf8ToUtf16(c.real_file))), "old");
    }
    // A link that leads nowhere yet makes the file it names.
    fs::create_symlink("real/later.txt", root + "later.txt");
    ASSERT_TRUE(SafeReplaceFile(Path(u"later.txt"), "made"));
    EXPECT_TRUE(fs::is_symlink(root + "later.txt"));
    EXPECT_EQ(Read(u"real/later.txt"), "made");
    // Links in a circle lead to no file: nothing is written.
    fs::create_symlink("loop2", root + "loop1");
    fs::create_symlink("loop1", root + "loop2");
    EXPECT_FALSE(SafeReplaceFile(Path(u"loop1"), "x"));
    EXPECT_EQ(LastFileWriteFailure(Path(u"loop1")), u"Too many levels of symbolic links");
    EXPECT_TRUE(fs::is_symlink(root + "loop1"));
}

// The refusal to replace holds at the start and at the end: a name taken
// meanwhile keeps what the other writer put there.
TEST_F(SafeReplace, NeverReplacingLeavesAnyFileOfTheNameAlone) {
    Write(u"taken.txt", "theirs");
    std::filesystem::create_symlink("nowhere", Utf16ToUtf8(Path(u"dangling")));
    for (const char16_t* name : {u"taken.txt", u"dangling"}) {
        TFileReplacement file(Path(name), false, TOldFileKeeping::never_replace);
        EXPECT_FALSE(file.Opened());
        EXPECT_EQ(LastFileWriteFailure(Path(name)), u"File exists");
    }
    TFileReplacement file(Path(u"free.txt"), false, TOldFileKeeping::never_replace);
    ASSERT_TRUE(file.Write("mine"));
    Write(u"free.txt", "theirs");
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(Read(u"free.txt"), "theirs");
    EXPECT_EQ(Read(u"taken.txt"), "theirs");
    EXPECT_EQ(EntriesInFolder(), 3u);
}

// A link in a sticky folder that anyone may write (a shared temporary
// folder) is followed only as the system follows links: one of another
// user's there never makes a save, nor a copy, replace or make a file of
// this user's elsewhere. Who may follow it depends on the owners, which only
// root can give.
TEST_F(SafeReplace, ALinkOfAnotherUserInASharedStickyFolderIsNotFollowed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link and a folder other owners needs root";
    namespace fs = std::filesystem;
    const std::string root = Utf16ToUtf8(Path(u""));
    constexpr uid_t kMe = 0, kOther = 12345, kThird = 23456;
    const struct {
        const char* what;
        mode_t folder_mode;
        uid_t folder_owner;
        uid_t link_owner;
        bool followed;
    } cases[] = {
        {"another user's link in a shared sticky folder", 01777, kMe, kOther, false},
        {"a third user's link in another user's shared folder", 01777, kOther, kThird, false},
        {"my own link in a shared sticky folder", 01777, kOther, kMe, true},
        {"the folder owner's link", 01777, kOther, kOther, true},
        {"a folder that is not sticky", 0777, kMe, kOther, true},
        {"a sticky folder only its group may write", 01770, kMe, kOther, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = "shared" + std::to_string(++n);
        const std::string mine = "mine" + std::to_string(n) + ".txt";
        const std::string made = "made" + std::to_string(n) + ".txt";
        fs::create_directory(root + folder);
        Write(Utf8ToUtf16(mine), "mine");
        fs::create_symlink("../" + mine, root + folder + "/notes.txt");
        fs::create_symlink("../" + made, root + folder + "/new.txt");
        for (const char* link : {"/notes.txt", "/new.txt"})
            ASSERT_EQ(::lchown((root + folder + link).c_str(), c.link_owner, static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(::chown((root + folder).c_str(), c.folder_owner, static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(::chmod((root + folder).c_str(), c.folder_mode), 0);

        const UnicodeString notes = Path(Utf8ToUtf16(folder + "/notes.txt"));
        UnicodeString reason;
        const UnicodeString replaced = FileASaveReplaces(notes, &reason);
        EXPECT_EQ(SafeReplaceFile(notes, "new"), c.followed);
        EXPECT_EQ(SafeReplaceFile(Path(Utf8ToUtf16(folder + "/new.txt")), "new"), c.followed);
        EXPECT_EQ(CopyFile(Path(Utf8ToUtf16(mine)), Path(Utf8ToUtf16(folder + "/new.txt")), false),
                  c.followed);
        EXPECT_EQ(Read(Utf8ToUtf16(mine)), c.followed ? "new" : "mine");
        EXPECT_EQ(fs::exists(root + made), c.followed);
        EXPECT_TRUE(fs::is_symlink(root + folder + "/notes.txt"));
        if (c.followed) {
            EXPECT_EQ(replaced, Path(Utf8ToUtf16(folder + "/../" + mine)));
            EXPECT_EQ(reason, u"");
        } else {
            const UnicodeString refusal = u"\"" + notes +
                                          u"\" is a link of another user's in a folder that everyone may "
                                          u"write; it was not followed and nothing was written.";
            EXPECT_EQ(replaced, u"");
            EXPECT_EQ(reason, refusal);
            SafeReplaceFile(notes, "again");
            EXPECT_EQ(LastFileWriteFailure(notes), refusal);
        }
    }
}

// A save through a link fails where the file the link leads to lies, not
// where the link does: the message names that folder and that file and says
// the file is whole, where the system's words alone would seem to be about
// the link's own folder. A save of a name in that folder itself keeps the
// system's words.
TEST_F(SafeReplace, ASaveThroughALinkThatTheTargetsFolderRefusesNamesThatFolderAndFile) {
    namespace fs = std::filesystem;
    const std::string root = Utf16ToUtf8(Path(u""));
    fs::create_directory(root + "locked");
    Write(u"locked/mine.txt", "mine");
    fs::create_symlink("locked/mine.txt", root + "notes.txt");
    ASSERT_EQ(::chmod((root + "locked").c_str(), 0555), 0);
    const UnicodeString target = Path(u"locked/mine.txt");
    const UnicodeString expected =
        u"The folder \"" + Path(u"locked") + u"\" would not take the new version of \"" + target +
        u"\", the file the link leads to (Permission denied); \"" + target + u"\" was left as it was.";
    {
        ScopedModeBitsBindRoot bound;
        EXPECT_FALSE(SafeReplaceFile(Path(u"notes.txt"), "new"));
        EXPECT_EQ(LastFileWriteFailure(Path(u"notes.txt")), expected);
        EXPECT_EQ(SaveBytesToFileRaises(Path(u"notes.txt")),
                  u"Cannot create file \"" + Path(u"notes.txt") + u"\". " + expected);
        EXPECT_FALSE(SafeReplaceFile(target, "new"));
        EXPECT_EQ(LastFileWriteFailure(target), u"Permission denied");
    }
    // A link to a file in a folder that is not there has no file to leave.
    fs::create_symlink("gone/new.txt", root + "dangling.txt");
    EXPECT_FALSE(SafeReplaceFile(Path(u"dangling.txt"), "new"));
    EXPECT_EQ(LastFileWriteFailure(Path(u"dangling.txt")),
              u"The folder \"" + Path(u"gone") + u"\" would not take the new version of \"" +
                  Path(u"gone/new.txt") +
                  u"\", the file the link leads to (No such file or directory); nothing "
                  u"was written.");
    ::chmod((root + "locked").c_str(), 0755);
    EXPECT_EQ(Read(u"locked/mine.txt"), "mine");
    EXPECT_TRUE(fs::is_symlink(root + "notes.txt"));
    EXPECT_EQ(EntriesInFolder(), 3u);
}

// A link leading into a shared sticky folder, to a file of another user
// there: the new file can be made beside it, but the folder refuses the
// rename over it. The refusal names the folder and the file as any refusal
// of a save through a link does, not only in the system's words.
TEST_F(SafeReplace, ASaveThroughALinkThatASharedStickyFolderRefusesNamesThatFolderAndFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder and a file other owners needs root";
    namespace fs = std::filesystem;
    const std::string root = Utf16ToUtf8(Path(u""));
    fs::create_directory(root + "shared");
    Write(u"shared/theirs.txt", "theirs");
    fs::create_symlink("shared/theirs.txt", root + "notes.txt");
    ASSERT_EQ(::chown((root + "shared/theirs.txt").c_str(), 23456, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(::chmod((root + "shared/theirs.txt").c_str(), 0666), 0);
    ASSERT_EQ(::chown((root + "shared").c_str(), 12345, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(::chmod((root + "shared").c_str(), 01777), 0);
    const UnicodeString target = Path(u"shared/theirs.txt");
    const UnicodeString expected =
        u"The folder \"" + Path(u"shared") + u"\" would not take the new version of \"" + target +
        u"\", the file the link leads to (Operation not permitted); \"" + target + u"\" was left as it was.";
    {
        ScopedModeBitsBindRoot bound;
        EXPECT_FALSE(SafeReplaceFile(Path(u"notes.txt"), "new"));
        EXPECT_EQ(LastFileWriteFailure(Path(u"notes.txt")), expected);
        EXPECT_EQ(SaveBytesToFileRaises(Path(u"notes.txt")),
                  u"Cannot write file \"" + Path(u"notes.txt") + u"\". " + expected);
    }
    EXPECT_EQ(Read(u"shared/theirs.txt"), "theirs");
    EXPECT_TRUE(fs::is_symlink(root + "notes.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(root + "shared"), fs::directory_iterator()), 1)
        << "no new file is left beside theirs";
}

} // namespace
} // namespace kn
