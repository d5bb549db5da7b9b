// The test driver: a script of user actions that a test gives the real
// program to play, one step at each idle moment (also while a modal dialog
// runs its own loop), from the moment the program's message loop runs with
// its window shown. It is active only when KORVANE_TEST_DRIVER names a
// script when the application starts.
// The steps are those of test_driver_script.h.
//
// Each step goes to the dialogs' transcript (dialog_script.h); a step that
// fails is written there too and ends the program with status
// kFailedTestStepStatus.
#pragma once

#include "platform/ui/qt/test_driver_script.h"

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
