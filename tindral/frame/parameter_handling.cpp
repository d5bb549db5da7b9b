/*
 * Reads the process's own command line and sorts its parameters into the run log's file, switch
 * flags, a wanted tool and the pieces of a file name. The parser moves on a counter shared by the
 * whole file, so a repeated call finds nothing new until ResetParameterCounter sets it back to
 * zero. CommandLineFileReadable and IdentifyParameterFile deal with a file name afterwards; the
 * second also depends on the current tool and writes its steps to the run log.
 */
#include "tindral/frame/parameter_handling.h"

#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_types.h"
#include "genpack1/zip_utils.h"
#include "platform/rtl/sysutils.h"
#include "suite/Kvane_error_dlgs_1.h"

#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace kn {
namespace {

constexpr char16_t kLogSwitch[] = u"/log";
// The bound is inclusive: ToolOfProgramFileName tries 0 to 17, and a tool numbered higher would
// not be found.
constexpr int kHighestTool = 17;

// How many of the program's parameters earlier calls took.
std::size_t taken_parameters = 0;

bool IsSwitchStart(char16_t c) {
    return c == u'-' || c == u'/' || c == u'\\';
}

void ApplySwitch(char16_t letter, TKNParamsFound& found) {
    switch (letter) {
    case u'C':
        found.Include(pf_C);
        break;
    case u'F':
        found.Include(pf_follow);
        // Makes the later of F and Y win: /Y then /F leaves plain following, while /F then /Y
        // follows with context.
        found.Exclude(pf_follow_context);
        break;
    case u'G':
        found.Include(pf_G);
        break;
    case u'I':
        found.Include(pf_I);
        break;
    case u'K':
        found.Include(pf_K);
        break;
    case u'W':
        found.Include(pf_W);
        break;
    case u'Y':
        found.Include(pf_follow);
        found.Include(pf_follow_context);
        break;
    default:
        // Any other letter, lower case too, is taken and changes nothing.
        break;
    }
}

// The program file names are compared exactly, as this platform's file
// names are.
tool_type ToolOfProgramFileName(const UnicodeString& name) {
    for (int tool = 0; tool <= kHighestTool; ++tool) {
        const UnicodeString file = GetShortToolFilename(tool);
        // Without the test for an empty name, a tool that has no program file would match an empty
        // parameter.
        if (!file.empty() && file == name)
            return static_cast<tool_type>(tool);
    }
    return tt_no_tool_at_all;
}

// The type is the one passed in but the tool is worked out from the name's extension, so the two
// can differ after the caller changes the type.
void LogFileRecord(const char16_t* head, const UnicodeString& name, TKorvaneList list_type) {
    AddToLogFile(UnicodeString(head) + name + u"\r\n\ttype = " + ListSignature(list_type) + u"\r\n\ttool = " +
                 Tool_Name(ToolTypeFromFileExt(name)));
}

} // namespace

std::vector<UnicodeString> ProgramParameters() {
    // Linux keeps the arguments here as byte strings, each ended by a zero byte, the program's own
    // name first. If the file cannot be read the result is simply empty.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<UnicodeString> params;
    std::size_t start = 0;
    bool program = true;
    while (start < whole.size()) {
        std::size_t end = whole.find('\0', start);
        if (end == std::string::npos)
            end = whole.size();
        if (!program)
            params.push_back(Utf8ToUtf16(std::string_view(whole).substr(start, end - start)));
        program = false;
        // Stepping over just one zero byte keeps an empty argument as an empty entry, so positions
        // still match the command line.
        start = end + 1;
    }
    return params;
}

void ResetParameterCounter() {
    taken_parameters = 0;
}

bool CommandLineFileReadable(const UnicodeString& name) {
    if (!FileExists(name)) {
        Kvane_error_dlgs_1::FailedToFind(name);
        return false;
    }
    // Tested after existence, so that a missing file and an unreadable one get different messages.
    if (::access(Utf16ToUtf8(name).c_str(), R_OK) != 0) {
        Kvane_error_dlgs_1::FailedToRead(name);
        return false;
    }
    return true;
}

