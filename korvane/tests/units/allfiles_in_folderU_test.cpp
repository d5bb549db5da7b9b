/*
 * Checks how a folder on disk and the levels of a zip archive become rows of a TKNFileStringlist.
 * The fixture writes a few files and folders, List sends them through ListFolderItems with
 * FakeShell answering for the desktop, and the short names come back in listing order. Details
 * searches the same list_, so it sees only what the latest listing left there. ZipIconIndex and
 * FolderIconIndex are globals that a listing reads and fills, so the fixture resets them before a
 * test and puts them back afterwards.
 */
#include "korvane/allfiles_in_folderU.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/win/file_services.h"
#include "platform/zip/zip_archive.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>
#include <utime.h>
#include <vector>

namespace kn {
namespace {

// The desktop as the tests see it: folders show icon 1 (the first folder
// asked gets 11 so that sharing the first folder's icon shows), archives 5,
// everything else 2; the type name is the extension's.
class FakeShell : public TShellInformation {
public:
    void Describe(const UnicodeString& full_name, bool is_folder, UnicodeString& type_name,
                  int32_t& icon_index) override {
        asked.push_back(ExtractFileName(full_name));
        if (is_folder) {
            type_name = u"folder";
            icon_index = folders_seen++ == 0 ? 11 : 1;
            return;
        }
        // Lower-casing gives Notes.TXT the type name "type .txt" and lets an archive named in
        // capitals get icon 5 too.
        const UnicodeString ext = LowerCase(ExtractFileExt(full_name));
        type_name = u"type " + ext;
        icon_index = ext == u".zip" ? 5 : 2;
    }
    std::vector<UnicodeString> asked;
    int folders_seen = 0;
};

class FolderListingTest : public TempFileFixture {
protected:
    FolderListingTest() : TempFileFixture(u"allfiles_in_folder") {}
    void SetUp() override {
        TempFileFixture::SetUp();
        saved_zip_ = ZipIconIndex;
        saved_folder_ = FolderIconIndex;
        // Both start as unknown so that a test sees what the listing itself learns; a value left
        // by an earlier test would upset the expected 5 and 11.
        ZipIconIndex = kIconIndexUnknown;
        FolderIconIndex = kIconIndexUnknown;
        folder_path_ = ExcludeTrailingPathDelimiter(folder_);
        // The sizes are 1, 13 and 28 bytes for .hidden.txt, Notes.TXT and a.doc, so a sort by size
        // has one right order. Changing a text changes the expectations below.
        Write(u".hidden.txt", "h");
        Write(u"Notes.TXT", "notes, longer");
        Write(u"a.doc", "doc file with the most bytes");
        Write(u"y.KNpreparsed", "p");
        std::filesystem::create_directory(Utf16ToUtf8(Path(u"sub")));
        std::filesystem::create_directory(Utf16ToUtf8(Path(u"letters")));
    }
    void TearDown() override {
        ZipIconIndex = saved_zip_;
        FolderIconIndex = saved_folder_;
        TempFileFixture::TearDown();
    }

    // Fills list_ afresh and returns the short names in order. It also checks that each row's text
    // is the full path, which is what the true before shell_ asks for; false there gives short
    // names as texts.
    std::vector<UnicodeString> List(const UnicodeString& mask,
                                    uint32_t kinds = kListFiles | kListFolders | kListHidden,
                                    win_filesort_type how = win_sort_nome, bool descending = false) {
        ListFolderItems(folder_path_, mask, kinds, &list_, descending, how, true, shell_);
        std::vector<UnicodeString> names;
        for (int i = 0; i < list_.Count(); ++i) {
            EXPECT_EQ(list_[i], Path(list_.GetDetails(i).Shortname));
            names.push_back(list_.GetDetails(i).Shortname);
        }
        return names;
    }

