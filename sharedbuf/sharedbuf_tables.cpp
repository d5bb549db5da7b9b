/*
 * Reads and writes table fields of one shared settings record, where a tool, list kind, menu tag
 * or rule number picks the element. An accessor first turns its argument into an element index, or
 * passes -1 for one that lies outside, and then works through the view that Record() returns.
 * Fixed-size values go through Get, Change and Put, flags through Flag and ChangeFlag, and names
 * through a NameSlot, which pairs a field with a byte offset. Nothing is cached here, so the state
 * lives in the record alone. Setters that take texts run their body inside NoThrow.
 */
#include "sharedbuf/sharedbuf_tables.h"

#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_access.h"
#include "sharedbuf/sharedbuf_layout.h"
#include "sharedbuf/sharedbuf_names.h"

#include <cstring>

using namespace kn;
using namespace kn::sharedbuf;

namespace {

// Serves as both the number of tools and the number of kinds in ToolKindSlot, since that table is
// 4 by 4.
constexpr int32_t kListKinds = 4;

// The element of a tool (or list kind) in an array of `count` entries:
// index & 0x7F, or -1 (which every access refuses) when that lies outside.
int64_t Slot(int32_t index, int32_t count) {
    // The mask drops all but the low seven bits before the range test. With count 4, tool 130
    // becomes 2 and is accepted, while -1 becomes 127 and is refused. Adding 128 to a tool
    // therefore addresses the same element.
    const int64_t masked = index & 0x7F;
    return masked < count ? masked : -1;
}

// The element of a tool's list of a kind, tools and kinds 0 to 3 each.
int64_t ToolKindSlot(int32_t tool, int32_t kind) {
    // Each index is checked on its own before they are combined; otherwise tool 0 with kind 5
    // would land on element 5, which belongs to tool 1, kind 1.
    const int64_t t = Slot(tool, kListKinds);
    const int64_t k = Slot(kind, kListKinds);
    // The four kinds of a tool lie side by side: tool 2, kind 3 is 2 * 4 + 3 = 11, and the last
    // element is 15.
    return t < 0 || k < 0 ? -1 : t * kListKinds + k;
}

// A name slot of a text array field; the byte offset of element `index`.
NameSlot ElementName(const Field& field, int64_t index) {
    // The unit is the byte size of a whole element, so this also finds a name that starts a larger
    // entry, as in kChosenTextFiles. A refused index must stay -1 and not be multiplied, or it
    // would become some other negative offset.
    return {field, index < 0 || index >= field.Count() ? -1 : index * field.unit};
}

// Copies element `index` out through bytes; a zero-filled record when the
// element is not there.
template <class T> void CopyOut(const Field& field, int64_t index, T& out) {
    // The range test comes first so that the caller's record is overwritten for a refused index
    // too, and never keeps values from an earlier call.
    if (index < 0 || index >= field.Count())
        std::memset(static_cast<void*>(&out), 0, sizeof(T));
    else
        Record().Read(field, index * field.unit, &out, sizeof(T));
}

// Tags reach the record unmasked, unlike tools: they run to 224, and a seven-bit mask would turn
// tag 130 into tag 2.
bool GetMenuFlag(const Field& field, int32_t tag) {
    return Record().Flag(field, tag);
}
// ChangeFlag takes the value before the index, the reverse of this helper's own order.
bool SetMenuFlag(const Field& field, int32_t tag, bool value) {
    return Record().ChangeFlag(field, value, tag);
}

// Getter and setter both choose the table here, so one default_table value means the same table in
// each.
const Field& ShortcutTable(bool default_table) {
    return default_table ? kMenuDefaultShortcuts : kMenuCurrentShortcuts;
}

// Upper limit of the 1-based rule numbers, shared by the "within" and "between" tables.
constexpr int32_t kSelectRules = 28;

// Rule n (1 to 28) is element n - 1; -1 for any other n.
int64_t RuleSlot(int16_t n) {
    // Rule 1 gives element 0 and rule 28 gives element 27. Numbers are not masked, so 0, 29 and
    // 129 all give -1.
    return n >= 1 && n <= kSelectRules ? n - 1 : -1;
}

} // namespace

// ---------------------------------------------------------------------------
// Lemmatiser list settings

