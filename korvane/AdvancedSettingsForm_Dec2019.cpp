/*
 * Builds the advanced settings window in code and moves values between its controls and the stored
 * settings. Each page has one routine: called with load true it fills the controls, with false it
 * stores them, and change events call it with false. Global_BusySetting_Components is raised while
 * code fills controls, so that the events this raises store nothing. pages_shown_ governs which
 * pages get loaded and which ones SaveAllSettings stores. The main window reaches all this through
 * AttachAdvancedSettings, which creates the window at the first command that names one of its
 * pages.
 */
#include "korvane/AdvancedSettingsForm_Dec2019.h"

#include "components/styledlist/user_and_system_utils.h"
#include "core/shell/ToolPagesU.h"
#include "core/shell/ui/generalInput_dlgU_ui.h"
#include "engine_api/engine_api.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack3/file_editing.h"
#include "genpack3/korvane_filenamesU.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "genpack3/ui/recursive_utils.h"
#include "korvane/AdvancedSettingsForm_Dec2019_place.h"
#include "korvane/FormMainDec2019.h"
#include "korvane/FormMainDec2019_logic.h"
#include "korvane/Korvane_file_chooseU.h"
#include "korvane/MovingWindowPlotF.h"
#include "korvane/Selbetw.h"
#include "korvane/SelectMediaTagsU.h"
#include "korvane/Select_IN_EX_EntitityTagsU.h"
#include "korvane/Selwithn.h"
#include "korvane/mutual_info_choicesF.h"
#include "korvane/script_processingU.h"
#include "korvane/unicode_name_ranges.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/fit_to_text.h"
#include "platform/win/programs.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "tindral/frame/TimelineSettingsF.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <filesystem>
#include <memory>

