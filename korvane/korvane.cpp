// The controller: opens the shared settings record, hands the file named on
// its command line to the controller that runs when one is registered and
// alive (and ends), finds the user's settings folder
// (setting it up on a first run), reads the settings ini file, then makes
// the main window and runs until it closes. A failure on the way is
// reported, and the program ends with status 1.
//
// "korvane --script <file>" runs a batch script instead, without any window
// or display: it sets the settings up as a start does (or uses those of the
// controller that runs), prints every report line on standard output and
// exits 0 when no job failed, 1 when one did, and 2 when the script could
// not be read or the settings not set up.
#include "components/styledlist/user_and_system_utils.h"
#include "core/shell/ZOROVOD8.h"
#include "core/shell/exception_handling_unit.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/ui/tool_data_module.h"
#include "engine_api/KN_shell_Only_Unit.h"
#include "engine_api/inifileU.h"
#include "engine_api/settings_copyU.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_types.h"
#include "genpack3/application_utilities.h"
#include "korvane/FormMainDec2019.h"
#include "korvane/URL_functions_Kvane.h"
#include "korvane/font_stuff.h"
#include "korvane/script_processingU.h"
#include "korvane/update_journal.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/app_services_qt.h"
#include "platform/ui/qt/test_driver.h"
#include "platform/win/messages.h"
#include "platform/win/programs.h"
#include "sharedbuf/sharedbuf.h"
#include "tindral/frame/multi_tool_base.h"
#include "tindral/frame/parameter_handling.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace kn;

// The user read-write folder: the settings folder when it is set up, else
// the suite's documents folder after a first run.
UnicodeString SetUpUserFolder() {
    const UnicodeString documents = GetMyDocumentsKvaneFolder();
    const UnicodeString info = FilenameForSettingsFolderInfo();
    const TStartFolders folders = ChooseStartFolders(info, Get_Ini_Folder(), documents);
    if (folders.first_run) {
        ForceDirectories(folders.user_read_write);
        WriteSettingsFolderInfo(info, folders.user_read_write, RunningFromUSBStick());
        CopySettingsFolder(ProgramFolder(), folders.user_read_write);
    }
    return folders.user_read_write;
}

// Reads the settings ini file of the folder into the shared record; a
// folder without one gets the program's settings files first.
UnicodeString ReadSettings(UnicodeString folder) {
    const UnicodeString ini_base = ChangeFileExt(ExtractFileName(ProgramFileName()), u".ini");
    UnicodeString ini = IncludeTrailingPathDelimiter(folder) + ini_base;
    if (!FileExists(ini)) {
        folder = GetMyDocumentsKvaneFolder();
        ForceDirectories(folder);
        CopySettingsFolder(ProgramFolder(), folder);
        ini = IncludeTrailingPathDelimiter(folder) + ini_base;
    }
    ReadOrWriteSettingsIni(ini, true);
    return folder;
}

// An update of the program folder that was cut off is finished or undone
// before anything of the suite runs; what was found is logged and told (in a
// box, or on standard error in an unattended run).
// A recovery that changed program files asks for a restart: the program
// that runs is the build from before the recovery.
void FinishInterruptedUpdate(bool with_window) {
    const TUpdateRecovery recovery = RecoverInterruptedUpdate(ProgramFolder());
    if (recovery.message.empty())
        return;
    const UnicodeString text = UpdateRecoveryText(recovery);
    if (global_keeping_log)
        AddToLogFile(text);
    if (with_window)
        ShowMessageBox(u"Korvane update", text, mbOKOnly,
                       recovery.whole && !recovery.changed_program_files ? TMsgDlgIcon::Information
                                                                         : TMsgDlgIcon::Error);
    else
        std::fprintf(stderr, "korvane: %s\n", Utf16ToUtf8(text).c_str());
}

