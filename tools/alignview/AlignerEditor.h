// The aligner's "Edit" dialog: it edits one line in a memo, or shows the
// words of a line so that the user picks the word after which the line is
// split.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"
#include "tools/alignview/AlignerEditor_logic.h"

namespace kn {

class TFormAlignerEditor : public TTMSStyleableRepositoryForm {
public:
    explicit TFormAlignerEditor(TComponent* owner);

    TMemo* Memo = nullptr;
    TListBox* WordList = nullptr;
    TLabel* MessageLabel = nullptr;
    TAdvGlowButton* ButtonOK = nullptr;

    void DoCreateStuff(TObject* Sender) override;

    // Split mode: the line's words, the middle one selected.
    void SetOneLine(const UnicodeString& line);
    // The words up to the selected one, each followed by a blank.
    UnicodeString LeftHalf() const;
    // Edit mode: the line in the memo.
    void SetEditText(const UnicodeString& line);
    UnicodeString GetEditText() const;
    void ButtonOKClick(TObject* Sender);
    void SetMessage(const UnicodeString& text) { MessageLabel->SetCaption(text); }
};

} // namespace kn