    // Sets a modification time given in local time. struct tm counts years from 1900 and months
    // from 0, so June 2020 goes in as 120 and 5, and -1 lets mktime decide on summer time.
    void SetTime(std::u16string_view name, int year, int month, int day, int hour, int min, int sec) {
        tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = min;
        t.tm_sec = sec;
        t.tm_isdst = -1;
        const time_t when = mktime(&t);
        utimbuf times{when, when};
        ASSERT_EQ(utime(Utf16ToUtf8(Path(name)).c_str(), &times), 0);
    }

    // The match is exact, case included. A missing name fails the test but still returns an empty
    // record, so the remaining checks can run.
    TKNFileItemRec Details(std::u16string_view shortname) const {
        for (int i = 0; i < list_.Count(); ++i)
            if (list_.GetDetails(i).Shortname == shortname)
                return list_.GetDetails(i);
        ADD_FAILURE() << "not listed: " << Utf16ToUtf8(shortname);
        return {};
    }

    int32_t saved_zip_ = kIconIndexUnknown;
    int32_t saved_folder_ = kIconIndexUnknown;
    UnicodeString folder_path_;
    TKNFileStringlist list_;
    FakeShell shell_;
};

using Names = std::vector<UnicodeString>;

// With kListFolders set, folders come first whatever the mask says. Names sort without regard to
// case, so a.doc precedes Notes.TXT although a capital N has the lower character code.
TEST_F(FolderListingTest, MasksFitWithoutCaseAndFoldersAlwaysShow) {
    EXPECT_EQ(List(u"*.txt;*.htm"), (Names{u"letters", u"sub", u".hidden.txt", u"Notes.TXT"}));
    EXPECT_EQ(list_.folders, 2);
    // Files the masks leave out are never asked of the desktop.
    for (const UnicodeString& asked : shell_.asked)
        EXPECT_NE(asked, u"a.doc");

    EXPECT_EQ(List(u"*.*"), (Names{u"letters", u"sub", u".hidden.txt", u"a.doc", u"Notes.TXT"}));
    // Blanks and line breaks around a mask are ignored, and so is its case.
    EXPECT_EQ(List(u" *.DOC \r\n"), (Names{u"letters", u"sub", u"a.doc"}));
    EXPECT_EQ(List(u"*.KNpreparsed"), (Names{u"letters", u"sub"}));
    EXPECT_EQ(List(u""), (Names{u"letters", u"sub"}));
    EXPECT_EQ(List(u"*.*", kListFiles | kListFolders), (Names{u"letters", u"sub", u"a.doc", u"Notes.TXT"}));
    EXPECT_EQ(List(u"*.*", kListFiles | kListHidden), (Names{u".hidden.txt", u"a.doc", u"Notes.TXT"}));
    EXPECT_EQ(list_.folders, 0);
    EXPECT_EQ(List(u"*.*", kListFolders), (Names{u"letters", u"sub"}));
}

TEST_F(FolderListingTest, ItemsCarryTheirKindSizeTypeAndIcon) {
    Write(u"set.zip", "zz");
    List(u"*.*");
    const TKNFileItemRec notes = Details(u"Notes.TXT");
    EXPECT_EQ(notes.ItemType, tf_ordinary_file);
    EXPECT_EQ(notes.Size, 13);
    EXPECT_EQ(notes.TypeName, u"type .txt");
    EXPECT_EQ(notes.Attributes & faHidden, 0U);
    EXPECT_NE(Details(u".hidden.txt").Attributes & faHidden, 0U);
    EXPECT_TRUE(Details(u"a.doc").WordDoc);
    const TKNFileItemRec zip = Details(u"set.zip");
    EXPECT_EQ(zip.ItemType, tf_zip_file);
    EXPECT_EQ(ZipIconIndex, 5);
    // Every folder shows the icon of the first folder met.
    EXPECT_EQ(Details(u"letters").ImageIndex, 11);
    EXPECT_EQ(Details(u"sub").ImageIndex, 11);
    EXPECT_EQ(Details(u"sub").Size, 0);
    EXPECT_EQ(FolderIconIndex, 11);
}

// Descending sizes run 28, 13, 1 and ascending 1, 13, 28. Only the files turn round; letters and
// sub stay on top in name order.
TEST_F(FolderListingTest, SortingBySizeDescendingKeepsFoldersFirstInNameOrder) {
    EXPECT_EQ(List(u"*.*", kListFiles | kListFolders | kListHidden, win_sort_tamanho, true),
              (Names{u"letters", u"sub", u"a.doc", u"Notes.TXT", u".hidden.txt"}));
    EXPECT_EQ(List(u"*.*", kListFiles | kListFolders | kListHidden, win_sort_tamanho, false),
              (Names{u"letters", u"sub", u".hidden.txt", u"Notes.TXT", u"a.doc"}));
}

// The DOS date form stores seconds in steps of two, so 8:09:11 comes back as 8:09:10. It begins in
// 1980, so the 1975 time cannot be held and becomes 0.
TEST_F(FolderListingTest, DatesGoThroughTheTwoSecondForm) {
    SetTime(u"Notes.TXT", 2020, 6, 7, 8, 9, 11);
    SetTime(u"a.doc", 1975, 1, 2, 3, 4, 5);
    List(u"*.*");
    EXPECT_EQ(Details(u"Notes.TXT").ModDate, EncodeDate(2020, 6, 7) + EncodeTime(8, 9, 10, 0));
    EXPECT_EQ(Details(u"a.doc").ModDate, 0);
}

// A link takes the kind and size of its target, so to_sub is the third folder and to_notes.txt has
// 13 bytes. gone.txt is never created, so broken.txt points nowhere and is left out.
TEST_F(FolderListingTest, LinksListAsWhatTheyPointTo) {
    std::filesystem::create_directory_symlink(Utf16ToUtf8(Path(u"sub")), Utf16ToUtf8(Path(u"to_sub")));
    std::filesystem::create_symlink(Utf16ToUtf8(Path(u"Notes.TXT")), Utf16ToUtf8(Path(u"to_notes.txt")));
    std::filesystem::create_symlink(Utf16ToUtf8(Path(u"gone.txt")), Utf16ToUtf8(Path(u"broken.txt")));
    EXPECT_EQ(List(u"*.txt"),
              (Names{u"letters", u"sub", u"to_sub", u".hidden.txt", u"Notes.TXT", u"to_notes.txt"}));
    EXPECT_EQ(Details(u"to_sub").ItemType, tf_folder);
    EXPECT_EQ(Details(u"to_notes.txt").Size, 13);
    EXPECT_EQ(list_.folders, 3);
}

TEST_F(FolderListingTest, MissingFolderAndMissingListAreHandled) {
    // Filling the list first shows that a missing folder empties it instead of leaving the old
    // rows.
    List(u"*.*");
    ListFolderItems(Path(u"nowhere"), u"*.*", kListFiles | kListFolders, &list_, false, win_sort_nome, true,
                    shell_);
    EXPECT_EQ(list_.Count(), 0);
    EXPECT_EQ(list_.folders, 0);
    try {
        ListFolderItems(folder_path_, u"*.*", kListFiles, nullptr, false, win_sort_nome, true, shell_);
        FAIL() << "no error without a list";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "FileList not allocated");
    }
    TKNUnzipper unzipper;
    EXPECT_THROW(ListZipLevel({}, 0, unzipper, nullptr), std::logic_error);
}

TEST_F(FolderListingTest, ShortNamesWhenParsingNamesAreNotAsked) {
    ListFolderItems(folder_path_, u"*.doc", kListFiles, &list_, false, win_sort_nome, false, shell_);
    ASSERT_EQ(list_.Count(), 1);
    EXPECT_EQ(list_[0], u"a.doc");
}

TEST_F(FolderListingTest, ZipLevelsListInArchiveOrderUnderTheArchiveName) {
    // The seconds are even, so the stamp survives the two-second steps of a zip entry and can be
    // compared exactly.
    const TDateTime stamp = EncodeDate(2019, 5, 6) + EncodeTime(7, 8, 10, 0);
    const UnicodeString corpus = Path(u"corpus.zip");
    {
        TZipArchive zip;
        zip.Create(corpus);
        zip.AddMember(u"../evil.txt", "evil", stamp, 0x20);
        zip.AddMember(u"2001/", "", stamp, 0x10);
        zip.AddMember(u"2001/jan/", "", stamp, 0x10);
        zip.AddMember(u"2001/jan/a.txt", "aaaaa", stamp, 0x20);
        zip.AddMember(u"2001/b.txt", "bb", stamp, 0x20);
        zip.AddMember(u"c.txt", "c", stamp, 0x20);
        zip.AddMember(u"inner.zip", "zip bytes", stamp, 0x20);
        zip.AddMember(u"empty.txt", "", stamp, 0x20);
        zip.AddMember(u"/abs", "abs", stamp, 0x20);
        zip.Close();
    }
    // ListZipLevel gets no shell to ask, so the icons come from these globals: 5 for files and 1
    // for folders.
    ZipIconIndex = 5;
    FolderIconIndex = 1;
    TKNUnzipper unzipper;
    ASSERT_TRUE(unzipper.BuildZipTree(corpus));

    // A wrong count set beforehand shows that the call brings it back to 0 for a level without
    // folders.
    list_.folders = 4;
    ListZipLevel({u"2001", u"jan"}, 2, unzipper, &list_);
    ASSERT_EQ(list_.Count(), 1);
    EXPECT_EQ(list_[0], corpus + u"\\a.txt");
    const TKNFileItemRec a = list_.GetDetails(0);
    EXPECT_EQ(a.ItemType, tf_file_in_zip);
    EXPECT_EQ(a.Size, 5);
    EXPECT_EQ(a.ModDate, stamp);
    EXPECT_EQ(a.ImageIndex, 5);
    EXPECT_EQ(a.ZipRec.indexnum, 4);
    EXPECT_EQ(a.ZipRec.DisplayNames, (TArray_of_string{u"2001", u"jan", u"a.txt"}));
    EXPECT_EQ(list_.folders, 0);
    EXPECT_FALSE(unzipper.IsOpen());

    // The top level is an empty path at depth 0. Rows keep archive order, so empty.txt, a folder
    // here because it has no bytes, stays last instead of joining 2001. Neither ../evil.txt nor
    // /abs appears.
    ListZipLevel({}, 0, unzipper, &list_);
    const struct {
        const char16_t* name;
        TFileItemType kind;
        int64_t size;
        int32_t icon;
    } want[] = {
        {u"2001", tf_folder_in_zip, 0, 1},
        {u"c.txt", tf_file_in_zip, 1, 5},
        {u"inner.zip", tf_zip_in_zip, 9, 5},
        {u"empty.txt", tf_folder_in_zip, 0, 1},
    };
    ASSERT_EQ(list_.Count(), static_cast<int>(std::size(want)));
    for (int i = 0; i < list_.Count(); ++i) {
        SCOPED_TRACE(i);
        const TKNFileItemRec item = list_.GetDetails(i);
        EXPECT_EQ(list_[i], corpus + u"\\" + want[i].name);
        EXPECT_EQ(item.Shortname, want[i].name);
        EXPECT_EQ(item.ItemType, want[i].kind);
        EXPECT_EQ(item.Size, want[i].size);
        EXPECT_EQ(item.ImageIndex, want[i].icon);
    }

    ListZipLevel({u"2001"}, 1, unzipper, &list_);
    ASSERT_EQ(list_.Count(), 2);
    EXPECT_EQ(list_[0], corpus + u"\\jan");
    EXPECT_EQ(list_[1], corpus + u"\\b.txt");
}

} // namespace
} // namespace kn
