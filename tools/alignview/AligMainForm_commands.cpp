// The aligner window's commands: the menu's Tags, saving and exporting,
// copying, merging, the search words and the parallel zudedevance, the
// colours and the language of a row.
#include "core/shell/kvane_minimal.h"
#include "core/shell/tool_files.h"
#include "core/shell/ui/SearchAndReplaceUMar2012_ui.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/language_utils.h"
#include "genpack1/my_types.h"
#include "genpack3/LinguasNoSistemaU.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "genpack3/kvane_error_dlgs_3.h"
#include "platform/rtl/shortcut.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/qt/menu_extras.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "suite/filedialogs.h"
#include "tindral/frame/SaveAsDlgFeb2012.h"
#include "tindral/frame/multi_tool_base.h"
#include "tindral/frame/multi_tool_base_files.h"
#include "tindral/frame/multi_tool_base_logic.h"
#include "tools/alignview/AligMainForm.h"
#include "tools/alignview/AlignerColours.h"

#include <QComboBox>

namespace kn {
namespace {

// Turns the Tag of a menu item or control into work on the open aligned document. HandleCommandTag
// is the entry: it queues commands while a file opens, lets the tool frame's shared commands go
// first, then switches on the constants below. The handlers share three things: the document
// behind Doc(), ActiveGrid, and current_language, which indexes a grid's StringArray. Search words
// and language changes go to the document and are repeated on its grids, so the two must be
// changed together. A merge leaves its result to RefreshDisplay through the pending flags.
constexpr std::int32_t kSaveCommand = 1;
constexpr std::int32_t kOpenCommand = 3;
constexpr std::int32_t kNewCommand = 8;
constexpr std::int32_t kSearchReplaceCommand = 17;
constexpr std::int32_t kCopyCommand = 22;
constexpr std::int32_t kRefreshCommand = 33;
constexpr std::int32_t kMergeCommand = 78;
constexpr std::int32_t kSaveSameTypeCommand = 79;
constexpr std::int32_t kEditDataCommand = 23;
constexpr std::int32_t kUndoCommand = 82;
constexpr std::int32_t kExitCommand = 91;
constexpr std::int32_t kLastFileCommand = 161;
constexpr std::int32_t kChangeLanguageCommand = 164;
constexpr std::int32_t kFindCommand = 170;
constexpr std::uint32_t kEnglishLcid = 1033;
constexpr std::uint16_t kNewWindowOfTool = 4602;
// The tools' frame carries these out for every tool window.
constexpr std::int32_t kCloseCommand = 26;
constexpr std::int32_t kStatusBarCommand = 80;
constexpr std::int32_t kToolbarCommand = 81;
constexpr std::int32_t kHelpCommand = 144;
// WindowCarriesOut names these by index, one case each, so a tag added here also needs a case
// there or its menu item is hidden.
constexpr std::int32_t kTagDisplayCommands[] = {219, 220, 221, 223};
// The grid kind the "Save As" dialog is told for a text grid.
constexpr TGrid_alternatives kTextGridKind = static_cast<TGrid_alternatives>(18);
constexpr std::int32_t kClearSearchesHelp = 5940;
constexpr std::int32_t kParallelPageHelp = 5960;
constexpr char16_t kMergeFilter[] = u"VWR and aligned files (*.VWR;*.ALI)|*.VWR;*.ALI|";
// A document is saved as an aligned file unless the user names an old
// viewer file.
constexpr char16_t kSaveFilter[] = u"Aligned files (*.ali)|*.ali|Unaligned files (*.vwr)|*.vwr|";
constexpr char16_t kNothingToSave[] = u"Nothing was saved: no text or aligned file is open.";
constexpr char16_t kTextOrRtfOnly[] =
    u"Aligned texts are saved as plain text or as rich text (RTF): choose one of those.";

// The menu commands the window carries out: its own, the save-as formats,
// the shared ones of the tools' frame, and those the controller does.
bool WindowCarriesOut(std::int32_t tag) {
    // This list has to agree with HandleCommandTag: a command given a case there but not here
    // loses its menu item, because HideCommandsNotCarriedOut asks this function.
    switch (tag) {
    case kSaveCommand:
    case kOpenCommand:
    case kNewCommand:
    case kSearchReplaceCommand:
    case kCopyCommand:
    case kRefreshCommand:
    case kMergeCommand:
    case kSaveSameTypeCommand:
    case kExitCommand:
    case kLastFileCommand:
    case kChangeLanguageCommand:
    case kFindCommand:
    case kEditDataCommand:
    case kUndoCommand:
    case kCloseCommand:
    case kStatusBarCommand:
    case kToolbarCommand:
    case kHelpCommand:
    case kTagDisplayCommands[0]:
    case kTagDisplayCommands[1]:
    case kTagDisplayCommands[2]:
    case kTagDisplayCommands[3]:
        return true;
    default:
        // Export formats and controller commands are looked up instead of listed; a controller
        // code of 0 means the controller has no such command.
        return SaveAsFormatOfTag(tag).has_value() || SharedCommandControllerCode(tag) != 0;
    }
}

// Gives -1 for a sender that is neither a menu item nor a control, a null one included, and
// HandleCommandTag stops on any negative tag.
std::int32_t TagOf(TObject* Sender) {
    if (auto* item = dynamic_cast<TMenuItem*>(Sender))
        return static_cast<std::int32_t>(item->Tag());
    if (auto* control = dynamic_cast<TControl*>(Sender))
        return static_cast<std::int32_t>(control->Tag());
    return -1;
}

} // namespace

void TFormAligMainForm::HandleCommandTag(TObject* Sender) {
    // The queued call keeps the bare Sender pointer and runs this method again from the top, so
    // the sender must still exist when the opening ends. The frame's handler below has not run yet
    // at this point, so it does not see the command twice.
    if (opening_) {
        // A command given while a file opens works on the whole document:
        // it waits until the opening has ended.
        after_opening_.push_back([this, Sender] { HandleCommandTag(Sender); });
        return;
    }
    TMainToolsForm::HandleCommandTag(Sender);
    const std::int32_t tag = TagOf(Sender);
    if (tag < 0)
        return;
    if (tag == kLastFileCommand) {
        Lastfile1Click(Sender);
        return;
    }
    // Open and the export formats skip HandleSharedCommand altogether and reach the switch below,
    // where this window has its own way of doing them. For other tags an answer of true means the
    // command is done.
    if (tag != kOpenCommand && SaveAsFormatOfTag(tag) == std::nullopt &&
        // The ribbon is no toolbar the tools' option hides: it shows with a
        // document.
        HandleSharedCommand(tag, PageControl, fData.get(), AdvOfficeStatusBar1, nullptr,
                            TNotifyEvent(this, &TFormAligMainForm::OpenClicked),
                            TNotifyEvent(this, &TFormAligMainForm::CloseClicked)))
        return;
    switch (tag) {
    case kSaveCommand: {
        bool saved = false;
        SaveData(nullptr, saved);
        break;
    }
    case kSaveSameTypeCommand:
        if (HasData()) {
            // An empty filename is what makes SaveData ask for one. The old name is moved to
            // SuggestedFilename first, so the dialog can propose it: "a.vwr" comes up with the
            // .vwr filter chosen.
            fData->SuggestedFilename = fData->MainFile.filename;
            fData->MainFile.filename.clear();
            bool saved = false;
            SaveData(nullptr, saved);
        }
        break;
    case kOpenCommand:
        OpenCommand();
        break;
    case kNewCommand:
        StartNewAnalysis();
        break;
    case kSearchReplaceCommand:
    case kFindCommand:
        ShowSearchDialog(tag == kSearchReplaceCommand);
        break;
    case kCopyCommand:
        CopySelectedRows();
        break;
    case kRefreshCommand:
        // The rows are measured again before the repaint, so the grid is drawn with the new
        // heights and widths.
        if (HasActiveGrid()) {
            ActiveGrid.current_grid->ComputeHeightsAndWidths(true);
            ActiveGrid.current_grid->Invalidate();
        }
        break;
    case kMergeCommand:
        MergeWithFile();
        break;
    case kExitCommand:
        Close();
        break;
    case kChangeLanguageCommand:
        OfferLanguagesOfSettings();
        break;
    case kEditDataCommand:
        // The line clicked, in the editor, as the ribbon's "edit" does.
        DoLineAction(vwr_edit);
        break;
    case kUndoCommand:
        UndoLastLineAction();
        break;
    // Export tags have no case of their own; a tag that is no format either is passed over without
    // a message.
    default:
        if (const auto format = SaveAsFormatOfTag(tag))
            SaveCommand(*format == as_txt, tag);
        break;
    }
}

void TFormAligMainForm::SetUpMenu(TDataModuleKorvane& dm) {
    // The frame's bar is rebuilt last, after binding, hiding and the shortcut, because it is made
    // from the items as they stand at that moment.
    BindMenuCommands(dm.MainMenuDModule->Items(), TNotifyEvent(this, &TFormAligMainForm::HandleCommandTag));
    HideCommandsNotCarriedOut(dm.MainMenuDModule->Items());
    // Undo takes the keys desktop programs undo with; the list tools' Zap,
    // which had them, is none of the aligner's commands.
    if (TMenuItem* undo = dm.FindMainMenuItem(kUndoCommand))
        SetMenuItemShortCut(*undo, TextToShortCut(u"Ctrl+Z"));
    // The menu bar was made from the whole menu when the frame took it: it
    // is made again from what the aligner keeps.
    RefreshMenu();
}

// Walks the menu depth first. A command is judged by its own tag, a submenu only by whether
// something in it still shows, so a submenu's own tag plays no part.
void TFormAligMainForm::HideCommandsNotCarriedOut(TMenuItem* menu) {
    for (int i = 0; i < menu->Count(); ++i) {
        TMenuItem* item = menu->Items(i);
        if (item->IsLine())
            continue;
        // Only hidden, never shown: an item the menu keeps hidden until it
        // has a caption stays so.
        if (item->Count() == 0) {
            if (!WindowCarriesOut(static_cast<std::int32_t>(item->Tag())))
                item->SetVisible(false);
            continue;
        }
        // The inner items come first because the loop below reads their Visible() state, which
        // this call may just have changed. Nested submenus therefore vanish from the inside out.
        HideCommandsNotCarriedOut(item);
        bool any_shown = false;
        // Separator lines do not count as content: a submenu left with one line and two hidden
        // commands is hidden as well.
        for (int j = 0; j < item->Count(); ++j)
            any_shown = any_shown || (!item->Items(j)->IsLine() && item->Items(j)->Visible());
        if (!any_shown)
            item->SetVisible(false);
    }
}

void TFormAligMainForm::OpenClicked(TObject*) {
    OpenCommand();
}

void TFormAligMainForm::CloseClicked(TObject*) {
    CloseData();
}

// Without a document the file opens in this window. With one, the user chooses between a new
// window (Yes), replacing this document (No) and leaving things as they are.
void TFormAligMainForm::OpenCommand() {
    if (!HasData()) {
        OpenChosenFile(this);
        return;
    }
    switch (Kvane_error_dlgs_1::StartNewToolInstance(this)) {
    // The document here stays untouched, and no file is asked for in this window.
    case Kvane_error_dlgs_1::kAnswerYes:
        PostControllerCommand(kNewWindowOfTool);
        break;
    case Kvane_error_dlgs_1::kAnswerNo:
        // PrepareToCloseData can refuse, and then the present document stays open and no file is
        // asked for.
        if (!PrepareToCloseData())
            break;
        // The old document goes and the empty window is drawn before the new file is chosen, so
        // cancelling that choice does not bring the old one back.
        DiscardData(true);
        RefreshDisplay();
        OpenChosenFile(this);
        break;
    default:
        break;
    }
}

void TFormAligMainForm::SaveData(TObject* Grid, bool& Saved) {
    // Set first so that each early return below reports that nothing was saved.
    Saved = false;
    if (!HasData()) {
        // A Save that writes nothing says so.
        Kvane_error_dlgs_1::InformationMessage(this, kNothingToSave);
        return;
    }
    // ChooseAlignedFileName puts its answer into MainFile.filename, so the frame's SaveData below
    // finds a name there. A cancelled choice ends the save with Saved still false.
    if (fData->MainFile.filename.empty() && !ChooseAlignedFileName())
        return;
    TMainToolsForm::SaveData(Grid, Saved);
}

// Relies on the caller having checked HasData(), since it uses fData directly. The document's
// filename changes only on the way to returning true; a cancelled dialog or a refused overwrite
// leaves it alone.
bool TFormAligMainForm::ChooseAlignedFileName() {
    // The proposed name: the opened text's or the merge's, as an aligned
    // file.
    const UnicodeString proposed = fData->SuggestedFilename;
    TForceViewSaveFileDialog dialog;
    // FilterIndex counts from 1 in the order of kSaveFilter, so 1 is *.ali and 2 is *.vwr;
    // reordering the filter means changing the index below.
    dialog.Filter = kSaveFilter;
    // An old viewer file saved as the same type stays one.
    dialog.FilterIndex = SameText(ExtractFileExt(proposed), u".vwr") ? 2 : 1;
    dialog.DefaultExt = u"ali";
    dialog.InitialDir = proposed.empty() ? UnicodeString() : ExtractFileDir(proposed);
    dialog.FileName = proposed;
    if (!dialog.Execute())
        return false;
    // Only a name the aligner reads back as aligned is kept as it is; any
    // other ("english", "english.txt") gets ".ali", so that what is saved
    // is an aligned file that reopens.
    UnicodeString chosen = dialog.FileName;
    // The ending is added, not exchanged: "english.txt" becomes "english.txt.ali".
    if (ListTypeOfSavedName(chosen) == lt_aligner_plaintext_list)
        chosen += u".ali";
    // Asked after the ending is added, so the question is about the file that will really be
    // written: "english" may not exist while "english.ali" does.
    if (FileExists(chosen) && !CheckedForOverWrite(chosen))
        return false;
    fData->MainFile.filename = chosen;
    SetDefaultFolder(tt_viewer_aligner, ExtractFileDir(chosen).c_str());
    return true;
}

bool TFormAligMainForm::SaveDataToFile(TObject*, const UnicodeString& FileName) {
    if (FileName.empty() || !HasData())
        return false;
    // The list type follows the name being written and is set before the write, so the document's
    // type and its file's ending agree.
    fData->MainFile.ListType = ListTypeOfSavedName(FileName);
    // The result is held in a variable so that this flag can be cleared after a failed write as
    // well as a good one.
    Global_Busy_Dont_Show_Data = true;
    const bool saved = SaveDataWithNotes(FileName);
    Global_Busy_Dont_Show_Data = false;
    return saved;
}

// Exports the active grid as text or RTF. This is a copy: the document keeps its own filename and
// list type.
void TFormAligMainForm::SaveCommand(bool, std::int32_t tag) {
    const auto format = SaveAsFormatOfTag(tag);
    if (!format || !HasData() || !HasActiveGrid())
        return;
    // Refused before the dialog appears, so the user does not fill in settings for a format the
    // grid cannot write.
    if (!GridWritesFormat(*format)) {
        Kvane_error_dlgs_1::InformationMessage(this, kTextOrRtfOnly);
        return;
    }
    TTextStringGridVirtual* grid = ActiveGrid.current_grid;
    // The dialog is made at the first export and used again afterwards, so the format, name and
    // selection are set anew on each call.
    if (SaveAsDlg == nullptr)
        SaveAsDlg = new TSaveAsTxtDlgFeb2012(GetChildForm());
    SaveAsDlg->ExportSettings.FilterFormat = *format;
    // The name is offered without its ending: "a.ali" is proposed as "a".
    SaveAsDlg->ExportSettings.full_filename = ChangeFileExt(fData->MainFile.filename, u"");
    SaveAsDlg->SetupSaveAs(0, ExtractFileDir(fData->MainFile.filename), grid->Selection(), grid->ColCount(),
                           grid->RowCount(), kTextGridKind, fData->MainFile.ListType, 0);
    if (ShowSaveAsDlg(*SaveAsDlg) != mrOk)
        return;
    const TKNExportSettings& chosen = SaveAsDlg->ExportSettings;
    if (grid->SavedAsText(chosen.full_filename, chosen.include_numbers, *format))
        Kvane_error_dlgs_3::SavedOKOpenNow(this, chosen.full_filename, u"");
    else
        Kvane_error_dlgs_1::FailedToSave(chosen.full_filename);
}

// Copies the selected rows of the active grid as plain text, one line per row, from Top to Bottom
// inclusive.
void TFormAligMainForm::CopySelectedRows() {
    if (!HasActiveGrid())
        return;
    TTextStringGridVirtual* grid = ActiveGrid.current_grid;
    const TGridRect selection = grid->Selection();
    UnicodeString text;
    for (std::int32_t row = selection.Top; row <= selection.Bottom; ++row) {
        // Gives the row's line number and, in arraynum, its language. Neighbouring rows can belong
        // to different languages, so it is asked for each row instead of using current_language.
        const TTwoIntegers d = grid->RowNumberToStringlistNum(row);
        const TLineAndOK line = grid->GetTextOfRowForLanguage(row, d.arraynum);
        if (!line.OK)
            continue;
        // The line break goes in front of a further line, so the copied text does not end with
        // one, and a row without text leaves no gap.
        if (!text.empty())
            text += u"\r\n";
        text += line.line;
    }
    auto clipboard = Clipboard();
    clipboard->Open();
    clipboard->SetText(text);
    clipboard->Close();
}

// --- Merging

void TFormAligMainForm::MergeWithFile() {
    // Reads the chosen file into a holder of its own and merges that into the open document. Up to
    // a successful read, a cancel, a file of the wrong kind or a failed read returns with the
    // document's name and type as they were.
    T_WholeViewerHolder* doc = Doc();
    if (doc == nullptr)
        return;
    TForceViewOpenFileDialog dialog;
    dialog.Filter = kMergeFilter;
    dialog.Title = GeneralRuntime2Const::KNChooseViewerOrAlignerFiles();
    const char16_t* last = GetLastMainToolFileName(tt_viewer_aligner);
    dialog.FileName = last != nullptr ? UnicodeString(last) : UnicodeString();
    if (!dialog.Execute())
        return;
    const UnicodeString chosen = dialog.FileName;
    TKN_MainFile_rec probe{};
    probe.filename = chosen;
    if (!FileExists(chosen) || !MainFileIsForTool(probe, tt_viewer_aligner)) {
        Kvane_error_dlgs_1::FailedToRead(chosen);
        return;
    }
    // Worked out now because it needs the document's filename, which is cleared further down.
    const UnicodeString stem = MergedFileStem(doc->MainFile.filename, chosen);
    const TKorvaneList type = SameText(ExtractFileExt(chosen), u".vwr") ? lt_viewer_list : lt_aligner_list;
    ShowStatusMessage(Format(GeneralRuntime1Const::KNLoadingX(), {chosen}));
    bool read = false;
    {
        // A holder going tells the grids to stop painting: the other file's
        // goes before the grids are let paint again, or they would stay
        // blank until the next page change.
        T_WholeViewerHolder other(nullptr, nullptr, 0, nullptr, nullptr, nullptr, DudGrids, type);
        // The other holder was given DudGrids and not TheGrids, which belong to the open document.
        // A b1 of zero means the read failed.
        read = other.ReadWholeFromFile(chosen, tt_viewer_aligner).b1 != 0;
        if (read) {
            // Painting is held back while the document's lines change under its grids, and let go
            // only after this block, once the other holder is gone.
            Global_Busy_Dont_Show_Data = true;
            doc->DataManager->GetCurrentGridData();
            doc->MergeIn(other, chosen);
        }
    }
    Global_Busy_Dont_Show_Data = false;
    // Checked after the flag is cleared, so the failure path also leaves the grids able to paint.
    if (!read) {
        Kvane_error_dlgs_1::FailedToRead(chosen);
        return;
    }
    // The saved lines are tied to a grid, a language and a line number from before the merge;
    // putting them back now could overwrite other lines.
    undo_.reset();
    doc->SuggestedFilename = stem + u".ali";
    // The merged document has no file of its own until it is saved.
    SetToolCaption(*this, kUnsavedTitle);
    doc->MainFile.ListType = lt_aligner_list;
    doc->MainFile.filename.clear();
    // Copied only after the type and the empty name are set, so that the window's record matches
    // the document's.
    CurrentMainFile = doc->MainFile;
    SetLastOpenedFolder(tt_viewer_aligner, ExtractFileDir(chosen).c_str());
    SetupForListType(lt_aligner_list);
    // Both flags must be set before RefreshDisplay, as they tell the page display what has
    // changed.
    pending_new_data = true;
    pending_merged = true;
    RefreshDisplay();
}

// --- Search words and the parallel zudedevance

void TFormAligMainForm::ShowSearchDialog(bool replacing) {
    if (!HasActiveGrid())
        return;
    // One dialog serves the whole life of the window. While it is searching it is left alone,
    // since Setup would replace the callbacks and the grid it is working with.
    if (SearchReplaceDlg == nullptr)
        SearchReplaceDlg = new TSearchReplaceDlg(this);
    else if (SearchReplaceDlg->BusyInSearch)
        return;
    // Stays empty for a plain search, so the dialog has nothing to call for a replacement.
    TReplacementWantedEvent on_replace;
    if (replacing)
        on_replace = [this](void*, std::int32_t, std::int32_t, const UnicodeString& text) {
            ReplaceCurrentRowText(text);
        };
    // The dialog reports back through these callbacks: the language goes to SearchLanguageChosen,
    // the words to AddSearchWords and each hit to SearchHit. SearchHit relies on last_search,
    // which AddSearchWords sets.
    SearchReplaceDlg->Setup(
        replacing, on_replace, [this](TObject*, std::int32_t language) { SearchLanguageChosen(language); },
        [](TObject*) {},
        [this](void*, const TSearch_word_format_rec_Array& recs) {
            AddSearchWords(std::vector<TSearch_word_format_rec>(recs.begin(), recs.end()));
        },
        [this](void*, std::int32_t, const TSearchFound_Rec&, const UnicodeString&, std::int32_t, std::int32_t,
               std::int32_t) { SearchHit(); },
        ActiveGrid.current_grid);
    SearchReplaceDlg->SetLanguageToSearch(current_language);
    SearchReplaceDlg->Show();
}

void TFormAligMainForm::AddSearchWords(const std::vector<TSearch_word_format_rec>& items) {
    if (!HasActiveGrid() || !HasData())
        return;
    T_WholeViewerHolder* doc = Doc();
    const TMyCanvasColourRecAndTypeface colours = SearchFoundColoursAndFontStyleFromNumber(current_language);
    // Each item is a copy because its language number is overwritten with the current one. After
    // the loop last_search is the final word of the list: for two words, a later hit is recorded
    // against the second.
    for (TSearch_word_format_rec item : items) {
        item.Langnum = static_cast<std::int16_t>(current_language);
        last_search = item;
        doc->AddASearchWord(item);
        // Both text grids get the word, whichever is active, so the other page shows it too. The
        // language code is read from each grid's own record.
        for (TTextStringGridVirtual* grid : {ParaGrid, SentGrid}) {
            const Tfixed_lang_details32 language =
                grid->StringArray[static_cast<std::size_t>(current_language)].lang_and_fname_RTL.language;
            grid->SetupSearchForLanguage(item, language.lcid, colours);
        }
    }
}

void TFormAligMainForm::SearchHit() {
    if (!HasData())
        return;
    T_WholeViewerHolder* doc = Doc();
    doc->AlignerModified = true;
    // Uses the language stored with the word and not current_language, which the user may have
    // changed since the search was set up.
    doc->SetASearchSuccess(last_search, last_search.Langnum);
    for (TTextStringGridVirtual* grid : {ParaGrid, SentGrid})
        grid->SetASearchSuccess(last_search, last_search.Langnum);
    EnableSearchButtons(true);
    // A hit ends the dialog's own search; from there the seek buttons enabled above step through
    // the lines.
    if (SearchReplaceDlg != nullptr)
        SearchReplaceDlg->Stop();
}

void TFormAligMainForm::SearchLanguageChosen(std::int32_t language) {
    // The number comes from the dialog and is used as a language index from here on, so one
    // outside 0 to kAlignerLanguages - 1 is ignored.
    if (language < 0 || language >= kAlignerLanguages || !HasActiveGrid())
        return;
    current_language = language;
    TTextStringGridVirtual* grid = ActiveGrid.current_grid;
    grid->SetRowTo(language, grid->ArrayRowFromRow());
}

void TFormAligMainForm::ReplaceCurrentRowText(const UnicodeString& text) {
    if (!HasData() || !HasActiveGrid())
        return;
    Doc()->AlignerModified = true;
    // The text is sent with the line and language of the current row, so it replaces that row's
    // text in its own language.
    ActiveGrid.current_grid->SetCurrentRowText({text, ActiveGrid.current_grid->ArrayDetailsFromRow()});
}

void TFormAligMainForm::EnableSearchButtons(bool on) {
    ButtonSeekNext->SetEnabled(on);
    ButtonSeekPrevious->SetEnabled(on);
    ButtonShowConc->SetEnabled(on);
}

void TFormAligMainForm::SeekSearchWord(bool downwards) {
    if (!HasActiveGrid() || ActiveGrid.current_grid->BusySearching)
        return;
    TTextStringGridVirtual* grid = ActiveGrid.current_grid;
    // The search starts from the current line, in current_language. A negative answer means no
    // further line has a hit, and the current row then stays where it is.
    const TTwoIntegers from{grid->ArrayRowFromRow(), current_language};
    const std::int32_t found = grid->NextStringlistLineWithSearchText(from, downwards);
    if (found >= 0)
        grid->SetRowTo(current_language, found);
}

// Clears the search words of current_language only; those of the other languages stay.
void TFormAligMainForm::ClearSearches() {
    if (!HasActiveGrid() || ActiveGrid.current_grid->BusySearching || !HasData())
        return;
    const Tfixed_lang_details32 language =
        ParaGrid->StringArray[static_cast<std::size_t>(current_language)].lang_and_fname_RTL.language;
    const UnicodeString what =
        Format(GeneralRuntime2Const::KNClearX(),
               {Format(u"%s (%s)", {GeneralRuntime2Const::KNSearches(), FixedWideText(language.nome)})});
    if (Kvane_error_dlgs_2::OKToDoXWord(this, what, Buttons(mbOK, mbCancel), kClearSearchesHelp) != mrOk)
        return;
    // The document and both grids each keep the searches, so all three are cleared; otherwise the
    // two would no longer agree.
    Doc()->ClearAllSearches(current_language);
    for (TTextStringGridVirtual* grid : {ParaGrid, SentGrid}) {
        grid->ClearAllSearches(current_language);
        grid->Invalidate();
    }
}

// Works as a switch: with the page showing it offers to hide it, otherwise it builds the page from
// the paragraphs or sentences, whichever is active.
void TFormAligMainForm::ParallelZudedevance() {
    if (!HasData())
        return;
    if (conc_page_shown) {
        const UnicodeString what = Format(
            GeneralRuntime2Const::KNHideX(),
            {Format(GeneralRuntime2Const::KNAdjTab(), {GeneralRuntime2Const::KNParallelZudedevance()})});
        if (Kvane_error_dlgs_2::OKToDoX(this, what, kParallelPageHelp)) {
            ShowParallelPage(false);
            PageControl->SetActivePageIndex(tat_paras);
        }
        return;
    }
    // ActiveGrid is brought up to date first, because the page is built from the tab that is open
    // now.
    FindActiveGrid();
    if (ActiveGrid.grid_tab != tat_paras && ActiveGrid.grid_tab != tat_sents)
        return;
    T_WholeViewerHolder* doc = Doc();
    TTextStringGridVirtual* based_on = ActiveGrid.current_grid;
    // The steps build on each other: the old result is cleared, the new one is set up from the
    // active grid's strings, ConcGrid is prepared for the languages in use, and only then are the
    // hit lines copied into it.
    doc->ClearConcs();
    doc->SetupConcs(based_on->StringArray);
    ConcGrid->SetupTheStrings(doc->languages_in_use(), true, false);
    based_on->CopyAnySearchHitLinesTo(*ConcGrid);
    // Each language brings its own search words, language code and colours, so the hits on this
    // page look as they do on the page it came from.
    for (std::int32_t l = 0; l < doc->languages_in_use(); ++l) {
        const TStringlistLangAndColour_rec& rec = based_on->StringArray[static_cast<std::size_t>(l)];
        ConcGrid->SetupSearchDisplay(rec.search_info, rec.lang_and_fname_RTL.language.lcid, l,
                                     SearchFoundColoursAndFontStyleFromNumber(l));
    }
    // Measured once the lines and their search display are in place, and before the page is shown.
    ConcGrid->ComputeHeightsAndWidths(true);
    ShowParallelPage(true, ActiveGrid.grid_tab == tat_paras ? GeneralRuntime2Const::KNParagraphs()
                                                            : GeneralRuntime2Const::KNSentences());
}

// --- Colours, font size and language

void TFormAligMainForm::ShowColours() {
    if (!HasActiveGrid() || !HasData())
        return;
    // The dialog works on the window's own grids; only an OK marks the document as changed.
    ColoursForm->AddData(TheGrids, ActiveGrid.grid_tab);
    if (ColoursForm->ShowModal() == mrOk)
        Doc()->AlignerModified = true;
}

void TFormAligMainForm::SpinFontSizeChange(TObject*) {
    FontSizeChanged();
}

void TFormAligMainForm::FontSizeChanged() {
    if (!HasData() || !HasActiveGrid() || ActiveGrid.current_grid->TextStringGridBusy())
        return;
    // The value is narrowed to one byte, so the spin box's range has to stay within 0 to 255.
    Doc()->SetFontSize(static_cast<std::uint8_t>(SpinFontSize->Value()));
    ActiveGrid.current_grid->ComputeHeightsAndWidths(true);
    ActiveGrid.current_grid->Invalidate();
}

void TFormAligMainForm::FillLanguageCombo() {
    const char16_t* folder = GetUserReadWriteFolder();
    const UnicodeString file = IncludeTrailingPathDelimiter(folder != nullptr ? UnicodeString(folder) : u"") +
                               Format(u"KN%d_language_choices.ini", {8});
    if (FileExists(file)) {
        try {
            LinguasKvane.LoadedFromFile(file);
        } catch (const std::exception&) {
            // A damaged list leaves the languages the program has.
        }
    }
    // The languages are gathered and sorted here first, and the box is filled from them at the
    // end.
    std::vector<Tfixed_lang_details32> languages;
    for (int i = 0; i < LinguasKvane.Count(); ++i)
        languages.push_back(LinguasKvane.Items(i).data);
    // Before any language is chosen (a first start) the suite's own
    // language is there to choose.
    if (languages.empty())
        languages.push_back(SuiteLanguage());
    ClearLanguageCombo();
    std::vector<UnicodeString> names;
    for (const Tfixed_lang_details32& language : languages)
        names.push_back(LanguageNameOf(language));
    // Positions are sorted instead of the names, so that each name keeps its language code. With
    // "Spanish" at 0 and "English" at 1 the order becomes 1, 0, and both the box and combo_lcids_
    // start with English.
    std::vector<std::size_t> order(names.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return CompareText(names[a], names[b]) < 0; });
    for (std::size_t i : order) {
        LanguageCombo->Items().Add(names[i]);
        combo_lcids_.push_back(languages[i].lcid);
    }
}

