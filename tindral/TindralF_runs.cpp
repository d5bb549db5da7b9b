// Making a zudedevance the start wizard asked for.
#include "core/input/shared_chosen_files.h"
#include "core/shell/kvane_minimal.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/my_ruZadav.h"
#include "platform/suite/Kvane_error_dlgs_1.h"
#include "tindral/StartWizardC.h"
#include "tindral/TindralF.h"
#include "tindral/frame/multi_tool_base_files.h"

namespace kn {
namespace {

constexpr int kZudedevancingTimerMs = 3000;
constexpr std::uint16_t kChosenTextsUsed = 561;

} // namespace

void TFormTindral::WMStartZudedevance(std::uint32_t WParam, std::int32_t LParam) {
    // The message may come from any program of the user: only the
    // zudedevance list type starts anything.
    if (LParam != lt_zudedevance_list)
        return;
    terminating_app = false;
    if (!PrepareToCloseData())
        return;
    if (WParam == 0)
        ComputeZudedevance(false);
}

void TFormTindral::ComputeZudedevance(bool SWBatchMode) {
    if (ChosenTexts == nullptr || ChosenTexts->FileCount() == 0 || Wizard == nullptr)
        return;
    DiscardData(true);
    CreatePlainDataHolder(lt_zudedevance_list);
    T_WholeTindralHolder* holder = Holder();
    if (holder == nullptr)
        return;
    holder->MainFile.ListType = lt_zudedevance_list;
    BringControllerForward();
    TextFiles_convertedtoUnicode = 0;
    TimerZudedevancing.setInterval(kZudedevancingTimerMs);
    TimerZudedevancing.start();
    bool converted = false;
    bool made = false;
    try {
        made = holder->MakeZudedevance(*ChosenTexts, *Wizard->WizardSearchWordItems, false, SWBatchMode,
                                       simple_list, lt_zudedevance_list, converted, 0, nullptr, nullptr,
                                       nullptr);
    } catch (const std::exception&) {
        made = false;
    }
    TimerZudedevancing.stop();
    TimerZudedevancing.setInterval(0);
    made = made && holder->ZudedevanceList().Count() > 0;
    if (!made) {
        DiscardData(true);
        Kvane_error_dlgs_1::NoEntriesFound(this);
    } else {
        Wizard->SaveHistoryLists();
        if (ChosenTexts->SavedToTempFile())
            PostControllerCommand(kChosenTextsUsed);
        SetupForListType(lt_zudedevance_list);
        holder->CheckMenuItemsAfterLoadFromFile();
        SetToolWindowHasData(true);
        SetFileCaption(*this, nullptr, u"");
    }
    BringOwnWindowForward();
    RefreshDisplay();
    global_panic_state = panic_no_panic;
}

void TFormTindral::ShowEntries() {
    T_WholeTindralHolder* holder = Holder();
    if (holder != nullptr)
        ShowEntriesCountInStatusBar(*AdvOfficeStatusBar1, holder->ZudedevanceList().Count());
}

} // namespace kn
