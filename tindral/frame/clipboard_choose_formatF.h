// The "Choose Clipboard Format" dialog: what a copy of zudedevance lines to
// the clipboard holds, kept in the shared clipboard settings.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "genpack1/Kdef.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/tms_controls.h"

namespace kn {

class TFormChooseClipboardFormat : public TTMSStyleableRepositoryForm {
public:
    explicit TFormChooseClipboardFormat(TComponent* owner);

    TKNClipboardSettings Settings{};

    TLabel* LabelCharacters = nullptr;
    TAdvSpinEdit* SpinCharacters = nullptr;
    TElCheckGroup* CheckGroupInclude = nullptr;
    TAdvGlowButton* ButtonOK = nullptr;
    TAdvGlowButton* ButtonHelp = nullptr;

    void DoCreateStuff(TObject* Sender) override;
    void DoActivateStuff(TObject* Sender) override;
    // Enables the characters spin exactly when "editable text" is ticked.
    void CheckGroupIncludeClick(TObject* Sender);
    void ButtonOKClick(TObject* Sender);
    void ButtonHelpClick(TObject* Sender);
};

} // namespace kn