Tfixed_lang_details32 TFormAligMainForm::SuiteLanguage() {
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    Tfixed_lang_details32 language = settings.language_info;
    // If either the code or the name is missing, both are replaced, so that they always describe
    // the same language.
    if (language.lcid == 0 || FixedWideText(language.nome).empty()) {
        language.lcid = kEnglishLcid;
        SetFixedWideText(language.nome, u"English");
    }
    return language;
}

// The two lists are emptied together because item i of the box belongs to combo_lcids_[i].
void TFormAligMainForm::ClearLanguageCombo() {
    LanguageCombo->Items().Clear();
    combo_lcids_.clear();
}

// Compares the primary language only, so regional forms match: 1033 (US English) and 2057 (British
// English) both have primary language 9. The first match in the box's order wins, and -1, for
// none, leaves the box without a selection.
std::int32_t TFormAligMainForm::LanguageComboIndexOf(std::uint16_t primary) {
    for (std::size_t i = 0; i < combo_lcids_.size(); ++i)
        if (PrimaryLanguage(combo_lcids_[i]) == primary)
            return static_cast<std::int32_t>(i);
    return -1;
}

void TFormAligMainForm::ShowRowLanguageInCombo() {
    TTextStringGridVirtual* grid = HasData() ? ActiveGrid.current_grid : nullptr;
    if (grid == nullptr || grid->number_of_languages_in_use <= 0) {
        ShowFirstLanguageInCombo();
        return;
    }
    // Takes the language of the grid's current row and not current_language, which can still be
    // that of an earlier row.
    const std::uint32_t lcid = grid->LanguageFromRow(grid->Row()).lcid;
    LanguageCombo->SetItemIndex(LanguageComboIndexOf(static_cast<std::uint16_t>(PrimaryLanguage(lcid))));
}

