/*
 * Checks the helpers for file names, folders, dates, copies and deletions against literal values
 * or against what is left on disk. Rules for names are tried on strings alone, while work on disk
 * runs in the FileHelpers fixture, which gives a test its own temporary folder and points HOME
 * into it. Files are written with Make, named for the helpers through U and read back with Read.
 * Helpers that ask the user run under a MessageBoxTestMode: answers are queued before the call,
 * and the transcript then shows which boxes appeared.
 */
#include "genpack1/JulianDateRoutines.h"
#include "genpack1/file_utils_folders.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/file_size_limit.h"
#include "platform/ui/message_box.h"
#include "platform/win/file_services.h"
#include "platform/win/instance.h"
#include "platform/win/programs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace kn {
namespace {

namespace fs = std::filesystem;

std::vector<UnicodeString> Entries(const TStringList& list) {
    std::vector<UnicodeString> v;
    for (int i = 0; i < list.Count(); ++i)
        v.push_back(list[i]);
    return v;
}

// With true as the last argument, a name below the base has the base replaced by $userdir, and a
// name elsewhere on the same drive gets $user_drive. Drive-letter paths match without regard to
// case, so c:\work counts as C:\work, while /home/u/Work does not lie below /home/u/work/. The
// name on D: and the names that are already a macro or relative come back as they were.
TEST(FolderMacros, NamesBelowTheBaseUseTheMacrosAndExpandBack) {
    struct Case {
        std::u16string base, name, macro;
    };
    const Case cases[] = {
        {u"C:\\work\\", u"C:\\work\\a\\b.txt", u"$userdir\\a\\b.txt"},
        {u"C:\\work\\", u"c:\\work\\a\\b.txt", u"$userdir\\a\\b.txt"},
        {u"C:\\work\\", u"D:\\x.txt", u"D:\\x.txt"},
        {u"C:\\work\\", u"C:\\other\\x.txt", u"$user_drive\\other\\x.txt"},
        {u"/home/u/work/", u"/home/u/work/a/b.txt", u"$userdir/a/b.txt"},
        {u"/home/u/work/", u"/home/u/Work/a.txt", u"$user_drive/home/u/Work/a.txt"},
        {u"/home/u/work/", u"$userdir/a.txt", u"$userdir/a.txt"},
        // A relative folder (a script's) stays as written, to be read back so.
        {u"/home/u/work/", u"in/small", u"in/small"},
    };
    for (const Case& c : cases) {
        const UnicodeString macro = ConvertedUserFolderInFilename(c.base, c.name, true);
        EXPECT_EQ(macro, c.macro) << Utf16ToUtf8(c.name);
        // Expansion is tried where a macro was put in. The c: row is left out because expanding
        // $userdir gives the base's own spelling, C:\work\, and not the lower-case letter of the
        // name.
        if (macro != c.name && !c.name.starts_with(u"c:")) {
            EXPECT_EQ(ConvertedFilenameFromUserDirFName(c.base, macro), c.name) << Utf16ToUtf8(c.name);
        }
    }
    EXPECT_EQ(ConvertedUserFolderInFilename(u"/b/", u"plain", false), u"plain");
}

// ProgramFolder() has to end with a delimiter here, since data/x.txt is joined straight on to it.
// The last argument chooses the direction: true puts the macro in, false expands it.
TEST(FolderMacros, ProgramFolderFormsRoundTrip) {
    const UnicodeString name = ProgramFolder() + u"data/x.txt";
    const UnicodeString macro = ConvertedAppFolderInFilename(name, true);
    EXPECT_EQ(macro, u"$userdir/data/x.txt");
    EXPECT_EQ(ConvertedAppFolderInFilename(macro, false), name);
    // Linux names have no drive, so nothing changes for the drive form.
    EXPECT_EQ(ConvertedFilenameIfUserDrive(u"/a/b.txt", true), u"/a/b.txt");
    EXPECT_EQ(ConvertedFilenameIfUserDrive(u"$user_drive/a/b.txt", false), u"/a/b.txt");

    TStringList list;
    list.Add(name);
    CheckUserDirConstFolder(list, true);
    EXPECT_EQ(list[0], u"$userdir/data/x.txt");
}

TEST(FileNames, FoldersFromSameHeadAddsTheFolderToLaterNames) {
    // The names are parted by |, and the folder of the first, /a/, is put before y.txt. Three
    // parts go in and two come out: z, which has no extension, gives no entry.
    EXPECT_EQ(Entries(*FoldersFromSameHead(u"/a/x.txt|y.txt|z")),
              (std::vector<UnicodeString>{u"/a/x.txt", u"/a/y.txt"}));
    EXPECT_EQ(Entries(*FoldersFromSameHead(u" C:\\a\\x.txt | y.txt")),
              (std::vector<UnicodeString>{u"C:\\a\\x.txt", u"C:\\a\\y.txt"}));
}

TEST(FileNames, SmallNameOperations) {
    EXPECT_EQ(CleanedUpFilename(u"/tmp/a:b*c?\x01.txt"), u"abc.txt");
    EXPECT_EQ(RemoveDotsFromFilename(u"a.b.c"), u"abc");
    EXPECT_EQ(FileNameWithParentFolderOnly(u"/x/y/z.txt"), u"y/z.txt");
    EXPECT_EQ(FileNameWithParentFolderOnly(u"C:\\x\\y\\z.txt"), u"y\\z.txt");
    EXPECT_EQ(FileFilterWithinFilterText(u"Text files (*.txt) "), u"*.txt");
    EXPECT_EQ(FileFilterWithinFilterText(u" *.doc "), u"*.doc");
    EXPECT_EQ(FileFilterWithinFilterText(u"()"), u"*.*");
    EXPECT_EQ(PathDelimiterCount(u"C:\\a/b\\c"), 3);
    // The name is cut before the delimiter with the given number: in /a/b/c the third stands
    // before c, which leaves /a/b. There is no fourth, so asking for it gives an empty string.
    EXPECT_EQ(NameUpToXPathDelimiters(u"/a/b/c", 3), u"/a/b");
    EXPECT_EQ(NameUpToXPathDelimiters(u"/a/b/c", 4), u"");
    EXPECT_EQ(CommonDrivePathElements(u"/t/in/x.txt", u"/t/out/"), u"/t/");
    EXPECT_EQ(CommonDrivePathElements(u"c:\\t\\in", u"C:\\t\\out"), u"c:\\t\\");
    EXPECT_EQ(CommonDrivePathElements(u"a", u"b"), u"");
    EXPECT_EQ(NewSubFolderFrom(u"/t/in/corpus/a/x.txt", u"/t/out"), u"in/corpus/a");
    EXPECT_EQ(NewSubFolderFrom(u"D:\\in\\corpus\\x.txt", u"C:\\in\\out"), u"corpus");
    EXPECT_EQ(NewSubFolderFrom(u"a.txt", u"out"), u"");
    EXPECT_EQ(DriveOfName(u"\\\\server\\share\\x"), u"\\\\server\\share");
    EXPECT_EQ(GetLongPathNameW(u"/x/y"), u"/x/y");
    EXPECT_EQ(GetLongPathNameW(u"/x/./y/../z/"), u"/x/z/");
    EXPECT_EQ(GetLongPathNameW(u"/.."), u"/");
    EXPECT_TRUE(FolderProposedIsOriginalFolder(u"/a/b/../c.txt", u"/a/d.txt"));
    EXPECT_TRUE(FolderProposedIsOriginalFolder(u"/a/b.txt", u"/a/c.txt"));
    EXPECT_FALSE(FolderProposedIsOriginalFolder(u"/a/b.txt", u"/A/c.txt"));
    EXPECT_FALSE(FolderProposedIsOriginalFolder(u"", u"/a/c.txt"));
}

TEST(FolderHelperDrives, ThereAreNoDriveLetters) {
    EXPECT_EQ(NumberOfDrives(), 0);
    EXPECT_EQ(NumberOfNetworkDrives(), 0);
    EXPECT_EQ(AllNetworkDrives(), u"");
    EXPECT_EQ(DriveWithMostFreeSpace(), u"");
    EXPECT_EQ(VolumeID(u'C'), u"[]");
    EXPECT_EQ(NetworkVolume(u'F'), u"[]");
}

// Gives a test its own folder with home inside it as HOME, so that helpers which look up the home
// folder meet a disposable one.
class FileHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder carries the name of the running test, so tests of this fixture do not see one
        // another's files. Clearing it first removes what an interrupted run may have left.
        root_ = fs::path(TempFolder()) /
                ("fu-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "home");
        // getenv returns a pointer into the environment that setenv may invalidate, so the value
        // is copied before HOME is replaced. An unset HOME is remembered apart from an empty one.
        const char* home = getenv("HOME");
        saved_home_ = home ? home : "";
        had_home_ = home != nullptr;
        setenv("HOME", (root_ / "home").c_str(), 1);
    }
    void TearDown() override {
        if (had_home_)
            setenv("HOME", saved_home_.c_str(), 1);
        else
            unsetenv("HOME");
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    UnicodeString U(const fs::path& p) const { return Utf8ToUtf16(p.string()); }
    // Creates missing parent folders and replaces the contents of a file that is there already.
    // The stream is a temporary, so it is closed at the end of its statement, before the path is
    // returned.
    fs::path Make(const fs::path& rel, const std::string& text = "x") {
        const fs::path p = root_ / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path root_;
    std::string saved_home_;
    bool had_home_ = false;
};

TEST_F(FileHelpers, ExistenceTestsTellFilesFromFolders) {
    const fs::path file = Make("a.txt", "");
    EXPECT_EQ(FileSize(U(root_ / "missing")), -1);
    EXPECT_EQ(FileSize(U(file)), 0);
    EXPECT_EQ(FileSize(U(Make("b.txt", "abc"))), 3);
    EXPECT_TRUE(DriveAndFileExist(U(file)));
    EXPECT_FALSE(DriveAndFileExist(U(root_)));
    EXPECT_TRUE(DriveAndFolderExist(U(root_)));
    EXPECT_FALSE(DriveAndFolderExist(U(file)));
    EXPECT_FALSE(DriveAndFileExist(u""));
    // Nothing is set up under this network name, so the last two arguments decide the answer:
    // false and true accept the name, true and true do not. The status query below reports it as
    // unknown.
    EXPECT_TRUE(DriveAndFileExist(u"//server/share/x.txt", false, true));
    EXPECT_FALSE(DriveAndFileExist(u"//server/share/x.txt", true, true));
    EXPECT_EQ(GetFileStatusOfAFile(u"//server/share/x.txt", false), fs_unknown);
    EXPECT_EQ(GetFileStatusOfAFile(U(file), false), fs_exists);
    EXPECT_EQ(GetFileStatusOfAFile(U(root_ / "gone.txt"), true), fs_moved);
    EXPECT_TRUE(IsDirectoryWriteable(U(root_)));
    EXPECT_FALSE(IsDirectoryWriteable(U(root_ / "missing")));
    EXPECT_FALSE(FolderIsEmpty(U(root_)));
    // Names that begin with a dot do not count, so the folder is empty to the helper although
    // .hidden lies in it.
    fs::create_directory(root_ / "empty");
    Make("empty/.hidden");
    EXPECT_TRUE(FolderIsEmpty(U(root_ / "empty")));
    EXPECT_EQ(FormattedFNAsParameter(U(file)), u"\"" + U(file) + u"\"");
    EXPECT_EQ(FormattedFNAsParameter(u"nothing"), u"nothing");
}

TEST_F(FileHelpers, BackupsKeepTheOldBytes) {
    // The backup takes the file's name with .bak in place of its extension. The second deletion
    // must fail, since the first has already taken the file away.
    const fs::path list = Make("list.txt", "old");
    ASSERT_TRUE(DeleteFileKeepingBackup(U(list)));
    EXPECT_FALSE(fs::exists(list));
    EXPECT_EQ(Read(root_ / "list.bak"), "old");
    EXPECT_FALSE(DeleteFileKeepingBackup(U(list)));

    const fs::path other = Make("other.txt", "content");
    ASSERT_TRUE(EmptyFileKeepingBackup(U(other)));
    EXPECT_EQ(Read(other), "\xFF\xFE");
    EXPECT_EQ(Read(root_ / "other.bak"), "content");
}

TEST_F(FileHelpers, FileDatesFromTextNeedARealDay) {
    const fs::path file = Make("d.txt");
    // 2021 is no leap year, so 29 February is refused. In the next line the day would exist in
    // 1920 as well as in 2020, so it is the two-digit year that is turned down.
    EXPECT_FALSE(SetFileDate(U(file), u"29/02/2021"));
    EXPECT_FALSE(SetFileDate(U(file), u"29/02/20"));
    ASSERT_TRUE(SetFileDate(U(file), u"29/02/2020"));
    // A date without an hour is set to noon. TDateTime counts in days, so the difference is
    // multiplied by SecsPerDay to allow less than one second.
    EXPECT_LT(
        std::fabs(GetFileAge(U(file)) - (EncodeDate(2020, 2, 29) + EncodeTime(12, 0, 0, 0))) * SecsPerDay, 1);
    EXPECT_FALSE(SetFileDate(U(file), 1, 1, 1979));
    EXPECT_FALSE(SetFileDate(U(file), u"a", u"1", u"2000"));
    // With four numbers the hour comes first: 9, then 31 December 2000.
    ASSERT_TRUE(SetFileDate(U(file), 9, 31, 12, 2000));
    EXPECT_LT(
        std::fabs(GetFileAge(U(file)) - (EncodeDate(2000, 12, 31) + EncodeTime(9, 0, 0, 0))) * SecsPerDay, 1);
    EXPECT_FALSE(SetFileDate(U(root_ / "missing"), u"01/01/2020"));
    EXPECT_EQ(GetFileAge(U(root_ / "missing")), -1);
}

// A folder whose name begins another's is not shared with it.
TEST(FileNames, TheCommonPartEndsBeforeTheFirstDifference) {
    // The hard rows are ab against abc: their letters agree up to /data/ab, yet the common part
    // must fall back to the last delimiter, /data/. A file name is not part of the common folder,
    // and names without a shared start give an empty string.
    const struct {
        std::u16string a, b, common;
    } cases[] = {
        {u"/data/ab/x.txt", u"/data/abc/", u"/data/"},
        {u"/data/abc/x.txt", u"/data/ab/", u"/data/"},
        {u"/data/ab/x.txt", u"/data/ab/", u"/data/ab/"},
        {u"/data/ab/", u"/data/ab/", u"/data/ab/"},
        {u"/data/ab/x.txt", u"/data/ab/y/", u"/data/ab/"},
        {u"/data/x.txt", u"/data/", u"/data/"},
        {u"/x.txt", u"/data/", u"/"},
        {u"c:\\data\\ab\\x.txt", u"C:\\data\\abc\\", u"c:\\data\\"},
        {u"x.txt", u"/data/", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommonDrivePathElements(c.a, c.b), c.common) << Utf16ToUtf8(c.a) << " " << Utf16ToUtf8(c.b);
    EXPECT_EQ(NewSubFolderFrom(u"/data/ab/x.txt", u"/data/abc"), u"ab");
    EXPECT_EQ(NewSubFolderFrom(u"/data/abc/x.txt", u"/data/ab"), u"abc");
}

TEST_F(FileHelpers, CopyKeepingFoldersIntoAFolderNamedLikeTheSourcesKeepsTheSourceFolder) {
    // For x.txt in ab the common part with data/abc is data/, so the folder ab is made again below
    // the target. The file in data has no folder beyond the common part and goes directly into
    // abc, so the two files of one name do not meet.
    const fs::path in_ab = Make("data/ab/x.txt", "from ab");
    const fs::path in_data = Make("data/x.txt", "from data");
    ASSERT_TRUE(CopyOrMoveAFileRetainingDirStructure(U(in_ab), u"", U(root_ / "data/abc"), true));
    ASSERT_TRUE(CopyOrMoveAFileRetainingDirStructure(U(in_data), u"", U(root_ / "data/abc"), true));
    EXPECT_EQ(Read(root_ / "data/abc/ab/x.txt"), "from ab");
    EXPECT_EQ(Read(root_ / "data/abc/x.txt"), "from data");
}

TEST_F(FileHelpers, CopyKeepingFoldersKeepsTheDateAndNeverReplaces) {
    const fs::path source = Make("in/corpus/a/x.txt", "text");
    ASSERT_TRUE(SetFileDate(U(source), u"05/06/2019"));
    ASSERT_TRUE(CopyOrMoveAFileRetainingDirStructure(U(source), u"", U(root_ / "out"), true));
    const fs::path target = root_ / "out/in/corpus/a/x.txt";
    ASSERT_TRUE(fs::exists(target));
    EXPECT_EQ(Read(target), "text");
    EXPECT_LT(std::fabs(GetFileAge(U(target)) - GetFileAge(U(source))) * SecsPerDay, 0.01);
    EXPECT_FALSE(CopyOrMoveAFileRetainingDirStructure(U(source), u"", U(root_ / "out"), true));

    // The second argument adds a folder below the kept ones, and false as the last argument moves
    // the file instead of copying it.
    ASSERT_TRUE(CopyOrMoveAFileRetainingDirStructure(U(source), u"extra", U(root_ / "moved"), false));
    EXPECT_FALSE(fs::exists(source));
    EXPECT_TRUE(fs::exists(root_ / "moved/in/corpus/a/extra/x.txt"));
}

TEST_F(FileHelpers, CopiesAndDatesOfFiles) {
    const fs::path a = Make("a.txt", "A");
    ASSERT_TRUE(SetFileDate(U(a), u"01/01/2001"));
    EXPECT_TRUE(CopyFileRetainingDate(U(a), U(root_ / "b.txt")));
    EXPECT_DOUBLE_EQ(GetFileAge(U(root_ / "b.txt")), GetFileAge(U(a)));
    EXPECT_FALSE(CopyFileRetainingDate(U(a), U(root_ / "b.txt"), true));
    EXPECT_FALSE(CopyFileRetainingDate(U(root_ / "none"), U(root_ / "c.txt")));
    EXPECT_FALSE(CopyDateOfFile(U(a), U(root_ / "none")));
    EXPECT_TRUE(TryToCopyFileToTEMP(U(a)));
    EXPECT_EQ(Read(root_ / "TEMP/a.txt"), "A");
    EXPECT_TRUE(CopyAFileWithBackup(U(a)));
    EXPECT_EQ(Read(root_ / "a.bak"), "A");
}

TEST_F(FileHelpers, DeletionAsksFirst) {
    MessageBoxTestMode boxes;
    const fs::path f = Make("f.txt");
    boxes.QueueAnswers({mrCancel, mrOk});
    EXPECT_FALSE(OKToDeleteFile(U(f)));
    EXPECT_TRUE(fs::exists(f));
    EXPECT_TRUE(OKToDeleteFile(U(f)));
    EXPECT_FALSE(fs::exists(f));
    // The file is gone by now, so this call succeeds without asking. That is why two boxes, not
    // three, are in the transcript.
    EXPECT_TRUE(OKToDeleteFile(U(f)));
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Title, u"Confirmation");
    EXPECT_EQ(shown[0].Text, u"Delete " + U(f) + u"?");
    EXPECT_EQ(shown[0].ButtonSet, mbOKCancel);
}

TEST_F(FileHelpers, MassDeletionRefusesTheRootAndTheHomeFolder) {
    MessageBoxTestMode boxes;
    const fs::path kept = Make("home/keep.txt");
    // The third folder is neither the root nor the home folder itself, but it holds the home
    // folder and is refused as well.
    for (const UnicodeString& folder : {UnicodeString(u"/"), U(root_ / "home"), U(root_)}) {
        boxes.ClearTranscript();
        // An Ok is queued so that the refusal cannot be mistaken for a cancelled question. The
        // transcript is cleared first because one box per folder is counted.
        boxes.QueueAnswer(mrOk);
        EXPECT_EQ(DeleteAllFilesOn(folder, u".txt"), 0);
        const auto shown = boxes.Transcript();
        ASSERT_EQ(shown.size(), 1u) << Utf16ToUtf8(folder);
        EXPECT_EQ(shown[0].Title, u"No Way!");
        EXPECT_EQ(shown[0].Text, u"Won't delete all files on " + folder);
    }
    EXPECT_TRUE(fs::exists(kept));
}

TEST_F(FileHelpers, MassDeletionAsksAndCountsWhatItDeleted) {
    MessageBoxTestMode boxes;
    const fs::path d = root_ / "work";
    for (const char* leaf : {"a.txt", "b.txt", "sub/c.txt", "keep.doc"})
        Make(fs::path("work") / leaf);
    const UnicodeString folder = U(d);

    boxes.QueueAnswer(mrCancel);
    EXPECT_EQ(DeleteAllFilesOn(folder, u".txt"), 0);
    EXPECT_TRUE(fs::exists(d / "a.txt"));
    auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, u"Sure?");
    EXPECT_EQ(shown[0].Text, u"File(s) already found there.\rDelete all 3 .txt files in " + folder + u"?");
    EXPECT_EQ(shown[0].ButtonSet, mbOKCancel);

    boxes.QueueAnswer(mrOk);
    EXPECT_EQ(DeleteAllFilesOn(folder, u".txt"), 3);
    EXPECT_FALSE(fs::exists(d / "a.txt"));
    EXPECT_FALSE(fs::exists(d / "sub"));
    EXPECT_TRUE(fs::exists(d / "keep.doc"));

    boxes.ClearTranscript();
    boxes.QueueAnswer(mrOk);
    EXPECT_EQ(DeleteAllFilesOn(folder, u".doc"), 1);
    EXPECT_EQ(boxes.Transcript().at(0).Text,
              u"File(s) already found there.\rDelete the one .doc file in " + folder + u"?");
}

TEST_F(FileHelpers, MovingNeverReplacesAFileOfTheSameName) {
    MessageBoxTestMode boxes;
    Make("work/one/x.txt", "1");
    Make("work/two/x.txt", "2");
    fs::create_directory(root_ / "dest");
    boxes.QueueAnswer(mrOk);
    // Both files would become dest/x.txt. The first to arrive keeps the name and the other stays
    // where it was, so the count is 1. The checks below accept either order of search.
    EXPECT_EQ(DeleteAllFilesOn(U(root_ / "work"), u".txt", U(root_ / "dest"), true, true, false), 1);
    EXPECT_TRUE(fs::exists(root_ / "dest/x.txt"));
    const bool one_left = fs::exists(root_ / "work/one/x.txt");
    const bool two_left = fs::exists(root_ / "work/two/x.txt");
    EXPECT_NE(one_left, two_left);
    EXPECT_EQ(Read(root_ / "dest/x.txt"), one_left ? "2" : "1");
}

// A folder on another file system than the test's own (the memory file
// system), removed at the end.
class OtherFileSystemFolder {
public:
    // mkdtemp replaces the X characters in place, so the template lives in a writable string and
    // holds the real name afterwards. Two paths are on different file systems when their st_dev
    // values differ. If a call fails, Differs() stays false.
    explicit OtherFileSystemFolder(const fs::path& here) {
        std::string templ = "/dev/shm/kn-move-XXXXXX";
        struct stat ours {
        }, theirs{};
        if (::mkdtemp(templ.data()) != nullptr) {
            path_ = templ;
            differs_ = ::stat(here.c_str(), &ours) == 0 && ::stat(templ.c_str(), &theirs) == 0 &&
                       ours.st_dev != theirs.st_dev;
        }
    }
    ~OtherFileSystemFolder() {
        std::error_code ec;
        if (!path_.empty())
            fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }
    bool Differs() const { return differs_; }

private:
    fs::path path_;
    bool differs_ = false;
};

// Across file systems a move is a copy and a removal: the file is whole in
// one place or the other, never cut short under its own name.
TEST_F(FileHelpers, AMoveToAnotherFileSystemLeavesTheFileWholeInOnePlace) {
    const OtherFileSystemFolder other(root_);
    // Within one file system the move could be a plain rename, and the test would show nothing
    // about copying.
    if (!other.Differs())
        GTEST_SKIP() << "no second file system beside " << root_ << " to move to";
    const std::string text(8192, 't');
    const struct {
        const char* what;
        rlim_t largest_file;
        bool moved;
    } cases[] = {{"the disk fills", 1024, false}, {"room enough", RLIM_INFINITY, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(other.Path() / "kept");
        fs::remove_all(other.Path() / "emptied");
        fs::create_directories(other.Path() / "emptied");
        const fs::path one = Make("in/one.txt", text);
        const fs::path two = Make("in/two.txt", text);
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        bool kept = false;
        std::int32_t emptied = -1;
        {
            // The limit lasts for this inner block, so it covers both moves but not the checks
            // after them. In the first case it is 1024 bytes for a text of 8192, which stops the
            // copy partway.
            ScopedFileSizeLimit limit(c.largest_file);
            kept = CopyOrMoveAFileRetainingDirStructure(U(one), u"", U(other.Path() / "kept"), false);
            // The mask names two.txt alone: when the first move fails, one.txt is still in the
            // same folder and must not be counted here.
            emptied = DeleteAllFilesOn(U(root_ / "in"), u"two.txt", U(other.Path() / "emptied"), true, false,
                                       false);
        }
        EXPECT_EQ(kept, c.moved);
        EXPECT_EQ(emptied, c.moved ? 1 : 0);
        for (const fs::path& source : {one, two}) {
            EXPECT_EQ(fs::exists(source), !c.moved) << source;
            if (!c.moved) {
                EXPECT_EQ(fs::file_size(source), text.size()) << source;
            }
        }
        // Files are collected under any name, so a partial copy left under a temporary name would
        // show up as well. Directory order is unspecified, hence the sort before comparing.
        std::vector<std::string> arrived;
        for (const auto& entry : fs::recursive_directory_iterator(other.Path()))
            if (entry.is_regular_file()) {
                arrived.push_back(entry.path().filename().string());
                EXPECT_EQ(entry.file_size(), text.size()) << entry.path();
            }
        std::sort(arrived.begin(), arrived.end());
        EXPECT_EQ(arrived,
                  c.moved ? (std::vector<std::string>{"one.txt", "two.txt"}) : std::vector<std::string>{});
    }
}

TEST_F(FileHelpers, ListsGoDeepestFirstAndSkipDotNamesAndLinks) {
    const fs::path d = root_ / "D";
    Make("D/top.txt");
    Make("D/a/b/c/deep.txt");
    Make("D/a/b/mid.TXT");
    Make("D/.hidden/h.txt");
    Make("D/a/.dot.txt");
    Make("outside/o.txt");
    fs::create_directory_symlink(root_ / "outside", d / "link");
    const TFilesAndDirs found = ListOfFilesAndDirs(U(d), u".txt", true);
    const UnicodeString D = U(d);
    // The folder itself comes first, then its subfolders from the deepest up, and the files follow
    // the same order of folders. The extension matches without regard to case, so mid.TXT is
    // found.
    EXPECT_EQ(Entries(*found.dirs),
              (std::vector<UnicodeString>{D + u"/", D + u"/a/b/c/", D + u"/a/b/", D + u"/a/"}));
    EXPECT_EQ(Entries(*found.files),
              (std::vector<UnicodeString>{D + u"/top.txt", D + u"/a/b/c/deep.txt", D + u"/a/b/mid.TXT"}));

    const TFilesAndDirs flat = ListOfFilesAndDirs(U(d), u" .doc ; .txt", false);
    EXPECT_EQ(Entries(*flat.files), (std::vector<UnicodeString>{D + u"/top.txt"}));
}

TEST_F(FileHelpers, MasksThatLeadOutsideTheFolderFindNothing) {
    MessageBoxTestMode boxes;
    Make("D/in.txt");
    const fs::path outside = Make("outside/o.txt");
    // Both masks step out of D and back into outside, where o.txt would match. They must find
    // nothing, whichever delimiter is used.
    const TFilesAndDirs found =
        ListOfFilesAndDirs(U(root_ / "D"), u"\\..\\outside\\*.txt;/../outside/.txt", false);
    EXPECT_EQ(found.files->Count(), 0);
    const TFilesAndDirs inside = ListOfFilesAndDirs(U(root_ / "D"), u"\\in.*", false);
    EXPECT_EQ(inside.files->Count(), 1);
    EXPECT_EQ(DeleteAllFilesOn(U(root_ / "D"), u"\\..\\outside\\*.txt"), 0);
    EXPECT_TRUE(fs::exists(outside));
}

TEST_F(FileHelpers, SimpleListsAndEmptyFolders) {
    Make("L/b.txt");
    Make("L/a.txt");
    Make("L/a.doc");
    Make("L/.c.txt");
    fs::create_directories(root_ / "L/sub.txt");
    const UnicodeString L = U(root_ / "L");
    EXPECT_EQ(Entries(*ListOfAllFilesIn(L, u"*.txt")),
              (std::vector<UnicodeString>{L + u"/a.txt", L + u"/b.txt"}));
    // The mask .* asks for files with the stem of a.txt and any extension. The last argument tells
    // whether the given file itself is included: one match without it, two with it.
    EXPECT_EQ(Entries(*ListOfAllFilesMatchingExt(L + u"/a.txt", u".*", false)),
              (std::vector<UnicodeString>{L + u"/a.doc"}));
    EXPECT_EQ(ListOfAllFilesMatchingExt(L + u"/a.txt", u".*", true)->Count(), 2);
    EXPECT_EQ(FolderWithPattern(L + u"/", u"*.doc"), L + u"/a.doc");
    EXPECT_EQ(FolderWithPattern(L + u"/", u"*.xyz"), u"");

    fs::create_directories(root_ / "E/x/y");
    fs::create_directories(root_ / "E/z");
    Make("E/z/file");
    const auto visited = RemoveAllEmptyFolders(U(root_ / "E"));
    // The four are E, x, y and z: the count covers folders visited, not folders removed. y has to
    // go before x, which becomes empty through that; z and E stay because of the file.
    EXPECT_EQ(visited->Count(), 4);
    EXPECT_FALSE(fs::exists(root_ / "E/x"));
    EXPECT_TRUE(fs::exists(root_ / "E/z/file"));
    EXPECT_TRUE(RemovedEmptyFolder(U(root_ / "nothing")));
    EXPECT_FALSE(RemovedEmptyFolder(U(root_ / "E/z")));
}

TEST_F(FileHelpers, SortsByNameIgnoringCaseOrByLastAccess) {
    TStringList list;
    const std::vector<std::pair<const char*, int>> files = {
        {"b/Beta.txt", 2000}, {"a/alpha.txt", 3000}, {"c/ALPHA.txt", 1000}};
    for (const auto& [leaf, when] : files) {
        const fs::path p = Make(leaf);
        const timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
        list.Add(U(p));
    }
    const UnicodeString R = U(root_);
    // The second argument chooses the last access over the name, and the third is true for
    // ascending order. Folders do not take part in the name order, or b/Beta.txt would come before
    // c/ALPHA.txt.
    SortListOfFiles(list, false, true);
    EXPECT_EQ(Entries(list),
              (std::vector<UnicodeString>{R + u"/a/alpha.txt", R + u"/c/ALPHA.txt", R + u"/b/Beta.txt"}));
    SortListOfFiles(list, false, false);
    EXPECT_EQ(list[0], R + u"/b/Beta.txt");
    SortListOfFiles(list, true, true);
    EXPECT_EQ(Entries(list),
              (std::vector<UnicodeString>{R + u"/c/ALPHA.txt", R + u"/b/Beta.txt", R + u"/a/alpha.txt"}));
    SortListOfFiles(list, true, false);
    EXPECT_EQ(list[0], R + u"/a/alpha.txt");
}

TEST_F(FileHelpers, ChecksumSumsTheFileInWords) {
    // Nine bytes make two little-endian words, 1 and 2, and one byte left over. The sum is 3, so
    // the last byte, 5, is not added.
    const fs::path f = Make("sum.bin", std::string("\x01\x00\x00\x00\x02\x00\x00\x00\x05", 9));
    EXPECT_EQ(CheckSumOfAFile(U(f)), 3);
    EXPECT_EQ(CheckSumOfAFile(U(root_ / "none")), 0);
    std::string big(200000, '\0');
    for (std::size_t i = 0; i < big.size(); i += 4)
        big[i] = 1;
    EXPECT_EQ(CheckSumOfAFile(U(Make("big.bin", big))), 50000);
}

// Plays the owner of a file list for TFileDateUpdater, which asks for the count and the names by
// index and reports dates by the same index.
struct DateSink {
    std::vector<UnicodeString> names;
    std::vector<std::pair<std::int32_t, TDateTime>> told;
    std::int32_t Count() { return static_cast<std::int32_t>(names.size()); }
    UnicodeString Name(std::int32_t i) { return names[i]; }
    void Tell(std::int32_t i, TDateTime d) { told.emplace_back(i, d); }
};

TEST_F(FileHelpers, DateListsReachTheFilesTheyName) {
    const fs::path list = root_ / "dates.txt";
    {
        TStringList lines;
        lines.Add(u"a.txt\t1999");
        lines.Add(u"/x/b.txt\t2001/5/6");
        lines.Add(u"c\t1850");
        lines.SaveToFile(U(list));
    }
    DateSink sink;
    sink.names = {u"/y/a.txt", u"/x/b.txt", u"/z/c.doc", u"/z/none.txt"};
    TFileDateUpdater updater(TFileDateUpdater::TGetNumberOfFiles::Of<&DateSink::Count>(&sink),
                             TFileDateUpdater::TGetAFilename::Of<&DateSink::Name>(&sink),
                             TFileDateUpdater::TTellAFileDate::Of<&DateSink::Tell>(&sink));
    updater.HandleAFileList(U(list));
    // a.txt finds /y/a.txt, the full path finds b.txt, and c finds /z/c.doc. Nothing in the list
    // names none.txt, so three dates are told for four files.
    ASSERT_EQ(sink.told.size(), 3u);
    EXPECT_EQ(sink.told[0].first, 0);
    // The expected date comes from JulianDateRoutines itself, so this checks that the right text
    // reached the right file, not how dates are read.
    EXPECT_EQ(sink.told[0].second, JulianDateRoutines::UserStrDateAndTimeParsed(u"1999"));
    EXPECT_EQ(sink.told[1].second, JulianDateRoutines::UserStrDateAndTimeParsed(u"2001/5/6"));
    EXPECT_EQ(sink.told[2].first, 2);

    sink.told.clear();
    updater.HandleAFileList(U(root_ / "missing.txt"));
    EXPECT_TRUE(sink.told.empty());
}

} // namespace
} // namespace kn
