/*
 * Moves the program's settings between an ini file and the shared settings records, with one set
 * of section functions serving both directions. ReadOrWriteSettingsIni fetches the records, opens
 * the file and passes both through the sections in a fixed order; IniRW carries the open file, the
 * direction and the user's folder along. Some sections store their record with its setter at once,
 * while records that several sections fill are stored after the last of them. On writing, the file
 * is emptied first and many keys are left out when they hold their default, so a default must mean
 * the same in both directions. Column keys need the headings made by CreateBaseHeadingLists, and
 * menu keys need the object given to SetIniMenuAccess; without these they are passed over.
 */
#include "engine_api/inifileU.h"

#include "components/styledlist/user_and_system_utils.h"
#include "core/devodore_stuff/devodore_indexer_streams.h"
#include "engine_api/settings_copyU.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_selection.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/colour_utils.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_Unicodenew.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/my_types.h"
#include "genpack3/headingsU.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/shortcut.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/locale.h"
#include "platform/win/programs.h"
#include "sharedbuf/sharedbuf.h"
#include "suite/Kvane_error_dlgs_1.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <filesystem>
#include <vector>

namespace kn {

namespace {

// Borrowed, not owned: whoever sets it has to set null again before the object goes. While it is
// null, RWMenus reads the menu keys without applying them.
TIniMenuAccess* g_menus = nullptr;

// The error code form does not throw. A folder that still has something in it is refused by the
// library, and a name that does not exist also gives false, so true means that something was
// really removed.
bool RemoveDir(const UnicodeString& folder) {
    std::error_code error;
    return std::filesystem::remove(Utf16ToUtf8(folder), error) && !error;
}

// Copies of the base headings of the list types with column keys: the word
// list, the key-word list and the zudedevance list.
std::array<std::unique_ptr<TGridHeaderList>, 43> g_base_headings;

// Bound of the scan over menu tags in RWMenus: tags 0 to 224 are looked at, so a command with a
// higher tag would get neither a caption nor a shortcut into the file.
constexpr std::int32_t kMenuTags = 225;
// Also serves as the test for an absolute path in ForceFolderIfValid.
constexpr char16_t kDelimiter = u'/';

// The position is the style number and the name is what the file keeps. Reordering the names would
// make a saved name select another style, and a new name needs kStyleCount raised with it.
const UnicodeString kStyleNames[] = {
    u"Blue",
    u"Pink",
    u"Olive",
    u"Very Light Blue",
    u"Light Blue",
    u"Blue and Grey",
    u"Blue and Yellow",
    u"Silver and Yellow",
    u"Dark Grey and Yellow",
    u"Mid Grey and Yellow",
    u"Light Grey and Yellow",
    u"Grey and Green",
    u"Grey",
};
constexpr std::int32_t kStyleCount = 13;
// Style taken when the file holds a name that is not in kStyleNames. Counting from 0 it is "Silver
// and Yellow", the same one a missing key gives in RWColours.
constexpr std::int32_t kUnknownStyle = 7;

// Cuts the text to N - 1 units, so that a field of 31 takes 30 and still ends in a zero. The whole
// field is zeroed first, which leaves nothing of a longer earlier text behind the new one; for
// that reason text must not be a view into the same field.
template <std::size_t N> void CopyText(char16_t (&field)[N], std::u16string_view text) {
    const std::size_t n = std::min(text.size(), N - 1);
    std::fill(std::begin(field), std::end(field), u'\0');
    std::copy_n(text.data(), n, field);
}
// The bound N comes before the look at the unit, so a field filled to its last unit without a
// closing zero is read whole and not past its end.
template <std::size_t N> UnicodeString TextOf(const char16_t (&field)[N]) {
    std::size_t n = 0;
    while (n < N && field[n] != 0)
        ++n;
    return UnicodeString(field, n);
}

// Empty pieces are kept: "a,,b" gives three items, "a," gives two, and an empty text gives one
// empty item. Callers can therefore count on at least one item, and pairs keep their places when a
// piece is blank.
std::vector<UnicodeString> SplitAt(const UnicodeString& text, char16_t separator) {
    std::vector<UnicodeString> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        items.push_back(text.substr(start, at == UnicodeString::npos ? UnicodeString::npos : at - start));
        if (at == UnicodeString::npos)
            return items;
        start = at + 1;
    }
}

// The inverse of SplitAt with a comma. Nothing is escaped, so an item must hold no comma of its
// own or it would come back as two.
UnicodeString Joined(const std::vector<UnicodeString>& items) {
    UnicodeString text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? u"" : u",") + items[i];
    return text;
}

// The open file, the direction and the user's folder that names are put in
// and taken out of macros against.
struct IniRW {
    // Not owned. When SwitchSettingsIni puts another file in place of this one, the pointer has to
    // be set anew before the next section runs, as ReadOrWriteSettingsIni does.
    TMyMemIniFile* f;
    // True moves values from the file to the fields, false from the fields to the file. The
    // section functions take their direction from here alone.
    bool reading;
    UnicodeString user; // with a trailing delimiter

    UnicodeString Text(std::u16string_view s, std::u16string_view k, std::u16string_view def) const {
        return f->ReadString(s, k, def);
    }
    // The first letter decides, in either case: "yes" and "Y" are true. Another non-empty text
    // such as "1" or "true" counts as false, not as the default, which is for a missing or empty
    // value.
    bool ReadYesNo(std::u16string_view s, std::u16string_view k, bool def) const {
        const UnicodeString v = f->ReadString(s, k, u"");
        if (v.empty())
            return def;
        return UpperCase(v.substr(0, 1)) == u"Y";
    }
    void WriteYesNo(bool value, std::u16string_view s, std::u16string_view k) {
        f->WriteString(s, k, value ? ident_YES : ident_NO);
    }
    // A Boolean byte, written when it differs from the default.
    void YesNo(std::u16string_view s, std::u16string_view k, std::uint8_t& field, bool def) {
        // The byte is compared as a truth value, so a field holding 2 counts as true and equals a
        // default of true. A key left out on writing returns as def on the next reading, which is
        // why one def serves both branches.
        if (reading)
            field = ReadYesNo(s, k, def) ? 1 : 0;
        else if ((field != 0) != def)
            WriteYesNo(field != 0, s, k);
    }
    // A whole number, written when it differs from the default.
    template <class T> void Number(std::u16string_view s, std::u16string_view k, T& field, std::int64_t def) {
        // There is no range check: the number is converted to the type of the field as it stands.
        // Settings that need limits are handled by their callers, as RWTindral does with
        // std::clamp for the characters to save.
        if (reading)
            field = static_cast<T>(f->ReadInteger(s, k, static_cast<std::int32_t>(def)));
        else if (static_cast<std::int64_t>(field) != def)
            f->WriteInteger(s, k, static_cast<std::int32_t>(field));
    }
    // The default is rounded to float before the comparison. A default such as 0.1 has no exact
    // float form, so comparing the field with the double would report a difference and write a key
    // for an unchanged setting.
    void Float(std::u16string_view s, std::u16string_view k, float& field, double def) {
        if (reading)
            field = static_cast<float>(f->ReadFloat(s, k, def));
        else if (field != static_cast<float>(def))
            f->WriteFloat(s, k, field);
    }
    // Text longer than the field is cut by CopyText when read. With an empty default, an empty
    // field leaves no key, and a missing key empties the field again.
    template <std::size_t N>
    void FixedText(std::u16string_view s, std::u16string_view k, char16_t (&field)[N],
                   std::u16string_view def) {
        if (reading)
            CopyText(field, f->ReadString(s, k, def));
        else if (TextOf(field) != def)
            f->WriteString(s, k, TextOf(field));
    }
    // The last argument gives the direction: false puts real folders in place of the macros, and
    // true, used in WriteFolderKey, puts the macros back. Keeping macros in the file lets the
    // user's folder move without breaking the names stored in it.
    UnicodeString Expanded(const UnicodeString& name) const {
        return ConvertedUserFolderInFilename(user, name, false);
    }
    // Only a value found in the file is expanded; def is handed back as it is, so a default
    // containing a macro would still contain it.
    UnicodeString ReadFolderKey(std::u16string_view s, std::u16string_view k, std::u16string_view def) const {
        const UnicodeString v = f->ReadString(s, k, u"");
        return v.empty() ? UnicodeString(def) : Expanded(v);
    }
    void WriteFolderKey(const UnicodeString& name, std::u16string_view s, std::u16string_view k) {
        f->WriteString(s, k, ConvertedUserFolderInFilename(user, name, true));
    }
    // A file name kept in a folder key, written when not empty.
    template <class Get, class Set>
    void FileKey(std::u16string_view s, std::u16string_view k, Get get, Set set) {
        // On reading, set is called even when the key is missing, with an empty name, so a file
        // without the key clears the name held so far. On writing, an empty name leaves no key,
        // which gives the same result at the next reading.
        if (reading)
            set(Trim(ReadFolderKey(s, k, u"")));
        else if (const UnicodeString name = get(); !name.empty())
            WriteFolderKey(name, s, k);
    }
};

// Reading: trimmed, the macros expanded; usable when the folder exists or
// can be made. Writing: the user folder put back as macros; a folder outside
// the user's is made when possible.
bool CheckedFolderSetting(UnicodeString& folder, bool reading, const UnicodeString& user) {
    // The flag is turned round here because the conversion wants true for putting macros in, which
    // is the writing direction. The caller's folder is changed in place and holds macros after a
    // writing call.
    folder = Trim(ConvertedUserFolderInFilename(user, Trim(folder), !reading));
    if (folder.empty())
        return false;
    // A name that begins with "$" after the conversion holds a macro and so lies under the user's
    // folder; making it as it stands would create a folder with the macro's name. Failing to make
    // another folder does not stop the setting from being written, so the result is true either
    // way.
    if (!reading) {
        if (!folder.starts_with(u"$"))
            ForceFolderIfValid(folder);
        return true;
    }
    // The last test looks at the disk once more after the folder was made, so success rests on the
    // folder being there and not on what the making reported. A relative name passes only if it
    // exists already, since ForceFolderIfValid refuses to make it.
    const bool usable = (DirectoryExists(folder) || ForceFolderIfValid(folder)) && DirectoryExists(folder);
    if (!usable)
        AddToLogFile(Format(u"folder %s not found", {folder}));
    return usable;
}

// Checks that there is a name, not that the file exists: a file still to be created passes. The
// name is changed in place to its trimmed and expanded form, so callers should use it after the
// call.
bool CheckedFileSetting(UnicodeString& name, const UnicodeString& user) {
    name = Trim(ConvertedUserFolderInFilename(user, Trim(name), false));
    if (name.empty())
        return false;
    // user ends in a delimiter, which keeps a neighbouring folder from matching: with user
    // "/home/ann/" the name "/home/anna/x" counts as outside. For a name outside the user's folder
    // the parent folder is made when possible, and a failure there does not refuse the name.
    if (!name.starts_with(user))
        ForceFolderIfValid(ExtractFileDir(name));
    return true;
}

