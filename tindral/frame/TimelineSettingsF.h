// "Timeline Settings": what a timeline counts by (the timeline basis of the
// shared settings).
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"

#include <cstdint>

namespace kn {

// Fills the combo with the names of the bases a user may choose (all but
// the data field and the spare one), each item carrying its basis number as
// its object, and selects the stored basis; a stored basis the combo does
// not list selects the last item.
void FillTimelineBasisCombo(TComboControl& combo);
// The basis an item of such a combo stands for; -1 for no item.
std::int32_t TimelineBasisOfItem(const TComboControl& combo, int index);

class TFormTimelineSettings : public TTMSStyleableRepositoryForm {
public:
    explicit TFormTimelineSettings(TComponent* owner);

    TComboBox* ComboBasis = nullptr;
    TAdvGlowButton* ButtonOK = nullptr;
    TAdvGlowButton* ButtonCancel = nullptr;
    TAdvGlowButton* ButtonHelp = nullptr;

    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;
    // Stores the chosen basis; closes with OK (and the timeline switched
    // on) only when a basis other than "unknown" was chosen.
    void ButtonOKClick(TObject* Sender);
    void ButtonCancelClick(TObject* Sender);
    void ButtonHelpClick(TObject* Sender);
};

} // namespace kn
