/*
 * Lets the user put together up to two search conditions on the columns of a grid and keeps them
 * in fDoubleCategoryRec. SetTheHeaders fills the columns, the chosen column decides which
 * conditions are offered, and a change in the controls ends in RecomputeTheSettings, which
 * rebuilds the requirement of current_Order and its description. columns_ and conditions_ run
 * parallel to the list boxes, so an item index is also an index into them. filling_ silences the
 * handlers while the lists are being rebuilt. OK recomputes once more and reports the description.
 */
#include "tindral/frame/search_requirementsF.h"

#include "components/gridcells/GridHandlerU.h"
#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/work_derived.h"
#include "genpack3/headingsU.h"
#include "genpack3/work_KN_base.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/place_control.h"
#include "suite/Headings_info_unit.h"
#include "tindral/frame/SearchBaseForm_logic.h"

#include <algorithm>

namespace kn {

namespace {

// An empty text still gives a pair of quotes, so the description shows that a value is blank.
UnicodeString Quoted(const UnicodeString& text) {
    return u"\"" + text + u"\"";
}

} // namespace

TFormSearchRequirements::TFormSearchRequirements(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormSearchRequirements");
    resize(560, 400);
    const TNotifyEvent recompute(this, &TFormSearchRequirements::RecomputeTheSettings);
    LabelDataColumn = PlaceControl<TLabel>(this, u"LabelDataColumn", 8, 8, 200, 20);
    ListDataColumn = PlaceControl<TListBox>(this, u"ListDataColumn", 8, 30, 200, 200);
    ListDataColumn->SetOnClick(TNotifyEvent(this, &TFormSearchRequirements::DataColumnClick));
    LabelCondition = PlaceControl<TLabel>(this, u"LabelCondition", 216, 8, 330, 20);
    ListCondition = PlaceControl<TListBox>(this, u"ListCondition", 216, 30, 336, 200);
    ListCondition->SetOnClick(recompute);
    LabelX = PlaceControl<TLabel>(this, u"LabelX", 8, 240, 40, 20);
    LabelX->SetCaption(u"X:");
    EditX = PlaceControl<TEdit>(this, u"EditX", 50, 238, 160, 24);
    EditX->SetOnChange(recompute);
    LabelY = PlaceControl<TLabel>(this, u"LabelY", 216, 240, 50, 20);
    LabelY->SetCaption(u"and Y:");
    EditY = PlaceControl<TEdit>(this, u"EditY", 270, 238, 160, 24);
    EditY->SetOnChange(recompute);
    LabelWithin = PlaceControl<TLabel>(this, u"LabelWithin", 8, 272, 50, 20);
    LabelWithin->SetCaption(u"within");
    SpinWithin = PlaceControl<TElSpinEdit>(this, u"SpinWithin", 60, 270, 60, 24);
    SpinWithin->SetMinValue(1);
    SpinWithin->SetMaxValue(50);
    SpinWithin->SetValue(1);
    // The span is passed to ConditionOptions, so a change has to refill the condition list and not
    // just recompute the settings. The handler is attached after the starting value is set, so
    // that value does not trigger it.
    SpinWithin->SetOnChange(TNotifyEvent(this, &TFormSearchRequirements::DataColumnClick));
    LabelWordsOf = PlaceControl<TLabel>(this, u"LabelWordsOf", 126, 272, 70, 20);
    LabelWordsOf->SetCaption(u"words of");
    EditWord = PlaceControl<TEdit>(this, u"EditWord", 200, 270, 160, 24);
    EditWord->SetOnChange(recompute);
    CheckOtherColumn = PlaceControl<TCheckBox>(this, u"CheckOtherColumn", 370, 270, 180, 22);
    CheckOtherColumn->SetCaption(u"data from other column");
    CheckOtherColumn->SetOnClick(recompute);
    ListOtherColumn = PlaceControl<TListBox>(this, u"ListOtherColumn", 370, 296, 180, 60);
    ListOtherColumn->SetOnClick(TNotifyEvent(this, &TFormSearchRequirements::OtherColumnClick));
    CheckNegative = PlaceControl<TCheckBox>(this, u"CheckNegative", 8, 300, 120, 22);
    CheckNegative->SetCaption(u"negative");
    CheckNegative->SetOnClick(recompute);
    LabelRequirement = PlaceControl<TLabel>(this, u"LabelRequirement", 8, 330, 350, 20);
    ButtonOK = PlaceControl<TAdvGlowButton>(this, u"ButtonOK", 8, 360, 88, 30);
    ButtonOK->SetCaption(u"OK");
    ButtonOK->SetOnClick(TNotifyEvent(this, &TFormSearchRequirements::ButtonOKClick));
    ButtonHelp = PlaceControl<TAdvGlowButton>(this, u"ButtonHelp", 106, 360, 88, 30);
    ButtonHelp->SetCaption(u"Help");
    // Writes to LabelDataColumn and LabelCondition, so it has to come after both have been placed.
    SetRequirementNumber(cct_FIRST);
    DoCreate();
}

void TFormSearchRequirements::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(ButtonOK, 140);
    SetImagesAndNumberForButton(ButtonHelp, 144);
    SetCaption(u"Search Requirements");
}

