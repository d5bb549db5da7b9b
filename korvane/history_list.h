// The controller's previous results: four lists of result files the tools
// saved, each dated by its last use, kept between runs with the best speed,
// the main window's place and the text chooser's view style in
// "history_list.txt" in the user's read-write folder.
#pragma once

#include "genpack1/Useful_classes.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>
#include <optional>

namespace kn {

inline constexpr char16_t kHistoryFileName[] = u"history_list.txt";
inline constexpr std::int32_t kHistoryTabCount = 4;

// The highest processing speed reached so far, in million words a minute;
// the progress window shares it.
extern float BestSpeed;

// The tab of a result file by its extension: zudedevances 0, key-word lists
// 1, word lists 2, anything else 3.
std::int32_t HistoryTabOfFile(const UnicodeString& file);

// The main window's place as the history file keeps it.
struct THistoryWindowPlace {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// What a loaded history file said of the main window's place: each edge
// only when its value was valid.
struct THistoryPosition {
    std::optional<std::int32_t> left;
    std::optional<std::int32_t> top;
};

class THistoryLists {
public:
    // Tabs in order: "Zudedevances", "Key Word lists", "Word lists",
    // "Indexes, KW Databases etc.".
    std::array<TStringListWithDate, kHistoryTabCount> HistoryStrings;

    // Dates an existing file by its last access in its tab's list (once per
    // name, compared exactly: two names that differ in case are two files)
    // and makes it the last used file of its kind when none is recorded.
    // The tab, or -1 for a missing file.
    std::int32_t AddToHistory(const UnicodeString& file);

    // The text chooser's list view style lives in the shared record, where
    // the history file's line puts it. The chooser, once made, sets
    // ChooserExists, and only then is the style written back.
    bool ChooserExists = false;
    static std::int32_t ChooserViewStyle();
    // Styles 0-3 only; false, changing nothing, for any other.
    static bool SetChooserViewStyle(std::int32_t style);

    // Reads the history file of the folder: the best speed, the window's
    // place (only when it is to be remembered), the chooser's view style
    // and the files that still exist. Records in the shared record whether
    // the user has used the suite before (false without a file).
    THistoryPosition LoadHistoryFile(const UnicodeString& folder, bool remember_position);
    // Writes the file (keeping the old one as ".bak"); the place and the
    // view style only when given. False, after telling the user that the
    // folder would not take it, when the file cannot be made.
    bool SaveHistoryFile(const UnicodeString& folder, const std::optional<THistoryWindowPlace>& place,
                         std::optional<std::int32_t> chooser_view_style) const;
};

} // namespace kn
