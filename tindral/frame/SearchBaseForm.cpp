/*
 * Builds a search condition of one or two parts and applies it to the list behind a grid, in a
 * mode set by ActionTag. SetTheHeaders has to come first: it binds the grid and its list and opens
 * the requirements form, which holds the conditions being edited and reports their text back. The
 * search buttons then copy those conditions into categories and hand them to one search routine.
 * When colouring, the copies are kept in categories_, index for index with the check list, so that
 * several can run together.
 */
#include "tindral/frame/SearchBaseForm.h"

#include "components/gridcells/GridHandlerU.h"
#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/ui/tool_data_module.h"
#include "core/shell/work_derived.h"
#include "genpack1/my_string_functions_numbers.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "genpack3/work_KN_base.h"
#include "genpack3/work_KN_base_edits.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/place_control.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/frame/SearchBaseForm_logic.h"
#include "tindral/frame/multi_tool_base.h"
#include "tindral/frame/search_requirementsF.h"

namespace kn {

TFormTestWhether::TFormTestWhether(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormTestWhether");
    resize(560, 420);
    LabelOverall = PlaceControl<TLabel>(this, u"LabelOverall", 8, 8, 540, 20);
    LabelHits = PlaceControl<TLabel>(this, u"LabelHits", 8, 34, 200, 20);
    ButtonMain = PlaceControl<TAdvGlowButton>(this, u"ButtonMain", 8, 60, 160, 30);
    ButtonMain->SetCaption(u"Main Requirement");
    ButtonMain->SetOnClick(TNotifyEvent(this, &TFormTestWhether::ButtonMainClick));
    RadioAdditional = PlaceControl<TRadioGroup>(this, u"RadioAdditional", 8, 96, 240, 60);
    RadioAdditional->SetCaption(u"Additional requirement");
    // The order of these links matters: LinkTypeOfChoice gets the item index and turns it into the
    // link type.
    for (const char16_t* link : {u"and", u"or", u"but not"})
        RadioAdditional->Items().Add(link);
    RadioAdditional->SetItemIndex(0);
    ButtonAdd = PlaceControl<TAdvGlowButton>(this, u"ButtonAdd", 256, 110, 88, 30);
    ButtonAdd->SetCaption(u"Add");
    ButtonAdd->SetOnClick(TNotifyEvent(this, &TFormTestWhether::ButtonAddClick));
    ButtonFind = PlaceControl<TAdvGlowButton>(this, u"ButtonFind", 452, 60, 96, 30);
    ButtonFind->SetCaption(u"Find");
    ButtonFind->SetOnClick(TNotifyEvent(this, &TFormTestWhether::ButtonFindClick));
    ButtonFindAll = PlaceControl<TAdvGlowButton>(this, u"ButtonFindAll", 452, 96, 96, 30);
    ButtonFindAll->SetCaption(u"Find all");
    ButtonFindAll->SetOnClick(TNotifyEvent(this, &TFormTestWhether::ButtonFindAllClick));
    ButtonHelp = PlaceControl<TAdvGlowButton>(this, u"ButtonHelp", 452, 132, 96, 30);
    ButtonHelp->SetCaption(u"Help");
    ButtonHelp->SetOnClick(TNotifyEvent(this, &TFormTestWhether::ButtonHelpClick));
    CheckUp = PlaceControl<TCheckBox>(this, u"CheckUp", 452, 168, 96, 22);
    CheckUp->SetCaption(u"up");

    PanelCategories = PlaceControl<TPanel>(this, u"PanelCategories", 0, 200, 560, 220);
    CheckListCategories =
        PlaceControl<TCheckListBox>(PanelCategories, this, u"CheckListCategories", 8, 8, 300, 200);
    ColourList = PlaceControl<TColourSharingListbox>(PanelCategories, this, u"ColourList", 316, 8, 120, 200);
    // The rows hold addresses of the member pointers, so the loop can store the new buttons in
    // them. The tops come out at 8, 44, 80 and 116.
    const struct {
        TAdvGlowButton** button;
        const char16_t* name;
        const char16_t* caption;
        void (TFormTestWhether::*click)(TObject*);
    } buttons[] = {
        {&ButtonAddSearch, u"ButtonAddSearch", u"Add a search", &TFormTestWhether::ButtonAddSearchClick},
        {&ButtonDelete, u"ButtonDelete", u"Delete", &TFormTestWhether::ButtonDeleteClick},
        {&ButtonShowSorted, u"ButtonShowSorted", u"Show sorted", &TFormTestWhether::ButtonShowSortedClick},
        {&ButtonClearColours, u"ButtonClearColours", u"Clear colours",
         &TFormTestWhether::ButtonClearColoursClick},
    };
    int top = 8;
    for (const auto& b : buttons) {
        *b.button = PlaceControl<TAdvGlowButton>(PanelCategories, this, b.name, 444, top, 108, 30);
        (*b.button)->SetCaption(b.caption);
        (*b.button)->SetOnClick(TNotifyEvent(this, b.click));
        top += 36;
    }
    FormSearchRequirements = new TFormSearchRequirements(this);
    FormSearchRequirements->OnReportRequirement = [this](TObject* sender, const UnicodeString& text) {
        RequirementReported(sender, text);
    };
    DoCreate();
}

TFormTestWhether::~TFormTestWhether() = default;

void TFormTestWhether::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(ButtonFindAll, 170);
    SetImagesAndNumberForButton(ButtonHelp, 144);
}

