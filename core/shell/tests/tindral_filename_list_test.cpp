// The source texts of a zudedevance: lookups by row and by original file
// number, the saved rows of every version, files checked on disk, sorting
// and renaming.
#include "core/shell/tindral_filename_list.h"
#include "genpack1/JulianDateRoutines.h"
#include "genpack1/Useful_classes.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/file_utils_folders.h"
#include "genpack3/headingsU.h"
#include "platform/rtl/classes.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/win/programs.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kn {
namespace tindral_filename_list_test {

std::unique_ptr<TTindralFilenamelist> NewList() {
    return CreateKNList<TTindralFilenamelist>(nullptr, 0);
}

// Rows named in order, each with its own original number, size and date.
std::unique_ptr<TTindralFilenamelist> ListOf(const std::vector<UnicodeString>& names) {
    auto list = NewList();
    // Row i gets size 100 + i, a Julian date of 2450000 + i and original number i, so sizes and
    // dates rise with the rows. Later expectations lean on these values, such as the size of 100
    // for a first row.
    for (std::size_t i = 0; i < names.size(); ++i)
        list->Add(new TTindralFilenameEntry(list.get(), 100 + std::int64_t(i), names[i],
                                            2450000.0 + double(i), 3, fc_UTF16, std::int32_t(i)));
    return list;
}

// Reads by row, not by original number, so the result shows the order the rows stand in now, after
// any sort or merge.
std::vector<UnicodeString> Names(const TTindralFilenamelist& list) {
    std::vector<UnicodeString> names;
    for (std::int32_t i = 0; i < list.Count(); ++i)
        names.push_back(list.GetFullFilename(i, false));
    return names;
}

// Saves to memory, rewinds and reads into a fresh list. The list is not const because saving
// changes it: its version number moves to the one written. The final position must equal the size,
// so a read that stops short or leaves a row's bytes behind fails here, whichever test called it.
std::unique_ptr<TTindralFilenamelist> SavedAndRead(TTindralFilenamelist& list) {
    TMemoryStream stream;
    EXPECT_TRUE(list.SaveToStream(stream));
    stream.SetPosition(0);
    auto read = NewList();
    EXPECT_TRUE(read->ReadFromStream(stream));
    EXPECT_EQ(stream.Position(), stream.Size());
    return read;
}

// ---------------------------------------------------------------------------
// Identity and lookups

TEST(TindralFilenames, NamesDifferingOnlyInCaseStayTwoFilesThroughAMerge) {
    auto list = ListOf({u"/d/A.txt"});
    auto other = ListOf({u"/d/a.txt"});
    ASSERT_TRUE(list->MergeWith(*other));
    // MergeWith moves the rows across: the source list ends up empty, and its rows follow those
    // already there.
    EXPECT_EQ(other->Count(), 0);
    EXPECT_EQ(Names(*list), (std::vector<UnicodeString>{u"/d/A.txt", u"/d/a.txt"}));
    EXPECT_EQ(list->IndexOfAFilename(u"/d/A.txt", false), 0);
    EXPECT_EQ(list->IndexOfAFilename(u"/d/a.txt", false), 1);
    EXPECT_EQ(list->IndexOfAFilename(u"/D/a.txt", false), -1);
    // Even with cs_anyhow this lookup tells the two names apart: it answers row 1, not row 0,
    // whose name differs only in case.
    EXPECT_EQ(list->Find_WordStr(u"/d/a.txt", cs_anyhow), 1);
}

TEST(TindralFilenames, SortingByNameIgnoresCaseAndKeepsEachNameFindable) {
    auto list = ListOf({u"/d/b.txt", u"/d/a.txt", u"/d/C.txt", u"/d/A.txt"});
    list->DoAlphabeticalAscendingSort();
    // Upper and lower case compare equal at first, so C follows b. The tie between A.txt and a.txt
    // is settled with the capital first, and not by the earlier order, in which a.txt stood ahead
    // of A.txt.
    EXPECT_EQ(Names(*list), (std::vector<UnicodeString>{u"/d/A.txt", u"/d/a.txt", u"/d/b.txt", u"/d/C.txt"}));
    for (const UnicodeString name : {u"/d/a.txt", u"/d/A.txt", u"/d/C.txt"})
        EXPECT_EQ(list->GetFullFilename(list->Find_WordStr(name, cs_anyhow), false), name);
    // C.txt is in the list, but a name that differs from it in case must not be found, or two
    // files could be taken for one.
    EXPECT_EQ(list->Find_WordStr(u"/d/c.txt", cs_anyhow), -1);
}

TEST(TindralFilenames, AfterASortByDateLookupsByOriginalNumberFollowTheRows) {
    // Dates run against the original order, so the sort reverses the rows.
    auto list = NewList();
    const std::vector<UnicodeString> names{u"/d/t0.txt", u"/d/t1.txt", u"/d/t2.txt", u"/d/t3.txt"};
    // Row k is dated 2460000 - k, which makes t3 the oldest. An ascending sort therefore gives t3,
    // t2, t1, t0, and original number k ends in row 3 - k.
    for (std::int32_t k = 0; k < 4; ++k)
        list->Add(new TTindralFilenameEntry(list.get(), 10, names[k], 2460000.0 - k, 3, fc_UTF16, k));
    // The table of original numbers is made before the sort, which then has to carry it along with
    // the rows. Without this step, lookups by original number would have no table to follow.
    list->EnsureOrderTableAllocated();
    list->Set1Sort(main_sort, 3);
    list->DoASort(3, 0, list->Count() - 1);

    EXPECT_EQ(Names(*list),
              (std::vector<UnicodeString>{u"/d/t3.txt", u"/d/t2.txt", u"/d/t1.txt", u"/d/t0.txt"}));
    // Written by original number after the sort: number 1 is t1, which now stands in row 2, so the
    // hits must land there and not in row 1.
    list->SetHits(1, true, 77);
    for (std::int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(list->GetFullFilename(k, true), names[k]) << k;
        EXPECT_EQ(list->GetEntryRec(k, true).zero_based_filename_num, k);
    }
    EXPECT_EQ(list->GetEntryRec(2, false).hits_this_file, 77) << "original 1 is now row 2";
    // With true the answer is the original number as well, so t1 gives 1 although its row is 2.
    EXPECT_EQ(list->IndexOfAFilename(u"/d/t1.txt", true), 1);
}

TEST(TindralFilenames, SortingByNameOrWordsReordersRowsAndTheOriginalNumbersFollow) {
    struct Case {
        std::int32_t column;
        std::vector<std::int32_t> originals; // row order after the sort
    };
    const std::vector<UnicodeString> names{u"/d/c.txt", u"/d/a.txt", u"/d/b.txt"};
    const std::int32_t words[] = {20, 30, 10};
    // The names run c, a, b, so by name the rows hold originals 1, 2, 0; column 0 is expected to
    // give that order too. Column 2 sorts by words: 10, 20, 30 belong to originals 2, 0, 1.
    const Case cases[] = {{1, {1, 2, 0}}, {0, {1, 2, 0}}, {2, {2, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        // Each case starts from a new list, so that the order left by one sort cannot help or hide
        // the next.
        auto list = ListOf(names);
        for (std::int32_t k = 0; k < 3; ++k)
            list->SetWordsInSourceFile(k, false, words[k]);
        list->EnsureOrderTableAllocated();
        list->Set1Sort(main_sort, c.column);
        list->DoASort(c.column, 0, list->Count() - 1);
        // The table is indexed by row and holds the original number, so it must equal the expected
        // row order exactly.
        EXPECT_EQ(list->OriginalFilenumbers, c.originals);
        for (std::int32_t k = 0; k < 3; ++k)
            EXPECT_EQ(list->GetFullFilename(k, true), names[k]) << k;
    }
}

TEST(TindralFilenames, NumbersOutsideTheListGiveNeutralAnswersAndChangeNothing) {
    auto list = ListOf({u"/d/a.txt", u"/d/b.txt"});
    list->EnsureOrderTableAllocated();
    for (const bool original : {false, true}) {
        SCOPED_TRACE(original);
        // The values cover one below the range, the first past the end of a list of two, and one
        // far outside. Each is tried both as a row and as an original number.
        for (const std::int32_t n : {-1, 2, 1000}) {
            EXPECT_EQ(list->GetAFileStatus(n, original), fs_unknown);
            EXPECT_FALSE(list->GetStillInZudedevance(n, original));
            EXPECT_EQ(list->GetFullFilename(n, original), u"");
            const TTindralFilenameEntryRecPlus rec = list->GetEntryRec(n, original);
            EXPECT_EQ(rec.file_size, 0);
            EXPECT_EQ(rec.words_in_source_file, 0);
            // The setters must drop a number they cannot place. The rows are read afterwards to
            // see that neither a neighbour nor the last row took the value.
            list->SetHits(n, original, 5);
            list->SetWordsInSourceFile(n, original, 5);
            list->SetAFileStatus(n, original, fs_moved);
        }
    }
    for (std::int32_t row = 0; row < 2; ++row) {
        EXPECT_EQ(list->GetEntryRec(row, false).hits_this_file, 0);
        // A row whose words were never set holds -1, while the record for an invalid number holds
        // 0, so the two remain distinguishable.
        EXPECT_EQ(list->GetEntryRec(row, false).words_in_source_file, -1);
        EXPECT_EQ(list->GetAFileStatus(row, false), fs_exists);
    }
}

TEST(TindralFilenames, AnOriginalNumberNoRowHoldsFindsNothing) {
    auto list = ListOf({u"/d/a.txt", u"/d/b.txt", u"/d/c.txt"});
    list->SetOriginalFilenumber(0);
    list->SetOriginalFilenumber(1);
    // The number is written straight into the entry, past the list's own methods, and before the
    // table is made. That leaves 2 held by no row.
    static_cast<TTindralFilenameEntry*>(list->Get(2))->fData.zero_based_filename_num = 7;
    list->SetOriginalFilenumber(5); // not a row: ignored
    list->EnsureOrderTableAllocated();
    EXPECT_EQ(list->OriginalFilenumbers, (std::vector<std::int32_t>{0, 1, 7}));
    EXPECT_EQ(list->GetFullFilename(2, true), u"") << "2 lies in the table and no row holds it";
    EXPECT_EQ(list->GetFullFilename(7, true), u"") << "7 lies past the table: taken as a row";
    EXPECT_EQ(list->GetFullFilename(1, true), u"/d/b.txt");
}

// A number held by several rows means the first of them, also after the
// table is made again; code holding the list base reaches the statuses.
TEST(TindralFilenames, AnOriginalNumberMeansTheFirstRowHoldingItAsTheTableChanges) {
    auto list = ListOf({u"/d/a.txt", u"/d/b.txt", u"/d/c.txt", u"/d/d.txt"});
    // Number 2 is held by rows 0 and 2 and must mean row 0; number 3 is held by none, though it is
    // smaller than the table's size of four.
    const std::int32_t numbers[] = {2, 0, 2, 1};
    for (std::int32_t row = 0; row < 4; ++row)
        static_cast<TTindralFilenameEntry*>(list->Get(row))->fData.zero_based_filename_num = numbers[row];
    list->EnsureOrderTableAllocated();
    EXPECT_EQ(list->GetFullFilename(2, true), u"/d/a.txt");
    EXPECT_EQ(list->GetFullFilename(0, true), u"/d/b.txt");
    EXPECT_EQ(list->GetFullFilename(1, true), u"/d/d.txt");
    EXPECT_EQ(list->GetFullFilename(3, true), u"") << "3 lies in the table and no row holds it";

    // Row 0 gives up number 2 for 3. Once the table is made again, 2 must pass to the next holder,
    // row 2, and 3 must find row 0; an answer kept from the earlier lookups would fail both.
    static_cast<TTindralFilenameEntry*>(list->Get(0))->fData.zero_based_filename_num = 3;
    list->EnsureOrderTableAllocated();
    EXPECT_EQ(list->GetFullFilename(2, true), u"/d/c.txt");
    EXPECT_EQ(list->GetFullFilename(3, true), u"/d/a.txt");

    TKNBaseDataClass& base = *list;
    // Through the base class, original number 3 must still be translated to row 0. Row 2, which
    // answers to number 2, keeps its status.
    base.SetAFileStatus(3, true, fs_moved);
    EXPECT_EQ(base.GetAFileStatus(0, false), fs_moved);
    EXPECT_EQ(base.GetAFileStatus(2, true), fs_exists);

    // A table cut short without the list knowing is caught by its size.
    list->OriginalFilenumbers.resize(2);
    EXPECT_EQ(list->GetFullFilename(0, true), u"/d/b.txt");
    EXPECT_EQ(list->GetFullFilename(1, true), u"") << "1 is in the shorter table, held by no row";
}

// ---------------------------------------------------------------------------
// Saved rows

TEST(TindralFilenames, RowsRoundTripWithEveryFieldAndMarkTheOriginalNumbersKnown) {
    auto list = ListOf({u"/d/a.txt", u"/d/b.txt"});
    list->SetWordsInSourceFile(0, false, 1234);
    list->SetHits(1, false, 9);
    list->SetStillInZudedevance(1, false, true);
    list->SetVersionNumber(12);
    auto read = SavedAndRead(*list);
    // The number set to 12 reads 22 after the save, on the saved list as well as on the one read
    // back, since a save writes the current layout and not the one the list came from.
    EXPECT_EQ(list->GetVersionNumber(), 22);
    EXPECT_EQ(read->GetVersionNumber(), 22);
    ASSERT_EQ(Names(*read), Names(*list));
    EXPECT_TRUE(read->OriginalFilenumbersKnown);
    for (std::int32_t row = 0; row < 2; ++row) {
        const TTindralFilenameEntryRecPlus a = list->GetEntryRec(row, false);
        const TTindralFilenameEntryRecPlus b = read->GetEntryRec(row, false);
        EXPECT_EQ(b.words_in_source_file, a.words_in_source_file);
        EXPECT_EQ(b.file_size, a.file_size);
        EXPECT_EQ(b.TextualDateAndTime, a.TextualDateAndTime);
        EXPECT_EQ(b.hits_this_file, a.hits_this_file);
        EXPECT_EQ(b.StillInZudedevance, a.StillInZudedevance);
        EXPECT_EQ(b.KindOfFile, a.KindOfFile);
        EXPECT_EQ(b.version, a.version);
        EXPECT_EQ(b.zero_based_filename_num, a.zero_based_filename_num);
    }
}

// A text under the program's folder is saved by the folder's macro, so
// that the list reads back wherever the program is installed; others keep
// their names. The folder is looked up once a save and forgotten after it.
TEST(TindralFilenames, ATextInTheProgramsFolderIsSavedByTheFolderMacroAndReadsBackWhole) {
    const UnicodeString inside = ProgramFolder() + u"texts/a.txt";
    // The same text stands in rows 0 and 2 to show that the folder, looked up once, still serves a
    // later row after one outside it.
    auto list = ListOf({inside, u"/d/b.txt", inside});
    TMemoryStream stream;
    ASSERT_TRUE(list->SaveToStream(stream));
    EXPECT_TRUE(list->ProgramFolderWhileSaving().empty());
    const std::string bytes(static_cast<const char*>(stream.Memory()),
                            static_cast<std::size_t>(stream.Size()));
    // Gives the bytes of the text as they lie in memory, two for each unit, so that a name can be
    // searched for in the raw stream.
    const auto utf16 = [](const std::u16string& text) {
        return std::string(reinterpret_cast<const char*>(text.data()), 2 * text.size());
    };
    const std::string macro = utf16(user_dir_const + u"/texts/a.txt");
    const std::size_t first = bytes.find(macro);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(bytes.find(macro, first + 1), std::string::npos) << "each row by the macro";
    // The full path must be nowhere in the stream, since a single row saved with it would tie the
    // list to this installation.
    EXPECT_EQ(bytes.find(utf16(inside)), std::string::npos);
    EXPECT_NE(bytes.find(utf16(u"/d/b.txt")), std::string::npos);
    EXPECT_EQ(Names(*SavedAndRead(*list)), Names(*list));
}

// The fixed start of a row in these layouts: the status in byte 0, three zero bytes, then the word
// count as a 32-bit integer at byte 4.
std::string Head(std::uint8_t status, std::int32_t words) {
    std::string bytes(8, '\0');
    bytes[0] = char(status);
    std::memcpy(&bytes[4], &words, 4);
    return bytes;
}

// A 32-bit count of UTF-16 units, not of bytes, followed by the units. For /d/a.txt that is a
// count of 8 and 16 bytes of text, 20 bytes in all.
std::string StreamString(const std::u16string& text) {
    std::string bytes(4, '\0');
    const auto n = std::int32_t(text.size());
    std::memcpy(bytes.data(), &n, 4);
    bytes.append(reinterpret_cast<const char*>(text.data()), 2 * text.size());
    return bytes;
}

// Fields other than the size and original number are zero. The record is copied whole with its
// padding, 112 bytes, a size the expectations on unread and missing bytes depend on.
std::string Additional(std::int64_t size, std::int32_t original) {
    TTindralFilenameEntryAdditionalRec rec{};
    rec.file_size = size;
    rec.zero_based_filename_num = original;
    return std::string(reinterpret_cast<const char*>(&rec), sizeof rec);
}

TEST(TindralFilenames, EachStoredVersionReadsItsOwnRowLayout) {
    struct Case {
        std::int32_t version;
        std::string bytes;
        bool ok;
        std::int64_t size; // file_size read
        std::int64_t left; // bytes the row leaves unread
        TKNFilestatus status = fs_exists;
    };
    // Stands for whatever follows the row in a real stream, so the count of bytes left shows where
    // the reading stopped.
    const std::string tail = "TAIL";
    // Version 10 has a length byte and one-byte characters, and nothing after the name. Version 11
    // has the UTF-16 name but leaves the additional record unread: 112 bytes plus the 4 of the
    // tail make 116. Version 12 reads that record too. The refused rows lack one byte of the
    // record, stop inside the head, or claim 0x3fffffff units with two bytes left.
    const Case cases[] = {
        {10,
         Head(1, 50) +
             std::string("\x05"
                         "a.txt",
                         6) +
             tail,
         true, 0, 4},
        {11, Head(1, 50) + StreamString(u"/d/a.txt") + Additional(999, 3) + tail, true, 0, 116},
        {12, Head(1, 50) + StreamString(u"/d/a.txt") + Additional(999, 3) + tail, true, 999, 4},
        // A status byte that names no status reads as unknown.
        {12, Head(9, 50) + StreamString(u"/d/a.txt") + Additional(999, 3) + tail, true, 999, 4, fs_unknown},
        {12, Head(1, 50) + StreamString(u"/d/a.txt") + Additional(999, 3).substr(0, 111), false, 0, 0},
        {12, Head(1, 50).substr(0, 5), false, 0, 0},
        // A name count far beyond the bytes left is refused before any
        // allocation is made for it.
        {12, Head(1, 50) + std::string("\xff\xff\xff\x3f", 4) + "ab", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        auto list = NewList();
        // The entry learns the layout from its list, so the version must be set before the entry
        // reads.
        list->SetVersionNumber(c.version);
        TTindralFilenameEntry entry(list.get());
        TMemoryStream stream;
        stream.Write(c.bytes.data(), std::int64_t(c.bytes.size()));
        stream.SetPosition(0);
        EXPECT_EQ(entry.ReadFromStream(stream), c.ok);
        // After a refused read nothing is expected of the entry's fields.
        if (!c.ok)
            continue;
        EXPECT_EQ(entry.fData.words_in_source_file, 50);
        EXPECT_EQ(entry.filestatus(), c.status);
        EXPECT_EQ(entry.FullFilename(), c.version == 10 ? u"a.txt" : u"/d/a.txt");
        // For version 11 this is 0 although the bytes hold 999, because the record carrying the
        // size is not read.
        EXPECT_EQ(entry.fData.file_size, c.size);
        EXPECT_EQ(stream.Size() - stream.Position(), c.left);
        // Original numbers are stored in the additional record, so they count as known only from
        // version 12 on.
        EXPECT_EQ(list->OriginalFilenumbersKnown, c.version >= 12);
    }
}

// ---------------------------------------------------------------------------
// Files on disk

class TindralFilesOnDisk : public TempFileFixture {
protected:
    TindralFilesOnDisk() : TempFileFixture(u"tindral_filename_list") {}
    void SetUp() override {
        TempFileFixture::SetUp();
        // The network setting lives in the shared record, which has to be set up before the
        // setting can be read and kept for TearDown.
        SetupSharedbufSharing();
        saved_unc_ = GetUNCNetworkFilesChecking();
    }
    void TearDown() override {
        SetUNCNetworkFilesChecking(saved_unc_);
        TempFileFixture::TearDown();
    }
    void Delete(std::u16string_view name) { std::filesystem::remove(Utf16ToUtf8(Path(name))); }

    bool saved_unc_ = false;
};

TEST_F(TindralFilesOnDisk, AListWhoseTextsAreGoneReadsFalsoAndOneTextLeftMakesItVerdadeiro) {
    Write(u"a.txt", "alpha");
    Write(u"b.txt", "beta");
    auto list = ListOf({Path(u"a.txt"), Path(u"b.txt"), Path(u"gone/c.txt")});

    // The rows were built as existing and are saved that way, so the moved status found later must
    // come from a fresh look at the disk.
    Delete(u"a.txt");
    Delete(u"b.txt");
    // Cleared first, so that the value read below can only have been set by finding that no text
    // is left.
    SetNewChoiceOfTextFiles(tt_tindral, false);
    auto none = SavedAndRead(*list);
    EXPECT_EQ(none->TextFilesStillInPlace(), falso);
    for (std::int32_t row = 0; row < none->Count(); ++row)
        EXPECT_EQ(none->GetAFileStatus(row, false), fs_moved) << row;
    EXPECT_TRUE(GetNewChoiceOfTextFiles(tt_tindral));

    // One text of three is back, which is enough for verdadeiro; the other two rows still read as
    // moved.
    Write(u"b.txt", "beta");
    auto one = SavedAndRead(*list);
    EXPECT_EQ(one->TextFilesStillInPlace(), verdadeiro);
    EXPECT_EQ(one->GetAFileStatus(0, false), fs_moved);
    EXPECT_EQ(one->GetAFileStatus(1, false), fs_exists);
    EXPECT_EQ(one->GetAFileStatus(2, false), fs_moved);
    EXPECT_EQ(one->FilesStillExisting(true), 1);
}

TEST_F(TindralFilesOnDisk, AZipMemberIsInPlaceWhileItsArchiveIs) {
    // Two bytes do not make a readable archive, so what is checked is that the archive file is
    // there, not that it holds the member named after the backslash.
    Write(u"texts.zip", "PK");
    auto list = ListOf({Path(u"texts.zip") + u"\\a.txt", Path(u"gone.zip") + u"\\b.txt"});
    EXPECT_EQ(list->FilesStillExisting(true), 1);
    EXPECT_EQ(list->GetAFileStatus(0, false), fs_exists);
    EXPECT_EQ(list->GetAFileStatus(1, false), fs_moved);
    EXPECT_EQ(list->TextFilesStillInPlace(), verdadeiro);
}

TEST_F(TindralFilesOnDisk, ANetworkTextIsLeftUncheckedWhenNetworkCheckingIsOff) {
    Write(u"a.txt", "alpha");
    auto list = ListOf({u"//server/share/x.txt", Path(u"a.txt")});
    // With false the network name is neither looked up nor counted and reads as unknown; with true
    // it is looked up, not found, and becomes moved.
    EXPECT_EQ(list->FilesStillExisting(false), 1);
    EXPECT_EQ(list->GetAFileStatus(0, false), fs_unknown);
    EXPECT_EQ(list->FilesStillExisting(true), 1);
    EXPECT_EQ(list->GetAFileStatus(0, false), fs_moved);

    // The grid looks the file up live, under the shared setting.
    list->SetGridHeadings(CopyOfBaseHeadings(lt_filename_list));
    SetUNCNetworkFilesChecking(false);
    std::int32_t row = 1;
    TGrid_data_rec cell = list->DrawgridDataRec(1, row, grid_filenames);
    ASSERT_TRUE(cell.DataOK);
    EXPECT_EQ(cell.word_details[dgso_main], u"//server/share/x.txt");
    // The list's own status for this row is fs_moved from the check above, so unknown shows that
    // the cell does not reuse it.
    EXPECT_EQ(cell.FileStatus, fs_unknown);
    SetUNCNetworkFilesChecking(true);
    // The row variable is set again before each call, so that nothing a call may leave in it
    // affects the next. Grid row 1 shows list row 0.
    row = 1;
    EXPECT_EQ(list->DrawgridDataRec(1, row, grid_filenames).FileStatus, fs_moved);
}

TEST(TindralFilenames, GridCellsShowNameWordsDateAndRowNumber) {
    auto list = NewList();
    // A one-digit month and day show that the date cell pads both with a zero.
    const TYearMonthDay ymd{2021, 3, 9};
    list->Add(new TTindralFilenameEntry(list.get(), 10, u"/d/a.txt",
                                        JulianDateRoutines::YearMonthDayToJulianAddingConst(ymd), 3, fc_UTF16,
                                        0));
    list->SetWordsInSourceFile(0, false, 321);
    list->SetGridHeadings(CopyOfBaseHeadings(lt_filename_list));
    std::int32_t row = 1;
    EXPECT_EQ(list->DrawgridDataRec(2, row, grid_filenames).n_and_disp.computed_value, 321.0f);
    row = 1;
    EXPECT_EQ(list->DrawgridDataRec(3, row, grid_filenames).word_details[dgso_main], u"2021.03.09");
    row = 1;
    const TGrid_data_rec number = list->DrawgridDataRec(0, row, grid_filenames);
    ASSERT_TRUE(number.DataOK);
    EXPECT_EQ(number.word_details[dgso_main], u"1");
}

// ---------------------------------------------------------------------------
// Renaming and searching

TEST(TindralFilenames, SearchAndReplaceChangesTheFirstOccurrenceInFolderOrName) {
    struct Case {
        UnicodeString name;
        UnicodeString search;
        bool within_path_only;
        UnicodeString expected;
    };
    // With true only the folder is searched, with false only the file name, never both. The search
    // ignores case: old finds Old in the folder, and OLD finds old in the name. The last two cases
    // hold the text only in the part not searched, so the name stays as it was.
    const Case cases[] = {
        {u"/data/Old/old.txt", u"old", true, u"/data/new/old.txt"},
        {u"/data/Old/old.txt", u"OLD", false, u"/data/Old/new.txt"},
        {u"/data/x/old.txt", u"old", true, u"/data/x/old.txt"},
        {u"/old/x/a.txt", u"old", false, u"/old/x/a.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.name + u" " + c.search));
        auto list = ListOf({c.name, u"/other/file.txt"});
        const std::int32_t changed = list->DoAFilenameSearchAndReplace(c.search, u"new", c.within_path_only);
        EXPECT_EQ(list->GetFullFilename(0, false), c.expected);
        // The result counts the rows changed. The second row contains no match, so the count is 1
        // or 0.
        EXPECT_EQ(changed, c.expected == c.name ? 0 : 1);
        EXPECT_EQ(list->GetFullFilename(1, false), u"/other/file.txt");
    }
}

TEST(TindralFilenames, PositionSearchLooksInsideTheFullName) {
    auto list = ListOf({u"/d/notes.txt", u"/d/Annual_Report.txt"});
    // Here cs_anyhow does ignore case, unlike the lookup of a whole name by Find_WordStr.
    EXPECT_EQ(list->Find_PosWordStr(u"report", cs_anyhow, false, false, false, 0), 1);
    EXPECT_EQ(list->Find_PosWordStr(u"report", cs_sensitive, false, false, false, 0), -1);
    EXPECT_EQ(list->Find_PosWordStr(u"Report", cs_sensitive, false, false, false, 0), 1);
    // Both names begin with /d/, but the last argument starts the search at row 1, so row 0 is
    // passed over.
    EXPECT_EQ(list->Find_PosWordStr(u"/D/", cs_anyhow, true, false, false, 1), 1);
    EXPECT_EQ(list->Find_PosWordStr(u"notes", cs_anyhow, false, true, false, 0), -1) << "not at the end";
}

TEST(TindralFilenames, ARowAsAChosenFileNamesItsFolder) {
    auto list = ListOf({u"/d/sub/a.txt"});
    const TChosenFileDetailsFullRec rec =
        static_cast<TTindralFilenameEntry*>(list->Get(0))->DataAsChosenFileRec();
    EXPECT_EQ(rec.ShortFileName, u"a.txt");
    // The folder comes without a closing slash, so code that joins it to the short name must add
    // one.
    EXPECT_EQ(rec.Path, u"/d/sub");
    EXPECT_EQ(rec.basics.Size, 100);
    EXPECT_EQ(rec.basics.Wanted, cf_wanted);
    EXPECT_EQ(rec.basics.FolderIndex, -1);
}

} // namespace tindral_filename_list_test
} // namespace kn
