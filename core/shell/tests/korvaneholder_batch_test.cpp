// Batch result files: results saved into the batch folder and its numbered
// sub-folders, and zipped whole or by sections; real files, real archives.
#include "core/shell/batch_procs.h"
#include "core/shell/korvaneholder.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/file_utils_folders.h"
#include "platform/rtl/dateutils.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/zip/zip_archive.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kn {
namespace {

namespace fs = std::filesystem;

// The empty braces value-initialise the record, so no field is left indeterminate before lcid is
// set.
TTextsett_rec32 SomeTextSettings() {
    TTextsett_rec32 settings{};
    settings.language_info.lcid = 1033;
    return settings;
}

// A word-list holder in small: its save writes one line naming the file.
class TSmallHolder : public TKorvaneholder {
public:
    // The null pointers and false flags leave the base class without collaborators, so the tests
    // depend only on the batch code, the global BatchProcedures record and the SaveToFile below.
    TSmallHolder() : TKorvaneholder(nullptr, nullptr, SomeTextSettings(), false, false, nullptr, nullptr) {
        MainFile.ListType = lt_word_list;
    }
    // Notes the requested path before it looks at fail_saves, so a save that fails still counts as
    // an attempt. The three numbers are ignored. The folder must already exist, because an
    // ofstream makes no folders and the call would then return false.
    bool SaveToFile(const UnicodeString& fname, std::int32_t, std::int32_t, std::int32_t) override {
        saves.push_back(fname);
        if (fail_saves)
            return false;
        std::ofstream out(Utf16ToUtf8(fname), std::ios::binary);
        // The bytes carry the file's own name, so a test can tell whose result it has found after
        // copying or zipping: t512.lst holds "result t512.lst".
        out << "result " << Utf16ToUtf8(ExtractFileName(fname));
        return static_cast<bool>(out);
    }

    // Full paths in the order SaveToFile was called, failed attempts included.
    std::vector<UnicodeString> saves;
    bool fail_saves = false;
};

// Each test works on the global BatchProcedures record, which SetUp resets and points at a
// "batch/" folder below the temporary one. A test then sets a mode or hooks, saves results through
// a TSmallHolder, zips them, and compares the record, the disk and the archive with what it
// expects. SetUp does not create the batch folder itself, so tests that need it before the first
// save make it themselves.
class BatchResultFilesTest : public UniqueTempFolderFixture {
protected:
    BatchResultFilesTest() : UniqueTempFolderFixture("batch_results") {}

    void SetUp() override {
        // The base class goes first because Root() is built from its folder_.
        UniqueTempFolderFixture::SetUp();
        BatchProcedures = TBatchProceduresRec{};
        // Has to come after the reset above: the file-name lists are reached through the record
        // that was just replaced.
        StartBatchFileLists();
        BatchProcedures.BatchRootFolder = Root();
        BatchProcedures.Delete_Results_After_Zipping = true;
        SetBatchFileStartNumberTo(0);
    }
    void TearDown() override {
        // Hooks set by a test capture its local variables by reference. Clearing the record drops
        // them, so no later save or zip can call into variables that no longer exist.
        BatchProcedures = TBatchProceduresRec{};
        UniqueTempFolderFixture::TearDown();
    }
    // A fresh folder and batch for the next case of a table.
    void StartAnotherBatch() {
        // The whole record is reset here, so a table case must set its mode, hooks and flags after
        // this call, not before. The first case of a table simply discards the folder that the
        // framework's own SetUp made.
        TearDown();
        SetUp();
    }