namespace kn {
namespace {

// Both are empty unless SetAdvancedSettingsRestartSeams fills them; an empty one lets the real
// restart or quit go ahead.
TRestartProgram g_restart;
TEndApplication g_end_application;

// The standard form of a restart: the program with no arguments, never
// through a shell.
void RestartOwnProgram(const UnicodeString& program) {
    if (g_restart) {
        g_restart(program);
        return;
    }
    StartProgram(program, {});
}

// quit asks the event loop to finish and then returns, so code after this call still runs.
void EndApplication() {
    if (g_end_application) {
        g_end_application();
        return;
    }
    QApplication::quit();
}

using advanced_settings::Place;
using advanced_settings::PlaceButton;

constexpr std::int32_t kComputeTimelinesTag = 58;
constexpr std::int32_t kRestoreDefaultsHelp = 1380;
constexpr std::int32_t kRestoreColoursHelp = 1260;
constexpr std::int32_t kSpinMax = 999'999'999;

// The spin edits' order against the collocate script settings' fields.
std::array<std::int32_t*, 10> CollocFields(TCollocateScriptSettings& s) {
    // The pointers lead into the caller's struct and are good only while it lives. The order must
    // match kCollocSpinCaptions, since both are paired with the spin edits by index: entry 0 is
    // max_wordlength and the caption for the maximum length.
    return {&s.max_wordlength,
            &s.min_wordlength,
            &s.max_wordfreq,
            &s.min_wordfreq,
            &s.max_N_files,
            &s.min_N_Files,
            &s.max_collocate_list_total,
            &s.min_collocate_list_total,
            &s.max_collocate_total_column,
            &s.min_collocate_total_column};
}

const std::array<const char16_t*, 10> kCollocSpinCaptions = {
    u"devodore max. length", u"devodore min. length", u"devodore max. freq.",    u"devodore min. freq.",
    u"devodore max. files",  u"devodore min. files",  u"max. in collocate-list", u"min. in collocate-list",
    u"max. total column",    u"min. total column"};

// The Script page's memo and bar as the runner's report.
class TScriptPageSink : public TScriptReportSink {
public:
    // Keeps references, so the memo and the bar must outlive the sink; the Run handler makes it as
    // a local for one run.
    TScriptPageSink(TMemo& memo, TAdvProgressBar& bar) : memo_(memo), bar_(bar) {}
    void Clear() override { memo_.Lines().Clear(); }
    void AddLine(const UnicodeString& line) override { memo_.Lines().Add(line); }
    void SetBarPosition(std::int32_t position) override {
        // Yields on every report, even one that leaves the bar where it is.
        MyYieldProcess();
        if (bar_.Position() != position)
            bar_.SetPosition(position);
    }

private:
    TMemo& memo_;
    TAdvProgressBar& bar_;
};

// The Run handler writes this record and the Script page's load reads it, so both must take the
// path from here.
UnicodeString LastScriptFileRecord() {
    return IncludeTrailingPathDelimiter(Global_user_ReadWrite_folder) + u"last_scriptfile.txt";
}

} // namespace

void SetAdvancedSettingsRestartSeams(TRestartProgram restart, TEndApplication end_application) {
    g_restart = std::move(restart);
    g_end_application = std::move(end_application);
}

TFormKorvaneAdvancedSettings::TFormKorvaneAdvancedSettings(TComponent* owner)
    : TTMSStyleableRepositoryForm(owner) {
    // BuildPages has to come before DoCreate, because DoCreateStuff uses the controls without
    // checking that they exist.
    SetCaption(u"Advanced Settings");
    BuildPages();
    DoCreate();
    // Laid out for one font: each page shown makes room for its captions at
    // the font it is shown in.
    KeepPagesFittedToText(*MainPager);
}

TFormKorvaneAdvancedSettings::~TFormKorvaneAdvancedSettings() = default;

// Pagers are made before their pages and pages before their contents, since each is the parent of
// the next. The Build routines create controls and attach some handlers; the stored values arrive
// later, from the page routines.
void TFormKorvaneAdvancedSettings::BuildPages() {
    SetBounds(0, 0, 900, 640);
    MainPager = Place<TKNAdvOfficePager>(this, 0, 0, 900, 590);
    // The loop index becomes the page number, so the captions, the amp_ constants and the table in
    // RunMainPageRoutine must share one order.
    for (std::int32_t i = 0; i < kAdvancedMainPages; ++i) {
        MainPages[i] = new TAdvOfficePage(MainPager);
        MainPages[i]->SetCaption(kAdvancedMainPageCaptions[i]);
        MainPager->AddAdvPage(MainPages[i]);
    }
    AdvancedPager = Place<TKNAdvOfficePager>(MainPages[amp_advanced], 0, 0, 880, 540);
    for (std::int32_t i = 0; i < kAdvancedSubPages; ++i) {
        SubPages[i] = new TAdvOfficePage(AdvancedPager);
        SubPages[i]->SetCaption(kAdvancedSubPageCaptions[i]);
        AdvancedPager->AddAdvPage(SubPages[i]);
    }
    Place<TLabel>(MainPages[amp_characters], 8, 12, 100, 18)->SetCaption(u"Unicode block");
    ComboBoxUnicodeBlocks = Place<TComboBox>(MainPages[amp_characters], 112, 8, 300, 24);
    ButtonClose = PlaceButton(this, u"Close", 700, 600);
    ButtonClose->SetOnClick(TNotifyEvent(this, &TFormKorvaneAdvancedSettings::ButtonCloseClick));
    BuildHelpPage(MainPages[amp_help]);
    CheckBoxPreparsed = Place<TCheckBox>(MainPages[amp_media], 8, 60, 400, 24);
    CheckBoxPreparsed->SetCaption(u"allow Korvane to save text file copies");
    BuildTextDatesPage(MainPages[amp_text_dates]);
    BuildScriptPage(MainPages[amp_script]);
    BuildRestorePage(SubPages[asp_restore]);
    BuildMenusPage(SubPages[asp_menus]);
    BuildTextConversionPage(SubPages[asp_text_conversion]);
    BuildKeyboardPage(SubPages[asp_keyboard]);
    BuildVariousPage(SubPages[asp_various]);
    BuildCachePage(SubPages[asp_cache]);
    BuildClipboardPage(SubPages[asp_clipboard]);
    BuildCharactersPage(MainPages[amp_characters]);
    BuildColoursPage(MainPages[amp_colours]);
    BuildListsPage(MainPages[amp_lists]);
    BuildIndexPage(MainPages[amp_index]);
    BuildTagsPage(MainPages[amp_tags]);
    PopupMenuContextHelp = new TPopupMenu(this);
    auto* item = new TMenuItem(PopupMenuContextHelp);
    item->SetCaption(u"Context help");
    item->SetOnClick(TNotifyEvent(this, &TFormKorvaneAdvancedSettings::ContextHelpClick));
    PopupMenuContextHelp->Items()->Add(item);
    // The pager handlers are attached after every page has been added, so nothing done while
    // building can set off a page load.
    MainPager->OnChanging =
        TMethodEvent<TObject*, int, bool&>(this, &TFormKorvaneAdvancedSettings::PagerChanging);
    AdvancedPager->OnChanging = MainPager->OnChanging;
    MainPager->OnChange = TNotifyEvent(this, &TFormKorvaneAdvancedSettings::MainPagerChange);
    AdvancedPager->OnChange = TNotifyEvent(this, &TFormKorvaneAdvancedSettings::AdvancedPagerChange);
}

void TFormKorvaneAdvancedSettings::BuildHelpPage(TWinControl* page) {
    Place<TLabel>(page, 8, 12, 60, 18)->SetCaption(u"log file");
    EditLogFilename = Place<TEdit>(page, 72, 8, 436, 24);
    CheckBoxLogging = Place<TCheckBox>(page, 520, 8, 120, 24);
    CheckBoxLogging->SetCaption(u"Activated");
    CheckBoxLogging->SetOnClick(TNotifyEvent(this, &TFormKorvaneAdvancedSettings::CheckBoxLoggingClick));
    // This group gets its click handler when the page loads, not here. The order of its items
    // matters: HelpPageSettings stores the item index itself as the access mode, 0 for the local
    // file and 1 for the URL.
    RadioGroupHelpAccess = Place<TRadioGroup>(page, 8, 40, 300, 80);
    RadioGroupHelpAccess->SetCaption(u"Help system access");
    RadioGroupHelpAccess->Items().Add(u"help file on this computer (default)");
    RadioGroupHelpAccess->Items().Add(u"URL");
    ButtonRefreshLog = PlaceButton(page, u"Refresh", 320, 40);
    ButtonRefreshLog->SetOnClick(TNotifyEvent(this, &TFormKorvaneAdvancedSettings::ButtonRefreshLogClick));
    MemoLog = Place<TMemo>(page, 8, 130, 860, 380);
    MemoLog->SetReadOnly(true);
}

// The three settings controls get their change handler when TextDatesPageSettings loads the page,
// which is also when the combo is filled.
void TFormKorvaneAdvancedSettings::BuildTextDatesPage(TWinControl* page) {
    CheckBoxComputeTimelines = Place<TCheckBox>(page, 8, 8, 300, 24);
    CheckBoxComputeTimelines->SetCaption(u"Compute timelines");
    Place<TLabel>(page, 8, 44, 70, 18)->SetCaption(u"delicacy");
    ComboBoxDelicacy = Place<TComboBox>(page, 82, 40, 226, 24);
    CheckBoxRoundDates = Place<TCheckBox>(page, 8, 72, 300, 24);
    CheckBoxRoundDates->SetCaption(u"Round dates by delicacy in displays");
    ButtonShowFileChooser = PlaceButton(page, u"Show file chooser", 8, 104);
    ButtonShowFileChooser->SetOnClick(
        TNotifyEvent(this, &TFormKorvaneAdvancedSettings::ButtonShowFileChooserClick));
}

void TFormKorvaneAdvancedSettings::BuildScriptPage(TWinControl* page) {
    Place<TLabel>(page, 8, 12, 70, 18)->SetCaption(u"script file");
    AdvFileNameEditScript = Place<TEdit>(page, 82, 8, 426, 24);
    ButtonRunScript = PlaceButton(page, u"Run", 520, 8);
    ButtonRunScript->SetOnClick(
        TNotifyEvent(this, &TFormKorvaneAdvancedSettings::AdvGlowButtonRunScriptClick));
    ButtonEditScript = PlaceButton(page, u"Edit", 520, 40);
    ButtonEditScript->SetOnClick(TNotifyEvent(this, &TFormKorvaneAdvancedSettings::ButtonEditScriptClick));
    ButtonStopScript = PlaceButton(page, u"stop", 520, 72);
    ButtonStopScript->SetOnClick(
        TNotifyEvent(this, &TFormKorvaneAdvancedSettings::AdvGlowButtonScriptStopClick));
    ButtonMovingWindow = PlaceButton(page, u"Moving Window", 710, 8);
    ButtonMovingWindow->SetOnClick(
        TNotifyEvent(this, &TFormKorvaneAdvancedSettings::ButtonMovingWindowClick));
    ProgressBarScript = Place<TAdvProgressBar>(page, 8, 40, 500, 20);
    ScriptPager = Place<TKNAdvOfficePager>(page, 8, 110, 860, 420);
    // Results must stay the first page, because the Run handler brings it up by index 0.
    auto* results = new TAdvOfficePage(ScriptPager);
    results->SetCaption(u"Results");
    ScriptPager->AddAdvPage(results);
    auto* settings = new TAdvOfficePage(ScriptPager);
    settings->SetCaption(u"Settings");
    ScriptPager->AddAdvPage(settings);
    MemoScriptResults = Place<TMemo>(results, 0, 0, 850, 380);
    auto* group = Place<TGroupBox>(settings, 8, 8, 600, 360);
    group->SetCaption(u"Collocate script");
    for (std::size_t i = 0; i < CollocScriptSpins.size(); ++i) {
        // Two columns, maximum on the left and minimum on the right. For i = 5, column is 1 and
        // row is 2, so the label stands at 298, 144 and its spin edit at 298, 164.
        const int column = static_cast<int>(i % 2), row = static_cast<int>(i / 2);
        auto* label = Place<TLabel>(group, 8 + column * 290, 24 + row * 60, 200, 20);
        label->SetCaption(kCollocSpinCaptions[i]);
        CollocScriptSpins[i] = Place<TAdvSpinEdit>(group, 8 + column * 290, 44 + row * 60, 180, 24);
        CollocScriptSpins[i]->SetMinValue(1);
        CollocScriptSpins[i]->SetMaxValue(kSpinMax);
    }
    // Hidden from the start; the Run handler passes its address to RunToolScript as an integer.
    RichEdit1 = Place<TRichEdit>(page, 0, 0, 10, 10);
    RichEdit1->SetVisible(false);
}

void TFormKorvaneAdvancedSettings::BuildRestorePage(TWinControl* page) {
    ButtonRestoreDefaults = PlaceButton(page, u"Restore Factory Defaults", 8, 8);
    ButtonRestoreDefaults->SetOnClick(
        TNotifyEvent(this, &TFormKorvaneAdvancedSettings::ButtonRestoreDefaultsClick));
    ButtonRemoveLayouts = PlaceButton(page, u"Remove any customised layouts", 8, 44);
    ButtonRemoveLayouts->SetOnClick(
        TNotifyEvent(this, &TFormKorvaneAdvancedSettings::ButtonRemoveLayoutsClick));
    ButtonResetWarnings = PlaceButton(page, u"Reset warning messages", 8, 80);
    ButtonResetWarnings->SetOnClick(
        TNotifyEvent(this, &TFormKorvaneAdvancedSettings::ButtonResetWarningsClick));
    ButtonRestoreColours = PlaceButton(page, u"Restore default colours", 8, 116);
    ButtonRestoreColours->SetOnClick(
        TNotifyEvent(this, &TFormKorvaneAdvancedSettings::ButtonRestoreColoursClick));
}

// Runs once the controls exist. It sets their starting state, then opens on the tags page and
// loads that page directly instead of through the pager's event.
void TFormKorvaneAdvancedSettings::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    adding_menuitem_to_popups = false;
    editing_shortcut = false;
    LabelCharacterName->SetCaption(u"");
    ComboBoxUnicodeBlocks->Items().Assign(UnicodeBlockList());
    ComboBoxUnicodeBlocks->SetItemIndex(0);
    GroupBoxPlotting->SetVisible(true);
    GroupBoxMovingWindow->SetVisible(false);
    ButtonMovingWindow->SetVisible(false);
    TakeSystemProxy();
    // The temporary zip folder is kept as a full path.
    const UnicodeString zip_folder = GetTempZipFolder();
    // absolute resolves a relative path against the directory current at this moment, so a later
    // change of directory no longer moves the folder. An empty setting is left empty.
    if (!zip_folder.empty())
        SetTempZipFolder(
            UnicodeString(Utf8ToUtf16(std::filesystem::absolute(Utf16ToUtf8(zip_folder)).string())).c_str());
    // With the flag up, both page-change handlers return at once, so these two moves load nothing.
    // The tags page is therefore marked and loaded by hand below; the restore page needs neither,
    // as its routine does nothing.
    Global_BusySetting_Components = true;
    MainPager->SetActivePageIndex(amp_tags);
    AdvancedPager->SetActivePageIndex(asp_restore);
    Global_BusySetting_Components = false;
    pages_shown_.MarkMain(amp_tags);
    TagsPageSettings(true, this);
}

