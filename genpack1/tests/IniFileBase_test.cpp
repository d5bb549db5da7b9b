/*
 * Runs the settings file class against real files in a temporary folder and compares the results
 * byte for byte or through a second object that loads the same file. The tests cover saving with
 * header and backup, a failed save, lists stored as sections, and colours. Values written stay in
 * memory until UpdateFile, so the tests that never call it read back from the same object. A
 * global switch decides whether list ticks are stored and read, and the fixture resets it around
 * each test.
 */
#include "genpack1/IniFileBase.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/temp_file_fixture.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

class IniFileBase : public TempFileFixture {
protected:
    IniFileBase() : TempFileFixture(u"IniFileBase_test") {}
    void SetUp() override {
        TempFileFixture::SetUp();
        // The switch is global, so a test that leaves it on would change how later tests write
        // their lists. It is cleared before and after each test.
        MEMINI_include_checklistbox_checkeds = false;
    }
    void TearDown() override {
        MEMINI_include_checklistbox_checkeds = false;
        TempFileFixture::TearDown();
    }
    static std::string Utf16File(std::string_view ascii) {
        // FF FE is the little-endian UTF-16 byte order mark. Each ASCII character then becomes its
        // own byte and a zero byte, so "A" gives 41 00. Text beyond ASCII would come out wrong
        // here.
        std::string bytes = "\xFF\xFE";
        for (char c : ascii) {
            bytes += c;
            bytes += '\0';
        }
        return bytes;
    }
};

// These lines stand before the first section and end in a blank line. The comparisons are exact,
// so a changed character or line ending in the written header fails the tests.
constexpr std::string_view kHeader = "Automatically generated file. CAREFUL!!!\r\n"
                                     "A program from Tovrin created this settings file.\r\n"
                                     "; Delete it if you want.\r\n"
                                     "; Modify it at your own risk!\r\n"
                                     "\r\n";

TEST_F(IniFileBase, UpdateFileWritesTheHeaderInUtf16AndBacksUpOnlyAnEarlierFile) {
    TMyMemIniFile ini(Path(u"tool.ini"));
    ini.WriteString(u"A", u"k", u"v");
    ini.UpdateFile();
    EXPECT_EQ(Read(u"tool.ini"), Utf16File(std::string(kHeader) + "[A]\r\nk=v\r\n\r\n"));
    // The first save finds no file on disk, so there is nothing to back up.
    EXPECT_FALSE(FileExists(Path(u"tool.ini.Backup")));

    const std::string first = Read(u"tool.ini");
    ini.WriteString(u"A", u"k", u"w");
    ini.UpdateFile();
    // The backup holds the bytes from before the second save, with k=v, while the file itself
    // already has k=w.
    EXPECT_EQ(Read(u"tool.ini.Backup"), first);
    EXPECT_EQ(Read(u"tool.ini"), Utf16File(std::string(kHeader) + "[A]\r\nk=w\r\n\r\n"));
}

// A disk that fills up halfway once left a settings file cut to its first
// keys, which the next start read as valid.
TEST_F(IniFileBase, UpdateFileOnAFullDiskRaisesAndKeepsTheOldFileWhole) {
    TMyMemIniFile ini(Path(u"tool.ini"));
    // 400 keys make the file long enough for a save to break off partway, and key399 near its end
    // shows whether the tail survived.
    for (int i = 0; i < 400; ++i)
        ini.WriteString(u"A", u"key" + IntToStr(i), u"value");
    ini.UpdateFile();
    const std::string before = Read(u"tool.ini");
    // The new content must differ from the old, or an overwritten file could pass for an untouched
    // one.
    ini.WriteString(u"A", u"key0", u"changed");
    {
        // A tenth of the known size makes the write fail after it has begun. The limit ends with
        // this block, before the file is read again.
        ScopedFileSizeLimit limit(before.size() / 10);
        EXPECT_THROW(ini.UpdateFile(), EFCreateError);
    }
    EXPECT_EQ(Read(u"tool.ini"), before);
    TMyMemIniFile again(Path(u"tool.ini"));
    EXPECT_EQ(again.ReadString(u"A", u"key399", u""), u"value");
}

