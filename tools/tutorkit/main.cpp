// The teachers' page: its window titled "Instructions". It takes no command
// line, registers with nobody and starts nothing.
#include "genpack3/application_utilities.h"
#include "platform/ui/qt/app_services_qt.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "suite/crash_reporter.h"
#include "tools/tutorkit/TeacherForm.h"

int main(int argc, char** argv) {
    using namespace kn;
    InstallCrashReporter();
    SetupSharedbufSharing();
    TGuardedApplication app(argc, argv);
    LoadAppTitle(u"Instructions");
    TFormTeacher form(nullptr);
    form.Show();
    return app.exec();
}