// ---------------------------------------------------------------------------
// Sections

void RWNetwork(IniRW& rw, UnicodeString& network_folder) {
    // Called for reading alone, before the other sections, because the folder it hands back may
    // lead to another settings file. An empty folder means that nothing was specified, and the
    // caller then chooses. The help mode set for a network is provisional: RWGeneral reads the
    // "help access" key afterwards and may change it.
    const std::u16string_view s = u"NETWORK";
    const bool network = Network_Copy();
    AddToLogFile(network ? u"network drive" : u"local installation");
    if (network) {
        SetInstructionsFolder(
            rw.Text(s, u"instructions folder", ExcludeTrailingPathDelimiter(ProgramFolder())).c_str());
        SetKNHelpAccessMode(1);
    }
    network_folder = Trim(rw.Text(s, u"network-read/write folder", u""));
}

void RWGeneral(IniRW& rw, TKNStartupOptions& opts) {
    const std::u16string_view s = u"GENERAL";
    const bool network = Network_Copy();
    if (rw.reading) {
        global_never_warn_about_slow_network_read =
            rw.ReadYesNo(s, u"never warn about slow network read", false);
        const UnicodeString check = rw.Text(s, u"check for updates", u"weekly");
        // The text becomes a number: "never" 3, "weekly" 1, "monthly" 2 and anything else 0, so
        // "when starting KN" as written below gives 0. A missing key reads as "weekly" and gives
        // 1. On a network the result is replaced by 3 whatever the file says.
        std::uint8_t frequency = check == u"never" ? 3 : check == u"weekly" ? 1 : check == u"monthly" ? 2 : 0;
        SetUpdateCheckFrequency(network ? 3 : frequency);
        // On a network the key lives in the NETWORK section and defaults to "URL", otherwise in
        // GENERAL with "CHM"; the writing branch picks its section by the same test. A text that
        // is neither of the two leaves the mode as it was.
        const UnicodeString help =
            rw.Text(network ? u"NETWORK" : s, u"help access", network ? u"URL" : u"CHM");
        if (help == u"CHM")
            SetKNHelpAccessMode(0);
        else if (help == u"URL")
            SetKNHelpAccessMode(1);
    } else {
        // Frequency 1 falls to the default branch and leaves no key, since a missing key is read
        // as "weekly".
        switch (GetUpdateCheckFrequency()) {
        case 0:
            rw.f->WriteString(s, u"check for updates", u"when starting KN");
            break;
        case 2:
            rw.f->WriteString(s, u"check for updates", u"monthly");
            break;
        case 3:
            rw.f->WriteString(s, u"check for updates", u"never");
            break;
        default:
            break;
        }
        rw.f->WriteString(network ? u"NETWORK" : s, u"help access",
                          GetKNHelpAccessMode() == 0 ? u"CHM" : u"URL");
    }
    rw.YesNo(s, u"remember screen position", opts.RememberKNPosition, true);
    rw.YesNo(s, u"restore last file", opts.RetrieveLastFile, false);
    rw.YesNo(s, u"show help automatically", opts.ShowHelp, false);
    if (rw.reading) {
        opts.ShowToolbar = rw.ReadYesNo(s, u"show toolbar", false);
        SetMenuItemChecked(81, opts.ShowToolbar != 0);
        opts.ShowStatusbar = rw.ReadYesNo(s, u"show statusbar", true);
        SetMenuItemChecked(80, opts.ShowStatusbar != 0);
        // The values 2 to 4 select the menu items 105 down to 103, for example 107 - 3 = 104.
        // Another number, including the 0 of a missing key, leaves both the menu and the display
        // setting alone.
        const std::int32_t percentages = rw.f->ReadInteger(s, u"show percentages in columns", 0);
        if (percentages >= 2 && percentages <= 4) {
            SetMenuItemChecked(107 - percentages, true);
            SetDisplayWordsPerMillion(static_cast<std::uint8_t>(percentages));
        }
        SetRememberSortRow(rw.ReadYesNo(s, u"remember sort row", true));
        // Numbers outside 0 to 6 are ignored rather than clamped, so the option keeps the value it
        // had.
        const std::int32_t format = rw.f->ReadInteger(s, u"open or save format", 0);
        if (format >= 0 && format <= 6)
            SetOpenAndSaveDialogOption(static_cast<std::uint8_t>(format));
    } else {
        if (opts.ShowToolbar)
            rw.WriteYesNo(GetMenuItemChecked(81), s, u"show toolbar");
        if (!opts.ShowStatusbar)
            rw.WriteYesNo(GetMenuItemChecked(80), s, u"show statusbar");
        const std::uint8_t percentages = GetDisplayWordsPerMillion();
        if (percentages == 3 || percentages == 4)
            rw.f->WriteInteger(s, u"show percentages in columns", percentages);
        if (!GetRememberSortRow())
            rw.WriteYesNo(false, s, u"remember sort row");
        if (GetOpenAndSaveDialogOption() != 0)
            rw.f->WriteInteger(s, u"open or save format", GetOpenAndSaveDialogOption());
    }
    // Runs in both directions. On writing, the record goes back as it was fetched, because the
    // helpers then change the file and not the fields.
    SetStartupOptions(opts);
}

// INT_MAX as the default of the upper limits means no limit in practice, so a maximum nobody has
// set leaves no key in the file.
void RWCharGrams(IniRW& rw, TCharGramSettings& c) {
    const std::u16string_view s = u"CHARGRAMS";
    rw.YesNo(s, u"omit chargrams with few contexts", c.hide_low_context_chargrams, true);
    rw.Number(s, u"min. freq.", c.minimum_Frequency, 2);
    rw.Number(s, u"max. freq.", c.maximum_Frequency, INT_MAX);
    rw.Number(s, u"min. texts", c.minimum_texts, 1);
    rw.Number(s, u"max. texts", c.maximum_texts, INT_MAX);
    rw.Number(s, u"min. characters", c.minimum_chars, 3);
    rw.Number(s, u"max. characters", c.maximum_chars, 3);
    rw.Number(s, u"min. context occurrences", c.minimum_context_occurrences, 3);
    rw.Number(s, u"max. context words", c.maximum_context_words, 20);
    rw.Number(s, u"min. pattern frequency", c.min_pattern_freq, 2);
    rw.YesNo(s, u"word-initial", c.word_positions[0], true);
    rw.YesNo(s, u"word-medial", c.word_positions[1], true);
    rw.YesNo(s, u"word-final", c.word_positions[2], true);
    rw.YesNo(s, u"include punctuation", c.use_punctuation, false);
    rw.YesNo(s, u"include digits", c.use_digits, false);
    rw.YesNo(s, u"ignore word-positions", c.merge_word_positions, false);
    SetCharGramSettings(c);
}

// Gives a flat list of name and threshold in turn for the procedures that are switched on, in the
// order of their numbers. RWConcgram takes the list apart again two items at a time; with none
// switched on the text is empty.
UnicodeString ProceduresText(const TConcgramMutualChecks& m) {
    std::vector<UnicodeString> items;
    for (std::int32_t i = 0; i < kRelationshipStatsCount; ++i)
        if (m.proc_settings[i].do_it) {
            items.push_back(RelationshipAsString(i));
            items.push_back(FloatToStr(m.proc_settings[i].threshold));
        }
    return Joined(items);
}

void RWConcgram(IniRW& rw, TConcgramSettings& c, TConcgramMutualChecks& m) {
    const std::u16string_view s = u"KNCONCGRAM";
    rw.YesNo(s, u"show concgrams as tree", c.displayAsTree, true);
    rw.YesNo(s, u"always show concgrams by frequency", c.sort_by_frequency, true);
    // Built from the same name function that the reading loop compares with, so the default is
    // recognised even if the name of the procedure changes.
    const UnicodeString default_procedures = RelationshipAsString(RelatStat_MI) + u",3.0";
    if (rw.reading) {
        // One character is kept: the first of the value, or a tab when the value is empty.
        const UnicodeString separator = rw.Text(s, u"clipboard separator", u"\t");
        c.separator = separator.empty() ? u'\t' : separator[0];
        const auto items =
            SplitAt(rw.Text(s, u"concgram procedures and thresholds", default_procedures), u',');
        // Items are taken in pairs, and i + 1 in the bound drops a last name that has no
        // threshold. A pair counts when the name is known and the threshold is a number. The loop
        // switches procedures on and never off, so those missing from the key keep the state they
        // had in the fetched record.
        for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
            double threshold = 0;
            for (std::int32_t stat = 0; stat < kRelationshipStatsCount; ++stat)
                if (Trim(items[i]) == RelationshipAsString(stat) && !Trim(items[i + 1]).empty() &&
                    TryStrToFloat(Trim(items[i + 1]), threshold)) {
                    m.proc_settings[stat].do_it = 1;
                    m.proc_settings[stat].threshold = static_cast<float>(threshold);
                }
        }
    } else {
        if (c.separator != u'\t')
            rw.f->WriteString(s, u"clipboard separator", UnicodeString(1, c.separator));
        const UnicodeString procedures = ProceduresText(m);
        if (!procedures.empty())
            rw.f->WriteString(s, u"concgram procedures and thresholds", procedures);
    }
    rw.YesNo(s, u"process all words in concgram", m.test_all_words, false);
    SetConcgramSettings(c);
    SetConcgramMutualChecks(m);
}

