/*
 * Keeps the state of a long job's progress in one parameter record and shows it where the job
 * runs. The setters change the record and hand the changed part to RefreshPart, which picks the
 * tool's status bar, the controller or, for errors, a box or the log. The controller gets the
 * record through the shared settings and then a posted command telling it which part to read.
 * StartKvaneMinimalProgress has to run first: until then, and on threads that asked for quiet,
 * Global_ProgressClass gives nullptr and the free functions do nothing.
 */
#include "core/shell/kvane_minimal_progress.h"

#include "core/shell/kvane_minimal.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/app_services.h"
#include "sharedbuf/sharedbuf.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace kn {
namespace {

// A plain pointer, never destroyed itself: only the unit frees the display at
// exit. A static holder would be destroyed before the unit when it was made
// after it, and the unit would then free the display a second time.
TProgressClass*& GlobalDisplay() {
    static TProgressClass* display = nullptr;
    return display;
}

// The place HideProgressForQuestion saw when it hid the display, read back by
// ShowProgressAfterQuestion.
TShellOrTool ProgressDisplayPlace = t_controller;

// The whole field is zeroed first, so no tail of a longer former message survives. The limit has
// to stay below the field's length, because the zero that ends the text comes only from this fill.
void CopyMessage(twohundredwidechar& field, const UnicodeString& text) {
    std::fill(std::begin(field), std::end(field), u'\0');
    const size_t units = std::min(text.size(), kProgressMessageLimit);
    std::copy_n(text.data(), units, field);
}

// 0 means the part has no command, as with the two error parts; ShowAtController then updates the
// record and posts nothing.
uint16_t ControllerCommandOf(tprogress_types part) {
    switch (part) {
    case progress_percent_this:
        return kProgressThis;
    case progress_percent_overall:
        return kProgressOverall;
    case progress_mensagem_curta:
        return kProgressShortMessage;
    case progress_mensagem_longa:
        return kProgressLongMessage;
    case progress_show:
        return kProgressShow;
    case progress_speed:
        return kProgressSpeed;
    case progress_memory:
        return kProgressMemory;
    case progress_clear_all:
        return kProgressClearAll;
    case progress_clear_bars:
        return kProgressClearBars;
    case progress_timeToGo:
        return kProgressTimeToGo;
    default:
        return 0;
    }
}

int64_t MonotonicMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TWaitClock g_post_clock = &MonotonicMilliseconds;

// The slot of a part whose command is limited in rate; -1 for the others.
int FrequentSlot(tprogress_types part) {
    switch (part) {
    case progress_percent_this:
        return 0;
    case progress_percent_overall:
        return 1;
    case progress_speed:
        return 2;
    case progress_memory:
        return 3;
    default:
        return -1;
    }
}

// The order must match the numbers FrequentSlot gives, since PostHeldBack goes from slot back to
// part through this table. Slots 0 and 1 also index fparams.percents.
constexpr tprogress_types kFrequentParts[] = {progress_percent_this, progress_percent_overall, progress_speed,
                                              progress_memory};

// A fatal error that cannot be shown must still stop the run.
void RaiseStopState() {
    // The state is only ever raised here; a value already at or above panic_stop_asap stays.
    if (global_panic_state < panic_stop_asap)
        global_panic_state = panic_stop_asap;
}

// Exchanging the pointer for nullptr before the delete means that a call of Global_ProgressClass
// later in the exit finds no display instead of a freed one.
struct ProgressUnit {
    ~ProgressUnit() {
        delete std::exchange(GlobalDisplay(), nullptr);
        if (global_keeping_log)
            AddToLogFile(u"quit kvane_minimal_progress, ");
    }
};

} // namespace

TProgressClass::TProgressClass() = default;

// The pointer is used again at later refreshes, so the output must stay alive until it is replaced
// here. With nullptr there is no status bar, and errors go to the log.
void TProgressClass::SetProgressStatusBar(TProgressOutput* output) {
    fOutput = output;
}

TAdvOfficeStatusBar* TProgressClass::Bar() const {
    return fOutput ? fOutput->StatusBar() : nullptr;
}

