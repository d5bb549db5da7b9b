/*
 * Checks the message texts of the first two runtime parts against the catalogue, and the private
 * temporary folder. The name lists are built from the same macros that list the texts, so a name
 * added there is tested without further work here, apart from the counts.
 */
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/GeneralRuntime3Const.h"

#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace kn {
namespace {

// Makes a catalogue key of each listed name by putting an underscore before it: KNCentre becomes
// u"_KNCentre".
#define KN_NAME_OF(name) u"_" #name,
const std::vector<std::u16string> kPart1Names = {KN_GENERAL_RUNTIME1_TEXTS(KN_NAME_OF)};
const std::vector<std::u16string> kPart2Names = {KN_GENERAL_RUNTIME2_TEXTS(KN_NAME_OF)};
#undef KN_NAME_OF

TEST(GeneralRuntime1Const, EveryNameOfBothPartsHasAText) {
    EXPECT_EQ(kPart1Names.size(), 364u);
    EXPECT_EQ(kPart2Names.size(), 1132u);
    std::set<std::u16string> distinct(kPart1Names.begin(), kPart1Names.end());
    distinct.insert(kPart2Names.begin(), kPart2Names.end());
    // 364 and 1132 add up to 1496, so five names occur twice; they match the five compared in
    // NamesInBothPartsShareOneText. All three counts must follow any change to the lists.
    EXPECT_EQ(distinct.size(), 1491u);
    for (const auto& name : distinct)
        EXPECT_NE(GeneralRuntime3Const::CatalogueText(name), u"") << Utf16ToUtf8(name);
}

TEST(GeneralRuntime1Const, AccessorsGiveTheSuitesWording) {
    using namespace GeneralRuntime1Const;
    // The texts are compared as stored, with placeholders such as %s and %d still unfilled.
    const std::vector<std::pair<UnicodeString, UnicodeString>> cases = {
        {KNFileReadError(), u"file read error (%d) : %s"},
        {KNCentre(), u"Centre"},
        {KNCannotOpenClipboard(), u"Cannot open clipboard"},
        {KNLinkList(), u"Link List"},
        {KNViewerList(), u"Viewer List"},
        {KNDetailedConsistencyList(), u"Detailed Consistency List"},
        {KNEtc(), u"etc."},
        {KNL5(), u"L5"},
        {KNNotX(), u"NOT %s"},
        {KN_TMSStyleMidGreyAndYellow(), u"Mid Grey and Yellow"},
        {KNTypeIn(), u"Type-in"},
        {KNTemp(), u"TEMP"},
    };
    for (const auto& [got, want] : cases)
        EXPECT_EQ(got, want);
}

TEST(GeneralRuntime1Const, NamesInBothPartsShareOneText) {
    EXPECT_EQ(GeneralRuntime1Const::KNCentre(), GeneralRuntime2Const::KNCentre());
    EXPECT_EQ(GeneralRuntime1Const::KNL(), GeneralRuntime2Const::KNL());
    EXPECT_EQ(GeneralRuntime1Const::KNNo(), GeneralRuntime2Const::KNNo());
    EXPECT_EQ(GeneralRuntime1Const::KNR(), GeneralRuntime2Const::KNR());
    EXPECT_EQ(GeneralRuntime1Const::KNSearchWord(), GeneralRuntime2Const::KNSearchWord());
}

TEST(GeneralRuntime1Const, TempPathIsThePrivateFolderWithATrailingSlash) {
    const UnicodeString path = GeneralRuntime1Const::my_temp_path();
    // Fatal, since back() on an empty string is undefined.
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), u'/');
    struct stat st {};
    ASSERT_EQ(::stat(Utf16ToUtf8(path).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask drops the file type bits and leaves the permissions, which must grant access to the
    // owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

} // namespace
} // namespace kn
