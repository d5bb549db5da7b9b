// The zudedevancer's periphery: exporting its columns, changing the source
// texts from its lines, the text date dialog, the batch chooser, the media
// player and the settings dialogs. Each topic keeps its functions together;
// new topics go at the end.
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/Kdef.h"
#include "genpack1/file_utils_safe_replace.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/suite/Kvane_error_dlgs_1.h"
#include "platform/ui/message_box.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "tindral/BatchChooseU.h"
#include "tindral/ModifySourceTextsF.h"
#include "tindral/TindralF.h"
#include "tindral/frame/multi_tool_base_grid.h"

#include <algorithm>
#include <filesystem>

namespace kn {

// ---------------------------------------------------------------------------
// Column exports and changes to source texts

namespace {

constexpr int kSetCommand = 141;
constexpr int kSearchPhraseCommand = 142;
constexpr int kUndoCommand = 143;

} // namespace

bool TFormTindral::ExportColumnsTo(const UnicodeString& FileName) {
    T_WholeTindralHolder* holder = Holder();
    return holder != nullptr && holder->ZudedevanceList().ExportedInColumnsTo(FileName);
}

void TFormTindral::ModifySourceTextsCommand(TObject* Grid, int Tag) {
    T_WholeTindralHolder* holder = Holder();
    if (holder == nullptr || Tag < kSetCommand || Tag > kUndoCommand)
        return;
    if (ModifySourceTextsForm == nullptr) {
        ModifySourceTextsForm = new TFormModifySourceTexts(this);
        ModifySourceTextsForm->Widget()->setAttribute(Qt::WA_DontShowOnScreen,
                                                      testAttribute(Qt::WA_DontShowOnScreen));
    }
    TFormModifySourceTexts& form = *ModifySourceTextsForm;
    form.SetModification_Wanted(Tag == kSetCommand            ? mst_set
                                : Tag == kSearchPhraseCommand ? mst_search_word
                                                              : mst_undo);
    if (form.ShowModal() != mrOk)
        return;
    TZudedevanceList& lines = holder->ZudedevanceList();
    std::int32_t made = 0;
    switch (form.GetModification_Wanted()) {
    case mst_set:
        made = lines.ModifySourceTexts(mst_set, form.ElEditSW->Text(), form.ElEditInitialsSET->Text(),
                                       form.ElCheckBoxDateSET->Checked());
        break;
    case mst_search_word:
        made = lines.ModifySourceTexts(mst_search_word, form.ElEditSW->Text(), form.ElEditInitialsSW->Text(),
                                       form.ElCheckBoxDateSW->Checked());
        break;
    case mst_undo:
        made = form.undone;
        break;
    case mst_none:
        return;
    }
    // A list that refused reports a negative count: nothing was made.
    Kvane_error_dlgs_1::NModificationsMade(this, std::max(made, 0));
    if (auto* grid = dynamic_cast<TKN_Grid*>(Grid))
        grid->update();
}

// ---------------------------------------------------------------------------
// Batch chooser

bool TFormTindral::ChooseFromBatchZip(const UnicodeString& ZipName) {
    if (BatchChooser == nullptr) {
        BatchChooser = new TFormBatchChoose(this);
        BatchChooser->Widget()->setAttribute(Qt::WA_DontShowOnScreen, testAttribute(Qt::WA_DontShowOnScreen));
        BatchChooser->OnOpenBatchFile = [this](TMemoryStream& Stream, TCheckSignature&, const UnicodeString&,
                                               int Number) {
            std::string bytes(static_cast<std::size_t>(Stream.Size()), '\0');
            Stream.SetPosition(0);
            Stream.ReadBuffer(bytes.data(), Stream.Size());
            return OpenBatchMember(bytes, Number);
        };
    }
    TKN_MainFile_rec file;
    file.filename = ZipName;
    try {
        return BatchChooser->OpenAZipAndChoose(file).b1 != 0;
    } catch (const Exception& e) {
        ShowMessageBox(Caption(), e.Message, Buttons(mbOK), TMsgDlgIcon::Error);
        return false;
    }
}

bool TFormTindral::OpenBatchMember(const std::string& Bytes, int Number) {
    const UnicodeString zip = BatchChooser != nullptr ? BatchChooser->ZipFilename : UnicodeString();
    bool result = false;
    if (!FinishBatchMemberOpen(false, lt_zudedevance_list, zip, Number + 1, result))
        return false;
    // The holder reads a saved result from a file: the member goes through
    // a file of its own in the user's folder.
    const UnicodeString member = IncludeTrailingPathDelimiter(GetUserReadWriteFolder()) + u"batch_member" +
                                 DefaultExtFromListType(lt_zudedevance_list);
    SetupGrids();
    fData.reset(CreateDataHolder(lt_zudedevance_list));
    if (fData != nullptr && SafeReplaceFile(member, Bytes)) {
        try {
            result = fData->ReadWholeFromFile(member, tt_tindral).b1 != 0;
        } catch (const std::exception&) {
            result = false;
        }
    }
    std::error_code ignored;
    std::filesystem::remove(Utf16ToUtf8(member), ignored);
    if (!result)
        fData.reset();
    FinishBatchMemberOpen(true, lt_zudedevance_list, zip, Number + 1, result);
    RefreshDisplay();
    return result;
}

} // namespace kn
