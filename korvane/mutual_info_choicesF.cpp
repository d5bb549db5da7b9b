/*
 * Shows and edits the relationship settings of the word-list index in a three-page dialog. The
 * constructor builds the controls first, creation then fills in first texts and handlers, and each
 * showing copies the shared index settings into the controls. OK goes the other way: it reads the
 * record afresh, checks the process choice and stop list, overwrites the fields it handles and
 * stores the whole record. The process choice and character range stay in the form's members for
 * the caller. Loading or clearing a word list takes effect at once, without waiting for OK.
 */
#include "korvane/mutual_info_choicesF.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/my_ruZadav.h"
#include "genpack3/file_editing.h"
#include "korvane/AdvancedSettingsForm_Dec2019_logic.h"
#include "korvane/FormMainDec2019_logic.h"
#include "korvane/Wmessage.h"
#include "korvane/mutual_info_choicesF_logic.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/place_control.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Kvane_error_dlgs_1.h"

namespace kn {
namespace {

// Used both as the form's own help context and by the Help button, so the two open the same topic.
constexpr std::int32_t kHelpContext = 2830;
// Picks the relation list in the list calls and is also the index into file_reload, so both uses
// must stay in step.
constexpr std::int32_t kRelationListKind = 3;
// This caption and the next double as the button's state: ButtonSetAllToMinimumClick compares the
// caption to decide what a click does.
constexpr const char16_t* kSetAllToMinimum = u"set all to minimum";
constexpr const char16_t* kRestore = u"restore";
// The lowest percentage the dialog shows: a stored 0 appears as 1.5, while a stored 2.5 appears
// unchanged.
constexpr float kLeastWorkingPercent = 1.5f;

// In the order of TRelationshipStats, because the same index picks the caption, the edit, the
// stored minimum and the limits. Moving one entry alone would put a caption beside another
// statistic's value.
const std::array<const char16_t*, kRelationshipStatsCount> kThresholdCaptions = {
    u"Dice",           u"MI",        u"MI3",       u"Z score",
    u"log likelihood", u"T score",   u"log ratio", u"cond. prob. A",
    u"cond. prob. B",  u"Delta P A", u"Delta P B"};

// Takes the parent apart from the owner: the control sits on a page or group box, while the form
// passed as owner remains responsible for it.
template <class T>
T* Put(TWinControl* parent, TComponent* owner, const char16_t* name, int left, int top, int width,
       int height = 24) {
    return PlaceControl<T>(parent, owner, name, left, top, width, height);
}

// Labels get a fixed size and no name; the caller keeps the pointer only where the caption changes
// later, as with LabelN.
TLabel* PutLabel(TWinControl* parent, TComponent* owner, const UnicodeString& caption, int left, int top) {
    auto* label = new TLabel(owner);
    label->SetParent(parent);
    label->SetBounds(left, top, 140, 20);
    label->SetCaption(caption);
    return label;
}

// Puts the caption at the given top and the spin edit 20 below it, so a top of 90 places the edit
// at 110. Callers space their rows 50 apart to leave room for both.
TAdvSpinEdit* PutSpin(TWinControl* parent, TComponent* owner, const char16_t* name, const char16_t* caption,
                      int left, int top) {
    PutLabel(parent, owner, caption, left, top);
    auto* spin = Put<TAdvSpinEdit>(parent, owner, name, left, top + 20, 120);
    spin->SetMinValue(0);
    // Two billion still fits a signed 32-bit integer, whose highest value is 2,147,483,647.
    spin->SetMaxValue(2'000'000'000);
    return spin;
}

} // namespace

TFormRelationShipChoices::TFormRelationShipChoices(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormRelationShipChoices");
    SetCaption(u"Relationship choices");
    SetBounds(200, 200, 620, 480);
    PageControl1 = PlaceControl<TAdvOfficePager>(this, u"PageControl1", 8, 8, 600, 400);
    const std::array<const char16_t*, 3> captions = {u"Words to process", u"Omissions", u"Min. and  Max."};
    std::array<TAdvOfficePage*, 3> pages{};
    // The pages are added in the order of the captions, and the three build calls below rely on
    // the same order.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        pages[i] = new TAdvOfficePage(PageControl1);
        pages[i]->SetCaption(captions[i]);
        PageControl1->AddAdvPage(pages[i]);
    }
    BuildWordsPage(pages[0]);
    BuildOmissionsPage(pages[1]);
    BuildMinimaPage(pages[2]);
    ButtonOK = PlaceControl<TAdvGlowButton>(this, u"ButtonOK", 420, 420, 88, 30);
    ButtonOK->SetCaption(u"OK");
    ButtonOK->SetOnClick(TNotifyEvent(this, &TFormRelationShipChoices::ButtonOKClick));
    ButtonHelp = PlaceControl<TAdvGlowButton>(this, u"ButtonHelp", 516, 420, 88, 30);
    ButtonHelp->SetCaption(u"Help");
    ButtonHelp->SetOnClick(TNotifyEvent(this, &TFormRelationShipChoices::ButtonHelpClick));
    SetHelpContext(*this, kHelpContext);
    // Comes last because DoCreateStuff uses the label, edits and buttons made above; run any
    // earlier, it would meet null pointers.
    DoCreate();
}

void TFormRelationShipChoices::BuildWordsPage(TWinControl* page) {
    RadioButtonAll = Put<TRadioButton>(page, this, u"RadioButtonAll", 8, 8, 300);
    RadioButtonAll->SetCaption(u"all words");
    RadioButtonSelected = Put<TRadioButton>(page, this, u"RadioButtonSelected", 8, 36, 300);
    RadioButtonSpecificChars = Put<TRadioButton>(page, this, u"RadioButtonSpecificChars", 8, 64, 320);
    RadioButtonSpecificChars->SetCaption(u"all words starting with specific character(s)");
    EditStartChar = Put<TEdit>(page, this, u"EditStartChar", 340, 64, 40);
    EditEndChar = Put<TEdit>(page, this, u"EditEndChar", 390, 64, 40);
    RadioButtonTextFile = Put<TRadioButton>(page, this, u"RadioButtonTextFile", 8, 92, 320);
    RadioButtonTextFile->SetCaption(u"specific words from plain text file:");
    GroupBoxTextFile = Put<TGroupBox>(page, this, u"GroupBoxTextFile", 8, 120, 580, 200);
    GroupBoxTextFile->SetCaption(u"text file");
    EditFilename = Put<TEdit>(GroupBoxTextFile, this, u"EditFilename", 8, 22, 400);
    LabelN = PutLabel(GroupBoxTextFile, this, u"", 8, 52);
    ButtonLoad = Put<TAdvGlowButton>(GroupBoxTextFile, this, u"ButtonLoad", 420, 22, 140, 28);
    ButtonLoad->SetCaption(kLoadCaption);
    ButtonLoad->SetHint(u"press to Load or Clear");
    ButtonLoad->SetOnClick(TNotifyEvent(this, &TFormRelationShipChoices::ButtonLoadClick));
    ButtonEdit = Put<TAdvGlowButton>(GroupBoxTextFile, this, u"ButtonEdit", 420, 56, 140, 28);
    ButtonEdit->SetCaption(u"Edit");
    ButtonEdit->SetOnClick(TNotifyEvent(this, &TFormRelationShipChoices::ButtonEditClick));
    RadioGroupRelateTo = Put<TRadioGroup>(GroupBoxTextFile, this, u"RadioGroupRelateTo", 8, 80, 300, 80);
    RadioGroupRelateTo->SetCaption(u"relate to");
    // The item order matters: ButtonLoadClick takes item 1 as ignoring the listed words and any
    // other index as relating only to them.
    RadioGroupRelateTo->Items().Add(u"only words in list");
    RadioGroupRelateTo->Items().Add(u"ignore words in list");
    RadioGroupRelateTo->SetItemIndex(0);
}

void TFormRelationShipChoices::BuildOmissionsPage(TWinControl* page) {
    PutLabel(page, this, u"stop at", 8, 8);
    ComboBoxStopAt = Put<TComboBox>(page, this, u"ComboBoxStopAt", 8, 28, 200);
    ComboBoxStopAt->SetHint(u"collocate blocker");
    CheckBoxOmitLeftRight = Put<TCheckBox>(page, this, u"CheckBoxOmitLeftRight", 8, 64, 280);
    CheckBoxOmitLeftRight->SetCaption(u"omit if word1 = word2");
    CheckBoxOmitLeftRight->SetHint(u"e.g YES YES");
    CheckBoxOmitNumbers = Put<TCheckBox>(page, this, u"CheckBoxOmitNumbers", 8, 92, 280);
    CheckBoxOmitNumbers->SetCaption(u"omit any containing #");
    CheckBoxShowPairsBothWays = Put<TCheckBox>(page, this, u"CheckBoxShowPairsBothWays", 8, 120, 280);
    CheckBoxShowPairsBothWays->SetCaption(u"show pairs both ways ");
    CheckBoxRecomputeTokens = Put<TCheckBox>(page, this, u"CheckBoxRecomputeTokens", 8, 148, 280);
    CheckBoxRecomputeTokens->SetCaption(u"recompute token count");
    CheckBoxToRightOnly = Put<TCheckBox>(page, this, u"CheckBoxToRightOnly", 8, 176, 280);
    CheckBoxToRightOnly->SetCaption(u"to right only");
    RadioGroupStoplist = Put<TRadioGroup>(page, this, u"RadioGroupStoplist", 300, 8, 280, 140);
    RadioGroupStoplist->SetCaption(u"stoplist");
    // An item's position is the value stored in MIStopListOption: 0 ignores the stop list, 1
    // filters word 1, 2 filters word 2 and 3 filters both. New items can only go at the end, and
    // StopListOptionItem must then accept them.
    for (const char16_t* item : {u"ignore stoplist", u"stoplist filters word 1", u"stoplist filters word 2",
                                 u"stoplist filters both"})
        RadioGroupStoplist->Items().Add(item);
}

void TFormRelationShipChoices::BuildMinimaPage(TWinControl* page) {
    RadioGroupMinima = Put<TRadioGroup>(page, this, u"RadioGroupMinima", 8, 8, 260, 70);
    // Position 0 asks for all minima and position 1 for any one of them; ButtonOKClick stores
    // use_OR_for_minima only for position 1.
    RadioGroupMinima->Items().Add(u"require ALL of the above");
    RadioGroupMinima->Items().Add(u"OK if ANY of the above");
    SpinEditSpan = PutSpin(page, this, u"SpinEditSpan", u"span", 8, 90);
    SpinEditJointFreq = PutSpin(page, this, u"SpinEditJointFreq", u"joint frequency", 140, 90);
    SpinEditTexts = PutSpin(page, this, u"SpinEditTexts", u"texts", 8, 140);
    SpinEditFreq2 = PutSpin(page, this, u"SpinEditFreq2", u"word 2 frequency", 140, 140);
    SpinEditWorkingPercent = PutSpin(page, this, u"SpinEditWorkingPercent", u"max. frequency %", 8, 190);
    SpinEditWorkingPercent->SetSpinType(sptFloat);
    SpinEditWorkingPercent->SetHint(u"eg. work on words >= 1.5%");
    GroupBoxThresholds = Put<TGroupBox>(page, this, u"GroupBoxThresholds", 280, 8, 310, 350);
    GroupBoxThresholds->SetCaption(u"minimum thresholds");
    for (std::size_t i = 0; i < ThresholdEdits.size(); ++i) {
        // Rows are 28 apart: the first edit is at 22 and the eleventh, index 10, at 302, which
        // still fits the group box's height of 350.
        const int top = 22 + static_cast<int>(i) * 28;
        PutLabel(GroupBoxThresholds, this, kThresholdCaptions[i], 8, top + 2);
        ThresholdEdits[i] =
            Put<TEdit>(GroupBoxThresholds, this,
                       Format(u"EditThreshold%d", {static_cast<std::int32_t>(i)}).c_str(), 150, top, 140);
    }
    ButtonSetAllToMinimum = Put<TAdvGlowButton>(page, this, u"ButtonSetAllToMinimum", 8, 320, 200, 28);
    ButtonSetAllToMinimum->SetCaption(kSetAllToMinimum);
    ButtonSetAllToMinimum->SetOnClick(
        TNotifyEvent(this, &TFormRelationShipChoices::ButtonSetAllToMinimumClick));
}

void TFormRelationShipChoices::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    LabelN->SetCaption(u"");
    SetImagesAndNumberForButton(ButtonOK, 140);
    SetImagesAndNumberForButton(ButtonHelp, 144);
    // The two letters are set before the change handlers are attached below; otherwise filling
    // them in could tick the specific-characters button without the user having touched it.
    EditStartChar->SetText(u"A");
    EditEndChar->SetText(u"B");
    FileFilter = u"Text files (*.txt)|*.txt|All files (*.*)|*.*|";
    EditStartChar->SetOnChange(TNotifyEvent(this, &TFormRelationShipChoices::TickSpecificChars));
    EditEndChar->SetOnChange(TNotifyEvent(this, &TFormRelationShipChoices::TickSpecificChars));
    // From here on, touching the file name or the relate-to group also selects the text-file
    // choice, so the user need not tick it separately.
    EditFilename->SetOnChange(TNotifyEvent(this, &TFormRelationShipChoices::TickTextFile));
    RadioGroupRelateTo->SetOnClick(TNotifyEvent(this, &TFormRelationShipChoices::TickTextFile));
}

