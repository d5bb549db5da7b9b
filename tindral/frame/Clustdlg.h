// "Cluster Settings": the horizons, minimum frequency, case sensitivity and
// word counts of zudedevance clusters, kept in the shared zudedevance
// settings.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"

#include <cstdint>

namespace kn {

inline constexpr std::int32_t kClusterHorizons = 26;       // 0 to 25 words each side
inline constexpr std::int32_t kClusterMinFreqMost = 32767; // the setting is a 16-bit field

class TClusterDlg : public TTMSStyleableRepositoryForm {
public:
    explicit TClusterDlg(TComponent* owner);

    TAdvSpinEdit* SpinMinFreq = nullptr;
    TListBox* ListBoxLeft = nullptr;  // "0L" to "25L"
    TListBox* ListBoxRight = nullptr; // "0R" to "25R"
    TCheckBox* CheckBoxCaseSensitive = nullptr;
    TAdvSpinEdit* SpinSmallest = nullptr; // words in a cluster, 2 to 8
    TAdvSpinEdit* SpinLargest = nullptr;
    TAdvGlowButton* ButtonOK = nullptr;
    TAdvGlowButton* ButtonCancel = nullptr;
    TAdvGlowButton* ButtonHelp = nullptr;

    void DoCreateStuff(TObject* Sender) override;
    // Reads the stored settings into the controls.
    void DoShowStuff(TObject* Sender) override;
    void ButtonOKClick(TObject* Sender);
    void ButtonCancelClick(TObject* Sender);
    void ButtonHelpClick(TObject* Sender);
};

} // namespace kn