void ParseCommandLineSwitches(TKNParamsFound& Found) {
    ParseCommandLineSwitches(ProgramParameters(), taken_parameters, Found);
}

void ParseCommandLineSwitches(const std::vector<UnicodeString>& Params, std::size_t& first,
                              TKNParamsFound& Found) {
    // Cleared on each call, even when no parameters are left, so a caller that needs earlier
    // results must keep its own copy.
    Found = TKNParamsFound{};
    for (; first < Params.size(); ++first) {
        const UnicodeString& param = Params[first];
        if (param.empty())
            continue;
        // Compared exactly: /LOG is no switch and ends up in the file name.
        if (param == kLogSwitch) {
            UnicodeString log_file;
            // The next parameter is taken as the log's file whatever it looks like, so in "/log
            // /F" the /F is a name and not a switch.
            if (first + 1 < Params.size()) {
                ++first;
                log_file = Params[first];
            } else {
                log_file = GeneralRuntime1Const::my_temp_path() + u"KNlog.txt";
            }
            KeepRunLogOn(log_file);
            Found.logfilename = GetLogFilename();
            Found.Include(pf_log);
            StartNewLogSection();
            continue;
        }
        // Exactly one character must follow the switch sign. A doubled slash or backslash is kept
        // as text, while "--" counts as a switch with an unknown letter and is swallowed.
        if (param.size() == 2 && IsSwitchStart(param[0]) && param != u"//" && param != u"\\\\") {
            ApplySwitch(param[1], Found);
            continue;
        }
        const tool_type tool = ToolOfProgramFileName(param);
        // The name is noted and still joined to the text below; when several tools are named, the
        // last one wins.
        if (tool != tt_no_tool_at_all) {
            Found.Include(pf_tool_file);
            Found.tool_wanted = tool;
        }
        // Puts back together a name the shell split at its blanks: "my" and "list.txt" give "my
        // list.txt".
        if (!Found.formatted_params.empty())
            Found.formatted_params += u' ';
        Found.formatted_params += param;
    }
}

void IdentifyParameterFile(const UnicodeString& FileName, TKN_MainFile_rec& Rec) {
    if (global_keeping_log)
        AddToLogFile(u"parameter: \"" + FileName + u"\"");
    Rec = TKN_MainFile_rec{};
    // The record was emptied just before, so leaving here hands back an empty one. Names of one or
    // two characters are refused without looking at the disk.
    if (FileName.size() <= 2 || !FileExists(FileName)) {
        if (global_keeping_log)
            AddToLogFile(u"cannot find: " + FileName);
        return;
    }
    Rec.filename = Trim(FileName);
    Rec.ListType = ListTypeFromFileExt(ExtractFileExt(Rec.filename));
    if (global_keeping_log)
        AddToLogFile(u"file found: " + FileName + u"\r\n\ttype = " + ListSignature(Rec.ListType) +
                     u"\r\n\ttool = " + Tool_Name(ToolTypeFromFileExt(FileName)) + u"\r\n\tcurrent tool = " +
                     Tool_Name(current_tool_var));
    if (current_tool_var == tt_viewer_aligner) {
        // The tests get a copy, so nothing they might write reaches Rec. Here a zip file that does
        // not fit its list type loses that type, and another file that is not in the suite's
        // 32-bit form becomes a plain text list.
        TKN_MainFile_rec probe = Rec;
        if (IsAZipFile(Rec.filename)) {
            if (!IsABatchZipFileForListType(probe))
                Rec.ListType = lt_none_in_use;
        } else if (!IsAKorvane32BitFile(probe)) {
            Rec.ListType = lt_aligner_plaintext_list;
        }
    }
    if (global_keeping_log)
        LogFileRecord(u"file to open: ", Rec.filename, Rec.ListType);
}

} // namespace kn
