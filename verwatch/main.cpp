// The version checker and updater: started by the controller when a newer
// build exists, with the update server's base address as its one argument
// when that is not the project's own.
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/app_services_qt.h"
#include "verwatch/My_VersionUpdating.h"
#include "verwatch/My_VersionUpdating_logic.h"

#include <memory>

int main(int argc, char** argv) {
    using namespace kn;
    TGuardedApplication app(argc, argv);
    std::vector<UnicodeString> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(Utf8ToUtf16(argv[i]));
    TakeStartArguments(arguments);
    // Destroying the window decides whether the controller starts again.
    auto form = std::make_unique<TForm1>(nullptr);
    form->Show();
    const int status = app.exec();
    form.reset();
    return status;
}
