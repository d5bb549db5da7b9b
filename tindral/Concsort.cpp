/*
 * Lets the user pick up to three sort keys, with a direction and a case rule for each, and writes
 * the choice into two records the caller owns. ChooseZudedevanceSort points the one shared form at
 * those records, runs it modally and takes the pointers away again; in between, FormShow loads the
 * case boxes and directions from them. Clicks go through WriteSettingsFromControls, so the records
 * change while the dialog is open, not just on OK. Between calls the pointers are null, and the
 * handlers that need the records then return early.
 */
#include "tindral/Concsort.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/my_string_functions_numbers.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/place_control.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/frame/multi_tool_base.h"

namespace kn {
namespace {

constexpr std::int32_t kAscendingPicture = 332;
constexpr std::int32_t kDescendingPicture = 333;
constexpr std::int32_t kOKPicture = 140;
constexpr std::int32_t kHelpPicture = 144;
constexpr std::int32_t kHelpContext = 2140;
// The lists are filled with the keys from 0 up to cs_byte_position in order, so an item's index is
// the key's own value and can be stored or preselected without a lookup.
constexpr int kSortKeys = cs_byte_position + 1;

struct TLevelTexts {
    const char16_t* page;
    const char16_t* group;
    const char16_t* hint;
};
constexpr TLevelTexts kLevelTexts[kSortLevels] = {
    {u"Main Sort", u"Main Sort ...", u"primary sort"},
    {u"Sort 2", u"... then by ...", u"secondary sort"},
    {u"Sort 3", u"... finally by", u"tertiary sort"},
};
constexpr Tzudedevance_sort kStartingKeys[kSortLevels] = {cs_right1, cs_left1, cs_left1};

// The level a control serves, kept in its Tag.
int LevelOf(TObject* sender) {
    // A sender that is no component gets -1, the same answer as a tag outside 0 to 2, so a caller
    // has one failure to test for.
    auto* component = dynamic_cast<TComponent*>(sender);
    const intptr_t tag = component != nullptr ? component->Tag() : -1;
    return tag >= 0 && tag < kSortLevels ? static_cast<int>(tag) : -1;
}

} // namespace

TConcSortForm::TConcSortForm(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"ConcSortForm");
    SetCaption(u"Zudedevance Sort");
    SetBounds(200, 160, 360, 400);
    PageControl1 = PlaceControl<TAdvOfficePager>(this, u"PageControl1", 8, 8, 344, 300);
    for (int level = 0; level < kSortLevels; ++level) {
        const TLevelTexts& texts = kLevelTexts[level];
        const UnicodeString n = IntToStr(level + 1);
        TAdvOfficePage* page =
            PlaceControl<TAdvOfficePage>(PageControl1, this, (u"TabSheet" + n).c_str(), 0, 0, 340, 270);
        page->SetCaption(texts.page);
        page->SetTag(level);
        PageControl1->AddAdvPage(page);
        Pages[level] = page;
        auto* group = PlaceControl<TLabel>(page, this, (u"GroupLabel" + n).c_str(), 8, 4, 300, 20);
        group->SetCaption(texts.group);
        TListBox* list = PlaceControl<TListBox>(page, this, (u"ListBox" + n).c_str(), 8, 28, 200, 230);
        list->SetHint(texts.hint);
        list->SetTag(level);
        TStringList keys;
        for (int key = 0; key < kSortKeys; ++key)
            keys.Add(sort_str_arr(static_cast<std::uint8_t>(key)));
        list->Items().Assign(keys);
        list->SetItemIndex(kStartingKeys[level]);
        list->SetOnClick(TNotifyEvent(this, &TConcSortForm::ControlClick));
        SortLists[level] = list;
        TCheckBox* box = PlaceControl<TCheckBox>(page, this, (u"CheckBoxCase" + n).c_str(), 216, 28, 120, 24);
        box->SetCaption(u"Case sensitive");
        box->SetTag(level);
        box->SetOnClick(TNotifyEvent(this, &TConcSortForm::ControlClick));
        CaseSensitiveBoxes[level] = box;
        TButton* direction =
            PlaceControl<TButton>(page, this, (u"ButtonDirection" + n).c_str(), 216, 60, 120, 32);
        direction->SetTag(level);
        direction->SetHint(u"the order of this sort: click to reverse it");
        direction->SetShowHint(true);
        direction->SetOnClick(TNotifyEvent(this, &TConcSortForm::DirectionClick));
        SetImagesAndNumberForButton(direction, kAscendingPicture);
        direction->SetCaption(u"ascending");
        DirectionButtons[level] = direction;
        if (level > 0) {
            // The tick box on the tab is small and far from the list: without
            // this a chosen key seems to do nothing.
            auto* note = PlaceControl<TLabel>(page, this, (u"LabelTabTick" + n).c_str(), 216, 104, 120, 80);
            note->SetCaption(u"This sort is used\nonly when the tick\nbox on the \"" +
                             UnicodeString(texts.page) + u"\"\ntab is ticked.");
        }
    }
    // Pages 1 and 2 get a tick box and page 0 none, because the main sort cannot be switched off.
    PageControl1->SetTabCheckBox(1, true);
    PageControl1->SetTabCheckBox(2, true);
    PageControl1->OnTabCheckBoxClick = TMethodEvent<TObject*, int>(this, &TConcSortForm::TabCheckClick);
    PageControl1->SetActivePageIndex(0);
    ButtonHelp = PlaceControl<TButton>(this, u"ButtonHelp", 112, 316, 110, 30);
    ButtonHelp->SetCaption(u"Help");
    ButtonHelp->SetOnClick(TNotifyEvent(this, &TConcSortForm::HelpClick));
    ButtonOK = PlaceControl<TButton>(this, u"ButtonOK", 236, 316, 110, 30);
    ButtonOK->SetCaption(u"OK");
    ButtonOK->SetOnClick(TNotifyEvent(this, &TConcSortForm::OKClick));
    ButtonOK->SetDefault(true);
    SetImagesAndNumberForButton(ButtonOK, kOKPicture);
    SetImagesAndNumberForButton(ButtonHelp, kHelpPicture);
    StatusBar1 = PlaceControl<TLabel>(this, u"StatusBar1", 8, 356, 344, 22);
    SetOnShow(TNotifyEvent(this, &TConcSortForm::FormShow));
    DoCreate();
}

