#include "platform/ui/qt/std_controls.h"

#include "platform/ui/qt/forms.h"
#include "platform/ui/qt/qt_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace kn {

namespace {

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
    // Setting the text adds line by line: report once at the end.
    auto changed = std::move(changed_);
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

TTextControl::TTextControl(TComponent* owner, bool multi_line)
    : TCustomControl(owner), lines_([this] { LinesChanged(); }) {
    if (multi_line) {
        memo_ = new QPlainTextEdit(this);
        SetInner(memo_);
        QObject::connect(memo_, &QPlainTextEdit::textChanged, this, [this] { TextEdited(); });
    } else {
        line_ = new QLineEdit(this);
        SetInner(line_);
        QObject::connect(line_, &QLineEdit::textChanged, this, [this] { TextEdited(); });
    }
}

UnicodeString TTextControl::Text() const {
    if (line_ != nullptr)
        return FromQString(line_->text());
    return JoinLines(lines_, u"\r\n");
}

void TTextControl::SetText(std::u16string_view text) {
    if (line_ != nullptr)
        line_->setText(ToQString(text));
    else
        lines_.SetText(text);
}

void TTextControl::SetMaskChar(char16_t c) {
    mask_char_ = c;
    if (line_ != nullptr)
        line_->setEchoMode(c == 0 ? QLineEdit::Normal : QLineEdit::Password);
}

void TTextControl::LinesChanged() {
    if (updating_ || memo_ == nullptr)
        return;
    updating_ = true;
    memo_->setPlainText(ToQString(JoinLines(lines_, u"\n")));
    updating_ = false;
    on_change_(this);
}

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
    QObject::connect(buttons_, &QButtonGroup::idClicked, this, [this](int id) { ButtonClicked(id); });
}

UnicodeString TItemGroupControl::Caption() const {
    return FromQString(box_->title());
}

void TItemGroupControl::SetCaption(std::u16string_view caption) {
    box_->setTitle(ToQString(caption));
}

void TItemGroupControl::Rebuild() {
    for (QAbstractButton* button : buttons_->buttons()) {
        buttons_->removeButton(button);
        delete button;
    }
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
    item_index_ = index >= 0 && index < items_.Count() ? index : -1;
    if (!radio_)
        return;
    if (item_index_ >= 0) {
        buttons_->button(item_index_)->setChecked(true);
    } else if (QAbstractButton* chosen = buttons_->checkedButton()) {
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
    TCustomListBox::Rebuild();
    for (int i = 0; i < List()->count(); ++i) {
        QListWidgetItem* item = List()->item(i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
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
    QObject::connect(combo_, &QComboBox::activated, this, [this](int index) { Chosen(index); });
    QObject::connect(combo_->lineEdit(), &QLineEdit::textEdited, this,
                     [this](const QString& t) { Typed(t); });
}

void TComboControl::Rebuild() {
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
    item_index_ = -1;
    on_change_(this);
}

// --- TButton

TButton::TButton(TComponent* owner) : TCustomControl(owner), button_(new QPushButton(this)) {
    SetInner(button_);
    QObject::connect(button_, &QPushButton::clicked, this, [this] { Click(); });
}

UnicodeString TButton::Caption() const {
    return FromQString(button_->text());
}

void TButton::SetCaption(std::u16string_view caption) {
    button_->setText(ToQString(caption));
}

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
    while (!items_.empty()) {
        TMenuItem* last = items_.back();
        items_.pop_back();
        last->parent_ = nullptr;
        delete last;
    }
    if (parent_ != nullptr)
        parent_->Remove(this);
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("Menu index out of bounds");
    return items_[static_cast<size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item) {
    if (item->parent_ != nullptr)
        item->parent_->Remove(item);
    items_.push_back(item);
    item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
    const auto found = std::find(items_.begin(), items_.end(), item);
    if (found == items_.end())
        return;
    items_.erase(found);
    item->parent_ = nullptr;
}

TMainMenu::TMainMenu(TComponent* owner) : TNonVisualComponent(owner), items_(new TMenuItem(this)) {}

// --- TCustomDrawGrid

TCustomDrawGrid::TCustomDrawGrid(TComponent* owner)
    : TCustomControl(owner), table_(new QTableWidget(5, 5, this)) {
    SetInner(table_);
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    SetDefaultRowHeight(default_row_height_);
    SetDefaultColWidth(default_col_width_);
}

void TCustomDrawGrid::SetDefaultRowHeight(int height) {
    default_row_height_ = height;
    table_->verticalHeader()->setDefaultSectionSize(height);
}

void TCustomDrawGrid::SetDefaultColWidth(int width) {
    default_col_width_ = width;
    table_->horizontalHeader()->setDefaultSectionSize(width);
}

int TCustomDrawGrid::RowCount() const {
    return table_->rowCount();
}

void TCustomDrawGrid::SetRowCount(int count) {
    table_->setRowCount(std::max(count, 0));
}

int TCustomDrawGrid::ColCount() const {
    return table_->columnCount();
}

void TCustomDrawGrid::SetColCount(int count) {
    table_->setColumnCount(std::max(count, 0));
}

} // namespace kn