void TFormKorvaneAdvancedSettings::DoShowStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
}

void TFormKorvaneAdvancedSettings::DoActivateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoActivateStuff(Sender);
}

void TFormKorvaneAdvancedSettings::contextMenuEvent(QContextMenuEvent* event) {
    // Forgets the control of the previous menu, so a click that hits no control leaves null here
    // and not an old answer.
    help_control_ = nullptr;
    // Starts at the innermost widget under the pointer and climbs through its parents until one
    // belongs to a TControl. A plain Qt widget inside a component thus leads to that component.
    for (QWidget* widget = childAt(event->pos()); widget != nullptr && help_control_ == nullptr;
         widget = widget->parentWidget())
        help_control_ = dynamic_cast<TControl*>(ComponentOf(widget));
    PopupMenuContextHelp->Popup(this, event->globalPos());
}

void TFormKorvaneAdvancedSettings::ContextHelpClick(TObject*) {
    const std::int32_t context = TFormMainDec2019::ContextHelpFor(help_control_);
    // A context below 1 means there is no topic to open, and without a help procedure the click
    // does nothing.
    if (context >= 1 && Global_HelpProc)
        Global_HelpProc(context);
}

// Paging

void TFormKorvaneAdvancedSettings::PagerChanging(TObject*, int, bool& AllowChange) {
    // Refuses a page change while code is filling controls, so a page cannot be left half loaded.
    if (Global_BusySetting_Components)
        AllowChange = false;
}

