// The tool main window's analyses of its grids' lists: column totals, the
// relative entropy (a score for a collocate list, a column for any other),
// the breakdown dialog and the plot details window.
#include "components/gridcells/GridHandlerU.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/ui/generalInput_dlgU_ui.h"
#include "core/shell/ui/lemma_showerU_ui.h"
#include "core/shell/work_derived.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "genpack3/work_KN_base_edits.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/frame/MainToolsF.h"
#include "tindral/frame/multi_tool_base_analyses_logic.h"

#include <QCoreApplication>

namespace kn {

namespace {

constexpr std::int32_t kRelativeEntropyBasisHelp = 6130;

// Answers nullptr both for a sender that is not a TKN_Base_Grid and for a grid whose current list
// is of another class, so callers need to test only the one pointer.
TKNBaseLemmaMatchCapableList* ListOfGrid(TObject* Grid) {
    auto* grid = dynamic_cast<TKN_Base_Grid*>(Grid);
    return grid != nullptr ? dynamic_cast<TKNBaseLemmaMatchCapableList*>(grid->CurrentKNList()) : nullptr;
}

} // namespace

// Works as a toggle: a request either hides the totals rows, computes them once the user agrees,
// or leaves them hidden when the user declines. The result is read from the list at the end, so it
// tells what is shown and not whether anything was computed.
bool TMainToolsForm::ComputeColumnTotals(TObject* Grid) {
    if (!GridShowsOwnList(Grid))
        return false;
    // Pending events run their handlers here, so the list is looked up only afterwards; a pointer
    // taken earlier could be out of date.
    QCoreApplication::processEvents();
    auto* grid = dynamic_cast<TKN_Base_Grid*>(Grid);
    TKNBaseLemmaMatchCapableList* list = ListOfGrid(Grid);
    if (list == nullptr)
        return false;
    // Hiding only sets the number of totals rows to 0; fColumnTotalsComputed is not reset here.
    if (ColumnTotalsRequestHides(list->fColumnTotalsComputed, list->ColumnTotalRowsToShow)) {
        list->ColumnTotalRowsToShow = 0;
    } else if (Kvane_error_dlgs_2::ComputeColumnTotalsQ(this)) {
        // A grid without a cell manager has no plot settings to ask, so the totals are then
        // computed with 0 divisions.
        const std::int32_t divisions =
            grid->CellManager() != nullptr
                ? grid->CellManager()->GetRulerPlotWordCloudFeatures().plot_divisions
                : 0;
        list->ComputeColumnTotals(divisions);
    } else {
        list->ColumnTotalRowsToShow = 0;
    }
    // All three branches may have changed ColumnTotalRowsToShow, so the grid's row count is
    // matched to the list before the repaint.
    grid->MatchRowCountToList();
    grid->update();
    return list->ColumnTotalRowsToShow > 0;
}

bool TMainToolsForm::AskRelativeEntropyBasis(std::int32_t& Basis) {
    if (InputDlg == nullptr)
        InputDlg = new TGeneralInputDlg(this);
    const UnicodeString prompt =
        Format(GeneralRuntime2Const::KNXBasis(), {GeneralRuntime2Const::KNRelativeEntropy()});
    if (!InputDlg->Execute(prompt, Basis, kRelativeEntropyBasisHelp))
        return false;
    // The answer is parsed into a local, so text such as "abc" gives false without the parse
    // touching Basis.
    std::int32_t answer = 0;
    if (!TryStrToInt(Trim(InputDlg->Value()), answer))
        return false;
    Basis = answer;
    return true;
}

void TMainToolsForm::ComputeRelativeEntropy(TObject* Grid) {
    if (!GridShowsOwnList(Grid))
        return;
    TKNBaseLemmaMatchCapableList* list = ListOfGrid(Grid);
    // fData is dereferenced without a test of its own; this relies on GridShowsOwnList having
    // refused a window that holds no data.
    std::int32_t basis = fData->RelativeEntropyBasis();
    if (list == nullptr || !AskRelativeEntropyBasis(basis))
        return;
    // The basis must be stored before the column is made, because CreateOrDeleteColumn is not
    // passed it.
    fData->SetRelativeEntropyBasis(basis);
    if (list->ListType() != lt_collocate_list) {
        CreateOrDeleteColumn(Grid, tnc_relative_entropy, true, -1);
        RefreshDisplay();
        return;
    }
    const UnicodeString entropy = GeneralRuntime2Const::KNRelativeEntropy();
    TKNListEdits edits(*list);
    const float score = edits.ComputeRelativeEntropyOfValues(basis);
    // The inner Format puts the entropy name into the basis text, and that result plus " = %d)"
    // becomes the outer format string, which takes the number: basis 10 ends the message with "=
    // 10)". The filled-in text must therefore hold no percent sign of its own.
    const UnicodeString message =
        Format(GeneralRuntime2Const::KNXScoreEqualsX(),
               {entropy, Format(u"%.3n ", {static_cast<double>(score)})}) +
        u"(" + Format(Format(GeneralRuntime2Const::KNXBasis(), {entropy}) + u" = %d)", {basis});
    Kvane_error_dlgs_1::InformationMessage(this, message);
    fData->AddOneLaterNote(message, entropy);
    RefreshDisplay();
}

void TMainToolsForm::BreakdownRequested(TObject* Grid) {
    // The set holds just the list's own type, so the type condition of ShowBreakdown is met by
    // whichever list the grid shows.
    if (const TKNBaseLemmaMatchCapableList* list = ListOfGrid(Grid))
        ShowBreakdown(Grid, {list->ListType()});
}

void TMainToolsForm::ShowPlotDetails(std::int32_t Total, const UnicodeString& Caption,
                                     const std::vector<std::int32_t>& PlotPositions) {
    TRulerPlotWordCloudColoursRec features{};
    GetRulerPlotWordCloudFeatures(features);
    TStringList lines;
    for (const UnicodeString& line : PlotDetailsLines(Total, PlotPositions, features.plot_divisions))
        lines.Add(line);
    ShowLinesWindow(Format(GeneralRuntime2Const::KNPlotDetails(), {Caption}),
                    {{GeneralRuntime2Const::KNPlotPositions(), 80}, {u"%", 20}}, spt_tab_delineated, lines);
}

void TMainToolsForm::ShowLinesWindow(const UnicodeString& Caption, std::vector<TStringAndIntegerRec> Headings,
                                     TStringParseTreatment Treatment, const TStringList& Lines) {
    if (LinesWindow == nullptr)
        LinesWindow = new TFormLemmaShower(this);
    // The first two headings get 80 and 20 whatever the caller passed, so 50, 50, 30 becomes 80,
    // 20, 30. Headings is a copy, so the caller's vector keeps its numbers.
    if (!Headings.empty())
        Headings[0].i = 80;
    if (Headings.size() > 1)
        Headings[1].i = 20;
    LinesWindow->SetTheHeaders(Headings);
    LinesWindow->CopyStringData(Lines, Treatment);
    LinesWindow->SetCaption(Caption);
    LinesWindow->Show();
}

} // namespace kn
