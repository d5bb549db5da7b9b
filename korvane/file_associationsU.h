// The file associations dialog: the suite's saved-file extensions, each with
// a tick, and whether the ticked ones are to be associated with the
// controller or no longer. OK does it, tells the user and closes.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/tms_controls.h"

#include <vector>

namespace kn {

class TFormFileAssociations : public TTMSStyleableRepositoryForm {
public:
    explicit TFormFileAssociations(TComponent* owner);

    void DoActivateStuff(TObject* Sender) override;
    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;

    // The ticked extensions, in list order.
    std::vector<UnicodeString> CheckedExtensions() const;

    TElCheckGroup* ElCheckGroup1 = nullptr;
    TElRadioGroup* RadioGroup1 = nullptr;
    TAdvGlowButton* AdvGlowButtonOK = nullptr;
    TAdvGlowButton* AdvGlowButtonHelp = nullptr;

private:
    void AdvGlowButtonOKClick(TObject* Sender);
    void AdvGlowButtonHelpClick(TObject* Sender);
};

} // namespace kn
