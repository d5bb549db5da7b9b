// The controller's main window: the utility toolbar and the three large tool
// buttons at the top, the thirteen settings pages below, each button showing
// how many windows of its tool are open. Messages posted to the window go to
// the hub; closing asks about open tools and tells them to close.
#pragma once

#include "components/styledlist/My_TMSAdvOfficePagerU.h"
#include "components/styledlist/baseTMSStyleable_F.h"
#include "korvane/FormMainDec2019_logic.h"
#include "korvane/sayings.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"
#include "platform/ui/qt/tms_controls_extra.h"

#include <array>
#include <memory>

namespace kn {

class TFormMainDec2019 : public TTMSStyleableRepositoryForm {
public:
    explicit TFormMainDec2019(TComponent* owner);
    ~TFormMainDec2019() override;

    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;

    // Lays the toolbar and the large buttons out for the window's width.
    void FormResize();
    // The badges and status texts from the tool-window lists.
    void RefreshToolCounts();
    // The closing question: true when the window may close. Yes tells every
    // tool window to close and waits up to 3 seconds for them.
    bool FormCloseQuery();
    // Asks the update server about a newer version and, when there is one,
    // hands over to the version checker.
    void CheckForNewVersion();
    // The check when its day has come (never in a developer's copy).
    void ScheduledUpdateCheck();
    // Runs once, at the first idle moment.
    void StartupAtFirstIdle();
    // The last steps of closing: tells the tools, switches logging off and
    // gives up the controller's place in the shared record. Once.
    void CloseDown();
    // The process ends with the window (the program's quit).
    void SetOnTerminate(std::function<void()> terminate) { terminate_ = std::move(terminate); }

    // True when another controller of this program file runs: the window
    // was not set up and the program ends.
    bool TurnedAway() const { return Instance.TurnedAway(); }

    void ShowPage(std::int32_t page);
    std::int32_t ActivePage() const;
    TControllerHub& Hub() { return *hub_; }

    TPanel* TopPanel = nullptr;
    TPanel* TopBox = nullptr;
    TToolBar* UtilityToolbar = nullptr;
    std::array<TAdvToolButton*, 11> UtilityButtons{};
    TAdvToolButton* SaveAllButton = nullptr;
    // Voxtal, Tindral, Prominor, by tool number.
    std::array<TAdvSmoothButtonWithStatus*, 3> ToolButtons{};
    TKNAdvOfficePager* Pager = nullptr;
    std::array<TAdvSmoothButtonWithStatus*, 11> UtilityPanelButtons{};
    TLabel* LatestVersionLabel = nullptr;
    TadpInstanceControl Instance;

protected:
    void WndProc(TMessage& Message) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildTop();
    void BuildPages();
    void ToolButtonClick(TObject* Sender);
    void UtilityToolbarButtonClick(TObject* Sender);
    void UtilityPanelButtonClick(TObject* Sender);
    void BringToFront();
    void Terminate();
    void SetUpMainWindow();
    void StartVersionChecker();

    std::unique_ptr<TControllerHub> hub_;
    std::function<void()> terminate_;
    bool new_version_available_ = false;
    bool closed_down_ = false;
    bool started_up_ = false;

    // Languages, sayings, media list, tag sets
public:
    // The language page: the box of the user's languages (each item's
    // object its locale identifier) and "Edit Languages".
    TComboBox* LanguageBox = nullptr;
    TButton* EditLanguagesButton = nullptr;
    // The saying on the main settings page; "Clear Downloads" on the folder
    // page.
    TLabel* SayingsLabel = nullptr;
    TButton* ClearDownloadsButton = nullptr;
    // Loads the language choices and lists them, the preferred one chosen.
    void FillLanguageList();
    void ShowNextSaying();
    const TSayings& Sayings() const { return sayings_; }
    std::int32_t VersionAge() const { return this_version_age_; }

private:
    void BuildLanguagesAndSayings();
    void SetUpLanguagesAndSayings(TControllerHubHooks& hooks);
    void StartLanguagesMediaAndSayings();
    void ReadCustomTagSetsOnShow();
    bool LanguagesCommand(std::uint16_t code, tool_type sender);
    void LanguageBoxChange(TObject* Sender);
    void EditLanguagesClick(TObject* Sender);
    void ClearDownloadsClick(TObject* Sender);
    TSayings sayings_;
    std::int32_t this_version_age_ = 0;
};

} // namespace kn
