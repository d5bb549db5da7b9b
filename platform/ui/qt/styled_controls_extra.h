// The styling side of the TMS pack as the suite's forms use it: the style
// interface of styled controls and the form styler that applies a style
// number to a form; the screen-resolution helpers (scale of a screen, scaled
// sizes, fonts corrected for a scale, rescaling a form's controls); and the
// styled controls: an owner-drawn list box, the tree view and the list view,
// the office tab set, the menu styler and the progress bar.
#pragma once

#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"

#include <memory>
#include <vector>

class QProgressBar;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace kn {

// A control that follows a colour style; the form styler calls it.
class ITMSStyle {
public:
    virtual ~ITMSStyle() = default;
    virtual void SetComponentStyle(int AStyle) = 0;
};

// The colours a form takes for a style.
struct TFormStyleColours {
    TColor Window = 0;
    TColor Base = 0;
    TColor Text = 0;
    TColor Highlight = 0;
    TColor HighlightedText = 0;
    TColor Button = 0;
};
// Where a styler finds the colours of a style number. The colour tables live
// in the run-time library, above this layer, which installs its getters.
using TFormStyleColourSource = TFormStyleColours (*)(int style);
void SetFormStyleColourSource(TFormStyleColourSource source);

// Styles the control or form that owns it. Setting Style applies the colours
// to the owner's palette and then calls SetComponentStyle on every control of
// the owner that implements ITMSStyle; OnChange runs when the number changed.
class TAdvFormStyler : public TNonVisualComponent {
    Q_OBJECT
    Q_PROPERTY(int Style READ Style WRITE SetStyle)
public:
    explicit TAdvFormStyler(TComponent* owner) : TNonVisualComponent(owner) {}
    int Style() const { return style_; }
    void SetStyle(int style);
    TNotifyEvent OnChange() const { return on_change_; }
    void SetOnChange(const TNotifyEvent& event) { on_change_ = event; }
    // Applies the current style again.
    void ApplyStyle();

private:
    int style_ = 0;
    TNotifyEvent on_change_;
};

// ---------------------------------------------------------------------------
// Screen resolution

// The scale of a screen of that many pixels per inch: ppi / 96.
double CurrentDPIScale(int ppi);
// n x scale, rounded to the nearest integer.
int ScreenScaled(int n, double scale);
// A font size in points for a screen of ppi pixels per inch: size x ppi / 96
// x the monitor's font scale.
double SpecifiedFontScaled(int size, int ppi, double monitor_font_scale);
// Gives a control the font size it had when first corrected, times the scale,
// so that repeated corrections never compound; a menu styler takes the scale.
void CorrectForScreenResolucao(TComponent* component, double scale);
// The size of an office check box's picture.
void CorrectForScreenResImageHeight(TControl* control, int height);
// The picture size a control was given; 0 when none.
int CorrectedImageHeight(const TControl* control);
// Scales the control's bounds and the sizes of the fonts that are its own
// (not taken from the parent) by m / d, rounded, and the same for every
// child control.
void ChangeScale(TControl* control, int m, int d);

// ---------------------------------------------------------------------------
// Owner-drawn list box

enum TOwnerDrawStateFlag : uint8_t { odSelected = 1, odFocused = 2 };
using TOwnerDrawState = uint8_t;

enum TListBoxStyle : uint8_t {
    lbStandard,
    lbOwnerDrawFixed,
    lbOwnerDrawVariable,
    lbVirtual,
    lbVirtualOwnerDraw
};

using TDrawItemEvent = TMethodEvent<TWinControl*, int, TRect, TOwnerDrawState>;
using TMeasureItemEvent = TMethodEvent<TWinControl*, int, int&>;

// A list box whose items are drawn by its owner on a canvas, each of the
// fixed item height. In the virtual styles the items are not stored: only
// their count is.
class TOwnerDrawListBox : public TCustomListBox {
    Q_OBJECT
public:
    explicit TOwnerDrawListBox(TComponent* owner);
    ~TOwnerDrawListBox() override;

    TListBoxStyle Style() const { return style_; }
    void SetStyle(TListBoxStyle style);
    // The virtual count in the virtual styles, else the number of items.
    int Count() const;
    void SetCount(int count);
    void SetItemHeight(int height);

