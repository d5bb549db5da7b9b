/*
 * Builds the Breakdown dialog and runs its counts. SetTheHeaders hands over the counting routine
 * and the result list, and fills three list boxes together with three vectors that turn a box
 * entry back into a column number. Count then reads the searches from the memo, looks up the
 * chosen columns, calls the routine and writes the finished report to the results memo. Until a
 * routine and a list have been given, Count does nothing. Stopping goes through the global panic
 * state, which is tested while the report is written.
 */
#include "tindral/frame/BreakdownF.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/ui/tool_data_module.h"
#include "core/shell/work_derived.h"
#include "genpack1/kdef_mini.h"
#include "genpack3/headingsU.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/qt/place_control.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/frame/BreakdownF_logic.h"
#include "tindral/frame/multi_tool_base.h"

#include <QCoreApplication>
#include <exception>

namespace kn {

TFormBreakdown::TFormBreakdown(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormBreakdown");
    resize(640, 520);
    GroupSearches = PlaceControl<TGroupBox>(this, u"GroupSearches", 8, 8, 300, 220);
    GroupSearches->SetCaption(u"searches");
    MemoSearches = PlaceControl<TMemo>(GroupSearches, this, u"MemoSearches", 8, 20, 284, 192);
    GroupResults = PlaceControl<TGroupBox>(this, u"GroupResults", 8, 236, 300, 276);
    GroupResults->SetCaption(u"results");
    MemoResults = PlaceControl<TMemo>(GroupResults, this, u"MemoResults", 8, 20, 284, 248);

    // Each row holds the address of a member pointer, so the loop below both creates the button
    // and stores it in its field. A new button needs one row here, and its image in DoCreateStuff.
    const struct {
        TAdvGlowButton** button;
        const char16_t* name;
        const char16_t* caption;
        void (TFormBreakdown::*click)(TObject*);
    } buttons[] = {
        {&ButtonCount, u"ButtonCount", u"Count", &TFormBreakdown::ButtonCountClick},
        {&ButtonLoad, u"ButtonLoad", u"Load", &TFormBreakdown::ButtonLoadClick},
        {&ButtonHelp, u"ButtonHelp", u"Help", &TFormBreakdown::ButtonHelpClick},
        {&ButtonSave, u"ButtonSave", u"Save", &TFormBreakdown::ButtonSaveClick},
        {&ButtonStop, u"ButtonStop", u"stop", &TFormBreakdown::ButtonStopClick},
    };
    int top = 8;
    for (const auto& b : buttons) {
        *b.button = PlaceControl<TAdvGlowButton>(this, b.name, 316, top, 88, 30);
        (*b.button)->SetCaption(b.caption);
        (*b.button)->SetOnClick(TNotifyEvent(this, b.click));
        top += 36;
    }
    ButtonSave->SetEnabled(false);
    // After five buttons of 36 pixels each, top has gone from 8 to 188, which puts the bar just
    // under the last button.
    ProgressBar = PlaceControl<TAdvProgressBar>(this, u"ProgressBar", 316, top, 20, 140);
    ProgressBar->SetVertical(true);
    // Positions are percentages of the searches reported.
    ProgressBar->SetMax(100);

    GroupSearchColumn = PlaceControl<TGroupBox>(this, u"GroupSearchColumn", 412, 8, 220, 160);
    GroupSearchColumn->SetCaption(u"search column");
    ListSearchColumn = PlaceControl<TListBox>(GroupSearchColumn, this, u"ListSearchColumn", 8, 20, 204, 132);
    ListSearchColumn->SetOnClick(TNotifyEvent(this, &TFormBreakdown::ListSearchColumnClick));
    GroupBreakdown = PlaceControl<TGroupBox>(this, u"GroupBreakdown", 412, 176, 220, 170);
    GroupBreakdown->SetCaption(u"breakdown by");
    CheckBreakdown = PlaceControl<TCheckBox>(GroupBreakdown, this, u"CheckBreakdown", 8, 20, 200, 22);
    CheckBreakdown->SetCaption(u"activated");
    ListBreakdown = PlaceControl<TListBox>(GroupBreakdown, this, u"ListBreakdown", 8, 46, 204, 116);
    GroupCumulative = PlaceControl<TGroupBox>(this, u"GroupCumulative", 412, 354, 220, 158);
    GroupCumulative->SetCaption(u"cumulative column");
    CheckCumulative = PlaceControl<TCheckBox>(GroupCumulative, this, u"CheckCumulative", 8, 20, 200, 22);
    CheckCumulative->SetCaption(u"activated");
    ListCumulative = PlaceControl<TListBox>(GroupCumulative, this, u"ListCumulative", 8, 46, 204, 104);
    // Kept last so that creation steps which use the controls, as DoCreateStuff does with the five
    // buttons, find them built.
    DoCreate();
}

void TFormBreakdown::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(ButtonCount, 169);
    SetImagesAndNumberForButton(ButtonLoad, 171);
    SetImagesAndNumberForButton(ButtonHelp, 144);
    SetImagesAndNumberForButton(ButtonSave, 1);
    SetImagesAndNumberForButton(ButtonStop, 168);
    SetCaption(u"Breakdown");
}