void RWMedia(IniRW& rw, TMediaParseRec& media) {
    const std::u16string_view s = u"MEDIA FILES";
    rw.Float(s, u"media files grow/shrink by", media.grow_by, 1.5);
    rw.Number(s, u"media default duration", media.default_duration, 10);
    rw.FixedText(s, u"marker of start of filename", media.start_of_filename, u"");
    rw.FileKey(
        s, u"media file containing lookup table", [&] { return TextOf(media.file_containing_lookup_table); },
        [&](const UnicodeString& name) { CopyText(media.file_containing_lookup_table, name); });
    // Given with the real user folder and no macro, because the folder in the record is held
    // expanded too and the two are compared below when writing.
    const UnicodeString default_folder = rw.user + u"KN_downloads";
    if (rw.reading) {
        // A folder that neither exists nor can be made is not taken: the record and the shared
        // download folder then keep their earlier values.
        UnicodeString folder = rw.Text(s, u"media folder", default_folder);
        if (CheckedFolderSetting(folder, true, rw.user)) {
            CopyText(media.media_folder, folder);
            SetDownloadMediaFolder(folder.c_str());
        }
    } else if (UnicodeString folder = TextOf(media.media_folder);
               !folder.empty() && folder != default_folder) {
        // Puts macros into folder, so the comparison with default_folder has to come before it;
        // afterwards the texts would differ even for the default folder.
        CheckedFolderSetting(folder, false, rw.user);
        rw.f->WriteString(s, u"media folder", folder);
    }
    rw.Number(s, u"media filename location method", media.filename_location_method, 1);
    rw.FixedText(s, u"marker of duration", media.duration_marker, u"");
    rw.FixedText(s, u"marker of where to start playing", media.start_marker, u"");
    // Six entries of up to ten characters, each in eleven units.
    constexpr std::size_t kEntry = 11;
    // The extensions lie in one array, entry i starting at unit 11 * i: ".mp3,.wav,.mp4" fills
    // units from 0, 11 and 22. The array is zeroed before the entries are copied, so a shorter
    // list leaves no old ones behind; a seventh item and those after it are dropped.
    if (rw.reading) {
        const auto items = SplitAt(rw.Text(s, u"media filename extensions", u".mp3,.wav,.mp4"), u',');
        std::fill(std::begin(media.filename_extensions), std::end(media.filename_extensions), u'\0');
        for (std::size_t i = 0; i < items.size() && i < 6; ++i) {
            UnicodeString item = items[i];
            // Accepts the form "*.mp3" as well and keeps ".mp3" of it.
            if (item.starts_with(u"*"))
                item.erase(0, 1);
            // At most ten units are copied, so the eleventh stays zero and separates the entry
            // from the next one.
            item = Trim(item).substr(0, kEntry - 1);
            std::copy(item.begin(), item.end(), media.filename_extensions + i * kEntry);
        }
    } else {
        std::vector<UnicodeString> items;
        for (std::size_t i = 0; i < 6; ++i) {
            const char16_t* entry = media.filename_extensions + i * kEntry;
            // The search stops at the end of the entry, so an entry without a closing zero would
            // not run into its neighbour.
            const UnicodeString item(entry, std::find(entry, entry + kEntry, u'\0'));
            if (!item.empty())
                items.push_back(item);
        }
        rw.f->WriteString(s, u"media filename extensions", Joined(items));
    }
    SetMediaMarkers(media);
}

void RWPrinting(IniRW& rw, TKNPrintIniPreferences& p) {
    const std::u16string_view s = u"PRINTING";
    rw.YesNo(s, u"monochrome", p.monochrome, false);
    rw.Number(s, u"print orientation", p.orientation, 0);
    // The default depends on the user's locale. A file written while the units matched that
    // default has no key, and read under another locale it gives the units of that locale.
    rw.Number(s, u"print units", p.units, UserDefaultMeasurements(UserDefaultLCID()));
    // One key for each margin, in the order of MarginInches: "print margin L" is entry 0 and
    // "print margin B" entry 3.
    const char16_t letters[] = u"LRTB";
    for (int i = 0; i < 4; ++i)
        rw.Float(s, u"print margin " + UnicodeString(1, letters[i]), p.MarginInches[i], 1.0);
    rw.FixedText(s, u"print header", p.Header, u"");
    rw.FixedText(s, u"print footer", p.Footer, u"");
    SetPrinterPrefs(p);
}

// ---------------------------------------------------------------------------
// Colours

const std::u16string_view kRulerKeys[] = {
    u"plot marks",       u"",        u"ruler marks", u"margins",     u"wordcloud shapes",
    u"wordcloud window", u"matched", u"joined",      u"marked head", u"marked member"};
// One key for each entry of TPercentColourRanges, matched by position. RWColours loops over the
// size of that record, so there must be at least as many keys here as it has entries.
const std::u16string_view kPercentKeys[] = {u"percentages 0-33", u"percentages 34-67", u"percentages 68-85",
                                            u"percentages 86-100"};
// The position is the colour number passed to GetWordHandling1Colour and SetWordHandling1Colour.
// RWColours counts to 12, which is the number of keys, so both have to change together.
const std::u16string_view kSingleColourKeys[] = {
    u"timeline hits line",     u"timeline hits blob",     u"timeline quantity line",
    u"timeline quantity blob", u"timeline quantity fill", u"timeline year divider",
    u"timeline horiz divider", u"sort_triangle",          u"wont_fit",
    u"gradient_start",         u"gradient_end",           u"unused"};
// The position is the role number that RWWordHandlingStyle is called with, 0 to 11. Changing the
// order would give saved colours to other roles.
const std::u16string_view kRoleKeys[] = {u"normal text",
                                         u"highlighted",
                                         u"tags",
                                         u"search word",
                                         u"main sort word",
                                         u"second sort word",
                                         u"third sort word",
                                         u"context word",
                                         u"deleted",
                                         u"most frequent collocate",
                                         u"viewing texts zuruvizo",
                                         u"viewing texts"};

// A known colour name's colour; false for an unknown name.
bool ColourNamed(const UnicodeString& name, TColor& colour) {
    // For an unknown name colour is left untouched, so a misspelt value in the file keeps the
    // colour in force instead of replacing it.
    const TColor c = ColourOfAMyColourArrayName(Trim(name));
    if (c == kUnsetColour)
        return false;
    colour = c;
    return true;
}

// One key describes one role as a list of typefaces and colours. It is written only when something
// differs from the default of the style, and then in full, so the reader finds each item at its
// fixed place.
void RWWordHandlingStyle(IniRW& rw, std::int32_t style, std::int32_t role) {
    const std::u16string_view s = u"COLOURS";
    const std::u16string_view k = kRoleKeys[role];
    if (rw.reading) {
        const UnicodeString value = rw.Text(s, k, u"");
        if (value.empty())
            return;
        const auto items = SplitAt(value, u',');
        // Items 0 and 1 are the normal and the highlighted typeface, items 2 to 5 the colour types
        // 0 to 3, and further ones are ignored. An item that names no known colour is skipped
        // without shifting the others, since the place in the list decides the type.
        for (std::size_t i = 0; i < items.size() && i < 6; ++i) {
            if (i < 2) {
                SetWordHandling4Typeface(style, role, FontStyleFromText(items[i]), i == 1);
            } else if (TColor colour = 0; ColourNamed(items[i], colour)) {
                SetWordHandling4Colour(style, role, static_cast<TMyCanvasColourTypes>(i - 2), colour);
            }
        }
        return;
    }
    TMyCanvasColourRecAndTypeface now{}, factory{};
    GetWordHandling4ColourRecAndTypeface(style, role, now);
    GetWordHandling4ColourRecAndTypefaceDEFAULT(style, role, factory);
    if (now.default_typeface.bits[0] == factory.default_typeface.bits[0] &&
        now.highlight_typeface.bits[0] == factory.highlight_typeface.bits[0] &&
        std::equal(std::begin(now.colourset.colours), std::end(now.colourset.colours),
                   std::begin(factory.colourset.colours)))
        return;
    // The two typefaces come first and the colours after them in the order of the array, which is
    // the order the reading loop expects. FontStyleText gives "[]" for a plain face, so the first
    // two places are never blank.
    std::vector<UnicodeString> items{FontStyleText(now.default_typeface),
                                     FontStyleText(now.highlight_typeface)};
    for (const TColor colour : now.colourset.colours)
        items.push_back(NameOfAMyColourArrayColour(colour));
    rw.f->WriteString(s, k, Joined(items));
}

void RWColours(IniRW& rw) {
    const std::u16string_view s = u"COLOURS";
    std::int32_t style = GetCurrentTMSStyle();
    if (rw.reading) {
        const UnicodeString name = rw.Text(s, u"general colour style", u"Silver and Yellow");
        // Stays in force when no name in the table matches. The comparison is exact, including
        // upper and lower case.
        style = kUnknownStyle;
        for (std::int32_t i = 0; i < kStyleCount; ++i)
            if (kStyleNames[i] == name)
                style = i;
        Global_TMSStyle = static_cast<TTMSStyleNumber>(style);
        SetCurrentTMSStyle(static_cast<std::uint8_t>(style));
        // Must come before the records below are fetched and the keys read: the file holds the
        // chosen colours, which are laid over what the reset leaves. Resetting later would undo
        // them.
        ResetToDefaultColours(style);
    } else {
        // A style number beyond the table is written as the last name, which keeps the index
        // within the 13 names.
        rw.f->WriteString(s, u"general colour style", kStyleNames[std::min(style, kStyleCount - 1)]);
    }
    TRulerPlotWordCloudColoursRec ruler{};
    GetRulerPlotWordCloudFeatures(ruler);
    // At least two divisions are kept, so a 0 or 1 in the file becomes 2. A missing key gives 8.
    if (rw.reading)
        ruler.plot_divisions = std::max(2, rw.f->ReadInteger(s, u"ruler divisions", 8));
    else
        rw.f->WriteInteger(s, u"ruler divisions", ruler.plot_divisions);
    for (std::size_t i = 0; i < std::size(kRulerKeys); ++i) {
        // The empty key marks an entry of the colours array that has no setting in the file; it
        // holds the place so that the keys after it keep their index.
        if (kRulerKeys[i].empty())
            continue;
        if (rw.reading) {
            TColor colour = 0;
            if (ColourNamed(rw.Text(s, kRulerKeys[i], u""), colour))
                ruler.colours[i] = colour;
        } else if (ruler.colours[i] != 0) {
            rw.f->WriteString(s, kRulerKeys[i], NameOfAMyColourArrayColour(ruler.colours[i]));
        }
    }
    SetRulerPlotWordCloudFeatures(ruler);

    TPercentColourRanges bands{};
    GetPercentColourRanges(bands);
    for (std::size_t i = 0; i < bands.size(); ++i) {
        // A band whose colour is zero is passed over in both directions: it gets no key, and a key
        // in the file does not set it.
        if (bands[i] == 0)
            continue;
        if (!rw.reading)
            rw.f->WriteString(s, kPercentKeys[i], NameOfAMyColourArrayColour(bands[i]));
        else if (TColor colour = 0; ColourNamed(rw.Text(s, kPercentKeys[i], u""), colour))
            bands[i] = colour;
    }
    if (rw.reading)
        SetPercentColourRanges(bands);

    TWordCloudSettingsRec cloud{};
    GetWordCloudSettings(cloud);
    const std::u16string_view shapes[] = {u"rectangle", u"rounded rectangle", u"circle"};
    if (rw.reading) {
        // Shapes are numbered from 1 in the record, so "circle", at index 2, is stored as 3, and 0
        // leaves no key. A missing or unknown name leaves the shape of the fetched record as it
        // is.
        const UnicodeString shape = rw.Text(s, u"word cloud background shape", u"");
        for (std::uint8_t i = 0; i < 3; ++i)
            if (shape == shapes[i])
                cloud.background_shape = static_cast<std::uint8_t>(i + 1);
    } else if (cloud.background_shape != 0) {
        rw.f->WriteString(s, u"word cloud background shape",
                          cloud.background_shape <= 3 ? shapes[cloud.background_shape - 1] : u"");
    }
    rw.YesNo(s, u"word clouds frequency coloured", cloud.freq_related_colours, true);
    rw.YesNo(s, u"background filled", cloud.wc_round_rect_no_pen, true);
    SetWordCloudSettings(cloud);

    // These colours belong to the style settled at the top, so they are read, compared and stored
    // under that number. Only a departure from the default of that style gets a key.
    for (std::int32_t i = 0; i < 12; ++i) {
        if (rw.reading) {
            if (TColor colour = 0; ColourNamed(rw.Text(s, kSingleColourKeys[i], u""), colour))
                SetWordHandling1Colour(style, i, colour);
        } else if (const TColor colour = GetWordHandling1Colour(style, i);
                   colour != GetWordHandling1ColourDEFAULT(style, i)) {
            rw.f->WriteString(s, kSingleColourKeys[i], NameOfAMyColourArrayColour(colour));
        }
    }
    for (std::int32_t role = 0; role < 12; ++role)
        RWWordHandlingStyle(rw, style, role);
}

