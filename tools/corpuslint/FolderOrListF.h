// "Choose input": the input of a corpus check is the files of a folder (its
// sub-folders too, if wished, through a file-type box) or the text files a
// list names. The dialog keeps its values in its own ini file.
#pragma once

#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/std_controls.h"
#include "suite/qt/myAdvFilterCombo.h"
#include "tindral/frame/UtilitiesBaseRepositoryF.h"

#include <cstdint>

namespace kn {

enum TKNFileOrFolder : std::uint8_t { t_textfile, t_folder_contents };

struct TInputChoicesRec {
    TKNFileOrFolder file_or_folder = t_folder_contents;
    bool include_sub_folders = true;
    UnicodeString head_folder;
    UnicodeString file_list;
    UnicodeString filemask;
};

// The file-type box of the checker's pages and dialogs: all files, text
// files and web files, all files chosen.
void SetCorpusFileTypes(TmyAdvFilterCombo& box);

class TFormFolderOrListChooser : public TTMSIniStyleableRepositoryForm {
public:
    explicit TFormFolderOrListChooser(TComponent* owner);

    TInputChoicesRec InputChoices;

    TRadioButton* RadioFolder = nullptr;
    TElFolderNameEdit* FolderEdit = nullptr;
    TmyAdvFilterCombo* FileTypeCombo = nullptr;
    TCheckBox* SubFoldersCheck = nullptr;
    TRadioButton* RadioList = nullptr;
    TElFileNameEdit* ListFileEdit = nullptr;
    TButton* ButtonOK = nullptr;

    void ButtonOKClick(TObject* Sender);
    void FolderEditChange(TObject* Sender);
    void ListFileEditChange(TObject* Sender);
};

} // namespace kn
