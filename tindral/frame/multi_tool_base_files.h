// Opening and saving a tool's result files: whether a file belongs to the
// running tool, the save dialog, files dropped on the window, the last-file
// items, the caption that names the file, and opening a file a loaded result
// names in the browser or the editor.
#pragma once

#include "genpack1/Kdef.h"
#include "platform/rtl/ustring.h"
#include "platform/win/messages.h"

#include <functional>
#include <vector>

namespace kn {

class TForm;
class TKorvaneholder;
class TMenuItem;
class TOpenDialog;

// A main-file record with all its bytes zero, as a refused file leaves it.
TKN_MainFile_rec ZeroedMainFile();

// MainFileIsForTool; failing that, the aligner (tool 5) takes a name
// matching "*.??_srt" or ending ".txt" (any case) as a text to align. The
// word-list tool takes the list type from the extension. A refused file is
// reported (an older version of the suite's files, a file that claims to be
// the tool's or that no tool of the suite wrote, or another tool's file
// named with that tool) and the record is zeroed.
bool AcceptFileForTool(TKN_MainFile_rec& Rec, int Tool);
// A saved list (".lst") given to a tool other than the word-list tool is
// named with its kind and where the suite uses it; true when it was.
bool SayWhenSavedListIsNotShownHere(const UnicodeString& Name, int Tool);

// Whether the two names are one file (device and inode), whatever their
// spelling; false when either does not exist.
bool NameTheSameFile(const UnicodeString& a, const UnicodeString& b);

// The save dialog: the extension is FileName's, or Tool's default when it has
// none; an empty FileName offers Suggested. False on cancel, or when the
// chosen file exists and may not be overwritten (a ".bak" copy is kept when
// it may). Otherwise FileName is the chosen file (with the extension added
// when it was typed without one) and its folder Tool's default folder.
bool RunSaveDialog(TOpenDialog& Dialog, int Tool, const UnicodeString& Suggested, UnicodeString& FileName);

// Files dropped on a window: only the first counts. A result file written
// by Tool whose list type is Tool's opens through Opener (its answer is
// returned); one written by Tool for another tool's list type is reported;
// any other file is ignored.
using TDroppedFileOpener = std::function<bool(TForm* form)>;
bool HandleDroppedFiles(const std::vector<UnicodeString>& Names, TForm* Form, int Tool,
                        const TDroppedFileOpener& Opener);

// --- The last-file items
// The file an item stands for travels with it; the caption only shows it.
UnicodeString LastFileItemPath(const TMenuItem& Item);
void SetLastFileItemPath(TMenuItem& Item, const UnicodeString& Path);
// The item takes the running tool's last main file, when there is one; its
// caption shows every "\n" as "\N".
void RefreshLastFileMenuItem(TMenuItem& Item);

// --- Captions
// Empty: the tool's name (the controller is told 4600); else the text (4601).
// The application's title follows.
void SetToolCaption(TForm& Form, const UnicodeString& Text);
// "name (Unicode)" or "name (not unicode)" for the holder's main file; an
// empty name resets the caption.
void SetFileCaption(TForm& Form, TKorvaneholder* Holder, const UnicodeString& FileName);
UnicodeString FileCaptionText(const UnicodeString& FileName, TKorvaneList ListType, bool Unicode);

// Opens a file a loaded result names: a web page or XML file in the browser
// when the user prefers it, else in the text editor. Only an existing
// regular file by absolute path that is neither a program nor a desktop
// entry is opened; any other name is reported as not found.
void OpenFileInViewer(HWND Window, const UnicodeString& FileName);

} // namespace kn
