/*
 * Checks how an archive's directory becomes a numbered member list, how files are classified by
 * extension and icon, and how a file list is sorted. MakeZip writes and closes a small archive,
 * BuildZipTree reads it into ZipDetailsList, and the level and selection queries answer with
 * positions in that list, which Names turns into display names. Refused members are looked for in
 * the run log, so the fixture points the logger at its own file and switches logging on. The log
 * settings and ZipIconIndex are globals, put back in TearDown.
 */
#include "genpack1/logging_utilities.h"
#include "korvane/chosenfoldersbaseU.h"
#include "platform/rtl/dateutils.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/zip/zip_archive.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace kn {
namespace {

// One archive member to write. Its place in the vector plus one is the number the tests expect in
// indexnum.
struct Member {
    const char16_t* name;
    std::string bytes;
    uint32_t attr;
};

// The test archive: an unsafe first entry, folders, files at three depths,
// an archive inside it and an empty member.
const std::vector<Member>& CorpusMembers() {
    // Built once and shared between tests, hence const. The bytes of inner.zip are no real
    // archive, which shows that its name alone marks it as one, and empty.txt has no bytes, which
    // makes it count as a folder.
    static const std::vector<Member> members = {
        {u"../evil.txt", "evil", 0x20},        {u"2001/", "", 0x10},          {u"2001/jan/", "", 0x10},
        {u"2001/jan/a.txt", "aaa", 0x20},      {u"2001/b.txt", "bbbb", 0x20}, {u"c.txt", "c", 0x20},
        {u"inner.zip", "PK-not-really", 0x20}, {u"empty.txt", "", 0x20},
    };
    return members;
}

class ChosenFoldersTest : public TempFileFixture {
protected:
    ChosenFoldersTest() : TempFileFixture(u"chosenfoldersbase") {}
    void SetUp() override {
        TempFileFixture::SetUp();
        saved_zip_icon_ = ZipIconIndex;
        saved_log_ = GetLogFilename();
        saved_keeping_ = global_keeping_log;
        SetLogFilename(Path(u"run.log"));
        global_keeping_log = true;
    }
    void TearDown() override {
        ZipIconIndex = saved_zip_icon_;
        SetLogFilename(saved_log_);
        global_keeping_log = saved_keeping_;
        TempFileFixture::TearDown();
    }

    // Writes the members in the given order, since that order decides their numbers, and closes
    // the archive before returning its path so that it can be read back.
    UnicodeString MakeZip(std::u16string_view name, const std::vector<Member>& members) {
        const UnicodeString path = Path(name);
        TZipArchive zip;
        zip.Create(path);
        for (const Member& m : members)
            zip.AddMember(m.name, m.bytes, EncodeDate(2021, 3, 4) + EncodeTime(10, 20, 30, 0), m.attr);
        zip.Close();
        return path;
    }

    // The run log as text, without its byte-order mark.
    UnicodeString LogText() const {
        const std::string bytes = Read(u"run.log");
        UnicodeString text;
        // Two bytes make one character, low byte first, starting after the two-byte mark: 2E 00
        // gives a full stop. The casts to unsigned char keep bytes of 80 hex and up from turning
        // negative and spoiling the other half.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8));
        return text;
    }

    // Takes positions in ZipDetailsList, not archive numbers, and gives the last part of each
    // path, such as a.txt for 2001/jan/a.txt.
    static std::vector<UnicodeString> Names(const TKNUnzipper& unzipper,
                                            const std::vector<int32_t>& indexes) {
        std::vector<UnicodeString> names;
        for (int32_t j : indexes)
            names.push_back(unzipper.ZipDetailsList.GetDetails(j).DisplayNames.back());
        return names;
    }

