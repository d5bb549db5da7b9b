/*
 * Runs a small modal dialog that lists the timeline bases in a combo and writes the chosen one to
 * the shared settings. Each combo item carries its basis number as its object, and both the
 * selection on filling and the store on OK read it back through TimelineBasisOfItem. OK closes the
 * dialog only if the setting then holds a basis other than unknown, while Cancel closes it without
 * writing.
 */
#include "tindral/frame/TimelineSettingsF.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/JulianDateRoutines.h"
#include "genpack1/Kdef_timing.h"
#include "platform/ui/qt/place_control.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/frame/multi_tool_base.h"

namespace kn {
namespace {

constexpr std::int32_t kHelpContext = 5560;
constexpr std::int32_t kTimelineProcedureTag = 58;

// The number itself is packed into the pointer, so the object must never be dereferenced or freed;
// TimelineBasisOfItem undoes the cast.
void* BasisObject(std::int32_t basis) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(basis));
}

} // namespace

void FillTimelineBasisCombo(TComboControl& combo) {
    combo.Items().Clear();
    // A basis added between the two ends is listed without further change here, but needs its name
    // at the same index of TimeLinePlotbaseStr.
    for (std::int32_t basis = tlpb_unknown; basis <= tlpb_spare; ++basis)
        if (basis != tlpb_datafield && basis != tlpb_spare)
            combo.Items().AddObject(TimeLinePlotbaseStr[static_cast<std::size_t>(basis)], BasisObject(basis));
    const std::int32_t stored = GetTimeLinePlotBase();
    // This fallback stays when no item matches the stored basis. Pressing OK then replaces that
    // stored basis with the last item's.
    int chosen = combo.Items().Count() - 1;
    for (int i = 0; i < combo.Items().Count(); ++i)
        if (TimelineBasisOfItem(combo, i) == stored)
            chosen = i;
    combo.SetItemIndex(chosen);
}

std::int32_t TimelineBasisOfItem(const TComboControl& combo, int index) {
    // An ItemIndex of -1, meaning nothing selected, ends here too; the -1 returned makes
    // ButtonOKClick skip its store.
    if (index < 0 || index >= combo.Items().Count())
        return -1;
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(combo.Items().Objects(index)));
}

TFormTimelineSettings::TFormTimelineSettings(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormTimelineSettings");
    SetCaption(u"Timeline Settings");
    resize(300, 130);
    ComboBasis = PlaceControl<TComboBox>(this, u"ComboBasis", 8, 12, 280, 24);
    ButtonOK = PlaceControl<TAdvGlowButton>(this, u"ButtonOK", 8, 80, 88, 30);
    ButtonOK->SetCaption(u"OK");
    ButtonOK->SetOnClick(TNotifyEvent(this, &TFormTimelineSettings::ButtonOKClick));
    ButtonCancel = PlaceControl<TAdvGlowButton>(this, u"ButtonCancel", 104, 80, 88, 30);
    ButtonCancel->SetCaption(u"Cancel");
    ButtonCancel->SetOnClick(TNotifyEvent(this, &TFormTimelineSettings::ButtonCancelClick));
    ButtonHelp = PlaceControl<TAdvGlowButton>(this, u"ButtonHelp", 200, 80, 88, 30);
    ButtonHelp->SetCaption(u"Help");
    ButtonHelp->SetOnClick(TNotifyEvent(this, &TFormTimelineSettings::ButtonHelpClick));
    // Must stay last: the creation work it starts uses the combo and the buttons made above.
    DoCreate();
}

void TFormTimelineSettings::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(ButtonOK, 140);
    SetImagesAndNumberForButton(ButtonHelp, 144);
    SetImagesAndNumberForButton(ButtonCancel, 139);
    FillTimelineBasisCombo(*ComboBasis);
}

void TFormTimelineSettings::DoShowStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
    // Filled again on each showing, because the shared basis may have changed since creation; this
    // also drops a selection left from an earlier showing.
    FillTimelineBasisCombo(*ComboBasis);
}

void TFormTimelineSettings::ButtonOKClick(TObject*) {
    // The item's own basis is stored, not its position: the combo leaves
    // the data-field basis out, so positions past it name the wrong basis.
    const std::int32_t basis = TimelineBasisOfItem(*ComboBasis, ComboBasis->ItemIndex());
    if (basis >= 0)
        SetTimeLinePlotBase(static_cast<std::uint8_t>(basis));
    // The test reads the setting back instead of the combo, so with no item selected the basis
    // stored earlier decides.
    if (GetTimeLinePlotBase() != tlpb_unknown) {
        SetCarryoutProcedureTagBoolean(kTimelineProcedureTag, true);
        SetModalResult(mrOk);
        return;
    }
    // No modal result is set on this path, so the dialog stays open for another choice.
    Kvane_error_dlgs_1::UndefinedTimeLineBasis(this);
}

void TFormTimelineSettings::ButtonCancelClick(TObject*) {
    SetModalResult(mrCancel);
}

void TFormTimelineSettings::ButtonHelpClick(TObject*) {
    if (TDataModuleKorvane* dm = ToolDataModule())
        dm->HandleAHelpFileChoice(kHelpContext);
}

} // namespace kn
