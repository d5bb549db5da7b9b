// Association of two words by the texts they occur in: nA texts hold word
// A, nB texts word B, k texts both, out of N texts. The 2 x 2 table counts
// texts: O11 = k, O12 = nA - k, O21 = nB - k, O22 = N - nA - nB + k, and
// E11 = nA x nB / N.
//   SpecificMutualInformation   log2(O11 / E11)
//   MI3                         log2(O11^3 / E11)
//   Log_likelihood_from_Java    2 sum Oij ln(Oij / Eij), empty cells adding 0
//   T_Score                     (O11 - E11) / sqrt(O11)
//   Log_Ratio                   log2((k / nA) / (max(nB - k, 0.5) / nB)):
//                               the share of A's texts that hold B against
//                               the share of B's texts without A
//   ConditionalProbability      k / n
//   DeltaP(k, n1, n2, N)        k / n1 - (n2 - k) / (N - n1)
// Counts that no set of texts can give (k above nA or nB, nA + nB - k above
// N), a zero denominator or the logarithm of 0 answer
// kRelationshipNotComputable, so every answer is a finite number.
#pragma once

#include "suite/Maths_routines.h"

#include <cstdint>

namespace kn::Maths_routines {

float SpecificMutualInformation(std::int32_t nA, std::int32_t nB, std::int32_t k, std::int32_t N);
float MI3(std::int32_t nA, std::int32_t nB, std::int32_t k, std::int32_t N);
float Log_likelihood_from_Java(std::int32_t nA, std::int32_t nB, std::int32_t k, std::int32_t N);
float T_Score(std::int32_t nA, std::int32_t nB, std::int32_t k, std::int32_t N);
float Log_Ratio(std::int32_t nA, std::int32_t nB, std::int32_t k);
float ConditionalProbability(std::int32_t n, std::int32_t k);
float DeltaP(std::int32_t k, std::int32_t n1, std::int32_t n2, std::int32_t N);

} // namespace kn::Maths_routines
