// The zudedevancer: on the tool programs' shared start, the main window and
// the start wizard, until the main window closes.
#include "genpack1/my_types_mini.h"
#include "tindral/StartWizardC.h"
#include "tindral/TindralF.h"
#include "tindral/frame/tool_program.h"

int main(int argc, char** argv) {
    using namespace kn;
    return RunToolProgram(argc, argv, tt_tindral, true, [] {
        TFormTindral form(nullptr);
        TFormStartWizardC wizard(nullptr, form.Handle());
        form.Wizard = &wizard;
        const int status = RunMainWindow(form, [&form] { form.StartFromParameters(); });
        form.Wizard = nullptr;
        return status;
    });
}
