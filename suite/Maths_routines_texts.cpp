/*
 * Measures how strongly two words are associated by counting texts instead of running words. Four
 * of the statistics go through FromTable, which rejects impossible counts and then hands the table
 * to RelationshipComputation; Log_Ratio, ConditionalProbability and DeltaP do their own checks and
 * arithmetic here.
 */
#include "suite/Maths_routines_texts.h"

#include <algorithm>
#include <cmath>

namespace kn::Maths_routines {
namespace {

// Whether the four cells of the table can come from one set of texts.
bool PossibleTable(std::int32_t nA, std::int32_t nB, std::int32_t k, std::int32_t N) {
    // The sum is widened to 64 bits because nA + nB can overflow 32. With nA 6, nB 7 and N 10, k
    // must be at least 3.
    return nA >= 0 && nB >= 0 && k >= 0 && k <= nA && k <= nB && std::int64_t{nA} + nB - k <= std::int64_t{N};
}

float Finite(double value) {
    return std::isfinite(value) ? static_cast<float>(value) : kRelationshipNotComputable;
}

// The text table in the form of a word-pair table of one place per text.
float FromTable(TRelationshipStats statistic, std::int32_t nA, std::int32_t nB, std::int32_t k,
                std::int32_t N) {
    if (!PossibleTable(nA, nB, k, N))
        return kRelationshipNotComputable;
    // Horizons of 0 make S equal 1, so R1 is simply nA. With nA 20, nB 10, k 4 and N 100, E11 is 2
    // and MI is 1.
    return RelationshipComputation(statistic, k, nA, nB, N, Tdouble_smallint{0, 0});
}

} // namespace

float SpecificMutualInformation(std::int32_t nA, std::int32_t nB, std::int32_t k, std::int32_t N) {
    return FromTable(RelatStat_MI, nA, nB, k, N);
}

float MI3(std::int32_t nA, std::int32_t nB, std::int32_t k, std::int32_t N) {
    return FromTable(RelatStat_MI3, nA, nB, k, N);
}

float Log_likelihood_from_Java(std::int32_t nA, std::int32_t nB, std::int32_t k, std::int32_t N) {
    return FromTable(RelatStat_log_likelihood, nA, nB, k, N);
}

float T_Score(std::int32_t nA, std::int32_t nB, std::int32_t k, std::int32_t N) {
    return FromTable(RelatStat_T_Score, nA, nB, k, N);
}

float Log_Ratio(std::int32_t nA, std::int32_t nB, std::int32_t k) {
    // A positive k no larger than nA and nB also proves both divisors positive.
    if (k <= 0 || k > nA || k > nB)
        return kRelationshipNotComputable;
    const double with_b = static_cast<double>(k) / nA;
    // With nA, nB and k all 8, the floor gives 0.5 / 8 and the result is log2 16 = 4.
    const double b_without_a = std::max(static_cast<double>(nB - k), 0.5) / nB;
    return Finite(std::log2(with_b / b_without_a));
}

float ConditionalProbability(std::int32_t n, std::int32_t k) {
    if (n <= 0 || k < 0 || k > n)
        return kRelationshipNotComputable;
    return static_cast<float>(static_cast<double>(k) / n);
}

float DeltaP(std::int32_t k, std::int32_t n1, std::int32_t n2, std::int32_t N) {
    if (!PossibleTable(n1, n2, k, N) || n1 == 0 || N - n1 == 0)
        return kRelationshipNotComputable;
    // Not symmetric in n1 and n2: k 6, n1 8, n2 10, N 40 gives 0.75 - 4 / 32 = 0.625.
    return Finite(static_cast<double>(k) / n1 - static_cast<double>(n2 - k) / (N - n1));
}

} // namespace kn::Maths_routines