void TFormRelationShipChoices::DoActivateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoActivateStuff(Sender);
}

// Runs at each showing, so edits abandoned in an earlier showing give way to the stored settings,
// apart from controls that ShowSettings leaves alone.
void TFormRelationShipChoices::DoShowStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
    ComboBoxStopAt->Items().Clear();
    // Filled in rising order of the stop values, before ShowSettings selects by index.
    // ButtonOKClick stores the chosen index as stop_at, so the position in the box and the stored
    // value must agree.
    for (std::uint8_t stop = coll_stop_none; stop <= coll_stop_text; ++stop)
        ComboBoxStopAt->Items().Add(CollocateStopAtStr(stop));
    PageControl1->SetActivePageIndex(0);
    RadioButtonSelected->SetCaption(RelationSelectedCaption(selected_word));
    TDevodore_index_settings_rec settings{};
    GetDevodoreIndexSettings(settings);
    // A selection in the caller takes precedence over the choice kept from the last showing;
    // without one, the kept choice is shown again.
    if (caller_has_selection)
        process_selection = ip_selection;
    switch (process_selection) {
    case ip_selection:
        RadioButtonSelected->SetChecked(true);
        break;
    case ip_textfile:
        RadioButtonTextFile->SetChecked(true);
        break;
    case ip_other:
        RadioButtonSpecificChars->SetChecked(true);
        break;
    default:
        RadioButtonAll->SetChecked(true);
        break;
    }
    ShowSettings(settings.relation_settings, settings.cluster_settings);
}

