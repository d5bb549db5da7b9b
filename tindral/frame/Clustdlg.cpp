/*
 * Builds a modal settings form in code and carries values between its controls and the shared
 * settings record. DoCreateStuff fills the two horizon lists and sets the spin ranges, and
 * DoShowStuff depends on both when it loads the stored values. The OK handler first puts the two
 * sizes in order, then stores the settings one by one through setters and closes with mrOk. Cancel
 * closes without storing, so what was typed lasts only until the next load.
 */
#include "tindral/frame/Clustdlg.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/Kdef.h"
#include "platform/ui/qt/place_control.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/frame/multi_tool_base.h"

#include <algorithm>

namespace kn {
namespace {

constexpr std::int32_t kHelpContext = 2000;
constexpr std::int32_t kSmallestCluster = 2;
constexpr std::int32_t kLargestCluster = 8;

} // namespace

TClusterDlg::TClusterDlg(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"ClusterDlg");
    SetCaption(u"Cluster Settings");
    resize(330, 300);
    ListBoxLeft = PlaceControl<TListBox>(this, u"ListBoxLeft", 8, 8, 70, 200);
    ListBoxRight = PlaceControl<TListBox>(this, u"ListBoxRight", 84, 8, 70, 200);
    auto* label_min_freq = PlaceControl<TLabel>(this, u"LabelMinFreq", 164, 8, 150, 20);
    label_min_freq->SetCaption(u"minimum frequency");
    SpinMinFreq = PlaceControl<TAdvSpinEdit>(this, u"SpinMinFreq", 164, 30, 90, 24);
    auto* label_sizes = PlaceControl<TLabel>(this, u"LabelSizes", 164, 62, 150, 20);
    label_sizes->SetCaption(u"cluster size");
    SpinSmallest = PlaceControl<TAdvSpinEdit>(this, u"SpinSmallest", 164, 84, 70, 24);
    SpinLargest = PlaceControl<TAdvSpinEdit>(this, u"SpinLargest", 240, 84, 70, 24);
    CheckBoxCaseSensitive = PlaceControl<TCheckBox>(this, u"CheckBoxCaseSensitive", 164, 120, 150, 24);
    CheckBoxCaseSensitive->SetCaption(u"case sensitive");
    ButtonOK = PlaceControl<TAdvGlowButton>(this, u"ButtonOK", 8, 250, 88, 30);
    ButtonOK->SetCaption(u"OK");
    ButtonOK->SetOnClick(TNotifyEvent(this, &TClusterDlg::ButtonOKClick));
    ButtonCancel = PlaceControl<TAdvGlowButton>(this, u"ButtonCancel", 104, 250, 88, 30);
    ButtonCancel->SetCaption(u"Cancel");
    ButtonCancel->SetOnClick(TNotifyEvent(this, &TClusterDlg::ButtonCancelClick));
    ButtonHelp = PlaceControl<TAdvGlowButton>(this, u"ButtonHelp", 200, 250, 88, 30);
    ButtonHelp->SetCaption(u"Help");
    ButtonHelp->SetOnClick(TNotifyEvent(this, &TClusterDlg::ButtonHelpClick));
    // Stays last: DoCreateStuff uses the buttons, spins and lists placed above without testing
    // them for null.
    DoCreate();
}

void TClusterDlg::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(ButtonOK, 140);
    SetImagesAndNumberForButton(ButtonHelp, 144);
    SetImagesAndNumberForButton(ButtonCancel, 139);
    SpinMinFreq->SetMinValue(1);
    SpinMinFreq->SetMaxValue(kClusterMinFreqMost);
    ListBoxLeft->Items().Clear();
    ListBoxRight->Items().Clear();
    // The row number is the word count itself, so row 5 reads "5L". Loading and storing use the
    // index directly, and a changed order or start would shift the stored horizons.
    for (std::int32_t i = 0; i < kClusterHorizons; ++i) {
        ListBoxLeft->Items().Add(IntToStr(i) + u"L");
        ListBoxRight->Items().Add(IntToStr(i) + u"R");
    }
    // Each spin is held to 2 to 8 on its own; their order relative to each other is only settled
    // in ButtonOKClick.
    for (TAdvSpinEdit* spin : {SpinSmallest, SpinLargest}) {
        spin->SetMinValue(kSmallestCluster);
        spin->SetMaxValue(kLargestCluster);
    }
}

void TClusterDlg::DoShowStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
    // Zeroed first, so that no field is read with an undefined value.
    TConcSettingsRec32 settings{};
    GetConcSaveRec(settings);
    ListBoxLeft->SetItemIndex(settings.cluster_settings.to_left);
    ListBoxRight->SetItemIndex(settings.cluster_settings.to_right);
    CheckBoxCaseSensitive->SetChecked(settings.collocates_case_sensitive != 0);
    SpinMinFreq->SetValue(settings.cluster_settings.min_freq);
    SpinSmallest->SetValue(settings.cluster_n_min);
    SpinLargest->SetValue(settings.cluster_n_max);
}

void TClusterDlg::ButtonOKClick(TObject*) {
    // Raises the largest size to the smallest when they are crossed: 5 and 3 are stored as 5 and
    // 5. It must run before the largest size is read below.
    SpinLargest->SetValue(std::max(SpinSmallest->Value(), SpinLargest->Value()));
    // An index of -1 means that no row is chosen, and the stored horizon is then left as it was.
    if (ListBoxLeft->ItemIndex() >= 0)
        SetConcSaveRecClusterSettingsToLeft(static_cast<std::int16_t>(ListBoxLeft->ItemIndex()));
    if (ListBoxRight->ItemIndex() >= 0)
        SetConcSaveRecClusterSettingsToRight(static_cast<std::int16_t>(ListBoxRight->ItemIndex()));
    SetConcSaveRecCollocatesCaseSensitive(CheckBoxCaseSensitive->Checked());
    // The clamp comes before the narrowing to 16 bits. 40000 is stored as 32767, where a bare cast
    // would make it negative.
    SetConcSaveRecClusterSettingsMinFreq(
        static_cast<std::int16_t>(std::clamp(SpinMinFreq->Value(), 1, kClusterMinFreqMost)));
    SetConcSaveRecClusterNMIn(static_cast<std::int16_t>(SpinSmallest->Value()));
    SetConcSaveRecClusterNMax(static_cast<std::int16_t>(SpinLargest->Value()));
    SetModalResult(mrOk);
}

void TClusterDlg::ButtonCancelClick(TObject*) {
    SetModalResult(mrCancel);
}

void TClusterDlg::ButtonHelpClick(TObject*) {
    if (TDataModuleKorvane* dm = ToolDataModule())
        dm->HandleAHelpFileChoice(kHelpContext);
}

} // namespace kn
