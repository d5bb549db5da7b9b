/*
 * Settles the tool number before the shared record is opened, because opening it compares that
 * number with the controller's to decide about defaults.
 */
#include "core/shell/ZOROVOD8.h"

#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types.h"
#include "platform/win/messages.h"
#include "sharedbuf/sharedbuf.h"

namespace kn {
namespace {

struct ZOROVOD8Unit {
    ~ZOROVOD8Unit() {
        if (global_keeping_log)
            AddToLogFile(u"quit ZOROVOD8");
    }
};

} // namespace

void SetUpSharedRecord() {
    SetupSharedbufSharing();
    if (current_tool_var == tt_shell && GetShellWnd() == 0)
        SetAllDefaults();
    SetLogFilename(GetLogFilename());
    Global_YieldProcessProc = TYieldProcessProc::Function<&ProcessPendingMessages>();
}

void StartZOROVOD8() {
    StartMyRuZadav();
    // A function static is built once, so repeated calls still give at most one quit line, written
    // at program exit.
    static ZOROVOD8Unit unit;
    SetCurrentTool();
    SetUpSharedRecord();
}

} // namespace kn
