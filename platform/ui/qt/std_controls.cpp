/*
 * Standard controls over Qt widgets, and a draw grid that does its own layout, painting and input.
 * The list-like controls keep their texts in a string list whose callback rebuilds the widget;
 * user input comes back through Qt signals into the control's fields and then to its event. Flags
 * set around a change made by code keep it from echoing back as user input. In the grid, the view
 * forwards Qt's events, the grid changes its state, clamps the scroll position, sets the scroll
 * bars and asks for a repaint, and the paint draws the visible cells into an image first.
 */
#include "platform/ui/qt/std_controls.h"

#include "platform/rtl/shortcut.h"
#include "platform/ui/qt/forms.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/qt/window_yield.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <deque>
#include <map>
#include <utility>

namespace kn {

namespace {

// The break goes between lines only: an empty list gives an empty text, and a last line that is
// empty shows as a trailing break.
UnicodeString JoinLines(const TStringList& lines, std::u16string_view line_break) {
    UnicodeString text;
    for (int i = 0; i < lines.Count(); ++i) {
        if (i > 0)
            text += line_break;
        text += lines[i];
    }
    return text;
}

} // namespace

// --- TItemsStrings

int TItemsStrings::AddObject(UnicodeString s, void* object) {
    const int index = TStringList::AddObject(std::move(s), object);
    // Reported after the base class has done its work, because the callback reads the items back
    // to rebuild the widget.
    Changed();
    return index;
}

void TItemsStrings::InsertObject(int index, UnicodeString s, void* object) {
    TStringList::InsertObject(index, std::move(s), object);
    Changed();
}

void TItemsStrings::Delete(int index) {
    TStringList::Delete(index);
    Changed();
}

void TItemsStrings::Clear() {
    TStringList::Clear();
    Changed();
}

void TItemsStrings::SetText(std::u16string_view text) {
    // New text means new items: report the emptied list first, so that what
    // the control kept for the old items (ticks) does not pass to new ones.
    TStringList::Clear();
    Changed();
    // Setting the text adds line by line: report once at the end.
    auto changed = std::move(changed_);
    // A moved-from std::function may hold anything, so it is emptied explicitly; Changed then
    // stays silent while the lines are added.
    changed_ = nullptr;
    TStringList::SetText(text);
    changed_ = std::move(changed);
    Changed();
}

void TItemsStrings::CustomSort(TStringListSortCompare compare) {
    TStringList::CustomSort(compare);
    Changed();
}

void TItemsStrings::Changed() const {
    if (changed_)
        changed_();
}

// --- TTextControl

namespace {

// A line editor that, unless told to hide it, keeps its selection when the
// focus goes elsewhere (Qt drops it).
class SelectionKeepingLineEdit : public QLineEdit {
public:
    SelectionKeepingLineEdit(QWidget* parent, const bool& hide_selection)
        : QLineEdit(parent), hide_selection_(hide_selection) {}

protected:
    void focusOutEvent(QFocusEvent* event) override {
        // Read before the base class runs, as it may drop the selection. The start is -1 when
        // nothing is selected, and then nothing is restored.
        const int start = selectionStart();
        const int length = static_cast<int>(selectedText().size());
        QLineEdit::focusOutEvent(event);
        if (!hide_selection_ && start >= 0)
            setSelection(start, length);
    }

private:
    // A reference to the control's own setting, so that a later change of it counts at the next
    // loss of focus without the editor being told.
    const bool& hide_selection_;
};

} // namespace

// One of memo_ and line_ is made, according to multi_line; the other methods test these pointers
// for null to choose their branch.
TTextControl::TTextControl(TComponent* owner, bool multi_line)
    : TCustomControl(owner), lines_([this] { LinesChanged(); }) {
    if (multi_line) {
        memo_ = new QPlainTextEdit(this);
        SetInner(memo_);
        QObject::connect(memo_, &QPlainTextEdit::textChanged, this, [this] { TextEdited(); });
    } else {
        line_ = new SelectionKeepingLineEdit(this, hide_selection_);
        SetInner(line_);
        QObject::connect(line_, &QLineEdit::textChanged, this, [this] { TextEdited(); });
    }
}

// A memo answers from lines_, which TextEdited and LinesChanged keep in step with the widget. The
// lines are joined with CR LF here, while the widget is fed with LF alone.
UnicodeString TTextControl::Text() const {
    if (line_ != nullptr)
        return FromQString(line_->text());
    return JoinLines(lines_, u"\r\n");
}

// The line editor answers with textChanged, which leads through TextEdited to the change event.
// For a memo, lines_ reports twice, first emptied and then filled, so the change event comes
// twice.
void TTextControl::SetText(std::u16string_view text) {
    if (line_ != nullptr)
        line_->setText(ToQString(text));
    else
        lines_.SetText(text);
}

void TTextControl::SetReadOnly(bool on) {
    read_only_ = on;
    if (line_ != nullptr)
        line_->setReadOnly(on);
    else
        memo_->setReadOnly(on);
}

int TTextControl::SelStart() const {
    if (line_ == nullptr)
        return 0;
    // Without a selection Qt's selectionStart is -1, so the caret's position is given as the place
    // of an empty selection.
    return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
}

int TTextControl::SelLength() const {
    return line_ != nullptr ? static_cast<int>(line_->selectedText().size()) : 0;
}

void TTextControl::SetSelection(int start, int length) {
    if (line_ == nullptr)
        return;
    const int size = static_cast<int>(line_->text().size());
    // The start is held first because the limit of the length depends on it: in a text of 10
    // characters, SetSelection(8, 5) selects the 2 characters from 8 on.
    start = std::clamp(start, 0, size);
    length = std::clamp(length, 0, size - start);
    line_->setSelection(start, length);
}

UnicodeString TTextControl::SelText() const {
    return line_ != nullptr ? FromQString(line_->selectedText()) : UnicodeString();
}

// QLineEdit::insert puts the text in place of the selection, or at the caret when nothing is
// selected.
void TTextControl::SetSelText(std::u16string_view text) {
    if (line_ != nullptr)
        line_->insert(ToQString(text));
}

void TTextControl::SetMaskChar(char16_t c) {
    // The character is only stored: the editor shows the style's own password sign for a value
    // other than 0, whichever it is.
    mask_char_ = c;
    if (line_ != nullptr)
        line_->setEchoMode(c == 0 ? QLineEdit::Normal : QLineEdit::Password);
}

// Carries a change of lines_ made by code to the memo. With updating_ on, the textChanged signal
// of setPlainText returns at once in TextEdited instead of splitting the text into lines_ again,
// and the event is raised here. For a line editor there is no memo and nothing happens.
void TTextControl::LinesChanged() {
    if (updating_ || memo_ == nullptr)
        return;
    updating_ = true;
    memo_->setPlainText(ToQString(JoinLines(lines_, u"\n")));
    updating_ = false;
    on_change_(this);
}

// Carries a change of the widget's text to the control. A memo's whole text is split into lines_
// again with updating_ on, so that the reports of lines_.SetText stop in LinesChanged; without it
// the memo would be filled anew while the user types, and the caret would be lost.
void TTextControl::TextEdited() {
    if (updating_)
        return;
    if (memo_ != nullptr) {
        updating_ = true;
        lines_.SetText(FromQString(memo_->toPlainText()));
        updating_ = false;
    }
    on_change_(this);
}

// --- TTwoStateControl

TTwoStateControl::TTwoStateControl(TComponent* owner, bool radio) : TCustomControl(owner), radio_(radio) {
    if (radio)
        button_ = new QRadioButton(this);
    else
        button_ = new QCheckBox(this);
    // Qt would refuse to untick a lone radio button; the siblings are
    // unticked here instead.
    button_->setAutoExclusive(false);
    SetInner(button_);
    QObject::connect(button_, &QAbstractButton::toggled, this, [this](bool checked) { Toggled(checked); });
}

bool TTwoStateControl::Checked() const {
    return button_->isChecked();
}

void TTwoStateControl::SetChecked(bool checked) {
    button_->setChecked(checked);
}

// Runs on each real change of state, from a click or from SetChecked. Ticking a radio button
// unticks the radio siblings under the same parent; a sibling that was ticked passes through its
// own Toggled with false, so its click event comes before the one of the button now ticked. Check
// boxes are left alone.
void TTwoStateControl::Toggled(bool checked) {
    if (radio_ && checked && Parent() != nullptr)
        for (int i = 0; i < Parent()->ControlCount(); ++i) {
            auto* sibling = dynamic_cast<TTwoStateControl*>(Parent()->Controls(i));
            if (sibling != nullptr && sibling != this && sibling->radio_)
                sibling->SetChecked(false);
        }
    on_click_(this);
}

UnicodeString TTwoStateControl::Caption() const {
    return FromQString(button_->text());
}

void TTwoStateControl::SetCaption(std::u16string_view caption) {
    button_->setText(ToQString(caption));
}

// --- TItemGroupControl

TItemGroupControl::TItemGroupControl(TComponent* owner, bool radio)
    : TCustomControl(owner), radio_(radio), box_(new QGroupBox(this)), layout_(new QVBoxLayout(box_)),
      buttons_(new QButtonGroup(this)), items_([this] { Rebuild(); }) {
    SetInner(box_);
    buttons_->setExclusive(radio);
    // idClicked comes with a click but not with setChecked, so Rebuild and the setters below can
    // change buttons without raising the click event.
    QObject::connect(buttons_, &QButtonGroup::idClicked, this, [this](int id) { ButtonClicked(id); });
}

UnicodeString TItemGroupControl::Caption() const {
    return FromQString(box_->title());
}

void TItemGroupControl::SetCaption(std::u16string_view caption) {
    box_->setTitle(ToQString(caption));
}

// Makes the buttons anew after a change of the items. A button's id is its item's position, and
// that is what ties it to item_index_ and checked_.
void TItemGroupControl::Rebuild() {
    // buttons() returns a list by value, so taking buttons out of the group does not disturb the
    // loop. A deleted button leaves the layout by itself.
    for (QAbstractButton* button : buttons_->buttons()) {
        buttons_->removeButton(button);
        delete button;
    }
    // Positions that remain keep their tick and added ones start unticked. From here on checked_
    // has one entry per item, which ButtonClicked relies on.
    checked_.resize(static_cast<size_t>(items_.Count()), false);
    if (item_index_ >= items_.Count())
        item_index_ = -1;
    for (int i = 0; i < items_.Count(); ++i) {
        QAbstractButton* button = radio_
                                      ? static_cast<QAbstractButton*>(new QRadioButton(ToQString(items_[i])))
                                      : static_cast<QAbstractButton*>(new QCheckBox(ToQString(items_[i])));
        button->setChecked(radio_ ? i == item_index_ : checked_[static_cast<size_t>(i)]);
        layout_->addWidget(button);
        buttons_->addButton(button, i);
    }
}

void TItemGroupControl::SetItemIndex(int index) {
    // An index outside the items is stored as -1, meaning none chosen.
    item_index_ = index >= 0 && index < items_.Count() ? index : -1;
    if (!radio_)
        return;
    if (item_index_ >= 0) {
        buttons_->button(item_index_)->setChecked(true);
    } else if (QAbstractButton* chosen = buttons_->checkedButton()) {
        // An exclusive group refuses to untick its chosen button, so exclusiveness is lifted for
        // that one call.
        buttons_->setExclusive(false);
        chosen->setChecked(false);
        buttons_->setExclusive(true);
    }
}

bool TItemGroupControl::ItemChecked(int index) const {
    return index >= 0 && index < static_cast<int>(checked_.size()) && checked_[static_cast<size_t>(index)];
}

void TItemGroupControl::SetItemChecked(int index, bool checked) {
    if (index < 0 || index >= static_cast<int>(checked_.size()))
        return;
    checked_[static_cast<size_t>(index)] = checked;
    if (!radio_)
        buttons_->button(index)->setChecked(checked);
}

// Qt has already changed the button when this runs. The new state is stored before the event, so
// that a handler asking the control reads the new one.
void TItemGroupControl::ButtonClicked(int id) {
    if (radio_)
        item_index_ = id;
    else
        checked_[static_cast<size_t>(id)] = buttons_->button(id)->isChecked();
    on_click_(this);
}

// --- TCustomListBox

TCustomListBox::TCustomListBox(TComponent* owner)
    : TCustomControl(owner), list_(new QListWidget(this)), items_([this] { Rebuild(); }) {
    SetInner(list_);
    QObject::connect(list_, &QListWidget::itemClicked, this, [this] { on_click_(this); });
}

void TCustomListBox::Rebuild() {
    list_->clear();
    for (int i = 0; i < items_.Count(); ++i)
        list_->addItem(ToQString(items_[i]));
}

int TCustomListBox::ItemIndex() const {
    return list_->currentRow();
}

void TCustomListBox::SetItemIndex(int index) {
    // Against the rows shown, which a virtual list has without stored items.
    list_->setCurrentRow(index >= 0 && index < list_->count() ? index : -1);
}

void TCustomListBox::SetItemHeight(int height) {
    item_height_ = height;
}

void TCheckListBox::Rebuild() {
    // A tick belongs to its item: items added, inserted, deleted or sorted
    // keep theirs. The rows are made anew, so each old row's tick is handed
    // to the new row of the same text and object (in order, for repeats).
    std::map<std::pair<QString, quintptr>, std::deque<Qt::CheckState>> ticks;
    // The old rows are read while they still exist, as the base class's Rebuild clears them.
    // Items() already holds the new list by now, so text and object must come from the rows.
    for (int i = 0; i < List()->count(); ++i) {
        const QListWidgetItem* item = List()->item(i);
        ticks[{item->text(), item->data(Qt::UserRole).value<quintptr>()}].push_back(item->checkState());
    }
    TCustomListBox::Rebuild();
    for (int i = 0; i < List()->count(); ++i) {
        QListWidgetItem* item = List()->item(i);
        const auto object =
            i < Items().Count() ? reinterpret_cast<quintptr>(Items().Objects(i)) : quintptr{0};
        // Kept on the row so that the next rebuild can tell apart items with the same text but
        // different objects.
        item->setData(Qt::UserRole, QVariant::fromValue(object));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A pair not seen before gets an empty queue here. With old rows "a" ticked and "a"
        // unticked and a third "a" added at the end, the first takes the tick, the second takes
        // the unticked state, and the third finds the queue empty and starts unticked.
        std::deque<Qt::CheckState>& kept = ticks[{item->text(), object}];
        item->setCheckState(kept.empty() ? Qt::Unchecked : kept.front());
        if (!kept.empty())
            kept.pop_front();
    }
}

bool TCheckListBox::Checked(int index) const {
    if (index < 0 || index >= List()->count())
        return false;
    return List()->item(index)->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int index, bool checked) {
    if (index >= 0 && index < List()->count())
        List()->item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// --- TComboControl

TComboControl::TComboControl(TComponent* owner)
    : TCustomControl(owner), combo_(new QComboBox(this)), items_([this] { Rebuild(); }) {
    combo_->setEditable(true);
    // New texts go into the list only when the suite's code puts them there.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    SetInner(combo_);
    // activated and textEdited are sent for what the user does, not for setCurrentIndex or
    // setEditText, so the setters below raise no change event.
    QObject::connect(combo_, &QComboBox::activated, this, [this](int index) { Chosen(index); });
    QObject::connect(combo_->lineEdit(), &QLineEdit::textEdited, this,
                     [this](const QString& t) { Typed(t); });
}

void TComboControl::Rebuild() {
    // Clearing the box wipes the edit line, so its text is saved and put back last: choosing an
    // index also writes that item's text to the edit line and would cover a text the user has
    // typed.
    const QString text = combo_->currentText();
    updating_ = true;
    combo_->clear();
    for (int i = 0; i < items_.Count(); ++i)
        combo_->addItem(ToQString(items_[i]));
    if (item_index_ >= items_.Count())
        item_index_ = -1;
    combo_->setCurrentIndex(item_index_);
    combo_->setEditText(text);
    updating_ = false;
}

void TComboControl::SetItemIndex(int index) {
    // An index outside the items becomes -1, and the edit line is emptied with it.
    item_index_ = index >= 0 && index < items_.Count() ? index : -1;
    updating_ = true;
    combo_->setCurrentIndex(item_index_);
    combo_->setEditText(item_index_ >= 0 ? ToQString(items_[item_index_]) : QString());
    updating_ = false;
}

UnicodeString TComboControl::Text() const {
    return FromQString(combo_->currentText());
}

void TComboControl::SetText(std::u16string_view text) {
    updating_ = true;
    // The index follows the text, so a text that is among the items chooses its item as well. The
    // edit text is set after the index because setCurrentIndex writes to the edit line too.
    item_index_ = items_.IndexOf(text);
    combo_->setCurrentIndex(item_index_);
    combo_->setEditText(ToQString(text));
    updating_ = false;
}

void TComboControl::Chosen(int index) {
    if (updating_)
        return;
    item_index_ = index;
    on_change_(this);
}

void TComboControl::Typed(const QString&) {
    if (updating_)
        return;
    // Typing lets go of the chosen item, even when the typed text equals one; only SetText looks a
    // text up among the items.
    item_index_ = -1;
    on_change_(this);
}

// --- TButton

TButton::TButton(TComponent* owner) : TCustomControl(owner), button_(new QPushButton(this)) {
    SetInner(button_);
    // Return goes on to the form, which presses its default button; Space
    // presses the button that has the focus.
    button_->setAutoDefault(false);
    QObject::connect(button_, &QPushButton::clicked, this, [this] { Click(); });
}

void TButton::SetDefault(bool is_default) {
    default_ = is_default;
    // Drawn as the default button; the press itself is the form's.
    button_->setDefault(is_default);
}

UnicodeString TButton::Caption() const {
    return FromQString(button_->text());
}

void TButton::SetCaption(std::u16string_view caption) {
    button_->setText(ToQString(caption));
}

// The modal result is read after the handler has run, so the handler can still set it, or clear it
// to 0 and so keep the form from being given a result.
void TButton::Click() {
    on_click_(this);
    if (modal_result_ != 0)
        if (TForm* form = GetParentForm(this))
            form->SetModalResult(modal_result_);
}

// --- TToolBar

void TToolBar::SetImages(TImageList* images) {
    images_ = images;
}

// --- TMenuItem and TMainMenu

TMenuItem::~TMenuItem() {
    // The item owns its children. Each is taken off the list and loses its parent before it is
    // deleted, so that its own destructor does not call Remove on this item during the loop.
    while (!items_.empty()) {
        TMenuItem* last = items_.back();
        items_.pop_back();
        last->parent_ = nullptr;
        delete last;
    }
    // An item deleted directly leaves its parent's list here, so the parent keeps no pointer to
    // it.
    if (parent_ != nullptr)
        parent_->Remove(this);
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("Menu index out of bounds");
    return items_[static_cast<size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item) {
    // An item has one parent at a time and leaves the old one first. Adding it again to the same
    // menu moves it to the end.
    if (item->parent_ != nullptr)
        item->parent_->Remove(item);
    items_.push_back(item);
    item->parent_ = this;
}

// Only unlinks: the item lives on without a parent, and whoever removed it has to delete it or add
// it elsewhere. An item that is not in this list is left as it is.
void TMenuItem::Remove(TMenuItem* item) {
    const auto found = std::find(items_.begin(), items_.end(), item);
    if (found == items_.end())
        return;
    items_.erase(found);
    item->parent_ = nullptr;
}

TMainMenu::TMainMenu(TComponent* owner) : TNonVisualComponent(owner), items_(new TMenuItem(this)) {}

// --- TCustomDrawGrid

// A grid's scroll bar keeps its painted groove. The style shades the groove
// down its whole length, which costs more than a screenful of short cells,
// and between two scroll steps only the thumb moves. The groove is painted
// again whenever something it is drawn from changes; while the mouse is on
// the bar or a button is down, the bar paints itself as usual, since it
// then shows which part is hovered or pressed.
class TGridScrollBar : public QScrollBar {
public:
    explicit TGridScrollBar(Qt::Orientation orientation) : QScrollBar(orientation) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        if (underMouse() || isSliderDown() || QGuiApplication::mouseButtons() != Qt::NoButton) {
            QScrollBar::paintEvent(event);
            return;
        }
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.activeSubControls = QStyle::SC_None;
        option.subControls = QStyle::SC_ScrollBarGroove;
        const qreal ratio = devicePixelRatioF();
        // What the groove's look depends on; a difference in one field paints it again. The
        // slider's value is not among them, and that is what lets a scroll step reuse the image.
        const TGrooveKey key{option.rect,
                             static_cast<int>(option.state),
                             option.orientation,
                             option.direction,
                             option.palette.cacheKey(),
                             ratio,
                             option.minimum == option.maximum,
                             style()};
        if (groove_.isNull() || !(key == groove_key_)) {
            // The image is sized in device pixels and given the ratio, so that drawing goes on in
            // logical ones: a bar of 16 by 400 at ratio 1.5 gets an image of 24 by 600.
            groove_ = QImage(option.rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
            groove_.setDevicePixelRatio(ratio);
            groove_.fill(Qt::transparent);
            QPainter groove_painter(&groove_);
            groove_painter.translate(-option.rect.topLeft());
            style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &groove_painter, this);
            groove_key_ = key;
        }
        QPainter painter(this);
        painter.drawImage(option.rect.topLeft(), groove_);
        // The thumb and the other parts are painted each time, over the kept groove.
        option.subControls =
            QStyle::SubControls(QStyle::SC_All) & ~QStyle::SubControls(QStyle::SC_ScrollBarGroove);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
    }

private:
    struct TGrooveKey {
        QRect rect;
        int state = 0;
        Qt::Orientation orientation = Qt::Vertical;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        qint64 palette = 0;
        qreal ratio = 1;
        bool empty_range = false;
        const QStyle* style = nullptr;
        bool operator==(const TGrooveKey&) const = default;
    };
    QImage groove_;
    TGrooveKey groove_key_;
};

// The scroll area the grid's cells are painted in: its viewport is the
// grid's client area, its scroll bars move the top row and the left column.
class TDrawGridView : public QAbstractScrollArea {
public:
    explicit TDrawGridView(TCustomDrawGrid* grid) : QAbstractScrollArea(grid), grid_(grid) {
        setVerticalScrollBar(new TGridScrollBar(Qt::Vertical));
        setHorizontalScrollBar(new TGridScrollBar(Qt::Horizontal));
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::StrongFocus);
        // Moves are wanted with no button down as well, since the grid's OnMouseMove hears of
        // those too.
        viewport()->setMouseTracking(true);
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            if (!syncing_)
                grid_->SetTopRow(value);
        });
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            if (!syncing_)
                grid_->SetLeftCol(value);
        });
    }

    // Called by the grid once its own position is settled. syncing_ keeps the valueChanged signals
    // of these calls from coming back as SetTopRow or SetLeftCol while only part of the values is
    // in. Each range is set before its value because Qt holds the value to the range in force.
    void SetRanges(int v_min, int v_max, int v_value, int v_page, int h_min, int h_max, int h_value) {
        syncing_ = true;
        verticalScrollBar()->setRange(v_min, std::max(v_min, v_max));
        verticalScrollBar()->setPageStep(std::max(1, v_page));
        verticalScrollBar()->setValue(v_value);
        horizontalScrollBar()->setRange(h_min, std::max(h_min, h_max));
        horizontalScrollBar()->setValue(h_value);
        syncing_ = false;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QSize size = viewport()->size();
        if (size.isEmpty())
            return;
        // Allocated again only for a new size. The old contents do not matter, as PaintCells fills
        // the whole image before it draws the cells.
        if (buffer_.size() != size)
            buffer_ = QImage(size, QImage::Format_RGB32);
        {
            // Long cells may yield; nothing runs inside the paint.
            TWindowPaintScope painting;
            grid_->PaintCells(buffer_);
        }
        QPainter painter(viewport());
        painter.drawImage(0, 0, buffer_);
    }
    void resizeEvent(QResizeEvent* event) override {
        QAbstractScrollArea::resizeEvent(event);
        // A larger view shows more rows and columns, so the old position may now lie past the last
        // one allowed. It is clamped before the bars take it over; OnTopLeftChanged is not raised
        // on this path.
        grid_->ClampTopLeft();
        grid_->UpdateScrollBars();
    }
    void mousePressEvent(QMouseEvent* event) override {
        grid_->MouseDownAt(ButtonOf(event->button()), ShiftOf(event->modifiers(), event->buttons()),
                           event->position().toPoint().x(), event->position().toPoint().y());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        grid_->MouseMoveAt(ShiftOf(event->modifiers(), event->buttons()), event->position().toPoint().x(),
                           event->position().toPoint().y());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        grid_->MouseUpAt(ButtonOf(event->button()), ShiftOf(event->modifiers(), event->buttons()),
                         event->position().toPoint().x(), event->position().toPoint().y());
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        grid_->DoubleClickAt(event->position().toPoint().x(), event->position().toPoint().y());
    }
    void wheelEvent(QWheelEvent* event) override {
        // Qt counts 120 to a notch, positive when the wheel turns away from the user. The sign is
        // turned so that positive means down: -240 gives 2.
        const int notches = -event->angleDelta().y() / 120;
        if (notches != 0)
            grid_->WheelAt(notches, ShiftOf(event->modifiers(), event->buttons()));
        event->accept();
    }
    void keyPressEvent(QKeyEvent* event) override {
        uint16_t key = KeyOf(event->key());
        // Digits of the keypad get codes of their own: its 7 becomes VK_NUMPAD0 + 7, while the 7
        // of the main keys stays '7'.
        if (key >= '0' && key <= '9' && event->modifiers().testFlag(Qt::KeypadModifier))
            key = static_cast<uint16_t>(VK_NUMPAD0 + (key - '0'));
        // A key without a code here goes to Qt's own handling; the others end at the grid.
        if (key == 0) {
            QAbstractScrollArea::keyPressEvent(event);
            return;
        }
        grid_->KeyDownWith(key, ShiftOf(event->modifiers(), Qt::NoButton));
    }
    bool viewportEvent(QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            int col = -1;
            int row = -1;
            grid_->MouseToCell(help->pos().x(), help->pos().y(), col, row);
            TRect rect = grid_->CellRect(col, row);
            // Over no cell col and row are -1 and the hint is not asked for. CellHint gets the
            // rectangle by reference and may change it; the tip then stays up while the mouse is
            // inside that rectangle.
            const UnicodeString hint =
                col >= 0 && row >= 0 ? grid_->CellHint(col, row, rect) : UnicodeString();
            if (hint.empty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), ToQString(hint), viewport(),
                                   QRect(rect.Left, rect.Top, rect.Width(), rect.Height()));
            return true;
        }
        return QAbstractScrollArea::viewportEvent(event);
    }