// ---------------------------------------------------------------------------
// Folders and mark-up

void RWToolFolders(IniRW& rw) {
    const std::u16string_view s = u"FOLDERS";
    const UnicodeString macro_user = u"$userdir" + UnicodeString(1, kDelimiter);
    // def is in macro form. On reading, CheckedFolderSetting expands it before it is stored; on
    // writing, the same call turns the current folder into macro form, so the comparison with def
    // is between like forms and an unchanged folder leaves no key. A folder that is not usable is
    // not stored, and the earlier one stays.
    auto one = [&](std::u16string_view key, const UnicodeString& def, const char16_t* current, auto store) {
        UnicodeString folder = rw.reading ? rw.Text(s, key, def) : UnicodeString(current);
        if (!CheckedFolderSetting(folder, rw.reading, rw.user))
            return;
        if (rw.reading)
            store(folder);
        else if (folder != def)
            rw.f->WriteString(s, key, folder);
    };
    one(u"texts", macro_user + u"texts", GetDefaultTextFolder(), [](const UnicodeString& folder) {
        SetDefaultFolder(5, folder.c_str());
        SetDefaultTextFolder(folder.c_str());
    });
    // The tool's name is both the key and the default folder under the user's folder. Renaming a
    // tool would therefore leave its saved folder unread.
    for (const std::int32_t tool : {0, 1, 2, 3, 4, 5, 7, 8, 9, 12, 13}) {
        const UnicodeString name = Tool_Name(tool);
        one(name, macro_user + name, GetDefaultFolder(tool),
            [tool](const UnicodeString& folder) { SetDefaultFolder(tool, folder.c_str()); });
    }
}

// The position is the number held in tag_visibility. Entry 1 is the default, which is why 1 leaves
// no key on writing.
const std::u16string_view kTagVisibilityTexts[] = {u"words, no tags", u"tags as prefix to words",
                                                   u"tags as suffix to words", u"tags only, no words"};

void RWMarkUp(IniRW& rw, TTextsett_rec32& ts) {
    const std::u16string_view s = u"MARK-UP";
    rw.Number(s, u"Tindral tag treatment", ts.Tindral_tag_Handling.treatment, 0);
    // The span is raised to at least 10 when read; a missing key gives 500, and 500 is not
    // written.
    if (rw.reading)
        SetIgnoreTagsSpan(std::max(10, rw.f->ReadInteger(s, u"tag search span", 500)));
    else if (GetIgnoreTagsSpan() != 500)
        rw.f->WriteInteger(s, u"tag search span", GetIgnoreTagsSpan());
    if (rw.reading) {
        // A missing key yields the text of entry 1 and so the value 1, while a text that matches
        // none of the four ends as 0, set before the loop.
        const UnicodeString text = rw.Text(s, u"tag visibility", kTagVisibilityTexts[1]);
        ts.tag_visibility = 0;
        for (std::uint8_t i = 0; i < 4; ++i)
            if (text == kTagVisibilityTexts[i])
                ts.tag_visibility = i;
    } else if (ts.tag_visibility != 1 && ts.tag_visibility < 4) {
        rw.f->WriteString(s, u"tag visibility", kTagVisibilityTexts[ts.tag_visibility]);
    }
    rw.Number(s, u"Voxtal tag treatment", ts.Devodore_tag_treatment, 0);
    rw.FileKey(
        s, u"tags to exclude filename", [] { return UnicodeString(GetTagsToExcludeFilename()); },
        [](const UnicodeString& name) { SetTagsToExcludeFilename(name.c_str()); });
    // Despite its plain key this is the file of tags to include, next to the ones to exclude and
    // to translate. Renaming the key would lose the setting in files already saved.
    rw.FileKey(
        s, u"Filename", [] { return UnicodeString(GetTagsToIncludeFilename()); },
        [](const UnicodeString& name) { SetTagsToIncludeFilename(name.c_str()); });
    // The value is compared in its text form, so it must turn back into exactly "<*>" to count as
    // the default and be left out.
    if (rw.reading)
        ts.ignore_tags = StringToIgnoreTag(Trim(rw.Text(s, u"tags to ignore", u"<*>")));
    else if (const UnicodeString tags = IgnoreTagToString(ts.ignore_tags); tags != u"<*>")
        rw.f->WriteString(s, u"tags to ignore", tags);
    rw.FileKey(
        s, u"tags to translate filename", [] { return UnicodeString(GetTagsToTranslateFilename()); },
        [](const UnicodeString& name) { SetTagsToTranslateFilename(name.c_str()); });
    if (rw.reading)
        SetEndOfDocHeader(rw.Text(s, u"HTML/XML header end", u"").c_str());
    else if (const UnicodeString end = GetEndOfDocHeader(); !end.empty())
        rw.f->WriteString(s, u"HTML/XML header end", end);
}

void RWTextCharacteristics(IniRW& rw, TTextsett_rec32& ts) {
    const std::u16string_view s = u"TEXT CHARACTERISTICS";
    // Segments come in pairs: an even distance from the first is a start, an odd one an end.
    // Distance 1, the end of the first pair, is the one whose default is "auto"; the others
    // default to no marker.
    for (Ttext_segments segment = kFirstTextSegment; segment <= kLastTextSegment; ++segment) {
        const bool start = (segment - kFirstTextSegment) % 2 == 0;
        const UnicodeString key =
            Format(start ? u"start of %s marker" : u"end of %s marker", {TextSegmentsNoun(segment)});
        const bool sentence_end = segment == kFirstTextSegment + 1;
        TText_segment_rec& marker = ts.standard_markers[segment - kFirstTextSegment];
        if (rw.reading) {
            const UnicodeString value = rw.Text(s, key, sentence_end ? u"auto" : u"");
            // Cleared first so that no flag or text of the earlier marker remains. The value
            // "auto" sets the flag and is also passed on as marker text. CopyText cuts longer
            // markers to the size of the field.
            marker = TText_segment_rec{};
            marker.auto_process = value == u"auto";
            CopyText(marker.marker, EncodedCRLFTAB(value));
        } else if (const UnicodeString text = TextOf(marker.marker); !text.empty()) {
            // Line ends and tabs are turned into readable codes here, because an ini value has to
            // stay on one line; EncodedCRLFTAB undoes this on reading.
            rw.f->WriteString(s, key, EncodedCRLFTABToReadableStr(text));
        } else if (sentence_end) {
            rw.f->WriteString(s, key, u"auto");
        }
    }
    if (rw.reading)
        SetDefaultTextSpecs(rw.Text(s, u"default text file specifications", u"*.*").c_str());
    else if (const UnicodeString specs = GetDefaultTextSpecs(); specs != u"*.*")
        rw.f->WriteString(s, u"default text file specifications", specs);
}

// ---------------------------------------------------------------------------
// Tool sections

UnicodeString ToolSection(std::int32_t tool) {
    // The section is named after the tool in capitals, so section and tool name have to stay in
    // step for saved files to be read.
    return UpperCase(Tool_Name(tool));
}

// The tool's list settings, held while its section is handled.
struct ToolLists {
    TStoplistSettingsRec stop{};
    TMatchListSettingsRec match{};
    TLemmaListSettingsRec lemma{};
};

// Fetches the three list records into lists and changes them there without storing them. The
// caller goes on to alter lists.stop in some sections and must finish with
// ApplyListCaseSensitivity, or what was read is lost. The file names below go straight to their
// setter instead.
void RWListCaseSensitivity(IniRW& rw, std::int32_t tool, ToolLists& lists) {
    const UnicodeString s = ToolSection(tool);
    lists.stop = GetStopListSettings(tool);
    GetMatchListSettings(tool, lists.match);
    lists.lemma = GetLemmaListSettings(tool);
    struct Key {
        std::u16string_view key;
        // A reference into the caller's lists, so assigning through the table changes the records
        // themselves.
        std::uint8_t& field;
    };
    const Key keys[] = {{u"stoplist is case sensitive", lists.stop.case_sensitivity},
                        {u"matchlist is case sensitive", lists.match.case_sensitivity},
                        {u"lemmalist is case sensitive", lists.lemma.case_sensitivity}};
    for (const Key& k : keys) {
        if (rw.reading)
            k.field = BooleanToCaseSensitivity(rw.ReadYesNo(s, k.key, false));
        else if (k.field != 0)
            rw.WriteYesNo(true, s, k.key);
    }
    // The position is the kind number given to GetLemmaMatchStopFilename and its setter.
    const std::u16string_view files[] = {u"lemma match list file", u"match list file", u"stop list file",
                                         u"relation word file"};
    for (std::int32_t kind = 0; kind < 4; ++kind)
        rw.FileKey(
            s, files[kind], [&] { return UnicodeString(GetLemmaMatchStopFilename(tool, kind)); },
            [&](const UnicodeString& name) { SetLemmaMatchStopFilename(tool, kind, name.c_str()); });
}

// Has to follow the last change to lists in a section, as it stores each record whole. On writing
// it puts back what was fetched.
void ApplyListCaseSensitivity(std::int32_t tool, const ToolLists& lists) {
    SetStopListSettings(tool, lists.stop);
    SetMatchListSettings(tool, lists.match);
    SetLemmaListSettings(tool, lists.lemma);
}

// Does nothing until CreateBaseHeadingLists has run, because the key is made from the heading's
// text.
void RWShowColumnKeys(IniRW& rw, TKorvaneList list_type, const UnicodeString& s) {
    const TGridHeaderList* headings = g_base_headings[list_type].get();
    if (headings == nullptr)
        return;
    // Columns 0 and 1 get no key, and 20 is the last one considered. With 12 headings the loop
    // covers columns 2 to 11; with two or fewer it does not run.
    for (std::int32_t column = 2; column <= std::min(20, headings->Count() - 1); ++column) {
        const UnicodeString key = u"show " + headings->GetColumnName(column) + u" column";
        if (rw.reading)
            SetDefaultColumnVisible(list_type, column, rw.ReadYesNo(s, key, true));
        else if (!GetDefaultColumnVisible(list_type, column))
            rw.WriteYesNo(false, s, key);
    }
}

// The position is the option's number in its set, here and in kHideNames. The names must be lower
// case, because RWConcDisplayKey lowers each item before comparing.
const std::u16string_view kDisplayNames[] = {u"hide tagfile tags", u"hide words", u"cut spaces",
                                             u"sentence only", u"tag_string only"};
