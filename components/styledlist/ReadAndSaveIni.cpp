/*
 * Saves the state of a form's controls to an ini file and puts it back. ReadIni and SaveIni each
 * open the file and send a FormIni over the tree of owned components; the same walk serves both
 * directions, with reading_ choosing between them. Each control type has one method that holds
 * both its reading and its writing, so the two stay in step, and the control's name is its section
 * in the file. Masked edits are scrambled with a key shared by the whole process, and a save that
 * met one writes the file with private permissions.
 */
#include "components/styledlist/ReadAndSaveIni.h"

#include "components/styledlist/user_and_system_utils.h"
#include "genpack1/IniFileBase.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_string_functions_numbers.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"
#include "platform/win/programs.h"
#include "platform/win/user_folders.h"
#include "suite/qt/myAdvFilterCombo.h"

#include <sys/stat.h>

namespace kn {

// While this is false, Handle skips its list box test, so ListBox neither saves nor restores the
// items.
bool MEMINI_include_Listboxes = false;
// While this is false, a memo still counts as handled, but its lines are neither written nor read.
bool MEMINI_include_Memos = true;
// While this is true, single file and folder edits go through the drive macro and the tests for
// existence. Edits that hold several files use the macro either way.
bool MEMINI_check_filenames = false;

namespace {

constexpr std::u16string_view kDriveMacro = u"app_drive$";
// This limit applies to writing only; reading takes all the lines the section holds.
constexpr int kMemoLinesKept = 50;
// A stored text longer than this is not put into a float spin edit, which then keeps what it has.
constexpr size_t kFloatSpinTextLimit = 10;
constexpr size_t kKeyLength = 11;

// A static inside the function is built at its first use, so the key is ready even if other static
// objects ask for it during start-up.
UnicodeString& KeySetting() {
    static UnicodeString key = u"Kv8%Tq3#Lw7";
    return key;
}

// The suite's scrambling rule with the masked-edit key; applying it twice
// gives the text back.
UnicodeString Scrambled(std::u16string_view text) {
    UnicodeString result(text);
    StagedIsIt(result.data(), KeySetting().c_str(), 0);
    return result;
}

bool IsMasked(const TComponent* c) {
    // Only a TElEdit whose password character is exactly '*' counts as masked.
    const auto* edit = dynamic_cast<const TElEdit*>(c);
    return edit != nullptr && edit->PasswordChar() == u'*';
}

// Replaces the items by the list's, telling the control once per item.
void ReplaceItems(TStringList& items, const TStringList& list) {
    items.Clear();
    for (int i = 0; i < list.Count(); ++i)
        items.AddObject(list[i], list.Objects(i));
}

// A date in the short date format's order of day, month and year.
bool TryReadShortDate(std::u16string_view text, TDateTime& date) {
    const std::u16string_view format = FormatSettings.ShortDateFormat;
    std::u16string order;
    // Collects each of the letters d, m and y at its first appearance, whatever its case:
    // "dd/MM/yyyy" gives "dmy" and "M/d/yy" gives "mdy".
    for (char16_t c : format) {
        const char16_t lower = c | 0x20;
        if ((lower == u'd' || lower == u'm' || lower == u'y') && order.find(lower) == std::u16string::npos)
            order += lower;
    }
    // A format that lacks the day, the month or the year gives no usable order, so no date is
    // read.
    if (order.size() != 3)
        return false;
    int32_t parts[3] = {};
    size_t start = 0;
    for (int n = 0; n < 3; ++n) {
        // The first two parts end at a separator and the third takes all the rest, so anything
        // left after the year makes the number fail and the date is refused.
        const size_t sep = n < 2 ? text.find(FormatSettings.DateSeparator, start) : text.size();
        if (sep == std::u16string_view::npos || !TryStrToInt(text.substr(start, sep - start), parts[n]) ||
            parts[n] < 0)
            return false;
        start = sep + 1;
    }
    // Each part goes to the field its letter in the order names; the order
    // holds each of the three letters once.
    int32_t year = 0, month = 0, day = 0;
    for (std::size_t n = 0; n < 3; ++n)
        (order[n] == u'y' ? year : order[n] == u'm' ? month : day) = parts[n];
    // Years below 100 are placed in a century by the window: with a window of 50, 49 becomes 2049
    // and 50 becomes 1950.
    if (year < 100)
        year += year < FormatSettings.TwoDigitYearCenturyWindow ? 2000 : 1900;
    // The upper limits are tested before the casts to 16 bits, where 65537 would turn into 1 and
    // pass for a valid value. Zero values and days that a month lacks are left to TryEncodeDate.
    if (year > 9999 || month > 12 || day > 31)
        return false;
    return TryEncodeDate(static_cast<uint16_t>(year), static_cast<uint16_t>(month),
                         static_cast<uint16_t>(day), date);
}

class FormIni {
public:
    FormIni(TMyMemIniFile& ini, bool reading) : ini_(ini), reading_(reading) {}

