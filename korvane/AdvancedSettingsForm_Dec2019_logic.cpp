/*
 * Works out what the pages of a tabbed settings form show and what the values typed or ticked
 * there mean, without touching a control itself. Many functions turn plain arguments into an
 * index, caption or record and leave storing the result to the caller. Others reach shared program
 * state directly: restoring defaults, switching the log, taking the system proxy and loading word
 * lists. Several come in pairs that must stay in step, such as reading and writing the same tick
 * boxes. For tags, one snapshot of the settings in force feeds both the summary text and the
 * button highlights, so the two agree.
 */
#include "korvane/AdvancedSettingsForm_Dec2019_logic.h"

#include "core/shell/kvane_minimal.h"
#include "genpack1/Kdef.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_string_functions.h"
#include "korvane/unicode_name_ranges.h"
#include "korvane/update_schedule.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <algorithm>
#include <cmath>

namespace kn {

// The doubled ampersand shows as a single one, since a lone ampersand in a caption marks the
// access key. A list shorter than the page count would still compile and leave null pointers at
// its end.
const std::array<const char16_t*, kAdvancedMainPages> kAdvancedMainPageCaptions = {
    u"Tags && Markup",  u"Lists",      u"Index",  u"Advanced",   u"Help",
    u"Sound and Video", u"Text Dates", u"Script", u"Characters", u"Colours"};
const std::array<const char16_t*, kAdvancedSubPages> kAdvancedSubPageCaptions = {
    u"Restore", u"Menus", u"Text conversion", u"Keyboard input", u"Various", u"Cache", u"Clipboard etc."};

TAdvancedPagesShown::TAdvancedPagesShown() = default;

// The range test comes first, so a page of -1, as AdvancedPageForCommand gives for a foreign
// command, answers false instead of reading outside the array.
bool TAdvancedPagesShown::MainShown(std::int32_t page) const {
    return page >= 0 && page < kAdvancedMainPages && main_[page];
}

bool TAdvancedPagesShown::SubShown(std::int32_t page) const {
    return page >= 0 && page < kAdvancedSubPages && sub_[page];
}

// True comes back only the first time a valid page is marked. A repeat or an out-of-range page
// gives false, so the result can guard work to be done once per page.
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

// Main pages come first, then sub-pages, each by ascending index and not in the order visited. The
// flag in each entry is true for a sub-page, which is needed because both groups number from 0.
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

// Several codes may lead to one page. The -1 for other codes is what IsAdvancedSettingsCommand
// relies on, so page constants must not be negative.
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

// Inverse of ListsTabTool: tool 0 sits on tab 2, tool 1 on tab 0 and tool 2 on tab 1. Change the
// two mappings together, or a page opens on one tool and acts on another.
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
    // Widening before the multiplication matters: 30,000,000 times 100 no longer fits 32 bits. The
    // division truncates, so 2 of 3 gives 66, and a total of 0 counts as 1 to avoid dividing by
    // zero.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(n) * 100 / std::max<std::int32_t>(1, of));
}

std::int32_t DeleteMatchingFilesKeepingBackups(const UnicodeString& folder, const UnicodeString& mask) {
    // The list is complete before the first deletion, so removing files cannot disturb the search.
    // A file that could not be deleted is left out of the count and does not stop the rest.
    const std::unique_ptr<TStringList> files = ListOfAllFilesIn(folder, mask);
    std::int32_t deleted = 0;
    for (int i = 0; i < files->Count(); ++i)
        if (DeleteFileKeepingBackup((*files)[i]))
            ++deleted;
    return deleted;
}

// The defaults are set before the file is touched, so false means only that the settings file
// could not be emptied. A file that does not exist counts as success.
bool RestoreFactoryDefaultSettings(const UnicodeString& ini_file) {
    SetAllDefaults();
    return !FileExists(ini_file) || EmptyFileKeepingBackup(ini_file);
}

// A stored name wins unchanged; the folder matters only when none is stored.
UnicodeString HelpPageLogName(const UnicodeString& stored, const UnicodeString& read_write_folder) {
    if (!stored.empty())
        return stored;
    return IncludeTrailingPathDelimiter(read_write_folder) + u"korvane_log.txt";
}