const std::u16string_view kHideNames[] = {u"hide undefined tags", u"hide sentence tags",
                                          u"hide paragraph tags", u"hide heading tags", u"hide section tags"};

// Two sets share this one key; their names differ, so an item finds its own set. Reading adds
// options and removes none, so those already in the record stay on. A missing key gives one empty
// item, which matches no name.
void RWConcDisplayKey(IniRW& rw, TConcSettingsRec32& c, const UnicodeString& s) {
    const std::u16string_view k = u"default zudedevance display";
    if (rw.reading) {
        for (const UnicodeString& item : SplitAt(rw.Text(s, k, u""), u',')) {
            const UnicodeString name = LowerCase(Trim(item));
            for (std::uint8_t i = 0; i < 5; ++i) {
                if (name == kDisplayNames[i])
                    c.conc_display_setting.Include(static_cast<TConc_display_options>(i));
                if (name == kHideNames[i])
                    c.hideOptions.Include(static_cast<THideOptions>(i));
            }
        }
        return;
    }
    std::vector<UnicodeString> names;
    for (std::uint8_t i = 0; i < 5; ++i)
        if (c.conc_display_setting.Contains(static_cast<TConc_display_options>(i)))
            names.emplace_back(kDisplayNames[i]);
    for (std::uint8_t i = 0; i < 5; ++i)
        if (c.hideOptions.Contains(static_cast<THideOptions>(i)))
            names.emplace_back(kHideNames[i]);
    if (!names.empty())
        rw.f->WriteString(s, k, Joined(names));
}

// Why a pair read from the file is not taken (empty when it is).
using TPairRefusal = UnicodeString (*)(std::int32_t first, std::int32_t second);

// Two numbers in one key, written when either differs from its default. The pair is taken or left
// as a whole: with no value, no separator or a refusal, both fields keep what they had. The
// refusal check is optional and runs before anything is assigned.
template <class T>
void RWPair(IniRW& rw, const UnicodeString& s, std::u16string_view k, T& first, T& second, char16_t separator,
            std::int32_t written_unless_first, std::int32_t written_unless_second,
            TPairRefusal refusal_of = nullptr) {
    if (rw.reading) {
        const UnicodeString value = rw.Text(s, k, u"");
        std::int32_t a = first, b = second;
        if (!value.empty() && ParseTwoNumbers(value, separator, a, b)) {
            if (refusal_of != nullptr)
                if (const UnicodeString refusal = refusal_of(a, b); !refusal.empty()) {
                    // The reason goes to the run log together with section, key and value, so the
                    // user can find the line that was not taken.
                    AddToLogFile(Format(u"[%s] %s=%s: %s", {s, UnicodeString(k), value, refusal}));
                    return;
                }
            first = static_cast<T>(a);
            second = static_cast<T>(b);
        }
    } else if (first != written_unless_first || second != written_unless_second) {
        rw.f->WriteString(s, k, TwoNumsText(first, second, separator));
    }
}

void RWSearchWord(IniRW& rw, const UnicodeString& s, std::u16string_view k, Tsearch_word32& word) {
    if (rw.reading) {
        const UnicodeString value = rw.Text(s, k, u"");
        // An empty value leaves the word of the record alone instead of clearing it.
        if (!value.empty())
            StringToSearch_word_type32(value, word);
    } else if (const UnicodeString value = Search_word_type32ToString(word); !value.empty()) {
        rw.f->WriteString(s, k, value);
    }
}

// Handles the tool's lists, its own record and several settings that have separate getters and
// setters. The lists are fetched first and stored near the end, because the stop list flag read in
// between belongs to them.
void RWTindral(IniRW& rw, TConcSettingsRec32& c) {
    const std::int32_t tool = tt_tindral;
    const UnicodeString s = ToolSection(tool);
    ToolLists lists;
    RWListCaseSensitivity(rw, tool, lists);
    RWShowColumnKeys(rw, lt_zudedevance_list, s);
    rw.YesNo(s, u"tindral stop list file affects search-words too", lists.stop.StoplistOnSWToo, false);
    RWSearchWord(rw, s, u"search word", c.zudedevance_word);
    RWSearchWord(rw, s, u"excluding", c.exclusion_word);
    RWSearchWord(rw, s, u"context word", c.zudedevance_context_word);
    rw.Number(s, u"max. zudedevance entries wanted", c.entries_wanted_per_sw, INT_MAX - 1);
    RWConcDisplayKey(rw, c, s);
    if (rw.reading) {
        // The width goes through a 16-bit number, and 1 is the slot of this column; the sections
        // of the other two tools use slots 2 and 0 for theirs.
        SetBaseHeadingsWidth(1, static_cast<std::int16_t>(
                                    rw.f->ReadInteger(s, u"width (print units) of zudedevance column", 5)));
        SetConcSaveAsSeparateColumns(rw.ReadYesNo(s, u"zudedevance column separated in XLSX", false));
    } else {
        if (GetBaseHeadingsWidth(1) != 5)
            rw.f->WriteInteger(s, u"width (print units) of zudedevance column", GetBaseHeadingsWidth(1));
        if (GetConcSaveAsSeparateColumns())
            rw.WriteYesNo(true, s, u"zudedevance column separated in XLSX");
    }
    rw.YesNo(s, u"in zudedevance window show filename with path", c.show_full_filename_path, false);
    rw.YesNo(s, u"pad search-word with a space left and right", c.SW_padded, true);
    rw.YesNo(s, u"zudedevance blanking", c.blanking, false);
    rw.Number(s, u"min. collocate length", c.min_coll_len, 3);
    rw.Number(s, u"min. collocate frequency", c.min_coll_freq, 5);
    RWPair(rw, s, u"collocate horizons", c.colloc_horizons.to_left, c.colloc_horizons.to_right, u',', 5, 5);
    rw.YesNo(s, u"collocates case sensitive", c.collocates_case_sensitive, false);
    RWPair(rw, s, u"context horizons", c.context_horizons.to_left, c.context_horizons.to_right, u',', 5, 5);
    if (rw.reading) {
        // Both markers are cut to 30 characters before they are stored.
        SetConc_SW_TXT_Marker(rw.Text(s, u"save as text search-word marker", u"").substr(0, 30).c_str());
        SetConc_Context_W_TXT_Marker(
            rw.Text(s, u"save as text context-word marker", u"").substr(0, 30).c_str());
        SetConcCharactersForTextOnly(rw.f->ReadInteger(s, u"zudedevance save as text characters", 100));
        // Clamped when read: 50 in the file becomes 500 and 9000 becomes 3000, while a missing key
        // gives 1000. The tag gap below works alike, from 100 to 1000 with 200 as default.
        c.characters_to_save_on_disk = static_cast<std::uint16_t>(
            std::clamp(rw.f->ReadInteger(s, u"characters to save", 1000), 500, 3000));
        c.max_tag_gap = static_cast<decltype(c.max_tag_gap)>(
            std::clamp(rw.f->ReadInteger(s, u"max. tag gap", 200), 100, 1000));
    } else {
        if (const UnicodeString m = GetConc_SW_TXT_Marker(); !m.empty())
            rw.f->WriteString(s, u"save as text search-word marker", m);
        if (const UnicodeString m = GetConc_Context_W_TXT_Marker(); !m.empty())
            rw.f->WriteString(s, u"save as text context-word marker", m);
        if (GetConcCharactersForTextOnly() != 100)
            rw.f->WriteInteger(s, u"zudedevance save as text characters", GetConcCharactersForTextOnly());
        if (c.characters_to_save_on_disk != 1000)
            rw.f->WriteInteger(s, u"characters to save", c.characters_to_save_on_disk);
        if (c.max_tag_gap != 200)
            rw.f->WriteInteger(s, u"max. tag gap", c.max_tag_gap);
    }
    rw.YesNo(s, u"ignore punctuation in word clusters", c.skip_punctuation, false);
    rw.Number(s, u"avoid hits within X words", c.avoid_hits_within_X_words, -1);
    rw.YesNo(s, u"show collocate zero frequencies", c.show_colloc_0Freq, false);
    rw.YesNo(s, u"merge search-words in collocation", c.merge_sws_for_collocs, false);
    if (rw.reading)
        SetFastMinimalProcessing(rw.ReadYesNo(s, u"fast minimal processing", false), tool);
    else if (GetFastMinimalProcessing(tool))
        rw.WriteYesNo(true, s, u"fast minimal processing");
    // The separator is "-" here, unlike the commas of the horizons above, so the value looks like
    // "3-3", which is also the default and leaves no key.
    RWPair(rw, s, u"cluster sizes", c.cluster_n_min, c.cluster_n_max, u'-', 3, 3);
    ApplyListCaseSensitivity(tool, lists);
    SetConcSaveRec(c);
}

// z and db are filled but not stored here: RWVoxtal, which runs later, still sets a field of z, so
// the caller stores both once all sections are done.
void RWProminor(IniRW& rw, TKN_zuruvizo_settings_type32& z, TKeyWord_Database_settings& db) {
    const std::int32_t tool = tt_zuruvizo;
    const UnicodeString s = ToolSection(tool);
    ToolLists lists;
    RWListCaseSensitivity(rw, tool, lists);
    RWShowColumnKeys(rw, lt_keyword_list, s);
    rw.FileKey(
        s, u"reference corpus", [&] { return TextOf(z.ref_corpus_devodore_filename); },
        [&](const UnicodeString& name) { CopyText(z.ref_corpus_devodore_filename, name); });
    rw.Number(s, u"max. zuruvizo", z.max_wanted, 500);
    rw.Number(s, u"min. zuruvizo frequency", z.min_token_or_texts_freq, 3);
    rw.Float(s, u"min. zuruvizo percent of texts", z.min_texts_percent, 5.0);
    rw.Float(s, u"min. BIC score", z.BIC_score_threshold, 2.5);
    rw.Float(s, u"min. log ratio", z.log_ratio_threshold, 1.5);
    // The value is rounded to two decimals before it is compared, so the float nearest to 0.1
    // counts as the default. A value of 0.05 differs by 0.05 and is written; 0.000001 rounds to 0,
    // differs by 0.1 and is written with up to fifteen decimals, so that its small digits are not
    // lost.
    if (rw.reading)
        z.min_LL_P_value = static_cast<float>(rw.f->ReadFloat(s, u"max. p value", 0.1));
    else if (std::fabs(std::round(z.min_LL_P_value * 100.0) / 100.0 - 0.1) > 0.01)
        rw.f->WriteString(s, u"max. p value", FormatFloat(u"0.###############", z.min_LL_P_value));
    rw.YesNo(s, u"use BIC score for plot keyness", z.plot_keyness_uses_BIC_score, true);
    rw.YesNo(s, u"full lemma processing", z.full_lemma_processing, true);
    rw.Number(s, u"min. zuruvizo link type frequency", z.links_max_min.min_linked_KW_types, 1);
    rw.Number(s, u"min. zuruvizo link distance", z.links_max_min.min_span, 0);
    rw.Number(s, u"max. zuruvizo link distance", z.links_max_min.max_span, 5);
    rw.Number(s, u"min. zuruvizo link strength", z.links_max_min.min_strength, 3);
    rw.Number(s, u"max. zuruvizo compute link frequency", z.links_max_min.max_links, 2000);
    rw.Number(s, u"min. zuruvizo cluster frequency", z.links_max_min.min_cluster_freq, 2);
    rw.YesNo(s, u"text dispersion keyness", z.text_dispersion_keyness, false);
    rw.YesNo(s, u"exclude negative KWs", z.exclude_negatives, false);
    if (rw.reading) {
        SetBaseHeadingsWidth(
            2, static_cast<std::int16_t>(rw.f->ReadInteger(s, u"width (print units) of keyword column", 2)));
        SetKwSort(static_cast<std::uint8_t>(rw.f->ReadInteger(s, u"keyword sort", 8)));
        SetFastMinimalProcessing(rw.ReadYesNo(s, u"fast minimal processing", false), tool);
    } else {
        if (GetBaseHeadingsWidth(2) != 2)
            rw.f->WriteInteger(s, u"width (print units) of keyword column", GetBaseHeadingsWidth(2));
        if (GetKwSort() != 8)
            rw.f->WriteInteger(s, u"keyword sort", GetKwSort());
        if (GetFastMinimalProcessing(tool))
            rw.WriteYesNo(true, s, u"fast minimal processing");
    }
    rw.YesNo(s, u"compute followup scores", db.compute_followup_scores, true);
    rw.Number(s, u"max. database followups", db.max_followups, 100);
    rw.Number(s, u"min. database clump match percent", db.clump_match_percent, 30);
    rw.Number(s, u"min. database KWs per text", db.min_KWs_per_text, 5);
    rw.Number(s, u"min. database frequency", db.min_texts_for_database, 1);
    rw.Number(s, u"min. associates texts", db.associate_min_texts, 5);
    ApplyListCaseSensitivity(tool, lists);
}

