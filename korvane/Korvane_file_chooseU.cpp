/*
 * Builds the window in which texts are picked for a tool, with a folder list on the left and the
 * chosen texts on the right. The form is the view: TChooseTextsLogic decides what happens and
 * calls back through the view methods in the second half. Button and menu clicks reach it through
 * CommandClick, which finds the action by its sender, and keys through HandleKey. Both lists ask
 * the logic for their rows when they draw. logic_ is made in DoCreateStuff, after the controls, so
 * handlers that can run earlier test it first.
 */
#include "korvane/Korvane_file_chooseU.h"

#include "components/styledlist/FileFolderOpenDlgU.h"
#include "components/styledlist/components_and_ControlsU_base.h"
#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/ui/generalInput_dlgU_ui.h"
#include "core/shell/ui/shared_chosen_files_ui.h"
#include "engine_api/KN_shell_Only_Unit.h"
#include "genpack1/Kdef.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_types.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "genpack3/ui/components_and_ControlsU_TMS.h"
#include "korvane/FormMainDec2019_logic.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/qt/control_align.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/place_control.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/qt/shell_information.h"
#include "platform/win/window_titles.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/Tool_imagelists.h"
#include "tindral/frame/TextFileDateAndTimeF.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <cmath>

namespace kn {

namespace {

constexpr std::uint32_t kCommandMessage = 0x401;
// WndProc shows the window for this command alone; other commands under kCommandMessage are
// dropped there.
constexpr std::uint16_t kShowChooserCommand = 1240;
constexpr std::int32_t kChooserHelp = 1240;
constexpr int kButtonHeight = 28;

// A button's width: at least the given one, and as much as its style asks
// for to show its picture and its whole caption (a narrower one cuts it).
int WidthForCaption(const TAdvGlowButton& button, int least) {
    // The size hint comes from the Qt tool button inside the control. Without one the least width
    // is used as it stands.
    const auto* inner = button.findChild<QToolButton*>();
    return std::max(least, inner != nullptr ? inner->sizeHint().width() : least);
}

// The document overlay of the left list, kept apart from the shell's icon
// indexes.
constexpr std::int32_t kDocumentOverlay = 1 << 30;
// The display menu button's picture for each view style.
constexpr std::array<std::int32_t, 4> kDisplayImages = {341, 343, 342, 340};
// Zip items are drawn in the styled lists' text colour, read-only, hidden
// and system items in the system's grey text colour.
constexpr TColor kZipRowColour = 0x00804000;
constexpr TColor kGreyRowColour = static_cast<TColor>(0xFF000011);

const char16_t kNotesText[] = u"If you wish you can write notes here on your text file collection, \r\n"
                              u"then save your choices (the \"save\" button) as \"favourites\" for \r\n"
                              u"subsequent sessions. ";

// Writes nothing unless logging is switched on, so callers need no test of their own.
void Log(const UnicodeString& text) {
    if (global_keeping_log)
        AddToLogFile(text);
}

} // namespace

void TDesktopShellInformation::Describe(const UnicodeString& full_name, bool is_folder,
                                        UnicodeString& type_name, int32_t& icon_index) {
    const TShellFileInfo info = ShellFileInfo(full_name, is_folder);
    type_name = info.TypeName;
    icon_index = info.IconIndex;
}

// The order of the steps matters. The advanced panel is placed on PanelTop, the menus are attached
// to the two lists, and DoCreateStuff works on all of them, so DoCreate comes last.
TFormChooseTexts::TFormChooseTexts(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormChooseTexts");
    SetCaption(u"Choose Texts");
    resize(960, 620);
    BuildTopBar();
    BuildAdvancedPanel();
    BuildLists();
    BuildMenus();
    DoCreate();
}

// The controls outlive this body, so the row callbacks are taken off before the logic behind them
// goes. The logic is then released by hand while the controls it calls through the view are still
// there.
TFormChooseTexts::~TFormChooseTexts() {
    // The lists ask the logic for their rows until they go.
    ListView_Shell->SetOnData(nullptr);
    ListViewStored->SetOnData(nullptr);
    if (logic_ && global_keeping_log)
        for (int tool = 0; tool < 10; ++tool)
            Log(u"freeing " + Tool_Name(tool) + u" chosen texts");
    logic_.reset();
}

// Makes a button at 0, 0 and leaves its place to LayOut. The picture number waits in Tag until
// DoCreateStuff turns it into an image index. The action is filed under the button's address,
// where CommandClick finds it; it may be empty, as for ButtonDisplay, and be filled in later.
TAdvGlowButton* TFormChooseTexts::Button(TWinControl* parent, const char16_t* name, const char16_t* caption,
                                         std::int32_t image, std::function<void()> action) {
    auto* button = PlaceControl<TAdvGlowButton>(parent, this, name, 0, 0, 84, kButtonHeight);
    button->SetCaption(caption);
    button->SetTag(image);
    button->SetShowHint(true);
    button->SetOnClick(TNotifyEvent(this, &TFormChooseTexts::CommandClick));
    actions_[button] = std::move(action);
    return button;
}

// Works like Button, with the same table of actions, but the tag goes straight in as the image
// index. A new item needs no handler of its own, only an action.
TMenuItem* TFormChooseTexts::MenuItem(TPopupMenu* menu, const char16_t* name, const char16_t* caption,
                                      std::int32_t tag, std::function<void()> action) {
    auto* item = new TMenuItem(menu);
    item->SetName(name);
    item->SetCaption(caption);
    item->SetTag(tag);
    item->SetImageIndex(tag);
    item->SetOnClick(TNotifyEvent(this, &TFormChooseTexts::CommandClick));
    menu->Items()->Add(item);
    actions_[item] = std::move(action);
    return item;
}

// The one entry for buttons and menu items. Since it returns while logic_ is null, the actions can
// use logic_ without testing it. The tool is brought up to date before the action runs, so that
// the action works for the right one.
void TFormChooseTexts::CommandClick(TObject* Sender) {
    const auto found = actions_.find(Sender);
    if (found == actions_.end() || !found->second || !logic_)
        return;
    TakeLastActiveTool();
    found->second();
}

void TFormChooseTexts::BuildTopBar() {
    PanelTop = PlaceControl<TPanel>(this, u"PanelTop", 0, 0, 960, 76);
    SetAlign(*PanelTop, alTop);
    ButtonClose = Button(PanelTop, u"ButtonClose", u"&OK", 140, [this] { logic_->ButtonCloseClick(); });
    // Going up a folder hands the keyboard back to the folder list, so that the user can go on
    // moving there without a click.
    ButtonBack = Button(PanelTop, u"ButtonBack", u"bac&k", 204, [this] {
        logic_->Back();
        ListView_Shell->SetFocus();
    });
    ButtonBack->SetHint(u"up one folder");
    ButtonBrowse = Button(PanelTop, u"ButtonBrowse", u"&browse", 225, [this] { ButtonBrowseClick(); });
    ButtonHighlightAll =
        Button(PanelTop, u"ButtonHighlightAll", u"&highlight", 226, [this] { logic_->HighlightAllClick(); });
    ButtonHighlightAll->SetHint(u"select all files");
    ButtonAdvanced =
        Button(PanelTop, u"ButtonAdvanced", u"&advanced", 320, [this] { ButtonAdvancedClick(); });
    ButtonClear = Button(PanelTop, u"ButtonClear", u"&clear", 132, [this] { logic_->RemoveSelected(); });

    LMDShellComboBox1 = PlaceControl<TElComboBox>(PanelTop, this, u"LMDShellComboBox1", 0, 0, 320, 24);
    LMDShellComboBox1->SetAutoHistory(true);
    // Enter is caught on the line edit inside the combo box. The edit is also the connection's
    // context, so the connection ends when the edit does.
    if (auto* edit = LMDShellComboBox1->Widget()->findChild<QLineEdit*>())
        QObject::connect(edit, &QLineEdit::returnPressed, edit, [this] { PathBoxEnter(); });

    AdvOfficeComboBoxFileSpecs =
        PlaceControl<TAdvOfficeComboBox>(PanelTop, this, u"AdvOfficeComboBoxFileSpecs", 0, 0, 120, 24);
    AdvOfficeComboBoxFileSpecs->SetHint(u"e.g. *.*;*.txt|type of text files wanted");
    AdvOfficeComboBoxFileSpecs->SetShowHint(true);
    AdvOfficeComboBoxTool =
        PlaceControl<TAdvOfficeComboBox>(PanelTop, this, u"AdvOfficeComboBoxTool", 0, 0, 120, 24);
    AdvOfficeComboBoxTool->SetHint(u"tool you're choosing for");
    AdvOfficeComboBoxTool->SetShowHint(true);
    // The tool number itself is stored in the item's object slot, cast to a pointer that is not to
    // be followed. ToolBoxTool and SetToolBoxTool cast it back, so an item added without a number
    // would read as tool 0.
    for (tool_type tool : {tt_tindral, tt_devodore, tt_zuruvizo, tt_Chargrams})
        AdvOfficeComboBoxTool->Items().AddObject(Tool_Name(tool),
                                                 reinterpret_cast<void*>(static_cast<intptr_t>(tool)));
    // Selected before the change handler is attached, so that this first choice does not count as
    // one made by the user.
    AdvOfficeComboBoxTool->SetItemIndex(0);
    AdvOfficeComboBoxTool->SetOnChange(TNotifyEvent(this, &TFormChooseTexts::ToolBoxChange));

    ButtonFavouritesGet = Button(PanelTop, u"ButtonFavouritesGet", u"&get", 171,
                                 [this] { logic_->ButtonFavouritesGetClick(); });
    ButtonSaveFavourites = Button(PanelTop, u"ButtonSaveFavourites", u"sa&ve", 1,
                                  [this] { logic_->ButtonSaveFavouritesClick(); });
    ButtonUnicodeTest =
        Button(PanelTop, u"ButtonUnicodeTest", u"&test", 361, [this] { logic_->ButtonUnicodeTestClick(); });
    ButtonUnicodeTest->SetHint(u"test the selected files' format");
    AdvGlowButtonDateAndTime = Button(PanelTop, u"AdvGlowButtonDateAndTime", u"&date and time", 360,
                                      [this] { logic_->AdvGlowButtonDateAndTimeClick(); });
    AdvGlowButtonDateAndTime->SetHint(u"set date and time for selected files");
}

void TFormChooseTexts::BuildAdvancedPanel() {
    // A child of PanelTop, so it moves with the top bar; LayOut places it below the two rows and
    // makes PanelTop taller while it shows.
    AdvPanelAdvanced = PlaceControl<TAdvPanel>(PanelTop, this, u"AdvPanelAdvanced", 0, 76, 960, 34);
    ButtonCheckFiles = Button(AdvPanelAdvanced, u"ButtonCheckFiles", u"check &files exist", 38,
                              [this] { logic_->ButtonCheckFilesClick(); });
    ButtonViewinNotepad = Button(AdvPanelAdvanced, u"ButtonViewinNotepad", u"&notepad", 216,
                                 [this] { logic_->ButtonViewinNotepadClick(); });
    ButtonRandom = Button(AdvPanelAdvanced, u"ButtonRandom", u"&random", 324, [this] {
        logic_->RandomClick();
        ListView_Shell->SetFocus();
    });
    ButtonRandom->SetHint(u"randomise the order");
    // Made without an action here; BuildMenus supplies it together with the menu of the same
    // styles.
    ButtonDisplay =
        Button(AdvPanelAdvanced, u"ButtonDisplay", u"dis&play", kDisplayImages[vsReport], nullptr);
    CheckBoxSubFolders =
        PlaceControl<TAdvOfficeCheckBox>(AdvPanelAdvanced, this, u"CheckBoxSubFolders", 0, 0, 110, 24);
    CheckBoxSubFolders->SetCaption(u"s&ub-folders");
    CheckBoxZips = PlaceControl<TAdvOfficeCheckBox>(AdvPanelAdvanced, this, u"CheckBoxZips", 0, 0, 110, 24);
    CheckBoxZips->SetCaption(u".&zip files");
    ButtonSaveTextList = Button(AdvPanelAdvanced, u"ButtonSaveTextList", u"save &list", 2,
                                [this] { logic_->ButtonSaveTextListClick(); });
}

void TFormChooseTexts::BuildLists() {
    StatusBar = MadeUtilitiesStatusBar(*this, TPanelClickEvent(this, &TFormChooseTexts::StatusBarPanelClick));

    ListView_Shell = PlaceControl<TVirtualListView>(this, u"ListView_Shell", 0, 110, 460, 400);
    // The order of the columns is a contract with ShellRowData, which fills column 0 as the
    // caption and columns 1 to 4 as sub-items.
    ListView_Shell->SetColumns({{u"Name", 200, false},
                                {u"Size", 70, true},
                                {u"Type", 120, false},
                                {u"Date", 120, false},
                                {u"Attributes", 60, false}});
    // Answers for two kinds of index: the one reserved for the overlay gives a warning sign, and
    // the others are the shell's own icon indexes.
    ListView_Shell->SetOnImage([](std::int32_t index) {
        if (index == kDocumentOverlay)
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        return ShellIcon(index);
    });
    ListView_Shell->SetOnData([this](std::int32_t row, TListRowData& data) { ShellRowData(row, data); });
    ListView_Shell->SetOnDblClick(TNotifyEvent(this, &TFormChooseTexts::ShellDblClick));
    ListView_Shell->SetOnSelectItem(TNotifyEvent(this, &TFormChooseTexts::ShellSelectItem));
    ListView_Shell->SetOnColumnClick([this](std::int32_t column) {
        TakeLastActiveTool();
        logic_->ShellColumnClick(column);
    });
    // The list passes itself along, because HandleKey treats Enter and Delete differently for each
    // list.
    ListView_Shell->SetOnKeyDown([this](int key, Qt::KeyboardModifiers modifiers) {
        return HandleKey(key, modifiers, ListView_Shell);
    });

    ButtonStore = Button(this, u"ButtonStore", u">>", 0, [this] { StoreSelected(); });
    // The arrow has no letter of its own to underline.
    ButtonStore->SetHint(u"store (Alt+S)");
    // The shortcut is set on the inner tool button, since the caption ">>" offers no letter for an
    // ampersand to mark.
    if (auto* arrow = ButtonStore->findChild<QToolButton*>())
        arrow->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));

    ListViewStored = PlaceControl<TVirtualListView>(this, u"ListViewStored", 500, 110, 460, 300);
    // Seven columns, matching ChosenRowData: the folder is the caption and columns 1 to 6 are the
    // sub-items. A column added here needs its text there.
    ListViewStored->SetColumns({{u"Folder", 160, false},
                                {u"Name", 120, false},
                                {u"Size", 80, true},
                                {u"Words", 60, true},
                                {u"Format", 70, false},
                                {u"Date", 90, false},
                                {u"Found", 60, false}});
    ListViewStored->SetOnData([this](std::int32_t row, TListRowData& data) { ChosenRowData(row, data); });
    ListViewStored->SetOnSelectItem(TNotifyEvent(this, &TFormChooseTexts::StoredSelectItem));
    ListViewStored->SetOnColumnClick([this](std::int32_t column) {
        TakeLastActiveTool();
        logic_->ChosenColumnClick(column);
    });
    ListViewStored->SetOnKeyDown([this](int key, Qt::KeyboardModifiers modifiers) {
        return HandleKey(key, modifiers, ListViewStored);
    });
    // These two make the chosen list a drop target: the first says whether a drag may land, the
    // second stores the rows when it does.
    ListViewStored->SetOnDragOver(TDragOverEvent(this, &TFormChooseTexts::ShellDragOver));
    ListViewStored->SetOnDragDrop(TDragDropEvent(this, &TFormChooseTexts::ShellDragDrop));

    MemoNotes = PlaceControl<TMemo>(this, u"MemoNotes", 500, 414, 460, 96);
    MemoNotes->SetText(kNotesText);
    // Tab goes on to the next control, as everywhere else in the window.
    if (auto* notes = MemoNotes->findChild<QPlainTextEdit*>())
        notes->setTabChangesFocus(true);
}

