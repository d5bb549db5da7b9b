// A list view whose rows are not stored: the owner says how many there are
// and fills a row when it is drawn or asked for, so that a folder of a
// hundred thousand files lists and scrolls without delay. Four styles as
// the desktop's file lists have them (large icons, small icons, list,
// report with column headings); rows may carry an overlay image, be struck
// out or take their own text colour. Rows dragged from one such view and
// dropped on a control reach that control's OnDragOver/OnDragDrop with the
// view as the source.
#pragma once

#include "platform/rtl/graphics_colors.h"
#include "platform/ui/qt/controls.h"

#include <QIcon>
#include <cstdint>
#include <functional>
#include <vector>

class QAbstractItemView;
class QListView;
class QModelIndex;
class QStackedWidget;
class QTreeView;

namespace kn {

class TPopupMenu;
class TVirtualListModel;

enum TViewStyle : uint8_t { vsIcon = 0, vsSmallIcon = 1, vsList = 2, vsReport = 3 };

struct TListColumn {
    UnicodeString Caption;
    int32_t Width = 100;
    bool RightAligned = false;
};

// What one row shows; the caption goes in the first column.
struct TListRowData {
    UnicodeString Caption;
    std::vector<UnicodeString> SubItems;
    int32_t ImageIndex = -1;
    // Drawn over the image's corner (-1: none).
    int32_t OverlayIndex = -1;
    bool StruckOut = false;
    // clNone keeps the view's text colour.
    TColor TextColor = static_cast<TColor>(0x1FFFFFFF);
};

class TVirtualListView : public TCustomControl {
    Q_OBJECT
public:
    explicit TVirtualListView(TComponent* owner);
    ~TVirtualListView() override;

    // The owner fills row n on demand.
    using TDataEvent = std::function<void(int32_t row, TListRowData& data)>;
    void SetOnData(TDataEvent event);
    // The picture of an image (or overlay) index.
    using TImageEvent = std::function<QIcon(int32_t index)>;
    void SetOnImage(TImageEvent event) { on_image_ = std::move(event); }

    // The column headings of the report style; shown again by SetColumns.
    const std::vector<TListColumn>& Columns() const { return columns_; }
    void SetColumns(std::vector<TListColumn> columns);

    int32_t ItemsCount() const { return count_; }
    // A new count: every row is asked for again and nothing stays selected.
    void SetItemsCount(int32_t count);
    // What row n shows now (an empty row out of range).
    TListRowData RowData(int32_t row) const;

    TViewStyle ViewStyle() const { return style_; }
    void SetViewStyle(TViewStyle style);

    bool Selected(int32_t row) const;
    void SetSelected(int32_t row, bool selected);
    // The rows (in any order) become the selection, in one change.
    void SelectRows(const std::vector<int32_t>& rows);
    int32_t SelCount() const;
    // The selected rows in list order.
    std::vector<int32_t> SelectedRows() const;
    // The first selected row, -1 for none.
    int32_t ItemIndex() const;
    void ClearSelection();
    int32_t ItemFocused() const;
    void SetItemFocused(int32_t row);
    void MakeVisible(int32_t row);
    // Asks every shown row again (after the owner's data changed in place).
    void Repaint();
    bool Focused() const;
    void SetFocus();

    // The view's own events; each gets the view as sender where it has one.
    TNotifyEvent OnSelectItem() const { return on_select_item_; }
    void SetOnSelectItem(const TNotifyEvent& event) { on_select_item_ = event; }
    TNotifyEvent OnDblClick() const { return on_dbl_click_; }
    void SetOnDblClick(const TNotifyEvent& event) { on_dbl_click_ = event; }
    using TColumnClickEvent = std::function<void(int32_t column)>;
    void SetOnColumnClick(TColumnClickEvent event) { on_column_click_ = std::move(event); }
    // A key pressed in the view; true when the owner took it.
    using TKeyEvent = std::function<bool(int key, Qt::KeyboardModifiers modifiers)>;
    void SetOnKeyDown(TKeyEvent event) { on_key_down_ = std::move(event); }
    TPopupMenu* PopupMenu() const { return popup_menu_; }
    void SetPopupMenu(TPopupMenu* menu) { popup_menu_ = menu; }

    // As the user's actions: a double click on a row, a click on a column
    // heading, a key.
    void DoubleClickRow(int32_t row);
    void ClickColumn(int32_t column);
    bool PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    QIcon ImageOf(int32_t index) const { return on_image_ ? on_image_(index) : QIcon(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* Current() const;
    // Sets each column's width: the width asked for, widened where the
    // heading or the texts of the rows (the first hundred) need more
    // at the view's font. The first column, which holds the names, keeps
    // its width.
    void SizeColumns();
    void StartDrag();
    void ShowPopup(const QPoint& global);

    TVirtualListModel* model_;
    QStackedWidget* stack_;
    QTreeView* report_;
    QListView* icons_;
    std::vector<TListColumn> columns_;
    int32_t count_ = 0;
    TViewStyle style_ = vsReport;
    TImageEvent on_image_;
    TNotifyEvent on_select_item_;
    TNotifyEvent on_dbl_click_;
    TColumnClickEvent on_column_click_;
    TKeyEvent on_key_down_;
    TPopupMenu* popup_menu_ = nullptr;
    QPoint press_at_;
};

} // namespace kn
