// The test driver: a script of user actions that a test gives the real
// program to play, one step at each idle moment (also while a modal dialog
// runs its own loop). It is active only when KORVANE_TEST_DRIVER names a
// script when the application starts.
//
// Steps, one a line (blank lines and lines beginning with "#" are skipped):
//   menu <tag>                          clicks the first menu item with that Tag
//   type <control> <text>               types the text into the control found
//                                       by object name or caption
//   press <caption>                     presses the button of that caption (or
//                                       object name)
//   wait-status <panel> <text> <secs>   waits until the main window's status
//                                       panel shows exactly the text
//   grab <png>                          saves a picture of the main window
//   close                               closes the main window
// Each step goes to the dialogs' transcript (dialog_script.h); a step that
// fails is written there too and ends the program with status
// kFailedTestStepStatus.
#pragma once

#include "platform/rtl/ustring.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kn {

class TForm;

inline constexpr int kFailedTestStepStatus = 3;

enum class TDriverStepKind : std::uint8_t { menu, type, press, wait_status, grab, close };

struct TDriverStep {
    TDriverStepKind kind = TDriverStepKind::close;
    // The menu Tag or the status panel.
    std::int32_t number = 0;
    // The control, the button's caption or the picture file.
    UnicodeString target;
    // The typed text or the awaited panel text.
    UnicodeString text;
    double seconds = 0;
    // The line as written, for the transcript.
    std::string line;
};

// False with `error` naming the line that is no step.
bool ParseTestDriverScript(std::string_view text, std::vector<TDriverStep>& steps, std::string& error);

// The window that "grab", "close" and "wait-status" act on. Until one is
// set, the visible window with a main menu, else the first visible one.
void SetTestDriverMainWindow(TForm* form);

class TTestDriver : public QObject {
public:
    // `failed` hears of a failed step (with its reason) after it was
    // written to the transcript.
    TTestDriver(std::vector<TDriverStep> steps, std::function<void(const std::string& why)> failed);
    void Start();
    // Steps carried out (or under way) so far.
    std::size_t StepsTaken() const { return next_; }
    bool Finished() const { return finished_; }

private:
    void Tick();
    // True when the step is done; false while it waits.
    bool Carry(const TDriverStep& step);
    void Fail(const std::string& why);
    void Finish();

    std::vector<TDriverStep> steps_;
    std::function<void(const std::string&)> failed_;
    QTimer timer_;
    std::size_t next_ = 0;
    bool waiting_ = false;
    bool finished_ = false;
    std::chrono::steady_clock::time_point wait_end_;
};

// Starts the driver of KORVANE_TEST_DRIVER, when set; the application's
// start runs it.
void StartTestDriverFromEnvironment();

} // namespace kn
