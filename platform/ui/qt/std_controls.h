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
#include "platform/ui/grid_types.h"
#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/imagelist.h"
#include "platform/ui/qt/screen_and_mouse.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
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

    // The user may not change a read-only text; the code still may.
    bool ReadOnly() const { return read_only_; }
    void SetReadOnly(bool on);
    // With HideSelection off, a one-line editor keeps its selection (and
    // shows it) while another control has the focus.
    bool HideSelection() const { return hide_selection_; }
    void SetHideSelection(bool on) { hide_selection_ = on; }
    // The selection of a one-line editor, in UTF-16 units from 0; a start
    // past the end selects nothing at the end.
    int SelStart() const;
    int SelLength() const;
    void SetSelection(int start, int length);
    UnicodeString SelText() const;
    // Replaces the selection (or inserts at the cursor) by the text, which
    // ends up unselected with the cursor after it.
    void SetSelText(std::u16string_view text);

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
    bool read_only_ = false;
    bool hide_selection_ = true;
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
    // The form's default button: Return or Enter that no control of the
    // form takes presses it, wherever the focus is.
    bool Default() const { return default_; }
    void SetDefault(bool is_default);
    TNotifyEvent OnClick() const { return on_click_; }
    void SetOnClick(const TNotifyEvent& event) { on_click_ = event; }
    // As a user's click.
    void Click();

    // Pictures by number: the button shows picture ImageIndex of Images
    // (none for nullptr or a bad index).
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);
    int ImageIndex() const { return image_index_; }
    void SetImageIndex(int index);

private:
    QPushButton* button_;
    int modal_result_ = 0;
    bool default_ = false;
    TNotifyEvent on_click_;
    TImageList* images_ = nullptr;
    int image_index_ = -1;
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
    // Items added at run time: takes the item (from any other menu item) as
    // the sub-item at the index (the end for an index out of range); frees
    // the sub-item at the index (nothing for a bad one).
    void Insert(int index, TMenuItem* item);
    void Delete(int index);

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

class TDrawGridView;

using TDrawCellEvent = TMethodEvent<TObject*, int, int, TRect, TGridDrawState>;
// The grid, the cell's column and row, and whether it may be selected.
using TSelectCellEvent = TMethodEvent<TObject*, int, int, bool*>;
using TGridKeyEvent = TMethodEvent<TObject*, uint16_t*, TShiftState>;

// What the grid shows now: the first and last whole or partly visible
// scrolled row and column, and the pixels the cells take.
struct TGridDrawInfo {
    int FirstRow = 0;
    int LastRow = -1;
    int FirstCol = 0;
    int LastCol = -1;
    int GridWidth = 0;
    int GridHeight = 0;
};

// A grid that holds no cells: it lays out RowCount rows and ColCount columns
// and asks OnDrawCell for each visible cell at paint time. Rows are the
// default height unless given another; those heights are kept sparsely with
// running sums, so finding the row at a pixel or the pixel of a row costs
// O(log k) for k rows of other heights, whatever the row count. Rows below
// the fixed ones scroll by whole rows, columns right of the fixed ones by
// whole columns.
class TCustomDrawGrid : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(int DefaultRowHeight READ DefaultRowHeight WRITE SetDefaultRowHeight)
    Q_PROPERTY(int DefaultColWidth READ DefaultColWidth WRITE SetDefaultColWidth)
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)
    Q_PROPERTY(int ColCount READ ColCount WRITE SetColCount)
    Q_PROPERTY(int FixedRows READ FixedRows WRITE SetFixedRows)
    Q_PROPERTY(int FixedCols READ FixedCols WRITE SetFixedCols)
    Q_PROPERTY(int GridLineWidth READ GridLineWidth WRITE SetGridLineWidth)
