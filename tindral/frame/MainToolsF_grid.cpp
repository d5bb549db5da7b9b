// The typing-mode handlers of the tool main window's grids.
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "tindral/frame/MainToolsF.h"

namespace kn {

TKeyPressMode TMainToolsForm::GridGetTypingMode(std::int32_t, std::int32_t) {
    return GetKeypressMode(static_cast<std::int32_t>(current_tool_var));
}

void TMainToolsForm::GridSetTypingMode(TObject*, TKeyPressMode Mode) {
    if (!SetKeyPressMode(static_cast<std::int32_t>(current_tool_var), Mode))
        return;
    SetStatusbarTypeSetButtonActive(AdvOfficeStatusBar1->Bar(), Mode, HasData());
    AdvOfficeStatusBar1->update();
    if (TDataModuleKorvane* dm = ToolDataModule())
        dm->SetTypeSetEditMenuItems(Mode);
    // Commands 176, 177 and 178 are the three modes.
    for (int mode = typing_in; mode <= editing_data; ++mode)
        SetMenuItemChecked(176 + mode, mode == Mode);
}

} // namespace kn
