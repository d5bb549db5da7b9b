// The two form classes between the styleable base form and the windows of
// the tool programs: a styleable form that keeps its settings in an ini file
// named after it, and the base of every tool main window, with its status
// bar of eleven panels, its start-up duties and the hand-over of status-bar
// clicks to operations that descendants fill.
//
// As with every styleable form, the most derived form calls DoCreate() at
// the end of its constructor, so that its own creation work runs.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "platform/ui/qt/menu_extras.h"
#include "platform/ui/qt/tms_controls.h"

#include <cstdint>
#include <vector>

namespace kn {

class TTMSIniStyleableRepositoryForm : public TTMSStyleableRepositoryForm {
public:
    explicit TTMSIniStyleableRepositoryForm(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {}
    // The user's read-write folder, then the form's Name and ".ini".
    UnicodeString TheIniName() override;
};

class TUtilitiesBaseRepositoryForm : public TTMSStyleableRepositoryForm {
public:
    explicit TUtilitiesBaseRepositoryForm(TComponent* owner);
    // Tells the controller the window is empty (4600) and marks the tool as
    // closing, before the controls' settings are saved.
    ~TUtilitiesBaseRepositoryForm() override;

    TAdvOfficeStatusBarControl* AdvOfficeStatusBar1 = nullptr;
    TPopupMenu* PopupMenuContextHelp = nullptr;
    TMenuItem* Whatsthis1 = nullptr;
    // The popup menu the window offers now.
    TPopupMenu* PopupMenu = nullptr;

    void CorrigeFormScreenRes() override;
    void DoActivateStuff(TObject* Sender) override;
    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;
    TForm* GetChildForm() override;
    void MudancaDeEstilo(TObject* Sender) override;
    bool ShowOnTaskbar() override;
    // The user's read-write folder, then the running program's file name
    // with ".ini": every form of one program shares the file.
    UnicodeString TheIniName() override;

    virtual void StatusPanelClicked(TObject* Sender, std::int32_t PanelIndex);
    virtual void StatusPanelDoubleClicked(TObject* Sender, std::int32_t PanelIndex);
    virtual void StatusPanelRightClicked(TObject* Sender, std::int32_t PanelIndex);
    virtual void RegisterWithAppStyler(bool Registering);
    virtual void ConnectStatusBarClick();
    // With the controller's command code after a settings change, and with
    // -1 on every activation.
    virtual void SettingsChanged(std::int32_t Code);
    // Files dropped on a window that accepts drops (setAcceptDrops), in the
    // order given; true when they were taken. Nothing is taken here.
    virtual bool DroppedFiles(const std::vector<UnicodeString>& Names);

    void AdvOfficeStatusBar1PanelClick(TObject* Sender, std::int32_t PanelIndex);
    void AdvOfficeStatusBar1PanelDblClick(TObject* Sender, std::int32_t PanelIndex);
    void AdvOfficeStatusBar1PanelRightClick(TObject* Sender, std::int32_t PanelIndex);
    void Whatsthis1Click(TObject* Sender);

    // Yield once, then set the overall (panel 2) or item (panel 3) progress
    // when it differs; true when it changed, so the bar repaints only then.
    bool SetMainProgressPercent(std::int32_t Percent);
    bool SetItemProgressPercent(std::int32_t Percent);
    // Both progress panels to 0; the stop button (panel 8) shows unless the
    // run is finished.
    void ResetProgressPanels(bool Finished);
    // The message panel (10).
    void ShowStatusMessage(const UnicodeString& text);
    // Yields, then shows "n out of total" (with thousands separators) in
    // the message panel.
    void ShowNOfNProgress(std::int32_t n, std::int32_t total);

protected:
    // The status bar along the bottom of the client area; descendants place
    // the rest of their controls above it.
    virtual void AlignControls();
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    std::int32_t StatusBarTop() const;
    // A window of lists that sets no size of its own opens large enough to
    // show rows of them to read, within the screen's available area (less
    // room for the window manager's frame).
    void OpenAtListSize();

private:
    bool SetProgressPercent(std::int32_t Percent, std::int32_t panel);
};

} // namespace kn