void TProgressClass::SetPanelStyle(int32_t panel, bool progress) {
    // A bar found here also proves that fOutput is set, which the last line relies on. A bar too
    // short to have the panel is left as it is.
    TAdvOfficeStatusBar* bar = Bar();
    if (bar == nullptr || panel >= bar->PanelCount())
        return;
    SetAPanelStyle(*bar, static_cast<TUtilitiesStatusPanels>(panel), progress ? psProgress : psEllipsText);
    fOutput->StatusBarChanged();
}

void TProgressClass::SetUsing_statusbar_progress_THIS(bool value) {
    fuse_statusbar_progress_THIS = value;
    SetPanelStyle(tusp_this, value);
}

void TProgressClass::SetUsing_statusbar_progress_OVERALL(bool value) {
    fuse_statusbar_progress_OVERALL = value;
    SetPanelStyle(tusp_overall, value);
}

void TProgressClass::ClearAllAndShow(TPoint centre_of_app_window, TShellOrTool place) {
    // ShowWhere has to come before ClearAll: it lifts Hidden, and RefreshPart would otherwise drop
    // the clearing.
    fRunUnderWay = true;
    AtShellOrTool = place;
    // The controller raises its progress window itself when it is shown.
    ShowWhere(place);
    SetUsing_statusbar_progress_THIS(place == t_Tool);
    SetUsing_statusbar_progress_OVERALL(place == t_Tool);
    ClearAll(centre_of_app_window);
}

void TProgressClass::ClearAll(TPoint centre) {
    // This zeroes the percents without going through ThisPercent, so a ThisPercent(0) straight
    // afterwards counts as no change. The centre is set after the reset, which would wipe it.
    fparams = tProgressParams{};
    fparams.Centre.X = centre.X;
    fparams.Centre.Y = centre.Y;
    RefreshPart(progress_clear_all);
}

void TProgressClass::ShowWhere(TShellOrTool place) {
    AtShellOrTool = place;
    Hidden = false;
    RefreshPart(progress_show);
}

void TProgressClass::Hide() {
    // The bars are cleared while Hidden is still false, so that the zeros get through to the bar
    // or the controller. Setting Hidden first would leave the old percents on show.
    SetUsing_statusbar_progress_THIS(false);
    SetUsing_statusbar_progress_OVERALL(false);
    ClearBarsOnly();
    // A speed or memory command still held back must not follow the hide command.
    fHeldBack.fill(false);
    PostControllerCommand(kProgressHide);
    if (TAdvOfficeStatusBar* bar = Bar()) {
        PutAStatusbarProgressPercent(*bar, 0, tusp_this);
        PutAStatusbarProgressPercent(*bar, 0, tusp_overall);
        PutAStatusbarInfo(*bar, u"", tusp_message);
        fOutput->StatusBarChanged();
    }
    Hidden = true;
    fRunUnderWay = false;
    BringApplicationToFront();
}

void TProgressClass::ClearBarsOnly() {
    ThisPercent(0);
    OverallPercent(0);
}

bool TProgressClass::ThisPercent(int32_t value) {
    // An unchanged value costs no refresh. True means that the value changed, not that it was
    // shown: while hidden, only the record takes it.
    if (value == fparams.percents[0])
        return false;
    fparams.percents[0] = value;
    RefreshPart(progress_percent_this);
    return true;
}

bool TProgressClass::OverallPercent(int32_t value) {
    if (value == fparams.percents[1])
        return false;
    fparams.percents[1] = value;
    RefreshPart(progress_percent_overall);
    return true;
}

void TProgressClass::ProgressShortMessage(const UnicodeString& mensagem_curta) {
    CopyMessage(fparams.mensagem_curta, mensagem_curta);
    RefreshPart(progress_mensagem_curta);
}

void TProgressClass::ProgressLongMessage(const UnicodeString& mensagem_longa) {
    CopyMessage(fparams.mensagem_longa, mensagem_longa);
    RefreshPart(progress_mensagem_longa);
}

void TProgressClass::ProgressShortMessageOutOf(const UnicodeString& mensagem_curta, int32_t position,
                                               int32_t out_of) {
    // The message goes out even when out_of is 0 or less; the percent then keeps its old value.
    // The division cuts off, so position 3 of 8 gives 300 / 8 = 37.
    ProgressShortMessage(mensagem_curta);
    // 64-bit, so that positions beyond 21 million do not overflow.
    if (out_of > 0)
        ThisPercent(static_cast<int32_t>(int64_t{position} * 100 / out_of));
}

