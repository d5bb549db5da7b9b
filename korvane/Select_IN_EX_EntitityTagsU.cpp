/*
 * Manages the tag files of three kinds (include, exclude, entities) and custom sets that name a
 * file for each kind. The caption of a load button is the state of its kind: while it contains
 * "Clear", LoadOrClearKind clears, otherwise it loads. A button press and ApplyChosenSet both go
 * through that method and take effect at once, while the tag treatments and the descriptions
 * choice are written on OK. TryToLoadCustomTagsFile fills the custom box and box_sets_, which
 * leads from a box entry to its set. AutoLoadCustomTagName is filled only while a set is being
 * applied, and it keeps the loads quiet.
 */
#include "korvane/Select_IN_EX_EntitityTagsU.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/kvane_minimal.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/file_utils_folders.h"
#include "genpack3/file_editing.h"
#include "korvane/FormMainDec2019_logic.h"
#include "korvane/Wmessage.h"
#include "korvane/custom_tagsF.h"
#include "korvane/settings_page_helpers.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/place_control.h"
#include "platform/win/messages.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"

#include <QCoreApplication>

namespace kn {

namespace {

constexpr std::int32_t kListHelpContext = 1850;
constexpr std::int32_t kCustomHelpContext = 4860;
// Help by page: include, exclude, entities, custom.
constexpr std::int32_t kPageHelp[4] = {6410, 6420, 6430, 6480};
constexpr std::int32_t kOtherHelp = 6470;
// The command that has the main window copy the chosen set's markers.
constexpr std::uint16_t kApplyChosenSetMarkers = 562;
constexpr std::uint16_t kSettingsChanged = 233;

// The index is the kind, as it is for kPageLabels, for kEditClicks and for the first three pages.
// All of them must keep the same order.
constexpr const char16_t* kKindNames[kTagListKinds] = {u"INclude", u"EXclude", u"Entities"};
constexpr const char16_t* kPageLabels[kTagListKinds] = {u"", u"mark-up you want to EXCLUDE from processing",
                                                        u"for example, &Eacute; converts to  \u00C9"};

// The order a set's files are applied in: entities, include, exclude.
constexpr std::int32_t kSetFileOrder[kTagListKinds] = {tlk_entities, tlk_include, tlk_exclude};

TAdvGlowButton* PlaceGlowButton(TWinControl* parent, TComponent* owner, const UnicodeString& name,
                                const char16_t* caption, int left, int top) {
    auto* button = PlaceControl<TAdvGlowButton>(parent, owner, name.c_str(), left, top, 100, 30);
    button->SetCaption(caption);
    return button;
}

// Nothing is sent when the caller found no change, which spares the tools a needless command.
void TellToolsSettingsChanged(bool changed) {
    if (changed)
        TControllerHub::BroadcastToolCommand(kSettingsChanged);
}

} // namespace

// Leaves the loading to LoadTagFileWork, shows the tags it found and returns the caption for the
// load button. The caller has to set that caption, because it decides whether the next press loads
// or clears.
UnicodeString LoadTagFile(std::int32_t kind, const UnicodeString& file_name,
                          const UnicodeString& custom_set_name) {
    const TTagFileLoad load = LoadTagFileWork(kind, file_name, custom_set_name);
    // The list is modal, so it is left out when a custom set is being applied; otherwise the user
    // would have to close up to three of them. The list is read only after a successful load.
    if (load.loaded && custom_set_name.empty()) {
        EnsureListDialogue();
        WMessageDialogue->SetParams(kListHelpContext, true, false, TagListCaption(kind, load.list->Count()));
        ShowTagList(*load.list);
    }
    // When the list was shown, this runs only after the user has closed it.
    TellToolsSettingsChanged(load.wanted_changed);
    return load.caption;
}

// The dialogue is shared, and its caption and help context are not set here; LoadTagFile does that
// before the call. The dialogue is ensured again because this function can be called on its own.
void ShowTagList(const TBaseSwapList& list) {
    EnsureListDialogue();
    for (const TTagListLine& line : TagListLines(list))
        WMessageDialogue->AddToListbox(line.text, line.fore, line.back);
    WMessageDialogue->ShowModal();
}

TFormSelect_IN_EX_Entity_Tags::TFormSelect_IN_EX_Entity_Tags(TComponent* owner)
    : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormSelect_IN_EX_Entity_Tags");
    SetCaption(u"Tag files");
    SetBounds(200, 200, 640, 460);
    AdvOfficePager1 = PlaceControl<TAdvOfficePager>(this, u"AdvOfficePager1", 0, 0, 640, 400);
    std::array<TAdvOfficePage*, 4> pages{};
    constexpr const char16_t* kPageNames[4] = {u"PageINclude", u"PageEXClude", u"PageEntities",
                                               u"PageCustom"};
    constexpr const char16_t* kPageCaptions[4] = {u"INclude", u"EXclude", u"Entities", u"Custom"};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        pages[i] = new TAdvOfficePage(AdvOfficePager1);
        pages[i]->SetName(kPageNames[i]);
        pages[i]->SetCaption(kPageCaptions[i]);
        AdvOfficePager1->AddAdvPage(pages[i]);
    }
    PageINclude = pages[0];
    PageEXClude = pages[1];
    PageEntities = pages[2];
    PageCustom = pages[3];
    // Only the first three pages belong to a kind and get a file name with its buttons. The custom
    // page is built separately.
    for (std::int32_t kind = 0; kind < kTagListKinds; ++kind)
        BuildTagFilePage(pages[static_cast<std::size_t>(kind)], kind);
    BuildIncludeGroups();
    BuildCustomPage();
    ButtonOK = PlaceGlowButton(this, this, u"ButtonOK", u"OK", 420, 414);
    ButtonOK->SetOnClick(TNotifyEvent(this, &TFormSelect_IN_EX_Entity_Tags::ButtonOKClick));
    ButtonHelp = PlaceGlowButton(this, this, u"ButtonHelp", u"Help", 528, 414);
    ButtonHelp->SetOnClick(TNotifyEvent(this, &TFormSelect_IN_EX_Entity_Tags::ButtonHelpClick));
    SetHelpContext(*this, kOtherHelp);
    DoCreate();
}