// Reports a script's lines on standard output, one entry a line.
class TStandardOutputSink : public TScriptReportSink {
public:
    void AddLine(const UnicodeString& line) override {
        const std::string text = Utf16ToUtf8(StringReplace(line, u"\r\n", u"\n", rfReplaceAll));
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    void SetBarPosition(std::int32_t) override {}
};

// The unattended run. The settings are the running controller's when one is
// registered; otherwise they are set up here, a first run included, and
// questions on the way take the unattended answer.
int RunScriptUnattended(const char* script) {
    try {
        StartKvaneMinimal();
        StartKvaneMinimalProgress();
        StartExceptionHandlingUnit();
        CreateToolWindowLists();
        if (GetShellWnd() == 0) {
            const UnicodeString folder = ReadSettings(SetUpUserFolder());
            SetUserReadWriteFolder(folder.c_str());
            Global_user_ReadWrite_folder = folder;
            SetCrashReportFolder(folder);
        } else {
            Global_user_ReadWrite_folder = GetUserReadWriteFolder();
        }
        SetLogging(global_keeping_log);
        SetTheLogFileName(global_keeping_log ? GetLogFilename().c_str() : u"");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvane: the settings could not be set up: %s\n", e.what());
        return 2;
    }
    if (GetShellWnd() == 0)
        FinishInterruptedUpdate(false);
    TStandardOutputSink sink;
    std::int32_t problems = 0;
    try {
        problems = RunToolScript(Utf8ToUtf16(script), sink);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvane: the script %s could not be read: %s\n", script, e.what());
        return 2;
    }
    // The lists go without touching the open-tool counts of the shared
    // record, which a running controller keeps.
    DropToolWindowLists();
    return problems > 0 ? 1 : 0;
}

// Reports a failure where the user sees it: on standard error, in the run
// log, and in an error box once the application exists. A failure to start
// or to close ends the program with a message, never with an abort.
void ReportFailure(const char* stage, const char* why) {
    std::fprintf(stderr, "korvane: %s: %s\n", stage, why);
    const UnicodeString text = Utf8ToUtf16(stage) + u":\r" + Utf8ToUtf16(why);
    if (global_keeping_log)
        AddToLogFile(text);
    if (QApplication::instance() != nullptr)
        ShowMessageBox(u"Error", text, mbOKOnly, TMsgDlgIcon::Error);
}

// The file named on the command line; a name too long for the shared record
// is refused (with a message), never cut.
UnicodeString CommandLineFile(const TKNParamsFound& params) {
    return HandedFileNameFits(params.formatted_params) ? params.formatted_params : UnicodeString();
}

// Hands the command-line file to the controller that runs, as a program
// outside the suite does: the name goes into the shared record, then the
// request to open it; an empty name only brings the controller forward.
void HandOverToController(HWND controller, const UnicodeString& file) {
    SetMyTempFilename(file.c_str());
    PostMessage(controller, kMsgExternalRequest, 0, 0);
    AppToFront(KorvaneControllerCaption());
}

int RunControllerWindow(QApplication& app) {
    TKNParamsFound params;
    ParseCommandLineSwitches(params);
    const UnicodeString file = CommandLineFile(params);
    // Only one controller is registered at a time. One that was killed left
    // its window in the record, which a running tool keeps open: that
    // registration is stale and this start takes its place.
    if (const HWND registered = GetShellWnd(); registered != 0) {
        if (WindowProcessAlive(registered)) {
            HandOverToController(registered, file);
            return 0;
        }
        SetShellWnd(0);
        SetKNShellInitialised(false);
    }
    StartKvaneMinimal();
    StartKvaneMinimalProgress();
    StartExceptionHandlingUnit();
    CreateToolWindowLists();
    StartFontStuff();

    TControllerStart& start = ControllerStart();
    start.logging_from_command_line = params.Has(pf_log);
    start.parameter_count = static_cast<std::int32_t>(ProgramParameters().size());
    SetMyTempFilename(file.c_str());
    KeptCommandLineFile = file;
    LoadAppTitle(KorvaneControllerCaption());

    const UnicodeString folder = ReadSettings(SetUpUserFolder());
    SetUserReadWriteFolder(folder.c_str());
    Global_user_ReadWrite_folder = folder;
    SetCrashReportFolder(folder);
    MigrateLanguageChoicesAndSettings(folder, ProgramFolder());
    // The tools log to the same file while the controller logs.
    SetLogging(global_keeping_log);
    SetTheLogFileName(global_keeping_log ? GetLogFilename().c_str() : u"");
    if (global_keeping_log) {
        AddToLogFile(u"Default folder for saving = " + folder);
    }
    FinishInterruptedUpdate(true);

    // The help routine and the shared menus and stylers, withdrawn however
    // the window's life ends.
    TDataModuleKorvane data_module;
    SetToolDataModule(&data_module);
    struct TDataModuleWithdrawal {
        ~TDataModuleWithdrawal() { SetToolDataModule(nullptr); }
    } withdrawal;
    int status = 0;
    {
        TFormMainDec2019 form(nullptr);
        if (form.TurnedAway())
            return 0;
        form.SetOnTerminate([] { QApplication::quit(); });
        SetTestDriverMainWindow(&form);
        form.Show();
        status = app.exec();
        if (global_keeping_log)
            AddToLogFile(u"Closing Korvane Tools");
    }
    // The downloaded media list is written back when it changed.
    FinishDownLoadsList();
    FreeToolWindowLists();
    return status;
}

int RunController(int argc, char** argv) {
    // An exception a command lets escape is reported and the window goes on.
    TGuardedApplication app(argc, argv);
    // Reported while the application still exists, so the user sees a box.
    try {
        return RunControllerWindow(app);
    } catch (const std::exception& e) {
        ReportFailure("Korvane stopped", e.what());
    } catch (...) {
        ReportFailure("Korvane stopped", "an unknown error");
    }
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // A test's dialog script and driver were taken up as the program
    // started; they are this program's, not the tools' it starts.
    for (const char* variable : {"KORVANE_DIALOG_SCRIPT", "KORVANE_DIALOG_TRANSCRIPT", "KORVANE_TEST_DRIVER"})
        unsetenv(variable);
    try {
        StartZOROVOD8();
        if (argc >= 2 && std::strcmp(argv[1], "--script") == 0) {
            if (argc != 3) {
                std::fprintf(stderr, "usage: korvane --script <file>\n");
                return 2;
            }
            return RunScriptUnattended(argv[2]);
        }
        return RunController(argc, argv);
    } catch (const std::exception& e) {
        ReportFailure("Korvane stopped", e.what());
    } catch (...) {
        ReportFailure("Korvane stopped", "an unknown error");
    }
    return 1;
}