TLemmaListSettingsRec GetLemmaListSettings(int32_t tool) {
    return Record().Get<TLemmaListSettingsRec>(kLemmaListSettings, Slot(tool, 4));
}
bool SetLemmaListSettings(int32_t tool, const TLemmaListSettingsRec& settings) {
    return Record().Change(kLemmaListSettings, settings, Slot(tool, 4));
}
void GetMatchListSettings(int32_t tool, TMatchListSettingsRec& settings) {
    CopyOut(kMatchListSettings, Slot(tool, 4), settings);
}
bool SetMatchListSettings(int32_t tool, const TMatchListSettingsRec& settings) {
    return Record().Change(kMatchListSettings, settings, Slot(tool, 4));
}
bool SetMatchListBasis(int32_t tool, Tmatch_basis basis) {
    // Writes one byte at the offset of matchbasis inside the tool's entry, leaving the rest of its
    // match list settings as they are. The explicit uint8_t fixes the width of the write, whatever
    // size the enum type has.
    return Record().Change<uint8_t>(kMatchListSettings, basis, Slot(tool, 4),
                                    offsetof(TMatchListSettingsRec, matchbasis));
}
TStoplistSettingsRec GetStopListSettings(int32_t tool) {
    return Record().Get<TStoplistSettingsRec>(kStopListSettings, Slot(tool, 4));
}
bool SetStopListSettings(int32_t tool, const TStoplistSettingsRec& settings) {
    return Record().Change(kStopListSettings, settings, Slot(tool, 4));
}
bool GetRelationMatchWanted(int32_t tool) {
    return Record().Flag(kRelationMatchWanted, Slot(tool, 4));
}
bool SetRelationMatchWanted(int32_t tool, bool wanted) {
    return Record().ChangeFlag(kRelationMatchWanted, wanted, Slot(tool, 4));
}
const char16_t* GetLemmaMatchStopFilename(int32_t tool, int32_t kind) {
    return SlotPointer(Record(), ElementName(kLemmaMatchStopFilenames, ToolKindSlot(tool, kind)));
}
bool SetLemmaMatchStopFilename(int32_t tool, int32_t kind, const char16_t* name) {
    return NoThrow(false, [&] {
        return ChangeNameInSlot(Record(), ElementName(kLemmaMatchStopFilenames, ToolKindSlot(tool, kind)),
                                TextArg(name), "SetLemmaMatchStopFilename");
    });
}
bool GetLemmaMatchStopWanted(int32_t tool, int32_t kind) {
    return Record().Flag(kLemmaMatchStopWanted, ToolKindSlot(tool, kind));
}
bool SetLemmaMatchStopWanted(int32_t tool, int32_t kind, bool wanted) {
    return Record().ChangeFlag(kLemmaMatchStopWanted, wanted, ToolKindSlot(tool, kind));
}

// ---------------------------------------------------------------------------
// Per-tool flags

