// The one progress display of a program: percentages, messages, word counts,
// time to go and errors of long computations, shown in the tool's own
// status bar or, through the shared settings record and a posted command,
// in the controller's progress window.
//
// The logic here shows nothing itself: the tool's place is an output that a
// window gives it. Without an output (the engine library, unit tests)
// nothing is shown at the tool's place, and errors go to the run log.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/my_ruZadav.h"
#include "platform/rtl/types.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/office_status_bar.h"

#include <array>
#include <climits>
#include <cstdint>

namespace kn {

// The tool's own place: its status bar and the boxes of its errors.
class TProgressOutput {
public:
    virtual ~TProgressOutput() = default;
    // The bar the display writes into; nullptr when the window has none.
    virtual TAdvOfficeStatusBar* StatusBar() = 0;
    // The bar changed: the window shows it again.
    virtual void StatusBarChanged() = 0;
    // A warning box with no owner.
    virtual void ShowBox(const UnicodeString& caption, const UnicodeString& text) = 0;
};

// Commands to the controller's progress window.
inline constexpr uint16_t kProgressShow = 6100;
inline constexpr uint16_t kProgressMemory = 6101;
inline constexpr uint16_t kProgressTimeToGo = 6102;
inline constexpr uint16_t kProgressThis = 6104;
inline constexpr uint16_t kProgressOverall = 6105;
inline constexpr uint16_t kProgressLongMessage = 6106;
inline constexpr uint16_t kProgressHide = 6107;
inline constexpr uint16_t kProgressSpeed = 6108;
inline constexpr uint16_t kProgressClearBars = 6111;
inline constexpr uint16_t kProgressClearAll = 6112;
inline constexpr uint16_t kProgressShortMessage = 6113;

// Messages are cut to this many characters.
inline constexpr size_t kProgressMessageLimit = 200;
// The controller is told of a new percentage, speed or memory reading at most
// once in this many milliseconds for each; a 0 or 100 percentage is always
// told, and one held back goes with the next command posted once its time has
// come, so the controller ends with the last value.
inline constexpr int64_t kProgressPostIntervalMs = 100;

class TProgressClass {
public:
    TProgressClass();

    // The tool's place; nullptr for none. The output must outlive its use.
    void SetProgressStatusBar(TProgressOutput* output);
    TProgressOutput* ProgressStatusBar() const { return fOutput; }

    // The status bar shows the this-file (overall) percentage as a progress
    // bar; setting it also switches that panel's style.
    bool Using_statusbar_progress_THIS() const { return fuse_statusbar_progress_THIS; }
    void SetUsing_statusbar_progress_THIS(bool value);
    bool Using_statusbar_progress_OVERALL() const { return fuse_statusbar_progress_OVERALL; }
    void SetUsing_statusbar_progress_OVERALL(bool value);

    // Begins a run at the place given, centred on the point.
    void ClearAllAndShow(TPoint centre_of_app_window, TShellOrTool place);
    void ShowWhere(TShellOrTool place);
    // Ends a run: bars cleared, the controller's window hidden, nothing more
    // shown until ShowWhere.
    void Hide();
    // Between ClearAllAndShow and Hide: a run is under way, which Escape
    // may stop (a question on the way hides the display, not the run).
    bool RunUnderWay() const { return fRunUnderWay; }
    void ClearBarsOnly();

    // Each refreshes only when the value differs; true when it did.
    bool ThisPercent(int32_t value);
    bool OverallPercent(int32_t value);

    void ProgressShortMessage(const UnicodeString& mensagem_curta);
    void ProgressLongMessage(const UnicodeString& mensagem_longa);
    // The short message, then the this-file percentage position of out_of
    // when out_of is above 0.
    void ProgressShortMessageOutOf(const UnicodeString& mensagem_curta, int32_t position, int32_t out_of);
    void RunningWords(int32_t value);
    void Memory();
    void ShowTimeToGo();

    // A warning box titled "Error". While hidden, or without an output, no box:
    // the text goes to the run log.
    void ShowError(const UnicodeString& mensagem);
    // A box titled "HALTING", then the program halts. While hidden, or
    // without an output, no box and no halt: the text goes to the run log and
    // the stop state is raised so that the run stops.
    void FatalError(const UnicodeString& mensagem);

    const tProgressParams& Params() const { return fparams; }

    bool Hidden = false;
    TShellOrTool AtShellOrTool = t_controller;

private:
    void ClearAll(TPoint centre);
    void RefreshPart(tprogress_types part);
    void ShowInTool(tprogress_types part);
    void ShowAtController(tprogress_types part);
    void ShowErrorPart(tprogress_types part);
    // Posts the commands of the frequent parts held back whose time has come
    // (all of them with `all`).
    void PostHeldBack(int64_t now, bool all);
    void SetPanelStyle(int32_t panel, bool progress);
    TAdvOfficeStatusBar* Bar() const;

    bool fuse_statusbar_progress_THIS = false;
    bool fuse_statusbar_progress_OVERALL = false;
    tProgressParams fparams{};
    TProgressOutput* fOutput = nullptr;
    bool fRunUnderWay = false;
    // For this-file and overall percentages, speed and memory: when each was
    // last posted to the controller, and whether a newer value is held back.
    std::array<int64_t, 4> fLastPostMs{kNeverPosted, kNeverPosted, kNeverPosted, kNeverPosted};
    std::array<bool, 4> fHeldBack{};
    static constexpr int64_t kNeverPosted = INT64_MIN / 2;
};

// The program's display; nullptr before StartKvaneMinimalProgress, after
// the program ends, and on a thread that keeps quiet.
TProgressClass* Global_ProgressClass();
// The program's display told a short or long message, or the percentage
// done of total (total below 1 counts as 1); nothing without a display.
void ShowProgressShortMessage(const UnicodeString& text);
void ShowProgressLongMessage(const UnicodeString& text);
void ShowProgressOverallPercent(std::int64_t done, std::int64_t total);
// A worker thread that reads texts beside the interface thread calls it
// first: the display is the interface thread's alone.
void KeepProgressQuietOnThisThread();

// Hide the display for a question to the user and show it again where it was.
bool HideProgressForQuestion();
void ShowProgressAfterQuestion();

// Creates the program's display; it is freed when the program ends.
void StartKvaneMinimalProgress();
// The clock (milliseconds) of the rate limit of progress posts; nullptr
// restores the system's monotonic clock.
void SetProgressPostClock(TWaitClock clock);

} // namespace kn
