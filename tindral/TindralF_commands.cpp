// The dispatch of the window's commands: the frame's own handling first,
// then the commands every tool shares, then this window's own, and what is
// left goes to the current grid.
#include "components/richtext/RicheditSourceTextU.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/ui/ToolPagesU_ui.h"
#include "core/shell/ui/kvane_minimal_progress_ui.h"
#include "core/shell/ui/tool_data_module.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/rtl/sysutils.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "suite/filedialogs.h"
#include "platform/ui/clipboard.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/filedialogs.h"
#include "tindral/Concsort.h"
#include "tindral/TindralF.h"
#include "tindral/frame/multi_tool_base.h"
#include "tindral/tag_colour_chooserF.h"

namespace kn {
namespace {

// These numbers are the Tag values that menu items and buttons carry. HandleCommandTag reads them
// from the sender, so a number changed here must be changed on the control as well.
constexpr std::int32_t kSaveCommand = 1;
constexpr std::int32_t kOpenCommand = 3;
constexpr std::int32_t kNewCommand = 8;
constexpr std::int32_t kCopyCommand = 22;
constexpr std::int32_t kSourceTextCommand = 40;
constexpr std::int32_t kInsertTagsCommand = 73;
constexpr std::int32_t kTagColoursCommand = 77;
constexpr std::int32_t kMainToolbarCommand = 81;
constexpr std::int32_t kPaddingCommand = 87;
constexpr std::int32_t kExitCommand = 91;
constexpr std::int32_t kHideTagFileTags = 100;
constexpr std::int32_t kSentenceOnly = 101;
constexpr std::int32_t kTagSectionOnly = 112;
constexpr std::int32_t kHideUndefinedTags = 117;
constexpr std::int32_t kHideSectionTags = 121;
constexpr std::int32_t kTagsColoured = 138;
constexpr std::int32_t kCopyToSetColumn = 154;
constexpr std::int32_t kLastFileCommand = 161;
constexpr std::int32_t kListFileNames = 163;
constexpr std::int32_t kWordsColoured = 165;
constexpr std::int32_t kExportData = 175;
constexpr std::int32_t kHiddenSearchWord = 181;
constexpr std::int32_t kMoveLeft = 182;
constexpr std::int32_t kMoveRight = 183;
constexpr std::int32_t kToCentre = 197;
// A page index of AdvOfficePager1, not a command number.
constexpr std::int32_t kSourceTextPage = 7;
// Added to a tag before it is posted to the window, so copy, 22, goes out as 5022.
constexpr std::int32_t kGridCommandOffset = 5000;
// A single bit, 2 to the power 15, combined into Last_actions with a bitwise or.
constexpr std::int32_t kRowsListed = 32768;

constexpr char16_t kExportFilter[] =
    u"Excel spreadsheets (*.xls, *.xlsx)|*.xls;*.xlsx|Text files (*.txt)|*.txt|All files (*.*)|*.*|";

// Searches depth first and returns the first match. Only items without children can match, so a
// submenu heading that carries the same tag is passed over while its children are still searched.
// The starting item itself is not tested and must not be null.
TMenuItem* FindMenuItemWithTag(TMenuItem* item, std::int32_t tag) {
    for (int i = 0; i < item->Count(); ++i) {
        TMenuItem* child = item->Items(i);
        if (child->Count() == 0 && child->Tag() == tag)
            return child;
        if (TMenuItem* found = FindMenuItemWithTag(child, tag))
            return found;
    }
    return nullptr;
}

// The wording names what the next click will do, so tags that are hidden now give "show ...".
UnicodeString ShowOrHide(bool hidden, const UnicodeString& what) {
    return Format(hidden ? u"show %s" : u"hide %s", {what});
}

} // namespace

void TFormTindral::HandleCommandTag(TObject* Sender) {
    TMainToolsForm::HandleCommandTag(Sender);
    // A sender that is neither a menu item nor a glow button leaves -1, for which DoCommand does
    // nothing on any page.
    std::int32_t tag = -1;
    if (auto* item = dynamic_cast<TMenuItem*>(Sender))
        tag = static_cast<std::int32_t>(item->Tag());
    else if (auto* button = dynamic_cast<TAdvGlowButton*>(Sender))
        tag = static_cast<std::int32_t>(button->Tag());
    // Handled here because it needs the sender, and DoCommand receives just the number.
    if (tag == kLastFileCommand) {
        Lastfile1Click(Sender);
        return;
    }
    DoCommand(tag);
}

// Offers a tag to one handler after another, and the order matters. The source-text page takes its
// own copy and reload first, the shared commands come next, then the window's commands, and what
// nobody took is posted to the grid. A handler placed earlier would hide the later ones for the
// same number.
void TFormTindral::DoCommand(std::int32_t Tag) {
    const bool source_page = AdvOfficePager1->ActivePageIndex() == kSourceTextPage;
    if (source_page && Tag == kCopyCommand) {
        CopySourceTextSelection();
        return;
    }
    if (source_page && Tag == kSourceTextCommand) {
        ReloadCurrentSourceText();
        return;
    }
    // Shared commands are skipped while the source text is showing, which is why Open needs a
    // branch of its own below. Negative tags stop here.
    if (!source_page) {
        if (Tag < 0)
            return;
        if (HandleSharedCommand(Tag, AdvOfficePager1, fData.get(), AdvOfficeStatusBar1, Toolbar,
                                TNotifyEvent(this, &TFormTindral::OpenClicked),
                                TNotifyEvent(this, &TFormTindral::CloseClicked)))
            return;
    }
    // Open from the source-text page asks about the data first, so that the
    // question comes before the file is chosen, and only once.
    if (Tag == kOpenCommand && source_page) {
        // With no data loaded there is nothing to ask about, and the file dialog comes straight
        // away. A refusal in PrepareToCloseData ends the command before any file is chosen.
        if (HasData()) {
            if (!PrepareToCloseData())
                return;
            // Raised just for the length of OpenClicked, to tell the code it runs that the user
            // has already agreed to close the data.
            DataCloseAsked = true;
        }
        OpenClicked(this);
        // Lowered again even if the user chose no file, so that the next open asks afresh.
        DataCloseAsked = false;
        return;
    }
    // This call does not end the dispatch: the same tag still goes on to HandleOwnCommand.
    if (Tag > 0)
        HandleGridCommandTag(Tag, Global_ToolWindows()->CurrentGrid());
    if (HandleOwnCommand(Tag))
        return;
    if (Tag > 0 && CurrentGrid() != nullptr) {
        // Posting queues the command, so the grid acts on it after this handler has returned.
        PostMessage(Handle(), WM_KN_GRID_COMMAND, static_cast<std::uint32_t>(Tag + kGridCommandOffset), 0);
        return;
    }
    // Without a grid, Save is the save of the window's list.
    if (Tag == kSaveCommand && HasData()) {
        bool saved = false;
        SaveData(nullptr, saved);
    }
}

// True means the tag belongs to this window, even if there was no holder and nothing could be
// done. DoCommand then stops, so the tag is not posted to the grid as well.
bool TFormTindral::HandleOwnCommand(std::int32_t Tag) {
    T_WholeTindralHolder* holder = Holder();
    switch (Tag) {
    case kNewCommand:
        StartNewAnalysis();
        return true;
    case kExitCommand:
        Close();
        return true;
    case kInsertTagsCommand:
        // The message about loading tags appears only when there is a holder and its update
        // failed; without data the command passes silently.
        if (holder != nullptr && !holder->TryToUpdateTags())
            Kvane_error_dlgs_2::PleaseLoadTags(this);
        return true;
    case kTagColoursCommand:
        ShowTagColourChooser();
        return true;
    case kPaddingCommand: {
        // The check mark is read, not flipped, so the menu item must already show the wanted state
        // when the command arrives. The same value then goes to the holder, the shared settings
        // and the current grid, which have to agree.
        const bool padded = GetMenuItemChecked(kPaddingCommand);
        if (holder != nullptr)
            holder->Settings().SW_padded = padded ? 1 : 0;
        // Written even without a holder, so the choice is recorded before any data is open.
        SetConcSaveRecSWPadded(padded);
        if (TKN_Grid* grid = Global_ToolWindows()->CurrentGrid()) {
            grid->SetPaddingSearchWord(padded);
            grid->update();
        }
        return true;
    }
    case kSentenceOnly:
    case kTagSectionOnly:
        if (holder != nullptr) {
            holder->ToggleConcDisplay(Tag);
            RepaintCurrentGrid();
        }
        return true;
    case kTagsColoured:
    case kWordsColoured:
        if (holder != nullptr)
            holder->ToggleConcColouringSetting(Tag);
        RepaintCurrentGrid();
        return true;
    case kCopyToSetColumn:
        CopySearchWordToSetColumn(Global_ToolWindows()->CurrentGrid());
        return true;
    case kListFileNames:
        ListFileNames();
        return true;
    case kExportData:
        ExportZudedevanceColumns();
        return true;
    case kHiddenSearchWord:
        // GridTweak_Zudedevance reads this setting while painting column 2, so the change shows
        // once the grid is repainted.
        if (holder != nullptr)
            holder->Settings().blanking = GetMenuItemChecked(kHiddenSearchWord) ? 1 : 0;
        RepaintCurrentGrid();
        return true;
    case kMoveLeft:
    case kMoveRight:
        if (TKN_Grid* grid = Global_ToolWindows()->CurrentGrid()) {
            // Moves one step from the present displacement, -1 for left and 1 for right, while the
            // centre command below sets it back to 0.
            grid->MoveHorizontalConcDisplacement(Tag == kMoveLeft ? -1 : 1);
            grid->update();
        }
        return true;
    case kToCentre:
        if (TKN_Grid* grid = Global_ToolWindows()->CurrentGrid()) {
            grid->SetHorizontalConcDisplacement(0);
            grid->update();
        }
        return true;
    default:
        // Covers tag 100 and the whole range 117 to 121. The range is tested here because a
        // standard switch has no case for a range.
        if (Tag == kHideTagFileTags || (Tag >= kHideUndefinedTags && Tag <= kHideSectionTags)) {
            ToggleHiddenTags(Tag);
            RepaintCurrentGrid();
            return true;
        }
        return false;
    }
}

// Also handed to HandleSharedCommand as its open callback, so both ways of opening a file end with
// the same refresh.
void TFormTindral::OpenClicked(TObject*) {
    OpenChosenFile(this);
    RefreshDisplay();
}

void TFormTindral::CloseClicked(TObject*) {
    CloseData();
    RefreshDisplay();
}

void TFormTindral::RepaintCurrentGrid() {
    if (TKN_Grid* grid = Global_ToolWindows()->CurrentGrid())
        grid->update();
}

void TFormTindral::ToggleHiddenTags(std::int32_t Tag) {
    T_WholeTindralHolder* holder = Holder();
    if (holder == nullptr)
        return;
    // Toggled before the captions are built, because they are worded from the new state. The two
    // captions look at different sets: conc_display_setting for tag-file tags and hideOptions for
    // adjacent tags.
    holder->ToggleHidetags(Tag);
    const TConcSettingsRec32& settings = holder->Settings();
    AdvGlowButtonTagFileTags->SetCaption(
        ShowOrHide(settings.conc_display_setting.Contains(conc_hide_tag_file_tags), u"tagfile tags"));
    AdvGlowButtonUndefinedTags->SetCaption(
        ShowOrHide(settings.hideOptions.Contains(hide_empty_tags), u"adjacent tags"));
}

// One handler serves both toolbar buttons. The undefined-tags button stands for 117, and any other
// sender counts as the tag-file button, 100.
void TFormTindral::AdvGlowButtonMainToolbarTagsClick(TObject* Sender) {
    const std::int32_t tag = Sender == AdvGlowButtonUndefinedTags ? kHideUndefinedTags : kHideTagFileTags;
    // A click on the matching menu item is preferred, so that the item's own click handling runs.
    // DoCommand is the way out when there is no data module or no such item; the return keeps the
    // command from running twice.
    if (TDataModuleKorvane* dm = ToolDataModule())
        if (TMenuItem* item = FindMenuItemWithTag(dm->MainMenuDModule->Items(), tag)) {
            item->Click();
            return;
        }
    DoCommand(tag);
}

void TFormTindral::ToolButtonCloseClick(TObject*) {
    // The toolbar's check mark is cleared in two places, on the data module's main menu and on
    // this window's own menu, so that neither still claims the toolbar is visible.
    if (TDataModuleKorvane* dm = ToolDataModule())
        if (TMenuItem* item = FindMenuItemWithTag(dm->MainMenuDModule->Items(), kMainToolbarCommand))
            item->SetChecked(false);
    SetMenuItemChecked(kMainToolbarCommand, false);
    if (ContainBoxMainTop != nullptr)
        ContainBoxMainTop->SetVisible(false);
    if (EditTyping != nullptr)
        EditTyping->SetText(u"");
}

void TFormTindral::CopySearchWordToSetColumn(TKN_Grid* Grid) {
    const UnicodeString action =
        Format(u"%s %s %s %s", {UnicodeString(u"copy"), UnicodeString(u"search word"), UnicodeString(u"to"),
                                Format(u"%s column", {u"Set"})});
    // The question comes first, so it is asked even when no data is loaded; a No leaves the list
    // unchanged.
    if (!Kvane_error_dlgs_2::OKToDoX(this, Format(u"%s now", {action}), 6330))
        return;
    T_WholeTindralHolder* holder = Holder();
    if (holder == nullptr)
        return;
    holder->ZudedevanceList().CopySearchWordHitsToSetColumn();
    // The copy works on the list, so a missing grid costs no more than the repaint.
    if (Grid != nullptr)
        Grid->update();
}

void TFormTindral::ListFileNames() {
    T_WholeTindralHolder* holder = Holder();
    if (holder == nullptr)
        return;
    // Kept so that the user's cursor can be put back at the end. The return for a missing holder
    // comes before this, when there is nothing to restore yet.
    const TCursor cursor = Screen.Cursor();
    Screen.SetCursor(crHourGlass);
    TProgressClass* progress = Global_ProgressClass();
    if (progress != nullptr)
        progress->ClearAllAndShow(CentreOfWindow(), t_Tool);
    const UnicodeString title = u"Choose a matching .tdr file for file-names";
    // When the list has faulty file names, the dialog opens without a question, since || skips the
    // right-hand side. Otherwise the user is asked first whether to choose a matching file.
    const bool faulty_names = holder->ZudedevanceList().Dud_TDR_Filenames_found;
    UnicodeString chosen;
    if (faulty_names || Kvane_error_dlgs_2::DoYouWantToDoX(this, title, 5900)) {
        TOpenDialog dialog;
        dialog.Title = title;
        dialog.Filter = u"Zudedevance files (*.tdr)|*.tdr|All files (*.*)|*.*|";
        dialog.FilterIndex = 1;
        if (dialog.Execute())
            chosen = dialog.FileName;
    }
    // Runs whether or not a file was chosen; after a No or a cancelled dialog it receives an empty
    // name.
    holder->CopyFilenameDetailsToNotepad(chosen, true);
    if (progress != nullptr)
        progress->Hide();
    Screen.SetCursor(cursor);
    // The bitwise or adds this flag and keeps whatever other actions are already recorded.
    Global_ToolWindows()->Last_actions |= kRowsListed;
    RefreshDisplay();
}

// Asks "Export separate words within collocate horizons" and takes one of two routes. Yes exports
// the columns separately to a file chosen here, and No passes the list's grid to SaveAsDialog.
void TFormTindral::ExportZudedevanceColumns() {
    const UnicodeString question = Format(
        u"%s %s %s %s", {UnicodeString(u"Export"), Format(u"%s %s", {u"separate", LowerCase(u"Words")}),
                         UnicodeString(u"within"), UnicodeString(u"collocate horizons")});
    T_WholeTindralHolder* holder = Holder();
    if (holder == nullptr)
        return;
    // No keeps the lines whole: they are exported as the spreadsheet of
    // Save As makes them, rather than nothing being written.
    if (!Kvane_error_dlgs_2::DoYouWantToDoX(this, question, 2026)) {
        SaveAsDialog(KNGridZudedevance, as_Excel_spreadsheet);
        return;
    }
    // A reference, so these choices are set in the holder's own export settings and not in a local
    // copy.
    TKNExportSettings& settings = holder->ExportSettings;
    settings.export_all_rows = true;
    settings.export_all_columns = false;
    settings.export_conc_columns_separated = true;
    settings.LastCol = 15;
    TForceViewSaveFileDialog dialog;
    dialog.FolderOption = static_cast<TFolderViewOption>(GetOpenAndSaveDialogOption());
    dialog.Filter = kExportFilter;
    dialog.DefaultExt = u"xlsx";
    dialog.InitialDir = UnicodeString(GetDefaultFolder(tt_tindral));
    // Proposes the data file's name with a new extension: "lines.tdr" is offered as "lines.xlsx".
    dialog.FileName = ChangeFileExt(holder->MainFile.filename, u".xlsx");
    // The overwrite check runs only after a file name was accepted. Cancelling the dialog or
    // declining the overwrite leaves quietly, so the failure message below is kept for a save that
    // was really tried.
    if (!dialog.Execute() || !CheckedForOverWrite(dialog.FileName))
        return;
    if (!ExportColumnsTo(dialog.FileName))
        Kvane_error_dlgs_1::FailedToSave(dialog.FileName);
}

void TFormTindral::ShowTagColourChooser() {
    // Created at first use with this form as its owner, then hidden and shown again instead of
    // being rebuilt.
    if (TagColourChooser == nullptr) {
        TagColourChooser = new TFormTagColourChooser(this);
        // Copies the form's own setting, so that when the form runs without appearing on screen,
        // the chooser does not pop up either.
        TagColourChooser->Widget()->setAttribute(Qt::WA_DontShowOnScreen,
                                                 testAttribute(Qt::WA_DontShowOnScreen));
    }
    T_WholeTindralHolder* holder = Holder();
    // The command works as a toggle, so a chooser that is already visible is hidden. It also stays
    // hidden when there is no holder, no saved tags or no colour tags in the data.
    if (holder == nullptr || holder->ArrayOfSavedTags().empty() || !holder->DataHasColourTags ||
        TagColourChooser->isVisible()) {
        TagColourChooser->hide();
        return;
    }
    // Copied at each showing and before Show, so the chooser starts from the holder's present tags
    // and not from those of its last use.
    TagColourChooser->CopyTagsFrom(Handle(), *holder);
    TagColourChooser->Show();
    TagColourChooser->Refresh();
}

void TFormTindral::CopySourceTextSelection() {
    if (!SourceTextRichEdit1)
        return;
    const UnicodeString text = SelectedRichEditText(*SourceTextRichEdit1);
    // With nothing selected the clipboard is not even opened, so what it held before stays there.
    if (text.empty())
        return;
    // The shared pointer keeps the backend alive from Open to Close.
    const std::shared_ptr<TClipboardBackend> clipboard = Clipboard();
    clipboard->Open();
    clipboard->SetText(text);
    clipboard->Close();
}

void TFormTindral::ReloadCurrentSourceText() {
    T_WholeTindralHolder* holder = Holder();
    // File numbers start at 1. SetUpOwnControls begins with -1, so until a source entry has been
    // set there is nothing to reload.
    if (holder == nullptr || CurrentSourceEntry.filenum_1_based_original < 1)
        return;
    // Emptied before the load so that the file wanted no longer equals the last one shown, which
    // is what a reload of the same file needs.
    LastSourceTextFile.clear();
    LoadSourceText(nullptr, SourceFileOfLine(CurrentSourceEntry.filenum_1_based_original));
}

} // namespace kn