private:
    static TMouseButton ButtonOf(Qt::MouseButton button) {
        return button == Qt::RightButton ? mbRight : button == Qt::MiddleButton ? mbMiddle : mbLeft;
    }
    // The buttons are those still held, so on a release the flag of the released button is already
    // gone. Key presses pass no buttons at all.
    static TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
        TShiftState shift = 0;
        if (modifiers & Qt::ShiftModifier)
            shift |= ssShift;
        if (modifiers & Qt::ControlModifier)
            shift |= ssCtrl;
        if (modifiers & Qt::AltModifier)
            shift |= ssAlt;
        if (buttons & Qt::LeftButton)
            shift |= ssLeft;
        if (buttons & Qt::RightButton)
            shift |= ssRight;
        if (buttons & Qt::MiddleButton)
            shift |= ssMiddle;
        return shift;
    }
    // Gives the VK_ code the grid's KeyDown works with, or 0 for a key that has none here.
    static uint16_t KeyOf(int key) {
        switch (key) {
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Delete:
            return VK_DELETE;
        case Qt::Key_Insert:
            return VK_INSERT;
        case Qt::Key_Space:
            return VK_SPACE;
        default:
            // Qt numbers digits and capital letters by their character codes, as the VK_ codes do,
            // so they pass unchanged.
            if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
                return static_cast<uint16_t>(key);
            if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
                return static_cast<uint16_t>(VK_F1 + (key - Qt::Key_F1));
            return 0;
        }
    }

    TCustomDrawGrid* grid_;
    QImage buffer_;
    bool syncing_ = false;
};

