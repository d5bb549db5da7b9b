// The filter texts of the suite's open and save dialogs: for the running
// tool, for batch output, for one list type and from a list of extensions;
// and pointing every folder or file edit of a form at one starting folder.
//
// Filter texts pair a description and its masks, each followed by "|", with
// the masks of one pair separated by ";".
#pragma once

#include "genpack1/Kdef.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/file_dialogs.h"

#include <vector>

namespace kn {

class TComponent;

// Clears the dialog's file types, makes the first extension (unchanged) its
// default extension, and adds one file type per known extension, in order:
// ".txt", ".*", ".pmn", ".tdr", ".zip", ".rtf", ".htm". Others add nothing.
void AddFiltersToCustomFileDialog(TCustomFileDialog& dialog, const std::vector<UnicodeString>& extensions);

// Gives every LMD file-name edit among the form's components (and among the
// child controls of its windowed controls, all the way down) the folder as
// its starting folder, and every LMD folder-name edit and folder-or-file
// edit the folder as its text.
void SetInitialDirs(TComponent& form, const UnicodeString& dir);

// "<tool> main files(*.ext)|*.ext|" and the all-files pair, with the tool's
// extension or that of the list type.
UnicodeString LimitedDefaultFilter(int tool);
UnicodeString LimitedDefaultFilter(int tool, TKorvaneList list_type);

// The tool's files together and its saveable list types one by one, then
// batch, text and all files; the aligner has a filter of its own.
UnicodeString SuitableFilterForTool(int tool);
// Batch files first, then all the tool's list types together, text and all
// files.
UnicodeString SuitableBatchTopFilterForTool(int tool);

// Sets the dialog's filter, starting folder (when given) and default
// extension (without its dot), and chooses the first filter whose
// parenthesised part names the extension (one beyond the last when none
// does). A dialog of the filedialogs package also takes the folder option.
void FormatFilterFor(TOpenDialog& dialog, const UnicodeString& initial_dir, const UnicodeString& default_ext,
                     const UnicodeString& filter, TFolderViewOption folder_option);
// The same with the running tool's filter.
void FormatFilterFor(TOpenDialog& dialog, const UnicodeString& initial_dir, const UnicodeString& default_ext,
                     TFolderViewOption folder_option);

} // namespace kn