// Gives an empty text when there is no list or the list has no headings.
UnicodeString TFormBreakdown::HeadingOf(std::int32_t column) const {
    if (fDataList == nullptr || fDataList->GridHeadings() == nullptr)
        return {};
    TGrid_head32 head;
    fDataList->GridHeadings()->GetDatum(column, head);
    return head.heading;
}

// With columns {1, 3, 4} and the second entry chosen, the index is 1 and the result 3. An index of
// -1, for no choice, fails the range test and comes back as -1.
std::int32_t TFormBreakdown::ChosenColumn(const TListBox& list, const std::vector<std::int32_t>& columns) {
    const int chosen = list.ItemIndex();
    return chosen >= 0 && chosen < static_cast<int>(columns.size()) ? columns[chosen] : -1;
}

// May be called again for another list: boxes and vectors are emptied together, since an entry's
// place in a box must match its place in the vector. The list is kept as a plain pointer and not
// owned, so it must outlive its use here. A null list leaves the boxes empty.
void TFormBreakdown::SetTheHeaders(TSummaryStatsFunct AOnSummaryStats, std::int32_t aTrueColumn,
                                   TKNBaseLemmaMatchCapableList* Alist) {
    for (TListBox* list : {ListSearchColumn, ListBreakdown, ListCumulative})
        list->Items().Clear();
    search_columns_.clear();
    breakdown_columns_.clear();
    cumulative_columns_.clear();
    fOnSummaryStats = std::move(AOnSummaryStats);
    fDataColumn = aTrueColumn;
    fDataList = Alist;
    if (fDataList == nullptr || fDataList->GridHeadings() == nullptr)
        return;
    TGridHeaderList& headings = *fDataList->GridHeadings();
    TGrid_head32 searched;
    headings.GetDatum(aTrueColumn, searched);
    // Written into the list itself, from the decimals of the column first searched.
    fDataList->decimal_places_string = DecimalPlacesString(searched.decimals);
    // Starts at 1, so column 0 is not offered in any of the boxes.
    for (int column = 1; column < headings.Count(); ++column) {
        TGrid_head32 head;
        headings.GetDatum(column, head);
        if (!head.heading_visible)
            continue;
        ListSearchColumn->Items().Add(head.heading);
        search_columns_.push_back(column);
        ListBreakdown->Items().Add(head.heading);
        breakdown_columns_.push_back(column);
        // Sums make sense for numbers alone, so this box can be shorter than the others and needs
        // its own vector.
        if (head.numerical) {
            ListCumulative->Items().Add(head.heading);
            cumulative_columns_.push_back(column);
        }
        if (column == aTrueColumn) {
            GroupSearches->SetCaption(head.heading);
            // The entry was just added, so its index is the size less one. If the searched column
            // is hidden, nothing gets selected, but fDataColumn still names it.
            ListSearchColumn->SetItemIndex(static_cast<int>(search_columns_.size()) - 1);
        }
    }
}

void TFormBreakdown::SetBreakDownToFiles() {
    // The list holds the visible headings only, so the entry is found by
    // its column number rather than by its place.
    const std::int32_t entry = BreakdownToFilesEntry(breakdown_columns_);
    if (entry >= 0)
        ListBreakdown->SetItemIndex(entry);
    // The tick alone gives no breakdown: with no entry selected, ChosenColumn returns -1 and Count
    // leaves that part out.
    CheckBreakdown->SetChecked(true);
}

// Text made of blanks counts as empty; searches already typed are kept.
void TFormBreakdown::FeedTheMemoIfEmpty(const TStringList& words) {
    if (Trim(MemoSearches->Text()).empty())
        MemoSearches->Lines().Assign(words);
}

