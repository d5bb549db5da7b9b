/*
 * Connects a progress display to a tool window's status bar through an output object, which a
 * static map owns under the display's address while the display itself is handed only a plain
 * pointer.
 */
#include "core/shell/ui/kvane_minimal_progress_ui.h"

#include "platform/ui/message_box.h"

#include <map>
#include <memory>

namespace kn {
namespace {

// The output of each display, kept as long as the program runs.
std::map<const TProgressClass*, std::unique_ptr<TStatusBarProgressOutput>>& Outputs() {
    static std::map<const TProgressClass*, std::unique_ptr<TStatusBarProgressOutput>> outputs;
    return outputs;
}

} // namespace

TAdvOfficeStatusBar* TStatusBarProgressOutput::StatusBar() {
    return status_bar_ ? &status_bar_->Bar() : nullptr;
}

void TStatusBarProgressOutput::StatusBarChanged() {
    if (status_bar_)
        status_bar_->update();
}

void TStatusBarProgressOutput::ShowBox(const UnicodeString& caption, const UnicodeString& text) {
    MessageBox(text, caption, MB_OK | MB_ICONWARNING);
}

void SetProgressStatusBar(TProgressClass& display, TAdvOfficeStatusBarControl* status_bar) {
    auto& output = Outputs()[&display];
    // Storing the new output frees the display's previous one, so no pointer to an output may be
    // kept across this call. Without a status bar the entry stays, holding null.
    output = status_bar ? std::make_unique<TStatusBarProgressOutput>(status_bar) : nullptr;
    display.SetProgressStatusBar(output.get());
}

void SetProgressStatusBar(TAdvOfficeStatusBarControl* status_bar) {
    if (TProgressClass* display = Global_ProgressClass())
        SetProgressStatusBar(*display, status_bar);
}

} // namespace kn
