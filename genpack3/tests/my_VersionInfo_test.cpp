/*
 * Checks the lookups over the table that Installable_files() gives, in which a file record names
 * the zip it belongs to and a zip has a record of its own. The first test recomputes the answers
 * from the raw table and compares them with the query functions, so it holds whatever the table
 * contains; the later ones use known names. The last test lets the setters write a size and a date
 * into the table's own records, then reads them back from there.
 */
#include "genpack1/file_utils_folders.h"
#include "genpack3/KN8_list_of_installable_files.h"
#include "genpack3/my_VersionInfo.h"
#include "platform/rtl/dateutils.h"
#include "platform/win/instance.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace kn::my_VersionInfo {
namespace {

using namespace KN8_installable_files_types;
using KN8_list_of_installable_files::Installable_files;

// Copies the list in its order, so that == also checks the order and std::find can search it. An
// empty list gives an empty vector.
std::vector<UnicodeString> Lines(const TStringList& list) {
    std::vector<UnicodeString> lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list.Strings(i));
    return lines;
}

// Records keep the name without its extension, which follows from the type.
UnicodeString NameOf(const download_rec& rec) {
    return rec.nome + ExtensionOf(rec.exetype);
}

// Answers the record itself and not a copy, so a reader sees what the setters stored. The
// comparison is exact, and an absent name ends the test by the exception.
const download_rec& RecordNamed(const UnicodeString& name) {
    for (const download_rec& rec : Installable_files()) {
        if (NameOf(rec) == name)
            return rec;
    }
    throw std::runtime_error("no record");
}

TEST(VersionInfo, EveryCollectionListsJustItsMembers) {
    const auto zips = AllTheZipCollections();
    size_t members = 0;
    for (const UnicodeString& zip : Lines(*zips)) {
        std::vector<UnicodeString> expected;
        for (const download_rec& rec : Installable_files()) {
            // The zip's own record carries the collection too, so it must be left out here.
            if (rec.exetype != zipped && rec.collection == zip)
                expected.push_back(NameOf(rec));
        }
        EXPECT_EQ(Lines(*FilesInAZip(zip)), expected) << Utf16ToUtf8(zip);
        // The zip itself is counted with its members: two members give 3.
        EXPECT_EQ(NZipsInCollection(zip), static_cast<int32_t>(expected.size()) + 1);
        members += expected.size();
    }
    // Members plus one record for each zip must make up the whole table. A file whose collection
    // had no zip record would leave the sum short.
    EXPECT_EQ(members + zips->Count(), Installable_files().size());
    EXPECT_EQ(AllTheFiles()->Count(), static_cast<int>(members));
}

TEST(VersionInfo, NamesLeadToTheirRecords) {
    // Names are matched whatever their case, with or without an extension.
    EXPECT_EQ(DownloadType(u"TINDRAL.EXE"), exe);
    EXPECT_EQ(CollectionName(u"tindral.exe"), u"tindral.zip");
    EXPECT_EQ(zipname(u"Tindral"), u"tindral.zip");
    EXPECT_EQ(zipname(u"genpack1"), u"");
    // An unknown name is no error: it falls back to ini and "bs".
    EXPECT_EQ(DownloadType(u"unknown.xyz"), ini);
    EXPECT_EQ(CollectionName(u"unknown.xyz"), u"bs");
    // Positions count from 1, which leaves 0 to mean not found.
    EXPECT_EQ(DownloadNOf(Installable_files().front().nome), 1);
    EXPECT_EQ(DownloadNOf(u"unknown"), 0);
    EXPECT_TRUE(IsFileForProgramFolder(u"genpack1.dll"));
    EXPECT_TRUE(IsFileForProgramFolder(u"unknown.ini"));
}

TEST(VersionInfo, FirstZipOfACollectionIsTheFirstRecordWithIt) {
    const UnicodeString first = Installable_files().front().collection;
    // Nothing comes before record 1, so the collection asked for doesn't matter there.
    EXPECT_TRUE(FirstZipInCollection(1, u"anything"));
    EXPECT_TRUE(FirstZipInCollection(1, first));
    EXPECT_FALSE(FirstZipInCollection(2, first));
    EXPECT_TRUE(FirstZipInCollection(2, u"KORVANE_PLATFORM.ZIP")); // exact comparison
}

TEST(VersionInfo, ProgramFilesWithoutTheirOwnArchive) {
    const auto loose = Lines(*ZipFilesNotInACollection());
    EXPECT_NE(std::find(loose.begin(), loose.end(), u"genpack1.zip"), loose.end());
    EXPECT_EQ(std::find(loose.begin(), loose.end(), u"tindral.zip"), loose.end());
    const auto programs = AllKNProgramFiles();
    EXPECT_EQ(programs->Count(), AllTheFiles()->Count());
}

TEST(VersionInfo, InterfaceLanguagesFollowTheSettingsFiles) {
    const std::string folder = TempFolder() + "/settings_copy";
    // A folder with the extension of a language file, to show that folders aren't listed. The call
    // also makes "interfaces", which the two streams below need.
    std::filesystem::create_directories(folder + "/interfaces/sub.lng");
    std::ofstream(folder + "/interfaces/french.lng") << "x";
    std::ofstream(folder + "/interfaces/notes.txt") << "x";
    const auto files = Lines(*AllSettingsAndInterfaceFiles(Utf8ToUtf16(folder)));
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files.back(), u"interfaces/french.lng");
    EXPECT_EQ(std::count(files.begin(), files.end(), u"interfaces/sub.lng"), 0);
    std::filesystem::remove_all(folder);
}

TEST(VersionInfo, DownloadedFilesGiveTheirSizeAndDate) {
    const std::string folder = TempFolder() + "/download";
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the 5 bytes are on disk before
    // the date is set; a later write would change the date again.
    std::ofstream(folder + "/tindral.exe") << "12345";
    const UnicodeString where = Utf8ToUtf16(folder);
    SetAFileToADate(where + u"/tindral.exe", 15, 1, 2023);
    SetDownloadFileSize(where, u"tindral.exe");
    SetDownloadFileDate(where, u"tindral.exe");
    SetDownloadFileSize(where, u"voxtal.exe"); // not downloaded: unchanged
    const download_rec& tindral = RecordNamed(u"tindral.exe");
    const download_rec& voxtal = RecordNamed(u"voxtal.exe");
    EXPECT_EQ(tindral.size, 5);
    // The date is stored as noon of the day. SetAFileToADate takes day, month, year, but
    // EncodeDate takes year, month, day.
    EXPECT_DOUBLE_EQ(tindral.filedate, EncodeDate(2023, 1, 15) + EncodeTime(12, 0, 0, 0));
    EXPECT_EQ(voxtal.size, -1);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace kn::my_VersionInfo
