// The "Columns: Layout & Format" dialog: edits how the columns of one
// result grid look, builds computed columns with a small calculator, adds
// and deletes extra Set columns and saves the layout as the standard of the
// list type. It is modeless: every change goes to the owner at once, so the
// grid follows the edits as they are made. The decisions without a window
// are in GridColumnsU_logic.h.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_griddata.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/styled_controls_extra.h"
#include "platform/ui/qt/tms_controls.h"

#include <functional>
#include <vector>

class QListWidget;

namespace kn {

class TKN_Grid;
class TColourSharingListbox;
class TGeneralInputDlg;

// kind 0 a computed column, 1 an extra Set column; column -1 for a new one.
using TColumnCreateOrDeleteEvent =
    std::function<void(TKN_Grid* grid, TKNColumnType kind, std::int32_t column, bool create)>;
using TSaveCustomisedHeadingsEvent = std::function<bool(TKN_Grid* grid)>;
using TColumnsHeadersChangedEvent = std::function<void(TKN_Grid* grid, const TGrid_header_array& headings)>;

class TFormColumns : public TTMSStyleableRepositoryForm {
public:
    explicit TFormColumns(TComponent* owner);

    // --- Fields
    TColumnCreateOrDeleteEvent OnNewColumnCreateOrDelete;
    TSaveCustomisedHeadingsEvent OnSaveCustomisedHeadings;
    TColumnsHeadersChangedEvent OnGridHeadersChanged;
    // Hands a formula to the grid's list; false when its parser refuses it.
    std::function<bool(TKN_Grid* grid, const UnicodeString& expression)> OnTryExpression;
    bool busy_refreshing = false;
    // While the controls are set from a heading; no change is reported then.
    bool ColumnsBusy = true;
    TKorvaneList fList_type = lt_word_list;
    TGrid_header_array PreviousHeadingsData;
    TGrid_header_array HeadingsData;
    TKN_Grid* ColumnsGrid = nullptr;
    // The expressions computed before, newest last.
    TStringList ExpressionHistory;

    // --- Controls
    TAdvOfficePager* Pager = nullptr;
    TAdvOfficePage* PageLayout = nullptr;
    TAdvOfficePage* PageCompute = nullptr;
    TAdvOfficePage* PageSetColumn = nullptr;
    // "Layout"
    TListBox* ListBoxHeadings = nullptr;
    TLabel* LabelMove = nullptr;
    TAdvGlowButton* ButtonMoveUp = nullptr;
    TAdvGlowButton* ButtonMoveDown = nullptr;
    TAdvGlowButton* ButtonDel = nullptr;
    TAdvGlowButton* ButtonEdit = nullptr;
    TGroupBox* GroupAlignment = nullptr;
    TAdvGlowButton* ButtonLeft = nullptr;
    TAdvGlowButton* ButtonCentre = nullptr;
    TAdvGlowButton* ButtonRight = nullptr;
    TGroupBox* GroupTypeface = nullptr;
    TCheckBox* CheckBold = nullptr;
    TCheckBox* CheckItalics = nullptr;
    TCheckBox* CheckUnderlined = nullptr;
    TCheckBox* CheckStrikeout = nullptr;
    TGroupBox* GroupScreenWidth = nullptr;
    TRadioButton* RadioInches = nullptr;
    TRadioButton* RadioCentimetres = nullptr;
    TEdit* EditWidth = nullptr;
    TGroupBox* GroupDecimals = nullptr;
    TComboBox* ComboThreshold = nullptr;
    TAdvSpinEdit* SpinDecimals = nullptr;
    TGroupBox* GroupColours = nullptr;
    TColourSharingListbox* ListColours = nullptr;
    TRadioGroup* RadioGroupCase = nullptr;
    TRadioGroup* RadioGroupVisibility = nullptr;
    TAdvGlowButton* ButtonRestore = nullptr;
    TAdvGlowButton* ButtonSave = nullptr;
    TAdvGlowButton* ButtonOK = nullptr;
    TAdvGlowButton* ButtonHelp = nullptr;
    // "Add computed data"
    TListBox* ListStandard = nullptr;
    TGroupBox* GroupYourData = nullptr;
    TListBox* ListColumns = nullptr;
    TCheckBox* CheckCumulative = nullptr;
    TRadioButton* RadioRelative = nullptr;
    TRadioButton* RadioAbsolute = nullptr;
    TAdvSpinEdit* SpinRow = nullptr;
    std::vector<TAdvGlowButton*> Keypad;
    TEdit* EditExpression = nullptr;
    TAdvGlowButton* ButtonComputeOK = nullptr;
    TAdvGlowButton* ButtonComputeHelp = nullptr;
    // "Extra Set column"
    TAdvGlowButton* ButtonAddSet = nullptr;
    TAdvGlowButton* ButtonDeleteSet = nullptr;
    TListBox* ListSetColumns = nullptr;

