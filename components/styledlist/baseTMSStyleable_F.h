// The base form of every window of the suite. It follows the current colour
// style (also when the controller broadcasts a new one), corrects the sizes
// of its controls for the screen's pixels per inch, keeps its controls'
// values in the ini file that a derived form names, and offers a centre
// point, enabling a group of controls and an optional task-bar button.
//
// Each form registers a window handle with the message layer, so messages
// posted to it by this or another program of the instance reach its
// handlers through the Qt event loop.
#pragma once

#include "genpack1/My_TMSStyleBase.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/types.h"
#include "platform/ui/qt/forms.h"
#include "platform/ui/qt/styled_controls_extra.h"
#include "platform/win/messages.h"
#include "suite/Tool_image_basics.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kn {

constexpr uint32_t WM_DPICHANGED = 0x02E0;
// The controller's announcements to every window (WM_USER + 232).
constexpr uint32_t WM_BROADCASTBYSHELL = 0x04E8;
// The announcement of a new style; the style number is lParam's low byte.
constexpr uint16_t cm_StyleChanged = 703;

enum TEnableDisable : uint8_t { ed_enable, ed_disable };

class TTMSStyleableRepositoryForm : public TForm {
public:
    // Runs the base part of the create hook at once; the create hook of a
    // derived form runs when the form is created (TForm::DoCreate).
    explicit TTMSStyleableRepositoryForm(TComponent* owner);
    // Saves the controls' values in the ini file named when the form was
    // created or last shown.
    ~TTMSStyleableRepositoryForm() override;

    // The window rectangle suggested with the last change of resolution.
    TRect Win_recommended_size{};
    // The components the size correction visits (not owned).
    std::unique_ptr<TList> ComponentsToResize;
    // Absent until AddAFormStyler; owned by the form it styles.
    TAdvFormStyler* FormStylerPAI = nullptr;
    // Controls that derived forms enable and disable together.
    std::vector<TWinControl*> buttons;

    virtual void CorrigeFormScreenRes();
    virtual void DoActivateStuff(TObject* Sender);
    virtual void DoCreateStuff(TObject* Sender);
    virtual void DoShowStuff(TObject* Sender);
    virtual TForm* GetChildForm();
    virtual void MudancaDeEstilo(TObject* Sender);
    virtual bool ShowOnTaskbar();
    virtual UnicodeString TheIniName();

    void AddAFormStyler(TForm* Crianca);
    void ReadjustSizeRelevantComponents(Tool_image_basics::TImageDimensions adimension);
    TPoint GetCentreofMainForm();
    TAdvFormStyler* GetFormStyler() const { return FormStylerPAI; }
    static void EnableOrDisableButtons(std::span<TWinControl* const> controls, TEnableDisable how);

    // A change of the screen's resolution: the new pixels per inch in the low
    // word of wParam. Our messages carry 32-bit values, so the suggested
    // window rectangle comes beside the message (nullptr: none).
    void WMDpiChanged(TMessage& Message, const TRect* suggested = nullptr);
    // The controller's announcements; only the style change is taken.
    void WMBroadcastByShell(TMessage& Message);

    // Rescales the controls and the form's size by m / d.
    void ChangeScale(int m, int d);
    bool NeedsSizeAdjust() const { return needs_size_adjust; }
    // The form's window handle for posted messages.
    HWND Handle() const { return handle_; }

protected:
    // Dispatches a message posted to the form's handle.
    virtual void WndProc(TMessage& Message);

private:
    void CreateHook(TObject* Sender);
    void ApplyTaskbarRule();
    void WatchScreen();
    void ScreenResolutionChanged(int ppi);

    bool done_create_things = false;
    bool needs_size_adjust = false;
    bool screen_watched_ = false;
    UnicodeString ini_name_;
    HWND handle_ = 0;
};

// The program's main form: the first styleable form created while none is
// alive, unless set otherwise.
TForm* MainForm();
void SetMainForm(TForm* form);

} // namespace kn
