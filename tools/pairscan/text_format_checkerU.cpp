/*
 * Builds the chooser's controls, loads the preview when the form is shown and repaints it when a
 * spin changes. The constructor makes the controls, places them and then calls DoCreate; a caller
 * sets filename and the column range afterwards, before showing the form. DoShowStuff then either
 * fills the grid or empties it and reports the problem. The spins hold the user's choice, and the
 * draw handler reads them for each cell, so a change needs no more than a repaint. Cutting,
 * colours and texts come from the logic functions.
 */
#include "tools/pairscan/text_format_checkerU.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/place_control.h"
#include "tools/pairscan/text_format_checkerU_logic.h"

#include <QKeySequence>
#include <QShortcut>
#include <algorithm>
#include <exception>
#include <utility>

namespace kn {

TFormChooseColsAndRows* FormChooseColsAndRows = nullptr;

namespace {

// Placed by PlaceControls once all are made.
TLabel* AddLabel(TForm* form, const char16_t* name, const char16_t* caption) {
    auto* label = PlaceControl<TLabel>(form, name, 0, 0, 60, 20);
    label->SetCaption(caption);
    return label;
}

// Both spins start and stay at 1 or above, since rows and columns are counted from 1 in
// ChooserCellColour.
TElSpinEdit* AddSpin(TForm* form, const char16_t* name, int most) {
    auto* spin = PlaceControl<TElSpinEdit>(form, name, 0, 0, 90, 24);
    spin->SetMinValue(1);
    spin->SetMaxValue(most);
    spin->SetValue(1);
    return spin;
}

} // namespace

TFormChooseColsAndRows::TFormChooseColsAndRows(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormChooseColsAndRows");
    SetCaption(u"Choose columns and rows for processing");
    StringGrid1 = PlaceControl<TStringGrid>(this, u"StringGrid1", 0, 0, 640, 360);
    StringGrid1->SetDefaultColWidth(150);
    // Without fixed rows or columns, cell (0, 0) belongs to the preview itself and holds the start
    // of the file's first line.
    StringGrid1->SetFixedRows(0);
    StringGrid1->SetFixedCols(0);
    TGridOptions options = StringGrid1->Options();
    options.Include(goRangeSelect);
    options.Include(goColSizing);
    StringGrid1->SetOptions(options);
    StringGrid1->OnDrawCell = TDrawCellEvent(this, &TFormChooseColsAndRows::StringGrid1DrawCell);
    LabelRows = AddLabel(this, u"LabelRows", u"Rows");
    ElSpinEditRowStart = AddSpin(this, u"ElSpinEditRowStart", 10000000);
    Label3 = AddLabel(this, u"Label3", u"to the end");
    LabelColumn = AddLabel(this, u"LabelColumn", u"Column");
    ElSpinEditColumnStart = AddSpin(this, u"ElSpinEditColumnStart", 1000000);
    Label4 = AddLabel(this, u"Label4", u"and 2");
    Button1 = PlaceControl<TButton>(this, u"Button1", 0, 0, 80, 28);
    Button1->SetCaption(u"OK");
    Button1->SetModalResult(mrOk);
    // Escape answers OK as well: the choice shown is the one taken.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Going through the button's Click gives Escape the same path and the same modal result as OK.
    QObject::connect(escape, &QShortcut::activated, this, [this] { Button1->Click(); });
    SetBounds(0, 0, 640, 420);
    // Qt may hold back the resize event of a hidden widget until it is shown, so the controls are
    // placed directly here.
    PlaceControls();
    // DoCreateStuff uses the button and both spins, so this has to follow their creation.
    DoCreate();
}

TFormChooseColsAndRows::~TFormChooseColsAndRows() {
    // Destroying some other instance must leave the program's pointer alone.
    if (FormChooseColsAndRows == this)
        FormChooseColsAndRows = nullptr;
}

void TFormChooseColsAndRows::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(Button1, 140);
    // Zero means that no range was set, so a caller has to set one after construction or the
    // preview is refused.
    column_range_allowed_ = 0;
    ElSpinEditRowStart->SetValue(1);
    ElSpinEditColumnStart->SetValue(1);
    // Only user changes reach the handler from here on.
    ElSpinEditRowStart->SetOnChange(TNotifyEvent(this, &TFormChooseColsAndRows::ElSpinEditChange));
    ElSpinEditColumnStart->SetOnChange(TNotifyEvent(this, &TFormChooseColsAndRows::ElSpinEditChange));
}