TOutput_results_case GetOutputResultsCase(int32_t tool) {
    // The case is held as one byte and cast back to the enum, matching the one-byte write in the
    // setter.
    return TOutput_results_case(Record().Get<uint8_t>(kOutputResultsCase, Slot(tool, 3)));
}
bool SetOutputResultsCase(int32_t tool, TOutput_results_case output_case) {
    return Record().Change<uint8_t>(kOutputResultsCase, output_case, Slot(tool, 3));
}
bool GetNewChoiceOfTextFiles(int32_t tool) {
    return Record().Flag(kNewChoiceOfTextFiles, Slot(tool, 4));
}
void SetNewChoiceOfTextFiles(int32_t tool, bool value) {
    // Put stores without comparing, so an unchanged value is written again; the bool is first
    // reduced to a byte of 1 or 0.
    Record().Put<uint8_t>(kNewChoiceOfTextFiles, value ? 1 : 0, Slot(tool, 4));
}
bool GetUseUserFilter(int32_t tool) {
    return Record().Flag(kUseUserFilter, Slot(tool, 4));
}
// The value comes before the tool here, and bool and int32_t convert into each other silently. A
// call written as (2, true) would compile and set the flag of tool 1.
bool SetUseUserFilter(bool value, int32_t tool) {
    return Record().Put<uint8_t>(kUseUserFilter, value ? 1 : 0, Slot(tool, 4));
}
bool GetWizardStartsAutomatically(int32_t tool) {
    return Record().Flag(kWizardStartsAutomatically, Slot(tool, 4));
}
bool SetWizardStartsAutomatically(int32_t tool, bool value) {
    return Record().ChangeFlag(kWizardStartsAutomatically, value, Slot(tool, 3));
}
bool GetRemoveDuplicatesAutomatically(int32_t tool) {
    return Record().Flag(kRemoveDuplicatesAutomatically, Slot(tool, 4));
}
bool SetRemoveDuplicatesAutomatically(int32_t tool, bool value) {
    return Record().ChangeFlag(kRemoveDuplicatesAutomatically, value, Slot(tool, 3));
}
bool GetFastMinimalProcessing(int32_t tool) {
    return Record().Flag(kFastMinimalProcessing, Slot(tool, 4));
}
// Takes the value first, as SetUseUserFilter does, while its getter's neighbours take the tool
// first.
bool SetFastMinimalProcessing(bool value, int32_t tool) {
    return Record().ChangeFlag(kFastMinimalProcessing, value, Slot(tool, 4));
}
bool GetSettingsAlteredByTool(int32_t tool) {
    return Record().Flag(kSettingsAlteredByTool, Slot(tool, 5));
}
bool SetSettingsAlteredByTool(int32_t tool, bool value) {
    return Record().ChangeFlag(kSettingsAlteredByTool, value, Slot(tool, 5));
}
TKeyPressMode GetKeypressMode(int32_t tool) {
    // The limit comes from the field itself, so getter and setter follow the layout if the number
    // of entries changes.
    return TKeyPressMode(Record().Get<uint8_t>(kKeypressMode, Slot(tool, kKeypressMode.Count())));
}
bool SetKeyPressMode(int32_t tool, TKeyPressMode mode) {
    return Record().Change<uint8_t>(kKeypressMode, mode, Slot(tool, kKeypressMode.Count()));
}

// ---------------------------------------------------------------------------
// Per-tool file names and folders

const char16_t* GetLastMainToolFileName(int32_t tool) {
    // A tool outside the table is answered here with nullptr, which callers must test for before
    // using the text.
    const int64_t slot = Slot(tool, kLastMainToolFileName.Count());
    return slot < 0 ? nullptr : SlotPointer(Record(), ElementName(kLastMainToolFileName, slot));
}

bool SetLastMainToolFileName(const char16_t* name) {
    return NoThrow(false, [&] {
        // Tested up front because the last return below reports true whatever was stored; without
        // it an unmapped record would look like a success.
        if (!Record().Mapped())
            return false;
        const UnicodeString file_name(TextArg(name));
        const UnicodeString extension = ExtractFileExt(file_name);
        // These two extensions belong to file lists and not to a tool's slot, so they must be
        // sorted out before the extension is turned into a tool number.
        if (extension == u".kdb")
            return SetLastUsedFile(lt_KW_database_list, name);
        if (extension == u".tokens")
            return SetLastUsedFile(lt_devodore_index_list, name);
        // A tool number at or above the table's count stores nothing, yet the result is still
        // true. A negative one would pass the comparison but is turned into offset -1 by
        // ElementName.
        const int32_t tool = ToolTypeFromFileExt(file_name);
        if (tool < kLastMainToolFileName.Count())
            WriteNameInSlot(Record(), ElementName(kLastMainToolFileName, tool), file_name,
                            "SetLastMainToolFileName");
        return true;
    });
}

namespace {

// The one place that ties a list type to its field. Reading and writing both go through it, so
// they accept the same types; a new type needs its field added here.
const Field* LastUsedFileField(int32_t list_type) {
    if (list_type == lt_KW_database_list)
        return &kLastUsedFile2;
    if (list_type == lt_devodore_index_list)
        return &kLastUsedFile23;
    return nullptr;
}

} // namespace

const char16_t* GetLastUsedFile(int32_t list_type) {
    const Field* field = LastUsedFileField(list_type);
    // Each of these fields holds a single name, hence the fixed offset 0.
    return field ? SlotPointer(Record(), {*field, 0}) : nullptr;
}
bool SetLastUsedFile(int32_t list_type, const char16_t* name) {
    return NoThrow(false, [&] {
        const Field* field = LastUsedFileField(list_type);
        // The test of field must stay on the left: for an unknown list type it ends the expression
        // before the null pointer is dereferenced.
        return field && WriteNameInSlot(Record(), {*field, 0}, TextArg(name), "SetLastUsedFile");
    });
}

