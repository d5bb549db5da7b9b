// Batches of zudedevances: one saved result per chosen text (zipped when the
// batch dialog asks for it) or one per search word of the wizard. Either way
// the results are files in the batch folder and the window is empty
// afterwards.
#include "core/input/shared_chosen_files.h"
#include "core/shell/batch_procs.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/ui/BatchProcessSetupF.h"
#include "core/shell/ui/ToolPagesU_ui.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/app_services.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/StartWizardC.h"
#include "tindral/TindralF.h"
#include "tindral/TindralF_batches_logic.h"
#include "tindral/frame/multi_tool_base.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace kn {
namespace {

constexpr int kZudedevancingTimerMs = 3000;
constexpr std::uint16_t kChosenTextsUsed = 561;
// The pending display action after a run: a new zudedevance.
constexpr std::int32_t kNewZudedevanceMark = 32;

} // namespace

void TFormTindral::TBatchSetupDeleter::operator()(TFormBatchProcessSetup* dialog) const {
    delete dialog;
}

bool TFormTindral::BatchSetupReady(bool per_search_word) {
    if (!BatchSetup) {
        try {
            BatchSetup.reset(new TFormBatchProcessSetup(nullptr));
        } catch (const std::exception&) {
            return false;
        }
    }
    TFormBatchProcessSetup& dialog = *BatchSetup;
    dialog.TotalTextBytes = ChosenTexts->TotalBytes();
    dialog.PCProgressBarBatch->SetPosition(0);
    TextFiles_convertedtoUnicode = 0;
    // One result per search word is never zipped.
    if (per_search_word) {
        dialog.CheckBoxZip->SetChecked(false);
        dialog.CheckBoxZip->SetEnabled(false);
        dialog.CheckBoxKeepZipAndResults->SetEnabled(false);
    }
    SetUseTempDir(!per_search_word);
    dialog.Show();
    // The dialog is not modal: the program goes on until its OK, its Stop
    // or its closing.
    while (dialog.isVisible() && !dialog.Ready)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    dialog.CheckBoxZip->SetEnabled(true);
    dialog.CheckBoxKeepZipAndResults->SetEnabled(true);
    if (!dialog.Ready)
        return false;
    TRect area;
    if (DesktopWorkArea(area)) {
        dialog.move(area.Right - dialog.frameGeometry().width(), area.Top);
        if (height() < area.Height() / 3)
            resize(width(), area.Height() / 3);
    }
    return true;
}

void TFormTindral::PrepareRun() {
    DiscardData(true);
    TimerZudedevancing.setInterval(kZudedevancingTimerMs);
    TimerZudedevancing.start();
}

void TFormTindral::ComputeBatchZudedevance() {
    if (ChosenTexts == nullptr || ChosenTexts->FileCount() == 0 || Wizard == nullptr || BatchRunning)
        return;
    BatchRunning = true;
    if (BatchSetupReady(false)) {
        PrepareRun();
        CreatePlainDataHolder(lt_zudedevance_list);
        T_WholeTindralHolder* holder = Holder();
        bool made = false;
        if (holder != nullptr) {
            holder->MainFile.ListType = lt_zudedevance_list;
            // The zudedevancer saves one result per text; the dialog's
            // first choice says so whatever mode was left from before.
            BatchProcedures.mode = one_batchfile_holding_individual_data;
            bool converted = false;
            try {
                made = holder->MakeZudedevance(
                    *ChosenTexts, *Wizard->WizardSearchWordItems, false, false, BatchProcedures.mode,
                    lt_zudedevance_list, converted, 0, Wizard->WizardTagContextWordItems.get(),
                    Wizard->WizardExclusionWordItems.get(), Wizard->WizardContextWordItems.get());
            } catch (const std::exception&) {
                made = false;
            }
        }
        TimerZudedevancing.stop();
        TimerZudedevancing.setInterval(0);
        // Finished: hiding the dialog is then no request to stop.
        BatchSetup->BatchBusy = false;
        BatchSetup->hide();
        if (made) {
            Wizard->SaveHistoryLists();
            if (ChosenTexts->SavedToTempFile())
                PostControllerCommand(kChosenTextsUsed);
        }
        if (made && BatchProcedures.Zip_Too) {
            // The zip is the batch's one file, reported as saved. Its
            // members are opened one by one from the batch chooser.
            holder->MainFile.filename = IncludeTrailingPathDelimiter(BatchProcedures.BatchRootFolder) +
                                        BatchProcedures.ZipShortFilename;
            holder->MainFile.ListType = lt_zudedevance_list;
            holder->MainFile.Number_within_Zipfile = ChosenTexts->FileCount();
            ReportSaveResult(true);
            CurrentMainFile = holder->MainFile;
            // The zip opens at once, offering its members.
            DiscardData(false);
            BatchProcedures.mode = simple_list;
            if (StartOpeningFile(this))
                Global_ToolWindows()->Last_actions |= kNewZudedevanceMark;
        } else {
            // The results stay as files; nothing of the run stays on show.
            DiscardData(true);
            BatchProcedures.mode = simple_list;
        }
    }
    BatchRunning = false;
    BringOwnWindowForward();
    global_panic_state = panic_no_panic;
    Global_ToolWindows()->Last_actions |= kNewZudedevanceMark;
    RefreshDisplay();
}

