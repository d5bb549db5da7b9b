// Partner of the run-log tests: a second program that writes to a log.
//   kn_partner_log <log file> <tool number> <text> [count] [queue]
// writes the text count times as tool <tool number>, and switches logging off
// before it ends. With "queue", a further text arrives during every write, as
// a line from code running inside the writer would, and logging stays on, so
// the units' own lines when they stop follow, and the last text that arrived
// is still queued when the program ends.
#include "genpack1/logging_utilities.h"
#include "genpack1/my_types_mini.h"

#include <cstdlib>
#include <string>

namespace {

int g_arrivals = 0;

void QueueArrival() {
    ++g_arrivals;
    kn::AddToLogFile(u"q" + kn::Utf8ToUtf16(std::to_string(g_arrivals)));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return 2;
    kn::current_tool_var = static_cast<decltype(kn::current_tool_var)>(std::atoi(argv[2]));
    kn::SetLogFilename(kn::Utf8ToUtf16(argv[1]));
    kn::global_keeping_log = true;
    const int count = argc > 4 ? std::atoi(argv[4]) : 1;
    const bool queue = argc > 5 && std::string(argv[5]) == "queue";
    if (queue)
        kn::SetLogWriteProbe(QueueArrival);
    for (int i = 0; i < count; ++i)
        kn::AddToLogFile(kn::Utf8ToUtf16(argv[3]));
    const bool still_logging = kn::global_keeping_log;
    // Units write their own lines when they stop; only the queue test wants them.
    kn::global_keeping_log = queue;
    return still_logging ? 0 : 1;
}
