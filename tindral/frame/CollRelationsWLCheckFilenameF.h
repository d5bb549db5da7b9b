// "Confirm word list filename": the reference word list of collocate
// relationships, where to export their details, and which grid column
// holds the relation.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "genpack1/Kdef_griddata.h"
#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"

#include <cstdint>
#include <span>

namespace kn {

class TFormCollRelationsWLCheckFilename : public TTMSStyleableRepositoryForm {
public:
    explicit TFormCollRelationsWLCheckFilename(TComponent* owner);

    TLabel* LabelTop = nullptr;
    TElFileNameEdit* EditWordList = nullptr;
    TElFileNameEdit* EditExportDetails = nullptr; // "Export details to"
    TCheckBox* CheckBoxCaseSensitive = nullptr;
    TCheckBox* CheckBoxFullLemma = nullptr;
    TComboBox* ComboRelationColumn = nullptr; // "column for relation"
    TAdvGlowButton* ButtonOK = nullptr;
    TAdvGlowButton* ButtonCancel = nullptr;
    TAdvGlowButton* ButtonHelp = nullptr;

    // The relation column combo lists the headings from the 16th on (the
    // columns a relation can be read from) and selects default_col_num,
    // kept within the items.
    void CopyHeadings(std::span<const TGrid_head32> headings, std::int32_t default_col_num);

    void DoCreateStuff(TObject* Sender) override;
    void DoActivateStuff(TObject* Sender) override;
    void ButtonOKClick(TObject* Sender);
    void ButtonCancelClick(TObject* Sender);
    void ButtonHelpClick(TObject* Sender);
};

} // namespace kn