void TProgressClass::RunningWords(int32_t value) {
    fparams.running_words = value;
    RefreshPart(progress_speed);
}

void TProgressClass::Memory() {
    RefreshPart(progress_memory);
}

void TProgressClass::ShowTimeToGo() {
    // Lifts Hidden but keeps the place last chosen, unlike ShowWhere.
    Hidden = false;
    RefreshPart(progress_timeToGo);
}

void TProgressClass::ShowError(const UnicodeString& mensagem) {
    // Errors share the field of the long message, so the text replaces the one held there.
    CopyMessage(fparams.mensagem_longa, mensagem);
    RefreshPart(progress_error);
}

// Does not return once the box has been shown, as the program exits. When hidden or without an
// output it does return, with the stop state raised, so callers must be ready for both.
void TProgressClass::FatalError(const UnicodeString& mensagem) {
    CopyMessage(fparams.mensagem_longa, mensagem);
    RefreshPart(progress_fatal_error);
}

void TProgressClass::RefreshPart(tprogress_types part) {
    // The yield comes before the test of Hidden, so a hide handled during it already counts for
    // this refresh.
    MyYieldProcess();
    if (Hidden) {
        // Nothing is shown, yet an error is never lost: it is logged, and a
        // fatal one stops the run.
        if (part == progress_error || part == progress_fatal_error)
            ShowErrorPart(part);
        return;
    }
    // Errors ignore the place. A tool whose bar is missing or has no panels falls through to the
    // controller.
    if (part == progress_error || part == progress_fatal_error)
        ShowErrorPart(part);
    else if (AtShellOrTool == t_Tool && Bar() != nullptr && Bar()->PanelCount() > 0)
        ShowInTool(part);
    else
        ShowAtController(part);
    MyYieldProcess();
}

void TProgressClass::ShowErrorPart(tprogress_types part) {
    const bool fatal = part == progress_fatal_error;
    const UnicodeString text(fparams.mensagem_longa);
    if (Hidden || fOutput == nullptr) {
        AddToLogFile(text);
        if (fatal)
            RaiseStopState();
        return;
    }
    // Only the shared record is brought up to date; no command is posted for an error.
    if (AtShellOrTool == t_controller)
        SetProgressParams(fparams);
    // std::exit runs the destructor of the static ProgressUnit, which deletes the display while
    // this method is still on the stack, so nothing may use a member after it.
    fOutput->ShowBox(fatal ? GeneralRuntime2Const::KNHalting() : GeneralRuntime2Const::KNError(), text);
    if (fatal)
        std::exit(EXIT_FAILURE);
}

void TProgressClass::ShowInTool(tprogress_types part) {
    // RefreshPart has already checked that there is a bar; any other caller would have to do the
    // same.
    TAdvOfficeStatusBar& bar = *Bar();
    const bool clearing = part == progress_clear_all || part == progress_clear_bars;
    if (part == progress_percent_this || clearing) {
        const int32_t percent = fparams.percents[0];
        // With the panel in progress style the percent is drawn as a bar. Otherwise 40 is written
        // as "40%" into the entries panel, and 0 or less resets the bar panel.
        if (fuse_statusbar_progress_THIS)
            PutAStatusbarProgressPercent(bar, percent, tusp_this);
        else if (percent > 0)
            PutAStatusbarProgressInfo(bar, IntToStr(percent) + u"%", tusp_entries);
        else
            PutAStatusbarProgressPercent(bar, 0, tusp_this);
    }
    if (part == progress_percent_overall || clearing) {
        const int32_t percent = fparams.percents[1];
        PutAStatusbarProgressPercent(bar, fuse_statusbar_progress_OVERALL || percent > 0 ? percent : 0,
                                     tusp_overall);
    }
    if (part == progress_mensagem_curta)
        PutAStatusbarInfo(bar, fparams.mensagem_curta, tusp_info);
    if (part == progress_mensagem_longa)
        PutAStatusbarInfo(bar, fparams.mensagem_longa, tusp_message);
    if (clearing) {
        PutAStatusbarInfo(bar, u"", tusp_message);
        PutAStatusbarInfo(bar, u"", tusp_info);
    }
    fOutput->StatusBarChanged();
}