    int32_t saved_zip_icon_ = kIconIndexUnknown;
    UnicodeString saved_log_;
    bool saved_keeping_ = false;
};

TEST_F(ChosenFoldersTest, ZipTreeSkipsTheClimbingMemberAndKeepsArchiveNumbering) {
    const UnicodeString corpus = MakeZip(u"corpus.zip", CorpusMembers());
    TKNUnzipper unzipper;
    ASSERT_TRUE(unzipper.BuildZipTree(corpus));

    EXPECT_EQ(unzipper.ArchiveName(), corpus);
    // The path 2001/jan/a.txt has three parts, and seven of the eight members remain once
    // ../evil.txt is refused.
    EXPECT_EQ(unzipper.GreatestDepth, 3);
    ASSERT_EQ(unzipper.ZipDetailsList.Count(), 7);
    EXPECT_EQ(unzipper.ZipDetailsList.IndexOf(u"../evil.txt"), -1);
    EXPECT_NE(LogText().find(u"../evil.txt"), UnicodeString::npos) << Utf16ToUtf8(LogText());

    const int a = unzipper.ZipDetailsList.IndexOf(u"2001/jan/a.txt");
    ASSERT_GE(a, 0);
    const zipinfo_rec rec = unzipper.ZipDetailsList.GetDetails(a);
    EXPECT_EQ(rec.DisplayNames, (TArray_of_string{u"2001", u"jan", u"a.txt"}));
    // The refused first member still takes number 1, so a.txt keeps 4, its place in the archive. A
    // number counted over the remaining rows would point at a different member.
    EXPECT_EQ(rec.indexnum, 4);
    EXPECT_EQ(rec.ParentFile, u"corpus.zip");
    EXPECT_EQ(rec.StoredName, u"2001/jan/a.txt");
    EXPECT_FALSE(rec.isAFolder);

    // Folders by their trailing "/", the empty member by its sizes; the
    // inner archive by its name.
    const struct {
        const char16_t* text;
        bool folder;
        bool zip;
        int32_t indexnum;
    } cases[] = {
        {u"2001", true, false, 2},   {u"2001/jan", true, false, 3},  {u"2001/b.txt", false, false, 5},
        {u"c.txt", false, false, 6}, {u"inner.zip", false, true, 7}, {u"empty.txt", true, false, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.text));
        // Folders are found without the trailing slash they are stored with.
        const int at = unzipper.ZipDetailsList.IndexOf(c.text);
        ASSERT_GE(at, 0);
        const zipinfo_rec r = unzipper.ZipDetailsList.GetDetails(at);
        EXPECT_EQ(r.isAFolder, c.folder);
        EXPECT_EQ(r.IsZipWithinZip, c.zip);
        EXPECT_EQ(r.indexnum, c.indexnum);
    }
    EXPECT_FALSE(unzipper.IsOpen());

    unzipper.Clear();
    EXPECT_EQ(unzipper.ZipDetailsList.Count(), 0);
    EXPECT_EQ(unzipper.GreatestDepth, -1);
    EXPECT_TRUE(unzipper.ArchiveName().empty());
}

// Names that start at a root or a drive, or hold a part that is exactly . or .., are refused with
// either kind of slash. Dots within a longer part are accepted, as in a..b.txt and ..hidden, and
// C/x.txt is listed because its C has no colon.
TEST_F(ChosenFoldersTest, ZipTreeRefusesAbsoluteAndDotPartNames) {
    const struct {
        const char16_t* name;
        bool listed;
    } cases[] = {
        {u"/abs", false},       {u"\\root.txt", false}, {u"C:/x.txt", false},    {u"d:y.txt", false},
        {u"a/../b.txt", false}, {u"./c.txt", false},    {u"x/.", false},         {u"x\\..\\y.txt", false},
        {u"a..b.txt", true},    {u"..hidden", true},    {u"dir/.profile", true}, {u"C/x.txt", true},
    };
    std::vector<Member> members;
    for (const auto& c : cases)
        members.push_back({c.name, "x", 0x20});
    TKNUnzipper unzipper;
    ASSERT_TRUE(unzipper.BuildZipTree(MakeZip(u"hostile.zip", members)));

    std::vector<std::pair<UnicodeString, int32_t>> got, want;
    for (int j = 0; j < unzipper.ZipDetailsList.Count(); ++j) {
        const zipinfo_rec r = unzipper.ZipDetailsList.GetDetails(j);
        got.emplace_back(r.StoredName, r.indexnum);
    }
    // The index in cases gives the archive number, so a..b.txt, at index 8, must carry 9 although
    // the eight before it were refused. Each refused name has to appear in the log.
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].listed)
            want.emplace_back(cases[i].name, static_cast<int32_t>(i + 1));
        else
            EXPECT_NE(LogText().find(cases[i].name), UnicodeString::npos) << Utf16ToUtf8(cases[i].name);
    }
    EXPECT_EQ(got, want);
}