// Rebuilds the whole choice from the controls instead of patching the one that changed, so the
// handlers can share it and the order of clicks does not matter.
void TConcSortForm::WriteSettingsFromControls() {
    if (PConc_settings == nullptr || PSortSettings == nullptr)
        return;
    T3SortFeatures& features = PConc_settings->sort_features;
    // Reset first, so that a level skipped below does not keep its old case flag.
    features = T3SortFeatures{};
    // An index, not a count: 0 is the main sort alone, 1 reaches the second sort and 2 the third.
    // The tests further down run in rising order, so the third tick wins over the second.
    PSortSettings->SortLevelsAvailable = 0;
    for (int level = 0; level < kSortLevels; ++level) {
        const int key = SortLists[level]->ItemIndex();
        // With nothing selected the index is -1. The stored key is then left alone; the cast would
        // turn -1 into 255.
        if (key < 0)
            continue;
        PConc_settings->TrebleSort[level] = static_cast<std::uint8_t>(key);
        features.case_sensitive[level] = CaseSensitiveBoxes[level]->Checked() ? 1 : 0;
    }
    // Directions are not read from a control: the sort settings hold them, DirectionClick flips
    // them there, and here they are copied across.
    for (int level = 0; level < kSortLevels; ++level)
        features.ascending[level] = PSortSettings->ascending_orders[level];
    features.enabled[1] = PageControl1->TabChecked(1) ? 1 : 0;
    features.enabled[2] = PageControl1->TabChecked(2) ? 1 : 0;
    // A third level may be on without the second; it still counts three.
    if (features.enabled[1] != 0)
        PSortSettings->SortLevelsAvailable = 1;
    if (features.enabled[2] != 0)
        PSortSettings->SortLevelsAvailable = 2;
    StatusBar1->SetCaption(ConcSortToStr(PConc_settings->TrebleSort, features));
}

