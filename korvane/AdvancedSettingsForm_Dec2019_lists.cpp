// The advanced settings window's "Lists", "Index" and "Tags && Markup"
// pages: the lemma, match, stop, prefix and suffix lists of each tool, the
// word-list index and cluster limits, and the markup settings with their
// dialogs and one-line summary. Each page loads once and stores on every
// change of one of its controls, telling the tools (233) when a stored
// value changed.
#include "components/styledlist/ColourListBoxesAndCombos.h"
#include "core/shell/ui/generalInput_dlgU_ui.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/my_types.h"
#include "genpack3/file_editing.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "genpack3/ui/recursive_utils.h"
#include "korvane/AdvancedSettingsForm_Dec2019.h"
#include "korvane/AdvancedSettingsForm_Dec2019_place.h"
#include "korvane/FormMainDec2019_logic.h"
#include "korvane/Selbetw.h"
#include "korvane/SelectMediaTagsU.h"
#include "korvane/Select_IN_EX_EntitityTagsU.h"
#include "korvane/Selwithn.h"
#include "korvane/custom_tags.h"
#include "korvane/mutual_info_choicesF.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/qt/control_border.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Kvane_error_dlgs_1.h"

#include <filesystem>

namespace kn {
namespace {

using advanced_settings::Place;
using advanced_settings::PlaceButton;
using advanced_settings::PlaceCheckBox;
using advanced_settings::PlaceNamed;
using advanced_settings::PlaceSpin;

// The kind numbers index the arrays of edits, buttons and case boxes and are also passed to the
// list functions. The tables of notices, names, case settings and row positions are therefore
// written in the order lemma, match, stop.
constexpr std::int32_t kLemmaKind = 0;
constexpr std::int32_t kMatchKind = 1;
constexpr std::int32_t kStopKind = 2;
constexpr std::int32_t kListKinds = 3;
constexpr std::int32_t kToolsWithLists = 3;
constexpr std::int32_t kLastIndexFileType = 23;
constexpr std::int32_t kDocHeaderHelp = 1810;
// The notice posted after a load or clear click, by kind: 25 for lemma, 7 for match and 65 for
// stop.
constexpr std::uint16_t kSettingsNoticeOfKind[kListKinds] = {25, 7, 65};
constexpr TColor kSilver = 0xC0C0C0;
// Also the stems of the control names: "Lemma" yields EditLemmaFile, ButtonLoadLemma and
// CheckBoxCaseLemma. Changing a word here renames those controls.
const std::array<const char16_t*, kListKinds> kKindNames = {u"Lemma", u"Match", u"Stop"};
const std::array<const char16_t*, 3> kToolTabs = {u"Tindral", u"Prominor", u"Voxtal"};

// A null name from the settings becomes an empty string, so callers have one case to test for no
// file.
UnicodeString StoredListFile(std::int32_t tool, std::int32_t kind) {
    const char16_t* name = GetLemmaMatchStopFilename(tool, kind);
    return name != nullptr ? UnicodeString(name) : UnicodeString();
}

// The colour style's most frequent text colour highlights a button.
TColor HighlightColour() {
    return GetABaseTMSTextColour_MOSTFREQUENT(Global_TMSStyle);
}

// The border to go back to is the caller's choice, since the plain look differs: buttons go back
// to no border colour, the group box to silver.
void Highlight(TCustomControl& control, bool on, TColor normal) {
    SetControlBorderColour(control, on ? HighlightColour() : normal);
}

} // namespace

// "Lists"

void TFormKorvaneAdvancedSettings::BuildListsPage(TWinControl* page) {
    AdvOfficeTabSetListTools = PlaceNamed<TAdvOfficeTabSet>(page, u"AdvOfficeTabSetListTools", 8, 8, 860, 28);
    for (const char16_t* caption : kToolTabs)
        AdvOfficeTabSetListTools->AddTab(caption);
    // Rows from the top: the stop list with its options under it, the match
    // list in its group with the template under it, the lemma list.
    const std::array<int, kListKinds> tops = {260, 124, 40};
    // The group is made before the loop because the match edit needs it as its parent. Its offsets
    // line the match field up with the other rows: the group's top is 120 and the edit sits 22
    // below it, at 142, which is also 124 + 18 as for a field placed on the page itself.
    GroupBoxMatch = PlaceNamed<TGroupBox>(page, u"GroupBoxMatch", 4, tops[kMatchKind] - 4, 444, 56);
    for (std::int32_t kind = 0; kind < kListKinds; ++kind) {
        const int top = tops[static_cast<std::size_t>(kind)];
        const UnicodeString stem = kKindNames[static_cast<std::size_t>(kind)];
        // The match list's field stands in the group that its title names.
        ListFileEdits[kind] =
            kind == kMatchKind
                ? PlaceNamed<TEdit>(GroupBoxMatch, (u"Edit" + stem + u"File").c_str(), 4, 22, 432, 24)
                : PlaceNamed<TEdit>(page, (u"Edit" + stem + u"File").c_str(), 8, top + 18, 440, 24);
        // The three load buttons share one handler, which finds the kind from the button's
        // position in this array and the tool from its tag. The tag is set later, by
        // ShowToolLists.
        ListLoadButtons[kind] = PlaceButton(page, kLoadCaption, 456, top + 16);
        ListLoadButtons[kind]->SetName(u"ButtonLoad" + stem);
        ListLoadButtons[kind]->SetOnClick(
            TNotifyEvent(this, &TFormKorvaneAdvancedSettings::ButtonLoadListClick));
        ListEditButtons[kind] = PlaceButton(page, u"Edit", 644, top + 16);
        ListEditButtons[kind]->SetOnClick(TNotifyEvent(this, &TFormKorvaneAdvancedSettings::ButtonEditClick));
        ListCaseBoxes[kind] =
            PlaceCheckBox(page, (u"CheckBoxCase" + stem).c_str(), u"case sensitive", 456, top - 6);
    }
    LabelStopFile = Place<TLabel>(page, 8, tops[kStopKind], 440, 18);
    LabelLemmaFile = Place<TLabel>(page, 8, tops[kLemmaKind], 440, 18);
    CheckBoxSearchWord = PlaceCheckBox(page, u"CheckBoxSearchWord", u"search-word", 8, 88);
    CheckBoxSearchWord->SetWidth(140);
    CheckBoxContinuous = PlaceCheckBox(page, u"CheckBoxContinuous", u"continuous", 156, 88);
    CheckBoxContinuous->SetWidth(140);
    CheckBoxSubtractWordLengths =
        PlaceCheckBox(page, u"CheckBoxSubtractWordLengths", u"subtract wordlengths in statistics", 304, 88);
    CheckBoxSubtractWordLengths->SetWidth(300);
    Place<TLabel>(page, 8, 192, 60, 18)->SetCaption(u"template");
    EditMatchTemplate = PlaceNamed<TEdit>(page, u"EditMatchTemplate", 72, 188, 236, 24);
    RadioGroupMatchBasis = PlaceNamed<TRadioGroup>(page, u"RadioGroupMatchBasis", 320, 180, 240, 76);
    RadioGroupMatchBasis->Items().Add(u"Text File");
    RadioGroupMatchBasis->Items().Add(u"Template");
    GroupBoxAffixes = PlaceNamed<TGroupBox>(page, u"GroupBoxAffixes", 8, 316, 860, 100);
    GroupBoxAffixes->SetCaption(u"prefix and suffix lists");
    EditPrefixFile = PlaceNamed<TEdit>(GroupBoxAffixes, u"EditPrefixFile", 8, 24, 440, 24);
    ButtonLoadPrefix = PlaceButton(GroupBoxAffixes, kLoadCaption, 456, 22);
    ButtonEditPrefix = PlaceButton(GroupBoxAffixes, u"Edit", 644, 22);
    EditSuffixFile = PlaceNamed<TEdit>(GroupBoxAffixes, u"EditSuffixFile", 8, 60, 440, 24);
    ButtonLoadSuffix = PlaceButton(GroupBoxAffixes, kLoadCaption, 456, 58);
    ButtonEditSuffix = PlaceButton(GroupBoxAffixes, u"Edit", 644, 58);
    // One handler serves both affix buttons and tells them apart by comparing the sender with
    // ButtonLoadPrefix.
    for (TAdvGlowButton* button : {ButtonLoadPrefix, ButtonLoadSuffix})
        button->SetOnClick(TNotifyEvent(this, &TFormKorvaneAdvancedSettings::ButtonLoadAffixClick));
    for (TAdvGlowButton* button : {ButtonEditPrefix, ButtonEditSuffix})
        button->SetOnClick(TNotifyEvent(this, &TFormKorvaneAdvancedSettings::ButtonEditClick));
    // Wired last, when the controls that ShowToolLists writes to have been made. Wired before the
    // tabs were added, an early change event could reach null pointers.
    AdvOfficeTabSetListTools->SetOnChange(
        TNotifyEvent(this, &TFormKorvaneAdvancedSettings::AdvOfficeTabSetListToolsChange));
}

// Turns the active tab into a tool number. The result can be negative, and both callers then leave
// settings and controls alone.
std::int32_t TFormKorvaneAdvancedSettings::ListsTool() const {
    return ListsTabTool(AdvOfficeTabSetListTools->ActiveTabIndex());
}

// Fills the page from the settings of the tool whose tab is active. It only reads the store, and
// it serves both the first load and each later change of tab.
void TFormKorvaneAdvancedSettings::ShowToolLists() {
    const std::int32_t tool = ListsTool();
    if (tool < 0)
        return;
    // The flag is saved and put back because ListsPageSettings calls this with it already up.
    // Setting it to false at the end would let change handlers store while that load is still
    // going on.
    const bool was_busy = Global_BusySetting_Components;
    Global_BusySetting_Components = true;
    // The load buttons remember the tool whose lists are on show, so a click acts on that tool
    // without asking the tab set again.
    for (TAdvGlowButton* button :
         {ListLoadButtons[0], ListLoadButtons[1], ListLoadButtons[2], ButtonLoadPrefix, ButtonLoadSuffix})
        button->SetTag(tool);
    const TLemmaListSettingsRec lemma = GetLemmaListSettings(tool);
    TMatchListSettingsRec match{};
    GetMatchListSettings(tool, match);
    const TStoplistSettingsRec stop = GetStopListSettings(tool);
    // Gathered in the order of the kind numbers, so that one loop can fill the row of each list.
    const std::array<std::uint8_t, kListKinds> cases = {lemma.case_sensitivity, match.case_sensitivity,
                                                        stop.case_sensitivity};
    for (std::int32_t kind = 0; kind < kListKinds; ++kind) {
        ListLoadButtons[kind]->SetCaption(ListButtonCaption(tool, kind));
        ListCaseBoxes[kind]->SetChecked(CaseSensitivityToBoolean(cases[static_cast<std::size_t>(kind)]));
        ListFileEdits[kind]->SetText(StoredListFile(tool, kind));
    }
    CheckBoxSearchWord->SetChecked(stop.StoplistOnSWToo != 0);
    CheckBoxContinuous->SetChecked(stop.ContinuousStopListProcessing != 0);
    CheckBoxSubtractWordLengths->SetChecked(stop.SubtractWordLengths != 0);
    EditPrefixFile->SetText(GetPrefixFname());
    EditSuffixFile->SetText(GetSuffixFname());
    const UnicodeString tool_name = u"(" + Tool_Name(tool) + u")";
    LabelStopFile->SetCaption(Format(u"stop list file %s", {tool_name}));
    LabelLemmaFile->SetCaption(Format(u"lemmas file %s", {tool_name}));
    GroupBoxMatch->SetCaption(Format(u"match list file %s", {tool_name}));
    EditMatchTemplate->SetText(UnicodeString(match.template_));
    RadioGroupMatchBasis->SetItemIndex(match.matchbasis == template_based ? 1 : 0);
    // Some options belong to one tool only: the search-word box shows for tt_tindral and the affix
    // group for tt_devodore. Hidden controls are still filled here and still read when the page is
    // stored.
    CheckBoxSearchWord->SetVisible(tool == tt_tindral);
    GroupBoxAffixes->SetVisible(tool == tt_devodore);
    CheckBoxSubtractWordLengths->SetVisible(CheckBoxContinuous->Visible());
    Global_BusySetting_Components = was_busy;
}

// Loads the page once, or stores what it shows for the active tool. Storing starts from the
// present records and overwrites the fields that have controls, so the remaining fields keep their
// values.
void TFormKorvaneAdvancedSettings::ListsPageSettings(bool load, TObject*) {
    if (load) {
        Global_BusySetting_Components = true;
        // The handlers are attached while the flag is up, so the filling that follows is not
        // mistaken for changes by the user and written back.
        TryToSetOnClickOrChange(*this, *MainPages[amp_lists],
                                TNotifyEvent(this, &TFormKorvaneAdvancedSettings::ListsChange));
        ShowToolLists();
        Global_BusySetting_Components = false;
        return;
    }
    if (Global_BusySetting_Components)
        return;
    const std::int32_t tool = ListsTool();
    if (tool < 0)
        return;
    TLemmaListSettingsRec lemma = GetLemmaListSettings(tool);
    TMatchListSettingsRec match{};
    GetMatchListSettings(tool, match);
    TStoplistSettingsRec stop = GetStopListSettings(tool);
    lemma.case_sensitivity = BooleanToCaseSensitivity(ListCaseBoxes[kLemmaKind]->Checked());
    match.case_sensitivity = BooleanToCaseSensitivity(ListCaseBoxes[kMatchKind]->Checked());
    stop.case_sensitivity = BooleanToCaseSensitivity(ListCaseBoxes[kStopKind]->Checked());
    // Only index 1 means the template. Index 0, and -1 when neither button is down, count as the
    // text file.
    match.matchbasis = RadioGroupMatchBasis->ItemIndex() == 1 ? template_based : file_based;
    bool changed = false;
    if (match.matchbasis == template_based) {
        // The array is zeroed first and at most its size less one is copied, so a terminating zero
        // remains however long the text is. The zeroing also clears the tail of an older, longer
        // template: "abc" over "abcdef" leaves nothing of "def".
        std::fill(std::begin(match.template_), std::end(match.template_), u'\0');
        const UnicodeString text = EditMatchTemplate->Text().substr(0, std::size(match.template_) - 1);
        std::copy(text.begin(), text.end(), std::begin(match.template_));
    } else {
        for (std::int32_t kind = 0; kind < kListKinds; ++kind)
            changed =
                SetLemmaMatchStopFilename(tool, kind, Trim(ListFileEdits[kind]->Text()).c_str()) || changed;
    }
    stop.SubtractWordLengths = CheckBoxSubtractWordLengths->Checked();
    stop.StoplistOnSWToo = CheckBoxSearchWord->Checked();
    stop.ContinuousStopListProcessing = CheckBoxContinuous->Checked();
    if (CheckBoxContinuous->Checked())
        Kvane_error_dlgs_2::BeAwareContinuousStoplistingIsSlow(this);
    // In this and the following lines the setter stands to the left of ||, so it runs even when
    // something has changed already. The other way round, the first change found would keep the
    // later values from being stored.
    changed = SetPrefixFilename(Trim(EditPrefixFile->Text()).c_str()) || changed;
    changed = SetSuffixFilename(Trim(EditSuffixFile->Text()).c_str()) || changed;
    changed = SetMatchListSettings(tool, match) || changed;
    changed = SetStopListSettings(tool, stop) || changed;
    changed = SetLemmaListSettings(tool, lemma) || changed;
    // The tools are told once, after the records have been written, so they do not read a
    // half-stored set.
    TellToolsIfChanged(changed);
}

void TFormKorvaneAdvancedSettings::ListsChange(TObject* Sender) {
    ListsPageSettings(false, Sender);
}

void TFormKorvaneAdvancedSettings::AdvOfficeTabSetListToolsChange(TObject*) {
    ShowToolLists();
}

// Brings up the tab that belongs to the calling tool. A tool without a tab gives a negative
// number, and the present tab then stays.
void TFormKorvaneAdvancedSettings::ShowListsOfTool(std::int32_t sender) {
    const std::int32_t tab = ListsToolTabFor(sender);
    if (tab >= 0)
        AdvOfficeTabSetListTools->SetActiveTabIndex(tab);
}

// Loads a list or clears it, as the button's caption says: kLoadCaption means that a click loads,
// and another caption, such as the count of a loaded list, means that it clears. The caption is
// the only record of that state here, so changing the text elsewhere changes what the next click
// does.
void TFormKorvaneAdvancedSettings::ButtonLoadListClick(TObject* Sender) {
    auto* button = dynamic_cast<TAdvGlowButton*>(Sender);
    const auto found = std::find(ListLoadButtons.begin(), ListLoadButtons.end(), button);
    if (button == nullptr || found == ListLoadButtons.end())
        return;
    // The position in the array is the kind: the second button gives 1, the match list.
    const auto kind = static_cast<std::int32_t>(found - ListLoadButtons.begin());
    const auto tool = static_cast<std::int32_t>(button->Tag());
    // Stays false after a clear, for an empty or missing file and after a failed load. The last
    // line passes it on, so the list is marked as wanted only when it has just been loaded.
    bool loaded = false;
    if (button->Caption() != kLoadCaption) {
        // The shown count goes with the list itself, so the list is emptied.
        button->SetCaption(kLoadCaption);
        ClearOne(tool, kind);
        file_reload[static_cast<std::size_t>(kind)] = 2;
    } else if (const UnicodeString file = Trim(ListFileEdits[kind]->Text());
               !file.empty() && FileExists(file)) {
        const TCursor saved = Screen.Cursor();
        Screen.SetCursor(crHourGlass);
        // The loader is given the stored case setting, not the state of the check box. Its
        // callback records the running count and calls MyYieldProcess during a long load.
        loaded =
            LoadListFile(tool, kind, file, StoredListCaseSensitivity(tool, kind), [this](std::int32_t n) {
                fLemmasMatchStopNInFile = n;
                MyYieldProcess();
            });
        Screen.SetCursor(saved);
        if (loaded) {
            // file_reload keeps one mark for each kind, whichever tool the click was for: 1 after
            // a load, 2 after a clear.
            file_reload[static_cast<std::size_t>(kind)] = 1;
            // The name is stored only after the load has succeeded, so a file that failed does not
            // replace the remembered one.
            SetLemmaMatchStopFilename(tool, kind, file.c_str());
            // Loading a match list also switches matching from the template to the file. The
            // stored basis and the radio group are set together, so the next store of the page
            // does not write the old choice back.
            if (kind == kMatchKind) {
                TMatchListSettingsRec match{};
                GetMatchListSettings(tool, match);
                match.matchbasis = file_based;
                SetMatchListSettings(tool, match);
                RadioGroupMatchBasis->SetItemIndex(0);
            }
            button->SetCaption(LoadedListCaption(ListEntryCount(tool, kind)));
        } else {
            // This differs from kLoadCaption, so after a failed load the next click takes the
            // clearing branch and brings the button back to loading.
            button->SetCaption(kClearCaption);
        }
    }
    // Posted whatever the outcome, even when the file was missing and nothing was loaded.
    TControllerHub::PostSettingsNotice(kSettingsNoticeOfKind[kind]);
    SetLemmaMatchStopWanted(tool, kind, loaded);
}

// Works by caption like the list buttons: the first click reads the file and shows its number of
// lines, and the next one puts the load caption back. An empty or missing file leaves the button
// as it is.
void TFormKorvaneAdvancedSettings::ButtonLoadAffixClick(TObject* Sender) {
    auto* button = dynamic_cast<TAdvGlowButton*>(Sender);
    if (button == nullptr)
        return;
    if (button->Caption() != kLoadCaption) {
        button->SetCaption(kLoadCaption);
        return;
    }
    const UnicodeString file = Trim((button == ButtonLoadPrefix ? EditPrefixFile : EditSuffixFile)->Text());
    if (file.empty() || !FileExists(file))
        return;
    const TCursor saved = Screen.Cursor();
    Screen.SetCursor(crHourGlass);
    TStringList lines;
    // A failed read is reported here and goes no further, so the line that gives the cursor back
    // is reached in either case. The caption then still offers loading.
    try {
        lines.LoadFromFile(file);
        button->SetCaption(LoadedListCaption(lines.Count()));
    } catch (const std::exception&) {
        Kvane_error_dlgs_1::FailedToRead(file);
    }
    Screen.SetCursor(saved);
}

// One handler for the five edit buttons: it looks up the field that stands beside the sender and
// opens the file named there. A sender that matches none of them leaves the field null, and
// nothing happens.
void TFormKorvaneAdvancedSettings::ButtonEditClick(TObject* Sender) {
    TEdit* field = nullptr;
    for (std::int32_t kind = 0; kind < kListKinds; ++kind)
        if (Sender == ListEditButtons[kind])
            field = ListFileEdits[kind];
    if (Sender == ButtonEditPrefix)
        field = EditPrefixFile;
    if (Sender == ButtonEditSuffix)
        field = EditSuffixFile;
    if (field != nullptr)
        TryToEdit(Handle(), Trim(field->Text()), Global_user_ReadWrite_folder);
}

// "Index"

void TFormKorvaneAdvancedSettings::BuildIndexPage(TWinControl* page) {
    Place<TLabel>(page, 8, 8, 200, 18)->SetCaption(u"collocate blocker");
    ComboBoxCollocateBlocker = PlaceNamed<TComboBox>(page, u"ComboBoxCollocateBlocker", 8, 26, 200, 24);
    SpinEditMaxWorkingPercent =
        PlaceSpin(page, u"SpinEditMaxWorkingPercent", u"max. frequency %", 8, 60, 0, 100, 0.1);
    // The step of 0.1 needs the float type. This field is accordingly read and written through
    // FloatValue, unlike the whole-number spin edits of the page.
    SpinEditMaxWorkingPercent->SetSpinType(sptFloat);
    SpinEditMaxSecondsPerWord =
        PlaceSpin(page, u"SpinEditMaxSecondsPerWord", u"max. seconds per word", 220, 60, 0, 100'000, 10);
    SpinEditMaxSecondsPerWord->SetHint(u"0=unlimited");
    SpinEditClusterMinTexts = PlaceSpin(page, u"SpinEditClusterMinTexts", u"min. texts", 8, 110, 1, 200, 1);
    SpinEditClusterMinFreq =
        PlaceSpin(page, u"SpinEditClusterMinFreq", u"min. frequency", 220, 110, 1, 200, 1);
    SpinEditClusterSizeMin = PlaceSpin(page, u"SpinEditClusterSizeMin", u"cluster sizes", 8, 160, 1, 25, 1);
    Place<TLabel>(page, 150, 182, 10, 18)->SetCaption(u"-");
    // Placed without a caption of its own, because "cluster sizes" on the left heads both ends of
    // the range. The lower end goes from 1 to 25, this one from 2 to 25.
    SpinEditClusterSizeMax = PlaceNamed<TAdvSpinEdit>(page, u"SpinEditClusterSizeMax", 162, 178, 140, 24);
    SpinEditClusterSizeMax->SetMinValue(2);
    SpinEditClusterSizeMax->SetMaxValue(25);
    Place<TLabel>(page, 306, 182, 60, 18)->SetCaption(u"words");
    CheckBoxOmitPhraseFrames =
        PlaceCheckBox(page, u"CheckBoxOmitPhraseFrames", u"omit phrase frames", 440, 60);
    CheckBoxOmitDispersion = PlaceCheckBox(page, u"CheckBoxOmitDispersion", u"omit dispersion", 440, 84);
    CheckBoxSaveOnlyPhraseFrames =
        PlaceCheckBox(page, u"CheckBoxSaveOnlyPhraseFrames", u"save only phrase frames", 440, 108);
    CheckBoxSaveNoPhraseFrames =
        PlaceCheckBox(page, u"CheckBoxSaveNoPhraseFrames", u"save no phrase frames", 440, 132);
    CheckBoxThoroughZudedevancing =
        PlaceCheckBox(page, u"CheckBoxThoroughZudedevancing", u"thorough zudedevancing", 440, 170);
    SpinEditMinIndexShowFreq =
        PlaceSpin(page, u"SpinEditMinIndexShowFreq", u"show if frequency at least", 8, 210, 1, 64'000, 1);
    Place<TLabel>(page, 8, 260, 200, 18)->SetCaption(u"index file");
    AdvFilenameEditIndexFilename = PlaceNamed<TEdit>(page, u"AdvFilenameEditIndexFilename", 8, 278, 500, 24);
    ButtonChooseIndexFile = PlaceButton(page, u"...", 516, 276);
    ButtonChooseIndexFile->SetOnClick(
        TNotifyEvent(this, &TFormKorvaneAdvancedSettings::ButtonChooseIndexFileClick));
    ElPopupButtonRelationsSettings = PlaceButton(page, u"Relationships", 8, 320);
    ElPopupButtonRelationsSettings->SetOnClick(
        TNotifyEvent(this, &TFormKorvaneAdvancedSettings::ElPopupButtonRelationsSettingsClick));
}

// Loads the Index page or stores it. The settings are drawn from two records, the index settings
// and the concordance settings, and both directions begin with the present index record so that
// fields without a control survive.
void TFormKorvaneAdvancedSettings::IndexPageSettings(bool load, TObject*) {
    TDevodore_index_settings_rec index{};
    GetDevodoreIndexSettings(index);
    // A reference into the index record, not a copy: what is assigned to cluster below is stored
    // by the one call that takes index.
    TWordClusterSettingsRec& cluster = index.cluster_settings;
    if (load) {
        Global_BusySetting_Components = true;
        ComboBoxCollocateBlocker->Items().Clear();
        // One item for each value, in order and starting at coll_stop_none. The item index is
        // later used as the value itself, which holds only while coll_stop_none is 0 and the
        // values have no gaps.
        for (std::uint8_t stop = coll_stop_none; stop <= coll_stop_text; ++stop)
            ComboBoxCollocateBlocker->Items().Add(CollocateStopAtStr(stop));
        // A smaller stored share is raised for display: 0.5 shows as 1.5, and the next change on
        // the page stores 1.5. The user can still type a lower figure, down to 0.
        SpinEditMaxWorkingPercent->SetFloatValue(std::max(1.5f, cluster.max_working_percent));
        SpinEditMaxSecondsPerWord->SetValue(cluster.max_seconds_per_word);
        SpinEditClusterMinTexts->SetValue(cluster.min_texts);
        SpinEditClusterMinFreq->SetValue(cluster.cluster_min_freq);
        CheckBoxOmitPhraseFrames->SetChecked(cluster.omit_phrase_frames != 0);
        // The box says "omit" while the record says "include", so the value is turned round here
        // and again when it is stored. The zudedevancing box is inverted in the same way against
        // ignore_conc_text_stats.
        CheckBoxOmitDispersion->SetChecked(cluster.include_dispersion == 0);
        CheckBoxSaveOnlyPhraseFrames->SetChecked(cluster.save_only_phrase_frames != 0);
        CheckBoxSaveNoPhraseFrames->SetChecked(cluster.save_no_phrase_frames != 0);
        SpinEditClusterSizeMin->SetMaxValue(25);
        SpinEditClusterSizeMax->SetMaxValue(25);
        ComboBoxCollocateBlocker->SetItemIndex(index.relation_settings.stop_at);
        TConcSettingsRec32 conc{};
        GetConcSaveRec(conc);
        CheckBoxThoroughZudedevancing->SetChecked(conc.ignore_conc_text_stats == 0);
        SpinEditMinIndexShowFreq->SetValue(index.min_index_show_freq);
        SpinEditClusterSizeMin->SetValue(cluster.cluster_size_min);
        SpinEditClusterSizeMax->SetValue(cluster.cluster_size_max);
        const char16_t* last = GetLastUsedFile(kLastIndexFileType);
        AdvFilenameEditIndexFilename->SetText(last != nullptr ? UnicodeString(last) : UnicodeString());
        // The index file's name is stored when chosen or with the next
        // change, not at every key: its folder is made when it is stored.
        const TNotifyEvent change(this, &TFormKorvaneAdvancedSettings::IndexChange);
        for (TCheckBox* box : {CheckBoxOmitPhraseFrames, CheckBoxOmitDispersion, CheckBoxSaveOnlyPhraseFrames,
                               CheckBoxSaveNoPhraseFrames, CheckBoxThoroughZudedevancing})
            box->SetOnClick(change);
        for (TAdvSpinEdit* spin : {SpinEditMaxWorkingPercent, SpinEditMaxSecondsPerWord,
                                   SpinEditClusterMinTexts, SpinEditClusterMinFreq, SpinEditClusterSizeMin,
                                   SpinEditClusterSizeMax, SpinEditMinIndexShowFreq})
            spin->SetOnChange(change);
        ComboBoxCollocateBlocker->SetOnChange(change);
        Global_BusySetting_Components = false;
        return;
    }
    if (Global_BusySetting_Components)
        return;
    // The first setter gives changed its starting value. Later ones are called before the ||, so
    // each of them runs whatever the earlier results were.
    bool changed = SetConcSaveRecIgnoreConcTextStats(!CheckBoxThoroughZudedevancing->Checked());
    cluster.max_working_percent = static_cast<float>(SpinEditMaxWorkingPercent->FloatValue());
    cluster.max_seconds_per_word = SpinEditMaxSecondsPerWord->Value();
    cluster.min_texts = SpinEditClusterMinTexts->Value();
    cluster.cluster_min_freq = SpinEditClusterMinFreq->Value();
    cluster.omit_phrase_frames = CheckBoxOmitPhraseFrames->Checked();
    cluster.include_dispersion = !CheckBoxOmitDispersion->Checked();
    cluster.save_only_phrase_frames = CheckBoxSaveOnlyPhraseFrames->Checked();
    cluster.save_no_phrase_frames = CheckBoxSaveNoPhraseFrames->Checked();
    cluster.cluster_size_min = SpinEditClusterSizeMin->Value();
    cluster.cluster_size_max = SpinEditClusterSizeMax->Value();
    index.min_index_show_freq = SpinEditMinIndexShowFreq->Value();
    // With no item chosen the index is -1, which is not a valid value; it is stored as 0, the
    // first item.
    const int blocker = std::max(0, ComboBoxCollocateBlocker->ItemIndex());
    changed = SetConcSaveRecCollocatesStopAt(static_cast<Tcollocates_stop_at>(blocker)) || changed;
    changed = SetDevodoreIndexSettings(index) || changed;
    const UnicodeString index_file = Trim(AdvFilenameEditIndexFilename->Text());
    // An empty field is passed over, so clearing the text does not erase the remembered index
    // file.
    if (!index_file.empty()) {
        std::error_code error;
        // Makes the missing folders above the file. The overload with an error code is used, so a
        // folder that cannot be made raises no exception and the rest of the store still runs.
        std::filesystem::create_directories(std::filesystem::path(Utf16ToUtf8(index_file)).parent_path(),
                                            error);
        changed = SetLastUsedFile(kLastIndexFileType, index_file.c_str()) || changed;
    }
    TellToolsIfChanged(changed);
}

void TFormKorvaneAdvancedSettings::IndexChange(TObject* Sender) {
    IndexPageSettings(false, Sender);
}

// An empty answer means that no file was chosen, and the field then keeps its text. The field has
// no change handler, so the new name has to be stored by the explicit call at the end.
void TFormKorvaneAdvancedSettings::ButtonChooseIndexFileClick(TObject* Sender) {
    TFileDialogRequest request;
    request.Mode = TFileDialogMode::Save;
    request.FileName = Trim(AdvFilenameEditIndexFilename->Text());
    const UnicodeString chosen = ShowFileDialog(request);
    if (chosen.empty())
        return;
    AdvFilenameEditIndexFilename->SetText(chosen);
    AdvFilenameEditIndexFilenameDialogExit(Sender);
}

void TFormKorvaneAdvancedSettings::AdvFilenameEditIndexFilenameDialogExit(TObject* Sender) {
    IndexPageSettings(false, Sender);
}

// The dialog is made at the first click and kept for later ones. The calling tool is set before
// each showing, so it does not depend on what an earlier use left behind.
void TFormKorvaneAdvancedSettings::ElPopupButtonRelationsSettingsClick(TObject*) {
    if (!relationship_choices_)
        relationship_choices_ = std::make_unique<TFormRelationShipChoices>(nullptr);
    relationship_choices_->SetTool_Which_Called(tt_devodore);
    relationship_choices_->ShowModal();
}

// "Tags && Markup"

void TFormKorvaneAdvancedSettings::BuildTagsPage(TWinControl* page) {
    GroupBoxMarkupToIgnore = PlaceNamed<TGroupBox>(page, u"GroupBoxMarkupToIgnore", 8, 8, 420, 90);
    GroupBoxMarkupToIgnore->SetCaption(u"Mark-up to ignore");
    // Under the group's title: each box under its caption.
    Place<TLabel>(GroupBoxMarkupToIgnore, 8, 24, 200, 18)->SetCaption(u"start and end characters");
    EditIgnoreTags = PlaceNamed<TEdit>(GroupBoxMarkupToIgnore, u"EditIgnoreTags", 8, 42, 200, 24);
    Place<TLabel>(GroupBoxMarkupToIgnore, 220, 24, 120, 18)->SetCaption(u"search span:");
    SpinEditIgnoreSpan =
        PlaceNamed<TAdvSpinEdit>(GroupBoxMarkupToIgnore, u"SpinEditIgnoreSpan", 220, 42, 120, 24);
    SpinEditIgnoreSpan->SetMinValue(10);
    SpinEditIgnoreSpan->SetMaxValue(10'000);
    SpinEditIgnoreSpan->SetIncrementFloat(10);
    SpinEditIgnoreSpan->SetHint(u"how far to search for > after finding <");
    // Makes a button and binds its click to the given member. The parameter is auto so that a
    // pointer to a member function can be passed straight through to TNotifyEvent.
    const auto button = [&](const char16_t* caption, int left, int top, auto handler) {
        TAdvGlowButton* made = PlaceButton(page, caption, left, top);
        made->SetOnClick(TNotifyEvent(this, handler));
        return made;
    };
    using Self = TFormKorvaneAdvancedSettings;
    ButtonTagsInclude = button(u"Tags to INclude", 8, 110, &Self::ButtonTagsIncludeClick);
    ButtonTagsExclude = button(u"Tags to EXclude", 196, 110, &Self::ButtonTagsExcludeClick);
    ButtonEntitiesTranslate = button(u"Entities to translate", 384, 110, &Self::ButtonEntitiesTranslateClick);
    ButtonCustomSettings = button(u"Custom settings", 572, 110, &Self::ButtonCustomSettingsClick);
    ButtonDocHeading = button(u"Document header", 8, 150, &Self::AdvSmoothButtonDocHeadingClick);
    ButtonSelectBetween = button(u"Only if containing...", 196, 150, &Self::ButtonSelectBetweenClick);
    ButtonSelectWithin = button(u"Only Part of file", 384, 150, &Self::ButtonSelectWithinClick);
    ButtonMediaTags = button(u"Media tags", 572, 150, &Self::ButtonMediaTagsClick);
    LabelTagSummary = PlaceNamed<TLabel>(page, u"LabelTagSummary", 8, 200, 860, 40);
}

// Loads the page or stores its two fields, the characters to ignore and the search span. The
// remaining markup settings are changed in dialogs, and this page shows only their effect, by
// highlights and the summary line.
void TFormKorvaneAdvancedSettings::TagsPageSettings(bool load, TObject*) {
    if (load) {
        Global_BusySetting_Components = true;
        // Reading the sets from the user's folder also yields the number of the default one. This
        // comes first because the range test below needs both the number and the filled list.
        CustomTagList().default_set = CustomTagList().GetCustomTagSetsFromFile(Global_user_ReadWrite_folder);
        TTextsett_rec32 text{};
        GetTextSettings(text);
        EditIgnoreTags->SetText(IgnoreTagToString(text.ignore_tags));
        SpinEditIgnoreSpan->SetValue(GetIgnoreTagsSpan());
        const int default_set = CustomTagList().default_set;
        // A negative number, or one beyond the list, means that no default set is usable. Lists
        // and tag files are then left as they are.
        if (default_set >= 0 && default_set < CustomTagList().Count()) {
            ReloadListsForDefaultTagSet();
            LoadDefaultTagSetFiles(default_set);
        }
        // Attached after the fields have been filled, and with the flag still up, so loading does
        // not store the values just read.
        const TNotifyEvent change(this, &TFormKorvaneAdvancedSettings::TagsChange);
        EditIgnoreTags->SetOnChange(change);
        SpinEditIgnoreSpan->SetOnChange(change);
        // Must follow the loading of the default set, since highlights and summary show what is in
        // force at this moment.
        TagButtonsAndSummary();
        Global_BusySetting_Components = false;
        return;
    }
    if (Global_BusySetting_Components)
        return;
    bool changed = SetIgnoreTags(StringToIgnoreTag(EditIgnoreTags->Text()));
    changed = SetIgnoreTagsSpan(SpinEditIgnoreSpan->Value()) || changed;
    // Refreshed even when neither setter reports a change; only the message to the tools depends
    // on that.
    TagButtonsAndSummary();
    TellToolsIfChanged(changed);
}

void TFormKorvaneAdvancedSettings::TagsChange(TObject* Sender) {
    TagsPageSettings(false, Sender);
}

// Reads again the stored list files of tools 0 to 2, for the kinds from 0 up to and including
// as_relation. Pairs without a stored name, or whose file is gone, are passed over. No progress
// callback is given, and a load that fails does not stop the others.
void TFormKorvaneAdvancedSettings::ReloadListsForDefaultTagSet() {
    for (std::int32_t tool = 0; tool < kToolsWithLists; ++tool) {
        for (std::int32_t kind = 0; kind <= as_relation; ++kind) {
            const UnicodeString file = StoredListFile(tool, kind);
            if (!file.empty() && FileExists(file))
                LoadListFile(tool, kind, file, StoredListCaseSensitivity(tool, kind), {});
        }
    }
}

// Loads the exclude, include and entities files that the default set names. A kind without a file
// is skipped, so what is loaded for it stays. The names in the set are joined to the user's folder
// before they are opened.
void TFormKorvaneAdvancedSettings::LoadDefaultTagSetFiles(int default_set) {
    const TCustomTagArray fields = CustomTagList().GetSet(default_set);
    // The custom set in force, not the default set's own name: with none
    // recorded yet each file shows what it loaded.
    const char16_t* in_force = GetCustomLanguageTagsLoaded();
    const UnicodeString set_name = in_force != nullptr ? UnicodeString(in_force) : UnicodeString();
    for (const std::int32_t kind : {tlk_exclude, tlk_include, tlk_entities}) {
        const UnicodeString file = CustomSetFileOfKind(fields, kind);
        if (!file.empty())
            LoadTagFile(kind, CustomSetFileName(Global_user_ReadWrite_folder, file), set_name);
    }
}

// Brings buttons and summary into line with the settings. Both are derived from one snapshot, so
// they cannot disagree. It stores nothing, and it is called after each dialog of this page,
// whether or not the user accepted it.
void TFormKorvaneAdvancedSettings::TagButtonsAndSummary() {
    const TTagSettingsInForce settings = TagSettingsInForce();
    const TTagButtonHighlights lit = TagButtonHighlights(settings);
    Highlight(*ButtonDocHeading, lit.document_header, kNoBorderColour);
    Highlight(*ButtonSelectBetween, lit.only_if_containing, kNoBorderColour);
    Highlight(*ButtonSelectWithin, lit.only_part_of_file, kNoBorderColour);
    Highlight(*ButtonTagsInclude, lit.tags_include, kNoBorderColour);
    Highlight(*ButtonTagsExclude, lit.tags_exclude, kNoBorderColour);
    Highlight(*ButtonCustomSettings, lit.custom_settings, kNoBorderColour);
    Highlight(*ButtonEntitiesTranslate, lit.entities_translate, kNoBorderColour);
    Highlight(*GroupBoxMarkupToIgnore, lit.markup_to_ignore, kSilver);
    LabelTagSummary->SetCaption(TagSummaryText(settings));
}

// Made at first use and then kept by the form. The reference stays good as long as the form does,
// so callers must not keep it longer. The four dialog getters further down work the same way.
TGeneralInputDlg& TFormKorvaneAdvancedSettings::DocHeaderDialog() {
    if (!doc_header_input_)
        doc_header_input_ = std::make_unique<TGeneralInputDlg>(nullptr);
    return *doc_header_input_;
}

void TFormKorvaneAdvancedSettings::AdvSmoothButtonDocHeadingClick(TObject*) {
    const char16_t* stored = GetEndOfDocHeader();
    TGeneralInputDlg& dialog = DocHeaderDialog();
    if (dialog.Execute(u"end of text header", stored != nullptr ? UnicodeString(stored) : UnicodeString(),
                       kDocHeaderHelp)) {
        // Cut to kEndOfDocHeaderLength before it is stored, so a longer entry loses its end. An
        // accepted dialog is broadcast to the tools even when the text is the same as before.
        SetEndOfDocHeader(dialog.Value().substr(0, kEndOfDocHeaderLength).c_str());
        TControllerHub::BroadcastToolCommand(233);
    }
    TagButtonsAndSummary();
}

TSelectBetweenDlg& TFormKorvaneAdvancedSettings::SelectBetweenDialog() {
    if (!select_between_)
        select_between_ = std::make_unique<TSelectBetweenDlg>(nullptr);
    return *select_between_;
}

TSelectWithinDlg& TFormKorvaneAdvancedSettings::SelectWithinDialog() {
    if (!select_within_)
        select_within_ = std::make_unique<TSelectWithinDlg>(nullptr);
    return *select_within_;
}

void TFormKorvaneAdvancedSettings::ButtonSelectBetweenClick(TObject*) {
    // The modal result is not looked at. The settings are read again afterwards, so the highlights
    // are right however the dialog was closed.
    SelectBetweenDialog().ShowModal();
    TagButtonsAndSummary();
}

void TFormKorvaneAdvancedSettings::ButtonSelectWithinClick(TObject*) {
    SelectWithinDialog().ShowModal();
    TagButtonsAndSummary();
}

TFormSelect_IN_EX_Entity_Tags& TFormKorvaneAdvancedSettings::TagFilesDialog() {
    if (!tag_files_)
        tag_files_ = std::make_unique<TFormSelect_IN_EX_Entity_Tags>(nullptr);
    return *tag_files_;
}

TFormSelectMediaTags& TFormKorvaneAdvancedSettings::MediaTagsDialog() {
    if (!media_tags_)
        media_tags_ = std::make_unique<TFormSelectMediaTags>(nullptr);
    return *media_tags_;
}

// Shared by the four buttons whose settings live in one dialog. The custom tags file is tried
// before the page is chosen and the dialog shown, so the user does not see the lists of an earlier
// visit first. The call returns only when the dialog closes, and the highlights are renewed then.
void TFormKorvaneAdvancedSettings::ShowTagFilesDialogAt(int page) {
    TFormSelect_IN_EX_Entity_Tags& dialog = TagFilesDialog();
    dialog.TryToLoadCustomTagsFile();
    dialog.AdvOfficePager1->SetActivePageIndex(page);
    dialog.ShowModal();
    TagButtonsAndSummary();
}

// The tag files dialog's pages: INclude, EXclude, Entities, Custom.
void TFormKorvaneAdvancedSettings::ButtonTagsIncludeClick(TObject*) {
    // The number is the position of the page in the dialog's pager. This handler and the next
    // three pass 0 to 3, and they have to be changed together if the pages are put in another
    // order.
    ShowTagFilesDialogAt(0);
}

void TFormKorvaneAdvancedSettings::ButtonTagsExcludeClick(TObject*) {
    ShowTagFilesDialogAt(1);
}

void TFormKorvaneAdvancedSettings::ButtonEntitiesTranslateClick(TObject*) {
    ShowTagFilesDialogAt(2);
}

void TFormKorvaneAdvancedSettings::ButtonCustomSettingsClick(TObject*) {
    ShowTagFilesDialogAt(3);
}

void TFormKorvaneAdvancedSettings::ButtonMediaTagsClick(TObject*) {
    // This dialog has no highlighted button of its own, but the summary is renewed afterwards as
    // for the others.
    MediaTagsDialog().ShowModal();
    TagButtonsAndSummary();
}

} // namespace kn