TEST_F(ChosenFoldersTest, ZipTreeOfAnUnreadableArchiveIsEmpty) {
    // The first four bytes look like the start of a zip entry but no directory follows, so the
    // read returns false and leaves an empty tree. A missing file gives false as well, not an
    // exception.
    Write(u"broken.zip", "PK\x03\x04 not an archive");
    TKNUnzipper unzipper;
    EXPECT_FALSE(unzipper.BuildZipTree(Path(u"broken.zip")));
    EXPECT_EQ(unzipper.ZipDetailsList.Count(), 0);
    EXPECT_EQ(unzipper.GreatestDepth, -1);
    EXPECT_FALSE(unzipper.BuildZipTree(Path(u"missing.zip")));
}

TEST_F(ChosenFoldersTest, LevelsAndMemberFilesFollowThePathExactly) {
    TKNUnzipper unzipper;
    ASSERT_TRUE(unzipper.BuildZipTree(MakeZip(u"corpus.zip", CorpusMembers())));

    // Pairs the last name part of each member with its folder flag, in the order the query returns
    // them. The second argument is the depth, equal to the number of path parts.
    auto level = [&](const TArray_of_string& path, int32_t at) {
        std::vector<std::pair<UnicodeString, bool>> out;
        for (const auto& [j, folder] : unzipper.FileOrFolderNumbersAtLevel(path, at))
            out.emplace_back(unzipper.ZipDetailsList.GetDetails(j).DisplayNames.back(), folder);
        return out;
    };
    using Listing = std::vector<std::pair<UnicodeString, bool>>;
    EXPECT_EQ(level({}, 0),
              (Listing{{u"2001", true}, {u"c.txt", false}, {u"inner.zip", false}, {u"empty.txt", true}}));
    EXPECT_EQ(level({u"2001"}, 1), (Listing{{u"jan", true}, {u"b.txt", false}}));
    EXPECT_EQ(level({u"2001", u"jan"}, 2), (Listing{{u"a.txt", false}}));
    // Paths inside an archive agree only with the same case.
    EXPECT_TRUE(level({u"2001", u"JAN"}, 2).empty());
    EXPECT_TRUE(level({u"2002"}, 1).empty());
    EXPECT_TRUE(level({}, -1).empty());

    // The expected files follow zippath_items: ziplevel stays at 1 while the path has one part,
    // then two, then none. With no path the whole archive is taken, yet inner.zip and empty.txt
    // are absent, since an archive and a folder are not text files.
    TFileItemPlusLevel selection;
    selection.zippath_items = {u"2001"};
    selection.ziplevel = 1;
    EXPECT_EQ(Names(unzipper, unzipper.TextFileNumbersStemmingFrom(selection)),
              (std::vector<UnicodeString>{u"a.txt", u"b.txt"}));
    selection.zippath_items = {u"2001", u"jan"};
    EXPECT_EQ(Names(unzipper, unzipper.TextFileNumbersStemmingFrom(selection)),
              (std::vector<UnicodeString>{u"a.txt"}));
    selection.zippath_items = {u"2001", u"Jan"};
    EXPECT_TRUE(unzipper.TextFileNumbersStemmingFrom(selection).empty());
    selection.zippath_items.clear();
    EXPECT_EQ(Names(unzipper, unzipper.TextFileNumbersStemmingFrom(selection)),
              (std::vector<UnicodeString>{u"a.txt", u"b.txt", u"c.txt"}));
}

TEST_F(ChosenFoldersTest, MemberFilesAreTakenOnlyFromBelowThePath) {
    // A file stored under the name of a folder the selection walks through.
    TKNUnzipper unzipper;
    // Here 2001 is both a file and the folder above jan. The file has a one-part path, so it is
    // not below 2001/jan, and it is not below 2001 either: being equal to the path is not enough.
    ASSERT_TRUE(unzipper.BuildZipTree(MakeZip(
        u"odd.zip",
        {{u"2001", "file, not folder", 0x20}, {u"2001/jan/a.txt", "a", 0x20}, {u"top.txt", "t", 0x20}})));
    TFileItemPlusLevel selection;
    selection.zippath_items = {u"2001", u"jan"};
    selection.ziplevel = 2;
    EXPECT_EQ(Names(unzipper, unzipper.TextFileNumbersStemmingFrom(selection)),
              (std::vector<UnicodeString>{u"a.txt"}));
    selection.zippath_items = {u"2001"};
    EXPECT_EQ(Names(unzipper, unzipper.TextFileNumbersStemmingFrom(selection)),
              (std::vector<UnicodeString>{u"a.txt"}));
}

