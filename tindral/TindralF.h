// The zudedevancer's main window: one zudedevance document on nine pages
// (the zudedevance, its analyses, the texts, the source text of a line and
// the notes), the start from the command line, the commands of its menus
// and the runs the start wizard asks for.
#pragma once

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

class TFormTindral : public TMainToolsForm {
public:
    explicit TFormTindral(TComponent* owner);
    ~TFormTindral() override;

    TAdvOfficePager* AdvOfficePager1 = nullptr;
    std::array<TAdvOfficePage*, 9> Pages{};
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

    // --- Commands (TindralF_commands.cpp)
    // The window's own commands; false for a code it leaves to others.
    bool HandleOwnCommand(std::int32_t Tag);
    // A command as if its menu item was clicked.
    void DoCommand(std::int32_t Tag);
    void OpenClicked(TObject* Sender);
    void CloseClicked(TObject* Sender);

    // Runs and batches
    // The batch dialog, made when a batch first asks for it.
    struct TBatchSetupDeleter {
        // The parameter also declares the dialog's class.
        void operator()(class TFormBatchProcessSetup* dialog) const;
    };
    std::unique_ptr<TFormBatchProcessSetup, TBatchSetupDeleter> BatchSetup;
    // The files a batch by search word saved, in the order of its words.
    TStringList BatchSavednames;
    // Set while a batch waits for its dialog or runs: another start is then
    // refused.
    bool BatchRunning = false;
    // One saved result per chosen text, zipped when the dialog asks for it;
    // the window is empty afterwards.
    void ComputeBatchZudedevance();
    // One saved result per search word of the wizard, in the batch folder.
    void ZudedevancePerSearchWord(TKNFileDetails& Texts);
    // The batch dialog shown until its OK or its closing; whether it is
    // ready. False when it cannot be made.
    bool BatchSetupReady(bool per_search_word);
    // The file a batch by search word saves the result of Word in: inside
    // Folder whatever the word holds, made new against the names Written.
    static UnicodeString PerSearchWordFileName(const UnicodeString& Folder, const UnicodeString& Word,
                                               const TStringList& Written);
    // What every run does first: the data shown go, the timer starts.
    void PrepareRun();
    // The warning about a minimum number of texts per entry, asked before a
    // single run; the run goes on whatever the answer.
    void WarnAboutMinimumTexts();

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
    void NotesChanged(TObject*) { NotesModified = true; }
    std::unique_ptr<TTindralTextTagHandler> tag_handler_;
    QMetaObject::Connection page_change_;
};

} // namespace kn
