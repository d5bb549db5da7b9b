/*
 * Builds a small folder tree on disk for each test, walks it with TFileAndDirIterator and compares
 * what was listed. The settings go in first; IterateFindingFiles then gathers the files folder by
 * folder, and names, records and sizes are read back by folder index. ProcessAllFilesFound passes
 * that gathered list to the event handlers, and BuildDetailedList makes a sorted list from it, so
 * both need a finished walk. The fixture's Found does the walk and returns the names relative to
 * the test folder.
 */
#include "platform/testing/temp_file_fixture.h"
#include "platform/win/file_services.h"
#include "platform/zip/zip_archive.h"
#include "suite/file_and_dir_iterator.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace kn {
namespace {

// F: a.txt, b.TXT, README, .hidden.txt, sub/c.txt, moved/d.txt and z.zip
// holding m.txt.
class FileAndDirIteratorTest : public TempFileFixture {
protected:
    FileAndDirIteratorTest() : TempFileFixture(u"iterator_F") {}
    void SetUp() override {
        TempFileFixture::SetUp();
        // Each file gets 6 bytes and the zip member below gets 8; the size checks in the tests
        // rely on these lengths. The names cover an upper-case extension, a name without a dot and
        // a hidden file.
        for (const char16_t* name : {u"a.txt", u"b.TXT", u"README", u".hidden.txt"})
            Write(name, "text\r\n");
        std::filesystem::create_directories(Utf16ToUtf8(Path(u"sub")));
        std::filesystem::create_directories(Utf16ToUtf8(Path(u"moved")));
        Write(u"sub/c.txt", "text\r\n");
        Write(u"moved/d.txt", "text\r\n");
        TZipArchive zip;
        zip.Create(Path(u"z.zip"));
        zip.AddMember(u"m.txt", "member\r\n");
        zip.Close();
    }
    // The full names found, relative to F, in listing order.
    std::vector<std::string> Found(TFileAndDirIterator& it) {
        it.SetHeadDir(Head());
        it.IterateFindingFiles();
        std::vector<std::string> names;
        for (std::int32_t f = 0; f < it.FolderCount(); ++f)
            for (const UnicodeString& name : it.fGetOneFolderful(f))
                names.push_back(Utf16ToUtf8(name.substr(folder_.size())));
        return names;
    }
    // folder_ ends in a separator, which the head folder is given without. Found cuts names by the
    // full length of folder_, so they come out with no leading separator.
    UnicodeString Head() const { return folder_.substr(0, folder_.size() - 1); }
};

TEST_F(FileAndDirIteratorTest, MasksSubFoldersAndZipMembersButNeverHiddenFiles) {
    TFileAndDirIterator it;
    it.SetFileMask(u"*.txt");
    it.SetIncludeSubFolders(true);
    it.SetReadZipfiles(true);
    EXPECT_EQ(Found(it),
              (std::vector<std::string>{"a.txt", "b.TXT", "z.zip\\m.txt", "moved/d.txt", "sub/c.txt"}));
    EXPECT_EQ(it.FilesFound(), 5);
    // The head folder, moved and sub. A zip member is listed in the folder that holds its archive,
    // so z.zip does not count as a folder.
    EXPECT_EQ(it.FoldersFound(), 3);
    // Past the end there is nothing.
    EXPECT_TRUE(it.fGetOneFolderful(it.FolderCount()).empty());

    TFileAndDirIterator excluding;
    excluding.SetFileMask(u"*.txt");
    excluding.SetIncludeSubFolders(true);
    excluding.SetExcludedDirs(u"moved");
    EXPECT_EQ(Found(excluding), (std::vector<std::string>{"a.txt", "b.TXT", "sub/c.txt"}));

    TFileAndDirIterator masked;
    masked.SetFileMask(u"*.txt");
    masked.SetIncludeSubFolders(true);
    // The mask is in upper case and still shuts out the folder moved, so case is ignored here as
    // it is for file masks.
    masked.SetExcludedSubFolderMask(u"M*");
    EXPECT_EQ(Found(masked), (std::vector<std::string>{"a.txt", "b.TXT", "sub/c.txt"}));
}

// A caller takes each file's size and date from the walk instead of asking
// the disk again: the whole size, also past 32 bits (a sparse file costs no
// disk), and a zip member's from its archive.
TEST_F(FileAndDirIteratorTest, EachFileComesWithTheSizeAndDateTheWalkSaw) {
    namespace fs = std::filesystem;
    constexpr std::uintmax_t kPast32Bits = (std::uintmax_t{1} << 32) + 7;
    Write(u"big.txt", "");
    fs::resize_file(Utf16ToUtf8(Path(u"big.txt")), kPast32Bits);
    // An older date for one file makes its record differ from the others, so dates given to the
    // wrong file would show.
    fs::last_write_time(Utf16ToUtf8(Path(u"a.txt")),
                        fs::file_time_type::clock::now() - std::chrono::hours(50));
    TFileAndDirIterator it;
    it.SetFileMask(u"*.txt");
    it.SetReadZipfiles(true);
    ASSERT_EQ(Found(it), (std::vector<std::string>{"a.txt", "b.TXT", "big.txt", "z.zip\\m.txt"}));
    EXPECT_EQ(it.FolderFileSizes(0),
              (std::vector<std::int64_t>{6, 6, static_cast<std::int64_t>(kPast32Bits), 8}));
    const std::vector<TMySimpleSearchRec>& records = it.FolderRecords(0);
    ASSERT_EQ(records.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        // Neither start value can be a real result, so a call that left them untouched would not
        // match the records.
        std::int64_t size = -1;
        TDateTime written = -1;
        ASSERT_TRUE(GetFileSizeAndTime(it.fGetOneFolderful(0)[i], size, written));
        EXPECT_EQ(records[i].DateTime, written) << i;
        // A record's Size keeps just the low 32 bits: for big.txt, 2^32 + 7 becomes 7. Callers
        // that need the whole size have to take it from FolderFileSizes.
        EXPECT_EQ(records[i].Size, static_cast<std::int32_t>(static_cast<std::uint32_t>(size & 0xFFFFFFFF)))
            << i;
    }
    TZipArchive zip;
    zip.Open(Path(u"z.zip"));
    TZipEntryDetails member;
    ASSERT_TRUE(zip.EntryDetails(0, member));
    EXPECT_EQ(records[3].DateTime, member.DateTime);
    // Sub-folders were not asked for, so folder 0 is the only one. An index outside the range
    // gives an empty list.
    EXPECT_TRUE(it.FolderRecords(1).empty());
    EXPECT_TRUE(it.FolderFileSizes(-1).empty());
}

// A walk of names only lists what a walk that looks at each file lists,
// with no records or sizes; each file is handed on with an empty record.
TEST_F(FileAndDirIteratorTest, ANamesOnlyWalkListsTheSameFilesWithoutLookingAtThem) {
    for (const bool zips : {false, true}) {
        SCOPED_TRACE(zips);
        TFileAndDirIterator looking, names_only;
        for (TFileAndDirIterator* it : {&looking, &names_only}) {
            it->SetFileMask(u"*.txt");
            it->SetIncludeSubFolders(true);
            it->SetReadZipfiles(zips);
        }
        names_only.SetNamesOnly(true);
        const std::vector<std::string> listed = Found(names_only);
        // Both iterators have the same settings apart from the names-only switch, so a difference
        // in the lists can come only from that.
        EXPECT_EQ(listed, Found(looking));
        std::vector<std::string> handed;
        auto on_file = [&](const UnicodeString& name, const TMySimpleSearchRec& record) {
            handed.push_back(Utf16ToUtf8(name.substr(folder_.size())));
            EXPECT_TRUE(record.ShortName.empty() && record.Size == 0 && record.DateTime == 0);
        };
        names_only.OnFile = TIteratorFileEvent::Of(on_file);
        names_only.ProcessAllFilesFound();
        EXPECT_EQ(handed, listed);
        // Records and sizes are empty here although the folder has names, so code that indexes
        // them in step with the names must check for this mode first.
        for (std::int32_t f = 0; f < names_only.FolderCount(); ++f)
            EXPECT_TRUE(names_only.FolderRecords(f).empty() && names_only.FolderFileSizes(f).empty());
    }
}

TEST_F(FileAndDirIteratorTest, LinksAndEntriesThatAreNoFilesAreNotListed) {
    namespace fs = std::filesystem;
    // The link's name fits the mask and its target is an ordinary file, yet it is left out.
    // Following the linked folder below would list sub/c.txt a second time.
    fs::create_symlink(Utf16ToUtf8(Path(u"a.txt")), Utf16ToUtf8(Path(u"link.txt")));
    fs::create_directory_symlink(Utf16ToUtf8(Path(u"sub")), Utf16ToUtf8(Path(u"linked")));
    // Opening a pipe for reading can block until something writes to it, so an entry like this
    // must be skipped by its type even though its name fits the mask.
    ASSERT_EQ(mkfifo(Utf16ToUtf8(Path(u"pipe.txt")).c_str(), 0600), 0);
    TFileAndDirIterator it;
    it.SetFileMask(u"*.txt");
    it.SetIncludeSubFolders(true);
    EXPECT_EQ(Found(it), (std::vector<std::string>{"a.txt", "b.TXT", "moved/d.txt", "sub/c.txt"}));
}

// Names on disk need not be UTF-8: each is listed under a name of its own
// that leads back to exactly that file, with the size the walk saw.
TEST_F(FileAndDirIteratorTest, NamesThatAreNotUtf8AreListedAsThemselves) {
    namespace fs = std::filesystem;
    const std::string root = Utf16ToUtf8(folder_);
    fs::create_directories(root + "n\xE9");
    // The second name holds the character that a lossy conversion would put in place of the first
    // name's stray byte, so the two would then become one. The contents have different lengths, 7,
    // 21 and 3 bytes, so a size also tells which file was reached.
    const struct {
        std::string name, bytes;
    } files[] = {
        {"a\xE9.txt", "latin-1"},
        {"a\xEF\xBF\xBD.txt", "replacement character"},
        {"caf\xE9.txt", "caf"},
    };
    for (const auto& f : files)
        std::ofstream(root + "n\xE9/" + f.name, std::ios::binary) << f.bytes;
    TFileAndDirIterator it;
    it.SetFileMask(u"*.txt");
    // The head folder's own name is not valid UTF-8 either, so the converted name must lead back
    // to the same folder.
    it.SetHeadDir(Utf8ToUtf16(root + "n\xE9"));
    it.IterateFindingFiles();
    ASSERT_EQ(it.FolderCount(), 1);
    const std::vector<UnicodeString> found = it.fGetOneFolderful(0);
    ASSERT_EQ(found.size(), std::size(files));
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(Utf16ToUtf8(found[i]), root + "n\xE9/" + files[i].name) << i;
        std::int64_t size = -1;
        TDateTime written = 0;
        ASSERT_TRUE(GetFileSizeAndTime(found[i], size, written)) << i;
        EXPECT_EQ(size, static_cast<std::int64_t>(files[i].bytes.size())) << i;
        EXPECT_EQ(it.FolderFileSizes(0)[i], size) << i;
    }
    // Two equal names would make one of the files unreachable.
    EXPECT_NE(found[0], found[1]);
}