// The editor can be deleted only where TFormCustomTags is a complete type, as it is here, so the
// destructor has its body in this unit.
TFormSelect_IN_EX_Entity_Tags::~TFormSelect_IN_EX_Entity_Tags() = default;

void TFormSelect_IN_EX_Entity_Tags::BuildTagFilePage(TAdvOfficePage* page, std::int32_t kind) {
    const auto k = static_cast<std::size_t>(kind);
    const UnicodeString name = kKindNames[k];
    FileNameEdits[k] =
        PlaceControl<TElFileNameEdit>(page, this, (u"ElFileNameEdit" + name).c_str(), 8, 8, 400, 24);
    FileNameEdits[k]->SetInitialDir(Global_user_ReadWrite_folder);
    LoadButtons[k] = PlaceGlowButton(page, this, u"AdvGlowButtonLoad" + name, kTagLoadCaption, 416, 4);
    LoadButtons[k]->SetHint(u"press to Load or Clear");
    LoadButtons[k]->SetOnClick(TNotifyEvent(this, &TFormSelect_IN_EX_Entity_Tags::AdvGlowButtonLoadClick));
    EditButtons[k] = PlaceGlowButton(page, this, u"AdvGlowButtonEdit" + name, u"Edit", 524, 4);
    EditButtons[k]->SetHint(u"press to Edit");
    static constexpr void (TFormSelect_IN_EX_Entity_Tags::*kEditClicks[kTagListKinds])(TObject*) = {
        &TFormSelect_IN_EX_Entity_Tags::AdvGlowButtonEditINCludeClick,
        &TFormSelect_IN_EX_Entity_Tags::AdvGlowButtonEDitEXCludeClick,
        &TFormSelect_IN_EX_Entity_Tags::AdvGlowButtonEditEntitiesClick};
    EditButtons[k]->SetOnClick(TNotifyEvent(this, kEditClicks[k]));
    // An empty page label means that the page gets no label control; the include page uses that
    // space for its check box and groups.
    if (kPageLabels[k][0] != u'\0') {
        auto* label = PlaceControl<TLabel>(page, this, (u"Label" + name).c_str(), 8, 44, 500, 20);
        label->SetCaption(kPageLabels[k]);
    }
}

