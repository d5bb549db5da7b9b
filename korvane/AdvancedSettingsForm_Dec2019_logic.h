// The rules of the advanced settings window that need no window: its pages
// and which of them were shown (and so loaded), the order in which saving
// visits them, the restore actions on the user's read-write folder, the
// switching of the run log, the system proxy taken at creation and the
// script bar's arithmetic.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/My_TMSStyleBase.h"
#include "platform/rtl/shortcut.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>
#include <functional>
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

// "Menus": the shortcut list's rows. "none" first, then for each modifier
// combination (none, Ctrl, Shift+Ctrl, Alt, Ctrl+Alt, Shift+Ctrl+Alt) and
// each key code from 45 to 123 that has a name, the shortcut's text when it
// is at least two characters long: a bare letter or digit is never offered,
// since it would fire while the user types.
std::vector<UnicodeString> AvailableShortcutTexts();

// The row the current popup item changes places with when moved up or
// down: the one above or below, wrapping at the ends; -1 with no item.
std::int32_t PopupExchangePartner(std::int32_t current, std::int32_t count, bool up);

// A menu list row's caption: the item's caption, after "(<parent>) " when
// the item has a parent (given without its hot-key mark).
UnicodeString MenuItemRowCaption(const UnicodeString& caption, bool has_parent,
                                 const UnicodeString& parent_caption);

// "Keyboard input": the dead-key list's row format, "%s %s then %s" filled
// with "%s (%s): ", "%s" and "%s" (two blanks after the colon).
UnicodeString DeadKeyRowFormat();

// "Change" on a dead-key entry: each character takes the first character of
// its field unless the field is empty. The row's new text, "For <auxiliary>,
// press <base> then <dead>" from the fields as typed.
UnicodeString ChangeDeadKeyCharacters(char16_t& dead, char16_t& base, char16_t& auxiliary,
                                      const UnicodeString& auxiliary_field, const UnicodeString& base_field,
                                      const UnicodeString& dead_field);

// "Cache": the port a stored port text shows; 0 for a text that is not a
// whole number of the spin edit's range.
std::int32_t ProxyPortShown(const UnicodeString& stored_port);
// The proxy the page stores: the stored one with the trimmed server (at most
// 260 characters), the port as decimal text, the trimmed user name and the
// password exactly as typed (the record's fields cut what is too long).
TProxySettings ProxyFromPage(const TProxySettings& stored, const UnicodeString& server, std::int32_t port,
                             const UnicodeString& username, const UnicodeString& password);

// "Clipboard etc.": the four boxes of "when copying, include" in their
// order (picture, editable text, number column, heading row) against the
// clipboard record; the record's other bytes are left as they are.
std::array<bool, 4> ClipboardSettingsBoxesOf(const TKNClipboardSettings& settings);
void SetClipboardBoxes(TKNClipboardSettings& settings, const std::array<bool, 4>& boxes);

// "Text conversion": whether the option byte has the bit set, and the byte
// the page stores: bit 0 from "Convert automatically", bit k + 1 from the
// check group's item k (items past bit 7 are ignored).
bool ConvertOptionSet(std::uint8_t options, std::int32_t bit);
std::uint8_t ConvertOptionsFromBoxes(bool convert_automatically, const std::vector<bool>& group_items);

// "Colours in detail": the nine rows of the style, each the colour's name
// with its colour (shown in a colour box beside the name).
struct TColourDetailRow {
    UnicodeString text;
    TColor colour = 0;
};
std::array<TColourDetailRow, 9> ColoursInDetailRows(TTMSStyleNumber style);

// "Characters": the grid has 8 columns; its first code point is the block's
// first, but never below 32 (no control characters).
inline constexpr std::int32_t kCharacterGridColumns = 8;
std::uint32_t CharacterGridStart(std::int32_t block_start);
std::int32_t CharacterGridRows(std::uint32_t start, std::int32_t block_stop);
std::uint32_t CharacterGridCodePoint(std::int32_t col, std::int32_t row, std::uint32_t start);
// What a cell shows: the character, or "??" above U+FFFF.
UnicodeString CharacterGridCellText(std::uint32_t code_point);
// The characters label for a chosen character, "%s (%s): %s" with at least
// four hexadecimal digits, the grid's font name and the character's name;
// empty when the name is (the label then stays as it was).
UnicodeString CharacterLabelText(std::uint32_t code_point, const UnicodeString& font_name,
                                 const UnicodeString& name);

