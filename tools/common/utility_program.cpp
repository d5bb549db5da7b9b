#include "tools/common/utility_program.h"

#include "platform/ui/qt/forms.h"
#include "tindral/frame/tool_program.h"

namespace kn {

int RunUtilityProgram(int argc, char** argv, std::int32_t tool, const TMainWindowFactory& make_window,
                      bool start_controller) {
    return RunToolProgram(argc, argv, tool, start_controller, [&make_window] {
        std::unique_ptr<TForm> form = make_window();
        return RunMainWindow(*form);
    });
}

} // namespace kn
