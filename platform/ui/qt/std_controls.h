// The standard controls: edits, memos, check boxes, radio buttons and
// groups, list boxes, combo boxes, buttons, tool bars, main menus and the
// draw grid, each holding the properties the suite's code reads.
//
// Each sits on an inner Qt widget. Lists (items, lines) are kept by the
// control in a string list that refreshes the inner widget when it changes;
// what the user does in the widget (typing, choosing, ticking) comes back
// into the control at once.
//
// The T...Control classes are shared bases of ours under the standard and
// the component packs' classes; the suite names the classes below them.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/imagelist.h"

#include <functional>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace kn {

// A string list that reports every change made through its virtual
// operations (adding, inserting, deleting, clearing, setting the text,
// sorting), once each: Add, Insert and Sort go through AddObject,
// InsertObject and CustomSort, which report.
class TItemsStrings : public TStringList {
public:
    explicit TItemsStrings(std::function<void()> changed) : changed_(std::move(changed)) {}
    int AddObject(UnicodeString s, void* object) override;
    void InsertObject(int index, UnicodeString s, void* object) override;
    void Delete(int index) override;
    void Clear() override;
    void SetText(std::u16string_view text) override;
    void CustomSort(TStringListSortCompare compare) override;
    // Refreshes the control after changes made by the other operations
    // (SetStrings, SetObjects, Exchange, Move).
    void Changed() const;

private:
    std::function<void()> changed_;
};

// A one-line or many-line text editor.
class TTextControl : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(kn::UnicodeString Text READ Text WRITE SetText)
    Q_PROPERTY(kn::TNotifyEvent OnChange READ OnChange WRITE SetOnChange)
public:
    UnicodeString Text() const;
    void SetText(std::u16string_view text);
    TNotifyEvent OnChange() const { return on_change_; }
    void SetOnChange(const TNotifyEvent& event) { on_change_ = event; }
    bool MultiLine() const { return memo_ != nullptr; }
    // The lines of a many-line editor (empty for a one-line one).
    TStringList& Lines() { return lines_; }

protected:
    TTextControl(TComponent* owner, bool multi_line);
    // '\0' shows the text; any other character masks it.
    char16_t MaskChar() const { return mask_char_; }
    void SetMaskChar(char16_t c);

private:
    void LinesChanged();
    void TextEdited();

    QLineEdit* line_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    TItemsStrings lines_;
    bool updating_ = false;
    char16_t mask_char_ = 0;
    TNotifyEvent on_change_;
};

class TCustomEdit : public TTextControl {
    Q_OBJECT
public:
    explicit TCustomEdit(TComponent* owner) : TTextControl(owner, false) {}

protected:
    TCustomEdit(TComponent* owner, bool multi_line) : TTextControl(owner, multi_line) {}
};

class TEdit : public TCustomEdit {
    Q_OBJECT
public:
    explicit TEdit(TComponent* owner) : TCustomEdit(owner) {}
};

class TCustomMemo : public TCustomEdit {
    Q_OBJECT
public:
    explicit TCustomMemo(TComponent* owner) : TCustomEdit(owner, true) {}
};

class TMemo : public TCustomMemo {
    Q_OBJECT
public:
    explicit TMemo(TComponent* owner) : TCustomMemo(owner) {}
};

// Plain text only; the rich text of the suite is written by its own module.
class TRichEdit : public TCustomMemo {
    Q_OBJECT
public:
    explicit TRichEdit(TComponent* owner) : TCustomMemo(owner) {}
};

// A check box or radio button with its caption.
class TTwoStateControl : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(kn::UnicodeString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(kn::TNotifyEvent OnClick READ OnClick WRITE SetOnClick)
public:
    bool Checked() const;
    // Setting the state runs OnClick when it changes, as a click does.
    void SetChecked(bool checked);
    UnicodeString Caption() const;
    void SetCaption(std::u16string_view caption);
    TNotifyEvent OnClick() const { return on_click_; }
    void SetOnClick(const TNotifyEvent& event) { on_click_ = event; }

protected:
    TTwoStateControl(TComponent* owner, bool radio);

private:
    void Toggled(bool checked);

    bool radio_;
    QAbstractButton* button_;
    TNotifyEvent on_click_;
};

class TCheckBox : public TTwoStateControl {
    Q_OBJECT
public:
    explicit TCheckBox(TComponent* owner) : TTwoStateControl(owner, false) {}
};

class TRadioButton : public TTwoStateControl {
    Q_OBJECT
public:
    explicit TRadioButton(TComponent* owner) : TTwoStateControl(owner, true) {}
};