// Works from the state of the controls at the click. The routine fills the arrays for all searches
// first, and the report is then made from them search by search.
void TFormBreakdown::ButtonCountClick(TObject*) {
    // A stop left from an earlier click would otherwise end the report before its first search.
    global_panic_state = panic_no_panic;
    ProgressBar->SetPosition(0);
    if (!fOnSummaryStats || fDataList == nullptr)
        return;
    const std::vector<UnicodeString> searches = BreakdownSearchesOf(MemoSearches->Text());
    MemoResults->Lines().Clear();
    // An unticked box and a ticked one without a chosen entry both give -1, which turns the part
    // off in the report and in the counting.
    const std::int32_t breakdown_column =
        CheckBreakdown->Checked() ? ChosenColumn(*ListBreakdown, breakdown_columns_) : -1;
    const std::int32_t cumulative_column =
        CheckCumulative->Checked() ? ChosenColumn(*ListCumulative, cumulative_columns_) : -1;
    TBreakdownReport report;
    report.searches = searches;
    report.breakdown_on = breakdown_column >= 0;
    report.cumulative_on = cumulative_column >= 0;
    report.breakdown_heading = HeadingOf(breakdown_column);
    report.files_line =
        breakdown_column == kBreakdownFilesColumn && fDataList->ListType() == lt_zudedevance_list;
    TSummaryArrays arrays;
    // With no searches the routine is not called; the arrays stay empty and the report has no
    // lines.
    if (!searches.empty())
        fOnSummaryStats(*fDataList, report.cumulative_on, arrays, searches, breakdown_column,
                        cumulative_column, fDataColumn, report.breakdown_on);
    std::size_t done = 0;
    // Asked before each search is reported. With 4 searches the bar goes 0, 25, 50, 75, as done is
    // raised after use. Handling the waiting events here is what lets a click on Stop change the
    // panic state before it is tested.
    const auto stop = [&] {
        ProgressBar->SetPosition(searches.empty() ? 0 : static_cast<int>(100 * done++ / searches.size()));
        QCoreApplication::processEvents();
        return global_panic_state != panic_no_panic;
    };
    for (const UnicodeString& line : BreakdownReportLines(report, arrays, stop))
        MemoResults->Lines().Add(line);
    SetCaption(BreakdownCaption(HeadingOf(fDataColumn)));
    // Nothing to save when there were no searches or the stop came before the first one.
    ButtonSave->SetEnabled(MemoResults->Lines().Count() > 0);
    ProgressBar->SetPosition(0);
}

void TFormBreakdown::ButtonLoadClick(TObject*) {
    TOpenDialog dialog;
    dialog.Filter = u"Text files (*.txt)|*.txt|All files (*.*)|*.*|";
    if (!dialog.Execute())
        return;
    TStringList lines;
    // Read into a separate list first, so the searches in the memo are replaced once the whole
    // file has been read.
    lines.LoadFromFile(dialog.FileName);
    MemoSearches->Lines().Assign(lines);
}

void TFormBreakdown::ButtonSaveClick(TObject*) {
    TSaveDialog dialog;
    dialog.Filter = u"Text files (*.txt)|*.txt|All files (*.*)|*.*|";
    dialog.FilterIndex = 1;
    dialog.DefaultExt = u"txt";
    if (!dialog.Execute())
        return;
    try {
        MemoResults->Lines().SaveToFile(dialog.FileName, teUnicode);
    } catch (const std::exception&) {
        Kvane_error_dlgs_1::FailedToSave(dialog.FileName);
    }
}

// Merely sets the flag; the report ends at its next test, and lines already made stay.
void TFormBreakdown::ButtonStopClick(TObject*) {
    global_panic_state = panic_stop_asap;
}

void TFormBreakdown::ButtonHelpClick(TObject*) {
    if (TDataModuleKorvane* dm = ToolDataModule())
        dm->HandleAHelpFileChoice(BreakdownHelpContext(current_tool_var));
}

// Changes the column the next Count searches. Results already shown stay as they are.
void TFormBreakdown::ListSearchColumnClick(TObject*) {
    const std::int32_t column = ChosenColumn(*ListSearchColumn, search_columns_);
    if (column < 0)
        return;
    fDataColumn = column;
    GroupSearches->SetCaption(HeadingOf(column));
}

} // namespace kn
