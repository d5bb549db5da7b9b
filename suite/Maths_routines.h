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
//
// KeynessPValue: the upper-tail probability of the chi-square distribution
// with one degree of freedom at |k|, erfc(sqrt(|k| / 2)): 1 for a keyness of
// 0, 0.05 at 3.841, 0.01 at 6.635. The sign of a keyness only says which side
// is the more frequent, so a negative key word has the p value of its size.
// A keyness that is not a number gives 1 (nothing is significant).
//
// FloatCorrectedIfBelowZero: -|v| for a row marked negative, else v unchanged,
// so that negative key words sort below positive ones on a score that is
// stored without its sign.
//
// Dice_Coefficient: 2s / (a + b) for s things shared by two sets of a and b
// things; 0 when a + b is 0.
//
// KWStatsCalculated(counts, totals, R): a word's count in the text and in the
// reference (index 0 and 1 of both pairs), against the running words (or the
// texts) of each side. With a, b the counts, c, d the totals, N = c + d and
// the expected counts E1 = c(a + b) / N, E2 = d(a + b) / N:
//   keyness   the log-likelihood G2 = 2(a ln(a / E1) + b ln(b / E2)), a zero
//             count adding nothing; made negative, and negative_score set,
//             when a / c is below b / d (the word is rarer in the text)
//   BIC_Score G2 - ln N, always from the unsigned G2
//   LogRatio  log2((a / c) / (b / d)), 0.5 standing for a zero count
//   f         the two counts
// Negative counts count as 0. With a total below 1 or both counts 0 there is
// nothing to compare: the three scores are 0 and the word is not negative.
// Both pairs must come in the same order: a pass that walks the reference
// still passes the text's count and total first.
//
// SwapAround(pair): exchanges the two numbers of a pair.
//
// SingleArrayLengthForXInterRelationships(n): n(n + 1) / 2, the number of
// unordered pairs of n + 1 items (so n - 1 for the pairs of n items).
// SingleArrayPosForXYValue(x, y, n): the place of the pair of items x and y of
// n items in an array of that length. Pairs run row by row through the upper
// triangle: (0, 1), (0, 2) .. (0, n - 1), (1, 2) .. (n - 2, n - 1). Whoever
// fills such an array and whoever reads it must both use this one order.
//
// Mean and StdDev: the arithmetic mean and the sample standard deviation
// (divided by n - 1) of the values. The mean of no values is 0, and so is the
// deviation of fewer than two, so that a report of an empty group shows
// numbers rather than NaN.
#pragma once

#include "genpack1/Kdef.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kn::Maths_routines {

// --- Relationship statistics
// The association of a word pair from its joint frequency J, the node's
// frequency F1, the collocate's frequency F2 and the N running words of the
// corpus, with S = max(1, left + right horizon) places per node occurrence.
// The 2 x 2 table counts places: R1 = F1 x S places lie near the node,
// O11 = J, O12 = R1 - J, O21 = F2 - J, O22 = N - R1 - F2 + J, and
// Eij = row total x column total / N.
//   Dice                    2J / (F1 + F2)
//   MI                      log2(O11 / E11)
//   MI3                     log2(O11^3 / E11)
//   Z                       (O11 - E11) / sqrt(E11)
//   log-likelihood          2 sum Oij ln(Oij / Eij), empty cells adding 0
//   T score                 (O11 - E11) / sqrt(O11)
//   log ratio               log2((O11 / R1) / (max(O21, 0.5) / (N - R1)))
//   conditional prob. A, B  J / F1, J / F2
//   Delta P A               O11 / R1 - O21 / (N - R1)
//   Delta P B               O11 / F2 - O12 / (N - F2)
// A zero denominator, a logarithm of 0 or less, or a negative cell of the
// table (counts that cannot come from one corpus) gives
// kRelationshipNotComputable, so every answer is a finite number.
inline constexpr float kRelationshipNotComputable = -999998.0f;
float RelationshipComputation(TRelationshipStats statistic, std::int32_t joint, std::int32_t f1,
                              std::int32_t f2, std::int32_t total_tokens, const Tdouble_smallint& horizons);

long double RelativeEntropy(const std::vector<std::int32_t>& values);

// Sorts in place: with direction 1 in descending order (callers keep the
// largest, which come first), otherwise ascending.
void SortAnArrayOfIntegers(std::vector<std::int32_t>& values, std::int32_t direction);

double DispersionValue(const std::vector<double>& counts);

float AsPercentOrPPMOfTotal(double value, double total, TNumberDisplay display);

// --- Integers as percentages
// Both forms take n x 100 / total as the percentage, 0 for a total of 0 or
// less.
// Text form: the percentage with `decimals` decimals (0 to 15) in the
// process's number format, "%", a blank and the label; (2, 3, 12,
// "sentence") gives "25.00% sentence".
UnicodeString IntegerAsPercent(int decimals, std::int32_t value, std::int32_t total,
                               const UnicodeString& label);
// Record form: source_value n, basis the total, basis_str the label and
// computed_value the percentage, or n itself when raw; the display stays the
// record's default for the caller to set.
TNumberDisplayAndSinglesRec IntegerAsPercent(bool raw, std::int32_t n, std::int32_t total,
                                             const UnicodeString& label);

TText_stats_rec MergedTextStats(const TText_stats_rec& a, const TText_stats_rec& b);

double KeynessPValue(double keyness);

float FloatCorrectedIfBelowZero(bool negative, float value);

float Dice_Coefficient(double shared, double a, double b);

void KWStatsCalculated(const Ttwo_KWlongints& counts, const Ttwo_KWlongints& totals, TKeyword_entry_rec& R);
void SwapAround(Ttwo_KWlongints& pair);

// 0 for n below 1.
std::int64_t SingleArrayLengthForXInterRelationships(std::int64_t n);
// The pair is unordered: (y, x) is (x, y). -1 when x equals y or either is
// outside 0 .. n - 1.
std::int64_t SingleArrayPosForXYValue(std::int64_t x, std::int64_t y, std::int64_t n);

double Mean(std::span<const float> values);
double Mean(std::span<const double> values);
double StdDev(std::span<const float> values);
double StdDev(std::span<const double> values);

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
