/*
 * Checks the list that remembers which media file was downloaded from which address, held as lines
 * of the form "file -> address". Some tests use a list of their own for adding, splitting,
 * removing and loading. Others go through the shared list, which is loaded at start-up from the
 * media folder or the user's folder and written back at the end only if it changed. A loaded entry
 * keeps its file name only while that file exists, so those tests create the files they name.
 */
#include "korvane/URL_functions_Kvane.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/temp_file_fixture.h"
#include "sharedbuf/sharedbuf.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

// The shared list and the stored media folder outlive a test, so both ends of the fixture reset
// them.
class DownLoads : public TempFileFixture {
protected:
    DownLoads() : TempFileFixture(u"downloads_list") {}
    void SetUp() override {
        TempFileFixture::SetUp();
        SetupSharedbufSharing();
        // Finishing also empties the shared list, so a test does not start with entries left by an
        // earlier one.
        FinishDownLoadsList();
    }
    void TearDown() override {
        // Nothing of a test is written back anywhere.
        DownLoadsList().Modificado = false;
        FinishDownLoadsList();
        SetDownloadMediaFolder(u"");
        TempFileFixture::TearDown();
    }

    static std::vector<UnicodeString> Entries(const TStringList& list) {
        std::vector<UnicodeString> entries;
        for (int i = 0; i < list.Count(); ++i)
            entries.push_back(list[i]);
        return entries;
    }
};

