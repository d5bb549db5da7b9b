// The zudedevancer: starts the controller when it is not running, then
// makes the data module, the main window and the start wizard, and runs
// until the main window closes.
#include "core/shell/exception_handling_unit.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/my_types.h"
#include "genpack3/application_utilities.h"
#include "platform/ui/qt/app_services_qt.h"
#include "platform/ui/qt/test_driver.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "tindral/StartWizardC.h"
#include "tindral/TindralF.h"
#include "tindral/frame/multi_tool_base.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    using namespace kn;
    StartToolFrameUnits();
    // Crash reports go to the user's own folder from the start, never to
    // the program's folder.
    const char16_t* read_write = GetUserReadWriteFolder();
    SetCrashReportFolder(read_write != nullptr ? UnicodeString(read_write) : UnicodeString());
    // An exception a command lets escape is reported and the window goes on.
    TGuardedApplication app(argc, argv);
    // The controller runs when the suite's lock is held; otherwise it is
    // started and waited for. A controller that is missing or cannot start
    // is named in a message; without it the zudedevancer still runs.
    if (!TryOpenMutex(u"Korvane Tools mutex"))
        StartToolProgramOrSay(tt_shell, {});
    LoadAppTitle(Tool_Name(tt_tindral));
    TDataModuleKorvane data_module;
    SetToolDataModule(&data_module);
    int status = 0;
    {
        TFormTindral form(nullptr);
        TFormStartWizardC wizard(nullptr, form.Handle());
        form.Wizard = &wizard;
        SetTestDriverMainWindow(&form);
        form.Show();
        // The start continues at the first idle moment.
        QTimer::singleShot(0, &form, [&form] { form.StartFromParameters(); });
        status = app.exec();
        form.Wizard = nullptr;
    }
    SetToolDataModule(nullptr);
    return status;
}
