/*
 * Checks the built-in table of installable files, whose order carries meaning: a zipped entry
 * opens a collection and the entries after it belong to that collection until the next zipped one.
 */
#include "genpack3/KN8_list_of_installable_files.h"

#include <gtest/gtest.h>
#include <set>

namespace kn::KN8_list_of_installable_files {
namespace {

using namespace KN8_installable_files_types;

TEST(InstallableFilesTable, EachMemberBelongsToTheCollectionAboveIt) {
    const std::vector<download_rec>& table = Installable_files();
    // Stops here on an empty table, since front() needs an entry.
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table.front().exetype, zipped);
    UnicodeString collection;
    std::set<UnicodeString> collections;
    for (const download_rec& rec : table) {
        if (rec.exetype == zipped) {
            // Updated before the check below, so a zipped entry must name itself as its
            // collection.
            collection = rec.nome + u".zip";
            // A failed insert means two collections have the same name.
            EXPECT_TRUE(collections.insert(collection).second) << Utf16ToUtf8(collection);
        }
        EXPECT_EQ(rec.collection, collection) << Utf16ToUtf8(rec.nome);
        EXPECT_FALSE(rec.nome.empty());
        EXPECT_LT(rec.exetype, kNoExeType);
    }
}

TEST(InstallableFilesTable, SizesAndDatesAreUnknownAtStart) {
    for (const download_rec& rec : Installable_files()) {
        EXPECT_EQ(rec.size, -1) << Utf16ToUtf8(rec.nome);
        EXPECT_EQ(rec.filedate, 0) << Utf16ToUtf8(rec.nome);
    }
}

TEST(InstallableFilesTable, HoldsTheSuitesProgramsAndLibraries) {
    std::set<UnicodeString> names;
    // Name and extension are stored apart in the table and are joined here to compare whole file
    // names.
    for (const download_rec& rec : Installable_files())
        names.insert(rec.nome + ExtensionOf(rec.exetype));
    for (const char16_t* file : {u"korvane.exe", u"tindral.exe", u"genpack1.dll", u"engine_api.dll"})
        EXPECT_EQ(names.count(file), 1u) << Utf16ToUtf8(file);
}

} // namespace
} // namespace kn::KN8_list_of_installable_files
