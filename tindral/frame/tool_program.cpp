#include "tindral/frame/tool_program.h"

#include "core/shell/exception_handling_unit.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/my_types.h"
#include "genpack3/application_utilities.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/app_services_qt.h"
#include "platform/ui/qt/forms.h"
#include "platform/ui/qt/test_driver.h"
#include "sharedbuf/sharedbuf_access.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "tindral/frame/multi_tool_base.h"

#include <QApplication>
#include <QTimer>

namespace kn {
namespace {

// A tool without the shared settings record can neither find the controller
// nor see a program it starts get ready: it says why, and ends.
bool SharedRecordOpenOrSay() {
    const char* failure = SharedSettingsRecordFailure();
    if (failure == nullptr)
        return true;
    MessageBox(Utf8ToUtf16(failure), u"Fatal Error", MB_ICONERROR);
    return false;
}

} // namespace

int RunToolProgram(int argc, char** argv, std::int32_t tool, bool start_controller,
                   const std::function<int()>& run_windows) {
    StartToolFrameUnits();
    // Crash reports go to the user's own folder from the start, never to
    // the program's folder.
    const char16_t* read_write = GetUserReadWriteFolder();
    SetCrashReportFolder(read_write != nullptr ? UnicodeString(read_write) : UnicodeString());
    // An exception a command lets escape is reported and the window goes on.
    TGuardedApplication app(argc, argv);
    if (!SharedRecordOpenOrSay())
        return 1;
    // The controller runs when the suite's lock is held; otherwise it is
    // started and waited for. A controller that is missing or cannot start
    // is named in a message; without it the program still runs.
    if (start_controller && !TryOpenMutex(u"Korvane Tools mutex"))
        StartToolProgramOrSay(tt_shell, {});
    LoadAppTitle(Tool_Name(tool));
    TDataModuleKorvane data_module;
    SetToolDataModule(&data_module);
    const int status = run_windows();
    SetToolDataModule(nullptr);
    return status;
}

int RunMainWindow(TForm& form, const std::function<void()>& continue_start) {
    SetTestDriverMainWindow(&form);
    // Showing waits for the controller and lets events through meanwhile,
    // so the window may be closed before the loop below runs. Qt ends the
    // loop when the last window closes only while the loop runs: a window
    // closed now would leave a program with no window that never ends.
    form.Show();
    if (!form.isVisible()) {
        SetTestDriverMainWindow(nullptr);
        return 0;
    }
    if (continue_start) {
        // A window closed before its start continued opens nothing: the
        // questions of an opening would cancel Qt's pending end of the loop.
        QTimer::singleShot(0, &form, [&form, continue_start] {
            if (form.isVisible())
                continue_start();
        });
    }
    const int status = QApplication::exec();
    SetTestDriverMainWindow(nullptr);
    return status;
}

} // namespace kn
