// Partner of the tool-shell tests: a tool program that starts as the suite's
// programs do, writes what it was given and announces its main window.
//
//   started_tool [silent] [argument]...
//
// The report goes to the file named by KN_STARTED_TOOL_REPORT, written whole
// before the window is announced: "tool <n>", then "arg <argument>" for each
// argument. "silent" leaves the window unannounced. Built as "textmorph" it
// is the program of tool 15.
#include "core/shell/ZOROVOD8.h"
#include "core/shell/kvane_minimal.h"
#include "genpack1/kdef_mini.h"
#include "platform/win/messages.h"
#include "platform/win/tests/cross_process.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    using namespace kn;
    StartZOROVOD8();
    StartKvaneMinimal();
    global_own_HWnd = AllocateHWnd([](TMessage&) {});

    bool silent = false;
    std::string report = "tool " + std::to_string(current_tool_var) + "\n";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "silent")
            silent = true;
        report += "arg " + argument + "\n";
    }
    if (const char* file = std::getenv("KN_STARTED_TOOL_REPORT"))
        test_support::WriteFileWhole(file, report);
    if (!silent)
        AnnounceOwnWindow();
    return 0;
}
