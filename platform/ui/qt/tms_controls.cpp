/*
 * Implements platform controls on top of Qt widgets. The spin edit, picture button and pager each
 * hold an inner Qt widget, pass settings on to it and turn its signals into their own events. The
 * status bar has no inner widget: it paints its panels itself and works out from the stored panel
 * widths which one the mouse is over. Pages report changes to their pager, which refreshes the
 * tab, and the pager can undo a page change that a handler refuses.
 */
#include "platform/ui/qt/tms_controls.h"

#include "platform/ui/qt/published_properties.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/qt/screen_and_mouse.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace kn {

namespace {

// Without a list, or with an index outside it such as -1, the result is an empty icon, which
// clears any picture shown before.
QIcon PictureOf(const TImageList* images, int index) {
    if (images == nullptr || index < 0 || index >= images->Count())
        return QIcon();
    return QIcon(QPixmap::fromImage(images->Image(index)));
}

// Initialising this constant registers the event type, so panel events can be set by name as
// published properties.
const bool kEventsRegistered = (RegisterMethodPropertyType<TPanelClickEvent>(), true);

} // namespace

// --- TAdvSpinEdit

TAdvSpinEdit::TAdvSpinEdit(TComponent* owner) : TCustomControl(owner), spin_(new QDoubleSpinBox(this)) {
    // The defaults are whole numbers from 0 to 100. The signal is connected last, so setting them
    // raises no change event.
    spin_->setDecimals(0);
    spin_->setRange(0, 100);
    SetInner(spin_);
    QObject::connect(spin_, &QDoubleSpinBox::valueChanged, this, [this] { on_change_(this); });
}

// The spin box rounds its value to the decimals it shows, so leaving sptFloat turns a value of
// 2.345 into 2.
void TAdvSpinEdit::SetSpinType(TAdvSpinType type) {
    spin_type_ = type;
    spin_->setDecimals(type == sptFloat ? 3 : 0);
}

// Rounds instead of cutting off, so 2.5 gives 3.
int TAdvSpinEdit::Value() const {
    return static_cast<int>(std::lround(spin_->value()));
}
// The spin box keeps the value within its range: with the default range 150 becomes 100. A value
// that changes raises the change event just as typing does.
void TAdvSpinEdit::SetValue(int value) {
    spin_->setValue(value);
}
double TAdvSpinEdit::FloatValue() const {
    return spin_->value();
}
void TAdvSpinEdit::SetFloatValue(double value) {
    spin_->setValue(value);
}
int TAdvSpinEdit::MinValue() const {
    return static_cast<int>(spin_->minimum());
}
// A minimum above the current maximum raises the maximum too, and a value below it moves up.
// SetMaxValue does the reverse, so the order of the two calls can matter.
void TAdvSpinEdit::SetMinValue(int value) {
    spin_->setMinimum(value);
}
int TAdvSpinEdit::MaxValue() const {
    return static_cast<int>(spin_->maximum());
}
void TAdvSpinEdit::SetMaxValue(int value) {
    spin_->setMaximum(value);
}
double TAdvSpinEdit::IncrementFloat() const {
    return spin_->singleStep();
}
void TAdvSpinEdit::SetIncrementFloat(double step) {
    spin_->setSingleStep(step);
}

// --- TPictureButtonControl

TPictureButtonControl::TPictureButtonControl(TComponent* owner)
    : TCustomControl(owner), button_(new QToolButton(this)) {
    // With Qt's default style a button that has an icon would hide its caption.
    button_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SetInner(button_);
    QObject::connect(button_, &QToolButton::clicked, this, [this] { Click(); });
}

UnicodeString TPictureButtonControl::Caption() const {
    return FromQString(button_->text());
}

void TPictureButtonControl::SetCaption(std::u16string_view caption) {
    button_->setText(ToQString(caption));
}

void TPictureButtonControl::SetImages(TImageList* images) {
    images_ = images;
    ShowPicture();
}

void TPictureButtonControl::SetImageIndex(int index) {
    image_index_ = index;
    ShowPicture();
}

// Both setters end here, so list and index may be set in either order. The icon is a copy: a
// picture changed later in the list shows only after another call. Without a list the icon size
// stays as it was.
void TPictureButtonControl::ShowPicture() {
    button_->setIcon(PictureOf(images_, image_index_));
    if (images_ != nullptr)
        button_->setIconSize(QSize(images_->Width(), images_->Height()));
}

