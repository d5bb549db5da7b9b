/*
 * Works out where the user's files and settings live by asking the platform for a base folder and
 * building a path on it. A lookup of the settings folder runs from Get_Ini_Folder through
 * FilenameForSettingsFolderInfo, which chooses between the program's folder and the suite's
 * documents folder, to the INI file found there. Nothing is kept between calls, so each one looks
 * again. The functions only answer paths and create no folder.
 */
#include "components/styledlist/user_and_system_utils.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/instance.h"
#include "platform/win/programs.h"
#include "platform/win/user_folders.h"

namespace kn {

namespace {

constexpr char16_t kSettingsFolderInfo[] = u"settings_folder.txt";

} // namespace

UnicodeString GetMyDocumentsFolder() {
    UnicodeString folder = DocumentsFolder();
    if (folder.empty())
        throw Exception(u"Couldn't find My Documents folder location.");
    return folder;
}

UnicodeString GetMyDocumentsKvaneFolder() {
    // Suites of different instances run side by side and write their
    // settings and histories at close without a lock, so each named
    // instance keeps its own folder.
    const std::string instance = InstanceName();
    return IncludeTrailingPathDelimiter(GetMyDocumentsFolder()) + u"kvane8" +
           (instance.empty() ? UnicodeString() : u"-" + Utf8ToUtf16(instance));
}

UnicodeString GetUsersAppDataFolder() {
    UnicodeString folder = CommonDataFolder();
    if (folder.empty())
        throw Exception(u"Couldn't find All Users\\Application Data folder location.");
    return folder;
}

bool RunningFromUSBStick() {
    return IsOnUsbDevice(ProgramFileName());
}

UnicodeString FilenameForSettingsFolderInfo() {
    // On a USB stick the documents folder is not looked up at all, so its absence raises nothing
    // here.
    const UnicodeString folder = RunningFromUSBStick() ? ProgramFolder() : GetMyDocumentsKvaneFolder();
    return IncludeTrailingPathDelimiter(folder) + kSettingsFolderInfo;
}

UnicodeString Get_Ini_Folder() {
    return Get_Ini_Folder(ProgramFolder());
}

UnicodeString Get_Ini_Folder(const UnicodeString& program_folder) {
    const UnicodeString info = FilenameForSettingsFolderInfo();
    // The file is optional. Its absence gives the same empty answer as a missing entry, so callers
    // cannot tell the two apart.
    if (!FileExists(info))
        return {};
    const TMemIniFile ini(info);
    const UnicodeString folder = ini.ReadString(u"Settings", u"folder", u"");
    if (folder == u"self")
        return IncludeTrailingPathDelimiter(program_folder);
    return folder;
}

} // namespace kn
