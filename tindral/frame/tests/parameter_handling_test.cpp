// The command line of a tool program: switches, the run log, a tool's
// program file name and the file to open.
#include "genpack1/logging_utilities.h"
#include "genpack1/my_types_mini.h"
#include "platform/testing/temp_file_fixture.h"
#include "tindral/frame/parameter_handling.h"

#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>

namespace kn {
namespace {

// Packs small numbers into a 16-bit set, bit m standing for member m: Members({4, 5, 6}) is 16 +
// 32 + 64 = 112, and an empty list gives 0. Members must lie from 0 to 15, as the cast drops
// higher bits.
std::uint16_t Members(std::initializer_list<int> members) {
    std::uint16_t set = 0;
    for (const int m : members)
        set = static_cast<std::uint16_t>(set | 1u << m);
    return set;
}

// The run log as text, with its UTF-16 byte-order mark left out.
std::u16string LogText(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as written, so a line end stays "\r\n" and the search strings
    // below can contain it.
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::u16string text;
    // Each pair is read low byte first: 0x41 0x00 becomes u'A'. The bound i + 1 drops an odd last
    // byte, and a file that cannot be opened gives an empty text, in which each search for a
    // non-empty string fails.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      static_cast<unsigned char>(bytes[i + 1]) << 8);
    return text;
}

class ParameterHandlingTest : public UniqueTempFolderFixture {
protected:
    ParameterHandlingTest() : UniqueTempFolderFixture("params") {}
    // The log's file name, the keeping flag and the current tool are process-wide, and the tests
    // below change them. They are saved here so that one test's settings do not reach the next.
    void SetUp() override {
        UniqueTempFolderFixture::SetUp();
        old_log_ = GetLogFilename();
        old_keeping_ = global_keeping_log;
        old_tool_ = current_tool_var;
    }
    void TearDown() override {
        // The globals go back before the base TearDown, while the fixture's folder is still the
        // current test's own.
        global_keeping_log = old_keeping_;
        SetLogFilename(old_log_);
        current_tool_var = old_tool_;
        UniqueTempFolderFixture::TearDown();
    }
    // Parses from the first parameter with a fresh result and checks that every parameter was
    // taken. The check is an EXPECT, so a failure is reported and the result still reaches the
    // caller's own checks.
    TKNParamsFound Parse(const std::vector<UnicodeString>& params) {
        TKNParamsFound found;
        std::size_t first = 0;
        ParseCommandLineSwitches(params, first, found);
        EXPECT_EQ(first, params.size());
        return found;
    }
    UnicodeString Folder() const { return Utf8ToUtf16(folder_.string()); }

