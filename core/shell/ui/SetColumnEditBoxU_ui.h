// The "Enter Set data" box: the user types the category to give the
// selected rows of a result list, or drags a colour from the colour list
// onto the entry box to give them that colour instead.
#pragma once

#include "components/styledlist/ColourListBoxesAndCombos.h"
#include "components/styledlist/baseTMSStyleable_F.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/tms_controls.h"

namespace kn {

class TDataModuleKorvane;

class TFormSetColumnEdit : public TTMSStyleableRepositoryForm {
public:
    explicit TFormSetColumnEdit(TComponent* owner);

    // A colour was dropped on the entry box: the caller uses its colour
    // rather than the typed text.
    bool ColourChanged = false;
    // Serves the Help button; none: Help does nothing.
    TDataModuleKorvane* DataModule = nullptr;

    TElComboBox* ElComboBox1 = nullptr;
    TColourSharingListbox* ColourSharingListbox1 = nullptr;
    TAdvGlowButton* ButtonOK = nullptr;
    TAdvGlowButton* ButtonHelp = nullptr;
    TAdvGlowButton* ButtonCancel = nullptr;

    // Forgets a dropped colour; the entry box takes the style's background.
    void ClearColourChanged();
    UnicodeString TheIniName() override;

    void DoCreateStuff(TObject* Sender) override;

    void ElComboBox1DragOver(TObject* Sender, TObject* Source, int X, int Y, bool& Accept);
    void ElComboBox1DragDrop(TObject* Sender, TObject* Source, int X, int Y);
    // Enter or "+" closes the box with OK.
    void ElComboBox1KeyPress(char16_t Key);
    void ButtonOKClick(TObject* Sender);
    void ButtonCancelClick(TObject* Sender);
    void ButtonHelpClick(TObject* Sender);
};

} // namespace kn
