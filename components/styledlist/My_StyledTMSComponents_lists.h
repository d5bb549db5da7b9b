// The suite's styled list controls, which follow the current colour style:
//
// TStyledListbox: an owner-drawn list box of fixed item height that draws
// whole numbers right-aligned, decimals right-aligned with two decimals,
// and any other text from the left, shortened with "..." like a path when
// too wide. TStyledListboxOwnerDrawnFixed measures its items from its font.
// TMyAdvTreeView answers all its rows as tab-separated text; TMyAdvListView
// styles its header. TTransparentContainingGroup and TContainBox hold other
// controls.
#pragma once

#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/basic_types.h"
#include "platform/ui/qt/styled_controls_extra.h"

#include <cstdint>

namespace kn {

// The value of an item that shows none.
inline constexpr int32_t kStyledNoValue = -999998;
// The value of an item to which no value applies ("n/a").
inline constexpr int32_t kStyledNotApplicable = -999999;

class TStyledListbox : public TOwnerDrawListBox, public ITMSStyle {
public:
    // Owner-drawn with fixed height, drawn by StandardDrawItem, in style 0.
    explicit TStyledListbox(TComponent* AOwner);

    void SetComponentStyle(int AStyle) override;
    // Item height: the height of "gh" x 5 div 4.
    void MySetItemHeight();
    // Follows the parent's font, then sets the item height (the scale is
    // not used).
    void CorrectForScreenResolucao(double aFontScale);

    TOnGetStringAndInt OnGetStringAndInt() const { return fOnGetStringAndInt; }
    void SetOnGetStringAndInt(TOnGetStringAndInt event) { fOnGetStringAndInt = event; }
    bool Show_Values() const { return fShowValues; }
    void SetShowValues(bool Value);
    int32_t MaxWidthOfStrings() const { return max_width_of_strings; }
    void SetMaxWidthOfStrings(int32_t value) { max_width_of_strings = value; }
    TColor _SelectedColour() const { return fSelectionColour; }
    void Set_SelectedColour(TColor c) { fSelectionColour = c; }
    TColor _SelectedTextColour() const { return fSelectionTextColour; }
    void Set_SelectedTextColour(TColor c) { fSelectionTextColour = c; }
    TColor _BackgroundColour() const { return fNormalBack; }
    void Set_BackgroundColour(TColor c) { fNormalBack = c; }
    TColor _TextColour() const { return fTextColour; }
    void Set_TextColour(TColor c) { fTextColour = c; }

    // Draws item Index of the list on the item canvas; nothing for an index
    // outside the items.
    void StandardDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
    // Value with two decimals and thousands separators, right-aligned.
    void DrawAFloat(double Value, const TRect& Rect);
    // Nothing for kStyledNoValue, "n/a" for kStyledNotApplicable, else the
    // number; right-aligned.
    void DrawAnInteger(int32_t Value, const TRect& Rect);

private:
    // At x = right edge - width of the text followed by ".", at the top.
    void DrawRightAligned(const UnicodeString& text, const TRect& Rect);

    TOnGetStringAndInt fOnGetStringAndInt;
    int32_t max_width_of_strings = 0;
    bool fShowValues = false;
    TColor fSelectionColour = 0;
    TColor fSelectionTextColour = 0;
    TColor fNormalBack = 0;
    TColor fTextColour = 0;
};

class TStyledListboxOwnerDrawnFixed : public TStyledListbox {
public:
    // Sets the item height from its font at once (its window exists now).
    explicit TStyledListboxOwnerDrawnFixed(TComponent* AOwner);
    // The OnDrawItem handler when there is one, else StandardDrawItem.
    void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;
    // Height := text height of "Yg" x 1.2, rounded.
    void MyMeasureItem(TWinControl* Control, int Index, int& Height);
};

class TMyAdvTreeView : public TAdvTreeView, public ITMSStyle {
public:
    // Listens to its headings and its selection.
    explicit TMyAdvTreeView(TComponent* owner);
    // Shows the nodes again (Refresh), top nodes collapsed, with the
    // columns' widths.
    void RefreshCollapsed();
    void ExpandAll();
    void CollapseAll();
    // Whether the node's row shows its children.
    bool NodeExpanded(const TAdvTreeViewNode* node) const;
    // The node of the selected row, or nullptr; selecting nullptr clears
    // the selection.
    TAdvTreeViewNode* SelectedNode() const;
    void SelectNode(TAdvTreeViewNode* node);
    // Sets a column's width as the program's own change: no OnColumnResized.
    void SetColumnWidth(int column, int width);
    int ColumnWidth(int column) const;
    // A click in the headings, with the column clicked.
    TMethodEvent<TObject*, int> OnHeaderClick;
    // The user has dragged a column border.
    TNotifyEvent OnColumnResized;
    // Another row has been selected.
    TNotifyEvent OnSelectionChange;
    // The column captions joined by tabs, then one line per node in virtual
    // order: a top-level node's running number (from 1) or, for any other
    // node, a space; then a tab and the node's text for each column. Every
    // line ends with a line break.
    UnicodeString AllStringsOfTreeview(TAdvTreeView* a, const TAdvTreeViewGetNodeTextEvent& aOnGetText);
    // Colours of the process style, whatever the argument.
    void SetComponentStyle(int AStyle) override;

private:
    // The row's node: the path of indexes from its top node down.
    TAdvTreeViewNode* NodeOfItem(const QTreeWidgetItem* item) const;
    QTreeWidget* Tree() const;
    bool setting_widths_ = false;
};

class TMyAdvListView : public TAdvListView, public ITMSStyle {
public:
    explicit TMyAdvListView(TComponent* owner) : TAdvListView(owner) {}
    // Colours of the process style, whatever the argument; the item height
    // follows the image height.
    void SetComponentStyle(int AStyle) override;
};

// Plain containers of other controls.
class TTransparentContainingGroup : public TCustomControl {
public:
    explicit TTransparentContainingGroup(TComponent* owner);
};

class TContainBox : public TCustomControl {
public:
    // Follows its parent's colour.
    explicit TContainBox(TComponent* owner);
};

} // namespace kn