const char16_t* GetLastOpenedFolder(int32_t tool) {
    const int64_t slot = Slot(tool, kLastOpenedFolder.Count());
    return slot < 0 ? nullptr : SlotPointer(Record(), ElementName(kLastOpenedFolder, slot));
}
bool SetLastOpenedFolder(int32_t tool, const char16_t* folder) {
    return NoThrow(false, [&] {
        return ChangePathInSlot(Record(),
                                ElementName(kLastOpenedFolder, Slot(tool, kLastOpenedFolder.Count())),
                                TextArg(folder), "SetLastOpenedFolder");
    });
}
const char16_t* GetDefaultFolder(int32_t tool) {
    // Unlike GetLastOpenedFolder, a tool outside the table is not caught here; its offset of -1
    // goes on to SlotPointer.
    return SlotPointer(Record(), ElementName(kDefaultFolder, Slot(tool, kDefaultFolder.Count())));
}
bool SetDefaultFolder(int32_t tool, const char16_t* folder) {
    return NoThrow(false, [&] {
        return ChangePathInSlot(Record(), ElementName(kDefaultFolder, Slot(tool, kDefaultFolder.Count())),
                                TextArg(folder), "SetDefaultFolder");
    });
}

void GetChosenTextFiles(int32_t tool, TFilenameWideStringAndInteger& chosen) {
    CopyOut(kChosenTextFiles, Slot(tool, kChosenTextFiles.Count()), chosen);
}

namespace {

// Byte offset of the count within an entry, passed next to the slot so that the name in the same
// entry is not touched.
constexpr int64_t kFileCountAt = offsetof(TFilenameWideStringAndInteger, filecount);

// The count belongs to the named file, so a name that does not fit empties
// the whole entry; true when it held something.
bool RefuseLongChosenTexts(const RecordView& record, int64_t slot, size_t length) {
    // The old count has to be read before the next line clears it, as the result depends on it.
    const bool had_count = record.Get<int32_t>(kChosenTextFiles, slot, kFileCountAt) != 0;
    record.Put<int32_t>(kChosenTextFiles, 0, slot, kFileCountAt);
    // Kept as a separate statement on purpose: placed to the right of || in the return, the call
    // would be skipped whenever had_count is true, and the old name would remain.
    const bool had_name =
        RefuseLongNameInSlot(record, ElementName(kChosenTextFiles, slot), "SetChosenTextFiles", length);
    return had_name || had_count;
}

} // namespace

bool SetChosenTextFiles(int32_t tool, const char16_t* name, int32_t count) {
    return NoThrow(false, [&] {
        const RecordView record = Record();
        const int64_t slot = Slot(tool, kChosenTextFiles.Count());
        // Both the slot and the element are checked before anything is compared, so that true is
        // not returned for an entry that cannot be written.
        if (slot < 0 || !record.Element(kChosenTextFiles, slot))
            return false;
        const std::u16string_view file_name = TextArg(name);
        // A name of exactly kLongestName units is still stored; one unit more empties the entry.
        if (file_name.size() > kLongestName)
            return RefuseLongChosenTexts(record, slot, file_name.size());
        const NameSlot name_slot = ElementName(kChosenTextFiles, slot);
        // An equal name with a count going from 3 to 4 is a change. When either part differs, both
        // are written below, so name and count stay a pair.
        if (SlotText(record, name_slot) == file_name &&
            record.Get<int32_t>(kChosenTextFiles, slot, kFileCountAt) == count)
            return false;
        PutNameInSlot(record, name_slot, file_name);
        record.Put(kChosenTextFiles, count, slot, kFileCountAt);
        return true;
    });
}

// ---------------------------------------------------------------------------
// Default column visibility

namespace {

// Columns in one kind's row; the column serves as a byte offset within that row.
constexpr int32_t kColumnsPerKind = 21;

bool ColumnInside(int32_t kind, int32_t column) {
    // The column needs its own limit because it is an offset inside the kind's element: column 21
    // would point past the row's 21 flags. Neither number is masked.
    return kind >= 0 && kind < kDefaultColumnVisible.Count() && column >= 0 && column < kColumnsPerKind;
}

} // namespace