TEST(ZipMemberNamesTest, FolderIsTheArchivePathAndTheStoredFolder) {
    // A base folder gets a slash only if it lacks one, so /d and /d/ give the same result. A
    // backslash joins the archive to the member, which is cut after its last slash of either kind
    // and otherwise keeps the slashes it was stored with.
    const struct {
        const char16_t* base;
        const char16_t* archive;
        const char16_t* stored;
        const char16_t* folder;
        const char16_t* shortname;
    } cases[] = {
        {u"/d", u"set.zip", u"letters/b.txt", u"/d/set.zip\\letters/", u"b.txt"},
        {u"/d/", u"set.zip", u"letters/b.txt", u"/d/set.zip\\letters/", u"b.txt"},
        {u"/b", u"corpus.zip", u"2001/jan/a.txt", u"/b/corpus.zip\\2001/jan/", u"a.txt"},
        {u"/b", u"corpus.zip", u"c.txt", u"/b/corpus.zip\\", u"c.txt"},
        {u"/w", u"win.zip", u"Old\\Notes.txt", u"/w/win.zip\\Old\\", u"Notes.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.stored));
        zipinfo_rec rec;
        rec.ParentFile = c.archive;
        rec.StoredName = c.stored;
        const TZipMemberNames names = ZipMemberNames(c.base, rec);
        EXPECT_EQ(names.Folder, c.folder);
        EXPECT_EQ(names.Shortname, c.shortname);
        // The full name is always the archive's path, "\" and the stored name.
        EXPECT_EQ(names.Folder + names.Shortname,
                  UnicodeString(c.folder).substr(0, UnicodeString(c.folder).find(u'\\') + 1) + c.stored);
    }
}

TEST_F(ChosenFoldersTest, ClassifyingByExtension) {
    // With no zip icon known, the shared ImageIndex of 3 cannot turn one of these into a zip.
    ZipIconIndex = kIconIndexUnknown;
    // Word and PDF extensions match in any case, and Xlsx and RTF set WordDoc too, but KNencrypted
    // has to match exactly.
    const struct {
        const char16_t* name;
        bool listed;
        bool word;
        bool pdf;
        bool encrypted;
    } cases[] = {
        {u"Thesis.DOCX", true, true, false, false},
        {u"old.doc", true, true, false, false},
        {u"sheet.Xlsx", true, true, false, false},
        {u"letter.RTF", true, true, false, false},
        {u"scan.Pdf", true, false, true, false},
        {u"report.PDF", true, false, true, false},
        {u"x.KNencrypted", true, false, false, true},
        {u"x.KNENCRYPTED", true, false, false, false},
        {u"y.KNpreparsed", false, false, false, false},
        {u"notes.txt", true, false, false, false},
        // Pieces of those extensions are not those formats.
        {u"a.d", true, false, false, false},
        {u"b.pd", true, false, false, false},
        {u"c.", true, false, false, false},
        {u"noextension", true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.name));
        TKNFileItemRec item;
        item.Shortname = c.name;
        item.ImageIndex = 3;
        EXPECT_EQ(ClassifyListedItem(item), c.listed);
        if (!c.listed)
            continue;
        EXPECT_EQ(item.WordDoc, c.word);
        EXPECT_EQ(item.PDFDoc, c.pdf);
        EXPECT_EQ(item.Encrypted, c.encrypted);
        EXPECT_EQ(item.ItemType, tf_ordinary_file);
    }
}

