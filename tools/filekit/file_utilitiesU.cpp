/*
 * Builds the utilities window and runs five of its tools: comparing two files, counting or
 * deleting by mask, chunking and restoring, showing a text with highlighted words, and finding
 * files with holes. The constructor makes the pages first, then the Make functions find their page
 * by caption and fill it; DoCreateStuff and DoShowStuff set the starting state afterwards. A click
 * handler reads its controls, returns early when they name nothing usable, and hands the work to a
 * helper such as FileComparer1, FileChunker1 or the holes iterator with hole_run_. Results come
 * back through the status line, a message box or controls of the page.
 */
#include "tools/filekit/file_utilitiesU.h"

#include "components/styledlist/My_StyledTMSComponents_lists.h"
#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/kvane_minimal_progress.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Useful_classes.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/my_ruZadav.h"
#include "genpack3/file_editing.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/frame/multi_tool_base.h"

#include <algorithm>

namespace kn {
namespace {

// The hourglass while a page works.
class THourglass {
public:
    // The old cursor is stored before the hourglass is set, so a nested hourglass puts back the
    // outer one's cursor and only the outermost restores the ordinary one.
    THourglass() : saved_(Screen.Cursor()) { Screen.SetCursor(crHourGlass); }
    ~THourglass() { Screen.SetCursor(saved_); }
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;

private:
    TCursor saved_;
};

// A restore never replaces a file unasked: Yes puts the restored file in
// its place and keeps it under the free name, No restores under that name.
TExistingFileChoice RestoreOverExistingFile(const UnicodeString& existing, const UnicodeString& free_name) {
    // The existing file is named as it was passed, but the free name is cut to its last part,
    // which keeps the question short when both lie in one long folder path.
    const UnicodeString question =
        Format(u"%s exists already.\nYes: restore over it, keeping it as %s\nNo: restore as %s",
               {existing, ExtractFileName(free_name), ExtractFileName(free_name)});
    switch (ShowMessageBox(u"Restore", question, mbYesNoCancel, TMsgDlgIcon::Question)) {
    case mrYes:
        return TExistingFileChoice::replace_keeping_it;
    case mrNo:
        return TExistingFileChoice::restore_under_free_name;
    // Whatever is neither Yes nor No counts as cancel, so a file is replaced only after an
    // explicit Yes.
    default:
        return TExistingFileChoice::cancel;
    }
}

} // namespace

// The order matters here. The pages must exist before the Make functions run, because these look
// them up with Page and use the result at once. OnChange is attached only after the pages are
// filled, since its handler touches the two delete buttons that MakeComparePage creates. DoCreate
// comes last, when the controls of all the pages are there.
TFormFileUtilities::TFormFileUtilities(TComponent* owner) : TUtilitiesBaseRepositoryForm(owner) {
    SetName(u"FormFileUtilities");
    SetCaption(u"Korvane File Utilities");
    PageControl1 = new TAdvOfficePager(this);
    PageControl1->SetName(u"PageControl1");
    PageControl1->SetParent(this);
    for (const char16_t* caption : file_utilities::kPageCaptions)
        Pages.push_back(AddPage(caption));
    ActivePageSpin = new TElSpinEdit(this);
    ActivePageSpin->SetName(u"ActivePageSpin");
    ActivePageSpin->SetParent(this);
    ActivePageSpin->SetMinValue(0);
    // The spin box holds a page index counted from 0, so with twelve captions its range is 0 to
    // 11.
    ActivePageSpin->SetMaxValue(static_cast<int>(file_utilities::kPageCaptions.size()) - 1);
    ActivePageSpin->SetValue(file_utilities::kFirstPage);
    ActivePageSpin->SetVisible(false);
    MakeComparePage();
    MakeCountPage();
    MakeChunkerPage();
    MakeHighlighterPage();
    MakeHolesPage();
    MakeJoinerPage();
    MakeRenamePage();
    MakeMoveFilesPage();
    MakeDatesPage();
    MakeSplitterPage();
    MakeLemmaPage();
    MakeTagsPage();
    PageControl1->OnChange = TNotifyEvent(this, &TFormFileUtilities::PageControl1Change);
    OpenAtListSize();
    DoCreate();
}

TFormFileUtilities::~TFormFileUtilities() {
    ActivePageSpin->SetValue(PageControl1->ActivePageIndex());
}

TAdvOfficePage* TFormFileUtilities::AddPage(const char16_t* caption) {
    auto* page = new TAdvOfficePage(this);
    page->SetCaption(caption);
    PageControl1->AddAdvPage(page);
    return page;
}

// Finds a page by its exact caption and returns null for an unknown one. The Make functions here
// don't test for null, so a caption changed in kPageCaptions must be changed in the matching Make
// function too.
TAdvOfficePage* TFormFileUtilities::Page(const char16_t* caption) const {
    for (TAdvOfficePage* page : Pages)
        if (page->Caption() == caption)
            return page;
    return nullptr;
}

TLabel* TFormFileUtilities::AddLabel(TWinControl* parent, const char16_t* caption, std::int32_t left,
                                     std::int32_t top) {
    auto* label = new TLabel(this);
    label->SetParent(parent);
    label->SetCaption(caption);
    // A label gets one line of text and a fixed width; a caller that needs more room sets the
    // bounds again, as MakeComparePage does for MatchLabel.
    label->SetBounds(left, top, 320, 18);
    return label;
}

// The form is the owner of the button and the parent is only where it is shown, so callers keep
// plain pointers and never delete them. In a caption a doubled ampersand shows as one.
TAdvGlowButton* TFormFileUtilities::AddButton(TWinControl* parent, const char16_t* name,
                                              const char16_t* caption, std::int32_t left, std::int32_t top,
                                              TNotifyEvent click) {
    auto* button = new TAdvGlowButton(this);
    button->SetName(name);
    button->SetParent(parent);
    button->SetCaption(caption);
    button->SetBounds(left, top, 150, 26);
    button->SetOnClick(click);
    return button;
}

TAdvOfficeCheckBox* TFormFileUtilities::AddCheck(TWinControl* parent, const char16_t* name,
                                                 const char16_t* caption, std::int32_t left, std::int32_t top,
                                                 bool checked) {
    auto* check = new TAdvOfficeCheckBox(this);
    check->SetName(name);
    check->SetParent(parent);
    check->SetCaption(caption);
    check->SetBounds(left, top, 260, 24);
    check->SetChecked(checked);
    return check;
}

// Makes an edit box of whichever control type the page needs. Left edge and width are the same for
// all, so a box ends at 8 + 420 = 428, and the buttons placed beside one start at 440.
template <class T>
T* TFormFileUtilities::AddEdit(TWinControl* parent, const char16_t* name, std::int32_t top) {
    auto* edit = new T(this);
    edit->SetName(name);
    edit->SetParent(parent);
    edit->SetBounds(8, top, 420, 24);
    return edit;
}

TAdvOfficeRadioGroup* TFormFileUtilities::AddRadioGroup(TWinControl* parent, const char16_t* name,
                                                        const char16_t* caption,
                                                        std::initializer_list<const char16_t*> items,
                                                        std::int32_t left, std::int32_t top) {
    auto* group = new TAdvOfficeRadioGroup(this);
    group->SetName(name);
    group->SetParent(parent);
    group->SetCaption(caption);
    for (const char16_t* item : items)
        group->Items().Add(item);
    // The height grows with the items: 28 for the frame and caption plus 24 for a line, so three
    // items give 28 + 72 = 100.
    group->SetBounds(left, top, 220, 28 + 24 * static_cast<std::int32_t>(items.size()));
    return group;
}
// The boxes of the pages with their own sources: made here once, so that an
// optimised build, which inlines the uses in this file, still has them.
template TMyOpenFolderDialog* TFormFileUtilities::AddEdit<TMyOpenFolderDialog>(TWinControl*, const char16_t*,
                                                                               std::int32_t);
// The template's body is in this source alone, so another source that calls AddEdit with a further
// control type needs an instantiation here, or the program will not link.
template TElEdit* TFormFileUtilities::AddEdit<TElEdit>(TWinControl*, const char16_t*, std::int32_t);
template TElFileNameEdit* TFormFileUtilities::AddEdit<TElFileNameEdit>(TWinControl*, const char16_t*,
                                                                       std::int32_t);
template TElFolderNameEdit* TFormFileUtilities::AddEdit<TElFolderNameEdit>(TWinControl*, const char16_t*,
                                                                           std::int32_t);

void TFormFileUtilities::MakeComparePage() {
    TAdvOfficePage* page = Page(u"Compare 2 Files");
    AddLabel(page, u"File 1", 8, 8);
    File1Edit = AddEdit<TElFileNameEdit>(page, u"File1Edit", 26);
    AddLabel(page, u"File 2", 8, 56);
    File2Edit = AddEdit<TElFileNameEdit>(page, u"File2Edit", 74);
    // The second file is looked for where the first one is.
    File1Edit->SetOnChange(TNotifyEvent(this, &TFormFileUtilities::File1Change));
    CompareButton = AddButton(page, u"CompareButton", u"Compare", 440, 74,
                              TNotifyEvent(this, &TFormFileUtilities::CompareClick));
    // Made with an empty caption, since CompareClick fills it in; the bounds set below double the
    // usual label height to 36.
    MatchLabel = AddLabel(page, u"", 8, 106);
    MatchLabel->SetName(u"MatchLabel");
    MatchLabel->SetBounds(8, 106, 420, 36);
    // The items are addressed by position: CompareClick ticks them from an array in the order
    // size, contents, attributes, time. A change of order or number here must be made there as
    // well.
    ResultsGroup = new TElCheckGroup(this);
    ResultsGroup->SetName(u"ResultsGroup");
    ResultsGroup->SetParent(page);
    ResultsGroup->SetCaption(u"Results");
    // A doubled ampersand shows as one.
    for (const char16_t* item :
         {u"same size", u"same contents", u"same file attributes", u"same time && date"})
        ResultsGroup->Items().Add(item);
    ResultsGroup->SetBounds(8, 146, 260, 130);
    DeleteFile1Button = AddButton(page, u"DeleteFile1Button", u"Delete File 1", 280, 150,
                                  TNotifyEvent(this, &TFormFileUtilities::DeleteFile1Click));
    DeleteFile2Button = AddButton(page, u"DeleteFile2Button", u"Delete File 2", 280, 182,
                                  TNotifyEvent(this, &TFormFileUtilities::DeleteFile2Click));
}

void TFormFileUtilities::MakeCountPage() {
    TAdvOfficePage* page = Page(u"Count and/or Delete");
    AddLabel(page, u"Files to find (e.g. *.txt;*.xml;baby??.doll)", 8, 8);
    CountMaskEdit = AddEdit<TElEdit>(page, u"CountMaskEdit", 26);
    CountMaskEdit->SetText(u"*.*");
    AddLabel(page, u"Root folder", 8, 56);
    CountRootEdit = AddEdit<TElFolderNameEdit>(page, u"CountRootEdit", 74);
    // Sub-folders are off at first, so that a count or a deletion stays in the root folder until
    // the user asks for more.
    CountSubFoldersCheck = AddCheck(page, u"CountSubFoldersCheck", u"in sub-folders too", 8, 104, false);
    RemoveEmptyCheck = AddCheck(page, u"RemoveEmptyCheck", u"remove sub-folders if empty", 8, 130, false);
    CountButton = AddButton(page, u"CountButton", u"Count", 8, 162,
                            TNotifyEvent(this, &TFormFileUtilities::CountClick));
    DeleteNowButton = AddButton(page, u"DeleteNowButton", u"Delete now", 170, 162,
                                TNotifyEvent(this, &TFormFileUtilities::DeleteNowClick));
}

void TFormFileUtilities::MakeChunkerPage() {
    TAdvOfficePage* page = Page(u"File Chunker");
    AddLabel(page, u"Copy a Large File", 8, 4);
    AddLabel(page, u"file to chunk", 8, 24);
    ChunkFileEdit = AddEdit<TElFileNameEdit>(page, u"ChunkFileEdit", 42);
    AddLabel(page, u"drive and folder for chunks", 8, 70);
    ChunkFolderEdit = AddEdit<TElFolderNameEdit>(page, u"ChunkFolderEdit", 88);
    AddLabel(page, u"size of each chunk (Kb)", 8, 118);
    ChunkSizeSpin = new TAdvSpinEdit(this);
    ChunkSizeSpin->SetName(u"ChunkSizeSpin");
    ChunkSizeSpin->SetParent(page);
    // The value is in thousands of bytes, from 100 to 10000000; ChunkCopyClick and RestoreClick
    // multiply it by 1000 before they pass it on.
    ChunkSizeSpin->SetMinValue(100);
    ChunkSizeSpin->SetMaxValue(10000000);
    ChunkSizeSpin->SetIncrementFloat(100);
    ChunkSizeSpin->SetValue(1000);
    ChunkSizeSpin->SetBounds(200, 116, 100, 24);
    CompressCheck = AddCheck(page, u"CompressCheck", u"compress while chunking", 8, 144, false);
    ChunkCopyButton = AddButton(page, u"ChunkCopyButton", u"Copy", 440, 88,
                                TNotifyEvent(this, &TFormFileUtilities::ChunkCopyClick));
    AddLabel(page, u"Restore from Chunks", 8, 180);
    AddLabel(page, u"first chunk", 8, 200);
    FirstChunkEdit = AddEdit<TElFileNameEdit>(page, u"FirstChunkEdit", 218);
    AddLabel(page, u"restore to", 8, 246);
    RestoreToEdit = AddEdit<TElFolderNameEdit>(page, u"RestoreToEdit", 264);
    DeleteChunksCheck = AddCheck(page, u"DeleteChunksCheck", u"delete chunks afterwards", 8, 292, false);
    RestoreButton = AddButton(page, u"RestoreButton", u"Restore", 440, 264,
                              TNotifyEvent(this, &TFormFileUtilities::RestoreClick));
}

void TFormFileUtilities::MakeHighlighterPage() {
    TAdvOfficePage* page = Page(u"Highlighter");
    AddLabel(page, u"Source text", 8, 8);
    SourceTextEdit = AddEdit<TElFileNameEdit>(page, u"SourceTextEdit", 26);
    AddLabel(page, u"list of highlight words", 8, 56);
    HighlightWordsEdit = AddEdit<TElFileNameEdit>(page, u"HighlightWordsEdit", 74);
    LoadTextButton = AddButton(page, u"LoadTextButton", u"Load text && words", 8, 108,
                               TNotifyEvent(this, &TFormFileUtilities::LoadTextClick));
    EditWordsButton = AddButton(page, u"EditWordsButton", u"Edit", 440, 74,
                                TNotifyEvent(this, &TFormFileUtilities::EditWordsClick));
}

void TFormFileUtilities::MakeHolesPage() {
    TAdvOfficePage* page = Page(u"Find Holes");
    HolesFolderEdit = AddEdit<TElFolderNameEdit>(page, u"HolesFolderEdit", 8);
    AddLabel(page, u"File specifications", 8, 38);
    HolesFilterCombo = new TmyAdvFilterCombo(this);
    HolesFilterCombo->SetName(u"HolesFilterCombo");
    HolesFilterCombo->SetParent(page);
    HolesFilterCombo->SetFilter(file_utilities::kFileTypeFilters);
    HolesFilterCombo->BuildList();
    HolesFilterCombo->SetBounds(8, 56, 260, 24);
    HolesSubFoldersCheck = AddCheck(page, u"HolesSubFoldersCheck", u"process sub-folders too", 280, 56, true);
    // Deleting is on from the start, but so is confirming, and FindHolesClick asks a question of
    // its own before a run that deletes.
    HolesDeleteCheck = AddCheck(page, u"HolesDeleteCheck", u"delete all found", 280, 82, true);
    HolesConfirmCheck = AddCheck(page, u"HolesConfirmCheck", u"confirm first", 280, 108, true);
    FindHolesButton = AddButton(page, u"FindHolesButton", u"Find Holes", 8, 90,
                                TNotifyEvent(this, &TFormFileUtilities::FindHolesClick));
    // The bar and the list below get no bounds here, because AlignControls places both from the
    // size of the window.
    HolesProgress = new TAdvProgressBar(this);
    HolesProgress->SetName(u"HolesProgress");
    HolesProgress->SetParent(page);
    HolesList = new TListBox(this);
    HolesList->SetName(u"HolesList");
    HolesList->SetParent(page);
    // Connects the run to the window: Ask puts the question about a doubtful file to the user, and
    // Listed adds a result line to the page. The second captures this, which is sound because
    // hole_run_ is a member and ends with the form.
    hole_run_.Ask = [](const UnicodeString& name, std::int32_t percent, const UnicodeString& context) {
        return Kvane_error_dlgs_1::FileHasHolesSoSkipIt(name, percent, context);
    };
    hole_run_.Listed = [this](const UnicodeString& line) { HolesList->Items().Add(line); };
}

void TFormFileUtilities::DoCreateStuff(TObject* Sender) {
    TUtilitiesBaseRepositoryForm::DoCreateStuff(Sender);
    SetImagesAndNumberForButton(FindRenamesButton, 170);
    SetImagesAndNumberForButton(LoadTextButton, 170);
    SetImagesAndNumberForButton(EditWordsButton, 23);
    // Clears what belongs to a single session, after the base class has done its part: the match
    // text, both progress bars and the delete buttons, which stay off until a comparison finds
    // duplicates.
    MatchLabel->SetCaption(u"");
    HolesProgress->SetPosition(0);
    JoinProgress->SetPosition(0);
    DeleteFile1Button->SetEnabled(false);
    DeleteFile2Button->SetEnabled(false);
    FileChunker1.CreateFolder.clear();
    FileChunker1.RestoreFolder.clear();
    FileChunker1.WorkingFolder = DriveWithMostFreeSpace();
    // The chunker calls this when the file to be restored is there already, so the decision is the
    // user's and the chunker itself needs no dialog.
    FileChunker1.OnTargetExists = [](const UnicodeString& existing, const UnicodeString& free_name) {
        return RestoreOverExistingFile(existing, free_name);
    };
    // The folder may come back as null, which must not reach a string, so empty text takes its
    // place before the file name is added.
    const char16_t* read_write_folder = GetUserReadWriteFolder();
    DatesResultsEdit->SetText(
        IncludeTrailingPathDelimiter(read_write_folder != nullptr ? read_write_folder : u"") +
        u"dates_listed.txt");
    AlignControls();
}

void TFormFileUtilities::DoShowStuff(TObject* Sender) {
    TUtilitiesBaseRepositoryForm::DoShowStuff(Sender);
    // The controls' settings are read now: the page last used shows.
    PageControl1->SetActivePageIndex(ActivePageSpin->Value());
    // The handler is called directly, with no click behind it, so that it runs once for the choice
    // the controls hold when the window shows.
    AdvOfficeRadioGroupMoveFilesActionClick(this);
    // A File 1 name that is already in the box sets the folder its dialog opens in; with an empty
    // box the dialog keeps its own default.
    if (!File1Edit->Text().empty())
        File1Edit->SetInitialDir(ExtractFilePath(File1Edit->Text()));
}

void TFormFileUtilities::AlignControls() {
    TUtilitiesBaseRepositoryForm::AlignControls();
    // Layout can be asked for while the constructor is still making pages. The joiner page is made
    // after the holes page, so once JoinProgress is set, HolesProgress and HolesList can be used
    // below as well.
    if (JoinProgress == nullptr)
        return;
    const std::int32_t width = ClientWidget()->width();
    const std::int32_t height = StatusBarTop();
    PageControl1->SetBounds(0, 0, width, height);
    // Leaves a margin of 8 on both sides: a client width of 800 gives 784. The floor of 40 keeps
    // the width positive in a very narrow window.
    const std::int32_t inner = std::max(width - 16, 40);
    HolesProgress->SetBounds(8, 140, inner, 16);
    // The list takes what the rest of the page leaves: a height of 600 gives 370, and below 270 it
    // stays at 40.
    HolesList->SetBounds(8, 162, inner, std::max(height - 230, 40));
    // The bar follows the lower edge but never rises above 300, where it would cover the controls
    // over it: a height of 600 puts it at 530, and one of 350 at 300.
    JoinProgress->SetBounds(8, std::max(height - 70, 300), inner, 16);
    AlignSplitterPage(inner, height);
}

// The help contexts stand in the same order as the captions, so index 1, "Dates", gives 5600. An
// index outside the table, such as a negative one when no page is active, gives 4150, which is
// none of the pages' own numbers.
std::int32_t TFormFileUtilities::ActivePageHelpContext() const {
    const std::int32_t index = PageControl1->ActivePageIndex();
    if (index < 0 || index >= static_cast<std::int32_t>(file_utilities::kPageHelpContexts.size()))
        return 4150;
    return file_utilities::kPageHelpContexts[static_cast<std::size_t>(index)];
}

void TFormFileUtilities::StatusPanelClicked(TObject*, std::int32_t PanelIndex) {
    switch (PanelIndex) {
    case tusp_stop:
        // A click on stop raises the state by one step, and further clicks raise it until
        // panic_stop is reached, where it stays. The cast is needed because adding 1 to the enum
        // gives an integer.
        if (global_panic_state < panic_stop)
            global_panic_state = static_cast<Tpanic_mode>(global_panic_state + 1);
        break;
    case tusp_help:
        // The help procedure is optional; while none is set, a click on the help panel does
        // nothing.
        if (Global_HelpProc)
            Global_HelpProc(ActivePageHelpContext());
        break;
    default:
        break;
    }
}

void TFormFileUtilities::WndProc(TMessage& Message) {
    // Ordinary messages go to the base window unchanged. A controller command ends here: it is
    // decoded, answered with 0 and not passed on.
    if (Message.Msg != kMsgCommand) {
        TUtilitiesBaseRepositoryForm::WndProc(Message);
        return;
    }
    // No command of the controller acts on this window.
    DecodeControllerCommand(Message);
    Message.Result = 0;
}

// A change of page withdraws the offer to delete, so after coming back the user has to compare
// again before either button works.
void TFormFileUtilities::PageControl1Change(TObject*) {
    DeleteFile1Button->SetEnabled(false);
    DeleteFile2Button->SetEnabled(false);
}

// "Compare 2 Files"

void TFormFileUtilities::CompareClick(TObject*) {
    // The results of the last comparison are cleared before the files are checked, so that when
    // one of them is missing the early return leaves no old ticks, text or enabled buttons behind.
    MatchLabel->SetCaption(u"");
    DeleteFile1Button->SetEnabled(false);
    DeleteFile2Button->SetEnabled(false);
    for (int i = 0; i < 4; ++i)
        ResultsGroup->SetItemChecked(i, false);
    const UnicodeString file1 = File1Edit->Text();
    const UnicodeString file2 = File2Edit->Text();
    if (!FileExists(file1) || !FileExists(file2))
        return;
    FileComparer1.SetFiles(file1, file2);
    FileComparer1.Silent = true;
    ShowStatusMessage(Format(u"comparing %s and %s", {ExtractFileName(file1), ExtractFileName(file2)}));
    // As a statement of its own this surely runs before LineBreaksIgnored is asked; as two
    // arguments of one call they would have no fixed order.
    const double percent = FileComparer1.PercentMatching();
    MatchLabel->SetCaption(file_utilities::MatchLabelText(percent, FileComparer1.LineBreaksIgnored()));
    // The order must be that of the items in ResultsGroup, since the loop below matches them by
    // index.
    const bool results[4] = {FileComparer1.SameSize(), FileComparer1.SameContents(),
                             FileComparer1.SameAttributes(), FileComparer1.SameDateTime()};
    for (int i = 0; i < 4; ++i)
        ResultsGroup->SetItemChecked(i, results[i]);
    if (FileComparer1.SameFile()) {
        // Two names of one file: deleting either one loses it, so neither
        // is offered.
        ShowStatusMessage(u"the same file");
    } else if (std::all_of(std::begin(results), std::end(results), [](bool b) { return b; })) {
        // Reached only when all four tests hold. Two files with the same contents but different
        // times go to the last branch, are reported as different, and the delete buttons stay
        // disabled.
        ShowStatusMessage(u"perfect duplicates");
        DeleteFile1Button->SetEnabled(true);
        DeleteFile2Button->SetEnabled(true);
    } else {
        ShowStatusMessage(Format(u"%s and %s differ", {ExtractFileName(file1), ExtractFileName(file2)}));
    }
}

void TFormFileUtilities::File1Change(TObject*) {
    // Only the folder where the dialog for File 2 opens is changed; a name already typed there is
    // kept.
    File2Edit->SetInitialDir(ExtractFilePath(File1Edit->Text()));
}

void TFormFileUtilities::DeleteComparedFile(TElFileNameEdit* edit) {
    OKToDeleteFile(edit->Text());
}

void TFormFileUtilities::DeleteFile1Click(TObject*) {
    DeleteComparedFile(File1Edit);
}

void TFormFileUtilities::DeleteFile2Click(TObject*) {
    DeleteComparedFile(File2Edit);
}

// "Count and/or Delete"

namespace {
// There may be no progress display, and then nothing is done.
void HideProgressDisplay() {
    if (TProgressClass* progress = Global_ProgressClass())
        progress->Hide();
}
} // namespace

void TFormFileUtilities::CountClick(TObject*) {
    HideProgressDisplay();
    const UnicodeString root = CountRootEdit->Text();
    const UnicodeString mask = CountMaskEdit->Text();
    if (!DirectoryExists(root) || mask.empty())
        return;
    std::int32_t count = 0;
    {
        // The inner block ends the hourglass before the result box opens, so the user answers it
        // with the normal cursor; count is declared outside to outlive the block.
        THourglass hourglass;
        count = ListOfFilesAndDirs(root, mask, CountSubFoldersCheck->Checked()).files->Count();
    }
    // The "n" format takes a floating-point number, hence the cast, and writes it with thousands
    // separators and no decimals, so 12345 shows as 12,345 where the comma is the separator. Entry
    // 6 of the help contexts is this page's own.
    Kvane_error_dlgs_2::ReportedAFact(this, Format(u"%.0n files to process", {static_cast<double>(count)}),
                                      file_utilities::kPageHelpContexts[6]);
}

void TFormFileUtilities::DeleteNowClick(TObject*) {
    HideProgressDisplay();
    const UnicodeString root = CountRootEdit->Text();
    const UnicodeString mask = CountMaskEdit->Text();
    if (!DirectoryExists(root) || mask.empty())
        return;
    // The question is built from the same mask, root and sub-folder setting that the deletion then
    // uses, and anything but agreement ends here with no file touched.
    if (!Kvane_error_dlgs_1::AreYouSureYouWantTo(
            this, file_utilities::DeleteQuestion(mask, root, CountSubFoldersCheck->Checked())))
        return;
    std::int32_t deleted = 0;
    {
        // As in CountClick, the block puts the cursor back before the number of deleted files is
        // reported.
        THourglass hourglass;
        deleted = DeleteAllFilesOn(root, mask, UnicodeString(), false, CountSubFoldersCheck->Checked(),
                                   RemoveEmptyCheck->Checked());
    }
    Kvane_error_dlgs_2::NFilesDeleted(this, deleted);
}

// "File Chunker"

void TFormFileUtilities::ChunkCopyClick(TObject*) {
    const UnicodeString file = ChunkFileEdit->Text();
    const UnicodeString folder = ExcludeTrailingPathDelimiter(ChunkFolderEdit->Text());
    // An empty text means that nothing stands in the way; otherwise it holds what to tell the
    // user, and no chunk is written.
    const UnicodeString problems = file_utilities::ChunkerProblems(file, ChunkSizeSpin->Value(), folder);
    if (!problems.empty()) {
        ShowMessageBox(u"Error", problems, mbOKOnly, TMsgDlgIcon::Error);
        return;
    }
    // The size is widened to 64 bits before it is multiplied: the largest setting, 10000000, gives
    // 10000000000 bytes, which a 32-bit integer can't hold.
    const std::int32_t chunks = FileChunker1.MakeChunkFiles(
        file, static_cast<std::int64_t>(ChunkSizeSpin->Value()) * 1000, folder, CompressCheck->Checked());
    ShowStatusMessage(Format(u"%d chunks created in %s", {chunks, folder}));
    // The first chunk's name goes straight into the restore half of the page, so the copy can be
    // restored without looking for it.
    FirstChunkEdit->SetText(FileChunker1.FirstChunkName());
}

void TFormFileUtilities::RestoreClick(TObject*) {
    const UnicodeString first = FirstChunkEdit->Text();
    const UnicodeString folder = ExcludeTrailingPathDelimiter(RestoreToEdit->Text());
    // Uses the same check as copying, with the first chunk as the file and -1 where copying gives
    // its chunk size.
    const UnicodeString problems = file_utilities::ChunkerProblems(first, -1, folder);
    if (!problems.empty()) {
        ShowMessageBox(u"Error", problems, mbOKOnly, TMsgDlgIcon::Error);
        return;
    }
    // There are three outcomes: success names the restored file in the status line, a restore the
    // user cancelled ends without a message, and any other failure opens the error box.
    if (FileChunker1.RestoreAllChunks(first, static_cast<std::int64_t>(ChunkSizeSpin->Value()) * 1000, folder,
                                      DeleteChunksCheck->Checked()))
        ShowStatusMessage(Format(u"chunks restored as %s", {FileChunker1.RestoredFileName()}));
    else if (!FileChunker1.RestoreCancelled())
        ShowMessageBox(u"Error", Format(u"problem restoring %s", {first}), mbOKOnly, TMsgDlgIcon::Error);
}

// "Highlighter"

void TFormFileUtilities::LoadTextClick(TObject*) {
    const UnicodeString source = SourceTextEdit->Text();
    const UnicodeString words_file = HighlightWordsEdit->Text();
    if (!FileExists(source) || !FileExists(words_file))
        return;
    // The words are loaded before the viewer is made or shown, so a word list that can't be read
    // leaves the screen as it was.
    TSimpleSearchlist words(DefaultSimpleSearchSettings());
    if (!words.LoadFromFile(words_file, false))
        return;
    // The viewer is made on the first use and kept for later texts. It gets no owner because the
    // unique_ptr deletes it; with an owner as well it would have two. Its loading progress is
    // shown in this window's main progress display.
    if (!FormOneTextFileShower) {
        FormOneTextFileShower = std::make_unique<TFormOneTextFileShower>(nullptr);
        FormOneTextFileShower->SetLoadProgress(
            TProgressChangedFunct::Of<&TUtilitiesBaseRepositoryForm::SetMainProgressPercent>(this));
    }
    TFileDetails3_string details;
    details.filename = source;
    // If the text can't be opened, the word list is left alone and nothing is highlighted.
    if (!FormOneTextFileShower->OpenAndShowAText(details, &AdvOfficeStatusBar1->Bar()))
        return;
    TStringList typed;
    for (std::int32_t i = 0; i < words.Count(); ++i)
        typed.Add(words.GetATypedInSW(i));
    FormOneTextFileShower->AddStringsToLeftListbox(typed);
    // The viewer is reused, so visibility is set both ways: an empty word list hides the box, and
    // a later list with words brings it back.
    FormOneTextFileShower->StyledListboxKWs->SetVisible(typed.Count() > 0);
    // The viewer's "Highlight all" takes its words from that list.
    FormOneTextFileShower->HighlightAllClick(nullptr);
}

void TFormFileUtilities::EditWordsClick(TObject*) {
    const UnicodeString words_file = HighlightWordsEdit->Text();
    TryToEdit(0, words_file, ExtractFilePath(words_file));
}

// "Find Holes"

bool TFormFileUtilities::HolesFilesProgress(std::int32_t percent) {
    // Called by the iterator during a run; the bar is moved first, so the new position is already
    // set when MyYieldProcess is called.
    HolesProgress->SetPosition(percent);
    MyYieldProcess();
    return true;
}

void TFormFileUtilities::HoleFile(const UnicodeString& name, const TMySimpleSearchRec&) {
    // The totals are copied out after every file, so the form's public counters are up to date
    // during the run and not just at its end.
    hole_run_.ProcessFile(name);
    holes_skipped = hole_run_.holes_skipped;
    holes_deleted = hole_run_.holes_deleted;
}

void TFormFileUtilities::FindHolesClick(TObject*) {
    file_utilities::THoleRunSettings settings;
    settings.folder = HolesFolderEdit->Text();
    settings.mask = FileFilterWithinFilterText(HolesFilterCombo->Text());
    settings.sub_folders = HolesSubFoldersCheck->Checked();
    settings.delete_all_found = HolesDeleteCheck->Checked();
    settings.confirm_first = HolesConfirmCheck->Checked();
    // The old listing goes before the folder is checked, so a folder that doesn't exist leaves an
    // empty page and not the results of an earlier run.
    HolesList->Items().Clear();
    HolesProgress->SetPosition(0);
    if (!DirectoryExists(settings.folder))
        return;
    // The iterator is a member used again for each run, so what it found before must be dropped
    // before the new folder, mask and options are set.
    FileAndDirIteratorHoles.Clear(true);
    FileAndDirIteratorHoles.SetHeadDir(settings.folder);
    FileAndDirIteratorHoles.SetFileMask(settings.mask);
    FileAndDirIteratorHoles.SetReadZipfiles(false);
    FileAndDirIteratorHoles.SetIncludeSubFolders(settings.sub_folders);
    FileAndDirIteratorHoles.OnFile = TIteratorFileEvent::Of<&TFormFileUtilities::HoleFile>(this);
    FileAndDirIteratorHoles.OnFilesProgress =
        TIteratorPercentEvent::Of<&TFormFileUtilities::HolesFilesProgress>(this);
    // The first pass only collects the files. Their number is thus known before the user is asked
    // and before hole_run_ begins; HoleFile gets them in the second pass, ProcessAllFilesFound.
    const std::int32_t found = FileAndDirIteratorHoles.IterateFindingFiles();
    // Nothing is deleted before the user agreed to the run; No makes it a
    // listing.
    if (found > 0 && settings.delete_all_found &&
        !Kvane_error_dlgs_1::AreYouSureYouWantTo(
            this, Format(u"move the empty files and the files with \"holes\" found in %s to the trash",
                         {settings.folder})))
        settings.delete_all_found = false;
    // Begin must come after the question, because a No has by then cleared delete_all_found in the
    // settings it is given.
    hole_run_.Begin(settings, found);
    // Reset even when nothing was found, since HoleFile then never runs and the totals of the last
    // run would remain.
    holes_skipped = holes_deleted = 0;
    if (found == 0)
        return;
    FileAndDirIteratorHoles.ProcessAllFilesFound();
    // The run is closed before the iterator is emptied, so the found files are still held while
    // End does its work.
    hole_run_.End(found);
    FileAndDirIteratorHoles.Clear(true);
}

} // namespace kn