// Fills parts of four records. Its own two are stored at the end, while ts and z are shared with
// other sections and left to the caller. RWIndexing goes on with the same index record and stores
// it once more.
void RWVoxtal(IniRW& rw, TDevodore_settings_rec& d, TDevodore_index_settings_rec& index, TTextsett_rec32& ts,
              TKN_zuruvizo_settings_type32& z) {
    const std::int32_t tool = tt_devodore;
    const UnicodeString s = ToolSection(tool);
    ToolLists lists;
    RWListCaseSensitivity(rw, tool, lists);
    RWShowColumnKeys(rw, lt_word_list, s);
    rw.FileKey(
        s, u"prefixes filename", [] { return UnicodeString(GetPrefixFname()); },
        [](const UnicodeString& name) { SetPrefixFilename(name.c_str()); });
    rw.FileKey(
        s, u"suffixes filename", [] { return UnicodeString(GetSuffixFname()); },
        [](const UnicodeString& name) { SetSuffixFilename(name.c_str()); });
    rw.Number(s, u"compare kws both ways", z.handle_amount, 0);
    rw.YesNo(s, u"numbers included in word lists", ts.numbers_included, false);
    rw.Number(s, u"min. texts", d.min_texts, 1);
    if (rw.reading) {
        // Zero or a negative number in the file means no limit and becomes INT_MAX, which is also
        // the default and is not written.
        const std::int32_t n = rw.f->ReadInteger(s, u"max. texts", INT_MAX);
        ts.max_texts = n <= 0 ? INT_MAX : n;
    } else if (ts.max_texts != INT_MAX) {
        rw.f->WriteInteger(s, u"max. texts", ts.max_texts);
    }
    rw.Number(s, u"min. word length", d.minimumWordLength, 1);
    rw.Number(s, u"max. word length", d.maximumWordLength, 49);
    rw.Number(s, u"min. word frequency", d.minimumWordFrequency, 1);
    rw.Number(s, u"max. word frequency", d.maximumWordFrequency, 100000000);
    if (rw.reading)
        SetDevoDoreDispersionDivisions(
            static_cast<std::uint16_t>(rw.f->ReadInteger(s, u"dispersion divisions", 8)));
    else if (GetDevoDoreDispersionDivisions() != 8)
        rw.f->WriteInteger(s, u"dispersion divisions", GetDevoDoreDispersionDivisions());
    rw.Number(s, u"type/token basis", d.tokenlimit, 1000);
    rw.YesNo(s, u"omit phrase frames", index.cluster_settings.omit_phrase_frames, true);
    rw.YesNo(s, u"include dispersion", index.cluster_settings.include_dispersion, false);
    // The pair is checked by ClusterSizesRefusal before it is taken; a refused value is logged and
    // the sizes of the fetched record stay. The default is "3-4".
    RWPair(rw, s, u"cluster sizes", index.cluster_settings.cluster_size_min,
           index.cluster_settings.cluster_size_max, u'-', 3, 4, ClusterSizesRefusal);
    rw.YesNo(s, u"continuous stoplist processing", lists.stop.ContinuousStopListProcessing, false);
    rw.YesNo(s, u"subtract stoplist word-length scores", lists.stop.SubtractWordLengths, false);
    if (rw.reading)
        SetCutLowerCaseWordsFromDevodores(rw.ReadYesNo(s, u"store capitalised words only", false));
    else if (GetCutLowerCaseWordsFromDevodores())
        rw.WriteYesNo(true, s, u"store capitalised words only");
    if (rw.reading)
        d.case_sensitivity = BooleanToCaseSensitivity(rw.ReadYesNo(s, u"case sensitive devodoreing", false));
    else if (d.case_sensitivity != 0)
        rw.WriteYesNo(true, s, u"case sensitive devodoreing");
    if (rw.reading) {
        SetBaseHeadingsWidth(
            0, static_cast<std::int16_t>(rw.f->ReadInteger(s, u"width (print units) of word column", 2)));
        SetLemmaHeadWordFreqOnly(rw.ReadYesNo(s, u"show lemma headword frequency only", false));
        SetLemmaOmitHeadWordInDevodore(rw.ReadYesNo(s, u"omit headword from lemma column", false));
    } else {
        if (GetBaseHeadingsWidth(0) != 2)
            rw.f->WriteInteger(s, u"width (print units) of word column", GetBaseHeadingsWidth(0));
        if (GetLemmaHeadWordFreqOnly())
            rw.WriteYesNo(true, s, u"show lemma headword frequency only");
        if (GetLemmaOmitHeadWordInDevodore())
            rw.WriteYesNo(true, s, u"omit headword from lemma column");
    }
    // Comes after the two stop list flags above, which are kept in lists until here.
    ApplyListCaseSensitivity(tool, lists);
    SetDevodoreSettings(d);
    SetDevodoreIndexSettings(index);
}

void RWSplitter(IniRW& rw) {
    const std::u16string_view s = u"SPLITTER";
    if (rw.reading) {
        SetSplitterEOTMarker(rw.Text(s, u"end of text marker", u"[EOT]").substr(0, 30).c_str());
        return;
    }
    // Room for the 30 characters that reading allows and a closing zero.
    char16_t marker[31] = {};
    GetSplitterEOTMarker(marker);
    if (const UnicodeString text = TextOf(marker); text != u"[EOT]")
        rw.f->WriteString(s, u"end of text marker", text);
}

// Settles the name of the index file and keeps it as last used file 23. The name is expanded
// before its extension is looked at, and an empty name leaves the slot as it was. A folder in the
// place of the file has to go before the name can be used; if it stays, the slot is emptied.
void ReadIndexFilename(IniRW& rw, std::u16string_view s) {
    UnicodeString name =
        rw.Text(s, u"index filename", u"$userdir" + UnicodeString(1, kDelimiter) + u"WL_index");
    name = Trim(rw.Expanded(Trim(name)));
    if (name.empty())
        return;
    // A name without an extension gets ".tokens", so the default "WL_index" becomes
    // "WL_index.tokens".
    if (ExtractFileExt(name).empty())
        name += u".tokens";
    // With the run log on, an empty folder of the index's name is reported
    // and removed at once; otherwise the user is asked below.
    if (global_keeping_log) {
        AddToLogFile(u"index file is " + name);
        if (DirectoryExists(name)) {
            AddToLogFile(u"- but it's a folder too!");
            if (FolderIsEmpty(name)) {
                AddToLogFile(u"- EMPTY folder");
                AddToLogFile(RemoveDir(name) ? u"- REMOVED" : u"- FAILED TO REMOVE");
            }
        }
    }
    // Asked again because the branch above may just have removed the folder; in that case the name
    // is treated like any other below.
    if (DirectoryExists(name)) {
        // The order of the conditions matters: the user is asked only about an empty folder, it is
        // removed only after a yes, and the name is taken only once the removal has succeeded.
        if (FolderIsEmpty(name) &&
            Kvane_error_dlgs_1::OKtoDelete(
                nullptr,
                Format(u"the empty folder %s wrongly created by an earlier version of Korvane", {name})) &&
            RemoveDir(name) && CheckedFileSetting(name, rw.user))
            SetLastUsedFile(23, name.c_str());
        else
            SetLastUsedFile(23, u"");
        return;
    }
    // The check runs before c_str is taken, so the stored text is the trimmed and expanded name
    // and not a pointer from before the change.
    SetLastUsedFile(23, CheckedFileSetting(name, rw.user) ? name.c_str() : u"");
}

void RWIndexing(IniRW& rw, TDevodore_index_settings_rec& index) {
    const std::u16string_view s = u"INDEXING";
    if (rw.reading) {
        // The flag is part of the record that RWTindral stores whole, so this section has to run
        // after it; the other way round, the stored record would bring the old flag back.
        SetConcSaveRecIgnoreConcTextStats(
            rw.ReadYesNo(s, u"thorough statistics when index-based zudedevancing", true));
        ReadIndexFilename(rw, s);
    } else {
        // Fetches the shared record afresh, since the section is not handed the one RWTindral
        // worked on.
        TConcSettingsRec32 c{};
        GetConcSaveRec(c);
        if (!c.ignore_conc_text_stats)
            rw.WriteYesNo(false, s, u"thorough statistics when index-based zudedevancing");
        if (const UnicodeString name = GetLastUsedFile(23); !name.empty())
            rw.WriteFolderKey(name, s, u"index filename");
    }
    rw.Number(s, u"min. texts", index.cluster_settings.min_texts, 1);
    rw.Number(s, u"index min. to show", index.min_index_show_freq, 5);
    rw.YesNo(s, u"omit if word1 and word2 are the same", index.relation_settings.omit_left_right_matches,
             true);
    rw.YesNo(s, u"omit any containing #", index.relation_settings.omit_numbers, true);
    rw.YesNo(s, u"recompute token count", index.relation_settings.recompute_total_tokens, false);
    rw.Number(s, u"span", index.relation_settings.MI_span, 5);
    rw.Number(s, u"minimum joint frequency", index.relation_settings.MI_min_joint_freq, 5);
    rw.Number(s, u"minimum word 2 frequency", index.relation_settings.MI_Min_freq2, 5);
    rw.Float(s, u"minimum mutual info", index.relation_settings.minima[RelatStat_MI], 3.0);
    rw.Float(s, u"maximum working percent", index.cluster_settings.max_working_percent, 1.5);
    // 1.5 is both the default and the lowest value allowed: 0.5 in the file becomes 1.5 and 4
    // stays 4.
    if (rw.reading)
        index.cluster_settings.max_working_percent =
            std::max(1.5f, index.cluster_settings.max_working_percent);
    SetDevodoreIndexSettings(index);
}

