/*
 * Tests the search for files of the same name, within one folder tree or between two. The seeker
 * reports through two callbacks bound to the fixture: one turns each duplicate into a line of
 * text, the other keeps the latest status. A line such as "0/2 F/x/a.txt" holds the position
 * within the run, the length of the run and the path below the scratch folder. A last test looks
 * names up in the sorted record list directly.
 */
#include "platform/rtl/sysutils.h"
#include "platform/win/instance.h"
#include "tools/corpuslint/file_duplicate_names_seeking.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kn {
namespace {

namespace fs = std::filesystem;

class DuplicateNamesSeeker : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::path(TempFolder()) / "dupnames";
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // The path is returned so that a test can set the file's date in the same statement.
    fs::path Write(const std::string& name, const std::string& text = "x") {
        fs::create_directories((root_ / name).parent_path());
        std::ofstream(root_ / name, std::ios::binary) << text;
        return root_ / name;
    }
    UnicodeString Path(const std::string& name) const { return Utf8ToUtf16((root_ / name).string()); }

    bool Handle(std::int32_t show_order, std::int32_t n, const TDupNamesRec& rec) {
        // Cuts the scratch folder and the slash after it, so the folder must lie below root_. What
        // is left ends with a slash, and the name is appended directly.
        const std::string folder = Utf16ToUtf8(rec.dir).substr(root_.string().size() + 1);
        reported_.push_back(std::to_string(show_order) + "/" + std::to_string(n) + " " + folder +
                            Utf16ToUtf8(rec.sr.ShortName));
        // Asks for the stop from inside the callback, while the seeker is still in the middle of a
        // run.
        if (stop_at_first_)
            seeker_.Stop();
        return true;
    }
    void Status(const UnicodeString& status) { last_status_ = status; }

    // An empty second folder selects the search within one folder. The log is cleared first, so a
    // test can search twice and compare each result alone.
    void Seek(const std::string& folder1, const std::string& folder2, bool size = false, bool date = false) {
        reported_.clear();
        seeker_.SeekNamesDuplicatesIn(Path(folder1), folder2.empty() ? UnicodeString() : Path(folder2), u"",
                                      u"*.*", nullptr, folder2.empty(), size, date, false, true, true);
    }

    fs::path root_;
    std::vector<std::string> reported_;
    UnicodeString last_status_;
    bool stop_at_first_ = false;
    // Declared last, so it is built after the members its callbacks write to and destroyed before
    // them.
    TFileDuplicateNamesSeeker seeker_{TDuplicatesHandleEvent::Of<&DuplicateNamesSeeker::Handle>(this),
                                      TDuplicatesStatusEvent::Of<&DuplicateNamesSeeker::Status>(this),
                                      nullptr};
};

// Names are compared with their case: A.TXT is no member of the run of two a.txt. One file of that
// run is redundant, though all three files are counted in the status.
TEST_F(DuplicateNamesSeeker, OneFolderReportsEachRunOfAnExactNameOnce) {
    Write("F/Sub1/a.txt");
    Write("F/sub2/a.txt");
    Write("F/sub2/A.TXT");
    Seek("F", "");
    EXPECT_EQ(reported_, (std::vector<std::string>{"0/2 F/Sub1/a.txt", "1/2 F/sub2/a.txt"}));
    EXPECT_EQ(seeker_.RedundantDuplicatesFound, 1);
    EXPECT_EQ(last_status_, u"Folder 1: 3 files perfect duplicates: 1 found (based on 3 files)");
    EXPECT_FALSE(seeker_.Processing_files);
}

TEST_F(DuplicateNamesSeeker, WithDatesOnlyThoseOfTheFirstDateAreReported) {
    // Read once, so that x and y get exactly the same date. A second reading could differ by a
    // fraction.
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(Write("F/x/a.txt"), now - std::chrono::hours(100));
    fs::last_write_time(Write("F/y/a.txt"), now - std::chrono::hours(100));
    fs::last_write_time(Write("F/z/a.txt"), now);
    Seek("F", "", false, true);
    // The run length is 2 and not 3: z has the name but another date and is left out of the count
    // too.
    EXPECT_EQ(reported_, (std::vector<std::string>{"0/2 F/x/a.txt", "1/2 F/y/a.txt"}));
    EXPECT_EQ(seeker_.RedundantDuplicatesFound, 1);
}

TEST_F(DuplicateNamesSeeker, TwoFoldersReportFolderTwosFilesOfEachFolderOneName) {
    // 5 bytes here against 9 for the two of folder two, which the second search below relies on.
    Write("one/a.txt", "12345");
    Write("one/b.txt");
    Write("two/x/a.txt", "123456789");
    Write("two/y/a.txt", "123456789");
    Write("two/b.txt");
    Seek("one", "two");
    // Each folder-1 name is looked up, the one after a found name too.
    EXPECT_EQ(reported_, (std::vector<std::string>{"0/2 two/x/a.txt", "1/2 two/y/a.txt", "0/1 two/b.txt"}));
    EXPECT_EQ(last_status_,
              u"Folder 1: 2 files ; Folder 2: 3 files perfect duplicates: 3 found (based on 2 files)");

    // Sizes are compared with the folder-2 file found, not the folder-1 one.
    Seek("one", "two", true, false);
    EXPECT_EQ(reported_, (std::vector<std::string>{"0/2 two/x/a.txt", "1/2 two/y/a.txt", "0/1 two/b.txt"}));
}

TEST_F(DuplicateNamesSeeker, StopEndsTheWalkAtTheNextStep) {
    Write("F/x/a.txt");
    Write("F/y/a.txt");
    Write("F/x/b.txt");
    Write("F/y/b.txt");
    stop_at_first_ = true;
    Seek("F", "");
    // The run being reported ends; the next name is not looked at.
    EXPECT_EQ(reported_, (std::vector<std::string>{"0/2 F/x/a.txt", "1/2 F/y/a.txt"}));
    EXPECT_FALSE(seeker_.Processing_files);
}

TEST_F(DuplicateNamesSeeker, TheRecordListFindsExactNamesOnly) {
    TDupNamesRecList list(&seeker_);
    for (const char16_t* name : {u"A.TXT", u"a.txt", u"b.txt"}) {
        // The names are added in the order they are expected to sort in, capitals before small
        // letters, so the positions checked below are 0 for A.TXT and 1 for a.txt.
        TDupNamesRec rec;
        rec.sr.ShortName = name;
        list.Add(rec);
    }
    list.SortByName();
    EXPECT_EQ(list.FoundExactSameName(u"a.txt"), 1);
    EXPECT_EQ(list.FoundExactSameName(u"A.TXT"), 0);
    // A name that differs only in case is not found, and a miss is -1.
    EXPECT_EQ(list.FoundExactSameName(u"B.txt"), -1);
}

} // namespace
} // namespace kn
