/*
 * Decides what the controller does with files, tool windows and messages, apart from the drawing
 * of its window. Messages enter through TControllerHub::HandleMessage, which keeps ToolWindowLists
 * current and turns command numbers into pages shown, tools started or broadcasts. The hub acts on
 * the main window through hooks, each tested before it is called, so one that is not set is
 * skipped. Files and buttons start tools through StartToolFromController, whose starter can be
 * replaced. File names pass between programs in one shared record, which has to be read before it
 * is cleared.
 */
#include "korvane/FormMainDec2019_logic.h"

#include "core/shell/kvane_minimal.h"
#include "engine_api/KN_shell_Only_Unit.h"
#include "engine_api/settings_copyU.h"
#include "genpack1/Kdef.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types.h"
#include "genpack1/zip_utils.h"
#include "genpack3/my_VersionInfo.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/mapped_file.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sha256.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"
#include "platform/win/file_services.h"
#include "platform/win/programs.h"
#include "platform/win/shared_memory.h"
#include "sharedbuf/sharedbuf.h"
#include "suite/Kvane_error_dlgs_1.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace kn {

// Set when a file is opened from outside and by command 50, and emptied at the end of
// ExternalRequest.
UnicodeString KeptCommandLineFile;
// SettingsNotice uses entries 0 to 2 for the notices 25, 7 and 65; there 1 and 2 cause a broadcast
// and other values none.
std::array<std::uint8_t, 4> file_reload = {};

namespace {

// The sender's tool number sits above the 16 bits of the code, where HandleMessage looks for it.
constexpr std::uint32_t kFromController = static_cast<std::uint32_t>(tt_shell) << 16;
// Tool numbers above this carry no list.
constexpr std::uint32_t kHighestListedTool = tt_no_tool_at_all;

// Indexed by page number, so the order must follow the mp_ constants.
constexpr const char16_t* kPageCaptions[kMainPageCount] = {
    u"Previous results",  u"Main settings", u"Print settings", u"Colour settings", u"Folder settings",
    u"Language settings", u"Tindral",       u"Prominor",       u"Voxtal",          u"KNConcgram",
    u"Chargrams",         u"Utilities",     u"About"};

// While empty, tools are started by StartToolProgramOrSay.
TControllerToolStarter g_starter;
// While empty, only the extension .txt counts as plain text.
TPlainTextAssociation g_plain_text;

void Log(const UnicodeString& text) {
    if (global_keeping_log)
        AddToLogFile(text);
}

bool IsPlainTextByExtension(const UnicodeString& file) {
    return SameText(ExtractFileExt(file), u".txt");
}

// The tools a broadcast or the summary goes through: every tool but the
// version checker, the controller and "no tool".
bool IsListedToolProgram(std::int32_t tool) {
    return tool != tt_version_checker && tool != tt_shell && tool != tt_no_tool_at_all;
}

// Null comes back for a number too high and for a tool whose list was not made, so callers must
// test the result.
TToolWindowList* ListOf(std::uint32_t tool) {
    if (tool > kHighestListedTool)
        return nullptr;
    return ToolWindowLists[tool].get();
}

} // namespace

// An unknown code gives the last utility's index, not -1, so the result cannot tell that a code
// was unknown.
std::int32_t UtilityIndexOfTag(std::int32_t code) {
    for (std::size_t i = 0; i < kUtilityCommands.size(); ++i)
        if (kUtilityCommands[i] == code)
            return static_cast<std::int32_t>(i);
    return static_cast<std::int32_t>(kUtilityCommands.size()) - 1;
}

// Any index outside the table gives "no tool", so callers need no range check of their own.
tool_type UtilityToolOfIndex(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(kUtilityTools.size()))
        return tt_no_tool_at_all;
    return kUtilityTools[static_cast<std::size_t>(index)];
}

UnicodeString MainPageCaption(std::int32_t page) {
    if (page < 0 || page >= kMainPageCount)
        return {};
    return kPageCaptions[page];
}