namespace {

// Pixels of the mouse near a grid line that start sizing.
constexpr int kSizingMargin = 3;

} // namespace

TCustomDrawGrid::TCustomDrawGrid(TComponent* owner)
    : TCustomControl(owner), view_(new TDrawGridView(this)), col_widths_(5, 64) {
    SetInner(view_);
    UpdateScrollBars();
}

TCustomDrawGrid::~TCustomDrawGrid() = default;

// Sets the default and the base height alike and drops the rows' own heights, where
// SetDataRowHeight changes the base alone and keeps the rows that differ from it.
void TCustomDrawGrid::SetDefaultRowHeight(int height) {
    default_row_height_ = std::max(0, height);
    base_row_height_ = default_row_height_;
    row_heights_.clear();
    row_sums_valid_ = false;
    ClampTopLeft();
    UpdateScrollBars();
    Invalidate();
}

void TCustomDrawGrid::SetDataRowHeight(int height) {
    base_row_height_ = std::max(0, height);
    // Rows whose own height now equals the base lose it.
    for (auto it = row_heights_.begin(); it != row_heights_.end();)
        it = it->second == base_row_height_ ? row_heights_.erase(it) : std::next(it);
    // The sums count differences from the base height, so a new base makes them stale. This must
    // come before ClampTopLeft, which reads them through RowSpan.
    row_sums_valid_ = false;
    ClampTopLeft();
    UpdateScrollBars();
    Invalidate();
}

