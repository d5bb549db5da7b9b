// The aligner window's line commands, the unusual-line search and the rows
// of its grids: selecting, dragging, numbering and playing a line's media.
#include "core/shell/ui/SearchAndReplaceUMar2012_ui.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/my_ruZadav.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/control_drag.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/frame/KNPasLibFormU_logic.h"
#include "tindral/frame/multi_tool_base.h"
#include "tools/alignview/AligMainForm.h"
#include "tools/alignview/AlignerEditor.h"

#include <QEvent>

namespace kn {
namespace {

// Runs commands on single lines of the text in the active grid and keeps one step of undo for
// them. Selecting a row sets current_language, which the commands and the unusual-line search then
// use to pick the list they work on. A command copies that language's lines, lets the grid make
// the change, and stores the copy for undo only if the change counts as done. The search hands its
// finds back through a callback that moves the grid to the line and offers an action. Drag, resize
// and double-click events reach the same form through the handlers bound to each grid.
constexpr char16_t kMediaMarkerStart[] = u"<start=";

// Guards every direct read of a slot's lines here: with five lines, 0 to 4 pass, while -1, 5 and a
// slot without a list fail.
bool SlotHasLine(const TTextStringGridVirtual& grid, std::int32_t slot, std::int32_t line) {
    const TStringList* list = grid.StringlistFromArray(slot);
    return list != nullptr && line >= 0 && line < list->Count();
}

// The grid row at a point of the grid's client area; -1 over no row.
std::int32_t RowAtPoint(const TTextStringGridVirtual& grid, int x, int y) {
    int col = -1;
    int row = -1;
    grid.MouseToCell(x, y, col, row);
    return row;
}

} // namespace

// Pairs the line number of the grid's current row with current_language, whatever language that
// row shows. The text stays empty when that language has no such line. The active grid is used
// unchecked, so callers must test HasActiveGrid first.
TRowStringRec TFormAligMainForm::CurrentLineOfLanguage() {
    TTextStringGridVirtual* grid = ActiveGrid.current_grid;
    TRowStringRec rec;
    rec.details = {grid->ArrayRowFromRow(), current_language};
    if (SlotHasLine(*grid, current_language, rec.details.rownum))
        rec.line = grid->StringlistFromArray(current_language)->Strings(rec.details.rownum);
    return rec;
}

// The inner Format makes the phrase naming the line by its excerpt, and the outer one sets that
// phrase into the delete wording. The grid asks this through OnConfirmCutLine.
bool TFormAligMainForm::ConfirmCutLine(const UnicodeString& line) {
    const UnicodeString what =
        Format(GeneralRuntime2Const::KNDeleteS(),
               {Format(GeneralRuntime2Const::KNLineStarting(), {LineStartingExcerpt(line)})});
    return Kvane_error_dlgs_1::AreYouSureYouWantTo(this, what);
}

void TFormAligMainForm::DoLineAction(TViewerUnusualAction action) {
    if (!HasData() || !HasActiveGrid())
        return;
    TTextStringGridVirtual* grid = ActiveGrid.current_grid;
    if (grid->TextStringGridBusy())
        return;
    const TRowStringRec current = CurrentLineOfLanguage();
    const std::int32_t line = current.details.rownum;
    if (!SlotHasLine(*grid, current_language, line))
        return;
    TStringList& lines = *grid->StringlistFromArray(current_language);
    // The copy must be taken before the switch, as the grid changes this same list. It holds all
    // the lines, not just one, because a join, cut or split also shifts the lines that follow.
    TLinesBefore before{grid, current_language, line, {}};
    for (int i = 0; i < lines.Count(); ++i)
        before.lines.push_back(lines[i]);
    bool done = false;
    switch (action) {
    case vwr_join_above:
        done = line > 0;
        if (done)
            grid->JoinRow(current_language, false);
        break;
    case vwr_join_below:
        done = line < lines.Count() - 1;
        if (done)
            grid->JoinRow(current_language, true);
        break;
    case vwr_remove_line: {
        // This count hides the outer copy of the same name within the case. The cut is judged by
        // its effect: going from 5 lines to 4 counts as done, an unchanged count does not.
        const std::int32_t before = lines.Count();
        grid->CutRow(current_language);
        done = lines.Count() < before;
        break;
    }
    case vwr_trim:
        grid->TrimRow(current_language);
        grid->DownOneRow();
        done = true;
        break;
    case vwr_set_as_heading:
        grid->ToggleAsHeadingRow(current_language);
        grid->DownOneRow();
        done = true;
        break;
    case vwr_insert_blank:
        // InsertARow takes no language or line, so the grid must first stand on the right row.
        grid->SetRowTo(current_language, line);
        grid->InsertARow();
        grid->DownOneRow();
        done = true;
        break;
    case vwr_split: {
        // An empty line offers no word to split after. Leaving here keeps done false, so an
        // earlier undo copy survives, as it does when the dialog is cancelled.
        if (current.line.empty())
            break;
        EditorForm->SetOneLine(current.line);
        EditorForm->SetMessage(GeneralRuntime2Const::KNSelectTheWordWhichEndsALine());
        if (EditorForm->ShowModal() != mrOk)
            break;
        const std::int32_t before = lines.Count();
        // Uses the record read before the dialog opened, so the split applies to the line the user
        // was shown.
        grid->SplitRow(current, EditorForm->LeftHalf());
        done = lines.Count() > before;
        if (done)
            grid->DownOneRow();
        break;
    }
    case vwr_edit:
        if (current.line.empty())
            break;
        EditorForm->SetEditText(current.line);
        // The editor form is shared with the split command, whose prompt would otherwise still be
        // showing.
        EditorForm->SetMessage(u"");
        if (EditorForm->ShowModal() != mrOk)
            break;
        grid->SetCurrentRowText({EditorForm->GetEditText(), current.details});
        grid->DownOneRow();
        done = true;
        break;
    }
    if (done) {
        // Replaces any earlier copy, so only the latest completed command can be undone.
        undo_ = std::move(before);
        AfterLineAction();
    }
}

void TFormAligMainForm::UndoLastLineAction() {
    // Opening, merging and closing forget what was to undo; a language no
    // longer shown has nothing to put back.
    if (!undo_ || !HasData())
        return;
    TTextStringGridVirtual* grid = undo_->grid;
    TStringList* lines = grid->StringlistFromArray(undo_->language);
    if (lines == nullptr || undo_->language >= grid->number_of_languages_in_use)
        return;
    // The list is refilled in place, so the grid goes on using the same list object.
    lines->Clear();
    for (const UnicodeString& line : undo_->lines)
        lines->Add(line);
    // Undoing is itself a change to the document, so the modified mark is set and not taken back.
    Doc()->AlignerModified = true;
    grid->ComputeHeightsAndWidths(true);
    grid->SetRowTo(undo_->language, std::min(undo_->line, std::max(lines->Count() - 1, 0)));
    grid->Invalidate();
    // With the copy gone, a second call returns at once.
    undo_.reset();
}

void TFormAligMainForm::AfterLineAction() {
    // FindUnusualLines takes its starting line from this record, so it has to learn of the change
    // before the next search.
    NoteLineActionDone(Unusual_rec);
    Doc()->AlignerModified = true;
    ClearUnusualDisplay();
    ActiveGrid.current_grid->ComputeHeightsAndWidths(true);
    ActiveGrid.current_grid->Invalidate();
}

void TFormAligMainForm::TrimAll() {
    if (!HasData() || !HasActiveGrid())
        return;
    Doc()->AlignerModified = true;
    ActiveGrid.current_grid->TrimAllRows();
    ActiveGrid.current_grid->ComputeHeightsAndWidths(true);
    ActiveGrid.current_grid->Invalidate();
}

// --- Unusual lines

void TFormAligMainForm::ClearUnusualDisplay() {
    UnusualLabel->SetCaption(u"");
    // A tag of -1 means that no action is on offer; otherwise the tag holds the action's number,
    // and 0 is a valid one.
    ButtonDoSuggestion->SetTag(-1);
    ButtonDoSuggestion->SetEnabled(false);
    CheckBoxSuggestion->SetVisible(false);
}

void TFormAligMainForm::CheckBoxSuggestionClick(TObject*) {
    ButtonDoSuggestion->SetEnabled(CheckBoxSuggestion->Checked() && ButtonDoSuggestion->Tag() >= 0);
}

void TFormAligMainForm::FindUnusualLines() {
    MyYieldProcess();
    ClearUnusualDisplay();
    if (!HasActiveGrid() || !HasData() || ActiveGrid.current_grid->TextStringGridBusy())
        return;
    TTextStringGridVirtual* grid = ActiveGrid.current_grid;
    const std::int32_t from = UnusualSearchStartLine(Unusual_rec, grid->ArrayRowFromRow());
    // The callback only passes its arguments on to ShowUnusualLine, which updates the window while
    // the document does the searching.
    Doc()->FindUnusual(ActiveGrid.shows == tsp_paragraph, current_language, SpinShortLine->Value(), from,
                       CheckSeekLowerCase->Checked(),
                       [this](bool ask, bool& advance, TViewerOddity oddity, const UnicodeString& aline,
                              const UnicodeString& previous, const UnicodeString& next, char16_t first,
                              std::int32_t number, const TLangFilenameAndRTL& rec) {
                           return ShowUnusualLine(ask, advance, oddity, aline, previous, next, first, number,
                                                  rec);
                       });
}

void TFormAligMainForm::SkipUnusualLine() {
    if (!HasData())
        return;
    // Must come before the new search, which works out its start from this same record.
    NoteUnusualLineSkipped(Unusual_rec);
    FindUnusualLines();
}

void TFormAligMainForm::StopUnusualLineSearch() {
    if (!HasData())
        return;
    ClearUnusualDisplay();
    // Only raises a flag on the document; nothing here waits for a running search to end.
    Doc()->MustStopSearch = true;
}

std::int32_t TFormAligMainForm::ShowUnusualLine(bool, bool& advance_a_line, TViewerOddity Oddity,
                                                const UnicodeString& aline, const UnicodeString&,
                                                const UnicodeString&, char16_t FirstCharInLine,
                                                std::int32_t aline_number, const TLangFilenameAndRTL&) {
    // Without an oddity the display and the search record stay as they are.
    if (Oddity == vo_none)
        return 0;
    NoteUnusualLineShown(Unusual_rec, aline_number, advance_a_line);
    ActiveGrid.current_grid->SetRowTo(current_language, aline_number);
    const TViewerActionAndStringlist parsed =
        Doc()->OddityParsed(Oddity, FirstCharInLine, static_cast<std::int32_t>(aline.size()));
    const UnicodeString message = parsed.list != nullptr ? Trim(parsed.list->Text()) : UnicodeString();
    ShowStatusMessage(message);
    UnusualLabel->SetCaption(message);
    CheckBoxSuggestion->SetCaption(UnusualActionQuestion(parsed.suggestion));
    CheckBoxSuggestion->SetVisible(true);
    CheckBoxSuggestion->SetChecked(true);
    ButtonDoSuggestion->SetTag(parsed.suggestion);
    // Enabled last and directly: if checking the box runs CheckBoxSuggestionClick, the tag does
    // not yet hold the new action at that point.
    ButtonDoSuggestion->SetEnabled(true);
    return 0;
}

// --- Rows

void TFormAligMainForm::RowSelected(TTextStringGridVirtual* grid) {
    // While the search dialog is busy, row changes must not switch the language.
    if (!HasActiveGrid() || (SearchReplaceDlg != nullptr && SearchReplaceDlg->BusyInSearch))
        return;
    const TTwoIntegers d = grid->ArrayDetailsFromRow();
    current_language = d.arraynum;
    if (SearchReplaceDlg != nullptr)
        SearchReplaceDlg->SetLanguageToSearch(current_language);
    EnableSearchButtons(grid == ConcGrid || grid->SearchHasAnyHits(current_language));
    ShowRowLanguageInCombo();
}

// Serves both the hover and the drop, so the two follow the same rule. Only a drag that began on
// the target grid counts as its own.
bool TFormAligMainForm::RowDragAccepted(TTextStringGridVirtual* target, TObject* source,
                                        std::int32_t target_row) {
    return target != nullptr && RowDropAccepted(source == target, target->drag_col, target->drag_row,
                                                target_row, target->number_of_languages_in_use);
}

void TFormAligMainForm::RowDropped(TTextStringGridVirtual* target, TObject* source, std::int32_t target_row) {
    if (!RowDragAccepted(target, source, target_row) || !HasData())
        return;
    Doc()->AlignerModified = true;
    const TTwoIntegers dragged = target->RowNumberToStringlistNum(target->drag_row);
    // JoinRow is told the language but not the line, so the dragged line is made current first.
    // The target row serves only to choose the direction of the join.
    target->SetRowTo(dragged.arraynum, dragged.rownum);
    target->JoinRow(dragged.arraynum, RowDropJoinsDownwards(target->drag_row, target_row));
    target->Invalidate();
}

void TFormAligMainForm::GridDragOver(TObject* Sender, TObject* Source, int X, int Y, bool& Accept) {
    auto* grid = dynamic_cast<TTextStringGridVirtual*>(Sender);
    Accept = grid != nullptr && RowDragAccepted(grid, Source, RowAtPoint(*grid, X, Y));
}

void TFormAligMainForm::GridDragDrop(TObject* Sender, TObject* Source, int X, int Y) {
    if (auto* grid = dynamic_cast<TTextStringGridVirtual*>(Sender))
        RowDropped(grid, Source, RowAtPoint(*grid, X, Y));
}

void TFormAligMainForm::GridResized(TTextStringGridVirtual* grid) {
    if (destroying_ || checking_display || !HasData() || grid->TextStringGridBusy())
        return;
    // The text column takes the width the grid now has, so that the number
    // column stays in view; the lines' heights are measured again only for
    // a short text, as measuring a long one takes time.
    const TStringList* first = grid->StringlistFromArray(0);
    // A first list of 99 lines still has its heights measured; one of 100, or no list at all, does
    // not.
    grid->ComputeHeightsAndWidths(first != nullptr && first->Count() < 100);
    grid->Invalidate();
}

bool TFormAligMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize)
        for (TTextStringGridVirtual* grid : {ParaGrid, SentGrid, ConcGrid})
            if (grid != nullptr && watched == ClientAreaOf(*grid))
                GridResized(grid);
    // The resize is passed on as well, so the usual handling still takes place.
    return TMainToolsForm::eventFilter(watched, event);
}

