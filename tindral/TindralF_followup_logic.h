// The parts of the zudedevancer's follow-ups that need no window: the
// collocate highlight a clicked collocate or pattern cell asks for, and the
// exact gap and horizons of the zudedevance a highlight asks another
// zudedevancer to compute.
#pragma once

#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/Kdef.h"
#include "platform/rtl/ustring.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kn {

// What follows a click on a collocate or pattern cell.
enum THighlightCellAction : std::uint8_t {
    hca_nothing,       // the cell leads nowhere
    hca_show_variants, // the word is a lemma: its variants are listed
    hca_ask            // show in this zudedevance or compute a new one
};

// A clicked cell of the collocates grid.
struct TCollocateCellClick {
    std::int32_t column = 0; // the list's column
    bool has_set_column = true;
    float value = 0;         // the number the cell shows
    UnicodeString collocate; // column 1 of the row
    std::int32_t sw_number = 0;
    bool joined_entry = false; // the row is a lemma with variants
    Tdouble_smallint colloc_horizons{};
};

// Fills `rec` (cleared first) for a collocates cell and gives the text of
// the position asked for ("Total", "Left", "Right", "L3", ...).
THighlightCellAction CollocateHighlightFromCell(const TCollocateCellClick& click,
                                                TZudedevanceHighlightRec& rec, UnicodeString& position_text);

// Fills `rec` (cleared first) for a cell of the patterns grid, whose columns
// 1 to 11 are the positions L5 to R5.
THighlightCellAction PatternHighlightFromCell(std::int32_t column, const UnicodeString& word,
                                              TZudedevanceHighlightRec& rec, UnicodeString& position_text);

// The exact gap and horizons a follow-up zudedevance of the highlight's
// collocate needs, starting from the holder's context horizons.
struct TFollowupContext {
    std::int32_t context_exact_gap = 0;
    Tdouble_smallint context_hors{};
};
TFollowupContext FollowupContextFromHighlight(const TZudedevanceHighlightRec& rec,
                                              const Tdouble_smallint& context_hors);

// The search word of another tool's request as the zudedevancer seeks it:
// runs of blanks become one blank, and "#" (any number) becomes "*#*".
UnicodeString RequestedSearchWord(const UnicodeString& word);

// The context words of a request as the wizard's box shows them: at most
// `most` of them, joined by "/".
UnicodeString JoinedContextWords(const std::vector<UnicodeString>& words, std::size_t most);

} // namespace kn
