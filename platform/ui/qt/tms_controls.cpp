#include "platform/ui/qt/tms_controls.h"

#include "platform/ui/qt/qt_text.h"

#include <QDoubleSpinBox>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QToolButton>
#include <cmath>

namespace kn {

namespace {

QIcon PictureOf(const TImageList* images, int index) {
    if (images == nullptr || index < 0 || index >= images->Count())
        return QIcon();
    return QIcon(QPixmap::fromImage(images->Image(index)));
}

} // namespace

// --- TAdvSpinEdit

TAdvSpinEdit::TAdvSpinEdit(TComponent* owner) : TCustomControl(owner), spin_(new QDoubleSpinBox(this)) {
    spin_->setDecimals(0);
    spin_->setRange(0, 100);
    SetInner(spin_);
    QObject::connect(spin_, &QDoubleSpinBox::valueChanged, this, [this] { on_change_(this); });
}

void TAdvSpinEdit::SetSpinType(TAdvSpinType type) {
    spin_type_ = type;
    spin_->setDecimals(type == sptFloat ? 3 : 0);
}

int TAdvSpinEdit::Value() const {
    return static_cast<int>(std::lround(spin_->value()));
}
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
void TAdvSpinEdit::SetMinValue(int value) {
    spin_->setMinimum(value);
}
int TAdvSpinEdit::MaxValue() const {
    return static_cast<int>(spin_->maximum());
}
void TAdvSpinEdit::SetMaxValue(int value) {
    spin_->setMaximum(value);
}

// --- TPictureButtonControl

TPictureButtonControl::TPictureButtonControl(TComponent* owner)
    : TCustomControl(owner), button_(new QToolButton(this)) {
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

void TPictureButtonControl::ShowPicture() {
    button_->setIcon(PictureOf(images_, image_index_));
    if (images_ != nullptr)
        button_->setIconSize(QSize(images_->Width(), images_->Height()));
}

// --- TAdvOfficePage and TAdvOfficePager

void TAdvOfficePage::SetCaption(std::u16string_view caption) {
    caption_ = caption;
    if (TAdvOfficePager* pager = AdvOfficePager())
        pager->PageChanged(this);
}

void TAdvOfficePage::SetImageIndex(int index) {
    image_index_ = index;
    if (TAdvOfficePager* pager = AdvOfficePager())
        pager->PageChanged(this);
}

TAdvOfficePager* TAdvOfficePage::AdvOfficePager() const {
    return dynamic_cast<TAdvOfficePager*>(Parent());
}

TAdvOfficePager::TAdvOfficePager(TComponent* owner) : TCustomControl(owner), tabs_(new QTabWidget(this)) {
    SetInner(tabs_);
}

void TAdvOfficePager::SetImages(TImageList* images) {
    images_ = images;
    for (int i = 0; i < AdvPageCount(); ++i)
        PageChanged(AdvPages(i));
}

void TAdvOfficePager::AddAdvPage(TAdvOfficePage* page) {
    page->SetParent(this);
    tabs_->addTab(page, ToQString(page->Caption()));
    PageChanged(page);
}

int TAdvOfficePager::AdvPageCount() const {
    return tabs_->count();
}

TAdvOfficePage* TAdvOfficePager::AdvPages(int index) const {
    return qobject_cast<TAdvOfficePage*>(tabs_->widget(index));
}

int TAdvOfficePager::ActivePageIndex() const {
    return tabs_->currentIndex();
}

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

void TAdvOfficeStatusBarControl::SetImages(TImageList* images) {
    images_ = images;
    update();
}

void TAdvOfficeStatusBarControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    int x = 0;
    for (const TAdvOfficeStatusPanel& panel : bar_.Panels) {
        const int width = bar_.DimensionScaledForDPI(panel.Width);
        int text_left = x + 2;
        if (images_ != nullptr && panel.ImageIndex >= 0 && panel.ImageIndex < images_->Count()) {
            painter.drawImage(text_left, (height() - images_->Height()) / 2,
                              images_->Image(panel.ImageIndex));
            text_left += images_->Width() + 2;
        }
        painter.drawText(QRect(text_left, 0, x + width - text_left, height()), Qt::AlignVCenter,
                         ToQString(panel.Text));
        x += width;
    }
}

} // namespace kn