UnicodeString TFormAligMainForm::NumberCell(TTextStringGridVirtual* grid, TTwoIntegers details) {
    // LanguageFromRow expects a grid row, so the language and line number are turned back into one
    // first.
    const std::int32_t row = grid->StringlistNumToRowNum(details.arraynum, details.rownum);
    const Tfixed_lang_details32 language = grid->LanguageFromRow(row);
    return NumberCellText(details.rownum, FixedWideText(language.nome));
}

void TFormAligMainForm::PlayLineMedia(TTextStringGridVirtual* grid) {
    const TRowStringRec current = grid->GetCurrentRowText();
    // Searching backwards from position 0 can match only at the very start, so a marker later in
    // the line does not count.
    if (current.line.rfind(kMediaMarkerStart, 0) != 0)
        return;
    const std::size_t end = current.line.find(u'>');
    if (end == UnicodeString::npos)
        return;
    // The cut keeps the closing bracket: in "<start=1.5>Hello" it is at index 10, and the first 11
    // characters are passed on. PlayTempMediaFile takes no arguments, so the parsing has to come
    // before it, and a b of 0 means nothing is played.
    if (ParseMediaMarkers(current.line.substr(0, end + 1), grid->FilenameFromRow(grid->Row())).b != 0)
        PlayTempMediaFile();
}