void TFormSelect_IN_EX_Entity_Tags::BuildIncludeGroups() {
    CheckBoxShowDescriptions =
        PlaceControl<TCheckBox>(PageINclude, this, u"CheckBoxShowDescriptions", 8, 44, 200, 24);
    CheckBoxShowDescriptions->SetCaption(u"show descriptions");
    RadioGroupVoxtalTags =
        PlaceControl<TElRadioGroup>(PageINclude, this, u"RadioGroupVoxtalTags", 8, 76, 300, 150);
    RadioGroupVoxtalTags->SetCaption(u"Voxtal tags");
    // An item's index is stored as the treatment and shown again from it, here and in the Tindral
    // group. Moving or inserting an item would change the meaning of settings already stored.
    for (const char16_t* item : {u"no tags", u"tags included", u"only tags, no words", u"only <tagged>words"})
        RadioGroupVoxtalTags->Items().Add(item);
    RadioGroupTindralTags =
        PlaceControl<TElRadioGroup>(PageINclude, this, u"RadioGroupTindralTags", 316, 76, 300, 150);
    RadioGroupTindralTags->SetCaption(u"Tindral tags");
    for (const char16_t* item :
         {u"no tags", u"only tagfile tags", u"only undefined tags", u"undefined && tagfile tags"})
        RadioGroupTindralTags->Items().Add(item);
}

void TFormSelect_IN_EX_Entity_Tags::BuildCustomPage() {
    ComboBoxCustomTagSettings =
        PlaceControl<TComboBox>(PageCustom, this, u"ComboBoxCustomTagSettings", 8, 8, 300, 24);
    SetHelpContext(*ComboBoxCustomTagSettings, kCustomHelpContext);
    ComboBoxCustomTagSettings->SetOnChange(
        TNotifyEvent(this, &TFormSelect_IN_EX_Entity_Tags::ComboBoxCustomTagSettingsChange));
    ElPopupButtonCustomTags = PlaceGlowButton(PageCustom, this, u"ElPopupButtonCustomTags", u"Edit", 316, 4);
    SetHelpContext(*ElPopupButtonCustomTags, kCustomHelpContext);
    ElPopupButtonCustomTags->SetOnClick(
        TNotifyEvent(this, &TFormSelect_IN_EX_Entity_Tags::ElPopupButtonCustomTagsClick));
    auto* label = PlaceControl<TLabel>(PageCustom, this, u"LabelCustom", 8, 44, 500, 20);
    label->SetCaption(u"lets you set a whole group of mark-up preferences ");
}

void TFormSelect_IN_EX_Entity_Tags::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(ButtonOK, 140);
    SetImagesAndNumberForButton(ButtonHelp, 144);
}

void TFormSelect_IN_EX_Entity_Tags::DoActivateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoActivateStuff(Sender);
}

void TFormSelect_IN_EX_Entity_Tags::DoShowStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
    for (std::int32_t kind = 0; kind < kTagListKinds; ++kind)
        FileNameEdits[static_cast<std::size_t>(kind)]->SetText(StoredTagFileName(kind));
    ShowTagTreatments();
    TTagPreferencesRec preferences{};
    GetTagPreferences(preferences);
    CheckBoxShowDescriptions->SetChecked(preferences.DescriptionsPreferred != 0);
}

// Shows the stored treatments. It runs on show and again after an include load, and it overwrites
// a choice in the groups that has not been stored with OK.
void TFormSelect_IN_EX_Entity_Tags::ShowTagTreatments() {
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    RadioGroupTindralTags->SetItemIndex(settings.Tindral_tag_Handling.treatment);
    RadioGroupVoxtalTags->SetItemIndex(settings.Devodore_tag_treatment);
}

// One handler serves the three load buttons and finds the kind by comparing the sender with each
// of them.
void TFormSelect_IN_EX_Entity_Tags::AdvGlowButtonLoadClick(TObject* Sender) {
    for (std::int32_t kind = 0; kind < kTagListKinds; ++kind)
        if (Sender == LoadButtons[static_cast<std::size_t>(kind)])
            LoadOrClearKind(kind);
}

void TFormSelect_IN_EX_Entity_Tags::ClearKind(std::int32_t kind) {
    // With the load caption back, the next press loads again. The tools are told only if clearing
    // changed what is wanted.
    LoadButtons[static_cast<std::size_t>(kind)]->SetCaption(kTagLoadCaption);
    TellToolsSettingsChanged(ClearedTagsWanted(kind));
}