    UnicodeString old_log_;
    bool old_keeping_ = false;
    tool_type old_tool_ = tt_no_tool_at_all;
};

TEST_F(ParameterHandlingTest, SwitchesAndNamesAsTheTableGivesThem) {
    struct Case {
        std::vector<UnicodeString> params;
        std::uint16_t members;
        UnicodeString formatted;
        // Rows that name no tool leave this out, and then expect that none was recognised.
        tool_type tool = tt_no_tool_at_all;
    };
    // The first row shows that "-", "/" and a backslash all introduce a switch. "-FY" and a lone
    // "/" are names, and names are joined by one space, an empty one adding nothing. "-F" and "-Y"
    // depend on their order: member 9 is left when "-Y" comes last and gone when "-F" does. A
    // program's name stays in the joined text and also sets the tool.
    const Case cases[] = {
        {{u"-K", u"/W", u"\\I"}, Members({4, 5, 6}), u""},
        {{u"-Y", u"-C"}, Members({3, 8, 9}), u""},
        {{u"-FY", u"/"}, 0, u"-FY /"},
        {{u"prominor.exe", u"/x/a.tdr"}, Members({2}), u"prominor.exe /x/a.tdr", tt_zuruvizo},
        {{u"", u"-G"}, Members({7}), u""},
        // Lower-case letters and unknown ones are taken and change nothing;
        // "//" and two backslashes are names.
        {{u"-c", u"-Z", u"//", u"\\\\"}, 0, u"// \\\\"},
        {{u"-F", u"-Y"}, Members({8, 9}), u""},
        {{u"-Y", u"-F"}, Members({8}), u""},
        // Two names make one that names no file; a program name differing in
        // case is no tool's.
        {{u"a.tdr", u"b.tdr"}, 0, u"a.tdr b.tdr"},
        {{u"Prominor.exe"}, 0, u"Prominor.exe"},
        {{u"tindral.exe", u"-G", u"x.tdr"}, Members({2, 7}), u"tindral.exe x.tdr", tt_tindral},
    };
    for (const Case& c : cases) {
        const TKNParamsFound found = Parse(c.params);
        // The joined names label each failure, since the loop itself does not tell which row
        // failed.
        const std::string params = Utf16ToUtf8(found.formatted_params);
        EXPECT_EQ(found.parms_found, c.members) << params;
        EXPECT_EQ(found.formatted_params, c.formatted) << params;
        EXPECT_EQ(found.tool_wanted, c.tool) << params;
        EXPECT_TRUE(found.logfilename.empty());
    }
}

TEST_F(ParameterHandlingTest, TheLogSwitchTakesTheNextParameterAsItsFile) {
    // Switched off first, so that the check for true below proves that the switch turned logging
    // on.
    global_keeping_log = false;
    const UnicodeString log = Folder() + u"/run.log";
    TKNParamsFound found = Parse({u"/log", log, u"b.tdr"});
    EXPECT_EQ(found.logfilename, log);
    // Member 0 marks the log switch. The file name after it is used up, so only b.tdr is left as a
    // name.
    EXPECT_EQ(found.parms_found, Members({0}));
    EXPECT_EQ(found.formatted_params, u"b.tdr");
    EXPECT_TRUE(global_keeping_log);
    EXPECT_NE(LogText(folder_ / "run.log").find(u"LOG STARTED at "), std::u16string::npos);

    // "-C" after "/log" is the log's file, not a switch.
    found = Parse({u"/log", u"-C"});
    EXPECT_EQ(found.logfilename, u"-C");
    EXPECT_EQ(found.parms_found, Members({0}));
    // This relative name lies in the working directory and not in the fixture's folder, so it is
    // removed by hand. Removing a file that is not there is no error.
    std::filesystem::remove("-C");

    // Last, it logs to the default file in the temporary folder; "/LOG" is
    // a name.
    found = Parse({u"/LOG", u"/log"});
    EXPECT_EQ(found.logfilename, Utf8ToUtf16(TempFolder()) + u"/KNlog.txt");
    EXPECT_EQ(found.formatted_params, u"/LOG");
}

TEST_F(ParameterHandlingTest, ASecondParseGoesOnAfterTheParametersTakenBefore) {
    const std::vector<UnicodeString> params = {u"-G", u"a.tdr"};
    std::size_t first = 0;
    TKNParamsFound found;
    ParseCommandLineSwitches(params, first, found);
    EXPECT_EQ(found.formatted_params, u"a.tdr");
    // The first call left the position at 2, the end of the list, so this one finds nothing to
    // take. It must still reset the result: member 7, the name and the tool may not survive from
    // the call before.
    ParseCommandLineSwitches(params, first, found);
    EXPECT_EQ(found.parms_found, 0u);
    EXPECT_EQ(found.formatted_params, u"");
    EXPECT_EQ(found.tool_wanted, tt_no_tool_at_all);
}

TEST_F(ParameterHandlingTest, AnExistingFileBecomesARecordOfItsListTypeAndAMissingOneLeavesItEmpty) {
    // The tool is set before the calls because its name is among the log lines looked for at the
    // end.
    current_tool_var = tt_tindral;
    SetLogFilename(Folder() + u"/identify.log");
    global_keeping_log = true;
    const UnicodeString saved = Folder() + u"/a.tdr";
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before it is identified.
    std::ofstream(Utf16ToUtf8(saved)) << "x";

    TKN_MainFile_rec rec;
    IdentifyParameterFile(saved, rec);
    EXPECT_EQ(rec.filename, saved);
    EXPECT_EQ(rec.ListType, lt_zudedevance_list);

    // Stale values go in first, so that the empty name and the zero below can only come from the
    // call resetting the record.
    rec.filename = u"stale";
    rec.Number_within_Zipfile = 3;
    IdentifyParameterFile(Folder() + u"/missing.tdr", rec);
    EXPECT_TRUE(rec.filename.empty());
    EXPECT_EQ(rec.Number_within_Zipfile, 0);
    EXPECT_EQ(rec.ListType, lt_none_in_use);
    IdentifyParameterFile(u"", rec);
    EXPECT_TRUE(rec.filename.empty());

    // Read once after all three calls, so it holds the entries for the found, the missing and the
    // empty name.
    const std::u16string log = LogText(folder_ / "identify.log");
    // Each text is searched for on its own, so their order is not checked, and the value after
    // "type = " is left open. The literals are wrapped because a braced list in a range-for needs
    // elements of one type. The last entry, with its line end, shows that an empty name is logged
    // as empty.
    for (const UnicodeString& line :
         {u"parameter: \"" + saved + u"\"", u"file found: " + saved + u"\r\n\ttype = ",
          UnicodeString(u"\tcurrent tool = Tindral"), u"file to open: " + saved,
          u"cannot find: " + Folder() + u"/missing.tdr", UnicodeString(u"parameter: \"\""),
          UnicodeString(u"cannot find: \r\n")})
        EXPECT_NE(log.find(line), std::u16string::npos) << Utf16ToUtf8(line) << "\n" << Utf16ToUtf8(log);
}

TEST_F(ParameterHandlingTest, TheAlignerTakesAPlainTextAsATextToAlign) {
    // Set before the call, as the list type expected below is the aligner's own.
    current_tool_var = tt_viewer_aligner;
    global_keeping_log = false;
    const UnicodeString text = Folder() + u"/film.en_srt";
    std::ofstream(Utf16ToUtf8(text)) << "1\n00:00:01,000 --> 00:00:02,000\nHello\n";
    TKN_MainFile_rec rec;
    IdentifyParameterFile(text, rec);
    EXPECT_EQ(rec.filename, text);
    EXPECT_EQ(rec.ListType, lt_aligner_plaintext_list);
}

} // namespace
} // namespace kn