void TFormChooseTexts::BuildMenus() {
    PopupMenuDisplay = new TPopupMenu(this);
    PopupMenuDisplay->SetName(u"PopupMenuDisplay");
    const char16_t* styles[] = {u"large icons", u"small icons", u"list", u"report"};
    const char16_t* style_names[] = {u"LargeIcons1", u"SmallIcons1", u"List1", u"Report1"};
    // The style number indexes both arrays and is also the item's tag and image, so the arrays
    // have to follow the order of the TViewStyle values from vsIcon to vsReport.
    for (int style = vsIcon; style <= vsReport; ++style)
        MenuItem(PopupMenuDisplay, style_names[style], styles[style], style,
                 [this, style] { SetDisplayStyle(static_cast<TViewStyle>(style)); });
    // Adding 1 and taking the remainder by 4 wraps the last style round to the first: from 3,
    // report, the next is 0, large icons.
    actions_[ButtonDisplay] = [this] {
        // The button steps through the styles its menu offers.
        SetDisplayStyle(static_cast<TViewStyle>((ListView_Shell->ViewStyle() + 1) % 4));
    };

    PopupMenuShell = new TPopupMenu(this);
    PopupMenuShell->SetName(u"PopupMenuShell");
    MenuItem(PopupMenuShell, u"Store1", u"store", 0, [this] { StoreSelected(); });
    MenuItem(PopupMenuShell, u"ViewNotepad1", u"view (Notepad)", 216,
             [this] { logic_->ButtonViewinNotepadClick(); });
    MenuItem(PopupMenuShell, u"Refresh1", u"refresh", 33, [this] { logic_->ListShellFolder(); });
    ListView_Shell->SetPopupMenu(PopupMenuShell);

    PopupMenuStored = new TPopupMenu(this);
    PopupMenuStored->SetName(u"PopupMenuStored");
    MenuItem(PopupMenuStored, u"ClearSelected1", u"clear selected from list", 0,
             [this] { logic_->RemoveSelected(); });
    MenuItem(PopupMenuStored, u"ClearAll1", u"clear all", 132, [this] { logic_->ClearAllClick(); });
    MenuItem(PopupMenuStored, u"ViewFileViewer1", u"view (File Viewer)", 301,
             [this] { logic_->ViewClick(tt_file_viewer); });
    MenuItem(PopupMenuStored, u"ViewViewer1", u"view (Viewer)", 0,
             [this] { logic_->ViewClick(tt_viewer_aligner); });
    MenuItem(PopupMenuStored, u"ViewNotepad2", u"view (Notepad)", 216,
             [this] { logic_->ButtonViewinNotepadClick(); });
    RandomSelection1 = MenuItem(PopupMenuStored, u"RandomSelection1", u"random selection", 324,
                                [this] { logic_->RandomSelectionClick(); });
    MenuItem(PopupMenuStored, u"Print1", u"print", 4, [this] { logic_->PrintStoredClick(); });
    MenuItem(PopupMenuStored, u"SaveAsText1", u"save as text", 2,
             [this] { logic_->ButtonSaveFavouritesClick(true); });
    ListViewStored->SetPopupMenu(PopupMenuStored);

    PopupMenuContextHelp = new TPopupMenu(this);
    PopupMenuContextHelp->SetName(u"PopupMenuContextHelp");
    MenuItem(PopupMenuContextHelp, u"ContextHelp1", u"Context help", 0, [] {
        // Climbs from the control under the mouse through its parents to the nearest one with a
        // help number. The search ends there even when no help procedure is set, so an outer
        // control's help is not shown in its place.
        for (TControl* control = ControlUnderMouse(); control != nullptr; control = control->Parent())
            if (HelpContextOf(*control) > 0) {
                if (Global_HelpProc)
                    Global_HelpProc(HelpContextOf(*control));
                return;
            }
    });
}