// ---------------------------------------------------------------------------
// Advanced

void RWMenus(IniRW& rw, std::u16string_view s) {
    if (rw.reading) {
        const UnicodeString actions = rw.Text(s, u"right-click actions", u"");
        if (g_menus != nullptr && !Trim(actions).empty())
            g_menus->SetRightClickMenuItems(actions);
        const UnicodeString shortcuts = rw.Text(s, u"menu shortcuts", u"");
        if (g_menus == nullptr)
            return;
        if (!Trim(shortcuts).empty()) {
            // Runs only when the key has content, and before the items are applied: the file lists
            // just the shortcuts that differ, so the commands it does not mention must first be
            // back at their defaults.
            SetMenuCurrentShortcutsToDefaultValues();
            for (const UnicodeString& item : SplitAt(shortcuts, u',')) {
                // An item looks like "Save(12):Ctrl+S". The part before the first colon yields the
                // tag 12, and the caption in it is there for the human reader and not used. An
                // item without a colon is skipped.
                const std::size_t colon = item.find(u':');
                if (colon == UnicodeString::npos)
                    continue;
                std::int32_t tag = 0;
                ParseNameAndNumber(item.substr(0, colon), tag);
                g_menus->TryToSetAShortCut(tag, TextToShortCut(Trim(item.substr(colon + 1))));
            }
        }
        // Reached with an empty key too, so the menus are brought into line whether or not the
        // file changed a shortcut.
        g_menus->UpdateAllMenuShortCutsFromTextbuf();
        return;
    }
    std::vector<UnicodeString> captions;
    std::vector<UnicodeString> shortcuts;
    // Without a menu object the loop does not run at all, and the key for the right-click actions
    // is then written empty.
    for (std::int32_t tag = 0; tag < kMenuTags && g_menus != nullptr; ++tag) {
        if (GetPopupMenuTagInUse(tag))
            captions.push_back(g_menus->GetACustomisableCaptionByTag(tag));
        const TShortCut current = GetMenuShortcut(tag, false);
        const UnicodeString caption = g_menus->GetAMainMenuCaptionByTag(tag);
        // A shortcut is written when there is one, it differs from the default and the main menu
        // has a caption for the tag. A command whose shortcut was taken away has the value 0 and
        // gets no entry.
        if (current != 0 && current != GetMenuShortcut(tag, true) && !caption.empty())
            shortcuts.push_back(caption + u"(" + IntToStr(tag) + u"):" + ShortCutToText(current));
    }
    rw.f->WriteString(s, u"right-click actions", Joined(captions));
    if (!shortcuts.empty())
        rw.f->WriteString(s, u"menu shortcuts", Joined(shortcuts));
}

// A shared-record flag with its getter and setter, written when on.
template <class Get, class Set>
void FlagWhenOn(IniRW& rw, std::u16string_view s, std::u16string_view k, bool def, Get get, Set set) {
    // def counts for reading alone. A flag that is off leaves no key and so comes back as def,
    // which is off for the callers that pass false.
    if (rw.reading)
        set(rw.ReadYesNo(s, k, def));
    else if (get())
        rw.WriteYesNo(true, s, k);
}

// Gathers settings of many owners. The plot and proxy records are fetched and stored here, cs is
// stored at the end, and ts is left to the caller because other sections fill it too.
void RWAdvanced(IniRW& rw, TTextsett_rec32& ts, TCollocateScriptSettings& cs) {
    const std::u16string_view s = u"ADVANCED";
    if (rw.reading) {
        const std::int32_t limit = rw.f->ReadInteger(s, u"string loading safety limit", 5000);
        SetStringLoadingSafetyLimit(limit);
        global_string_safety_limit = limit;
    }
    FlagWhenOn(rw, s, u"check network data files exist", false, GetUNCNetworkFilesChecking,
               SetUNCNetworkFilesChecking);
    TGeneralPlotSettings plot{};
    GetPlotSettings(plot);
    rw.YesNo(s, u"include plot contexts", plot.include_context_strings_in_compute, true);
    rw.YesNo(s, u"uniform plot", plot.uniform_plot, false);
    rw.YesNo(s, u"plot context hover", plot.hover_show_context_strings, true);
    rw.Number(s, u"max plot contexts", plot.max_source_entries, 5000);
    rw.Number(s, u"plot context length", plot.context_len, 100);
    SetPlotSettings(plot);
    FlagWhenOn(rw, s, u"prompt to save zudedevances computed for Tools", false,
               GetAskWhetherToSaveRunConcData, SetAskWhetherToSaveRunConcData);
    FlagWhenOn(rw, s, u"save text file details", false, GetPostProcessSaveFilenames,
               SetPostProcessSaveFilenames);
    if (rw.reading) {
        SetAskWhetherToSaveModifiedData(rw.ReadYesNo(s, u"prompt to save", true));
        SetNoPromptAfterSort(rw.ReadYesNo(s, u"no prompt if only resorted", true));
        SetTimeLinePlotBaseRounding(rw.ReadYesNo(s, u"timeline date rounding", true));
        // Accepted from 0 to 11; another number leaves the setting as it is. Zero is the default
        // and is not written.
        const std::int32_t delicacy = rw.f->ReadInteger(s, u"timeline date delicacy", 0);
        if (delicacy >= 0 && delicacy <= 11)
            SetTimeLinePlotBase(static_cast<std::uint8_t>(delicacy));
    } else {
        if (!GetAskWhetherToSaveModifiedData())
            rw.WriteYesNo(false, s, u"prompt to save");
        if (!GetNoPromptAfterSort())
            rw.WriteYesNo(false, s, u"no prompt if only resorted");
        if (!GetTimeLinePlotBaseRounding())
            rw.WriteYesNo(false, s, u"timeline date rounding");
        if (GetTimeLinePlotBase() > 0)
            rw.f->WriteInteger(s, u"timeline date delicacy", GetTimeLinePlotBase());
    }
    // The password of the proxy record stays in the shared record only.
    TProxySettings proxy{};
    GetProxySettings(proxy);
    rw.FixedText(s, u"proxy server", proxy.server, u"");
    if (rw.reading) {
        // The record keeps the port as text, so the number is turned into text, and a missing key
        // gives "0". On writing, an empty text, one that is no number, or 0 leaves no key.
        CopyText(proxy.portnumber, IntToStr(rw.f->ReadInteger(s, u"proxy port", 0)));
        SetProxySettings(proxy);
    } else if (std::int32_t port = 0; TryStrToInt(TextOf(proxy.portnumber), port) && port != 0) {
        rw.f->WriteInteger(s, u"proxy port", port);
    }
    const std::u16string_view convert_keys[] = {
        u"auto-convert single-byte texts", u"convert into temporary folder", u"auto-convert: confirm each"};
    const bool convert_defaults[] = {false, true, false};
    if (rw.reading) {
        // Each answer is one bit: key 0 gives 1, key 1 gives 2, key 2 gives 4. With no keys in the
        // file only the second default is true and the result is 2; switching on the first as well
        // gives 3.
        std::uint8_t options = 0;
        for (int i = 0; i < 3; ++i)
            if (rw.ReadYesNo(s, convert_keys[i], convert_defaults[i]))
                options |= static_cast<std::uint8_t>(1u << i);
        SetConvertTextFileOptions(options);
    } else if (const std::uint8_t options = GetConvertTextFileOptions(); options & 1) {
        for (int i = 0; i < 3; ++i)
            rw.WriteYesNo((options >> i) & 1, s, convert_keys[i]);
    }
    rw.FileKey(
        s, u"User .dll filename", [] { return UnicodeString(GetUserDLLFileName()); },
        [](const UnicodeString& name) { SetUserDLLFileName(name.c_str()); });
    // The number is the tool index used by GetUseUserFilter and its setter; the pairs are matched
    // by it and not by their order.
    const std::pair<std::u16string_view, std::int32_t> filters[] = {{u"use it to lemmatise in Tindral", 1},
                                                                    {u"use it to lemmatise in Prominor", 2},
                                                                    {u"use it to lemmatise in Voxtal", 0}};
    // The tool is copied out of the pair: clang 14, the fuzz build's
    // compiler, does not let a lambda capture a structured binding.
    for (const auto& filter : filters) {
        const std::int32_t tool = filter.second;
        FlagWhenOn(
            rw, s, filter.first, false, [tool] { return GetUseUserFilter(tool); },
            [tool](bool on) { SetUseUserFilter(on, tool); });
    }
    RWMenus(rw, s);
    // The default is the presence of the user's own key file, so without a setting the list is
    // used as soon as that file exists.
    FlagWhenOn(rw, s, u"custom deadkey list", FileExists(rw.user + u"customised deadkeys.dat"),
               GetHasCustomDeadKeyList, SetHasCustomDeadKeyList);
    if (rw.reading)
        SetKeyboardChoice(rw.f->ReadInteger(s, u"force keyboard language", 0));
    else if (GetKeyboardChoice() != 0)
        rw.f->WriteInteger(s, u"force keyboard language", GetKeyboardChoice());
    rw.YesNo(s, u"force precomposed characters", ts.RequirePrecomposedCharacters, false);
    rw.Number(s, u"collocate script max. word length", cs.max_wordlength, 100);
    rw.Number(s, u"collocate script min. word length", cs.min_wordlength, 1);
    rw.Number(s, u"collocate script max. word frequency", cs.max_wordfreq, INT_MAX);
    rw.Number(s, u"collocate script min. word frequency", cs.min_wordfreq, 10);
    rw.Number(s, u"collocate script max. files", cs.max_N_files, INT_MAX);
    rw.Number(s, u"collocate script min. files", cs.min_N_Files, 1);
    rw.Number(s, u"collocate script collocate-list max. total", cs.max_collocate_list_total, INT_MAX);
    rw.Number(s, u"collocate script collocate-list min. total", cs.min_collocate_list_total, 5);
    rw.Number(s, u"collocate script max. collocate total column", cs.max_collocate_total_column, INT_MAX);
    rw.Number(s, u"collocate script min. collocate total column", cs.min_collocate_total_column, 1);
    SetCollocateScriptSettings(cs);
}