void TFormSearchRequirements::SetTheHeaders(TKN_Grid* Sender) {
    // Selecting items below could call the click handlers while the lists and columns_ are only
    // half filled; with this set they return at once.
    filling_ = true;
    columns_.clear();
    ListDataColumn->Items().Clear();
    ListOtherColumn->Items().Clear();
    // A missing grid, or a list of another class, gives null; both lists then stay empty and no
    // condition is offered.
    auto* list = Sender != nullptr ? dynamic_cast<TKNBaseDataClass*>(Sender->CurrentKNList()) : nullptr;
    if (list != nullptr && list->GridHeadings() != nullptr) {
        const auto visible = list->GridHeadings()->CurrentHeadersList();
        for (int i = 0; i < visible->Count(); ++i) {
            const Headings_info_unit::TVisibleHeaderInfo* info = visible->Info(i);
            // A skipped heading gets no entry in the lists or in columns_, so the three stay in
            // step.
            if (info == nullptr)
                continue;
            TColumnEntry entry;
            // The original column is what a requirement stores, while the number of the visible
            // column is what is compared with the grid's current column further down.
            entry.true_column = list->Original_Column(info->column_number);
            entry.numeric = info->numerical;
            entry.zudedevance = info->zudedevance_aligned;
            entry.heading = (*visible)[i];
            columns_.push_back(entry);
            ListDataColumn->Items().Add((*visible)[i]);
            ListOtherColumn->Items().Add((*visible)[i]);
            if (info->column_number == Sender->Col()) {
                // The index comes from the size of columns_ and not from i, which runs ahead once
                // a heading has been skipped: with heading 0 skipped, heading 1 is item 0.
                ListDataColumn->SetItemIndex(static_cast<int>(columns_.size()) - 1);
                ListOtherColumn->SetItemIndex(static_cast<int>(columns_.size()) - 1);
            }
        }
    }
    // A grid whose current column is not a visible one starts at the first.
    if (ListDataColumn->ItemIndex() < 0 && !columns_.empty()) {
        ListDataColumn->SetItemIndex(0);
        ListOtherColumn->SetItemIndex(0);
    }
    // Has to be cleared before the call, since FillConditionList does nothing while it is set.
    filling_ = false;
    FillConditionList();
}

void TFormSearchRequirements::SetRequirementNumber(TConditionOrder order) {
    current_Order = order;
    // Moving to the second condition starts it switched off; it counts only once
    // RecomputeTheSettings has rebuilt it from the controls.
    if (order == cct_SECOND)
        fDoubleCategoryRec.requirement[cct_SECOND].activated = 0;
    LabelDataColumn->SetCaption(Format(u"Data column %d", {static_cast<int>(order) + 1}));
    LabelCondition->SetCaption(Format(u"Condition %d", {static_cast<int>(order) + 1}));
}

void TFormSearchRequirements::SetLinkType(TSearchRequirementLinkType aLinktype) {
    fDoubleCategoryRec.link_type = aLinktype;
}

void TFormSearchRequirements::SetTextVersion(const UnicodeString& aTextVersion) {
    // Stored under the current order, so SetRequirementNumber has to be called first for the
    // condition meant.
    fDoubleCategoryRec.text_version[current_Order] = aTextVersion;
}

void TFormSearchRequirements::ClearTheDecks() {
    LabelRequirement->SetCaption(u"");
    // Empties both requirements, the link type and the text versions together. The controls and
    // current_Order stay as they are, so the next recomputation fills the record again from what
    // the form shows.
    fDoubleCategoryRec = TDoubleSearchCategoryRec{};
}

void TFormSearchRequirements::DataColumnClick(TObject*) {
    FillConditionList();
}

void TFormSearchRequirements::OtherColumnClick(TObject* Sender) {
    RecomputeTheSettings(Sender);
}

void TFormSearchRequirements::FillConditionList() {
    if (filling_)
        return;
    // Read before the list is cleared, as clearing it loses the selection.
    const int chosen = ListCondition->ItemIndex();
    const int column = ListDataColumn->ItemIndex();
    const bool valid = column >= 0 && column < static_cast<int>(columns_.size());
    filling_ = true;
    ListCondition->Items().Clear();
    conditions_.clear();
    if (valid)
        for (const TConditionOption& option :
             ConditionOptions(columns_[column].numeric, columns_[column].zudedevance, SpinWithin->Value())) {
            conditions_.push_back(option.how);
            ListCondition->Items().Add(option.text);
        }
    const int count = static_cast<int>(conditions_.size());
    // Keeps the position, not the condition, so after a change of column the same place may hold
    // another condition. With 6 options a former choice of 9 becomes 5, and no choice (-1) becomes
    // the first.
    ListCondition->SetItemIndex(count == 0 ? -1 : std::clamp(chosen, 0, count - 1));
    filling_ = false;
    // Called after filling_ is cleared, otherwise it would return without updating the
    // requirement.
    RecomputeTheSettings(this);
}

