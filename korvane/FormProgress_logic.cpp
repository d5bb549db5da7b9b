/*
 * Turns numbered progress commands into calls on a TProgressView. The figures do not come with the
 * command: the handlers fetch the shared progress record when they need it, so the sender has to
 * fill it first. Command 6112 starts a run by keeping the sender's tool and window and restarting
 * the stopwatch. Speed and time to go are measured from there, and Suspend posts its stop to the
 * kept window.
 */
#include "korvane/FormProgress_logic.h"

#include "core/shell/kvane_minimal.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_types.h"
#include "korvane/history_list.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf.h"

#include <algorithm>

namespace kn {

namespace {

// The speed is not worth showing before this many seconds, nor the
// estimate before the longer wait.
constexpr std::int32_t kSecondsBeforeSpeed = 5;
constexpr std::int32_t kSecondsBeforeTimeToGo = 90;
constexpr float kLeastBestSpeed = 5.0F;
constexpr double kSpeedBarHeadroom = 1.15;
// No run has started: a kept tool above the last tool number.
constexpr std::uint8_t kNoRunTool = 0xFF;

// The record is zeroed before the call, so a field that GetProgressParams leaves alone reads as 0.
tProgressParams CurrentParams() {
    tProgressParams params{};
    GetProgressParams(params);
    return params;
}

// Stops at the first null character, or takes the whole array when it is full and has none.
UnicodeString Message(const twohundredwidechar& text) {
    const auto end = std::find(std::begin(text), std::end(text), u'\0');
    return UnicodeString(std::begin(text), end);
}

} // namespace

// A best speed of 20 gives 23. Anything up to 5 counts as 5, and 5.75 then rounds to 6.
std::int32_t SpeedBarMaximum(float best_speed) {
    return static_cast<std::int32_t>(Round(std::max(best_speed, kLeastBestSpeed) * kSpeedBarHeadroom));
}

// 12,000,000 words in 120 seconds are two minutes' work and give 6.0. The early return also keeps
// zero seconds away from the division.
std::optional<float> WordsPerMinuteInMillions(std::int32_t running_words, std::int32_t seconds) {
    if (seconds <= kSecondsBeforeSpeed)
        return std::nullopt;
    const float minutes = static_cast<float>(seconds) / 60.0F;
    return static_cast<float>(running_words) / minutes / 1000000.0F;
}

// A centre of 500, 400 for a window of 420 by 250 gives 290, 275. A centre X of 100 would give
// -110 and becomes 0.
TProgressPoint CentredTopLeft(TProgressPoint centre, std::int32_t width, std::int32_t height) {
    return TProgressPoint{std::max(0, centre.X - width / 2), std::max(0, centre.Y - height / 2)};
}

TFormProgressLogic::TFormProgressLogic(TProgressView& view, std::function<tool_type()> last_active_tool)
    : view_(view), last_active_tool_(std::move(last_active_tool)) {
    ProgressCodeAndToolData_.code_and_tool.calling_tool = kNoRunTool;
}

UnicodeString TFormProgressLogic::Caption() const {
    return Format(u"%s progress", {Tool_Name(last_active_tool_())});
}

// True means that the command was accepted, not that it changed anything: an unknown code returns
// true as well.
bool TFormProgressLogic::HandleOne(std::uint16_t code, tool_type tool, HWND window) {
    if (Destroying || Global_ShellCloseDown || Progress_Busy)
        return false;
    // Showing a figure may let messages through, and with them the next
    // command; that one is dropped rather than shown half-way.
    Progress_Busy = true;
    // A guard object clears the flag on every way out, an exception included. A flag left set
    // would make HandleOne drop all later commands.
    struct Release {
        bool& busy;
        ~Release() { busy = false; }
    } release{Progress_Busy};
    switch (code) {
    case 6100:
        view_.ShowAndBringToFront();
        break;
    case 6101:
        RefreshMemory();
        break;
    case 6102:
        ShowTimeToGo();
        break;
    case 6104:
        view_.SetThisFilePercent(CurrentParams().percents[0]);
        break;
    case 6105:
        view_.SetOverallPercent(CurrentParams().percents[1]);
        break;
    case 6106:
        view_.SetLongMessage(Message(CurrentParams().mensagem_longa));
        break;
    case 6107:
        view_.HideWhenShowing();
        break;
    case 6108:
        Speed();
        break;
    case 6111:
        view_.SetThisFilePercent(0);
        view_.SetOverallPercent(0);
        break;
    case 6112:
        Start(code, tool, window);
        break;
    case 6113:
        view_.SetShortMessage(Message(CurrentParams().mensagem_curta));
        break;
    default:
        break;
    }
    return true;
}

// The tool and window kept here are what Suspend later checks and posts to. BestSpeed is not
// reset, so the new run's speed scale builds on the best figure so far.
void TFormProgressLogic::Start(std::uint16_t code, tool_type tool, HWND window) {
    ProgressCodeAndToolData_.code_and_tool.code = code;
    ProgressCodeAndToolData_.code_and_tool.calling_tool = tool;
    ProgressCodeAndToolData_.window_which_sent_it = window;
    total_words = 0;
    StartTiming();
    view_.SetLongMessage(u"");
    view_.SetFinishTime(u"");
    view_.SetShortMessage(u"");
    RefreshMemory();
    view_.ResetSpeed(SpeedBarMaximum(BestSpeed));
    view_.SetThisFilePercent(0);
    view_.SetOverallPercent(0);
    view_.CentreOn(CurrentParams().Centre);
}

void TFormProgressLogic::Speed() {
    const std::optional<float> speed =
        WordsPerMinuteInMillions(CurrentParams().running_words, SecondsSinceGlobalStartTime());
    if (!speed)
        return;
    // The new best counts for the next run's scale; the bar keeps the maximum that Start gave it.
    if (*speed > BestSpeed)
        BestSpeed = *speed;
    view_.ShowSpeed(*speed);
    ShowTimeToGo();
}

// When the status cannot be read, the bar keeps its last figure.
void TFormProgressLogic::RefreshMemory() {
    if (const std::optional<TGlobalMemory> memory = MemoryStatus())
        view_.SetMemoryPercent(AvailableMemoryPercent(*memory));
}

// At exactly 90 seconds nothing is shown yet. The estimate rests on the overall percentage out of
// 100, not on this file's.
void TFormProgressLogic::ShowTimeToGo() {
    if (SecondsSinceGlobalStartTime() > kSecondsBeforeTimeToGo)
        view_.SetFinishTime(MessageOfEstimatedTimeRemaining(CurrentParams().percents[1], 100));
}

// In a new window the first press reveals the choices with "continue" selected, so it posts
// nothing; the user picks an item and presses again. Picking "stop at end of this file" then posts
// 6120.
Tpanic_mode TFormProgressLogic::Suspend() {
    view_.ShowStopChoices();
    global_panic_state = panic_no_panic;
    // Until a run starts the kept tool is 0xFF, which ends here: there is no window to post to, so
    // the choice goes back to "continue".
    if (ProgressCodeAndToolData_.code_and_tool.calling_tool > kHighestToolNumber) {
        view_.SetStopChoice(0);
        return panic_no_panic;
    }
    // The item number itself becomes the Tpanic_mode, so the radio items and the enumerators have
    // to stay in the same order.
    const std::int32_t choice = view_.StopChoice();
    const Tpanic_mode state = choice >= panic_stop_at_EOF && choice <= panic_stop
                                  ? static_cast<Tpanic_mode>(choice)
                                  : panic_no_panic;
    global_panic_state = state;
    if (state == panic_no_panic)
        return state;
    const std::uint16_t stop = state == panic_stop_at_EOF ? kProgressStopAtEndOfFile
                               : state == panic_stop_asap ? kProgressStopAsap
                                                          : kProgressPanicStop;
    PostCommandToWindow(static_cast<HWND>(ProgressCodeAndToolData_.window_which_sent_it), stop);
    view_.SetShortMessage(Format(u"stopping %s", {Tool_Name(last_active_tool_())}));
    return state;
}

} // namespace kn
