/*
 * Edits the shared list returned by CustomTagList() through one working copy, current_tagset. Load
 * reads the sets from disk and ShowSet copies one into the controls; TakeFieldsBack copies the
 * controls into the working copy, and Add and Save then store it with PutSet. Row n of ListBox1
 * stands for set n, so adding or removing a set must change both. The flag showing_ separates
 * filling the controls from typing, and modificado makes FormClose offer to save.
 */
#include "korvane/custom_tagsF.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/ui/generalInput_dlgU_ui.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/Kdef_timing.h"
#include "korvane/settings_page_helpers.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/place_control.h"
#include "suite/Kvane_error_dlgs_1.h"

#include <algorithm>
#include <filesystem>

namespace kn {

namespace {

constexpr std::int32_t kHelpContext = 4860;

constexpr const char16_t* kFileCaptions[3] = {u"Tags INclude file", u"Tags EXclude file", u"Entity file"};
constexpr const char16_t* kTextCaptions[10] = {
    u"Ignore tags",   u"Header",        u"Sentence begin", u"Sentence end",  u"Paragraph begin",
    u"Paragraph end", u"Heading begin", u"Heading end",    u"Section begin", u"Section end"};

// The set's field that file field n and text field n show.
std::size_t FileField(std::size_t n) {
    // Relies on the three file fields being neighbours in TCustomtagtype: n from 0 to 2 gives 2 to
    // 4, ending at tct_translate_file, the "Entity file" box.
    return tct_tag_file + n;
}
std::size_t TextField(std::size_t n) {
    // Here n from 0 to 9 gives 5 to 14, ending at tct_section_end; kTextCaptions must keep the
    // same order.
    return tct_ignore_string + n;
}

TAdvGlowButton* PlaceButton(TFormCustomTags* form, const char16_t* name, const char16_t* caption, int top) {
    auto* button = PlaceControl<TAdvGlowButton>(form, name, 8, top, 100, 30);
    button->SetCaption(caption);
    return button;
}

} // namespace

TFormCustomTags::TFormCustomTags(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormCustomTags");
    SetCaption(u"Custom Tag & Language settings");
    SetBounds(200, 200, 720, 520);
    ListBox1 = PlaceControl<TListBox>(this, u"ListBox1", 116, 8, 180, 460);
    ListBox1->SetOnClick(TNotifyEvent(this, &TFormCustomTags::ListBox1Click));
    ButtonAdd = PlaceButton(this, u"ButtonAdd", u"Add", 8);
    ButtonAdd->SetOnClick(TNotifyEvent(this, &TFormCustomTags::ButtonAddClick));
    ButtonRemove = PlaceButton(this, u"ButtonRemove", u"Remove", 44);
    ButtonRemove->SetOnClick(TNotifyEvent(this, &TFormCustomTags::ButtonRemoveClick));
    ButtonSave = PlaceButton(this, u"ButtonSave", u"Save", 80);
    ButtonSave->SetOnClick(TNotifyEvent(this, &TFormCustomTags::ButtonSaveClick));
    ButtonLoad = PlaceButton(this, u"ButtonLoad", u"Load", 116);
    ButtonLoad->SetOnClick(TNotifyEvent(this, &TFormCustomTags::ButtonLoadClick));
    ButtonHelp = PlaceButton(this, u"ButtonHelp", u"Help", 438);
    ButtonHelp->SetOnClick(TNotifyEvent(this, &TFormCustomTags::ButtonHelpClick));
    BuildFields();
    SetHelpContext(*this, kHelpContext);
    SetHelpContext(*ButtonHelp, kHelpContext);
    SetOnClose(TCloseEvent(this, &TFormCustomTags::FormClose));
    DoCreate();
}

// Defined here because input_dialog_ can only be deleted where TGeneralInputDlg is a complete
// type; the header merely declares the class.
TFormCustomTags::~TFormCustomTags() = default;

// Both loops share top, so the rows run on without a gap: the file boxes lie at 40, 70 and 100,
// the text boxes from 130 to 400.
void TFormCustomTags::BuildFields() {
    auto* name_label = PlaceControl<TLabel>(this, u"LabelName", 308, 8, 120, 20);
    name_label->SetCaption(u"Name");
    LabeledEditName = PlaceControl<TEdit>(this, u"LabeledEditName", 432, 8, 180, 24);
    LabeledEditName->SetOnChange(TNotifyEvent(this, &TFormCustomTags::LabeledEditNameChange));
    CheckBoxDefault = PlaceControl<TCheckBox>(this, u"CheckBoxDefault", 620, 8, 90, 24);
    CheckBoxDefault->SetCaption(u"default");
    CheckBoxDefault->SetOnClick(TNotifyEvent(this, &TFormCustomTags::CheckBoxDefaultClick));
    int top = 40;
    for (std::size_t i = 0; i < FileEdits.size(); ++i, top += 30) {
        auto* label =
            PlaceControl<TLabel>(this, (u"LabelFile" + IntToStr(int(i))).c_str(), 308, top + 4, 120, 20);
        label->SetCaption(kFileCaptions[i]);
        FileEdits[i] = PlaceControl<TElFileNameEdit>(this, (u"ElFileNameEdit" + IntToStr(int(i))).c_str(),
                                                     432, top, 270, 24);
        FileEdits[i]->SetOnChange(TNotifyEvent(this, &TFormCustomTags::FieldChange));
    }
    for (std::size_t i = 0; i < TextEdits.size(); ++i, top += 30) {
        auto* label =
            PlaceControl<TLabel>(this, (u"LabelText" + IntToStr(int(i))).c_str(), 308, top + 4, 120, 20);
        label->SetCaption(kTextCaptions[i]);
        TextEdits[i] = PlaceControl<TEdit>(this, (u"Edit" + IntToStr(int(i))).c_str(), 432, top, 270, 24);
        TextEdits[i]->SetOnChange(TNotifyEvent(this, &TFormCustomTags::FieldChange));
    }
}

void TFormCustomTags::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(ButtonHelp, 144);
    SetImagesAndNumberForButton(ButtonRemove, 12);
    SetImagesAndNumberForButton(ButtonAdd, 0);
    SetImagesAndNumberForButton(ButtonSave, 1);
    SetImagesAndNumberForButton(ButtonLoad, 171);
    EnableFields(false);
    modificado = false;
}

