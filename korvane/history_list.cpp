/*
 * Loads and saves the history as lines of text: the speed, then optionally the window's place and
 * the view style, then the file names. Loading recognises the leading lines by their prefixes and
 * passes the rest to AddToHistory, which drops missing files, picks the tab by extension and takes
 * the date from the file system. Saving therefore writes neither tabs nor dates. The best speed is
 * a global, while the last used files and the view style go through the shared record.
 */
#include "korvane/history_list.h"

#include "genpack1/Kdef.h"
#include "genpack1/file_utils_folders.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf.h"
#include "suite/Kvane_error_dlgs_1.h"

#include <cmath>
#include <sys/stat.h>

namespace kn {

float BestSpeed = 0.0F;

namespace {

constexpr std::u16string_view kSpeedPrefix = u"speed:";
constexpr std::u16string_view kPositionPrefix = u"POSITION=";
constexpr std::u16string_view kViewStylePrefix = u"FILE CHOOSE VIEW STYLE=";
// The view style is looked for only among the first lines.
constexpr int kViewStyleLines = 5;

bool StartsWith(const UnicodeString& line, std::u16string_view prefix) {
    return line.size() >= prefix.size() && std::u16string_view(line).substr(0, prefix.size()) == prefix;
}

// Spaces around the number are allowed, but the rest must be a whole number: " 12 " gives 12 and
// "12.5" gives nothing, on which the callers leave their setting as it was.
std::optional<std::int32_t> WholeNumber(const UnicodeString& text) {
    std::int32_t value = 0;
    if (!TryStrToInt(Trim(text), value))
        return std::nullopt;
    return value;
}

// The last access of an existing file, as the user's clock shows it.
TDateTime LastAccessOf(const UnicodeString& file) {
    struct stat facts {};
    // A file whose facts cannot be read is dated 0.0 and still listed, so one such file does not
    // stop a load.
    if (stat(Utf16ToUtf8(file).c_str(), &facts) != 0)
        return 0.0;
    return FileDateToDateTime(facts.st_atime);
}

bool Blank(const char16_t* text) {
    return text == nullptr || text[0] == u'\0';
}

// The first file of its kind becomes the last used one.
void RememberAsLastUsed(const UnicodeString& file) {
    // Lower-cased so that ".KDB" counts as ".kdb". Each branch fills a blank record only, so
    // during a load the first existing file of a kind wins and later ones do not replace it.
    const UnicodeString ext = LowerCase(ExtractFileExt(file));
    if (ext == u".kdb") {
        if (Blank(GetLastUsedFile(lt_KW_database_list)))
            SetLastUsedFile(lt_KW_database_list, file.c_str());
        return;
    }
    if (ext == u".tokens") {
        if (Blank(GetLastUsedFile(lt_devodore_index_list)))
            SetLastUsedFile(lt_devodore_index_list, file.c_str());
        return;
    }
    if (Blank(GetLastMainToolFileName(ToolTypeFromFileExt(file))))
        SetLastMainToolFileName(file.c_str());
}

} // namespace

std::int32_t HistoryTabOfFile(const UnicodeString& file) {
    switch (ListTypeFromFileExt(ExtractFileExt(file))) {
    case lt_zudedevance_list:
        return 0;
    case lt_keyword_list:
        return 1;
    case lt_word_list:
        return 2;
    default:
        return 3;
    }
}

std::int32_t THistoryLists::AddToHistory(const UnicodeString& file) {
    if (file.empty() || !FileExists(file))
        return -1;
    RememberAsLastUsed(file);
    const TDateTime used = LastAccessOf(file);
    const std::int32_t tab = HistoryTabOfFile(file);
    TStringListWithDate& list = HistoryStrings[static_cast<std::size_t>(tab)];
    for (std::int32_t i = 0; i < list.Count(); ++i)
        if (list[i] == file) {
            list.SetOne(i, used);
            return tab;
        }
    list.AddOne(file, used);
    return tab;
}

std::int32_t THistoryLists::ChooserViewStyle() {
    return GetFileChooseListStyle();
}

bool THistoryLists::SetChooserViewStyle(std::int32_t style) {
    // The chooser's list view knows four styles.
    if (style < 0 || style > 3)
        return false;
    SetFileChooseListStyle(style);
    return true;
}

THistoryPosition THistoryLists::LoadHistoryFile(const UnicodeString& folder, bool remember_position) {
    THistoryPosition position;
    const UnicodeString name = IncludeTrailingPathDelimiter(folder) + kHistoryFileName;
    if (!FileExists(name)) {
        SetUserHasUsedKvane(false);
        return position;
    }
    TStringList lines;
    lines.LoadFromFile(name);
    if (lines.Count() > 0 && StartsWith(lines[0], kSpeedPrefix)) {
        // A speed line without a valid number is still removed below, and BestSpeed keeps its
        // value.
        if (const auto speed = WholeNumber(lines[0].substr(kSpeedPrefix.size())))
            BestSpeed = static_cast<float>(*speed);
        lines.Delete(0);
    }
    CheckUserDirConstFolder(lines, false);
    // Looked for only at the top, once the speed line is gone. When the place is not to be
    // remembered, the line stays and goes through the loop below like a file name.
    if (remember_position && lines.Count() > 0 && StartsWith(lines[0], kPositionPrefix)) {
        const UnicodeString values = lines[0].substr(kPositionPrefix.size());
        lines.Delete(0);
        TStringList parts;
        std::size_t start = 0;
        // The bound includes the size so that an empty last value still becomes a part. For
        // "10,20,800,600", 13 characters long, the last part runs from 10 to 13, start becomes 14
        // and the loop ends; an empty text gives one empty part.
        while (start <= values.size()) {
            const std::size_t comma = values.find(u',', start);
            const std::size_t end = comma == UnicodeString::npos ? values.size() : comma;
            parts.Add(values.substr(start, end - start));
            start = end + 1;
        }
        // Width and height are saved but not read back. Each edge stands alone: "x,20" sets only
        // the top.
        if (parts.Count() >= 2) {
            position.left = WholeNumber(parts[0]);
            position.top = WholeNumber(parts[1]);
        }
    }
    for (std::int32_t i = 0; i < lines.Count(); ++i) {
        const UnicodeString& line = lines[i];
        // The index counts the lines left after the speed and a position line that was read are
        // removed. A style line is skipped even when its value is refused, so it is not tried as a
        // file name.
        if (i < kViewStyleLines && StartsWith(line, kViewStylePrefix)) {
            if (const auto style = WholeNumber(line.substr(kViewStylePrefix.size())))
                SetChooserViewStyle(*style);
            continue;
        }
        AddToHistory(line);
    }
    SetUserHasUsedKvane(true);
    return position;
}

bool THistoryLists::SaveHistoryFile(const UnicodeString& folder,
                                    const std::optional<THistoryWindowPlace>& place,
                                    std::optional<std::int32_t> chooser_view_style) const {
    TStringList lines;
    // Rounded because loading takes only a whole number: 12.6 is written as 13.
    lines.Add(UnicodeString(kSpeedPrefix) + IntToStr(static_cast<std::int32_t>(std::lround(BestSpeed))));
    // Has to follow the speed line directly, or loading will not find it.
    if (place)
        lines.Add(UnicodeString(kPositionPrefix) + IntToStr(place->left) + u"," + IntToStr(place->top) +
                  u"," + IntToStr(place->width) + u"," + IntToStr(place->height));
    if (chooser_view_style)
        lines.Add(UnicodeString(kViewStylePrefix) + IntToStr(*chooser_view_style));
    // Gathered apart from the lines above so that CheckUserDirConstFolder is given file names
    // only.
    TStringList files;
    for (const TStringListWithDate& list : HistoryStrings)
        for (std::int32_t i = 0; i < list.Count(); ++i)
            files.Add(list[i]);
    CheckUserDirConstFolder(files, true);
    for (std::int32_t i = 0; i < files.Count(); ++i)
        lines.Add(files[i]);

    // Saved whole or not at all, so the old history needs no copy of its own.
    const UnicodeString name = IncludeTrailingPathDelimiter(folder) + kHistoryFileName;
    try {
        // Only a failure to create the file is told and turned into false; other exceptions reach
        // the caller.
        lines.SaveToFile(name, teUnicode);
    } catch (const EFCreateError&) {
        Kvane_error_dlgs_1::CouldntSaveFileInFolder(name);
        return false;
    }
    return true;
}

} // namespace kn
