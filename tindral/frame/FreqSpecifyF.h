// "Specify frequency": the corpus frequency of a multi-word search phrase,
// which word lists of single words cannot give. Lines read phrase "="
// frequency.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"

#include <cstdint>

namespace kn {

class TFormFreqSpecify : public TTMSStyleableRepositoryForm {
public:
    explicit TFormFreqSpecify(TComponent* owner);

    // Set by the caller before KnownFrequency.
    UnicodeString current_search_phrase;

    TLabel* LabelPhrase = nullptr;
    TLabel* LabelPlease = nullptr;
    TLabel* LabelExplain = nullptr;
    TListBox* ListBoxPhrases = nullptr;
    TAdvSpinEdit* SpinFrequency = nullptr; // 0 to 1000000
    TAdvGlowButton* ButtonOK = nullptr;
    TAdvGlowButton* ButtonHelp = nullptr;

    void ClearListbox();
    // The frequency listed for the current phrase (shown in the spin), 0
    // when it is not listed as a whole number; a phrase not listed at all
    // is added bare. Its line is selected.
    std::int32_t KnownFrequency();

    void DoCreateStuff(TObject* Sender) override;
    // The selected line becomes the phrase "=" the spin's value.
    void ButtonOKClick(TObject* Sender);
    void ButtonHelpClick(TObject* Sender);
};

} // namespace kn
