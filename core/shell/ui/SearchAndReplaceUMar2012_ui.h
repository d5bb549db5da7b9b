// The "Search" / "Search and replace" window over a result grid or the text
// grid of aligned texts: the user types search words, the run walks the
// grid row by row, shows each hit and waits for Yes, Skip, "yes All",
// "skip All" or Cancel; the caller's handlers store the replacements. The
// run itself is core/shell/SearchAndReplaceUMar2012.h.
#pragma once

#include "components/gridcells/GridHandlerU.h"
#include "components/styledlist/baseTMSStyleable_F.h"
#include "components/textgrid/textstringgridU.h"
#include "core/shell/SearchAndReplaceUMar2012.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/tms_controls.h"

#include <functional>

namespace kn {

class TDataModuleKorvane;

using TAlignerLanguageChangingEvent = std::function<void(TObject* Sender, int32_t new_choice)>;
using TGlobalSearchcolChangingEvent = std::function<void(TObject* Sender)>;

class TSearchReplaceDlg : public TTMSStyleableRepositoryForm, public TSearchReplaceRun {
public:
    explicit TSearchReplaceDlg(TComponent* owner);
    ~TSearchReplaceDlg() override;

    bool IsAKNAdvStringGrid = false;
    bool IsATextStringGrid = false;
    // The grid searched (not owned).
    TDrawGrid* TheGridHandler = nullptr;
    // The result grid's headings; empty for a text grid.
    TGrid_header_array TheHeadings;
    TGlobalSearchcolChangingEvent OnGlobalSearchcolChanging;
    TAlignerLanguageChangingEvent OnAlignerLanguageChanging;
    // Serves the Help button; none: Help does nothing.
    TDataModuleKorvane* DataModule = nullptr;

    TPanel* PanelTop = nullptr;
    TPanel* PanelBottom = nullptr;
    TListBox* ElListBox1 = nullptr;
    TElComboBox* ElComboBoxSearch = nullptr;
    TAdvGlowButton* ButtonOK = nullptr;
    TAdvGlowButton* ButtonHelp = nullptr;
    TAdvGlowButton* ButtonCancel = nullptr;
    TElComboBox* ElComboBoxReplace = nullptr;
    TEdit* ElEditContextWhereFound = nullptr;
    TEdit* ElEditReplacement = nullptr;
    TAdvGlowButton* ButtonYes = nullptr;
    TAdvGlowButton* ButtonSkip = nullptr;
    TAdvGlowButton* ButtonAll = nullptr;
    TAdvGlowButton* ButtonSkipAll = nullptr;
    TAdvOfficeCheckBox* AdvOfficeCheckBoxConfirm = nullptr;

    // Takes the grid and the handlers (AReplacing_too: a replacement handler
    // is given) and places the window at the screen's bottom right.
    void Setup(bool AReplacing_too, TReplacementWantedEvent AOnReplace,
               TAlignerLanguageChangingEvent AOnAlignerLanguageChanging,
               TGlobalSearchcolChangingEvent AOnGlobalSearchcolChanging, TSearchStartedEvent AOnSearchStarted,
               TSearchFoundRunEvent AOnSearchFound, TDrawGrid* agridHandler);
    void SetReplacing(bool t) { replace_too = t; }
    void SetLanguageToSearch(int32_t n);
    void Clear();
    void Stop();

    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;
    // The window has a task-bar button of its own.
    bool ShowOnTaskbar() override { return true; }

    void ElListBox1Click(TObject* Sender);
    void ButtonOKClick(TObject* Sender);
    void ButtonCancelClick(TObject* Sender);
    void ButtonHelpClick(TObject* Sender);
    void ButtonYesClick(TObject* Sender);
    void ButtonSkipClick(TObject* Sender);
    void ButtonAllClick(TObject* Sender);
    void ButtonSkipAllClick(TObject* Sender);
    // A dragged label is accepted by an edit; dropped, its caption replaces
    // the edit's selection.
    void EditDragOver(TObject* Sender, TObject* Source, int X, int Y, bool& Accept);
    void EditDragDrop(TObject* Sender, TObject* Source, int X, int Y);

protected:
    int32_t GridRowCount() override;
    bool RowText(int32_t row, UnicodeString& text) override;
    void ShowHitRow(int32_t row) override;
    void ShowHit(int32_t row, const UnicodeString& text, int32_t p, int32_t length) override;
    UnicodeString ReplacementEditText() override;
    UnicodeString ContextEditText() override;
    bool WindowShowing() override;
    void ProcessPendingEvents() override;
    void WaitForEvents() override;
    void RepaintGrid() override;
    void* GridForEvents() override { return TheGridHandler; }

    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TKN_Grid* ResultGrid() const;
    TTextStringGridVirtual* TextGrid() const;
    void FillColumnList();
    void FocusSearchBox();
};

// The "Search and Replace -- filenames" dialog: a text to find in the file
// names stored with a result, its replacement, and whether the change
// applies to the folder part or to the file-name part.
class TFormSearchAndReplaceFilename : public TTMSStyleableRepositoryForm {
public:
    explicit TFormSearchAndReplaceFilename(TComponent* owner);

    TDataModuleKorvane* DataModule = nullptr;

    TLabel* ElLabel1 = nullptr;
    TEdit* ElEditSearch = nullptr;
    TLabel* LabelReplacement = nullptr;
    TEdit* ElEditReplacement = nullptr;
    TRadioGroup* ElRadioGroup1 = nullptr;
    TAdvGlowButton* ElPopupButtonOK = nullptr;
    TAdvGlowButton* ElPopupButtonCancel = nullptr;
    TAdvGlowButton* ElPopupButtonHelp = nullptr;

    // What the caller reads after OK.
    UnicodeString SearchText() const { return ElEditSearch->Text(); }
    UnicodeString ReplacementText() const { return ElEditReplacement->Text(); }
    bool PathOnly() const { return ElRadioGroup1->ItemIndex() == 0; }

    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;
    // The label over the search edit follows the choice.
    void ElRadioGroup1Click(TObject* Sender);
    void ElPopupButtonOKClick(TObject* Sender);
    void ElPopupButtonCancelClick(TObject* Sender);
    void ElPopupButtonHelpClick(TObject* Sender);
};

} // namespace kn
