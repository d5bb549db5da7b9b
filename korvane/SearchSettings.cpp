/*
 * Shows the stored search settings in a dialog and writes them back when OK is clicked. The
 * constructor places the controls, DoCreateStuff gives them their limits and DoShowStuff fills
 * them from the shared settings. Until OK the edits live only in the controls, so leaving the
 * dialog another way stores nothing. OK brings the numbers into range, passes each value to its
 * setter and broadcasts a single command if a setter reported a change.
 */
#include "korvane/SearchSettings.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/Kdef.h"
#include "korvane/FormMainDec2019_logic.h"
#include "korvane/SearchSettings_logic.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/place_control.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "tindral/frame/multi_tool_base.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kn {

namespace {

constexpr std::int32_t kHelpContext = 2000;
constexpr std::int32_t kHelpButtonContext = 2183;
// The largest 32-bit signed value, used both as the spin edit's upper limit and as what the
// maximum button fills in.
constexpr std::int32_t kMostEntriesWanted = std::numeric_limits<std::int32_t>::max();
// A range of 1 would keep every entry, so 2 is the least that leaves any out. The upper limit must
// stay within 16 bits, because OK casts the value to std::uint16_t.
constexpr std::int32_t kLeastRandomRange = 2;
constexpr std::int32_t kMostRandomRange = 1000;

} // namespace

TSearchSettingsDlg::TSearchSettingsDlg(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"SearchSettingsDlg");
    SetCaption(u"Search Settings");
    resize(420, 330);
    auto* entries_label = PlaceControl<TLabel>(this, u"LabelEntriesWanted", 8, 8, 200, 20);
    entries_label->SetCaption(u"entries wanted");
    SpinEntriesWanted = PlaceControl<TAdvSpinEdit>(this, u"SpinEntriesWanted", 8, 30, 160, 24);
    SpinEntriesWanted->SetHint(u"from 1 to a large number");
    ButtonMaximum = PlaceControl<TButton>(this, u"ButtonMaximum", 176, 30, 90, 24);
    ButtonMaximum->SetCaption(u"maximum");
    ButtonMaximum->SetOnClick(TNotifyEvent(this, &TSearchSettingsDlg::ButtonMaximumClick));

    auto* near_group = PlaceControl<TLabel>(this, u"LabelNearEachOther", 8, 66, 300, 20);
    near_group->SetCaption(u"entries near each other: skip if");
    SpinHits = PlaceControl<TAdvSpinEdit>(this, u"SpinHits", 8, 88, 80, 24);
    SpinHits->SetHint(u"default (-1)");
    LabelHits = PlaceControl<TLabel>(this, u"LabelHits", 96, 92, 300, 20);

    auto* random_group = PlaceControl<TLabel>(this, u"LabelRandomised", 8, 124, 300, 20);
    random_group->SetCaption(u"randomised entries");
    CheckBoxRandom = PlaceControl<TCheckBox>(this, u"CheckBoxRandom", 8, 146, 120, 24);
    CheckBoxRandom->SetCaption(u"at random");
    CheckBoxRandom->SetHint(u"if checked, seeks entries at random");
    auto* one_in = PlaceControl<TLabel>(this, u"LabelOneIn", 136, 150, 40, 20);
    one_in->SetCaption(u"1 in:");
    SpinRandomRange = PlaceControl<TAdvSpinEdit>(this, u"SpinRandomRange", 180, 146, 80, 24);
    SpinRandomRange->SetHint(u"eg. 3 means \"keep 1 in 3, ignore 2\"");

    CheckBoxRemoveDuplicates = PlaceControl<TCheckBox>(this, u"CheckBoxRemoveDuplicates", 8, 186, 300, 24);
    CheckBoxRemoveDuplicates->SetCaption(u"auto remove duplicates");
    CheckBoxRemoveDuplicates->SetHint(u"remove duplicate lines after making zudedevance");
    CheckBoxSkipPunctuation = PlaceControl<TCheckBox>(this, u"CheckBoxSkipPunctuation", 8, 214, 300, 24);
    CheckBoxSkipPunctuation->SetCaption(u"ignore punctuation between words");

    ButtonOK = PlaceControl<TAdvGlowButton>(this, u"ButtonOK", 8, 280, 88, 30);
    ButtonOK->SetCaption(u"OK");
    ButtonOK->SetOnClick(TNotifyEvent(this, &TSearchSettingsDlg::ButtonOKClick));
    ButtonHelp = PlaceControl<TAdvGlowButton>(this, u"ButtonHelp", 104, 280, 88, 30);
    ButtonHelp->SetCaption(u"Help");
    ButtonHelp->SetOnClick(TNotifyEvent(this, &TSearchSettingsDlg::ButtonHelpClick));
    // The form and its Help button carry different topics; clicking the button opens the button's
    // own.
    SetHelpContext(*this, kHelpContext);
    SetHelpContext(*ButtonHelp, kHelpButtonContext);
    // Comes last because creation work such as DoCreateStuff needs the controls placed above.
    DoCreate();
}

