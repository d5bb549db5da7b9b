#include "core/shell/kvane_minimal.h"

#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_types.h"
#include "genpack3/StartAnAppU.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"
#include "platform/win/messages.h"
#include "platform/win/programs.h"
#include "sharedbuf/sharedbuf.h"

#include <chrono>
#include <thread>

namespace kn {

bool StartedToolRegistered = false;

namespace {

// The step in hand on this thread: a thread reading texts of its own notes
// its steps without touching another's.
thread_local TBugRec g_bug_rec;

int64_t MonotonicMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TWaitClock g_start_clock = &MonotonicMilliseconds;
TToolProgramStarter g_starter;

int32_t AsLParam(HWND window) {
    return static_cast<int32_t>(window);
}

// The controller window when a command may go to it: this program has a
// window and is not the controller window's owner; 0 otherwise.
HWND ControllerToPostTo() {
    if (global_own_HWnd == 0)
        return 0;
    const HWND shell = GetShellWnd();
    if (shell == 0 || shell == global_own_HWnd)
        return 0;
    return shell;
}

// False also when the post failed (the controller gone, or its queue full),
// so that a command the user gave is not lost without a word.
bool PostToController(uint32_t message, uint16_t code, int32_t lparam) {
    const HWND shell = ControllerToPostTo();
    if (shell == 0)
        return false;
    RegisterWithController();
    return PostMessage(shell, message, CodeAndTool(code), lparam);
}

bool ToolProgramExists(const UnicodeString& program) {
    return g_starter.exists ? g_starter.exists(program) : FileExists(program);
}

bool EndsWithExe(const UnicodeString& name) {
    return name.size() > 4 && SameText(std::u16string_view(name).substr(name.size() - 4), u".exe");
}

// A started tool has shown itself once the shared record names a main window
// of it other than the one it named before the start. This holds in every
// process, where the registration flag only the controller's handler sets.
bool NewMainWindowOf(tool_type tool, HWND before) {
    const HWND now = GetActiveMainToolWindow(tool);
    return now != 0 && now != before;
}

// Between two looks at a starting program: the yield lets events through
// only every few tens of milliseconds, so a wait that only yielded would
// keep a core busy for nothing.
void PauseBeforeNextLook() {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

bool StartedProgramReady(tool_type tool, HWND window_before) {
    return (tool == tt_shell && GetKNShellInitialised()) || StartedToolRegistered ||
           NewMainWindowOf(tool, window_before);
}

struct KvaneMinimalUnit {
    // The step noted is a per-thread object: touching it here would make
    // one for the thread that ends the program or unloads a library that
    // carries this unit, after that library can no longer keep it alive.
    ~KvaneMinimalUnit() { ForgetOwnWindow(); }
};

} // namespace

void ShowCantStart(const UnicodeString& program) {
    MessageBox(u"The program " + program + u" did not start.", u"Can't start " + ExtractFileName(program),
               MB_ICONWARNING);
}

namespace {

UnicodeString CantStartTitle(tool_type tool) {
    return tool == tt_shell ? UnicodeString(u"Can't start the controller")
                            : u"Can't start " + Tool_Name(tool);
}

UnicodeString WhyToolCannotStart(tool_type tool, const UnicodeString& program, bool program_found) {
    if (program_found)
        return u"The program " + program + u" is there but did not start.";
    switch (tool) {
    case tt_devodore:
        return u"Voxtal is not part of this suite. Word lists and indexes are made by a script "
               u"(./run.sh --script, with Voxtal and Voxtal-index lines) or through the engine library.";
    case tt_zuruvizo:
        return u"Prominor is not part of this suite. Key words are found by a script "
               u"(./run.sh --script, with a Prominor line) or through the engine library.";
    case tt_Chargrams:
        return u"ZoveRurid is not part of this suite. Chargrams are counted by the character profiler "
               u"(charscope), on its \"ZoveRurid\" page.";
    case tt_KNconcgram:
        return u"KNConcGram is not part of this suite. The words that keep company with a search word are "
               u"shown by Tindral's collocates, patterns and clusters, and clusters and collocates are made "
               u"by a script (./run.sh --script) or through the engine library.";
    case tt_text_converter:
        return u"Text Converter is not part of this suite. Texts are read as they are (UTF-8, UTF-16 or an "
               u"8-bit code page); the character profiler (charscope) writes a UTF-16 copy of each text with "
               u"\"Convert\".";
    default:
        return u"The program " + program +
               u" is missing. Build the suite's programs with ./run.sh in the folder of the suite's source.";
    }
}

// The message for a tool of the suite that cannot be started, titled with
// what failed ("Can't start the controller", "Can't start Tindral"); its
// text says why: a program that is there but did not start, a tool this
// suite does not ship (and where its work is done instead), or a program
// that is missing because the suite is not built. The program goes on, so
// nothing calls it fatal.
void ShowCantStartTool(tool_type tool, const UnicodeString& program, bool program_found) {
    MessageBox(WhyToolCannotStart(tool, program, program_found), CantStartTitle(tool), MB_ICONWARNING);
}

} // namespace

uint32_t CodeAndTool(uint16_t code) {
    return static_cast<uint32_t>(code) | (static_cast<uint32_t>(current_tool_var) << 16);
}

void RegisterWithController() {
    PostMessage(GetShellWnd(), kMsgSpeakingWindow, static_cast<uint32_t>(current_tool_var),
                AsLParam(global_own_HWnd));
}

bool PostControllerCommand(uint16_t code) {
    return PostToController(kMsgCommand, code, AsLParam(global_own_HWnd));
}

bool PostControllerValue(uint16_t code, int32_t value) {
    return PostToController(kMsgCommandWithValue, code, value);
}

bool PostOwnCommand(uint16_t code) {
    PostMessage(global_own_HWnd, kMsgCommand, CodeAndTool(code), AsLParam(global_own_HWnd));
    return true;
}

void AnnounceOwnWindow() {
    SetNewWnd(current_tool_var, global_own_HWnd);
    SetActiveMainToolWindow(current_tool_var, global_own_HWnd);
}

void ForgetOwnWindow() {
    if (global_keeping_log)
        AddToLogFile(
            Format(u"unset %s main window and quit kvane_minimal", {GetShortToolFilename(current_tool_var)}));
    if (global_own_HWnd != 0 && current_tool_var != tt_shell)
        UnSetWnd(current_tool_var, global_own_HWnd);
    global_own_HWnd = 0;
}

UnicodeString ToolProgramFile(tool_type tool) {
    return SuiteFilePath(GetFullToolFilename(tool));
}

bool StartToolProgram(tool_type tool, const std::vector<UnicodeString>& arguments, bool add_marker,
                      bool as_administrator) {
    if (tool == tt_shell && GetShellWnd() != 0)
        return true;
    // The table's name says which program; the file on disk keeps its case.
    const UnicodeString name = GetFullToolFilename(tool);
    const UnicodeString program = ToolProgramFile(tool);
    if (!EndsWithExe(name) || !ToolProgramExists(program))
        return false;
    if (as_administrator)
        return RunAsAdmin(0, name, arguments);

    const int64_t start = g_start_clock();
    std::vector<UnicodeString> argument_vector = arguments;
    if (add_marker)
        argument_vector.emplace_back(kStartMarker);
    const HWND window_before = GetActiveMainToolWindow(tool);
    const int started =
        g_starter.start ? g_starter.start(name, argument_vector) : StartProgram(name, argument_vector);
    StartedToolRegistered = false;
    if (started <= 32) {
        ShowCantStartTool(tool, program, true);
        return false;
    }
    for (;;) {
        const bool ready = StartedProgramReady(tool, window_before);
        MyYieldProcess();
        if (ready)
            return true;
        if ((g_start_clock() - start) / 1000 >= kStartWaitSeconds)
            return false;
        PauseBeforeNextLook();
    }
}

bool StartToolProgramOrSay(tool_type tool, const std::vector<UnicodeString>& arguments) {
    if (tool == tt_shell && GetShellWnd() != 0)
        return true;
    const UnicodeString program = ToolProgramFile(tool);
    if (!EndsWithExe(GetShortToolFilename(tool)) || !ToolProgramExists(program)) {
        ShowCantStartTool(tool, program, false);
        return false;
    }
    return StartToolProgram(tool, arguments, false, false);
}

void SetStartWaitClock(TWaitClock clock) {
    g_start_clock = clock ? clock : &MonotonicMilliseconds;
}

void SetToolProgramStarter(TToolProgramStarter starter) {
    g_starter = std::move(starter);
}

TCaseSensitivity GetLemmaMatchStopCaseSensitivity(TLemmaMatchStopOptions kind, tool_type tool) {
    uint8_t value = cs_anyhow;
    switch (kind) {
    case as_lemma:
        value = GetLemmaListSettings(tool).case_sensitivity;
        break;
    case as_match: {
        TMatchListSettingsRec settings{};
        GetMatchListSettings(tool, settings);
        value = settings.case_sensitivity;
        break;
    }
    case as_stop:
        value = GetStopListSettings(tool).case_sensitivity;
        break;
    default:
        break;
    }
    return value == cs_sensitive ? cs_sensitive : cs_anyhow;
}

void SetupLoggingFromSettings() {
    if (RunLogKeptOn())
        return;
    const char16_t* stored = GetTheLogFilename();
    const UnicodeString name = stored ? UnicodeString(stored) : UnicodeString();
    SetLogFilename(name);
    global_keeping_log = GetLogging() && !name.empty() && FileExists(name);
}

UnicodeString QuoteTagMarkChars(const UnicodeString& text) {
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    UnicodeString result = text;
    for (const char16_t mark : settings.ignore_tags) {
        if (mark == 0)
            continue;
        const size_t at = result.find(mark);
        if (at != UnicodeString::npos)
            result.replace(at, 1, UnicodeString{u'"', mark, u'"'});
    }
    return result;
}

bool ContainsTagMarkChar(const UnicodeString& text) {
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    for (const char16_t mark : settings.ignore_tags)
        if (mark != 0 && text.find(mark) != UnicodeString::npos)
            return true;
    return false;
}

TKeyPressMode CurrentKeyPressMode() {
    if (GetMenuItemChecked(176))
        return typing_in;
    if (GetMenuItemChecked(177))
        return setting_categories;
    return editing_data;
}

UnicodeString HelpContextURL(int32_t context) {
    return KorvaneHelpURL() + u"index.html" + Format(u"?contextid=%d", {context});
}

void NoteCurrentStep(const UnicodeString& caption, const UnicodeString& routine) {
    if (global_keeping_log)
        AddToLogFile(Format(u"%s: %s", {caption, routine}));
    g_bug_rec.caption = caption;
    g_bug_rec.routine = routine;
}

UnicodeString BugReportText() {
    return Format(GeneralRuntime2Const::KNBugReport(), {g_bug_rec.caption, g_bug_rec.routine});
}

void StartKvaneMinimal() {
    StartLoggingUtilities();
    static KvaneMinimalUnit unit;
}

bool PostCommandToWindow(HWND window, uint16_t command) {
    const HWND controller = GetShellWnd();
    if (window == 0 || window == controller)
        return false;
    if (current_tool_var != tt_shell)
        RegisterWithController();
    return PostMessage(window, kMsgCommand, CodeAndTool(command), AsLParam(controller));
}

} // namespace kn