void TConcSortForm::ShowDirection(int level) {
    const bool ascending = PSortSettings != nullptr && PSortSettings->ascending_orders[level] != 0;
    SetImagesAndNumberForButton(DirectionButtons[level], ascending ? kAscendingPicture : kDescendingPicture);
    // The picture alone may not say which way the sort runs.
    DirectionButtons[level]->SetCaption(ascending ? u"ascending" : u"descending");
}

void TConcSortForm::FormShow(TObject*) {
    PageControl1->SetActivePageIndex(0);
    if (PConc_settings == nullptr || PSortSettings == nullptr)
        return;
    // The boxes run their click as they are set; the settings are written
    // once all show.
    const TSortWanted case_sensitive = PConc_settings->sort_features.case_sensitive;
    for (int level = 0; level < kSortLevels; ++level)
        CaseSensitiveBoxes[level]->SetChecked(case_sensitive[level] != 0);
    for (int level = 0; level < kSortLevels; ++level)
        ShowDirection(level);
    WriteSettingsFromControls();
}

void TConcSortForm::ControlClick(TObject*) {
    WriteSettingsFromControls();
}

void TConcSortForm::TabCheckClick(TObject*, int) {
    WriteSettingsFromControls();
}

void TConcSortForm::DirectionClick(TObject* Sender) {
    const int level = LevelOf(Sender);
    if (level < 0 || PSortSettings == nullptr)
        return;
    std::uint8_t& ascending = PSortSettings->ascending_orders[level];
    // Flipped before the two calls below, as both read the stored flag.
    ascending = ascending != 0 ? 0 : 1;
    ShowDirection(level);
    WriteSettingsFromControls();
}

bool TConcSortForm::ActiveLevelSortsOn(Tzudedevance_sort key) const {
    if (PConc_settings == nullptr || PSortSettings == nullptr)
        return false;
    // The bound is inclusive because SortLevelsAvailable is an index: with 1, levels 0 and 1 are
    // looked at. The second test keeps the access within the three levels whatever the record
    // holds.
    for (int level = 0; level <= PSortSettings->SortLevelsAvailable && level < kSortLevels; ++level)
        if (PConc_settings->TrebleSort[level] == key)
            return true;
    return false;
}

void TConcSortForm::OKClick(TObject*) {
    // Written first, so that the checks below judge the controls as they stand now.
    WriteSettingsFromControls();
    if (PConc_settings == nullptr || PSortSettings == nullptr)
        return;
    if (ActiveLevelSortsOn(cs_context_word_position) &&
        PConc_settings->zudedevance_context_word[0] == u'\0') {
        // Returning without a modal result keeps the dialog open, so the user can pick another
        // key.
        Kvane_error_dlgs_1::CantSortOnContextWord(this);
        return;
    }
    highlighted_collocate_in_sort = ActiveLevelSortsOn(cs_highlighted_collocate);
    SetModalResult(mrOk);
}

void TConcSortForm::HelpClick(TObject*) {
    if (TDataModuleKorvane* data_module = ToolDataModule())
        data_module->HandleAHelpFileChoice(kHelpContext);
}

TConcSortForm& ConcSortForm() {
    // Kept to the end of the process: a window may not outlive the
    // application object, which goes before static objects do.
    static TConcSortForm* const form = new TConcSortForm(nullptr);
    return *form;
}

bool ChooseZudedevanceSort(TConcSettingsRec32& conc_settings, TSortSettings& sort_settings,
                           bool& highlighted_collocate_in_sort) {
    TConcSortForm& form = ConcSortForm();
    form.PConc_settings = &conc_settings;
    form.PSortSettings = &sort_settings;
    form.highlighted_collocate_in_sort = false;
    const bool ok = form.ShowModal() == mrOk;
    // A scripted OK in the dialogs' test mode stands for the click, so the
    // answer is taken from the settings as OK leaves them.
    if (ok)
        form.WriteSettingsFromControls();
    // Has to come before the pointers are cleared, since ActiveLevelSortsOn returns false without
    // them.
    highlighted_collocate_in_sort = ok && form.ActiveLevelSortsOn(cs_highlighted_collocate);
    // The records belong to the caller and may be gone after the return, while the form lives on.
    // With null pointers a later event ends in an early return.
    form.PConc_settings = nullptr;
    form.PSortSettings = nullptr;
    return ok;
}

} // namespace kn
