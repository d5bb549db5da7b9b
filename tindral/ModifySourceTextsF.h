// The dialog that writes a zudedevance's Set values or joined search
// phrases back into the source texts, and undoes logged changes. Its pages:
// Set, Search-phrase and Undo; the list does the writing, the Undo page
// undoes from the modification log itself.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "genpack3/modify_source_texts_basics.h"
#include "platform/rtl/dateutils.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"

#include <cstdint>
#include <vector>

class QDateTimeEdit;

namespace kn {

class TFormModifySourceTexts : public TTMSStyleableRepositoryForm {
public:
    explicit TFormModifySourceTexts(TComponent* owner);

    // Stores the kind and shows its page.
    void SetModification_Wanted(TModifySourceTexts value);
    TModifySourceTexts GetModification_Wanted() const { return Modification_Wanted; }
    // The page shown: 0 Set, 1 Search-phrase, 2 Undo.
    int ActivePage() const { return AdvOfficePager1->ActivePageIndex(); }

    // Undo page: the log's undoable lines again, all checked; the date label
    // shows the date of the last.
    void LoadUndoList();
    // "only by" and "at": the items of those initials, or of that date
    // stamp, become the checked ones.
    void UndoInitialsClick(TObject* Sender);
    void UndoDateClick(TObject* Sender);
    // As choosing a date in the calendar.
    void ChooseUndoDate(TDateTime date);
    // Undoes the checked items and closes with OK; `undone` counts them.
    void UndoClick(TObject* Sender);
    // The raw log line behind each item of the undo list.
    const std::vector<UnicodeString>& UndoLines() const { return undo_lines_; }

    std::int32_t undone = 0;

    TAdvOfficePager* AdvOfficePager1 = nullptr;
    TEdit* ElEditInitialsSET = nullptr;
    TCheckBox* ElCheckBoxDateSET = nullptr;
    TButton* ElPopupButtonSET = nullptr;
    TEdit* ElEditSW = nullptr;
    TEdit* ElEditInitialsSW = nullptr;
    TCheckBox* ElCheckBoxDateSW = nullptr;
    TButton* ElPopupButtonSW = nullptr;
    TLabel* ElLabel4 = nullptr;
    TCheckListBox* ElListBoxUndo = nullptr;
    TCheckBox* ElCheckBoxUndoInitials = nullptr;
    TEdit* ElEditUndoInitials = nullptr;
    TCheckBox* ElCheckBoxUndoDate = nullptr;
    QDateTimeEdit* Calendar = nullptr;
    TButton* ElPopupButtonUndo = nullptr;

private:
    void OkSetClick(TObject* Sender);
    void OkSWClick(TObject* Sender);
    void FormShow(TObject* Sender);
    // Checks the items whose field `field` (from 1) equals the text.
    void CheckItemsWithField(std::int32_t field, const UnicodeString& text);

    TModifySourceTexts Modification_Wanted = mst_none;
    std::vector<UnicodeString> undo_lines_;
};

} // namespace kn