// Hiding shrinks the window to the top of the panel. The height is remembered on the first hide
// alone, as a second would store the shrunken one: 420 goes to 200 and comes back to 420.
void TFormTestWhether::ShowCategoryArea(bool shown) {
    PanelCategories->SetVisible(shown);
    if (!shown) {
        if (full_height == 0)
            full_height = height();
        resize(width(), PanelCategories->Top());
    } else if (full_height > 0) {
        resize(width(), full_height);
    }
}

void TFormTestWhether::RefreshOverallText() {
    LabelOverall->SetCaption(ConditionsText(FormSearchRequirements->DoubleCategoryRec(), current_order));
}

void TFormTestWhether::SetTheHeaders(TKN_Grid* Sender, std::int32_t anActionTag, std::int32_t aHelpContext) {
    HelpContext = aHelpContext;
    ActionTag = anActionTag;
    Grid = Sender;
    // A null Sender, or a list of another class, leaves CurrentList null; the handlers that need a
    // list test for that and do nothing.
    CurrentList = Sender != nullptr ? dynamic_cast<TKNBaseDataClass*>(Sender->CurrentKNList()) : nullptr;
    if (CurrentList != nullptr)
        CurrentList->FindFromRow = 0;
    FormSearchRequirements->SetTheHeaders(Sender);
    LabelOverall->SetCaption(u"Choose data column(s), search condition(s), then press Add a Search");
    switch (ActionTag) {
    case kDeleteIfCommand:
        HelpContext = 5320;
        ShowCategoryArea(false);
        SetCaption(u"Delete If");
        break;
    case kColourCategoriesCommand:
        HelpContext = 5610;
        ShowCategoryArea(true);
        SetCaption(u"Colour Categories");
        break;
    default:
        HelpContext = 6170;
        ShowCategoryArea(false);
        SetCaption(u"Find");
        break;
    }
    // Conditions from an earlier opening may still be active; then the buttons start enabled and
    // the conditions' text replaces the prompt. EnableSearchButtons reads ActionTag and the
    // panel's visibility, so both are set before this.
    const bool active = FormSearchRequirements->DoubleCategoryRec().requirement[cct_FIRST].activated != 0;
    EnableSearchButtons(active);
    if (active)
        RefreshOverallText();
    // The requirements form opens modally, so this comes last: the state its report relies on must
    // be in place, and SetTheHeaders returns only after the form closes.
    ButtonMainClick(this);
}

int TFormTestWhether::ShowRequirements() {
    return FormSearchRequirements->ShowModal();
}

void TFormTestWhether::OpenRequirements(TConditionOrder order) {
    // Set before the form is shown, because RequirementReported uses it to pick the requirement
    // and the button to mark. Closing with anything but OK leaves the buttons as they were.
    current_order = order;
    FormSearchRequirements->SetRequirementNumber(order);
    if (ShowRequirements() == mrOk)
        EnableSearchButtons(true);
}

void TFormTestWhether::ButtonMainClick(TObject*) {
    OpenRequirements(cct_FIRST);
}

void TFormTestWhether::ButtonAddClick(TObject*) {
    OpenRequirements(cct_SECOND);
}

