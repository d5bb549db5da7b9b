// The batch record: its zip name, its default hooks and the safe name of a
// batch result.
#include "core/shell/batch_procs.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

// The batch record is one program-wide object, so it is replaced by a fresh one before and after
// each test; otherwise a zip name, a flag or a list would carry over into the next.
class BatchProcsTest : public testing::Test {
protected:
    void SetUp() override { BatchProcedures = TBatchProceduresRec{}; }
    void TearDown() override { BatchProcedures = TBatchProceduresRec{}; }
};

TEST_F(BatchProcsTest, TheZipNameIsTheNameGivenOrTheBatchFormatAndEndsInZip) {
    struct Case {
        const char16_t* given;
        const char16_t* zip_name;
    };
    // The ending is recognised in capitals too, so OLD.ZIP does not gain a second one, and a name
    // already given with it stays as it is.
    const Case cases[] = {
        {u"", u"batch .zip"},
        {u"x", u"x.zip"},
        {u"x.zip", u"x.zip"},
        {u"OLD.ZIP", u"OLD.ZIP"},
        // A folder name with a dot in it still gives a zip.
        {u"corpus.v2", u"corpus.v2.zip"},
        {u"d1 cluster lists", u"d1 cluster lists.zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.given));
        SetBatchZipName(c.given);
        EXPECT_EQ(BatchProcedures.ZipShortFilename, c.zip_name);
    }
}

// The field has the opposite sense to the argument of the setter: true for the temporary folder
// stores false.
TEST_F(BatchProcsTest, UsingTheTemporaryFolderMeansComputationsAreNotInPlace) {
    SetUseTempDir(true);
    EXPECT_FALSE(BatchProcedures.Computations_In_Place_Not_temp_dir);
    SetUseTempDir(false);
    EXPECT_TRUE(BatchProcedures.Computations_In_Place_Not_temp_dir);
}

TEST_F(BatchProcsTest, WithoutAWindowEveryHookCanBeCalledAndLeavesTheStoredNameAsProposed) {
    TBatchProceduresRec batch;
    UnicodeString stored = u"sub/a.lst";
    // This is an ASSERT so that the test stops here rather than go on to call a hook that is not
    // set.
    ASSERT_TRUE(batch.OnAddingToZip && batch.OnZipProgress && batch.OnBatchFileNameAndMaxN &&
                batch.OnZippingASection && batch.OnProgressing);
    // The stored name is passed as a variable that a hook may change; the check further down shows
    // that the default hook does not.
    batch.OnAddingToZip(u"/b/sub/a.lst", stored);
    batch.OnZipProgress(u"/b/sub/a.lst", 50.0);
    batch.OnBatchFileNameAndMaxN(u"x", u"zipping", 3);
    batch.OnZippingASection(1, 2, true, false);
    batch.OnProgressing(7);
    EXPECT_EQ(stored, u"sub/a.lst");
    EXPECT_EQ(batch.mode, simple_list);
    EXPECT_EQ(batch.BatchTempFileNames, nullptr);
}

TEST_F(BatchProcsTest, StartingTheListsGivesANewBatchEmptyLists) {
    StartBatchFileLists();
    // Each list gets an entry, so the counts of 0 below can only come from the second start.
    BatchProcedures.BatchTempFileNames->Add(u"/b/0gFg7guj/a.lst");
    BatchProcedures.BatchSavedFileNames->Add(u"/b/0gFg7guj/a.lst");
    BatchProcedures.BatchZipsWritten->Add(u"/b/x.zip");
    StartBatchFileLists();
    ASSERT_NE(BatchProcedures.BatchTempFileNames, nullptr);
    ASSERT_NE(BatchProcedures.BatchSavedFileNames, nullptr);
    EXPECT_EQ(BatchProcedures.BatchTempFileNames->Count(), 0);
    EXPECT_EQ(BatchProcedures.BatchSavedFileNames->Count(), 0);
    ASSERT_NE(BatchProcedures.BatchZipsWritten, nullptr);
    EXPECT_EQ(BatchProcedures.BatchZipsWritten->Count(), 0);
}

TEST_F(BatchProcsTest, AResultIsNamedAfterTheSourcesLastPartAndNeverLeavesItsFolder) {
    struct Case {
        const char16_t* source;
        const char16_t* result; // empty: refused
    };
    // Both slashes part a path, so a text inside a zip is named after its own last part, and only
    // the last extension is replaced: "a b.c.txt" gives "a b.c.lst". Refused are an empty last
    // part, "." and "..", and names with control characters such as a line feed or 0x7F.
    const Case cases[] = {
        {u"/texts/d1/a.txt", u"/b/a.lst"},
        {u"/texts/d1/corpus.zip\\sub/a.txt", u"/b/a.lst"},
        {u"/texts/corpus.zip\\sub\\deeper\\b.txt", u"/b/b.lst"},
        {u"notes", u"/b/notes.lst"},
        {u"d1_files", u"/b/d1_files.lst"},
        {u"/texts/a b.c.txt", u"/b/a b.c.lst"},
        {u"", u""},
        {u"/texts/", u""},
        {u"/texts/corpus.zip\\", u""},
        {u"/texts/corpus.zip\\..", u""},
        {u"/texts/corpus.zip\\sub/.", u""},
        {u"..", u""},
        {u"/texts/a\nb.txt", u""},
        {u"/texts/a\x01.txt", u""},
        {u"/texts/a\x7F.txt", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.source));
        EXPECT_EQ(BatchResultFileName(u"/b", c.source, u".lst"), c.result);
        // The folder may end in a slash or not; the result has one slash either way.
        EXPECT_EQ(BatchResultFileName(u"/b/", c.source, u".lst"), c.result);
    }
    // An empty folder is refused as well, even with a good source name.
    EXPECT_EQ(BatchResultFileName(u"", u"a.txt", u".lst"), u"");
}

} // namespace
} // namespace kn
