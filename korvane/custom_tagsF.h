// The custom tag set editor ("Custom Tag & Language settings"): adds,
// edits, removes, marks as default and saves the named sets of markup
// preferences kept in the controller's list.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "korvane/custom_tags.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/tms_controls.h"

#include <array>
#include <memory>

namespace kn {

class TGeneralInputDlg;

class TFormCustomTags : public TTMSStyleableRepositoryForm {
public:
    explicit TFormCustomTags(TComponent* owner);
    ~TFormCustomTags() override;

    void DoActivateStuff(TObject* Sender) override;
    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;

    // Unsaved changes.
    bool modificado = false;
    // The set being edited.
    TCustomTagArray current_tagset{};

    // The full name of the sets' file.
    static UnicodeString SettingsFileName();
    // The dialog that asks for a new set's name, made on first use.
    TGeneralInputDlg& InputDialog();

    TListBox* ListBox1 = nullptr;
    TAdvGlowButton* ButtonAdd = nullptr;
    TAdvGlowButton* ButtonRemove = nullptr;
    TAdvGlowButton* ButtonSave = nullptr;
    TAdvGlowButton* ButtonLoad = nullptr;
    TAdvGlowButton* ButtonHelp = nullptr;
    TEdit* LabeledEditName = nullptr;
    TCheckBox* CheckBoxDefault = nullptr;
    // "Tags INclude file", "Tags EXclude file", "Entity file".
    std::array<TElFileNameEdit*, 3> FileEdits{};
    // "Ignore tags", "Header", then the begin and end of sentences,
    // paragraphs, headings and sections.
    std::array<TEdit*, 10> TextEdits{};

    void Load();
    void ButtonAddClick(TObject* Sender);
    void ButtonRemoveClick(TObject* Sender);
    void ButtonSaveClick(TObject* Sender);
    void ButtonLoadClick(TObject* Sender);
    void ButtonHelpClick(TObject* Sender);
    void ListBox1Click(TObject* Sender);
    void LabeledEditNameChange(TObject* Sender);
    void CheckBoxDefaultClick(TObject* Sender);
    void FieldChange(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);

private:
    void BuildFields();
    void EnableFields(bool enabled);
    void ShowSet(int n);
    void TakeFieldsBack();
    void Save();

    std::unique_ptr<TGeneralInputDlg> input_dialog_;
    // While a set's fields are shown, their change handlers do nothing.
    bool showing_ = false;
};

} // namespace kn
