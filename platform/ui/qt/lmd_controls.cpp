/*
 * Wraps Qt's spin box, combo box and date editor behind the suite's control interface. Values live
 * in the Qt widgets and are read back from them, while the combo box also keeps its character case
 * and history order itself. Text set on the combo box from code goes through InCase, and typed
 * text goes through a validator that reads the same case setting, so both routes follow one rule.
 */
#include "platform/ui/qt/lmd_controls.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"

#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QValidator>
#include <algorithm>
#include <cmath>

namespace kn {

TElSpinEdit::TElSpinEdit(TComponent* owner) : TCustomControl(owner), spin_(new QSpinBox(this)) {
    spin_->setRange(0, 100);
    SetInner(spin_);
    // Connected after the range is set, so construction raises no event. The handler is looked up
    // at each change, and a SetValue that changes the number triggers it as well as the user does.
    QObject::connect(spin_, &QSpinBox::valueChanged, this, [this] { on_change_(this); });
}

int TElSpinEdit::Value() const {
    return spin_->value();
}
void TElSpinEdit::SetValue(int value) {
    spin_->setValue(value);
}
int TElSpinEdit::MinValue() const {
    return spin_->minimum();
}
void TElSpinEdit::SetMinValue(int value) {
    // Qt keeps the range valid by moving the other end: with 0 to 100, a minimum of 200 makes the
    // range 200 to 200 and the value 200.
    spin_->setMinimum(value);
}
int TElSpinEdit::MaxValue() const {
    return spin_->maximum();
}
void TElSpinEdit::SetMaxValue(int value) {
    spin_->setMaximum(value);
}

double TElFloatSpinEdit::Value() const {
    double value = 0;
    return TryStrToFloat(Text(), value) ? value : 0;
}

void TElFloatSpinEdit::SetValue(double value) {
    SetText(FloatToStr(value));
}

namespace {

// Keeps what is typed into the line in one character case.
class TCaseValidator : public QValidator {
public:
    // Holds a pointer to the box's setting rather than a copy, so a later SetCharCase applies to
    // typing without a new validator.
    TCaseValidator(QObject* parent, const TEditCharCase* char_case) : QValidator(parent), case_(char_case) {}
    State validate(QString& input, int&) const override {
        if (*case_ == ecUpperCase)
            input = input.toUpper();
        else if (*case_ == ecLowerCase)
            input = input.toLower();
        // Input is rewritten but never refused.
        return Acceptable;
    }

private:
    const TEditCharCase* case_;
};

} // namespace

TElComboBox::TElComboBox(TComponent* owner) : TComboControl(owner) {
    Combo()->lineEdit()->setValidator(new TCaseValidator(Combo()->lineEdit(), &char_case_));
}

UnicodeString TElComboBox::InCase(std::u16string_view text) const {
    const QString q = ToQString(text);
    if (char_case_ == ecUpperCase)
        return FromQString(q.toUpper());
    if (char_case_ == ecLowerCase)
        return FromQString(q.toLower());
    return UnicodeString(text);
}

void TElComboBox::SetText(std::u16string_view text) {
    TComboControl::SetText(InCase(text));
}

int TElComboBox::SelStart() const {
    const QLineEdit* line = Combo()->lineEdit();
    // Qt answers -1 as the selection start when nothing is selected, so the caret position stands
    // in.
    return line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
}

int TElComboBox::SelLength() const {
    return static_cast<int>(Combo()->lineEdit()->selectedText().size());
}

UnicodeString TElComboBox::SelText() const {
    return FromQString(Combo()->lineEdit()->selectedText());
}

void TElComboBox::SetSel(int start, int length) {
    QLineEdit* line = Combo()->lineEdit();
    const int size = static_cast<int>(line->text().size());
    // The start is cut first because the room left for the length depends on it: in a text of 5,
    // start 3 and length 10 select 2 characters.
    start = std::clamp(start, 0, size);
    length = std::clamp(length, 0, size - start);
    if (length == 0) {
        line->deselect();
        line->setCursorPosition(start);
    } else {
        line->setSelection(start, length);
    }
}

void TElComboBox::SetSelText(std::u16string_view text) {
    QLineEdit* line = Combo()->lineEdit();
    QString all = line->text();
    // Both are read before SetText, which resets the selection. Replacing 3 characters at 2 in
    // "abcdef" with "XY" gives "abXYf" and the caret at 4.
    const int start = SelStart();
    const int length = SelLength();
    const QString piece = ToQString(InCase(text));
    all.replace(start, length, piece);
    SetText(FromQString(all));
    // Uses the length after the case change, which can differ: "ß" in upper case is "SS".
    line->setCursorPosition(start + static_cast<int>(piece.size()));
}

void TElComboBox::SetCharCase(TEditCharCase value) {
    char_case_ = value;
    // Going back to ecNormal does not bring back the earlier spelling, as only the converted text
    // is kept.
    SetText(Text());
}

bool TElComboBox::Showing() const {
    return Visible() && isVisible();
}

void TElComboBox::SetFocus() {
    Combo()->setFocus();
}

bool TElComboBox::Focused() const {
    return Combo()->hasFocus();
}

// Does not look at AutoHistory; the caller decides whether to run it.
void TElComboBox::AutoHistoryUpdate() {
    const UnicodeString text = Text();
    if (text.empty() || Items().IndexOf(text) >= 0)
        return;
    if (Items().Sorted())
        Items().Add(text);
    else
        Items().Insert(0, text);
    history_order_.push_back(text);
    // Only texts added here can be dropped, so items put in by other means stay even above the
    // limit. A text already gone from the items just leaves the queue, and the loop goes on to the
    // next oldest.
    while (history_limit_ > 0 && Items().Count() > history_limit_ && !history_order_.empty()) {
        const int oldest = Items().IndexOf(history_order_.front());
        history_order_.erase(history_order_.begin());
        if (oldest >= 0)
            Items().Delete(oldest);
    }
    // Restores the text read at the start, in case the item changes moved the combo's current
    // entry.
    SetText(text);
}

// Switching off leaves completion in place and only makes it ignore case.
void TElComboBox::SetCaseSensitiveCompletion(bool on) {
    if (on && Combo()->completer() == nullptr)
        Combo()->setCompleter(new QCompleter(Combo()->model(), Combo()));
    if (Combo()->completer() != nullptr) {
        Combo()->completer()->setCaseSensitivity(on ? Qt::CaseSensitive : Qt::CaseInsensitive);
        Combo()->completer()->setCompletionMode(QCompleter::InlineCompletion);
    }
}

namespace {

// TDateTime day 0 is 30 December 1899.
const QDate kDayZero(1899, 12, 30);

} // namespace

TElDateTimePicker::TElDateTimePicker(TComponent* owner) : TCustomControl(owner), edit_(new QDateEdit(this)) {
    // Qt's own minimum lies in 1752 and would cut off earlier dates.
    edit_->setMinimumDate(QDate(100, 1, 1));
    // The qualified name is needed, since plain Date here means the member function.
    edit_->setDate(kDayZero.addDays(static_cast<qint64>(std::floor(kn::Date()))));
    SetInner(edit_);
}

double TElDateTimePicker::Date() const {
    return static_cast<double>(kDayZero.daysTo(edit_->date()));
}

void TElDateTimePicker::SetDate(double date) {
    // The time of day is dropped: 2.75 becomes day 2, 1 January 1900, and Date() then answers 2.
    edit_->setDate(kDayZero.addDays(static_cast<qint64>(std::floor(date))));
}

} // namespace kn