// Finishes the form once its controls exist: pictures first, then the logic, then what the logic
// supplies, such as the file masks. The folder is listed again only after a mask is selected, and
// the layout comes last, when the buttons have their pictures and thus their real widths.
void TFormChooseTexts::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    Log(u"creating text choose form 1");
    for (TAdvGlowButton* button :
         {ButtonClose, ButtonBack, ButtonBrowse, ButtonHighlightAll, ButtonAdvanced, ButtonClear,
          ButtonFavouritesGet, ButtonSaveFavourites, ButtonUnicodeTest, AdvGlowButtonDateAndTime,
          ButtonCheckFiles, ButtonViewinNotepad, ButtonRandom, ButtonDisplay, ButtonSaveTextList}) {
        button->SetImages(&ImageListMain());
        // Turns the picture number kept in Tag by Button into an index for the present image
        // height.
        button->SetImageIndex(Tool_imagelists::ImageListMainNum(static_cast<std::int32_t>(button->Tag()),
                                                                Tool_image_basics::GlobalImageHeight));
    }
    SetHelpContext(*this, kChooserHelp);
    // The logic is given this form as its view and may call it from its own constructor, while
    // logic_ is still null. The row callbacks therefore have to cope with a null logic_.
    logic_ = std::make_unique<TChooseTextsLogic>(*this, shell_);
    // Rows asked for while the logic was being made showed nothing.
    RepaintLists();
    // Looks the writer up at the time of the call, so LinkLastActiveTool may be called after this
    // point. Without a writer the change stays inside the chooser.
    logic_->OnLastActiveToolWritten = [this](tool_type tool) {
        if (write_last_active_tool_)
            write_last_active_tool_(tool);
    };
    for (const UnicodeString& item : logic_->FileMaskItems())
        AdvOfficeComboBoxFileSpecs->Items().Add(item);
    // Selects the last mask in the list; the folder listing below depends on it.
    AdvOfficeComboBoxFileSpecs->SetItemIndex(AdvOfficeComboBoxFileSpecs->Items().Count() - 1);
    // The folder was first listed before the file types box had a mask,
    // which matches no file.
    logic_->ListShellFolder();
    // There is nothing selected to clear yet; the logic switches the button through
    // EnableClearAndOK.
    ButtonClear->SetEnabled(false);
    LayOut();
    Log(u"creating text choose form done");
}