void TFormSelect_IN_EX_Entity_Tags::LoadOrClearKind(std::int32_t kind) {
    const auto k = static_cast<std::size_t>(kind);
    MarkTagKindModified(kind);
    // The caption is the only record the form keeps of a loaded kind, so a caption for a loaded
    // file must contain "Clear" in just this spelling.
    if (LoadButtons[k]->Caption().find(u"Clear") != UnicodeString::npos) {
        ClearKind(kind);
    } else {
        const UnicodeString file = FileNameEdits[k]->Text();
        // With a missing file the caption stays, so the button still offers to load.
        if (DriveAndFileExist(file)) {
            // The custom name is empty when a button was pressed, so the tag list is shown.
            // ApplyChosenSet fills it beforehand, and then the load shows no list.
            LoadButtons[k]->SetCaption(LoadTagFile(kind, file, AutoLoadCustomTagName));
            // The load may have switched the tag treatments on.
            if (kind == tlk_include)
                ShowTagTreatments();
        }
    }
    // Waiting events, such as the repaint of the new caption, are handled before the return. Other
    // handlers can therefore run here as well, also between two files of a set being applied.
    QCoreApplication::processEvents();
}

void TFormSelect_IN_EX_Entity_Tags::EditFileOf(std::int32_t kind) {
    TryToEdit(0, FileNameEdits[static_cast<std::size_t>(kind)]->Text(), Global_user_ReadWrite_folder);
}

void TFormSelect_IN_EX_Entity_Tags::AdvGlowButtonEditINCludeClick(TObject*) {
    EditFileOf(tlk_include);
}

void TFormSelect_IN_EX_Entity_Tags::AdvGlowButtonEDitEXCludeClick(TObject*) {
    EditFileOf(tlk_exclude);
}

void TFormSelect_IN_EX_Entity_Tags::AdvGlowButtonEditEntitiesClick(TObject*) {
    EditFileOf(tlk_entities);
}

void TFormSelect_IN_EX_Entity_Tags::ButtonOKClick(TObject*) {
    bool changed = false;
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    // The whole handling record is taken over and only its treatment replaced, so its other fields
    // are stored as they were.
    TTindralTagHandlingRec handling = settings.Tindral_tag_Handling;
    const int tindral = RadioGroupTindralTags->ItemIndex();
    // A group without a choice has index -1. An index outside the range leaves the stored
    // treatment as it is.
    if (tindral >= 0 && tindral <= ctt_get_tagfile_and_adjacent)
        handling.treatment = static_cast<std::uint8_t>(tindral);
    // The setter stands before the "||" so that it always runs. With "changed" in front, an
    // earlier change would skip the call and the setting would not be stored.
    changed = SetTindralTagHandling(handling) || changed;
    const int voxtal = RadioGroupVoxtalTags->ItemIndex();
    if (voxtal >= 0 && voxtal <= wltt_only_tagged_words)
        changed = SetDevoDoreTagTreatment(static_cast<TVoxtalTagTreatment>(voxtal)) || changed;
    TTagPreferencesRec preferences{};
    // The stored preferences are read first because only one field is set here and the whole
    // record is written back.
    GetTagPreferences(preferences);
    preferences.DescriptionsPreferred = CheckBoxShowDescriptions->Checked() ? 1 : 0;
    changed = SetTagPreferences(preferences) || changed;
    // Storing a file name does not count as a change, so new names alone send no command to the
    // tools.
    for (std::int32_t kind : {tlk_entities, tlk_include, tlk_exclude})
        StoreTagFileName(kind, FileNameEdits[static_cast<std::size_t>(kind)]->Text());
    TellToolsSettingsChanged(changed);
    SetModalResult(mrOk);
}

void TFormSelect_IN_EX_Entity_Tags::ButtonHelpClick(TObject*) {
    const int page = AdvOfficePager1->ActivePageIndex();
    // The first test also covers a pager without an active page, where the index is negative; the
    // form's general help is used then.
    const std::int32_t context = page >= 0 && page < 4 ? kPageHelp[page] : kOtherHelp;
    if (Global_HelpProc)
        Global_HelpProc(context);
}

// Custom sets

