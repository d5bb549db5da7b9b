// The tag colour chooser: a small window that stays on top and lists the
// tags a zudedevance colours, each with its colours and a check box;
// unchecking a tag asks the owner window to stop colouring it.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "genpack1/Kdef.h"
#include "platform/rtl/classes.h"
#include "platform/ui/qt/styled_controls_extra.h"
#include "platform/ui/qt/tms_controls.h"
#include "platform/win/messages.h"
#include "tindral/frame/colour_stringlist_displayU.h"

#include <cstdint>
#include <memory>

namespace kn {

class T_WholeTindralHolder;

// Posted to the owner window: wParam the tag's index and lParam 1 checked,
// 0 unchecked; or wParam kTagsAllItems and lParam 1 or 0 for all tags; or
// wParam kTagChooserHidden with lParam 1 when the chooser was hidden.
inline constexpr std::uint32_t WM_KN_TAG_COLOURS = 0x140D;
inline constexpr std::uint32_t kTagsAllItems = 0x7FFFFFFF;
inline constexpr std::uint32_t kTagChooserHidden = 0x7FFFFFFE;
// The menu item shown checked while the chooser shows.
inline constexpr std::int32_t kTagChooserMenuItem = 77;

class TFormTagColourChooser : public TTMSStyleableRepositoryForm {
public:
    explicit TFormTagColourChooser(TComponent* owner);
    ~TFormTagColourChooser() override;

    // Lists the holder's saved tags, each checked when it is coloured, and
    // sizes the window to them; the messages go to AnOwner_HWND.
    void CopyTagsFrom(HWND AnOwner_HWND, T_WholeTindralHolder& T);
    // Item height and font for a text font of that size on this screen.
    void SetCheckListboxHeight(std::int32_t Afontsize);
    void Refresh();

    // Whether the tag's label is shown as not coloured.
    bool TagNotColoured(int index) const;

    TOwnerDrawCheckListBox* CheckListBox1 = nullptr;
    TAdvGlowButton* ButtonSelectAll = nullptr;
    TAdvGlowButton* ButtonSelectNone = nullptr;
    TAdvGlowButton* ButtonDescriptions = nullptr;

    HWND owner_HWND = 0;
    TStringList labels;
    TStringList descriptions;
    TColourWideStringList colourstrings;
    TConcSettingsRec32 settings{};

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CheckListBox1ClickCheck(TObject* Sender);
    void CheckListBox1DrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
    void ButtonSelectAllClick(TObject* Sender);
    void ButtonSelectNoneClick(TObject* Sender);
    void ButtonDescriptionsClick(TObject* Sender);
    void SetAll(bool checked);
    void Post(std::uint32_t wParam, std::int32_t lParam) const;
};

} // namespace kn
