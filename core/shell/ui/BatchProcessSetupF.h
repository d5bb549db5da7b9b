// The "Batch Processing" window: the user chooses the folder a batch saves
// its results into, the batch mode and the zip options, starts the batch and
// follows it there. The batch itself is run by the tool frame once Ready is
// set; the result holder reports through the hooks of BatchProcedures, which
// this window takes over when it is created.
#pragma once

#include "components/styledlist/FileFolderOpenDlgU.h"
#include "components/styledlist/baseTMSStyleable_F.h"
#include "platform/rtl/dateutils.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/styled_controls_extra.h"
#include "platform/ui/qt/tms_controls.h"

#include <array>
#include <cstdint>
#include <functional>

namespace kn {

class TFormBatchProcessSetup : public TTMSStyleableRepositoryForm {
public:
    explicit TFormBatchProcessSetup(TComponent* owner);
    // Gives the batch hooks back to the do-nothing handlers, so that a
    // holder saving after the window is gone calls nothing freed.
    ~TFormBatchProcessSetup() override;

    // Entries the zip writer stored while this window followed the batch.
    int32_t files_added = 0;
    // The folder proposed when the window was last shown.
    UnicodeString suggested_dir;
    // The three texts of the mode choices.
    std::array<UnicodeString, 3> RBCaption;
    int32_t FilesToProcess = 0;
    // The bytes of the chosen texts, set by the caller: the batch asks for
    // four times as much free disk space.
    int64_t TotalTextBytes = 0;
    // From a successful OK until the caller has finished the batch.
    bool BatchBusy = false;
    // Tells the caller to run the batch.
    bool Ready = false;

    // Where the proposed folder's name takes the time from; tests put a
    // fixed moment here.
    std::function<TDateTime()> Clock = [] { return Now(); };

    TLabel* LabelFolder = nullptr;
    TMyOpenFolderDialog* ElFolderNameEditBatch = nullptr;
    TRadioGroup* RadioGroupTool = nullptr;
    TCheckBox* CheckBoxZip = nullptr;
    TCheckBox* CheckBoxFastMinimal = nullptr;
    TCheckBox* CheckBoxKeepZipAndResults = nullptr;
    TCheckBox* CheckBoxKeepDates = nullptr;
    TAdvGlowButton* ButtonOK = nullptr;
    TAdvGlowButton* ButtonStop = nullptr;
    TLabel* LabelMessage = nullptr;
    TAdvProgressBar* PCProgressBarBatch = nullptr;

    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;

    void RadioButtonClick(TObject* Sender);
    void ElFolderNameEditBatchButtonPressing(TObject* Sender);
    void ButtonOKClick(TObject* Sender);
    void ButtonStopClick(TObject* Sender);
    // The OK button while a batch runs: asks the batch to stop.
    void WaitToClose();

    // The hooks the result holder calls through BatchProcedures.
    void ShowBatchFile(const UnicodeString& aBatchFName, const UnicodeString& aProcess, int32_t MaxToDo);
    void ShowSectionZipping(int32_t upto, int32_t end_of_section, bool multiple_zips, bool is_last_of_all);
    void ShowBatchProgress(int32_t n);
    // A file about to be stored: counted, and stored under its name without
    // folder.
    void CountZippedFile(const UnicodeString& file_name, UnicodeString& stored_name);
    // The zip writer's progress: only lets pending events through.
    void ZipProgress(const UnicodeString& file_name, double percent);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void CloseOrTryAgain();
    bool TempZipFolderReady();
    void ShowMessage(const UnicodeString& text);
    void HookBatchProcedures();
};

} // namespace kn
