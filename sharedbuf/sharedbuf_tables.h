// Accessors of the per-tool and per-list settings of the shared settings
// record, its menu tables shared by all tool windows, and the numbered text
// selection rules.
//
// A tool or list-kind index is used as index & 0x7F and then checked against
// its own array: outside it, getters give a neutral value (0, false, an empty
// text or a zero-filled record) and setters false, writing nothing. Menu tags
// are 0 to 224 and selection rules 1 to 28; others are refused the same way.
// File and folder names longer than 260 units are not stored cut: the field
// is emptied instead (see sharedbuf_accessors.h).
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/Kdef_selection.h"
#include "platform/rtl/shortcut.h"
#include "sharedbuf/sharedbuf_export.h"

#include <cstdint>

// Lemmatiser list settings of tools 0 to 3; list kinds 0 lemma, 1 match,
// 2 stop, 3 relation.
SHAREDBUF_API kn::TLemmaListSettingsRec GetLemmaListSettings(int32_t tool);
SHAREDBUF_API bool SetLemmaListSettings(int32_t tool, const kn::TLemmaListSettingsRec& settings);
SHAREDBUF_API void GetMatchListSettings(int32_t tool, kn::TMatchListSettingsRec& settings);
SHAREDBUF_API bool SetMatchListSettings(int32_t tool, const kn::TMatchListSettingsRec& settings);
SHAREDBUF_API bool SetMatchListBasis(int32_t tool, kn::Tmatch_basis basis);
SHAREDBUF_API kn::TStoplistSettingsRec GetStopListSettings(int32_t tool);
SHAREDBUF_API bool SetStopListSettings(int32_t tool, const kn::TStoplistSettingsRec& settings);
SHAREDBUF_API bool GetRelationMatchWanted(int32_t tool);
SHAREDBUF_API bool SetRelationMatchWanted(int32_t tool, bool wanted);
SHAREDBUF_API const char16_t* GetLemmaMatchStopFilename(int32_t tool, int32_t kind);
SHAREDBUF_API bool SetLemmaMatchStopFilename(int32_t tool, int32_t kind, const char16_t* name);
SHAREDBUF_API bool GetLemmaMatchStopWanted(int32_t tool, int32_t kind);
SHAREDBUF_API bool SetLemmaMatchStopWanted(int32_t tool, int32_t kind, bool wanted);

// Per-tool flags.
SHAREDBUF_API kn::TOutput_results_case GetOutputResultsCase(int32_t tool); // tools 0-2
SHAREDBUF_API bool SetOutputResultsCase(int32_t tool, kn::TOutput_results_case output_case);
SHAREDBUF_API bool GetNewChoiceOfTextFiles(int32_t tool);
SHAREDBUF_API void SetNewChoiceOfTextFiles(int32_t tool, bool value); // always writes
SHAREDBUF_API bool GetUseUserFilter(int32_t tool);
SHAREDBUF_API bool SetUseUserFilter(bool value, int32_t tool); // always writes, returns true
SHAREDBUF_API bool GetWizardStartsAutomatically(int32_t tool);
SHAREDBUF_API bool SetWizardStartsAutomatically(int32_t tool, bool value); // tools 0-2
SHAREDBUF_API bool GetRemoveDuplicatesAutomatically(int32_t tool);
SHAREDBUF_API bool SetRemoveDuplicatesAutomatically(int32_t tool, bool value); // tools 0-2
SHAREDBUF_API bool GetFastMinimalProcessing(int32_t tool);
SHAREDBUF_API bool SetFastMinimalProcessing(bool value, int32_t tool);
SHAREDBUF_API bool GetSettingsAlteredByTool(int32_t tool); // tools 0-4
SHAREDBUF_API bool SetSettingsAlteredByTool(int32_t tool, bool value);
SHAREDBUF_API kn::TKeyPressMode GetKeypressMode(int32_t tool); // tools 0-17
SHAREDBUF_API bool SetKeyPressMode(int32_t tool, kn::TKeyPressMode mode);