// --- TAdvOfficePage and TAdvOfficePager

void TAdvOfficePage::SetCaption(std::u16string_view caption) {
    // A page that is not in a pager yet just keeps the caption, and AddAdvPage reads it later.
    caption_ = caption;
    if (TAdvOfficePager* pager = AdvOfficePager())
        pager->PageChanged(this);
}

void TAdvOfficePage::SetImageIndex(int index) {
    image_index_ = index;
    if (TAdvOfficePager* pager = AdvOfficePager())
        pager->PageChanged(this);
}

// Null while the page has no parent or one of another kind; the setters then have no tab to
// refresh.
TAdvOfficePager* TAdvOfficePage::AdvOfficePager() const {
    return dynamic_cast<TAdvOfficePager*>(Parent());
}

TAdvOfficePager::TAdvOfficePager(TComponent* owner) : TCustomControl(owner), tabs_(new QTabWidget(this)) {
    SetInner(tabs_);
    QObject::connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { CurrentChanged(index); });
}

// The inner tab widget is destroyed after this class's members. A currentChanged sent while its
// pages go could otherwise run CurrentChanged on members that no longer exist.
TAdvOfficePager::~TAdvOfficePager() {
    QObject::disconnect(tabs_, nullptr, this, nullptr);
}

// Qt has already switched tabs when this runs, so a refusal means switching back. With current_ at
// 0 and a refused move to 2, the tab is set to 0 again, and reverting_ keeps that second signal
// from asking the handler once more. When the last page goes, index is -1 and OnChange runs
// without OnChanging.
void TAdvOfficePager::CurrentChanged(int index) {
    if (reverting_ || index == current_)
        return;
    bool allow = true;
    // The first page added becomes current without a choice being made.
    if (current_ >= 0 && index >= 0)
        OnChanging(this, index, allow);
    if (!allow) {
        reverting_ = true;
        tabs_->setCurrentIndex(current_);
        reverting_ = false;
        return;
    }
    // Updated before OnChange, so a handler that switches pages again starts from the new index.
    current_ = index;
    OnChange(this);
}

void TAdvOfficePager::SetImages(TImageList* images) {
    images_ = images;
    for (int i = 0; i < AdvPageCount(); ++i)
        PageChanged(AdvPages(i));
}

// PageChanged has to follow addTab, because it finds the tab by its page and does nothing before
// that. Adding the first page makes it current, so OnChange can run before this returns.
void TAdvOfficePager::AddAdvPage(TAdvOfficePage* page) {
    page->SetParent(this);
    tabs_->addTab(page, ToQString(page->Caption()));
    PageChanged(page);
}

int TAdvOfficePager::AdvPageCount() const {
    return tabs_->count();
}

// Null for an index without a page.
TAdvOfficePage* TAdvOfficePager::AdvPages(int index) const {
    return qobject_cast<TAdvOfficePage*>(tabs_->widget(index));
}

int TAdvOfficePager::ActivePageIndex() const {
    return tabs_->currentIndex();
}

// An index outside the pages, -1 included, is ignored. A real change passes through
// CurrentChanged, so OnChanging can still refuse it.
void TAdvOfficePager::SetActivePageIndex(int index) {
    if (index >= 0 && index < AdvPageCount())
        tabs_->setCurrentIndex(index);
}

void TAdvOfficePager::PageChanged(TAdvOfficePage* page) {
    const int index = tabs_->indexOf(page);
    if (index < 0)
        return;
    tabs_->setTabText(index, ToQString(page->Caption()));
    tabs_->setTabIcon(index, PictureOf(images_, page->ImageIndex()));
}

// --- TAdvOfficeStatusBarControl

TAdvOfficeStatusBarControl::TAdvOfficeStatusBarControl(TComponent* owner)
    : TCustomControl(owner), bar_(0, Screen.PixelsPerInch()) {}

// Copies the width only when it differs from the last one copied, so a Width set directly on the
// bar lasts until the control is resized.
TAdvOfficeStatusBar& TAdvOfficeStatusBarControl::SyncedBar() const {
    // Read here rather than on resize events, which Qt holds back while the
    // control is hidden, as it is when a window sets up its bar.
    if (width() != synced_width_) {
        synced_width_ = width();
        bar_.Width = synced_width_;
    }
    return bar_;
}