void TFormCustomTags::DoActivateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoActivateStuff(Sender);
}

void TFormCustomTags::DoShowStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
    Load();
}

UnicodeString TFormCustomTags::SettingsFileName() {
    // The delimiter is taken off first so that one "/" stands before the name: "/data" and
    // "/data/" both give "/data/custom_tag_settings.xml".
    return ExcludeTrailingPathDelimiter(Global_user_ReadWrite_folder) + u"/" + kCustomTagSettingsFileName;
}

TGeneralInputDlg& TFormCustomTags::InputDialog() {
    // Made without an owner, so the unique_ptr alone deletes it.
    if (!input_dialog_)
        input_dialog_ = std::make_unique<TGeneralInputDlg>(nullptr);
    return *input_dialog_;
}

void TFormCustomTags::EnableFields(bool enabled) {
    LabeledEditName->SetEnabled(enabled);
    CheckBoxDefault->SetEnabled(enabled);
    for (TElFileNameEdit* edit : FileEdits)
        edit->SetEnabled(enabled);
    for (TEdit* edit : TextEdits)
        edit->SetEnabled(enabled);
}

void TFormCustomTags::Load() {
    // Without a file this stops before anything is cleared, so sets already in the list and their
    // rows stay as they were.
    if (!std::filesystem::exists(Utf16ToUtf8(SettingsFileName())))
        return;
    TCustomTagList& sets = CustomTagList();
    ListBox1->Items().Clear();
    sets.default_set = sets.GetCustomTagSetsFromFile(Global_user_ReadWrite_folder);
    for (int i = 0; i < sets.Count(); ++i)
        ListBox1->Items().Add(sets.GetSet(i)[tct_name]);
    EnableFields(true);
    // Prefers the default set and falls back on the last one: three sets with no default show set
    // 2, and an empty list gives -1, which selects nothing.
    const int shown = sets.default_set >= 0 ? sets.default_set : sets.Count() - 1;
    if (shown < 0)
        return;
    ListBox1->SetItemIndex(shown);
    ShowSet(shown);
}

void TFormCustomTags::ShowSet(int n) {
    current_tagset = CustomTagList().GetSet(n);
    // Setting the controls can fire their change handlers; without the flag, showing a set would
    // count as a modification, and a ticked box would call SetDefault.
    showing_ = true;
    LabeledEditName->SetText(current_tagset[tct_name]);
    CheckBoxDefault->SetChecked(current_tagset[tct_default] == u"YES");
    for (std::size_t i = 0; i < TextEdits.size(); ++i)
        TextEdits[i]->SetText(current_tagset[TextField(i)]);
    for (std::size_t i = 0; i < FileEdits.size(); ++i)
        FileEdits[i]->SetText(current_tagset[FileField(i)]);
    showing_ = false;
}

// The reverse of ShowSet. It overwrites all 15 fields of current_tagset but does not touch the
// list: the caller must pass the result to PutSet. Because of the trimming, a marker cannot begin
// or end with a space.
void TFormCustomTags::TakeFieldsBack() {
    current_tagset[tct_name] = Trim(LabeledEditName->Text());
    current_tagset[tct_default] = CheckBoxDefault->Checked() ? u"YES" : u"NO";
    for (std::size_t i = 0; i < TextEdits.size(); ++i)
        current_tagset[TextField(i)] = Trim(TextEdits[i]->Text());
    // The files lie in the read-write folder: only their names are kept.
    for (std::size_t i = 0; i < FileEdits.size(); ++i)
        current_tagset[FileField(i)] = Trim(ExtractFileName(FileEdits[i]->Text()));
}

