// The dispatch of the window's commands: the frame's own handling first,
// then the commands every tool shares, then this window's own, and what is
// left goes to the current grid.
#include "core/shell/korvaneholder.h"
#include "core/shell/kvane_minimal.h"
#include "tindral/TindralF.h"
#include "tindral/frame/multi_tool_base.h"

namespace kn {
namespace {

constexpr std::int32_t kSaveCommand = 1;
constexpr std::int32_t kOpenCommand = 3;
constexpr std::int32_t kNewCommand = 8;
constexpr std::int32_t kExitCommand = 91;
constexpr std::int32_t kLastFileCommand = 161;
constexpr std::int32_t kSourceTextPage = 7;
constexpr std::uint32_t kGridCommandMessage = 6024;
constexpr std::int32_t kGridCommandOffset = 5000;

} // namespace

void TFormTindral::HandleCommandTag(TObject* Sender) {
    TMainToolsForm::HandleCommandTag(Sender);
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (item == nullptr)
        return;
    const auto tag = static_cast<std::int32_t>(item->Tag());
    if (tag == kLastFileCommand) {
        Lastfile1Click(item);
        return;
    }
    DoCommand(tag);
}

void TFormTindral::DoCommand(std::int32_t Tag) {
    // Open from the source-text page asks about the data first, so that the
    // question comes before the file is chosen, and only once.
    if (Tag == kOpenCommand && HasData() && AdvOfficePager1->ActivePageIndex() == kSourceTextPage) {
        if (!PrepareToCloseData())
            return;
        DataCloseAsked = true;
    }
    if (HandleSharedCommand(Tag, AdvOfficePager1, fData.get(), AdvOfficeStatusBar1, Toolbar,
                            TNotifyEvent(this, &TFormTindral::OpenClicked),
                            TNotifyEvent(this, &TFormTindral::CloseClicked))) {
        DataCloseAsked = false;
        return;
    }
    DataCloseAsked = false;
    if (HandleOwnCommand(Tag))
        return;
    if (TFrameGrid* grid = CurrentGrid()) {
        (void)grid;
        PostMessage(Handle(), kGridCommandMessage, static_cast<std::uint32_t>(Tag + kGridCommandOffset), 0);
        return;
    }
    // Until the result grids join the window, Save is the grid's save of
    // the window's list.
    if (Tag == kSaveCommand && HasData()) {
        bool saved = false;
        SaveData(nullptr, saved);
    }
}

bool TFormTindral::HandleOwnCommand(std::int32_t Tag) {
    switch (Tag) {
    case kNewCommand:
        StartNewAnalysis();
        return true;
    case kExitCommand:
        Close();
        return true;
    default:
        return false;
    }
}

void TFormTindral::OpenClicked(TObject*) {
    OpenChosenFile(this);
    RefreshDisplay();
}

void TFormTindral::CloseClicked(TObject*) {
    CloseData();
    RefreshDisplay();
}

} // namespace kn
