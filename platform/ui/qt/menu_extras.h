// What menus need beyond the plain menu item: check items that tick
// themselves when clicked (AutoCheck), radio items in numbered groups,
// keyboard shortcuts in the suite's 16-bit encoding, captions without their
// access-key markers, pop-up menus, and the menu and application stylers,
// which become Qt style sheets.
//
// The extra item properties are kept on the item's Qt object, so every
// TMenuItem has them, whoever made it.
#pragma once

#include "platform/rtl/shortcut.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/qt/std_controls.h"

#include <QKeySequence>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace kn {

bool AutoCheck(const TMenuItem& item);
void SetAutoCheck(TMenuItem& item, bool on);
bool RadioItem(const TMenuItem& item);
void SetRadioItem(TMenuItem& item, bool on);
int GroupIndex(const TMenuItem& item);
void SetGroupIndex(TMenuItem& item, int group);
TShortCut MenuItemShortCut(const TMenuItem& item);
void SetMenuItemShortCut(TMenuItem& item, TShortCut shortcut);

// The key sequence Qt shows and listens for; empty for 0 or a key Qt lacks.
QKeySequence ShortCutToKeySequence(TShortCut shortcut);

// Checks or clears the item. Checking a radio item clears the other radio
// items of its group among its siblings.
void SetItemChecked(TMenuItem& item, bool checked);

// As the user's click: an AutoCheck item toggles (a radio item is checked),
// then its OnClick runs. A disabled item does nothing.
void ClickMenuItem(TMenuItem& item);

// The caption without its access-key markers: "&Undo" gives "Undo", "&&"
// stands for one "&".
UnicodeString StripHotkey(std::u16string_view caption);

// The captions of one menu, each with an access key (Alt and the letter
// open or choose it), as desktop programs give their menus: a caption that
// marks its own ("&Undo") keeps it; each other is marked at the first letter
// of one of its words, else at any letter or digit, that no caption of the
// menu has taken yet, and a caption with none left free stays unmarked.
std::vector<UnicodeString> WithAccessKeys(const std::vector<UnicodeString>& captions);

// A menu shown at the mouse; its items are the sub-items of an invisible root.
class TPopupMenu : public TNonVisualComponent {
    Q_OBJECT
public:
    explicit TPopupMenu(TComponent* owner);
    TMenuItem* Items() const { return items_; }
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images) { images_ = images; }

    // Runs just before the menu opens, when the items may still change.
    TNotifyEvent OnPopup;
    // The component whose right-click opened the menu last; nullptr before
    // that, or once it is freed.
    TComponent* PopupComponent() const;

    // Shows the visible items at the screen point for the widget that was
    // clicked, and returns when the user chose an item (its click has run)
    // or closed the menu.
    void Popup(QWidget* clicked, const QPoint& global);

private:
    TMenuItem* items_;
    TImageList* images_ = nullptr;
    QPointer<QObject> popup_component_;
};

// A right-click on the control (its context-menu event, also one a child
// control leaves unhandled) shows the menu; nullptr takes it away. The menu
// may be freed before the control: the right-click then shows nothing.
void SetControlPopupMenu(TControl& control, TPopupMenu* menu);
// nullptr when the control has none.
TPopupMenu* ControlPopupMenu(TControl& control);

// Colours are Windows colour values 0x00BBGGRR.
using TMenuColour = int32_t;

// The office menu styler: a background colour and three gradient bars
// (menu bar, side bar, selection), each from a start to an end colour.
class TAdvMenuOfficeStyler : public TNonVisualComponent {
    Q_OBJECT
public:
    struct TGradient {
        TMenuColour start = 0xFFFFFF;
        TMenuColour end = 0xFFFFFF;
    };
    explicit TAdvMenuOfficeStyler(TComponent* owner) : TNonVisualComponent(owner) {}

    bool Antialiasing() const { return antialiasing_; }
    void SetAntialiasing(bool on) { antialiasing_ = on; }
    bool AutoThemeAdapt() const { return auto_theme_adapt_; }
    void SetAutoThemeAdapt(bool on) { auto_theme_adapt_ = on; }
    TMenuColour Background() const { return background_; }
    void SetBackground(TMenuColour colour) { background_ = colour; }
    // Bars 0 to 2.
    TGradient& Gradient(int bar) { return gradients_.at(bar); }
    const TGradient& Gradient(int bar) const { return gradients_.at(bar); }

    // For the menu bar and the menus drawn from the styled menu.
    QString StyleSheet() const;

private:
    bool antialiasing_ = true;
    bool auto_theme_adapt_ = true;
    TMenuColour background_ = 0xFFFFFF;
    std::array<TGradient, 3> gradients_{};
};

// The application styler: the style number and the colours it stands for.
class TAdvAppStyler : public TNonVisualComponent {
    Q_OBJECT
public:
    explicit TAdvAppStyler(TComponent* owner) : TNonVisualComponent(owner) {}

    int Style() const { return style_; }
    void SetStyle(int style, TMenuColour background, TMenuColour text);

    // For the application's windows.
    QString StyleSheet() const;

private:
    int style_ = 0;
    TMenuColour background_ = 0xFFFFFF;
    TMenuColour text_ = 0;
};

} // namespace kn
