// A tool's main window shows its results on the pages of an office pager,
// one display control per page: a result grid, a memo or a rich edit. The
// window list registers those controls, knows the current one, sets the
// grids up, fits the shared menu to the list type shown, shows or hides the
// toolbar and status bar, and loads the tool's lemma, match and stop lists
// with progress. The rules it applies are core/shell/ToolPagesU.h.
#pragma once

#include "components/gridcells/GridHandlerU.h"
#include "core/shell/ToolPagesU.h"
#include "core/shell/ui/customise_menuU_ui.h"
#include "genpack1/LemmaStopMatchTypes.h"
#include "platform/ui/qt/tms_controls.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kn {

class TDataModuleKorvane;

struct TOneToolWindowDataRec {
    TKorvaneList ListType = lt_word_list;
    TGrid_alternatives GridType{};
    TGrid_alternatives KindOfDisplay{};
    TTool_window_type datatype = tw_mainscreen;
    // The display control; nullptr for the main screen.
    TControl* the_object = nullptr;
    // The list shown (not owned).
    TKNSister* KNList = nullptr;
    // The tab page, from 1; 0 for the main screen.
    int32_t page_index = 0;
};

class TOneToolWindowHolder {
public:
    TOneToolWindowDataRec data;
};

// What SetUpToolWindows is given by the main window; any control may be
// absent.
struct TToolWindowsSetup {
    TForm* main_form = nullptr;
    TComboControl* combo_box = nullptr;
    TAdvOfficePager* pager = nullptr;
    // Filled with the toolbar's buttons when the grid commands are built.
    std::vector<TButtonAndCommand>* buttons = nullptr;
    TPopupMenu* grid_popup = nullptr;
    TPopupMenu* richedit_popup = nullptr;
    TPopupMenu* notes_popup = nullptr;
    TNotifyEvent click;
    TDataModuleKorvane* data = nullptr;
    TAdvOfficeStatusBarControl* status_bar = nullptr;
    TWinControl* toolbar = nullptr;
};

class TOneToolWindowList {
public:
    TOneToolWindowList();
    ~TOneToolWindowList();
    TOneToolWindowList(const TOneToolWindowList&) = delete;
    TOneToolWindowList& operator=(const TOneToolWindowList&) = delete;

    // Frees the windows' records.
    void Clear();
    int Count() const { return static_cast<int>(windows_.size()); }
    // nullptr out of range.
    TOneToolWindowHolder* Items(int n) const;

    TOneToolWindowHolder* CurrentToolWindowHolder = nullptr;
    bool HasData() const { return fHasData; }
    void SetHasData(bool value) { fHasData = value; }
    // The line count of the list being loaded, at least 1.
    int32_t DLLN_Lines = 1;
    int32_t Last_actions = 0;
    TMenuFittingRec last_menu_fit;
    // The grids' shared cell handler.
    std::unique_ptr<TKNGridCellHandler> GeneralCellHandler;
    TLemmaMatchStopOptions LemmaMatchStopOptions = as_lemma;

    // Window n: 0 is the main screen.
    // The current window's grid, else the first grid among windows 1 on.
    TKN_Grid* CurrentGrid() const;
    TKN_Grid* GridOfWindow(int n) const;
    TKorvaneList ListTypeOfWindow(int n) const;
    int32_t PageIndexOfWindow(int n) const;
    void SetGridTypeOfWindow(int n, TGrid_alternatives kind);
    void SetListOfWindow(int n, TKNSister* list);
    // Forgets the list of a window from 1 on.
    void ClearBaseList(int n);
    // Makes the window of the page current (none: tw_mainscreen and no
    // current window); a grid is matched to its list type and list.
    TTool_window_type SetCurrentGridToTab(int n);
    // Repaints every grid window that shows.
    void TellAllGrids(int Atag);
    // Gives every grid the style when the cell handler's colours are not
    // already the style's.
    void SetAllGridsToStyle(TTMSStyleNumber AStyle);

    // Fits the data module's menu to the grid's list type and kind (no grid:
    // no list type), unless it was fitted for them last.
    void FitMenuToListType(TDataModuleKorvane& AMenu, const TNotifyEvent& AOnClick, TKN_Grid* Agrid,
                           bool HasMediaTags);
    void FitMenuToListType(TDataModuleKorvane& AMenu, const TNotifyEvent& AOnClick, TKN_Grid* Agrid);
    void FitMenuToListType(TDataModuleKorvane& AMenu, const TNotifyEvent& AOnClick);

    // The lemmatiser's line-count and progress callbacks.
    void SetNLines(int32_t n, const UnicodeString& mess);
    void ShowDLLProgress(int32_t n);

    void SetUpToolWindows(const TToolWindowsSetup& setup);
    // The grids' printer organiser follows the printer settings every tool
    // shares (refreshed from the current printer when they differ, and
    // stored back); true when a printer exists and the shared settings name
    // one with a page of some width.
    bool ValidPrinterChosen();
    // Loads the tool's list of the kind named in the shared settings.
    bool LoadLemmaMatchStopList(TLemmaMatchStopOptions kind);

private:
    void AddToolWindow(const TOneToolWindowDataRec& data);
    void AddToolWindowsOfPage(TWinControl& page, int i, const TToolWindowsSetup& setup);
    void SetUpGrid(TKN_Grid& grid, int i, const TToolWindowsSetup& setup);
    void FitMenu(TDataModuleKorvane& AMenu, const TNotifyEvent& AOnClick, TKorvaneList list_type,
                 TGrid_alternatives grid_kind, const TMenuFitFacts& facts);
    void ShowRulerOnPlotGrid(TKN_Grid& grid);
    void LoadWantedLists();

    std::vector<std::unique_ptr<TOneToolWindowHolder>> windows_;
    bool fHasData = false;
};

// The program's window list, made on first use and kept for the run.
TOneToolWindowList* Global_ToolWindows();

// The commands the last fitting showed (46 added when "Ruler" shows).
TMenu_tag_set& OfferedCommands();

// The toolbar shows when "Main Toolbar" (81) is checked and the window list
// has data; the status bar, aligned to the bottom, when "Status bar" (80)
// is checked, with its type-in and set buttons refreshed. Either may be
// nullptr; the checks are the data module's.
void ShowToolbarAndStatusBar(TDataModuleKorvane& data, TControl* toolbar,
                             TAdvOfficeStatusBarControl* status_bar);

} // namespace kn
