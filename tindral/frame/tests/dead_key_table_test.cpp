/*
 * Checks a dead-key table that keeps its entries as lines of a string list the caller supplies, so
 * a test can look at the table through Entries and at the lines themselves. A line holds the dead
 * key, the base letter and the composed letter, parted by TABs. Files are UTF-16 with a byte order
 * mark; a load replaces the lines, and a load or save that fails leaves the earlier table or file
 * as it was.
 */
#include "platform/rtl/classes.h"
#include "platform/rtl/utf16_bytes.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/temp_file_fixture.h"
#include "tindral/frame/dead_key_table.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace kn {
namespace {

class DeadKeyTableTest : public TempFileFixture {
protected:
    DeadKeyTableTest() : TempFileFixture(u"dead_key_table") {}
};

TEST_F(DeadKeyTableTest, TheDefaultTableHoldsEveryAccentedVowelOfTheFiveDeadKeysCapitalsToo) {
    TStringList lines;
    TDeadKeyTable table(lines);
    table.SetDefaults();
    const std::vector<TDeadKeyEntry> entries = table.Entries();
    // Five accents on a, e, i, o, u and their capitals all compose.
    EXPECT_EQ(entries.size(), 50u);
    EXPECT_EQ(lines.Count(), 50);
    const TDeadKeyEntry expected[] = {
        {u'\u00B4', u'e', u'\u00E9'}, {u'`', u'A', u'\u00C0'}, {u'^', u'o', u'\u00F4'},
        {u'\u00A8', u'U', u'\u00DC'}, {u'~', u'i', u'\u0129'}, {u'~', u'N', 0},
    };
    // An auxiliary of 0 marks a pair that must be absent: "N" is no vowel, so the defaults have no
    // entry for it with "~".
    for (const TDeadKeyEntry& entry : expected) {
        const bool present = std::ranges::find(entries, entry) != entries.end();
        EXPECT_EQ(present, entry.auxiliary != 0) << char(entry.dead) << char(entry.base);
    }
    EXPECT_EQ(lines.Strings(0), u"\u00B4\ta\t\u00E1");
}

TEST_F(DeadKeyTableTest, ASavedTableIsUtf16WithAMarkAndReadsBackEqual) {
    TStringList saved_lines;
    TDeadKeyTable saved(saved_lines);
    saved.SetEntries({{u'\u00B4', u'e', u'\u00E9'}, {u'~', u'n', u'\u00F1'}});
    const UnicodeString file = Path(u"customised deadkeys.dat");
    ASSERT_TRUE(saved.SaveToFile(file));
    const std::string bytes = Read(u"customised deadkeys.dat");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");

    TStringList read_lines;
    // This line must be gone after the load: a count of 2, not 3, shows that loading replaces the
    // lines and doesn't append to them.
    read_lines.Add(u"old");
    TDeadKeyTable read(read_lines);
    ASSERT_TRUE(read.LoadFromFile(file));
    EXPECT_EQ(read.Entries(), saved.Entries());
    EXPECT_EQ(read_lines.Count(), 2);
}

TEST_F(DeadKeyTableTest, DamagedLinesAreSkippedAndTheOthersLoad) {
    const UnicodeString file = Path(u"damaged.dat");
    // A line of two characters, one with blanks for TABs, and a good pair.
    Write(u"damaged.dat", Utf16LeWithMark(u"\u00B4\te\t\u00E9\r\n~\tn\r\n^ a \u00E2\r\n`\ta\t\u00E0\r\n"));
    TStringList lines;
    TDeadKeyTable table(lines);
    ASSERT_TRUE(table.LoadFromFile(file));
    EXPECT_EQ(table.Entries(),
              (std::vector<TDeadKeyEntry>{{u'\u00B4', u'e', u'\u00E9'}, {u'`', u'a', u'\u00E0'}}));
    // Four lines went in; the two damaged ones are dropped from the string list too, not only from
    // Entries.
    EXPECT_EQ(lines.Count(), 2);
}

TEST_F(DeadKeyTableTest, AMissingFileLeavesTheTableAsItWas) {
    TStringList lines;
    TDeadKeyTable table(lines);
    table.SetEntries({{u'\u00B4', u'e', u'\u00E9'}});
    EXPECT_FALSE(table.LoadFromFile(Path(u"absent.dat")));
    EXPECT_EQ(table.Entries().size(), 1u);
}

TEST_F(DeadKeyTableTest, AFailedSaveLeavesAnEarlierFileWholeAndCreatesNone) {
    TStringList lines;
    TDeadKeyTable table(lines);
    table.SetDefaults();
    const UnicodeString earlier = Path(u"earlier.dat");
    Write(u"earlier.dat", "earlier");
    const UnicodeString fresh = Path(u"fresh.dat");
    {
        // The defaults need over 500 bytes (50 lines of five characters at two bytes each, and the
        // mark), so a limit of 16 stops both saves. It ends with the block.
        const ScopedFileSizeLimit limit(16);
        EXPECT_FALSE(table.SaveToFile(earlier));
        EXPECT_FALSE(table.SaveToFile(fresh));
    }
    EXPECT_EQ(Read(u"earlier.dat"), "earlier");
    EXPECT_FALSE(std::filesystem::exists(Utf16ToUtf8(fresh)));
    EXPECT_FALSE(table.SaveToFile(Path(u"no folder/x.dat")));
    // The one entry is earlier.dat, so no failed save left a partial or temporary file in the
    // folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Utf16ToUtf8(folder_)), {}), 1);
}

} // namespace
} // namespace kn
