/*
 * Hands the tool frame a callback that makes the window, then any second form, and runs the
 * message loop; the callback owns both forms, so they are destroyed once the loop has returned.
 */
#include "tools/common/utility_program.h"

#include "platform/ui/qt/forms.h"
#include "tindral/frame/tool_program.h"

namespace kn {

int RunUtilityProgram(int argc, char** argv, std::int32_t tool, const TMainWindowFactory& make_window,
                      bool start_controller, const TMainWindowFactory& make_second_form) {
    return RunToolProgram(argc, argv, tool, start_controller, [&make_window, &make_second_form] {
        std::unique_ptr<TForm> form = make_window();
        // Made after the window and, declared later, destroyed before it.
        std::unique_ptr<TForm> second_form = make_second_form ? make_second_form() : nullptr;
        return RunMainWindow(*form);
    });
}

} // namespace kn
