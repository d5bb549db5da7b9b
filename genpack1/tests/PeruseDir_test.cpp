/*
 * Runs the folder walker over a real tree of files built under the temporary folder, and checks
 * the listing classes it fills, from sorting and lookup to the saved byte layout. The Walk fixture
 * writes the tree and starts a fresh run log before each test, so a test can compare what the
 * walker listed with what it logged. The log settings and the stop request are global state, which
 * the fixture resets afterwards. The remaining tests fill their lists by hand, and of those only
 * the renaming test touches the disk.
 */
#include "genpack1/PeruseDir.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/logging_utilities.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/file_services.h"
#include "platform/win/instance.h"
#include "platform/zip/zip_archive.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace perusedir_test {

// fmCreate empties a file left by an earlier run, so the contents and size are exactly those of
// the bytes given.
void WriteFile(const UnicodeString& name, const std::string& bytes) {
    TFileStream f(name, fmCreate);
    f.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// A folder with a.txt, .hidden.txt, notes.dat, sub/b.txt, sub/deeper/c.txt
// and x.zip (members a/b.txt, ../evil.txt and c.dat), and a run log.
class Walk : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = Utf8ToUtf16(TempFolder()) + u"/walk/";
        // Creates the whole chain of folders at once, which must happen before the files below can
        // be written into them.
        ForceDirectories(folder_ + u"sub/deeper");
        WriteFile(folder_ + u"a.txt", "aaaa");
        WriteFile(folder_ + u".hidden.txt", "h");
        WriteFile(folder_ + u"notes.dat", "n");
        WriteFile(folder_ + u"sub/b.txt", "bb");
        WriteFile(folder_ + u"sub/deeper/c.txt", "c");
        TZipArchive zip;
        zip.Create(folder_ + u"x.zip");
        // The order of adding matters: this member comes first, and a test below expects its
        // number within the zip to be 1.
        zip.AddMember(u"a/b.txt", "inside");
        zip.AddMember(u"../evil.txt", "no");
        zip.AddMember(u"c.dat", "dat");
        zip.Close();
        // The log lies beside the walked folder, not in it, so it never turns up among the files a
        // test lists.
        log_ = folder_ + u"../walk.log";
        DeleteFile(log_);
        SetLogFilename(log_);
        global_keeping_log = true;
    }
    // Some tests leave panic_stop set. Without the reset here, the next walk would end before it
    // listed anything.
    void TearDown() override {
        global_keeping_log = false;
        SetLogFilename(u"");
        global_panic_state = panic_no_panic;
    }
    // Gives an empty text when no log was written, so a search in it simply fails to find its
    // words.
    UnicodeString Logged() {
        TStringList lines;
        if (FileExists(log_))
            lines.LoadFromFile(log_);
        return lines.Text();
    }
    // Keeps the order of the list, so a comparison with expected names checks their order too.
    static std::vector<UnicodeString> Names(const TMySearchRecList& list) {
        std::vector<UnicodeString> v;
        for (int i = 0; i < list.Count(); ++i)
            v.push_back(list.GetAMySearchRec(i).ShortName);
        return v;
    }
    UnicodeString folder_, log_;
};

