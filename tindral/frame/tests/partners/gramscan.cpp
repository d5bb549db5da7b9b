// Partner of the frame's tests: tool 3's program, a tool main window on the
// frame with a grid page, a notes page and a source-text page. It starts as
// a tool program does and runs until the controller ends it.
//
//   gramscan              shows the window and runs
//   gramscan ini <file>   writes the ini names of two of its forms, one a
//                         line, and ends
#include "core/shell/ui/tool_data_module.h"
#include "platform/win/tests/cross_process.h"
#include "tindral/frame/multi_tool_base.h"
#include "tindral/frame/tests/gramscan_form.h"

#include <QApplication>
#include <string>

int main(int argc, char** argv) {
    using namespace kn;
    StartToolFrameUnits();
    QApplication app(argc, argv);
    TDataModuleKorvane data_module;
    SetToolDataModule(&data_module);
    int status = 0;
    if (argc > 2 && std::string(argv[1]) == "ini") {
        test_support::TGramscanForm first(nullptr);
        test_support::TGramscanForm second(nullptr);
        second.SetName(u"SecondForm");
        test_support::WriteFileWhole(argv[2], Utf16ToUtf8(first.TheIniName()) + "\n" +
                                                  Utf16ToUtf8(second.TheIniName()) + "\n");
    } else {
        test_support::TGramscanForm form(nullptr);
        form.Show();
        status = app.exec();
    }
    SetToolDataModule(nullptr);
    return status;
}