    // Each component the owner owns, in order: its row of the table, or
    // else the components it owns in turn.
    void Walk(TComponent* owner) {
        // The walk follows ownership, not the visual parent. Sections are named after the
        // component alone, so names must differ across the whole tree of owners, or two controls
        // share one section.
        for (int i = 0; i < owner->ComponentCount(); ++i) {
            TComponent* c = owner->Components(i);
            if (!Handle(c))
                Walk(c);
        }
    }
    bool HoldsMasked() const { return holds_masked_; }

private:
    // The first matching test wins, so special types must stand before the general ones they also
    // match: a file edit with multiple selection before TCustomElEdit, for instance. True means
    // the component is done; false makes Walk go on to the components it owns.
    bool Handle(TComponent* c) {
        if (auto* list = dynamic_cast<TCustomListBox*>(c); list != nullptr && MEMINI_include_Listboxes)
            return Named(c, [&](const UnicodeString& s) { ListBox(s, *list); });
        if (auto* group = dynamic_cast<TElCheckGroup*>(c))
            return Named(c, [&](const UnicodeString& s) { CheckGroup(s, *group); });
        if (auto* picker = dynamic_cast<TElDateTimePicker*>(c))
            return Named(c, [&](const UnicodeString& s) { DatePicker(s, *picker); });
        if (auto* box = dynamic_cast<TTwoStateControl*>(c))
            return Named(c, [&](const UnicodeString& s) { Checked(s, *box); });
        if (auto* spin = dynamic_cast<TElSpinEdit*>(c))
            return Named(c, [&](const UnicodeString& s) { ElSpin(s, *spin); });
        if (auto* spin = dynamic_cast<TAdvSpinEdit*>(c))
            return Named(c, [&](const UnicodeString& s) { AdvSpin(s, *spin); });
        if (auto* group = dynamic_cast<TItemGroupControl*>(c))
            return Named(c, [&](const UnicodeString& s) { RadioGroup(s, *group); });
        if (auto* combo = dynamic_cast<TComboControl*>(c); combo != nullptr && IsSavedCombo(c))
            return Named(c, [&](const UnicodeString& s) { Combo(s, *combo); });
        if (auto* files = dynamic_cast<TElFileNameEdit*>(c); files != nullptr && files->MultiSelect())
            return Named(c, [&](const UnicodeString& s) { FileList(s, *files); });
        if (auto* memo = dynamic_cast<TElMemo*>(c))
            return Named(c, [&](const UnicodeString& s) { Memo(s, *memo); });
        if (auto* edit = dynamic_cast<TCustomElEdit*>(c))
            return Named(c, [&](const UnicodeString& s) { ElEdit(s, *edit); });
        // Rich edits are taken out before the general memo and edit tests, so their text is not
        // stored.
        if (dynamic_cast<TRichEdit*>(c) != nullptr)
            return false;
        if (auto* memo = dynamic_cast<TCustomMemo*>(c))
            return Named(c, [&](const UnicodeString& s) { Memo(s, *memo); });
        if (auto* edit = dynamic_cast<TCustomEdit*>(c))
            return Named(c, [&](const UnicodeString& s) { Text(s, *edit); });
        return false;
    }

    // A matching component is handled only when it has a name.
    template <class F> bool Named(TComponent* c, F&& f) {
        const UnicodeString name = c->Name();
        if (!name.empty())
            f(name);
        // A component without a name has no section to use. It still counts as handled, so the
        // components it owns are not visited either.
        return true;
    }

    static bool IsSavedCombo(const TComponent* c) {
        return dynamic_cast<const TElComboBox*>(c) != nullptr ||
               dynamic_cast<const TmyAdvFilterCombo*>(c) != nullptr ||
               dynamic_cast<const TAdvCustomCombo*>(c) != nullptr;
    }

    void Items(const UnicodeString& s, TStringList& items, int max_count = INT_MAX) {
        if (reading_) {
            // The section is read into a list of its own first, and the control's items are then
            // replaced by it, so old items do not remain among the new ones.
            TStringList list;
            ini_.ReadMultiString(s, list);
            ReplaceItems(items, list);
        } else {
            ini_.WriteMultiString(s, items, max_count);
        }
    }

