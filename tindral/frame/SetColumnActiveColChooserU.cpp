/*
 * Builds a small modal dialog with one radio item for each Set column of a list.
 * SetTheAlternatives drives it: it fills the group from SetColumnAlternatives, runs the dialog,
 * and on OK passes the item index to TakeSetColumnChoice. The list is used again after the dialog
 * closes, so it must outlive the modal run.
 */
#include "tindral/frame/SetColumnActiveColChooserU.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/ui/tool_data_module.h"
#include "platform/ui/qt/place_control.h"
#include "tindral/frame/SetColumnActiveColChooserU_logic.h"
#include "tindral/frame/multi_tool_base.h"

namespace kn {

TFormSetColActiveColChooser::TFormSetColActiveColChooser(TComponent* owner)
    : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormSetColActiveColChooser");
    resize(300, 260);
    RadioGroupColumns = PlaceControl<TElRadioGroup>(this, u"RadioGroupColumns", 8, 8, 284, 200);
    RadioGroupColumns->SetCaption(u"Which Set column is active?");
    ButtonOK = PlaceControl<TAdvGlowButton>(this, u"ButtonOK", 8, 220, 88, 30);
    ButtonOK->SetCaption(u"OK");
    ButtonOK->SetOnClick(TNotifyEvent(this, &TFormSetColActiveColChooser::ButtonOKClick));
    ButtonHelp = PlaceControl<TAdvGlowButton>(this, u"ButtonHelp", 106, 220, 88, 30);
    ButtonHelp->SetCaption(u"Help");
    ButtonHelp->SetOnClick(TNotifyEvent(this, &TFormSetColActiveColChooser::ButtonHelpClick));
    // Comes after the buttons are made, since DoCreateStuff passes them on to get their images.
    DoCreate();
}

void TFormSetColActiveColChooser::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(ButtonOK, 140);
    SetImagesAndNumberForButton(ButtonHelp, 144);
    SetCaption(u"Active Set Column");
}

void TFormSetColActiveColChooser::SetTheAlternatives(TKNBaseDataClass* aList) {
    if (aList == nullptr)
        return;
    // Items of an earlier run are dropped, so the same form can serve another list.
    RadioGroupColumns->Items().Clear();
    for (const UnicodeString& item : SetColumnAlternatives(*aList))
        RadioGroupColumns->Items().Add(item);
    // Nothing is preselected: pressing OK without a pick passes on -1, which TakeSetColumnChoice
    // ignores, and the active column stays as it was.
    RadioGroupColumns->SetItemIndex(-1);
    if (RunModal() == mrOk)
        TakeSetColumnChoice(*aList, RadioGroupColumns->ItemIndex());
}

void TFormSetColActiveColChooser::ButtonOKClick(TObject*) {
    SetModalResult(mrOk);
}

void TFormSetColActiveColChooser::ButtonHelpClick(TObject*) {
    if (TDataModuleKorvane* dm = ToolDataModule())
        dm->HandleAHelpFileChoice(kSetColumnChooserHelpContext);
}

} // namespace kn
