// Heading lists of result grids: one heading record per column, in display
// order, with the standard set of each list type, the user's customised set
// (a file per list type in the user's read-write folder), and the stream
// form in which heading lists travel inside saved results.
//
// Heading-list stream (little-endian):
//   int32 count (ignored on reading), uint8 list type,
//   int32 minus the format version, int32 N, then N headings, each the 196
//   stored bytes of its record followed by its hint and its text as stream
//   strings. A non-negative third field marks version 0: it is then N.
#pragma once

#include "genpack1/Kdef.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"
#include "suite/Headings_info_unit.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kn {

class TGridHeaderList;

// One heading.
class TGridHeaderHolder {
public:
    explicit TGridHeaderHolder(const TGrid_head32& e) : data(e) {}
    // A zero-filled record, visible.
    static std::unique_ptr<TGridHeaderHolder> CreateBlank();

    // Reads one heading written with list version `version` into this
    // record; `list` is the list being read, which old versions consult.
    // False, with no texts made or read, when the stream ends inside the
    // heading's record.
    bool ReadFromStream(TStream& stream, std::int32_t version, const TGridHeaderList& list);
    // Writes the 196 bytes, the hint and the text; true when all were written.
    bool SaveToStream(TStream& stream) const;

    TGrid_head32 data;
};

// The headings of a grid; owns its holders.
class TGridHeaderList : public TList {
public:
    explicit TGridHeaderList(TKorvaneList list_type);
    ~TGridHeaderList() override;

    TKorvaneList ListType() const { return flist_type; }
    // A change of type clears the headings.
    void SetListType(TKorvaneList list_type);
    std::int32_t Version() const { return fKNVersion; }

    TGridHeaderHolder* Holder(int i) const { return static_cast<TGridHeaderHolder*>(Items(i)); }

    void AddOne(const TGrid_head32& record);
    void CopyFrom(const TGridHeaderList& other);

    void GetDatum(int i, TGrid_head32& record) const;
    void SetDatum(int i, const TGrid_head32& record);

    // Guarded accessors: setters ignore and getters give their default for an
    // index outside the list.
    UnicodeString GetColumnName(int i) const;
    void SetColumnName(int i, const UnicodeString& text);
    TKNAlignment GetAlignment(int i) const;
    void SetAlignment(int i, TKNAlignment alignment);
    bool GetANumerical(int i) const;
    void SetANumerical(int i, bool numerical);
    std::int32_t GetPixelSize(int i) const;
    void SetPixelSize(int i, std::int32_t pixels);
    bool GetVisible(int i) const;
    void SetVisible(int i, bool visible);
    bool GetDatumWordWrap(int i) const;
    void SetDatumWordWrap(int i, bool wrap);
    std::int32_t GetDatumShowAsPercentColour(int i) const;
    void SetDatumShowAsPercentColour(int i, std::int32_t colour);

    // Unguarded accessors: a bad index raises the list's index error.
    UnicodeString GetAHeading(int i) const;
    void SetAHeading(int i, const UnicodeString& text);
    std::uint8_t GetDecimals(int i) const;
    void SetDecimals(int i, std::uint8_t decimals);
    std::uint8_t GetPreviousDecimals(int i) const;
    void SetPreviousDecimals(int i, std::uint8_t decimals);
    TEditable GetEditable(int i) const;
    void SetEditable(int i, TEditable editable);
    TOutput_results_case GetOutputCase(int i) const;
    void SetOutputCase(int i, TOutput_results_case output_case);
    bool GetHasSortedThisRun(int i) const;
    void SetHasSortedThisRun(int i, bool sorted);
    TGridColumnDataRec32 GetColumnData(int i) const;
    void SetColumnData(int i, const TGridColumnDataRec32& data);

    // Index of the first heading with that original column; -1 when none.
    int CurrentColumnNumber(int original_column_number) const;
    // The original column of a heading; -1 out of range.
    int OriginalColumnNumber(int current_column_number) const;
    void ForceSequentialOriginalColumns();
    void SetMainSortColumn(int col, bool ascending);
    void SetDateHeadingsBasis(std::uint8_t basis, bool rounded);
    int VisibleColumnCount() const;
    // The last visible heading; 0 when none is visible.
    int LastVisibleColumn() const;
    // The standard number of headings of the list's type with its per-run
    // columns (the collocates' "Centre" column not counted).
    int StandardNumberOfColumns() const;
    // The column's statistics as one line; "non-numerical" for a text column.
    UnicodeString ColumnTotalData(int col) const;
    // The visible headings from index 1 on; the caller owns the list.
    std::unique_ptr<Headings_info_unit::TVisibleHeaderInfoList> CurrentHeadersList() const;

    // The customised set when its file reads, else the standard set; true.
    bool LoadStandardSet(TKorvaneList list_type);
    bool ReadCustomised(TKorvaneList list_type);
    bool SaveAsCustomised(TKorvaneList list_type);
    // Raises EReadError, leaving the list empty, for a damaged stream.
    bool ReadFromStream(TStream& stream);
    bool SaveToStream(TStream& stream);

    // Relationship lists made from older collocate lists.
    void EnsureMIHeadingsIncludeAllStats();
    void EnsureMIHeadingsIncludeWith();

    bool custom_list_read = false;

protected:
    void Notify(void* item, TListNotification action) override;

private:
    TGrid_head32* Guarded(int i) const;
    TGrid_head32& Unguarded(int i) const;
    int LastIndexOfHeading(std::u16string_view text) const;
    bool AnyHeadingIs(std::u16string_view text) const;
    void AppendStandardSet(TKorvaneList list_type);
    void ReadHeadings(TStream& stream);
    void ShowFaultyFileWarning(const UnicodeString& file_name) const;

    std::int32_t fKNVersion = 1;
    TKorvaneList flist_type;
    bool reading_customised_ = false;
};

// The file of the customised set of a list type.
UnicodeString CustomisedHeadingsFileName(TKorvaneList list_type);

// The standard set of a list type with its texts and hints.
void StandardGridHeaderArray(TKorvaneList list_type, TGrid_header_array& headings);
// The texts of the standard set.
void AllDefaultHeadingsFor(TKorvaneList list_type, std::vector<UnicodeString>& texts);
// A new list with the loaded set of the type and its per-run columns.
std::unique_ptr<TGridHeaderList> CopyOfBaseHeadings(TKorvaneList list_type);
std::unique_ptr<TGridHeaderList> CopyOfBaseHeadings(TKorvaneList list_type, std::uint8_t basis, bool rounded);
// All records into the array; with a positive minimum width, the heading
// whose original column is 1 gets at least that width.
void CopyGridHeaderListDataToArray(const TGridHeaderList& list, TGrid_header_array& headings,
                                   std::int32_t minimum_width);
// Fills the strings with the visible headings from index 1 on, each with its
// heading index as object; index becomes the line of heading `column`, or -1.
void FillStringsWithVisibleHeadings(TStringList& strings, const TGridHeaderList& list, int column,
                                    int& index);
void FillStringsWithVisibleHeadings(TStringList& strings, const TGrid_header_array& headings, int column,
                                    int& index);
// Sets the collocation span from the distances to the left and to the right.
void SetupCollocHorizons(const Tdouble_smallint& horizons);
// The span last set (both ends 0 until set).
Tdouble_colloc_span CurrentCollocSpan();
// Text lines of a grid's heading row: 4 for statistics lists, else 2.
int HeadingLinesForList(TKorvaneList list_type);

} // namespace kn
