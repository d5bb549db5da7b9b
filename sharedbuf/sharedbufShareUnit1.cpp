#include "sharedbuf/sharedbufShareUnit1.h"

#include "genpack1/logging_utilities.h"
#include "genpack1/my_types_mini.h"
#include "platform/win/messages.h"
#include "sharedbuf/sharedbuf_access.h"

#include <cstdio>

namespace kn {
namespace {

using namespace sharedbuf;

// The unit's life in the process: started when the library loads, finished
// when it unloads, with the one holder in between.
class ShareUnit {
public:
    ShareUnit() {
        // The log must outlive this unit, which writes to it when it stops.
        StartLoggingUtilities();
        current_tool_var = tt_no_tool_at_all;
    }
    ~ShareUnit() {
        if (global_keeping_log)
            AddToLogFile(u"unloading sharedbufShareUnit1", true);
        if (holder) {
            AddToLogFile(u"closing sharedbuf share, ", false);
            holder.reset();
        }
    }

    std::unique_ptr<TSharedbufShared> holder;
    // Why the last open of the record failed; empty once it succeeded.
    std::string failure;
};

ShareUnit& Unit() {
    static ShareUnit unit;
    return unit;
}
// Runs the unit's start-up when the library loads, as the suite expects.
const bool g_unit_started = (Unit(), true);

void ReportMapFailure(const std::string& why) {
    const std::string text = "sharedbuf: the shared settings record could not be opened: " + why;
    std::fprintf(stderr, "%s\n", text.c_str());
    AddToLogFile(Utf8ToUtf16(text), true);
    Unit().failure = text;
}

int32_t ToolIndex(int32_t tool) {
    return tool & 0x7F;
}

} // namespace

TSharedbufShared::TSharedbufShared()
    : fMap(std::make_unique<TFixedMap>(kSharedbufMapName, sharedbuf::kRecordSize)) {
    if (!fMap->Base()) {
        ReportMapFailure(fMap->LastError());
        return;
    }
    // A block made by something else may be smaller than the record; using
    // it would reach past the view.
    if (fMap->RealSize() < sharedbuf::kRecordSize) {
        ReportMapFailure("the block holds only " + std::to_string(fMap->RealSize()) + " bytes");
        fMap->Close();
        return;
    }
    fRecord = fMap->Base();
}

TSharedbufShared::~TSharedbufShared() = default;

uint8_t* sharedbuf::SharedRecordBase() {
    const auto& holder = Unit().holder;
    return holder ? holder->Record() : nullptr;
}

} // namespace kn

using namespace kn;
using namespace kn::sharedbuf;

void SetupSharedbufSharing() {
    NoThrow(0, [] {
        Unit().holder.reset();
        Unit().failure.clear();
        Unit().holder = std::make_unique<TSharedbufShared>();
        return 0;
    });
}

const char* SharedSettingsRecordFailure() {
    const ShareUnit& unit = Unit();
    return unit.failure.empty() ? nullptr : unit.failure.c_str();
}

uint32_t GetShellWnd() {
    return Record().Get<uint32_t>(kShellWnd);
}
bool SetShellWnd(uint32_t window) {
    return Record().Change(kShellWnd, window);
}
uint32_t GetProgressWnd() {
    return Record().Get<uint32_t>(kProgressWnd);
}
bool SetProgressWnd(uint32_t window) {
    return Record().Change(kProgressWnd, window);
}

void SetNewWnd(int32_t tool, uint32_t window) {
    const HWND shell = GetShellWnd();
    if (window == 0 || tool == tt_shell || shell == 0)
        return;
    NoThrow(false, [&] {
        return PostMessage(shell, kMsgNewToolWindow, ToolIndex(tool), static_cast<int32_t>(window));
    });
}

void UnSetWnd(int32_t tool, uint32_t window) {
    const HWND shell = GetShellWnd();
    if (shell == 0)
        return;
    NoThrow(false, [&] {
        return PostMessage(shell, kMsgToolWindowGone, ToolIndex(tool), static_cast<int32_t>(window));
    });
}

uint32_t GetActiveMainToolWindow(int32_t tool) {
    return Record().Get<uint32_t>(kActiveMainToolWindow, ToolIndex(tool));
}
bool SetActiveMainToolWindow(int32_t tool, uint32_t window) {
    return Record().Change(kActiveMainToolWindow, window, ToolIndex(tool));
}
uint32_t GetActiveChildToolWindow(int32_t tool) {
    return Record().Get<uint32_t>(kActiveChildToolWindow, ToolIndex(tool));
}
bool SetActiveChildToolWindow(int32_t tool, uint32_t window) {
    return Record().Change(kActiveChildToolWindow, window, ToolIndex(tool));
}
int32_t GetToolsOpen(int32_t tool) {
    return Record().Get<int32_t>(kToolsOpen, ToolIndex(tool));
}
bool SetToolsOpen(int32_t tool, int32_t count) {
    return Record().Change(kToolsOpen, count, ToolIndex(tool));
}

bool GetKNShellInitialised() {
    return Record().Flag(kKNShellInitialised);
}
bool SetKNShellInitialised(bool value) {
    return Record().ChangeFlag(kKNShellInitialised, value);
}