void TFormRelationShipChoices::ShowSettings(const TRelation_settings32& r,
                                            const TWordClusterSettingsRec& cluster) {
    ComboBoxStopAt->SetItemIndex(r.stop_at);
    CheckBoxOmitLeftRight->SetChecked(r.omit_left_right_matches != 0);
    CheckBoxOmitNumbers->SetChecked(r.omit_numbers != 0);
    CheckBoxShowPairsBothWays->SetChecked(r.show_pairs_twice != 0);
    CheckBoxRecomputeTokens->SetChecked(r.recompute_total_tokens != 0);
    // The box says the opposite of the stored field: two_way at 0 ticks "to right only", and
    // ButtonOKClick turns it round again.
    CheckBoxToRightOnly->SetChecked(r.two_way == 0);
    RadioGroupStoplist->SetItemIndex(StopListOptionItem(r.MIStopListOption));
    // A stored false leaves the group as it was.
    if (r.use_OR_for_minima != 0)
        RadioGroupMinima->SetItemIndex(1);
    SpinEditSpan->SetValue(r.MI_span);
    SpinEditJointFreq->SetValue(r.MI_min_joint_freq);
    SpinEditTexts->SetValue(r.MI_min_texts);
    SpinEditFreq2->SetValue(r.MI_Min_freq2);
    SpinEditWorkingPercent->SetFloatValue(std::max(kLeastWorkingPercent, cluster.max_working_percent));
    ShowThresholds(r.minima);
}

