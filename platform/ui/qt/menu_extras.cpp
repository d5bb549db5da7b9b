/*
 * Adds check, radio and shortcut behaviour to menu items, assigns access keys to captions, shows
 * popup menus and builds style sheets from menu colours. The extra item settings are stored as
 * dynamic Qt properties on the items themselves. A right click reaches a link object attached to
 * the control, which calls Popup; that builds a temporary QMenu from the items, and a chosen entry
 * comes back through ClickMenuItem. The stylers only produce style-sheet text from their stored
 * colours.
 */
#include "platform/ui/qt/menu_extras.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QVariant>

namespace kn {

namespace {

constexpr const char* kAutoCheck = "AutoCheck";
constexpr const char* kRadioItem = "RadioItem";
constexpr const char* kGroupIndex = "GroupIndex";
constexpr const char* kShortCut = "ShortCut";

// A property never set reads as 0, so items without a group index all share group 0.
int IntProperty(const TMenuItem& item, const char* name) {
    return item.property(name).toInt();
}

// Qt's key for a virtual key code; 0 when Qt has none.
int QtKeyOf(uint8_t key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return key; // Qt's letter and digit keys are their characters.
    // Both ranges of function keys run without gaps, so the offset carries over: VK_F1 + 4 gives
    // Key_F5, up to F24.
    if (key >= VK_F1 && key <= VK_F1 + 23)
        return Qt::Key_F1 + (key - VK_F1);
    switch (key) {
    case VK_BACK:
        return Qt::Key_Backspace;
    case VK_TAB:
        return Qt::Key_Tab;
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_ESCAPE:
        return Qt::Key_Escape;
    case VK_SPACE:
        return Qt::Key_Space;
    case VK_PRIOR:
        return Qt::Key_PageUp;
    case VK_NEXT:
        return Qt::Key_PageDown;
    case VK_END:
        return Qt::Key_End;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_UP:
        return Qt::Key_Up;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_INSERT:
        return Qt::Key_Insert;
    case VK_DELETE:
        return Qt::Key_Delete;
    default:
        return 0;
    }
}

// Red is in the lowest byte, the reverse of CSS order: 0xFF8000 becomes "#0080ff". Padding to two
// digits keeps small values from shortening the colour.
QString CssColour(TMenuColour colour) {
    const int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    return QStringLiteral("#%1%2%3")
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'));
}

QString CssGradient(const TAdvMenuOfficeStyler::TGradient& gradient) {
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
        .arg(CssColour(gradient.start), CssColour(gradient.end));
}

} // namespace

bool AutoCheck(const TMenuItem& item) {
    return item.property(kAutoCheck).toBool();
}
void SetAutoCheck(TMenuItem& item, bool on) {
    item.setProperty(kAutoCheck, on);
}
bool RadioItem(const TMenuItem& item) {
    return item.property(kRadioItem).toBool();
}
void SetRadioItem(TMenuItem& item, bool on) {
    item.setProperty(kRadioItem, on);
}
int GroupIndex(const TMenuItem& item) {
    return IntProperty(item, kGroupIndex);
}
void SetGroupIndex(TMenuItem& item, int group) {
    item.setProperty(kGroupIndex, group);
}
TShortCut MenuItemShortCut(const TMenuItem& item) {
    return TShortCut(IntProperty(item, kShortCut));
}
void SetMenuItemShortCut(TMenuItem& item, TShortCut shortcut) {
    item.setProperty(kShortCut, int(shortcut));
}

// The low byte is the virtual key and the higher bits are modifiers, so scCtrl with 'S' gives
// Ctrl+S. A key Qt lacks gives an empty sequence, even with modifiers set.
QKeySequence ShortCutToKeySequence(TShortCut shortcut) {
    const int key = QtKeyOf(uint8_t(shortcut & 0xFF));
    if (key == 0)
        return {};
    int combined = key;
    if (shortcut & scShift)
        combined |= Qt::SHIFT;
    if (shortcut & scCtrl)
        combined |= Qt::CTRL;
    if (shortcut & scAlt)
        combined |= Qt::ALT;
    return QKeySequence(combined);
}

// Checking a radio item unchecks the radio items of the same group under the same parent.
// Unchecking one leaves its siblings alone, so a group can end up with none checked.
void SetItemChecked(TMenuItem& item, bool checked) {
    item.SetChecked(checked);
    TMenuItem* parent = item.Parent();
    if (!checked || !RadioItem(item) || parent == nullptr)
        return;
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* sibling = parent->Items(i);
        if (sibling != &item && RadioItem(*sibling) && GroupIndex(*sibling) == GroupIndex(item))
            sibling->SetChecked(false);
    }
}