void TFormTestWhether::RequirementReported(TObject*, const UnicodeString& Text) {
    // Text and link type go into the form first, since RefreshOverallText builds the caption from
    // the form's record. The check mark then follows the activated flag, so a requirement switched
    // off loses it.
    FormSearchRequirements->SetTextVersion(Text);
    FormSearchRequirements->SetLinkType(LinkTypeOfChoice(RadioAdditional->ItemIndex()));
    RefreshOverallText();
    const bool active = FormSearchRequirements->DoubleCategoryRec().requirement[current_order].activated != 0;
    TAdvGlowButton* button = current_order == cct_FIRST ? ButtonMain : ButtonAdd;
    const UnicodeString caption = current_order == cct_FIRST ? u"main requirement" : u"additional";
    button->SetCaption(active ? StringWithACheckMarkAtEnd(caption) : caption);
}

void TFormTestWhether::FillCategoryFromRequirements(TDoubleSearchCategoryRec& category) {
    // Starting from an empty record keeps out remains of an earlier fill. The second requirement
    // is copied only when activated, the first regardless.
    category = TDoubleSearchCategoryRec{};
    category.link_type = LinkTypeOfChoice(RadioAdditional->ItemIndex());
    const TDoubleSearchCategoryRec& edited = FormSearchRequirements->DoubleCategoryRec();
    for (const TConditionOrder order : {cct_FIRST, cct_SECOND}) {
        if (order == cct_SECOND && !edited.requirement[cct_SECOND].activated)
            continue;
        // r refers to the copy inside category, so neither the colour nor PrepareRequirement
        // alters the conditions still being edited.
        TSearchRequirementRec& r = category.requirement[order];
        r = edited.requirement[order];
        category.text_version[order] = edited.text_version[order];
        if (ActionTag == kColourCategoriesCommand)
            r.colour = ColourList->GetASelected();
        PrepareRequirement(r);
    }
}

void TFormTestWhether::EnableSearchButtons(bool on) {
    if (PanelCategories->Visible())
        ButtonDelete->SetEnabled(on);
    const bool colouring = ActionTag == kColourCategoriesCommand;
    ButtonShowSorted->SetVisible(colouring);
    ButtonClearColours->SetVisible(colouring);
    ButtonShowSorted->SetEnabled(colouring && on);
    ButtonClearColours->SetEnabled(colouring && on);
    ButtonAddSearch->SetEnabled(on);
    ButtonDelete->SetEnabled(on);
    ButtonFind->SetEnabled(on);
    ButtonFindAll->SetEnabled(on);
}

void TFormTestWhether::ButtonAddSearchClick(TObject*) {
    TDoubleSearchCategoryRec category;
    FillCategoryFromRequirements(category);
    ButtonDelete->SetEnabled(true);
    // The overall text serves as the key. A new text goes into the check list and categories_
    // together, which keeps their indexes equal; a text already there only gets its tick again,
    // and its stored category stays as it was.
    const UnicodeString text = LabelOverall->Caption();
    int at = CheckListCategories->Items().IndexOf(text);
    if (at < 0) {
        at = CheckListCategories->Items().Add(text);
        categories_.push_back(std::make_unique<TRequirementsArrayHolder>(category));
    }
    CheckListCategories->SetChecked(at, true);
}

void TFormTestWhether::ButtonDeleteClick(TObject*) {
    // No selection gives -1 and ends here. The question counts from 1, so index 0 is asked about
    // as "Test 1". Both removals then use the same index, or later texts would pair with the wrong
    // conditions.
    const int at = CheckListCategories->ItemIndex();
    if (at < 0 || at >= static_cast<int>(categories_.size()))
        return;
    if (!Kvane_error_dlgs_1::OKtoDelete(this, Format(u"Test %d", {at + 1})))
        return;
    CheckListCategories->Items().Delete(at);
    categories_.erase(categories_.begin() + at);
}

void TFormTestWhether::ButtonClearColoursClick(TObject*) {
    if (CurrentList == nullptr || !Kvane_error_dlgs_1::AreYouSureYouWantTo(this, u"clear colours"))
        return;
    TKNListEdits(*CurrentList).ClearColourCategoryColours();
    if (Grid != nullptr)
        Grid->update();
}