void TFormKorvaneAdvancedSettings::MainPagerChange(TObject*) {
    if (Global_BusySetting_Components)
        return;
    const std::int32_t page = MainPager->ActivePageIndex();
    // Loading hangs on MarkMain's answer, not on every visit, because a reload would put stored
    // values over what the controls hold.
    if (pages_shown_.MarkMain(page))
        RunMainPageRoutine(page, true);
}

void TFormKorvaneAdvancedSettings::AdvancedPagerChange(TObject*) {
    if (Global_BusySetting_Components)
        return;
    const std::int32_t page = AdvancedPager->ActivePageIndex();
    // The sub-pages keep their own marks, separate from the main pages, since both sets of indexes
    // start at 0.
    if (pages_shown_.MarkSub(page))
        RunSubPageRoutine(page, true);
}

void TFormKorvaneAdvancedSettings::ShowMainPage(std::int32_t page) {
    MainPager->SetActivePageIndex(page);
}

void TFormKorvaneAdvancedSettings::RunMainPageRoutine(std::int32_t page, bool load) {
    using TRoutine = void (TFormKorvaneAdvancedSettings::*)(bool, TObject*);
    // Indexed by page number, so the order must follow the pages. An entry left out at the end
    // would still compile, but would be a null member pointer and fail when called.
    static constexpr std::array<TRoutine, kAdvancedMainPages> routines = {
        &TFormKorvaneAdvancedSettings::TagsPageSettings,
        &TFormKorvaneAdvancedSettings::ListsPageSettings,
        &TFormKorvaneAdvancedSettings::IndexPageSettings,
        &TFormKorvaneAdvancedSettings::AdvancedPageSetup,
        &TFormKorvaneAdvancedSettings::HelpPageSettings,
        &TFormKorvaneAdvancedSettings::MediaPageSettings,
        &TFormKorvaneAdvancedSettings::TextDatesPageSettings,
        &TFormKorvaneAdvancedSettings::ScriptPageSettings,
        &TFormKorvaneAdvancedSettings::CharactersPageSettings,
        &TFormKorvaneAdvancedSettings::ColoursPageSettings};
    // An index outside the table, such as -1 when no page is active, is ignored.
    if (page >= 0 && page < kAdvancedMainPages)
        (this->*routines[page])(load, this);
}