// The result is the state actually reached, which can be false although logging was wanted.
bool SwitchRunLog(bool wanted, const UnicodeString& log_name) {
    bool on = wanted;
    // A log that cannot be written would fail at every line: better off.
    if (on && !log_name.empty()) {
        // A bare file name has no folder part and passes without a check. Creating the folder is
        // tried only when it does not exist yet.
        const UnicodeString folder = ExtractFilePath(log_name);
        if (!folder.empty() && !DirectoryExists(folder) && !ForceDirectories(folder))
            on = false;
    }
    SetLogging(on);
    // Read back from the logger rather than copied from the request, so the global flag follows
    // what the logger reports.
    global_keeping_log = GetLogging();
    // Switching off hands an empty name to both setters, so neither is given the old file name.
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
    // The current record is read first because only server and port are replaced; the user name
    // and password already stored must survive.
    TProxySettings proxy{};
    GetProxySettings(proxy);
    SetFixedWideText(proxy.server, server);
    SetFixedWideText(proxy.portnumber, port);
    return SetProxySettings(proxy);
}

// "Menus" and "Keyboard input"

std::vector<UnicodeString> AvailableShortcutTexts() {
    constexpr int kFirstKey = 45, kLastKey = 123, kModifierSets = 6;
    // Keys are filtered once, without modifiers, so each modifier set below runs over the same
    // keys. A key with no text of its own is dropped for good.
    std::vector<std::uint8_t> keys;
    for (int key = kFirstKey; key <= kLastKey; ++key)
        if (!ShortCutToText(static_cast<TShortCut>(key)).empty())
            keys.push_back(static_cast<std::uint8_t>(key));
    // This entry holds index 0, so real shortcuts start at index 1.
    std::vector<UnicodeString> texts{u"none"};
    for (int set = 0; set < kModifierSets; ++set) {
        const TShortCut modifiers = ShortcutModifiers(set, scNone);
        for (const std::uint8_t key : keys) {
            UnicodeString text = ShortCutToText(static_cast<TShortCut>(modifiers | key));
            // Leaves out a bare one-character key such as "A", as well as an empty text, while
            // "F1" or "Ctrl+A" stays.
            if (text.size() >= 2)
                texts.push_back(std::move(text));
        }
    }
    return texts;
}

// Moves wrap round: with 5 items, up from 0 gives 4 and down from 4 gives 0. A single item is its
// own partner, and -1 means there is no valid selection to move.
std::int32_t PopupExchangePartner(std::int32_t current, std::int32_t count, bool up) {
    if (count <= 0 || current < 0 || current >= count)
        return -1;
    if (up)
        return current == 0 ? count - 1 : current - 1;
    return current == count - 1 ? 0 : current + 1;
}

// "Copy" under "Edit" becomes "(Edit) Copy". The flag decides, not the text, so a parent with an
// empty caption still gets its brackets.
UnicodeString MenuItemRowCaption(const UnicodeString& caption, bool has_parent,
                                 const UnicodeString& parent_caption) {
    return has_parent ? u"(" + parent_caption + u") " + caption : caption;
}

// The result is itself a format string. Format does not expand placeholders inside its arguments,
// so they survive, giving four to fill in later; two spaces follow the colon.
UnicodeString DeadKeyRowFormat() {
    return Format(u"%s %s then %s",
                  {UnicodeString(u"%s (%s): "), UnicodeString(u"%s"), UnicodeString(u"%s")});
}

// An empty field leaves its stored character alone; otherwise only the first character is taken.
// The returned sentence quotes the fields in full. The characters come as dead, base, auxiliary
// but the fields in reverse, and the compiler cannot catch a swap among equal types.
UnicodeString ChangeDeadKeyCharacters(char16_t& dead, char16_t& base, char16_t& auxiliary,
                                      const UnicodeString& auxiliary_field, const UnicodeString& base_field,
                                      const UnicodeString& dead_field) {
    if (!auxiliary_field.empty())
        auxiliary = auxiliary_field[0];
    if (!base_field.empty())
        base = base_field[0];
    if (!dead_field.empty())
        dead = dead_field[0];
    return Format(u"For %s, press %s then %s", {auxiliary_field, base_field, dead_field});
}

// "Cache"

std::int32_t ProxyPortShown(const UnicodeString& stored_port) {
    // Blanks around the number are ignored, and an empty or non-numeric port shows as 0.
    return StrToIntDef(Trim(stored_port), 0);
}

