// The command line of a tool program, parsed once into a small record: the
// run log's file, the one-letter switches, a tool's program file name and
// everything else joined into the name of a file to open.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <vector>

namespace kn {

// Members of TKNParamsFound::parms_found, by ordinal.
enum TKNParamMember : std::uint8_t {
    pf_log = 0,
    pf_tool_file = 2,
    pf_C = 3,
    pf_K = 4,
    pf_W = 5,
    pf_I = 6,
    pf_G = 7,
    // F, or Y: follow a search.
    pf_follow = 8,
    // Y: follow with context.
    pf_follow_context = 9,
};

struct TKNParamsFound {
    // Every parameter that is neither "/log" (with its file) nor a switch, in
    // order, joined by single blanks.
    UnicodeString formatted_params;
    // The run log's file after a "/log" parameter.
    UnicodeString logfilename;
    // Bit n for member n.
    std::uint16_t parms_found = 0;
    tool_type tool_wanted = tt_no_tool_at_all;

    bool Has(TKNParamMember member) const { return (parms_found >> member & 1u) != 0; }
    void Include(TKNParamMember member) {
        parms_found = static_cast<std::uint16_t>(parms_found | 1u << member);
    }
    void Exclude(TKNParamMember member) {
        parms_found = static_cast<std::uint16_t>(parms_found & ~(1u << member));
    }
};

// The parameters the program was started with, without the program itself.
std::vector<UnicodeString> ProgramParameters();

// Clears Found and parses the program's parameters. A second call goes on
// after the parameters an earlier call took.
void ParseCommandLineSwitches(TKNParamsFound& Found);
// The same over the parameters given, from `first` on; `first` ends after
// the last parameter taken.
void ParseCommandLineSwitches(const std::vector<UnicodeString>& Params, std::size_t& first,
                              TKNParamsFound& Found);
// Forgets how many of the program's parameters were taken.
void ResetParameterCounter();
// Whether the file named on the program's command line can be opened: when
// it does not exist, or is a folder or cannot be read, the suite's message
// names it and says so, and the result is false. The programs that open a
// file named on their command line ask this before they open it.
bool CommandLineFileReadable(const UnicodeString& name);

// The file named on the command line as a main-file record: an existing
// file gets its list type from its extension; anything else leaves the
// record empty. Logged when the run log is on.
void IdentifyParameterFile(const UnicodeString& FileName, TKN_MainFile_rec& Rec);

} // namespace kn