void TFormRelationShipChoices::ShowThresholds(const TRelationshipArray& minima) {
    for (std::size_t i = 0; i < ThresholdEdits.size(); ++i)
        ThresholdEdits[i]->SetText(MutualInfoThresholdText(minima[i]));
}

// Stores the choice in the form's members, not in the shared settings. The buttons are tested in
// turn, and with none of the first three checked the choice is all words.
bool TFormRelationShipChoices::ReadProcessChoice() {
    if (RadioButtonSpecificChars->Checked()) {
        process_selection = ip_other;
        // Just the first character counts: "house" gives H. An empty edit falls back to A for the
        // start and B for the end.
        range_start = RangeCharacter(EditStartChar->Text(), u'A');
        range_end = RangeCharacter(EditEndChar->Text(), u'B');
    } else if (RadioButtonTextFile->Checked()) {
        process_selection = ip_textfile;
        const UnicodeString file = Trim(EditFilename->Text());
        // An empty name is treated like a missing file: the user is told, and false keeps
        // ButtonOKClick from storing anything.
        if (file.empty() || !FileExists(file)) {
            Kvane_error_dlgs_1::FailedToFind(file);
            return false;
        }
    } else if (RadioButtonSelected->Checked()) {
        process_selection = ip_selection;
    } else {
        process_selection = ip_all;
    }
    return true;
}

