// The plain routines every tool main window shares: the controller's
// commands, the menu commands every tool handles alike, activation, switching
// a window between holding data and being empty, placing a new window,
// waiting for the controller, status-bar texts, the lemmatiser's lists and
// the questions asked while a run goes on.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/basic_types.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/qt/menu_extras.h"
#include "platform/ui/qt/tms_controls.h"
#include "platform/win/messages.h"
#include "tindral/frame/multi_tool_base_logic.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kn {

class TDataModuleKorvane;
class TForm;
class TKNFileDetails;
class TKorvaneholder;
class TLabel;
class TMainMenu;
class TStringList;

// Starts the core units a tool program needs, in their order: the shared
// record, the tool shell, its progress display and the crash handlers. A
// static library drops start-up code that nobody calls, so each tool
// program calls this first.
void StartToolFrameUnits();

// --- Unit state

// Set when a window closes or the Close command runs; cleared when a window
// gets data. While set, activation work is skipped.
extern bool ToolClosing;
// Up while AskToChangeLanguage waits for the controller's answer (701).
extern bool LanguageChangeWaiting;
// The result file the window is about to open or has open.
extern TKN_MainFile_rec CurrentMainFile;
// The help file of the program, from the shared settings.
extern UnicodeString ApplicationHelpFile;

// The program's data module, which its start-up creates before the main
// window; nullptr while there is none (the routines then skip the menus).
TDataModuleKorvane* ToolDataModule();
void SetToolDataModule(TDataModuleKorvane* data_module);

// --- Platform services the routines reach through seams tests replace

// The screens as window placement reads them.
class TToolScreens {
public:
    virtual ~TToolScreens() = default;
    virtual TToolScreenMetrics Metrics() const = 0;
};
// nullptr restores the screens of the running program.
void SetToolScreens(const TToolScreens* screens);
TToolScreenMetrics CurrentToolScreenMetrics();

// Ends the program through its normal shutdown (the event loop is left, so
// the log is flushed and the shared record closed). A test installs its own
// handler; nullptr restores the application's.
void SetTerminateHandler(std::function<void()> handler);
void TerminateProgram();

// The "Change language" question: the favourite languages (TAB-separated)
// and the one to preselect; true on OK. Until the language dialog lands the
// default asks with a message box; tests install their own.
using TLanguageChangeDialog =
    std::function<bool(const UnicodeString& favourites, const UnicodeString& language)>;
void SetLanguageChangeDialog(TLanguageChangeDialog dialog);

// Loads the current tool's lemmatiser list of the kind (0 lemma, 1 match,
// 2 stop, 3 the fourth kind) named in the shared settings; true when it
// holds entries. The tool pages install their loader with progress; the
// default loads the file quietly.
using TLemmatiserListLoader = std::function<bool(std::int32_t kind)>;
void SetLemmatiserListLoader(TLemmatiserListLoader loader);
bool LoadLemmaMatchStopList(std::int32_t kind);

// --- Controller commands

// The handler of WM_USER+1 from the controller: decodes the command (the
// message's result becomes 0) and carries out the codes every tool shares;
// returns it so that the window can act on its own codes.
TControllerCommand DecodeControllerCommand(TMessage& message);
// Message 0x4E5: the window is the tool's active main window, lParam its
// active child; the controller is told the code in wParam.
void RegisterActiveToolWindows(TMessage& message, HWND window);
// Message 0x7B9: tells the controller 4601 for a non-zero lParam, else 4600.
void TellControllerWindowEmptiness(TMessage& message);
// Processes messages until the controller's window is registered or 16
// seconds have passed (measured on the wait clock, genpack1/my_ruZadav.h).
void WaitForControllerWindow();
// True when the controller runs; otherwise it is started as at the
// program's start and waited for. When it cannot be started the user is
// told which program failed, and the answer is false.
bool ControllerRunningOrStarted();
void BringControllerForward();
void BringOwnWindowForward();

// --- Menu commands shared by all tools

// Carries out a command every tool handles alike; true when it was handled
// here, false when the window must handle it.
bool HandleSharedCommand(std::int32_t tag, TAdvOfficePager* pager, TKorvaneholder* holder,
                         TAdvOfficeStatusBarControl* status_bar, TWinControl* toolbar,
                         const TNotifyEvent& open_handler, const TNotifyEvent& close_handler);
