#include "core/shell/ui/language_ChangeU_ui.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/language_ChangeU.h"
#include "core/shell/ui/tool_data_module.h"
#include "platform/ui/qt/help_contexts.h"

namespace kn {

namespace {

constexpr int32_t kChangePicture = 62;
constexpr int32_t kHelpPicture = 144;

template <class T> T* Place(TForm* form, const char16_t* name, int left, int top, int width, int height) {
    auto* control = new T(form);
    control->SetName(name);
    control->SetParent(form);
    control->SetBounds(left, top, width, height);
    return control;
}

} // namespace

TFormLangChange::TFormLangChange(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormLangChange");
    SetCaption(u"Change language");
    resize(330, 150);
    SetHelpContext(*this, kLanguageChangeHelpContext);
    LabelExisting = Place<TLabel>(this, u"LabelExisting", 8, 8, 150, 18);
    LabelExisting->SetCaption(u"Existing");
    AdvEdit1 = Place<TEdit>(this, u"AdvEdit1", 8, 28, 150, 24);
    AdvEdit1->SetReadOnly(true);
    LabelAlternatives = Place<TLabel>(this, u"LabelAlternatives", 170, 8, 150, 18);
    LabelAlternatives->SetCaption(u"Alternatives");
    AdvComboBox1 = Place<TAdvComboBox>(this, u"AdvComboBox1", 170, 28, 150, 24);
    ElPopupButtonChange = Place<TAdvGlowButton>(this, u"ElPopupButtonChange", 60, 100, 100, 30);
    ElPopupButtonChange->SetCaption(u"Change");
    ElPopupButtonChange->SetOnClick(TNotifyEvent(this, &TFormLangChange::ElPopupButtonChangeClick));
    ElPopupButtonHelp = Place<TAdvGlowButton>(this, u"ElPopupButtonHelp", 170, 100, 100, 30);
    ElPopupButtonHelp->SetCaption(u"Help");
    ElPopupButtonHelp->SetOnClick(TNotifyEvent(this, &TFormLangChange::ElPopupButtonHelpClick));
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
    AdvComboBox1->SetItemIndex(IndexOfLanguageInForce(list, LanguageNameInForce()));
}

void TFormLangChange::SetCurrentLangTo(const UnicodeString& nome) {
    AdvEdit1->SetText(nome);
}

void TFormLangChange::ElPopupButtonChangeClick(TObject*) {
    PostLanguageChoice(AdvComboBox1->ItemIndex());
    if (TForm* main = MainForm(); main != nullptr && main != this)
        main->SendToBack();
    SetModalResult(mrOk);
}

void TFormLangChange::ElPopupButtonHelpClick(TObject*) {
    if (DataModule != nullptr)
        DataModule->HandleAHelpFileChoice(kLanguageChangeHelpContext);
}

} // namespace kn