// Per-tool file names and folders.
// The last result file of tools 0-9; nullptr for other tools.
SHAREDBUF_API const char16_t* GetLastMainToolFileName(int32_t tool);
// Stores the name by its extension, without comparing: ".kdb" and ".tokens"
// as the last file of list type 2 and 23, any other in the slot of the tool
// that owns the extension when that tool is below 10. Returns true.
SHAREDBUF_API bool SetLastMainToolFileName(const char16_t* name);
// List type 2 and 23 only; nullptr for others.
SHAREDBUF_API const char16_t* GetLastUsedFile(int32_t list_type);
// Stores without comparing and returns true for list types 2 and 23; false otherwise.
SHAREDBUF_API bool SetLastUsedFile(int32_t list_type, const char16_t* name);
SHAREDBUF_API const char16_t* GetLastOpenedFolder(int32_t tool); // tools 0-9; nullptr for others
SHAREDBUF_API bool SetLastOpenedFolder(int32_t tool, const char16_t* folder);
SHAREDBUF_API const char16_t* GetDefaultFolder(int32_t tool); // tools 0-17
SHAREDBUF_API bool SetDefaultFolder(int32_t tool, const char16_t* folder);
// Tools 0-9; a zero-filled record for others.
SHAREDBUF_API void GetChosenTextFiles(int32_t tool, kn::TFilenameWideStringAndInteger& chosen);
// Changed when the name differs from the stored one or, with an equal name,
// the count does.
SHAREDBUF_API bool SetChosenTextFiles(int32_t tool, const char16_t* name, int32_t count);

// Default column visibility of grid kinds 0-10, columns 0-20; true outside.
SHAREDBUF_API bool GetDefaultColumnVisible(int32_t kind, int32_t column);
SHAREDBUF_API bool SetDefaultColumnVisible(int32_t kind, int32_t column, bool visible);

// Menu tables, by menu tag 0-224.
SHAREDBUF_API void GetAllMenuCheckStates(kn::TMenu_tag_Booleans& checked);
SHAREDBUF_API bool GetMenuItemChecked(int32_t tag);
// A change also sets the menu-altered flag.
SHAREDBUF_API bool SetMenuItemChecked(int32_t tag, bool checked);
SHAREDBUF_API bool GetPopupMenuTagInUse(int32_t tag);
SHAREDBUF_API bool SetPopupMenuTagInUse(int32_t tag, bool in_use);
SHAREDBUF_API void ClearPopupMenuTagsInUse();
SHAREDBUF_API bool GetCarryoutProcedureTagBoolean(int32_t tag);
SHAREDBUF_API bool SetCarryoutProcedureTagBoolean(int32_t tag, bool value);
SHAREDBUF_API void GetMenuCurrentShortcuts(kn::TMenu_tag_Shortcuts& shortcuts);
// default_table true: the default shortcuts; false: the current ones.
SHAREDBUF_API kn::TShortCut GetMenuShortcut(int32_t tag, bool default_table);
SHAREDBUF_API bool SetMenuShortcut(int32_t tag, bool default_table, kn::TShortCut shortcut);
SHAREDBUF_API void SetMenuCurrentShortcutsToDefaultValues();

// Text selection rules 1 to 28 of each kind.
SHAREDBUF_API void GetTextSelectWithinContext(int16_t n, kn::TSelectTextFile_RecW& rule);
SHAREDBUF_API bool SetTextSelectWithinContext(int16_t n, const kn::TSelectTextFile_RecW& rule);
SHAREDBUF_API void GetTextSelectBetweenContext(int16_t n, kn::TSelectTextFile_RecW& rule);
SHAREDBUF_API bool SetTextSelectBetweenContext(int16_t n, const kn::TSelectTextFile_RecW& rule);
