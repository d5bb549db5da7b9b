// Partner of the application-helper tests.
//
//   kn_partner_app hold <lock> <ready> <quit>      holds the named lock, creates <ready>, and
//                                                  ends once <quit> exists
//   kn_partner_app window <title> <ready> <raised> publishes its application title, creates
//                                                  <ready>, and creates <raised> when asked to
//                                                  come to the front
// Started with KN_PARTNER_OUT set (under any name, e.g. as "xdg-open"), it
// only appends one line to that file: its working folder, then each argument,
// separated by tabs.
#include "genpack3/application_utilities.h"
#include "platform/ui/app_services.h"
#include "platform/win/tests/cross_process.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr auto kLifetime = std::chrono::seconds(30);

bool Touch(const std::string& path) {
    return kn::test_support::WriteFileWhole(path, "");
}

int Record(const char* out, int argc, char** argv) {
    char folder[PATH_MAX];
    std::string line = getcwd(folder, sizeof folder) ? folder : "?";
    for (int i = 1; i < argc; ++i)
        line += std::string("\t") + argv[i];
    line += "\n";
    const int fd = open(out, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return 2;
    const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    close(fd);
    return written ? 0 : 2;
}

int Hold(char** argv) {
    if (kn::DoMutex(kn::Utf8ToUtf16(argv[2])) == 0 || !Touch(argv[3]))
        return 2;
    const std::string quit = argv[4];
    return kn::test_support::WaitUntil([&] { return kn::test_support::FileExists(quit); }, kLifetime) ? 0 : 3;
}

int Window(char** argv) {
    const std::string raised = argv[4];
    bool done = false;
    kn::TApplicationHandlers handlers;
    handlers.to_front = [&] { done = Touch(raised); };
    kn::SetApplicationHandlers(handlers);
    kn::LoadAppTitle(kn::Utf8ToUtf16(argv[2]));
    if (!Touch(argv[3]))
        return 2;
    return kn::test_support::PumpUntil([&] { return done; }, kLifetime) ? 0 : 3;
}

} // namespace

int main(int argc, char** argv) {
    if (const char* out = std::getenv("KN_PARTNER_OUT"))
        return Record(out, argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "hold" && argc == 5)
        return Hold(argv);
    if (mode == "window" && argc == 5)
        return Window(argv);
    return 1;
}
