// The "Change language" dialog: shows the language in force and lets the
// user pick another of the favourite languages; the choice goes to the
// controller, which changes the language for the whole suite.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"

namespace kn {

class TDataModuleKorvane;

class TFormLangChange : public TTMSStyleableRepositoryForm {
public:
    explicit TFormLangChange(TComponent* owner);

    // Serves the Help button; none: Help does nothing.
    TDataModuleKorvane* DataModule = nullptr;

    TLabel* LabelExisting = nullptr;
    TEdit* AdvEdit1 = nullptr;
    TLabel* LabelAlternatives = nullptr;
    TAdvComboBox* AdvComboBox1 = nullptr;
    TAdvGlowButton* ElPopupButtonChange = nullptr;
    TAdvGlowButton* ElPopupButtonHelp = nullptr;

    // The favourites, TAB-separated (an item in double quotes kept whole);
    // the language in force is selected, or none when it is not among them.
    void SetAlternatives(const UnicodeString& names);
    void SetCurrentLangTo(const UnicodeString& nome);

    void DoCreateStuff(TObject* Sender) override;

    void ElPopupButtonChangeClick(TObject* Sender);
    void ElPopupButtonHelpClick(TObject* Sender);
};

} // namespace kn
