// "Select Only text files containing...": fifteen boxes with histories in
// four sets; OK stores each box as the text-selection context of its number
// and tells the tools (233).
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "korvane/Selbetw_logic.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/tms_controls.h"

#include <array>

namespace kn {

class TSelectBetweenDlg : public TTMSStyleableRepositoryForm {
public:
    explicit TSelectBetweenDlg(TComponent* owner);

    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;
    // "select_between.ini" in the user's read-write folder.
    UnicodeString TheIniName() override;

    // Box n at index n - 1.
    std::array<TElComboBox*, kSelectBetweenBoxes> Boxes{};
    TAdvGlowButton* OKBtn = nullptr;
    TAdvGlowButton* HelpBtn = nullptr;

private:
    void OKBtnClick(TObject* Sender);
    void HelpBtnClick(TObject* Sender);
};

} // namespace kn