// The inverse of ToolOfPage; a tool with a page must be in both. Here -1 stands for no page, and
// the hub tests for it before showing one.
std::int32_t PageOfTool(std::int32_t tool) {
    switch (tool) {
    case tt_devodore:
        return mp_voxtal;
    case tt_tindral:
        return mp_tindral;
    case tt_zuruvizo:
        return mp_prominor;
    case tt_Chargrams:
        return mp_chargrams;
    case tt_KNconcgram:
        return mp_concgram;
    default:
        return -1;
    }
}

tool_type ToolOfPage(std::int32_t page) {
    switch (page) {
    case mp_chargrams:
        return tt_Chargrams;
    case mp_tindral:
        return tt_tindral;
    case mp_voxtal:
        return tt_devodore;
    case mp_prominor:
        return tt_zuruvizo;
    case mp_concgram:
        return tt_KNconcgram;
    default:
        return tt_no_tool_at_all;
    }
}

void SetControllerToolStarter(TControllerToolStarter starter) {
    g_starter = std::move(starter);
}

// A starter that is set replaces the usual start completely, and its answer is passed back
// unchanged.
bool StartToolFromController(tool_type tool, const std::vector<UnicodeString>& arguments) {
    if (g_starter)
        return g_starter(tool, arguments);
    return StartToolProgramOrSay(tool, arguments);
}

void SetPlainTextAssociation(TPlainTextAssociation association) {
    g_plain_text = std::move(association);
}

// Made on the first call; later calls return the same object, so changes made through the
// reference last.
TControllerStart& ControllerStart() {
    static TControllerStart start;
    return start;
}

// Names the open tools, separated by commas without blanks; one with two windows is followed by "
// (2 copies)". It also records the count of each tool it names, so calling it does more than build
// a text.
UnicodeString OpenToolsSummary() {
    UnicodeString summary;
    for (std::int32_t tool = 0; tool < kToolWindowListCount; ++tool) {
        if (!IsListedToolProgram(tool) || !ToolWindowLists[tool])
            continue;
        const std::int32_t count = ToolWindowLists[tool]->Count();
        if (count < 1)
            continue;
        if (!summary.empty())
            summary += u",";
        if (count == 1)
            summary += Tool_Name(tool);
        else
            summary += Format(u"%s (%d copies)", {Tool_Name(tool), count});
        SetToolsOpen(tool, count);
    }
    return summary;
}

bool HandedFileNameFits(const UnicodeString& file) {
    // A name of exactly the longest length still passes. The size counts UTF-16 units, so a
    // character outside the basic plane counts as two.
    if (file.size() <= kLongestHandedFileName)
        return true;
    Log(u"file name too long to hand on: " + file);
    ShowMessageBox(u"Error",
                   Format(u"The file name has %d characters; Korvane can open names of at most %d:\r%s",
                          {static_cast<std::int64_t>(file.size()),
                           static_cast<std::int64_t>(kLongestHandedFileName), file}),
                   mbOKOnly, TMsgDlgIcon::Error);
    return false;
}

// Finds the tool for a file, a zip by what it holds and others by extension, and starts it with
// the file as its argument. The result names the tool chosen; whether its start succeeded is not
// looked at.
tool_type OpenFileFromOutside(const UnicodeString& file) {
    if (!HandedFileNameFits(file))
        return tt_no_tool_at_all;
    // The name is left in the shared record and in KeptCommandLineFile before a tool is chosen, so
    // it stays there even when none is found.
    SetMyTempFilename(file.c_str());
    KeptCommandLineFile = file;
    const std::vector<UnicodeString> arguments{file};

    if (IsAZipFile(file)) {
        TKN_MainFile_rec rec;
        rec.filename = file;
        // The check also fills in rec.ListType, from which the tool is chosen, so it has to come
        // first.
        if (!IsABatchZipFileForListType(rec))
            return tt_no_tool_at_all;
        const tool_type tool = ToolTypeFromListType(rec.ListType);
        if (tool > tt_zuruvizo)
            return tt_no_tool_at_all;
        StartToolFromController(tool, arguments);
        return tool;
    }
    const UnicodeString ext = ExtractFileExt(file);
    // The first list type that matches wins, so the order of the types decides between two with
    // the same extension.
    for (std::int32_t type = 0; type < kListTypeCount; ++type) {
        const auto list_type = static_cast<TKorvaneList>(type);
        // Plain text is tested when its type's turn comes, so earlier types with a matching
        // extension go first. It stands before the test for an empty extension because an
        // association may accept a file without one.
        if (list_type == lt_aligner_plaintext_list) {
            const bool plain = g_plain_text ? g_plain_text(file) : IsPlainTextByExtension(file);
            if (plain) {
                StartToolFromController(tt_viewer_aligner, arguments);
                return tt_viewer_aligner;
            }
        }
        if (ext.empty() || !SameText(DefaultExtFromListType(list_type), ext))
            continue;
        const tool_type tool = ToolTypeFromListType(list_type);
        // A matching type whose tool number is 6 or more ends the search; later types are not
        // tried.
        if (tool >= 6)
            return tt_no_tool_at_all;
        StartToolFromController(tool, arguments);
        return tool;
    }
    return tt_no_tool_at_all;
}