    // --- Interfaces
    void AssignDetails(TKN_Grid* AGrid, TColumnCreateOrDeleteEvent AOnNewColumnCreateOrDelete,
                       TSaveCustomisedHeadingsEvent AONSaveCustomisedHeadings,
                       TColumnsHeadersChangedEvent AOnGridHeadersChanged,
                       const TGrid_header_array& AHeadingsData, TScreenMeasurementUnits AUnits,
                       TKorvaneList aListType, bool AllowExtraSetColumn);
    void SelectHeadingOfGridColumn();
    void CheckAddDeleteSetColDisplay();
    TScreenMeasurementUnits Units() const { return fUnits; }

    // The headings list allows several to be selected; the item index is
    // the one the list's keys and moves act on.
    std::vector<std::int32_t> SelectedHeadings() const;
    void SetHeadingSelected(std::int32_t index, bool selected);

    // --- Handlers
    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;
    void FillHeadingLists();
    void ListBoxHeadingsAdjustToSelected();
    void ReportHeadingChanges();
    void RefreshColumnDisplays();
    void ListBoxHeadingsClick(TObject* Sender);
    void AlignmentClick(TObject* Sender);
    void TypefaceClick(TObject* Sender);
    void SpinDecimalsChange(TObject* Sender);
    void ComboThresholdChange(TObject* Sender);
    void RadioGroupCaseClick(TObject* Sender);
    void RadioGroupVisibilityClick(TObject* Sender);
    void ListColoursClick(TObject* Sender);
    void EditWidthChange(TObject* Sender);
    void UnitsClick(TObject* Sender);
    // Delete hides and Insert shows the heading at the item index.
    void ListBoxHeadingsKeyDown(std::uint16_t Key);
    void ListBoxHeadingsDblClick();
    void MoveClick(bool Up);
    void MoveUpClick(TObject* Sender);
    void MoveDownClick(TObject* Sender);
    void KeypadButtonClick(TObject* Sender);
    void ButtonRestoreClick(TObject* Sender);
    void ButtonSaveClick(TObject* Sender);
    void ButtonOKClick(TObject* Sender);
    void ButtonHelpClick(TObject* Sender);
    void ButtonComputeHelpClick(TObject* Sender);
    void ButtonAddSetClick(TObject* Sender);
    void ButtonDeleteSetClick(TObject* Sender);
    void ListSetColumnsClick(TObject* Sender);
    void ListStandardDblClick();
    void ListColumnsDblClick();
    void SpinRowDblClick();
    void KeypadClick(int Key);
    void ButtonComputeOKClick(TObject* Sender);
    void ButtonDelClick(TObject* Sender);
    void ButtonEditClick(TObject* Sender);
    // A space, the item and a space at the expression's cursor (the bare
    // item without spaces), nothing left selected.
    void InsertCalculatorItem(const UnicodeString& Item, bool WithSpaces = true);

protected:
    // The "Change Heading" question; false unless answered with OK.
    virtual bool AskNewHeading(UnicodeString& Heading);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* HeadingsView() const;
    void ApplyToSelected(const std::function<void(TGrid_head32&)>& change);
    void AfterEdit();
    void SetDeleteSetCaption();
    UnicodeString ListTypeName() const;
    void PostHelp(std::int32_t topic);

    TScreenMeasurementUnits fUnits = sm_inches;
    // Heading index of each entry of the Set-column list.
    std::vector<std::int32_t> set_column_headings_;
    TGeneralInputDlg* heading_dlg_ = nullptr;
};

} // namespace kn