    int ReadIndex(const UnicodeString& s, int count) {
        // A missing index reads as -1, and one outside the present items is turned into -1 too.
        // The callers then leave the selection alone: a stored 5 in a list of three items changes
        // nothing.
        const int32_t i = ini_.ReadInteger(s, u"i", -1);
        return i >= 0 && i < count ? i : -1;
    }

    void ListBox(const UnicodeString& s, TCustomListBox& list) {
        // The items come before the index, because a stored index is tested against the count of
        // the restored items.
        Items(s, list.Items());
        if (!reading_)
            ini_.WriteInteger(s, u"i", list.ItemIndex());
        else if (const int i = ReadIndex(s, list.Items().Count()); i >= 0)
            list.SetItemIndex(i);
    }

    void CheckGroup(const UnicodeString& s, TElCheckGroup& group) {
        // Only the check marks are stored, by position; the items themselves come from the form.
        // Inserting an item in the middle therefore shifts the saved marks, and an item without a
        // stored key is unchecked.
        for (int i = 0; i < group.Items().Count(); ++i) {
            const UnicodeString key = u"checked" + IntToStr(i);
            if (reading_)
                group.SetItemChecked(i, ini_.ReadBool(s, key, false));
            else
                ini_.WriteBool(s, key, group.ItemChecked(i));
        }
    }

    void DatePicker(const UnicodeString& s, TElDateTimePicker& picker) {
        if (!reading_) {
            // "ddddd" writes the short date format, the one TryReadShortDate parses. A date saved
            // under another format or separator may be refused, and the picker then keeps its
            // date.
            ini_.WriteString(s, u"text", FormatDateTime(u"ddddd", picker.Date()));
            return;
        }
        TDateTime date = 0;
        if (TryReadShortDate(ini_.ReadString(s, u"text", u""), date))
            picker.SetDate(date);
    }

    void Checked(const UnicodeString& s, TTwoStateControl& box) {
        if (reading_)
            box.SetChecked(ini_.ReadBool(s, u"checked", false));
        else
            ini_.WriteBool(s, u"checked", box.Checked());
    }

    void ElSpin(const UnicodeString& s, TElSpinEdit& spin) {
        if (reading_)
            spin.SetValue(ini_.ReadInteger(s, u"value", 0));
        else
            ini_.WriteInteger(s, u"value", spin.Value());
    }

    void AdvSpin(const UnicodeString& s, TAdvSpinEdit& spin) {
        // The spin type chooses the accessor and the number format, so it must be the same at
        // saving and reading.
        const bool is_float = spin.SpinType() == sptFloat;
        if (reading_ && is_float)
            spin.SetFloatValue(ini_.ReadFloat(s, u"value", 0));
        else if (reading_)
            spin.SetValue(ini_.ReadInteger(s, u"value", 0));
        else if (is_float)
            ini_.WriteFloat(s, u"value", spin.FloatValue());
        else
            ini_.WriteInteger(s, u"value", spin.Value());
    }

    void RadioGroup(const UnicodeString& s, TItemGroupControl& group) {
        if (!reading_)
            ini_.WriteInteger(s, u"i", group.ItemIndex());
        else if (const int i = ReadIndex(s, group.Items().Count()); i >= 0)
            group.SetItemIndex(i);
    }

    void Combo(const UnicodeString& s, TComboControl& combo) {
        auto* el = dynamic_cast<TElComboBox*>(&combo);
        auto* filter = dynamic_cast<TmyAdvFilterCombo*>(&combo);
        // Sorting is switched off in both directions, because the list order and the index are
        // stored together and a sorted box would move the entries.
        if (el != nullptr)
            el->SetSorted(false);
        if (reading_) {
            Items(s, combo.Items());
            if (const int i = ReadIndex(s, combo.Items().Count()); i >= 0)
                combo.SetItemIndex(i);
            // A long filter string with fewer than two items left after reading has its list built
            // again from the filter.
            if (filter != nullptr && filter->Filter().size() > 20 && filter->Items().Count() < 2)
                filter->BuildList();
            return;
        }
        // A text still being typed is brought into the list before the items and the index are
        // written, so saving can change the combo on the form. The three kinds differ: the El
        // combo uses its own history, the filter combo goes by file masks, and the others put the
        // text at the top.
        if (el != nullptr && el->AutoHistory())
            el->AutoHistoryUpdate();
        if (filter != nullptr)
            PlaceFilterText(*filter);
        else if (el == nullptr)
            PlaceTypedText(combo);
        Items(s, combo.Items());
        ini_.WriteInteger(s, u"i", combo.ItemIndex());
    }

