// What the controller's main window decides without a window: the table of
// utilities, the summary of open tools, where a file handed in from outside
// goes, where the user's settings live, and the message hub that answers the
// tools.
#pragma once

#include "genpack1/my_types_mini.h"
#include "platform/rtl/ustring.h"
#include "platform/win/messages.h"
#include "tindral/frame/instance_control.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kn {

// The utility buttons, in toolbar order: each button's command code, and the
// tool that code starts.
inline constexpr std::array<std::uint16_t, 11> kUtilityCommands = {306, 304, 159, 303, 302, 301,
                                                                   62,  300, 308, 307, 160};
inline constexpr std::array<tool_type, 11> kUtilityTools = {
    tt_viewer_aligner, tt_character_profiler, tt_Chargrams,        tt_corpus_checker,
    tt_file_utilities, tt_file_viewer,        tt_language_chooser, tt_minimal_pairs,
    tt_text_converter, tt_version_checker,    tt_KNconcgram};

// The window a command's lParam names, by its magnitude. Any process of the
// user can post the lowest 32-bit value, whose magnitude has no signed form:
// it is taken in unsigned arithmetic. Being constexpr, the lowest value can be
// checked at compile time, where a signed overflow is an error in every build.
constexpr HWND MagnitudeOf(std::int32_t lparam) {
    const auto bits = static_cast<std::uint32_t>(lparam);
    return lparam < 0 ? 0u - bits : bits;
}

// The place of a command code in the table; the last place for any other code.
std::int32_t UtilityIndexOfTag(std::int32_t code);
// The tool at a place; tt_no_tool_at_all for a place outside the table.
tool_type UtilityToolOfIndex(std::int32_t index);

// The settings pages, in the pager's order.
enum TMainPage : std::int32_t {
    mp_previous_results,
    mp_main_settings,
    mp_print_settings,
    mp_colour_settings,
    mp_folder_settings,
    mp_language_settings,
    mp_tindral,
    mp_prominor,
    mp_voxtal,
    mp_concgram,
    mp_chargrams,
    mp_utilities,
    mp_about,
};
inline constexpr std::int32_t kMainPageCount = mp_about + 1;
UnicodeString MainPageCaption(std::int32_t page);
// The page of a tool's own settings; -1 for a tool without one.
std::int32_t PageOfTool(std::int32_t tool);
// The tool whose settings a page shows; tt_no_tool_at_all for other pages.
tool_type ToolOfPage(std::int32_t page);

// Starting a tool with its argument vector: a file name handed on is one
// argument, never quoted into a command line. The controller's starter waits
// for the tool as StartToolProgram does; tests put a recording one in its
// place. An empty function restores it.
using TControllerToolStarter =
    std::function<bool(tool_type tool, const std::vector<UnicodeString>& arguments)>;
void SetControllerToolStarter(TControllerToolStarter starter);
bool StartToolFromController(tool_type tool, const std::vector<UnicodeString>& arguments);

// Hands over to the version checker of `program_folder` (with a trailing
// delimiter), after the user agreed to close (and, on a network copy,
// confirmed): a newer copy the version checker left in "temp" replaces it
// only when its SHA-256 equals the digest it left in "temp/verwatch.sha256";
// the version checker gets the update server's base address as its one
// argument when that is not the project's own. True when it started (the
// controller then ends); otherwise the user is told.
using TVersionCheckerStarter =
    std::function<int(const UnicodeString& program, const std::vector<UnicodeString>& arguments)>;
bool HandOverToVersionChecker(const UnicodeString& program_folder, bool running_remotely,
                              const TVersionCheckerStarter& start);

// Whether the system's program for a file is the plain-text editor; the
// window puts the desktop's answer here, the default asks the extension.
using TPlainTextAssociation = std::function<bool(const UnicodeString& file)>;
void SetPlainTextAssociation(TPlainTextAssociation association);

// The file named on the command line (or handed in since), until start-up
// or an outside request has passed it on.
extern UnicodeString KeptCommandLineFile;

// What the controller's start found on its command line.
struct TControllerStart {
    // "/log" was given.
    bool logging_from_command_line = false;
    // How many parameters the program was given.
    std::int32_t parameter_count = 0;
};
TControllerStart& ControllerStart();

// The open tools for the closing question: "Voxtal,Prominor (3 copies)";
// stores each listed tool's count in the shared record. Empty when no tool
// window is open.
UnicodeString OpenToolsSummary();

// The longest file name the shared record's temporary file name holds.
inline constexpr std::size_t kLongestHandedFileName = 260;
// True when the name fits there; otherwise logs it and shows an error box,
// since a cut name would name another file.
bool HandedFileNameFits(const UnicodeString& file);

