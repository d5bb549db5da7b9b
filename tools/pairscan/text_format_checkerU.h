// "Choose columns and rows for processing": a preview of a text file's first
// lines in which the user picks the first row read and the word column (the
// frequency column is the next one). The cells and colours come from
// text_format_checkerU_logic.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/string_grid.h"

#include <cstdint>

namespace kn {

class TLabel;

class TFormChooseColsAndRows : public TTMSStyleableRepositoryForm {
public:
    explicit TFormChooseColsAndRows(TComponent* owner);
    // The program's dialog pointer forgets it.
    ~TFormChooseColsAndRows() override;

    // The file to show.
    UnicodeString filename;
    // How many columns the caller lets the user choose; 0: none was set.
    std::int32_t ColumnRangeAllowed() const { return column_range_allowed_; }
    void SetColumnRangeAllowed(std::int32_t columns) { column_range_allowed_ = columns; }

    TStringGrid* StringGrid1 = nullptr;
    TLabel* LabelRows = nullptr;
    TElSpinEdit* ElSpinEditRowStart = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* LabelColumn = nullptr;
    TElSpinEdit* ElSpinEditColumnStart = nullptr;
    TLabel* Label4 = nullptr;
    TButton* Button1 = nullptr;

    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;
    // Shows the file's first lines cut into cells; true.
    bool LoadedTheText();
    void StringGrid1DrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);
    void ElSpinEditChange(TObject* Sender);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceControls();

    std::int32_t column_range_allowed_ = 0;
    std::int32_t last_column_ = 1;
};

// The dialog the program made after its window; nullptr until then.
extern TFormChooseColsAndRows* FormChooseColsAndRows;

} // namespace kn
