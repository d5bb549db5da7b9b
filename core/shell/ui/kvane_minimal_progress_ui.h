// The progress display's place in the tool: the tool window's status bar,
// and warning boxes for errors.
#pragma once

#include "core/shell/kvane_minimal_progress.h"
#include "platform/ui/qt/tms_controls.h"

#include <QPointer>

namespace kn {

class TStatusBarProgressOutput : public TProgressOutput {
public:
    explicit TStatusBarProgressOutput(TAdvOfficeStatusBarControl* status_bar) : status_bar_(status_bar) {}

    // nullptr once the status bar is gone.
    TAdvOfficeStatusBar* StatusBar() override;
    void StatusBarChanged() override;
    void ShowBox(const UnicodeString& caption, const UnicodeString& text) override;

private:
    QPointer<TAdvOfficeStatusBarControl> status_bar_;
};

// Places a display in the status bar given; nullptr takes it away.
void SetProgressStatusBar(TProgressClass& display, TAdvOfficeStatusBarControl* status_bar);
// The same for the program's display.
void SetProgressStatusBar(TAdvOfficeStatusBarControl* status_bar);

} // namespace kn
