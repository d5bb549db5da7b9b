/*
 * Asks for a word list file, an export file, two processing options and the grid column that holds
 * a relation. The caller passes the grid's headings to CopyHeadings to fill the column combo
 * before the user chooses. The buttons only set the modal result; the choices stay in the public
 * controls, where the caller can read them. The label at the top is set again on each activation,
 * since it depends on the tool in use at that moment.
 */
#include "tindral/frame/CollRelationsWLCheckFilenameF.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/my_types_mini.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/place_control.h"
#include "tindral/frame/multi_tool_base.h"

#include <algorithm>

namespace kn {
namespace {

constexpr std::int32_t kHelpContext = 4700;
// Counted from zero. Combo item 0 stands for heading 15, so code that turns the chosen item back
// into a heading index has to add this number.
constexpr std::size_t kFirstRelationHeading = 15;

} // namespace

TFormCollRelationsWLCheckFilename::TFormCollRelationsWLCheckFilename(TComponent* owner)
    : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormCollRelationsWLCheckFilename");
    SetCaption(u"Confirm word list filename");
    resize(460, 250);
    LabelTop = PlaceControl<TLabel>(this, u"LabelTop", 8, 8, 440, 20);
    EditWordList = PlaceControl<TElFileNameEdit>(this, u"EditWordList", 8, 34, 440, 24);
    auto* label_export = PlaceControl<TLabel>(this, u"LabelExport", 8, 66, 440, 20);
    label_export->SetCaption(u"Export details to");
    EditExportDetails = PlaceControl<TElFileNameEdit>(this, u"EditExportDetails", 8, 88, 440, 24);
    CheckBoxCaseSensitive = PlaceControl<TCheckBox>(this, u"CheckBoxCaseSensitive", 8, 120, 200, 24);
    CheckBoxCaseSensitive->SetCaption(u"Case sensitive");
    CheckBoxFullLemma = PlaceControl<TCheckBox>(this, u"CheckBoxFullLemma", 216, 120, 230, 24);
    CheckBoxFullLemma->SetCaption(u"Full lemma processing");
    auto* label_column = PlaceControl<TLabel>(this, u"LabelColumn", 8, 152, 150, 20);
    label_column->SetCaption(u"column for relation");
    ComboRelationColumn = PlaceControl<TComboBox>(this, u"ComboRelationColumn", 160, 150, 288, 24);
    ButtonOK = PlaceControl<TAdvGlowButton>(this, u"ButtonOK", 8, 200, 88, 30);
    ButtonOK->SetCaption(u"OK");
    ButtonOK->SetOnClick(TNotifyEvent(this, &TFormCollRelationsWLCheckFilename::ButtonOKClick));
    ButtonCancel = PlaceControl<TAdvGlowButton>(this, u"ButtonCancel", 104, 200, 88, 30);
    ButtonCancel->SetCaption(u"Cancel");
    ButtonCancel->SetOnClick(TNotifyEvent(this, &TFormCollRelationsWLCheckFilename::ButtonCancelClick));
    ButtonHelp = PlaceControl<TAdvGlowButton>(this, u"ButtonHelp", 200, 200, 88, 30);
    ButtonHelp->SetCaption(u"Help");
    ButtonHelp->SetOnClick(TNotifyEvent(this, &TFormCollRelationsWLCheckFilename::ButtonHelpClick));
    SetHelpContext(*this, kHelpContext);
    // Stays last, because DoCreateStuff hands the three buttons on for their images.
    DoCreate();
}

void TFormCollRelationsWLCheckFilename::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(ButtonOK, 140);
    SetImagesAndNumberForButton(ButtonHelp, 144);
    SetImagesAndNumberForButton(ButtonCancel, 139);
}

void TFormCollRelationsWLCheckFilename::DoActivateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoActivateStuff(Sender);
    LabelTop->SetCaption(current_tool_var == tt_tindral
                             ? u"The word list should be of the same corpus you have just zudedevanced."
                             : u"");
}

// default_col_num counts combo items, not grid columns. With 18 headings the combo holds three
// items, for headings 15, 16 and 17; a default of 7 then selects item 2, and -1 selects item 0.
void TFormCollRelationsWLCheckFilename::CopyHeadings(std::span<const TGrid_head32> headings,
                                                     std::int32_t default_col_num) {
    ComboRelationColumn->Items().Clear();
    // With 15 headings or fewer the loop does not run and the combo stays empty.
    for (std::size_t i = kFirstRelationHeading; i < headings.size(); ++i)
        ComboRelationColumn->Items().Add(headings[i].heading);
    const int count = ComboRelationColumn->Items().Count();
    // The count test above matters: for an empty combo, count - 1 would make the index -1 whatever
    // the default was.
    if (count > 0)
        ComboRelationColumn->SetItemIndex(std::min(count - 1, std::max(default_col_num, 0)));
}

// Neither file name is checked or stored here, so a caller that gets mrOk must be ready for an
// empty one.
void TFormCollRelationsWLCheckFilename::ButtonOKClick(TObject*) {
    SetModalResult(mrOk);
}

void TFormCollRelationsWLCheckFilename::ButtonCancelClick(TObject*) {
    SetModalResult(mrCancel);
}

void TFormCollRelationsWLCheckFilename::ButtonHelpClick(TObject*) {
    if (TDataModuleKorvane* dm = ToolDataModule())
        dm->HandleAHelpFileChoice(kHelpContext);
}

} // namespace kn