    // A typed text goes to the top of the list, chosen. An empty text is
    // kept out of the list: it would stand there as a blank entry.
    static void PlaceTypedText(TComboControl& combo) {
        const UnicodeString text = combo.Text();
        if (text.empty() || combo.Items().IndexOf(text) >= 0)
            return;
        combo.Items().Insert(0, text);
        combo.SetItemIndex(0);
    }

    // A typed file mask chooses the entry of that mask, or becomes the last
    // entry.
    static void PlaceFilterText(TmyAdvFilterCombo& filter) {
        const UnicodeString text = filter.Text();
        // A text without a dot is not taken for a file mask, and one already in the list needs no
        // new entry.
        if (text.find(u'.') == UnicodeString::npos || filter.Items().IndexOf(text) >= 0)
            return;
        // The comparison ignores case, so typing "*.TXT" chooses an entry whose mask is "*.txt"
        // instead of adding a second one.
        for (int n = 0; n < filter.Items().Count(); ++n)
            if (SameText(filter.GetAFileMask(n), text)) {
                filter.SetItemIndex(n);
                return;
            }
        filter.InsertLastText(text);
    }

    void Memo(const UnicodeString& s, TTextControl& memo) {
        if (MEMINI_include_Memos)
            Items(s, memo.Lines(), kMemoLinesKept);
    }

    void FileList(const UnicodeString& s, TElFileNameEdit& edit) {
        if (!reading_) {
            ini_.WriteMultiString(s, edit.FileList());
            // Written after the file list, so that "text" is the last line of the section, which
            // the reading below allows for.
            ini_.WriteString(s, u"text", CollapseDriveMacro(edit.Text()));
            return;
        }
        // Only the list's own keys: the section's last line is "text", which
        // a plain list reading would take for one more file.
        TStringList list;
        ini_.ReadSectionValues(s, list);
        for (int i = 0; i < list.Count(); ++i)
            if (list[i].starts_with(u"[v") || list[i].starts_with(u"[c"))
                edit.FileList().Add(ExpandDriveMacro(list.ValueFromIndex(i), false));
        edit.SetText(ExpandDriveMacro(ini_.ReadString(s, u"text", u""), false));
    }

    void ElEdit(const UnicodeString& s, TCustomElEdit& edit) {
        if (IsMasked(&edit)) {
            holds_masked_ = true;
            // Reading undoes the writing steps in reverse order: first the number string is
            // decoded, then the same scrambling gives the text back.
            if (reading_)
                edit.SetText(Scrambled(FromNumStr(ini_.ReadString(s, u"text", u""))));
            else
                ini_.WriteString(s, u"text", ToNumStr(Scrambled(edit.Text())));
            return;
        }
        const bool is_file = dynamic_cast<TElFileNameEdit*>(&edit) != nullptr;
        const bool is_folder = dynamic_cast<TElFolderNameEdit*>(&edit) != nullptr;
        if (!MEMINI_check_filenames || (!is_file && !is_folder)) {
            Text(s, edit);
            return;
        }
        // Folder edits pass folder mode, where a path that no longer exists comes back empty.
        if (reading_)
            edit.SetText(ExpandDriveMacro(ini_.ReadString(s, u"text", u""), is_folder));
        else
            ini_.WriteString(s, u"text", CollapseDriveMacro(edit.Text()));
    }

    void Text(const UnicodeString& s, TTextControl& edit) {
        if (!reading_) {
            ini_.WriteString(s, u"text", edit.Text());
            return;
        }
        const UnicodeString text = ini_.ReadString(s, u"text", u"");
        if (dynamic_cast<TElFloatSpinEdit*>(&edit) == nullptr || text.size() <= kFloatSpinTextLimit)
            edit.SetText(text);
    }

