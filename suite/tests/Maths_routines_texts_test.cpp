#include "suite/Maths_routines_texts.h"

#include <cmath>
#include <gtest/gtest.h>

namespace kn {
namespace {

using namespace Maths_routines;

// A word in 4 texts, another in 5, both in 2, of 20 texts: 1 common text
// is expected, so the pair is twice as common as chance.
TEST(MathsRoutinesTexts, ScoresOfOnePairOverTextsAreThoseWorkedByHand) {
    EXPECT_FLOAT_EQ(SpecificMutualInformation(4, 5, 2, 20), 1.0f);
    EXPECT_FLOAT_EQ(MI3(4, 5, 2, 20), 3.0f);
    // 2 (2 ln 2 + 2 ln(2/3) + 3 ln(3/4) + 13 ln(13/12))
    EXPECT_NEAR(Log_likelihood_from_Java(4, 5, 2, 20), 1.505746, 1e-5);
    EXPECT_NEAR(T_Score(4, 5, 2, 20), 1.0 / std::sqrt(2.0), 1e-6);
    // log2((2 / 4) / (3 / 5))
    EXPECT_NEAR(Log_Ratio(4, 5, 2), -0.263034, 1e-6);
    EXPECT_FLOAT_EQ(ConditionalProbability(4, 2), 0.5f);
    EXPECT_FLOAT_EQ(ConditionalProbability(5, 2), 0.4f);
    // 2 / 4 - 3 / 16 and 2 / 5 - 2 / 15
    EXPECT_FLOAT_EQ(DeltaP(2, 4, 5, 20), 0.3125f);
    EXPECT_NEAR(DeltaP(2, 5, 4, 20), 0.266667, 1e-6);
}

TEST(MathsRoutinesTexts, CountsNoSetOfTextsCanGiveAreNotComputable) {
    struct Case {
        std::int32_t nA, nB, k, N;
    };
    // More common texts than either word's, more texts than there are,
    // negative counts, no texts at all.
    for (const Case& c :
         {Case{2, 5, 3, 20}, Case{5, 2, 3, 20}, Case{15, 15, 2, 20}, Case{-1, 5, 0, 20}, Case{0, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.nA << " " << c.nB << " " << c.k << " " << c.N);
        EXPECT_EQ(SpecificMutualInformation(c.nA, c.nB, c.k, c.N), kRelationshipNotComputable);
        EXPECT_EQ(MI3(c.nA, c.nB, c.k, c.N), kRelationshipNotComputable);
        EXPECT_EQ(Log_likelihood_from_Java(c.nA, c.nB, c.k, c.N), kRelationshipNotComputable);
        EXPECT_EQ(T_Score(c.nA, c.nB, c.k, c.N), kRelationshipNotComputable);
        EXPECT_EQ(DeltaP(c.k, c.nA, c.nB, c.N), kRelationshipNotComputable);
    }
    EXPECT_EQ(Log_Ratio(4, 5, 0), kRelationshipNotComputable);
    EXPECT_EQ(ConditionalProbability(0, 0), kRelationshipNotComputable);
    // Both words in every text: finite answers for the degenerate table.
    for (const float v :
         {SpecificMutualInformation(7, 7, 7, 7), MI3(7, 7, 7, 7), Log_likelihood_from_Java(7, 7, 7, 7),
          T_Score(7, 7, 7, 7), Log_Ratio(7, 7, 7), DeltaP(7, 7, 7, 7)})
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_FLOAT_EQ(SpecificMutualInformation(7, 7, 7, 7), 0.0f);
    // B in every text of A and nowhere else: the share without A is taken
    // as half a text.
    EXPECT_FLOAT_EQ(Log_Ratio(4, 4, 4), std::log2(1.0f / (0.5f / 4.0f)));
}

} // namespace
} // namespace kn
