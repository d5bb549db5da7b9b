// "Select Only sections of text files": the number of characters to cut at
// the start of every line, and start and end markers of the sections to cut
// (first page) and to keep (second page). OK stores them as the within
// contexts when every end marker has its start marker.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "korvane/Selwithn_logic.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"

#include <array>
#include <vector>

namespace kn {

class TSelectWithinDlg : public TTMSStyleableRepositoryForm {
public:
    explicit TSelectWithinDlg(TComponent* owner);

    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;
    // "select_within.ini" in the user's read-write folder.
    UnicodeString TheIniName() override;

    TAdvOfficePager* PageControl1 = nullptr;
    TAdvOfficePage* TabSheetCut = nullptr;
    TAdvOfficePage* TabSheetKeep = nullptr;
    TGroupBox* GroupBoxCutStart = nullptr;
    TAdvSpinEdit* SpinEditCutStart = nullptr;
    TCheckBox* CheckBoxIgnoreNotContaining = nullptr;
    // Box i at index i - 1, made with the dialog.
    std::array<TElComboBox*, kSelectWithinBoxes> Boxes{};
    // The "  to" and "---------- or ----------" labels between the boxes.
    std::vector<TLabel*> BoxLabels;
    TAdvGlowButton* OKBtn = nullptr;
    TAdvGlowButton* HelpBtn = nullptr;

private:
    void MakeMarkerBoxes();
    void OKBtnClick(TObject* Sender);
    void HelpBtnClick(TObject* Sender);
};

} // namespace kn