TProxySettings ProxyFromPage(const TProxySettings& stored, const UnicodeString& server, std::int32_t port,
                             const UnicodeString& username, const UnicodeString& password) {
    // Starting from the stored record keeps any field the page does not offer. Nothing is saved
    // here; the caller gets a changed copy.
    TProxySettings proxy = stored;
    SetFixedWideText(proxy.server, Trim(server));
    SetFixedWideText(proxy.portnumber, IntToStr(port));
    SetFixedWideText(proxy.username, Trim(username));
    // Not trimmed, unlike the other texts, because a blank may be part of a password.
    SetFixedWideText(proxy.password, password);
    return proxy;
}

// "Clipboard etc."

std::array<bool, 4> ClipboardSettingsBoxesOf(const TKNClipboardSettings& settings) {
    // The order picture, text, number column, heading row is shared with SetClipboardBoxes.
    // Reordering one side alone would silently swap the user's choices.
    return {settings.include_picture != 0, settings.include_text != 0, settings.include_number_column != 0,
            settings.include_heading_row != 0};
}

void SetClipboardBoxes(TKNClipboardSettings& settings, const std::array<bool, 4>& boxes) {
    settings.include_picture = boxes[0];
    settings.include_text = boxes[1];
    settings.include_number_column = boxes[2];
    settings.include_heading_row = boxes[3];
}

// "Text conversion"

bool ConvertOptionSet(std::uint8_t options, std::int32_t bit) {
    // The range test guards the shift, since a negative shift count is undefined. With options 5,
    // bits 0 and 2 are set and bit 1 is not.
    return bit >= 0 && bit <= 7 && (options >> bit & 1) != 0;
}

// Bit 0 is the automatic switch, so group item k lands in bit k + 1. Automatic with items on, off,
// on gives 1 + 2 + 8 = 11. Items from index 7 on have no bit left in the byte and are ignored.
std::uint8_t ConvertOptionsFromBoxes(bool convert_automatically, const std::vector<bool>& group_items) {
    std::uint8_t options = convert_automatically ? 1 : 0;
    for (std::size_t k = 0; k < group_items.size() && k + 1 <= 7; ++k)
        if (group_items[k])
            options |= static_cast<std::uint8_t>(1u << (k + 1));
    return options;
}

std::array<TColourDetailRow, 9> ColoursInDetailRows(TTMSStyleNumber style) {
    // "scroll dark" shows the base background and "scroll text" the scroll
    // dark background, as the suite has always listed them.
    const std::array<std::pair<const char16_t*, TColor>, 9> rows = {{
        {u"background", GetABaseTMSBackgroundColour(style)},
        {u"text", GetABaseTMSTextColour(style)},
        {u"selected text", GetABaseTMSHighlightedTextColour(style)},
        {u"selected background", GetABaseTMSHighlightBackgroundColour(style)},
        {u"scroll light", GetABaseTMSScrollLightBackgroundColour(style)},
        {u"scroll dark", GetABaseTMSBackgroundColour(style)},
        {u"scroll text", GetABaseTMSScrollDarkBackgroundColour(style)},
        {u"gradient light", GetABaseTMSGradientBackgroundLightColour(style)},
        {u"gradient dark", GetABaseTMSGradientBackgroundDarkColour(style)},
    }};
    std::array<TColourDetailRow, 9> out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out[i].colour = rows[i].second;
        // The colour shows in the row's colour box, not as a number.
        out[i].text = rows[i].first;
    }
    return out;
}

// "Characters"

std::uint32_t CharacterGridStart(std::int32_t block_start) {
    // Codes below 32 are control characters with nothing to draw, so a block starting at 0 begins
    // at the space. Pass this value, not the raw block start, to the other grid functions.
    return static_cast<std::uint32_t>(std::max<std::int32_t>(32, block_start));
}

std::int32_t CharacterGridRows(std::uint32_t start, std::int32_t block_stop) {
    // A block that ends before the grid start, such as 0 to 31 with start 32, still gets one row.
    // The comparison is made signed so that a negative stop is not taken for a huge number.
    if (block_stop < static_cast<std::int32_t>(start))
        return 1;
    // The stop is inclusive: a block of one character gives 0 / columns + 1 = 1 row.
    return (block_stop - static_cast<std::int32_t>(start)) / kCharacterGridColumns + 1;
}

// Cells run left to right, then down: column 3 of row 0 with start 32 is 35. No upper limit is
// applied, so the last row can reach past the end of the block.
std::uint32_t CharacterGridCodePoint(std::int32_t col, std::int32_t row, std::uint32_t start) {
    return static_cast<std::uint32_t>(col + kCharacterGridColumns * row) + start;
}

