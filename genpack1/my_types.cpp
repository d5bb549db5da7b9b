/*
 * Finds the running program's tool number from its file name, builds a caption and converts
 * integers to floats.
 */
#include "genpack1/my_types.h"

#include "genpack1/GeneralRuntime1Const.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/programs.h"

namespace kn {

void SetCurrentTool() {
    current_tool_var = ToolFromProgramFileName(ExtractFileName(ProgramFileName()));
}

UnicodeString KorvaneControllerCaption() {
    // Width 4 pads "8.0" to " 8.0", so the number brings a leading blank.
    return GeneralRuntime1Const::KNKorvaneTools() + Format(u"%4.1f", {double(KNVersionNumber)});
}

float IntToSingle(std::int32_t value) {
    return static_cast<float>(value);
}

float CardinalToSingle(std::uint32_t value) {
    return static_cast<float>(value);
}

} // namespace kn