void TCustomDrawGrid::SetDefaultColWidth(int width) {
    default_col_width_ = std::max(0, width);
    // Each column stores its width, so a new default overwrites widths set one by one.
    std::fill(col_widths_.begin(), col_widths_.end(), default_col_width_);
    UpdateScrollBars();
    Invalidate();
}

void TCustomDrawGrid::SetRowCount(int count) {
    count = std::max(0, count);
    if (count == row_count_)
        return;
    row_count_ = count;
    // At least one row stays outside the fixed ones as long as there are rows: with 3 fixed rows,
    // SetRowCount(2) leaves 1 fixed.
    if (fixed_rows_ >= row_count_)
        fixed_rows_ = std::max(0, row_count_ - 1);
    // The map is ordered by row, so this drops the own heights of the rows that are gone; they do
    // not return when the count grows again.
    row_heights_.erase(row_heights_.lower_bound(row_count_), row_heights_.end());
    row_sums_valid_ = false;
    // Never below fixed_rows_, so the clamps below get a valid range even without data rows; a
    // grid with no rows at all rests on row 0.
    const int last = std::max(fixed_rows_, row_count_ - 1);
    if (row_ > last || row_ < fixed_rows_)
        row_ = std::clamp(row_, fixed_rows_, last);
    selection_.Top = std::clamp(selection_.Top, fixed_rows_, last);
    // Bottom is held against the Top just set, which keeps the selection in order.
    selection_.Bottom = std::clamp(selection_.Bottom, selection_.Top, last);
    ClampTopLeft();
    UpdateScrollBars();
    Invalidate();
}

