/*
 * Starts programs from a file name and either a parameter text or an argument vector. The shorter
 * overloads fill in what is missing, the program's own folder or the split arguments, and pass on
 * to a longer one until StartProgramIn is called. Both families end in that call and judge its
 * result by the same test. The window handle plays no part in the start.
 */
#include "genpack3/StartAnAppU.h"

#include "platform/rtl/sysutils.h"
#include "platform/win/open_document.h"
#include "platform/win/programs.h"

namespace kn {
namespace {

UnicodeString OwnFolderOf(const UnicodeString& file) {
    // The folder is cut from the path that SuiteFilePath gives, not from the name as passed.
    return ExtractFilePath(SuiteFilePath(file));
}

} // namespace

bool TryToStartAProgram(const UnicodeString& file, const UnicodeString& parameters, bool as_administrator) {
    return TryToStartAProgram(file, OwnFolderOf(file), parameters, as_administrator);
}

bool TryToStartAProgram(const UnicodeString& file, const UnicodeString& folder,
                        const UnicodeString& parameters, bool as_administrator) {
    return TryToStartAProgram(file, folder, parameters, false, as_administrator);
}

bool TryToStartAProgram(const UnicodeString& file, const UnicodeString& folder,
                        const UnicodeString& parameters, bool /*hidden*/, bool as_administrator) {
    if (as_administrator)
        return RunAsAdmin(0, file, parameters);
    // The result follows the ShellExecute convention: 32 and below are failure codes, 33 and above
    // mean a start.
    return StartProgramIn(file, SplitWindowsCommandLine(parameters), folder) > 32;
}

bool RunAsAdmin(HWND window, const UnicodeString& file, const UnicodeString& parameters) {
    return RunAsAdmin(window, file, OwnFolderOf(file), parameters);
}

bool RunAsAdmin(HWND window, const UnicodeString& file, const UnicodeString& folder,
                const UnicodeString& parameters) {
    return RunAsAdmin(window, file, folder, SplitWindowsCommandLine(parameters));
}

bool RunAsAdmin(HWND window, const UnicodeString& file, const std::vector<UnicodeString>& arguments) {
    return RunAsAdmin(window, file, OwnFolderOf(file), arguments);
}

bool RunAsAdmin(HWND /*window*/, const UnicodeString& file, const UnicodeString& folder,
                const std::vector<UnicodeString>& arguments) {
    return StartProgramIn(file, arguments, folder) > 32;
}

} // namespace kn
