// The "Tag files" dialog: loads the user's include, exclude and entity tag
// files into the hand-over files every tool reads, shows what was loaded,
// sets how the zudedevancer and the word-list tool treat tags, and applies
// a custom tag set in one step.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "core/input/my_TagSwapLists.h"
#include "korvane/Select_IN_EX_EntitityTagsU_logic.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/tms_controls.h"

#include <array>
#include <memory>
#include <vector>

namespace kn {

class TFormCustomTags;

class TFormSelect_IN_EX_Entity_Tags : public TTMSStyleableRepositoryForm {
public:
    explicit TFormSelect_IN_EX_Entity_Tags(TComponent* owner);
    ~TFormSelect_IN_EX_Entity_Tags() override;

    void DoActivateStuff(TObject* Sender) override;
    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;

    // The set being applied, empty otherwise.
    UnicodeString AutoLoadCustomTagName;

    // Refills the custom set box and applies the default set.
    void TryToLoadCustomTagsFile();

    TAdvOfficePager* AdvOfficePager1 = nullptr;
    TAdvOfficePage* PageINclude = nullptr;
    TAdvOfficePage* PageEXClude = nullptr;
    TAdvOfficePage* PageEntities = nullptr;
    TAdvOfficePage* PageCustom = nullptr;
    // By kind: include, exclude, entities.
    std::array<TElFileNameEdit*, kTagListKinds> FileNameEdits{};
    std::array<TAdvGlowButton*, kTagListKinds> LoadButtons{};
    std::array<TAdvGlowButton*, kTagListKinds> EditButtons{};
    TCheckBox* CheckBoxShowDescriptions = nullptr;
    TElRadioGroup* RadioGroupVoxtalTags = nullptr;
    TElRadioGroup* RadioGroupTindralTags = nullptr;
    TComboBox* ComboBoxCustomTagSettings = nullptr;
    TAdvGlowButton* ElPopupButtonCustomTags = nullptr;
    TAdvGlowButton* ButtonOK = nullptr;
    TAdvGlowButton* ButtonHelp = nullptr;

    void ButtonOKClick(TObject* Sender);
    void ButtonHelpClick(TObject* Sender);
    void AdvGlowButtonLoadClick(TObject* Sender);
    void AdvGlowButtonEditINCludeClick(TObject* Sender);
    void AdvGlowButtonEDitEXCludeClick(TObject* Sender);
    void AdvGlowButtonEditEntitiesClick(TObject* Sender);
    void ComboBoxCustomTagSettingsChange(TObject* Sender);
    void ElPopupButtonCustomTagsClick(TObject* Sender);

    // The editor of the custom sets, made on first use.
    TFormCustomTags& CustomTagsEditor();

private:
    void BuildTagFilePage(TAdvOfficePage* page, std::int32_t kind);
    void BuildIncludeGroups();
    void BuildCustomPage();
    void ShowTagTreatments();
    // A "Load" button's work: clears a loaded kind, else loads the file its
    // field names.
    void LoadOrClearKind(std::int32_t kind);
    void ClearKind(std::int32_t kind);
    void EditFileOf(std::int32_t kind);
    void ApplyChosenSet(int set);

    // The set each entry of the custom set box stands for.
    std::vector<int> box_sets_;
    std::unique_ptr<TFormCustomTags> custom_tags_editor_;
};

// Loads the user's tag file of the kind and hands it over; without a custom
// set's name the list window shows what was loaded. The caption of the
// kind's "Load" button.
UnicodeString LoadTagFile(std::int32_t kind, const UnicodeString& file_name,
                          const UnicodeString& custom_set_name);

// Shows a tag list's lines in the list message window, modally.
void ShowTagList(const TBaseSwapList& list);

} // namespace kn