void TFormAligMainForm::ShowFirstLanguageInCombo() {
    if (ParaGrid->number_of_languages_in_use <= 0)
        return;
    const std::uint32_t lcid = ParaGrid->StringArray[0].lang_and_fname_RTL.language.lcid;
    LanguageCombo->SetItemIndex(LanguageComboIndexOf(static_cast<std::uint16_t>(PrimaryLanguage(lcid))));
}

void TFormAligMainForm::LanguageComboChange(TObject*) {
    // The language chosen in the box is the one the dialog offers for the
    // current row's language.
    if (LanguageCombo->ItemIndex() >= 0)
        ChangeLanguageOfCurrentRowTo(LanguageCombo->Text());
}

void TFormAligMainForm::ChangeLanguageOfCurrentRow() {
    ChangeLanguageOfCurrentRowTo({});
}

void TFormAligMainForm::OfferLanguagesOfSettings() {
    if (!HasData() || !HasActiveGrid())
        return;
    TTextStringGridVirtual* grid = ActiveGrid.current_grid;
    // The command applies to the row the user is on, so current_language follows that row first.
    current_language = grid->ArrayDetailsFromRow().arraynum;
    // The languages as the settings have them now, chosen since the window
    // opened too.
    FillLanguageCombo();
    const std::uint32_t lcid =
        grid->StringArray[static_cast<std::size_t>(current_language)].lang_and_fname_RTL.language.lcid;
    // Selected after the refill, which empties the box and may change the positions of its items.
    LanguageCombo->SetItemIndex(LanguageComboIndexOf(static_cast<std::uint16_t>(PrimaryLanguage(lcid))));
    // The ribbon's first page is brought forward before the list opens, as the list drops down
    // from the box itself.
    Ribbon->SetActivePageIndex(0);
    // The list belongs to the Qt combo box inside the control; if there is none, the language is
    // only selected.
    if (auto* box = LanguageCombo->findChild<QComboBox*>())
        box->showPopup();
}