// The shared path for a click: a disabled item does nothing, and the check mark changes before
// Click, so the handler already sees the new state.
void ClickMenuItem(TMenuItem& item) {
    if (!item.Enabled())
        return;
    if (AutoCheck(item))
        SetItemChecked(item, RadioItem(item) ? true : !item.Checked());
    item.Click();
}

// Turns "&Save && E&xit" into "Save & Exit". A single "&" at the end is dropped too.
UnicodeString StripHotkey(std::u16string_view caption) {
    UnicodeString stripped;
    stripped.reserve(caption.size());
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&')
                stripped += u'&', ++i;
            continue;
        }
        stripped += caption[i];
    }
    return stripped;
}

namespace {

// Where the caption's own access-key marker points: the index of the
// marked character, or npos ("&&" stands for one "&" and marks nothing).
size_t MarkedKey(std::u16string_view caption) {
    // Stops one short of the end, so a trailing "&" marks nothing. In "A&&B&C" the pair is stepped
    // over and the answer is 5, the C.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return i + 1;
        ++i;
    }
    return std::u16string_view::npos;
}

// Keys are compared in lower case, as "S" and "s" are the same access key.
char16_t KeyOf(char16_t c) {
    return QChar(c).toLower().unicode();
}

bool CanBeKey(char16_t c) {
    return QChar(c).isLetterOrNumber();
}

// The first character the caption may be marked at that no other caption
// holds: a word's first letter first, then any letter or digit; npos when
// none is free. A "&" of the caption stands for itself and is skipped.
size_t FreeKey(std::u16string_view caption, const std::u16string& taken) {
    // The first pass tries word starts only, the second any position. With "s" taken, "Save As" is
    // marked at 5, the A, rather than at the "a" in "Save".
    for (const bool word_starts_only : {true, false})
        for (size_t i = 0; i < caption.size(); ++i) {
            const bool word_start = i == 0 || !CanBeKey(caption[i - 1]);
            if (caption[i] == u'&' || !CanBeKey(caption[i]) || (word_starts_only && !word_start))
                continue;
            if (taken.find(KeyOf(caption[i])) == std::u16string::npos)
                return i;
        }
    return std::u16string_view::npos;
}

} // namespace

// Gives the captions in their order, each unmarked one with a key of its own where one is free.
// "Save", "Save As", "&Open" become "&Save", "Save &As", "&Open". Captions that are marked already
// stay unchanged, even if two of them share a key, and so do those with no free key.
std::vector<UnicodeString> WithAccessKeys(const std::vector<UnicodeString>& captions) {
    // Keys the captions mark themselves are theirs whatever comes first.
    std::u16string taken;
    for (const UnicodeString& caption : captions)
        if (const size_t key = MarkedKey(caption); key != std::u16string_view::npos)
            taken += KeyOf(caption[key]);
    std::vector<UnicodeString> marked;
    marked.reserve(captions.size());
    for (const UnicodeString& caption : captions) {
        const size_t key = MarkedKey(caption) == std::u16string_view::npos ? FreeKey(caption, taken)
                                                                           : std::u16string_view::npos;
        if (key == std::u16string_view::npos) {
            marked.push_back(caption);
            continue;
        }
        // Recorded at once, so that later captions avoid this key.
        taken += KeyOf(caption[key]);
        marked.push_back(caption.substr(0, key) + u"&" + caption.substr(key));
    }
    return marked;
}

TPopupMenu::TPopupMenu(TComponent* owner) : TNonVisualComponent(owner), items_(new TMenuItem(this)) {}

TComponent* TPopupMenu::PopupComponent() const {
    return ComponentOf(popup_component_.data());
}

