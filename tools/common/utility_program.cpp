#include "tools/common/utility_program.h"

#include "core/shell/exception_handling_unit.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/my_types.h"
#include "genpack3/application_utilities.h"
#include "platform/ui/qt/app_services_qt.h"
#include "platform/ui/qt/forms.h"
#include "platform/ui/qt/test_driver.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "tindral/frame/multi_tool_base.h"

namespace kn {

int RunUtilityProgram(int argc, char** argv, std::int32_t tool, const TMainWindowFactory& make_window,
                      bool start_controller, const TMainWindowFactory& make_second_form) {
    StartToolFrameUnits();
    // Crash reports go to the user's own folder from the start, never to
    // the program's folder.
    const char16_t* read_write = GetUserReadWriteFolder();
    SetCrashReportFolder(read_write != nullptr ? UnicodeString(read_write) : UnicodeString());
    // An exception a command lets escape is reported and the window goes on.
    TGuardedApplication app(argc, argv);
    if (start_controller && !TryOpenMutex(u"Korvane Tools mutex"))
        StartToolProgramOrSay(tt_shell, {});
    LoadAppTitle(Tool_Name(tool));
    TDataModuleKorvane data_module;
    SetToolDataModule(&data_module);
    int status = 0;
    {
        std::unique_ptr<TForm> form = make_window();
        std::unique_ptr<TForm> second_form = make_second_form ? make_second_form() : nullptr;
        SetTestDriverMainWindow(form.get());
        form->Show();
        status = app.exec();
        second_form.reset();
    }
    SetToolDataModule(nullptr);
    return status;
}

} // namespace kn