// Each post may find the controller busy, and a tool reporting every percent
// of a fast run would post hundreds of commands a second: the frequent parts
// are posted at most once per interval each. The record always holds the
// latest values, so a held-back command only has to go once, later.
void TProgressClass::ShowAtController(tprogress_types part) {
    // The record is written before any command is posted, so that a controller acting on the
    // command finds the new values.
    SetProgressParams(fparams);
    const uint16_t command = ControllerCommandOf(part);
    if (command == 0)
        return;
    const int64_t now = g_post_clock();
    const int slot = FrequentSlot(part);
    if (slot < 0) {
        // Clearing makes what was held back moot; anything else goes after it.
        if (part == progress_clear_all || part == progress_clear_bars)
            fHeldBack.fill(false);
        PostHeldBack(now, true);
        PostControllerCommand(command);
        return;
    }
    // 0 and 100 are posted at once, so the start and the end of a bar are never delayed. Speed and
    // memory get -1, which is never an edge.
    const int32_t percent = slot < 2 ? fparams.percents[slot] : -1;
    const bool edge = percent == 0 || percent == 100;
    if (!edge && now - fLastPostMs[slot] < kProgressPostIntervalMs) {
        // No timer sends this later; it waits for another refresh. If 41 and then 42 are held
        // back, one command goes after the interval and the controller reads 42 from the record.
        fHeldBack[slot] = true;
        PostHeldBack(now, false);
        return;
    }
    fHeldBack[slot] = false;
    fLastPostMs[slot] = now;
    PostControllerCommand(command);
    PostHeldBack(now, false);
}

// With all set the interval is ignored; otherwise only slots whose interval has run out are
// posted. Noting the time here makes a late command count towards the limit like a direct one.
void TProgressClass::PostHeldBack(int64_t now, bool all) {
    for (size_t slot = 0; slot < fHeldBack.size(); ++slot) {
        if (!fHeldBack[slot] || (!all && now - fLastPostMs[slot] < kProgressPostIntervalMs))
            continue;
        fHeldBack[slot] = false;
        fLastPostMs[slot] = now;
        PostControllerCommand(ControllerCommandOf(kFrequentParts[slot]));
    }
}

namespace {
thread_local bool tProgressQuiet = false;
} // namespace

// Nothing sets the flag back, so the thread stays quiet until it ends; other threads are not
// affected.
void KeepProgressQuietOnThisThread() {
    tProgressQuiet = true;
}

TProgressClass* Global_ProgressClass() {
    return tProgressQuiet ? nullptr : GlobalDisplay();
}

void ShowProgressShortMessage(const UnicodeString& text) {
    if (TProgressClass* progress = Global_ProgressClass())
        progress->ProgressShortMessage(text);
}

void ShowProgressLongMessage(const UnicodeString& text) {
    if (TProgressClass* progress = Global_ProgressClass())
        progress->ProgressLongMessage(text);
}

void ShowProgressOverallPercent(std::int64_t done, std::int64_t total) {
    // A total of 0 or less counts as 1, which avoids a division by zero. 250 of 1000 gives 25.
    if (TProgressClass* progress = Global_ProgressClass())
        progress->OverallPercent(static_cast<std::int32_t>(done * 100 / std::max<std::int64_t>(1, total)));
}

bool HideProgressForQuestion() {
    TProgressClass* display = Global_ProgressClass();
    if (display == nullptr)
        return false;
    // Hide is not used here because it would zero the percents and end the run; this way the
    // record is still there when the display comes back.
    PostControllerCommand(kProgressHide);
    ProgressDisplayPlace = display->AtShellOrTool;
    display->Hidden = true;
    BringApplicationToFront();
    return true;
}

void ShowProgressAfterQuestion() {
    TProgressClass* display = Global_ProgressClass();
    if (display == nullptr)
        return;
    display->ShowWhere(ProgressDisplayPlace);
    BringApplicationToFront();
}

// Best set before anything is posted, since the times in fLastPostMs were read from the former
// clock and are compared with the new one.
void SetProgressPostClock(TWaitClock clock) {
    g_post_clock = clock != nullptr ? clock : &MonotonicMilliseconds;
}

void StartKvaneMinimalProgress() {
    // Logging starts before the static unit is made. Statics are destroyed in reverse order, so
    // those made by this call outlive the unit, whose destructor may still log.
    StartLoggingUtilities();
    static ProgressUnit unit;
    if (!GlobalDisplay())
        GlobalDisplay() = new TProgressClass();
}

} // namespace kn
