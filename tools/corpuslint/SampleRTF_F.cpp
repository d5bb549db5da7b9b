/*
 * Asks for a start number, a sample size and a folder, with SampleRTF_choices carrying the values
 * both ways. DoShowStuff copies the record into the controls, so a caller who wants other starting
 * values fills it before the dialog is shown; OK copies the controls back. The dialog makes the
 * folder but saves no sample itself.
 */
#include "tools/corpuslint/SampleRTF_F.h"

#include "genpack1/my_types_mini.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Kvane_error_dlgs_1.h"

namespace kn {
namespace {

constexpr std::int32_t kProposedSampleSize = 5;

} // namespace

TFormSampleRTF::TFormSampleRTF(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormSampleRTF");
    SetCaption(u"Save a sample in RTF format");
    auto* intro = new TLabel(this);
    intro->SetParent(this);
    intro->SetCaption(u"Saves a sample of results in the folder as RTF files ");
    intro->SetBounds(8, 8, 300, 20);
    // Makes one row, a label and its spin box. The 100 set here lasts only until DoShowStuff puts
    // in the value from the record.
    auto spin = [this](const char16_t* name, const char16_t* caption, int top, int step) {
        auto* l = new TLabel(this);
        l->SetParent(this);
        l->SetCaption(caption);
        l->SetBounds(8, top + 2, 120, 20);
        auto* s = new TAdvSpinEdit(this);
        s->SetName(name);
        s->SetParent(this);
        s->SetMaxValue(1000000);
        s->SetIncrementFloat(step);
        s->SetValue(100);
        s->SetBounds(132, top, 90, 24);
        return s;
    };
    StartNumberSpin = spin(u"StartNumberSpin", u"Start number", 34, 10);
    NumberToSaveSpin = spin(u"NumberToSaveSpin", u"Number to save", 64, 5);
    // Only the count gets a lower limit here, as a sample of 0 would read as "not chosen" at the
    // next showing.
    NumberToSaveSpin->SetMinValue(1);
    FolderEdit = new TElFolderNameEdit(this);
    FolderEdit->SetName(u"FolderEdit");
    FolderEdit->SetParent(this);
    FolderEdit->SetBounds(8, 96, 380, 24);
    ButtonOK = new TButton(this);
    ButtonOK->SetName(u"ButtonOK");
    ButtonOK->SetParent(this);
    ButtonOK->SetCaption(u"OK");
    ButtonOK->SetBounds(312, 128, 75, 26);
    ButtonOK->SetOnClick(TNotifyEvent(this, &TFormSampleRTF::ButtonOKClick));
    SetBounds(0, 0, 400, 190);
    DoCreate();
}

void TFormSampleRTF::DoShowStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
    StartNumberSpin->SetValue(SampleRTF_choices.start_num);
    // The proposal is written to the record as well as the box, so it stays there even if the
    // dialog is cancelled.
    if (SampleRTF_choices.sample_size == 0)
        SampleRTF_choices.sample_size = kProposedSampleSize;
    NumberToSaveSpin->SetValue(SampleRTF_choices.sample_size);
    if (SampleRTF_choices.folder.empty()) {
        // The default folder can be null, from which no string may be built.
        const char16_t* folder = GetDefaultFolder(current_tool_var);
        FolderEdit->SetText(folder != nullptr ? UnicodeString(folder) : UnicodeString());
    } else {
        FolderEdit->SetText(SampleRTF_choices.folder);
    }
}

void TFormSampleRTF::ButtonOKClick(TObject*) {
    SampleRTF_choices.folder = FolderEdit->Text();
    // With no folder the result is mrRetry, and start_num and sample_size keep their former
    // values; only the folder in the record has been overwritten by then.
    if (SampleRTF_choices.folder.empty()) {
        SetModalResult(mrRetry);
        Kvane_error_dlgs_1::FailedToFind(UnicodeString());
        return;
    }
    ForceDirectories(SampleRTF_choices.folder);
    SampleRTF_choices.start_num = StartNumberSpin->Value();
    SampleRTF_choices.sample_size = NumberToSaveSpin->Value();
    SetModalResult(mrOk);
}

} // namespace kn