// The settings folder is used only when the info file and the folder both exist. Otherwise the
// documents folder stands in and first_run is set.
TStartFolders ChooseStartFolders(const UnicodeString& info_file, const UnicodeString& settings_folder,
                                 const UnicodeString& documents_folder) {
    TStartFolders result;
    result.user_read_write = documents_folder;
    if (!info_file.empty() && FileExists(info_file) && !settings_folder.empty() &&
        DirectoryExists(settings_folder)) {
        result.user_read_write = ExcludeTrailingPathDelimiter(settings_folder);
        return result;
    }
    result.first_run = true;
    return result;
}

bool WriteSettingsFolderInfo(const UnicodeString& info_file, const UnicodeString& folder, bool usb_stick) {
    // For a USB stick the word "self" is stored in place of a path.
    const UnicodeString value = usb_stick ? UnicodeString(u"self") : folder;
    Log(Format(u"writing ini_folder info in %s as %s", {info_file, value}));
    const UnicodeString info_folder = ExtractFilePath(info_file);
    // The info file's folder is made if needed, since the file cannot be written without it.
    if (!info_folder.empty() && !DirectoryExists(info_folder) && !ForceDirectories(info_folder))
        return false;
    try {
        TMemIniFile ini(info_file);
        ini.WriteString(u"Settings", u"folder", value);
        // WriteString changes only the copy in memory; this call writes the file, and a failure in
        // it ends as false.
        ini.UpdateFile();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// The version number is part of the name, so versions sharing a folder keep separate choices; with
// the number 9 it would be KN9_language_choices.ini.
UnicodeString LanguageChoicesFileName(const UnicodeString& folder) {
    return IncludeTrailingPathDelimiter(folder) + Format(u"KN%d_language_choices.ini", {KNVersionNumber});
}

void MigrateLanguageChoicesAndSettings(const UnicodeString& folder, const UnicodeString& program_folder) {
    if (!DirectoryExists(folder))
        return;
    const UnicodeString choices = LanguageChoicesFileName(folder);
    const UnicodeString old_choices = IncludeTrailingPathDelimiter(folder) + u"language_choices.ini";
    // An older file is renamed only when the new name is free, so choices already stored under
    // that name stay.
    if (!FileExists(choices) && FileExists(old_choices) && !RenameFile(old_choices, choices))
        Kvane_error_dlgs_1::FailedToRename(old_choices, choices);
    // When both are the same folder there is nothing to copy. The delimiters are taken off so that
    // one at the end makes no difference.
    if (ExcludeTrailingPathDelimiter(folder) == ExcludeTrailingPathDelimiter(program_folder))
        return;
    const std::unique_ptr<TStringList> names = my_VersionInfo::AllSettingsAndInterfaceFiles(program_folder);
    bool ask = true;
    for (int i = 0; i < names->Count(); ++i) {
        const UnicodeString source = IncludeTrailingPathDelimiter(program_folder) + (*names)[i];
        const UnicodeString target = IncludeTrailingPathDelimiter(folder) + (*names)[i];
        if (!FileExists(source))
            continue;
        if (FileExists(target)) {
            TDateTime source_written = 0, target_written = 0, accessed = 0;
            GetFileTimes(source, source_written, accessed);
            GetFileTimes(target, target_written, accessed);
            // Only a source written later than its target goes on to be copied; equal times keep
            // the target. A missing target skips this comparison.
            if (source_written <= target_written)
                continue;
        }
        // "No to all" ends the loop, while other answers go on to the next file.
        if (CopyOneSettingsFile(source, target, ask) == Kvane_error_dlgs_1::kAnswerNoToAll)
            break;
    }
}

TControllerHub::TControllerHub(HWND own_window, TControllerHubHooks hooks)
    : own_(own_window), hooks_(std::move(hooks)) {}

void TControllerHub::ShowPage(std::int32_t page) {
    if (hooks_.show_page)
        hooks_.show_page(page);
}

void TControllerHub::Front() {
    if (hooks_.bring_to_front)
        hooks_.bring_to_front();
}

// Sends the code to each window of the listed tools. List and count are read again on each pass,
// since the yield below lets registrations and closings in.
void TControllerHub::BroadcastToolCommand(std::uint16_t code) {
    for (std::int32_t tool = 0; tool < kToolWindowListCount; ++tool) {
        if (!IsListedToolProgram(tool))
            continue;
        // Registrations may change the list while this yields.
        for (std::int32_t i = 0; ToolWindowLists[tool] && i < ToolWindowLists[tool]->Count(); ++i) {
            ToolWindowLists[tool]->Holder(i)->TellACommand(code);
            MyYieldProcess();
        }
        // Recorded after the loop, when windows may have come or gone; unlike OpenToolsSummary
        // this records zero too.
        if (ToolWindowLists[tool])
            SetToolsOpen(tool, ToolWindowLists[tool]->Count());
    }
}

// The notice goes through the message queue to the controller's own window, so SettingsNotice runs
// after the present message is done.
bool TControllerHub::PostSettingsNotice(std::uint16_t code) {
    return PostMessage(GetShellWnd(), kMsgSettingsNotice, code | kFromController,
                       static_cast<std::int32_t>(GetShellWnd()));
}

void TControllerHub::HandleMessage(TMessage& message) {
    // The low 16 bits carry the code and the next 8 the tool: 0x000502BD is code 701 from tool 5.
    const auto code = static_cast<std::uint16_t>(message.WParam & 0xFFFF);
    const std::uint32_t tool_byte = (message.WParam >> 16) & 0xFF;
    switch (message.Msg) {
    case kMsgSpeakingWindow: {
        const auto window = static_cast<HWND>(message.LParam);
        // In this message the whole WParam is the tool's number, not a packed code.
        TToolWindowList* list = ListOf(message.WParam);
        if (window == own_ || window == 0 || list == nullptr)
            break;
        // Remembered for the commands 66, 701, 4600 and 4601, which act on the tool that spoke
        // last.
        last_active_tool_ = static_cast<tool_type>(message.WParam);
        // A window of a tool that ran before this controller started is
        // learnt when it first speaks.
        if (list->IndexOfAWindow(window) < 0 && WindowProcessAlive(window)) {
            list->AddAWindow(window);
            if (hooks_.refresh_tool_counts)
                hooks_.refresh_tool_counts();
        }
        list->Activate(window);
        break;
    }
    case kMsgCommand:
        message.Result = 0;
        Command(code, static_cast<tool_type>(tool_byte), MagnitudeOf(message.LParam));
        break;
    case kMsgCommandWithValue:
        message.Result = 0;
        if (code != 1230)
            break;
        // LParam is a language's index. One out of range selects nothing and shows no page, but
        // the notice is still posted and the controller still comes forward.
        if (hooks_.language_count && message.LParam >= 0 && message.LParam < hooks_.language_count()) {
            if (hooks_.select_language)
                hooks_.select_language(message.LParam);
            ShowPage(mp_language_settings);
        }
        PostSettingsNotice(701);
        Front();
        break;
    case kMsgSettingsNotice:
        SettingsNotice(code);
        break;
    case kMsgToolRegistered:
        Registered(message.WParam, static_cast<HWND>(message.LParam));
        break;
    case kMsgToolUnregistered:
        Unregistered(message.WParam, static_cast<HWND>(message.LParam));
        break;
    case kMsgExternalRequest:
        ExternalRequest();
        break;
    default:
        break;
    }
}

// Turns a notice into a command for the tools. The notices 25, 7 and 65 depend on file_reload, 95
// and 701 go on unchanged, and others refresh the fonts and send 233.
void TControllerHub::SettingsNotice(std::uint16_t code) {
    std::int32_t kind = -1;
    if (code == 25)
        kind = 0;
    else if (code == 7)
        kind = 1;
    else if (code == 65)
        kind = 2;
    if (kind >= 0) {
        const std::uint8_t reload = file_reload[static_cast<std::size_t>(kind)];
        // Each kind has two commands, one for each reload value: notice 25 with reload 1 gives
        // 234, and notice 65 with reload 2 gives 234 + 4 + 1 = 239.
        if (reload == 1 || reload == 2)
            BroadcastToolCommand(static_cast<std::uint16_t>(234 + 2 * kind + (reload - 1)));
        // These kinds end here even when nothing was sent, so they do not refresh the fonts.
        return;
    }
    if (code == 95 || code == 701) {
        BroadcastToolCommand(code);
        return;
    }
    // The fonts are updated before the tools are told to take the settings up.
    if (hooks_.update_fonts)
        hooks_.update_fonts();
    BroadcastToolCommand(233);
}

void TControllerHub::Registered(std::uint32_t tool, HWND window) {
    TToolWindowList* list = ListOf(tool);
    if (list == nullptr || window == 0)
        return;
    Log(FormatDateTime(u"hh:nn:ss", Now()) + u": " +
        Format(u"Korvane asking %s to start up", {Tool_Name(static_cast<int>(tool))}));
    list->AddAWindow(window);
    if (hooks_.refresh_tool_counts)
        hooks_.refresh_tool_counts();
    // Set last, so that whoever waits for it finds the window already in its list.
    StartedToolRegistered = true;
}

// Takes up tools that were running before the controller. One window is found for each tool; its
// others are added when they first speak.
void TControllerHub::FindRunningTools() {
    bool found = false;
    for (std::int32_t tool = 0; tool < kToolWindowListCount; ++tool) {
        TToolWindowList* list =
            IsListedToolProgram(tool) ? ListOf(static_cast<std::uint32_t>(tool)) : nullptr;
        const HWND window = list != nullptr ? GetActiveMainToolWindow(tool) : 0;
        // A window whose program ended stays named in the record.
        if (window == 0 || window == own_ || !WindowProcessAlive(window))
            continue;
        Log(Format(u"%s runs already", {Tool_Name(tool)}));
        list->AddAWindow(window);
        found = true;
    }
    // The counts are refreshed once after the loop, and only if something was found.
    if (found && hooks_.refresh_tool_counts)
        hooks_.refresh_tool_counts();
}

void TControllerHub::Unregistered(std::uint32_t tool, HWND window) {
    TToolWindowList* list = ListOf(tool);
    if (list == nullptr)
        return;
    Log(Format(u"%s has notified itself as closed", {Tool_Name(static_cast<int>(tool))}));
    // A zero window removes nothing, but the counts are refreshed all the same.
    if (window != 0) {
        const std::int32_t index = list->IndexOfAWindow(window);
        if (index >= 0)
            list->Delete(index);
    }
    if (hooks_.refresh_tool_counts)
        hooks_.refresh_tool_counts();
}

// Answers a second start of the program: the window is restored, recorded again as the shell's,
// and a file named in the shared record is passed to its tool.
void TControllerHub::ExternalRequest() {
    if (hooks_.restore)
        hooks_.restore();
    SetKNShellInitialised(true);
    SetShellWnd(own_);
    SetActiveMainToolWindow(tt_shell, own_);
    const char16_t* stored = GetMyTempFilename();
    // The name is copied before the next line clears the record it points into.
    const UnicodeString file = stored != nullptr ? UnicodeString(stored) : UnicodeString();
    // Cleared so that the next request does not open the same file again.
    SetMyTempFilename(u"");
    if (!file.empty()) {
        Log(u"External request: " + file);
        const tool_type tool = ToolTypeFromFileExt(file);
        // Only an existing file of a tool goes anywhere.
        if (tool < tt_shell && FileExists(file)) {
            StartToolFromController(tool, {file});
            if (hooks_.refresh_tool_counts)
                hooks_.refresh_tool_counts();
        }
    } else {
        Log(u"Kvane started again");
    }
    KeptCommandLineFile.clear();
}

// Of several files dropped together only the first is opened.
void TControllerHub::FilesDropped(const std::vector<UnicodeString>& files) {
    if (files.empty())
        return;
    OpenFileFromOutside(files.front());
}

void TControllerHub::PressToolButton(tool_type tool) {
    // Tools numbered above tt_zuruvizo are not started from here, which also bounds what command
    // 4602 can start.
    if (tool > tt_zuruvizo)
        return;
    Log(u"starting " + GetShortToolFilename(tool));
    StartToolFromController(tool, {});
    if (hooks_.refresh_tool_counts)
        hooks_.refresh_tool_counts();
}

void TControllerHub::Command(std::uint16_t code, tool_type sender, HWND window) {
    // Most work ends with the controller coming forward; a case that must not take the focus from
    // the tool clears this.
    bool front = true;
    switch (code) {
    case 50: {
        // The sending tool's short program name is handed over as the argument, not a file of the
        // user's.
        const UnicodeString parameter = GetShortToolFilename(sender);
        KeptCommandLineFile = parameter;
        StartToolFromController(tt_tindral, {parameter});
        break;
    }
    case 66: {
        // If the tool that spoke last has no page, the present page stays and the controller only
        // comes forward.
        const std::int32_t page = PageOfTool(last_active_tool_);
        if (page >= 0)
            ShowPage(page);
        break;
    }
    case 155:
        StartToolFromController(tt_tindral, {GetATempString(2).empty() ? u"-F" : u"-Y"});
        break;
    case 615: {
        front = false;
        const char16_t* stored = GetMyTempFilename();
        // Stored before the hook is called, because the history reads it from there. An empty name
        // is not passed on.
        last_history_file_ = stored != nullptr ? UnicodeString(stored) : UnicodeString();
        if (!last_history_file_.empty() && hooks_.later_command)
            hooks_.later_command(code, sender);
        break;
    }
    case 701:
        if (TToolWindowList* list = ListOf(last_active_tool_)) {
            PostCommandToWindow(list->ActiveWindow(), 701);
        }
        break;
    case 951:
        ShowPage(mp_about);
        break;
    case 952:
        if (hooks_.terminate)
            hooks_.terminate();
        break;
    case 1130:
    case 1140:
    case 1230:
        ShowPage(mp_language_settings);
        break;
    case 1260:
        ShowPage(mp_colour_settings);
        break;
    case 1350:
        if (hooks_.close_main_window)
            hooks_.close_main_window();
        break;
    case 1600:
        ShowPage(mp_folder_settings);
        break;
    case 4600:
    case 4601:
        front = false;
        // Code 4600 marks the window as empty and 4601 as not empty.
        if (TToolWindowList* list = ListOf(last_active_tool_))
            list->SetEmptiness(window, code == 4600);
        break;
    case 4602:
        front = false;
        PressToolButton(sender);
        break;
    case 110:
    case 111:
    case 495:
    case 5040:
        break;
    default:
        // The codes of the history, the progress window, the text chooser,
        // the language list and the advanced settings belong to those
        // windows; without them the controller only comes forward.
        if (code == 560 || code == 561 || code == 562 || code == 72 || code == 2880 || code == 1240 ||
            code == 1241 || code == 1245 || code == 1261 || code == 1265 || code == 1330 || code == 1460 ||
            code == 2795 || code == 1790 || code == 4440 || code == 5640) {
            // The page is shown before the code is passed on, so the colour page is filled again
            // while it is in view.
            if (code == 1261)
                ShowPage(mp_colour_settings);
            if (hooks_.later_command)
                hooks_.later_command(code, sender);
            break;
        }
        // The progress window's figures and unknown codes.
        front = false;
        // The codes 6100 to 6113 are passed on without bringing the controller forward; others
        // that reach this point do nothing.
        if (code >= 6100 && code <= 6113 && hooks_.later_command)
            hooks_.later_command(code, sender);
        break;
    }
    if (front)
        Front();
}

namespace {

// Changes only A to Z, so the result does not depend on the user's locale.
std::string LowerCaseAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The digest the version checker left beside its new copy: the file's
// first line, which must be a whole SHA-256 digest.
bool StagedDigest(const UnicodeString& digest_file, std::string& digest) {
    TReadOnlyMapping file;
    // A digest has 64 characters, so a file above 256 bytes is refused unread.
    if (!file.Open(digest_file) || file.Size() > 256)
        return false;
    const std::string_view bytes(reinterpret_cast<const char*>(file.Data()),
                                 static_cast<std::size_t>(file.Size()));
    // Without a line feed the whole file counts as the line. The case is lowered because the
    // digests are later compared as text.
    digest = LowerCaseAscii(std::string(bytes.substr(0, bytes.find('\n'))));
    return IsSha256Hex(digest);
}

// Puts the version checker's new copy from "temp" in place when it is newer
// and its bytes give the digest the version checker wrote beside it; logs
// why it does not. The bytes checked are the bytes written.
void InstallStagedVersionChecker(const UnicodeString& program, const UnicodeString& staged) {
    TDateTime program_time = 0, staged_time = 0, access = 0;
    // Without both file times, or with a copy that is not newer, this ends without a log entry;
    // equal times count as not newer.
    if (!GetFileTimes(staged, staged_time, access) || !GetFileTimes(program, program_time, access) ||
        program_time >= staged_time)
        return;
    std::string expected;
    if (!StagedDigest(staged + u".sha256", expected)) {
        Log(u"version checker copy in temp left unused: no SHA-256 digest beside it");
        return;
    }
    TReadOnlyMapping copy;
    if (!copy.Open(staged)) {
        Log(u"version checker copy in temp left unused: it cannot be read");
        return;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(copy.Data()),
                                 static_cast<std::size_t>(copy.Size()));
    // Digest and replacement use the same mapping, so the file is not read a second time between
    // the check and the write.
    if (Sha256Hex(bytes) != expected) {
        Log(u"version checker copy in temp left unused: its SHA-256 digest does not match");
        return;
    }
    if (!SafeReplaceFile(program, bytes))
        Log(u"version checker copy in temp not put in place: " + LastFileWriteFailure(program));
}

} // namespace

// Both questions come before anything is changed, so a refusal leaves the version checker as it
// was. True means only that it was started.
bool HandOverToVersionChecker(const UnicodeString& program_folder, bool running_remotely,
                              const TVersionCheckerStarter& start) {
    if (!Kvane_error_dlgs_1::OKToCloseNowForDownloadCheck())
        return false;
    if (running_remotely && !Kvane_error_dlgs_1::ConfirmDoThisOnNetworkVersion(u"check for updates"))
        return false;
    Log(u"starting version checker");
    const UnicodeString folder = IncludeTrailingPathDelimiter(program_folder);
    const UnicodeString program = SuiteFilePath(folder + GetShortToolFilename(tt_version_checker));
    // Done before the start, so that the new copy is the one that runs. If it is not put in place,
    // the program already there is started.
    InstallStagedVersionChecker(program, folder + u"temp/" + ExtractFileName(program));
    // The blank parameter of the shell start is no argument at all.
    std::vector<UnicodeString> arguments;
    // The server's address is passed only when it differs from the default; otherwise the list
    // stays empty.
    if (!UpdateServerIsDefault())
        arguments.push_back(UpdateServerBaseAddress());
    if (start(program, arguments) == kStartOk)
        return true;
    Kvane_error_dlgs_1::FailedToRead(program);
    return false;
}

} // namespace kn