void TAdvOfficeStatusBarControl::SetImages(TImageList* images) {
    images_ = images;
    update();
}

// A panel runs from its left edge up to, but not including, the next one's. With widths 48, 96 and
// 24, x = 48 gives 1, 167 gives 2 and 168 gives -1. A panel of width 0 is never hit.
int TAdvOfficeStatusBarControl::PanelAt(int x) const {
    int left = 0;
    for (int i = 0; i < bar_.PanelCount(); ++i) {
        const int width = bar_.Panels[size_t(i)].Width;
        if (x >= left && x < left + width)
            return i;
        left += width;
    }
    return -1;
}

// The index must name an existing panel. The left edge is summed as in PanelAt, so painting, tips
// and clicks agree on where a panel lies.
QRect TAdvOfficeStatusBarControl::PanelRect(int index) const {
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += bar_.Panels[size_t(i)].Width;
    return QRect(left, 0, bar_.Panels[size_t(index)].Width, height());
}

bool TAdvOfficeStatusBarControl::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && bar_.ShowHint) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int index = PanelAt(help->pos().x());
        if (index >= 0 && !bar_.Panels[size_t(index)].Hint.empty()) {
            // Passing the panel's rectangle lets Qt hide the tip once the mouse leaves that panel.
            QToolTip::showText(help->globalPos(), ToQString(bar_.Panels[size_t(index)].Hint), this,
                               PanelRect(index));
            return true;
        }
    }
    return TCustomControl::event(event);
}

// Remembers panel and button for the release to compare. Another button, or a press beyond the
// panels, leaves -1, so its release reports nothing.
void TAdvOfficeStatusBarControl::mousePressEvent(QMouseEvent* event) {
    const bool counts = event->button() == Qt::LeftButton || event->button() == Qt::RightButton;
    pressed_panel_ = counts ? PanelAt(event->position().toPoint().x()) : -1;
    pressed_button_ = counts ? event->button() : Qt::NoButton;
}

// A click needs the same button and the same panel as the press. The press is forgotten first,
// whatever the outcome: if the right button goes down while the left is held, releasing the left
// clears it, and neither release reports a click.
void TAdvOfficeStatusBarControl::mouseReleaseEvent(QMouseEvent* event) {
    const int pressed = pressed_panel_;
    pressed_panel_ = -1;
    if (event->button() != pressed_button_ || pressed < 0)
        return;
    if (PanelAt(event->position().toPoint().x()) != pressed)
        return;
    if (pressed_button_ == Qt::LeftButton)
        on_panel_click_(this, pressed);
    else
        on_panel_right_click_(this, pressed);
}

void TAdvOfficeStatusBarControl::mouseDoubleClickEvent(QMouseEvent* event) {
    // The release that follows is no click of its own.
    pressed_panel_ = -1;
    // A right double click has no event, but it has already cleared the press above, so its
    // release stays silent too.
    if (event->button() != Qt::LeftButton)
        return;
    const int panel = PanelAt(event->position().toPoint().x());
    if (panel >= 0)
        on_panel_dbl_click_(this, panel);
}

void TAdvOfficeStatusBarControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int i = 0; i < bar_.PanelCount(); ++i)
        PaintPanel(painter, i, PanelRect(i));
}

// Paints in layers, each over the one before: dark background, progress fill, picture, text.
void TAdvOfficeStatusBarControl::PaintPanel(QPainter& painter, int index, const QRect& rect) const {
    const TAdvOfficeStatusPanel& panel = bar_.Panels[size_t(index)];
    painter.setPen(palette().color(QPalette::WindowText));
    if (panel.AppearanceStyle == psDark) {
        painter.fillRect(rect, palette().color(QPalette::Highlight));
        painter.setPen(palette().color(QPalette::HighlightedText));
    }
    if (panel.Style == psProgress) {
        const int position = std::clamp(panel.ProgressPosition, 0, 100);
        // The colour has red in its lowest byte, then green, then blue, so 0x00FF00 becomes
        // QColor(0, 255, 0).
        const std::uint32_t colour = bar_.ProgressColour(position);
        // Multiplies before dividing, since position / 100 alone would be 0 for any value below
        // 100: 36 * 50 / 100 fills 18 pixels.
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width() * position / 100, rect.height()),
                         QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    }
    const bool has_image = images_ != nullptr && panel.ImageIndex >= 0 && panel.ImageIndex < images_->Count();
    if (has_image)
        painter.drawImage(rect.left() + 2, (rect.height() - images_->Height()) / 2,
                          images_->Image(panel.ImageIndex));
    const Qt::Alignment alignment = panel.Alignment == taCenter         ? Qt::AlignHCenter
                                    : panel.Alignment == taRightJustify ? Qt::AlignRight
                                                                        : Qt::AlignLeft;
    painter.drawText(TextRect(panel, rect), alignment | Qt::AlignVCenter, ToQString(ShownText(index)));
}

