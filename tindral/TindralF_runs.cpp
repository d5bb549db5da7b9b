// Making a zudedevance the start wizard asked for.
#include "core/input/shared_chosen_files.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/ui/ToolPagesU_ui.h"
#include "core/shell/ui/kvane_minimal_progress_ui.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/file_utils.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/StartWizardC.h"
#include "tindral/TindralF.h"
#include "tindral/frame/multi_tool_base_files.h"

#include <vector>

namespace kn {
namespace {

// Posted to the controller after a successful run when the chosen texts had been saved to a
// temporary file.
constexpr std::uint16_t kChosenTextsUsed = 561;
constexpr std::int32_t kMinimumTextsHelp = 1970;
// The pending display action after a run: a new zudedevance.
constexpr std::int32_t kNewZudedevanceMark = 32;

} // namespace

// WParam picks the kind of run: 0 makes one zudedevance, and another value makes a batch. The
// batch goes search word by search word when the wizard has SWBatch set and texts are chosen,
// otherwise through ComputeBatchZudedevance. While BatchRunning is set the message is dropped, so
// a run cannot be started inside a batch.
void TFormTindral::WMStartZudedevance(std::uint32_t WParam, std::int32_t LParam) {
    // The message may come from any program of the user: only the
    // zudedevance list type starts anything.
    if (LParam != lt_zudedevance_list || BatchRunning)
        return;
    terminating_app = false;
    // A false answer leaves the present data in place and starts nothing.
    if (!PrepareToCloseData())
        return;
    if (WParam == 0)
        ComputeZudedevance(false);
    else if (Wizard != nullptr && Wizard->SWBatch && ChosenTexts != nullptr)
        ZudedevancePerSearchWord(*ChosenTexts);
    else
        ComputeBatchZudedevance();
}

// A minimum of 0 or 1 raises no question, since one text is enough to meet it. With a setting of 5
// the box reads "minimum texts = 5".
void TFormTindral::WarnAboutMinimumTexts() {
    TConcSettingsRec32 settings{};
    GetConcSaveRec(settings);
    if (settings.min_colloc_texts > 1)
        Kvane_error_dlgs_2::WarnAboutAndASKOK(
            this, u"zudedevance",
            Format(u"minimum %s = %d",
                   {UnicodeString(u"texts"), static_cast<int>(settings.min_colloc_texts)}),
            kMinimumTextsHelp);
}

// Needs chosen texts and a wizard, and returns before touching any data without them. The old data
// give way to a fresh holder, the search fills it, and the result counts as made if at least one
// entry came out. Both outcomes then join again to bring the window forward, refresh the display
// and report texts that are not text.
void TFormTindral::ComputeZudedevance(bool SWBatchMode) {
    if (ChosenTexts == nullptr || ChosenTexts->FileCount() == 0 || Wizard == nullptr)
        return;
    WarnAboutMinimumTexts();
    PrepareRun();
    CreatePlainDataHolder(lt_zudedevance_list);
    T_WholeTindralHolder* holder = Holder();
    if (holder == nullptr) {
        // With no holder to fill, the timer is shut down here just as it is after a finished
        // search, so it does not go on ticking for a run that will not happen.
        TimerZudedevancing.stop();
        TimerZudedevancing.setInterval(0);
        return;
    }
    holder->MainFile.ListType = lt_zudedevance_list;
    BringControllerForward();
    TextFiles_convertedtoUnicode = 0;
    bool converted = false;
    bool made = false;
    // The search shows its progress, and its current line whenever the
    // timer asks for one.
    TProgressClass* progress = Global_ProgressClass();
    if (progress != nullptr)
        progress->ClearAllAndShow(CentreOfWindow(), t_Tool);
    try {
        // The search words are dereferenced and so must exist. The tag, exclusion and context
        // words go as plain pointers which the wizard goes on owning, so the wizard has to live
        // until the call returns. The callback shows the current hit in this window.
        made = holder->MakeZudedevance(
            *ChosenTexts, *Wizard->WizardSearchWordItems, false, SWBatchMode, simple_list,
            lt_zudedevance_list, converted, 0, Wizard->WizardTagContextWordItems.get(),
            Wizard->WizardExclusionWordItems.get(), Wizard->WizardContextWordItems.get(),
            [this](std::int32_t n, const UnicodeString& snippet) { ShowCurrentHit(n, snippet); });
    } catch (const std::exception&) {
        // A search that throws is handled like one that found nothing: its data are discarded
        // below and the user gets the same message.
        made = false;
    }
    if (progress != nullptr)
        progress->Hide();
    TimerZudedevancing.stop();
    TimerZudedevancing.setInterval(0);
    // Success needs both a true result and entries in the list; a run that succeeds with 0 entries
    // takes the branch for nothing found.
    made = made && holder->ZudedevanceList().Count() > 0;
    if (!made) {
        // The holder is not used again in this branch once its data are discarded.
        DiscardData(true);
        Kvane_error_dlgs_1::NoEntriesFound(this);
    } else {
        Wizard->SaveHistoryLists();
        // The limit is read afresh from the settings, to name in the message the number of entries
        // wanted per search word.
        if (holder->ZudedevanceList().sw_limit_reached) {
            TConcSettingsRec32 settings{};
            GetConcSaveRec(settings);
            Kvane_error_dlgs_1::EntryLimitReached(this, settings.entries_wanted_per_sw);
        }
        if (ChosenTexts->SavedToTempFile())
            PostControllerCommand(kChosenTextsUsed);
        SetupForListType(lt_zudedevance_list);
        SetToolWindowHasData(true);
        SetFileCaption(*this, nullptr, u"");
        ShowTagColourChooser();
        holder->CheckMenuItemsAfterLoadFromFile();
        // The tags the run met may be shown before the collocates.
        OfferTagsAsPrefix(!holder->ArrayOfSavedTags().empty(), lt_collocate_list);
        holder->WarnAboutMixedFormats();
    }
    BringOwnWindowForward();
    // Or-ed in, so that other actions already pending in Last_actions keep their bits.
    Global_ToolWindows()->Last_actions |= kNewZudedevanceMark;
    RefreshDisplay();
    // A run that found nothing says so where it stays in sight once the box
    // is closed, and in the run log.
    if (!made)
        ReportNothingFound();
    ReportTextsThatAreNotText();
    // Clears a stop request left from this run, so that it does not reach work that tests the same
    // global state later.
    global_panic_state = panic_no_panic;
}

// Checks the chosen files again by themselves, whether or not the run found entries. With three
// binary files, the first being a.dat, the status bar shows "not a text file: a.dat and 2 more",
// while the log gets a line with the full name of each.
void TFormTindral::ReportTextsThatAreNotText() {
    if (ChosenTexts == nullptr)
        return;
    std::vector<UnicodeString> binary;
    for (std::int32_t i = 0; i < ChosenTexts->FileCount(); ++i)
        if (LooksLikeBinaryFile(ChosenTexts->FullFilename(i)))
            binary.push_back(ChosenTexts->FullFilename(i));
    if (binary.empty())
        return;
    UnicodeString text = Format(u"not a text file: %s", {ExtractFileName(binary.front())});
    if (binary.size() > 1)
        text += Format(u" and %d more", {static_cast<int>(binary.size() - 1)});
    PutAStatusbarInfo(AdvOfficeStatusBar1->Bar(), text, tusp_message);
    AdvOfficeStatusBar1->update();
    if (global_keeping_log)
        for (const UnicodeString& name : binary)
            AddToLogFile(u"not a text file: " + name);
}

void TFormTindral::ReportNothingFound() {
    const UnicodeString text = Format(u"No %s found", {UnicodeString(u"entries")});
    PutAStatusbarInfo(AdvOfficeStatusBar1->Bar(), text, tusp_entries);
    AdvOfficeStatusBar1->update();
    if (global_keeping_log)
        AddToLogFile(text);
}

// Without a holder the status bar keeps what it shows.
void TFormTindral::ShowEntries() {
    T_WholeTindralHolder* holder = Holder();
    if (holder != nullptr)
        ShowEntriesCountInStatusBar(*AdvOfficeStatusBar1, holder->ZudedevanceList().Count());
}

} // namespace kn