// Runs at each showing. The tool is brought up to date before the logic hears of it, and the view
// style is set again from the shared dialog option.
void TFormChooseTexts::DoShowStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
    TakeLastActiveTool();
    // Read before Shown(), so that it tells how things stood before this showing.
    const bool first = !logic_->form_shown_yet;
    logic_->Shown();
    ListView_Shell->SetViewStyle(vsReport);
    LMDShellComboBox1->SetFocus();
    const std::uint8_t option = GetOpenAndSaveDialogOption();
    // Options 1 to 4 stand for styles 0 to 3, so 2 gives small icons. Any other value leaves the
    // report view set above.
    if (option >= 1 && option <= 4)
        ListView_Shell->SetViewStyle(static_cast<TViewStyle>(option - 1));
    // Switches the advanced panel over once, at the first showing; later showings leave it as the
    // user had it.
    if (first)
        ButtonAdvancedClick();
    // The style was set on the list directly, not through SetDisplayStyle, so the button's picture
    // has to be matched here.
    ShowDisplayImage();
}

// The present value is noted as already seen, so that linking alone does not count as a change.
// The first later difference is what TakeLastActiveTool passes on.
void TFormChooseTexts::LinkLastActiveTool(std::function<tool_type()> read,
                                          std::function<void(tool_type)> write) {
    read_last_active_tool_ = std::move(read);
    write_last_active_tool_ = std::move(write);
    if (read_last_active_tool_)
        hub_tool_seen_ = read_last_active_tool_();
}

// Compares the hub's value with the one last seen, not with the chooser's own tool. If the hub
// stays at one tool while the user picks another in the box, the two differ but nothing is
// overwritten; only a new hub value replaces the choice.
void TFormChooseTexts::TakeLastActiveTool() {
    if (!read_last_active_tool_ || !logic_)
        return;
    // The hub's value changes only when a tool speaks; until then the
    // chooser's own choice (written back after each command) holds.
    const tool_type hub = read_last_active_tool_();
    if (hub != hub_tool_seen_) {
        hub_tool_seen_ = hub;
        logic_->SetLastActiveTool(hub);
    }
}