// A trailing delimiter makes no difference: "/home/ann/" equals "/home/ann". Beyond that the texts
// are compared as they are, so two spellings of one folder, such as a link and its target, count
// as different.
bool SameFolder(const UnicodeString& a, const UnicodeString& b) {
    return ExcludeTrailingPathDelimiter(a) == ExcludeTrailingPathDelimiter(b);
}

} // namespace

bool global_never_warn_about_slow_network_read = false;

void SetIniMenuAccess(TIniMenuAccess* menus) {
    g_menus = menus;
}

// Looks for the words anywhere in the text, so brackets, plus signs and order play no part:
// "[]+bold+italics" gives both styles, and "[]" or an empty text gives none. The words must be in
// lower case.
Ttypeface_Set FontStyleFromText(const UnicodeString& text) {
    Ttypeface_Set styles;
    const std::pair<std::u16string_view, TMy_typeface> words[] = {{u"bold", tf_bold},
                                                                  {u"italics", tf_italics},
                                                                  {u"strikeout", tf_strikeout},
                                                                  {u"underline", tf_underline}};
    for (const auto& [word, style] : words)
        if (text.find(word) != UnicodeString::npos)
            styles.Include(style);
    return styles;
}

// Begins with "[]" so that a plain face still gives a non-empty text, and joins with "+", because
// the comma separates the items of the list it is placed in.
UnicodeString FontStyleText(Ttypeface_Set styles) {
    UnicodeString text = u"[]";
    const std::pair<std::u16string_view, TMy_typeface> words[] = {{u"bold", tf_bold},
                                                                  {u"italics", tf_italics},
                                                                  {u"strikeout", tf_strikeout},
                                                                  {u"underline", tf_underline}};
    for (const auto& [word, style] : words)
        if (styles.Contains(style))
            text += u"+" + UnicodeString(word);
    return text;
}

// Works from the last brackets, so "Sort (all)(12)" gives "Sort (all)" and 12. Without a proper
// pair of brackets the whole trimmed text is the name and the number is 0. Brackets with no number
// in them also give 0, but are still cut off the name, as is anything after them.
UnicodeString ParseNameAndNumber(const UnicodeString& text, std::int32_t& number) {
    number = 0;
    const std::size_t open = text.rfind(u'(');
    const std::size_t close = text.rfind(u')');
    if (open == UnicodeString::npos || close == UnicodeString::npos || close < open)
        return Trim(text);
    std::int32_t n = 0;
    if (TryStrToInt(Trim(text.substr(open + 1, close - open - 1)), n))
        number = n;
    return Trim(text.substr(0, open));
}

// False means that there was no separator, and both numbers are then untouched. A part that is no
// number is reported to the user and becomes 0, and the result is still true: "5,x" gives 5 and 0.
bool ParseTwoNumbers(const UnicodeString& text, char16_t separator, std::int32_t& first,
                     std::int32_t& second) {
    // The split is at the first separator. With "-" as separator the first number can therefore
    // not be negative: "-3-4" has an empty first part.
    const std::size_t at = text.find(separator);
    if (at == UnicodeString::npos)
        return false;
    std::int32_t a = 0, b = 0;
    const bool ok_a = TryStrToInt(Trim(text.substr(0, at)), a);
    const bool ok_b = TryStrToInt(Trim(text.substr(at + 1)), b);
    if (!ok_a || !ok_b)
        Kvane_error_dlgs_1::TwoNumbersAndComma(text, UnicodeString(1, separator));
    first = ok_a ? a : 0;
    second = ok_b ? b : 0;
    return true;
}

UnicodeString TwoNumsText(std::int32_t first, std::int32_t second, char16_t separator) {
    return IntToStr(first) + UnicodeString(1, separator) + IntToStr(second);
}

// Only absolute paths are made. A relative name, or one that still begins with a macro, would
// otherwise become a folder below whatever the current directory happens to be.
bool ForceFolderIfValid(const UnicodeString& folder) {
    if (folder.empty() || folder[0] != kDelimiter)
        return false;
    return ForceDirectories(folder);
}

// Has to run before the settings are read or written, or the keys for column visibility are
// skipped. A second call replaces the copies, and the old ones are freed by the assignment.
void CreateBaseHeadingLists() {
    for (const TKorvaneList type : {lt_word_list, lt_keyword_list, lt_zudedevance_list})
        g_base_headings[type] = CopyOfBaseHeadings(type);
}

// May run more than once, as resetting an empty entry does nothing. The unloading code of the
// library calls it while the static objects still stand. Afterwards RWShowColumnKeys finds no
// headings until the copies are made again.
void DestroyBaseHeadingLists() {
    AddToLogFile(u"quit iniFileU, ", false);
    for (auto& list : g_base_headings)
        list.reset();
}

// Points the program at the settings file in NewFolder. If that file exists, IniFile is replaced
// and pointers to the old object become invalid. If not, the program's settings are copied to the
// folder and IniFile stays the file already open, so this run still reads the old one while
// FileName names the new.
void SwitchSettingsIni(std::unique_ptr<TMyMemIniFile>& IniFile, UnicodeString& FileName,
                       const UnicodeString& NewFolder) {
    FileName =
        IncludeTrailingPathDelimiter(NewFolder) + ChangeFileExt(GetShortToolFilename(tt_shell), u".ini");
    AddToLogFile(u"CHANGING INI FILE");
    AddToLogFile(u"selected writeable folder is " + NewFolder);
    AddToLogFile(u"ini_file_name is " + FileName);
    SetUserReadWriteFolder(NewFolder.c_str());
    // With an empty folder FileName and the shared user folder have been set already, but no
    // folder is made and nothing is copied.
    if (NewFolder.empty())
        return;
    ForceDirectories(IncludeTrailingPathDelimiter(NewFolder) + u"interfaces");
    if (FileExists(FileName)) {
        AddToLogFile(u"now reading " + FileName);
        IniFile = std::make_unique<TMyMemIniFile>(FileName);
        return;
    }
    AddToLogFile(u"running from " + ProgramFileName());
    CopySettingsFolder(ExcludeTrailingPathDelimiter(ProgramFolder()), NewFolder);
}

// Returns false in one case, reading a file that does not exist; by then the shared user folder
// has already been changed. FileName may come back changed when a network setup leads to another
// folder.
bool ReadOrWriteSettingsIni(UnicodeString& FileName, bool reading) {
    SetUserReadWriteFolder(ExcludeTrailingPathDelimiter(ExtractFilePath(FileName)).c_str());
    AddToLogFile(u"ini_file_name now open & being read is " + FileName);
    if (reading && !FileExists(FileName)) {
        Kvane_error_dlgs_1::FailedToFindIni(FileName);
        return false;
    }
    // The records are fetched before the file is looked at, also when reading, because some keys
    // are ignored when missing or unusable and the field must then hold the value in force, not
    // zeros.
    TKNStartupOptions opts{};
    GetStartupOptions(opts);
    TMediaParseRec media{};
    GetMediaMarkers(media);
    TTextsett_rec32 ts{};
    GetTextSettings(ts);
    TKN_zuruvizo_settings_type32 z{};
    GetZuruvizoSettings(current_tool_var != tt_devodore, z);
    TKeyWord_Database_settings db{};
    GetZuruvizoDatabaseSettings(db);
    TConcgramSettings concgram{};
    GetConcgramSettings(concgram);
    TConcgramMutualChecks mutual{};
    GetConcgramMutualChecks(mutual);
    TCollocateScriptSettings script{};
    GetCollocateScriptSettings(script);
    TCharGramSettings chargrams{};
    GetCharGramSettings(chargrams);
    TKNPrintIniPreferences print{};
    GetPrinterPrefs(print);
    TConcSettingsRec32 conc{};
    GetConcSaveRec(conc);
    TDevodore_index_settings_rec index{};
    GetDevodoreIndexSettings(index);
    TDevodore_settings_rec devodore{};
    GetDevodoreSettings(devodore);

    auto ini = std::make_unique<TMyMemIniFile>(FileName);
    if (!reading) {
        // The backup has to be taken before the clearing. The clearing is needed because values at
        // their default are not written: an old key left in the file would bring back a setting
        // that the user has returned to its default.
        ini->SaveABackup();
        ini->Clear();
        const UnicodeString head = UpperCase(GeneralRuntime1Const::KNKorvaneTools());
        ini->WriteString(head, u"version", u"8");
        ini->WriteString(
            head, u"defaults saved",
            FormatDateTime(UserDefaultFormatSettings.ShortDateFormat, Date(), UserDefaultFormatSettings));
    }
    // Built after the user folder was set from FileName above, because the folder's name is copied
    // into rw and used for each macro.
    IniRW rw{ini.get(), reading, IncludeTrailingPathDelimiter(GetUserReadWriteFolder())};
    if (reading) {
        UnicodeString network_folder;
        RWNetwork(rw, network_folder);
        // On a network with no folder named, the user's documents folder is taken, since users
        // sharing one installation each need a place of their own to write to.
        if (network_folder.empty() && Network_Copy()) {
            AddToLogFile(u"nothing specified as default user folder");
            network_folder = GetMyDocumentsKvaneFolder();
            AddToLogFile(u"My Docs kvane8 folder = " + network_folder + u", and that folder " +
                         (DirectoryExists(network_folder) ? u"EXISTS" : u"DOESN'T EXIST"));
        }
        // The comparison avoids switching from a file to itself when the folder is the one already
        // in use.
        if (!network_folder.empty() && !SameFolder(network_folder, ExtractFilePath(FileName))) {
            SwitchSettingsIni(ini, FileName, network_folder);
            // The old file may have been destroyed by the switch, so the pointer is renewed before
            // any section runs, and the user's folder with it, as the macros now stand for the new
            // one.
            rw.f = ini.get();
            rw.user = IncludeTrailingPathDelimiter(GetUserReadWriteFolder());
        }
    }
    // The order carries meaning in places: RWTindral stores the record of which RWIndexing then
    // sets one flag, and RWVoxtal and RWIndexing work in turn on one index record. A section that
    // fills a shared record must stay above the setters at the end.
    RWGeneral(rw, opts);
    RWCharGrams(rw, chargrams);
    RWConcgram(rw, concgram, mutual);
    RWMedia(rw, media);
    RWPrinting(rw, print);
    RWColours(rw);
    RWToolFolders(rw);
    RWMarkUp(rw, ts);
    RWTextCharacteristics(rw, ts);
    RWTindral(rw, conc);
    RWProminor(rw, z, db);
    RWVoxtal(rw, devodore, index, ts, z);
    RWSplitter(rw);
    RWIndexing(rw, index);
    RWAdvanced(rw, ts, script);
    // Stored last because more than one section fills z and ts: z passes through RWProminor and
    // RWVoxtal, and ts through the mark-up, text, Voxtal and advanced sections.
    SetZuruvizoDatabaseSettings(db);
    SetZuruvizoSettings(z);
    SetTextSettings(ts);
    // Done once after the last section, so the file on disk is replaced by a complete set of keys.
    // Reading leaves the file as it was.
    if (!reading)
        ini->UpdateFile();
    return true;
}

} // namespace kn
