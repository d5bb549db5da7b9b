// The controller's progress window: while a tool computes it shows the
// tool's progress here (this file, overall, free memory, speed in million
// words a minute, the time still to go), and "suspend" lets the user stop
// the tool. Created hidden at start-up; the tool's commands show and hide it.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "korvane/FormProgress_logic.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/styled_controls_extra.h"

#include <functional>

class QTimer;

namespace kn {

class TFormProgress : public TTMSStyleableRepositoryForm, private TProgressView {
public:
    // The last active tool names the tool in the caption and the stopping
    // message.
    TFormProgress(TComponent* owner, std::function<tool_type()> last_active_tool);
    ~TFormProgress() override;

    void DoCreateStuff(TObject* Sender) override;
    void DoActivateStuff(TObject* Sender) override;

    // One progress command from the tool's window (dropped while the window
    // goes, the controller closes down or another command is being shown).
    bool HandleOne(std::uint16_t code, tool_type tool, HWND window);
    void SuspendClick(TObject* Sender);
    // The timer's tick: the memory bar, while the window shows.
    void TimerTick();
    TFormProgressLogic& Logic() { return logic_; }

    TLabel* LabelMessage = nullptr;
    TLabel* LabelOperation = nullptr;
    TLabel* LabelFinishTime = nullptr;
    TLabel* LabelSpeed = nullptr;
    TLabel* LabelMillionWpm = nullptr;
    TAdvProgressBar* MemoryBar = nullptr;
    TAdvProgressBar* SpeedBar = nullptr;
    TAdvProgressBar* OverallBar = nullptr;
    TAdvProgressBar* ThisFileBar = nullptr;
    TButton* ButtonSuspend = nullptr;
    TRadioGroup* RadioGroupStop = nullptr;
    QTimer* Timer = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowAndBringToFront() override;
    void HideWhenShowing() override;
    void SetThisFilePercent(std::int32_t percent) override;
    void SetOverallPercent(std::int32_t percent) override;
    void SetShortMessage(const UnicodeString& text) override;
    void SetLongMessage(const UnicodeString& text) override;
    void SetFinishTime(const UnicodeString& text) override;
    void SetMemoryPercent(std::int32_t percent) override;
    void ResetSpeed(std::int32_t maximum) override;
    void ShowSpeed(float speed) override;
    void CentreOn(TProgressPoint centre) override;
    void ShowStopChoices() override;
    std::int32_t StopChoice() const override;
    void SetStopChoice(std::int32_t item) override;

    TFormProgressLogic logic_;
};

} // namespace kn