TEST_F(DownLoads, AFileKeepsItsCaseAndIsFoundByItsExactAddress) {
    TDownLoadsList list;
    EXPECT_FALSE(list.Modificado);
    // Add returns the index of the new entry, 0 for the first, and joins file and address into one
    // line.
    EXPECT_EQ(list.Add(u"/Media/Song ONE.MP3", u"https://Example.org/One.mp3"), 0);
    list.Add(u"/media/two.mp3", u"https://example.org/two.mp3");
    EXPECT_TRUE(list.Modificado);
    EXPECT_EQ(list[0], u"/Media/Song ONE.MP3 -> https://Example.org/One.mp3");

    const struct {
        const char16_t* address;
        const char16_t* file;
    } cases[] = {
        {u"https://Example.org/One.mp3", u"/Media/Song ONE.MP3"},
        {u"https://example.org/one.mp3", u""}, // the address's case counts
        {u"https://example.org/two.mp3", u"/media/two.mp3"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.AlreadyDownloaded(c.address), c.file) << Utf16ToUtf8(c.address);
}

TEST_F(DownLoads, ALineSplitsAtItsFirstSeparator) {
    const struct {
        const char16_t* line;
        const char16_t* file;
        const char16_t* address;
    } cases[] = {
        {u" a.mp3  ->  http://x/y -> z ", u"a.mp3", u"http://x/y -> z"},
        {u" -> http://x/only", u"", u"http://x/only"},
        {u"no separator at all", u"", u""},
        {u"a.mp3->http://x", u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TDownLoadsList::FileFromURL(c.line), c.file) << Utf16ToUtf8(c.line);
        EXPECT_EQ(TDownLoadsList::URLFromFile(c.line), c.address) << Utf16ToUtf8(c.line);
    }
}

TEST_F(DownLoads, RemovingAFilelessAddressLeavesEntriesWithAFile) {
    TDownLoadsList list;
    list.Add(u"kept.mp3", u"http://x/a");
    list.Add(u" -> http://x/a");
    list.Add(u" -> http://x/a");
    // One call removes one matching entry: of the two fileless lines one is left, and the line
    // with a file stays although its address is the same.
    list.RemoveFilelessURL(u"http://x/a");
    EXPECT_EQ(Entries(list), (std::vector<UnicodeString>{u"kept.mp3 -> http://x/a", u" -> http://x/a"}));
    list.RemoveFilelessURL(u"");
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(DownLoads, LoadingKeepsOnlyTheAddressOfEveryEntryWhoseFileIsGone) {
    Write(u"here.mp3", "sound");
    const std::string here = Utf16ToUtf8(Path(u"here.mp3"));
    const std::string gone = Utf16ToUtf8(Path(u"gone.mp3"));
    // The file has one line for each case. Lines starting with a semicolon are dropped, an entry
    // whose file is gone keeps only its address, and one with neither a file nor an address goes
    // altogether. A line without a separator is kept as it is.
    Write(u"list.txt", "; KORVANE TOOLS\r\n; DOWNLOADED MEDIA FILES\r\n" + here + " -> http://x/here\r\n" +
                           gone + " -> http://x/gone\r\n" + gone +
                           " -> \r\n -> http://x/nofile\r\nplain line\r\n" + gone + " -> http://x/last\r\n");
    TDownLoadsList list;
    list.LoadFromFile(Path(u"list.txt"));
    EXPECT_EQ(Entries(list),
              (std::vector<UnicodeString>{Utf8ToUtf16(here) + u" -> http://x/here", u" -> http://x/gone",
                                          u" -> http://x/nofile", u"plain line", u" -> http://x/last"}));
    // The address of a deleted file is not taken as downloaded.
    EXPECT_EQ(list.AlreadyDownloaded(u"http://x/gone"), u"");
    EXPECT_EQ(list.AlreadyDownloaded(u"http://x/here"), Utf8ToUtf16(here));
    // Shortening entries while loading does not count as a change, so a list that was only read is
    // not written back.
    EXPECT_FALSE(list.Modificado);
}

TEST_F(DownLoads, StartUpTakesTheMediaFolderOrTheUserFolderAndTheEndWritesOnlyAChangedList) {
    ASSERT_TRUE(ForceDirectories(Path(u"media")));
    Write(u"here.mp3", "sound");
    const UnicodeString here = Path(u"here.mp3");
    Write(u"media/downloaded_media_files.txt", Utf16ToUtf8(here) + " -> http://x/here\r\n");

    SetDownloadMediaFolder(Path(u"media").c_str());
    // The user's folder is only the fallback. It does not exist yet at this point, and the stored
    // media folder is used instead.
    LoadDownLoadsList(Path(u"user"));
    EXPECT_EQ(DownLoadsList().SaveFolder, Path(u"media"));
    EXPECT_EQ(DownLoadsList().AlreadyDownloaded(u"http://x/here"), here);
    FinishDownLoadsList();
    EXPECT_EQ(DownLoadsList().Count(), 0);
    // The text is byte for byte what the test wrote, so the unchanged list was not saved.
    EXPECT_EQ(Read(u"media/downloaded_media_files.txt"), Utf16ToUtf8(here) + " -> http://x/here\r\n");

    // Without a stored folder the user's folder is stored and used.
    ASSERT_TRUE(ForceDirectories(Path(u"user")));
    SetDownloadMediaFolder(u"");
    LoadDownLoadsList(Path(u"user"));
    EXPECT_EQ(UnicodeString(GetDownloadMediaFolder()), Path(u"user"));
    // The file has to exist, because reading the list back below would otherwise strip its name
    // from the entry.
    Write(u"New.MP3", "sound");
    DownLoadsList().Add(Path(u"New.MP3"), u"http://x/new");
    FinishDownLoadsList();
    TStringList written;
    written.LoadFromFile(Path(u"user/downloaded_media_files.txt"));
    EXPECT_EQ(Entries(written), std::vector<UnicodeString>{Path(u"New.MP3") + u" -> http://x/new"});
    // What was written reads back with its file.
    LoadDownLoadsList(Path(u"user"));
    EXPECT_EQ(DownLoadsList().AlreadyDownloaded(u"http://x/new"), Path(u"New.MP3"));
    // FF FE is the byte order mark of little-endian UTF-16, so the list is saved in that encoding
    // although it also loads from plain text.
    EXPECT_EQ(Read(u"user/downloaded_media_files.txt").substr(0, 2), "\xFF\xFE");
}

TEST_F(DownLoads, ClearingDeletesTheUsersFileOnlyWhenAgreedAndStopsTheWriteBack) {
    ASSERT_TRUE(ForceDirectories(Path(u"user")));
    Write(u"user/downloaded_media_files.txt", "x.mp3 -> http://x/x\r\n");
    SetDownloadMediaFolder(Path(u"user").c_str());
    int asked = 0;
    const auto no = [&](const UnicodeString&) { return ++asked, false; };
    // This agrees only to the exact file in the user's folder, so being asked about another path
    // would make the clearing fail.
    const auto yes = [&](const UnicodeString& file) {
        ++asked;
        return file == Path(u"user/downloaded_media_files.txt");
    };

    // An empty list asks nothing.
    EXPECT_FALSE(ClearDownloads(Path(u"user"), yes));
    EXPECT_EQ(asked, 0);

    DownLoadsList().Add(u"x.mp3", u"http://x/x");
    EXPECT_FALSE(ClearDownloads(Path(u"user"), no));
    EXPECT_TRUE(FileExists(Path(u"user/downloaded_media_files.txt")));
    EXPECT_TRUE(ClearDownloads(Path(u"user"), yes));
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(FileExists(Path(u"user/downloaded_media_files.txt")));
    // The folder is set again so that finishing has somewhere to write. The file staying absent
    // shows that nothing of the cleared list comes back.
    DownLoadsList().SaveFolder = Path(u"user");
    FinishDownLoadsList();
    EXPECT_FALSE(FileExists(Path(u"user/downloaded_media_files.txt")));
}

} // namespace
} // namespace kn
