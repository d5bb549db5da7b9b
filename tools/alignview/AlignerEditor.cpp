/*
 * Edits a line as text or offers its words for choosing a split point, in one dialog with two
 * modes. The caller picks the mode with SetEditText or SetOneLine before showing the dialog, and
 * afterwards reads GetEditText or LeftHalf to match.
 */
#include "tools/alignview/AlignerEditor.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "platform/ui/qt/place_control.h"

namespace kn {

TFormAlignerEditor::TFormAlignerEditor(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormAlignerEditor");
    resize(420, 300);
    MessageLabel = PlaceControl<TLabel>(this, u"MessageLabel", 8, 8, 404, 20);
    Memo = PlaceControl<TMemo>(this, u"Memo", 8, 32, 404, 210);
    // The list takes the same rectangle as the memo, so each mode has to hide the one and show the
    // other.
    WordList = PlaceControl<TListBox>(this, u"WordList", 8, 32, 404, 210);
    ButtonOK = PlaceControl<TAdvGlowButton>(this, u"ButtonOK", 8, 254, 88, 30);
    ButtonOK->SetCaption(u"OK");
    ButtonOK->SetOnClick(TNotifyEvent(this, &TFormAlignerEditor::ButtonOKClick));
    DoCreate();
}

void TFormAlignerEditor::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(ButtonOK, 140);
    SetCaption(u"Edit");
}

void TFormAlignerEditor::SetOneLine(const UnicodeString& line) {
    Memo->SetVisible(false);
    WordList->SetVisible(true);
    const TSplitWords split = SplitWordsOfLine(line);
    WordList->Items().Clear();
    for (const UnicodeString& word : split.words)
        WordList->Items().Add(word);
    // For "one two three four" this selects "three", and LeftHalf then gives "one two three "
    // unless the user picks another word.
    WordList->SetItemIndex(split.selected);
}

UnicodeString TFormAlignerEditor::LeftHalf() const {
    std::vector<UnicodeString> words;
    // The words are read back from the list box, so no copy of the line has to be kept.
    for (int i = 0; i < WordList->Items().Count(); ++i)
        words.push_back(WordList->Items()[i]);
    return LeftHalfOfWords(words, WordList->ItemIndex());
}

void TFormAlignerEditor::SetEditText(const UnicodeString& line) {
    WordList->SetVisible(false);
    Memo->SetVisible(true);
    Memo->SetText(line);
}

void TFormAlignerEditor::ButtonOKClick(TObject*) {
    SetModalResult(mrOk);
}

UnicodeString TFormAlignerEditor::GetEditText() const {
    // The memo is not filled by SetOneLine, so this text belongs to edit mode only.
    return Memo->Text();
}

} // namespace kn