TEST_F(Walk, FilesAndZipMembersThatMatchTheMasks) {
    TPeruseDir walker(u"*.txt", u"*.*", u"*.txt", u"", u"", true, true, false, false, false, false);
    std::vector<UnicodeString> zips_started;
    auto started = [&](const UnicodeString& name) { zips_started.push_back(name); };
    walker.OnZipStartReading = TFileNameEvent::Of(started);
    TMySearchRecList list;
    EXPECT_TRUE(walker.HandleAllFilesIn(folder_, &list));
    // A member is named by the path of its zip, a backslash and its own name, and comes ahead of
    // the plain file here. notes.dat and c.dat fail the masks, and sub/b.txt is absent because
    // this call doesn't go down into subfolders.
    EXPECT_EQ(Names(list), (std::vector<UnicodeString>{folder_ + u"x.zip\\a/b.txt", u"a.txt"}));
    const TMySearchRec member = list.GetAMySearchRec(0);
    // Members count from 1; 0 marks a file that isn't in a zip.
    EXPECT_EQ(member.Number_Within_Zip, 1);
    // The size is that of the unpacked text: "inside" has 6 bytes.
    EXPECT_EQ(member.Size, 6);
    EXPECT_GT(member.DateTime, EncodeDate(2000, 1, 1));
    const TMySearchRec plain = list.GetAMySearchRec(1);
    EXPECT_EQ(plain.Number_Within_Zip, 0);
    EXPECT_EQ(plain.Size, 4);
    // Dates count in days, so 1.0 / 24 allows one hour between writing the file and this check.
    EXPECT_NEAR(plain.DateTime, Now(), 1.0 / 24);
    EXPECT_EQ(zips_started, (std::vector<UnicodeString>{u"x.zip"}));
    EXPECT_EQ(walker.ZipsExamined(), 1);
    // Of the three members only the accepted one is counted.
    EXPECT_EQ(walker.TotalFilesInZips(), 1);

    const UnicodeString log = Logged();
    // The log line carries the attribute number, so it is asked of the system here instead of
    // being written as a constant.
    const auto hidden_attr = static_cast<int32_t>(GetFileAttributesW(folder_ + u".hidden.txt"));
    EXPECT_NE(log.find(Format(u"ignoring .hidden.txt (%d)", {hidden_attr})), UnicodeString::npos)
        << Utf16ToUtf8(log);
    EXPECT_NE(log.find(u"\tfound a.txt"), UnicodeString::npos);
    EXPECT_NE(log.find(u"../evil.txt"), UnicodeString::npos); // logged, never listed
}

TEST_F(Walk, ChecksExclusionsAndTheCallerHasTheLastWord) {
    // All four files in the folder match these masks. The exclusion *.dat then removes notes.dat,
    // the callback removes a.txt, and x.zip is left out because zips aren't taken as ordinary
    // files, which leaves .hidden.txt.
    TPeruseDir walker(u"*.txt;*.dat;*.zip", u"*.*", u"*.*", u"", u"*.dat", false, false, false, false, true,
                      false);
    auto refuse_a = [](const TMySearchRec& r, bool) { return r.ShortName != u"a.txt"; };
    walker.OnCheckFileAcceptable = TCheckFileAcceptableEvent::Of(refuse_a);
    TMySearchRecList list;
    EXPECT_TRUE(walker.HandleAllFilesIn(folder_, &list));
    EXPECT_EQ(Names(list), (std::vector<UnicodeString>{u".hidden.txt"}));
    EXPECT_NE(Logged().find(u"ignoring a.txt ("), UnicodeString::npos);

    // Zips listed as ordinary files; nothing asked but the answer.
    TPeruseDir as_files(u"*.zip", u"*.*", u"", u"", u"", false, false, true, false, false, false);
    EXPECT_TRUE(as_files.HandleAllFilesIn(folder_, nullptr));
    // The result tells whether anything was found: no file here ends in .doc, so it is false.
    TPeruseDir nothing(u"*.doc", u"*.*", u"", u"", u"", false, false, false, false, false, false);
    EXPECT_FALSE(nothing.HandleAllFilesIn(folder_, nullptr));
}

TEST_F(Walk, StopRequestsEndTheWalk) {
    TPeruseDir walker(u"*.txt", u"*.*", u"*.txt", u"", u"", false, true, false, false, false, false);
    TMySearchRecList list;
    // Set before the walk starts, so neither a.txt nor x.zip is reached, though both would
    // otherwise be taken.
    global_panic_state = panic_stop;
    EXPECT_FALSE(walker.HandleAllFilesIn(folder_, &list));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(walker.ZipsExamined(), 0);
    EXPECT_NE(Logged().find(u"processing stopped"), UnicodeString::npos);
}

