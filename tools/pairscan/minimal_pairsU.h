// The minimal-pairs tool's window: the word list and the results file, the
// rules and the output switches, Compute, Stop and Results, and the times
// and progress of a run in the status bar. The search itself is
// minimal_pairs_work; the choice of columns and rows is
// TFormChooseColsAndRows.
#pragma once

#include "platform/rtl/dateutils.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/timer.h"
#include "platform/ui/qt/tms_controls.h"
#include "tindral/frame/UtilitiesBaseRepositoryF.h"
#include "tools/pairscan/minimal_pairs_work.h"

#include <cstdint>
#include <memory>

namespace kn {

class TLabel;
class TFormChooseColsAndRows;

class TFormMinimalPairs : public TUtilitiesBaseRepositoryForm {
public:
    explicit TFormMinimalPairs(TComponent* owner);
    ~TFormMinimalPairs() override;

    TAdvOfficePager* PageControl1 = nullptr;
    TAdvOfficePage* TabSheetFiles = nullptr;
    TAdvOfficePage* TabSheetRules = nullptr;
    // Files.
    TElFileNameEdit* ElFileNameEditInput = nullptr;
    TButton* ButtonBrowseInput = nullptr;
    TElFileNameEdit* ElFileNameEditOutput = nullptr;
    TButton* ButtonBrowseOutput = nullptr;
    // The file types the browse buttons' dialogs offer, and the extension a
    // results name typed without one gets there.
    UnicodeString InputFilter;
    UnicodeString OutputFilter;
    UnicodeString OutputDefaultExt = u".txt";
    TAdvOfficeCheckBox* CheckBoxNumberOutput = nullptr;
    TAdvOfficeCheckBox* CheckBoxShowFrequency = nullptr;
    TAdvOfficeCheckBox* CheckBoxShowRule = nullptr;
    TAdvComboBox* AdvComboBoxSeparator = nullptr;
    // Rules.
    TElEdit* EditSuffixes = nullptr;
    TAdvSpinEdit* SpinEditMinLength = nullptr;
    TElSpinEdit* ElSpinEditMinFreq = nullptr;
    TLabel* LabelMaxWordFreq = nullptr;
    TAdvSpinEdit* SpinEditMaxFreq = nullptr;
    TAdvSpinEdit* SpinEditStartMatch = nullptr;
    TAdvOfficeCheckBox* CheckBoxInsertions = nullptr;
    TAdvOfficeCheckBox* CheckBoxSwappedLetters = nullptr;
    TAdvOfficeCheckBox* CheckBox1LetterDifference = nullptr;
    TAdvOfficeCheckBox* CheckBoxAnagrams = nullptr;
    TAdvOfficeCheckBox* CheckBoxAllWords = nullptr;
    TElEdit* EditAllWordsStartLetters = nullptr;
    TAdvGlowButton* ButtonFactoryDefaults = nullptr;
    // Bottom panel.
    TLabel* LabelProgress = nullptr;
    TAdvGlowButton* ButtonCompute = nullptr;
    TAdvGlowButton* ButtonStop = nullptr;
    TAdvGlowButton* ButtonResults = nullptr;
    // The remaining time (every minute) and the elapsed time (every second).
    TTimer Timer1;
    TTimer Timer2;

    void DoCreateStuff(TObject* Sender) override;
    void StatusPanelClicked(TObject* Sender, std::int32_t PanelIndex) override;
    void WndProc(TMessage& Message) override;

    void ButtonComputeClick(TObject* Sender);
    void ButtonStopClick(TObject* Sender);
    void ButtonResultsClick(TObject* Sender);
    void ButtonFactoryDefaultsClick(TObject* Sender);
    void CheckBoxAllWordsClick(TObject* Sender);
    void AdvComboBoxSeparatorChange(TObject* Sender);
    void Timer1Timer();
    void Timer2Timer();

    // Opens the columns dialog on the file; true when it was confirmed.
    bool ChooseColumnsAndRows(const UnicodeString& input);
    // Fills the length lists from the input; false on failure.
    bool ReadDevoDore();
    // The dialog: the program's, else one of the window's own.
    TFormChooseColsAndRows& ColumnsDialog();

    bool Computing() const { return computing; }
    // When the run began (tests set it back).
    TDateTime start_time = 0;
    TDateTime last_time = 0;
    std::int32_t words_handled = 0;
    std::int32_t n_words = 0;
    std::int32_t lines_saved = 0;
    // The settings and lists of the last run.
    TMinimalPairsSettings settings;
    TLengthLists length_lists;

protected:
    void AlignControls() override;

private:
    void MakeFilesPage();
    void MakeRulesPage();
    void MakeBottomPanel();
    void TakeSettingsFromWindow();
    // The word list as a text file: a saved word list is written out as
    // text into the temporary folder first. Empty when that failed.
    UnicodeString InputAsText(const UnicodeString& input);
    // Header, run and footer into the results, then saved; true when saved.
    bool RunAndSave(const UnicodeString& output);
    TMinimalPairsDisplay Display();
    void BrowseInput(TObject* Sender);
    void BrowseOutput(TObject* Sender);

    bool computing = false;
    bool columns_chosen = false;
    // The last reading failed with a message of its own.
    bool load_reported_ = false;
    std::int32_t word_column = 1;
    std::int32_t first_row = 4;
    UnicodeString input_name;
    std::unique_ptr<TFormChooseColsAndRows> own_dialog_;
};

} // namespace kn
