// The character profiler's one window: a folder of texts is counted by
// character (with word positions) or by chargram, shown in two grids,
// copied, and, on a second run, converted. The counting lives in
// CharacterProfiler_logic; the window gathers the options, walks the files
// and shows the lists.
#pragma once

#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/string_grid.h"
#include "platform/ui/qt/tms_controls.h"
#include "suite/file_and_dir_iterator.h"
#include "tindral/frame/UtilitiesBaseRepositoryF.h"
#include "tools/charscope/CharacterProfiler_logic.h"

#include <cstdint>
#include <memory>

namespace kn {

class TLabel;

class TFormCharProfiler : public TUtilitiesBaseRepositoryForm {
public:
    explicit TFormCharProfiler(TComponent* owner);
    ~TFormCharProfiler() override;

    // Top panel.
    TElFolderNameEdit* ElFolderNameEdit1 = nullptr;
    TElComboBox* ElComboBoxFileSpecs = nullptr;
    TAdvOfficeCheckBox* CheckBoxZips = nullptr;
    TAdvOfficeCheckBox* CheckBoxFolders = nullptr;
    TAdvGlowButton* ButtonAnalyse = nullptr;
    TAdvGlowButton* ButtonStop = nullptr;
    TAdvGlowButton* ElPopupButtonCopy = nullptr;
    TLabel* LabelResults = nullptr;
    TLabel* LabelFileInfo = nullptr;
    TLabel* LabelTotalCharacters = nullptr;
    // Pages.
    TAdvOfficePager* PageControl1 = nullptr;
    TAdvOfficePage* PageCharacters = nullptr;
    TAdvOfficePage* PageChargrams = nullptr;
    TAdvOfficePage* PageSettings = nullptr;
    TAdvOfficePage* PageSourceText = nullptr;
    TStringGrid* StringGridCharacters = nullptr;
    TAdvSpinEdit* AdvSpinEditCharGramLength = nullptr;
    TStringGrid* StringGridCharGrams = nullptr;
    TElComboBox* ElFontComboBox1 = nullptr;
    TElSpinEdit* ElSpinEditFontSize = nullptr;
    TElEdit* ElEditHeaderToCut = nullptr;
    TAdvOfficeCheckBox* AdvOfficeCheckBoxCaseINsensitive = nullptr;
    TAdvOfficeCheckBox* AdvOfficeCheckBoxIncludeSpacesInCharGrams = nullptr;
    TAdvGlowButton* ButtonHelp = nullptr;
    TMemo* Memo = nullptr;

    TFileAndDirIterator FileAndDirIterator1;
    // The counting, the counters and the lists of the run.
    TCharacterProfiler profiler;

    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;
    void StatusPanelClicked(TObject* Sender, std::int32_t PanelIndex) override;
    void WndProc(TMessage& Message) override;

    void ButtonAnalyseClick(TObject* Sender);
    void ButtonStopClick(TObject* Sender);
    void ElPopupButtonCopyClick(TObject* Sender);
    void ButtonHelpClick(TObject* Sender);
    void FontComboBoxChange(TObject* Sender);
    // A click on a grid's heading sorts by its column.
    void CharactersHeaderClick(std::int32_t column);
    void CharGramsHeaderClick(std::int32_t column);
    // Status panel 8 ("replace"): a new replacement for the selected rows.
    void ReplacePanelClick();
    std::int32_t ActivePageHelpContext() const;

protected:
    void AlignControls() override;

private:
    void MakeTopPanel();
    void MakePages();
    bool PrepareRun();
    void FileAndDirIterator1FoundFile(const UnicodeString& full_name, const TMySimpleSearchRec& record);
    void ShowCharacterList();
    void ShowCharGramList();
    void ApplyGridFonts();
    void SetReplacePanel(bool on);
    void AdvStringGridCharactersDrawCell(TObject* Sender, int ACol, int ARow, TRect Rect,
                                         TGridDrawState State);
    void AdvStringGridCharGramsDrawCell(TObject* Sender, int ACol, int ARow, TRect Rect,
                                        TGridDrawState State);
    void GridMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FolderEditReturnPressed();
    // Counts the files named; with `convert`, asks first and then writes
    // the converted copies as it counts.
    void AnalyseOrConvert(bool convert);
    void DrawCellText(TCanvas& canvas, const UnicodeString& text, TRect rect, std::uint32_t align);
};

} // namespace kn