// Leaves 2 pixels before the text, or 2 on each side of a picture: in a panel starting at 72 with
// a 16-pixel picture the text starts at 92.
QRect TAdvOfficeStatusBarControl::TextRect(const TAdvOfficeStatusPanel& panel, const QRect& rect) const {
    int text_left = rect.left() + 2;
    if (images_ != nullptr && panel.ImageIndex >= 0 && panel.ImageIndex < images_->Count())
        text_left += images_->Width() + 2;
    // A panel running past the bar's end shows only the part on the bar.
    const int text_right = std::min(rect.right(), width() - 1);
    // right() is the last pixel inside, hence the + 1. A panel wholly past the bar's end gets
    // width 0 instead of a negative one.
    return QRect(text_left, rect.top(), std::max(text_right + 1 - text_left, 0), rect.height());
}

UnicodeString TAdvOfficeStatusBarControl::ShownText(int index) const {
    if (index < 0 || index >= bar_.PanelCount())
        return {};
    const TAdvOfficeStatusPanel& panel = bar_.Panels[size_t(index)];
    if (!panel.ElideMiddle)
        return panel.Text;
    // Uses the same rectangle as the painter, so the shortened text matches the room it is drawn
    // in.
    const int room = TextRect(panel, PanelRect(index)).width();
    return FromQString(fontMetrics().elidedText(ToQString(panel.Text), Qt::ElideMiddle, room));
}

// --- TAdvOfficePager tab check boxes

namespace {

// The tab bar is the only place the boxes are kept. Null means a bad index or a tab without a box.
QCheckBox* TabCheckBox(QTabWidget* tabs, int index) {
    if (index < 0 || index >= tabs->count())
        return nullptr;
    return qobject_cast<QCheckBox*>(tabs->tabBar()->tabButton(index, QTabBar::LeftSide));
}

} // namespace

void TAdvOfficePager::SetTabCheckBox(int index, bool shown) {
    // Asking for the state a tab already has changes nothing, so an existing box keeps its check
    // mark.
    if (index < 0 || index >= tabs_->count() || (TabCheckBox(tabs_, index) != nullptr) == shown)
        return;
    if (!shown) {
        QWidget* box = tabs_->tabBar()->tabButton(index, QTabBar::LeftSide);
        // The tab bar merely hides a widget it lets go of, so the box is deleted here.
        tabs_->tabBar()->setTabButton(index, QTabBar::LeftSide, nullptr);
        delete box;
        return;
    }
    // A new box starts unchecked, so hiding and showing it again loses its mark.
    auto* box = new QCheckBox(tabs_->tabBar());
    QWidget* page = tabs_->widget(index);
    // By page, not by index, so the box still names its page when tabs move.
    QObject::connect(box, &QCheckBox::clicked, this, [this, page] {
        // The page pointer is only looked up, never followed; a page no longer in the tabs gives
        // -1 and no event.
        const int at = tabs_->indexOf(page);
        if (at >= 0)
            OnTabCheckBoxClick(this, at);
    });
    tabs_->tabBar()->setTabButton(index, QTabBar::LeftSide, box);
}

// False also when the tab has no box.
bool TAdvOfficePager::TabChecked(int index) const {
    const QCheckBox* box = TabCheckBox(tabs_, index);
    return box != nullptr && box->isChecked();
}

// Raises no OnTabCheckBoxClick, because the box's clicked signal does not follow setChecked.
void TAdvOfficePager::SetTabChecked(int index, bool checked) {
    if (QCheckBox* box = TabCheckBox(tabs_, index))
        box->setChecked(checked);
}

// Acts like a user's click: the mark toggles and OnTabCheckBoxClick runs.
void TAdvOfficePager::ClickTabCheckBox(int index) {
    if (QCheckBox* box = TabCheckBox(tabs_, index))
        box->click();
}

} // namespace kn
