/*
 * Checks ini files held in memory: loading, lookups, edits and saving. Most tests build a
 * TMemIniFile on a path in the fixture's temporary folder, either over a file written by hand or
 * over one that does not exist yet, which starts empty. Edits stay in memory until UpdateFile
 * writes them. The round-trip tests then open a second object on the same path, so what they read
 * comes from the disk and not from the first object.
 */
#include "platform/rtl/inifiles.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/temp_file_fixture.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace kn {
namespace {

class IniFiles : public TempFileFixture {
protected:
    IniFiles() : TempFileFixture(u"inifiles_test") {}
    // Gives the UTF-16 bytes, low byte first, of plain ASCII text: each character is followed by a
    // zero byte. Other characters would come out wrong.
    static std::string Utf16Le(std::string_view ascii) {
        std::string bytes;
        for (char c : ascii) {
            bytes += c;
            bytes += '\0';
        }
        return bytes;
    }
};

TEST_F(IniFiles, LoadsSectionsAndKeysWhateverTheirCaseAndDropsTheHeaderAndComments) {
    // Covers text before the first section, spaces around a name and its value, and a hexadecimal
    // number (0x1F is 31).
    Write(u"a.ini", "header line before any section\r\n; a comment\r\n[First]\r\n"
                    " Name = value one \r\nCount=0x1F\r\n\r\n[second]\r\nflag=1\r\n");
    TMemIniFile ini(Path(u"a.ini"));
    EXPECT_EQ(ini.ReadString(u"FIRST", u"name", u"?"), u"value one");
    EXPECT_EQ(ini.ReadInteger(u"first", u"count", 0), 31);
    EXPECT_TRUE(ini.ReadBool(u"Second", u"FLAG", false));
    EXPECT_EQ(ini.ReadString(u"second", u"missing", u"dflt"), u"dflt");
    // "value one" is not a number, so the default comes back just as for a missing key.
    EXPECT_EQ(ini.ReadInteger(u"first", u"name", -7), -7);
    TStringList sections;
    ini.ReadSections(sections);
    ASSERT_EQ(sections.Count(), 2);
    // Lookups ignore case, but the names are listed as the file spells them.
    EXPECT_EQ(sections[0], u"First");
}

TEST_F(IniFiles, SectionValuesKeepFileOrderAndWritingReplacesInPlace) {
    TMemIniFile ini(Path(u"new.ini"));
    ini.WriteString(u"S", u"b", u"2");
    ini.WriteString(u"S", u"a", u"1");
    // Matches the existing key "b" in section "S". The value changes while the key keeps its first
    // spelling and its place, hence "b=3" before "a=1".
    ini.WriteString(u"s", u"B", u"3");
    TStringList values;
    ini.ReadSectionValues(u"S", values);
    ASSERT_EQ(values.Count(), 2);
    EXPECT_EQ(values[0], u"b=3");
    EXPECT_EQ(values[1], u"a=1");
    ini.DeleteKey(u"S", u"b");
    // Gives key names only, where ReadSectionValues gives name and value. The list still held two
    // lines and now holds one, so it is emptied first.
    ini.ReadSection(u"S", values);
    ASSERT_EQ(values.Count(), 1);
    EXPECT_EQ(values[0], u"a");
    ini.EraseSection(u"s");
    EXPECT_FALSE(ini.SectionExists(u"S"));
}

TEST_F(IniFiles, BooleansAreOneAndZeroAndFloatsFollowTheUsersNumberFormat) {
    // FormatSettings is global, so it is copied here and put back at the end; otherwise later
    // tests in the same process would see the decimal comma.
    TFormatSettings saved = FormatSettings;
    FormatSettings.DecimalSeparator = u',';
    TMemIniFile ini(Path(u"n.ini"));
    ini.WriteBool(u"S", u"yes", true);
    ini.WriteBool(u"S", u"no", false);
    ini.WriteFloat(u"S", u"f", 2.5);
    EXPECT_EQ(ini.ReadString(u"S", u"yes", u""), u"1");
    EXPECT_EQ(ini.ReadString(u"S", u"no", u""), u"0");
    EXPECT_EQ(ini.ReadString(u"S", u"f", u""), u"2,5");
    EXPECT_DOUBLE_EQ(ini.ReadFloat(u"S", u"f", 0), 2.5);
    ini.WriteString(u"S", u"bad", u"x1");
    // Text that does not parse as a whole gives the default.
    EXPECT_DOUBLE_EQ(ini.ReadFloat(u"S", u"bad", 9.5), 9.5);
    FormatSettings = saved;
}

TEST_F(IniFiles, UpdateFileWritesUtf16WithItsMarkAndReadsBack) {
    {
        TMemIniFile ini(Path(u"u.ini"));
        ini.WriteString(u"A", u"k", u"\u00e9t\u00e9");
        ini.UpdateFile();
    }
    const std::string bytes = Read(u"u.ini");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    // Five characters at two bytes each make the ten bytes after the mark.
    EXPECT_EQ(bytes.substr(2, 10), Utf16Le("[A]\r\n"));
    TMemIniFile again(Path(u"u.ini"));
    EXPECT_EQ(again.ReadString(u"a", u"K", u""), u"\u00e9t\u00e9");
}

// Whatever text a value holds, writing the file and reading it back gives it
// again; plain values stay plain on disk.
TEST_F(IniFiles, AnyValueSurvivesTheFile) {
    // These values could be mistaken for a heading, a comment or a separator, would lose spaces at
    // their ends, or hold quotes, backslashes and line breaks. The position of a value becomes its
    // key, and v0 and v8 are looked up by number below, so add new values at the end.
    const std::u16string values[] = {
        u"text [draft]",
        u"[whole]",
        u"]",
        u"[",
        u"a=b",
        u"=[x]=",
        u";not a comment",
        u"[S]",
        u"  leading",
        u"trailing\t ",
        u" ",
        u"\"quoted\"",
        u"\"",
        u"\"\"",
        u"\"half",
        u"two\r\nlines\rand\nmore",
        u"C:\\new\\r\\x",
        u" C:\\new\\r\\x ",
        u"\\",
        u"\"\\\"",
        u"caf\u00e9 \U0001F600",
        u"",
    };
    {
        TMemIniFile ini(Path(u"any.ini"));
        for (size_t i = 0; i < std::size(values); ++i)
            ini.WriteString(u"[S]", u"[v" + IntToStr(static_cast<int>(i)) + u"]", values[i]);
        // A second section follows the odd values, so the count of two below fails if one of them,
        // such as "[S]", was read as a heading.
        ini.WriteString(u"Next", u"k", u"plain [x]");
        ini.UpdateFile();
    }
    TMemIniFile again(Path(u"any.ini"));
    TStringList sections;
    again.ReadSections(sections);
    ASSERT_EQ(sections.Count(), 2);
    EXPECT_EQ(sections[0], u"[S]");
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(again.ReadString(u"[S]", u"[v" + IntToStr(static_cast<int>(i)) + u"]", u"?"), values[i])
            << Utf16ToUtf8(values[i]);
    TStringList lines;
    again.GetStrings(lines);
    // Plain text is written as it is, brackets included. Leading spaces need the quotes, because
    // reading trims a bare value.
    EXPECT_NE(lines.IndexOf(u"[v0]=text [draft]"), -1);
    EXPECT_NE(lines.IndexOf(u"[v8]=\"  leading\""), -1);
    EXPECT_NE(lines.IndexOf(u"k=plain [x]"), -1);
}

// A hand-written file: only "[" name "]" without "=" heads a section, and
// quotes around a value are taken off.
TEST_F(IniFiles, OnlyABracketedNameWithoutAnEqualsSignHeadsASection) {
    Write(u"h.ini", "[A]\r\n[v0]=text [draft]\r\n[x=y]\r\nk = \" spaced \" \r\n[B]\r\nk=2\r\n");
    TMemIniFile ini(Path(u"h.ini"));
    TStringList sections;
    ini.ReadSections(sections);
    ASSERT_EQ(sections.Count(), 2);
    EXPECT_EQ(sections[1], u"B");
    EXPECT_EQ(ini.ReadString(u"A", u"[v0]", u""), u"text [draft]");
    // The line "[x=y]" is split at its "=" into the key "[x" and the value "y]", and section A
    // goes on after it.
    EXPECT_EQ(ini.ReadString(u"A", u"[x", u""), u"y]");
    // Spaces outside the quotes are trimmed; those inside are part of the value.
    EXPECT_EQ(ini.ReadString(u"A", u"k", u""), u" spaced ");
    EXPECT_EQ(ini.ReadInteger(u"B", u"k", 0), 2);
}

TEST_F(IniFiles, NamesThatCouldNotBeReadBackAreRefused) {
    // A section name with "=" would be read back as a key line, and a key with a space or tab at
    // either end would be trimmed to another name. Spaces inside a name and brackets do no harm.
    struct Case {
        std::u16string section, ident;
        bool refused;
    } cases[] = {
        {u"a=b", u"k", true},        {u"=", u"k", true},    {u"A", u" k", true},        {u"A", u"k\t", true},
        {u"A", u"two words", false}, {u"[x]", u"k", false}, {u"file.txt", u"k", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IniNameRefusal(c.section, c.ident).empty(), !c.refused)
            << std::string(c.section.begin(), c.section.end()) << "/"
            << std::string(c.ident.begin(), c.ident.end());

    // What a refused name would have given: the value is not found after
    // the file is saved and read again.
    Write(u"eq.ini", "[a=b]\r\nk=v\r\n");
    // The line "[a=b]" opens no section, so "k=v" belongs to none and the default comes back.
    EXPECT_EQ(TMemIniFile(Path(u"eq.ini")).ReadString(u"a=b", u"k", u"none"), u"none");
}

TEST_F(IniFiles, TheWriterStopsOnARefusedNameInDebugBuildsAndReportsIt) {
    // The message goes to stderr because that is where a death test looks for the expected text.
    SetIniRefusalReporter([](const UnicodeString& message) {
        std::fprintf(stderr, "reported: %s\n", std::string(message.begin(), message.end()).c_str());
    });
    TMemIniFile ini(Path(u"r.ini"));
    // In debug builds the statement runs in a child process that must die; with NDEBUG it simply
    // runs here.
    EXPECT_DEBUG_DEATH(ini.WriteString(u"a=b", u"k", u"v"), "reported: The ini section name \"a=b\" holds");
    EXPECT_DEBUG_DEATH(ini.WriteInteger(u"A", u"k ", 3), "reported: The ini key \"k \"");
    SetIniRefusalReporter(nullptr);
    // Other builds go on without the value.
    TStringList sections;
    // Holds in both kinds of build: either the writes happened only in the child processes, or
    // they were dropped without creating a section.
    ini.ReadSections(sections);
    EXPECT_EQ(sections.Count(), 0);
}

TEST_F(IniFiles, TheSaveEncodingCanBeChanged) {
    TMemIniFile ini(Path(u"e.ini"));
    ini.SetEncoding(teUTF8);
    ini.WriteString(u"A", u"k", u"v");
    ini.UpdateFile();
    // The file starts with the UTF-8 mark, and a blank line closes the section.
    EXPECT_EQ(Read(u"e.ini"), "\xEF\xBB\xBF[A]\r\nk=v\r\n\r\n");
}

} // namespace
} // namespace kn
