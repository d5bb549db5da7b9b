/*
 * Tests the search for files whose texts are equal or nearly so. The fixture writes small texts to
 * a scratch folder, sorts their records by size and date, runs the search with chosen limits and
 * reads the groups back through the seeker's top list. In these cases the search's result is the
 * number of members beyond each group's first, so three copies give 2 and two pairs also give 2.
 * The seeker keeps its groups between searches, so a test that searches twice calls Clear in
 * between.
 */
#include "genpack1/Useful_classes_base.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/script_copies.h"
#include "platform/win/file_services.h"
#include "platform/win/instance.h"
#include "tools/corpuslint/file_duplicate_contents_seeking.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kn {
namespace {

namespace fs = std::filesystem;

// 22 bytes and six tokens of five types, as "the" stands twice. The expected differences and
// percentages below all follow from this text and the next one.
const std::string kCat = "the cat sat on the mat";
const std::string kOtherCat = "a cat sat on the mat";

// Googletest builds a new fixture object for each test, so seeker_ and empty_ start fresh, but the
// scratch folder has a fixed name and is shared from one test to the next.
class DuplicateContentsSeeker : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::path(TempFolder()) / "dupcontents";
        // Leftovers of a run that was cut short would otherwise still be there.
        fs::remove_all(root_);
        fs::create_directories(root_);
        // The stop state is a global that outlives the fixture object, so it is set back here
        // before each search.
        global_panic_state = panic_no_panic;
    }
    void TearDown() override { fs::remove_all(root_); }

    void Write(const std::string& name, const std::string& text) {
        fs::create_directories((root_ / name).parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // anything reads their size. Binary mode keeps the line ends and signatures as given.
        std::ofstream(root_ / name, std::ios::binary) << text;
    }
    // The files, in the page's order: largest first, then oldest first.
    std::unique_ptr<TFolderEfficientFileStringlist> Files(const std::vector<std::string>& names) const {
        TFolderEfficientFileStringlist list;
        for (const std::string& name : names) {
            const UnicodeString full = Utf8ToUtf16((root_ / name).string());
            TMySimpleSearchRec rec;
            rec.ShortName = ExtractFileName(full);
            std::int64_t size = 0;
            GetFileSizeAndTime(full, size, rec.DateTime);
            rec.Size = static_cast<std::int32_t>(size);
            list.AddOne(ExcludeTrailingPathDelimiter(ExtractFilePath(full)), rec);
        }
        return SortedBySizeThenDate(list);
    }
    // The default limits let the near pair above through: its sizes differ by 9.5 % against 10,
    // its types by 16.7 % against 20.
    std::int32_t Seek(const std::vector<std::string>& names, float length = 10, float words = 20,
                      bool same_folder = false, std::int32_t start_percent = 0) {
        const auto files = Files(names);
        return seeker_.SeekDuplicateContents(0, 200, start_percent, *files, Utf8ToUtf16(root_.string()),
                                             empty_, nullptr, nullptr, nullptr, nullptr, nullptr, false,
                                             same_folder, length, words);
    }
    // A group's members as (short name, tokens, token diffs, type diffs).
    std::vector<std::tuple<std::string, int, int, int>> Group(std::int32_t g) const {
        // A group number that has no group gives an empty vector, so a failed search shows up as a
        // wrong size and not as a crash here.
        std::vector<std::tuple<std::string, int, int, int>> members;
        const TDupContentsDataList* group = seeker_.dup_contents_top_list.GetGroup(g);
        for (std::int32_t m = 0; group != nullptr && m < group->Count(); ++m) {
            const T4_longint_rec rec = group->GetAValue(m);
            // long0 is an index into the seeker's own file names, not a position in the list
            // passed to Seek.
            members.emplace_back(Utf16ToUtf8(ExtractFileName(seeker_.FilenameOfIndex(rec.long0))), rec.long1,
                                 rec.long2, rec.long3);
        }
        return members;
    }

    fs::path root_;
    TFileDuplicateContentsSeeker seeker_;
    TStringList empty_;
};

