/*
 * Builds a small modal dialog with a folder box, a file-type box and an OK button. The constructor
 * makes and places the controls; pressing OK copies the folder text into Choice and closes with
 * mrOk, so a caller reads Choice after that result.
 */
#include "tools/corpuslint/FolderChooseF.h"

#include "platform/ui/message_box.h"
#include "tools/corpuslint/FolderOrListF.h"

namespace kn {

TFormFolderChooser::TFormFolderChooser(TComponent* owner) : TTMSIniStyleableRepositoryForm(owner) {
    SetName(u"FormFolderChooser");
    SetCaption(u"Choose a folder");
    FolderEdit = new TElFolderNameEdit(this);
    FolderEdit->SetName(u"FolderEdit");
    FolderEdit->SetParent(this);
    FolderEdit->SetBounds(8, 8, 380, 24);
    auto* types = new TLabel(this);
    types->SetParent(this);
    types->SetCaption(u"File-types");
    types->SetBounds(8, 40, 80, 20);
    FileTypeCombo = new TmyAdvFilterCombo(this);
    FileTypeCombo->SetName(u"FileTypeCombo");
    FileTypeCombo->SetParent(this);
    FileTypeCombo->SetBounds(92, 38, 200, 24);
    SetCorpusFileTypes(*FileTypeCombo);
    ButtonOK = new TButton(this);
    ButtonOK->SetName(u"ButtonOK");
    ButtonOK->SetParent(this);
    ButtonOK->SetCaption(u"OK");
    ButtonOK->SetBounds(312, 72, 75, 26);
    ButtonOK->SetOnClick(TNotifyEvent(this, &TFormFolderChooser::ButtonOKClick));
    SetBounds(0, 0, 400, 130);
    DoCreate();
}

// The text is taken as typed: Choice may come back empty or name a folder that does not exist.
void TFormFolderChooser::ButtonOKClick(TObject*) {
    Choice = FolderEdit->Text();
    SetModalResult(mrOk);
}

} // namespace kn