// Saves the lines as UTF-16 text. A name that does not exist yet is asked
// for (cancel gives false); an existing file is replaced only after the
// overwrite question, keeping a ".bak" copy (No gives false).
bool SaveLinesAsText(UnicodeString& file_name, const TStringList& lines);

// --- Activation, creation and closing

using TSettingsChangedEvent = std::function<void(std::int32_t code)>;
void ActivateToolMainForm(TForm* child, TMainMenu* menu, const TSettingsChangedEvent& settings_changed);
void UpdateToolGlobalsFromTextbuf();
void SetReportFolderAndHelpFile();
void SetToolClosing();
void PlaceToolWindow(TForm& form);

// --- Data or empty

// The controls a tool window switches between its two faces.
struct TToolWindowFaces {
    TForm* window = nullptr;
    TPopupMenu* empty_popup = nullptr;
    TPopupMenu* source_text_popup = nullptr;
    TLabel* version_label = nullptr;
    TLabel* tool_name_label = nullptr;
    TWinControl* start_panel = nullptr;
    TAdvOfficeStatusBarControl* status_bar = nullptr;
    TAdvOfficePager* pager = nullptr;
    TWinControl* toolbar = nullptr;
    TPopupMenu* grid_popup = nullptr;
    TPopupMenu* notes_popup = nullptr;
    // Where the window's popup menu goes.
    TPopupMenu** popup = nullptr;
    // Forgets the result list of every window of the tool (never window
    // 0's) and empties its grid, from the last window to the first.
    std::function<void()> forget_window_lists;
};
void SetToolWindowHasData(const TToolWindowFaces& faces, bool has_data);
void HideWorkArea(TWinControl* toolbar, TAdvOfficePager* pager, TAdvOfficeStatusBarControl* status_bar,
                  TWinControl* start_panel);
// The toolbar buttons of kind 19 (the lemma buttons) that are glow buttons
// show exactly for a lemmatisable list type.
struct TToolbarButton {
    std::int32_t kind = 0;
    TControl* control = nullptr;
};
void ShowLemmaButtons(const std::vector<TToolbarButton>& buttons, TKorvaneList list_type);

// --- Status bar

void ConnectToolStatusBar(TAdvOfficeStatusBarControl& status_bar, const TPanelClickEvent& handler);
void ShowEntriesCountInStatusBar(TAdvOfficeStatusBarControl& status_bar, std::int32_t count);
// Panel 0 the count, panel 1 the row; the text goes to panel 1 for kind 1,
// to panel 3's progress text for kind 3, to panel 10 for kind 10.
void PutRowInfoInStatusBar(TAdvOfficeStatusBarControl& status_bar, std::int32_t row, std::int32_t count,
                           std::int32_t kind, const UnicodeString& text);
void SetStatusPanelProgress(TAdvOfficeStatusBarControl& status_bar, std::int32_t percent, std::int32_t panel);

// --- Lists of the lemmatiser

bool EnsureLemmaListLoaded();
bool MatchBasisReady();
bool EnsureMatchListReady();
// Commands 7 and 158 unchecked; the controller is told 1330.
void ResetMatchCommands();
// Asks the controller to show its list settings (2795).
void AskControllerForListSettings();

// --- Other

// The Escape key during a run.
void AskToStopRun();
bool AskToChangeLanguage(const UnicodeString& language);
void ReloadChosenTexts(TKNFileDetails& chosen_texts);

// --- Media player window
// Plays the shared temporary URL's media file (looked for also in the
// download-media folder and the media markers' folder) from the shared
// start for the shared duration in the "Sound and Video" window, made on
// first use; w the file, b whether it played. A file found nowhere plays
// nothing and reports nothing.
TStringIntAndBoolean PlayTempMediaFile();
class TFormKNPasLibVCL;
// The window PlayTempMediaFile made, or nullptr; freeing it ends its play.
TFormKNPasLibVCL* MediaPlayerWindow();
void FreeMediaPlayerWindow();

} // namespace kn
