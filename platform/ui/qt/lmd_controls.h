// The LMD pack's controls the suite places: edits (also masked), memo,
// check box and check group, radio button and group, spin edits, combo box
// with its history, date-time picker, file-name and folder-name edits.
#pragma once

#include "platform/ui/qt/std_controls.h"

#include <vector>

class QDateEdit;
class QSpinBox;

namespace kn {

class TCustomElEdit : public TTextControl {
    Q_OBJECT
public:
    explicit TCustomElEdit(TComponent* owner) : TTextControl(owner, false) {}

protected:
    TCustomElEdit(TComponent* owner, bool multi_line) : TTextControl(owner, multi_line) {}
};

class TElEdit : public TCustomElEdit {
    Q_OBJECT
    Q_PROPERTY(char16_t PasswordChar READ PasswordChar WRITE SetPasswordChar)
public:
    explicit TElEdit(TComponent* owner) : TCustomElEdit(owner) {}
    // '\0' shows the text; any other character masks it on the screen.
    char16_t PasswordChar() const { return MaskChar(); }
    void SetPasswordChar(char16_t c) { SetMaskChar(c); }
};

class TElMemo : public TCustomElEdit {
    Q_OBJECT
public:
    explicit TElMemo(TComponent* owner) : TCustomElEdit(owner, true) {}
};

class TElCheckBox : public TTwoStateControl {
    Q_OBJECT
public:
    explicit TElCheckBox(TComponent* owner) : TTwoStateControl(owner, false) {}
};

class TElRadioButton : public TTwoStateControl {
    Q_OBJECT
public:
    explicit TElRadioButton(TComponent* owner) : TTwoStateControl(owner, true) {}
};

// Items each with a tick of their own (ItemChecked).
class TElCheckGroup : public TItemGroupControl {
    Q_OBJECT
public:
    explicit TElCheckGroup(TComponent* owner) : TItemGroupControl(owner, false) {}
};

class TElRadioGroup : public TItemGroupControl {
    Q_OBJECT
public:
    explicit TElRadioGroup(TComponent* owner) : TItemGroupControl(owner, true) {}
};

class TElSpinEdit : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(int Value READ Value WRITE SetValue)
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(kn::TNotifyEvent OnChange READ OnChange WRITE SetOnChange)
public:
    explicit TElSpinEdit(TComponent* owner);
    int Value() const;
    // Kept within MinValue and MaxValue.
    void SetValue(int value);
    int MinValue() const;
    void SetMinValue(int value);
    int MaxValue() const;
    void SetMaxValue(int value);
    TNotifyEvent OnChange() const { return on_change_; }
    void SetOnChange(const TNotifyEvent& event) { on_change_ = event; }

private:
    QSpinBox* spin_;
    TNotifyEvent on_change_;
};

// A number editor whose Text is the number as typed.
class TElFloatSpinEdit : public TCustomElEdit {
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE SetValue)
public:
    explicit TElFloatSpinEdit(TComponent* owner) : TCustomElEdit(owner) {}
    // The text as a number in the user's format; 0 when it is none.
    double Value() const;
    void SetValue(double value);
};

enum TEditCharCase : uint8_t { ecNormal, ecUpperCase, ecLowerCase };

// An LMD combo box with a history: with AutoHistory on, AutoHistoryUpdate
// puts the current text at the top of the items.
class TElComboBox : public TComboControl {
    Q_OBJECT
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
    Q_PROPERTY(bool AutoHistory READ AutoHistory WRITE SetAutoHistory)
public:
    explicit TElComboBox(TComponent* owner);
    bool Sorted() const { return Items().Sorted(); }
    void SetSorted(bool sorted) { Items().SetSorted(sorted); }
    bool AutoHistory() const { return auto_history_; }
    void SetAutoHistory(bool on) { auto_history_ = on; }
    // A non-empty text that the items lack is added at their top and
    // chosen (appended when the items are sorted). Past the history's
    // limit, the texts added longest ago leave the items.
    void AutoHistoryUpdate();
    // Texts the history keeps at most (0: no limit).
    int HistoryLimit() const { return history_limit_; }
    void SetHistoryLimit(int limit) { history_limit_ = limit; }
    // Typing completes the text from the items, matching case exactly.
    void SetCaseSensitiveCompletion(bool on);

    // --- typing into the box from outside
    // The text in the box's character case.
    void SetText(std::u16string_view text);
    // The selected part of the edit text, in characters from its start.
    int SelStart() const;
    int SelLength() const;
    UnicodeString SelText() const;
    // Selects length characters from start (cut to the text).
    void SetSel(int start, int length);
    // Replaces the selection (inserts at the caret without one), in the
    // box's character case; the caret follows the new text.
    void SetSelText(std::u16string_view text);
    // What is typed or set becomes upper or lower case; setting it changes
    // the text already there.
    TEditCharCase CharCase() const { return char_case_; }
    void SetCharCase(TEditCharCase value);
    // Shown on the screen: visible and on a shown window.
    bool Showing() const;
    void SetFocus();
    bool Focused() const;

private:
    UnicodeString InCase(std::u16string_view text) const;

    bool auto_history_ = false;
    TEditCharCase char_case_ = ecNormal;
    int history_limit_ = 0;
    // The texts the history added, oldest first.
    std::vector<UnicodeString> history_order_;
};

// A date picker; the date is a TDateTime (days since 30 December 1899).
class TElDateTimePicker : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(double Date READ Date WRITE SetDate)
public:
    explicit TElDateTimePicker(TComponent* owner);
    double Date() const;
    void SetDate(double date);

private:
    QDateEdit* edit_;
};

enum TElFileDialogOption : uint8_t { ofAllowMultiSelect };

// A file-name edit: its text is a file name; with multiple selection on it
// keeps the chosen files in FileList as well.
class TElFileNameEdit : public TCustomElEdit {
    Q_OBJECT
    Q_PROPERTY(bool MultiSelect READ MultiSelect WRITE SetMultiSelect)
    Q_PROPERTY(kn::UnicodeString InitialDir READ InitialDir WRITE SetInitialDir)
public:
    explicit TElFileNameEdit(TComponent* owner) : TCustomElEdit(owner) {}
    // Whether the open options include multiple selection.
    bool MultiSelect() const { return multi_select_; }
    void SetMultiSelect(bool on) { multi_select_ = on; }
    TStringList& FileList() { return file_list_; }
    const UnicodeString& InitialDir() const { return initial_dir_; }
    void SetInitialDir(std::u16string_view folder) { initial_dir_ = folder; }
    // The open-and-save dialog option of the shared settings its dialogs use.
    uint8_t DialogOption() const { return dialog_option_; }
    void SetDialogOption(uint8_t option) { dialog_option_ = option; }

private:
    bool multi_select_ = false;
    uint8_t dialog_option_ = 0;
    TStringList file_list_;
    UnicodeString initial_dir_;
};

class TElFolderNameEdit : public TCustomElEdit {
    Q_OBJECT
public:
    explicit TElFolderNameEdit(TComponent* owner) : TCustomElEdit(owner) {}
};

} // namespace kn
