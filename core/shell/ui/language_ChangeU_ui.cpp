/*
 * Builds the language dialog in code and hands the picked row to the controller. SetAlternatives
 * parses the names into a list, fills the combo box from it and finds the row to select in that
 * same list. The Change click posts the selected row and closes the dialog with mrOk; the dialog
 * itself switches no language.
 */
#include "core/shell/ui/language_ChangeU_ui.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/language_ChangeU.h"
#include "core/shell/ui/tool_data_module.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/place_control.h"

namespace kn {

namespace {

constexpr int32_t kChangePicture = 62;
constexpr int32_t kHelpPicture = 144;

} // namespace

TFormLangChange::TFormLangChange(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormLangChange");
    SetCaption(u"Change language");
    resize(330, 150);
    SetHelpContext(*this, kLanguageChangeHelpContext);
    LabelExisting = PlaceControl<TLabel>(this, u"LabelExisting", 8, 8, 150, 18);
    LabelExisting->SetCaption(u"Existing");
    AdvEdit1 = PlaceControl<TEdit>(this, u"AdvEdit1", 8, 28, 150, 24);
    AdvEdit1->SetReadOnly(true);
    LabelAlternatives = PlaceControl<TLabel>(this, u"LabelAlternatives", 170, 8, 150, 18);
    LabelAlternatives->SetCaption(u"Alternatives");
    AdvComboBox1 = PlaceControl<TAdvComboBox>(this, u"AdvComboBox1", 170, 28, 150, 24);
    ElPopupButtonChange = PlaceControl<TAdvGlowButton>(this, u"ElPopupButtonChange", 60, 100, 100, 30);
    ElPopupButtonChange->SetCaption(u"Change");
    ElPopupButtonChange->SetOnClick(TNotifyEvent(this, &TFormLangChange::ElPopupButtonChangeClick));
    ElPopupButtonHelp = PlaceControl<TAdvGlowButton>(this, u"ElPopupButtonHelp", 170, 100, 100, 30);
    ElPopupButtonHelp->SetCaption(u"Help");
    ElPopupButtonHelp->SetOnClick(TNotifyEvent(this, &TFormLangChange::ElPopupButtonHelpClick));
    // Both buttons must exist before DoCreateStuff runs, since it gives them their pictures.
    DoCreate();
}

void TFormLangChange::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(ElPopupButtonChange, kChangePicture);
    SetImagesAndNumberForButton(ElPopupButtonHelp, kHelpPicture);
}

void TFormLangChange::SetAlternatives(const UnicodeString& names) {
    TStringList list;
    FavouriteLanguagesToList(names, list);
    AdvComboBox1->Items().Assign(list);
    // The row is looked up in the parsed list, not in the combo box, so the box must keep the
    // list's order for the right name to be selected.
    AdvComboBox1->SetItemIndex(IndexOfLanguageInForce(list, LanguageNameInForce()));
}

void TFormLangChange::SetCurrentLangTo(const UnicodeString& nome) {
    AdvEdit1->SetText(nome);
}

void TFormLangChange::ElPopupButtonChangeClick(TObject*) {
    PostLanguageChoice(AdvComboBox1->ItemIndex());
    // The main form is sent back only when there is one and it is not this dialog.
    if (TForm* main = MainForm(); main != nullptr && main != this)
        main->SendToBack();
    SetModalResult(mrOk);
}

void TFormLangChange::ElPopupButtonHelpClick(TObject*) {
    if (DataModule != nullptr)
        DataModule->HandleAHelpFileChoice(kLanguageChangeHelpContext);
}

} // namespace kn
