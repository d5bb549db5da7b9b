// The "Input" dialog every tool shares: asks for one value (a text or a
// whole number) under a prompt, or offers a choice between two alternatives
// on two buttons. The value's history lasts for the run.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/tms_controls.h"

#include <cstdint>

namespace kn {

class TDataModuleKorvane;

class TGeneralInputDlg : public TTMSStyleableRepositoryForm {
public:
    explicit TGeneralInputDlg(TComponent* owner);

    // 0 none, 1 the first alternative, 2 the second.
    int32_t BotaoPressed = 0;
    // Set by the caller before GetAlternative, with the texts of the option
    // buttons and of the topic.
    bool offering_alternatives = false;
    // Serves the Help button; none: Help does nothing.
    TDataModuleKorvane* DataModule = nullptr;

    TLabel* LabelPrompt = nullptr;
    TLabel* LabelTopic = nullptr;
    TElComboBox* ElComboBox1 = nullptr;
    TAdvGlowButton* ButtonOK = nullptr;
    TAdvGlowButton* ButtonHelp = nullptr;
    TAdvGlowButton* AdvGlowButtonOption1 = nullptr;
    TAdvGlowButton* AdvGlowButtonOption2 = nullptr;

    // Shows the dialog modally; true when it closed with OK.
    bool Execute(const UnicodeString& aPrompt, int32_t InitialValue, int32_t aHelpContext);
    bool Execute(const UnicodeString& aPrompt, const UnicodeString& InitialValue, int32_t aHelpContext);
    bool GetAlternative(const UnicodeString& aPrompt, int32_t aHelpContext);

    UnicodeString Prompt() const;
    void SetPrompt(const UnicodeString& value);
    UnicodeString Topic() const;
    void SetTopic(const UnicodeString& value);
    UnicodeString Value() const;
    void SetValue(const UnicodeString& value);
    // -1 when the text is no whole number.
    int32_t ValueAsInteger() const;

    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;

    void ButtonOKClick(TObject* Sender);
    void ButtonHelpClick(TObject* Sender);
    void AdvGlowButtonOption1Click(TObject* Sender);
    void AdvGlowButtonOption2Click(TObject* Sender);
};

} // namespace kn