// Places the controls from left to right by running x, since button widths depend on captions and
// pictures. The top bar is settled first, because the lists take the height that is left below it.
void TFormChooseTexts::LayOut() {
    const int gap = 4;
    int x = gap;
    for (TAdvGlowButton* button :
         {ButtonClose, ButtonBack, ButtonBrowse, ButtonHighlightAll, ButtonAdvanced, ButtonClear}) {
        button->SetBounds(x, gap, WidthForCaption(*button, 84), kButtonHeight);
        x += button->Width() + gap;
    }
    const int second_row = gap + kButtonHeight + gap;
    LMDShellComboBox1->SetBounds(gap, second_row, 320, 24);
    x = 330;
    AdvOfficeComboBoxFileSpecs->SetBounds(x, second_row, 110, 24);
    x += 114;
    AdvOfficeComboBoxTool->SetBounds(x, second_row, 110, 24);
    x += 114;
    for (TAdvGlowButton* button :
         {ButtonFavouritesGet, ButtonSaveFavourites, ButtonUnicodeTest, AdvGlowButtonDateAndTime}) {
        // Two pixels higher than the boxes, so that a button 28 high sits centred beside a box 24
        // high: from 34 to 62 against 36 to 60.
        button->SetBounds(x, second_row - 2, WidthForCaption(*button, 84), kButtonHeight);
        x += button->Width() + gap;
    }
    // The top bar: the path box and browse button rows, a little more, and
    // the advanced panel while it shows.
    const int bar =
        static_cast<int>(std::lround((LMDShellComboBox1->Height() + ButtonBrowse->Height()) * 1.28));
    // With a box 24 high and a button 28 high, bar is 52 x 1.28 = 66.56, rounded to 67. The panel
    // then starts at 67, and PanelTop is 67 high without it or 101 with it.
    AdvPanelAdvanced->SetBounds(0, bar, width(), 34);
    x = gap;
    for (TControl* control :
         std::initializer_list<TControl*>{ButtonCheckFiles, ButtonViewinNotepad, ButtonRandom, ButtonDisplay,
                                          CheckBoxSubFolders, CheckBoxZips, ButtonSaveTextList}) {
        const int least = control == ButtonCheckFiles ? 120 : 96;
        // The row mixes buttons and check boxes. The cast gives null for a check box, which then
        // takes the least width instead of one measured from its caption.
        auto* button = dynamic_cast<TAdvGlowButton*>(control);
        control->SetBounds(x, 3, button != nullptr ? WidthForCaption(*button, least) : least, kButtonHeight);
        x += control->Width() + gap;
    }
    PanelTop->SetHeight(bar + (AdvPanelAdvanced->Visible() ? AdvPanelAdvanced->Height() : 0));
    // PanelTop's height has just changed, so the aligned controls are settled before the lists are
    // measured against it.
    RealignControls(*this);

    const int top = PanelTop->Height() + gap;
    // Keeps at least 100 pixels for the lists, even when the window is too low to hold them above
    // the status bar.
    const int bottom = std::max(top + 100, ClientWidget()->height() - kUtilitiesStatusBarHeight - gap);
    const int store = WidthForCaption(*ButtonStore, 36);
    // Shares the width between the lists after the store button and a gap of 4 on each side of it.
    // For 960 with a button of 36, each list gets 458, the button starts at 462 and the right list
    // at 502.
    const int half = std::max(100, (ClientWidget()->width() - store - 8) / 2);
    ListView_Shell->SetBounds(0, top, half, bottom - top);
    ButtonStore->SetBounds(half + 4, top + (bottom - top) / 2 - 20, store, 40);
    const int right = half + store + 8;
    // The notes take a fifth of the height but no less than 60. For 400 that is 80, which leaves
    // 316 for the chosen list after the gap of 4.
    const int notes = std::max(60, (bottom - top) / 5);
    ListViewStored->SetBounds(right, top, std::max(100, ClientWidget()->width() - right),
                              bottom - top - notes - gap);
    MemoNotes->SetBounds(right, bottom - notes, std::max(100, ClientWidget()->width() - right), notes);
}

// Resizing can happen before the controls exist, as the constructor itself calls resize. MemoNotes
// is the last control made that LayOut places, so once it is set the others are there too.
void TFormChooseTexts::resizeEvent(QResizeEvent* event) {
    TTMSStyleableRepositoryForm::resizeEvent(event);
    if (MemoNotes != nullptr)
        LayOut();
}

void TFormChooseTexts::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenuContextHelp->Popup(this, event->globalPos());
}

// The layout has to follow, because the top bar's height and the start of both lists depend on
// whether the panel shows.
void TFormChooseTexts::ButtonAdvancedClick() {
    AdvPanelAdvanced->SetVisible(!AdvPanelAdvanced->Visible());
    LayOut();
}

void TFormChooseTexts::ButtonBrowseClick() {
    // Starts from the folder now listed. An empty answer means that nothing was chosen, and the
    // listing stays as it is.
    const UnicodeString folder = ChosenFolderOrFile(u"Select Folder", u"Select", logic_->ShellFolder(), true);
    if (!folder.empty())
        logic_->GoToFolder(folder);
}

// Comes straight from the line edit and not through CommandClick, so it makes the same two checks
// itself: that there is a logic and that the tool is up to date.
void TFormChooseTexts::PathBoxEnter() {
    if (!logic_)
        return;
    const UnicodeString folder = LMDShellComboBox1->Text();
    if (folder.empty())
        return;
    TakeLastActiveTool();
    logic_->GoToFolder(folder);
}

void TFormChooseTexts::ToolBoxChange(TObject* /*Sender*/) {
    if (!logic_)
        return;
    // A waiting change from the hub is taken first. Taken later, at the next command, it would
    // replace the tool the user has just picked.
    TakeLastActiveTool();
    logic_->SelectTool(ToolBoxTool(), true);
}

void TFormChooseTexts::SetDisplayStyle(TViewStyle style) {
    ListView_Shell->SetViewStyle(style);
    ShowDisplayImage();
}

// The picture shows the style now in use, not the one a click would bring.
void TFormChooseTexts::ShowDisplayImage() {
    ButtonDisplay->SetImageIndex(Tool_imagelists::ImageListMainNum(
        kDisplayImages[ListView_Shell->ViewStyle()], Tool_image_basics::GlobalImageHeight));
}

void TFormChooseTexts::ShellDblClick(TObject* /*Sender*/) {
    // A negative row means that no row has the focus, as after a double click in an empty list.
    const std::int32_t row = ListView_Shell->ItemFocused();
    if (row < 0 || !logic_)
        return;
    TakeLastActiveTool();
    logic_->OpenShellRow(row);
}

