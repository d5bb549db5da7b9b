/*
 * Runs a modal dialog that either takes one typed value or offers two buttons to choose from. The
 * caller sets offering_alternatives first, and DoShowStuff shows the controls of that mode and
 * hides the others. Execute and GetAlternative load the prompt and help context, then wait in
 * ShowModal until a button handler sets mrOk. The caller then reads Value or BotaoPressed. Neither
 * entry point changes offering_alternatives, so it must be false again before Execute follows a
 * choice.
 */
#include "core/shell/ui/generalInput_dlgU_ui.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/generalInput_dlgU.h"
#include "core/shell/ui/tool_data_module.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/place_control.h"

namespace kn {

namespace {

constexpr int32_t kOKPicture = 140;
constexpr int32_t kHelpPicture = 144;
// The history of typed values the combo box keeps.
constexpr int kHistoryLimit = 512;

// The four buttons share one row: lefts of 16, 112, 208 and 304 step by 96, which leaves gaps of
// 8, and the last button ends at 392 in a form 400 wide.
TAdvGlowButton* PlaceButton(TGeneralInputDlg* form, const char16_t* name, int left, const char16_t* caption,
                            void (TGeneralInputDlg::*click)(TObject*)) {
    auto* button = PlaceControl<TAdvGlowButton>(form, name, left, 104, 88, 30);
    button->SetCaption(caption);
    button->SetOnClick(TNotifyEvent(form, click));
    return button;
}

} // namespace

TGeneralInputDlg::TGeneralInputDlg(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"GeneralInputDlg");
    SetCaption(u"Input");
    resize(400, 150);
    LabelPrompt = PlaceControl<TLabel>(this, u"LabelPrompt", 8, 8, 384, 40);
    LabelTopic = PlaceControl<TLabel>(this, u"LabelTopic", 8, 54, 384, 20);
    LabelTopic->SetCaption(u"Topic");
    // Takes the same place as LabelTopic; DoShowStuff lets only one of the two show.
    ElComboBox1 = PlaceControl<TElComboBox>(this, u"ElComboBox1", 8, 54, 384, 26);
    ElComboBox1->SetSorted(true);
    ElComboBox1->SetAutoHistory(true);
    ElComboBox1->SetHistoryLimit(kHistoryLimit);
    ElComboBox1->SetCaseSensitiveCompletion(true);
    ButtonOK = PlaceButton(this, u"ButtonOK", 112, u"OK", &TGeneralInputDlg::ButtonOKClick);
    ButtonHelp = PlaceButton(this, u"ButtonHelp", 304, u"Help", &TGeneralInputDlg::ButtonHelpClick);
    AdvGlowButtonOption1 =
        PlaceButton(this, u"AdvGlowButtonOption1", 16, u"One", &TGeneralInputDlg::AdvGlowButtonOption1Click);
    AdvGlowButtonOption2 =
        PlaceButton(this, u"AdvGlowButtonOption2", 208, u"Two", &TGeneralInputDlg::AdvGlowButtonOption2Click);
    // Comes after the controls are placed, because DoCreateStuff works on the buttons and the
    // combo box.
    DoCreate();
}

void TGeneralInputDlg::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(ButtonOK, kOKPicture);
    SetImagesAndNumberForButton(ButtonHelp, kHelpPicture);
    // Only here: the history is the run's, not one use's.
    ElComboBox1->Items().Clear();
    ElComboBox1->SetText(u"");
}

void TGeneralInputDlg::DoShowStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
    LabelTopic->SetVisible(offering_alternatives);
    AdvGlowButtonOption1->SetVisible(offering_alternatives);
    AdvGlowButtonOption2->SetVisible(offering_alternatives);
    ElComboBox1->SetVisible(!offering_alternatives);
    ButtonOK->SetVisible(!offering_alternatives);
    if (!offering_alternatives)
        ElComboBox1->Widget()->setFocus();
}

bool TGeneralInputDlg::Execute(const UnicodeString& aPrompt, int32_t InitialValue, int32_t aHelpContext) {
    return Execute(aPrompt, InitialValueText(InitialValue), aHelpContext);
}

bool TGeneralInputDlg::Execute(const UnicodeString& aPrompt, const UnicodeString& InitialValue,
                               int32_t aHelpContext) {
    SetPrompt(aPrompt);
    SetValue(InitialValue);
    SetHelpContext(*this, aHelpContext);
    return ShowModal() == mrOk;
}

bool TGeneralInputDlg::GetAlternative(const UnicodeString& aPrompt, int32_t aHelpContext) {
    // Without this reset, a dialog closed without a choice would still report the choice made the
    // time before.
    BotaoPressed = 0;
    SetPrompt(aPrompt);
    SetHelpContext(*this, aHelpContext);
    return ShowModal() == mrOk;
}

UnicodeString TGeneralInputDlg::Prompt() const {
    return LabelPrompt->Caption();
}
void TGeneralInputDlg::SetPrompt(const UnicodeString& value) {
    LabelPrompt->SetCaption(value);
}
UnicodeString TGeneralInputDlg::Topic() const {
    return LabelTopic->Caption();
}
void TGeneralInputDlg::SetTopic(const UnicodeString& value) {
    LabelTopic->SetCaption(value);
}
UnicodeString TGeneralInputDlg::Value() const {
    return ElComboBox1->Text();
}
void TGeneralInputDlg::SetValue(const UnicodeString& value) {
    ElComboBox1->SetText(value);
}
int32_t TGeneralInputDlg::ValueAsInteger() const {
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // argument.
    return kn::ValueAsInteger(Value());
}

void TGeneralInputDlg::ButtonOKClick(TObject*) {
    // The typed value enters the history only on OK; closing the dialog in another way skips this.
    ElComboBox1->AutoHistoryUpdate();
    SetModalResult(mrOk);
}

void TGeneralInputDlg::ButtonHelpClick(TObject*) {
    // Reads back the help context stored by Execute or GetAlternative. No modal result is set, so
    // the dialog stays open.
    if (DataModule != nullptr)
        DataModule->HandleAHelpFileChoice(HelpContextOf(*this));
}

void TGeneralInputDlg::AdvGlowButtonOption1Click(TObject*) {
    // Both options close with mrOk, so BotaoPressed is what tells them apart.
    BotaoPressed = 1;
    SetModalResult(mrOk);
}

void TGeneralInputDlg::AdvGlowButtonOption2Click(TObject*) {
    BotaoPressed = 2;
    SetModalResult(mrOk);
}

} // namespace kn