void TFormRelationShipChoices::ReadThresholds(TRelationshipArray& minima) {
    for (std::size_t i = 0; i < ThresholdEdits.size(); ++i) {
        const UnicodeString text = ThresholdEdits[i]->Text();
        // ReadThreshold leaves the value alone when it fails, so an unreadable edit keeps the
        // minimum already in the record, and the loop goes on to report each further bad one.
        if (!ReadThreshold(text, i, minima[i]))
            Kvane_error_dlgs_1::InvalidNumber(this, text);
    }
}

// Nothing reaches the shared settings until both checks have passed. An early return leaves the
// dialog open without a modal result, though process_selection and the range may already have
// changed.
void TFormRelationShipChoices::ButtonOKClick(TObject*) {
    TDevodore_index_settings_rec settings{};
    // Starts from the stored record, because the whole record is written back below and the fields
    // this dialog does not set must keep their values.
    GetDevodoreIndexSettings(settings);
    if (!ReadProcessChoice())
        return;
    TRelation_settings32& r = settings.relation_settings;
    r.MI_min_texts = SpinEditTexts->Value();
    // With no item chosen the index is -1, which becomes 0, the item that ignores the stop list.
    const int stop_item = std::max(0, RadioGroupStoplist->ItemIndex());
    r.MIStopListOption = static_cast<std::uint8_t>(stop_item);
    // Outside the controller a stop-list option needs a loaded stop list.
    if (stop_item != 0 && current_tool_var != tt_shell && StopListWordsCount(ftool_which_called) == 0) {
        Kvane_error_dlgs_1::NoStopList(this);
        return;
    }
    r.use_OR_for_minima = RadioGroupMinima->ItemIndex() == 1;
    r.two_way = !CheckBoxToRightOnly->Checked();
    r.omit_numbers = CheckBoxOmitNumbers->Checked();
    r.omit_left_right_matches = CheckBoxOmitLeftRight->Checked();
    r.show_pairs_twice = CheckBoxShowPairsBothWays->Checked();
    // The same guard as for the stop list: a box with nothing selected gives -1, which would turn
    // into 255 in the unsigned byte.
    r.stop_at = static_cast<std::uint8_t>(std::max(0, ComboBoxStopAt->ItemIndex()));
    r.MI_span = SpinEditSpan->Value();
    r.MI_Min_freq2 = SpinEditFreq2->Value();
    r.MI_min_joint_freq = SpinEditJointFreq->Value();
    r.recompute_total_tokens = CheckBoxRecomputeTokens->Checked();
    ReadThresholds(r.minima);
    // The stop choice is passed on here as well as being stored with the index settings, so the
    // two must be given the same value.
    SetConcSaveRecCollocatesStopAt(static_cast<Tcollocates_stop_at>(r.stop_at));
    SetDevodoreIndexSettings(settings);
    SetModalResult(mrOk);
}