void TFormAligMainForm::ChangeLanguageOfCurrentRowTo(const UnicodeString& offered) {
    if (!HasData() || !HasActiveGrid())
        return;
    TTextStringGridVirtual* grid = ActiveGrid.current_grid;
    current_language = grid->ArrayDetailsFromRow().arraynum;
    const Tfixed_lang_details32 language =
        grid->StringArray[static_cast<std::size_t>(current_language)].lang_and_fname_RTL.language;
    // The dialog leaves its answer in the shared text settings, which ApplyLanguageChange reads
    // back; nothing changes when the user declines. An empty offer stands for the row's present
    // language.
    if (AskToChangeLanguage(offered.empty() ? FixedWideText(language.nome) : offered))
        ApplyLanguageChange(current_language);
}

void TFormAligMainForm::ApplyLanguageChange(std::int32_t langnum) {
    TTextsett_rec32 shared{};
    GetTextSettings(shared);
    // The new language goes into the document before the grids are measured below, so their rows
    // are laid out for it.
    Doc()->ChangeLanguageTo(langnum, shared.language_info);
    Doc()->AlignerModified = true;
    // The parallel page's grid is included here, unlike in the search commands, because it shows
    // the same languages.
    for (TTextStringGridVirtual* grid : {ParaGrid, SentGrid, ConcGrid}) {
        grid->ComputeHeightsAndWidths(true);
        grid->Invalidate();
    }
    // The box names the row's language as it is now.
    ShowRowLanguageInCombo();
}

} // namespace kn