// A captioned group of items shown as radio buttons (one chosen) or as
// check boxes (each ticked on its own).
class TItemGroupControl : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(kn::UnicodeString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(kn::TNotifyEvent OnClick READ OnClick WRITE SetOnClick)
public:
    UnicodeString Caption() const;
    void SetCaption(std::u16string_view caption);
    TStringList& Items() { return items_; }
    const TStringList& Items() const { return items_; }
    // The chosen item of a radio group; -1 when none. Out-of-range values
    // choose nothing.
    int ItemIndex() const { return item_index_; }
    void SetItemIndex(int index);
    // The tick of an item of a check group; false for a bad index.
    bool ItemChecked(int index) const;
    void SetItemChecked(int index, bool checked);
    TNotifyEvent OnClick() const { return on_click_; }
    void SetOnClick(const TNotifyEvent& event) { on_click_ = event; }

protected:
    TItemGroupControl(TComponent* owner, bool radio);

private:
    void Rebuild();
    void ButtonClicked(int id);

    bool radio_;
    QGroupBox* box_;
    QVBoxLayout* layout_;
    QButtonGroup* buttons_;
    TItemsStrings items_;
    std::vector<bool> checked_;
    int item_index_ = -1;
    TNotifyEvent on_click_;
};

class TCustomRadioGroup : public TItemGroupControl {
    Q_OBJECT
public:
    explicit TCustomRadioGroup(TComponent* owner) : TItemGroupControl(owner, true) {}
};

class TRadioGroup : public TCustomRadioGroup {
    Q_OBJECT
public:
    explicit TRadioGroup(TComponent* owner) : TCustomRadioGroup(owner) {}
};

class TCustomListBox : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
    Q_PROPERTY(kn::TNotifyEvent OnClick READ OnClick WRITE SetOnClick)
public:
    explicit TCustomListBox(TComponent* owner);
    TStringList& Items() { return items_; }
    const TStringList& Items() const { return items_; }
    int ItemIndex() const;
    // Out-of-range values select nothing.
    void SetItemIndex(int index);
    int ItemHeight() const { return item_height_; }
    void SetItemHeight(int height);
    TNotifyEvent OnClick() const { return on_click_; }
    void SetOnClick(const TNotifyEvent& event) { on_click_ = event; }

protected:
    QListWidget* List() const { return list_; }
    virtual void Rebuild();

private:
    QListWidget* list_;
    TItemsStrings items_;
    int item_height_ = 13;
    TNotifyEvent on_click_;
};

class TListBox : public TCustomListBox {
    Q_OBJECT
public:
    explicit TListBox(TComponent* owner) : TCustomListBox(owner) {}
};

class TCheckListBox : public TCustomListBox {
    Q_OBJECT
public:
    explicit TCheckListBox(TComponent* owner) : TCustomListBox(owner) {}
    // false for a bad index.
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);

protected:
    void Rebuild() override;
};

// A combo box: a list to choose from, and (unless it is a pick list only)
// an editor for any other text.
class TComboControl : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(kn::UnicodeString Text READ Text WRITE SetText)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(kn::TNotifyEvent OnChange READ OnChange WRITE SetOnChange)
public:
    TStringList& Items() { return items_; }
    const TStringList& Items() const { return items_; }
    // The chosen item; -1 when none, or when the text was typed.
    int ItemIndex() const { return item_index_; }
    // Choosing an item shows its text; out-of-range values choose nothing.
    void SetItemIndex(int index);
    UnicodeString Text() const;
    // The index follows the text: the item of that text, or -1.
    void SetText(std::u16string_view text);
    TNotifyEvent OnChange() const { return on_change_; }
    void SetOnChange(const TNotifyEvent& event) { on_change_ = event; }

protected:
    explicit TComboControl(TComponent* owner);
    QComboBox* Combo() const { return combo_; }

private:
    void Rebuild();
    void Chosen(int index);
    void Typed(const QString& text);

    QComboBox* combo_;
    TItemsStrings items_;
    int item_index_ = -1;
    bool updating_ = false;
    TNotifyEvent on_change_;
};

class TCustomComboBox : public TComboControl {
    Q_OBJECT
public:
    explicit TCustomComboBox(TComponent* owner) : TComboControl(owner) {}
};

class TComboBox : public TCustomComboBox {
    Q_OBJECT
public:
    explicit TComboBox(TComponent* owner) : TCustomComboBox(owner) {}
};

class TButton : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(kn::UnicodeString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
    Q_PROPERTY(kn::TNotifyEvent OnClick READ OnClick WRITE SetOnClick)
public:
    explicit TButton(TComponent* owner);
    UnicodeString Caption() const;
    void SetCaption(std::u16string_view caption);
    // A click sets this result on the button's form (after OnClick).
    int ModalResult() const { return modal_result_; }
    void SetModalResult(int result) { modal_result_ = result; }
    TNotifyEvent OnClick() const { return on_click_; }
    void SetOnClick(const TNotifyEvent& event) { on_click_ = event; }
    // As a user's click.
    void Click();

private:
    QPushButton* button_;
    int modal_result_ = 0;
    TNotifyEvent on_click_;
};