TEST_F(DuplicateContentsSeeker, IdenticalTextsMakeOneGroupWhateverTheirNumber) {
    Write("a.txt", kCat);
    Write("b.txt", kCat);
    EXPECT_EQ(Seek({"a.txt", "b.txt"}), 1);
    ASSERT_EQ(seeker_.dup_contents_top_list.Count(), 1);
    const auto pair = Group(0);
    ASSERT_EQ(pair.size(), 2u);
    for (const auto& [name, tokens, token_diffs, type_diffs] : pair) {
        EXPECT_EQ(tokens, 6) << name;
        EXPECT_EQ(token_diffs, 0) << name;
        EXPECT_EQ(type_diffs, 0) << name;
    }

    Write("c.txt", kCat);
    // Without this the count of one group below could not be put down to the second search alone.
    seeker_.Clear();
    EXPECT_EQ(Seek({"a.txt", "b.txt", "c.txt"}), 2);
    ASSERT_EQ(seeker_.dup_contents_top_list.Count(), 1);
    EXPECT_EQ(Group(0).size(), 3u);
}

// A text's copies in UTF-8 with and without the signature and in UTF-16 of
// either order are one group under the default limits, each with the
// text's own count of tokens.
TEST_F(DuplicateContentsSeeker, CopiesOfATextInEveryEncodingAreDuplicatesWithItsTokens) {
    for (const auto& sample : test_support::ScriptSamples()) {
        SCOPED_TRACE(sample.script);
        std::string text;
        // The number gives every line a token of its own kind, and the twelve lines give the text
        // enough tokens for the check below.
        for (int i = 0; i < 12; ++i)
            text += std::string(sample.line) + " " + std::to_string(i) + "\r\n";
        std::vector<std::string> names;
        for (const auto& copy : test_support::EncodedCopies(text)) {
            names.push_back(std::string(sample.script) + "_" + copy.encoding + ".txt");
            Write(names.back(), copy.bytes);
        }
        seeker_.Clear();
        // Four copies are one head and three more members. Files of earlier scripts are still in
        // the folder, but only the names passed are searched.
        EXPECT_EQ(Seek(names), 3);
        ASSERT_EQ(seeker_.dup_contents_top_list.Count(), 1);
        const auto group = Group(0);
        ASSERT_EQ(group.size(), 4u);
        for (const auto& [name, tokens, token_diffs, type_diffs] : group) {
            EXPECT_EQ(tokens, std::get<1>(group[0])) << name;
            EXPECT_GT(tokens, 12) << name;
            EXPECT_EQ(token_diffs, 0) << name;
        }
    }
}

// "the" stands twice in one text and once in the other, and "a" only in the second: two tokens
// differ, and one type, "a". The head has nothing to differ from, so it shows the values of the
// member after it.
TEST_F(DuplicateContentsSeeker, ANearDuplicateCarriesItsDifferencesAndTheHeadTheFirstOnes) {
    Write("h.txt", kCat);
    Write("c.txt", kOtherCat);
    EXPECT_EQ(Seek({"c.txt", "h.txt"}), 1);
    ASSERT_EQ(seeker_.dup_contents_top_list.Count(), 1);
    using Member = std::tuple<std::string, int, int, int>;
    // h.txt leads because its 22 bytes sort before the 20 of c.txt, although the names were passed
    // the other way round.
    EXPECT_EQ(Group(0), (std::vector<Member>{{"h.txt", 6, 2, 1}, {"c.txt", 6, 2, 1}}));
}

// The percentages come from the two texts taken together: 1 type of 6 is 16.7 %, 2 tokens of 7
// (counting "the" twice) are 28.6 %, and 2 bytes of a mean of 21 are 9.5 %. As the pair is grouped
// at a words limit of 20, that limit is not held against the token figure.
TEST_F(DuplicateContentsSeeker, LimitsThatThePairExceedsLeaveItUngrouped) {
    Write("h.txt", kCat);
    Write("c.txt", kOtherCat);
    Write("x/a.txt", kCat);
    Write("y/b.txt", kCat);
    struct Case {
        const char* what;
        std::vector<std::string> files;
        float length, words;
        bool same_folder;
    };
    // The pair differs by 16.7 % of its types and 28.6 % of its tokens, and
    // its sizes (22 and 20 bytes) by 9.5 % of their mean.
    const Case cases[] = {
        {"words diff 10", {"h.txt", "c.txt"}, 10, 10, false},
        {"length diff 5", {"h.txt", "c.txt"}, 5, 20, false},
        {"same folder", {"x/a.txt", "y/b.txt"}, 10, 20, true},
    };
    // In the first two cases one limit alone is tightened from the defaults, so that limit is what
    // keeps the pair apart.
    for (const Case& c : cases) {
        seeker_.Clear();
        EXPECT_EQ(Seek(c.files, c.length, c.words, c.same_folder), 0) << c.what;
        EXPECT_EQ(seeker_.dup_contents_top_list.Count(), 0) << c.what;
    }
    // Without "same folder" the two folders' copies are one group.
    seeker_.Clear();
    EXPECT_EQ(Seek({"x/a.txt", "y/b.txt"}), 1);
}