void TFormChooseColsAndRows::DoShowStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
    // The spins keep their values between showings, so the label and the remembered column are
    // brought in line with them each time.
    Label4->SetCaption(ColumnRangeLabel(ElSpinEditColumnStart->Value()));
    last_column_ = ElSpinEditColumnStart->Value();
    if (!filename.empty() && FileExists(filename) && column_range_allowed_ > 0) {
        LoadedTheText();
        return;
    }
    // Empties the grid first, so that rows of an earlier file do not stand behind the error box.
    StringGrid1->SetColCount(1);
    StringGrid1->SetRowCount(0);
    ShowMessageBox(GeneralRuntime2Const::KNError(), PreviewProblemText(filename, column_range_allowed_),
                   mbOKOnly, TMsgDlgIcon::Error);
}

bool TFormChooseColsAndRows::LoadedTheText() {
    StringGrid1->SetColCount(1);
    // A provisional size: it becomes 0 if loading fails and the real row count otherwise.
    StringGrid1->SetRowCount(20);
    TStringList lines;
    try {
        lines.LoadFromFile(filename);
    } catch (const std::exception& error) {
        // A file that cannot be read shows an empty preview and says why.
        StringGrid1->SetRowCount(0);
        ShowMessageBox(GeneralRuntime2Const::KNError(), Utf8ToUtf16(error.what()), mbOKOnly,
                       TMsgDlgIcon::Error);
        return true;
    }
    const TPreviewCells cells = PreviewCells(lines);
    StringGrid1->SetColCount(cells.columns);
    StringGrid1->SetRowCount(static_cast<int>(cells.rows.size()));
    for (std::size_t row = 0; row < cells.rows.size(); ++row)
        for (std::size_t col = 0; col < cells.rows[row].size(); ++col)
            StringGrid1->SetCells(static_cast<int>(col), static_cast<int>(row), cells.rows[row][col]);
    StringGrid1->Invalidate();
    return true;
}

// Grid cells count from 0 and the spins from 1, hence the + 1. With column 2 and row 3 chosen,
// cell (1, 2) is tested as k = 2, j = 3 and comes out white. The fill has to precede the text,
// which it would otherwise cover.
void TFormChooseColsAndRows::StringGrid1DrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState) {
    TCanvas& canvas = StringGrid1->Canvas();
    canvas.Brush.Color = static_cast<TColor>(
        ChooserCellColour(ACol + 1, ARow + 1, ElSpinEditColumnStart->Value(), ElSpinEditRowStart->Value()));
    canvas.FillRect(Rect);
    canvas.TextOut(Rect.Left, Rect.Top, StringGrid1->Cells(ACol, ARow));
}

// Serves both spins. The label depends on the column alone and is rewritten when that has moved,
// but either spin shifts the white area, so the grid is repainted in both cases.
void TFormChooseColsAndRows::ElSpinEditChange(TObject*) {
    const std::int32_t column = ElSpinEditColumnStart->Value();
    if (column != last_column_) {
        last_column_ = column;
        Label4->SetCaption(ColumnRangeLabel(column));
    }
    StringGrid1->Invalidate();
}

void TFormChooseColsAndRows::resizeEvent(QResizeEvent* event) {
    TTMSStyleableRepositoryForm::resizeEvent(event);
    PlaceControls();
}

void TFormChooseColsAndRows::PlaceControls() {
    // A resize can arrive while the constructor is still at work. Button1 is made last, so once it
    // is set the other controls exist too.
    if (Button1 == nullptr)
        return;
    const int width = ClientWidget()->width();
    const int height = ClientWidget()->height();
    const int bottom = height - 40;
    // The bottom 40 pixels are kept for the spins and the button, and the grid never gets lower
    // than 60. A client height of 420 gives bottom = 380 and a grid of 372.
    StringGrid1->SetBounds(0, 0, width, std::max(bottom - 8, 60));
    int left = 8;
    const std::pair<TControl*, int> row[] = {{LabelRows, 40},   {ElSpinEditRowStart, 100},   {Label3, 80},
                                             {LabelColumn, 60}, {ElSpinEditColumnStart, 70}, {Label4, 70}};
    for (const auto& [control, control_width] : row) {
        control->SetBounds(left, bottom + 8, control_width, 24);
        left += control_width + 6;
    }
    // The button keeps to the right edge until the row would run into it. The six controls end at
    // left = 464, so a width of 640 puts it at 550, and below 554 it stays at 464.
    Button1->SetBounds(std::max(width - 90, left), bottom + 6, 80, 28);
}

} // namespace kn
