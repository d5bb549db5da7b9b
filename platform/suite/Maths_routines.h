// Statistics formulas used by the result lists.
//
// RelativeEntropy: the entropy of the frequencies relative to its largest
// possible value, -sum(p_i * log2 p_i) / log2 n over all n values of the array
// (p_i = f_i / sum f). Zeros add nothing to the sum but count in n, so the
// caller chooses the basis by the length of the array. 0 when n < 2 or the
// frequencies sum to 0.
//
// DispersionValue: D = 1 - (s / m) / sqrt(n - 1) for the n per-division counts
// with mean m and population standard deviation s: 1 when the hits are spread
// evenly, 0 when all fall in one division. Kept within 0 to 1; 0 when m is 0
// or there are fewer than two divisions.
//
// AsPercentOrPPMOfTotal: value / total scaled to the unit the display names:
// per thousand, per million, else per cent. 0 when the total is 0.
//
// MergedTextStats: two samples (n, mean, standard deviation with n - 1) pooled
// into one, as if all their values had been counted together.
#pragma once

#include "genpack1/Kdef.h"

#include <cstdint>
#include <vector>

namespace kn::Maths_routines {

long double RelativeEntropy(const std::vector<std::int32_t>& values);

// Sorts in place: with direction 1 in descending order (callers keep the
// largest, which come first), otherwise ascending.
void SortAnArrayOfIntegers(std::vector<std::int32_t>& values, std::int32_t direction);

double DispersionValue(const std::vector<double>& counts);

float AsPercentOrPPMOfTotal(double value, double total, TNumberDisplay display);

TText_stats_rec MergedTextStats(const TText_stats_rec& a, const TText_stats_rec& b);

// The numbers 0 to n - 1 in a uniformly random order, drawn from the
// run-time generator (seed it with Randomize first; tests fix its seed).
class TShuffledNumbers {
public:
    // Draws a new order of 0 .. n - 1; none for n below 1.
    void Create(std::int32_t n);
    std::int32_t Count() const { return static_cast<std::int32_t>(fNumbers.size()); }
    // The i-th number of the order; -1 for an i outside it.
    std::int32_t GetANumber(std::int32_t i) const;

private:
    std::vector<std::int32_t> fNumbers;
};

} // namespace kn::Maths_routines