void TFormTindral::ZudedevancePerSearchWord(TKNFileDetails& Texts) {
    if (Texts.FileCount() == 0 || Wizard == nullptr || BatchRunning)
        return;
    BatchRunning = true;
    if (!BatchSetupReady(true)) {
        BatchRunning = false;
        RefreshDisplay();
        return;
    }
    PrepareRun();
    BatchSavednames.Clear();
    const TSearchWordItems& words = *Wizard->WizardSearchWordItems;
    TTextsett_rec32 text_settings{};
    GetTextSettings(text_settings);
    const UnicodeString folder = BatchProcedures.BatchRootFolder;
    bool all_made = true;
    for (std::int32_t i = 0; i < words.Count() && all_made && global_panic_state < panic_stop_asap; ++i) {
        CreatePlainDataHolder(lt_zudedevance_list);
        T_WholeTindralHolder* holder = Holder();
        if (holder == nullptr) {
            all_made = false;
            break;
        }
        // This word alone, as the wizard parsed it.
        TSearchWordItems own(text_settings.ignore_tags, text_settings.language_info.lcid, false);
        own.AddOneSW(words.GetSWR(i));
        const UnicodeString name =
            PerSearchWordFileName(folder, words.GetSWR(i).typed_in_text, BatchSavednames);
        holder->MainFile.ListType = lt_zudedevance_list;
        holder->MainFile.filename = name;
        holder->SuggestedFilename = name;
        // The batch saves the result under this name, which already has
        // its extension.
        holder->SourceTextFilename = name;
        holder->OneBatchFname.clear();
        bool converted = false;
        bool made = false;
        try {
            made = holder->MakeZudedevance(Texts, own, false, true, simple_list, lt_zudedevance_list,
                                           converted, i + 1, Wizard->WizardTagContextWordItems.get(),
                                           Wizard->WizardExclusionWordItems.get(),
                                           Wizard->WizardContextWordItems.get());
        } catch (const std::exception&) {
            made = false;
        }
        made = made && holder->ZudedevanceList().Count() > 0;
        if (made && holder->OneBatchFname.empty()) {
            // Found, but the file could not be written.
            Kvane_error_dlgs_1::FailedToSave(name);
            made = false;
        }
        if (made)
            BatchSavednames.Add(holder->OneBatchFname);
        all_made = made;
        if (Texts.SavedToTempFile())
            PostControllerCommand(kChosenTextsUsed);
        DiscardData(true);
    }
    BatchSetup->BatchBusy = false;
    BatchSetup->hide();
    TimerZudedevancing.stop();
    TimerZudedevancing.setInterval(0);
    BatchRunning = false;
    if (all_made)
        Kvane_error_dlgs_1::ResultsSaved(this, PerSearchWordBatchSavedText(BatchSavednames.Count(), folder));
    BringOwnWindowForward();
    RefreshDisplay();
}

} // namespace kn
