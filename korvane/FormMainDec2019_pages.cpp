// The main window's general settings pages: the mechanism shared by all
// pages (filled when first shown, stored on every change, tools told of a
// change), the pages' controls and "save all settings".
#include "components/styledlist/user_and_system_utils.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/ui/tool_data_module.h"
#include "engine_api/inifileU.h"
#include "engine_api/settings_copyU.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/registry_utils.h"
#include "genpack3/LinguasNoSistemaU.h"
#include "genpack3/ui/recursive_utils.h"
#include "korvane/AdvancedSettingsForm_Dec2019.h"
#include "korvane/AdvancedSettingsForm_Dec2019_logic.h"
#include "korvane/FormMainDec2019.h"
#include "korvane/FormMainDec2019_bar_and_closing.h"
#include "korvane/FormMainDec2019_pages_logic.h"
#include "korvane/WebUpdating_utilities.h"
#include "korvane/file_associationsU.h"
#include "korvane/font_stuff.h"
#include "korvane/language_choices.h"
#include "korvane/language_helpers.h"
#include "korvane/settings_page_helpers.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/place_control.h"
#include "platform/win/memory_status.h"
#include "platform/win/programs.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/frame/multi_tool_base.h"

#include <QLineEdit>
#include <algorithm>
#include <exception>
#include <iterator>