bool GetDefaultColumnVisible(int32_t kind, int32_t column) {
    // For a pair outside the table the left side is already true and the record is not read, so
    // unknown columns show by default.
    return !ColumnInside(kind, column) || Record().Flag(kDefaultColumnVisible, kind, column);
}
bool SetDefaultColumnVisible(int32_t kind, int32_t column, bool visible) {
    return ColumnInside(kind, column) && Record().ChangeFlag(kDefaultColumnVisible, visible, kind, column);
}

// ---------------------------------------------------------------------------
// Menu tables

void GetAllMenuCheckStates(TMenu_tag_Booleans& checked) {
    // Copies the whole table in one read, so the caller's array must have room for the full size
    // of the field.
    Record().Read(kMenuItemChecked, 0, checked.data(), kMenuItemChecked.size);
}
bool GetMenuItemChecked(int32_t tag) {
    return GetMenuFlag(kMenuItemChecked, tag);
}
bool SetMenuItemChecked(int32_t tag, bool checked) {
    const RecordView record = Record();
    // The element test matters for unknown tags. Flag gives false for them, so setting one to true
    // would look like a difference and raise the menu-altered flag for nothing.
    if (!record.Element(kMenuItemChecked, tag) || record.Flag(kMenuItemChecked, tag) == checked)
        return false;
    record.Put<uint8_t>(kMenuAltered, 1);
    return record.ChangeFlag(kMenuItemChecked, checked, tag);
}
bool GetPopupMenuTagInUse(int32_t tag) {
    return GetMenuFlag(kPopupMenuTagInUse, tag);
}
bool SetPopupMenuTagInUse(int32_t tag, bool in_use) {
    return SetMenuFlag(kPopupMenuTagInUse, tag, in_use);
}
void ClearPopupMenuTagsInUse() {
    // Clears the full byte size of the table at once and reports nothing about which tags were
    // set.
    Record().Fill(kPopupMenuTagInUse, 0, 0, kPopupMenuTagInUse.size);
}
bool GetCarryoutProcedureTagBoolean(int32_t tag) {
    return GetMenuFlag(kCarryoutProcedureTagBoolean, tag);
}
bool SetCarryoutProcedureTagBoolean(int32_t tag, bool value) {
    return SetMenuFlag(kCarryoutProcedureTagBoolean, tag, value);
}
void GetMenuCurrentShortcuts(TMenu_tag_Shortcuts& shortcuts) {
    Record().Read(kMenuCurrentShortcuts, 0, shortcuts.data(), kMenuCurrentShortcuts.size);
}
TShortCut GetMenuShortcut(int32_t tag, bool default_table) {
    return Record().Get<TShortCut>(ShortcutTable(default_table), tag);
}
bool SetMenuShortcut(int32_t tag, bool default_table, TShortCut shortcut) {
    // The default table can be changed too, and what is written there is what
    // SetMenuCurrentShortcutsToDefaultValues later copies.
    return Record().Change(ShortcutTable(default_table), shortcut, tag);
}
void SetMenuCurrentShortcutsToDefaultValues() {
    const RecordView record = Record();
    TMenu_tag_Shortcuts defaults;
    // The local array is uninitialised, so it may be written back only after a successful read;
    // otherwise stray values would become the current shortcuts. The copy relies on both tables
    // having the same size.
    if (record.Read(kMenuDefaultShortcuts, 0, defaults.data(), kMenuDefaultShortcuts.size))
        record.Write(kMenuCurrentShortcuts, 0, defaults.data(), kMenuCurrentShortcuts.size);
}

// ---------------------------------------------------------------------------
// Text selection rules

void GetTextSelectWithinContext(int16_t n, TSelectTextFile_RecW& rule) {
    CopyOut(kTextSelectWithin, RuleSlot(n), rule);
}
bool SetTextSelectWithinContext(int16_t n, const TSelectTextFile_RecW& rule) {
    return Record().Change(kTextSelectWithin, rule, RuleSlot(n));
}
void GetTextSelectBetweenContext(int16_t n, TSelectTextFile_RecW& rule) {
    // The "between" rules have a table of their own with the same numbering, so rule 5 here and
    // rule 5 of the "within" table are separate entries.
    CopyOut(kTextSelectBetween, RuleSlot(n), rule);
}
bool SetTextSelectBetweenContext(int16_t n, const TSelectTextFile_RecW& rule) {
    return Record().Change(kTextSelectBetween, rule, RuleSlot(n));
}
