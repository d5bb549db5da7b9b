// The "Search Requirements" dialog: one requirement on the rows of a result
// list, a data column, a condition, the values, a neighbouring word, another
// column to compare with and negation.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "genpack3/search_categorising.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/tms_controls.h"

#include <functional>
#include <vector>

namespace kn {

class TKN_Grid;

using TReportRequirementEvent = std::function<void(TObject* sender, const UnicodeString& text)>;

class TFormSearchRequirements : public TTMSStyleableRepositoryForm {
public:
    explicit TFormSearchRequirements(TComponent* owner);

    TReportRequirementEvent OnReportRequirement;
    const TDoubleSearchCategoryRec& DoubleCategoryRec() const { return fDoubleCategoryRec; }
    void SetDoubleCategoryRec(const TDoubleSearchCategoryRec& record) { fDoubleCategoryRec = record; }
    TConditionOrder current_Order = cct_FIRST;

    TLabel* LabelDataColumn = nullptr;
    TListBox* ListDataColumn = nullptr;
    TLabel* LabelCondition = nullptr;
    TListBox* ListCondition = nullptr;
    TLabel* LabelX = nullptr;
    TEdit* EditX = nullptr;
    TLabel* LabelY = nullptr;
    TEdit* EditY = nullptr;
    TLabel* LabelWithin = nullptr;
    TElSpinEdit* SpinWithin = nullptr;
    TLabel* LabelWordsOf = nullptr;
    TEdit* EditWord = nullptr;
    TCheckBox* CheckOtherColumn = nullptr;
    TListBox* ListOtherColumn = nullptr;
    TCheckBox* CheckNegative = nullptr;
    TLabel* LabelRequirement = nullptr;
    TAdvGlowButton* ButtonOK = nullptr;
    TAdvGlowButton* ButtonHelp = nullptr;

    void SetTheHeaders(TKN_Grid* Sender);
    void SetRequirementNumber(TConditionOrder order);
    void SetLinkType(TSearchRequirementLinkType aLinktype);
    void SetTextVersion(const UnicodeString& aTextVersion);
    void ClearTheDecks();
    // The conditions offered for the chosen data column.
    void FillConditionList();
    void RecomputeTheSettings(TObject* Sender);
    void ButtonOKClick(TObject* Sender);
    // Chooses the condition of that kind when it is offered.
    bool ChooseCondition(TSearchRequirementSeeks how);

    void DoCreateStuff(TObject* Sender) override;

private:
    struct TColumnEntry {
        std::int32_t true_column = 0;
        bool numeric = false;
        bool zudedevance = false;
        UnicodeString heading;
    };
    void DataColumnClick(TObject* Sender);
    void OtherColumnClick(TObject* Sender);
    void ShowFor(TSearchRequirementSeeks how);

    TDoubleSearchCategoryRec fDoubleCategoryRec;
    std::vector<TColumnEntry> columns_;
    std::vector<TSearchRequirementSeeks> conditions_;
    bool filling_ = false;
};

} // namespace kn