void TCustomDrawGrid::SetColCount(int count) {
    count = std::max(0, count);
    // Remaining columns keep their widths; added ones get the default.
    col_widths_.resize(static_cast<std::size_t>(count), default_col_width_);
    if (fixed_cols_ >= count)
        fixed_cols_ = std::max(0, count - 1);
    const int last = std::max(fixed_cols_, count - 1);
    col_ = std::clamp(col_, fixed_cols_, last);
    selection_.Left = std::clamp(selection_.Left, fixed_cols_, last);
    selection_.Right = std::clamp(selection_.Right, selection_.Left, last);
    ClampTopLeft();
    UpdateScrollBars();
    Invalidate();
}

void TCustomDrawGrid::SetFixedRows(int count) {
    // A grid not yet scrolled starts its scrolling part right below the
    // fixed rows, also when there are fewer of them than before.
    const bool at_start = top_row_ <= fixed_rows_;
    // One row is left to scroll when there are rows, as in SetRowCount.
    fixed_rows_ = std::clamp(count, 0, std::max(0, row_count_ - 1));
    // Going from two fixed rows to one moves the top row from 2 to 1. Clamping alone accepts 2 in
    // a long grid, and row 1 would then start out of sight.
    if (at_start)
        top_row_ = fixed_rows_;
    row_sums_valid_ = false;
    const int last = std::max(fixed_rows_, row_count_ - 1);
    row_ = std::clamp(row_, fixed_rows_, last);
    selection_.Top = std::clamp(selection_.Top, fixed_rows_, last);
    selection_.Bottom = std::clamp(selection_.Bottom, selection_.Top, last);
    ClampTopLeft();
    UpdateScrollBars();
    Invalidate();
}

void TCustomDrawGrid::SetFixedCols(int count) {
    // As the fixed rows: a grid whose columns do not all fit would else
    // hide its first column behind a scroll it never made.
    const bool at_start = left_col_ <= fixed_cols_;
    fixed_cols_ = std::clamp(count, 0, std::max(0, ColCount() - 1));
    if (at_start)
        left_col_ = fixed_cols_;
    col_ = std::max(col_, fixed_cols_);
    ClampTopLeft();
    UpdateScrollBars();
    Invalidate();
}

void TCustomDrawGrid::SetGridLineWidth(int width) {
    grid_line_width_ = std::max(0, width);
    row_sums_valid_ = false;
    UpdateScrollBars();
    Invalidate();
}

int TCustomDrawGrid::ColWidths(int col) const {
    return col >= 0 && col < ColCount() ? col_widths_[static_cast<std::size_t>(col)] : 0;
}

void TCustomDrawGrid::SetColWidths(int col, int width) {
    if (col < 0 || col >= ColCount())
        return;
    col_widths_[static_cast<std::size_t>(col)] = std::max(0, width);
    UpdateScrollBars();
    Invalidate();
}

// Only rows that differ from the base height are in the map, so a long grid of equal rows stores
// nothing per row.
int TCustomDrawGrid::RowHeights(int row) const {
    const auto found = row_heights_.find(row);
    return found == row_heights_.end() ? base_row_height_ : found->second;
}

void TCustomDrawGrid::SetRowHeights(int row, int height) {
    if (row < 0 || row >= row_count_)
        return;
    height = std::max(0, height);
    // A height equal to the base is erased rather than stored, which keeps the map down to the
    // exceptions RebuildRowSums walks.
    if (height == base_row_height_)
        row_heights_.erase(row);
    else
        row_heights_[row] = height;
    row_sums_valid_ = false;
    UpdateScrollBars();
    Invalidate();
}

// Notes for each row with its own height how many extra pixels such rows before it add up to. With
// base 20, row 3 at 30 and row 7 at 15, the entries are (3, 0) and (7, 10). It is built on demand,
// when row_sums_valid_ is found false.
void TCustomDrawGrid::RebuildRowSums() const {
    row_sums_.clear();
    row_sums_.reserve(row_heights_.size());
    int64_t before = 0;
    for (const auto& [row, height] : row_heights_) {
        row_sums_.emplace_back(row, before);
        before += height - base_row_height_;
    }
    row_sums_valid_ = true;
}

// The pixels, grid lines included, from the top of row `from` to the top of `row`, found without
// walking the rows. With base 20, lines of 1, row 3 at 30 and row 7 at 15, RowSpan(0, 8) is 8 * 21
// plus 5 extra, or 173. The result is negative when `row` lies above `from`.
int64_t TCustomDrawGrid::RowSpan(int from, int row) const {
    if (!row_sums_valid_)
        RebuildRowSums();
    const int64_t pitch = base_row_height_ + grid_line_width_;
    // The extra pixels of the rows with their own height before `row`.
    const auto extra_before = [&](int r) -> int64_t {
        // Finds the first entry at or past r; the one before it is the last row with its own
        // height above r, and its sum covers all earlier ones.
        auto it = std::lower_bound(row_sums_.begin(), row_sums_.end(), r,
                                   [](const std::pair<int, int64_t>& e, int v) { return e.first < v; });
        if (it == row_sums_.begin())
            return 0;
        --it;
        return it->second + (row_heights_.at(it->first) - base_row_height_);
    };
    return (static_cast<int64_t>(row) - from) * pitch + extra_before(row) - extra_before(from);
}

// The reverse of RowSpan: the row that holds the pixel y below the top of `from`, the grid line
// under a row counting as its own. The answer may lie past the last row, so callers hold it to the
// row count.
int TCustomDrawGrid::RowAtOffset(int from, int64_t y) const {
    if (!row_sums_valid_)
        RebuildRowSums();
    // At least 1, as rows and lines may both be 0 high and the pitch is a divisor below.
    const int64_t pitch = std::max<int64_t>(1, base_row_height_ + grid_line_width_);
    // Pixels counted from the top of row 0.
    const int64_t target = y + RowSpan(0, from);
    // The last row with its own height that starts at or above the target.
    auto it = std::upper_bound(row_sums_.begin(), row_sums_.end(), target,
                               [&](int64_t v, const std::pair<int, int64_t>& e) {
                                   return v < static_cast<int64_t>(e.first) * pitch + e.second;
                               });
    // No row with its own height starts at or above the target, so plain division finds the row.
    if (it == row_sums_.begin())
        return static_cast<int>(std::min<int64_t>(target / pitch, INT32_MAX));
    --it;
    const int64_t top = static_cast<int64_t>(it->first) * pitch + it->second;
    const int64_t own = row_heights_.at(it->first) + grid_line_width_;
    if (target < top + own)
        return it->first;
    // Past the own-height row the rows are regular again. With base 20, lines of 1 and row 3 at
    // 30, row 3 starts at 63 and takes 31 pixels, so the target 100 gives 3 + 1 + 6 / 21, which is
    // row 4.
    return static_cast<int>(std::min<int64_t>(it->first + 1 + (target - top - own) / pitch, INT32_MAX));
}

// Takes a row outside the range too, and lets ClampTopLeft hold it; the wheel and the page keys
// count on that. The move is reported only when the clamped row differs from the old one.
void TCustomDrawGrid::SetTopRow(int row) {
    const int old_top = top_row_;
    top_row_ = row;
    ClampTopLeft();
    if (top_row_ != old_top)
        TopLeftMoved(old_top, left_col_);
}

void TCustomDrawGrid::SetLeftCol(int col) {
    const int old_left = left_col_;
    left_col_ = col;
    ClampTopLeft();
    if (left_col_ != old_left)
        TopLeftMoved(top_row_, old_left);
}

