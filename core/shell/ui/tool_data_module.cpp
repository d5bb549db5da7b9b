/*
 * Builds the application's main menu from a static table and keeps it in agreement with the
 * settings shared with other programs: shortcuts, check marks and the commands chosen for the
 * right-click menu. A command is known by its Tag, which is the key both to its menu item and to
 * its settings. The constructor creates the items, collects them in main_menu_list and derives
 * from that the sorted list of customisable commands, so these steps cannot change places. Later
 * calls look an item up by Tag or walk the menu, and copy a value from one side to the other. The
 * rest chooses a help context from a control and its parents and opens the page for it.
 */
#include "core/shell/ui/tool_data_module.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/customise_menuU.h"
#include "core/shell/kvane_minimal.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/TMS_utils.h"
#include "genpack3/application_utilities.h"
#include "genpack3/file_editing.h"
#include "genpack3/korvane_help_numbers.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/win/programs.h"
#include "sharedbuf/sharedbuf.h"
#include "suite/Kvane_error_dlgs_1.h"

#include <QCoreApplication>
#include <vector>

namespace kn {

namespace {

// Shared by all the top-level menus, so a lookup by this tag finds just the first of them, "File".
constexpr intptr_t kTopLevelTag = -999;
// Help contexts up to this one are the general help, not a control's own.
constexpr int32_t kGeneralHelp = 1000;
constexpr intptr_t kUndoTag = 82;
constexpr intptr_t kRedoTag = 83;
constexpr intptr_t kMarkAnyMatchesTag = 7;
constexpr intptr_t kSetUpMatchMethodTag = 158;
// The first of three tags in a row, 176 to 178; the mode's value is added to it to find the item.
constexpr intptr_t kTypeInTag = 176;
// Counts the lines read, not the commands found: a line with an unknown caption uses up one of the
// ten.
constexpr int kRightClickLines = 10;

// Item flags of the menu table.
constexpr uint8_t kAuto = 1, kRadio = 2, kChecked = 4, kHidden = 8;

// One item of the main menu: its depth (0 for the top-level menus), caption,
// Tag, shortcut text and flags. A caption "-" is a separator line.
struct TMenuRow {
    // May exceed the depth of the row before by one at most, since the row before is then the
    // parent.
    uint8_t depth;
    const char16_t* caption;
    // Need not be unique. Commands have positive tags, separators 0, and submenus mostly the
    // negative of a related number. Where a tag is repeated, lookups take the first row that has
    // it.
    int16_t tag;
    const char16_t* shortcut = u"";
    uint8_t flags = 0;
    // Items of one radio group share a number, such as 7 for the four number displays; 0 is the
    // default.
    uint8_t group = 0;
};

#define SEP(depth)                                                                                           \
    { depth, u"-", 0 }

// The rows are in the order in which the menu is read, each submenu followed at once by its
// entries. The order matters beyond the display, because the first row with a tag is the one
// found: 185 leads to "Change file-dates" and not to the later "Ctrl required".
const TMenuRow kMainMenu[] = {
    {0, u"File", kTopLevelTag},
    {1, u"New...", 8, u"Ctrl+N"},
    {1, u"Open...", 3, u"Ctrl+O"},
    {1, u"Open Moving Window", 146},
    {1, u"Merge with ...", 78},
    {1, u"Close", 26, u"Ctrl+W"},
    {1, u"Save", 1, u"Ctrl+F2"},
    {1, u"Save &As", -79},
    {2, u"Plain Text", 2},
    {2, u"XML Text", 24},
    {2, u"Excel spreadsheet", 28},
    {2, u"Rich Text (RTF)", 184},
    // A placeholder: hidden until a list type gives it a caption.
    {2, u"o", 79, u"", kHidden},
    {1, u"Export batch data", 113},
    {1, u"Export data...", 175},
    SEP(1),
    {1, u"&Print...", 4, u"Ctrl+P"},
    {1, u"Page Setup", 84},
    {1, u"Print Preview", 5, u"F3"},
    SEP(1),
    {1, u"Find Files...", 6},
    {1, u"Compare 2 devodores", 89},
    {1, u"Compare with a .txt file...", 90},
    {1, u"Play media file...", 95, u"Ctrl+M"},
    SEP(1),
    {1, u"Exit", 91, u"Alt+X"},
    {1, u"Fast Exit", -1},

    {0, u"Edit", kTopLevelTag},
    {1, u"&Undo", 82, u"Ctrl+U"},
    {1, u"&Redo", 83},
    SEP(1),
    {1, u"Copy", 22, u"Ctrl+C"},
    {1, u"Deleting", -12},
    {2, u"Delete", 12},
    {2, u"Delete to end", 13},
    {2, u"Delete If ...", 85},
    {2, u"Reduce to N ...", 21},
    {2, u"Reverse-delete", 198},
    {2, u"Restore deleted", 14},
    {2, u"Restore to end", 15},
    {1, u"Insert tags", 73},
    {1, u"Joining", -19},
    {2, u"Join rows", 19, u"F4"},
    {2, u"Auto-Join", 104},
    {2, u"Unjoin", 20, u"Ctrl+F4"},
    {2, u"Unjoin all", 47},
    {2, u"Join Clusters", 48},
    {1, u"Marking", -18},
    {2, u"Mark", 18, u"Alt+F5"},
    {2, u"Unmark", 167, u"Shift+Alt+F5"},
    {2, u"clear all marking", 208},
    {1, u"Resort", 10, u"F6"},
    {1, u"Other sorts", -10},
    {2, u"Alphabetical", 96},
    {2, u"Case sensitive", 99},
    {2, u"Prefix", 126},
    {2, u"Suffix", 127},
    {2, u"Reverse word", 97, u"Ctrl+F6"},
    {2, u"Word length", 98, u"Shift+Ctrl+F6"},
    {2, u"Check word list", 202},
    {1, u"Zap", 11, u"Ctrl+Z"},
    SEP(1),
    {1, u"Edit data", 23},
    {1, u"Searching", -170},
    {2, u"Find", 170, u"Ctrl+F"},
    {2, u"Search text", 16, u"Ctrl+F3"},
    {2, u"Search + Replace", 17},
    {1, u"Remove duplicates", 86},
    SEP(1),
    {1, u"Change file-dates", 185},
    {1, u"Change language", 164},

    {0, u"View", kTopLevelTag},
    {1, u"Filenames", 38},
    {1, u"Source text", 40, u"F7"},
    {1, u"Load Zuruvizo", 70},
    SEP(1),
    {1, u"Bookmark", 9, u"Ctrl+1"},
    {1, u"Layout", 29, u"Ctrl+L"},
    {1, u"Grow/Shrink entries", -329},
    {2, u"Grow", 30, u"F8"},
    {2, u"Shrink", 31, u"Ctrl+F8"},
    {2, u"Grow current row", 199, u"Shift+Ctrl+F8"},
    {2, u"Shrink current row", 200, u"Ctrl+Alt+F8"},
    {1, u"Auto row height", 32, u"Shift+Ctrl+F8"},
    {1, u"Freeze top rows...", 195},
    {1, u"Refresh", 33, u"F5"},
    {1, u"Zudedevance view", -344},
    {2, u"Tag section only", 112, u"", kAuto},
    {2, u"Sentence only", 101, u"", kAuto},
    {1, u"Tag display", -64},
    {2, u"tags hidden", 219, u"", kAuto | kRadio},
    {2, u"tags as prefix", 220, u"", kAuto | kRadio},
    {2, u"tags as suffix", 221, u"", kAuto | kRadio},
    {2, u"words hidden", 223, u"", kAuto | kRadio},
    // A second submenu of the same caption could not be told from the first.
    {1, u"Tag colours", -64},
    {2, u"Tag List (colours)", 77, u"", kAuto},
    {2, u"words coloured", 165, u"", kAuto},
    {2, u"tags coloured", 138, u"", kAuto},
    {2, u"hide Tag file tags", 100, u"", kAuto},
    {2, u"hide Undefined ones", 117, u"", kAuto},
    {2, u"hide Sentence tag", 118, u"", kAuto},
    {2, u"hide Paragraph tag", 119, u"", kAuto},
    {2, u"hide Heading tag", 120, u"", kAuto},
    {2, u"hide Section tag", 121, u"", kAuto},
    {1, u"Search-word", -16},
    {2, u"Hidden", 181, u"", kAuto},
    {2, u"Padding", 87, u"", kAuto},
    {2, u"Move left", 182},
    {2, u"Move right", 183},
    {2, u"To centre", 197},
    {2, u"Copy to Set column", 154},
    {1, u"Column Totals", 114, u"", kAuto},
    {1, u"Default column widths", 166},
    {1, u"Dice coefficients", 92},
    {1, u"Number display", -88},
    {2, u"default", 108, u"", kAuto | kRadio | kChecked, 7},
    {2, u"percent", 105, u"", kAuto | kRadio, 7},
    {2, u"per thousand", 106, u"", kAuto | kRadio, 7},
    {2, u"per million", 107, u"", kAuto | kRadio, 7},
    {1, u"Row percentages", 196},
    {1, u"Show related txts", 75},
    {1, u"Play", 186},
    SEP(1),
    {1, u"Ruler", 46, u"", kAuto},
    {1, u"Uniform plot", 55, u"", kAuto},
    {1, u"Status bar", 80, u"", kAuto},
    {1, u"Find Unusual Toolbar", 131, u"", kAuto},
    {1, u"Main Toolbar", 81, u"", kAuto},

    {0, u"Compute", kTopLevelTag},
    {1, u"Zudedevance", 50},
    {1, u"Prominor", 49},
    {1, u"Voxtal", 51},
    SEP(1),
    {1, u"New column", 52},
    {1, u"Align", 130},
    {1, u"Associates", -45},
    {2, u"follow-up", 43},
    {2, u"recompute", 45},
    {1, u"Breakdown", 37},
    {1, u"Clusters", 42},
    {1, u"Colour categories...", 194},
    {1, u"Compounds", 67},
    {1, u"Collocates...", -34},
    {2, u"Recompute", 34, u"F10"},
    {2, u"Highlight selected collocate", 150},
    {2, u"Follow collocate", 155},
    {1, u"Concgrams", 160},
    {1, u"Dispersion", 93},
    {1, u"KWDB text centrality", 211},
    {1, u"Lemmas", -25},
    {2, u"Lemma matches", 25},
    {2, u"Save lemma-file", 193},
    {2, u"Check consistency", 201},
    {1, u"Links", 41},
    {1, u"List of file-names", 163},
    {1, u"Matches", -7},
    {2, u"set up match method", 158},
    {2, u"mark any matches", 7, u"", kRadio},
    {2, u"clear all matches", 209, u"", kRadio},
    {2, u"delete all matched", 156, u"", kRadio},
    {2, u"delete all UNmatched", 157, u"", kRadio},
    {1, u"Moving window", 151},
    {1, u"Modify Source Texts", -38},
    {2, u"Set", 141},
    {2, u"Search-phrase", 142},
    {2, u"Undo modifications", 143},
    {1, u"Relationships", 53},
    {1, u"Relative entropy", 210},
    {1, u"Patterns", 44},
    {1, u"Plot", 39},
    {1, u"Timeline", 58},
    {1, u"Tokens", 162},
    {1, u"Word Cloud", 179},

    {0, u"Settings", kTopLevelTag},
    {1, u"Choose texts", 69, u"F11"},
    {1, u"Specific to this Tool", 66},
    {1, u"Set Column(s)", -177},
    {2, u"clear", 54},
    {2, u"edit", 180, u"Ctrl+Alt+E"},
    {2, u"active column", 207},
    {1, u"Selecting Rows", -1},
    {2, u"Ctrl required", 185, u"", kAuto | kChecked},
    {1, u"Typing Mode", -218},
    {2, u"type-in", 176, u"", kRadio | kChecked, 1},
    {2, u"set categories", 177, u"", kRadio, 1},
    {2, u"editing data", 178, u"", kRadio, 1},
    SEP(1),
    {1, u"Colours", 60},
    {1, u"Font", 61},
    {1, u"Index", 72},
    {1, u"Language", 62},
    {1, u"Folders", 63},
    {1, u"Stop-, Lemma- && Matchlists", 65},
    {1, u"Tags", 64},
    SEP(1),
    {1, u"Customise", 71},

    {0, u"Windows", kTopLevelTag},
    {1, u"Tile Vertically", 110},
    {1, u"Tile Horizontally", 111},

    {0, u"Help", kTopLevelTag},
    {1, u"Korvane Help", 144, u"F1"},
    {1, u"Context Help", 103},
    SEP(1),
    {1, u"About and Memory", 145, u"F9"},
};

#undef SEP

// The range is tested before the cast, so that negative submenu tags and the top-level tag are
// never turned into a TMenuTags value.
bool IsCheckableCommand(intptr_t tag) {
    return tag >= 0 && tag <= 231 && CheckableMenuItems.Contains(TMenuTags(tag));
}

// The item is a check item exactly when its command is one, marked as the
// shared settings say.
void TakeCheckFromSettings(TMenuItem& item) {
    // Overrides the flag given by the table in both directions. An item whose command is no check
    // item loses automatic checking but keeps its present mark, because the settings are read for
    // check items alone.
    SetAutoCheck(item, IsCheckableCommand(item.Tag()));
    if (AutoCheck(item))
        item.SetChecked(GetMenuItemChecked(int32_t(item.Tag())));
}

// Looks at an item before its children and at those before the next sibling, which makes "first"
// the order of the table. The parent passed in is not compared itself. The result is null when
// nothing below it has the tag.
TMenuItem* FindDepthFirst(const TMenuItem& parent, intptr_t tag) {
    for (int i = 0; i < parent.Count(); ++i) {
        TMenuItem* item = parent.Items(i);
        if (item->Tag() == tag)
            return item;
        if (TMenuItem* found = FindDepthFirst(*item, tag))
            return found;
    }
    return nullptr;
}

// The caption part of a right-click entry: before the first ":", trimmed.
UnicodeString EntryCaption(const UnicodeString& line) {
    const size_t colon = line.find(u':');
    return Trim(colon == UnicodeString::npos ? std::u16string_view(line)
                                             : std::u16string_view(line).substr(0, colon));
}

// The control's help context or that of its nearest parent above the
// general help; the last one seen when the parents run out.
int32_t HelpContextFromControlUp(TControl& start) {
    TControl* control = &start;
    int32_t context = HelpContextOf(*control);
    while (context <= kGeneralHelp && control->Parent() != nullptr) {
        control = control->Parent();
        context = HelpContextOf(*control);
    }
    return context;
}

} // namespace

// The menus and stylers are created with this module as owner, and the one entry of the popup menu
// belongs to that menu. The order at the end matters: the items must exist before they are
// collected, and RebuildCustomisableMenuItems reads main_menu_list.
TDataModuleKorvane::TDataModuleKorvane(TComponent* owner) : TNonVisualComponent(owner) {
    SetAppFontNameAndSize();
    LoadupAllTheImageLists();
    MainMenuDModule = new TMainMenu(this);
    MainMenuDModule->SetName(u"MainMenuDModule");
    AdvMenuOfficeStylerTDM = new TAdvMenuOfficeStyler(this);
    AdvMenuOfficeStylerTDM->SetName(u"AdvMenuOfficeStylerTDM");
    AdvMenuOfficeStylerTDM->SetAntialiasing(false);
    AdvMenuOfficeStylerTDM->SetAutoThemeAdapt(false);
    AdvMenuOfficeStylerTDM->SetBackground(0xF6F6F6);
    AdvAppStylerTDM = new TAdvAppStyler(this);
    AdvAppStylerTDM->SetName(u"AdvAppStylerTDM");
    PopupActionBar1 = new TPopupMenu(this);
    PopupActionBar1->SetName(u"PopupActionBar1");
    PopupActionBar1->OnPopup = TNotifyEvent(this, &TDataModuleKorvane::PopupActionBar1Popup);
    WhatsThis1 = new TMenuItem(PopupActionBar1);
    WhatsThis1->SetName(u"WhatsThis1");
    WhatsThis1->SetCaption(u"Context help");
    // The handler needs to know which control was right-clicked, which it asks of PopupActionBar1
    // at the time of the click.
    WhatsThis1->SetOnClick(TNotifyEvent(this, &TDataModuleKorvane::WhatsThis1Click));
    PopupActionBar1->Items()->Add(WhatsThis1);
    BuildMainMenu();
    SyncTopMenuCheckStates();
    main_menu_list = GetImagesListOfMenuItems(*MainMenuDModule);
    RebuildCustomisableMenuItems();
}

TDataModuleKorvane::~TDataModuleKorvane() = default;

void TDataModuleKorvane::BuildMainMenu() {
    // parents[d] is the item that takes rows of depth d; the menu's root is at 0.
    std::vector<TMenuItem*> parents{MainMenuDModule->Items()};
    for (const TMenuRow& row : kMainMenu) {
        // Drops the branches that have ended. After "Rich Text (RTF)" and "o" at depth 2, the row
        // "Export batch data" at depth 1 cuts the stack back to the root and "File", so it lands
        // under "File" again. A row two levels deeper than the one before would get a null parent
        // here.
        parents.resize(size_t(row.depth) + 1);
        auto* item = new TMenuItem(this);
        parents.back()->Add(item);
        item->SetCaption(row.caption);
        item->SetTag(row.tag);
        // These are the built-in shortcuts; UpdateAllMenuShortCutsFromTextbuf replaces them with
        // those of the settings.
        SetMenuItemShortCut(*item, TextToShortCut(row.shortcut));
        SetAutoCheck(*item, (row.flags & kAuto) != 0);
        SetRadioItem(*item, (row.flags & kRadio) != 0);
        SetGroupIndex(*item, row.group);
        item->SetChecked((row.flags & kChecked) != 0);
        if ((row.flags & kHidden) != 0)
            item->SetVisible(false);
        // Exit is known by its tag alone. Fast Exit shares -1 and its depth with "Selecting Rows",
        // so the caption has to decide.
        if (row.tag == 91)
            item->SetOnClick(TNotifyEvent(this, &TDataModuleKorvane::Exit1Click));
        else if (row.tag == -1 && row.depth == 1 && std::u16string_view(row.caption) == u"Fast Exit")
            item->SetOnClick(TNotifyEvent(this, &TDataModuleKorvane::FastExit1Click));
        // Each item is pushed, even one without entries, because the next row may turn out to be
        // its child.
        parents.push_back(item);
    }
}

TMenuItem* TDataModuleKorvane::FindMainMenuItem(intptr_t tag) const {
    return FindDepthFirst(*MainMenuDModule->Items(), tag);
}

// Goes over the top level alone and not into the submenus. Customisable commands deeper down get
// their check marks in RebuildCustomisableMenuItems.
void TDataModuleKorvane::SyncTopMenuCheckStates() {
    TMenuItem* root = MainMenuDModule->Items();
    for (int i = 0; i < root->Count(); ++i)
        TakeCheckFromSettings(*root->Items(i));
}

// Can be called again at any time: both lists are emptied first, so no command is listed twice.
// Besides filling them it changes the menu itself, through the check marks and the captions.
void TDataModuleKorvane::RebuildCustomisableMenuItems() {
    PopupMenuItems.Clear();
    CustomisableMenuItems.Clear();
    for (int i = 0; i < main_menu_list->Count(); ++i) {
        auto& item = *static_cast<TMenuItem*>(main_menu_list->Items(i));
        // Keeps commands a user can choose: no separators, no submenus, and nothing outside
        // CustomisableCommands. The placeholder is known by its caption "o", so it is left out for
        // as long as it has that caption.
        if (item.IsLine() || item.Caption() == u"o" || item.Count() > 0 ||
            !HasTag(CustomisableCommands, int(item.Tag())))
            continue;
        TakeCheckFromSettings(item);
        // This list keeps the order of the menu and shows the choice as it was at this rebuild.
        if (GetPopupMenuTagInUse(int32_t(item.Tag())))
            PopupMenuItems.AddOne(&item);
        // Must come before the sorting and before any lookup by caption: "&Undo" would sort under
        // "&" and not be found as "Undo". The item in the menu loses its access key as well.
        item.SetCaption(StripHotkey(item.Caption()));
        CustomisableMenuItems.AddOne(&item);
    }
    if (CustomisableMenuItems.Count() > 1)
        CustomisableMenuItems.SortByCaption();
}

// Does nothing unless the altered flag is set. Otherwise it settles each difference in favour of
// the side named by how and clears the flag, so that the next call is idle until something changes
// again. The result is false in both cases.
bool TDataModuleKorvane::RedoMenuItemsCheckStates(TMenuMatch how) {
    if (GetMenuAltered()) {
        ForEachMenuItemOnce(*this, how, [this](TMenuItem& item, int mode) {
            SyncMenuItemCheckState(item, TMenuMatch(mode));
        });
        SetMenuAltered(false);
    }
    return false;
}

// Leaves submenus, separators and commands that are no check items alone, and writes nothing when
// both sides agree. With the settings as template the item changes; with any other mode the
// settings do.
void TDataModuleKorvane::SyncMenuItemCheckState(TMenuItem& item, TMenuMatch mode) {
    const intptr_t tag = item.Tag();
    if (tag <= 0 || !IsCheckableCommand(tag))
        return;
    const bool in_settings = GetMenuItemChecked(int32_t(tag));
    if (item.Checked() == in_settings)
        return;
    if (mode == mm_textbuf_is_template)
        item.SetChecked(in_settings);
    else
        SetMenuItemChecked(int32_t(tag), item.Checked());
}

// The table wins without exception: a command whose entry is 0 loses the key it was built with.
// Submenus and separators are passed over because their tags are not positive.
void TDataModuleKorvane::UpdateAllMenuShortCutsFromTextbuf() {
    VisitMenuItemsOnce(*this, [](TMenuItem& item) {
        if (item.Tag() > 0)
            SetMenuItemShortCut(item, GetMenuShortcut(int32_t(item.Tag()), false));
    });
    RebuildCustomisableMenuItems();
}

// Stores the shortcut unless another command that the menu shows already has it. Returns false
// after telling the user, in which case nothing has been stored.
bool TDataModuleKorvane::TryToSetAShortCut(intptr_t ATag, const UnicodeString& FunctionName,
                                           TShortCut aShortcut) {
    TMenu_tag_Shortcuts current{};
    GetMenuCurrentShortcuts(current);
    // Zero means "no shortcut" and is held by many commands at once, so looking for another holder
    // of it would refuse every removal.
    if (!FunctionName.empty() && aShortcut != 0) {
        for (int tag = 0; tag < kMenuTagCount; ++tag) {
            // The command's own tag is passed over, so giving it the key it already has is no
            // conflict.
            if (tag == ATag || current[size_t(tag)] != aShortcut)
                continue;
            // A command that is not in the menu holds the shortcut to no purpose.
            const UnicodeString caption = GetAMainMenuCaptionByTag(tag);
            if (caption.empty())
                continue;
            // Reports the first holder in order of tags and stops there.
            Kvane_error_dlgs_1::MenuShortcutAlreadyInUse(ShortCutToText(aShortcut), FunctionName, caption);
            return false;
        }
    }
    SetMenuShortcut(int32_t(ATag), false, aShortcut);
    return true;
}

// The settings are asked first and the item follows only if they accept, so the key shown in the
// menu cannot differ from the stored one after a refusal. The item's caption serves as the name in
// the message.
bool TDataModuleKorvane::TryToSetAShortCut(TMenuItem& AMenuItem, TShortCut aShortcut) {
    if (!TryToSetAShortCut(AMenuItem.Tag(), AMenuItem.Caption(), aShortcut))
        return false;
    SetMenuItemShortCut(AMenuItem, aShortcut);
    return true;
}

// Replaces the whole choice. Null leaves it alone, while an empty list clears it. Only the tags in
// the settings change; PopupMenuItems follows at the next rebuild.
void TDataModuleKorvane::SetRightClickMenuItems(const TStringList* AList) {
    if (AList == nullptr)
        return;
    ClearPopupMenuTagsInUse();
    for (int i = 0; i < AList->Count() && i < kRightClickLines; ++i) {
        // Despite its name the call returns the command's tag, 22 for "Copy", and a negative
        // number for a caption it does not know.
        const intptr_t tag = CustomisableMenuItems.TagIndexOfACaption(EntryCaption(AList->Strings(i)));
        if (tag >= 0)
            SetPopupMenuTagInUse(int32_t(tag), true);
    }
}

// Rewrites an entry of the form "caption:shortcut" in place, so that a shortcut is kept only where
// it differed from the present one, and then with the present one put in. With Ctrl+C on Copy,
// "Copy:Ctrl+C" becomes "Copy" and "Copy:Ctrl+X" becomes "Copy:Ctrl+C".
void TDataModuleKorvane::CheckMenuCompatibility(UnicodeString& popupstr) const {
    const size_t colon = popupstr.find(u':');
    // Nothing to compare: there is no colon, or it is the last character, as in "Copy:".
    if (colon == UnicodeString::npos || colon + 1 >= popupstr.size())
        return;
    // Not trimmed, unlike the captions that SetRightClickMenuItems reads.
    const UnicodeString caption = popupstr.substr(0, colon);
    const UnicodeString shortcut_text = popupstr.substr(colon + 1);
    const int n = CustomisableMenuItems.CaptionIndexOf(caption);
    if (n < 0)
        return;
    const TShortCut current = GetMenuShortcut(int32_t(CustomisableMenuItems.Tags(n)), false);
    // The texts are compared, not the keys, so the entry must be spelt as ShortCutToText spells
    // it.
    if (ShortCutToText(current) == shortcut_text)
        popupstr = caption;
    else
        popupstr = caption + u":" + ShortCutToText(current);
}

UnicodeString TDataModuleKorvane::TagToCustomisableMenuCaption(intptr_t ATag) const {
    // An unknown tag gives the index -1, which is passed on; the test for null then turns it into
    // an empty caption.
    TMenuItem* item = CustomisableMenuItems.Items(CustomisableMenuItems.TagIndexOf(ATag));
    return item != nullptr ? item->Caption() : UnicodeString();
}

// An empty result means that the menu has no such item, which TryToSetAShortCut uses as its test.
UnicodeString TDataModuleKorvane::GetAMainMenuCaptionByTag(intptr_t tag) const {
    TMenuItem* item = FindMainMenuItem(tag);
    return item != nullptr ? item->Caption() : UnicodeString();
}

// An empty name keeps the present caption, so a caller can change just the enabled state. The item
// is enabled exactly when at least one action is left.
void TDataModuleKorvane::HandleUnOrRedoAction(const UnicodeString& aname, bool IsARedoAction,
                                              int actions_in_list) {
    TMenuItem* item = FindMainMenuItem(IsARedoAction ? kRedoTag : kUndoTag);
    if (item == nullptr)
        return;
    if (!aname.empty())
        item->SetCaption(aname);
    item->SetEnabled(actions_in_list > 0);
}

void TDataModuleKorvane::ResetUnOrRedoActions() {
    for (intptr_t tag : {kUndoTag, kRedoTag})
        if (TMenuItem* item = FindMainMenuItem(tag))
            item->SetEnabled(false);
}

// Sets all three marks on each call instead of trusting the radio group to clear the old one. The
// values of the modes and the tags from 176 on have to stay in the same order.
void TDataModuleKorvane::SetTypeSetEditMenuItems(TKeyPressMode AMode) {
    for (int mode = typing_in; mode <= editing_data; ++mode)
        if (TMenuItem* item = FindMainMenuItem(kTypeInTag + mode))
            item->SetChecked(mode == AMode);
}

// The index is a Tag. Any other than these two is ignored without a message, so callers cannot
// hide the rest of the menu through it.
void TDataModuleKorvane::SetMenuItemVisible(int index, bool is_visible) {
    if (index != kMarkAnyMatchesTag && index != kSetUpMatchMethodTag)
        return;
    if (TMenuItem* item = FindMainMenuItem(index))
        item->SetVisible(is_visible);
}

// Reads Global_TMSStyle at the time of the call, so it has to be called again after the global
// style changes. The three gradients get the same pair of colours, light at the start and dark at
// the end.
void TDataModuleKorvane::SetMenuAndAppStylerToGLobalStyle() {
    AdvAppStylerTDM->SetStyle(Global_TMSStyle, GetABaseTMSBackgroundColour(Global_TMSStyle),
                              GetABaseTMSTextColour(Global_TMSStyle));
    for (int bar = 0; bar < 3; ++bar) {
        AdvMenuOfficeStylerTDM->Gradient(bar).start =
            GetABaseTMSGradientBackgroundLightColour(Global_TMSStyle);
        AdvMenuOfficeStylerTDM->Gradient(bar).end = GetABaseTMSGradientBackgroundDarkColour(Global_TMSStyle);
    }
}

// The result does not tell whether help was shown. It is true in the local file mode, even when
// the page is missing, and false both for the online page, which is opened, and for an unknown
// mode, where nothing happens.
bool TDataModuleKorvane::HandleAHelpFileChoice(int32_t HelpContext) {
    switch (GetKNHelpAccessMode()) {
    case ha_CHM_File: {
        // Linux has no viewer of the compiled help file: its pages are read
        // as HTML files, without the anchor a browser cannot take from a
        // file name.
        UnicodeString page = Korvane_help_numbers::HelpFnameFromN(HelpContext);
        // A name without "#" is kept whole, because find then gives npos and substr takes
        // everything.
        page = page.substr(0, page.find(u'#'));
        const UnicodeString file = ProgramFolder() + u"help/" + page + u".html";
        // A Help button that does nothing leaves the user wondering whether
        // it was pressed.
        if (!FileExists(file)) {
            ShowMessageBox(u"Help",
                           u"No help pages are installed with this copy of Korvane (" + file +
                               u" is missing). The README in the folder of the suite's source "
                               u"describes each program and its windows.",
                           mbOKOnly, TMsgDlgIcon::Information);
            return true;
        }
        TryToShow(0, file, u"");
        return true;
    }
    case ha_browse_URL:
        TryToVisit(0, HelpContextURL(HelpContext));
        return false;
    default:
        return false;
    }
}

// Asks in order of preference: the suggestion if it is above 1000, then the control under the
// mouse and its parents, then 1000 when the mouse is over no control. The middle step may return a
// number below 1000 if none of those controls has help of its own.
int32_t TDataModuleKorvane::GetTheBestHelpContext(int32_t suggested) const {
    if (suggested > kGeneralHelp)
        return suggested;
    TControl* control = ControlUnderMouse();
    if (control == nullptr)
        return kGeneralHelp;
    return HelpContextFromControlUp(*control);
}

// Uses the message's context as it stands, without asking the control under the mouse.
void TDataModuleKorvane::HandleAppHelp(TObject*) {
    HandleAHelpFileChoice(Global_MessageHelpCtx);
}

void TDataModuleKorvane::Exit1Click(TObject*) {}

void TDataModuleKorvane::FastExit1Click(TObject*) {
    // Set before quitting is asked for, so that code running on the way out already sees it.
    no_check_exit = true;
    QCoreApplication::quit();
}

void TDataModuleKorvane::WhatsThis1Click(TObject*) {
    // The control right-clicked, not the one under the mouse now: choosing
    // the item moved the mouse, perhaps over another control.
    int32_t context = 0;
    // The cast gives null both when no component is recorded and when it is not a control; the
    // context then stays 0.
    if (auto* control = dynamic_cast<TControl*>(PopupActionBar1->PopupComponent()))
        context = HelpContextFromControlUp(*control);
    // A context above 1000 passes straight through. With 0 or another general number, the control
    // under the mouse is asked after all, as a second choice.
    HandleAHelpFileChoice(GetTheBestHelpContext(context));
}

void TDataModuleKorvane::PopupActionBar1Popup(TObject*) {}

} // namespace kn