// Searches only the conditions offered for the column now selected, so the column has to be chosen
// first. When the condition is not among them, the selection and the settings stay unchanged.
bool TFormSearchRequirements::ChooseCondition(TSearchRequirementSeeks how) {
    const auto it = std::find(conditions_.begin(), conditions_.end(), how);
    if (it == conditions_.end())
        return false;
    ListCondition->SetItemIndex(static_cast<int>(it - conditions_.begin()));
    // Called directly, so the result does not depend on whether selecting an item in code raises a
    // click.
    RecomputeTheSettings(this);
    return true;
}

void TFormSearchRequirements::ShowFor(TSearchRequirementSeeks how) {
    // This test and the one for words compare enum positions, so a condition inserted between the
    // two ends of a range takes on that range's controls.
    const bool value = how >= ccp_Equals && how <= ccp_WordLengthLessThan;
    LabelX->SetVisible(value);
    EditX->SetVisible(value);
    const bool other = how == ccp_Equals || how == ccp_GreaterThan || how == ccp_LessThan;
    CheckOtherColumn->SetVisible(other);
    ListOtherColumn->SetVisible(other && CheckOtherColumn->Checked());
    // When the value comes from another column, X is greyed. The tick alone is not enough: under a
    // condition that cannot use another column, X stays open for typing.
    EditX->SetEnabled(!(other && CheckOtherColumn->Checked()));
    LabelY->SetVisible(how == ccp_Between);
    EditY->SetVisible(how == ccp_Between);
    const bool words = how >= ccp_FoundWithinNWordsOfSearchword && how <= ccp_FoundWithinNWordsToRightOf;
    for (TControl* control : std::initializer_list<TControl*>{SpinWithin, LabelWordsOf, EditWord})
        control->SetVisible(words);
}

void TFormSearchRequirements::RecomputeTheSettings(TObject*) {
    if (filling_)
        return;
    const int chosen = ListCondition->ItemIndex();
    const int column = ListDataColumn->ItemIndex();
    // With no valid choice in either list the stored requirement and its description are left as
    // they were.
    if (chosen < 0 || chosen >= static_cast<int>(conditions_.size()) || column < 0 ||
        column >= static_cast<int>(columns_.size()))
        return;
    TSearchRequirementRec& r = fDoubleCategoryRec.requirement[current_Order];
    // Starts from defaults, so no value of the condition chosen before, such as its other column,
    // stays behind in the record.
    r = TSearchRequirementRec{};
    r.how = conditions_[chosen];
    r.original_data_column = columns_[column].true_column;
    r.data_numerical = columns_[column].numeric;
    // Must come before the values are read, because the visibility it sets decides below whether
    // the neighbour word and the other column count.
    ShowFor(r.how);
    // Ignore leaves the requirement switched off and its search texts empty, but the description
    // is still written.
    r.activated = r.how != ccp_Ignore;
    UnicodeString other_heading;
    if (r.activated) {
        r.word_span = SpinWithin->Value();
        // A word typed for an earlier condition stays in the hidden edit; this test keeps it out
        // of the requirement.
        if (EditWord->Visible())
            r.neighbour_word = EditWord->Text();
        r.Compare_with_OtherDataColumn = CheckOtherColumn->Visible() && CheckOtherColumn->Checked();
        if (r.Compare_with_OtherDataColumn) {
            const int other = ListOtherColumn->ItemIndex();
            if (other < 0 || other >= static_cast<int>(columns_.size()))
                return;
            r.other_data_column = columns_[other].true_column;
            r.other_data_numerical = columns_[other].numeric;
            other_heading = columns_[other].heading;
        }
        r.opposite = CheckNegative->Checked();
        r.s_seek_base = EditX->Text();
        r.s_seek_high = EditY->Text();
    }
    LabelRequirement->SetCaption(SearchRequirementToText(
        r.how, Quoted(r.s_seek_base), other_heading, Quoted(r.s_seek_high), Quoted(r.neighbour_word),
        columns_[column].heading, r.original_data_column, r.other_data_column, r.word_span, r.data_numerical,
        r.Compare_with_OtherDataColumn, r.opposite));
}

void TFormSearchRequirements::ButtonOKClick(TObject*) {
    // Makes sure the record and the caption reported below match the controls as they are now.
    RecomputeTheSettings(this);
    TSearchRequirementRec& second = fDoubleCategoryRec.requirement[cct_SECOND];
    // A second condition equal to the first would add nothing, so it is switched off, while the
    // rest of its record is kept.
    if (IdenticalSearchRequirements(fDoubleCategoryRec.requirement[cct_FIRST], second))
        second.activated = 0;
    if (OnReportRequirement)
        OnReportRequirement(this, LabelRequirement->Caption());
    // Set last, so the listener has the description before the dialog closes with OK.
    SetModalResult(mrOk);
}

} // namespace kn