void TFormSelect_IN_EX_Entity_Tags::TryToLoadCustomTagsFile() {
    TCustomTagList& sets = CustomTagList();
    TStringList& items = ComboBoxCustomTagSettings->Items();
    items.Clear();
    // The box and box_sets_ are emptied and filled together, so that both always have the same
    // number of entries.
    box_sets_.clear();
    int default_entry = -1;
    for (int i = 0; i < sets.Count(); ++i) {
        const UnicodeString name = sets.GetSet(i)[tct_name];
        if (name.empty())
            continue;
        // The count before the name is added is the entry it will get. With sets "A", "" and "B"
        // and default set 2, the nameless set is left out, box_sets_ becomes {0, 2} and the
        // default entry is 1.
        if (i == sets.default_set)
            default_entry = items.Count();
        items.Add(name);
        box_sets_.push_back(i);
    }
    // Without a default set, or with a nameless one, the box is filled but no set is applied.
    if (default_entry < 0)
        return;
    sets.chosen_set = -1;
    SafeSetItemIndex(*ComboBoxCustomTagSettings, default_entry);
    // This takes the number of the set, not the entry in the box; the two differ once a nameless
    // set has been left out.
    ApplyChosenSet(sets.default_set);
}

void TFormSelect_IN_EX_Entity_Tags::ComboBoxCustomTagSettingsChange(TObject*) {
    TCustomTagList& sets = CustomTagList();
    const int entry = ComboBoxCustomTagSettings->ItemIndex();
    // With no entry selected the chosen set becomes -1, and ApplyChosenSet returns at once for
    // that.
    sets.chosen_set = entry >= 0 && entry < static_cast<int>(box_sets_.size()) ? box_sets_[entry] : -1;
    if (sets.chosen_set >= 0)
        SetCustomLanguageTagsLoaded(sets.GetSet(sets.chosen_set)[tct_name].c_str());
    ApplyChosenSet(sets.chosen_set);
}

void TFormSelect_IN_EX_Entity_Tags::ApplyChosenSet(int set) {
    if (set < 0 || set >= CustomTagList().Count())
        return;
    // The fields are a copy, so they stay the same while the loads below let other handlers run.
    const TCustomTagArray fields = CustomTagList().GetSet(set);
    // The name has to be set before the first load, since LoadTagFile shows its modal list when it
    // is empty.
    AutoLoadCustomTagName = fields[tct_name];
    // Loaded kinds are cleared first because LoadOrClearKind is a toggle: a kind still showing
    // "Clear" would be cleared by the loop below instead of getting the new file.
    for (std::int32_t kind = 0; kind < kTagListKinds; ++kind)
        if (LoadButtons[static_cast<std::size_t>(kind)]->Caption().find(u"Clear") != UnicodeString::npos)
            LoadOrClearKind(kind);
    for (std::int32_t kind : kSetFileOrder) {
        const UnicodeString name =
            CustomSetFileName(Global_user_ReadWrite_folder, CustomSetFileOfKind(fields, kind));
        // The name is stored and shown even if the file does not exist. That kind then stays
        // cleared, and nothing of the previous set remains loaded.
        StoreTagFileName(kind, name);
        FileNameEdits[static_cast<std::size_t>(kind)]->SetText(name);
        if (DriveAndFileExist(name))
            LoadOrClearKind(kind);
    }
    StoreCustomSetIgnoreAndHeader(fields);
    // From here on a press of a load button shows its tag list again.
    AutoLoadCustomTagName.clear();
    // The command is in the low 16 bits and the tool type in the high ones. It is posted, not
    // sent, so the main window handles it only after this method has stored the set's other
    // settings.
    PostMessage(GetShellWnd(), kMsgCommand,
                kApplyChosenSetMarkers | static_cast<std::uint32_t>(tt_shell) << 16, 0);
}

TFormCustomTags& TFormSelect_IN_EX_Entity_Tags::CustomTagsEditor() {
    // The editor is made at its first use and then kept for later openings. It has no owner
    // component, so custom_tags_editor_ alone deletes it.
    if (!custom_tags_editor_)
        custom_tags_editor_ = std::make_unique<TFormCustomTags>(nullptr);
    return *custom_tags_editor_;
}

void TFormSelect_IN_EX_Entity_Tags::ElPopupButtonCustomTagsClick(TObject*) {
    // OK fills the box again and applies the default set if there is one, even when another set
    // was in use. Any other result leaves the box and the loaded files alone.
    if (CustomTagsEditor().ShowModal() == mrOk)
        TryToLoadCustomTagsFile();
}

} // namespace kn
