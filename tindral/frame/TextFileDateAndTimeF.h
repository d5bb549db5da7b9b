// The text date dialog: a date typed in for the texts selected in the
// caller's grid, the dates of a list file, or the dates read again from the
// texts. It only builds the date and calls back; the caller's list keeps
// the dates.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "genpack1/JulianDateRoutines.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"
#include "tindral/frame/TextFileDateAndTimeF_logic.h"

#include <functional>

namespace kn {

using TOnSetDatesFromList = std::function<void(TObject* sender, const UnicodeString& file_name)>;
using TOnTellSelectedNewDate = std::function<void(TObject* sender, double julian_date)>;
using TOnReReadButton = std::function<void(TObject* sender)>;

class TFormTextFileDateAndTime : public TTMSStyleableRepositoryForm {
public:
    explicit TFormTextFileDateAndTime(TComponent* owner);

    // Stores the callbacks and forgets the grid: "Selected Files" shows only
    // with a date callback, the two buttons are enabled only with theirs.
    void SetOptions(TOnReReadButton AOnReReadButtonPressed, TOnSetDatesFromList AOnSetDatesFromList,
                    TOnTellSelectedNewDate AOnTellSelectedNewDate);
    // Repainted after every call back.
    void SetAGrid(TWinControl* AGrid) { grid = AGrid; }

    // The delicacy of the combo's item, stored as the timeline basis; the
    // edits follow it.
    void DelicacyChange(TObject* Sender);
    double ChosenJulianDate() const;
    std::int32_t YearStep() const { return year_step_; }

    void ChangeSelectedFilesClick(TObject* Sender);
    void ReReadClick(TObject* Sender);
    void SetDatesFromListClick(TObject* Sender);

    TTimeLinePlotbase plotbasis = tlpb_unknown;

    TEdit* EditListFile = nullptr;
    TButton* ButtonBrowse = nullptr;
    TButton* ButtonSetDatesFromList = nullptr;
    TButton* ButtonReRead = nullptr;
    TButton* ButtonHelp = nullptr;
    TGroupBox* GroupBoxSelected = nullptr;
    TComboBox* ComboBoxDelicacy = nullptr;
    TAdvSpinEdit* SpinEditYear = nullptr;
    TAdvSpinEdit* SpinEditMonth = nullptr;
    TAdvSpinEdit* SpinEditDay = nullptr;
    TAdvSpinEdit* SpinEditHour = nullptr;
    TButton* ButtonChangeSelected = nullptr;

private:
    void BrowseClick(TObject* Sender);
    void RepaintGrid();

    TOnReReadButton fOnReReadButtonPressed;
    TOnSetDatesFromList fOnSetDatesFromList;
    TOnTellSelectedNewDate fOnTellSelectedNewDate;
    TWinControl* grid = nullptr;
    std::int32_t year_step_ = 1;
};

// Opens the dialog for a statistics grid (its "Change file dates" command):
// list-file and re-read callbacks only, so "Selected Files" stays hidden.
// The window is made once for the owner and shown again after that.
TFormTextFileDateAndTime* ShowTextFileDatesForStatistics(TComponent* owner, TWinControl* grid,
                                                         TOnReReadButton on_re_read,
                                                         TOnSetDatesFromList on_set_dates_from_list);

} // namespace kn