void TCustomDrawGrid::TopLeftMoved(int, int) {
    UpdateScrollBars();
    Invalidate();
    // Raised last, when the bars already show the new position.
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}

// Holds the top row and left column to what can be scrolled to, without raising an event;
// SetTopRow and SetLeftCol compare before and after to see whether to report.
void TCustomDrawGrid::ClampTopLeft() {
    const int client_h = view_->viewport()->height();
    const int client_w = view_->viewport()->width();
    // The highest top row that still fills the page down to the last row.
    int max_top = std::max(fixed_rows_, row_count_ - 1);
    const int64_t room = client_h - RowSpan(0, fixed_rows_);
    int64_t used = 0;
    // Walks up from the last row until the page is full, so not the whole grid is visited. With
    // room for 100 pixels and 50 rows of 21, rows 49 to 46 take 84 and row 45 no longer fits, so
    // the highest top row is 46. If even the last row is too tall, it stays reachable as the top
    // row.
    for (int r = row_count_ - 1; r >= fixed_rows_; --r) {
        used += RowHeights(r) + grid_line_width_;
        if (used > room)
            break;
        max_top = r;
    }
    top_row_ = std::clamp(top_row_, fixed_rows_, std::max(fixed_rows_, max_top));
    int max_left = std::max(fixed_cols_, ColCount() - 1);
    int fixed_w = 0;
    for (int c = 0; c < fixed_cols_; ++c)
        fixed_w += ColWidths(c) + grid_line_width_;
    int used_w = 0;
    // The same for the columns, from the last one to the left.
    for (int c = ColCount() - 1; c >= fixed_cols_; --c) {
        used_w += ColWidths(c) + grid_line_width_;
        if (used_w > client_w - fixed_w)
            break;
        max_left = c;
    }
    left_col_ = std::clamp(left_col_, fixed_cols_, std::max(fixed_cols_, max_left));
}

void TCustomDrawGrid::UpdateScrollBars() {
    int max_top = top_row_;
    int max_left = left_col_;
    {
        const int saved_top = top_row_;
        const int saved_left = left_col_;
        // Asking for the largest number makes ClampTopLeft answer the furthest position it allows,
        // which becomes the end of each bar's range. The real position is put back before the bars
        // see it.
        top_row_ = INT32_MAX;
        left_col_ = INT32_MAX;
        ClampTopLeft();
        max_top = top_row_;
        max_left = left_col_;
        top_row_ = saved_top;
        left_col_ = saved_left;
    }
    view_->SetRanges(fixed_rows_, max_top, top_row_, VisibleRowCount(), fixed_cols_, max_left, left_col_);
}

// Counts the rows wholly shown from the top row on, without one cut off at the bottom. At least 1
// is given, so that a page step moves even when a single row is taller than the view.
int TCustomDrawGrid::VisibleRowCount() const {
    const int64_t room = view_->viewport()->height() - RowSpan(0, fixed_rows_);
    int64_t used = 0;
    int count = 0;
    for (int r = top_row_; r < row_count_; ++r) {
        used += RowHeights(r) + grid_line_width_;
        if (used > room)
            break;
        ++count;
    }
    return std::max(1, count);
}

int TCustomDrawGrid::VisibleColCount() const {
    int room = view_->viewport()->width();
    for (int c = 0; c < fixed_cols_; ++c)
        room -= ColWidths(c) + grid_line_width_;
    int used = 0;
    int count = 0;
    for (int c = left_col_; c < ColCount(); ++c) {
        used += ColWidths(c) + grid_line_width_;
        if (used > room)
            break;
        ++count;
    }
    return std::max(1, count);
}

// Describes the cells now in view. Unlike VisibleRowCount and VisibleColCount, the last row and
// column here may be cut off by the edge.
void TCustomDrawGrid::CalcDrawInfo(TGridDrawInfo& info) const {
    const int client_h = view_->viewport()->height();
    const int client_w = view_->viewport()->width();
    info = TGridDrawInfo{};
    info.FirstRow = top_row_;
    const int64_t fixed_h = RowSpan(0, fixed_rows_);
    // A last row one less than the first stands for no scrolling rows in view, either because
    // there are none or because the fixed rows fill the height.
    info.LastRow = top_row_ - 1;
    if (row_count_ > top_row_ && fixed_h < client_h)
        info.LastRow = std::min(row_count_ - 1, RowAtOffset(top_row_, client_h - fixed_h - 1));
    info.GridHeight = static_cast<int>(std::min<int64_t>(
        client_h, fixed_h + (info.LastRow >= top_row_ ? RowSpan(top_row_, info.LastRow + 1) : 0)));
    info.FirstCol = left_col_;
    int x = 0;
    for (int c = 0; c < fixed_cols_; ++c)
        x += ColWidths(c) + grid_line_width_;
    info.LastCol = left_col_ - 1;
    for (int c = left_col_; c < ColCount() && x < client_w; ++c) {
        x += ColWidths(c) + grid_line_width_;
        info.LastCol = c;
    }
    info.GridWidth = std::min(x, client_w);
}

TGridCoord TCustomDrawGrid::MouseCoord(int x, int y) const {
    TGridCoord cell{-1, -1};
    if (x < 0 || y < 0 || x >= view_->viewport()->width() || y >= view_->viewport()->height())
        return cell;
    const int64_t fixed_h = RowSpan(0, fixed_rows_);
    // In the fixed part rows are counted from 0. Below it they are counted from the top row, since
    // the rows scrolled away take up no space.
    const int row = y < fixed_h ? RowAtOffset(0, y) : RowAtOffset(top_row_, y - fixed_h);
    if (row >= 0 && row < row_count_)
        cell.Y = row;
    int left = 0;
    const auto try_col = [&](int c) {
        // The grid line to the right of a column belongs to it, so there is no gap between cells
        // for the mouse to fall into.
        const int right = left + ColWidths(c) + grid_line_width_;
        if (x >= left && x < right)
            cell.X = c;
        left = right;
    };
    for (int c = 0; c < fixed_cols_ && c < ColCount(); ++c)
        try_col(c);
    for (int c = left_col_; c < ColCount() && cell.X < 0 && left <= x; ++c)
        try_col(c);
    // A point beyond the last row or column hits no cell, so both parts are -1, never just one.
    if (cell.X < 0 || cell.Y < 0)
        return TGridCoord{-1, -1};
    return cell;
}

void TCustomDrawGrid::MouseToCell(int x, int y, int& col, int& row) const {
    const TGridCoord cell = MouseCoord(x, y);
    col = cell.X;
    row = cell.Y;
}

// The cell's place in the viewport without its grid lines. It is empty for a cell that does not
// exist, is scrolled away or starts past the edge; a cell cut off by the edge keeps its full size.
// With one fixed row of 20, lines of 1 and top row 5, row 6 starts at 21 + 21 = 42.
TRect TCustomDrawGrid::CellRect(int col, int row) const {
    if (col < 0 || row < 0 || col >= ColCount() || row >= row_count_)
        return TRect{};
    int64_t top = 0;
    if (row < fixed_rows_)
        top = RowSpan(0, row);
    else if (row >= top_row_)
        top = RowSpan(0, fixed_rows_) + RowSpan(top_row_, row);
    else
        return TRect{};
    if (top >= view_->viewport()->height())
        return TRect{};
    int left = 0;
    if (col < fixed_cols_) {
        for (int c = 0; c < col; ++c)
            left += ColWidths(c) + grid_line_width_;
    } else if (col >= left_col_) {
        for (int c = 0; c < fixed_cols_; ++c)
            left += ColWidths(c) + grid_line_width_;
        for (int c = left_col_; c < col; ++c)
            left += ColWidths(c) + grid_line_width_;
    } else {
        return TRect{};
    }
    if (left >= view_->viewport()->width())
        return TRect{};
    return TRect{left, static_cast<int32_t>(top), left + ColWidths(col),
                 static_cast<int32_t>(top + RowHeights(row))};
}

