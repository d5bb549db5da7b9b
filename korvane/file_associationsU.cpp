/*
 * Lets the user tick extensions and either associate them with this program or undo that. Each
 * showing refills the check list from SuiteFileExtensions; OK gathers the ticked entries with
 * CheckedExtensions and hands them, the radio choice and the program's own file name to
 * RunFileAssociations, which does the registry and desktop work. The dialog keeps no state besides
 * its controls.
 */
#include "korvane/file_associationsU.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "genpack1/Kdef_timing.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "korvane/file_associationsU_logic.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/place_control.h"
#include "platform/win/programs.h"

namespace kn {

namespace {

constexpr std::int32_t kHelpContext = 4770;

} // namespace

TFormFileAssociations::TFormFileAssociations(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormFileAssociations");
    SetCaption(u"File Associations");
    SetBounds(200, 200, 420, 480);
    ElCheckGroup1 = PlaceControl<TElCheckGroup>(this, u"ElCheckGroup1", 8, 8, 200, 420);
    ElCheckGroup1->SetCaption(u"File extensions");
    RadioGroup1 = PlaceControl<TElRadioGroup>(this, u"RadioGroup1", 216, 8, 196, 90);
    // The order counts: AdvGlowButtonOKClick takes index 0 as setting and any other index as
    // clearing.
    RadioGroup1->Items().Add(u"Set any checked");
    RadioGroup1->Items().Add(u"Clear any checked");
    AdvGlowButtonOK = PlaceControl<TAdvGlowButton>(this, u"AdvGlowButtonOK", 216, 390, 88, 30);
    AdvGlowButtonOK->SetCaption(u"OK");
    AdvGlowButtonOK->SetOnClick(TNotifyEvent(this, &TFormFileAssociations::AdvGlowButtonOKClick));
    AdvGlowButtonHelp = PlaceControl<TAdvGlowButton>(this, u"AdvGlowButtonHelp", 312, 390, 88, 30);
    AdvGlowButtonHelp->SetCaption(u"Help");
    AdvGlowButtonHelp->SetOnClick(TNotifyEvent(this, &TFormFileAssociations::AdvGlowButtonHelpClick));
    SetHelpContext(*this, kHelpContext);
    SetHelpContext(*AdvGlowButtonHelp, kHelpContext);
    DoCreate();
}

void TFormFileAssociations::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(AdvGlowButtonOK, 140);
    SetImagesAndNumberForButton(AdvGlowButtonHelp, 144);
    RadioGroup1->SetItemIndex(0);
}

void TFormFileAssociations::DoActivateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoActivateStuff(Sender);
}

void TFormFileAssociations::DoShowStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
    TStringList& items = ElCheckGroup1->Items();
    // Rebuilt at each showing, so ticks removed last time come back: every extension starts
    // ticked.
    items.Clear();
    for (const UnicodeString& ext : SuiteFileExtensions())
        items.Add(ext);
    for (int i = 0; i < items.Count(); ++i)
        ElCheckGroup1->SetItemChecked(i, true);
}

std::vector<UnicodeString> TFormFileAssociations::CheckedExtensions() const {
    std::vector<UnicodeString> exts;
    const TStringList& items = ElCheckGroup1->Items();
    for (int i = 0; i < items.Count(); ++i) {
        if (ElCheckGroup1->ItemChecked(i))
            exts.push_back(items[i]);
    }
    return exts;
}

void TFormFileAssociations::AdvGlowButtonOKClick(TObject*) {
    const std::vector<UnicodeString> exts = CheckedExtensions();
    const bool setting = RadioGroup1->ItemIndex() == 0;
    // The ticks are read once, so the message names just what the run was given. A false result
    // can also mean that the registry was changed but the desktop files could not be written.
    // Either way a modal result is set: mrOk after success, mrCancel after failure.
    if (RunFileAssociations(exts, setting, ProgramFileName())) {
        if (setting)
            Kvane_error_dlgs_2::RegistryAltered(this, JoinedExtensions(exts));
        else
            Kvane_error_dlgs_2::RegistryCleared(this, JoinedExtensions(exts));
        SetModalResult(mrOk);
    } else {
        Kvane_error_dlgs_2::FailedToAlterRegistry(this);
        SetModalResult(mrCancel);
    }
}

void TFormFileAssociations::AdvGlowButtonHelpClick(TObject*) {
    // The help hook may be unset, and then the button does nothing. The context is read from the
    // form, where the constructor put it.
    if (Global_HelpProc)
        Global_HelpProc(HelpContextOf(*this));
}

} // namespace kn