public:
    explicit TCustomDrawGrid(TComponent* owner);
    ~TCustomDrawGrid() override;

    int DefaultRowHeight() const { return default_row_height_; }
    // Every row takes the height: rows lose heights of their own.
    void SetDefaultRowHeight(int height);
    // The height of the rows that have none of their own; DefaultRowHeight
    // sets it too. Rows given their own height keep it.
    int DataRowHeight() const { return base_row_height_; }
    void SetDataRowHeight(int height);
    int DefaultColWidth() const { return default_col_width_; }
    void SetDefaultColWidth(int width);
    int RowCount() const { return row_count_; }
    void SetRowCount(int count);
    int ColCount() const { return static_cast<int>(col_widths_.size()); }
    void SetColCount(int count);
    int FixedRows() const { return fixed_rows_; }
    void SetFixedRows(int count);
    int FixedCols() const { return fixed_cols_; }
    void SetFixedCols(int count);
    int GridLineWidth() const { return grid_line_width_; }
    void SetGridLineWidth(int width);
    // 0 outside the columns.
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    // DataRowHeight for rows without one of their own or outside the rows.
    int RowHeights(int row) const;
    // A height equal to DataRowHeight drops the row's own height.
    void SetRowHeights(int row, int height);
    // How many rows have a height of their own.
    int RowHeightOverrides() const { return static_cast<int>(row_heights_.size()); }

    int TopRow() const { return top_row_; }
    void SetTopRow(int row);
    int LeftCol() const { return left_col_; }
    void SetLeftCol(int col);
    // The current cell; setting it selects it alone and scrolls it into view.
    int Row() const { return row_; }
    void SetRow(int row) { FocusCell(col_, row); }
    int Col() const { return col_; }
    void SetCol(int col) { FocusCell(col, row_); }
    TGridRect Selection() const { return selection_; }
    void SetSelection(const TGridRect& selection);
    // Scrolled rows (columns) that fit wholly in the client area; at least 1.
    int VisibleRowCount() const;
    int VisibleColCount() const;
    // The cell at a client point; -1 for a column or row outside the cells.
    TGridCoord MouseCoord(int x, int y) const;
    void MouseToCell(int x, int y, int& col, int& row) const;
    // The client rectangle of a cell; empty when it is not shown.
    TRect CellRect(int col, int row) const;
    void CalcDrawInfo(TGridDrawInfo& info) const;
    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions options);
    TGridState GridState() const { return state_; }
    // 0 left to right, any other value right to left.
    uint8_t BiDiMode() const { return bidi_mode_; }
    void SetBiDiMode(uint8_t mode);
    // The canvas cells are drawn on while the grid paints.
    TCanvas& Canvas() { return canvas_; }
    // Paints the visible cells onto an image of the client size.
    void PaintCells(QImage& image);
    // Repaints later; Refresh repaints now.
    void Invalidate();
    void Refresh();
    // Whether a row drag is under way (it starts once the mouse has moved
    // the system's drag distance after BeginDrag).
    void BeginDrag(bool immediate);
    bool Dragging() const { return drag_state_ == 2; }
    void EndDrag() { drag_state_ = 0; }

    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TNotifyEvent OnTopLeftChanged;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnDblClick;
    TGridKeyEvent OnKeyDown;

    // Mouse, wheel and key input as the window system reports it (client
    // coordinates), also for tests.
    void MouseDownAt(TMouseButton button, TShiftState shift, int x, int y);
    void MouseMoveAt(TShiftState shift, int x, int y);
    void MouseUpAt(TMouseButton button, TShiftState shift, int x, int y);
    void DoubleClickAt(int x, int y);
    // One notch down (positive) or up (negative).
    void WheelAt(int notches, TShiftState shift);
    void KeyDownWith(uint16_t key, TShiftState shift);

protected:
    // Called after the wheel scrolled the grid; the default does nothing.
    virtual void DoMouseWheelDown(TShiftState shift);
    virtual void DoMouseWheelUp(TShiftState shift);
    // The tooltip of a cell; the empty text for none. The rectangle it
    // covers may be changed.
    virtual UnicodeString CellHint(int col, int row, TRect& rect);
    // Draws a cell when OnDrawCell is not set: the background only.
    virtual void DrawCell(int col, int row, const TRect& rect, TGridDrawState state);
    // A key pressed in the grid: OnKeyDown, then the cursor keys move the
    // current cell. Key may be changed; 0 takes it away.
    virtual void KeyDown(uint16_t& key, TShiftState shift);

private:
    friend class TDrawGridView;
    // Pixels from the top of row `from` to the top of row `row`
    // (from <= row), grid lines included.
    int64_t RowSpan(int from, int row) const;
    // The row whose band holds pixel y counted from the top of row `from`.
    int RowAtOffset(int from, int64_t y) const;
    void RebuildRowSums() const;
    void FocusCell(int col, int row);
    void ClampTopLeft();
    void UpdateScrollBars();
    void TopLeftMoved(int old_top, int old_left);
    bool SelectCell(int col, int row);

    TDrawGridView* view_;
    TCanvas canvas_;
    int default_row_height_ = 24;
    int base_row_height_ = 24;
    int default_col_width_ = 64;
    int row_count_ = 5;
    int fixed_rows_ = 1;
    int fixed_cols_ = 1;
    int grid_line_width_ = 1;
    std::vector<int> col_widths_;
    std::map<int, int> row_heights_;
    // Rows with their own height in order, and the sum of their differences
    // from the default before each; rebuilt when a height changes.
    mutable std::vector<std::pair<int, int64_t>> row_sums_;
    mutable bool row_sums_valid_ = true;
    int top_row_ = 1;
    int left_col_ = 1;
    int row_ = 1;
    int col_ = 1;
    TGridRect selection_{1, 1, 1, 1};
    TGridOptions options_{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
    TGridState state_ = gsNormal;
    uint8_t bidi_mode_ = 0;
    int sizing_index_ = -1;
    int sizing_start_ = 0;
    int sizing_origin_ = 0;
    int drag_state_ = 0; // 0 none, 1 waiting for the distance, 2 dragging
    int drag_x_ = 0;
    int drag_y_ = 0;
};

class TDrawGrid : public TCustomDrawGrid {
    Q_OBJECT
public:
    explicit TDrawGrid(TComponent* owner) : TCustomDrawGrid(owner) {}
};

} // namespace kn

Q_DECLARE_METATYPE(kn::TImageList*)