void TFormKorvaneAdvancedSettings::RunSubPageRoutine(std::int32_t page, bool load) {
    using TRoutine = void (TFormKorvaneAdvancedSettings::*)(bool, TObject*);
    // The same rule as for the main pages: one routine for each sub-page, in page order.
    static constexpr std::array<TRoutine, kAdvancedSubPages> routines = {
        &TFormKorvaneAdvancedSettings::RestorePageSettings,
        &TFormKorvaneAdvancedSettings::MenusPageSettings,
        &TFormKorvaneAdvancedSettings::TextConversionPageSettings,
        &TFormKorvaneAdvancedSettings::KeyboardPageSettings,
        &TFormKorvaneAdvancedSettings::VariousPageSettings,
        &TFormKorvaneAdvancedSettings::ProxyPageSettings,
        &TFormKorvaneAdvancedSettings::ClipboardPageSettings};
    if (page >= 0 && page < kAdvancedSubPages)
        (this->*routines[page])(load, this);
}

// Stores the pages that pages_shown_ lists instead of walking through them all. A page that was
// not loaded still has its controls' starting values, and storing those would overwrite the real
// settings.
void TFormKorvaneAdvancedSettings::SaveAllSettings() {
    for (const TAdvancedPagesShown::TPageRef& ref : pages_shown_.SaveOrder()) {
        if (ref.sub)
            RunSubPageRoutine(ref.index, false);
        else
            RunMainPageRoutine(ref.index, false);
    }
}

// The setters report whether the stored value really altered, so storing a page with the same
// values sends no command to the tools.
void TFormKorvaneAdvancedSettings::TellToolsIfChanged(bool changed) {
    if (changed)
        TControllerHub::BroadcastToolCommand(233);
}

// The restore buttons act at once; the page holds no setting.
void TFormKorvaneAdvancedSettings::RestorePageSettings(bool, TObject*) {}
// The check box of "Sound and Video" is bound to no setting.
void TFormKorvaneAdvancedSettings::MediaPageSettings(bool, TObject*) {}

// "Help"