void TPopupMenu::Popup(QWidget* clicked, const QPoint& global) {
    // Set before OnPopup so that the handler can ask which control was clicked. The menu is built
    // after the handler, so changes it makes to captions, visibility or enabled state show this
    // time.
    popup_component_ = clicked;
    OnPopup(this);
    // On the heap and watched: a command may free the clicked control, and
    // the menu with it, before the menu's loop returns.
    QPointer<QMenu> menu = new QMenu(clicked);
    for (int i = 0; i < items_->Count(); ++i) {
        TMenuItem* item = items_->Items(i);
        if (!item->Visible())
            continue;
        if (item->IsLine()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromStdU16String(StripHotkey(item->Caption())));
        action->setEnabled(item->Enabled());
        // The item is held by plain pointer and has to exist until the menu closes. The connection
        // ends with the menu.
        QObject::connect(action, &QAction::triggered, menu, [item] { ClickMenuItem(*item); });
    }
    menu->exec(global);
    // If the menu went with its parent, the pointer is null and the delete does nothing. No member
    // is touched after exec, because this object may be gone as well.
    delete menu.data();
}

namespace {

// Kept as a child of the control, so that it goes with it; it watches the
// control's context-menu events.
class TPopupMenuLink : public QObject {
public:
    TPopupMenuLink(QWidget* control, TPopupMenu* menu) : QObject(control), control_(control), menu_(menu) {
        control->installEventFilter(this);
    }
    TPopupMenu* Menu() const { return menu_.data(); }
    void SetMenu(TPopupMenu* menu) { menu_ = menu; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // False lets the event go on to the control, which also happens once the menu has been
        // destroyed and the watched pointer is null.
        if (watched != control_ || event->type() != QEvent::ContextMenu || menu_.isNull())
            return false;
        menu_->Popup(control_, static_cast<QContextMenuEvent*>(event)->globalPos());
        // True consumes the event. No member is read after Popup, since a command may have freed
        // the control and this link with it.
        return true;
    }

private:
    QWidget* control_;
    QPointer<TPopupMenu> menu_;
};

TPopupMenuLink* LinkOf(QWidget* control) {
    // The link class has no Q_OBJECT macro, so it is found by dynamic_cast rather than
    // qobject_cast.
    for (QObject* child : control->children())
        if (auto* link = dynamic_cast<TPopupMenuLink*>(child))
            return link;
    return nullptr;
}

} // namespace

// A control keeps at most one link, which is reused when the menu changes; a second would be a
// second event filter. A null menu leaves an existing link idle, and creates none where there is
// none.
void SetControlPopupMenu(TControl& control, TPopupMenu* menu) {
    QWidget* widget = control.Widget();
    if (TPopupMenuLink* link = LinkOf(widget))
        link->SetMenu(menu);
    else if (menu != nullptr)
        new TPopupMenuLink(widget, menu);
}

// Null both when no menu was set and when the one set has since been destroyed.
TPopupMenu* ControlPopupMenu(TControl& control) {
    const TPopupMenuLink* link = LinkOf(control.Widget());
    return link != nullptr ? link->Menu() : nullptr;
}

// The gradients serve by position: 0 for the menu bar, 1 for separators, 2 for the selected item.
// The values go in through one arg call, which fills the markers in a single pass.
QString TAdvMenuOfficeStyler::StyleSheet() const {
    return QStringLiteral("QMenuBar { background: %1; }\n"
                          "QMenu { background-color: %2; }\n"
                          "QMenu::separator { background: %3; height: 1px; }\n"
                          "QMenu::item:selected, QMenuBar::item:selected { background: %4; }\n")
        .arg(CssGradient(gradients_[0]), CssColour(background_), CssGradient(gradients_[1]),
             CssGradient(gradients_[2]));
}

// Only stores the values; a caller has to fetch StyleSheet again and apply it for them to show.
// The style number does not affect that sheet.
void TAdvAppStyler::SetStyle(int style, TMenuColour background, TMenuColour text) {
    style_ = style;
    background_ = background;
    text_ = text;
}

QString TAdvAppStyler::StyleSheet() const {
    return QStringLiteral("QWidget { background-color: %1; color: %2; }\n")
        .arg(CssColour(background_), CssColour(text_));
}

} // namespace kn
