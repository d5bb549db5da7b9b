/*
 * Opens a system picker and puts the answer into an edit box. A button press runs the inherited
 * handling, then the pressing event, then the picker, which starts from the edit's text; a
 * non-empty answer is stored, written to the edit and announced. An empty string stands for
 * cancelling, which leaves both text and stored choice as they were.
 */
#include "components/styledlist/FileFolderOpenDlgU.h"

#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntimeFilters.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/file_dialogs.h"

namespace kn {

UnicodeString ChosenFolderOrFile(const UnicodeString& title, const UnicodeString& button_label,
                                 const UnicodeString& suggestion, bool folders_only) {
    TFileOpenDialog dialog;
    dialog.Title = title;
    dialog.OkButtonLabel = button_label;
    dialog.DefaultFolder = suggestion;
    dialog.FileName = suggestion;
    dialog.SetOption(fdoForceFileSystem, true);
    dialog.SetOption(fdoCreatePrompt, true);
    if (folders_only) {
        dialog.SetOption(fdoPickFolders, true);
    } else {
        dialog.SetOption(fdoAllowMultiSelect, true);
        for (const TFileTypesRec* types : {&TXT_FileTypes, &XML_Filetypes, &All_FileTypes}) {
            dialog.FileTypes.push_back({types->display_str, types->mask_str});
        }
    }
    return dialog.Execute() ? dialog.FileName : UnicodeString();
}

TMyOpenFolderDialog::TMyOpenFolderDialog(TComponent* owner) : TAdvEditBtn(owner) {}

void TMyOpenFolderDialog::BtnClick(TObject* sender) {
    TAdvEditBtn::BtnClick(sender);
    // Comes before the text is read, so a handler can still change where the picker starts.
    fOnButtonPressing(this);
    if (ChosenExistingFileOrFolder(GetText())) {
        SetText(ffolderOrFile);
        fOnFolderChosen(this);
    }
}

bool TMyOpenFolderDialog::ChosenExistingFileOrFolder(const UnicodeString& suggested) {
    const UnicodeString title =
        fOnlyFolderAllowed ? GeneralRuntime1Const::KNSelectFolder() : GeneralRuntime1Const::KNSelectFiles();
    const UnicodeString chosen =
        ChosenFolderOrFile(title, GeneralRuntime1Const::KNSelect(), suggested, fOnlyFolderAllowed);
    if (chosen.empty()) {
        return false;
    }
    ffolderOrFile = chosen;
    return true;
}

void TMyOpenFolderDialog::SetOnlyFolderAllowed(bool value) {
    // Text set during loading stays as it is, and so does text that FileExists rejects. The flag
    // itself is stored in every case.
    if (value && !Loading()) {
        const UnicodeString text = GetText();
        if (!text.empty() && FileExists(text)) {
            SetText(ExtractFilePath(text));
        }
    }
    fOnlyFolderAllowed = value;
}

} // namespace kn