// Takes the selection as given: it is not clamped, OnSelectCell is not asked and nothing scrolls.
// Its top left cell becomes the focused one.
void TCustomDrawGrid::SetSelection(const TGridRect& selection) {
    selection_ = selection;
    col_ = selection.Left;
    row_ = selection.Top;
    Invalidate();
}

void TCustomDrawGrid::SetOptions(TGridOptions options) {
    options_ = options;
    Invalidate();
}

void TCustomDrawGrid::SetBiDiMode(uint8_t mode) {
    bidi_mode_ = mode;
    Invalidate();
}

// A cell may be selected unless the handler sets its answer to false.
bool TCustomDrawGrid::SelectCell(int col, int row) {
    bool can = true;
    if (OnSelectCell)
        OnSelectCell(this, col, row, &can);
    return can;
}

// The way by which clicks and keys move the focus. The target is first held to the data cells, so
// that a key at the edge stays on the last cell, then SelectCell is asked about it; a refusal
// leaves focus, selection and scroll position untouched. A grid without data cells has nothing to
// focus.
void TCustomDrawGrid::FocusCell(int col, int row) {
    if (row_count_ <= fixed_rows_ || ColCount() <= fixed_cols_)
        return;
    col = std::clamp(col, fixed_cols_, ColCount() - 1);
    row = std::clamp(row, fixed_rows_, row_count_ - 1);
    if (!SelectCell(col, row))
        return;
    col_ = col;
    row_ = row;
    selection_ = TGridRect{col, row, col, row};
    if (row_ < top_row_)
        SetTopRow(row_);
    else if (row_ >= top_row_ + VisibleRowCount()) {
        // The row becomes the last wholly shown.
        const int64_t room = view_->viewport()->height() - RowSpan(0, fixed_rows_);
        int top = row_;
        int64_t used = RowHeights(row_) + grid_line_width_;
        // Goes up as long as another whole row fits above. With room for 100 and rows of 21,
        // focusing row 10 from further up makes row 7 the top one, as four rows take 84.
        while (top > fixed_rows_ && used + RowHeights(top - 1) + grid_line_width_ <= room) {
            --top;
            used += RowHeights(top) + grid_line_width_;
        }
        SetTopRow(top);
    }
    if (col_ < left_col_)
        SetLeftCol(col_);
    else if (col_ >= left_col_ + VisibleColCount())
        SetLeftCol(col_ - VisibleColCount() + 1);
    Invalidate();
}

void TCustomDrawGrid::PaintCells(QImage& image) {
    canvas_.SetDevice(&image);
    image.fill(ToQColor(Color()));
    QPainter painter(&image);
    // The cells are drawn through canvas_, which borrows this one painter for the whole image
    // instead of each cell needing its own.
    canvas_.LendPainter(&painter);
    // Takes the loan back on each way out, also when a drawing handler throws. It is declared
    // after the painter and so destroyed before it, which keeps the canvas from holding a dead
    // painter.
    struct TEndLoan {
        TCanvas& canvas;
        ~TEndLoan() {
            canvas.LendPainter(nullptr);
            canvas.SetDevice(nullptr);
        }
    } end_loan{canvas_};
    const int client_h = image.height();
    const int client_w = image.width();
    // The columns shown, with their left edges.
    std::vector<std::pair<int, int>> cols;
    // The columns' places are worked out once and shared by the rows: the fixed ones first, then
    // those from the left column on.
    int x = 0;
    for (int c = 0; c < fixed_cols_ && c < ColCount(); ++c) {
        cols.emplace_back(c, x);
        x += ColWidths(c) + grid_line_width_;
    }
    for (int c = left_col_; c < ColCount() && x < client_w; ++c) {
        cols.emplace_back(c, x);
        x += ColWidths(c) + grid_line_width_;
    }
    const int right_edge = std::min(x, client_w);
    const auto paint_row = [&](int r, int y) {
        const int h = RowHeights(r);
        const bool fixed_row = r < fixed_rows_;
        for (const auto& [c, left] : cols) {
            // A cell is fixed through its row or its column, and a fixed cell is never drawn as
            // selected or focused, even inside the selection's range.
            const bool fixed = fixed_row || c < fixed_cols_;
            TGridDrawState state = fixed ? gdFixed : 0;
            if (!fixed && c >= selection_.Left && c <= selection_.Right && r >= selection_.Top &&
                r <= selection_.Bottom)
                state |= gdSelected;
            if (!fixed && c == col_ && r == row_)
                state |= gdFocused;
            const TRect rect{left, y, left + ColWidths(c), y + h};
            if (OnDrawCell)
                OnDrawCell(this, c, r, rect, state);
            else
                DrawCell(c, r, rect, state);
            // The lines lie outside the rectangle given to the cell, right of and below it. Drawn
            // afterwards, they cover what the cell painted over its edge.
            if (grid_line_width_ > 0) {
                const bool lines = fixed ? options_.Contains(goFixedVertLine) : options_.Contains(goVertLine);
                const bool hlines =
                    fixed ? options_.Contains(goFixedHorzLine) : options_.Contains(goHorzLine);
                const TColor line_colour = fixed ? TColor(0x808080) : TColor(0xC0C0C0);
                // Set again for each cell, as the drawing handler may have left its own brush on
                // the canvas.
                canvas_.Brush.Color = line_colour;
                canvas_.Brush.Style = bsSolid;
                if (lines)
                    canvas_.FillRect(
                        TRect{rect.Right, y, rect.Right + grid_line_width_, y + h + grid_line_width_});
                if (hlines)
                    canvas_.FillRect(
                        TRect{left, y + h, rect.Right + grid_line_width_, y + h + grid_line_width_});
            }
        }
    };
    int y = 0;
    for (int r = 0; r < fixed_rows_ && r < row_count_ && y < client_h; ++r) {
        paint_row(r, y);
        y += RowHeights(r) + grid_line_width_;
    }
    for (int r = top_row_; r < row_count_ && y < client_h; ++r) {
        paint_row(r, y);
        y += RowHeights(r) + grid_line_width_;
    }
    (void)right_edge;
}

// Used when there is no OnDrawCell: only the background is painted, with fixed cells in grey.
void TCustomDrawGrid::DrawCell(int, int, const TRect& rect, TGridDrawState state) {
    canvas_.Brush.Style = bsSolid;
    canvas_.Brush.Color = (state & gdFixed) != 0 ? TColor(0xF0F0F0) : Color();
    canvas_.FillRect(rect);
}

// Asks for a paint later, so several changes in a row end in one paint; Refresh below paints
// before it returns.
void TCustomDrawGrid::Invalidate() {
    view_->viewport()->update();
}

void TCustomDrawGrid::Refresh() {
    view_->viewport()->repaint();
}

// The drag state is 0 for none, 1 while waiting for the mouse to move far enough and 2 while
// dragging. MouseMoveAt leads from 1 to 2, and MouseUpAt drops only at 2, so a press without a
// real move stays a click.
void TCustomDrawGrid::BeginDrag(bool immediate) {
    drag_state_ = immediate ? 2 : 1;
}

