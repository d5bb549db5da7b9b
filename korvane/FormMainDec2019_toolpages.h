// The controls of the main window's tool settings pages and of its colour
// page. The window fills and stores them (FormMainDec2019_toolpages.cpp,
// FormMainDec2019_colours.cpp); their rules are in
// FormMainDec2019_pages_logic.
#pragma once

#include "components/styledlist/ColourListBoxesAndCombos.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/styled_controls_extra.h"
#include "platform/ui/qt/tms_controls.h"

#include <array>

namespace kn {

// "Tindral": sub-pages "What you get" and "What you see".
struct TTindralPageControls {
    TAdvOfficePager* SubPages = nullptr;
    TComboBox* HorizonLeft = nullptr;  // "L0" to "L25"
    TComboBox* HorizonRight = nullptr; // "R0" to "R25"
    TComboBox* StopAt = nullptr;
    TElSpinEdit* MinFrequency = nullptr;
    TElSpinEdit* MinLength = nullptr;
    TElSpinEdit* MinTexts = nullptr;
    TCheckBox* MinimalProcessing = nullptr;
    TCheckBox* SeparateSearchWords = nullptr;
    TCheckBox* CaseSensitive = nullptr;
    TElSpinEdit* CharactersToSave = nullptr;
    TEdit* SearchWordMarker = nullptr;
    TEdit* ContextWordMarker = nullptr;
    TElSpinEdit* MaxTagGap = nullptr;
    TCheckBox* ShowZeroFrequencies = nullptr;
    TElCheckGroup* ColumnFeatures = nullptr; // "Main zudedevance column features"
    TElCheckGroup* Columns = nullptr;        // "Show/hide other columns"
    TButton* SearchSettingsButton = nullptr;
    TButton* ClusterSettingsButton = nullptr;
};

// "Prominor": sub-pages "What you get", "What you see" and "Database".
struct TProminorPageControls {
    TAdvOfficePager* SubPages = nullptr;
    TElFileNameEdit* ReferenceCorpus = nullptr;
    TComboBox* PValue = nullptr;
    TElSpinEdit* MaxWanted = nullptr;
    TElSpinEdit* MinFrequency = nullptr;
    TElFloatSpinEdit* MinTextsPercent = nullptr;
    TElFloatSpinEdit* MinLogRatio = nullptr;
    TElFloatSpinEdit* MinBICScore = nullptr;
    TCheckBox* ExcludeNegatives = nullptr;
    TCheckBox* MinimalProcessing = nullptr;
    TCheckBox* FullLemmaProcessing = nullptr;
    TCheckBox* ShowBICInPlots = nullptr;
    TCheckBox* TextDispersion = nullptr;
    TElSpinEdit* MinClusterFrequency = nullptr;
    TElSpinEdit* MinLinkedTypes = nullptr;
    TElSpinEdit* MaxLinks = nullptr;
    TElSpinEdit* MinLinkStrength = nullptr;
    TElSpinEdit* MinLinkSpan = nullptr;
    TElSpinEdit* MaxLinkSpan = nullptr;
    TElCheckGroup* Columns = nullptr;
    TElSpinEdit* MinTextsPerKW = nullptr;
    TElSpinEdit* MinKWsPerText = nullptr;
    TElSpinEdit* AssociateMinTexts = nullptr;
    TComboBox* Statistic = nullptr;
    TElFloatSpinEdit* MinStrength = nullptr;
    TElSpinEdit* MaxAssociates = nullptr;
    TElSpinEdit* ClumpMatchPercent = nullptr;
    TElSpinEdit* MaxFollowups = nullptr;
    TCheckBox* ComputeFollowupScores = nullptr;
};

// "Voxtal": sub-pages "What you get " and "What you see".
struct TVoxtalPageControls {
    TAdvOfficePager* SubPages = nullptr;
    TComboBox* TypeTokenBasis = nullptr;
    TElSpinEdit* MinFrequency = nullptr;
    TElSpinEdit* MaxFrequency = nullptr;
    TElSpinEdit* MinTexts = nullptr;
    TElSpinEdit* MaxTexts = nullptr;
    TComboBox* MinWordLength = nullptr;
    TComboBox* MaxWordLength = nullptr;
    TCheckBox* AbbreviateWithPlus = nullptr;
    TCheckBox* CaseSensitive = nullptr;
    TElSpinEdit* DispersionDivisions = nullptr;
    TEdit* ClusterTag = nullptr;
    TElSpinEdit* MinFrequencyOverall = nullptr;
    TElSpinEdit* MinWordLists = nullptr;
    TCheckBox* HeadwordFrequencyOnly = nullptr;
    TCheckBox* OmitHeadword = nullptr;
    TElCheckGroup* Columns = nullptr;
};

// One statistic of the concgram page's filtering group.
struct TStatisticFilterControls {
    TCheckBox* On = nullptr;
    TElFloatSpinEdit* Threshold = nullptr;
};

// "KNConcgram".
struct TConcgramPageControls {
    TElRadioGroup* Separator = nullptr; // "separate with tabs", "separate with commas"
    TCheckBox* DisplayAsTree = nullptr;
    TCheckBox* SortByFrequency = nullptr;
    TElSpinEdit* MinShowFrequency = nullptr;
    TElSpinEdit* MinTexts = nullptr;
    TElSpinEdit* Span = nullptr;
    TElFloatSpinEdit* MaxFrequencyPercent = nullptr;
    TElRadioGroup* TestAll = nullptr; // "test ALL ...", "test ANY ..."
    TCheckBox* Thorough = nullptr;
    // Dice, MI, MI3, Z, log likelihood, T score: entries 0-5.
    std::array<TStatisticFilterControls, 6> Statistics{};
    TEdit* RequiredWords = nullptr;
};

// "Chargrams".
struct TChargramsPageControls {
    std::array<TCheckBox*, 3> Positions{}; // initial, medial, final
    TElSpinEdit* MinContextFrequency = nullptr;
    TElSpinEdit* MaxContextTypes = nullptr;
    TElSpinEdit* MinCharacters = nullptr;
    TElSpinEdit* MaxCharacters = nullptr;
    TElSpinEdit* MinTexts = nullptr;
    TElSpinEdit* MaxTexts = nullptr;
    TElSpinEdit* MinFrequency = nullptr;
    TElSpinEdit* MaxFrequency = nullptr;
    TCheckBox* HideLowContext = nullptr;
    TCheckBox* UsePunctuation = nullptr;
    TCheckBox* MergePositions = nullptr;
    TCheckBox* UseDigits = nullptr;
    TElSpinEdit* MinPatternFrequency = nullptr;
};

// "Colour settings".
struct TColourPageControls {
    TComboBox* Scheme = nullptr;
    TOwnerDrawListBox* ColourList = nullptr; // 23 rows
    TColourSharingListbox* Palette = nullptr;
    TElRadioGroup* ForeOrBack = nullptr; // "text", "background"
    // Bold, italics, underline, strikeout.
    std::array<TAdvGlowButton*, 4> TypefaceButtons{};
    TAdvGlowButton* ResetButton = nullptr;
    TButton* AdvancedButton = nullptr;
};

} // namespace kn
