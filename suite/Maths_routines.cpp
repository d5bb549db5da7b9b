/*
 * Turns counts from texts into the statistics of the result lists: association, keyness,
 * dispersion, percentages, pooled means and deviations, and positions in a triangular pair array.
 * The functions keep no state between calls; the exception is TShuffledNumbers, whose Create must
 * run before GetANumber has anything to give. RelationshipComputation reports an impossible
 * calculation with kRelationshipNotComputable, while the other ratios answer a neutral 0 or 1 for
 * empty input, so callers have to test for the two differently. Frequencies are widened to
 * floating point before they are multiplied, because products of 32-bit counts could overflow.
 */
#include "suite/Maths_routines.h"

#include "platform/rtl/random.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <utility>

namespace kn::Maths_routines {

// --- Relationship statistics

namespace {

// A logarithm base 2 that answers "not computable" instead of -inf or NaN.
bool Log2Of(double x, double& result) {
    // Written as !(x > 0) rather than x <= 0 so that NaN, for which every ordering comparison is
    // false, is refused as well.
    if (!(x > 0) || !std::isfinite(x))
        return false;
    result = std::log2(x);
    return true;
}

} // namespace

float RelationshipComputation(TRelationshipStats statistic, std::int32_t joint, std::int32_t f1,
                              std::int32_t f2, std::int32_t total_tokens, const Tdouble_smallint& horizons) {
    // Everything is held as double from here on, since F1 * S and row * column can exceed 32 bits.
    // With J 10, F1 100, F2 50, N 10000 and horizons 5 and 5, S is 10, R1 1000 and E11 1000 * 50 /
    // 10000 = 5, so MI is log2(10 / 5) = 1 and the T score (10 - 5) / sqrt(10), about 1.58.
    const double J = joint;
    const double F1 = f1;
    const double F2 = f2;
    const double N = total_tokens;
    // At least one place per occurrence, so that horizons of 0 and 0 still give a usable table;
    // the text-based statistics depend on this.
    const double S = std::max(1, horizons.to_left + horizons.to_right);
    const double R1 = F1 * S;
    const double R2 = N - R1;
    const double O11 = J;
    const double O12 = R1 - J;
    const double O21 = F2 - J;
    const double O22 = N - R1 - F2 + J;
    const double C1 = O11 + O21;
    const double C2 = O12 + O22;
    const auto expected = [N](double row, double column) { return row * column / N; };
    double value = 0;
    // Each case clears ok instead of returning, and the single test after the switch turns that
    // into kRelationshipNotComputable. A new statistic has to follow the same pattern.
    bool ok = true;
    switch (statistic) {
    case RelatStat_Dice:
        ok = F1 + F2 != 0;
        value = ok ? 2 * J / (F1 + F2) : 0;
        break;
    case RelatStat_MI:
        // The && chain matters: N and the expected count are tested before anything is divided by
        // them, and Log2Of fills value only when it succeeds.
        ok = N != 0 && expected(R1, C1) != 0 && Log2Of(O11 / expected(R1, C1), value);
        break;
    case RelatStat_MI3:
        ok = N != 0 && expected(R1, C1) != 0 && Log2Of(O11 * O11 * O11 / expected(R1, C1), value);
        break;
    case RelatStat_Z: {
        const double E11 = N != 0 ? expected(R1, C1) : 0;
        ok = E11 > 0;
        value = ok ? (O11 - E11) / std::sqrt(E11) : 0;
        break;
    }
    case RelatStat_log_likelihood: {
        ok = N != 0 && O11 >= 0 && O12 >= 0 && O21 >= 0 && O22 >= 0;
        const double cells[4][2] = {{O11, ok ? expected(R1, C1) : 0},
                                    {O12, ok ? expected(R1, C2) : 0},
                                    {O21, ok ? expected(R2, C1) : 0},
                                    {O22, ok ? expected(R2, C2) : 0}};
        double sum = 0;
        for (const auto& cell : cells) {
            // An empty cell is skipped before its expected count is tested, so a zero row or
            // column does not spoil the result. Once ok is false the remaining cells are skipped
            // too.
            if (!ok || cell[0] == 0)
                continue;
            ok = cell[1] > 0;
            if (ok)
                sum += cell[0] * std::log(cell[0] / cell[1]);
        }
        value = 2 * sum;
        break;
    }
    case RelatStat_T_Score: {
        const double E11 = N != 0 ? expected(R1, C1) : 0;
        ok = N != 0 && O11 > 0;
        value = ok ? (O11 - E11) / std::sqrt(O11) : 0;
        break;
    }
    case RelatStat_Log_Ratio:
        // The floor of 0.5 keeps the ratio finite when the collocate never occurs away from the
        // node.
        ok = R1 != 0 && R2 != 0 && Log2Of((O11 / R1) / (std::max(O21, 0.5) / R2), value);
        break;
    case RelatStat_ConditionalProbA:
        ok = F1 != 0;
        value = ok ? J / F1 : 0;
        break;
    case RelatStat_ConditionalProbB:
        ok = F2 != 0;
        value = ok ? J / F2 : 0;
        break;
    case RelatStat_DeltaPA:
        ok = R1 != 0 && R2 != 0;
        value = ok ? O11 / R1 - O21 / R2 : 0;
        break;
    case RelatStat_DeltaPB:
        ok = F2 != 0 && N - F2 != 0;
        value = ok ? O11 / F2 - O12 / (N - F2) : 0;
        break;
    default:
        ok = false;
        break;
    }
    // The last guard catches infinities and NaN that a case did not foresee, so they never reach
    // the caller.
    if (!ok || !std::isfinite(value))
        return kRelationshipNotComputable;
    return static_cast<float>(value);
}

long double RelativeEntropy(const std::vector<std::int32_t>& values) {
    const size_t n = values.size();
    if (n < 2) {
        return 0;
    }
    long double sum = 0;
    for (std::int32_t f : values) {
        // Negative frequencies are taken as 0 here and skipped in the second loop; both loops must
        // agree or the shares would not add up to 1.
        sum += f > 0 ? f : 0;
    }
    if (sum <= 0) {
        return 0;
    }
    long double entropy = 0;
    for (std::int32_t f : values) {
        if (f > 0) {
            const long double p = f / sum;
            entropy -= p * std::log2(p);
        }
    }
    // Dividing by log2 n scales the result to 0 to 1. For {1, 1, 0, 0} the entropy is 1 bit and
    // log2 4 is 2, giving 0.5; without the two zeros it would be 1.
    return entropy / std::log2(static_cast<long double>(n));
}

void SortAnArrayOfIntegers(std::vector<std::int32_t>& values, std::int32_t direction) {
    if (direction == 1) {
        std::sort(values.begin(), values.end(), std::greater<>());
    } else {
        std::sort(values.begin(), values.end());
    }
}

double DispersionValue(const std::vector<double>& counts) {
    const size_t n = counts.size();
    if (n < 2) {
        return 0;
    }
    double sum = 0;
    for (double c : counts) {
        sum += c;
    }
    const double mean = sum / static_cast<double>(n);
    if (mean == 0) {
        return 0;
    }
    double squares = 0;
    for (double c : counts) {
        squares += (c - mean) * (c - mean);
    }
    // Divides by n, unlike StdDevOf, which divides by n - 1; the sqrt(n - 1) below is the largest
    // sd / mean only for this form. Counts {3, 1} have mean 2 and sd 1, so D is 0.5, and {4, 0}
    // gives 0.
    const double sd = std::sqrt(squares / static_cast<double>(n));
    const double d = 1.0 - (sd / mean) / std::sqrt(static_cast<double>(n - 1));
    // Rounding can carry D slightly past either end, hence the clamp.
    return std::clamp(d, 0.0, 1.0);
}

float AsPercentOrPPMOfTotal(double value, double total, TNumberDisplay display) {
    if (total == 0) {
        return 0;
    }
    // Per cent is the fallback for any display not tested below. A value of 5 in 2000 gives 0.25,
    // 2.5 per thousand or 2500 per million.
    double scale = 100;
    if (display == gdd_per_thousand) {
        scale = 1000;
    } else if (display == gdd_per_million) {
        scale = 1000000;
    }
    return static_cast<float>(value * scale / total);
}

// --- Integers as percentages

namespace {

// A double carries 15 significant digits.
constexpr int kPercentPrecision = 15;

double PercentOf(std::int32_t n, std::int32_t total) {
    // The cast comes first so that the multiplication by 100 is done in double; in 32 bits it
    // would overflow from about 21.5 million.
    return total > 0 ? static_cast<double>(n) * 100.0 / total : 0.0;
}

} // namespace

UnicodeString IntegerAsPercent(int decimals, std::int32_t value, std::int32_t total,
                               const UnicodeString& label) {
    const int digits = std::clamp(decimals, 0, kPercentPrecision);
    return FloatToStrF(PercentOf(value, total), TFloatFormat::ffFixed, kPercentPrecision, digits) + u"% " +
           label;
}

TNumberDisplayAndSinglesRec IntegerAsPercent(bool raw, std::int32_t n, std::int32_t total,
                                             const UnicodeString& label) {
    TNumberDisplayAndSinglesRec rec;
    rec.source_value = static_cast<float>(n);
    rec.basis = total;
    rec.basis_str = label;
    rec.computed_value = raw ? static_cast<float>(n) : static_cast<float>(PercentOf(n, total));
    return rec;
}

TText_stats_rec MergedTextStats(const TText_stats_rec& a, const TText_stats_rec& b) {
    const double na = std::max(a.n, 0);
    const double nb = std::max(b.n, 0);
    const double n = na + nb;
    if (n == 0) {
        return {0, 0, 0};
    }
    const double mean = (na * a.mean + nb * b.mean) / n;
    // Each sample's sum of squares about its own mean, plus its shift to the
    // pooled mean.
    auto squares = [mean](double k, const TText_stats_rec& s) {
        return (k > 1 ? (k - 1) * s.std_dev * s.std_dev : 0.0) + k * (s.mean - mean) * (s.mean - mean);
    };
    // Samples {0, 2} and {4, 6} have means 1 and 5 and pool to mean 3. Each gives 2 about its own
    // mean plus 2 * 4 for the shift, so sum is 20 and sd is sqrt(20 / 3), about 2.58, the same as
    // for the four values together.
    const double sum = squares(na, a) + squares(nb, b);
    const double sd = n > 1 ? std::sqrt(sum / (n - 1)) : 0.0;
    // The count saturates because casting a double beyond the 32-bit range is undefined. The mean
    // and deviation still use the full n.
    const double count = std::min(n, static_cast<double>(INT32_MAX));
    return {static_cast<std::int32_t>(count), static_cast<float>(mean), static_cast<float>(sd)};
}

double KeynessPValue(double keyness) {
    if (std::isnan(keyness))
        return 1;
    return std::erfc(std::sqrt(std::fabs(keyness) / 2));
}

float FloatCorrectedIfBelowZero(bool negative, float value) {
    // Taking fabs first makes a repeated call harmless: a value already negative stays negative.
    return negative ? -std::fabs(value) : value;
}

float Dice_Coefficient(double shared, double a, double b) {
    const double sum = a + b;
    // An empty pair of sets answers 0 here, whereas RelatStat_Dice answers
    // kRelationshipNotComputable for the same case.
    if (sum == 0)
        return 0;
    return static_cast<float>(2 * shared / sum);
}

namespace {

// O ln(O / E), 0 for a zero observation (its limit).
double ObservedTerm(double observed, double expected) {
    return observed > 0 ? observed * std::log(observed / expected) : 0.0;
}

} // namespace

void KWStatsCalculated(const Ttwo_KWlongints& counts, const Ttwo_KWlongints& totals, TKeyword_entry_rec& R) {
    R.f = counts;
    // Scores are cleared before the early return so that a reused record keeps none of its old
    // values.
    R.LL = 0;
    R.BIC_Score = 0;
    R.LogRatio = 0;
    R.negative_score = 0;
    const double a = std::max(counts[0], 0);
    const double b = std::max(counts[1], 0);
    const double c = totals[0];
    const double d = totals[1];
    if (c < 1 || d < 1 || a + b == 0)
        return;
    const double n = c + d;
    // Counts 10 and 10 with totals 1000 and 3000 give expected counts 5 and 15, so G2 is about
    // 5.75, BIC_Score 5.75 - ln 4000 = -2.54 and LogRatio log2 3 = 1.58.
    const double g2 = 2 * (ObservedTerm(a, c * (a + b) / n) + ObservedTerm(b, d * (a + b) / n));
    // Rounding can leave a tiny negative G2 for equal shares; it is 0.
    const double unsigned_g2 = std::max(g2, 0.0);
    const bool negative = a / c < b / d;
    R.LL = static_cast<float>(negative ? -unsigned_g2 : unsigned_g2);
    R.negative_score = negative ? 1 : 0;
    R.BIC_Score = static_cast<float>(unsigned_g2 - std::log(n));
    R.LogRatio = static_cast<float>(std::log2(((a > 0 ? a : 0.5) / c) / ((b > 0 ? b : 0.5) / d)));
}

void SwapAround(Ttwo_KWlongints& pair) {
    std::swap(pair[0], pair[1]);
}

std::int64_t SingleArrayLengthForXInterRelationships(std::int64_t n) {
    if (n < 1)
        return 0;
    return n * (n + 1) / 2;
}

std::int64_t SingleArrayPosForXYValue(std::int64_t x, std::int64_t y, std::int64_t n) {
    // Ordering the pair first lets the next test check only x against 0 and y against n.
    if (x > y)
        std::swap(x, y);
    if (x < 0 || x == y || y >= n)
        return -1;
    // Rows 0 .. x - 1 of the triangle hold (n - 1) + (n - 2) + .. + (n - x)
    // pairs.
    return x * (2 * n - x - 1) / 2 + (y - x - 1);
}

namespace {

template <typename T> double MeanOf(std::span<const T> values) {
    if (values.empty())
        return 0;
    double sum = 0;
    for (const T v : values)
        sum += static_cast<double>(v);
    return sum / static_cast<double>(values.size());
}

// Two passes: the sum of squares about the mean loses nothing when the
// values are large and close together, as one-pass formulas do.
template <typename T> double StdDevOf(std::span<const T> values) {
    // Also keeps size() - 1, which is unsigned, from wrapping round for an empty span.
    if (values.size() < 2)
        return 0;
    const double mean = MeanOf(values);
    double squares = 0;
    for (const T v : values) {
        const double d = static_cast<double>(v) - mean;
        squares += d * d;
    }
    return std::sqrt(squares / static_cast<double>(values.size() - 1));
}

} // namespace

double Mean(std::span<const float> values) {
    return MeanOf(values);
}

double Mean(std::span<const double> values) {
    return MeanOf(values);
}

double StdDev(std::span<const float> values) {
    return StdDevOf(values);
}

double StdDev(std::span<const double> values) {
    return StdDevOf(values);
}

// Starts from the identity order, which the swaps only rearrange, so each number stays present
// exactly once. The draw covers i + 1 places because an entry must be able to stay where it is.
void TShuffledNumbers::Create(std::int32_t n) {
    fNumbers.clear();
    if (n < 1)
        return;
    fNumbers.resize(static_cast<size_t>(n));
    for (std::int32_t i = 0; i < n; ++i)
        fNumbers[static_cast<size_t>(i)] = i;
    // Fisher-Yates from the top: every order is equally likely.
    for (std::int32_t i = n - 1; i > 0; --i)
        std::swap(fNumbers[static_cast<size_t>(i)], fNumbers[static_cast<size_t>(Random(i + 1))]);
}

std::int32_t TShuffledNumbers::GetANumber(std::int32_t i) const {
    // Before Create, Count() is 0 and every index answers -1, which cannot be mistaken for an
    // entry because entries start at 0.
    if (i < 0 || i >= Count())
        return -1;
    return fNumbers[static_cast<size_t>(i)];
}

} // namespace kn::Maths_routines
