// The "Duplicate Names" and "Duplicate Contents" pages of the corpus
// checker: their controls and handlers. The searches themselves are the
// seekers' (file_duplicate_names_seeking, file_duplicate_contents_seeking).
#include "components/styledlist/My_StyledTMSComponents_lists.h"
#include "core/shell/ui/generalInput_dlgU_ui.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/form_views.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "platform/win/file_services.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tools/corpuslint/Corpus_CheckU.h"
#include "tools/corpuslint/FolderOrListF.h"
#include "tools/corpuslint/moved_duplicates.h"

#include <QCoreApplication>

namespace kn {
namespace {

// Finds files that share a name, or nearly share their contents, and lets the user move the spare
// copies aside and bring them back. The two page makers create the controls and the seekers, so
// they must run before any handler. The names seeker reports through ShowDuplicateName, which
// grows a tree as the search runs. The contents seeker leaves groups in dup_contents_top_list, and
// the list, keep, move and show handlers work from those groups by row or index. Moving and
// restoring share RunWithProgressAndStop, and a stop reaches them through global_panic_state.
constexpr std::int32_t kDupContentsHelp = 6020;
// The duplicate-contents list's columns.
enum TDupContentsColumn : int { dcc_filenames, dcc_tokens, dcc_token_diffs, dcc_type_diffs, dcc_keep };

// The time-remaining box as the shared estimate wants it.
class TTimeEditView : public TEditView {
public:
    // The box is borrowed, not owned, so it has to outlive this view. SearchContentsClick keeps
    // the view on its stack for the length of one search.
    explicit TTimeEditView(TEdit* edit) : edit_(edit) {}
    // Making the box visible here means it appears with the first estimate; it is created hidden,
    // and SearchContentsClick hides it again when the search ends.
    void ShowText(const UnicodeString& text) override {
        edit_->SetVisible(true);
        edit_->SetText(text);
    }

private:
    TEdit* edit_;
};

// A line of nothing but markup (and spaces), such as "<p>" or "<br/>".
bool WhollyMarkup(const UnicodeString& line) {
    // One pass tracks whether the scan is between "<" and ">", and whether a "<" was met at all.
    // "<p> <br/>" gives true; "<p>Hello" gives false at the "H". The state starts afresh for each
    // line, so a tag carried over from the line before is read as text.
    bool inside = false, any = false;
    for (const char16_t c : line) {
        if (c == u'<') {
            inside = true;
            any = true;
        } else if (c == u'>') {
            inside = false;
        } else if (!inside && c != u' ' && c != u'\t') {
            return false;
        }
    }
    // An empty or blank line gets here with no tag met and gives false, so DupContentsShowClick
    // keeps it.
    return any;
}

// A name of one character is left alone, because stripping "/" would leave an empty string, which
// the handlers take to mean that no folder was given. "/texts/" becomes "/texts".
UnicodeString WithoutTrailingDelimiter(const UnicodeString& folder) {
    return folder.size() > 1 ? ExcludeTrailingPathDelimiter(folder) : folder;
}

} // namespace

// ---------------------------------------------------------------------------
// Making the pages

void TFormCorpusChecker::MakeDupNamesPage() {
    // The lambdas capture the page and parent their controls to it. The seeker is built at the
    // end, and SearchNamesClick relies on it being there.
    TAdvOfficePage* page = Pages[1];
    auto label = [&](const char16_t* caption, std::int32_t left, std::int32_t top) {
        auto* l = new TLabel(this);
        l->SetParent(page);
        l->SetCaption(caption);
        l->SetBounds(left, top, 200, 18);
    };
    auto folder = [&](const char16_t* name, std::int32_t top) {
        auto* edit = new TElFolderNameEdit(this);
        edit->SetName(name);
        edit->SetParent(page);
        edit->SetBounds(8, top, 360, 24);
        return edit;
    };
    auto check = [&](const char16_t* name, const char16_t* caption, std::int32_t left, std::int32_t top) {
        auto* box = new TAdvOfficeCheckBox(this);
        box->SetName(name);
        box->SetParent(page);
        box->SetCaption(caption);
        box->SetBounds(left, top, 170, 24);
        return box;
    };
    label(u"Folder 1", 8, 4);
    DupNamesFolder1Edit = folder(u"DupNamesFolder1Edit", 20);
    DupNamesSubfolders1Check = check(u"DupNamesSubfolders1Check", u"and sub-folders too", 376, 20);
    DupNamesSubfolders1Check->SetChecked(true);
    label(u"Folder 2", 8, 46);
    DupNamesFolder2Edit = folder(u"DupNamesFolder2Edit", 62);
    DupNamesSubfolders2Check = check(u"DupNamesSubfolders2Check", u"and sub-folders too", 376, 62);
    DupNamesSubfolders2Check->SetChecked(true);
    // Choosing folder 1 offers it as folder 2 as well.
    DupNamesFolder1Edit->SetOnChange(TNotifyEvent(this, &TFormCorpusChecker::DupNamesFolder1Change));
    label(u"Sub-folders to leave out", 8, 90);
    DupNamesExcludedEdit = new TEdit(this);
    DupNamesExcludedEdit->SetName(u"DupNamesExcludedEdit");
    DupNamesExcludedEdit->SetParent(page);
    DupNamesExcludedEdit->SetBounds(8, 106, 360, 24);
    DupNamesSizeCheck = check(u"DupNamesSizeCheck", u"check size too", 376, 100);
    DupNamesDateCheck = check(u"DupNamesDateCheck", u"check date too", 376, 124);
    SearchNamesButton = AddButton(page, u"Search", 86, 560, 20);
    SearchNamesButton->SetName(u"SearchNamesButton");
    SearchNamesButton->SetOnClick(TNotifyEvent(this, &TFormCorpusChecker::SearchNamesClick));
    DupNamesExpandButton = new TAdvGlowButton(this);
    DupNamesExpandButton->SetName(u"DupNamesExpandButton");
    DupNamesExpandButton->SetParent(page);
    DupNamesExpandButton->SetCaption(GeneralRuntime2Const::KNExpand());
    DupNamesExpandButton->SetBounds(560, 56, 160, 26);
    // Stays off until a search has put something in the tree; SearchNamesClick decides that from
    // the number of top nodes.
    DupNamesExpandButton->SetEnabled(false);
    DupNamesExpandButton->SetOnClick(TNotifyEvent(this, &TFormCorpusChecker::DupNamesExpandClick));
    // The seeker holds callbacks bound to this form, so it must not be used once the form has
    // gone. It calls ShowDuplicateName for what it finds and DuplicatesStatus for progress in
    // words.
    duplicate_names_seeker = std::make_unique<TFileDuplicateNamesSeeker>(
        TDuplicatesHandleEvent::Of<&TFormCorpusChecker::ShowDuplicateName>(this),
        TDuplicatesStatusEvent::Of<&TFormCorpusChecker::DuplicatesStatus>(this),
        TProgressChangedFunct::Of<&TUtilitiesBaseRepositoryForm::SetMainProgressPercent>(this));
}

// Unlike the names seeker, the contents seeker is built without callbacks; SearchContentsClick
// passes them in with each search.
void TFormCorpusChecker::MakeDupContentsPage() {
    TAdvOfficePage* page = Pages[2];
    auto label = [&](const char16_t* caption, std::int32_t left, std::int32_t top) {
        auto* l = new TLabel(this);
        l->SetParent(page);
        l->SetCaption(caption);
        l->SetBounds(left, top, 130, 18);
        return l;
    };
    auto check = [&](const char16_t* name, const char16_t* caption, std::int32_t left, std::int32_t top) {
        auto* box = new TAdvOfficeCheckBox(this);
        box->SetName(name);
        box->SetParent(page);
        box->SetCaption(caption);
        box->SetBounds(left, top, 120, 24);
        return box;
    };
    // The range of 0 to 100 suits the percentage boxes. The days box is made by the same helper
    // and has its upper limit raised afterwards.
    auto spin = [&](const char16_t* name, std::int32_t left, std::int32_t top, std::int32_t value) {
        auto* s = new TAdvSpinEdit(this);
        s->SetName(name);
        s->SetParent(page);
        s->SetMinValue(0);
        s->SetMaxValue(100);
        s->SetValue(value);
        s->SetBounds(left, top, 60, 24);
        return s;
    };
    label(u"Folder to search", 8, 4);
    DupContentsFolderEdit = new TElFolderNameEdit(this);
    DupContentsFolderEdit->SetName(u"DupContentsFolderEdit");
    DupContentsFolderEdit->SetParent(page);
    DupContentsFolderEdit->SetBounds(8, 20, 360, 24);
    DupContentsFileTypeCombo = new TmyAdvFilterCombo(this);
    DupContentsFileTypeCombo->SetName(u"DupContentsFileTypeCombo");
    DupContentsFileTypeCombo->SetParent(page);
    DupContentsFileTypeCombo->SetBounds(376, 20, 170, 24);
    SetCorpusFileTypes(*DupContentsFileTypeCombo);
    DupContentsDatesCheck = check(u"DupContentsDatesCheck", u"Check dates", 8, 50);
    label(u"max diff in days", 136, 52);
    DupContentsDaysSpin = spin(u"DupContentsDaysSpin", 266, 50, 1);
    DupContentsDaysSpin->SetMaxValue(100000);
    // Matches the unticked date box; DupContentsDatesClick keeps the two in step from then on.
    DupContentsDaysSpin->SetEnabled(false);
    DupContentsDatesCheck->SetOnClick(TNotifyEvent(this, &TFormCorpusChecker::DupContentsDatesClick));
    DupContentsSameFolderCheck = check(u"DupContentsSameFolderCheck", u"same folder", 336, 50);
    label(u"max length diff %", 8, 80);
    DupContentsLengthSpin = spin(u"DupContentsLengthSpin", 136, 78, 10);
    label(u"max words diff %", 206, 80);
    DupContentsWordsSpin = spin(u"DupContentsWordsSpin", 336, 78, 20);
    SearchContentsButton = AddButton(page, u"Search", 86, 560, 8);
    SearchContentsButton->SetName(u"SearchContentsButton");
    SearchContentsButton->SetOnClick(TNotifyEvent(this, &TFormCorpusChecker::SearchContentsClick));
    MoveDuplicatesButton = AddButton(page, u"Move", 12, 560, 38);
    MoveDuplicatesButton->SetName(u"MoveDuplicatesButton");
    // Off until a search finds pairs. The restore button has no such limit, since it works from
    // lists on disk that an earlier session may have left.
    MoveDuplicatesButton->SetEnabled(false);
    MoveDuplicatesButton->SetOnClick(TNotifyEvent(this, &TFormCorpusChecker::MoveDuplicatesClick));
    RestoreMovedButton = new TAdvGlowButton(this);
    RestoreMovedButton->SetName(u"RestoreMovedButton");
    RestoreMovedButton->SetParent(page);
    RestoreMovedButton->SetCaption(u"Restore any moved");
    RestoreMovedButton->SetBounds(560, 68, 160, 26);
    RestoreMovedButton->SetOnClick(TNotifyEvent(this, &TFormCorpusChecker::RestoreMovedClick));
    DupContentsTimeEdit = new TEdit(this);
    DupContentsTimeEdit->SetName(u"DupContentsTimeEdit");
    DupContentsTimeEdit->SetParent(page);
    DupContentsTimeEdit->SetReadOnly(true);
    DupContentsTimeEdit->SetBounds(8, 106, 200, 24);
    DupContentsTimeEdit->SetVisible(false);
    DupContentsFoundLabel = label(u"", 216, 110);
    DupContentsFoundLabel->SetName(u"DupContentsFoundLabel");
    DupContentsFoundLabel->SetBounds(216, 110, 300, 18);
    duplicate_contents_seeker = std::make_unique<TFileDuplicateContentsSeeker>();
}

// Needs the list and its popup menu to exist already. Widths are given in inches and turned into
// pixels: at 96 pixels per inch the name column gets 288 and each of the others 96.
void TFormCorpusChecker::WireDuplicateLists() {
    const int inch = PixelsPerInch();
    DupContentsList->SetColumnLayout(dcc_filenames, 3 * inch, false);
    // Copies of one text are told apart by the ends of their names ("… -
    // Copy.txt", "…/2019/…"): a long path loses its middle instead.
    DupContentsList->SetElideInTheMiddle(true);
    for (const int column : {dcc_tokens, dcc_token_diffs, dcc_type_diffs, dcc_keep})
        DupContentsList->SetColumnLayout(column, inch, true);
    DupContentsList->Refresh();
    // A double click and the "show" menu item share one handler, so a change to it affects both.
    DupContentsList->OnDblClick = TNotifyEvent(this, &TFormCorpusChecker::DupContentsShowClick);
    auto* items = DupContentsPopupMenu->Items();
    // The items are picked by position, so the menu must keep the order copy, remove, show, keep.
    // Reordering it would attach the handlers below to the wrong entries.
    DupContentsCopyItem = items->Items(0);
    DupContentsRemoveItem = items->Items(1);
    DupContentsShowItem = items->Items(2);
    DupContentsKeepItem = items->Items(3);
    // Despite the item's name, it runs the same handler as the Move button: files are moved aside,
    // not deleted.
    DupContentsRemoveItem->SetOnClick(TNotifyEvent(this, &TFormCorpusChecker::MoveDuplicatesClick));
    DupContentsShowItem->SetOnClick(TNotifyEvent(this, &TFormCorpusChecker::DupContentsShowClick));
    DupContentsKeepItem->SetOnClick(TNotifyEvent(this, &TFormCorpusChecker::DupContentsKeepClick));
}

// Gives the tree and the list the same place below the settings, with 8 pixels on either side and
// 80 below. A page of 800 by 600 gives 784 by 380; at a height of 200 the difference is -20, so
// the floor of 40 applies.
void TFormCorpusChecker::AlignDuplicatePages(std::int32_t width, std::int32_t height) {
    DupNamesTree->SetBounds(8, 140, std::max(width - 16, 40), std::max(height - 220, 40));
    DupContentsList->SetBounds(8, 140, std::max(width - 16, 40), std::max(height - 220, 40));
}

// Overwrites whatever folder 2 held. As long as the two boxes agree, SearchNamesClick treats the
// search as one within a single folder.
void TFormCorpusChecker::DupNamesFolder1Change(TObject*) {
    DupNamesFolder2Edit->SetText(DupNamesFolder1Edit->Text());
}

void TFormCorpusChecker::DupContentsDatesClick(TObject*) {
    DupContentsDaysSpin->SetEnabled(DupContentsDatesCheck->Checked());
}

// Serves as the status callback of both seekers.
void TFormCorpusChecker::DuplicatesStatus(const UnicodeString& status) {
    ShowStatusMessage(status);
}

// Receives the text that the contents seeker sends while it runs; SearchContentsClick blanks the
// label before each search.
void TFormCorpusChecker::DupContentsFound(const UnicodeString& text) {
    DupContentsFoundLabel->SetCaption(text);
}

// ---------------------------------------------------------------------------
// "Duplicate Names"

void TFormCorpusChecker::SearchNamesClick(TObject*) {
    ResetProgressPanels(false);
    // Both names lose a trailing delimiter so that "/texts/" and "/texts" compare as the same
    // folder further down.
    const UnicodeString folder1 = WithoutTrailingDelimiter(DupNamesFolder1Edit->Text());
    const UnicodeString folder2 = WithoutTrailingDelimiter(DupNamesFolder2Edit->Text());
    if (folder1.empty()) {
        ShowMessageBox(Caption(), u"Choose a drive & folder, please", mbOKOnly, TMsgDlgIcon::Error);
        return;
    }
    // An empty second folder counts as the first one again. The seeker is told so, and it is this
    // case that asks for confirmation.
    const bool one_folder = folder2.empty() || folder2 == folder1;
    if (one_folder) {
        const UnicodeString text =
            GeneralRuntime2Const::KNSearchWithin() + u" " + folder1 + u"\r" +
            (DupNamesSubfolders1Check->Checked()
                 ? UnicodeString(u" and all sub-folders of it apart from those listed below")
                 : GeneralRuntime2Const::KNOnly());
        // Cancelling here leaves the tree of the previous search as it was, since nothing has been
        // cleared yet.
        if (ShowMessageBox(Caption(), text, mbOKCancel, TMsgDlgIcon::Question) != mrOk)
            return;
    }
    // ShowDuplicateName processes events during the search, so a button left enabled could start a
    // second search inside the first.
    SearchNamesButton->SetEnabled(false);
    DupNamesExpandButton->SetEnabled(false);
    const TCursor saved_cursor = Screen.Cursor();
    Screen.SetCursor(crHourGlass);
    DupNamesTree->BeginUpdate();
    DupNamesTree->ClearNodes();
    // The remembered index refers to the old tree. It has to go back to 0 together with the nodes,
    // or the first lookup would start from a node that no longer exists.
    last_dup_names_treeview_search = 0;
    dup_names_expanded = false;
    DupNamesExpandButton->SetCaption(GeneralRuntime2Const::KNExpand());
    // The call returns when the search is over; in the meantime each find reaches the tree through
    // ShowDuplicateName, between BeginUpdate and EndUpdate.
    duplicate_names_seeker->SeekNamesDuplicatesIn(
        folder1, folder2, DupNamesExcludedEdit->Text(), u"*.*",
        TDuplicatesNamesCompareFunct::Of<&TFileDuplicateNamesSeeker::CompareName>(
            duplicate_names_seeker.get()),
        one_folder, DupNamesSizeCheck->Checked(), DupNamesDateCheck->Checked(), false,
        DupNamesSubfolders1Check->Checked(), DupNamesSubfolders2Check->Checked());
    DupNamesTree->EndUpdate();
    // Brings the tree into line with dup_names_expanded, which was set to false above, so the
    // first press of the expand button does expand.
    DupNamesTree->CollapseAll();
    SearchNamesButton->SetEnabled(true);
    DupNamesExpandButton->SetEnabled(DupNamesTree->TopNodeCount() > 0);
    ResetProgressPanels(true);
    SetMainProgressPercent(0);
    Screen.SetCursor(saved_cursor);
}

// Puts the first file of a given name in a top node and later ones in child nodes beneath it. With
// a.txt in two folders, the first makes the node and the second becomes its child. The result is
// true in either case, and the two numbers passed in are not used.
bool TFormCorpusChecker::ShowDuplicateName(std::int32_t, std::int32_t, const TDupNamesRec& rec) {
    // Lets the window repaint and take input while the search runs on this thread.
    QCoreApplication::processEvents();
    const std::int32_t found =
        DupNamesTree->FindTopNodeByText(rec.sr.ShortName, last_dup_names_treeview_search);
    TAdvTreeViewNode* node = nullptr;
    if (found >= 0) {
        // The place of the latest hit is kept in both branches, so the next lookup starts from the
        // group touched last.
        last_dup_names_treeview_search = found;
        node = DupNamesTree->AddNode(DupNamesTree->TopNode(found));
        // Two entries have to exist before the second is written below. A child leaves its first
        // column empty, as its parent already shows the name.
        node->Texts.assign(2, UnicodeString());
    } else {
        node = DupNamesTree->AddNode(nullptr);
        node->Texts.assign(2, UnicodeString());
        node->Texts[0] = rec.sr.ShortName;
        // A new top node goes at the end, so its index is the count less one.
        last_dup_names_treeview_search = DupNamesTree->TopNodeCount() - 1;
    }
    // The second column holds the folder with the file's date in brackets; "ddddd" asks for the
    // short date format of the user's settings.
    node->Texts[1] = ExcludeTrailingPathDelimiter(rec.dir) + u" (" +
                     FormatDateTime(u"ddddd", rec.sr.DateTime, UserDefaultFormatSettings) + u")";
    return true;
}

// The flag is flipped first and then acted on. The caption names what the next press will do, not
// the present state.
void TFormCorpusChecker::DupNamesExpandClick(TObject*) {
    dup_names_expanded = !dup_names_expanded;
    if (dup_names_expanded) {
        DupNamesTree->ExpandAll();
        DupNamesExpandButton->SetCaption(GeneralRuntime2Const::KNCollapse());
    } else {
        DupNamesTree->CollapseAll();
        DupNamesExpandButton->SetCaption(GeneralRuntime2Const::KNExpand());
    }
}

// ---------------------------------------------------------------------------
// "Duplicate Contents"

void TFormCorpusChecker::SearchContentsClick(TObject*) {
    // Holding Ctrl while clicking asks for a percentage to start from. Cancelling the dialog keeps
    // 0, and an answer outside the range is pulled in: 150 becomes 100 and -5 becomes 0.
    std::int32_t start_percent = 0;
    if ((KeyboardShiftState() & ssCtrl) != 0) {
        TGeneralInputDlg dialog(nullptr);
        if (dialog.Execute(GeneralRuntime2Const::KNPercentageToProcessFromQ(), 0, kDupContentsHelp))
            start_percent = std::clamp(dialog.ValueAsInteger(), 0, 100);
    }
    StartTiming();
    DupContentsFoundLabel->SetCaption(u"");
    DupContentsTimeEdit->SetText(u"");
    // The seeker's groups and the rows drawn from them are cleared together, because the other
    // handlers turn row numbers into groups.
    duplicate_contents_seeker->Clear();
    DupContentsList->Items().clear();
    DupContentsList->Refresh();
    const UnicodeString folder = WithoutTrailingDelimiter(DupContentsFolderEdit->Text());
    duplicate_contents_iterator.Clear(true);
    duplicate_contents_iterator.SetHeadDir(folder);
    // Leaves out the folders that moved duplicates go to; otherwise copies set aside earlier would
    // be found again as duplicates.
    duplicate_contents_iterator.SetExcludedDirs(GeneralRuntime2Const::KNMoved());
    // Checked before the buttons, panels and cursor are changed, so this return has nothing to put
    // back.
    if (folder.empty() || !DirectoryExists(folder)) {
        Kvane_error_dlgs_2::FormNotFilled(this, GeneralRuntime2Const::KNFolder());
        return;
    }
    SearchContentsButton->SetEnabled(false);
    RestoreMovedButton->SetEnabled(false);
    MoveDuplicatesButton->SetEnabled(false);
    ResetProgressPanels(false);
    const std::int32_t tags_span = GetIgnoreTagsSpan();
    const TCursor saved_cursor = Screen.Cursor();
    Screen.SetCursor(crHourGlass);
    // Clears a stop left from an earlier run before the new one begins.
    global_panic_state = panic_no_panic;
    // Members of zip archives are left out: they could be neither read by
    // their names nor moved.
    duplicate_contents_iterator.SetIncludeSubFolders(true);
    duplicate_contents_iterator.SetFileMask(DupContentsFileTypeCombo->GetCurrentFileMask());
    duplicate_contents_iterator.SetReadZipfiles(false);
    duplicate_contents_iterator.IterateFindingFiles();
    // Has to run before DetailedList is read just below.
    duplicate_contents_iterator.BuildDetailedList(ss_none, ss_none);
    const std::unique_ptr<TFolderEfficientFileStringlist> files =
        SortedBySizeThenDate(duplicate_contents_iterator.DetailedList());
    // The seeker collects the names of empty files here; they are reported in one message after
    // the search instead of interrupting it.
    TStringList empty_files;
    TTimeEditView time_view(DupContentsTimeEdit);
    // The day limit is passed whether or not dates are to be checked; the Checked value further
    // down says whether it applies. The length and word limits are percentages, 10 and 20 unless
    // changed. The number returned decides whether the list is filled and Move is enabled.
    const std::int32_t pairs = duplicate_contents_seeker->SeekDuplicateContents(
        DupContentsDaysSpin->Value(), tags_span, start_percent, *files, folder, empty_files, &time_view,
        TMessageStringEvent::Of<&TFormCorpusChecker::DupContentsFound>(this),
        TMessageStringEvent::Of<&TFormCorpusChecker::DuplicatesStatus>(this),
        TProgressChangedFunct::Of<&TUtilitiesBaseRepositoryForm::SetMainProgressPercent>(this),
        TProgressChangedFunct::Of<&TUtilitiesBaseRepositoryForm::SetItemProgressPercent>(this),
        DupContentsDatesCheck->Checked(), DupContentsSameFolderCheck->Checked(),
        static_cast<float>(DupContentsLengthSpin->Value()),
        static_cast<float>(DupContentsWordsSpin->Value()));
    // With no pairs the list stays empty, as it was cleared at the start.
    if (pairs > 0)
        FillDupContentsList();
    ShowStatusMessage(u"");
    ResetProgressPanels(true);
    DupContentsTimeEdit->SetVisible(false);
    if (empty_files.Count() > 0) {
        // Joined with a line break between names and none in front, so two files read as
        // "a.txt\rb.txt".
        UnicodeString names;
        for (std::int32_t i = 0; i < empty_files.Count(); ++i)
            names += (i > 0 ? u"\r" : u"") + empty_files[i];
        ShowMessageBox(Caption(), Format(u"%s is empty", {names}), mbOKOnly);
    }
    SearchContentsButton->SetEnabled(true);
    RestoreMovedButton->SetEnabled(true);
    // The iterator's findings are no longer needed: the later handlers get file names from the
    // seeker.
    duplicate_contents_iterator.Clear(true);
    MoveDuplicatesButton->SetEnabled(pairs > 0);
    Screen.SetCursor(saved_cursor);
}

// Rebuilds the rows from the seeker's groups, one row per member in group order. Groups of 2 and 3
// members fill rows 0 to 1 and 2 to 4. A null group adds no rows.
void TFormCorpusChecker::FillDupContentsList() {
    const TDuplicateContentsListWithKeepInt& groups = duplicate_contents_seeker->dup_contents_top_list;
    std::vector<TAdvListItem>& rows = DupContentsList->Items();
    rows.clear();
    for (std::int32_t g = 0; g < groups.Count(); ++g) {
        const TDupContentsDataList* members = groups.GetGroup(g);
        const std::int32_t keep = groups.GetWhichToKeep(g);
        for (std::int32_t m = 0; members != nullptr && m < members->Count(); ++m) {
            TAdvListItem row;
            row.Caption = groups.DupContentsFilename(g, m);
            row.SubItems = {groups.DupContentsTokenCountAsText(g, m), groups.DupContentsTokensAsText(g, m),
                            groups.DupContentsTypesAsText(g, m),
                            // The others are moved aside by "Move", never deleted.
                            m == keep ? GeneralRuntime2Const::KNOK() : GeneralRuntime2Const::KNMove()};
            rows.push_back(std::move(row));
        }
    }
    // Must follow any change to the rows: the keep and show handlers pass the selected row number
    // to the seeker, which has to find the right group from it.
    duplicate_contents_seeker->RebuildRowIndex();
    DupContentsList->Refresh();
}

// Makes the selected row the member that its group keeps, then refills the list so that the OK and
// Move marks follow the choice.
void TFormCorpusChecker::DupContentsKeepClick(TObject*) {
    duplicate_contents_seeker->SetKeepNumber(DupContentsList->Selected());
    FillDupContentsList();
}

namespace {

// What "OK to %s?" asks of the near duplicates and their "moved" folders:
// "move near duplicates into "moved" folders".
UnicodeString MovedFoldersQuestion(std::u16string_view verb, std::u16string_view preposition) {
    return UnicodeString(verb) + u" " + GeneralRuntime2Const::KNNearDuplicates() + u" " +
           UnicodeString(preposition) + u" \"" + GeneralRuntime2Const::KNMoved() + u"\" " +
           LowerCase(GeneralRuntime2Const::KNFolders());
}

} // namespace

// First collects the files to move, then moves them in one run. From each group it takes the
// members that are not the one to keep, and the target is a folder beside the file itself, so
// copies from different folders do not end up together.
void TFormCorpusChecker::MoveDuplicatesClick(TObject*) {
    // Nothing is removed: the question names what the button does.
    if (!Kvane_error_dlgs_2::OKToDoX(this, MovedFoldersQuestion(u"move", u"into"), kDupContentsHelp))
        return;
    const TDuplicateContentsListWithKeepInt& groups = duplicate_contents_seeker->dup_contents_top_list;
    const UnicodeString moved = GeneralRuntime2Const::KNMoved();
    std::vector<moved_duplicates::TMoveAside> files;
    for (std::int32_t g = 0; g < groups.Count(); ++g) {
        const TDupContentsDataList* members = groups.GetGroup(g);
        const std::int32_t keep = groups.GetWhichToKeep(g);
        for (std::int32_t m = 0; members != nullptr && m < members->Count(); ++m) {
            // A member's long0 is an index that the seeker turns back into a file name.
            const UnicodeString name =
                duplicate_contents_seeker->FilenameOfIndex(members->GetAValue(m).long0);
            // The groups are not altered by a move, so a second press meets the same members
            // again; those already moved are skipped because they are no longer under their old
            // names. ExtractFilePath keeps its trailing delimiter, so the folder name can be
            // appended directly.
            if (m != keep && FileExists(name))
                files.push_back({name, ExtractFilePath(name) + moved});
        }
    }
    // MoveAside is handed keep_going to report its progress and to learn of a stop. The number it
    // returns is the count reported to the user afterwards.
    const std::int32_t count =
        static_cast<std::int32_t>(RunWithProgressAndStop([&](const moved_duplicates::TKeepGoing& keep_going) {
            // Never over an earlier one: such a member stays where it is.
            return moved_duplicates::MoveAside(files, keep_going);
        }));
    Kvane_error_dlgs_2::NFilesCopiedOrMoved(
        this, count, LowerCase(moved + u" " + GeneralRuntime2Const::KNFolders()), kDupContentsHelp, false);
}

// Works from the folder in the edit box and the lists found on disk, not from the latest search,
// so it can undo moves made before the program was last started.
void TFormCorpusChecker::RestoreMovedClick(TObject*) {
    if (!Kvane_error_dlgs_2::OKToDoX(this, MovedFoldersQuestion(u"restore", u"from"), kDupContentsHelp))
        return;
    const UnicodeString folder = WithoutTrailingDelimiter(DupContentsFolderEdit->Text());
    std::vector<UnicodeString> moved_folders;
    // An empty or unknown folder leaves moved_folders empty; the run then restores nothing and 0
    // is reported.
    if (!folder.empty() && DirectoryExists(folder)) {
        // Only what the page moved is listed; any other file in a "moved"
        // folder is the user's and stays.
        TFileAndDirIterator lists;
        lists.SetHeadDir(folder);
        lists.SetIncludeSubFolders(true);
        // The mask holds two names parted by a semicolon, so lists kept under the old name are
        // found too.
        lists.SetFileMask(UnicodeString(moved_duplicates::kListName) + u";" + moved_duplicates::kOldListName);
        lists.SetReadZipfiles(false);
        lists.IterateFindingFiles();
        const UnicodeString moved = GeneralRuntime2Const::KNMoved();
        for (std::int32_t f = 0; f < lists.FolderCount(); ++f) {
            // The delimiter has to go first, because ExtractFileName returns an empty string for a
            // path that ends in one.
            const UnicodeString moved_folder = ExcludeTrailingPathDelimiter(lists.FolderName(f));
            // A list file counts only when its own folder bears the name given to moved folders;
            // one lying elsewhere is ignored.
            if (ExtractFileName(moved_folder) == moved)
                moved_folders.push_back(moved_folder);
        }
    }
    const std::int32_t found = RunWithProgressAndStop([&](const moved_duplicates::TKeepGoing& keep_going) {
        std::int32_t restored = 0;
        for (const UnicodeString& moved_folder : moved_folders) {
            // Tested between folders, while keep_going lets a stop take effect inside one. What
            // was restored before the stop is still counted.
            if (global_panic_state != panic_no_panic)
                break;
            restored += moved_duplicates::RestoreListed(
                moved_folder,
                [](const UnicodeString& name, const UnicodeString& target) {
                    // A failed rename is shown to the user with both names.
                    Kvane_error_dlgs_1::FailedToRename(name, target);
                },
                keep_going);
        }
        return restored;
    });
    Kvane_error_dlgs_2::ReportedAFact(this, Format(u"%.0n un-moved", {static_cast<double>(found)}),
                                      kDupContentsHelp);
}

// Wraps a long job in the same preparation and clean-up: buttons off, busy cursor, stop state
// cleared, then all put back. The job gets a callback to call with the files done and the total,
// and should end when it returns false. The job's own result is passed back unchanged.
std::int32_t TFormCorpusChecker::RunWithProgressAndStop(
    const std::function<std::int32_t(const moved_duplicates::TKeepGoing&)>& run) {
    // Events are processed during the job, so a button left enabled could start another job over
    // the same files.
    for (TAdvGlowButton* button : {SearchContentsButton, MoveDuplicatesButton, RestoreMovedButton})
        button->SetEnabled(false);
    ResetProgressPanels(false);
    const TCursor saved_cursor = Screen.Cursor();
    Screen.SetCursor(crHourGlass);
    global_panic_state = panic_no_panic;
    // The bar and the count move every hundredth file: a message per file
    // would cost more than the move.
    const std::int32_t result = run([this](std::int32_t done, std::int32_t total) {
        // With 200 of 800 done the bar shows 25 percent and the count shows 201. The first call,
        // with 0 done, updates them too. The test of total keeps the division from meeting zero.
        if (done % 100 == 0 && total > 0) {
            SetMainProgressPercent(done * 100 / total);
            ShowNOfNProgress(done + 1, total);
            QCoreApplication::processEvents();
        }
        // Answered on each call, but events are handled here just on every hundredth, so a press
        // of the stop button may take effect some files later.
        return global_panic_state == panic_no_panic;
    });
    ShowStatusMessage(u"");
    SetMainProgressPercent(0);
    ResetProgressPanels(true);
    Screen.SetCursor(saved_cursor);
    SearchContentsButton->SetEnabled(true);
    RestoreMovedButton->SetEnabled(true);
    // The groups outlive a move or a restore, so Move is offered again as long as there are any.
    MoveDuplicatesButton->SetEnabled(duplicate_contents_seeker->dup_contents_top_list.Count() > 0);
    return result;
}

// Opens one viewer for each member of the selected row's group that still exists. The first is
// plain, and the others are given the head's lines to compare with.
void TFormCorpusChecker::DupContentsShowClick(TObject*) {
    // The busy flag keeps a second double click from starting over while viewers are still being
    // opened.
    if (!DupContentsList->ListFocused() || busy_with_duplicate)
        return;
    const std::int32_t group = duplicate_contents_seeker->GroupOfRow(DupContentsList->Selected());
    const TDupContentsDataList* members = duplicate_contents_seeker->dup_contents_top_list.GetGroup(group);
    // A selection that belongs to no group ends here, before the earlier viewers are closed.
    if (members == nullptr || members->Count() == 0)
        return;
    busy_with_duplicate = true;
    // The old viewers go before the strings are cleared, because they hold a pointer to
    // comparison_strings. That list must stay in place for as long as any viewer is open.
    show_forms.clear();
    comparison_strings.Clear();
    // The head is the group's first member, which need not be the one marked to keep.
    const UnicodeString head = duplicate_contents_seeker->FilenameOfIndex(members->GetAValue(0).long0);
    TStringList lines;
    try {
        lines.LoadFromFile(head);
    } catch (const std::exception&) {
        // A head gone since the search compares with nothing.
    }
    // Lines of nothing but tags are dropped from the comparison, while blank lines stay in.
    for (std::int32_t i = 0; i < lines.Count(); ++i)
        if (!WhollyMarkup(lines[i]))
            comparison_strings.Add(lines[i]);
    for (std::int32_t m = 0; m < members->Count(); ++m) {
        const UnicodeString name = duplicate_contents_seeker->FilenameOfIndex(members->GetAValue(m).long0);
        if (!FileExists(name))
            continue;
        auto viewer = std::make_unique<TFormOneTextFileShower>(nullptr);
        // Tests for the first viewer opened, not for member 0. If the head has gone, the next
        // existing member is shown plain.
        if (!show_forms.empty())
            viewer->ComparisonWholeLines = &comparison_strings;
        TFileDetails3_string details;
        details.filename = name;
        // Numbered from one by place in the group, so skipped members leave gaps: with the second
        // file gone, the third still shows "(3)".
        details.words_str = Format(u"(%d)", {m + 1});
        viewer->OpenAndShowAText(details, &AdvOfficeStatusBar1->Bar());
        // Ownership passes to show_forms, which keeps the viewers until the next group is shown.
        show_forms.push_back(std::move(viewer));
    }
    busy_with_duplicate = false;
}

} // namespace kn