// The two empty files are equal byte for byte, yet the result counts only the pair a and b. The
// empty ones go to the list handed to the search.
TEST_F(DuplicateContentsSeeker, EmptyFilesAreNamedAndNeverGrouped) {
    Write("a.txt", kCat);
    Write("b.txt", kCat);
    Write("e.txt", "");
    Write("f.txt", "");
    EXPECT_EQ(Seek({"a.txt", "b.txt", "e.txt", "f.txt"}), 1);
    // An assertion and not an expectation, since the lines below index the list.
    ASSERT_EQ(empty_.Count(), 2);
    EXPECT_EQ(ExtractFileName(empty_[0]), u"e.txt");
    EXPECT_EQ(ExtractFileName(empty_[1]), u"f.txt");
    ASSERT_EQ(seeker_.dup_contents_top_list.Count(), 1);
    EXPECT_EQ(Group(0).size(), 2u);
}

TEST_F(DuplicateContentsSeeker, TheStartPercentageSkipsHeadsButNotCandidates) {
    const std::string big(100, 'w');
    // "alpha " and 94 letters make 100 bytes, and "gamma " with 44 letters makes 50. The first
    // pair therefore fills the first half of the sorted list, and the sizes are too far apart for
    // the pairs to mix.
    Write("a.txt", "alpha " + big.substr(6));
    Write("b.txt", "alpha " + big.substr(6));
    Write("c.txt", "gamma " + big.substr(56));
    Write("d.txt", "gamma " + big.substr(56));
    EXPECT_EQ(Seek({"a.txt", "b.txt", "c.txt", "d.txt"}, 10, 20, false, 50), 1);
    ASSERT_EQ(seeker_.dup_contents_top_list.Count(), 1);
    // The pair a and b would be a group too, but its head lies before the 50 % mark.
    EXPECT_EQ(std::get<0>(Group(0)[0]), "c.txt");
}

TEST_F(DuplicateContentsSeeker, TheGlobalStopStateEndsTheSearch) {
    Write("a.txt", kCat);
    Write("b.txt", kCat);
    // Set after SetUp, which would have reset it. The same two files give 1 when no stop is asked
    // for.
    global_panic_state = panic_stop_asap;
    EXPECT_EQ(Seek({"a.txt", "b.txt"}), 0);
    // SetUp resets the state for this fixture only, and other tests of the program may read it.
    global_panic_state = panic_no_panic;
}

