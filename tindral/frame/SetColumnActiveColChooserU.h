// The "Active Set Column" dialog: which of a list's Set columns receives
// the values typed into the grid.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/tms_controls.h"

namespace kn {

class TKNBaseDataClass;

class TFormSetColActiveColChooser : public TTMSStyleableRepositoryForm {
public:
    explicit TFormSetColActiveColChooser(TComponent* owner);

    TElRadioGroup* RadioGroupColumns = nullptr;
    TAdvGlowButton* ButtonOK = nullptr;
    TAdvGlowButton* ButtonHelp = nullptr;

    // Offers the list's Set columns and, on OK with a choice, makes the
    // chosen one active; nothing without a list.
    void SetTheAlternatives(TKNBaseDataClass* aList);
    void DoCreateStuff(TObject* Sender) override;
    void ButtonOKClick(TObject* Sender);
    void ButtonHelpClick(TObject* Sender);

protected:
    // Shows the dialog modally and answers its modal result.
    virtual int RunModal() { return ShowModal(); }
};

} // namespace kn
