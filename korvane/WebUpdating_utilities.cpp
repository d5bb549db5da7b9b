/*
 * Fills a TWebUpdate component in two steps: ConfigureUpdater sets formats, installed build,
 * staging folder and proxy, then SetUpdaterAccount adds the account and the control file's
 * address. The order matters, since ConfigureUpdater clears UserID and would wipe a user name read
 * before it. The account comes from an ini file that is read only when PrivateFile accepts it.
 */
#include "korvane/WebUpdating_utilities.h"

#include "genpack1/my_types_tools.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/sysutils.h"
#include "platform/web/web_update.h"
#include "platform/win/file_services.h"
#include "platform/win/file_version.h"
#include "platform/win/temp_path.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace kn {

namespace {

// Being a local static, the hook is built on the first call, whatever the order of static
// initialisation. The reference serves both to set it and to call it.
std::function<void(TWebUpdate&)>& AccountHook() {
    static std::function<void(TWebUpdate&)> hook;
    return hook;
}

// An unset variable and an empty one give the same empty string, which the fallbacks in
// UpdateAccountFileName rely on.
UnicodeString Env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? UnicodeString() : Utf8ToUtf16(value);
}

// A regular file of this user that no one else may read or write.
bool PrivateFile(const UnicodeString& file_name) {
    struct stat st {};
    // stat follows links, so the file a link points to is the one judged.
    if (stat(Utf16ToUtf8(file_name).c_str(), &st) != 0)
        return false;
    // Every group and other bit must be clear: mode 0600 passes, 0640 and 0601 do not.
    return S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

} // namespace

void ConfigureUpdater(TWebUpdate& updater, const UnicodeString& program_file, const TUpdaterProxy& proxy) {
    updater.Authenticate = waAuto;
    updater.DateFormat = u"dd/mm/yyyy";
    updater.DateSeparator = u"/";
    updater.TimeFormat = u"hh:nn";
    updater.TimeSeparator = u":";
    // A program without a readable version note has no build: counted as
    // 0.0.0.0, any build would pass for newer, an older one included.
    TFileVersionParts parts;
    updater.LocalOverallBuild =
        ReadFileVersionNote(program_file, parts)
            ? Format(u"%d.%d.%d.%d", {parts.major, parts.minor, parts.release, parts.build})
            : UnicodeString();
    TDateTime last_write = 0, last_access = 0;
    // When the times cannot be read, CurVersionDate keeps the value it had.
    if (GetFileTimes(program_file, last_write, last_access))
        updater.CurVersionDate = last_write;
    const UnicodeString control_file = KNVerifiqueINF();
    updater.LogFileName = ChangeFileExt(control_file, u".log");
    updater.Signature = ChangeFileExt(control_file, u"");
    updater.PostUpdateInfoEnabled = false;
    updater.ShowDownloadProgress = true;
    updater.TempDirectory = GetSystemTempPath();
    updater.UpdateUpdate = wuuSilent;
    updater.UserID.clear();
    updater.ProxyServer = proxy.server;
    updater.ProxyPort = proxy.port;
    updater.ProxyUserID = proxy.user;
    updater.ProxyPassword = proxy.password;
}

UnicodeString UpdateAccountFileName() {
    UnicodeString config = Env("XDG_CONFIG_HOME");
    if (config.empty()) {
        const UnicodeString home = Env("HOME");
        // With neither variable set the path is empty, which SetUpdaterAccount takes as having no
        // account.
        if (home.empty())
            return {};
        config = home + u"/.config";
    }
    return config + u"/korvane/update_account.ini";
}

void SetUpdaterAccount(TWebUpdate& updater) {
    // Cleared first, so that an account from an earlier call does not survive when the file is
    // missing or not accepted.
    updater.UserID.clear();
    updater.Password.clear();
    const UnicodeString account_file = UpdateAccountFileName();
    if (!account_file.empty() && PrivateFile(account_file)) {
        const TMemIniFile ini(account_file);
        updater.UserID = ini.ReadString(u"Account", u"user", u"");
        updater.Password = ini.ReadString(u"Account", u"password", u"");
    }
    updater.SetURL(KNVerifiqueINF());
    updater.UpdateUpdate = wuuSilent;
    // Runs last, so that the hook can replace the address and account set above.
    if (AccountHook())
        AccountHook()(updater);
}

// Build comes before release in the parameters, unlike in the version text. All four have the same
// type, so a call with the two swapped would still compile.
void GetFileVersionParts(const UnicodeString& file_name, std::uint16_t& major, std::uint16_t& minor,
                         std::uint16_t& build, std::uint16_t& release) {
    TFileVersionParts parts;
    if (!ReadFileVersionNote(file_name, parts))
        return;
    major = parts.major;
    minor = parts.minor;
    build = parts.build;
    release = parts.release;
}

void SetUpdaterAccountHook(std::function<void(TWebUpdate&)> hook) {
    AccountHook() = std::move(hook);
}

} // namespace kn
