// What the zudedevancer changes in a cell record before the grid paints it
// or shows it as status-bar text: the coloured runs of a zudedevance line,
// made from the runs the zudedevance list laid out for it, and the small
// changes to collocate, pattern and file-name cells. No window is needed.
#pragma once

#include "core/zudedevance/whole_tindral_holder.h"
#include "genpack1/Kdef.h"
#include "genpack3/work_KN_base_runs.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kn {

// What decides the colours of a line's runs.
struct TLineRunSettings {
    const TWordHandling4ColourRecsArray* colours = nullptr;
    // The holder's saved tags, by 1-based tag number - 1.
    const std::vector<TVisibleTagRec>* saved_tags = nullptr;
    TConcColouringOptionsSet colouring;
};

// The colours a saved tag asks for, or false when it has none of its own (a
// number outside the saved tags, or a tag that is not to be coloured).
bool SavedTagColours(const std::vector<TVisibleTagRec>& tags, std::int32_t tag_number1Based,
                     TMyCanvasColourRec& colours);

// Rebuilds the coloured runs of the line whose layout is given, into one run
// list that is reused for every line painted. The grid paints every cell of
// every visible row through this, so the run holders taken out of the list
// are kept and handed back to it: once the longest line has been painted,
// nothing is allocated.
class TLineRunBuilder {
public:
    TLineRunBuilder() = default;
    TLineRunBuilder(const TLineRunBuilder&) = delete;
    TLineRunBuilder& operator=(const TLineRunBuilder&) = delete;
    ~TLineRunBuilder();

    // Empties `runs` and fills it from the layout; a monochrome printout
    // gets no runs. Not sorted: the caller sorts once it has all runs.
    void Rebuild(const TSortAndTagMergedList& layout, const TLineRunSettings& settings, bool monochrome,
                 TExtraFontList& runs);
    // Run holders waiting to be used again (tests).
    std::size_t SpareHolders() const { return spare_.size(); }

private:
    void Recycle(TExtraFontList& runs);
    void Append(TExtraFontList& runs, const TExtraFontRec& run);

    std::vector<TExtraFontHolder*> spare_;
};

// A collocate cell: the most frequent collocate wanted in its own colours;
// a 0 among the relationship columns before relationships are computed and
// a 0 in a position column (unless zero frequencies are shown) not
// applicable.
struct TCollocateCellState {
    bool most_frequent_marked = false;
    bool relationships_computed = false;
    bool show_zero_frequencies = false;
    bool for_status_bar = false;
    // The first position column as the list's standard headings give it.
    std::int32_t first_position_column = 0;
};
void TweakCollocateCell(TGrid_data_rec& cell, std::int32_t column, const TCollocateCellState& state);

// A pattern cell shown as status-bar text gains its frequency.
void TweakPatternCell(TGrid_data_rec& cell, std::int32_t column, std::int32_t data_row, bool for_status_bar);

// A file whose status is not known is shown as approximate.
void TweakFilenameCell(TGrid_data_rec& cell);

} // namespace kn