    TDrawItemEvent OnDrawItem() const { return on_draw_item_; }
    void SetOnDrawItem(const TDrawItemEvent& event) { on_draw_item_ = event; }
    TMeasureItemEvent OnMeasureItem() const { return on_measure_item_; }
    void SetOnMeasureItem(const TMeasureItemEvent& event) { on_measure_item_ = event; }

    // The control's canvas; while items are painted it paints on the list.
    TCanvas& Canvas() { return canvas_; }
    // The canvas item drawing uses: the control's canvas, or another one
    // (a bitmap, a printer) given here; nullptr goes back to the control's.
    TTextCanvas* ItemCanvas() { return item_canvas_ != nullptr ? item_canvas_ : &canvas_; }
    void SetItemCanvas(TTextCanvas* canvas) { item_canvas_ = canvas; }

    // The rectangle of an item in the list's client area.
    TRect ItemRect(int index) const;
    int ClientWidth() const;
    int ClientHeight() const;
    void Invalidate();

    // Draws one item: the OnDrawItem handler when there is one.
    virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
    // Paints an item through the canvas onto the list (the item view calls it).
    void PaintItem(class QPainter& painter, int index, const class QRect& rect, TOwnerDrawState state);

protected:
    void Rebuild() override;

private:
    TListBoxStyle style_ = lbOwnerDrawFixed;
    int virtual_count_ = 0;
    TDrawItemEvent on_draw_item_;
    TMeasureItemEvent on_measure_item_;
    TCanvas canvas_;
    TTextCanvas* item_canvas_ = nullptr;
    std::unique_ptr<QImage> buffer_;
};

// ---------------------------------------------------------------------------
// Tree view

class TAdvTreeViewNode {
public:
    explicit TAdvTreeViewNode(TAdvTreeViewNode* parent) : parent_(parent) {}
    TAdvTreeViewNode* Parent() const { return parent_; }
    int Level() const;
    int ChildCount() const { return static_cast<int>(children_.size()); }
    TAdvTreeViewNode* Child(int index) const;
    TAdvTreeViewNode* AddChild();
    // Any text the caller keeps with the node, one per column.
    std::vector<UnicodeString> Texts;

private:
    TAdvTreeViewNode* parent_;
    std::vector<std::unique_ptr<TAdvTreeViewNode>> children_;
};

struct TAdvTreeViewColumn {
    UnicodeString Text;
    int Width = 100;
};

enum TAdvTreeViewNodeTextMode : uint8_t { tmDrawing, tmOriginal, tmEditing };
using TAdvTreeViewGetNodeTextEvent =
    TMethodEvent<TObject*, TAdvTreeViewNode*, int, TAdvTreeViewNodeTextMode, UnicodeString&>;

// The look of a tree view.
struct TAdvTreeViewAppearance {
    TColor BorderColor = 0xC0C0C0;
    TColor StrokeColor = 0xC0C0C0;
    TColor NodesStrokeColor = 0xC0C0C0;
    // The column headings: a fill colour, drawn as a gradient from
    // ColumnsGradientFrom to ColumnsGradientTo when those are set.
    TColor ColumnsFill = 0xFFFFFF;
    TColor ColumnsGradientFrom = 0x1FFFFFFF;
    TColor ColumnsGradientTo = 0x1FFFFFFF;
    TColor ColumnsFontColor = 0;
    TColor NodesFontColor = 0;
    TColor NodesSelectedFontColor = 0xFFFFFF;
    TColor NodesSelectedFill = 0x800000;
};

// A tree of nodes shown in columns; a node's text in a column comes from
// OnGetNodeText (else from the node's own Texts).
class TAdvTreeView : public TCustomControl {
    Q_OBJECT
public:
    explicit TAdvTreeView(TComponent* owner);
    ~TAdvTreeView() override;

    std::vector<TAdvTreeViewColumn>& Columns() { return columns_; }
    const std::vector<TAdvTreeViewColumn>& Columns() const { return columns_; }
    // A new node at the top level (parent nullptr) or under the parent.
    TAdvTreeViewNode* AddNode(TAdvTreeViewNode* parent = nullptr);
    void ClearNodes();
    // The nodes in virtual order: each node followed by its children, depth
    // first. nullptr at the end.
    TAdvTreeViewNode* GetFirstRootNode() const;
    TAdvTreeViewNode* GetNextNode(const TAdvTreeViewNode* node) const;