UnicodeString CharacterGridCellText(std::uint32_t code_point) {
    // One UTF-16 unit holds nothing above FFFF; such a character would need a surrogate pair, so a
    // placeholder is shown.
    if (code_point > 0xFFFF)
        return u"??";
    return UnicodeString(1, static_cast<char16_t>(code_point));
}

UnicodeString CharacterLabelText(std::uint32_t code_point, const UnicodeString& font_name,
                                 const UnicodeString& name) {
    if (name.empty())
        return {};
    // Four is the minimum number of hex digits, not a limit: 65 prints as 0041, while 128512
    // prints in full as 1F600.
    return Format(u"%s (%s): %s", {IntToHex(static_cast<std::int64_t>(code_point), 4), font_name, name});
}

// "Colours"

std::int32_t PercentBandProbe(std::int32_t band) {
    constexpr std::array<std::int32_t, 4> probes = {10, 40, 80, 90};
    // An unknown band falls back to the first probe, 10, so the caller always gets a usable
    // percentage and no error value.
    return band >= 0 && band < 4 ? probes[static_cast<std::size_t>(band)] : probes[0];
}

TRulerGeometry RulerPreviewGeometry(std::int32_t width, std::int32_t divisions) {
    TRulerGeometry geometry;
    // At least two divisions are assumed, so there is always one line, in the middle.
    const std::int32_t n = std::max(2, divisions);
    // Only the inner lines are listed, not the edges: width 100 in 4 parts gives 25, 50 and 75. By
    // default halves round to the even number, so width 5 in 2 parts gives 2, not 3.
    for (std::int32_t i = 1; i < n; ++i)
        geometry.divisions.push_back(static_cast<std::int32_t>(
            std::nearbyint(static_cast<double>(i) * static_cast<double>(width) / static_cast<double>(n))));
    geometry.left_margin = 3;
    geometry.right_margin = width - 3;
    return geometry;
}

// "Lists"

std::int32_t ListsTabTool(std::int32_t tab) {
    static constexpr std::array<std::int32_t, 3> tools = {1, 2, 0};
    return tab >= 0 && tab < 3 ? tools[static_cast<std::size_t>(tab)] : -1;
}

UnicodeString LoadedListCaption(std::int32_t n) {
    return Format(u"(%d) %s", {n, UnicodeString(kClearCaption)});
}

// An unknown kind counts as 0, which makes ListButtonCaption offer loading.
std::int32_t ListEntryCount(std::int32_t tool, std::int32_t kind) {
    switch (kind) {
    case as_lemma:
        return LemmaPairEntriesAltogether(tool);
    case as_match:
        return MatchListWordsCount(tool);
    case as_stop:
        return StopListWordsCount(tool);
    default:
        return 0;
    }
}

// The button has two roles: with entries loaded it shows their number and the clear caption,
// otherwise the load caption.
UnicodeString ListButtonCaption(std::int32_t tool, std::int32_t kind) {
    const std::int32_t n = ListEntryCount(tool, kind);
    return n > 0 ? LoadedListCaption(n) : UnicodeString(kLoadCaption);
}

namespace {

// The context must be the address of a TListLoadCounter, as LoadListFile passes it; the cast
// cannot check this. An empty counter is allowed and simply not called.
void CountReported(void* context, std::int32_t n) {
    const auto* counted = static_cast<const TListLoadCounter*>(context);
    if (*counted)
        (*counted)(n);
}

// Adapts the callback that also carries a text, which is dropped, so both kinds of report reach
// the same counter.
void LinesAnnounced(void* context, std::int32_t n, const char16_t*) {
    CountReported(context, n);
}

} // namespace

bool LoadListFile(std::int32_t tool, std::int32_t kind, const UnicodeString& file_name,
                  std::uint8_t case_sensitivity, const TListLoadCounter& counted) {
    TTextsett_rec32 text{};
    GetTextSettings(text);
    // The const is cast away only to fit the untyped context; CountReported restores it. The
    // counter is passed by address, so it must outlive any callback from LoadedOne.
    void* context = const_cast<TListLoadCounter*>(&counted);
    return LoadedOne(tool, file_name.c_str(), kind, &LinesAnnounced, context, &CountReported, context,
                     text.language_info.lcid, case_sensitivity, false) != 0;
}

