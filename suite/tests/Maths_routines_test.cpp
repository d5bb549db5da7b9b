/*
 * Checks the statistics of Maths_routines against small tables of values that can be worked by
 * hand: scores for word pairs, key word statistics, entropy and dispersion, shares of a total,
 * merged means and deviations, shuffling, and the packing of pairs into one array. Most functions
 * are called directly with plain numbers and share no state. The shuffle tests are the exception,
 * as they depend on the random generator seeded through RandSeed just before. Much of the table
 * space goes to inputs with a zero or negative size, where a fixed result is expected in place of
 * a division by zero.
 */
#include "platform/rtl/random.h"
#include "suite/Maths_routines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace kn {
namespace {

using namespace Maths_routines;

// --- Relationship statistics

TEST(MathsRoutines, RelationshipScoresOfOnePairMatchTheirPublishedDefinitions) {
    // J 10, F1 200, F2 400, N 100,000, horizons 5 and 5: 2,000 places lie near
    // the node and 8 co-occurrences are expected there.
    const Tdouble_smallint horizons{5, 5};
    // With 10 joint and 8 expected occurrences, MI is log2(10 / 8) = 0.3219, MI3 is log2(1000 / 8)
    // = 6.9658, Z is 2 / sqrt(8) = 0.7071 and the T score is 2 / sqrt(10) = 0.6325. Dice leaves
    // the horizons out: 20 / 600 = 0.0333. Delta P of A compares the places near the node with the
    // rest: 10 / 2,000 - 390 / 98,000 = 0.0010.
    const struct {
        TRelationshipStats statistic;
        double expected;
    } cases[] = {
        {RelatStat_Dice, 0.0333},
        {RelatStat_MI, 0.3219},
        {RelatStat_MI3, 6.9658},
        {RelatStat_Z, 0.7071},
        {RelatStat_log_likelihood, 0.4751},
        {RelatStat_T_Score, 0.6325},
        {RelatStat_Log_Ratio, 0.3293},
        {RelatStat_ConditionalProbA, 0.0500},
        {RelatStat_ConditionalProbB, 0.0250},
        {RelatStat_DeltaPA, 0.0010},
        {RelatStat_DeltaPB, 0.0050},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(RelationshipComputation(c.statistic, 10, 200, 400, 100000, horizons), c.expected, 0.00005)
            << "statistic " << int(c.statistic);
}

TEST(MathsRoutines, RelationshipScoresThatCannotBeComputedAreMarkedNotFinite) {
    const Tdouble_smallint horizons{5, 5};
    // No joint frequency: no logarithm and no T score, but the table still
    // gives the others.
    EXPECT_EQ(RelationshipComputation(RelatStat_MI, 0, 200, 400, 100000, horizons),
              kRelationshipNotComputable);
    EXPECT_EQ(RelationshipComputation(RelatStat_MI3, 0, 200, 400, 100000, horizons),
              kRelationshipNotComputable);
    EXPECT_EQ(RelationshipComputation(RelatStat_T_Score, 0, 200, 400, 100000, horizons),
              kRelationshipNotComputable);
    EXPECT_EQ(RelationshipComputation(RelatStat_Log_Ratio, 0, 200, 400, 100000, horizons),
              kRelationshipNotComputable);
    // An empty cell adds nothing to the log-likelihood sum, but the other cells still differ from
    // their expected counts, since 8 joint occurrences were expected, so the score stays above 0.
    EXPECT_GT(RelationshipComputation(RelatStat_log_likelihood, 0, 200, 400, 100000, horizons), 0.0f);
    EXPECT_EQ(RelationshipComputation(RelatStat_Dice, 0, 200, 400, 100000, horizons), 0.0f);
    // Nothing counted at all: every denominator is 0.
    for (int s = 0; s < kRelationshipStatsCount; ++s)
        EXPECT_EQ(RelationshipComputation(static_cast<TRelationshipStats>(s), 0, 0, 0, 0, horizons),
                  kRelationshipNotComputable)
            << s;
    // Horizons of 0 count as one place, as the node's neighbour must be
    // somewhere.
    EXPECT_FLOAT_EQ(RelationshipComputation(RelatStat_DeltaPA, 10, 200, 400, 100000, Tdouble_smallint{0, 0}),
                    RelationshipComputation(RelatStat_DeltaPA, 10, 200, 400, 100000, Tdouble_smallint{1, 0}));
    // A joint count above the places near the node is no table at all.
    EXPECT_EQ(RelationshipComputation(RelatStat_log_likelihood, 50, 2, 400, 100000, Tdouble_smallint{1, 1}),
              kRelationshipNotComputable);
}

TEST(MathsRoutines, RelativeEntropyOverTheWholeArray) {
    struct Case {
        std::vector<std::int32_t> values;
        double expected;
    };
    // The entropy is divided by the largest one possible for the array's length, zeros included:
    // {5, 5, 0, 0} has 1 bit out of log2(4) = 2, giving 0.5. For a single value that maximum is 0,
    // and for an empty or all-zero array there are no shares, so these give 0 without dividing.
    const Case cases[] = {
        {{3, 1}, 0.8113}, {{5, 5, 0, 0}, 0.5}, {{7}, 0},    {{}, 0},
        {{0, 0, 0}, 0},   {{4, 4, 4, 4}, 1},   {{9, 0}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(static_cast<double>(RelativeEntropy(c.values)), c.expected, 0.00005);
    }
}

TEST(MathsRoutines, SortDirectionOneKeepsTheLargestFirst) {
    std::vector<std::int32_t> v{3, 9, 1};
    // The vector is sorted in place, so the second call below starts from the descending order
    // this one leaves.
    SortAnArrayOfIntegers(v, 1);
    EXPECT_EQ(v, (std::vector<std::int32_t>{9, 3, 1}));
    SortAnArrayOfIntegers(v, 0);
    EXPECT_EQ(v, (std::vector<std::int32_t>{1, 3, 9}));
}

TEST(MathsRoutines, DispersionFromEvenToConcentrated) {
    EXPECT_DOUBLE_EQ(DispersionValue({5, 5, 5, 5}), 1.0);
    EXPECT_NEAR(DispersionValue({10, 0, 0, 0}), 0.0, 1e-12);
    // Mean 1 and population deviation sqrt(2 / 4) = 0.7071 give a variation of 0.7071. Divided by
    // sqrt(4 - 1) this is 0.4082, and 1 - 0.4082 = 0.5918.
    EXPECT_NEAR(DispersionValue({2, 1, 0, 1}), 0.5918, 0.00005);
    // A mean of 0 here, and sqrt(1 - 1) for the single value below, would both be divisors of 0;
    // the result is 0 instead.
    EXPECT_EQ(DispersionValue({0, 0, 0}), 0.0);
    EXPECT_EQ(DispersionValue({4}), 0.0);
}

TEST(MathsRoutines, KeyWordStatisticsMatchValuesWorkedByHand) {
    // A text of 1,000 running words against a reference of 100,000; the
    // keyness is G2, made negative for a word rarer in the text, BIC is the
    // unsigned G2 less ln 101,000, the log ratio uses 0.5 for a zero count.
    struct Case {
        Ttwo_KWlongints counts;
        double keyness, bic, log_ratio;
        bool negative;
    };
    // The row {0, 400} shows where the 0.5 applies: the log ratio is log2(0.0005 / 0.004) = -3,
    // while the keyness still uses the true zero. ln 101,000 is 11.523, so {1, 500} has a BIC of
    // 4.749 - 11.523 = -6.774, taken from the size of the keyness and not from its sign.
    const Case cases[] = {
        {{30, 10}, 232.12, 220.60, std::log2(300.0), false},
        {{1, 500}, -4.749, -6.774, std::log2(0.2), true},
        {{0, 400}, -7.960, -3.563, -3.0, true},
        {{7, 0}, 64.61, 53.09, std::log2(1400.0), false},
        // Equal shares: nothing to tell the sides apart.
        {{10, 1000}, 0, -11.523, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.counts[0] << " and " << c.counts[1]);
        TKeyword_entry_rec R{};
        // The flag starts out set, so rows that are not negative pass only if the function clears
        // it. Records may be reused, and an old flag must not survive.
        R.negative_score = 1;
        KWStatsCalculated(c.counts, {1000, 100000}, R);
        EXPECT_NEAR(R.LL, c.keyness, 0.01);
        EXPECT_NEAR(R.BIC_Score, c.bic, 0.01);
        EXPECT_NEAR(R.LogRatio, c.log_ratio, 0.0001);
        EXPECT_EQ(R.negative_score != 0, c.negative);
        EXPECT_EQ(R.f, c.counts);
    }
}

TEST(MathsRoutines, KeyWordStatisticsNeedBothPairsInTheSameOrder) {
    // Exchanging the totals alone scores the word against the other side's
    // size: a rare word of the text turns into a hugely positive one.
    TKeyword_entry_rec straight{};
    KWStatsCalculated({0, 400}, {1000, 100000}, straight);
    TKeyword_entry_rec both_swapped{};
    KWStatsCalculated({400, 0}, {100000, 1000}, both_swapped);
    // Exchanging both pairs only changes which side is called the text: the size of G2 stays and
    // its sign flips. BIC is built from the unsigned value and so does not change.
    EXPECT_FLOAT_EQ(both_swapped.LL, -straight.LL);
    EXPECT_FLOAT_EQ(both_swapped.BIC_Score, straight.BIC_Score);
    TKeyword_entry_rec crossed{};
    // The word now has 0 in 100,000 against 400 in 1,000. About 396 and 4 were expected, so G2 is
    // 2 * 400 * ln(400 / 3.96), near 3,692, with a minus sign, where the matching order gives
    // -7.96.
    KWStatsCalculated({0, 400}, {100000, 1000}, crossed);
    EXPECT_LT(crossed.LL, -1000);
    EXPECT_GT(straight.LL, -10);
}

TEST(MathsRoutines, KeyWordStatisticsOfEmptySidesAreZero) {
    struct Case {
        Ttwo_KWlongints counts, totals;
    };
    // Either no occurrences to compare, one side without any running words, or a negative sum of
    // counts. Each would lead to a division by zero or a logarithm that does not exist.
    const Case cases[] = {
        {{0, 0}, {1000, 100000}},
        {{5, 3}, {0, 100000}},
        {{5, 3}, {1000, 0}},
        {{-4, 0}, {1000, 100000}},
    };
    for (const Case& c : cases) {
        TKeyword_entry_rec R{};
        // The record is filled with other values first, so the zeros checked below must have been
        // written by the call.
        R.LL = 9;
        R.negative_score = 1;
        KWStatsCalculated(c.counts, c.totals, R);
        EXPECT_EQ(R.LL, 0);
        EXPECT_EQ(R.BIC_Score, 0);
        EXPECT_EQ(R.LogRatio, 0);
        EXPECT_EQ(R.negative_score, 0);
        // The counts are stored as given even when no score can be computed, the negative one
        // included.
        EXPECT_EQ(R.f, c.counts);
    }
}

TEST(MathsRoutines, SwapAroundExchangesThePair) {
    Ttwo_KWlongints pair{1000, 100000};
    SwapAround(pair);
    EXPECT_EQ(pair, (Ttwo_KWlongints{100000, 1000}));
}

} // namespace
} // namespace kn

namespace kn {
namespace {

TEST(MathsRoutines, ShareOfTotalInTheDisplaysUnit) {
    struct Case {
        double value, total;
        TNumberDisplay display;
        double expected;
    };
    // gdd_as_integer has no unit of its own and is treated as per cent, without rounding: 1 of 3
    // gives 33.3333. A total of 0 gives 0.
    const Case cases[] = {
        {5, 20, gdd_per_cent, 25},        {5, 20, gdd_per_thousand, 250}, {5, 20, gdd_per_million, 250000},
        {1, 3, gdd_as_integer, 33.3333},  {7, 0, gdd_per_cent, 0},        {0, 9, gdd_per_million, 0},
        {3, 3000000, gdd_per_million, 1},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Maths_routines::AsPercentOrPPMOfTotal(c.value, c.total, c.display), c.expected, 0.0001)
            << c.value << " of " << c.total;
    }
}

TEST(MathsRoutines, MergedStatsEqualThoseOfAllValuesTogether) {
    struct Case {
        TText_stats_rec a, b, expected;
    };
    // The deviations are sample ones, divided by n - 1. In the first row the squares within the
    // groups add up to 2 + 2, and those between them to 3 * 1.6^2 + 2 * 2.4^2 = 19.2. Together
    // 23.2 / 4 = 5.8, whose root is 2.4083. An empty side leaves the other as it was.
    const Case cases[] = {
        // {1, 2, 3} and {5, 7} together: {1, 2, 3, 5, 7}.
        {{3, 2, 1}, {2, 6, 1.414214f}, {5, 3.6f, 2.408319f}},
        {{1, 4, 0}, {1, 6, 0}, {2, 5, 1.414214f}},
        {{0, 0, 0}, {4, 2.5f, 1.5f}, {4, 2.5f, 1.5f}},
        {{4, 2.5f, 1.5f}, {0, 0, 0}, {4, 2.5f, 1.5f}},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{1, 8, 0}, {0, 0, 0}, {1, 8, 0}},
    };
    for (const Case& c : cases) {
        const TText_stats_rec m = Maths_routines::MergedTextStats(c.a, c.b);
        EXPECT_EQ(m.n, c.expected.n);
        EXPECT_NEAR(m.mean, c.expected.mean, 0.0001);
        EXPECT_NEAR(m.std_dev, c.expected.std_dev, 0.0001);
    }
}

TEST(MathsRoutines, KeynessPValueIsTheChiSquareTailOfItsSize) {
    struct Case {
        double keyness;
        double p;
    };
    // The 5 % and 1 % critical values of chi-square with one degree of
    // freedom, on either side; a larger keyness is less likely by chance.
    const Case cases[] = {
        {3.841, 0.0500},  {-3.841, 0.0500}, {6.635, 0.0100}, {-6.635, 0.0100},
        {10.828, 0.0010}, {0, 1},           {1e30, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(KeynessPValue(c.keyness), c.p, 0.00005) << c.keyness;
    // Exactly 1, where the loop above would accept a value that is merely close.
    EXPECT_EQ(KeynessPValue(0), 1.0);
    // NaN fails every ordered comparison, so a test such as "not above 0" has to be written to
    // catch it. The answer 1 keeps such a row from looking significant.
    EXPECT_EQ(KeynessPValue(std::nan("")), 1.0);
}

TEST(MathsRoutines, FloatCorrectedIfBelowZeroMakesNegativeRowsNegative) {
    struct Case {
        bool negative;
        float value;
        float expected;
    };
    // A negative row gets minus the size of its value, so applying the function twice does not
    // turn the sign back. For other rows the value passes through, even when it is below zero
    // already.
    const Case cases[] = {
        {true, 2.5f, -2.5f}, {true, -2.5f, -2.5f}, {false, -2.5f, -2.5f}, {false, 2.5f, 2.5f}, {true, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatCorrectedIfBelowZero(c.negative, c.value), c.expected) << c.negative << " " << c.value;
}

std::vector<std::int32_t> OrderOf(const Maths_routines::TShuffledNumbers& s) {
    std::vector<std::int32_t> order;
    for (std::int32_t i = 0; i < s.Count(); ++i)
        order.push_back(s.GetANumber(i));
    return order;
}

TEST(MathsRoutines, ShuffledNumbersAreEachNumberOnceAndRepeatUnderAFixedSeed) {
    Maths_routines::TShuffledNumbers s;
    std::vector<std::int32_t> expected(50);
    std::iota(expected.begin(), expected.end(), 0);
    // Create draws from the shared generator, so the seed must be set right before it, and again
    // before the second Create, for the two orders to agree.
    RandSeed(7);
    s.Create(50);
    const std::vector<std::int32_t> first = OrderOf(s);
    std::vector<std::int32_t> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expected);
    // A true shuffle could leave 50 numbers in order, but with the seed fixed the outcome is the
    // same on each run, so this cannot fail now and then.
    EXPECT_NE(first, expected) << "50 numbers left in order";
    RandSeed(7);
    s.Create(50);
    EXPECT_EQ(OrderOf(s), first);
    // The numbers start at 0, so -1 cannot be mistaken for one of them.
    EXPECT_EQ(s.GetANumber(-1), -1);
    EXPECT_EQ(s.GetANumber(50), -1);
    for (const std::int32_t n : {0, -3}) {
        // The object still holds 50 numbers on the first pass, so this also shows that Create
        // drops the earlier ones.
        s.Create(n);
        EXPECT_EQ(s.Count(), 0);
    }
}

TEST(MathsRoutines, ShuffledNumbersPutEveryNumberFirstAboutEquallyOften) {
    Maths_routines::TShuffledNumbers s;
    std::array<int, 4> first_counts{};
    std::array<int, 4> last_counts{};
    // Seeded once, outside the loop: seeding in each round would repeat one and the same shuffle
    // 4,000 times.
    RandSeed(12345);
    for (int round = 0; round < 4000; ++round) {
        s.Create(4);
        ++first_counts[static_cast<size_t>(s.GetANumber(0))];
        ++last_counts[static_cast<size_t>(s.GetANumber(3))];
    }
    for (size_t k = 0; k < 4; ++k) {
        // Each number is expected 1,000 times with a standard deviation of about 27, so the limits
        // lie more than five deviations away and still catch a clear bias.
        EXPECT_GT(first_counts[k], 850) << k;
        EXPECT_LT(first_counts[k], 1150) << k;
        EXPECT_GT(last_counts[k], 850) << k;
        EXPECT_LT(last_counts[k], 1150) << k;
    }
}

TEST(MathsRoutines, DiceCoefficientIsTwiceTheSharedOverBothSizes) {
    struct Case {
        double shared, a, b;
        float dice;
    };
    // Twice the shared count over the sum of the sizes: 2 * 1 / (2 + 3) = 0.4. A sum of 0 gives 0,
    // and the result is not capped at 1, as the last row shows.
    const Case cases[] = {
        {1, 2, 3, 0.4f}, {2, 2, 2, 1.0f}, {0, 5, 7, 0.0f}, {0, 0, 0, 0.0f}, {3, 0, 0, 0.0f}, {1, 1, 0, 2.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Maths_routines::Dice_Coefficient(c.shared, c.a, c.b), c.dice)
            << c.shared << " of " << c.a << " and " << c.b;
}

TEST(MathsRoutines, PairPositionsFillTheTriangleOnceInRowOrder) {
    EXPECT_EQ(Maths_routines::SingleArrayLengthForXInterRelationships(0), 0);
    EXPECT_EQ(Maths_routines::SingleArrayLengthForXInterRelationships(-4), 0);
    EXPECT_EQ(Maths_routines::SingleArrayLengthForXInterRelationships(2), 3);
    for (std::int64_t n = 1; n <= 12; ++n) {
        // The argument is the number of items less one: 2 stands for three items and gives the 3
        // pairs (0,1), (0,2) and (1,2).
        const std::int64_t length = Maths_routines::SingleArrayLengthForXInterRelationships(n - 1);
        ASSERT_EQ(length, n * (n - 1) / 2) << n;
        // Walking the pairs in row order must give 0, 1, 2, ... with no gap.
        std::int64_t expected = 0;
        for (std::int64_t x = 0; x < n; ++x)
            for (std::int64_t y = x + 1; y < n; ++y) {
                EXPECT_EQ(Maths_routines::SingleArrayPosForXYValue(x, y, n), expected) << x << "," << y;
                // The order of the two indices does not matter, so a caller need not sort them
                // first.
                EXPECT_EQ(Maths_routines::SingleArrayPosForXYValue(y, x, n), expected) << y << "," << x;
                ++expected;
            }
        EXPECT_EQ(expected, length) << n;
    }
    // An item paired with itself, an index below 0 or equal to n, and lists too short to hold a
    // pair: each must give -1 and not a position belonging to another pair.
    struct Bad {
        std::int64_t x, y, n;
    };
    for (const Bad& b : {Bad{1, 1, 3}, Bad{-1, 2, 3}, Bad{0, 3, 3}, Bad{0, 1, 1}, Bad{0, 1, 0}})
        EXPECT_EQ(Maths_routines::SingleArrayPosForXYValue(b.x, b.y, b.n), -1)
            << b.x << "," << b.y << " of " << b.n;
    // Large lists stay within 64 bits.
    EXPECT_EQ(Maths_routines::SingleArrayPosForXYValue(99998, 99999, 100000), 100000LL * 99999 / 2 - 1);
}

TEST(MathsRoutines, MeanAndSampleDeviationWithEmptyAndSingleGroupsGivingZero) {
    struct Case {
        std::vector<double> values;
        double mean, sd;
    };
    // The values near 1e9 have squares near 1e18, beyond what a double holds to the unit. A
    // deviation taken from the sum of squares would lose the answer 1, while one from differences
    // to the mean keeps it.
    const Case cases[] = {
        {{}, 0, 0},
        {{0.7}, 0.7, 0},
        {{2, 4, 4, 4, 5, 5, 7, 9}, 5, 2.1380899352993950}, // divided by n - 1, not n
        {{1e9 + 1, 1e9 + 2, 1e9 + 3}, 1e9 + 2, 1},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(Maths_routines::Mean(std::span<const double>(c.values)), c.mean) << c.values.size();
        EXPECT_NEAR(Maths_routines::StdDev(std::span<const double>(c.values)), c.sd, 1e-9) << c.values.size();
        std::vector<float> singles(c.values.begin(), c.values.end());
        // A float near 1e9 moves in steps of 64, so the three large values would become equal and
        // their deviation 0.
        if (c.mean < 1e6) {
            EXPECT_NEAR(Maths_routines::Mean(singles), c.mean, 1e-6) << c.values.size();
            EXPECT_NEAR(Maths_routines::StdDev(singles), c.sd, 1e-6) << c.values.size();
        }
    }
}

} // namespace
} // namespace kn