void TFormKorvaneAdvancedSettings::HelpPageSettings(bool load, TObject*) {
    if (load) {
        // Raised before the handler is attached and the values are set. Otherwise setting the
        // radio group could call HelpPageChange and store a page that is only partly loaded.
        Global_BusySetting_Components = true;
        RadioGroupHelpAccess->SetOnClick(TNotifyEvent(this, &TFormKorvaneAdvancedSettings::HelpPageChange));
        EditLogFilename->SetText(HelpPageLogName(GetTheLogFilename(), Global_user_ReadWrite_folder));
        CheckBoxLogging->SetChecked(GetLogging());
        // Any mode other than 1 is shown as the first item, the local help file.
        RadioGroupHelpAccess->SetItemIndex(GetKNHelpAccessMode() == 1 ? 1 : 0);
        Global_BusySetting_Components = false;
        return;
    }
    if (Global_BusySetting_Components)
        return;
    const int index = RadioGroupHelpAccess->ItemIndex();
    // The index is -1 when nothing is chosen; then the stored mode stays as it is.
    if (index == 0 || index == 1)
        TellToolsIfChanged(SetKNHelpAccessMode(static_cast<std::uint8_t>(index)));
}

void TFormKorvaneAdvancedSettings::HelpPageChange(TObject* Sender) {
    HelpPageSettings(false, Sender);
}

void TFormKorvaneAdvancedSettings::CheckBoxLoggingClick(TObject*) {
    if (Global_BusySetting_Components)
        return;
    const UnicodeString name = Trim(EditLogFilename->Text());
    const bool on = SwitchRunLog(CheckBoxLogging->Checked(), name);
    // Covers two cases: the user cleared the box, or logging was asked for and did not start. In
    // the second the box must be cleared again to show the true state.
    if (!on) {
        if (CheckBoxLogging->Checked()) {
            // Unticking the box may raise its click event, and the flag stops this handler from
            // running a second time inside itself.
            Global_BusySetting_Components = true;
            CheckBoxLogging->SetChecked(false);
            Global_BusySetting_Components = false;
        }
        return;
    }
    // The question is asked only for a file that exists. Answering No, or having no such file,
    // leads to the else branch, which clears nothing and starts a section after whatever the log
    // holds.
    if (FileExists(name) &&
        ShowMessageBox(u"Korvane", Format(u"Clear %s?", {name}), mbYesNo, TMsgDlgIcon::Question) == mrYes) {
        ClearLogFile(name);
        StartNewLogSection(Compilation_DateAndTime());
    } else
        StartNewLogSection(Compilation_Date());
    AddToLogFile(ProgramFileName());
}

void TFormKorvaneAdvancedSettings::ButtonRefreshLogClick(TObject*) {
    const UnicodeString name = Trim(EditLogFilename->Text());
    // With no file of that name the memo keeps its earlier text.
    if (!FileExists(name))
        return;
    try {
        MemoLog->Lines().LoadFromFile(name);
    } catch (const std::exception&) {
        // A log being written by a tool may be unreadable for a moment.
    }
}

// "Text Dates"

void TFormKorvaneAdvancedSettings::TextDatesPageSettings(bool load, TObject*) {
    if (load) {
        Global_BusySetting_Components = true;
        const TNotifyEvent change(this, &TFormKorvaneAdvancedSettings::TextDatesChange);
        CheckBoxComputeTimelines->SetOnClick(change);
        ComboBoxDelicacy->SetOnChange(change);
        CheckBoxRoundDates->SetOnClick(change);
        CheckBoxComputeTimelines->SetChecked(GetCarryoutProcedureTagBoolean(kComputeTimelinesTag));
        FillTimelineBasisCombo(*ComboBoxDelicacy);
        CheckBoxRoundDates->SetChecked(GetTimeLinePlotBaseRounding());
        Global_BusySetting_Components = false;
        return;
    }
    if (Global_BusySetting_Components)
        return;
    bool changed = SetCarryoutProcedureTagBoolean(kComputeTimelinesTag, CheckBoxComputeTimelines->Checked());
    const std::int32_t basis = TimelineBasisOfItem(*ComboBoxDelicacy, ComboBoxDelicacy->ItemIndex());
    // A negative basis means the item stands for none, so nothing is stored for it. Here and below
    // the setter stands to the left of || on purpose: with changed first, a change already found
    // would short-circuit the call and the later setting would not be stored.
    if (basis >= 0)
        changed = SetTimeLinePlotBase(static_cast<std::uint8_t>(basis)) || changed;
    changed = SetTimeLinePlotBaseRounding(CheckBoxRoundDates->Checked()) || changed;
    TellToolsIfChanged(changed);
}

void TFormKorvaneAdvancedSettings::TextDatesChange(TObject* Sender) {
    TextDatesPageSettings(false, Sender);
}

void TFormKorvaneAdvancedSettings::ButtonShowFileChooserClick(TObject*) {
    // Filled in by EnsureAdvancedSettings; without it the button does nothing.
    if (ShowTextChooser)
        ShowTextChooser();
}

// "Script"