// "Colours": the four percentage bands, the percentage whose colour each
// band shows, and the ruler preview's lines.
inline constexpr std::array<const char16_t*, 4> kPercentBandTexts = {u"0-33%", u"34-67%", u"68-85%",
                                                                     u"86-100%"};
std::int32_t PercentBandProbe(std::int32_t band);
// A ruler row of the width: N = max(2, divisions) parts, division lines at
// i * width / N (rounded) for i = 1 to N - 1, and two margin lines of width
// 2 drawn 3 pixels in from the left and from the right edge.
struct TRulerGeometry {
    std::vector<std::int32_t> divisions;
    std::int32_t left_margin = 0;
    std::int32_t right_margin = 0;
    static constexpr std::int32_t kMarginWidth = 2;
};
TRulerGeometry RulerPreviewGeometry(std::int32_t width, std::int32_t divisions);

// "Lists": the tool of each tab (0 Tindral, 1 Prominor, 2 Voxtal).
std::int32_t ListsTabTool(std::int32_t tab);
// A list button's captions: "Load", or "(n) Clear" once a list is loaded.
inline constexpr const char16_t* kLoadCaption = u"Load";
inline constexpr const char16_t* kClearCaption = u"Clear";
UnicodeString LoadedListCaption(std::int32_t n);
// The entries the lemmatiser holds of the kind (0 lemma, 1 match, 2 stop)
// for the tool: lemma pairs, match or stop words.
std::int32_t ListEntryCount(std::int32_t tool, std::int32_t kind);
// "Load" with no entries, else "(n) Clear".
UnicodeString ListButtonCaption(std::int32_t tool, std::int32_t kind);
// The counts the lemmatiser reports while it loads a list.
using TListLoadCounter = std::function<void(std::int32_t n)>;
// Loads the file into the tool's list of the kind: the language of the text
// settings, the case sensitivity given, no commas inside entries. True when
// it loaded at least one entry.
bool LoadListFile(std::int32_t tool, std::int32_t kind, const UnicodeString& file_name,
                  std::uint8_t case_sensitivity, const TListLoadCounter& counted);
// The case sensitivity stored for the tool's list of the kind (the lemma
// settings' byte, the match or the stop settings' case_sensitivity).
std::uint8_t StoredListCaseSensitivity(std::int32_t tool, std::int32_t kind);

// "Tags && Markup": what the summary and the highlighted buttons are made of.
struct TTagSettingsInForce {
    UnicodeString custom_set; // the custom tag set loaded, if any
    UnicodeString end_of_header;
    UnicodeString ignore_tags; // the markup to ignore as text
    std::int32_t tags_wanted = 0;
    std::int32_t tags_exclude_wanted = 0;
    std::int32_t tags_translate_wanted = 0;
    bool selecting_between = false;
    bool selecting_within = false;
    std::int32_t cut_start = 0;
    std::uint8_t tindral_tag_treatment = 0;
    std::uint8_t devodore_tag_treatment = 0;
};
// The settings as the shared record holds them now.
TTagSettingsInForce TagSettingsInForce();
// The one-line summary: the parts present joined by ", ".
UnicodeString TagSummaryText(const TTagSettingsInForce& s);
// The buttons with a highlighted border, and the markup group's.
struct TTagButtonHighlights {
    bool document_header = false;
    bool only_if_containing = false;
    bool only_part_of_file = false;
    bool tags_include = false;
    bool tags_exclude = false;
    bool custom_settings = false;
    bool entities_translate = false;
    bool markup_to_ignore = false;
};
TTagButtonHighlights TagButtonHighlights(const TTagSettingsInForce& s);
// The end of a document header is stored with at most 80 characters.
inline constexpr std::size_t kEndOfDocHeaderLength = 80;

} // namespace kn