void TFormChooseTexts::ShellSelectItem(TObject* /*Sender*/) {
    if (logic_)
        logic_->ShellSelectionChanged();
}

void TFormChooseTexts::StoredSelectItem(TObject* /*Sender*/) {
    if (!logic_)
        return;
    // The index is negative when no row is selected; the logic is then not told of a click.
    const std::int32_t row = ListViewStored->ItemIndex();
    if (row >= 0)
        logic_->ChosenRowClicked(row);
}

// Shared by the store button, the menu and the drop. storing_ stays set while the logic works, and
// HandleKey reads it to decide whether Escape stops the storing or closes the window.
void TFormChooseTexts::StoreSelected() {
    // Cleared however the storing ends, so that Escape closes again.
    struct TStoring {
        bool& flag;
        explicit TStoring(bool& f) : flag(f) { flag = true; }
        ~TStoring() { flag = false; }
    } storing(storing_);
    logic_->StoreSelectedItems();
}

void TFormChooseTexts::ShellDragOver(TObject* /*Sender*/, TObject* Source, int /*X*/, int /*Y*/,
                                     bool& Accept) {
    // Rows of any list view are taken; only the left list's are stored.
    Accept = dynamic_cast<TVirtualListView*>(Source) != nullptr;
}

// Storing works on the left list's selection, not on anything carried by the drag. A drop from
// another list, the chosen list itself included, just moves the keyboard to the left list.
void TFormChooseTexts::ShellDragDrop(TObject* /*Sender*/, TObject* Source, int /*X*/, int /*Y*/) {
    if (Source == ListView_Shell) {
        TakeLastActiveTool();
        StoreSelected();
    } else {
        ListView_Shell->SetFocus();
    }
}

// Returns true when the key has been used up, so that the caller passes it no further. list is the
// list that received the key, or null when it came through keyPressEvent, in which case Delete
// does nothing here.
bool TFormChooseTexts::HandleKey(int key, Qt::KeyboardModifiers modifiers, TVirtualListView* list) {
    if (!logic_)
        return false;
    TakeLastActiveTool();
    switch (key) {
    case Qt::Key_Backspace:
        logic_->Back();
        ListView_Shell->SetFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter opens a row of the left list; on the chosen list or a
        // button it is OK. A key that only reached the window (a box's,
        // typed while another window had the keyboard) does nothing.
        if (list == ListView_Shell) {
            // Without a focused row the key is handed back unused.
            if (ListView_Shell->ItemFocused() < 0)
                return false;
            logic_->OpenShellRow(ListView_Shell->ItemFocused());
            return true;
        }
        if ((list != ListViewStored && !ButtonHasTheKeyboard()) || !ButtonClose->isEnabled())
            return false;
        // Clicks the button instead of calling the logic, so that Enter takes the same way through
        // CommandClick as the mouse does.
        ButtonClose->Click();
        return true;
    case Qt::Key_Escape:
        // Escape stops texts being stored; otherwise it closes the window
        // as its title bar does.
        if (storing_)
            logic_->CurrentList().StopCollecting();
        else
            Close();
        return true;
    case Qt::Key_Delete:
        // Delete removes from the chosen list alone; pressed in the folder list it is left unused,
        // and no file is touched.
        if (list != ListViewStored)
            return false;
        logic_->RemoveSelected();
        return true;
    case Qt::Key_A:
        if (!(modifiers & Qt::ControlModifier))
            return false;
        logic_->HighlightAllClick();
        return true;
    // Refreshes both sides: the folder is listed again and the chosen list's view is renewed.
    case Qt::Key_F5:
        logic_->ListShellFolder();
        logic_->RefreshChosenView();
        return true;
    default:
        return false;
    }
}

bool TFormChooseTexts::ButtonHasTheKeyboard() const {
    // focusWidget may be null; the cast of a null pointer gives null, so isAncestorOf is not
    // reached then. The ancestor test leaves out buttons of other windows.
    QWidget* focus = QApplication::focusWidget();
    return qobject_cast<QAbstractButton*>(focus) != nullptr && isAncestorOf(focus);
}

// Receives keys that no control has used up. They go to HandleKey with a null list, and what it
// refuses goes on to the base class.
void TFormChooseTexts::keyPressEvent(QKeyEvent* event) {
    // Typing in the boxes keeps its keys; Escape is no typing.
    QWidget* focus = QApplication::focusWidget();
    // The focus is on an inner Qt widget, not on the control itself, so each box is asked whether
    // it is an ancestor of the focused widget.
    const bool typing = focus != nullptr && (AdvOfficeComboBoxFileSpecs->Widget()->isAncestorOf(focus) ||
                                             LMDShellComboBox1->Widget()->isAncestorOf(focus) ||
                                             MemoNotes->Widget()->isAncestorOf(focus));
    if ((!typing || event->key() == Qt::Key_Escape) && HandleKey(event->key(), event->modifiers(), nullptr))
        return;
    TTMSStyleableRepositoryForm::keyPressEvent(event);
}

void TFormChooseTexts::StatusBarPanelClick(TObject* /*Sender*/, std::int32_t PanelIndex) {
    switch (PanelIndexToPanelFunction(PanelIndex)) {
    case tusp_stop:
        // Does the same as Escape during storing: it asks the current list to stop collecting.
        logic_->CurrentList().StopCollecting();
        break;
    case tusp_help:
        if (Global_HelpProc)
            Global_HelpProc(kChooserHelp);
        break;
    default:
        break;
    }
}

// Called for a row when the list needs it. With no logic yet the row stays blank, and
// DoCreateStuff repaints the lists later to make up for that.
void TFormChooseTexts::ShellRowData(std::int32_t row, TListRowData& data) {
    if (!logic_)
        return;
    data.Caption = logic_->ShellCellText(row, 0);
    for (std::int32_t column = 1; column <= 4; ++column)
        data.SubItems.push_back(logic_->ShellCellText(row, column));
    const TShellRowLook look = logic_->ShellRowLook(row);
    data.ImageIndex = look.ImageIndex;
    // A marked row gets both the warning sign and struck-out text.
    if (look.Overlay) {
        data.OverlayIndex = kDocumentOverlay;
        data.StruckOut = true;
    }
    // An ordinary row sets no colour here and so keeps the list's own.
    if (look.Colour == TShellRowColour::Zip)
        data.TextColor = kZipRowColour;
    else if (look.Colour == TShellRowColour::Grey)
        data.TextColor = kGreyRowColour;
}

