// The batch chooser: a small window that stays on top and lists the saved
// results inside a batch zip; double-clicking one hands its bytes to the
// owner, which shows it as the current result. A second mode only lists
// result files by name.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "genpack1/Kdef.h"
#include "genpack1/basic_types.h"
#include "platform/rtl/classes.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/zip/zip_archive.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace kn {

// The member's bytes, its header, its name and its index; true when the
// owner took it.
using TOnOpenBatchFile =
    std::function<bool(TMemoryStream& stream, TCheckSignature& check, const UnicodeString& name, int number)>;

// Keys that step through the members: keypad 4, keypad minus and minus go
// back; keypad 6, keypad plus and plus go on.
inline constexpr std::uint16_t kBatchKeyPad4 = 0x64;
inline constexpr std::uint16_t kBatchKeyPad6 = 0x66;
inline constexpr std::uint16_t kBatchKeyPadMinus = 0x6D;
inline constexpr std::uint16_t kBatchKeyPadPlus = 0x6B;
inline constexpr std::uint16_t kBatchKeyMinus = 0xBD;
inline constexpr std::uint16_t kBatchKeyPlus = 0xBB;

class TFormBatchChoose : public TTMSStyleableRepositoryForm {
public:
    explicit TFormBatchChoose(TComponent* owner);
    ~TFormBatchChoose() override;

    // Lists the zip's members in archive order and shows the window; b1 when
    // there is a member. Raises "can't read <zip>" for a zip it cannot read.
    T2_BooleanRec OpenAZipAndChoose(const TKN_MainFile_rec& AFile);
    // Lists the files by name, captioned "Results", and shows the window.
    bool ShowListOfTextsAndChoose(const TStringList& List);
    // Deletes the member now open from the zip; true when the zip then holds
    // one member fewer.
    bool DeletedCurrentFromZip();

    // The selection changed: the status bar names it.
    void ShowSelection();
    // Opens the selected member (a double click); nothing while busy.
    void OpenSelected();
    // A key pressed in the list.
    void ListKeyDown(std::uint16_t Key);

    int SelectedFileNum() const { return fSelected_file_num; }
    int OpenFileNum() const { return fopen_file_num; }
    bool BatchChooseBusy = false;
    bool OperatingWithZips = false;
    UnicodeString ZipFilename;
    UnicodeString OpenFileName;
    TOnOpenBatchFile OnOpenBatchFile;

    TListBox* ListBox1 = nullptr;
    TLabel* StatusBar1 = nullptr;

private:
    void ShowSelectionClick(TObject* Sender);
    // The member becomes the selection and is opened; false when it was not
    // handed over.
    bool StepTo(int index);
    bool OpenIndex(int index);

    std::unique_ptr<TZipArchive> AZip;
    std::unique_ptr<TStringList> TextFilesList;
    std::unique_ptr<TMemoryStream> memStream;
    TCheckSignature fcheck{};
    UnicodeString fSelected_fname;
    int fSelected_file_num = -1;
    int fopen_file_num = -1;
};

} // namespace kn
