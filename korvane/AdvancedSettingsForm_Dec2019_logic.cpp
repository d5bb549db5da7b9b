#include "korvane/AdvancedSettingsForm_Dec2019_logic.h"

#include "genpack1/Kdef.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/logging_utilities.h"
#include "korvane/update_schedule.h"
#include "platform/rtl/classes.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"

#include <algorithm>

namespace kn {

const std::array<const char16_t*, kAdvancedMainPages> kAdvancedMainPageCaptions = {
    u"Tags && Markup",  u"Lists",      u"Index",  u"Advanced",   u"Help",
    u"Sound and Video", u"Text Dates", u"Script", u"Characters", u"Colours"};
const std::array<const char16_t*, kAdvancedSubPages> kAdvancedSubPageCaptions = {
    u"Restore", u"Menus", u"Text conversion", u"Keyboard input", u"Various", u"Cache", u"Clipboard etc."};

TAdvancedPagesShown::TAdvancedPagesShown() = default;

bool TAdvancedPagesShown::MainShown(std::int32_t page) const {
    return page >= 0 && page < kAdvancedMainPages && main_[page];
}

bool TAdvancedPagesShown::SubShown(std::int32_t page) const {
    return page >= 0 && page < kAdvancedSubPages && sub_[page];
}

bool TAdvancedPagesShown::MarkMain(std::int32_t page) {
    if (page < 0 || page >= kAdvancedMainPages || main_[page])
        return false;
    main_[page] = true;
    return true;
}

bool TAdvancedPagesShown::MarkSub(std::int32_t page) {
    if (page < 0 || page >= kAdvancedSubPages || sub_[page])
        return false;
    sub_[page] = true;
    return true;
}

std::vector<TAdvancedPagesShown::TPageRef> TAdvancedPagesShown::SaveOrder() const {
    std::vector<TPageRef> order;
    for (std::int32_t i = 0; i < kAdvancedMainPages; ++i)
        if (main_[i])
            order.push_back({false, i});
    for (std::int32_t i = 0; i < kAdvancedSubPages; ++i)
        if (sub_[i])
            order.push_back({true, i});
    return order;
}

std::int32_t AdvancedPageForCommand(std::uint16_t code) {
    switch (code) {
    case 72:
    case 2880:
        return amp_index;
    case 1245:
        return amp_text_dates;
    case 1265:
        return amp_colours;
    case 1330:
    case 1460:
    case 2795:
        return amp_lists;
    case 1790:
        return amp_tags;
    case 4440:
        return amp_advanced;
    default:
        return -1;
    }
}

bool IsAdvancedSettingsCommand(std::uint16_t code) {
    return AdvancedPageForCommand(code) >= 0;
}

std::int32_t ListsToolTabFor(std::int32_t sender) {
    switch (sender) {
    case 0:
        return 2;
    case 1:
        return 0;
    case 2:
        return 1;
    default:
        return -1;
    }
}

std::int32_t ScriptBarPosition(std::int32_t n, std::int32_t of) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(n) * 100 / std::max<std::int32_t>(1, of));
}

std::int32_t DeleteMatchingFilesKeepingBackups(const UnicodeString& folder, const UnicodeString& mask) {
    const std::unique_ptr<TStringList> files = ListOfAllFilesIn(folder, mask);
    std::int32_t deleted = 0;
    for (int i = 0; i < files->Count(); ++i)
        if (DeleteFileKeepingBackup((*files)[i]))
            ++deleted;
    return deleted;
}

bool RestoreFactoryDefaultSettings(const UnicodeString& ini_file) {
    SetAllDefaults();
    return !FileExists(ini_file) || EmptyFileKeepingBackup(ini_file);
}

UnicodeString HelpPageLogName(const UnicodeString& stored, const UnicodeString& read_write_folder) {
    if (!stored.empty())
        return stored;
    return IncludeTrailingPathDelimiter(read_write_folder) + u"korvane_log.txt";
}

bool SwitchRunLog(bool wanted, const UnicodeString& log_name) {
    bool on = wanted;
    // A log that cannot be written would fail at every line: better off.
    if (on && !log_name.empty()) {
        const UnicodeString folder = ExtractFilePath(log_name);
        if (!folder.empty() && !DirectoryExists(folder) && !ForceDirectories(folder))
            on = false;
    }
    SetLogging(on);
    global_keeping_log = GetLogging();
    const UnicodeString name = on ? log_name : UnicodeString();
    SetLogFilename(name);
    SetTheLogFileName(name.c_str());
    return on;
}

bool TakeSystemProxy() {
    UnicodeString server, port;
    ProxyFromInternetSettings(server, port);
    // Desktops here seldom set a system proxy: a missing one must not wipe
    // the proxy the user chose on the Cache page.
    if (server.empty() || port.empty())
        return false;
    TProxySettings proxy{};
    GetProxySettings(proxy);
    SetFixedWideText(proxy.server, server);
    SetFixedWideText(proxy.portnumber, port);
    return SetProxySettings(proxy);
}

} // namespace kn
