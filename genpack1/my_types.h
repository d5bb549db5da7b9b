// Tool names and program files, the running program's tool number, the
// suite's version texts and addresses, and a few shared types.
#pragma once

#include "genpack1/basic_types.h"
#include "genpack1/my_types_mini.h"
#include "genpack1/my_types_tools.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>

namespace kn {

// The signature number each tool writes into the files it saves, indexed by
// tool number (slot 6, used by no tool, holds 36). A smaller number of at
// least 35 marks a file of an earlier version of the suite.
inline constexpr std::array<std::int32_t, 18> CurrentSignature = {37, 36, 37, 36, 37, 38, 36, 37, 36,
                                                                  36, 36, 36, 36, 36, 36, 37, 37, 789};

// Whether a number names a tool of the table. A caller of the engine library
// may set any byte as the current tool; engines that save under the tool's
// signature refuse one that names none.
inline bool IsKnownTool(std::int32_t tool) {
    return tool >= 0 && tool < static_cast<std::int32_t>(CurrentSignature.size());
}

// The tool's signature; 0, which no file carries, for a number that names no
// tool.
inline std::int32_t SignatureOfTool(std::int32_t tool) {
    return IsKnownTool(tool) ? CurrentSignature[static_cast<std::size_t>(tool)] : 0;
}

// The three parts of a word shown in a grid cell.
enum TDrawGridStringOrder : std::uint8_t { dgso_prefix, dgso_main, dgso_suffix };
using TPalavraStr = std::array<UnicodeString, 3>;   // indexed by TDrawGridStringOrder
using TPalavraPtr = std::array<const char16_t*, 3>; // the same as pointers

struct TWordSegments_Colours_rec {
    TPalavraStr chunks;
    TColor text_colours[3] = {};
    TColor background_colours[3] = {};
};

// A version text and a date text, each zero-terminated UTF-16 of at most 50
// units in a 51-unit field.
struct TVersionAndDateRec {
    char16_t version[51];
    char16_t date[51];
};
static_assert(sizeof(TVersionAndDateRec) == 204 && offsetof(TVersionAndDateRec, date) == 102);

// The flags of a parsed search word and of a search requirement (one byte).
enum TMySearchFlag : std::uint8_t {
    myReplace,
    myConfirmFinds,
    myCaseIsSensitive,
    mySW_To_Avoid,
    myLeftBounded,
    myRightBounded
};
using TMySearchFlags = TSetOf<TMySearchFlag, 1>;

// Sets current_tool_var from the running program's own file name.
void SetCurrentTool();

// "Korvane Tools 8.0".
UnicodeString KorvaneControllerCaption();

// The value as a 32-bit float.
float IntToSingle(std::int32_t value);
float CardinalToSingle(std::uint32_t value);

} // namespace kn
