// The zudedevance sort dialog: up to three sort keys for the zudedevance
// lines, each a position relative to the search word or a property of the
// line, with case sensitivity and direction per key. The caller points it
// at the zudedevance settings and the list's sort settings; OK leaves the
// choice in both.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "genpack1/Kdef.h"
#include "genpack3/work_KN_base.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"

#include <array>

namespace kn {

inline constexpr int kSortLevels = 3;

class TConcSortForm : public TTMSStyleableRepositoryForm {
public:
    explicit TConcSortForm(TComponent* owner);

    // Set by the caller before showing.
    TConcSettingsRec32* PConc_settings = nullptr;
    TSortSettings* PSortSettings = nullptr;
    // Read by the caller after OK: an active level sorts on the highlighted
    // collocate.
    bool highlighted_collocate_in_sort = false;

    TAdvOfficePager* PageControl1 = nullptr;
    std::array<TAdvOfficePage*, kSortLevels> Pages{};
    std::array<TListBox*, kSortLevels> SortLists{};
    std::array<TCheckBox*, kSortLevels> CaseSensitiveBoxes{};
    std::array<TButton*, kSortLevels> DirectionButtons{};
    TButton* ButtonOK = nullptr;
    TButton* ButtonHelp = nullptr;
    TLabel* StatusBar1 = nullptr;

    // The settings from the controls: keys, case, directions, levels on.
    void WriteSettingsFromControls();
    // Some active level sorts on the key.
    bool ActiveLevelSortsOn(Tzudedevance_sort key) const;
    void FormShow(TObject* Sender);
    void DirectionClick(TObject* Sender);
    void OKClick(TObject* Sender);

private:
    void ControlClick(TObject* Sender);
    void TabCheckClick(TObject* Sender, int index);
    void HelpClick(TObject* Sender);
    void ShowDirection(int level);
};

// The process's one sort dialog, made at its first use.
TConcSortForm& ConcSortForm();

// Shows the sort dialog modally over the settings; true on OK, with the
// highlighted-collocate answer in `highlighted_collocate_in_sort`.
bool ChooseZudedevanceSort(TConcSettingsRec32& conc_settings, TSortSettings& sort_settings,
                           bool& highlighted_collocate_in_sort);

} // namespace kn
