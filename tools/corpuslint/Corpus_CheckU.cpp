/*
 * Builds the corpus checker's window in code and runs its corruption check. The constructor makes
 * the pages and controls, DoCreateStuff adds the detector, the chunk seeker and the grids'
 * headers, and AlignControls places everything. The Start handler collects files through an
 * iterator and hands them to the detector, whose progress callbacks bring new verdicts into the
 * list and process pending messages, so that a click on the stop panel is heard during the run.
 * The names in FlaggedList and the entries of flagged_verdicts_ run in parallel: one index means
 * the same file in both.
 */
#include "tools/corpuslint/Corpus_CheckU.h"

#include "components/gridcells/GridHandlerU.h"
#include "components/styledlist/My_StyledTMSComponents_lists.h"
#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/kvane_minimal.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types_tools.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/ui/qt/control_align.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/frame/MainToolsF_logic.h"
#include "tindral/frame/TimelineSettingsF.h"
#include "tindral/frame/multi_tool_base.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QListWidget>

namespace kn {
namespace {

// The one controller command code that WndProc acts on.
constexpr std::uint16_t kSettingsChangedCode = 233;

// The application's own message processing, which the corruption check
// runs after each file's progress, so that the stop panel is heard.
void ProcessMessages() {
    QCoreApplication::processEvents();
}

} // namespace

TFormCorpusChecker::TFormCorpusChecker(TComponent* owner) : TUtilitiesBaseRepositoryForm(owner) {
    SetName(u"FormCorpusChecker");
    // The tool's own name, which the desktop also adds to a title that
    // does not end with it ("Corpus checker — Corpus Checker").
    SetCaption(Tool_Name(tt_corpus_checker));
    // Pages takes its order from kPageCaptions, and the page makers reach into it by fixed index
    // from 0 to 6. The array therefore needs at least seven captions, and reordering it would put
    // controls under the wrong heading.
    PageControl = new TAdvOfficePager(this);
    PageControl->SetName(u"PageControl");
    PageControl->SetParent(this);
    for (const char16_t* caption : corpus_check::kPageCaptions)
        Pages.push_back(AddPage(PageControl, caption));
    MakeCorruptionPage();
    MakeOtherPages();
    // Attached after the pages are filled, because the handler reads FlaggedList, which
    // MakeCorruptionPage creates.
    PageControl->OnChange = TNotifyEvent(this, &TFormCorpusChecker::PageControlChange);
    OpenAtListSize();
    // Creation comes last: DoCreateStuff uses the memo, both grids and both inner pagers without
    // testing them for null, so they have to exist by then.
    DoCreate();
}

TFormCorpusChecker::~TFormCorpusChecker() = default;

// The form is the owner whichever pager takes the page, so one helper serves the main pager and
// the two inner ones. Pages are numbered in the order they are added.
TAdvOfficePage* TFormCorpusChecker::AddPage(TAdvOfficePager* pager, const char16_t* caption) {
    auto* page = new TAdvOfficePage(this);
    page->SetCaption(caption);
    pager->AddAdvPage(page);
    return page;
}

TAdvGlowButton* TFormCorpusChecker::AddButton(TWinControl* parent, const char16_t* caption,
                                              std::int32_t image, std::int32_t left, std::int32_t top) {
    auto* button = new TAdvGlowButton(this);
    button->SetParent(parent);
    button->SetCaption(caption);
    button->SetBounds(left, top, 160, 26);
    // The image number is only parked on the button as a Qt property. DoCreateStuff later walks
    // PageButtons and reads it back, so a button made without this helper would get no image
    // there.
    button->setProperty("kn_image", image);
    PageButtons.push_back(button);
    return button;
}

void TFormCorpusChecker::MakeCorruptionPage() {
    TAdvOfficePage* page = Pages[0];
    auto label = [&](const char16_t* caption, std::int32_t top) {
        auto* l = new TLabel(this);
        l->SetParent(page);
        l->SetCaption(caption);
        l->SetBounds(8, top, 200, 18);
    };
    label(u"Known good text files", 8);
    GoodFilesEdit = new TElFileNameEdit(this);
    GoodFilesEdit->SetName(u"GoodFilesEdit");
    GoodFilesEdit->SetParent(page);
    GoodFilesEdit->SetMultiSelect(true);
    GoodFilesEdit->SetBounds(8, 26, 420, 24);
    label(u"Folder of data", 56);
    DataFolderEdit = new TElFolderNameEdit(this);
    DataFolderEdit->SetName(u"DataFolderEdit");
    DataFolderEdit->SetParent(page);
    DataFolderEdit->SetBounds(8, 74, 420, 24);
    SubfoldersCheck = new TAdvOfficeCheckBox(this);
    SubfoldersCheck->SetParent(page);
    SubfoldersCheck->SetCaption(u"include subfolders");
    SubfoldersCheck->SetBounds(440, 74, 160, 24);
    DigraphCheck = new TAdvOfficeCheckBox(this);
    DigraphCheck->SetParent(page);
    DigraphCheck->SetCaption(u"digraph check");
    DigraphCheck->SetBounds(8, 104, 160, 24);
    label(u"frequency variation (per 1000)", 130);
    VariationSpin = new TAdvSpinEdit(this);
    VariationSpin->SetName(u"VariationSpin");
    VariationSpin->SetParent(page);
    // This rate counts per thousand, so the starting value of 15 means 1.5 percent, while the spin
    // edit below it counts in whole percent up to 100.
    VariationSpin->SetMaxValue(1000);
    VariationSpin->SetValue(15);
    VariationSpin->SetBounds(210, 128, 70, 24);
    label(u"percent fail allowed", 156);
    FailAllowedSpin = new TAdvSpinEdit(this);
    FailAllowedSpin->SetName(u"FailAllowedSpin");
    FailAllowedSpin->SetParent(page);
    FailAllowedSpin->SetMaxValue(100);
    FailAllowedSpin->SetValue(10);
    FailAllowedSpin->SetBounds(210, 154, 70, 24);
    StartButton = AddButton(page, u"Start", 170, 440, 150);
    StartButton->SetName(u"StartButton");
    StartButton->SetOnClick(TNotifyEvent(this, &TFormCorpusChecker::StartButtonClick));
    FlaggedList = new TStyledListbox(this);
    FlaggedList->SetName(u"FlaggedList");
    FlaggedList->SetParent(page);
    FlaggedList->SetOnClick(TNotifyEvent(this, &TFormCorpusChecker::FlaggedListClick));
    FlaggedList->SetOnDrawItem(TDrawItemEvent(this, &TFormCorpusChecker::DrawFlaggedItem));
    // The list box offers no double-click event of its own; its inner list
    // does.
    if (auto* inner = FlaggedList->findChild<QListWidget*>())
        QObject::connect(inner, &QListWidget::itemDoubleClicked, this,
                         [this, inner](QListWidgetItem* item) { FlaggedListDblClick(inner->row(item)); });
    CorruptionSplitter = new TSplitter(this);
    CorruptionSplitter->SetName(u"CorruptionSplitter");
    CorruptionSplitter->SetParent(page);
    CorruptionMemo = new TMemo(this);
    CorruptionMemo->SetName(u"CorruptionMemo");
    CorruptionMemo->SetParent(page);
    TFont fixed;
    // Qt is asked for the system's fixed-width family by role, since no single font name can be
    // relied on to be installed everywhere.
    fixed.Name = QFontDatabase::systemFont(QFontDatabase::FixedFont).family().toStdU16String();
    fixed.Size = 10;
    CorruptionMemo->SetFont(fixed);
    // The splitter works between these two controls, so it can be given them only once the list
    // and the memo have both been made.
    CorruptionSplitter->SetControls(FlaggedList, CorruptionMemo);
    CorruptionSplitter->OnMoved = TNotifyEvent(this, &TFormCorpusChecker::CorruptionSplitterMoved);
}

// From the first move on, AlignControls lays the list out at this height instead of half the room,
// and clamps it when the window becomes too low for it.
void TFormCorpusChecker::CorruptionSplitterMoved(TObject*) {
    flagged_list_height_ = FlaggedList->Height();
}

void TFormCorpusChecker::MakeOtherPages() {
    MakeDupNamesPage();
    MakeDupContentsPage();
    // "Boilerplate text": its settings and results on an inner pager.
    BoilerplatePager = new TAdvOfficePager(this);
    BoilerplatePager->SetParent(Pages[3]);
    TAdvOfficePage* boiler_settings = AddPage(BoilerplatePager, u"Settings");
    AddPage(BoilerplatePager, u"List");
    MakeBoilerSettingsPage(boiler_settings);
    // "Relevance".
    FilterRelevantButton = AddButton(Pages[4], u"Filter relevant texts", 206, 8, 8);
    RTFSampleButton = AddButton(Pages[4], u"RTF Sample", 184, 176, 8);
    RelevanceGrid = new TKNSimpleVirtualGrid(this);
    RelevanceGrid->SetName(u"RelevanceGrid");
    RelevanceGrid->SetParent(Pages[4]);
    MakeRelevancePage(Pages[4]);
    // "Corpus Sampler": settings and actions on an inner pager.
    SamplerPager = new TAdvOfficePager(this);
    SamplerPager->SetName(u"SamplerPager");
    SamplerPager->SetParent(Pages[5]);
    TAdvOfficePage* sample_settings = AddPage(SamplerPager, corpus_check::kSamplerPageCaptions[0]);
    TAdvOfficePage* actions = AddPage(SamplerPager, corpus_check::kSamplerPageCaptions[1]);
    MakeSamplerPages(sample_settings, actions);
    // "Build Sub-corpora".
    MakeSubCorporaPage(Pages[6]);
    // Has to follow the page makers: it attaches menus to both grids and puts BoilerTree on page 1
    // of the boilerplate pager, which is the "List" page because "Settings" was added first.
    MakeListsOfOtherPages();
}

// Stores the new menu through the reference and returns the item captioned exactly "Copy", or null
// when there is none. Only that item gets a handler here. Callers reach the others by position, so
// the order of the captions matters to them.
TMenuItem* TFormCorpusChecker::MakePopupMenu(TPopupMenu*& menu,
                                             std::initializer_list<const char16_t*> captions) {
    menu = new TPopupMenu(this);
    TMenuItem* copy = nullptr;
    for (const char16_t* caption : captions) {
        auto* item = new TMenuItem(menu);
        item->SetCaption(caption);
        menu->Items()->Add(item);
        if (UnicodeString(caption) == u"Copy") {
            copy = item;
            item->SetOnClick(TNotifyEvent(this, &TFormCorpusChecker::CopyClick));
        }
    }
    return copy;
}

void TFormCorpusChecker::MakeListsOfOtherPages() {
    // Column widths are given in inches and turned into pixels: at 96 pixels per inch a two-inch
    // column is 192 wide, and it grows with the display's density.
    const int inch = PixelsPerInch();
    DupNamesTree = new TMyAdvTreeView(this);
    DupNamesTree->SetName(u"DupNamesTree");
    DupNamesTree->SetParent(Pages[1]);
    DupNamesTree->Columns() = {{u"Filename", 2 * inch}, {u"Folder", 2 * inch}};
    DupContentsList = new TMyAdvListView(this);
    DupContentsList->SetName(u"DupContentsList");
    DupContentsList->SetParent(Pages[2]);
    DupContentsList->Columns() = {u"Filenames", u"tokens", u"token differences", u"type differences",
                                  u"keep"};
    BoilerTree = new TMyAdvTreeView(this);
    BoilerTree->SetName(u"BoilerTree");
    BoilerTree->SetParent(BoilerplatePager->AdvPages(1));
    BoilerTree->Columns() = {{u"Chunk", 3 * inch}, {u"Overall Freq.", inch}, {u"Filenames", 2 * inch}};
    GridCopyItem = MakePopupMenu(GridPopupMenu, {u"Show this text", u"Copy", u"Info on text file"});
    GridPopupMenu->Items()->Items(0)->SetOnClick(TNotifyEvent(this, &TFormCorpusChecker::ShowThisTextClick));
    // Both grids share this menu, so its "Copy" cannot tell by itself which list is meant;
    // CopyClick finds out from the keyboard focus.
    SetControlPopupMenu(*SampleGrid, GridPopupMenu);
    SetControlPopupMenu(*RelevanceGrid, GridPopupMenu);
    MakePopupMenu(DupContentsPopupMenu, {u"Copy", u"Remove", u"Show", u"Keep"});
    SetControlPopupMenu(*DupContentsList, DupContentsPopupMenu);
    // A doubled ampersand shows as one.
    BoilerCopyItem = MakePopupMenu(BoilerPopupMenu, {u"Open && show", u"Copy"});
    // Position 0 is the first caption passed above; putting another caption ahead of it would give
    // this handler to the wrong item.
    BoilerOpenShowItem = BoilerPopupMenu->Items()->Items(0);
    BoilerOpenShowItem->SetOnClick(TNotifyEvent(this, &TFormCorpusChecker::BoilerOpenShowClick));
    SetControlPopupMenu(*BoilerTree, BoilerPopupMenu);
    WireDuplicateLists();
    BoilerTree->SetOnGetNodeText(TAdvTreeViewGetNodeTextEvent(this, &TFormCorpusChecker::BoilerNodeText));
    BoilerTree->OnHeaderClick = TMethodEvent<TObject*, int>(this, &TFormCorpusChecker::BoilerTreeHeaderClick);
    BoilerTree->OnColumnResized = TNotifyEvent(this, &TFormCorpusChecker::BoilerTreeColumnResized);
    BoilerTree->OnSelectionChange = TNotifyEvent(this, &TFormCorpusChecker::BoilerTreeSelectionChange);
}

void TFormCorpusChecker::DoCreateStuff(TObject* Sender) {
    TUtilitiesBaseRepositoryForm::DoCreateStuff(Sender);
    for (TAdvGlowButton* button : PageButtons)
        SetImagesAndNumberForButton(button, button->property("kn_image").toInt());
    CorruptionMemo->SetText(u"");
    BoilerplatePager->SetActivePageIndex(0);
    frepetition_seeker = std::make_unique<TRepeatedChunks>();
    RelevanceGrid->DefineHeaders(
        {{u"N", 5}, {u"Filename", 65}, {u"Score", 10}, {u"Words", 10}, {u"Hit-types", 10}});
    SampleGrid->DefineHeaders(MakeTwoColumnHeaders(u"N", u"Filename", 8));
    // The grid is fed through these two callbacks instead of being filled, so its row count and
    // cells follow SampleFileslist as it stands when they are called. They capture the form, whose
    // members they read.
    SampleGrid->On_GetVirtualRows = [this](TCustomDrawGrid*) { return SampleFileslist.Count(); };
    SampleGrid->On_GetData = [this](std::int32_t col, std::int32_t row) {
        TStringColourAndAlignment cell;
        // A row outside the list gives a cell with no text but still the column's alignment. Row
        // numbers start at 0 and are shown from 1, so row 0 reads as 1.
        if (row >= 0 && row < SampleFileslist.Count())
            cell.str = col == 0 ? Format(u"%6.0n", {static_cast<double>(row + 1)}) : SampleFileslist[row];
        cell.alignment = col == 0 ? al_right : al_filename;
        return cell;
    };
    SamplerPager->SetActivePageIndex(0);
    // The Start handler and the progress callbacks use the detector without a null test, so it has
    // to be made before a check can begin. Only the stop panel allows for its absence.
    crap_detector = std::make_unique<TFileCrapDetector>();
    AlignControls();
}

void TFormCorpusChecker::DoShowStuff(TObject* Sender) {
    TUtilitiesBaseRepositoryForm::DoShowStuff(Sender);
    // Both wait for a relevance check to have run.
    RTFSampleButton->SetVisible(false);
    FilterRelevantButton->SetVisible(false);
    FillTimelineBasisCombo(*DelicacyCombo);
}

void TFormCorpusChecker::AlignControls() {
    TUtilitiesBaseRepositoryForm::AlignControls();
    // The boilerplate tree is made last of the controls placed here.
    if (BoilerTree == nullptr)
        return;
    const std::int32_t width = ClientWidget()->width();
    const std::int32_t height = StatusBarTop();
    PageControl->SetBounds(0, 0, width, height);
    // The flagged files above the splitter, the memo below: half of the
    // room each until the user moves the splitter.
    const std::int32_t top = 186;
    const std::int32_t bar = 5;
    // With a height of 600 the room is 600 - 186 - 40 - 5 = 369, so the list gets 184 and the memo
    // 185, ending 40 above the bottom. The floor of twice the splitter's minimum keeps the lower
    // bound of the clamp below from passing the upper one, which std::clamp does not permit.
    const std::int32_t room = std::max(height - top - 40 - bar, 2 * CorruptionSplitter->MinSize());
    const std::int32_t list_height =
        std::clamp(flagged_list_height_ > 0 ? flagged_list_height_ : room / 2, CorruptionSplitter->MinSize(),
                   room - CorruptionSplitter->MinSize());
    // Without the floor, a window narrower than 16 pixels would give the controls a negative
    // width.
    const std::int32_t inner_width = std::max(width - 16, 40);
    FlaggedList->SetBounds(8, top, inner_width, list_height);
    CorruptionSplitter->SetBounds(8, top + list_height, inner_width, bar);
    // The memo takes whatever the list leaves, so the two heights always add up to the room,
    // whether the list's height came from the user or from halving.
    CorruptionMemo->SetBounds(8, top + list_height + bar, inner_width, room - list_height);
    // The sampler's settings and actions above its grid.
    SamplerPager->SetBounds(0, 0, width, 200);
    BoilerplatePager->SetBounds(0, 0, width, height - 40);
    // The grid starts 6 pixels under the sampler's pager, and both grids end 80 above the bottom:
    // with a height of 600 this one is 314 tall and ends at 520. In a very low window the floor of
    // 40 takes over and that margin is no longer kept.
    SampleGrid->SetBounds(8, 206, std::max(width - 16, 40), std::max(height - 286, 40));
    RelevanceGrid->SetBounds(8, 150, std::max(width - 16, 40), std::max(height - 230, 40));
    AlignDuplicatePages(width, height);
    BoilerTree->SetBounds(8, 8, std::max(width - 16, 40), std::max(height - 120, 40));
    if (BoilerPageShowing())
        FitBoilerLastColumn();
}

// The help topic is looked up by the captions of the outer page and of the sampler's inner page,
// not by index, so changing a caption affects the lookup. The inner caption is passed whichever
// outer page is active, and a missing page counts as an empty caption.
std::int32_t TFormCorpusChecker::ActivePageHelpContext() const {
    const TAdvOfficePage* page = PageControl->AdvPages(PageControl->ActivePageIndex());
    const TAdvOfficePage* inner = SamplerPager->AdvPages(SamplerPager->ActivePageIndex());
    return corpus_check::PageHelpContext(page != nullptr ? page->Caption() : UnicodeString(),
                                         inner != nullptr ? inner->Caption() : UnicodeString());
}

void TFormCorpusChecker::StatusPanelClicked(TObject*, std::int32_t PanelIndex) {
    switch (PanelIndex) {
    case tusp_stop:
        // Nothing here records which job is running, so the stop goes to all of them. The
        // iterators are plain members and can be told directly, while the seekers and the detector
        // are held by pointer and may not have been made yet.
        global_panic_state = panic_stop_asap;
        corruption_iterator.Stop();
        duplicate_contents_iterator.Stop();
        corpus_iterator.Stop();
        if (duplicate_names_seeker)
            duplicate_names_seeker->Stop();
        if (frepetition_seeker)
            frepetition_seeker->Stop();
        if (crap_detector)
            crap_detector->processing = false;
        break;
    case tusp_help:
        // The help procedure is a global hook that may be unset, in which case the click does
        // nothing.
        if (Global_HelpProc)
            Global_HelpProc(ActivePageHelpContext());
        break;
    default:
        break;
    }
}

void TFormCorpusChecker::SettingsChanged(std::int32_t) {}

void TFormCorpusChecker::WndProc(TMessage& Message) {
    // Controller commands end in this method: the base class receives every other message but not
    // these, and a command with any code but kSettingsChangedCode is dropped.
    if (Message.Msg != kMsgCommand) {
        TUtilitiesBaseRepositoryForm::WndProc(Message);
        return;
    }
    const TControllerCommand command = DecodeControllerCommand(Message);
    if (command.code == kSettingsChangedCode)
        SettingsChanged(command.code);
}

corpus_check::TCopySource TFormCorpusChecker::FocusedList() const {
    const QWidget* focus = QApplication::focusWidget();
    // The focus may sit on a widget inside a control, such as a grid's viewport, so a control
    // counts as focused when it is the focus widget or an ancestor of it.
    auto holds = [focus](const QWidget* control) {
        return focus != nullptr && control != nullptr && (focus == control || control->isAncestorOf(focus));
    };
    if (holds(SampleGrid))
        return corpus_check::TCopySource::sample_grid;
    if (holds(RelevanceGrid))
        return corpus_check::TCopySource::relevance_grid;
    if (holds(BoilerTree))
        return corpus_check::TCopySource::boilerplate_tree;
    // This list answers for its own focus, unlike the three above. The null test lets the method
    // be called before the list is made.
    if (DupContentsList != nullptr && DupContentsList->ListFocused())
        return corpus_check::TCopySource::duplicate_contents;
    return corpus_check::TCopySource::none;
}

void TFormCorpusChecker::CopyClick(TObject*) {
    const corpus_check::TCopySource source = FocusedList();
    UnicodeString text;
    if (source == corpus_check::TCopySource::sample_grid)
        text = SampleGrid->AllText();
    else if (source == corpus_check::TCopySource::relevance_grid)
        text = RelevanceGrid->AllText();
    else if (source == corpus_check::TCopySource::boilerplate_tree)
        text = u"\t" + BoilerTree->AllStringsOfTreeview(BoilerTree, BoilerTree->OnGetNodeText());
    else if (source == corpus_check::TCopySource::duplicate_contents)
        text = duplicate_contents_seeker->AsText();
    // Reached even when none of the lists has the focus; the text is then empty and the source is
    // none, and both are passed on.
    corpus_check::CopyListText(text, corpus_check::CopyHelpContext(source));
}

// An index out of range, such as -1 for no selection, gives an empty verdict, so callers can pass
// ItemIndex() straight in.
UnicodeString TFormCorpusChecker::FlaggedVerdict(std::int32_t i) const {
    if (i < 0 || i >= static_cast<std::int32_t>(flagged_verdicts_.size()))
        return UnicodeString();
    return flagged_verdicts_[static_cast<std::size_t>(i)];
}

void TFormCorpusChecker::ShowNewVerdicts() {
    const TCrapFileWideStringlist& found = crap_detector->weird_files;
    // The number of stored verdicts doubles as the mark of what is already shown. With 3 stored
    // and 5 found, only entries 3 and 4 are added, and a second call straight after adds nothing.
    // This relies on the detector appending to its list during a run, not reordering it.
    for (std::int32_t i = static_cast<std::int32_t>(flagged_verdicts_.size()); i < found.Count(); ++i) {
        // The verdict goes in before the name, so that if adding the item causes it to be drawn,
        // DrawFlaggedItem already finds the verdict that decides its colours.
        flagged_verdicts_.push_back(found.Verdict(i));
        FlaggedList->Items().Add(found[i]);
    }
}

// Verdicts are added before messages are processed, so the newly flagged files can be painted in
// the same step. Processing messages also runs other handlers in the middle of the check, so
// whatever a click can reach must bear being used while the detector is working.
bool TFormCorpusChecker::CorruptionPercent(std::int32_t percent) {
    const bool changed = SetMainProgressPercent(percent);
    ShowNewVerdicts();
    ProcessMessages();
    return changed;
}

// Passes on the progress within one file; unlike CorruptionPercent it adds no verdicts and no
// message processing of its own.
bool TFormCorpusChecker::ItemPercent(std::int32_t percent) {
    return SetItemProgressPercent(percent);
}

void TFormCorpusChecker::StartButtonClick(TObject*) {
    // Messages are processed during the check, so a second click on an enabled button would start
    // this handler again inside itself and clear the lists the first run is filling.
    StartButton->SetEnabled(false);
    // The names and the verdicts are cleared together, since they are matched by index and
    // ShowNewVerdicts counts on from the size of the second.
    FlaggedList->Items().Clear();
    flagged_verdicts_.clear();
    ResetProgressPanels(false);
    // The two limits are handed over as fields, because the check itself is passed only the file
    // list, the digraph choice and the callbacks.
    crap_detector->digraph_frequency_variation_per_mille = VariationSpin->Value();
    crap_detector->digraph_percent_fail_allowed = FailAllowedSpin->Value();
    // Files picked in the edit's dialog take precedence and go over as one text; the edit's own
    // text is used only when that list is empty.
    crap_detector->SetReferenceFiles(GoodFilesEdit->FileList().Count() > 0 ? GoodFilesEdit->FileList().Text()
                                                                           : GoodFilesEdit->Text());
    // Taken before the check and tested again after it, since the flag may have changed by then;
    // either reading being true is enough for the message that no corrupt files were found.
    const bool reference_ready = crap_detector->reference_setup;
    corruption_iterator.SetHeadDir(DataFolderEdit->Text());
    corruption_iterator.SetIncludeSubFolders(SubfoldersCheck->Checked());
    corruption_iterator.SetFileMask(u"*.*");
    corruption_iterator.SetReadZipfiles(false);
    corruption_iterator.OnFilesProgress =
        TIteratorPercentEvent::Of<&TUtilitiesBaseRepositoryForm::SetMainProgressPercent>(this);
    // The walk comes first and the detailed list is built from it, because that list is what the
    // detector is given to work through.
    corruption_iterator.IterateFindingFiles();
    corruption_iterator.BuildDetailedList(ss_none, ss_none);
    crap_detector->CheckForCrap(corruption_iterator.DetailedList(), DigraphCheck->Checked(),
                                TProgressChangedFunct::Of<&TFormCorpusChecker::CorruptionPercent>(this),
                                TProgressChangedFunct::Of<&TFormCorpusChecker::ItemPercent>(this));
    // After a failed reference the detector has said why; no verdicts then
    // means nothing was checked, not that nothing is corrupt.
    if (crap_detector->weird_files.Count() == 0) {
        if (reference_ready || crap_detector->reference_setup)
            Kvane_error_dlgs_1::NoCorruptFilesFound(this);
    } else {
        // Picks up files flagged after the last progress call. Those already listed are not
        // repeated, because the method goes on from the number stored.
        ShowNewVerdicts();
    }
    StartButton->SetEnabled(true);
    ResetProgressPanels(true);
}

void TFormCorpusChecker::FlaggedListClick(TObject*) {
    // With nothing selected the verdict is empty, and so is the message shown.
    ShowStatusMessage(FlaggedVerdict(FlaggedList->ItemIndex()));
}

// The verdict in the status bar belongs to the corruption page: leaving that page blanks it, and
// coming back shows the verdict of the file still selected in the list.
void TFormCorpusChecker::PageControlChange(TObject*) {
    const bool corruption = PageControl->ActivePageIndex() == 0;
    ShowStatusMessage(corruption ? FlaggedVerdict(FlaggedList->ItemIndex()) : UnicodeString());
}

void TFormCorpusChecker::FlaggedListDblClick(std::int32_t index) {
    // The index comes from the inner list widget, so it is checked against the names held here
    // before it is used.
    if (index < 0 || index >= FlaggedList->Items().Count())
        return;
    const UnicodeString name = FlaggedList->Items()[index];
    TStringList lines;
    // The file is read into a separate list first, so a failed read reports the name and leaves
    // the memo showing what it held before.
    try {
        lines.LoadFromFile(name);
    } catch (const std::exception&) {
        Kvane_error_dlgs_1::FailedToRead(name);
        return;
    }
    CorruptionMemo->SetText(lines.Text());
}

void TFormCorpusChecker::DrawFlaggedItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
    if (Index < 0 || Index >= FlaggedList->Items().Count())
        return;
    TTextCanvas* canvas = FlaggedList->ItemCanvas();
    // The style is read at each draw instead of being stored, so a row drawn after a change of
    // style takes the new colours.
    const auto style = static_cast<TTMSStyleNumber>(Global_TMSStyle);
    TColor back = GetABaseTMSBackgroundColour(style);
    TColor text = GetABaseTMSTextColour(style);
    // Selection outranks the verdict: a selected row gets the highlight colours even when its file
    // has an unwanted verdict, and shows the unwanted colours again once the selection moves away.
    if ((State & odSelected) != 0) {
        back = GetABaseTMSHighlightBackgroundColour(style);
        text = GetABaseTMSHighlightedTextColour(style);
    } else if (corpus_check::VerdictIsUnwanted(FlaggedVerdict(Index))) {
        back = GetABaseTMSUNWantedBackgroundColour(style);
        text = GetABaseTMSUNwantedTextColour(style);
    }
    canvas->SetBrushStyle(bsSolid);
    canvas->SetBrushColor(back);
    canvas->SetFontColor(text);
    // The whole row is filled before the text rectangle is moved in by 2 pixels, so the background
    // also covers the strip to the left of the name.
    canvas->FillRect(Rect);
    TRect text_rect = Rect;
    text_rect.Left += 2;
    // DT_NOPREFIX keeps an ampersand in a file name as it is; without it "R&D.txt" would be drawn
    // as "RD.txt" with the D underlined.
    canvas->DrawText(FlaggedList->Items()[Index], text_rect, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
}

} // namespace kn