void TFormChooseTexts::ChosenRowData(std::int32_t row, TListRowData& data) {
    if (!logic_)
        return;
    // Column 0 is the caption; the rest have to be added in order, because a sub-item's place
    // decides its column.
    data.Caption = logic_->ChosenCellText(row, 0);
    for (std::int32_t column = 1; column <= 6; ++column)
        data.SubItems.push_back(logic_->ChosenCellText(row, column));
}

void TFormChooseTexts::ReloadChosenFiles(tool_type aTool) {
    if (logic_)
        logic_->ReloadChosenFiles(aTool);
}

// Takes the font from the shared text settings. A size of 0 or less counts as not set and leaves
// the default size of a new TFont. The buttons and boxes keep their own font.
void TFormChooseTexts::UpdateFonts() {
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    const Tfixed_character_format_rec32& font = settings.language_info.new_win_font;
    TFont chosen;
    chosen.Name = FixedWideText(font.fontname);
    if (font.fontsize > 0)
        chosen.Size = font.fontsize;
    for (TControl* control :
         std::initializer_list<TControl*>{StatusBar, MemoNotes, ListView_Shell, ListViewStored})
        control->SetFont(chosen);
}

// Messages other than kCommandMessage go to the base class. The rest are decoded and end here,
// whether or not they carry the command to show the chooser.
void TFormChooseTexts::WndProc(TMessage& Message) {
    if (Message.Msg != kCommandMessage) {
        TTMSStyleableRepositoryForm::WndProc(Message);
        return;
    }
    const my_message_type decoded = MessageFromCallingProgram(Message);
    if (decoded.code_and_tool.code != kShowChooserCommand)
        return;
    Show();
    // The hub's tool is taken before SelectTool, which works from the logic's last active tool;
    // the other way round, the window could come up for the previous one.
    TakeLastActiveTool();
    logic_->SelectTool(ChooserTool(logic_->LastActiveTool()), false);
    raise();
    activateWindow();
}

// Tells the logic of a close by title bar or Escape. When HideChooser is closing the window the
// call is left out, since the logic has done its work by then.
void TFormChooseTexts::closeEvent(QCloseEvent* event) {
    if (logic_ && !closing_by_ok_)
        logic_->FormClose();
    TTMSStyleableRepositoryForm::closeEvent(event);
}

// --- TChooseTextsView

std::vector<std::int32_t> TFormChooseTexts::SelectedShellRows() {
    return ListView_Shell->SelectedRows();
}

// The keyboard focus goes to the first row given, so that the arrow keys go on from the selection.
// An empty list of rows leaves the focus where it was.
void TFormChooseTexts::SelectShellRows(const std::vector<std::int32_t>& rows) {
    ListView_Shell->SelectRows(rows);
    if (!rows.empty())
        ListView_Shell->SetItemFocused(rows.front());
}

void TFormChooseTexts::SetShellRowCount(std::int32_t count) {
    ListView_Shell->SetItemsCount(count);
}

void TFormChooseTexts::MakeShellRowVisible(std::int32_t row) {
    ListView_Shell->MakeVisible(row);
}

std::vector<std::int32_t> TFormChooseTexts::SelectedChosenRows() {
    return ListViewStored->SelectedRows();
}

// Sets the focus in the same way as SelectShellRows does for the left list.
void TFormChooseTexts::SelectChosenRows(const std::vector<std::int32_t>& rows) {
    ListViewStored->SelectRows(rows);
    if (!rows.empty())
        ListViewStored->SetItemFocused(rows.front());
}

void TFormChooseTexts::SetChosenRowCount(std::int32_t count) {
    ListViewStored->SetItemsCount(count);
}

void TFormChooseTexts::MakeChosenRowVisible(std::int32_t row) {
    ListViewStored->MakeVisible(row);
}

void TFormChooseTexts::RepaintLists() {
    ListView_Shell->Repaint();
    ListViewStored->Repaint();
}

// Falls back to tt_devodore when no item is selected, so callers get a usable tool in any case.
tool_type TFormChooseTexts::ToolBoxTool() {
    const int index = AdvOfficeComboBoxTool->ItemIndex();
    if (index < 0 || index >= AdvOfficeComboBoxTool->Items().Count())
        return tt_devodore;
    return static_cast<tool_type>(reinterpret_cast<intptr_t>(AdvOfficeComboBoxTool->Items().Objects(index)));
}

// A tool that is not among the items leaves the box as it is.
void TFormChooseTexts::SetToolBoxTool(tool_type tool) {
    TStringList& items = AdvOfficeComboBoxTool->Items();
    for (int i = 0; i < items.Count(); ++i)
        if (static_cast<tool_type>(reinterpret_cast<intptr_t>(items.Objects(i))) == tool) {
            AdvOfficeComboBoxTool->SetItemIndex(i);
            return;
        }
}

// Changes the text in the box and nothing else; a folder is opened from here only when the user
// presses Enter.
void TFormChooseTexts::ShowShellFolder(const UnicodeString& folder) {
    LMDShellComboBox1->SetText(folder);
}

bool TFormChooseTexts::SubFoldersTicked() {
    return CheckBoxSubFolders->Checked();
}

bool TFormChooseTexts::ZipFilesTicked() {
    return CheckBoxZips->Checked();
}

UnicodeString TFormChooseTexts::FileSpecText() {
    return AdvOfficeComboBoxFileSpecs->Text();
}

UnicodeString TFormChooseTexts::NotesText() {
    return MemoNotes->Text();
}

void TFormChooseTexts::SetNotesText(const UnicodeString& text) {
    MemoNotes->SetText(text);
}

void TFormChooseTexts::SetPanelText(TUtilitiesStatusPanels panel, const UnicodeString& text) {
    PutAStatusbarInfo(StatusBar->Bar(), text, panel);
    StatusBar->update();
}

