// The rules of the advanced settings window that need no window: its pages
// and which of them were shown (and so loaded), the order in which saving
// visits them, the restore actions on the user's read-write folder, the
// switching of the run log, the system proxy taken at creation and the
// script bar's arithmetic.
#pragma once

#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kn {

// Main pages, in pager order.
enum TAdvancedMainPage : std::int32_t {
    amp_tags = 0,
    amp_lists,
    amp_index,
    amp_advanced,
    amp_help,
    amp_media,
    amp_text_dates,
    amp_script,
    amp_characters,
    amp_colours,
};
inline constexpr std::int32_t kAdvancedMainPages = 10;

// Sub-pages of "Advanced", in pager order.
enum TAdvancedSubPage : std::int32_t {
    asp_restore = 0,
    asp_menus,
    asp_text_conversion,
    asp_keyboard,
    asp_various,
    asp_cache,
    asp_clipboard,
};
inline constexpr std::int32_t kAdvancedSubPages = 7;

// The tab captions ("&&" shows as one ampersand).
extern const std::array<const char16_t*, kAdvancedMainPages> kAdvancedMainPageCaptions;
extern const std::array<const char16_t*, kAdvancedSubPages> kAdvancedSubPageCaptions;

// Which pages have been shown, and so loaded: a page loads once, the first
// time it is shown, and stores on every change after that.
class TAdvancedPagesShown {
public:
    TAdvancedPagesShown();
    bool MainShown(std::int32_t page) const;
    bool SubShown(std::int32_t page) const;
    // Marks the page shown; true when it was not (its routine must load it).
    bool MarkMain(std::int32_t page);
    bool MarkSub(std::int32_t page);

    // A page routine to run when saving everything: a main page, or a
    // sub-page of "Advanced".
    struct TPageRef {
        bool sub = false;
        std::int32_t index = 0;
        bool operator==(const TPageRef&) const = default;
    };
    // The shown main pages 0 to 9, then the shown sub-pages in pager order.
    std::vector<TPageRef> SaveOrder() const;

private:
    std::array<bool, kAdvancedMainPages> main_{};
    std::array<bool, kAdvancedSubPages> sub_{};
};

// The main page a hub command opens the window on; -1 leaves the page as it
// is (Lists codes also choose a tool tab, see ListsToolTabFor).
std::int32_t AdvancedPageForCommand(std::uint16_t code);
// Whether the hub hands the code to the window at all.
bool IsAdvancedSettingsCommand(std::uint16_t code);
// The Lists page's tool tab for a sender: 2 for tool 0, 0 for tool 1, 1 for
// tool 2, -1 (unchanged) for any other.
std::int32_t ListsToolTabFor(std::int32_t sender);

// The script bar's position for the progress pair: n * 100 div max(1, of).
std::int32_t ScriptBarPosition(std::int32_t n, std::int32_t of);

// Deletes every file in the folder matching the mask (such as
// "* customised.dat"), keeping a ".bak" copy of each; the number deleted.
std::int32_t DeleteMatchingFilesKeepingBackups(const UnicodeString& folder, const UnicodeString& mask);

// The controller's settings ini file in the read-write folder.
inline constexpr const char16_t* kControllerIniName = u"korvane.ini";

// Puts the shared record back to its defaults and empties the controller's
// settings ini file, keeping a backup. False when the file could not be
// emptied.
bool RestoreFactoryDefaultSettings(const UnicodeString& ini_file);

// The log file the Help page shows: the stored name, or "korvane_log.txt"
// in the read-write folder when none is stored.
UnicodeString HelpPageLogName(const UnicodeString& stored, const UnicodeString& read_write_folder);

// Switches the run log as the Help page's "Activated" asks: with logging on,
// the file's folder is made when missing, and a folder that cannot be made
// switches logging off again. The shared record's logging flag and log name
// and the program's own flag and log name follow; off clears both names.
// The result is the logging state now in force.
bool SwitchRunLog(bool wanted, const UnicodeString& log_name);

// The proxy the window keeps at creation, from the system's "ProxyServer"
// value: a value naming a server and a port replaces both, anything else
// (no value, no ":" and port) leaves the stored ones. User name and password
// are never touched. True when the stored proxy changed.
bool TakeSystemProxy();

} // namespace kn
