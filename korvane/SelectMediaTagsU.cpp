/*
 * Edits the media markers record through a plain set of field values. On show the record is read
 * from the shared data, turned into TMediaTagFields and put into the controls; on OK the controls
 * are read into the same structure, turned back into a record, stored and announced. The
 * conversions are in the logic unit, so the form only moves values to and from its controls. Three
 * build methods create the controls, and they must run before DoCreateStuff and DoShowStuff, which
 * use those controls without a null check.
 */
#include "korvane/SelectMediaTagsU.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/Kdef_timing.h"
#include "korvane/FormMainDec2019_logic.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/place_control.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"

namespace kn {

namespace {

constexpr std::int32_t kHelpContext = 6470;
// The settings notice that has the tools read the media markers again.
constexpr std::uint16_t kMediaSettingsChanged = 95;

// The order is that of LocationButtons. ShowFields uses the stored location method as an index
// into the buttons, and Fields turns the checked button back into a method, so captions, buttons
// and method values have to stay in step.
constexpr const char16_t* kLocationCaptions[3] = {u"media filename is in text mark-up",
                                                  u"media filename matches text filename",
                                                  u"use a table in a text file"};

TLabel* PlaceLabel(TFormSelectMediaTags* form, const UnicodeString& name, const char16_t* caption, int left,
                   int top) {
    auto* label = PlaceControl<TLabel>(form, name.c_str(), left, top, 200, 20);
    label->SetCaption(caption);
    return label;
}

} // namespace

TFormSelectMediaTags::TFormSelectMediaTags(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormSelectMediaTags");
    SetCaption(u"Media tags");
    SetBounds(200, 200, 660, 460);
    BuildFilenameGroup();
    BuildHowToPlayGroup();
    BuildExtensionsGroup();
    ButtonOK = PlaceControl<TAdvGlowButton>(this, u"ButtonOK", 440, 414, 100, 30);
    ButtonOK->SetCaption(u"OK");
    ButtonOK->SetOnClick(TNotifyEvent(this, &TFormSelectMediaTags::ButtonOKClick));
    ButtonHelp = PlaceControl<TAdvGlowButton>(this, u"ButtonHelp", 548, 414, 100, 30);
    ButtonHelp->SetCaption(u"Help");
    ButtonHelp->SetOnClick(TNotifyEvent(this, &TFormSelectMediaTags::ButtonHelpClick));
    SetHelpContext(*this, kHelpContext);
    SetHelpContext(*ButtonHelp, kHelpContext);
    // DoCreate comes last, when all controls exist and have their handlers.
    DoCreate();
}

void TFormSelectMediaTags::BuildFilenameGroup() {
    PlaceLabel(this, u"LabelStartOfFilename", u"start of filename in mark-up", 8, 8);
    EditStartOfFilename = PlaceControl<TEdit>(this, u"EditStartOfFilename", 216, 8, 200, 24);
    PlaceLabel(this, u"LabelMediaFolder", u"media files folder", 8, 40);
    EditMediaFolder = PlaceControl<TElFolderNameEdit>(this, u"EditMediaFolder", 216, 40, 420, 24);
    // The three buttons are at 72, 100 and 128, which leaves 156 free for the lookup table's file
    // name, right below the choice that uses it.
    for (std::size_t i = 0; i < LocationButtons.size(); ++i) {
        LocationButtons[i] =
            PlaceControl<TElRadioButton>(this, (u"RadioButtonLocation" + IntToStr(int(i))).c_str(), 8,
                                         72 + 28 * static_cast<int>(i), 400, 24);
        LocationButtons[i]->SetCaption(kLocationCaptions[i]);
    }
    EditLookupTable = PlaceControl<TElFileNameEdit>(this, u"EditLookupTable", 216, 156, 420, 24);
}

void TFormSelectMediaTags::BuildHowToPlayGroup() {
    PlaceLabel(this, u"LabelStartMark", u"start-mark", 8, 196);
    EditStartMark = PlaceControl<TEdit>(this, u"EditStartMark", 216, 196, 120, 24);
    PlaceLabel(this, u"LabelDurationMark", u"duration-mark", 8, 228);
    EditDurationMark = PlaceControl<TEdit>(this, u"EditDurationMark", 216, 228, 120, 24);
    PlaceLabel(this, u"LabelDefaultDuration", u"default duration", 8, 260);
    SpinDefaultDuration = PlaceControl<TAdvSpinEdit>(this, u"SpinDefaultDuration", 216, 260, 120, 24);
    SpinDefaultDuration->SetMinValue(0);
    SpinDefaultDuration->SetMaxValue(10000);
    PlaceLabel(this, u"LabelGrowBy", u"grow by", 8, 292);
    SpinGrowBy = PlaceControl<TAdvSpinEdit>(this, u"SpinGrowBy", 216, 292, 120, 24);
    // The value is in seconds with steps of a tenth, so the spin edit works in float mode and is
    // read and set through FloatValue and SetFloatValue. A negative value shrinks the sound, hence
    // the range on both sides of zero.
    SpinGrowBy->SetSpinType(sptFloat);
    SpinGrowBy->SetMinValue(-100);
    SpinGrowBy->SetMaxValue(100);
    SpinGrowBy->SetIncrementFloat(0.1);
    SpinGrowBy->SetHint(u"grows/shrinks the sound (seconds)");
}

void TFormSelectMediaTags::BuildExtensionsGroup() {
    PlaceLabel(this, u"LabelExtensions", u"file extensions", 440, 196);
    // The index counts from 0 but the control names from 1: index 0 becomes EditExtension1 at top
    // 220, index 4 becomes EditExtension5 at 348.
    for (std::size_t i = 0; i < ExtensionEdits.size(); ++i)
        ExtensionEdits[i] = PlaceControl<TEdit>(this, (u"EditExtension" + IntToStr(int(i) + 1)).c_str(), 440,
                                                220 + 32 * static_cast<int>(i), 120, 24);
}

void TFormSelectMediaTags::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(ButtonOK, 140);
    SetImagesAndNumberForButton(ButtonHelp, 144);
    EditMediaFolder->SetText(GetDefaultTextFolder());
    EditLookupTable->SetInitialDir(Global_user_ReadWrite_folder);
}