void TFormTestWhether::ButtonShowSortedClick(TObject*) {
    if (CurrentList == nullptr)
        return;
    const std::int32_t main_column =
        FormSearchRequirements->DoubleCategoryRec().requirement[cct_FIRST].original_data_column;
    // The set columns are recomputed before the tests below read them. With main column 4 and set
    // columns 7 and 9 the sort uses 7; it uses 4 if that is a set column or there are none.
    CurrentList->RecomputeColumnSetnums();
    const std::int32_t column =
        CurrentList->IsASetColumnColumn(main_column) || CurrentList->ColumnSetnums().Count() == 0
            ? main_column
            : CurrentList->ColumnSetnums().GetAValue(0);
    CurrentList->SortOnCategory(false, column);
    if (Grid != nullptr)
        Grid->update();
}

void TFormTestWhether::ButtonFindClick(TObject*) {
    ProcessTheConditions(true);
}

void TFormTestWhether::ButtonFindAllClick(TObject*) {
    ProcessTheConditions(false);
}

void TFormTestWhether::ProcessTheConditions(bool findnext_Operation) {
    LabelHits->SetCaption(u"");
    if (CurrentList == nullptr)
        return;
    const bool colouring = ActionTag == kColourCategoriesCommand;
    // With an empty check list, the current conditions are added first, as if the add button had
    // been pressed.
    if (colouring && CheckListCategories->Items().Count() == 0)
        ButtonAddSearchClick(this);
    TSearchCategoryRecArrayArray categories;
    std::vector<int> ticked;
    bool selected_ticked = false;
    if (colouring) {
        ButtonShowSorted->SetEnabled(false);
        for (int i = 0; i < CheckListCategories->Items().Count(); ++i)
            if (CheckListCategories->Checked(i)) {
                // The search gets copies of the ticked categories, and ticked remembers where they
                // came from: with items 0 and 2 ticked, categories[1] belongs to categories_[2].
                // Clearing found keeps an earlier count out of this run.
                ticked.push_back(i);
                categories.push_back(categories_[i]->data);
                categories.back().requirement[cct_FIRST].found = 0;
                selected_ticked = selected_ticked || i == CheckListCategories->ItemIndex();
            }
    } else {
        TDoubleSearchCategoryRec category;
        FillCategoryFromRequirements(category);
        categories.push_back(category);
    }
    processing_data = true;
    // The last argument is true outside colouring; when colouring, it is true only if the
    // highlighted item is also ticked.
    const TFindOutcome outcome =
        RunConditionSearch(*CurrentList, categories, findnext_Operation, CheckUp->Checked(), ActionTag,
                           !colouring || selected_ticked);
    processing_data = false;
    LabelHits->SetCaption(outcome.hit_text);
    // With no hits the earlier counts in categories_ stay, and after a colouring run the sort
    // button stays disabled.
    if (outcome.total == 0)
        return;
    if (colouring) {
        // The search worked on copies, so the counts are carried back to the kept categories
        // through ticked.
        for (std::size_t k = 0; k < ticked.size(); ++k) {
            TSearchRequirementRec& kept = categories_[ticked[k]]->data.requirement[cct_FIRST];
            kept.found = categories[k].requirement[cct_FIRST].found;
            kept.found_percent = categories[k].requirement[cct_FIRST].found_percent;
        }
        ButtonShowSorted->SetEnabled(CurrentList->BaseGridKindOf() != grid_freq_order);
    }
    if (Grid != nullptr) {
        // List rows count from 0 and grid row 0 is the heading, hence the 1 added: list row 4 is
        // grid row 5. A negative row_found moves nothing.
        if (findnext_Operation && outcome.row_found >= 0)
            Grid->SetRow(outcome.row_found + 1);
        Grid->update();
    }
}

void TFormTestWhether::ClearTheDecks() {
    FormSearchRequirements->ClearTheDecks();
    LabelHits->SetCaption(u"");
    LabelOverall->SetCaption(u"");
    current_order = cct_FIRST;
}

// Drops the pointers so that a grid or list that goes away is not used again; searching, sorting
// and clearing colours then return at their null tests until SetTheHeaders binds a new one.
void TFormTestWhether::Stop() {
    Grid = nullptr;
    CurrentList = nullptr;
    processing_data = false;
}

void TFormTestWhether::ButtonHelpClick(TObject*) {
    if (TDataModuleKorvane* dm = ToolDataModule())
        dm->HandleAHelpFileChoice(HelpContext);
}

} // namespace kn
