// The aligner (tool 5): on the tool programs' shared start, the main window
// and its two dialogs, until the main window closes.
#include "genpack1/my_types_mini.h"
#include "tindral/frame/tool_program.h"
#include "tools/alignview/AligMainForm.h"
#include "tools/alignview/AlignerColours.h"
#include "tools/alignview/AlignerEditor.h"

int main(int argc, char** argv) {
    using namespace kn;
    return RunToolProgram(argc, argv, tt_viewer_aligner, true, [] {
        TFormAligMainForm form(nullptr);
        TFormAlignerColours colours(&form);
        TFormAlignerEditor editor(&form);
        form.ColoursForm = &colours;
        form.EditorForm = &editor;
        form.AwaitStartFromParameters();
        const int status = RunMainWindow(form, [&form] { form.StartFromParameters(); });
        form.ColoursForm = nullptr;
        form.EditorForm = nullptr;
        return status;
    });
}
