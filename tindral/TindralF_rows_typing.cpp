// The toolbar's typing box and type-mode choice, the single click on a
// zudedevance line and the plot position under the mouse.
#include "core/shell/ui/ToolPagesU_ui.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_plot_list.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "tindral/TindralF.h"
#include "tindral/frame/multi_tool_base.h"

#include <QLineEdit>

namespace kn {
namespace {

// Ties the typing box, the mode list and the mouse to the grids. SetUpTypingControls makes all the
// connections and needs the grids, the typing box and the top container to exist. A left click in
// the zudedevance grid passes through the grid's former handler, is turned into a cell, and on the
// line column starts SingleClickWait, which a double-click stops again. Mouse movement over the
// plot is turned into a word position, and the nearest hit is described in the status bar.
constexpr std::int32_t kMainToolbarCommand = 81;
constexpr std::uint16_t kEnterKey = 13;
constexpr int kLineColumn = 1;
constexpr int kSingleClickWaitMs = 100;

} // namespace

void TFormTindral::SetUpTypingControls() {
    AdvOfficeComboBoxTypeMode = new TAdvComboBox(this);
    AdvOfficeComboBoxTypeMode->SetName(u"AdvOfficeComboBoxTypeMode");
    AdvOfficeComboBoxTypeMode->SetParent(ContainBoxMainTop);
    // In the order of the key-press modes.
    for (const char16_t* mode : {u"typing", u"set", u"editing"})
        AdvOfficeComboBoxTypeMode->Items().Add(mode);
    // The index doubles as the typing mode, so the order of the items above must match the modes.
    // The index is set before the handler is attached, so filling the list does not change a mode.
    AdvOfficeComboBoxTypeMode->SetItemIndex(GridGetTypingMode(0, 0));
    AdvOfficeComboBoxTypeMode->SetOnChange(
        TNotifyEvent(this, &TFormTindral::AdvOfficeComboBoxTypeModeChange));
    SetTypeModeCombo(AdvOfficeComboBoxTypeMode);
    // Enter in the inner line edit arrives as a Qt signal and is passed on as key 13, so both ways
    // of pressing it end in EditTypingKeyDown.
    if (auto* line = EditTyping->findChild<QLineEdit*>())
        QObject::connect(line, &QLineEdit::returnPressed, this, [this] {
            std::uint16_t key = kEnterKey;
            EditTypingKeyDown(EditTyping, key);
        });
    SingleClickWait.setSingleShot(true);
    SingleClickWait.setInterval(kSingleClickWaitMs);
    // The grid's own mouse handling runs first.
    grid_mouse_up_ = KNGridZudedevance->OnMouseUp;
    KNGridZudedevance->OnMouseUp = TMouseEvent(this, &TFormTindral::GridZudedevanceMouseUp);
    KNGridPlot->On_MouseMove = [this](TObject*, int cell_x, int, int, int data_row, TRect cell) {
        ShowPlotPositionInfo(data_row, cell_x, cell);
    };
}

void TFormTindral::EditTypingKeyDown(TObject*, std::uint16_t& Key) {
    if (Key != kEnterKey || !HasData() || EditTyping->Text().empty() || ContainBoxMainTop == nullptr ||
        !ContainBoxMainTop->Visible())
        return;
    TKN_Grid* grid = Global_ToolWindows()->CurrentGrid();
    if (grid == nullptr)
        return;
    // When the menu does not have the toolbar switched on, it is closed again as soon as Enter
    // ends the typing.
    if (!GetMenuItemChecked(kMainToolbarCommand))
        ToolButtonCloseClick(EditTyping);
    // Qt holds back the focus of a hidden widget until it is shown, so only a visible grid
    // receives it.
    if (grid->isVisible())
        grid->setFocus();
}

void TFormTindral::AdvOfficeComboBoxTypeModeChange(TObject*) {
    const int index = AdvOfficeComboBoxTypeMode->ItemIndex();
    TKN_Grid* grid = Global_ToolWindows()->CurrentGrid();
    // The index is cast to a mode below, so one outside the range, such as -1 for no choice, is
    // turned away.
    if (index < typing_in || index > editing_data || grid == nullptr)
        return;
    GridSetTypingMode(grid, static_cast<TKeyPressMode>(index));
}

void TFormTindral::GridZudedevanceMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                          int Y) {
    grid_mouse_up_(Sender, Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    int column = -1;
    int row = -1;
    KNGridZudedevance->MouseToCell(X, Y, column, row);
    GridZudedevanceClickCell(KNGridZudedevance, column, row);
}

void TFormTindral::GridZudedevanceClickCell(TObject* Grid, int Column, int Row) {
    TKN_Grid* grid = OwnGridWithList(Grid);
    // The null test comes first because the column test uses the grid's list. The heading in row 0
    // and any row left at -1 are ignored.
    if (grid == nullptr || grid != KNGridZudedevance || Row < 1 ||
        grid->CurrentKNList()->Original_Column(Column) != kLineColumn)
        return;
    // Room for the second click of a double-click before the grid goes on.
    SingleClickWait.start();
}

void TFormTindral::ShowPlotPositionInfo(std::int32_t Row, std::int32_t PixelPosition, const TRect& CellRect) {
    auto* plot = dynamic_cast<TConcPlotList*>(HoldersListFor(lt_zudedevance_plot_list));
    if (plot == nullptr)
        return;
    TZudedevancePlotEntry* entry = plot->CPlotDatum(Row);
    TGeneralPlotDataList* points = plot->PlotDataListOfRow(Row);
    if (entry == nullptr || points == nullptr)
        return;
    const std::int32_t words = entry->data.words_in_file;
    // The cell's width sets the scale between pixels and words, so the width and the position must
    // belong to the same cell.
    const std::int32_t word = TKNPlottingList::WordNumFromPlotPixelPosition(
        *points, entry->data.IsOverallEntry != 0, CellRect.Right - CellRect.Left, PixelPosition, words);
    TContextHitnumAndWordnum_rec start;
    start.total_hits = points->Count();
    const TContextHitnumAndWordnum_rec found =
        plot->NearestContextWord(*points, words, start, Row + 1, CellRect.Right - CellRect.Left, word);
    // An empty context means there is no hit to describe, and the status bar keeps its text.
    if (found.ctx.empty())
        return;
    // Row and hit count from 0 inside and from 1 on the screen: row 0 with hit 2 of 8 reads "Row
    // 1, hit 3/8". The word number is shown unshifted.
    const UnicodeString text =
        Format(u"Row %d, hit %d/%d (word %0.n), context: ",
               {Row + 1, found.hitnum + 1, found.total_hits, static_cast<double>(found.wrdnum)}) +
        u"\"" + found.ctx + u"\"";
    PutRowInfoInStatusBar(*AdvOfficeStatusBar1, Row + 1, plot->Count(), 10, text);
}

} // namespace kn
