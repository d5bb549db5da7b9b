/*
 * Lays out the form's controls in code and turns keys, drops and button clicks into a modal
 * result. A key press in the entry box goes first to EntryKeys, which passes an accepted key to
 * ElComboBox1KeyPress, and that ends the form with mrOk. A drop from ColourSharingListbox1 sets
 * ColourChanged and recolours the entry box but leaves the form open. In this code the flag goes
 * back to false only through ClearColourChanged, so a form shown more than once needs that call in
 * between.
 */
#include "core/shell/ui/SetColumnEditBoxU_ui.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/SetColumnEditBoxU.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/TMS_utils.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/place_control.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace kn {

namespace {

constexpr int32_t kOKPicture = 140;
constexpr int32_t kHelpPicture = 144;
constexpr int32_t kCancelPicture = 139;

// Hands the entry box's key presses to the form before the box takes them.
class EntryKeys : public QObject {
public:
    EntryKeys(QObject* parent, TFormSetColumnEdit* form) : QObject(parent), form_(form) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            char16_t code = 0;
            // Return and keypad Enter both become 13. Other keys count only when they yield
            // exactly one UTF-16 unit, so a bare Shift leaves the code at 0.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                code = 13;
            else if (key->text().size() == 1)
                code = key->text().at(0).unicode();
            if (SetColumnEditKeyAccepts(code)) {
                // Returning true swallows the key: a "+" that closes the form is not also typed
                // into the text the caller reads.
                form_->ElComboBox1KeyPress(code);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TFormSetColumnEdit* form_;
};

} // namespace

TFormSetColumnEdit::TFormSetColumnEdit(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormSetColumnEdit");
    resize(300, 240);
    ElComboBox1 = PlaceControl<TElComboBox>(this, u"ElComboBox1", 8, 8, 284, 26);
    ElComboBox1->SetAutoHistory(true);
    ElComboBox1->SetOnDragOver(TDragOverEvent(this, &TFormSetColumnEdit::ElComboBox1DragOver));
    ElComboBox1->SetOnDragDrop(TDragDropEvent(this, &TFormSetColumnEdit::ElComboBox1DragDrop));
    // The filter goes on the line edit inside the combo, since that is the widget that receives
    // the typing. The combo is the filter's parent and so deletes it.
    if (auto* line = ElComboBox1->findChild<QLineEdit*>())
        line->installEventFilter(new EntryKeys(ElComboBox1, this));
    ColourSharingListbox1 =
        PlaceControl<TColourSharingListbox>(this, u"ColourSharingListbox1", 8, 42, 284, 140);
    ColourSharingListbox1->SetShowText(TShowHexOrDescriptionSet{ts_description});
    ButtonOK = PlaceControl<TAdvGlowButton>(this, u"ButtonOK", 8, 196, 88, 30);
    ButtonOK->SetCaption(u"OK");
    ButtonOK->SetOnClick(TNotifyEvent(this, &TFormSetColumnEdit::ButtonOKClick));
    ButtonHelp = PlaceControl<TAdvGlowButton>(this, u"ButtonHelp", 106, 196, 88, 30);
    ButtonHelp->SetCaption(u"Help");
    ButtonHelp->SetOnClick(TNotifyEvent(this, &TFormSetColumnEdit::ButtonHelpClick));
    ButtonCancel = PlaceControl<TAdvGlowButton>(this, u"ButtonCancel", 204, 196, 88, 30);
    ButtonCancel->SetCaption(u"Cancel");
    ButtonCancel->SetOnClick(TNotifyEvent(this, &TFormSetColumnEdit::ButtonCancelClick));
    DoCreate();
}

// Uses the buttons and the entry box, so it may run only after the constructor has placed them.
void TFormSetColumnEdit::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(ButtonOK, kOKPicture);
    SetImagesAndNumberForButton(ButtonHelp, kHelpPicture);
    SetImagesAndNumberForButton(ButtonCancel, kCancelPicture);
    SetCaption(GeneralRuntime2Const::KNEnterSetData());
    ElComboBox1->SetText(u"");
}

// Undoes both effects of a drop, the flag and the box's colour; the typed text stays.
void TFormSetColumnEdit::ClearColourChanged() {
    ColourChanged = false;
    ElComboBox1->SetColor(GetABaseTMSBackgroundColour(Global_TMSStyle));
}

UnicodeString TFormSetColumnEdit::TheIniName() {
    return SetColumnEditIniName();
}

void TFormSetColumnEdit::ElComboBox1DragOver(TObject*, TObject* Source, int, int, bool& Accept) {
    // Only the form's own colour list may drop here, which is why ElComboBox1DragDrop reads that
    // list's selection without looking at its Source.
    Accept = Source == ColourSharingListbox1;
}

void TFormSetColumnEdit::ElComboBox1DragDrop(TObject*, TObject*, int, int) {
    ColourChanged = true;
    ElComboBox1->SetColor(ColourSharingListbox1->GetASelected());
}

void TFormSetColumnEdit::ElComboBox1KeyPress(char16_t Key) {
    if (SetColumnEditKeyAccepts(Key))
        SetModalResult(mrOk);
}

void TFormSetColumnEdit::ButtonOKClick(TObject*) {
    ElComboBox1->AutoHistoryUpdate();
    SetModalResult(mrOk);
}

void TFormSetColumnEdit::ButtonCancelClick(TObject*) {
    SetModalResult(mrCancel);
}

void TFormSetColumnEdit::ButtonHelpClick(TObject*) {
    if (DataModule != nullptr)
        DataModule->HandleAHelpFileChoice(kSetColumnEditHelpContext);
}

} // namespace kn