void TFormKorvaneAdvancedSettings::ScriptPageSettings(bool load, TObject*) {
    if (load) {
        Global_BusySetting_Components = true;
        ProgressBarScript->SetPosition(0);
        const TNotifyEvent change(this, &TFormKorvaneAdvancedSettings::AdvSpinEditCollocScriptChange);
        for (TAdvSpinEdit* spin : CollocScriptSpins)
            spin->SetOnChange(change);
        const UnicodeString last = OneLineContentsOfFile(LastScriptFileRecord());
        // With no record of a last script the edit keeps the text it has.
        if (!last.empty())
            AdvFileNameEditScript->SetText(last);
        ScriptFileFilter = u"Text files (*.txt)|*.txt|All files (*.*)|*.*|";
        TCollocateScriptSettings settings{};
        GetCollocateScriptSettings(settings);
        // fields points into the local settings, so the loop copies straight from the record just
        // fetched into the spin edits.
        const auto fields = CollocFields(settings);
        for (std::size_t i = 0; i < fields.size(); ++i)
            CollocScriptSpins[i]->SetValue(*fields[i]);
        Global_BusySetting_Components = false;
        return;
    }
    if (Global_BusySetting_Components)
        return;
    TCollocateScriptSettings settings{};
    // The stored record is fetched first, so a field without a spin edit keeps its value when the
    // whole record is written back.
    GetCollocateScriptSettings(settings);
    const auto fields = CollocFields(settings);
    for (std::size_t i = 0; i < fields.size(); ++i)
        *fields[i] = CollocScriptSpins[i]->Value();
    TellToolsIfChanged(SetCollocateScriptSettings(settings));
}

void TFormKorvaneAdvancedSettings::AdvSpinEditCollocScriptChange(TObject* Sender) {
    ScriptPageSettings(false, Sender);
}

void TFormKorvaneAdvancedSettings::AdvGlowButtonRunScriptClick(TObject*) {
    ProgressBarScript->SetPosition(0);
    const UnicodeString script = Trim(AdvFileNameEditScript->Text());
    // Turns down a second run while one is going on, an empty name and a file that does not exist.
    // Nothing has been recorded or disabled at this point, so returning needs no tidying up.
    if (script_running_ || script.empty() || !FileExists(script))
        return;
    // Recorded before the run, so the next load of the page offers this script even if it fails.
    SaveRecordOfLastfilenameIn(script, LastScriptFileRecord());
    ScriptPager->SetActivePageIndex(0);
    script_running_ = true;
    ButtonRunScript->SetEnabled(false);
    TScriptPageSink sink(*MemoScriptResults, *ProgressBarScript);
    // A standard exception ends up as a line in the results memo. Control then still reaches the
    // two lines that clear script_running_ and enable the button; without the catch, Run would
    // stay disabled.
    try {
        RunToolScript(script, sink, reinterpret_cast<std::intptr_t>(RichEdit1));
    } catch (const std::exception& e) {
        sink.AddLine(UnicodeString(Utf8ToUtf16(e.what())));
    }
    script_running_ = false;
    ButtonRunScript->SetEnabled(true);
}

void TFormKorvaneAdvancedSettings::AdvGlowButtonScriptStopClick(TObject*) {
    StopProcessing();
    // Added here at once, without waiting for the runner to come to an end.
    MemoScriptResults->Lines().Add(u"stopped");
}

void TFormKorvaneAdvancedSettings::ButtonEditScriptClick(TObject*) {
    TryToEdit(Handle(), Trim(AdvFileNameEditScript->Text()), Global_user_ReadWrite_folder);
}

void TFormKorvaneAdvancedSettings::ButtonMovingWindowClick(TObject*) {
    // Made at the first click and kept for later ones. It has no owner component, so the
    // unique_ptr is what deletes it along with this form.
    if (!moving_window_plot_)
        moving_window_plot_ = std::make_unique<TFormMovingWindowPlot>(nullptr);
    moving_window_plot_->Show();
    moving_window_plot_->OpenAPlot(u"");
}

void TFormKorvaneAdvancedSettings::ScriptProgressReportSignalled() {
    // The command that leads here carries no numbers, so the pair is fetched separately; it starts
    // as zeros and ScriptBarPosition turns it into a bar position.
    T2Longint pair{};
    GetTemp2Longint(pair);
    const std::int32_t position = ScriptBarPosition(pair.n1, pair.n2);
    if (ProgressBarScript->Position() != position)
        ProgressBarScript->SetPosition(position);
    MyYieldProcess();
}

// "Restore"

