/*
 * Exercises the chosen-files list from filling it to saving and reading it back. The plain tests
 * work on entries made by Rec, whose files need not exist, while those on the ChosenFiles fixture
 * write real files, zips and lists to a temporary folder. Stream tests build bytes by hand with
 * Header, NewTotals, Put and Append, so the stream's offsets are fixed here as well as in the
 * reader. Since adding, sorting and removing can change positions, many checks compare SortedNames
 * rather than the list order. Each test makes its own lists and shares no state with the next.
 */
#include "core/input/shared_chosen_files.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/JulianDateRoutines.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/allocation_tracking.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/win/instance.h"
#include "platform/zip/zip_archive.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

namespace kn {
namespace {

// Makes an entry that has no folder yet: FolderIndex is -1 because the folder path is passed
// separately when the entry is added. The date has a default so that two calls with the same name
// and size give exact copies, which CheckDuplicates must then find. Words is -1, a count that
// WordsAsString shows as unknown.
TChosenFileRec Rec(const char16_t* name, std::int64_t size, double date = 45000.0, std::int32_t zip_num = 0) {
    TChosenFileRec rec;
    rec.data.FolderIndex = -1;
    rec.data.Size = size;
    rec.data.FileDate = date;
    rec.data.Zip_Num = zip_num;
    rec.data.Words = -1;
    rec.ShortFileName = name;
    return rec;
}

// Names are compared by code unit, so "A" sorts before "a", and repeated names stay in the result.
// A test can therefore count the copies left without depending on the order of the list.
std::vector<UnicodeString> SortedNames(const TSharedChosenFilesClass& files) {
    std::vector<UnicodeString> names;
    for (std::int32_t i = 0; i < files.FileCount(); ++i)
        names.push_back(files.Files().Get(i).ShortFileName);
    std::sort(names.begin(), names.end());
    return names;
}

// Overwrites bytes in place, so the string must already reach at + sizeof value; nothing here
// checks that. memcpy is used because fields may lie at unaligned offsets, such as the double at
// offset 6 of an older entry.
template <typename T> void Put(std::string& bytes, std::size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}
// Callers name T explicitly because it sets the width written: passing a size_t without it would
// add eight bytes on a 64-bit build where the stream has a four-byte count.
template <typename T> void Append(std::string& bytes, T value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A chosen-texts header as the suite writes it.
std::string Header() {
    // The text field takes the 40 bytes from offset 17 to 56. The fixed part of the type name uses
    // 23 of them, which leaves 17 for the number. Unused bytes must stay zero, since a saved
    // stream is compared with all 57 bytes.
    std::string bytes(57, '\0');
    const std::string type = "KORVANE_CHOSEN_TEXTS_(" + std::to_string(CurrentSignature[tt_shell]) + ")";
    Put<std::int32_t>(bytes, 0, CurrentSignature[tt_shell]);
    Put<std::int32_t>(bytes, 8, 1);
    // The length goes in one byte ahead of the text, and no terminator is counted in it.
    bytes[16] = static_cast<char>(type.size());
    std::memcpy(bytes.data() + 17, type.data(), type.size());
    return bytes;
}

// With this 40-byte block the file count stands at 57 + 40 = 97 and the first entry at 101. The
// older stream test uses a block of 16 bytes that holds 0 at offset 12, where this one holds 2.
std::string NewTotals() {
    std::string totals(40, '\0');
    Put<std::int32_t>(totals, 12, 2);
    return totals;
}

class ChosenFiles : public TempFileFixture {
protected:
    ChosenFiles() : TempFileFixture(u"chosen_files") {}
    // Path() ends in "/"; chosen folders are kept without it.
    UnicodeString Folder() const { return ExcludeTrailingPathDelimiter(Path(u"")); }
};

// ---------------------------------------------------------------------------
// Adding files

TEST(ChosenFilesAdding, LongExtensionsAreCheckedAgainstTheThreeLetterRestriction) {
    // The restricted flag goes to the list's constructor. It refuses "c.textfile" but lets ".html"
    // and ".knencrypted" through although they are longer than three letters, while ".KNpreparsed"
    // is refused with or without it. The encrypted mark follows from the extension, whatever its
    // case.
    const struct {
        const char16_t* name;
        bool restricted;
        bool added;
        std::uint8_t encrypted;
    } cases[] = {
        {u"x.KNpreparsed", false, false, 0}, {u"x.KNpreparsed", true, false, 0},
        {u"a.html", true, true, 0},          {u"b.knencrypted", true, true, 1},
        {u"B.KNencrypted", false, true, 1},  {u"c.textfile", true, false, 0},
        {u"c.textfile", false, true, 0},     {u"d.txt", true, true, 0},
    };
    for (const auto& c : cases) {
        // A new list for each case keeps the file under test at index 0 and the expected count at
        // 0 or 1.
        TSharedChosenFilesClass files(c.restricted, nullptr, tt_devodore);
        EXPECT_EQ(files.AddedAFile(Rec(c.name, 10), u"/data"), c.added) << Utf16ToUtf8(c.name);
        if (c.added) {
            EXPECT_EQ(files.Files().Get(0).data.encrypted, c.encrypted) << Utf16ToUtf8(c.name);
        }
        EXPECT_EQ(files.FileCount(), c.added ? 1 : 0);
    }
}

// AddIfNotInAlready looks for the same file in the same folder, whereas AddedAFile takes what it
// is given. The size of 5,000,000,000 is above what 32 bits can hold (4,294,967,295), so a size or
// total cut to 32 bits would show up in the sum of 10,000,000,000.
TEST(ChosenFilesAdding, AddIfNotInAlreadyKeepsOneEntryAndAddedAFileKeepsBoth) {
    TSharedChosenFilesClass once(false, nullptr, tt_devodore);
    EXPECT_TRUE(once.AddIfNotInAlready(Rec(u"a.txt", 5'000'000'000), u"/data"));
    EXPECT_FALSE(once.AddIfNotInAlready(Rec(u"a.txt", 5'000'000'000), u"/data"));
    // Folder paths are compared with their case, so this is another file in a second folder and
    // not a copy.
    EXPECT_TRUE(once.AddIfNotInAlready(Rec(u"a.txt", 5'000'000'000), u"/Data"));
    EXPECT_EQ(once.FileCount(), 2);
    EXPECT_EQ(once.FolderCount(), 2);

    TSharedChosenFilesClass twice(false, nullptr, tt_devodore);
    EXPECT_TRUE(twice.AddedAFile(Rec(u"a.txt", 5'000'000'000), u"/data"));
    EXPECT_TRUE(twice.AddedAFile(Rec(u"a.txt", 5'000'000'000), u"/data"));
    EXPECT_EQ(twice.FileCount(), 2);
    EXPECT_EQ(twice.FolderCount(), 1);
    EXPECT_EQ(twice.TotalBytes(), 10'000'000'000);
}

// GetFolderInfo enters an unknown path and reports it as brand_new, so asking a second time gives
// the same index with the flag off. GetFolderIndex gives -1 for a path that is not in the list.
TEST(ChosenFilesAdding, FoldersDifferingOnlyInCaseAreTwoFolders) {
    TSharedChosenFilesClass files(false, nullptr, tt_devodore);
    const TChosenDirRec upper = files.GetFolderInfo(u"/data/A");
    const TChosenDirRec lower = files.GetFolderInfo(u"/data/a");
    EXPECT_TRUE(upper.brand_new && lower.brand_new);
    EXPECT_NE(upper.index, lower.index);
    EXPECT_FALSE(files.GetFolderInfo(u"/data/a").brand_new);
    EXPECT_EQ(files.GetFolderIndex(u"/data/a"), lower.index);
    EXPECT_EQ(files.GetFolderIndex(u"/DATA/a"), -1);
}

TEST(ChosenFilesDuplicates, CheckDuplicatesRemovesEveryCopyEvenBetweenOtherFilesOfTheSameSize) {
    const struct {
        // The entries come from functions because a TChosenFileRec owns its jump list through a
        // unique_ptr and cannot be copied out of an initializer list. Calling the function makes a
        // fresh record for the move into the list.
        std::vector<TChosenFileRec (*)()> files;
        std::vector<UnicodeString> left;
    } cases[] = {
        // [A, A', A'', B, C]
        {{[] { return Rec(u"A", 100); }, [] { return Rec(u"A", 100); }, [] { return Rec(u"A", 100); },
          [] { return Rec(u"B", 200); }, [] { return Rec(u"C", 50); }},
         {u"A", u"B", u"C"}},
        // [A, X, A'], all of one size
        {{[] { return Rec(u"A", 100); }, [] { return Rec(u"X", 100); }, [] { return Rec(u"A", 100); }},
         {u"A", u"X"}},
        // Equal but for date, zip member or case of the name: all kept.
        {{[] { return Rec(u"A", 100, 1.0); }, [] { return Rec(u"A", 100, 2.0); },
          [] { return Rec(u"A", 100, 1.0, 3); }, [] { return Rec(u"a", 100, 1.0); }},
         {u"A", u"A", u"A", u"a"}},
    };
    for (const auto& c : cases) {
        TSharedChosenFilesClass files(false, nullptr, tt_devodore);
        for (auto make : c.files)
            files.AddedAFile(make(), u"/data");
        // The levels are set to something other than size first, so that the MainSort check below
        // can tell whether CheckDuplicates put them back.
        files.SetSortTo({chosen_nome_arquivo, chosen_caminho, chosen_caminho});
        files.CheckDuplicates();
        EXPECT_EQ(SortedNames(files), c.left);
        EXPECT_EQ(files.MainSort(), chosen_nome_arquivo) << "the sort levels are restored";
    }
}

// A corpus of many files of one size (fixed-length records, say): every copy
// is found however far apart the two lie in the run.
TEST(ChosenFilesDuplicates, ALongRunOfOneSizeKeepsTheFirstOfEachKind) {
    // Sixty thousand names of one size form a single run. Comparing each pair in it would take
    // about 1.8 billion comparisons, so this test also becomes very slow if the search for copies
    // turns quadratic.
    constexpr int kDistinct = 60'000;
    TSharedChosenFilesClass files(false, nullptr, tt_devodore);
    std::vector<UnicodeString> expected;
    for (int i = 0; i < kDistinct; ++i) {
        const UnicodeString name = u"f" + IntToStr(i);
        files.AddedAFile(Rec(name.c_str(), 4096), u"/data");
        expected.push_back(name);
        // Every tenth file comes again later, once with another date (not a copy).
        if (i % 10 == 0 && i > 0) {
            // i / 2 is below i, so the original is already in the list, up to 29,995 names back.
            // As i goes up by 10, i / 2 goes up by 5 (f5, f10, f15), so no name is picked twice.
            const UnicodeString earlier = u"f" + IntToStr(i / 2);
            files.AddedAFile(Rec(earlier.c_str(), 4096), u"/data");
            files.AddedAFile(Rec(earlier.c_str(), 4096, 1.0), u"/data");
            // The name is expected a second time for the entry with the other date; the exact copy
            // must go. That leaves 60,000 + 5,999 = 65,999 entries after CheckDuplicates.
            expected.push_back(earlier);
        }
    }
    files.SetSortTo({chosen_nome_arquivo, chosen_caminho, chosen_caminho});
    files.CheckDuplicates();
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(SortedNames(files), expected);

    // RemoveDuplicates does not look at dates, so the 5,999 entries with another date go too and
    // 60,000 remain.
    files.RemoveDuplicates();
    // std::unique drops only neighbouring repeats, so it relies on the sort done above.
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    EXPECT_EQ(SortedNames(files), expected);
}

// The two "A" files in /data differ only in date and become one, while the "A" in /other stays
// because its folder differs. Unlike CheckDuplicates, this method does not restore the sort
// levels: size remains the main sort, so "B" with its 5 bytes comes first.
TEST(ChosenFilesDuplicates, RemoveDuplicatesIgnoresDatesAndLeavesTheListBySize) {
    TSharedChosenFilesClass files(false, nullptr, tt_devodore);
    files.AddedAFile(Rec(u"A", 100, 1.0), u"/data");
    files.AddedAFile(Rec(u"X", 100), u"/data");
    files.AddedAFile(Rec(u"A", 100, 2.0), u"/data");
    files.AddedAFile(Rec(u"A", 100), u"/other");
    files.AddedAFile(Rec(u"B", 5), u"/data");
    files.RemoveDuplicates();
    EXPECT_EQ(SortedNames(files), (std::vector<UnicodeString>{u"A", u"A", u"B", u"X"}));
    EXPECT_EQ(files.MainSort(), chosen_tamanho);
    EXPECT_EQ(files.Files().Get(0).ShortFileName, u"B");
}

// ---------------------------------------------------------------------------
// Sorting and small queries

TEST(ChosenFilesSorting, SortsOnTwoLevelsAndRandomOrderKeepsTheFiles) {
    // Folders are numbered in the order they are added, so /two is 0 and /one is 1. The folder
    // sort below goes by that number and not by the path.
    TSharedChosenFilesClass files(false, nullptr, tt_devodore);
    files.AddedAFile(Rec(u"beta", 300), u"/two");
    files.AddedAFile(Rec(u"Alpha", 100), u"/one");
    files.AddedAFile(Rec(u"gamma", 200), u"/one");
    files.AddedAFile(Rec(u"alpha2", 50), u"/two");

    files.SetSortTo({chosen_nome_arquivo, chosen_caminho, chosen_caminho});
    files.DoASort(true);
    std::vector<UnicodeString> order;
    for (std::int32_t i = 0; i < files.FileCount(); ++i)
        order.push_back(files.Files().Get(i).ShortFileName);
    EXPECT_EQ(order, (std::vector<UnicodeString>{u"Alpha", u"alpha2", u"beta", u"gamma"}));

    files.SetSortTo({chosen_caminho, chosen_tamanho, chosen_caminho});
    // The false argument turns round the first level only. Folder 1 comes before folder 0, yet
    // sizes still rise inside each: 100 and 200 in /one, then 50 and 300 in /two.
    files.DoASort(false);
    order.clear();
    for (std::int32_t i = 0; i < files.FileCount(); ++i)
        order.push_back(files.Files().Get(i).ShortFileName);
    // Folders descending (the folder added second first), sizes ascending within.
    EXPECT_EQ(order, (std::vector<UnicodeString>{u"Alpha", u"gamma", u"alpha2", u"beta"}));

    // A random order cannot be predicted, so the test can check only that no file was lost, added
    // or renamed.
    const std::vector<UnicodeString> before = SortedNames(files);
    files.SetMainSort(chosen_randomico);
    files.DoASort(true);
    EXPECT_EQ(SortedNames(files), before);
    EXPECT_TRUE(files.Has_Sorted);
}

TEST(ChosenFilesQueries, SuggestedNamesDetailsAndOutOfRangeIndexes) {
    TSharedChosenFilesClass one(false, nullptr, tt_devodore);
    one.AddedAFile(Rec(u"report.txt", 10), u"/data");
    // A single file suggests its own name without the extension. Several files give a name that
    // holds a folder's name and ends in "_files".
    EXPECT_EQ(one.SuggestedFilename(), u"report");

    int errors = 0;
    auto on_error = [&errors](void*) { ++errors; };
    TSharedChosenFilesClass two(false, TChosenFilesErrorEvent::Of(on_error), tt_devodore);
    two.AddedAFile(Rec(u"a.txt", 10), u"/corpus/news");
    two.AddedAFile(Rec(u"b.txt", 20), u"/corpus/novels");
    two.AddedAFile(Rec(u"c.txt", 30), u"/corpus/novels");
    EXPECT_TRUE(two.SuggestedFilename().ends_with(u"_files"));
    EXPECT_NE(two.SuggestedFilename().find(u"novels"), UnicodeString::npos);

    // Besides returning the record, the call sets starting_a_folder and finishing_a_folder on the
    // list. They describe the latest index asked for, so they must be read before the next call:
    // b.txt opens /corpus/novels and c.txt closes it.
    const TChosenFileDetailsFullRec b = two.GetFullFileDetails(1);
    EXPECT_EQ(b.Path, u"/corpus/novels");
    EXPECT_EQ(b.ShortFileName, u"b.txt");
    EXPECT_TRUE(two.starting_a_folder);
    EXPECT_FALSE(two.finishing_a_folder);
    two.GetFullFileDetails(2);
    EXPECT_FALSE(two.starting_a_folder);
    EXPECT_TRUE(two.finishing_a_folder);
    EXPECT_EQ(two.FullFilename(2), u"/corpus/novels/c.txt");

    // Valid indexes are 0 to 2. Index 3 raises the error event once and gives back an empty record
    // instead of failing.
    const TChosenFileDetailsFullRec beyond = two.GetFullFileDetails(3);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(beyond.basics.Size, 0);
    EXPECT_TRUE(beyond.ShortFileName.empty());
    // Delete and SetKindOfFile ignore an index past the end, and the list keeps its three files.
    two.Delete(7);
    two.SetKindOfFile(9, fc_UTF8);
    EXPECT_EQ(two.FileCount(), 3);
    // The divisions are running end points and not sizes of parts: 10 + 20 + 30 = 60 bytes cut in
    // two gives 30 and 60.
    EXPECT_EQ(two.ComputedByteDivisions(2), (std::vector<std::int64_t>{30, 60}));
}

// The empty braces zero the details, so a field the test does not set carries no stray value. The
// move changes the folder kept for the entry, and the temp folder's name is placed under the old
// folder.
TEST(ChosenFilesQueries, AdjustDetailsMovesAFileToTheTempSubFolderAndCopiesTheCounts) {
    TSharedChosenFilesClass files(false, nullptr, tt_devodore);
    files.AddedAFile(Rec(u"a.txt", 10), u"/data");
    T1ChosenFileAlteredFields details{};
    details.moved_to_temp = 1;
    details.hits = 4;
    details.wdcount = 1200;
    details.Wanted = cf_wanted;
    details.OriginalFormat = fc_UTF8;
    files.AdjustDetailsOf(0, details);
    // Index 5 is past the end of a list of one file, and the call must change nothing.
    files.AdjustDetailsOf(5, details);
    EXPECT_EQ(files.FullFilename(0), u"/data/" + GeneralRuntime1Const::KNTemp() + u"/a.txt");
    EXPECT_EQ(files.Files().Get(0).data.Words, 1200);
    EXPECT_EQ(files.Files().Get(0).data.hits, 4);
    EXPECT_EQ(files.KindOfFile(0), fc_UTF8);
    EXPECT_EQ(files.Files().Get(0).data.Size, 10);
}

TEST(ChosenFilesQueries, SetFileDateStoresTheTextDateOfFilesInTheListOnly) {
    TSharedChosenFilesClass files(false, nullptr, tt_devodore);
    files.AddedAFile(Rec(u"a.txt", 10, 45000.0), u"/data");
    files.AddedAFile(Rec(u"b.txt", 20, 45000.0), u"/data");
    // These are the nearest indexes on either side of the valid range 0 to 1. The first file's
    // text date staying at 0.0 shows that neither call reached it.
    for (const std::int32_t index : {-1, 2})
        files.SetFileDate(index, 99.0);
    files.SetFileDate(1, 2461234.5);
    EXPECT_EQ(files.TextualDateAndTime(0), 0.0);
    EXPECT_EQ(files.TextualDateAndTime(1), 2461234.5);
    EXPECT_EQ(files.Files().Get(1).data.FileDate, 45000.0) << "the file's own date stays";
}

// Folder numbers belong to one list and cannot be copied as they are. Here /two is folder 1 in the
// other list but folder 0 in this one, so CopyFrom has to find it again by its path.
TEST(ChosenFilesQueries, CopyFromAddsTheOtherFilesByFolderPathWithoutJumpPositions) {
    TSharedChosenFilesClass other(false, nullptr, tt_devodore);
    TChosenFileRec with_jumps = Rec(u"b.txt", 20);
    with_jumps.jump_to = std::make_unique<T1LongintList>();
    with_jumps.jump_to->AddOne(99);
    other.AddedAFile(Rec(u"a.txt", 10), u"/one");
    // The record owns its jump list, so it has to be moved in; with_jumps must not be used after
    // this line.
    other.AddedAFile(std::move(with_jumps), u"/two");

    TSharedChosenFilesClass files(false, nullptr, tt_devodore);
    files.AddedAFile(Rec(u"z.txt", 5), u"/two");
    files.CopyFrom(other);
    ASSERT_EQ(files.FileCount(), 3);
    EXPECT_EQ(files.FolderCount(), 2);
    EXPECT_EQ(files.FullFilename(1), u"/one/a.txt");
    EXPECT_EQ(files.FullFilename(2), u"/two/b.txt");
    EXPECT_EQ(files.Files().Get(2).data.FolderIndex, 0);
    // The copy gets an empty jump list and not a null pointer, so Count can be called on it. The
    // source keeps its own position.
    EXPECT_EQ(files.Files().Get(2).jump_to->Count(), 0);
    EXPECT_EQ(other.Files().Get(1).jump_to->Count(), 1);
    EXPECT_TRUE(other.HasJumpPlaces(1));
    // An empty list, made for a file added without one, is no jump place.
    EXPECT_FALSE(other.HasJumpPlaces(0));
    EXPECT_FALSE(files.HasJumpPlaces(2));
    EXPECT_FALSE(other.HasJumpPlaces(2)) << "past the end";
    EXPECT_EQ(files.TotalBytes(), 35);
}

// ---------------------------------------------------------------------------
// Files on disk

TEST_F(ChosenFiles, ToolAddAFileTakesExistingNonEmptyFilesOnce) {
    // Four refusals and acceptances in turn: an empty file, a missing one, a good one, and the
    // same good one again. The size of 10 is read from the disk, being the length of "some words".
    Write(u"empty.txt", "");
    Write(u"text.txt", "some words");
    TSharedChosenFilesClass files(false, nullptr, tt_devodore);
    EXPECT_FALSE(files.ToolAddAFile(Path(u"empty.txt")));
    EXPECT_FALSE(files.ToolAddAFile(Path(u"missing.txt")));
    EXPECT_TRUE(files.ToolAddAFile(Path(u"text.txt")));
    EXPECT_FALSE(files.ToolAddAFile(Path(u"text.txt")));
    ASSERT_EQ(files.FileCount(), 1);
    EXPECT_EQ(files.FullFilename(0), Path(u"text.txt"));
    EXPECT_EQ(files.Files().Get(0).data.Size, 10);
    EXPECT_EQ(files.TotalBytes(), 10);
}

// Three texts match the mask: one in the folder, one in its sub-folder and one inside the zip. The
// .doc file does not match and must not be counted.
TEST_F(ChosenFiles, FolderContentsWithSubFoldersAndZipMembersThenVanishedFilesGo) {
    Write(u"a.txt", "alpha");
    std::filesystem::create_directories(Utf16ToUtf8(Path(u"sub")));
    Write(u"sub/b.txt", "beta beta");
    Write(u"skip.doc", "not a text");
    {
        // The archive is closed and destroyed before the folder is read, so the list meets a
        // finished file on disk.
        TZipArchive zip;
        zip.Create(Path(u"c.zip"));
        zip.AddMember(u"inner/m.txt", "member text");
        zip.Close();
    }
    std::vector<UnicodeString> folders_entered;
    auto on_folder = [&folders_entered](const UnicodeString& dir) { folders_entered.push_back(dir); };
    TSharedChosenFilesClass files(false, nullptr, tt_devodore);
    files.OnFolder = TFileNameEvent::Of(on_folder);

    EXPECT_EQ(files.AddedFolderContents(Folder(), u"*.txt", true, true), 3);
    EXPECT_EQ(folders_entered.size(), 2u);
    EXPECT_EQ(SortedNames(files), (std::vector<UnicodeString>{u"a.txt", u"b.txt", u"inner/m.txt"}));
    // Zip_Num is above 0 for a member of an archive and 0 for an ordinary file. The position has
    // to be searched for because a directory is read in no fixed order.
    const auto member_index = [&files] {
        for (std::int32_t i = 0; i < files.FileCount(); ++i)
            if (files.Files().Get(i).data.Zip_Num > 0)
                return i;
        return -1;
    };
    std::int32_t member = member_index();
    ASSERT_GE(member, 0);
    // A member's folder is the path of its archive, and a backslash joins the two even where other
    // paths use "/".
    EXPECT_EQ(files.FullFilename(member), Path(u"c.zip") + u"\\inner/m.txt");
    EXPECT_EQ(files.Files().Get(member).data.Size, 11);
    EXPECT_EQ(files.TotalBytes(), 5 + 9 + 11);
    EXPECT_EQ(files.ZipsAdded(), 1);

    // The same folder again: its files are in already, its zip is read again.
    files.AddedFolderContents(Folder(), u"*.txt", true, true);
    EXPECT_EQ(files.FileCount(), 3);
    // ZipsAdded counts archives read, not archives held, so it rises to 2 while the number of
    // files stays at 3.
    EXPECT_EQ(files.ZipsAdded(), 2);
    member = member_index();

    const UnicodeString extracted = files.TempFilewithZipOpened(member);
    EXPECT_TRUE(extracted.ends_with(u"tempzip.txt"));
    EXPECT_EQ(TextFileContents(extracted), u"member text\r\n");
    // The index is one that is known not to be the member: 1 when the member is at 0, otherwise 0.
    // An ordinary file has nothing to extract and gives an empty name.
    EXPECT_TRUE(files.TempFilewithZipOpened(member == 0 ? 1 : 0).empty());

    EXPECT_EQ(files.CheckFilesExist(), 3);
    std::filesystem::remove(Utf16ToUtf8(Path(u"sub/b.txt")));
    {
        // The archive still exists but no longer holds m.txt, so finding the zip is not enough to
        // keep the entry. Together with the deleted b.txt that leaves one file of three, and the
        // return value is the number left.
        TZipArchive zip;
        zip.Create(Path(u"c.zip"));
        zip.AddMember(u"inner/other.txt", "x");
        zip.Close();
    }
    EXPECT_EQ(files.CheckFilesExist(), 1);
    EXPECT_EQ(files.Files().Get(0).ShortFileName, u"a.txt");
}

// The three members share one name and still count as three files, because each lies in a
// different archive and so in a different folder.
TEST_F(ChosenFiles, EveryZipReadWhileAddingAFolderCountsOnce) {
    for (const char16_t* name : {u"one.zip", u"two.zip", u"three.zip"}) {
        TZipArchive zip;
        zip.Create(Path(name));
        zip.AddMember(u"m.txt", "member text");
        zip.Close();
    }
    TSharedChosenFilesClass files(false, nullptr, tt_devodore);
    EXPECT_EQ(files.AddedFolderContents(Folder(), u"*.txt", false, true), 3);
    EXPECT_EQ(files.ZipsAdded(), 3);
}

TEST_F(ChosenFiles, FormatsAreFoundAndEightBitTextsConvertedToUtf16) {
    Write(u"ascii.txt", "plain text here");
    Write(u"utf8.txt", "caf\xC3\xA9 au lait");
    // The length of 8 is given because the text holds zero bytes, at which a plain literal would
    // end. The literal is split after \xFE because the "a" that follows would otherwise be read as
    // another hex digit.
    Write(u"utf16.txt", std::string("\xFF\xFE"
                                    "a\0b\0c\0",
                                    8));
    TSharedChosenFilesClass files(false, nullptr, tt_devodore);
    for (const char16_t* name : {u"utf16.txt", u"ascii.txt", u"utf8.txt"})
        files.ToolAddAFile(Path(name));
    // Each flag starts with the opposite of its expected value, so the test fails if
    // CheckForUnicode leaves one of them unset.
    bool mixed = false, utf8 = false, ansi = true;
    files.CheckForUnicode(mixed, utf8, ansi);
    EXPECT_TRUE(mixed);
    EXPECT_TRUE(utf8);
    EXPECT_FALSE(ansi);
    EXPECT_EQ(files.KindOfFile(0), fc_UTF16);
    EXPECT_EQ(files.KindOfFile(1), fc_ASCII);
    EXPECT_EQ(files.KindOfFile(2), fc_UTF8);

    // The ASCII file is converted as well as the UTF-8 one, and the file that is already UTF-16
    // stays as it is. The conversion rewrites the file on disk, not just the kind kept in the
    // list.
    files.ConvertUTF8sToUnicode(1252);
    for (std::int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(files.KindOfFile(i), fc_UTF16);
    EXPECT_EQ(FileContentsFormat(Path(u"utf8.txt")), fc_UTF16);
    EXPECT_EQ(TextFileContents(Path(u"utf8.txt")), u"caf\u00E9 au lait\r\n");
}

// ---------------------------------------------------------------------------
// The chosen-texts stream

TEST_F(ChosenFiles, SavedChoiceReadsBackInAnotherToolWithEverything) {
    // One tool saves and another reads, so the stream must not depend on the kind of list that
    // loads it. The entries have values unlike the defaults, among them a size above 32 bits, so a
    // field that is not stored shows up.
    TKNFileDetails saved(false, tt_shell);
    TChosenFileRec big = Rec(u"big.txt", 5'000'000'000, 44000.5);
    big.data.Words = 123456;
    big.data.Wanted = cf_wanted;
    big.data.KindOfFile = fc_UTF16;
    big.data.TextualDateAndTime = 2'400'000.0;
    big.data.hits = 7;
    big.jump_to = std::make_unique<T1LongintList>();
    big.jump_to->AddOne(0);
    big.jump_to->AddOne(500);
    saved.AddedAFile(std::move(big), u"/corpus/one");
    saved.AddedAFile(Rec(u"inner/m.txt", 11, 44001.0, 3), u"/corpus/two/c.zip");
    saved.Notes().Add(u"chosen for the test");
    ASSERT_TRUE(saved.SaveAllChosenToFile(Path(u"choice.chosen_texts")));

    const std::string bytes = Read(u"choice.chosen_texts");
    std::int32_t first_folder_index = 0;
    // Offset 101 is the start of the first entry: 57 bytes of header, 40 of totals and 4 for the
    // file count.
    std::memcpy(&first_folder_index, bytes.data() + 101, 4);
    EXPECT_EQ(first_folder_index, -1) << "folder 0 is stored as -1";
    EXPECT_EQ(bytes.substr(0, 57), Header());

    TKNFileDetails read(false, tt_tindral);
    // This file must be gone after the read, since loading replaces the list and does not add to
    // it.
    read.AddedAFile(Rec(u"left over.txt", 1), u"/elsewhere");
    ASSERT_EQ(read.ReadChosenFromFile(Path(u"choice.chosen_texts")), tvl_KN_Format);
    ASSERT_EQ(read.FileCount(), 2);
    EXPECT_EQ(read.FolderCount(), 2);
    EXPECT_EQ(read.TotalBytes(), 5'000'000'011);
    EXPECT_EQ(read.FullFilename(0), u"/corpus/one/big.txt");
    EXPECT_EQ(read.FullFilename(1), u"/corpus/two/c.zip\\inner/m.txt");
    const TChosenFile_BaseRec& a = read.Files().Get(0).data;
    EXPECT_EQ(a.Size, 5'000'000'000);
    EXPECT_EQ(a.Words, 123456);
    EXPECT_EQ(a.Wanted, cf_wanted);
    EXPECT_EQ(a.KindOfFile, fc_UTF16);
    EXPECT_EQ(a.FileDate, 44000.5);
    EXPECT_EQ(a.TextualDateAndTime, 2'400'000.0);
    EXPECT_EQ(a.hits, 7);
    EXPECT_GE(a.version, 2);
    EXPECT_EQ(read.Files().Get(1).data.Zip_Num, 3);
    T1LongintList* jumps = read.Files().Get(0).jump_to.get();
    ASSERT_EQ(jumps->Count(), 2);
    EXPECT_EQ(jumps->GetAValue(1), 500);
    EXPECT_EQ(read.Files().Get(1).jump_to->Count(), 0);
    ASSERT_EQ(read.Notes().Count(), 1);
    EXPECT_EQ(read.Notes()[0], u"chosen for the test");
}

// Builds the older layout byte by byte, as the present writer uses another one. The values differ
// from field to field, so a read at a wrong offset gives a wrong number and not a lucky match.
TEST_F(ChosenFiles, OlderStreamWithShortTotalsFiftyByteEntriesAndEightBitFoldersReads) {
    std::string bytes = Header();
    std::string totals(16, '\0');
    // The totals hold 1234 bytes while the one entry has 777. The final check on TotalBytes thus
    // shows that the stored total is taken over and not summed again.
    Put<std::int32_t>(totals, 0, 1234);
    Put<std::int32_t>(totals, 4, 1);
    bytes += totals;
    Append<std::int32_t>(bytes, 1);
    std::string entry(50, '\0');
    const double file_date = 40000.25;
    // Folder 0 is stored here as plain 0, whereas the newer stream stores it as -1. The zip number
    // that follows takes only 16 bits in this layout.
    Put<std::int32_t>(entry, 0, 0);
    Put<std::int16_t>(entry, 4, 2);
    Put<double>(entry, 6, file_date);
    Put<std::int32_t>(entry, 14, 777);
    Put<std::int32_t>(entry, 18, 42);
    entry[23] = cf_unwanted;
    entry[25] = fc_ANSI;
    bytes += entry;
    // The name's length is counted in UTF-16 units, so 5 stands before 10 bytes. The folder text
    // further down is eight-bit, and its length is counted in bytes.
    Append<std::int32_t>(bytes, 5);
    bytes.append("o\0l\0d\0.\0t\0", 10);
    Append<std::int32_t>(bytes, 0); // no jump-to positions
    // This byte closes the entry. In the streams without entries built in the next test, the
    // folder length follows the file count directly.
    bytes += '\0';
    const std::string folders = "/old/corpus\r\n";
    Append<std::int32_t>(bytes, static_cast<std::int32_t>(folders.size()));
    bytes += folders;
    Append<std::int32_t>(bytes, 0); // no notes
    Write(u"old.chosen_texts", bytes);

    TKNFileDetails read(false, tt_devodore);
    ASSERT_EQ(read.ReadChosenFromFile(Path(u"old.chosen_texts")), tvl_KN_Format);
    ASSERT_EQ(read.FileCount(), 1);
    EXPECT_EQ(read.FullFilename(0), u"/old/corpus\\old.t") << "member 2 of an archive named by its folder";
    const TChosenFile_BaseRec& a = read.Files().Get(0).data;
    EXPECT_EQ(a.Zip_Num, 2);
    EXPECT_EQ(a.Size, 777);
    EXPECT_EQ(a.Words, 42);
    EXPECT_EQ(a.Wanted, cf_unwanted);
    EXPECT_EQ(a.KindOfFile, fc_ANSI);
    EXPECT_EQ(a.FileDate, file_date);
    // The 50-byte entry is given no text date, so the reader works one out from the file's own
    // date.
    EXPECT_EQ(a.TextualDateAndTime, JulianDateRoutines::DateTimeToJulianAddingConst(file_date));
    EXPECT_EQ(read.TotalBytes(), 1234);
    EXPECT_EQ(read.ZipsAdded(), 1);
}

// Each stream breaks one rule, and the parts before the break are well formed so that the reader
// gets as far as the faulty value. The counts claim far more than the 100 bytes that follow:
// 2,147,483,647 files, or 1 GiB of folder names.
TEST_F(ChosenFiles, DamagedOrForeignStreamsAreRefusedWithoutLargeAllocations) {
    std::string word_list_header(57, '\0');
    Put<std::int32_t>(word_list_header, 0, CurrentSignature[tt_shell]);
    // The signature is right and only the type name differs, so checking the signature alone would
    // let this list through.
    word_list_header[16] = 9;
    std::memcpy(word_list_header.data() + 17, "Word List", 9);
    std::string other_signature = Header();
    Put<std::int32_t>(other_signature, 0, CurrentSignature[tt_shell] + 1);
    std::string too_many_files = Header() + NewTotals();
    Append<std::int32_t>(too_many_files, 0x7FFFFFFF);
    std::string huge_folders = Header() + NewTotals();
    Append<std::int32_t>(huge_folders, 0);
    Append<std::int32_t>(huge_folders, 0x40000000);
    std::string negative_notes = Header() + NewTotals();
    Append<std::int32_t>(negative_notes, 0);
    Append<std::int32_t>(negative_notes, 0);
    Append<std::int32_t>(negative_notes, -5);

    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"short header", Header().substr(0, 30)},
        {"header of another list type", word_list_header + NewTotals() + std::string(12, '\0')},
        {"another signature", other_signature + NewTotals() + std::string(12, '\0')},
        {"more files than it holds", too_many_files + std::string(100, '\0')},
        {"folders longer than the stream", huge_folders + std::string(100, '\0')},
        {"negative count of notes", negative_notes},
        {"ends inside an entry",
         Header() + NewTotals() + std::string("\x01\0\0\0", 4) + std::string(30, '\xFF')},
    };
    for (const auto& c : cases) {
        Write(u"bad.chosen_texts", c.bytes);
        TKNFileDetails read(false, tt_devodore);
        // Tracking starts after the file is written and the list is made, so it covers the read
        // alone. The limit of 64 KiB fails a reader that reserves room for a claimed count before
        // comparing it with the bytes that are there.
        test_support::LargestAllocationScope allocations;
        EXPECT_EQ(read.ReadChosenFromFile(Path(u"bad.chosen_texts")), tvl_failed) << c.what;
        EXPECT_LT(allocations.Largest(), 64u * 1024) << c.what;
    }
    TKNFileDetails read(false, tt_devodore);
    EXPECT_EQ(read.ReadChosenFromFile(Path(u"missing.chosen_texts")), tvl_failed);
}

TEST_F(ChosenFiles, AFailingSaveLeavesTheOldFileByteForByte) {
    TKNFileDetails files(false, tt_devodore);
    files.AddedAFile(Rec(u"a.txt", 10), u"/data");
    ASSERT_TRUE(files.SaveAllChosenToFile(Path(u"keep.chosen_texts")));
    const std::string old_bytes = Read(u"keep.chosen_texts");
    // Two hundred more entries make the new stream far longer than the old one plus 100 bytes, so
    // the write fails part way and not at the start.
    for (int i = 0; i < 200; ++i)
        files.AddedAFile(Rec(u"more.txt", i + 1), u"/data/more");
    {
        // The limit ends with this block, before the old file is read back.
        ScopedFileSizeLimit limit(old_bytes.size() + 100);
        EXPECT_FALSE(files.SaveAllChosenToFile(Path(u"keep.chosen_texts")));
    }
    EXPECT_EQ(Read(u"keep.chosen_texts"), old_bytes);
    // Counts the entries in the folder: one means that the failed save left no partial file beside
    // the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Utf16ToUtf8(Folder())),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ChosenFiles, TheHandOverFileLivesInThePrivateTemporaryFolder) {
    TKNFileDetails tindral(false, tt_tindral);
    EXPECT_EQ(tindral.TempFilename(), Utf8ToUtf16(TempFolder()) + u"/Tindral.chosen_texts");

    // The controller is made for the same tool as the reader, because the name of the hand-over
    // file depends on the tool. With another kind the two would not meet at one file.
    TKNFileDetails controller(false, tt_tindral);
    controller.AddedAFile(Rec(u"a.txt", 10), u"/data");
    ASSERT_TRUE(controller.SavedToTempFile());
    EXPECT_TRUE(tindral.LoadedChosenFromTempFile());
    EXPECT_EQ(tindral.FullFilename(0), u"/data/a.txt");
    // With the file gone the load fails, and it must also empty the list, which still held a.txt
    // from the load before.
    std::filesystem::remove(Utf16ToUtf8(tindral.TempFilename()));
    EXPECT_FALSE(tindral.LoadedChosenFromTempFile());
    EXPECT_EQ(tindral.FileCount(), 0);
}

// ---------------------------------------------------------------------------
// Plain lists of file names

TEST_F(ChosenFiles, PlainListLinesChooseExistingFilesWithTheirDates) {
    Write(u"a.txt", "alpha");
    Write(u"b.txt", "beta");
    // The lines cover spaces before a name, a date after it, a blank line, a file that does not
    // exist, a date before the name, and a.txt a second time. The repeat has no date and must not
    // replace 1950 from the first line, so two files remain.
    const std::string list =
        Utf16ToUtf8(u"  " + Path(u"a.txt") + u"\t1950\r\n\r\n" + Path(u"gone.txt") + u"\t1960\r\n1970\t" +
                    Path(u"b.txt") + u"\r\n" + Path(u"a.txt") + u"\r\n");
    // The upper-case extension must still be taken as a plain list, as the result tvl_txt shows.
    Write(u"list.TXT", list);

    TKNFileDetails files(false, tt_devodore);
    ASSERT_EQ(files.ReadChosenFromFile(Path(u"list.TXT")), tvl_txt);
    ASSERT_EQ(files.FileCount(), 2);
    EXPECT_EQ(files.FullFilename(0), Path(u"a.txt"));
    EXPECT_EQ(files.TextualDateAndTime(0), JulianDateRoutines::UserStrDateAndTimeParsed(u"1950"));
    EXPECT_EQ(files.TextualDateAndTime(1), JulianDateRoutines::UserStrDateAndTimeParsed(u"1970"));
    EXPECT_EQ(files.Files().Get(0).data.Size, 5);
    ASSERT_EQ(files.Notes().Count(), 1);
    EXPECT_EQ(files.Notes()[0], u"2 filename(s) loaded from " + Path(u"list.TXT"));
}

TEST_F(ChosenFiles, PlainListOfOneFileAndListsThatChooseNothing) {
    Write(u"a.txt", "alpha");
    Write(u"one.txt", Utf16ToUtf8(Path(u"a.txt") + u"\t1950\r\n"));
    Write(u"none.txt", Utf16ToUtf8(Path(u"gone.txt") + u"\r\n"));
    TKNFileDetails files(false, tt_devodore);
    ASSERT_EQ(files.ReadChosenFromFile(Path(u"one.txt")), tvl_txt);
    EXPECT_EQ(files.Notes()[0], u"1 filename(s) loaded from " + Path(u"one.txt"));
    // None of the names exists, so the read fails, and the file chosen by the list before it is
    // cleared as well.
    EXPECT_EQ(files.ReadChosenFromFile(Path(u"none.txt")), tvl_failed);
    EXPECT_EQ(files.FileCount(), 0);
    EXPECT_EQ(files.ReadChosenFromFile(Path(u"absent.txt")), tvl_failed);
}

TEST_F(ChosenFiles, WrittenPlainListReadsBackAsTheSameFiles) {
    Write(u"a.txt", "alpha");
    Write(u"b.txt", "beta");
    TKNFileDetails files(false, tt_devodore);
    files.ToolAddAFile(Path(u"a.txt"));
    files.ToolAddAFile(Path(u"b.txt"));
    ASSERT_TRUE(files.WriteAllChosenToFileAsPlainText(Path(u"names.txt")));
    // These two bytes mark UTF-16 with the low byte first. Reading the list back below shows that
    // the reader takes this form as well as the eight-bit lists above.
    EXPECT_EQ(Read(u"names.txt").substr(0, 2), "\xFF\xFE");
    TKNFileDetails again(false, tt_devodore);
    ASSERT_EQ(again.ReadChosenFromFile(Path(u"names.txt")), tvl_txt);
    EXPECT_EQ(SortedNames(again), (std::vector<UnicodeString>{u"a.txt", u"b.txt"}));
}

// ---------------------------------------------------------------------------
// Jump-to positions and texts

TEST(ChosenFilesJumps, FirstPositionIsAtLeastOneAndNextDropsTheFirst) {
    // Zero is the answer for no position, so a stored 0 is reported as 1. NextJumpPosition changes
    // the list: it drops 0 and gives 500, then drops 500 and gives 0 because nothing is left. A
    // null list also gives 0.
    T1LongintList list;
    list.AddOne(0);
    list.AddOne(500);
    EXPECT_EQ(FirstJumpPosition(&list), 1);
    EXPECT_EQ(NextJumpPosition(&list), 500);
    EXPECT_EQ(NextJumpPosition(&list), 0);
    EXPECT_EQ(FirstJumpPosition(&list), 0);
    EXPECT_EQ(FirstJumpPosition(nullptr), 0);
    EXPECT_EQ(NextJumpPosition(nullptr), 0);
}

TEST(ChosenFilesTexts, WordsAndWantedStates) {
    // A count of 0 is shown as unknown, just like -1, so a text with no words looks the same as
    // one not yet counted.
    EXPECT_EQ(TKNFileDetails::WordsAsString(0), u"??");
    EXPECT_EQ(TKNFileDetails::WordsAsString(-1), u"??");
    EXPECT_EQ(TKNFileDetails::WantedAsString(cf_unsure), u"??");
    EXPECT_EQ(TKNFileDetails::WantedAsString(cf_wanted), u"OK");
    EXPECT_EQ(TKNFileDetails::WantedAsString(cf_unwanted), u" not found");
    EXPECT_EQ(TKNFileDetails::SizeAsString(7), u"7");
    EXPECT_FALSE(AvoidDodgyRoutine(u"ZipFileExists"));
}

} // namespace
} // namespace kn
