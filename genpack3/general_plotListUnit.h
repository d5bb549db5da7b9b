// The hits of one search word in one text as word positions (each with an
// optional context), their dispersion over equal divisions of the text, the
// display text of a plot array, and the stream form kept inside saved
// zudedevance and key-word results.
#pragma once

#include "genpack1/general_plotU.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kn {

class TGeneralPlotDataHolder {
public:
    TGeneralPlotDataHolder() = default;
    explicit TGeneralPlotDataHolder(const TV2GeneralPlotDataRec& record) : data(record) {}
    // The position, and from version 2 the context as a stream string.
    bool ReadFromStream(TStream& stream, std::int32_t version);
    bool SaveToStream(TStream& stream) const;

    TV2GeneralPlotDataRec data;
};

// Stream form: minus the number of holders (32 bits); when there is one at
// least, the version (2 or more); then each holder. An older form has the
// positive count, no version and positions only.
class TGeneralPlotDataList {
public:
    // plot_divisions is at least 2.
    TGeneralPlotDataList(std::int32_t words_in_file, std::int32_t plot_divisions);

    void Clear();
    std::int32_t Count() const { return static_cast<std::int32_t>(positions_.size()); }
    void Add(const TV2GeneralPlotDataRec& record);
    // Room for `points` positions in all, so that a list whose points are
    // counted first is made at its size instead of grown by doubling.
    void ReservePositions(std::size_t points);
    // A copy of record n; all zero outside the list.
    TV2GeneralPlotDataRec GetAPlot(std::int32_t n) const;
    std::uint32_t FirstPlot() const;
    std::uint32_t LastPlot() const;
    // Ascending by position (in place: points of one position are alike
    // without contexts); yields on every comparison.
    void SortByPosition();
    // Maths_routines.DispersionValue of the hits per division; a position at
    // or beyond range_of_words counts in none. Raises for 0 divisions.
    float ComputedDispersion() const;
    // False on a short read, a damaged text, a count larger than the bytes
    // left or a version newer than this program writes; holders appended
    // before the failure stay.
    bool ReadFromStream(TStream& stream);
    bool SaveToStream(TStream& stream);

    std::int32_t plot_divisions;
    std::int32_t range_of_words;

private:
    std::int32_t version_number = 0;
    // The points' positions, and their contexts in step with them once one
    // is not empty: a plot of a long zudedevance keeps none, and then holds
    // four bytes a point.
    std::vector<std::uint32_t> positions_;
    std::vector<UnicodeString> contexts_;
};

// The plot positions as text: as a hint at most 7, separated by ",", after
// "Double-click entry for details. "; otherwise all, separated by tabs. With
// the header the words in the text and "plot positions: " come first.
UnicodeString PlotArrayToString(const TGeneralPlotArray& plot_array, bool with_header, bool as_hint);

} // namespace kn
