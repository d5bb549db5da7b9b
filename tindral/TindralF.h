// The zudedevancer's main window: one zudedevance document on nine pages
// (the zudedevance, its analyses, the texts, the source text of a line and
// the notes), the start from the command line, the commands of its menus
// and the runs the start wizard asks for.
#pragma once

#include "components/gridcells/GridHandlerU.h"
#include "genpack1/Kdef.h"
#include "tindral/frame/MainToolsF.h"

#include <QTimer>
#include <array>
#include <cstdint>
#include <memory>

namespace kn {

class T_WholeTindralHolder;
class TFormStartWizardC;
class TTindralTextTagHandler;

// The source-text page until the source-text viewer joins the program: it
// shows its hint, and asking it for a line's source text tells the user that
// the viewer is not available in this build.
class TSourceTextNotAvailable : public TSourceTextViewer {
public:
    explicit TSourceTextNotAvailable(TLabel* label) : label_(label) {}
    void Clear() override;
    void CorrectForFontScale(double) override {}
    // Reports that source texts cannot be shown; false.
    bool ShowSourceText(const UnicodeString& file_name);

private:
    TLabel* label_;
};

// One page of the pager as the table of pages gives it.
struct TTindralPage {
    const char16_t* name;
    const char16_t* caption;
    std::int32_t tag;
    std::int32_t help_context;
};
inline constexpr std::array<TTindralPage, 9> kTindralPages = {{
    {u"AdvOfficePageZudedevance", u"zudedevance", lt_zudedevance_list, 6230},
    {u"AdvOfficePageCollocates", u"collocates", lt_collocate_list, 1980},
    {u"AdvOfficePagePlot", u"plot", lt_zudedevance_plot_list, 2010},
    {u"AdvOfficePagePatterns", u"patterns", lt_zudedevance_pattern_list, 2130},
    {u"AdvOfficePageClusters", u"clusters", lt_zudedevance_cluster_list, 2000},
    {u"AdvOfficePageTimeline", u"timeline", lt_conc_timeline_list, 5560},
    {u"AdvOfficePageFilenames", u"filenames", lt_filename_list, 1420},
    {u"AdvOfficePageSourceText", u"source text", 27, 6000},
    {u"AdvOfficePageNotes", u"notes", 26, 1120},
}};

// One result grid of the pager: the page it stands on (from 0), its name,
// its kind of display and the list type it shows.
struct TTindralGridPage {
    int page;
    const char16_t* name;
    TGrid_alternatives kind;
    TKorvaneList list_type;
};
inline constexpr std::array<TTindralGridPage, 7> kTindralGrids = {{
    {0, u"KNGridZudedevance", grid_zudedevance, lt_zudedevance_list},
    {1, u"KNGridCollocates", grid_collocates, lt_collocate_list},
    {2, u"KNGridPLot", grid_conc_plot, lt_zudedevance_plot_list},
    {3, u"KNGridPatterns", grid_patterns, lt_zudedevance_pattern_list},
    {4, u"KNGridClusters", grid_clusters, lt_zudedevance_cluster_list},
    {5, u"KNGridTimeline", grid_conc_timeline, lt_conc_timeline_list},
    {6, u"KNGridFilenames", grid_filenames, lt_filename_list},
}};

// A result grid as the frame sees it.
class TKNFrameGrid : public TFrameGrid {
public:
    TKN_Grid* grid = nullptr;
    std::int32_t TopRow() const override { return grid->TopRow(); }
    void SetTopRow(std::int32_t row) override { grid->SetTopRow(row); }
    std::int32_t Row() const override { return grid->Row(); }
    void SetRow(std::int32_t row) override { grid->SetRow(row); }
    std::int32_t RowCount() const override { return grid->RowCount(); }
    void Repaint() override { grid->update(); }
};

class TFormTindral : public TMainToolsForm {
public:
    explicit TFormTindral(TComponent* owner);
    ~TFormTindral() override;

    TAdvOfficePager* AdvOfficePager1 = nullptr;
    std::array<TAdvOfficePage*, 9> Pages{};
    // The result grids in the order of kTindralGrids.
    std::array<TKN_Grid*, 7> Grids{};
    TKN_Grid* KNGridZudedevance = nullptr;
    TKN_Grid* KNGridPlot = nullptr;
    TMemo* ConcMemoNotes = nullptr;
    TLabel* SourceTextLabel = nullptr;
    std::unique_ptr<TSourceTextNotAvailable> SourceTextViewer;
    TFormStartWizardC* Wizard = nullptr;
    // Raises TimerFlag every 3 seconds while a zudedevance is made.
    QTimer TimerZudedevancing;
    bool tool_wants_tindral = false;

    T_WholeTindralHolder* Holder() const;

    // --- Overrides of the tool window
    void DoCreateStuff(TObject* Sender) override;
    TKorvaneholder* CreateDataHolder(TKorvaneList ListType) override;
    TMemo* NotesMemo() override { return ConcMemoNotes; }
    bool PrepareToCloseData() override;
    void RefreshDisplay() override;
    void DiscardData(bool ResetCaption) override;
    void ShowStartWizard(TKNFileDetails& Chosen) override;
    bool StartOpeningFile(TForm* Form) override;
    void PageShown(TObject* Grid) override;
    void StartFromParameters() override;
    void HandleCommandTag(TObject* Sender) override;
    void SetupGrids() override;
    void AttachListsToWindows() override;
    TFrameGrid* CurrentGrid() override;
    void ForgetWindowLists() override;

    // --- Grids
    // The result grid of the active page, or nullptr.
    TKN_Grid* ActiveGrid() const;
    // The list a grid of the window shows with data: the holder's list of
    // its list type; nullptr without data or for another list type.
    TKNSister* HoldersListFor(TKorvaneList ListType) const;
    // The pager's page changed.
    void ActivePageChanged();

    // --- Commands (TindralF_commands.cpp)
    // The window's own commands; false for a code it leaves to others.
    bool HandleOwnCommand(std::int32_t Tag);
    // A command as if its menu item was clicked.
    void DoCommand(std::int32_t Tag);
    void OpenClicked(TObject* Sender);
    void CloseClicked(TObject* Sender);

    // --- Runs (TindralF_runs.cpp)
    // $056F from the start wizard: wParam 0 one zudedevance, lParam the list
    // type; only the zudedevance list type starts a run.
    void WMStartZudedevance(std::uint32_t WParam, std::int32_t LParam);
    void ComputeZudedevance(bool SWBatchMode);
    // Status panel 0 shows the zudedevance's entries.
    void ShowEntries();

protected:
    void WndProc(TMessage& Message) override;

private:
    // The grid of the active page shows its list, as the pending display
    // marks ask.
    void ShowActiveGrid();
    void BindGridEvents();
    void NotesChanged(TObject*) { NotesModified = true; }
    TKNFrameGrid frame_grid_;
    std::unique_ptr<TTindralTextTagHandler> tag_handler_;
    QMetaObject::Connection page_change_;
};

} // namespace kn