    TMyMemIniFile& ini_;
    bool reading_;
    bool holds_masked_ = false;
};

// The suffix is added to the program's name, not exchanged for its extension: "/opt/app/prog"
// gives "/opt/app/prog.ini". In the documents variant only the file name part is kept and put into
// the documents folder.
UnicodeString ProgramIniName(bool in_documents) {
    const UnicodeString program = ProgramFileName();
    if (!in_documents)
        return program + u".ini";
    return IncludeTrailingPathDelimiter(GetMyDocumentsKvaneFolder()) + ExtractFileName(program) + u".ini";
}

// The file and its backup are made private before the secret is written;
// new ones are created private.
void WritePrivately(TMyMemIniFile& ini) {
    for (const UnicodeString& name : {ini.FileName(), ChangeFileExt(ini.FileName(), u".ini.Backup")})
        if (FileExists(name))
            chmod(Utf16ToUtf8(name).c_str(), S_IRUSR | S_IWUSR);
    // The mask takes all rights from group and others, so a file created with 0666 ends up as
    // 0600. It belongs to the whole process, hence it is restored after success and after an
    // exception alike; the exception goes on to SaveIni, which logs it.
    const mode_t saved = umask(S_IRWXG | S_IRWXO);
    try {
        ini.UpdateFile();
    } catch (...) {
        umask(saved);
        throw;
    }
    umask(saved);
}

} // namespace

const UnicodeString& MaskedEditKey() {
    return KeySetting();
}

// Only a key of exactly kKeyLength characters is accepted; otherwise the old one stays. Set it
// before ReadIni: a masked text comes back right only under the key it was saved with.
bool SetMaskedEditKey(std::u16string_view key) {
    if (key.size() != kKeyLength)
        return false;
    KeySetting() = key;
    return true;
}

UnicodeString CollapseDriveMacro(std::u16string_view path) {
    const UnicodeString root = ProgramDriveRoot();
    // Every path starts with an empty root, so without the first test an unknown root would put
    // the macro before all of them. With the root "/mnt/d/", "/mnt/d/work/a.txt" becomes
    // "app_drive$work/a.txt"; the comparison heeds case.
    if (!root.empty() && path.starts_with(root))
        return UnicodeString(kDriveMacro) + UnicodeString(path.substr(root.size()));
    return UnicodeString(path);
}

// Puts the present drive root in place of the macro, then adjusts the path to what exists. Folder
// mode answers the path if it exists and nothing otherwise. File mode falls back to the folder
// when only the file is missing, so "/mnt/d/work/a.txt" may become "/mnt/d/work/"; if the folder
// is missing too, the path stays as it is.
UnicodeString ExpandDriveMacro(std::u16string_view path, bool folder_mode) {
    UnicodeString value(path);
    if (value.starts_with(kDriveMacro))
        value = ProgramDriveRoot() + value.substr(kDriveMacro.size());
    if (value.empty())
        return value;
    if (folder_mode)
        return DirectoryExists(value) || FileExists(value) ? value : UnicodeString();
    if (!FileExists(value) && DirectoryExists(ExtractFilePath(value)))
        return ExtractFilePath(value);
    return value;
}

void ReadIni(TComponent* form, const UnicodeString& file_name) {
    // Without a file the form keeps its design values; going on would set check boxes to false and
    // edits to empty, the defaults for missing keys.
    if (form == nullptr || !DriveAndFileExist(file_name))
        return;
    TMyMemIniFile ini(file_name);
    FormIni(ini, true).Walk(form);
}

void ReadIni(TComponent* form) {
    ReadIni(form, ProgramIniName(false));
}

void ReadIni(TComponent* form, bool in_documents) {
    ReadIni(form, ProgramIniName(in_documents));
}

bool SaveIni(TComponent* form, const UnicodeString& file_name) {
    const UnicodeString folder = ExtractFilePath(file_name);
    // Refuses a name without a real folder: "x.ini" has an empty folder part and "/x.ini" only the
    // one character "/".
    if (form == nullptr || folder.size() <= 2)
        return false;
    ForceDirectories(folder);
    try {
        TMyMemIniFile ini(file_name);
        // The old entries are dropped first, so sections of controls that are no longer on the
        // form do not linger in the file.
        ini.Clear();
        FormIni walk(ini, false);
        walk.Walk(form);
        // Whether a masked edit exists is known only after the whole walk, and nothing is written
        // by then, so the private way of writing can still be chosen.
        if (walk.HoldsMasked())
            WritePrivately(ini);
        else
            ini.UpdateFile();
    } catch (const std::exception& e) {
        // Failures that arrive as standard exceptions are logged and reported by the result, so a
        // caller closing its form need not catch them.
        AddToLogFile(u"cannot save " + file_name + u": " + Utf8ToUtf16(e.what()));
        return false;
    }
    return true;
}

bool SaveIni(TComponent* form) {
    return SaveIni(form, ProgramIniName(false));
}

bool SaveIni(TComponent* form, bool in_documents) {
    return SaveIni(form, ProgramIniName(in_documents));
}

} // namespace kn
