// "Relationship choices": which words the word-list index relates, what it
// omits, the span and frequency minima and the lowest value of each of the
// eleven relationship statistics, kept in the index settings of the shared
// record; and a relation list loaded from a plain text file.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "genpack1/Kdef.h"
#include "genpack1/my_types_mini.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"

#include <array>

namespace kn {

class TFormRelationShipChoices : public TTMSStyleableRepositoryForm {
public:
    explicit TFormRelationShipChoices(TComponent* owner);

    void DoActivateStuff(TObject* Sender) override;
    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;
    bool ShowOnTaskbar() override { return true; }

    // The line count reported while a list file loads.
    std::int32_t fLemmasMatchStopNInFile = 0;
    bool caller_has_selection = false;
    void TellWhetherSelection(bool has_selection) { caller_has_selection = has_selection; }
    tool_type Tool_Which_Called() const { return ftool_which_called; }
    void SetTool_Which_Called(tool_type tool) { ftool_which_called = tool; }
    // The caller's selected word, if any.
    UnicodeString selected_word;
    // Which words to process, and for ip_other the range of their first
    // characters; kept for the caller.
    TIndexProcessTypes process_selection = ip_all;
    char16_t range_start = u'A';
    char16_t range_end = u'B';

    TAdvOfficePager* PageControl1 = nullptr;
    // "Words to process"
    TRadioButton* RadioButtonAll = nullptr;
    TRadioButton* RadioButtonSelected = nullptr;
    TRadioButton* RadioButtonSpecificChars = nullptr;
    TEdit* EditStartChar = nullptr;
    TEdit* EditEndChar = nullptr;
    TRadioButton* RadioButtonTextFile = nullptr;
    TGroupBox* GroupBoxTextFile = nullptr;
    TEdit* EditFilename = nullptr;
    UnicodeString FileFilter;
    TLabel* LabelN = nullptr;
    TAdvGlowButton* ButtonLoad = nullptr;
    TAdvGlowButton* ButtonEdit = nullptr;
    TRadioGroup* RadioGroupRelateTo = nullptr;
    // "Omissions"
    TComboBox* ComboBoxStopAt = nullptr;
    TCheckBox* CheckBoxOmitLeftRight = nullptr;
    TCheckBox* CheckBoxOmitNumbers = nullptr;
    TCheckBox* CheckBoxShowPairsBothWays = nullptr;
    TCheckBox* CheckBoxRecomputeTokens = nullptr;
    TCheckBox* CheckBoxToRightOnly = nullptr;
    TRadioGroup* RadioGroupStoplist = nullptr;
    // "Min. and  Max."
    TRadioGroup* RadioGroupMinima = nullptr;
    TAdvSpinEdit* SpinEditSpan = nullptr;
    TAdvSpinEdit* SpinEditJointFreq = nullptr;
    TAdvSpinEdit* SpinEditTexts = nullptr;
    TAdvSpinEdit* SpinEditFreq2 = nullptr;
    TAdvSpinEdit* SpinEditWorkingPercent = nullptr;
    TGroupBox* GroupBoxThresholds = nullptr;
    // Indexed by TRelationshipStats; each holds its value as typed.
    std::array<TEdit*, kRelationshipStatsCount> ThresholdEdits{};
    TAdvGlowButton* ButtonSetAllToMinimum = nullptr;
    TAdvGlowButton* ButtonOK = nullptr;
    TAdvGlowButton* ButtonHelp = nullptr;

private:
    void BuildWordsPage(TWinControl* page);
    void BuildOmissionsPage(TWinControl* page);
    void BuildMinimaPage(TWinControl* page);
    void ShowSettings(const TRelation_settings32& r, const TWordClusterSettingsRec& cluster);
    void ShowThresholds(const TRelationshipArray& minima);
    // Reads the process choice; false when the dialog must stay open.
    bool ReadProcessChoice();
    void ReadThresholds(TRelationshipArray& minima);
    void ButtonOKClick(TObject* Sender);
    void ButtonHelpClick(TObject* Sender);
    void ButtonSetAllToMinimumClick(TObject* Sender);
    void ButtonLoadClick(TObject* Sender);
    void ButtonEditClick(TObject* Sender);
    void TickTextFile(TObject* Sender);
    void TickSpecificChars(TObject* Sender);

    tool_type ftool_which_called = tt_devodore;
};

} // namespace kn