TEST_F(ChosenFoldersTest, TheFirstZipTeachesItsIconToLaterFiles) {
    ZipIconIndex = kIconIndexUnknown;
    // Classifies a fresh record each time, so ZipIconIndex is what carries over between calls. The
    // order of the calls below therefore matters: icon 9 means nothing until Set.ZIP has been seen
    // with it.
    auto kind = [](const char16_t* name, int32_t icon) {
        TKNFileItemRec item;
        item.Shortname = name;
        item.ImageIndex = icon;
        EXPECT_TRUE(ClassifyListedItem(item));
        return item.ItemType;
    };
    // Before any ".zip" the icon proves nothing.
    EXPECT_EQ(kind(u"set.7z", 9), tf_ordinary_file);
    EXPECT_EQ(kind(u"Set.ZIP", 9), tf_zip_file);
    EXPECT_EQ(ZipIconIndex, 9);
    EXPECT_EQ(kind(u"other.7z", 9), tf_zip_file);
    EXPECT_EQ(kind(u"plain.txt", 4), tf_ordinary_file);
}

// Fills in what the sort orders compare; the type may stay empty for folders, which ReSort puts in
// name order.
TKNFileItemRec Item(const char16_t* name, TFileItemType kind, int64_t size, TDateTime date,
                    const char16_t* type = u"") {
    TKNFileItemRec item;
    item.Shortname = name;
    item.ItemType = kind;
    item.Size = size;
    item.ModDate = date;
    item.TypeName = type;
    return item;
}

TEST(FileStringlistTest, ReSortPutsFoldersFirstInNameOrderWhateverTheDirection) {
    TKNFileStringlist list;
    // Folder dates of 500, 50 and 1 would put sub above letters in a descending date sort, so the
    // expected order shows that folders ignore the sort key.
    list.AddItem(u"small.txt", Item(u"small.txt", tf_ordinary_file, 10, 300, u"Text"));
    list.AddItem(u"sub", Item(u"sub", tf_folder, 0, 500));
    list.AddItem(u"Big.txt", Item(u"Big.txt", tf_ordinary_file, 900, 100, u"text"));
    list.AddItem(u"z", Item(u"z", tf_folder_in_zip, 0, 50));
    list.AddItem(u"letters", Item(u"letters", tf_folder, 0, 1));
    list.AddItem(u"mid.doc", Item(u"mid.doc", tf_ordinary_file, 50, 200, u"Word"));
    // Set by hand to match the three folder rows, one of them, z, inside an archive. Sorting must
    // leave the count alone.
    list.folders = 3;

    auto order = [&] {
        std::vector<UnicodeString> texts;
        for (int i = 0; i < list.Count(); ++i)
            texts.push_back(list[i]);
        return texts;
    };
    using Order = std::vector<UnicodeString>;
    // The cases run on one list, each starting from the order the last one left. The final tie
    // depends on that: the descending name sort leaves small.txt before Big.txt, and they keep
    // that order behind mid.doc. Moving or adding a case can change the expected result.
    const struct {
        win_filesort_type how;
        bool descending;
        Order want;
    } cases[] = {
        {win_sort_tamanho, true, {u"letters", u"sub", u"z", u"Big.txt", u"mid.doc", u"small.txt"}},
        {win_sort_tamanho, false, {u"letters", u"sub", u"z", u"small.txt", u"mid.doc", u"Big.txt"}},
        {win_sort_date, true, {u"letters", u"sub", u"z", u"small.txt", u"mid.doc", u"Big.txt"}},
        {win_sort_nome, false, {u"letters", u"sub", u"z", u"Big.txt", u"mid.doc", u"small.txt"}},
        {win_sort_nome, true, {u"letters", u"sub", u"z", u"small.txt", u"mid.doc", u"Big.txt"}},
        // "Text" and "text" tie without case, so those two keep their order.
        {win_sort_tipo, true, {u"letters", u"sub", u"z", u"mid.doc", u"small.txt", u"Big.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.how) * 2 + c.descending);
        list.ReSort(c.how, c.descending);
        EXPECT_EQ(order(), c.want);
        // Each text still carries its own record.
        for (int i = 0; i < list.Count(); ++i)
            EXPECT_EQ(list.GetDetails(i).Shortname, list[i]);
    }
    EXPECT_EQ(list.folders, 3);

    // Positions outside the list give an empty record, not an error.
    EXPECT_TRUE(list.GetDetails(-1).Shortname.empty());
    EXPECT_EQ(list.GetDetails(list.Count()).Size, 0);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 5);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.folders, 0);
}

} // namespace
} // namespace kn
