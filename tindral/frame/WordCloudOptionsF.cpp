/*
 * Asks which column of a result list should feed its word cloud and writes the answer straight
 * into the list's cloudData. AskWordCloudOptionsFor hands the list to the dialog and shows it, the
 * showing fills the list box with headings, and OK asks for confirmation before it stores the
 * column. The position of a row in the box is what ties it to a column, so filling and storing
 * must keep the same offset.
 */
#include "tindral/frame/WordCloudOptionsF.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/ui/tool_data_module.h"
#include "core/shell/work_derived.h"
#include "core/zudedevance/collocate_list.h"
#include "core/zudedevance/zudedevance_patterns.h"
#include "core/zuruvizo_stuff/zuruvizo_base.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/place_control.h"
#include "tindral/frame/multi_tool_base.h"

namespace kn {
namespace {

constexpr std::int32_t kConfirmHelp = 2940;
constexpr std::int32_t kHelpContext = 2940;

} // namespace

TFormWordCloudOptions::TFormWordCloudOptions(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormWordCloudOptions");
    SetCaption(u"Word Cloud Options");
    resize(300, 300);
    ListBoxHeadings = PlaceControl<TListBox>(this, u"ListBoxHeadings", 8, 8, 284, 230);
    ButtonOK = PlaceControl<TAdvGlowButton>(this, u"ButtonOK", 8, 250, 88, 30);
    ButtonOK->SetCaption(u"OK");
    ButtonOK->SetOnClick(TNotifyEvent(this, &TFormWordCloudOptions::ButtonOKClick));
    ButtonCancel = PlaceControl<TAdvGlowButton>(this, u"ButtonCancel", 104, 250, 88, 30);
    ButtonCancel->SetCaption(u"Cancel");
    ButtonCancel->SetOnClick(TNotifyEvent(this, &TFormWordCloudOptions::ButtonCancelClick));
    ButtonHelp = PlaceControl<TAdvGlowButton>(this, u"ButtonHelp", 200, 250, 88, 30);
    ButtonHelp->SetCaption(u"Help");
    ButtonHelp->SetOnClick(TNotifyEvent(this, &TFormWordCloudOptions::ButtonHelpClick));
    DoCreate();
}

// The list is still null here, because the constructor runs this before a caller can set it; work
// that needs the list waits for DoShowStuff.
void TFormWordCloudOptions::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(ButtonOK, 140);
    SetImagesAndNumberForButton(ButtonHelp, 144);
    SetImagesAndNumberForButton(ButtonCancel, 139);
}

void TFormWordCloudOptions::DoShowStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
    // A dynamic_cast of a null pointer gives null, so this line needs no check of its own for a
    // missing list.
    const bool patterns = dynamic_cast<TPatternsList*>(list) != nullptr;
    SetCaption(Format(u"Choose a column of %s data to use", {UnicodeString(patterns ? u"Word" : u"number")}));
    // Cleared before the null test, so headings of an earlier list never remain.
    ListBoxHeadings->Items().Clear();
    if (list == nullptr)
        return;
    const std::vector<UnicodeString> headings = list->AllCurrentHeadings();
    // Heading 0 is left out, so row i - 1 holds heading i. The two leading spaces are only for
    // display, and ButtonOKClick trims them off.
    for (std::size_t i = 1; i < headings.size(); ++i)
        ListBoxHeadings->Items().Add(u"  " + headings[i]);
}

void TFormWordCloudOptions::ButtonOKClick(TObject*) {
    const int index = ListBoxHeadings->ItemIndex();
    if (list == nullptr || index < 0)
        return;
    const UnicodeString heading = Trim(ListBoxHeadings->Items()[index]);
    // Any answer but yes leaves the dialog open with nothing stored.
    if (Kvane_error_dlgs_2::ConfirmOK(this, u"", Format(u"use data from %s column", {heading}), mbYesNo,
                                      kConfirmHelp) != mrYes)
        return;
    // The added 1 makes up for the skipped first heading: the third row has index 2 and shows
    // headings[3], so column 3 is stored.
    if (dynamic_cast<TPatternsList*>(list) != nullptr)
        list->cloudData.word_column = index + 1;
    else if (dynamic_cast<TKWPlotList*>(list) != nullptr || dynamic_cast<TCollocateList*>(list) != nullptr)
        list->cloudData.frequency_column = index + 1;
    SetModalResult(mrOk);
}

void TFormWordCloudOptions::ButtonCancelClick(TObject*) {
    SetModalResult(mrCancel);
}

void TFormWordCloudOptions::ButtonHelpClick(TObject*) {
    if (TDataModuleKorvane* dm = ToolDataModule())
        dm->HandleAHelpFileChoice(kHelpContext);
}

// The list is borrowed and must outlive the call. Its cloudData is written only just before OK
// closes the dialog, so a false result means it was left as it was.
bool AskWordCloudOptionsFor(TKNBaseLemmaMatchCapableList& list) {
    TFormWordCloudOptions dialog(nullptr);
    dialog.list = &list;
    dialog.listtype = list.ListType();
    return dialog.ShowModal() == mrOk;
}

} // namespace kn
