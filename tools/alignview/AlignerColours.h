// The aligner's "Colours for each language" dialog: per language, the text
// and background colours of normal lines, selected lines, search hits and
// selected search hits, and the bold and italic style of search hits. Each
// choice applies to the grids at once; "Reset" brings back the colours the
// dialog opened with, "Cancel" keeps what was applied.
#pragma once

#include "components/styledlist/ColourListBoxesAndCombos.h"
#include "components/styledlist/baseTMSStyleable_F.h"
#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/styled_controls_extra.h"
#include "platform/ui/qt/tms_controls.h"
#include "tools/alignview/AlignerColours_logic.h"
#include "tools/alignview/WholeViewerHolder.h"

namespace kn {

class TFormAlignerColours : public TTMSStyleableRepositoryForm {
public:
    explicit TFormAlignerColours(TComponent* owner);

    TAlignerTextStringGridArray TheGrids{};
    TAlignerTabs ActiveGridNum = tat_sents;
    TAlignerColourState state;
    TAlignerColourState original;

    TOwnerDrawListBox* ItemList = nullptr;
    TColourSharingListbox* ColourList = nullptr;
    TRadioGroup* RadioTextOrBackground = nullptr;
    TCheckBox* CheckBold = nullptr;
    TCheckBox* CheckItalic = nullptr;
    TAdvGlowButton* ButtonOK = nullptr;
    TAdvGlowButton* ButtonCancel = nullptr;
    TAdvGlowButton* ButtonReset = nullptr;
    TLabel* ColourNamesLabel = nullptr;

    void DoCreateStuff(TObject* Sender) override;

    void ClearData() {}
    // Takes the grids and the page the dialog is for, and their colours.
    void AddData(const TAlignerTextStringGridArray& AGrids, TAlignerTabs active_num);
    void FillItemList();
    TColor ColourOfItem(std::int32_t language, std::int32_t kind, bool background) const {
        return kn::ColourOfItem(state, language, kind, background);
    }
    // Every grid takes the colours; the active page's grid is redrawn.
    void ApplyToGrids();

    void ItemListClick(TObject* Sender);
    // The item's two colours named in the label.
    void ShowItemColourNames(std::int32_t index);
    void ItemListDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
    void ColourListClick(TObject* Sender);
    void TypefaceClick(TObject* Sender);
    void ButtonResetClick(TObject* Sender);
    void ButtonOKClick(TObject* Sender);
    void ButtonCancelClick(TObject* Sender);

private:
    bool Background() const { return RadioTextOrBackground->ItemIndex() == 1; }
    std::vector<UnicodeString> language_names_;
    bool filling_ = false;
};

} // namespace kn
