// What the controller's progress window does with the commands a tool posts
// (6100-6113), without the window: which figures of the shared record each
// command shows, the processing speed against the stopwatch, the estimate of
// the time still to go, the free memory, and the stop choices of "suspend".
// The window shows what it is told through TProgressView.
#pragma once

#include "genpack1/basic_types.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/ustring.h"
#include "platform/win/memory_status.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace kn {

inline constexpr std::uint16_t kProgressFirstCommand = 6100;
inline constexpr std::uint16_t kProgressLastCommand = 6113;
// The stop commands sent back to the tool: stop at the end of this file,
// stop as soon as possible, panic stop.
inline constexpr std::uint16_t kProgressStopAtEndOfFile = 6120;
inline constexpr std::uint16_t kProgressStopAsap = 6121;
inline constexpr std::uint16_t kProgressPanicStop = 6122;

// The speed bar's maximum for the best speed so far (million words a
// minute): 15 per cent above it, and never below 6.
std::int32_t SpeedBarMaximum(float best_speed);
// Million words a minute for the running words after the seconds; nothing
// during the first five seconds.
std::optional<float> WordsPerMinuteInMillions(std::int32_t running_words, std::int32_t seconds);
// The top-left corner that centres a window of the size on the point, kept
// on the screen's top and left edges.
TProgressPoint CentredTopLeft(TProgressPoint centre, std::int32_t width, std::int32_t height);

// What the progress window shows.
class TProgressView {
public:
    virtual ~TProgressView() = default;
    // Shows the window when hidden and brings the application, and this
    // window or the controller's active one, to the front.
    virtual void ShowAndBringToFront() = 0;
    virtual void HideWhenShowing() = 0;
    virtual void SetThisFilePercent(std::int32_t percent) = 0;
    virtual void SetOverallPercent(std::int32_t percent) = 0;
    virtual void SetShortMessage(const UnicodeString& text) = 0;
    virtual void SetLongMessage(const UnicodeString& text) = 0;
    virtual void SetFinishTime(const UnicodeString& text) = 0;
    virtual void SetMemoryPercent(std::int32_t percent) = 0;
    // A new run: "million wpm" and the speed bar hidden, the bar showing a
    // float value without percentage, at 0 of the maximum.
    virtual void ResetSpeed(std::int32_t maximum) = 0;
    // The speed label, "million wpm" and the speed bar shown, the bar at
    // the speed.
    virtual void ShowSpeed(float speed) = 0;
    // Centres the window on the point (screen co-ordinates).
    virtual void CentreOn(TProgressPoint centre) = 0;
    // Shows the stop choices.
    virtual void ShowStopChoices() = 0;
    // The chosen stop item: 0 "continue", 1 "stop at end of this file",
    // 2 "stop asap", 3 "panic stop".
    virtual std::int32_t StopChoice() const = 0;
    virtual void SetStopChoice(std::int32_t item) = 0;
};

class TFormProgressLogic {
public:
    // The last active tool names the tool in the caption and the stopping
    // message.
    TFormProgressLogic(TProgressView& view, std::function<tool_type()> last_active_tool);

    // Handles one progress command from the tool's window; false when it was
    // dropped (while the window is destroyed, the controller closes down or
    // another command is still being handled).
    bool HandleOne(std::uint16_t code, tool_type tool, HWND window);

    // The memory bar: available x 100 / total when the status can be read.
    void RefreshMemory();
    // The estimate of the time to go, once 90 seconds of the run have passed.
    void ShowTimeToGo();
    // The "suspend" button: shows the stop choices; then, for a run of a
    // tool, sends the chosen stop to the tool's window. The stop state.
    Tpanic_mode Suspend();
    // "<Tool> progress".
    UnicodeString Caption() const;

    // Where the memory status comes from; tests feed their own.
    std::function<std::optional<TGlobalMemory>()> MemoryStatus = [] { return GetGlobalMemory(); };
    // Set while the window is destroyed.
    bool Destroying = false;

    // The code and tool of the command that started the run, and the window
    // that sent it.
    const my_message_type& ProgressCodeAndToolData() const { return ProgressCodeAndToolData_; }
    std::int32_t total_words = 0;

private:
    void Start(std::uint16_t code, tool_type tool, HWND window);
    void Speed();

    TProgressView& view_;
    std::function<tool_type()> last_active_tool_;
    my_message_type ProgressCodeAndToolData_{};
    bool Progress_Busy = false;
};

} // namespace kn