// A negative percentage ends the display: -1 turns the panel back into an ordinary one, while 40
// makes it a bar and fills it to 40 per cent.
void TFormChooseTexts::SetProgress(std::int32_t percent) {
    if (percent < 0) {
        SetAPanelAsOrdinaryPanel(StatusBar->Bar(), tusp_this);
    } else {
        SetAPanelAsProgressBar(StatusBar->Bar(), tusp_this);
        PutAStatusbarProgressPercent(StatusBar->Bar(), percent, tusp_this);
    }
    StatusBar->update();
}

void TFormChooseTexts::SetStopPanelVisible(bool visible) {
    SetProcessStopButtonVisible(StatusBar->Bar(), tusp_stop, visible);
    StatusBar->update();
}

void TFormChooseTexts::EnableClearAndOK(bool clear_enabled, bool ok_enabled) {
    ButtonClear->SetEnabled(clear_enabled);
    ButtonClose->SetEnabled(ok_enabled);
}

void TFormChooseTexts::FocusOn(TChooserControl control) {
    switch (control) {
    case TChooserControl::ToolBox:
        // This box takes the focus through its Qt widget; the others are asked directly.
        AdvOfficeComboBoxTool->Widget()->setFocus();
        break;
    case TChooserControl::PathBox:
        LMDShellComboBox1->SetFocus();
        break;
    case TChooserControl::ShellList:
        ListView_Shell->SetFocus();
        break;
    case TChooserControl::ChosenList:
        ListViewStored->SetFocus();
        break;
    }
}

// Qt keeps override cursors on a stack, so each one set needs one restore. The depth counts those
// set here, and a surplus call with false then does not remove a cursor that another part of the
// program has set.
void TFormChooseTexts::SetHourglass(bool on) {
    if (on) {
        ++hourglass_depth_;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (hourglass_depth_ > 0) {
        --hourglass_depth_;
        QApplication::restoreOverrideCursor();
    }
}

namespace {

// Carries the request to the file dialog and back. On success FileName holds the chosen path and
// FilterIndex may change; after a cancel the request is as it was.
bool RunFileDialog(TChooserFileRequest& request, bool save) {
    TFileDialogRequest dialog;
    dialog.Title = request.Title;
    dialog.InitialDir = request.InitialDir;
    dialog.FileName = request.FileName;
    dialog.Mode = save ? TFileDialogMode::Save : TFileDialogMode::OpenFile;
    dialog.FileTypes = FileTypesOfFilter(request.Filter);
    dialog.FileTypeIndex = request.FilterIndex;
    dialog.DefaultExt = request.DefaultExt;
    // The shared option is capped at fvTiles, so that the cast does not go beyond the last view
    // meant here.
    dialog.FolderView =
        static_cast<TFolderViewOption>(std::min<std::uint8_t>(GetOpenAndSaveDialogOption(), fvTiles));
    const UnicodeString path = ShowFileDialog(dialog);
    if (path.empty())
        return false;
    request.FileName = path;
    // The type whose masks the chosen name fits, else the one offered.
    const UnicodeString ext = LowerCase(ExtractFileExt(path));
    // Takes the first type whose mask contains the extension, dot included, and counts from 1: for
    // "a.TXT" and a first mask "*.txt;*.log" the index is 1. A name without an extension keeps the
    // index as it was.
    for (std::size_t i = 0; i < dialog.FileTypes.size(); ++i)
        if (!ext.empty() && LowerCase(dialog.FileTypes[i].FileMask).find(ext) != UnicodeString::npos) {
            request.FilterIndex = static_cast<std::int32_t>(i + 1);
            break;
        }
    return true;
}

} // namespace

bool TFormChooseTexts::RunOpenDialog(TChooserFileRequest& request) {
    return RunFileDialog(request, false);
}

bool TFormChooseTexts::RunSaveDialog(TChooserFileRequest& request) {
    return RunFileDialog(request, true);
}

// answer goes in as the text to start from and comes out as the user's text. It is changed only
// when the dialog is confirmed.
bool TFormChooseTexts::AskText(const UnicodeString& caption, const UnicodeString& prompt,
                               UnicodeString& answer) {
    TGeneralInputDlg dialog(this);
    dialog.SetCaption(caption);
    if (!dialog.Execute(prompt, answer, kChooserHelp))
        return false;
    answer = dialog.Value();
    return true;
}

void TFormChooseTexts::OpenDateDialog() {
    // Made at the first use and then kept, with this form as its owner, so later calls show the
    // same dialog.
    if (date_dialog_ == nullptr)
        date_dialog_ = new TFormTextFileDateAndTime(this);
    // The three callbacks in turn reread the dates of the chosen files, set them from a list file,
    // and set one date for the selected files.
    date_dialog_->SetOptions(
        [this](TObject*) { logic_->RereadChosenDates(); },
        [this](TObject*, const UnicodeString& file) { logic_->SetChosenDatesFromList(file); },
        [this](TObject*, double date) { logic_->SetSelectedChosenDates(date); });
    date_dialog_->SetAGrid(ListViewStored);
    date_dialog_->Show();
}

// Prints in the font of the chosen list, which UpdateFonts may have changed.
void TFormChooseTexts::PrintChosenList(tool_type tool) {
    Print(logic_->CurrentList(), ListViewStored->Font(), tool);
}

bool TFormChooseTexts::ToolWindowsOpen() {
    return !OpenToolsSummary().empty();
}

HWND TFormChooseTexts::ToolListActiveWindow(tool_type tool) {
    // The number is checked before it is used as an index, and a tool without a window list gives
    // 0 as well.
    if (tool >= kToolWindowListCount || !ToolWindowLists[tool])
        return 0;
    return ToolWindowLists[tool]->ActiveWindow();
}

void TFormChooseTexts::BringToForeground(HWND window) {
    // Takes the 0 that ToolListActiveWindow gives for no window and then does nothing.
    if (window != 0)
        RequestWindowToFront(window);
}

void TFormChooseTexts::HideChooser() {
    // The hand-over has run; closing only hides the window.
    closing_by_ok_ = true;
    // Close runs closeEvent before it returns, so the flag has to be set just around this call.
    // Left set, it would keep the logic from hearing of a later close by the user.
    Close();
    closing_by_ok_ = false;
}

void* TFormChooseTexts::DialogOwner() {
    return this;
}

} // namespace kn
