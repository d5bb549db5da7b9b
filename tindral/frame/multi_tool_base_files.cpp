/*
 * Decides which result files the running tool takes, asks for save names, and keeps menu items and
 * captions in step with the file in use. A file is judged by its header and, for a few kinds, by
 * its name; the header probes made for a refusal message work on copies of the record. A dropped
 * file travels through the shared CurrentMainFile, which must be filled before the opener runs,
 * because the opener is handed only the form. Captions pass from SetFileCaption through
 * FileCaptionText to SetToolCaption, the one place here that writes the titles.
 */
#include "tindral/frame/multi_tool_base_files.h"

#include "components/styledlist/dialog_stuff.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/tool_files.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/WideMasks.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "genpack1/zip_utils.h"
#include "genpack3/file_editing.h"
#include "genpack3/work_KN_base_sisters.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/app_services.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/qt/forms.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/frame/multi_tool_base.h"

#include <QVariant>
#include <cstring>
#include <sys/stat.h>

namespace kn {
namespace {

// Reader and writer must share this key, because the caption is altered for display and is no
// dependable source of the path.
constexpr char kLastFilePathProperty[] = "LastFilePath";

// Turns a missing shared string into an empty one, so callers need only test for empty.
UnicodeString SharedText(const char16_t* text) {
    return text != nullptr ? UnicodeString(text) : UnicodeString();
}

// The contents of info count only when this returns true. A symbolic link is followed, so its
// target is what gets described.
bool StatOf(const UnicodeString& name, struct stat& info) {
    return !name.empty() && ::stat(Utf16ToUtf8(name).c_str(), &info) == 0;
}

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// expanded again: "a&b" becomes "a&&b" and stops there. The pattern must not be empty, or the loop
// would never end.
UnicodeString ReplacedAll(UnicodeString text, std::u16string_view from, std::u16string_view to) {
    for (std::size_t at = text.find(from); at != UnicodeString::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

TKN_MainFile_rec ZeroedMainFile() {
    TKN_MainFile_rec rec;
    rec.ListType = static_cast<TKorvaneList>(0);
    return rec;
}

// The extension alone decides whether the file is reported; the header only refines the kind that
// is named. A ".lst" file whose header does not fit is therefore still reported, as a word list.
bool SayWhenSavedListIsNotShownHere(const UnicodeString& Name, int Tool) {
    if (Tool == tt_devodore || !SameText(ExtractFileExt(Name), u".lst"))
        return false;
    // The header tells a word list from the other lists saved as ".lst".
    TKN_MainFile_rec header;
    header.filename = Name;
    UnicodeString kind = u"word list";
    if (IsAKorvane32BitFileForTool(header, tt_devodore) && header.ListType != lt_word_list &&
        !ListTypeAsString(header.ListType).empty())
        kind = LowerCase(ListTypeAsString(header.ListType));
    Kvane_error_dlgs_1::SavedListNotShownHere(Name, kind);
    return true;
}

// Each way of refusing shows one message, and the order of the tests decides which: a saved list
// is settled first, then a text for the aligner, then the age and the writer of the file.
bool AcceptFileForTool(TKN_MainFile_rec& Rec, int Tool) {
    if (MainFileIsForTool(Rec, Tool)) {
        if (Tool == tt_devodore)
            Rec.ListType = ListTypeFromFileExt(ExtractFileExt(Rec.filename));
        return true;
    }
    if (SayWhenSavedListIsNotShownHere(Rec.filename, Tool)) {
        Rec = ZeroedMainFile();
        return false;
    }
    // For example "film.en_srt" fits the mask, with two characters between the dot and "_srt".
    if (Tool == tt_viewer_aligner &&
        (MatchesMask(Rec.filename, u"*.??_srt") || SameText(ExtractFileExt(Rec.filename), u".txt"))) {
        Rec.ListType = lt_aligner_plaintext_list;
        return true;
    }
    // The copy takes whatever these two checks write, so Rec is unchanged for the typed probe
    // further down.
    TKN_MainFile_rec probe = Rec;
    const tool_type writer = WhichToolsKorvane32BitFile(probe);
    if (WasAKorvane32BitFile(probe)) {
        Kvane_error_dlgs_1::IsntACurrentKvaneFile(nullptr, Rec.filename);
    } else if (writer == Tool || writer == tt_no_tool_at_all) {
        // A file no tool of the suite wrote belongs to no other tool either.
        Kvane_error_dlgs_1::IsntKvaneFile(nullptr, Rec.filename);
    } else {
        // The owner is the tool of the list type its header names.
        TKorvaneList list_type = lt_none_in_use;
        TKN_MainFile_rec typed = Rec;
        if (IsAKorvane32BitFileForTool(typed, writer))
            list_type = typed.ListType;
        // The list type outranks the writer, since one tool can write a list that belongs to
        // another; the writer is named only when the header gives no type.
        const tool_type owner = list_type != lt_none_in_use ? ToolTypeFromListType(list_type) : writer;
        Kvane_error_dlgs_1::WrongToolForFile(Rec.filename, owner);
    }
    // Zeroing comes last because the messages above still need the file name.
    Rec = ZeroedMainFile();
    return false;
}

// Inode numbers are unique only within one device, so both must agree. Two hard links to one file
// count as the same file.
bool NameTheSameFile(const UnicodeString& a, const UnicodeString& b) {
    struct stat first {};
    struct stat second {};
    return StatOf(a, first) && StatOf(b, second) && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

bool RunSaveDialog(TOpenDialog& Dialog, int Tool, const UnicodeString& Suggested, UnicodeString& FileName) {
    UnicodeString ext = ExtractFileExt(FileName);
    if (ext.empty())
        ext = DefaultExtFromToolType(current_tool_var);
    if (FileName.empty()) {
        ext = DefaultExtFromToolType(Tool);
        FileName = Suggested;
    }
    FormatFilterFor(Dialog, SharedText(GetLastOpenedFolder(Tool)), WithoutDotDefaultExt(ext),
                    static_cast<TFolderViewOption>(GetOpenAndSaveDialogOption()));
    Dialog.FileName = FileName;
    // Cleared before the dialog runs, so that both a cancel and a refused overwrite leave the
    // caller with an empty name.
    FileName.clear();
    if (!Dialog.Execute())
        return false;
    UnicodeString chosen = Dialog.FileName;
    // The extension goes on before the existence test, which must see the final name: starting
    // from "a.lst", a typed "b" is tested as "b.lst".
    if (ExtractFileExt(chosen).empty())
        chosen += ext;
    if (FileExists(chosen) && !CheckedForOverWrite(chosen))
        return false;
    FileName = chosen;
    // Reached only with an accepted name, so a cancelled dialog does not move the default folder.
    SetDefaultFolder(Tool, ExtractFileDir(chosen).c_str());
    return true;
}

bool HandleDroppedFiles(const std::vector<UnicodeString>& Names, TForm* Form, int Tool,
                        const TDroppedFileOpener& Opener) {
    if (Names.empty())
        return false;
    CurrentMainFile.filename = Names.front();
    TKN_MainFile_rec rec = CurrentMainFile;
    // A batch zip of the tool's results opens as one of its files does.
    if (TKN_MainFile_rec batch = rec; IsAZipFile(batch.filename) && MainFileIsForTool(batch, Tool)) {
        CurrentMainFile = batch;
        // An empty opener counts as not opened; calling an empty std::function would throw.
        return Opener && Opener(Form);
    }
    const tool_type writer = WhichToolsKorvane32BitFile(rec);
    if (writer != Tool)
        return false;
    TKN_MainFile_rec typed = rec;
    IsAKorvane32BitFileForTool(typed, writer);
    // Stored before the opener is called, so that it finds the list type from the header in the
    // shared record.
    CurrentMainFile.ListType = typed.ListType;
    if (ToolTypeFromListType(typed.ListType) == Tool)
        return Opener && Opener(Form);
    Kvane_error_dlgs_1::WrongToolForFile(Names.front(), Tool);
    return false;
}

UnicodeString LastFileItemPath(const TMenuItem& Item) {
    const QVariant path = Item.property(kLastFilePathProperty);
    // The property is valid only on items that went through SetLastFileItemPath; others fall back
    // to their caption.
    if (path.isValid())
        return path.value<UnicodeString>();
    return StrippedOfSingleAmpersands(Item.Caption());
}

void SetLastFileItemPath(TMenuItem& Item, const UnicodeString& Path) {
    // The path is stored unaltered: "R&D.lst" is captioned "R&&D.lst" but still opens under its
    // real name.
    Item.setProperty(kLastFilePathProperty, QVariant::fromValue(Path));
    // "&" shows as itself, and a line break in a name shows as "\N".
    Item.SetCaption(ReplacedAll(ReplacedAll(Path, u"&", u"&&"), u"\n", u"\\N"));
}

void RefreshLastFileMenuItem(TMenuItem& Item) {
    const UnicodeString last = SharedText(GetLastMainToolFileName(current_tool_var));
    if (!last.empty())
        SetLastFileItemPath(Item, last);
}

void SetToolCaption(TForm& Form, const UnicodeString& Text) {
    // The application's title first: the desktop shows a window's title
    // with the application's title as it was when the window's was set, so
    // the other order would keep the file named before beside the new one.
    const UnicodeString caption = Text.empty() ? Tool_Name(current_tool_var) : Text;
    SetApplicationTitle(caption);
    Form.SetCaption(caption);
    // Tests Text, not caption, because caption already holds the tool's name when Text is empty.
    PostControllerCommand(Text.empty() ? 4600 : 4601);
}

UnicodeString FileCaptionText(const UnicodeString& FileName, TKorvaneList ListType, bool Unicode) {
    UnicodeString name = ExtractFileName(FileName);
    if (ListType == lt_devodore_index_list)
        name = Format(GeneralRuntime2Const::KNIndexFile(), {ChangeFileExt(name, u"")});
    // Only the pattern is lowered, before the coding's name is put into it.
    const UnicodeString coding =
        Unicode ? GeneralRuntime2Const::KNUnicode()
                : Format(LowerCase(GeneralRuntime1Const::KNNotX()), {GeneralRuntime2Const::KNUnicode()});
    return Format(u"%s (%s)", {name, coding});
}

void SetFileCaption(TForm& Form, TKorvaneholder* Holder, const UnicodeString& FileName) {
    if (FileName.empty() || Holder == nullptr) {
        SetToolCaption(Form, u"");
        return;
    }
    TKNEldestSister* main_list = Holder->EldestSister();
    // A document without a main result list (the aligner's) is named as it
    // is.
    if (main_list == nullptr) {
        SetToolCaption(Form, FileName);
        return;
    }
    // The list type and the coding are read from the loaded document, so the holder must have it
    // before the caption is set.
    SetToolCaption(Form,
                   FileCaptionText(FileName, Holder->MainFile.ListType, main_list->IsTextFormatUnicode()));
}

void OpenFileInViewer(HWND Window, const UnicodeString& FileName) {
    // The name comes from a loaded result: only a plain file is handed on,
    // never a program or a desktop entry, which would run something.
    struct stat info {};
    const UnicodeString ext = UpperCase(ExtractFileExt(FileName));
    // The empty test must precede front(), and StatOf must succeed before the mode is read. One
    // execute bit, whoever it is for, is enough to refuse the file.
    if (FileName.empty() || FileName.front() != u'/' || !StatOf(FileName, info) || !S_ISREG(info.st_mode) ||
        (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0 || ext == u".DESKTOP") {
        Kvane_error_dlgs_1::FailedToFind(FileName);
        return;
    }
    const UnicodeString folder = ExtractFileDir(FileName);
    // The question is asked only for these extensions; other files, and every answer but yes, go
    // to the editor.
    if ((ext == u".HTML" || ext == u".HTM" || ext == u".XML") &&
        Kvane_error_dlgs_1::OpenFileInBrowserOrNotepad(nullptr, FileName) == Kvane_error_dlgs_1::kAnswerYes)
        TryToShow(Window, FileName, folder);
    else
        TryToEdit(Window, FileName, folder);
}

} // namespace kn