void TFormAligMainForm::BindGridEvents(TTextStringGridVirtual* grid) {
    // The grid pointer is kept in a handler that the grid itself holds, so the two go together.
    grid->OnDrawNumberCell = [this, grid](TObject*, TTwoIntegers details) {
        return NumberCell(grid, details);
    };
    grid->OnConfirmCutLine = [this](TObject*, const UnicodeString& line) { return ConfirmCutLine(line); };
    grid->OnSelectCell = TMethodEvent<TObject*, int, int, bool*>(this, &TFormAligMainForm::GridSelectCell);
    // The filter sits on the client area, not the grid, and eventFilter compares against that same
    // object.
    ClientAreaOf(*grid)->installEventFilter(this);
    // A row dragged with the mouse is dropped on the grid it came from.
    grid->SetOnDragOver(TDragOverEvent(this, &TFormAligMainForm::GridDragOver));
    grid->SetOnDragDrop(TDragDropEvent(this, &TFormAligMainForm::GridDragDrop));
    if (grid != SentGrid)
        grid->OnDblClick = TNotifyEvent(this, &TFormAligMainForm::GridDoubleClick);
}

// The cell arguments are ignored, as RowSelected asks the grid for its row. The flag is left
// untouched, so this handler does not refuse a selection.
void TFormAligMainForm::GridSelectCell(TObject* Sender, int, int, bool*) {
    if (auto* grid = dynamic_cast<TTextStringGridVirtual*>(Sender))
        RowSelected(grid);
}

void TFormAligMainForm::GridDoubleClick(TObject* Sender) {
    if (auto* grid = dynamic_cast<TTextStringGridVirtual*>(Sender))
        PlayLineMedia(grid);
}

} // namespace kn
