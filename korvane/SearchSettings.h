// The search settings dialog: how many entries a zudedevance keeps per
// search word, whether it seeks them at random, how near two hits may be,
// whether duplicates go at once and whether punctuation between words is
// ignored. OK writes them to the shared record and tells the open tools
// when anything changed.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"

namespace kn {

class TSearchSettingsDlg : public TTMSStyleableRepositoryForm {
public:
    explicit TSearchSettingsDlg(TComponent* owner);

    void DoActivateStuff(TObject* Sender) override;
    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;
    bool ShowOnTaskbar() override { return true; }

    // Writes every control's setting; 233 goes to the tools when one of
    // them changed. Closes with OK.
    void ButtonOKClick(TObject* Sender);

    TAdvSpinEdit* SpinEntriesWanted = nullptr;
    TButton* ButtonMaximum = nullptr;
    TAdvSpinEdit* SpinHits = nullptr;
    TLabel* LabelHits = nullptr;
    TCheckBox* CheckBoxRandom = nullptr;
    TAdvSpinEdit* SpinRandomRange = nullptr;
    TCheckBox* CheckBoxRemoveDuplicates = nullptr;
    TCheckBox* CheckBoxSkipPunctuation = nullptr;
    TAdvGlowButton* ButtonOK = nullptr;
    TAdvGlowButton* ButtonHelp = nullptr;

private:
    void ButtonMaximumClick(TObject* Sender);
    void ButtonHelpClick(TObject* Sender);
    void SpinHitsChange(TObject* Sender);
};

} // namespace kn