void TFormCustomTags::ListBox1Click(TObject*) {
    const int n = ListBox1->ItemIndex();
    if (n >= 0)
        ShowSet(n);
}

void TFormCustomTags::LabeledEditNameChange(TObject*) {
    if (showing_)
        return;
    const int n = ListBox1->ItemIndex();
    if (n < 0)
        return;
    ListBox1->Items().SetStrings(n, Trim(LabeledEditName->Text()));
    // Selects the row again in case replacing its text dropped the selection, which Add, Remove
    // and Save use to find the set.
    ListBox1->SetItemIndex(n);
    modificado = true;
}

// Ticking acts on the list at once, so every other set loses its "YES" and shows unticked when it
// is next selected.
void TFormCustomTags::CheckBoxDefaultClick(TObject*) {
    if (showing_)
        return;
    modificado = true;
    // Unticking leaves the list as it is until the next Save.
    if (CheckBoxDefault->Checked())
        CustomTagList().SetDefault(ListBox1->ItemIndex());
}

void TFormCustomTags::FieldChange(TObject*) {
    if (!showing_)
        modificado = true;
}

// Cancelling, or a name that is blank after trimming, changes nothing. With three sets the dialog
// suggests "Set 4", and the new set becomes row 3.
void TFormCustomTags::ButtonAddClick(TObject*) {
    TCustomTagList& sets = CustomTagList();
    if (!InputDialog().Execute(u"Tag Set", Format(u"Set %d", {sets.Count() + 1}), kHelpContext))
        return;
    const UnicodeString name = Trim(InputDialog().Value());
    if (name.empty())
        return;
    modificado = true;
    EnableFields(true);
    const int selected = ListBox1->ItemIndex();
    // The selected set's edits must be stored before ShowSet replaces current_tagset and the boxes
    // with the new set's fields.
    if (selected >= 0) {
        TakeFieldsBack();
        sets.PutSet(selected, current_tagset);
    }
    TCustomTagArray fresh{};
    fresh[tct_name] = name;
    sets.Add(fresh);
    ListBox1->Items().Add(name);
    ListBox1->SetItemIndex(sets.Count() - 1);
    ShowSet(sets.Count() - 1);
}

void TFormCustomTags::ButtonRemoveClick(TObject*) {
    TCustomTagList& sets = CustomTagList();
    const int selected = ListBox1->ItemIndex();
    if (selected < 0 || selected >= sets.Count())
        return;
    if (!Kvane_error_dlgs_1::OKtoDelete(this, sets.GetSet(selected)[tct_name]))
        return;
    // Set and row go together, or later rows would point at the wrong sets.
    sets.Delete(selected);
    ListBox1->Items().Delete(selected);
    modificado = true;
    // Selects the set that moved into the gap, or the new last one: of three sets, removing 1
    // selects 1 and removing 2 also selects 1. Removing the only set gives min(0, -1) = -1, so the
    // fields are disabled.
    const int next = std::min(selected, sets.Count() - 1);
    SelectListBoxItem(*ListBox1, next);
    if (next >= 0) {
        ShowSet(next);
        return;
    }
    current_tagset = {};
    EnableFields(false);
}

// Stores the selected set's edits first, because SavedToText writes the list and not the controls.
// A failed write keeps modificado true, so FormClose can still offer to save.
void TFormCustomTags::Save() {
    TCustomTagList& sets = CustomTagList();
    const int selected = ListBox1->ItemIndex();
    if (selected >= 0) {
        TakeFieldsBack();
        sets.PutSet(selected, current_tagset);
    }
    const bool saved = sets.SavedToText(Global_user_ReadWrite_folder);
    modificado = !saved;
    if (saved)
        Kvane_error_dlgs_1::SavedOK(this, SettingsFileName());
    else
        Kvane_error_dlgs_1::FailedToSave(SettingsFileName());
}

void TFormCustomTags::ButtonSaveClick(TObject*) {
    Save();
    SetModalResult(mrOk);
}

void TFormCustomTags::ButtonLoadClick(TObject*) {
    Load();
}

void TFormCustomTags::ButtonHelpClick(TObject*) {
    if (Global_HelpProc)
        Global_HelpProc(kHelpContext);
}

// The close action is left as it came, whatever the answer or the outcome of the write.
void TFormCustomTags::FormClose(TObject*, TCloseAction&) {
    if (modificado && Kvane_error_dlgs_1::OKtoSaveAgainAs(this, SettingsFileName()))
        Save();
}

} // namespace kn
