/*
 * Lays out two alternative inputs, a folder with a file-type mask and a list file, each under its
 * own radio button, and collects the answer in InputChoices. Editing either path box selects the
 * radio button above it, so the choice follows the box changed last. On OK the controls are copied
 * into InputChoices, and a list file that cannot be found is put to the user before the dialog
 * closes.
 */
#include "tools/corpuslint/FolderOrListF.h"

#include "genpack1/GeneralRuntime2Const.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"

namespace kn {
namespace {

constexpr std::int32_t kChooseInputHelp = 6040;

} // namespace

// The filter string alternates a caption and its mask, split by bars; the web entry joins three
// patterns with semicolons.
void SetCorpusFileTypes(TmyAdvFilterCombo& box) {
    box.SetFilter(
        u"All files (*.*)|*.*|Text files (*.txt)|*.txt|Web files (*.xml;*.htm;*.html)|*.xml;*.htm;*.html");
    box.BuildList();
}

TFormFolderOrListChooser::TFormFolderOrListChooser(TComponent* owner)
    : TTMSIniStyleableRepositoryForm(owner) {
    SetName(u"FormFolderOrListChooser");
    SetCaption(u"Choose input");
    RadioFolder = new TRadioButton(this);
    RadioFolder->SetName(u"RadioFolder");
    RadioFolder->SetParent(this);
    RadioFolder->SetCaption(u"a folder");
    RadioFolder->SetBounds(8, 8, 200, 22);
    FolderEdit = new TElFolderNameEdit(this);
    FolderEdit->SetName(u"FolderEdit");
    FolderEdit->SetParent(this);
    FolderEdit->SetBounds(24, 32, 380, 24);
    auto* types = new TLabel(this);
    types->SetParent(this);
    types->SetCaption(u"File-types");
    types->SetBounds(24, 62, 80, 20);
    FileTypeCombo = new TmyAdvFilterCombo(this);
    FileTypeCombo->SetName(u"FileTypeCombo");
    FileTypeCombo->SetParent(this);
    FileTypeCombo->SetBounds(108, 60, 200, 24);
    SetCorpusFileTypes(*FileTypeCombo);
    SubFoldersCheck = new TCheckBox(this);
    SubFoldersCheck->SetName(u"SubFoldersCheck");
    SubFoldersCheck->SetParent(this);
    SubFoldersCheck->SetCaption(u"and sub-folders");
    SubFoldersCheck->SetBounds(316, 60, 140, 22);
    SubFoldersCheck->SetChecked(true);
    RadioList = new TRadioButton(this);
    RadioList->SetName(u"RadioList");
    RadioList->SetParent(this);
    RadioList->SetCaption(u"a list of text files");
    RadioList->SetBounds(8, 96, 200, 22);
    ListFileEdit = new TElFileNameEdit(this);
    ListFileEdit->SetName(u"ListFileEdit");
    ListFileEdit->SetParent(this);
    ListFileEdit->SetBounds(24, 120, 380, 24);
    ButtonOK = new TButton(this);
    ButtonOK->SetName(u"ButtonOK");
    ButtonOK->SetParent(this);
    ButtonOK->SetCaption(u"OK");
    ButtonOK->SetBounds(330, 156, 75, 26);
    ButtonOK->SetOnClick(TNotifyEvent(this, &TFormFolderOrListChooser::ButtonOKClick));
    // The folder is the starting choice, which matches the default of file_or_folder in the
    // record.
    RadioFolder->SetChecked(true);
    FolderEdit->SetOnChange(TNotifyEvent(this, &TFormFolderOrListChooser::FolderEditChange));
    ListFileEdit->SetOnChange(TNotifyEvent(this, &TFormFolderOrListChooser::ListFileEditChange));
    SetBounds(0, 0, 420, 220);
    DoCreate();
}

// Both buttons are set explicitly, so one is checked and the other not, whatever their state was
// before.
void TFormFolderOrListChooser::FolderEditChange(TObject*) {
    RadioFolder->SetChecked(true);
    RadioList->SetChecked(false);
}

void TFormFolderOrListChooser::ListFileEditChange(TObject*) {
    RadioList->SetChecked(true);
    RadioFolder->SetChecked(false);
}

// The paths, the mask and the sub-folder flag are copied whichever radio button is checked, so
// file_list can be filled although a folder was chosen. A reader of InputChoices must look at
// file_or_folder first.
void TFormFolderOrListChooser::ButtonOKClick(TObject*) {
    InputChoices.head_folder = FolderEdit->Text();
    InputChoices.filemask = FileTypeCombo->GetCurrentFileMask();
    InputChoices.file_list = ListFileEdit->Text();
    InputChoices.include_sub_folders = SubFoldersCheck->Checked();
    int result = mrOk;
    if (RadioList->Checked()) {
        InputChoices.file_or_folder = t_textfile;
        if (!FileExists(InputChoices.file_list)) {
            // An empty name would leave a gap in the message, so a "no file" text between
            // asterisks takes its place.
            const UnicodeString name = InputChoices.file_list.empty()
                                           ? u"***" + GeneralRuntime2Const::KNNoFileSpecified() + u"***"
                                           : InputChoices.file_list;
            // The user's answer becomes the modal result, so InputChoices is already filled in
            // even when the answer is not mrOk.
            result = Kvane_error_dlgs_2::WarnAboutAndASKOK(
                this, Format(GeneralRuntime2Const::KNXNotFound(), {GeneralRuntime2Const::KNTextFile()}),
                Format(GeneralRuntime2Const::KNXNotFound(), {name}), kChooseInputHelp);
        }
    } else {
        InputChoices.file_or_folder = t_folder_contents;
    }
    SetModalResult(result);
}

} // namespace kn