TEST_F(FileAndDirIteratorTest, StarDotStarAlsoFitsNamesWithoutADotAndZipsStayFilesUnlessRead) {
    TFileAndDirIterator it;
    it.SetFileMask(u"*.*");
    EXPECT_EQ(Found(it), (std::vector<std::string>{"README", "a.txt", "b.TXT", "z.zip"}));
    // The earlier settings stay in force and a second walk starts a new list: each file appears
    // once, with only the hidden one added.
    it.SetIncludeHidden(true);
    EXPECT_EQ(Found(it), (std::vector<std::string>{".hidden.txt", "README", "a.txt", "b.TXT", "z.zip"}));
}

TEST_F(FileAndDirIteratorTest, ProcessingReportsEachFolderWithItsCountBeforeItsFiles) {
    TFileAndDirIterator it;
    it.SetFileMask(u"*.txt");
    it.SetIncludeSubFolders(true);
    // Called for the walk alone; without it there would be nothing to process.
    Found(it);
    std::vector<std::string> events;
    auto relative = [&](const UnicodeString& name) {
        // The head folder is reported without its final separator and is thus shorter than
        // folder_. Cutting it at that length would make substr throw, so it is shown as a dot.
        return name.size() < folder_.size() ? std::string(".") : Utf16ToUtf8(name.substr(folder_.size()));
    };
    auto on_folder = [&](const UnicodeString& folder, std::int32_t files) {
        events.push_back("folder " + relative(folder) + " " + std::to_string(files));
    };
    auto on_file = [&](const UnicodeString& name, const TMySimpleSearchRec& record) {
        events.push_back("file " + relative(name) + " " + std::to_string(record.Size));
    };
    auto on_progress = [&](std::int32_t percent) {
        events.push_back("percent " + std::to_string(percent));
        return true;
    };
    it.OnFolderBeingProcessed = TIteratorFolderCountEvent::Of(on_folder);
    it.OnFile = TIteratorFileEvent::Of(on_file);
    it.OnFilesProgress = TIteratorPercentEvent::Of(on_progress);
    it.ProcessAllFilesFound();
    // The percentage counts files over the whole walk and comes after each file: one of four is
    // 25. A folder's line gives its own count, before its first file.
    const std::vector<std::string> expected{"folder . 2",         "file a.txt 6", "percent 25",
                                            "file b.TXT 6",       "percent 50",   "folder moved 1",
                                            "file moved/d.txt 6", "percent 75",   "folder sub 1",
                                            "file sub/c.txt 6",   "percent 100"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(it.FilesProcessed(), 4);
}

TEST_F(FileAndDirIteratorTest, StopInsideThePerFileEventEndsTheWalkAfterTheCurrentFile) {
    TFileAndDirIterator it;
    it.SetFileMask(u"*.txt");
    it.SetIncludeSubFolders(true);
    Found(it);
    std::vector<std::string> files;
    auto on_file = [&](const UnicodeString& name, const TMySimpleSearchRec&) {
        files.push_back(Utf16ToUtf8(ExtractFileName(name)));
        // The second file is already being handled when Stop is called. It still counts as
        // processed, which gives 2 of the 4 files, and the folders that follow are not entered.
        if (files.size() == 2)
            it.Stop();
    };
    it.OnFile = TIteratorFileEvent::Of(on_file);
    it.ProcessAllFilesFound();
    EXPECT_EQ(files, (std::vector<std::string>{"a.txt", "b.TXT"}));
    EXPECT_EQ(it.FilesProcessed(), 2);
}

TEST_F(FileAndDirIteratorTest, TheDetailedListIsSortedByDateOldestFirst) {
    namespace fs = std::filesystem;
    // One reading of the clock serves all four files, so the gaps between them are exact. The
    // dates run against the order of the names and are set before the walk, which is when they are
    // recorded.
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(Utf16ToUtf8(Path(u"a.txt")), now - std::chrono::hours(1));
    fs::last_write_time(Utf16ToUtf8(Path(u"b.TXT")), now - std::chrono::hours(3));
    fs::last_write_time(Utf16ToUtf8(Path(u"sub/c.txt")), now - std::chrono::hours(2));
    fs::last_write_time(Utf16ToUtf8(Path(u"moved/d.txt")), now);
    TFileAndDirIterator it;
    it.SetFileMask(u"*.txt");
    it.SetIncludeSubFolders(true);
    Found(it);
    it.BuildDetailedList(ss_date, ss_none);
    TFolderEfficientFileStringlist& list = it.DetailedList();
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < list.Count(); ++i)
        names.push_back(Utf16ToUtf8(list.GetFullFilename(i).substr(folder_.size())));
    EXPECT_EQ(names, (std::vector<std::string>{"b.TXT", "sub/c.txt", "a.txt", "moved/d.txt"}));
    // This empties the walk's folders and the detailed list together, so the sorted list does not
    // outlast the files it was made from.
    it.Clear(true);
    EXPECT_EQ(it.FolderCount(), 0);
    EXPECT_EQ(it.DetailedList().Count(), 0);
}

} // namespace
} // namespace kn