    TAdvTreeViewGetNodeTextEvent OnGetNodeText() const { return on_get_node_text_; }
    void SetOnGetNodeText(const TAdvTreeViewGetNodeTextEvent& event) { on_get_node_text_ = event; }
    // The text shown for a node in a column.
    UnicodeString NodeText(TAdvTreeViewNode* node, int column);

    // The nodes at the top level.
    int TopNodeCount() const { return static_cast<int>(roots_.size()); }
    TAdvTreeViewNode* TopNode(int index) const;
    // The first top node from `from` on whose own first-column text is
    // exactly `text`; -1 when none.
    int FindTopNodeByText(std::u16string_view text, int from) const;

    // While held, Refresh shows nothing; releasing the last hold shows the
    // nodes again.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return update_holds_ > 0; }

    TAdvTreeViewAppearance Appearance;
    // Shows the columns, nodes and appearance again.
    void Refresh();

private:
    QTreeWidgetItem* ShownNode(TAdvTreeViewNode* node);
    int update_holds_ = 0;

    QTreeWidget* tree_;
    std::vector<TAdvTreeViewColumn> columns_;
    std::vector<std::unique_ptr<TAdvTreeViewNode>> roots_;
    TAdvTreeViewGetNodeTextEvent on_get_node_text_;
};

// ---------------------------------------------------------------------------
// List view

struct TAdvListItem {
    UnicodeString Caption;
    std::vector<UnicodeString> SubItems;
};

// Rows of a caption and sub-items under column headings.
class TAdvListView : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
public:
    explicit TAdvListView(TComponent* owner);

    std::vector<UnicodeString>& Columns() { return columns_; }
    std::vector<TAdvListItem>& Items() { return items_; }

    bool OwnerDraw = false;
    bool OwnerDrawHeader = false;
    TColor HeaderColor = 0xF0F0F0;
    TColor HeaderFontColor = 0;
    TColor FontColor = 0;
    TColor SelectionColor = 0x800000;
    TColor SelectionTextColor = 0xFFFFFF;
    int ItemHeight() const { return item_height_; }
    void SetItemHeight(int height);
    // A column's width in pixels (0: the view's own choice) and whether its
    // texts are aligned right. ColumnWidth is the width set, else the shown
    // one.
    void SetColumnLayout(int column, int width, bool right_aligned);
    int ColumnWidth(int column) const;
    bool ColumnRightAligned(int column) const;
    // Texts too long for their column lose their middle rather than their
    // end, where the names of copies of one file differ.
    void SetElideInTheMiddle(bool middle);
    // The selected row, -1 when none; selecting -1 clears the selection.
    int Selected() const;
    void SetSelected(int row);
    // A double click on a row, which becomes the selected one.
    TNotifyEvent OnDblClick;
    // Whether the keyboard focus is in the list, and taking it.
    bool ListFocused() const;
    void SetListFocus();
    // Shows the columns, items and colours again, the selected row kept.
    void Refresh();

private:
    QTreeWidget* view_;
    std::vector<UnicodeString> columns_;
    std::vector<TAdvListItem> items_;
    std::vector<int> column_widths_;
    std::vector<bool> right_aligned_;
    int item_height_ = 18;
};

// ---------------------------------------------------------------------------
// Tab set, menu styler, progress bar

class TAdvOfficeTabSet : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(int ActiveTabIndex READ ActiveTabIndex WRITE SetActiveTabIndex)
public:
    explicit TAdvOfficeTabSet(TComponent* owner);
    int AddTab(std::u16string_view caption);
    int TabCount() const;
    int ActiveTabIndex() const;
    void SetActiveTabIndex(int index);
    // Empty for an index outside the tabs.
    UnicodeString TabCaption(int index) const;
    // Runs whenever another tab becomes the active one, by the user or the
    // program.
    TNotifyEvent OnChange() const { return on_change_; }
    void SetOnChange(const TNotifyEvent& event) { on_change_ = event; }

