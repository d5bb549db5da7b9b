#pragma once

// Column statistics under a result list and the cell values that list
// formulas read from other columns, including cached running sums. The list
// members they use are declared in work_KN_base.h.

#include "genpack3/Parser.h"
#include "genpack3/work_KN_base.h"

#include <cstdint>

namespace kn {

// Checkpoint sums 0 to 110.
inline constexpr int kIntermediateCheckpoints = 111;
// The column data holds 12 segment places; more divisions count as 12.
inline constexpr std::int32_t kMaxColumnDivisions = 12;

// The rows between two checkpoint sums for a list of `count` rows: never
// below 2, and large enough that the last row's checkpoint is at most 110.
std::int32_t CumulativeCheckpointStep(std::int32_t count);

// The value nodes that lists give their formulas: "Rel" and "RelC" read the
// cell named by col and row from the list evaluating the formula.
class TGeneralValue : public TValuNode {
public:
    using TValuNode::TValuNode;
    // The cell's computed value; when cumulative, the sum of the column from
    // row 0 down to row. `from` is the TKNBaseDataClass evaluating.
    long double GetValueElsewhere(void* from, bool cumulative) override;
};
inline constexpr TValue_Ref TGeneralValueClass = &MakeValuNode<TGeneralValue>;

} // namespace kn