TEST_F(IniFileBase, AHeaderDeletedByHandComesBackOnce) {
    // The input has neither the header nor the blank line after the section; the first save adds
    // both.
    Write(u"h.ini", Utf16File("[A]\r\nk=v\r\n"));
    const std::string expected = Utf16File(std::string(kHeader) + "[A]\r\nk=v\r\n\r\n");
    {
        TMyMemIniFile ini(Path(u"h.ini"));
        ini.UpdateFile();
    }
    EXPECT_EQ(Read(u"h.ini"), expected);
    // A second load and save must reproduce the same bytes: the header just written may not be
    // taken for content and written again.
    TMyMemIniFile again(Path(u"h.ini"));
    again.UpdateFile();
    EXPECT_EQ(Read(u"h.ini"), expected);
}

TEST_F(IniFileBase, SaveABackupReplacesTheExtensionAndFailsWithoutAFile) {
    Write(u"tool.cfg", "old");
    // An older backup is already there, to show that it is replaced. The name comes from dropping
    // .cfg and adding .ini.Backup, so tool.cfg is saved as tool.ini.Backup.
    Write(u"tool.ini.Backup", "older");
    TMyMemIniFile ini(Path(u"tool.cfg"));
    EXPECT_TRUE(ini.SaveABackup());
    EXPECT_EQ(Read(u"tool.ini.Backup"), "old");
    TMyMemIniFile missing(Path(u"missing.cfg"));
    EXPECT_FALSE(missing.SaveABackup());
    EXPECT_FALSE(FileExists(Path(u"missing.ini.Backup")));
    // An object without a file name has nothing to copy and reports false, as for a missing file.
    TMyMemIniFile unnamed(u"");
    EXPECT_FALSE(unnamed.SaveABackup());
}

TEST_F(IniFileBase, ListsKeepOrderAndTickedItemsOnlyWhileTheSwitchIsOn) {
    TStringList list;
    // Only the address matters: a non-null object marks an item as ticked, and the number is not
    // read.
    int dummy = 0;
    list.AddObject(u"red", &dummy);
    list.Add(u"blue");
    list.Add(u"see [c1] here");
    TMyMemIniFile ini(Path(u"l.ini"));

    // Written while the switch is off, so the tick on "red" is lost and its key becomes [v0].
    ini.WriteMultiString(u"off", list);
    MEMINI_include_checklistbox_checkeds = true;
    ini.WriteMultiString(u"on", list);

    TStringList values;
    ini.ReadSectionValues(u"on", values);
    ASSERT_EQ(values.Count(), 3);
    // The key holds the tick and the position: c for ticked, v for not ticked, then the index from
    // zero.
    EXPECT_EQ(values[0], u"[c0]=red");
    EXPECT_EQ(values[1], u"[v1]=blue");
    // The list is refilled and not appended to, so index 0 is now the first line of the other
    // section.
    ini.ReadSectionValues(u"off", values);
    EXPECT_EQ(values[0], u"[v0]=red");

    TStringList back;
    ini.ReadMultiString(u"on", back);
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back[0], u"red");
    EXPECT_NE(back.Objects(0), nullptr);
    EXPECT_EQ(back[1], u"blue");
    EXPECT_EQ(back.Objects(1), nullptr);
    // An item's own text holding "[c" is not a tick.
    EXPECT_EQ(back[2], u"see [c1] here");
    EXPECT_EQ(back.Objects(2), nullptr);

    // The stored [c0] key is unchanged, but with the switch off reading no longer turns it into a
    // tick.
    MEMINI_include_checklistbox_checkeds = false;
    ini.ReadMultiString(u"on", back);
    EXPECT_EQ(back.Objects(0), nullptr);
}

// Memos and combo histories are lists: an item ending in "]" must not turn
// its line into a section and take the rest of the list with it.
TEST_F(IniFileBase, AListWithItemsInBracketsComesBackWholeFromTheFile) {
    TStringList list;
    // The first item is stored as "[v0]=text [draft]", a line that starts with "[" and ends with
    // "]" just like a section heading. The others try a bracketed item, leading spaces and a
    // leading equals sign.
    for (auto item : {u"text [draft]", u"second", u"[whole item]", u"  indented", u"=[x]", u"last"})
        list.Add(item);
    {
        TMyMemIniFile ini(Path(u"memo.ini"));
        ini.WriteMultiString(u"Memo1", list);
        // An index saved after the items shares their section. Reading the list must leave it out,
        // which the equal counts below confirm.
        ini.WriteInteger(u"Memo1", u"i", 1);
        ini.WriteString(u"After", u"k", u"v");
        ini.UpdateFile();
    }
    TMyMemIniFile again(Path(u"memo.ini"));
    TStringList sections;
    again.ReadSections(sections);
    ASSERT_EQ(sections.Count(), 2);
    EXPECT_EQ(sections[0], u"Memo1");
    EXPECT_EQ(sections[1], u"After");
    TStringList back;
    again.ReadMultiString(u"Memo1", back);
    ASSERT_EQ(back.Count(), list.Count());
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(back[i], list[i]);
    EXPECT_EQ(again.ReadString(u"After", u"k", u""), u"v");
}

