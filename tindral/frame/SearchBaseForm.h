// The grid search dialog: "Find", "Delete If" and "Colour Categories" over
// the rows of the current grid's list, with the conditions built in the
// "Search Requirements" dialog.
#pragma once

#include "components/styledlist/ColourListBoxesAndCombos.h"
#include "components/styledlist/baseTMSStyleable_F.h"
#include "genpack3/search_categorising.h"
#include "platform/ui/qt/tms_controls.h"

#include <memory>
#include <vector>

namespace kn {

// The dialog holds only pointers to these three classes, so forward declarations are enough here;
// code that calls into them needs their own headers.
class TFormSearchRequirements;
class TKN_Grid;
class TKNBaseDataClass;

// The controls and linked objects are plain pointers that start null, while the conditions behind
// the check list belong to the form itself through categories_. Both the search steps and the
// modal call are virtual, so a derived form can replace them and keep the rest of the dialog.
class TFormTestWhether : public TTMSStyleableRepositoryForm {
public:
    explicit TFormTestWhether(TComponent* owner);
    ~TFormTestWhether() override;

    TFormSearchRequirements* FormSearchRequirements = nullptr;
    std::int32_t ActionTag = 0;
    std::int32_t full_height = 0;
    // Picks which of a category's two requirements is meant: the same values index requirement and
    // text_version in ConditionsText, which joins both texts only for cct_SECOND.
    TConditionOrder current_order = cct_FIRST;
    bool processing_data = false;
    TKN_Grid* Grid = nullptr;
    TKNBaseDataClass* CurrentList = nullptr;
    std::int32_t HelpContext = 0;

    TLabel* LabelOverall = nullptr;
    TLabel* LabelHits = nullptr;
    TAdvGlowButton* ButtonMain = nullptr;
    TRadioGroup* RadioAdditional = nullptr;
    TAdvGlowButton* ButtonAdd = nullptr;
    TAdvGlowButton* ButtonFind = nullptr;
    TAdvGlowButton* ButtonFindAll = nullptr;
    TAdvGlowButton* ButtonHelp = nullptr;
    TCheckBox* CheckUp = nullptr;
    TPanel* PanelCategories = nullptr;
    TCheckListBox* CheckListCategories = nullptr;
    TColourSharingListbox* ColourList = nullptr;
    TAdvGlowButton* ButtonAddSearch = nullptr;
    TAdvGlowButton* ButtonDelete = nullptr;
    TAdvGlowButton* ButtonShowSorted = nullptr;
    TAdvGlowButton* ButtonClearColours = nullptr;

    void SetTheHeaders(TKN_Grid* Sender, std::int32_t anActionTag, std::int32_t aHelpContext);
    virtual void ProcessTheConditions(bool findnext_Operation);
    void ClearTheDecks();
    void Stop();
    // The category comes in by non-const reference, so an override writes into the caller's object
    // and returns nothing.
    virtual void FillCategoryFromRequirements(TDoubleSearchCategoryRec& category);
    virtual void RequirementReported(TObject* Sender, const UnicodeString& Text);
    virtual void EnableSearchButtons(bool on);
    // The category of each entry of the check list.
    const TRequirementsArrayHolder& CategoryOf(int index) const { return *categories_.at(index); }

    void ButtonMainClick(TObject* Sender);
    void ButtonAddClick(TObject* Sender);
    void ButtonFindClick(TObject* Sender);
    void ButtonFindAllClick(TObject* Sender);
    void ButtonAddSearchClick(TObject* Sender);
    void ButtonDeleteClick(TObject* Sender);
    void ButtonClearColoursClick(TObject* Sender);
    void ButtonShowSortedClick(TObject* Sender);
    void ButtonHelpClick(TObject* Sender);
    void DoCreateStuff(TObject* Sender) override;

protected:
    // Shows the requirements dialog modally; its modal result.
    virtual int ShowRequirements();

private:
    void OpenRequirements(TConditionOrder order);
    void ShowCategoryArea(bool shown);
    void RefreshOverallText();

    // Each holder has its own heap block, so a reference from CategoryOf survives growth of the
    // vector but dangles once its entry is removed. The order must match the check list, whose
    // index CategoryOf uses; at() throws std::out_of_range for a bad one, including -1 for no
    // selection.
    std::vector<std::unique_ptr<TRequirementsArrayHolder>> categories_;
};

} // namespace kn