// Both numbers are cast to their enumerations unchecked, so the caller must pass a valid kind and
// tool.
std::uint8_t StoredListCaseSensitivity(std::int32_t tool, std::int32_t kind) {
    return static_cast<std::uint8_t>(GetLemmaMatchStopCaseSensitivity(
        static_cast<TLemmaMatchStopOptions>(kind), static_cast<tool_type>(tool)));
}

// "Tags && Markup"

TTagSettingsInForce TagSettingsInForce() {
    TTagSettingsInForce s;
    const char16_t* set = GetCustomLanguageTagsLoaded();
    // A string must not be built from a null pointer, so null becomes empty, which later code
    // reads as "not set".
    s.custom_set = set != nullptr ? UnicodeString(set) : UnicodeString();
    const char16_t* header = GetEndOfDocHeader();
    s.end_of_header = header != nullptr ? UnicodeString(header) : UnicodeString();
    TTextsett_rec32 text{};
    GetTextSettings(text);
    s.ignore_tags = IgnoreTagToString(text.ignore_tags);
    s.tags_wanted = GetTagsWanted();
    s.tags_exclude_wanted = GetTagsExcludeWanted();
    s.tags_translate_wanted = GetTagsTranslateWanted();
    s.selecting_between = GetTextSelectingBetween();
    s.selecting_within = GetTextSelectingWithin();
    s.cut_start = GetCutStartOfTextLine();
    s.tindral_tag_treatment = text.Tindral_tag_Handling.treatment;
    s.devodore_tag_treatment = text.Devodore_tag_treatment;
    return s;
}

// Joins the settings that are in use, in fixed order. The tag treatment is always included, so the
// summary is never empty: with 3 tags wanted and nothing else set it reads "3 tagfile tags, tag
// treatment: no tags".
UnicodeString TagSummaryText(const TTagSettingsInForce& s) {
    const auto counted = [](std::int32_t n, const char16_t* what) {
        return n > 0 ? Format(u"%d ", {n}) + what : UnicodeString();
    };
    const auto led = [](const char16_t* lead, const UnicodeString& text) {
        return text.empty() ? UnicodeString() : Format(u"%s=", {UnicodeString(lead)}) + text;
    };
    UnicodeString treatment = u"no tags";
    // One treatment other than 0 is enough to name both; "no tags" needs both to be 0.
    if (s.tindral_tag_treatment != 0 || s.devodore_tag_treatment != 0)
        treatment = Format(UnicodeString(u"zudedevance") + u": %s; " + u"devodores" + u": %s",
                           {TindralTagTreatmentToString(s.tindral_tag_treatment),
                            DevoDoreTagTreatmentToString(s.devodore_tag_treatment)});
    const std::array<UnicodeString, 10> parts = {
        s.custom_set.empty() ? UnicodeString() : UnicodeString(u"Tag Set") + Format(u"= %s", {s.custom_set}),
        led(u"end of text header", s.end_of_header),
        led(u"tags to ignore", s.ignore_tags),
        counted(s.tags_wanted, u"tagfile tags"),
        counted(s.tags_exclude_wanted, u"exclude-tags"),
        counted(s.tags_translate_wanted, u"tags to translate"),
        s.selecting_between ? UnicodeString(u"filtering texts") : UnicodeString(),
        s.selecting_within ? UnicodeString(u"parts of texts") : UnicodeString(),
        s.cut_start > 0 ? Format(u"Cut first %d characters at start of EVERY line", {s.cut_start})
                        : UnicodeString(),
        UnicodeString(u"tag treatment") + u": " + treatment,
    };
    UnicodeString summary;
    for (const UnicodeString& part : parts) {
        // Skipping before the separator is added avoids stray commas for unused settings.
        if (part.empty())
            continue;
        if (!summary.empty())
            summary += u", ";
        summary += part;
    }
    return summary;
}

// Uses the same tests as TagSummaryText, so a lit button matches a part of the summary. One button
// covers two parts: it lights for text within sections or for a cut at line starts.
TTagButtonHighlights TagButtonHighlights(const TTagSettingsInForce& s) {
    TTagButtonHighlights h;
    h.document_header = !s.end_of_header.empty();
    h.only_if_containing = s.selecting_between;
    h.only_part_of_file = s.selecting_within || s.cut_start > 0;
    h.tags_include = s.tags_wanted > 0;
    h.tags_exclude = s.tags_exclude_wanted > 0;
    h.custom_settings = !s.custom_set.empty();
    h.entities_translate = s.tags_translate_wanted > 0;
    h.markup_to_ignore = !s.ignore_tags.empty();
    return h;
}

} // namespace kn
