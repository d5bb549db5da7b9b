// Partner of the progress tests: a program whose first act is to start the
// progress display, as a tool's main does. It shows a percentage and ends
// normally, so the display and its unit are both finished at exit.
#include "core/shell/kvane_minimal_progress.h"

int main() {
    kn::StartKvaneMinimalProgress();
    kn::TProgressClass* display = kn::Global_ProgressClass();
    if (display == nullptr)
        return 2;
    display->Hidden = true;
    display->ThisPercent(40);
    return 0;
}