TEST_F(Walk, SubFoldersAtEveryDepthUnlessExcluded) {
    std::vector<UnicodeString> found;
    auto on_dir = [&](const UnicodeString& d) { found.push_back(d); };
    TPeruseDir walker(u"*.txt", u"*.*", u"", u"", u"", false, false, false, false, false, false);
    walker.OnFoundDir = TFileNameEvent::Of(on_dir);
    walker.ProcessAllSubDirectories(folder_);
    // A folder is reported before the folders inside it, and without a closing slash.
    EXPECT_EQ(found, (std::vector<UnicodeString>{folder_ + u"sub", folder_ + u"sub/deeper"}));
    EXPECT_EQ(walker.SubDirsFound(), 2);

    found.clear();
    TPeruseDir excluding(u"*.txt", u"*.*", u"", u"sub", u"", false, false, false, false, false, false);
    excluding.OnFoundDir = TFileNameEvent::Of(on_dir);
    // A closing slash makes no difference, but the whole name must match: "subway" only begins
    // with "sub" and stays in.
    EXPECT_TRUE(excluding.IsExcludedFolder(folder_ + u"sub/"));
    EXPECT_FALSE(excluding.IsExcludedFolder(folder_ + u"subway"));
    excluding.ProcessAllSubDirectories(folder_);
    // Excluding sub also cuts off sub/deeper, since the walk never enters it.
    EXPECT_TRUE(found.empty());

    found.clear();
    // Raises the stop from inside the walk, so the second folder must not be reported.
    auto stop_at_first = [&](const UnicodeString& d) {
        found.push_back(d);
        global_panic_state = panic_stop;
    };
    TPeruseDir stopping(u"*.txt", u"*.*", u"", u"", u"", false, false, false, false, false, false);
    stopping.OnFoundDir = TFileNameEvent::Of(stop_at_first);
    stopping.ProcessAllSubDirectories(folder_);
    EXPECT_EQ(found.size(), 1u);
}

TEST(TFolderful, SavedListingKeepsEveryFieldInItsLayout) {
    TFolderful folder(u"/data/texts");
    EXPECT_EQ(folder.DirName(), u"/data/texts/");
    folder.SetStarts(3);
    folder.SetEnds(9);
    folder.SetDirnum(2);
    TMySearchRec a{EncodeDate(2020, 5, 1), 100, 0x20, 0, u"a.txt"};
    TMySearchRec b{EncodeDate(2021, 1, 2), 50, 0x21, 3, u"/data/texts/x.zip\\b.txt"};
    folder.ListOfFiles()->Add(a);
    folder.ListOfFiles()->Add(b);
    // Sorting by size puts b (50) ahead of a (100), so entry 0 is b in all the checks that follow,
    // both in the raw bytes and after reading back.
    folder.fSetSort(sr_sort_by_size);
    EXPECT_EQ(folder.fGetAShortName(0), u"/data/texts/x.zip\\b.txt");

    TMemoryStream m;
    ASSERT_TRUE(folder.SaveToStream(m));
    const auto* p = static_cast<const uint8_t*>(m.Memory());
    EXPECT_EQ(p[0], sr_sort_by_size);
    // The numbers follow a single sort byte and so sit at odd offsets; memcpy reads them without
    // needing alignment.
    int32_t value = 0;
    std::memcpy(&value, p + 1, 4);
    EXPECT_EQ(value, 3);
    std::memcpy(&value, p + 9, 4);
    EXPECT_EQ(value, 2);
    std::memcpy(&value, p + 13, 4);
    EXPECT_EQ(value, 12); // "/data/texts/"
    // 17 bytes come before the folder name, which takes 12 characters of 2 bytes, so the entry
    // count is at 41.
    const int entries_at = 17 + 24;
    std::memcpy(&value, p + entries_at, 4);
    EXPECT_EQ(value, 2);
    double date = 0;
    std::memcpy(&date, p + entries_at + 4, 8);
    EXPECT_EQ(date, b.DateTime);
    int16_t number = 0;
    std::memcpy(&number, p + entries_at + 4 + 16, 2);
    EXPECT_EQ(number, 3);
    // Each entry has 20 fixed bytes, a 4-byte length and 2 bytes per character. With names of 23
    // and 5 characters that makes 41 + 4 + 70 + 34 = 149 bytes.
    EXPECT_EQ(m.Size(), entries_at + 4 + (20 + 4 + 2 * 23) + (20 + 4 + 2 * 5));

    // Starts with a different folder name, to show that reading replaces it.
    TFolderful back(u"/elsewhere");
    m.SetPosition(0);
    ASSERT_TRUE(back.ReadFromStream(m));
    EXPECT_EQ(back.fSort, sr_sort_by_size);
    EXPECT_EQ(back.Starts(), 3);
    EXPECT_EQ(back.Ends(), 9);
    EXPECT_EQ(back.dirnum(), 2);
    EXPECT_EQ(back.DirName(), u"/data/texts/");
    ASSERT_EQ(back.fGetTotalFiles(), 2);
    const TMySearchRec r = back.fGetASearchRec(0);
    EXPECT_EQ(r.DateTime, b.DateTime);
    EXPECT_EQ(r.Size, 50);
    EXPECT_EQ(r.Attr, 0x21);
    EXPECT_EQ(r.Number_Within_Zip, 3);
    EXPECT_EQ(r.ShortName, b.ShortName);
    EXPECT_TRUE(back.fGetIsZipfile(0));
    EXPECT_FALSE(back.fGetIsZipfile(1));
    EXPECT_EQ(back.fGetAFullname(1), u"/data/texts/a.txt");
    EXPECT_EQ(back.fGetASimpleSearchRec(1).Size, 100);

    // A damaged listing is refused, not half-read into a crash.
    std::string bytes(static_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size()));
    // Turns the entry count from 2 into 127 while the stream still holds two entries, so the
    // reader runs out of data.
    bytes[entries_at] = '\x7F';
    TMemoryStream bad;
    bad.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    bad.SetPosition(0);
    EXPECT_THROW(back.ReadFromStream(bad), EReadError);
}