class TToolBar : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(kn::TImageList* Images READ Images WRITE SetImages)
    Q_PROPERTY(int ButtonHeight READ ButtonHeight WRITE SetButtonHeight)
    Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE SetButtonWidth)
public:
    explicit TToolBar(TComponent* owner) : TCustomControl(owner) {}
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);
    int ButtonHeight() const { return button_height_; }
    void SetButtonHeight(int height) { button_height_ = height; }
    int ButtonWidth() const { return button_width_; }
    void SetButtonWidth(int width) { button_width_ = width; }

private:
    TImageList* images_ = nullptr;
    int button_height_ = 22;
    int button_width_ = 23;
};

enum TToolButtonStyle : uint8_t { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolButton : public TGraphicControl {
    Q_OBJECT
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(kn::UnicodeString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(kn::TNotifyEvent OnClick READ OnClick WRITE SetOnClick)
public:
    explicit TToolButton(TComponent* owner) : TGraphicControl(owner) {}
    int ImageIndex() const { return image_index_; }
    void SetImageIndex(int index) { image_index_ = index; }
    const UnicodeString& Caption() const { return caption_; }
    void SetCaption(std::u16string_view caption) { caption_ = caption; }
    TToolButtonStyle Style() const { return style_; }
    void SetStyle(TToolButtonStyle style) { style_ = style; }
    TNotifyEvent OnClick() const { return on_click_; }
    void SetOnClick(const TNotifyEvent& event) { on_click_ = event; }
    void Click() { on_click_(this); }

private:
    int image_index_ = -1;
    UnicodeString caption_;
    TToolButtonStyle style_ = tbsButton;
    TNotifyEvent on_click_;
};

// A menu item; the caption "-" makes it a separator line. It keeps its
// sub-items in order and frees them with itself (their Owner, which names
// them, is usually the form).
class TMenuItem : public TNonVisualComponent {
    Q_OBJECT
    Q_PROPERTY(kn::UnicodeString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(kn::TNotifyEvent OnClick READ OnClick WRITE SetOnClick)
public:
    explicit TMenuItem(TComponent* owner) : TNonVisualComponent(owner) {}
    ~TMenuItem() override;

    const UnicodeString& Caption() const { return caption_; }
    void SetCaption(std::u16string_view caption) { caption_ = caption; }
    bool IsLine() const { return caption_ == u"-"; }
    int ImageIndex() const { return image_index_; }
    void SetImageIndex(int index) { image_index_ = index; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    bool Checked() const { return checked_; }
    void SetChecked(bool checked) { checked_ = checked; }
    TNotifyEvent OnClick() const { return on_click_; }
    void SetOnClick(const TNotifyEvent& event) { on_click_ = event; }
    void Click() { on_click_(this); }

    TMenuItem* Parent() const { return parent_; }
    int Count() const { return static_cast<int>(items_.size()); }
    // Raises EListError for an index out of range.
    TMenuItem* Items(int index) const;
    // Takes the item (from any other menu item) as the last sub-item.
    void Add(TMenuItem* item);
    void Remove(TMenuItem* item);

private:
    UnicodeString caption_;
    int image_index_ = -1;
    bool enabled_ = true;
    bool visible_ = true;
    bool checked_ = false;
    TNotifyEvent on_click_;
    TMenuItem* parent_ = nullptr;
    std::vector<TMenuItem*> items_;
};

class TMainMenu : public TNonVisualComponent {
    Q_OBJECT
    Q_PROPERTY(kn::TImageList* Images READ Images WRITE SetImages)
public:
    explicit TMainMenu(TComponent* owner);
    // The top-level items are the sub-items of this invisible root.
    TMenuItem* Items() const { return items_; }
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images) { images_ = images; }

private:
    TMenuItem* items_;
    TImageList* images_ = nullptr;
};

class TCustomDrawGrid : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(int DefaultRowHeight READ DefaultRowHeight WRITE SetDefaultRowHeight)
    Q_PROPERTY(int DefaultColWidth READ DefaultColWidth WRITE SetDefaultColWidth)
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)
    Q_PROPERTY(int ColCount READ ColCount WRITE SetColCount)
public:
    explicit TCustomDrawGrid(TComponent* owner);
    int DefaultRowHeight() const { return default_row_height_; }
    void SetDefaultRowHeight(int height);
    int DefaultColWidth() const { return default_col_width_; }
    void SetDefaultColWidth(int width);
    int RowCount() const;
    void SetRowCount(int count);
    int ColCount() const;
    void SetColCount(int count);

private:
    QTableWidget* table_;
    int default_row_height_ = 24;
    int default_col_width_ = 64;
};

class TDrawGrid : public TCustomDrawGrid {
    Q_OBJECT
public:
    explicit TDrawGrid(TComponent* owner) : TCustomDrawGrid(owner) {}
};

} // namespace kn

Q_DECLARE_METATYPE(kn::TImageList*)
