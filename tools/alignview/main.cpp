// The aligner (tool 5): starts the controller when it is not running, then
// makes the data module, the main window, the search dialog's owner and the
// two dialogs of the window, and runs until the main window closes.
#include "core/shell/exception_handling_unit.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/my_types.h"
#include "genpack3/application_utilities.h"
#include "platform/ui/qt/app_services_qt.h"
#include "platform/ui/qt/test_driver.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "tindral/frame/multi_tool_base.h"
#include "tools/alignview/AligMainForm.h"
#include "tools/alignview/AlignerColours.h"
#include "tools/alignview/AlignerEditor.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    using namespace kn;
    StartToolFrameUnits();
    // Crash reports go to the user's own folder from the start.
    const char16_t* read_write = GetUserReadWriteFolder();
    SetCrashReportFolder(read_write != nullptr ? UnicodeString(read_write) : UnicodeString());
    TGuardedApplication app(argc, argv);
    if (!TryOpenMutex(u"Korvane Tools mutex"))
        StartToolProgramOrSay(tt_shell, {});
    LoadAppTitle(Tool_Name(tt_viewer_aligner));
    TDataModuleKorvane data_module;
    SetToolDataModule(&data_module);
    int status = 0;
    {
        TFormAligMainForm form(nullptr);
        TFormAlignerColours colours(&form);
        TFormAlignerEditor editor(&form);
        form.ColoursForm = &colours;
        form.EditorForm = &editor;
        SetTestDriverMainWindow(&form);
        form.Show();
        // The start continues at the first idle moment.
        QTimer::singleShot(0, &form, [&form] { form.StartFromParameters(); });
        status = app.exec();
        form.ColoursForm = nullptr;
        form.EditorForm = nullptr;
    }
    SetToolDataModule(nullptr);
    return status;
}
