// The result grid that the tool windows place on their pages: a base grid
// with column headings, widths, alignments and hints.
#pragma once

#include "components/gridcells/CellHandlerU.h"
#include "genpack1/Kdef_griddata.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kn {

class TKN_Grid : public TKN_Base_Grid {
public:
    explicit TKN_Grid(TComponent* AOwner);

    // Binds the grid to a list (one is required): the cell handler serves
    // it, the columns follow the list's headings.
    void MatchGridToListType(TKorvaneList aList_type, TGrid_alternatives aKindOfDisplay, TKNSister* aKNList);
    // Shows no list.
    void ClearList();
    TGrid_header_array GetGridHeaders(TKorvaneList aList_type, TKNSister* aKNList) const;
    void LoadGridHeaders();
    void SetupHeaderOriginalColumns();
    void SetColumnWidths();
    void SetAlignments(TKNSister* list);
    void SetAlphabeticalSort(Talphabetical_sort value);
    Talphabetical_sort AlphabeticalSubSort() const { return fAlphabetical_sub_sort; }
    TGrid_data_rec GetColumnTotalDataForGrid(std::int32_t ACol, std::int32_t ARow);
    bool GridDataHasIndex() const;
    // The rows to act on (new list, the caller's): the marked rows when there
    // are any, else those of the selection; empty without a list.
    std::unique_ptr<T1LongintList> GetSelectedRowsAsList();
    // The main word of the row at the selection's top.
    UnicodeString GetSelectedMainWordAsString();
    // Doubles the current row's height (at most MaxRowHeight), or halves it
    // (at least DefaultRowHeight).
    void GrowOrShrinkCurrentRow(bool growing);
    // The hint of the cell under the mouse; aCellRect becomes the heading
    // cell's rectangle for a heading hint.
    UnicodeString HintString(TPoint aMousePoint, TRect& aCellRect);
    std::int32_t RowToKNBaseListRow() const;
    void SelectACell(std::int32_t, std::int32_t) {}
    TColor GridLineColour() const { return FGridLineColour; }
    // Only stores the colour.
    void SetGridLineColour(TColor value) { FGridLineColour = value; }
    void SetComponentStyle(TTMSStyleNumber aStyle) override;
    const TGrid_header_array& GridHeaders() const { return grid_headers; }
    // The alignments of the columns shown, one per column.
    const std::vector<TKNAlignment>& Alignments() const { return fAlignments; }

    TKNGridHeaderHintEvent On_HeaderHintTweaked;
    // The help context the hints of the cell under the mouse ask for.
    std::int32_t HelpContext = 0;
    std::int32_t _MinimumColumn1Width = 0;
    UnicodeString Filename;

protected:
    UnicodeString CellHint(int col, int row, TRect& rect) override;

private:
    TGrid_header_array grid_headers;
    Talphabetical_sort fAlphabetical_sub_sort{};
    TColor FGridLineColour = 0xC0C0C0;
    std::vector<TKNAlignment> fAlignments;
};

} // namespace kn
