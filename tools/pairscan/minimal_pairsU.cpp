/*
 * Shows the window that compares the words of a list, writes the pairs found to a text file and
 * reports progress while it works. Compute takes the limits from the controls, has the input
 * turned into text, asks for its columns and rows, and fills length_lists; only then does it take
 * the remaining settings, run the comparison and save. The computing flag keeps a second run out
 * and tells the timers when to show times, while global_panic_state carries a request to stop.
 * Display() builds the callbacks through which both reading and comparing reach the status bar and
 * the progress label.
 */
#include "tools/pairscan/minimal_pairsU.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/devodore_stuff/devodore_holder.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/tool_files.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_ruZadav.h"
#include "genpack3/file_editing.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/app_services.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/place_control.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/frame/multi_tool_base.h"
#include "tools/pairscan/text_format_checkerU.h"
#include "tools/pairscan/text_format_checkerU_logic.h"

#include <algorithm>
#include <exception>

namespace kn {

namespace rt2 = GeneralRuntime2Const;

namespace {

constexpr std::int32_t kFilesHelpContext = 4220;
constexpr std::int32_t kRulesHelpContext = 4240;
// Each entry is a description and a pattern, and the text ends with a bar, so another filter that
// also ends with one can be put directly in front, as DoCreateStuff does for InputFilter.
constexpr char16_t kTextFilter[] = u"Text files (*.txt)|*.txt|All files (*.*)|*.*|";
// The status panels of the run's times: elapsed, then remaining.
constexpr std::int32_t kElapsedPanel = 1;
constexpr std::int32_t kSavedLinesPanel = 2;
constexpr std::int32_t kRemainingPanel = 3;

TAdvOfficePage* AddPage(TForm* form, TAdvOfficePager* pager, const char16_t* name, const char16_t* caption) {
    auto* page = new TAdvOfficePage(form);
    page->SetName(name);
    page->SetCaption(caption);
    pager->AddAdvPage(page);
    return page;
}

TLabel* AddLabel(TForm* form, TWinControl* parent, const char16_t* caption, int left, int top, int width) {
    auto* label = PlaceControl<TLabel>(parent, form, u"", left, top, width, 20);
    label->SetCaption(caption);
    return label;
}

TAdvOfficeCheckBox* AddCheck(TForm* form, TWinControl* parent, const char16_t* name, const char16_t* caption,
                             int top, bool checked) {
    auto* box = PlaceControl<TAdvOfficeCheckBox>(parent, form, name, 8, top, 300, 24);
    box->SetCaption(caption);
    box->SetChecked(checked);
    return box;
}

// A spin edit in the Rules page's column of values.
template <typename Spin>
Spin* AddSpin(TForm* form, TWinControl* parent, const char16_t* name, int least, int most, int value,
              int top) {
    auto* spin = PlaceControl<Spin>(parent, form, name, 300, top, 110, 24);
    // The limits go in before the value, so that the value is set against its final range and not
    // against whatever range a new spin edit starts with.
    spin->SetMinValue(least);
    spin->SetMaxValue(most);
    spin->SetValue(value);
    return spin;
}

TAdvGlowButton* AddButton(TForm* form, TWinControl* parent, const char16_t* name, const char16_t* caption) {
    auto* button = PlaceControl<TAdvGlowButton>(parent, form, name, 0, 0, 100, 30);
    button->SetCaption(caption);
    return button;
}

// A file-name edit with its browse button to the right.
template <typename Handler>
TElFileNameEdit* AddFileEdit(TFormMinimalPairs* form, TWinControl* parent, const char16_t* name,
                             const char16_t* button_name, int top, TButton*& button, Handler browse) {
    auto* edit = PlaceControl<TElFileNameEdit>(parent, form, name, 130, top, 420, 24);
    // The button is handed back through the reference parameter, so the caller's member is set
    // along with the edit. The edit ends at 130 + 420 = 550, which leaves 6 pixels before the
    // button at 556.
    button = PlaceControl<TButton>(parent, form, button_name, 556, top, 30, 24);
    button->SetCaption(u"...");
    button->SetOnClick(TNotifyEvent(form, browse));
    return edit;
}

// A time of day as the user's format writes it.
UnicodeString TimeText(TDateTime time) {
    return FormatDateTime(u"tt", time);
}

} // namespace

TFormMinimalPairs::TFormMinimalPairs(TComponent* owner) : TUtilitiesBaseRepositoryForm(owner) {
    SetName(u"FormMinimalPairs");
    SetCaption(u"Minimal Pairs");
    PageControl1 = new TAdvOfficePager(this);
    PageControl1->SetName(u"PageControl1");
    PageControl1->SetParent(this);
    MakeFilesPage();
    MakeRulesPage();
    MakeBottomPanel();
    Timer1.SetInterval(60000);
    Timer1.OnTimer = [this] { Timer1Timer(); };
    Timer2.SetInterval(1000);
    Timer2.OnTimer = [this] { Timer2Timer(); };
    // Sizing and DoCreate come after the three Make methods, because AlignControls and
    // DoCreateStuff use the controls those methods create.
    SetBounds(0, 0, 640, 460);
    DoCreate();
}

TFormMinimalPairs::~TFormMinimalPairs() {
    // A run under way stops with its window.
    if (computing)
        global_panic_state = panic_stop;
    // Both timer callbacks hold a bare pointer to this form, so the timers are switched off before
    // its members go.
    Timer1.SetEnabled(false);
    Timer2.SetEnabled(false);
}

void TFormMinimalPairs::MakeFilesPage() {
    TabSheetFiles = AddPage(this, PageControl1, u"TabSheetFiles", u"&Files");
    AddLabel(this, TabSheetFiles, u"List to analyse", 8, 8, 300);
    AddLabel(this, TabSheetFiles, u"input word list:", 8, 34, 120);
    ElFileNameEditInput = AddFileEdit(this, TabSheetFiles, u"ElFileNameEditInput", u"ButtonBrowseInput", 32,
                                      ButtonBrowseInput, &TFormMinimalPairs::BrowseInput);
    AddLabel(this, TabSheetFiles, u"Results", 8, 72, 300);
    AddLabel(this, TabSheetFiles, u"save in:", 8, 98, 120);
    ElFileNameEditOutput = AddFileEdit(this, TabSheetFiles, u"ElFileNameEditOutput", u"ButtonBrowseOutput",
                                       96, ButtonBrowseOutput, &TFormMinimalPairs::BrowseOutput);
    OutputFilter = kTextFilter;
    CheckBoxNumberOutput =
        AddCheck(this, TabSheetFiles, u"CheckBoxNumberOutput", u"number each &line", 128, true);
    CheckBoxNumberOutput->SetHint(u"number result lines");
    CheckBoxShowFrequency =
        AddCheck(this, TabSheetFiles, u"CheckBoxShowFrequency", u"show frequencies", 154, true);
    CheckBoxShowRule = AddCheck(this, TabSheetFiles, u"CheckBoxShowRule", u"show rule", 180, true);
    AddLabel(this, TabSheetFiles, u"separate multiple corrections with:", 8, 212, 240);
    AdvComboBoxSeparator = new TAdvComboBox(this);
    AdvComboBoxSeparator->SetName(u"AdvComboBoxSeparator");
    AdvComboBoxSeparator->SetParent(TabSheetFiles);
    // The order of these items is what AdvComboBoxSeparatorChange goes by: index 1 is the space,
    // index 2 the tab, and anything else the comma. An item added or moved here needs the same
    // change there.
    for (const char16_t* item : {u"comma", u"space", u"tab"})
        AdvComboBoxSeparator->Items().Add(item);
    AdvComboBoxSeparator->SetItemIndex(0);
    AdvComboBoxSeparator->SetBounds(250, 210, 120, 24);
    AdvComboBoxSeparator->SetOnChange(TNotifyEvent(this, &TFormMinimalPairs::AdvComboBoxSeparatorChange));
}

void TFormMinimalPairs::MakeRulesPage() {
    TabSheetRules = AddPage(this, PageControl1, u"TabSheetRules", u"&Rules");
    TAdvOfficePage* page = TabSheetRules;
    AddLabel(this, page, u"end letters to ignore if at last letter:", 8, 10, 280);
    EditSuffixes = PlaceControl<TElEdit>(page, this, u"EditSuffixes", 300, 8, 110, 24);
    EditSuffixes->SetHint(u"case sensitive");
    AddLabel(this, page, u"minimum word length:", 8, 38, 280);
    SpinEditMinLength = AddSpin<TAdvSpinEdit>(this, page, u"SpinEditMinLength", 1, 50, 5, 36);
    AddLabel(this, page, u"min. word frequency:", 8, 66, 280);
    ElSpinEditMinFreq = AddSpin<TElSpinEdit>(this, page, u"ElSpinEditMinFreq", 1, 1000000, 1, 64);
    LabelMaxWordFreq = AddLabel(this, page, u"max. word frequency:", 8, 94, 280);
    LabelMaxWordFreq->SetName(u"LabelMaxWordFreq");
    SpinEditMaxFreq = AddSpin<TAdvSpinEdit>(this, page, u"SpinEditMaxFreq", 1, 1000000, 10, 92);
    AddLabel(this, page, u"letters to ignore at start of word", 8, 122, 280);
    SpinEditStartMatch = AddSpin<TAdvSpinEdit>(this, page, u"SpinEditStartMatch", 0, 100, 1, 120);
    CheckBoxInsertions =
        AddCheck(this, page, u"CheckBoxInsertions", u"Insertions (abxcd v. abcd)", 152, true);
    CheckBoxInsertions->SetHint(u"insertion rule");
    CheckBoxSwappedLetters =
        AddCheck(this, page, u"CheckBoxSwappedLetters", u"Swapped letters (abcd v. acbd)", 178, true);
    CheckBoxSwappedLetters->SetHint(u"swapped letters rule");
    CheckBox1LetterDifference =
        AddCheck(this, page, u"CheckBox1LetterDifference", u"1 letter difference (abcd v. abxd)", 204, true);
    CheckBox1LetterDifference->SetHint(u"1 letter rule");
    CheckBoxAnagrams = AddCheck(this, page, u"CheckBoxAnagrams", u"Anagrams too (abcd v. adbc)", 230, false);
    CheckBoxAnagrams->SetHint(u"anagram rule");
    // Despite its name, a checked box restricts the run: Compute stores it as
    // only_words_starting_with, and the letters come from the edit beside it. Unchecked means all
    // words.
    CheckBoxAllWords = AddCheck(this, page, u"CheckBoxAllWords", u"only words starting with", 258, false);
    CheckBoxAllWords->SetHint(u"leave unchecked for all words, or e.g. do all words starting A,B,E");
    CheckBoxAllWords->SetOnClick(TNotifyEvent(this, &TFormMinimalPairs::CheckBoxAllWordsClick));
    EditAllWordsStartLetters =
        PlaceControl<TElEdit>(page, this, u"EditAllWordsStartLetters", 300, 258, 110, 24);
    EditAllWordsStartLetters->SetHint(u"case sensitive. Example: A,B,F");
    EditAllWordsStartLetters->SetText(u"A");
    ButtonFactoryDefaults = AddButton(this, page, u"ButtonFactoryDefaults", u"Factory Defaults");
    ButtonFactoryDefaults->SetBounds(430, 8, 130, 26);
    ButtonFactoryDefaults->SetOnClick(TNotifyEvent(this, &TFormMinimalPairs::ButtonFactoryDefaultsClick));
}

void TFormMinimalPairs::MakeBottomPanel() {
    LabelProgress = PlaceControl<TLabel>(this, u"LabelProgress", 0, 0, 100, 20);
    ButtonCompute = AddButton(this, this, u"ButtonCompute", u"Compute");
    ButtonCompute->SetOnClick(TNotifyEvent(this, &TFormMinimalPairs::ButtonComputeClick));
    ButtonStop = AddButton(this, this, u"ButtonStop", u"Stop");
    ButtonStop->SetOnClick(TNotifyEvent(this, &TFormMinimalPairs::ButtonStopClick));
    ButtonResults = AddButton(this, this, u"ButtonResults", u"Results");
    ButtonResults->SetOnClick(TNotifyEvent(this, &TFormMinimalPairs::ButtonResultsClick));
    ButtonResults->SetEnabled(false);
}

void TFormMinimalPairs::DoCreateStuff(TObject* Sender) {
    TUtilitiesBaseRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(ButtonCompute, 140);
    SetImagesAndNumberForButton(ButtonStop, 168);
    SetImagesAndNumberForButton(ButtonResults, 38);
    // The word-list pattern comes first and the general text patterns follow. The extension is
    // given twice, once for the description the user reads and once for the pattern itself.
    InputFilter = Format(u"%s files (*.%s)|*.%s|",
                         {ListSignature(lt_word_list), DotlessDefaultExtFromListType(lt_word_list),
                          DotlessDefaultExtFromListType(lt_word_list)}) +
                  kTextFilter;
    computing = false;
    length_lists.Clear();
    n_words = 0;
    // The button's own handler fills the controls at the start, so the opening state and a later
    // press of Factory Defaults cannot drift apart. It writes to the edits, boxes and status
    // message, so they must exist by now.
    ButtonFactoryDefaultsClick(this);
    PageControl1->SetActivePageIndex(0);
    TAdvOfficeStatusBar& bar = AdvOfficeStatusBar1->Bar();
    for (const std::int32_t panel : {kElapsedPanel, kSavedLinesPanel, kRemainingPanel}) {
        bar.Panel(panel).Style = psText;
        bar.Panel(panel).Text.clear();
        // Three quarters of an inch on the screen in use: 96 pixels per inch give 72, and 120 give
        // 90. Multiplying before dividing keeps the whole-number result from losing the fraction.
        bar.Panel(panel).Width = PixelsPerInch() * 3 / 4;
    }
    AlignControls();
}

void TFormMinimalPairs::AlignControls() {
    TUtilitiesBaseRepositoryForm::AlignControls();
    // ButtonResults is the last control that MakeBottomPanel creates, so once it is set,
    // everything placed below exists. A layout asked for earlier stops after the base class's
    // part.
    if (ButtonResults == nullptr)
        return;
    const std::int32_t width = ClientWidget()->width();
    const std::int32_t bottom = StatusBarTop();
    const std::int32_t buttons_top = bottom - 40;
    // With a client width of 640 and the status bar at 430, buttons_top is 390 and the pager is
    // 386 high. The label gets 300 pixels, and the buttons start at 320, 426 and 532, the last
    // ending 8 pixels from the edge. The lower limits of 80 and 60 keep the pager and the label
    // from shrinking to nothing or to a negative size in a small window.
    PageControl1->SetBounds(0, 0, width, std::max(buttons_top - 4, 80));
    LabelProgress->SetBounds(8, buttons_top + 8, std::max(width - 340, 60), 20);
    ButtonCompute->SetBounds(width - 320, buttons_top + 4, 100, 30);
    ButtonStop->SetBounds(width - 214, buttons_top + 4, 100, 30);
    ButtonResults->SetBounds(width - 108, buttons_top + 4, 100, 30);
}

void TFormMinimalPairs::StatusPanelClicked(TObject* Sender, std::int32_t PanelIndex) {
    // The position clicked is first mapped to a function, so the cases do not depend on panel
    // order. Stop takes the same path as the Stop button, and help opens the topic of the page in
    // front.
    switch (PanelIndexToPanelFunction(PanelIndex)) {
    case tusp_stop:
        ButtonStopClick(Sender);
        break;
    case tusp_help:
        if (Global_HelpProc)
            Global_HelpProc(PageControl1->ActivePageIndex() == 0 ? kFilesHelpContext : kRulesHelpContext);
        break;
    default:
        break;
    }
}

void TFormMinimalPairs::WndProc(TMessage& Message) {
    if (Message.Msg != kMsgCommand) {
        TUtilitiesBaseRepositoryForm::WndProc(Message);
        return;
    }
    // Commands from the other programs are unpacked and have no further
    // effect here.
    DecodeControllerCommand(Message);
    // A command is not passed on to the base class, so the result is set here.
    Message.Result = 0;
}

// --- Settings

void TFormMinimalPairs::ButtonFactoryDefaultsClick(TObject*) {
    // The separator is stored directly as well as shown in the box, so the setting is right
    // whether or not changing the index from code raises the change event.
    settings.separator = u',';
    LabelProgress->SetCaption(u"");
    AdvComboBoxSeparator->SetItemIndex(0);
    CheckBoxAnagrams->SetChecked(false);
    CheckBox1LetterDifference->SetChecked(true);
    CheckBoxSwappedLetters->SetChecked(true);
    CheckBoxInsertions->SetChecked(true);
    SpinEditStartMatch->SetValue(1);
    SpinEditMinLength->SetValue(5);
    ElSpinEditMinFreq->SetValue(1);
    SpinEditMaxFreq->SetValue(10);
    EditSuffixes->SetText(u"");
    const char16_t* folder = GetDefaultFolder(tt_devodore);
    // Only a folder is filled in, as a starting point for browsing; the edit stays empty when
    // there is no default folder. The user still has to name a file before Compute will go on.
    ElFileNameEditInput->SetText(folder != nullptr ? UnicodeString(folder) : UnicodeString());
    const char16_t* read_write = GetUserReadWriteFolder();
    const UnicodeString output =
        IncludeTrailingPathDelimiter(read_write != nullptr ? read_write : u"") + u"temp/typos.txt";
    ElFileNameEditOutput->SetText(output);
    // The folder of the default output is created now, so that saving there later does not fail
    // for want of it. With a read-write folder of /data/rw the file is /data/rw/temp/typos.txt and
    // the folder made is /data/rw/temp.
    ForceDirectories(ExtractFilePath(output));
    CheckBoxNumberOutput->SetChecked(true);
    ShowStatusMessage(rt2::KNFactoryDefaults());
}

void TFormMinimalPairs::AdvComboBoxSeparatorChange(TObject*) {
    switch (AdvComboBoxSeparator->ItemIndex()) {
    case 1:
        settings.separator = u' ';
        break;
    case 2:
        settings.separator = u'\t';
        break;
    // This covers the comma at index 0 and also a box with nothing selected.
    default:
        settings.separator = u',';
        break;
    }
}

void TFormMinimalPairs::CheckBoxAllWordsClick(TObject*) {
    // The maximum frequency is greyed while only words with given first letters are wanted, and
    // the label follows the edit. This changes the display alone: Compute still copies the edit's
    // value into the settings.
    SpinEditMaxFreq->SetEnabled(!CheckBoxAllWords->Checked());
    LabelMaxWordFreq->SetEnabled(SpinEditMaxFreq->Enabled());
}

void TFormMinimalPairs::TakeSettingsFromWindow() {
    // The length and frequency limits and the start letters are not taken here. ButtonComputeClick
    // takes those before the list is read, because ReadWordLines is given the settings too.
    settings.end_letters_to_ignore = EditSuffixes->Text();
    settings.insertions = CheckBoxInsertions->Checked();
    settings.swapped_letters = CheckBoxSwappedLetters->Checked();
    settings.one_letter_difference = CheckBox1LetterDifference->Checked();
    settings.anagrams = CheckBoxAnagrams->Checked();
    settings.show_frequencies = CheckBoxShowFrequency->Checked();
    settings.show_rule = CheckBoxShowRule->Checked();
    settings.number_lines = CheckBoxNumberOutput->Checked();
}

void TFormMinimalPairs::BrowseInput(TObject*) {
    TOpenDialog dialog;
    dialog.Filter = InputFilter;
    dialog.FileName = ElFileNameEditInput->Text();
    // Cancelling leaves the edit as it was.
    if (dialog.Execute())
        ElFileNameEditInput->SetText(dialog.FileName);
}

void TFormMinimalPairs::BrowseOutput(TObject*) {
    TSaveDialog dialog;
    dialog.Filter = OutputFilter;
    dialog.DefaultExt = OutputDefaultExt;
    dialog.FileName = ElFileNameEditOutput->Text();
    if (dialog.Execute())
        ElFileNameEditOutput->SetText(dialog.FileName);
}

// --- Reading the word list

TFormChooseColsAndRows& TFormMinimalPairs::ColumnsDialog() {
    // The dialog made at program start is preferred and is not owned here. Where there is none,
    // the form makes its own on first use and keeps it in own_dialog_, so later calls get the same
    // one.
    if (FormChooseColsAndRows != nullptr)
        return *FormChooseColsAndRows;
    if (!own_dialog_)
        own_dialog_ = std::make_unique<TFormChooseColsAndRows>(nullptr);
    return *own_dialog_;
}

bool TFormMinimalPairs::ChooseColumnsAndRows(const UnicodeString& input) {
    TFormChooseColsAndRows& dialog = ColumnsDialog();
    dialog.filename = input;
    dialog.SetColumnRangeAllowed(2);
    // The preview shows from the start the rows and columns chosen: where
    // the file's own form puts its first word and its frequency.
    TStringList lines;
    try {
        lines.LoadFromFile(input);
    } catch (...) {
        // The dialog names a file it cannot show.
    }
    // If loading failed, the list passed here may be empty, and the dialog still opens. The
    // position found is only a proposal: the user can change it, and the values are read back
    // after the dialog closes.
    const TFirstData first = FirstDataOfList(lines, kPreviewLines);
    dialog.ElSpinEditColumnStart->SetValue(first.word_column);
    dialog.ElSpinEditRowStart->SetValue(first.row);
    // The outcome is kept in a member as well as returned, because ButtonComputeClick needs it
    // later to tell a cancelled dialog, which gets no message, from a failed read, which does.
    columns_chosen = dialog.ShowModal() == mrOk;
    word_column = dialog.ElSpinEditColumnStart->Value();
    first_row = dialog.ElSpinEditRowStart->Value();
    return columns_chosen;
}

UnicodeString TFormMinimalPairs::InputAsText(const UnicodeString& input) {
    // The result is the name of a text file to read, or an empty string on failure. A file that is
    // not in the tool's own format is taken as text already and its name comes back unchanged;
    // otherwise its word list is written out as text to the temporary folder.
    if (!FileIsForTool(input, tt_devodore))
        return input;
    T_WholeDevodoreHolder holder(nullptr, nullptr, lt_word_list, false, false, nullptr, nullptr);
    if (!holder.ReadWholeFromFile(input, tt_devodore).b1)
        return {};
    TKNDevoDore* list = holder.DevodoreOfListType(lt_word_list);
    UnicodeString text_name = GeneralRuntime1Const::my_temp_path() + u"minimal_pairs_word_list.txt";
    ForcedToBeNewFile(text_name);
    // A file can be read without yielding a word list, so the pointer is tested before the list is
    // saved.
    if (list == nullptr || !holder.SaveListAsTXT(*list, text_name))
        return {};
    return text_name;
}

bool TFormMinimalPairs::ReadDevoDore() {
    ShowStatusMessage(Format(rt2::KNReadingS(), {input_name}));
    // Both flags are cleared on each attempt, since ButtonComputeClick picks its message by them
    // and must not go by an earlier run. A false result with columns_chosen set and load_reported_
    // clear is the one case still left for it to report.
    columns_chosen = false;
    load_reported_ = false;
    const UnicodeString text_input = InputAsText(input_name);
    if (text_input.empty()) {
        // The failure is reported here, and columns_chosen is still false, so the caller adds no
        // second message.
        Kvane_error_dlgs_1::FailedToRead(input_name);
        return false;
    }
    if (!ChooseColumnsAndRows(text_input))
        return false;
    TStringList lines;
    try {
        lines.LoadFromFile(text_input);
    } catch (...) {
        // A list that cannot be loaded at all: the platform's own message,
        // with the reason.
        length_lists.Sort();
        ShowStatusMessage(Format(rt2::KNNFound(), {0.0}));
        // Marks the failure as told to the user already; without it ButtonComputeClick would
        // follow with its general message.
        load_reported_ = true;
        ReportEscapedException(CurrentExceptionMessage());
        return false;
    }
    bool read = true;
    try {
        n_words = ReadWordLines(lines, word_column, first_row, settings, length_lists, Display());
    } catch (...) {
        // An exception here becomes a plain false. The columns are chosen and nothing has been
        // reported, so ButtonComputeClick shows its message. n_words was not assigned and keeps
        // the 0 set by Compute.
        read = false;
    }
    length_lists.Sort();
    ShowStatusMessage(Format(rt2::KNNFound(), {static_cast<double>(n_words)}));
    return read;
}

TMinimalPairsDisplay TFormMinimalPairs::Display() {
    TMinimalPairsDisplay display;
    // The callbacks hold this form's pointer, so a display must not outlive the form. Both users
    // keep it for the length of one call: ReadDevoDore passes a temporary, and RunAndSave holds a
    // local copy whose progress callback it replaces.
    display.progress = [this](std::int32_t percent) { SetMainProgressPercent(percent); };
    display.message = [this](const UnicodeString& text) { ShowStatusMessage(text); };
    display.word = [this](std::u16string_view word) {
        TAdvOfficeStatusBar& bar = AdvOfficeStatusBar1->Bar();
        // The word goes to the last panel, found by count, so it moves along if the status bar
        // gains panels. The saved count below uses a fixed position instead.
        bar.Panel(bar.PanelCount() - 1).Text = UnicodeString(word);
    };
    display.saved = [this](const UnicodeString& count) {
        AdvOfficeStatusBar1->Bar().Panel(kSavedLinesPanel).Text = count;
        AdvOfficeStatusBar1->update();
    };
    display.label = [this](const UnicodeString& text) { LabelProgress->SetCaption(text); };
    display.invalid_number = [this](const UnicodeString& text) {
        Kvane_error_dlgs_1::InvalidNumber(this, text);
    };
    return display;
}

// --- Compute

void TFormMinimalPairs::ButtonComputeClick(TObject*) {
    // A second Compute while a run goes on would empty the lists under it.
    if (computing)
        return;
    // These settings are taken before the list is read, as the reading is given them; the rest
    // follow in TakeSettingsFromWindow just before the run.
    settings.min_word_length = SpinEditMinLength->Value();
    settings.min_freq = ElSpinEditMinFreq->Value();
    settings.max_freq = SpinEditMaxFreq->Value();
    // The edit allows 0, but the run always gets at least 1: 0 and 1 both give 1, while 3 stays 3.
    settings.start_position = std::max(1, SpinEditStartMatch->Value());
    settings.only_words_starting_with = CheckBoxAllWords->Checked();
    settings.start_letters = EditAllWordsStartLetters->Text();
    // Clears a stop left from an earlier run, so that it does not carry over into this one.
    global_panic_state = panic_no_panic;
    length_lists.Clear();
    n_words = 0;
    input_name = ElFileNameEditInput->Text();
    if (input_name.empty() || !FileExists(input_name)) {
        Kvane_error_dlgs_1::DevodoreTXTFilenameNeeded(this);
        return;
    }
    const UnicodeString output = Trim(ElFileNameEditOutput->Text());
    // A folder is refused as well as an empty name, since the results need a file to go into.
    if (output.empty() || DirectoryExists(output)) {
        Kvane_error_dlgs_1::OutputFilenameNeeded(this);
        return;
    }
    // The computing flag is not set until reading is over, so during the reading and its dialog
    // the disabled button is what keeps a second start out. Every way out below has to enable it
    // again.
    ButtonCompute->SetEnabled(false);
    if (!ReadDevoDore()) {
        ButtonCompute->SetEnabled(true);
        if (columns_chosen && !load_reported_)
            Kvane_error_dlgs_1::ProblemWithXOrStopPressed(this, input_name);
        return;
    }
    ResetProgressPanels(false);
    computing = true;
    // The clock starts after the list is read, so time spent in the columns dialog does not count
    // towards the elapsed time or the estimate of what remains.
    start_time = Now();
    last_time = start_time;
    TakeSettingsFromWindow();
    bool saved = false;
    try {
        saved = RunAndSave(output);
    } catch (...) {
        // The state is put back before the exception goes on. With computing left true, each later
        // Compute would return at once and the timers would go on showing times.
        computing = false;
        ButtonCompute->SetEnabled(true);
        throw;
    }
    computing = false;
    ButtonCompute->SetEnabled(true);
    ResetProgressPanels(true);
    // False means the file could not be written. A run that was stopped still saves what it found
    // and counts as saved.
    if (!saved) {
        Kvane_error_dlgs_1::FailedToSave(output);
        return;
    }
    ShowStatusMessage(Format(rt2::KNNLinesOfOutput(), {static_cast<double>(lines_saved)}));
    ButtonResults->SetEnabled(true);
}

bool TFormMinimalPairs::RunAndSave(const UnicodeString& output) {
    TStringList results;
    lines_saved = 0;
    words_handled = 0;
    WriteMinimalPairsHeader(results, settings, n_words, input_name,
                            FormatDateTime(u"ddddd", Date(), UserDefaultFormatSettings));
    TMinimalPairsDisplay display = Display();
    // The remaining-time estimate reads the count of words handled, which
    // the run reports before each word.
    const TMinimalPairsRun* running = nullptr;
    display.progress = [this, &running](std::int32_t percent) {
        if (running != nullptr)
            words_handled = running->words_handled;
        SetMainProgressPercent(percent);
    };
    TMinimalPairsRun run(settings, length_lists, display);
    running = &run;
    const bool finished = run.Run(results);
    // The counts are copied once more after the run, because the last progress report may have
    // come before the final words were handled.
    words_handled = run.words_handled;
    lines_saved = run.lines_saved;
    // The footer is told whether the run was cut short, and the partial results are saved in
    // either case.
    WriteMinimalPairsFooter(results, !finished);
    try {
        results.SaveToFile(output);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void TFormMinimalPairs::ButtonStopClick(TObject*) {
    // This only raises the flag and returns without waiting; the controls are put back by
    // ButtonComputeClick when the run comes to an end.
    global_panic_state = panic_stop;
}

void TFormMinimalPairs::ButtonResultsClick(TObject*) {
    // The name is read from the edit as it stands now, so after a change the button opens the file
    // named there, not the one last saved. If no such file exists, nothing happens.
    const UnicodeString output = Trim(ElFileNameEditOutput->Text());
    if (FileExists(output))
        TryToEdit(Handle(), output, ExtractFilePath(output));
}

// --- Timers

void TFormMinimalPairs::Timer2Timer() {
    if (!computing)
        return;
    // The difference is a fraction of a day: 90 seconds are 90 / 86400, about 0.00104, which
    // TimeText writes as the time one and a half minutes after midnight. Zero or less, as when the
    // clock was set back, leaves the panel alone.
    const TDateTime elapsed = Now() - start_time;
    if (elapsed <= 0)
        return;
    AdvOfficeStatusBar1->Bar().Panel(kElapsedPanel).Text = TimeText(elapsed);
    AdvOfficeStatusBar1->update();
}

void TFormMinimalPairs::Timer1Timer() {
    if (!computing)
        return;
    const TDateTime now = Now();
    const auto elapsed = static_cast<std::int32_t>(SecondsBetween(now, start_time));
    last_time = now;
    std::int32_t remaining = 0;
    double time_of_day = 0;
    // The estimate rests on the words handled so far against n_words. When either step gives no
    // usable figure, the panel keeps its former text.
    if (!RemainingSeconds(elapsed, words_handled, n_words, remaining) ||
        !RemainingTimeOfDay(remaining, time_of_day))
        return;
    AdvOfficeStatusBar1->Bar().Panel(kRemainingPanel).Text = TimeText(time_of_day);
    AdvOfficeStatusBar1->update();
}

} // namespace kn
