// The tool main window's side of the column layout dialog: it opens the
// dialog for a grid and applies, saves, adds and deletes what the dialog
// asks for.
#include "genpack3/headingsU.h"
#include "genpack3/work_KN_base_sisters.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/frame/GridColumnsU.h"
#include "tindral/frame/MainToolsF.h"

#include <exception>

namespace kn {

namespace {

// Links a grid's list headings to one column dialog, which is created on first use and then
// reused. Opening the dialog hands it callbacks that carry the grid they act on, so a request to
// apply or save headings looks up that grid's current list again instead of keeping a list
// pointer. Both stop when the grid, its list or the headings are missing, and the save then
// answers false.
TKNSister* GridList(TKN_Grid* Grid) {
    return Grid != nullptr ? Grid->CurrentKNList() : nullptr;
}

} // namespace

void TMainToolsForm::GridColumnLayout(TObject* Grid) {
    auto* grid = dynamic_cast<TKN_Grid*>(Grid);
    TKNSister* list = GridList(grid);
    if (list == nullptr || list->GridHeadings() == nullptr)
        return;
    if (ColumnsForm == nullptr) {
        ColumnsForm = new TFormColumns(this);
        // Set once, when the dialog is made; the callbacks passed to AssignDetails are given anew
        // at each opening.
        ColumnsForm->OnTryExpression = [this](TKN_Grid* g, const UnicodeString& expression) {
            return GridNewColumnToTry(g, tnc_parsed_float, expression);
        };
    }
    // The hook is optional, so it is tested before the call.
    if (grid->On_NotifyDadReFormColour)
        grid->On_NotifyDadReFormColour(grid, ColumnsForm, true);
    TKNPrintIniPreferences prefs{};
    GetPrinterPrefs(prefs);
    // Must come before AssignDetails, which is handed the grid's headers.
    grid->LoadGridHeaders();
    ColumnsForm->AssignDetails(
        grid,
        [this](TKN_Grid* g, TKNColumnType kind, std::int32_t column, bool create) {
            ColumnsNewColumnCreateOrDelete(g, kind, column, create);
        },
        [this](TKN_Grid* g) { return SaveCustomisedHeadings(g); },
        [this](TKN_Grid* g, const TGrid_header_array& headings) { ColumnsHeadersChanged(g, headings); },
        grid->GridHeaders(), static_cast<TScreenMeasurementUnits>(prefs.units), list->ListType(),
        list->PredefinedSetColumnNumber() > 0);
    ColumnsForm->Show();
    ColumnsForm->CheckAddDeleteSetColDisplay();
}

void TMainToolsForm::ColumnsHeadersChanged(TKN_Grid* Grid, const TGrid_header_array& Headings) {
    TKNSister* list = GridList(Grid);
    if (list == nullptr || list->GridHeadings() == nullptr)
        return;
    TGridHeaderList& headings = *list->GridHeadings();
    // The headings are replaced as a whole, so the order of Headings becomes the new order, and an
    // empty array leaves the list without headings.
    headings.Clear();
    for (const TGrid_head32& head : Headings)
        headings.AddOne(head);
    // Follows the refill, so that the grid is matched to the new headings before its widths are
    // set.
    Grid->MatchGridToListType(list->ListType(), Grid->KindOfDisplay(), list);
    Grid->SetColumnWidths();
    Grid->update();
}

bool TMainToolsForm::SaveCustomisedHeadings(TKN_Grid* Grid) {
    TKNSister* list = GridList(Grid);
    if (list == nullptr || list->GridHeadings() == nullptr)
        return false;
    // A file that cannot be made or written is a failed save, which the
    // dialog reports.
    try {
        return list->GridHeadings()->SaveAsCustomised(list->ListType());
    } catch (const std::exception&) {
        return false;
    }
}

void TMainToolsForm::ColumnsNewColumnCreateOrDelete(TKN_Grid* Grid, TKNColumnType Kind, std::int32_t Column,
                                                    bool Create) {
    GridNewColumnCreateOrDelete(Grid, Kind, Create ? td_keep : td_delete, Column);
}

} // namespace kn