// A file dropped on the window or chosen from the history: it becomes the
// shared record's temporary file name and the kept command-line file, and
// goes to the tool that owns it as that tool's one argument. The tool
// started, or tt_no_tool_at_all (also for a name that does not fit, which is
// refused with a message).
tool_type OpenFileFromOutside(const UnicodeString& file);

// The user read-write folder at start-up: the settings folder when its
// information file exists and the folder it names exists and holds
// something; otherwise the documents folder, and a first run is due.
struct TStartFolders {
    UnicodeString user_read_write;
    bool first_run = false;
};
TStartFolders ChooseStartFolders(const UnicodeString& info_file, const UnicodeString& settings_folder,
                                 const UnicodeString& documents_folder);
// Writes [Settings] folder= into the information file, making its folder
// first; the value is "self" when running from a USB stick.
bool WriteSettingsFolderInfo(const UnicodeString& info_file, const UnicodeString& folder, bool usb_stick);

// "KN8_language_choices.ini" in the folder.
UnicodeString LanguageChoicesFileName(const UnicodeString& folder);
// In an existing folder: an old "language_choices.ini" takes the language
// choices file's name when that is missing; then, unless the folder is the
// program's own, each settings file of the program folder that the folder
// lacks, or holds an older copy of, is copied there (asking before a copy
// replaces a file; No to All stops).
void MigrateLanguageChoicesAndSettings(const UnicodeString& folder, const UnicodeString& program_folder);

// How each of the lemma, match, stop and relation lists was last
// re-announced by the controller's settings dialogs: 0 nothing to reload,
// 1 reload, 2 drop. The settings notice reads the first three only.
extern std::array<std::uint8_t, 4> file_reload;

// Messages the main window takes.
inline constexpr std::uint32_t kMsgDropFiles = 0x233;
inline constexpr std::uint32_t kMsgSettingsNotice = 0x4E8;
inline constexpr std::uint32_t kMsgToolRegistered = 0x663;
inline constexpr std::uint32_t kMsgToolUnregistered = 0x664;
inline constexpr std::uint32_t kMsgExternalRequest = 0x165C;

// What the hub asks of the window. Empty members do nothing.
struct TControllerHubHooks {
    std::function<void(std::int32_t page)> show_page;
    std::function<void()> bring_to_front;
    std::function<void()> restore;
    std::function<void()> close_main_window;
    std::function<void()> terminate;
    std::function<void()> refresh_tool_counts;
    std::function<void()> update_fonts;
    std::function<std::int32_t()> language_count;
    std::function<void(std::int32_t index)> select_language;
    // A command of a part of the window that is not built yet; true when it
    // was handled.
    std::function<bool(std::uint16_t code, tool_type sender)> later_command;
};

// The controller's side of the conversation: registrations, announcements,
// commands and notices from the tools, dropped files and outside requests.
// The tool-window lists must exist.
class TControllerHub {
public:
    TControllerHub(HWND own_window, TControllerHubHooks hooks);

    void HandleMessage(TMessage& message);
    // The first file goes to its tool; the rest are ignored.
    void FilesDropped(const std::vector<UnicodeString>& files);
    // Large tool button: Voxtal 0, Tindral 1, Prominor 2.
    void PressToolButton(tool_type tool);
    // Lists the tool windows that run already when this controller starts
    // (the tools outlive a controller that ended): each tool's active main
    // window named in the shared record, while its program runs.
    void FindRunningTools();

    // Tells every listed tool window the command (0-17 but 14, 16, 17),
    // yielding between windows, and stores each tool's count.
    static void BroadcastToolCommand(std::uint16_t code);
    // Posts 0x4E8 (code, own window) to the registered controller window.
    static bool PostSettingsNotice(std::uint16_t code);

    tool_type LastActiveTool() const { return last_active_tool_; }
    // The text chooser writes back the tool it works for.
    void SetLastActiveTool(tool_type tool) { last_active_tool_ = tool; }
    HWND OwnWindow() const { return own_; }
    const UnicodeString& LastHistoryFile() const { return last_history_file_; }

private:
    void Command(std::uint16_t code, tool_type sender, HWND window);
    void SettingsNotice(std::uint16_t code);
    void Registered(std::uint32_t tool, HWND window);
    void Unregistered(std::uint32_t tool, HWND window);
    void ExternalRequest();
    void ShowPage(std::int32_t page);
    void Front();

    HWND own_;
    TControllerHubHooks hooks_;
    tool_type last_active_tool_ = tt_shell;
    UnicodeString last_history_file_;
};

} // namespace kn