private:
    QTabBar* tabs_;
    TNotifyEvent on_change_;
};

// Styles the menus of a form; its own font follows the screen's scale.
class TCustomAdvMenuStyler : public TNonVisualComponent {
    Q_OBJECT
public:
    explicit TCustomAdvMenuStyler(TComponent* owner) : TNonVisualComponent(owner) {}
    double FontScale() const { return font_scale_; }
    void CorrectForScreenResolucao(double scale) { font_scale_ = scale; }

private:
    double font_scale_ = 1.0;
};

class TAdvMenuStyler : public TCustomAdvMenuStyler {
    Q_OBJECT
public:
    explicit TAdvMenuStyler(TComponent* owner) : TCustomAdvMenuStyler(owner) {}
};

class TAdvProgressBar : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
public:
    explicit TAdvProgressBar(TComponent* owner);
    int Position() const;
    void SetPosition(int position);
    int Max() const;
    void SetMax(int max);
    // --- Orientation: a vertical bar fills from the bottom.
    bool Vertical() const;
    void SetVertical(bool vertical);
    // --- Levels, stacked style and a float value.
    // The position's share of the maximum, in per cent, falls into level 0
    // below Level1Perc, level 1 from Level1Perc and level 2 from Level2Perc;
    // each level has its colour. A plain bar fills in the colour of the
    // level reached; a stacked bar shows each level's colour over the
    // stretch of the bar that level covers.
    int Level1Perc() const { return level_perc_[0]; }
    int Level2Perc() const { return level_perc_[1]; }
    void SetLevels(int level1_perc, int level2_perc);
    TColor LevelColor(int level) const;
    void SetLevelColor(int level, TColor colour);
    int Level() const;
    bool Stacked() const { return stacked_; }
    void SetStacked(bool stacked);
    // The text on the bar: the position (as the float value, with one
    // decimal, when FloatValue is on) when ShowPosition is on, else the
    // percentage when ShowPercentage is on, else nothing.
    bool ShowPercentage() const { return show_percentage_; }
    void SetShowPercentage(bool show);
    bool ShowPosition() const { return show_position_; }
    void SetShowPosition(bool show);
    bool FloatValue() const { return float_value_; }
    void SetFloatValue(bool on);
    // Sets the value, and the position to it rounded.
    double FloatPosition() const { return float_position_; }
    void SetFloatPosition(double value);
    UnicodeString Text() const;

private:
    void RefreshLevels();

    QProgressBar* bar_;
    // Off until a level, the style or the text is set: the bar keeps the
    // look of its style until then.
    bool levelled_ = false;
    int level_perc_[2] = {70, 90};
    TColor level_colour_[3] = {0x0000C000, 0x0000D0FF, 0x000000FF};
    bool stacked_ = false;
    bool show_percentage_ = true;
    bool show_position_ = false;
    bool float_value_ = false;
    double float_position_ = 0;
};

// ---------------------------------------------------------------------------
// Owner-drawn check list

// A check list whose items the owner draws beside their check boxes, each
// of the item height or, in the style lbOwnerDrawVariable with OnMeasureItem
// assigned, of the height that event gives. The checks stay with their
// indexes when the items change.
class TOwnerDrawCheckListBox : public TOwnerDrawListBox {
    Q_OBJECT
public:
    explicit TOwnerDrawCheckListBox(TComponent* owner);
    // false for a bad index.
    bool Checked(int index) const;
    // Checks or unchecks without calling OnClickCheck.
    void SetChecked(int index, bool checked);
    // What a click on the item's check box does: the check flips, the item
    // becomes the current one, and OnClickCheck is called.
    void ClickCheck(int index);
    TNotifyEvent OnClickCheck() const { return on_click_check_; }
    void SetOnClickCheck(const TNotifyEvent& event) { on_click_check_ = event; }
    // The height of an item: OnMeasureItem's answer for variable heights,
    // else the item height.
    int MeasuredItemHeight(int index);

protected:
    void Rebuild() override;

private:
    void CheckChangedByUser(int index);
    std::vector<bool> checked_;
    bool setting_ = false;
    TNotifyEvent on_click_check_;
};

} // namespace kn