TEST(TFolderful, AccessorsOutsideTheListAndAfterClear) {
    TFolderful folder(u"/d/");
    folder.ListOfFiles()->Add(TMySearchRec{1.0, 7, 0, 0, u"f"});
    EXPECT_EQ(folder.fGetAShortName(1), u"");
    EXPECT_EQ(folder.fGetAFullname(-1), u"");
    // A size of -1 tells a wrong index from an empty file, whose size is 0.
    EXPECT_EQ(folder.GetAFileSize(4), -1);
    EXPECT_EQ(folder.fGetASearchRec(4).Size, 0);
    EXPECT_FALSE(folder.fEmpty());
    folder.Clear();
    EXPECT_EQ(folder.fGetTotalFiles(), 0);
    EXPECT_TRUE(folder.fEmpty());
    EXPECT_EQ(folder.GetAFileSize(0), -1);
}

TEST(TFolderful, RenamingAnEntryKeepsItsNewShortName) {
    const UnicodeString dir = Utf8ToUtf16(TempFolder()) + u"/rename/";
    ForceDirectories(dir);
    WriteFile(dir + u"old.txt", "x");
    // A new.txt left by an earlier run would stand in the way of the renaming.
    DeleteFile(dir + u"new.txt");
    TFolderful folder(dir);
    folder.ListOfFiles()->Add(TMySearchRec{1.0, 1, 0, 0, u"old.txt"});
    folder.fSetAFullName(0, dir + u"new.txt");
    EXPECT_EQ(folder.fGetAShortName(0), u"new.txt");
    EXPECT_TRUE(FileExists(dir + u"new.txt"));
    // The folder "none" doesn't exist, so the file can't be moved there and the failure reaches
    // the caller.
    EXPECT_THROW(folder.fSetAFullName(0, dir + u"none/x.txt"), Exception);
}

TEST(TMySearchRecList, FindsEntriesThatShareTheSortKey) {
    TMySearchRecList list;
    for (int i = 0; i < 9; ++i)
        list.Add(TMySearchRec{double(i), 10 * (i % 3), 0, 0, Format(u"f%d", {i})});
    const TMySearchRec wanted = list.GetAMySearchRec(7);
    list.SetSort(sr_sort_by_size);
    for (int i = 1; i < list.Count(); ++i)
        EXPECT_LE(list.GetAMySearchRec(i - 1).Size, list.GetAMySearchRec(i).Size);
    const int32_t at = list.Find(wanted);
    ASSERT_GE(at, 0);
    EXPECT_EQ(list.GetAMySearchRec(at).ShortName, u"f7");
    // No entry has size 15, so the matching name and date don't help.
    EXPECT_EQ(list.Find(TMySearchRec{7.0, 15, 0, 0, u"f7"}), -1);

    list.SetSort(sr_sort_by_date);
    // Dates sort newest first: f8 leads and f7 follows at index 1, while sizes and names sort
    // upwards.
    EXPECT_EQ(list.GetAMySearchRec(0).ShortName, u"f8");
    EXPECT_EQ(list.IndexOF(wanted), 1);
    list.SetSort(sr_sort_by_name);
    EXPECT_EQ(list.GetAMySearchRec(0).ShortName, u"f0");
    EXPECT_EQ(list.Find(wanted), 7);
}

} // namespace perusedir_test
} // namespace kn