namespace kn {

namespace {

// Sets the busy guard for the time of a fill, whatever leaves it; a fill
// inside another leaves it set.
class TBusyFilling {
public:
    // The flag's earlier value is saved before it is raised, so guards unwind in order: one inside
    // another puts back true, and the outermost puts back whatever stood before it.
    TBusyFilling() : was_busy_(Global_BusySetting_Components) { Global_BusySetting_Components = true; }
    ~TBusyFilling() { Global_BusySetting_Components = was_busy_; }
    // A copy would restore the flag a second time, perhaps while a fill is still running.
    TBusyFilling(const TBusyFilling&) = delete;
    TBusyFilling& operator=(const TBusyFilling&) = delete;

private:
    bool was_busy_;
};

// Callers pass the combined result of the setters, so a store that altered nothing sends the tools
// no message.
void TellToolsIfChanged(bool changed) {
    if (changed)
        TControllerHub::BroadcastToolCommand(233);
}

} // namespace

// Makes the controls but puts no settings in them: the values come when a page is first filled,
// and most change handlers are attached then too. It has to run before SetUpSettingsPages, which
// may fill the current page at once and needs its controls to exist.
void TFormMainDec2019::BuildSettingsPages() {
    TAdvOfficePage* main_page = Pager->AdvPages(mp_main_settings);
    StartupGroup = PlaceControl<TElCheckGroup>(main_page, this, u"CheckGroupStartup", 8, 56, 260, 170);
    StartupGroup->SetCaption(u"On startup");
    // The position of an item is the index by which MainSettingsPage reads and stores that option,
    // so the captions must be added in index order.
    for (int i = 0; i < kStartupOptionCount; ++i)
        StartupGroup->Items().Add(StartupOptionCaption(i));
    // The group hides with its label for a network copy.
    UpdateCheckGroup = PlaceControl<TPanel>(main_page, this, u"GroupUpdateCheck", 280, 56, 220, 60);
    UpdateCheckGroup->SetCaption(u"Update check");
    auto* update_label = PlaceControl<TLabel>(UpdateCheckGroup, this, u"LabelUpdateCheck", 0, 0, 220, 20);
    update_label->SetCaption(u"Update check");
    UpdateCheckBox = PlaceControl<TComboBox>(UpdateCheckGroup, this, u"ComboBoxUpdateCheck", 0, 22, 220, 24);
    // The index of the chosen item is itself the value stored, so the order of these captions
    // fixes what each stored number means. The folder view choices below work the same way.
    for (int i = 0; i < kUpdateCheckChoiceCount; ++i)
        UpdateCheckBox->Items().Add(UpdateCheckCaption(i));
    auto* folder_view_label = PlaceControl<TLabel>(main_page, this, u"LabelFolderView", 280, 128, 220, 20);
    folder_view_label->SetCaption(u"Open and save dialogs show files as");
    FolderViewBox = PlaceControl<TComboBox>(main_page, this, u"ComboBoxFolderView", 280, 150, 220, 24);
    for (int i = 0; i < kFolderViewChoiceCount; ++i)
        FolderViewBox->Items().Add(FolderViewCaption(i));
    VersionLabel = PlaceControl<TLabel>(main_page, this, u"LabelVersion", 8, 236, 500, 20);
    AdvancedSettingsButton =
        PlaceControl<TButton>(main_page, this, u"ButtonAdvancedSettings", 520, 56, 220, 28);
    AdvancedSettingsButton->SetCaption(u"Advanced Settings");
    AdvancedSettingsButton->SetOnClick(TNotifyEvent(this, &TFormMainDec2019::AdvancedSettingsClick));
    FileAssociationsButton =
        PlaceControl<TButton>(main_page, this, u"ButtonFileAssociations", 520, 92, 220, 28);
    FileAssociationsButton->SetCaption(u"Associate/clear file extensions");
    FileAssociationsButton->SetOnClick(TNotifyEvent(this, &TFormMainDec2019::FileAssociationsClick));

    TAdvOfficePage* folder_page = Pager->AdvPages(mp_folder_settings);
    // The order is a contract with FolderSettingsPage: box 0 is the settings folder, box 6 the
    // texts and box 7 the downloads, while ToolOfFolderBox gives the tool of the others. Moving a
    // caption without moving those indexes would label one folder as another.
    static constexpr const char16_t* kFolderCaptions[kFolderBoxCount] = {
        // Each tool's row is named as its button is, as its folder is.
        u"settings", u"Tindral", u"Prominor", u"Voxtal", u"Aligner", u"ZoveRurid", u"texts", u"downloads"};
    for (std::size_t box = 0; box < kFolderBoxCount; ++box) {
        // Rows are 30 apart: box 0 sits at 44 and box 7 at 254, which leaves 284 for the "which
        // files" row placed after the loop.
        const int top = 44 + static_cast<int>(box) * 30;
        auto* label = PlaceControl<TLabel>(folder_page, this, (u"LabelFolder" + IntToStr(int(box))).c_str(),
                                           8, top + 4, 100, 20);
        label->SetCaption(kFolderCaptions[box]);
        // The inner line edit is looked up because its editingFinished signal marks the end of
        // typing, which the change handler cannot tell. The box number is captured by value, since
        // the loop variable is gone when the signal arrives, and the form is the connection's
        // context, so the connection ends with it.
        FolderBoxes[box] = PlaceControl<TEdit>(
            folder_page, this, (u"EditFolder" + IntToStr(int(box))).c_str(), 112, top, 500, 24);
        // Leaving the box (the return key or the focus moving on).
        if (auto* line = FolderBoxes[box]->findChild<QLineEdit*>())
            QObject::connect(line, &QLineEdit::editingFinished, this, [this, box] { FolderBoxExit(box); });
    }
    auto* which_label = PlaceControl<TLabel>(folder_page, this, u"LabelWhichFiles", 8, 288, 100, 20);
    which_label->SetCaption(u"which files");
    WhichFilesBox = PlaceControl<TEdit>(folder_page, this, u"EditWhichFiles", 112, 284, 160, 24);
    BuildLanguagePage();
    BuildPrintPage();
    BuildToolPages();
    BuildColourPage();

    TAdvOfficePage* about = Pager->AdvPages(mp_about);
    UserLabel = PlaceControl<TLabel>(about, this, u"LabelUser", 8, 36, 400, 20);
    AboutVersionLabel = PlaceControl<TLabel>(about, this, u"LabelAboutVersion", 8, 60, 400, 20);
    RamLabel = PlaceControl<TLabel>(about, this, u"LabelRAM", 8, 84, 200, 20);
    FreeLabel = PlaceControl<TLabel>(about, this, u"LabelFree", 8, 108, 200, 20);
    UsedLabel = PlaceControl<TLabel>(about, this, u"LabelUsed", 8, 132, 200, 20);
}

// The font list and the size box get handlers of their own here, because each must update the
// sample label before the page is stored: LanguageSettingsPage takes the font name from that
// label.
void TFormMainDec2019::BuildLanguagePage() {
    TAdvOfficePage* page = Pager->AdvPages(mp_language_settings);
    auto* chars_label = PlaceControl<TLabel>(page, this, u"LabelWordCharacters", 8, 44, 200, 20);
    chars_label->SetCaption(u"characters within a word");
    WordCharactersBox = PlaceControl<TEdit>(page, this, u"EditWordCharacters", 8, 64, 200, 24);
    AllowAtStartCheck = PlaceControl<TCheckBox>(page, this, u"CheckBoxAllowAtStart", 8, 94, 200, 22);
    AllowAtStartCheck->SetCaption(u"allow at start of word");
    AllowAtEndCheck = PlaceControl<TCheckBox>(page, this, u"CheckBoxAllowAtEnd", 8, 118, 200, 22);
    AllowAtEndCheck->SetCaption(u"allow to end of word");
    HyphensCheck = PlaceControl<TCheckBox>(page, this, u"CheckBoxHyphens", 8, 142, 200, 22);
    HyphensCheck->SetCaption(u"hyphens allowed in words");
    SINumbersCheck = PlaceControl<TCheckBox>(page, this, u"CheckBoxSINumbers", 8, 166, 200, 22);
    SINumbersCheck->SetCaption(u"SI numbers");
    NumbersCheck = PlaceControl<TCheckBox>(page, this, u"CheckBoxNumbers", 8, 190, 200, 22);
    NumbersCheck->SetCaption(u"numbers in word lists");
    FontList = PlaceControl<TListBox>(page, this, u"ListBoxFonts", 220, 44, 200, 150);
    FontList->SetOnClick(TNotifyEvent(this, &TFormMainDec2019::FontListClick));
    PlaceControl<TLabel>(page, this, u"LabelFontSize", 430, 44, 100, 18)->SetCaption(u"font size");
    FontSizeBox = PlaceControl<TElSpinEdit>(page, this, u"SpinEditFontSize", 430, 62, 60, 24);
    // Besides being sensible sizes, 4 to 72 fit the single byte that the store casts the value to.
    FontSizeBox->SetMinValue(4);
    FontSizeBox->SetMaxValue(72);
    FontSizeBox->SetOnChange(TNotifyEvent(this, &TFormMainDec2019::FontSizeChange));
    FontSampleLabel = PlaceControl<TLabel>(page, this, u"LabelFontSample", 430, 96, 300, 40);
    static constexpr const char16_t* kMarkerCaptions[kTextMarkerCount] = {
        u"sentence start", u"sentence end", u"paragraph start", u"paragraph end",
        u"heading start",  u"heading end",  u"section start",   u"section end"};
    // Two markers share a row, a start on the left and its end on the right. Index 5, "heading
    // end", has column 1 and row 2, so its left is 8 + 260 = 268 and its top 230 + 56 = 286.
    for (std::size_t i = 0; i < kTextMarkerCount; ++i) {
        const int left = 8 + static_cast<int>(i % 2) * 260;
        const int top = 230 + static_cast<int>(i / 2) * 28;
        auto* label = PlaceControl<TLabel>(page, this, (u"LabelMarker" + IntToStr(int(i))).c_str(), left,
                                           top + 4, 110, 20);
        label->SetCaption(kMarkerCaptions[i]);
        TextMarkerBoxes[i] = PlaceControl<TEdit>(page, this, (u"EditMarker" + IntToStr(int(i))).c_str(),
                                                 left + 114, top, 130, 24);
    }
}

// The handlers are connected after the controls are built. The closing call is made directly
// because a page that is already current raises no change event of its own.
void TFormMainDec2019::SetUpSettingsPages() {
    Pager->OnChanging = TMethodEvent<TObject*, int, bool&>(this, &TFormMainDec2019::PagerChanging);
    Pager->OnChange = TNotifyEvent(this, &TFormMainDec2019::PagerChange);
    SaveAllButton->SetOnClick(TNotifyEvent(this, &TFormMainDec2019::SaveAllSettingsClick));
    // The page made current while the window was set up is filled now.
    PagerChange(Pager);
}

// Answers false for an index outside the pages instead of reading beyond the flags, so
// PagerChanging can pass the active page unchecked.
bool TFormMainDec2019::PageShown(std::int32_t page) const {
    return page >= 0 && page < kMainPageCount && pages_shown_[static_cast<std::size_t>(page)];
}

// Runs before the switch, while ActivePage still gives the page being left. A switch is refused
// while a fill is under way, and then nothing is stored and the preview flag stays as it was.
void TFormMainDec2019::PagerChanging(TObject*, int new_page, bool& allow) {
    allow = !Global_BusySetting_Components;
    if (!allow)
        return;
    // Leaving a page stores it, as leaving any of its controls does.
    const std::int32_t left = ActivePage();
    // A page that was never shown is passed over, since its controls hold no settings and storing
    // them would overwrite the real ones.
    if (PageShown(left) && left != new_page)
        TransferPage(left, false, nullptr);
    // Set before the switch so that it already holds when PagerChange fills the print page and
    // DrawPrintPreview tests it.
    AllowRedrawPrintView = new_page == mp_print_settings;
}

// Runs after the switch and fills the new page when it has not been shown yet, or when its tool
// has altered the settings since. Otherwise the controls are left as they are.
void TFormMainDec2019::PagerChange(TObject*) {
    if (Global_BusySetting_Components)
        return;
    const std::int32_t page = ActivePage();
    if (page < 0 || page >= kMainPageCount)
        return;
    // Pages without a tool give tt_no_tool_at_all and count as unaltered. The upper bound is
    // tested before the tool is used to ask for its altered mark.
    const tool_type tool = ToolOfPage(page);
    const bool altered = tool != tt_no_tool_at_all && tool <= tt_KNconcgram && GetSettingsAlteredByTool(tool);
    if (pages_shown_[static_cast<std::size_t>(page)] && !altered)
        return;
    // The guard must be up before the first control is set. Otherwise the change events of a
    // half-filled page would store its remaining old or empty values over the settings.
    TBusyFilling busy;
    pages_shown_[static_cast<std::size_t>(page)] = true;
    TransferPage(page, true, this);
}

// For settings changed from elsewhere. A page not shown yet needs nothing, because it reads the
// current settings when it is first filled.
void TFormMainDec2019::RefillPage(std::int32_t page) {
    if (!PageShown(page) || Global_BusySetting_Components)
        return;
    TBusyFilling busy;
    TransferPage(page, true, this);
}

// The one way between controls and settings, in both directions: fill copies settings to controls,
// otherwise controls are stored. Sender says why. The form itself means a fill that also attaches
// the change handlers, a control means that control changed, and null means the whole page is
// stored on leaving it or on saving everything.
void TFormMainDec2019::TransferPage(std::int32_t page, bool fill, TObject* Sender) {
    // No store runs while a page is being filled.
    if (!fill && Global_BusySetting_Components)
        return;
    switch (page) {
    case mp_main_settings:
        MainSettingsPage(fill, Sender);
        break;
    case mp_folder_settings:
        FolderSettingsPage(fill, Sender);
        break;
    case mp_language_settings:
        LanguageSettingsPage(fill, Sender);
        break;
    case mp_about:
        AboutPage(fill, Sender);
        break;
    case mp_print_settings:
        PrintSettingsPage(fill, Sender);
        break;
    case mp_tindral:
        TindralPage(fill, Sender);
        break;
    case mp_prominor:
        ProminorPage(fill, Sender);
        break;
    case mp_voxtal:
        VoxtalPage(fill, Sender);
        break;
    case mp_concgram:
        ConcgramPage(fill, Sender);
        break;
    case mp_chargrams:
        ChargramsPage(fill, Sender);
        break;
    case mp_colour_settings:
        ColourPage(fill, Sender);
        break;
    default:
        // The other pages' routines come with their pages.
        break;
    }
}

// Used by WriteAllSettings to bring the settings up to date before they are written. Pages never
// shown are skipped, as their empty controls would replace the settings with nothing.
void TFormMainDec2019::StoreShownPages() {
    for (std::int32_t page = 0; page < kMainPageCount; ++page) {
        if (pages_shown_[static_cast<std::size_t>(page)])
            TransferPage(page, false, nullptr);
    }
}

// Main settings

void TFormMainDec2019::MainSettingsPage(bool fill, TObject* Sender) {
    // The change handlers are attached when the form itself is the Sender, as it is for the fills
    // from PagerChange and RefillPage.
    if (fill) {
        if (Sender == this)
            TryToSetOnClickOrChange(*this, *Pager->AdvPages(mp_main_settings),
                                    TNotifyEvent(this, &TFormMainDec2019::MainSettingsChange));
        // The update check is hidden on a network copy. Its label is a child of the group, so it
        // disappears with it.
        UpdateCheckGroup->SetVisible(!running_remotely_);
        if (TDataModuleKorvane* menus = ToolDataModule())
            menus->UpdateAllMenuShortCutsFromTextbuf();
        ShowThisVersion();
        TKNStartupOptions options{};
        GetStartupOptions(options);
        for (int i = 0; i < kStartupOptionCount; ++i)
            StartupGroup->SetItemChecked(i, StartupOption(options, i));
        SafeSetItemIndex(*UpdateCheckBox, GetUpdateCheckFrequency());
        SafeSetItemIndex(*FolderViewBox, GetOpenAndSaveDialogOption());
        return;
    }
    // The stored options are read first and then altered box by box, so whatever the record holds
    // beyond these boxes keeps its value.
    TKNStartupOptions options{};
    GetStartupOptions(options);
    for (int i = 0; i < kStartupOptionCount; ++i)
        SetStartupOption(options, i, StartupGroup->ItemChecked(i));
    // The check boxes are stored at every call, but each combo box only when it is the Sender, so
    // leaving the page or saving everything does not touch those two. Index -1 means no choice and
    // is refused, because the cast would turn it into 255. The setter stands left of || so that it
    // runs even when changed is already true.
    bool changed = SetStartupOptions(options);
    if (Sender == UpdateCheckBox && UpdateCheckBox->ItemIndex() >= 0)
        changed = SetUpdateCheckFrequency(static_cast<std::uint8_t>(UpdateCheckBox->ItemIndex())) || changed;
    if (Sender == FolderViewBox && FolderViewBox->ItemIndex() >= 0)
        changed =
            SetOpenAndSaveDialogOption(static_cast<std::uint8_t>(FolderViewBox->ItemIndex())) || changed;
    TellToolsIfChanged(changed);
}

// The Sender is handed on because MainSettingsPage stores a combo box only when that box raised
// the event.
void TFormMainDec2019::MainSettingsChange(TObject* Sender) {
    TransferPage(mp_main_settings, false, Sender);
}

// Reads the version from the program file itself and keeps the record in this_version_, from which
// AboutPage makes its own line.
void TFormMainDec2019::ShowThisVersion() {
    std::uint16_t major = 0, minor = 0, build = 0, release = 0;
    GetFileVersionParts(ProgramFileName(), major, minor, build, release);
    this_version_ =
        MakeVersionRecord(Format(u"%d.%d.%d.%d", {major, minor, release, build}), Compilation_Date());
    SetVersionInfo(this_version_);
    VersionLabel->SetCaption(VersionLabelText(this_version_));
}

// Folder settings

void TFormMainDec2019::FolderSettingsPage(bool fill, TObject* Sender) {
    if (fill) {
        if (Sender == this)
            TryToSetOnClickOrChange(*this, *Pager->AdvPages(mp_folder_settings),
                                    TNotifyEvent(this, &TFormMainDec2019::FolderSettingsChange));
        // A negative answer from ToolOfFolderBox marks a box that belongs to no tool. Such a box
        // is told apart by its index: 0 is the settings folder, 6 the texts, and what remains is
        // the downloads folder. The store below uses the same chain, and the two must stay in
        // step.
        for (std::size_t box = 0; box < kFolderBoxCount; ++box) {
            const std::int32_t tool = ToolOfFolderBox(box);
            UnicodeString folder;
            if (tool >= 0)
                folder = GetDefaultFolder(tool);
            else if (box == 0)
                folder = Global_user_ReadWrite_folder;
            else if (box == 6)
                folder = GetDefaultTextFolder();
            else
                folder = GetDownloadMediaFolder();
            FolderBoxes[box]->SetText(folder);
        }
        WhichFilesBox->SetText(GetDefaultTextSpecs());
        return;
    }
    // Every box is stored at each call, whichever one changed. The setters stand left of ||, since
    // written the other way round the first change would keep all later folders from being stored.
    bool changed = false;
    for (std::size_t box = 0; box < kFolderBoxCount; ++box) {
        const UnicodeString folder = FolderBoxes[box]->Text();
        // A box that names no existing folder keeps the folder stored.
        if (folder.empty() || !DirectoryExists(folder))
            continue;
        const std::int32_t tool = ToolOfFolderBox(box);
        if (tool >= 0)
            changed = SetDefaultFolder(tool, folder.c_str()) || changed;
        else if (box == 0)
            changed = SetUserReadWriteFolder(folder.c_str()) || changed;
        else if (box == 6)
            changed = SetDefaultTextFolder(folder.c_str()) || changed;
        else
            changed = SetDownloadMediaFolder(folder.c_str()) || changed;
    }
    // The box is rewritten only when trimming altered the text. A change event raised by SetText
    // therefore finds nothing left to trim, and the rewriting cannot go on in a circle.
    const UnicodeString spec = Trim(WhichFilesBox->Text());
    if (WhichFilesBox->Text() != spec)
        WhichFilesBox->SetText(spec);
    // A text that is no file specification, such as one half typed, leaves the stored one in
    // place.
    if (IsTextFileSpec(spec))
        changed = SetDefaultTextSpecs(spec.c_str()) || changed;
    TellToolsIfChanged(changed);
}

void TFormMainDec2019::FolderSettingsChange(TObject* Sender) {
    TransferPage(mp_folder_settings, false, Sender);
}

// Called when editing of a box ends. The steps depend on their order: the folder is created if the
// user agrees, then the settings move there if it is box 0, and last the page is stored.
void TFormMainDec2019::FolderBoxExit(std::size_t box) {
    if (Global_BusySetting_Components || box >= kFolderBoxCount)
        return;
    const UnicodeString folder = FolderBoxes[box]->Text();
    // Creation comes first because both the move of the settings and the store require an existing
    // folder. If the user declines, the folder stays missing and the one stored before is kept.
    if (AsksToCreateFolder(folder, DirectoryExists(folder)) &&
        Kvane_error_dlgs_1::OKtoCreateDir(this, folder))
        ForceDirectories(folder);
    // Nothing is copied when the box still names the settings folder in use, so merely passing
    // through the box has no effect.
    if (box == 0 && !folder.empty() && !SameFolderText(folder, Global_user_ReadWrite_folder) &&
        DirectoryExists(folder)) {
        // The files are copied before the global folder changes, so from the moment it names the
        // new place the settings files have been sent there.
        CopySettingsFolder(ProgramFolder(), ExcludeTrailingPathDelimiter(folder));
        // The settings are kept there from now on ("save all settings"
        // writes there). Only on leaving the box: while a path is typed, its
        // first parts name existing folders too.
        Global_user_ReadWrite_folder = ExcludeTrailingPathDelimiter(folder);
    }
    TransferPage(mp_folder_settings, false, FolderBoxes[box]);
}

// Language settings

void TFormMainDec2019::ShowLanguageDetails() {
    // The controls' own events store nothing until all of them show the
    // language.
    TBusyFilling busy;
    // The details come from the current language, so the caller must have made the new language
    // current before this runs.
    Tfixed_lang_details32 details{};
    GetCurrentLanguageDetails(details);
    WordCharactersBox->SetText(
        KNFormattedWorkStringToReadableString(FixedWideText(details.allowable_middle_letters), 10));
    AllowAtStartCheck->SetChecked(details.allow_middles_at_left != 0);
    AllowAtEndCheck->SetChecked(details.allow_middles_at_right != 0);
    // The box and the record say opposite things: the box says hyphens are allowed, the field that
    // they break a word. A field of 0 therefore ticks the box, and LanguageSettingsPage turns it
    // round again when storing.
    HyphensCheck->SetChecked(details.hyphen_breaks_word == 0);
    FontSizeBox->SetValue(details.new_win_font.fontsize);
    std::vector<UnicodeString> fonts;
    // A character set without a font list leaves fonts empty. The list box is then empty too, and
    // ChooseLanguageFont has just the stored name and the desktop's family to go by.
    if (const TStringList* list = FontListOfSlot(FontCharsetSlot(details.new_win_font.charset))) {
        for (int i = 0; i < list->Count(); ++i)
            fonts.push_back((*list)[i]);
    }
    TStringList& items = FontList->Items();
    items.Clear();
    for (const UnicodeString& font : fonts)
        items.Add(font);
    // The font shown is settled after the list is filled, because its place is looked up there. A
    // name the list lacks selects nothing.
    const UnicodeString shown =
        ChooseLanguageFont(FixedWideText(details.new_win_font.fontname), DesktopFontFamily(), fonts);
    FontList->SetItemIndex(items.IndexOf(shown));
    // The caption is more than a sample: it is where LanguageSettingsPage reads the font name to
    // store. A font missing from the list is thus still kept, although no item is selected.
    FontSampleLabel->SetCaption(shown);
    TFont font = FontSampleLabel->Font();
    font.Name = shown;
    font.Size = details.new_win_font.fontsize;
    FontSampleLabel->SetFont(font);
    // The font name goes into the second panel, so a status bar with fewer than two is left alone.
    if (StatusBar != nullptr && StatusBar->Panels().size() > 1)
        StatusBar->Panels()[1].Text = shown;
}

void TFormMainDec2019::LanguageSettingsPage(bool fill, TObject* Sender) {
    if (fill) {
        if (Sender == this)
            TryToSetOnClickOrChange(*this, *Pager->AdvPages(mp_language_settings),
                                    TNotifyEvent(this, &TFormMainDec2019::LanguageSettingsChange));
        // This raises the busy guard inside the one PagerChange holds. The inner guard puts back
        // true, so the controls set below are still protected.
        ShowLanguageDetails();
        TTextsett_rec32 settings{};
        GetTextSettings(settings);
        SINumbersCheck->SetChecked(settings.handle_International_System_of_Units_numbers != 0);
        NumbersCheck->SetChecked(settings.numbers_included != 0);
        for (std::size_t i = 0; i < kTextMarkerCount; ++i)
            TextMarkerBoxes[i]->SetText(TextMarkerShown(settings.standard_markers, i));
        return;
    }
    // The stored record is read first so that fields without a control on this page survive. The
    // language part is a reference into the same record, so the single SetTextSettings at the end
    // stores the text settings and the language details together.
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    Tfixed_lang_details32& language = settings.language_info;
    SetFixedWideText(language.new_win_font.fontname, FontSampleLabel->Caption());
    language.new_win_font.fontsize = static_cast<std::uint8_t>(FontSizeBox->Value());
    settings.handle_International_System_of_Units_numbers = SINumbersCheck->Checked() ? 1 : 0;
    language.hyphen_breaks_word = HyphensCheck->Checked() ? 0 : 1;
    settings.numbers_included = NumbersCheck->Checked() ? 1 : 0;
    std::array<UnicodeString, kTextMarkerCount> markers;
    // The texts are collected from all the boxes first, because StoreTextMarkers takes the whole
    // set at once.
    for (std::size_t i = 0; i < kTextMarkerCount; ++i)
        markers[i] = TextMarkerBoxes[i]->Text();
    StoreTextMarkers(markers, settings.standard_markers);
    SetFixedWideText(language.allowable_middle_letters, WordCharactersToStore(WordCharactersBox->Text()));
    language.allow_middles_at_left = AllowAtStartCheck->Checked() ? 1 : 0;
    language.allow_middles_at_right = AllowAtEndCheck->Checked() ? 1 : 0;
    TellToolsIfChanged(SetTextSettings(settings));
}

// The index order is that of the captions in BuildLanguagePage, from sentence start at 0 to
// section end at 7.
void TFormMainDec2019::ShowTextMarkers(const std::array<UnicodeString, 8>& markers) {
    for (std::size_t i = 0; i < kTextMarkerCount; ++i)
        TextMarkerBoxes[i]->SetText(markers[i]);
}

void TFormMainDec2019::LanguageSettingsChange(TObject* Sender) {
    TransferPage(mp_language_settings, false, Sender);
}

// The label must have its new caption before the page is stored, since the store reads the font
// name from there and not from the list. Index -1, no selection, changes nothing.
void TFormMainDec2019::FontListClick(TObject* Sender) {
    const int index = FontList->ItemIndex();
    if (index < 0)
        return;
    const UnicodeString name = FontList->Items()[index];
    FontSampleLabel->SetCaption(name);
    TFont font = FontSampleLabel->Font();
    font.Name = name;
    FontSampleLabel->SetFont(font);
    TransferPage(mp_language_settings, false, Sender);
}

// During a fill this still updates the sample, but TransferPage drops the store, so setting the
// size box from the settings does not write them back.
void TFormMainDec2019::FontSizeChange(TObject* Sender) {
    TFont font = FontSampleLabel->Font();
    font.Size = FontSizeBox->Value();
    FontSampleLabel->SetFont(font);
    TransferPage(mp_language_settings, false, Sender);
}

// Refreshes the page for the language just chosen and then stores it. The refresh has to come
// first: until then the boxes hold the previous language's details, which would be stored as the
// new one's.
void TFormMainDec2019::LanguageChosenOnPage() {
    // A page never shown has nothing in its boxes to store yet.
    if (!pages_shown_[mp_language_settings]) {
        // The guard ends with this block, before the store below. Were it still up, TransferPage
        // would drop that store.
        TBusyFilling busy;
        pages_shown_[mp_language_settings] = true;
        // This is the page's first fill, so the form is passed as Sender to have the change
        // handlers attached as PagerChange would.
        TransferPage(mp_language_settings, true, this);
    } else {
        ShowLanguageDetails();
    }
    TransferPage(mp_language_settings, false, LanguageBox);
    // The status bar names the language the suite now works in, whoever
    // chose it (this page or a tool's "Change language").
    ShowSuiteLanguageInStatusBar();
}

// Print settings

void TFormMainDec2019::BuildPrintPage() {
    TAdvOfficePage* page = Pager->AdvPages(mp_print_settings);
    // Each group gets exactly two items, and their order has a meaning: PrintSettingsPage takes
    // index 1 as monochrome, centimetres or landscape.
    const auto radio = [&](const char16_t* name, int top, const char16_t* caption, const char16_t* first,
                           const char16_t* second) {
        auto* group = PlaceControl<TElRadioGroup>(page, this, name, 8, top, 200, 70);
        group->SetCaption(caption);
        group->Items().Add(first);
        group->Items().Add(second);
        return group;
    };
    PrintColourGroup = radio(u"RadioGroupColour", 8, u"", u"colour", u"monochrome");
    PrintUnitsGroup = radio(u"RadioGroupUnits", 84, u"Units", u"inches", u"centimetres");
    PrintOrientationGroup = radio(u"RadioGroupOrientation", 160, u"Orientation", u"portrait", u"landscape");
    // Each box says which line of the page it shows; the texts stop short
    // of the page panel beside them.
    HeaderShowCheck = PlaceControl<TCheckBox>(page, this, u"CheckBoxHeader", 8, 240, 76, 22);
    HeaderShowCheck->SetCaption(u"header");
    // The box ends at 86 + 138 = 224, and the page panel starts at 230.
    HeaderBox = PlaceControl<TEdit>(page, this, u"EditHeader", 86, 240, 138, 24);
    FooterShowCheck = PlaceControl<TCheckBox>(page, this, u"CheckBoxFooter", 8, 270, 76, 22);
    FooterShowCheck->SetCaption(u"footer");
    FooterBox = PlaceControl<TEdit>(page, this, u"EditFooter", 86, 270, 138, 24);
    MarginsLabel = PlaceControl<TLabel>(page, this, u"LabelMargins", 8, 300, 220, 40);
    // Three nested controls: the area available, the paper inside it, and the margin handles that
    // cover the paper. The first paper size is just a start, centred with (500 - 450) / 2 = 25 and
    // (400 - 300) / 2 = 50, until DrawPrintPreview sets the bounds from the real paper size.
    PrintPageGroup = PlaceControl<TPanel>(page, this, u"PanelPage", 230, 8, 500, 400);
    PrintPreview = PlaceControl<TPanel>(PrintPageGroup, this, u"PanelPaper", 25, 50, 450, 300);
    PrintMargins = PlaceControl<TNotepadGrabPanel>(PrintPreview, this, u"NotepadGrabPanel", 0, 0, 450, 300);
    PrintMargins->SetOnStateMargins(TStateMarginsEvent(this, &TFormMainDec2019::PrintMarginsMoved));
}

void TFormMainDec2019::PrintSettingsPage(bool fill, TObject* Sender) {
    // Read for both directions: a fill shows these values, and a store changes the fields that
    // have controls while the others, the margins among them, go back as they were.
    TKNPrintIniPreferences prefs{};
    GetPrinterPrefs(prefs);
    if (fill) {
        if (Sender == this)
            TryToSetOnClickOrChange(*this, *Pager->AdvPages(mp_print_settings),
                                    TNotifyEvent(this, &TFormMainDec2019::PrintSettingsChange));
        PrintMargins->SetComponentStyle(Global_TMSStyle);
        PrintColourGroup->SetItemIndex(prefs.monochrome != 0 ? 1 : 0);
        PrintUnitsGroup->SetItemIndex(prefs.units == sm_centimetres ? 1 : 0);
        PrintOrientationGroup->SetItemIndex(prefs.orientation == poLandscape ? 1 : 0);
        HeaderShowCheck->SetChecked(prefs.HeaderWanted != 0);
        FooterShowCheck->SetChecked(prefs.FooterWanted != 0);
        HeaderBox->SetText(FixedWideText(prefs.Header));
        FooterBox->SetText(FixedWideText(prefs.Footer));
        DrawPrintPreview();
        return;
    }
    // Anything but index 1 counts as the first choice, so a group with nothing selected stores
    // colour, inches or portrait.
    prefs.monochrome = PrintColourGroup->ItemIndex() == 1 ? 1 : 0;
    prefs.units = PrintUnitsGroup->ItemIndex() == 1 ? sm_centimetres : sm_inches;
    prefs.orientation = PrintOrientationGroup->ItemIndex() == 1 ? poLandscape : poPortrait;
    prefs.HeaderWanted = HeaderShowCheck->Checked() ? 1 : 0;
    prefs.FooterWanted = FooterShowCheck->Checked() ? 1 : 0;
    // Header and footer are stored with 80 characters at most. The box keeps the longer text on
    // screen until the page is filled again.
    SetFixedWideText(prefs.Header, HeaderBox->Text().substr(0, 80));
    SetFixedWideText(prefs.Footer, FooterBox->Text().substr(0, 80));
    // The organiser works on its own copy of the preferences, and the preview is drawn from that
    // copy. Changes must therefore reach it before the redraw below, or the preview would show the
    // former units and colour.
    if (SetPrinterPrefs(prefs)) {
        // The organiser keeps its margins: they change by dragging only.
        TKNPrintIniPreferences& organised = fPrinterOrganiser->IniPreferences;
        organised.monochrome = prefs.monochrome;
        organised.units = prefs.units;
        organised.HeaderWanted = prefs.HeaderWanted;
        organised.FooterWanted = prefs.FooterWanted;
        std::copy(std::begin(prefs.Header), std::end(prefs.Header), std::begin(organised.Header));
        std::copy(std::begin(prefs.Footer), std::end(prefs.Footer), std::begin(organised.Footer));
        fPrinterOrganiser->SetOrientation(static_cast<TPrinterOrientation>(prefs.orientation));
        TellToolsIfChanged(true);
    }
    DrawPrintPreview();
}

void TFormMainDec2019::PrintSettingsChange(TObject* Sender) {
    TransferPage(mp_print_settings, false, Sender);
}

void TFormMainDec2019::DrawPrintPreview() {
    // Both tests are needed: the flag says the pager allowed the move to this page, and the second
    // keeps a store made from another page, as when everything is saved, from drawing a preview
    // nobody sees.
    if (!AllowRedrawPrintView || ActivePage() != mp_print_settings)
        return;
    const TKNPrintIniPreferences& prefs = fPrinterOrganiser->IniPreferences;
    const TPapersize_rec paper = fPrinterOrganiser->prec.current_papersize;
    // The paper's bounds follow from its size in millimetres and the room in the group, so they
    // are worked out again at each redraw, as the paper may have changed.
    const TRect rect =
        PrintPreviewRect(PrintPageGroup->Width(), PrintPageGroup->Height(), paper.MMwidth, paper.MMheight);
    PrintPreview->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
    PrintMargins->SetMonochrome(prefs.monochrome != 0);
    PrintMargins->SetParentControl(PrintPreview);
    // Margins are kept in inches whatever unit the user chose. The unit affects the label's text,
    // not the values handed to the margin panel.
    TPrintMarginInches margins{};
    std::copy(std::begin(prefs.MarginInches), std::end(prefs.MarginInches), margins.begin());
    PrintMargins->SetToMargins(margins, paper.MMwidth, paper.MMheight);
    MarginsLabel->SetCaption(MarginsLabelText(margins, prefs.units == sm_centimetres));
}

// Called when the user drags a margin. The preview's size in pixels and the paper's in millimetres
// give the scale by which the dragged rectangle becomes margins in inches.
void TFormMainDec2019::PrintMarginsMoved(TObject*, TRect printable) {
    const TPapersize_rec shown = fPrinterOrganiser->prec.current_papersize;
    const TPrintMarginInches margins = MarginsFromPreview(
        printable, PrintPreview->Width(), PrintPreview->Height(), shown.MMwidth, shown.MMheight);
    const auto units = static_cast<TScreenMeasurementUnits>(fPrinterOrganiser->IniPreferences.units);
    // The organiser works the new margins into its printer record first, and that record is what
    // SetPrinterRec stores. In the reverse order the former margins would be stored.
    fPrinterOrganiser->SetPrinterSizesToMargins(margins, units);
    SetPrinterRec(fPrinterOrganiser->prec);
    MarginsLabel->SetCaption(MarginsLabelText(margins, units == sm_centimetres));
}

// About

void TFormMainDec2019::AboutPage(bool fill, TObject* Sender) {
    // The page only informs, so a store, for instance from StoreShownPages, has nothing to do.
    if (!fill)
        return;
    if (Sender == this) {
        UnicodeString user;
        try {
            user = Registry_Current_User();
        } catch (const std::exception&) {
            // The system gives no name: the line stays without one.
        }
        UserLabel->SetCaption(u"PC User: " + user);
    }
    AboutVersionLabel->SetCaption(VersionLabelText(this_version_));
    // The figures are those of the moment of the fill. Coming back to the page does not renew
    // them, because PagerChange skips a page already shown that has no tool; RefillPage does. When
    // the system gives no answer, question marks are shown.
    const std::optional<TGlobalMemory> memory = GetGlobalMemory();
    const TMemoryTexts texts =
        memory ? MemoryTexts(memory->TotalPhys, memory->AvailPhys) : TMemoryTexts{u"?", u"?", u"?"};
    RamLabel->SetCaption(u"RAM: " + texts.ram);
    FreeLabel->SetCaption(u"Free: " + texts.free);
    UsedLabel->SetCaption(u"Used: " + texts.used);
}

// Buttons

void TFormMainDec2019::AdvancedSettingsClick(TObject*) {
    // The pointer is kept so that SaveAllSettingsClick can pass the window on and have its
    // settings saved too.
    TFormKorvaneAdvancedSettings* window = EnsureAdvancedSettings(*this);
    advanced_settings_ = window;
    window->Show();
}

void TFormMainDec2019::FileAssociationsClick(TObject*) {
    // Made at the first click and kept by the form, so later clicks show the same window again.
    if (!file_associations_)
        file_associations_ = std::make_unique<TFormFileAssociations>(nullptr);
    file_associations_->ShowModal();
}

// The tools are told after the files are written, and not at all when the defaults file could not
// be.
void TFormMainDec2019::SaveAllSettingsClick(TObject*) {
    if (!WriteAllSettings(*this, true, advanced_settings_))
        return;
    TControllerHub::BroadcastToolCommand(233);
}

// Gathers everything before writing: first the advanced window's settings, then the shown pages,
// then the files. With report_saved false the messages of success are left out, but failures are
// still shown. The result is false only when the defaults file fails; a failure with the language
// choices is reported and still gives true.
bool WriteAllSettings(TFormMainDec2019& form, bool report_saved, TForm* advanced_made_here) {
    // The window exists when its button or a tool's command made it.
    TForm* made = form.AdvancedSettingsWindow ? form.AdvancedSettingsWindow() : nullptr;
    // The form's own answer comes first, and the window the caller knows of is the fallback. With
    // neither, the cast below gives null and that step is skipped.
    if (made == nullptr)
        made = advanced_made_here;
    if (auto* advanced = dynamic_cast<TFormKorvaneAdvancedSettings*>(made))
        advanced->SaveAllSettings();
    // This must come before the files are written, since what the controls hold reaches the
    // settings here.
    form.StoreShownPages();
    const UnicodeString folder = Global_user_ReadWrite_folder;
    WriteSettingsFolderInfo(FilenameForSettingsFolderInfo(), folder, RunningFromUSBStick());
    UnicodeString ini = IncludeTrailingPathDelimiter(folder) + kControllerIniName;
    try {
        ReadOrWriteSettingsIni(ini, false);
    } catch (const std::exception&) {
        Kvane_error_dlgs_1::FailedToSave(ini);
        return false;
    }
    // The current language's details are first taken into the list of languages, and it is the
    // list that is saved. When they are not taken, the choices file is left untouched.
    Tfixed_lang_details32 current{};
    GetCurrentLanguageDetails(current);
    if (TakeCurrentLanguageDetails(LinguasKvane, current)) {
        const UnicodeString choices = LanguageChoicesFile(folder);
        if (!LinguasKvane.SavedToFile(choices))
            Kvane_error_dlgs_1::FailedToSave(choices);
        else if (report_saved)
            Kvane_error_dlgs_1::SavedOK(&form, choices);
    }
    if (report_saved)
        Kvane_error_dlgs_1::SavedOK(&form, Format(u"defaults file %s", {ini}));
    return true;
}

void SaveSettingsAtClose(TFormMainDec2019& form, TForm* advanced_made_here) {
    // Before the settings folder is known there is nowhere to keep them.
    const UnicodeString folder = Global_user_ReadWrite_folder;
    if (folder.empty() || !DirectoryExists(folder))
        return;
    // Success is not reported here, so closing waits for a message only when a file could not be
    // saved.
    WriteAllSettings(form, false, advanced_made_here);
}

} // namespace kn
