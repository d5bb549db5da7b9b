// Stands in for the text editor in the zudedevance tests: appends one line to
// the file named by $KN_PARTNER_OUT, its working folder and then each of its
// arguments, separated by tabs, and ends.
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    const char* out = std::getenv("KN_PARTNER_OUT");
    if (out == nullptr)
        return 2;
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