void TSearchSettingsDlg::DoActivateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoActivateStuff(Sender);
}

void TSearchSettingsDlg::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(ButtonOK, 140);
    SetImagesAndNumberForButton(ButtonHelp, 144);
    SpinEntriesWanted->SetMinValue(1);
    SpinEntriesWanted->SetMaxValue(kMostEntriesWanted);
    SpinEntriesWanted->SetIncrementFloat(10);
    // The same two limits are used for the clamp in ButtonOKClick; change them together by way of
    // the constants.
    SpinHits->SetMinValue(kLeastHitsToSkip);
    SpinHits->SetMaxValue(kMostHitsToSkip);
    SpinHits->SetOnChange(TNotifyEvent(this, &TSearchSettingsDlg::SpinHitsChange));
    SpinRandomRange->SetMinValue(kLeastRandomRange);
    SpinRandomRange->SetMaxValue(kMostRandomRange);
}

// Reads the stored settings again at each showing, so edits abandoned earlier don't reappear.
void TSearchSettingsDlg::DoShowStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
    TConcSettingsRec32 settings{};
    GetConcSaveRec(settings);
    SpinEntriesWanted->SetValue(GetConcSaveRecEntriesWantedPerSW());
    SpinHits->SetValue(settings.avoid_hits_within_X_words);
    // Set directly as well as in SpinHitsChange, so the label is right even if loading the value
    // raises no change event.
    LabelHits->SetCaption(HitsSkipLabel(SpinHits->Value()));
    CheckBoxRandom->SetChecked(GetRandomising());
    SpinRandomRange->SetValue(GetRandomRange());
    CheckBoxRemoveDuplicates->SetChecked(GetRemoveDuplicatesAutomatically(tt_tindral));
    // The record holds this flag as a number; any value but zero ticks the box.
    CheckBoxSkipPunctuation->SetChecked(settings.skip_punctuation != 0);
}

void TSearchSettingsDlg::SpinHitsChange(TObject*) {
    LabelHits->SetCaption(HitsSkipLabel(SpinHits->Value()));
}

void TSearchSettingsDlg::ButtonMaximumClick(TObject*) {
    // Changes the control only; the new number is stored when OK is clicked.
    SpinEntriesWanted->SetValue(kMostEntriesWanted);
}

void TSearchSettingsDlg::ButtonOKClick(TObject*) {
    // Every setter runs, whatever the others reported.
    bool changed = SetConcSaveRecEntriesWantedPerSw(std::max(1, SpinEntriesWanted->Value()));
    // The compound |= evaluates its right side even when changed is already true; a
    // short-circuiting || would skip the remaining setters.
    changed |=
        SetConcSaveRecAvoidHitsWithin(std::clamp(SpinHits->Value(), kLeastHitsToSkip, kMostHitsToSkip));
    changed |= SetRandomising(CheckBoxRandom->Checked());
    // Clamped before the cast to 16 bits: 70000 becomes 1000, whereas casting first would wrap it
    // to 4464.
    changed |= SetRandomRange(static_cast<std::uint16_t>(
        std::clamp(SpinRandomRange->Value(), kLeastRandomRange, kMostRandomRange)));
    // This setting is kept per tool, so the tool given here must match the one DoShowStuff reads.
    changed |= SetRemoveDuplicatesAutomatically(tt_tindral, CheckBoxRemoveDuplicates->Checked());
    changed |= SetConcSaveRecSkipPunctuation(CheckBoxSkipPunctuation->Checked());
    // Sent once, after all the setters have run, so a receiver that reads the settings finds the
    // complete new set. With nothing changed, no command goes out.
    if (changed)
        TControllerHub::BroadcastToolCommand(233);
    // Set whether or not anything changed, so the caller sees mrOk for an unedited dialog too.
    SetModalResult(mrOk);
}

void TSearchSettingsDlg::ButtonHelpClick(TObject*) {
    // Without a data module the click does nothing.
    if (TDataModuleKorvane* dm = ToolDataModule())
        dm->HandleAHelpFileChoice(kHelpButtonContext);
}

} // namespace kn