TEST_F(DuplicateContentsSeeker, RowsMapToGroupsAndKeepMovesWithinAGroup) {
    // The longer texts have 31 bytes against 22, about 34 % of the mean, so the length limit of 10
    // keeps the two pairs in separate groups.
    Write("a.txt", kCat + " and more");
    Write("b.txt", kCat + " and more");
    Write("c.txt", kCat);
    Write("d.txt", kCat);
    EXPECT_EQ(Seek({"a.txt", "b.txt", "c.txt", "d.txt"}), 2);
    ASSERT_EQ(seeker_.dup_contents_top_list.Count(), 2);
    // One entry per member, group after group: rows 0 and 1 belong to group 0, rows 2 and 3 to
    // group 1.
    EXPECT_EQ(seeker_.row_to_toplist_numbers, (std::vector<std::int32_t>{0, 0, 1, 1}));
    EXPECT_EQ(seeker_.GroupOfRow(3), 1);
    EXPECT_EQ(seeker_.GroupOfRow(4), -1);
    EXPECT_EQ(seeker_.GroupOfRow(-1), -1);
    EXPECT_EQ(seeker_.FilenameOfIndex(-1), u"");
    EXPECT_EQ(seeker_.FilenameOfIndex(seeker_.fnames.Count()), u"");

    // Row 3 is the second member of group 1, so that group now keeps member 1 while group 0 stays
    // at its head. Group 2 does not exist and gives -1.
    seeker_.SetKeepNumber(3);
    EXPECT_EQ(seeker_.dup_contents_top_list.GetWhichToKeep(1), 1);
    EXPECT_EQ(seeker_.dup_contents_top_list.GetWhichToKeep(0), 0);
    EXPECT_EQ(seeker_.dup_contents_top_list.GetWhichToKeep(2), -1);

    const TDuplicateContentsListWithKeepInt& groups = seeker_.dup_contents_top_list;
    // Members after the head are marked with dots, the head is not. Member 2 is past the end of
    // the pair and gives empty texts.
    EXPECT_TRUE(groups.DupContentsFilename(0, 1).starts_with(u"\u00B7\u00B7\u00B7\u00B7 /"));
    EXPECT_FALSE(groups.DupContentsFilename(0, 0).starts_with(u"\u00B7"));
    EXPECT_EQ(groups.DupContentsFilename(0, 2), u"");
    EXPECT_EQ(groups.DupContentsTokenCountAsText(0, 2), u"");
}

TEST_F(DuplicateContentsSeeker, SortingOrdersGroupsByTheHeadsValuesThenNames) {
    Write("a.txt", kCat + " and more");
    Write("b.txt", kCat + " and more");
    Write("h.txt", kCat);
    Write("c.txt", kOtherCat);
    EXPECT_EQ(Seek({"a.txt", "b.txt", "h.txt", "c.txt"}), 2);
    // By token differences, larger first: the near pair leads.
    EXPECT_EQ(std::get<0>(Group(0)[0]), "h.txt");
    // The pair a and b has eight tokens, the near pair six.
    seeker_.Sort(dcs_token_count);
    EXPECT_EQ(std::get<0>(Group(0)[0]), "a.txt");
    seeker_.Sort(dcs_head_file);
    EXPECT_EQ(std::get<0>(Group(0)[0]), "a.txt");
    // The near pair differs by one type, the equal pair by none, and the larger value leads.
    seeker_.Sort(dcs_type_diff);
    EXPECT_EQ(std::get<0>(Group(0)[0]), "h.txt");
}

TEST(DuplicateContentsOrder, LargestFirstThenOldestByTheSizeOnDisk) {
    const fs::path root = fs::path(TempFolder()) / "duporder";
    // A failed assertion below returns before the folder is removed at the end, so the next run
    // has to clear it first.
    fs::remove_all(root);
    fs::create_directories(root);
    std::ofstream(root / "small.txt") << "ab";
    std::ofstream(root / "new.txt") << "abcd";
    std::ofstream(root / "old.txt") << "abcd";
    const auto when = fs::last_write_time(root / "new.txt");
    // Both four-byte files were just written, so the age is set by hand. This has to come before
    // the loop, which reads the dates into the records.
    fs::last_write_time(root / "old.txt", when - std::chrono::hours(48));
    TFolderEfficientFileStringlist list;
    // The files are added in the reverse of the expected order, so a sort that did nothing would
    // fail.
    for (const char* name : {"small.txt", "new.txt", "old.txt"}) {
        const UnicodeString full = Utf8ToUtf16((root / name).string());
        TMySimpleSearchRec rec;
        rec.ShortName = ExtractFileName(full);
        std::int64_t size = 0;
        GetFileSizeAndTime(full, size, rec.DateTime);
        // The search record's size says nothing here.
        rec.Size = -1;
        list.AddOne(Utf8ToUtf16(root.string()), rec);
    }
    const auto sorted = SortedBySizeThenDate(list);
    ASSERT_EQ(sorted->Count(), 3);
    EXPECT_EQ(ExtractFileName(sorted->GetFullFilename(0)), u"old.txt");
    EXPECT_EQ(ExtractFileName(sorted->GetFullFilename(1)), u"new.txt");
    EXPECT_EQ(ExtractFileName(sorted->GetFullFilename(2)), u"small.txt");
    fs::remove_all(root);
}

} // namespace
} // namespace kn