void TCustomDrawGrid::MouseDownAt(TMouseButton button, TShiftState shift, int x, int y) {
    // The place of the press, from which MouseMoveAt measures whether a drag has begun.
    drag_x_ = x;
    drag_y_ = y;
    if (button == mbLeft) {
        const TGridCoord cell = MouseCoord(x, y);
        const int64_t fixed_h = RowSpan(0, fixed_rows_);
        state_ = gsNormal;
        // Near the right edge of a column in the fixed rows, or the bottom
        // of a row in the fixed columns: sizing.
        if (y < fixed_h && options_.Contains(goColSizing) && cell.X >= 0) {
            const TRect r = CellRect(cell.X, cell.Y);
            if (std::abs(x - r.Right) <= kSizingMargin ||
                (cell.X > 0 && std::abs(x - r.Left) <= kSizingMargin)) {
                state_ = gsColSizing;
                // Near its right edge the column itself is sized, near its left edge the one
                // before it. If column 2 starts at 100 and is 64 wide, a press at 102 sizes column
                // 1.
                sizing_index_ = std::abs(x - r.Right) <= kSizingMargin ? cell.X : cell.X - 1;
                sizing_start_ = x;
                sizing_origin_ = ColWidths(sizing_index_);
            }
        } else if (cell.X >= 0 && cell.X < fixed_cols_ && options_.Contains(goRowSizing) && cell.Y >= 0) {
            const TRect r = CellRect(cell.X, cell.Y);
            if (std::abs(y - r.Bottom) <= kSizingMargin) {
                state_ = gsRowSizing;
                sizing_index_ = cell.Y;
                sizing_start_ = y;
                sizing_origin_ = RowHeights(cell.Y);
            }
        }
        if (state_ == gsNormal && cell.X >= fixed_cols_ && cell.Y >= fixed_rows_) {
            // With Shift the selection stretches from the focused cell, which stays where it is,
            // to the cell pressed. That cell may lie on either side, hence the smaller and the
            // larger of each pair.
            if ((shift & ssShift) != 0 && options_.Contains(goRangeSelect)) {
                selection_.Left = std::min(col_, cell.X);
                selection_.Right = std::max(col_, cell.X);
                selection_.Top = std::min(row_, cell.Y);
                selection_.Bottom = std::max(row_, cell.Y);
                Invalidate();
            } else {
                FocusCell(cell.X, cell.Y);
            }
            state_ = gsSelecting;
        }
    }
    // Raised after focus and selection have changed, so the handler sees the grid as the press
    // left it.
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TCustomDrawGrid::MouseMoveAt(TShiftState shift, int x, int y) {
    // The size at the press plus the whole distance since then, not a sum of steps: a column of 64
    // pressed at 200 is 54 wide with the mouse at 190, and moving back restores it exactly.
    if (state_ == gsColSizing)
        SetColWidths(sizing_index_, std::max(0, sizing_origin_ + x - sizing_start_));
    else if (state_ == gsRowSizing)
        SetRowHeights(sizing_index_, std::max(0, sizing_origin_ + y - sizing_start_));
    // A row being dragged leaves the selection as the press made it.
    else if (state_ == gsSelecting && drag_state_ == 0 && options_.Contains(goRangeSelect) &&
             (shift & ssLeft) != 0) {
        const TGridCoord cell = MouseCoord(x, y);
        // Over fixed cells, or outside the cells where both parts are -1, the selection stays as
        // it last was.
        if (cell.X >= fixed_cols_ && cell.Y >= fixed_rows_) {
            selection_ = TGridRect{std::min(col_, cell.X), std::min(row_, cell.Y), std::max(col_, cell.X),
                                   std::max(row_, cell.Y)};
            Invalidate();
        }
    }
    if (drag_state_ == 1) {
        const int distance = QApplication::startDragDistance();
        if (std::abs(x - drag_x_) >= distance || std::abs(y - drag_y_) >= distance)
            drag_state_ = 2;
    }
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TCustomDrawGrid::MouseUpAt(TMouseButton button, TShiftState shift, int x, int y) {
    // The handler still sees what the press began (a column being sized).
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
    // A drag begun in the grid ends with a drop on the grid itself.
    if (button == mbLeft && drag_state_ == 2)
        DropFrom(this, x, y);
    // Only the release of the left button ends sizing, selecting and dragging; another button
    // released meanwhile leaves them going.
    if (button == mbLeft) {
        state_ = gsNormal;
        sizing_index_ = -1;
        drag_state_ = 0;
    }
}

void TCustomDrawGrid::DoubleClickAt(int, int) {
    if (OnDblClick)
        OnDblClick(this);
}

// Each notch is a step of its own, so a turn of two notches may raise OnTopLeftChanged twice.
void TCustomDrawGrid::WheelAt(int notches, TShiftState shift) {
    for (int i = 0; i < std::abs(notches); ++i) {
        if (notches > 0)
            DoMouseWheelDown(shift);
        else
            DoMouseWheelUp(shift);
    }
}

void TCustomDrawGrid::DoMouseWheelDown(TShiftState) {
    // May ask for a row past the end; SetTopRow holds it.
    SetTopRow(top_row_ + 3);
}

void TCustomDrawGrid::DoMouseWheelUp(TShiftState) {
    SetTopRow(top_row_ - 3);
}

// KeyDown takes the key by reference, since a handler may change it; the copy in this parameter is
// what it changes.
void TCustomDrawGrid::KeyDownWith(uint16_t key, TShiftState shift) {
    KeyDown(key, shift);
}

void TCustomDrawGrid::KeyDown(uint16_t& key, TShiftState shift) {
    // The handler gets the key's address. Setting it to 0, or to another value without a case
    // below, keeps the grid from acting on the key.
    if (OnKeyDown)
        OnKeyDown(this, &key, shift);
    // Counted after the handler, which may have changed the rows, and before the page keys scroll,
    // so that both of their steps use the same number.
    const int page = VisibleRowCount();
    switch (key) {
    case VK_UP:
        FocusCell(col_, row_ - 1);
        break;
    case VK_DOWN:
        FocusCell(col_, row_ + 1);
        break;
    case VK_LEFT:
        FocusCell(col_ - 1, row_);
        break;
    case VK_RIGHT:
        FocusCell(col_ + 1, row_);
        break;
    case VK_PRIOR:
        // The view scrolls by a page first and the focus then follows by as many rows, so the
        // focused row keeps its place on the screen where it can. FocusCell scrolls further only
        // if the row is still out of view.
        SetTopRow(top_row_ - page);
        FocusCell(col_, row_ - page);
        break;
    case VK_NEXT:
        SetTopRow(top_row_ + page);
        FocusCell(col_, row_ + page);
        break;
    case VK_HOME:
        // Alone, Home goes to the first data column of the same row; with Ctrl it goes to the
        // first data row of the same column. End mirrors this at the other side.
        FocusCell((shift & ssCtrl) != 0 ? col_ : fixed_cols_, (shift & ssCtrl) != 0 ? fixed_rows_ : row_);
        break;
    case VK_END:
        FocusCell((shift & ssCtrl) != 0 ? col_ : ColCount() - 1,
                  (shift & ssCtrl) != 0 ? row_count_ - 1 : row_);
        break;
    default:
        break;
    }
}

// No hint by default, and the view then hides the tip.
UnicodeString TCustomDrawGrid::CellHint(int, int, TRect&) {
    return {};
}

// --- TButton pictures

void TButton::SetImages(TImageList* images) {
    images_ = images;
    // Applied again so that the list and the index can be set in either order.
    SetImageIndex(image_index_);
}

void TButton::SetImageIndex(int index) {
    // Kept even when no picture fits it, so that a list set later can still supply one.
    image_index_ = index;
    if (images_ == nullptr || index < 0 || index >= images_->Count()) {
        button_->setIcon(QIcon());
        return;
    }
    button_->setIcon(QIcon(QPixmap::fromImage(images_->Image(index))));
    button_->setIconSize(QSize(images_->Width(), images_->Height()));
}

// --- TMenuItem items added at run time

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (item->parent_ != nullptr)
        item->parent_->Remove(item);
    // Worked out after the item has left its old parent, which may be this very menu: in a menu of
    // three, inserting the first item at 2 puts it last. An index out of range appends.
    const int at = index >= 0 && index <= Count() ? index : Count();
    items_.insert(items_.begin() + at, item);
    item->parent_ = this;
}

// The item's destructor takes it off items_ through Remove, so nothing is erased here; an index
// out of range does nothing.
void TMenuItem::Delete(int index) {
    if (index >= 0 && index < Count())
        delete items_[static_cast<size_t>(index)];
}

} // namespace kn
