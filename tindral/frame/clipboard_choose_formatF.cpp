/*
 * Lets the user choose what a copy to the clipboard includes and how many characters of text it
 * takes. Creation loads the shared settings and turns them into a row of booleans that fills the
 * check group by index; OK reads the boxes back and stores the result. Only OK writes to the
 * shared settings, so closing the window in another way leaves them unchanged.
 */
#include "tindral/frame/clipboard_choose_formatF.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/ui/tool_data_module.h"
#include "platform/ui/qt/place_control.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/frame/clipboard_choose_formatF_logic.h"
#include "tindral/frame/multi_tool_base.h"

namespace kn {

namespace {

// Box i is item i of the group, so the group must hold at least as many items as the array has
// elements.
TClipboardIncludeBoxes BoxesOf(const TElCheckGroup& group) {
    TClipboardIncludeBoxes boxes{};
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
        boxes[i] = group.ItemChecked(i);
    return boxes;
}

} // namespace

TFormChooseClipboardFormat::TFormChooseClipboardFormat(TComponent* owner)
    : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormChooseClipboardFormat");
    resize(320, 250);
    LabelCharacters = PlaceControl<TLabel>(this, u"LabelCharacters", 8, 12, 190, 20);
    LabelCharacters->SetCaption(u"number of characters wanted");
    SpinCharacters = PlaceControl<TAdvSpinEdit>(this, u"SpinCharacters", 204, 8, 100, 24);
    SpinCharacters->SetMinValue(0);
    SpinCharacters->SetMaxValue(10000);
    // Only a starting value: DoCreateStuff replaces it with the stored count.
    SpinCharacters->SetValue(80);
    CheckGroupInclude = PlaceControl<TElCheckGroup>(this, u"CheckGroupInclude", 8, 40, 296, 150);
    CheckGroupInclude->SetCaption(u"Include");
    // The order counts, since the boxes are matched to the settings by index; a caption moved here
    // would switch another setting.
    for (const char16_t* item :
         {u"picture of selected area", u"editable text", u"number column", u"heading row"})
        CheckGroupInclude->Items().Add(item);
    CheckGroupInclude->SetOnClick(TNotifyEvent(this, &TFormChooseClipboardFormat::CheckGroupIncludeClick));
    ButtonOK = PlaceControl<TAdvGlowButton>(this, u"ButtonOK", 8, 204, 88, 30);
    ButtonOK->SetCaption(u"OK");
    ButtonOK->SetOnClick(TNotifyEvent(this, &TFormChooseClipboardFormat::ButtonOKClick));
    ButtonHelp = PlaceControl<TAdvGlowButton>(this, u"ButtonHelp", 106, 204, 88, 30);
    ButtonHelp->SetCaption(u"Help");
    ButtonHelp->SetOnClick(TNotifyEvent(this, &TFormChooseClipboardFormat::ButtonHelpClick));
    DoCreate();
}

void TFormChooseClipboardFormat::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(ButtonOK, 140);
    SetImagesAndNumberForButton(ButtonHelp, 144);
    SetCaption(u"Choose Clipboard Format");
    // Read at creation and not at each showing, so a form shown twice begins with what its
    // controls last held.
    GetClipboardSettings(Settings);
    SpinCharacters->SetValue(GetConcCharactersForTextOnly());
    const TClipboardIncludeBoxes boxes = ClipboardBoxesOf(Settings);
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
        CheckGroupInclude->SetItemChecked(i, boxes[i]);
    // Called directly so that the spin's state fits the loaded boxes, whether or not setting them
    // from code raises a click.
    CheckGroupIncludeClick(this);
}

void TFormChooseClipboardFormat::DoActivateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoActivateStuff(Sender);
    // Happens at each activation, so the focus also returns to OK when the user comes back from
    // another window.
    ButtonOK->Widget()->setFocus();
}

void TFormChooseClipboardFormat::CheckGroupIncludeClick(TObject*) {
    SpinCharacters->SetEnabled(ClipboardCharactersApply(BoxesOf(*CheckGroupInclude)));
}

void TFormChooseClipboardFormat::ButtonOKClick(TObject*) {
    // Stored even while the spin is disabled, so the number is still there when editable text is
    // ticked again.
    SetConcCharactersForTextOnly(SpinCharacters->Value());
    // The record loaded earlier goes in along with the boxes, so settings that have no box can be
    // carried over.
    Settings = ClipboardSettingsWith(Settings, BoxesOf(*CheckGroupInclude));
    SetClipboardSettings(Settings);
    SetModalResult(mrOk);
}

void TFormChooseClipboardFormat::ButtonHelpClick(TObject*) {
    if (TDataModuleKorvane* dm = ToolDataModule())
        dm->HandleAHelpFileChoice(kClipboardFormatHelpContext);
}

} // namespace kn