namespace kn {

// Builds the toolbar panel and its controls, then connects the grids to this form's handlers.
// Grids must be filled before this runs, since a grid added later would get no handlers.
void TFormTindral::SetUpOwnControls() {
    // Marks that no source entry has been chosen yet; ReloadCurrentSourceText does nothing for
    // numbers below 1.
    CurrentSourceEntry.filenum_1_based_original = -1;
    // Sorting the lines from their heading asks the sort dialog.
    ZudedevanceSortDialog = [](T_WholeTindralHolder& holder, TZudedevanceList& lines) {
        bool highlighted_collocate = false;
        return ChooseZudedevanceSort(holder.Settings(), lines.KNSortSettings, highlighted_collocate);
    };
    // Each control is given the form as its owner and, apart from the panel itself, the panel as
    // its parent. Hiding the panel therefore hides them all, as ToolButtonCloseClick does.
    ContainBoxMainTop = new TPanel(this);
    ContainBoxMainTop->SetName(u"ContainBoxMainTop");
    ContainBoxMainTop->SetParent(this);
    ContainBoxMainTop->SetBounds(0, 0, 640, 30);
    const auto button = [this](const char16_t* name, const char16_t* caption, int left) {
        auto* b = new TAdvGlowButton(this);
        b->SetName(name);
        b->SetParent(ContainBoxMainTop);
        b->SetCaption(caption);
        // Controls are laid out by hand with gaps of 4. A button at 4 with width 140 ends at 144
        // and the next starts at 148; the last control ends at 634, inside the panel's 640.
        // Widening one means moving those to its right.
        b->SetBounds(left, 2, 140, 26);
        b->SetOnClick(TNotifyEvent(this, &TFormTindral::AdvGlowButtonMainToolbarTagsClick));
        return b;
    };
    // Both captions start with "hide", the wording ShowOrHide gives while the tags are visible;
    // ToggleHiddenTags rewrites them after each change.
    AdvGlowButtonTagFileTags = button(u"AdvGlowButtonTagFileTags", u"hide tagfile tags", 4);
    AdvGlowButtonUndefinedTags = button(u"AdvGlowButtonUndefinedTags", u"hide adjacent tags", 148);
    EditTyping = new TEdit(this);
    EditTyping->SetName(u"EditTyping");
    EditTyping->SetParent(ContainBoxMainTop);
    EditTyping->SetBounds(292, 4, 160, 22);
    EditTyping->SetOnChange(TNotifyEvent(this, &TFormTindral::EditTypingChange));
    CheckBoxCaseSensitive = new TCheckBox(this);
    CheckBoxCaseSensitive->SetName(u"CheckBoxCaseSensitive");
    CheckBoxCaseSensitive->SetParent(ContainBoxMainTop);
    CheckBoxCaseSensitive->SetCaption(u"case-sensitive search");
    CheckBoxCaseSensitive->SetBounds(456, 4, 150, 22);
    ToolButtonClose = new TAdvToolButton(this);
    ToolButtonClose->SetName(u"ToolButtonClose");
    ToolButtonClose->SetParent(ContainBoxMainTop);
    ToolButtonClose->SetBounds(610, 4, 24, 22);
    ToolButtonClose->SetOnClick(TNotifyEvent(this, &TFormTindral::ToolButtonCloseClick));
    // A toolbar set earlier is kept. Otherwise this panel takes its place, and DoCommand passes it
    // to HandleSharedCommand.
    if (Toolbar == nullptr)
        Toolbar = ContainBoxMainTop;
    // Called once the typing box and its case check box exist, and before the grids are connected.
    SetUpTypingControls();

    // All grids share the same handlers, which tell them apart by the sender. The lambdas hold a
    // plain pointer to this form, so a grid must not call them after the form is gone.
    for (TKN_Grid* grid : Grids) {
        grid->On_DataTweak = [this](TObject* sender, int true_column, int current_column, int data_row,
                                    TGrid_alternatives kind, TGrid_data_rec& data) {
            GridDataTweak(sender, true_column, current_column, data_row, kind, data);
        };
        grid->On_DoubleClick = [this](TObject* sender, int column, int row) {
            DDblClickCell(sender, column, row);
        };
        // Passes on the true column and drops the other column number and the tri-state argument,
        // which SortGridColumn does not take.
        grid->On_Sort = [this](TObject* sender, int, int true_column, TtriBool&) {
            SortGridColumn(sender, true_column);
        };
        grid->On_Collocates = [this](TObject* sender) { CCollocates(sender); };
        grid->On_Clusters = [this](TObject* sender) { CClusters(sender); };
        grid->On_Patterns = [this](TObject* sender) { PPatterns(sender); };
        grid->On_Plot = [this](TObject* sender) { PPlot(sender); };
        grid->On_ComputeTimeline = [this](TObject* sender) { CComputeTimeline(sender); };
        grid->On_FindDuplicates = [this](TObject* sender) { FFindDuplicates(sender); };
        grid->On_HighlightCollocate = [this](TObject* sender) { HHighlightCollocate(sender); };
        grid->On_FollowCollocates = [this](TObject* sender) { GridCollocates_FollowCollocates(sender); };
        // Unlike most of the hooks around it, this one and the re-read hook below hand an answer
        // back to the grid, so the return must stay.
        grid->On_SourceFileNeededAndAvailable = [this](TObject* sender, int column, int row) {
            return CZudedevanceSourceFileNeededAndAvailable(sender, column, row);
        };
        grid->On_SourceFileReRead = [this](TObject* sender, int column, int row) {
            return CZudedevanceSourceFileReread(sender, column, row);
        };
        grid->On_TypedKeyPreFiltered = [this](TObject* sender, std::uint16_t key) {
            // The version that knows the sender and key goes first; the one without arguments runs
            // only if the first did not take the key. The grid is told true when either of them
            // did.
            return HandleTypedKey(sender, key) || HandleTypedKey();
        };
    }
}

} // namespace kn