void TFormSelectMediaTags::DoActivateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoActivateStuff(Sender);
}

void TFormSelectMediaTags::DoShowStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
    // The record is read again on each show, so edits left without OK are dropped and markers
    // stored elsewhere since the last show appear.
    GetMediaMarkers(media_markers);
    ShowFields(MediaFieldsFromRecord(media_markers));
}

void TFormSelectMediaTags::ShowFields(const TMediaTagFields& fields) {
    for (std::size_t i = 0; i < ExtensionEdits.size(); ++i)
        ExtensionEdits[i]->SetText(fields.extensions[i]);
    // The method is a byte from the shared record and is used as an index, so it is checked first.
    // A value of 3 or more leaves the radio buttons as they are.
    if (fields.location_method < LocationButtons.size())
        LocationButtons[fields.location_method]->SetChecked(true);
    EditLookupTable->SetText(fields.lookup_table_file);
    EditMediaFolder->SetText(fields.media_folder);
    EditStartOfFilename->SetText(fields.start_of_filename);
    EditDurationMark->SetText(fields.duration_marker);
    EditStartMark->SetText(fields.start_marker);
    SpinDefaultDuration->SetValue(fields.default_duration);
    SpinGrowBy->SetFloatValue(fields.grow_by);
}

TMediaTagFields TFormSelectMediaTags::Fields() const {
    TMediaTagFields fields;
    for (std::size_t i = 0; i < ExtensionEdits.size(); ++i)
        fields.extensions[i] = ExtensionEdits[i]->Text();
    // The third button is not asked: when neither of the first two is checked, the method is the
    // lookup table, even if no button is checked at all.
    fields.location_method = LocationButtons[0]->Checked()   ? tmf_MediaFilename_in_Tag
                             : LocationButtons[1]->Checked() ? tmf_MediaFilename_BasedOn_Textfilename
                                                             : tmf_via_LookupTable;
    fields.default_duration = SpinDefaultDuration->Value();
    fields.start_of_filename = EditStartOfFilename->Text();
    fields.duration_marker = EditDurationMark->Text();
    fields.start_marker = EditStartMark->Text();
    fields.lookup_table_file = EditLookupTable->Text();
    fields.media_folder = EditMediaFolder->Text();
    fields.grow_by = SpinGrowBy->FloatValue();
    return fields;
}

void TFormSelectMediaTags::ButtonOKClick(TObject*) {
    // The fields show the extensions as they are stored, but in their case.
    for (TEdit* edit : ExtensionEdits)
        edit->SetText(CleanedMediaExtension(edit->Text()));
    // Fields reads the controls, so the cleaned extensions have to be back in the edits by now.
    // Lower-casing happens only in the record, which is why the edits keep the case that was
    // typed.
    media_markers = MediaRecordFromFields(Fields());
    SetMediaMarkers(media_markers);
    // The notice follows SetMediaMarkers, so that a tool that reads the markers on receiving it
    // gets the new ones. It is posted on each OK, even when nothing was changed.
    TControllerHub::PostSettingsNotice(kMediaSettingsChanged);
    SetModalResult(mrOk);
}

void TFormSelectMediaTags::ButtonHelpClick(TObject*) {
    // Global_HelpProc may be unset, and then the button has no effect.
    if (Global_HelpProc)
        Global_HelpProc(kHelpContext);
}

} // namespace kn