void TFormKorvaneAdvancedSettings::ButtonRestoreDefaultsClick(TObject*) {
    // Nothing has been touched yet, so refusing here leaves all settings as they were.
    if (!Kvane_error_dlgs_2::OKToDoX(this, u"restore the original defaults", kRestoreDefaultsHelp))
        return;
    const UnicodeString folder = Global_user_ReadWrite_folder;
    WriteSettingsFolderInfo(FilenameForSettingsFolderInfo(), folder, false);
    const UnicodeString ini = IncludeTrailingPathDelimiter(folder) + kControllerIniName;
    RestoreFactoryDefaultSettings(ini);
    // Without an instance control the defaults are restored but there is no restart.
    if (anInstanceControl == nullptr)
        return;
    ShowMessageBox(u"Korvane", u"Korvane will now close and restart.", Buttons(mbOK),
                   TMsgDlgIcon::Information);
    // The new copy starts while this process is still running, so the instance control is switched
    // off first; only then is this process told to end.
    anInstanceControl->Enabled = false;
    RestartOwnProgram(ProgramFileName());
    EndApplication();
}

// The deletion is an argument of the message call, so the files are already gone when the count is
// shown.
void TFormKorvaneAdvancedSettings::ButtonRemoveLayoutsClick(TObject*) {
    Kvane_error_dlgs_2::NFilesDeleted(
        this, DeleteMatchingFilesKeepingBackups(Global_user_ReadWrite_folder, u"* customised.dat"));
}

void TFormKorvaneAdvancedSettings::ButtonResetWarningsClick(TObject*) {
    Kvane_error_dlgs_2::NFilesDeleted(
        this, DeleteMatchingFilesKeepingBackups(Global_user_ReadWrite_folder, u"*.KNDontTellMeAgain"));
}

void TFormKorvaneAdvancedSettings::ButtonRestoreColoursClick(TObject*) {
    const std::int32_t style = GetCurrentTMSStyle();
    // A style number past the end of the name table gives an empty name. The question is still
    // asked, and the reset goes by the number and not the name.
    const UnicodeString name = style < kStyleNameCount ? StyleNames()[style] : UnicodeString();
    if (Kvane_error_dlgs_2::OKToDoX(this, Format(u"restore default colours for %s", {name}),
                                    kRestoreColoursHelp))
        ResetToDefaultColours(style);
}

void TFormKorvaneAdvancedSettings::ButtonCloseClick(TObject*) {
    Close();
}

// The main window's hooks

TFormKorvaneAdvancedSettings* EnsureAdvancedSettings(TFormMainDec2019& main_window) {
    // One window for the main window's life; it goes with the main window.
    static TFormKorvaneAdvancedSettings* window = nullptr;
    // Made at the first call and returned again by later ones. The callbacks hold a reference to
    // the main window, so this window must not outlive it.
    if (window == nullptr) {
        window = new TFormKorvaneAdvancedSettings(nullptr);
        window->anInstanceControl = &main_window.Instance;
        window->LastActiveTool = [&main_window] { return main_window.Hub().LastActiveTool(); };
        window->ShowTextChooser = [&main_window] {
            if (main_window.TextChooser() != nullptr && !main_window.TextChooser()->isVisible())
                main_window.TextChooser()->Show();
        };
        // Resetting the pointer as well as deleting lets a later call build a new window, instead
        // of returning one that is gone.
        QObject::connect(&main_window, &QObject::destroyed, [] {
            delete window;
            window = nullptr;
        });
    }
    return window;
}

void AttachAdvancedSettings(TFormMainDec2019& main_window) {
    // Shared by the two callbacks below, which live on after this function returns. It holds null
    // until a command first opens the window, and until then AdvancedSettingsWindow answers null.
    auto made = std::make_shared<TFormKorvaneAdvancedSettings*>(nullptr);
    main_window.AdvancedSettingsWindow = [made]() -> TForm* { return *made; };
    // The Lists page's commands show the lists of the tool that sent them.
    main_window.AddLaterCommand([&main_window, made](std::uint16_t code, tool_type sender) {
        // Progress reports do not create the window. They count as handled even when there is
        // none, so they go no further than this.
        if (code == 5640) {
            if (*made != nullptr)
                (*made)->ScriptProgressReportSignalled();
            return true;
        }
        // A negative page means the code is not one of this window's commands; false reports it as
        // not taken, and no window is made for it.
        const std::int32_t page = AdvancedPageForCommand(code);
        if (page < 0)
            return false;
        *made = EnsureAdvancedSettings(main_window);
        if (global_keeping_log)
            AddToLogFile(Format(u"advanced settings %d", {std::int32_t(code)}));
        (*made)->ShowMainPage(page);
        // Comes after ShowMainPage, so that a load of the Lists page set off there is over before
        // the sending tool's lists are chosen.
        if (page == amp_lists)
            (*made)->ShowListsOfTool(sender);
        (*made)->Show();
        return true;
    });
}

} // namespace kn