TEST_F(IniFileBase, WriteMultiStringReplacesTheSectionByTheFirstItems) {
    TStringList list;
    list.SetText(u"one\r\ntwo\r\nthree\r\n");
    TMyMemIniFile ini(Path(u"m.ini"));
    ini.WriteString(u"S", u"stale", u"x");
    // The limit of 2 leaves out "three", and the stale key must go, since the section is replaced
    // and not merged.
    ini.WriteMultiString(u"S", list, 2);
    TStringList values;
    ini.ReadSectionValues(u"S", values);
    ASSERT_EQ(values.Count(), 2);
    EXPECT_EQ(values[0], u"[v0]=one");
    EXPECT_EQ(values[1], u"[v1]=two");
}

TEST_F(IniFileBase, ReadingDropsOnlyALastIndexLineWithAWholeNumber) {
    // In "num" the closing i=3 is an index and is dropped. In "word" the value is no number, and
    // in "middle" the line is not last, so both stay as items. A line without an equals sign is
    // returned whole.
    Write(u"r.ini", Utf16File("[num]\r\n[v0]=a\r\ni=3\r\n[word]\r\n[v0]=a\r\ni=two\r\n"
                              "[middle]\r\ni=1\r\n[v0]=a\r\n[plain]\r\nno equals sign\r\n"));
    TMyMemIniFile ini(Path(u"r.ini"));
    const struct {
        const char16_t* section;
        std::u16string expected;
    } cases[] = {
        {u"num", u"a\r\n"},         {u"word", u"a\r\ntwo\r\n"},
        {u"middle", u"1\r\na\r\n"}, {u"plain", u"no equals sign\r\n"},
        {u"absent", u""},
    };
    for (const auto& c : cases) {
        TStringList list;
        // Leftover content shows that reading empties the list first, even for a section that does
        // not exist.
        list.Add(u"left over");
        ini.ReadMultiString(c.section, list);
        EXPECT_EQ(list.Text(), c.expected) << Utf16ToUtf8(c.section);
    }
}

TEST_F(IniFileBase, ColoursReadAsNamesNumbersOrRgbPartsAndWriteAsNames) {
    TMyMemIniFile ini(Path(u"c.ini"));
    const TColor fallback = 0x123456;
    // Parts are red, green and blue from the lowest byte up: 255.128.0 gives 255 + 128 * 256 =
    // 33023. A part keeps its low eight bits, so 259 counts as 3 and 1.2.259 equals 1.2.3. A
    // missing or non-numeric part gives the fallback.
    const struct {
        const char16_t* text;
        TColor expected;
    } cases[] = {
        {u"clRed", 255},       {u"1.2.3", 197121}, {u"#255", 255},       {u"255.128.0", 33023},
        {u"12.x.5", fallback}, {u"1.2", fallback}, {u"1.2.259", 197121}, {u"$00FF0000", 0xFF0000},
    };
    for (const auto& c : cases) {
        ini.WriteString(u"C", u"c", c.text);
        EXPECT_EQ(ini.ReadColor(u"C", u"c", fallback), c.expected) << Utf16ToUtf8(c.text);
    }
    EXPECT_EQ(ini.ReadColor(u"C", u"missing", fallback), fallback);
    ini.WriteString(u"C", u"c", u"reddish");
    // Text without dots that is neither a colour name nor a number raises and does not use the
    // fallback.
    EXPECT_THROW(ini.ReadColor(u"C", u"c", fallback), EConvertError);

    ini.WriteColor(u"C", u"w", 255);
    EXPECT_EQ(ini.ReadString(u"C", u"w", u""), u"clRed");
    ini.WriteColor(u"C", u"w", 0x123456);
    // A colour without a name is written as eight hexadecimal digits after a dollar sign, a form
    // that ReadColor accepts.
    EXPECT_EQ(ini.ReadString(u"C", u"w", u""), u"$00123456");
}

} // namespace
} // namespace kn