void TFormRelationShipChoices::ButtonHelpClick(TObject*) {
    // The help procedure may be unset, in which case the button does nothing.
    if (Global_HelpProc)
        Global_HelpProc(kHelpContext);
}

// Switches the edits between the lowest limits and the stored minima. It changes only what is
// shown; ButtonOKClick is what stores it.
void TFormRelationShipChoices::ButtonSetAllToMinimumClick(TObject*) {
    if (ButtonSetAllToMinimum->Caption() == kSetAllToMinimum) {
        TRelationshipArray least{};
        // Gives -0.1 for Dice and -999.999 for each of the other ten.
        for (std::size_t i = 0; i < least.size(); ++i)
            least[i] = ThresholdMinimum(i);
        ShowThresholds(least);
        ButtonSetAllToMinimum->SetCaption(kRestore);
        return;
    }
    TDevodore_index_settings_rec settings{};
    // Restoring reads the shared record, not the texts shown before the first click, so thresholds
    // typed but not yet confirmed with OK are not brought back.
    GetDevodoreIndexSettings(settings);
    ShowThresholds(settings.relation_settings.minima);
    ButtonSetAllToMinimum->SetCaption(kSetAllToMinimum);
}

// One button both loads and clears, and its caption tells which is due: a caption containing the
// clear text means the next click empties the list.
void TFormRelationShipChoices::ButtonLoadClick(TObject* Sender) {
    TickTextFile(Sender);
    const tool_type tool = ftool_which_called;
    if (ButtonLoad->Caption().find(kClearCaption) != UnicodeString::npos) {
        ButtonLoad->SetCaption(kLoadCaption);
        ClearOne(tool, kRelationListKind);
        // The entry for this list is set to 2 after clearing and to 1 after a successful load.
        file_reload[kRelationListKind] = 2;
        return;
    }
    const UnicodeString file = Trim(EditFilename->Text());
    // Returns without a message, unlike ReadProcessChoice, which reports the missing file when OK
    // is pressed.
    if (file.empty() || !FileExists(file))
        return;
    const TCursor saved = Screen.Cursor();
    Screen.SetCursor(crHourGlass);
    // The callback shows the running count in the label and keeps it in fLemmasMatchStopNInFile.
    // It captures the form, so the form must outlive the load.
    const bool loaded = LoadListFile(tool, kRelationListKind, file, cs_anyhow, [this](std::int32_t n) {
        LabelN->SetCaption(IntToStr(n));
        fLemmasMatchStopNInFile = n;
        MyYieldProcess();
    });
    // Put back before the result is tested, so a failed load does not leave the hourglass showing.
    Screen.SetCursor(saved);
    if (!loaded) {
        ButtonLoad->SetCaption(kClearCaption);
        return;
    }
    file_reload[kRelationListKind] = 1;
    const std::int32_t n = ShowLoadedListEntries(tool, kRelationListKind);
    SetLemmaMatchStopFilename(tool, kRelationListKind, file.c_str());
    // Item 1, "ignore words in list", passes false; item 0, or no item at all, passes true.
    SetRelationMatchWanted(tool, RadioGroupRelateTo->ItemIndex() != 1);
    ButtonLoad->SetCaption(LoadedListCaption(n));
}

// Selects the text-file choice first, then hands over the trimmed name, so blanks around a typed
// path do not count.
void TFormRelationShipChoices::ButtonEditClick(TObject* Sender) {
    TickTextFile(Sender);
    TryToEdit(Handle(), Trim(EditFilename->Text()), Global_user_ReadWrite_folder);
}

// Serves as an event handler and is also called directly by the Load and Edit clicks; the sender
// is not used.
void TFormRelationShipChoices::TickTextFile(TObject*) {
    RadioButtonTextFile->SetChecked(true);
}

void TFormRelationShipChoices::TickSpecificChars(TObject*) {
    RadioButtonSpecificChars->SetChecked(true);
}

} // namespace kn
