/*
 * Saves lists to a temporary folder, reads them back and compares the entries. Saving writes a
 * fixed first line and the Header before the entries; loading drops empty lines and lines that
 * start with ";" or "[", which is why the header does not come back as entries.
 */
#include "korvane/standard_stringlists.h"
#include "platform/testing/temp_file_fixture.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

class StandardStringlist : public TempFileFixture {
protected:
    StandardStringlist() : TempFileFixture(u"standard_stringlists") {}

    static std::vector<UnicodeString> Entries(const TStringList& list) {
        std::vector<UnicodeString> entries;
        for (int i = 0; i < list.Count(); ++i)
            entries.push_back(list[i]);
        return entries;
    }
};

TEST_F(StandardStringlist, SavedEntriesReadBackWithoutTheFirstLineAndHeader) {
    TStandardStringlist list;
    list.Header = u"; MY LIST\r\n[written by hand]\r\n" + TStandardStringlist::StandardSyntaxAdvice();
    for (const char16_t* entry : {u"caf\u00e9", u"b -> c", u" spaced "})
        list.Add(entry);
    list.SaveToFile(Path(u"list.txt"));

    // The first line and the header come first, in the 8-bit code page.
    const std::string bytes = Read(u"list.txt");
    // The 28 bytes are two lines with their line ends: 15 + 2 and 9 + 2.
    EXPECT_EQ(bytes.substr(0, 28), "; KORVANE TOOLS\r\n; MY LIST\r\n");
    EXPECT_NE(bytes.find("caf\xE9\r\n"), std::string::npos);

    TStandardStringlist back;
    back.LoadFromFile(Path(u"list.txt"));
    EXPECT_EQ(Entries(back), Entries(list));
}

TEST_F(StandardStringlist, ReadingDropsEveryCommentAndEmptyLine) {
    // A comment mark counts only in the first column, so the indented line stays an entry with its
    // blanks. The last line has no line end and is still dropped.
    Write(u"in.txt", "; KORVANE TOOLS\r\nfirst\r\n\r\n[section]\r\n  ; not a comment\r\nsecond\r\n; last");
    TStandardStringlist list;
    list.LoadFromFile(Path(u"in.txt"));
    EXPECT_EQ(Entries(list), (std::vector<UnicodeString>{u"first", u"  ; not a comment", u"second"}));
}

TEST_F(StandardStringlist, NoNameNoFileAndAnEmptyListDoNothing) {
    TStandardStringlist list;
    list.Add(u"kept");
    list.LoadFromFile(u"");
    list.LoadFromFile(Path(u"absent.txt"));
    // Neither call may clear the list before finding that there is nothing to read.
    EXPECT_EQ(Entries(list), std::vector<UnicodeString>{u"kept"});

    Write(u"old.txt", "old contents");
    TStandardStringlist empty;
    empty.Header = u"; header";
    // With no entries nothing is written, not even the header, so the old file survives.
    empty.SaveToFile(Path(u"old.txt"));
    EXPECT_EQ(Read(u"old.txt"), "old contents");
}

} // namespace
} // namespace kn
