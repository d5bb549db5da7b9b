// The tool main window's handlers of its grids' events: the typing mode,
// and the tables that bind the handlers to this window.
#include "core/shell/ui/tool_data_module.h"
#include "core/shell/work_derived.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "tindral/frame/MainToolsF.h"

namespace kn {

TKeyPressMode TMainToolsForm::GridGetTypingMode(std::int32_t, std::int32_t) {
    return GetKeypressMode(static_cast<std::int32_t>(current_tool_var));
}

void TMainToolsForm::GridSetTypingMode(TObject* Grid, TKeyPressMode Mode) {
    if (Grid != nullptr && !GridShowsOwnList(Grid))
        return;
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

bool TMainToolsForm::GridShowsOwnList(TObject* Grid) {
    auto* grid = dynamic_cast<TKN_Base_Grid*>(Grid);
    if (grid == nullptr || !HasData() || !isAncestorOf(grid))
        return false;
    return dynamic_cast<TKNBaseLemmaMatchCapableList*>(grid->CurrentKNList()) != nullptr;
}

TGridEventHandlers TMainToolsForm::FrameGridEventHandlers() {
    TGridEventHandlers h;
    h.On_Column0Click = [](TObject*, int) {};
    h.On_ComputeColumnTotals = [this](TObject* grid) { return ComputeColumnTotals(grid); };
    h.On_ComputeRelativeEntropy = [this](TObject* grid, int) { ComputeRelativeEntropy(grid); };
    h.On_EscapePressed = [](TObject*) { AskToStopRun(); };
    h.On_HeaderHintTweaked = [this](TObject*, int, const UnicodeString& hint) {
        return HeaderHintTweaked(hint);
    };
    h.On_NewFile = [this](TKorvaneList) { StartNewAnalysis(); };
    h.On_Refresh = [this](TObject* grid) { GridListCleared(grid); };
    h.On_RequestSaveAs = [this](TObject* grid, TSave_as_format format) { return SaveAsDialog(grid, format); };
    h.On_Save = [this](TObject* grid, bool& saved) { SaveData(grid, saved); };
    h.On_SaveWithFilename = [this](TObject* grid, const UnicodeString& file_name) {
        return SaveDataToFile(grid, file_name);
    };
    return h;
}

TGridTypingHandlers TMainToolsForm::FrameGridTypingHandlers() {
    TGridTypingHandlers h;
    h.On_GetKeypressMode = [this](TObject* sender) {
        const auto* grid = dynamic_cast<TKN_Grid*>(sender);
        return GridGetTypingMode(grid ? grid->Col() : 0, grid ? grid->Row() : 0);
    };
    h.On_SetKeypressMode = [this](TObject* grid, TKeyPressMode mode) { GridSetTypingMode(grid, mode); };
    h.On_TypedInKey = [](TObject*, int, int, std::uint16_t&) {};
    h.On_TypedKeyPreFiltered = [this](TObject*, std::uint16_t) { return HandleTypedKey(); };
    return h;
}

} // namespace kn