    // The closing slash is needed, since InRoot and the tests append names to it directly.
    UnicodeString Root() const { return Utf8ToUtf16(folder_.string()) + u"/batch/"; }
    UnicodeString InRoot(const std::string& name) const { return Root() + Utf8ToUtf16(name); }
    bool ExistsInRoot(const std::string& name) const { return fs::exists(Utf16ToUtf8(InRoot(name))); }
    void WriteInRoot(const std::string& name, const std::string& bytes) const {
        const fs::path path(Utf16ToUtf8(InRoot(name)));
        // An ofstream does not create missing folders, and names such as "0gFg7guj/a.lst" need
        // one.
        fs::create_directories(path.parent_path());
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file when the helper returns.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string ReadInRoot(const std::string& name) const {
        std::ifstream in(Utf16ToUtf8(InRoot(name)), std::ios::binary);
        // A file that is missing or cannot be opened reads as an empty string, not as an error.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The files below the batch folder, as paths relative to it.
    std::set<std::string> FilesInRoot() const {
        // Only regular files are listed, so an empty folder left behind does not show here; tests
        // that care about that ask fs::exists. Paths use forward slashes on every platform.
        std::set<std::string> files;
        const fs::path root(Utf16ToUtf8(Root()));
        // The directory iterator would throw on a missing folder; a batch folder not made yet
        // counts as empty.
        if (!fs::exists(root))
            return files;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                files.insert(entry.path().lexically_relative(root).generic_string());
        return files;
    }
    // Because the result is a set, two members of one name would collapse into one. A size equal
    // to the number of results therefore also shows that the member names differ.
    static std::set<std::string> Members(const UnicodeString& zip_name) {
        TZipArchive zip;
        zip.Open(zip_name);
        std::set<std::string> names;
        for (int64_t i = 0; i < zip.EntryCount(); ++i)
            names.insert(Utf16ToUtf8(zip.EntryName(i)));
        return names;
    }
    // Saves results for sources /texts/t1.txt .. /texts/t<count>.txt, each
    // passed its number from 1, as the batch callers do.
    void SaveResults(TSmallHolder& holder, int count) {
        // The assertion leaves only this helper when it fails; the calling test goes on. The
        // sources are never created, as the holder's save does not read them.
        for (int n = 1; n <= count; ++n)
            ASSERT_TRUE(holder.BatchSaveToTempDir(u"/texts/t" + IntToStr(n) + u".txt", n, count, 0));
    }
};

// The choice depends on the size of the whole batch, so with 512 results even the first goes into
// a sub-folder. The expected folders match the result number divided by 512 in whole numbers: 1 to
// 511 give 0 and 512 gives 1, which is why the first folder holds 511 and the second holds 1.
TEST_F(BatchResultFilesTest, From512ResultsEachNumberedSubFolderHoldsAtMost512) {
    struct Case {
        int out_of;
        TBatchMode mode;
        std::map<std::string, int> per_folder; // "" is the batch folder itself
        std::int32_t extra_folders;
    };
    const Case cases[] = {
        {511, one_batchfile_holding_individual_data, {{"", 511}}, 0},
        {512, one_batchfile_holding_individual_data, {{"0gFg7guj", 511}, {"1gFg7guj", 1}}, 2},
        {512, simple_list, {{"0gFg7guj", 511}, {"1gFg7guj", 1}}, 2},
        // The folder modes save a result per text or folder in the batch
        // folder whatever their number.
        {512, folder_batchfiles_holding_individual_data, {{"", 512}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out_of);
        SCOPED_TRACE(static_cast<int>(c.mode));
        StartAnotherBatch();
        // Set after StartAnotherBatch, which would have wiped it.
        BatchProcedures.mode = c.mode;
        std::vector<std::int32_t> progressed;
        BatchProcedures.OnProgressing = [&](std::int32_t n) { progressed.push_back(n); };
        TSmallHolder holder;
        SaveResults(holder, c.out_of);
        std::map<std::string, int> per_folder;
        // A file directly in the batch folder has an empty parent path, which is the "" key of the
        // table.
        for (const std::string& file : FilesInRoot())
            ++per_folder[fs::path(file).parent_path().string()];
        EXPECT_EQ(per_folder, c.per_folder);
        EXPECT_EQ(BatchProcedures.ExtraFoldersUsed, c.extra_folders);
        // The two lists differ: BatchTempFileNames is filled only when sub-folders are in use,
        // while BatchSavedFileNames gets an entry for each result in both layouts.
        EXPECT_EQ(BatchProcedures.BatchTempFileNames->Count(), c.extra_folders > 0 ? c.out_of : 0);
        EXPECT_EQ(BatchProcedures.BatchSavedFileNames->Count(), c.out_of);
        // One progress call is expected per saved result. This has to be an ASSERT, because back()
        // on an empty vector below would be undefined.
        ASSERT_EQ(static_cast<int>(progressed.size()), c.out_of);
        EXPECT_EQ(progressed.back(), c.out_of);
        EXPECT_EQ(holder.OneBatchFname, holder.saves.back());
    }
}

TEST_F(BatchResultFilesTest, ABatchOf512ZipsSectionBySectionIntoOneArchive) {
    BatchProcedures.mode = one_batchfile_holding_individual_data;
    TSmallHolder holder;
    SaveResults(holder, 512);
    std::vector<std::vector<int>> sections;
    BatchProcedures.OnZippingASection = [&](std::int32_t upto, std::int32_t end, bool multiple, bool last) {
        // The two flags are stored as 1 or 0, so {1, 2, 1, 0} reads: section 1 of 2, several
        // sections, not the last.
        sections.push_back({upto, end, multiple, last});
    };
    std::vector<UnicodeString> told;
    BatchProcedures.OnBatchFileNameAndMaxN = [&](const UnicodeString& name, const UnicodeString& process,
                                                 std::int32_t max_to_do) {
        told.push_back(name + u"|" + process + u"|" + IntToStr(max_to_do));
    };

    ASSERT_TRUE(holder.BatchZipFromTempDir(u".lst", u"x", 512));
    EXPECT_EQ(told, std::vector<UnicodeString>{u"x|zipping|512"});
    EXPECT_EQ(sections, (std::vector<std::vector<int>>{{1, 2, 1, 0}, {2, 2, 1, 1}}));
    // ZipsAdded counts the members stored, not the archives made: 512 here for a single zip.
    EXPECT_EQ(holder.ZipsAdded(), 512);
    TZipArchive zip;
    zip.Open(InRoot("x.zip"));
    EXPECT_EQ(zip.EntryCount(), 512);
    EXPECT_EQ(zip.Comment(), u"Kvane Batch file .lst");
    // Result 512 is the only one of the second section, so reading it back shows that this section
    // was added to the same archive with its content.
    EXPECT_EQ(zip.ReadEntry(u"t512.lst"), "result t512.lst");
    // The results, their copies and the emptied folders are gone.
    EXPECT_EQ(FilesInRoot(), std::set<std::string>{"x.zip"});
    // FilesInRoot cannot see empty folders, so the section folder and the folder of copies are
    // checked on their own.
    EXPECT_FALSE(fs::exists(Utf16ToUtf8(InRoot("0gFg7guj"))));
    EXPECT_FALSE(fs::exists(Utf16ToUtf8(InRoot("temp8632"))));
}

TEST_F(BatchResultFilesTest, KeepingResultsLeavesTheSectionsInPlaceBesideTheZip) {
    BatchProcedures.mode = one_batchfile_holding_individual_data;
    BatchProcedures.Delete_Results_After_Zipping = false;
    TSmallHolder holder;
    SaveResults(holder, 512);
    ASSERT_TRUE(holder.BatchZipFromTempDir(u".lst", u"x", 512));
    EXPECT_EQ(Members(InRoot("x.zip")).size(), 512u);
    // 512 kept results and one zip make 513, which leaves no room for leftover copies: those go
    // even when the results stay.
    EXPECT_EQ(FilesInRoot().size(), 513u);
    EXPECT_TRUE(ExistsInRoot("1gFg7guj/t512.lst"));
}

// A result whose copy for the archive fails is not in the archive: it stays
// where it was saved, and the zipping reports the failure.
TEST_F(BatchResultFilesTest, AResultThatCannotBeCopiedForTheArchiveIsKept) {
    BatchProcedures.mode = one_batchfile_holding_individual_data;
    TSmallHolder holder;
    SaveResults(holder, 512);
    // A folder where the copy of the last result would go.
    fs::create_directories(Utf16ToUtf8(InRoot("temp8632/t512.lst")));
    // The folder standing at the copy's path makes that one copy fail. The call returns false, yet
    // the archive is still written with the other 511 results.
    EXPECT_FALSE(holder.BatchZipFromTempDir(u".lst", u"x", 512));
    const std::set<std::string> members = Members(InRoot("x.zip"));
    EXPECT_EQ(members.size(), 511u);
    EXPECT_EQ(members.count("t512.lst"), 0u);
    // Deleting this result would lose it, since it is the one result the archive lacks.
    EXPECT_EQ(ReadInRoot("1gFg7guj/t512.lst"), "result t512.lst");
    // The sections copied whole are gone as usual.
    EXPECT_FALSE(ExistsInRoot("0gFg7guj/t1.lst"));
}

TEST_F(BatchResultFilesTest, TwoSourcesOfOneNameGiveTwoResultsAndTwoMembers) {
    TSmallHolder holder;
    ASSERT_TRUE(holder.BatchSaveToTempDir(u"/texts/d1/a.txt", 1, 3, 0));
    ASSERT_TRUE(holder.BatchSaveToTempDir(u"/texts/d2/a.txt", 2, 3, 0));
    // Zipping deletes the first two results, so a.lst is free again on disk. The next save must
    // still avoid that name, which means a look at the folder alone cannot decide it.
    ASSERT_TRUE(holder.BatchZipFromTempDir(u".lst", u"x", 2));
    // A third, saved after the first two were zipped away, still gets a name
    // of its own: the archive never holds two members of one name.
    ASSERT_TRUE(holder.BatchSaveToTempDir(u"/texts/d3/a.txt", 3, 3, 0));
    ASSERT_EQ(holder.saves.size(), 3u);
    EXPECT_EQ(std::set<UnicodeString>(holder.saves.begin(), holder.saves.end()).size(), 3u);
    // Only the first name is fixed; the later two merely have to differ from it and from each
    // other.
    EXPECT_EQ(holder.saves[0], InRoot("a.lst"));
    EXPECT_EQ(Members(InRoot("x.zip")).size(), 2u);

    // A new zip name: no question.
    MessageBoxTestMode boxes;
    ASSERT_TRUE(holder.BatchZipFromTempDir(u".lst", u"y", 1));
    // Only the third result goes into this zip: the two zipped earlier are not taken a second
    // time.
    EXPECT_EQ(Members(InRoot("y.zip")), std::set<std::string>{Utf16ToUtf8(ExtractFileName(holder.saves[2]))});
    EXPECT_TRUE(boxes.Transcript().empty());
}

TEST_F(BatchResultFilesTest, NamesDifferingInCaseAreTwoResults) {
    TSmallHolder holder;
    ASSERT_TRUE(holder.BatchSaveToTempDir(u"/texts/A.txt", 1, 2, 0));
    ASSERT_TRUE(holder.BatchSaveToTempDir(u"/texts/a.txt", 2, 2, 0));
    // The order matters too: each source keeps its own spelling, and the second is not given an
    // altered name to keep it apart from the first.
    EXPECT_EQ(holder.saves, (std::vector<UnicodeString>{InRoot("A.lst"), InRoot("a.lst")}));
}

TEST_F(BatchResultFilesTest, KeepingDatesGivesAResultItsSourcesDate) {
    const TDateTime source_date = EncodeDate(2019, 7, 14) + EncodeTime(9, 30, 0, 0);
    struct Case {
        bool keep_dates;
        bool dated;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.keep_dates);
        StartAnotherBatch();
        BatchProcedures.Preserve_FileDates = c.keep_dates;
        TSmallHolder holder;
        ASSERT_TRUE(holder.BatchSaveToTempDir(u"/texts/a.txt", 1, 1, source_date));
        const TDateTime saved = GetFileAge(InRoot("a.lst"));
        // TDateTime counts days, so 1.0 / 86400 is one second, which allows for file times stored
        // less finely. With keep_dates off the file carries the time of saving, far from the 2019
        // date.
        EXPECT_EQ(std::abs(saved - source_date) < 1.0 / 86400, c.dated) << saved;
    }
}

TEST_F(BatchResultFilesTest, AnExistingZipIsReplacedOnlyWhenTheUserAgrees) {
    struct Case {
        int button;
        bool replaced;
    };
    const Case cases[] = {
        {mrNo, false}, {mrNoToAll, false}, {mrCancel, false}, {mrYes, true}, {mrYesToAll, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        StartAnotherBatch();
        TZipArchive old;
        // The zip is created before any result is saved, so nothing has made the batch folder yet.
        fs::create_directories(Utf16ToUtf8(Root()));
        old.Create(InRoot("x.zip"));
        old.AddMember(u"old.lst", "the user's zip");
        // Closed before its bytes are read for the later comparison, so that the archive on disk
        // is complete.
        old.Close();
        const std::string old_bytes = ReadInRoot("x.zip");
        TSmallHolder holder;
        SaveResults(holder, 2);

        MessageBoxTestMode boxes;
        // The answer has to be queued before zipping starts, as the question is put during that
        // call.
        boxes.QueueAnswer(c.button);
        EXPECT_EQ(holder.BatchZipFromTempDir(u".lst", u"x", 2), c.replaced);
        // An ASSERT, because the next line indexes the first box.
        ASSERT_EQ(boxes.Transcript().size(), 1u);
        EXPECT_EQ(boxes.Transcript()[0].Text, u"Replace " + InRoot("x.zip") + u" with new version?");
        if (c.replaced) {
            EXPECT_EQ(Members(InRoot("x.zip")), (std::set<std::string>{"t1.lst", "t2.lst"}));
            // Agreeing does not destroy the old zip: its exact bytes live on under the .bak name.
            EXPECT_EQ(ReadInRoot("x.bak"), old_bytes);
            EXPECT_EQ(FilesInRoot(), (std::set<std::string>{"x.bak", "x.zip"}));
        } else {
            EXPECT_EQ(ReadInRoot("x.zip"), old_bytes);
            // After a refusal the results stay on disk although Delete_Results_After_Zipping is
            // on, because they reached no archive.
            EXPECT_EQ(FilesInRoot(), (std::set<std::string>{"t1.lst", "t2.lst", "x.zip"}));
            EXPECT_EQ(holder.ZipsAdded(), 0);
        }
    }
}

TEST_F(BatchResultFilesTest, ABatchZippingAfterEachFolderAddsToItsOwnZipWithoutAsking) {
    BatchProcedures.mode = folder_batchfiles_holding_folderfuls_of_data;
    // One holder serves both folders and the batch after them, so the change in behaviour further
    // down comes from the restarted lists, not from a new holder.
    TSmallHolder holder;
    {
        MessageBoxTestMode boxes; // a box would have no answer
        ASSERT_TRUE(holder.BatchSaveToTempDir(u"d1_files", 1, 2, 0));
        ASSERT_TRUE(holder.BatchZipFromTempDir(u".lst", u"x", 1));
        ASSERT_TRUE(holder.BatchSaveToTempDir(u"d2_files", 2, 2, 0));
        // x.zip exists by now, but this batch made it, so the second folder's result is added
        // beside the first without a question.
        ASSERT_TRUE(holder.BatchZipFromTempDir(u".lst", u"x", 1));
        EXPECT_TRUE(boxes.Transcript().empty());
    }
    EXPECT_EQ(Members(InRoot("x.zip")), (std::set<std::string>{"d1_files.lst", "d2_files.lst"}));
    EXPECT_EQ(FilesInRoot(), std::set<std::string>{"x.zip"});

    // The next batch finds the zip of an earlier one: it asks.
    StartBatchFileLists();
    ASSERT_TRUE(holder.BatchSaveToTempDir(u"d3_files", 1, 1, 0));
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrNo);
    EXPECT_FALSE(holder.BatchZipFromTempDir(u".lst", u"x", 1));
    EXPECT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_TRUE(ExistsInRoot("d3_files.lst"));
}

TEST_F(BatchResultFilesTest, ASectionTakesExactlyTheResultsOfItsOwnSubFolder) {
    // Results of sections 0, 1 and 10, set up directly: "0gFg7guj" and
    // "1gFg7guj" are both inside "10gFg7guj".
    for (const std::string file : {"0gFg7guj/a.lst", "1gFg7guj/b.lst", "10gFg7guj/c.lst"}) {
        WriteInRoot(file, file);
        // Entered in the list by hand, because zipping works from the recorded names and nothing
        // was saved through the holder.
        BatchProcedures.BatchTempFileNames->Add(InRoot(file));
    }
    BatchProcedures.UseExtraFolders = true;
    // Sections count from 0, so reaching folder 10 takes 11 of them; sections 2 to 9 are empty.
    BatchProcedures.ExtraFoldersUsed = 11;
    std::int32_t section = 0;
    std::map<std::string, std::vector<int>> zipped_in;
    BatchProcedures.OnZippingASection = [&](std::int32_t upto, std::int32_t, bool, bool) { section = upto; };
    BatchProcedures.OnAddingToZip = [&](const UnicodeString& file, UnicodeString&) {
        // The section hook counts from 1 and the folders from 0, hence the subtraction. Picking
        // files by a plain substring search would list c.lst under section 0 as well, because
        // "10gFg7guj" contains "0gFg7guj"; the vector would show such a double or misplaced entry.
        zipped_in[Utf16ToUtf8(ExtractFileName(file))].push_back(section - 1);
    };
    TSmallHolder holder;
    ASSERT_TRUE(holder.BatchZipFromTempDir(u".lst", u"x", 3));
    EXPECT_EQ(zipped_in,
              (std::map<std::string, std::vector<int>>{{"a.lst", {0}}, {"b.lst", {1}}, {"c.lst", {10}}}));
    EXPECT_EQ(Members(InRoot("x.zip")), (std::set<std::string>{"a.lst", "b.lst", "c.lst"}));
    EXPECT_EQ(holder.ZipsAdded(), 3);
}

// Two sections of a batch of 65,436 results, of which only a.lst and
// b.lst are on disk.
void SetUpTwoSectionsOfAHugeBatch(const UnicodeString& root) {
    for (const char16_t* file : {u"0gFg7guj/a.lst", u"1gFg7guj/b.lst"}) {
        const fs::path path(Utf16ToUtf8(root + file));
        // Also creates the batch folder, which the old zips of a later test rely on.
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << path.filename().string();
    }
    TStringList& names = *BatchProcedures.BatchTempFileNames;
    names.Add(root + u"0gFg7guj/a.lst");
    names.Add(root + u"1gFg7guj/b.lst");
    // Two names are already there, so the loop adds 65,434 more, n0.lst to n65433.lst. Their
    // folder 7gFg7guj is never created, and with two sections in use only folders 0 and 1 are
    // visited.
    for (int i = 0; names.Count() < 65436; ++i)
        names.Add(root + u"7gFg7guj/n" + IntToStr(i) + u".lst");
    BatchProcedures.UseExtraFolders = true;
    BatchProcedures.ExtraFoldersUsed = 2;
}

TEST_F(BatchResultFilesTest, MoreThan65435ResultsGiveAZipPerSection) {
    SetUpTwoSectionsOfAHugeBatch(Root());
    TSmallHolder holder;
    // 65,436 is one more than the largest batch that still goes into a single archive.
    ASSERT_TRUE(holder.BatchZipFromTempDir(u".lst", u"x", 65436));
    // The zips are numbered from 1 although the folders start at 0: folder 0 goes to x_1.zip and
    // folder 1 to x_2.zip.
    EXPECT_EQ(Members(InRoot("x_1.zip")), std::set<std::string>{"a.lst"});
    EXPECT_EQ(Members(InRoot("x_2.zip")), std::set<std::string>{"b.lst"});
    EXPECT_FALSE(ExistsInRoot("x.zip"));
    TZipArchive zip;
    zip.Open(InRoot("x_2.zip"));
    EXPECT_EQ(zip.Comment(), u"Kvane Batch file .lst");
}

TEST_F(BatchResultFilesTest, AnAnswerForAllHoldsForTheZipsOfTheLaterSections) {
    struct Case {
        int button;
        bool replaced;
    };
    for (const Case c : {Case{mrNoToAll, false}, Case{mrYesToAll, true}}) {
        SCOPED_TRACE(c.button);
        StartAnotherBatch();
        SetUpTwoSectionsOfAHugeBatch(Root());
        for (const char* zip_name : {"x_1.zip", "x_2.zip"}) {
            TZipArchive old;
            old.Create(InRoot(zip_name));
            old.AddMember(u"old.lst", "old");
            old.Close();
        }
        MessageBoxTestMode boxes;
        // Only one answer is queued for two existing zips, so a second question would have none.
        boxes.QueueAnswer(c.button);
        TSmallHolder holder;
        EXPECT_EQ(holder.BatchZipFromTempDir(u".lst", u"x", 65436), c.replaced);
        EXPECT_EQ(boxes.Transcript().size(), 1u);
        // The second zip is the telling one: no box was shown for it, so its fate follows from the
        // answer given for the first.
        EXPECT_EQ(Members(InRoot("x_2.zip")),
                  c.replaced ? std::set<std::string>{"b.lst"} : std::set<std::string>{"old.lst"});
        EXPECT_EQ(ExistsInRoot("1gFg7guj/b.lst"), !c.replaced);
    }
}

TEST_F(BatchResultFilesTest, ZippingTakesOnlyWhatTheBatchSavedAndLeavesTheUsersFiles) {
    // Shares its base name with the zip and its extension with the results, so choosing files by
    // pattern instead of by the batch's own list would take it.
    WriteInRoot("x.lst", "the user's own older list");
    WriteInRoot("notes.txt", "the user's notes");
    TSmallHolder holder;
    ASSERT_TRUE(holder.BatchSaveToTempDir(u"/texts/a.txt", 1, 2, 0));
    ASSERT_TRUE(holder.BatchSaveToTempDir(u"/texts/b.txt", 2, 2, 0));
    ASSERT_TRUE(holder.BatchZipFromTempDir(u".lst", u"x", 2));
    EXPECT_EQ(Members(InRoot("x.zip")), (std::set<std::string>{"a.lst", "b.lst"}));
    EXPECT_EQ(FilesInRoot(), (std::set<std::string>{"notes.txt", "x.lst", "x.zip"}));
    EXPECT_EQ(ReadInRoot("x.lst"), "the user's own older list");
    EXPECT_EQ(holder.ZipsAdded(), 2);
}

TEST_F(BatchResultFilesTest, TheZipHooksOfTheBatchNameAndFollowEachStoredResult) {
    TSmallHolder holder;
    SaveResults(holder, 2);
    std::vector<UnicodeString> stored;
    BatchProcedures.OnAddingToZip = [&](const UnicodeString& file, UnicodeString& stored_name) {
        stored.push_back(file);
        // The name is passed by reference, and what the hook leaves in it becomes the member's
        // name in the archive.
        stored_name = u"renamed " + stored_name;
    };
    // A set, so the test does not depend on how often progress is reported for one file.
    std::set<UnicodeString> in_progress;
    BatchProcedures.OnZipProgress = [&](const UnicodeString& file, double) { in_progress.insert(file); };
    ASSERT_TRUE(holder.BatchZipFromTempDir(u".lst", u"", 2));
    EXPECT_EQ(BatchProcedures.ZipShortFilename, u"batch .zip");
    EXPECT_EQ(stored, (std::vector<UnicodeString>{InRoot("t1.lst"), InRoot("t2.lst")}));
    // Progress names the file by its path on disk, not by the name the other hook gave the member.
    EXPECT_EQ(in_progress, (std::set<UnicodeString>{InRoot("t1.lst"), InRoot("t2.lst")}));
    EXPECT_EQ(Members(InRoot("batch .zip")), (std::set<std::string>{"renamed t1.lst", "renamed t2.lst"}));
}

TEST_F(BatchResultFilesTest, AZippedMembersResultIsSavedInsideTheBatchFolder) {
    TSmallHolder holder;
    ASSERT_TRUE(holder.BatchSaveToTempDir(u"/texts/corpus.zip\\sub/a.txt", 1, 1, 0));
    // Everything before the last separator is dropped, both the archive's path and the member's
    // folder inside it. Kept, "corpus.zip\sub" would have led to a folder of its own.
    EXPECT_EQ(holder.saves, std::vector<UnicodeString>{InRoot("a.lst")});
    EXPECT_EQ(FilesInRoot(), std::set<std::string>{"a.lst"});
}

TEST_F(BatchResultFilesTest, AResultThatCannotBeSavedIsNotRecorded) {
    struct Case {
        const char16_t* source;
        bool folder_blocked;
        bool save_fails;
    };
    // The cases fail at different points: a source whose last part is "..", a name with a control
    // character, a batch folder that cannot be made, and a save that itself returns false.
    const Case cases[] = {
        {u"/texts/corpus.zip\\..", false, false},
        {u"/texts/a\x01.txt", false, false},
        {u"/texts/a.txt", true, false},
        {u"/texts/a.txt", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.source));
        StartAnotherBatch();
        if (c.folder_blocked) {
            // A file stands where the batch folder should be made.
            WriteInRoot("blocked", "a file");
            // A folder cannot be created beneath a regular file, so making the batch folder is
            // bound to fail.
            BatchProcedures.BatchRootFolder = InRoot("blocked/batch/");
        }
        bool progressed = false;
        BatchProcedures.OnProgressing = [&](std::int32_t) { progressed = true; };
        TSmallHolder holder;
        holder.fail_saves = c.save_fails;
        EXPECT_FALSE(holder.BatchSaveToTempDir(c.source, 1, 1, 0));
        EXPECT_FALSE(progressed);
        EXPECT_EQ(BatchProcedures.BatchSavedFileNames->Count(), 0);
        EXPECT_TRUE(holder.OneBatchFname.empty());
        // Tells the early refusals from the late one: in the first three cases SaveToFile is never
        // reached, in the last it is called once and fails.
        EXPECT_EQ(holder.saves.size(), c.save_fails ? 1u : 0u);
    }
}

TEST_F(BatchResultFilesTest, AZipNameThatWouldLeaveTheBatchFolderIsRefused) {
    TSmallHolder holder;
    ASSERT_TRUE(holder.BatchSaveToTempDir(u"/texts/a.txt", 1, 1, 0));
    EXPECT_FALSE(holder.BatchZipFromTempDir(u".lst", u"../elsewhere", 1));
    // The batch folder lies directly in folder_, so "../elsewhere" would have put the zip here.
    EXPECT_FALSE(fs::exists(folder_ / "elsewhere.zip"));
    // Nothing was archived, so the result must not be deleted.
    EXPECT_TRUE(ExistsInRoot("a.lst"));
}

TEST_F(BatchResultFilesTest, AZipsMemberCountLeavesOutFolderEntries) {
    fs::create_directories(Utf16ToUtf8(Root()));
    TZipArchive zip;
    zip.Create(InRoot("two.zip"));
    // A name ending in a slash is a folder entry. The archive thus has three entries, of which two
    // count as members.
    zip.AddMember(u"sub/", "");
    zip.AddMember(u"sub/a.txt", "a");
    zip.AddMember(u"b.txt", "b");
    zip.Close();
    WriteInRoot("not.zip", "not a zip archive");
    EXPECT_EQ(TKorvaneholder::ZipMemberCount(InRoot("two.zip")), 2);
    // A file that is no archive, like a missing one, counts as 0 members instead of raising an
    // error.
    EXPECT_EQ(TKorvaneholder::ZipMemberCount(InRoot("not.zip")), 0);
    EXPECT_EQ(TKorvaneholder::ZipMemberCount(InRoot("missing.zip")), 0);
}

} // namespace
} // namespace kn
